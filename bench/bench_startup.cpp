// Start-up as a user meets it: a fresh process, from its start until its main dialog has been
// painted for the first time, the program beside a bare Qt dialog with the same widgets. They
// start one after the other, RUNS times each (30 unless given), after one start of each that is
// not counted. The program is bench_startup_host, its own start watched by an event filter; the
// bare dialog is bench_startup_bare, given the widgets, sizes, texts and font the program showed.
// On an X server it also times from outside, until the server maps the window: the program
// itself (ostrel-demo) beside the same two. Ends with the medians, their ratio and the target.
//   bench_startup [RUNS] [--raw]                             offscreen (the default)
//   QT_QPA_PLATFORM=xcb xvfb-run -a bench_startup [RUNS]     on an X server
// --raw prints each round's figures as well: program, then bare (and ostrel-demo first where
// the map is timed).

#include "bench/startup_report.h"
#include "bench/spread.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef OSTREL_BENCH_XCB
#include <xcb/xcb.h>
#endif

extern char** environ;

namespace {

using startup_bench::NowNs;

constexpr double kTarget = 1.10;
constexpr int kDefaultRuns = 30;
// A start that takes this long has hung: the bench stops rather than wait for ever.
constexpr int kGiveUpMs = 60'000;

double Ms(std::int64_t ns) { return static_cast<double>(ns) * 1e-6; }

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
    std::exit(1);
}

// ---- [SECTION] watching the X server

// Reports the windows the server maps on the root window, as a window manager would see them.
class MapWatch {
public:
    // Null when the display cannot be opened or the bench was built without xcb.
    static std::unique_ptr<MapWatch> Open();
    ~MapWatch();
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    int Fd() const;
    // Reads the events that have arrived; true when a top-level window was mapped among them.
    bool TakeMapped();

private:
    MapWatch() = default;
#ifdef OSTREL_BENCH_XCB
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
#endif
};

#ifdef OSTREL_BENCH_XCB
std::unique_ptr<MapWatch> MapWatch::Open()
{
    int screenNumber = 0;
    std::unique_ptr<MapWatch> watch(new MapWatch);
    watch->m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(watch->m_connection))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(watch->m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return nullptr;
    watch->m_root = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(watch->m_connection, watch->m_root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(watch->m_connection, cookie)) {
        std::free(error);
        return nullptr;
    }
    return watch;
}

MapWatch::~MapWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

int MapWatch::Fd() const { return xcb_get_file_descriptor(m_connection); }

bool MapWatch::TakeMapped()
{
    bool mapped = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Menus and tooltips go past the window manager; the dialog does not.
            if (map->event == m_root && !map->override_redirect)
                mapped = true;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection))
        Fail("the X server went away");
    return mapped;
}
#else
std::unique_ptr<MapWatch> MapWatch::Open() { return nullptr; }
MapWatch::~MapWatch() = default;
int MapWatch::Fd() const { return -1; }
bool MapWatch::TakeMapped() { return false; }
#endif

// ---- [SECTION] one start

struct Program {
    const char* what;
    const char* path;
    bool reports; // writes the moment of its first paint on standard output
};

struct Sample {
    std::optional<double> paintedMs;
    std::optional<double> mappedMs;
    double cpuMs = 0; // user and system time of the whole process
    std::string described; // what the program reported after the time
};

// A pipe whose ends stand above the standard descriptors, so that placing them there in the
// child is a real move (which also clears close-on-exec).
void HighPipe(int (&ends)[2])
{
    int low[2];
    if (::pipe2(low, O_CLOEXEC) != 0)
        Fail(std::string("pipe: ") + std::strerror(errno));
    for (int i = 0; i < 2; ++i) {
        ends[i] = ::fcntl(low[i], F_DUPFD_CLOEXEC, 10);
        ::close(low[i]);
        if (ends[i] < 0)
            Fail(std::string("fcntl: ") + std::strerror(errno));
    }
}

// Starts `program` with `input` on its standard input, and waits until it has reported its
// first paint and ended (and, under X, its window was mapped); one that does not report is
// ended once its window has been mapped.
Sample StartOnce(const Program& program, const std::string& input, MapWatch* watch, bool quiet)
{
    int report[2];
    int in[2];
    HighPipe(report);
    HighPipe(in);
    // The description is a few hundred bytes: the pipe holds it before the child reads.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        Fail("cannot hand the description over");
    ::close(in[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.path), nullptr};
    if (watch)
        watch->TakeMapped(); // what is left of the start before
    pid_t pid = 0;
    const std::int64_t start = NowNs();
    const int spawned = posix_spawn(&pid, program.path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(report[1]);
    if (spawned != 0)
        Fail(std::string("cannot start ") + program.path + ": " + std::strerror(spawned));

    Sample sample;
    std::string received;
    bool ended = false; // the report pipe has closed: the process is gone
    bool terminated = false;
    while (!ended || (watch && !sample.mappedMs)) {
        pollfd fds[2] = {{ended ? -1 : report[0], POLLIN, 0}, {watch ? watch->Fd() : -1, POLLIN, 0}};
        const int waited = ::poll(fds, 2, kGiveUpMs);
        const std::int64_t now = NowNs();
        if (waited == 0) {
            ::kill(pid, SIGKILL);
            Fail(std::string(program.what) + (ended ? ": no window mapped" : ": not painted") + " after " +
                 std::to_string(kGiveUpMs / 1000) + " s");
        }
        if (waited < 0 && errno != EINTR)
            Fail(std::string("poll: ") + std::strerror(errno));
        if (watch && !sample.mappedMs && watch->TakeMapped()) {
            sample.mappedMs = Ms(now - start);
            if (!program.reports && !terminated) {
                ::kill(pid, SIGTERM);
                terminated = true;
            }
        }
        if (!ended && (fds[0].revents & (POLLIN | POLLHUP))) {
            char buffer[4096];
            const ssize_t n = ::read(report[0], buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                ended = true;
        }
        if (ended && !program.reports && !terminated)
            break; // it ended before it was shown; the status below says why
    }
    ::close(report[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto ns = [](const timeval& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + std::int64_t{t.tv_usec} * 1000; };
    sample.cpuMs = Ms(ns(usage.ru_utime) + ns(usage.ru_stime));
    const bool asExpected = program.reports ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                            : terminated && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    if (!asExpected)
        Fail(std::string(program.what) + " ended with status " + std::to_string(status) +
             (quiet ? "" : "; its messages are above"));
    if (program.reports) {
        const std::size_t eol = received.find('\n');
        char* end = nullptr;
        const long long painted = std::strtoll(received.c_str(), &end, 10);
        if (eol == std::string::npos || end != received.c_str() + eol)
            Fail(std::string(program.what) + " reported no time");
        sample.paintedMs = Ms(painted - start);
        sample.described = received.substr(eol + 1);
    }
    return sample;
}

// ---- [SECTION] figures

using bench::Spread;
using bench::SpreadOf;

void PrintRow(const char* what, const Spread& s)
{
    std::printf("  %-48s %7.2f   (%.2f to %.2f)\n", what, s.median, s.q1, s.q3);
}

void PrintRatio(const char* what, double ratio)
{
    std::printf("  %-48s %7.3f   target <= %.2f: %s\n", what, ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    int runs = kDefaultRuns;
    bool raw = false;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        if (std::strcmp(argv[i], "--raw") == 0)
            raw = true;
        else if (*end == '\0' && n >= 1 && n <= 10'000)
            runs = static_cast<int>(n);
        else
            Fail("usage: bench_startup [RUNS] [--raw]  (RUNS 1 to 10000, 30 unless given; --raw: every start's figures too)");
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string platform = std::getenv("QT_QPA_PLATFORM");
    std::unique_ptr<MapWatch> watch;
    if (platform.rfind("xcb", 0) == 0) {
        watch = MapWatch::Open();
        if (!watch)
            Fail("no X display to watch (DISPLAY, or a build without xcb)");
    }

    const Program host{"bench_startup_host", OSTREL_STARTUP_HOST, true};
    const Program bare{"bench_startup_bare", OSTREL_STARTUP_BARE, true};
    const Program demo{"ostrel-demo", OSTREL_DEMO, false};

    // The first start of each, with their messages: caches and the description.
    const std::string described = StartOnce(host, {}, watch.get(), false).described;
    StartOnce(bare, described, watch.get(), false);
    if (watch)
        StartOnce(demo, {}, watch.get(), false);

    std::vector<double> hostPainted, barePainted, hostCpu, bareCpu, hostMapped, bareMapped, demoMapped;
    for (int i = 0; i < runs; ++i) {
        const Sample h = StartOnce(host, {}, watch.get(), true);
        const Sample b = StartOnce(bare, described, watch.get(), true);
        hostPainted.push_back(*h.paintedMs);
        barePainted.push_back(*b.paintedMs);
        hostCpu.push_back(h.cpuMs);
        bareCpu.push_back(b.cpuMs);
        if (watch) {
            hostMapped.push_back(*h.mappedMs);
            bareMapped.push_back(*b.mappedMs);
            demoMapped.push_back(*StartOnce(demo, {}, watch.get(), true).mappedMs);
        }
        if (raw) {
            std::printf("run %d painted %.2f %.2f cpu %.2f %.2f", i + 1, hostPainted.back(), barePainted.back(),
                        hostCpu.back(), bareCpu.back());
            if (watch)
                std::printf(" mapped %.2f %.2f %.2f", demoMapped.back(), hostMapped.back(), bareMapped.back());
            std::printf("\n");
        }
    }

    std::printf("Start-up of a fresh process, %s, %d runs each: medians (quartiles) in ms\n", platform.c_str(), runs);
    std::printf("from the process's start until its main dialog's first paint has finished:\n");
    const Spread hp = SpreadOf(hostPainted);
    const Spread bp = SpreadOf(barePainted);
    PrintRow("the program (bench_startup_host)", hp);
    PrintRow("bare QDialog, same widgets (bench_startup_bare)", bp);
    PrintRatio("program / bare", hp.median / bp.median);
    std::printf("the processor time they took on the way (user and system, all threads):\n");
    const Spread hc = SpreadOf(hostCpu);
    const Spread bc = SpreadOf(bareCpu);
    PrintRow("the program (bench_startup_host)", hc);
    PrintRow("bare QDialog, same widgets (bench_startup_bare)", bc);
    std::printf("  %-48s %7.3f\n", "program / bare", hc.median / bc.median);
    if (watch) {
        std::printf("from the process's start until the X server maps its window:\n");
        const Spread dm = SpreadOf(demoMapped);
        const Spread hm = SpreadOf(hostMapped);
        const Spread bm = SpreadOf(bareMapped);
        PrintRow("ostrel-demo", dm);
        PrintRow("the program (bench_startup_host)", hm);
        PrintRow("bare QDialog, same widgets (bench_startup_bare)", bm);
        PrintRatio("ostrel-demo / bare", dm.median / bm.median);
    }
    return 0;
}
