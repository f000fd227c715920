#include "platform/qt/dialog_window_p.h"

#include "platform/icons.h"
#include "platform/images.h"
#include "platform/menu.h"
#include "platform/qt/convert_p.h"
#include "platform/qt/model_menu_p.h"
#include "platform/qt/qt_workarounds_p.h"
#include "platform/window.h"
#include "platform/window_menu.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

#include <utility>

namespace platform::qt {

namespace {

// Bits this file reads that the shared vocabulary does not name.
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD SS_TYPEMASK = 0x0000001F;
constexpr DWORD SS_CENTER = 0x00000001;
constexpr DWORD SS_RIGHT = 0x00000002;
constexpr DWORD SS_SIMPLE = 0x0000000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0000000C;
constexpr DWORD SS_NOPREFIX = 0x00000080;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// Windows measures a font's average character width over exactly these 52 letters.
const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

Qt::WindowFlags FlagsForStyle(DWORD style)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        flags |= Qt::WindowTitleHint;
        if (style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (style & WS_MINIMIZEBOX)
            flags |= Qt::WindowMinimizeButtonHint;
        if (style & WS_MAXIMIZEBOX)
            flags |= Qt::WindowMaximizeButtonHint;
    } else if ((style & (WS_BORDER | WS_DLGFRAME | DS_MODALFRAME)) == 0) {
        flags |= Qt::FramelessWindowHint;
    }
    return flags;
}

QWidget* CreateStatic(const DialogControl& control, QWidget* parent)
{
    const DWORD type = control.style & SS_TYPEMASK;
    QString text = FromBytes(control.text);
    if (!(control.style & SS_NOPREFIX))
        text = StripPrefix(text);
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // DrawText's word break: whole words per line, top-left, clipped by the rectangle.
    label->setWordWrap(type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (type == SS_CENTER)
        horizontal = Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        horizontal = Qt::AlignRight;
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

} // namespace

// ---- [SECTION] ClientArea

ClientArea::ClientArea(HWND window, QWidget* parent) : QWidget(parent), m_window(window) {}

void ClientArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_painter = &painter;
    SendMessageA(m_window, WM_PAINT, 0, 0);
    m_painter = nullptr;
}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Statics and group boxes let clicks through to the dialog; buttons keep theirs.
    const QPoint at = event->position().toPoint();
    if (qobject_cast<QAbstractButton*>(childAt(at)))
        return;
    WPARAM keys = MK_RBUTTON;
    if (event->buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    SendMessageA(m_window, WM_RBUTTONDOWN, keys, MAKELPARAM(at.x(), at.y()));
}

// ---- [SECTION] DialogWindow

DialogWindow::DialogWindow(HWND window, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, FlagsForStyle(dialogTemplate.style)), m_window(window)
{
    setWindowTitle(FromBytes(dialogTemplate.caption));
    setSizeGripEnabled(false);

    m_client = new ClientArea(window, this);
    m_client->setFont(DialogFont(dialogTemplate.fontFace, dialogTemplate.fontPoints));
    const QFontMetrics metrics = m_client->fontMetrics();
    const int advance = metrics.horizontalAdvance(kAlphabet);
    m_baseUnits = QSize((advance / 26 + 1) / 2, metrics.height());
    m_clientSize = ToPixels(0, 0, dialogTemplate.cx, dialogTemplate.cy).size();

    CreateControls(dialogTemplate);
    Relayout();

    if (dialogTemplate.style & WS_SYSMENU) {
        // Most desktops take Alt+Space for their own window menu before it gets here; Alt+Hyphen
        // still reaches the program's.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Minus}) {
            auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
            connect(shortcut, &QShortcut::activated, this, [this] { ShowSystemMenu(); });
        }
    }
    // F10 puts the keyboard on the menu bar as Alt pressed and released alone does.
    auto* menuBarKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuBarKey, &QShortcut::activated, this, [this] { ToggleMenuBarKeyboard(); });
    // The keys that ask Windows for a window's context menu.
    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* contextMenu = new QShortcut(keys, this);
        connect(contextMenu, &QShortcut::activated, this, [this] { SendContextMenuKey(); });
    }
    // A window manager turns Alt+F4 into a close request; without one the key arrives here, and
    // it does what the system menu's Close promises.
    auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(close, &QShortcut::activated, this, [this] { SendMessageA(m_window, WM_SYSCOMMAND, SC_CLOSE, 0); });
}

QRect DialogWindow::ToPixels(int x, int y, int cx, int cy) const
{
    const int bx = m_baseUnits.width();
    const int by = m_baseUnits.height();
    return QRect(MulDiv(x, bx, 4), MulDiv(y, by, 8), MulDiv(cx, bx, 4), MulDiv(cy, by, 8));
}

void DialogWindow::CreateControls(const DialogTemplate& dialogTemplate)
{
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = nullptr;
        QRect rect = ToPixels(control.x, control.y, control.cx, control.cy);
        switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(FromBytes(control.text), m_client);
            button->setAutoDefault(true);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            const WPARAM command = static_cast<WPARAM>(control.id) & 0xFFFF;
            connect(button, &QPushButton::clicked, this,
                    [this, command] { SendMessageA(m_window, WM_COMMAND, command, 0); });
            widget = button;
            break;
        }
        case ControlKind::GroupBox:
            widget = new QGroupBox(FromBytes(control.text), m_client);
            widget->setFocusPolicy(Qt::NoFocus);
            break;
        case ControlKind::StaticText:
            widget = CreateStatic(control, m_client);
            break;
        case ControlKind::Icon: {
            auto* label = new QLabel(m_client);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Shared, as the dialog manager loads it; the label keeps its own pixmap.
            const HICON icon = LoadIconA(control.iconId);
            if (const Image* image = ReadIcon(icon)) {
                // An icon control takes the size of its icon, whatever the template says.
                rect.setSize(QSize(image->width, image->height));
                label->setPixmap(IconPictures(icon).pixmap(rect.size(), label->devicePixelRatioF()));
            }
            widget = label;
            break;
        }
        }
        if (!widget)
            continue;
        widget->setGeometry(rect);
        if (control.style & WS_DISABLED)
            widget->setEnabled(false);
        m_controls.push_back(widget);
    }
}

void DialogWindow::Relayout()
{
    const int width = m_clientSize.width();
    int barHeight = 0;
    if (m_bar) {
        barHeight = m_bar->heightForWidth(width);
        if (barHeight <= 0)
            barHeight = m_bar->sizeHint().height();
        m_bar->setGeometry(0, 0, width, barHeight);
    }
    m_client->setGeometry(0, barHeight, width, m_clientSize.height());
    setFixedSize(width, barHeight + m_clientSize.height());
}

void DialogWindow::RefreshMenuBar()
{
    MenuHandle menu = GetMenu(m_window);
    if (!menu) {
        if (m_bar) {
            m_bar->hide();
            m_bar->deleteLater();
            m_bar = nullptr;
            Relayout();
        }
        return;
    }
    if (!m_bar) {
        m_bar = CreateMenuBar(this);
        // The bar is part of the window's layout; a desktop-wide menu would take it away.
        m_bar->setNativeMenuBar(false);
    }
    FillMenuBar(m_bar, menu, m_window);
    Relayout();
    m_bar->show();
}

void DialogWindow::RefreshIcon()
{
    QIcon icon;
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
        const HICON handle = WindowIcon(m_window, which);
        AddPictures(icon, ReadIcon(handle), ReadDoubleSizeIcon(handle), KeyColour::Kept);
    }
    setWindowIcon(icon);
}

void DialogWindow::ShowSystemMenu()
{
    MenuHandle menu = GetSystemMenu(m_window, FALSE);
    if (!menu)
        return;
    if (!m_systemMenu || m_systemMenu->Handle() != menu) {
        delete m_systemMenu;
        m_systemMenu = new ModelMenu(menu, m_window, MenuDelivery::PostSysCommand, this);
        m_systemMenu->installEventFilter(this);
        connect(m_systemMenu, &QMenu::triggered, this,
                [this] { m_systemMenuChosenByKeys = m_systemMenuByKeys; });
        connect(m_systemMenu, &QMenu::aboutToHide, this, [this] {
            if (!std::exchange(m_systemMenuEscaped, false))
                return;
            // After the menu has gone, when the keys come to the window again.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_bar && !m_bar->hasFocus())
                        ToggleMenuBarKeyboard();
                },
                Qt::QueuedConnection);
        });
    }
    m_systemMenuEscaped = false;
    m_systemMenu->Fill(); // before Qt measures it to place it
    m_systemMenu->popup(mapToGlobal(QPoint(0, 0)));
    // Only the keyboard opens it here.
    m_systemMenu->HighlightFirstEntry();
}

void DialogWindow::ToggleMenuBarKeyboard()
{
    if (!m_bar || !m_bar->isVisible())
        return;
    workarounds::ToggleMenuBarKeyboard(this);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    // As on Windows, Escape from the system menu leaves the keyboard on the window's menu: one
    // Escape more leaves that, and only a third reaches the dialog.
    if (watched == m_systemMenu && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        m_systemMenuEscaped = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
        m_systemMenuByKeys = true;
    }
    if (watched == m_systemMenu &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        m_systemMenuByKeys = false;
    if (m_moveArmed && FinishArmedMove(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::SendContextMenuKey()
{
    const bool outer = m_contextMenuKey;
    m_contextMenuKey = true;
    SendMessageA(m_window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_window), MAKELPARAM(-1, -1));
    m_contextMenuKey = outer;
}

void DialogWindow::FocusFirstControl()
{
    for (QWidget* control : m_controls) {
        if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// ---- [SECTION] messages from the window frame and keyboard

void DialogWindow::reject() { SendMessageA(m_window, WM_COMMAND, IDCANCEL, 0); }

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The program decides: its default handling ends the dialog through EndModal.
    event->ignore();
    SendMessageA(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DialogWindow::StartKeyboardMove()
{
    if (m_moving)
        return;
    // As on Windows: arrows (or the mouse) move the window, Enter or a click keeps the place,
    // Escape goes back. The window manager is not asked: its moves follow a pressed button.
    m_moving = true;
    m_moveOrigin = pos();
    m_movePointer.reset();
    m_hadMouseTracking = hasMouseTracking();
    setMouseTracking(true);
    grabKeyboard();
    grabMouse(Qt::SizeAllCursor);
}

void DialogWindow::ArmCompositorMove()
{
    if (m_moveArmed || m_moving)
        return;
    // The compositor starts a move only for a request that carries a pointer button's press:
    // the next press on the window hands it over, and a key gives up.
    m_moveArmed = true;
    QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
    qApp->installEventFilter(this);
}

void DialogWindow::DisarmCompositorMove()
{
    if (!std::exchange(m_moveArmed, false))
        return;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool DialogWindow::FinishArmedMove(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        DisarmCompositorMove();
        // Asked while the press is handled, so the request carries that press.
        if (windowHandle())
            windowHandle()->startSystemMove();
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Taken from the shortcuts too, so that the key reaches here and does nothing else.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            DisarmCompositorMove();
        return true;
    }
    return false;
}

void DialogWindow::EndKeyboardMove(bool keep)
{
    m_moving = false;
    releaseMouse();
    releaseKeyboard();
    setMouseTracking(m_hadMouseTracking);
    if (!keep)
        move(m_moveOrigin);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (!m_moving) {
        QDialog::keyPressEvent(event);
        return;
    }
    const int step = (event->modifiers() & Qt::ControlModifier) ? 1 : 8;
    switch (event->key()) {
    case Qt::Key_Left: move(pos() + QPoint(-step, 0)); break;
    case Qt::Key_Right: move(pos() + QPoint(step, 0)); break;
    case Qt::Key_Up: move(pos() + QPoint(0, -step)); break;
    case Qt::Key_Down: move(pos() + QPoint(0, step)); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndKeyboardMove(true); break;
    case Qt::Key_Escape: EndKeyboardMove(false); break;
    default: break;
    }
    event->accept();
}

void DialogWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_moving) {
        EndKeyboardMove(true);
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void DialogWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_moving) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // The window follows the pointer from wherever it was when the move began.
    const QPoint global = event->globalPosition().toPoint();
    if (!m_movePointer)
        m_movePointer = global - (pos() - m_moveOrigin);
    move(m_moveOrigin + (global - *m_movePointer));
    event->accept();
}

void DialogWindow::hideEvent(QHideEvent* event)
{
    // A move never outlives the window's showing: the grabs would hold the whole desktop.
    if (m_moving)
        EndKeyboardMove(true);
    DisarmCompositorMove();
    QDialog::hideEvent(event);
}

} // namespace platform::qt
