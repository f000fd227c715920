#pragma once
// Shared by the Qt host's tests: the installed host, a window record that records its messages
// and runs a script inside its modal loop, and a way to act on a modal widget while it is open.
// Resource files for them come from platform/testing/test_resources.h.

#include "platform/qt/qt_host.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace qt_test {

// The host main() installed.
platform::qt::QtHost& Host();

// A modal dialog with a caption and a system menu, as the program's dialogs are.
constexpr DWORD kWindowStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct Message {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool popupOpen = false; // a Qt popup (a menu) was open when it arrived
};

// A window record whose target records every message. IDOK and IDCANCEL end the modal run
// with that result; everything else gets the default dialog processing unless `handler`
// takes it (returns true).
class TestWindow final : public platform::MessageTarget {
public:
    TestWindow(int templateId, DWORD style);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd = nullptr;
    std::vector<Message> messages;
    // Runs once inside the modal loop, after the window is shown.
    std::function<void()> onShown;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> handler;

    // RunModal with a guard: a run still open after 20 s fails the test and ends with -2.
    INT_PTR Run();
    void End(INT_PTR result);
    // The recorded messages of that kind (WM_PAINT arrives often).
    std::vector<Message> Of(UINT message) const;

    QWidget* Window() const { return Host().WindowWidget(hwnd); }
    QWidget* Client() const { return Host().ClientWidget(hwnd); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Makes the window the active one, as a click on it would; false when it did not become so.
bool Activate(QWidget* window);

// Processes events until `done` holds or `ms` pass; returns `done()`.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

// Types `path` into a Qt file dialog's name box and presses Open, as a person would: the dialog
// still checks it (a missing file gets its box). QFileDialog::selectFile leaves the box alone
// while it has the focus, so a choice made with it depended on when the dialog took the focus.
void TypeFileName(QFileDialog* dialog, const QString& path);

// Runs `act` on the first active modal widget of type T once it is open (polling); a widget
// that does not appear within 10 s fails the test. `act` must close it.
template <class T>
void WhenModal(std::function<void(T*)> act);
void WhenModalWidget(std::function<bool(QWidget*)> isIt, std::function<void(QWidget*)> act);

// Steps run one after the other from inside the program's own modal loops: each waits until its
// condition holds, then acts. A step still waiting after ten seconds fails the test and calls
// `abandon`, which must end the run; `seen`, when given, says for the failure message what
// there is instead.
class Script {
public:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    Script(std::vector<Step> steps, std::function<void()> abandon, std::function<std::string()> seen = {});
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    bool Finished() const { return m_next == m_steps.size(); }

private:
    void Poll();

    std::vector<Step> m_steps;
    std::function<void()> m_abandon;
    std::function<std::string()> m_seen;
    std::size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Menus: closes every open popup; the open popup menu, or null; runs `act` on the open popup
// menu once it is shown (TrackPopup blocks until the popup closes), polling.
void CloseMenus();
QMenu* OpenPopup();
void WhenPopup(std::function<void(QMenu*)> act);

// The first of the widget's actions (a menu's entries, a bar's popups) with that text, mnemonic
// mark included; null when there is none or no widget.
QAction* ActionNamed(QWidget* widget, const QString& text);

// The colour at the centre of a picture, as COLORREF.
COLORREF CentreColour(const QImage& image);

template <class T>
void WhenModal(std::function<void(T*)> act)
{
    WhenModalWidget([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                    [act](QWidget* w) { act(qobject_cast<T*>(w)); });
}

} // namespace qt_test
