// Each section: what it works around, the Qt versions it was checked on, the version guard where
// they differ, and the test that fails without it.
#include "platform/qt/qt_workarounds_p.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform::qt::workarounds {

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

} // namespace platform::qt::workarounds
