/*
 * Walks a menu tree to report broken invariants, measure its nesting, or compare it with a second
 * tree. The check and the depth share one pre-order walk and differ only in the visitor they hand
 * it, while the comparison keeps its own stack of branch pairs because it steps through two trees
 * at once. Which fields count as changed is left to ChangedFieldsForDump, whose text goes into the
 * report as it is. The trees are only read, and no state is kept between calls.
 */
#include "tests/menu/tree_check.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "menu/config_menu.h"
#include "menu/tree_dump.h"

namespace {

// Calls visit(pNode, nDepth) for every child under root in pre-order, null ones included; the
// root's own children are at depth 1. On an explicit stack: the trees tested nest deeper than
// the call stack allows.
template <class Visit>
void ForEachNode(const CMenuBranch& root, Visit visit)
{
    // Each entry pairs a branch with the index of its next child to visit, so a branch can be
    // resumed after a nested one has been finished.
    std::vector<std::pair<const CMenuBranch*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [pBranch, nNext] = stack.back();
        if (nNext == pBranch->m_children.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before anything is pushed: emplace_back may reallocate the stack,
        // after which pBranch and nNext would refer to freed memory.
        const CMenuNode* pNode = pBranch->m_children[nNext++].get();
        // The stack holds the root and the open branches, so its size is the child's depth: 1
        // while only the root is open.
        visit(pNode, stack.size());
        if (const auto* pChild = dynamic_cast<const CMenuBranch*>(pNode))
            stack.emplace_back(pChild, 0);
    }
}

} // namespace

std::string CheckTree(const CConfigMenu& menu)
{
    std::ostringstream problems;
    const CMenuBranch& root = menu.GetRoot();
    if (root.m_nType != NODE_BRANCH || !ChangedFieldsForDump(root, true).empty())
        problems << "root fields changed:" << ChangedFieldsForDump(root, true) << "\n";

    std::int32_t nNextId = 0;
    std::size_t nNodes = 0;
    // Numbers are compared in visiting order, so this relies on ForEachNode being pre-order.
    // nNodes counts null children too, which keeps the reported positions in step with the walk.
    ForEachNode(root, [&](const CMenuNode* pNode, std::size_t) {
        const std::string where = "node " + std::to_string(nNodes++) + ": ";
        if (pNode == nullptr) {
            problems << where << "null child\n";
        } else if (dynamic_cast<const CMenuBranch*>(pNode) != nullptr) {
            if (pNode->m_nType != NODE_BRANCH)
                problems << where << "branch of type " << pNode->m_nType << "\n";
            if (!ChangedFieldsForDump(*pNode, false).empty())
                problems << where << "branch fields:" << ChangedFieldsForDump(*pNode, false) << "\n";
        } else if (pNode->m_nType == NODE_SEPARATOR) {
            if (!ChangedFieldsForDump(*pNode, true).empty())
                problems << where << "separator fields:" << ChangedFieldsForDump(*pNode, true) << "\n";
        } else if (pNode->m_nType == NODE_ITEM) {
            if (pNode->m_nId != nNextId)
                problems << where << "item numbered " << pNode->m_nId << ", expected " << nNextId
                         << "\n";
            if (pNode->m_bChecked)
                problems << where << "item checked\n";
            ++nNextId;
        } else {
            problems << where << "unknown type " << pNode->m_nType << "\n";
        }
    });
    // A tree without items leaves nNextId at 0, so the expected last number is -1; three items
    // give 2.
    if (menu.GetLastId() != nNextId - 1)
        problems << "last id " << menu.GetLastId() << " but " << nNextId << " items\n";
    return problems.str();
}

std::size_t TreeDepth(const CMenuBranch& root)
{
    std::size_t nDeepest = 0;
    ForEachNode(root, [&](const CMenuNode* pNode, std::size_t nDepth) {
        if (dynamic_cast<const CMenuBranch*>(pNode) != nullptr)
            nDeepest = std::max(nDeepest, nDepth);
    });
    return nDeepest;
}

bool SameTree(const CMenuBranch& a, const CMenuBranch& b)
{
    // Pairs are popped last in, first out, so branches are not compared in pre-order. That cannot
    // change the answer, as one difference anywhere makes it false.
    std::vector<std::pair<const CMenuBranch*, const CMenuBranch*>> stack{{&a, &b}};
    while (!stack.empty()) {
        const auto [pA, pB] = stack.back();
        stack.pop_back();
        if (pA->m_children.size() != pB->m_children.size())
            return false;
        for (std::size_t i = 0; i < pA->m_children.size(); ++i) {
            const CMenuNode* pNodeA = pA->m_children[i].get();
            const CMenuNode* pNodeB = pB->m_children[i].get();
            // Two null children in the same place count as equal; one null against a node does
            // not.
            if (pNodeA == nullptr || pNodeB == nullptr) {
                if (pNodeA != pNodeB)
                    return false;
                continue;
            }
            if (pNodeA->m_nType != pNodeB->m_nType || pNodeA->m_nId != pNodeB->m_nId ||
                pNodeA->m_bChecked != pNodeB->m_bChecked || pNodeA->m_strName != pNodeB->m_strName ||
                pNodeA->m_strComment != pNodeB->m_strComment || pNodeA->m_strFunction != pNodeB->m_strFunction)
                return false;
            const auto* pBranchA = dynamic_cast<const CMenuBranch*>(pNodeA);
            const auto* pBranchB = dynamic_cast<const CMenuBranch*>(pNodeB);
            // The class is compared apart from m_nType, so a plain node that merely carries a
            // branch's type does not match a real branch.
            if ((pBranchA == nullptr) != (pBranchB == nullptr))
                return false;
            if (pBranchA != nullptr)
                stack.emplace_back(pBranchA, pBranchB);
        }
    }
    return true;
}
