#pragma once
// Helpers every test folder may use: a private scratch folder for files under test, a check run
// without root, and running code on a thread with a deliberately small stack.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace test_support {

// A fresh folder under the system's temporary folder, unique to this process and object (so
// tests that CTest runs as parallel processes never share a file), removed with everything in
// it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes bytes to a file of that name in the folder and returns the file's path; throws
    // std::runtime_error when the file cannot be written.
    std::string Write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// The bytes of the file; empty when it cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

#ifndef _WIN32
// Whether check() held as an ordinary user: run in this process when it is no root, else in a
// child that has given up root first, since root reads any file whatever its mode. Not in a
// Windows build, which has no root to give up.
enum class AsUser { Held, Failed, CannotDropRoot };
AsUser CheckAsOrdinaryUser(const std::function<bool()>& check);
#endif

// Runs fn on a new thread whose stack holds nStackBytes, and waits for it. Code whose recursion
// follows its input's depth overflows such a stack long before the main thread's would.
void RunOnSmallStack(const std::function<void()>& fn, std::size_t nStackBytes = 512 * 1024);

} // namespace test_support
