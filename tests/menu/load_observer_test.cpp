// What the loader tells an observer: every line's role and number, the nodes as they are made,
// branches begun, lost and ended, cut lines, the end of input and why a load failed.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "menu/config_menu.h"
#include "tests/menu/event_log.h"
#include "tests/support/scratch_dir.h"

using namespace std::string_literals;

using test_support::AsUser;
using test_support::CheckAsOrdinaryUser;
using test_support::ScratchDir;

namespace {

// Uses a fresh menu and log each time, so item numbers start at #0 and no report of an earlier row
// is left. If the load fails, the text is still returned and the caller's comparison shows the
// reason.
std::string Events(const std::string& strText)
{
    ScratchDir dir;
    CConfigMenu menu;
    EventLog log;
    EXPECT_TRUE(menu.Load(dir.Write("menu.dat", strText), log));
    return log.Text();
}

} // namespace

TEST(LoadObserver, ToldEveryLineWithItsRole)
{
    // The long rows rest on a limit of 1,023 bytes a line. "ITEM " and 2,000 letters make 2,005
    // bytes, of which 5 and 1,018 are kept; 1,024 letters are cut by one, and 1,023 pass whole.
    // The length told is the one before the cut, and the rest of a cut line does not raise the
    // line number.
    const struct {
        int nLine;
        const char* szName;
        std::string strText;
        std::string strEvents;
    } rows[] = {
        {__LINE__, "empty file", "", "input 0 lines\n"},
        {__LINE__, "skipped lines", "// c\r\nITEM #1\r\n\r\nfree text\r\n",
         "1: comment-line \"// c\\r\"\n2: hash-line \"ITEM #1\\r\"\n3: unrecognised \"\\r\"\n"
         "4: unrecognised \"free text\\r\"\ninput 4 lines\n"},
        {__LINE__, "an item and its follow-up lines", "ITEM a\nCOMMENT c\nFUNCTION f\nSEPARATOR",
         "1: item \"ITEM a\"\n2: comment \"COMMENT c\"\n3: function \"FUNCTION f\"\nitem 1 #0\n"
         "4: separator \"SEPARATOR\"\ninput 4 lines\n"},
        {__LINE__, "an unused follow-up line is told once, as the statement it is", "ITEM a\nITEM b\nCOMMENT c\nITEM d\n",
         "1: item \"ITEM a\"\nitem 1 #0\n2: item \"ITEM b\"\n3: comment \"COMMENT c\"\nitem 2 #1\n"
         "4: item \"ITEM d\"\nitem 4 #2\ninput 4 lines\n"},
        {__LINE__, "named branch, closed, then a stray END_BRANCH",
         "BEGIN_BRANCH\nBRANCH_NAME B\nITEM x\nEND_BRANCH\nEND_BRANCH\n",
         "1: begin-branch \"BEGIN_BRANCH\"\n2: branch-name \"BRANCH_NAME B\"\nbegin 1 named \"B\"\n"
         "3: item \"ITEM x\"\nitem 3 #0\n4: end-branch \"END_BRANCH\"\nend 4 \"B\"\n"
         "5: stray-end-branch \"END_BRANCH\"\ninput 5 lines\n"},
        {__LINE__, "a branch without a name line reads that line as its first statement",
         "BEGIN_BRANCH\nITEM x\n",
         "1: begin-branch \"BEGIN_BRANCH\"\nbegin 1 unnamed \"NONE\"\n2: item \"ITEM x\"\nitem 2 #0\n"
         "end-of-input 2 \"NONE\"\ninput 2 lines\n"},
        {__LINE__, "branches left open close at the end of input, innermost first",
         "BEGIN_BRANCH\nBRANCH_NAME A\nBEGIN_BRANCH\nBRANCH_NAME B\n",
         "1: begin-branch \"BEGIN_BRANCH\"\n2: branch-name \"BRANCH_NAME A\"\nbegin 1 named \"A\"\n"
         "3: begin-branch \"BEGIN_BRANCH\"\n4: branch-name \"BRANCH_NAME B\"\nbegin 3 named \"B\"\n"
         "end-of-input 4 \"B\"\nend-of-input 4 \"A\"\ninput 4 lines\n"},
        {__LINE__, "BEGIN_BRANCH as the last line is lost", "SEPARATOR\nBEGIN_BRANCH",
         "1: separator \"SEPARATOR\"\n2: begin-branch \"BEGIN_BRANCH\"\nlost 2\ninput 2 lines\n"},
        {__LINE__, "a long line is cut, and its rest stays part of it",
         "ITEM " + std::string(2000, 'a') + "\nSEPARATOR\n" + std::string(1024, 'b') + "\n" +
             std::string(1023, 'c'),
         "1: cut at 2005\n1: item \"ITEM " + std::string(1018, 'a') + "\"\nitem 1 #0\n"
         "2: separator \"SEPARATOR\"\n3: cut at 1024\n3: unrecognised \"" + std::string(1023, 'b') +
             "\"\n4: unrecognised \"" + std::string(1023, 'c') + "\"\ninput 4 lines\n"},
        {__LINE__, "NUL bytes reach the observer", "IT\0EM\nITEM \0\n"s,
         "1: unrecognised \"IT\\x00EM\"\n2: item \"ITEM \\x00\"\nitem 2 #0\ninput 2 lines\n"},
    };
    for (const auto& row : rows) {
        // Gives a failure the source line of its row; without it every row would be reported at
        // the same line of this loop.
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szName);
        EXPECT_EQ(Events(row.strText), row.strEvents);
    }
}

TEST(LoadObserver, ToldWhyThereWasNothingToRead)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.Path() / "folder.dat");
    const std::string strFifo = (dir.Path() / "fifo.dat").string();
    // An ordinary open of a fifo for reading waits for a writer, and none ever comes here. The
    // loader has to notice the kind of file without such a wait, or this test would hang.
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    // Serves two rows: as a path that goes on below a plain file, and as a real file whose name is
    // followed by a NUL.
    const std::string strFile = dir.Write("file.dat", "ITEM a\n");
    // strPath is a std::string so that the NUL stays part of the path. Cut at the NUL, it would
    // name the existing file.dat and the load would succeed.
    const struct {
        int nLine;
        const char* szName;
        std::string strPath;
        const char* szEvents;
    } rows[] = {
        {__LINE__, "missing", (dir.Path() / "missing.dat").string(), "failed missing\n"},
        {__LINE__, "empty path", "", "failed missing\n"},
        {__LINE__, "below a file", strFile + "/x.dat", "failed missing\n"},
        {__LINE__, "folder", (dir.Path() / "folder.dat").string(), "failed folder\n"},
        {__LINE__, "fifo", strFifo, "failed not-a-file\n"},
        {__LINE__, "NUL in the path", strFile + "\0"s, "failed bad-path\n"},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.szName);
        CConfigMenu menu;
        EventLog log;
        EXPECT_FALSE(menu.Load(row.strPath, log));
        // The whole log is compared, so the failure must be the only report: no line and no end of
        // input may be told as well.
        EXPECT_EQ(log.Text(), row.szEvents);
    }
}

TEST(LoadObserver, ToldWhenPermissionIsMissing)
{
    ScratchDir dir;
    const std::string strLocked = dir.Write("locked.dat", "ITEM a\n");
    // Takes every permission from the file itself, while the folder around it stays open.
    ASSERT_EQ(::chmod(strLocked.c_str(), 0), 0);
    std::filesystem::create_directory(dir.Path() / "shut");
    const std::string strInShut = (dir.Path() / "shut" / "in.dat").string();
    // Must be written before the folder is shut by the chmod below. The file keeps its own
    // permissions, so here it is the folder alone that stands in the way.
    dir.Write("shut/in.dat", "ITEM b\n");
    ASSERT_EQ(::chmod((dir.Path() / "shut").c_str(), 0), 0);

    // Permission bits do not stop root from reading, so the check has to run as an ordinary user
    // to mean anything.
    const AsUser result = CheckAsOrdinaryUser([&] {
        bool bAll = true;
        for (const std::string& strPath : {strLocked, strInShut}) {
            CConfigMenu menu;
            EventLog log;
            // Both the return value and the exact log count. After a first failure the second path
            // is no longer loaded, as && stops early.
            bAll = bAll && !menu.Load(strPath, log) && log.Text() == "failed no-permission\n";
        }
        return bAll;
    });
    ::chmod((dir.Path() / "shut").c_str(), 0700);
    // GTEST_SKIP leaves the test at once, so the folder is opened up again before this point and
    // not after it.
    if (result == AsUser::CannotDropRoot)
        GTEST_SKIP() << "running as root and unable to become an ordinary user";
    EXPECT_EQ(result, AsUser::Held);
}
