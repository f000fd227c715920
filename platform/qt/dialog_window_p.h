#pragma once
// Private to the Qt host: the window that shows a dialog template.

#include "platform/resources.h"
#include "platform/win_types.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <optional>
#include <utility>
#include <vector>

class QMenuBar;
class QPainter;

namespace platform::qt {

class ModelMenu;

// The client area: the controls' parent, and where WM_PAINT draws and mouse clicks land.
class ClientArea final : public QWidget {
public:
    ClientArea(HWND window, QWidget* parent);
    // The painter of the paint event being handled, null outside one.
    QPainter* ActivePainter() const { return m_painter; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    HWND m_window;
    QPainter* m_painter = nullptr;
};

// A dialog template laid out in pixels: controls at their dialog-unit rectangles scaled by the
// dialog font's base units, the window's menu bar above a client area of the template's size.
// Messages go to the window record; the window never closes itself.
class DialogWindow final : public QDialog {
public:
    DialogWindow(HWND window, const DialogTemplate& dialogTemplate, QWidget* parent);

    HWND Handle() const { return m_window; }
    ClientArea* Client() const { return m_client; }
    QMenuBar* Bar() const { return m_bar; }
    // Horizontal and vertical base units of the dialog font, in pixels.
    QSize BaseUnits() const { return m_baseUnits; }

    // Shows the window's menu model anew (GetMenu); removes the bar when it has none.
    void RefreshMenuBar();
    // Takes the icons last set with WM_SETICON.
    void RefreshIcon();
    // Opens the window's system menu below the title bar at the window's left edge, its first
    // entry that can be chosen highlighted, as the keys that open it do on Windows.
    void ShowSystemMenu();
    // Puts the keyboard on the menu bar's first title without opening it, or takes it off again.
    void ToggleMenuBarKeyboard();
    // Gives the focus to the first control that takes it, as a TRUE from WM_INITDIALOG asks.
    void FocusFirstControl();
    // Moves the window with the arrow keys or the mouse until Enter or a click (keep) or
    // Escape (go back).
    void StartKeyboardMove();
    // Where only the compositor moves windows and asks for a button's press: the move cursor
    // until the next press on the window starts the compositor's move, or a key gives up.
    void ArmCompositorMove();
    // Whether the entry of the system menu chosen last was chosen by keys; asks once.
    bool TakeSystemMenuChosenByKeys() { return std::exchange(m_systemMenuChosenByKeys, false); }
    // Sends WM_CONTEXTMENU as from the keyboard (Shift+F10, the Menu key): position (-1, -1).
    void SendContextMenuKey();
    // While that message is handled: a popup it tracks was asked for by keys.
    bool AsksForMenuFromKeyboard() const { return m_contextMenuKey; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void CreateControls(const DialogTemplate& dialogTemplate);
    QRect ToPixels(int x, int y, int cx, int cy) const;
    void Relayout();
    void EndKeyboardMove(bool keep);
    void DisarmCompositorMove();
    // While a compositor move is armed: takes the press that starts it or the key that gives up.
    bool FinishArmedMove(QObject* watched, QEvent* event);

    HWND m_window;
    QSize m_baseUnits;
    QSize m_clientSize;
    ClientArea* m_client = nullptr;
    QMenuBar* m_bar = nullptr;
    QPointer<ModelMenu> m_systemMenu;
    bool m_systemMenuEscaped = false; // the last key the system menu took was Escape
    std::vector<QWidget*> m_controls; // template order
    bool m_moving = false;
    bool m_moveArmed = false;
    bool m_systemMenuByKeys = false; // the last input the system menu took was a key
    bool m_systemMenuChosenByKeys = false;
    bool m_contextMenuKey = false;
    bool m_hadMouseTracking = false;
    QPoint m_moveOrigin;
    std::optional<QPoint> m_movePointer; // pointer position that matches m_moveOrigin
};

} // namespace platform::qt
