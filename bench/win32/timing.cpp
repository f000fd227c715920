/*
 * Runs the measurements as steps on the message loop: timers start them, and a replaced window
 * procedure sees when a popup is waiting. A round posts the press, Watch reports the elapsed time
 * and sets the timer for the next round, and the last timer runs the caller's done. The rounds and
 * the pending idle calls are file-wide state, so one series of popups runs at a time. AnswerWatch
 * stands apart, asking from its own thread.
 */
#include "bench/win32/timing.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace bench_win32 {

namespace {

constexpr UINT kBetweenRoundsMs = 100;

struct Rounds {
    HWND window = nullptr;
    int left = 0;
    bool open = false; // a press posted, its popup not yet seen waiting
    double started = 0;
    std::function<void(double)> report;
    std::function<void()> done;
    WNDPROC original = nullptr;
    bool unicode = true;
};
Rounds g_rounds;

void CALLBACK NextRound(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    // With 2 rounds this runs three times: left goes from 2 to 1, then to 0, and the third call
    // finds 0 and finishes.
    if (g_rounds.left == 0) {
        g_rounds.done();
        return;
    }
    --g_rounds.left;
    g_rounds.open = true;
    // Taken before the post, so the press's own wait in the queue counts.
    g_rounds.started = NowMs();
    PostMessageW(g_rounds.window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40));
}

// The window's own procedure, kept in its character set (an ANSI dialog stays one), with the
// popup's first wait seen on its way: a subclass costs a call per message, where a hook would
// cost the window system a trip for each of the popup's measured entries.
LRESULT CALLBACK Watch(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The menu loop can go idle repeatedly while one popup is up; open lets only the first time
    // count.
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_rounds.open) {
        g_rounds.open = false;
        g_rounds.report(NowMs() - g_rounds.started);
        const UINT scan = MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
        // The low word is the repeat count and the scan code starts at bit 16: scan code 1 gives
        // 0x00010001.
        PostMessageW(g_rounds.window, WM_KEYDOWN, VK_ESCAPE, static_cast<LPARAM>(1 | (scan << 16)));
        SetTimer(nullptr, 0, kBetweenRoundsMs, NextRound);
    }
    return g_rounds.unicode ? CallWindowProcW(g_rounds.original, window, message, wParam, lParam)
                            : CallWindowProcA(g_rounds.original, window, message, wParam, lParam);
}

// A timer callback gets no context pointer, so the timer's id is what finds its function.
std::vector<std::pair<UINT_PTR, std::function<void()>>> g_idle;

void CALLBACK RunIdle(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    for (auto it = g_idle.begin(); it != g_idle.end(); ++it)
        if (it->first == timer) {
            // Taken out of the list before the call, because the function may itself call WhenIdle
            // and grow the list, invalidating the iterator.
            std::function<void()> then = std::move(it->second);
            g_idle.erase(it);
            then();
            return;
        }
}

} // namespace

// Windows hands out WM_TIMER only when no other message is queued, which makes a shortest-delay
// timer an idle signal.
void WhenIdle(std::function<void()> then) { g_idle.emplace_back(SetTimer(nullptr, 0, 0, RunIdle), std::move(then)); }

void Post(std::uintptr_t window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    PostMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam);
}

AnswerWatch::AnswerWatch(std::uintptr_t window) : m_window(window)
{
    m_thread = CreateThread(nullptr, 0, Ask, this, 0, nullptr);
}

AnswerWatch::~AnswerWatch() { Stop(); }

void AnswerWatch::Stop()
{
    // The thread sees the flag only between questions, so the wait lasts until the current one
    // ends. A second call finds no thread and does nothing.
    m_stop = true;
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}

unsigned long __stdcall AnswerWatch::Ask(void* context)
{
    auto* self = static_cast<AnswerWatch*>(context);
    while (!self->m_stop) {
        const double asked = NowMs();
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(reinterpret_cast<HWND>(self->m_window), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer))
            self->m_hung = true;
        self->m_longest = std::max(self->m_longest, NowMs() - asked);
        Sleep(20);
    }
    return 0;
}

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TimePopups(std::uintptr_t window, int rounds, std::function<void(double ms)> report, std::function<void()> done)
{
    g_rounds.window = reinterpret_cast<HWND>(window);
    g_rounds.left = rounds;
    g_rounds.report = std::move(report);
    g_rounds.done = std::move(done);
    // Watch must be installed and must forward in the same character set, so this is read before
    // the procedure is replaced.
    g_rounds.unicode = IsWindowUnicode(g_rounds.window) != FALSE;
    const auto watch = reinterpret_cast<LONG_PTR>(Watch);
    g_rounds.original = reinterpret_cast<WNDPROC>(g_rounds.unicode ? SetWindowLongPtrW(g_rounds.window, GWLP_WNDPROC, watch)
                                                                   : SetWindowLongPtrA(g_rounds.window, GWLP_WNDPROC, watch));
    SetTimer(nullptr, 0, kBetweenRoundsMs, NextRound);
}

} // namespace bench_win32
