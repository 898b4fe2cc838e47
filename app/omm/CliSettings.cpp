/*
 * Opens the settings file for one command-line command. Every entry point resolves the file
 * through settingsFilePath, and openRootQuietly builds the TPublic root, swaps in a named model
 * set when one is given, then loads the settings. openRoot also prints the sampling parameter's
 * load warnings to stderr. settingsModel and openVideoRoot open a quiet root only to read a stored
 * model name, and openVideoRoot then opens the root it returns through openRoot, so warnings print
 * once.
 */
#include "CliSettings.h"

#include "CommandRegistry.h"
#include "base/FileError.h"
#include "base/Translate.h"
#include "core/PublicUnit.h"
#include "settings/LMSetConstUnit.h"
#include "settings/SettingsLocationUnit.h"
#include "settings/SystemParameterUnit.h"

#include <iostream>
#include <stdexcept>

namespace omm::cli {

bool takeConfigOption(const std::vector<std::string>& args, size_t& i, std::string& configFile) {
    if (!takeOption(args, i, "--config", configFile))
        return false;
    // An empty name would quietly fall back to the default file in settingsFilePath, so it is
    // refused as a usage error instead.
    if (configFile.empty())
        throw UsageError{
            Tr(QCoreApplication::translate("omm", "option %1 needs a file name").arg("--config"))};
    return true;
}

std::string settingsFilePath(const std::string& configFile) {
    return configFile.empty() ? DefaultIniFileName() : configFile;
}

namespace {

std::unique_ptr<TPublic> openRootQuietly(const std::string& configFile, const std::string& Model) {
    // The name is checked before the root is built, so an unknown model fails before the settings
    // file is opened for it.
    if (!Model.empty() && !CreateModelSet(Model))
        throw UsageError{unknownModel(Model)};
    auto root = std::make_unique<TPublic>(nullptr, settingsFilePath(configFile));
    // The set is replaced before LoadSettings, so the per-model values are read into the chosen
    // model's profile and not into the one the file names.
    if (!Model.empty())
        root->PublicConst->ReplaceModelSet(CreateModelSet(Model));
    root->PublicConst->LoadSettings();
    return root;
}

} // namespace

std::unique_ptr<TPublic> openRoot(const std::string& configFile, const std::string& Model) {
    std::unique_ptr<TPublic> root = openRootQuietly(configFile, Model);
    const TSystemParameter& system = *root->PublicConst->SystemParameter;
    for (const auto& warning : system.SamplingParameter->LoadWarnings)
        std::cerr << "omm: "
                  << Tr(QCoreApplication::translate("omm", "warning: %1: %2")
                            .arg(Q(system.IniFileName), Q(warning)))
                  << "\n";
    return root;
}

std::string settingsModel(const std::string& configFile) {
    return openRootQuietly(configFile, {})
        ->PublicConst->SystemParameter->ScriptParameter->ModelName.Name;
}

std::unique_ptr<TPublic> openVideoRoot(const std::string& configFile, const std::string& Model) {
    std::string model = Model;
    // With no model asked for, the name comes from a quiet root that is dropped once VideoLMSet
    // has been read.
    if (model.empty())
        model = openRootQuietly(configFile, {})
                    ->PublicConst->SystemParameter->SamplingParameter->VideoLMSet;
    std::unique_ptr<TLMSetConst> probe = CreateModelSet(model);
    // A null probe means the name is unknown, and either way the model cannot make device video.
    if (!probe || !probe->HasVideoFormat()) {
        // The error follows the name's source: a model from the command line is a usage error, and
        // one from the settings file names that file.
        if (!Model.empty())
            throw UsageError{
                Tr(QCoreApplication::translate(
                       "omm", "model '%1' takes no device video (use LM63, LM52 or LM41)")
                       .arg(Q(model)))};
        throw TFileError(settingsFilePath(configFile),
                         Tr(QCoreApplication::translate("omm", "VideoLMSet names model '%1', "
                                                               "which takes no device video (use "
                                                               "LM63, LM52 or LM41)")
                                .arg(Q(model))));
    }
    // The settings are opened again with the checked model, this time printing their warnings.
    return openRoot(configFile, model);
}

} // namespace omm::cli
