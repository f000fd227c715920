#include "app/main_dlg.h"

#include "app/about_dlg.h"
#include "app/item_actions.h"
#include "res/resource.h"

#include <algorithm>

// ---- [SECTION] construction
CMainDlg::CMainDlg() : CDialog(IDD_MAIN_DIALOG, nullptr)
{
    m_strConfigPath = "NONE";
    m_hIcon = LoadIconA(IDR_MAINFRAME);
    m_strConfigPath.LoadString(IDS_DEFAULT_CONFIG_PATH);

    m_pConfigMenu = std::make_unique<CConfigMenu>();
    // The default path names no configuration file, so this loads nothing; and the dialog is
    // not the main window yet, so even a tree would not reach the menu bar.
    if (m_pConfigMenu->Load(m_strConfigPath.str()))
        m_pConfigMenu->AddToMenuBar(1);
}

// Shared icons (LoadIconA) are not destroyed; the tree goes with m_pConfigMenu.
CMainDlg::~CMainDlg() = default;

const MessageMap* CMainDlg::GetMessageMap() const
{
    static const MessageMapEntry entries[] = {
        OnSysCommandEntry<&CMainDlg::OnSysCommand>(),
        OnPaintEntry<&CMainDlg::OnPaint>(),
        OnQueryDragIconEntry<&CMainDlg::OnQueryDragIcon>(),
        OnCommandEntry<&CMainDlg::OnAppAbout>(ID_APP_ABOUT),
        OnCommandEntry<&CMainDlg::OnMenuLoad>(ID_MENU_LOAD),
        OnCommandEntry<&CMainDlg::OnMenuRemove>(ID_MENU_REMOVE),
        OnCommandEntry<&CMainDlg::OnReloadMenu>(ID_RELOAD_MENU),
        OnCloseEntry<&CMainDlg::OnClose>(),
        OnRButtonDownEntry<&CMainDlg::OnRButtonDown>(),
        OnContextMenuEntry<&CMainDlg::OnContextMenu>(),
        OnCommandRangeEntry<&CMainDlg::OnItemCommand>(
            FIRST_ITEM_COMMAND, static_cast<UINT>(FIRST_ITEM_COMMAND + ITEM_COMMAND_SPAN)),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

// ---- [SECTION] the loaded menu
void CMainDlg::OnMenuLoad()
{
    CString strPath;
    if (ShowOpenFileDialog("*.dat", "Data Config File (*.dat)|*.dat|All Files (*.*)|*.*||", &strPath) != IDOK)
        return;
    m_strConfigPath = strPath;
    // Sent, not posted: the new menu is in place when this handler returns.
    SendMessage(WM_COMMAND, ID_RELOAD_MENU, 0);
}

void CMainDlg::OnReloadMenu()
{
    // After OnClose there is no tree: a reload still arriving makes a new one.
    if (m_pConfigMenu)
        m_pConfigMenu->RemoveFromMenuBar();
    else
        m_pConfigMenu = std::make_unique<CConfigMenu>();
    LoadConfigMenu();
    // Right of "&Menu". Nothing is attached for an empty tree, and nothing is reported.
    m_pConfigMenu->AddToMenuBar(1);
}

bool CMainDlg::LoadConfigMenu() { return m_pConfigMenu->Load(m_strConfigPath.str()); }

void CMainDlg::OnMenuRemove()
{
    if (!m_pConfigMenu)
        return;
    m_pConfigMenu->RemoveFromMenuBar();
    m_pConfigMenu->Clear();
}

void CMainDlg::OnClose()
{
    m_pConfigMenu.reset();
    CDialog::OnClose();
}

void CMainDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The popup opens exactly at the mouse, whatever frame the window has.
    CPoint screen = point;
    ClientToScreen(&screen);
    MenuHandle hMenu = TrackTreePopup(screen);
    CDialog::OnRButtonDown(nFlags, point);
    // A chosen entry's command was posted, so it arrives after the menu is gone.
    DestroyMenu(hMenu);
}

void CMainDlg::OnContextMenu(HWND, CPoint point)
{
    if (point.x != -1 || point.y != -1)
        return;
    CRect client;
    GetClientRect(&client);
    CRect focus;
    CPoint at = GetFocusRect(&focus) ? focus.TopLeft() : client.TopLeft();
    // Inside the client area, even for a control that reaches beyond it.
    at.x = std::clamp<LONG>(at.x, client.left, std::max(client.left, client.right - 1));
    at.y = std::clamp<LONG>(at.y, client.top, std::max(client.top, client.bottom - 1));
    ClientToScreen(&at);
    DestroyMenu(TrackTreePopup(at));
}

MenuHandle CMainDlg::TrackTreePopup(CPoint screen)
{
    MenuHandle hMenu = LoadMenuA(IDR_MAINMENU);
    if (MenuHandle hPopup = GetSubMenu(hMenu, 0)) {
        if (m_pConfigMenu)
            m_pConfigMenu->PopulateMenu(hPopup);
        TrackPopupMenu(hPopup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    }
    return hMenu;
}

void CMainDlg::OnItemCommand(UINT nID)
{
    if (!m_pConfigMenu)
        return;
    RunItemFunction(this, *m_pConfigMenu, static_cast<int>(nID) - FIRST_ITEM_COMMAND);
}

// ---- [SECTION] about box and window chrome
BOOL CMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (MenuHandle hSysMenu = GetSystemMenu(FALSE)) {
        CString strAboutMenu;
        strAboutMenu.LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            AppendMenuA(hSysMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuA(hSysMenu, MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    return TRUE;
}

void CMainDlg::OnAppAbout() { ShowAboutBox(); }

void CMainDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    // The low four bits of a system command are the system's own.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX)
        ShowAboutBox();
    else
        CDialog::OnSysCommand(nID, lParam);
}

void CMainDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CMainDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
