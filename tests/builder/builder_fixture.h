#pragma once
// Shared by the builder tests: a tree loaded from text, a main window with a menu bar, and a
// dump of a menu that names the ball each entry carries.

#include "menu/config_menu.h"
#include "platform/afx.h"
#include "platform/menu.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <string>

namespace builder_test {

// Writes `text` to a file of its own and loads it.
inline void LoadText(CConfigMenu& menu, const std::string& text)
{
    std::string path = ::testing::TempDir() + "builder_XXXXXX";
    const int fd = mkstemp(path.data());
    ASSERT_GE(fd, 0) << "no temporary file in " << ::testing::TempDir();
    close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    EXPECT_TRUE(menu.Load(path));
    std::remove(path.c_str());
}

// "green", "amber" or "red" when the bitmap has the pixels of that ball resource, "none" for
// no bitmap.
inline std::string BallOf(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return "none";
    const platform::Image* image = platform::ReadBitmap(bitmap);
    if (image == nullptr)
        return "dead";
    const std::pair<int, const char*> balls[] = {
        {IDB_BALL_GREEN, "green"}, {IDB_BALL_ORANGE, "amber"}, {IDB_BALL_RED, "red"}};
    for (const auto& [id, name] : balls) {
        const platform::ImageResource* resource = platform::FindBitmapResource(id);
        if (resource == nullptr)
            continue;
        const auto decoded = platform::DecodeBitmapFile(resource->bytes);
        if (decoded && decoded->width == image->width && decoded->pixels == image->pixels)
            return name;
    }
    return "unknown";
}

// One line per entry, nested popups indented: "Alpha 48000 green", "---", "Colours >".
// " checked" and " grayed" follow when they apply, "!" marks an entry whose checked and
// unchecked marks differ.
inline std::string Dump(MenuHandle menu, int depth = 0)
{
    std::string out;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const auto entry = platform::ReadMenuEntry(menu, i);
        if (!entry)
            return out + "<unreadable>\n";
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        if (entry->IsSeparator()) {
            out += "---";
        } else if (entry->IsPopup()) {
            out += entry->text + " >";
        } else {
            out += entry->text + " " + std::to_string(entry->command) + " " + BallOf(entry->uncheckedBitmap);
            if (entry->uncheckedBitmap != entry->checkedBitmap)
                out += "!";
        }
        if (entry->IsChecked())
            out += " checked";
        if (!entry->IsEnabled())
            out += " grayed";
        out += "\n";
        if (entry->IsPopup())
            out += Dump(entry->popup, depth + 1);
    }
    return out;
}

// The program's resources, an application object's main window with the program's menu bar
// ("&Menu"), and a scripted host that expects nothing modal.
class BuilderTest : public ::testing::Test {
protected:
    BuilderTest()
    {
        m_window.m_hWnd = platform::CreateWindowRecord(&m_window, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0);
        m_window.SetMenu(LoadMenuA(IDR_MAINMENU));
        AfxGetApp()->m_pMainWnd = &m_window;
        m_host.menuBarChanges.clear(); // only what the builder redraws counts
    }
    ~BuilderTest() override { AfxGetApp()->m_pMainWnd = nullptr; }

    MenuHandle Bar() const { return m_window.GetMenu(); }

    platform::testing::ScopedResources m_resources{ostrel::Resources()};
    platform::testing::ScriptedHost m_host;
    CWnd m_window;
};

} // namespace builder_test
