/*
 * Runs the program named by OSTREL_CHECK_PROGRAM in a child process and waits for it to end. Its
 * two output streams go to files in a scratch folder, which are read back once the child is gone
 * and returned with its exit status.
 */
#include "tests/check/run_checker.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/scratch_dir.h"

using test_support::ReadFile;
using test_support::ScratchDir;

CheckerRun RunChecker(const std::filesystem::path& cwd, const std::vector<std::string>& args)
{
    // The output goes to files, so neither stream can fill a pipe and stall the other.
    ScratchDir capture;
    const std::string strOut = (capture.Path() / "out").string();
    const std::string strErr = (capture.Path() / "err").string();

    std::vector<std::string> argv{OSTREL_CHECK_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers borrow from argv's strings, so argv must not change from here on. Everything is
    // built before the fork, leaving the child little but system calls.
    for (std::string& arg : argv)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot fork");
    if (child == 0) {
        const int out = ::open(strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        throw std::runtime_error("cannot wait for ostrel-check");
    CheckerRun run;
    // A child killed by a signal gives -1; one whose setup or execv failed gives 127.
    run.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.strOut = ReadFile(strOut);
    run.strErr = ReadFile(strErr);
    return run;
}
