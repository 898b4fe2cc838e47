/*
 * Provides the item lists of the settings dialog's choice boxes and the conversions between stored
 * values and items. Each list is built once, on its first call, and handed out by reference. The
 * picture-rate and sound-interval converters turn milliseconds into item texts and look them up
 * through IndexOfItem. A value with no matching item falls back to the index given in the header.
 * The courseware name and byte length functions count bytes the way the device does.
 */
#include "settings/SettingsDialogRules.h"

#include "settings/GridRowRules.h"

#include <QtGlobal>
#include <algorithm>

namespace settings_dialog {
namespace {

// Both ends are included: numbers(10, 24, 2) gives 10, 12 and so on up to 24, eight items in all.
std::vector<std::string> numbers(int first, int last, int step) {
    std::vector<std::string> items;
    for (int n = first; n <= last; n += step)
        items.push_back(std::to_string(n));
    return items;
}

// Only spaces, tabs and line breaks are removed; other whitespace bytes stay.
std::string withoutBlanks(const std::string& text) {
    std::string result;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            result += c;
    return result;
}

// Length of the UTF-8 sequence starting with Lead (1 for a stray continuation byte).
size_t sequenceLength(unsigned char lead) {
    // Lead bytes from 0xF0 give 4, from 0xE0 give 3 and from 0xC0 give 2; ASCII and continuation
    // bytes give 1.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

const std::vector<std::string>& FlashPictureRates() {
    static const std::vector<std::string> items = numbers(2, 6, 1);
    return items;
}
const std::vector<std::string>& OAVIPictureRates() {
    static const std::vector<std::string> items = numbers(2, 25, 1);
    return items;
}
const std::vector<std::string>& SoundIntervals() {
    static const std::vector<std::string> items = numbers(1, 10, 1);
    return items;
}
const std::vector<std::string>& BaudRates() {
    static const std::vector<std::string> items{"16",  "32",  "96",  "112",
                                                "128", "192", "224", "320"};
    return items;
}
const std::vector<std::string>& CompressionQualities() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> list;
        // Nine items, from 90 down to 50 in steps of 5.
        for (int q = 90; q >= 50; q -= 5)
            list.push_back(std::to_string(q));
        return list;
    }();
    return items;
}
const std::vector<std::string>& PlaySpeeds() {
    static const std::vector<std::string> items = numbers(10, 24, 2);
    return items;
}
const std::vector<std::string>& VideoTypes() {
    static const std::vector<std::string> items{"Velmora", "Tisken"};
    return items;
}
const std::vector<std::string>& ChannelNames() {
    static const std::vector<std::string> items{QT_TRANSLATE_NOOP("Choice", "单声道"),
                                                QT_TRANSLATE_NOOP("Choice", "双声道")};
    return items;
}
const std::vector<std::string>& SampleRates() {
    static const std::vector<std::string> items{"22050", "48000", "96000"};
    return items;
}
const std::vector<std::string>& BitRates() {
    static const std::vector<std::string> items{"8",   "16",  "24",  "32",  "40",  "48",
                                                "56",  "64",  "80",  "96",  "112", "128",
                                                "144", "160", "192", "224", "256", "320"};
    return items;
}
const std::vector<std::string>& RecordTimes() {
    static const std::vector<std::string> items = numbers(10, 120, 10);
    return items;
}
const std::vector<std::string>& SceneKinds() {
    static const std::vector<std::string> items{QT_TRANSLATE_NOOP("Choice", "教育类场景"),
                                                QT_TRANSLATE_NOOP("Choice", "动作类场景")};
    return items;
}

int IndexOfItem(const std::vector<std::string>& Items, const std::string& Value) {
    // Only the value is stripped of blanks; the items are compared exactly as they are stored.
    const std::string wanted = withoutBlanks(Value);
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i] == wanted)
            return int(i);
    return -1;
}

int IndexOfNumber(const std::vector<std::string>& Items, int Value) {
    return IndexOfItem(Items, std::to_string(Value));
}

int PictureRateIndex(const std::vector<std::string>& Items, int StoredMs) {
    if (StoredMs <= 0)
        return PictureRateFallbackIndex;
    // A stored 250 ms gives 1000 / 250 = 4, which is item 2 of FlashPictureRates. A stored 300 ms
    // gives 3, which is item 1.
    const int index = IndexOfNumber(Items, 1000 / StoredMs);
    return index >= 0 ? index : PictureRateFallbackIndex;
}

int PictureRateToMs(const std::string& Item) {
    std::optional<int> n = ParseWholeNumber(Item);
    // Integer division loses the remainder: item "3" is stored as 333 ms, and 333 ms shows item
    // "3" again.
    return n && *n > 0 ? 1000 / *n : 0;
}

int SoundIntervalIndex(int StoredMs) {
    // Anything under a second, such as 500 ms, becomes 0 seconds, which matches no item and shows
    // the fallback.
    const int index = IndexOfNumber(SoundIntervals(), StoredMs / 1000);
    return index >= 0 ? index : SoundIntervalFallbackIndex;
}

int SoundIntervalToMs(const std::string& Item) {
    std::optional<int> n = ParseWholeNumber(Item);
    return n ? *n * 1000 : 0;
}

bool SamplingProductAllowed(int SoundSeconds, int PicturesPerSecond) {
    // The product is taken in 64 bits so large inputs cannot overflow: 5 s × 6 pictures = 30 is
    // allowed, while 6 × 6 = 36 is not.
    return (long long)SoundSeconds * PicturesPerSecond <= MaxPicturesPerClip;
}

int DeviceByteLength(const std::string& Text) {
    int bytes = 0;
    for (size_t i = 0; i < Text.size();) {
        const size_t length = sequenceLength((unsigned char)Text[i]);
        bytes += length == 1 ? 1 : 2;
        i += length;
    }
    return bytes;
}

std::string CoursewareName(const std::string& Typed) {
    const std::string name = withoutBlanks(Typed);
    std::string result;
    int bytes = 0;
    for (size_t i = 0; i < name.size();) {
        // The length is cut to what remains, so a multi-byte sequence broken at the end of the
        // text is copied whole without reading past it.
        const size_t length = std::min(sequenceLength((unsigned char)name[i]), name.size() - i);
        const int cost = length == 1 ? 1 : 2;
        // Stops at the first character that would not fit. Fifteen Chinese characters (30 bytes)
        // followed by "abc" keep "ab" and reach exactly 32 bytes.
        if (bytes + cost > CoursewareNameLimit)
            break;
        result.append(name, i, length);
        bytes += cost;
        i += length;
    }
    return result;
}

} // namespace settings_dialog
