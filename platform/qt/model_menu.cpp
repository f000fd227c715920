#include "platform/qt/model_menu_p.h"

#include "platform/menu.h"
#include "platform/qt/accessibility_p.h"
#include "platform/qt/convert_p.h"
#include "platform/qt/qt_workarounds_p.h"
#include "platform/text_limits.h"
#include "platform/window_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace platform::qt {

namespace {

// The platform posts it, so the handler (often a modal dialog) runs after the menu has closed
// and Qt has finished with the action that fired.
void Deliver(HWND owner, MenuDelivery delivery, UINT command)
{
    if (delivery == MenuDelivery::PostCommand)
        PostMenuChoice(owner, MenuChoice::Command, command);
    else if (delivery == MenuDelivery::PostSysCommand)
        PostMenuChoice(owner, MenuChoice::SysCommand, command);
}

// Marks and state shared by menu and menu-bar entries; the text is set apart. A tab in the text
// is left in: Qt menus show what follows it in the shortcut column, as Windows does. The command
// is remembered on the action itself, since the model may change before the action fires.
void ApplyEntry(QAction* action, const MenuEntry& entry)
{
    action->setEnabled(entry.IsEnabled());
    if (entry.uncheckedBitmap || entry.checkedBitmap) {
        // Bitmaps replace the check mark; a null one for the current state shows nothing.
        action->setIcon(BitmapIcon(entry.IsChecked() ? entry.checkedBitmap : entry.uncheckedBitmap));
        action->setIconVisibleInMenu(true);
    } else {
        action->setCheckable(entry.IsChecked());
        action->setChecked(entry.IsChecked());
    }
    action->setData(QVariant::fromValue<uint>(entry.command));
}

void DropOldMenus(QWidget* parent)
{
    // Later, not now: the caller may be inside a signal of one of them. ModelMenu has no
    // meta-object of its own, so it is found among the QMenus.
    for (QMenu* child : parent->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        auto* menu = dynamic_cast<ModelMenu*>(child);
        if (!menu)
            continue;
        menu->setParent(nullptr);
        menu->deleteLater();
    }
}

// Where a shortened entry keeps its whole text.
constexpr const char* kWholeText = "ostrelWholeText";
// Where a menu keeps its EntryTextBudget while it is filled: the same for all its entries.
constexpr const char* kTextBudget = "ostrelTextBudget";

// The widest text an entry of the menu may show: the share of the screen less what the style
// adds around an entry's text (check column, ball, branch arrow, frame).
int EntryTextBudget(const QMenu* menu)
{
    const QScreen* screen = menu->screen() ? menu->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::numeric_limits<int>::max();
    const int share = screen->availableGeometry().width() * kMenuEntryMaxScreenPercent / 100;
    const QStyle* style = menu->style();
    QStyleOptionMenuItem option;
    option.initFrom(menu);
    option.menuItemType = QStyleOptionMenuItem::SubMenu;
    option.checkType = QStyleOptionMenuItem::NonExclusive;
    option.maxIconWidth = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu) + 4;
    const QSize around = style->sizeFromContents(QStyle::CT_MenuItem, &option,
                                                 QSize(0, menu->fontMetrics().height()), menu);
    const int frame = 2 * (style->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu) +
                           style->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu));
    return std::max(share - around.width() - frame, menu->fontMetrics().averageCharWidth() * 4);
}

// Whether the palette is dark text on light, by its active colours: a disabled entry's
// palette is in its disabled group, which a theme may leave as it was.
bool IsLight(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() >
           palette.color(QPalette::Active, QPalette::WindowText).lightness();
}

// Menus as Windows has them. Taller than the screen they scroll, with arrows at both ends; Qt's
// default lays them out in columns that run off the screen. The bar title the keyboard is on
// (Alt alone, F10, Escape from its popup) shows highlighted; Fusion marks one only while its
// popup is open. Disabled entries are etched (a light copy below right of the text) only in a
// light palette: on dark grey the copy doubled the text.
class ModelMenuStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        if (hint == SH_EtchDisabledText && !IsLight(option ? option->palette : widget ? widget->palette() : QPalette()))
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_MenuDesktopFrameWidth)
            if (auto* menu = dynamic_cast<const ModelMenu*>(widget); menu && menu->HeldBesideTitle())
                return workarounds::DesktopFrameWidthOfACutPopup();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected))
            if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem shown = *item;
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

QStyle* MenuStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new ModelMenuStyle(QApplication::style()->name());
        // Goes with the application, after every menu that uses it.
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

QRect AvailableGeometry(const QWidget* widget)
{
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Where a menu-bar popup of `extent` stands by its title (global): in the title's column, below
// the title where it fits, above it where it fits there whole, else on the side with more room,
// shortened to it.
struct TitlePlace {
    QRect rect;
    bool shortened = false;
};

TitlePlace PlaceByTitle(const QRect& title, const QRect& screen, QSize extent, bool rightToLeft)
{
    const int left = rightToLeft ? title.right() + 1 - extent.width() : title.left();
    const int x = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - extent.width()));
    const int below = screen.bottom() - title.bottom();
    const int above = title.top() - screen.top();
    if (extent.height() <= below)
        return {QRect(x, title.bottom() + 1, extent.width(), extent.height())};
    if (extent.height() <= above)
        return {QRect(x, title.top() - extent.height(), extent.width(), extent.height())};
    if (below >= above)
        return {QRect(x, title.bottom() + 1, extent.width(), below), true};
    return {QRect(x, screen.top(), extent.width(), above), true};
}

// Where a menu-bar popup may stand. A Wayland client is not told where its window is (it reads
// as standing at the screen's origin) and Qt has no documented way to ask the compositor to keep
// a popup off its title: there only the part of the window below the bar is sure to be on the
// screen, and a popup cut to more would be slid up over its title by the compositor.
QRect RoomForBarPopup(const QWidget* bar)
{
    const QRect screen = AvailableGeometry(bar);
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return screen;
    const QWidget* window = bar->window();
    return QRect(screen.left(), window->mapToGlobal(QPoint(0, 0)).y(), screen.width(), window->height());
}

// Its title's rectangle (global) while it opens or is open from the menu bar.
std::optional<QRect> BarTitle(const QMenu* menu)
{
    auto* bar = qobject_cast<QMenuBar*>(menu->parentWidget());
    if (!bar || bar->activeAction() != menu->menuAction())
        return std::nullopt;
    return bar->actionGeometry(menu->menuAction()).translated(bar->mapToGlobal(QPoint(0, 0)));
}

} // namespace

// ---- [SECTION] ModelMenu

ModelMenu::ModelMenu(MenuHandle menu, HWND owner, MenuDelivery delivery, QWidget* parent)
    : QMenu(parent), m_menu(menu), m_owner(owner), m_delivery(delivery)
{
    setStyle(MenuStyle());
    // Windows calls the system menu "System"; the others go by the entry that opens them.
    if (delivery == MenuDelivery::PostSysCommand)
        setAccessibleName(QStringLiteral("System"));
    // Submenus of a menu that no other menu opened go the way the text reads first.
    m_opensLeft = isRightToLeft();
    // Highlighting its entry comes before Qt measures it, by mouse or keys, from the bar or a
    // parent menu; a menu opened at a point is filled as it is about to show.
    connect(menuAction(), &QAction::hovered, this, &ModelMenu::Fill);
    connect(this, &QMenu::aboutToShow, this, [this] {
        Fill();
        // Qt places a bar popup by its title where it fits there whole; one that fits on
        // neither side stands where the program's rule puts it, cut to the room and scrolling.
        if (const std::optional<QRect> title = BarTitle(this)) {
            const TitlePlace place = PlaceByTitle(*title, RoomForBarPopup(parentWidget()), QMenu::sizeHint(),
                                                  isRightToLeft());
            if (place.shortened) {
                m_heldBesideTitle = place.rect;
                // Qt then makes it this high itself: made so after it shows, a popup of
                // thousands of entries is laid out twice.
                setMaximumHeight(place.rect.height());
            }
        }
    });
    // One connection for all entries, not one an entry: thousands of them cost when the menu
    // opens. Qt tells every menu up the chain; the one that holds the entry delivers it.
    if (m_delivery != MenuDelivery::ReturnOnly)
        connect(this, &QMenu::triggered, this, [this](QAction* action) {
            if (action->parent() == this && !action->menu())
                Deliver(m_owner, m_delivery, ActionCommand(action));
        });
}

void ModelMenu::Fill()
{
    if (m_filledFrom != MenuRevision(m_menu))
        Rebuild();
}

void ModelMenu::Rebuild()
{
    m_filledFrom = MenuRevision(m_menu);
    // Measured anew: the menu may show on another screen this time.
    setProperty(kTextBudget, QVariant());
    setDefaultAction(nullptr);
    clear();
    DropOldMenus(this);
    const int count = GetMenuItemCount(m_menu);
    for (int position = 0; position < count; ++position)
        AddEntry(position);
}

void ModelMenu::SetTitle(const QString& text, QMenu* holder)
{
    if (holder)
        SetEntryText(menuAction(), text, holder);
    else
        setTitle(text);
    setAccessibleName(ReadName(text));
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
        sub->SetTitle(FromBytes(entry->text), this);
        QAction* action = addMenu(sub);
        action->setEnabled(entry->IsEnabled());
        if (entry->uncheckedBitmap || entry->checkedBitmap)
            action->setIcon(BitmapIcon(entry->IsChecked() ? entry->checkedBitmap : entry->uncheckedBitmap));
        if (entry->flags & MF_DEFAULT)
            setDefaultAction(action);
        return;
    }
    // Made whole before it joins the menu: each change after that is an event to the menu,
    // which counts in a popup of thousands of entries.
    auto* action = new QAction(this);
    SetEntryText(action, FromBytes(entry->text), this);
    ApplyEntry(action, *entry);
    addAction(action);
    // Qt's style shows the default entry in bold, as Windows does.
    if (entry->flags & MF_DEFAULT)
        setDefaultAction(action);
}

QSize ModelMenu::sizeHint() const
{
    // While Qt places one that is to stand cut beside its title, so that it scrolls there.
    if (m_heldBesideTitle && !isVisible())
        return workarounds::SizeHintThatScrolls(this, QMenu::sizeHint());
    return QMenu::sizeHint();
}

void ModelMenu::HighlightFirstEntry()
{
    if (activeAction())
        return;
    // What Down does in a menu with nothing highlighted; setActiveAction would also open the
    // submenu of an entry that leads to one.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &down);
}

bool ModelMenu::event(QEvent* event)
{
    // A shortened entry shows its whole text when the pointer rests on it; the others nothing.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QAction* action = actionAt(help->pos());
        if (action && action->property(kWholeText).isValid())
            QToolTip::showText(help->globalPos(), action->toolTip(), this, actionGeometry(action));
        else
            QToolTip::hideText();
        return true;
    }
    // Moved where it belongs each time it opens, it is resized as it shows: its entries stand as
    // they did.
    if (workarounds::IsResizeToLaidOutSize(event, m_laidOutAt))
        return QWidget::event(event);
    return QMenu::event(event);
}

void ModelMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    PlaceBesideParent();
    if (m_heldBesideTitle)
        move(m_heldBesideTitle->topLeft());
}

void ModelMenu::hideEvent(QHideEvent* event)
{
    if (m_heldBesideTitle)
        setMaximumHeight(QWIDGETSIZE_MAX);
    m_heldBesideTitle.reset();
    QMenu::hideEvent(event);
}

void ModelMenu::PlaceBesideParent()
{
    // Only a submenu its parent entry opened. Qt puts it level with that entry, moved up to fit,
    // but on the side the text reads first wherever it fits there: Windows keeps to the side the
    // chain went, and Qt has no way to be told it: only the side is chosen here.
    auto* parent = dynamic_cast<ModelMenu*>(parentWidget());
    if (!parent || !parent->isVisible() || parent->activeAction() != menuAction())
        return;
    const QRect screen = AvailableGeometry(parent);
    const QRect beside = parent->geometry();
    // The style's overlap (negative: the frames overlap) as Qt uses it.
    const int overlap = style()->pixelMetric(QStyle::PM_SubMenuOverlap, nullptr, this);
    const int right = beside.right() + 1 + overlap;
    const int left = beside.left() - width() - overlap;
    const bool fitsRight = right + width() <= screen.right() + 1;
    const bool fitsLeft = left >= screen.left();

    // On the side its parent went to; the other side when there is no room; with no room on
    // either, the side with more of it.
    bool goLeft = parent->m_opensLeft ? fitsLeft || !fitsRight : !fitsRight && fitsLeft;
    if (!fitsLeft && !fitsRight)
        goLeft = beside.left() - screen.left() > screen.right() - beside.right();
    m_opensLeft = goLeft;
    const int x = std::clamp(goLeft ? left : right, screen.left(),
                             std::max(screen.left(), screen.right() + 1 - width()));
    // One cut to the screen's height stands down to the screen's bottom; Qt leaves a pixel there.
    move(x, height() < QMenu::sizeHint().height() ? screen.bottom() + 1 - height() : y());
}

void ModelMenu::wheelEvent(QWheelEvent* event)
{
    // A notch moves as many entries as the desktop's wheel setting says. Small steps (touchpads)
    // add up to a notch; what is left over goes when the wheel turns back. Never more steps than
    // entries, whatever the event claims.
    const int delta = event->angleDelta().y();
    if (delta == 0 || (m_wheelDelta != 0 && (delta > 0) != (m_wheelDelta > 0)))
        m_wheelDelta = 0;
    const qint64 total = qint64{m_wheelDelta} + delta;
    const qint64 lines = std::max(1, QApplication::wheelScrollLines());
    const qint64 steps = total * lines / 120;
    m_wheelDelta = static_cast<int>(total - steps * 120 / lines);
    workarounds::ScrollByEntries(event, std::min<qint64>(std::abs(steps), actions().size()),
                                 [this](QWheelEvent* each) { QMenu::wheelEvent(each); });
    event->accept();
}

void SetEntryText(QAction* action, const QString& text, QMenu* menu)
{
    const QFontMetrics metrics = menu->fontMetrics();
    const qsizetype tab = text.indexOf(u'\t');
    const QString label = tab < 0 ? text : text.left(tab);
    QVariant budget = menu->property(kTextBudget);
    if (!budget.isValid()) {
        budget = EntryTextBudget(menu);
        menu->setProperty(kTextBudget, budget);
    }
    // Most entries are far too short to need measuring: no character is wider than maxWidth.
    if (label.size() * metrics.maxWidth() > budget.toInt()) {
        if (metrics.horizontalAdvance(label) > budget.toInt()) {
            const QString shown = metrics.elidedText(label, Qt::ElideRight, budget.toInt());
            action->setText(tab < 0 ? shown : shown + text.mid(tab));
            action->setToolTip(ReadName(text));
            action->setProperty(kWholeText, text);
            return;
        }
    }
    action->setText(text);
}

QString EntryText(const QAction* action)
{
    if (!action)
        return {};
    const QVariant whole = action->property(kWholeText);
    return whole.isValid() ? whole.toString() : action->text();
}

UINT ActionCommand(const QAction* action)
{
    if (!action)
        return 0;
    const QVariant value = action->data();
    return value.isValid() ? value.toUInt() : 0;
}

// ---- [SECTION] menu bar

QMenuBar* CreateMenuBar(QWidget* window)
{
    auto* bar = new QMenuBar;
    // Styled before it has a window: a bar restyled there measures itself in a window it has
    // not been laid out in yet, and makes an overflow popup it never needs.
    bar->setStyle(MenuStyle());
    bar->setParent(window);
    return bar;
}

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
            sub->SetTitle(FromBytes(entry->text));
            bar->addMenu(sub)->setEnabled(entry->IsEnabled());
        } else {
            auto* action = new QAction(FromBytes(entry->text), bar);
            ApplyEntry(action, *entry);
            const UINT command = entry->command;
            QObject::connect(action, &QAction::triggered, action,
                             [owner, command] { Deliver(owner, MenuDelivery::PostCommand, command); });
            bar->addAction(action);
        }
    }
}

} // namespace platform::qt
