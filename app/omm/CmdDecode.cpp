// omm decode FILE -o DIR: every frame of a device video as a PNG picture, as the device
// would show it, named so that the files sort in frame order.

#include "CommandRegistry.h"
#include "PictureFiles.h"
#include "container/uVideoDecode.h"

#include <QDir>
#include <iostream>

namespace omm::cli {
namespace {

// Accepts one input file and -o or --output DIR in any order. A later -o replaces an earlier one.
int runDecode(const std::vector<std::string>& args) {
    std::string input, folder;
    for (size_t i = 0; i < args.size();) {
        std::string value;
        if (takeOption(args, i, "-o", value) || takeOption(args, i, "--output", value)) {
            folder = value;
            continue;
        }
        // Any other argument starting with a dash is an unknown option, and a second plain
        // argument is refused.
        if (!args[i].empty() && args[i][0] == '-')
            return usageError(unknownOption("decode", args[i]));
        if (!input.empty())
            return usageError(Tr(
                QCoreApplication::translate("omm decode", "decode takes one device video file")));
        input = args[i++];
    }
    if (input.empty() || folder.empty())
        return usageError(usageOf("omm decode FILE -o DIR"));
    try {
        // The video is opened before the folder is made, so an input that fails to open leaves no
        // new folder behind.
        const TVideoFile file = TVideoDecode::Open(input);
        QDir dir(QString::fromStdString(folder));
        if (!dir.exists() && !QDir().mkpath(dir.path()))
            throw std::runtime_error(Tr(
                QCoreApplication::translate("omm", "%1: cannot create the folder").arg(Q(folder))));
        // The zero-padded width is at least six digits, and more when the frame count needs them.
        // For example, 1234567 frames give seven digits, so "0000000.png" sorts before
        // "1234566.png".
        const int digits = std::max<int>(6, int(std::to_string(file.Records.size()).size()));
        TVideoDecode::DecodeFrames(file, [&](size_t index, const TBitmap& picture) {
            const QString name = QString("%1.png").arg(qulonglong(index), digits, 10, QChar('0'));
            SavePng(ToImage(picture), dir.filePath(name));
        });
        std::cout << Tr(QCoreApplication::translate("omm decode",
                                                    "%1 frames of %2 x %3 written to %4")
                            .arg(qulonglong(file.Records.size()))
                            .arg(file.Head.Width)
                            .arg(file.Head.Height)
                            .arg(Q(folder)))
                  << "\n";
    } catch (const std::exception& e) {
        // Any exception from opening, making the folder or writing the frames ends here with exit
        // 1.
        std::cerr << "omm: " << e.what() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

const OmmCommand command({"decode", runDecode});

} // namespace
} // namespace omm::cli
