#include "tests/menu/reference_reader.h"

#include <memory>
#include <sstream>
#include <utility>

#include "menu/menu_node.h"

namespace {

constexpr std::size_t LINE_LIMIT = 1023;

bool Has(const std::string& line, const char* szKeyword)
{
    return line.find(szKeyword) != std::string::npos;
}

// From nStart to the end of the line; empty past the end.
std::string Rest(const std::string& line, std::size_t nStart)
{
    return nStart < line.size() ? line.substr(nStart) : std::string();
}

// The value skips the keyword and the one character after it.
std::string After(const std::string& line, const std::string& keyword)
{
    // The keyword must be in the line, which callers check with Has. For "FUNCTION open" the value
    // starts at 0 + 8 + 1 = 9, giving "open".
    return Rest(line, line.find(keyword) + keyword.size() + 1);
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_in(std::string(bytes)) {}

    std::int32_t ReadAll(CMenuBranch& root)
    {
        // END_BRANCH at the top ends nothing: only the end of the input does.
        while (Statement(root) || !m_bAtEnd) {
        }
        return m_nLastId;
    }

private:
    // The next line, or the one put back.
    bool Next()
    {
        if (m_bPutBack) {
            m_bPutBack = false;
            return true;
        }
        if (m_bAtEnd || !std::getline(m_in, m_line)) {
            m_bAtEnd = true;
            return false;
        }
        // Only a carriage return that ends the line is dropped; a cut line does not end at the cut.
        if (m_line.size() > LINE_LIMIT)
            m_line.resize(LINE_LIMIT);
        else if (!m_line.empty() && m_line.back() == '\r')
            m_line.pop_back();
        return true;
    }

    // One statement into branch; false at END_BRANCH or at the end of the input.
    bool Statement(CMenuBranch& branch)
    {
        if (!Next())
            return false;
        // This test comes first, so "ITEM C#" adds no item. Lines read ahead below, such as a name
        // or comment, do not pass through it.
        if (Has(m_line, "//") || Has(m_line, "#"))
            return true;
        if (Has(m_line, "SEPARATOR")) {
            auto pSeparator = std::make_unique<CMenuNode>();
            pSeparator->m_nType = NODE_SEPARATOR;
            branch.m_children.push_back(std::move(pSeparator));
            return true;
        }
        if (Has(m_line, "BEGIN_BRANCH")) {
            if (!Next())
                return true;
            auto pBranch = std::make_unique<CMenuBranch>();
            if (Has(m_line, "BRANCH_NAME"))
                pBranch->m_strName = After(m_line, "BRANCH_NAME");
            else
                m_bPutBack = true;
            // The end of the input closes an open branch just as END_BRANCH does, and the branch
            // is still attached.
            while (Statement(*pBranch)) {
            }
            branch.m_children.push_back(std::move(pBranch));
            return true;
        }
        if (Has(m_line, "END_BRANCH"))
            return false;
        if (Has(m_line, "ITEM")) {
            auto pItem = std::make_unique<CMenuNode>();
            const std::size_t nSpace = m_line.find(' ');
            // "ITEM Open file" has its first space at 4, so the name is "Open file"; without a
            // space the whole line is the name.
            pItem->m_strName = Rest(m_line, nSpace == std::string::npos ? 0 : nSpace + 1);
            if (Next()) {
                bool bFollows = true;
                if (Has(m_line, "COMMENT")) {
                    pItem->m_strComment = After(m_line, "COMMENT");
                    bFollows = Next();
                }
                if (bFollows) {
                    if (Has(m_line, "FUNCTION")) {
                        std::string function = After(m_line, "FUNCTION");
                        for (char& c : function)
                            if (c >= 'a' && c <= 'z')
                                c = static_cast<char>(c - 'a' + 'A');
                        pItem->m_strFunction = function;
                    } else {
                        m_bPutBack = true; // neither: a statement of its own
                    }
                }
            }
            // Counting starts from -1, so the first item gets 0. Branches and separators use up no
            // number.
            pItem->m_nId = ++m_nLastId;
            branch.m_children.push_back(std::move(pItem));
        }
        return true;
    }

    std::istringstream m_in;
    std::string m_line;
    bool m_bPutBack = false;
    bool m_bAtEnd = false;
    std::int32_t m_nLastId = -1;
};

} // namespace

std::vector<ReferenceLine> ReferenceLines(std::string_view bytes)
{
    std::vector<ReferenceLine> lines;
    std::istringstream in{std::string(bytes)};
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t nLength = line.size();
        if (line.size() > LINE_LIMIT)
            line.resize(LINE_LIMIT);
        // nLength is the size before the cut: a line of 2000 characters is stored as 1023 with
        // length 2000.
        lines.push_back({line, nLength});
    }
    return lines;
}

std::int32_t ReferenceRead(std::string_view bytes, CMenuBranch& root)
{
    return Reader(bytes).ReadAll(root);
}
