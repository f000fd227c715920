/*
 * Filters the application's events until a widget gets its first paint event, then queues one call
 * of the callback with that widget's window; the QApplication must exist before the watch is made
 * and outlive it.
 */
#include "bench/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(std::function<void(QWidget*)> painted) : m_painted(std::move(painted))
{
    qApp->installEventFilter(this);
}

AfterFirstPaint::~AfterFirstPaint() { qApp->removeEventFilter(this); }

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || m_seen)
        return false;
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        // Set before the call is queued, so later paint events of the same repaint queue no second
        // one.
        m_seen = true;
        QPointer<QWidget> window = widget->window();
        // Queued: it runs once the repaint that sent this event has painted and flushed.
        QTimer::singleShot(0, this, [this, window] { m_painted(window.data()); });
    }
    return false;
}
