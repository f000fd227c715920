// Turns the loaded tree into platform menus and attaches it to the main window's menu bar.

#include "menu/config_menu.h"
#include "menu/item_ball.h"
#include "menu/menu_node.h"
#include "menu/tree_walk_p.h"

#include "platform/afx/app.h"
#include "platform/bitmaps.h"
#include "platform/menu.h"
#include "platform/window_menu.h"
#include "res/resource.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---- [SECTION] the three balls, loaded once and shared by every menu of the process

// Released at exit, when this static goes; the platform's bitmap table is never freed, so it is
// still there to release them into.
class BallBitmaps {
public:
    BallBitmaps() = default;
    ~BallBitmaps()
    {
        for (HBITMAP* bitmap : {&m_red, &m_orange, &m_green}) {
            if (*bitmap != nullptr)
                DeleteObject(*bitmap);
        }
    }
    BallBitmaps(const BallBitmaps&) = delete;
    BallBitmaps& operator=(const BallBitmaps&) = delete;

    // Loads whichever of the three is still missing, red first; a failed load is tried again
    // on the next call as long as the red ball is missing.
    void EnsureLoaded()
    {
        if (m_red != nullptr)
            return;
        for (auto [bitmap, id] : {std::pair{&m_red, IDB_BALL_RED}, std::pair{&m_orange, IDB_BALL_ORANGE},
                                  std::pair{&m_green, IDB_BALL_GREEN}}) {
            if (*bitmap == nullptr)
                *bitmap = LoadBitmapA(id);
        }
    }

    HBITMAP ForNumber(int nBitmapId) const
    {
        switch (nBitmapId) {
        case IDB_BALL_GREEN: return m_green;
        case IDB_BALL_ORANGE: return m_orange;
        case IDB_BALL_RED: return m_red;
        default: return nullptr;
        }
    }

private:
    HBITMAP m_red = nullptr;
    HBITMAP m_orange = nullptr;
    HBITMAP m_green = nullptr;
};

BallBitmaps& Balls()
{
    static BallBitmaps balls;
    return balls;
}

// The bitmap of an item's ball, or 0 for none.
int BallBitmapFor(std::string_view name)
{
    switch (BallForName(name)) {
    case ItemBall::Green: return IDB_BALL_GREEN;
    case ItemBall::Amber: return IDB_BALL_ORANGE;
    case ItemBall::Red: return IDB_BALL_RED;
    case ItemBall::None: break;
    }
    return 0;
}

std::string MenuText(MenuHandle menu, int position)
{
    const int length = GetMenuStringA(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetMenuStringA(menu, static_cast<UINT>(position), text.data(), length + 1, MF_BYPOSITION);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The menu bar the tree goes into or comes out of: the main window's, and only while there is
// a tree at all. Null when the tree is empty, there is no main window, or it has no menu bar.
MenuHandle TargetMenuBar(const CMenuBranch& root, HWND* window)
{
    if (root.m_children.empty())
        return nullptr;
    CWinThread* thread = AfxGetThread();
    CWnd* mainWnd = thread != nullptr ? thread->GetMainWnd() : nullptr;
    if (mainWnd == nullptr || mainWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    *window = mainWnd->GetSafeHwnd();
    return ::GetMenu(*window);
}

} // namespace

// ---- [SECTION] building

void CConfigMenu::PopulateMenu(MenuHandle hMenu)
{
    BuildMenu(hMenu, m_root);
}

void CConfigMenu::BuildMenu(MenuHandle hMenu, const CMenuBranch& branch)
{
    // Children go in from the last to the first, each at position 0, so they end up in file
    // order above whatever the menu held. A child branch's popup is filled before it is
    // inserted, as a recursive walk would do it; menus holds the popup of each branch walked
    // into, innermost last.
    using namespace ostrel::menu_detail;
    std::vector<MenuHandle> menus{hMenu};
    WalkTree(
        branch, WalkOrder::LastToFirst,
        [&](const CMenuNode* pChild, const CMenuBranch* pBranch, std::size_t) {
            if (pChild == nullptr)
                return WalkStep::Past;
            const MenuHandle menu = menus.back();
            switch (pChild->m_nType) {
            case NODE_ITEM: {
                const UINT command = static_cast<UINT>(FIRST_ITEM_COMMAND + pChild->m_nId);
                // Names go in whole, by length: what follows a NUL is shown too.
                InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, command, pChild->m_strName);
                if (pChild->m_bChecked)
                    CheckMenuItem(menu, command, MF_BYCOMMAND | MF_CHECKED);
                if (const int ball = BallBitmapFor(pChild->m_strName); ball != 0)
                    SetItemBitmap(menu, ball);
                EnableMenuItem(menu, 0, MF_BYPOSITION | MF_ENABLED);
                break;
            }
            case NODE_BRANCH:
                if (pBranch == nullptr)
                    break;
                if (MenuHandle popup = CreatePopupMenu(); popup != nullptr) {
                    menus.push_back(popup);
                    return WalkStep::Into;
                }
                break;
            case NODE_SEPARATOR:
                InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
                break;
            default:
                break;
            }
            return WalkStep::Past;
        },
        [&](const CMenuBranch& filled, std::size_t) {
            const MenuHandle popup = menus.back();
            menus.pop_back();
            if (!InsertMenuA(menus.back(), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                             filled.m_strName))
                DestroyMenu(popup);
        });
}

void CConfigMenu::SetItemBitmap(MenuHandle hMenu, int nBitmapId)
{
    BallBitmaps& balls = Balls();
    balls.EnsureLoaded();
    const HBITMAP bitmap = balls.ForNumber(nBitmapId);
    if (bitmap == nullptr)
        return; // an unknown number, or a ball that failed to load: the default marks stay
    SetMenuItemBitmaps(hMenu, 0, MF_BYPOSITION, bitmap, bitmap);
}

// ---- [SECTION] the menu bar

bool CConfigMenu::AddToMenuBar(int nPosition)
{
    HWND window = nullptr;
    const MenuHandle bar = TargetMenuBar(m_root, &window);
    if (bar == nullptr)
        return false;

    const MenuHandle menuTemplate = LoadMenuA(IDR_ITEMS_MENU);
    const MenuHandle popup = GetSubMenu(menuTemplate, 0);
    if (popup == nullptr) {
        DestroyMenu(menuTemplate);
        return false;
    }

    PopulateMenu(popup);
    RemoveMenu(popup, static_cast<UINT>(GetMenuItemCount(popup) - 1), MF_BYPOSITION); // "Dummy"
    const std::string title = MenuText(menuTemplate, 0);
    if (!InsertMenuA(bar, static_cast<UINT>(nPosition), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                     title.c_str())) {
        DestroyMenu(menuTemplate); // still holds the popup, so nothing is left behind
        return false;
    }
    // The bar owns the popup from now on; destroying the template must leave it alive.
    RemoveMenu(menuTemplate, 0, MF_BYPOSITION);
    DrawMenuBar(window);
    DestroyMenu(menuTemplate);
    return true;
}

bool CConfigMenu::RemoveFromMenuBar()
{
    HWND window = nullptr;
    const MenuHandle bar = TargetMenuBar(m_root, &window);
    if (bar == nullptr)
        return false;

    const MenuHandle menuTemplate = LoadMenuA(IDR_ITEMS_MENU);
    if (menuTemplate == nullptr)
        return false; // without the template there is no title to look for
    const std::string title = MenuText(menuTemplate, 0);

    const int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position) {
        if (MenuText(bar, position) == title) {
            DeleteMenu(bar, static_cast<UINT>(position), MF_BYPOSITION); // the popup goes with it
            break;
        }
    }
    DrawMenuBar(window);
    DestroyMenu(menuTemplate);
    return true;
}
