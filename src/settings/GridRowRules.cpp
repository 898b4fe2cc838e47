/*
 * Applies the integer row rules: the constructor orders the bounds once, Validate clamps into
 * them, ValidateText parses typed text with the settings file's integer parser before clamping,
 * and ScaledRelatedValue divides by the area scale.
 */
#include "settings/GridRowRules.h"

#include "base/Translate.h"
#include "settings/IniFileUnit.h"

#include <algorithm>

TSpinRowRule::TSpinRowRule(std::string Caption_, std::string LongCaption_, int Minimum_,
                           int Maximum_)
    : Caption(std::move(Caption_)), LongCaption(std::move(LongCaption_)),
      Minimum(std::min(Minimum_, Maximum_)), Maximum(std::max(Minimum_, Maximum_)) {}

std::string TSpinRowRule::Hint() const {
    return Tr(QCoreApplication::translate("GridRow", "%1(范围%2-%3)")
                  .arg(QCoreApplication::translate("GridRow", LongCaption.c_str()))
                  .arg(Minimum)
                  .arg(Maximum));
}

int TSpinRowRule::Validate(long long Value) const {
    return int(std::clamp<long long>(Value, Minimum, Maximum));
}

int TSpinRowRule::ValidateText(const std::string& Text, int Current) const {
    std::optional<int> value = ParseWholeNumber(Text);
    // Current is clamped as well: with range 10 to 50, text "abc" and Current 70 give 50.
    return value ? Validate(*value) : Validate(Current);
}

int ScaledRelatedValue(int Value, int AreaScale) {
    // Integer division truncates toward zero: 640 with scale 2 gives 320, and -7 with scale 2
    // gives -3.
    return AreaScale >= 1 ? Value / AreaScale : Value;
}

std::optional<int> ParseWholeNumber(const std::string& Text) {
    int value = 0;
    if (!TIniFile::ParseInteger(Text, value))
        return std::nullopt;
    return value;
}
