// Feeds arbitrary bytes to CConfigMenu::Load. Beyond crashes and sanitizer reports it checks
// that every tree keeps its invariants and is the tree the plain reading of the rules gives
// (tests/menu/reference_reader.h), that reading the same bytes from a stream through ParseLine
// and loading them through the checker (with an observer) give it too, that no value is
// longer than a line may be, and that the checker's reports are UTF-8 with no control character
// but their line ends.
//
// The bytes reach Load as a real file, opened by path like any other: an in-memory file
// (memfd) named through /proc/self/fd, so that no input waits on a disk.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_text.h"
#include "menu/config_format_p.h"
#include "menu/config_menu.h"
#include "menu/tree_dump.h"
#include "tests/menu/reference_reader.h"
#include "tests/menu/tree_check.h"
#include "tools/check/check.h"

namespace {

[[noreturn]] void Fail(const char* szWhat, const std::string& strDetail)
{
    std::fprintf(stderr, "fuzz_loader: %s\n%s\n", szWhat, strDetail.c_str());
    std::abort();
}

// The in-memory file every input is written to, and the path that opens it.
class InputFile {
public:
    InputFile()
    {
        m_fd = ::memfd_create("ostrel-fuzz-input", MFD_CLOEXEC);
        if (m_fd < 0)
            Fail("cannot make an in-memory file", std::to_string(errno));
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { ::close(m_fd); }

    const std::string& Write(const std::uint8_t* pData, std::size_t nSize)
    {
        if (::ftruncate(m_fd, 0) != 0)
            Fail("cannot empty the input file", std::to_string(errno));
        std::size_t nDone = 0;
        while (nDone < nSize) {
            const ssize_t n = ::pwrite(m_fd, pData + nDone, nSize - nDone, static_cast<off_t>(nDone));
            if (n <= 0)
                Fail("cannot write the input file", std::to_string(errno));
            nDone += static_cast<std::size_t>(n);
        }
        return m_path;
    }

private:
    int m_fd = -1;
    std::string m_path;
};

void CheckLengths(const CMenuBranch& root)
{
    std::vector<const CMenuBranch*> stack{&root};
    while (!stack.empty()) {
        const CMenuBranch* pBranch = stack.back();
        stack.pop_back();
        for (const auto& pChild : pBranch->m_children) {
            constexpr std::size_t nLimit = ostrel::menu_format::LINE_LIMIT;
            if (pChild->m_strName.size() > nLimit || pChild->m_strComment.size() > nLimit ||
                pChild->m_strFunction.size() > nLimit)
                Fail("a value is longer than a line", pChild->m_strName.substr(0, 80));
            if (const auto* pSub = dynamic_cast<const CMenuBranch*>(pChild.get()))
                stack.push_back(pSub);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static InputFile s_input;
    const std::string& path = s_input.Write(pData, nSize);
    const std::string_view bytes(reinterpret_cast<const char*>(pData), nSize);

    CConfigMenu menu;
    if (!menu.Load(path))
        Fail("a readable file did not load", "");
    if (const std::string strProblems = CheckTree(menu); !strProblems.empty())
        Fail("broken tree", strProblems);
    CheckLengths(menu.GetRoot());
    // Compared node by node; the dump, which is slow, only says what went wrong.
    auto fail = [&menu](const char* szWhat) { Fail(szWhat, DumpTree(menu.GetRoot())); };

    CMenuBranch reference;
    if (ReferenceRead(bytes, reference) != menu.GetLastId() || !SameTree(reference, menu.GetRoot()))
        fail("Load and the plain reading of the rules disagree");

    CConfigMenu streamed;
    CMenuBranch branch;
    std::istringstream in{std::string(bytes)};
    while (streamed.ParseLine(branch, in) || !in.fail()) {
    }
    if (!SameTree(branch, menu.GetRoot()) || streamed.GetLastId() != menu.GetLastId())
        fail("Load and ParseLine disagree");

    CConfigMenu checked;
    const ostrel::check::FileReport report = ostrel::check::CheckFile(path, checked);
    if (!report.readable || !SameTree(checked.GetRoot(), menu.GetRoot()) || checked.GetLastId() != menu.GetLastId())
        fail("the checker's tree differs from the program's");
    const std::string strText = ostrel::check::FormatTextReport(report, checked);
    const std::string strJson = ostrel::check::FormatJsonReport(report, checked);
    auto isControl = [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F; };
    if (!ostrel::IsUtf8(strText) || std::any_of(strText.begin(), strText.end(), isControl))
        Fail("the text report is not UTF-8 without controls", strText);
    if (!ostrel::IsUtf8(strJson) || std::any_of(strJson.begin(), strJson.end(), isControl) ||
        strJson.find('\n') != std::string::npos)
        Fail("the JSON is not UTF-8 without controls", strJson);

    // Loading again empties the tree first: the same file gives the same tree.
    if (!menu.Load(path) || !SameTree(menu.GetRoot(), reference))
        fail("a second load differs");
    return 0;
}
