/*
 * Keeps the registered application object in g_app, which CWinApp's constructor sets and its
 * destructor clears, and answers the Afx lookups from it. AfxWinMain drives that object through
 * start, run and exit, so it must be constructed first.
 */
#include "platform/afx/app.h"

#include <cassert>
#include <filesystem>
#include <system_error>

namespace {

CWinApp* g_app = nullptr;

std::string ExecutableName()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !exe.filename().empty())
        return exe.filename().string();
    return "program";
}

} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_strAppName(lpszAppName ? lpszAppName : ExecutableName())
{
    // Points into m_strAppName, so it is valid only while that string lives unchanged.
    m_pszAppName = m_strAppName.c_str();
    assert(g_app == nullptr && "only one application object may exist at a time");
    if (!g_app)
        g_app = this;
}

CWinApp::~CWinApp()
{
    // An object that was not registered leaves the registered one in place.
    if (g_app == this)
        g_app = nullptr;
}

CWinThread* AfxGetThread() { return g_app; }
CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

LPCSTR AfxGetAppName()
{
    if (g_app && g_app->m_pszAppName)
        return g_app->m_pszAppName;
    // Static, because the returned pointer has to outlive this call.
    static const std::string name = ExecutableName();
    return name.c_str();
}

int AfxWinMain()
{
    CWinThread* thread = AfxGetThread();
    if (!thread)
        return -1;
    if (!thread->InitInstance())
        return thread->ExitInstance();
    return thread->Run();
}
