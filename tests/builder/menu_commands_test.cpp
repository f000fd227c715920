// Items far down a large menu, chosen from the menu bar and from the right-click popup through
// the scripted host: an item whose command does not fit a command message's 16 bits is shown
// and can be chosen, but reaches no handler, instead of acting as OK, Cancel, Load, Remove,
// About or another item.

#include "builder_fixture.h"
#include "command_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using command_test::CCommandDlg;
using command_test::ChoiceCases;
using command_test::ChoiceCase;
using platform::testing::ScriptedHost;

// Shared by all the tests here. Each one points m_pMainWnd at a dialog on its own stack, so
// TearDown has to clear it before the next test starts.
CWinApp theApp("MenuCommandsTest");

// Items are numbered from 0 to 83100, well past 65536, so the menu holds items whose command value
// needs more than 16 bits.
constexpr int kItems = 83101;

// An empty logged text stands for "no handler ran" and gives an empty list. A list holding one
// empty string would never equal the cleared log.
std::vector<std::string> Expected(const ChoiceCase& c)
{
    if (*c.logged == '\0')
        return {};
    return {c.logged};
}

class LargeMenu : public ::testing::Test {
protected:
    // The tree is loaded once for the suite, since building 83101 items for each test would be
    // slow. The tests therefore share one CConfigMenu.
    static void SetUpTestSuite()
    {
        s_config = new CConfigMenu();
        builder_test::LoadText(*s_config, command_test::SpreadTreeText(kItems));
    }
    static void TearDownTestSuite()
    {
        delete s_config;
        s_config = nullptr;
    }

    // Numbering starts at 0, so the last id is one less than the count. A fatal failure here keeps
    // the test body from running on a tree whose item numbers do not fit the cases.
    void SetUp() override { ASSERT_EQ(s_config->GetLastId(), kItems - 1); }
    void TearDown() override { theApp.m_pMainWnd = nullptr; }

    static CConfigMenu* s_config;
    // Declared before the host, so the resources are in place when the host is built and are
    // released after it.
    platform::testing::ScopedResources m_resources{ostrel::Resources()};
    ScriptedHost m_host;
};

CConfigMenu* LargeMenu::s_config = nullptr;

TEST_F(LargeMenu, ItemsChosenFromTheMenuBarReachOnlyTheirOwnHandler)
{
    CCommandDlg dialog(*s_config);
    theApp.m_pMainWnd = &dialog;
    // The script runs inside DoModal, so it is registered first. DoModal returns 77 if the dialog
    // lasts until the script is done; an item acting as OK or Cancel would end it with another
    // result.
    m_host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
        std::vector<ChoiceCase> cases;
        // Cut to 16 bits, the command for item 65540 equals the one for item 4, because the two
        // differ by exactly 65536.
        for (int item = 65536; item <= 65636; ++item) // each would run one of items 0-100
            cases.push_back({item, ""});
        cases.insert(cases.end(), ChoiceCases().begin(), ChoiceCases().end());
        for (const ChoiceCase& c : cases) {
            SCOPED_TRACE("item " + std::to_string(c.item));
            dialog.log.clear();
            // Choosing must succeed even for an item that reaches no handler. The log is read only
            // after the posted messages are delivered, or it would be empty for every item.
            EXPECT_TRUE(platform::testing::ChooseFromMenuBar(hwnd, static_cast<UINT>(FIRST_ITEM_COMMAND + c.item)));
            m_host.DeliverPosted();
            EXPECT_EQ(dialog.log, Expected(c));
        }
    }, 77);
    EXPECT_EQ(dialog.DoModal(), 77) << "the dialog ended while items were chosen";
}

TEST_F(LargeMenu, ItemsChosenFromTheRightClickPopupReachOnlyTheirOwnHandler)
{
    CCommandDlg dialog(*s_config);
    theApp.m_pMainWnd = &dialog;
    m_host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
        for (const ChoiceCase& c : ChoiceCases()) {
            SCOPED_TRACE("item " + std::to_string(c.item));
            dialog.log.clear();
            platform::testing::SendRightClick(hwnd, 10, 20);
            m_host.DeliverPosted();
            EXPECT_EQ(dialog.log, Expected(c));
        }
    }, 77);
    // Answers are queued before DoModal and in the order of the script's loop, one for each right
    // click, so the n-th popup chooses the n-th case.
    for (const ChoiceCase& c : ChoiceCases())
        m_host.ExpectPopup(static_cast<UINT>(FIRST_ITEM_COMMAND + c.item));
    EXPECT_EQ(dialog.DoModal(), 77) << "the dialog ended while items were chosen";
    // Fatal, because the loop below indexes ChoiceCases() by popup. It also shows that each right
    // click opened exactly one popup.
    ASSERT_EQ(m_host.popups.size(), ChoiceCases().size());
    // The popup's own answer is the full value, not one cut to 16 bits.
    for (std::size_t i = 0; i < m_host.popups.size(); ++i)
        EXPECT_EQ(m_host.popups[i].chosen, static_cast<UINT>(FIRST_ITEM_COMMAND + ChoiceCases()[i].item));
}

TEST_F(LargeMenu, TheFixedEntriesStillWorkBesideTheTree)
{
    CCommandDlg dialog(*s_config);
    theApp.m_pMainWnd = &dialog;
    // All three choices are made before anything is delivered, so the log also shows that they
    // arrive in the order chosen. With no result given, the dialog ends with IDOK.
    m_host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
        for (int command : {ID_MENU_LOAD, ID_APP_ABOUT, ID_MENU_REMOVE})
            EXPECT_TRUE(platform::testing::ChooseFromMenuBar(hwnd, static_cast<UINT>(command)));
        m_host.DeliverPosted();
        EXPECT_EQ(dialog.log, (std::vector<std::string>{"Load", "About", "Remove"}));
        platform::testing::SendRightClick(hwnd, 10, 20);
        m_host.DeliverPosted();
        // The log is not cleared after the menu bar choices and ended with "Remove", so "Load" at
        // the back can only come from the popup.
        EXPECT_EQ(dialog.log.back(), "Load");
    });
    m_host.ExpectPopup(ID_MENU_LOAD);
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

} // namespace
