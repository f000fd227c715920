#pragma once
// CPreviewDlg: the program's main dialog, for people who write menu files. It starts with a
// file already loaded, tells on standard error what the checker finds in the file at each
// load, and tells on standard output which item was chosen. Everything else is CMainDlg's.

#include "app/main_app.h"
#include "app/main_dlg.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Told each time the dialog has read its file; a watch of that file listens here.
class CShownFileListener {
public:
    CShownFileListener() = default;
    CShownFileListener(const CShownFileListener&) = delete;
    CShownFileListener& operator=(const CShownFileListener&) = delete;
    virtual ~CShownFileListener() = default;

    // strPath: the absolute path just read (or found unreadable).
    virtual void OnFileShown(const std::string& strPath) = 0;
};

class CPreviewDlg : public CMainDlg {
public:
    // strFile: the file to show at start, as the user named it (a relative name is taken from
    // the current folder); empty for none.
    explicit CPreviewDlg(std::string strFile);
    ~CPreviewDlg() override;

    // Loads the file, now that the dialog is the main window with a menu bar.
    BOOL OnInitDialog() override;

    // Reads the shown file again, as a reload after "&Load..." does.
    void Reload();

    // The dialog owns its listener, so the listener never outlives it.
    void SetListener(std::unique_ptr<CShownFileListener> pListener);

    // Each line of the load reports, without its line feed: the checker's diagnostics, or
    // "file: error: reason" for a file that cannot be read. Standard error unless set.
    std::function<void(const std::string&)> m_report;
    // Told the window title at each load: the file's name before the program's own caption,
    // "tour.dat - OstrelDemo", so that two previews side by side tell which is which.
    std::function<void(const std::string&)> m_showTitle;

    // The title for the file now shown.
    std::string Title() const;

    const CConfigMenu* GetConfigMenu() const { return m_pConfigMenu.get(); }

    // What standard output is told of a chosen item, line feed included: its name and function
    // as the program shows them, so a NUL or a Windows-1252 byte cuts or garbles nothing.
    static std::string ChosenItemLine(UINT nID, int nItem, std::string_view name, std::string_view function);

protected:
    const MessageMap* GetMessageMap() const override;
    bool LoadConfigMenu() override;

private:
    void OnPreviewItem(UINT nID);
    void Report(const std::string& strLine) const;
    // The name a report gives the file now shown: the start file as the user named it, any
    // other (chosen through "&Load...") by its path.
    std::string ShownName() const;

    std::string m_strGivenName;
    std::string m_strGivenPath; // m_strGivenName made absolute
    std::unique_ptr<CShownFileListener> m_pListener;
};

class CPreviewApp : public CMainApp {
public:
    std::string m_strFile;
    // Runs for the dialog once it is made, before it is shown: a watch hooks itself in here.
    std::function<void(CPreviewDlg&)> m_onDialog;

protected:
    std::unique_ptr<CMainDlg> CreateMainDlg() override;
};

// The path made absolute from the current folder; unchanged when that fails.
std::string AbsolutePath(const std::string& strPath);
