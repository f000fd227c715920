// Uses every public member of CConfigMenu from the installed OstrelMenu package
// (OstrelMenu::builder): loads a file, builds popups from its tree and reads them back through
// the menu model, and prints what it found.
//   menu_consumer FILE.dat

#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/menu_node.h"
#include "menu/tree_dump.h"
#include "platform/bitmaps.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Counts lines whatever their role, so the total also takes in the lines the loader skips.
class LineCounter : public CLoadObserver {
public:
    void OnLine(std::size_t, std::string_view, LineRole) override { ++m_nLines; }
    std::size_t m_nLines = 0;
};

const char* YesNo(bool b) { return b ? "true" : "false"; }

// The ball of an entry, known by its pixels among the three the resources hold.
class Balls {
public:
    // Loads by resource number, so the resources must be in place before a Balls is made; main
    // calls SetResources just ahead of it.
    Balls()
    {
        for (std::size_t i = 0; i < m_balls.size(); ++i)
            m_balls[i].second = LoadBitmapA(m_balls[i].first);
    }
    // The three handles belong to this object and are given back exactly once, here.
    ~Balls()
    {
        for (const auto& ball : m_balls)
            DeleteObject(ball.second);
    }
    // A copy would hold the same three handles, and its destructor would delete them a second
    // time.
    Balls(const Balls&) = delete;
    Balls& operator=(const Balls&) = delete;

    // Matches by width and pixels and not by handle, so a bitmap loaded separately still gets its
    // colour name. The width counts because 16 equal pixels could be laid out 2 by 8 or 4 by 4.
    std::string Name(HBITMAP bitmap) const
    {
        if (bitmap == nullptr)
            return "none";
        const platform::Image* image = platform::ReadBitmap(bitmap);
        // Runs parallel to m_balls: index 1 is IDB_BALL_ORANGE, printed as "amber". Reordering one
        // list without the other would swap the printed colours.
        static constexpr const char* kNames[] = {"green", "amber", "red"};
        for (std::size_t i = 0; i < m_balls.size(); ++i) {
            const platform::Image* ball = platform::ReadBitmap(m_balls[i].second);
            if (image && ball && image->width == ball->width && image->pixels == ball->pixels)
                return kNames[i];
        }
        // Reached when no ball matches, and also when the bitmap or the balls could not be read
        // back.
        return "unknown";
    }

private:
    // The numbers are fixed here and the handles start null; the constructor fills in each second
    // half.
    std::array<std::pair<int, HBITMAP>, 3> m_balls{
        {{IDB_BALL_GREEN, nullptr}, {IDB_BALL_ORANGE, nullptr}, {IDB_BALL_RED, nullptr}}};
};

// Returns at most 255 bytes, since the last of the 256 is kept for the NUL. The buffer starts
// zeroed, so an entry without text gives an empty string, and a NUL inside a text ends it early.
std::string Text(MenuHandle menu, int position)
{
    std::array<char, 256> text{};
    GetMenuStringA(menu, static_cast<UINT>(position), text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
    return text.data();
}

// One line an entry, a popup's entries indented below it.
void PrintMenu(MenuHandle menu, const Balls& balls, const std::string& indent = "  ")
{
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            std::printf("%sseparator\n", indent.c_str());
        } else if (MenuHandle popup = GetSubMenu(menu, position)) {
            std::printf("%spopup \"%s\" {\n", indent.c_str(), Text(menu, position).c_str());
            // Calls itself once for each level of nesting, adding two spaces: entries of a first
            // popup stand at four, those of a popup inside it at six.
            PrintMenu(popup, balls, indent + "  ");
            std::printf("%s}\n", indent.c_str());
        } else {
            // The entry is read through the platform model because the bitmaps are not part of the
            // state bits; one that cannot be read prints "unreadable" as its ball.
            const auto entry = platform::ReadMenuEntry(menu, position);
            const std::string ball = entry ? balls.Name(entry->uncheckedBitmap) : "unreadable";
            // Either of the grayed and disabled bits prints " disabled". The last note appears
            // only if the two bitmap handles differ.
            std::printf("%s%u \"%s\" %s%s%s%s\n", indent.c_str(), GetMenuItemID(menu, position),
                        Text(menu, position).c_str(), ball.c_str(), (state & MF_CHECKED) ? " checked" : "",
                        (state & (MF_GRAYED | MF_DISABLED)) ? " disabled" : "",
                        entry && entry->checkedBitmap != entry->uncheckedBitmap ? " (checked mark differs)" : "");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: menu_consumer FILE.dat\n");
        return 2;
    }
    const std::string path = argv[1];
    // Has to come before Balls, whose constructor loads bitmaps from these resources.
    platform::SetResources(&ostrel::Resources());
    const Balls balls;

    // ---- [SECTION] the tree and the loader
    CConfigMenu menu;
    LineCounter lines;
    // The result is printed and not acted on, so the steps below still run after a failed load.
    const bool loaded = menu.Load(path, lines);
    std::printf("Load with an observer: %s, %zu lines\n", YesNo(loaded), lines.m_nLines);
    std::fputs(DumpTree(menu.GetRoot()).c_str(), stdout);
    std::printf("GetLastId: %d\n", menu.GetLastId());
    std::printf("item 0: \"%s\" \"%s\" %s\n", menu.GetItemName(0).c_str(), menu.GetItemComment(0).c_str(),
                menu.GetItemFunction(0).c_str());
    // Asks for the same number through the string getters and through FindItem, so the output
    // shows what each gives for it. as_const makes the lookup go through a const menu; the next
    // one uses a menu it may change.
    std::printf("item 9: \"%s\" \"%s\" \"%s\"; FindItem(9): %s\n", menu.GetItemName(9).c_str(),
                menu.GetItemComment(9).c_str(), menu.GetItemFunction(9).c_str(),
                std::as_const(menu).FindItem(9) ? "found" : "none");
    // Set before the popups are built, as they take their marks from the tree at that time.
    // Without an item 1 the tree stays as loaded.
    if (CMenuNode* pick = menu.FindItem(1))
        pick->m_bChecked = true; // shown as a check mark by the builder

    // ---- [SECTION] the builder
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, ID_DUMMY, "Kept below the tree");
    menu.PopulateMenu(popup);
    std::printf("PopulateMenu:\n");
    PrintMenu(popup, balls);

    MenuHandle branchPopup = CreatePopupMenu();
    for (const auto& child : menu.GetRoot().m_children) {
        // The cast is sound only because m_nType has just been checked. Every top-level branch
        // goes into the one popup.
        if (child->m_nType == NODE_BRANCH)
            menu.BuildMenu(branchPopup, static_cast<const CMenuBranch&>(*child));
    }
    std::printf("BuildMenu of the branch:\n");
    PrintMenu(branchPopup, balls);

    MenuHandle marks = CreatePopupMenu();
    // Two entries, so the printout shows which of them SetItemBitmap touches.
    AppendMenuA(marks, MF_STRING, 1, "Marked");
    AppendMenuA(marks, MF_STRING, 2, "Second");
    menu.SetItemBitmap(marks, IDB_BALL_RED);
    menu.SetItemBitmap(marks, 7); // no ball of that number: nothing changes
    std::printf("SetItemBitmap(red), then an unknown number:\n");
    PrintMenu(marks, balls);

    // No application object, so no main window and no menu bar to attach to.
    const bool added = menu.AddToMenuBar(1);
    const bool removed = menu.RemoveFromMenuBar();
    std::printf("without a main window: AddToMenuBar %s, RemoveFromMenuBar %s\n", YesNo(added), YesNo(removed));

    // ---- [SECTION] reading statements one at a time, clearing, loading again
    std::istringstream statements("ITEM Extra\r\nFUNCTION about\r\n");
    // Stands outside the tree of menu, so it is dumped by itself, while GetLastId is still asked
    // of menu.
    CMenuBranch extra;
    const bool first = menu.ParseLine(extra, statements);
    const bool second = menu.ParseLine(extra, statements);
    std::printf("ParseLine: %s, then %s; GetLastId: %d\n", YesNo(first), YesNo(second), menu.GetLastId());
    std::fputs(DumpTree(extra).c_str(), stdout);

    menu.Clear();
    std::printf("Clear: GetLastId %d, %zu children", menu.GetLastId(), menu.GetRoot().m_children.size());
    const bool addedEmpty = menu.AddToMenuBar(1);
    const bool removedEmpty = menu.RemoveFromMenuBar();
    std::printf("; AddToMenuBar %s, RemoveFromMenuBar %s\n", YesNo(addedEmpty), YesNo(removedEmpty));
    const bool again = menu.Load(path);
    std::printf("Load: %s, GetLastId %d", YesNo(again), menu.GetLastId());
    // Loaded right after a good load, so the number printed next shows what a failed one leaves
    // behind.
    const bool missing = menu.Load(path + ".missing");
    std::printf("; a missing file: %s, GetLastId %d\n", YesNo(missing), menu.GetLastId());

    // These popups hang on no menu bar, so they must be destroyed by hand; submenus go with their
    // parent. Only then does the count below show what was left behind.
    DestroyMenu(popup);
    DestroyMenu(branchPopup);
    DestroyMenu(marks);
    std::printf("menus left: %zu\n", platform::LiveMenuCount());
    return 0;
}
