// The rules of the update check without network or window: version numbers, the
// information file, the addresses, the decision table and the offer dialog's rules.

#include "update/AutoUpGraderManagerUnit.h"
#include "update/UpGraderDecisionUnit.h"
#include "update/UpGraderInfoFileUnit.h"
#include "update/UpGraderOfferUnit.h"
#include "update/UpGraderTransferUnit.h"
#include "update/UpGraderVersionUnit.h"

#include <gtest/gtest.h>

namespace {

// ---- Version numbers ---------------------------------------------------------------------

struct NumberRow {
    const char* text;
    int32_t number;
};

// Each row pairs a text with the number VersionToNumber must give. The rows show that a dot counts
// as a 0 digit, so "1.07.0711" reads as 100700711 and "1.08" as 1008. Any other character, or a
// value past the int32_t range, gives 0.
class VersionNumber : public testing::TestWithParam<NumberRow> {};

TEST_P(VersionNumber, FollowsTheDigitRules) {
    EXPECT_EQ(VersionToNumber(GetParam().text), GetParam().number) << GetParam().text;
}

// "$10" and "0x10" show that no number prefix is read. "-1.0" keeps its sign as -100.
// "2.14748.3647" reads as 201474803647 and "9.99.99999" as 9099099999, both above 2147483647, so
// both give 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, VersionNumber,
    testing::Values(NumberRow{"V1.07.0711", 100700711}, NumberRow{"1.07.0711", 100700711},
                    NumberRow{"1.08.0801", 100800801}, NumberRow{"1.08", 1008},
                    NumberRow{"VV2.0", 200}, NumberRow{"2.0V", 200},
                    // Only two "V" go; a lower-case "v" is not removed.
                    NumberRow{"VVV1", 0}, NumberRow{"v1.0", 0}, NumberRow{"", 0},
                    NumberRow{"abc", 0}, NumberRow{"1.08b", 0}, NumberRow{"1.0 ", 0},
                    NumberRow{"$10", 0}, NumberRow{"0x10", 0},
                    // Beyond 32 bits is not a number either.
                    NumberRow{"2.14748.3647", 0}, NumberRow{"2147483647", 2147483647},
                    NumberRow{"9.99.99999", 0}, NumberRow{"-1.0", -100}));

struct NewerRow {
    const char* oldVersion;
    const char* newVersion;
    bool orEqual;
    bool newer;
};

class Newer : public testing::TestWithParam<NewerRow> {};

// IsNewer compares the two numbers, and orEqual lets equal numbers count as newer. For example,
// 100700711 for "1.07.0711" beats 1008 for "1.08". "garbage" and "0.0" are both 0, so only orEqual
// makes that pair newer.
TEST_P(Newer, ComparesTheNumbers) {
    const NewerRow& row = GetParam();
    EXPECT_EQ(IsNewer(row.oldVersion, row.newVersion, row.orEqual), row.newer)
        << row.oldVersion << " -> " << row.newVersion;
}

INSTANTIATE_TEST_SUITE_P(Pairs, Newer,
                         testing::Values(NewerRow{"1.07.0711", "1.08.0801", false, true},
                                         NewerRow{"1.08.0801", "1.07.0711", false, false},
                                         NewerRow{"1.07.0711", "1.07.0711", false, false},
                                         NewerRow{"1.07.0711", "1.07.0711", true, true},
                                         NewerRow{"1.07.0711", "V1.07.0711", true, true},
                                         // Widths must stay: 1.08 is 1008.
                                         NewerRow{"1.07.0711", "1.08", false, false},
                                         // An empty or broken version counts as 0.
                                         NewerRow{"1.07.0711", "", false, false},
                                         NewerRow{"", "1.07.0711", false, true},
                                         NewerRow{"garbage", "0.0", true, true}));

// LowerVersion takes one from a leading digit only. A leading 0, a leading non-digit such as "V",
// or an empty text leaves the text as it is. CurrentVersionOf drops a "V" at the front or at the
// end.
TEST(LowerVersion, LowersTheFirstDigitNeverBelowZero) {
    EXPECT_EQ(LowerVersion("1.07.0711"), "0.07.0711");
    EXPECT_EQ(LowerVersion("9.1"), "8.1");
    EXPECT_EQ(LowerVersion("0.07.0711"), "0.07.0711");
    EXPECT_EQ(LowerVersion(""), "");
    EXPECT_EQ(LowerVersion("V1.07"), "V1.07");
    EXPECT_EQ(CurrentVersionOf("V1.07.0711"), "1.07.0711");
    EXPECT_EQ(CurrentVersionOf("1.07V"), "1.07");
}

// ---- Information file and addresses ------------------------------------------------------

struct InfoRow {
    // The lambda below uses this as the test name suffix, so googletest needs each name to be
    // unique and made only of letters, digits and underscores.
    const char* name;
    std::string bytes;
    const char* version;
    const char* download;
    const char* sha256;
};

class InfoFile : public testing::TestWithParam<InfoRow> {};

// ParseInfoFile works on the bytes alone. A field the bytes do not give comes back as an empty
// string, which is why each row names all three.
TEST_P(InfoFile, IsReadFromMemory) {
    const TUpgradeInfo info = ParseInfoFile(GetParam().bytes);
    EXPECT_EQ(info.Version, GetParam().version);
    EXPECT_EQ(info.DownloadUrl, GetParam().download);
    EXPECT_EQ(info.Sha256, GetParam().sha256);
}

const std::string Sha(64, 'a');

// A line may end in CR LF, LF or a lone CR. Spaces and tabs are trimmed and the marker is matched
// in any case. The first version line counts. A checksum comes back in lower case, and only when
// it is 64 hex digits; otherwise it is empty.
INSTANTIATE_TEST_SUITE_P(
    Files, InfoFile,
    testing::Values(
        InfoRow{"CrLf", "; OndrelMediaMaker\r\n#version=1.08.0801\r\n#date=2007-08-01\r\n",
                "1.08.0801", "", ""},
        InfoRow{"TrimmedAndUpperCase", "  \t#VERSION=1.08.0801  \n", "1.08.0801", "", ""},
        InfoRow{"FirstLineWins", "#version=1.08.0801\n#version=2.00.0000\n", "1.08.0801", "", ""},
        InfoRow{"NoVersionLine", "#date=2007\n", "", "", ""},
        InfoRow{"BareMarker", "#version\n", "", "", ""},
        // The nine characters go whatever they are, as older readers do it.
        InfoRow{"OtherSeparator", "#version 1.08.0801\n", "1.08.0801", "", ""},
        InfoRow{"CrOnly", "x\r#version=3.00.0000\r", "3.00.0000", "", ""},
        InfoRow{"PackageLines",
                "#version=1.08.0801\n#download=https://h/p.tar.gz\n#SHA256=" +
                    std::string(64, 'A') + "\n",
                "1.08.0801", "https://h/p.tar.gz",
                "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                "aaaaaaaaaaaaaaaa"},
        InfoRow{"ShortChecksumIsNone", "#version=1\n#sha256=abcd\n", "1", "", ""},
        InfoRow{"NonHexChecksumIsNone", "#version=1\n#sha256=" + std::string(64, 'g') + "\n", "1",
                "", ""},
        InfoRow{"Empty", "", "", "", ""}),
    [](const testing::TestParamInfo<InfoRow>& info) { return info.param.name; });

TEST(InfoAddress, BetaFileIsTheReleaseFileWithTest) {
    // "_test" goes before a "_setup" matched in any case, keeping the name's own case and any
    // query after it. A name without "_setup" gets "_test" before its extension. A dot in a
    // directory such as "v1.2" is not taken for an extension.
    EXPECT_EQ(BetaInfoUrlOf("https://h/a/OMM_setup.inf"), "https://h/a/OMM_test_setup.inf");
    EXPECT_EQ(BetaInfoUrlOf("http://h:80/OMM_SETUP.INF?x=1"), "http://h:80/OMM_test_SETUP.INF?x=1");
    EXPECT_EQ(BetaInfoUrlOf("https://h/v1.2/info.txt"), "https://h/v1.2/info_test.txt");
    EXPECT_EQ(BetaInfoUrlOf("https://h/v1.2/info"), "https://h/v1.2/info_test");

    // A text already carrying "#url1=" keeps it, and one without gets it added. The beta address
    // is derived from the release address by the same "_test" rule.
    const TIPAddress given("#url1=http://127.0.0.1:8/X_setup.inf");
    EXPECT_EQ(given.ReleaseInfoAddress, "#url1=http://127.0.0.1:8/X_setup.inf");
    EXPECT_EQ(given.BetaInfoAddress, "#url1=http://127.0.0.1:8/X_test_setup.inf");
    EXPECT_EQ(TIPAddress("http://h/X_setup.inf").ReleaseInfoAddress, "#url1=http://h/X_setup.inf");
    // A default TIPAddress yields an address that InfoUrlOf resolves to DefaultReleaseInfoUrl.
    EXPECT_EQ(InfoUrlOf(TIPAddress().ReleaseInfoAddress), std::string(DefaultReleaseInfoUrl));
    // Found by the update information fuzzer: the prefix alone is no address.
    EXPECT_EQ(InfoUrlOf(TIPAddress("#url1=").ReleaseInfoAddress),
              std::string(DefaultReleaseInfoUrl));
    // InfoUrlOf drops the "#url1=" prefix and passes an address without it through unchanged.
    EXPECT_EQ(InfoUrlOf("#url1=https://h/x"), "https://h/x");
    EXPECT_EQ(InfoUrlOf("https://h/x"), "https://h/x");
}

// ---- Decision table ----------------------------------------------------------------------

struct DecisionRow {
    const char* name;
    // beta, automatic and autoDown fill the state flags, and last is its LastVersion. release and
    // betaVersion are what the server reports. quietSkip and offer are the expected outcomes.
    bool beta;
    bool automatic;
    bool autoDown;
    const char* last;
    const char* release;
    const char* betaVersion;
    bool quietSkip;
    bool offer;
};

class Decision : public testing::TestWithParam<DecisionRow> {};

// From the rows: a quiet skip happens only for an automatic release build with autoDown and a
// LastVersion not newer than the installed one. A manual check offers even with no versions. An
// automatic release build offers a release newer than both the installed version and LastVersion;
// with autoDown, a release equal to a newer LastVersion is offered too. A beta build offers here
// only for a newer beta when autoDown is set, and only for a newer release when it is not.
TEST_P(Decision, SkipsAndOffersAsTheRulesSay) {
    const DecisionRow& row = GetParam();
    // Positional initialisation, so the order (automatic, beta, installed, autoDown, LastVersion)
    // must match the members of TUpGraderState. Likewise release version, release address, beta
    // version and beta address must match TServerVersions.
    TUpGraderState state{row.automatic, row.beta, "1.07.0711", row.autoDown, row.last};
    const TServerVersions server{row.release, "#url1=r", row.betaVersion, "#url1=b"};
    EXPECT_EQ(QuietSkip(state), row.quietSkip);
    // A skipped check never gets to the offer.
    EXPECT_EQ(!QuietSkip(state) && ShouldOffer(state, server), row.offer);
}

// The installed version is 1.07.0711 in every row.
INSTANTIATE_TEST_SUITE_P(
    Table, Decision,
    testing::Values(
        // name                      beta   auto   down   last         release      beta
        DecisionRow{"FirstAutoNewRelease", false, true, false, "1.07.0711", "1.08.0801", "", false,
                    true},
        DecisionRow{"AutoReleaseAnnounced", false, true, false, "1.08.0801", "1.08.0801", "", false,
                    false},
        DecisionRow{"AutoNothingNew", false, true, false, "1.07.0711", "1.07.0711", "1.09.0901",
                    false, false},
        DecisionRow{"AutoDownSkips", false, true, true, "1.07.0711", "1.08.0801", "", true, false},
        DecisionRow{"AutoDownOlderLastSkips", false, true, true, "1.06.0601", "1.08.0801", "", true,
                    false},
        // AutoDown but a newer release was announced: ask, and offer what is newer.
        DecisionRow{"AutoDownNewerLastAsks", false, true, true, "1.08.0801", "1.08.0801", "", false,
                    true},
        DecisionRow{"AutoDownNewerLastEqual", false, true, true, "1.08.0801", "1.07.0711", "",
                    false, false},
        DecisionRow{"ManualAlwaysOffers", false, false, false, "1.07.0711", "1.07.0711", "", false,
                    true},
        DecisionRow{"ManualNoVersions", false, false, true, "1.07.0711", "", "", false, true},
        DecisionRow{"ManualNeverSkips", false, false, true, "1.07.0711", "1.07.0711", "", false,
                    true},
        // Beta builds always ask; with prompts on they follow the release too.
        DecisionRow{"BetaAutoDownNewBeta", true, true, true, "1.07.0711", "1.07.0711", "1.09.0901",
                    false, true},
        DecisionRow{"BetaAutoDownNoNewBeta", true, true, true, "1.07.0711", "1.08.0801",
                    "1.07.0711", false, false},
        DecisionRow{"BetaPromptsNewRelease", true, true, false, "1.07.0711", "1.08.0801", "", false,
                    true},
        DecisionRow{"BetaPromptsOnlyBetaNew", true, true, false, "1.07.0711", "1.07.0711",
                    "1.09.0901", false, false},
        DecisionRow{"BrokenReleaseVersion", false, true, false, "1.07.0711", "1.08b", "", false,
                    false}),
    [](const testing::TestParamInfo<DecisionRow>& info) { return info.param.name; });

struct HandOverRow {
    const char* name;
    bool beta;
    bool automatic;
    const char* last;
    const char* release;
    const char* betaVersion;
    // true when the user picked the release item, false for the beta item.
    bool chosenRelease;
    const char* installed; // handed to the upgrader
    const char* address;   // chosen information address
    const char* lastAfter; // LastVersion after the OK
    bool upgraderTakes;
};

class HandOverTable : public testing::TestWithParam<HandOverRow> {};

// When the chosen version is not newer than the installed one, the installed version handed over
// is lowered with LowerVersion, so "1.07.0711" becomes "0.07.0711". In every row UpgraderWouldTake
// then holds.
TEST_P(HandOverTable, LowersTheInstalledVersionWhereTheUserWantsTheSameOrOlder) {
    const HandOverRow& row = GetParam();
    TUpGraderState state{row.automatic, row.beta, "1.07.0711", false, row.last};
    // An address is given only for a version the server reported; row.release[0] tests the C
    // string for emptiness.
    const TServerVersions server{row.release, row.release[0] ? "#url1=r" : "", row.betaVersion,
                                 row.betaVersion[0] ? "#url1=b" : ""};
    const THandOver handOver = HandOver(state, server, row.chosenRelease);
    EXPECT_EQ(handOver.InstalledVersion, row.installed);
    EXPECT_EQ(handOver.InfoAddress, row.address);
    // HandOver changes LastVersion in place. A manual check raises it to a newer release whichever
    // item was picked. An automatic check leaves it alone, and an older release never lowers it.
    EXPECT_EQ(state.LastVersion, row.lastAfter);
    EXPECT_EQ(UpgraderWouldTake(handOver), row.upgraderTakes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandOverTable,
    testing::Values(HandOverRow{"NewerRelease", false, true, "1.08.0801", "1.08.0801", "", true,
                                "1.07.0711", "#url1=r", "1.08.0801", true},
                    HandOverRow{"SameReleaseManual", false, false, "1.07.0711", "1.07.0711", "",
                                true, "0.07.0711", "#url1=r", "1.07.0711", true},
                    HandOverRow{"ManualAdvancesLast", false, false, "1.07.0711", "1.08.0801", "",
                                true, "1.07.0711", "#url1=r", "1.08.0801", true},
                    HandOverRow{"ManualBetaAdvancesLastToo", false, false, "1.07.0711", "1.08.0801",
                                "1.09.0901", false, "1.07.0711", "#url1=b", "1.08.0801", true},
                    HandOverRow{"AutomaticKeepsLast", false, true, "1.07.0711", "1.08.0801", "",
                                true, "1.07.0711", "#url1=r", "1.07.0711", true},
                    HandOverRow{"NewerBeta", false, false, "1.07.0711", "", "1.09.0901", false,
                                "1.07.0711", "#url1=b", "1.07.0711", true},
                    HandOverRow{"SameBeta", true, false, "1.07.0711", "", "1.07.0711", false,
                                "0.07.0711", "#url1=b", "1.07.0711", true},
                    // A beta build taking the release always lowers: the release may be older.
                    HandOverRow{"BetaBuildTakesRelease", true, false, "1.07.0711", "1.08.0801", "",
                                true, "0.07.0711", "#url1=r", "1.08.0801", true},
                    HandOverRow{"BetaBuildOlderRelease", true, false, "1.07.0711", "1.06.0601", "",
                                true, "0.07.0711", "#url1=r", "1.07.0711", true}),
    [](const testing::TestParamInfo<HandOverRow>& info) { return info.param.name; });

TEST(Decision, AnAutomaticOfferAnnouncesTheRelease) {
    // NoteOfferShown stores the release version as LastVersion only for an automatic check that
    // got a release version; a manual check leaves it unchanged.
    TUpGraderState automatic{true, false, "1.07.0711", false, "1.07.0711"};
    NoteOfferShown(automatic, {"1.08.0801", "#url1=r", "", ""});
    EXPECT_EQ(automatic.LastVersion, "1.08.0801");
    TUpGraderState noRelease{true, true, "1.07.0711", true, "1.07.0711"};
    NoteOfferShown(noRelease, {"", "", "1.09.0901", "#url1=b"});
    EXPECT_EQ(noRelease.LastVersion, "1.07.0711");
    TUpGraderState manual{false, false, "1.07.0711", false, "1.07.0711"};
    NoteOfferShown(manual, {"1.08.0801", "#url1=r", "", ""});
    EXPECT_EQ(manual.LastVersion, "1.07.0711");
}

// The two titles differ only in the marker inside the brackets, and the build kind is judged by
// that marker.
TEST(Decision, BetaBuildsAreToldByTheirTitle) {
    EXPECT_TRUE(IsBetaTitle("OndrelMediaMaker(公测版)"));
    EXPECT_FALSE(IsBetaTitle("OndrelMediaMaker(正式版)"));
}

// ---- Offer dialog rules ------------------------------------------------------------------

TEST(OfferRules, ItemsTipsAndChoice) {
    // OfferItemTexts puts a space before each text, release first, and leaves out an empty one, so
    // with no release the beta item is at index 0. IsBetaItem and OfferItemTip take the item text
    // with its leading space.
    TOfferRequest request;
    request.ReleaseItemText = "正式版 (V1.08.0801)";
    request.BetaItemText = "公测版 (V1.09.0901)";
    const auto items = OfferItemTexts(request);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], " 正式版 (V1.08.0801)");
    EXPECT_EQ(items[1], " 公测版 (V1.09.0901)");
    EXPECT_FALSE(IsBetaItem(items[0]));
    EXPECT_TRUE(IsBetaItem(items[1]));
    EXPECT_EQ(OfferItemTip(items[0]),
              "正式版经过部分公测，具有较高稳定性，但可能功能不如公测版更新更全！");
    EXPECT_EQ(OfferItemTip(items[1]), "公测版版本较新，功能更新更全，但稳定性有待公众测试！");
    request.ReleaseItemText.clear();
    EXPECT_EQ(OfferItemTexts(request), std::vector<std::string>{" 公测版 (V1.09.0901)"});
}

// In these rows, a beta title with two items preselects index 1, any other title or a single item
// gives 0, and no items gives -1.
TEST(OfferRules, BetaBuildsPreselectTheBetaOfTwo) {
    EXPECT_EQ(PreselectedItem("OndrelMediaMaker(公测版)", 2), 1);
    EXPECT_EQ(PreselectedItem("OndrelMediaMaker(公测版)", 1), 0);
    EXPECT_EQ(PreselectedItem("OndrelMediaMaker(正式版)", 2), 0);
    EXPECT_EQ(PreselectedItem("OndrelMediaMaker(正式版)", 0), -1);
}

// A fixed label goes before the title, and the version follows after a space only when the title
// does not already contain it.
TEST(OfferRules, MyVersionAddsTheVersionOnlyWhenTheTitleLacksIt) {
    EXPECT_EQ(MyVersionText("OndrelMediaMaker(正式版)", "V1.07.0711"),
              "当前版本：OndrelMediaMaker(正式版) V1.07.0711");
    EXPECT_EQ(MyVersionText("OMM V1.07.0711", "V1.07.0711"), "当前版本：OMM V1.07.0711");
}

// before is every item's tick, changed is the toggled index, ticked is its new state, and after is
// the expected list.
struct TickRow {
    std::vector<bool> before;
    int changed;
    bool ticked;
    std::vector<bool> after;
};

class SingleTickTable : public testing::TestWithParam<TickRow> {};

// Ticking an item clears all the others. Unticking clears only that item, so another tick
// survives. An index outside the list returns the list unchanged.
TEST_P(SingleTickTable, KeepsAtMostOneTick) {
    const TickRow& row = GetParam();
    EXPECT_EQ(SingleTick(row.before, row.changed, row.ticked), row.after);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleTickTable,
                         testing::Values(TickRow{{false, false}, 0, true, {true, false}},
                                         TickRow{{true, false}, 1, true, {false, true}},
                                         TickRow{{true, false}, 0, false, {false, false}},
                                         TickRow{{false, true}, 1, true, {false, true}},
                                         TickRow{{true, true}, 0, false, {false, true}},
                                         TickRow{{true}, 3, true, {true}}));

} // namespace

namespace {

// With the third argument false, http or https targets are accepted, except https to http. With it
// true, only https is accepted. Any other scheme is refused.
TEST(Redirects, NeverToAWeakerOrForeignScheme) {
    const QUrl http("http://h/a"), https("https://h/a");
    EXPECT_TRUE(IsSafeRedirect(http, QUrl("http://h/b"), false));
    EXPECT_TRUE(IsSafeRedirect(http, QUrl("https://h/b"), false));
    EXPECT_TRUE(IsSafeRedirect(https, QUrl("https://h/b"), true));
    EXPECT_FALSE(IsSafeRedirect(https, QUrl("http://h/b"), false));
    EXPECT_FALSE(IsSafeRedirect(http, QUrl("http://h/b"), true));
    EXPECT_FALSE(IsSafeRedirect(http, QUrl("file:///etc/passwd"), false));
    EXPECT_FALSE(IsSafeRedirect(http, QUrl("ftp://h/b"), false));
}

} // namespace
