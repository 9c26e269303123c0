// The reference for bench/window_launch.sh: the least a Qt Widgets program does to show a
// window with a 50-row list. With QUILL_BENCH_FIRST_FRAME set it reports, like quill, the
// milliseconds from process start to its first painted frame ("first-frame-ms N") and exits.
#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The same clock as quill's probe: QUILL_LAUNCH_T0_NS (taken right before exec) when given,
// else the kernel's start time of the process.
double millisecondsSinceStart()
{
    using namespace std::chrono;
    if (const char* t0 = std::getenv("QUILL_LAUNCH_T0_NS")) {
        auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
        return double(now - std::atoll(t0)) / 1e6;
    }
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    std::istringstream rest(close == std::string::npos ? std::string() : text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return (uptime - std::atof(field.c_str()) / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

class FirstFrameProbe : public QObject {
public:
    double mainMs = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [this] {
                std::fprintf(stderr, "first-frame-ms %.1f main-ms %.1f\n", millisecondsSinceStart(), mainMs);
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
    probe.mainMs = millisecondsSinceStart();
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
