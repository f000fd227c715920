// The Win32 host's dialogs: our templates made real dialogs, their modal runs, the messages the
// real dialog turns into ours, and the geometry the framework reads from them.

#include "platform/afx/afx.h"
#include "res/resource.h"
#include "tests/win32/real_windows.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using real::kBsTypeMask;
using real::kSsTypeMask;
using win32_test::HostTest;
using win32_test::LoggingDialog;

using Win32Dialog = HostTest;

// ---- [SECTION] the template made real

TEST_F(Win32Dialog, TheMainDialogShowsItsTemplateInDialogUnits)
{
    // Rows are matched to the real controls by index, so their order is part of the expectation.
    // typeMask picks out the style bits that hold the control's kind, and type is what those bits
    // must equal.
    struct Expected {
        const char* className;
        const char* text;
        int id;
        unsigned typeMask, type;
        int x, y, cx, cy; // dialog units
    };
    const Expected expected[] = {
        {"Button", "OK", IDOK, kBsTypeMask, BS_DEFPUSHBUTTON, 236, 7, 50, 14},
        {"Button", "Infos", -1, kBsTypeMask, BS_GROUPBOX, 13, 10, 215, 110},
        {"Static", "This demo demonstrates the use of Ostrel object.", -1, kSsTypeMask, SS_LEFT, 18, 25, 200, 13},
        {"Static", "Click on Options->Load... to open a menu configuration file.", -1, kSsTypeMask, SS_LEFT, 18, 38, 196, 12},
        {"Static", "Then your Ostrel will be loaded in the menu bar.", -1, kSsTypeMask, SS_LEFT, 18, 51, 198, 11},
        {"Static", "Depending on your selection you will have different function calls.", -1, kSsTypeMask, SS_LEFT, 18, 65, 200, 18},
        {"Static", "You can also use right-click menu to see that it can be load into a popup menu as well.", -1,
         kSsTypeMask, SS_LEFT, 17, 84, 200, 23},
    };

    // The window lives only as long as the modal run, so the step copies what it reads into these
    // locals and the checks follow after DoModal has returned.
    CDialog dlg(IDD_MAIN_DIALOG);
    real::Handle window = 0;
    std::vector<real::Control> controls;
    std::vector<real::Rect> pixels;
    real::Rect client, clientUnits;
    std::string caption, face;
    unsigned style = 0;
    int fontHeight = 0;
    real::Handle focus = 0;
    // The step is handed over before DoModal and runs inside its loop, which is why it can use the
    // real window. It has to end by posting the close, or DoModal would not return.
    real::RunSteps({[&] {
        window = Real(dlg);
        focus = real::Focus();
        caption = real::WindowText(window);
        style = real::Style(window);
        face = real::FontFace(window, &fontHeight);
        controls = real::Controls(window);
        // Position and size each in pixels, as the dialog places its controls.
        for (const Expected& e : expected) {
            // The size travels in the right and bottom fields, so it is rounded apart from the
            // position. With 13 pixels to 8 vertical units, y 38 gives 62 and height 12 gives 20,
            // a bottom edge of 82, whereas converting the edge at 50 would give 81.
            const real::Rect at = real::DialogUnitsToPixels(window, {e.x, e.y, e.cx, e.cy});
            pixels.push_back({at.left, at.top, at.left + at.right, at.top + at.bottom});
        }
        client = real::ClientRect(window);
        // The conversion depends on the dialog's font, so it too must happen while the window
        // exists.
        clientUnits = real::DialogUnitsToPixels(window, {0, 0, 294, 134});
        real::PostClose(window);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    // A zero handle means the step did not run, and the values below would then be empty defaults.
    ASSERT_NE(window, 0u);
    EXPECT_EQ(caption, "OstrelDemo");
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the masked style is compared
    // with the whole set and not merely tested for being nonzero.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_POPUP), WS_CAPTION | WS_SYSMENU | WS_POPUP);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
    EXPECT_EQ(face, "MS Sans Serif");
    // A negative font height counts the character without its internal leading. At 96 dots per
    // inch 8 points come to 8 * 96 / 72, rounded to 11, and so a height of -11.
    EXPECT_LT(fontHeight, 0) << "a character height, from 8 points";
    // The menu bar stands above a client area of the template's whole size.
    EXPECT_EQ(client, clientUnits);

    // The loop below takes its bound from controls and indexes expected with it, so a differing
    // count has to stop the test here.
    ASSERT_EQ(controls.size(), std::size(expected));
    EXPECT_EQ(focus, controls[0].handle) << "WM_INITDIALOG's TRUE gives the first control the focus";
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE("control " + std::to_string(i) + " \"" + expected[i].text + "\"");
        EXPECT_EQ(controls[i].className, expected[i].className);
        EXPECT_EQ(controls[i].text, expected[i].text);
        EXPECT_EQ(controls[i].id, expected[i].id);
        // SS_LEFT is 0, so for the text controls this demands that the type bits are clear. A
        // plain bit test could not tell that kind from another.
        EXPECT_EQ(controls[i].style & expected[i].typeMask, expected[i].type);
        EXPECT_EQ(controls[i].style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(controls[i].rect, pixels[i]);
    }
}

TEST_F(Win32Dialog, TheAboutBoxShowsItsIconOverTheDialogThatOpenedIt)
{
    LoggingDialog main(IDD_MAIN_DIALOG);
    CDialog about(IDD_ABOUTBOX);
    real::Handle mainWindow = 0, aboutWindow = 0, ok = 0, icon = 0, owner = 0;
    // Starts as true, the value the test must not see, so that a step that did not run fails the
    // check.
    bool mainEnabledMeanwhile = true;
    INT_PTR aboutResult = 0;
    std::string aboutCaption;
    std::vector<std::string> texts;
    int iconWidth = 0, iconHeight = 0;
    // The first step stays inside about.DoModal until the second has clicked OK, and aboutResult
    // is set only then. The third then closes the main dialog.
    real::RunSteps({
        [&] {
            mainWindow = Real(main);
            // Runs the about box right here, inside the main dialog's loop; the steps go on
            // inside the about box's.
            aboutResult = about.DoModal();
        },
        [&] {
            aboutWindow = Real(about);
            aboutCaption = real::WindowText(aboutWindow);
            owner = real::Owner(aboutWindow);
            // This has to be read while the about box runs, since the owner is enabled again when
            // a modal dialog ends.
            mainEnabledMeanwhile = real::IsEnabled(mainWindow);
            for (const real::Control& control : real::Controls(aboutWindow)) {
                texts.push_back(control.text);
                if (control.id == IDOK)
                    ok = control.handle;
                // The class is checked as well because the low style bits mean different things in
                // different classes: SS_ICON is 3, and so is a button's BS_AUTOCHECKBOX.
                if ((control.style & kSsTypeMask) == SS_ICON && control.className == "Static")
                    icon = real::StaticIcon(control.handle);
            }
            if (icon)
                real::IconSize(icon, &iconWidth, &iconHeight);
            real::Click(ok);
        },
        [&] { real::PostClose(mainWindow); },
    });
    EXPECT_EQ(main.DoModal(), IDCANCEL);

    EXPECT_EQ(aboutResult, IDOK);
    EXPECT_EQ(aboutCaption, "About OstrelDemo");
    EXPECT_EQ(owner, mainWindow);
    EXPECT_FALSE(mainEnabledMeanwhile) << "the about box is modal over the dialog";
    // Guards the index 2 used on the next line.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], "Ostrel - version 2.0");
    ASSERT_NE(icon, 0u) << "icon group 105 in its static";
    EXPECT_EQ(iconWidth, 32);
    EXPECT_EQ(iconHeight, 32);
}

TEST_F(Win32Dialog, TheIconsTheProgramSetsAreTheWindowsRealOnes)
{
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    // Both icons are set during initialisation, before the window shows. The small one is the icon
    // that the step later sets as the big one too, so the two real handles can be compared.
    dlg.onInit = [](LoggingDialog& self) {
        self.SetIcon(LoadIconA(IDR_MAINFRAME), TRUE);
        self.SetIcon(LoadIconA(IDI_ABOUT), FALSE);
    };
    real::Handle big = 0, small = 0, bigLater = 0;
    int width = 0, height = 0;
    real::RunSteps({
        [&] {
            // The second argument follows WM_GETICON: 1 is the big icon, 0 the small one.
            big = real::WindowIcon(Real(dlg), 1);
            small = real::WindowIcon(Real(dlg), 0);
            real::IconSize(big, &width, &height);
            // Set while the window shows, it changes at once.
            dlg.SetIcon(LoadIconA(IDI_ABOUT), TRUE);
            bigLater = real::WindowIcon(Real(dlg), 1);
            real::PostClose(Real(dlg));
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_NE(big, 0u);
    EXPECT_NE(small, 0u);
    EXPECT_NE(big, small) << "two icon groups, two real icons";
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(bigLater, small) << "one real icon for each of the model's icons";
}

// ---- [SECTION] a modal run and its end

TEST_F(Win32Dialog, EachWayOfEndingTheDialogEndsItsRunWithItsResult)
{
    // The function gets the OK button as well as the dialog because one case clicks the button
    // itself, while the others act on the dialog.
    struct Case {
        const char* how;
        std::function<void(real::Handle dialog, real::Handle ok)> end;
        INT_PTR result;
        UINT command; // the one command the dialog was sent
    };
    const Case cases[] = {
        {"OK pressed", [](real::Handle, real::Handle ok) { real::Click(ok); }, IDOK, IDOK},
        {"Enter", [](real::Handle dialog, real::Handle) { real::PostKey(dialog, real::kVkReturn); }, IDOK, IDOK},
        {"Escape", [](real::Handle dialog, real::Handle) { real::PostKey(dialog, real::kVkEscape); }, IDCANCEL, IDCANCEL},
        {"Alt+F4", [](real::Handle dialog, real::Handle) { real::PostAltKey(dialog, real::kVkF4); }, IDCANCEL, IDCANCEL},
        {"the system menu's Close", [](real::Handle dialog, real::Handle) { real::PostSysCommand(dialog, SC_CLOSE); },
         IDCANCEL, IDCANCEL},
        {"a close request", [](real::Handle dialog, real::Handle) { real::PostClose(dialog); }, IDCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        LoggingDialog dlg(IDD_MAIN_DIALOG);
        real::RunSteps({[&] {
            // The button is looked up anew in each case, since each case makes its own dialog with
            // its own real controls.
            real::Handle ok = 0;
            for (const real::Control& control : real::Controls(Real(dlg)))
                if (control.id == IDOK)
                    ok = control.handle;
            c.end(Real(dlg), ok);
        }});
        EXPECT_EQ(dlg.DoModal(), c.result);
        // Comparing the whole list shows that the command came exactly once. A close that also
        // arrived as a second IDCANCEL would fail here.
        EXPECT_EQ(dlg.Commands(), std::vector<UINT>{c.command});
        EXPECT_FALSE(platform::IsWindow(dlg.m_hWnd));
    }
}

TEST_F(Win32Dialog, ADialogEndedWhileItInitialisesNeverShows)
{
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    real::Handle window = 0;
    // No step closes this dialog, so DoModal can return only because of the EndDialog made during
    // initialisation. The real window is noted first, to show that one was made and is gone
    // afterwards.
    dlg.onInit = [&](LoggingDialog& self) {
        window = Real(self);
        self.EndDialog(7);
        self.EndDialog(8); // the first end decides
    };
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_NE(window, 0u);
    EXPECT_FALSE(real::IsWindow(window));
    EXPECT_FALSE(dlg.Got(WM_PAINT)) << "a window that never showed never painted";
}

TEST_F(Win32Dialog, RunModalRefusesWhatItCannotRun)
{
    // A window record whose template does not exist, and one that is gone.
    HWND missing = platform::CreateWindowRecord(nullptr, WS_POPUP, 999);
    EXPECT_EQ(m_host.RunModal(missing), -1);
    platform::DestroyWindowRecord(missing);
    EXPECT_EQ(m_host.RunModal(missing), -1);

    LoggingDialog dlg(IDD_MAIN_DIALOG);
    // Starts at 0 so that the -1 checked below must come from the call.
    INT_PTR again = 0;
    real::RunSteps({[&] {
        // The refusal must come at once. If this call started a nested run, the close on the next
        // line would not be posted until that run had ended.
        again = m_host.RunModal(dlg.m_hWnd);
        real::PostClose(Real(dlg));
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(again, -1) << "the window is running already";
}

TEST_F(Win32Dialog, PostedMessagesArriveFromTheRealLoop)
{
    constexpr UINT kMine = 0x8000 + 5; // WM_APP + 5
    LoggingDialog dlg(IDD_MAIN_DIALOG);
    // The messages are posted before the modal loop has begun, so they have to wait in the queue
    // and then arrive in the order of posting, with both parameters intact.
    dlg.onInit = [](LoggingDialog& self) {
        self.PostMessage(kMine, 1, 2);
        self.PostMessage(kMine, 3, 4);
    };
    real::RunSteps({[&] { real::PostClose(Real(dlg)); }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    std::vector<std::pair<WPARAM, LPARAM>> mine;
    for (const LoggingDialog::Message& m : dlg.log)
        if (m.message == kMine)
            mine.emplace_back(m.wParam, m.lParam);
    EXPECT_EQ(mine, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 2}, {3, 4}}));
}

// ---- [SECTION] geometry

TEST_F(Win32Dialog, TheFrameworkReadsTheRealWindowsGeometry)
{
    CDialog dlg(IDD_MAIN_DIALOG);
    RECT window{}, client{};
    POINT origin{};
    real::Rect realWindow, realClient;
    real::Rect realOrigin;
    int menuHeight = 0;
    // The framework's answers and the real ones are read in the same step, so the window has no
    // chance to move between them.
    real::RunSteps({[&] {
        dlg.GetWindowRect(&window);
        dlg.GetClientRect(&client);
        // origin goes in as the client point 0, 0 and comes out as the screen position of the
        // client area's top left corner.
        dlg.ClientToScreen(&origin);
        realWindow = real::WindowRect(Real(dlg));
        realClient = real::ClientRect(Real(dlg));
        menuHeight = GetSystemMetrics(SM_CYMENU);
        real::PostClose(Real(dlg));
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ((real::Rect{window.left, window.top, window.right, window.bottom}), realWindow);
    EXPECT_EQ((real::Rect{client.left, client.top, client.right, client.bottom}), realClient);
    // The client area starts below the caption and the menu bar, inside the frame.
    EXPECT_GT(origin.x, window.left);
    // The caption's height is not added, so the comparison is strict: the origin must lie lower
    // than the menu bar alone would put it.
    EXPECT_GT(origin.y, window.top + menuHeight);
    EXPECT_LT(origin.y, window.bottom);
    // Without this a menu height of 0 would let the check on origin.y pass for a window without
    // room for a menu bar.
    EXPECT_GT(menuHeight, 0);

    // A window no run shows has no geometry.
    EXPECT_EQ(m_host.WindowRect(dlg.m_hWnd).right, 0);
    EXPECT_EQ(m_host.RealWindow(dlg.m_hWnd), 0u);
}

} // namespace
