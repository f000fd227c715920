// Each section: what it works around, the Qt versions it was checked on, the version guard where
// they differ, and the test that fails without it.
#include "platform/qt/qt_workarounds_p.h"

namespace platform::qt::workarounds {

} // namespace platform::qt::workarounds
