// The baseline of bench_startup: a bare Qt dialog with the main dialog's widgets, sizes, texts
// and font, read from standard input as bench_startup_host described them. Once painted it
// reports the clock on standard output (bench/startup_report.h) and ends.

#include "bench/first_paint.h"
#include "bench/shown_dialog.h"
#include "bench/startup_report.h"

#include <QApplication>
#include <QDialog>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    QByteArray text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR)
            return 2;
        if (n > 0)
            text.append(buffer, n);
    }
    // A font is made only once the application is.
    QApplication app(argc, argv);
    const std::optional<ShownDialog> shown = FromText(text);
    if (!shown) {
        std::fprintf(stderr, "%s: standard input holds no dialog as bench_startup_host describes one\n", argv[0]);
        return 2;
    }
    const AfterFirstPaint watch([](QWidget*) { startup_bench::ReportAndExit(startup_bench::NowNs(), {}); });
    QDialog dialog;
    FillBareDialog(dialog, *shown);
    dialog.exec();
    return 4;
}
