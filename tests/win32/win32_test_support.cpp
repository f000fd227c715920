/*
 * Runs the program or a dialog on real windows and turns real and model menus into the same text,
 * so that tests can compare them as strings. The fixtures put a host and the resources into the
 * platform's global state and take them out again. Run joins the steps, hands them over and enters
 * AfxWinMain, and the steps look up the main window only when they execute. A real menu passes
 * through ReadMenu, Snapshot and DumpMenu, with its pictures matched by pixels to the model's ball
 * bitmaps.
 */
#include "tests/win32/win32_test_support.h"

#include "platform/testing/menu_dump.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace win32_test {

namespace {

using platform::testing::MenuItemSnapshot;
using platform::testing::MenuSnapshot;

struct Ball {
    int id;
    const char* name;
};
// Both BallNamer and ModelBallFor use this table, so a bitmap matched by its pixels gets the name
// the dump gives the same ball in a model menu.
constexpr std::array<Ball, 3> kBalls{{{IDB_BALL_GREEN, "green"}, {IDB_BALL_ORANGE, "amber"}, {IDB_BALL_RED, "red"}}};

platform::testing::BitmapNamer BallNamer()
{
    std::vector<std::pair<int, std::string>> names;
    for (const Ball& ball : kBalls)
        names.emplace_back(ball.id, ball.name);
    return platform::testing::ResourceBitmapNamer(std::move(names));
}

// The ball's pixels as a menu should blend them: the key colour transparent, the rest opaque.
std::vector<std::uint32_t> Blendable(const platform::Image& image)
{
    std::vector<std::uint32_t> pixels = image.pixels;
    std::replace(pixels.begin(), pixels.end(), platform::kBitmapKeyColour, std::uint32_t{0});
    return pixels;
}

// One of the model's own ball bitmaps whose blendable pixels the real picture holds; a
// picture like none of them names a dead handle, which the dump shows as "dead".
HBITMAP ModelBallFor(const real::Entry& entry)
{
    static std::array<HBITMAP, kBalls.size()> loaded{};
    for (std::size_t i = 0; i < kBalls.size(); ++i) {
        // Handles are kept between calls. One that no longer reads as a bitmap, like the null each
        // slot starts with, is loaded again.
        if (!platform::ReadBitmap(loaded[i]))
            loaded[i] = LoadBitmapA(kBalls[i].id);
        const platform::Image* image = platform::ReadBitmap(loaded[i]);
        // The size is compared too, because equal pixel lists could belong to pictures of
        // different shapes.
        if (image && image->width == entry.bitmapWidth && image->height == entry.bitmapHeight &&
            Blendable(*image) == entry.bitmapPixels)
            return loaded[i];
    }
    // Not null, so the entry still counts as having a picture and doesn't pass for one without.
    return reinterpret_cast<HBITMAP>(std::uintptr_t{1});
}

MenuSnapshot Snapshot(const std::vector<real::Entry>& entries)
{
    MenuSnapshot snapshot;
    for (const real::Entry& entry : entries) {
        MenuItemSnapshot item;
        item.popup = entry.popup;
        item.text = entry.text;
        if ((entry.state & MF_SEPARATOR) != 0) {
            item.flags = MF_SEPARATOR; // the platform reads every separator as grayed too
        } else {
            item.flags = entry.state;
            // A popup is given command 0, whatever id was read for it.
            item.command = entry.popup ? 0 : entry.id;
        }
        if (entry.defaultItem)
            item.flags |= MF_DEFAULT;
        // The real entry yields one drawn picture, so it stands for both the checked and unchecked
        // state.
        if (entry.drawnBitmap)
            item.uncheckedBitmap = item.checkedBitmap = ModelBallFor(entry);
        item.children = Snapshot(entry.children);
        snapshot.push_back(std::move(item));
    }
    return snapshot;
}

} // namespace

void HostTest::SetUp()
{
    platform::SetHost(&m_host);
    platform::SetResources(&ostrel::Resources());
}

void HostTest::TearDown()
{
    // The platform holds plain pointers, and m_host dies with the fixture, so both are cleared
    // before that.
    platform::SetResources(nullptr);
    platform::SetHost(nullptr);
}

void ProgramTest::SetUp()
{
    platform::SetHost(&m_programHost);
    platform::SetResources(&ostrel::Resources());
}

void ProgramTest::TearDown()
{
    platform::SetResources(nullptr);
    platform::SetHost(nullptr);
    // A window still alive after the program has ended fails the test that left it.
    EXPECT_EQ(platform::LiveWindowCount(), 0u);
}

real::Handle ProgramTest::Main() const
{
    CWnd* main = AfxGetMainWnd();
    return main ? m_programHost.RealWindow(main->m_hWnd) : 0;
}

HWND ProgramTest::MainHwnd() const { return AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr; }

ProgramTest::Steps ProgramTest::Keys(std::vector<unsigned> keys) const
{
    Steps steps;
    // The key is captured by value because the list is gone when the step runs. Main() is called
    // inside the step, as there is no main window yet while steps are being built.
    for (unsigned key : keys)
        steps.push_back([this, key] { real::PostKey(Main(), key); });
    return steps;
}

ProgramTest::Steps ProgramTest::MenuKeys(std::vector<unsigned> keys) const
{
    // 'm' is the mnemonic of "&Menu".
    Steps steps{[this] { real::PostSysCommand(Main(), real::kScKeyMenu, 'm'); }};
    for (auto& step : Keys(std::move(keys)))
        steps.push_back(std::move(step));
    return steps;
}

int ProgramTest::Run(std::vector<Steps> parts) const
{
    Steps steps;
    for (auto& part : parts)
        for (auto& step : part)
            steps.push_back(std::move(step));
    // Comes last so that the program closes; without it AfxWinMain would go on waiting.
    steps.push_back([this] { real::PostAltKey(Main(), real::kVkF4); });
    // The steps must be handed over first, since AfxWinMain returns only when the program is over.
    real::RunWaitingSteps(std::move(steps));
    return AfxWinMain();
}

std::string MenuBarWithOstrel(const std::string& entries)
{
    std::string bar = std::string(kMenuBar) + "popup \"Ostrel\" {\n";
    for (std::size_t at = 0; at < entries.size();) {
        // Each line is taken with its newline and indented by two spaces, so the entries must end
        // in a newline. No entries at all give an empty popup.
        const std::size_t end = entries.find('\n', at) + 1;
        bar += "  " + entries.substr(at, end - at);
        at = end;
    }
    return bar + "}\n";
}

real::Handle OnlyDialog(const std::function<bool(real::Handle dialog)>& which)
{
    real::Handle found = 0;
    for (const real::Handle dialog : real::ShownWindows("#32770")) {
        if (!which(dialog))
            continue;
        // A second match gives 0, so a test can't go on with whichever dialog happened to be
        // listed first.
        if (found)
            return 0;
        found = dialog;
    }
    return found;
}

real::Handle DialogOver(real::Handle owner)
{
    return OnlyDialog([owner](real::Handle dialog) { return real::Owner(dialog) == owner; });
}

real::Control ControlWithId(const std::vector<real::Control>& controls, int id)
{
    for (const real::Control& control : controls)
        if (control.id == id)
            return control;
    return {};
}

bool ScriptedDialogsHost::FileDialog(platform::FileDialogRequest& request)
{
    // Recorded before a path is filled in, so the log shows the request as the program made it,
    // cancelled ones included.
    fileDialogs.push_back(request);
    if (paths.empty())
        return false;
    request.chosenPath = paths.front();
    paths.pop_front();
    return true;
}

int ScriptedDialogsHost::MessageBox(const platform::MessageBoxRequest& request)
{
    messageBoxes.push_back(request);
    return IDOK;
}

LRESULT LoggingDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before it is handled, so messages sent during the handling come after the one that
    // caused them.
    log.push_back({message, wParam, lParam});
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL LoggingDialog::OnInitDialog()
{
    const BOOL result = CDialog::OnInitDialog();
    if (onInit)
        onInit(*this);
    return result;
}

// The id is in the low word of wParam; the high word, a notification code, is dropped.
std::vector<UINT> LoggingDialog::Commands() const
{
    std::vector<UINT> commands;
    for (const Message& m : log)
        if (m.message == WM_COMMAND)
            commands.push_back(LOWORD(m.wParam));
    return commands;
}

bool LoggingDialog::Got(UINT message) const
{
    return std::any_of(log.begin(), log.end(), [message](const Message& m) { return m.message == message; });
}

std::string RealMenuDump(real::Handle menu)
{
    return platform::testing::DumpMenu(Snapshot(real::ReadMenu(menu)), BallNamer());
}

// At most 64 levels are read. The owner is passed so that popups filled only on opening have their
// entries.
std::string OpenedMenuDump(real::Handle owner, real::Handle menu)
{
    return platform::testing::DumpMenu(Snapshot(real::ReadMenu(menu, 64, owner)), BallNamer());
}

std::string ModelMenuDump(MenuHandle menu) { return platform::testing::DumpMenu(menu, BallNamer()); }

} // namespace win32_test
