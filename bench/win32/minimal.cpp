// The minimal programs the Windows program is measured beside, on the real functions alone and
// with the same manifest: a dialog with a menu bar and five labels (its start-up), and the same
// dialog showing a right-button popup of N entries made at each opening, each with a 32-bit ball
// picture as the program's entries carry, as a plain program would (AppendMenuW and
// TrackPopupMenu).
//   bench_win32_minimal.exe                      the dialog until it is closed
//   bench_win32_minimal.exe popup N ROUNDS       prints each opening's milliseconds

#include "bench/win32/timing.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kDialog = 1;
int g_entries = 0;
int g_rounds = 0;
std::array<HBITMAP, 3> g_balls{};

// A 16 by 16 disc of one colour on a clear ground, premultiplied, as the program's balls are.
HBITMAP Ball(COLORREF colour)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = 2 * x - 15, dy = 2 * y - 15;
            pixels[y * 16 + x] = dx * dx + dy * dy <= 15 * 15
                                     ? 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour)
                                     : 0;
        }
    return bitmap;
}

void ShowPopup(HWND dialog, int x, int y)
{
    HMENU popup = CreatePopupMenu();
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_BITMAP;
    for (int i = 0; i < g_entries; ++i) {
        const std::wstring text = L"Item " + std::to_wstring(i);
        AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(48000 + i % 100), text.c_str());
        item.hbmpItem = g_balls[static_cast<std::size_t>(i % 3)];
        SetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &item);
    }
    POINT at{x, y};
    ClientToScreen(dialog, &at);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, dialog, nullptr);
    DestroyMenu(popup);
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        if (g_rounds > 0)
            bench_win32::TimePopups(
                reinterpret_cast<std::uintptr_t>(dialog), g_rounds,
                [](double ms) { std::printf("%.1f\n", ms); std::fflush(stdout); },
                [dialog] { EndDialog(dialog, 0); });
        return TRUE;
    case WM_RBUTTONDOWN:
        ShowPopup(dialog, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "popup") == 0) {
        g_entries = std::atoi(argv[2]);
        g_rounds = std::atoi(argv[3]);
    }
    g_balls = {Ball(RGB(0, 160, 0)), Ball(RGB(230, 150, 0)), Ball(RGB(200, 0, 0))};
    DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kDialog), nullptr, Procedure, 0);
    return 0;
}
