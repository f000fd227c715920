// Each section: what it works around, the Qt versions it was checked on, the version guard where
// they differ, and the test that fails without it.
#include "platform/qt/qt_workarounds_p.h"

#include <QRect>

#include <algorithm>

namespace platform::qt::workarounds {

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

} // namespace platform::qt::workarounds
