// The tree model: node values, ownership and release, and lookup by item number.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "menu/config_menu.h"
#include "tests/menu/tree_check.h"
#include "tests/support/scratch_dir.h"

using test_support::RunOnSmallStack;

namespace {

// Gives tests the root to build trees by hand.
class HandBuiltMenu : public CConfigMenu {
public:
    // Nodes pushed through this reference leave m_nLastId as it was, so a test that needs the
    // count to match calls SetLastId as well.
    CMenuBranch& Root() { return m_root; }
    void SetLastId(std::int32_t nId) { m_nLastId = nId; }
};

// The type, comment and function keep their defaults: NODE_ITEM, "NONE" and "NONE".
std::unique_ptr<CMenuNode> MakeItem(std::int32_t nId, const std::string& strName)
{
    auto pNode = std::make_unique<CMenuNode>();
    pNode->m_nId = nId;
    pNode->SetName(strName);
    return pNode;
}

// Nodes that note when they are destroyed, to see the order of release.
std::vector<std::string>* g_pLog = nullptr;

// The destructor writes through g_pLog unchecked, so the pointer must refer to a live vector
// whenever one of these nodes dies.
class LoggedNode : public CMenuNode {
public:
    explicit LoggedNode(std::string strTag) : m_strTag(std::move(strTag)) {}
    ~LoggedNode() override { g_pLog->push_back(m_strTag); }
    std::string m_strTag;
};

class LoggedBranch : public CMenuBranch {
public:
    explicit LoggedBranch(std::string strTag) : m_strTag(std::move(strTag)) {}
    // Logs whether its children were already gone when it was destroyed.
    ~LoggedBranch() override
    {
        // This body runs before the m_children member is destroyed, so children still listed here
        // were not released ahead of their branch.
        g_pLog->push_back(m_strTag + (m_children.empty() ? "" : "(children left)"));
    }
    std::string m_strTag;
};

// A chain of nDepth branches, each the only child of the one before, under root.
void BuildChain(CMenuBranch& root, std::size_t nDepth)
{
    CMenuBranch* pParent = &root;
    for (std::size_t i = 0; i < nDepth; ++i) {
        auto pBranch = std::make_unique<CMenuBranch>();
        // The raw pointer is taken before the move, because pBranch is null once the vector owns
        // the branch.
        CMenuBranch* pNext = pBranch.get();
        pParent->m_children.push_back(std::move(pBranch));
        pParent = pNext;
    }
    // With nDepth 0 the item lands directly in root. The branches keep id -1, so id 0 belongs to
    // this item alone.
    pParent->m_children.push_back(MakeItem(0, "bottom"));
}

} // namespace

// ---- [SECTION] nodes

TEST(MenuNode, StartsAsAnUnnumberedItemNamedNone)
{
    const CMenuNode node;
    EXPECT_EQ(node.m_nType, NODE_ITEM);
    EXPECT_EQ(node.GetName(), "NONE");
    EXPECT_EQ(node.GetComment(), "NONE");
    EXPECT_EQ(node.GetFunction(), "NONE");
    EXPECT_FALSE(node.m_bChecked);
    EXPECT_EQ(node.m_nId, -1);
    EXPECT_EQ(NODE_ITEM, 0);
    EXPECT_EQ(NODE_BRANCH, 1);
    EXPECT_EQ(NODE_SEPARATOR, 2);

    const CMenuBranch branch;
    EXPECT_EQ(branch.m_nType, NODE_BRANCH);
    EXPECT_EQ(branch.GetName(), "NONE");
    EXPECT_EQ(branch.m_nId, -1);
    EXPECT_TRUE(branch.m_children.empty());
}

TEST(MenuNode, SettersReplaceEachStringOnItsOwn)
{
    CMenuNode node;
    node.SetName("Open");
    // The explicit length 3 keeps the embedded null; building the string from the literal alone
    // would stop after "a".
    node.SetComment(std::string("a\0b", 3));
    node.SetFunction("");
    EXPECT_EQ(node.GetName(), "Open");
    EXPECT_EQ(node.GetComment(), std::string("a\0b", 3));
    EXPECT_EQ(node.GetFunction(), "");
}

TEST(MenuBranch, ClearChildrenReleasesDepthFirstChildrenBeforeParents)
{
    std::vector<std::string> log;
    g_pLog = &log;
    {
        CMenuBranch root;
        auto pB = std::make_unique<LoggedBranch>("B");
        auto pD = std::make_unique<LoggedBranch>("D");
        pD->m_children.push_back(std::make_unique<LoggedNode>("E"));
        pB->m_children.push_back(std::make_unique<LoggedNode>("C"));
        pB->m_children.push_back(std::move(pD));
        root.m_children.push_back(std::make_unique<LoggedNode>("A"));
        root.m_children.push_back(std::move(pB));
        root.m_children.push_back(std::make_unique<LoggedNode>("F"));

        root.ClearChildren();
        EXPECT_TRUE(root.m_children.empty());
        // A is a leaf and goes first. B must wait for C and for D, which in turn waits for E,
        // giving C, E, D, B; F follows as the last child of root.
        EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "E", "D", "B", "F"}));

        // The branch stays usable after clearing, and its destructor releases what it holds.
        root.m_children.push_back(std::make_unique<LoggedNode>("G"));
    }
    EXPECT_EQ(log.back(), "G");
    // The log is a local vector, so the pointer is cleared before it dangles, and only after
    // root's scope has released G.
    g_pLog = nullptr;
}

TEST(MenuBranch, DeepChainIsClearedAndDestroyedWithoutRecursion)
{
    // Static storage lets the lambda use the constant without a capture, even where EXPECT_EQ
    // binds it to a reference.
    static constexpr std::size_t DEPTH = 100000;
    RunOnSmallStack([] {
        CMenuBranch root;
        BuildChain(root, DEPTH);
        EXPECT_EQ(TreeDepth(root), DEPTH);
        root.ClearChildren();
        EXPECT_TRUE(root.m_children.empty());

        auto pOwner = std::make_unique<CMenuBranch>();
        BuildChain(*pOwner, DEPTH);
        // Here the chain is still attached when its owner dies, so the destructor has to take it
        // apart without an earlier ClearChildren.
        pOwner.reset();
    });
}

// ---- [SECTION] CConfigMenu lookup

TEST(ConfigMenu, EmptyTreeFindsNothingAndAnswersEmptyStrings)
{
    const CConfigMenu menu;
    EXPECT_EQ(menu.GetLastId(), -1);
    EXPECT_TRUE(menu.GetRoot().m_children.empty());
    // A new branch starts with id -1, so expecting nothing for -1 also requires that the root
    // itself is not handed back as a match.
    for (std::int32_t nId : {0, 1, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(nId);
        EXPECT_EQ(menu.FindItem(nId), nullptr);
        // A failed lookup answers "" and not "NONE", which is the text a node carries before its
        // strings are set.
        EXPECT_EQ(menu.GetItemName(nId), "");
        EXPECT_EQ(menu.GetItemComment(nId), "");
        EXPECT_EQ(menu.GetItemFunction(nId), "");
    }
}

TEST(ConfigMenu, FindItemWalksPreOrderAndTheFirstMatchWins)
{
    // root: [ branch "outer" [ item 7 "deep", separator ], item 7 "shallow", item 3 "three" ]
    HandBuiltMenu menu;
    auto pOuter = std::make_unique<CMenuBranch>();
    pOuter->SetName("outer");
    pOuter->m_children.push_back(MakeItem(7, "deep"));
    auto pSeparator = std::make_unique<CMenuNode>();
    // The separator keeps id -1, like the outer branch around it. Looking up -1 therefore has two
    // candidates, and the branch wins because it is visited first.
    pSeparator->m_nType = NODE_SEPARATOR;
    pOuter->m_children.push_back(std::move(pSeparator));
    menu.Root().m_children.push_back(std::move(pOuter));
    menu.Root().m_children.push_back(MakeItem(7, "shallow"));
    menu.Root().m_children.push_back(MakeItem(3, "three"));

    EXPECT_EQ(menu.GetItemName(7), "deep");  // depth-first, not breadth-first
    EXPECT_EQ(menu.GetItemName(3), "three");
    EXPECT_EQ(menu.GetItemName(-1), "outer"); // branches are compared too, before their children
    EXPECT_EQ(menu.GetItemName(4), "");

    // The pointer leads into the tree itself, so the comment set through it must show up in the
    // next lookup by number.
    CMenuNode* pFound = menu.FindItem(3);
    ASSERT_NE(pFound, nullptr);
    pFound->SetComment("changed");
    EXPECT_EQ(menu.GetItemComment(3), "changed");
}

TEST(ConfigMenu, ClearEmptiesNestedTreesAndResetsNumbering)
{
    HandBuiltMenu menu;
    BuildChain(menu.Root(), 5);
    menu.Root().m_children.push_back(MakeItem(1, "second"));
    // The tree now holds items 0 and 1, so the last number handed out would be 1.
    menu.SetLastId(1);
    // Finding the item first gives the null result after Clear its meaning.
    ASSERT_EQ(menu.GetItemName(0), "bottom");

    menu.Clear();
    EXPECT_TRUE(menu.GetRoot().m_children.empty());
    EXPECT_EQ(menu.GetLastId(), -1);
    EXPECT_EQ(menu.FindItem(0), nullptr);
    // The chain's branches all carry id -1, so any of them left behind would be found here.
    EXPECT_EQ(menu.FindItem(-1), nullptr);
    EXPECT_EQ(CheckTree(menu), "");
}

TEST(ConfigMenu, FindsAndReleasesItemsUnderDeepNesting)
{
    static constexpr std::size_t DEPTH = 100000;
    RunOnSmallStack([] {
        auto pMenu = std::make_unique<HandBuiltMenu>();
        BuildChain(pMenu->Root(), DEPTH);
        pMenu->SetLastId(0);
        EXPECT_EQ(pMenu->GetItemName(0), "bottom");
        // No node has id 1, so the search must pass through all 100000 levels before it can give
        // up.
        EXPECT_EQ(pMenu->FindItem(1), nullptr);
        // The menu is destroyed with its tree in place and no Clear before it, which puts the deep
        // release on the destructor.
        pMenu.reset();
    });
}
