#include "menu/menu_node.h"

#include <cstddef>
#include <new>

#include "menu/branch_cast_p.h"
#include "menu/node_pool_p.h"

using ostrel::menu_detail::NODES_FROM_POOL;
using ostrel::menu_detail::NodePool;

// ---- [SECTION] CMenuNode

void CMenuNode::ClearChildren() {}

void* CMenuNode::operator new(std::size_t nBytes)
{
    if constexpr (NODES_FROM_POOL)
        return NodePool::Allocate(nBytes);
    return ::operator new(nBytes);
}

void CMenuNode::operator delete(void* pNode, std::size_t nBytes) noexcept
{
    if constexpr (NODES_FROM_POOL)
        NodePool::Deallocate(pNode, nBytes);
    else
        ::operator delete(pNode);
}

void* CMenuNode::operator new(std::size_t nBytes, std::align_val_t alignment)
{
    return ::operator new(nBytes, alignment);
}

void CMenuNode::operator delete(void* pNode, std::size_t /*nBytes*/, std::align_val_t alignment) noexcept
{
    ::operator delete(pNode, alignment);
}

std::string CMenuNode::GetName() const { return m_strName.str(); }
void CMenuNode::SetName(std::string strName) { m_strName = strName; }
std::string CMenuNode::GetComment() const { return m_strComment.str(); }
void CMenuNode::SetComment(std::string strComment) { m_strComment = strComment; }
std::string CMenuNode::GetFunction() const { return m_strFunction.str(); }
void CMenuNode::SetFunction(std::string strFunction) { m_strFunction = strFunction; }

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
