#pragma once
// Private to the platform layer. The Win32-style functions answer running out of memory as the
// original platform does, with their failure value (FALSE, null, -1): callers written against it
// test results and never expect an exception.

#include <new>
#include <utility>

namespace platform::detail {

// fn's result, or `failure` when fn ran out of memory. fn must leave everything as it was when
// it throws, so the failure value also means "nothing changed".
template <typename Result, typename Fn>
Result FailureWhenOutOfMemory(Result failure, Fn&& fn)
{
    try {
        return std::forward<Fn>(fn)();
    } catch (const std::bad_alloc&) {
        return failure;
    }
}

} // namespace platform::detail
