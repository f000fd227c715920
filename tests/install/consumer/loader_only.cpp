// Loads a menu configuration file with the tree and loader of the installed OstrelMenu package
// alone (OstrelMenu::core) and prints its tree, then what became of each line.
//   loader_consumer FILE.dat

#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/tree_dump.h"

#include <cstdio>
#include <string>

namespace {

class CountingObserver : public CLoadObserver {
public:
    void OnLine(std::size_t, std::string_view, LineRole role) override
    {
        ++m_nLines;
        if (role == LineRole::Unrecognised || role == LineRole::CommentLine || role == LineRole::HashLine)
            ++m_nSkipped;
    }
    std::size_t m_nLines = 0;
    std::size_t m_nSkipped = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: loader_consumer FILE.dat\n");
        return 2;
    }
    CConfigMenu menu;
    CountingObserver observer;
    if (!menu.Load(argv[1], observer)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::fputs(DumpTree(menu.GetRoot()).c_str(), stdout);
    std::printf("%d items, %zu lines, %zu skipped; item 0 is \"%s\"\n", menu.GetLastId() + 1, observer.m_nLines,
                observer.m_nSkipped, menu.GetItemName(0).c_str());
    return 0;
}
