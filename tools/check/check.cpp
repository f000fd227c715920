// The observer that turns the loader's reports into diagnostics, and CheckFile around it.

#include "tools/check/check.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <string_view>

#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/menu_node.h"
#include "menu/tree_dump.h"

namespace ostrel::check {

namespace {

// ---- [SECTION] what the program knows

// The functions the program runs; any other shows its unknown-function report.
constexpr std::array<std::string_view, 7> KNOWN_FUNCTIONS = {
    "AUTHORS", "FILE_OPEN", "MESSAGE_BOX", "NONE", "ON_PRINT", "PICK_COLOR", "SHOW_FONT"};

// The program dispatches the commands of items 0 through this number only.
constexpr int LAST_CHOOSABLE_ITEM = 100;

constexpr std::string_view LINE_KEYWORDS[] = {"SEPARATOR", "BEGIN_BRANCH", "END_BRANCH", "ITEM"};
constexpr std::string_view FOLLOW_UP_KEYWORDS[] = {"BRANCH_NAME", "COMMENT", "FUNCTION"};
constexpr std::size_t LINE_LIMIT = 1023;

// ---- [SECTION] looking at a line

bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view WithoutClosingCr(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

std::string_view LeadingBlanksDropped(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size() && IsBlank(line[n]))
        ++n;
    return line.substr(n);
}

std::string Quote(std::string_view text) { return QuoteForDump(text); }

// The first of keywords in line, by position, or an empty view.
template <std::size_t N>
std::string_view FirstOf(std::string_view line, const std::string_view (&keywords)[N])
{
    std::string_view found;
    std::size_t nAt = std::string_view::npos;
    for (std::string_view keyword : keywords) {
        const std::size_t n = line.find(keyword);
        if (n < nAt) {
            nAt = n;
            found = keyword;
        }
    }
    return found;
}

// The word around the first occurrence of keyword when the keyword is only part of it, such
// as "SUBMITEMS" for "ITEM"; empty when the keyword stands alone or does not occur.
std::string_view EnclosingWord(std::string_view line, std::string_view keyword)
{
    const std::size_t nAt = line.find(keyword);
    if (nAt == std::string_view::npos)
        return {};
    std::size_t nBegin = nAt;
    std::size_t nEnd = nAt + keyword.size();
    while (nBegin > 0 && IsWordChar(line[nBegin - 1]))
        --nBegin;
    while (nEnd < line.size() && IsWordChar(line[nEnd]))
        ++nEnd;
    if (nBegin == nAt && nEnd == nAt + keyword.size())
        return {};
    return line.substr(nBegin, nEnd - nBegin);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

// The keyword that the line's first word spells in the wrong case, or an empty view.
std::string_view MiscasedKeyword(std::string_view line)
{
    const std::string_view rest = LeadingBlanksDropped(WithoutClosingCr(line));
    std::size_t nEnd = 0;
    while (nEnd < rest.size() && !IsBlank(rest[nEnd]))
        ++nEnd;
    const std::string_view word = rest.substr(0, nEnd);
    for (std::string_view keyword : LINE_KEYWORDS) {
        if (word != keyword && EqualIgnoringCase(word, keyword))
            return keyword;
    }
    for (std::string_view keyword : FOLLOW_UP_KEYWORDS) {
        if (word != keyword && EqualIgnoringCase(word, keyword))
            return keyword;
    }
    return {};
}

std::string Hex(unsigned char c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

int LineNumber(std::size_t nLine) { return nLine > INT_MAX ? INT_MAX : static_cast<int>(nLine); }

// What a line holding the keyword of role is read as.
const char* ReadAs(LineRole role)
{
    switch (role) {
    case LineRole::Separator: return "a separator";
    case LineRole::BeginBranch: return "the start of a branch";
    case LineRole::EndBranch:
    case LineRole::StrayEndBranch: return "the end of a branch";
    case LineRole::Item: return "an item";
    case LineRole::BranchName: return "the branch's name";
    case LineRole::Comment: return "the item's comment";
    case LineRole::Function: return "the item's function";
    default: return "nothing";
    }
}

std::string_view KeywordOf(LineRole role)
{
    switch (role) {
    case LineRole::Separator: return "SEPARATOR";
    case LineRole::BeginBranch: return "BEGIN_BRANCH";
    case LineRole::EndBranch:
    case LineRole::StrayEndBranch: return "END_BRANCH";
    case LineRole::Item: return "ITEM";
    case LineRole::BranchName: return "BRANCH_NAME";
    case LineRole::Comment: return "COMMENT";
    case LineRole::Function: return "FUNCTION";
    default: return {};
    }
}

// ---- [SECTION] the observer

class FileChecker final : public CLoadObserver {
public:
    explicit FileChecker(const std::string& strPath) : m_strPath(strPath) {}

    void OnLineCut(std::size_t nLine, std::size_t nLength) override
    {
        Warn(nLine, "long-line",
             "the line is " + std::to_string(nLength) + " characters long: only the first " +
                 std::to_string(LINE_LIMIT) + " are read");
    }

    void OnLine(std::size_t nLine, std::string_view line, LineRole role) override
    {
        LookForBinary(nLine, line);
        switch (role) {
        case LineRole::CommentLine:
        case LineRole::HashLine: CheckSkipped(nLine, line, role); break;
        case LineRole::Unrecognised: CheckUnrecognised(nLine, line); break;
        default: CheckStatement(nLine, line, role); break;
        }
        if (role == LineRole::Item)
            m_nFunctionLine = 0;
        else if (role == LineRole::Function)
            m_nFunctionLine = nLine;
    }

    void OnItem(std::size_t nLine, const CMenuNode& item) override
    {
        const std::string_view strFunction = item.m_strFunction;
        if (std::find(KNOWN_FUNCTIONS.begin(), KNOWN_FUNCTIONS.end(), strFunction) == KNOWN_FUNCTIONS.end())
            Add(m_nFunctionLine != 0 ? m_nFunctionLine : nLine, Severity::Warning, "unknown-function",
                "unknown function " + Quote(strFunction) + ": choosing " + Quote(item.m_strName) +
                    " shows the unknown-function report");
        if (item.m_nId > LAST_CHOOSABLE_ITEM) {
            if (m_nUnreachable++ == 0) {
                m_nFirstUnreachableLine = nLine;
                m_strFirstUnreachable = "item " + std::to_string(item.m_nId) + " " + Quote(item.m_strName);
            }
        }
    }

    void OnBranchBegin(std::size_t nLine, const CMenuBranch& /*branch*/, bool bNamed) override
    {
        m_openLines.push_back(nLine);
        if (!bNamed)
            Warn(nLine, "unnamed-branch",
                 "the line after BEGIN_BRANCH holds no \"BRANCH_NAME\": the branch is called "
                 "\"NONE\" and that line is read as its first entry");
    }

    void OnBranchLost(std::size_t nLine) override
    {
        Warn(nLine, "lost-branch", "BEGIN_BRANCH is the last line: no branch is made");
    }

    void OnBranchEnd(std::size_t /*nLine*/, const CMenuBranch& branch, bool bAtEndOfInput) override
    {
        const std::size_t nBeginLine = m_openLines.empty() ? 0 : m_openLines.back();
        if (!m_openLines.empty())
            m_openLines.pop_back();
        if (!bAtEndOfInput)
            return;
        // The innermost come first; the last one told is the outermost.
        ++m_nUnclosed;
        m_nOutermostUnclosedLine = nBeginLine;
        m_strOutermostUnclosed = branch.m_strName;
    }

    void OnEndOfInput(std::size_t nLines) override { m_nLines = nLines; }

    void OnLoadFailed(LoadFailure failure) override { m_failure = failure; }

    // Adds what only the whole file shows, then puts everything in line order.
    std::vector<Diagnostic> Finish(const CConfigMenu& menu)
    {
        if (m_nUnclosed > 0) {
            std::string strText = "branch " + Quote(m_strOutermostUnclosed) +
                                  " has no END_BRANCH: the end of the file closes it";
            if (m_nUnclosed == 2)
                strText += " and the branch open inside it";
            else if (m_nUnclosed > 2)
                strText += " and the " + std::to_string(m_nUnclosed - 1) + " branches open inside it";
            Warn(m_nOutermostUnclosedLine, "unclosed-branch", strText);
        }
        if (m_nUnreachable > 0) {
            std::string strText = m_strFirstUnreachable;
            if (m_nUnreachable == 2)
                strText += " and the item after it";
            else if (m_nUnreachable > 2)
                strText += " and the " + std::to_string(m_nUnreachable - 1) + " items after it";
            strText += " can never be chosen: the program runs items 0 to " +
                       std::to_string(LAST_CHOOSABLE_ITEM) + " only";
            Warn(m_nFirstUnreachableLine, "unreachable-item", strText);
        }
        if (m_nLines == 0)
            Warn(0, "empty-file", "the file is empty");
        else if (menu.GetRoot().m_children.empty())
            Warn(0, "empty-menu", "nothing in the file becomes a menu entry");

        // File-wide diagnostics (line 0) go last; the rest keep their order within a line.
        std::stable_sort(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
            const auto key = [](const Diagnostic& d) { return d.line == 0 ? INT_MAX : d.line; };
            return key(a) < key(b);
        });
        return std::move(m_diagnostics);
    }

    std::string FailureText() const
    {
        switch (m_failure) {
        case LoadFailure::BadPath: return "the path holds a NUL byte";
        case LoadFailure::Missing: return "no such file";
        case LoadFailure::Folder: return "is a folder";
        case LoadFailure::NotAFile: return "not a regular file";
        case LoadFailure::NoPermission: return "permission denied";
        case LoadFailure::CannotOpen: return "cannot be opened";
        case LoadFailure::OutOfMemory: return "out of memory while reading";
        }
        return "cannot be read";
    }

private:
    void Add(std::size_t nLine, Severity severity, const char* szKind, std::string strText)
    {
        m_diagnostics.push_back({m_strPath, LineNumber(nLine), std::move(strText), severity, szKind});
    }
    void Warn(std::size_t nLine, const char* szKind, std::string strText)
    {
        Add(nLine, Severity::Warning, szKind, std::move(strText));
    }

    // A statement keyword on a line that "#" or "//" skips, unless the line starts with the
    // marker: then it is a deliberate comment.
    void CheckSkipped(std::size_t nLine, std::string_view line, LineRole role)
    {
        const std::string_view rest = LeadingBlanksDropped(line);
        if (rest.starts_with("//") || rest.starts_with("#"))
            return;
        const std::string_view keyword = FirstOf(line, LINE_KEYWORDS);
        if (keyword.empty())
            return;
        Warn(nLine, "hidden-statement",
             "the line holds " + Quote(keyword) + " but is skipped because it also holds " +
                 (role == LineRole::CommentLine ? "\"//\"" : "\"#\""));
    }

    void CheckUnrecognised(std::size_t nLine, std::string_view line)
    {
        const std::string_view stray = FirstOf(line, FOLLOW_UP_KEYWORDS);
        if (stray == "COMMENT")
            Warn(nLine, "stray-line", "stray \"COMMENT\" line: a comment counts only on the line right after its ITEM line");
        else if (stray == "FUNCTION")
            Warn(nLine, "stray-line",
                 "stray \"FUNCTION\" line: a function counts only right after its ITEM line or that item's COMMENT line");
        else if (stray == "BRANCH_NAME")
            Warn(nLine, "stray-line", "stray \"BRANCH_NAME\" line: a name counts only on the line right after BEGIN_BRANCH");
        else if (const std::string_view keyword = MiscasedKeyword(line); !keyword.empty())
            Warn(nLine, "keyword-case",
                 Quote(LeadingBlanksDropped(WithoutClosingCr(line)).substr(0, keyword.size())) +
                     " is not read as a keyword: keywords are upper case, as in " + Quote(keyword));
    }

    void CheckStatement(std::size_t nLine, std::string_view line, LineRole role)
    {
        const std::string_view keyword = KeywordOf(role);
        if (const std::string_view word = EnclosingWord(line, keyword); !word.empty())
            Warn(nLine, "keyword-in-word",
                 Quote(keyword) + " is found inside " + Quote(word) + ": the line is read as " + ReadAs(role));

        // Keywords of later rules on the line lose to the first rule that matches.
        const auto later = std::find(std::begin(LINE_KEYWORDS), std::end(LINE_KEYWORDS), keyword);
        if (later != std::end(LINE_KEYWORDS)) {
            for (auto it = later + 1; it != std::end(LINE_KEYWORDS); ++it) {
                if (line.find(*it) != std::string_view::npos) {
                    Warn(nLine, "shadowed-keyword",
                         "the line holds " + Quote(*it) + " too, but " + Quote(keyword) +
                             " comes first: it is read as " + ReadAs(role));
                    break;
                }
            }
        }

        if (role == LineRole::StrayEndBranch)
            Warn(nLine, "stray-end-branch", "END_BRANCH with no branch open closes nothing");
        if (role == LineRole::Item) {
            const std::size_t nSpace = line.find(' ');
            if (nSpace < line.find("ITEM"))
                Warn(nLine, "item-name",
                     "the item's name is everything after the first space, which comes before \"ITEM\": "
                     "it reads " + Quote(WithoutClosingCr(line).substr(nSpace + 1)));
        }
    }

    // Signs that the file is no text, told once per file each.
    void LookForBinary(std::size_t nLine, std::string_view line)
    {
        if (m_bToldNotText && m_bToldInnerCr)
            return;
        const std::string_view body = WithoutClosingCr(line);
        for (char c : body) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\r' && !m_bToldInnerCr) {
                m_bToldInnerCr = true;
                Warn(nLine, "bare-cr",
                     "a carriage return inside the line: lines ended by a carriage return alone run "
                     "together into one line");
            } else if (!m_bToldNotText && (byte == 0 || (byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F)) {
                m_bToldNotText = true;
                Warn(nLine, "not-text",
                     (byte == 0 ? std::string("the line holds a NUL byte")
                                : "the line holds the control character " + Hex(byte)) +
                         ": this does not look like a text file");
            }
        }
    }

    const std::string& m_strPath;
    std::vector<Diagnostic> m_diagnostics;
    std::vector<std::size_t> m_openLines; // the BEGIN_BRANCH line of each open branch
    std::size_t m_nFunctionLine = 0;      // the current item's FUNCTION line, 0 before it
    std::size_t m_nUnclosed = 0;
    std::size_t m_nOutermostUnclosedLine = 0;
    std::string m_strOutermostUnclosed;
    std::size_t m_nUnreachable = 0;
    std::size_t m_nFirstUnreachableLine = 0;
    std::string m_strFirstUnreachable;
    std::size_t m_nLines = 0;
    bool m_bToldNotText = false;
    bool m_bToldInnerCr = false;
    LoadFailure m_failure = LoadFailure::CannotOpen;
};

} // namespace

// ---- [SECTION] the interface

FileReport CheckFile(const std::string& path, CConfigMenu& menu)
{
    FileReport report;
    report.path = path;
    FileChecker checker(report.path);
    if (!menu.Load(path, checker)) {
        report.error = checker.FailureText();
        report.diagnostics.push_back({report.path, 0, report.error, Severity::Error, "unreadable"});
        return report;
    }
    report.readable = true;
    report.diagnostics = checker.Finish(menu);
    return report;
}

std::string FormatDiagnostic(const Diagnostic& d)
{
    std::string out = d.file;
    if (d.line > 0)
        out += ":" + std::to_string(d.line);
    switch (d.severity) {
    case Severity::Warning: out += ": warning: "; break;
    case Severity::Error: return out + ": error: " + d.text;
    }
    out += d.text;
    if (!d.kind.empty())
        out += " [" + d.kind + "]";
    return out;
}

bool HasProblems(const FileReport& report)
{
    return !report.diagnostics.empty();
}

} // namespace ostrel::check
