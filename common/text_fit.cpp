#include "common/text_fit.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace ostrel {

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Moved back off the middle of a surrogate pair.
std::size_t WholeCharacters(std::u16string_view text, std::size_t n)
{
    return n > 0 && n < text.size() && IsHighSurrogate(text[n - 1]) ? n - 1 : n;
}

// The longest start of the text, of at least `least` code units, for which `fits` holds; widths
// grow with length, so a halving search finds it in a few measures even for a long text.
std::size_t LongestStart(std::u16string_view text, std::size_t least, const std::function<bool(std::size_t)>& fits)
{
    std::size_t low = least, high = text.size();
    while (low < high) {
        const std::size_t mid = low + (high - low + 1) / 2;
        if (fits(mid))
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::u16string CutWithEllipsis(std::u16string_view text, int width, const TextMeasure& measure)
{
    std::u16string candidate;
    const std::size_t n = LongestStart(text, 0, [&](std::size_t length) {
        candidate.assign(text.substr(0, length));
        candidate += kEllipsis;
        return measure(candidate) <= width;
    });
    std::u16string cut(text.substr(0, WholeCharacters(text, n)));
    cut += kEllipsis;
    return cut;
}

// One line of the text wrapped into lines, appended to `lines`.
void WrapLine(std::u16string_view line, int width, const TextMeasure& measure, std::vector<std::u16string>& lines)
{
    std::u16string current;
    bool started = false;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t end = std::min(line.find(u' ', at), line.size());
        std::u16string_view word = line.substr(at, end - at);
        at = end + 1;
        if (started) {
            std::u16string candidate = current + u' ';
            candidate += word;
            if (measure(candidate) <= width) {
                current = std::move(candidate);
                continue;
            }
            lines.push_back(std::move(current));
            current.clear();
        }
        // A word wider than a line is broken where it must be, one character at least per line.
        while (measure(word) > width && word.size() > 1) {
            std::size_t n = LongestStart(word, 1, [&](std::size_t length) { return measure(word.substr(0, length)) <= width; });
            n = std::max<std::size_t>(WholeCharacters(word, n), IsHighSurrogate(word[0]) ? 2 : 1);
            if (n >= word.size())
                break;
            lines.emplace_back(word.substr(0, n));
            word.remove_prefix(n);
        }
        current.assign(word);
        started = true;
    }
    lines.push_back(std::move(current));
}

} // namespace

std::u16string ShortenToWidth(std::u16string_view text, int width, const TextMeasure& measure)
{
    if (measure(text) <= width)
        return std::u16string(text);
    return CutWithEllipsis(text, width, measure);
}

std::u16string WrapToBox(std::u16string_view text, int width, int maxLines, const TextMeasure& measure)
{
    const std::size_t most = static_cast<std::size_t>(std::max(maxLines, 1));
    std::vector<std::u16string> lines;
    bool more = false;
    for (std::size_t at = 0; at <= text.size() && !more;) {
        const std::size_t end = std::min(text.find(u'\n', at), text.size());
        WrapLine(text.substr(at, end - at), width, measure, lines);
        at = end + 1;
        more = lines.size() > most || (lines.size() == most && at <= text.size());
    }
    if (more) {
        lines.resize(most);
        lines.back() = CutWithEllipsis(lines.back(), width, measure);
    }
    std::u16string wrapped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            wrapped += u'\n';
        wrapped += lines[i];
    }
    return wrapped;
}

} // namespace ostrel
