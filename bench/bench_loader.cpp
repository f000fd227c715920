// Load on generated configuration files of 1,000 to 1,000,000 items, each timed beside the
// floor of any loader: reading the same file with read() in 1 MiB blocks and counting its lines
// with memchr, in the same iteration. Prints bytes per second, the ratio of the medians
// (x_read), and the peak memory of the loaded tree per item, measured in a fresh process.
// Then FindItem, the accessors and Clear on the largest tree.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/generated_menus.h"
#include "menu/config_menu.h"
#include "menu/load_observer.h"

namespace {

using bench::GeneratedMenu;
using bench::Shape;
using Clock = std::chrono::steady_clock;

bench::GeneratedFiles* g_pFiles = nullptr;
std::string g_self; // this program, to start again for the peak memory

constexpr const char* PEAK_CHILD_FLAG = "--ostrel-peak-child";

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

// ---- [SECTION] peak memory, in a process of its own

// The peak resident size in bytes of this program started again to load path (nothing when
// path is empty). The child reads its own high-water mark: a count kept by the kernel for the
// parent would carry the parent's peak into the child's.
long PeakOfChild(const std::string& path)
{
    const std::string command = "'" + g_self + "' " + PEAK_CHILD_FLAG + " '" + path + "'";
    std::FILE* pPipe = ::popen(command.c_str(), "r");
    if (pPipe == nullptr)
        return -1;
    long nBytes = -1;
    if (std::fscanf(pPipe, "%ld", &nBytes) != 1)
        nBytes = -1;
    return ::pclose(pPipe) == 0 ? nBytes : -1;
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
    static const long s_nFloor = PeakOfChild("");
    const long nPeak = PeakOfChild(path);
    if (nPeak < 0 || s_nFloor < 0 || nItems <= 0)
        return -1;
    return static_cast<double>(nPeak - s_nFloor) / nItems;
}

int RunPeakChild(const char* szPath)
{
    CConfigMenu menu;
    if (*szPath != '\0' && !menu.Load(szPath))
        return 1;
    benchmark::DoNotOptimize(menu.GetLastId());
    std::printf("%ld\n", OwnPeak());
    std::fflush(stdout);
    // The tree is left for the exit: its peak is measured, not its release.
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

// ---- [SECTION] the largest tree: lookups, accessors and Clear

constexpr GeneratedMenu LARGEST{Shape::Flat, true, 1000000};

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
            for (const bool bFollowUps : {true, false}) {
                const GeneratedMenu generated{shape, bFollowUps, nItems};
                auto* pBench = benchmark::RegisterBenchmark(("BM_Load/" + generated.Name()).c_str(), BM_Load, generated, false);
                pBench->UseManualTime()->Unit(benchmark::kMillisecond);
                if (nItems >= 1000000)
                    pBench->Iterations(7);
                else if (nItems >= 100000)
                    pBench->Iterations(30);
            }
        }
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
        if (name == LARGEST.Name())
            std::printf("   targets <= 3.00 x, <= 200 B/item: %s, %s", s.dRatio <= 3.0 ? "met" : "MISSED",
                        s.dBytesPerItem <= 200 ? "met" : "MISSED");
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], PEAK_CHILD_FLAG) == 0)
        return RunPeakChild(argv[2]);
    g_self = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::GeneratedFiles files;
    g_pFiles = &files;
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    benchmark::Shutdown();
    g_pFiles = nullptr;
    return 0;
}
