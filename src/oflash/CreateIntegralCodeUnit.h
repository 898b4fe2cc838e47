#pragma once
// The three head lines of an OFlash script: the model, the courseware name and the
// course-type code, as GBK bytes, each ending in CR LF.

#include <stdexcept>
#include <string>

class TScriptParameter;

// A script that cannot be written: a text GBK cannot hold, a path with a character that
// would break its line, a file that cannot be written. The message names what is wrong.
class EScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// UTF-8 to GBK; EScriptError naming What when a character has no GBK form (it would
// otherwise reach the compiler as "?").
std::string ScriptGbk(const std::string& Utf8, const std::string& What);

class TCreateIntegralCode {
public:
    std::string ScriptFileName;

    // The course-type code of the script ("256", "0", "1", "2"), empty for any other text.
    static std::string CourseCode(const std::string& CourseType);
    // The model as written: cut before the first "、".
    static std::string ScriptModelName(const std::string& ModelName);
    // The head lines, GBK, each ending in CR LF.
    std::string WriteHead(const TScriptParameter& Params) const;
};
