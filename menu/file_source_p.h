#pragma once
// Private to the menu component: a configuration file opened for reading. This is the one place
// where the component calls the system, once for POSIX and once for Windows.

#include <cstddef>
#include <string>

#include "menu/load_observer.h"

namespace ostrel::menu_detail {

class FileSource {
public:
    // Opens the file at strPath for reading when it is a regular file. A folder, a fifo or a
    // device is never read, and opening never waits for one.
    explicit FileSource(const std::string& strPath);
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource();

    bool IsOpen() const { return m_bOpen; }
    // Why the file could not be opened; meaningful only when IsOpen() is false.
    LoadFailure Failure() const { return m_failure; }
    // The file's size when it was opened, in bytes; the file may change while it is read.
    std::size_t SizeWhenOpened() const { return m_nSize; }

    // Reads up to nBytes into pBuffer and returns how many were read: 0 at the end of the file,
    // and when reading fails, which ends the file too.
    std::size_t Read(char* pBuffer, std::size_t nBytes);

private:
    // Opens a path without NUL bytes, setting m_bOpen, or m_failure.
    void Open(const std::string& strPath);

#ifdef _WIN32
    void* m_hFile = nullptr;
#else
    int m_fd = -1;
#endif
    bool m_bOpen = false;
    LoadFailure m_failure = LoadFailure::CannotOpen;
    std::size_t m_nSize = 0;
};

} // namespace ostrel::menu_detail
