#pragma once
// Shared by the program's tests: the program's application object, its resources, the
// scripted host, and one run of the whole program from AfxWinMain to its end.

#include "app/main_app.h"
#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// The one application object, defined as app/main.cpp defines it.
extern CMainApp theApp;

namespace app_test {

// The scripted host, its drivers and the menu snapshot, under the names the program's tests use.
using platform::testing::FindCommand;
using platform::testing::MenuItemSnapshot;
using platform::testing::MenuSnapshot;
using platform::testing::ModalKind;
using platform::testing::ScriptedHost;
using platform::testing::SendCommand;
using platform::testing::SendRightClick;
using platform::testing::SendSysCommand;
using platform::testing::SnapshotMenu;

// A file of tests/app/data.
std::string DataFile(const std::string& name);

// The window's menu bar, its system menu, and any menu or snapshot, in the tests' one menu
// notation (platform/testing/menu_dump.h) with the three balls named.
std::string BarDump(HWND hwnd);
std::string SystemMenuDump(HWND hwnd);
std::string MenuDump(MenuHandle menu);
std::string MenuDump(const platform::testing::MenuSnapshot& menu);

// The bar of a freshly started program.
inline const char* const kPlainBar = R"(popup "&Menu" {
  item 32769 "&Load..." none
  item 32772 "&Remove" none
  item 57664 "&About..." none
}
)";
// The three fixed entries of the right-click popup, below the tree.
inline const char* const kFixedEntries = R"(item 32769 "&Load..." none
item 32772 "&Remove" none
item 57664 "&About..." none
)";

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Queues the main dialog, the first modal call of every run: `script` runs while it is open
    // (posted messages are delivered after it), then it ends with `result` unless the script
    // ended it. Further expectations chain on the returned host.
    ScriptedHost& MainDialog(ScriptedHost::DialogAction script, INT_PTR result = IDOK);
    // Runs the program through AfxWinMain and returns its exit code. Afterwards no window,
    // no menu and no main window may be left of the run.
    int RunProgram();

    platform::testing::ScopedResources m_resources{ostrel::Resources()};
    ScriptedHost m_host;

private:
    std::size_t m_nMenusBefore = 0;
};

} // namespace app_test
