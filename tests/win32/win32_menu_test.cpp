// The Win32 host's menus: the model's menu bar and popups as real menus, what a chosen entry
// becomes, and the balls drawn without their key colour.

#include "platform/afx/afx.h"
#include "res/resource.h"
#include "tests/win32/real_windows.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using win32_test::HostTest;
using win32_test::LoggingDialog;
using win32_test::ModelMenuDump;
using win32_test::OpenedMenuDump;
using win32_test::RealMenuDump;
using win32_test::kMenuBar;
using win32_test::MenuBarWithOstrel;

using Win32Menus = HostTest;

// A popup with a ball on each of its first three entries, a separator, a nested popup with a
// checked and a grayed entry, and a default entry.
MenuHandle MakeOstrelPopup()
{
    // The nested popup is made first because its handle takes the place of a command id when it is
    // appended with MF_POPUP. The caller owns the popup that is returned: the tests either insert
    // it into a menu bar or pass it to DestroyMenu.
    MenuHandle nested = CreatePopupMenu();
    AppendMenuA(nested, MF_STRING | MF_CHECKED, 48004, "Checked");
    AppendMenuA(nested, MF_STRING | MF_GRAYED, 48005, "Grayed");
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 48000, "Alpha");
    AppendMenuA(popup, MF_STRING, 48001, "Item");
    AppendMenuA(popup, MF_STRING, 48002, "Query");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), "Branch");
    AppendMenuA(popup, MF_STRING | MF_DEFAULT, 48003, "&Default");
    const int balls[] = {IDB_BALL_GREEN, IDB_BALL_ORANGE, IDB_BALL_RED};
    // i serves both as the index of the ball and as the entry's position, so the balls go to
    // 48000, 48001 and 48002 in that order.
    for (UINT i = 0; i < 3; ++i) {
        HBITMAP ball = LoadBitmapA(balls[i]);
        // Without MF_BYPOSITION the number i would be taken for a command id. The same ball is
        // given for the unchecked and the checked state.
        SetMenuItemBitmaps(popup, i, MF_BYPOSITION, ball, ball);
    }
    return popup;
}

// The dump of MakeOstrelPopup's menu, which must change along with it. An item line gives the id,
// the text, the ball or none, and then any state. The orange bitmap is called amber here. The
// model's dump and the real menu's are both compared with this text.
const char* const kOstrelPopup = R"(item 48000 "Alpha" green
item 48001 "Item" amber
item 48002 "Query" red
separator
popup "Branch" {
  item 48004 "Checked" none checked
  item 48005 "Grayed" none grayed
}
item 48003 "&Default" none default
)";

// ---- [SECTION] the menu bar

TEST_F(Win32Menus, TheRealMenuBarIsTheModelsWhenEverItIsDrawnAnew)
{
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    std::string plain, model, unopened, withOstrel, modelWithOstrel, removed, none;
    real::RunSteps({
        [&] {
            // The bar is read before anything is changed, so that the later dumps have a starting
            // point that the last one must come back to.
            plain = OpenedMenuDump(Real(dlg), real::MenuBar(Real(dlg)));
            model = ModelMenuDump(dlg.GetMenu());
            InsertMenuA(dlg.GetMenu(), 1, MF_BYPOSITION | MF_POPUP,
                        reinterpret_cast<UINT_PTR>(MakeOstrelPopup()), "Ostrel");
            // The change is made in the model, and DrawMenuBar carries it to the real bar, which
            // the next step then reads.
            dlg.DrawMenuBar();
        },
        [&] {
            // This dump has to come before the one on the next line, because opening the popups is
            // what fills them.
            unopened = RealMenuDump(real::MenuBar(Real(dlg)));
            withOstrel = OpenedMenuDump(Real(dlg), real::MenuBar(Real(dlg)));
            modelWithOstrel = ModelMenuDump(dlg.GetMenu());
            DeleteMenu(dlg.GetMenu(), 1, MF_BYPOSITION);
            dlg.DrawMenuBar();
        },
        [&] {
            removed = OpenedMenuDump(Real(dlg), real::MenuBar(Real(dlg)));
            // The handle is kept because GetMenu no longer returns it once the menu is detached.
            // Detaching comes before destroying, so the dialog does not hold on to a menu that is
            // gone.
            MenuHandle bar = dlg.GetMenu();
            dlg.SetMenu(nullptr);
            DestroyMenu(bar);
        },
        [&] {
            none = RealMenuDump(real::MenuBar(Real(dlg)));
            real::PostClose(Real(dlg));
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(plain, kMenuBar);
    EXPECT_EQ(model, kMenuBar);
    const std::string expected = MenuBarWithOstrel(kOstrelPopup);
    // A popup's entries are made only once it is to open.
    EXPECT_EQ(unopened, "popup \"&Menu\" {\n}\npopup \"Ostrel\" {\n}\n");
    EXPECT_EQ(withOstrel, expected);
    EXPECT_EQ(modelWithOstrel, expected);
    EXPECT_EQ(removed, kMenuBar);
    EXPECT_EQ(none, "");
}

TEST_F(Win32Menus, AMenuBarEntryChosenFromTheKeyboardArrivesAsItsCommand)
{
    constexpr UINT kFar = 0x10001; // WM_COMMAND's 16 bits would make it IDOK
    // command is nullopt where the keys leave the menu without choosing anything.
    struct Case {
        const char* keys;
        std::vector<unsigned> virtualKeys; // after Alt+M has opened "&Menu" at "&Load..."
        std::optional<UINT> command;
    };
    // The menu opens with its first entry selected, so one Down reaches the second. Up from the
    // first wraps round to the last, which is the added "Far". R chooses by the entry's mnemonic,
    // without a Return.
    const Case cases[] = {
        {"Return", {real::kVkReturn}, ID_MENU_LOAD},
        {"Down Return", {real::kVkDown, real::kVkReturn}, ID_MENU_REMOVE},
        {"Down Down Return", {real::kVkDown, real::kVkDown, real::kVkReturn}, ID_APP_ABOUT},
        {"Up Return", {real::kVkUp, real::kVkReturn}, kFar},
        {"R", {'R'}, ID_MENU_REMOVE},
        {"Escape Escape", {real::kVkEscape, real::kVkEscape}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        LoggingDialog dlg(IDD_MAIN_DIALOG);
        // "Far" is appended last, where Up finds it, and before the dialog shows.
        dlg.onInit = [kFar](LoggingDialog& self) {
            AppendMenuA(GetSubMenu(self.GetMenu(), 0), MF_STRING, kFar, "Far");
            self.DrawMenuBar();
        };
        std::vector<std::function<void()>> steps;
        // Alt+M as the keyboard makes it: the menu bar's own processing opens "&Menu".
        steps.push_back([&] { real::PostSysCommand(Real(dlg), real::kScKeyMenu, 'm'); });
        // Each key gets a step of its own, so the menu's loop can deal with one before the next is
        // posted. The key is captured by value, since the loop variable is gone when the step
        // runs.
        for (unsigned key : c.virtualKeys)
            steps.push_back([&dlg, this, key] { real::PostKey(Real(dlg), key); });
        steps.push_back([&] { real::PostClose(Real(dlg)); });
        real::RunSteps(std::move(steps));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        std::vector<UINT> expected;
        // For kFar the list keeps just the closing IDCANCEL, as it does for the Escapes. An id cut
        // down to 0x0001 would appear as an extra IDOK and fail the comparison.
        if (c.command && *c.command != kFar)
            expected.push_back(*c.command);
        expected.push_back(IDCANCEL); // the close at the end
        EXPECT_EQ(dlg.Commands(), expected);
    }
}

// ---- [SECTION] the system menu

// The system's own menu loop counts the Escapes: from the system menu as from a bar popup, the
// first closes the popup and leaves the keyboard on the menu bar, the second leaves that, and
// only the third reaches the dialog.
TEST_F(Win32Menus, EscapesAfterTheSystemMenuCountAsAfterTheWindowsMenu)
{
    // What is left after the last Escape. With inMenuLoop true and openMenus 0 the popup is closed
    // but the keyboard is still on the menu bar.
    struct State {
        bool dialog; // the dialog still shows
        bool inMenuLoop;
        std::size_t openMenus;
    };
    struct Case {
        const char* keys;
        std::intptr_t opening; // SC_KEYMENU's character: ' ' the system menu, 'm' "&Menu"
        int escapes;
        State after;
    };
    // The same three counts are run from both openings. The last row sends no Escape and expects
    // one open menu, which shows that Alt+Space really opens something for the Escapes to close.
    const Case cases[] = {
        {"Alt+M, Escape", 'm', 1, {true, true, 0}},
        {"Alt+M, Escape, Escape", 'm', 2, {true, false, 0}},
        {"Alt+M, Escape, Escape, Escape", 'm', 3, {false, false, 0}},
        {"Alt+Space, Escape", ' ', 1, {true, true, 0}},
        {"Alt+Space, Escape, Escape", ' ', 2, {true, false, 0}},
        {"Alt+Space, Escape, Escape, Escape", ' ', 3, {false, false, 0}},
        {"Alt+Space", ' ', 0, {true, true, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        LoggingDialog dlg(IDD_MAIN_DIALOG);
        // A dialog that an Escape ended runs no more steps, and a later loop would run those
        // left: they find this case over and touch nothing of it.
        auto over = std::make_shared<bool>(false);
        // Visibility is asked for as well as existence, so that a dialog already hidden by its end
        // does not count as alive.
        auto alive = [&dlg, this] { return real::IsWindow(Real(dlg)) && real::IsVisible(Real(dlg)); };
        std::optional<State> after;
        std::vector<std::function<void()>> steps;
        steps.push_back([&, opening = c.opening] { real::PostSysCommand(Real(dlg), real::kScKeyMenu, opening); });
        // over is captured by value and so keeps the shared flag alive after this case, while dlg
        // and after are held by reference and do not outlast it. A leftover step therefore has to
        // test the flag before it touches anything else.
        for (int i = 0; i < c.escapes; ++i)
            steps.push_back([&, over] {
                if (!*over && alive())
                    real::PostKey(Real(dlg), real::kVkEscape);
            });
        steps.push_back([&, over] {
            if (*over)
                return;
            // The state is recorded before the next two lines disturb it. The cancel ends a menu
            // loop that is still running, so that the close meets the dialog and not an open menu.
            after = State{alive(), real::InMenuMode(), real::OpenMenus().size()};
            real::PostCancelMode(Real(dlg));
            real::PostClose(Real(dlg));
        });
        real::RunSteps(std::move(steps));
        // Every case ends with IDCANCEL, whether the third Escape ended the dialog or the close in
        // the last step did.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        *over = true;
        // With three Escapes the dialog is over before the last step can run, so after is still
        // empty. The state is then read here, with the dialog known to be gone.
        if (!after)
            after = State{false, real::InMenuMode(), real::OpenMenus().size()};
        EXPECT_EQ(after->dialog, c.after.dialog);
        EXPECT_EQ(after->inMenuLoop, c.after.inMenuLoop);
        EXPECT_EQ(after->openMenus, c.after.openMenus);
        // Just one IDCANCEL may reach the dialog. An Escape that closed a popup and was also
        // passed on would end the dialog too early.
        EXPECT_EQ(dlg.Commands(), std::vector<UINT>{IDCANCEL});
    }
}

TEST_F(Win32Menus, TheRealSystemMenuHoldsTheProgramsEntriesAsTheyAreWhenItOpens)
{
    // The low four bits of a system command are reserved for the system, and 0x0020 leaves them
    // clear. It is the 32 in the dump below, and the nested entry's 33 is kLater + 1.
    constexpr UINT kLater = 0x0020;
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    dlg.onInit = [](LoggingDialog& self) {
        MenuHandle menu = self.GetSystemMenu(FALSE);
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, "&About OstrelDemo...");
    };
    std::string atStart, whenOpened;
    // A step here may be a pair: a condition to wait for and then the action. The second step
    // waits until a menu is really open, since neither its dump nor its key would make sense
    // before.
    real::RunWaitingSteps({
        [&] {
            // This is the real menu as initialisation left it. It has to be dumped before the
            // entries below are added.
            atStart = RealMenuDump(real::SystemMenu(Real(dlg)));
            // Added while the window shows: there the next time the menu opens.
            MenuHandle more = CreatePopupMenu();
            AppendMenuA(more, MF_STRING, kLater + 1, "Deeper");
            AppendMenuA(dlg.GetSystemMenu(FALSE), MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
            AppendMenuA(dlg.GetSystemMenu(FALSE), MF_STRING, kLater, "Later");
            real::PostSysCommand(Real(dlg), real::kScKeyMenu, ' ');
        },
        {[] { return !real::OpenMenus().empty(); },
         [&] {
             whenOpened = OpenedMenuDump(Real(dlg), real::SystemMenu(Real(dlg)));
             // The first key after opening is Up, which wraps round to "Later", the entry appended
             // last. The Return in the next step chooses it.
             real::PostKey(Real(dlg), real::kVkUp); // to the last entry
         }},
        [&] { real::PostKey(Real(dlg), real::kVkReturn); },
        [&] { real::PostClose(Real(dlg)); },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    const std::string ours = "separator\nitem 16 \"&About OstrelDemo...\" none\n";
    const std::string later = "popup \"More\" {\n  item 33 \"Deeper\" none\n}\nitem 32 \"Later\" none\n";
    // The sizes are unsigned, so a dump shorter than ours would make the subtraction below wrap
    // round. The strict comparison also requires something to stand in front of our entries.
    ASSERT_GT(atStart.size(), ours.size());
    // Only the tail is compared, because the entries in front of it are the system's own and their
    // texts are not the program's to fix.
    EXPECT_EQ(atStart.substr(atStart.size() - ours.size()), ours) << atStart;
    EXPECT_EQ(atStart.find("\"&Close"), atStart.rfind("\"&Close")) << "the standard entries are the real ones alone";
    ASSERT_GT(whenOpened.size(), ours.size() + later.size());
    // The earlier entries must still be there, followed by the new ones. Had opening the menu
    // mirrored the model a second time, the tail would not match or the next check would find two
    // abouts.
    EXPECT_EQ(whenOpened.substr(whenOpened.size() - ours.size() - later.size()), ours + later) << whenOpened;
    EXPECT_EQ(whenOpened.find("About OstrelDemo"), whenOpened.rfind("About OstrelDemo")) << "mirrored once";
    std::vector<WPARAM> systemCommands;
    for (const LoggingDialog::Message& m : dlg.log)
        if (m.message == WM_SYSCOMMAND)
            systemCommands.push_back(m.wParam);
    // The list is compared whole, so the SC_KEYMENU request that opened the menu must not show up
    // in the dialog's log. The chosen entry is the single system command in it.
    EXPECT_EQ(systemCommands, std::vector<WPARAM>{kLater});
}

// ---- [SECTION] popups

TEST_F(Win32Menus, ATrackedPopupIsTheModelsAndHandsBackTheChosenCommand)
{
    // returned is what TrackPopupMenu gives back, and posted holds the commands the dialog
    // receives on top of the closing IDCANCEL.
    struct Case {
        const char* what;
        UINT flags;
        std::vector<unsigned> keys;
        BOOL returned;
        std::vector<UINT> posted;
    };
    // No entry is selected when the popup opens, so the first Down lands on "Alpha" and the second
    // on "Item", 48001. In the branch case Up lands on "&Default", the next Up on "Branch", Right
    // enters it at "Checked", and Return chooses 48004. With TPM_RETURNCMD a dismissal gives 0.
    // Without it the result is TRUE whether or not anything was chosen.
    const Case cases[] = {
        {"returned", TPM_RIGHTBUTTON | TPM_RETURNCMD, {real::kVkDown, real::kVkDown, real::kVkReturn}, 48001, {}},
        {"posted", TPM_RIGHTBUTTON, {real::kVkDown, real::kVkReturn}, TRUE, {48000}},
        {"into the branch", TPM_RETURNCMD, {real::kVkUp, real::kVkUp, real::kVkRight, real::kVkReturn}, 48004, {}},
        {"dismissed, returning", TPM_RETURNCMD, {real::kVkEscape}, 0, {}},
        {"dismissed, posting", 0, {real::kVkDown, real::kVkEscape}, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoggingDialog dlg(IDD_MAIN_DIALOG);
        MenuHandle popup = MakeOstrelPopup();
        // Starts at -1, which no case expects, so a call that did not come back cannot pass for a
        // result.
        BOOL returned = -1;
        std::string open;
        std::size_t openCount = 0;
        std::vector<std::function<void()>> steps;
        // TrackPopupMenu does not return until the popup is closed. The steps after this one run
        // inside its loop, and returned is set only after the keys have done their work.
        steps.push_back([&] {
            RECT r{};
            dlg.GetWindowRect(&r);
            returned = TrackPopupMenu(popup, c.flags, r.left + 40, r.top + 40, 0, dlg.m_hWnd, nullptr);
        });
        steps.push_back([&] {
            const std::vector<real::Handle> menus = real::OpenMenus();
            // The dump comes before the first key, when "Branch" is still closed, so exactly one
            // menu must be open.
            openCount = menus.size();
            if (!menus.empty())
                open = OpenedMenuDump(Real(dlg), menus.front());
        });
        for (unsigned key : c.keys)
            steps.push_back([&dlg, this, key] { real::PostKey(Real(dlg), key); });
        steps.push_back([&] { real::PostClose(Real(dlg)); });
        real::RunSteps(std::move(steps));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The popup belongs to no menu bar, so the test has to destroy it itself, and does so once
        // the run no longer uses it.
        DestroyMenu(popup);

        EXPECT_EQ(openCount, 1u);
        EXPECT_EQ(open, kOstrelPopup);
        EXPECT_EQ(returned, c.returned);
        std::vector<UINT> expected = c.posted;
        expected.push_back(IDCANCEL);
        EXPECT_EQ(dlg.Commands(), expected);
    }
}

TEST_F(Win32Menus, AnEntryWiderThanHalfTheScreenIsShownShortenedAndTheModelKeepsItWhole)
{
    // Both names are far too wide for a screen: even at 5 pixels a letter, 600 letters would need
    // 3000. One goes to a plain entry and the other to a branch.
    const std::string longName(1023, 'W'), longBranch(600, 'W');
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    MenuHandle nested = CreatePopupMenu();
    AppendMenuA(nested, MF_STRING, 48002, "Inside");
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 48000, "Short");
    AppendMenuA(popup, MF_STRING, 48001, longName.c_str());
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(nested), longBranch.c_str());
    // Dumped before the popup is shown, to be compared with a second dump after the run.
    const std::string model = ModelMenuDump(popup);
    std::vector<real::Entry> shown;
    real::Rect work, frame, branch;
    std::vector<real::Handle> open;
    real::RunSteps({
        [&] {
            RECT r{};
            dlg.GetWindowRect(&r);
            TrackPopupMenu(popup, TPM_RETURNCMD, r.left + 10, r.top + 10, 0, dlg.m_hWnd, nullptr);
        },
        [&] {
            open = real::OpenMenus();
            // If anything but one menu is open, the readings are skipped and shown stays empty,
            // which the size check after the run reports.
            if (open.size() == 1) {
                // The depth of 1 takes in the branch's own entry, so the test can see that
                // shortening its text did not cost it its children.
                shown = real::ReadMenu(open[0], 1, Real(dlg));
                work = real::WorkArea(Real(dlg));
                branch = real::MenuItemRect(0, open[0], 2);
                frame = real::MenuItemRect(0, open[0], 0);
            }
            real::PostKey(Real(dlg), real::kVkEscape);
        },
        [&] { real::PostClose(Real(dlg)); },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ModelMenuDump(popup), model) << "the model's texts stay whole";
    DestroyMenu(popup);

    ASSERT_EQ(shown.size(), 3u);
    // The ellipsis character U+2026 in UTF-8. It is three bytes long, which is what the arithmetic
    // below cuts off the end.
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(shown[0].text, "Short");
    for (const auto& [entry, whole] : {std::pair{&shown[1], &longName}, std::pair{&shown[2], &longBranch}}) {
        SCOPED_TRACE(*whole == longName ? "item" : "branch");
        // Keeps the subtraction on the next line from wrapping round when the text is too short to
        // hold the ellipsis and something before it.
        ASSERT_GT(entry->text.size(), ellipsis.size());
        // What is left after cutting the ellipsis must be a beginning of the whole name. A text
        // "WWW" plus the ellipsis has 6 bytes, so start is its first 3.
        const std::string start = entry->text.substr(0, entry->text.size() - ellipsis.size());
        EXPECT_EQ(entry->text.substr(start.size()), ellipsis);
        EXPECT_FALSE(start.empty());
        EXPECT_EQ(whole->substr(0, start.size()), start);
    }
    ASSERT_EQ(shown[2].children.size(), 1u) << "the branch still opens";
    EXPECT_EQ(shown[2].children[0].text, "Inside");
    // The entries, and the branch's arrow at its right end, well inside the screen.
    EXPECT_LE(branch.Width(), work.Width() * 3 / 4);
    EXPECT_LE(branch.right, work.right);
    EXPECT_GE(frame.left, work.left);
}

TEST_F(Win32Menus, APopupThatCannotBeShownIsRefused)
{
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    // The handle is kept after its menu is destroyed, to stand for a popup that no longer exists.
    MenuHandle gone = CreatePopupMenu();
    DestroyMenu(gone);
    std::optional<UINT> dead, ownerless;
    real::RunSteps({[&] {
        // A dialog is running here, so the dead menu is the one reason left to refuse.
        dead = m_host.TrackPopup(gone, TPM_RETURNCMD, POINT{10, 10}, dlg.m_hWnd);
        real::PostClose(Real(dlg));
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // No dialog runs: nothing to show a popup over.
    MenuHandle popup = MakeOstrelPopup();
    // Here the popup itself is whole, and what is missing is an owner and a running dialog. A
    // refusal is nullopt, which keeps it apart from a command id.
    ownerless = m_host.TrackPopup(popup, TPM_RETURNCMD, POINT{10, 10}, nullptr);
    DestroyMenu(popup);
    EXPECT_EQ(dead, std::nullopt);
    EXPECT_EQ(ownerless, std::nullopt);
}

// ---- [SECTION] the balls

// Where the ball's top left corner stands in the picture of an entry's row: where its opaque
// pixels are. nullopt when they are nowhere in the row.
std::optional<std::pair<int, int>> FindBall(const real::Picture& row, const platform::Image& ball, std::uint32_t key)
{
    // The bounds include the last place where the ball still fits: a row 20 high and a ball 12
    // high allow y from 0 to 8. A ball larger than the row leaves the loops without a pass, and
    // the result is nullopt.
    for (int y = 0; y + ball.height <= row.height; ++y) {
        for (int x = 0; x + ball.width <= row.width; ++x) {
            // Both inner loops stop at the first pixel that differs, so most wrong places cost
            // little.
            bool all = true;
            for (int by = 0; by < ball.height && all; ++by)
                for (int bx = 0; bx < ball.width && all; ++bx) {
                    // Pixels are stored row by row: in a ball 12 wide, bx 3 in row by 2 is pixel
                    // 27.
                    const std::uint32_t p = ball.pixels[static_cast<std::size_t>(by * ball.width + bx)];
                    // Pixels of the key colour are skipped, since the row shows through there and
                    // their colour depends on the highlight. The others are compared without their
                    // top byte, which the screen's colours do not carry.
                    if (p != key)
                        all = row.At(x + bx, y + by) == (p & 0xFFFFFF);
                }
            if (all)
                return std::pair{x, y};
        }
    }
    return std::nullopt;
}

TEST_F(Win32Menus, BallsShowOnTheEntrysOwnColoursHighlightedOrNot)
{
    constexpr std::uint32_t kKey = platform::kBitmapKeyColour;
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    MenuHandle popup = MakeOstrelPopup();
    const platform::Image* green = platform::ReadBitmap(platform::ReadMenuEntry(popup, 0)->uncheckedBitmap);
    const platform::Image* amber = platform::ReadBitmap(platform::ReadMenuEntry(popup, 1)->uncheckedBitmap);
    // Both images are dereferenced inside a step further down, so a missing one has to stop the
    // test before the dialog runs.
    ASSERT_NE(green, nullptr);
    ASSERT_NE(amber, nullptr);
    struct Seen {
        std::optional<std::pair<int, int>> at;
        std::vector<std::uint32_t> keyPixels; // where the ball's key colour is
    };
    Seen highlighted, plain;
    // Photographs one entry's row, finds the ball in it by its opaque pixels, and then collects
    // the screen's colours where the ball has its key colour. If the ball is not found, at stays
    // empty and the checks after the run report it.
    const auto look = [&](real::Handle menu, int position, const platform::Image& ball, Seen& seen) {
        const real::Picture row = real::Capture(real::MenuItemRect(0, menu, position));
        seen.at = FindBall(row, ball, kKey);
        if (!seen.at)
            return;
        for (int by = 0; by < ball.height; ++by)
            for (int bx = 0; bx < ball.width; ++bx)
                if (ball.pixels[static_cast<std::size_t>(by * ball.width + bx)] == kKey)
                    seen.keyPixels.push_back(row.At(seen.at->first + bx, seen.at->second + by));
    };
    const std::uint32_t menuColour = real::SystemColor(real::kColorMenu);
    const std::uint32_t highlightColour = real::SystemColor(real::kColorHighlight);
    // The X server may draw a moment after the menu has: the highlight at the row's far end,
    // where nothing else is, says that what came before it is on the screen too.
    const auto highlightShown = [highlightColour] {
        const std::vector<real::Handle> menus = real::OpenMenus();
        if (menus.empty())
            return false;
        const real::Picture row = real::Capture(real::MenuItemRect(0, menus[0], 0));
        // The sample is taken 2 pixels from the right edge at half height, so a row 150 by 20 is
        // read at 148, 10. The width test keeps that position inside the picture.
        return row.width > 2 && row.At(row.width - 2, row.height / 2) == highlightColour;
    };
    real::RunWaitingSteps({
        [&] {
            RECT r{};
            dlg.GetWindowRect(&r);
            TrackPopupMenu(popup, TPM_RETURNCMD, r.left + 40, r.top + 40, 0, dlg.m_hWnd, nullptr);
        },
        // Down once the popup is shown with its entries (made as it opens): a key that comes
        // before reaches no menu, and nothing is ever highlighted.
        {[] {
             const std::vector<real::Handle> menus = real::OpenMenus();
             return !menus.empty() && real::MenuItemRect(0, menus[0], 0).Width() > 0;
         },
         [&] { real::PostKey(Real(dlg), real::kVkDown); }}, // highlights "Alpha"
        {highlightShown,
         [&] {
             // highlightShown has just seen an open menu, and at() would throw if there were none.
             const real::Handle menu = real::OpenMenus().at(0);
             // The one Down has highlighted entry 0 and left entry 1 plain, so both kinds of
             // background are captured from the same popup in the same step.
             look(menu, 0, *green, highlighted);
             look(menu, 1, *amber, plain);
             real::PostKey(Real(dlg), real::kVkEscape);
         }},
        [&] { real::PostClose(Real(dlg)); },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    DestroyMenu(popup);

    // Were these two colours equal, a highlighted row could not be told from a plain one. Were the
    // menu's colour the key colour, a ball drawn with its key colour showing would go unnoticed.
    ASSERT_NE(menuColour, highlightColour);
    ASSERT_NE(menuColour, kKey & 0xFFFFFF);
    for (const Seen* seen : {&highlighted, &plain}) {
        SCOPED_TRACE(seen == &plain ? "plain" : "highlighted");
        ASSERT_TRUE(seen->at.has_value()) << "the ball's own pixels are on the screen";
        // The loop below passes over an empty list without checking anything, so at least one key
        // pixel must have been seen.
        ASSERT_FALSE(seen->keyPixels.empty());
        // Around the ball the row's own colour, not the key colour nor the menu's on a highlight.
        const std::uint32_t row = seen == &plain ? menuColour : highlightColour;
        for (std::uint32_t p : seen->keyPixels)
            ASSERT_EQ(p, row);
    }
}

// ---- [SECTION] hostile depth

TEST_F(Win32Menus, MenusNestedThousandsDeepComeAndGoWithoutRecursing)
{
    constexpr int kDepth = 20000; // the platform's own DestroyMenu overflows its stack by 10000
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    std::string top;
    // Starts at -1 so that the 0 expected at the end must come from TrackPopupMenu.
    BOOL tracked = -1;
    real::RunSteps({
        [&] {
            // From the bottom up, as the menu builder nests, which the model makes cheap.
            MenuHandle deep = CreatePopupMenu();
            AppendMenuA(deep, MF_STRING, 48000, "Bottom");
            // Each round wraps the menu so far in a new one, so after the loop deep is the
            // outermost of 20001 menus and "Bottom" lies in the innermost.
            for (int i = 0; i < kDepth; ++i) {
                MenuHandle outer = CreatePopupMenu();
                AppendMenuA(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(deep), "Deeper");
                deep = outer;
            }
            InsertMenuA(dlg.GetMenu(), 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(deep), "Ostrel");
            dlg.DrawMenuBar();
        },
        [&] {
            // The bar again with the deep popup in it: the first is released meanwhile.
            dlg.DrawMenuBar();
            // The reading stops after 3 levels. That is enough to prove that the nesting arrived,
            // without walking down through all of it.
            const std::vector<real::Entry> bar = real::ReadMenu(real::MenuBar(Real(dlg)), 3, Real(dlg));
            // Any other count leaves top empty, and the comparison after the run then fails.
            if (bar.size() == 2)
                top = bar[1].text + ">" + bar[1].children.at(0).text + ">" + bar[1].children.at(0).children.at(0).text;
            RECT r{};
            dlg.GetWindowRect(&r);
            // The popup tracked is the deep one in the bar. The Escape of the next step closes it
            // with nothing chosen, which TPM_RETURNCMD reports as 0.
            tracked = TrackPopupMenu(GetSubMenu(dlg.GetMenu(), 1), TPM_RETURNCMD, r.left + 40, r.top + 40, 0,
                                     dlg.m_hWnd, nullptr);
        },
        [&] { real::PostKey(Real(dlg), real::kVkEscape); },
        [&] { real::PostClose(Real(dlg)); },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The bar's entry, then the first two levels inside it, both of which carry the same text.
    EXPECT_EQ(top, "Ostrel>Deeper>Deeper");
    EXPECT_EQ(tracked, 0);
}

} // namespace
