#pragma once
// CMainDlg: the program's one window (dialog template 102). It owns the CConfigMenu and the
// path of the configuration file, loads a chosen file into its menu bar, takes it out again,
// shows the tree at the mouse on a right-button click and runs the items' functions.

#include "common/program_facts.h" // ITEM_COMMAND_SPAN: the items whose commands OnItemCommand gets
#include "menu/config_menu.h"
#include "platform/afx/afx.h"

#include <memory>

class CMainDlg : public CDialog {
public:
    // Starts with an empty tree: the default path, string 123, names no configuration file,
    // and the dialog is not yet the main window whose menu bar could take one.
    CMainDlg();
    ~CMainDlg() override;

    // Adds the about entry to the system menu and sets the dialog's icons; returns TRUE.
    BOOL OnInitDialog() override;

protected:
    const MessageMap* GetMessageMap() const override;

    // ---- [SECTION] the loaded menu
    // Asks for a configuration file; a confirmed choice becomes m_strConfigPath and is loaded
    // at once through ID_RELOAD_MENU. A cancelled dialog changes nothing.
    void OnMenuLoad();
    // Replaces the tree and the "Ostrel" popup with what m_strConfigPath holds; a file that
    // cannot be read, or holds no entries, leaves no popup.
    void OnReloadMenu();
    // The reload's reading step: m_strConfigPath into the existing m_pConfigMenu. Returns what
    // Load returns. A tool built on the program may read the file with more attention.
    virtual bool LoadConfigMenu();
    // Takes the popup off the menu bar and empties the tree.
    void OnMenuRemove();
    // Releases the tree, then closes the dialog.
    void OnClose();
    // The menu bar's "&Menu" popup at the mouse, with the tree above its entries.
    void OnRButtonDown(UINT nFlags, CPoint point);
    // The same popup from the keyboard (Shift+F10, the Menu key), at the focused control's top
    // left corner, or the client area's when no control has the focus. A request from the
    // mouse is left alone: its right button has opened the popup already.
    void OnContextMenu(HWND hWnd, CPoint point);
    // Loads menu 108, puts the tree into its "&Menu" popup and shows it at the screen point
    // until it closes. Returns the loaded menu, for the caller to destroy.
    MenuHandle TrackTreePopup(CPoint screen);
    // Runs the function of item nID - FIRST_ITEM_COMMAND (item_actions.cpp).
    void OnItemCommand(UINT nID);

    // ---- [SECTION] about box and window chrome
    void OnAppAbout();
    // The system menu's about entry opens the about box; other commands go on as usual.
    void OnSysCommand(UINT nID, LPARAM lParam);
    // Draws the icon centred in the client area while the dialog is minimised.
    void OnPaint();
    HCURSOR OnQueryDragIcon();

    HICON m_hIcon = nullptr;
    CString m_strConfigPath;
    std::unique_ptr<CConfigMenu> m_pConfigMenu;
};
