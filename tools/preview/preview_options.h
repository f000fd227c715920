#pragma once
// The command line of ostrel-preview, once Qt has taken its own options (-platform, -display...).

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::preview {

inline constexpr std::string_view USAGE =
    "Usage: ostrel-preview [--watch] [FILE.dat]\n"
    "Show a menu configuration file the way OstrelDemo shows it: the program's own dialog with\n"
    "the file loaded as the \"Ostrel\" popup. The checker's diagnostics go to standard error,\n"
    "each chosen item to standard output.\n"
    "\n"
    "  --watch  reload the popup whenever FILE.dat changes on disk (also when it is replaced\n"
    "           or removed and created again)\n"
    "  --help   print this text and exit\n"
    "  --       take the next argument as the file name\n"
    "\n"
    "Exit status: 0 when the dialog was closed, 2 when the command line is wrong, when without\n"
    "--watch FILE.dat cannot be read, or when with --watch its folder does not exist.\n";

struct Options {
    bool help = false;
    bool watch = false;
    std::string file; // as given; empty for none
    std::string error; // not empty: the command line is wrong, and this says why
};

// Reads the arguments after the program's name.
Options ParseOptions(const std::vector<std::string>& args);

// True when the arguments ask for the usage text, so it can be printed before anything needs
// a display.
bool AsksForHelp(const std::vector<std::string>& args);

} // namespace ostrel::preview
