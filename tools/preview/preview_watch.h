#pragma once
// The live preview: reloads a CPreviewDlg's file whenever it changes on disk. The file and its
// folder are both watched, so a file rewritten in place, replaced by a rename (as editors save)
// or removed and created again is seen. Changes that come in a burst give one reload, and no
// reload happens while a menu or another window of the program is open over the dialog: it
// waits until they have gone.

#include "tools/preview/preview_dlg.h"

#include <memory>

namespace platform::qt {
class QtHost;
}

namespace ostrel::preview {

// Makes a watch for dlg and gives it to the dialog, which then owns it. It follows the file
// the dialog shows, including one chosen later through "&Load...". nQuietMs: how long the file
// must stay unchanged before it is read.
void WatchShownFile(CPreviewDlg& dlg, platform::qt::QtHost& host, int nQuietMs = 100);

} // namespace ostrel::preview
