// The common dialogs and message boxes: the requests they hand the host and what they make of
// its answers. No application object exists in this executable.

#include "platform/afx/afx.h"
#include "platform/testing/scripted_host.h"
#include "platform/testing/test_resources.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::testing::ScriptedHost;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// ---- [SECTION] file dialog

TEST(FileDialog, ProgramsLoadDialogBecomesTheRequest)
{
    ScriptedHost host;
    // The answer is queued before DoModal asks for it; the host then confirms with this path.
    host.ExpectFileDialog("/home/user/menus/demo.dat");
    CFileDialog dialog(TRUE, "dat", "*.dat", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Data Config File (*.dat)|*.dat|All Files (*.*)|*.*||", nullptr);
    EXPECT_EQ(dialog.m_ofn.lStructSize, 76u);
    // Changed after construction to show that DoModal reads m_ofn when it is called: the request
    // carries 88, while the untouched dialog of the next test sends 76.
    dialog.m_ofn.lStructSize = 88;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), "/home/user/menus/demo.dat");
    EXPECT_EQ(dialog.GetFileName(), "demo.dat");
    // The answer has to arrive in the caller-visible buffer as well as in GetPathName().
    EXPECT_STREQ(dialog.m_ofn.lpstrFile, "/home/user/menus/demo.dat");

    ASSERT_EQ(host.fileDialogs.size(), 1u);
    const platform::FileDialogRequest& r = host.fileDialogs[0];
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.owner, nullptr);
    EXPECT_EQ(r.defaultExtension, "dat");
    EXPECT_EQ(r.initialName, "*.dat");
    // OFN_HIDEREADONLY (0x4) and OFN_OVERWRITEPROMPT (0x2) and nothing else: the dialog adds no
    // flags of its own.
    EXPECT_EQ(r.flags, 0x6u);
    EXPECT_EQ(r.structSize, 88u);
    EXPECT_EQ(r.filters, (Pairs{{"Data Config File (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}}));
}

TEST(FileDialog, CancelKeepsTheInitialName)
{
    ScriptedHost host;
    host.ExpectFileDialogCancel();
    // The null extension and the null filter must reach the host as an empty string and an empty
    // list, and the cancelled dialog goes on answering the name it was built with.
    CFileDialog dialog(FALSE, nullptr, "*.*", OFN_OVERWRITEPROMPT, nullptr, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetPathName(), "*.*");
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_FALSE(host.fileDialogs[0].open);
    EXPECT_EQ(host.fileDialogs[0].defaultExtension, "");
    EXPECT_EQ(host.fileDialogs[0].structSize, 76u);
    EXPECT_TRUE(host.fileDialogs[0].filters.empty());
}

TEST(FileDialog, LongPathIsKeptWholeButTruncatedInTheBuffer)
{
    // 1 + 400 + 6 = 407 characters, more than the buffer of m_ofn takes. GetPathName() must not
    // depend on that buffer, which holds the first nMaxFile - 1 characters and the terminator.
    const std::string longPath = "/" + std::string(400, 'd') + "/x.dat";
    ScriptedHost host;
    host.ExpectFileDialog(longPath);
    CFileDialog dialog(TRUE);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPathName(), longPath.c_str());
    EXPECT_EQ(std::strlen(dialog.m_ofn.lpstrFile), dialog.m_ofn.nMaxFile - 1);
}

TEST(FileDialog, FilterIsParsedRobustly)
{
    struct Case {
        // Taken from __LINE__ in each row, so that a failure's trace points at the row and not at
        // the shared loop body.
        int line;
        const char* filter;
        Pairs pairs;
    };
    // Pieces between bars pair up as name and pattern, and a missing name is filled with the
    // pattern. A piece left alone counts only when it is a pattern itself: "*.dat" gives a pair,
    // "Lonely" and "Text" give none. In "A||B|*.b||" the empty piece after A ends the list, so
    // even B is lost.
    const Case cases[] = {
        {__LINE__, "All Files (*.*)|*.*||", {{"All Files (*.*)", "*.*"}}},
        {__LINE__, "A|*.a|B|*.b||", {{"A", "*.a"}, {"B", "*.b"}}},
        {__LINE__, "A|*.a|B|*.b", {{"A", "*.a"}, {"B", "*.b"}}},   // no final "||"
        {__LINE__, "A|*.a|B|*.b|", {{"A", "*.a"}, {"B", "*.b"}}},  // a single final "|"
        {__LINE__, "Images|*.bmp;*.ico||", {{"Images", "*.bmp;*.ico"}}},
        {__LINE__, "|*.txt||", {{"*.txt", "*.txt"}}},              // empty name
        {__LINE__, "A|*.a|*.b||", {{"A", "*.a"}, {"*.b", "*.b"}}}, // a pattern without name
        {__LINE__, "*.dat", {{"*.dat", "*.dat"}}},
        {__LINE__, "A|*.a|Lonely", {{"A", "*.a"}}},                // a name without pattern
        {__LINE__, "A||B|*.b||", {}},                              // "||" ends the list
        {__LINE__, "Text|", {}},
        {__LINE__, "", {}},
        {__LINE__, "|", {}},
        {__LINE__, "||", {}},
        {__LINE__, "||||", {}},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.filter);
        // A new host per row keeps the recorded list at one request; cancelling is enough, since
        // the request is recorded either way.
        ScriptedHost host;
        host.ExpectFileDialogCancel();
        CFileDialog dialog(TRUE, nullptr, nullptr, 0, c.filter);
        dialog.DoModal();
        ASSERT_EQ(host.fileDialogs.size(), 1u);
        EXPECT_EQ(host.fileDialogs[0].filters, c.pairs);
    }
}

TEST(FileDialog, OwnerIsTheParentWindow)
{
    class CParent : public CWnd {};
    ScriptedHost host;
    host.ExpectFileDialogCancel();
    CParent parent;
    // Gives the parent a handle without running a dialog. The request names its owner by this
    // handle, not by the CWnd object.
    parent.m_hWnd = platform::CreateWindowRecord(&parent, WS_POPUP, 0);
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, nullptr, &parent);
    dialog.DoModal();
    ASSERT_EQ(host.fileDialogs.size(), 1u);
    EXPECT_EQ(host.fileDialogs[0].owner, parent.m_hWnd);
}

// ---- [SECTION] colour dialog

TEST(ColorDialog, ProgramsPickColorRequest)
{
    ScriptedHost host;
    host.ExpectColorDialog(true, RGB(10, 20, 30));
    CColorDialog dialog(RGB(0, 0, 0));
    // Set on the member after construction, so the request can only show them if DoModal reads
    // m_cc at the time of the call.
    dialog.m_cc.Flags |= CC_RGBINIT | CC_FULLOPEN;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));

    ASSERT_EQ(host.colorDialogs.size(), 1u);
    const platform::ColorDialogRequest& r = host.colorDialogs[0];
    EXPECT_EQ(r.flags, CC_RGBINIT | CC_FULLOPEN);
    EXPECT_EQ(r.initial, RGB(0, 0, 0));
    ASSERT_NE(dialog.m_cc.lpCustColors, nullptr);
    // The request has to carry the colours lpCustColors points at, entry by entry; the index is
    // printed because a bare colour would not tell which one differs.
    for (std::size_t i = 0; i < r.customColors.size(); ++i)
        EXPECT_EQ(r.customColors[i], dialog.m_cc.lpCustColors[i]) << "custom colour " << i;
}

TEST(ColorDialog, CustomColoursAreSharedAndInitialColourSetsTheFlag)
{
    ScriptedHost host;
    // Two answers in order: the first dialog is cancelled, the second confirmed without a new
    // colour.
    host.ExpectColorDialog(false).ExpectColorDialog(true);
    {
        CColorDialog first;
        EXPECT_EQ(first.m_cc.Flags, 0u);
        // Written through the first dialog, which is then cancelled and destroyed. Entry 3 still
        // turns up in the second request, so the colours live outside any one dialog and survive a
        // cancel.
        first.m_cc.lpCustColors[3] = RGB(1, 2, 3);
        EXPECT_EQ(first.DoModal(), IDCANCEL);
        EXPECT_EQ(first.GetColor(), 0u);
    }
    CColorDialog second(RGB(255, 0, 0), CC_PREVENTFULLOPEN);
    // Giving red to the constructor adds CC_RGBINIT to the caller's flag, whereas the
    // default-constructed dialog above starts with no flags at all.
    EXPECT_EQ(second.m_cc.Flags, CC_PREVENTFULLOPEN | CC_RGBINIT);
    EXPECT_EQ(second.DoModal(), IDOK);
    EXPECT_EQ(second.GetColor(), RGB(255, 0, 0)); // confirmed unchanged
    ASSERT_EQ(host.colorDialogs.size(), 2u);
    EXPECT_EQ(host.colorDialogs[1].customColors[3], RGB(1, 2, 3));
    // White is what an entry nobody wrote holds. As the entries outlive their dialogs, an earlier
    // test in this process that wrote entry 0 would break this line.
    EXPECT_EQ(host.colorDialogs[1].customColors[0], RGB(255, 255, 255));
    EXPECT_EQ(host.colorDialogs[1].initial, RGB(255, 0, 0));
}

// ---- [SECTION] font dialog

LOGFONT TimesNewRoman(LONG height)
{
    LOGFONT lf;
    lf.lfHeight = height;
    // 15 characters and the terminator, well inside the LF_FACESIZE bytes of the field.
    std::strcpy(lf.lfFaceName, "Times New Roman");
    return lf;
}

TEST(FontDialog, ProgramsShowFontRequest)
{
    ScriptedHost host;
    host.ExpectFontDialog(true);
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels; the minus sign asks for
    // character height rather than cell height.
    LOGFONT lf = TimesNewRoman(-MulDiv(12, 96, 72));
    CFontDialog dialog(&lf, CF_SCREENFONTS | CF_EFFECTS);
    EXPECT_EQ(dialog.DoModal(), IDOK);

    ASSERT_EQ(host.fontDialogs.size(), 1u);
    const platform::FontDialogRequest& r = host.fontDialogs[0];
    EXPECT_EQ(r.faceName, "Times New Roman");
    EXPECT_EQ(r.height, -16);
    EXPECT_EQ(r.pointSize, 12);
    EXPECT_EQ(r.flags & (CF_SCREENFONTS | CF_EFFECTS), 0x101u);
    // Passing a LOGFONT makes the dialog add CF_INITTOLOGFONTSTRUCT to the two flags it was given,
    // which together are 0x101.
    EXPECT_EQ(r.flags, 0x101u | CF_INITTOLOGFONTSTRUCT);
    EXPECT_FALSE(r.italic);
    EXPECT_EQ(dialog.GetFaceName(), "Times New Roman");
    // GetSize() counts in tenths of a point, unlike the request's pointSize of 12.
    EXPECT_EQ(dialog.GetSize(), 120);
}

TEST(FontDialog, PointSizeComesFromTheHeightAndTheScreen)
{
    struct Case {
        int line;
        LONG height;
        int dpi;
        int pointSize;
    };
    // The size is the height without its sign, times 72, divided by the dpi and rounded to the
    // nearest: 17 * 72 / 96 = 12.75 gives 13, and 15 gives 11.25, so 11. The lowest LONG has no
    // positive counterpart; its row expects the result for 2147483647, which is 1610612735.25
    // before rounding.
    const Case cases[] = {
        {__LINE__, -16, 96, 12},
        {__LINE__, -17, 96, 13},
        {__LINE__, -15, 96, 11},
        {__LINE__, -20, 120, 12},
        {__LINE__, -1, 96, 1},
        {__LINE__, 0, 96, 0},
        {__LINE__, 16, 96, 12},
        {__LINE__, -2147483647 - 1, 96, 1610612735},
        {__LINE__, -16, 0, 12}, // no answer from the host: 96
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line,
                                           ::testing::Message() << "height " << c.height << " at " << c.dpi);
        ScriptedHost host;
        // Has to be set before DoModal, as the size is worked out for the request. The row with 0
        // must neither divide by zero nor report size 0.
        host.deviceCaps[LOGPIXELSY] = c.dpi;
        host.ExpectFontDialog(false);
        LOGFONT lf = TimesNewRoman(c.height);
        CFontDialog dialog(&lf);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_EQ(host.fontDialogs.size(), 1u);
        EXPECT_EQ(host.fontDialogs[0].pointSize, c.pointSize);
    }
}

TEST(FontDialog, WithoutInitialFontNothingIsPreset)
{
    ScriptedHost host;
    host.ExpectFontDialog(false);
    CFontDialog dialog;
    // No CF_INITTOLOGFONTSTRUCT here: without a LOGFONT there is nothing to preset, and the
    // request carries an empty face name and size 0.
    EXPECT_EQ(dialog.m_cf.Flags, CF_EFFECTS | CF_SCREENFONTS);
    dialog.DoModal();
    ASSERT_EQ(host.fontDialogs.size(), 1u);
    EXPECT_EQ(host.fontDialogs[0].faceName, "");
    EXPECT_EQ(host.fontDialogs[0].pointSize, 0);
}

TEST(FontDialog, UnterminatedFaceNameStaysInsideItsField)
{
    ScriptedHost host;
    host.ExpectFontDialog(false);
    LOGFONT lf;
    // Fills the whole field and leaves no terminator. Reading it as a plain C string would run on
    // into whatever follows; the expected name stops at LF_FACESIZE - 1 characters.
    std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);
    CFontDialog dialog(&lf);
    dialog.DoModal();
    ASSERT_EQ(host.fontDialogs.size(), 1u);
    EXPECT_EQ(host.fontDialogs[0].faceName, std::string(LF_FACESIZE - 1, 'x'));
}

// ---- [SECTION] print dialog

TEST(PrintDialog, FlagsAreTakenAsGiven)
{
    struct Case {
        int line;
        BOOL setupOnly;
        DWORD flags;
        DWORD requested;
    };
    // 0x40001 is PD_USEDEVMODECOPIES (0x40000) with PD_SELECTION (0x1), passed through unchanged.
    // Asking for setup only adds PD_PRINTSETUP to the caller's flags.
    const Case cases[] = {
        {__LINE__, FALSE, PD_USEDEVMODECOPIES | PD_SELECTION, 0x40001},
        {__LINE__, TRUE, PD_USEDEVMODECOPIES, PD_USEDEVMODECOPIES | PD_PRINTSETUP},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.setupOnly ? "print setup" : "print");
        ScriptedHost host;
        host.ExpectPrintDialog(true);
        CPrintDialog dialog(c.setupOnly, c.flags);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_EQ(host.printDialogs.size(), 1u);
        EXPECT_EQ(host.printDialogs[0].flags, c.requested);
        EXPECT_EQ(host.printDialogs[0].setupOnly, c.setupOnly != FALSE);
        EXPECT_EQ(dialog.m_pd.Flags, c.requested); // the scripted user keeps the range
    }
    // Only the constructor's default flags are looked at; DoModal is not called, so no host is
    // needed.
    CPrintDialog defaults(FALSE);
    EXPECT_EQ(defaults.m_pd.Flags, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                       PD_HIDEPRINTTOFILE | PD_NOSELECTION);
}

TEST(PrintDialog, TheChosenRangePagesAndCopiesComeBack)
{
    using platform::testing::PrintChoice;
    struct Case {
        int line;
        const char* name;
        std::optional<PrintChoice> choice; // none: cancelled
        DWORD flags;                       // m_pd.Flags afterwards
        WORD fromPage, toPage, copies;     // m_pd's afterwards
    };
    // The program asks for the selection, pages 2 to 9 of 1 to 20, and 2 copies.
    constexpr DWORD kAsked = PD_USEDEVMODECOPIES | PD_SELECTION;
    // The chosen range replaces the one asked for, while PD_USEDEVMODECOPIES stays. PD_ALLPAGES is
    // 0, so that row loses PD_SELECTION and gains nothing. Numbers are clamped to a WORD, not
    // wrapped: -1 becomes 0, and both 70000 and 65536 become 65535. A cancel leaves flags, pages
    // and copies as they were asked.
    const Case cases[] = {
        {__LINE__, "pages 3 to 5, 4 copies", PrintChoice{PD_PAGENUMS, 3, 5, 4}, PD_USEDEVMODECOPIES | PD_PAGENUMS, 3, 5, 4},
        {__LINE__, "the current page", PrintChoice{PD_CURRENTPAGE, 7, 7, 1}, PD_USEDEVMODECOPIES | PD_CURRENTPAGE, 7, 7, 1},
        {__LINE__, "all pages", PrintChoice{PD_ALLPAGES, 1, 20, 2}, PD_USEDEVMODECOPIES, 1, 20, 2},
        {__LINE__, "the selection", PrintChoice{PD_SELECTION, 2, 9, 2}, kAsked, 2, 9, 2},
        {__LINE__, "numbers beyond a WORD", PrintChoice{PD_PAGENUMS, -1, 70000, 65536}, PD_USEDEVMODECOPIES | PD_PAGENUMS,
         0, 0xFFFF, 0xFFFF},
        {__LINE__, "cancelled", std::nullopt, kAsked, 2, 9, 2},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        ScriptedHost host;
        if (c.choice)
            host.ExpectPrintDialog(*c.choice);
        else
            host.ExpectPrintDialog(false);
        CPrintDialog dialog(FALSE, kAsked);
        // The pages and copies are set between construction and DoModal, which must pass them to
        // the host as they are.
        dialog.m_pd.nFromPage = 2;
        dialog.m_pd.nToPage = 9;
        dialog.m_pd.nMinPage = 1;
        dialog.m_pd.nMaxPage = 20;
        dialog.m_pd.nCopies = 2;
        EXPECT_EQ(dialog.DoModal(), c.choice ? IDOK : IDCANCEL);
        ASSERT_EQ(host.printDialogs.size(), 1u);
        // The request shows what the user was offered, so it is the same 2, 9, 1, 20, 2 for every
        // row, whatever the answer.
        const platform::PrintDialogRequest& shown = host.printDialogs[0];
        EXPECT_EQ(std::vector({shown.fromPage, shown.toPage, shown.minPage, shown.maxPage, shown.copies}),
                  std::vector({2, 9, 1, 20, 2}));
        EXPECT_EQ(dialog.m_pd.Flags, c.flags);
        EXPECT_EQ(std::vector({dialog.m_pd.nFromPage, dialog.m_pd.nToPage, dialog.m_pd.nCopies}),
                  std::vector({c.fromPage, c.toPage, c.copies}));
        // The limits belong to the caller: no answer may change them, even one with pages outside
        // 1 to 20.
        EXPECT_EQ(std::vector({dialog.m_pd.nMinPage, dialog.m_pd.nMaxPage}), std::vector<WORD>({1, 20}));
    }
}

// ---- [SECTION] without a host

TEST(CommonDialogs, WithoutHostEverythingIsCancelled)
{
    // A precondition for the rest: with a host still installed, the calls below would be recorded
    // as unexpected and fail for the wrong reason.
    ASSERT_EQ(platform::CurrentHost(), nullptr);
    CFileDialog file(TRUE, "dat", "*.dat");
    CColorDialog color;
    CFontDialog font;
    CPrintDialog print(FALSE);
    EXPECT_EQ(file.DoModal(), IDCANCEL);
    EXPECT_EQ(color.DoModal(), IDCANCEL);
    EXPECT_EQ(font.DoModal(), IDCANCEL);
    EXPECT_EQ(print.DoModal(), IDCANCEL);
    // 0 rather than IDCANCEL: a box that could not be shown has no button to report.
    EXPECT_EQ(AfxMessageBox("nobody sees this"), 0);
}

// ---- [SECTION] message boxes

TEST(MessageBox, TextIsPassedOnExactly)
{
    // The percent signs would be eaten, or worse, if the text were ever used as a format string;
    // the other rows hold line breaks, markup and an empty text that must arrive untouched.
    const struct {
        int line;
        const char* text;
        UINT type;
    } cases[] = {
        {__LINE__, "%s %n %d %%", MB_ICONWARNING},
        {__LINE__, "Item selected\nItem Name: a\nAssociated data: NONE", MB_ICONINFORMATION},
        {__LINE__, "<b>not markup</b>", MB_ICONERROR},
        {__LINE__, "", MB_OK},
    };
    for (const auto& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.text);
        ScriptedHost host;
        host.ExpectMessageBox(IDOK);
        EXPECT_EQ(AfxMessageBox(c.text, c.type), IDOK);
        ASSERT_EQ(host.messageBoxes.size(), 1u);
        EXPECT_EQ(host.messageBoxes[0].text, c.text);
        EXPECT_EQ(host.messageBoxes[0].flags, c.type);
        EXPECT_EQ(host.messageBoxes[0].flags & MB_ICONMASK, c.type & MB_ICONMASK);
        // Without an application object the caption is the executable's name.
        EXPECT_EQ(host.messageBoxes[0].caption, "common_dialogs_test");
        // No application object means no main window, and so no owner for the box.
        EXPECT_EQ(host.messageBoxes[0].owner, nullptr);
    }
}

TEST(MessageBox, AnswerAndNullText)
{
    ScriptedHost host;
    host.ExpectMessageBox(IDCANCEL);
    // A null text still shows a box, with empty text, and the user's answer comes back as usual.
    EXPECT_EQ(AfxMessageBox(static_cast<LPCSTR>(nullptr), MB_ICONERROR), IDCANCEL);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "");
}

TEST(MessageBox, ByStringResource)
{
    static const std::array<platform::StringResource, 1> strings{{{7, "From the table"}}};
    const platform::ResourceSet set{{}, {}, strings, {}, {}};
    platform::testing::ScopedResources resources(set);
    ScriptedHost host; // a box for the missing string would be unexpected
    host.ExpectMessageBox();
    EXPECT_EQ(AfxMessageBox(7u, MB_ICONINFORMATION), IDOK);
    // String 8 is not in the table: the call answers 0 and never reaches the host, which is why
    // one expectation is enough for two calls.
    EXPECT_EQ(AfxMessageBox(8u), 0);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "From the table");
}

// ---- [SECTION] calls the script did not expect

TEST(UnexpectedModalCalls, FailTheTestAndGetASafeAnswer)
{
    ScriptedHost host;
    int answer = -1;
    // The macro swallows the failure the host reports and fails the test itself if that failure
    // does not come or has another text.
    EXPECT_NONFATAL_FAILURE(answer = AfxMessageBox("surprise", MB_ICONWARNING),
                            "unexpected message box \"surprise\"");
    EXPECT_EQ(answer, IDCANCEL);

    // The script now waits for a colour dialog, so the file dialog below is out of turn.
    host.ExpectColorDialog(true);
    CFileDialog file(TRUE);
    // -1 is neither button, so IDCANCEL below can only come from the call.
    INT_PTR fileResult = -1;
    EXPECT_NONFATAL_FAILURE(fileResult = file.DoModal(),
                            "unexpected file dialog: the script expected colour dialog next");
    EXPECT_EQ(fileResult, IDCANCEL);
    // The colour dialog's expectation is still there for the call it was meant for.
    CColorDialog color;
    EXPECT_EQ(color.DoModal(), IDOK);
    EXPECT_EQ(host.PendingExpectations(), 0u);
    // The message box, the file dialog and the colour dialog: unexpected calls are recorded too.
    EXPECT_EQ(host.calls.size(), 3u);
}

} // namespace
