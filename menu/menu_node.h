#pragma once
// The nodes of a loaded menu tree: items and separators are plain CMenuNodes, branches are
// CMenuBranches that own their children.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr std::int32_t NODE_ITEM = 0;
inline constexpr std::int32_t NODE_BRANCH = 1;
inline constexpr std::int32_t NODE_SEPARATOR = 2;

// One entry of the tree. The loader writes m_nType, m_bChecked and m_nId directly; the three
// strings start as "NONE" and are reached through the accessors, or read in place.
class CMenuNode {
public:
    CMenuNode() = default;
    CMenuNode(const CMenuNode&) = delete;
    CMenuNode& operator=(const CMenuNode&) = delete;
    virtual ~CMenuNode() = default;

    // Empties the node of children; a plain node has none, so this does nothing.
    virtual void ClearChildren();

    // Each getter returns a copy of its field; each setter replaces the field.
    std::string GetName() const;
    void SetName(std::string strName);
    std::string GetComment() const;
    void SetComment(std::string strComment);
    std::string GetFunction() const;
    void SetFunction(std::string strFunction);

    std::int32_t m_nType = NODE_ITEM;
    std::string m_strName = "NONE";
    bool m_bChecked = false;
    std::int32_t m_nId = -1;          // item number; -1 for branches, separators and the root
    std::string m_strComment = "NONE";
    std::string m_strFunction = "NONE"; // upper case as loaded
};

// A node with children in file order. It owns them: clearing or destroying a branch deletes
// its whole subtree, children before their parent, without recursion, so a tree of any depth
// can be released.
class CMenuBranch : public CMenuNode {
public:
    CMenuBranch();
    ~CMenuBranch() override;

    // Deletes every descendant depth-first (children before their parent, in order) and
    // leaves m_children empty.
    void ClearChildren() override;

    std::vector<std::unique_ptr<CMenuNode>> m_children;
};
