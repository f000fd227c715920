// The ball rule and the tree notation that the tests and ostrel-check print.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "menu/item_ball.h"
#include "menu/menu_node.h"
#include "menu/tree_dump.h"
#include "tests/menu/test_files.h"

using namespace std::string_literals;

// ---- the ball by first letter ----------------------------------------------------------------

TEST(ItemBall, FirstCharacterChoosesTheBall)
{
    const struct {
        std::string strName;
        ItemBall ball;
    } rows[] = {
        {"Alpha", ItemBall::Green}, {"hotel", ItemBall::Green}, {"Item", ItemBall::Amber},
        {"paste", ItemBall::Amber}, {"Query", ItemBall::Red},   {"zoom", ItemBall::Red},
        // the edges of each span, in both cases
        {"A", ItemBall::Green},     {"H", ItemBall::Green},     {"i", ItemBall::Amber},
        {"P", ItemBall::Amber},     {"q", ItemBall::Red},       {"Z", ItemBall::Red},
        // the characters just outside A-Z and a-z
        {"@x", ItemBall::None},     {"[x", ItemBall::None},     {"`x", ItemBall::None},
        {"{x", ItemBall::None},     {"42nd", ItemBall::None},   {"&Open", ItemBall::None},
        {"", ItemBall::None},       {" Alpha", ItemBall::None}, {"\xC9t\xE9", ItemBall::None},
        {"\0A"s, ItemBall::None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.strName);
        EXPECT_EQ(BallForName(row.strName), row.ball);
    }
    EXPECT_EQ(BallName(ItemBall::Green), "green");
    EXPECT_EQ(BallName(ItemBall::Amber), "amber");
    EXPECT_EQ(BallName(ItemBall::Red), "red");
    EXPECT_EQ(BallName(ItemBall::None), "none");
}

// ---- the dump --------------------------------------------------------------------------------

namespace {

CMenuNode& AddItem(CMenuBranch& branch, int nId, std::string strName)
{
    auto pItem = std::make_unique<CMenuNode>();
    pItem->m_nId = nId;
    pItem->m_strName = std::move(strName);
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
    auto pSeparator = std::make_unique<CMenuNode>();
    pSeparator->m_nType = NODE_SEPARATOR;
    pSeparator->m_strComment = "odd";
    root.m_children.push_back(std::move(pSeparator));
    CMenuBranch& colours = AddBranch(root, "Colours");
    CMenuNode& pick = AddItem(colours, 1, "pick");
    pick.m_strFunction = "pick color";
    pick.m_bChecked = true;
    AddBranch(colours, "");
    AddItem(root, 2, "\xE9t\xE9").m_strFunction = "";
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
    CMenuBranch* pInner = pRoot.get();
    for (std::size_t i = 0; i < DEPTH; ++i)
        pInner = &AddBranch(*pInner, "b");
    AddItem(*pInner, 0, "deep");

    std::string strDump;
    RunOnSmallStack([&] { strDump = DumpTree(*pRoot); });
    const std::string strMaxIndent(64, ' ');
    // Two lines per branch and the item; none indented by more than 32 levels.
    EXPECT_EQ(std::count(strDump.begin(), strDump.end(), '\n'), 2 * DEPTH + 1);
    EXPECT_NE(strDump.find("\n" + strMaxIndent + "item 0 \"deep\" \"NONE\" NONE green\n"), std::string::npos);
    EXPECT_EQ(strDump.find(strMaxIndent + " "), std::string::npos);
    EXPECT_EQ(strDump.substr(0, 20), "branch \"b\" {\n  branc");
    EXPECT_TRUE(strDump.ends_with("\n    }\n  }\n}\n"));
    RunOnSmallStack([&] { pRoot.reset(); });
}
