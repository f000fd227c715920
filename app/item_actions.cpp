#include "app/item_actions.h"

#include "app/about_dlg.h"
#include "common/program_facts.h"

#include <cstring>
#include <optional>

namespace {

// ---- [SECTION] the actions
void ShowMessageBox(const CConfigMenu& config, int nItem)
{
    const std::string text = FillIn("Item selected\nItem Name: %s\nAssociated data: %s",
                                    {config.GetItemName(nItem), config.GetItemComment(nItem)});
    AfxMessageBox(text, MB_ICONINFORMATION);
}

void ShowNoFunction() { AfxMessageBox("This Item has no function associated with", MB_ICONWARNING); }

void ShowUnknownFunction(const CConfigMenu& config, int nItem)
{
    const std::string text =
        FillIn("UNKNOWN FUNCTION\nItem selected\nItem Name: %s\nAssociated data: %s\nFunction: %s",
               {config.GetItemName(nItem), config.GetItemComment(nItem), config.GetItemFunction(nItem)});
    AfxMessageBox(text, MB_ICONERROR);
}

// The null pChosenPath makes ShowOpenFileDialog drop the chosen path.
void ShowFileOpen() { ShowOpenFileDialog("*.*", "All Files (*.*)|*.*||", nullptr); }

void ShowPrint()
{
    // The print form itself, opened with the selection as the range.
    CPrintDialog dlg(FALSE, PD_USEDEVMODECOPIES | PD_SELECTION);
    dlg.DoModal();
}

void ShowPickColor()
{
    CColorDialog dlg(RGB(0, 0, 0));
    // Black adds no CC_RGBINIT by itself; the custom colours open expanded.
    dlg.m_cc.Flags |= CC_RGBINIT | CC_FULLOPEN;
    dlg.DoModal();
}

void ShowFont(CWnd* pDlg)
{
    LOGFONT lf{};
    {
        // The inner block releases the device context before the modal dialog starts.
        CClientDC dc(pDlg);
        // Converts 12 points to pixels; at 96 pixels per inch this is 12 * 96 / 72 = 16, stored as
        // -16. The minus sign asks for character height, not cell height.
        lf.lfHeight = -MulDiv(12, dc.GetDeviceCaps(LOGPIXELSY), 72);
    }
    // Copies at most LF_FACESIZE - 1 characters, so the zeroed last one stays as terminator.
    std::strncpy(lf.lfFaceName, "Times New Roman", LF_FACESIZE - 1);
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS);
    dlg.DoModal();
}

} // namespace

// ---- [SECTION] dispatch
void RunItemFunction(CWnd* pDlg, const CConfigMenu& config, int nItem)
{
    const std::optional<ostrel::ItemAction> action = ostrel::ActionOf(config.GetItemFunction(nItem));
    // An empty result differs from ItemAction::None, which is a known action with a warning of its
    // own.
    if (!action)
        return ShowUnknownFunction(config, nItem);
    switch (*action) {
    case ostrel::ItemAction::Authors: return ShowAboutBox();
    case ostrel::ItemAction::FileOpen: return ShowFileOpen();
    case ostrel::ItemAction::MessageBox: return ShowMessageBox(config, nItem);
    case ostrel::ItemAction::None: return ShowNoFunction();
    case ostrel::ItemAction::OnPrint: return ShowPrint();
    case ostrel::ItemAction::PickColor: return ShowPickColor();
    case ostrel::ItemAction::ShowFont: return ShowFont(pDlg);
    }
}

// ---- [SECTION] shared pieces
INT_PTR ShowOpenFileDialog(LPCSTR lpszFileName, LPCSTR lpszFilter, CString* pChosenPath)
{
    CFileDialog dlg(TRUE, "dat", lpszFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, lpszFilter, nullptr);
    // The size of the settings' extended form, not the framework's default.
    dlg.m_ofn.lStructSize = 88;
    const INT_PTR nResult = dlg.DoModal();
    if (nResult == IDOK && pChosenPath)
        *pChosenPath = dlg.GetPathName();
    return nResult;
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    const std::string_view* next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The bounds test lets a "%" at the very end be copied as text. With one value "a", the
        // pattern "%s-%s" gives "a-".
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next != values.end())
                text += *next++;
            // Skips the "s"; the loop's own step has only passed the "%".
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}
