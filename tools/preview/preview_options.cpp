/*
 * Turns the arguments into Options in one pass that stops at the first error, so callers must test
 * error before using the other fields. AsksForHelp is a separate scan that judges nothing else.
 */
#include "tools/preview/preview_options.h"

namespace ostrel::preview {

namespace {
bool IsOption(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-'; }
} // namespace

Options ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    bool bOptionsEnd = false;
    for (const std::string& arg : args) {
        if (bOptionsEnd || !IsOption(arg)) {
            // A non-empty file marks that one was already given, which works only because empty
            // names are refused below.
            if (!options.file.empty()) {
                options.error = "only one file can be shown, '" + options.file + "' and '" + arg + "' were given";
                return options;
            }
            if (arg.empty()) {
                options.error = "the file name is empty";
                return options;
            }
            options.file = arg;
        } else if (arg == "--") {
            bOptionsEnd = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--watch") {
            options.watch = true;
        } else {
            options.error = "unknown option '" + arg + "'";
            return options;
        }
    }
    // Checked after the loop, since the file may follow --watch.
    if (options.watch && options.file.empty() && !options.help)
        options.error = "--watch needs a file to watch";
    return options;
}

// Unknown options are passed over: "--bogus --help" is true here, while ParseOptions reports an
// error.
bool AsksForHelp(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

} // namespace ostrel::preview
