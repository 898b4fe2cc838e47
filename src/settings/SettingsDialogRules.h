#pragma once
// The rules of the settings dialog that do not need a widget: the item lists of its
// choice boxes, how a stored value picks an item and how an item becomes the stored
// value, the product check of the sampling rates, the courseware name, and the texts
// of its message.

#include <QtGlobal>
#include <string>
#include <vector>

namespace settings_dialog {

// Pictures per second offered for Flash sampling ("每秒采样图片 … 张") and for OAVI
// capture, sound sampling intervals in seconds, and the other lists, as shown.
const std::vector<std::string>& FlashPictureRates(); // 2 … 6
const std::vector<std::string>& OAVIPictureRates();  // 2 … 25
const std::vector<std::string>& SoundIntervals();    // 1 … 10
const std::vector<std::string>& BaudRates();         // 16 … 320 (KBPS)
const std::vector<std::string>& CompressionQualities();
const std::vector<std::string>& PlaySpeeds();
const std::vector<std::string>& VideoTypes();
const std::vector<std::string>& ChannelNames();
const std::vector<std::string>& SampleRates();
const std::vector<std::string>& BitRates();
const std::vector<std::string>& RecordTimes();
const std::vector<std::string>& SceneKinds();

// The picture-rate combos store a time between pictures in milliseconds: an item of n
// pictures per second is stored as 1000 div n, and a stored time shows the item whose
// text is 1000 div the time. A time that matches no item (or is not positive, which
// would divide by zero) shows item 2.
inline constexpr int PictureRateFallbackIndex = 2;
int PictureRateIndex(const std::vector<std::string>& Items, int StoredMs);
// 1000 div the item's number; 0 for text that is not a positive number.
int PictureRateToMs(const std::string& Item);

// The sound interval is stored in milliseconds and shown in whole seconds; no match: item 4.
inline constexpr int SoundIntervalFallbackIndex = 4;
int SoundIntervalIndex(int StoredMs);
int SoundIntervalToMs(const std::string& Item);

// The index of the item whose text is Value (blanks ignored), or -1.
int IndexOfItem(const std::vector<std::string>& Items, const std::string& Value);
int IndexOfNumber(const std::vector<std::string>& Items, int Value);

// The device cuts a sampled clip into at most 32 pictures: seconds per sound clip times
// pictures per second must not exceed it.
inline constexpr int MaxPicturesPerClip = 32;
bool SamplingProductAllowed(int SoundSeconds, int PicturesPerSecond);
inline constexpr const char* OverflowCaption = QT_TRANSLATE_NOOP("MessageBox", "数值溢出");
inline constexpr const char* OverflowText =
    QT_TRANSLATE_NOOP("MessageBox", "声音采样间隔与每秒采样图片张数的乘积不能大于32，请重新选择！");

// The courseware name as stored: every blank removed, then cut to at most 32 bytes as
// the device counts them (GBK: one byte for ASCII, two for any other character), never
// in the middle of a character.
inline constexpr int CoursewareNameLimit = 32;
std::string CoursewareName(const std::string& Typed);
// The length of Text in device (GBK) bytes.
int DeviceByteLength(const std::string& Text);

// Defaults of the dialog's "默认值" button.
inline constexpr int DefaultFlashPictureIndex = 2;  // "4"
inline constexpr int DefaultSoundIntervalIndex = 4; // "5"
inline constexpr const char* DefaultBaudRate = "128";
inline constexpr int DefaultVolume = 80;
inline constexpr int DefaultOAVIPictureIndex = 8; // "10"
inline constexpr const char* DefaultOAVIBaudRate = "32";
inline constexpr int DefaultOAVIVolume = 80;
inline constexpr const char* DefaultScriptModel = "LM63";
inline constexpr const char* DefaultCoursewareName = "我的课件";
inline constexpr const char* DefaultCourseType = QT_TRANSLATE_NOOP("Choice", "多媒体娱乐");

} // namespace settings_dialog
