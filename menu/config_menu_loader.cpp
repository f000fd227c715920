// CConfigMenu::Load and the statement reader behind it.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "menu/byte_string_p.h"
#include "menu/config_menu.h"
#include "menu/load_observer.h"

namespace {

// ---- [SECTION] line format

// Only this many characters of a line take part in its statement; the rest is dropped.
constexpr std::size_t LINE_LIMIT = 1023;

constexpr std::string_view KEY_SEPARATOR = "SEPARATOR";
constexpr std::string_view KEY_BEGIN_BRANCH = "BEGIN_BRANCH";
constexpr std::string_view KEY_END_BRANCH = "END_BRANCH";
constexpr std::string_view KEY_ITEM = "ITEM";
constexpr std::string_view KEY_BRANCH_NAME = "BRANCH_NAME";
constexpr std::string_view KEY_COMMENT = "COMMENT";
constexpr std::string_view KEY_FUNCTION = "FUNCTION";

bool KeywordAt(std::string_view line, std::size_t nPos, std::string_view keyword)
{
    return line.size() - nPos >= keyword.size() &&
           std::memcmp(line.data() + nPos, keyword.data(), keyword.size()) == 0;
}

// The characters a keyword of the statement rules can begin with.
enum StartKind : unsigned char { NOT_A_START = 0, START_SLASH, START_HASH, START_S, START_B, START_E, START_I };

constexpr std::array<unsigned char, 256> START_KINDS = [] {
    std::array<unsigned char, 256> kinds{};
    kinds['/'] = START_SLASH;
    kinds['#'] = START_HASH;
    kinds['S'] = START_S;
    kinds['B'] = START_B;
    kinds['E'] = START_E;
    kinds['I'] = START_I;
    return kinds;
}();

// The first matching rule decides, in this order. The roles name only statements here;
// an END_BRANCH is told apart as stray or closing by the reader. One pass over the line looks
// for every keyword at once, only where one can begin.
LineRole Classify(std::string_view line)
{
    enum Found : unsigned { HASH = 1, SEPARATOR = 2, BEGIN = 4, END = 8, ITEM = 16 };
    unsigned found = 0;
    const std::size_t n = line.size();
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char kind = START_KINDS[p[i]];
        if (kind == NOT_A_START)
            continue;
        switch (kind) {
        case START_SLASH:
            if (i + 1 < n && p[i + 1] == '/')
                return LineRole::CommentLine; // nothing outranks it
            break;
        case START_HASH: found |= HASH; break;
        case START_S:
            if (KeywordAt(line, i, KEY_SEPARATOR))
                found |= SEPARATOR;
            break;
        case START_B:
            if (KeywordAt(line, i, KEY_BEGIN_BRANCH))
                found |= BEGIN;
            break;
        case START_E:
            if (KeywordAt(line, i, KEY_END_BRANCH))
                found |= END;
            break;
        default:
            if (KeywordAt(line, i, KEY_ITEM))
                found |= ITEM;
            break;
        }
    }
    if (found & HASH)
        return LineRole::HashLine;
    if (found & SEPARATOR)
        return LineRole::Separator;
    if (found & BEGIN)
        return LineRole::BeginBranch;
    if (found & END)
        return LineRole::EndBranch;
    if (found & ITEM)
        return LineRole::Item;
    return LineRole::Unrecognised;
}

// Values run to the end of the line, less a closing carriage return.
std::size_t ValueEnd(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

std::string_view ValueFrom(std::string_view line, std::size_t nStart)
{
    const std::size_t nEnd = ValueEnd(line);
    return nStart < nEnd ? line.substr(nStart, nEnd - nStart) : std::string_view();
}

// The value starts one character past the keyword's first occurrence at nKeyword: that
// character is normally the separating space.
std::string_view ValueAfter(std::string_view line, std::size_t nKeyword, std::string_view keyword)
{
    return ValueFrom(line, nKeyword + keyword.size() + 1);
}

// An item's name follows the first space anywhere in the line; without a space it is the line.
std::string_view ItemName(std::string_view line)
{
    const std::size_t nSpace = line.find(' ');
    return ValueFrom(line, nSpace == std::string_view::npos ? 0 : nSpace + 1);
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A string of the tree being read.
CByteString TreeString(std::string_view text) { return ostrel::menu_detail::ByteStringAccess::Pooled(text); }

// The functions of a file are a few keywords, used again and again: the items share the text
// of one they had lately instead of holding a copy each.
class FunctionTexts {
public:
    CByteString Get(std::string_view value)
    {
        if (value.size() > m_upper.size()) {
            // Values lie within a line, which is cut to LINE_LIMIT characters; one longer
            // than that is no keyword to keep at hand.
            std::string upper(value);
            std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
            return TreeString(upper);
        }
        char* const pUpper = m_upper.data();
        std::transform(value.begin(), value.end(), pUpper, UpperAscii);
        const std::string_view upper(pUpper, value.size());
        for (const CByteString& recent : m_recent) {
            if (recent == upper)
                return recent;
        }
        CByteString& slot = m_recent[m_nNextSlot];
        m_nNextSlot = (m_nNextSlot + 1) % m_recent.size();
        slot = TreeString(upper);
        return slot;
    }

private:
    std::array<char, LINE_LIMIT> m_upper{};
    std::array<CByteString, 8> m_recent;
    std::size_t m_nNextSlot = 0;
};

// ---- [SECTION] line sources

// Where the reader takes its lines from.
class LineSource {
public:
    LineSource() = default;
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;
    virtual ~LineSource() = default;

    // The next line without its line feed, cut to its first LINE_LIMIT characters, and in
    // nLength how long it really was. The view stays valid until the next call. False when
    // nothing is left or reading failed.
    virtual bool Next(std::string_view& line, std::size_t& nLength) = 0;
};

// The lines of an input stream.
class StreamLines final : public LineSource {
public:
    explicit StreamLines(std::istream& in) : m_in(in) {}

    bool Next(std::string_view& line, std::size_t& nLength) override
    {
        m_in.getline(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        const auto nCount = static_cast<std::size_t>(m_in.gcount());
        if (m_in.fail()) {
            if (nCount == 0)
                return false; // end of input, or the stream has failed
            // The buffer filled before the line ended: keep what it holds, drop the rest.
            m_in.clear(m_in.rdstate() & ~std::ios::failbit);
            m_in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            auto nRest = static_cast<std::size_t>(m_in.gcount());
            if (!m_in.eof())
                --nRest; // the line feed
            line = std::string_view(m_buffer.data(), nCount);
            nLength = nCount + nRest;
            return true;
        }
        // gcount counts the line feed when one ended the line; a last line without one ends at eof.
        line = std::string_view(m_buffer.data(), m_in.eof() ? nCount : nCount - 1);
        nLength = line.size();
        return true;
    }

private:
    std::istream& m_in;
    std::array<char, LINE_LIMIT + 1> m_buffer{};
};

// The lines of an open file, read in large blocks. A line that lies within one block is handed
// out where it lies; one that runs across blocks is put together in a buffer of its own.
class FileLines final : public LineSource {
public:
    // nFileBytes, the file's size when opened, only sizes the block: the file may still change.
    FileLines(int fd, std::size_t nFileBytes)
        : m_fd(fd), m_nBlockBytes(std::min(BLOCK_BYTES, (nFileBytes / PAGE_BYTES + 1) * PAGE_BYTES))
    {
        // Mapped rather than taken from the heap: a request this large makes glibc's malloc
        // first merge all its small free blocks, and the strings of the tree just cleared would
        // then be cut anew from merged memory, slower than taken back from its free lists.
        void* pBlock = ::mmap(nullptr, m_nBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pBlock == MAP_FAILED)
            throw std::bad_alloc();
        m_pBlock = static_cast<char*>(pBlock);
    }
    FileLines(const FileLines&) = delete;
    FileLines& operator=(const FileLines&) = delete;
    ~FileLines() override { ::munmap(m_pBlock, m_nBlockBytes); }

    bool Next(std::string_view& line, std::size_t& nLength) override
    {
        if (m_pPos == m_pEnd && !Refill())
            return false;
        const char* pFeed = FindFeed();
        if (pFeed != nullptr) {
            nLength = static_cast<std::size_t>(pFeed - m_pPos);
            line = std::string_view(m_pPos, std::min(nLength, LINE_LIMIT));
            m_pPos = pFeed + 1;
            return true;
        }
        // The line goes on past this block: keep its first LINE_LIMIT characters, count the rest.
        std::size_t nKept = 0;
        nLength = 0;
        for (;;) {
            const auto nHere = static_cast<std::size_t>((pFeed != nullptr ? pFeed : m_pEnd) - m_pPos);
            const std::size_t nCopy = std::min(nHere, LINE_LIMIT - nKept);
            std::memcpy(m_carry.data() + nKept, m_pPos, nCopy);
            nKept += nCopy;
            nLength += nHere;
            if (pFeed != nullptr) {
                m_pPos = pFeed + 1;
                break;
            }
            m_pPos = m_pEnd;
            if (!Refill())
                break; // the last line, without a line feed
            pFeed = FindFeed();
        }
        line = std::string_view(m_carry.data(), nKept);
        return true;
    }

private:
    // Large enough that the calls to read cost nothing per line, small enough to stay in the
    // processor's cache between being read and being taken apart.
    static constexpr std::size_t BLOCK_BYTES = std::size_t{256} << 10;
    static constexpr std::size_t PAGE_BYTES = 4096;

    const char* FindFeed() const
    {
        return static_cast<const char*>(std::memchr(m_pPos, '\n', static_cast<std::size_t>(m_pEnd - m_pPos)));
    }

    // The next block; false at the end of the file or when reading fails, which ends it too.
    bool Refill()
    {
        if (m_bEnded)
            return false;
        for (;;) {
            const ssize_t nRead = ::read(m_fd, m_pBlock, m_nBlockBytes);
            if (nRead > 0) {
                m_pPos = m_pBlock;
                m_pEnd = m_pPos + nRead;
                return true;
            }
            if (nRead < 0 && errno == EINTR)
                continue;
            m_bEnded = true;
            m_pPos = m_pEnd = m_pBlock;
            return false;
        }
    }

    int m_fd;
    std::size_t m_nBlockBytes;
    char* m_pBlock = nullptr;
    const char* m_pPos = nullptr;
    const char* m_pEnd = nullptr;
    bool m_bEnded = false;
    std::array<char, LINE_LIMIT> m_carry{};
};

// Closes a file descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// ---- [SECTION] the reader

// The reading state of one load, or of one ParseLine call: the source, the current line and
// its number, whether that line waits to be read again, and who is told what happens.
class StatementReader {
public:
    StatementReader(LineSource& source, std::int32_t& nLastId, CLoadObserver* pObserver)
        : m_source(source), m_nLastId(nLastId), m_pObserver(pObserver)
    {
    }

    // Reads one statement into branch, then the statement that an unused follow-up line
    // begins, and so on, so that no line waits when it returns. False when the last statement
    // was END_BRANCH with no branch of this call open, or nothing was left to read.
    bool Parse(CMenuBranch& branch);

    bool AtEnd() const { return m_bAtEnd; }
    std::size_t LineCount() const { return m_nLine; }

private:
    bool ReadLine();
    void Tell(LineRole role)
    {
        if (m_pObserver != nullptr)
            m_pObserver->OnLine(m_nLine, m_line, role);
    }
    void ParseItem(CMenuBranch& branch);

    LineSource& m_source;
    std::int32_t& m_nLastId;
    CLoadObserver* const m_pObserver;
    FunctionTexts m_functions;
    std::string_view m_line;
    std::size_t m_nLine = 0;
    bool m_bKept = false; // m_line is to be read again as the next line
    bool m_bAtEnd = false;
};

bool StatementReader::ReadLine()
{
    if (m_bKept) {
        m_bKept = false;
        return true;
    }
    if (m_bAtEnd)
        return false;
    std::size_t nLength = 0;
    if (!m_source.Next(m_line, nLength)) {
        m_bAtEnd = true;
        return false;
    }
    ++m_nLine;
    if (m_pObserver != nullptr && nLength > m_line.size())
        m_pObserver->OnLineCut(m_nLine, nLength);
    return true;
}

void StatementReader::ParseItem(CMenuBranch& branch)
{
    const std::size_t nItemLine = m_nLine;
    auto pItem = std::make_unique<CMenuNode>();
    pItem->m_nType = NODE_ITEM;
    pItem->m_strName = TreeString(ItemName(m_line));

    // Comment and function lines are optional; a line that is neither is read again as a
    // statement. A line that cannot be read ends the item as it is.
    if (ReadLine()) {
        bool bLookForFunction = true;
        if (const std::size_t nAt = m_line.find(KEY_COMMENT); nAt != std::string_view::npos) {
            Tell(LineRole::Comment);
            pItem->m_strComment = TreeString(ValueAfter(m_line, nAt, KEY_COMMENT));
            bLookForFunction = ReadLine();
        }
        if (bLookForFunction) {
            if (const std::size_t nAt = m_line.find(KEY_FUNCTION); nAt != std::string_view::npos) {
                Tell(LineRole::Function);
                pItem->m_strFunction = m_functions.Get(ValueAfter(m_line, nAt, KEY_FUNCTION));
            } else {
                m_bKept = true;
            }
        }
    }

    pItem->m_nId = ++m_nLastId;
    const CMenuNode& item = *pItem;
    branch.m_children.push_back(std::move(pItem));
    if (m_pObserver != nullptr)
        m_pObserver->OnItem(nItemLine, item);
}

bool StatementReader::Parse(CMenuBranch& branch)
{
    // The branches this call has begun and not yet closed, innermost last. A branch joins its
    // parent only once it is complete. Kept on the heap so nesting depth costs no stack.
    std::vector<std::unique_ptr<CMenuBranch>> open;
    auto receiver = [&]() -> CMenuBranch& { return open.empty() ? branch : *open.back(); };
    auto closeInnermost = [&](bool bAtEndOfInput) {
        std::unique_ptr<CMenuBranch> pDone = std::move(open.back());
        open.pop_back();
        const CMenuBranch& done = *pDone;
        receiver().m_children.push_back(std::move(pDone));
        if (m_pObserver != nullptr)
            m_pObserver->OnBranchEnd(m_nLine, done, bAtEndOfInput);
    };

    for (;;) {
        if (!ReadLine()) {
            if (open.empty())
                return false;
            // The end of input closes every branch still open.
            while (!open.empty())
                closeInnermost(true);
            return true;
        }

        const LineRole role = Classify(m_line);
        switch (role) {
        case LineRole::Separator: {
            Tell(role);
            auto pSeparator = std::make_unique<CMenuNode>();
            pSeparator->m_nType = NODE_SEPARATOR;
            receiver().m_children.push_back(std::move(pSeparator));
            break;
        }
        case LineRole::BeginBranch: {
            Tell(role);
            const std::size_t nBeginLine = m_nLine;
            if (!ReadLine()) {
                // No name line: nothing is created.
                if (m_pObserver != nullptr)
                    m_pObserver->OnBranchLost(nBeginLine);
                break;
            }
            auto pBranch = std::make_unique<CMenuBranch>();
            const std::size_t nAt = m_line.find(KEY_BRANCH_NAME);
            const bool bNamed = nAt != std::string_view::npos;
            if (bNamed) {
                Tell(LineRole::BranchName);
                pBranch->m_strName = TreeString(ValueAfter(m_line, nAt, KEY_BRANCH_NAME));
            } else {
                m_bKept = true; // not a name line: it is the branch's first statement
            }
            open.push_back(std::move(pBranch));
            if (m_pObserver != nullptr)
                m_pObserver->OnBranchBegin(nBeginLine, *open.back(), bNamed);
            break;
        }
        case LineRole::EndBranch:
            if (open.empty()) {
                // It ends the branch this call reads into; for Load that is the root.
                Tell(LineRole::StrayEndBranch);
                return false;
            }
            Tell(role);
            closeInnermost(false);
            break;
        case LineRole::Item:
            Tell(role);
            ParseItem(receiver());
            break;
        default:
            Tell(role);
            break;
        }
        if (open.empty() && !m_bKept)
            return true;
    }
}

// Why status shows no regular file.
LoadFailure WhyNoFile(const std::filesystem::file_status& status, const std::error_code& ec)
{
    switch (status.type()) {
    case std::filesystem::file_type::not_found: return LoadFailure::Missing;
    case std::filesystem::file_type::directory: return LoadFailure::Folder;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::unknown:
        if (ec == std::errc::permission_denied)
            return LoadFailure::NoPermission;
        if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
            return LoadFailure::Missing;
        return LoadFailure::CannotOpen;
    default: return LoadFailure::NotAFile;
    }
}

// Why open failed.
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

// ---- [SECTION] ParseLine and Load

bool CConfigMenu::ParseLine(CMenuBranch& branch, std::istream& in)
{
    StreamLines lines(in);
    StatementReader reader(lines, m_nLastId, nullptr);
    return reader.Parse(branch);
}

bool CConfigMenu::Load(const std::string& strPath) { return LoadFile(strPath, nullptr); }

bool CConfigMenu::Load(const std::string& strPath, CLoadObserver& observer)
{
    return LoadFile(strPath, &observer);
}

bool CConfigMenu::LoadFile(const std::string& strPath, CLoadObserver* pObserver)
{
    Clear();
    auto fail = [pObserver](LoadFailure failure) {
        if (pObserver != nullptr)
            pObserver->OnLoadFailed(failure);
        return false;
    };

    // A path with a NUL in it would silently name a different file.
    if (strPath.find('\0') != std::string::npos)
        return fail(LoadFailure::BadPath);
    try {
        // Opening a folder succeeds on Linux, and a fifo or device could block or never end.
        std::error_code ec;
        const auto status = std::filesystem::status(std::filesystem::path(strPath), ec);
        if (status.type() != std::filesystem::file_type::regular)
            return fail(WhyNoFile(status, ec));
        // Without blocking: should a fifo have taken the file's place since, it must not wait
        // for a writer.
        const FileDescriptor file(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (file.Get() < 0)
            return fail(WhyNotOpened(errno));
        struct stat info {};
        if (::fstat(file.Get(), &info) != 0)
            return fail(LoadFailure::CannotOpen);
        if (!S_ISREG(info.st_mode))
            return fail(S_ISDIR(info.st_mode) ? LoadFailure::Folder : LoadFailure::NotAFile);
        (void)::posix_fadvise(file.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

        FileLines lines(file.Get(), static_cast<std::size_t>(info.st_size));
        StatementReader reader(lines, m_nLastId, pObserver);
        // A top-level END_BRANCH also returns false; only the end of input ends the file.
        while (reader.Parse(m_root) || !reader.AtEnd()) {
        }
        if (pObserver != nullptr)
            pObserver->OnEndOfInput(reader.LineCount());
    } catch (const std::bad_alloc&) {
        Clear();
        return fail(LoadFailure::OutOfMemory);
    }
    return true;
}
