#pragma once
// Private to the menu component: telling branches from the plain nodes most of a tree is made of.

#include <type_traits>
#include <typeinfo>

#include "menu/menu_node.h"

namespace ostrel::menu_detail {

// pNode as a branch, or null. A node of exactly the plain class is answered by its type alone,
// which costs less than the search dynamic_cast makes, and walks over a whole tree ask it for
// every node.
template <class Node>
auto AsBranch(Node* pNode)
{
    using Branch = std::conditional_t<std::is_const_v<Node>, const CMenuBranch, CMenuBranch>;
    if (pNode == nullptr || typeid(*pNode) == typeid(CMenuNode))
        return static_cast<Branch*>(nullptr);
    return dynamic_cast<Branch*>(pNode);
}

} // namespace ostrel::menu_detail
