#pragma once
// The rules of one integer row of a property grid (the area rows of the main window and
// of the settings dialog, the output-size rows): its hint, its range, what an entered
// value becomes, and the value a row hands to the rows it mirrors. The grid widget only
// applies what these answer, so the rules are tested without widgets.

#include <optional>
#include <string>

class TSpinRowRule {
public:
    TSpinRowRule() = default;
    TSpinRowRule(std::string Caption, std::string LongCaption, int Minimum, int Maximum);

    // Source texts of the translation context "GridRow" (shown translated).
    std::string Caption;     // shown in the caption column
    std::string LongCaption; // the start of the hint
    int Minimum = 0;
    int Maximum = 0;

    // LongCaption followed by "(范围", the minimum, "-", the maximum and ")", translated.
    std::string Hint() const;

    // What an entered value becomes: a value outside the range is pulled to the nearest
    // bound. (Replacing every invalid value by the maximum would turn a too-small entry
    // into the largest area there is.)
    int Validate(long long Value) const;
    // The same for typed text; text that is not a whole number keeps Current.
    int ValidateText(const std::string& Text, int Current) const;

    bool Contains(long long Value) const { return Value >= Minimum && Value <= Maximum; }
};

// The value a sampling row hands to its target row: the sampling value divided by the
// area scale (integer division). A scale below 1 hands the value on unchanged rather
// than dividing by zero.
int ScaledRelatedValue(int Value, int AreaScale);

// A whole decimal number with optional sign and surrounding blanks, within int range.
std::optional<int> ParseWholeNumber(const std::string& Text);
