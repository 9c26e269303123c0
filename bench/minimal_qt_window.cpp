// The reference for bench/window_launch.sh: the least a Qt Widgets program does to show a
// window with a 50-row list. With QUILL_BENCH_FIRST_FRAME set it reports, like quill, the
// milliseconds from process start to its first painted frame ("first-frame-ms N") and exits.
#include "platform/foundation/ProcessClock.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

using quill::ProcessClock;

namespace {

class FirstFrameProbe : public QObject {
public:
    double mainMs = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [this] {
                std::fprintf(stderr, "first-frame-ms %.1f main-ms %.1f\n", ProcessClock::millisecondsSinceStart(), mainMs);
                std::fflush(stderr);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    FirstFrameProbe probe;
    probe.mainMs = ProcessClock::millisecondsSinceStart();
    QApplication app(argc, argv);
    QListWidget list;
    for (int i = 0; i < 50; ++i)
        list.addItem(QStringLiteral("Row %1").arg(i + 1));
    list.resize(390, 844);
    if (std::getenv("QUILL_BENCH_FIRST_FRAME"))
        list.installEventFilter(&probe);
    list.show();
    return app.exec();
}
