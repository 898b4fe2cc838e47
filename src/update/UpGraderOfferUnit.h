#pragma once
// The rules of the offer dialog ("检测更新"), kept apart from its widgets so that the
// dialog only applies them: which items the list holds, which one starts selected, the
// tip of each item, the single tick, and which channel the user has chosen.

#include <string>
#include <vector>

struct TOfferRequest;

// Tells the beta item (and a beta build's title) apart.
inline constexpr const char* BetaMarker = "测";

// The texts of the list's items: the release first, then the beta, each that is known,
// with one blank before it.
std::vector<std::string> OfferItemTexts(const TOfferRequest& Request);

// The item selected when the dialog shows: the second when the title marks a beta build
// and there are two items, else the first; -1 for an empty list.
int PreselectedItem(const std::string& TitleText, int ItemCount);

// The hint of an item.
std::string OfferItemTip(const std::string& ItemText);

// True when the item stands for the beta channel (its trimmed text has BetaMarker).
bool IsBetaItem(const std::string& ItemText);

// "当前版本：" with the title and, when the title does not carry it, the version.
std::string MyVersionText(const std::string& TitleText, const std::string& VersionText);

// At most one item is ticked: after the tick of item Changed became Ticked, a second tick
// unticks all others. Returns the ticks to show.
std::vector<bool> SingleTick(std::vector<bool> Ticks, int Changed, bool Ticked);
