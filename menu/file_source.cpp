#include "menu/file_source_p.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#endif

#include <algorithm>
#include <cstdint>

namespace ostrel::menu_detail {

FileSource::FileSource(const std::string& strPath)
{
    // A path with a NUL in it would silently name a different file.
    if (strPath.find('\0') != std::string::npos)
        m_failure = LoadFailure::BadPath;
    else
        Open(strPath);
}

#ifdef _WIN32

// ---- [SECTION] Windows

namespace {

LoadFailure WhyNotOpened(DWORD nError)
{
    switch (nError) {
    case ERROR_ACCESS_DENIED: return LoadFailure::NoPermission;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return LoadFailure::Missing;
    default: return LoadFailure::CannotOpen;
    }
}

// The path as UTF-16 when it is valid UTF-8 (what the open-file dialog returns), so that any name
// the file system holds can be reached; empty otherwise, for the code page's functions.
std::wstring WideIfUtf8(const std::string& strPath)
{
    const int nLength = static_cast<int>(strPath.size());
    const int nCount = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strPath.data(), nLength, nullptr, 0);
    if (nCount <= 0)
        return {};
    std::wstring strWide(static_cast<std::size_t>(nCount), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, strPath.data(), nLength, strWide.data(), nCount);
    return strWide;
}

} // namespace

void FileSource::Open(const std::string& strPath)
{
    const std::wstring strWide = WideIfUtf8(strPath);
    const bool bWide = !strWide.empty();
    // A folder cannot be opened without backup semantics, which would hide why.
    const DWORD nAttributes = bWide ? ::GetFileAttributesW(strWide.c_str()) : ::GetFileAttributesA(strPath.c_str());
    if (nAttributes != INVALID_FILE_ATTRIBUTES && (nAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        m_failure = LoadFailure::Folder;
        return;
    }
    const DWORD nShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE hFile = bWide ? ::CreateFileW(strWide.c_str(), GENERIC_READ, nShare, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr)
                         : ::CreateFileA(strPath.c_str(), GENERIC_READ, nShare, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        m_failure = WhyNotOpened(::GetLastError());
        return;
    }
    m_hFile = hFile;
    // Devices (CON, NUL, COM1) and pipes open like files; only a file on a disk is read.
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(hFile) != FILE_TYPE_DISK) {
        m_failure = LoadFailure::NotAFile;
    } else if (!::GetFileInformationByHandle(hFile, &info)) {
        m_failure = LoadFailure::CannotOpen;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        m_failure = LoadFailure::Folder;
    } else {
        const std::uint64_t nSize = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
        m_nSize = static_cast<std::size_t>(std::min<std::uint64_t>(nSize, SIZE_MAX));
        m_bOpen = true;
    }
}

FileSource::~FileSource()
{
    if (m_hFile != nullptr)
        ::CloseHandle(static_cast<HANDLE>(m_hFile));
}

std::size_t FileSource::Read(char* pBuffer, std::size_t nBytes)
{
    if (!m_bOpen)
        return 0;
    DWORD nRead = 0;
    // ReadFile counts in 32 bits. A larger request is shortened, which the caller sees as an
    // ordinary short read.
    const auto nAsked = static_cast<DWORD>(std::min<std::size_t>(nBytes, MAXDWORD));
    if (!::ReadFile(static_cast<HANDLE>(m_hFile), pBuffer, nAsked, &nRead, nullptr))
        return 0;
    return nRead;
}

#else

// ---- [SECTION] POSIX

namespace {

// Why status shows no regular file.
LoadFailure WhyNoFile(const std::filesystem::file_status& status, const std::error_code& ec)
{
    switch (status.type()) {
    case std::filesystem::file_type::not_found: return LoadFailure::Missing;
    case std::filesystem::file_type::directory: return LoadFailure::Folder;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown:
        // These two types do not say what went wrong, so the error code decides.
        if (ec == std::errc::permission_denied)
            return LoadFailure::NoPermission;
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return LoadFailure::Missing;
        return LoadFailure::CannotOpen;
    default: return LoadFailure::NotAFile;
    }
}

LoadFailure WhyNotOpened(int nError)
{
    switch (nError) {
    case EACCES:
    case EPERM: return LoadFailure::NoPermission;
    case ENOENT:
    case ENOTDIR: return LoadFailure::Missing;
    default: return LoadFailure::CannotOpen;
    }
}

} // namespace

void FileSource::Open(const std::string& strPath)
{
    // Opening a folder succeeds, and a fifo or device could block or never end: neither is
    // opened at all.
    std::error_code ec;
    // Symbolic links are followed, so a link to a regular file passes. With ec given, a failed
    // query comes back as a status instead of an exception.
    const auto status = std::filesystem::status(std::filesystem::path(strPath), ec);
    if (status.type() != std::filesystem::file_type::regular) {
        m_failure = WhyNoFile(status, ec);
        return;
    }
    // Without blocking: should a fifo have taken the file's place since, it must not wait for a
    // writer.
    m_fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        m_failure = WhyNotOpened(errno);
        return;
    }
    struct stat info {};
    // Asks about the descriptor, not the path, so the answer holds for the very file that will be
    // read, even if the path was replaced after the first check.
    if (::fstat(m_fd, &info) != 0) {
        m_failure = LoadFailure::CannotOpen;
    } else if (!S_ISREG(info.st_mode)) {
        m_failure = S_ISDIR(info.st_mode) ? LoadFailure::Folder : LoadFailure::NotAFile;
    } else {
        m_nSize = static_cast<std::size_t>(info.st_size);
        m_bOpen = true;
        (void)::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

FileSource::~FileSource()
{
    // 0 is a valid descriptor; only -1 means that none is held.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t FileSource::Read(char* pBuffer, std::size_t nBytes)
{
    if (!m_bOpen)
        return 0;
    for (;;) {
        const ssize_t nRead = ::read(m_fd, pBuffer, nBytes);
        if (nRead >= 0)
            return static_cast<std::size_t>(nRead);
        // A signal interrupted the call before it read anything, so it is tried again. Returning 0
        // here would pass for the end of the file and cut it short.
        if (errno != EINTR)
            return 0;
    }
}

#endif

} // namespace ostrel::menu_detail
