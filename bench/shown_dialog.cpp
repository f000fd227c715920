/*
 * Carries the look of a window from one process to another: Describe reads the live widgets into
 * plain values, ToText and FromText take these through lines of text, and FillBareDialog builds
 * new widgets from them. Each line is a key and its fields, parted by single spaces. Writer and
 * reader must agree on the number and order of the fields, because FromText refuses the whole text
 * at the first line it can't place.
 */
#include "bench/shown_dialog.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Percent-encoding turns a space into %20 and a line feed into %0A, so no text can break the split
// into lines and fields. An empty text still counts as a field: "title " splits into two, the
// second empty.
QByteArray Encoded(const QString& text) { return text.toUtf8().toPercentEncoding(); }
QString Decoded(const QByteArray& text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

const char* KindName(ShownDialog::Kind kind)
{
    switch (kind) {
    case ShownDialog::Kind::Label: return "label";
    case ShownDialog::Kind::Group: return "group";
    case ShownDialog::Kind::Button: return "button";
    }
    return "";
}

// Compares with KindName, so the words written and read can't drift apart. A new kind must be
// added to this list as well as to that switch.
std::optional<ShownDialog::Kind> KindNamed(const QByteArray& name)
{
    for (ShownDialog::Kind kind : {ShownDialog::Kind::Label, ShownDialog::Kind::Group, ShownDialog::Kind::Button})
        if (name == KindName(kind))
            return kind;
    return std::nullopt;
}

// The numbers of `fields` from `first` on, all of them or none.
std::optional<std::vector<int>> Numbers(const QList<QByteArray>& fields, qsizetype first, qsizetype count)
{
    // Guards the indexing below against short lines. Extra fields pass here, so callers check the
    // exact count themselves.
    if (fields.size() < first + count)
        return std::nullopt;
    std::vector<int> numbers;
    for (qsizetype i = first; i < first + count; ++i) {
        bool ok = false;
        numbers.push_back(fields[i].toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

ShownDialog Describe(const QWidget& window)
{
    ShownDialog shown;
    shown.title = window.windowTitle();
    shown.size = window.size();
    // Without a visible bar the height stays 0 and the menus stay empty, and FillBareDialog then
    // gives the client area the full height.
    if (auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); bar && bar->isVisible()) {
        shown.barHeight = bar->height();
        for (QAction* action : bar->actions()) {
            // Goes one level deep: a submenu is kept as an entry with its text alone, and an
            // action without a menu becomes a menu without entries.
            ShownDialog::Menu menu{action->text(), {}};
            if (action->menu())
                for (QAction* entry : action->menu()->actions())
                    if (!entry->isSeparator())
                        menu.entries.append(entry->text());
            shown.menus.push_back(menu);
        }
    }
    // The first direct child that holds a label, group box or button itself is taken as the client
    // area, and the search ends there. Controls keep the order of the child list, which is also
    // their stacking order, so widgets made again in that order overlap in the same way.
    for (QWidget* client : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (QWidget* child : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (auto* label = qobject_cast<QLabel*>(child))
                shown.controls.push_back({ShownDialog::Kind::Label, label->geometry(), label->text(), label->wordWrap()});
            else if (auto* group = qobject_cast<QGroupBox*>(child))
                shown.controls.push_back({ShownDialog::Kind::Group, group->geometry(), group->title()});
            else if (auto* button = qobject_cast<QPushButton*>(child))
                shown.controls.push_back({ShownDialog::Kind::Button, button->geometry(), button->text(), false, button->isDefault()});
        }
        if (!shown.controls.empty()) {
            shown.font = client->font();
            break;
        }
    }
    return shown;
}

QByteArray ToText(const ShownDialog& shown)
{
    QByteArray text;
    const auto line = [&text](std::initializer_list<QByteArray> fields) { text += QByteArrayList(fields).join(' ') + '\n'; };
    const auto number = [](int n) { return QByteArray::number(n); };
    line({"title", Encoded(shown.title)});
    line({"size", number(shown.size.width()), number(shown.size.height())});
    line({"font", Encoded(shown.font.toString())});
    line({"bar", number(shown.barHeight)});
    // Entries come right after their menu, as FromText adds each one to the menu it read last.
    for (const ShownDialog::Menu& menu : shown.menus) {
        line({"menu", Encoded(menu.title)});
        for (const QString& entry : menu.entries)
            line({"entry", Encoded(entry)});
    }
    // Nine fields, such as "control button 10 20 80 24 0 1 OK": a default button at 10, 20 that is
    // 80 wide and 24 high.
    for (const ShownDialog::Control& c : shown.controls)
        line({"control", KindName(c.kind), number(c.geometry.x()), number(c.geometry.y()), number(c.geometry.width()),
              number(c.geometry.height()), number(c.wraps ? 1 : 0), number(c.isDefault ? 1 : 0), Encoded(c.text)});
    return text;
}

std::optional<ShownDialog> FromText(const QByteArray& text)
{
    ShownDialog shown;
    for (const QByteArray& line : text.split('\n')) {
        // The line feed that ends the last line leaves an empty piece after the split.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        const QByteArray& key = fields[0];
        const QByteArray last = fields.size() > 1 ? fields.back() : QByteArray();
        // A known key with the wrong number of fields falls through to the last branch and is
        // refused, as is an entry before the first menu.
        if (key == "title" && fields.size() == 2) {
            shown.title = Decoded(last);
        } else if (key == "size") {
            const auto n = Numbers(fields, 1, 2);
            if (!n || fields.size() != 3)
                return std::nullopt;
            shown.size = QSize((*n)[0], (*n)[1]);
        } else if (key == "font" && fields.size() == 2) {
            if (!shown.font.fromString(Decoded(last)))
                return std::nullopt;
        } else if (key == "bar") {
            const auto n = Numbers(fields, 1, 1);
            if (!n || fields.size() != 2)
                return std::nullopt;
            shown.barHeight = (*n)[0];
        } else if (key == "menu" && fields.size() == 2) {
            shown.menus.push_back({Decoded(last), {}});
        } else if (key == "entry" && fields.size() == 2 && !shown.menus.empty()) {
            shown.menus.back().entries.append(Decoded(last));
        } else if (key == "control" && fields.size() == 9) {
            const auto kind = KindNamed(fields[1]);
            // Six numbers from the third field on: 0 to 3 are the rectangle, 4 the word wrap, 5
            // the default mark.
            const auto n = Numbers(fields, 2, 6);
            if (!kind || !n)
                return std::nullopt;
            shown.controls.push_back(
                {*kind, QRect((*n)[0], (*n)[1], (*n)[2], (*n)[3]), Decoded(last), (*n)[4] != 0, (*n)[5] != 0});
        } else {
            return std::nullopt;
        }
    }
    // Refuses empty input too, since a QSize that was never set counts as empty. A missing title,
    // font or bar line is let through and leaves the default value.
    if (shown.size.isEmpty() || shown.controls.empty())
        return std::nullopt;
    return shown;
}

QMenuBar* BareMenuBar(QWidget* parent, const ShownDialog& shown)
{
    auto* bar = new QMenuBar(parent);
    // Keeps the bar inside the window on platforms that would move it to a shared one; the space
    // of barHeight is set aside for it.
    bar->setNativeMenuBar(false);
    for (const ShownDialog::Menu& described : shown.menus) {
        QMenu* menu = bar->addMenu(described.title);
        for (const QString& entry : described.entries)
            menu->addAction(entry);
    }
    return bar;
}

// To be called before the dialog is shown, because Qt does not show children added to a visible
// parent by itself. All widgets made here belong to the dialog through their parents and are
// deleted with it.
void FillBareDialog(QDialog& dialog, const ShownDialog& shown)
{
    dialog.setWindowTitle(shown.title);
    if (!shown.menus.empty())
        BareMenuBar(&dialog, shown)->setGeometry(0, 0, shown.size.width(), shown.barHeight);
    auto* client = new QWidget(&dialog);
    client->setFont(shown.font);
    // Control positions count from the client area's corner, so it starts below the bar: a window
    // 300 high with a bar of 22 gets a client area at y 22, 278 high.
    client->setGeometry(0, shown.barHeight, shown.size.width(), shown.size.height() - shown.barHeight);
    for (const ShownDialog::Control& control : shown.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ShownDialog::Kind::Label: {
            auto* label = new QLabel(control.text, client);
            label->setWordWrap(control.wraps);
            widget = label;
            break;
        }
        case ShownDialog::Kind::Group: widget = new QGroupBox(control.text, client); break;
        case ShownDialog::Kind::Button: {
            auto* button = new QPushButton(control.text, client);
            button->setDefault(control.isDefault);
            widget = button;
            break;
        }
        }
        widget->setGeometry(control.geometry);
    }
    // There is no layout to move the widgets, so the size they were placed for is made the only
    // one.
    dialog.setFixedSize(shown.size);
}
