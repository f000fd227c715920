// PopulateMenu: a loaded tree of 10,000 and 1,000,000 items turned into the platform's menu
// model (no widgets; the Qt host has benchmarks of its own), and the popup destroyed again.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/generated_menus.h"
#include "menu/config_menu.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "res/ostrel_resources.h"

namespace {

using bench::GeneratedMenu;
using bench::Shape;
using Clock = std::chrono::steady_clock;

// Points to the files object in main, and is valid only while the benchmarks run.
bench::GeneratedFiles* g_pFiles = nullptr;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Loads the tree once, outside the loop, then builds and destroys a fresh popup in each iteration.
// Only PopulateMenu counts as iteration time; destruction is summed separately and reported as an
// average.
void BM_PopulateMenu(benchmark::State& state, GeneratedMenu generated)
{
    CConfigMenu menu;
    if (!menu.Load(g_pFiles->Path(generated))) {
        state.SkipWithError("the generated file did not load");
        return;
    }
    double dDestroy = 0;
    for (auto _ : state) {
        const MenuHandle hPopup = CreatePopupMenu();
        const auto t0 = Clock::now();
        menu.PopulateMenu(hPopup);
        const auto t1 = Clock::now();
        // Uses the finished popup, so that the building cannot be optimised away.
        benchmark::DoNotOptimize(GetMenuItemCount(hPopup));
        DestroyMenu(hPopup);
        dDestroy += Seconds(Clock::now() - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["items"] = generated.nItems;
    // Seconds in total become milliseconds per iteration: 0.25 s over 5 iterations gives 50.
    state.counters["destroy_ms"] = dDestroy * 1e3 / static_cast<double>(state.iterations());
    // Each popup was destroyed in its iteration, so a menu still alive here was not released with
    // it.
    if (platform::LiveMenuCount() != 0)
        state.SkipWithError("menus were left behind");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    platform::SetResources(&ostrel::Resources());
    bench::GeneratedFiles files;
    g_pFiles = &files;
    for (const int nItems : {10000, 1000000}) {
        for (const Shape shape : {Shape::Flat, Shape::Nested}) {
            const GeneratedMenu generated{shape, true, nItems};
            auto* pBench = benchmark::RegisterBenchmark(("BM_PopulateMenu/" + generated.Name()).c_str(),
                                                        BM_PopulateMenu, generated);
            // Without UseManualTime the library would ignore SetIterationTime and time the whole
            // loop body, destruction included.
            pBench->UseManualTime()->Unit(benchmark::kMillisecond);
            // The million-item trees get a fixed five runs; for the smaller ones the library
            // chooses the number.
            if (nItems >= 1000000)
                pBench->Iterations(5);
        }
    }
    // Registration above runs no benchmark body; they run here, so files and g_pFiles must still
    // be valid.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pFiles = nullptr;
    platform::SetResources(nullptr);
    return 0;
}
