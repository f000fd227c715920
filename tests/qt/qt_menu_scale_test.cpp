// Menus at scale: the three balls are three icons shared by every entry of every menu.

#include "qt_test_support.h"

#include "menu/config_menu.h"
#include "platform/menu.h"
#include "platform/testing/test_resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;
using qt_test::TestWindow;

constexpr DWORD kStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

class ScaleTest : public ::testing::Test {
protected:
    platform::testing::ScopedResources m_resources{ostrel::Resources()};
};

void CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Runs `act` once a popup menu is open and shown (TrackPopup blocks until it closes).
void WhenPopup(std::function<void(QMenu*)> act)
{
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QMenu* menu = OpenPopup(); menu && menu->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(menu);
        }
    });
    poll->start(10);
}

// ---- [SECTION] opening a popup

enum class Opened { FromMenuBar, Nested, Tracked };

struct OpenCase {
    const char* name;
    Opened how;
};

const OpenCase kOpenCases[] = {
    {"menu-bar popup", Opened::FromMenuBar},
    {"nested popup", Opened::Nested},
    {"right-click popup", Opened::Tracked},
};

// Shows `popup` as `how` says inside a running dialog and runs `act` on it; `act` may close it
// (by choosing) or leave it open. Returns the command a tracked popup returned, or the
// command posted to the window.
UINT WithPopup(Opened how, MenuHandle popup, const std::function<void(QMenu*)>& act)
{
    TestWindow window(IDD_MAIN_DIALOG, kStyle);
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
        if (how == Opened::Tracked) {
            WhenPopup([&](QMenu* menu) {
                act(menu);
                CloseMenus();
            });
            const QPoint at = window.Window()->geometry().center();
            tracked = qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{at.x(), at.y()}, window.hwnd);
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

// ---- [SECTION] the balls

std::string WriteFile(const std::string& text)
{
    std::string path = ::testing::TempDir() + "qt_scale_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    close(fd);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST_F(ScaleTest, TheThreeBallsAreThreeIconsSharedByEveryEntryOfEveryMenu)
{
    // Each letter class many times, and names that get no ball.
    const char* const names[] = {"Alpha", "hotel", "Item", "paste", "Query", "zoom", "42nd", "&Open"};
    const std::map<char, std::string> ball = {{'A', "green"}, {'h', "green"}, {'I', "amber"}, {'p', "amber"},
                                              {'Q', "red"},   {'z', "red"},   {'4', "none"},  {'&', "none"}};
    std::string text;
    for (int round = 0; round < 50; ++round)
        for (const char* name : names)
            text += std::string("ITEM ") + name + "\r\nFUNCTION message_box\r\n";
    const std::string path = WriteFile(text);
    ASSERT_FALSE(path.empty());
    CConfigMenu config;
    ASSERT_TRUE(config.Load(path));
    std::remove(path.c_str());

    // Icon keys by ball, over the menu-bar popup and two openings of the right-click popup.
    std::map<std::string, std::set<qint64>> keys;
    auto collect = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            const std::string& kind = ball.at(action->text().toStdString().front());
            if (kind == "none") {
                EXPECT_TRUE(action->icon().isNull()) << action->text().toStdString();
            } else {
                keys[kind].insert(action->icon().cacheKey());
            }
        }
    };
    MenuHandle bar = CreatePopupMenu();
    config.PopulateMenu(bar);
    WithPopup(Opened::FromMenuBar, bar, collect);
    for (int opening = 0; opening < 2; ++opening) {
        MenuHandle popup = CreatePopupMenu();
        config.PopulateMenu(popup);
        WithPopup(Opened::Tracked, popup, collect);
    }
    ASSERT_EQ(keys.size(), 3u);
    std::set<qint64> all;
    for (const auto& [kind, set] : keys) {
        EXPECT_EQ(set.size(), 1u) << kind << " entries carry different icons";
        all.insert(set.begin(), set.end());
    }
    EXPECT_EQ(all.size(), 3u) << "two balls share an icon";
}

} // namespace
