/*
 * Drives the Qt host from inside its own modal loops, where the calling test is blocked until the
 * dialog or menu closes. A test therefore arranges its actions first, as zero-delay or polling
 * timers, and then makes the blocking call, whose event processing fires them. Window messages
 * reach WindowProc, which logs them and offers them to the test's handler before its own handling.
 * Host() works only after main has stored the host and before main returns.
 */
#include "qt_test_support.h"

#include "platform/host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace qt_test {

namespace {
platform::qt::QtHost* g_host = nullptr;
} // namespace

platform::qt::QtHost& Host() { return *g_host; }

// ---- [SECTION] TestWindow

TestWindow::TestWindow(int templateId, DWORD style)
{
    hwnd = platform::CreateWindowRecord(this, style, templateId);
}

TestWindow::~TestWindow() { platform::DestroyWindowRecord(hwnd); }

INT_PTR TestWindow::Run()
{
    // A local timer, so a run that ends in time destroys it and no late timeout reaches a later
    // run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
        ADD_FAILURE() << "the modal run did not end";
        // An open menu holds a nested blocking call, which has to return before the modal run
        // beneath it can unwind.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup)
            popup->close();
        End(-2);
    });
    guard.start(20000);
    return Host().RunModal(hwnd);
}

void TestWindow::End(INT_PTR result) { Host().EndModal(hwnd, result); }

std::vector<Message> TestWindow::Of(UINT message) const
{
    std::vector<Message> out;
    for (const Message& m : messages)
        if (m.message == message)
            out.push_back(m);
    return out;
}

LRESULT TestWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the handler sees it, so Of() also finds messages that the handler takes.
    messages.push_back({message, wParam, lParam, QApplication::activePopupWidget() != nullptr});
    LRESULT result = 0;
    if (handler && handler(message, wParam, lParam, result))
        return result;
    if (message == WM_INITDIALOG) {
        // Queued rather than called, so WM_INITDIALOG is answered first and onShown is free to
        // block in a menu or another dialog.
        if (onShown)
            QTimer::singleShot(0, [this] { onShown(); });
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        End(LOWORD(wParam));
        return 0;
    }
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

// ---- [SECTION] waiting

bool Activate(QWidget* window)
{
    window->activateWindow();
    // Offscreen, a popup that closed or an owner shown first stays the active window for Qt,
    // whatever activateWindow asks (Qt 6.4.2 and 6.8.2 alike); set it directly. Qt 6.5 deprecated
    // that for activateWindow, which is the part that does not work here.
    if (QApplication::activeWindow() != window) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(window);
        QT_WARNING_POP
    }
    return QTest::qWaitForWindowActive(window) && QApplication::activeWindow() == window;
}

Script::Script(std::vector<Step> steps, std::function<void()> abandon, std::function<std::string()> seen)
    : m_steps(std::move(steps)), m_abandon(std::move(abandon)), m_seen(std::move(seen))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(10);
    m_clock.start();
}

void Script::Poll()
{
    if (Finished()) {
        m_timer.stop();
        return;
    }
    const Step& step = m_steps[m_next];
    // Readiness is tested before the clock, and the clock restarts before act. If act blocks for
    // 12 s, the next step is already past its 10 s, yet still runs if it is ready at the next
    // poll.
    if (step.ready()) {
        // Moves on before act runs, so Finished() is already true inside the last step.
        ++m_next;
        m_clock.restart();
        step.act();
        return;
    }
    if (m_clock.elapsed() > 10000) {
        ADD_FAILURE() << "step \"" << step.name << "\" never became ready"
                      << (m_seen ? "; instead:\n" + m_seen() : std::string());
        m_timer.stop();
        if (m_abandon)
            m_abandon();
    }
}

bool WaitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so a condition met by the last batch of events counts even when the time is
    // up; done must bear repeated calls.
    return done();
}

void WhenModalWidget(std::function<bool(QWidget*)> isIt, std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, isIt, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && isIt(modal)) {
            poll->stop();
            // Deferred, because this lambda and its captured act belong to the timer's connection
            // and are still in use.
            poll->deleteLater();
            act(modal);
        } else if (clock->elapsed() > 10000) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "the expected modal widget never opened";
            // A modal widget of another kind is closed, so the loop it blocks can return.
            if (modal)
                modal->close();
        }
    });
    poll->start(10);
}

void TypeFileName(QFileDialog* dialog, const QString& path)
{
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr) << "no name box: not Qt's own file dialog";
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own, protected there
}

// ---- [SECTION] menus

void CloseMenus()
{
    // Popups stack, as a submenu does on its menu, so closing goes on until none is active.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

QMenu* OpenPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void WhenPopup(std::function<void(QMenu*)> act)
{
    auto* poll = new QTimer();
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (QMenu* menu = OpenPopup(); menu && menu->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(menu);
        }
    });
    poll->start(10);
}

QAction* ActionNamed(QWidget* widget, const QString& text)
{
    if (!widget)
        return nullptr;
    for (QAction* action : widget->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// ---- [SECTION] pictures

COLORREF CentreColour(const QImage& image)
{
    // With even sizes this is the pixel right of and below the middle: (16, 16) in a 32 by 32
    // picture.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace qt_test

int main(int argc, char** argv)
{
    // Headless wherever the tests run, also when CTest lists them.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Built after InitGoogleTest has removed its own flags from argv; others, such as --ratio=2,
    // remain for the tests to read.
    platform::qt::QtHost host(argc, argv);
    platform::SetHost(&host);
    qt_test::g_host = &host;
    const int result = RUN_ALL_TESTS();
    platform::SetHost(nullptr);
    return result;
}
