#pragma once

// What the Qt host still needs of Qt's undocumented behaviour, each in one section of
// qt_workarounds.cpp: the rest of platform/qt/ uses documented API only.

#include <QSize>
#include <QtGlobal>

#include <functional>

class QWheelEvent;
class QWidget;

namespace platform::qt::workarounds {

// [workaround: a cut popup scrolls]
// The size hint a menu reports while Qt places it, when it is to stand cut shorter than its
// entries need: `hint` made taller than the menu's screen.
QSize SizeHintThatScrolls(const QWidget* menu, QSize hint);

// [workaround: a cut popup keeps its height]
// PM_MenuDesktopFrameWidth for a menu standing cut beside its title.
int DesktopFrameWidthOfACutPopup();

// [workaround: wheel steps]
// Moves a scrolling menu `entries` entries: `event` goes to QMenu's own handler, `menuWheel`,
// once for each.
void ScrollByEntries(QWheelEvent* event, qint64 entries, const std::function<void(QWheelEvent*)>& menuWheel);

} // namespace platform::qt::workarounds
