#include "menu/menu_node.h"

#include <cstddef>
#include <utility>

#include "menu/branch_cast_p.h"

// ---- [SECTION] CMenuNode

void CMenuNode::ClearChildren() {}

std::string CMenuNode::GetName() const { return m_strName; }
void CMenuNode::SetName(std::string strName) { m_strName = std::move(strName); }
std::string CMenuNode::GetComment() const { return m_strComment; }
void CMenuNode::SetComment(std::string strComment) { m_strComment = std::move(strComment); }
std::string CMenuNode::GetFunction() const { return m_strFunction; }
void CMenuNode::SetFunction(std::string strFunction) { m_strFunction = std::move(strFunction); }

// ---- [SECTION] CMenuBranch

CMenuBranch::CMenuBranch() { m_nType = NODE_BRANCH; }

CMenuBranch::~CMenuBranch() { CMenuBranch::ClearChildren(); }

void CMenuBranch::ClearChildren()
{
    // Walks the subtree with an explicit stack: a file can nest branches as deep as memory
    // allows, and the call stack would not survive a recursive walk of that.
    struct Level {
        CMenuBranch* pBranch;
        std::size_t nNext;
    };
    std::vector<Level> stack{{this, 0}};
    while (!stack.empty()) {
        Level& top = stack.back();
        auto& children = top.pBranch->m_children;
        if (top.nNext == children.size()) {
            children.clear();
            stack.pop_back();
            if (!stack.empty()) {
                // The branch just emptied is the parent's current child; it can go now.
                Level& parent = stack.back();
                parent.pBranch->m_children[parent.nNext++].reset();
            }
            continue;
        }
        std::unique_ptr<CMenuNode>& child = children[top.nNext];
        auto* pChildBranch = ostrel::menu_detail::AsBranch(child.get());
        if (pChildBranch != nullptr && !pChildBranch->m_children.empty()) {
            stack.push_back({pChildBranch, 0});
        } else {
            // Anything that is not a branch may still hold children of its own kind.
            if (child && pChildBranch == nullptr)
                child->ClearChildren();
            child.reset();
            ++top.nNext;
        }
    }
}
