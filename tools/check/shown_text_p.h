#pragma once
// Private to the checker: the program's byte strings written as the program shows them
// (common/program_text.h), in the checker's text report and in its JSON.

#include <string>
#include <string_view>

namespace ostrel::check {

// The text as shown, in double quotes: `"` and `\` escaped with `\`, a carriage return as \r,
// any other control character as \xHH (below U+0020, and U+007F) or \uHHHH (U+0080 to
// U+009F), and U+FEFF as \uFEFF. Valid UTF-8 whatever the bytes.
std::string QuoteAsShown(std::string_view bytes);

// The text as shown, as a JSON string: `"` and `\` escaped, the same characters as \uHHHH,
// everything else as its UTF-8.
std::string JsonString(std::string_view bytes);

} // namespace ostrel::check
