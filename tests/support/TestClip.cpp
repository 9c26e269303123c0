/*
 * Runs the ffmpeg program to make a short synthetic movie in a temporary folder and loads it into
 * memory. Each step that fails stores its reason in problem_ and returns, leaving bytes_ empty,
 * which is what ok() tests. The folder goes away with the constructor's scope, so the clip lives
 * on in bytes_ alone.
 */
#include "support/TestClip.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quill::test {

TestClip::TestClip(double seconds, int framesPerSecond, int keyFrameInterval, Tracks tracks)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        problem_ = "no temporary folder";
        return;
    }
    const QString file = dir.filePath("clip.mp4");
    const QString length = QString::number(seconds);
    QStringList arguments = {"-v", "error", "-nostdin", "-y",
                             "-f", "lavfi", "-i", QString("testsrc=duration=%1:size=160x120:rate=%2").arg(length).arg(framesPerSecond),
                             "-f", "lavfi", "-i", QString("sine=duration=%1").arg(length),
                             "-shortest", "-c:v", "mpeg4", "-g",
                             QString::number(keyFrameInterval > 0 ? keyFrameInterval : framesPerSecond), "-c:a", "aac"};
    // Both inputs are still given; -an or -vn drops one kind of track from the output.
    if (tracks == Tracks::PictureOnly)
        arguments << "-an";
    else if (tracks == Tracks::SoundOnly)
        arguments << "-vn";
    arguments << "-movflags" << "+faststart" << file;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", arguments);
    if (!ffmpeg.waitForStarted(10000)) {
        problem_ = "ffmpeg could not be started (is it installed?)";
        return;
    }
    // ffmpeg gets two minutes; running out of time counts as failure.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        problem_ = "ffmpeg could not make the test clip: " + ffmpeg.readAllStandardError().toStdString();
        return;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        problem_ = "the test clip cannot be read";
        return;
    }
    bytes_ = in.readAll().toStdString();
}

} // namespace quill::test
