// One whole run of the program through the Qt host, offscreen, driven with the mouse and the
// keyboard as a person would: "&Menu" > "&Load...", a file typed into Qt's file dialog, the
// "Ostrel" popup, an item, its message box read and closed, and the dialog's OK button.

#include "tests/app/app_test_support.h"
#include "tests/qt/qt_test_support.h"

#include "res/ostrel_resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qt_test::ActionNamed;

// Serves both as a step's condition and as the way its action fetches the menu: the result is null
// until the active popup is a visible QMenu holding an entry with this text. Asking for an entry
// tells one popup from another, since "&Load..." and "Message" are looked for in different menus.
QMenu* OpenMenuWith(const QString& text)
{
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() && ActionNamed(menu, text) ? menu : nullptr;
}

// qobject_cast gives null for a null pointer as well as for a widget of another type, so a step
// waiting for a QMessageBox keeps waiting while a QFileDialog is still the modal widget.
template <class T>
T* OpenModal()
{
    auto* widget = qobject_cast<T*>(QApplication::activeModalWidget());
    return widget && widget->isVisible() ? widget : nullptr;
}

void Click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); }

// actionGeometry is in the bar's own coordinates, which is what Click expects. A failed ASSERT
// returns from this helper only; the step that called it carries on.
void ClickInBar(QMenuBar* bar, const QString& text)
{
    QAction* action = ActionNamed(bar, text);
    ASSERT_NE(action, nullptr) << text.toStdString();
    Click(bar, bar->actionGeometry(action).center());
}

void ClickInMenu(QMenu* menu, const QString& text)
{
    QAction* action = ActionNamed(menu, text);
    ASSERT_NE(action, nullptr) << text.toStdString();
    Click(menu, menu->actionGeometry(action).center());
}

// Ends a run whose script got stuck: closes what is open over the main dialog, then the dialog.
void Abandon()
{
    // A popup is not a modal widget, so the loop below would not find an open menu.
    qt_test::CloseMenus();
    while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        // The main dialog is ended through its own window as a Cancel command, while dialogs above
        // it are rejected directly. The break matters: as long as the main dialog remained the
        // active modal widget, another pass would just send the command again.
        if (CWnd* main = AfxGetMainWnd(); main && dialog == qt_test::Host().WindowWidget(main->GetSafeHwnd())) {
            SendMessageA(main->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
            break;
        }
        dialog->reject();
    }
}

// Null while no main window is set, so conditions can poll this before the dialog exists.
HWND MainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}
QWidget* MainWidget() { return qt_test::Host().WindowWidget(MainWindow()); }
QMenuBar* Bar() { return qt_test::Host().MenuBar(MainWindow()); }

TEST(ProgramOnQt, LoadAFileChooseAnItemAndReadItsMessage)
{
    platform::testing::ScopedResources resources(ostrel::Resources());
    const QString file = QString::fromStdString(app_test::DataFile("functions.dat"));
    // Filled by the steps and compared after the run. They are declared before the script, whose
    // lambdas hold references to them, and so outlive it.
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList barAfterLoad;

    // Set up before AfxWinMain, which does not return until the main dialog has ended. Each step
    // is a description, a condition to wait for and an action to take once it holds.
    qt_test::Script script({
        {"the main dialog is shown", [] { return MainWidget() && MainWidget()->isVisible() && Bar(); },
         [] { ClickInBar(Bar(), "&Menu"); }},
        {"\"&Menu\" is open", [] { return OpenMenuWith("&Load...") != nullptr; },
         [] { ClickInMenu(OpenMenuWith("&Load..."), "&Load..."); }},
        {"the file dialog is open", [] { return OpenModal<QFileDialog>() != nullptr; },
         [file] {
             // "fileNameEdit" is the object name of the line edit in Qt's own file dialog; a
             // native dialog would have no such child.
             auto* edit = OpenModal<QFileDialog>()->findChild<QLineEdit*>("fileNameEdit");
             ASSERT_NE(edit, nullptr);
             // The whole path at once: typed key by key, the dialog's completer rewrites it.
             edit->setText(file);
             QTest::keyClick(edit, Qt::Key_Return);
         }},
        {"\"Ostrel\" is in the bar", [] { return ActionNamed(Bar(), "Ostrel") != nullptr && !OpenModal<QFileDialog>(); },
         [&] {
             for (QAction* action : Bar()->actions())
                 barAfterLoad.append(action->text());
             ClickInBar(Bar(), "Ostrel");
         }},
        {"\"Ostrel\" is open", [] { return OpenMenuWith("Message") != nullptr; },
         [] { ClickInMenu(OpenMenuWith("Message"), "Message"); }},
        {"the message box is open", [] { return OpenModal<QMessageBox>() != nullptr; },
         [&] {
             QMessageBox* box = OpenModal<QMessageBox>();
             // Text, title and icon are copied out here because the click below closes the box.
             text = box->text();
             title = box->windowTitle();
             icon = box->icon();
             ASSERT_EQ(box->buttons().size(), 1);
             Click(box->buttons().front(), box->buttons().front()->rect().center());
         }},
        {"the main dialog is active again",
         [] { return QApplication::activeModalWidget() == MainWidget() && !QApplication::activePopupWidget(); },
         [] {
             QPushButton* ok = nullptr;
             for (QPushButton* button : MainWidget()->findChildren<QPushButton*>())
                 if (button->text() == "OK")
                     ok = button;
             ASSERT_NE(ok, nullptr);
             Click(ok, ok->rect().center());
         }},
    }, Abandon);

    EXPECT_EQ(AfxWinMain(), 0);
    // AfxWinMain also returns when Abandon closed the dialog, so the exit code alone does not show
    // that every step ran.
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(barAfterLoad, (QStringList{"&Menu", "Ostrel"}));
    EXPECT_EQ(text, "Item selected\nItem Name: Message\nAssociated data: any text shown as associated data");
    EXPECT_EQ(title, "OstrelDemo");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(platform::LiveWindowCount(), 0u);
}

// Shift+F10 and the Menu key open the right-click popup at the focused control (the OK button),
// named "Context" and with its first entry highlighted, as a menu opened by keys is; its entries
// act as from the bar.
TEST(ProgramOnQt, ContextMenuKeysOpenThePopupAtTheFocusedControl)
{
    platform::testing::ScopedResources resources(ostrel::Resources());
    struct Opened {
        QPoint at;
        QPoint okCorner;
        QString name;
        QString highlighted;
    };
    std::vector<Opened> opened;
    // Dereferences the popup unchecked, so it may only be called once popupHighlighted has held.
    auto record = [&opened] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QWidget* focus = MainWidget()->focusWidget();
        // The geometry of a top-level popup is in screen coordinates; mapToGlobal brings the
        // focused control's top left corner into the same system, so the two points can be
        // compared exactly.
        opened.push_back({menu->geometry().topLeft(), focus ? focus->mapToGlobal(QPoint(0, 0)) : QPoint(),
                          menu->accessibleName(), menu->activeAction() ? menu->activeAction()->text() : QString()});
    };
    // Waits for the highlight too, not just for the popup, so that record cannot read the active
    // entry too early.
    auto popupHighlighted = [] {
        auto* menu = OpenMenuWith("&Load...");
        return menu && menu->activeAction();
    };
    auto focusOnOk = [] {
        QWidget* focus = MainWidget() ? MainWidget()->focusWidget() : nullptr;
        // Active again too: the window's shortcuts take keys only then.
        return focus && focus->isVisible() && QApplication::activeModalWidget() == MainWidget() &&
               QApplication::activeWindow() == MainWidget() && !QApplication::activePopupWidget();
    };

    // The popup's own loop runs until it closes: the keys that open it go from outside the
    // script's step.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The key and modifiers are captured by value because press has returned when the timer
        // fires. With the main widget as context, the call is dropped if that widget is destroyed
        // first.
        QTimer::singleShot(0, MainWidget(), [key, modifiers] { QTest::keyClick(MainWidget()->focusWidget(), key, modifiers); });
    };
    qt_test::Script script({
        {"the main dialog has the focus on OK", focusOnOk, [&] { press(Qt::Key_F10, Qt::ShiftModifier); }},
        {"Shift+F10's popup is open", popupHighlighted,
         [&] {
             record();
             // Escape closes the popup without choosing anything, so the Menu key starts from the
             // same state as Shift+F10 did.
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         }},
        {"the popup has closed", focusOnOk, [&] { press(Qt::Key_Menu, Qt::NoModifier); }},
        {"the Menu key's popup is open", popupHighlighted,
         [&] {
             record();
             // Return chooses the highlighted entry, "&Load...", which is why the next step waits
             // for the file dialog.
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
         }},
        {"\"&Load...\" opened the file dialog", [] { return OpenModal<QFileDialog>() != nullptr; },
         [] { OpenModal<QFileDialog>()->reject(); }},
        {"the main dialog is active again", focusOnOk,
         [] { SendMessageA(MainWindow(), WM_COMMAND, IDOK, 0); }},
    }, Abandon, [] {
        // Describes the current state, tolerating a missing popup, focus or main widget. An
        // example is "a popup, highlighting &Load..., the focus on a QPushButton, the dialog
        // active".
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QWidget* focus = MainWidget() ? MainWidget()->focusWidget() : nullptr;
        std::string seen = menu ? "a popup, highlighting " + (menu->activeAction() ? menu->activeAction()->text().toStdString() : "nothing")
                                : "no popup";
        seen += focus ? std::string(", the focus on a ") + focus->metaObject()->className() : ", no focus";
        seen += QApplication::activeWindow() == MainWidget() ? ", the dialog active" : ", the dialog not active";
        return seen;
    });

    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(script.Finished());
    // One record for each key. Without this check the loop below would pass on an empty vector.
    ASSERT_EQ(opened.size(), 2u);
    for (const Opened& o : opened) {
        EXPECT_EQ(o.at, o.okCorner);
        EXPECT_EQ(o.name, "Context");
        EXPECT_EQ(o.highlighted, "&Load...");
    }
    EXPECT_EQ(platform::LiveWindowCount(), 0u);
}

} // namespace
