#pragma once
// What the controllers of a conversion (the conversion controller, the OFlash run, the
// compile step) may ask of the main window, without knowing its widgets. The window
// implements it; tests implement it to record what a controller asked for.

#include <string>

class TMainWindowControls {
public:
    virtual ~TMainWindowControls() = default;

    // The busy look of a Flash sampling run: hourglass, every command but "acConvert"
    // off. LeaveBusy gives the commands back what their state rules say.
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy() = 0;
    // The convert command's pressed look during sampling (with EnterBusy/LeaveBusy).
    virtual void SetSampling(bool On) = 0;
    virtual void ShowConvertInfo(bool Show) = 0;
    virtual void ShowRectPanel(bool Show) = 0;
    // The state rules of the controllers: whether the command Name ("acPlay", …) may run.
    virtual void SetCommandEnabled(const std::string& Name, bool Enabled) = 0;
    // The kind and model boxes, locked while a conversion runs.
    virtual void SetChoiceBoxesEnabled(bool Enabled) = 0;
    // A line of the sampling-information list.
    virtual void AddConvertInfo(const std::string& Line) = 0;
};
