#include "tools/preview/preview_watch.h"

#include "platform/qt/qt_host.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <sys/stat.h>

#include <string>

namespace ostrel::preview {

namespace {

// What tells one state of the file from another without reading it. A rename over the file
// gives a new inode; a rewrite in place a new modification or change time.
struct FileStamp {
    bool bExists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0; // nanoseconds
    long long changed = 0;
    mode_t mode = 0;

    static FileStamp Of(const std::string& strPath)
    {
        FileStamp stamp;
        struct stat info {};
        if (::stat(strPath.c_str(), &info) != 0)
            return stamp;
        stamp.bExists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
        stamp.changed = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
        stamp.mode = info.st_mode;
        return stamp;
    }
    bool operator==(const FileStamp&) const = default;
};

class PreviewWatch final : public CShownFileListener {
public:
    PreviewWatch(CPreviewDlg& dlg, platform::qt::QtHost& host, int nQuietMs) : m_dlg(dlg), m_host(host)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(nQuietMs);
        QObject::connect(&m_quiet, &QTimer::timeout, [this] { Settle(); });
        // The file itself: its content changed, or it went away (and is no longer watched).
        QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, [this] {
            m_bFileEvent = true;
            m_quiet.start();
        });
        // Its folder: a file was created, removed or renamed there, perhaps ours.
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] { m_quiet.start(); });
    }

    void OnFileShown(const std::string& strPath) override
    {
        // File names are bytes; Qt's own decoding keeps any of them.
        const QString path = QFile::decodeName(QByteArray::fromStdString(strPath));
        const QString folder = QFileInfo(path).absolutePath();
        if (strPath != m_strPath) {
            if (!m_watcher.files().isEmpty())
                m_watcher.removePaths(m_watcher.files());
            if (!m_watcher.directories().isEmpty())
                m_watcher.removePaths(m_watcher.directories());
            m_strPath = strPath;
        }
        if (!m_watcher.directories().contains(folder))
            m_watcher.addPath(folder);
        // Watched anew each time: after a rename over it, the old watch follows the old file.
        if (m_watcher.files().contains(path))
            m_watcher.removePath(path);
        if (QFileInfo::exists(path))
            m_watcher.addPath(path);

        m_stamp = m_bReading ? m_readStamp : FileStamp::Of(strPath);
        m_bReading = false;
        m_bFileEvent = false;
        // A change between the read and the new watch would tell no one.
        if (FileStamp::Of(strPath) != m_stamp) {
            m_bFileEvent = true;
            m_quiet.start();
        }
    }

private:
    // The changes have stopped for a while: read the file again if it is not what was read.
    void Settle()
    {
        if (Busy()) {
            m_quiet.start();
            return;
        }
        const FileStamp now = FileStamp::Of(m_strPath);
        if (!m_bFileEvent && now == m_stamp)
            return; // another file of the folder changed
        m_readStamp = now;
        m_bReading = true;
        m_dlg.Reload();
        m_bReading = false;
    }

    // A menu is open, or a window over the dialog: reloading now would change the tree under
    // an item that may yet be chosen.
    bool Busy() const
    {
        if (QApplication::activePopupWidget())
            return true;
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != m_host.WindowWidget(m_dlg.GetSafeHwnd());
    }

    CPreviewDlg& m_dlg;
    platform::qt::QtHost& m_host;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    std::string m_strPath;
    FileStamp m_stamp;     // the file as it was when last read
    FileStamp m_readStamp; // the file just before the read now in progress
    bool m_bReading = false;
    bool m_bFileEvent = false;
};

} // namespace

void WatchShownFile(CPreviewDlg& dlg, platform::qt::QtHost& host, int nQuietMs)
{
    dlg.SetListener(std::make_unique<PreviewWatch>(dlg, host, nQuietMs));
}

} // namespace ostrel::preview
