/*
 * Selects the first input whose name exactly matches either of the two listed names, applies
 * Volume whether or not one matched, and returns whether one did.
 */
#include "sound/SoundCardRecordControlUnit.h"

#include "platform/audio/RecordingInputs.h"

bool TSoundCardRecordControl::SelectStereoMix() {
    bool Found = false;
    const int Count = Inputs_.Count();
    for (int I = 0; I < Count; ++I) {
        const std::string Name = Inputs_.Name(I);
        if (Name == "Stereo Mix" || Name == "立体声混音") {
            Inputs_.Select(I);
            Found = true;
            break;
        }
    }
    Inputs_.SetVolume(Volume);
    return Found;
}
