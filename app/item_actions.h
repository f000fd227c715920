#pragma once
// The actions behind a tree item's FUNCTION keyword, and the open-file dialog they share with
// "&Load...". None of them changes anything in the program; the dialogs' answers are unused.

#include "menu/config_menu.h"
#include "platform/afx/afx.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Runs the action that the function of item nItem names: the about box, an open-file,
// colour, font or print dialog, or a message box; any other function (also the empty one of
// a number no item carries) gets the unknown-function report. pDlg is the dialog the font
// height is measured on.
void RunItemFunction(CWnd* pDlg, const CConfigMenu& config, int nItem);

// An open-file dialog for the program's configuration files (default extension "dat"),
// without parent. On IDOK *pChosenPath takes the full path; otherwise it is left as it was.
INT_PTR ShowOpenFileDialog(LPCSTR lpszFileName, LPCSTR lpszFilter, CString* pChosenPath);

// pattern with each "%s", in order, replaced by the next of values ("" once they run out).
// The values are copied as they stand, so a "%s" or "%n" inside one is shown, not expanded.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);
