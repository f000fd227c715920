/*
 * Runs a modal dialog as one blocking call: DoModal creates a window record from the template,
 * hands it to the host's loop and destroys it afterwards. The message table leads WM_INITDIALOG,
 * IDOK and IDCANCEL to virtual methods, so a derived class can override those without adding
 * entries. EndDialog gives the host the result that RunModal returns.
 */
#include "platform/afx/dialog.h"

#include "platform/host.h"
#include "platform/resources.h"
#include "platform/window_menu.h"

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog() = default; // CWnd's destructor takes a window left alive

const MessageMap* CDialog::GetMessageMap() const
{
    static const MessageMapEntry entries[] = {
        OnMessageEntry<&CDialog::HandleInitDialog>(WM_INITDIALOG),
        OnCommandEntry<&CDialog::OnOK>(IDOK),
        OnCommandEntry<&CDialog::OnCancel>(IDCANCEL),
    };
    static const MessageMap map{CWnd::GetMessageMap(), entries};
    return &map;
}

INT_PTR CDialog::DoModal()
{
    platform::Host* host = platform::CurrentHost();
    const platform::DialogTemplate* dialogTemplate =
        platform::FindDialogTemplate(static_cast<int>(m_nIDTemplate));
    if (!host || !dialogTemplate || platform::IsWindow(m_hWnd))
        return -1;

    // Must be stored before RunModal, since EndDialog does nothing without a live window.
    m_hWnd = platform::CreateWindowRecord(this, dialogTemplate->style,
                                          static_cast<int>(m_nIDTemplate));
    if (!m_hWnd)
        return -1;
    if (dialogTemplate->menuId != 0) {
        // A menu that SetMenu did not attach has no window to destroy it, so it is released here.
        if (MenuHandle menuBar = LoadMenuA(dialogTemplate->menuId); menuBar && !::SetMenu(m_hWnd, menuBar))
            DestroyMenu(menuBar);
    }

    const INT_PTR result = host->RunModal(m_hWnd);

    platform::DestroyWindowRecord(m_hWnd);
    m_hWnd = nullptr;
    return result;
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::EndDialog(int nResult)
{
    platform::Host* host = platform::CurrentHost();
    if (host && platform::IsWindow(m_hWnd))
        host->EndModal(m_hWnd, nResult);
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }
