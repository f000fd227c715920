/*
 * Turns a menu tree into text by having WalkTree call two lambdas that append to one string: the
 * first writes a node's indentation and line, the second the closing brace once a branch's
 * children are done. DumpNode picks the form of a line from the branch pointer and the node type,
 * and leaves fields that should hold their initial values to ChangedFieldsForDump. The caller's
 * quote function is handed down to each of them, so the layout is fixed here but the look of
 * quoted text is not.
 */
#include "menu/tree_dump.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "menu/item_ball.h"
#include "menu/menu_node.h"
#include "menu/tree_walk_p.h"

namespace {

constexpr std::size_t MAX_INDENT_LEVELS = 32;

// Function keywords read bare when they look like one, so the common case stays readable.
std::string Keyword(std::string_view str, DumpQuote quote)
{
    // An empty text starts as not bare, so it goes through quote instead of leaving an invisible
    // gap in the line.
    bool bBare = !str.empty();
    for (char c : str)
        bBare = bBare && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    return bBare ? std::string(str) : quote(str);
}

void DumpNode(const CMenuNode& node, const CMenuBranch* pBranch, DumpQuote quote, std::string& out)
{
    // The branch pointer is tested before the type: whatever the walk enters must open a brace
    // here, because DumpTree's second lambda closes one for it. A differing m_nType shows up as "
    // type=".
    if (pBranch != nullptr) {
        out += "branch " + quote(node.m_strName) + ChangedFieldsForDump(node, false, quote);
        if (node.m_nType != NODE_BRANCH)
            out += " type=" + std::to_string(node.m_nType);
        out += " {\n";
    } else if (node.m_nType == NODE_SEPARATOR) {
        out += "separator" + ChangedFieldsForDump(node, true, quote) + "\n";
    } else {
        out += "item " + std::to_string(node.m_nId) + " " + quote(node.m_strName) + " " + quote(node.m_strComment) +
               " " + Keyword(node.m_strFunction, quote) + " ";
        out += BallName(BallForName(node.m_strName));
        if (node.m_bChecked)
            out += " checked";
        if (node.m_nType != NODE_ITEM)
            out += " type=" + std::to_string(node.m_nType);
        out += "\n";
    }
}

} // namespace

std::string QuoteForDump(std::string_view str)
{
    std::string out = "\"";
    for (char ch : str) {
        // Plain char may be signed. As unsigned, byte 0xE9 is 233 and reads \xE9; a negative value
        // would print with leading F digits.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string ChangedFieldsForDump(const CMenuNode& node, bool bWithName, DumpQuote quote)
{
    std::string out;
    // These literals stand for a new node's values and have to change together with CMenuNode's
    // initial ones.
    if (node.m_nId != -1)
        out += " id=" + std::to_string(node.m_nId);
    if (bWithName && node.m_strName != "NONE")
        out += " name=" + quote(node.m_strName);
    if (node.m_strComment != "NONE")
        out += " comment=" + quote(node.m_strComment);
    if (node.m_strFunction != "NONE")
        out += " function=" + quote(node.m_strFunction);
    if (node.m_bChecked)
        out += " checked";
    return out;
}

std::string DumpTree(const CMenuBranch& root, DumpQuote quote)
{
    using namespace ostrel::menu_detail;
    std::string out;
    auto indent = [&](std::size_t nDepth) { out.append(2 * std::min(nDepth, MAX_INDENT_LEVELS), ' '); };
    WalkTree(
        root, WalkOrder::FirstToLast,
        [&](const CMenuNode* pNode, const CMenuBranch* pBranch, std::size_t nDepth) {
            indent(nDepth);
            if (pNode == nullptr)
                out += "null\n";
            else
                DumpNode(*pNode, pBranch, quote, out);
            return WalkStep::Into;
        },
        [&](const CMenuBranch&, std::size_t nDepth) {
            // The walk reports the same depth here as for the branch's own line, so the two align.
            indent(nDepth);
            out += "}\n";
        });
    return out;
}
