#pragma once
// The checker of menu configuration files: loads a file through the program's own loader with
// an observer and explains every place where the reader silently dropped or reinterpreted
// something. ostrel-check prints these reports; other tools may show them too.

#include <string>
#include <vector>

class CConfigMenu;

namespace ostrel::check {

enum class Severity {
    Warning, // the file does not do what it seems to say
    Error,   // the file could not be read
};

struct Diagnostic {
    std::string file;
    int line = 0; // from 1; 0 for the file as a whole
    std::string text;
    Severity severity = Severity::Warning;
    std::string kind; // a short stable name, such as "keyword-case"
};

struct FileReport {
    std::string path;            // as given
    bool readable = false;       // false: `error` says why (missing, a folder, no permission)
    std::string error;
    // In line order, file-wide ones last. An unreadable file has just one, of severity Error,
    // kind "unreadable", saying `error`.
    std::vector<Diagnostic> diagnostics;
};

// Loads `path` into `menu` through the program's loader with an observer; relative paths
// are taken from the current folder.
FileReport CheckFile(const std::string& path, CConfigMenu& menu);

// "file:line: warning: text [kind]" ("file: warning: ..." for the file as a
// whole), or "file: error: reason" for an unreadable file. The path, and the names and lines a
// text quotes, read as the program shows text (common/program_text.h), always in UTF-8.
std::string FormatDiagnostic(const Diagnostic& d);

// True when the report holds a warning or an error.
bool HasProblems(const FileReport& report);

// The text ostrel-check prints for one file: a readable file gives "== path", the tree in the
// notation of DumpTree with its texts quoted as the program shows them, then its diagnostics,
// one line each; an unreadable one gives its error line alone. Always UTF-8.
std::string FormatTextReport(const FileReport& report, const CConfigMenu& menu);

// The same as one JSON object: {"path", "readable", "error", "tree", "diagnostics"}, as the
// ostrel-check(1) manual describes it; valid JSON, in UTF-8, whatever the file holds.
std::string FormatJsonReport(const FileReport& report, const CConfigMenu& menu);

} // namespace ostrel::check
