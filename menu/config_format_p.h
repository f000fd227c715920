#pragma once
// Private to the menu component and the tools built on its loader: the configuration file's
// keywords, the order in which they decide what a line is, where a value starts and how much of
// a line is read. The loader follows these and ostrel-check explains by them, so the two cannot
// drift apart.
//
// Where this reader differs on purpose from the original Windows program's (the tests in
// tests/menu/menu_loader_test.cpp hold each; do not "fix" them back):
// - A follow-up line that its statement does not use (after ITEM a line with neither COMMENT nor
//   FUNCTION, after BEGIN_BRANCH one without BRANCH_NAME) is read again as a statement; the
//   original used it up, so of "ITEM a" and "ITEM b" in a row only "a" was kept.
// - Only a carriage return that ends a line is dropped from its values; the original dropped
//   the last character whatever it was, so a file with bare line feeds read "ITEM Open" as
//   "Ope". A line cut at LINE_LIMIT does not end there: a carriage return at the cut is kept.
// - The rest of a line longer than LINE_LIMIT is dropped, not read as a further line, so that
//   a long name's tail cannot become a statement (what the original did with it is not known).

#include <array>
#include <cstddef>
#include <string_view>

#include "menu/ascii_case.h"
#include "menu/load_observer.h"

namespace ostrel::menu_format {

// Only this many characters of a line take part in its statement; the rest is dropped.
inline constexpr std::size_t LINE_LIMIT = 1023;

// A keyword, matched case-sensitively anywhere in a line, and the part it gives the line.
struct Keyword {
    std::string_view text;
    LineRole role;
};

// What a line is: the first of these that it holds decides, whatever else it holds. None of
// them: the line is skipped.
inline constexpr std::array<Keyword, 6> LINE_RULES = {{
    {"//", LineRole::CommentLine},
    {"#", LineRole::HashLine},
    {"SEPARATOR", LineRole::Separator},
    {"BEGIN_BRANCH", LineRole::BeginBranch},
    {"END_BRANCH", LineRole::EndBranch},
    {"ITEM", LineRole::Item},
}};

// The keywords looked for only on the line after a BEGIN_BRANCH, ITEM or COMMENT line.
inline constexpr Keyword BRANCH_NAME{"BRANCH_NAME", LineRole::BranchName};
inline constexpr Keyword COMMENT{"COMMENT", LineRole::Comment};
inline constexpr Keyword FUNCTION{"FUNCTION", LineRole::Function};
inline constexpr std::array<Keyword, 3> FOLLOW_UP_KEYWORDS = {BRANCH_NAME, COMMENT, FUNCTION};

// The position of role's rule in LINE_RULES (a stray END_BRANCH is END_BRANCH's), or
// LINE_RULES.size() when no rule gives that role.
constexpr std::size_t RuleOf(LineRole role)
{
    if (role == LineRole::StrayEndBranch)
        role = LineRole::EndBranch;
    std::size_t n = 0;
    while (n < LINE_RULES.size() && LINE_RULES[n].role != role)
        ++n;
    return n;
}

// Whether a line that role's rule decides is skipped as a whole.
constexpr bool SkipsLine(LineRole role) { return role == LineRole::CommentLine || role == LineRole::HashLine; }

// The keyword that gives a line role; empty for an unrecognised line.
constexpr std::string_view KeywordOf(LineRole role)
{
    if (const std::size_t n = RuleOf(role); n < LINE_RULES.size())
        return LINE_RULES[n].text;
    for (const Keyword& keyword : FOLLOW_UP_KEYWORDS) {
        if (keyword.role == role)
            return keyword.text;
    }
    return {};
}

// The line less the carriage return that ends it.
constexpr std::string_view WithoutClosingCr(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// What a line's values are taken from: the line as read, nLength characters long before it was
// cut, less a carriage return that ends it. A line cut at LINE_LIMIT goes on past its last
// character kept, so a carriage return there is text.
constexpr std::string_view LineText(std::string_view line, std::size_t nLength)
{
    return nLength == line.size() ? WithoutClosingCr(line) : line;
}

// The value that starts at nStart of a line's text; empty when the text ends before it.
constexpr std::string_view ValueFrom(std::string_view text, std::size_t nStart)
{
    return nStart < text.size() ? text.substr(nStart) : std::string_view();
}

// The value after keyword, found at nAt: it starts one character past the keyword, which is
// normally the separating space.
constexpr std::string_view ValueAfter(std::string_view text, std::size_t nAt, std::string_view keyword)
{
    return ValueFrom(text, nAt + keyword.size() + 1);
}

// Where an item's name starts: after the first space anywhere in its line, or at the start
// when the line holds none.
constexpr std::size_t ItemNameStart(std::string_view line)
{
    const std::size_t nSpace = line.find(' ');
    return nSpace == std::string_view::npos ? 0 : nSpace + 1;
}

// The item's name in the text of its ITEM line.
constexpr std::string_view ItemName(std::string_view text) { return ValueFrom(text, ItemNameStart(text)); }

// Functions are stored in upper case, ASCII letters only.
constexpr char FunctionChar(char c) { return AsciiUpper(c); }

} // namespace ostrel::menu_format
