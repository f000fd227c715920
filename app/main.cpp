// ostrel-demo: the program. It takes no command-line options and keeps no settings; Qt's own
// options (-platform, -display...) are taken by Qt.

#include "app/main_app.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"

#include <QGuiApplication>

// The one application object; AfxWinMain runs it.
CMainApp theApp;

int main(int argc, char** argv)
{
    platform::qt::QtHost host(argc, argv);
    // On Wayland the window's icon and name come from the desktop entry of this name
    // (packaging/ostrel-demo.desktop; the Wayland test checks that they agree).
    QGuiApplication::setDesktopFileName(QStringLiteral("ostrel-demo"));
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    return nExitCode;
}
