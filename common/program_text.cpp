/*
 * Chooses one reading for a whole string, then copies or converts it byte by byte. A single
 * malformed sequence anywhere turns every byte to Windows-1252, even well-formed sequences beside
 * it. Nothing is kept between calls, and an empty string counts as UTF-8 and comes back empty.
 */
#include "common/program_text.h"

#include <array>
#include <cstddef>

namespace ostrel {

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves a hole.
constexpr std::array<char16_t, 32> CP1252_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char16_t REPLACEMENT = 0xFFFD;

// Windows-1252 reaches no further than the Basic Multilingual Plane: three bytes at most.
void AppendUtf8(std::string& out, char16_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // U+20AC splits into 2, 0x02 and 0x2C, giving the bytes E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

bool IsUtf8(std::string_view bytes)
{
    // Plain char may be signed, which would make bytes from 0x80 up compare as negative.
    auto at = [&](std::size_t n) { return static_cast<unsigned char>(bytes[n]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The second byte's range is what rules out overlong forms (after 0xE0, 0xF0),
        // surrogates (after 0xED) and code points above U+10FFFF (after 0xF4).
        std::size_t nLength = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            nLength = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            nLength = 3;
            low = lead == 0xE0 ? 0xA0 : low;
            high = lead == 0xED ? 0x9F : high;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            nLength = 4;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high;
        } else {
            return false;
        }
        // The length test comes first so that the second byte is read only when it exists; i is
        // below the size here, so the subtraction cannot wrap.
        if (bytes.size() - i < nLength || at(i + 1) < low || at(i + 1) > high)
            return false;
        for (std::size_t k = 2; k < nLength; ++k) {
            if ((at(i + k) & 0xC0) != 0x80)
                return false;
        }
        i += nLength;
    }
    return true;
}

std::string ShownAsUtf8(std::string_view bytes)
{
    std::string out;
    if (IsUtf8(bytes)) {
        out.reserve(bytes.size());
        for (const char ch : bytes) {
            // A NUL is valid UTF-8 and passes the check above, so it has to be replaced here.
            if (ch == '\0')
                AppendUtf8(out, REPLACEMENT);
            else
                out += ch;
        }
        return out;
    }
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0) {
            AppendUtf8(out, REPLACEMENT);
        } else if (c >= 0x80 && c < 0xA0) {
            // 0x80 takes entry 0, U+20AC; 0x81 takes entry 1, a hole, and becomes U+FFFD.
            const char16_t u = CP1252_HIGH[c - 0x80];
            AppendUtf8(out, u != 0 ? u : REPLACEMENT);
        } else {
            // ASCII and 0xA0 to 0xFF have the same numbers in Windows-1252 and Unicode: 0xE9 is
            // U+00E9, written C3 A9.
            AppendUtf8(out, c);
        }
    }
    return out;
}

} // namespace ostrel
