#pragma once

// What the Qt host still needs of Qt's undocumented behaviour, each in one section of
// qt_workarounds.cpp: the rest of platform/qt/ uses documented API only.

class QRect;

namespace platform::qt::workarounds {

// [workaround: message box wraps at half the screen]
// The widest line of text a QMessageBox on a screen of that available area shows as it is,
// without wrapping it again.
int MessageBoxLineWidth(const QRect& available);

} // namespace platform::qt::workarounds
