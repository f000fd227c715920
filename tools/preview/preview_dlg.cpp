/*
 * Loads a menu file into the dialog's tree through the checker and reports the outcome.
 * OnInitDialog puts the start file's absolute path in m_strConfigPath and sends the reload
 * command; LoadConfigMenu then reads whatever path is set there, so later loads report in the same
 * way. Each load ends by passing on the title and telling the listener, in that order. Chosen
 * items are written to standard output before the base class acts on them.
 */
#include "tools/preview/preview_dlg.h"

#include "common/program_text.h"
#include "platform/resources.h"
#include "res/resource.h"
#include "tools/check/check.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// 1 gives "1 item"; 0 and 2 give "0 items" and "2 items".
std::string Counted(int n, const char* singular, const char* plural)
{
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

} // namespace

std::string AbsolutePath(const std::string& strPath)
{
    // Empty means that no file was named, which OnInitDialog tests for, so it has to stay empty.
    if (strPath.empty())
        return strPath;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(strPath, error);
    return error ? strPath : absolute.string();
}

// The path is made from m_strGivenName because strFile has been moved from by then; this needs
// m_strGivenName to be declared before m_strGivenPath.
CPreviewDlg::CPreviewDlg(std::string strFile)
    : m_strGivenName(std::move(strFile)), m_strGivenPath(AbsolutePath(m_strGivenName))
{
}

// The listener goes first: it may watch on the dialog's behalf until then.
CPreviewDlg::~CPreviewDlg() { m_pListener.reset(); }

BOOL CPreviewDlg::OnInitDialog()
{
    const BOOL bFocus = CMainDlg::OnInitDialog();
    if (!m_strGivenPath.empty()) {
        m_strConfigPath = m_strGivenPath;
        Reload();
    }
    return bFocus;
}

void CPreviewDlg::Reload() { SendMessage(WM_COMMAND, ID_RELOAD_MENU, 0); }

void CPreviewDlg::SetListener(std::unique_ptr<CShownFileListener> pListener) { m_pListener = std::move(pListener); }

const MessageMap* CPreviewDlg::GetMessageMap() const
{
    static const MessageMapEntry entries[] = {
        OnCommandRangeEntry<&CPreviewDlg::OnPreviewItem>(
            FIRST_ITEM_COMMAND, static_cast<UINT>(FIRST_ITEM_COMMAND + ITEM_COMMAND_SPAN)),
    };
    // The qualified call gets the base class's map; an unqualified one would be virtual and come
    // back here.
    static const MessageMap map{CMainDlg::GetMessageMap(), entries};
    return &map;
}

bool CPreviewDlg::LoadConfigMenu()
{
    const std::string strPath = m_strConfigPath.str();
    // The checker reads the file into the dialog's own tree, so what it reports is what the
    // popup shows, even when the file changes again right after.
    ostrel::check::FileReport report = ostrel::check::CheckFile(strPath, *m_pConfigMenu);
    const std::string strName = ShownName();
    int nWarnings = 0;
    for (ostrel::check::Diagnostic& diagnostic : report.diagnostics) {
        diagnostic.file = strName;
        Report(ostrel::check::FormatDiagnostic(diagnostic));
        nWarnings += diagnostic.severity == ostrel::check::Severity::Warning ? 1 : 0;
    }
    // Item ids count from 0, so a last id of 4 is reported as "5 items".
    if (report.readable) {
        Report("ostrel-preview: loaded " + strName + ": " +
               Counted(m_pConfigMenu->GetLastId() + 1, "item", "items") + ", " +
               Counted(nWarnings, "warning", "warnings"));
    }
    // Both calls are made for an unreadable file too, so a watch can wait for it to appear.
    if (m_showTitle)
        m_showTitle(Title());
    if (m_pListener)
        m_pListener->OnFileShown(strPath);
    return report.readable;
}

std::string CPreviewDlg::Title() const
{
    const platform::DialogTemplate* pTemplate = platform::FindDialogTemplate(IDD_MAIN_DIALOG);
    const std::string strCaption = pTemplate ? pTemplate->caption : std::string();
    const std::string strName = std::filesystem::path(m_strConfigPath.str()).filename().string();
    if (strName.empty())
        return strCaption;
    return strCaption.empty() ? strName : strName + " - " + strCaption;
}

void CPreviewDlg::OnPreviewItem(UINT nID)
{
    if (m_pConfigMenu) {
        const int nItem = static_cast<int>(nID) - FIRST_ITEM_COMMAND;
        const std::string line =
            ChosenItemLine(nID, nItem, m_pConfigMenu->GetItemName(nItem), m_pConfigMenu->GetItemFunction(nItem));
        std::fwrite(line.data(), 1, line.size(), stdout);
        // Standard output is usually buffered when piped; the flush lets a reader see the choice
        // at once.
        std::fflush(stdout);
    }
    OnItemCommand(nID);
}

std::string CPreviewDlg::ChosenItemLine(UINT nID, int nItem, std::string_view name, std::string_view function)
{
    return "command " + std::to_string(nID) + ": item " + std::to_string(nItem) + " \"" + ostrel::ShownAsUtf8(name) +
           "\" function " + ostrel::ShownAsUtf8(function) + "\n";
}

void CPreviewDlg::Report(const std::string& strLine) const
{
    if (m_report) {
        m_report(strLine);
        return;
    }
    std::fprintf(stderr, "%s\n", strLine.c_str());
    std::fflush(stderr);
}

std::string CPreviewDlg::ShownName() const
{
    const std::string strPath = m_strConfigPath.str();
    // With "tour.dat" given at start, reports say "tour.dat" even if the same absolute path is set
    // again later.
    return strPath == m_strGivenPath ? m_strGivenName : strPath;
}

std::unique_ptr<CMainDlg> CPreviewApp::CreateMainDlg()
{
    auto pDlg = std::make_unique<CPreviewDlg>(m_strFile);
    // Hooks set here are in place before OnInitDialog makes the first load, so that load reaches
    // them too.
    if (m_onDialog)
        m_onDialog(*pDlg);
    return pDlg;
}
