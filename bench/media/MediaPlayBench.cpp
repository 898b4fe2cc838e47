// media_play_bench [FILE.avi] [SECONDS]
//
// Plays a video in real time through the player, painting every shown frame into an
// image of its size as the window would, and prints the process's CPU time as a share
// of one core. Without FILE it makes a 640x480 29.97 fps MPEG-4 AVI with MP3 sound with
// ffmpeg in a temporary folder.

#include "platform/audio/AudioMixer.h"
#include "platform/media/VideoPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Sums user and system time of the whole process, so work done on other threads is included. The
// microsecond parts are added before dividing: 0.6 s + 0.7 s gives 1300000 µs, which is 1.3 s.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // The temporary folder lives until main returns, so a generated video stays on disk while the
    // player has it open, and it is removed on exit.
    QTemporaryDir temp;
    QString file = args.size() > 1 ? args[1] : QString();
    // Defaults to 15 seconds. The generated clip runs seconds + 2, so in that case the single-shot
    // timer, rather than the player's ended signal, normally stops the run.
    const int seconds = args.size() > 2 ? args[2].toInt() : 15;
    if (file.isEmpty()) {
        file = temp.filePath("bench.avi");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v",
                                "error",
                                "-y",
                                "-f",
                                "lavfi",
                                "-i",
                                "testsrc2=size=640x480:rate=30000/1001",
                                "-f",
                                "lavfi",
                                "-i",
                                "sine=frequency=440:sample_rate=44100",
                                "-t",
                                QString::number(seconds + 2),
                                "-c:v",
                                "mpeg4",
                                "-q:v",
                                "4",
                                "-c:a",
                                "libmp3lame",
                                "-b:a",
                                "128k",
                                file});
        // Waits at most 300000 ms (five minutes). A timeout or a nonzero exit code ends the
        // program with status 1.
        if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitCode() != 0) {
            std::fprintf(stderr, "ffmpeg could not make the test video\n");
            return 1;
        }
    }

    omm::audio::AudioMixer mixer({omm::audio::AudioMixer::Clock::RealTime, false});
    omm::media::VideoPlayer player(mixer);
    if (!player.Open(file.toStdString())) {
        std::fprintf(stderr, "%s\n", player.LastError().c_str());
        return 1;
    }
    // Sized from FrameSize, so it must come after a successful Open.
    QImage screen(player.FrameSize(), QImage::Format_RGB32);
    long painted = 0;
    // Runs once for each frameShown signal. The picture's lock is held from its creation until the
    // lambda returns, which covers the whole drawImage call.
    QObject::connect(&player, &omm::media::VideoPlayer::frameShown, [&] {
        QPainter painter(&screen);
        auto lock = player.Picture().Lock();
        painter.drawImage(0, 0, player.Picture().Image());
        ++painted;
    });
    // Whichever comes first, the end of the video or the timer, leaves app.exec().
    QObject::connect(&player, &omm::media::VideoPlayer::ended, &app, &QCoreApplication::quit);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);

    // CPU and wall time are taken only around Play and the event loop, so making the file and
    // opening it are not counted.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    player.Play();
    app.exec();
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = double(wall.elapsed()) / 1000.0;
    player.Close();

    std::printf("video %dx%d at %.2f fps, %s sound\n", player.FrameSize().width(),
                player.FrameSize().height(), player.FrameRate(),
                player.HasSound() ? "with" : "without");
    std::printf("played %.1f s, painted %ld frames (%.2f per second)\n", elapsed, painted,
                double(painted) / elapsed);
    // The CPU time is divided by the wall time, so 3 s over 15 s prints 20%. Threads working at
    // once can push the figure above 100%.
    std::printf("CPU %.2f s = %.1f%% of one core\n", cpu, 100.0 * cpu / elapsed);
    return 0;
}
