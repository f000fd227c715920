// The scratch folder every test writes its files into: private, and gone afterwards with
// everything in it.

#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using test_support::ReadFile;
using test_support::ScratchDir;

// Two folders live at once here, so a name built from the process alone would already fail the
// check that they differ.
TEST(ScratchDir, EachIsFreshAndGoesWithEverythingInIt)
{
    // Copies of the paths, kept outside the block so they can still be looked up once both objects
    // are gone.
    std::filesystem::path first;
    std::filesystem::path second;
    {
        const ScratchDir a;
        const ScratchDir b;
        first = a.Path();
        second = b.Path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(std::filesystem::is_empty(first));

        // The explicit length keeps the zero byte: 6 characters, CR LF, the zero and x make 10,
        // where a plain literal would stop at 8.
        const std::string path = a.Write("menu.dat", std::string("ITEM a\r\n\0x", 10));
        EXPECT_EQ(std::filesystem::path(path).parent_path(), first);
        EXPECT_EQ(ReadFile(path), std::string("ITEM a\r\n\0x", 10)) << "bytes, not text";
        a.Write("menu.dat", "short");
        EXPECT_EQ(ReadFile(path), "short") << "a second write replaces the file";

        std::filesystem::create_directories(first / "deeper" / "still");
        // The temporary stream closes at the end of this statement, so no open file stands in the
        // way of the removal.
        std::ofstream(first / "deeper" / "still" / "f") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(ScratchDir, WriteReportsAFileItCannotWrite)
{
    const ScratchDir dir;
    EXPECT_THROW(dir.Write("no/such/folder.dat", "x"), std::runtime_error);
}

TEST(ScratchDir, ReadingAFileThatIsNotThereGivesNothing)
{
    const ScratchDir dir;
    EXPECT_EQ(ReadFile(dir.Path() / "missing.dat"), "");
}

TEST(RunOnSmallStack, RunsTheFunctionAndWaitsForIt)
{
    int calls = 0;
    test_support::RunOnSmallStack([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

} // namespace
