#pragma once
// What bench_startup and the processes it starts agree on: one clock, read in every process
// alike, and how a started process tells the moment its dialog was painted: on its standard
// output, which the program itself never writes to.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include <unistd.h>

namespace startup_bench {

// CLOCK_MONOTONIC counts from one origin for all processes of the machine, so a time read in a
// child can be set against one read in its parent before the child was started.
inline std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Writes `paintedNs` on a line of its own, then `more`, on standard output, and ends the process
// at once: what would follow is no longer start-up.
[[noreturn]] inline void ReportAndExit(std::int64_t paintedNs, std::string_view more)
{
    std::string text = std::to_string(paintedNs) + "\n";
    text += more;
    for (std::string_view rest = text; !rest.empty();) {
        const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::_Exit(3);
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    std::_Exit(0);
}

} // namespace startup_bench
