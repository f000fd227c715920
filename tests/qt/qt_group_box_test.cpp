// The dialog's group box paints what Qt's own QGroupBox paints, pixel for pixel, in every style,
// size, font and state; under Fusion it paints its frame itself, and does so without handing
// work to Qt's thread pool.

#include "qt_test_support.h"

#include "platform/qt/group_box_p.h"
#include "platform/testing/test_resources.h"

#include <QGroupBox>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using platform::qt::GroupBox;

enum class Look { Fusion, Windows };

struct BoxCase {
    int line;
    Look look;
    QString title;
    QSize size;
    int points = 0; // 0: the application's font
    bool enabled = true;
    bool checkable = false;
    bool flat = false;
    bool paintsFrameItself = true;
};

QStyle* StyleFor(Look look)
{
    // Made once: a style outlives every widget that uses it.
    static const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    static const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    return look == Look::Fusion ? fusion.get() : windows.get();
}

void Prepare(QGroupBox& box, const BoxCase& c)
{
    box.setStyle(StyleFor(c.look));
    if (c.points > 0) {
        QFont font(QStringLiteral("Sans Serif"));
        font.setPointSize(c.points);
        box.setFont(font);
    }
    box.setEnabled(c.enabled);
    box.setCheckable(c.checkable);
    box.setFlat(c.flat);
    box.resize(c.size);
}

// The pixels that differ between two images of one size, and where the first one is.
std::string Difference(const QImage& ours, const QImage& qts)
{
    if (ours.size() != qts.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (ours.pixel(x, y) != qts.pixel(x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

// The threads Qt's pool has started so far (QThreadPool names each "Thread (pooled)").
int PoolThreads()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "Thread (pooled)")
            ++count;
    }
    return count;
}

// First in the file: once any test has let Qt share a fill out, the pool's threads stay a while.
TEST(QtGroupBoxTest, ATallFusionBoxPaintsWithoutQtsThreadPoolWhichQtsOwnStarts)
{
    const BoxCase tall{__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(600, 500)};
    GroupBox ours(tall.title);
    Prepare(ours, tall);
    if (!ours.PaintsOwnFrame())
        GTEST_SKIP() << "this Qt paints every group box itself";
    if (PoolThreads() != 0)
        GTEST_SKIP() << "Qt's pool already has threads; run this test in a process of its own";
    ours.grab();
    EXPECT_EQ(PoolThreads(), 0);
    // The same box painted by Qt alone hands its frame out to the pool: what the first check
    // would have seen.
    QGroupBox qts(tall.title);
    Prepare(qts, tall);
    qts.grab();
    EXPECT_GT(PoolThreads(), 0);
}

TEST(QtGroupBoxTest, PaintsQtsOwnPixelsInEveryStyleSizeFontAndState)
{
    // 376 x 206 is the main dialog's box at 8 points. The frame takes all the box but the title's
    // line, or 3 pixels without a title; a frame of 12 pixels or fewer is all rim, and Qt's.
    const BoxCase cases[] = {
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206), 8},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206)},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(600, 500), 8},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(40, 1000), 8},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(2000, 60), 20},
        {__LINE__, Look::Fusion, QString(), QSize(376, 206), 8},
        {__LINE__, Look::Fusion, QString(), QSize(150, 15), 8, true, false, false, false},
        {__LINE__, Look::Fusion, QString(), QSize(150, 16), 8},
        {__LINE__, Look::Fusion, QStringLiteral("&Options && more"), QSize(200, 120), 8},
        {__LINE__, Look::Fusion, QStringLiteral("A title much wider than its box"), QSize(60, 80), 8},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(12, 300), 8, true, false, false, false},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(13, 300), 8},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(300, 28), 8, true, false, false, false},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(300, 31), 8},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(5, 5), 8, true, false, false, false},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206), 8, false},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206), 8, true, true, false, false},
        {__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206), 8, true, false, true, false},
        {__LINE__, Look::Windows, QStringLiteral("Infos"), QSize(376, 206), 8, true, false, false, false},
        {__LINE__, Look::Windows, QString(), QSize(40, 300), 8, true, false, false, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case at line " << c.line);
        GroupBox ours(c.title);
        Prepare(ours, c);
        QGroupBox qts(c.title);
        Prepare(qts, c);
        EXPECT_EQ(ours.PaintsOwnFrame(), c.paintsFrameItself);
        EXPECT_EQ(Difference(ours.grab().toImage(), qts.grab().toImage()), "");
    }
}

TEST(QtGroupBoxTest, TheFilledCentreBlendsAsQtsImageDoesOverEveryBackground)
{
    const BoxCase c{__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(40, 60), 8};
    for (int level = 0; level < 256; ++level) {
        // Each channel at another level, so every value of each is met.
        const QColor background(level, 255 - level, (level * 7) % 256);
        SCOPED_TRACE(::testing::Message() << "background " << background.name().toStdString());
        QPalette palette;
        palette.setColor(QPalette::Window, background);
        GroupBox ours(c.title);
        Prepare(ours, c);
        ours.setPalette(palette);
        QGroupBox qts(c.title);
        Prepare(qts, c);
        qts.setPalette(palette);
        ASSERT_TRUE(ours.PaintsOwnFrame());
        ASSERT_EQ(Difference(ours.grab().toImage(), qts.grab().toImage()), "");
    }
}

TEST(QtGroupBoxTest, PaintsQtsOwnPixelsWhereverItStandsInItsWindow)
{
    // The box is painted through the window's painter, moved to where it stands: the stretched
    // image must come out the same at every place.
    const BoxCase c{__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206), 8};
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            SCOPED_TRACE(::testing::Message() << "box at " << 17 + x << "," << 23 + y);
            QWidget oursWindow;
            oursWindow.resize(420, 250);
            auto* ours = new GroupBox(c.title, &oursWindow);
            Prepare(*ours, c);
            ours->move(17 + x, 23 + y);
            QWidget qtsWindow;
            qtsWindow.resize(420, 250);
            auto* qts = new QGroupBox(c.title, &qtsWindow);
            Prepare(*qts, c);
            qts->move(17 + x, 23 + y);
            ASSERT_TRUE(ours->PaintsOwnFrame());
            ASSERT_EQ(Difference(oursWindow.grab().toImage(), qtsWindow.grab().toImage()), "");
        }
    }
}

TEST(QtGroupBoxTest, PaintsQtsOwnPixelsOnAScreenOfTwoDevicePixelsAPoint)
{
    const BoxCase c{__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 206), 8};
    GroupBox ours(c.title);
    Prepare(ours, c);
    QGroupBox qts(c.title);
    Prepare(qts, c);
    const auto paintedAtTwice = [](QWidget& box) {
        QImage image(box.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::white);
        box.render(&image);
        return image;
    };
    ASSERT_TRUE(ours.PaintsOwnFrame());
    EXPECT_EQ(Difference(paintedAtTwice(ours), paintedAtTwice(qts)), "");
}

TEST(QtGroupBoxTest, APartialRepaintLeavesTheSamePixelsAsAWholeOne)
{
    const BoxCase c{__LINE__, Look::Fusion, QStringLiteral("Infos"), QSize(376, 300), 8};
    GroupBox ours(c.title);
    Prepare(ours, c);
    QGroupBox qts(c.title);
    Prepare(qts, c);
    ASSERT_TRUE(ours.PaintsOwnFrame());
    // Strips across the rims, the sides and the centre, one band of the frame or two.
    for (const QRect& part : {QRect(0, 0, 376, 30), QRect(0, 150, 376, 40), QRect(370, 0, 6, 300), QRect(100, 100, 50, 150)}) {
        SCOPED_TRACE(::testing::Message() << part.x() << "," << part.y() << " " << part.width() << "x" << part.height());
        EXPECT_EQ(Difference(ours.grab(part).toImage(), qts.grab(part).toImage()), "");
    }
}

TEST(QtGroupBoxTest, ADialogTemplatesGroupBoxBecomesOne)
{
    constexpr DWORD kStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    const std::vector<platform::DialogTemplate> dialogs = {
        {102, "Boxed", 0, 0, 294, 134, kStyle, "MS Sans Serif", 8, 0,
         {{platform::ControlKind::GroupBox, -1, "Infos", 0, 13, 10, 215, 110, 0}}}};
    platform::ResourceSet set{dialogs, {}, {}, {}, {}};
    platform::testing::ScopedResources resources{set};
    qt_test::TestWindow window(102, kStyle);
    window.onShown = [&] {
        auto* box = window.Client() ? window.Client()->findChild<QGroupBox*>() : nullptr;
        ASSERT_NE(box, nullptr);
        EXPECT_NE(dynamic_cast<GroupBox*>(box), nullptr);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

} // namespace
