// ostrel-preview: shows a menu configuration file the way the program shows it, for whoever
// writes the file; with --watch it follows the file as it is edited. See ostrel-preview.1.

#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"
#include "tools/check/check.h"
#include "tools/preview/preview_dlg.h"
#include "tools/preview/preview_options.h"
#include "tools/preview/preview_title.h"
#include "tools/preview/preview_watch.h"

#include "menu/config_menu.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The one application object; AfxWinMain runs it.
CPreviewApp theApp;

namespace {

constexpr int EXIT_TROUBLE = 2;

std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

int Run(int argc, char** argv)
{
    // Before Qt starts: the usage needs no display.
    if (ostrel::preview::AsksForHelp(Arguments(argc, argv))) {
        std::fputs(ostrel::preview::USAGE.data(), stdout);
        return 0;
    }
    platform::qt::QtHost host(argc, argv); // takes Qt's own options out of argv
    const ostrel::preview::Options options = ostrel::preview::ParseOptions(Arguments(argc, argv));
    if (!options.error.empty()) {
        std::fprintf(stderr, "ostrel-preview: %s\nTry 'ostrel-preview --help'.\n", options.error.c_str());
        return EXIT_TROUBLE;
    }
    if (options.help) {
        std::fputs(ostrel::preview::USAGE.data(), stdout);
        return 0;
    }
    if (options.watch) {
        // A file may come and go, but a watch needs the folder it would be in.
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::path(AbsolutePath(options.file)).parent_path();
        if (!std::filesystem::is_directory(folder, error)) {
            std::fprintf(stderr, "%s: error: cannot be watched: no folder %s\n", options.file.c_str(), folder.c_str());
            return EXIT_TROUBLE;
        }
    } else if (!options.file.empty()) {
        // Said in one line and not shown as an empty menu. A watch waits for the file instead.
        CConfigMenu probe;
        const ostrel::check::FileReport report = ostrel::check::CheckFile(options.file, probe);
        if (!report.readable) {
            std::fprintf(stderr, "%s\n", ostrel::check::FormatDiagnostic(report.diagnostics.front()).c_str());
            return EXIT_TROUBLE;
        }
    }

    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    theApp.m_strFile = options.file;
    theApp.m_onDialog = [&host, watch = options.watch](CPreviewDlg& dlg) {
        ostrel::preview::TitleByShownFile(dlg, host);
        if (watch)
            ostrel::preview::WatchShownFile(dlg, host);
    };
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    return nExitCode;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ostrel-preview: %s\n", e.what());
        return EXIT_TROUBLE;
    }
}
