#include "platform/qt/accessibility_p.h"

#include "platform/qt/convert_p.h"
#include "platform/qt/dialog_window_p.h"
#include "platform/qt/model_menu_p.h"
#include "platform/qt/qt_workarounds_p.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace platform::qt {

namespace {

// The menu or menu bar an action stands in, when that is one of ours.
QWidget* OwnerOf(const QAction* action)
{
    if (!action)
        return nullptr;
    for (QObject* object : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (dynamic_cast<ModelMenu*>(widget))
            return widget;
        if (auto* bar = qobject_cast<QMenuBar*>(widget); bar && dynamic_cast<DialogWindow*>(bar->window()))
            return widget;
    }
    return nullptr;
}

QAction* ActiveActionOf(QWidget* owner)
{
    if (auto* menu = qobject_cast<QMenu*>(owner))
        return menu->activeAction();
    if (auto* bar = qobject_cast<QMenuBar*>(owner))
        return bar->activeAction();
    return nullptr;
}

QRect ActionRect(QWidget* owner, QAction* action)
{
    QRect rect;
    if (auto* menu = qobject_cast<QMenu*>(owner))
        rect = menu->actionGeometry(action);
    else if (auto* bar = qobject_cast<QMenuBar*>(owner))
        rect = bar->actionGeometry(action);
    return rect.translated(owner->mapToGlobal(QPoint(0, 0)));
}

} // namespace

QString ReadName(const QString& text) { return StripPrefix(text.section(u'\t', 0, 0)); }

namespace {

class MenuEntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuEntryAccessible(QAction* action) : m_action(action) {}

    bool isValid() const override { return m_action && OwnerOf(m_action); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override
    {
        QWidget* owner = OwnerOf(m_action);
        return owner ? owner->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(OwnerOf(m_action)); }
    int childCount() const override { return Submenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* submenu = Submenu();
        return index == 0 && submenu ? QAccessible::queryAccessibleInterface(submenu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QMenu* submenu = Submenu();
        return child && submenu && child->object() == submenu ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* submenu = child(0);
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QString text(QAccessible::Text which) const override
    {
        if (!m_action)
            return {};
        // Whole, where the entry shows it shortened.
        const QString text = EntryText(m_action);
        switch (which) {
        case QAccessible::Name: return ReadName(text);
        case QAccessible::Accelerator: {
            const QString shortcut = text.section(u'\t', 1);
            return shortcut.isEmpty() ? QKeySequence::mnemonic(text).toString(QKeySequence::NativeText) : shortcut;
        }
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QWidget* owner = OwnerOf(m_action);
        return owner ? ActionRect(owner, m_action) : QRect();
    }
    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QWidget* owner = OwnerOf(m_action);
        if (!owner || !m_action)
            return state;
        state.invisible = !owner->isVisible() || !m_action->isVisible();
        state.focused = ActiveActionOf(owner) == m_action;
        state.disabled = m_action->isSeparator() || !m_action->isEnabled();
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        if (QMenu* submenu = Submenu()) {
            // Qt's own entries say nothing of it: a screen reader read "Deeper" like any item.
            state.hasPopup = true;
            state.expandable = true;
            state.expanded = submenu->isVisible();
            state.collapsed = !submenu->isVisible();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (!m_action || m_action->isSeparator())
            return {};
        return {Submenu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override
    {
        QWidget* owner = OwnerOf(m_action);
        if (!owner || !m_action->isEnabled())
            return;
        if (name == pressAction() && !Submenu()) {
            m_action->trigger();
        } else if (name == showMenuAction() && Submenu()) {
            if (auto* menu = qobject_cast<QMenu*>(owner))
                menu->setActiveAction(m_action);
            else if (auto* bar = qobject_cast<QMenuBar*>(owner))
                bar->setActiveAction(m_action);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenu* Submenu() const { return m_action ? m_action->menu() : nullptr; }

    QPointer<QAction> m_action;
};

// Qt leaves menus out of a window's children, so the popups the window opens itself (the system
// menu, a menu at the mouse) stood in no tree: Orca took one for a remnant and said nothing of it.
// While one is open it is the window's last child.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

    int childCount() const override { return QAccessibleWidget::childCount() + (OpenMenu() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* menu = OpenMenu();
        if (menu && index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(menu);
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QMenu* menu = OpenMenu();
        if (menu && child && child->object() == menu)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QMenu* OpenMenu() const
    {
        // ModelMenu has no meta-object of its own, so it is found among the QMenus.
        for (QMenu* menu : widget()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (menu->isVisible() && dynamic_cast<ModelMenu*>(menu))
                return menu;
        return nullptr;
    }
};

bool OpenedByItsWindow(const QObject* object)
{
    auto* menu = dynamic_cast<const ModelMenu*>(object);
    return menu && dynamic_cast<const DialogWindow*>(menu->parentWidget());
}

// Every model menu. Qt's own says a popup never has the focus, as the focus widget stays in the
// window; but the keys go to the menu while it has no entry highlighted, and a screen reader
// told of a focus its object denies may drop the news. A popup the window opened itself (the
// system menu, a menu at the mouse) Qt gives the application for a parent, which lists no
// popups: it goes under the window instead; the others under the entry that opens them.
class ModelMenuAccessible final : public QAccessibleWidget {
public:
    explicit ModelMenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QAccessibleInterface* parent() const override
    {
        if (OpenedByItsWindow(widget()))
            return QAccessible::queryAccessibleInterface(widget()->parentWidget());
        if (QAction* entry = Menu()->menuAction(); OwnerOf(entry))
            return QAccessible::queryAccessibleInterface(entry);
        return QAccessibleWidget::parent();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = Menu()->isVisible() && !Menu()->activeAction();
        return state;
    }
    int childCount() const override { return static_cast<int>(widget()->actions().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAction*> entries = widget()->actions();
        return index >= 0 && index < entries.size() ? QAccessible::queryAccessibleInterface(entries[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        auto* action = child ? qobject_cast<QAction*>(child->object()) : nullptr;
        return action ? static_cast<int>(widget()->actions().indexOf(action)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return QAccessible::queryAccessibleInterface(Menu()->actionAt(Menu()->mapFromGlobal(QPoint(x, y))));
    }

private:
    QMenu* Menu() const { return static_cast<QMenu*>(widget()); }
};

QAccessibleInterface* MenuEntryFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QMenu"))
        return dynamic_cast<ModelMenu*>(object) ? new ModelMenuAccessible(static_cast<QMenu*>(object)) : nullptr;
    if (className == QLatin1String("QDialog")) {
        auto* window = dynamic_cast<DialogWindow*>(object);
        return window ? new WindowAccessible(window) : nullptr;
    }
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    return OwnerOf(action) ? new MenuEntryAccessible(action) : nullptr;
}

// What a screen reader says of a menu as it opens, before its first entry: its name. Back from a submenu (Left or Escape) the focus is on its entry again, but Qt says
// nothing, so a screen reader fell silent there; this tells it.
class MenuNews final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Asked only for a model menu: isActive() sets Qt's bridge up, which sends events itself.
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto* menu = dynamic_cast<ModelMenu*>(watched);
        if (!menu || !QAccessible::isActive())
            return false;
        if (type == QEvent::Show)
            Announce(menu);
        else
            AnnounceEntryOf(menu);
        return false;
    }

private:
    static void Announce(ModelMenu* menu)
    {
        // A screen reader names a popup only when the focus is on the popup itself, and says
        // nothing of Qt's PopupMenuStart; the focus goes on to an entry when one is highlighted.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Told by a Focus event, Qt's bridge tells the menu's loss of the focus as the entry
        // takes it, and Orca 48 drops the older news of the same object: it said the entry
        // alone. A change of the focused state goes out as the state alone.
        QAccessible::State focusedChanged;
        focusedChanged.focused = true;
        QAccessibleStateChangeEvent news(menu, focusedChanged);
        QAccessible::updateAccessibility(&news);
#else
        QAccessibleEvent focus(menu, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
        // Orca drops a focus event when a newer one from another object has come in, and Qt
        // tells the focus only as it arrives: of a menu opened by keys Orca heard the entry
        // alone. Told last that the menu has let the focus go, it speaks the menu and then
        // the entry. The keys highlight that entry within this same event, after the menu
        // took the focus.
        QMetaObject::invokeMethod(
            menu,
            [menu] {
                if (menu->isVisible() && menu->activeAction())
                    workarounds::SendFocusLeft(QAccessible::queryAccessibleInterface(menu));
            },
            Qt::QueuedConnection);
#endif
    }

    static void AnnounceEntryOf(QMenu* submenu)
    {
        QAction* entry = submenu->menuAction();
        auto* parent = qobject_cast<QMenu*>(OwnerOf(entry));
        if (!parent || !parent->isVisible() || parent->activeAction() != entry)
            return;
        QAccessibleEvent focus(parent, QAccessible::Focus);
        focus.setChild(static_cast<int>(parent->actions().indexOf(entry)));
        QAccessible::updateAccessibility(&focus);
    }
};

} // namespace

void InstallAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(MenuEntryFactory);
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(new MenuNews(app));
        return true;
    }();
    (void)installed;
}

} // namespace platform::qt
