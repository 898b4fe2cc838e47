#pragma once
// Version texts of the program and of the update server ("V1.07.0711", "1.08.0801").
//
// Versions are compared as one integer made from the text: the first two capital "V" go,
// every "." becomes a "0", and the digits are read as a 32-bit number. So "V1.07.0711"
// is 100700711. The parts must keep their widths from version to version (1.08 gives
// 1008, which is smaller than 100700711); the server's files have always done so.

#include <cstdint>
#include <string>

// The number of a version text, or 0 when what is left is not a 32-bit decimal number.
int32_t VersionToNumber(const std::string& Text);

// True when New is a later version than Old (with OrEqual: at least as late).
bool IsNewer(const std::string& Old, const std::string& New, bool OrEqual = false);

// The text with its first digit lowered by one, never below 0: "1.07.0711" gives
// "0.07.0711". Handing the upgrader a lowered installed version makes it take the
// server's version even when that equals the installed one. A text that does not start
// with a digit is returned as it is.
std::string LowerVersion(const std::string& Text);

// Version of TPublicConst without its first "V": "V1.07.0711" gives "1.07.0711".
std::string CurrentVersionOf(const std::string& Version);
