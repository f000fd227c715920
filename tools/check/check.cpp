// The observer that turns the loader's reports into diagnostics, and CheckFile around it.

#include "tools/check/check.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/program_facts.h"
#include "common/program_text.h"
#include "menu/ascii_case.h"
#include "menu/config_format_p.h"
#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/menu_node.h"
#include "tools/check/shown_text_p.h"

namespace ostrel::check {

namespace {

// ---- [SECTION] what the program knows
// The file format is the loader's own (menu/config_format_p.h); what the program does with a
// tree is the program's (common/program_facts.h).

using menu_format::Keyword;
using menu_format::KeywordOf;
using menu_format::LINE_RULES;
using menu_format::WithoutClosingCr;

// ---- [SECTION] looking at a line

bool IsWordChar(char c)
{
    // Tests ASCII ranges only, whatever the locale, so a byte of an accented letter ends a word.
    // Digits and the underscore continue one, which makes "ITEM3" a longer word than "ITEM".
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A carriage return is not a blank here, so callers that care about a closing one strip it
// themselves.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into line and lives no longer than its text. A line of blanks alone gives
// an empty view.
std::string_view LeadingBlanksDropped(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size() && IsBlank(line[n]))
        ++n;
    return line.substr(n);
}

std::string Quote(std::string_view text) { return QuoteAsShown(text); }

// Of the keywords that pass keep, the one found first in line, by position; null when none is.
const Keyword* FirstOf(std::string_view line, std::span<const Keyword> keywords,
                       bool (*keep)(const Keyword&) = [](const Keyword&) { return true; })
{
    const Keyword* pFound = nullptr;
    std::size_t nAt = std::string_view::npos;
    for (const Keyword& keyword : keywords) {
        // A keyword that keep rejects gets npos, which can never be below nAt, so it drops out
        // like one that is absent. In "x FUNCTION COMMENT" the positions are 2 and 11, and
        // FUNCTION wins whatever the order of the table. At equal positions the earlier table
        // entry stays, because the comparison is strict.
        const std::size_t n = keep(keyword) ? line.find(keyword.text) : std::string_view::npos;
        if (n < nAt) {
            nAt = n;
            pFound = &keyword;
        }
    }
    return pFound;
}

// The word around the first occurrence of keyword when the keyword is only part of it, such
// as "SUBMITEMS" for "ITEM"; empty when the keyword stands alone or does not occur.
std::string_view EnclosingWord(std::string_view line, std::string_view keyword)
{
    const std::size_t nAt = line.find(keyword);
    if (nAt == std::string_view::npos)
        return {};
    // Both ends grow outwards from the match while word characters continue. In "SUBMITEMS" the
    // match covers 4 to 8 and grows to 0 to 9.
    std::size_t nBegin = nAt;
    std::size_t nEnd = nAt + keyword.size();
    while (nBegin > 0 && IsWordChar(line[nBegin - 1]))
        --nBegin;
    while (nEnd < line.size() && IsWordChar(line[nEnd]))
        ++nEnd;
    // Neither end moved, so the keyword is a word of its own.
    if (nBegin == nAt && nEnd == nAt + keyword.size())
        return {};
    return line.substr(nBegin, nEnd - nBegin);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ostrel::AsciiUpper(x) == ostrel::AsciiUpper(y);
           });
}

// Every keyword a line may begin with, the statements' and the follow-up lines'.
const std::span<const Keyword> ALL_KEYWORDS[] = {LINE_RULES, menu_format::FOLLOW_UP_KEYWORDS};

// The line's first word: what stands before the first blank after its leading ones.
std::string_view FirstWord(std::string_view line)
{
    const std::string_view rest = LeadingBlanksDropped(WithoutClosingCr(line));
    return rest.substr(0, std::min(rest.find_first_of(" \t"), rest.size()));
}

// The keyword that the line's first word spells in the wrong case, or an empty view.
std::string_view MiscasedKeyword(std::string_view line)
{
    const std::string_view word = FirstWord(line);
    for (const std::span<const Keyword> keywords : ALL_KEYWORDS) {
        for (const Keyword& keyword : keywords) {
            if (word != keyword.text && EqualIgnoringCase(word, keyword.text))
                return keyword.text;
        }
    }
    return {};
}

// Edits (insertions, deletions, substitutions, and swaps of two neighbours) that turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b)
{
    // Three rows of the usual table suffice: a swap looks two rows back.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t nCost = a[i - 1] == b[j - 1] ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + nCost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The keyword that the line's first word, written in capitals, is a slip of the keyboard away
// from: one edit for a word of up to five letters, two for a longer one. Empty when there is
// none; the nearest when there are several.
std::string_view MisspeltKeyword(std::string_view line)
{
    const std::string_view word = FirstWord(line);
    const bool bCapitals = std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
                           std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
    if (!bCapitals)
        return {};
    const std::size_t nAllowed = word.size() <= 5 ? 1 : 2;
    std::string_view nearest;
    std::size_t nNearest = nAllowed + 1;
    for (const std::span<const Keyword> keywords : ALL_KEYWORDS) {
        for (const Keyword& keyword : keywords) {
            if (menu_format::SkipsLine(keyword.role))
                continue; // "//" and "#" are marks, not words one misspells
            if (const std::size_t n = EditDistance(word, keyword.text); n < nNearest) {
                nNearest = n;
                nearest = keyword.text;
            }
        }
    }
    return nearest;
}

// Taking an unsigned char keeps bytes from 0x80 up from being sign-extended into eight digits. The
// result is four characters, such as "0x1B", and fits the buffer with its terminator.
std::string Hex(unsigned char c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", c);
    return buf;
}

// Diagnostics hold an int, so a line number too large for one is capped at INT_MAX instead of
// wrapping to a negative value.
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

// ---- [SECTION] the observer

class FileChecker final : public CLoadObserver {
public:
    // Only a reference to the path is kept, so the string must outlive the checker.
    explicit FileChecker(const std::string& strPath) : m_strPath(strPath) {}

    // Told with the line itself, once it is known whether the file is still text.
    void OnLineCut(std::size_t /*nLine*/, std::size_t nLength) override { m_nCutLength = nLength; }

    void OnLine(std::size_t nLine, std::string_view line, LineRole role) override
    {
        if (m_nUnnamedBranchLine != 0) {
            TellUnnamedBranch(role);
            m_nUnnamedBranchLine = 0;
        }
        if (role == LineRole::Item)
            m_nFunctionLine = 0;
        else if (role == LineRole::Function)
            m_nFunctionLine = nLine;
        const std::size_t nCutLength = std::exchange(m_nCutLength, 0);
        // Of a file that is no text, the line that shows it is the last one looked at: what
        // its other lines seem to say is noise.
        if (m_bNotText || LookForBinary(nLine, line))
            return;
        if (nCutLength != 0)
            Warn(nLine, "long-line",
                 "the line is " + std::to_string(nCutLength) + " characters long: only the first " +
                     std::to_string(menu_format::LINE_LIMIT) + " are read");
        switch (role) {
        case LineRole::CommentLine:
        case LineRole::HashLine: CheckSkipped(nLine, line, role); break;
        case LineRole::Unrecognised: CheckUnrecognised(nLine, line); break;
        default: CheckStatement(nLine, line, role); break;
        }
    }

    void OnItem(std::size_t nLine, const CMenuNode& item) override
    {
        const std::string_view strFunction = item.m_strFunction;
        // With no FUNCTION line to point at, the warning falls back to the line given for the
        // item.
        if (!ActionOf(strFunction))
            Add(m_nFunctionLine != 0 ? m_nFunctionLine : nLine, Severity::Warning, "unknown-function",
                "unknown function " + Quote(strFunction) + ": choosing " + Quote(item.m_strName) +
                    " shows the unknown-function report");
        // The limit itself can still be chosen, which agrees with "items 0 to" the limit in
        // Finish. Only the first such item is described and the others are counted, so a long menu
        // yields one warning instead of hundreds.
        if (item.m_nId > ITEM_COMMAND_SPAN) {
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
            m_nUnnamedBranchLine = nLine; // told with what the next line turns out to be
    }

    void OnBranchLost(std::size_t nLine) override
    {
        // Nothing is pushed on m_openLines, because no branch comes into being that could be
        // closed later.
        Warn(nLine, "lost-branch", "BEGIN_BRANCH is the last line: no branch is made");
    }

    void OnBranchEnd(std::size_t /*nLine*/, const CMenuBranch& branch, bool bAtEndOfInput) override
    {
        // The line is taken off before the early return below, so branches with an END_BRANCH keep
        // the stack matched too. With an empty stack the line is 0, which stands for the whole
        // file.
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
                       std::to_string(ITEM_COMMAND_SPAN) + " only";
            Warn(m_nFirstUnreachableLine, "unreachable-item", strText);
        }
        if (m_nLines == 0)
            Warn(0, "empty-file", "the file is empty");
        else if (menu.GetRoot().m_children.empty() && !m_bNotText)
            Warn(0, "empty-menu", "nothing in the file becomes a menu entry");

        // File-wide diagnostics (line 0) go last; the rest keep their order within a line.
        std::stable_sort(m_diagnostics.begin(), m_diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
            const auto key = [](const Diagnostic& d) { return d.line == 0 ? INT_MAX : d.line; };
            return key(a) < key(b);
        });
        return std::move(m_diagnostics);
    }

    // Has meaning only after a failed load. The return after the switch answers for any value
    // without a case of its own.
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
        // Every diagnostic the checker makes passes through here, which gives it the path and a
        // capped line number.
        m_diagnostics.push_back({m_strPath, LineNumber(nLine), std::move(strText), severity, szKind});
    }
    void Warn(std::size_t nLine, const char* szKind, std::string strText)
    {
        Add(nLine, Severity::Warning, szKind, std::move(strText));
    }

    void TellUnnamedBranch(LineRole next)
    {
        std::string strText = "the line after BEGIN_BRANCH holds no \"BRANCH_NAME\": the branch is called \"NONE\" and ";
        switch (next) {
        case LineRole::Separator:
        case LineRole::BeginBranch:
        case LineRole::Item: strText += std::string("that line is read as its first entry, ") + ReadAs(next); break;
        case LineRole::EndBranch: strText += "that line ends it: the branch stays empty"; break;
        default: strText += "that line is skipped: it makes no entry"; break;
        }
        Warn(m_nUnnamedBranchLine, "unnamed-branch", std::move(strText));
    }

    // A statement keyword on a line that a rule before it skips, unless the line starts with
    // the marker of a skipping rule: then it is a deliberate comment.
    void CheckSkipped(std::size_t nLine, std::string_view line, LineRole role)
    {
        // Leading blanks are ignored, so an indented comment counts as deliberate just like one at
        // the start of the line.
        const std::string_view rest = LeadingBlanksDropped(line);
        for (const Keyword& rule : LINE_RULES) {
            if (menu_format::SkipsLine(rule.role) && rest.starts_with(rule.text))
                return;
        }
        // The search starts behind the rule that caused the skip, since only later rules lost
        // their chance on this line. Other skipping rules are filtered out because they hide no
        // statement. When the matching rule is the last one the span is empty and nothing is
        // reported.
        const Keyword* pHidden = FirstOf(line, std::span(LINE_RULES).subspan(menu_format::RuleOf(role) + 1),
                                         [](const Keyword& rule) { return !menu_format::SkipsLine(rule.role); });
        if (pHidden == nullptr)
            return;
        Warn(nLine, "hidden-statement",
             "the line holds " + Quote(pHidden->text) + " but is skipped because it also holds " +
                 Quote(KeywordOf(role)));
    }

    void CheckUnrecognised(std::size_t nLine, std::string_view line)
    {
        const Keyword* pStray = FirstOf(line, menu_format::FOLLOW_UP_KEYWORDS);
        const LineRole stray = pStray != nullptr ? pStray->role : LineRole::Unrecognised;
        if (stray == LineRole::Comment)
            Warn(nLine, "stray-line", "stray \"COMMENT\" line: a comment counts only on the line right after its ITEM line");
        else if (stray == LineRole::Function)
            Warn(nLine, "stray-line",
                 "stray \"FUNCTION\" line: a function counts only right after its ITEM line or that item's COMMENT line");
        else if (stray == LineRole::BranchName)
            Warn(nLine, "stray-line", "stray \"BRANCH_NAME\" line: a name counts only on the line right after BEGIN_BRANCH");
        else if (const std::string_view keyword = MiscasedKeyword(line); !keyword.empty())
            Warn(nLine, "keyword-case",
                 Quote(LeadingBlanksDropped(WithoutClosingCr(line)).substr(0, keyword.size())) +
                     " is not read as a keyword: keywords are upper case, as in " + Quote(keyword));
        else if (const std::string_view meant = MisspeltKeyword(line); !meant.empty())
            Warn(nLine, "keyword-typo",
                 Quote(FirstWord(line)) + " is no keyword, so the line is skipped: did you mean " + std::string(meant) + "?");
    }

    void CheckStatement(std::size_t nLine, std::string_view line, LineRole role)
    {
        const std::string_view keyword = KeywordOf(role);
        if (const std::string_view word = EnclosingWord(line, keyword); !word.empty())
            Warn(nLine, "keyword-in-word",
                 Quote(keyword) + " is found inside " + Quote(word) + ": the line is read as " + ReadAs(role));

        // Keywords of later rules on the line lose to the first rule that matches.
        for (std::size_t n = menu_format::RuleOf(role) + 1; n < LINE_RULES.size(); ++n) {
            if (line.find(LINE_RULES[n].text) != std::string_view::npos) {
                Warn(nLine, "shadowed-keyword",
                     "the line holds " + Quote(LINE_RULES[n].text) + " too, but " + Quote(keyword) +
                         " comes first: it is read as " + ReadAs(role));
                break;
            }
        }

        if (role == LineRole::StrayEndBranch)
            Warn(nLine, "stray-end-branch", "END_BRANCH with no branch open closes nothing");
        if (role == LineRole::Item) {
            const std::size_t nNameStart = menu_format::ItemNameStart(line);
            const std::string_view name = menu_format::ItemName(WithoutClosingCr(line));
            if (nNameStart != 0 && nNameStart <= line.find(keyword))
                Warn(nLine, "item-name",
                     "the item's name is everything after the first space, which comes before \"ITEM\": "
                     "it reads " + Quote(name));
            else if (name.starts_with(' ') || name.starts_with('\t'))
                Warn(nLine, "name-blank",
                     std::string("the item's name starts with ") + (name[0] == ' ' ? "a space" : "a tab") +
                         ", so it gets no ball: it reads " + Quote(name));
            else if (name.find('\t') != std::string_view::npos)
                Warn(nLine, "name-tab",
                     std::string(nNameStart == 0 ? "the line holds no space, so the item's name is all of it, tab and all"
                                                 : "the item's name holds a tab") +
                         ", and menus show what follows a tab apart, as a shortcut: it reads " + Quote(name));
        }
    }

    // Signs that the file is no text, told once per file each. True when this line shows
    // that it is no text at all.
    bool LookForBinary(std::size_t nLine, std::string_view line)
    {
        const std::string_view body = WithoutClosingCr(line);
        const auto control = std::find_if(body.begin(), body.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return (byte < 0x20 && byte != '\t' && byte != '\r') || byte == 0x7F;
        });
        if (control != body.end()) {
            m_bNotText = true;
            const auto byte = static_cast<unsigned char>(*control);
            Warn(nLine, "not-text",
                 (byte == 0 ? std::string("the line holds a NUL byte") : "the line holds the control character " + Hex(byte)) +
                     ": this does not look like a text file, and its later lines are not looked into");
            return true;
        }
        if (!m_bToldInnerCr && body.find('\r') != std::string_view::npos) {
            m_bToldInnerCr = true;
            Warn(nLine, "bare-cr",
                 "a carriage return inside the line: lines ended by a carriage return alone run "
                 "together into one line");
        }
        return false;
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
    std::size_t m_nCutLength = 0;         // the length of the line being read, when it was cut
    std::size_t m_nUnnamedBranchLine = 0; // an unnamed branch's BEGIN_BRANCH line, until the next line is told
    bool m_bNotText = false;
    bool m_bToldInnerCr = false;
    // The value that FailureText uses if a load fails without OnLoadFailed having been called.
    LoadFailure m_failure = LoadFailure::CannotOpen;
};

} // namespace

// ---- [SECTION] the interface

FileReport CheckFile(const std::string& path, CConfigMenu& menu)
{
    FileReport report;
    report.path = path;
    // Bound to the copy in the report, so report.path must stay unchanged while the checker is in
    // use.
    FileChecker checker(report.path);
    // On failure Finish is not called, so anything observed before the failure is dropped and the
    // report holds the one error.
    if (!menu.Load(path, checker)) {
        report.error = checker.FailureText();
        report.diagnostics.push_back({report.path, 0, report.error, Severity::Error, "unreadable"});
        return report;
    }
    report.readable = true;
    // Must come after the load, because Finish looks at the finished tree to tell whether the menu
    // is empty.
    report.diagnostics = checker.Finish(menu);
    return report;
}

std::string FormatDiagnostic(const Diagnostic& d)
{
    std::string out = ShownAsUtf8(d.file);
    if (d.line > 0)
        out += ":" + std::to_string(d.line);
    switch (d.severity) {
    case Severity::Warning: out += ": warning: "; break;
    // Returns at once, so an error carries no kind in brackets: "a.cfg: error: no such file"
    // against "a.cfg:3: warning: ... [long-line]".
    case Severity::Error: return out + ": error: " + d.text;
    }
    out += d.text;
    if (!d.kind.empty())
        out += " [" + d.kind + "]";
    return out;
}

bool HasProblems(const FileReport& report)
{
    // An unreadable file counts too, since CheckFile puts its error among the diagnostics.
    return !report.diagnostics.empty();
}

} // namespace ostrel::check
