#pragma once
// The lesson movie of these tests and what a run on it needs: six one-colour parts of
// 2 s, each with its own tone, MP3 stream sound, 12 frames per second, made by ffmpeg's
// swf muxer; a settings file; a conversion on the movie clock with a compile step that
// records what it was asked.

#include "base/ProgressSink.h"
#include "oflash/OFlashJobUnit.h"
#include "oflash/TranslateFlashControlUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace oflashrun {

namespace fs = std::filesystem;

struct LessonPart {
    const char* colour; // ffmpeg colour name
    uint8_t r, g, b;
    int tone; // Hz
};
// The parts in movie order, 2 s each.
const std::vector<LessonPart>& LessonParts();
constexpr int LessonPartMs = 2000;
constexpr int LessonWidth = 160, LessonHeight = 120;

// Makes the lesson (Seconds long, 2 s a part, colours repeating) at Path.
bool MakeLesson(const fs::path& Path, int Seconds = 12, int Width = LessonWidth,
                int Height = LessonHeight);
// The part shown at movie time Ms (the part a picture taken at Ms shows: what was on
// screen up to that moment).
const LessonPart& PartBefore(int Ms);

struct Settings {
    std::string model = "LM63";
    bool continuous = false;
    int imageMs = 250;
    int soundMs = 5000;
    int sampleLeft = 0, sampleTop = 0, sampleWidth = LessonWidth, sampleHeight = LessonHeight;
    int targetLeft = 0, targetTop = 0, targetWidth = 80, targetHeight = 60;
};
void WriteIni(const fs::path& Path, const Settings& S);

// Records what the conversion asked of the window.
class RecordingPort : public TFlashWindowPort {
public:
    void ShowConvertInfo(bool Visible) override {
        calls.push_back(Visible ? "info on" : "info off");
    }
    void AddInfoLine(const std::string& Line) override { lines.push_back(Line); }
    void ClearInfoLines() override { lines.clear(); }
    void ShowMessageBox(const std::string& Caption, const std::string&) override {
        boxes.push_back(Caption);
    }
    std::vector<std::string> calls, lines, boxes;
};

class RecordingSink : public TProgressSink {
public:
    void BeginProgress(const std::string&) override {}
    void SetProgress(int, const std::string&) override {}
    void EndProgress() override {}
    void ShowStatus(const std::string& Text, bool) override { statuses.push_back(Text); }
    std::vector<std::string> statuses;
};

// A compile step that records its calls; Finish ends the "compile".
class FakeCompileStep : public TScriptCompileStep {
public:
    void KillCompiler() override { ++kills; }
    void ClearLines() override {}
    bool Compile(const std::string& Script, std::string& Error) override {
        compiled.push_back(Script);
        if (!startable)
            Error = "cannot start";
        return startable;
    }
    void Finish(bool Ok) {
        if (OnFinished)
            OnFinished(Ok, Ok ? "" : "refused");
    }
    std::vector<std::string> compiled;
    int kills = 0;
    bool startable = true;
};

// One conversion of a movie on the movie clock.
struct Conversion {
    Conversion(const fs::path& Movie, const fs::path& Ini, const std::string& Model,
               TScriptCompileStep* Compiler = nullptr);

    std::unique_ptr<TLMSetConst> modelSet;
    TSystemParameter system;
    TOFlashJob job{TOFlashClockKind::Movie};
    RecordingPort port;
    RecordingSink sink;
    TTranslateFlashControl control;
    // Every end the conversion told (true: complete), with its reason.
    std::vector<std::pair<bool, std::string>> ends;

    // Begins the conversion, which on the movie clock samples to its end within the call:
    // false when it was refused or has already told a failure.
    bool Start() { return control.Start() && (ends.empty() || ends.back().first); }
};

// Every file under Folder (relative names) with its bytes.
std::map<std::string, std::vector<unsigned char>> ReadTree(const fs::path& Folder);

// A 24-bit bitmap's pixel at (X, Y): {r, g, b}.
std::vector<int> BitmapPixel(const fs::path& Path, int X, int Y, int* Width = nullptr,
                             int* Height = nullptr);

// A sound file decoded by ffmpeg to mono 16-bit at Rate.
std::vector<int16_t> DecodeSound(const fs::path& Path, int Rate);
// The tone among Candidates that is strongest in Samples[From, From + Count).
int StrongestTone(const std::vector<int16_t>& Samples, int Rate, size_t From, size_t Count,
                  const std::vector<int>& Candidates);
std::vector<int> LessonTones();

} // namespace oflashrun
