// The installed layout: `cmake --install` into a DESTDIR, made read-only, then the
// installed omm converts a video (both frame paths) and a Flash movie with the installed
// helpers, keeping every user file under HOME's XDG folders and writing nothing into the
// program tree.

#include "acquire/AviFixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <map>

using namespace omm::test;
namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& Text, const std::string& Part) {
    return Text.find(Part) != std::string::npos;
}

// Sets an environment variable for the test's lifetime (children inherit it).
class ScopedEnv {
public:
    ScopedEnv(const char* Name, const std::string& Value)
        : Name_(Name), Had_(qEnvironmentVariableIsSet(Name)), Old_(qgetenv(Name)) {
        qputenv(Name, QByteArray::fromStdString(Value));
    }
    ~ScopedEnv() {
        if (Had_)
            qputenv(Name_, Old_);
        else
            qunsetenv(Name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* Name_;
    bool Had_;
    QByteArray Old_;
};

void SetWritable(const fs::path& Root, bool Writable) {
    const auto perms = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto change = [&](const fs::path& p) {
        if (!fs::is_symlink(p))
            fs::permissions(p, Writable ? fs::perms::owner_write : perms,
                            Writable ? fs::perm_options::add : fs::perm_options::remove);
    };
    change(Root);
    for (const auto& e : fs::recursive_directory_iterator(Root))
        change(e.path());
}

// Every path under Root with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& Root) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& e : fs::recursive_directory_iterator(Root))
        files[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    return files;
}

class InstalledLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScopedEnv destdir("DESTDIR", root.path().string());
        const RunResult r =
            run(OMM_CMAKE, {"--install", OMM_BUILD_DIR, "--prefix", "/usr"}, 600000);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    }
    void TearDown() override {
        std::error_code ec;
        if (fs::exists(root.path(), ec))
            SetWritable(root.path(), true);
    }
    fs::path usr(const std::string& Path) const { return root.path() / "usr" / Path; }

    TempDir root;
};

TEST_F(InstalledLayoutTest, ProgramsInBinHelpersInTheirOwnFolderAndTheDesktopFiles) {
    for (const char* file :
         {"bin/omm", "bin/OndrelMediaMaker", "lib/ondrelmediamaker/vdub",
          "lib/ondrelmediamaker/ScriptBuild", "lib/ondrelmediamaker/PowerOff",
          "lib/ondrelmediamaker/libAudioPrep.so",
          "share/applications/net.ondrel.OndrelMediaMaker.desktop",
          "share/metainfo/net.ondrel.OndrelMediaMaker.metainfo.xml",
          "share/mime/packages/ondrelmediamaker.xml",
          "share/thumbnailers/ondrelmediamaker.thumbnailer",
          "share/icons/hicolor/scalable/apps/net.ondrel.OndrelMediaMaker.svg",
          "share/bash-completion/completions/omm", "share/doc/ondrelmediamaker/copyright"})
        EXPECT_TRUE(fs::is_regular_file(usr(file))) << file;
    // Only the two user-facing programs are on PATH.
    std::vector<std::string> bin = filesIn(usr("bin"));
    std::sort(bin.begin(), bin.end());
    EXPECT_EQ(bin, (std::vector<std::string>{"OndrelMediaMaker", "omm"}));
    // The thumbnailer runs the installed omm.
    const std::vector<unsigned char> entry =
        readFile(usr("share/thumbnailers/ondrelmediamaker.thumbnailer"));
    EXPECT_TRUE(
        Contains(std::string(entry.begin(), entry.end()), "Exec=omm --quiet thumbnail %i %o %s"));
}

TEST_F(InstalledLayoutTest, RunsFromAReadOnlyTreeWithUserFilesUnderHome) {
    TempDir user, media;
    ScopedEnv home("HOME", (user / "home").string());
    ScopedEnv config("XDG_CONFIG_HOME", (user / "config").string());
    ScopedEnv cache("XDG_CACHE_HOME", (user / "cache").string());
    fs::create_directories(user / "home");

    ASSERT_TRUE(makeAvi(media / "clip.avi", "10", 2, AviSound::Mp3));
    fs::copy_file(media / "clip.avi", media / "frames.avi");
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "color=c=green:s=320x240:r=12:d=2", "-f", "lavfi",
                        "-i", "sine=f=700:d=2", "-c:v", "mjpeg", "-q:v", "3", "-c:a", "libmp3lame",
                        "-ar", "22050", "-f", "swf", (media / "lesson.swf").string()}));
    writeText(media / "lesson.ini", "[SamplingParameter]\nImageSimplingTimeSpace=250\n"
                                    "SoundSimplingTimeSpace=1000\n[SimplingArea]\nLeft=0\nTop=0\n"
                                    "Height=240\nWidth=320\n[TargetArea]\nLeft=0\nTop=0\n"
                                    "Height=120\nWidth=160\n[LMSet]\nLMSet=LM63\n");

    SetWritable(root.path(), false);
    const auto before = Snapshot(root.path());
    const std::string omm = usr("bin/omm").string();

    // The user's settings file, wherever the program is.
    RunResult r = run(omm, {"settings"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(
        Contains(r.out, (user / "config" / "OndrelMediaMaker" / "OndrelMediaMaker.ini").string()))
        << r.out;

    // A video through the in-process decoder (sound through the installed libAudioPrep.so)
    // and one through the installed vdub's bitmaps.
    r = run(omm, {"convert", "--model", "LM63", (media / "clip.avi").string()}, 600000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_regular_file(media / "clip.ovi"));
    r = run(omm, {"convert", "--model", "LM52", "--via-frames", (media / "frames.avi").string()},
            600000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_regular_file(media / "frames.omv"));
    EXPECT_TRUE(fs::is_directory(user / "cache" / "OndrelMediaMaker" / "DistillSound"));

    // A Flash movie into courseware, compiled by the installed ScriptBuild; then the
    // script compiled again on its own.
    r = run(
        omm,
        {"oflash", "--config", (media / "lesson.ini").string(), (media / "lesson.swf").string()},
        600000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const fs::path owf = media / "lesson" / "lesson.owf";
    ASSERT_TRUE(fs::is_regular_file(owf)) << r.out << r.err;
    fs::remove(owf);
    r = run(omm, {"compile", (media / "lesson" / "lesson.os").string()}, 600000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_regular_file(owf));

    // The window program starts from there too.
    r = run(usr("bin/OndrelMediaMaker").string(), {"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err;

    EXPECT_EQ(Snapshot(root.path()), before) << "something was written into the program tree";
}

} // namespace
