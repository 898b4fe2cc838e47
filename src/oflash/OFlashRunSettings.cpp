/*
 * Sets the movie to convert and, when one is given, the model. It then brings the sound format in
 * line with the model now in the script settings.
 */
#include "oflash/OFlashRunSettings.h"

#include "settings/ScriptParameterUnit.h"
#include "settings/SystemParameterUnit.h"

void PrepareOFlashRun(TSystemParameter& System, const std::string& Model,
                      const std::string& Movie) {
    System.MediaFileName = Movie;
    if (!Model.empty())
        System.ScriptParameter->ModelName.Name = Model;
    System.ScriptParameter->UpdateSoundFormat();
}
