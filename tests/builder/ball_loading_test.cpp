// The balls are process-wide, so their loading is tested in a process of its own: a ball
// that cannot be loaded leaves the default marks, and loading is tried again at the next entry
// while the red ball is missing, without loading twice what is already there.

#include "builder_fixture.h"

#include <vector>

using builder_test::BuilderTest;
using builder_test::Dump;
using builder_test::LoadText;

CWinApp theApp("BallLoadingTest");

namespace {

platform::ResourceSet WithBitmaps(std::vector<platform::ImageResource>& keep, std::initializer_list<int> ids)
{
    platform::ResourceSet set = ostrel::Resources();
    for (const platform::ImageResource& bitmap : set.bitmaps) {
        for (int id : ids) {
            if (bitmap.id == id)
                keep.push_back(bitmap);
        }
    }
    set.bitmaps = keep;
    return set;
}

// A suite of its own: the builder tests' suite lives in config_menu_builder_test.
class BallLoading : public BuilderTest {};

TEST_F(BallLoading, AFailedLoadIsRetriedWhileTheRedBallIsMissing)
{
    CConfigMenu menu;
    LoadText(menu, "ITEM Alpha\nITEM Item\nITEM Zulu\n");
    const std::size_t bitmapsAtStart = platform::LiveBitmapCount();

    std::vector<platform::ImageResource> none;
    {
        platform::testing::ScopedResources resources(WithBitmaps(none, {}));
        MenuHandle popup = CreatePopupMenu();
        menu.PopulateMenu(popup);
        EXPECT_EQ(Dump(popup), R"(item 48000 "Alpha" none
item 48001 "Item" none
item 48002 "Zulu" none
)");
        EXPECT_EQ(platform::LiveBitmapCount(), bitmapsAtStart);
        DestroyMenu(popup);
    }

    std::vector<platform::ImageResource> noRed;
    {
        platform::testing::ScopedResources resources(WithBitmaps(noRed, {IDB_BALL_GREEN, IDB_BALL_ORANGE}));
        MenuHandle popup = CreatePopupMenu();
        menu.PopulateMenu(popup);
        menu.PopulateMenu(popup);
        EXPECT_EQ(Dump(popup), R"(item 48000 "Alpha" green
item 48001 "Item" amber
item 48002 "Zulu" none
item 48000 "Alpha" green
item 48001 "Item" amber
item 48002 "Zulu" none
)");
        EXPECT_EQ(platform::LiveBitmapCount(), bitmapsAtStart + 2) << "green and amber loaded once";
        DestroyMenu(popup);
    }

    MenuHandle popup = CreatePopupMenu();
    menu.PopulateMenu(popup);
    EXPECT_EQ(Dump(popup), R"(item 48000 "Alpha" green
item 48001 "Item" amber
item 48002 "Zulu" red
)");
    EXPECT_EQ(platform::LiveBitmapCount(), bitmapsAtStart + 3);
    DestroyMenu(popup);
}

} // namespace
