// The command line's settings helper, built into this test with the option parser it uses.

#include "CliSettings.h"
#include "CommandRegistry.h"
#include "core/PublicUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace omm::cli {
// main.cpp holds the program's own parser; this one follows its documented contract.
bool takeOption(const std::vector<std::string>& args, size_t& i, const std::string& name,
                std::string& value) {
    // The exact form takes the following argument as the value and consumes both slots: with
    // {"--config", "/x/a.ini"} and i at 0, value becomes "/x/a.ini" and i becomes 2.
    if (args[i] == name) {
        // The name as the last argument has no value to take, so it is a UsageError rather than a
        // read past the end of args.
        if (i + 1 >= args.size())
            throw UsageError{"option " + name + " needs a value"};
        value = args[i + 1];
        i += 2;
        return true;
    }
    // rfind from position 0 is a prefix test. "--config=/y/b.ini" yields "/y/b.ini" and moves i by
    // one. "--config=" yields an empty value here, again with i moved by one.
    if (args[i].rfind(name + "=", 0) == 0) {
        value = args[i].substr(name.size() + 1);
        i += 1;
        return true;
    }
    // On no match, i and value are left untouched, so the caller can try the same argument against
    // other option names.
    return false;
}
} // namespace omm::cli

namespace {

using omm::test::TempDir;

// The three calls walk one list. The first takes the separated form at 0, the second the "=" form
// at 2, and the third stops at "--other" and reports false. An empty value after "=" must be a
// UsageError. settingsFilePath passes a given path through and falls back to a file named
// OndrelMediaMaker.ini when given an empty one.
TEST(CliSettings, ConfigOptionOverridesTheDefaultFile) {
    std::vector<std::string> args{"--config", "/x/a.ini", "--config=/y/b.ini", "--other"};
    std::string file;
    size_t i = 0;
    EXPECT_TRUE(omm::cli::takeConfigOption(args, i, file));
    EXPECT_EQ(file, "/x/a.ini");
    EXPECT_TRUE(omm::cli::takeConfigOption(args, i, file));
    EXPECT_EQ(file, "/y/b.ini");
    EXPECT_FALSE(omm::cli::takeConfigOption(args, i, file));
    std::vector<std::string> empty{"--config="};
    i = 0;
    EXPECT_THROW(omm::cli::takeConfigOption(empty, i, file), omm::cli::UsageError);
    EXPECT_EQ(omm::cli::settingsFilePath("/x/a.ini"), "/x/a.ini");
    EXPECT_EQ(std::filesystem::path(omm::cli::settingsFilePath("")).filename(),
              "OndrelMediaMaker.ini");
}

// The lower-case name "lm41" selects LM41, and the stored CompressGrade of 65 is loaded into that
// model's profile. An unknown model name is a UsageError.
TEST(CliSettings, OpenRootLoadsIntoTheChosenModel) {
    TempDir dir;
    const std::string ini = (dir / "s.ini").string();
    omm::test::writeText(ini, "[CompressParams]\nCompressGrade=65\n");
    const std::unique_ptr<TPublic> root = omm::cli::openRoot(ini, "lm41");
    EXPECT_EQ(root->PublicConst->LMSet->ModelName, "LM41");
    EXPECT_EQ(root->PublicConst->LMSet->VideoInfo->CompressGrade, 65);
    EXPECT_THROW(omm::cli::openRoot(ini, "LM99"), omm::cli::UsageError);
}

// With no model given, the VideoLMSet entry (LM52) chooses the model and PlaySpeed 12 is loaded
// into it. A given model (LM63) overrides the file, and LM17 is refused as a UsageError.
TEST(CliSettings, VideoRootTakesTheLastVideoModelOrRefuses) {
    TempDir dir;
    const std::string ini = (dir / "s.ini").string();
    omm::test::writeText(ini,
                         "[SamplingParameter]\nVideoLMSet=LM52\n[CompressParams]\nPlaySpeed=12\n");
    const std::unique_ptr<TPublic> root = omm::cli::openVideoRoot(ini);
    EXPECT_EQ(root->PublicConst->LMSet->ModelName, "LM52");
    EXPECT_EQ(root->PublicConst->LMSet->VideoInfo->PlaySpeed, 12);
    EXPECT_EQ(omm::cli::openVideoRoot(ini, "LM63")->PublicConst->LMSet->ModelName, "LM63");
    EXPECT_THROW(omm::cli::openVideoRoot(ini, "LM17"), omm::cli::UsageError);
    // With LM75 saved as the video model, the refusal is a runtime_error whose message must name
    // the settings file.
    omm::test::writeText(ini, "[SamplingParameter]\nVideoLMSet=LM75\n");
    try {
        omm::cli::openVideoRoot(ini);
        FAIL() << "a model without device video was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(ini), std::string::npos) << e.what();
    }
}

} // namespace
