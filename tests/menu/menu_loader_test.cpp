// The configuration loader: statements, values, line ends, hostile files and failures to open.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "menu/config_menu.h"
#include "menu/tree_dump.h"
#include "tests/menu/event_log.h"
#include "tests/menu/tree_check.h"
#include "tests/support/scratch_dir.h"

using namespace std::string_literals;

using test_support::AsUser;
using test_support::CheckAsOrdinaryUser;
using test_support::ReadFile;
using test_support::RunOnSmallStack;
using test_support::ScratchDir;

namespace {

// Puts a carriage return before each line feed without looking at what stands there already, so
// the input must hold bare line feeds. "a\r\n" would become "a\r\r\n", and the loader drops just
// one closing carriage return; rows that write their own line ends are therefore marked
// Ends::AsWritten.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Loads the file at strPath and returns the dump of the tree. The tree must keep its
// invariants, and loading with an observer must give the same tree.
std::string LoadFileDump(const std::string& strPath)
{
    CConfigMenu menu;
    // EXPECT and not ASSERT, as the ASSERT macros return without a value and cannot stand in a
    // function that returns a string. After a failed load the dump of what is left is still
    // returned, so the caller's comparison usually fails as well.
    EXPECT_TRUE(menu.Load(strPath));
    EXPECT_EQ(CheckTree(menu), "");
    const std::string strDump = DumpTree(menu.GetRoot());

    // A second menu, so that neither tree nor numbering can carry over from the load above. What
    // the log wrote down is not looked at here; it only makes the loader report while it builds
    // the tree.
    CConfigMenu observed;
    EventLog log;
    EXPECT_TRUE(observed.Load(strPath, log));
    EXPECT_EQ(DumpTree(observed.GetRoot()), strDump) << "an observer changed the tree";
    EXPECT_EQ(observed.GetLastId(), menu.GetLastId());
    return strDump;
}

// The same for text written to a file.
std::string LoadDump(const std::string& text)
{
    // dir stays in scope until the load and the dump are done, so the file is there for both loads
    // of LoadFileDump.
    ScratchDir dir;
    return LoadFileDump(dir.Write("menu.dat", text));
}

// Both suits texts with bare line feeds whose tree must not depend on the line end. AsWritten is
// for rows where the line end itself is tested or where characters are counted up to the cut, as
// an added carriage return would shift what the row is about.
enum class Ends {
    Both,     // the text as written (line feeds) and again with every line feed as CR LF
    AsWritten // the text exactly as written
};

// One row of the statement table: a text to load and the dump its tree must give.
struct Case {
    // The row's own __LINE__, handed to ScopedTrace so that a failure points at the row and not at
    // the loop that runs it.
    int nLine;
    const char* szName;
    // A std::string, as some texts hold NUL bytes. Such rows need the s suffix on their literal;
    // without it the text would end at the first NUL.
    std::string strText;
    // Compared as a whole with DumpTree's text, so indentation, quoting and the closing line feed
    // all count.
    std::string strTree;
    Ends ends = Ends::Both;
};

// Builds lines of an exact length around the 1023 characters that take part. "ITEM " uses 5 of
// them, which leaves 1018 for a name; "COMMENT " uses 8, which leaves 1015 for a comment.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// More distinct functions than the loader keeps at hand, each coming back after the others.
Case ManyFunctionsCase(int nLine)
{
    // Text and expected tree start empty and grow side by side in the loop. nLine comes from the
    // caller, so a failure points at the place in the table where this case is listed.
    Case row{nLine, "more distinct functions than are kept at hand, each coming back", "", ""};
    // Counts on through all three rounds: 60 items, numbered 0 to 59.
    int nId = 0;
    for (const int nRound : {0, 1, 2}) {
        // 7 and 20 share no factor, so (i * 7) % 20 meets each of the 20 functions once: 0, 7, 14,
        // 1, 8 and so on. The middle round runs from 19 down to 0 and the last begins with 0
        // again, so items 39 and 40 have the same function in direct succession, while other
        // repeats come after many different ones.
        for (int i = 0; i < 20; ++i) {
            // Every round in another order, and same-length names throughout.
            const int nFunction = nRound == 1 ? 19 - i : (i * 7) % 20;
            // Function 0 is "fna" and function 19 is "fnt". The names differ in their last letter
            // only, so a lookup that compared lengths or beginnings would hand an item the wrong
            // text.
            const std::string strName = "fn" + std::string(1, static_cast<char>('a' + nFunction));
            row.strText += "ITEM x\nFUNCTION " + strName + "\n";
            // The expected upper-case form is worked out here by plain letter arithmetic, apart
            // from the loader's own conversion. That holds because each character of the name is a
            // lower-case ASCII letter.
            std::string strUpper = strName;
            for (char& c : strUpper)
                c = static_cast<char>(c - 'a' + 'A');
            // nId goes up here, once for each ITEM line added above, which keeps the expected
            // numbers in step with the text.
            row.strTree += "item " + std::to_string(nId++) + " \"x\" \"NONE\" " + strUpper + " red\n";
        }
    }
    return row;
}

// In the expected trees an item reads: number, quoted name, quoted comment, function, colour word.
// "NONE" means that the follow-up line was absent, while "" means that its keyword was there with
// nothing after it. The colour word goes with the name and not with comment or function: in this
// table names starting with a to f read green, with I, M, O or P amber, with x to z red, and an
// empty name or one with a leading space reads none.
std::vector<Case> StatementCases()
{
    // A COMMENT or FUNCTION value starts one character after the keyword, whatever that character
    // is: in "COMMENTxy z" the x is skipped and "y z" remains. In the long-line rows count the
    // characters before the line feed: 1018 x and "ITEM y" make 1024, so the y is lost and the
    // name is empty. 1013 c and "COMMENT x\r" make exactly 1023, so that carriage return stays in
    // the value and the one after it falls to the cut.
    return {
        // ---- [SECTION] the statements
        {__LINE__, "empty file", "", ""},
        {__LINE__, "only comments", "// one\n# two\n  // ITEM hidden\n", ""},
        {__LINE__, "blank lines, free text and stray follow-up keywords",
         "\n\nhello\nCOMMENT stray\nFUNCTION stray\nBRANCH_NAME stray\n", ""},
        {__LINE__, "item with comment and function",
         "ITEM Open a file\nCOMMENT any text\nFUNCTION file_open\n",
         "item 0 \"Open a file\" \"any text\" FILE_OPEN amber\n"},
        {__LINE__, "item with function only", "ITEM Pick\nFUNCTION PICK_COLOR\n",
         "item 0 \"Pick\" \"NONE\" PICK_COLOR amber\n"},
        {__LINE__, "item with comment only", "ITEM Pick\nCOMMENT c\n", "item 0 \"Pick\" \"c\" NONE amber\n"},
        {__LINE__, "item alone", "ITEM Open\n", "item 0 \"Open\" \"NONE\" NONE amber\n"},
        {__LINE__, "separator", "SEPARATOR\nxx SEPARATOR yy\n", "separator\nseparator\n"},
        {__LINE__, "branch with name", "BEGIN_BRANCH\nBRANCH_NAME Colours\nITEM Pick\nEND_BRANCH\n",
         "branch \"Colours\" {\n  item 0 \"Pick\" \"NONE\" NONE amber\n}\n"},
        {__LINE__, "numbering follows ITEM lines across branches",
         "ITEM a\nBEGIN_BRANCH\nBRANCH_NAME B\nITEM b\nBEGIN_BRANCH\nBRANCH_NAME C\nITEM c\n"
         "END_BRANCH\nITEM d\nEND_BRANCH\nITEM e\n",
         "item 0 \"a\" \"NONE\" NONE green\nbranch \"B\" {\n  item 1 \"b\" \"NONE\" NONE green\n"
         "  branch \"C\" {\n    item 2 \"c\" \"NONE\" NONE green\n  }\n  item 3 \"d\" \"NONE\" NONE green\n}\n"
         "item 4 \"e\" \"NONE\" NONE green\n"},
        {__LINE__, "missing END_BRANCH is closed by the end of input with every enclosing branch",
         "BEGIN_BRANCH\nBRANCH_NAME A\nBEGIN_BRANCH\nBRANCH_NAME B\nITEM x\n",
         "branch \"A\" {\n  branch \"B\" {\n    item 0 \"x\" \"NONE\" NONE red\n  }\n}\n"},
        {__LINE__, "surplus END_BRANCH at top level is ignored",
         "END_BRANCH\nITEM a\nEND_BRANCH\nEND_BRANCH\nSEPARATOR\n",
         "item 0 \"a\" \"NONE\" NONE green\nseparator\n"},
        {__LINE__, "BEGIN_BRANCH as the last line creates nothing", "ITEM a\nBEGIN_BRANCH\n",
         "item 0 \"a\" \"NONE\" NONE green\n"},
        {__LINE__, "BEGIN_BRANCH as the last line inside a branch",
         "BEGIN_BRANCH\nBRANCH_NAME A\nSEPARATOR\nBEGIN_BRANCH\n",
         "branch \"A\" {\n  separator\n}\n"},
        {__LINE__, "empty branch name", "BEGIN_BRANCH\nBRANCH_NAME\nEND_BRANCH\n", "branch \"\" {\n}\n"},
        {__LINE__, "the name line is tested before the general rules",
         "BEGIN_BRANCH\n// BRANCH_NAME x\nEND_BRANCH\n", "branch \"x\" {\n}\n"},
        {__LINE__, "branch name may hold other keywords", "BEGIN_BRANCH\nBRANCH_NAME ITEM x\nEND_BRANCH\n",
         "branch \"ITEM x\" {\n}\n"},

        // ---- [SECTION] rule order
        {__LINE__, "an ITEM line with # is skipped, and its follow-up lines with it",
         "ITEM #1\nCOMMENT c\nFUNCTION f\n", ""},
        {__LINE__, "an ITEM line with // is skipped", "ITEM a // note\nFUNCTION f\n", ""},
        {__LINE__, "SEPARATOR in an item name makes a separator", "ITEM SEPARATOR line\n", "separator\n"},
        {__LINE__, "END_BRANCH in an item name closes the branch",
         "BEGIN_BRANCH\nBRANCH_NAME B\nITEM END_BRANCH now\nITEM after\n",
         "branch \"B\" {\n}\nitem 0 \"after\" \"NONE\" NONE green\n"},
        {__LINE__, "SEPARATOR comes before BEGIN_BRANCH", "BEGIN_BRANCH SEPARATOR\nITEM a\n",
         "separator\nitem 0 \"a\" \"NONE\" NONE green\n"},
        {__LINE__, "BEGIN_BRANCH comes before END_BRANCH", "BEGIN_BRANCH END_BRANCH\nBRANCH_NAME B\nITEM a\n",
         "branch \"B\" {\n  item 0 \"a\" \"NONE\" NONE green\n}\n"},
        {__LINE__, "keywords are case-sensitive, functions are upper-cased",
         "item Open\nITEM x\nFUNCTION message_box\n", "item 0 \"x\" \"NONE\" MESSAGE_BOX red\n"},
        {__LINE__, "only ASCII letters of a function are upper-cased", "ITEM x\nFUNCTION aZ9_\xe9\xff-b\n",
         "item 0 \"x\" \"NONE\" \"AZ9_\\xE9\\xFF-B\" red\n"},

        // ---- [SECTION] values
        {__LINE__, "a keyword that ends the line gives an empty value", "ITEM x\nCOMMENT\nFUNCTION\n",
         "item 0 \"x\" \"\" \"\" red\n"},
        {__LINE__, "a keyword and one space give an empty value", "ITEM x\nCOMMENT \nFUNCTION \n",
         "item 0 \"x\" \"\" \"\" red\n"},
        {__LINE__, "exactly one character after the keyword is skipped",
         "ITEM x\nCOMMENTxy z\nFUNCTION  two\n", "item 0 \"x\" \"y z\" \" TWO\" red\n"},
        {__LINE__, "the value follows the keyword's first occurrence",
         "ITEM x\nmy COMMENT is COMMENT here\nFUNCTION FUNCTION\n",
         "item 0 \"x\" \"is COMMENT here\" FUNCTION red\n"},
        {__LINE__, "an item name follows the first space anywhere in the line",
         "  ITEM indented\nMENUITEMS\nITEM\nITEM \n",
         "item 0 \" ITEM indented\" \"NONE\" NONE none\nitem 1 \"MENUITEMS\" \"NONE\" NONE amber\n"
         "item 2 \"ITEM\" \"NONE\" NONE amber\nitem 3 \"\" \"NONE\" NONE none\n"},
        {__LINE__, "a comment line may mention FUNCTION; the next line is the function",
         "ITEM a\nCOMMENT c FUNCTION f\nFUNCTION g\n",
         "item 0 \"a\" \"c FUNCTION f\" G green\n"},
        {__LINE__, "NUL bytes are ordinary characters", "ITEM a\0b\nFUNCTION x\0y\n"s,
         "item 0 \"a\\x00b\" \"NONE\" \"X\\x00Y\" green\n"},

        {__LINE__, "a name of a whole line without a space", "ITEM" + Repeat('n', 1019) + "\n",
         "item 0 \"ITEM" + Repeat('n', 1019) + "\" \"NONE\" NONE amber\n", Ends::AsWritten},

        // ---- [SECTION] functions: items share the text of one they had lately
        {__LINE__, "functions that differ in one byte, in case only, or by a NUL",
         "ITEM a\nFUNCTION abc\nITEM b\nFUNCTION abd\nITEM c\nFUNCTION ABC\nITEM d\nFUNCTION abc\0\n"
         "ITEM e\nFUNCTION ab\nITEM f\nFUNCTION abc\n"s,
         "item 0 \"a\" \"NONE\" ABC green\nitem 1 \"b\" \"NONE\" ABD green\nitem 2 \"c\" \"NONE\" ABC green\n"
         "item 3 \"d\" \"NONE\" \"ABC\\x00\" green\nitem 4 \"e\" \"NONE\" AB green\n"
         "item 5 \"f\" \"NONE\" ABC green\n"},
        {__LINE__, "a function none is NONE, an empty one stays empty",
         "ITEM a\nFUNCTION none\nITEM b\nFUNCTION\nITEM c\nFUNCTION none\nITEM d\nFUNCTION \n",
         "item 0 \"a\" \"NONE\" NONE green\nitem 1 \"b\" \"NONE\" \"\" green\n"
         "item 2 \"c\" \"NONE\" NONE green\nitem 3 \"d\" \"NONE\" \"\" green\n"},
        ManyFunctionsCase(__LINE__),

        // ---- [SECTION] follow-up lines are never swallowed
        {__LINE__, "two ITEM lines in a row give two items", "ITEM a\nITEM b\n",
         "item 0 \"a\" \"NONE\" NONE green\nitem 1 \"b\" \"NONE\" NONE green\n"},
        {__LINE__, "items with and without follow-ups, in a row",
         "ITEM a\nITEM b\nCOMMENT c\nITEM d\nFUNCTION f\nITEM e\n",
         "item 0 \"a\" \"NONE\" NONE green\nitem 1 \"b\" \"c\" NONE green\nitem 2 \"d\" \"NONE\" F green\n"
         "item 3 \"e\" \"NONE\" NONE green\n"},
        {__LINE__, "an item right before END_BRANCH still closes its branch",
         "BEGIN_BRANCH\nBRANCH_NAME B\nITEM x\nEND_BRANCH\nITEM y\n",
         "branch \"B\" {\n  item 0 \"x\" \"NONE\" NONE red\n}\nitem 1 \"y\" \"NONE\" NONE red\n"},
        {__LINE__, "an item with a comment right before END_BRANCH still closes its branch",
         "BEGIN_BRANCH\nBRANCH_NAME B\nITEM x\nCOMMENT c\nEND_BRANCH\nITEM y\n",
         "branch \"B\" {\n  item 0 \"x\" \"c\" NONE red\n}\nitem 1 \"y\" \"NONE\" NONE red\n"},
        {__LINE__, "a follow-up line holding COMMENT is a comment even if it holds END_BRANCH",
         "BEGIN_BRANCH\nBRANCH_NAME B\nITEM x\nCOMMENT END_BRANCH\nITEM y\nEND_BRANCH\n",
         "branch \"B\" {\n  item 0 \"x\" \"END_BRANCH\" NONE red\n  item 1 \"y\" \"NONE\" NONE red\n}\n"},
        {__LINE__, "a follow-up line holding FUNCTION is a function even if it holds //",
         "ITEM x\nFUNCTION // separator\n", "item 0 \"x\" \"NONE\" \"// SEPARATOR\" red\n"},
        {__LINE__, "the line after a comment line without FUNCTION is a statement",
         "ITEM a\nCOMMENT c\nSEPARATOR\n", "item 0 \"a\" \"c\" NONE green\nseparator\n"},
        {__LINE__, "a second COMMENT line is a stray line", "ITEM a\nCOMMENT c\nCOMMENT d\nFUNCTION f\n",
         "item 0 \"a\" \"c\" NONE green\n"},
        {__LINE__, "COMMENT after FUNCTION is a stray line", "ITEM a\nFUNCTION f\nCOMMENT c\n",
         "item 0 \"a\" \"NONE\" F green\n"},
        {__LINE__, "BEGIN_BRANCH followed by an ITEM line names the branch NONE and keeps the item",
         "BEGIN_BRANCH\nITEM x\nEND_BRANCH\n",
         "branch \"NONE\" {\n  item 0 \"x\" \"NONE\" NONE red\n}\n"},
        {__LINE__, "BEGIN_BRANCH followed by END_BRANCH gives an empty branch",
         "BEGIN_BRANCH\nEND_BRANCH\nITEM a\n",
         "branch \"NONE\" {\n}\nitem 0 \"a\" \"NONE\" NONE green\n"},
        {__LINE__, "BEGIN_BRANCH followed by BEGIN_BRANCH nests",
         "BEGIN_BRANCH\nBEGIN_BRANCH\nBRANCH_NAME in\nEND_BRANCH\nSEPARATOR\nEND_BRANCH\n",
         "branch \"NONE\" {\n  branch \"in\" {\n  }\n  separator\n}\n"},

        // ---- [SECTION] line ends
        {__LINE__, "bare line feeds keep every character",
         "ITEM Open\nCOMMENT text\nFUNCTION f\n", "item 0 \"Open\" \"text\" F amber\n", Ends::AsWritten},
        {__LINE__, "CR LF drops the carriage return", "ITEM Open\r\nCOMMENT text\r\nFUNCTION f\r\n",
         "item 0 \"Open\" \"text\" F amber\n", Ends::AsWritten},
        {__LINE__, "a last line without line end keeps every character", "ITEM Open",
         "item 0 \"Open\" \"NONE\" NONE amber\n", Ends::AsWritten},
        {__LINE__, "a last follow-up line without line end", "ITEM a\r\nCOMMENT c\r\nFUNCTION f",
         "item 0 \"a\" \"c\" F green\n", Ends::AsWritten},
        {__LINE__, "only a closing carriage return is dropped", "ITEM a\rb\nITEM Open\r\r\n",
         "item 0 \"a\\rb\" \"NONE\" NONE green\nitem 1 \"Open\\r\" \"NONE\" NONE amber\n", Ends::AsWritten},
        {__LINE__, "a line of a lone carriage return is empty", "ITEM a\r\n\r\nFUNCTION f\r\n",
         "item 0 \"a\" \"NONE\" NONE green\n", Ends::AsWritten},

        // ---- [SECTION] long lines: 1023 characters take part, the rest of the line is dropped
        {__LINE__, "a long item line is cut, and its rest is not a further line",
         "ITEM " + Repeat('a', 2000) + "\nFUNCTION f\n",
         "item 0 \"" + Repeat('a', 1018) + "\" \"NONE\" F green\n"},
        {__LINE__, "a keyword past the cut is not seen", Repeat('x', 1023) + "ITEM y\nSEPARATOR\n",
         "separator\n"},
        {__LINE__, "a keyword the cut runs through is not seen", Repeat('x', 1021) + "ITEM y\nSEPARATOR\n",
         "separator\n"},
        {__LINE__, "a line of exactly 1023 characters is whole",
         Repeat('x', 1017) + "ITEM y\nFUNCTION f\n", "item 0 \"y\" \"NONE\" F red\n",
         Ends::AsWritten},
        {__LINE__, "a line of 1024 characters loses its last",
         Repeat('x', 1018) + "ITEM y\nFUNCTION f\n", "item 0 \"\" \"NONE\" F none\n", Ends::AsWritten},
        {__LINE__, "a carriage return as the 1023rd character is dropped",
         Repeat('x', 1016) + "ITEM y\r\nFUNCTION f\r\n", "item 0 \"y\" \"NONE\" F red\n",
         Ends::AsWritten},
        {__LINE__, "a carriage return as the 1023rd character of a longer line is kept",
         Repeat('x', 1016) + "ITEM y\rz\nFUNCTION f\r\n", "item 0 \"y\\r\" \"NONE\" F red\n",
         Ends::AsWritten},
        {__LINE__, "a comment cut right after a carriage return keeps it",
         "ITEM a\r\n" + Repeat('c', 1013) + "COMMENT x\r\r\n", "item 0 \"a\" \"x\\r\" NONE green\n",
         Ends::AsWritten},
        {__LINE__, "a carriage return past the cut goes with the rest",
         Repeat('x', 1017) + "ITEM y\r\nFUNCTION f\r\n", "item 0 \"y\" \"NONE\" F red\n",
         Ends::AsWritten},
        {__LINE__, "a long comment is cut",
         "ITEM a\nCOMMENT " + Repeat('c', 1500) + "\nFUNCTION f\n",
         "item 0 \"a\" \"" + Repeat('c', 1015) + "\" F green\n"},
        {__LINE__, "a long last line without line end", "SEPARATOR\n" + Repeat('z', 100000) + " ITEM",
         "separator\n"},
    };
}

} // namespace

// ---- [SECTION] statements, values and line ends

TEST(Loader, LoadsEachCaseToItsTree)
{
    // A mismatch in one row does not stop the others, as the checks here are EXPECTs.
    for (const Case& row : StatementCases()) {
        // The class is used directly because the SCOPED_TRACE macro would record this line for
        // each row; this way the trace names the row's line in the table.
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szName);
        EXPECT_EQ(LoadDump(row.strText), row.strTree);
        // The closing carriage return is dropped, so the same tree must come out. On a line longer
        // than 1023 characters it lies past the cut and goes with the rest.
        if (row.ends == Ends::Both) {
            // Lives until the end of this block, so only failures of the second pass carry the
            // note and the two passes can be told apart.
            SCOPED_TRACE("with CR LF line ends");
            EXPECT_EQ(LoadDump(WithCrLf(row.strText)), row.strTree);
        }
    }
}

// ---- [SECTION] whole files

namespace {

// Lists the .dat files directly in dir. Subfolders are not entered, which keeps the files in
// "malformed" out of the run over DATA_DIR itself. A folder that does not exist makes the iterator
// throw instead of giving an empty list.
std::vector<std::filesystem::path> FixturesIn(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Leaves out the .tree files that lie beside the fixtures.
        if (entry.path().extension() == ".dat")
            files.push_back(entry.path());
    }
    // The iterator gives entries in no specified order; sorting makes the runs, and the order of
    // their failures, repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Each fixture.dat loads to the tree in fixture.tree beside it; a fixture without a .tree is
// only checked for a sound tree.
void CheckFixtures(const std::filesystem::path& dir, std::size_t nAtLeast)
{
    const auto files = FixturesIn(dir);
    // Without a lower bound an empty folder would pass, as the loop below would have nothing to
    // check.
    EXPECT_GE(files.size(), nAtLeast) << "fixtures missing in " << dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // LoadFileDump also checks the tree's invariants and compares with an observed load, so a
        // fixture without a .tree file still gets those checks.
        const std::string strFirst = LoadFileDump(file.string());
        // A copy, because replace_extension changes the path in place: sample.dat becomes
        // sample.tree.
        auto tree = file;
        tree.replace_extension(".tree");
        if (std::filesystem::exists(tree)) {
            // The comparison is exact, so a .tree file has to hold the dump just as DumpTree
            // writes it, line ends included.
            EXPECT_EQ(strFirst, ReadFile(tree));
        }
        // The same file again gives the same tree: nothing of the first load lingers.
        CConfigMenu menu;
        ASSERT_TRUE(menu.Load(file.string()));
        // The second load goes into the same object on purpose. Nodes that were kept would appear
        // twice in the dump, and numbering that went on would give other item numbers than
        // strFirst has.
        ASSERT_TRUE(menu.Load(file.string()));
        EXPECT_EQ(DumpTree(menu.GetRoot()), strFirst);
    }
}

// The folder of the golden fixtures; the "malformed" folder lies below it.
const std::filesystem::path DATA_DIR = OSTREL_MENU_TEST_DATA;

} // namespace

TEST(Loader, ExampleFileWithCrLfLoadsAsDocumented)
{
    const std::string strText = ReadFile(DATA_DIR / "sample.dat");
    // If the file had been turned to bare line feeds, the checks below would pass without testing
    // the dropping of carriage returns, so the test stops here instead.
    ASSERT_NE(strText.find("\r\n"), std::string::npos) << "the fixture lost its CR LF line ends";

    CConfigMenu menu;
    ASSERT_TRUE(menu.Load((DATA_DIR / "sample.dat").string()));
    // Numbers start at 0, so a last number of 2 means three items.
    EXPECT_EQ(menu.GetLastId(), 2);
    EXPECT_EQ(menu.GetItemName(0), "Open a file");
    EXPECT_EQ(menu.GetItemComment(0), "any text shown as associated data");
    EXPECT_EQ(menu.GetItemFunction(0), "FILE_OPEN");
    EXPECT_EQ(menu.GetItemName(1), "Pick");
    // An item without a COMMENT line answers "NONE", unlike a number that no item has, which
    // answers with an empty string further down.
    EXPECT_EQ(menu.GetItemComment(1), "NONE");
    EXPECT_EQ(menu.GetItemFunction(1), "PICK_COLOR");
    EXPECT_EQ(menu.GetItemName(2), "Quit demo");
    EXPECT_EQ(menu.GetItemFunction(2), "NONE");
    EXPECT_EQ(menu.GetItemName(3), "");
}

// The second argument is the least number of .dat files that must be found. Adding fixtures needs
// no change here, while losing some below that number fails the test.
TEST(Loader, GoldenFixtures) { CheckFixtures(DATA_DIR, 2); }

TEST(Loader, MalformedFixturesLoadSafely) { CheckFixtures(DATA_DIR / "malformed", 6); }

TEST(Loader, ExamplesLoad) { CheckFixtures(OSTREL_EXAMPLES, 4); }

// ---- [SECTION] nesting bounded only by memory

TEST(Loader, DeepNestingLoadsSearchesAndFrees)
{
    // Deep enough that code using one stack frame per level would run out of a small stack.
    static constexpr std::size_t DEPTH = 100000;
    std::string strNamed;
    std::string strBare;
    std::string strClose;
    for (std::size_t i = 0; i < DEPTH; ++i) {
        // Two lines per level, with the name line right after the opening. Each level opens inside
        // the one before, as nothing is closed in between.
        strNamed += "BEGIN_BRANCH\nBRANCH_NAME level\n";
        strBare += "BEGIN_BRANCH\n"; // each next BEGIN_BRANCH is no name line: it nests
        strClose += "END_BRANCH\n";
    }

    ScratchDir dir;
    // The rows differ in how the branches end. With strClose, "ITEM top" lands beside the
    // outermost branch, which gives two nodes at the top; in the other rows the end of input
    // closes all levels and one node is left there. The bare row needs its ITEM line, since a
    // BEGIN_BRANCH on the last line creates no branch and the depth would fall one short.
    const struct {
        int nLine;
        const char* szName;
        std::string strPath;
        std::size_t nTopLevel;
        bool bClearFirst; // else the destructor alone frees the tree
    } rows[] = {
        {__LINE__, "closed", dir.Write("closed.dat", strNamed + "ITEM deep\n" + strClose + "ITEM top\n"), 2,
         true},
        {__LINE__, "never closed", dir.Write("open.dat", strNamed + "ITEM deep\nFUNCTION f\n"), 1, false},
        {__LINE__, "without name lines", dir.Write("bare.dat", strBare + "ITEM deep\n"), 1, true},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szName);
        // Loading, checking, searching and freeing all happen inside this call, so each of them
        // has to manage on the small stack.
        RunOnSmallStack([&] {
            // Held by pointer so that the tree's destruction happens at a chosen point within the
            // lambda. If an ASSERT returns early, the pointer still frees the tree here.
            auto pMenu = std::make_unique<CConfigMenu>();
            ASSERT_TRUE(pMenu->Load(row.strPath));
            EXPECT_EQ(pMenu->GetRoot().m_children.size(), row.nTopLevel);
            EXPECT_EQ(TreeDepth(pMenu->GetRoot()), DEPTH);
            EXPECT_EQ(CheckTree(*pMenu), "");
            // "ITEM deep" is the first ITEM line in each text, so it has number 0 although it lies
            // at the innermost level.
            EXPECT_EQ(pMenu->GetItemName(0), "deep");
            // No item has the number after the last one, so the search has to end with null even
            // in a tree this deep.
            EXPECT_EQ(pMenu->FindItem(pMenu->GetLastId() + 1), nullptr);
            if (row.bClearFirst) {
                pMenu->Clear();
                EXPECT_TRUE(pMenu->GetRoot().m_children.empty());
                // -1 is the last number of a menu without items, so that the next one would be 0.
                EXPECT_EQ(pMenu->GetLastId(), -1);
            }
            // In the rows that did not call Clear this frees the full depth; in the others the
            // tree is already empty.
            pMenu.reset();
        });
    }
}

// ---- [SECTION] files that cannot be loaded

TEST(Loader, FailsWithAnEmptyTreeWhenThePathIsNoReadableFile)
{
    ScratchDir dir;
    const std::string strGood = dir.Write("good.dat", "ITEM a\nITEM b\n");
    std::filesystem::create_directory(dir.Path() / "folder.dat");
    const std::string strFifo = (dir.Path() / "fifo.dat").string();
    // Nothing ever opens this fifo for writing. An ordinary blocking open for reading would wait
    // for a writer, so a loader that did so would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);

    const struct {
        int nLine;
        const char* szName;
        // A std::string because one path holds a NUL byte. Cut at that NUL, as a C string is, the
        // path would name good.dat and the load would wrongly succeed.
        std::string strPath;
    } rows[] = {
        {__LINE__, "missing file", (dir.Path() / "missing.dat").string()},
        {__LINE__, "folder", (dir.Path() / "folder.dat").string()},
        {__LINE__, "folder with a trailing slash", (dir.Path() / "folder.dat").string() + "/"},
        {__LINE__, "fifo, which would block", strFifo},
        {__LINE__, "empty path", ""},
        {__LINE__, "path with a NUL naming a good file before it", strGood + "\0.x"s},
        {__LINE__, "file below a file", strGood + "/inner.dat"},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szName);
        CConfigMenu menu;
        // The good file goes in first because a fresh menu is empty anyway. Only with two items
        // already loaded do the checks below show that a failed load clears the old tree and its
        // numbering.
        ASSERT_TRUE(menu.Load(strGood));
        ASSERT_EQ(menu.GetLastId(), 1);
        EXPECT_FALSE(menu.Load(row.strPath));
        EXPECT_TRUE(menu.GetRoot().m_children.empty());
        EXPECT_EQ(menu.GetLastId(), -1);
        EXPECT_EQ(menu.GetItemName(0), "");
    }
}

namespace {

// Whether Load of the file at strPath fails and leaves an empty tree, as seen by this process.
bool RefusesLocked(const std::string& strGood, const std::string& strPath)
{
    // Gives its verdict as a bool instead of using EXPECT, because as root the check runs in a
    // child process, where a recorded failure would not reach the parent's test result.
    CConfigMenu menu;
    // Shows first that this user can reach and read files in the folder at all. Otherwise the
    // refusal of the locked file could come from the folder and the check would hold for the wrong
    // reason.
    if (!menu.Load(strGood))
        return false;
    // The order matters: the locked file is loaded first, and only then are the tree and the last
    // number looked at.
    return !menu.Load(strPath) && menu.GetRoot().m_children.empty() && menu.GetLastId() == -1;
}

} // namespace

TEST(Loader, FailsOnAFileWithoutReadPermission)
{
    ScratchDir dir;
    const std::string strPath = dir.Write("locked.dat", "ITEM a\n");
    const std::string strGood = dir.Write("good.dat", "ITEM b\n");
    // Taking all permission bits away stops an ordinary user, even the owner, but not root, who
    // reads the file regardless. Hence the run as an ordinary user below.
    ASSERT_EQ(::chmod(strPath.c_str(), 0), 0);
    const AsUser result = CheckAsOrdinaryUser([&] { return RefusesLocked(strGood, strPath); });
    if (result == AsUser::CannotDropRoot)
        GTEST_SKIP() << "running as root and unable to become an ordinary user";
    EXPECT_EQ(result, AsUser::Held) << "Load read a file its user may not read";
}

TEST(Loader, LoadsThroughASymbolicLink)
{
    ScratchDir dir;
    const std::string strTarget = dir.Write("target.dat", "ITEM a\n");
    // The loader turns away folders and fifos, and this keeps that test honest: it has to judge
    // what the link leads to and not the link itself.
    std::filesystem::create_symlink(strTarget, dir.Path() / "link.dat");
    CConfigMenu menu;
    EXPECT_TRUE(menu.Load((dir.Path() / "link.dat").string()));
    EXPECT_EQ(menu.GetItemName(0), "a");
}

// ---- [SECTION] loading again

TEST(Loader, ASecondLoadReplacesTheFirstAndNumbersFromZero)
{
    ScratchDir dir;
    // Three items, two inside the branch and one after it, numbered 0 to 2. The second file has a
    // single item, so numbers 1 and 2 must stop answering once it is loaded.
    const std::string strFirst = dir.Write(
        "first.dat", "BEGIN_BRANCH\nBRANCH_NAME B\nITEM one\nITEM two\nEND_BRANCH\nITEM three\n");
    const std::string strSecond = dir.Write("second.dat", "ITEM only\nCOMMENT c\n");
    CConfigMenu menu;
    ASSERT_TRUE(menu.Load(strFirst));
    ASSERT_EQ(menu.GetLastId(), 2);

    ASSERT_TRUE(menu.Load(strSecond));
    EXPECT_EQ(DumpTree(menu.GetRoot()), "item 0 \"only\" \"c\" NONE amber\n");
    EXPECT_EQ(menu.GetLastId(), 0);
    EXPECT_EQ(menu.GetItemName(1), "");
    EXPECT_EQ(menu.GetItemName(2), "");

    // After Clear, number 0 finds nothing, and the next load numbers from 0 as if the menu were
    // new.
    menu.Clear();
    EXPECT_EQ(menu.GetItemName(0), "");
    ASSERT_TRUE(menu.Load(strFirst));
    EXPECT_EQ(menu.GetItemName(0), "one");
    EXPECT_EQ(menu.GetItemName(2), "three");
    EXPECT_EQ(CheckTree(menu), "");
}

TEST(Loader, AccessorsOfALoadedTree)
{
    ScratchDir dir;
    CConfigMenu menu;
    // The separator takes no item number: "plain" is the second node of the tree but has number 0.
    ASSERT_TRUE(menu.Load(dir.Write("m.dat", "SEPARATOR\nITEM plain\nITEM full\nCOMMENT c\n"
                                              "FUNCTION f\n")));
    const struct {
        int nLine;
        // -1 finds the separator and gives its "NONE" texts, whereas -2 belongs to no node and
        // gives empty ones.
        std::int32_t nId;
        const char* szName;
        const char* szComment;
        const char* szFunction;
    } rows[] = {
        {__LINE__, 0, "plain", "NONE", "NONE"}, // no comment or function lines
        {__LINE__, 1, "full", "c", "F"},
        {__LINE__, 2, "", "", ""}, // past the last number
        {__LINE__, -1, "NONE", "NONE", "NONE"}, // the separator: every node is compared
        {__LINE__, -2, "", "", ""},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.nId);
        EXPECT_EQ(menu.GetItemName(row.nId), row.szName);
        EXPECT_EQ(menu.GetItemComment(row.nId), row.szComment);
        EXPECT_EQ(menu.GetItemFunction(row.nId), row.szFunction);
    }
}

// ---- [SECTION] ParseLine, one statement at a time

TEST(ParseLine, ReadsAStatementAndTheStatementsItsUnusedLinesBegin)
{
    std::istringstream in("ITEM a\nEND_BRANCH\nBEGIN_BRANCH\nBRANCH_NAME b\nITEM c\nEND_BRANCH\n"
                          "ITEM d\nITEM e\nEND_BRANCH\n// done\nSEPARATOR\n");
    CConfigMenu menu;
    CMenuBranch branch;
    const struct {
        // False stands both for an END_BRANCH and for the end of input: calls 0 and 2 return it
        // with lines still to come. A caller that wants to read on has to ask the stream which of
        // the two it was.
        bool bGoOn;
        std::size_t nChildren;
    } calls[] = {
        {false, 1}, // ITEM a, then the END_BRANCH it left unused
        {true, 2},  // the whole branch b; its END_BRANCH follows ITEM c
        {false, 4}, // ITEM d, ITEM e after it, END_BRANCH after that
        {true, 4},  // the comment
        {true, 5},  // the separator
        {false, 5}, // end of input
        {false, 5}, // and it stays ended
    };
    // The calls share one stream and one branch, so each starts where the one before stopped and
    // the child counts add up. They cannot be reordered or run alone.
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        EXPECT_EQ(menu.ParseLine(branch, in), calls[i].bGoOn);
        EXPECT_EQ(branch.m_children.size(), calls[i].nChildren);
    }
    EXPECT_EQ(DumpTree(branch), "item 0 \"a\" \"NONE\" NONE green\nbranch \"b\" {\n"
                                "  item 1 \"c\" \"NONE\" NONE green\n}\nitem 2 \"d\" \"NONE\" NONE green\n"
                                "item 3 \"e\" \"NONE\" NONE green\nseparator\n");
    // Items a, c, d and e have numbers 0 to 3; the one inside branch b counts in the same series.
    EXPECT_EQ(menu.GetLastId(), 3);
}

TEST(ParseLine, KeepsNothingBetweenCalls)
{
    CConfigMenu menu;
    CMenuBranch branch;
    std::istringstream first("ITEM a\nSEPARATOR\nITEM b\n");
    std::istringstream second("ITEM z\n");
    // The line after ITEM a is read to see whether it is a follow-up. SEPARATOR is not, so it is
    // handled as a statement at once, which gives two children from one call.
    ASSERT_TRUE(menu.ParseLine(branch, first));
    EXPECT_EQ(branch.m_children.size(), 2u) << "the line after ITEM a is read in the same call";
    // Reading from another stream in between would bring out a line held back from the first. An
    // item on the last line still returns true; the end of input is reported by a later call.
    ASSERT_TRUE(menu.ParseLine(branch, second));
    ASSERT_TRUE(menu.ParseLine(branch, first));
    // The numbers run on over both streams, in the order of the calls: a is 0, z is 1, b is 2.
    // Unlike Load, ParseLine does not start the numbering again.
    EXPECT_EQ(DumpTree(branch), "item 0 \"a\" \"NONE\" NONE green\nseparator\n"
                                "item 1 \"z\" \"NONE\" NONE red\nitem 2 \"b\" \"NONE\" NONE green\n");
}

TEST(ParseLine, ANewStreamInAnOldStreamsStorageStartsFresh)
{
    // The old stream's unused follow-up line must not turn up in what the new stream gives,
    // even though the new stream lives at the same address.
    CConfigMenu menu;
    CMenuBranch first;
    CMenuBranch second;
    // Raw storage with placement new puts both streams at the same address for certain, which two
    // ordinary local objects would not promise.
    alignas(std::istringstream) unsigned char storage[sizeof(std::istringstream)];
    auto* pOld = new (storage) std::istringstream("ITEM a\nSEPARATOR\nITEM b\n");
    menu.ParseLine(first, *pOld); // ITEM a, and SEPARATOR is no follow-up line of it
    // The destructor is called by hand because placement new leaves no one else to do it, and it
    // must run before the storage is used again. It goes by the template's name, as
    // std::istringstream is only an alias.
    pOld->~basic_istringstream();
    auto* pNew = new (storage) std::istringstream("ITEM z\n");
    while (menu.ParseLine(second, *pNew)) {
    }
    pNew->~basic_istringstream();
    // z has number 1 because ITEM a of the old stream took 0 from the same menu. A separator in
    // this dump would be the old stream's line coming back.
    EXPECT_EQ(DumpTree(second), "item 1 \"z\" \"NONE\" NONE red\n");
}
