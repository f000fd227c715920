// The Win32 host's message boxes and common dialogs: the system's own, filled from our requests,
// over the window the contract names, and answering with what the person chose.

#include "platform/afx/afx.h"
#include "res/resource.h"
#include "tests/support/scratch_dir.h"
#include "tests/win32/real_windows.h"
#include "tests/win32/win32_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using test_support::ScratchDir;
using win32_test::ControlWithId;
using win32_test::DialogOver;
using win32_test::HostTest;
using win32_test::OnlyDialog;

using Win32CommonDialogs = HostTest;

// Runs `open` inside a running main dialog; the steps then run inside the loop `open` starts,
// each once a dialog shows over the main one, given that dialog. After them that dialog must
// have closed, and the main dialog is closed.
void OverMainDialog(const CWnd& main, const platform::win32::Win32Host& host, std::function<void()> open,
                    std::vector<std::function<void(real::Handle dialog)>> steps)
{
    // Looked up anew at each use. When this function is called the main dialog does not run yet,
    // so its window can be asked for only from within the steps. The references mean that main and
    // host must outlive the main.DoModal() that follows.
    const auto over = [&main, &host] { return DialogOver(host.RealWindow(main.m_hWnd)); };
    // The first step waits for nothing and stays inside open() until the dialog it shows is
    // closed; the steps after it run within that call, from the dialog's own loop.
    std::vector<real::WaitingStep> all{std::move(open)};
    // When no dialog appears, the step runs after the patience has ended and receives 0, which is
    // why the callers check the handle first.
    for (auto& step : steps)
        all.push_back({[over] { return over() != 0; }, [over, step = std::move(step)] { step(over()); }});
    // Normally runs once the dialog has gone. If it stays, this step still gets its turn after the
    // wait, reports the failure and sends Escape.
    all.push_back({[over] { return over() == 0; },
                   [over] {
                       // Dismissed, so that the test ends rather than waits.
                       const real::Handle left = over();
                       EXPECT_EQ(left, 0u) << "the dialog is still open";
                       if (left)
                           real::PostKey(left, real::kVkEscape);
                   }});
    // Closing the main dialog comes last and waits as well, as its modal child should have ended
    // before it. This is what lets main.DoModal() return in the test.
    all.push_back({[over] { return over() == 0; }, [&main, &host] { real::PostClose(host.RealWindow(main.m_hWnd)); }});
    real::RunWaitingSteps(std::move(all));
}

// ---- [SECTION] message boxes

TEST_F(Win32CommonDialogs, AMessageBoxShowsTheTextCaptionIconAndButtonsAskedFor)
{
    // One row for each box: its flags, the captions expected in the order Controls() gives them,
    // the way the person answers, and the value MessageBox must return.
    struct Case {
        const char* what;
        UINT flags;
        std::vector<std::string> buttons;
        std::function<void(real::Handle box)> answer;
        int result;
    };
    // Finds the button when the step runs, not when the table is built, since no box exists at
    // that time.
    const auto press = [](int id) {
        return [id](real::Handle box) { real::Click(ControlWithId(real::Controls(box), id).handle); };
    };
    // Rows two and three hold a rule of the system's boxes: with an OK button alone, Escape and
    // closing count as OK. Once there is a Cancel button, Escape gives IDCANCEL.
    const Case cases[] = {
        {"information, OK pressed", MB_ICONINFORMATION, {"OK"}, press(IDOK), IDOK},
        {"warning, Escape", MB_ICONWARNING, {"OK"}, [](real::Handle box) { real::PostKey(box, real::kVkEscape); }, IDOK},
        {"error, closed", MB_ICONERROR, {"OK"}, [](real::Handle box) { real::PostClose(box); }, IDOK},
        {"OK and Cancel, Escape", MB_OKCANCEL | MB_ICONERROR, {"OK", "Cancel"},
         [](real::Handle box) { real::PostKey(box, real::kVkEscape); }, IDCANCEL},
        {"Yes and No, No pressed", MB_YESNO | MB_ICONQUESTION, {"&Yes", "&No"}, press(IDNO), IDNO},
        {"Retry and Cancel, Retry pressed", MB_RETRYCANCEL, {"&Retry", "Cancel"}, press(IDRETRY), IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialog main(IDD_MAIN_DIALOG);
        platform::MessageBoxRequest request;
        request.owner = nullptr; // over the innermost running dialog
        request.text = "UNKNOWN FUNCTION\nItem selected\nItem Name: Fish & Chips\nAssociated data: NONE";
        request.caption = "OstrelDemo";
        request.flags = c.flags;
        // No button has the number 0, so a box that was never answered cannot pass for one that
        // was.
        int result = 0;
        std::string caption, text;
        std::vector<std::string> buttons;
        real::Handle icon = 0;
        // Only prepares the steps; box and checks run later, inside main.DoModal(). The closures
        // refer to this round's locals, which is sound because DoModal returns before the round
        // ends.
        OverMainDialog(main, m_host, [&] { result = m_host.MessageBox(request); },
                       {[&](real::Handle box) {
                           // Inside a lambda, ASSERT leaves only the lambda: the remaining steps
                           // still close the main dialog, and the checks after DoModal report the
                           // values left at their start.
                           ASSERT_NE(box, 0u) << "no box over the main dialog";
                           caption = real::WindowText(box);
                           for (const real::Control& control : real::Controls(box)) {
                               // The text is told by its number and the icon by its type. That
                               // type is a value in the low bits of the style, not a single flag,
                               // so it is masked before the comparison.
                               if (control.className == "Button")
                                   buttons.push_back(control.text);
                               else if (control.id == real::kTextStatic)
                                   text = control.text;
                               else if ((control.style & real::kSsTypeMask) == SS_ICON)
                                   icon = real::StaticIcon(control.handle);
                           }
                           // Answered after everything has been read, because the answer may
                           // destroy the box and its controls.
                           c.answer(box);
                       }});
        main.DoModal();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(caption, "OstrelDemo");
        EXPECT_EQ(text, request.text);
        EXPECT_EQ(buttons, c.buttons);
        // Holds for the row without an icon too: MessageBoxIcon gives 0 there, and icon has stayed
        // 0.
        EXPECT_EQ(icon, real::MessageBoxIcon(c.flags));
    }
}

// The one shown dialog of that title; 0 when there is none or more than one.
real::Handle ShownTitled(const std::string& title)
{
    return OnlyDialog([&title](real::Handle dialog) { return real::WindowText(dialog) == title; });
}

// Runs three loops inside one another, the main dialog's, the about box's and the message box's,
// and then closes them from the inside out. The about box is open in both rounds, so a named owner
// is shown to win over the innermost dialog.
TEST_F(Win32CommonDialogs, AMessageBoxIsOwnedByItsOwnerOrElseTheInnermostRunningDialog)
{
    struct Case {
        const char* what;
        bool ownerMain; // else no owner, with the about box running over the main dialog
    };
    for (const Case& c : {Case{"its owner", true}, Case{"the innermost dialog", false}}) {
        SCOPED_TRACE(c.what);
        CDialog main(IDD_MAIN_DIALOG);
        CDialog about(IDD_ABOUTBOX);
        // Filled in by the steps. Both start at 0, so the check for a non-zero owner is needed:
        // without it, a box that never came would pass as equal.
        real::Handle owner = 0, expected = 0;
        // Starts as the wrong answer, so the last check passes only if the step has really looked.
        bool ownerEnabled = true;
        // Without a caption the box is titled as the system titles one.
        const auto box = [] { return ShownTitled("Error"); };
        real::RunWaitingSteps({
            [&] { about.DoModal(); },
            {[&] { return ShownTitled("About OstrelDemo") != 0; },
             [&] {
                 platform::MessageBoxRequest request;
                 request.owner = c.ownerMain ? main.m_hWnd : nullptr;
                 request.text = "This Item has no function associated with";
                 request.flags = MB_ICONWARNING;
                 // Set before MessageBox, which does not return until the box is closed; the next
                 // step reads it from inside that call.
                 expected = c.ownerMain ? Real(main) : Real(about);
                 m_host.MessageBox(request);
             }},
            {[&] { return box() != 0; },
             [&] {
                 // Read while the box is up: a modal box disables its owner and enables it again
                 // on closing, so a later look would find nothing.
                 owner = real::Owner(box());
                 ownerEnabled = real::IsEnabled(expected);
                 real::PostKey(box(), real::kVkReturn);
             }},
            {[&] { return box() == 0; },
             [&] {
                 if (const real::Handle left = box()) // so that the test ends rather than waits
                     real::PostKey(left, real::kVkEscape);
                 // Posted, so the about box's loop takes it before the next step has its turn, and
                 // the main dialog is closed after the about box.
                 real::PostClose(Real(about));
             }},
            [&] { real::PostClose(Real(main)); },
        });
        main.DoModal();
        EXPECT_NE(owner, 0u) << "no box titled \"Error\"";
        EXPECT_EQ(owner, expected);
        EXPECT_FALSE(ownerEnabled) << "modal over its owner";
    }
}

// No DoModal here: the message box's own loop is the one that drives the step.
TEST_F(Win32CommonDialogs, WithNoDialogRunningAMessageBoxHasNoOwner)
{
    platform::MessageBoxRequest request;
    request.text = "alone";
    request.caption = "OstrelDemo";
    // The owner starts at 1, a value that is not the expected 0, so the step must have read it for
    // the test to pass.
    real::Handle box = 0, owner = 1;
    // With no main dialog to search over, the box is known by being the one dialog this thread
    // shows.
    real::RunWaitingSteps({{[] { return real::ShownWindows("#32770").size() == 1; },
                            [&] {
                                const std::vector<real::Handle> shown = real::ShownWindows("#32770");
                                if (shown.size() == 1) {
                                    box = shown[0];
                                    owner = real::Owner(box);
                                }
                                real::PostKey(box, real::kVkReturn);
                            }}});
    // The steps have to be set up before this call, as it blocks until the Enter posted by the
    // step has closed the box.
    EXPECT_EQ(m_host.MessageBox(request), IDOK);
    EXPECT_NE(box, 0u);
    EXPECT_EQ(owner, 0u);
}

// ---- [SECTION] the open-file dialog

TEST_F(Win32CommonDialogs, TheFileDialogOffersTheFiltersAndAnswersWithThePathTyped)
{
    // Declared outside the loop, so the file and its folder last through all the rounds.
    ScratchDir folder;
    const std::string existing = folder.Write("tree.dat", "ITEM Alpha\r\n");
    // Cuts off "tree.dat", 8 characters, and keeps the folder with its separator. The new name has
    // no extension, so the ".dat" expected in the answer can come only from defaultExtension.
    const std::string fresh = existing.substr(0, existing.size() - 8) + "fresh";
    struct Case {
        const char* what;
        bool open;
        std::string typed;    // then Enter; empty: Cancel pressed
        bool confirmed;
        std::string chosen;
        const char* title;
    };
    const Case cases[] = {
        {"an existing file opened", true, existing, true, existing, "Open"},
        {"a new name saved, the default extension added", false, fresh, true, fresh + ".dat", "Save As"},
        {"cancelled", true, "", false, "untouched", "Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialog main(IDD_MAIN_DIALOG);
        platform::FileDialogRequest request;
        request.owner = main.m_hWnd;
        request.open = c.open;
        request.defaultExtension = "dat";
        request.initialName = "*.dat";
        request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        request.filters = {{"Data Config File (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}};
        request.structSize = 88; // the program's, which the real function would refuse
        request.chosenPath = "untouched";
        // Starts as the opposite of what is expected, so a FileDialog call that never returned
        // shows up as a failure.
        bool confirmed = !c.confirmed;
        std::string title, name;
        std::vector<std::string> filters;
        // Neither a position in the list nor the -1 a combo box gives for no selection.
        int filter = -2;
        OverMainDialog(main, m_host, [&] { confirmed = m_host.FileDialog(request); },
                       {[&](real::Handle dialog) {
                            ASSERT_NE(dialog, 0u) << "no file dialog over the main dialog";
                            title = real::WindowText(dialog);
                            const std::vector<real::Control> controls = real::Controls(dialog);
                            const real::Handle types = ControlWithId(controls, real::kFilterCombo).handle;
                            // The list, the selection and the name are read before anything is
                            // typed, so the checks below see what the dialog started with.
                            filters = real::ComboItems(types);
                            filter = real::ComboSelection(types);
                            name = real::WindowText(ControlWithId(controls, real::kFileNameBox).handle);
                            if (c.typed.empty()) {
                                real::Click(ControlWithId(controls, IDCANCEL).handle);
                            } else {
                                // Typed over the selected initial name, as a person would.
                                real::PostText(real::Focus(), c.typed);
                                // Posted behind the characters, so the edit has taken the whole
                                // path before Enter confirms it. Nothing is handled between the
                                // two posts, so the focus is the same for both.
                                real::PostKey(real::Focus(), real::kVkReturn);
                            }
                        }});
        main.DoModal();
        EXPECT_EQ(confirmed, c.confirmed);
        // The cancelled round expects "untouched": a cancel must leave the caller's path alone.
        EXPECT_EQ(request.chosenPath, c.chosen);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(filters, (std::vector<std::string>{"Data Config File (*.dat)", "All Files (*.*)"}));
        EXPECT_EQ(filter, 0);
        EXPECT_EQ(name, "*.dat");
    }
}

// ---- [SECTION] colour, font and print

TEST_F(Win32CommonDialogs, TheColourDialogStartsAtTheInitialColourAndAnswersTheOneChosen)
{
    // The first row types the value already there, so the initial colour has to come back
    // unchanged; the second changes red alone, and green and blue must survive.
    struct Case {
        const char* what;
        DWORD flags;
        const char* red; // typed over the red part; null: Cancel pressed
        bool fullForm;
        bool confirmed;
        COLORREF chosen;
    };
    const Case cases[] = {
        {"full form, kept", CC_RGBINIT | CC_FULLOPEN, "10", true, true, RGB(10, 20, 30)},
        {"full form, red changed", CC_RGBINIT | CC_FULLOPEN, "200", true, true, RGB(200, 20, 30)},
        {"short form, cancelled", CC_RGBINIT, nullptr, false, false, RGB(1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialog main(IDD_MAIN_DIALOG);
        platform::ColorDialogRequest request;
        request.owner = main.m_hWnd;
        request.initial = RGB(10, 20, 30);
        request.flags = c.flags;
        request.customColors.fill(RGB(255, 255, 255));
        // One custom colour differs from the white others, so the last check notices if the array
        // is lost, shifted or overwritten.
        request.customColors[3] = RGB(4, 5, 6);
        // A colour no row can choose, which a cancel must leave as it is.
        request.chosen = RGB(1, 1, 1);
        bool confirmed = !c.confirmed, fullForm = !c.fullForm;
        std::string title, rgb;
        OverMainDialog(main, m_host, [&] { confirmed = m_host.ColorDialog(request); },
                       {[&](real::Handle dialog) {
                           ASSERT_NE(dialog, 0u) << "no colour dialog over the main dialog";
                           title = real::WindowText(dialog);
                           const std::vector<real::Control> controls = real::Controls(dialog);
                           const real::Control red = ControlWithId(controls, real::kRedEdit);
                           rgb = red.text + " " + ControlWithId(controls, real::kGreenEdit).text + " " +
                                 ControlWithId(controls, real::kBlueEdit).text;
                           // The short form may still have the edits, only hidden or beyond its
                           // right edge. Visibility alone does not settle it, so the edit must
                           // also end within the client area, whose left edge is 0.
                           fullForm = real::IsVisible(red.handle) &&
                                      red.rect.right <= real::ClientRect(dialog).right;
                           // This return leaves the step, not the test; the closing steps of
                           // OverMainDialog follow as usual.
                           if (!c.red) {
                               real::Click(ControlWithId(controls, IDCANCEL).handle);
                               return;
                           }
                           // Sent, so the edit holds the new text before OK is clicked. The parts
                           // were read above, which is why all the rows expect "10 20 30".
                           real::SetText(red.handle, c.red);
                           real::Click(ControlWithId(controls, IDOK).handle);
                       }});
        main.DoModal();
        EXPECT_EQ(title, "Color");
        EXPECT_EQ(rgb, "10 20 30");
        EXPECT_EQ(fullForm, c.fullForm);
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(request.chosen, c.chosen);
        EXPECT_EQ(request.customColors[3], RGB(4, 5, 6));
    }
}

TEST_F(Win32CommonDialogs, TheFontDialogStartsAtTheFontAskedForAndAnswersTheOneChosen)
{
    // The height in pixels of a point size depends on the screen, so the rows below compute it
    // instead of fixing a number.
    const int dpi = m_host.DeviceCaps(LOGPIXELSY);
    struct Case {
        const char* what;
        LONG height;
        int pointSize;
        DWORD flags;
        bool confirm;
        const char* size;
        bool effects;
    };
    // A negative height means the characters' height: 12 points at 96 dots per inch is -MulDiv(12,
    // 96, 72), or -16. The second row passes height 0, so the size shown can come only from
    // pointSize, and it leaves out CF_EFFECTS, so the strike-out box must not show.
    const Case cases[] = {
        {"by height, with effects", -MulDiv(12, dpi, 72), 12, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
         true, "12", true},
        {"by point size alone", 0, 10, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, true, "10", false},
        {"cancelled", -MulDiv(12, dpi, 72), 12, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, false, "12",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialog main(IDD_MAIN_DIALOG);
        platform::FontDialogRequest request;
        request.owner = main.m_hWnd;
        request.faceName = "Times New Roman";
        request.height = c.height;
        request.pointSize = c.pointSize;
        request.flags = c.flags;
        request.chosenFace = "untouched";
        // Both start opposite to the expected values, so neither passes unless the dialog has been
        // seen and has answered.
        bool confirmed = !c.confirm, effects = !c.effects;
        std::string title, face, size;
        OverMainDialog(main, m_host, [&] { confirmed = m_host.FontDialog(request); },
                       {[&](real::Handle dialog) {
                           ASSERT_NE(dialog, 0u) << "no font dialog over the main dialog";
                           title = real::WindowText(dialog);
                           const std::vector<real::Control> controls = real::Controls(dialog);
                           // The same control number serves the file types in the file dialog;
                           // here it is the list of faces.
                           face = ControlWithId(controls, real::kFilterCombo).text;
                           size = ControlWithId(controls, real::kSizeCombo).text;
                           // Asks whether the box is visible, since a control can exist in the
                           // dialog and yet be hidden.
                           effects = real::IsVisible(ControlWithId(controls, real::kStrikeOutBox).handle);
                           real::Click(ControlWithId(controls, c.confirm ? IDOK : IDCANCEL).handle);
                       }});
        main.DoModal();
        EXPECT_EQ(title, "Font");
        EXPECT_EQ(face, "Times New Roman");
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(effects, c.effects) << "strike-out and underline with CF_EFFECTS";
        EXPECT_EQ(confirmed, c.confirm);
        EXPECT_EQ(request.chosenFace, c.confirm ? "Times New Roman" : "untouched");
        // After a cancel the point size must be 0, not the size asked for, just as the face keeps
        // its old text.
        EXPECT_EQ(request.chosenPointSize, c.confirm ? c.pointSize : 0);
    }
}

TEST_F(Win32CommonDialogs, ThePrintDialogStartsAtTheRangeAskedForAndAnswersTheOneChosen)
{
    // copies has three meanings: a number is typed before OK, an empty string presses OK with
    // nothing typed, and null presses Cancel.
    struct Case {
        const char* what;
        DWORD flags;
        bool setupOnly;
        const char* copies; // typed into the copies; null: Cancel pressed
        const char* title;
        int printerCombo;
        int checkedRadio; // 0: none to look at
        bool confirmed;
        DWORD chosenFlags;
        int chosenCopies;
    };
    // chosenFlags must hold the range alone: the first row asks with PD_USEDEVMODECOPIES |
    // PD_SELECTION and expects just PD_SELECTION. The cancelled row expects 0, the value set
    // before the call.
    const Case cases[] = {
        {"the selection, three copies", PD_USEDEVMODECOPIES | PD_SELECTION, false, "3", "Print", real::kPrinterCombo,
         real::kSelectionRadio, true, PD_SELECTION, 3},
        {"pages 2 to 5, kept", PD_PAGENUMS, false, "1", "Print", real::kPrinterCombo, real::kPagesRadio, true,
         PD_PAGENUMS, 1},
        {"cancelled", PD_USEDEVMODECOPIES | PD_SELECTION, false, nullptr, "Print", real::kPrinterCombo,
         real::kSelectionRadio, false, 0, 7},
        {"the setup form", 0, true, "", "Print Setup", real::kSetupPrinterCombo, 0, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDialog main(IDD_MAIN_DIALOG);
        platform::PrintDialogRequest request;
        request.owner = main.m_hWnd;
        request.flags = c.flags;
        request.setupOnly = c.setupOnly;
        // Pages 2 to 5 out of 1 to 9: all four numbers differ, so a mix-up of the range with its
        // limits would show in the "2-5" read from the dialog.
        request.fromPage = 2;
        request.toPage = 5;
        request.minPage = 1;
        request.maxPage = 9;
        request.copies = 1;
        request.chosenFlags = 0;
        if (!c.copies)
            request.copies = 7; // what a cancel must leave
        bool confirmed = !c.confirmed, radio = false;
        std::string title, printer, pages;
        OverMainDialog(main, m_host, [&] { confirmed = m_host.PrintDialog(request); },
                       {[&](real::Handle dialog) {
                           ASSERT_NE(dialog, 0u) << "no print dialog over the main dialog";
                           title = real::WindowText(dialog);
                           const std::vector<real::Control> controls = real::Controls(dialog);
                           printer = ControlWithId(controls, c.printerCombo).text;
                           pages = ControlWithId(controls, real::kFromEdit).text + "-" +
                                   ControlWithId(controls, real::kToEdit).text;
                           // The setup row has no range to look at, so it counts as met; the other
                           // rows need the button of their range to be checked.
                           radio = c.checkedRadio == 0 || real::IsChecked(ControlWithId(controls, c.checkedRadio).handle);
                           if (!c.copies) {
                               real::Click(ControlWithId(controls, IDCANCEL).handle);
                               return;
                           }
                           // Skipped for an empty string, so the setup row confirms the form as it
                           // opened and expects the 1 copy it started with.
                           if (*c.copies)
                               real::SetText(ControlWithId(controls, real::kCopiesEdit).handle, c.copies);
                           real::Click(ControlWithId(controls, IDOK).handle);
                       }});
        main.DoModal();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(printer, "Ostrel Test Printer") << "the prefix's printer";
        EXPECT_TRUE(radio) << "the range asked for is the one chosen at first";
        // Only the print form is asked for its pages; the setup row leaves that check out.
        if (!c.setupOnly) {
            EXPECT_EQ(pages, "2-5");
        }
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(request.chosenFlags, c.chosenFlags);
        EXPECT_EQ(request.copies, c.chosenCopies);
        // The page range must come back as it went in for all rows, cancelled or not, even where
        // the selection was chosen instead of pages.
        EXPECT_EQ(request.fromPage, 2);
        EXPECT_EQ(request.toPage, 5);
    }
}

} // namespace
