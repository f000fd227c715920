// The window table, message delivery, default processing, window menus, geometry and DCs.

#include "platform/host.h"
#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "platform/window.h"
#include "platform/window_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::testing::DumpMenu;
using platform::testing::ScriptedHost;
using platform::testing::SnapshotMenu;

// Has WS_SYSMENU, so GetSystemMenu gives a menu, but no WS_THICKFRAME and no minimize or maximize
// box, so Restore, Size, Minimize and Maximize come out gray in it. Tests that need those entries
// live add the missing bits with OR.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// One message as it reached a target. The defaulted member-wise comparison lets a test check a
// whole log against an expected vector, which fixes the order and number of messages as well as
// their contents.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

// A target that logs what reaches it, optionally reacting to one message.
class RecordingTarget final : public platform::MessageTarget {
public:
    // Logs first and reacts second, so the log is right even when the reaction posts or sends more
    // messages to the same window. It does not pass anything on to DefDlgProcA: tests of default
    // processing call that themselves, and a message sent back by the default ends here.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({message, wParam, lParam});
        // With no reaction set the answer is 0.
        if (onMessage)
            return onMessage(message, wParam, lParam);
        return 0;
    }

    std::vector<Received> received;
    // Reactions often capture the window by reference although the window is declared after the
    // target. That works because messages are delivered only while the test body runs, when both
    // are alive.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;
};

// A window record that goes away with the test.
struct Window {
    // The record sends messages to the target it was given, so the target must outlive the window.
    // Tests declare the target first; locals are destroyed in reverse order, so the record goes
    // away before its target.
    explicit Window(platform::MessageTarget* target, DWORD style = kDialogStyle, int id = 0)
        : hwnd(platform::CreateWindowRecord(target, style, id))
    {
    }
    // Destroying a handle that is already dead does nothing, so this also holds for a test that
    // destroys the record early.
    ~Window() { platform::DestroyWindowRecord(hwnd); }
    // A copy would hold the same handle, and the end of either object would destroy the record
    // under the other.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND hwnd;
};

// A non-null value that no create call handed out. It tests that a handle is looked up rather than
// just compared with null.
HWND MadeUpWindow() { return reinterpret_cast<HWND>(std::uintptr_t{0xDEADBEEF}); }

// ---- [SECTION] the table itself

TEST(WindowTable, RecordKeepsStyleAndTemplateUntilDestroyed)
{
    // Counts are compared with the starting value and not with zero, so records that live outside
    // this test do not matter.
    const std::size_t before = platform::LiveWindowCount();
    RecordingTarget target;
    HWND hwnd = platform::CreateWindowRecord(&target, kDialogStyle, 102);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(platform::IsWindow(hwnd));
    EXPECT_EQ(platform::WindowTemplateId(hwnd), 102);
    EXPECT_EQ(platform::WindowStyle(hwnd), kDialogStyle);
    EXPECT_EQ(platform::LiveWindowCount(), before + 1);

    platform::DestroyWindowRecord(hwnd);
    EXPECT_FALSE(platform::IsWindow(hwnd));
    // A dead handle answers 0, the same value as a window created with template id 0, so IsWindow
    // is what tells the two apart.
    EXPECT_EQ(platform::WindowTemplateId(hwnd), 0);
    EXPECT_EQ(platform::LiveWindowCount(), before);
    platform::DestroyWindowRecord(hwnd); // twice is harmless
    EXPECT_EQ(platform::LiveWindowCount(), before);
}

TEST(WindowTable, ReusedSlotDoesNotReviveOldHandle)
{
    RecordingTarget first;
    RecordingTarget second;
    HWND old = platform::CreateWindowRecord(&first, 0, 1);
    platform::DestroyWindowRecord(old);
    // Created straight after the destroy, when the freed slot is open for reuse. The new handle
    // must still differ from the old one, or a stale handle kept by a caller would address a
    // window it never knew.
    Window fresh(&second, 0, 2);
    ASSERT_NE(fresh.hwnd, old);
    EXPECT_FALSE(platform::IsWindow(old));
    // The old handle must reach neither target: not the first, whose record is gone, nor the
    // second, which may now sit in the same slot.
    EXPECT_EQ(SendMessageA(old, WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(first.received.empty());
    EXPECT_TRUE(second.received.empty());
}

// Every window function answers a bad handle with its failure value and changes nothing.
TEST(WindowTable, BadHandlesGiveFailureResults)
{
    ScriptedHost host;
    RecordingTarget target;
    // A live window that no call in the loop names. It has a menu bar so that a SetMenu with null
    // landing on the wrong record would show at the end. The bar is destroyed together with the
    // window.
    Window bystander(&target);
    SetMenu(bystander.hwnd, CreateMenu());

    HWND destroyed = platform::CreateWindowRecord(&target, kDialogStyle, 7);
    platform::DestroyWindowRecord(destroyed);
    // A live menu with an entry, so the FALSE from TrackPopupMenu below can only come from the bad
    // window handle.
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 10, "Ten");

    const struct {
        int line;
        const char* name;
        HWND hwnd;
    } handles[] = {
        {__LINE__, "null", nullptr},
        {__LINE__, "destroyed", destroyed},
        {__LINE__, "made up", MadeUpWindow()},
    };

    for (const auto& h : handles) {
        const ::testing::ScopedTrace trace(__FILE__, h.line, h.name);
        const RECT untouchedRect{1, 2, 3, 4};
        // Starts with known values, since a failed geometry call must leave the caller's rectangle
        // and point as they were.
        RECT rect = untouchedRect;
        POINT point{5, 6};
        PAINTSTRUCT paint;
        // Starts non-null, so the check after BeginPaint proves that the failing call cleared the
        // field rather than left it alone.
        paint.hdc = reinterpret_cast<HDC>(std::uintptr_t{1});

        EXPECT_FALSE(platform::IsWindow(h.hwnd));
        EXPECT_EQ(platform::WindowTemplateId(h.hwnd), 0);
        EXPECT_EQ(platform::WindowStyle(h.hwnd), 0u);
        EXPECT_EQ(platform::WindowIcon(h.hwnd, ICON_BIG), nullptr);
        EXPECT_EQ(SendMessageA(h.hwnd, WM_SETICON, ICON_BIG, 1234), 0);
        EXPECT_EQ(PostMessageA(h.hwnd, WM_COMMAND, 1, 0), FALSE);
        EXPECT_EQ(DefDlgProcA(h.hwnd, WM_SYSCOMMAND, SC_MOVE, 0), 0);
        EXPECT_EQ(GetWindowRect(h.hwnd, &rect), FALSE);
        EXPECT_EQ(GetClientRect(h.hwnd, &rect), FALSE);
        EXPECT_EQ(rect.left, untouchedRect.left);
        EXPECT_EQ(rect.bottom, untouchedRect.bottom);
        EXPECT_EQ(ClientToScreen(h.hwnd, &point), FALSE);
        EXPECT_EQ(ScreenToClient(h.hwnd, &point), FALSE);
        EXPECT_EQ(point.x, 5);
        EXPECT_EQ(IsIconic(h.hwnd), FALSE);
        EXPECT_EQ(GetMenu(h.hwnd), nullptr);
        // Removing the bar with null succeeds on a live window, so FALSE here is due to the handle
        // alone.
        EXPECT_EQ(SetMenu(h.hwnd, nullptr), FALSE);
        EXPECT_EQ(GetSystemMenu(h.hwnd, FALSE), nullptr);
        // Asking for a revert returns null for a good window too. What matters for a bad one is
        // that nothing else changes.
        EXPECT_EQ(GetSystemMenu(h.hwnd, TRUE), nullptr);
        EXPECT_EQ(DrawMenuBar(h.hwnd), FALSE);
        EXPECT_EQ(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, h.hwnd, nullptr), FALSE);
        EXPECT_EQ(BeginPaint(h.hwnd, &paint), nullptr);
        EXPECT_EQ(paint.hdc, nullptr);
        EXPECT_EQ(EndPaint(h.hwnd, &paint), FALSE);
        if (h.hwnd) { // GetDC(nullptr) is the screen's DC
            EXPECT_EQ(GetDC(h.hwnd), nullptr);
        }
        // Must do nothing for all three handles. The bystander's checks after the loop would show
        // a record destroyed by mistake.
        platform::DestroyWindowRecord(h.hwnd);
    }
    // Nothing reached the host or the bystander.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.systemCommands.empty());
    EXPECT_EQ(host.postedMessages, 0);
    EXPECT_TRUE(target.received.empty());
    EXPECT_TRUE(platform::IsWindow(bystander.hwnd));
    EXPECT_NE(GetMenu(bystander.hwnd), nullptr);
    // Nothing may be left in the queue by the failed PostMessageA calls.
    EXPECT_FALSE(platform::DispatchPostedMessages());
    DestroyMenu(popup);
}

// ---- [SECTION] send and post

TEST(WindowMessages, SendIsSynchronousAndReturnsTheResult)
{
    RecordingTarget target;
    // Adding both parameters, 40 + 2 = 42, shows in one number that each arrived and that the
    // target's result came back to the sender.
    target.onMessage = [](UINT, WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; };
    Window window(&target);
    EXPECT_EQ(SendMessageA(window.hwnd, WM_COMMAND, 40, 2), 42);
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0], (Received{WM_COMMAND, 40, 2}));
}

TEST(WindowMessages, PostIsQueuedUntilDispatchedInOrder)
{
    ScriptedHost host;
    RecordingTarget target;
    Window window(&target);
    ASSERT_TRUE(PostMessageA(window.hwnd, WM_COMMAND, 1, 0));
    ASSERT_TRUE(PostMessageA(window.hwnd, WM_COMMAND, 2, 0));
    // Posting only queues the message. The host is told of each post, here twice, but the target
    // sees nothing until the dispatch.
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(host.postedMessages, 2);

    // A message posted while dispatching arrives in the same dispatch, after the others.
    target.onMessage = [&](UINT, WPARAM w, LPARAM) {
        // Only the first message posts another, otherwise the dispatch would feed itself for ever.
        // While 1 is handled the queue still holds 2, so 3 goes behind it and the order is 1, 2,
        // 3.
        if (w == 1)
            PostMessageA(window.hwnd, WM_COMMAND, 3, 0);
        return LRESULT{0};
    };
    EXPECT_TRUE(platform::DispatchPostedMessages());
    const std::vector<Received> expected{
        {WM_COMMAND, 1, 0}, {WM_COMMAND, 2, 0}, {WM_COMMAND, 3, 0}};
    EXPECT_EQ(target.received, expected);
    // False means that the queue was empty: the first dispatch already took the message added on
    // the way.
    EXPECT_FALSE(platform::DispatchPostedMessages());
}

TEST(WindowMessages, PostedToAWindowDestroyedMeanwhileIsDropped)
{
    RecordingTarget gone;
    RecordingTarget stays;
    // Both windows get a message before this one is destroyed, with the doomed one first in the
    // queue. The dropped message must not stop the dispatch from reaching the next. There is no
    // ScriptedHost here, so the queue works without one.
    HWND doomed = platform::CreateWindowRecord(&gone, 0, 0);
    Window alive(&stays);
    PostMessageA(doomed, WM_COMMAND, 1, 0);
    PostMessageA(alive.hwnd, WM_COMMAND, 2, 0);
    platform::DestroyWindowRecord(doomed);
    EXPECT_TRUE(platform::DispatchPostedMessages());
    EXPECT_TRUE(gone.received.empty());
    EXPECT_EQ(stays.received.size(), 1u);
}

TEST(WindowMessages, RecordWithoutTargetGetsDefaultProcessing)
{
    ScriptedHost host;
    // With no target to ask, SendMessageA goes straight to the default, which hands SC_MINIMIZE to
    // the host just as a direct DefDlgProcA call does.
    Window window(nullptr);
    EXPECT_EQ(SendMessageA(window.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    ASSERT_EQ(host.systemCommands.size(), 1u);
    EXPECT_EQ(host.systemCommands[0].second, SC_MINIMIZE);
}

// ---- [SECTION] default processing

TEST(DefaultProcessing, SetIconStoresTellsHostAndReturnsPrevious)
{
    ScriptedHost host;
    RecordingTarget target;
    Window window(&target);
    // Made-up values will do, because setting an icon only stores the handle and passes the change
    // on; neither step needs a loaded icon.
    HICON a = reinterpret_cast<HICON>(std::uintptr_t{0x100});
    HICON b = reinterpret_cast<HICON>(std::uintptr_t{0x200});

    EXPECT_EQ(DefDlgProcA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(a)), 0);
    EXPECT_EQ(DefDlgProcA(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(b)), 0);
    EXPECT_EQ(platform::WindowIcon(window.hwnd, ICON_BIG), a);
    EXPECT_EQ(platform::WindowIcon(window.hwnd, ICON_SMALL), b);
    // Each kind has its own place: replacing the big icon returns a, the earlier big one, although
    // b is already stored as the small one.
    EXPECT_EQ(DefDlgProcA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(b)),
              reinterpret_cast<LRESULT>(a));
    EXPECT_EQ(platform::WindowIcon(window.hwnd, ICON_BIG), b);
    // One host notice for each of the three accepted changes. The count must stay at 3 after the
    // unknown kind below.
    EXPECT_EQ(host.iconChanges.size(), 3u);

    // An icon kind this platform does not know changes nothing.
    EXPECT_EQ(DefDlgProcA(window.hwnd, WM_SETICON, 7, reinterpret_cast<LPARAM>(a)), 0);
    EXPECT_EQ(platform::WindowIcon(window.hwnd, 7), nullptr);
    EXPECT_EQ(host.iconChanges.size(), 3u);
}

TEST(DefaultProcessing, MessagesTurnIntoWhatADialogExpects)
{
    struct Case {
        int line;
        const char* name;
        UINT message;
        WPARAM wParam;
        std::vector<Received> sentBack; // what the default sends the window itself
        // The commands the host should get, with the low four bits cleared. SC_MOVE | 0x2 must
        // arrive as plain SC_MOVE, because Windows keeps those bits for its own use.
        std::vector<UINT> hostCommands;
    };
    const Case cases[] = {
        {__LINE__, "close is cancel", WM_CLOSE, 0, {{WM_COMMAND, IDCANCEL, 0}}, {}},
        {__LINE__, "SC_CLOSE is close", WM_SYSCOMMAND, SC_CLOSE, {{WM_CLOSE, 0, 0}}, {}},
        {__LINE__, "SC_CLOSE low bits", WM_SYSCOMMAND, SC_CLOSE | 0x2, {{WM_CLOSE, 0, 0}}, {}},
        {__LINE__, "SC_MOVE to host", WM_SYSCOMMAND, SC_MOVE, {}, {SC_MOVE}},
        {__LINE__, "SC_MOVE by keyboard", WM_SYSCOMMAND, SC_MOVE | 0x2, {}, {SC_MOVE}},
        {__LINE__, "SC_SIZE to host", WM_SYSCOMMAND, SC_SIZE, {}, {SC_SIZE}},
        {__LINE__, "SC_MINIMIZE to host", WM_SYSCOMMAND, SC_MINIMIZE, {}, {SC_MINIMIZE}},
        {__LINE__, "SC_MAXIMIZE to host", WM_SYSCOMMAND, SC_MAXIMIZE, {}, {SC_MAXIMIZE}},
        {__LINE__, "SC_RESTORE to host", WM_SYSCOMMAND, SC_RESTORE, {}, {SC_RESTORE}},
        {__LINE__, "own system command", WM_SYSCOMMAND, 0x0010, {}, {}},
        {__LINE__, "command", WM_COMMAND, IDOK, {}, {}},
        {__LINE__, "paint", WM_PAINT, 0, {}, {}},
        {__LINE__, "icon background", WM_ICONERASEBKGND, 0, {}, {}},
        {__LINE__, "right button", WM_RBUTTONDOWN, MK_RBUTTON, {}, {}},
        {__LINE__, "drag icon", WM_QUERYDRAGICON, 0, {}, {}},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // Host, target and window are new for each row, so the logs start empty and one row cannot
        // affect the next.
        ScriptedHost host;
        RecordingTarget target;
        Window window(&target);
        // The default is called directly, so the target's log holds just what the default sent
        // back. SC_CLOSE therefore logs WM_CLOSE and no IDCANCEL: the target does not pass
        // WM_CLOSE to the default, where the second step would happen.
        EXPECT_EQ(DefDlgProcA(window.hwnd, c.message, c.wParam, 0), 0);
        EXPECT_EQ(target.received, c.sentBack);
        std::vector<UINT> commands;
        for (const auto& [hwnd, command] : host.systemCommands) {
            EXPECT_EQ(hwnd, window.hwnd);
            commands.push_back(command);
        }
        EXPECT_EQ(commands, c.hostCommands);
    }
}

// ---- [SECTION] window menus

TEST(WindowMenus, MenuBarIsOwnedUntilReplaced)
{
    ScriptedHost host;
    RecordingTarget target;
    // Compared at the end to show that each menu was freed by whoever owned it then: the window or
    // the test.
    const std::size_t menusBefore = platform::LiveMenuCount();
    HWND hwnd = platform::CreateWindowRecord(&target, kDialogStyle, 0);
    MenuHandle first = CreateMenu();
    MenuHandle second = CreateMenu();

    EXPECT_EQ(GetMenu(hwnd), nullptr);
    ASSERT_TRUE(SetMenu(hwnd, first));
    EXPECT_EQ(GetMenu(hwnd), first);
    ASSERT_TRUE(SetMenu(hwnd, second));
    EXPECT_EQ(GetMenu(hwnd), second);
    EXPECT_TRUE(IsMenu(first)); // detached, the caller's again
    // Both successful SetMenu calls told the host, the first bar as well as its replacement.
    EXPECT_EQ(host.menuBarChanges, (std::vector<HWND>{hwnd, hwnd}));

    // A handle that is not a live menu is refused and the bar stays.
    MenuHandle dead = CreateMenu();
    DestroyMenu(dead);
    EXPECT_FALSE(SetMenu(hwnd, dead));
    EXPECT_EQ(GetMenu(hwnd), second);

    // Takes the attached bar, second, with it. The first was detached by the replacement, so it
    // survives and the test must destroy it.
    platform::DestroyWindowRecord(hwnd);
    EXPECT_FALSE(IsMenu(second));
    EXPECT_TRUE(IsMenu(first));
    DestroyMenu(first);
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore);
}

TEST(WindowMenus, MenuBarDestroyedElsewhereReadsAsNone)
{
    RecordingTarget target;
    Window window(&target);
    MenuHandle bar = CreateMenu();
    SetMenu(window.hwnd, bar);
    // The window is not told, yet GetMenu must not hand out the dead handle. Clearing the bar
    // afterwards still succeeds.
    DestroyMenu(bar);
    EXPECT_EQ(GetMenu(window.hwnd), nullptr);
    EXPECT_TRUE(SetMenu(window.hwnd, nullptr));
}

TEST(WindowMenus, DrawMenuBarTellsTheHost)
{
    ScriptedHost host;
    RecordingTarget target;
    Window window(&target);
    EXPECT_TRUE(DrawMenuBar(window.hwnd));
    // DrawMenuBar uses the same host notice as SetMenu, even for a window without a bar.
    EXPECT_EQ(host.menuBarChanges, std::vector<HWND>{window.hwnd});
}

// The standard system menu in the menu dump, the entries named in `grayed` grayed.
std::string StandardSystemMenu(const std::string& grayed)
{
    // Listed in menu order, because the dump is compared as one string. The numbers are the SC_
    // commands in decimal: 61728 is 0xF120, SC_RESTORE.
    const std::pair<const char*, const char*> entries[] = {
        {"Restore", R"(item 61728 "&Restore" none)"},   {"Move", R"(item 61456 "&Move" none)"},
        {"Size", R"(item 61440 "&Size" none)"},         {"Minimize", R"(item 61472 "Mi&nimize" none)"},
        {"Maximize", R"(item 61488 "Ma&ximize" none)"},
    };
    std::string dump;
    // A plain substring search is enough, since none of the five names is contained in another.
    // With "Restore Size" the first and third lines end in " grayed".
    for (const auto& [name, line] : entries)
        dump += std::string(line) + (grayed.find(name) != std::string::npos ? " grayed\n" : "\n");
    // Close takes no part in the graying and is always the default entry. In the raw string \t
    // stays a backslash and a t, which is how the dump shows the tab.
    return dump + "separator\n" + R"(item 61536 "&Close\tAlt+F4" none default)" + "\n";
}

TEST(WindowMenus, SystemMenuHoldsTheStandardEntriesGrayedWhereTheStyleForbidsThem)
{
    struct Case {
        int line;
        const char* name;
        DWORD style;
        // Names as in StandardSystemMenu, separated by spaces; their order does not matter.
        const char* grayed; // null: no system menu
    };
    // The rows bear out these rules: Restore needs a window made minimized or maximized, Move one
    // that is not maximized, and Size a thick frame on a window that is neither. Minimize and
    // Maximize each need their box and a window not already in that state. So "made minimized",
    // which has a minimize box but no maximize box, still grays both.
    const Case cases[] = {
        {__LINE__, "dialog frame", kDialogStyle, "Restore Size Minimize Maximize"},
        {__LINE__, "both boxes", kDialogStyle | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, "Restore Size"},
        {__LINE__, "sizable with maximize box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
         "Restore Minimize"},
        {__LINE__, "made minimized", kDialogStyle | WS_MINIMIZE | WS_MINIMIZEBOX | WS_THICKFRAME,
         "Size Minimize Maximize"},
        {__LINE__, "made maximized", kDialogStyle | WS_MAXIMIZE | WS_MAXIMIZEBOX | WS_THICKFRAME,
         "Move Size Minimize Maximize"},
        {__LINE__, "no system menu", WS_POPUP | WS_CAPTION, nullptr},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        RecordingTarget target;
        Window window(&target, c.style);
        MenuHandle menu = GetSystemMenu(window.hwnd, FALSE);
        // Without WS_SYSMENU there is no menu to compare, so the row ends here.
        if (!c.grayed) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(platform::IsMenuBar(menu));
        EXPECT_EQ(DumpMenu(SnapshotMenu(menu)), StandardSystemMenu(c.grayed));
        // The state must equal MF_DEFAULT exactly, which also rules out a grayed or disabled
        // Close.
        EXPECT_EQ(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), MF_DEFAULT) << "Close is the default";
    }
}

TEST(WindowMenus, SystemMenuChangesLastUntilRevertedOrDestroyed)
{
    RecordingTarget target;
    const std::size_t menusBefore = platform::LiveMenuCount();
    HWND hwnd = platform::CreateWindowRecord(&target, kDialogStyle, 0);
    // The standard menu has seven entries: five commands, a separator and Close. The two appended
    // below make nine, and both must still be there when the menu is fetched again.
    MenuHandle menu = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(menu, nullptr);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, 0x0010, "&About OstrelDemo...");
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), menu);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(hwnd, FALSE)), 9);

    // Reverting destroys the changed menu and returns null, so a handle kept from before is dead.
    // The next fetch gives a new standard menu of seven entries.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(menu));
    MenuHandle fresh = GetSystemMenu(hwnd, FALSE);
    EXPECT_EQ(GetMenuItemCount(fresh), 7);

    // The window owns its system menu as well, so the test does not destroy it.
    platform::DestroyWindowRecord(hwnd);
    EXPECT_FALSE(IsMenu(fresh));
    EXPECT_EQ(platform::LiveMenuCount(), menusBefore);
}

// ---- [SECTION] popups

MenuHandle MakePopup()
{
    // Mixes a plain entry, a grayed one, a separator and a mnemonic, so that a dump shows each of
    // them. The caller owns the popup and must destroy it.
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 48003, "Open");
    AppendMenuA(popup, MF_STRING | MF_GRAYED, 48004, "Grey");
    AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(popup, MF_STRING, 32769, "&Load...");
    return popup;
}

TEST(TrackPopupMenu, ChosenCommandArrivesAfterTheCallerReturned)
{
    ScriptedHost host;
    // Scripts what the user picks in the next popup: this command, or 0 for a dismissal.
    host.ExpectPopup(48003);
    RecordingTarget target;
    Window window(&target);
    std::vector<std::string> log;
    target.onMessage = [&](UINT message, WPARAM w, LPARAM) {
        if (message == WM_RBUTTONDOWN) {
            MenuHandle popup = MakePopup();
            // Without TPM_RETURNCMD the choice is posted to the window, so the handler can finish
            // and destroy the popup before WM_COMMAND arrives.
            const BOOL shown =
                TrackPopupMenu(popup, TPM_RIGHTBUTTON, 300, 200, 0, window.hwnd, nullptr);
            DestroyMenu(popup); // gone before its command is handled
            log.push_back(shown ? "returned TRUE" : "returned FALSE");
        } else if (message == WM_COMMAND) {
            log.push_back("command " + std::to_string(w));
        }
        return LRESULT{0};
    };

    SendMessageA(window.hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 20));
    // The send has returned, yet the log holds no command. Had it been sent and not posted, it
    // would stand before "returned TRUE".
    EXPECT_EQ(log, std::vector<std::string>{"returned TRUE"});
    host.DeliverPosted();
    EXPECT_EQ(log, (std::vector<std::string>{"returned TRUE", "command 48003"}));

    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0].screen.x, 300);
    EXPECT_EQ(host.popups[0].screen.y, 200);
    EXPECT_EQ(host.popups[0].owner, window.hwnd);
    EXPECT_EQ(host.popups[0].flags, TPM_RIGHTBUTTON);
    // The popup was destroyed in the handler, so this dump works only because the host was given
    // the entries themselves and not just a menu handle.
    EXPECT_EQ(DumpMenu(host.popups[0].entries), R"(item 48003 "Open" none
item 48004 "Grey" none grayed
separator
item 32769 "&Load..." none
)");
}

TEST(TrackPopupMenu, ReturnCmdGivesTheCommandInsteadOfPostingIt)
{
    ScriptedHost host;
    // The answers are used up in order: the first call picks 32769, the second is dismissed.
    host.ExpectPopup(32769).ExpectPopup(0);
    RecordingTarget target;
    Window window(&target);
    MenuHandle popup = MakePopup();
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, window.hwnd, nullptr), 32769);
    // With TPM_RETURNCMD, 0 means that nothing was chosen, not that the popup failed to show.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, window.hwnd, nullptr), 0);
    EXPECT_EQ(host.postedMessages, 0);
    EXPECT_FALSE(platform::DispatchPostedMessages());
    EXPECT_TRUE(target.received.empty());
    DestroyMenu(popup);
}

TEST(TrackPopupMenu, DismissedPostsNothingButCountsAsShown)
{
    ScriptedHost host;
    host.ExpectPopup(0);
    RecordingTarget target;
    Window window(&target);
    MenuHandle popup = MakePopup();
    // Without TPM_RETURNCMD the result only says whether the popup was shown, so a dismissal is
    // TRUE as well.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, window.hwnd, nullptr), TRUE);
    EXPECT_FALSE(platform::DispatchPostedMessages());
    EXPECT_TRUE(target.received.empty());
    DestroyMenu(popup);
}

TEST(TrackPopupMenu, BadMenuOrNoHostShowsNothing)
{
    RecordingTarget target;
    Window window(&target);
    MenuHandle popup = MakePopup();
    // The menu and the window are both good here, so only the lack of a host can make this fail.
    EXPECT_EQ(TrackPopupMenu(popup, 0, 0, 0, 0, window.hwnd, nullptr), FALSE); // no host
    {
        ScriptedHost host; // any call would be unexpected and fail the test
        MenuHandle dead = CreatePopupMenu();
        DestroyMenu(dead);
        EXPECT_EQ(TrackPopupMenu(dead, 0, 0, 0, 0, window.hwnd, nullptr), FALSE);
        EXPECT_EQ(TrackPopupMenu(nullptr, 0, 0, 0, 0, window.hwnd, nullptr), FALSE);
        EXPECT_TRUE(host.calls.empty());
    }
    DestroyMenu(popup);
}

TEST(TrackPopupMenu, AnEntryWhoseCommandDoesNotFitSixteenBitsPostsNothing)
{
    ScriptedHost host;
    // One answer for each of the two calls below. 0x10001 is 65537, whose low sixteen bits are 1,
    // the value of IDOK; cut down, a far entry would press OK.
    host.ExpectPopup(0x10001).ExpectPopup(0x10001);
    RecordingTarget target;
    Window window(&target);
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 0x10001, "Far down");
    // Still counts as shown although the choice is dropped.
    EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 0, 0, 0, window.hwnd, nullptr));
    EXPECT_FALSE(platform::DispatchPostedMessages()) << "it would arrive as IDOK";
    // Asked for, the command comes back whole: the caller decides what it means.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, window.hwnd, nullptr), 0x10001);
    EXPECT_TRUE(target.received.empty());
    DestroyMenu(popup);
}

// ---- [SECTION] menu choices

TEST(MenuChoices, OnlyCommandsThatFitACommandMessageArePosted)
{
    struct Case {
        int line;
        UINT command;
        bool posted;
    };
    // The limit lies between 0xFFFF and 0x10000. 48000 + 65536 is 113536, which would turn into
    // the valid command 48000 if it were cut to sixteen bits, so it must be refused instead.
    const Case cases[] = {
        {__LINE__, 0, true},
        {__LINE__, 1, true},
        {__LINE__, 48000, true},
        {__LINE__, 0xFFFF, true},
        {__LINE__, 0x10000, false},
        {__LINE__, 0x10001, false},
        {__LINE__, 48000 + 65536, false},
        {__LINE__, 0xFFFFFFFF, false},
    };
    // Both kinds have the same limit and differ only in the message. A system command is posted
    // whole, as 1 and 0xFFFF show: its low bits are cleared later, in the default processing.
    for (platform::MenuChoice choice : {platform::MenuChoice::Command, platform::MenuChoice::SysCommand}) {
        for (const Case& c : cases) {
            const ::testing::ScopedTrace trace(__FILE__, c.line, c.command);
            RecordingTarget target;
            Window window(&target);
            // The result tells whether the choice was queued, so a caller can notice a refused
            // one.
            EXPECT_EQ(platform::PostMenuChoice(window.hwnd, choice, c.command), c.posted);
            EXPECT_TRUE(target.received.empty()) << "posted, not sent";
            platform::DispatchPostedMessages();
            const UINT message = choice == platform::MenuChoice::Command ? WM_COMMAND : WM_SYSCOMMAND;
            const std::vector<Received> expected =
                c.posted ? std::vector<Received>{{message, c.command, 0}} : std::vector<Received>{};
            EXPECT_EQ(target.received, expected);
        }
    }
    // A command that fits is still refused when the window does not exist, and nothing is queued.
    EXPECT_FALSE(platform::PostMenuChoice(MadeUpWindow(), platform::MenuChoice::Command, 1));
    EXPECT_FALSE(platform::DispatchPostedMessages());
}

// ---- [SECTION] geometry

TEST(WindowGeometry, AnsweredByTheHost)
{
    ScriptedHost host;
    host.windowRect = {10, 20, 310, 220};
    host.clientRect = {0, 0, 290, 160};
    // Where the client area's top left corner lies on the screen. The point (5, 7) becomes (5 +
    // 15, 7 + 55) = (20, 62), and ScreenToClient takes the same offset away again.
    host.clientOrigin = {15, 55};
    RecordingTarget target;
    Window window(&target);

    RECT rect;
    ASSERT_TRUE(GetWindowRect(window.hwnd, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 220);
    ASSERT_TRUE(GetClientRect(window.hwnd, &rect));
    EXPECT_EQ(rect.right, 290);
    POINT p{5, 7};
    ASSERT_TRUE(ClientToScreen(window.hwnd, &p));
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 62);
    ASSERT_TRUE(ScreenToClient(window.hwnd, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 7);
    EXPECT_FALSE(IsIconic(window.hwnd));
    host.iconic = true;
    EXPECT_TRUE(IsIconic(window.hwnd));
    // The scripted host answers 32 here without being told to; the next metric shows that a test
    // can set its own.
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    host.systemMetrics[SM_CYMENU] = 23;
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 23);
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    // The window is good, but there is nowhere to write the answer, so the call fails.
    EXPECT_FALSE(GetWindowRect(window.hwnd, nullptr));
}

TEST(WindowGeometry, NoHostNoAnswer)
{
    // The rest of the test means nothing if an earlier test left a host behind, so stop at once in
    // that case.
    ASSERT_EQ(platform::CurrentHost(), nullptr);
    RecordingTarget target;
    Window window(&target);
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetWindowRect(window.hwnd, &rect));
    EXPECT_FALSE(GetClientRect(window.hwnd, &rect));
    // A live window without a host fails like a bad handle does, leaving the rectangle alone.
    EXPECT_EQ(rect.right, 3);
    EXPECT_FALSE(IsIconic(window.hwnd));
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 0);
}

// ---- [SECTION] device contexts

class WindowDrawing : public ::testing::Test {
protected:
    // Registers one generated icon under id 5, which is why the tests can call LoadIconA(5).
    WindowDrawing()
        : m_iconBytes(platform::testing::MakeIconFile(32, RGB(0, 128, 0))),
          m_icons{{{5, m_iconBytes}}},
          m_set{{}, {}, {}, {}, m_icons},
          m_resources(m_set)
    {
    }

    // The order of these members matters: C++ initializes them as declared, not as listed in the
    // constructor, and each of the first four is built from the one before it. They are destroyed
    // in reverse, so the resource registration ends before the data it was made from.
    std::vector<unsigned char> m_iconBytes;
    std::array<platform::ImageResource, 1> m_icons;
    platform::ResourceSet m_set;
    platform::testing::ScopedResources m_resources;
    ScriptedHost m_host;
};

TEST_F(WindowDrawing, PaintDcDrawsThroughTheHost)
{
    HICON icon = LoadIconA(5);
    ASSERT_NE(icon, nullptr);
    RecordingTarget target;
    Window window(&target);

    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window.hwnd, &paint);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(paint.hdc, dc);
    // The area to paint reaches to the right edge of the client area the host reports.
    EXPECT_EQ(paint.rcPaint.right, m_host.clientRect.right);
    EXPECT_TRUE(DrawIcon(dc, 7, 9, icon));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(ReleaseDC(window.hwnd, dc), 0); // a paint DC ends with EndPaint only
    // The refused ReleaseDC before this must leave the DC alive, or EndPaint would fail here. The
    // second EndPaint finds the DC gone.
    EXPECT_TRUE(EndPaint(window.hwnd, &paint));
    EXPECT_FALSE(EndPaint(window.hwnd, &paint));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon)); // released

    // One drawing only: the attempt on the released DC must not have reached the host.
    ASSERT_EQ(m_host.drawnIcons.size(), 1u);
    EXPECT_EQ(m_host.drawnIcons[0].window, window.hwnd);
    EXPECT_EQ(m_host.drawnIcons[0].x, 7);
    EXPECT_EQ(m_host.drawnIcons[0].y, 9);
    EXPECT_EQ(m_host.drawnIcons[0].icon, icon);
    DestroyIcon(icon);
}

TEST_F(WindowDrawing, ClientDcBelongsToItsWindow)
{
    HICON icon = LoadIconA(5);
    RecordingTarget target;
    Window window(&target);
    // Shares the target with the first window, so the DC's owner has to be told by the window
    // handle and not by the target.
    Window other(&target);
    HDC dc = GetDC(window.hwnd);
    ASSERT_NE(dc, nullptr);
    // A null or unknown icon is refused before the host is asked, which is why the count at the
    // end is 1.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, nullptr));
    EXPECT_FALSE(DrawIcon(dc, 0, 0, reinterpret_cast<HICON>(std::uintptr_t{0xDEADBEEF})));
    EXPECT_TRUE(DrawIcon(dc, 1, 2, icon));
    // Releasing through the wrong window returns 0 and leaves the DC alive, so the right window
    // can still release it, once.
    EXPECT_EQ(ReleaseDC(other.hwnd, dc), 0);
    EXPECT_EQ(ReleaseDC(window.hwnd, dc), 1);
    EXPECT_EQ(ReleaseDC(window.hwnd, dc), 0);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
    EXPECT_EQ(m_host.drawnIcons.size(), 1u);
    DestroyIcon(icon);
}

TEST_F(WindowDrawing, ScreenDcAnswersButDoesNotDraw)
{
    HICON icon = LoadIconA(5);
    // Differs from the 96 that the paint DC test gets by default, so the answer must come from the
    // host's table.
    m_host.deviceCaps[LOGPIXELSY] = 120;
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
    // The icon is good; the call fails because a screen DC has no window to draw in.
    EXPECT_FALSE(DrawIcon(screen, 0, 0, icon));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_TRUE(m_host.drawnIcons.empty());
    DestroyIcon(icon);
}

TEST_F(WindowDrawing, DcOfADestroyedWindowIsDead)
{
    HICON icon = LoadIconA(5);
    RecordingTarget target;
    HWND hwnd = platform::CreateWindowRecord(&target, 0, 0);
    HDC dc = GetDC(hwnd);
    // The DC was never released. It must die with its window, so that later use fails quietly and
    // does not reach the host with a dead window.
    platform::DestroyWindowRecord(hwnd);
    EXPECT_FALSE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
    EXPECT_EQ(ReleaseDC(hwnd, dc), 0);
    // A null DC and a made-up one answer 0, the same as one that has died.
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(std::uintptr_t{0xDEADBEEF}), LOGPIXELSY), 0);
    EXPECT_TRUE(m_host.drawnIcons.empty());
    DestroyIcon(icon);
}

// ---- [SECTION] MulDiv

TEST(MulDiv, RoundsHalfAwayFromZeroInSixtyFourBits)
{
    struct Case {
        int line;
        int a, b, c, expected;
    };
    // The expected value is a * b / c, rounded to the nearest integer with halves away from zero:
    // 17 * 72 / 96 is 12.75 and gives 13, while -3 * 1 / 2 is -1.5 and gives -2. The result -1 is
    // ambiguous: it reports division by zero and overflow, but is also the true answer for -5 * 1
    // / 4. INT_MIN * 1 / -1 is 2147483648, one more than an int holds.
    const Case cases[] = {
        {__LINE__, 12, 96, 72, 16},        // the font height of 12 points at 96 dpi
        {__LINE__, 16, 72, 96, 12},
        {__LINE__, 17, 72, 96, 13},        // 12.75
        {__LINE__, 15, 72, 96, 11},        // 11.25
        {__LINE__, 3, 1, 2, 2},            // 1.5
        {__LINE__, -3, 1, 2, -2},          // -1.5
        {__LINE__, 3, -1, 2, -2},
        {__LINE__, 3, 1, -2, -2},
        {__LINE__, -3, -1, -2, -2},
        {__LINE__, -3, -1, 2, 2},
        {__LINE__, 5, 1, 4, 1},            // 1.25
        {__LINE__, -5, 1, 4, -1},
        {__LINE__, 7, 1, 4, 2},            // 1.75
        {__LINE__, 0, 5, 3, 0},
        {__LINE__, 5, 0, 3, 0},
        {__LINE__, 1, 1, 0, -1},           // division by zero
        {__LINE__, 0, 0, 0, -1},
        {__LINE__, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product needs 64 bits
        {__LINE__, INT_MAX, 2, 2, INT_MAX},
        {__LINE__, INT_MIN, 1, 1, INT_MIN},
        {__LINE__, INT_MAX, 2, 1, -1},     // overflow
        {__LINE__, INT_MIN, 1, -1, -1},    // overflow by one
        {__LINE__, INT_MIN, -1, 1, -1},
        {__LINE__, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {__LINE__, INT_MAX, INT_MAX, 1, -1},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, "MulDiv");
        // The operands are printed on failure, since the trace has the same name for every row and
        // only its line differs.
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected)
            << "MulDiv(" << c.a << ", " << c.b << ", " << c.c << ")";
    }
}

} // namespace
