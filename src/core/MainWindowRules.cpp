/*
 * Implements the window rules that need no widget. TActionStates stores an Available flag and a
 * rule flag for each command, plus one busy state, and sends each command's effective state
 * through Apply whenever a change may affect it. The zoom helpers build hint texts and judge what
 * was typed into the zoom box. AreaGridRows sizes the four spin rows from the model's screen, and
 * ModelsForKind picks the model list and the selection for a conversion kind.
 */
#include "core/MainWindowRules.h"
#include "base/Translate.h"

#include "settings/LMSetConstUnit.h"
#include "settings/SamplingParameterUnit.h"

#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

void TActionStates::Add(const std::string& Name, bool Available, bool Enabled) {
    // Order_ keeps the order of first addition, so notifyAll visits commands in that order. Adding
    // a name again only overwrites its flags and notifies.
    if (!States_.count(Name))
        Order_.push_back(Name);
    States_[Name] = {Available, Enabled};
    notify(Name);
}

void TActionStates::SetAvailable(const std::string& Name, bool Available) {
    // A name that was never Added is skipped without adding it and without any notification, so a
    // command must be Added before its flags can be set.
    auto it = States_.find(Name);
    if (it == States_.end())
        return;
    it->second.Available = Available;
    notify(Name);
}

void TActionStates::SetEnabled(const std::string& Name, bool Enabled) {
    auto it = States_.find(Name);
    if (it == States_.end())
        return;
    it->second.Enabled = Enabled;
    notify(Name);
}

void TActionStates::EnterBusy() {
    Busy_ = true;
    notifyAll();
}

void TActionStates::LeaveBusy() {
    // A LeaveBusy while not busy sends nothing, so calling it twice does not push every state a
    // second time.
    if (!Busy_)
        return;
    Busy_ = false;
    notifyAll();
}

bool TActionStates::Effective(const std::string& Name) const {
    auto it = States_.find(Name);
    // An unknown name reads as disabled.
    if (it == States_.end())
        return false;
    // While busy the conversion's own commands still follow its rules: the run must stay
    // pausable and stoppable.
    static const std::set<std::string> RunCommands = {
        "acConvert", "acPauseConvert", "acContinueConvert", "acStopConvert", "acStopBatch"};
    // Busy only masks the answer and leaves the stored flags untouched, which is why LeaveBusy can
    // restore exactly what the rules had set.
    if (Busy_ && !RunCommands.count(Name))
        return false;
    return it->second.Available && it->second.Enabled;
}

bool TActionStates::RuleEnabled(const std::string& Name) const {
    auto it = States_.find(Name);
    // Unlike Effective, this ignores both Available and Busy and reports only the value set
    // through Add or SetEnabled.
    return it != States_.end() && it->second.Enabled;
}

bool TActionStates::Available(const std::string& Name) const {
    auto it = States_.find(Name);
    return it != States_.end() && it->second.Available;
}

std::vector<std::string> TActionStates::Names() const {
    return Order_;
}

void TActionStates::notify(const std::string& Name) const {
    // With no Apply set, changes are only stored.
    if (Apply)
        Apply(Name, Effective(Name));
}

void TActionStates::notifyAll() const {
    for (const std::string& name : Order_)
        notify(name);
}

namespace zoom_rules {

std::string SpinHint(int Percent) {
    // Percent is the zoom above natural size, so the hint shows Percent + 100. A Percent of 25
    // reads as 125%.
    return Tr(QCoreApplication::translate("MainWindow", "放大比例(范围从0%至100%)\r\n当前比例：%1%")
                  .arg(Q(std::to_string(Percent + 100))));
}

std::string SpinHintReset() {
    return Tr(QCoreApplication::translate(
        "MainWindow", "放大比例(范围从0%至100%)\r\n当前比例：100%(恢复原始尺寸)"));
}

std::string ButtonHint(int Percent) {
    return Tr(QCoreApplication::translate("MainWindow", "每次放大 5%\r\n当前比例：%1%")
                  .arg(Q(std::to_string(Percent + 100))));
}

TEntry Entry(const std::string& Text, int Current) {
    // An all-blank text, including an empty one, yields {0, false, true}. "40" with Current 10
    // yields {40, true, false}, and "140" yields {10, false, false}, keeping the current value.
    if (std::all_of(Text.begin(), Text.end(), [](unsigned char c) { return std::isspace(c); }))
        return {0, false, true};
    std::optional<int> value = ParseWholeNumber(Text);
    if (value && *value >= 0 && *value <= MaxPercent)
        return {*value, true, false};
    return {Current, false, false};
}

} // namespace zoom_rules

std::array<TSpinRowRule, 4> AreaGridRows(TAreaGridKind Kind, const TLMSetConst* Set) {
    int width = 240, height = 120;
    double scale = 2.0;
    // Without a model set or its screen size, a 240 by 120 screen at scale 2 is assumed.
    if (Set && Set->ScreenSize) {
        width = Set->ScreenSize->Width;
        height = Set->ScreenSize->Height;
        scale = Set->ScreenSize->Scale;
    }
    const bool sampling = Kind == TAreaGridKind::Sampling;
    // Sampling rows are bounded by the scaled screen and target rows by the unscaled one. A 240 by
    // 120 screen at scale 2 gives sampling maxima of 480 and 240, and target maxima of 240 and
    // 120.
    const int w = sampling ? int(std::lround(width * scale)) : width;
    const int h = sampling ? int(std::lround(height * scale)) : height;
    // QT_TRANSLATE_NOOP only marks the labels for translation under the "GridRow" context and
    // leaves the pointers pointing at the source texts.
    const char* left = QT_TRANSLATE_NOOP("GridRow", "左上角横坐标");
    const char* top = QT_TRANSLATE_NOOP("GridRow", "左上角纵坐标");
    const char* height_ = QT_TRANSLATE_NOOP("GridRow", "高度");
    const char* width_ = QT_TRANSLATE_NOOP("GridRow", "宽度");
    if (sampling)
        return {TSpinRowRule(left, QT_TRANSLATE_NOOP("GridRow", "采样区域左上角横坐标"), 0, w),
                TSpinRowRule(top, QT_TRANSLATE_NOOP("GridRow", "采样区域左上角纵坐标"), 0, h),
                TSpinRowRule(height_, QT_TRANSLATE_NOOP("GridRow", "采样区域高度"), 0, h),
                TSpinRowRule(width_, QT_TRANSLATE_NOOP("GridRow", "采样区域宽度"), 0, w)};
    return {TSpinRowRule(left, QT_TRANSLATE_NOOP("GridRow", "目标区域左上角横坐标"), 0, w),
            TSpinRowRule(top, QT_TRANSLATE_NOOP("GridRow", "目标区域左上角纵坐标"), 0, h),
            TSpinRowRule(height_, QT_TRANSLATE_NOOP("GridRow", "目标区域高度"), 0, h),
            TSpinRowRule(width_, QT_TRANSLATE_NOOP("GridRow", "目标区域宽度"), 0, w)};
}

bool IsOAVIKind(const std::string& KindText) {
    std::string upper = KindText;
    // The match runs on an upper-cased copy, so any ASCII letter case of "OAVI" anywhere in the
    // text counts as the OAVI kind.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return upper.find("OAVI") != std::string::npos;
}

TKindModels ModelsForKind(const std::string& KindText, const TSamplingParameter& Sampling,
                          const std::string& ScriptModel) {
    TKindModels result;
    if (IsOAVIKind(KindText)) {
        result.Models = Sampling.OAVIModels;
        result.Selected = Sampling.VideoLMSet;
    } else {
        result.Models = ModelNames();
        result.Selected = ScriptModel;
    }
    // A remembered model that the list does not offer is dropped, so the box selects nothing
    // rather than a model it does not list.
    if (std::find(result.Models.begin(), result.Models.end(), result.Selected) ==
        result.Models.end())
        result.Selected.clear();
    return result;
}
