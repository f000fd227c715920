/*
 * Gives tests a private folder on disk and two unusual settings to run code in: without root's
 * rights, and on a thread with a chosen stack size. The folder lasts as long as its object. Both
 * runners wait for the code to finish before they return.
 */
#include "tests/support/scratch_dir.h"

#include <pthread.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

ScratchDir::ScratchDir()
{
    static std::atomic<int> s_nCount{0};
    // The process id separates test programs running at once, the counter separates folders within
    // one: the third folder of process 4242 ends in "4242-2". A reused id can meet old leftovers,
    // hence the removal below.
    m_path = std::filesystem::temp_directory_path() /
             ("ostrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_nCount++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // A test may have taken permissions away; give them back so the folder can go.
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string ScratchDir::Write(const std::string& name, std::string_view bytes) const
{
    const std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this one test covers opening and writing.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifndef _WIN32
AsUser CheckAsOrdinaryUser(const std::function<bool()>& check)
{
    // Root passes file permission checks regardless of mode bits, so only then is a child needed;
    // the parent keeps its rights.
    if (::geteuid() != 0)
        return check() ? AsUser::Held : AsUser::Failed;
    constexpr int kCannotDropRoot = 77;
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        // The group goes first, since a process that has given up root may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(kCannotDropRoot);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal, as by a crash in the check, counts as Failed.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return AsUser::Failed;
    if (WEXITSTATUS(status) == kCannotDropRoot)
        return AsUser::CannotDropRoot;
    return WEXITSTATUS(status) == 0 ? AsUser::Held : AsUser::Failed;
}
#endif

namespace {
void* RunFunction(void* pArg)
{
    (*static_cast<const std::function<void()>*>(pArg))();
    return nullptr;
}
} // namespace

void RunOnSmallStack(const std::function<void()>& fn, std::size_t nStackBytes)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, nStackBytes);
    pthread_t thread;
    const int nError = pthread_create(&thread, &attr, RunFunction,
                                      const_cast<std::function<void()>*>(&fn));
    pthread_attr_destroy(&attr);
    if (nError != 0)
        throw std::runtime_error("cannot start a thread");
    // Joining keeps fn, which the thread uses through a bare pointer, alive until it has run.
    pthread_join(thread, nullptr);
}

} // namespace test_support
