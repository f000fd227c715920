// The ball rule and the tree notation that the tests and ostrel-check print.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "menu/item_ball.h"
#include "menu/menu_node.h"
#include "menu/tree_dump.h"
#include "tests/support/scratch_dir.h"

using namespace std::string_literals;

// ---- [SECTION] the ball by first letter

TEST(ItemBall, FirstCharacterChoosesTheBall)
{
    // Each row stores its own __LINE__, so a failed expectation can point at the row instead of at
    // the shared loop below.
    const struct {
        int nLine;
        // Must be std::string: the last row's name starts with a NUL, and as a C string it would
        // shrink to the empty name that another row already covers.
        std::string strName;
        ItemBall ball;
    } rows[] = {
        {__LINE__, "Alpha", ItemBall::Green}, {__LINE__, "hotel", ItemBall::Green}, {__LINE__, "Item", ItemBall::Amber},
        {__LINE__, "paste", ItemBall::Amber}, {__LINE__, "Query", ItemBall::Red},   {__LINE__, "zoom", ItemBall::Red},
        // the edges of each span, in both cases
        {__LINE__, "A", ItemBall::Green},     {__LINE__, "H", ItemBall::Green},     {__LINE__, "i", ItemBall::Amber},
        {__LINE__, "P", ItemBall::Amber},     {__LINE__, "q", ItemBall::Red},       {__LINE__, "Z", ItemBall::Red},
        // the characters just outside A-Z and a-z
        {__LINE__, "@x", ItemBall::None},     {__LINE__, "[x", ItemBall::None},     {__LINE__, "`x", ItemBall::None},
        {__LINE__, "{x", ItemBall::None},     {__LINE__, "42nd", ItemBall::None},   {__LINE__, "&Open", ItemBall::None},
        {__LINE__, "", ItemBall::None},       {__LINE__, " Alpha", ItemBall::None}, {__LINE__, "\xC9t\xE9", ItemBall::None},
        {__LINE__, "\0A"s, ItemBall::None},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.strName);
        EXPECT_EQ(BallForName(row.strName), row.ball);
    }
    EXPECT_EQ(BallName(ItemBall::Green), "green");
    EXPECT_EQ(BallName(ItemBall::Amber), "amber");
    EXPECT_EQ(BallName(ItemBall::Red), "red");
    EXPECT_EQ(BallName(ItemBall::None), "none");
}

// ---- [SECTION] the dump

using test_support::RunOnSmallStack;

namespace {

// Sets only the number and the name, so the dump shows the defaults for the rest, such as "NONE"
// for the comment. The node lives on the heap, so the returned reference stays valid when
// m_children grows.
CMenuNode& AddItem(CMenuBranch& branch, int nId, std::string strName)
{
    auto pItem = std::make_unique<CMenuNode>();
    pItem->m_nId = nId;
    pItem->m_strName = std::move(strName);
    // Taken before the move, because pItem is null afterwards.
    CMenuNode& item = *pItem;
    branch.m_children.push_back(std::move(pItem));
    return item;
}

CMenuBranch& AddBranch(CMenuBranch& branch, std::string strName)
{
    auto pBranch = std::make_unique<CMenuBranch>();
    pBranch->m_strName = std::move(strName);
    CMenuBranch& child = *pBranch;
    branch.m_children.push_back(std::move(pBranch));
    return child;
}

} // namespace

TEST(DumpTree, WritesEveryKindOfNodeAndEveryChangedField)
{
    CMenuBranch root;
    CMenuNode& open = AddItem(root, 0, "Open \"it\" \\ now\r");
    open.m_strComment = "tab\there";
    open.m_strFunction = "FILE_OPEN";
    // Added by hand because AddItem makes a named item. A separator's comment is printed only as a
    // changed field, hence comment="odd".
    auto pSeparator = std::make_unique<CMenuNode>();
    pSeparator->m_nType = NODE_SEPARATOR;
    pSeparator->m_strComment = "odd";
    root.m_children.push_back(std::move(pSeparator));
    CMenuBranch& colours = AddBranch(root, "Colours");
    CMenuNode& pick = AddItem(colours, 1, "pick");
    // The space forces quotes around this function in the dump, while FILE_OPEN above is written
    // bare.
    pick.m_strFunction = "pick color";
    pick.m_bChecked = true;
    AddBranch(colours, "");
    // An empty function differs from the default: it prints as "" and not as NONE. The first byte,
    // 0xE9, is no ASCII letter, so the ball is none.
    AddItem(root, 2, "\xE9t\xE9").m_strFunction = "";
    // A null child must come out as a line of its own and not be dereferenced.
    root.m_children.push_back(nullptr);

    EXPECT_EQ(DumpTree(root), "item 0 \"Open \\\"it\\\" \\\\ now\\r\" \"tab\\x09here\" FILE_OPEN amber\n"
                              "separator comment=\"odd\"\n"
                              "branch \"Colours\" {\n"
                              "  item 1 \"pick\" \"NONE\" \"pick color\" amber checked\n"
                              "  branch \"\" {\n"
                              "  }\n"
                              "}\n"
                              "item 2 \"\\xE9t\\xE9\" \"NONE\" \"\" none\n"
                              "null\n");
}

TEST(DumpTree, DeepNestingStopsIndentingAndDoesNotRecurse)
{
    // Deep enough that a recursive walk would overflow the small stack below.
    static constexpr std::size_t DEPTH = 20000;
    auto pRoot = std::make_unique<CMenuBranch>();
    // Moves down one level per AddBranch call, so building the chain needs no recursion.
    CMenuBranch* pInner = pRoot.get();
    for (std::size_t i = 0; i < DEPTH; ++i)
        pInner = &AddBranch(*pInner, "b");
    AddItem(*pInner, 0, "deep");

    std::string strDump;
    RunOnSmallStack([&] { strDump = DumpTree(*pRoot); });
    // 32 levels at two spaces each.
    const std::string strMaxIndent(64, ' ');
    // Two lines per branch and the item; none indented by more than 32 levels.
    EXPECT_EQ(std::count(strDump.begin(), strDump.end(), '\n'), 2 * DEPTH + 1);
    // The leading line feed pins the indent to exactly 64 spaces; without it a deeper indent would
    // match too.
    EXPECT_NE(strDump.find("\n" + strMaxIndent + "item 0 \"deep\" \"NONE\" NONE green\n"), std::string::npos);
    EXPECT_EQ(strDump.find(strMaxIndent + " "), std::string::npos);
    EXPECT_EQ(strDump.substr(0, 20), "branch \"b\" {\n  branc");
    EXPECT_TRUE(strDump.ends_with("\n    }\n  }\n}\n"));
    // Freed here and not at the end of the test, so that the destructor also has to manage 20000
    // levels on the small stack.
    RunOnSmallStack([&] { pRoot.reset(); });
}
