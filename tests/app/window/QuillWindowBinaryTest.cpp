// The quill binary's window side, run as a user would: the screenshot, the help and the
// refusal of options it does not know.
#include "app/window/LoopbackCatalogue.h"
#include "net/URLConnection.h"
#include "platform/foundation/Json.h"
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

namespace quill {
namespace {

// A status of -1 stands for a run with no exit code of its own: the configuration could not be
// written, the process did not finish in time, or it crashed. It cannot be confused with the codes
// 0, 1 and 2 that the tests expect.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the binary to its end and collects what it printed. A default catalogue is a temporary that
// lives until the calling expression is complete, so its server answers for the whole run of the
// child.
Outcome runQuill(const QStringList& arguments, const QTemporaryDir& home,
                 const test::LoopbackCatalogue& catalogue = test::LoopbackCatalogue(),
                 const QProcessEnvironment& extra = {})
{
    // The first screens load their lists at launch: from a catalogue on loopback.
    if (!catalogue.writeConfig(home.path().toStdString()))
        return {};
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform needs no display, so the tests also run on a machine without a
    // screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path()); // never the user's settings
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // Inserted last, so a variable given by the caller replaces one of the same name set above.
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUILL_BINARY), arguments);
    Outcome run;
    // False after sixty seconds, and also when the process could not be started. The second wait
    // lets the killed child end before the QProcess is destroyed; the caller gets -1 and empty
    // output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // The exit code has a meaning only after a normal exit, so a crash is mapped to -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(QuillWindowBinary, ScreenshotWritesAPngOfTheWindow)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QString file = home.filePath(QStringLiteral("shot.png"));
    Outcome run = runQuill({QStringLiteral("--demo"), QStringLiteral("--idiom"), QStringLiteral("phone"),
                        QStringLiteral("--screenshot"), file},
                       home);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    QImage image(file, "PNG");
    ASSERT_FALSE(image.isNull());
    // The image is in device pixels; dividing by its ratio gives the window's size in points,
    // whatever scale it was drawn at.
    EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(390, 844));
    // Something is drawn: the bars differ from the content area.
    QColor content = image.pixelColor(image.width() / 2, image.height() / 2);
    // Near the bottom left corner, clear of the tabs' icons and titles. In an image of 390 by 844
    // the two samples are (195, 422) and (2, 841).
    QColor bar = image.pixelColor(2, image.height() - 3);
    EXPECT_NE(content, bar);
    EXPECT_GT(QFileInfo(file).size(), 2000);

    // Uses the spelling with an equals sign and writes to the same file, so the new size also
    // shows that the second shot replaced the first.
    Outcome tablet = runQuill({QStringLiteral("--demo"), QStringLiteral("--idiom=tablet"),
                           QStringLiteral("--screenshot=") + file},
                          home);
    ASSERT_EQ(tablet.status, 0) << tablet.err.toStdString();
    EXPECT_EQ(QImage(file, "PNG").size(), QSize(1024, 768));
}

TEST(QuillWindowBinary, HelpAndUnknownOptions)
{
    QTemporaryDir home;
    // (A leading --help belongs to the command line's own help.)
    Outcome help = runQuill({QStringLiteral("--demo"), QStringLiteral("--help")}, home);
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--screenshot"));

    for (const QStringList& bad : {QStringList{QStringLiteral("--frobnicate")},
                                   QStringList{QStringLiteral("--idiom"), QStringLiteral("watch")},
                                   QStringList{QStringLiteral("--screenshot")},
                                   QStringList{QStringLiteral("--menu"), QStringLiteral("quality")},
                                   QStringList{QStringLiteral("--play"), QStringLiteral("x"), QStringLiteral("--menu"), QStringLiteral("volume")}}) {
        Outcome run = runQuill(bad, home);
        EXPECT_EQ(run.status, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("Usage")) << run.err.toStdString();
    }
}

TEST(QuillWindowBinary, ScreenshotToAnUnwritablePlaceFails)
{
    QTemporaryDir home;
    Outcome run = runQuill({QStringLiteral("--demo"), QStringLiteral("--screenshot"),
                        home.filePath(QStringLiteral("missing/folder/shot.png"))},
                       home);
    // The parent folders do not exist in the temporary home. Status 1 keeps a failed write apart
    // from a command line error, which gives 2.
    EXPECT_EQ(run.status, 1);
}

TEST(QuillWindowBinary, ScreenshotShowsTheTrendingThumbnailsAndTheProgramExits)
{
    // A fresh settings store holds no backend, so the trending list comes from the Wevidi API.
    test::LoopbackCatalogue catalogue("[]", R"({"videos":[)"
        R"({"video_id":"a","title":"Red","author_displayname":"Ann","length":65,"views":3,"thumbnail_small":"/red.png"},)"
        R"({"video_id":"b","title":"Red again","author_displayname":"Bob","length":5,"views":4,"thumbnail_small":"/red.png"}]})");
    QImage red(320, 180, QImage::Format_RGB32);
    // A plain colour survives PNG's lossless compression exactly, which the equality test on the
    // pixels below relies on.
    red.fill(QColor(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && red.save(&buffer, "PNG"));
    FakeResponse thumbnail = FakeResponse::ok(png.toStdString(), "image/png");
    thumbnail.delay = std::chrono::milliseconds(300); // still loading when the screens have settled
    catalogue.server.respond("/red.png", thumbnail);

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QString file = home.filePath(QStringLiteral("shot.png"));
    Outcome run = runQuill({QStringLiteral("--idiom"), QStringLiteral("phone"), QStringLiteral("--screenshot"), file},
                           home, catalogue);
    // Also: the program exits (status 0) although thumbnail work was in flight at the shot.
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Brought to a format without alpha, so that a red pixel compares equal to the opaque red that
    // was served.
    QImage image = QImage(file, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    int redPixels = 0;
    // Samples every fourth pixel of every fourth row in the left half. An image of 390 by 844
    // gives 211 rows of 49 samples, 10339 in all, so a little over 100 red ones is a low bar that
    // a drawn thumbnail clears.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width() / 2; x += 4)
            redPixels += image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GT(redPixels, 100) << "no thumbnail drawn";
}

TEST(QuillWindowBinary, QuittingWhileThumbnailsAreDecodedExitsCleanly)
{
    // Fifty rows of large, noisy thumbnails: when the program quits at its first frame, the
    // workers are still loading and decoding them.
    QImage noise(1280, 720, QImage::Format_RGB32);
    // A fixed seed gives the same noise in each run. The unsigned arithmetic wraps around, and the
    // shift keeps the upper 24 bits as the colour. Noise hardly compresses, so the files stay
    // large and slow to decode.
    std::uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (state = state * 1664525u + 1013904223u) >> 8);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "PNG"));
    std::string videos;
    // Row 0 becomes v0 with /noise0.png and no leading comma. The addresses differ from row to
    // row, so one loaded picture cannot serve several rows and shorten the work.
    for (int i = 0; i < 50; ++i)
        videos += std::string(i ? "," : "") + R"({"video_id":"v)" + std::to_string(i) +
                  R"(","title":"Noise","length":5,"views":1,"thumbnail_small":"/noise)" + std::to_string(i) + R"(.png"})";
    test::LoopbackCatalogue catalogue("[]", R"({"videos":[)" + videos + "]}");
    for (int i = 0; i < 50; ++i)
        catalogue.server.respond("/noise" + std::to_string(i) + ".png", FakeResponse::ok(png.toStdString(), "image/png"));

    QProcessEnvironment quitAtFirstFrame;
    quitAtFirstFrame.insert(QStringLiteral("QUILL_BENCH_FIRST_FRAME"), QStringLiteral("1"));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // How far the workers have come at the quit varies from run to run, so several launches give a
    // faulty shutdown more chances to show. A crash or a hang both end as status -1.
    for (int launch = 0; launch < 6; ++launch) {
        Outcome run = runQuill({QStringLiteral("--idiom"), QStringLiteral("phone")}, home, catalogue, quitAtFirstFrame);
        ASSERT_EQ(run.status, 0) << "launch " << launch << ": " << run.err.toStdString();
        // Shows that the child got as far as its first frame, and did not just exit early with
        // status 0.
        ASSERT_TRUE(run.err.contains("first-frame-ms")) << run.err.toStdString();
    }
}

// --select taps the row once the shown list has it: Most Viewed fills its list after the
// launch, from the network.
TEST(QuillWindowBinary, SelectWaitsForTheShownListToLoad)
{
    test::LoopbackCatalogue catalogue;
    FakeResponse top = FakeResponse::ok(R"([{"videoId":"late0000001","title":"Late","author":"A","lengthSeconds":5,"viewCount":1}])");
    top.delay = std::chrono::milliseconds(500); // after the launch has tapped whatever it would
    catalogue.server.respond("/api/v1/top", top);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Outcome run = runQuill({QStringLiteral("--idiom"), QStringLiteral("phone"), QStringLiteral("--tab"), QStringLiteral("2"),
                            QStringLiteral("--select"), QStringLiteral("0"), QStringLiteral("--screenshot"),
                            home.filePath(QStringLiteral("shot.png"))},
                           home, catalogue);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("--select")) << run.err.toStdString();
    // The tapped row plays its video: its record is asked of the fixed instance.
    EXPECT_EQ(catalogue.server.requestCount("/api/v1/videos/late0000001"), 1u);
}

// `quill demo-services approve CODE` finds the services of a running `quill --demo`, which
// listen on a port of their own choosing, without being told the port; once that demo has
// ended, nothing is found.
TEST(QuillWindowBinary, ApproveFindsTheRunningDemoWithoutItsPort)
{
    QTemporaryDir home; // mode 0700: the session's runtime folder below
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.remove(QStringLiteral("HOME")); // no cache folder: the demo makes no clips
    env.remove(QStringLiteral("XDG_CACHE_HOME"));
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(QUILL_BINARY), {QStringLiteral("--demo"), QStringLiteral("--idiom"), QStringLiteral("phone")});
    QByteArray printed;
    const QByteArray lead = "Quill demo services on http://127.0.0.1:";
    for (auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         !printed.contains('\n') && std::chrono::steady_clock::now() < limit;) {
        demo.waitForReadyRead(1000);
        printed += demo.readAllStandardOutput();
    }
    ASSERT_TRUE(printed.startsWith(lead)) << printed.toStdString();
    const std::string origin = "http://127.0.0.1:" + printed.mid(lead.size(), printed.indexOf('\n') - lead.size()).toStdString();

    // A sign-in waiting for its code, as the window's "Sign In" leaves one.
    URLRequest request(origin + "/device/code", "POST");
    request.body = "client_id=quill-demo.apps.invalid&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fyoutube.readonly";
    auto answer = URLConnection::sendSynchronousRequest(request, nullptr, nullptr);
    ASSERT_TRUE(answer);
    auto parsed = Json::parse(*answer);
    ASSERT_TRUE(parsed && Json::findString(*parsed, "user_code"));
    const QString code = QString::fromUtf8(Json::findString(*parsed, "user_code")->c_str());

    auto approve = [&] {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUILL_BINARY), {QStringLiteral("demo-services"), QStringLiteral("approve"), code});
        EXPECT_TRUE(process.waitForFinished(30000));
        return Outcome{process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    };
    Outcome approved = approve();
    EXPECT_EQ(approved.status, 0) << approved.err.toStdString();
    EXPECT_TRUE(approved.out.contains("Approved " + code.toUtf8())) << approved.out.toStdString();

    demo.terminate();
    ASSERT_TRUE(demo.waitForFinished(30000));
    Outcome after = approve();
    EXPECT_EQ(after.status, 1) << after.out.toStdString();
    // The ended demo's file is gone (it was left behind: the demo was killed).
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("quill"))).entryList({QStringLiteral("demo-*")}).isEmpty());
}

} // namespace
} // namespace quill
