#pragma once
// The hostile files: what each is, how to make it, and the tree it must give. Shared by the run
// of the whole program (hostile_program_test) and the run through the Qt host (hostile_qt_test).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CConfigMenu;
class CMenuBranch;
namespace test_support {
class ScratchDir;
}

namespace hostile {

// Popups of at most this many entries are opened in the Qt host; larger trees are built into
// the menu model only.
inline constexpr std::size_t MAX_OPENED_ENTRIES = 10000;

struct HostileFile {
    const char* szName;
    // Makes the file (or the folder, the fifo) in dir and returns its path.
    std::function<std::string(const test_support::ScratchDir& dir)> make{};
    bool bLoads = true;          // Load returns true
    std::size_t nTopLevel = 0;   // entries under the root
    std::int32_t nLastId = -1;
    std::size_t nDepth = 0;      // deepest nesting of branches
    // The tree equals the plain reading of the rules (its recursion follows the nesting, so
    // not for the deep one).
    bool bAsReference = true;
    // The first item's name, when that says more than the counts.
    std::string strFirstName{};
    // The three counts above hold; else only the plain reading knows them.
    bool bCountsKnown = true;
};

const std::vector<HostileFile>& Files();

// Shows row by its name in test reports.
void PrintTo(const HostileFile& row, std::ostream* pOut);

// row's name as a test's name: letters and digits, "_" for the rest.
std::string TestName(const HostileFile& row);

// Every broken expectation of row for the tree in menu, one per line; empty when it holds.
// path is the row's file, read again for the comparison with the plain reading.
std::string TreeProblems(const HostileFile& row, const std::string& path, const CConfigMenu& menu);

// Where popup (a menu of the model) differs from branch: entry for child, in order, with the
// item's text and command, separators, and for a branch a popup of its title holding the same,
// at any depth, walked without recursion; nTrailing entries after the tree's are not compared.
// Empty when they agree.
std::string CompareMenu(MenuHandle popup, const CMenuBranch& branch, std::size_t nTrailing = 0);

} // namespace hostile
