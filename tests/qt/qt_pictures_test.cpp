// The pictures as a person sees them, each drawn pixel for pixel from the picture made for the
// screen's device pixel ratio: the balls of a popup, with the row's own background where the
// picture has its pale ground, highlighted or not, in a light and a dark palette; the about
// box's icon and the window's icon. CTest runs this file twice: as it is, and with
// QT_SCALE_FACTOR=2 and the argument --ratio=2.

#include "qt_test_support.h"

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/images.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;
using qt_test::CloseMenus;
using qt_test::kWindowStyle;
using qt_test::TestWindow;
using qt_test::WhenPopup;

struct Ball {
    const char* text;
    int bitmap;
};

const Ball kBalls[] = {{"Alpha", IDB_BALL_GREEN}, {"India", IDB_BALL_ORANGE}, {"Quebec", IDB_BALL_RED}};

// ---- [SECTION] the balls

// A palette set from outside the program, as a desktop's dark theme would.
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), highlight(38, 79, 120);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        p.setColor(group, QPalette::Light, window.lighter(150));
        p.setColor(group, QPalette::Midlight, window.lighter(125));
        p.setColor(group, QPalette::Mid, window.darker(125));
        p.setColor(group, QPalette::Dark, window.darker(150));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    return p;
}

// The ratio this run is to find.
int Ratio() { return QCoreApplication::arguments().contains(QStringLiteral("--ratio=2")) ? 2 : 1; }

// The picture the screen should show for a ball: the bitmap itself, or its companion at twice.
Image Picture(int bitmap, int ratio)
{
    const ImageResource* resource = FindBitmapResource(ratio == 2 ? bitmap + kDoubleSizeOffset : bitmap);
    if (!resource)
        return {};
    return DecodeBitmapFile(resource->bytes).value_or(Image{});
}

QRgb At(const Image& image, int x, int y) { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; }

// Where the picture's ball (its pixels off the key colour) stands pixel for pixel in `shot`,
// within `area`; nullopt when it stands nowhere, as when it was scaled.
std::optional<QPoint> FindBall(const QImage& shot, const QRect& area, const Image& picture)
{
    for (int y = area.top(); y + picture.height <= area.bottom() + 1; ++y)
        for (int x = area.left(); x + picture.width <= area.right() + 1; ++x) {
            bool all = true;
            for (int py = 0; py < picture.height && all; ++py)
                for (int px = 0; px < picture.width && all; ++px) {
                    const QRgb p = At(picture, px, py);
                    all = p == kBitmapKeyColour || (shot.pixel(x + px, y + py) | 0xFF000000) == p;
                }
            if (all)
                return QPoint(x, y);
        }
    return std::nullopt;
}

QImage Shot(QMenu* menu) { return menu->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Transparent pixmaps of the size the balls' icons have, so the menu keeps its layout.
QIcon Blank(const QIcon& like)
{
    QIcon blank;
    for (const QSize& size : like.availableSizes()) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        blank.addPixmap(pixmap);
    }
    return blank;
}

struct Case {
    int line;
    const char* name;
    bool dark;
    bool highlighted;
};

const Case kCases[] = {
    {__LINE__, "light", false, false},
    {__LINE__, "light, highlighted", false, true},
    {__LINE__, "dark", true, false},
    {__LINE__, "dark, highlighted", true, true},
};

TEST(MenuBalls, EachBallIsItsPictureForTheRatioOnTheRowsOwnBackground)
{
    platform::testing::ScopedResources resources(ostrel::Resources());
    const int ratio = Ratio();
    const QPalette original = QApplication::palette();

    for (const Case& c : kCases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        QApplication::setPalette(c.dark ? DarkPalette() : original);
        MenuHandle popup = CreatePopupMenu();
        std::vector<HBITMAP> bitmaps;
        for (const Ball& ball : kBalls) {
            AppendMenuA(popup, MF_STRING, 100, ball.text);
            bitmaps.push_back(LoadBitmapA(ball.bitmap));
            const UINT position = static_cast<UINT>(GetMenuItemCount(popup) - 1);
            SetMenuItemBitmaps(popup, position, MF_BYPOSITION, bitmaps.back(), bitmaps.back());
        }

        TestWindow window(IDD_MAIN_DIALOG, kWindowStyle);
        window.onShown = [&] {
            WhenPopup([&](QMenu* menu) {
                // Every early return closes the menu, so the modal run ends.
                struct Closer {
                    ~Closer() { CloseMenus(); }
                } closer;
                ASSERT_EQ(menu->devicePixelRatio(), ratio);
                const QList<QAction*> actions = menu->actions();
                ASSERT_EQ(actions.size(), 3);
                for (int i = 0; i < 3; ++i) {
                    SCOPED_TRACE(kBalls[i].text);
                    QAction* action = actions[i];
                    menu->setActiveAction(c.highlighted ? action : nullptr);
                    const QImage shot = Shot(menu);
                    const QIcon ballIcon = action->icon();
                    action->setIcon(Blank(ballIcon));
                    const QImage reference = Shot(menu);
                    action->setIcon(ballIcon);

                    const Image picture = Picture(kBalls[i].bitmap, ratio);
                    ASSERT_EQ(picture.width, 12 * ratio);
                    const QRect row = menu->actionGeometry(action);
                    const QRect area(row.topLeft() * ratio, row.size() * ratio);
                    const std::optional<QPoint> at = FindBall(shot, area, picture);
                    ASSERT_TRUE(at) << "no ball drawn pixel for pixel from the " << picture.width << "-pixel picture";

                    // The palette is the one asked for, so the comparison means something.
                    const int ground = qGray(reference.pixel(*at));
                    if (!c.highlighted) {
                        EXPECT_TRUE(c.dark ? ground < 80 : ground > 200) << "background grey " << ground;
                    }

                    int groundPixels = 0, wrong = 0;
                    for (int y = 0; y < picture.height; ++y)
                        for (int x = 0; x < picture.width; ++x) {
                            if (At(picture, x, y) != kBitmapKeyColour)
                                continue;
                            ++groundPixels;
                            const QPoint p = *at + QPoint(x, y);
                            if (shot.pixel(p) != reference.pixel(p))
                                ++wrong;
                        }
                    EXPECT_GT(groundPixels, 20);
                    EXPECT_EQ(wrong, 0) << "pixels of the ball's ground show instead of the menu's, of "
                                        << groundPixels;
                }
            });
            const QPoint at = window.Window()->geometry().center();
            qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{at.x(), at.y()}, window.hwnd);
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), IDOK);
        DestroyMenu(popup);
        for (HBITMAP bitmap : bitmaps)
            DeleteObject(bitmap);
    }
    QApplication::setPalette(original);
}

// A dark palette whose light colour is white, as some dark themes have it: an etched disabled
// entry would show a white copy of its text.
QPalette DarkPaletteWithWhiteLight()
{
    QPalette p = DarkPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Light, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

TEST(MenuText, ADisabledEntryInADarkPaletteIsOneTextWithoutALightCopy)
{
    platform::testing::ScopedResources resources(ostrel::Resources());
    const QPalette original = QApplication::palette();
    QApplication::setPalette(DarkPaletteWithWhiteLight());
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 100, "Enabled entry");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 101, "Disabled entry MMMM");
    int textPixels = 0, whitePixels = 0;
    qreal shownRatio = 0;
    TestWindow window(IDD_MAIN_DIALOG, kWindowStyle);
    window.onShown = [&] {
        WhenPopup([&](QMenu* menu) {
            shownRatio = menu->devicePixelRatio();
            const QImage shot = Shot(menu);
            const QRect row = menu->actionGeometry(menu->actions().at(1));
            const qreal ratio = shot.devicePixelRatio();
            const QRect area(row.topLeft() * ratio, row.size() * ratio);
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const int grey = qGray(shot.pixel(x, y));
                    if (grey > 200)
                        ++whitePixels;
                    else if (grey > 80)
                        ++textPixels;
                }
            CloseMenus();
        });
        const QPoint at = window.Window()->geometry().center();
        qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{at.x(), at.y()}, window.hwnd);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
    DestroyMenu(popup);
    QApplication::setPalette(original);

    EXPECT_EQ(shownRatio, Ratio());
    EXPECT_GT(textPixels, 30) << "the disabled text is drawn, grey on dark grey";
    EXPECT_EQ(whitePixels, 0) << "a light copy of the disabled text";
}

// ---- [SECTION] the dialog's icons

// How many pixels of `shown` differ from the icon resource's picture for the ratio (its
// companion at 2); -1 when the sizes differ.
int Differences(const QImage& shown, int icon, int ratio)
{
    const ImageResource* resource = FindIconResource(ratio == 2 ? icon + kDoubleSizeOffset : icon);
    const std::optional<Image> picture = resource ? DecodeIconFile(resource->bytes) : std::nullopt;
    const QImage image = shown.convertToFormat(QImage::Format_ARGB32);
    if (!picture || image.width() != picture->width || image.height() != picture->height)
        return -1;
    int differences = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = At(*picture, x, y);
            const QRgb got = image.pixel(x, y);
            if (qAlpha(want) != qAlpha(got) || (qAlpha(want) != 0 && want != got))
                ++differences;
        }
    return differences;
}

TEST(DialogIcons, TheAboutBoxAndTheWindowShowThePictureForTheRatio)
{
    platform::testing::ScopedResources resources(ostrel::Resources());
    const int ratio = Ratio();
    TestWindow window(IDD_ABOUTBOX, kWindowStyle);
    window.onShown = [&] {
        QLabel* label = window.Client()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->size(), QSize(32, 32)) << "in points, at every ratio";
        const QPixmap shown = label->pixmap();
        EXPECT_EQ(shown.devicePixelRatio(), ratio);
        EXPECT_EQ(Differences(shown.toImage(), IDI_ABOUT, ratio), 0);

        SendMessageA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(IDR_MAINFRAME)));
        const QPixmap windowIcon = window.Window()->windowIcon().pixmap(QSize(32, 32), ratio);
        EXPECT_EQ(Differences(windowIcon.toImage(), IDR_MAINFRAME, ratio), 0);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

} // namespace
