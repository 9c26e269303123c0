#pragma once
// The first-frame report of the launch benchmark's reference programs: with
// QUILL_BENCH_FIRST_FRAME set, the milliseconds from process start to the first painted
// frame of the watched widget ("first-frame-ms N main-ms M", as quill prints it), then quit.
// Header-only and Qt-only, so that the reference programs link none of quill's libraries.
#include "platform/foundation/ProcessClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace quill::bench {

class FirstFrameProbe : public QObject {
public:
    // Call first thing in main(): the moment main() began.
    FirstFrameProbe() : mainMs_(ProcessClock::millisecondsSinceStart()) {}

    // Watches widget when the benchmark asked for it.
    void watch(QObject& widget)
    {
        if (std::getenv("QUILL_BENCH_FIRST_FRAME"))
            widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Reported once this paint cycle (and its flush) is over, as quill does.
            QTimer::singleShot(0, [this] {
                std::fprintf(stderr, "first-frame-ms %.1f main-ms %.1f\n", ProcessClock::millisecondsSinceStart(),
                             mainMs_);
                std::fflush(stderr);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    double mainMs_;
    bool seen_ = false;
};

} // namespace quill::bench
