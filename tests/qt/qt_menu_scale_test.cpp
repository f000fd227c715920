// Menus at scale: a popup taller than the screen stays on it and scrolls (keys, wheel, the
// arrows at both ends) with its mnemonics working, from the menu bar, nested and tracked alike;
// a menu-bar popup opens in its title's column, by the keys and the mouse alike, and one taller
// than the room there scrolls without covering the title; the three balls are three icons
// shared by every entry; a deep chain of submenus opens beside its parents, every level on the
// screen.

#include "qt_test_support.h"

#include "menu/config_menu.h"
#include "platform/menu.h"
#include "platform/testing/test_resources.h"
#include "platform/window_menu.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"
#include "tests/support/scratch_dir.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;
using qt_test::CloseMenus;
using qt_test::kWindowStyle;
using qt_test::TestWindow;
using qt_test::WhenPopup;

// Holds the menu and dialog resources for the length of each test, since GoogleTest builds a new
// fixture per test. The dialogs below are made from IDD_MAIN_DIALOG while these are in place.
class ScaleTest : public ::testing::Test {
protected:
    platform::testing::ScopedResources m_resources{ostrel::Resources()};
};

// The area left for windows, without panels or docks. QRect's right() and bottom() name the last
// pixel inside, not the one after it, which is why the edge comparisons below add or subtract 1.
QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// True only when the whole entry lies inside the popup; one cut by an edge does not count.
// actionGeometry is in the popup's own coordinates and moves as it scrolls, so this also tells
// whether an entry has been scrolled into view.
bool Shows(const QMenu* menu, QAction* action) { return menu->rect().contains(menu->actionGeometry(action)); }

// ---- [SECTION] a popup taller than the screen

constexpr int kEntries = 10000;
// Entry i has command 48000 + i, so the last of 10000 has 57999, which still fits the 16 bits that
// WM_COMMAND gives a menu item.
constexpr UINT kFirstCommand = 48000;
// Popups made with fewer entries, such as 20 or 1000, never reach these indexes and so hold no
// mnemonics at all.
constexpr int kYankeeOne = 5000, kYankeeTwo = 9500, kZulu = 9000;

// "Item n" entries; the only mnemonics are two "&Yankee" ones and one "&Zulu", far below the
// screen.
MenuHandle TallPopup(int entries = kEntries)
{
    // The caller takes the handle over: it either hangs the popup in a menu bar or tracks it and
    // destroys it afterwards.
    MenuHandle popup = CreatePopupMenu();
    for (int i = 0; i < entries; ++i) {
        std::string text = "Item " + std::to_string(i);
        if (i == kYankeeOne)
            text = "&Yankee one";
        else if (i == kYankeeTwo)
            text = "&Yankee two";
        else if (i == kZulu)
            text = "&Zulu";
        AppendMenuA(popup, MF_STRING, kFirstCommand + static_cast<UINT>(i), text.c_str());
    }
    return popup;
}

// The ways a popup can be reached: straight from a title on the bar, from an entry of another
// popup, or by tracking it at a point with no bar at all.
enum class Opened { FromMenuBar, Nested, Tracked };

// One row of the table that the tests loop over. The line is that of the row itself, so that a
// failure inside the shared loop points at the case and not just at the check.
struct OpenCase {
    int line;
    const char* name;
    Opened how;
};

const OpenCase kOpenCases[] = {
    {__LINE__, "menu-bar popup", Opened::FromMenuBar},
    {__LINE__, "nested popup", Opened::Nested},
    {__LINE__, "right-click popup", Opened::Tracked},
};

// Shows `popup` as `how` says inside a running dialog and runs `act` on it; `act` may close it
// (by choosing) or leave it open. Returns the command a tracked popup returned, or the
// command posted to the window.
UINT WithPopup(Opened how, MenuHandle popup, const std::function<void(QMenu*)>& act)
{
    TestWindow window(IDD_MAIN_DIALOG, kWindowStyle);
    if (how != Opened::Tracked) {
        MenuHandle bar = CreateMenu();
        if (how == Opened::FromMenuBar) {
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Big");
        } else {
            MenuHandle outer = CreatePopupMenu();
            AppendMenuA(outer, MF_STRING, 1, "&First");
            AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Big");
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(outer), "&Outer");
        }
        SetMenu(window.hwnd, bar);
    }
    UINT tracked = 0;
    window.onShown = [&] {
        // A desktop knows where its pointer is before any menu opens; an offscreen test does
        // not until a mouse event arrives, and till then Qt 6.8's menus took no notice of moves.
        QTest::mouseMove(window.Window()->windowHandle(), QPoint(1, 1));
        if (how == Opened::Tracked) {
            WhenPopup([&](QMenu* menu) {
                act(menu);
                CloseMenus();
            });
            const QPoint at = window.Window()->geometry().center();
            tracked = qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{at.x(), at.y()}, window.hwnd).value_or(0);
        } else {
            QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
            QMenu* menu = bar->actions().front()->menu();
            bar->setActiveAction(bar->actions().front());
            EXPECT_TRUE(qt_test::WaitFor([&] { return menu->isVisible(); }));
            if (how == Opened::Nested) {
                QTest::keyClick(menu, Qt::Key_B);
                menu = menu->actions().at(1)->menu();
                EXPECT_TRUE(qt_test::WaitFor([&] { return menu->isVisible(); }));
            }
            if (menu->isVisible())
                act(menu);
            qt_test::WaitFor([&] { return !window.Of(WM_COMMAND).empty(); }, 100);
            CloseMenus();
        }
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
    if (how == Opened::Tracked) {
        DestroyMenu(popup);
        return tracked;
    }
    const auto commands = window.Of(WM_COMMAND);
    return commands.empty() ? 0 : static_cast<UINT>(commands.back().wParam);
}

TEST_F(ScaleTest, TallPopupStaysOnTheScreenInOneColumnAndItsKeysReachEveryEntry)
{
    for (const OpenCase& c : kOpenCases) {
        // Names the case in every failure reported until the end of this turn of the loop,
        // including those raised inside the lambda.
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        const UINT chosen = WithPopup(c.how, TallPopup(), [&](QMenu* menu) {
            const QList<QAction*> actions = menu->actions();
            // A failed ASSERT leaves only this lambda, so WithPopup still closes the menus and
            // ends the dialog. It guards the fixed indexes used below.
            ASSERT_EQ(actions.size(), kEntries);
            QAction* first = actions.front();
            QAction* last = actions.back();
            EXPECT_TRUE(Screen().contains(menu->geometry())) << "shown at " << menu->geometry().y() << "+"
                                                             << menu->height();
            // Shorter than its entries laid end to end, so it must scroll. The equal left edges
            // checked next rule out the other way of fitting them in, which is several columns.
            EXPECT_LT(menu->height(), menu->actionGeometry(first).height() * kEntries);
            EXPECT_EQ(menu->actionGeometry(last).x(), menu->actionGeometry(first).x()) << "laid out in columns";
            EXPECT_LT(menu->width(), Screen().width() / 2);
            EXPECT_TRUE(Shows(menu, first));
            EXPECT_FALSE(Shows(menu, last));

            struct Step {
                Qt::Key key;
                QAction* active;
            };
            // The order matters, since each key starts from the entry the one before left active:
            // Up wraps to the last only because Home went to the first, and the second Y finds
            // entry 9500 only because the first stopped at 5000.
            const Step steps[] = {
                {Qt::Key_End, last},
                {Qt::Key_Home, first},
                {Qt::Key_Up, last},   // wraps round
                {Qt::Key_Down, first},
                {Qt::Key_Y, actions[kYankeeOne]},  // two share the mnemonic: it moves, no choice
                {Qt::Key_Y, actions[kYankeeTwo]},
            };
            for (const Step& step : steps) {
                SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
                QTest::keyClick(menu, step.key);
                EXPECT_EQ(menu->activeAction(), step.active);
                EXPECT_TRUE(Shows(menu, step.active)) << "not scrolled into view";
            }
            // A mnemonic of its own chooses, however far down it stands.
            QTest::keyClick(menu, Qt::Key_Z);
            // Choosing closes the popup, and that may happen after the key event returns, hence
            // the wait. The command itself is checked outside, as 48000 + 9000 = 57000.
            EXPECT_TRUE(qt_test::WaitFor([&] { return !menu->isVisible(); }, 2000));
        });
        EXPECT_EQ(chosen, kFirstCommand + kZulu);
    }
}

// Turns the wheel over the middle of the popup. Qt counts 120 to a notch, and a negative delta
// scrolls towards the end. sendEvent delivers before it returns, so callers can read the new
// positions straight away.
void Wheel(QMenu* menu, int delta)
{
    const QPointF at(menu->width() / 2.0, menu->height() / 2.0);
    QWheelEvent event(at, menu->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(menu, &event);
}

TEST_F(ScaleTest, TheWheelScrollsTheDesktopsLinesANotchDownToTheLastEntry)
{
    const int lines = QApplication::wheelScrollLines();
    ASSERT_GT(lines, 0);
    // With 3 lines to a notch this is 40: three turns of 40 make a whole notch, and a turn of 20
    // is too small to move anything.
    const int entry = 120 / lines; // the part of a notch that moves one entry
    for (const OpenCase& c : kOpenCases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        WithPopup(c.how, TallPopup(), [&](QMenu* menu) {
            const QList<QAction*> actions = menu->actions();
            QAction* last = actions.back();
            // Taken while the popup is still unscrolled, as the zero point for scrolled(), which
            // gives how many pixels the first entry has since moved up.
            const int top = menu->actionGeometry(actions[0]).top();
            const int height = menu->actionGeometry(actions[0]).height();
            auto scrolled = [&] { return top - menu->actionGeometry(actions[0]).top(); };

            QTest::keyClick(menu, Qt::Key_Home);
            Wheel(menu, -120);
            const int notch = scrolled();
            // The bound leaves one entry of slack: at 3 lines a notch must move at least two entry
            // heights.
            EXPECT_GE(notch, (lines - 1) * height) << "a notch moves " << lines << " entries";

            // Each turn of the wheel ends where the plain notches beside it end, from the top.
            struct Turn {
                const char* what;
                std::vector<int> deltas;
                std::vector<int> same;
            };
            // Worked with 3 lines, where an entry takes 40: in the turn-back case -120 moves three
            // entries down and -20 is left over. Were it kept, the 120 back up would count as 100
            // and stop an entry short of the top; dropped, it ends where -120, 120 ends.
            const Turn turns[] = {
                {"two half notches", {-60, -60}, {-120}},
                {"a notch an entry at a time", std::vector<int>(static_cast<std::size_t>(lines), -entry), {-120}},
                {"part of an entry", {-entry / 2}, {}},
                {"a part left over is dropped when the wheel turns back", {-120, -entry / 2, 120}, {-120, 120}},
                {"up at the top", {120}, {}},
            };
            // Home puts the popup back at the top, so every sequence starts from the same place
            // and its result can be compared with another's.
            auto after = [&](const std::vector<int>& deltas) {
                QTest::keyClick(menu, Qt::Key_Home);
                EXPECT_EQ(scrolled(), 0);
                for (int delta : deltas)
                    Wheel(menu, delta);
                return scrolled();
            };
            for (const Turn& turn : turns) {
                SCOPED_TRACE(turn.what);
                // The plain notches are run first on the same popup, so the expected distance is
                // measured and needs no assumption about entry heights or arrows. An empty list
                // means no movement at all.
                const int expected = after(turn.same);
                EXPECT_EQ(after(turn.deltas), expected);
            }

            QTest::keyClick(menu, Qt::Key_Home);
            int notches = 0;
            // The count stops the loop if the wheel no longer moves the popup. A working one needs
            // far fewer: at 3 lines the limit below is 10000 / 3 + 1 = 3334.
            while (!Shows(menu, last) && notches <= kEntries) {
                Wheel(menu, -120);
                ++notches;
            }
            EXPECT_TRUE(Shows(menu, last));
            EXPECT_LE(notches, kEntries / lines + 1);
            // After all that scrolling the mouse must still find the entry drawn under it, so
            // hovering has to use the scrolled positions.
            QTest::mouseMove(menu, menu->actionGeometry(last).center());
            EXPECT_TRUE(qt_test::WaitFor([&] { return menu->activeAction() == last; }, 2000));
        });
    }
}

TEST_F(ScaleTest, AWheelEventOfAnyClaimedSizeScrollsNoFurtherThanTheEnds)
{
    WithPopup(Opened::Tracked, TallPopup(1000), [&](QMenu* menu) {
        QAction* first = menu->actions().front();
        QAction* last = menu->actions().back();
        const int top = menu->actionGeometry(first).top();
        // The smallest int has no positive counterpart, so negating it, or adding to it what an
        // earlier turn left over, would overflow. The popup has to stop at its last entry all the
        // same.
        Wheel(menu, std::numeric_limits<int>::min());
        EXPECT_TRUE(Shows(menu, last));
        Wheel(menu, std::numeric_limits<int>::max());
        // Compared for equality, not just visibility: the largest delta has to bring the first
        // entry back to exactly where it stood.
        EXPECT_EQ(menu->actionGeometry(first).top(), top);
        // Nothing of those is left over to move a later notch further or less far.
        Wheel(menu, -120);
        // The first notch is measured straight after the huge turns and the second after Home, so
        // anything still stored from those turns would make the two differ.
        const int notch = top - menu->actionGeometry(first).top();
        QTest::keyClick(menu, Qt::Key_Home);
        Wheel(menu, -120);
        EXPECT_EQ(top - menu->actionGeometry(first).top(), notch);
    });
}

TEST_F(ScaleTest, RestingTheMouseOnTheArrowsAtEitherEndScrollsThatWay)
{
    for (const OpenCase& c : kOpenCases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        WithPopup(c.how, TallPopup(1000), [&](QMenu* menu) {
            QAction* first = menu->actions().front();
            const int top = menu->actionGeometry(first).top();
            const int height = menu->actionGeometry(first).height();
            // Two pixels inside the lower edge lies on the scroll arrow and not on an entry. The
            // mouse then stays still, so the scrolling seen comes from time passing, not from
            // further moves.
            QTest::mouseMove(menu, QPoint(menu->width() / 2, menu->height() - 2));
            EXPECT_TRUE(qt_test::WaitFor([&] { return menu->actionGeometry(first).top() <= top - 3 * height; }))
                << "the bottom arrow did not scroll";
            QTest::mouseMove(menu, QPoint(menu->width() / 2, 2));
            // Waits for exactly the starting position: the arrow must carry the popup all the way
            // back and not past it.
            EXPECT_TRUE(qt_test::WaitFor([&] { return menu->actionGeometry(first).top() == top; }))
                << "the top arrow did not scroll back";
        });
    }
}

TEST_F(ScaleTest, AMenuBarPopupWithNoRoomBelowOpensAboveItsTitleWhereItFits)
{
    // 20 entries: more than half the screen, more than the room below a low window.
    TestWindow window(IDD_MAIN_DIALOG, kWindowStyle);
    MenuHandle bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(TallPopup(20)), "&Big");
    SetMenu(window.hwnd, bar);
    window.onShown = [&] {
        QWidget* dialog = window.Window();
        const QRect screen = Screen();
        // Leaves about 20 pixels under the window's frame, so the popup cannot fit below the bar.
        dialog->move(dialog->x(), screen.bottom() - dialog->frameGeometry().height() - 20);
        QMenuBar* qbar = qt_test::Host().MenuBar(window.hwnd);
        QMenu* menu = qbar->actions().front()->menu();
        qbar->setActiveAction(qbar->actions().front());
        ASSERT_TRUE(qt_test::WaitFor([&] { return menu->isVisible(); }));
        // actionGeometry is relative to the bar, while the popup's geometry is in screen
        // coordinates, so the title is moved into the latter before they are compared.
        const QRect title = qbar->actionGeometry(menu->menuAction()).translated(qbar->mapToGlobal(QPoint()));
        ASSERT_LT(screen.bottom() - title.bottom(), menu->height()) << "the window is not low enough";
        // The popup's last row is the one just above the title's first: they touch without sharing
        // a pixel.
        EXPECT_EQ(menu->geometry().bottom() + 1, title.top());
        EXPECT_TRUE(screen.contains(menu->geometry()));
        // The first and last entries both being visible without scrolling means that the popup
        // kept its full height.
        EXPECT_TRUE(Shows(menu, menu->actions().front()));
        EXPECT_TRUE(Shows(menu, menu->actions().back())) << "shortened instead of moved";
        CloseMenus();
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// ---- [SECTION] a menu-bar popup beside its title

enum class OpenedBy { Keys, Mouse };

// What an opening of the bar's "&Big" popup showed: where it stood, what was highlighted.
struct Opening {
    QRect geometry;
    QAction* highlighted = nullptr;
};

// Opens "&Big", right of "&Menu", by Alt+M then Right, or by a click on its title; runs `act` on
// it, then closes it.
Opening OpenBig(QWidget* dialog, QMenuBar* bar, OpenedBy how, const std::function<void(QMenu*)>& act)
{
    QAction* title = qt_test::ActionNamed(bar, QStringLiteral("&Big"));
    QMenu* big = title ? title->menu() : nullptr;
    if (!big) {
        ADD_FAILURE() << "no &Big on the bar";
        // An empty Opening lets the caller go on to its checks and to ending the dialog. Its null
        // rectangle then fails the placement checks too.
        return {};
    }
    if (how == OpenedBy::Keys) {
        EXPECT_TRUE(qt_test::Activate(dialog));
        // The key goes to whichever widget has the focus, as a typed one would, or to the dialog
        // if none has. It opens "&Menu", and Right then steps from that popup to its neighbour on
        // the bar.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_M, Qt::AltModifier);
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Right);
    } else {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
    }
    if (!qt_test::WaitFor([&] { return big->isVisible(); }, 2000)) {
        ADD_FAILURE() << "&Big did not open";
        return {};
    }
    // Recorded before act runs, because act scrolls the popup and moves the highlight. Closing the
    // menus afterwards lets the next opening start from a closed bar.
    const Opening seen{big->geometry(), big->activeAction()};
    act(big);
    CloseMenus();
    return seen;
}

TEST_F(ScaleTest, AMenuBarPopupStandsInItsTitlesColumnByKeysAndMouseAlikeAndNeverOverTheTitle)
{
    QMenu probe;
    const int entry = probe.actionGeometry(probe.addAction(QStringLiteral("Item 0"))).height();
    const int screenHeight = Screen().height();
    enum class Side { Below, Above };
    struct PlaceCase {
        int line;
        const char* name;
        int entries;
        double titleAt; // the title's place down the screen, as a part of its height
        Side side;
        bool shortened;
        bool rightToLeft = false;
    };
    const PlaceCase cases[] = {
        {__LINE__, "fits below", 5, 0.3, Side::Below, false},
        {__LINE__, "right to left: under the title's right end", screenHeight * 4 / 5 / entry, 0.45, Side::Below,
         true, true},
        {__LINE__, "taller than the room on either side, not than the screen", screenHeight * 4 / 5 / entry, 0.45,
         Side::Below, true},
        {__LINE__, "taller than the screen", 1000, 0.45, Side::Below, true},
        {__LINE__, "low on the screen: more room above", screenHeight * 4 / 5 / entry, 0.7, Side::Above, true},
        {__LINE__, "low on the screen: fits above whole", screenHeight * 2 / 5 / entry, 0.7, Side::Above, false},
    };
    for (const PlaceCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        QGuiApplication::setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        TestWindow window(IDD_MAIN_DIALOG, kWindowStyle);
        MenuHandle bar = CreateMenu();
        MenuHandle menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 1, "&Load...");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "&Menu");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(TallPopup(c.entries)), "&Big");
        SetMenu(window.hwnd, bar);
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            QMenuBar* qbar = qt_test::Host().MenuBar(window.hwnd);
            const QRect screen = Screen();
            dialog->move(dialog->x(), screen.top() + static_cast<int>(c.titleAt * screen.height()) - qbar->height() / 2);
            ASSERT_TRUE(qt_test::WaitFor([&] { return dialog->pos().y() > screen.top(); }));
            const QRect barRect(qbar->mapToGlobal(QPoint(0, 0)), qbar->size());
            const QRect title = qbar->actionGeometry(qt_test::ActionNamed(qbar, QStringLiteral("&Big")))
                                    .translated(barRect.topLeft());

            // Either way round, and again: the menu's first opening is the one Qt misplaced.
            std::vector<Opening> openings;
            for (OpenedBy how : {OpenedBy::Mouse, OpenedBy::Keys, OpenedBy::Mouse, OpenedBy::Keys}) {
                openings.push_back(OpenBig(dialog, qbar, how, [&](QMenu* big) {
                    // Scrolled a notch at a time, to its end and back, it keeps its place: Qt
                    // would grow it over the title.
                    const QRect before = big->geometry();
                    QAction* last = big->actions().back();
                    for (int notch = 0; notch < 3; ++notch) {
                        Wheel(big, -120);
                        EXPECT_EQ(big->geometry(), before) << "moved as it scrolled";
                    }
                    QTest::keyClick(big, Qt::Key_End);
                    EXPECT_TRUE(Shows(big, last));
                    EXPECT_EQ(big->geometry(), before) << "moved as it scrolled";
                    QTest::keyClick(big, Qt::Key_Home);
                    EXPECT_TRUE(Shows(big, big->actions().front()));
                    EXPECT_EQ(big->geometry(), before);
                }));
            }
            for (std::size_t i = 0; i < openings.size(); ++i) {
                SCOPED_TRACE(i % 2 == 0 ? "by the mouse" : "by the keys");
                const QRect placed = openings[i].geometry;
                EXPECT_EQ(placed, openings.front().geometry) << "placed otherwise than the first opening";
                if (c.rightToLeft)
                    EXPECT_EQ(placed.right(), title.right()) << "not in its title's column";
                else
                    EXPECT_EQ(placed.left(), title.left()) << "not in its title's column";
                EXPECT_FALSE(placed.intersects(barRect)) << "over the bar";
                EXPECT_TRUE(screen.contains(placed));
                if (c.side == Side::Below)
                    EXPECT_EQ(placed.top(), barRect.bottom() + 1);
                else
                    EXPECT_EQ(placed.bottom() + 1, barRect.top());
                const int room = c.side == Side::Below ? screen.bottom() - barRect.bottom() : barRect.top() - screen.top();
                if (c.shortened)
                    EXPECT_EQ(placed.height(), room) << "not cut to the room it has";
                else
                    EXPECT_LT(placed.height(), room);
                EXPECT_EQ(openings[i].highlighted != nullptr, i % 2 == 1) << "highlighted by the mouse, or not by the keys";
            }
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), IDOK);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// ---- [SECTION] the balls

TEST_F(ScaleTest, TheThreeBallsAreThreeIconsSharedByEveryEntryOfEveryMenu)
{
    // Each letter class many times, and names that get no ball.
    const char* const names[] = {"Alpha", "hotel", "Item", "paste", "Query", "zoom", "42nd", "&Open"};
    // Looked up by the first character of an entry's text, in either case of letter. "&Open"
    // therefore counts as '&' and gets no ball, although a letter follows.
    const std::map<char, std::string> ball = {{'A', "green"}, {'h', "green"}, {'I', "amber"}, {'p', "amber"},
                                              {'Q', "red"},   {'z', "red"},   {'4', "none"},  {'&', "none"}};
    std::string text;
    for (int round = 0; round < 50; ++round)
        for (const char* name : names)
            text += std::string("ITEM ") + name + "\r\nFUNCTION message_box\r\n";
    CConfigMenu config;
    ASSERT_TRUE(config.Load(test_support::ScratchDir().Write("balls.dat", text)));

    // Icon keys by ball, over the menu-bar popup and two openings of the right-click popup.
    std::map<std::string, std::set<qint64>> keys;
    // Gathers icon keys by colour over several menus. The lookup throws for a first character
    // outside the table, so an unexpected entry cannot pass unnoticed.
    auto collect = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            const std::string& kind = ball.at(action->text().toStdString().front());
            if (kind == "none") {
                EXPECT_TRUE(action->icon().isNull()) << action->text().toStdString();
            } else {
                // Copies of one QIcon share a cache key, while icons built separately get
                // different ones even if they look the same. The key thus shows sharing, which
                // comparing pixels could not.
                keys[kind].insert(action->icon().cacheKey());
            }
        }
    };
    MenuHandle bar = CreatePopupMenu();
    config.PopulateMenu(bar);
    WithPopup(Opened::FromMenuBar, bar, collect);
    // Each opening fills a new menu, so icons made afresh on every fill would show up as extra
    // keys.
    for (int opening = 0; opening < 2; ++opening) {
        MenuHandle popup = CreatePopupMenu();
        config.PopulateMenu(popup);
        WithPopup(Opened::Tracked, popup, collect);
    }
    ASSERT_EQ(keys.size(), 3u);
    std::set<qint64> all;
    for (const auto& [kind, set] : keys) {
        // 50 rounds of two names for each colour, in three menus, must all lead to a single key.
        EXPECT_EQ(set.size(), 1u) << kind << " entries carry different icons";
        all.insert(set.begin(), set.end());
    }
    // The union catches what the counts per colour cannot: two colours handed the same icon would
    // leave fewer than three keys.
    EXPECT_EQ(all.size(), 3u) << "two balls share an icon";
}

// ---- [SECTION] deep nesting

struct ChainCase {
    int line;
    const char* name;
    // Submenus below the first popup, so a chain of depth 20 is 21 popups, the innermost holding
    // only "Bottom".
    int depth;
    std::string label;  // each level's entry text, before its number
    int entries;        // entries a level holds; the one leading deeper is the last
    bool trackedAtRightEdge;
    bool rightToLeft = false;
};

// A popup whose last entry opens the next level, `depth` levels down to "Bottom".
MenuHandle Chain(const ChainCase& c)
{
    // Built from the inside out, since a popup must exist before an entry can open it. For depth
    // 2, "Bottom" goes under "Level 2", and that popup under "Level 1", whose popup is returned.
    // Only this outermost handle is needed afterwards.
    MenuHandle head = CreatePopupMenu();
    AppendMenuA(head, MF_STRING, 500, "Bottom");
    for (int level = c.depth; level >= 1; --level) {
        MenuHandle holder = CreatePopupMenu();
        for (int i = 1; i < c.entries; ++i)
            AppendMenuA(holder, MF_STRING, 600, ("Filler " + std::to_string(i)).c_str());
        const std::string text = c.label + std::to_string(level);
        AppendMenuA(holder, MF_POPUP, reinterpret_cast<UINT_PTR>(head), text.c_str());
        head = holder;
    }
    return head;
}

// A level as it was when it opened, and the entry that opened the next (global).
struct Level {
    QRect geometry;
    int firstOffset = 0; // of its first entry, before anything scrolled it
    QRect opener;
    // Tells the innermost popup from the others, which start with a filler or a numbered entry.
    QString firstText;
};

// Opens each level from the keyboard by its last entry (End, then the arrow the way the text
// reads).
std::vector<Level> OpenToTheBottom(QMenu* menu, int depth)
{
    const Qt::Key inwards = menu->isRightToLeft() ? Qt::Key_Left : Qt::Key_Right;
    // Takes a popup's state as soon as it is visible, before End can scroll it. The opener stays
    // empty until the next level is about to open, and for the innermost one it stays so.
    auto seen = [](const QMenu* m) {
        return Level{m->geometry(), m->actionGeometry(m->actions().front()).top(), QRect(),
                     m->actions().front()->text()};
    };
    std::vector<Level> chain{seen(menu)};
    for (int level = 1; level <= depth; ++level) {
        QTest::keyClick(menu, Qt::Key_End);
        // Measured after End and before the arrow key: in a popup taller than the screen, End
        // scrolls the last entry into view, and the next level lines up with where it stands then.
        chain.back().opener = menu->actionGeometry(menu->actions().back()).translated(menu->geometry().topLeft());
        QTest::keyClick(menu, inwards);
        QMenu* sub = menu->actions().back()->menu();
        if (!sub || !qt_test::WaitFor([&] { return sub->isVisible(); }, 2000)) {
            ADD_FAILURE() << "level " << level << " did not open";
            // The chain so far is still returned and checked. Being short, it also fails the final
            // check for "Bottom".
            break;
        }
        chain.push_back(seen(sub));
        menu = sub;
    }
    return chain;
}

// Where a popup lies relative to its parent; Over means that it covers part of it.
enum class Side { Right, Left, Over };

// Checks every level against its parent, the first expected on the side the text reads
// first; returns the side each went to (the first: Over).
std::vector<Side> ExpectPlacedBesideTheirParents(const std::vector<Level>& chain, bool rightToLeft)
{
    const QRect screen = Screen();
    std::vector<Side> sides{Side::Over};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const QRect here = chain[i].geometry;
        SCOPED_TRACE("level " + std::to_string(i));
        EXPECT_TRUE(screen.contains(here)) << here.x() << "," << here.y() << " " << here.width() << "x"
                                           << here.height();
        if (i == 0)
            continue;
        const QRect beside = chain[i - 1].geometry;
        // Counts a popup that shares one column with its parent as fitting. With the parent's last
        // column at 499 and the screen's at 799, a width of 301 just fits, in columns 499 to 799.
        // The left side is the mirror image.
        const bool roomRight = beside.right() + here.width() <= screen.right() + 1;
        const bool roomLeft = beside.left() - here.width() + 1 >= screen.left();
        // Up to two shared columns still count as beside, so overlapping borders are not taken for
        // covering.
        const Side side = here.left() >= beside.right() - 1  ? Side::Right
                          : here.right() <= beside.left() + 1 ? Side::Left
                                                              : Side::Over;
        sides.push_back(side);
        if (side == Side::Over) {
            EXPECT_FALSE(roomRight || roomLeft) << "covers its parent with room beside it";
        }
        // The way the chain was going, turning only where that side has no room.
        const Side before = i >= 2 ? sides[i - 1] : rightToLeft ? Side::Left : Side::Right;
        if (side == Side::Left && before != Side::Left) {
            EXPECT_FALSE(roomRight) << "turned left with room on the right";
        }
        if (side == Side::Right && before != Side::Right) {
            EXPECT_FALSE(roomLeft) << "turned right with room on the left";
        }
        // Its first entry level with the one that opened it, unless it then would not fit.
        const int firstTop = here.top() + chain[i].firstOffset;
        const QRect opener = chain[i - 1].opener;
        // Tests whether the popup would fit if its first entry were level with the opener. With
        // the opener at 700, an offset of 4 and a height of 60, it would take rows 696 to 755 and
        // fit a screen ending at 799; at a height of 200 it would not, and must rest on the bottom
        // edge instead.
        if (opener.top() - chain[i].firstOffset + here.height() <= screen.bottom() + 1) {
            EXPECT_EQ(firstTop, opener.top());
        } else {
            EXPECT_EQ(here.bottom(), screen.bottom());
        }
    }
    // Without this, a chain that stopped opening halfway could pass on the levels it did reach.
    EXPECT_EQ(chain.back().firstText, QStringLiteral("Bottom"));
    return sides;
}

TEST_F(ScaleTest, EveryLevelOfADeepChainOpensBesideItsParentOnTheScreen)
{
    const ChainCase cases[] = {
        {__LINE__, "300 levels from the menu bar", 300, "Level ", 1, false},
        {__LINE__, "wide levels, little room on either side", 40,
         "A long name that takes up a good part of the screen's width, level ", 1, false},
        {__LINE__, "levels taller than the screen, opened from their last entry", 12, "Level ", 60, false},
        {__LINE__, "a right-click popup at the screen's right edge", 20, "Level ", 3, true},
        {__LINE__, "right to left: leftwards first", 20, "Level ", 1, false, true},
    };
    for (const ChainCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        QGuiApplication::setLayoutDirection(c.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        MenuHandle head = Chain(c);
        TestWindow window(IDD_MAIN_DIALOG, kWindowStyle);
        if (!c.trackedAtRightEdge) {
            MenuHandle bar = CreateMenu();
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(head), "&Deep");
            SetMenu(window.hwnd, bar);
        }
        window.onShown = [&] {
            if (c.trackedAtRightEdge) {
                WhenPopup([&](QMenu* menu) {
                    const std::vector<Side> sides = ExpectPlacedBesideTheirParents(OpenToTheBottom(menu, c.depth), c.rightToLeft);
                    ASSERT_GT(sides.size(), 1u);
                    // The popup was asked for 5 pixels from the right edge and still has to lie on
                    // the screen, so its first submenu can only go left, although the text reads
                    // to the right.
                    EXPECT_EQ(sides[1], Side::Left) << "no room on the right of the popup";
                    CloseMenus();
                });
                const QRect screen = Screen();
                qt_test::Host().TrackPopup(head, TPM_RIGHTBUTTON, POINT{screen.right() - 5, screen.top() + 100},
                                           window.hwnd);
            } else {
                QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
                QMenu* menu = bar->actions().front()->menu();
                bar->setActiveAction(bar->actions().front());
                ASSERT_TRUE(qt_test::WaitFor([&] { return menu->isVisible(); }));
                ExpectPlacedBesideTheirParents(OpenToTheBottom(menu, c.depth), c.rightToLeft);
                CloseMenus();
            }
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), IDOK);
        // A chain hung in the bar is left to it; a tracked one has no other owner, and destroying
        // its head takes the submenus along.
        if (c.trackedAtRightEdge)
            DestroyMenu(head);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace
