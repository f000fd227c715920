#pragma once
// Test helpers: a readable dump of a menu tree, and a check of the invariants every loaded tree
// must keep.

#include <cstddef>
#include <string>

class CMenuBranch;
class CConfigMenu;

// One line per node, children indented inside "branch "name" {" ... "}". Items read
// `item <id> "<name>" "<comment>" <FUNCTION>` (the function quoted when it is not a plain
// keyword); fields that should hold their initial value but
// do not are appended, so the dump shows every difference. Bytes outside printable ASCII are
// escaped (\r, \xHH). Recursive: meant for small trees.
std::string DumpTree(const CMenuBranch& root);

// Every broken invariant of a loaded tree, one per line; empty when the tree is sound. Checks
// node kinds against their classes, initial values of branches, separators and the root, and
// that items are numbered 0, 1, 2, ... in pre-order up to GetLastId(). Iterative, so it handles
// trees of any depth.
std::string CheckTree(const CConfigMenu& menu);

// The deepest nesting of branches under the root (0 when the root holds no branch).
std::size_t TreeDepth(const CMenuBranch& root);
