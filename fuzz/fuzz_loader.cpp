// Feeds arbitrary bytes to CConfigMenu::Load. Beyond crashes and sanitizer reports it checks
// that every tree keeps its invariants, that reading the same bytes from a stream through
// ParseLine gives the same tree, that the checker (loading with an observer) builds the same
// tree too, and that no value is longer than a line may be.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "menu/config_menu.h"
#include "menu/tree_dump.h"
#include "tests/menu/tree_check.h"
#include "tools/check/check.h"
#include "tests/support/scratch_dir.h"

namespace {

[[noreturn]] void Fail(const char* szWhat, const std::string& strDetail)
{
    std::fprintf(stderr, "fuzz_loader: %s\n%s\n", szWhat, strDetail.c_str());
    std::abort();
}

const std::string& ScratchPath()
{
    static const test_support::ScratchDir s_dir;
    static const std::string s_path = (s_dir.Path() / "input.dat").string();
    return s_path;
}

void CheckLengths(const CMenuBranch& root)
{
    std::vector<const CMenuBranch*> stack{&root};
    while (!stack.empty()) {
        const CMenuBranch* pBranch = stack.back();
        stack.pop_back();
        for (const auto& pChild : pBranch->m_children) {
            if (pChild->m_strName.size() > 1023 || pChild->m_strComment.size() > 1023 ||
                pChild->m_strFunction.size() > 1023)
                Fail("a value is longer than a line", pChild->m_strName.substr(0, 80));
            if (const auto* pSub = dynamic_cast<const CMenuBranch*>(pChild.get()))
                stack.push_back(pSub);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    {
        std::ofstream out(ScratchPath(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            Fail("cannot write the scratch file", ScratchPath());
    }

    CConfigMenu menu;
    if (!menu.Load(ScratchPath()))
        Fail("a readable file did not load", "");
    if (const std::string strProblems = CheckTree(menu); !strProblems.empty())
        Fail("broken tree", strProblems);
    CheckLengths(menu.GetRoot());

    CConfigMenu streamed;
    CMenuBranch branch;
    std::istringstream in(bytes);
    while (streamed.ParseLine(branch, in) || !in.fail()) {
    }
    const std::string strLoaded = DumpTree(menu.GetRoot());
    if (DumpTree(branch) != strLoaded || streamed.GetLastId() != menu.GetLastId())
        Fail("Load and ParseLine disagree", strLoaded);

    CConfigMenu checked;
    const ostrel::check::FileReport report = ostrel::check::CheckFile(ScratchPath(), checked);
    if (!report.readable || DumpTree(checked.GetRoot()) != strLoaded || checked.GetLastId() != menu.GetLastId())
        Fail("the checker's tree differs from the program's", strLoaded);
    (void)ostrel::check::FormatTextReport(report, checked);
    (void)ostrel::check::FormatJsonReport(report, checked);

    // A second load of the same file must give the same tree.
    if (!menu.Load(ScratchPath()) || DumpTree(menu.GetRoot()) != strLoaded)
        Fail("a second load differs", strLoaded);
    return 0;
}
