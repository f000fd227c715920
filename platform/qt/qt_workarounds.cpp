// Each section: what it works around, the Qt versions it was checked on, the version guard where
// they differ, and the test that fails without it.
#include "platform/qt/qt_workarounds_p.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace platform::qt::workarounds {

// [workaround: menu bar keyboard state]
// QMenuBar keeps the state "keyboard on a title, no popup open" to itself: setActiveAction
// opens the title's popup, and nothing public enters the state without one. The bar watches its
// window for Alt going down and up alone, so that pair is sent to the window; the modifiers are
// the state before each key, as the window system reports them.
// Checked on Qt 6.4.2 and 6.8.2: the same on both.
// Without it: qt_menu_test's AMenuOpenedByKeysHighlightsItsFirstEntry... ("F10") and
// EscapesAfterTheSystemMenuCountAsAfterTheWindowsMenu ("Alt+Space, Escape") fail.
void ToggleMenuBarKeyboard(QWidget* window)
{
    QKeyEvent down(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &up);
}

// [workaround: file dialog listing]
// QFileDialog offers no access to its detailed listing, whose columns it sizes for "128.88 GB"
// and "10/29/81 02:02PM"; its options, saveState and setItemDelegate leave the widths alone.
// The listing is its child "treeView".
// Checked on Qt 6.4.2 and 6.8.2: the same on both.
// Without it: qt_common_dialogs_test's TheListingsColumnsReadWholeSideBySide fails.
QTreeView* FileDialogListing(QFileDialog& dialog)
{
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->header() ? tree : nullptr;
}

// [workaround: font dialog effects]
// QFontDialog has no option that leaves out its effects; its check boxes for strike-out and
// underline are the only ones, together in a group box of their own.
// Checked on Qt 6.4.2 and 6.8.2: the same on both.
// Without it: qt_common_dialogs_test's HeightAloneGivesThePointSizeAndNoEffectsHidesThem fails.
void HideFontEffects(QFontDialog& dialog)
{
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()))
            group->hide();
}

// [workaround: focus left signal]
// Qt 6.4's AT-SPI bridge forwards no change of the focused state but the pair it sends itself as
// the focus moves, so a QAccessibleStateChangeEvent reaches no screen reader there. This sends the
// signal it leaves out on the bridge's own connection (Qt names it "a11y"), for the object's path
// there, so that it comes from the same application.
// Checked on Qt 6.4.2 and 6.8.2. With Debian 12's Orca (43) it is what names the menu: Alt+M gives
// "Menu expanded." "Menu popup menu." "Load..." with it, "Load..." alone without. Qt 6.8.2's bridge
// forwards the state change, which accessibility.cpp sends instead (Debian 13's Orca, 48, drops
// this signal and the bridge's own focus news for the popup alike), so this is left out there:
// Alt+Space gives "System popup menu." "Move." where it gave "Move." alone.
// Without it: no offscreen test can show it; the words above are what Orca said.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
void SendFocusLeft(QAccessibleInterface* iface)
{
    QDBusConnection bus(QStringLiteral("a11y"));
    if (!iface || !bus.isConnected())
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(iface));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    signal << QStringLiteral("focused") << 0 << 0 << QVariant::fromValue(QDBusVariant(0))
           << QVariant::fromValue(application);
    bus.send(signal);
}
#endif

// [workaround: a cut popup scrolls]
// QMenu sets itself up to scroll (its arrows, Home/End and the wheel moving the entries) only
// when, as it places itself, its size hint is taller than the screen; a menu merely made shorter
// than its entries afterwards neither scrolls nor shows its arrows. A popup cut to the room by
// its title reports a hint one pixel taller than the whole desktop while it is placed, and then
// stands where the program puts it.
// Checked on Qt 6.4.2 and 6.8.2: alike.
// Fails without it: qt_host.ScaleTest.AMenuBarPopupStandsInItsTitlesColumnByKeysAndMouseAlikeAndNeverOverTheTitle
// (the last entry is never shown), on both.
QSize SizeHintThatScrolls(const QWidget* menu, QSize hint)
{
    if (const QScreen* screen = menu->screen())
        hint.setHeight(std::max(hint.height(), screen->virtualGeometry().height() + 1));
    return hint;
}

// [workaround: a cut popup keeps its height]
// As a scrolling menu shorter than the screen (less PM_MenuDesktopFrameWidth at each end) scrolls
// down, QMenu grows it upwards towards the screen's top, which would put a popup cut below its
// title over the title. With a frame this wide it counts every menu as tall as the screen.
// Checked on Qt 6.4.2 and 6.8.2: alike.
// Fails without it: qt_host.ScaleTest.AMenuBarPopupStandsInItsTitlesColumnByKeysAndMouseAlikeAndNeverOverTheTitle
// ("moved as it scrolled"), and the keys and the wheel in the menu-bar popup of
// qt_host.ScaleTest.TallPopupStaysOnTheScreenInOneColumnAndItsKeysReachEveryEntry and
// qt_host.ScaleTest.TheWheelScrollsTheDesktopsLinesANotchDownToTheLastEntry, on both.
int DesktopFrameWidthOfACutPopup() { return 1 << 20; }

// [workaround: wheel steps]
// QMenu::wheelEvent scrolls a scrolling menu by one entry an event, whatever angle the event
// carries; the desktop's setting (QApplication::wheelScrollLines) says a notch moves several.
// The host hands the same event on once for each entry.
// Checked on Qt 6.4.2 and 6.8.2: alike.
// Fails without it: qt_host.ScaleTest.TheWheelScrollsTheDesktopsLinesANotchDownToTheLastEntry
// ("a notch moves 3 entries") and qt_host.ScaleTest.AWheelEventOfAnyClaimedSizeScrollsNoFurtherThanTheEnds,
// on both.
void ScrollByEntries(QWheelEvent* event, qint64 entries, const std::function<void(QWheelEvent*)>& menuWheel)
{
    for (qint64 i = 0; i < entries; ++i)
        menuWheel(event);
}

// [workaround: message box wraps at half the screen]
// QMessageBox settles its size only as it shows, by rules no document gives: a long text is
// wrapped at words to about half the screen's available width (500 pixels at most) less the
// icon and margins beside it; a word longer than that made the box as wide as the screen or
// wider (804 pixels on an 800-pixel screen), and nothing bounds its height. The host lays a long
// text out itself in lines this wide, broken within words where it must and cut to the screen's
// height (common_dialogs.cpp); Qt leaves such lines as they are.
// Checked on Qt 6.4.2 and 6.8.2: the same on both, no guard.
// Without it: qt_host.LongTexts.AMessageBoxStaysWithinTheScreenWithItsButtonOnIt (and its
// scale_2 run) finds boxes wider and taller than the screen.
int MessageBoxLineWidth(const QRect& available)
{
    constexpr int kWrapShare = 2;         // half the screen
    constexpr int kWrapMost = 500;
    constexpr int kBesideTheText = 100;   // the icon, the spacing and the margins, with room
    return std::max(kWrapMost / 10, std::min(available.width() / kWrapShare, kWrapMost) - kBesideTheText);
}

// [workaround: a reopened popup is not laid out again]
// QMenu lays all its entries out again at every resize event. Qt sends a hidden window a resize
// as it shows whenever its place was set while it was hidden, even at the same size, and QMenu
// sets the place at every opening; so a popup that Qt places one way and the host moves another
// (a cut bar popup into its title's column, a submenu to the side its chain goes) was laid out
// afresh at every opening, 27 ms for 10,000 entries. The entries' layout depends on their texts,
// the style, the font and the screen, each of which marks it stale itself, not on the menu's
// size: a resize to the size of the last layout is left to QWidget.
// Checked on Qt 6.4.2 and 6.8.2: alike.
// Without it: bench_popup_wait's reopening of the 10,000-entry popup takes 29 ms on Qt 6.4.2 and
// 30 ms on 6.8.2 instead of 3 and 4 (the offscreen tests cannot tell: the entries stand alike).
bool IsResizeToLaidOutSize(const QEvent* event, QSize& laidOutAt)
{
    if (event->type() != QEvent::Resize)
        return false;
    const QSize size = static_cast<const QResizeEvent*>(event)->size();
    if (size == laidOutAt)
        return true;
    laidOutAt = size;
    return false;
}

} // namespace platform::qt::workarounds
