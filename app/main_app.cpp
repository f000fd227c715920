/*
 * Runs the program as one modal dialog: InitInstance creates it through CreateMainDlg and returns
 * once it closes, while the message map adds the help command to the framework's own.
 */
#include "app/main_app.h"

#include "app/main_dlg.h"
#include "res/resource.h"

CMainApp::CMainApp() : CWinApp("OstrelDemo") {}

const MessageMap* CMainApp::GetMessageMap() const
{
    static const MessageMapEntry entries[] = {
        OnCommandEntry<&CWinApp::OnHelp>(ID_HELP),
    };
    static const MessageMap map{CWinApp::GetMessageMap(), entries};
    return &map;
}

std::unique_ptr<CMainDlg> CMainApp::CreateMainDlg() { return std::make_unique<CMainDlg>(); }

BOOL CMainApp::InitInstance()
{
    Enable3dControls();

    const std::unique_ptr<CMainDlg> pDlg = CreateMainDlg();
    // Set before DoModal, so the dialog's handlers already find it as main window.
    m_pMainWnd = pDlg.get();
    pDlg->DoModal();
    // The dialog's destructor stops it being the main window.
    return FALSE;
}
