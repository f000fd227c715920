// Load on generated configuration files of growing size, and on deep nesting. Reports bytes
// per second, so a loader that is not linear in the file's size shows as a falling rate.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "tests/support/scratch_dir.h"

namespace {

// A realistic mix: commented items in branches of ten, separators between branches.
std::string MenuText(int nItems)
{
    std::string text = "// generated menu\r\n";
    for (int i = 0; i < nItems; ++i) {
        if (i % 10 == 0) {
            if (i > 0)
                text += "END_BRANCH\r\nSEPARATOR\r\n";
            text += "BEGIN_BRANCH\r\nBRANCH_NAME Group " + std::to_string(i / 10) + "\r\n";
        }
        text += "ITEM Entry number " + std::to_string(i) + "\r\n";
        text += "COMMENT shown as the associated data of entry " + std::to_string(i) + "\r\n";
        text += "FUNCTION message_box\r\n";
    }
    return text + "END_BRANCH\r\n";
}

std::string DeepText(int nDepth)
{
    std::string text;
    for (int i = 0; i < nDepth; ++i)
        text += "BEGIN_BRANCH\r\nBRANCH_NAME level\r\n";
    text += "ITEM bottom\r\nFUNCTION none\r\n";
    for (int i = 0; i < nDepth; ++i)
        text += "END_BRANCH\r\n";
    return text;
}

// Generated files live for the whole run and are removed at exit.
class Files {
public:
    const std::string& Get(const std::string& name, const std::string& text)
    {
        auto it = m_paths.find(name);
        if (it != m_paths.end())
            return it->second;
        return m_paths.emplace(name, m_dir.Write(name, text)).first->second;
    }

private:
    test_support::ScratchDir m_dir;
    std::map<std::string, std::string> m_paths;
};

Files g_files;

// Told everything, does nothing: the cost of the reports themselves.
class SilentObserver final : public CLoadObserver {};

void Run(benchmark::State& state, const std::string& path, CLoadObserver* pObserver = nullptr)
{
    const auto nBytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    CConfigMenu menu;
    for (auto _ : state) {
        if (!(pObserver != nullptr ? menu.Load(path, *pObserver) : menu.Load(path)))
            state.SkipWithError("the generated file did not load");
        benchmark::DoNotOptimize(menu.GetLastId());
    }
    state.SetBytesProcessed(state.iterations() * nBytes);
    state.counters["items"] = static_cast<double>(menu.GetLastId() + 1);
}

void BM_LoadItems(benchmark::State& state)
{
    const auto nItems = static_cast<int>(state.range(0));
    Run(state, g_files.Get("items" + std::to_string(nItems) + ".dat", MenuText(nItems)));
}
BENCHMARK(BM_LoadItems)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadItemsObserved(benchmark::State& state)
{
    const auto nItems = static_cast<int>(state.range(0));
    SilentObserver observer;
    Run(state, g_files.Get("items" + std::to_string(nItems) + ".dat", MenuText(nItems)), &observer);
}
BENCHMARK(BM_LoadItemsObserved)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadDeepNesting(benchmark::State& state)
{
    const auto nDepth = static_cast<int>(state.range(0));
    Run(state, g_files.Get("deep" + std::to_string(nDepth) + ".dat", DeepText(nDepth)));
}
BENCHMARK(BM_LoadDeepNesting)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
