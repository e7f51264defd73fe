#pragma once
// Test movies made at test time with ffmpeg: 320x64 frames whose 16 bars (20 pixels wide, the lowest
// bit leftmost) show the frame index in binary, H.264 with B-frames and a 12-frame GOP, 5 seconds.
// Made once per run into a folder of the run's own; none where ffmpeg is missing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include "support/TestFolder.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrine::movietest {

// Runs the event loop until `done` holds; false when `ms` went by first.
inline bool waitFor(const std::function<bool()>& done, int ms = 8000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline QString testMovieDir() {
    static const testing::TestFolder dir("movies");
    return QString::fromStdString(dir.path().string());
}

inline bool runFfmpeg(const QStringList& args) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return false;
    QProcess p;
    p.start(ffmpeg, QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The bar movie at `rate` ("24", "25", "24000/1001", "30000/1001"); none without ffmpeg.
inline std::optional<std::string> barMovie(const QString& rate) {
    static std::map<QString, std::optional<std::string>> made;
    if (auto it = made.find(rate); it != made.end())
        return it->second;
    const QString path = QDir(testMovieDir()).filePath("bars-" + QString(rate).replace('/', '_') + ".mp4");
    const bool ok =
        runFfmpeg({"-f", "lavfi", "-i", "color=c=black:s=320x64:r=" + rate + ":d=5", "-vf",
                   "format=gray,geq=lum='255*mod(floor(N/pow(2\\,floor(X/20)))\\,2)',format=yuv420p", "-c:v",
                   "libx264", "-preset", "veryfast", "-crf", "4", "-x264-params",
                   "bframes=3:b-adapt=0:keyint=12:min-keyint=12:scenecut=0", path});
    auto result = ok ? std::optional<std::string>(path.toStdString()) : std::nullopt;
    made[rate] = result;
    return result;
}

// Damaged and odd files, each made once per run; none without ffmpeg.
//
// The bar movie at 25 fps for 8 seconds (200 frames) with its index at the front, a strip of noise above
// the bars making its frames large, cut to the first tenth of its bytes as `head -c` would: the index
// still gives 8 seconds, and the data holds the first second or less.
inline std::optional<std::string> cutOffMovie() {
    static const std::optional<std::string> made = []() -> std::optional<std::string> {
        const QString whole = QDir(testMovieDir()).filePath("whole.mp4");
        const QString cut = QDir(testMovieDir()).filePath("cut off.mp4");
        if (!runFfmpeg({"-f", "lavfi", "-i", "color=c=black:s=320x64:r=25:d=8", "-vf",
                        "format=gray,geq=lum='if(lt(Y\\,8)\\,255*random(0)\\,"
                        "255*mod(floor(N/pow(2\\,floor(X/20)))\\,2))',format=yuv420p",
                        "-c:v", "libx264", "-preset", "veryfast", "-crf", "4", "-x264-params",
                        "bframes=3:b-adapt=0:keyint=12:min-keyint=12:scenecut=0", "-movflags", "+faststart",
                        whole}))
            return std::nullopt;
        QFile in(whole), out(cut);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return std::nullopt;
        out.write(in.read(in.size() / 10));
        return cut.toStdString();
    }();
    return made;
}

// A movie whose frames are not evenly spaced: its first second at 30 frames per second, the rest at 10.
inline std::optional<std::string> variableRateMovie() {
    const QString path = QDir(testMovieDir()).filePath("variable.mp4");
    if (QFile::exists(path) || runFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=64x36:r=30:d=4", "-vf",
                                          "select='lt(n\\,30)+not(mod(n\\,3))'", "-vsync", "vfr", "-c:v",
                                          "libx264", "-preset", "ultrafast", path}))
        return path.toStdString();
    return std::nullopt;
}

// A still picture.
inline std::optional<std::string> stillPicture() {
    const QString path = QDir(testMovieDir()).filePath("still.png");
    if (QFile::exists(path) || runFfmpeg({"-f", "lavfi", "-i", "testsrc2=s=64x36", "-frames:v", "1", path}))
        return path.toStdString();
    return std::nullopt;
}

// Ten grey 3840x2160 pictures at 25 frames per second: small and quick to make, yet decoding them takes
// a few hundred megabytes.
inline std::optional<std::string> hugeMovie() {
    const QString path = QDir(testMovieDir()).filePath("huge.mp4");
    if (QFile::exists(path) || runFfmpeg({"-f", "lavfi", "-i", "color=c=gray:s=3840x2160:r=25:d=0.4", "-c:v",
                                          "libx264", "-preset", "ultrafast", "-g", "25", path}))
        return path.toStdString();
    return std::nullopt;
}

// A sound without pictures.
inline std::optional<std::string> soundOnlyFile() {
    const QString path = QDir(testMovieDir()).filePath("tone.m4a");
    if (QFile::exists(path) || runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", path}))
        return path.toStdString();
    return std::nullopt;
}

// The frame index the bars of a grey picture show; -1 when the picture is not 320x64-shaped.
inline int barIndex(const std::vector<unsigned char>& grey, int width, int height) {
    if (width <= 0 || height <= 0 || grey.size() < static_cast<size_t>(width * height))
        return -1;
    int index = 0;
    const int y = height / 2;
    for (int bar = 0; bar < 16; ++bar) {
        const int x = (bar * 20 + 10) * width / 320;
        if (grey[static_cast<size_t>(y * width + x)] > 128)
            index |= 1 << bar;
    }
    return index;
}

} // namespace tavrine::movietest
