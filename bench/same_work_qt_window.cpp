// The floor of quill's launch for bench/window_launch.sh: a plain Qt Widgets program that does
// the network work quill's launch does before its first screen — loads libcurl, GETs the
// discovery address and then the trending list synchronously, each on a new easy handle —
// and lists the list's 50 titles in a QListWidget. With QUILL_BENCH_FIRST_FRAME set it
// reports, like quill, the milliseconds from process start to its first painted frame.
//
//   same_work_qt_window DISCOVERY_URL TRENDING_URL
#include "FirstFrameProbe.h"

#include <curl/curl.h>

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>

#include <cstdio>

namespace {

size_t append(char* data, size_t size, size_t count, void* body)
{
    static_cast<QByteArray*>(body)->append(data, qsizetype(size * count));
    return size * count;
}

// The body of a 200 answer; empty otherwise.
QByteArray get(const char* url)
{
    QByteArray body;
    CURL* curl = curl_easy_init();
    if (!curl)
        return body;
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status == 200 ? body : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    quill::bench::FirstFrameProbe probe;
    if (argc < 3) {
        std::fprintf(stderr, "usage: same_work_qt_window DISCOVERY_URL TRENDING_URL\n");
        return 2;
    }
    QApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    get(argv[1]);
    const QJsonArray records = QJsonDocument::fromJson(get(argv[2])).array();

    QListWidget list;
    for (const QJsonValue& record : records)
        list.addItem(record.toObject().value(QStringLiteral("title")).toString());
    list.resize(390, 844);
    probe.watch(list);
    list.show();
    const int status = app.exec();
    curl_global_cleanup();
    return status;
}
