// CConfigMenu::Load and the statement reader behind it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "menu/config_format_p.h"
#include "menu/config_menu.h"
#include "menu/file_source_p.h"
#include "menu/load_observer.h"

namespace {

using namespace ostrel::menu_format;
using ostrel::menu_detail::FileSource;

// ---- [SECTION] what a line is

// The role of the first rule whose keyword the line holds within its first LINE_LIMIT
// characters; a line source hands out no more than those.
LineRole Classify(std::string_view line)
{
    for (const Keyword& rule : LINE_RULES) {
        if (line.find(rule.text) != std::string_view::npos)
            return rule.role;
    }
    return LineRole::Unrecognised;
}

// Where a follow-up keyword first stands in line: nearly always at its start, which is looked at
// before the line is searched.
template <const Keyword& keyword>
std::size_t FindFollowUp(std::string_view line)
{
    return line.starts_with(keyword.text) ? 0 : line.find(keyword.text);
}

// ---- [SECTION] line sources

// Where the reader takes its lines from. Each has
//     bool Next(std::string_view& line, std::size_t& nLength);
// which gives the next line without its line feed, cut to its first LINE_LIMIT characters, and
// in nLength how long it really was. The view stays valid until the next call. False when
// nothing is left or reading failed. The reader is made for each kind, so that taking a line
// costs no call of its own.

// The lines of an input stream.
class StreamLines {
public:
    explicit StreamLines(std::istream& in) : m_in(in) {}

    bool Next(std::string_view& line, std::size_t& nLength)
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
class FileLines {
public:
    // The file's size when opened only sizes the block: the file may still change.
    explicit FileLines(FileSource& file)
        : m_file(file), m_nBlockBytes(std::min(BLOCK_BYTES, (file.SizeWhenOpened() / PAGE_BYTES + 1) * PAGE_BYTES)),
          m_pBlock(std::make_unique_for_overwrite<char[]>(m_nBlockBytes))
    {
    }

    bool Next(std::string_view& line, std::size_t& nLength)
    {
        if (m_pPos == m_pEnd && !Refill())
            return false;
        Take(FindFeed(), line, nLength);
        return true;
    }

private:
    // Large enough that the calls to read cost nothing per line, small enough to stay in the
    // processor's cache between being read and being taken apart.
    static constexpr std::size_t BLOCK_BYTES = std::size_t{256} << 10;
    static constexpr std::size_t PAGE_BYTES = 4096;

    // The line feed after m_pPos, or m_pEnd when the block holds none.
    const char* FindFeed() const
    {
        const void* pFeed = std::memchr(m_pPos, '\n', static_cast<std::size_t>(m_pEnd - m_pPos));
        return pFeed != nullptr ? static_cast<const char*>(pFeed) : m_pEnd;
    }

    // Takes the line that ends at pFeed, or that runs on past the block when pFeed is its end.
    void Take(const char* pFeed, std::string_view& line, std::size_t& nLength)
    {
        if (pFeed != m_pEnd) {
            nLength = static_cast<std::size_t>(pFeed - m_pPos);
            line = std::string_view(m_pPos, std::min(nLength, LINE_LIMIT));
            m_pPos = pFeed + 1;
            return;
        }
        // Keep the line's first LINE_LIMIT characters, count the rest.
        std::size_t nKept = 0;
        nLength = 0;
        for (;;) {
            const auto nHere = static_cast<std::size_t>(pFeed - m_pPos);
            const std::size_t nCopy = std::min(nHere, LINE_LIMIT - nKept);
            std::memcpy(m_carry.data() + nKept, m_pPos, nCopy);
            nKept += nCopy;
            nLength += nHere;
            if (pFeed != m_pEnd) {
                m_pPos = pFeed + 1;
                break;
            }
            m_pPos = m_pEnd;
            if (!Refill())
                break; // the last line, without a line feed
            pFeed = FindFeed();
        }
        line = std::string_view(m_carry.data(), nKept);
    }

    // The next block; false at the end of the file or when reading fails, which ends it too.
    bool Refill()
    {
        if (m_bEnded)
            return false;
        const std::size_t nRead = m_file.Read(m_pBlock.get(), m_nBlockBytes);
        m_pPos = m_pBlock.get();
        m_pEnd = m_pPos + nRead;
        m_bEnded = nRead == 0;
        return !m_bEnded;
    }

    FileSource& m_file;
    std::size_t m_nBlockBytes;
    std::unique_ptr<char[]> m_pBlock;
    const char* m_pPos = nullptr;
    const char* m_pEnd = nullptr;
    bool m_bEnded = false;
    std::array<char, LINE_LIMIT> m_carry{};
};

// ---- [SECTION] the reader

// The reading state of one load, or of one ParseLine call: the source, the current line and
// its number, whether that line waits to be read again, and who is told what happens.
template <class Lines>
class StatementReader {
public:
    StatementReader(Lines& source, std::int32_t& nLastId, CLoadObserver* pObserver)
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
    // The next line, as a follow-up line of a statement.
    bool ReadLine();
    // The next line, to begin a statement, and what it is.
    bool ReadStatement(LineRole& role);
    // Counts the line just read, which was nLength characters long before it was cut.
    void Count(std::size_t nLength)
    {
        ++m_nLine;
        m_text = LineText(m_line, nLength);
        if (m_pObserver != nullptr && nLength > m_line.size())
            m_pObserver->OnLineCut(m_nLine, nLength);
    }
    void Tell(LineRole role)
    {
        if (m_pObserver != nullptr)
            m_pObserver->OnLine(m_nLine, m_line, role);
    }
    void ParseItem(CMenuBranch& branch);

    Lines& m_source;
    std::int32_t& m_nLastId;
    CLoadObserver* const m_pObserver;
    std::string_view m_line;
    std::string_view m_text; // what the values of m_line are taken from
    std::size_t m_nLine = 0;
    bool m_bKept = false; // m_line is to be read again as the next line
    bool m_bAtEnd = false;
};

template <class Lines>
bool StatementReader<Lines>::ReadLine()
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
    Count(nLength);
    return true;
}

template <class Lines>
bool StatementReader<Lines>::ReadStatement(LineRole& role)
{
    if (!ReadLine())
        return false;
    role = Classify(m_line);
    return true;
}

template <class Lines>
void StatementReader<Lines>::ParseItem(CMenuBranch& branch)
{
    const std::size_t nItemLine = m_nLine;
    auto pItem = std::make_unique<CMenuNode>();
    pItem->m_nType = NODE_ITEM;
    // Each value is made a string of its own length and moved in: assigned into the "NONE" a
    // field starts with, a longer text would get room for twice the length of that.
    pItem->m_strName = std::string(ItemName(m_text));

    // Comment and function lines are optional; a line that is neither is read again as a
    // statement. A line that cannot be read ends the item as it is.
    if (ReadLine()) {
        bool bLookForFunction = true;
        if (const std::size_t nAt = FindFollowUp<COMMENT>(m_line); nAt != std::string_view::npos) {
            Tell(COMMENT.role);
            pItem->m_strComment = std::string(ValueAfter(m_text, nAt, COMMENT.text));
            bLookForFunction = ReadLine();
        }
        if (bLookForFunction) {
            if (const std::size_t nAt = FindFollowUp<FUNCTION>(m_line); nAt != std::string_view::npos) {
                Tell(FUNCTION.role);
                std::string strFunction(ValueAfter(m_text, nAt, FUNCTION.text));
                std::transform(strFunction.begin(), strFunction.end(), strFunction.begin(), FunctionChar);
                pItem->m_strFunction = std::move(strFunction);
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

template <class Lines>
bool StatementReader<Lines>::Parse(CMenuBranch& branch)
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
        LineRole role = LineRole::Unrecognised;
        if (!ReadStatement(role)) {
            if (open.empty())
                return false;
            // The end of input closes every branch still open.
            while (!open.empty())
                closeInnermost(true);
            return true;
        }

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
            const std::size_t nAt = FindFollowUp<BRANCH_NAME>(m_line);
            const bool bNamed = nAt != std::string_view::npos;
            if (bNamed) {
                Tell(BRANCH_NAME.role);
                pBranch->m_strName = std::string(ValueAfter(m_text, nAt, BRANCH_NAME.text));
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

    try {
        FileSource file(strPath);
        if (!file.IsOpen())
            return fail(file.Failure());
        FileLines lines(file);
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
