// CConfigMenu::Load and the statement reader behind it.

#include <filesystem>
#include <fstream>
#include <istream>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "menu/config_menu.h"

namespace {

// ---- line format -----------------------------------------------------------------------------

// Only this many characters of a line take part in its statement; the rest is dropped.
constexpr std::size_t LINE_LIMIT = 1023;

constexpr std::string_view KEY_COMMENT_LINE = "//";
constexpr std::string_view KEY_HASH = "#";
constexpr std::string_view KEY_SEPARATOR = "SEPARATOR";
constexpr std::string_view KEY_BEGIN_BRANCH = "BEGIN_BRANCH";
constexpr std::string_view KEY_END_BRANCH = "END_BRANCH";
constexpr std::string_view KEY_ITEM = "ITEM";
constexpr std::string_view KEY_BRANCH_NAME = "BRANCH_NAME";
constexpr std::string_view KEY_COMMENT = "COMMENT";
constexpr std::string_view KEY_FUNCTION = "FUNCTION";

enum class Statement { Ignored, Separator, BeginBranch, EndBranch, Item };

bool Contains(std::string_view line, std::string_view keyword)
{
    return line.find(keyword) != std::string_view::npos;
}

// The first matching rule decides, in this order.
Statement Classify(std::string_view line)
{
    if (Contains(line, KEY_COMMENT_LINE) || Contains(line, KEY_HASH))
        return Statement::Ignored;
    if (Contains(line, KEY_SEPARATOR))
        return Statement::Separator;
    if (Contains(line, KEY_BEGIN_BRANCH))
        return Statement::BeginBranch;
    if (Contains(line, KEY_END_BRANCH))
        return Statement::EndBranch;
    if (Contains(line, KEY_ITEM))
        return Statement::Item;
    return Statement::Ignored;
}

// Values run to the end of the line, less a closing carriage return.
std::size_t ValueEnd(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
}

std::string ValueFrom(std::string_view line, std::size_t nStart)
{
    const std::size_t nEnd = ValueEnd(line);
    return nStart < nEnd ? std::string(line.substr(nStart, nEnd - nStart)) : std::string();
}

// The value starts one character past the keyword's first occurrence: that character is
// normally the separating space. The caller has made sure the keyword occurs.
std::string ValueAfter(std::string_view line, std::string_view keyword)
{
    return ValueFrom(line, line.find(keyword) + keyword.size() + 1);
}

// An item's name follows the first space anywhere in the line; without a space it is the line.
std::string ItemName(std::string_view line)
{
    const std::size_t nSpace = line.find(' ');
    return ValueFrom(line, nSpace == std::string_view::npos ? 0 : nSpace + 1);
}

std::string UpperAscii(std::string str)
{
    for (char& c : str) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return str;
}

} // namespace

// ---- line reading ----------------------------------------------------------------------------

bool CConfigMenu::ReadLine(std::istream& in)
{
    if (m_pKeptStream == &in) {
        m_pKeptStream = nullptr;
        return true;
    }
    m_pKeptStream = nullptr;

    if (m_strLine.size() != LINE_LIMIT + 1)
        m_strLine.resize(LINE_LIMIT + 1);
    in.getline(m_strLine.data(), static_cast<std::streamsize>(m_strLine.size()));
    const auto nCount = static_cast<std::size_t>(in.gcount());
    if (in.fail()) {
        if (nCount == 0)
            return false; // end of input, or the stream has failed
        // The buffer filled before the line ended: keep what it holds, drop the rest.
        in.clear(in.rdstate() & ~std::ios::failbit);
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        m_nLineLength = nCount;
        return true;
    }
    // gcount counts the line feed when one ended the line; a last line without one ends at eof.
    m_nLineLength = in.eof() ? nCount : nCount - 1;
    return true;
}

// ---- statements ------------------------------------------------------------------------------

void CConfigMenu::ParseItem(CMenuBranch& branch, std::istream& in)
{
    auto pItem = std::make_unique<CMenuNode>();
    pItem->m_nType = NODE_ITEM;
    pItem->m_strName = ItemName(std::string_view(m_strLine.data(), m_nLineLength));

    // Comment and function lines are optional; a line that is neither stays for the next
    // statement. A line that cannot be read ends the item as it is.
    if (ReadLine(in)) {
        std::string_view line(m_strLine.data(), m_nLineLength);
        bool bLookForFunction = true;
        if (Contains(line, KEY_COMMENT)) {
            pItem->m_strComment = ValueAfter(line, KEY_COMMENT);
            bLookForFunction = ReadLine(in);
            line = std::string_view(m_strLine.data(), m_nLineLength);
        }
        if (bLookForFunction) {
            if (Contains(line, KEY_FUNCTION))
                pItem->m_strFunction = UpperAscii(ValueAfter(line, KEY_FUNCTION));
            else
                m_pKeptStream = &in;
        }
    }

    pItem->m_nId = ++m_nLastId;
    branch.m_children.push_back(std::move(pItem));
}

bool CConfigMenu::ParseLine(CMenuBranch& branch, std::istream& in)
{
    // The branches this statement has begun and not yet closed, innermost last. A branch joins
    // its parent only once it is complete. Kept on the heap so nesting depth costs no stack.
    std::vector<std::unique_ptr<CMenuBranch>> open;
    auto receiver = [&]() -> CMenuBranch& { return open.empty() ? branch : *open.back(); };
    auto closeInnermost = [&]() {
        std::unique_ptr<CMenuBranch> pDone = std::move(open.back());
        open.pop_back();
        receiver().m_children.push_back(std::move(pDone));
    };

    for (;;) {
        if (!ReadLine(in)) {
            if (open.empty())
                return false;
            // The end of input closes every branch still open.
            while (!open.empty())
                closeInnermost();
            return true;
        }

        const std::string_view line(m_strLine.data(), m_nLineLength);
        switch (Classify(line)) {
        case Statement::Ignored:
            break;
        case Statement::Separator: {
            auto pSeparator = std::make_unique<CMenuNode>();
            pSeparator->m_nType = NODE_SEPARATOR;
            receiver().m_children.push_back(std::move(pSeparator));
            break;
        }
        case Statement::BeginBranch: {
            if (!ReadLine(in))
                break; // no name line: nothing is created
            auto pBranch = std::make_unique<CMenuBranch>();
            const std::string_view nameLine(m_strLine.data(), m_nLineLength);
            if (Contains(nameLine, KEY_BRANCH_NAME))
                pBranch->m_strName = ValueAfter(nameLine, KEY_BRANCH_NAME);
            else
                m_pKeptStream = &in; // not a name line: it is the branch's first statement
            open.push_back(std::move(pBranch));
            break;
        }
        case Statement::EndBranch:
            if (open.empty())
                return false;
            closeInnermost();
            break;
        case Statement::Item:
            ParseItem(receiver(), in);
            break;
        }
        if (open.empty())
            return true;
    }
}

// ---- Load ------------------------------------------------------------------------------------

bool CConfigMenu::Load(const std::string& strPath)
{
    Clear();

    // A path with a NUL in it would silently name a different file.
    if (strPath.find('\0') != std::string::npos)
        return false;
    try {
        // Opening a folder succeeds on Linux, and a fifo or device could block or never end.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(strPath), ec))
            return false;
        std::ifstream in(strPath, std::ios::in | std::ios::binary);
        if (!in.is_open())
            return false;
        // A top-level END_BRANCH also returns false; only a failed read ends the file.
        while (ParseLine(m_root, in) || !in.fail()) {
        }
    } catch (const std::bad_alloc&) {
        Clear();
        return false;
    }
    m_pKeptStream = nullptr;
    return true;
}
