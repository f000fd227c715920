// The Win32 host's real pictures for the window's scale: the balls and icons drawn for twice
// the pixels from one and a half times 96 dots per inch on, the small icon always at its own.

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/win32/pictures_p.h"
#include "res/resource.h"
#include "tests/win32/real_windows.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform::win32::IconSize;
using platform::win32::Pictures;
// With the program's resources, whose pictures each have a drawing for twice the pixels.
using Win32Pictures = win32_test::HostTest;

real::Handle Handle(auto made) { return static_cast<real::Handle>(made); }

struct ScaleCase {
    int dpi;
    int ball;       // the ball's side in pixels
    int largeIcon;  // the large icon's
    int smallIcon;  // the small one's, before the system fits it to its place
};

TEST_F(Win32Pictures, EachScaleGetsTheDrawingNearestToIt)
{
    const ScaleCase cases[] = {
        {96, 12, 32, 32},
        {120, 12, 32, 32}, // 125 %
        {143, 12, 32, 32},
        {144, 24, 64, 32}, // 150 %
        {192, 24, 64, 32}, // 200 %
        {288, 24, 64, 32}, // 300 %: no larger drawing, the system's own scaling does the rest
    };
    HBITMAP ball = LoadBitmapA(IDB_BALL_GREEN);
    HICON icon = LoadIconA(IDR_MAINFRAME);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(icon, nullptr);
    Pictures pictures;
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.dpi);
        pictures.SetDotsPerInch(c.dpi);
        int width = 0, height = 0;
        real::BitmapSize(Handle(pictures.MenuBitmap(ball)), &width, &height);
        EXPECT_EQ(width, c.ball);
        EXPECT_EQ(height, c.ball);
        real::IconSize(Handle(pictures.Icon(icon)), &width, &height);
        EXPECT_EQ(width, c.largeIcon);
        EXPECT_EQ(height, c.largeIcon);
        real::IconSize(Handle(pictures.Icon(icon, IconSize::Small)), &width, &height);
        EXPECT_EQ(width, c.smallIcon);
        EXPECT_EQ(height, c.smallIcon);
    }
    DeleteObject(ball);
}

TEST_F(Win32Pictures, TheDoubleIconIsTheDrawingForTwiceThePixelsNotTheSingleOneEnlarged)
{
    HICON icon = LoadIconA(IDI_ABOUT);
    const platform::Image* doubled = platform::ReadDoubleSizeIcon(icon);
    ASSERT_NE(doubled, nullptr);
    Pictures pictures;
    pictures.SetDotsPerInch(192);
    EXPECT_EQ(real::IconPixels(Handle(pictures.Icon(icon))), doubled->pixels);
}

TEST_F(Win32Pictures, BackAtOneScaleTheFirstPicturesAreTheSameRealOnes)
{
    HBITMAP ball = LoadBitmapA(IDB_BALL_RED);
    Pictures pictures;
    pictures.SetDotsPerInch(96);
    const auto single = pictures.MenuBitmap(ball);
    pictures.SetDotsPerInch(192);
    const auto doubled = pictures.MenuBitmap(ball);
    pictures.SetDotsPerInch(96);
    EXPECT_NE(single, doubled);
    EXPECT_EQ(pictures.MenuBitmap(ball), single) << "made once per handle and drawing";
    DeleteObject(ball);
}

TEST_F(Win32Pictures, AHandleThatIsNoPictureMakesNothingAtAnyScale)
{
    Pictures pictures;
    for (int dpi : {96, 192}) {
        pictures.SetDotsPerInch(dpi);
        EXPECT_EQ(pictures.MenuBitmap(reinterpret_cast<HBITMAP>(std::uintptr_t{0x77})), platform::win32::api::Bitmap::None);
        EXPECT_EQ(pictures.Icon(reinterpret_cast<HICON>(std::uintptr_t{0x77})), platform::win32::api::Icon::None);
    }
}

} // namespace
