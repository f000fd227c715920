// Handles of every kind come from one table: a live handle of one kind is refused by every
// function that takes another kind, and the object it names is left alone.

#include "platform/bitmaps.h"
#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"
#include "platform/window.h"
#include "platform/window_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using platform::testing::ScriptedHost;

// Both axes of the check: Value turns a kind into the live handle of that kind, and
// ExpectRefusedAs turns a kind into the calls that take such a handle. A new kind needs an entry
// in both switches, in NameOf, in the test's list of kinds, and an object made and released by the
// fixture.
enum class Kind { Menu, Bitmap, Icon, Window, DeviceContext };

const char* NameOf(Kind kind)
{
    switch (kind) {
    case Kind::Menu: return "menu";
    case Kind::Bitmap: return "bitmap";
    case Kind::Icon: return "icon";
    case Kind::Window: return "window";
    case Kind::DeviceContext: return "device context";
    }
    return "?";
}

class CountingTarget final : public platform::MessageTarget {
public:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override
    {
        // A refused SendMessageA returns 0, and so would one that got through to this procedure.
        // The count is what tells the two apart.
        ++received;
        return 0;
    }
    int received = 0;
};

template <class To, class From>
To As(From handle)
{
    return reinterpret_cast<To>(reinterpret_cast<std::uintptr_t>(handle));
}

// One live object of every kind, made in the order a fresh process would make its first ones.
class HandleKinds : public ::testing::Test {
protected:
    HandleKinds()
    {
        m_window = platform::CreateWindowRecord(&m_target, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0);
        m_dc = GetDC(m_window);
        m_menu = CreatePopupMenu();
        // One real entry gives SetMenuItemBitmaps a valid position 0, so a refusal there can come
        // from the bitmap alone. It also makes the final count of 1 show that no popup was
        // appended.
        AppendMenuA(m_menu, MF_STRING, 1, "Entry");
        m_bitmap = LoadBitmapA(1);
        m_icon = LoadIconA(2);
    }
    ~HandleKinds() override
    {
        // The DC goes back while its window still exists. Members outlive this body, so m_target
        // is still there when the window that refers to it is destroyed.
        ReleaseDC(m_window, m_dc);
        platform::DestroyWindowRecord(m_window);
        DestroyMenu(m_menu);
        DeleteObject(m_bitmap);
        DestroyIcon(m_icon);
    }

    std::uintptr_t Value(Kind kind) const
    {
        switch (kind) {
        case Kind::Menu: return reinterpret_cast<std::uintptr_t>(m_menu);
        case Kind::Bitmap: return reinterpret_cast<std::uintptr_t>(m_bitmap);
        case Kind::Icon: return reinterpret_cast<std::uintptr_t>(m_icon);
        case Kind::Window: return reinterpret_cast<std::uintptr_t>(m_window);
        case Kind::DeviceContext: return reinterpret_cast<std::uintptr_t>(m_dc);
        }
        return 0;
    }

    // Every function taking a handle of `kind` refuses `value`.
    void ExpectRefusedAs(Kind kind, std::uintptr_t value)
    {
        // Each call gets live objects of the right kind for its other arguments, so `value` is the
        // one thing it can object to. Calls that destroy or release come last in their case; had
        // one succeeded, the earlier checks would still have run against a live object.
        switch (kind) {
        case Kind::Menu: {
            const auto menu = reinterpret_cast<MenuHandle>(value);
            EXPECT_FALSE(IsMenu(menu));
            EXPECT_EQ(GetMenuItemCount(menu), -1);
            EXPECT_FALSE(AppendMenuA(m_menu, MF_POPUP, value, "as popup"));
            // The owner window is live, so a menu wrongly accepted here would get as far as the
            // host and show up in m_host.calls.
            EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, m_window, nullptr));
            EXPECT_FALSE(SetMenu(m_window, menu));
            EXPECT_FALSE(DestroyMenu(menu));
            break;
        }
        case Kind::Bitmap: {
            const auto bitmap = reinterpret_cast<HBITMAP>(value);
            EXPECT_EQ(platform::ReadBitmap(bitmap), nullptr);
            EXPECT_FALSE(SetMenuItemBitmaps(m_menu, 0, MF_BYPOSITION, bitmap, nullptr));
            EXPECT_FALSE(DeleteObject(bitmap));
            break;
        }
        case Kind::Icon: {
            const auto icon = reinterpret_cast<HICON>(value);
            EXPECT_EQ(platform::ReadIcon(icon), nullptr);
            EXPECT_FALSE(DrawIcon(m_dc, 0, 0, icon));
            EXPECT_FALSE(DestroyIcon(icon));
            break;
        }
        case Kind::Window: {
            const auto window = reinterpret_cast<HWND>(value);
            EXPECT_FALSE(platform::IsWindow(window));
            EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
            EXPECT_FALSE(PostMessageA(window, WM_CLOSE, 0, 0));
            EXPECT_EQ(GetMenu(window), nullptr);
            EXPECT_EQ(GetSystemMenu(window, FALSE), nullptr);
            EXPECT_FALSE(DrawMenuBar(window));
            EXPECT_EQ(GetDC(window), nullptr);
            RECT rect;
            EXPECT_FALSE(GetWindowRect(window, &rect));
            PAINTSTRUCT paint;
            EXPECT_EQ(BeginPaint(window, &paint), nullptr);
            break;
        }
        case Kind::DeviceContext: {
            const auto dc = reinterpret_cast<HDC>(value);
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
            EXPECT_FALSE(DrawIcon(dc, 0, 0, m_icon));
            PAINTSTRUCT paint;
            // EndPaint takes its DC from the structure rather than as an argument, so the foreign
            // handle has to be planted in this field.
            paint.hdc = dc;
            EXPECT_FALSE(EndPaint(m_window, &paint));
            EXPECT_EQ(ReleaseDC(m_window, dc), 0);
            break;
        }
        }
    }

    // Members are built in the order they are declared: bytes, then the resources naming them,
    // then the set, then its activation. Moving one up would read a member not yet constructed.
    // All of it is ready before the constructor body loads bitmap 1 and icon 2.
    std::vector<unsigned char> m_bitmapBytes = platform::testing::MakeBitmapFile(4, 4, RGB(1, 2, 3));
    std::vector<unsigned char> m_iconBytes = platform::testing::MakeIconFile(16, RGB(4, 5, 6));
    std::array<platform::ImageResource, 1> m_bitmaps{{{1, m_bitmapBytes}}};
    std::array<platform::ImageResource, 1> m_icons{{{2, m_iconBytes}}};
    platform::ResourceSet m_set{{}, {}, {}, m_bitmaps, m_icons};
    platform::testing::ScopedResources m_resources{m_set};
    ScriptedHost m_host; // any modal call (a tracked popup) would fail the test
    CountingTarget m_target;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    MenuHandle m_menu = nullptr;
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;
};

// Five kinds give 5 x 4 = 20 pairs, all run on the same five objects without a reset. Damage done
// by one pair therefore stays visible to the checks at the end.
TEST_F(HandleKinds, ALiveHandleOfOneKindIsRefusedAsEveryOther)
{
    constexpr std::array kinds{Kind::Menu, Kind::Bitmap, Kind::Icon, Kind::Window, Kind::DeviceContext};
    // A null handle would be refused everywhere and let the pairs below pass without proving
    // anything, so a failed creation stops the test here.
    for (Kind kind : kinds)
        ASSERT_NE(Value(kind), 0u) << NameOf(kind);

    for (Kind given : kinds) {
        for (Kind taken : kinds) {
            // A handle passed as its own kind would be accepted, and DestroyMenu or DeleteObject
            // would then really destroy the fixture's object.
            if (given == taken)
                continue;
            SCOPED_TRACE(std::string("a ") + NameOf(given) + " as a " + NameOf(taken));
            ExpectRefusedAs(taken, Value(given));
        }
    }

    // Everything is still there and nothing reached the window or the host.
    EXPECT_EQ(GetMenuItemCount(m_menu), 1);
    EXPECT_NE(platform::ReadBitmap(m_bitmap), nullptr);
    EXPECT_NE(platform::ReadIcon(m_icon), nullptr);
    EXPECT_TRUE(platform::IsWindow(m_window));
    EXPECT_EQ(GetDeviceCaps(m_dc, LOGPIXELSY), 96) << "the window's own DC was released";
    EXPECT_EQ(m_target.received, 0);
    EXPECT_TRUE(m_host.drawnIcons.empty());
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_EQ(m_host.postedMessages, 0);
}

TEST_F(HandleKinds, TheWindowsOwnDcSurvivesAReleaseOfTheWindowHandle)
{
    // The shape of the mistake: the window's handle passed where its DC belongs.
    EXPECT_EQ(ReleaseDC(m_window, As<HDC>(m_window)), 0);
    EXPECT_FALSE(platform::IsWindow(As<HWND>(m_dc)));
    // Drawing through the DC and then releasing it with a result of 1 shows that the refused
    // release above did not take it away.
    EXPECT_TRUE(DrawIcon(m_dc, 3, 4, m_icon));
    EXPECT_EQ(ReleaseDC(m_window, m_dc), 1);
    // The DC is already released; clearing the member keeps the destructor from passing the old
    // handle again.
    m_dc = nullptr;
}

} // namespace
