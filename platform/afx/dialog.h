#pragma once
// CDialog: a modal dialog made from a dialog template and run by the host.

#include "platform/afx/wnd.h"

class CDialog : public CWnd {
public:
    // `nIDTemplate` names the dialog template; the parent is kept for the program's use.
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Safe whether or not DoModal ran: a window still alive is destroyed.
    ~CDialog() override;

    // Creates the window (the template's style and menu bar), lets the host run it until
    // EndDialog, then destroys it with its menus; returns EndDialog's result. -1, without
    // running anything, when no host is installed, the template does not exist, or the dialog
    // is already running.
    virtual INT_PTR DoModal();
    // Called for WM_INITDIALOG; TRUE lets the host give the focus to the first control.
    virtual BOOL OnInitDialog();
    // Ends the running dialog with `nResult` as DoModal's result; nothing when not running.
    void EndDialog(int nResult);

    UINT GetTemplateId() const { return m_nIDTemplate; }
    CWnd* GetParent() const { return m_pParentWnd; }

protected:
    // IDOK and IDCANCEL from CDialog's own table: both end the dialog with that result.
    virtual void OnOK();
    virtual void OnCancel();

    const MessageMap* GetMessageMap() const override;

private:
    LRESULT HandleInitDialog(WPARAM, LPARAM);

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;
};
