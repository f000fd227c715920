#pragma once
// CConfigMenu: a menu tree read from a menu configuration file (".dat"), and the operations
// that turn it into platform menus. The tree and the loader need nothing of the platform layer;
// the builder operations are declared here and defined in config_menu_builder.cpp.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "menu/menu_node.h"

class CLoadObserver;

// The platform's menu handle, declared exactly as platform/win_types.h does, so that this
// header stays free of the platform layer.
struct MenuHandleTag;
using MenuHandle = MenuHandleTag*;

// The command of the item numbered n is FIRST_ITEM_COMMAND + n.
inline constexpr int FIRST_ITEM_COMMAND = 48000;

class CConfigMenu {
public:
    // An empty tree: no children under the root, no item numbers handed out.
    CConfigMenu();
    CConfigMenu(const CConfigMenu&) = delete;
    CConfigMenu& operator=(const CConfigMenu&) = delete;
    // Clears the tree, then releases the root.
    virtual ~CConfigMenu();

    // ---- [SECTION] tree
    // Deletes every node under the root and resets the item numbering (GetLastId() is -1).
    void Clear();

    // The node whose m_nId is nId, searched depth-first in pre-order from the root's first
    // child; every node is compared, branches and separators included, and the first match
    // wins. Returns nullptr when no node carries that number.
    const CMenuNode* FindItem(std::int32_t nId) const;
    CMenuNode* FindItem(std::int32_t nId);

    // Copies of the name, comment or function of FindItem(nId); the empty string when
    // FindItem finds nothing.
    std::string GetItemName(std::int32_t nId) const;
    std::string GetItemComment(std::int32_t nId) const;
    std::string GetItemFunction(std::int32_t nId) const;

    // The root branch; its own fields stay at their initial values, only its children count.
    const CMenuBranch& GetRoot() const { return m_root; }
    // The last item number handed out, -1 when there is none.
    std::int32_t GetLastId() const { return m_nLastId; }

    // ---- [SECTION] loader
    // Empties the tree, then reads the configuration file at strPath into it. Returns true when
    // the file could be opened, whatever it held; false, with the tree left empty, when the
    // path names no readable regular file (missing, a folder, a device, no permission) or
    // memory ran out while reading.
    bool Load(const std::string& strPath);
    // The same, telling observer what becomes of each line and why a load failed. The tree is
    // exactly the one Load(strPath) builds.
    bool Load(const std::string& strPath, CLoadObserver& observer);

    // Reads one statement from in and adds what it describes to branch: a separator, an item
    // with its comment and function lines, or a whole branch up to its END_BRANCH (or the end
    // of input). When an item or branch leaves a following line unused (it is no COMMENT,
    // FUNCTION or BRANCH_NAME line), that line is read in the same call as the statement it
    // is, and so on, so nothing is kept between calls. Returns false when an END_BRANCH ended
    // branch itself or nothing was left to read, true otherwise. Item numbers continue from
    // GetLastId().
    bool ParseLine(CMenuBranch& branch, std::istream& in);

    // ---- [SECTION] builder (config_menu_builder.cpp)
    // Inserts the whole tree above the entries hMenu already holds.
    void PopulateMenu(MenuHandle hMenu);
    // Inserts the children of branch at the top of hMenu, in order, building a popup for each
    // child branch.
    void BuildMenu(MenuHandle hMenu, const CMenuBranch& branch);
    // Puts ball bitmap nBitmapId (100, 101 or 102) on the entry at position 0 of hMenu; any
    // other number changes nothing.
    void SetItemBitmap(MenuHandle hMenu, int nBitmapId);
    // Builds the "Ostrel" popup from the tree and inserts it into the main window's menu bar at
    // nPosition. Returns false when the tree is empty or there is no menu bar to insert into.
    bool AddToMenuBar(int nPosition);
    // Takes the first "Ostrel" popup off the main window's menu bar. Returns true when the menu
    // bar was searched, also when it held no such popup. Does nothing and returns false when the
    // tree is empty, so a popup added before the tree was emptied (Clear, or a Load that read
    // nothing) stays on the bar; false too when there is no main window or it has no menu bar.
    bool RemoveFromMenuBar();

protected:
    CMenuBranch m_root;
    std::int32_t m_nLastId = -1;

private:
    bool LoadFile(const std::string& strPath, CLoadObserver* pObserver);
};
