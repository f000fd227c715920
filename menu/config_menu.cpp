/*
 * Empties a menu tree and searches it by number. The text getters go through the const FindItem
 * and return copies, so a result stays valid after the tree changes. An unknown number and a node
 * with empty text both give an empty string.
 */
#include "menu/config_menu.h"

#include "menu/branch_cast_p.h"

#include <vector>

// ---- [SECTION] lifetime

CConfigMenu::CConfigMenu() = default;

CConfigMenu::~CConfigMenu() { Clear(); }

void CConfigMenu::Clear()
{
    m_root.ClearChildren();
    m_nLastId = -1;
}

// ---- [SECTION] lookup

const CMenuNode* CConfigMenu::FindItem(std::int32_t nId) const
{
    // Pre-order with an explicit stack, so the depth of the tree costs heap, not call stack.
    struct Level {
        const CMenuBranch* pBranch;
        // The child to visit next, so a branch resumes where it stopped once a child's subtree is
        // done.
        std::size_t nNext;
    };
    std::vector<Level> stack{{&m_root, 0}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.nNext == top.pBranch->m_children.size()) {
            stack.pop_back();
            continue;
        }
        // The cursor moves on before any push, because push_back may reallocate the stack and
        // leave top dangling.
        const CMenuNode* pNode = top.pBranch->m_children[top.nNext++].get();
        if (pNode == nullptr)
            continue;
        if (pNode->m_nId == nId)
            return pNode;
        if (const auto* pBranch = ostrel::menu_detail::AsBranch(pNode);
            pBranch != nullptr && !pBranch->m_children.empty())
            stack.push_back({pBranch, 0});
    }
    return nullptr;
}

CMenuNode* CConfigMenu::FindItem(std::int32_t nId)
{
    // Adding const selects the other overload, which holds the search; without it this would call
    // itself forever.
    return const_cast<CMenuNode*>(static_cast<const CConfigMenu&>(*this).FindItem(nId));
}

std::string CConfigMenu::GetItemName(std::int32_t nId) const
{
    const CMenuNode* pNode = FindItem(nId);
    return pNode != nullptr ? pNode->GetName() : std::string();
}

std::string CConfigMenu::GetItemComment(std::int32_t nId) const
{
    const CMenuNode* pNode = FindItem(nId);
    return pNode != nullptr ? pNode->GetComment() : std::string();
}

std::string CConfigMenu::GetItemFunction(std::int32_t nId) const
{
    const CMenuNode* pNode = FindItem(nId);
    return pNode != nullptr ? pNode->GetFunction() : std::string();
}
