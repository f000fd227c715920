// Every file in examples/: the tree ostrel-check prints for it is, entry for entry, the "Ostrel"
// popup the program builds from it through "&Load...", and the top of its right-click popup,
// both read back from the menu model in the tests' one menu notation, their texts as the
// program shows them.

#include "tests/app/app_test_support.h"

#include "menu/config_menu.h"
#include "res/resource.h"
#include "tools/check/check.h"
#include "tools/check/shown_text_p.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace app_test;

// Every .dat file of the folder, by name: a new example is checked as soon as it is there.
std::vector<std::string> ExampleFiles()
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(OSTREL_EXAMPLES))
        if (entry.is_regular_file() && entry.path().extension() == ".dat")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The tree as ostrel-check prints it for the file: its report without the "== path" line
// and the diagnostics, which all begin with the path.
std::string PrintedTree(const std::string& path)
{
    CConfigMenu menu;
    const ostrel::check::FileReport report = ostrel::check::CheckFile(path, menu);
    std::istringstream lines(ostrel::check::FormatTextReport(report, menu));
    std::string line;
    std::string tree;
    std::getline(lines, line);
    EXPECT_EQ(line, "== " + path);
    while (std::getline(lines, line))
        if (line.rfind(path + ":", 0) != 0)
            tree += line + "\n";
    return tree;
}

const std::string QUOTED = R"("(?:[^"\\]|\\.)*")";

// The bytes of a text the menu dump quotes: \xHH, \t, \r, \" and \\ undone.
std::string Unquoted(const std::string& quoted)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
        } else if (quoted[++i] == 'x') {
            out += static_cast<char>(std::stoi(quoted.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += quoted[i] == 't' ? '\t' : quoted[i] == 'r' ? '\r' : quoted[i];
        }
    }
    return out;
}

// The menu dump with each of its texts quoted as ostrel-check prints what the program shows.
std::string AsShown(const std::string& menuDump)
{
    static const std::regex quoted(QUOTED);
    std::string out;
    auto from = menuDump.cbegin();
    for (std::sregex_iterator it(menuDump.begin(), menuDump.end(), quoted), end; it != end; ++it) {
        out.append(from, (*it)[0].first);
        out += ostrel::check::QuoteAsShown(Unquoted(it->str()));
        from = (*it)[0].second;
    }
    return out.append(from, menuDump.cend());
}

// What the printed tree says the menus must hold, in the menu dump's notation: an item
// numbered n as its command 48000 + n with its name and ball, a branch as a popup of its name.
// A line of any other shape is kept as it is, so that it shows as a difference.
std::string EntriesOfTree(const std::string& tree)
{
    static const std::regex item("^( *)item ([0-9]+) (" + QUOTED + ") " + QUOTED + " (?:" + QUOTED +
                                 "|[A-Z0-9_]+) (green|amber|red|none)( checked)?$");
    static const std::regex branch("^( *)branch (" + QUOTED + ") \\{$");
    std::istringstream lines(tree);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, item)) {
            out += m[1].str() + "item " + std::to_string(FIRST_ITEM_COMMAND + std::stoi(m[2].str())) + " " +
                   m[3].str() + " " + m[4].str() + m[5].str() + "\n";
        } else if (std::regex_match(line, m, branch)) {
            out += m[1].str() + "popup " + m[2].str() + " {\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// The entries of the bar's "Ostrel" popup; "(no popup)" when there is none.
std::string OstrelPopup(HWND hwnd)
{
    for (const MenuItemSnapshot& entry : platform::testing::SnapshotMenu(GetMenu(hwnd), 64))
        if (entry.popup && entry.text == "Ostrel")
            return MenuDump(entry.children);
    return "(no popup)";
}

// Empty when the two texts are the same; otherwise where they part, line by line, so that a
// difference deep in a large file reads in a few lines.
std::string Difference(const std::string& shown, const std::string& printed)
{
    std::istringstream a(shown);
    std::istringstream b(printed);
    std::string lineA;
    std::string lineB;
    for (int n = 1;; ++n) {
        const bool bA = static_cast<bool>(std::getline(a, lineA));
        const bool bB = static_cast<bool>(std::getline(b, lineB));
        if (!bA && !bB)
            return "";
        if (!bA || !bB || lineA != lineB)
            return "entry line " + std::to_string(n) + ": the menu has " + (bA ? "'" + lineA + "'" : "nothing more") +
                   ", the tree says " + (bB ? "'" + lineB + "'" : "nothing more");
    }
}

class Examples : public ProgramTest {};

TEST_F(Examples, EachPrintedTreeIsThePopupTheProgramBuilds)
{
    const std::vector<std::string> files = ExampleFiles();
    ASSERT_GE(files.size(), 6u) << "examples/ holds tour, nested, large, pitfalls, utf8 and windows1252 at least";

    ScriptedHost& host = MainDialog([&](HWND hwnd) {
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            const std::string expected = EntriesOfTree(PrintedTree(file));
            ASSERT_NE(expected, "");
            SendCommand(hwnd, ID_MENU_LOAD);
            EXPECT_EQ(Difference(AsShown(OstrelPopup(hwnd)), expected), "") << "the \"Ostrel\" popup";

            const std::size_t nPopups = m_host.popups.size();
            SendRightClick(hwnd, 5, 5);
            ASSERT_EQ(m_host.popups.size(), nPopups + 1);
            MenuSnapshot entries = m_host.popups.back().entries;
            ASSERT_GE(entries.size(), 3u);
            const MenuSnapshot fixed(entries.end() - 3, entries.end());
            EXPECT_EQ(MenuDump(fixed), kFixedEntries) << "below the tree";
            entries.resize(entries.size() - 3);
            EXPECT_EQ(Difference(AsShown(MenuDump(entries)), expected), "") << "the right-click popup";
        }
    });
    for (const std::string& file : files)
        host.ExpectFileDialog(file).ExpectPopup(0);
    EXPECT_EQ(RunProgram(), 0);
}

// The translation of the printed tree is itself checked on a tree of every kind of line.
TEST(ExamplesNotation, ATreeReadsAsTheEntriesItShouldBuild)
{
    const std::string tree = "item 0 \"Alpha\" \"a \\\"quoted\\\" comment\" FILE_OPEN green\n"
                             "separator\n"
                             "branch \"Sub\" {\n"
                             "  item 7 \"42nd\" \"NONE\" \"odd function\" none\n"
                             "  item 8 \"Pick\\x09Ctrl+P \\\\x09\" \"NONE\" NONE none checked\n"
                             "  branch \"NONE\" {\n"
                             "  }\n"
                             "}\n";
    EXPECT_EQ(EntriesOfTree(tree), "item 48000 \"Alpha\" green\n"
                                   "separator\n"
                                   "popup \"Sub\" {\n"
                                   "  item 48007 \"42nd\" none\n"
                                   "  item 48008 \"Pick\\x09Ctrl+P \\\\x09\" none checked\n"
                                   "  popup \"NONE\" {\n"
                                   "  }\n"
                                   "}\n");
}

// The menu's texts are the program's bytes; they are compared as the program shows them.
TEST(ExamplesNotation, AMenuDumpReadsAsTheProgramShowsItsTexts)
{
    EXPECT_EQ(AsShown("item 48000 \"Caf\\xC3\\xA9\" green\n"
                      "popup \"Caf\\xE9 \\\"\\x80\\\"\" {\n"
                      "  item 48008 \"Pick\\tCtrl+P \\\\x09\\r\" none checked\n"
                      "}\n"),
              "item 48000 \"Café\" green\n"
              "popup \"Café \\\"€\\\"\" {\n"
              "  item 48008 \"Pick\\x09Ctrl+P \\\\x09\\r\" none checked\n"
              "}\n");
}

} // namespace
