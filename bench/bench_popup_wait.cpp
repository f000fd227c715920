// What a person waits for when they click "Ostrel" in a real X server (Xvfb will do): from the
// press of the button on the title until the popup has been mapped and painted. The program
// (bench_popup_wait_host: the main dialog through the Qt host, the file loaded as by "Menu >
// Load...") beside a bare Qt program with a QMenu of the same entries and icons
// (bench_popup_wait_bare), in turn, each started afresh for every pair: its first opening, then,
// after Escape, its reopening. The bare QMenu is filled as it first opens and kept ("first"),
// and, for comparison, filled again at every opening ("each"). The pointer rests on the title
// for a moment before each click, as a person's does. Then the load of the 1,000,000-item file
// until the menu bar has been painted with its title, the program alone.
//   QT_QPA_PLATFORM=xcb xvfb-run -a bench_popup_wait [PAIRS] [--entries N] [--loads N]
// 20 pairs of 10,000 entries and 5 loads unless given.

#include "bench/generated_menus.h"
#include "bench/popup_entries.h"
#include "bench/spread.h"
#include "bench/startup_report.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using startup_bench::NowNs;

constexpr int kGiveUpMs = 60'000;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "bench_popup_wait: %s\n", why.c_str());
    std::exit(1);
}

double Ms(std::int64_t ns) { return static_cast<double>(ns) * 1e-6; }

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- [SECTION] the pointer and the keys, through the X server's XTEST extension

// libXtst is loaded at run time (xdotool brings it), so the build needs no more than Xlib.
class FakeInput {
public:
    FakeInput()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            Fail("no X display: run it under xvfb-run");
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (!lib)
            Fail("libXtst.so.6 is not installed (Debian's libxtst6)");
        m_motion = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
        m_key = reinterpret_cast<Key>(dlsym(lib, "XTestFakeKeyEvent"));
        if (!m_motion || !m_button || !m_key)
            Fail("libXtst.so.6 lacks the fake input functions");
    }
    ~FakeInput() { XCloseDisplay(m_display); }

    void MoveTo(int x, int y)
    {
        m_motion(m_display, -1, x, y, 0);
        XSync(m_display, False);
    }
    // Press and release of the left button; returns the clock just before the press went out.
    std::int64_t Click()
    {
        const std::int64_t start = NowNs();
        m_button(m_display, 1, True, 0);
        m_button(m_display, 1, False, 0);
        XFlush(m_display);
        return start;
    }
    void Escape()
    {
        const unsigned code = XKeysymToKeycode(m_display, XK_Escape);
        m_key(m_display, code, True, 0);
        m_key(m_display, code, False, 0);
        XSync(m_display, False);
    }

private:
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned, int, unsigned long);
    using Key = int (*)(Display*, unsigned, int, unsigned long);
    Display* m_display = nullptr;
    Motion m_motion = nullptr;
    Button m_button = nullptr;
    Key m_key = nullptr;
};

// ---- [SECTION] the programs

// A started program and the lines it writes (bench/popup_watch.h).
class Program {
public:
    explicit Program(std::vector<std::string> args)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            Fail(std::string("pipe: ") + std::strerror(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_out = ends[0];
        if (spawned != 0)
            Fail("cannot start " + args[0] + ": " + std::strerror(spawned));
    }
    ~Program()
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        ::close(m_out);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The numbers on the next line, which must begin with `word`.
    std::vector<std::int64_t> Await(const std::string& word)
    {
        const std::string line = NextLine();
        std::istringstream in(line);
        std::string first;
        in >> first;
        if (first != word)
            Fail("expected \"" + word + "\", got \"" + line + "\"");
        std::vector<std::int64_t> numbers;
        for (std::int64_t n = 0; in >> n;)
            numbers.push_back(n);
        return numbers;
    }

private:
    std::string NextLine()
    {
        for (;;) {
            const auto end = m_pending.find('\n');
            if (end != std::string::npos) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return line;
            }
            pollfd wait{m_out, POLLIN, 0};
            if (::poll(&wait, 1, kGiveUpMs) <= 0)
                Fail("a program said nothing for a minute");
            char buffer[256];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                Fail("a program ended early");
            m_pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_pending;
};

struct Openings {
    double first = 0;
    double reopened = 0;
};

// Starts the program, opens its popup by a click on its title, closes it with Escape, opens it
// again; the two waits in milliseconds.
Openings Measure(FakeInput& input, const std::vector<std::string>& args)
{
    Program program(args);
    const std::vector<std::int64_t> ready = program.Await("ready");
    if (ready.size() < 2)
        Fail("no place for the title");
    input.MoveTo(static_cast<int>(ready[0]), static_cast<int>(ready[1]));
    Openings seen;
    for (double* wait : {&seen.first, &seen.reopened}) {
        Pause(300);
        const std::int64_t pressed = input.Click();
        const std::vector<std::int64_t> painted = program.Await("painted");
        *wait = Ms(painted.at(0) - pressed);
        Pause(100);
        input.Escape();
        program.Await("hidden");
    }
    return seen;
}

// ---- [SECTION] figures

using bench::Spread;
using bench::SpreadOf;

void PrintRow(const char* what, const std::vector<double>& values)
{
    const Spread s = SpreadOf(values);
    std::printf("  %-52s %8.2f ms   (quartiles %.2f to %.2f)\n", what, s.median, s.q1, s.q3);
}

void PrintRatio(const char* what, double ratio, double target)
{
    std::printf("  %-52s %8.2f ×     target <= %.1f: %s\n", what, ratio, target, ratio <= target ? "met" : "MISSED");
}

std::string Beside(const char* name)
{
    // The helpers stand beside this program in the build tree.
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        Fail("cannot find where this program stands");
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

} // namespace

int main(int argc, char** argv)
{
    int pairs = 20, entries = 10'000, loads = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--entries" && i + 1 < argc)
            entries = std::atoi(argv[++i]);
        else if (arg == "--loads" && i + 1 < argc)
            loads = std::atoi(argv[++i]);
        else if (std::atoi(argv[i]) > 0)
            pairs = std::atoi(argv[i]);
        else
            Fail("unknown argument: " + arg + " (use [PAIRS] [--entries N] [--loads N])");
    }
    // The clicks go through the X server, so the programs must be on it.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    FakeInput input;

    test_support::ScratchDir dir;
    std::string text;
    for (int i = 0; i < entries; ++i)
        text += "ITEM " + popup_bench::EntryName(i) + "\r\nFUNCTION message_box\r\n";
    const std::string file = dir.Write("popup.dat", text);
    const std::string host = Beside("bench_popup_wait_host");
    const std::string bare = Beside("bench_popup_wait_bare");
    const std::string count = std::to_string(entries);

    std::vector<double> hostFirst, hostAgain, bareFirst, bareAgain, eachFirst, eachAgain;
    for (int pair = 0; pair < pairs; ++pair) {
        // In turn first, so that neither always finds the caches the other warmed.
        const bool hostFirstInPair = pair % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == hostFirstInPair) {
                const Openings o = Measure(input, {host, file});
                hostFirst.push_back(o.first);
                hostAgain.push_back(o.reopened);
            } else {
                const Openings o = Measure(input, {bare, count, "first"});
                bareFirst.push_back(o.first);
                bareAgain.push_back(o.reopened);
            }
        }
        const Openings o = Measure(input, {bare, count, "each"});
        eachFirst.push_back(o.first);
        eachAgain.push_back(o.reopened);
        std::fprintf(stderr, "pair %d: program %.1f / %.1f ms, bare %.1f / %.1f ms, bare refilled %.1f / %.1f ms\n",
                     pair + 1, hostFirst.back(), hostAgain.back(), bareFirst.back(), bareAgain.back(),
                     eachFirst.back(), eachAgain.back());
    }

    std::vector<double> loadMs;
    if (loads > 0) {
        bench::GeneratedFiles files;
        const std::string big = files.Path({bench::Shape::Flat, true, 1'000'000});
        for (int run = 0; run < loads; ++run) {
            Program program({host, big});
            loadMs.push_back(Ms(program.Await("ready").at(2)));
        }
    }

    std::printf("\nA click on \"Ostrel\" until its popup of %d entries is painted, medians of %d pairs:\n", entries,
                pairs);
    PrintRow("program, first opening", hostFirst);
    PrintRow("bare QMenu filled as it first opens", bareFirst);
    PrintRow("program, reopened unchanged", hostAgain);
    PrintRow("bare QMenu, reopened", bareAgain);
    PrintRow("bare QMenu filled at every opening, first", eachFirst);
    PrintRow("bare QMenu filled at every opening, reopened", eachAgain);
    PrintRatio("first opening, program / bare", SpreadOf(hostFirst).median / SpreadOf(bareFirst).median, 1.2);
    PrintRatio("reopening, program / bare", SpreadOf(hostAgain).median / SpreadOf(bareAgain).median, 3.0);
    if (!loadMs.empty()) {
        std::printf("\nThe 1,000,000-item file (flat, full) loaded until the menu bar is painted, %d runs:\n", loads);
        PrintRow("program", loadMs);
    }
    return 0;
}
