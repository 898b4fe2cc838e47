#pragma once
// Switching the current device model.

#include "core/LMSetGUIUnit.h"

#include <memory>
#include <string>

class TPublicConst;

class TLMSetControl {
public:
    // Target: the holder whose model set is switched.
    explicit TLMSetControl(TPublicConst& Target);
    ~TLMSetControl();

    std::unique_ptr<TLMSetGUI> GUI;

    // Makes the named model current (letter case ignored). An unknown name changes
    // nothing; the current class keeps its set, profile and file list; any other model
    // replaces the set whole (a fresh profile holding the settings file's per-model
    // values, or class defaults where the file has none) and resizes the window.
    void SetModel(const std::string& Name);

    TPublicConst* Target() const { return &Target_; }

private:
    TPublicConst& Target_;
};
