#pragma once
// The one place an OFlash run's settings are made ready, for `omm oflash` and the window
// alike: the run converts Movie for the model the user chose (the script's "LMset" line,
// the sound format, the picture sizes all follow it), whatever an earlier run or the
// settings dialog left in the script settings.

#include <string>

class TSystemParameter;

void PrepareOFlashRun(TSystemParameter& System, const std::string& Model, const std::string& Movie);
