#pragma once

// What the Qt host still needs of Qt's undocumented behaviour, each in one section of
// qt_workarounds.cpp: the rest of platform/qt/ uses documented API only.

class QAccessibleInterface;
class QFileDialog;
class QFontDialog;
class QRect;
class QTreeView;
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

// The widest line of text a QMessageBox on a screen of that available area shows as it is,
// without wrapping it again.
int MessageBoxLineWidth(const QRect& available);

} // namespace platform::qt::workarounds
