/*
 * Turns a menu tree into text with one loop over an explicit stack, appending to a single string.
 * DumpTree decides order, indentation and closing braces, while DumpNode writes the line for one
 * node; both hand the caller's quote function down. The stack holds pointers into the tree, so the
 * tree must not change during a dump.
 */
#include "menu/tree_dump.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "menu/branch_cast_p.h"
#include "menu/item_ball.h"
#include "menu/menu_node.h"

namespace {

// A node 40 levels down gets the same 64 spaces as one at level 32. Without the cap, indentation
// would grow with the square of the depth.
constexpr std::size_t MAX_INDENT_LEVELS = 32;

// Function keywords read bare when they look like one, so the common case stays readable.
std::string Keyword(std::string_view str, DumpQuote quote)
{
    // An empty function is quoted, since bare it would leave no visible column.
    bool bBare = !str.empty();
    for (char c : str)
        bBare = bBare && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    return bBare ? std::string(str) : quote(str);
}

void DumpNode(const CMenuNode& node, const CMenuBranch* pBranch, DumpQuote quote, std::string& out)
{
    // The pointer, not m_nType, makes a node a branch here, so a branch with an unexpected type
    // keeps its braces and shows the type after its fields.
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
        // Where char is signed, a byte such as 0xE9 would be negative and print with extra leading
        // F digits.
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
    // These comparisons repeat the initial values in CMenuNode and must change with them.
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
    // Pre-order on an explicit stack: a file can nest far deeper than the call stack allows.
    struct Level {
        const CMenuBranch* pBranch;
        std::size_t nNext;
    };
    std::string out;
    std::vector<Level> stack{{&root, 0}};
    auto indent = [&] { out.append(2 * std::min(stack.size() - 1, MAX_INDENT_LEVELS), ' '); };
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.nNext == top.pBranch->m_children.size()) {
            stack.pop_back();
            // The root has no line of its own, so it gets no closing brace; the test also keeps
            // indent() from computing size - 1 on an empty stack.
            if (!stack.empty()) {
                indent();
                out += "}\n";
            }
            continue;
        }
        // nNext moves on before the push below, which may reallocate the stack and leave top
        // dangling.
        const CMenuNode* pNode = top.pBranch->m_children[top.nNext++].get();
        indent();
        if (pNode == nullptr) {
            out += "null\n";
            continue;
        }
        const auto* pBranch = ostrel::menu_detail::AsBranch(pNode);
        DumpNode(*pNode, pBranch, quote, out);
        if (pBranch != nullptr)
            stack.push_back({pBranch, 0});
    }
    return out;
}
