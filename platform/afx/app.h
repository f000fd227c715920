#pragma once
// The application object and the program's entry into the framework.

#include "platform/afx/cstring.h"
#include "platform/afx/wnd.h"

#include <string>

class CWinThread : public CCmdTarget {
public:
    // The application's main window, set by the program; null until then.
    CWnd* m_pMainWnd = nullptr;
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    // The base does nothing and returns FALSE: no loop of its own.
    virtual BOOL InitInstance() { return FALSE; }
    // The exit code; the base returns 0.
    virtual int ExitInstance() { return 0; }
    // This platform has no loop outside the modal ones, so Run ends at once and returns
    // ExitInstance's code.
    virtual int Run() { return ExitInstance(); }
};

// The one application object. Its constructor registers it with the framework; a second one
// while the first lives is a programming error (an assertion in debug builds; otherwise the
// first stays registered). Its destructor unregisters it.
class CWinApp : public CWinThread {
public:
    // `lpszAppName` names the application (message-box captions); null: the executable's name.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    LPCSTR m_pszAppName = nullptr;

    BOOL InitInstance() override { return TRUE; }
    // Nothing to do on this platform: controls are drawn by the host. Returns TRUE.
    BOOL Enable3dControls() { return TRUE; }
    // The framework's help command: this platform has no help system, so it does nothing.
    void OnHelp() {}

private:
    std::string m_strAppName;
};

// The registered application object (as its thread), or null when none exists.
CWinThread* AfxGetThread();
CWinApp* AfxGetApp();
// The application's main window, or null without application or main window.
CWnd* AfxGetMainWnd();
// The application's name, or the executable's without an application object.
LPCSTR AfxGetAppName();

// Runs the registered application: InitInstance, then Run when it returned TRUE, otherwise
// ExitInstance; returns the exit code. -1 when no application object exists. The caller
// installs the host and the resources first.
int AfxWinMain();
