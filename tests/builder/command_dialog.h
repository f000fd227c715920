#pragma once
// Shared by the tests that follow a chosen menu entry to the handler it reaches: a dialog whose
// message table is the main dialog's (OK, Cancel, "&Load...", "&Remove", "&About..." and the
// item range 48000-48100) with handlers that only log, the tree in its menu bar and in its
// right-click popup, and a large tree spread over small popups.

#include "menu/config_menu.h"
#include "platform/afx/afx.h"
#include "res/resource.h"

#include <string>
#include <vector>

namespace command_test {

// The items whose commands do not fit the 16 bits a command message carries, each of which
// would otherwise act as another command, and nearby ones that must do nothing either.
struct ChoiceCase {
    int item;
    const char* logged; // what choosing it must log; empty: nothing
};
inline const std::vector<ChoiceCase>& ChoiceCases()
{
    static const std::vector<ChoiceCase> cases = {
        {0, "item 0"},      // the range's ends still work
        {100, "item 100"},
        {101, ""},          // in 16 bits, beyond the range
        {17535, ""},        // 65535, the largest 16-bit command, handled by nobody
        {17537, ""},        // 65537: low word IDOK
        {17538, ""},        // 65538: low word IDCANCEL
        {50305, ""},        // 98305: low word ID_MENU_LOAD
        {65536, ""},        // 113536: low word 48000, item 0's command
        {65636, ""},        // low word 48100, item 100's
        {75200, ""},        // 123200: low word ID_APP_ABOUT
        {83072, ""},        // 131072: high word 2
        {50308, ""},        // 98308: low word ID_MENU_REMOVE; last, as it would take the tree away
    };
    return cases;
}

// A tree of `items` items named "Item n": "Part p" branches of 100 "Block b" branches of 100
// items each, so no popup holds more than 100 entries.
inline constexpr int kItemsPerBlock = 100;
inline constexpr int kBlocksPerPart = 100;

inline std::string SpreadTreeText(int items)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(items) * 36);
    for (int n = 0; n < items; ++n) {
        if (n % (kItemsPerBlock * kBlocksPerPart) == 0) {
            if (n != 0)
                text += "END_BRANCH\r\nEND_BRANCH\r\n";
            text += "BEGIN_BRANCH\r\nBRANCH_NAME Part " + std::to_string(n / (kItemsPerBlock * kBlocksPerPart)) + "\r\n";
        } else if (n % kItemsPerBlock == 0) {
            text += "END_BRANCH\r\n";
        }
        if (n % kItemsPerBlock == 0)
            text += "BEGIN_BRANCH\r\nBRANCH_NAME Block " + std::to_string(n / kItemsPerBlock % kBlocksPerPart) + "\r\n";
        text += "ITEM Item " + std::to_string(n) + "\r\nFUNCTION MESSAGE_BOX\r\n";
    }
    return text;
}

// The texts of the popups that lead to item n in the "Ostrel" popup, then the item's own.
inline std::vector<std::string> PathToItem(int n)
{
    return {"Part " + std::to_string(n / (kItemsPerBlock * kBlocksPerPart)),
            "Block " + std::to_string(n / kItemsPerBlock % kBlocksPerPart), "Item " + std::to_string(n)};
}

class CCommandDlg : public CDialog {
public:
    explicit CCommandDlg(CConfigMenu& config) : CDialog(IDD_MAIN_DIALOG), m_config(config) {}

    std::vector<std::string> log;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_config.AddToMenuBar(1);
        return TRUE;
    }

protected:
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMapEntry entries[] = {
            OnCommandEntry<&CCommandDlg::OnOK>(IDOK),
            OnCommandEntry<&CCommandDlg::OnCancel>(IDCANCEL),
            OnCommandEntry<&CCommandDlg::OnMenuLoad>(ID_MENU_LOAD),
            OnCommandEntry<&CCommandDlg::OnMenuRemove>(ID_MENU_REMOVE),
            OnCommandEntry<&CCommandDlg::OnAppAbout>(ID_APP_ABOUT),
            OnRButtonDownEntry<&CCommandDlg::OnRButtonDown>(),
            OnCommandRangeEntry<&CCommandDlg::OnItemCommand>(FIRST_ITEM_COMMAND, FIRST_ITEM_COMMAND + 100),
        };
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }

    void OnOK() override
    {
        log.push_back("OK");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        log.push_back("Cancel");
        CDialog::OnCancel();
    }
    void OnMenuLoad() { log.push_back("Load"); }
    void OnMenuRemove()
    {
        log.push_back("Remove");
        m_config.RemoveFromMenuBar();
    }
    void OnAppAbout() { log.push_back("About"); }
    void OnItemCommand(UINT nID) { log.push_back("item " + std::to_string(nID - FIRST_ITEM_COMMAND)); }

    void OnRButtonDown(UINT nFlags, CPoint point)
    {
        const MenuHandle menu = LoadMenuA(IDR_MAINMENU);
        const MenuHandle popup = GetSubMenu(menu, 0);
        m_config.PopulateMenu(popup);
        CPoint screen = point;
        ClientToScreen(&screen);
        TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
        CDialog::OnRButtonDown(nFlags, point);
        DestroyMenu(menu);
    }

private:
    CConfigMenu& m_config;
};

} // namespace command_test
