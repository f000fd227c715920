#pragma once

// What the Qt host still needs of Qt's undocumented behaviour, each in one section of
// qt_workarounds.cpp: the rest of platform/qt/ uses documented API only.

namespace platform::qt::workarounds {

} // namespace platform::qt::workarounds
