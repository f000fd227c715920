// The about box from its three places, the system menu's about entry, the dialog's icons,
// painting while minimised, the drag icon and the other system commands.

#include "tests/app/app_test_support.h"

#include "app/main_dlg.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace app_test;

// Runs the main dialog against a scripted host and checks what surrounds its menus: the about box,
// the system menu, the icons and the painting. A test first queues the modal calls it expects,
// each with an optional callback, and then starts the dialog with RunProgram() or with DoModal()
// on a CProbeDlg. The callback sends messages while the dialog is up and keeps what it sees in
// locals, which are mostly checked after the run. ChangedResources swaps the resources beneath the
// program, and CProbeDlg records messages on their way to CMainDlg.
class Chrome : public ProgramTest {};

// ---- [SECTION] the about box
TEST_F(Chrome, AboutBoxOpensFromEveryPlaceAndLeavesTheDialogAsItWas)
{
    // One way in and one way out: open brings up the about box from the main window, close ends it
    // from inside, and result is what the box must then return. line goes into the trace, so a
    // failure names its row.
    struct Case {
        int line;
        const char* name;
        std::function<void(HWND)> open;
        std::optional<UINT> popupChoice; // through the right-click popup
        std::function<void(HWND)> close;
        INT_PTR result;
    };
    // The row with the low bits sends 0x0010 | 0xF = 0x001F, which must still count as 0x0010 once
    // the system's four bits are masked off. WM_CLOSE has to end the box as Cancel does. The last
    // row relies on item 0 of functions.dat having the function AUTHORS.
    const std::vector<Case> cases = {
        {__LINE__, "&About... in the bar", [](HWND h) { SendCommand(h, ID_APP_ABOUT); }, {},
         [](HWND h) { SendCommand(h, IDOK); }, IDOK},
        {__LINE__, "&About... in the right-click popup", [](HWND h) { SendRightClick(h, 10, 10); }, ID_APP_ABOUT,
         [](HWND h) { SendCommand(h, IDCANCEL); }, IDCANCEL},
        {__LINE__, "the system menu's entry", [](HWND h) { SendSysCommand(h, IDM_ABOUTBOX); }, {},
         [](HWND h) { SendMessageA(h, WM_CLOSE, 0, 0); }, IDCANCEL},
        {__LINE__, "the system menu's entry with the system's low bits", [](HWND h) { SendSysCommand(h, IDM_ABOUTBOX | 0xF); },
         {}, [](HWND h) { SendCommand(h, IDOK); }, IDOK},
        {__LINE__, "an AUTHORS item", [](HWND h) { SendCommand(h, FIRST_ITEM_COMMAND + 0); }, {},
         [](HWND h) { SendCommand(h, IDOK); }, IDOK},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        std::string barBefore, barAfter;
        bool bMainStillRunning = false;
        std::size_t nMenusBefore = 0, nMenusAtAbout = 0;
        // The callback runs inside RunProgram(), so the locals it captures by reference are still
        // alive. The main dialog's result of 42 differs from IDOK and IDCANCEL, so an about box
        // that ended the wrong dialog would show.
        ScriptedHost& host = MainDialog([&](HWND hwnd) {
            // Loading first puts the tree's popup in the bar, so the comparison of the two dumps
            // would notice its loss, and it gives the last row an item to choose.
            SendCommand(hwnd, ID_MENU_LOAD);
            barBefore = BarDump(hwnd);
            // Counted before c.open, so a right-click popup still alive under the about box would
            // raise the second count.
            nMenusBefore = platform::LiveMenuCount();
            c.open(hwnd);
            // A choice from the right-click popup comes as a posted command, so it has to be
            // delivered before the bar is dumped again. The other rows open the box within c.open
            // itself.
            m_host.DeliverPosted();
            barAfter = BarDump(hwnd);
            // Still open: an item still answers.
            SendCommand(hwnd, FIRST_ITEM_COMMAND + 3);
            // Item 3 has no function and answers with a message box. The list was emptied after
            // the previous row, so a box here comes from this one.
            bMainStillRunning = !m_host.messageBoxes.empty();
        }, 42);
        // Expectations are queued in the order the callback raises them: file dialog, popup if
        // there is one, about box, message box.
        host.ExpectFileDialog(DataFile("functions.dat"));
        if (c.popupChoice)
            host.ExpectPopup(*c.popupChoice);
        host.ExpectDialog(IDD_ABOUTBOX, [&](HWND hwnd) {
            nMenusAtAbout = platform::LiveMenuCount();
            c.close(hwnd);
        }).ExpectMessageBox();
        EXPECT_EQ(RunProgram(), 0);

        // The dialog records pile up over the rows, two for each: the first row expects 2 and the
        // fifth 10. The row's index comes from the address of c, so c must stay a reference into
        // the vector.
        ASSERT_EQ(m_host.dialogs.size(), 2u * (static_cast<std::size_t>(&c - cases.data()) + 1));
        const ScriptedHost::DialogRecord& about = m_host.dialogs.back();
        EXPECT_EQ(about.templateId, IDD_ABOUTBOX);
        EXPECT_EQ(about.result, c.result);
        EXPECT_EQ(barAfter, barBefore);
        // A popup's choice arrives after the popup is gone.
        EXPECT_EQ(nMenusAtAbout, nMenusBefore) << "a menu was still open under the about box";
        EXPECT_TRUE(bMainStillRunning);
        // Records stand in the order the dialogs opened, so the main dialog comes just before its
        // about box although it ended later.
        EXPECT_EQ(m_host.dialogs[m_host.dialogs.size() - 2].result, 42) << "the main dialog ended early";
        // Only the message boxes are cleared, because bMainStillRunning asks whether there are
        // any; the dialog count above allows for earlier rows.
        m_host.messageBoxes.clear();
    }
}

// ---- [SECTION] the system menu and the icons
TEST_F(Chrome, SystemMenuEndsWithTheAboutEntryAndTheDialogCarriesItsIcon)
{
    HICON big = nullptr, small = nullptr;
    MenuSnapshot systemMenu;
    std::string systemMenuDump;
    MainDialog([&](HWND hwnd) {
        // FALSE asks for the window's own menu, while TRUE would reset it to the standard one and
        // lose the about entry. The snapshot is taken now because the menu belongs to the window's
        // record.
        systemMenu = SnapshotMenu(GetSystemMenu(hwnd, FALSE));
        systemMenuDump = SystemMenuDump(hwnd);
        big = platform::WindowIcon(hwnd, ICON_BIG);
        small = platform::WindowIcon(hwnd, ICON_SMALL);
    });
    EXPECT_EQ(RunProgram(), 0);

    // The standard entries of a dialog frame without minimize or maximize box, then the about entry.
    EXPECT_EQ(systemMenuDump, R"(item 61728 "&Restore" none grayed
item 61456 "&Move" none
item 61440 "&Size" none grayed
item 61472 "Mi&nimize" none grayed
item 61488 "Ma&ximize" none grayed
separator
item 61536 "&Close\tAlt+F4" none default
separator
item 16 "&About OstrelDemo..." none
)");

    // Stops the test here if the menu is too short, since the lines below index back as far as the
    // third entry from the end.
    ASSERT_GE(systemMenu.size(), 3u) << "the standard entries, a separator and the about entry";
    const auto& separator = systemMenu[systemMenu.size() - 2];
    const auto& about = systemMenu.back();
    EXPECT_TRUE(separator.IsSeparator());
    EXPECT_EQ(about.text, "&About OstrelDemo...");
    EXPECT_EQ(about.command, static_cast<UINT>(IDM_ABOUTBOX));
    EXPECT_FALSE(systemMenu[systemMenu.size() - 3].IsSeparator()) << "one separator, not two";

    ASSERT_NE(big, nullptr);
    // Compares handles, so it relies on loading the same icon id twice giving the same handle.
    EXPECT_EQ(big, LoadIconA(IDR_MAINFRAME));
    EXPECT_EQ(small, big);
    EXPECT_EQ(m_host.iconChanges.size(), 2u) << "the big icon, then the small one";
}

// The program's resources with one change: the main dialog's style, or string 101.
class ChangedResources {
public:
    // An empty optional leaves that resource as it is. Dropping the text wins over replacing it,
    // because the entry is erased before aboutText is looked at.
    ChangedResources(std::optional<DWORD> style, std::optional<std::string> aboutText, bool bDropAboutText)
    {
        const platform::ResourceSet& base = ostrel::Resources();
        // Works on copies, since the program's own set is const and shared by the whole process.
        m_dialogs.assign(base.dialogs.begin(), base.dialogs.end());
        m_strings.assign(base.strings.begin(), base.strings.end());
        for (platform::DialogTemplate& d : m_dialogs)
            if (d.id == IDD_MAIN_DIALOG && style)
                d.style = *style;
        for (auto it = m_strings.begin(); it != m_strings.end();) {
            if (it->id == IDS_ABOUTBOX && bDropAboutText) {
                // erase returns the entry after the removed one, so the loop continues without
                // advancing; another step would skip an entry.
                it = m_strings.erase(it);
                continue;
            }
            if (it->id == IDS_ABOUTBOX && aboutText)
                it->text = *aboutText;
            ++it;
        }
        // Made last, when both vectors have their final contents. Menus, bitmaps and icons are
        // passed on unchanged.
        m_set = platform::ResourceSet{m_dialogs, base.menus, m_strings, base.bitmaps, base.icons};
    }
    const platform::ResourceSet& Set() const { return m_set; }

private:
    std::vector<platform::DialogTemplate> m_dialogs;
    std::vector<platform::StringResource> m_strings;
    platform::ResourceSet m_set;
};

TEST_F(Chrome, AboutEntryOnlyWithASystemMenuAndAText)
{
    // Repeats the style of the main dialog's template, so that the second row differs from it by
    // WS_SYSMENU alone. It has to follow any change made there.
    const DWORD style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    struct Case {
        int line;
        const char* name;
        std::optional<DWORD> style;
        std::optional<std::string> text;
        bool bDrop;
        bool bSystemMenu;
        bool bAboutEntry;
    };
    // For the text, {} means unchanged, while std::string() is a real change to an empty string.
    const std::vector<Case> cases = {
        {__LINE__, "as shipped", {}, {}, false, true, true},
        {__LINE__, "no system menu", style & ~WS_SYSMENU, {}, false, false, false},
        {__LINE__, "string 101 empty", {}, std::string(), false, true, false},
        {__LINE__, "string 101 missing", {}, {}, true, true, false},
        {__LINE__, "another text", {}, std::string("&Credits"), false, true, true},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        ChangedResources changed(c.style, c.text, c.bDrop);
        // Declared after changed and so destroyed before it: the set stays alive for as long as it
        // is in use.
        platform::testing::ScopedResources scoped(changed.Set());
        MenuHandle systemMenu = nullptr;
        MenuSnapshot entries;
        MainDialog([&](HWND hwnd) {
            systemMenu = GetSystemMenu(hwnd, FALSE);
            entries = SnapshotMenu(systemMenu);
        });
        EXPECT_EQ(RunProgram(), 0);
        // The dialog is gone by now, so the handle is only compared with null; the entries were
        // copied while it was up.
        EXPECT_EQ(systemMenu != nullptr, c.bSystemMenu);
        if (!c.bSystemMenu)
            continue;
        ASSERT_FALSE(entries.empty());
        const bool bAbout = entries.back().command == static_cast<UINT>(IDM_ABOUTBOX);
        EXPECT_EQ(bAbout, c.bAboutEntry);
        if (bAbout)
            EXPECT_EQ(entries.back().text, c.text.value_or("&About OstrelDemo..."));
        else
            EXPECT_FALSE(entries.back().IsSeparator()) << "no separator without the entry";
    }
}

// ---- [SECTION] what the framework asks of the window
// The main dialog with a record of the messages it sends itself.
class CProbeDlg : public CMainDlg {
public:
    std::vector<std::pair<UINT, WPARAM>> sent; // WM_SETICON and WM_ICONERASEBKGND, in order
    // How many icons had been drawn when the erase message arrived; zero means that erasing came
    // first.
    std::size_t nDrawnAtErase = 0;
    // Starts as neither TRUE nor FALSE, so an OnInitDialog that never ran cannot pass for either.
    BOOL initResult = -1;
    ScriptedHost* pHost = nullptr;

    HICON Icon() const { return m_hIcon; }

    BOOL OnInitDialog() override
    {
        initResult = CMainDlg::OnInitDialog();
        return initResult;
    }

protected:
    // Puts the probe's two handlers in front of CMainDlg's map, which still serves every other
    // message. The base call is qualified because a virtual one would come back here, and both
    // objects are static because the map is returned by address.
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnMessageEntry<&CProbeDlg::OnSetIcon>(WM_SETICON),
            OnMessageEntry<&CProbeDlg::OnIconEraseBackground>(WM_ICONERASEBKGND),
        };
        static const MessageMap map{CMainDlg::GetMessageMap(), entries};
        return &map;
    }

private:
    LRESULT OnSetIcon(WPARAM wParam, LPARAM)
    {
        sent.emplace_back(WM_SETICON, wParam);
        // Recording must not swallow the message, so Default() still gives it its usual
        // processing.
        return Default();
    }
    LRESULT OnIconEraseBackground(WPARAM wParam, LPARAM)
    {
        sent.emplace_back(WM_ICONERASEBKGND, wParam);
        nDrawnAtErase = pHost ? pHost->drawnIcons.size() : 0;
        return Default();
    }
};

TEST_F(Chrome, InitialisationSetsTheBigThenTheSmallIconAndAsksForTheFocus)
{
    CProbeDlg dlg;
    m_host.ExpectDialog(IDD_MAIN_DIALOG);
    // The probe is run directly, since RunProgram() would not use this object. With no callback
    // and no result given, the scripted dialog ends with IDOK.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // TRUE from OnInitDialog asks for the focus to be set on the default control.
    EXPECT_EQ(dlg.initResult, TRUE);
    using Sent = std::vector<std::pair<UINT, WPARAM>>;
    EXPECT_EQ(dlg.sent, (Sent{{WM_SETICON, ICON_BIG}, {WM_SETICON, ICON_SMALL}}));
}

TEST_F(Chrome, MinimisedTheIconIsPaintedCentredOnAnErasedBackground)
{
    struct Case {
        int line;
        const char* name;
        RECT client;
        int cxIcon, cyIcon;
        int x, y;
    };
    // The positions follow (client - icon + 1) / 2, rounded towards zero. For the odd client that
    // is (101 - 32 + 1) / 2 = 35 across and (51 - 32 + 1) / 2 = 10 down; for the small one, -11 /
    // 2 = -5 and -21 / 2 = -10. Leaving out the + 1 would give 34, 9, -6 and -11, so these two
    // rows pin it down.
    const std::vector<Case> cases = {
        {__LINE__, "even client", {0, 0, 442, 256}, 32, 32, 205, 112},
        {__LINE__, "odd client", {0, 0, 101, 51}, 32, 32, 35, 10},
        {__LINE__, "another icon size", {0, 0, 100, 100}, 48, 16, 26, 42},
        {__LINE__, "client smaller than the icon", {0, 0, 20, 10}, 32, 32, -5, -10},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // A host for each row, so that no size, metric or drawn icon carries over.
        ScriptedHost host;
        host.clientRect = c.client;
        host.systemMetrics[SM_CXICON] = c.cxIcon;
        host.systemMetrics[SM_CYICON] = c.cyIcon;
        host.iconic = true;
        CProbeDlg dlg;
        dlg.pHost = &host;
        HWND window = nullptr;
        host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
            window = hwnd;
            // Forgets the two WM_SETICON messages of the initialisation, so that only what
            // painting sends is left.
            dlg.sent.clear();
            SendMessageA(hwnd, WM_PAINT, 0, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);

        ASSERT_EQ(dlg.sent.size(), 1u);
        EXPECT_EQ(dlg.sent[0].first, WM_ICONERASEBKGND);
        EXPECT_NE(dlg.sent[0].second, 0u) << "the painting device context";
        // Zero is also the starting value; the single recorded message checked above is what shows
        // that the erase took place.
        EXPECT_EQ(dlg.nDrawnAtErase, 0u) << "erased before the icon is drawn";
        ASSERT_EQ(host.drawnIcons.size(), 1u);
        EXPECT_EQ(host.drawnIcons[0].window, window);
        EXPECT_EQ(host.drawnIcons[0].x, c.x);
        EXPECT_EQ(host.drawnIcons[0].y, c.y);
        EXPECT_EQ(host.drawnIcons[0].icon, dlg.Icon());
    }
}

TEST_F(Chrome, NotMinimisedPaintingIsLeftToTheFramework)
{
    CProbeDlg dlg;
    m_host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
        dlg.sent.clear();
        SendMessageA(hwnd, WM_PAINT, 0, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // CProbeDlg would have recorded an erase message, so an empty list shows that the icon branch
    // was not taken.
    EXPECT_TRUE(dlg.sent.empty());
    EXPECT_TRUE(m_host.drawnIcons.empty());
}

TEST_F(Chrome, DraggedMinimisedTheDialogShowsItsIcon)
{
    LRESULT cursor = 0;
    HICON icon = nullptr;
    MainDialog([&](HWND hwnd) {
        // The answer to WM_QUERYDRAGICON is the icon handle itself, carried in an LRESULT.
        cursor = SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0);
        icon = platform::WindowIcon(hwnd, ICON_BIG);
    });
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(cursor, reinterpret_cast<LRESULT>(icon));
}

TEST_F(Chrome, OtherSystemCommandsGetTheirUsualProcessing)
{
    HWND window = nullptr;
    MainDialog([&](HWND hwnd) {
        window = hwnd;
        SendSysCommand(hwnd, SC_MOVE);
        SendSysCommand(hwnd, SC_MOVE | 0x2); // the low bits are the system's
        SendSysCommand(hwnd, 0x0020);        // near the about entry, but not it
    }, 5);
    EXPECT_EQ(RunProgram(), 0);
    using Commands = std::vector<std::pair<HWND, UINT>>;
    // The second SC_MOVE arrives without its low bits: 0xF012 becomes 0xF010. The 0x0020 command
    // is not in the list, and as no about box is queued, it must not open one either.
    EXPECT_EQ(m_host.systemCommands, (Commands{{window, SC_MOVE}, {window, SC_MOVE}}));
    EXPECT_EQ(m_host.dialogs[0].result, 5) << "nothing ended the dialog";
}

} // namespace
