#pragma once
// The main dialog as the host showed it, kept as plain values: what a bare Qt dialog needs to
// stand beside it with the same widgets at the same sizes, texts and font. As text it goes from
// one benchmark process to another.

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QDialog;
class QMenuBar;
class QWidget;

struct ShownDialog {
    enum class Kind { Label, Group, Button };
    struct Control {
        Kind kind = Kind::Label;
        QRect geometry; // in the client area, below the menu bar
        QString text;
        bool wraps = false;     // a label's word wrap
        bool isDefault = false; // a button's
    };
    struct Menu {
        QString title;
        QStringList entries;
    };
    QString title;
    QSize size;
    QFont font; // the client area's, which its controls take
    int barHeight = 0;
    std::vector<Menu> menus;
    std::vector<Control> controls;
};

// Reads a shown top-level window: its menu bar and the labels, group boxes and buttons of the
// one widget under the bar that holds them.
ShownDialog Describe(const QWidget& window);

// One line a fact, texts percent-encoded; FromText gives nullopt for text ToText did not write.
QByteArray ToText(const ShownDialog& shown);
std::optional<ShownDialog> FromText(const QByteArray& text);

// A menu bar on `parent` with the described menus and entries, as a plain Qt program makes one.
QMenuBar* BareMenuBar(QWidget* parent, const ShownDialog& shown);

// Gives `dialog` the described title, menu bar, controls and fixed size, made by hand with Qt's
// own widgets.
void FillBareDialog(QDialog& dialog, const ShownDialog& shown);
