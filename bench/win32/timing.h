#pragma once
// Times right-button popups from inside the program that shows them, the same way for the
// program and for the minimal one beside it: each round posts a right-button press to the
// window and takes the time until the popup's menu loop first waits for the person
// (WM_ENTERIDLE to its owner: made, shown and painted), then closes it with Escape.
// Includes nothing of Windows or of our platform layer, so that either side may use it.

#include <cstdint>
#include <functional>

namespace bench_win32 {

// Runs `then` once the thread's message loop next has nothing to do.
void WhenIdle(std::function<void()> then);
// PostMessageW.
void Post(std::uintptr_t window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// While it lives, a thread of its own asks the window every 20 ms whether it answers, as the
// system's hung-window test does (SendMessageTimeout, 5 s): the longest wait for an answer, and
// whether one never came.
class AnswerWatch {
public:
    explicit AnswerWatch(std::uintptr_t window);
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;
    // Stops the asking and waits for its thread.
    void Stop();
    double LongestMs() const { return m_longest; }
    bool Hung() const { return m_hung; }

private:
    std::uintptr_t m_window;
    void* m_thread = nullptr;
    volatile bool m_stop = false;
    double m_longest = 0;
    bool m_hung = false;
    static unsigned long __stdcall Ask(void* self);
};

// Starts the rounds once the thread's message loop runs; `report` gets each round's
// milliseconds, `done` runs after the last.
void TimePopups(std::uintptr_t window, int rounds, std::function<void(double ms)> report, std::function<void()> done);

// Milliseconds on a steady clock.
double NowMs();

} // namespace bench_win32
