// ostrel-demo.exe: the program on Windows, shown through the real Windows functions. It takes
// no command-line options and keeps no settings.

#include "app/main_app.h"
#include "platform/win32/win32_host.h"
#include "res/ostrel_resources.h"

// The one application object; AfxWinMain runs it.
CMainApp theApp;

int main()
{
    platform::win32::Win32Host host;
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    return nExitCode;
}
