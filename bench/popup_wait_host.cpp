// The program's dialog (CMainDlg, through the Qt host) for bench_popup_wait: once the window
// has been painted it loads the file named by its argument as "Menu > Load..." would, and says
// it is ready when the menu bar has been painted with the popup's title on it; then it tells of
// every opening of a popup (bench/popup_watch.h) until it is ended.
//   bench_popup_wait_host FILE

#include "app/main_dlg.h"
#include "bench/first_paint.h"
#include "bench/popup_watch.h"
#include "bench/startup_report.h"
#include "platform/afx/afx.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"

#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

const char* g_path = nullptr;
platform::qt::QtHost* g_host = nullptr;

class BenchDlg final : public CMainDlg {
public:
    BenchDlg()
    {
        m_strConfigPath = g_path;
    }
    void LoadNow() { OnReloadMenu(); }
};

class BenchApp final : public CWinApp {
public:
    BenchApp() : CWinApp("OstrelDemo") {}
    BOOL InitInstance() override
    {
        BenchDlg dlg;
        m_pMainWnd = &dlg;
        const AfterFirstPaint shown([&dlg](QWidget* window) {
            QTimer::singleShot(0, window, [&dlg, window] {
                const std::int64_t start = startup_bench::NowNs();
                dlg.LoadNow();
                QMenuBar* bar = g_host->MenuBar(dlg.GetSafeHwnd());
                if (!bar) {
                    std::puts("no menu bar");
                    std::exit(3);
                }
                popup_bench::AfterNextPaint(bar, [window, start] {
                    popup_bench::SayReady(window, startup_bench::NowNs() - start);
                });
            });
        });
        const popup_bench::PopupWatch watch;
        dlg.DoModal();
        return FALSE;
    }
};

BenchApp theApp;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: bench_popup_wait_host FILE\n", stderr);
        return 2;
    }
    g_path = argv[1];
    platform::qt::QtHost host(argc, argv);
    g_host = &host;
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    const int code = AfxWinMain();
    platform::SetHost(nullptr);
    return code;
}
