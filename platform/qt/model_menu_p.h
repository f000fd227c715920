#pragma once
// Private to the Qt host: Qt menus that mirror the menu model.

#include "platform/win_types.h"

#include <QMenu>

class QMenuBar;

namespace platform::qt {

// What happens to a chosen entry.
enum class MenuDelivery {
    PostCommand,    // handed to PostMenuChoice as WM_COMMAND for the owner
    PostSysCommand, // as WM_SYSCOMMAND, for the system menu
    ReturnOnly,     // nothing: the caller reads QMenu::exec's result (TrackPopup)
};

// One popup of the model. Its entries are built from the model each time it is about to show,
// so its nested popups cost a QMenu each but no content until they open themselves.
class ModelMenu final : public QMenu {
public:
    ModelMenu(MenuHandle menu, HWND owner, MenuDelivery delivery, QWidget* parent);

    MenuHandle Handle() const { return m_menu; }
    // Replaces the entries with the model's current ones; a handle that is no longer a live
    // menu leaves the menu empty.
    void Rebuild();

private:
    void AddEntry(int position);

    MenuHandle m_menu;
    HWND m_owner;
    MenuDelivery m_delivery;
};

// The command an action built from the model stands for; 0 for anything else.
UINT ActionCommand(const QAction* action);

// Replaces the bar's entries with the top level of the menu-bar model `menu` (null: none).
void FillMenuBar(QMenuBar* bar, MenuHandle menu, HWND owner);

} // namespace platform::qt
