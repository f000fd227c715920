/*
 * Builds the input files at the edge of what the menu reader takes, and checks what comes of them.
 * A row of the table holds a maker and the tree it must give: the maker writes into a scratch
 * folder and returns the path, the caller loads that path, and TreeProblems compares the loaded
 * tree with the row. CompareMenu then holds a popup against the same tree. Both checks return
 * text, empty for agreement, so the caller decides how to fail. The file must still exist when
 * TreeProblems runs, because it is read a second time there.
 */
#include "tests/hostile/hostile_files.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "menu/config_menu.h"
#include "menu/tree_dump.h"
#include "platform/menu.h"
#include "tests/menu/reference_reader.h"
#include "tests/support/scratch_dir.h"
#include "tests/menu/tree_check.h"

namespace hostile {

using test_support::ScratchDir;

namespace {

// Reserving the full size first avoids regrowth: the deep row's opening part alone is 33 bytes a
// million times over, 33 MB.
std::string Repeat(std::string_view piece, std::size_t nTimes)
{
    std::string text;
    text.reserve(piece.size() * nTimes);
    for (std::size_t i = 0; i < nTimes; ++i)
        text += piece;
    return text;
}

// Random bytes, a NUL among them now and then, with the format's keywords and line ends mixed
// in so that some of it still reads as statements.
std::string Garbage(std::size_t nBytes)
{
    static const char* const PIECES[] = {"ITEM ", "COMMENT ", "FUNCTION ", "BEGIN_BRANCH", "END_BRANCH",
                                         "BRANCH_NAME ", "SEPARATOR", "\r\n", "\n"};
    // The seed is fixed, so the same build makes the same bytes on each run and a failure can be
    // repeated.
    std::mt19937 random(1234567);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(PIECES) - 1);
    std::string text;
    while (text.size() < nBytes) {
        // Draws 0 to 39 of 0 to 255, about one in six, add a keyword or line end. As a piece goes
        // in whole, the text can end up to 11 bytes over nBytes.
        if (byte(random) < 40)
            text += PIECES[piece(random)];
        else
            text += static_cast<char>(byte(random));
    }
    return text;
}

// Numbering starts at 0, so 10000 items end with "Entry number 9999", in step with the row's
// nLastId of 9999.
std::string Items(std::size_t nCount)
{
    std::string text;
    for (std::size_t i = 0; i < nCount; ++i)
        text += "ITEM Entry number " + std::to_string(i) + "\r\nFUNCTION message_box\r\n";
    return text;
}

// The text is generated only when the maker is called, so the table itself never holds the files
// of many megabytes.
std::function<std::string(const ScratchDir&)> Text(std::string name, std::function<std::string()> text)
{
    return [name = std::move(name), text = std::move(text)](const ScratchDir& dir) { return dir.Write(name, text()); };
}

// A path that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The table is built on the first call and lives to the program's end, so references to its rows
// stay valid. Fields a row leaves out keep their defaults: the empty file thus expects no entries,
// last id -1 and depth 0. The s suffix on texts with NULs keeps the bytes after the first one.
const std::vector<HostileFile>& Files()
{
    using namespace std::string_literals;
    static const std::vector<HostileFile> s_files = {
        {.szName = "an empty file", .make = Text("empty.dat", [] { return ""s; })},
        {.szName = "only carriage returns", .make = Text("cr.dat", [] { return std::string(100000, '\r'); })},
        {.szName = "NUL bytes inside values",
         .make = Text("nul.dat", [] { return "ITEM a\0b\r\nCOMMENT \0\0\r\nFUNCTION x\0y\r\n\0\0\0\r\nITEM \0\r\n"s; }),
         .nTopLevel = 2,
         .nLastId = 1,
         .strFirstName = "a\0b"s},
        {.szName = "binary garbage",
         .make = Text("garbage.dat", [] { return Garbage(std::size_t{1} << 20); }),
         .bCountsKnown = false},
        {.szName = "one 10 MB line",
         .make = Text("long.dat",
                      [] { return "ITEM " + std::string(std::size_t{10} << 20, 'x') + "\r\nFUNCTION message_box\r\n"; }),
         .nTopLevel = 1,
         .nLastId = 0,
         .strFirstName = std::string(1018, 'x')},
        {.szName = "1,000,000 nested branches",
         .make = Text("deep.dat",
                      [] {
                          return Repeat("BEGIN_BRANCH\r\nBRANCH_NAME level\r\n", 1000000) + "ITEM bottom\r\n" +
                                 Repeat("END_BRANCH\r\n", 1000000);
                      }),
         .nTopLevel = 1,
         .nLastId = 0,
         .nDepth = 1000000,
         .bAsReference = false,
         .strFirstName = "bottom"},
        {.szName = "1,000,000 items",
         .make = Text("million.dat", [] { return Items(1000000); }),
         .nTopLevel = 1000000,
         .nLastId = 999999,
         .strFirstName = "Entry number 0"},
        {.szName = "10,000 items, the most a popup opened here holds",
         .make = Text("ten-thousand.dat", [] { return Items(10000); }),
         .nTopLevel = 10000,
         .nLastId = 9999,
         .strFirstName = "Entry number 0"},
        {.szName = "no line end at all",
         .make = Text("open.dat", [] { return "ITEM Alone without a line end"s; }),
         .nTopLevel = 1,
         .nLastId = 0,
         .strFirstName = "Alone without a line end"},
        {.szName = "a folder",
         .make =
             [](const ScratchDir& dir) {
                 const auto path = dir.Path() / "folder.dat";
                 std::filesystem::create_directory(path);
                 return path.string();
             },
         .bLoads = false},
        {.szName = "a fifo",
         .make =
             [](const ScratchDir& dir) {
                 const std::string path = (dir.Path() / "fifo.dat").string();
                 // Without the throw the path would name nothing, and a refused load would prove
                 // nothing about fifos.
                 if (::mkfifo(path.c_str(), 0600) != 0)
                     throw std::runtime_error("cannot make a fifo");
                 return path;
             },
         .bLoads = false},
    };
    return s_files;
}

void PrintTo(const HostileFile& row, std::ostream* pOut) { *pOut << row.szName; }

std::string TestName(const HostileFile& row)
{
    std::string name;
    // Only the first 40 characters count, so rows need names that differ within them. "1,000,000
    // items" becomes "1_000_000_items".
    for (const char* p = row.szName; *p != '\0' && name.size() < 40; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Meant for rows that load: the fifo row also has bAsReference set, and opening a fifo to read
// waits for a writer. The checks don't stop at the first problem, so one report shows them
// together.
std::string TreeProblems(const HostileFile& row, const std::string& path, const CConfigMenu& menu)
{
    std::ostringstream problems;
    if (const std::string strBroken = ::CheckTree(menu); !strBroken.empty())
        problems << strBroken;
    const CMenuBranch& root = menu.GetRoot();
    if (row.bCountsKnown) {
        if (root.m_children.size() != row.nTopLevel)
            problems << root.m_children.size() << " entries at the top, not " << row.nTopLevel << "\n";
        if (menu.GetLastId() != row.nLastId)
            problems << "last item " << menu.GetLastId() << ", not " << row.nLastId << "\n";
        if (const std::size_t nDepth = TreeDepth(root); nDepth != row.nDepth)
            problems << "nested " << nDepth << " deep, not " << row.nDepth << "\n";
    }
    if (!row.strFirstName.empty() && menu.GetItemName(0) != row.strFirstName)
        problems << "the first item is " << QuoteForDump(menu.GetItemName(0)).substr(0, 80) << "\n";
    if (row.bAsReference) {
        CMenuBranch reference;
        // For the garbage row, whose counts are not known beforehand, this second reading is what
        // supplies the expected last id and tree.
        const std::int32_t nLastId = ReferenceRead(ReadBytes(path), reference);
        if (nLastId != menu.GetLastId() || !SameTree(reference, root))
            problems << "the tree is not the plain reading's\n";
    }
    return problems.str();
}

// Stops at the first difference. The stack of pending levels replaces recursion, which a million
// nested branches could overflow. The level in a message is the order of visiting, not the depth:
// with branches A and B at the top, B is level 1 because the last one pushed is taken first.
std::string CompareMenu(MenuHandle popup, const CMenuBranch& branch, std::size_t nTrailing)
{
    struct Level {
        MenuHandle menu;
        const CMenuBranch* pBranch;
        std::size_t nTrailing;
    };
    std::vector<Level> pending{{popup, &branch, nTrailing}};
    std::size_t nLevel = 0;
    while (!pending.empty()) {
        // A copy, since the pop destroys the element and later pushes may move the rest.
        const Level level = pending.back();
        pending.pop_back();
        const auto& children = level.pBranch->m_children;
        const std::string where = "level " + std::to_string(nLevel++) + ": ";
        const int nCount = GetMenuItemCount(level.menu);
        // Trailing entries are counted though not read: 3 children with nTrailing 2 need exactly 5
        // entries.
        if (nCount < 0 || static_cast<std::size_t>(nCount) != children.size() + level.nTrailing)
            return where + std::to_string(nCount) + " entries for " + std::to_string(children.size()) + " nodes";
        for (std::size_t i = 0; i < children.size(); ++i) {
            const CMenuNode& node = *children[i];
            const std::optional<platform::MenuEntry> entry = platform::ReadMenuEntry(level.menu, static_cast<int>(i));
            if (!entry)
                return where + "entry " + std::to_string(i) + " missing";
            // The model keeps the whole name, past a NUL too, for the host to show.
            const std::string& strText = node.m_strName;
            switch (node.m_nType) {
            case NODE_ITEM:
                if (entry->IsPopup() || entry->IsSeparator() || entry->text != strText ||
                    entry->command != static_cast<UINT>(FIRST_ITEM_COMMAND + node.m_nId))
                    return where + "entry " + std::to_string(i) + " is not item " + std::to_string(node.m_nId);
                break;
            case NODE_SEPARATOR:
                if (!entry->IsSeparator())
                    return where + "entry " + std::to_string(i) + " is no separator";
                break;
            case NODE_BRANCH: {
                // The cast confirms that a node marked as a branch really is one before its
                // children are walked.
                const auto* pChild = dynamic_cast<const CMenuBranch*>(&node);
                if (pChild == nullptr || !entry->IsPopup() || entry->text != strText)
                    return where + "entry " + std::to_string(i) + " is no popup " + QuoteForDump(strText);
                // Only the outermost popup may have trailing entries; nested ones must match their
                // branch exactly.
                pending.push_back({entry->popup, pChild, 0});
                break;
            }
            default: return where + "entry " + std::to_string(i) + " of an unknown kind";
            }
        }
    }
    return {};
}

} // namespace hostile
