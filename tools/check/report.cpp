// The two forms of ostrel-check's report on one file: text and JSON.

#include <string_view>
#include <vector>

#include "common/program_text.h"
#include "menu/config_menu.h"
#include "menu/item_ball.h"
#include "menu/menu_node.h"
#include "menu/tree_dump.h"
#include "menu/tree_walk_p.h"
#include "tools/check/check.h"
#include "tools/check/shown_text_p.h"

namespace ostrel::check {

namespace {

// Both parts go through JsonString, so any bytes come out quoted and escaped. No comma is written:
// the caller places the separators.
void AppendField(std::string& out, std::string_view name, std::string_view value)
{
    out += JsonString(name) + ':' + JsonString(value);
}

// For a branch this leaves an object and its "children" array open. AppendTree's second callback
// must write the matching "]}", or the JSON is unbalanced.
void AppendNode(std::string& out, const CMenuNode& node, const CMenuBranch* pBranch)
{
    if (pBranch != nullptr) {
        out += "{\"kind\":\"branch\",";
        AppendField(out, "name", node.m_strName);
        out += ",\"children\":[";
        return; // the children and the closing brackets follow
    }
    if (node.m_nType == NODE_SEPARATOR) {
        out += "{\"kind\":\"separator\"}";
        return;
    }
    out += "{\"kind\":\"item\",\"id\":" + std::to_string(node.m_nId) + ",";
    AppendField(out, "name", node.m_strName);
    out += ',';
    AppendField(out, "comment", node.m_strComment);
    out += ',';
    AppendField(out, "function", node.m_strFunction);
    out += ',';
    // The ball is worked out from the name here, not read from a field of the node.
    AppendField(out, "ball", BallName(BallForName(node.m_strName)));
    out += '}';
}

// The children of root as a JSON array.
void AppendTree(std::string& out, const CMenuBranch& root)
{
    using namespace ostrel::menu_detail;
    // One flag serves every depth, because it is set again whenever an array is opened or closed.
    // A branch holding items A and B, then a separator, gives [{..."children":[A,B]},separator].
    bool bFirst = true; // of its array
    out += '[';
    WalkTree(
        root, WalkOrder::FirstToLast,
        [&](const CMenuNode* pNode, const CMenuBranch* pBranch, std::size_t) {
            if (!bFirst)
                out += ',';
            bFirst = pBranch != nullptr;
            // A null node still takes its place in the array, so the commas stay right.
            if (pNode == nullptr)
                out += "null";
            else
                AppendNode(out, *pNode, pBranch);
            return WalkStep::Into;
        },
        [&](const CMenuBranch&, std::size_t) {
            out += "]}";
            // The closed branch is itself an entry of the outer array. After an empty branch the
            // flag would still be true, and the next sibling would follow without a comma.
            bFirst = false;
        });
    out += ']';
}

const char* SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Warning: return "warning";
    case Severity::Error: return "error";
    }
    return "warning";
}

} // namespace

// For an unreadable file the menu is not consulted, and the error line comes from the diagnostics
// loop.
std::string FormatTextReport(const FileReport& report, const CConfigMenu& menu)
{
    std::string out;
    if (report.readable)
        out += "== " + ShownAsUtf8(report.path) + "\n" + DumpTree(menu.GetRoot(), QuoteAsShown);
    for (const Diagnostic& d : report.diagnostics)
        out += FormatDiagnostic(d) + "\n";
    return out;
}

std::string FormatJsonReport(const FileReport& report, const CConfigMenu& menu)
{
    std::string out = "{";
    AppendField(out, "path", report.path);
    out += report.readable ? ",\"readable\":true," : ",\"readable\":false,";
    AppendField(out, "error", report.error);
    out += ",\"tree\":";
    // An unreadable file gets an empty array, so "tree" is present with the same type either way.
    if (report.readable)
        AppendTree(out, menu.GetRoot());
    else
        out += "[]";
    out += ",\"diagnostics\":[";
    for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
        const Diagnostic& d = report.diagnostics[i];
        if (i > 0)
            out += ',';
        // A line of 0 is written as it is and means the whole file.
        out += "{\"line\":" + std::to_string(d.line) + ",";
        AppendField(out, "severity", SeverityName(d.severity));
        out += ',';
        AppendField(out, "kind", d.kind);
        out += ',';
        AppendField(out, "text", d.text);
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace ostrel::check
