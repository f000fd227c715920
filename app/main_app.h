#pragma once
// CMainApp: the application object. The program defines the one global instance beside its
// entry point (app/main.cpp); the framework runs it through AfxWinMain.

#include "platform/afx/afx.h"

#include <memory>

class CMainDlg;

class CMainApp : public CWinApp {
public:
    // Names the application "OstrelDemo", the caption of its message boxes.
    CMainApp();

    // Runs the main dialog modally as the main window, then returns FALSE: the program ends
    // when the dialog has closed.
    BOOL InitInstance() override;

protected:
    // The dialog InitInstance runs: a CMainDlg. A tool built on the program may run its own
    // variant of it instead.
    virtual std::unique_ptr<CMainDlg> CreateMainDlg();

    const MessageMap* GetMessageMap() const override;
};
