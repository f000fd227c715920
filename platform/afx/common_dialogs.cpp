/*
 * Connects the common dialog classes and message boxes to the platform host, which does the
 * showing. Each DoModal hands RunThroughHost two lambdas: one fills a request from the dialog's
 * public settings structure, the other takes the answer back after a confirmation. The settings
 * are read at DoModal and not at construction, so changes the program makes in between count.
 * Message boxes take a shorter path: their overloads end in the string_view form, which asks the
 * host directly.
 */
#include "platform/afx/common_dialogs.h"

#include "platform/afx/app.h"
#include "platform/host.h"
#include "platform/resources.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The parent when it is a live window, else the main window, else none.
HWND OwnerFor(CWnd* parent)
{
    // A CWnd object can exist without a live window, so the handle is tested too, and a dead
    // parent falls through to the main window.
    if (parent && platform::IsWindow(parent->m_hWnd))
        return parent->m_hWnd;
    CWnd* main = AfxGetMainWnd();
    if (main && platform::IsWindow(main->m_hWnd))
        return main->m_hWnd;
    return nullptr;
}

// What every common dialog's DoModal does: a request for the host, owned by the explicit owner
// or else by OwnerFor(parent), filled from the dialog's fields; if the person confirms, the
// answer is taken back into them. IDCANCEL without a host or when the dialog is cancelled.
template <class Request, class Fill, class Take>
INT_PTR RunThroughHost(bool (platform::Host::*show)(Request&), HWND owner, CWnd* parent, Fill fill, Take take)
{
    // Without a host neither lambda runs, so the dialog's fields stay as they were.
    platform::Host* host = platform::CurrentHost();
    if (!host)
        return IDCANCEL;
    Request request;
    request.owner = owner ? owner : OwnerFor(parent);
    fill(request);
    // A cancelled dialog returns before take, which is what keeps the program's settings intact on
    // IDCANCEL.
    if (!(host->*show)(request))
        return IDCANCEL;
    take(request);
    return IDOK;
}

void CopyBounded(char* buffer, std::size_t capacity, std::string_view text)
{
    if (!buffer || capacity == 0)
        return;
    // One byte is kept for the terminating NUL: a buffer of 260 holds at most 259 characters of
    // text, and the rest is cut off.
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

// "Name|pattern|Name|pattern||" into pairs; see CFileDialog's constructor for the rules.
std::vector<std::pair<std::string, std::string>> ParseFilter(std::string_view filter)
{
    std::vector<std::string_view> tokens;
    // Splits at each bar and keeps empty tokens, since they mark the end of the list.
    // "Text|*.txt||" gives "Text", "*.txt", "" and "": the first two form a pair, and the empty
    // pattern of the next two ends the loop below.
    for (std::size_t start = 0;;) {
        const std::size_t bar = filter.find('|', start);
        tokens.push_back(filter.substr(start, bar == std::string_view::npos ? bar : bar - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const std::string_view name = tokens[i];
        const bool last = i + 1 >= tokens.size();
        const std::string_view pattern = last ? std::string_view{} : tokens[i + 1];
        if (pattern.empty()) {
            // "||", or the text ends: the list is over. A lone pattern still counts.
            if (HasWildcard(name))
                pairs.emplace_back(name, name);
            break;
        }
        pairs.emplace_back(name.empty() ? pattern : name, pattern);
    }
    return pairs;
}

// The screen's pixels per inch; the common 96 when the host gives no answer.
int ScreenLogPixelsY()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// A host's page number or count in a WORD, held at its limits.
WORD ToWord(int value) { return static_cast<WORD>(std::clamp(value, 0, 0xFFFF)); }

std::array<COLORREF, 16>& SharedCustomColors()
{
    // Static, so the pointer each CColorDialog keeps in lpCustColors stays valid after the call,
    // and colours changed through one dialog are there for the next.
    static std::array<COLORREF, 16> colors = [] {
        std::array<COLORREF, 16> white;
        white.fill(RGB(255, 255, 255));
        return white;
    }();
    return colors;
}

} // namespace

// ---- [SECTION] CFileDialog
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                         DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog != FALSE), m_pParentWnd(pParentWnd),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""), m_strFilter(lpszFilter ? lpszFilter : ""),
      m_strPathName(lpszFileName ? lpszFileName : "")
{
    // m_ofn is pointed at this object's own buffer and strings. A copied dialog would hold
    // pointers into the original, hence the deleted copy operations.
    CopyBounded(m_szFileName.data(), m_szFileName.size(), m_strPathName);
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
    // A null argument stays null in the structure, though the member string behind it is empty.
    m_ofn.lpstrDefExt = lpszDefExt ? m_strDefExt.c_str() : nullptr;
    m_ofn.lpstrFilter = lpszFilter ? m_strFilter.c_str() : nullptr;
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal()
{
    return RunThroughHost(
        &platform::Host::FileDialog, m_ofn.hwndOwner, m_pParentWnd,
        [&](platform::FileDialogRequest& request) {
            request.open = m_bOpenFileDialog;
            request.defaultExtension = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
            // The length is bounded by nMaxFile because the program may have supplied its own
            // buffer, possibly without a terminator.
            if (m_ofn.lpstrFile && m_ofn.nMaxFile > 0)
                request.initialName.assign(m_ofn.lpstrFile, strnlen(m_ofn.lpstrFile, m_ofn.nMaxFile));
            request.flags = m_ofn.Flags;
            request.filters = ParseFilter(m_ofn.lpstrFilter ? m_ofn.lpstrFilter : "");
            request.structSize = m_ofn.lStructSize;
        },
        [&](const platform::FileDialogRequest& request) {
            // The whole path is kept in the string before the bounded copy, so GetPathName returns
            // a path of 300 characters in full even when lpstrFile has room for 259.
            m_strPathName = request.chosenPath;
            CopyBounded(m_ofn.lpstrFile, m_ofn.nMaxFile, m_strPathName);
        });
}

CString CFileDialog::GetPathName() const { return CString(m_strPathName); }

CString CFileDialog::GetFileName() const
{
    // Both separators count: "docs\old/a.txt" gives "a.txt". A path that ends in a separator gives
    // an empty name.
    const std::size_t slash = m_strPathName.find_last_of("/\\");
    return CString(slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1));
}

// ---- [SECTION] CColorDialog
CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_cc.rgbResult = clrInit;
    m_cc.lpCustColors = SharedCustomColors().data();
    // Black is 0, the same as the default argument, so it adds no flag; a CC_RGBINIT passed in
    // dwFlags is kept.
    m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
}

INT_PTR CColorDialog::DoModal()
{
    return RunThroughHost(
        &platform::Host::ColorDialog, m_cc.hwndOwner, m_pParentWnd,
        [&](platform::ColorDialogRequest& request) {
            request.initial = m_cc.rgbResult;
            request.flags = m_cc.Flags;
            // The program may point lpCustColors at its own array, which must then hold as many
            // colours as the request, or set it to null to take no part in the exchange.
            if (m_cc.lpCustColors)
                std::copy_n(m_cc.lpCustColors, request.customColors.size(), request.customColors.begin());
            // Preset to the current colour, so a host that confirms without setting a choice
            // leaves the colour unchanged.
            request.chosen = m_cc.rgbResult;
        },
        [&](const platform::ColorDialogRequest& request) {
            m_cc.rgbResult = request.chosen;
            if (m_cc.lpCustColors)
                std::copy(request.customColors.begin(), request.customColors.end(), m_cc.lpCustColors);
        });
}

// ---- [SECTION] CFontDialog
CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter,
                         CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_cf.Flags = dwFlags;
    m_cf.hDC = pdcPrinter ? pdcPrinter->GetSafeHdc() : nullptr;
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // The caller's array may fill all 32 bytes without a NUL; ending it here limits the face
        // name to 31 characters.
        m_lf.lfFaceName[LF_FACESIZE - 1] = '\0';
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal()
{
    // Read once, so that the conversions to points and back use the same resolution. At 96 pixels
    // per inch a height of -16 is requested as 16 * 72 / 96 = 12 points, and a chosen 12 becomes
    // -16 again.
    const int dpi = ScreenLogPixelsY();
    return RunThroughHost(
        &platform::Host::FontDialog, m_cf.hwndOwner, m_pParentWnd,
        [&](platform::FontDialogRequest& request) {
            // The initial font comes from wherever the program pointed lpLogFont; the answer goes
            // into m_lf in either case.
            const LOGFONT& lf = m_cf.lpLogFont ? *m_cf.lpLogFont : m_lf;
            request.faceName.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
            request.height = lf.lfHeight;
            // The height's magnitude either way; INT_MIN has none that fits, so it is clamped.
            const int magnitude = lf.lfHeight == INT_MIN ? INT_MAX : std::abs(lf.lfHeight);
            request.pointSize = magnitude == 0 ? 0 : MulDiv(magnitude, 72, dpi);
            request.weight = lf.lfWeight;
            request.italic = lf.lfItalic != 0;
            request.underline = lf.lfUnderline != 0;
            request.strikeOut = lf.lfStrikeOut != 0;
            request.color = m_cf.rgbColors;
            request.flags = m_cf.Flags;
        },
        [&](const platform::FontDialogRequest& request) {
            // An empty face or a size of 0 or less means no choice was made, and the current value
            // stays.
            if (!request.chosenFace.empty())
                CopyBounded(m_lf.lfFaceName, LF_FACESIZE, request.chosenFace);
            if (request.chosenPointSize > 0) {
                // The size is stored in tenths, so 12 points become 120, and the height is negated
                // because a negative one measures characters, not cells.
                m_cf.iPointSize = request.chosenPointSize * 10;
                m_lf.lfHeight = -MulDiv(request.chosenPointSize, dpi, 72);
            }
        });
}

CString CFontDialog::GetFaceName() const
{
    return CString(std::string(m_lf.lfFaceName, strnlen(m_lf.lfFaceName, LF_FACESIZE)));
}

// ---- [SECTION] CPrintDialog
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

INT_PTR CPrintDialog::DoModal()
{
    return RunThroughHost(
        &platform::Host::PrintDialog, m_pd.hwndOwner, m_pParentWnd,
        [&](platform::PrintDialogRequest& request) {
            request.flags = m_pd.Flags;
            // Taken from the flags and not from the constructor's argument, so a PD_PRINTSETUP
            // changed later still decides the form.
            request.setupOnly = (m_pd.Flags & PD_PRINTSETUP) != 0;
            request.fromPage = m_pd.nFromPage;
            request.toPage = m_pd.nToPage;
            request.minPage = m_pd.nMinPage;
            request.maxPage = m_pd.nMaxPage;
            request.copies = m_pd.nCopies;
        },
        [&](const platform::PrintDialogRequest& request) {
            constexpr DWORD kRange = PD_SELECTION | PD_PAGENUMS | PD_CURRENTPAGE;
            // Only the range bits come from the host; the program's other flags survive. The old
            // range bits are cleared first, otherwise an earlier choice would stay set beside the
            // new one.
            m_pd.Flags = (m_pd.Flags & ~kRange) | (request.chosenFlags & kRange);
            // Held at the limits, 70000 becomes 65535 and -1 becomes 0; a plain cast would turn
            // 70000 into 4464.
            m_pd.nFromPage = ToWord(request.fromPage);
            m_pd.nToPage = ToWord(request.toPage);
            m_pd.nCopies = ToWord(request.copies);
        });
}

// ---- [SECTION] message boxes
int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    // The explicit string_view selects the overload below; passing the pointer on would call this
    // function again.
    return AfxMessageBox(std::string_view(lpszText ? lpszText : ""), nType, nIDHelp);
}

int AfxMessageBox(std::string_view text, UINT nType, UINT /*nIDHelp*/)
{
    platform::Host* host = platform::CurrentHost();
    if (!host)
        return 0;
    platform::MessageBoxRequest request;
    // There is no parent to give, so the owner is the main window if it is live, otherwise none.
    request.owner = OwnerFor(nullptr);
    request.text = text;
    request.caption = AfxGetAppName();
    request.flags = nType;
    return host->MessageBox(request);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    // The optional owns the text and must outlive the call below, which only gets a view of it.
    const std::optional<std::string> text = platform::FindString(static_cast<int>(nIDPrompt));
    if (!text)
        return 0;
    return AfxMessageBox(std::string_view(*text), nType, nIDHelp);
}
