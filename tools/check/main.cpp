// ostrel-check: prints each menu configuration file's tree as the program loads it, and every
// place where the reader dropped or reinterpreted something. See ostrel-check.1.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "menu/config_menu.h"
#include "tools/check/check.h"

namespace {

constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_WARNINGS = 1;
constexpr int EXIT_TROUBLE = 2;

constexpr std::string_view USAGE =
    "Usage: ostrel-check [--json] FILE.dat...\n"
    "Print each menu configuration file's tree as the program loads it, then a warning for\n"
    "every line the reader drops or reads otherwise than it seems to say.\n"
    "\n"
    "  --json   print the trees and diagnostics as one JSON document\n"
    "  --help   print this text and exit\n"
    "  --       take every later argument as a file name\n"
    "\n"
    "Exit status: 0 when every file reads cleanly, 1 when there were warnings,\n"
    "2 when a file cannot be read or the command line is wrong.\n";

// A short count means the stream failed, but a full count only means the text reached stdio's
// buffer, so Run also has to look at fflush.
bool Write(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int UsageError(const std::string& strMessage)
{
    std::fprintf(stderr, "ostrel-check: %s\nTry 'ostrel-check --help'.\n", strMessage.c_str());
    return EXIT_TROUBLE;
}

int Run(int argc, char** argv)
{
    bool bJson = false;
    bool bOptionsEnd = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" and an empty argument are shorter than two characters and so count as file
        // names; after "--" even "--json" does.
        if (bOptionsEnd || arg.size() < 2 || arg[0] != '-') {
            files.emplace_back(arg);
        } else if (arg == "--") {
            bOptionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            // Ends the run at once, whatever files came before it, though an unknown option
            // further left is reported first.
            return Write(USAGE) ? EXIT_CLEAN : EXIT_TROUBLE;
        } else if (arg == "--json") {
            bJson = true;
        } else {
            return UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (files.empty())
        return UsageError("no file given");

    bool bWarnings = false;
    bool bUnreadable = false;
    // Text mode has no header, so bWritten starts true there; in JSON mode it starts as the
    // outcome of the header's write.
    bool bWritten = !bJson || Write("{\"version\":2,\"files\":[\n");
    for (std::size_t i = 0; i < files.size(); ++i) {
        // CheckFile fills this menu and the formatters read the tree back from it, so each file
        // gets a fresh one that lives until its report is built.
        CConfigMenu menu;
        const ostrel::check::FileReport report = ostrel::check::CheckFile(files[i], menu);
        bUnreadable = bUnreadable || !report.readable;
        bWarnings = bWarnings || ostrel::check::HasProblems(report);
        std::string strOut;
        if (bJson) {
            // JSON allows no comma after the last element: of two files, the first ends in a comma
            // and the second in a bare line feed.
            strOut = ostrel::check::FormatJsonReport(report, menu) + (i + 1 < files.size() ? ",\n" : "\n");
        } else {
            strOut = (i > 0 ? "\n" : "") + ostrel::check::FormatTextReport(report, menu);
        }
        // Once a write has failed, the && skips the later ones, while the remaining files are
        // still checked.
        bWritten = bWritten && Write(strOut);
    }
    if (bJson)
        bWritten = bWritten && Write("]}\n");
    // The flush stands first in the condition so that it runs even after a failed write; buffered
    // text may fail only here.
    if (std::fflush(stdout) != 0 || !bWritten) {
        std::fprintf(stderr, "ostrel-check: cannot write the report\n");
        return EXIT_TROUBLE;
    }
    // Unreadable outranks warnings: one unreadable file beside one with warnings gives 2, not 1.
    if (bUnreadable)
        return EXIT_TROUBLE;
    return bWarnings ? EXIT_WARNINGS : EXIT_CLEAN;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ostrel-check: %s\n", e.what());
        return EXIT_TROUBLE;
    }
}
