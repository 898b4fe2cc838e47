/*
 * Pure rules over TUpGraderState and TServerVersions, called by the check in order: QuietSkip
 * before any fetch, ShouldOffer once the server answered, NoteOfferShown before the dialog, and
 * HandOver and UpgraderWouldTake after an OK. Only NoteOfferShown and HandOver change the state.
 */
#include "update/UpGraderDecisionUnit.h"

#include "update/UpGraderVersionUnit.h"

bool IsBetaTitle(const std::string& Title) {
    // Upper-casing leaves the Chinese characters alone, so a plain search serves.
    return Title.find("公测版") != std::string::npos;
}

bool QuietSkip(const TUpGraderState& State) {
    return !State.IsBeta && State.IsAutomatic && State.AutoDown &&
           IsNewer(State.LastVersion, State.CurrentVersion, true);
}

bool ShouldOffer(const TUpGraderState& State, const TServerVersions& Server) {
    // As UpgraderWouldTake uses it, IsNewer(A, B) asks whether B is newer than A. With an empty
    // server version for the build's channel, the offer depends only on the override below.
    bool offer = State.IsBeta ? IsNewer(State.CurrentVersion, Server.BetaVersion)
                              : IsNewer(State.CurrentVersion, Server.ReleaseVersion);
    // A manual check offers regardless. An automatic check with prompts on is decided by the
    // release channel against LastVersion alone, even for a beta build. An automatic check with
    // AutoDown set keeps the comparison above.
    if (!State.IsAutomatic)
        offer = true;
    else if (!State.AutoDown)
        offer = IsNewer(State.LastVersion, Server.ReleaseVersion);
    return offer;
}

void NoteOfferShown(TUpGraderState& State, const TServerVersions& Server) {
    if (State.IsAutomatic && !Server.ReleaseVersion.empty())
        State.LastVersion = Server.ReleaseVersion;
}

THandOver HandOver(TUpGraderState& State, const TServerVersions& Server, bool ChosenRelease) {
    THandOver result;
    result.ChosenRelease = ChosenRelease;
    std::string installed = State.CurrentVersion;
    if (!ChosenRelease) {
        if (IsNewer(Server.BetaVersion, installed, true))
            installed = LowerVersion(installed);
        result.OfferedVersion = Server.BetaVersion;
        result.InfoAddress = Server.BetaInfoAddress;
    } else {
        if (State.IsBeta || IsNewer(Server.ReleaseVersion, installed, true))
            installed = LowerVersion(installed);
        result.OfferedVersion = Server.ReleaseVersion;
        result.InfoAddress = Server.ReleaseInfoAddress;
    }
    result.InstalledVersion = installed;
    // Only a manual check moves LastVersion here, and only forward to a release not yet announced.
    if (!State.IsAutomatic && !Server.ReleaseVersion.empty() &&
        IsNewer(State.LastVersion, Server.ReleaseVersion))
        State.LastVersion = Server.ReleaseVersion;
    return result;
}

bool UpgraderWouldTake(const THandOver& HandOver) {
    return !HandOver.OfferedVersion.empty() &&
           IsNewer(HandOver.InstalledVersion, HandOver.OfferedVersion);
}
