// The byte strings of a node: any bytes at any length, each way a string is made, copies that
// outlive their original and the tree it came from, and release on another thread.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "menu/byte_string.h"
#include "menu/byte_string_p.h"
#include "menu/config_menu.h"
#include "menu/node_pool_p.h"
#include "tests/support/scratch_dir.h"

using namespace std::string_literals;

using ostrel::menu_detail::ByteStringAccess;
using ostrel::menu_detail::NodePool;
using test_support::ScratchDir;

namespace {

// Returns 256 bytes, from 0 up to 255. The counter is an int because an unsigned char would wrap
// from 255 to 0 and never end the loop.
std::string EveryByte()
{
    std::string text;
    for (int c = 0; c < 256; ++c)
        text += static_cast<char>(c);
    return text;
}

// The text is a std::string and not a C string, so its length is kept and NUL bytes count as part
// of it.
struct TextCase {
    const char* szWhat;
    std::string text;
};

// No two texts are the same, which the equality test relies on. The s suffix matters where a NUL
// occurs: "NONE\0"s has five bytes, while the plain literal would stop at the NUL and repeat the
// "NONE" row.
std::vector<TextCase> Texts()
{
    return {
        {"empty", ""},
        {"NONE", "NONE"},
        {"NONE in lower case", "none"},
        {"NONE and a NUL", "NONE\0"s},
        {"NONE and more", "NONEX"},
        {"one byte", "x"},
        {"a NUL inside", "a\0b"s},
        {"only a NUL", "\0"s},
        {"every byte value", EveryByte()},
        // Around the largest text a pool block holds, and a line's worth.
        {"1,016 bytes", std::string(1016, 'p')},
        {"1,021 bytes", std::string(1021, 'p')},
        {"1,022 bytes", std::string(1022, 'p')},
        {"1,023 bytes", std::string(1023, 'l')},
        // Around what 16 bits can count.
        {"65,535 bytes", std::string(65535, 'w')},
        {"65,536 bytes", std::string(65536, 'w')},
        {"a megabyte", std::string(std::size_t{1} << 20, 'm')},
    };
}

// The ways a string comes to be.
enum class Origin { MadeByHand, CutForATree, Assigned, Default };

struct OriginCase {
    const char* szWhat;
    Origin origin;
};

// Default is left out because a default string cannot take the text of a row; Make ignores the
// text for it.
constexpr OriginCase ORIGINS[] = {
    {"made by hand", Origin::MadeByHand},
    {"cut for a tree", Origin::CutForATree},
    {"assigned over NONE", Origin::Assigned},
};

CByteString Make(Origin origin, std::string_view text)
{
    switch (origin) {
    case Origin::MadeByHand: return CByteString(text);
    case Origin::CutForATree: return ByteStringAccess::Pooled(text);
    case Origin::Assigned: {
        // Starts from NONE, so the assignment has to replace a text that is already there.
        CByteString str = CByteString::None();
        str = text;
        return str;
    }
    case Origin::Default: break;
    }
    return CByteString();
}

// Everything a reader can ask of str says it holds exactly text.
void ExpectHolds(const CByteString& str, std::string_view text)
{
    // Comes first because the checks below index by size. A failed ASSERT leaves only this helper,
    // and the calling test goes on with its next row.
    ASSERT_EQ(str.size(), text.size());
    EXPECT_EQ(str.empty(), text.empty());
    EXPECT_TRUE(std::string_view(str) == text) << "the bytes differ";
    EXPECT_EQ(str.data()[str.size()], '\0') << "no NUL after the text";
    EXPECT_EQ(str.c_str(), str.data());
    EXPECT_TRUE(str.str() == text);
    EXPECT_TRUE(str == text);
    EXPECT_TRUE(text == str);
    EXPECT_FALSE(str != text);
    EXPECT_TRUE(str != std::string(text) + "x") << "a longer text compares equal";
    // An empty text has no last byte to change and no shorter text to compare with.
    if (!text.empty()) {
        std::string changed(text);
        // Flipping the lowest bit gives a different byte whatever it was: 'x' (0x78) becomes 'y'
        // (0x79), and a NUL becomes 0x01. The length stays the same, so only a comparison of the
        // bytes can tell the two apart.
        changed.back() = static_cast<char>(changed.back() ^ 1);
        EXPECT_TRUE(str != changed) << "a text with another last byte compares equal";
        EXPECT_TRUE(str != text.substr(0, text.size() - 1)) << "a shorter text compares equal";
    }
}

} // namespace

// ---- [SECTION] values

TEST(ByteString, NewStringsAreEmptyAndNoneIsNone)
{
    // A default string is empty, but the three fields of a new node start as the text NONE, so the
    // two must not be mixed up.
    ExpectHolds(CByteString(), "");
    ExpectHolds(CByteString::None(), "NONE");
    ExpectHolds(CMenuNode().m_strName, "NONE");
    ExpectHolds(CMenuNode().m_strComment, "NONE");
    ExpectHolds(CMenuNode().m_strFunction, "NONE");
}

// Runs each way of making a string against each text. The two traces name both in a failure
// message, as ExpectHolds knows neither.
TEST(ByteString, HoldsAnyBytesAtAnyLengthHoweverMade)
{
    for (const OriginCase& origin : ORIGINS) {
        SCOPED_TRACE(origin.szWhat);
        for (const TextCase& row : Texts()) {
            SCOPED_TRACE(row.szWhat);
            ExpectHolds(Make(origin.origin, row.text), row.text);
        }
    }
}

// Goes through all nine ordered pairs of origins, so a == b is tried with the two sides swapped as
// well. Left and right are made separately, so equality has to come from the bytes.
TEST(ByteString, StringsOfTheSameBytesAreEqualHoweverMade)
{
    const std::vector<TextCase> texts = Texts();
    for (const OriginCase& a : ORIGINS) {
        for (const OriginCase& b : ORIGINS) {
            SCOPED_TRACE(std::string(a.szWhat) + " and " + b.szWhat);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const CByteString left = Make(a.origin, texts[i].text);
                for (std::size_t j = 0; j < texts.size(); ++j) {
                    // Limits only the left side: a long text on the left meets just its own twin,
                    // while a short one is still compared with the long ones. That makes 13 times
                    // 16 plus 3, or 211 comparisons for a pair of origins.
                    if (texts[i].text.size() > 4096 && i != j)
                        continue; // the long ones differ in length from all the others
                    EXPECT_EQ(left == Make(b.origin, texts[j].text), i == j)
                        << texts[i].szWhat << " against " << texts[j].szWhat;
                }
            }
        }
    }
}

TEST(ByteString, WritesItsBytesToAStream)
{
    std::ostringstream out;
    // Eight bytes are expected: the four of the first string, its NUL and 0xff among them, then
    // NONE. Writing through a C string would stop after the "a".
    out << CByteString("a\0b\xff"s) << CByteString::None();
    EXPECT_EQ(out.str(), "a\0b\xffNONE"s);
}

// ---- [SECTION] copies

TEST(ByteString, CopiesAndMovesOutliveTheOriginal)
{
    for (const OriginCase& origin : ORIGINS) {
        SCOPED_TRACE(origin.szWhat);
        for (const TextCase& row : Texts()) {
            SCOPED_TRACE(row.szWhat);
            // Held by pointer so that reset can destroy the original before the copies are read. A
            // copy that only pointed into it would then be reading released memory.
            auto pOriginal = std::make_unique<CByteString>(Make(origin.origin, row.text));
            CByteString copy(*pOriginal);
            // Begins with another text, so the copy assignment must let go of one string while
            // taking on the other.
            CByteString assigned("something else");
            assigned = *pOriginal;
            CByteString moved(Make(origin.origin, row.text));
            CByteString moveAssigned = CByteString::None();
            moveAssigned = Make(origin.origin, row.text);
            pOriginal.reset();
            ExpectHolds(copy, row.text);
            ExpectHolds(assigned, row.text);
            ExpectHolds(moved, row.text);
            ExpectHolds(moveAssigned, row.text);

            CByteString taken(std::move(copy));
            ExpectHolds(taken, row.text);
            ExpectHolds(copy, ""); // NOLINT(bugprone-use-after-move): a moved string is left empty
        }
    }
}

TEST(ByteString, AssigningItselfOrAPartOfItselfKeepsTheText)
{
    for (const OriginCase& origin : ORIGINS) {
        SCOPED_TRACE(origin.szWhat);
        for (const TextCase& row : Texts()) {
            SCOPED_TRACE(row.szWhat);
            CByteString str = Make(origin.origin, row.text);
            // Names the same object, so both sides of the assignment below are one string.
            // Releasing the old text before taking the new would lose it.
            const CByteString& same = str;
            str = same;
            ExpectHolds(str, row.text);
            // The view points into the bytes of str itself, so they have to be read before they
            // are released or overwritten.
            str = std::string_view(str);
            ExpectHolds(str, row.text);
            if (!row.text.empty()) {
                // Source and target overlap, one byte apart: "NONE" becomes "ONE" and "x" becomes
                // empty. The check above is needed because substr(1) on an empty view throws
                // std::out_of_range.
                str = std::string_view(str).substr(1);
                ExpectHolds(str, std::string_view(row.text).substr(1));
            }
        }
    }
}

// ---- [SECTION] strings of a loaded tree

namespace {

// Writes three lines for each item, so item i of a fresh load has the number i and the name "word
// i". The function word comes back in capitals, "first" as "FIRST", which the expected lists allow
// for.
std::string NumberedItems(const std::string& strWord, int nCount)
{
    std::string text;
    for (int i = 0; i < nCount; ++i)
        text += "ITEM " + strWord + " " + std::to_string(i) + "\r\nCOMMENT about " + strWord + "\r\nFUNCTION " +
                strWord + "\r\n";
    return text;
}

} // namespace

TEST(ByteString, AFieldCopiedFromATreeOutlivesTheTreeAndTheTreesAfterIt)
{
    ScratchDir dir;
    // Enough items to fill several of the pool's chunks, so the next tree reuses their memory.
    const int nItems = 50000;
    const std::string strFirst = dir.Write("first.dat", NumberedItems("first", nItems));
    const std::string strSecond = dir.Write("second.dat", NumberedItems("other", nItems));

    // Declared outside the block so that the copies outlive the menu, its clearing and both later
    // loads.
    std::vector<CByteString> kept;
    {
        CConfigMenu menu;
        ASSERT_TRUE(menu.Load(strFirst));
        // Takes the first, middle and last items, 0, 25000 and 49999, so the copies come from
        // places far apart in the tree. Three fields of each give the nine strings expected below.
        for (const int nId : {0, nItems / 2, nItems - 1}) {
            const CMenuNode* pItem = menu.FindItem(nId);
            ASSERT_NE(pItem, nullptr);
            kept.push_back(pItem->m_strName);
            kept.push_back(pItem->m_strComment);
            kept.push_back(pItem->m_strFunction);
        }
        menu.Clear();
        ASSERT_TRUE(menu.Load(strSecond));
        ASSERT_TRUE(menu.Load(strSecond));
    }
    const std::vector<std::string> expected = {
        "first 0",     "about first", "FIRST", "first " + std::to_string(nItems / 2), "about first", "FIRST",
        "first " + std::to_string(nItems - 1), "about first", "FIRST"};
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        ExpectHolds(kept[i], expected[i]);
}

TEST(ByteString, StringsOfATreeLoadedOnAnotherThreadAreReadCopiedAndReleasedHere)
{
    ScratchDir dir;
    const std::string strPath = dir.Write("menu.dat", NumberedItems("far", 20000));
    // Taken before the menu exists, so the final comparison counts only chunks this test brought
    // in.
    const std::size_t nChunksBefore = NodePool::LiveChunks();
    auto pMenu = std::make_unique<CConfigMenu>();
    // The ASSERT returns from the lambda alone and does not stop the test. The join that follows
    // makes the tree visible to this thread before it is read.
    std::thread loader([&] { ASSERT_TRUE(pMenu->Load(strPath)); });
    loader.join();

    std::vector<CByteString> copies;
    std::vector<std::string> expected;
    // Steps through 0, 997 and so on up to 19940, which makes 21 strings spread over the 20,000
    // items.
    for (int nId = 0; nId <= pMenu->GetLastId(); nId += 997) {
        copies.push_back(pMenu->FindItem(nId)->m_strName);
        expected.push_back("far " + std::to_string(nId));
    }
    // Copied again on yet another thread, which lets go of the first copies and then of its own
    // while the tree still stands.
    std::thread copier([&] {
        // The second set is made before the first is cleared, so the bytes must survive the
        // release of the strings they were copied from.
        const std::vector<CByteString> more(copies);
        copies.clear();
        for (std::size_t i = 0; i < more.size(); ++i)
            ExpectHolds(more[i], expected[i]);
    });
    copier.join();
    // By now copies is empty and more ended with its thread, so the tree is the last holder. Once
    // it goes, the chunk count must be back at its starting value.
    pMenu.reset();
    EXPECT_EQ(NodePool::LiveChunks(), nChunksBefore) << "a chunk outlived every string and node in it";
}

TEST(ByteString, ASetterOnALoadedNodeTakesAnyLength)
{
    ScratchDir dir;
    CConfigMenu menu;
    ASSERT_TRUE(menu.Load(dir.Write("menu.dat", NumberedItems("set", 3))));
    CMenuNode* pItem = menu.FindItem(1);
    ASSERT_NE(pItem, nullptr);
    // Far longer than a line of a file can give and than 16 bits can count, so the setter cannot
    // rely on the limits of loaded text.
    const std::string strLong(200000, 'L');
    pItem->SetName(strLong);
    pItem->SetComment("with a\0NUL"s);
    pItem->SetFunction("");
    EXPECT_EQ(menu.GetItemName(1), strLong);
    EXPECT_EQ(menu.GetItemComment(1), "with a\0NUL"s);
    EXPECT_EQ(menu.GetItemFunction(1), "");
    EXPECT_EQ(menu.GetItemName(2), "set 2") << "a neighbour's string changed";
    // pItem points into the tree and must not be used after this.
    menu.Clear();
}
