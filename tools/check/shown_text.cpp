#include "tools/check/shown_text_p.h"

#include <cstddef>

#include "common/program_text.h"

namespace ostrel::check {

namespace {

// Besides `"` and `\`, escape gets the control characters, which could move a terminal's cursor
// or change how it shows what follows (the C1 ones are 0xC2 and 0x80 to 0x9F in UTF-8), and
// U+FEFF, which shows as nothing and which Qt's JSON reader drops from the start of a string.
template <class Escape>
std::string Escaped(std::string_view bytes, Escape escape)
{
    const std::string shown = ShownAsUtf8(bytes);
    auto at = [&](std::size_t n) { return n < shown.size() ? static_cast<unsigned char>(shown[n]) : 0u; };
    std::string out = "\"";
    out.reserve(shown.size() + 2);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const unsigned c = at(i);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            escape(out, c);
        } else if (c == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) < 0xA0) {
            escape(out, at(++i));
        } else if (c == 0xEF && at(i + 1) == 0xBB && at(i + 2) == 0xBF) {
            escape(out, 0xFEFFu);
            i += 2;
        } else {
            out += shown[i];
        }
    }
    return out + "\"";
}

// `\"` and `\\`, or prefix and the code in nDigits hex digits.
void AppendEscape(std::string& out, unsigned code, const char* szPrefix, int nDigits)
{
    constexpr char HEX[] = "0123456789ABCDEF";
    if (code == '"' || code == '\\') {
        out += '\\';
        out += static_cast<char>(code);
        return;
    }
    out += szPrefix;
    for (int nShift = 4 * (nDigits - 1); nShift >= 0; nShift -= 4)
        out += HEX[(code >> nShift) & 0xF];
}

} // namespace

std::string QuoteAsShown(std::string_view bytes)
{
    return Escaped(bytes, [](std::string& out, unsigned code) {
        if (code == '\r')
            out += "\\r";
        else if (code < 0x80)
            AppendEscape(out, code, "\\x", 2);
        else
            AppendEscape(out, code, "\\u", 4);
    });
}

std::string JsonString(std::string_view bytes)
{
    return Escaped(bytes, [](std::string& out, unsigned code) { AppendEscape(out, code, "\\u", 4); });
}

} // namespace ostrel::check
