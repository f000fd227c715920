/*
 * Builds a menu text in memory from a GeneratedMenu and writes it to a file the first time it is
 * asked for. MenuText makes either a patterned text in one of three shapes or, through VariedText,
 * one drawn from a fixed number sequence. Either way equal descriptions give equal text, which is
 * what lets Path use the short name as the key of its store. Whatever changes the text must
 * therefore show in that name.
 */
#include "bench/generated_menus.h"

#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "common/program_facts.h"

namespace bench {

std::string GeneratedMenu::Name() const
{
    const char* szShape = shape == Shape::Flat ? "flat" : shape == Shape::Nested ? "nested" : "deep";
    // Varied is tested first, as in MenuText: a varied text has its follow-up lines whatever
    // bFollowUps says, so both settings share one name and one file.
    const char* szLines = bVaried ? "/varied/" : bFollowUps ? "/full/" : "/bare/";
    return std::string(szShape) + szLines + std::to_string(nItems);
}

namespace {

// ---- [SECTION] varied texts

// The seven functions with an action, three of them again in lower or mixed case, and six
// without one, two of those in lower case.
std::vector<std::string> VariedFunctions()
{
    auto lower = [](std::string_view keyword) {
        std::string text(keyword);
        for (char& c : text)
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        return text;
    };
    auto titled = [&](std::string_view keyword) {
        std::string text = lower(keyword);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if ((i == 0 || text[i - 1] == '_') && text[i] >= 'a' && text[i] <= 'z')
                text[i] = static_cast<char>(text[i] - 'a' + 'A');
        }
        return text;
    };
    std::vector<std::string> functions;
    for (const ostrel::ItemFunction& known : ostrel::ITEM_FUNCTIONS)
        functions.emplace_back(known.keyword);
    // The indexes below rest on the order of ITEM_FUNCTIONS: 2, 1 and 6 give "message_box",
    // "file_open" and "Show_Font". With the six unknown names the list has 16 entries, and its
    // order decides which function a draw picks.
    const auto& known = ostrel::ITEM_FUNCTIONS;
    functions.push_back(lower(known[2].keyword));
    functions.push_back(lower(known[1].keyword));
    functions.push_back(titled(known[6].keyword));
    for (const char* szUnknown : {"ZOOM", "SAVE_AS", "help", "EXIT", "PRINT_PREVIEW", "undo"})
        functions.emplace_back(szUnknown);
    return functions;
}

constexpr std::array<std::string_view, 32> VOCABULARY = {
    "open",    "the",      "file",   "recent",  "colour", "of",     "print",    "page",
    "setup",   "window",   "font",   "size",    "report", "and",    "export",   "import",
    "toolbar", "settings", "layout", "preview", "zoom",   "in",     "out",      "history",
    "bold",    "italic",   "table",  "chart",   "&Edit",  "select", "document", "archive"};

// A fixed sequence for every run; the engine's numbers are the same everywhere, and so is what
// is made of them here.
class Draws {
public:
    // n must not be 0. A plain remainder is used because the results of
    // std::uniform_int_distribution differ between standard libraries.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(m_engine() % n); }
    // Both ends can come up: Between(5, 40) is 5 + Below(36), so 5 to 40. nLow must not exceed
    // nHigh, as the subtraction is unsigned.
    std::size_t Between(std::size_t nLow, std::size_t nHigh) { return nLow + Below(nHigh - nLow + 1); }

    // Words of the vocabulary, one space apart, cut to a length from nLow to nHigh.
    std::string Text(std::size_t nLow, std::size_t nHigh)
    {
        const std::size_t nLength = Between(nLow, nHigh);
        std::string text;
        while (text.size() < nLength) {
            if (!text.empty())
                text += ' ';
            text += VOCABULARY[Below(VOCABULARY.size())];
        }
        // The loop stops at or past the length, so the last word may be cut: "the file" at length
        // 5 becomes "the f", and "open the" becomes "open " with its space kept.
        text.resize(nLength);
        return text;
    }

private:
    std::minstd_rand m_engine{20261222};
};

std::string VariedText(int nItems)
{
    const std::vector<std::string> functions = VariedFunctions();
    Draws draws;
    std::string text = "// generated menu of varied texts\n";
    // An estimate only: an item can take up to 158 bytes, and the string then grows by itself. The
    // cast comes first so that the product is not computed in int; nItems must not be negative.
    text.reserve(static_cast<std::size_t>(nItems) * 100 + 64);
    for (int i = 0; i < nItems; ++i) {
        if (i % 10 == 0 && i > 0)
            text += "// section " + std::to_string(i / 10) + "\n";
        // Each item draws its name, comment and function in this order; one draw more or less here
        // changes the rest of the text.
        text += "ITEM " + draws.Text(5, 40) + "\n";
        text += "COMMENT " + draws.Text(10, 80) + "\n";
        text += "FUNCTION ";
        text += functions[draws.Below(functions.size())];
        text += "\n";
    }
    return text;
}

// ---- [SECTION] uniform texts

void AppendItem(std::string& text, int i, bool bFollowUps)
{
    const std::string number = std::to_string(i);
    text += "ITEM Entry number " + number + "\r\n";
    if (bFollowUps) {
        text += "COMMENT shown as the associated data of entry " + number + "\r\n";
        text += "FUNCTION message_box\r\n";
    }
}

} // namespace

std::string MenuText(const GeneratedMenu& generated)
{
    if (generated.bVaried)
        return VariedText(generated.nItems);
    std::string text = "// generated menu\r\n";
    text.reserve(static_cast<std::size_t>(generated.nItems) * (generated.bFollowUps ? 110 : 30) + 64);
    switch (generated.shape) {
    case Shape::Flat:
        for (int i = 0; i < generated.nItems; ++i) {
            if (i % 10 == 0 && i > 0)
                text += "// section " + std::to_string(i / 10) + "\r\n";
            AppendItem(text, i, generated.bFollowUps);
        }
        break;
    case Shape::Nested:
        // A branch is closed when the next one begins, and the last one after the loop. With 25
        // items, groups 0 and 1 hold ten each and group 2 holds five, with separators before
        // groups 1 and 2 only. With no items no branch is opened, so none is closed.
        for (int i = 0; i < generated.nItems; ++i) {
            if (i % 10 == 0) {
                if (i > 0)
                    text += "END_BRANCH\r\nSEPARATOR\r\n";
                text += "BEGIN_BRANCH\r\nBRANCH_NAME Group " + std::to_string(i / 10) + "\r\n";
            }
            AppendItem(text, i, generated.bFollowUps);
        }
        if (generated.nItems > 0)
            text += "END_BRANCH\r\n";
        break;
    case Shape::Deep:
        for (int i = 0; i < generated.nItems; ++i)
            text += "BEGIN_BRANCH\r\nBRANCH_NAME level\r\n";
        // The innermost branch holds the only item; at depth 0 it stands at the top level.
        AppendItem(text, 0, generated.bFollowUps);
        for (int i = 0; i < generated.nItems; ++i)
            text += "END_BRANCH\r\n";
        break;
    }
    return text;
}

// The returned reference stays valid while later files are added, since a std::map does not move
// its entries; it ends with this object.
const std::string& GeneratedFiles::Path(const GeneratedMenu& generated)
{
    std::string name = generated.Name();
    auto it = m_paths.find(name);
    if (it != m_paths.end())
        return it->second;
    std::string fileName = name;
    // A slash would be taken for a folder: "flat/full/40" becomes "flat-full-40.dat".
    for (char& c : fileName) {
        if (c == '/')
            c = '-';
    }
    const std::string path = m_dir.Write(fileName + ".dat", MenuText(generated));
    return m_paths.emplace(std::move(name), path).first->second;
}

std::size_t FileBytes(const std::string& path)
{
    // Throws std::filesystem::filesystem_error when the size can't be read, for instance when
    // there is no such file.
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

} // namespace bench
