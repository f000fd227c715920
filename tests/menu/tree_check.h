#pragma once
// Test helpers: a check of the invariants every loaded tree must keep, and its depth.

#include <cstddef>
#include <string>

class CMenuBranch;
class CConfigMenu;

// Every broken invariant of a loaded tree, one per line; empty when the tree is sound. Checks
// node kinds against their classes, initial values of branches, separators and the root, and
// that items are numbered 0, 1, 2, ... in pre-order up to GetLastId(). Iterative, so it handles
// trees of any depth.
std::string CheckTree(const CConfigMenu& menu);

// Whether a and b hold the same nodes in the same places, every field and node class alike; the
// fields of a and b themselves are not compared. Iterative, as DumpTree is, and quicker.
bool SameTree(const CMenuBranch& a, const CMenuBranch& b);

// The deepest nesting of branches under the root (0 when the root holds no branch).
std::size_t TreeDepth(const CMenuBranch& root);
