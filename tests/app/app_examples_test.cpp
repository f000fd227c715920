// Every file in examples/: the tree ostrel-check prints for it is, entry for entry, the "Ostrel"
// popup the program builds from it through "&Load...", and the top of its right-click popup,
// both read back from the menu model.

#include "tests/app/app_test_support.h"

#include "menu/config_menu.h"
#include "menu/tree_dump.h"
#include "res/resource.h"
#include "tools/check/check.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_test::ScriptedHost;
using platform::testing::MenuItemSnapshot;
using platform::testing::MenuSnapshot;
using platform::testing::SendCommand;
using platform::testing::SendRightClick;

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

// What the printed tree says the menus must hold, one line an entry: an item numbered n as
// its command 48000 + n with its name and ball, a branch as a popup of its name. A line of any
// other shape is kept as it is, so that it shows as a difference.
std::string EntriesOfTree(const std::string& tree)
{
    static const std::string quoted = R"("(?:[^"\\]|\\.)*")";
    static const std::regex item("^( *)item ([0-9]+) (" + quoted + ") " + quoted + " (?:" + quoted +
                                 "|[A-Z0-9_]+) (green|amber|red|none)( checked)?$");
    static const std::regex branch("^( *)branch (" + quoted + ") \\{$");
    std::istringstream lines(tree);
    std::string line;
    std::string out;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, item)) {
            out += m[1].str() + "item " + std::to_string(FIRST_ITEM_COMMAND + std::stoi(m[2].str())) + " " + m[3].str() +
                   " " + m[4].str() + m[5].str() + "\n";
        } else if (std::regex_match(line, m, branch)) {
            out += m[1].str() + "popup " + m[2].str() + " {\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// "green", "amber" or "red" for a mark with the pixels of that ball, "none" without a mark.
std::string BallOf(HBITMAP bitmap)
{
    if (bitmap == nullptr)
        return "none";
    const platform::Image* image = platform::ReadBitmap(bitmap);
    if (image == nullptr)
        return "dead";
    const std::pair<int, const char*> balls[] = {
        {IDB_BALL_GREEN, "green"}, {IDB_BALL_ORANGE, "amber"}, {IDB_BALL_RED, "red"}};
    for (const auto& [id, name] : balls) {
        const platform::ImageResource* resource = platform::FindBitmapResource(id);
        const auto decoded = resource ? platform::DecodeBitmapFile(resource->bytes) : std::nullopt;
        if (decoded && decoded->width == image->width && decoded->pixels == image->pixels)
            return name;
    }
    return "bitmap";
}

// The menu's entries in the same notation; the states an entry should not have follow it.
void DumpEntries(const MenuSnapshot& menu, std::size_t depth, std::string& out)
{
    const std::string indent(std::min<std::size_t>(depth, 32) * 2, ' ');
    for (const MenuItemSnapshot& entry : menu) {
        if (entry.IsSeparator()) {
            out += indent + "separator\n";
            continue;
        }
        out += indent + (entry.popup ? "popup " : "item " + std::to_string(entry.command) + " ") + QuoteForDump(entry.text);
        if (!entry.popup) {
            out += " " + BallOf(entry.uncheckedBitmap);
            if (entry.checkedBitmap != entry.uncheckedBitmap)
                out += "/" + BallOf(entry.checkedBitmap);
        }
        out += entry.IsChecked() ? " checked" : "";
        out += entry.IsEnabled() ? "" : " grayed";
        if (entry.popup) {
            out += " {\n";
            DumpEntries(entry.children, depth + 1, out);
            out += indent + "}";
        }
        out += "\n";
    }
}

std::string Entries(const MenuSnapshot& menu)
{
    std::string out;
    DumpEntries(menu, 0, out);
    return out;
}

// The entries of the bar's "Ostrel" popup; "(no popup)" when there is none.
std::string OstrelPopup(HWND hwnd)
{
    for (const MenuItemSnapshot& entry : platform::testing::SnapshotMenu(GetMenu(hwnd), 64))
        if (entry.popup && entry.text == "Ostrel")
            return Entries(entry.children);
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

class Examples : public app_test::ProgramTest {};

TEST_F(Examples, EachPrintedTreeIsThePopupTheProgramBuilds)
{
    const std::vector<std::string> files = ExampleFiles();
    ASSERT_GE(files.size(), 4u) << "examples/ holds tour, nested, large and pitfalls at least";

    ScriptedHost& host = MainDialog([&](HWND hwnd) {
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            const std::string expected = EntriesOfTree(PrintedTree(file));
            ASSERT_NE(expected, "");
            SendCommand(hwnd, ID_MENU_LOAD);
            EXPECT_EQ(Difference(OstrelPopup(hwnd), expected), "") << "the \"Ostrel\" popup";

            const std::size_t nPopups = m_host.popups.size();
            SendRightClick(hwnd, 5, 5);
            ASSERT_EQ(m_host.popups.size(), nPopups + 1);
            MenuSnapshot entries = m_host.popups.back().entries;
            // Below the tree: "&Load...", "&Remove", "&About...".
            ASSERT_GE(entries.size(), 3u);
            entries.resize(entries.size() - 3);
            EXPECT_EQ(Difference(Entries(entries), expected), "") << "the right-click popup";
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
                             "  branch \"NONE\" {\n"
                             "  }\n"
                             "}\n";
    EXPECT_EQ(EntriesOfTree(tree), "item 48000 \"Alpha\" green\n"
                                   "separator\n"
                                   "popup \"Sub\" {\n"
                                   "  item 48007 \"42nd\" none\n"
                                   "  popup \"NONE\" {\n"
                                   "  }\n"
                                   "}\n");
}

} // namespace
