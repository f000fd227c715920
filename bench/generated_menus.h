#pragma once
// Menu configuration files generated for the benchmarks, written once per run into a private
// folder that goes with the run.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/scratch_dir.h"

namespace bench {

enum class Shape {
    Flat,   // every item at the top level, a "//" line every ten items
    Nested, // branches of ten items, a separator between branches
    Deep,   // one branch inside the other, the item count is the depth
};

struct GeneratedMenu {
    Shape shape = Shape::Flat;
    bool bFollowUps = true; // each item with a COMMENT and a FUNCTION line
    int nItems = 0;
    // Names, comments and functions of many lengths and values, with LF line ends, instead of
    // one pattern with CR LF (follow-up lines always; flat only).
    bool bVaried = false;

    // A short stable name such as "flat/full/1000000" or "flat/varied/1000000".
    std::string Name() const;
};

// The file's text: CR LF line ends as the program's own files have them, LF when varied.
std::string MenuText(const GeneratedMenu& generated);

class GeneratedFiles {
public:
    GeneratedFiles() = default;
    GeneratedFiles(const GeneratedFiles&) = delete;
    GeneratedFiles& operator=(const GeneratedFiles&) = delete;

    // The path of the file for that menu, written on first use.
    const std::string& Path(const GeneratedMenu& generated);

private:
    test_support::ScratchDir m_dir;
    std::map<std::string, std::string> m_paths;
};

// The size of the file at path in bytes.
std::size_t FileBytes(const std::string& path);

} // namespace bench
