#pragma once
// The compression presets of the frame parameter dialog ("压缩参数设置"). Only the
// preset choice is stored (setting CompressQuality); the numbers it shows must be whole
// numbers for OK to pass but are not stored.

#include <QtGlobal>
#include <array>
#include <optional>
#include <string>
#include <vector>

struct TFrameParamPreset {
    int KeyFrameInterval = 0;
    int OuterMain = 0; // inter-frame thresholds
    int OuterHypo = 0;
    int InnerMain = 0; // intra-frame thresholds
    int InnerHypo = 0;
    bool operator==(const TFrameParamPreset&) const = default;
};

namespace frame_params {

const std::vector<std::string>& QualityNames();      // "最好", "中等", "较低"
const std::vector<std::string>& KeyFrameIntervals(); // "10" … "60"
// The preset of a quality choice; none for an index outside the list.
std::optional<TFrameParamPreset> Preset(int QualityIndex);
// True when all five texts (trimmed) are whole numbers.
bool FieldsValid(const std::array<std::string, 5>& Fields);

inline constexpr const char* ErrorCaption = QT_TRANSLATE_NOOP("MessageBox", "参数设置错误");
inline constexpr const char* ErrorText =
    QT_TRANSLATE_NOOP("MessageBox", "输入的帧参数值设置不正确，请输入有效的整型值!");

} // namespace frame_params
