// The Windows program as it starts and runs, through the Win32 host with the program's manifest,
// for the benchmarks beside the minimal programs. Without arguments it is the program itself;
//   bench_win32_program.exe popup FILE ROUNDS   FILE loaded, then each right-button popup's
//                                               milliseconds, one a line
//   bench_win32_program.exe load FILE           the milliseconds from the open-file dialog's
//                                               answer to the menu bar ready, then the longest
//                                               wait for the window's answer meanwhile
// Includes nothing of Windows itself: bench/win32/timing.h speaks to the system.

#include "app/main_app.h"
#include "bench/win32/timing.h"
#include "platform/win32/win32_host.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

CMainApp theApp;

namespace {

// The open-file dialog answered with the file at once; the main dialog's real window driven
// once its loop runs.
class BenchHost : public platform::win32::Win32Host {
public:
    enum class Mode { Program, Popup, Load };
    Mode mode = Mode::Program;
    std::string path;
    int rounds = 0;

    INT_PTR RunModal(HWND window) override
    {
        if (mode != Mode::Program && !m_main) {
            m_main = window;
            bench_win32::WhenIdle([this] { Start(); });
        }
        return Win32Host::RunModal(window);
    }
    bool FileDialog(platform::FileDialogRequest& request) override
    {
        request.chosenPath = path;
        m_answered = bench_win32::NowMs();
        // Once the load and the bar are done and the loop is free again.
        bench_win32::WhenIdle([this] { Loaded(); });
        return true;
    }
    void MenuBarChanged(HWND window) override
    {
        Win32Host::MenuBarChanged(window);
        m_barDrawn = bench_win32::NowMs();
    }

private:
    std::uintptr_t Real() const { return RealWindow(m_main); }
    void Start()
    {
        if (mode == Mode::Load)
            m_watch = std::make_unique<bench_win32::AnswerWatch>(Real());
        bench_win32::Post(Real(), WM_COMMAND, ID_MENU_LOAD, 0);
    }
    void Loaded()
    {
        const double idle = bench_win32::NowMs();
        if (mode == Mode::Load) {
            m_watch->Stop();
            std::printf("%.1f %.1f %.1f%s\n", m_barDrawn - m_answered, idle - m_answered, m_watch->LongestMs(),
                        m_watch->Hung() ? " hung" : "");
            std::fflush(stdout);
            bench_win32::Post(Real(), WM_CLOSE, 0, 0);
            return;
        }
        bench_win32::TimePopups(
            Real(), rounds, [](double ms) { std::printf("%.1f\n", ms); std::fflush(stdout); },
            [this] { bench_win32::Post(Real(), WM_CLOSE, 0, 0); });
    }

    HWND m_main = nullptr;
    double m_answered = 0, m_barDrawn = 0;
    std::unique_ptr<bench_win32::AnswerWatch> m_watch;
};

} // namespace

int main(int argc, char** argv)
{
    BenchHost host;
    if (argc == 4 && std::strcmp(argv[1], "popup") == 0) {
        host.mode = BenchHost::Mode::Popup;
        host.path = argv[2];
        host.rounds = std::atoi(argv[3]);
    } else if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
        host.mode = BenchHost::Mode::Load;
        host.path = argv[2];
    }
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    return nExitCode;
}
