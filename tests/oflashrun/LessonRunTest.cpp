// The lesson movie converted on the movie clock for a clip-mode MP3 model, a WAV model
// and in continuous mode: folder layout, segments, pictures and their colours, clips and
// their tones, the script's exact bytes, and the same files on a second run.

#include "LessonSupport.h"

#include "oflash/FlashResManagerUnit.h"
#include "oflash/OwfFormat.h"
#include "oflash/ScriptCompileFactoryUnit.h"
#include "swf/SwfTestWriter.h"

#include <QEventLoop>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace oflashrun;
using omm::test::TempDir;

namespace {

struct RunCase {
    const char* name;
    const char* model;
    bool continuous;
    const char* clipExt;   // extension the script names
    const char* soundFile; // what the Sound folder holds, besides clips
    int rate;              // recording sample rate
};

std::string PrintCase(const testing::TestParamInfo<RunCase>& Info) {
    return Info.param.name;
}

// The GBK bytes of the texts the script carries, from the code page's table.
const std::string CoursewareGbk = "\xCE\xD2\xB5\xC4\xBF\xCE\xBC\xFE"; // 我的课件
const std::string FrameWordGbk = "\xB5\xDA";                          // 第
const std::string FrameUnitGbk = "\xD6\xA1";                          // 帧

class LessonRun : public testing::TestWithParam<RunCase> {
protected:
    static void SetUpTestSuite() {
        Dir = new TempDir;
        ASSERT_TRUE(MakeLesson(*Dir / "lesson.swf"));
    }
    static void TearDownTestSuite() {
        delete Dir;
        Dir = nullptr;
    }
    static TempDir* Dir;
};
TempDir* LessonRun::Dir = nullptr;

} // namespace

TEST_P(LessonRun, SegmentsPicturesClipsAndScript) {
    const RunCase& C = GetParam();
    const fs::path Folder = Dir->path() / C.name;
    fs::create_directories(Folder);
    fs::copy_file(Dir->path() / "lesson.swf", Folder / "lesson.swf");
    Settings S;
    S.model = C.model;
    S.continuous = C.continuous;
    WriteIni(Folder / "t.ini", S);

    FakeCompileStep Compiler;
    std::map<std::string, std::vector<unsigned char>> FirstRun;
    for (int Round = 0; Round < 2; ++Round) {
        Conversion Run(Folder / "lesson.swf", Folder / "t.ini", C.model, &Compiler);
        ASSERT_TRUE(Run.Start()) << Run.control.LastError();
        const fs::path Work = Folder / "lesson";

        // Layout: the work folder holds the two folders and the script.
        EXPECT_TRUE(fs::is_directory(Work / "Image"));
        EXPECT_TRUE(fs::is_directory(Work / "Sound"));
        EXPECT_TRUE(fs::is_regular_file(Work / "lesson.os"));

        // 12 s at 250 ms pictures and 5 s segments: 20, 20 and the last 8 pictures.
        const TFlashResObjectList& List = Run.job.Resources().ResList;
        ASSERT_EQ(List.Count(), 3);
        const std::vector<size_t> PerSegment = {20, 20, 8};
        for (int Seg = 0; Seg < 3; ++Seg) {
            const TFlashResObject& E = *List.Items(Seg);
            EXPECT_EQ(E.SimplingIndex, Seg);
            ASSERT_EQ(E.Pictures.size(), PerSegment[size_t(Seg)]) << "segment " << Seg;
            EXPECT_EQ(E.SoundSimplingSoundPath,
                      (Work / "Sound" / (std::to_string(Seg) + "_0" + C.clipExt)).string());
            for (size_t P = 0; P < E.Pictures.size(); ++P) {
                EXPECT_EQ(E.Pictures[P], (Work / "Image" /
                                          (std::to_string(Seg) + "_" + std::to_string(P) + ".Bmp"))
                                             .string());
                // Each picture shows the part of the movie at its moment.
                const int Ms = Seg * 5000 + int(P + 1) * 250;
                int W = 0, H = 0;
                const auto Pixel = BitmapPixel(E.Pictures[P], 40, 30, &W, &H);
                ASSERT_EQ(Pixel.size(), 3u) << E.Pictures[P];
                EXPECT_EQ(W, 80);
                EXPECT_EQ(H, 60);
                const LessonPart& Part = PartBefore(Ms);
                EXPECT_NEAR(Pixel[0], Part.r, 24) << E.Pictures[P] << " at " << Ms << " ms";
                EXPECT_NEAR(Pixel[1], Part.g, 24) << E.Pictures[P] << " at " << Ms << " ms";
                EXPECT_NEAR(Pixel[2], Part.b, 24) << E.Pictures[P] << " at " << Ms << " ms";
            }
        }
        const TSoundSamplingControl& Sound = Run.control.TakeoutRes.SoundThread.Control;
        EXPECT_EQ(Sound.TotalRecordedMs(), 12000);

        // The sound folder: the clips (clip mode) or the one recording (continuous).
        std::vector<std::string> SoundFiles;
        for (const auto& E : fs::directory_iterator(Work / "Sound"))
            SoundFiles.push_back(E.path().filename().string());
        std::sort(SoundFiles.begin(), SoundFiles.end());
        if (C.continuous) {
            EXPECT_EQ(SoundFiles, std::vector<std::string>{C.soundFile});
            const auto Whole = DecodeSound(Work / "Sound" / C.soundFile, 8000);
            EXPECT_NEAR(double(Whole.size()) / 8000, 12.0, 0.12);
            for (int Part = 0; Part < 6; ++Part)
                EXPECT_EQ(
                    StrongestTone(Whole, 8000, size_t(Part * 16000 + 4000), 8000, LessonTones()),
                    LessonParts()[size_t(Part)].tone)
                    << "part " << Part;
        } else {
            const std::vector<std::string> Clips = {std::string("0_0") + C.clipExt,
                                                    std::string("1_0") + C.clipExt,
                                                    std::string("2_0") + C.clipExt};
            EXPECT_EQ(SoundFiles, Clips);
            const std::vector<double> Seconds = {5.0, 5.0, 2.0};
            for (int Seg = 0; Seg < 3; ++Seg) {
                const auto Clip = DecodeSound(Work / "Sound" / Clips[size_t(Seg)], 8000);
                // MP3 adds the encoder's delay and frame padding (under 0.12 s).
                EXPECT_NEAR(double(Clip.size()) / 8000, Seconds[size_t(Seg)], 0.12)
                    << Clips[size_t(Seg)];
                // 0.5 s into the clip and 0.5 s before its end: the tones of those moments.
                const int StartMs = Seg * 5000;
                for (int Offset : {500, int(Seconds[size_t(Seg)] * 1000) - 500}) {
                    const int Expected = PartBefore(StartMs + Offset + 1).tone;
                    EXPECT_EQ(
                        StrongestTone(Clip, 8000, size_t((Offset - 200) * 8), 1600, LessonTones()),
                        Expected)
                        << Clips[size_t(Seg)] << " at " << Offset << " ms";
                }
            }
            if (std::string(C.clipExt) == ".Wav") {
                // 8000 Hz 16-bit mono: exactly the segment's samples.
                const auto Bytes = omm::test::readFile(Work / "Sound" / "0_0.Wav");
                ASSERT_GE(Bytes.size(), 44u);
                EXPECT_EQ(Bytes[22], 1);                     // channels
                EXPECT_EQ(Bytes[24] | Bytes[25] << 8, 8000); // rate
                EXPECT_EQ(Bytes[34], 16);                    // bits
                EXPECT_NEAR(double(Bytes.size() - 44) / 2, 40000.0, 40.0);
            }
        }

        // The script, byte for byte.
        std::string Expected = "LMset " + std::string(C.model) + "\r\nSetOFlashName " +
                               CoursewareGbk + "\r\nMCCdef 256\r\n";
        std::string Table;
        int Id = 0;
        for (int Seg = 0; Seg < 3; ++Seg) {
            Expected += "Rem \"" + FrameWordGbk + " " + std::to_string(Seg + 1) + " " +
                        FrameUnitGbk + "\"\r\n";
            const std::string Clip =
                (Work / "Sound" / (std::to_string(Seg) + "_0" + C.clipExt)).string();
            Expected += "PlaySound ID" + std::to_string(++Id) + " 1 1\r\n";
            Table += (Table.empty() ? "" : "\r\n") + std::string("SetID ID") + std::to_string(Id) +
                     " \"" + Clip + "\"";
            Expected += "BGCarton " + std::to_string(PerSegment[size_t(Seg)]) + " 0";
            for (size_t P = 0; P < PerSegment[size_t(Seg)]; ++P) {
                Expected += " ID" + std::to_string(++Id) + " 0 0 0 0 1";
                Table += "\r\nSetID ID" + std::to_string(Id) + " \"" +
                         (Work / "Image" / (std::to_string(Seg) + "_" + std::to_string(P) + ".Bmp"))
                             .string() +
                         "\"";
            }
            Expected += "\r\nWaitBgFinish 0\r\n";
        }
        Expected += Table;
        const auto Script = omm::test::readFile(Work / "lesson.os");
        EXPECT_EQ(std::string(Script.begin(), Script.end()), Expected);

        // Clip mode hands the script to the compiler; continuous mode leaves it to the
        // author with one hint.
        if (C.continuous) {
            EXPECT_TRUE(Compiler.compiled.empty());
            EXPECT_EQ(Run.port.boxes, std::vector<std::string>{FlashTexts::HintCaption});
            EXPECT_EQ(Run.port.lines,
                      std::vector<std::string>{std::string(FlashTexts::ScriptPathLine) +
                                               (Work / "lesson.os").string()});
            EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
        } else {
            ASSERT_EQ(Compiler.compiled.size(), size_t(Round + 1));
            EXPECT_EQ(Compiler.compiled.back(), (Work / "lesson.os").string());
            EXPECT_EQ(Run.control.State, TFlashConvertState::fcScripting);
            Compiler.Finish(true);
            EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
            EXPECT_EQ(Run.sink.statuses,
                      (std::vector<std::string>{FlashTexts::Sampling, FlashTexts::Scripting,
                                                FlashTexts::Compiling, FlashTexts::Compiled}));
        }

        // The second run over the first one's results gives the same files.
        if (Round == 0)
            FirstRun = ReadTree(Work);
        else
            EXPECT_TRUE(FirstRun == ReadTree(Work)) << "two runs gave different files";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, LessonRun,
                         testing::Values(RunCase{"ClipsMp3", "LM63", false, ".Mp3", "", 22050},
                                         RunCase{"ClipsWav", "LM24", false, ".Wav", "", 8000},
                                         RunCase{"Continuous", "LM63", true, ".Mp3", "Sound.mp3",
                                                 22050}),
                         PrintCase);

// The whole conversion with the real compiler: the courseware read back holds the
// script's three blocks with their pictures and clips.
TEST(LessonCompile, TheCoursewareHoldsTheSampledLesson) {
    TempDir Dir;
    ASSERT_TRUE(MakeLesson(Dir / "lesson.swf"));
    WriteIni(Dir / "t.ini", Settings{});
    auto Compiler =
        NewScriptCompileStep(omm::test::builtProgram("ScriptBuild").parent_path().string());
    Conversion Run(Dir / "lesson.swf", Dir / "t.ini", "LM63", Compiler.get());
    bool Finished = false, Ok = false;
    std::string Why;
    QEventLoop Wait;
    Run.control.OnFinished = [&](bool Success, const std::string& Reason) {
        Finished = true;
        Ok = Success;
        Why = Reason;
        Wait.quit();
    };
    ASSERT_TRUE(Run.Start()) << Run.control.LastError();
    if (!Finished)
        Wait.exec();
    ASSERT_TRUE(Ok) << Why;
    EXPECT_EQ(Run.control.State, TFlashConvertState::fcIdle);
    EXPECT_EQ(Run.sink.statuses.back(), FlashTexts::Compiled);

    const fs::path Owf = Dir / "lesson" / "lesson.owf";
    ASSERT_TRUE(fs::is_regular_file(Owf));
    const auto Bytes = omm::test::readFile(Owf);
    const owf::TCourseware Courseware =
        owf::ReadOwf(std::vector<uint8_t>(Bytes.begin(), Bytes.end()), Owf.string());
    EXPECT_EQ(Courseware.Head.Model, "LM63");
    ASSERT_EQ(Courseware.Blocks.size(), 3u);
    const std::vector<size_t> PerSegment = {20, 20, 8};
    for (size_t B = 0; B < 3; ++B) {
        EXPECT_EQ(Courseware.Blocks[B].Frame, B + 1);
        EXPECT_EQ(Courseware.Blocks[B].Pictures.size(), PerSegment[B]);
    }
    EXPECT_EQ(Courseware.Resources.size(), 3u + 48u);
    const auto Script = omm::test::readFile(Dir / "lesson" / "lesson.os");
    EXPECT_EQ(Courseware.Script, std::string(Script.begin(), Script.end()));
    for (const owf::TResource& R : Courseware.Resources) {
        if (R.Kind == owf::TResourceKind::Picture) {
            EXPECT_EQ(R.Width, 80u);
            EXPECT_EQ(R.Height, 60u);
        }
    }
}

// File names are bytes: a movie whose name is not UTF-8 (Latin-1 here, as older archives
// name files) opens under its own name; as the script cannot name its work folder, the
// run is refused before anything is made, with the real name and what to do.
TEST(LessonRun, AMovieWhoseNameIsNotUtf8OpensAndIsRefusedForTheRightReason) {
    TempDir Dir;
    ASSERT_TRUE(MakeLesson(Dir / "plain.swf", 2)); // the names go to ffmpeg as text
    const std::string Stem = "le\xe7on";
    fs::rename(Dir / "plain.swf", Dir / (Stem + ".swf"));
    WriteIni(Dir / "t.ini", Settings{});
    Conversion Run(Dir / (Stem + ".swf"), Dir / "t.ini", "LM63");
    EXPECT_FALSE(Run.Start());
    const std::string Why = Run.control.LastError();
    EXPECT_EQ(Why.find("cannot open"), std::string::npos) << Why;
    // The name is shown as text: the byte that is not UTF-8 becomes a replacement mark.
    EXPECT_NE(Why.find(Dir.path().string() + "/le"), std::string::npos) << Why;
    EXPECT_NE(Why.find("on/Image"), std::string::npos) << Why;
    EXPECT_NE(Why.find("move the movie to a folder whose path has none"), std::string::npos) << Why;
    EXPECT_FALSE(fs::exists(Dir / Stem)) << "nothing was made";
}

// A still slide with its narration: one frame, and an event sound the frame starts. The
// run samples until the sound has played, not only the frame's twelfth of a second; a
// movie whose sounds end with it ends at its last frame as before.
TEST(LessonRun, AStillSlideIsSampledUntilItsNarrationEnds) {
    struct Case {
        int SoundMs;
        int MinPictures, MaxPictures;
        bool WaitsForSound;
    } Cases[] = {{3000, 11, 13, true}, {0, 0, 1, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.SoundMs);
        TempDir Dir;
        omm::swftest::SwfTestWriter W(LessonWidth, LessonHeight, 12.0);
        W.Place(W.Rect(0, 0, LessonWidth * 20, LessonHeight * 20, 0xff0000ff), 1);
        if (C.SoundMs > 0) {
            // Uncompressed 16-bit mono at 22 kHz: a 440 Hz tone.
            const uint32_t Samples = uint32_t(22050 * C.SoundMs / 1000);
            std::vector<uint8_t> Pcm;
            for (uint32_t I = 0; I < Samples; ++I) {
                const auto V = int16_t(8000 * std::sin(2 * M_PI * 440 * I / 22050.0));
                Pcm.push_back(uint8_t(V & 0xff));
                Pcm.push_back(uint8_t((uint16_t(V) >> 8) & 0xff));
            }
            W.StartSound(W.DefineSound(3, 2, true, false, Samples, Pcm));
        }
        W.ShowFrame();
        W.Save((Dir / "slide.swf").string());
        WriteIni(Dir / "t.ini", Settings{});
        Conversion Run(Dir / "slide.swf", Dir / "t.ini", "LM63");
        const bool Ok = Run.Start();
        const TTakeoutResControl& Takeout = Run.control.TakeoutRes;
        if (C.WaitsForSound) {
            ASSERT_TRUE(Ok) << Run.control.LastError();
            EXPECT_NE(Takeout.EndReason().find("the end of the sound"), std::string::npos)
                << Takeout.EndReason();
            EXPECT_GE(Takeout.SoundThread.Control.TotalRecordedMs(), C.SoundMs - 100);
        }
        if (!C.WaitsForSound) {
            EXPECT_EQ(Takeout.EndReason(), "the movie's last frame");
        }
        EXPECT_GE(Takeout.PicturesTaken(), C.MinPictures) << Takeout.EndReason();
        EXPECT_LE(Takeout.PicturesTaken(), C.MaxPictures) << Takeout.EndReason();
    }
}
