// How the program shows a byte string: which strings count as UTF-8, and what any other one
// reads as.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "common/program_text.h"

using namespace std::string_literals;

namespace {

// The n-byte form of c built from the bit layout alone, whether or not n is c's shortest
// form or c a character at all: the validator is held to an encoder it shares nothing with.
std::string Encoded(char32_t c, int n)
{
    if (n == 1)
        return std::string(1, static_cast<char>(c));
    std::string out(static_cast<std::size_t>(n), '\0');
    for (int i = n - 1; i > 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (c & 0x3F));
        c >>= 6;
    }
    const unsigned lead = (0xFF00u >> n) & 0xFFu; // 110xxxxx, 1110xxxx, 11110xxx
    out[0] = static_cast<char>(lead | c);
    return out;
}

int ShortestLength(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

} // namespace

// ---- [SECTION] what counts as UTF-8

TEST(ProgramText, EveryCharacterInItsShortestFormIsUtf8)
{
    int nWrong = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!IsSurrogate(c) && !ostrel::IsUtf8(Encoded(c, ShortestLength(c))) && nWrong++ < 5)
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " is refused";
    }
    EXPECT_EQ(nWrong, 0);
}

// What a validator that only looks at the bit patterns lets through.
TEST(ProgramText, OverlongFormsSurrogatesAndCodesAboveU10FFFFAreNot)
{
    int nWrong = 0;
    auto refuse = [&](char32_t c, int n, const char* szWhy) {
        if (ostrel::IsUtf8(Encoded(c, n)) && nWrong++ < 5)
            ADD_FAILURE() << szWhy << ": U+" << std::hex << static_cast<unsigned>(c) << " in " << n << " bytes";
    };
    for (char32_t c = 0; c < 0x10000; ++c) {
        for (int n = ShortestLength(c) + 1; n <= 4; ++n)
            refuse(c, n, "overlong");
    }
    for (char32_t c = 0xD800; c <= 0xDFFF; ++c)
        refuse(c, 3, "surrogate");
    for (char32_t c = 0x110000; c <= 0x1FFFFF; ++c)
        refuse(c, 4, "above U+10FFFF");
    EXPECT_EQ(nWrong, 0);
}

TEST(ProgramText, ASequenceCutShortOrBrokenIsNot)
{
    const struct {
        int nLine;
        std::string strBytes;
        bool bUtf8;
    } rows[] = {
        {__LINE__, "", true},
        {__LINE__, "plain ASCII, a tab\t and a NUL \0 too"s, true},
        {__LINE__, "Caf\xC3\xA9", true},
        {__LINE__, "Caf\xC3", false},             // cut short at the end
        {__LINE__, "\xE2\x82", false},
        {__LINE__, "\xF0\x9F\x8E", false},
        {__LINE__, "\xE2\x82 x", false},          // cut short by another character
        {__LINE__, "\xA9", false},                // a continuation byte alone
        {__LINE__, "\xC3\xA9\xA9", false},        // one continuation byte too many
        {__LINE__, "\xFE", false},                // never a lead byte
        {__LINE__, "\xFF\xFE", false},
        {__LINE__, "\xF5\x80\x80\x80", false},
        {__LINE__, "\xE9t\xE9", false},           // Windows-1252
        {__LINE__, "\xEF\xBB\xBF" "BOM", true},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.strBytes);
        EXPECT_EQ(ostrel::IsUtf8(row.strBytes), row.bUtf8);
    }
}

// ---- [SECTION] what the program shows

TEST(ProgramText, AnythingButUtf8ReadsAsWindows1252)
{
    const struct {
        int nLine;
        std::string strBytes;
        std::string strShown; // UTF-8
    } rows[] = {
        {__LINE__, "", ""},
        {__LINE__, "Open a file", "Open a file"},
        {__LINE__, "a\0b\r"s, "a\uFFFDb\r"},
        // a NUL in either reading, wherever it stands, and the text after it kept
        {__LINE__, "\0"s, "\uFFFD"},
        {__LINE__, "Alpha\0beta\0\0"s, "Alpha\uFFFDbeta\uFFFD\uFFFD"},
        {__LINE__, "Caf\xE9\0beta"s, "Café\uFFFDbeta"},
        // valid UTF-8 stays as it is
        {__LINE__, "Caf\xC3\xA9", "Café"},
        {__LINE__, "\xE2\x82\xAC 5", "€ 5"},
        {__LINE__, "\xF0\x9F\x8E\x88", "\U0001F388"},
        {__LINE__, "\xF4\x8F\xBF\xBF", "\U0010FFFF"},
        {__LINE__, "\xC2\x85", "\u0085"},
        {__LINE__, "\xEF\xBB\xBF" "BOM", "\uFEFF" "BOM"},
        // any other string byte by byte
        {__LINE__, "Caf\xE9", "Café"},
        {__LINE__, "\x80 5", "€ 5"},
        {__LINE__, "\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E", "‚ƒ„…†‡ˆ‰Š‹ŒŽ"},
        {__LINE__, "\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F", "‘’“”•–—˜™š›œžŸ"},
        {__LINE__, "\x81\x8D\x8F\x90\x9D", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {__LINE__, "\xA0\xA9\xBF\xC0\xD7\xFF", "\u00A0©¿À×ÿ"},
        // one byte that is not UTF-8 makes the whole string Windows-1252
        {__LINE__, "\xC3\xA9 \xE9", "Ã© é"},
        {__LINE__, "Caf\xC3", "CafÃ"},
        // where a validator that only looks at the bit patterns would pass the bytes through
        {__LINE__, "\xC0\xAF", "À¯"},
        {__LINE__, "\xE0\x80\xAF", "à€¯"},
        {__LINE__, "\xED\xA0\x80", "í\u00A0€"},
        {__LINE__, "\xF4\x90\x80\x80", "ô\uFFFD€€"},
        {__LINE__, "\xF8\x88\x80\x80\x80", "øˆ€€€"},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.nLine, row.strBytes);
        const std::string strShown = ostrel::ShownAsUtf8(row.strBytes);
        EXPECT_EQ(strShown, row.strShown);
        EXPECT_TRUE(ostrel::IsUtf8(strShown));
        EXPECT_EQ(strShown.find('\0'), std::string::npos);
    }
}

// Every byte is one character: a string of any bytes shows as many characters as it has bytes.
TEST(ProgramText, EachByteOfAStringThatIsNotUtf8IsOneCharacter)
{
    for (int n = 0x80; n <= 0xFF; ++n) {
        const std::string strBytes = "x" + std::string(1, static_cast<char>(n)) + "\xFF";
        const std::string strShown = ostrel::ShownAsUtf8(strBytes);
        SCOPED_TRACE(n);
        ASSERT_TRUE(ostrel::IsUtf8(strShown));
        std::size_t nCharacters = 0;
        for (const char c : strShown)
            nCharacters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_EQ(nCharacters, 3u);
        EXPECT_TRUE(strShown.starts_with("x") && strShown.ends_with("ÿ"));
    }
}
