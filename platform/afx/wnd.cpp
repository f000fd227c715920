/*
 * Routes window messages to handler methods and forwards window, menu and drawing calls to the
 * platform through the stored handle. WindowProc records the message as current, then tries the
 * object's table chain, the application's table for commands, and finally DefWindowProc. A handler
 * that calls Default, directly or through a base handler such as OnPaint, gets default processing
 * of that recorded message. The device-context classes tie a DC's release to an object's lifetime.
 */
#include "platform/afx/wnd.h"

#include "platform/afx/app.h"
#include "platform/window_menu.h"

// ---- [SECTION] CCmdTarget
const MessageMap* CCmdTarget::GetMessageMap() const
{
    static const MessageMap map{nullptr, {}};
    return &map;
}

BOOL CCmdTarget::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (entry.call && entry.Matches(message, wParam)) {
                const LRESULT result = entry.call(this, wParam, lParam);
                if (pResult)
                    *pResult = result;
                // TRUE means that an entry ran, whatever it returned: a handler whose result is 0
                // still keeps WindowProc from the default processing.
                return TRUE;
            }
        }
    }
    return FALSE;
}

// ---- [SECTION] CWnd
CWnd::~CWnd()
{
    // The derived parts are already gone, so a virtual call on this object from here on resolves
    // to CWnd's versions.
    if (platform::IsWindow(m_hWnd))
        platform::DestroyWindowRecord(m_hWnd);
    m_hWnd = nullptr;
    // Otherwise the thread would keep a pointer to a destroyed window.
    if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this)
        thread->m_pMainWnd = nullptr;
}

MenuHandle CWnd::GetMenu() const { return ::GetMenu(m_hWnd); }
BOOL CWnd::SetMenu(MenuHandle hMenu) { return ::SetMenu(m_hWnd, hMenu); }
MenuHandle CWnd::GetSystemMenu(BOOL bRevert) const { return ::GetSystemMenu(m_hWnd, bRevert); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
BOOL CWnd::GetFocusRect(LPRECT lpRect) const { return ::GetFocusRect(m_hWnd, lpRect); }

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // Both corners are converted in copies, so a failure at the second one leaves the caller's
    // rectangle whole.
    POINT topLeft{lpRect->left, lpRect->top};
    POINT bottomRight{lpRect->right, lpRect->bottom};
    if (!::ClientToScreen(m_hWnd, &topLeft) || !::ClientToScreen(m_hWnd, &bottomRight))
        return;
    *lpRect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                               reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return platform::WindowIcon(m_hWnd, bBigIcon ? ICON_BIG : ICON_SMALL);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers may send this window further messages; each nests its own current message.
    const CurrentMessage current{message, wParam, lParam};
    const CurrentMessage* outer = m_pCurrentMessage;
    m_pCurrentMessage = &current;

    LRESULT result = 0;
    bool handled = OnMessage(message, wParam, lParam, &result);
    if (!handled && message == WM_COMMAND) {
        // Commands nobody in the window's chain takes go to the application's table.
        CWinApp* app = AfxGetApp();
        // A target that is itself the application has had its table searched already.
        if (app && static_cast<CCmdTarget*>(app) != static_cast<CCmdTarget*>(this))
            handled = app->OnMessage(message, wParam, lParam, &result);
    }
    if (!handled)
        result = DefWindowProc(message, wParam, lParam);

    // The record lives on this call's stack, so the pointer must not outlast it. If a WM_COMMAND
    // handler sends WM_SETICON, the command becomes current again when the inner call returns, and
    // a later Default still processes the command.
    m_pCurrentMessage = outer;
    return result;
}

LRESULT CWnd::Default()
{
    if (!m_pCurrentMessage)
        return 0;
    return DefWindowProc(m_pCurrentMessage->message, m_pCurrentMessage->wParam,
                         m_pCurrentMessage->lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefDlgProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::OnPaint() { Default(); }
void CWnd::OnClose() { Default(); }
// The arguments are ignored: Default uses the recorded message, so altered values passed by a
// derived handler have no effect.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

// ---- [SECTION] device contexts
int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    // EndPaint needs the window and m_ps that BeginPaint got, hence the handle's own copy: the
    // CWnd's may change meanwhile.
    if (m_hDC)
        ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // A window that does not exist gives no DC, not the screen's.
    if (pWnd && !platform::IsWindow(m_hWnd))
        return;
    m_hDC = ::GetDC(m_hWnd);
}

CClientDC::~CClientDC()
{
    // Null when the constructor returned early or GetDC gave nothing, so there is nothing to
    // release.
    if (m_hDC)
        ::ReleaseDC(m_hWnd, m_hDC);
}
