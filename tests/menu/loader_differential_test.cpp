// Load held against the plain reading of the same rules (reference_reader.h) on every file the
// project keeps (fixtures, examples, the fuzzer's corpus and its regressions) and on generated
// files whose lines fall across the loader's read blocks: the same tree, the same numbering, the
// same tree again with an observer, and the observer told exactly the lines the plain reading
// sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "menu/config_menu.h"
#include "menu/load_observer.h"
#include "menu/tree_dump.h"
#include "tests/menu/reference_reader.h"
#include "tests/support/scratch_dir.h"
#include "tests/menu/tree_check.h"

namespace {

using test_support::ScratchDir;

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes down each line the loader reports and checks it against the plain reading's lines.
class LineRecorder final : public CLoadObserver {
public:
    explicit LineRecorder(const std::vector<ReferenceLine>& expected) : m_expected(expected) {}

    void OnLineCut(std::size_t nLine, std::size_t nLength) override { m_cuts.push_back({nLine, nLength}); }
    void OnLine(std::size_t nLine, std::string_view line, LineRole /*role*/) override
    {
        if (nLine == 0 || nLine > m_expected.size()) {
            ADD_FAILURE() << "told of line " << nLine << " of " << m_expected.size();
            return;
        }
        if (line != m_expected[nLine - 1].text)
            ADD_FAILURE() << "line " << nLine << " reads " << QuoteForDump(std::string(line)).substr(0, 120)
                          << ", not " << QuoteForDump(m_expected[nLine - 1].text).substr(0, 120);
        ++m_nTold;
    }
    void OnEndOfInput(std::size_t nLines) override { m_nEnd = nLines; }

    void Check() const
    {
        EXPECT_EQ(m_nEnd, m_expected.size()) << "lines counted at the end of input";
        EXPECT_EQ(m_nTold, m_expected.size()) << "every line is told once";
        std::vector<std::pair<std::size_t, std::size_t>> cuts;
        for (std::size_t i = 0; i < m_expected.size(); ++i) {
            if (m_expected[i].nLength > m_expected[i].text.size())
                cuts.push_back({i + 1, m_expected[i].nLength});
        }
        EXPECT_EQ(m_cuts, cuts) << "lines cut, with their real lengths";
    }

private:
    const std::vector<ReferenceLine>& m_expected;
    std::vector<std::pair<std::size_t, std::size_t>> m_cuts;
    std::size_t m_nTold = 0;
    std::size_t m_nEnd = 0;
};

// Compared node by node; the dumps only show what differs.
void ExpectSameTree(const CMenuBranch& actual, const CMenuBranch& expected, const char* szHow)
{
    if (!SameTree(actual, expected)) {
        EXPECT_EQ(DumpTree(actual), DumpTree(expected)) << szHow;
    }
}

enum class Ways {
    All,      // Load with and without an observer, again, and ParseLine on a stream
    Observed, // Load with an observer only: what the read blocks matter to
};

// The file at path, whose bytes are bytes, loads as the plain reading reads it, with an
// observer told exactly the plain reading's lines; with Ways::All also without an observer,
// twice in a row, and through ParseLine on a stream.
void ExpectLoadsAsReference(const std::string& path, const std::string& bytes, Ways ways = Ways::All)
{
    CMenuBranch reference;
    const std::int32_t nLastId = ReferenceRead(bytes, reference);

    const std::vector<ReferenceLine> lines = ReferenceLines(bytes);
    LineRecorder recorder(lines);
    CConfigMenu observed;
    ASSERT_TRUE(observed.Load(path, recorder));
    ExpectSameTree(observed.GetRoot(), reference, "loaded with an observer");
    EXPECT_EQ(observed.GetLastId(), nLastId);
    EXPECT_EQ(CheckTree(observed), "");
    recorder.Check();
    if (ways != Ways::All)
        return;

    CConfigMenu menu;
    ASSERT_TRUE(menu.Load(path));
    ExpectSameTree(menu.GetRoot(), reference, "loaded");
    EXPECT_EQ(menu.GetLastId(), nLastId);
    ASSERT_TRUE(menu.Load(path));
    ExpectSameTree(menu.GetRoot(), reference, "loaded again");

    CConfigMenu streamed;
    CMenuBranch branch;
    std::istringstream in(bytes);
    while (streamed.ParseLine(branch, in) || !in.fail()) {
    }
    ExpectSameTree(branch, reference, "read through ParseLine on a stream");
    EXPECT_EQ(streamed.GetLastId(), nLastId);
}

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& dir, bool bOnlyDat)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file() && (!bOnlyDat || entry.path().extension() == ".dat"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void ExpectFolderLoadsAsReference(const std::filesystem::path& dir, bool bOnlyDat, std::size_t nAtLeast)
{
    const auto files = FilesUnder(dir, bOnlyDat);
    EXPECT_GE(files.size(), nAtLeast) << "files missing in " << dir;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        ExpectLoadsAsReference(file.string(), ReadBytes(file));
    }
}

const std::filesystem::path SOURCE_DIR = OSTREL_SOURCE_DIR;

} // namespace

TEST(LoaderDifferential, Fixtures)
{
    ExpectFolderLoadsAsReference(SOURCE_DIR / "tests/menu/data", true, 9);
    ExpectFolderLoadsAsReference(SOURCE_DIR / "tests/app/data", true, 1);
    ExpectFolderLoadsAsReference(SOURCE_DIR / "tests/check/data", false, 1);
}

TEST(LoaderDifferential, Examples)
{
    ExpectFolderLoadsAsReference(SOURCE_DIR / "examples", true, 4);
    ExpectFolderLoadsAsReference(SOURCE_DIR / "samples", true, 1);
}

TEST(LoaderDifferential, FuzzerCorpusAndRegressions)
{
    ExpectFolderLoadsAsReference(SOURCE_DIR / "fuzz/corpus", false, 100);
    ExpectFolderLoadsAsReference(SOURCE_DIR / "fuzz/regressions", true, 0);
}

namespace {

// Text made of the format's own pieces, in random order and random line lengths, so that lines
// of every length end at every place relative to the loader's read blocks.
std::string RandomMenuText(std::mt19937& random, std::size_t nBytes)
{
    static const char* const PIECES[] = {
        "ITEM ", "COMMENT ", "FUNCTION ", "BEGIN_BRANCH", "END_BRANCH", "BRANCH_NAME ", "SEPARATOR",
        "//", "#", " ", "Alpha", "zoom", "message_box", "\r", "\r\n", "\n", "\n", "\n", "\0", "\xff",
    };
    std::uniform_int_distribution<std::size_t> piece(0, std::size(PIECES) - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text;
    while (text.size() < nBytes) {
        const int nRoll = percent(random);
        if (nRoll == 0) {
            text.append(std::uniform_int_distribution<std::size_t>(1000, 1100)(random), 'x'); // about the cut
        } else if (nRoll == 1 && percent(random) < 10) {
            text.append(std::uniform_int_distribution<std::size_t>(200000, 700000)(random), 'y'); // over a block
        } else {
            const char* szPiece = PIECES[piece(random)];
            text.append(szPiece, *szPiece == '\0' ? 1 : std::char_traits<char>::length(szPiece));
        }
    }
    return text;
}

} // namespace

TEST(LoaderDifferential, GeneratedFilesAcrossReadBlocks)
{
    ScratchDir dir;
    std::mt19937 random(20240517);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        const std::string text = RandomMenuText(random, std::size_t{1} << (i % 2 == 0 ? 19 : 21));
        ExpectLoadsAsReference(dir.Write("random.dat", text), text);
    }
}

TEST(LoaderDifferential, ShortLinesCutAtEveryOffsetByBlockEnds)
{
    // Lines of 3, 5 and 7 characters over eight blocks of the 256 KiB the loader reads at a
    // time: as that is no multiple of theirs, successive block ends fall at every offset within
    // a line, the line feed and the carriage return included.
    ScratchDir dir;
    for (const char* szLine : {"xy\n", "abc\r\n", "ITEM x\n"}) {
        SCOPED_TRACE(QuoteForDump(szLine));
        std::string text;
        while (text.size() < (std::size_t{2} << 20))
            text += szLine;
        ExpectLoadsAsReference(dir.Write("period.dat", text), text, Ways::Observed);
    }
}

TEST(LoaderDifferential, LinesEndingAtEveryPlaceAroundABlockEnd)
{
    // Wherever the loader's blocks end, some line here ends within a few characters of it: the
    // lines grow by one character each, past the length of any block.
    ScratchDir dir;
    for (const char* szEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(szEnd[0] == '\r' ? "CR LF" : "LF");
        std::string text;
        for (std::size_t n = 0; text.size() < (std::size_t{2} << 20); n += 7) {
            text += "ITEM " + std::string(n % 1500, 'a') + szEnd;
            text += "COMMENT c" + std::string(n % 11, 'b') + szEnd;
        }
        ExpectLoadsAsReference(dir.Write("ladder.dat", text), text, Ways::Observed);
        // The same without the last line end.
        text.resize(text.size() - std::char_traits<char>::length(szEnd));
        ExpectLoadsAsReference(dir.Write("ladder-open.dat", text), text, Ways::Observed);
    }
}
