// The program's resources, loaded by number through the platform's lookups, and the lookups'
// behaviour with other sets installed.

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/images.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/testing/menu_dump.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using platform::ControlKind;
using platform::DialogControl;
using platform::DialogTemplate;
using platform::Image;
using platform::MenuEntry;

// Installs the program's set for each test and puts back whatever was there.
class ProgramResources : public ::testing::Test {
protected:
    // The live counts are taken as a baseline rather than assumed to be zero, so handles left
    // behind by an earlier test are not charged to this one.
    void SetUp() override
    {
        m_previous = platform::CurrentResources();
        platform::SetResources(&ostrel::Resources());
        m_menus = platform::LiveMenuCount();
        m_bitmaps = platform::LiveBitmapCount();
    }
    void TearDown() override
    {
        // Runs even when a failed ASSERT ended the test body early, so the next test gets the
        // earlier set back. A body that loads a menu or bitmap and does not free it fails at the
        // two counts below.
        platform::SetResources(m_previous);
        EXPECT_EQ(platform::LiveMenuCount(), m_menus);
        EXPECT_EQ(platform::LiveBitmapCount(), m_bitmaps);
    }

private:
    // Borrowed, and null when no set was installed; the fixture only hands it back.
    const platform::ResourceSet* m_previous = nullptr;
    // Menus and bitmaps are counted because their loader must free them. Icons are left out:
    // LoadIconA shares its handles, and tests here leave some of them loaded.
    std::size_t m_menus = 0;
    std::size_t m_bitmaps = 0;
};

// ---- [SECTION] dialogs

struct ControlRow {
    ControlKind kind;
    int id;
    // A null text means that the words are not compared at all, as for the credits block.
    const char* text; // for icons: empty
    int iconId;
    // Position and size in dialog units, the measure the template itself uses, not pixels.
    int x, y, cx, cy;
    DWORD style;
};

// The expected form of one dialog template. `line` holds the row's own __LINE__, so a failure in
// the shared loop is traced to the row that caused it.
struct DialogRow {
    int line;
    int id;
    const char* caption;
    int cx, cy;
    DWORD style;
    // 0 when the dialog has no menu, as for the about box.
    int menuId;
    std::vector<ControlRow> controls;
};

// Styles are compared for equality, so these two bits must be all that the template reports for an
// OK button; an added WS_VISIBLE or WS_CHILD would fail the test.
constexpr DWORD kButton = BS_DEFPUSHBUTTON | WS_TABSTOP;

// Controls stand in template order, because they are compared by index and the ones with id -1 can
// be told apart only by their place. The about box tests further down also rely on this order: the
// icon is at index 1 and the credits are at index 3.
const DialogRow kDialogs[] = {
    {__LINE__, IDD_MAIN_DIALOG,
     "OstrelDemo",
     294,
     134,
     DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
     108,
     {
         {ControlKind::DefPushButton, 1, "OK", 0, 236, 7, 50, 14, kButton},
         {ControlKind::GroupBox, -1, "Infos", 0, 13, 10, 215, 110, BS_GROUPBOX},
         {ControlKind::StaticText, -1, "This demo demonstrates the use of Ostrel object.", 0, 18, 25, 200, 13,
          SS_LEFT},
         {ControlKind::StaticText, -1, "Click on Options->Load... to open a menu configuration file.", 0, 18, 38,
          196, 12, SS_LEFT},
         {ControlKind::StaticText, -1, "Then your Ostrel will be loaded in the menu bar.", 0, 18, 51, 198, 11,
          SS_LEFT},
         {ControlKind::StaticText, -1, "Depending on your selection you will have different function calls.", 0,
          18, 65, 200, 18, SS_LEFT},
         {ControlKind::StaticText, -1,
          "You can also use right-click menu to see that it can be load into a popup menu as well.", 0, 17, 84,
          200, 23, SS_LEFT},
     }},
    {__LINE__, IDD_ABOUTBOX,
     "About OstrelDemo",
     229,
     87,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
     0,
     {
         {ControlKind::DefPushButton, 1, "OK", 0, 172, 7, 50, 14, kButton},
         {ControlKind::Icon, -1, "", 105, 9, 13, 21, 20, SS_ICON},
         {ControlKind::StaticText, -1, "Ostrel - version 2.0", 0, 38, 8, 132, 8, SS_LEFT},
         // The credits block: its words are ours, checked below only for being several lines.
         {ControlKind::StaticText, -1, nullptr, 0, 38, 21, 132, 51, SS_LEFT},
     }},
};

TEST_F(ProgramResources, DialogTemplatesHoldTheirControls)
{
    for (const DialogRow& row : kDialogs) {
        const ::testing::ScopedTrace trace(__FILE__, row.line, row.caption);
        const DialogTemplate* d = platform::FindDialogTemplate(row.id);
        // ASSERT leaves the whole test, so a missing dialog also ends the check of the rows after
        // it; going on would read through a null pointer.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->id, row.id);
        EXPECT_EQ(d->caption, row.caption);
        EXPECT_EQ(d->cx, row.cx);
        EXPECT_EQ(d->cy, row.cy);
        EXPECT_EQ(d->style, row.style);
        // Given the equality above, this mostly guards the table: a row edited to follow a
        // template that gained one of these styles would still fail here.
        EXPECT_EQ(d->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD), 0u);
        // Both dialogs share one font, so it is checked here rather than carried in each row.
        EXPECT_EQ(d->fontFace, "MS Sans Serif");
        EXPECT_EQ(d->fontPoints, 8);
        EXPECT_EQ(d->menuId, row.menuId);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(d->controls.size(), row.controls.size());
        for (std::size_t i = 0; i < row.controls.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i));
            const ControlRow& want = row.controls[i];
            const DialogControl& got = d->controls[i];
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.id, want.id);
            if (want.text) {
                EXPECT_EQ(got.text, want.text);
            }
            EXPECT_EQ(got.iconId, want.iconId);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.cx, want.cx);
            EXPECT_EQ(got.cy, want.cy);
            EXPECT_EQ(got.style, want.style);
        }
    }
}

TEST_F(ProgramResources, AboutBoxCreditsAreSeveralLinesThatFit)
{
    const DialogTemplate* d = platform::FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(d, nullptr);
    // Makes index 3 valid; the credits are the last of the four controls.
    ASSERT_EQ(d->controls.size(), 4u);
    const std::string& credits = d->controls[3].text;
    // Counts the breaks and adds one for the last line: "a\nb\nc" has two breaks and gives 3. A
    // break at the very end would count as one more, empty line.
    const auto lines = std::count(credits.begin(), credits.end(), '\n') + 1;
    EXPECT_GE(lines, 3);
    // 51 dialog units hold six lines of an 8-point font (8 units a line).
    EXPECT_LE(lines, 6);
}

TEST_F(ProgramResources, TheIconControlNamesALoadableIcon)
{
    const DialogTemplate* d = platform::FindDialogTemplate(IDD_ABOUTBOX);
    ASSERT_NE(d, nullptr);
    const DialogControl& icon = d->controls[1];
    // The kind is checked first because iconId means something only for an icon control; the other
    // rows of the table expect 0 there.
    ASSERT_EQ(icon.kind, ControlKind::Icon);
    // Asks only that the number is in the icon list. Whether icons decode is checked in the icon
    // section.
    EXPECT_NE(platform::FindIconResource(icon.iconId), nullptr);
}

// ---- [SECTION] menus

// The menu in the tests' one notation (platform/testing/menu_dump.h).
std::string Dump(MenuHandle menu) { return platform::testing::DumpMenu(menu); }

TEST_F(ProgramResources, MenuTemplatesLoadAsMenuBars)
{
    struct Row {
        int line;
        int id;
        // Compared character for character, including the indentation and the final line break, so
        // the raw strings in the rows must not be re-indented.
        const char* dump;
    };
    const Row rows[] = {
        {__LINE__, IDR_MAINMENU, R"(popup "&Menu" {
  item 32769 "&Load..." none
  item 32772 "&Remove" none
  item 57664 "&About..." none
}
)"},
        {__LINE__, IDR_ITEMS_MENU, R"(popup "Ostrel" {
  item 32771 "Dummy" none
}
)"},
    };
    for (const Row& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.line, row.id);
        const MenuHandle menu = LoadMenuA(row.id);
        ASSERT_NE(menu, nullptr);
        // The loaded handle is a bar while the menu hanging from it is an ordinary popup; the two
        // are told apart by IsMenuBar.
        EXPECT_TRUE(platform::IsMenuBar(menu));
        EXPECT_EQ(Dump(menu), row.dump);
        const MenuHandle popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(platform::IsMenuBar(popup));
        // Destroying the bar must take its popup along. The popup's handle is kept only to ask
        // IsMenu about it afterwards, and a popup left alive would also upset the menu count in
        // TearDown.
        EXPECT_TRUE(DestroyMenu(menu));
        EXPECT_FALSE(IsMenu(popup)) << "the template's popup goes with it";
    }
}

TEST_F(ProgramResources, EachLoadIsANewMenu)
{
    const MenuHandle a = LoadMenuA(IDR_ITEMS_MENU);
    const MenuHandle b = LoadMenuA(IDR_ITEMS_MENU);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The popups must differ too: two bars sharing one popup would have different handles and
    // still show each other's changes.
    EXPECT_NE(GetSubMenu(a, 0), GetSubMenu(b, 0));
    // Empties the first load's popup by position. The second load is then dumped and must still
    // hold its item.
    RemoveMenu(GetSubMenu(a, 0), 0, MF_BYPOSITION);
    EXPECT_EQ(Dump(b), "popup \"Ostrel\" {\n  item 32771 \"Dummy\" none\n}\n")
        << "changing one load leaves the other";
    DestroyMenu(a);
    DestroyMenu(b);
}

// ---- [SECTION] strings

TEST_F(ProgramResources, StringsByNumber)
{
    EXPECT_EQ(platform::FindString(IDS_ABOUTBOX), "&About OstrelDemo...");
    const std::optional<std::string> path = platform::FindString(IDS_DEFAULT_CONFIG_PATH);
    // Checked before the optional is read; a missing string is an empty optional, not an empty
    // string.
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::string("C:") + '\\');
    EXPECT_EQ(path->size(), 3u) << "one backslash";
}

// ---- [SECTION] bitmaps

double Hue(std::uint32_t argb)
{
    // The top byte, alpha, is left out, so a colour has the same hue whatever its opacity.
    const double r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    // Greys, black and white have no hue. The -1 lies outside the 0 to 360 range of real results,
    // and returning here also keeps the divisions below from dividing by zero.
    if (hi == lo)
        return -1;
    // Hue in sixths of a turn, measured from the strongest channel: red starts at 0, green at 2,
    // blue at 4. For 0xFFFFBF00 red leads, (191 - 0) / 255 is about 0.75, and times 60 that is
    // about 45 degrees. For 0xFF00B000 green leads with no red or blue, which gives 2 and so 120
    // degrees.
    double h;
    if (hi == r)
        h = std::fmod((g - b) / (hi - lo), 6.0);
    else if (hi == g)
        h = (b - r) / (hi - lo) + 2;
    else
        h = (r - g) / (hi - lo) + 4;
    h *= 60;
    // Negative only when red leads and blue exceeds green: 0xFFFF0040 gives about -15, which
    // becomes 345.
    return h < 0 ? h + 360 : h;
}

// True when each 2 x 2 block of pixels is of one colour: a picture of half the size, doubled.
bool IsEnlarged(const Image& image)
{
    // Pixels are stored row after row without gaps, `width` to a row.
    auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; };
    // Blocks start at even coordinates, as doubling would lay them out. The `+ 1` in both bounds
    // keeps the neighbours inside the picture, so an odd last row or column is not looked at. One
    // mixed block is enough to answer false; a picture of a single colour answers true.
    for (int y = 0; y + 1 < image.height; y += 2)
        for (int x = 0; x + 1 < image.width; x += 2)
            if (at(x, y) != at(x + 1, y) || at(x, y) != at(x, y + 1) || at(x, y) != at(x + 1, y + 1))
                return false;
    return true;
}

// A ball of 12 x 12 pixels times `scale` on the pale background the hosts show through (the key
// colour), in its tone, lit from the top left.
void ExpectBall(const Image& image, std::uint32_t tone, int scale)
{
    // 12 pixels for the loaded ball, 24 for its companion.
    const int side = 12 * scale;
    // These asserts leave only this helper, not the test that called it. They must come before any
    // pixel is read, since `at` takes the size for granted.
    ASSERT_EQ(image.width, side);
    ASSERT_EQ(image.height, side);
    auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y * side + x)]; };
    const int last = side - 1;
    // The four corners must equal the key colour exactly; a blended or slightly different shade
    // there would not count as background.
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(at(x, y), platform::kBitmapKeyColour) << x << "," << y;
    // The middle shows the ball's own tone and hue; shading only lightens or darkens it.
    const int mid = side / 2;
    bool toneFound = false;
    for (auto [x, y] : {std::pair{mid - 1, mid - 1}, {mid, mid - 1}, {mid - 1, mid}, {mid, mid}}) {
        // The two degrees allow for rounding in a shaded colour. The difference is taken plainly,
        // without wrapping at 360; the tones in use, near 15, 45 and 120 degrees, are far from
        // that edge.
        EXPECT_NEAR(Hue(at(x, y)), Hue(tone), 2.0) << x << "," << y;
        // One exact match among the four is enough, since the others may be shaded. Alpha is part
        // of the comparison, so the pixel must be opaque as well.
        toneFound = toneFound || at(x, y) == tone;
    }
    EXPECT_TRUE(toneFound) << "the main tone is in the middle";
    // Lit from the top left: brighter there than at the bottom right.
    auto brightness = [](std::uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
    // The sample points scale with the ball, so both sizes are probed at the same places: (4,4)
    // against (8,8) at scale 1, (8,8) against (16,16) at scale 2.
    EXPECT_GT(brightness(at(4 * scale, 4 * scale)), brightness(at(8 * scale, 8 * scale)));
}

// Bytes 28 and 29 of a bitmap file: its bits a pixel.
void ExpectSixteenColourBitmap(const platform::ImageResource* resource)
{
    ASSERT_NE(resource, nullptr);
    // A bitmap file begins with a 14-byte file header and a 40-byte info header, 54 in all. More
    // than that means something follows them, and bytes 28 and 29 can be read.
    ASSERT_GT(resource->bytes.size(), 54u);
    // The field is 16 bits wide with the low byte first, so 4 here and 0 in the next byte together
    // make 4.
    EXPECT_EQ(resource->bytes[28], 4) << "16 colours: 4 bits a pixel";
    EXPECT_EQ(resource->bytes[29], 0);
}

struct BallRow {
    int line;
    int id;
    // Used only in the failure trace; nothing is looked up by it.
    const char* name;
    std::uint32_t tone;
};

// Tones are opaque ARGB. Both sizes of each ball are held to the same tone, so a recoloured ball
// needs its companion recoloured with it.
const BallRow kBalls[] = {
    {__LINE__, IDB_BALL_GREEN, "green", 0xFF00B000},
    {__LINE__, IDB_BALL_ORANGE, "amber", 0xFFFFBF00},
    {__LINE__, IDB_BALL_RED, "red", 0xFFFF3F00},
};

TEST_F(ProgramResources, BallsAreTwelvePixelsOnTheirBackground)
{
    for (const BallRow& row : kBalls) {
        const ::testing::ScopedTrace trace(__FILE__, row.line, row.name);
        // Looks at the stored file, because the decoded picture no longer tells how many bits a
        // pixel took.
        ExpectSixteenColourBitmap(platform::FindBitmapResource(row.id));
        const HBITMAP bitmap = LoadBitmapA(row.id);
        ASSERT_NE(bitmap, nullptr);
        const Image* image = platform::ReadBitmap(bitmap);
        ASSERT_NE(image, nullptr);
        ExpectBall(*image, row.tone, 1);
        // Each pass frees its own handle; otherwise the fixture's bitmap count would be off by one
        // for each ball.
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST_F(ProgramResources, EachBallHasACompanionOfTwentyFourPixelsThatComesWithItsBitmap)
{
    for (const BallRow& row : kBalls) {
        const ::testing::ScopedTrace trace(__FILE__, row.line, row.name);
        // A companion is an ordinary entry in the same bitmap list, found at the ball's number
        // plus a fixed offset.
        const platform::ImageResource* resource = platform::FindBitmapResource(row.id + platform::kDoubleSizeOffset);
        ExpectSixteenColourBitmap(resource);
        // Decoded here directly from the file, to have something independent to compare with the
        // picture the platform attaches to the loaded handle.
        const std::optional<Image> decoded = platform::DecodeBitmapFile(resource->bytes);
        ASSERT_TRUE(decoded);
        ExpectBall(*decoded, row.tone, 2);
        EXPECT_FALSE(IsEnlarged(*decoded)) << "the small one doubled, not drawn for its size";

        const HBITMAP bitmap = LoadBitmapA(row.id);
        ASSERT_NE(bitmap, nullptr);
        // Having a companion must not change what the program sees: the handle itself still reads
        // as 12 pixels wide.
        EXPECT_EQ(platform::ReadBitmap(bitmap)->width, 12) << "the program's bitmap stays what it loads";
        const Image* doubled = platform::ReadDoubleSizeBitmap(bitmap);
        ASSERT_NE(doubled, nullptr);
        EXPECT_EQ(doubled->pixels, decoded->pixels);
        EXPECT_TRUE(DeleteObject(bitmap));
        // The companion has no handle of its own to free. It goes when its bitmap is deleted,
        // after which the old handle finds nothing.
        EXPECT_EQ(platform::ReadDoubleSizeBitmap(bitmap), nullptr);
    }
}

TEST_F(ProgramResources, BitmapHandlesAreOwnedByTheirLoader)
{
    const std::size_t start = platform::LiveBitmapCount();
    const HBITMAP a = LoadBitmapA(IDB_BALL_RED);
    const HBITMAP b = LoadBitmapA(IDB_BALL_RED);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Two loads add exactly two, although each brings a companion: companions are not counted as
    // live bitmaps.
    EXPECT_EQ(platform::LiveBitmapCount(), start + 2);

    // A menu entry takes them as its marks.
    const MenuHandle menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Red");
    // The unchecked mark is given first and the checked one second; two different handles are used
    // so that a swap would show.
    EXPECT_TRUE(SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, a, b));
    EXPECT_EQ(platform::ReadMenuEntry(menu, 0)->uncheckedBitmap, a);
    EXPECT_EQ(platform::ReadMenuEntry(menu, 0)->checkedBitmap, b);
    // Null handles take the marks off again. The bitmaps were only lent to the entry and are still
    // there to be deleted below.
    EXPECT_TRUE(SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, nullptr, nullptr));
    EXPECT_EQ(platform::ReadMenuEntry(menu, 0)->uncheckedBitmap, nullptr);
    DestroyMenu(menu);

    EXPECT_TRUE(DeleteObject(a));
    EXPECT_EQ(platform::ReadBitmap(a), nullptr);
    EXPECT_FALSE(DeleteObject(a)) << "deleted twice";
    EXPECT_NE(platform::ReadBitmap(b), nullptr) << "the other load is untouched";
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(platform::LiveBitmapCount(), start);
    EXPECT_FALSE(DeleteObject(nullptr));
    // A made-up value must be turned down by lookup, never followed as a pointer.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HBITMAP>(std::uintptr_t{0xBADBAD})));
    EXPECT_EQ(platform::ReadBitmap(nullptr), nullptr);
}

// ---- [SECTION] icons

// A 16-colour icon file of one image, `size` pixels square.
void ExpectSixteenColourIcon(const platform::ImageResource* resource, int size)
{
    ASSERT_NE(resource, nullptr);
    // An icon file has a 6-byte header and a 16-byte entry for each image, so with one image the
    // picture starts at 22. Its info header takes 40 bytes more.
    ASSERT_GT(resource->bytes.size(), 22u + 40u);
    EXPECT_EQ(resource->bytes[4], 1) << "one image";
    // Width and height take one byte each in the entry, enough for the 32 and 64 used here.
    EXPECT_EQ(resource->bytes[6], size);
    EXPECT_EQ(resource->bytes[7], size);
    // The bit count sits 14 bytes into the info header, hence byte 36 of the file.
    EXPECT_EQ(resource->bytes[22 + 14], 4) << "16 colours: 4 bits a pixel";
}

// A picture, not a blank: opaque pixels in several colours.
void ExpectPicture(const Image& image, int size)
{
    EXPECT_EQ(image.width, size);
    EXPECT_EQ(image.height, size);
    std::vector<std::uint32_t> colours;
    // Collects the distinct colours of the fully opaque pixels; see-through ones are skipped,
    // since whatever colour they carry is not shown.
    for (std::uint32_t p : image.pixels) {
        if ((p >> 24) == 0xFF && std::find(colours.begin(), colours.end(), p) == colours.end())
            colours.push_back(p);
    }
    // Six or more rules out a blank or nearly flat picture. Four bits a pixel cannot name more
    // than 16 colours, which sets the upper bound.
    EXPECT_GE(colours.size(), 6u);
    EXPECT_LE(colours.size(), 16u);
}

TEST_F(ProgramResources, IconsAreThirtyTwoPixelsSixteenColoursWithCompanionsOfSixtyFour)
{
    for (int id : {IDI_ABOUT, IDR_MAINFRAME}) {
        SCOPED_TRACE(id);
        ExpectSixteenColourIcon(platform::FindIconResource(id), 32);
        const platform::ImageResource* companion = platform::FindIconResource(id + platform::kDoubleSizeOffset);
        ExpectSixteenColourIcon(companion, 64);

        // Not destroyed at the end of the pass: the handle is shared, and the fixture keeps no
        // count of icons.
        const HICON icon = LoadIconA(id);
        ASSERT_NE(icon, nullptr);
        const Image* image = platform::ReadIcon(icon);
        ASSERT_NE(image, nullptr);
        ExpectPicture(*image, 32);
        const Image* doubled = platform::ReadDoubleSizeIcon(icon);
        ASSERT_NE(doubled, nullptr);
        ExpectPicture(*doubled, 64);
        EXPECT_EQ(doubled->pixels, platform::DecodeIconFile(companion->bytes)->pixels);
        EXPECT_FALSE(IsEnlarged(*doubled)) << "the small one doubled, not drawn for its size";
    }
}

TEST_F(ProgramResources, IconHandlesAreSharedUntilDestroyed)
{
    const HICON first = LoadIconA(IDR_MAINFRAME);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadIconA(IDR_MAINFRAME), first) << "the same resource gives the same icon";
    EXPECT_NE(LoadIconA(IDI_ABOUT), first);
    // Destroying ends the sharing: the old handle reads as nothing, cannot be destroyed again, and
    // the next load has to make a new icon.
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_EQ(platform::ReadIcon(first), nullptr);
    EXPECT_FALSE(DestroyIcon(first));
    const HICON again = LoadIconA(IDR_MAINFRAME);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "a destroyed handle is not handed out again";
    EXPECT_NE(platform::ReadIcon(again), nullptr);
    EXPECT_FALSE(DestroyIcon(nullptr));
    EXPECT_EQ(platform::ReadIcon(reinterpret_cast<HICON>(std::uintptr_t{0x77})), nullptr);
}

TEST(Resources, ACompanionIsTakenOnlyWhenItIsTwiceItsPictureEachWay)
{
    using platform::testing::MakeBitmapFile;
    using platform::testing::MakeIconFile;
    using platform::testing::ScopedResources;
    constexpr int kId = 7;
    const std::vector<unsigned char> bitmap = MakeBitmapFile(12, 12, RGB(1, 2, 3));
    const std::vector<unsigned char> icon = MakeIconFile(32, RGB(1, 2, 3));
    // Starts with the letters of a bitmap file but is far too short to be one, so it fails in
    // decoding rather than by being absent.
    const std::vector<unsigned char> junk = {'B', 'M', 0, 0, 0, 1};
    struct Row {
        int line;
        const char* name;
        // Both companions are given or both left empty; the loop decides from the bitmap's alone.
        std::vector<unsigned char> bitmapCompanion; // empty: none in the set
        std::vector<unsigned char> iconCompanion;
        bool taken;
    };
    const Row rows[] = {
        {__LINE__, "none", {}, {}, false},
        {__LINE__, "twice each way", MakeBitmapFile(24, 24, RGB(4, 5, 6)), MakeIconFile(64, RGB(4, 5, 6)), true},
        {__LINE__, "the same size", MakeBitmapFile(12, 12, RGB(4, 5, 6)), MakeIconFile(32, RGB(4, 5, 6)), false},
        {__LINE__, "one and a half", MakeBitmapFile(18, 18, RGB(4, 5, 6)), MakeIconFile(48, RGB(4, 5, 6)), false},
        {__LINE__, "three times", MakeBitmapFile(36, 36, RGB(4, 5, 6)), MakeIconFile(96, RGB(4, 5, 6)), false},
        {__LINE__, "twice one way only, or half", MakeBitmapFile(24, 12, RGB(4, 5, 6)), MakeIconFile(16, RGB(4, 5, 6)), false},
        {__LINE__, "not a picture", junk, junk, false},
    };
    for (const Row& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.line, row.name);
        // The lists are declared before the set and the scope that installs it. Locals are
        // destroyed in reverse order, so the set is taken out while its data still exists.
        std::vector<platform::ImageResource> bitmaps{{kId, bitmap}};
        std::vector<platform::ImageResource> icons{{kId, icon}};
        if (!row.bitmapCompanion.empty()) {
            bitmaps.push_back({kId + platform::kDoubleSizeOffset, row.bitmapCompanion});
            icons.push_back({kId + platform::kDoubleSizeOffset, row.iconCompanion});
        }
        const platform::ResourceSet set{{}, {}, {}, bitmaps, icons};
        ScopedResources scoped(set);

        const HBITMAP loadedBitmap = LoadBitmapA(kId);
        const HICON loadedIcon = LoadIconA(kId);
        ASSERT_NE(loadedBitmap, nullptr) << "a bad companion takes nothing from its picture";
        ASSERT_NE(loadedIcon, nullptr);
        // Whatever the companion is like, the picture itself must load at its own size.
        EXPECT_EQ(platform::ReadBitmap(loadedBitmap)->width, 12);
        EXPECT_EQ(platform::ReadIcon(loadedIcon)->width, 32);
        const Image* doubledBitmap = platform::ReadDoubleSizeBitmap(loadedBitmap);
        const Image* doubledIcon = platform::ReadDoubleSizeIcon(loadedIcon);
        EXPECT_EQ(doubledBitmap != nullptr, row.taken);
        EXPECT_EQ(doubledIcon != nullptr, row.taken);
        if (doubledBitmap && doubledIcon) {
            // The picture is filled with RGB(1, 2, 3) and the companion with RGB(4, 5, 6), so this
            // pixel shows which was taken. RGB keeps red in the low byte while these pixels keep
            // it above green and blue, hence 040506.
            EXPECT_EQ(doubledBitmap->pixels.front(), 0xFF040506u);
            EXPECT_EQ(doubledIcon->pixels.front(), 0xFF040506u);
        }
        EXPECT_TRUE(DeleteObject(loadedBitmap));
        // Icons are shared between loads, and each row uses the same number and picture.
        // Destroying it lets the next row start with no icon from this one.
        EXPECT_TRUE(DestroyIcon(loadedIcon));
    }
}

TEST(Resources, AnIconLoadedWithAnotherCompanionIsNotTheSharedOldOne)
{
    using platform::testing::MakeIconFile;
    using platform::testing::ScopedResources;
    constexpr int kId = 7;
    const std::vector<unsigned char> icon = MakeIconFile(32, RGB(1, 2, 3));
    const std::vector<unsigned char> red = MakeIconFile(64, RGB(255, 0, 0));
    const std::vector<unsigned char> blue = MakeIconFile(64, RGB(0, 0, 255));
    const std::array<platform::ImageResource, 2> withRed{{{kId, icon}, {kId + platform::kDoubleSizeOffset, red}}};
    const std::array<platform::ImageResource, 2> withBlue{{{kId, icon}, {kId + platform::kDoubleSizeOffset, blue}}};
    const std::array<platform::ImageResource, 1> alone{{{kId, icon}}};

    // Installs a set for one load only and returns the colour by value, so nothing refers to the
    // set once it is gone. The icon is deliberately left alive: later calls must meet it and still
    // not be given it wrongly.
    auto doubledColour = [&](std::span<const platform::ImageResource> icons) -> std::optional<std::uint32_t> {
        const platform::ResourceSet set{{}, {}, {}, {}, icons};
        ScopedResources scoped(set);
        const Image* doubled = platform::ReadDoubleSizeIcon(LoadIconA(kId));
        if (!doubled)
            return std::nullopt;
        return doubled->pixels.front();
    };
    // Number and picture are the same in all four calls; only the companion differs. If sharing
    // went by those two alone, the second call would return the first one's red, 0xFFFF0000,
    // instead of 0xFF0000FF. The last call goes back to red after the others have run.
    EXPECT_EQ(doubledColour(withRed), 0xFFFF0000u);
    EXPECT_EQ(doubledColour(withBlue), 0xFF0000FFu);
    EXPECT_EQ(doubledColour(alone), std::nullopt);
    EXPECT_EQ(doubledColour(withRed), 0xFFFF0000u);
}

// ---- [SECTION] absent numbers and other sets

TEST_F(ProgramResources, NumbersThatDoNotExist)
{
    EXPECT_EQ(platform::FindDialogTemplate(101), nullptr);
    // Numbers are looked up within one kind of resource, so a number in use elsewhere is still
    // absent here. The same is tried below for menus, bitmaps and icons.
    EXPECT_EQ(platform::FindDialogTemplate(IDR_MAINMENU), nullptr) << "a menu's number is no dialog";
    EXPECT_EQ(platform::FindMenuTemplate(IDD_MAIN_DIALOG), nullptr);
    EXPECT_EQ(LoadMenuA(110), nullptr);
    EXPECT_EQ(LoadMenuA(0), nullptr);
    EXPECT_EQ(platform::FindString(102), std::nullopt);
    EXPECT_EQ(platform::FindString(-1), std::nullopt);
    EXPECT_EQ(LoadBitmapA(103), nullptr);
    EXPECT_EQ(LoadBitmapA(IDR_MAINFRAME), nullptr) << "an icon's number is no bitmap";
    EXPECT_EQ(LoadIconA(106), nullptr);
    EXPECT_EQ(LoadIconA(IDB_BALL_GREEN), nullptr);
}

TEST(Resources, NothingIsFoundWithoutASet)
{
    // This test does not use the fixture, so it saves the installed set and puts it back itself.
    // Only EXPECT is used in between, so a failed check cannot skip the last line.
    const platform::ResourceSet* previous = platform::CurrentResources();
    platform::SetResources(nullptr);
    EXPECT_EQ(platform::CurrentResources(), nullptr);
    EXPECT_EQ(platform::FindDialogTemplate(IDD_MAIN_DIALOG), nullptr);
    EXPECT_EQ(platform::FindMenuTemplate(IDR_MAINMENU), nullptr);
    EXPECT_EQ(platform::FindString(IDS_ABOUTBOX), std::nullopt);
    EXPECT_EQ(LoadMenuA(IDR_MAINMENU), nullptr);
    EXPECT_EQ(LoadBitmapA(IDB_BALL_RED), nullptr);
    EXPECT_EQ(LoadIconA(IDR_MAINFRAME), nullptr);
    platform::SetResources(previous);
}

TEST(Resources, ATestSetReplacesTheProgramsSet)
{
    const platform::ResourceSet* previous = platform::CurrentResources();
    platform::SetResources(&ostrel::Resources());

    // Menu 108 of our own, nested three deep, with the flags a template can carry.
    platform::MenuTemplateItem leaf{"Leaf", 7, MF_CHECKED, {}};
    platform::MenuTemplateItem inner{"Inner", 0, MF_POPUP, {leaf, {"", 0, MF_SEPARATOR, {}}}};
    platform::MenuTemplateItem outer{"Outer", 0, MF_POPUP, {{"Gray", 5, MF_GRAYED, {}}, inner}};
    const std::array menus = {platform::MenuTemplate{IDR_MAINMENU, {outer, {"Bar item", 3, 0, {}}}}};
    const std::array strings = {platform::StringResource{IDS_ABOUTBOX, "Ours"}};
    // Bitmap 100 with bytes that are no bitmap, icon 128 with the program's about icon.
    static const unsigned char junk[] = {'B', 'M', 1, 2, 3};
    const platform::ImageResource* about = nullptr;
    // Borrows the raw bytes of a real icon, so that the set below can offer a picture that decodes
    // under another icon's number.
    for (const platform::ImageResource& r : ostrel::Resources().icons)
        if (r.id == IDI_ABOUT)
            about = &r;
    ASSERT_NE(about, nullptr);
    const std::array bitmaps = {platform::ImageResource{IDB_BALL_GREEN, junk}};
    const std::array icons = {platform::ImageResource{IDR_MAINFRAME, about->bytes}};
    // The dialog list is left empty on purpose; the lookup of the main dialog below must then find
    // nothing rather than fall back on the program's set.
    const platform::ResourceSet ours{{}, menus, strings, bitmaps, icons};

    // Loaded before the sets are exchanged, so that a shared icon with this number already exists
    // when our own set is asked for the same number.
    const HICON programIcon = LoadIconA(IDR_MAINFRAME);
    platform::SetResources(&ours);
    EXPECT_EQ(platform::CurrentResources(), &ours);

    const MenuHandle menu = LoadMenuA(IDR_MAINMENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Dump(menu), R"(popup "Outer" {
  item 5 "Gray" none grayed
  popup "Inner" {
    item 7 "Leaf" none checked
    separator
  }
}
item 3 "Bar item" none
)");
    DestroyMenu(menu);
    EXPECT_EQ(LoadMenuA(IDR_ITEMS_MENU), nullptr) << "the program's menus are gone";
    EXPECT_EQ(platform::FindDialogTemplate(IDD_MAIN_DIALOG), nullptr);
    EXPECT_EQ(platform::FindString(IDS_ABOUTBOX), "Ours");
    EXPECT_EQ(LoadBitmapA(IDB_BALL_GREEN), nullptr) << "undecodable bytes load nothing";

    // Icon 128 now has other bytes, so it is not the program's shared icon.
    const HICON ourIcon = LoadIconA(IDR_MAINFRAME);
    ASSERT_NE(ourIcon, nullptr);
    EXPECT_NE(ourIcon, programIcon);
    EXPECT_FALSE(platform::ReadIcon(ourIcon)->pixels.empty());
    // A second load under our set must give our picture again, not the program's icon that is
    // still live beside it.
    EXPECT_EQ(platform::ReadIcon(ourIcon)->pixels, platform::ReadIcon(LoadIconA(IDR_MAINFRAME))->pixels);

    platform::SetResources(&ostrel::Resources());
    // With the program's set back, its first icon is found again although ours, with the same
    // number, has not been destroyed yet.
    EXPECT_EQ(LoadIconA(IDR_MAINFRAME), programIcon);
    EXPECT_NE(platform::ReadIcon(programIcon)->pixels, platform::ReadIcon(ourIcon)->pixels);
    // Only our own icon is destroyed; the program's shared one stays for whoever loads it next.
    DestroyIcon(ourIcon);
    platform::SetResources(previous);
}

} // namespace
