#pragma once
// Private to the Qt host: what screen readers learn of the windows and menus it shows.

namespace platform::qt {

// Gives the entries of the menus made from the menu model (menu bar, popups, system menu) an
// accessible interface of their own: as Qt's, plus the state that says an entry opens a
// submenu (expandable, collapsed or expanded, has-popup), so that a screen reader says so.
// Names those menus (their title; "System" for the system menu) so that a screen reader says
// which menu opened, and says where the focus is when a submenu closes back to its entry. Call
// it once the application exists; later calls do nothing.
void InstallAccessibility();

} // namespace platform::qt
