#pragma once
// The rules of one update check, free of any network or window, so that each rule can be
// checked by a table: when the automatic check stays quiet, when the dialog is offered,
// how "LastVersion" moves, and what is handed to the upgrader when the user confirms.

#include <string>

// What a check knows before it asks the server. AutoDown and LastVersion are the user's
// choices of "MultiAutoUpgrader.ini" and are changed by the check.
struct TUpGraderState {
    bool IsAutomatic = true;    // the start-up check (false: the "检查更新" command)
    bool IsBeta = false;        // the program is a public beta build
    std::string CurrentVersion; // without "V": "1.07.0711"
    bool AutoDown = false;      // the user upgrades manually; skip automatic prompts
    std::string LastVersion;    // newest release version already announced
};

// What the server said; a version is empty when its file could not be had or has none.
struct TServerVersions {
    std::string ReleaseVersion;
    std::string ReleaseInfoAddress;
    std::string BetaVersion;
    std::string BetaInfoAddress;
};

// True for a title with "公测版" (public beta); a release build's title has "正式版".
bool IsBetaTitle(const std::string& Title);

// An automatic check of a release build whose user upgrades manually does not even ask
// the server while the installed version is at least the last announced release.
bool QuietSkip(const TUpGraderState& State);

// Whether the dialog is shown once the server has answered. A manual check always
// offers; an automatic one with prompts on offers a release not yet announced.
bool ShouldOffer(const TUpGraderState& State, const TServerVersions& Server);

// The dialog is about to be shown: an automatic check counts a known release as
// announced now, whatever the user answers.
void NoteOfferShown(TUpGraderState& State, const TServerVersions& Server);

// What the upgrader is given after the user's OK.
struct THandOver {
    bool ChosenRelease = true;
    std::string OfferedVersion;   // the chosen channel's version on the server
    std::string InstalledVersion; // the version the upgrader considers installed
    std::string InfoAddress;      // the chosen channel's information address
};

// Builds the hand-over and advances LastVersion for a manual check that takes an update
// while the server's release is newer than the last announced one.
THandOver HandOver(TUpGraderState& State, const TServerVersions& Server, bool ChosenRelease);

// The upgrader takes the offered version only when it is newer than InstalledVersion
// (it compares version numbers the same way).
bool UpgraderWouldTake(const THandOver& HandOver);
