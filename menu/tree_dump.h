#pragma once
// A readable text of a menu tree, one line per node, the notation the tests and ostrel-check
// share:
//   item <id> "<name>" "<comment>" <FUNCTION> <ball>
//   separator
//   branch "<name>" {
//     ...children, indented by two spaces...
//   }
// The function is written bare when it is a plain keyword (capitals, digits, "_"), quoted
// otherwise; the ball is green, amber, red or none. In quoted text `"` and `\` are escaped
// with `\`, a carriage return reads \r and any other byte outside printable ASCII \xHH. A field
// that should hold its initial value but does not is appended (" id=3", " comment=...",
// " checked", " type=..."), so the dump shows every difference between two trees. A caller
// may quote text its own way instead (ostrel-check shows it as the program does).

#include <string>
#include <string_view>

class CMenuNode;
class CMenuBranch;

// str in double quotes, escaped as DumpTree does.
std::string QuoteForDump(std::string_view str);

// How a dump writes a text in quotes: QuoteForDump, or a caller's own form.
using DumpQuote = std::string (*)(std::string_view str);

// The children of root, in order, at any depth; root's own fields are not shown. Indentation
// stops growing after 32 levels (the braces still show the nesting), so the text stays in
// proportion to the tree however deep it nests.
std::string DumpTree(const CMenuBranch& root, DumpQuote quote = QuoteForDump);

// The fields of node that differ from a new node's, as DumpTree appends them (" id=3",
// " name=...", " comment=...", " function=...", " checked"); the name only when bWithName.
// Empty when they all hold their initial values.
std::string ChangedFieldsForDump(const CMenuNode& node, bool bWithName, DumpQuote quote = QuoteForDump);
