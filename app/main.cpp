// ostrel-demo: the program. It takes no command-line arguments of its own and keeps no settings;
// Qt's own options (-platform, -display...) are taken by Qt, as for every Qt program.

#include "app/main_app.h"
#include "common/program_text.h"
#include "platform/qt/qt_host.h"
#include "res/ostrel_resources.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// What Qt left of the command line is nobody's: said in one line, and the program goes on.
void ReportIgnoredArguments(int argc, char** argv)
{
    if (argc < 2)
        return;
    std::string line = "ostrel-demo: ignoring";
    for (int i = 1; i < argc; ++i) {
        std::string shown = ostrel::ShownAsUtf8(argv[i]);
        // A line feed or an escape in an argument would break the one line or the terminal.
        std::replace_if(shown.begin(), shown.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }, '?');
        line += (i == 1 ? " \"" : ", \"") + shown + "\"";
    }
    line += ": the program takes no arguments of its own; open a menu file with Menu > Load...\n";
    std::fputs(line.c_str(), stderr);
}

} // namespace

// The one application object; AfxWinMain runs it.
CMainApp theApp;

int main(int argc, char** argv)
{
    platform::qt::QtHost host(argc, argv);
    ReportIgnoredArguments(argc, argv);
    platform::SetHost(&host);
    platform::SetResources(&ostrel::Resources());
    const int nExitCode = AfxWinMain();
    platform::SetHost(nullptr);
    return nExitCode;
}
