#pragma once
// CAboutDlg: the about box (dialog template 100). OK and Escape close it.

#include "platform/afx/afx.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};

// Runs a new about box modally, without parent; the menu command, the system-menu entry and
// the AUTHORS item function all open it this way.
void ShowAboutBox();
