#pragma once

// What the Qt host still needs of Qt's undocumented behaviour, each in one section of
// qt_workarounds.cpp: the rest of platform/qt/ uses documented API only.

#include <QSize>
#include <QtGlobal>

#include <functional>

class QAccessibleInterface;
class QEvent;
class QFileDialog;
class QFontDialog;
class QRect;
class QTreeView;
class QWheelEvent;
class QWidget;

namespace platform::qt::workarounds {

// Puts the keyboard on the first title of the menu bar in window, without opening it, as Alt
// pressed and released alone does; called again, takes it off.
void ToggleMenuBarKeyboard(QWidget* window);

// The detailed listing of Qt's own file dialog, or null.
QTreeView* FileDialogListing(QFileDialog& dialog);

// Hides strike-out and underline, which Qt's font dialog always offers.
void HideFontEffects(QFontDialog& dialog);

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Tells the screen readers that the object has let the focus go.
void SendFocusLeft(QAccessibleInterface* iface);
#endif

// The size hint a menu reports while Qt places it, when it is to stand cut shorter than its
// entries need: `hint` made taller than the menu's screen.
QSize SizeHintThatScrolls(const QWidget* menu, QSize hint);

// PM_MenuDesktopFrameWidth for a menu standing cut beside its title.
int DesktopFrameWidthOfACutPopup();

// Moves a scrolling menu `entries` entries: `event` goes to QMenu's own handler, `menuWheel`,
// once for each.
void ScrollByEntries(QWheelEvent* event, qint64 entries, const std::function<void(QWheelEvent*)>& menuWheel);
// The widest line of text a QMessageBox on a screen of that available area shows as it is,
// without wrapping it again.
int MessageBoxLineWidth(const QRect& available);

// True for a resize of a menu to `laidOutAt`, the size it last laid its entries out at, which
// QMenu's own handler would lay them all out again for; it records the size of any other resize.
// The menu hands the first kind to QWidget's handler, past QMenu's.
bool IsResizeToLaidOutSize(const QEvent* event, QSize& laidOutAt);

} // namespace platform::qt::workarounds
