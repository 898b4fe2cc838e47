/*
 * Builds the script's head from the parameters. Each line is converted to GBK, and a failed or
 * lossy conversion raises EScriptError naming the field involved.
 */
#include "oflash/CreateIntegralCodeUnit.h"
#include "base/Translate.h"

#include "container/uGbkText.h"
#include "settings/ScriptParameterUnit.h"

namespace {
constexpr const char* LineEnd = "\r\n";
}

std::string ScriptGbk(const std::string& Utf8, const std::string& What) {
    std::string Gbk;
    try {
        Gbk = Utf8ToGbk(Utf8);
    } catch (const std::exception&) {
        throw EScriptError(
            Tr(QCoreApplication::translate("OFlash", "%1 is not valid UTF-8 text: %2")
                   .arg(Q(What))
                   .arg(Q(Utf8))));
    }
    // The round trip catches characters the conversion replaced instead of rejecting, since their
    // UTF-8 form then differs from the input.
    if (GbkToUtf8(Gbk) != Utf8)
        throw EScriptError(Tr(QCoreApplication::translate(
                                  "OFlash", "%1 has a character the GBK code page cannot hold: %2")
                                  .arg(Q(What))
                                  .arg(Q(Utf8))));
    return Gbk;
}

std::string TCreateIntegralCode::CourseCode(const std::string& CourseType) {
    if (CourseType == "多媒体娱乐")
        return "256";
    if (CourseType == "同步学习")
        return "0";
    if (CourseType == "教学参考")
        return "1";
    if (CourseType == "模拟考试")
        return "2";
    return {};
}

std::string TCreateIntegralCode::ScriptModelName(const std::string& ModelName) {
    // The "、" is searched for as its UTF-8 byte sequence. "A、B" gives "A", and a name starting
    // with "、" gives an empty model.
    const size_t Cut = ModelName.find("、");
    return Cut == std::string::npos ? ModelName : ModelName.substr(0, Cut);
}

std::string TCreateIntegralCode::WriteHead(const TScriptParameter& Params) const {
    std::string Head;
    Head += ScriptGbk("LMset " + ScriptModelName(Params.ModelName.Name), "the model name");
    Head += LineEnd;
    Head += ScriptGbk("SetOFlashName " + Params.CoursewareName.Name, "the courseware name");
    Head += LineEnd;
    // CourseCode returns only ASCII digits or empty, so this line needs no GBK conversion.
    Head += "MCCdef " + CourseCode(Params.CourseType.Name);
    Head += LineEnd;
    return Head;
}
