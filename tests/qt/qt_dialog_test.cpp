// A dialog template becomes a Qt window: controls at their dialog-unit rectangles in pixels,
// the menu bar above a client area of the template's size, the caption, the default button,
// and the messages its keys, frame, mouse and painting send.

#include "qt_test_support.h"

#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/testing/test_resources.h"
#include "platform/window_menu.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

using namespace platform;
using qt_test::Message;
using qt_test::TestWindow;

constexpr int kMainDialog = 102;
constexpr int kAboutDialog = 100;
constexpr int kAboutIcon = 105;
// Matches no entry in Dialogs(), which is what the refusal test relies on.
constexpr int kMissingDialog = 999;
// The three channels differ, so an icon decoded or painted with red and blue swapped would not
// compare equal.
constexpr COLORREF kIconColour = RGB(200, 30, 40);
// Has neither a minimise nor a maximise box. The minimise test adds WS_MINIMIZEBOX itself, and the
// caption test expects both buttons to be absent.
constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;

// The order of the controls matters: tests find widgets by position. In the main dialog 0 is OK, 1
// the group box and 2 the first static text. In the about dialog 1 is the icon and 3 the text with
// the ampersands. Rectangles are x, y, width and height in dialog units. Being static, the list
// outlives the fixtures that use it.
const std::vector<DialogTemplate>& Dialogs()
{
    static const std::vector<DialogTemplate> dialogs = {
        {kMainDialog, "OstrelDemo", 0, 0, 294, 134, kDialogStyle, "MS Sans Serif", 8, 0,
         {
             {ControlKind::DefPushButton, IDOK, "OK", 0, 236, 7, 50, 14, WS_TABSTOP},
             {ControlKind::GroupBox, -1, "Infos", 0, 13, 10, 215, 110, 0},
             {ControlKind::StaticText, -1, "This demo demonstrates the use of Ostrel object.", 0, 18, 25, 200, 13, 0},
             {ControlKind::StaticText, -1, "Click on Options->Load... to open a menu configuration file.", 0, 18, 38, 196, 12, 0},
             {ControlKind::StaticText, -1, "Then your Ostrel will be loaded in the menu bar.", 0, 18, 51, 198, 11, 0},
             {ControlKind::StaticText, -1, "Depending on your selection you will have different function calls.", 0, 18, 65, 200, 18, 0},
             {ControlKind::StaticText, -1, "You can also use right-click menu to see that it can be load into a popup menu as well.", 0, 17, 84, 200, 23, 0},
         }},
        {kAboutDialog, "About OstrelDemo", 0, 0, 229, 87, kDialogStyle, "MS Sans Serif", 8, 0,
         {
             {ControlKind::DefPushButton, IDOK, "OK", 0, 172, 7, 50, 14, WS_TABSTOP},
             {ControlKind::Icon, -1, "", kAboutIcon, 9, 13, 21, 20, SS_ICON},
             {ControlKind::StaticText, -1, "Ostrel - version 2.0", 0, 38, 8, 132, 8, 0},
             {ControlKind::StaticText, -1, "Fish && Chips &Co", 0, 38, 21, 132, 51, 0},
         }},
    };
    return dialogs;
}

// Installs the templates and one icon for the length of a test. The members are built in the order
// they are declared, and each of the last three uses the one before it: bytes, image entry,
// resource set, installation. Destruction runs the other way, so the resources are withdrawn
// before the data behind them goes. Reordering the members would break this.
class DialogTest : public ::testing::Test {
protected:
    const DialogTemplate& Template(int id)
    {
        for (const DialogTemplate& t : Dialogs())
            if (t.id == id)
                return t;
        // An unknown id is a mistake in the test itself. Throwing ends the test with a failure,
        // where returning a reference would need some template to refer to.
        throw std::logic_error("no such template in the test");
    }

    std::vector<unsigned char> m_iconBytes = platform::testing::MakeIconFile(32, kIconColour);
    std::vector<ImageResource> m_icons = {{kAboutIcon, m_iconBytes}};
    ResourceSet m_set{Dialogs(), {}, {}, {}, m_icons};
    platform::testing::ScopedResources m_resources{m_set};
};

// The expectation is worked out here from the font alone, as Windows does: the average width of
// the 52 letters and the font's height, then x * cx / 4 and y * cy / 8 rounded.
struct BaseUnits {
    // Both numbers are pixels: x spans four horizontal dialog units and y spans eight vertical
    // ones.
    int x = 0;
    int y = 0;
    QRect ToPixels(int left, int top, int width, int height) const
    {
        // The product is taken as a double and rounded once at the end. With base units 6 and 13,
        // a button of 50 by 14 becomes 75 by 23, since 14 * 13 / 8 is 22.75. Integer division
        // would give 22 and miss by a pixel.
        auto scale = [](int v, int base, int div) { return static_cast<int>(std::lround(double(v) * base / div)); };
        return QRect(scale(left, x, 4), scale(top, y, 8), scale(width, x, 4), scale(height, y, 8));
    }
};

// The size is in points, so the base units derived from it follow the screen's resolution. For
// that reason the tests compute their pixel expectations at run time and hold no fixed numbers.
QFont SystemSans8()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    return font;
}

BaseUnits UnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The 52 letters are measured as one string and the average is rounded afterwards. An advance
    // of 320 pixels gives 320 / 52 = 6.15, so 6. Rounding letter by letter would add up the
    // errors.
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {static_cast<int>(std::lround(width / 52.0)), metrics.height()};
}

// Looks at direct children alone, so widgets that a control creates inside itself do not shift the
// positions. The result follows the client's child order, which the tests expect to be the order
// of the template.
QList<QWidget*> Controls(QWidget* client) { return client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

MenuHandle SimpleBar()
{
    // Appending the popup with MF_POPUP makes it part of the bar, so destroying the bar destroys
    // the popup too. Callers have just one handle to deal with.
    MenuHandle bar = CreateMenu();
    MenuHandle popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 32769, "&Load...");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Menu");
    return bar;
}

// ---- [SECTION] layout

TEST_F(DialogTest, ControlsStandAtTheirDialogUnitRectanglesInTheSystemSansSerif)
{
    TestWindow window(kMainDialog, kDialogStyle);
    // The checks run while Run() is in its modal loop, because the widgets exist only during the
    // run. Each such callback has to call End, or Run() would not return.
    window.onShown = [&] {
        const BaseUnits units = UnitsOf(SystemSans8());
        const DialogTemplate& t = Template(kMainDialog);
        QWidget* client = window.Client();
        ASSERT_NE(client, nullptr);
        const QList<QWidget*> controls = Controls(client);
        // The counts are compared first, since the loop indexes the widget list by the template's
        // positions.
        ASSERT_EQ(controls.size(), static_cast<qsizetype>(t.controls.size()));
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            const DialogControl& c = t.controls[i];
            QWidget* widget = controls[static_cast<qsizetype>(i)];
            SCOPED_TRACE(c.text);
            EXPECT_EQ(widget->geometry(), units.ToPixels(c.x, c.y, c.cx, c.cy));
            // QFontInfo gives the family actually used. Comparing the resolved families avoids a
            // false mismatch between an alias such as "Sans Serif" and the real font behind it.
            EXPECT_EQ(QFontInfo(widget->font()).family(), QFontInfo(SystemSans8()).family());
            EXPECT_EQ(widget->font().pointSize(), 8);
            switch (c.kind) {
            case ControlKind::DefPushButton: {
                auto* button = qobject_cast<QPushButton*>(widget);
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QString::fromStdString(c.text));
                EXPECT_TRUE(button->isDefault());
                break;
            }
            case ControlKind::GroupBox: {
                auto* group = qobject_cast<QGroupBox*>(widget);
                ASSERT_NE(group, nullptr);
                EXPECT_EQ(group->title(), QString::fromStdString(c.text));
                break;
            }
            case ControlKind::StaticText: {
                auto* label = qobject_cast<QLabel*>(widget);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), QString::fromStdString(c.text));
                // Word wrap and top-left alignment let a long sentence use the full height of its
                // rectangle. Plain text format keeps characters such as "<" or ">" in a template
                // from being read as markup.
                EXPECT_TRUE(label->wordWrap());
                EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                break;
            }
            // A control kind without a case fails the test, so a kind newly added to the template
            // cannot pass unchecked.
            default: ADD_FAILURE() << "unexpected control kind"; break;
            }
        }
        // The client area is converted with the same rounding as the controls. With base units 6
        // and 13, 294 by 134 becomes 441 by 218, as 134 * 13 / 8 is 217.75.
        EXPECT_EQ(client->size(), units.ToPixels(0, 0, t.cx, t.cy).size());
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
    // The first message of a run must be WM_INITDIALOG, before any paint or command.
    ASSERT_FALSE(window.messages.empty());
    EXPECT_EQ(window.messages.front().message, WM_INITDIALOG);
}

TEST_F(DialogTest, IconControlTakesItsIconsSizeAndStaticTextKeepsOneAmpersandOfTwo)
{
    TestWindow window(kAboutDialog, kDialogStyle);
    window.onShown = [&] {
        const BaseUnits units = UnitsOf(SystemSans8());
        const QList<QWidget*> controls = Controls(window.Client());
        ASSERT_EQ(controls.size(), 4);
        auto* icon = qobject_cast<QLabel*>(controls[1]);
        ASSERT_NE(icon, nullptr);
        const QPixmap pixmap = icon->pixmap();
        ASSERT_FALSE(pixmap.isNull());
        // The colour shows that the pixels came from the installed icon file and that a label with
        // a blank pixmap would not do.
        EXPECT_EQ(qt_test::CentreColour(pixmap.toImage()), kIconColour);
        // As on Windows, an icon control shows its icon at the icon's own size.
        EXPECT_EQ(icon->geometry(), QRect(units.ToPixels(9, 13, 0, 0).topLeft(), QSize(32, 32)));
        auto* credits = qobject_cast<QLabel*>(controls[3]);
        ASSERT_NE(credits, nullptr);
        // "&&" yields one visible ampersand, while the single one before "Co" is a mnemonic mark
        // and disappears.
        EXPECT_EQ(credits->text(), QStringLiteral("Fish & Chips Co"));
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

TEST_F(DialogTest, MenuBarSitsAboveAClientAreaThatKeepsTheTemplatesSize)
{
    TestWindow window(kMainDialog, kDialogStyle);
    // The menu is attached before the run, so the window has to allow for the bar when it is first
    // laid out.
    ASSERT_TRUE(SetMenu(window.hwnd, SimpleBar()));
    window.onShown = [&] {
        const BaseUnits units = UnitsOf(SystemSans8());
        const QSize clientSize = units.ToPixels(0, 0, 294, 134).size();
        QWidget* dialog = window.Window();
        QWidget* client = window.Client();
        QMenuBar* bar = qt_test::Host().MenuBar(window.hwnd);
        ASSERT_NE(bar, nullptr);
        // The bar's height depends on the style and font, so it is read from the widget. What is
        // fixed is its place at the top and its width, equal to that of the client area.
        EXPECT_EQ(bar->geometry(), QRect(0, 0, clientSize.width(), bar->height()));
        EXPECT_GT(bar->height(), 0);
        EXPECT_EQ(client->geometry(), QRect(QPoint(0, bar->height()), clientSize));
        // The bar's height is added to the window and not taken from the client area, otherwise
        // the controls at the bottom would lose room.
        EXPECT_EQ(dialog->size(), QSize(clientSize.width(), bar->height() + clientSize.height()));

        // What the program asks through the platform functions.
        RECT rect{};
        ASSERT_TRUE(GetClientRect(window.hwnd, &rect));
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, clientSize.width());
        EXPECT_EQ(rect.bottom, clientSize.height());
        ASSERT_TRUE(GetWindowRect(window.hwnd, &rect));
        // RECT's right and bottom lie one past the last pixel, whereas QRect's right() and
        // bottom() are the last pixel. Comparing widths and heights avoids that difference of one.
        const QRect frame = dialog->frameGeometry();
        EXPECT_EQ(rect.left, frame.left());
        EXPECT_EQ(rect.top, frame.top());
        EXPECT_EQ(rect.right - rect.left, frame.width());
        EXPECT_EQ(rect.bottom - rect.top, frame.height());
        // The point is converted in place. Its origin is the client area below the menu bar, so
        // using the whole window would put y off by the bar's height.
        POINT origin{3, 4};
        ASSERT_TRUE(ClientToScreen(window.hwnd, &origin));
        const QPoint expected = client->mapToGlobal(QPoint(3, 4));
        EXPECT_EQ(origin.x, expected.x());
        EXPECT_EQ(origin.y, expected.y());
        EXPECT_EQ(GetSystemMetrics(SM_CYMENU), bar->height());
        EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18); // offscreen windows have no title bar
        EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), dialog->screen()->geometry().width());
        HDC dc = GetDC(window.hwnd);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), std::lround(dialog->screen()->logicalDotsPerInchY()));
        ReleaseDC(window.hwnd, dc);

        // Taking the bar away moves the client area up; its size stays.
        MenuHandle old = GetMenu(window.hwnd);
        ASSERT_TRUE(SetMenu(window.hwnd, nullptr));
        DestroyMenu(old);
        EXPECT_EQ(qt_test::Host().MenuBar(window.hwnd), nullptr);
        EXPECT_EQ(client->geometry(), QRect(QPoint(0, 0), clientSize));
        EXPECT_EQ(dialog->size(), clientSize);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

TEST_F(DialogTest, CaptionAndAFixedFrameWithoutMinimiseOrMaximiseBox)
{
    TestWindow window(kMainDialog, kDialogStyle);
    window.onShown = [&] {
        QWidget* dialog = window.Window();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("OstrelDemo"));
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // Equal minimum and maximum sizes are how Qt expresses a frame that cannot be resized.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// ---- [SECTION] keys, buttons and the frame

struct EndCase {
    // The result is checked twice: against what Run() returns and against the low word of the last
    // message, the WM_COMMAND that carries the button's id.
    int line;
    const char* name;
    std::function<void(TestWindow&)> act;
    std::vector<UINT> messages; // after WM_INITDIALOG, paint left out
    INT_PTR result;
};

TEST_F(DialogTest, KeysButtonsAndTheCloseButtonSendTheirMessages)
{
    auto okButton = [](TestWindow& w) { return qobject_cast<QPushButton*>(Controls(w.Client()).front()); };
    // A key or a click on a button goes straight to WM_COMMAND. Closing the frame takes the long
    // way: WM_SYSCOMMAND with SC_CLOSE, then WM_CLOSE, then WM_COMMAND with IDCANCEL. A handler
    // that wants to stop the closing can therefore step in at any of the three.
    const std::vector<EndCase> cases = {
        {__LINE__, "Enter presses the default button", [](TestWindow& w) { QTest::keyClick(w.Window(), Qt::Key_Return); },
         {WM_COMMAND}, IDOK},
        {__LINE__, "Escape is Cancel", [](TestWindow& w) { QTest::keyClick(w.Window(), Qt::Key_Escape); }, {WM_COMMAND}, IDCANCEL},
        {__LINE__, "clicking OK", [&](TestWindow& w) { QTest::mouseClick(okButton(w), Qt::LeftButton); }, {WM_COMMAND}, IDOK},
        {__LINE__, "the title bar's close button", [](TestWindow& w) { w.Window()->close(); },
         {WM_SYSCOMMAND, WM_CLOSE, WM_COMMAND}, IDCANCEL},
        // Where no window manager takes Alt+F4, the window does what its system menu says.
        {__LINE__, "Alt+F4", [](TestWindow& w) { QTest::keyClick(w.Window(), Qt::Key_F4, Qt::AltModifier); },
         {WM_SYSCOMMAND, WM_CLOSE, WM_COMMAND}, IDCANCEL},
    };
    for (const EndCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        TestWindow window(kMainDialog, kDialogStyle);
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            // The window is made active first, as key handling and the default button depend on
            // the active window.
            ASSERT_TRUE(qt_test::Activate(dialog));
            c.act(window);
        };
        EXPECT_EQ(window.Run(), c.result);
        std::vector<UINT> seen;
        std::vector<Message> kept;
        for (const Message& m : window.messages) {
            // WM_INITDIALOG is the same for all rows, and the number of paints depends on the
            // window system, so neither belongs in the comparison.
            if (m.message == WM_INITDIALOG || m.message == WM_PAINT)
                continue;
            seen.push_back(m.message);
            kept.push_back(m);
        }
        EXPECT_EQ(seen, c.messages);
        // The emptiness checks come before front() and back(), which are undefined on an empty
        // vector. A missing message has already failed the comparison above.
        if (!kept.empty() && kept.front().message == WM_SYSCOMMAND) {
            EXPECT_EQ(kept.front().wParam, SC_CLOSE);
        }
        if (!kept.empty()) {
            EXPECT_EQ(LOWORD(kept.back().wParam), c.result);
        }
    }
}

TEST_F(DialogTest, EndingDuringInitDialogNeverShowsTheWindow)
{
    TestWindow window(kMainDialog, kDialogStyle);
    window.handler = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        // Returning false leaves the message to the default handling; returning true means that
        // result holds the answer.
        if (message != WM_INITDIALOG)
            return false;
        window.End(7);
        result = TRUE;
        return true;
    };
    EXPECT_EQ(window.Run(), 7);
    // No paint and no window afterwards together show that the dialog ended without appearing,
    // while the value given to End still came through Run().
    EXPECT_TRUE(window.Of(WM_PAINT).empty());
    EXPECT_EQ(window.Window(), nullptr);
}

TEST_F(DialogTest, TheFirstEndOfARunDecidesItsResult)
{
    // OK pressed, then a close that the loop handles before it stops: the dialog ended with OK.
    TestWindow window(kMainDialog, kDialogStyle);
    // End does not leave the callback, so the second call is really made and must not overwrite
    // the first value.
    window.onShown = [&] {
        window.End(IDOK);
        window.End(IDCANCEL);
    };
    EXPECT_EQ(window.Run(), IDOK);
    // The same rule is checked on the path where the dialog ends before its loop has started, with
    // values that differ from the button ids.
    TestWindow early(kMainDialog, kDialogStyle);
    early.handler = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_INITDIALOG)
            return false;
        early.End(3);
        early.End(4);
        result = TRUE;
        return true;
    };
    EXPECT_EQ(early.Run(), 3);
}

TEST_F(DialogTest, MissingTemplateOrARunningWindowIsRefused)
{
    TestWindow missing(kMissingDialog, kDialogStyle);
    // With no template there is nothing to create, so Run() returns -1 and not even WM_INITDIALOG
    // is sent.
    EXPECT_EQ(missing.Run(), -1);
    EXPECT_TRUE(missing.messages.empty());

    TestWindow window(kMainDialog, kDialogStyle);
    // Starts at 0 so that the -1 expected below can come only from the second RunModal. That
    // refusal must not disturb the run in progress, which still ends with IDOK.
    INT_PTR again = 0;
    window.onShown = [&] {
        again = qt_test::Host().RunModal(window.hwnd);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
    EXPECT_EQ(again, -1);
}

TEST_F(DialogTest, NestedDialogRunsCentredOverItsOwnerAndGivesTheKeyboardBack)
{
    TestWindow outer(kMainDialog, kDialogStyle);
    TestWindow inner(kAboutDialog, kDialogStyle);
    INT_PTR innerResult = 0;
    inner.onShown = [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), inner.Window());
        // The test gives the inner dialog no owner, yet its parent must be the dialog already
        // running.
        EXPECT_EQ(inner.Window()->parentWidget(), outer.Window());
        EXPECT_TRUE(outer.Window()->isVisible());
        // Rounding odd and even sizes can move each centre by a pixel, hence the tolerance of two
        // in total.
        const QPoint offset = inner.Window()->frameGeometry().center() - outer.Window()->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        EXPECT_TRUE(qt_test::Activate(inner.Window()));
        inner.End(IDCANCEL);
    };
    outer.onShown = [&] {
        // Moved off the screen's centre, so centring on the screen would show.
        outer.Window()->move(outer.Window()->pos() + QPoint(-40, 30));
        ASSERT_TRUE(qt_test::Activate(outer.Window()));
        // The inner run is a loop inside the outer dialog's callback. The outer dialog stays alive
        // and visible throughout and continues when Run() returns.
        innerResult = inner.Run();
        EXPECT_EQ(inner.Window(), nullptr);
        EXPECT_TRUE(outer.Window()->isVisible());
        // Activation arrives as an event after the inner window has closed, so it is waited for
        // instead of being read at once.
        EXPECT_TRUE(qt_test::WaitFor([&] { return QApplication::activeWindow() == outer.Window(); }, 1000))
            << "the keyboard did not come back to the owner";
        outer.End(IDOK);
    };
    EXPECT_EQ(outer.Run(), IDOK);
    EXPECT_EQ(innerResult, IDCANCEL);
}

// One row pairs a blocking call with a test that recognises the widget it opens, so the same
// checks can run on three unrelated Qt classes.
struct BoxCase {
    int line;
    const char* name;
    std::function<void(HWND owner)> open;     // opens the box and returns once it has closed
    std::function<bool(QWidget*)> isIt;
};

TEST_F(DialogTest, BoxesOpenCentredOverTheRunningDialogAndGiveTheKeyboardBack)
{
    // The first row sets no owner and must still be placed over the running dialog. The other two
    // name the window in the request. The file dialog row also checks that a later change of size
    // does not leave the box off centre.
    const std::vector<BoxCase> cases = {
        {__LINE__, "message box without an owner",
         [](HWND) {
             MessageBoxRequest request;
             request.text = "Item selected";
             request.flags = MB_ICONINFORMATION;
             qt_test::Host().MessageBox(request);
         },
         [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }},
        {__LINE__, "colour dialog owned by the window",
         [](HWND owner) {
             ColorDialogRequest request;
             request.owner = owner;
             qt_test::Host().ColorDialog(request);
         },
         [](QWidget* w) { return qobject_cast<QColorDialog*>(w) != nullptr; }},
        // It widens itself to show its listing's columns whole, after it has been placed.
        {__LINE__, "open-file dialog owned by the window",
         [](HWND owner) {
             FileDialogRequest request;
             request.owner = owner;
             qt_test::Host().FileDialog(request);
         },
         [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; }},
    };
    for (const BoxCase& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        TestWindow window(kMainDialog, kDialogStyle);
        window.onShown = [&] {
            QWidget* dialog = window.Window();
            // The move sets the dialog's centre apart from the screen's, so a box centred on the
            // screen would fail the check.
            dialog->move(dialog->pos() + QPoint(30, -20));
            ASSERT_TRUE(qt_test::Activate(dialog));
            bool seen = false;
            qt_test::WhenModalWidget(c.isIt, [&](QWidget* box) {
                seen = true;
                EXPECT_EQ(box->parentWidget(), dialog);
                const QPoint offset = box->frameGeometry().center() - dialog->frameGeometry().center();
                EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
                EXPECT_TRUE(qt_test::Activate(box));
                // Escape closes all three kinds of box, which lets the blocking call in open
                // return.
                QTest::keyClick(box, Qt::Key_Escape);
            });
            c.open(window.hwnd);
            // Without this check a box that never opened would pass, because the expectations
            // above would not have run.
            EXPECT_TRUE(seen);
            EXPECT_TRUE(qt_test::WaitFor([&] { return QApplication::activeWindow() == dialog; }, 1000))
                << "the keyboard did not come back to the dialog";
            window.End(IDOK);
        };
        EXPECT_EQ(window.Run(), IDOK);
    }
}

// ---- [SECTION] mouse

TEST_F(DialogTest, RightButtonSendsTheClientPointUnlessOnAButton)
{
    TestWindow window(kMainDialog, kDialogStyle);
    ASSERT_TRUE(SetMenu(window.hwnd, SimpleBar()));
    window.onShown = [&] {
        QWidget* client = window.Client();
        const QList<QWidget*> controls = Controls(client);
        QWidget* button = controls[0];
        QWidget* label = controls[2];
        struct Click {
            int line;
            const char* name;
            QWidget* target;
            QPoint at;           // in the target's coordinates
            bool sends;
        };
        const std::vector<Click> clicks = {
            {__LINE__, "empty client area", client, QPoint(5, 6), true},
            {__LINE__, "a static text lets it through", label, QPoint(10, 3), true},
            {__LINE__, "a push button keeps it", button, QPoint(4, 4), false},
        };
        for (const Click& click : clicks) {
            const ::testing::ScopedTrace trace(__FILE__, click.line, click.name);
            // Messages from the previous click and from the set-up are dropped, so the count of
            // one below belongs to this click.
            window.messages.clear();
            QTest::mouseClick(click.target, Qt::RightButton, {}, click.at);
            const std::vector<Message> sent = window.Of(WM_RBUTTONDOWN);
            if (!click.sends) {
                EXPECT_TRUE(sent.empty());
                continue;
            }
            ASSERT_EQ(sent.size(), 1u);
            // The message carries client coordinates whichever widget was hit. With base units 6
            // and 13 the label stands at (27, 41), so its point (10, 3) is expected as (37, 44).
            const QPoint expected = click.target->mapTo(client, click.at);
            EXPECT_TRUE(sent[0].wParam & MK_RBUTTON);
            // x is in the low word and y in the high word: (37, 44) is 44 * 65536 + 37 = 2883621.
            // The casts to short keep the sign, as a client coordinate can be negative.
            const auto point = static_cast<std::uintptr_t>(sent[0].lParam);
            EXPECT_EQ(static_cast<short>(LOWORD(point)), expected.x());
            EXPECT_EQ(static_cast<short>(HIWORD(point)), expected.y());
        }
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

// ---- [SECTION] icons and painting

// The centre colour of the window's icon at 32 pixels; nullopt while it has none.
std::optional<COLORREF> IconColour(const QWidget* window)
{
    const QIcon icon = window->windowIcon();
    // An icon without any size has no pixels to read. Returning nullopt keeps "no icon" apart from
    // an icon with a black centre.
    if (icon.availableSizes().isEmpty())
        return std::nullopt;
    return qt_test::CentreColour(icon.pixmap(32, 32).toImage());
}

TEST_F(DialogTest, SetIconGivesTheWindowItsIcon)
{
    TestWindow window(kMainDialog, kDialogStyle);
    window.onShown = [&] {
        // Checked before the message is sent, so the colour found afterwards must come from
        // WM_SETICON and not from a default icon.
        EXPECT_EQ(IconColour(window.Window()), std::nullopt);
        HICON icon = LoadIconA(kAboutIcon);
        ASSERT_NE(icon, nullptr);
        SendMessageA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        EXPECT_EQ(IconColour(window.Window()), kIconColour);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

TEST_F(DialogTest, IconsSetDuringInitDialogAreTheWindowsWhenItShows)
{
    TestWindow window(kMainDialog, kDialogStyle);
    HICON icon = LoadIconA(kAboutIcon);
    ASSERT_NE(icon, nullptr);
    window.handler = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_INITDIALOG) {
            // At this point the window has not been shown yet. The icons have to be kept until it
            // is, or the check in onShown would find none.
            SendMessageA(window.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessageA(window.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
        // False is returned for WM_INITDIALOG too, so the default handling still takes place after
        // the icons are set.
        return false;
    };
    window.onShown = [&] {
        EXPECT_EQ(IconColour(window.Window()), kIconColour);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

TEST_F(DialogTest, PaintMessageDrawsTheIconIntoTheClientArea)
{
    TestWindow window(kMainDialog, kDialogStyle);
    HICON icon = LoadIconA(kAboutIcon);
    ASSERT_NE(icon, nullptr);
    // The samples taken later are the icon's centre, (436, 76), and a point just outside its
    // corner, (416, 56). If the layout of the template changes, both must stay clear of the
    // controls.
    const QPoint at(420, 60); // clear of every control, the group box too
    window.handler = [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_PAINT)
            return false;
        PAINTSTRUCT paint;
        // Drawing takes place between BeginPaint and EndPaint, the pair that provides the device
        // context for this paint and gives it back.
        HDC dc = BeginPaint(window.hwnd, &paint);
        EXPECT_TRUE(DrawIcon(dc, at.x(), at.y(), icon));
        EndPaint(window.hwnd, &paint);
        result = 0;
        return true;
    };
    window.onShown = [&] {
        QImage image(window.Client()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // render() makes the client area paint into the image at once, so the pixels can be read
        // without waiting for the window system. The white fill gives untouched pixels a known
        // colour.
        window.Client()->render(&image);
        const QColor inside = image.pixelColor(at + QPoint(16, 16));
        const QColor outside = image.pixelColor(at - QPoint(4, 4));
        EXPECT_EQ(RGB(inside.red(), inside.green(), inside.blue()), kIconColour);
        // The outside sample shows that the icon was drawn at the requested place and did not
        // simply fill the area.
        EXPECT_NE(RGB(outside.red(), outside.green(), outside.blue()), kIconColour);
        // Outside a paint there is nothing to draw on: refused quietly.
        HDC dc = GetDC(window.hwnd);
        DrawIcon(dc, 0, 0, icon);
        ReleaseDC(window.hwnd, dc);
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
    // Confirms that the drawing went through the message handler, as a program's own painting
    // would.
    EXPECT_FALSE(window.Of(WM_PAINT).empty());
}

TEST_F(DialogTest, MinimiseAndRestoreReachTheWindow)
{
    // The minimise box is added here because the common style lacks it.
    TestWindow window(kMainDialog, kDialogStyle | WS_MINIMIZEBOX);
    window.onShown = [&] {
        EXPECT_FALSE(IsIconic(window.hwnd));
        SendMessageA(window.hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        // Read directly after SendMessageA, with no wait between: the state has to change within
        // the call, as a program calling IsIconic next would expect.
        EXPECT_TRUE(IsIconic(window.hwnd));
        SendMessageA(window.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        EXPECT_FALSE(IsIconic(window.hwnd));
        window.End(IDOK);
    };
    EXPECT_EQ(window.Run(), IDOK);
}

} // namespace
