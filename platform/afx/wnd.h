#pragma once
// CCmdTarget, CWnd and the device-context classes of the framework.

#include "platform/afx/geometry.h"
#include "platform/afx/msgmap.h"
#include "platform/menu.h"
#include "platform/win_types.h"
#include "platform/window.h"

// Something that has a message table.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // The class's own table, linked to its base class's. This base has no entries.
    virtual const MessageMap* GetMessageMap() const;

    // Calls the first entry matching the message, searching the most derived class's table
    // first and then the bases'; stores the handler's result. FALSE when no entry matches.
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// A window of the framework: a message target bound to a window record by m_hWnd.
class CWnd : public CCmdTarget, public platform::MessageTarget {
public:
    CWnd() = default;
    // Destroys the window record if it is still alive, so no record outlives its target, and
    // stops being the application's main window.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The window's menu bar, or null (also for a window that does not exist).
    MenuHandle GetMenu() const;
    BOOL SetMenu(MenuHandle hMenu);
    // The window's system menu (see ::GetSystemMenu); null when the window has none.
    MenuHandle GetSystemMenu(BOOL bRevert) const;
    void DrawMenuBar();

    // Synchronous; 0 when the window does not exist.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queued; FALSE when the window does not exist.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Geometry from the host; the rectangle or point is left untouched when there is none.
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    // See ::GetFocusRect.
    BOOL GetFocusRect(LPRECT lpRect) const;
    BOOL IsIconic() const;

    // Sets the large or small icon through WM_SETICON; returns the previous one.
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    HICON GetIcon(BOOL bBigIcon) const;

    // Routes a message: the class's table chain, then (for commands) the application's table,
    // then the default processing. The message stays current for Default() meanwhile.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // The default processing of the message being handled now; 0 outside any handler.
    LRESULT Default();
    // The default processing of any message: ::DefDlgProcA for this window.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The framework's own handlers: each gives the current message its default processing,
    // for a derived handler that ends with e.g. CDialog::OnPaint().
    void OnPaint();
    void OnClose();
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnRButtonDown(UINT nFlags, CPoint point);
    HCURSOR OnQueryDragIcon();

private:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const CurrentMessage* m_pCurrentMessage = nullptr;
};

// ---- [SECTION] device contexts
class CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    // 0 when the DC is not usable (see ::GetDeviceCaps).
    int GetDeviceCaps(int nIndex) const;
    // FALSE when nothing could be drawn (see ::DrawIcon).
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }
};

// BeginPaint for its lifetime, EndPaint when it goes; m_hDC is null for a missing window.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd = nullptr;
};

// A DC of the window's client area for its lifetime; of the screen for a null window.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd = nullptr;
};
