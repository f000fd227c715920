// Shows dialog 102 with its menu bar in a real window through the framework and the Qt host:
// "&About..." opens the about box, the system menu and the right-click popup work as the
// platform provides them. Given a menu configuration file, its tree stands in the menu bar as
// "Ostrel" and on top of the right-click popup; a chosen item is reported on standard output.
//   ostrel-preview [FILE.dat]

#include "menu/config_menu.h"
#include "platform/afx.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

class CPreviewDlg : public CDialog {
public:
    explicit CPreviewDlg(std::string strConfigPath)
        : CDialog(IDD_MAIN_DIALOG), m_hIcon(LoadIconA(IDR_MAINFRAME)), m_strConfigPath(std::move(strConfigPath))
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
        // The window is the main window by now, so the tree can go into its menu bar.
        if (!m_strConfigPath.empty() && m_config.Load(m_strConfigPath))
            m_config.AddToMenuBar(1);
        return TRUE;
    }

    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnCommandEntry<&CPreviewDlg::OnAppAbout>(ID_APP_ABOUT),
            OnRButtonDownEntry<&CPreviewDlg::OnRButtonDown>(),
            OnCommandRangeEntry<&CPreviewDlg::OnItemCommand>(FIRST_ITEM_COMMAND, FIRST_ITEM_COMMAND + 100),
        };
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }

private:
    void OnAppAbout()
    {
        CDialog about(IDD_ABOUTBOX);
        about.DoModal();
    }

    void OnItemCommand(UINT nCommand)
    {
        const int nItem = static_cast<int>(nCommand) - FIRST_ITEM_COMMAND;
        std::printf("command %u: item %d \"%s\" function %s\n", nCommand, nItem, m_config.GetItemName(nItem).c_str(),
                    m_config.GetItemFunction(nItem).c_str());
        std::fflush(stdout);
    }

    // The menu bar's own popup at the mouse with the tree above it, placed the way the program
    // places it.
    void OnRButtonDown(UINT nFlags, CPoint point)
    {
        MenuHandle menu = LoadMenuA(IDR_MAINMENU);
        if (MenuHandle popup = GetSubMenu(menu, 0)) {
            m_config.PopulateMenu(popup);
            CRect window;
            GetWindowRect(&window);
            TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x + window.left,
                           point.y + window.top + GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYCAPTION), 0,
                           m_hWnd, nullptr);
        }
        CWnd::OnRButtonDown(nFlags, point);
        DestroyMenu(menu);
    }

    HICON m_hIcon;
    std::string m_strConfigPath;
    CConfigMenu m_config;
};

class CPreviewApp : public CWinApp {
public:
    CPreviewApp() : CWinApp("OstrelDemo") {}

    std::string m_strConfigPath;

    BOOL InitInstance() override
    {
        CPreviewDlg dlg(m_strConfigPath);
        m_pMainWnd = &dlg;
        dlg.DoModal();
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv)
{
    platform::qt::QtHost host(argc, argv);
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    CPreviewApp app;
    if (argc > 1)
        app.m_strConfigPath = argv[1];
    return AfxWinMain();
}
