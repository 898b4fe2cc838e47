/*
 * Holds the offer dialog's rules as plain functions over item texts and tick vectors, with no
 * widget state of their own. The item texts carry a leading blank. The beta item, and a beta
 * build's title, are told apart by containing BetaMarker; that test drives the preselection, the
 * tip and the channel choice.
 */
#include "update/UpGraderOfferUnit.h"
#include "base/Translate.h"

#include "update/AutoUpGraderManagerUnit.h"

#include <algorithm>

std::vector<std::string> OfferItemTexts(const TOfferRequest& Request) {
    std::vector<std::string> items;
    if (!Request.ReleaseItemText.empty())
        items.push_back(" " + Request.ReleaseItemText);
    if (!Request.BetaItemText.empty())
        items.push_back(" " + Request.BetaItemText);
    return items;
}

int PreselectedItem(const std::string& TitleText, int ItemCount) {
    if (ItemCount <= 0)
        return -1;
    // Example: a beta title with two items gives 1; with one item it gives 0, and so does a
    // release title.
    return TitleText.find(BetaMarker) != std::string::npos && ItemCount == 2 ? 1 : 0;
}

std::string OfferItemTip(const std::string& ItemText) {
    if (ItemText.find(BetaMarker) != std::string::npos)
        return Tr(QCoreApplication::translate(
            "Update", "公测版版本较新，功能更新更全，但稳定性有待公众测试！"));
    return Tr(QCoreApplication::translate(
        "Update", "正式版经过部分公测，具有较高稳定性，但可能功能不如公测版更新更全！"));
}

bool IsBetaItem(const std::string& ItemText) {
    // Trimming cannot add or remove the marker, so the plain text serves.
    return ItemText.find(BetaMarker) != std::string::npos;
}

std::string MyVersionText(const std::string& TitleText, const std::string& VersionText) {
    std::string text =
        Tr(QCoreApplication::translate("Update", "当前版本：%1").arg(Q(TrTitle(TitleText))));
    // An empty VersionText is found at position 0, so nothing is appended.
    if (TitleText.find(VersionText) == std::string::npos)
        text += " " + VersionText;
    return text;
}

// An out-of-range Changed returns Ticks as given. Example: {true, false} with Changed 1 and Ticked
// true gives {false, true}; an untick never triggers the reset.
std::vector<bool> SingleTick(std::vector<bool> Ticks, int Changed, bool Ticked) {
    if (Changed < 0 || Changed >= int(Ticks.size()))
        return Ticks;
    Ticks[Changed] = Ticked;
    if (std::count(Ticks.begin(), Ticks.end(), true) >= 2) {
        std::fill(Ticks.begin(), Ticks.end(), false);
        Ticks[Changed] = true;
    }
    return Ticks;
}
