/*
 * Holds the frame parameter dialog's preset data. Each quality index selects one row of presets,
 * in the same order as QualityNames. FieldsValid checks the dialog's five number texts before OK.
 */
#include "settings/FrameParamRules.h"

#include "settings/GridRowRules.h"

#include <QtGlobal>

namespace frame_params {

const std::vector<std::string>& QualityNames() {
    // These strings are only marked for translation here, so callers must translate them in the
    // "Choice" context.
    static const std::vector<std::string> names{QT_TRANSLATE_NOOP("Choice", "最好"),
                                                QT_TRANSLATE_NOOP("Choice", "中等"),
                                                QT_TRANSLATE_NOOP("Choice", "较低")};
    return names;
}

const std::vector<std::string>& KeyFrameIntervals() {
    static const std::vector<std::string> items{"10", "20", "30", "40", "60"};
    return items;
}

std::optional<TFrameParamPreset> Preset(int QualityIndex) {
    // Each row holds key frame interval, outer main, outer hypo, inner main and inner hypo, in
    // that order, for the best, medium and lower qualities.
    static const TFrameParamPreset presets[] = {
        {10, 8, 4, 8, 4},
        {30, 12, 8, 16, 8},
        {60, 16, 12, 32, 16},
    };
    if (QualityIndex < 0 || QualityIndex >= int(std::size(presets)))
        return std::nullopt;
    return presets[QualityIndex];
}

// Stops at the first text that does not parse. All five texts must parse for the result to be
// true.
bool FieldsValid(const std::array<std::string, 5>& Fields) {
    for (const std::string& field : Fields)
        if (!ParseWholeNumber(field))
            return false;
    return true;
}

} // namespace frame_params
