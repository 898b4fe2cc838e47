#pragma once
// Rules of the main window that need no widget: which commands are enabled, the zoom
// hints, the rows of the Flash area grids, and the models each conversion kind offers.
// The window applies what these answer.

#include "settings/GridRowRules.h"

#include <QtGlobal>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TLMSetConst;
class TSamplingParameter;

// The enabled state of every command of the main window. Three things decide it:
// - Available: whether the work behind the command exists in this build and is wired
//   (a command with nothing behind it stays disabled rather than pretending);
// - Enabled: what the state rules of the controllers say (conversion, playback, the
//   window's own rules), set through SetEnabled;
// - Busy: while the window is busy (a Flash sampling run) every command is disabled but
//   the conversion's own (convert, pause, continue, stop, stop the batch), which keep
//   following their rules so that the run can be paused and stopped.
// Leaving the busy state brings back exactly what the rules said, not "everything on".
class TActionStates {
public:
    void Add(const std::string& Name, bool Available, bool Enabled = true);
    void SetAvailable(const std::string& Name, bool Available);
    void SetEnabled(const std::string& Name, bool Enabled);
    void EnterBusy();
    void LeaveBusy();
    bool Busy() const { return Busy_; }

    bool Effective(const std::string& Name) const;
    bool RuleEnabled(const std::string& Name) const;
    bool Available(const std::string& Name) const;
    std::vector<std::string> Names() const;

    // Told the effective state of each command whenever it may have changed.
    std::function<void(const std::string& Name, bool Enabled)> Apply;

private:
    struct State {
        bool Available = false;
        bool Enabled = true;
    };
    void notify(const std::string& Name) const;
    void notifyAll() const;

    std::map<std::string, State> States_;
    std::vector<std::string> Order_;
    bool Busy_ = false;
};

// Zoom of the Flash view: the percent goes from 0 to 100 in steps of 5.
namespace zoom_rules {
inline constexpr int Step = 5;
inline constexpr int MaxPercent = 100;
// "放大比例(范围从0%至100%)\r\n当前比例：" followed by Percent + 100 and "%".
std::string SpinHint(int Percent);
// The same when the box was emptied: "…当前比例：100%(恢复原始尺寸)".
std::string SpinHintReset();
// "每次放大 5%\r\n当前比例：" followed by Percent + 100 and "%".
std::string ButtonHint(int Percent);
// The zoom box's text after an entry: Value when it is 0 … 100; empty text means 0;
// anything else puts back Current. Reset is set when the view must be reset.
struct TEntry {
    int Percent = 0;
    bool Accepted = false; // the view is set to Percent
    bool Emptied = false;  // the box was cleared: the view is reset to its natural size
};
TEntry Entry(const std::string& Text, int Current);
} // namespace zoom_rules

// The four rows of a Flash area grid, in the order left, top, height, width.
enum class TAreaGridKind { Sampling, Target };
std::array<TSpinRowRule, 4> AreaGridRows(TAreaGridKind Kind, const TLMSetConst* Set);

// The models a conversion kind offers in the model box, and the one it selects: the
// OFlash kind lists the ten models and selects the script model ([LMSet]); the OAVI
// kind lists the OAVI models and selects VideoLMSet.
inline constexpr const char* KindOFlash = QT_TRANSLATE_NOOP("MediaKind", "OFlash媒体");
inline constexpr const char* KindOAVI = QT_TRANSLATE_NOOP("MediaKind", "OAVI媒体");
bool IsOAVIKind(const std::string& KindText);
struct TKindModels {
    std::vector<std::string> Models;
    std::string Selected; // empty: nothing is selected
};
TKindModels ModelsForKind(const std::string& KindText, const TSamplingParameter& Sampling,
                          const std::string& ScriptModel);
