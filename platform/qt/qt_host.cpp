#include "platform/qt/qt_host.h"

#include "platform/menu.h"
#include "platform/qt/common_dialogs_p.h"
#include "platform/qt/convert_p.h"
#include "platform/qt/dialog_window_p.h"
#include "platform/qt/model_menu_p.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <map>
#include <vector>

namespace platform::qt {

namespace {

// A caption's height where no window manager tells the real one (Windows' classic value).
constexpr int kDefaultCaptionHeight = 18;

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QScreen* ScreenOf(QWidget* widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

// One RunModal in progress.
struct ModalRun {
    DialogWindow* dialog = nullptr;
    QEventLoop loop;
    bool ended = false;
    INT_PTR result = 0;
};

struct QtHost::Impl {
    std::unique_ptr<QApplication> ownedApp; // first, so it goes last
    std::map<HWND, ModalRun*> running;
    std::vector<HWND> stack;                // innermost RunModal last
    std::unique_ptr<QObject> context;       // queued calls die with the host
    bool dispatchQueued = false;
    int menuBarHeight = 0;                  // measured once when no window shows a bar

    DialogWindow* Dialog(HWND window) const
    {
        auto it = running.find(window);
        return it == running.end() ? nullptr : it->second->dialog;
    }
    DialogWindow* Top() const { return stack.empty() ? nullptr : Dialog(stack.back()); }
    // Dialogs and popups without an owner still belong over the dialog that is running.
    QWidget* ParentFor(HWND owner) const
    {
        DialogWindow* dialog = Dialog(owner);
        return dialog ? dialog : Top();
    }
};

QtHost::QtHost(int& argc, char** argv) : m_impl(std::make_unique<Impl>())
{
    if (!QApplication::instance())
        m_impl->ownedApp = std::make_unique<QApplication>(argc, argv);
    // Hiding a dialog between two modal runs must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    m_impl->context = std::make_unique<QObject>();
}

QtHost::~QtHost()
{
    if (CurrentHost() == this)
        SetHost(nullptr);
}

// ---- modal dialogs

INT_PTR QtHost::RunModal(HWND window)
{
    if (!IsWindow(window) || m_impl->running.count(window))
        return -1;
    const DialogTemplate* dialogTemplate = FindDialogTemplate(WindowTemplateId(window));
    if (!dialogTemplate)
        return -1;

    ModalRun run;
    auto dialog = std::make_unique<DialogWindow>(window, *dialogTemplate, m_impl->Top());
    run.dialog = dialog.get();
    m_impl->running[window] = &run;
    m_impl->stack.push_back(window);

    dialog->RefreshIcon();
    dialog->RefreshMenuBar();
    dialog->setWindowModality(Qt::ApplicationModal);
    const LRESULT wantsFocus = SendMessageA(window, WM_INITDIALOG, 0, 0);
    if (!run.ended) {
        dialog->show();
        if (wantsFocus)
            dialog->FocusFirstControl();
        run.loop.exec();
    }

    dialog->hide();
    m_impl->stack.pop_back();
    m_impl->running.erase(window);
    return run.result;
}

void QtHost::EndModal(HWND window, INT_PTR result)
{
    auto it = m_impl->running.find(window);
    // The first end of a run decides, whatever the loop still handles before it stops.
    if (it == m_impl->running.end() || it->second->ended)
        return;
    it->second->ended = true;
    it->second->result = result;
    it->second->loop.quit();
}

// ---- message boxes and common dialogs

int QtHost::MessageBox(const MessageBoxRequest& request)
{
    return RunMessageBox(request, m_impl->ParentFor(request.owner));
}

bool QtHost::FileDialog(FileDialogRequest& request)
{
    return RunFileDialog(request, m_impl->ParentFor(request.owner));
}

bool QtHost::ColorDialog(ColorDialogRequest& request)
{
    return RunColorDialog(request, m_impl->ParentFor(request.owner));
}

bool QtHost::FontDialog(FontDialogRequest& request)
{
    return RunFontDialog(request, m_impl->ParentFor(request.owner), DeviceCaps(LOGPIXELSY));
}

bool QtHost::PrintDialog(PrintDialogRequest& request)
{
    return RunPrintDialog(request, m_impl->ParentFor(request.owner));
}

// ---- menus

std::optional<UINT> QtHost::TrackPopup(MenuHandle popup, UINT, POINT screen, HWND owner)
{
    if (!IsMenu(popup))
        return std::nullopt;
    ModelMenu menu(popup, owner, MenuDelivery::ReturnOnly, m_impl->ParentFor(owner));
    bool shown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&shown] { shown = true; });
    const UINT command = ActionCommand(menu.exec(QPoint(screen.x, screen.y)));
    if (!shown)
        return std::nullopt;
    return command;
}

void QtHost::MenuBarChanged(HWND window)
{
    if (DialogWindow* dialog = m_impl->Dialog(window))
        dialog->RefreshMenuBar();
}

void QtHost::IconChanged(HWND window)
{
    if (DialogWindow* dialog = m_impl->Dialog(window))
        dialog->RefreshIcon();
}

void QtHost::MessagePosted()
{
    if (m_impl->dispatchQueued)
        return;
    m_impl->dispatchQueued = true;
    QTimer::singleShot(0, m_impl->context.get(), [impl = m_impl.get()] {
        impl->dispatchQueued = false;
        DispatchPostedMessages();
    });
}

void QtHost::SystemCommand(HWND window, UINT command)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    if (!dialog)
        return;
    switch (command & 0xFFF0) {
    case SC_MOVE:
        // With a button held (a program's drag by its client area) the window manager moves
        // the window; from the system menu the keys and the mouse do, as on Windows.
        if (QGuiApplication::mouseButtons() != Qt::NoButton && dialog->windowHandle() &&
            dialog->windowHandle()->startSystemMove())
            break;
        dialog->StartKeyboardMove();
        break;
    case SC_MINIMIZE: dialog->showMinimized(); break;
    case SC_MAXIMIZE: dialog->showMaximized(); break;
    case SC_RESTORE: dialog->showNormal(); break;
    case SC_CLOSE: SendMessageA(window, WM_CLOSE, 0, 0); break;
    default: break; // SC_SIZE: the dialog frame is fixed
    }
}

// ---- geometry and metrics

RECT QtHost::WindowRect(HWND window)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    return dialog ? ToRect(dialog->frameGeometry()) : RECT{};
}

RECT QtHost::ClientRect(HWND window)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    if (!dialog)
        return RECT{};
    return RECT{0, 0, dialog->Client()->width(), dialog->Client()->height()};
}

POINT QtHost::ClientOrigin(HWND window)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    if (!dialog)
        return POINT{};
    const QPoint origin = dialog->Client()->mapToGlobal(QPoint(0, 0));
    return POINT{origin.x(), origin.y()};
}

bool QtHost::IsIconic(HWND window)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    return dialog && dialog->isMinimized();
}

int QtHost::SystemMetric(int index)
{
    DialogWindow* top = m_impl->Top();
    switch (index) {
    case SM_CXSCREEN: return ScreenOf(top)->geometry().width();
    case SM_CYSCREEN: return ScreenOf(top)->geometry().height();
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CYCAPTION: {
        if (top && top->isVisible()) {
            const QRect frame = top->frameGeometry();
            const QRect inner = top->geometry();
            const int border = (frame.width() - inner.width()) / 2;
            const int caption = inner.top() - frame.top() - border;
            if (caption > 0)
                return caption;
        }
        return kDefaultCaptionHeight;
    }
    case SM_CYMENU: {
        if (top && top->Bar())
            return top->Bar()->height();
        if (m_impl->menuBarHeight == 0) {
            QMenuBar probe;
            probe.addAction(QStringLiteral("&Menu"));
            m_impl->menuBarHeight = probe.sizeHint().height();
        }
        return m_impl->menuBarHeight;
    }
    default: return 0;
    }
}

int QtHost::DeviceCaps(int index)
{
    QScreen* screen = ScreenOf(m_impl->Top());
    if (!screen)
        return 0;
    switch (index) {
    case LOGPIXELSX: return static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    case LOGPIXELSY: return static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    case HORZRES: return screen->geometry().width();
    case VERTRES: return screen->geometry().height();
    case BITSPIXEL: return screen->depth();
    case PLANES: return 1;
    default: return 0;
    }
}

void QtHost::DrawIcon(HWND window, int x, int y, HICON icon)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    // Drawing outside a paint event would be painted over at once; only WM_PAINT draws.
    QPainter* painter = dialog ? dialog->Client()->ActivePainter() : nullptr;
    if (!painter)
        return;
    const QImage image = IconImage(icon);
    if (!image.isNull())
        painter->drawImage(QPoint(x, y), image);
}

// ---- access for tests and tools

QWidget* QtHost::WindowWidget(HWND window) const { return m_impl->Dialog(window); }

QWidget* QtHost::ClientWidget(HWND window) const
{
    DialogWindow* dialog = m_impl->Dialog(window);
    return dialog ? dialog->Client() : nullptr;
}

QMenuBar* QtHost::MenuBar(HWND window) const
{
    DialogWindow* dialog = m_impl->Dialog(window);
    return dialog ? dialog->Bar() : nullptr;
}

} // namespace platform::qt
