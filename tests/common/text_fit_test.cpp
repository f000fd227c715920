// Long texts fitted into a box or a menu's room: what is cut, where lines break, and that the
// result always measures within its room.

#include "common/text_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One unit per character, 'W' three (a wide letter), a surrogate pair one character.
int Units(std::u16string_view text)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue; // the pair's second half
        width += c == u'W' ? 3 : 1;
    }
    return width;
}

std::u16string Lines(std::u16string_view text, int width, int maxLines)
{
    return ostrel::WrapToBox(text, width, maxLines, Units);
}

// Every line of a wrapped text within the width, counted.
int CheckedLineCount(const std::u16string& wrapped, int width)
{
    int count = 0;
    for (std::size_t at = 0; at <= wrapped.size(); ++count) {
        const std::size_t end = std::min(wrapped.find(u'\n', at), wrapped.size());
        EXPECT_LE(Units(std::u16string_view(wrapped).substr(at, end - at)), width);
        at = end + 1;
    }
    return count;
}

TEST(TextFit, AnEntryWiderThanItsRoomEndsInAnEllipsisWithinIt)
{
    struct Case {
        const char* what;
        std::u16string text;
        int width;
        std::u16string shown;
    };
    const Case cases[] = {
        {"fits", u"Alpha", 5, u"Alpha"},
        {"one too many", u"Alphas", 5, u"Alph\u2026"},
        {"wide letters", u"WWWWa", 7, u"WW\u2026"},
        {"nothing but the ellipsis fits", u"Alpha", 1, u"\u2026"},
        {"no room at all", u"Alpha", 0, u"\u2026"},
        {"empty", u"", 0, u""},
        // U+1F600 as its pair: cut before it, never between its halves.
        {"a pair at the cut", u"ab\U0001F600cd", 3, u"ab\u2026"},
        {"a pair that fits", u"ab\U0001F600cd", 4, u"ab\U0001F600\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ostrel::ShortenToWidth(c.text, c.width, Units), c.shown);
    }
}

TEST(TextFit, ABoxsTextWrapsAtSpacesAndBreaksAWordTooLongForALine)
{
    struct Case {
        const char* what;
        std::u16string text;
        int width, maxLines;
        std::u16string wrapped;
    };
    const Case cases[] = {
        {"fits", u"Item selected", 20, 10, u"Item selected"},
        {"its own lines kept", u"Item selected\nItem Name: A", 20, 10, u"Item selected\nItem Name: A"},
        {"at words", u"one two three four", 9, 10, u"one two\nthree\nfour"},
        {"a long word broken", u"abcdefghijkl", 5, 10, u"abcde\nfghij\nkl"},
        {"a long word after a short one", u"ab cdefghijkl", 5, 10, u"ab\ncdefg\nhijkl"},
        {"too tall: cut", u"one two three four", 5, 2, u"one\ntwo\u2026"},
        {"the cut line full", u"abcde fghij klmno", 5, 2, u"abcde\nfghi\u2026"},
        {"too tall at its own lines", u"a\nb\nc", 5, 2, u"a\nb\u2026"},
        {"empty lines kept", u"a\n\nb", 5, 10, u"a\n\nb"},
        {"no lines at all asked: one", u"a\nb", 5, 0, u"a\u2026"},
        {"a pair never split", u"ab\U0001F600cd", 3, 10, u"ab\U0001F600\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string wrapped = Lines(c.text, c.width, c.maxLines);
        EXPECT_EQ(wrapped, c.wrapped);
        CheckedLineCount(wrapped, c.width);
    }
}

TEST(TextFit, AThreeThousandCharacterNameFitsItsBox)
{
    // As the long-name pitfall: one word, then a name of 600 words, in a message's lines.
    const std::u16string word(3000, u'W');
    std::u16string words;
    for (int i = 0; i < 600; ++i)
        words += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u' ';
    for (const std::u16string& name : {word, words}) {
        const std::u16string text = u"Item selected\nItem Name: " + name + u"\nAssociated data: NONE";
        const std::u16string wrapped = Lines(text, 120, 20);
        EXPECT_EQ(CheckedLineCount(wrapped, 120), 20);
        EXPECT_EQ(wrapped.back(), ostrel::kEllipsis);
        EXPECT_EQ(wrapped.substr(0, 13), u"Item selected");
    }
}

} // namespace
