// The Win32-style functions when memory runs out: each answers its failure value and leaves the
// model as it was, and destroying allocates nothing. This executable replaces the global
// operator new with one that can be told to fail from the n-th allocation on; each case is run
// with n = 0, 1, 2, ... until a run needs no more allocations than it was allowed.

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/testing/menu_dump.h"
#include "platform/testing/test_resources.h"
#include "platform/window.h"
#include "platform/window_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

// ---- [SECTION] the failing allocator

namespace {

// While armed, allocation number g_failFrom (counted from the arming) and all later ones fail.
long g_failFrom = -1;
long g_allocations = 0;
long g_failures = 0;

// Arms the allocator for its lifetime.
class FailingFrom {
public:
    explicit FailingFrom(long nFirstFailure)
    {
        g_allocations = 0;
        g_failures = 0;
        g_failFrom = nFirstFailure;
    }
    ~FailingFrom() { g_failFrom = -1; }
    FailingFrom(const FailingFrom&) = delete;
    FailingFrom& operator=(const FailingFrom&) = delete;

    long Allocations() const { return g_allocations; }
    long Failures() const { return g_failures; }
};

} // namespace

void* operator new(std::size_t size)
{
    if (g_failFrom >= 0 && g_allocations++ >= g_failFrom) {
        ++g_failures;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// GoogleTest 1.16 allocates with the nothrow forms: they must come from the same heap as the
// delete above frees to.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using platform::LiveBitmapCount;
using platform::LiveMenuCount;
using platform::LiveWindowCount;
using platform::testing::DumpMenu;

// Longer than any string keeps inside itself, so copying it allocates.
constexpr const char* kLongText = "an entry whose text is longer than a short string";

constexpr UINT kNested = 7; // a command inside the bar's popup

// ---- [SECTION] what a case works on

class Target final : public platform::MessageTarget {
public:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override
    {
        ++received;
        return 0;
    }
    int received = 0;
};

// A bar holding a popup with two items, a spare popup nobody holds, a window, and resources
// with one bitmap and one icon.
struct World {
    World()
        : bitmapFile(platform::testing::MakeBitmapFile(12, 12, RGB(0, 128, 0))),
          iconFile(platform::testing::MakeIconFile(16, RGB(0, 0, 255))),
          resources(Set())
    {
        bar = CreateMenu();
        popup = CreatePopupMenu();
        AppendMenuA(popup, MF_STRING, 6, "Six");
        AppendMenuA(popup, MF_STRING, kNested, kLongText);
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Popup");
        AppendMenuA(bar, MF_STRING, 1, "One");
        spare = CreatePopupMenu();
        window = platform::CreateWindowRecord(&target, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0);
        ball = LoadBitmapA(100);
    }
    ~World()
    {
        DestroyMenu(bar);
        DestroyMenu(spare);
        DestroyMenu(made);
        platform::DestroyWindowRecord(window);
        platform::DestroyWindowRecord(madeWindow);
        DeleteObject(ball);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            ReleaseDC(window, dc);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Everything a failed call must leave as it was.
    std::string Describe()
    {
        platform::DispatchPostedMessages();
        return DumpMenu(bar) + "spare:\n" + DumpMenu(spare) + "menus " + std::to_string(LiveMenuCount()) +
               ", bitmaps " + std::to_string(LiveBitmapCount()) + ", windows " +
               std::to_string(LiveWindowCount()) + ", messages " + std::to_string(target.received);
    }

    std::vector<unsigned char> bitmapFile;
    std::vector<unsigned char> iconFile;
    std::array<platform::ImageResource, 1> bitmaps{};
    std::array<platform::ImageResource, 1> icons{};
    std::array<platform::MenuTemplateItem, 1> templateItems{};
    std::array<platform::MenuTemplate, 1> menus{};
    platform::ResourceSet set{};
    platform::testing::ScopedResources resources;

    Target target;
    MenuHandle bar = nullptr;
    MenuHandle popup = nullptr;
    MenuHandle spare = nullptr;
    HWND window = nullptr;
    HBITMAP ball = nullptr;
    // What a successful call made, released with the world.
    MenuHandle made = nullptr;
    HWND madeWindow = nullptr;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;

private:
    const platform::ResourceSet& Set()
    {
        bitmaps[0] = {100, bitmapFile};
        icons[0] = {105, iconFile};
        platform::MenuTemplateItem nested{"&Nested entry text", 0, MF_POPUP, {{kLongText, 2, 0, {}}}};
        templateItems[0] = {"&Menu", 0, MF_POPUP, {{kLongText, 1, 0, {}}, {"", 0, MF_SEPARATOR, {}}, nested}};
        menus[0] = {108, {templateItems.begin(), templateItems.end()}};
        set.bitmaps = bitmaps;
        set.icons = icons;
        set.menus = menus;
        return set;
    }
};

// ---- [SECTION] each call fails cleanly at every allocation

struct Case {
    int line;
    const char* name;
    // Makes the call; true when it answered success, false when it answered its failure value.
    std::function<bool(World&)> call;
};

MenuHandle Made(World& world, MenuHandle menu)
{
    world.made = menu;
    return menu;
}

const Case kCases[] = {
    {__LINE__, "InsertMenuA, a text entry by position",
     [](World& w) { return InsertMenuA(w.popup, 1, MF_BYPOSITION | MF_STRING, 8, kLongText) != FALSE; }},
    {__LINE__, "InsertMenuA, a popup by position",
     [](World& w) {
         return InsertMenuA(w.bar, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(w.spare), kLongText) !=
                FALSE;
     }},
    {__LINE__, "InsertMenuA, before a command in a nested popup",
     [](World& w) { return InsertMenuA(w.bar, kNested, MF_BYCOMMAND | MF_STRING, 8, kLongText) != FALSE; }},
    {__LINE__, "AppendMenuA", [](World& w) { return AppendMenuA(w.popup, MF_STRING, 8, kLongText) != FALSE; }},
    {__LINE__, "CreateMenu", [](World& w) { return Made(w, CreateMenu()) != nullptr; }},
    {__LINE__, "CreatePopupMenu", [](World& w) { return Made(w, CreatePopupMenu()) != nullptr; }},
    {__LINE__, "LoadMenuA, a template with nested popups", [](World& w) { return Made(w, LoadMenuA(108)) != nullptr; }},
    {__LINE__, "RemoveMenu by command",
     [](World& w) { return RemoveMenu(w.bar, kNested, MF_BYCOMMAND) != FALSE; }},
    {__LINE__, "DeleteMenu by command",
     [](World& w) { return DeleteMenu(w.bar, kNested, MF_BYCOMMAND) != FALSE; }},
    {__LINE__, "CheckMenuItem by command",
     [](World& w) { return CheckMenuItem(w.bar, kNested, MF_BYCOMMAND | MF_CHECKED) != DWORD(-1); }},
    {__LINE__, "EnableMenuItem by command",
     [](World& w) { return EnableMenuItem(w.bar, kNested, MF_BYCOMMAND | MF_GRAYED) != -1; }},
    {__LINE__, "GetMenuStringA by command",
     [](World& w) {
         std::array<char, 16> text{};
         return GetMenuStringA(w.bar, kNested, text.data(), static_cast<int>(text.size()), MF_BYCOMMAND) != 0;
     }},
    {__LINE__, "GetMenuState by command",
     [](World& w) { return GetMenuState(w.bar, kNested, MF_BYCOMMAND) != UINT(-1); }},
    {__LINE__, "SetMenuItemBitmaps by command",
     [](World& w) { return SetMenuItemBitmaps(w.bar, kNested, MF_BYCOMMAND, w.ball, w.ball) != FALSE; }},
    {__LINE__, "platform::ReadMenuEntry",
     [](World& w) { return platform::ReadMenuEntry(w.popup, 1).has_value(); }},
    {__LINE__, "LoadBitmapA", [](World& w) { return (w.bitmap = LoadBitmapA(100)) != nullptr; }},
    {__LINE__, "LoadIconA", [](World&) { return LoadIconA(105) != nullptr; }},
    {__LINE__, "GetSystemMenu, made on first use", [](World& w) { return GetSystemMenu(w.window, FALSE) != nullptr; }},
    {__LINE__, "platform::CreateWindowRecord",
     [](World& w) { return (w.madeWindow = platform::CreateWindowRecord(&w.target, WS_POPUP, 0)) != nullptr; }},
    {__LINE__, "GetDC", [](World& w) { return (w.dc = GetDC(w.window)) != nullptr; }},
};

TEST(OutOfMemory, EveryCallAnswersItsFailureValueAndChangesNothing)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "out_of_memory_test.cpp:" << c.line << ": " << c.name);
        const std::size_t menusBefore = LiveMenuCount();
        long failedRuns = 0;
        for (long n = 0;; ++n) {
            ASSERT_LT(n, 10000) << "the call never got all the memory it asked for";
            World world;
            const std::string before = world.Describe();
            bool succeeded = false;
            long failures = 0;
            {
                FailingFrom failing(n);
                succeeded = c.call(world);
                failures = failing.Failures();
            }
            if (failures == 0) {
                EXPECT_TRUE(succeeded) << "with all the memory it asked for";
                break;
            }
            ++failedRuns;
            EXPECT_FALSE(succeeded) << "allocation " << n << " failed, yet the call answered success";
            EXPECT_EQ(world.Describe(), before) << "allocation " << n << " failed";
        }
        // A case whose call allocates nothing would prove nothing here.
        EXPECT_GT(failedRuns, 0) << "the call never allocated";
        EXPECT_EQ(LiveMenuCount(), menusBefore) << "menus leaked";
    }
}

// A popup whose insertion failed must not count the menu as its holder: that would refuse to
// put the menu into the popup later, as if it made a loop.
TEST(OutOfMemory, APopupThatFailedToGoInIsHeldByNobody)
{
    long failedRuns = 0;
    for (long n = 0; n < 100; ++n) {
        World world;
        long failures = 0;
        {
            FailingFrom failing(n);
            InsertMenuA(world.popup, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(world.spare), kLongText);
            failures = failing.Failures();
        }
        if (failures == 0)
            break;
        ++failedRuns;
        EXPECT_NE(InsertMenuA(world.spare, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(world.popup), "P"),
                  FALSE)
            << "allocation " << n << " failed";
        // `popup` is held by both now; the bar destroys it, the spare must let go first.
        RemoveMenu(world.spare, 0, MF_BYPOSITION);
    }
    EXPECT_GT(failedRuns, 1) << "the holder's note was never the allocation that failed";
}

// The queue allocates only now and then, when its current block is full, so this posts many
// messages, each with no memory to spare: those answered FALSE must never arrive.
TEST(OutOfMemory, APostedMessageThatFindsNoMemoryIsNotQueued)
{
    World world;
    int accepted = 0;
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        FailingFrom failing(0);
        if (PostMessageA(world.window, WM_COMMAND, 1, 0) != FALSE)
            ++accepted;
        else
            ++refused;
    }
    platform::DispatchPostedMessages();
    EXPECT_EQ(world.target.received, accepted);
    EXPECT_GT(refused, 0) << "no post ever needed memory";
}

// ---- [SECTION] destroying needs no memory

TEST(OutOfMemory, DestroyingAndReleasingAllocateNothing)
{
    const std::size_t menusBefore = LiveMenuCount();
    const std::size_t bitmapsBefore = LiveBitmapCount();
    const std::size_t windowsBefore = LiveWindowCount();
    World world;
    // Deep nesting and a popup held twice, the shapes a walk with a stack of its own needs
    // memory for.
    MenuHandle shared = CreatePopupMenu();
    AppendMenuA(shared, MF_STRING, 3, "Shared");
    MenuHandle parent = world.popup;
    for (int depth = 0; depth < 2000; ++depth) {
        MenuHandle child = CreatePopupMenu();
        AppendMenuA(child, MF_STRING, 4, "Leaf");
        AppendMenuA(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(child), "Deeper");
        parent = child;
    }
    AppendMenuA(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "Shared");
    AppendMenuA(world.popup, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), "Shared again");
    MenuHandle second = CreatePopupMenu();
    AppendMenuA(world.bar, MF_POPUP, reinterpret_cast<UINT_PTR>(second), "Second");
    const HBITMAP bitmap = LoadBitmapA(100);
    const HICON icon = LoadIconA(105);
    const HDC dc = GetDC(world.window);
    ASSERT_EQ(LiveMenuCount(), menusBefore + 3 + 2000 + 2);

    long allocations = 0;
    {
        FailingFrom failing(0);
        EXPECT_NE(DeleteMenu(world.bar, 2, MF_BYPOSITION), FALSE);
        EXPECT_NE(DestroyMenu(world.bar), FALSE);
        EXPECT_NE(DeleteObject(bitmap), FALSE);
        EXPECT_NE(DestroyIcon(icon), FALSE);
        EXPECT_EQ(ReleaseDC(world.window, dc), 1);
        platform::DestroyWindowRecord(world.window);
        allocations = failing.Allocations();
    }
    EXPECT_EQ(allocations, 0);
    world.bar = nullptr;
    world.window = nullptr;
    EXPECT_EQ(LiveMenuCount(), menusBefore + 1) << "only the spare popup is left";
    EXPECT_EQ(LiveBitmapCount(), bitmapsBefore + 1) << "only the world's ball is left";
    EXPECT_EQ(LiveWindowCount(), windowsBefore);
    EXPECT_FALSE(IsMenu(shared));
    EXPECT_FALSE(IsMenu(second));
}

} // namespace
