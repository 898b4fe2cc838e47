#pragma once
// A port that answers the update check the way a test script says, and helpers that run
// one check to its end against the loopback server.

#include "LoopbackHttpServer.h"
#include "support/TestSupport.h"
#include "update/AutoUpGraderManagerUnit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class TScriptedPort : public TUpGraderPort {
public:
    TOfferAnswer Answer;               // what AskUser returns
    std::vector<TOfferRequest> Offers; // every dialog shown
    std::vector<std::string> Failures; // every failure message shown
    std::vector<TDownloadResult> Downloads;
    std::vector<std::string> SettingsProblems;

    TOfferAnswer AskUser(const TOfferRequest& Request) override {
        Offers.push_back(Request);
        return Answer;
    }
    void ShowCheckFailed(const std::string& Text) override { Failures.push_back(Text); }
    void ShowDownloadResult(const TDownloadResult& Result) override { Downloads.push_back(Result); }
    void ShowSettingsProblem(const std::string& Message) override {
        SettingsProblems.push_back(Message);
    }
};

// Runs one check to its end; fails the test when it does not end within 10 s.
inline TCheckReport RunCheck(TAutoUpgraderManager& Manager, bool Manual) {
    std::optional<TCheckReport> report;
    const auto started =
        Manager.StartCheck(Manual, [&](const TCheckReport& Done) { report = Done; });
    EXPECT_EQ(started, TAutoUpgraderManager::TStartResult::Started);
    EXPECT_TRUE(WaitFor([&] { return report.has_value(); })) << "the check did not end";
    return report.value_or(TCheckReport{});
}

inline std::string ReadText(const std::filesystem::path& Path) {
    const auto bytes = omm::test::readFile(Path);
    return std::string(bytes.begin(), bytes.end());
}
