// omm models: the device models with their screens and, for the models that take device
// video, the defaults of their video profile.

#include "CommandRegistry.h"
#include "base/Translate.h"
#include "settings/LMSetConstUnit.h"

#include <cstdio>
#include <iostream>

namespace omm::cli {
namespace {

// Formats a size as WIDTHxHEIGHT, for example 320x240.
QString size(int width, int height) {
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// For each name from ModelNames, prints the screen data and, for models that take device video,
// the video profile, then ends that model's output with one newline.
int runModels(const std::vector<std::string>& args) {
    if (!args.empty())
        return usageError(
            Tr(QCoreApplication::translate("omm models", "models takes no arguments (got '%1')")
                   .arg(Q(args.front()))));
    for (const std::string& name : ModelNames()) {
        std::unique_ptr<TLMSetConst> set = CreateModelSet(name);
        const TLMSetScreenSize& screen = *set->ScreenSize;
        // The width -6 left-aligns the model name in six columns so the fields after it line up.
        std::cout << Tr(
            QCoreApplication::translate("omm models", "%1 screen %2  scale %3  preview %4  OAVI %5")
                .arg(QString::fromStdString(set->ModelName), -6)
                .arg(size(screen.Width, screen.Height))
                .arg(double(screen.Scale), 0, 'f', 1)
                .arg(size(screen.ScaledWidth(), screen.ScaledHeight()))
                .arg(set->HasVideoFormat() ? QCoreApplication::translate("omm models", "yes")
                                           : QCoreApplication::translate("omm models", "no")));
        // The profile is read only where HasVideoFormat says there is one.
        if (set->HasVideoFormat()) {
            const TLMSetVideoInfo& profile = *set->VideoInfo;
            std::cout << Tr(
                QCoreApplication::translate("omm models",
                                            "  frame %1  fps %2  key-frame interval %3  format %4")
                    .arg(size(profile.VideoWidth, profile.VideoHeight))
                    .arg(profile.PlaySpeed)
                    .arg(profile.GetKeyFrameInterval())
                    .arg("0x" + QStringLiteral("%1")
                                    .arg(unsigned(profile.GetFormatWord()), 8, 16, QChar('0'))
                                    .toUpper()));
        }
        // The newline ends the model's output whether or not the profile part was printed.
        std::cout << "\n";
    }
    return ExitOk;
}

const OmmCommand command({"models", runModels});

} // namespace
} // namespace omm::cli
