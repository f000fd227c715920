#include "platform/qt/model_menu_p.h"

#include "platform/menu.h"
#include "platform/qt/convert_p.h"
#include "platform/window_menu.h"

#include <QMenuBar>
#include <QPointer>

namespace platform::qt {

namespace {

// Remembers the command on the action itself; the model may change before the action fires.
const char* const kCommandProperty = "ostrelCommand";

// The platform posts it, so the handler (often a modal dialog) runs after the menu has closed
// and Qt has finished with the action that fired.
void Deliver(HWND owner, MenuDelivery delivery, UINT command)
{
    if (delivery == MenuDelivery::PostCommand)
        PostMenuChoice(owner, MenuChoice::Command, command);
    else if (delivery == MenuDelivery::PostSysCommand)
        PostMenuChoice(owner, MenuChoice::SysCommand, command);
}

// Text, marks and state shared by menu and menu-bar entries. A tab in the text is left in: Qt
// menus show what follows it in the shortcut column, as Windows does.
void ApplyEntry(QAction* action, const MenuEntry& entry)
{
    action->setText(FromBytes(entry.text));
    action->setEnabled(entry.IsEnabled());
    if (entry.uncheckedBitmap || entry.checkedBitmap) {
        // Bitmaps replace the check mark; a null one for the current state shows nothing.
        action->setIcon(BitmapIcon(entry.IsChecked() ? entry.checkedBitmap : entry.uncheckedBitmap));
        action->setIconVisibleInMenu(true);
    } else {
        action->setCheckable(entry.IsChecked());
        action->setChecked(entry.IsChecked());
    }
    action->setProperty(kCommandProperty, QVariant::fromValue<uint>(entry.command));
}

void DropOldMenus(QWidget* parent)
{
    // Later, not now: the caller may be inside a signal of one of them.
    for (ModelMenu* menu : parent->findChildren<ModelMenu*>(Qt::FindDirectChildrenOnly)) {
        menu->setParent(nullptr);
        menu->deleteLater();
    }
}

} // namespace

// ---- ModelMenu

ModelMenu::ModelMenu(MenuHandle menu, HWND owner, MenuDelivery delivery, QWidget* parent)
    : QMenu(parent), m_menu(menu), m_owner(owner), m_delivery(delivery)
{
    connect(this, &QMenu::aboutToShow, this, [this] { Rebuild(); });
}

void ModelMenu::Rebuild()
{
    setDefaultAction(nullptr);
    clear();
    DropOldMenus(this);
    const int count = GetMenuItemCount(m_menu);
    for (int position = 0; position < count; ++position)
        AddEntry(position);
}

void ModelMenu::AddEntry(int position)
{
    std::optional<MenuEntry> entry = ReadMenuEntry(m_menu, position);
    if (!entry)
        return;
    if (entry->IsSeparator()) {
        addSeparator();
        return;
    }
    if (entry->IsPopup()) {
        auto* sub = new ModelMenu(entry->popup, m_owner, m_delivery, this);
        sub->setTitle(FromBytes(entry->text));
        QAction* action = addMenu(sub);
        action->setEnabled(entry->IsEnabled());
        if (entry->uncheckedBitmap || entry->checkedBitmap)
            action->setIcon(BitmapIcon(entry->IsChecked() ? entry->checkedBitmap : entry->uncheckedBitmap));
        if (entry->flags & MF_DEFAULT)
            setDefaultAction(action);
        return;
    }
    QAction* action = addAction(QString());
    ApplyEntry(action, *entry);
    // Qt's style shows the default entry in bold, as Windows does.
    if (entry->flags & MF_DEFAULT)
        setDefaultAction(action);
    if (m_delivery != MenuDelivery::ReturnOnly) {
        const HWND owner = m_owner;
        const MenuDelivery delivery = m_delivery;
        const UINT command = entry->command;
        connect(action, &QAction::triggered, action, [owner, delivery, command] { Deliver(owner, delivery, command); });
    }
}

UINT ActionCommand(const QAction* action)
{
    if (!action)
        return 0;
    QVariant value = action->property(kCommandProperty);
    return value.isValid() ? value.toUInt() : 0;
}

// ---- menu bar

void FillMenuBar(QMenuBar* bar, MenuHandle menu, HWND owner)
{
    bar->clear();
    DropOldMenus(bar);
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        std::optional<MenuEntry> entry = ReadMenuEntry(menu, position);
        if (!entry)
            continue;
        if (entry->IsSeparator()) {
            bar->addSeparator();
        } else if (entry->IsPopup()) {
            auto* sub = new ModelMenu(entry->popup, owner, MenuDelivery::PostCommand, bar);
            sub->setTitle(FromBytes(entry->text));
            bar->addMenu(sub)->setEnabled(entry->IsEnabled());
        } else {
            QAction* action = bar->addAction(QString());
            ApplyEntry(action, *entry);
            const UINT command = entry->command;
            QObject::connect(action, &QAction::triggered, action,
                             [owner, command] { Deliver(owner, MenuDelivery::PostCommand, command); });
        }
    }
}

} // namespace platform::qt
