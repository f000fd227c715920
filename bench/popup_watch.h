#pragma once
// What bench_popup_wait and the two programs it starts agree on: each program tells on its
// standard output, one line at a time, when its window is ready to be clicked (with where the
// "Ostrel" title stands and how long the load took), when its popup has been painted after it
// showed, and when the popup has gone again. Times are startup_bench::NowNs, one clock for all
// processes.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QMenu;
class QWidget;

namespace popup_bench {

// "ready X Y LOAD_NS": the title's centre on the screen; the load's time (0 where nothing loads).
void SayReady(QWidget* window, std::int64_t loadNs);

// Once installed, writes "painted NS" when the popup that showed last has been painted and
// handed over to the window system, and "hidden" when it closes.
class PopupWatch final : public QObject {
public:
    PopupWatch();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QMenu> m_showing; // shown, not yet painted
};

// Calls `then` after the next paint of `widget` has been handed over to the window system.
void AfterNextPaint(QWidget* widget, std::function<void()> then);

} // namespace popup_bench
