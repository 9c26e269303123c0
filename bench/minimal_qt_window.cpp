// The floor of bench/window_launch.sh: the least a Qt Widgets program does to show a window
// with a 50-row list. With QUILL_BENCH_FIRST_FRAME set it reports, like quill, the
// milliseconds from process start to its first painted frame ("first-frame-ms N") and exits.
#include "FirstFrameProbe.h"

#include <QApplication>
#include <QListWidget>

int main(int argc, char** argv)
{
    quill::bench::FirstFrameProbe probe;
    QApplication app(argc, argv);
    QListWidget list;
    for (int i = 0; i < 50; ++i)
        list.addItem(QStringLiteral("Row %1").arg(i + 1));
    list.resize(390, 844);
    probe.watch(list);
    list.show();
    return app.exec();
}
