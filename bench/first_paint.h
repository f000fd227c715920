#pragma once
// The moment a benchmark's window has been painted for the first time.

#include <QObject>

#include <functional>

class QWidget;

// Watches every event of the application from its making to its destruction; calls `painted`
// once, with the top-level widget, when the first paint event of any widget has run and the
// rest of that painting with it (its window's other widgets and the hand-over to the screen).
class AfterFirstPaint final : public QObject {
public:
    explicit AfterFirstPaint(std::function<void(QWidget*)> painted);
    ~AfterFirstPaint() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QWidget*)> m_painted;
    bool m_seen = false;
};
