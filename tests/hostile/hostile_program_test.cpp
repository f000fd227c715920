// The hostile files through the whole program, as a person meets them: "&Menu" > "&Load..."
// answered with the file, the "Ostrel" popup (or none) in the menu bar holding the whole tree,
// the right-click popup, "&Remove", and the dialog closed with nothing left behind. Then files
// that vanish or lose their read permission between the file dialog and the load.

#include "tests/app/app_test_support.h"
#include "tests/hostile/hostile_files.h"
#include "tests/support/scratch_dir.h"

#include "menu/tree_dump.h"

#include "res/resource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

using test_support::ScratchDir;
using test_support::AsUser;
using test_support::CheckAsOrdinaryUser;

using app_test::BarDump;
using app_test::kPlainBar;
using hostile::HostileFile;
using platform::testing::ScriptedHost;
using platform::testing::SendCommand;
using platform::testing::SendRightClick;

// The scripted host with one addition: a step that runs when the file dialog has answered and
// before the program goes on, as the file system may change under a person's hands.
class HookedHost final : public platform::Host {
public:
    HookedHost(ScriptedHost& inner, std::function<void()> onFileChosen)
        : m_inner(inner), m_onFileChosen(std::move(onFileChosen)), m_pPrevious(platform::CurrentHost())
    {
        platform::SetHost(this);
    }
    ~HookedHost() override { platform::SetHost(m_pPrevious); }
    HookedHost(const HookedHost&) = delete;
    HookedHost& operator=(const HookedHost&) = delete;

    bool FileDialog(platform::FileDialogRequest& request) override
    {
        const bool bChosen = m_inner.FileDialog(request);
        if (bChosen && m_onFileChosen)
            m_onFileChosen();
        return bChosen;
    }

    INT_PTR RunModal(HWND dialog) override { return m_inner.RunModal(dialog); }
    void EndModal(HWND dialog, INT_PTR result) override { m_inner.EndModal(dialog, result); }
    int MessageBox(const platform::MessageBoxRequest& request) override { return m_inner.MessageBox(request); }
    bool ColorDialog(platform::ColorDialogRequest& request) override { return m_inner.ColorDialog(request); }
    bool FontDialog(platform::FontDialogRequest& request) override { return m_inner.FontDialog(request); }
    bool PrintDialog(platform::PrintDialogRequest& request) override { return m_inner.PrintDialog(request); }
    std::optional<UINT> TrackPopup(MenuHandle popup, UINT flags, POINT screen, HWND owner) override
    {
        return m_inner.TrackPopup(popup, flags, screen, owner);
    }
    void MenuBarChanged(HWND window) override { m_inner.MenuBarChanged(window); }
    void IconChanged(HWND window) override { m_inner.IconChanged(window); }
    void MessagePosted() override { m_inner.MessagePosted(); }
    void SystemCommand(HWND window, UINT command) override { m_inner.SystemCommand(window, command); }
    RECT WindowRect(HWND window) override { return m_inner.WindowRect(window); }
    RECT ClientRect(HWND window) override { return m_inner.ClientRect(window); }
    POINT ClientOrigin(HWND window) override { return m_inner.ClientOrigin(window); }
    RECT FocusRect(HWND window) override { return m_inner.FocusRect(window); }
    bool IsIconic(HWND window) override { return m_inner.IsIconic(window); }
    int SystemMetric(int index) override { return m_inner.SystemMetric(index); }
    int DeviceCaps(int index) override { return m_inner.DeviceCaps(index); }
    void DrawIcon(HWND window, int x, int y, HICON icon) override { m_inner.DrawIcon(window, x, y, icon); }

private:
    ScriptedHost& m_inner;
    std::function<void()> m_onFileChosen;
    platform::Host* m_pPrevious;
};

// The "Ostrel" popup of the bar, or null when the bar holds none.
MenuHandle OstrelPopup(HWND hwnd)
{
    const MenuHandle bar = GetMenu(hwnd);
    if (GetMenuItemCount(bar) != 2)
        return nullptr;
    const std::optional<platform::MenuEntry> entry = platform::ReadMenuEntry(bar, 1);
    return entry && entry->text == "Ostrel" ? entry->popup : nullptr;
}

class HostileProgram : public app_test::ProgramTest, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(HostileProgram, LoadsShowsRemovesAndLeavesNothingBehind)
{
    const HostileFile& row = GetParam();
    ScratchDir dir;
    const std::string path = row.make(dir);

    // What the tree must be, loaded here too so the menus can be held against it.
    CConfigMenu expected;
    ASSERT_EQ(expected.Load(path), row.bLoads);
    if (row.bLoads) {
        ASSERT_EQ(hostile::TreeProblems(row, path, expected), "");
        // The tree's dump, as ostrel-check prints it, walks any depth without recursion too.
        EXPECT_EQ(DumpTree(expected.GetRoot()).empty(), expected.GetRoot().m_children.empty());
    }
    const std::size_t nTop = expected.GetRoot().m_children.size();
    // Large trees go into the menu bar's popup only: the right-click builds the same again.
    const bool bRightClick = nTop + row.nDepth <= hostile::MAX_OPENED_ENTRIES;

    ScriptedHost& script = MainDialog([&](HWND hwnd) {
        SendCommand(hwnd, ID_MENU_LOAD);
        const MenuHandle popup = OstrelPopup(hwnd);
        if (nTop == 0) {
            EXPECT_EQ(BarDump(hwnd), kPlainBar) << "no popup for an empty tree";
        } else {
            ASSERT_NE(popup, nullptr) << "no \"Ostrel\" popup";
            EXPECT_EQ(hostile::CompareMenu(popup, expected.GetRoot()), "");
        }
        if (bRightClick) {
            SendRightClick(hwnd, 10, 10);
            ASSERT_FALSE(m_host.popups.empty());
            EXPECT_EQ(m_host.popups.back().entries.size(), nTop + 3) << "the tree above the three fixed entries";
        }
        SendCommand(hwnd, ID_MENU_REMOVE);
        EXPECT_EQ(BarDump(hwnd), kPlainBar);
    });
    script.ExpectFileDialog(path);
    if (bRightClick)
        script.ExpectPopup(0);
    EXPECT_EQ(RunProgram(), 0);
}

std::string RowName(const ::testing::TestParamInfo<HostileFile>& info) { return hostile::TestName(info.param); }

INSTANTIATE_TEST_SUITE_P(Files, HostileProgram, ::testing::ValuesIn(hostile::Files()), RowName);

// ---- [SECTION] files that change between the file dialog and the load

class FileChangesUnderTheDialog : public app_test::ProgramTest {
protected:
    // Loads good, then chooses path, which `change` spoils as the file dialog closes. True when
    // the first load showed its popup, the second left the bar plain, the right-click popup
    // then held only the fixed entries, and the run ended cleanly.
    bool LoadSpoiled(ScriptedHost& host, const std::string& good, const std::string& path,
                     const std::function<void()>& change)
    {
        bool bFirstShown = false;
        bool bSecondPlain = false;
        std::size_t nRightClickEntries = 0;
        bool bChosen = false;
        HookedHost hooked(host, [&] {
            if (bChosen)
                change();
            bChosen = true; // the first answer is the good file
        });
        host.ExpectDialog(IDD_MAIN_DIALOG, [&](HWND hwnd) {
                SendCommand(hwnd, ID_MENU_LOAD);
                bFirstShown = OstrelPopup(hwnd) != nullptr;
                SendCommand(hwnd, ID_MENU_LOAD);
                bSecondPlain = BarDump(hwnd) == kPlainBar;
                SendRightClick(hwnd, 10, 10);
                if (!host.popups.empty())
                    nRightClickEntries = host.popups.back().entries.size();
            })
            .ExpectFileDialog(good)
            .ExpectFileDialog(path)
            .ExpectPopup(0);
        const std::size_t nMenusBefore = platform::LiveMenuCount();
        const int nExit = AfxWinMain();
        return bFirstShown && bSecondPlain && nRightClickEntries == 3 && nExit == 0 &&
               platform::LiveMenuCount() == nMenusBefore && platform::LiveWindowCount() == 0 && host.Verify();
    }
};

TEST_F(FileChangesUnderTheDialog, AFileRemovedOrReplacedAfterTheDialogLeavesAnEmptyTree)
{
    const struct {
        const char* szName;
        std::function<void(const std::string& path)> replace; // after removing the file
    } rows[] = {
        {"removed", [](const std::string&) {}},
        {"replaced by a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"replaced by a fifo, which must not block", [](const std::string& path) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.szName);
        ScratchDir dir;
        const std::string good = dir.Write("good.dat", "ITEM Alpha\r\n");
        const std::string path = dir.Write("changing.dat", "ITEM Beta\r\nSEPARATOR\r\n");
        EXPECT_TRUE(LoadSpoiled(m_host, good, path, [&] {
            std::filesystem::remove(path);
            row.replace(path);
        }));
    }
}

TEST_F(FileChangesUnderTheDialog, AFileMadeUnreadableAfterTheDialogLeavesAnEmptyTree)
{
    ScratchDir dir;
    const std::string good = dir.Write("good.dat", "ITEM Alpha\r\n");
    const std::string path = dir.Write("locked.dat", "ITEM Beta\r\n");
    // As root, the run happens in a child that has become an ordinary user; the file is that
    // user's, so that the child may take its permissions away.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    const AsUser result = CheckAsOrdinaryUser([&] {
        // A fresh host in the child: the fixture's expects nothing, and reports nothing here.
        ScriptedHost host;
        return LoadSpoiled(host, good, path, [&] { ::chmod(path.c_str(), 0); });
    });
    if (result == AsUser::CannotDropRoot)
        GTEST_SKIP() << "running as root and unable to become an ordinary user";
    EXPECT_EQ(result, AsUser::Held) << "the program loaded a file its user may no longer read";
}

} // namespace
