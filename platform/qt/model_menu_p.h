#pragma once
// Private to the Qt host: Qt menus that mirror the menu model.

#include "platform/win_types.h"

#include <QMenu>

#include <cstdint>
#include <optional>

class QMenuBar;

namespace platform::qt {

// What happens to a chosen entry.
enum class MenuDelivery {
    PostCommand,    // handed to PostMenuChoice as WM_COMMAND for the owner
    PostSysCommand, // as WM_SYSCOMMAND, for the system menu
    ReturnOnly,     // nothing: the caller reads QMenu::exec's result (TrackPopup)
};

// One popup of the model. It is filled from the model when its entry is first highlighted (or,
// opened otherwise, as it is about to show), before Qt measures and places it, and keeps its
// entries until the model's menu changes; its nested popups cost a QMenu each but no content
// until they are reached themselves. Taller than the room it has, it scrolls (wheel, arrows at
// both ends, arrow keys, Home and End); a submenu opens beside its parent where it fits on the
// screen; a menu-bar popup opens in its title's column, never over the title.
class ModelMenu final : public QMenu {
public:
    ModelMenu(MenuHandle menu, HWND owner, MenuDelivery delivery, QWidget* parent);

    MenuHandle Handle() const { return m_menu; }
    // The title it shows (shortened as SetEntryText shortens entries, in the menu that holds
    // it), and the name a screen reader reads for it before it ever opens, whole.
    void SetTitle(const QString& text, QMenu* holder = nullptr);
    MenuDelivery Delivery() const { return m_delivery; }
    // Builds the entries from the model unless they are the model's current ones already.
    void Fill();
    // Replaces the entries with the model's current ones; a handle that is no longer a live
    // menu leaves the menu empty.
    void Rebuild();
    // Highlights the first entry that can be chosen, as a menu opened from the keyboard shows
    // it; a submenu that entry leads to stays closed.
    void HighlightFirstEntry();
    // Shown beside its menu-bar title shorter than its entries need: it scrolls where it stands.
    bool HeldBesideTitle() const { return m_heldBesideTitle.has_value() && isVisible(); }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void AddEntry(int position);
    // For a submenu its parent's entry opened: beside the parent, on the side the parent itself
    // went to unless there is no room there, as high as Qt put it.
    void PlaceBesideParent();

    MenuHandle m_menu;
    HWND m_owner;
    MenuDelivery m_delivery;
    bool m_opensLeft = false; // its submenus go left first: it went left of its parent itself
    std::optional<std::uint64_t> m_filledFrom; // the model's revision its entries were built from
    // Where it stands while it opens (or is open) beside its title, shorter than its entries.
    std::optional<QRect> m_heldBesideTitle;
    int m_wheelDelta = 0; // wheel movement not yet turned into whole entries
    QSize m_laidOutAt;    // the size QMenu last laid the entries out at
};

// Gives the entry its text, shortened with an ellipsis where it would make the entry wider
// than kMenuEntryMaxScreenPercent of the available width of the screen `menu` shows on; a
// shortened entry keeps its whole text as its tooltip and in EntryText.
void SetEntryText(QAction* action, const QString& text, QMenu* menu);
// The entry's whole text, also when it is shown shortened.
QString EntryText(const QAction* action);

// The command an action built from the model stands for; 0 for anything else.
UINT ActionCommand(const QAction* action);

// A menu bar for `window` in the menus' style: the title the keyboard is on shows highlighted.
QMenuBar* CreateMenuBar(QWidget* window);

// Replaces the bar's entries with the top level of the menu-bar model `menu` (null: none).
void FillMenuBar(QMenuBar* bar, MenuHandle menu, HWND owner);

} // namespace platform::qt
