#pragma once
// Where the sampling rectangle's outline comes from and goes to: the Flash sampling
// area while the Flash player is shown, the OAVI sampling area otherwise. The settings
// store checks, clamps and shows what it is given; the outline stays where the user
// left it.

#include "playback/uDrag.h"

#include <functional>

class TSamplingParameter;

class TSamplingRect {
public:
    // FlashVisible: whether the Flash player is the shown host.
    TSamplingRect(TSamplingParameter& Sampling, std::function<bool()> FlashVisible);

    TDragClass& Drag() { return drag_; }
    // The outline takes the stored area (left, top, width, height).
    void LoadFromSettings();
    // Hands the outline to the settings store (sizes never below 0).
    void StoreToSettings();

private:
    TSamplingParameter& sampling_;
    std::function<bool()> flashVisible_;
    TDragClass drag_;
};
