// Long texts stay on the screen: a message box is never wider or taller than the screen's
// available area and its OK button stays on it; a menu entry wider than its share of the screen
// is shown shortened, its whole text kept in its tooltip and for screen readers. Run at a device
// pixel ratio of 1, and again of 2 (QT_SCALE_FACTOR=2 and the argument --ratio=2).

#include "qt_test_support.h"

#include "platform/menu.h"
#include "platform/text_limits.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;

// The expected ratio comes from the command line, not from the screen, so a scale factor that did
// not take effect shows up as a mismatch. Without that exact argument it is 1.
int Ratio() { return QCoreApplication::arguments().contains(QStringLiteral("--ratio=2")) ? 2 : 1; }

// In global, device-independent coordinates, whose origin need not be 0,0. Callers therefore
// compare whole rectangles or offset from left() and top().
QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Joins numbered words with single spaces and none at the ends: Words(3) gives "word0 word1
// word2", and Words(0) an empty string.
std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + std::string("word") + std::to_string(i);
    return text;
}

// One character, so a text ending in three separate dots does not pass the endsWith checks.
const QString kEllipsis(QChar(0x2026));

// ---- [SECTION] message boxes

TEST(LongTexts, AMessageBoxStaysWithinTheScreenWithItsButtonOnIt)
{
    // Whether the text is cut depends on the screen's height; some texts never are, some always.
    enum class Cut { Never, Always, WhereTooTall };
    struct Case {
        int line;
        const char* name;
        std::string text;
        Cut cut;
        // False for the long runs of one letter: they have no space to wrap at, so line breaks may
        // be put into them. Such texts are compared with spaces and newlines taken out.
        bool keptAsItIs; // when not cut, shown exactly as given
    };
    const std::vector<Case> cases = {
        {__LINE__, "a short message", "Item selected\nItem Name: Alpha", Cut::Never, true},
        {__LINE__, "a name of 20 words", "Item selected\nItem Name: " + Words(20), Cut::Never, true},
        {__LINE__, "a name of 200 letters", "Item Name: " + std::string(200, 'N'), Cut::WhereTooTall, false},
        {__LINE__, "a name of 3,000 letters", "Item selected\nItem Name: " + std::string(3000, 'N') + "\nAssociated data: NONE",
         Cut::WhereTooTall, false},
        {__LINE__, "a function of 900 letters",
         "UNKNOWN FUNCTION\nItem selected\nItem Name: x\nAssociated data: NONE\nFunction: " + std::string(900, 'F'),
         Cut::WhereTooTall, false},
        {__LINE__, "a name of 250 words", "Item selected\nItem Name: " + Words(250), Cut::WhereTooTall, true},
        {__LINE__, "a name of 30,000 letters", "Item Name: " + std::string(30000, 'M'), Cut::Always, false},
        {__LINE__, "a thousand empty lines", std::string(1000, '\n') + "end", Cut::Always, false},
    };
    const QRect available = Available();
    // No rectangle lies within an empty one, so without a usable screen every check below would
    // fail for the wrong reason.
    ASSERT_FALSE(available.isEmpty());
    for (const Case& c : cases) {
        // Built directly instead of through SCOPED_TRACE so that a failure names the row of the
        // table, not this line in the loop.
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        // Filled in while the box is open and checked after it has closed. Their empty starting
        // values make the checks fail if the callback never ran.
        QRect frame, button, withDetails;
        QString shown, details;
        qreal ratio = 0;
        // Set up before MessageBox is called, because that call returns only once the box is
        // closed, and it is this callback that closes it.
        qt_test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            frame = box->frameGeometry();
            ratio = box->devicePixelRatio();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            // The button's position is relative to its parent, so it is mapped to global
            // coordinates before it is compared with the screen. If there is no OK button the
            // rectangle stays empty and fails its own check.
            if (ok)
                button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            shown = box->text();
            details = box->detailedText();
            // The details shown too (the box's other button): still within the screen.
            for (QAbstractButton* other : box->findChildren<QAbstractButton*>())
                if (other != ok && other->isVisible()) {
                    other->click();
                    // Lets the box lay itself out again with the details open before its frame is
                    // measured.
                    QApplication::processEvents();
                    withDetails = box->frameGeometry();
                }
            // Must come last, since it closes the box; Return is expected to press OK and so give
            // IDOK.
            QTest::keyClick(box, Qt::Key_Return);
        });
        MessageBoxRequest request;
        request.text = c.text;
        request.caption = "OstrelDemo";
        request.flags = MB_ICONINFORMATION;
        EXPECT_EQ(qt_test::Host().MessageBox(request), IDOK);

        EXPECT_EQ(ratio, Ratio());
        EXPECT_TRUE(available.contains(frame)) << "box " << frame.x() << "," << frame.y() << " "
                                               << frame.width() << "x" << frame.height();
        EXPECT_FALSE(button.isEmpty());
        EXPECT_TRUE(available.contains(button)) << "OK " << button.x() << "," << button.y() << " "
                                                << button.width() << "x" << button.height();
        const QString whole = QString::fromStdString(c.text);
        // Details are present just when the text was cut, so they tell which set of checks
        // applies.
        const bool cut = !details.isEmpty();
        // Where the screen's height decides, either outcome is accepted, but the checks for that
        // outcome still run.
        if (c.cut != Cut::WhereTooTall) {
            EXPECT_EQ(cut, c.cut == Cut::Always);
        }
        if (cut) {
            EXPECT_FALSE(withDetails.isEmpty());
            EXPECT_TRUE(available.contains(withDetails)) << "with its details " << withDetails.x() << ","
                                                         << withDetails.y() << " " << withDetails.width() << "x"
                                                         << withDetails.height();
            EXPECT_TRUE(shown.endsWith(kEllipsis)) << shown.right(40).toStdString();
            EXPECT_EQ(details, whole) << "the whole text, to scroll and select";
            // The comparisons below expect the complete text in the box and would fail on a
            // shortened one.
            continue;
        }
        if (c.keptAsItIs) {
            EXPECT_EQ(shown.toStdString(), c.text);
        }
        // At most broken into lines: nothing left out.
        QString joined = shown, expected = whole;
        // A line break may be added or may replace a space, so both are removed from both sides:
        // "Item Name: NN" and "Item Name:\nN\nN" each become "ItemName:NN".
        for (QString* text : {&joined, &expected}) {
            text->remove(u'\n');
            text->remove(u' ');
        }
        EXPECT_EQ(joined.toStdString(), expected.toStdString());
    }
}

// ---- [SECTION] menu entries

TEST(LongTexts, AnEntryWiderThanItsShareIsShortenedWithItsWholeTextKept)
{
    // 3,005 characters, and 3,007 for the branch: both fit the 4,096-byte buffer used at the end.
    // Their different first letters tell the two shortened entries apart.
    const std::string longName = "Long " + std::string(3000, 'L');
    const std::string longBranch = "Branch " + std::string(3000, 'B');
    MenuHandle popup = CreatePopupMenu();
    MenuHandle branch = CreatePopupMenu();
    AppendMenuA(branch, MF_STRING, 201, "inner");
    AppendMenuA(popup, MF_STRING, 200, longName.c_str());
    AppendMenuA(popup, MF_STRING, 202, "&Short");
    // Two entries exist by now, so position 2 is the end, and "Load..." then follows at 3. With
    // MF_POPUP the id argument carries the submenu's handle.
    InsertMenuA(popup, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(branch), longBranch.c_str());
    AppendMenuA(popup, MF_STRING, 203, "Load...\tCtrl+L");

    // Copies of what the checks need, so nothing is read from the menu's actions after it closes.
    struct Entry {
        QString text;
        QString toolTip;
        QString accessibleName;
        QRect rect;
    };
    std::vector<Entry> entries;
    int menuWidth = 0;
    QString shortTip, longTip;
    qt_test::WhenPopup([&](QMenu* menu) {
        menuWidth = menu->width();
        // The pointer resting on an entry: a tooltip for the shortened one alone.
        auto tipAt = [menu](QAction* action) {
            const QPoint at = menu->actionGeometry(action).center();
            // Sent straight to the menu, which handles it before sendEvent returns, so there is no
            // hover delay to wait for.
            QHelpEvent help(QEvent::ToolTip, at, menu->mapToGlobal(at));
            QCoreApplication::sendEvent(menu, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Asked before the long entry, while no tooltip is up; afterwards the long one could still
        // be visible and be taken for this entry's.
        shortTip = tipAt(menu->actions().at(1));
        longTip = tipAt(menu->actions().at(0));
        QToolTip::hideText();
        for (QAction* action : menu->actions()) {
            // A missing interface gives an empty name, which fails the checks below instead of
            // crashing here.
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(action);
            entries.push_back({action->text(), action->toolTip(), access ? access->text(QAccessible::Name) : QString(),
                               menu->actionGeometry(action)});
        }
        // Ends the TrackPopup call below, so the test can go on.
        menu->close();
    });
    const QRect available = Available();
    qt_test::Host().TrackPopup(popup, TPM_RIGHTBUTTON, POINT{available.left() + 10, available.top() + 10}, nullptr);

    // Stops here on a wrong count, since entries are indexed up to 3 below; it also catches a
    // callback that never ran.
    ASSERT_EQ(entries.size(), 4u);
    const int share = available.width() * kMenuEntryMaxScreenPercent / 100;
    EXPECT_LE(menuWidth, share);
    // The upper limit alone would also accept an entry cut down to almost nothing.
    EXPECT_GT(menuWidth, share / 2) << "shortened no more than it must be";
    for (const Entry& entry : entries)
        EXPECT_LE(entry.rect.right(), menuWidth) << "every entry, its arrow included, within the menu";

    const QString wholeItem = QString::fromStdString(longName);
    const QString wholeBranch = QString::fromStdString(longBranch);
    EXPECT_TRUE(entries[0].text.startsWith("Lo"));
    EXPECT_TRUE(entries[0].text.endsWith(kEllipsis));
    EXPECT_EQ(entries[0].toolTip, wholeItem);
    EXPECT_EQ(entries[0].accessibleName, wholeItem);
    EXPECT_TRUE(entries[2].text.startsWith("Br"));
    EXPECT_TRUE(entries[2].text.endsWith(kEllipsis));
    EXPECT_EQ(entries[2].toolTip, wholeBranch);
    EXPECT_EQ(entries[2].accessibleName, wholeBranch);
    EXPECT_EQ(longTip, wholeItem);
    // Empty means no tooltip was visible over the short entry.
    EXPECT_EQ(shortTip, QString());
    // Short entries are left alone.
    EXPECT_EQ(entries[1].text, "&Short");
    // The mnemonic's ampersand stays in the entry's text but is left out of the name a screen
    // reader gets.
    EXPECT_EQ(entries[1].accessibleName, "Short");
    EXPECT_EQ(entries[3].text, "Load...\tCtrl+L");

    // The model keeps the whole texts.
    char text[4096] = {};
    // Read back by position from the menu handle, not from the Qt menu, to show that shortening
    // changed only what was displayed.
    GetMenuStringA(popup, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_EQ(std::string(text), longName);
    DestroyMenu(popup);
}

} // namespace
