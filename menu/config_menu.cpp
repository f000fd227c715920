#include "menu/config_menu.h"

#include "menu/tree_walk_p.h"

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
    using namespace ostrel::menu_detail;
    const CMenuNode* pFound = nullptr;
    WalkTree(m_root, WalkOrder::FirstToLast, [&](const CMenuNode* pNode, const CMenuBranch*, std::size_t) {
        if (pNode == nullptr || pNode->m_nId != nId)
            return WalkStep::Into;
        pFound = pNode;
        return WalkStep::Stop;
    });
    return pFound;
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
