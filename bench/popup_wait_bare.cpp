// A bare Qt program for bench_popup_wait: a window with a menu bar "&Menu", "Ostrel", whose
// "Ostrel" QMenu holds ENTRIES entries with the program's three balls, named as in the file the
// program loads. "first" fills it as it first opens and keeps it; "each" fills it again at
// every opening. It tells what the program tells (bench/popup_watch.h).
//   bench_popup_wait_bare ENTRIES first|each

#include "bench/first_paint.h"
#include "bench/popup_entries.h"
#include "bench/popup_watch.h"
#include "platform/bitmaps.h"
#include "platform/qt/convert_p.h"
#include "platform/resources.h"
#include "res/ostrel_resources.h"
#include "res/resource.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const int entries = argc == 3 ? std::atoi(argv[1]) : 0;
    const bool each = argc == 3 && std::strcmp(argv[2], "each") == 0;
    if (entries <= 0 || (!each && std::strcmp(argv[2], "first") != 0)) {
        std::fputs("usage: bench_popup_wait_bare ENTRIES first|each\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    platform::SetResources(&ostrel::Resources());
    std::array<QIcon, 3> balls;
    const int numbers[] = {IDB_BALL_GREEN, IDB_BALL_ORANGE, IDB_BALL_RED};
    for (std::size_t i = 0; i < balls.size(); ++i) {
        HBITMAP bitmap = LoadBitmapA(numbers[i]);
        balls[i] = platform::qt::BitmapIcon(bitmap);
        DeleteObject(bitmap);
    }

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    layout->setMenuBar(bar);
    bar->addMenu(QStringLiteral("&Menu"))->addAction(QStringLiteral("&Load..."));
    QMenu* ostrel = bar->addMenu(QStringLiteral("Ostrel"));
    QObject::connect(ostrel, &QMenu::aboutToShow, ostrel, [&] {
        if (!ostrel->isEmpty() && !each)
            return;
        ostrel->clear();
        for (int i = 0; i < entries; ++i)
            ostrel->addAction(balls[static_cast<std::size_t>(popup_bench::BallOf(i))],
                              QString::fromStdString(popup_bench::EntryName(i)));
    });
    window.resize(400, 300);

    const popup_bench::PopupWatch watch;
    const AfterFirstPaint shown([&window](QWidget*) { popup_bench::SayReady(&window, 0); });
    window.show();
    return app.exec();
}
