/*
 * Turns version texts into comparable integers and derives the texts handed to the upgrader.
 * VersionToNumber parses by hand and returns 0 instead of failing, so IsNewer treats any
 * unreadable text as version 0. LowerVersion and CurrentVersionOf only edit the text.
 */
#include "update/UpGraderVersionUnit.h"

#include <limits>

namespace {

void EraseFirst(std::string& Text, char C) {
    const auto at = Text.find(C);
    if (at != std::string::npos)
        Text.erase(at, 1);
}

} // namespace

int32_t VersionToNumber(const std::string& Text) {
    std::string digits = Text;
    // Called twice because the first two capital V go; a lower-case v stays and makes the text
    // unreadable.
    EraseFirst(digits, 'V');
    EraseFirst(digits, 'V');
    for (char& c : digits)
        if (c == '.')
            c = '0';
    size_t at = 0;
    bool negative = false;
    // A sign is taken only in first place; an empty text or a lone sign gives 0.
    if (at < digits.size() && (digits[at] == '+' || digits[at] == '-'))
        negative = digits[at++] == '-';
    if (at == digits.size())
        return 0;
    int64_t value = 0;
    for (; at < digits.size(); ++at) {
        const char c = digits[at];
        if (c < '0' || c > '9')
            return 0;
        // Example: "V1.07.0711" has become "100700711" by now and gives 100700711.
        value = value * 10 + (c - '0');
        // The loop stops once the value passes 2^31, the largest magnitude a negative 32-bit value
        // needs; the range test below then rejects a positive 2^31.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return 0;
    return int32_t(value);
}

bool IsNewer(const std::string& Old, const std::string& New, bool OrEqual) {
    const int32_t oldNumber = VersionToNumber(Old);
    const int32_t newNumber = VersionToNumber(New);
    return OrEqual ? newNumber >= oldNumber : newNumber > oldNumber;
}

std::string LowerVersion(const std::string& Text) {
    if (Text.empty() || Text[0] < '0' || Text[0] > '9')
        return Text;
    const int digit = Text[0] - '0';
    // Example: "9.1" gives "8.1", and "0.5" stays "0.5".
    return char('0' + (digit > 0 ? digit - 1 : 0)) + Text.substr(1);
}

std::string CurrentVersionOf(const std::string& Version) {
    std::string current = Version;
    EraseFirst(current, 'V');
    return current;
}
