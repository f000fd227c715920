/*
 * Writes a menu tree as indented text and, separately, checks the numbering and field values of a
 * loaded one. Dump and CheckTree both describe changed fields through Anomalies, so a dump and a
 * report word them alike. Dump calls itself for each nested branch and appends to one shared
 * string, while CheckTree and TreeDepth keep an explicit stack of branches, so that deep nesting
 * costs them heap and not call stack.
 */
#include "tests/menu/tree_dump.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "menu/config_menu.h"

namespace {

// Escapes the quote and backslash as well as unprintable bytes, so different strings never read
// alike in a dump. A tab becomes \x09, while the four characters \x09 in the source text become
// \\x09.
std::string Quote(const std::string& str)
{
    std::string out = "\"";
    // The bytes are read as unsigned char because a signed char above 0x7F would be negative and
    // would print through %02X with more than two digits.
    for (unsigned char c : str) {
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

// Function keywords read bare when they look like one, so the common case stays readable.
std::string Keyword(const std::string& str)
{
    // An empty keyword starts as not bare and is written as "", so the field stays visible at the
    // end of an item's line.
    bool bBare = !str.empty();
    for (char c : str)
        bBare = bBare && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    return bBare ? str : Quote(str);
}

// The fields a branch or separator should leave at their initial values.
std::string Anomalies(const CMenuNode& node, bool bShowName)
{
    // Each difference is added with a leading space, so the result can be appended straight to a
    // line, and an empty result means that nothing changed.
    std::string out;
    if (node.m_nId != -1)
        out += " id=" + std::to_string(node.m_nId);
    if (bShowName && node.m_strName != "NONE")
        out += " name=" + Quote(node.m_strName);
    if (node.m_strComment != "NONE")
        out += " comment=" + Quote(node.m_strComment);
    if (node.m_strFunction != "NONE")
        out += " function=" + Quote(node.m_strFunction);
    if (node.m_bChecked)
        out += " checked";
    return out;
}

// Decides by class first and by m_nType second, so a branch object with a wrong type is still
// opened and its children are shown, with the type added to its line.
void Dump(const CMenuBranch& branch, const std::string& indent, std::string& out)
{
    for (const auto& pChild : branch.m_children) {
        if (!pChild) {
            out += indent + "null\n";
            continue;
        }
        const auto* pBranch = dynamic_cast<const CMenuBranch*>(pChild.get());
        const CMenuNode& node = *pChild;
        if (pBranch != nullptr) {
            // The name is passed over by Anomalies because a branch may have any name and it has
            // just been written.
            out += indent + "branch " + Quote(node.m_strName) + Anomalies(node, false);
            if (node.m_nType != NODE_BRANCH)
                out += " type=" + std::to_string(node.m_nType);
            out += " {\n";
            Dump(*pBranch, indent + "  ", out);
            out += indent + "}\n";
        } else if (node.m_nType == NODE_SEPARATOR) {
            out += indent + "separator" + Anomalies(node, true) + "\n";
        } else {
            // Whatever is neither a branch object nor a separator lands here, so a node of an
            // unknown type is written as an item with its type appended.
            out += indent + "item " + std::to_string(node.m_nId) + " " + Quote(node.m_strName) +
                   " " + Quote(node.m_strComment) + " " + Keyword(node.m_strFunction);
            if (node.m_bChecked)
                out += " checked";
            if (node.m_nType != NODE_ITEM)
                out += " type=" + std::to_string(node.m_nType);
            out += "\n";
        }
    }
}

} // namespace

std::string DumpTree(const CMenuBranch& root)
{
    std::string out;
    Dump(root, "", out);
    return out;
}

std::string CheckTree(const CConfigMenu& menu)
{
    std::ostringstream problems;
    const CMenuBranch& root = menu.GetRoot();
    if (root.m_nType != NODE_BRANCH || !Anomalies(root, true).empty())
        problems << "root fields changed:" << Anomalies(root, true) << "\n";

    std::int32_t nNextId = 0;
    std::size_t nNodes = 0;
    // An entry holds a branch and the index of its next child. Starting with the root at 0 means
    // the root itself gets no node number.
    std::vector<std::pair<const CMenuBranch*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [pBranch, nNext] = stack.back();
        if (nNext == pBranch->m_children.size()) {
            stack.pop_back();
            continue;
        }
        // The index is advanced while the reference into the stack is still good; the emplace_back
        // further down may move the entries.
        const CMenuNode* pNode = pBranch->m_children[nNext++].get();
        const std::string where = "node " + std::to_string(nNodes++) + ": ";
        if (pNode == nullptr) {
            problems << where << "null child\n";
            continue;
        }
        if (const auto* pChild = dynamic_cast<const CMenuBranch*>(pNode)) {
            if (pNode->m_nType != NODE_BRANCH)
                problems << where << "branch of type " << pNode->m_nType << "\n";
            if (!Anomalies(*pNode, false).empty())
                problems << where << "branch fields:" << Anomalies(*pNode, false) << "\n";
            stack.emplace_back(pChild, 0);
        } else if (pNode->m_nType == NODE_SEPARATOR) {
            if (!Anomalies(*pNode, true).empty())
                problems << where << "separator fields:" << Anomalies(*pNode, true) << "\n";
        } else if (pNode->m_nType == NODE_ITEM) {
            // After a wrong number the expectation still rises by one for each item, so a single
            // misnumbered item gives one message, not one for every item after it.
            if (pNode->m_nId != nNextId)
                problems << where << "item numbered " << pNode->m_nId << ", expected " << nNextId
                         << "\n";
            if (pNode->m_bChecked)
                problems << where << "item checked\n";
            ++nNextId;
        } else {
            problems << where << "unknown type " << pNode->m_nType << "\n";
        }
    }
    // Holds for an empty tree as well: no items means 0 - 1, so the last number has to be -1.
    if (menu.GetLastId() != nNextId - 1)
        problems << "last id " << menu.GetLastId() << " but " << nNextId << " items\n";
    return problems.str();
}

std::size_t TreeDepth(const CMenuBranch& root)
{
    std::size_t nDeepest = 0;
    std::vector<std::pair<const CMenuBranch*, std::size_t>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto& [pBranch, nNext] = stack.back();
        if (nNext == pBranch->m_children.size()) {
            stack.pop_back();
            continue;
        }
        if (const auto* pChild = dynamic_cast<const CMenuBranch*>(pBranch->m_children[nNext++].get())) {
            stack.emplace_back(pChild, 0);
            // Measured after the push and without the root's entry: a branch directly under the
            // root makes the stack 2 deep and counts as depth 1.
            nDeepest = std::max(nDeepest, stack.size() - 1);
        }
    }
    return nDeepest;
}
