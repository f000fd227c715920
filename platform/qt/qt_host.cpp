#include "platform/qt/qt_host.h"

#include "platform/icons.h"
#include "platform/menu.h"
#include "platform/qt/accessibility_p.h"
#include "platform/qt/common_dialogs_p.h"
#include "platform/qt/convert_p.h"
#include "platform/qt/dialog_window_p.h"
#include "platform/qt/model_menu_p.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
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

// ---- [SECTION] start-up without a display

// Qt aborts when its platform plugin finds no display, blaming the installation. While the
// application is made, its messages are held back: if it fails, one line says what is wrong;
// if it succeeds, they go out as they came.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

QtMessageHandler g_previousHandler = nullptr;
std::vector<HeldMessage>* g_heldMessages = nullptr;
const char* g_programName = "ostrel";

[[noreturn]] void ExitForWantOfADisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    std::string why;
    if (display.isEmpty() && wayland.isEmpty())
        why = "DISPLAY is not set";
    else if (!display.isEmpty())
        why = "display " + display.toStdString() + " cannot be opened";
    else
        why = "Wayland display " + wayland.toStdString() + " cannot be opened";
    std::fprintf(stderr, "%s: no display to show the window on (%s); start it in a desktop session, or under xvfb-run\n",
                 g_programName, why.c_str());
    std::fflush(stderr);
    // Nothing has been shown or written yet; Qt's half-made application must not be unwound.
    std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg)
        ExitForWantOfADisplay();
    if (g_heldMessages)
        g_heldMessages->push_back({type, context.category ? context.category : "", text});
}

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv)
{
    if (argc > 0 && argv && argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        g_programName = slash ? slash + 1 : argv[0];
    }
    std::vector<HeldMessage> held;
    g_heldMessages = &held;
    g_previousHandler = qInstallMessageHandler(HoldMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    g_heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        g_previousHandler(message.type, context, message.text);
    }
    return app;
}

// Hands the keyboard back to the window a modal one belonged to once that has closed. A window
// manager does it for its transients; without one X gives the focus to the root window, and the
// keys typed next reach nothing, or the wrong window.
class ActivationReturn {
public:
    explicit ActivationReturn(QWidget* owner) : m_owner(owner) {}
    ~ActivationReturn()
    {
        if (m_owner && m_owner->isVisible() && !m_owner->isMinimized())
            m_owner->activateWindow();
    }
    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;

private:
    QPointer<QWidget> m_owner;
};

// Qt centres a dialog over its parent assuming a window-manager frame of 10 by 40 pixels when it
// sees none, so without a window manager every modal window opened 40 pixels too high. This
// centres each one when it first shows, with the frame its owner has (none without a manager).
class CentreOverOwner final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->property(kPlaced).toBool())
            return false;
        QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible())
            return false;
        dialog->setProperty(kPlaced, true);
        const QRect ownerFrame = owner->frameGeometry();
        const QRect ownerClient = owner->geometry();
        const QMargins frame(ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
                             ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
        const QSize outer = dialog->size().grownBy(frame);
        QPoint topLeft(ownerFrame.left() + (ownerFrame.width() - outer.width()) / 2,
                       ownerFrame.top() + (ownerFrame.height() - outer.height()) / 2);
        if (QScreen* screen = owner->screen()) {
            const QRect available = screen->availableGeometry();
            topLeft.setX(std::clamp(topLeft.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
            topLeft.setY(std::clamp(topLeft.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
        }
        // Qt puts the frame's corner there by the frame it knows of, which on X is none before
        // the window is mapped: the rest of the owner's frame is made up for here.
        const QMargins known = dialog->windowHandle() ? dialog->windowHandle()->frameMargins() : QMargins();
        dialog->move(topLeft + QPoint(frame.left() - known.left(), frame.top() - known.top()));
        return false;
    }

private:
    static constexpr const char* kPlaced = "ostrelPlaced";
};

// Under a Wayland compositor a program can neither place its own window nor take the pointer
// and keys outside a popup, natively or as an X client through XWayland: only the compositor
// moves windows there. Wayland clients find their compositor by WAYLAND_DISPLAY, and a
// desktop session names its kind in XDG_SESSION_TYPE.
bool OnlyTheCompositorMovesWindows()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland");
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
    std::unique_ptr<QObject> placement;     // centres modal windows over their owners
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
    // Runs a message box or common dialog over the request's owner, which gets the keyboard
    // back once it has closed.
    template <class Request, class Run>
    auto RunOver(Request& request, Run run) const
    {
        QWidget* parent = ParentFor(request.owner);
        ActivationReturn back(parent);
        return run(request, parent);
    }
};

QtHost::QtHost(int& argc, char** argv) : m_impl(std::make_unique<Impl>())
{
    if (!QApplication::instance())
        m_impl->ownedApp = MakeApplication(argc, argv);
    // Hiding a dialog between two modal runs must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    m_impl->placement = std::make_unique<CentreOverOwner>();
    QApplication::instance()->installEventFilter(m_impl->placement.get());
    m_impl->context = std::make_unique<QObject>();
}

QtHost::~QtHost()
{
    if (CurrentHost() == this)
        SetHost(nullptr);
}

// ---- [SECTION] modal dialogs

INT_PTR QtHost::RunModal(HWND window)
{
    if (!IsWindow(window) || m_impl->running.count(window))
        return -1;
    const DialogTemplate* dialogTemplate = FindDialogTemplate(WindowTemplateId(window));
    if (!dialogTemplate)
        return -1;

    ModalRun run;
    // A dialog without a running owner of its own goes over the innermost one that runs, as the
    // framework's owner lookup from the main window would find it; Qt centres it over that.
    QWidget* owner = m_impl->Top();
    ActivationReturn back(owner);
    auto dialog = std::make_unique<DialogWindow>(window, *dialogTemplate, owner);
    run.dialog = dialog.get();
    m_impl->running[window] = &run;
    m_impl->stack.push_back(window);

    dialog->RefreshMenuBar();
    dialog->setWindowModality(Qt::ApplicationModal);
    const LRESULT wantsFocus = SendMessageA(window, WM_INITDIALOG, 0, 0);
    if (!run.ended) {
        // Whatever icons the record has by now, the big and the small one from WM_INITDIALOG
        // among them, taken once.
        dialog->RefreshIcon();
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

// ---- [SECTION] message boxes and common dialogs

int QtHost::MessageBox(const MessageBoxRequest& request) { return m_impl->RunOver(request, RunMessageBox); }
bool QtHost::FileDialog(FileDialogRequest& request) { return m_impl->RunOver(request, RunFileDialog); }
bool QtHost::ColorDialog(ColorDialogRequest& request) { return m_impl->RunOver(request, RunColorDialog); }
bool QtHost::PrintDialog(PrintDialogRequest& request) { return m_impl->RunOver(request, RunPrintDialog); }

bool QtHost::FontDialog(FontDialogRequest& request)
{
    const int pixelsPerInch = DeviceCaps(LOGPIXELSY);
    return m_impl->RunOver(request, [pixelsPerInch](FontDialogRequest& font, QWidget* parent) {
        return RunFontDialog(font, parent, pixelsPerInch);
    });
}

// ---- [SECTION] menus

std::optional<UINT> QtHost::TrackPopup(MenuHandle popup, UINT, POINT screen, HWND owner)
{
    if (!IsMenu(popup))
        return std::nullopt;
    DialogWindow* dialog = m_impl->Dialog(owner);
    const bool fromKeyboard = dialog && dialog->AsksForMenuFromKeyboard();
    ModelMenu menu(popup, owner, MenuDelivery::ReturnOnly, m_impl->ParentFor(owner));
    menu.Fill(); // before Qt measures it to place it at the point
    // Windows names a popup at the mouse (or the focus) "Context", as it names the system menu.
    menu.setAccessibleName(QStringLiteral("Context"));
    bool shown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&shown] { shown = true; });
    // Opened by keys, it shows its first entry highlighted, as the system menu does; once it
    // is up, from its own loop.
    if (fromKeyboard)
        QTimer::singleShot(0, &menu, [&menu] { menu.HighlightFirstEntry(); });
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
    // Before the window shows, RunModal takes its icons.
    DialogWindow* dialog = m_impl->Dialog(window);
    if (dialog && dialog->isVisible())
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
    const bool byKeys = dialog->TakeSystemMenuChosenByKeys();
    switch (command & 0xFFF0) {
    case SC_MOVE:
        // With a button held (a program's drag by its client area) the window manager moves
        // the window, and so it does from the system menu where only it may; elsewhere the keys
        // and the mouse do, as on Windows.
        // A native Wayland compositor ignores a move asked for by a key (sway does): the next
        // press on the window asks for it there. (Qt may still count the button of a move the
        // compositor ended as held, so the buttons do not decide here.)
        if (byKeys && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            dialog->ArmCompositorMove();
            break;
        }
        if ((QGuiApplication::mouseButtons() != Qt::NoButton || OnlyTheCompositorMovesWindows()) &&
            dialog->windowHandle() && dialog->windowHandle()->startSystemMove())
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

// ---- [SECTION] geometry and metrics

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

RECT QtHost::FocusRect(HWND window)
{
    DialogWindow* dialog = m_impl->Dialog(window);
    if (!dialog)
        return RECT{};
    QWidget* focus = dialog->focusWidget();
    if (!focus || !dialog->Client()->isAncestorOf(focus))
        return RECT{};
    return ToRect(QRect(focus->mapTo(dialog->Client(), QPoint(0, 0)), focus->size()));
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
    // At its own size: the picture for twice the pixels where the painter has them.
    if (const Image* image = platform::ReadIcon(icon))
        IconPictures(icon).paint(painter, QRect(x, y, image->width, image->height));
}

// ---- [SECTION] access for tests and tools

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
