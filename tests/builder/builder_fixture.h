#pragma once
// Shared by the builder tests: a tree loaded from text, a main window with a menu bar, and a
// dump of a menu that names the ball each entry carries.

#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "platform/menu.h"
#include "platform/testing/menu_dump.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace builder_test {

// Writes `text` to a file of its own and loads it.
inline void LoadText(CConfigMenu& menu, const std::string& text)
{
    const test_support::ScratchDir dir;
    EXPECT_TRUE(menu.Load(dir.Write("menu.dat", text)));
}

// "green", "amber" or "red" for a bitmap with the pixels of that ball resource; empty for any
// other.
inline const platform::testing::BitmapNamer& BallName()
{
    static const platform::testing::BitmapNamer namer = platform::testing::ResourceBitmapNamer(
        {{IDB_BALL_GREEN, "green"}, {IDB_BALL_ORANGE, "amber"}, {IDB_BALL_RED, "red"}});
    return namer;
}

// The menu in the tests' one notation, its balls named.
inline std::string Dump(MenuHandle menu) { return platform::testing::DumpMenu(menu, BallName()); }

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
