#pragma once
// The loader's rules read the plain way, for holding CConfigMenu::Load against: std::getline into
// a string, one search per keyword and rule, and a recursive call per branch. Slow, and plain
// enough to check by eye; it shares nothing with the loader but the node classes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMenuBranch;

struct ReferenceLine {
    std::string text;    // the line without its line feed, cut to its first 1023 characters
    std::size_t nLength; // how long it really was
};

// The lines of bytes as the loader splits them.
std::vector<ReferenceLine> ReferenceLines(std::string_view bytes);

// Reads bytes into root as Load reads a file into its root, numbering items from 0. Returns the
// last item number, -1 when there is none. Recursion follows the nesting: fine for test files
// and fuzzer inputs, not for a million levels.
std::int32_t ReferenceRead(std::string_view bytes, CMenuBranch& root);
