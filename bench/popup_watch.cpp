/*
 * Writes text lines to standard output when a window can be clicked and when a menu has been
 * painted or hidden. Event filters see a paint before the widget handles it, so they only queue
 * the report. The QApplication must exist before a watch is made, as the filter is installed on
 * it.
 */
#include "bench/popup_watch.h"

#include "bench/startup_report.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <string>

namespace popup_bench {

namespace {

void Say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    // A piped stdout is usually block-buffered; without the flush the reader would get the line
    // late.
    std::fflush(stdout);
}

// Qt hands a painted window to the window system before it goes back to its event loop: a
// zero timer set during the paint runs after that.
void AfterThisPaint(std::function<void()> then) { QTimer::singleShot(0, qApp, std::move(then)); }

class NextPaint final : public QObject {
public:
    // As a child of the widget it is destroyed with it, and `then` is not called if no paint came
    // first.
    NextPaint(QWidget* widget, std::function<void()> then) : QObject(widget), m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            AfterThisPaint(std::move(m_then));
            // Deletion waits for the event loop, so another paint may arrive first; the empty
            // function makes it do nothing.
            m_then = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void SayReady(QWidget* window, std::int64_t loadNs)
{
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* title : bar->actions())
            if (title->text() == QStringLiteral("Ostrel")) {
                const QPoint centre = bar->mapToGlobal(bar->actionGeometry(title).center());
                Say("ready " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) + " " +
                    std::to_string(loadNs));
                return;
            }
    Say("no Ostrel title");
}

PopupWatch::PopupWatch() { qApp->installEventFilter(this); }

bool PopupWatch::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu)
        return false;
    if (event->type() == QEvent::Show) {
        m_showing = menu;
    } else if (event->type() == QEvent::Paint && menu == m_showing) {
        // Later repaints of the same opening are ignored until the next Show.
        m_showing = nullptr;
        // The clock is read when the timer fires, so the time includes the painting.
        AfterThisPaint([] { Say("painted " + std::to_string(startup_bench::NowNs())); });
    } else if (event->type() == QEvent::Hide) {
        AfterThisPaint([] { Say("hidden"); });
    }
    return false;
}

void AfterNextPaint(QWidget* widget, std::function<void()> then) { new NextPaint(widget, std::move(then)); }

} // namespace popup_bench
