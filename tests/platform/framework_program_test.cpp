// The framework with the program's own resources, used the way the program's dialogs use it:
// the main dialog's menu bar and system menu, its icons, the about box from the system menu and
// from the right-click popup, and the ways the dialog ends.

#include "platform/afx.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::testing::DumpMenu;
using platform::testing::ScriptedHost;
using platform::testing::SendCommand;
using platform::testing::SendRightClick;
using platform::testing::SendSysCommand;
using platform::testing::SnapshotMenu;

class CAboutBox : public CDialog {
public:
    CAboutBox() : CDialog(IDD_ABOUTBOX) {}
};

// A dialog with the main dialog's chrome, written the way the program's code is.
class CChromeDlg : public CDialog {
public:
    // Loading the icon here, before any window exists, means OnInitDialog already has a handle to
    // set. The object owns it and frees it in the destructor, after DoModal has returned and the
    // window is gone.
    CChromeDlg() : CDialog(IDD_MAIN_DIALOG) { m_hIcon = LoadIconA(IDR_MAINFRAME); }
    ~CChromeDlg() override { DestroyIcon(m_hIcon); }

    HICON m_hIcon = nullptr;
    std::vector<std::string> log;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (MenuHandle sysMenu = GetSystemMenu(FALSE)) {
            CString about;
            about.LoadString(IDS_ABOUTBOX);
            // A string that fails to load leaves the text empty, and then neither entry is added,
            // so the menu never ends in a bare separator.
            if (!about.IsEmpty()) {
                AppendMenuA(sysMenu, MF_SEPARATOR, 0, nullptr);
                AppendMenuA(sysMenu, MF_STRING, IDM_ABOUTBOX, about);
            }
        }
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
        return TRUE;
    }

protected:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnSysCommandEntry<&CChromeDlg::OnSysCommand>(),
            OnCommandEntry<&CChromeDlg::OnAppAbout>(ID_APP_ABOUT),
            OnRButtonDownEntry<&CChromeDlg::OnRButtonDown>(),
        };
        // The map links to CDialog's, so a message without an entry here goes on to the base
        // table.
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }

    void OnSysCommand(UINT nID, LPARAM lParam)
    {
        // The system uses the low four bits of a WM_SYSCOMMAND id, so they are masked before the
        // comparison: 0x13 & 0xFFF0 is 0x10, the about item's 16. An id with any of those bits set
        // would never match.
        if ((nID & 0xFFF0) == IDM_ABOUTBOX)
            OnAppAbout();
        else
            CDialog::OnSysCommand(nID, lParam);
    }
    void OnAppAbout()
    {
        CAboutBox about;
        log.push_back("about " + std::to_string(about.DoModal()));
    }
    void OnRButtonDown(UINT nFlags, CPoint point)
    {
        MenuHandle menu = LoadMenuA(IDR_MAINMENU);
        // The submenu belongs to the loaded menu, so destroying the menu below frees both and the
        // popup handle must not be used after that.
        MenuHandle popup = GetSubMenu(menu, 0);
        CRect rect;
        GetWindowRect(&rect);
        const int x = point.x + rect.left;
        // The click is in client coordinates while the popup wants screen ones, so y also adds the
        // heights of the menu bar and the caption to the window's top edge.
        const int y =
            point.y + rect.top + GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYCAPTION);
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, x, y, 0, m_hWnd, nullptr);
        CDialog::OnRButtonDown(nFlags, point);
        DestroyMenu(menu);
        log.push_back("popup closed");
    }
};

class ProgramResources : public ::testing::Test {
protected:
    platform::testing::ScopedResources m_resources{ostrel::Resources()};
    ScriptedHost m_host;
};

TEST_F(ProgramResources, MainDialogGetsItsMenuBarSystemMenuAndIcons)
{
    CChromeDlg dialog;
    ASSERT_NE(dialog.m_hIcon, nullptr);
    std::string systemMenu;
    m_host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
        // The menu is dumped while the dialog runs, because it does not outlive the window.
        systemMenu = DumpMenu(SnapshotMenu(GetSystemMenu(hwnd, FALSE)));
        EXPECT_EQ(platform::WindowIcon(hwnd, ICON_BIG), dialog.m_hIcon);
        EXPECT_EQ(platform::WindowIcon(hwnd, ICON_SMALL), dialog.m_hIcon);
    });
    // The action never ends the dialog, so IDOK here is the result the host supplies when none is
    // scripted.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(m_host.dialogs.size(), 1u);
    EXPECT_EQ(DumpMenu(m_host.dialogs[0].menuBar),
              "&Menu >\n  &Load... 32769\n  &Remove 32772\n  &About... 57664\n");
    EXPECT_EQ(systemMenu, "&Restore 61728 grayed\n&Move 61456\n&Size 61440 grayed\n"
                          "Mi&nimize 61472 grayed\nMa&ximize 61488 grayed\n---\n"
                          "&Close\\tAlt+F4 61536\n---\n&About OstrelDemo... 16\n");
    EXPECT_EQ(m_host.iconChanges.size(), 2u);
}

TEST_F(ProgramResources, AboutBoxFromTheSystemMenuAndFromThePopup)
{
    CChromeDlg dialog;
    m_host.windowRect = {200, 150, 648, 400};
    // The script follows the order of opening: the first about box runs nested inside
    // SendSysCommand, and the second one opens from the command picked in the popup.
    m_host
        .ExpectDialog(IDD_MAIN_DIALOG,
                      [](HWND hwnd) {
                          SendSysCommand(hwnd, IDM_ABOUTBOX);
                          SendRightClick(hwnd, 30, 40);
                      })
        .ExpectDialog(IDD_ABOUTBOX, [](HWND hwnd) { SendCommand(hwnd, IDOK); })
        .ExpectPopup(ID_APP_ABOUT)
        .ExpectDialog(IDD_ABOUTBOX, [](HWND hwnd) { SendMessageA(hwnd, WM_CLOSE, 0, 0); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // OK gives 1 and WM_CLOSE gives 2. The popup's command is handled only after the button
    // handler has returned, hence "popup closed" before "about 2".
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"about 1", "popup closed", "about 2"}));
    ASSERT_EQ(m_host.popups.size(), 1u);
    EXPECT_EQ(m_host.popups[0].screen.x, 230);
    EXPECT_EQ(m_host.popups[0].screen.y, 150 + 40 + 19 + 18);
    EXPECT_EQ(DumpMenu(m_host.popups[0].entries),
              "&Load... 32769\n&Remove 32772\n&About... 57664\n");
}

TEST_F(ProgramResources, TheWaysTheMainDialogEnds)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> action;
        INT_PTR result;
    };
    const Case cases[] = {
        {"OK button", [](HWND h) { SendCommand(h, IDOK); }, IDOK},
        {"Escape", [](HWND h) { SendCommand(h, IDCANCEL); }, IDCANCEL},
        {"title-bar close", [](HWND h) { SendSysCommand(h, SC_CLOSE); }, IDCANCEL},
        {"Alt+F4 from the system menu", [](HWND h) { SendSysCommand(h, SC_CLOSE | 0x3); },
         IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHost host;
        CChromeDlg dialog;
        // If an action failed to end the dialog, DoModal would return 99, which matches neither
        // IDOK nor IDCANCEL.
        host.ExpectDialog(IDD_MAIN_DIALOG, c.action, 99);
        EXPECT_EQ(dialog.DoModal(), c.result);
    }
}

} // namespace
