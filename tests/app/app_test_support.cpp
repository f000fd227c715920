/*
 * Turns menus into text for comparison and brackets a run of the whole program with leak checks.
 * The handle, bar and system-menu dumps all end in the snapshot overload. SetUp records the number
 * of live menus, which RunProgram compares with the count once AfxWinMain has returned.
 */
#include "tests/app/app_test_support.h"

#include "res/ostrel_resources.h"
#include "res/resource.h"

CMainApp theApp;

namespace app_test {

using platform::testing::DumpMenu;
using platform::testing::SnapshotMenu;

std::string DataFile(const std::string& name) { return std::string(OSTREL_APP_TEST_DATA) + "/" + name; }

std::string MenuDump(const platform::testing::MenuSnapshot& menu)
{
    static const platform::testing::BitmapNamer balls = platform::testing::ResourceBitmapNamer(
        {{IDB_BALL_GREEN, "green"}, {IDB_BALL_ORANGE, "amber"}, {IDB_BALL_RED, "red"}});
    return DumpMenu(menu, balls);
}

std::string MenuDump(MenuHandle menu) { return MenuDump(SnapshotMenu(menu)); }
std::string BarDump(HWND hwnd) { return MenuDump(GetMenu(hwnd)); }
std::string SystemMenuDump(HWND hwnd) { return MenuDump(GetSystemMenu(hwnd, FALSE)); }

void ProgramTest::SetUp()
{
    // These are fatal assertions: if one fails, GoogleTest skips the test body.
    ASSERT_EQ(AfxGetApp(), &theApp);
    ASSERT_EQ(platform::LiveWindowCount(), 0u);
    // Menus may already exist here, so the later check is against this baseline, not zero.
    m_nMenusBefore = platform::LiveMenuCount();
}

ScriptedHost& ProgramTest::MainDialog(ScriptedHost::DialogAction script, INT_PTR result)
{
    return m_host.ExpectDialog(IDD_MAIN_DIALOG, std::move(script), result);
}

int ProgramTest::RunProgram()
{
    const int nExitCode = AfxWinMain();
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the main window outlived the dialog";
    EXPECT_EQ(platform::LiveWindowCount(), 0u) << "a window was left behind";
    EXPECT_EQ(platform::LiveMenuCount(), m_nMenusBefore) << "a menu was left behind";
    return nExitCode;
}

} // namespace app_test
