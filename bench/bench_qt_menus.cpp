// The Qt host against bare Qt, side by side in one run: an "Ostrel" popup of 1,000 to 100,000
// entries turned into widgets and laid out, and the program's main dialog (CMainDlg) from
// DoModal to its first paint. Ends with the host / bare ratios of the medians. What a person
// waits for at a click on the popup's title, bench_popup_wait times in a real X server. Offscreen unless QT_QPA_PLATFORM says otherwise (run it under
// xvfb-session for X11).

#include "app/main_dlg.h"
#include "bench/first_paint.h"
#include "bench/shown_dialog.h"
#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "platform/menu.h"
#include "platform/qt/convert_p.h"
#include "platform/qt/model_menu_p.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tests/support/scratch_dir.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::qt::ModelMenu;
using platform::qt::MenuDelivery;

// ---- [SECTION] the popups

// Names whose first letters give all three balls, as a real file would.
const char* const kNames[] = {"Alpha", "Hotel", "India", "Papa", "Quebec", "Zulu"};

std::string ItemName(int n) { return std::string(kNames[n % 6]) + " " + std::to_string(n); }

// One "Ostrel" popup of the model per size, built once through the menu builder from a file.
class Popups {
public:
    ~Popups()
    {
        for (auto& [n, popup] : m_popups)
            DestroyMenu(popup);
    }

    MenuHandle Get(int n)
    {
        auto it = m_popups.find(n);
        if (it != m_popups.end())
            return it->second;
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "ITEM " + ItemName(i) + "\r\nFUNCTION message_box\r\n";
        const std::string path = m_dir.Write("items" + std::to_string(n) + ".dat", text);
        MenuHandle popup = CreatePopupMenu();
        CConfigMenu config;
        if (config.Load(path))
            config.PopulateMenu(popup);
        return m_popups.emplace(n, popup).first->second;
    }

private:
    test_support::ScratchDir m_dir;
    std::map<int, MenuHandle> m_popups;
};

Popups* g_popups = nullptr;

// The bare baseline's texts are ready-made QStrings: the host's decoding counts against it.
const QStringList& BareTexts(int n)
{
    static std::map<int, QStringList> texts;
    QStringList& list = texts[n];
    if (list.isEmpty())
        for (int i = 0; i < n; ++i)
            list.append(QString::fromStdString(ItemName(i)));
    return list;
}

QIcon BareIcon()
{
    HBITMAP green = LoadBitmapA(IDB_BALL_GREEN);
    QIcon icon = platform::qt::BitmapIcon(green);
    DeleteObject(green);
    return icon;
}

void FillBare(QMenu& menu, const QIcon& icon, int n)
{
    for (const QString& text : BareTexts(n))
        menu.addAction(icon, text);
}

void ReportSize(benchmark::State& state, const QMenu& menu, const QSize& hint)
{
    state.counters["entries"] = static_cast<double>(menu.actions().size());
    state.counters["hint_w"] = hint.width();
    state.counters["hint_h"] = hint.height();
}

void BM_PopupBuild_Host(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    MenuHandle popup = g_popups->Get(n);
    ModelMenu menu(popup, nullptr, MenuDelivery::PostCommand, nullptr);
    QSize hint;
    for (auto _ : state) {
        menu.Rebuild();
        hint = menu.sizeHint();
        benchmark::DoNotOptimize(hint);
    }
    ReportSize(state, menu, hint);
}

void BM_PopupBuild_BareQMenu(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const QIcon icon = BareIcon();
    QMenu menu;
    QSize hint;
    for (auto _ : state) {
        menu.clear();
        FillBare(menu, icon, n);
        hint = menu.sizeHint();
        benchmark::DoNotOptimize(hint);
    }
    ReportSize(state, menu, hint);
}

// ---- [SECTION] start-up

// Times from Start to the end of the first paint of any window, then calls `end`.
class FirstPaint {
public:
    explicit FirstPaint(std::function<void()> end)
        : m_watch([this, end = std::move(end)](QWidget*) {
              m_nanoseconds = m_clock.nsecsElapsed();
              end();
          })
    {
    }

    void Start() { m_clock.start(); }
    double Seconds() const { return static_cast<double>(m_nanoseconds) * 1e-9; }

private:
    QElapsedTimer m_clock;
    qint64 m_nanoseconds = 0;
    AfterFirstPaint m_watch;
};

platform::qt::QtHost* g_host = nullptr;

// The main dialog as the host shows it, so the bare dialogs paint as many pixels and the second
// as many of the same widgets.
const ShownDialog& MainDialog()
{
    static ShownDialog shown;
    if (shown.size.isEmpty()) {
        CMainDlg dlg;
        FirstPaint paint([&dlg] {
            QWidget* window = g_host->WindowWidget(dlg.GetSafeHwnd());
            // The host fills its menus when they are first reached; the bare dialogs are given
            // their entries.
            for (QMenu* menu : window->findChildren<QMenu*>())
                if (auto* model = dynamic_cast<ModelMenu*>(menu))
                    model->Fill();
            shown = Describe(*window);
            dlg.EndDialog(IDOK);
        });
        dlg.DoModal();
    }
    return shown;
}

void BM_StartUp_Host(benchmark::State& state)
{
    for (auto _ : state) {
        CMainDlg dlg;
        FirstPaint paint([&dlg] { dlg.EndDialog(IDOK); });
        paint.Start();
        dlg.DoModal();
        state.SetIterationTime(paint.Seconds());
    }
}

// Times a bare QDialog from its making to the end of its first paint; fill gives it its
// widgets and its size.
template <typename Fill>
void TimeBareDialog(benchmark::State& state, Fill fill)
{
    for (auto _ : state) {
        QDialog* dialog = nullptr;
        FirstPaint paint([&dialog] { dialog->accept(); });
        paint.Start();
        QDialog bare;
        dialog = &bare;
        fill(bare);
        bare.exec();
        state.SetIterationTime(paint.Seconds());
    }
}

// The least a dialog like it shows: a menu bar and five labels, at the main dialog's size.
void BM_StartUp_BareQDialog(benchmark::State& state)
{
    const ShownDialog& shown = MainDialog();
    TimeBareDialog(state, [&shown](QDialog& bare) {
        bare.setWindowTitle(shown.title);
        auto* layout = new QVBoxLayout(&bare);
        layout->setMenuBar(BareMenuBar(&bare, shown));
        for (int i = 0; i < 5; ++i)
            layout->addWidget(new QLabel(QStringLiteral("A line of the dialog's text, number %1.").arg(i + 1)));
        bare.setFixedSize(shown.size);
    });
}

// The main dialog's own widgets where the host puts them, made by hand: what the host adds.
void BM_StartUp_BareQDialogSameControls(benchmark::State& state)
{
    const ShownDialog& shown = MainDialog();
    TimeBareDialog(state, [&shown](QDialog& bare) { FillBareDialog(bare, shown); });
}

// ---- [SECTION] registration

// Wall-clock time: under X11 part of the work is the server's.
benchmark::internal::Benchmark* Runs(benchmark::internal::Benchmark* b, int repetitions)
{
    return b->Repetitions(repetitions)->ReportAggregatesOnly(true);
}

void RegisterAll()
{
    for (const auto& [name, fn] : {std::pair{"BM_PopupBuild_Host", &BM_PopupBuild_Host},
                                   std::pair{"BM_PopupBuild_BareQMenu", &BM_PopupBuild_BareQMenu}}) {
        Runs(benchmark::RegisterBenchmark(name, fn)->Arg(1000)->Arg(10000), 5)->UseRealTime()->Unit(benchmark::kMillisecond);
        // Seconds an iteration, and Qt's own cost grows faster than linearly: few runs.
        Runs(benchmark::RegisterBenchmark(name, fn)->Arg(100000)->Iterations(1), 3)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
    for (const auto& [name, fn] : {std::pair{"BM_StartUp_Host", &BM_StartUp_Host},
                                   std::pair{"BM_StartUp_BareQDialog", &BM_StartUp_BareQDialog},
                                   std::pair{"BM_StartUp_BareQDialogSameControls", &BM_StartUp_BareQDialogSameControls}})
        Runs(benchmark::RegisterBenchmark(name, fn), 5)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

// ---- [SECTION] ratios

// The console output, and the medians kept for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[Key(run.run_name.function_name, run.run_name.args)] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }

    void PrintRatios() const
    {
        struct Pair {
            const char* what;
            const char* host;
            const char* bare;
            const char* args;
            const char* target;
        };
        static const Pair pairs[] = {
            {"popup built, 1,000 entries", "BM_PopupBuild_Host", "BM_PopupBuild_BareQMenu", "1000", ""},
            {"popup built, 10,000 entries", "BM_PopupBuild_Host", "BM_PopupBuild_BareQMenu", "10000", "1.10"},
            {"popup built, 100,000 entries", "BM_PopupBuild_Host", "BM_PopupBuild_BareQMenu", "100000", ""},
            // A start in a running process: bench_startup times what a user waits for, a fresh one.
            {"start-up to first paint", "BM_StartUp_Host", "BM_StartUp_BareQDialog", "", ""},
            {"  the same, same controls", "BM_StartUp_Host", "BM_StartUp_BareQDialogSameControls", "", ""},
        };
        std::printf("\nhost / bare Qt, medians (%s):\n", qPrintable(QGuiApplication::platformName()));
        for (const Pair& pair : pairs) {
            auto host = m_medians.find(Key(pair.host, pair.args));
            auto bare = m_medians.find(Key(pair.bare, pair.args));
            if (host == m_medians.end() || bare == m_medians.end() || bare->second <= 0)
                continue;
            const double ratio = host->second / bare->second;
            std::printf("  %-30s %6.2f", pair.what, ratio);
            if (*pair.target)
                std::printf("   target <= %s: %s", pair.target, ratio <= std::stod(pair.target) ? "met" : "MISSED");
            std::printf("\n");
        }
    }

private:
    // The name with its first argument; the manual-time and iteration suffixes are left out.
    static std::string Key(const std::string& function, const std::string& args)
    {
        const std::string first = args.substr(0, args.find('/'));
        return first.empty() ? function : function + "/" + first;
    }

    std::map<std::string, double> m_medians;
};

// The offscreen platform says at every window that it cannot do what only a window manager
// would; those lines would bury the results.
QtMessageHandler g_standardHandler = nullptr;

void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_standardHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(QuietOffscreen);
    benchmark::Initialize(&argc, argv);
    platform::qt::QtHost host(argc, argv);
    platform::SetHost(&host);
    g_host = &host;
    platform::SetResources(&ostrel::Resources());
    RegisterAll();
    RatioReporter reporter;
    {
        Popups popups;
        g_popups = &popups;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        g_popups = nullptr;
    }
    reporter.PrintRatios();
    benchmark::Shutdown();
    platform::SetHost(nullptr);
    return 0;
}
