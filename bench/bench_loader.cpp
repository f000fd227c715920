// Load on generated configuration files of 1,000 to 1,000,000 items, each timed beside the
// floor of any loader: reading the same file with read() in 1 MiB blocks and counting its lines
// with memchr, in the same iteration. Prints bytes per second, the ratio of the medians
// (x_read), and the peak memory of the loaded tree per item, measured in a fresh process.
// On the million-item flat files, uniform and varied, Load beside a plain getline loader of the
// same tree: repeated in this process, and the first load of a fresh process, timed from
// outside it. Then FindItem, the accessors and Clear on the largest tree.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generated_menus.h"
#include "menu/config_format_p.h"
#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/tree_dump.h"

extern char** environ;

namespace {

using bench::GeneratedMenu;
using bench::Shape;
using Clock = std::chrono::steady_clock;

bench::GeneratedFiles* g_pFiles = nullptr;
std::string g_self; // this program, to start again for the peak memory and the first load

// argv[1] of this program started again: it loads argv[3] as argv[2] says and prints its peak.
constexpr const char* CHILD_FLAG = "--ostrel-child";

// ---- [SECTION] the baseline: read and count lines

std::size_t ReadAndCountLines(const std::string& path)
{
    static std::vector<char> s_buffer(std::size_t{1} << 20);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t nLines = 0;
    for (;;) {
        const ssize_t nRead = ::read(fd, s_buffer.data(), s_buffer.size());
        if (nRead <= 0)
            break;
        const char* p = s_buffer.data();
        const char* const pEnd = p + nRead;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(pEnd - p)))) != nullptr) {
            ++nLines;
            ++p;
        }
    }
    ::close(fd);
    return nLines;
}

// ---- [SECTION] the baseline: a getline loader of the same tree

// The loader anyone would write first: std::getline from a std::ifstream, the rules of the
// format tried in their order each with a find, and the nodes with their strings as Load makes
// them. The generated files hold no line longer than the program reads, so it need not cut lines.
bool GetlineLoad(const std::string& path, CMenuBranch& root, std::int32_t& nLastId)
{
    using namespace ostrel::menu_format;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    constexpr auto npos = std::string::npos;
    std::vector<CMenuBranch*> open{&root};
    std::string line;
    bool bKept = false;
    auto next = [&] {
        if (bKept) {
            bKept = false;
            return true;
        }
        if (!std::getline(in, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back(); // values run to the end of the line, less its closing carriage return
        return true;
    };
    auto role = [&] {
        for (const Keyword& rule : LINE_RULES) {
            if (line.find(rule.text) != npos)
                return rule.role;
        }
        return LineRole::Unrecognised;
    };
    while (next()) {
        CMenuBranch& branch = *open.back();
        switch (role()) {
        case LineRole::Separator: {
            auto pSeparator = std::make_unique<CMenuNode>();
            pSeparator->m_nType = NODE_SEPARATOR;
            branch.m_children.push_back(std::move(pSeparator));
            break;
        }
        case LineRole::BeginBranch: {
            if (!next())
                return true;
            auto pBranch = std::make_unique<CMenuBranch>();
            if (const std::size_t nAt = line.find(BRANCH_NAME.text); nAt != npos)
                pBranch->SetName(std::string(ValueAfter(line, nAt, BRANCH_NAME.text)));
            else
                bKept = true;
            open.push_back(pBranch.get());
            branch.m_children.push_back(std::move(pBranch));
            break;
        }
        case LineRole::EndBranch:
            if (open.size() > 1)
                open.pop_back();
            break;
        case LineRole::Item: {
            auto pItem = std::make_unique<CMenuNode>();
            pItem->SetName(std::string(ItemName(line)));
            if (next()) {
                bool bLookForFunction = true;
                if (const std::size_t nAt = line.find(COMMENT.text); nAt != npos) {
                    pItem->SetComment(std::string(ValueAfter(line, nAt, COMMENT.text)));
                    bLookForFunction = next();
                }
                if (bLookForFunction) {
                    if (const std::size_t nAt = line.find(FUNCTION.text); nAt != npos) {
                        std::string function(ValueAfter(line, nAt, FUNCTION.text));
                        for (char& c : function)
                            c = FunctionChar(c);
                        pItem->SetFunction(std::move(function));
                    } else {
                        bKept = true;
                    }
                }
            }
            pItem->m_nId = ++nLastId;
            branch.m_children.push_back(std::move(pItem));
            break;
        }
        default: break;
        }
    }
    return true;
}

// The getline loader gives Load's very tree on a small file of every kind the benchmarks use.
bool GetlineLoaderAgrees()
{
    const GeneratedMenu kinds[] = {{Shape::Flat, true, 1000},         {Shape::Flat, false, 1000},
                                   {Shape::Flat, true, 1000, true},   {Shape::Nested, true, 1000},
                                   {Shape::Nested, false, 1000},      {Shape::Deep, true, 100}};
    for (const GeneratedMenu& generated : kinds) {
        const std::string& path = g_pFiles->Path(generated);
        CConfigMenu menu;
        CMenuBranch root;
        std::int32_t nLastId = -1;
        if (!menu.Load(path) || !GetlineLoad(path, root, nLastId) || nLastId != menu.GetLastId() ||
            DumpTree(root) != DumpTree(menu.GetRoot())) {
            std::fprintf(stderr, "bench_loader: the getline loader reads %s otherwise than Load\n",
                         generated.Name().c_str());
            return false;
        }
    }
    return true;
}

// ---- [SECTION] fresh processes: peak memory and the first load

// How a child loads its file: with Load, with the getline loader, or not at all (the floor).
enum class ChildLoad { Load, Getline, None };
constexpr std::array<const char*, 3> CHILD_LOAD_NAMES = {"load", "getline", "none"};

struct ChildRun {
    double dSeconds = -1; // from starting the process until it has ended
    long nPeak = -1;      // its peak resident size in bytes
};

// This program started again to load path as how says, timed from outside: from before the
// process is made until it has been waited for. The child reads its own high-water mark: a
// count kept by the kernel for the parent would carry the parent's peak into the child's.
ChildRun RunChild(ChildLoad how, const std::string& path)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::string self = g_self, flag = CHILD_FLAG, load = CHILD_LOAD_NAMES[static_cast<std::size_t>(how)], file = path;
    char* argv[] = {self.data(), flag.data(), load.data(), file.data(), nullptr};

    ChildRun run;
    const auto t0 = Clock::now();
    pid_t pid = -1;
    const int nSpawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buf[64];
    ssize_t n = 0;
    while (nSpawned == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (nSpawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    run.dSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (std::sscanf(out.c_str(), "%ld", &run.nPeak) != 1)
        run.nPeak = -1;
    return run;
}

// VmHWM of /proc/self/status, in bytes.
long OwnPeak()
{
    std::FILE* pStatus = std::fopen("/proc/self/status", "r");
    if (pStatus == nullptr)
        return -1;
    long nKiB = -1;
    char line[256];
    while (std::fgets(line, sizeof line, pStatus) != nullptr) {
        if (std::sscanf(line, "VmHWM: %ld kB", &nKiB) == 1)
            break;
    }
    std::fclose(pStatus);
    return nKiB < 0 ? -1 : nKiB * 1024;
}

// Peak bytes per item of the tree loaded from path, over a process that loads nothing.
double PeakBytesPerItem(const std::string& path, int nItems)
{
    static const long s_nFloor = RunChild(ChildLoad::None, "").nPeak;
    const long nPeak = RunChild(ChildLoad::Load, path).nPeak;
    if (nPeak < 0 || s_nFloor < 0 || nItems <= 0)
        return -1;
    return static_cast<double>(nPeak - s_nFloor) / nItems;
}

int RunChildLoad(std::string_view how, const char* szPath)
{
    CConfigMenu menu;
    CMenuBranch root;
    std::int32_t nLastId = -1;
    if (how == CHILD_LOAD_NAMES[0]) {
        if (!menu.Load(szPath))
            return 1;
    } else if (how == CHILD_LOAD_NAMES[1]) {
        if (!GetlineLoad(szPath, root, nLastId))
            return 1;
    } else if (how != CHILD_LOAD_NAMES[2]) {
        return 2;
    }
    benchmark::DoNotOptimize(menu.GetLastId());
    benchmark::DoNotOptimize(nLastId);
    std::printf("%ld\n", OwnPeak());
    std::fflush(stdout);
    // The tree is left for the exit: its load is measured, not its release.
    ::_exit(0);
}

// ---- [SECTION] Load beside the baseline

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Summary {
    double dRatio = 0;
    double dBytesPerItem = 0;
    double dLoadMs = 0;
    double dReadMs = 0;
};
std::map<std::string, Summary> g_summary;

// Told everything, does nothing: the cost of the reports themselves.
class SilentObserver final : public CLoadObserver {};

void BM_Load(benchmark::State& state, GeneratedMenu generated, bool bObserved)
{
    const std::string& path = g_pFiles->Path(generated);
    const auto nBytes = static_cast<std::int64_t>(bench::FileBytes(path));
    const double dPerItem = bObserved ? 0 : PeakBytesPerItem(path, generated.nItems);

    CConfigMenu menu;
    SilentObserver observer;
    std::vector<double> loads;
    std::vector<double> reads;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(ReadAndCountLines(path));
        const auto t1 = Clock::now();
        if (!(bObserved ? menu.Load(path, observer) : menu.Load(path)))
            state.SkipWithError("the generated file did not load");
        benchmark::DoNotOptimize(menu.GetLastId());
        const auto t2 = Clock::now();
        reads.push_back(Seconds(t1 - t0));
        loads.push_back(Seconds(t2 - t1));
        state.SetIterationTime(loads.back());
        menu.Clear(); // not part of the load: Clear has a benchmark of its own
    }
    state.SetBytesProcessed(state.iterations() * nBytes);
    Summary s;
    s.dLoadMs = Median(loads) * 1e3;
    s.dReadMs = Median(reads) * 1e3;
    s.dRatio = s.dReadMs > 0 ? s.dLoadMs / s.dReadMs : 0;
    s.dBytesPerItem = dPerItem;
    state.counters["load_ms"] = s.dLoadMs;
    state.counters["read_ms"] = s.dReadMs;
    state.counters["x_read"] = s.dRatio;
    if (!bObserved)
        state.counters["peak_B/item"] = dPerItem;
    g_summary[std::string(bObserved ? "observed/" : "") + generated.Name()] = s;
}

// ---- [SECTION] Load beside the getline loader

struct Versus {
    double dLoadMs = 0, dGetlineMs = 0;           // repeated in this process, medians
    double dFreshLoadMs = 0, dFreshGetlineMs = 0; // a fresh process's first load, medians
    double dFreshFloorMs = 0;                     // a fresh process that loads nothing
    double dLoadBytesPerItem = 0, dGetlineBytesPerItem = 0;

    double Repeated() const { return dLoadMs > 0 ? dGetlineMs / dLoadMs : 0; }
    double Fresh() const { return dFreshLoadMs > 0 ? dFreshGetlineMs / dFreshLoadMs : 0; }
};
std::map<std::string, Versus> g_versus;

// Load beside the getline loader in a fresh process, at most: its time, and its peak memory.
constexpr double FRESH_TIME_TARGET = 0.90;
constexpr double FRESH_PEAK_TARGET = 1.05;

void BM_GetlineLoad(benchmark::State& state, GeneratedMenu generated)
{
    const std::string& path = g_pFiles->Path(generated);
    std::vector<double> loads;
    for (auto _ : state) {
        CMenuBranch root;
        std::int32_t nLastId = -1;
        // As BM_Load does before each load, so that both start from the same caches.
        benchmark::DoNotOptimize(ReadAndCountLines(path));
        const auto t0 = Clock::now();
        if (!GetlineLoad(path, root, nLastId))
            state.SkipWithError("the generated file did not load");
        benchmark::DoNotOptimize(nLastId);
        loads.push_back(Seconds(Clock::now() - t0));
        state.SetIterationTime(loads.back());
        root.ClearChildren();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bench::FileBytes(path)));
    Versus& v = g_versus[generated.Name()];
    v.dGetlineMs = Median(loads) * 1e3;
    if (const auto it = g_summary.find(generated.Name()); it != g_summary.end())
        v.dLoadMs = it->second.dLoadMs;
    state.counters["getline_ms"] = v.dGetlineMs;
    state.counters["x_load"] = v.Repeated();
}

// Each iteration starts three processes, in turn first: one loads the file with Load, one with
// the getline loader, one loads nothing; a load's time is its process's less the last.
void BM_FreshLoad(benchmark::State& state, GeneratedMenu generated)
{
    const std::string& path = g_pFiles->Path(generated);
    std::array<std::vector<double>, 3> times;
    std::array<std::vector<double>, 3> peaks;
    std::size_t nRound = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 3; ++i) {
            const std::size_t nHow = (nRound + i) % 3;
            const ChildRun run = RunChild(static_cast<ChildLoad>(nHow), nHow == 2 ? std::string() : path);
            if (run.dSeconds < 0 || run.nPeak < 0) {
                state.SkipWithError("a child process failed");
                return;
            }
            times[nHow].push_back(run.dSeconds);
            peaks[nHow].push_back(static_cast<double>(run.nPeak));
        }
        ++nRound;
        state.SetIterationTime(times[0].back());
    }
    Versus& v = g_versus[generated.Name()];
    const double dFloor = Median(times[2]);
    const double dPeakFloor = Median(peaks[2]);
    v.dFreshFloorMs = dFloor * 1e3;
    v.dFreshLoadMs = (Median(times[0]) - dFloor) * 1e3;
    v.dFreshGetlineMs = (Median(times[1]) - dFloor) * 1e3;
    v.dLoadBytesPerItem = (Median(peaks[0]) - dPeakFloor) / generated.nItems;
    v.dGetlineBytesPerItem = (Median(peaks[1]) - dPeakFloor) / generated.nItems;
    state.counters["load_ms"] = v.dFreshLoadMs;
    state.counters["getline_ms"] = v.dFreshGetlineMs;
    state.counters["floor_ms"] = v.dFreshFloorMs;
    state.counters["x_load"] = v.Fresh();
    state.counters["peak_B/item"] = v.dLoadBytesPerItem;
    state.counters["getline_B/item"] = v.dGetlineBytesPerItem;
}

// ---- [SECTION] the largest tree: lookups, accessors and Clear

constexpr GeneratedMenu LARGEST{Shape::Flat, true, 1000000};
// The files the targets are set on.
constexpr GeneratedMenu FLAT_MILLIONS[] = {LARGEST, {Shape::Flat, true, 1000000, true}};

CConfigMenu& LargestTree()
{
    static CConfigMenu* s_pMenu = [] {
        auto* pMenu = new CConfigMenu;
        pMenu->Load(g_pFiles->Path(LARGEST));
        return pMenu;
    }();
    return *s_pMenu;
}

// Which item a lookup asks for: the first, the middle, the last, or one past the last.
std::int32_t Target(const CConfigMenu& menu, int nWhich)
{
    const std::int32_t nLast = menu.GetLastId();
    switch (nWhich) {
    case 0: return 0;
    case 1: return nLast / 2;
    case 2: return nLast;
    default: return nLast + 1;
    }
}

void BM_FindItem(benchmark::State& state)
{
    const CConfigMenu& menu = LargestTree();
    const std::int32_t nId = Target(menu, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(menu.FindItem(nId));
    state.counters["id"] = nId;
}

void BM_Accessors(benchmark::State& state)
{
    const CConfigMenu& menu = LargestTree();
    const std::int32_t nId = Target(menu, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(menu.GetItemName(nId));
        benchmark::DoNotOptimize(menu.GetItemComment(nId));
        benchmark::DoNotOptimize(menu.GetItemFunction(nId));
    }
    state.counters["id"] = nId;
}

void BM_Clear(benchmark::State& state, GeneratedMenu generated)
{
    const std::string& path = g_pFiles->Path(generated);
    CConfigMenu menu;
    for (auto _ : state) {
        if (!menu.Load(path))
            state.SkipWithError("the generated file did not load");
        const auto t0 = Clock::now();
        menu.Clear();
        state.SetIterationTime(Seconds(Clock::now() - t0));
    }
    state.counters["items"] = generated.nItems;
}

// ---- [SECTION] registration

void RegisterAll()
{
    for (const int nItems : {1000, 100000, 1000000}) {
        for (const Shape shape : {Shape::Flat, Shape::Nested}) {
            for (const int nLines : {0, 1, 2}) {
                if (nLines == 2 && shape != Shape::Flat)
                    continue;
                const GeneratedMenu generated{shape, nLines != 1, nItems, nLines == 2};
                auto* pBench = benchmark::RegisterBenchmark(("BM_Load/" + generated.Name()).c_str(), BM_Load, generated, false);
                pBench->UseManualTime()->Unit(benchmark::kMillisecond);
                if (nItems >= 1000000)
                    pBench->Iterations(7);
                else if (nItems >= 100000)
                    pBench->Iterations(30);
            }
        }
    }
    for (const GeneratedMenu generated : FLAT_MILLIONS) {
        benchmark::RegisterBenchmark(("BM_GetlineLoad/" + generated.Name()).c_str(), BM_GetlineLoad, generated)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
        benchmark::RegisterBenchmark(("BM_FreshLoad/" + generated.Name()).c_str(), BM_FreshLoad, generated)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
    }
    const GeneratedMenu observed{Shape::Nested, true, 100000};
    benchmark::RegisterBenchmark(("BM_LoadObserved/" + observed.Name()).c_str(), BM_Load, observed, true)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
    for (const int nDepth : {1000, 100000}) {
        const GeneratedMenu deep{Shape::Deep, true, nDepth};
        benchmark::RegisterBenchmark(("BM_Load/" + deep.Name()).c_str(), BM_Load, deep, false)
            ->UseManualTime()->Unit(benchmark::kMillisecond);
    }

    benchmark::RegisterBenchmark("BM_FindItem", BM_FindItem)
        ->ArgName("first0_mid1_last2_none3")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Accessors", BM_Accessors)
        ->ArgName("first0_last2")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
    for (const GeneratedMenu generated : {GeneratedMenu{Shape::Flat, true, 1000000}, GeneratedMenu{Shape::Nested, true, 1000000}})
        benchmark::RegisterBenchmark(("BM_Clear/" + generated.Name()).c_str(), BM_Clear, generated)
            ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

void PrintSummary()
{
    std::printf("\nLoad / (read + memchr) of the same file, medians of one run; peak bytes per item:\n");
    for (const auto& [name, s] : g_summary) {
        std::printf("  %-30s %7.2f x  %9.2f ms  %9.2f ms", name.c_str(), s.dRatio, s.dLoadMs, s.dReadMs);
        if (s.dBytesPerItem > 0)
            std::printf("  %8.1f B/item", s.dBytesPerItem);
        std::printf("\n");
    }
    if (g_versus.empty())
        return;
    std::printf("\nThe getline loader / Load, medians: repeated in one process, and a fresh process's first\n"
                "load (less a process that loads nothing); peak bytes per item of that process:\n");
    for (const auto& [name, v] : g_versus) {
        std::printf("  %-22s repeated %5.2f x (%7.1f / %7.1f ms)  fresh %5.2f x (%7.1f / %7.1f ms, floor %.1f ms)"
                    "  %6.1f B/item (getline %6.1f)\n",
                    name.c_str(), v.Repeated(), v.dGetlineMs, v.dLoadMs, v.Fresh(), v.dFreshGetlineMs,
                    v.dFreshLoadMs, v.dFreshFloorMs, v.dLoadBytesPerItem, v.dGetlineBytesPerItem);
        if (v.dFreshLoadMs > 0 && v.dFreshGetlineMs > 0 && v.dGetlineBytesPerItem > 0) {
            const double dTime = v.dFreshLoadMs / v.dFreshGetlineMs;
            const double dPeak = v.dLoadBytesPerItem / v.dGetlineBytesPerItem;
            std::printf("  %-22s Load / getline fresh: time %.3f x (target <= %.2f: %s), peak %.3f x (target <= %.2f: %s)\n",
                        "", dTime, FRESH_TIME_TARGET, dTime <= FRESH_TIME_TARGET ? "met" : "MISSED", dPeak,
                        FRESH_PEAK_TARGET, dPeak <= FRESH_PEAK_TARGET ? "met" : "MISSED");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], CHILD_FLAG) == 0)
        return RunChildLoad(argv[2], argv[3]);
    g_self = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::GeneratedFiles files;
    g_pFiles = &files;
    if (!GetlineLoaderAgrees())
        return 1;
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    g_pFiles = nullptr;
    return 0;
}
