#pragma once
// The preview's window title names the file it shows ("tour.dat - OstrelDemo"), so that several
// previews, or a preview beside the program, tell apart in a task bar.

#include "tools/preview/preview_dlg.h"

namespace platform::qt {
class QtHost;
}

namespace ostrel::preview {

// From now on each load of dlg's file sets the title of its window on the host.
void TitleByShownFile(CPreviewDlg& dlg, platform::qt::QtHost& host);

} // namespace ostrel::preview
