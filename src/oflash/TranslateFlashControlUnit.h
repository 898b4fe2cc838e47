#pragma once
// One OFlash conversion from start to end: the sampling run, the script, then the
// compiler (clip mode) or the author's hint to cut the sound and compile by hand
// (continuous mode). The state machine lives here; a window or the command line shows
// what it is told through the port and the progress sink.

#include "base/FileLock.h"
#include "oflash/CreateScriptControlUnit.h"
#include "oflash/FlashConvertStateUnit.h"
#include "oflash/ScriptCompileStepUnit.h"
#include "oflash/TakeoutResControlUnit.h"

#include <QtGlobal>
#include <functional>
#include <string>

class TProgressSink;

// What the conversion asks of the window. The defaults show nothing.
class TFlashWindowPort {
public:
    virtual ~TFlashWindowPort() = default;
    virtual void ShowConvertInfo(bool /*Visible*/) {}
    virtual void AddInfoLine(const std::string& /*Line*/) {}
    virtual void ClearInfoLines() {}
    // A hint box with a caption (the continuous-mode hint).
    virtual void ShowMessageBox(const std::string& /*Caption*/, const std::string& /*Text*/) {}
    // The convert action's sampling look on or off.
    virtual void SetSampling(bool /*On*/) {}
};

// The texts the conversion passes to ShowStatus and the port.
namespace FlashTexts {
inline constexpr const char* Sampling = QT_TRANSLATE_NOOP("Status", "正在进行Flash采样...");
inline constexpr const char* Scripting = QT_TRANSLATE_NOOP("Status", "正在生成OFlash脚本...");
inline constexpr const char* Compiling = QT_TRANSLATE_NOOP("Status", "正在进行编译...");
inline constexpr const char* Compiled = QT_TRANSLATE_NOOP("Status", "编译完成!");
inline constexpr const char* SamplingDone = QT_TRANSLATE_NOOP("Status", "采样完成!");
inline constexpr const char* ScriptPathLine = "生成OFlash脚本路径:";
inline constexpr const char* HintCaption = QT_TRANSLATE_NOOP("MessageBox", "操作提示");
inline constexpr const char* ContinuousHint = QT_TRANSLATE_NOOP(
    "MessageBox",
    "您需要用声音编辑工具把生成的声音文件分割成脚本中指定的声音文件(通过查找相对静音点进行分割)"
    "，再用编译工具对脚本进行编译。这种处理方式让声音在间隔播放时更流畅，但是需要手工去处理声音"
    "分割和编译。如果需要采用自动处理方式，请设置[参数设置]中声音采样间隔参数!");
} // namespace FlashTexts

class TTranslateFlashControl {
public:
    // Compiler may be null: the script is then written and not compiled.
    TTranslateFlashControl(const TOFlashRunContext& Context, TProgressSink& Progress,
                           TFlashWindowPort& Port, TScriptCompileStep* Compiler);
    ~TTranslateFlashControl();

    TFlashConvertState State = TFlashConvertState::fcIdle;
    TTakeoutResControl TakeoutRes;
    TCreateScriptControl ScriptControl;

    // Begins the conversion. False when it was refused before anything started: the
    // state is back to idle and LastError says why (the caller reports it; nothing else
    // follows). True when it runs: sampling on the run's clock, then the script, then the
    // compiler in clip mode; OnFinished tells its end exactly once (within this call on
    // the movie clock when nothing is left to wait for). Start never waits for the
    // real-time clock: pause, continue and stop arrive through the caller's event loop.
    bool Start();
    void Stop();
    void Pause();
    void Continue();
    void Finish();

    const std::string& LastError() const { return LastError_; }
    // Told once a started conversion is over: true when complete (compiled, or the
    // script written in continuous mode or without a compiler), else false with the
    // reason, which LastError also holds.
    std::function<void(bool Ok, const std::string& Why)> OnFinished;

    // Settings refused before anything starts (SamplingAreaValid, SourceExists).
    bool SourceExists() const;
    bool SamplingAreaValid() const;

private:
    bool Refuse(const std::string& Why);
    void Fail(const std::string& Why);
    void Succeed();
    void AfterSampling();
    void Prepare();

    TOFlashRunContext Context_;
    TProgressSink& Progress_;
    TFlashWindowPort& Port_;
    TScriptCompileStep* Compiler_;
    std::string LastError_;
    TFileLock MovieLock_; // held from Start to the end: one run per movie at a time
};
