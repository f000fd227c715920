// ostrel-check: one case per diagnostic and per exit status, run as a user runs the program and
// compared in full; the JSON form against its golden file; the examples; and the library's
// promise that checking builds the very tree the program loads.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/program_text.h"
#include "menu/config_format_p.h"
#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/tree_dump.h"
#include "tests/check/run_checker.h"
#include "tests/support/scratch_dir.h"
#include "tools/check/check.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

using test_support::AsUser;
using test_support::CheckAsOrdinaryUser;
using test_support::ReadFile;
using test_support::ScratchDir;

namespace {

const fs::path CHECK_DATA = OSTREL_CHECK_TEST_DATA;
const fs::path MENU_DATA = OSTREL_MENU_TEST_DATA;
const fs::path EXAMPLES = OSTREL_EXAMPLES;

std::string Items(int nFirst, int nLast)
{
    std::string text;
    for (int i = nFirst; i <= nLast; ++i)
        text += "ITEM n" + std::to_string(i) + "\n";
    return text;
}

// The dump expected for Items with the same bounds. The items have no COMMENT or FUNCTION line,
// hence the two NONE fields. The word amber is fixed text that suits names beginning with n; the
// rows below expect green for a name such as "a" and red for "x", so other names would need
// another colour.
std::string ItemDumps(int nFirst, int nLast)
{
    std::string text;
    for (int i = nFirst; i <= nLast; ++i)
        text += "item " + std::to_string(i) + " \"n" + std::to_string(i) + "\" \"NONE\" NONE amber\n";
    return text;
}

// One run of the program. Rows are filled in by position, so the order of the fields matters, and
// nLine takes __LINE__ so that a failure points at its row and not at the shared loop.
struct Case {
    int nLine;
    const char* szName;
    std::vector<std::pair<std::string, std::string>> files; // written into the working folder
    std::vector<std::string> args;
    // Compared in full, blank lines between reports included, except in the --help row, where it
    // is left empty and not looked at.
    std::string strOut;
    int nStatus;
    // Last and with a default, so that a row may leave it out. Leaving it out still demands an
    // empty error stream: diagnostics belong to the standard output, even for a file that cannot
    // be read, and the rows that do set this are mistakes in the arguments.
    std::string strErr = "";
};

// Rows are grouped by exit status: 0 when there is nothing to report, 1 when there are warnings, 2
// when a file cannot be read or the arguments are wrong. Status 2 outranks 1 without stopping the
// run: with a.dat, missing.dat and b.dat, the reports of both readable files are still expected
// around the error.
std::vector<Case> Cases()
{
    // Without its line end the line has 5 + 1100 = 1105 characters. Reading stops after 1023, and
    // less the 5 of "ITEM " that leaves the 1018 x's of the expected name. The SEPARATOR on the
    // next line must still be read, so the cut-off rest may not spill into it.
    const std::string strLong = "ITEM " + std::string(1100, 'x') + "\n";
    // Inputs with a NUL byte need the s suffix. As a plain literal the text would end at the first
    // NUL when it is turned into a std::string, and the row would test a shorter file without the
    // byte it is about.
    return {
        // ---- [SECTION] exit status 0
        {__LINE__, "a clean file", {{"a.dat", "ITEM Open\r\nCOMMENT c\r\nFUNCTION file_open\r\nSEPARATOR\r\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"Open\" \"c\" FILE_OPEN amber\nseparator\n", 0},
        {__LINE__, "a relative path is taken from the current folder", {{"sub/a.dat", "ITEM x\n"}}, {"sub/a.dat"},
         "== sub/a.dat\nitem 0 \"x\" \"NONE\" NONE red\n", 0},
        {__LINE__, "-- lets a file name begin with a dash", {{"-a.dat", "SEPARATOR\n"}}, {"--", "-a.dat"},
         "== -a.dat\nseparator\n", 0},
        {__LINE__, "--help", {}, {"--help"}, "", 0},

        // ---- [SECTION] exit status 1, one case per diagnostic
        {__LINE__, "unknown-function, an empty function too",
         {{"a.dat", "ITEM a\nFUNCTION zoom\nITEM b\nCOMMENT c\nFUNCTION\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"a\" \"NONE\" ZOOM green\nitem 1 \"b\" \"c\" \"\" green\n"
         "a.dat:2: warning: unknown function \"ZOOM\": choosing \"a\" shows the unknown-function report [unknown-function]\n"
         "a.dat:5: warning: unknown function \"\": choosing \"b\" shows the unknown-function report [unknown-function]\n",
         1},
        {__LINE__, "hidden-statement, not for a line that begins as a comment",
         {{"a.dat", "ITEM Track #1\nSEPARATOR // rule\n// ITEM old\n  # END_BRANCH\nITEM b\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"b\" \"NONE\" NONE green\n"
         "a.dat:1: warning: the line holds \"ITEM\" but is skipped because it also holds \"#\" [hidden-statement]\n"
         "a.dat:2: warning: the line holds \"SEPARATOR\" but is skipped because it also holds \"//\" [hidden-statement]\n",
         1},
        {__LINE__, "keyword-case, at the start of a line only",
         {{"a.dat", "item Open\r\n  Separator\r\nEnd_Branch\r\nItems are listed below\r\nITEM b\r\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"b\" \"NONE\" NONE green\n"
         "a.dat:1: warning: \"item\" is not read as a keyword: keywords are upper case, as in \"ITEM\" [keyword-case]\n"
         "a.dat:2: warning: \"Separator\" is not read as a keyword: keywords are upper case, as in \"SEPARATOR\" [keyword-case]\n"
         "a.dat:3: warning: \"End_Branch\" is not read as a keyword: keywords are upper case, as in \"END_BRANCH\" [keyword-case]\n",
         1},
        {__LINE__, "keyword-in-word, on statement and follow-up lines",
         {{"a.dat", "SUBMITEMS list\nCOMMENTS here\nSEPARATORS\nITEM: x\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"list\" \" here\" NONE amber\nseparator\nitem 1 \"x\" \"NONE\" NONE red\n"
         "a.dat:1: warning: \"ITEM\" is found inside \"SUBMITEMS\": the line is read as an item [keyword-in-word]\n"
         "a.dat:2: warning: \"COMMENT\" is found inside \"COMMENTS\": the line is read as the item's comment [keyword-in-word]\n"
         "a.dat:3: warning: \"SEPARATOR\" is found inside \"SEPARATORS\": the line is read as a separator [keyword-in-word]\n",
         1},
        {__LINE__, "shadowed-keyword", {{"a.dat", "ITEM SEPARATOR line\nBEGIN_BRANCH END_BRANCH\nBRANCH_NAME B\nEND_BRANCH\n"}},
         {"a.dat"},
         "== a.dat\nseparator\nbranch \"B\" {\n}\n"
         "a.dat:1: warning: the line holds \"ITEM\" too, but \"SEPARATOR\" comes first: it is read as a separator [shadowed-keyword]\n"
         "a.dat:2: warning: the line holds \"END_BRANCH\" too, but \"BEGIN_BRANCH\" comes first: it is read as the start of a branch [shadowed-keyword]\n",
         1},
        {__LINE__, "item-name", {{"a.dat", "  ITEM indented\r\nITEM fine\r\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \" ITEM indented\" \"NONE\" NONE none\nitem 1 \"fine\" \"NONE\" NONE green\n"
         "a.dat:1: warning: the item's name is everything after the first space, which comes before \"ITEM\": it reads \" ITEM indented\" [item-name]\n",
         1},
        {__LINE__, "stray-line, for each follow-up keyword",
         {{"a.dat", "COMMENT c\nFUNCTION f\nBRANCH_NAME b\nITEM a\nFUNCTION NONE\nCOMMENT late\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"a\" \"NONE\" NONE green\n"
         "a.dat:1: warning: stray \"COMMENT\" line: a comment counts only on the line right after its ITEM line [stray-line]\n"
         "a.dat:2: warning: stray \"FUNCTION\" line: a function counts only right after its ITEM line or that item's COMMENT line [stray-line]\n"
         "a.dat:3: warning: stray \"BRANCH_NAME\" line: a name counts only on the line right after BEGIN_BRANCH [stray-line]\n"
         "a.dat:6: warning: stray \"COMMENT\" line: a comment counts only on the line right after its ITEM line [stray-line]\n",
         1},
        {__LINE__, "stray-end-branch", {{"a.dat", "END_BRANCH\nITEM a\nEND_BRANCH\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"a\" \"NONE\" NONE green\n"
         "a.dat:1: warning: END_BRANCH with no branch open closes nothing [stray-end-branch]\n"
         "a.dat:3: warning: END_BRANCH with no branch open closes nothing [stray-end-branch]\n",
         1},
        {__LINE__, "unclosed-branch, reported at the outermost",
         {{"a.dat", "BEGIN_BRANCH\nBRANCH_NAME A\nEND_BRANCH\nBEGIN_BRANCH\nBRANCH_NAME B\nBEGIN_BRANCH\nBRANCH_NAME C\n"
                    "BEGIN_BRANCH\nBRANCH_NAME D\nEND_BRANCH\nBEGIN_BRANCH\nBRANCH_NAME E\n"}},
         {"a.dat"},
         "== a.dat\nbranch \"A\" {\n}\nbranch \"B\" {\n  branch \"C\" {\n    branch \"D\" {\n    }\n"
         "    branch \"E\" {\n    }\n  }\n}\n"
         "a.dat:4: warning: branch \"B\" has no END_BRANCH: the end of the file closes it and the 2 branches open inside it [unclosed-branch]\n",
         1},
        {__LINE__, "unclosed-branch, alone", {{"a.dat", "BEGIN_BRANCH\nBRANCH_NAME A\nSEPARATOR\n"}}, {"a.dat"},
         "== a.dat\nbranch \"A\" {\n  separator\n}\n"
         "a.dat:1: warning: branch \"A\" has no END_BRANCH: the end of the file closes it [unclosed-branch]\n",
         1},
        {__LINE__, "unnamed-branch", {{"a.dat", "BEGIN_BRANCH\nITEM x\nEND_BRANCH\n"}}, {"a.dat"},
         "== a.dat\nbranch \"NONE\" {\n  item 0 \"x\" \"NONE\" NONE red\n}\n"
         "a.dat:1: warning: the line after BEGIN_BRANCH holds no \"BRANCH_NAME\": the branch is called \"NONE\" and "
         "that line is read as its first entry, an item [unnamed-branch]\n",
         1},
        {__LINE__, "lost-branch", {{"a.dat", "ITEM a\nBEGIN_BRANCH"}}, {"a.dat"},
         "== a.dat\nitem 0 \"a\" \"NONE\" NONE green\n"
         "a.dat:2: warning: BEGIN_BRANCH is the last line: no branch is made [lost-branch]\n",
         1},
        {__LINE__, "unreachable-item, once for all of them", {{"a.dat", Items(0, 102)}}, {"a.dat"},
         "== a.dat\n" + ItemDumps(0, 102) +
             "a.dat:102: warning: item 101 \"n101\" and the item after it can never be chosen: the program runs "
             "items 0 to 100 only [unreachable-item]\n",
         1},
        {__LINE__, "item 100 can still be chosen", {{"a.dat", Items(0, 100)}}, {"a.dat"}, "== a.dat\n" + ItemDumps(0, 100), 0},
        {__LINE__, "long-line", {{"a.dat", strLong + "SEPARATOR\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"" + std::string(1018, 'x') + "\" \"NONE\" NONE red\nseparator\n"
         "a.dat:1: warning: the line is 1105 characters long: only the first 1023 are read [long-line]\n",
         1},
        {__LINE__, "not-text, once per file", {{"a.dat", "ITEM a\0b\nITEM \0\nITEM \x01\n"s}}, {"a.dat"},
         "== a.dat\nitem 0 \"a\uFFFDb\" \"NONE\" NONE green\nitem 1 \"\uFFFD\" \"NONE\" NONE none\n"
         "item 2 \"\\x01\" \"NONE\" NONE none\n"
         "a.dat:1: warning: the line holds a NUL byte: this does not look like a text file, and its later lines are not looked into [not-text]\n",
         1},
        {__LINE__, "not-text, a control character", {{"a.dat", "ITEM \x1b[31mred\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"\\x1B[31mred\" \"NONE\" NONE none\n"
         "a.dat:1: warning: the line holds the control character 0x1B: this does not look like a text file, and its later lines are not looked into [not-text]\n",
         1},
        {__LINE__, "bare-cr", {{"a.dat", "ITEM a\rFUNCTION f\r\n"}}, {"a.dat"},
         "== a.dat\nitem 0 \"a\\rFUNCTION f\" \"NONE\" NONE green\n"
         "a.dat:1: warning: a carriage return inside the line: lines ended by a carriage return alone run together "
         "into one line [bare-cr]\n",
         1},
        {__LINE__, "empty-file", {{"a.dat", ""}}, {"a.dat"}, "== a.dat\na.dat: warning: the file is empty [empty-file]\n", 1},
        {__LINE__, "empty-menu", {{"a.dat", "// only a comment\r\n\r\n"}}, {"a.dat"},
         "== a.dat\na.dat: warning: nothing in the file becomes a menu entry [empty-menu]\n", 1},
        {__LINE__, "a clean file and one with warnings", {{"a.dat", "SEPARATOR\n"}, {"b.dat", "END_BRANCH\nSEPARATOR\n"}},
         {"a.dat", "b.dat"},
         "== a.dat\nseparator\n\n== b.dat\nseparator\n"
         "b.dat:1: warning: END_BRANCH with no branch open closes nothing [stray-end-branch]\n",
         1},

        // ---- [SECTION] exit status 2
        {__LINE__, "a missing file", {}, {"missing.dat"}, "missing.dat: error: no such file\n", 2},
        {__LINE__, "a folder", {{"folder.dat/inside.dat", ""}}, {"folder.dat"}, "folder.dat: error: is a folder\n", 2},
        {__LINE__, "an unreadable file among readable ones", {{"a.dat", "SEPARATOR\n"}, {"b.dat", "END_BRANCH\nSEPARATOR\n"}},
         {"a.dat", "missing.dat", "b.dat"},
         "== a.dat\nseparator\n\nmissing.dat: error: no such file\n\n== b.dat\nseparator\n"
         "b.dat:1: warning: END_BRANCH with no branch open closes nothing [stray-end-branch]\n",
         2},
        {__LINE__, "no file given", {}, {}, "", 2, "ostrel-check: no file given\nTry 'ostrel-check --help'.\n"},
        {__LINE__, "an unknown option", {{"a.dat", "SEPARATOR\n"}}, {"--verbose", "a.dat"}, "", 2,
         "ostrel-check: unknown option '--verbose'\nTry 'ostrel-check --help'.\n"},
    };
}

} // namespace

// Runs the rows one after another, each in a scratch folder of its own, so that a file written for
// one row cannot turn up in the next, for instance where a row needs missing.dat to be absent.
TEST(Checker, EachCaseGivesItsWholeOutputAndExitStatus)
{
    for (const Case& row : Cases()) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szName);
        ScratchDir dir;
        for (const auto& [name, text] : row.files) {
            // Some names hold a folder: "sub/a.dat" needs sub before it can be written, and
            // "folder.dat/inside.dat" is there to make folder.dat itself a folder. For a plain
            // name the parent is the scratch folder, which exists already, and the call does
            // nothing.
            fs::create_directories((dir.Path() / name).parent_path());
            dir.Write(name, text);
        }
        // The scratch folder is the working folder of the run. The arguments can therefore stay
        // relative, and the headings and diagnostics, which repeat them as given, do not depend on
        // where the scratch folder lies.
        const CheckerRun run = RunChecker(dir.Path(), row.args);
        EXPECT_EQ(run.nStatus, row.nStatus);
        // Of the help text only the usage line is held fixed, so its other wording can change
        // without touching this test. Status and error stream are still compared for this row like
        // any other.
        if (row.args == std::vector<std::string>{"--help"})
            EXPECT_TRUE(run.strOut.starts_with("Usage: ostrel-check [--json] FILE.dat...\n")) << run.strOut;
        else
            EXPECT_EQ(run.strOut, row.strOut);
        EXPECT_EQ(run.strErr, row.strErr);
    }
}

// Calls the library directly instead of the program, because the check has to run under another
// user: root may read a file whatever its mode, so with root's rights the file would open and
// there would be no error to see.
TEST(Checker, AFileWithoutReadPermissionIsReportedAsSuch)
{
    ScratchDir dir;
    const std::string strPath = dir.Write("locked.dat", "ITEM a\n");
    ASSERT_EQ(::chmod(strPath.c_str(), 0), 0);
    const AsUser result = CheckAsOrdinaryUser([&] {
        CConfigMenu menu;
        const ostrel::check::FileReport report = ostrel::check::CheckFile(strPath, menu);
        // The whole expectation is folded into the one bool that the callback returns. The file
        // must give a single diagnostic, and its text has neither a line number nor a kind in
        // brackets, as the error concerns the file and not a line in it.
        return !report.readable && report.error == "permission denied" && report.diagnostics.size() == 1 &&
               ostrel::check::FormatDiagnostic(report.diagnostics[0]) == strPath + ": error: permission denied";
    });
    // Skipping keeps "could not be tried" apart from "failed". Without this branch a root account
    // that cannot change user would fail the comparison below, though nothing was learnt about the
    // checker.
    if (result == AsUser::CannotDropRoot)
        GTEST_SKIP() << "running as root and unable to become an ordinary user";
    EXPECT_EQ(result, AsUser::Held);
}

// ---- [SECTION] the JSON form

TEST(Checker, JsonFormMatchesItsGoldenFile)
{
    // Run from inside the data folder so that the golden file holds bare names and no path of the
    // machine. The unreadable name stands in the middle to show that the file after it is still
    // reported, and it accounts for the status 2, so no file called missing.dat may be added to
    // that folder.
    const CheckerRun run = RunChecker(CHECK_DATA, {"--json", "mixed.dat", "missing.dat", "empty.dat"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strOut, ReadFile(CHECK_DATA / "mixed.json"));
    EXPECT_EQ(run.strErr, "");
}

// ---- [SECTION] text as the program shows it

// Names, comments and functions in UTF-8, in Windows-1252 and in bytes that are neither: both
// forms write each as the program shows it, in UTF-8.
TEST(Checker, WritesTextAsTheProgramShowsItInBothForms)
{
    const struct {
        int nLine;
        std::vector<std::string> args;
        const char* szGolden;
    } rows[] = {
        {__LINE__, {"bytes.dat"}, "bytes.out"},
        {__LINE__, {"--json", "bytes.dat"}, "bytes.json"},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szGolden);
        const CheckerRun run = RunChecker(CHECK_DATA, row.args);
        // The status follows from the file's warnings and not from the output form, so both rows
        // expect 1.
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.strOut, ReadFile(CHECK_DATA / row.szGolden));
        // Not made needless by the comparison above: if the golden file had itself been saved with
        // broken bytes, the two would match and only this check would fail.
        EXPECT_TRUE(ostrel::IsUtf8(run.strOut));
    }
}

// Whatever a file holds, the text report is UTF-8 whose only control characters are its line
// ends, and the JSON is UTF-8 with no control character outside its layout's line ends: a
// terminal shows either as it is, and a JSON reader takes every string.
TEST(Checker, BothFormsAreUtf8WithoutRawControlCharactersForAnyBytes)
{
    // The first string needs the s suffix to keep its NUL. The literal before "2J" is split
    // because a hex escape takes in as many hex digits as follow it, so joined up the 2 would
    // become part of the escape.
    const std::string hostile[] = {
        "a NUL \0 inside"s, "a bare CR \r inside", "\xFF\xFE", "cut short \xE2\x82", "\xF0\x9F\x8E",
        "\xC3", "an escape \x1B]0;title\x07", "C1 \xC2\x9B" "2J in UTF-8", "C1 \x9B in Windows-1252",
        "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "\"\\\"", "\x7F\x01\x1F",
    };
    for (const std::string& strBytes : hostile) {
        // The bytes go through the dump's quoting, as the trace is printed when a check fails and
        // should show which string it was.
        SCOPED_TRACE(QuoteForDump(strBytes));
        ScratchDir dir;
        // Puts the same bytes in each place where a file's text reaches the output: item name,
        // comment, function, branch name, and a line of its own. END_BRANCH is left out on purpose
        // to get the unclosed-branch warning, which quotes the branch's name, so the bytes pass
        // through a diagnostic as well as the tree.
        const std::string strPath =
            dir.Write("hostile.dat", "ITEM " + strBytes + "\r\nCOMMENT " + strBytes + "\r\nFUNCTION " + strBytes +
                                         "\r\nBEGIN_BRANCH\r\nBRANCH_NAME " + strBytes + "\r\n" + strBytes + "\r\n");
        CConfigMenu menu;
        const ostrel::check::FileReport report = ostrel::check::CheckFile(strPath, menu);
        // The item and the branch. None of the strings holds a line feed, so the bytes must stay
        // within their lines and leave the file's structure alone. If that failed, the reports
        // below would be checked without some of the texts they are meant to carry.
        ASSERT_EQ(menu.GetRoot().m_children.size(), 2u);
        const std::string strText = ostrel::check::FormatTextReport(report, menu);
        const std::string strJson = ostrel::check::FormatJsonReport(report, menu);
        EXPECT_TRUE(ostrel::IsUtf8(strText)) << strText;
        EXPECT_TRUE(ostrel::IsUtf8(strJson)) << strJson;
        // The cast matters where char is signed: a byte such as 0xC2 would be negative there, less
        // than 0x20, and every non-ASCII letter would count as a control character.
        auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
        // Line feeds are control characters too, so equal counts mean there are no others. A raw
        // tab or carriage return would make the first count larger.
        EXPECT_EQ(std::count_if(strText.begin(), strText.end(), isControl),
                  std::count(strText.begin(), strText.end(), '\n'))
            << strText;
        // Stricter than for the text form: a single report from FormatJsonReport holds no line end
        // either, so the count must be zero.
        EXPECT_EQ(std::count_if(strJson.begin(), strJson.end(), isControl), 0) << strJson;
        // A C1 control, in UTF-8 0xC2 and 0x80 to 0x9F, is escaped as well.
        for (const std::string* pOut : {&strText, &strJson}) {
            // Written as i + 1 < size() because size() - 1 would wrap round for an empty string.
            // The output was found to be UTF-8 above, so 0xC2 can only begin a two-byte character,
            // and a second byte below 0xA0 makes it a C1 control. 0xC2 0xA0, the no-break space,
            // is let through.
            for (std::size_t i = 0; i + 1 < pOut->size(); ++i)
                EXPECT_FALSE((*pOut)[i] == '\xC2' && static_cast<unsigned char>((*pOut)[i + 1]) < 0xA0) << *pOut;
        }
    }
}

// ---- [SECTION] typos, spacing, unnamed branches and files that are no text

// Each file beside its golden report: a misspelt keyword on every line that holds one and on
// none of the near misses; each odd spacing of an item's name; what the line after an
// unnamed BEGIN_BRANCH really becomes; and one warning for the part of a file that is no text.
TEST(Checker, NewDiagnosticsMatchTheirGoldenFiles)
{
    // Each name stands for a pair in the data folder, the input NAME.dat and its expected report
    // NAME.out, so a new entry needs both files, and its input must give at least one warning for
    // the status to be 1.
    for (const char* szName : {"typos", "spacing", "unnamed", "binary"}) {
        SCOPED_TRACE(szName);
        const CheckerRun run = RunChecker(CHECK_DATA, {std::string(szName) + ".dat"});
        EXPECT_EQ(run.nStatus, 1);
        EXPECT_EQ(run.strOut, ReadFile(CHECK_DATA / (std::string(szName) + ".out")));
    }
}

// The reader is unchanged by what the checker says: the misspelt lines make nothing.
TEST(Checker, ATypoFileReadsAsThoughItsMisspeltLinesWereNotThere)
{
    CConfigMenu menu;
    const ostrel::check::FileReport report = ostrel::check::CheckFile((CHECK_DATA / "typos.dat").string(), menu);
    EXPECT_EQ(DumpTree(menu.GetRoot()), "item 0 \"ok\" \"NONE\" NONE amber\n");
    std::vector<int> lines;
    for (const auto& d : report.diagnostics) {
        EXPECT_EQ(d.kind, "keyword-typo");
        lines.push_back(d.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

// Every kind of diagnostic that the test files and the examples give has its entry in the manual.
TEST(Checker, TheManualDescribesEveryKindTheFilesGive)
{
    const std::string strManual = ReadFile(OSTREL_CHECK_MANUAL);
    std::set<std::string> kinds;
    for (const fs::path& dir : {CHECK_DATA, EXAMPLES}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            // The golden files lie in the same folder and are not input for the checker.
            if (entry.path().extension() != ".dat")
                continue;
            CConfigMenu menu;
            for (const auto& d : ostrel::check::CheckFile(entry.path().string(), menu).diagnostics)
                kinds.insert(d.kind);
        }
    }
    // Guards the loop below, which would pass without checking anything if the folders were empty
    // or the files had another extension. Kinds given only by the table of cases above do not
    // count here, since just the .dat files in the two folders are read.
    EXPECT_GE(kinds.size(), 17u);
    // The kind must fill a .B line of the manual's source by itself. A mention in running text, or
    // a longer name that contains it, does not count as its entry.
    for (const std::string& kind : kinds)
        EXPECT_NE(strManual.find("\n.B " + kind + "\n"), std::string::npos) << kind;
}

// ---- [SECTION] the examples

// The same names, in a UTF-8 file and in a Windows-1252 one: printed alike, as the program shows
// them, though the bytes the program holds differ.
TEST(Checker, TheUtf8AndWindows1252ExamplesPrintTheSameNames)
{
    const CheckerRun run = RunChecker(EXAMPLES, {"utf8.dat", "windows1252.dat"});
    EXPECT_EQ(run.nStatus, 0) << run.strOut;
    EXPECT_EQ(run.strOut, ReadFile(CHECK_DATA / "names.out"));
    // Reports are parted by a blank line, and the match begins at the line feed that makes it. The
    // text before the match therefore ends with the first report's own last line end, just as the
    // second report does, and the two can be compared once their headings are cut off.
    const std::size_t nSecond = run.strOut.find("\n== windows1252.dat\n");
    // Has to stop the test: with npos the first substr below would take the whole output, and
    // nSecond + 1 would wrap round to 0, so the comparison would be of the wrong pieces.
    ASSERT_NE(nSecond, std::string::npos);
    EXPECT_EQ(run.strOut.substr(0, nSecond).substr(std::string("== utf8.dat").size()),
              run.strOut.substr(nSecond + 1).substr(std::string("== windows1252.dat").size()));

    const CheckerRun json = RunChecker(EXAMPLES, {"--json", "utf8.dat", "windows1252.dat"});
    EXPECT_EQ(json.nStatus, 0);
    EXPECT_EQ(json.strOut, ReadFile(CHECK_DATA / "names.json"));

    // Equal reports would prove nothing if both files held the same bytes. Loading them and
    // finding different dumps shows that the likeness comes from how the checker writes the names.
    CConfigMenu utf8;
    CConfigMenu cp1252;
    ASSERT_TRUE(utf8.Load((EXAMPLES / "utf8.dat").string()));
    ASSERT_TRUE(cp1252.Load((EXAMPLES / "windows1252.dat").string()));
    EXPECT_NE(DumpTree(utf8.GetRoot()), DumpTree(cp1252.GetRoot())) << "the tests' notation keeps the bytes apart";
}

// Clean but for the one unknown function it shows on purpose.
TEST(Checker, TheTourWarnsOfItsUnknownFunctionOnly)
{
    // Status 1 says no more than that there was some warning; it is the golden file that holds the
    // tour to the single one.
    const CheckerRun run = RunChecker(EXAMPLES, {"tour.dat"});
    EXPECT_EQ(run.nStatus, 1) << run.strOut;
    EXPECT_EQ(run.strOut, ReadFile(CHECK_DATA / "tour.out"));
}

TEST(Checker, ThePitfallsFileShowsEachPitfall)
{
    CConfigMenu menu;
    const ostrel::check::FileReport report = ostrel::check::CheckFile((EXAMPLES / "pitfalls.dat").string(), menu);
    std::set<std::string> kinds;
    for (const auto& d : report.diagnostics)
        kinds.insert(d.kind);
    // What a text file can show; the signs of a file that is no text, and empty files, are
    // covered by the cases above.
    const std::set<std::string> expected = {
        "hidden-statement", "keyword-case",   "keyword-typo",     "keyword-in-word",  "shadowed-keyword", "item-name",
        "stray-line",       "stray-end-branch", "unclosed-branch", "unnamed-branch",   "lost-branch",
        "unknown-function", "unreachable-item", "long-line"};
    // Equality works both ways: a pitfall that drops out of the file fails, and so does a kind
    // that newly appears in it. Take care when editing the file: lost-branch needs BEGIN_BRANCH as
    // the very last line, so text added at the end removes it, and unreachable-item needs more
    // than 101 items.
    EXPECT_EQ(kinds, expected);

    const CheckerRun run = RunChecker(EXAMPLES, {"pitfalls.dat"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, ReadFile(CHECK_DATA / "pitfalls.out"));
}

// ---- [SECTION] one loader

TEST(Checker, BuildsTheTreeThatTheProgramLoads)
{
    std::vector<fs::path> files;
    // The folder iterator does not go down into subfolders, which is why "malformed" is listed by
    // itself.
    for (const fs::path& dir : {MENU_DATA, MENU_DATA / "malformed", EXAMPLES, CHECK_DATA}) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() == ".dat")
                files.push_back(entry.path());
        }
    }
    // Keeps the test from passing on an empty list when a folder or the extension changes.
    EXPECT_GE(files.size(), 15u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        CConfigMenu loaded;
        // Holds for the malformed and binary files too: odd content is no reason for Load to fail,
        // so each .dat file in these folders must load before its tree can be compared.
        ASSERT_TRUE(loaded.Load(file.string()));
        // A fresh menu that CheckFile fills itself, so two separately built trees are compared.
        // The last id is compared along with the dumps, so the two must also agree on how far the
        // numbering went.
        CConfigMenu checked;
        const ostrel::check::FileReport report = ostrel::check::CheckFile(file.string(), checked);
        EXPECT_TRUE(report.readable);
        EXPECT_EQ(DumpTree(checked.GetRoot()), DumpTree(loaded.GetRoot()));
        EXPECT_EQ(checked.GetLastId(), loaded.GetLastId());
    }
}

// ---- [SECTION] one reading of the format

namespace {

// The role the loader gave the file's first line.
class FirstLineRole final : public CLoadObserver {
public:
    // Called by Load as it reads, with lines counted from 1. The file under test has three lines,
    // and without the condition the role of the END_BRANCH line would overwrite the one that is
    // wanted.
    void OnLine(std::size_t nLine, std::string_view /*line*/, LineRole role) override
    {
        if (nLine == 1)
            m_role = role;
    }
    LineRole m_role = LineRole::Unrecognised;
};

// What the tree shows of a line read as role, followed by a BRANCH_NAME line and END_BRANCH.
std::string TreeOfWinner(LineRole role)
{
    // For an item only the start is given, as its name depends on the pair being tried. After a
    // separator the BRANCH_NAME and END_BRANCH lines are stray and add nothing to the tree. The
    // empty string stands for roles that leave no entry, and the caller has to treat it
    // separately.
    switch (role) {
    case LineRole::Separator: return "separator\n";
    case LineRole::BeginBranch: return "branch \"probe\" {\n}\n";
    case LineRole::Item: return "item 0";
    default: return "";
    }
}

} // namespace

// For every two keywords of the line rules on one line, in either order: the loader reads the
// line by the rule that comes first in the format, the tree shows it, and the checker's warning
// names the same winner, read from what the loader did.
TEST(Checker, NamesTheKeywordThatWinsALineAsTheLoaderReadsIt)
{
    using ostrel::menu_format::KeywordOf;
    using ostrel::menu_format::LINE_RULES;
    using ostrel::menu_format::SkipsLine;
    // Takes ordered pairs, so that "ITEM then SEPARATOR" and "SEPARATOR then ITEM" are both tried:
    // the place in the line must not change the winner, though it does decide whether a skipped
    // line earns a warning.
    for (std::size_t nFirst = 0; nFirst < LINE_RULES.size(); ++nFirst) {
        for (std::size_t nSecond = 0; nSecond < LINE_RULES.size(); ++nSecond) {
            if (nFirst == nSecond)
                continue;
            const std::string strFirst(LINE_RULES[nFirst].text);
            const std::string strSecond(LINE_RULES[nSecond].text);
            const std::string strLine = strFirst + " then " + strSecond;
            SCOPED_TRACE(strLine);
            ScratchDir dir;
            const std::string strPath = dir.Write("pair.dat", strLine + "\r\nBRANCH_NAME probe\r\nEND_BRANCH\r\n");

            CConfigMenu loaded;
            FirstLineRole observer;
            ASSERT_TRUE(loaded.Load(strPath, observer));
            // On the first line no branch can be open, so the loader reports a winning END_BRANCH
            // as stray, while the rule carries the plain role. The two are made equal here before
            // they are compared.
            const LineRole role = observer.m_role == LineRole::StrayEndBranch ? LineRole::EndBranch : observer.m_role;
            // A lower index in LINE_RULES means an earlier rule, so the smaller of the two must
            // win in both orders.
            EXPECT_EQ(role, LINE_RULES[std::min(nFirst, nSecond)].role) << "the first rule decides";
            const std::string strTree = DumpTree(loaded.GetRoot());
            // Needs its own branch because starts_with is true for an empty string: a line that
            // should make no entry would pass with whatever tree it had made.
            if (TreeOfWinner(role).empty())
                EXPECT_EQ(strTree, "");
            else
                EXPECT_TRUE(strTree.starts_with(TreeOfWinner(role))) << strTree;

            // Taken from the role the loader reported and not from the indexes, so the warning
            // expected below is tied to what the loader really did.
            const std::string strWinner(KeywordOf(role));
            const std::string strLoser = strWinner == strFirst ? strSecond : strFirst;
            // At most one warning. "ITEM then SEPARATOR" is read as a separator and must give
            // shadowed-keyword with ITEM as the loser. "ITEM then #" is skipped and must give
            // hidden-statement. "# then ITEM" gives none, and neither do two skipping markers, as
            // no statement is lost there.
            std::vector<std::string> expected;
            if (!SkipsLine(role))
                expected.push_back("shadowed-keyword: the line holds \"" + strLoser + "\" too, but \"" + strWinner +
                                   "\" comes first");
            else if (strWinner == strSecond && !SkipsLine(LINE_RULES[nFirst].role))
                expected.push_back("hidden-statement: the line holds \"" + strLoser +
                                   "\" but is skipped because it also holds \"" + strWinner + "\"");
            // A line that begins with a skipping rule's marker is a comment on purpose.

            CConfigMenu checked;
            std::vector<std::string> told;
            for (const auto& d : ostrel::check::CheckFile(strPath, checked).diagnostics) {
                if (d.line == 1 && (d.kind == "shadowed-keyword" || d.kind == "hidden-statement"))
                    told.push_back(d.kind + ": " + d.text.substr(0, d.text.find(':')));
            }
            EXPECT_EQ(told, expected);
        }
    }
}

// ---- [SECTION] the library's formatting

TEST(Checker, FormatsDiagnosticsLikeACompiler)
{
    using ostrel::check::Severity;
    const struct {
        int nLine;
        ostrel::check::Diagnostic d;
        const char* szText;
    } rows[] = {
        {__LINE__, {"a.dat", 3, "text", Severity::Warning, "keyword-case"}, "a.dat:3: warning: text [keyword-case]"},
        {__LINE__, {"a.dat", 0, "the file is empty", Severity::Warning, "empty-file"}, "a.dat: warning: the file is empty [empty-file]"},
        {__LINE__, {"dir/b.dat", 0, "no such file", Severity::Error, "unreadable"}, "dir/b.dat: error: no such file"},
        {__LINE__, {"a.dat", 2, "text", Severity::Warning, ""}, "a.dat:2: warning: text"},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szText);
        EXPECT_EQ(ostrel::check::FormatDiagnostic(row.d), row.szText);
    }
}
