// scriptbuild_bench: how long compiling a lesson takes. The lesson is made once in a
// temporary folder: 10 clips of 5 s (MP3 22050 Hz stereo 32 kbit/s, made by ffmpeg) and
// 200 pictures of 240 x 120, 20 per frame block, for LM63.
//   CompileInProcess    the checks (every sound decoded, every picture read), hashing and
//                       writing of the courseware, in this process
//   ScriptBuildProgram  the whole ScriptBuild program, started as the compile control does

#include "ScriptCompiler.h"
#include "codec/uBitmap.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Gives 10 × 20 = 200 pictures and 10 sounds, so the ids run from 1 to 210.
constexpr int Clips = 10;
constexpr int PicturesPerClip = 20;

// Drops info, warnings and refreshes. Any error is thrown as std::runtime_error out of whatever
// called Error.
class TNullSink : public scriptbuild::TMessageSink {
public:
    void Info(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string& Text) override { throw std::runtime_error(Text); }
    void Refresh() override {}
};

struct TLesson {
    fs::path Folder;
    fs::path Script;

    TLesson() {
        // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array and not a
        // string literal.
        char Template[] = "/tmp/scriptbuild-bench-XXXXXX";
        if (!mkdtemp(Template))
            throw std::runtime_error("cannot create a temporary folder");
        Folder = Template;
        // Streams rather than "literal" + std::string: GCC 12 warns falsely on those.
        std::ostringstream Text, Table;
        // Text gathers the script's head and blocks. Table gathers the SetID lines, which are
        // written after every block.
        Text << "LMset LM63\r\nSetOFlashName bench\r\nMCCdef 256";
        // Each clip takes one id for its sound and then one for each of its pictures. Clip 0 gets
        // sound ID1 and pictures ID2 to ID21; clip 1 starts with sound ID22.
        int Id = 1;
        for (int C = 0; C < Clips; ++C) {
            std::ostringstream ClipName;
            ClipName << "clip" << C << ".mp3";
            const fs::path Clip = Folder / ClipName.str();
            QProcess Ffmpeg;
            // The tone is 300 + 40 × C Hz, from 300 Hz for clip 0 up to 660 Hz for clip 9, so no
            // two clips are the same.
            Ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                    QString("sine=frequency=%1:duration=5").arg(300 + 40 * C),
                                    "-ar", "22050", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "32k",
                                    QString::fromStdString(Clip.string())});
            // A timeout of -1 waits with no limit. A failure throws, so the lesson is never left
            // half made.
            if (!Ffmpeg.waitForFinished(-1) || Ffmpeg.exitCode() != 0)
                throw std::runtime_error("ffmpeg failed");
            const int SoundId = Id++;
            Table << "\r\nSetID ID" << SoundId << " \"" << Clip.string() << '"';
            std::ostringstream Pictures;
            for (int P = 0; P < PicturesPerClip; ++P) {
                std::ostringstream Name;
                Name << "p" << C << "_" << P << ".bmp";
                const fs::path Picture = Folder / Name.str();
                TBitmap Bitmap(240, 120);
                for (size_t I = 0; I < Bitmap.DataSize(); ++I)
                    Bitmap.Data()[I] = uint8_t(I * 7 + size_t(C * 31 + P));
                Bitmap.SaveToFile(Picture);
                Pictures << " ID" << Id << " 40 60 0 0 1";
                Table << "\r\nSetID ID" << Id++ << " \"" << Picture.string() << '"';
            }
            // Each block names its clip number C + 1, plays its sound, and shows its 20 pictures
            // with BGCarton before waiting for them to finish.
            Text << "\r\nRem \"\xB5\xDA " << C + 1 << " \xD6\xA1\"\r\nPlaySound ID" << SoundId
                 << " 1 1\r\nBGCarton " << PicturesPerClip << " 0" << Pictures.str()
                 << "\r\nWaitBgFinish 0";
        }
        Script = Folder / "lesson.os";
        // Written in binary mode so the \r\n line ends reach the file unchanged.
        std::ofstream(Script, std::ios::binary) << Text.str() << Table.str();
    }
    ~TLesson() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code Ignored;
        fs::remove_all(Folder, Ignored);
    }
};

TLesson& Lesson() {
    // The function-local static builds the lesson on first use, before either timed loop begins,
    // so ffmpeg's run is never measured. Both benchmarks share it.
    static TLesson L;
    return L;
}

void CompileInProcess(benchmark::State& State) {
    TLesson& L = Lesson();
    TNullSink Sink;
    uint64_t Size = 0;
    for (auto _ : State) {
        // Each iteration compiles the whole lesson again. Only the last iteration's file size is
        // reported.
        const auto Summary = scriptbuild::CompileScript(L.Script.string(), Sink);
        if (!Summary.Written)
            State.SkipWithError("not compiled");
        Size = Summary.FileSize;
    }
    State.counters["owf_bytes"] = double(Size);
}

void ScriptBuildProgram(benchmark::State& State) {
    TLesson& L = Lesson();
    // ScriptBuild is looked for beside this executable, which needs the QCoreApplication made in
    // main.
    const QString Program = QCoreApplication::applicationDirPath() + "/ScriptBuild";
    for (auto _ : State) {
        QProcess P;
        P.start(Program, {"0", QString::fromStdString(L.Script.string())});
        if (!P.waitForFinished(-1) || P.exitCode() != 0)
            State.SkipWithError("ScriptBuild failed");
    }
}

// Real time is used because the second benchmark spends its time in a child process, which this
// process's CPU time would not count.
BENCHMARK(CompileInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScriptBuildProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    // Silences FFmpeg's logging while every sound is decoded during the checks.
    av_log_set_level(AV_LOG_QUIET);
    benchmark::Initialize(&argc, argv);
    // An unknown option stops the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
