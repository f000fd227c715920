// CConfigMenu::Load and the statement reader behind it.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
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

// Whether keyword, whose first byte is the line's at nPos, stands there. The second byte is
// looked at first: most bytes a keyword begins with begin an ordinary word.
bool KeywordAt(std::string_view line, std::size_t nPos, std::string_view keyword)
{
    return line.size() - nPos >= keyword.size() && (keyword.size() == 1 || line[nPos + 1] == keyword[1]) &&
           std::memcmp(line.data() + nPos, keyword.data(), keyword.size()) == 0;
}

// For each byte, the rules whose keyword begins with it, one bit each in rule order.
using RuleSet = std::uint8_t;
static_assert(LINE_RULES.size() <= 8, "a rule set holds eight rules");
constexpr std::array<RuleSet, 256> RULES_STARTING_WITH = [] {
    std::array<RuleSet, 256> starts{};
    for (std::size_t n = 0; n < LINE_RULES.size(); ++n)
        starts[static_cast<unsigned char>(LINE_RULES[n].text.front())] |= static_cast<RuleSet>(1u << n);
    return starts;
}();

#if defined(__SSE2__)
// Where among sixteen bytes keyword can begin, judged by its first two bytes: first holds the
// bytes, second the bytes one further on.
__m128i StartsOf(__m128i first, __m128i second, std::string_view keyword)
{
    const __m128i firstMatches = _mm_cmpeq_epi8(first, _mm_set1_epi8(keyword[0]));
    return keyword.size() == 1 ? firstMatches : _mm_and_si128(firstMatches, _mm_cmpeq_epi8(second, _mm_set1_epi8(keyword[1])));
}

// One bit for each of the sixteen bytes at p where a keyword can begin; reads seventeen bytes.
template <std::size_t... N>
unsigned StartsAmong16(const char* p, std::index_sequence<N...>)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    return static_cast<unsigned>(_mm_movemask_epi8((StartsOf(first, second, LINE_RULES[N].text) | ...)));
}
#endif

// The first rule a line matches, found by trying keywords only where one can begin, and only
// those whose rule would still outrank the best one found so far.
class RuleMatch {
public:
    // Tries the rules that outrank the best so far and whose keyword can begin at nPos of line,
    // first rule first, so that the first to match is the best; true once the first rule
    // matched, which nothing outranks.
    bool DecidedAt(std::string_view line, std::size_t nPos)
    {
        for (unsigned candidates = RULES_STARTING_WITH[static_cast<unsigned char>(line[nPos])] & m_outranking;
             candidates != 0; candidates &= candidates - 1) {
            const auto nRule = static_cast<std::size_t>(std::countr_zero(candidates));
            if (KeywordAt(line, nPos, LINE_RULES[nRule].text)) {
                m_outranking = (1u << nRule) - 1;
                break;
            }
        }
        return m_outranking == 0;
    }

    // An END_BRANCH is told apart as stray or closing by the reader.
    LineRole Role() const
    {
        const auto nBest = static_cast<std::size_t>(std::countr_one(m_outranking));
        return nBest < LINE_RULES.size() ? LINE_RULES[nBest].role : LineRole::Unrecognised;
    }

private:
    // The rules before the best one found: all of them until one is.
    unsigned m_outranking = (1u << LINE_RULES.size()) - 1;
};

struct ScannedLine {
    LineRole role;
    std::size_t nLength; // up to the line feed, or all of the text scanned when it holds none
};

// The line that text begins with, and its role. One pass finds both the line feed and where
// keywords can begin; only the line's first LINE_LIMIT characters are classified. A keyword
// holds no line feed, so one found in text lies within the line.
ScannedLine ScanLine(std::string_view text)
{
    const std::string_view seen = text.substr(0, LINE_LIMIT);
    RuleMatch match;
    auto endFrom = [&](std::size_t nFrom) {
        const void* pFeed = std::memchr(text.data() + nFrom, '\n', text.size() - nFrom);
        return ScannedLine{match.Role(), pFeed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pFeed) - text.data())
                                                          : text.size()};
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor can, while seventeen are left.
    for (; i < seen.size() && text.size() - i > 16; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        unsigned starts = StartsAmong16(text.data() + i, std::make_index_sequence<LINE_RULES.size()>());
        if (feeds != 0)
            starts &= (feeds & (0u - feeds)) - 1; // only those before the line feed
        for (; starts != 0; starts &= starts - 1) {
            const std::size_t nPos = i + static_cast<std::size_t>(std::countr_zero(starts));
            if (nPos >= seen.size())
                break;
            if (match.DecidedAt(seen, nPos))
                return endFrom(nPos);
        }
        if (feeds != 0)
            return {match.Role(), i + static_cast<std::size_t>(std::countr_zero(feeds))};
    }
#endif
    for (; i < seen.size(); ++i) {
        if (text[i] == '\n')
            return {match.Role(), i};
        if (match.DecidedAt(seen, i))
            return endFrom(i);
    }
    return endFrom(i);
}

LineRole Classify(std::string_view line) { return ScanLine(line).role; }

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
//     bool NextStatement(std::string_view& line, std::size_t& nLength, LineRole& role);
// which give the next line without its line feed, cut to its first LINE_LIMIT characters, and
// in nLength how long it really was; the second also classifies it. The view stays valid until
// the next call. False when nothing is left or reading failed. The reader is made for each
// kind, so that taking a line costs no call of its own.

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

    bool NextStatement(std::string_view& line, std::size_t& nLength, LineRole& role)
    {
        if (!Next(line, nLength))
            return false;
        role = Classify(line);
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

    // The line is classified as its line feed is looked for, unless it runs on past the block.
    bool NextStatement(std::string_view& line, std::size_t& nLength, LineRole& role)
    {
        if (m_pPos == m_pEnd && !Refill())
            return false;
        const ScannedLine scanned = ScanLine(std::string_view(m_pPos, static_cast<std::size_t>(m_pEnd - m_pPos)));
        role = Take(m_pPos + scanned.nLength, line, nLength) ? scanned.role : Classify(line);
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

    // Takes the line that ends at pFeed, or that runs on past the block when pFeed is its end;
    // true when it lay within the block.
    bool Take(const char* pFeed, std::string_view& line, std::size_t& nLength)
    {
        if (pFeed != m_pEnd) {
            nLength = static_cast<std::size_t>(pFeed - m_pPos);
            line = std::string_view(m_pPos, std::min(nLength, LINE_LIMIT));
            m_pPos = pFeed + 1;
            return true;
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
        return false;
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
    if (m_bKept) {
        m_bKept = false;
        role = Classify(m_line);
        return true;
    }
    if (m_bAtEnd)
        return false;
    std::size_t nLength = 0;
    if (!m_source.NextStatement(m_line, nLength, role)) {
        m_bAtEnd = true;
        return false;
    }
    Count(nLength);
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
    pItem->m_strName = std::string(ItemName(m_line));

    // Comment and function lines are optional; a line that is neither is read again as a
    // statement. A line that cannot be read ends the item as it is.
    if (ReadLine()) {
        bool bLookForFunction = true;
        if (const std::size_t nAt = FindFollowUp<COMMENT>(m_line); nAt != std::string_view::npos) {
            Tell(COMMENT.role);
            pItem->m_strComment = std::string(ValueAfter(m_line, nAt, COMMENT.text));
            bLookForFunction = ReadLine();
        }
        if (bLookForFunction) {
            if (const std::size_t nAt = FindFollowUp<FUNCTION>(m_line); nAt != std::string_view::npos) {
                Tell(FUNCTION.role);
                std::string strFunction(ValueAfter(m_line, nAt, FUNCTION.text));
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
                pBranch->m_strName = std::string(ValueAfter(m_line, nAt, BRANCH_NAME.text));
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
