#pragma once
// Private to the Qt host: what screen readers learn of the windows and menus it shows.

#include <QString>

namespace platform::qt {

// What a screen reader reads of a menu text: "&Load...\tCtrl+L" reads "Load...".
QString ReadName(const QString& text);

// Gives the menus made from the menu model (menu bar, popups, system menu) and their entries an
// accessible interface of their own: as Qt's, plus the state that says an entry opens a
// submenu (expandable, collapsed or expanded, has-popup), so that a screen reader says so, and
// the focus on a menu while none of its entries has it.
// Tells a screen reader which menu opened (by the name ModelMenu gives it) and where the focus
// is when a submenu closes back to its entry. Call it once the application exists; later calls
// do nothing.
void InstallAccessibility();

} // namespace platform::qt
