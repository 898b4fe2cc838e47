#include "core/LMSetControlUnit.h"

#include "core/PublicUnit.h"
#include "settings/IniFileUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SystemParameterUnit.h"

#include <iostream>

TLMSetControl::TLMSetControl(TPublicConst& Target)
    : GUI(std::make_unique<TLMSetGUI>(*this)), Target_(Target) {}

TLMSetControl::~TLMSetControl() = default;

void TLMSetControl::SetModel(const std::string& Name) {
    TPublicConst* target = Target();
    if (!target)
        return;
    GUI->CalcScreenSize(false);
    std::unique_ptr<TLMSetConst> probe = CreateModelSet(Name);
    if (!probe)
        return;
    if (target->LMSet && IsModelSetOf(*target->LMSet, Name))
        return; // same class: the set, its profile and the batch stay
    // The batch is the author's, not the model's: it moves to the new profile. The old
    // set goes first, with its profile. The new profile takes the per-model values of the
    // settings file at once: left at class defaults, the save on exit would overwrite the
    // user's quality, speed and subtitle choices.
    if (target->LMSet && target->LMSet->VideoInfo && probe->VideoInfo) {
        probe->VideoInfo->FileList = std::move(target->LMSet->VideoInfo->FileList);
        probe->VideoInfo->FileIndex = target->LMSet->VideoInfo->FileIndex;
    }
    target->LMSet.reset();
    if (probe->VideoInfo && target->SystemParameter) {
        const std::string& file = target->SystemParameter->IniFileName;
        try {
            probe->VideoInfo->ReadModelKeys(TIniFile(file));
        } catch (const EIniFileError& e) {
            std::cerr << e.what() << " (the model's video values keep their defaults)\n";
        }
    }
    target->ReplaceModelSet(std::move(probe));
    GUI->ApplyScreenChange();
}
