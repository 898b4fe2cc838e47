// Sound extraction: names, the second route, the conversion chain and the MP3 written.

#include "acquire/AviFixtures.h"
#include "sound/uDistillSound.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

// The working folder is the user's cache folder, shared by every copy of the programs;
// these tests put libraries of their own (a fake one, none at all) there, so each test
// process has a cache folder of its own.
class PrivateCacheFolder : public ::testing::Environment {
public:
    // Runs once before any test: each process gets a new temporary folder and points
    // XDG_CACHE_HOME at it, overwriting any value already set.
    void SetUp() override {
        folder_ = std::make_unique<TempDir>();
        ::setenv("XDG_CACHE_HOME", folder_->path().c_str(), 1);
    }
    // Releases the folder after the last test.
    void TearDown() override { folder_.reset(); }

private:
    // Held by pointer so the folder is made in SetUp rather than when the object is built.
    std::unique_ptr<TempDir> folder_;
};
// The call registers the environment during static initialisation; googletest takes ownership of
// the object. The variable exists only so the call runs.
[[maybe_unused]] ::testing::Environment* const privateCache =
    ::testing::AddGlobalTestEnvironment(new PrivateCacheFolder);

// A program folder holding the real library, as the build lays it out.
struct ProgramFolder {
    TempDir dir;
    // The default copies the built library; passing an empty path leaves the folder without it,
    // for the tests where the library is missing.
    explicit ProgramFolder(const fs::path& library = builtProgram("libAudioPrep.so")) {
        if (!library.empty())
            fs::copy_file(library, dir / "libAudioPrep.so");
    }
    // Ends in a slash, matching how the other paths here are joined by concatenation.
    std::string path() const { return dir.path().string() + "/"; }
};

// Bit-rate indexes 0 to 17 map in order onto the 18 listed rates, from 8 to 320 kbps; any index
// outside that range, such as -1 or 18, gives -1.
TEST(DistillSoundChain, BitRateListAndIndex) {
    const int expected[] = {8,  16,  24,  32,  40,  48,  56,  64,  80,
                            96, 112, 128, 144, 160, 192, 224, 256, 320};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(TDistillSound::BitRateKbps(i), expected[i]) << i;
    EXPECT_EQ(TDistillSound::BitRateKbps(-1), -1);
    EXPECT_EQ(TDistillSound::BitRateKbps(18), -1);
}

// Each case pairs a source format (bits, channels, rate) with a requested TSoundInfo of channels,
// rate and bit-rate index, then gives the converters and targets it expects. For example, stereo
// 22050 asking for {1, 48000, 5} needs both the channel and the rate converter and gets 48 kbps
// from index 5. Zeros keep the source channels but fall to 22050 Hz and index 0 (8 kbps). Index 99
// falls back to 48 kbps. 96000 Hz is held at 48000.
TEST(DistillSoundChain, ConvertersFollowTheDifferencesOfSourceAndTarget) {
    struct Case {
        int bits, channels, rate;
        TSoundInfo target;
        bool to16, channel, resample;
        int tChannels, tRate, tKbps;
    } cases[] = {
        {16, 2, 22050, {1, 48000, 5}, false, true, true, 1, 48000, 48},
        {16, 2, 22050, {2, 22050, 5}, false, false, false, 2, 22050, 48},
        {8, 1, 22050, {2, 22050, 9}, true, true, false, 2, 22050, 96},
        {16, 2, 44100, {0, 0, 0}, false, false, true, 2, 22050, 8},
        {16, 2, 22050, {0, 0, 99}, false, false, false, 2, 22050, 48},      // defaults
        {16, 2, 48000, {2, 96000, 17}, false, false, false, 2, 48000, 320}, // MP3's top rate
    };
    for (const auto& c : cases) {
        // PlanChain works from the numbers alone, so no file or library is involved here.
        TSoundChain chain = TDistillSound::PlanChain(c.bits, c.channels, c.rate, c.target);
        // Labels any failure in the loop with the source format, since several cases share one set
        // of checks.
        SCOPED_TRACE(std::to_string(c.bits) + "/" + std::to_string(c.channels) + "/" +
                     std::to_string(c.rate));
        EXPECT_EQ(chain.To16Bit, c.to16);
        EXPECT_EQ(chain.ChannelConverter, c.channel);
        EXPECT_EQ(chain.RateConverter, c.resample);
        EXPECT_EQ(chain.TargetChannels, c.tChannels);
        EXPECT_EQ(chain.TargetRate, c.tRate);
        EXPECT_EQ(chain.TargetKbps, c.tKbps);
    }
}

// Three seconds of a stereo 22050 Hz sine are turned into mono 48000 Hz at index 5. ffprobe
// therefore reports 48000 bits per second, which is 48 kbps.
TEST(DistillSoundEncode, MonoAt48000FromStereoAt22050) {
    ProgramFolder program;
    TDistillSound distill(program.path());
    // File names are joined to DistillFolder by plain concatenation, which relies on its trailing
    // slash.
    distill.WaveFile = distill.DistillFolder + "in.wav";
    distill.MP3File = distill.DistillFolder + "in.MP3";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050", "-t", "3",
                        "-ac", "2", "-c:a", "pcm_s16le", distill.WaveFile}));
    distill.SoundInfo = {1, 48000, 5};
    int lastProgress = -1;
    // The callback keeps only the last progress value; it must pass 50 by the end.
    distill.OnProgress = [&](int n) { lastProgress = n; };
    ASSERT_TRUE(distill.EncodeMP3()) << distill.LastError;
    EXPECT_TRUE(distill.LastChain.ChannelConverter);
    EXPECT_TRUE(distill.LastChain.RateConverter);
    EXPECT_FALSE(distill.LastChain.To16Bit);
    EXPECT_EQ(probe(distill.MP3File, "a", "codec_name"), "mp3");
    EXPECT_EQ(probe(distill.MP3File, "a", "channels"), "1");
    EXPECT_EQ(probe(distill.MP3File, "a", "sample_rate"), "48000");
    EXPECT_EQ(probe(distill.MP3File, "a", "bit_rate"), "48000");
    EXPECT_NEAR(probeDuration(distill.MP3File), 3.0, 0.15);
    // A successful encode deletes its input WAV.
    EXPECT_FALSE(fs::exists(distill.WaveFile)) << "the WAV is consumed";
    EXPECT_GT(lastProgress, 50);
    EXPECT_TRUE(distill.Done);
}

// An unsigned 8-bit mono source at the target's own rate needs widening and a channel converter
// but no resampling.
TEST(DistillSoundEncode, EightBitSourceIsWidened) {
    ProgramFolder program;
    TDistillSound distill(program.path());
    distill.WaveFile = distill.DistillFolder + "u8.wav";
    distill.MP3File = distill.DistillFolder + "u8.MP3";
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "sine=sample_rate=22050", "-t", "1", "-ac", "1",
                        "-c:a", "pcm_u8", distill.WaveFile}));
    distill.SoundInfo = {2, 22050, 5};
    ASSERT_TRUE(distill.EncodeMP3()) << distill.LastError;
    EXPECT_TRUE(distill.LastChain.To16Bit);
    EXPECT_TRUE(distill.LastChain.ChannelConverter);
    EXPECT_FALSE(distill.LastChain.RateConverter);
    EXPECT_EQ(probe(distill.MP3File, "a", "channels"), "2");
}

// 4096 bytes of 'x' are not a readable WAV, so encoding fails. No MP3 may be left behind, and the
// error must name the input file.
TEST(DistillSoundEncode, UnreadableWaveLeavesNoMp3) {
    ProgramFolder program;
    TDistillSound distill(program.path());
    distill.WaveFile = distill.DistillFolder + "bad.wav";
    distill.MP3File = distill.DistillFolder + "bad.MP3";
    writeText(distill.WaveFile, std::string(4096, 'x'));
    EXPECT_FALSE(distill.EncodeMP3());
    EXPECT_FALSE(fs::exists(distill.MP3File));
    EXPECT_NE(distill.LastError.find("bad.wav"), std::string::npos);
}

// Each test gets a fresh program folder holding the built library, plus an empty folder for
// videos.
class DistillSoundTest : public ::testing::Test {
protected:
    ProgramFolder program;
    TempDir videos;
};

// rfind with position 0 only matches at the start, so npos means DistillFolder does not begin with
// the program folder. The library there must be a byte-for-byte copy.
TEST_F(DistillSoundTest, LibraryIsInstalledIntoTheDistillFolder) {
    TDistillSound distill(program.path());
    // In the user's working folder, not beside the program (see the folder tests below).
    EXPECT_EQ(distill.DistillFolder.rfind(program.path(), 0), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(distill.LibraryPath()));
    EXPECT_EQ(readFile(distill.LibraryPath()), readFile(program.dir / "libAudioPrep.so"));
}

// For "a.b.avi" the stem stops at the first dot, giving "a.wav" and "a.MP3". The second-route WAV
// has the fixed name "Sound.wav", and both WAVs are gone once Distill returns.
TEST_F(DistillSoundTest, IntermediateNamesUseTheStemBeforeTheFirstDot) {
    const fs::path src = videos / "a.b.avi";
    ASSERT_TRUE(makeAvi(src, "25", 1, AviSound::Mp3));
    TDistillSound distill(program.path());
    distill.SourceFile = src.string();
    std::string mp3 = distill.Distill();
    EXPECT_EQ(mp3, distill.DistillFolder + "a.MP3");
    EXPECT_EQ(distill.WaveFile, distill.DistillFolder + "a.wav");
    EXPECT_EQ(distill.AltWaveFile, distill.DistillFolder + "Sound.wav");
    EXPECT_TRUE(fs::exists(mp3));
    EXPECT_FALSE(fs::exists(distill.WaveFile));
    EXPECT_FALSE(fs::exists(distill.AltWaveFile));
}

// A name with non-ASCII characters and a space must survive the whole chain. DistillToMP3 leaves a
// lowercase ".mp3" beside the video with the requested 22050 Hz, stereo and 48 kbps, and no
// uppercase ".MP3" copy in the working folder.
TEST_F(DistillSoundTest, ToMp3WritesTheModelFormatBesideTheVideo) {
    const fs::path src = videos / "第一课 x.avi";
    ASSERT_TRUE(makeAvi(src, "25", 2, AviSound::Pcm));
    TDistillSound distill(program.path());
    distill.SoundInfo = {2, 22050, 5};
    ASSERT_TRUE(distill.DistillToMP3(src.string())) << distill.LastError;
    const fs::path beside = videos / "第一课 x.mp3";
    EXPECT_EQ(probe(beside, "a", "codec_name"), "mp3");
    EXPECT_EQ(probe(beside, "a", "sample_rate"), "22050");
    EXPECT_EQ(probe(beside, "a", "channels"), "2");
    EXPECT_EQ(probe(beside, "a", "bit_rate"), "48000");
    EXPECT_NEAR(probeDuration(beside), 2.0, 0.15);
    EXPECT_FALSE(fs::exists(distill.DistillFolder + "第一课 x.MP3"));
}

// The program folder here has no library, yet both calls succeed on the existing ".mp3", whose
// text stays "already here"; nothing is written to the working folder.
TEST_F(DistillSoundTest, AnExistingMp3BesideTheVideoIsTakenAsItIs) {
    const fs::path src = videos / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 1, AviSound::Mp3));
    writeText(videos / "clip.mp3", "already here");
    ProgramFolder noLibrary(fs::path{});
    TDistillSound distill(noLibrary.path());
    distill.SourceFile = src.string();
    EXPECT_EQ(distill.Distill(), (videos / "clip.mp3").string());
    EXPECT_TRUE(distill.DistillToMP3(src.string()));
    auto kept = readFile(videos / "clip.mp3");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "already here");
    EXPECT_FALSE(fs::exists(distill.DistillFolder + "clip.MP3"));
}

// With the fake library from FAKE_AUDIOPREP_DIR, the marker file "Sound.wav.second-route" must
// appear, and the resulting MP3 still has to last about the clip's one second.
TEST_F(DistillSoundTest, TooShortFirstWaveFallsBackToTheSecondRoute) {
    ProgramFolder fake(fs::path(FAKE_AUDIOPREP_DIR) / "libAudioPrep.so");
    const fs::path src = videos / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 1, AviSound::Mp3));
    TDistillSound distill(fake.path());
    distill.SourceFile = src.string();
    std::string mp3 = distill.Distill();
    ASSERT_FALSE(mp3.empty()) << distill.LastError;
    EXPECT_TRUE(fs::exists(distill.DistillFolder + "Sound.wav.second-route"));
    EXPECT_NEAR(probeDuration(mp3), 1.0, 0.15);
}

// An AVI without audio fails with NoSoundTrack set and a "no sound track" message, which sets it
// apart from other failures; no MP3 is created beside it.
TEST_F(DistillSoundTest, SourceWithoutSoundTrackIsToldApart) {
    const fs::path src = videos / "silent.avi";
    ASSERT_TRUE(makeAvi(src, "25", 1, AviSound::None));
    TDistillSound distill(program.path());
    EXPECT_FALSE(distill.DistillToMP3(src.string()));
    EXPECT_TRUE(distill.NoSoundTrack);
    EXPECT_FALSE(fs::exists(videos / "silent.mp3"));
    EXPECT_NE(distill.LastError.find("no sound track"), std::string::npos);
}

// A video that is only text and a missing path must each fail with a message naming the cause.
TEST_F(DistillSoundTest, FailuresNameTheFile) {
    writeText(videos / "text.avi", "not a video");
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {(videos / "text.avi").string(), "text.avi"},
        {(videos / "missing.avi").string(), "does not exist"},
    };
    // One object serves both cases, so each check reads the LastError set by the latest call.
    TDistillSound distill(program.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(distill.DistillToMP3(c.file));
        EXPECT_NE(distill.LastError.find(c.says), std::string::npos) << distill.LastError;
    }
    // Failed attempts leave no output in the videos folder.
    EXPECT_EQ(filesIn(videos.path()), std::vector<std::string>{"text.avi"});

    // An empty library path gives a program folder without the library, and the error must then
    // name "libAudioPrep.so".
    ProgramFolder noLibrary(fs::path{});
    const fs::path src = videos / "clip.avi";
    ASSERT_TRUE(makeAvi(src, "25", 1, AviSound::Mp3));
    TDistillSound bare(noLibrary.path());
    EXPECT_FALSE(bare.DistillToMP3(src.string()));
    EXPECT_NE(bare.LastError.find("libAudioPrep.so"), std::string::npos) << bare.LastError;
}

// The working folder is the user's cache folder, even when the program's folder could be
// written: an installed program never writes beside itself.
TEST(DistillSoundFolder, IsTheUsersCacheFolderNeverTheProgramsFolder) {
    // XDG_CACHE_HOME is pointed at a fresh folder here and restored at the end, so later tests
    // keep the private cache set by the global environment.
    ProgramFolder program;
    TempDir cache;
    const char* old = std::getenv("XDG_CACHE_HOME");
    // The optional tells "unset" apart from "set to an empty string", so the exact earlier state
    // can be restored.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    {
        TDistillSound distill(program.path());
        EXPECT_EQ(distill.DistillFolder,
                  (cache / "OndrelMediaMaker" / "DistillSound").string() + "/");
        EXPECT_TRUE(fs::is_regular_file(distill.LibraryPath())) << distill.LibraryPath();
    }
    // The program folder must still hold only the library it started with.
    EXPECT_EQ(filesIn(program.dir.path()), std::vector<std::string>{"libAudioPrep.so"});
    if (saved)
        ::setenv("XDG_CACHE_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

// Without HOME, the folder for intermediate files lies in the shared temporary folder:
// it must be the user's own and private, or nothing is loaded or run from it.
TEST(DistillSoundFolder, WithoutHomeTheFallbackIsPrivateOrRefused) {
    // The destructor restores each variable, including when an ASSERT leaves the test early.
    struct SavedEnv {
        std::string name;
        std::optional<std::string> value;
        explicit SavedEnv(const char* n) : name(n) {
            if (const char* v = std::getenv(n))
                value = v;
        }
        ~SavedEnv() {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    } home("HOME"), cache("XDG_CACHE_HOME"), tmp("TMPDIR");
    TempDir shared;
    ::unsetenv("HOME");
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("TMPDIR", shared.path().c_str(), 1);
    // The fallback folder carries the user id, so each user of the shared temporary folder gets a
    // different name.
    const fs::path own = shared / ("OndrelMediaMaker-" + std::to_string(::getuid()));
    // Nothing can be created under /proc, so this program folder cannot serve as a place to write.
    const std::string unwritableProgram = "/proc/omm-no-such-folder";

    // Made by us: 0700, ours.
    const std::string folder = TDistillSound::ChooseDistillFolder();
    EXPECT_EQ(folder, (own / "DistillSound").string() + "/");
    // lstat does not follow a symlink, so the mode and owner checked are those of the folder entry
    // itself.
    struct stat st {};
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    // Planted by someone else: writable by all, or another user's, with a library in it.
    struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        const char* says;
    } planted[] = {
        {"world-writable", 0777, ::getuid(), "other users can write"},
        {"another user's", 0700, 65534, "belongs to another user"},
    };
    for (const auto& p : planted) {
        SCOPED_TRACE(p.name);
        fs::remove_all(own);
        fs::create_directories(own / "DistillSound");
        fs::copy_file(fs::path(FAKE_AUDIOPREP_DIR) / "libAudioPrep.so",
                      own / "DistillSound" / "libAudioPrep.so");
        ASSERT_EQ(::chmod(own.c_str(), p.mode), 0);
        ASSERT_EQ(::chown(own.c_str(), p.owner, gid_t(-1)), 0);
        std::string why;
        // A refused folder comes back as an empty string, with the reason written to why.
        EXPECT_EQ(TDistillSound::ChooseDistillFolder(&why), "");
        EXPECT_NE(why.find(p.says), std::string::npos) << why;

        TempDir videos;
        ASSERT_TRUE(makeAvi(videos / "clip.avi", "5", 1, AviSound::Pcm));
        TDistillSound distill(unwritableProgram);
        distill.SourceFile = (videos / "clip.avi").string();
        // Distill must refuse before using the planted folder. Afterwards only the planted library
        // is in it and only the source clip is among the videos.
        EXPECT_EQ(distill.Distill(), "");
        EXPECT_NE(distill.LastError.find("no private folder"), std::string::npos)
            << distill.LastError;
        EXPECT_EQ(filesIn(own / "DistillSound"), std::vector<std::string>{"libAudioPrep.so"})
            << "the planted library was not run";
        EXPECT_EQ(filesIn(videos.path()), std::vector<std::string>{"clip.avi"});
    }
}

} // namespace

OMM_TEST_MAIN_WITH_APP
