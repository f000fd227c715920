#pragma once
// Private to the Qt host: message boxes and common dialogs with Qt's own widgets, so they look
// alike on every desktop and can be read by tests and screen readers.

#include "platform/host.h"

#include <QStringList>

class QWidget;

namespace platform::qt {

// The button the user chose, as IDOK, IDCANCEL, IDYES...; IDOK for a plain box.
int RunMessageBox(const MessageBoxRequest& request, QWidget* parent);
bool RunFileDialog(FileDialogRequest& request, QWidget* parent);
bool RunColorDialog(ColorDialogRequest& request, QWidget* parent);
bool RunFontDialog(FontDialogRequest& request, QWidget* parent, int pixelsPerInch);
bool RunPrintDialog(PrintDialogRequest& request, QWidget* parent);

// The request's filters as QFileDialog name filters: "Name (*.a *.b)".
QStringList NameFilters(const FileDialogRequest& request);

} // namespace platform::qt
