// The program's start (app/main.cpp) with a watch on its first paint: once the main dialog has
// been painted, reports the clock and the dialog as shown on standard output
// (bench/startup_report.h) and ends. bench_startup starts it.

#include "app/main_app.h"
#include "bench/first_paint.h"
#include "bench/shown_dialog.h"
#include "bench/startup_report.h"
#include "platform/qt/model_menu_p.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"

#include <QMenu>
#include <QWidget>

CMainApp theApp;

int main(int argc, char** argv)
{
    platform::qt::QtHost host(argc, argv);
    const AfterFirstPaint watch([](QWidget* window) {
        const std::int64_t painted = startup_bench::NowNs();
        if (!window)
            startup_bench::ReportAndExit(painted, {});
        // The host fills its menus when they open; the bare dialog is given their entries.
        for (QMenu* menu : window->findChildren<QMenu*>())
            if (auto* model = dynamic_cast<platform::qt::ModelMenu*>(menu))
                model->Rebuild();
        startup_bench::ReportAndExit(painted, ToText(Describe(*window)).toStdString());
    });
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    // Only when the dialog ended before it was painted.
    return nExitCode == 0 ? 4 : nExitCode;
}
