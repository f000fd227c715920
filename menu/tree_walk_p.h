#pragma once
// Private to the menu component and the tools built on it: the one walk over a whole tree. It
// keeps its place on the heap, not the call stack, as a file can nest branches as deep as memory
// allows.

#include <cstddef>
#include <type_traits>
#include <vector>

#include "menu/branch_cast_p.h"
#include "menu/menu_node.h"

namespace ostrel::menu_detail {

enum class WalkOrder { FirstToLast, LastToFirst };

// What the walk does after a node: walk its children next (for a branch), go on to its next
// sibling, or end.
enum class WalkStep { Into, Past, Stop };

// Walks the tree below root depth-first, the children of each branch in the order given.
//   onNode(pNode, pBranch, nDepth) -> WalkStep   for every child, null ones too; pBranch is pNode
//                                                as a branch or null; root's children are depth 0
//   onLeave(branch, nDepth)                      after the children of a branch walked into
// onLeave may change the branch it is given, as nothing of it is looked at again.
template <class Branch, class OnNode, class OnLeave>
void WalkTree(Branch& root, WalkOrder order, OnNode&& onNode, OnLeave&& onLeave)
{
    using Node = std::conditional_t<std::is_const_v<Branch>, const CMenuNode, CMenuNode>;
    struct Level {
        Branch* pBranch;
        std::size_t nDone;
    };
    std::vector<Level> stack{{&root, 0}};
    while (!stack.empty()) {
        Level& top = stack.back();
        const auto& children = top.pBranch->m_children;
        if (top.nDone == children.size()) {
            Branch* pLeft = top.pBranch;
            stack.pop_back();
            if (!stack.empty())
                onLeave(*pLeft, stack.size() - 1);
            continue;
        }
        const std::size_t n = order == WalkOrder::FirstToLast ? top.nDone : children.size() - 1 - top.nDone;
        ++top.nDone;
        Node* pNode = children[n].get();
        Branch* pBranch = AsBranch(pNode);
        switch (onNode(pNode, pBranch, stack.size() - 1)) {
        case WalkStep::Stop: return;
        case WalkStep::Into:
            if (pBranch != nullptr)
                stack.push_back({pBranch, 0});
            break;
        case WalkStep::Past: break;
        }
    }
}

// The same, for a walk with nothing to do after a branch's children.
template <class Branch, class OnNode>
void WalkTree(Branch& root, WalkOrder order, OnNode&& onNode)
{
    WalkTree(root, order, onNode, [](Branch&, std::size_t) {});
}

} // namespace ostrel::menu_detail
