// Shows a menu configuration file the way the program shows it: the program's own main dialog,
// through the Qt host, with the file already loaded as the "Ostrel" popup and on top of the
// right-click popup. Everything else (Load..., Remove, the items' actions, the about box) is the
// program's; a chosen item is also reported on standard output, for whoever writes the file.
//   ostrel-preview [FILE.dat]

#include "app/main_app.h"
#include "app/main_dlg.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace {

class CPreviewDlg : public CMainDlg {
public:
    explicit CPreviewDlg(std::string strFile) : m_strFile(std::move(strFile)) {}

    BOOL OnInitDialog() override
    {
        const BOOL bFocus = CMainDlg::OnInitDialog();
        // Now the dialog is the main window with a menu bar: load as "&Load..." would.
        if (!m_strFile.empty()) {
            m_strConfigPath = m_strFile;
            SendMessage(WM_COMMAND, ID_RELOAD_MENU, 0);
        }
        return bFocus;
    }

protected:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnCommandRangeEntry<&CPreviewDlg::OnPreviewItem>(
                FIRST_ITEM_COMMAND, static_cast<UINT>(FIRST_ITEM_COMMAND + ITEM_COMMAND_SPAN)),
        };
        static const MessageMap map{CMainDlg::GetMessageMap(), entries};
        return &map;
    }

private:
    void OnPreviewItem(UINT nID)
    {
        if (m_pConfigMenu) {
            const int nItem = static_cast<int>(nID) - FIRST_ITEM_COMMAND;
            std::printf("command %u: item %d \"%s\" function %s\n", nID, nItem,
                        m_pConfigMenu->GetItemName(nItem).c_str(), m_pConfigMenu->GetItemFunction(nItem).c_str());
            std::fflush(stdout);
        }
        OnItemCommand(nID);
    }

    std::string m_strFile;
};

class CPreviewApp : public CMainApp {
public:
    std::string m_strFile;

protected:
    std::unique_ptr<CMainDlg> CreateMainDlg() override { return std::make_unique<CPreviewDlg>(m_strFile); }
};

} // namespace

int main(int argc, char** argv)
{
    platform::qt::QtHost host(argc, argv);
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    CPreviewApp app;
    if (argc > 1)
        app.m_strFile = argv[1];
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    return nExitCode;
}
