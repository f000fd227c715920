#pragma once
// The common dialogs and message boxes. Each class keeps the platform's settings structure as
// a public member the program may adjust before DoModal, and turns it into a host request;
// DoModal returns IDOK when the user confirmed, IDCANCEL otherwise (also without a host). No
// hook flags are added: this platform has no hook procedures. The owner is the parent window,
// or the application's main window when there is no parent.

#include "platform/afx/cstring.h"
#include "platform/afx/wnd.h"

#include <array>
#include <string>
#include <string_view>

// ---- [SECTION] open/save file
struct OPENFILENAMEA {
    DWORD lStructSize = 76; // the older form's size; the extended form's is 88
    HWND hwndOwner = nullptr;
    // The filter as "Name|pattern|Name|pattern||"; several patterns are separated by ';'.
    LPCSTR lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;
    LPSTR lpstrFile = nullptr; // in: the initial name; out: the chosen path (truncated)
    DWORD nMaxFile = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;
};
using OPENFILENAME = OPENFILENAMEA;

class CFileDialog {
public:
    // Null strings stand for none. The filter is parsed at DoModal: pairs end at "||" or at
    // the end of the text; a name with an empty pattern is dropped unless it is a pattern
    // itself (holds '*' or '?'), and an empty name takes its pattern as name.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                         LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog() = default;

    OPENFILENAME m_ofn;

    virtual INT_PTR DoModal();
    // The full path chosen by the last confirmed DoModal; before that the initial name.
    CString GetPathName() const;
    // The part of the path after its last '/' or '\'.
    CString GetFileName() const;

private:
    bool m_bOpenFileDialog = true;
    CWnd* m_pParentWnd = nullptr;
    std::string m_strDefExt;
    std::string m_strFilter;
    std::string m_strPathName;
    std::array<char, 260> m_szFileName{};
};

// ---- [SECTION] colour
struct CHOOSECOLORA {
    DWORD lStructSize = 36;
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;          // in: the initial colour (with CC_RGBINIT); out: chosen
    COLORREF* lpCustColors = nullptr; // 16 custom colours, in and out
    DWORD Flags = 0;
};
using CHOOSECOLOR = CHOOSECOLORA;

class CColorDialog {
public:
    // A non-black initial colour adds CC_RGBINIT. The custom colours are the process's shared
    // set of 16, white at first, kept from one dialog to the next.
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;
    virtual ~CColorDialog() = default;

    CHOOSECOLOR m_cc;

    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_cc.rgbResult; }

private:
    CWnd* m_pParentWnd = nullptr;
};

// ---- [SECTION] font
inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight = 0; // < 0: character height; > 0: cell height; 0: default size
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONT = LOGFONTA;
using LPLOGFONT = LOGFONT*;

struct CHOOSEFONTA {
    DWORD lStructSize = 60;
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONT* lpLogFont = nullptr;
    int iPointSize = 0; // out: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};
using CHOOSEFONT = CHOOSEFONTA;

class CFontDialog {
public:
    // An initial font is copied and adds CF_INITTOLOGFONTSTRUCT. The request's point size is
    // MulDiv(-lfHeight, 72, the screen's LOGPIXELSY) for a negative height (the cell height
    // is used alike for a positive one), 0 for height 0. A host that answers no LOGPIXELSY
    // counts as 96 pixels per inch.
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr,
                         DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS, CDC* pdcPrinter = nullptr,
                         CWnd* pParentWnd = nullptr);
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;
    virtual ~CFontDialog() = default;

    CHOOSEFONT m_cf;
    LOGFONT m_lf;

    // On IDOK m_lf takes the chosen face and size and m_cf.iPointSize the size in tenths.
    virtual INT_PTR DoModal();
    CString GetFaceName() const;
    int GetSize() const { return m_cf.iPointSize; }

private:
    CWnd* m_pParentWnd = nullptr;
};

// ---- [SECTION] print
struct PRINTDLGA {
    DWORD lStructSize = 66;
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
};
using PRINTDLG = PRINTDLGA;

class CPrintDialog {
public:
    // The default flags offer all pages only (no selection, no page numbers, no printing to a
    // file), copies through the device mode. The flags are taken as given, with PD_PRINTSETUP
    // added for the setup form; nothing asks for a printer DC, as this platform makes none.
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                          PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;
    virtual ~CPrintDialog() = default;

    PRINTDLG m_pd;

    // On IDOK m_pd holds what the user chose: the range bits of Flags (PD_SELECTION,
    // PD_PAGENUMS, PD_CURRENTPAGE), nFromPage, nToPage and nCopies. Numbers beyond a WORD are
    // held at its limits. On IDCANCEL m_pd is left as it was.
    virtual INT_PTR DoModal();

private:
    CWnd* m_pParentWnd = nullptr;
};

// ---- [SECTION] message boxes
// Shows `lpszText` exactly as given ("%s" is shown as typed) with the application's name as
// caption; returns the button pressed (IDOK), or 0 when no host can show it.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with a text of known length, shown whole: a NUL byte in it ends nothing.
int AfxMessageBox(std::string_view text, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string resource `nIDPrompt`; 0 when there is no such string.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = UINT(-1));
