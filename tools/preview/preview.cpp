// Shows dialog 102 with its menu bar in a real window through the framework and the Qt host:
// "&About..." opens the about box, the system menu and the right-click popup work as the
// platform provides them.

#include "platform/afx.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

namespace {

class CPreviewDlg : public CDialog {
public:
    CPreviewDlg() : CDialog(IDD_MAIN_DIALOG), m_hIcon(LoadIconA(IDR_MAINFRAME)) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
        return TRUE;
    }

    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnCommandEntry<&CPreviewDlg::OnAppAbout>(ID_APP_ABOUT),
            OnRButtonDownEntry<&CPreviewDlg::OnRButtonDown>(),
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

    // The menu bar's own popup at the mouse, placed the way the program places it.
    void OnRButtonDown(UINT nFlags, CPoint point)
    {
        MenuHandle menu = LoadMenuA(IDR_MAINMENU);
        if (MenuHandle popup = GetSubMenu(menu, 0)) {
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
};

class CPreviewApp : public CWinApp {
public:
    CPreviewApp() : CWinApp("OstrelDemo") {}

    BOOL InitInstance() override
    {
        CPreviewDlg dlg;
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
    return AfxWinMain();
}
