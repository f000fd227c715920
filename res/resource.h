#pragma once
// The program's resource numbers: dialogs, menus, bitmaps, icons, strings, commands.

// ---- [SECTION] dialog templates
#define IDD_ABOUTBOX 100
#define IDD_MAIN_DIALOG 102

// ---- [SECTION] menu templates
#define IDR_MAINMENU 108
#define IDR_ITEMS_MENU 109

// ---- [SECTION] bitmaps: the balls that mark menu items
#define IDB_BALL_GREEN 100
#define IDB_BALL_ORANGE 101
#define IDB_BALL_RED 102

// ---- [SECTION] icon groups
#define IDI_ABOUT 105
#define IDR_MAINFRAME 128

// ---- [SECTION] strings
#define IDS_ABOUTBOX 101
#define IDS_DEFAULT_CONFIG_PATH 123

// ---- [SECTION] commands
#define ID_RELOAD_MENU 9478
#define ID_MENU_LOAD 32769
#define ID_DUMMY 32771
#define ID_MENU_REMOVE 32772
#define ID_APP_ABOUT 57664
#define ID_HELP 57670

// ---- [SECTION] system menu: the low four bits of a system command are the platform's own
#define IDM_ABOUTBOX 0x0010

// ---- [SECTION] controls
#define IDC_STATIC (-1)
