#pragma once

// What the Qt host still needs of Qt's undocumented behaviour, each in one section of
// qt_workarounds.cpp: the rest of platform/qt/ uses documented API only.

#include <QSize>
#include <QtGlobal>

#include <functional>

class QAccessibleInterface;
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

// Tells the screen readers that the object has let the focus go.
void SendFocusLeft(QAccessibleInterface* iface);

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

} // namespace platform::qt::workarounds
