/*
 * Connects the dialog's title callback to its window on the host; the callback keeps references,
 * so both objects must outlive its last call.
 */
#include "tools/preview/preview_title.h"

#include "platform/qt/qt_host.h"

#include <QFile>
#include <QWidget>

namespace ostrel::preview {

void TitleByShownFile(CPreviewDlg& dlg, platform::qt::QtHost& host)
{
    dlg.m_showTitle = [&dlg, &host](const std::string& strTitle) {
        // Without a widget the title is dropped.
        if (QWidget* window = host.WindowWidget(dlg.GetSafeHwnd()))
            window->setWindowTitle(QFile::decodeName(QByteArray::fromStdString(strTitle)));
    };
}

} // namespace ostrel::preview
