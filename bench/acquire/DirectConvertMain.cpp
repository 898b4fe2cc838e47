// direct_convert: converts AVI files through the direct path (in-process decoding, no
// bitmaps) with the settings omm uses, and prints the wall time and the peak resident
// memory of the run. compare.sh runs it against `omm convert` and plain ffmpeg.
//   direct_convert [--model LM63|LM52|LM41] [--config FILE] [--threads N] FILE.avi...

#include "acquire/uDirectConvert.h"
#include "container/MediaResManagerUnit.h"
#include "core/LMSetControlUnit.h"
#include "core/PublicUnit.h"
#include "core/uProgressSink.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::string model = "LM63", config;
    int threads = 3;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option with a value takes the next argument. An option given last with no value
        // falls through to the '-' check, so a trailing "--threads" prints usage and exits with 2.
        // A value atoi cannot read gives 0 threads.
        if (a == "--model" && i + 1 < argc)
            model = argv[++i];
        else if (a == "--config" && i + 1 < argc)
            config = argv[++i];
        else if (a == "--threads" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (!a.empty() && a[0] == '-') {
            std::cerr << "usage: direct_convert [--model M] [--config FILE] [--threads N] "
                         "FILE.avi...\n";
            return 2;
        } else
            files.push_back(a);
    }
    // An empty file list, or a model whose set cannot be created or has no video format, ends the
    // run with exit code 2 before any settings are read.
    if (files.empty() || !CreateModelSet(model) || !CreateModelSet(model)->HasVideoFormat()) {
        std::cerr << "direct_convert: give AVI files and a device video model\n";
        return 2;
    }
    // Without --config the ini is looked for beside the executable, so a binary in dir/bin reads
    // dir/bin/OndrelMediaMaker.ini.
    const std::string ini = config.empty()
                                ? (fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                                   "OndrelMediaMaker.ini")
                                      .string()
                                : config;
    // The order matters: TPublic must exist before its control can take the model, and the model
    // is set before LoadSettings runs. set is bound only afterwards, so the request fields below
    // read what that load left in LMSet.
    PublicRoot = std::make_unique<TPublic>(nullptr, ini);
    PublicRoot->PublicObject->GUIComponent->LMSetControl->SetModel(model);
    PublicRoot->PublicConst->LoadSettings();
    TLMSetConst& set = *PublicRoot->PublicConst->LMSet;

    int failed = 0;
    for (const std::string& file : files) {
        // The clock starts per file and covers only building the request and the run, not the
        // settings load above.
        const auto t0 = std::chrono::steady_clock::now();
        // The request keeps raw pointers to frames and progress. Both are declared in the loop
        // body, so they live until Run returns, and each file starts with an empty frame manager.
        TMediaResManager frames;
        TNullProgressSink progress;
        TDirectConvertRequest request;
        request.SourceFile = fs::absolute(file).lexically_normal().string();
        // The output goes beside the source with its extension swapped: ".ovi" for LM63 and ".omv"
        // for every other model. Under LM63, clip.avi becomes clip.ovi.
        request.OutputFile = TSystemParameter::ChangeExt(request.SourceFile,
                                                         set.ModelName == "LM63" ? ".ovi" : ".omv");
        request.ModelName = set.ModelName;
        request.Profile = set.VideoInfo.get();
        request.Frames = &frames;
        request.Progress = &progress;
        request.ScaleThreads = threads;
        try {
            // If Run throws, the catch below counts the file as failed and the loop moves on to
            // the next file.
            const TDirectConvertResult r = TDirectConvert().Run(request);
            const double s =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // DurationMs is divided by 1000 to print seconds, so 90500 prints as 90.5 s.
            std::printf("%s -> %s: %lld frames of %lld decoded, %.1f s of video, %.3f s\n",
                        request.SourceFile.c_str(), request.OutputFile.c_str(),
                        static_cast<long long>(r.Frames), static_cast<long long>(r.DecodedFrames),
                        r.DurationMs / 1000.0, s);
        } catch (const std::exception& e) {
            std::cerr << "direct_convert: " << e.what() << "\n";
            ++failed;
        }
    }
    // ru_maxrss is the peak over the whole process, across all files, not per file. On Linux it is
    // in kilobytes, which matches the KB label.
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("peak resident memory: %ld KB\n", self.ru_maxrss);
    // Resetting here destroys TPublic while app, declared earlier in main, is still alive.
    PublicRoot.reset();
    // Exit codes are 0 when every file converted, 1 when any failed, and 2 for usage errors.
    return failed == 0 ? 0 : 1;
}
