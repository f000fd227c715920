// ostrel-preview: its command line, the live reload as a file is edited the ways editors save,
// and what the program says about a file it cannot show.

#include "tests/qt/qt_test_support.h"
#include "tests/support/scratch_dir.h"

#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "platform/testing/menu_dump.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tools/preview/preview_dlg.h"
#include "tools/preview/preview_options.h"
#include "tools/preview/preview_title.h"
#include "tools/preview/preview_watch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The one application object, as tools/preview/main.cpp defines it.
CPreviewApp theApp;

using test_support::ScratchDir;

namespace {

namespace fs = std::filesystem;
using ostrel::preview::Options;
using ostrel::preview::ParseOptions;

// ---- [SECTION] the command line
struct OptionsCase {
    // The arguments as ParseOptions receives them, without the program's own name.
    std::vector<std::string> args;
    bool watch;
    // Compared only in rows without an expected error, so the "a.dat" in the "only one file" row
    // is never checked.
    const char* file;
    const char* error; // a part of the message, or "" for none
};

// Runs each row through ParseOptions and checks either the error or the parsed fields, not both.
// The rows fix that --watch may stand before or after the file, that "--" makes the next word a
// file name even if it looks like an option, and that a lone "-" is a file name too.
TEST(PreviewOptions, ReadsTheCommandLine)
{
    const OptionsCase cases[] = {
        {{}, false, "", ""},
        {{"menu.dat"}, false, "menu.dat", ""},
        {{"--watch", "menu.dat"}, true, "menu.dat", ""},
        {{"menu.dat", "--watch"}, true, "menu.dat", ""},
        {{"--", "--watch"}, false, "--watch", ""},
        {{"-"}, false, "-", ""},
        {{"--watch"}, false, "", "--watch needs a file"},
        {{"--wacth", "menu.dat"}, false, "", "unknown option '--wacth'"},
        {{"-w", "menu.dat"}, false, "", "unknown option '-w'"},
        {{"a.dat", "b.dat"}, false, "a.dat", "only one file"},
        {{""}, false, "", "the file name is empty"},
    };
    for (const OptionsCase& c : cases) {
        std::string joined;
        // The brackets keep an empty argument visible in a failure: {""} is traced as "[]", while
        // no arguments at all give an empty trace.
        for (const std::string& arg : c.args)
            joined += "[" + arg + "]";
        SCOPED_TRACE(joined);
        const Options options = ParseOptions(c.args);
        // Only a part of the message has to match, so its other wording may change without
        // touching this table. The rest of the options is left unchecked after an error.
        if (*c.error != '\0') {
            EXPECT_NE(options.error.find(c.error), std::string::npos) << options.error;
            continue;
        }
        EXPECT_EQ(options.error, "");
        EXPECT_EQ(options.watch, c.watch);
        EXPECT_EQ(options.file, c.file);
        EXPECT_FALSE(options.help);
    }
}

// Help wins even next to arguments that would be errors by themselves, such as --watch without a
// file or --bogus. After "--" the word --help is a file name, so it no longer counts.
TEST(PreviewOptions, HelpIsSeenBeforeAnythingElseUnlessItIsAFileName)
{
    EXPECT_TRUE(ostrel::preview::AsksForHelp({"--watch", "--help"}));
    EXPECT_TRUE(ostrel::preview::AsksForHelp({"-h", "--bogus"}));
    EXPECT_FALSE(ostrel::preview::AsksForHelp({"--", "--help"}));
    EXPECT_FALSE(ostrel::preview::AsksForHelp({"help.dat"}));
    EXPECT_TRUE(ParseOptions({"--help"}).help);
}

// ---- [SECTION] the live reload

// The three balls by name.
const platform::testing::BitmapNamer& Balls()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static const platform::testing::BitmapNamer namer = platform::testing::ResourceBitmapNamer(
        {{IDB_BALL_GREEN, "green"}, {IDB_BALL_ORANGE, "amber"}, {IDB_BALL_RED, "red"}});
    return namer;
}

// The entries of the "Ostrel" popup in the window's menu bar in the tests' one menu notation;
// "(none)" when the bar holds no such popup.
std::string OstrelEntries(HWND hwnd)
{
    // This reads the menu model behind the window, not the Qt widgets; ShownOstrelTitles reads
    // those. Only the popup's children are dumped, so the expected strings start with the entries
    // themselves.
    for (const platform::testing::MenuItemSnapshot& entry : platform::testing::SnapshotMenu(GetMenu(hwnd)))
        if (entry.popup && entry.text == "Ostrel")
            return platform::testing::DumpMenu(entry.children, Balls());
    return "(none)";
}

// The titles the Qt menu bar shows in its "Ostrel" popup when it opens, "|"-separated.
std::string ShownOstrelTitles(HWND hwnd)
{
    // A window without a Qt menu bar gives "(no bar)", which differs from "(none)" for a bar that
    // lacks the popup, so a failed step tells the two apart.
    QMenuBar* bar = qt_test::Host().MenuBar(hwnd);
    if (!bar)
        return "(no bar)";
    for (QAction* action : bar->actions()) {
        if (action->text() != "Ostrel" || !action->menu())
            continue;
        // Its entries are made from the model as it is about to show.
        emit action->menu()->aboutToShow();
        // Only the top level is walked: Alpha followed by a separator gives "Alpha|---", and a
        // nested popup adds just its own title.
        std::string out;
        for (QAction* entry : action->menu()->actions())
            out += (out.empty() ? "" : "|") + (entry->isSeparator() ? std::string("---") : entry->text().toStdString());
        return out;
    }
    return "(none)";
}

// Overwrites an existing file in place, so its inode stays the same, which the rewrite steps rely
// on. Binary mode keeps the \r\n of the test data as written. A failed ASSERT leaves only this
// function; the calling test goes on with the failure recorded.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffered bytes, so a write that fails only at that point still shows in
    // the stream state checked next.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

// Gives 0 when the file cannot be examined, for instance because it does not exist.
ino_t InodeOf(const fs::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The whole line must be equal; for lines whose end is not fixed, use AnyLineStartsWith.
bool AnyLineIs(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with position 0 can match only at the very start of the line, so it is a prefix test that
// does not search further.
bool AnyLineStartsWith(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// The process works in the scratch folder while the test runs, so a relative name is taken
// from there, as it is from a user's current folder.
class PreviewWatch : public ::testing::Test {
protected:
    // The hook has to be in place before a test calls AfxWinMain, as it is what gives the fixture
    // its dialog pointer, collects the reports and starts the watch. A test that needs something
    // else replaces the hook before that call.
    void SetUp() override
    {
        m_previousFolder = fs::current_path();
        fs::current_path(m_dir.Path());
        // Given as a relative name on purpose: the reports are expected to repeat "menu.dat" and
        // not the full scratch path.
        theApp.m_strFile = "menu.dat";
        theApp.m_onDialog = [this](CPreviewDlg& dlg) {
            m_pDlg = &dlg;
            dlg.m_report = [this](const std::string& line) { m_reports.push_back(line); };
            ostrel::preview::WatchShownFile(dlg, qt_test::Host(), 20);
        };
    }
    // The application object outlives the fixture and the hook captures this, so the hook must be
    // cleared here or it would keep a dangling pointer. The old folder is restored while m_dir
    // still exists, since members are destroyed only after TearDown.
    void TearDown() override
    {
        fs::current_path(m_previousFolder);
        theApp.m_onDialog = nullptr;
        theApp.m_strFile.clear();
    }

    // Null until the hook has run, so script conditions can be asked before the dialog exists.
    HWND Dialog() const { return m_pDlg ? m_pDlg->GetSafeHwnd() : nullptr; }
    // Both the model and the Qt menu must agree with the expectation. Asking for the titles emits
    // aboutToShow, so don't use this while the popup is open.
    bool Shows(const std::string& entries, const std::string& titles) const
    {
        return Dialog() && OstrelEntries(Dialog()) == entries && ShownOstrelTitles(Dialog()) == titles;
    }
    // Describes the current state for the scripts, and works without a dialog as well.
    std::string Seen() const
    {
        std::string out = "model:\n" + (Dialog() ? OstrelEntries(Dialog()) : "(no dialog)") + "\nshown: " +
                          (Dialog() ? ShownOstrelTitles(Dialog()) : "(no dialog)") + "\nreports:\n";
        for (const std::string& line : m_reports)
            out += line + "\n";
        return out;
    }
    // Cancels the dialog, which lets AfxWinMain return. Without a dialog it does nothing, so the
    // scripts can also use it as their way out.
    void End() const
    {
        if (Dialog())
            SendMessageA(Dialog(), WM_COMMAND, IDCANCEL, 0);
    }

    // Declared first, so the resources are set up before the other members and released after
    // them.
    platform::testing::ScopedResources m_resources{ostrel::Resources()};
    ScratchDir m_dir;
    fs::path m_previousFolder;
    CPreviewDlg* m_pDlg = nullptr;
    // Collects the lines of all loads in one test, in the order they were reported, and is not
    // emptied between steps.
    std::vector<std::string> m_reports;
};

// Walks one file through the ways it can change. Each step has a name, a condition and an action,
// and the action makes the change that the next step's condition looks for.
TEST_F(PreviewWatch, TheMenuFollowsARewriteARenameOverAndADeleteAndRecreate)
{
    const fs::path file = m_dir.Path() / "menu.dat";
    WriteFile(file, "ITEM Alpha\r\nFUNCTION none\r\n");
    // Lives outside the script because one step stores it and the next compares it, both while
    // AfxWinMain is running.
    ino_t inodeBefore = 0;

    qt_test::Script steps(
        {
            {"the first file is shown", [&] { return Shows("item 48000 \"Alpha\" green\n", "Alpha"); },
             [&] {
                 // The inode must be read before the write to be of use for the comparison. The
                 // third line is the one that the "menu.dat:3: warning: " check below expects; it
                 // adds no item, so this load counts 1 item and 1 warning.
                 inodeBefore = InodeOf(file);
                 WriteFile(file, "ITEM Bravo\r\nFUNCTION none\r\nitem lower case\r\n");
             }},
            {"the rewrite is shown", [&] { return Shows("item 48000 \"Bravo\" green\n", "Bravo"); },
             [&] {
                 EXPECT_EQ(InodeOf(file), inodeBefore) << "the file was not rewritten in place";
                 // The old file lives on as a backup, so its watch does not simply go away.
                 fs::create_hard_link(file, m_dir.Path() / "menu.dat~");
                 // Writing beside the file and renaming over it puts a different inode under the
                 // name menu.dat, unlike the rewrite before.
                 const fs::path saved = m_dir.Path() / ".menu.dat.swp";
                 WriteFile(saved, "ITEM Charlie\r\nSEPARATOR\r\nITEM Delta\r\nFUNCTION none\r\n");
                 fs::rename(saved, file);
             }},
            {"the renamed file is shown",
             [&] {
                 // Ids are given to items only: Charlie gets 48000 and Delta 48001, with the
                 // separator between them taking none.
                 return Shows("item 48000 \"Charlie\" green\nseparator\nitem 48001 \"Delta\" green\n",
                              "Charlie|---|Delta");
             },
             [&] { WriteFile(file, "ITEM Delta\r\n"); }},
            // The watch follows the file that took the old one's name, not the old one.
            {"the renamed file rewritten is shown", [&] { return Shows("item 48000 \"Delta\" green\n", "Delta"); },
             [&] { fs::remove(file); }},
            {"the removed file leaves no popup and is reported",
             [&] { return Shows("(none)", "(none)") && AnyLineIs(m_reports, "menu.dat: error: no such file"); },
             [&] {
                 // The entry is now a popup inside the "Ostrel" popup: the model dump shows
                 // Foxtrot within Echo, while the title list stops at "Echo".
                 WriteFile(file, "BEGIN_BRANCH\r\nBRANCH_NAME Echo\r\nITEM Foxtrot\r\nEND_BRANCH\r\n");
             }},
            {"the file made again is shown",
             [&] { return Shows("popup \"Echo\" {\n  item 48000 \"Foxtrot\" green\n}\n", "Echo"); },
             [&] { WriteFile(file, "ITEM Golf\r\nSEPARATOR\r\n"); }},
            {"the file made again and rewritten is shown",
             [&] { return Shows("item 48000 \"Golf\" green\nseparator\n", "Golf|---"); },
             [&] { End(); }},
        },
        [&] { End(); }, [&] { return Seen(); });

    EXPECT_EQ(AfxWinMain(), 0);
    // A dialog that ended early could also return 0, so the script must be seen to have reached
    // its end.
    EXPECT_TRUE(steps.Finished());
    // Each load tells what the checker found, naming the file as it was given.
    EXPECT_TRUE(AnyLineStartsWith(m_reports, "menu.dat:3: warning: ")) << ::testing::PrintToString(m_reports);
    // This is the Bravo load, and the next check the load with Charlie and Delta. Together they
    // fix the singular and plural forms: "1 item, 1 warning" against "2 items, 0 warnings".
    EXPECT_TRUE(AnyLineIs(m_reports, "ostrel-preview: loaded menu.dat: 1 item, 1 warning"))
        << ::testing::PrintToString(m_reports);
    EXPECT_TRUE(AnyLineIs(m_reports, "ostrel-preview: loaded menu.dat: 2 items, 0 warnings"))
        << ::testing::PrintToString(m_reports);
}

// Changes the file while the popup is open and checks that neither the model nor the count of
// loads moves until the popup has closed.
TEST_F(PreviewWatch, WaitsWhileTheMenuIsOpenThenReloads)
{
    const fs::path file = m_dir.Path() / "menu.dat";
    WriteFile(file, "ITEM Alpha\r\n");
    QElapsedTimer clock;
    // Counts the summary lines, of which each finished load adds one; warnings and errors start
    // differently and are not counted.
    auto loads = [&] { return std::count_if(m_reports.begin(), m_reports.end(), [](const std::string& l) {
                           return l.rfind("ostrel-preview: loaded ", 0) == 0;
                       }); };
    qt_test::Script steps(
        {
            {"the file is shown", [&] { return Shows("item 48000 \"Alpha\" green\n", "Alpha"); },
             [&] {
                 // A real click on the title opens the popup, as activePopupWidget must find one
                 // in the next step. Emitting aboutToShow alone would not open it.
                 QMenuBar* bar = qt_test::Host().MenuBar(Dialog());
                 for (QAction* action : bar->actions())
                     if (action->text() == "Ostrel")
                         QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
             }},
            {"the popup is open", [&] { return QApplication::activePopupWidget() != nullptr; },
             [&] {
                 WriteFile(file, "ITEM Bravo\r\n");
                 // The wait is measured from the write, so the full 300 ms pass with the change
                 // already on disk.
                 clock.start();
             }},
            // Long enough for the change to be seen many times over.
            {"a while has passed with the popup open", [&] { return clock.elapsed() > 300; },
             [&] {
                 // The one load is that of Alpha at the start; a second would mean the reload did
                 // not wait.
                 EXPECT_EQ(loads(), 1) << "the tree changed under the open popup";
                 // Reads the model alone. Shows would emit aboutToShow on the popup that is open,
                 // and so disturb what is being tested.
                 EXPECT_EQ(OstrelEntries(Dialog()), "item 48000 \"Alpha\" green\n");
                 QApplication::activePopupWidget()->close();
             }},
            {"the change is shown once the popup has closed",
             [&] {
                 return !QApplication::activePopupWidget() &&
                        OstrelEntries(Dialog()) == "item 48000 \"Bravo\" green\n";
             },
             [&] { End(); }},
        },
        [&] {
            // The script may stop with the popup still open, so menus are closed before the dialog
            // is cancelled.
            qt_test::CloseMenus();
            End();
        },
        [&] { return Seen(); });

    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(steps.Finished());
}

// Starts without menu.dat, then creates an unrelated file in the same folder before the one that
// is wanted.
TEST_F(PreviewWatch, AFileMissingAtStartIsReportedThenShownWhenItComes)
{
    const fs::path file = m_dir.Path() / "menu.dat";
    QElapsedTimer clock;
    qt_test::Script steps(
        {
            {"the missing file is reported",
             [&] { return Dialog() && AnyLineIs(m_reports, "menu.dat: error: no such file"); },
             [&] {
                 EXPECT_EQ(OstrelEntries(Dialog()), "(none)");
                 WriteFile(m_dir.Path() / "other.dat", "ITEM Other\r\n");
                 clock.start();
             }},
            // Time for the watch to see the other file, which must not make it read menu.dat
            // again (that would report the missing file twice).
            {"a while has passed", [&] { return clock.elapsed() > 200; },
             [&] { WriteFile(file, "ITEM Golf\r\n"); }},
            {"the file is shown once it is there", [&] { return Shows("item 48000 \"Golf\" green\n", "Golf"); },
             [&] { End(); }},
        },
        [&] { End(); }, [&] { return Seen(); });

    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(steps.Finished());
    // The line must come exactly once. A second one would show that the arrival of other.dat
    // caused another read of menu.dat.
    EXPECT_EQ(std::count(m_reports.begin(), m_reports.end(), "menu.dat: error: no such file"), 1)
        << ::testing::PrintToString(m_reports);
}

TEST_F(PreviewWatch, TheTitleNamesTheFileShownAlsoAfterLoad)
{
    WriteFile(m_dir.Path() / "menu.dat", "ITEM Alpha\r\n");
    const fs::path other = m_dir.Path() / "other.dat";
    WriteFile(other, "ITEM Bravo\r\n");
    // Replaces the hook from SetUp, so this test runs with the title handling and without the file
    // watch.
    theApp.m_onDialog = [this](CPreviewDlg& dlg) {
        m_pDlg = &dlg;
        dlg.m_report = [this](const std::string& line) { m_reports.push_back(line); };
        ostrel::preview::TitleByShownFile(dlg, qt_test::Host());
    };
    // Reads the title from the Qt window itself, and gives a readable text while there is no
    // window yet.
    auto title = [&] {
        const QWidget* window = Dialog() ? qt_test::Host().WindowWidget(Dialog()) : nullptr;
        return window ? window->windowTitle().toStdString() : std::string("(no window)");
    };
    qt_test::Script steps(
        {
            {"the first file is named", [&] { return title() == "menu.dat - OstrelDemo"; },
             [&] {
                 // Has to be arranged before the command is sent: SendMessageA returns only after
                 // the command is handled, and the file dialog is answered during that time. The
                 // full path is typed, yet the title is expected to hold just "other.dat".
                 qt_test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
                     qt_test::TypeFileName(dialog, QString::fromStdString(other.string()));
                 });
                 SendMessageA(Dialog(), WM_COMMAND, ID_MENU_LOAD, 0);
             }},
            {"the file chosen through Load is named", [&] { return title() == "other.dat - OstrelDemo"; },
             [&] { End(); }},
        },
        [&] { End(); }, [&] { return "title: " + title(); });

    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(steps.Finished());
}

// ---- [SECTION] what a chosen item prints
struct ChosenCase {
    // std::string and not a C string, because a name may contain a NUL that a C string would end
    // at.
    std::string name;
    std::string function;
    const char* line;
};

TEST(PreviewChosenItem, ItsLineShowsTheNameAndFunctionAsTheProgramShowsThem)
{
    using namespace std::string_literals;
    // The s suffix makes the literal keep its full length: "Alpha\0beta"s holds ten characters,
    // where a plain literal converted to std::string would stop after "Alpha". Each NUL is
    // expected as U+FFFD in the line.
    const ChosenCase cases[] = {
        {"Alpha", "MESSAGE_BOX", "command 48000: item 0 \"Alpha\" function MESSAGE_BOX\n"},
        // What follows a NUL is printed too, as the menus show it.
        {"Alpha\0beta"s, "ZZ\0TOP"s, "command 48000: item 0 \"Alpha\uFFFDbeta\" function ZZ\uFFFDTOP\n"},
        // A name that is not UTF-8 is read byte by byte as Windows-1252.
        {"Caf\xE9", "NONE", "command 48000: item 0 \"Caf\u00E9\" function NONE\n"},
        {"", "", "command 48000: item 0 \"\" function \n"},
    };
    for (const ChosenCase& c : cases)
        EXPECT_EQ(CPreviewDlg::ChosenItemLine(48000, 0, c.name, c.function), c.line) << "name " << c.name;
}

// ---- [SECTION] the dialog, through the scripted host
class RecordingListener final : public CShownFileListener {
public:
    // Keeps a reference, so the vector must outlive the dialog that owns this listener. In the
    // test below it does, being a local declared before AfxWinMain runs.
    explicit RecordingListener(std::vector<std::string>& shown) : m_shown(shown) {}
    void OnFileShown(const std::string& strPath) override { m_shown.push_back(strPath); }

private:
    std::vector<std::string>& m_shown;
};

// Compares two ways of naming a file: the listener gets full paths, while the reports repeat the
// name as it was given, "menu.dat" for the first and the full path for the one chosen through
// Load.
TEST_F(PreviewWatch, AFileChosenThroughLoadIsReportedByItsPathAndFollowed)
{
    WriteFile(m_dir.Path() / "menu.dat", "ITEM Alpha\r\n");
    const std::string other = (m_dir.Path() / "other.dat").string();
    WriteFile(other, "ITEM Bravo\r\nFUNCTION none\r\nitem lower\r\nseparator\r\n");
    std::vector<std::string> shown;
    theApp.m_onDialog = [&](CPreviewDlg& dlg) {
        m_pDlg = &dlg;
        dlg.m_report = [this](const std::string& line) { m_reports.push_back(line); };
        dlg.SetListener(std::make_unique<RecordingListener>(shown));
    };
    platform::testing::ScriptedHost host;
    host.ExpectDialog(IDD_MAIN_DIALOG, [](HWND hwnd) { platform::testing::SendCommand(hwnd, ID_MENU_LOAD); })
        .ExpectFileDialog(other);

    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{(m_dir.Path() / "menu.dat").string(), other}));
    // An ASSERT, because the lines after it index into the vector and must not run if it is
    // shorter.
    ASSERT_EQ(m_reports.size(), 4u) << ::testing::PrintToString(m_reports);
    EXPECT_EQ(m_reports[0], "ostrel-preview: loaded menu.dat: 1 item, 0 warnings");
    EXPECT_EQ(m_reports[1].rfind(other + ":3: warning: ", 0), 0u) << m_reports[1];
    EXPECT_EQ(m_reports[2].rfind(other + ":4: warning: ", 0), 0u) << m_reports[2];
    // The summary comes after the warnings of its own load.
    EXPECT_EQ(m_reports[3], "ostrel-preview: loaded " + other + ": 1 item, 2 warnings");
}

// ---- [SECTION] the program itself

struct Outcome {
    // Stays -1 if the command did not exit normally, which no expected exit status can equal.
    int status = -1;
    std::string err;
};

// Runs ostrel-preview with args in folder, offscreen, and reads its standard error. The locale is
// a UTF-8 one, as in a desktop session: in the "C" locale Qt 6.8 first warns that it is not.
Outcome RunPreview(const fs::path& folder, const std::string& args)
{
    ScratchDir runtime; // Qt wants a private runtime folder, or says so on standard error
    fs::permissions(runtime.Path(), fs::perms::owner_all);
    // Kept in the runtime folder so that the folder under test holds only what the test put there.
    const fs::path err = runtime.Path() / "stderr";
    // The paths stand in single quotes and so must not contain one themselves. args is left
    // unquoted for the shell to split: "--watch a.dat b.dat" becomes three arguments.
    const std::string command = "cd '" + folder.string() + "' && LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                                runtime.Path().string() + "' '" OSTREL_PREVIEW "' " + args + " >/dev/null 2>'" +
                                err.string() + "'";
    Outcome outcome;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be taken out of it.
    // It is the shell's code, which is that of the last command run.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read before the function returns, while the scratch folder holding the file still exists.
    outcome.err = test_support::ReadFile(err);
    return outcome;
}

TEST(PreviewProgram, AFileItCannotShowIsReportedInOneLineNamingIt)
{
    ScratchDir dir;
    // A folder with a file-like name, so the message must come from what it is and not from how it
    // is called.
    fs::create_directory(dir.Path() / "folder.dat");
    struct Case {
        std::string args;
        std::string err; // all of standard error
    };
    // The folder "gone" is never created. Its message names the file as given but the absent
    // folder by its full path.
    const Case cases[] = {
        {"missing.dat", "missing.dat: error: no such file\n"},
        {"./folder.dat", "./folder.dat: error: is a folder\n"},
        {"--watch", "ostrel-preview: --watch needs a file to watch\nTry 'ostrel-preview --help'.\n"},
        {"--watch gone/menu.dat", "gone/menu.dat: error: cannot be watched: no folder " + (dir.Path() / "gone").string() + "\n"},
        {"--watch a.dat b.dat",
         "ostrel-preview: only one file can be shown, 'a.dat' and 'b.dat' were given\nTry 'ostrel-preview --help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome outcome = RunPreview(dir.Path(), c.args);
        EXPECT_EQ(outcome.status, 2);
        // Compares all of standard error, so even one extra line, such as a Qt warning, fails the
        // test.
        EXPECT_EQ(outcome.err, c.err);
    }
}

} // namespace
