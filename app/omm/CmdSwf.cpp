// omm swf FILE.swf: what a Flash movie holds (header and tag counts), its frames as
// PNG pictures drawn by our own player, and its whole mixed sound as a WAV file.

#include "CommandRegistry.h"
#include "platform/audio/SwfSoundRender.h"
#include "platform/swf/SwfMovie.h"
#include "platform/swf/SwfPlayer.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace omm::cli {
namespace {

// Every message goes through Tr and gets its own newline, so each call gives exactly one output
// line.
std::string Line(const QString& Text) {
    return Tr(Text) + "\n";
}

std::string CannotWrite(const std::string& Picture) {
    return Tr(QCoreApplication::translate("omm", "%1: cannot write the picture").arg(Q(Picture)));
}

using namespace omm::swf;

// Every compression other than zlib and LZMA, including an uncompressed movie, is printed as the
// translated word for none.
std::string CompressionName(SwfCompression c) {
    switch (c) {
    case SwfCompression::Zlib:
        return "zlib";
    case SwfCompression::Lzma:
        return "LZMA";
    default:
        return Tr(QCoreApplication::translate("omm swf", "none"));
    }
}

// Prints the header fields, then one row per tag code with its count, then the sum of those
// counts, and last any warning left by loading.
void PrintInfo(const SwfMovie& movie) {
    const SwfHeader& h = movie.Header();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.2f", h.FrameRate());
    char background[16];
    // The colour prints as '#' and at least six uppercase hex digits, so 0xFF8000 gives "#FF8000";
    // a full 32-bit value needs at most nine characters and a terminator, which fit the 16 bytes.
    std::snprintf(background, sizeof background, "#%06X", movie.BackgroundColor());
    // The stage is kept in twips, twenty to a pixel, so a width of 11000 prints as 550; the
    // counted frames sit beside the header's declared count so that a mismatch shows.
    std::cout << Line(QCoreApplication::translate("omm swf", "File: %1").arg(Q(movie.Name())))
              << Line(QCoreApplication::translate("omm swf", "Signature: %1 (compression: %2)")
                          .arg(Q(std::string(h.signature, 3)), Q(CompressionName(h.compression))))
              << Line(QCoreApplication::translate("omm swf", "Version: %1").arg(int(h.version)))
              << Line(QCoreApplication::translate("omm swf", "Length: %1 bytes uncompressed")
                          .arg(qulonglong(h.fileLength)))
              << Line(QCoreApplication::translate("omm swf", "Stage: %1x%2 pixels")
                          .arg(h.stage.Width() / 20.0)
                          .arg(h.stage.Height() / 20.0))
              << Line(QCoreApplication::translate("omm swf", "Frame rate: %1 frames per second")
                          .arg(Q(rate)))
              << Line(QCoreApplication::translate("omm swf", "Frames: %1 (header: %2)")
                          .arg(qulonglong(movie.FrameCount()))
                          .arg(qulonglong(h.declaredFrames)))
              << Line(QCoreApplication::translate("omm swf", "Background: %1").arg(Q(background)))
              << Line(QCoreApplication::translate("omm swf", "Tags:"));
    uint64_t total = 0;
    for (const auto& [code, count] : movie.TagStatistics()) {
        char line[96];
        // Each row is the tag name padded to 30 columns, then its numeric code and its count in
        // fixed-width columns, so the counts line up.
        std::snprintf(line, sizeof line, "  %-30s %6u %8u\n", TagName(code).c_str(), unsigned(code),
                      count);
        std::cout << line;
        total += count;
    }
    std::cout
        << "  "
        << Line(QCoreApplication::translate("omm swf", "%1 tags in all").arg(qulonglong(total)));
    if (!movie.Warning().empty())
        std::cout << Line(
            QCoreApplication::translate("omm swf", "Warning: %1").arg(Q(movie.Warning())));
}

// Takes "N" (first and last both N) or "A-B"; stoi's used count rejects trailing text. "2-5" gives
// 2 and 5, "7" gives 7 and 7, while "3x" and "5-2" fail. "-3" puts the dash first, so the left
// part is empty and stoi throws.
bool ParseRange(const std::string& text, int& first, int& last) {
    auto dash = text.find('-');
    try {
        size_t used = 0;
        if (dash == std::string::npos) {
            first = last = std::stoi(text, &used);
            return used == text.size() && first >= 0;
        }
        std::string a = text.substr(0, dash), b = text.substr(dash + 1);
        first = std::stoi(a, &used);
        if (used != a.size())
            return false;
        last = std::stoi(b, &used);
        return used == b.size() && first >= 0 && last >= first;
    } catch (...) {
        return false;
    }
}

// Writes one picture under a temporary name and renames it into place, so an
// interrupted run never leaves a half-written PNG with a good name.
bool SavePng(const QImage& image, const std::filesystem::path& target, std::string& error) {
    std::filesystem::path temp = target;
    // The picture is written as, say, frame_000003.png.part and only takes its real name after a
    // full save.
    temp += ".part";
    if (!image.save(QString::fromStdString(temp.string()), "PNG")) {
        // A failed save can leave a partial temporary file, so it is removed before reporting.
        QFile::remove(QString::fromStdString(temp.string()));
        error = CannotWrite(target.string());
        return false;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing file of the target name, so a second run over
    // the same folder overwrites older frames.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = CannotWrite(target.string());
        return false;
    }
    return true;
}

// The first frame has to exist, but the last is clipped to the movie: a 50-frame movie with
// --frames 40-99 writes frames 40 to 49 and reports 10 frames.
int WriteFrames(const std::shared_ptr<const SwfMovie>& movie, int first, int last,
                const std::string& folder) {
    int total = static_cast<int>(movie->FrameCount());
    if (total == 0) {
        std::cerr << "omm: "
                  << Line(QCoreApplication::translate("omm swf", "%1: the movie has no frames")
                              .arg(Q(movie->Name())));
        return ExitFailed;
    }
    if (first >= total) {
        std::cerr
            << "omm: "
            << Line(QCoreApplication::translate(
                        "omm swf",
                        "%1: frame %2 does not exist (the movie has %3 frames, numbered from 0)")
                        .arg(Q(movie->Name()), QString::number(first), QString::number(total)));
        return ExitFailed;
    }
    last = std::min(last, total - 1);
    // mkpath creates missing parent folders too, and it also succeeds when the folder already
    // exists.
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        std::cerr << "omm: "
                  << Line(QCoreApplication::translate("omm", "%1: cannot create the folder")
                              .arg(Q(folder)));
        return ExitFailed;
    }
    SwfPlayer player;
    // Autoplay and looping are switched off before the movie is handed over, and each frame is
    // then chosen explicitly with SetFrameNum.
    player.SetAutoPlay(false);
    player.SetLoop(false);
    player.SetMovieData(movie, QString::fromStdString(movie->Name()));
    for (int frame = first; frame <= last; ++frame) {
        player.SetFrameNum(frame);
        char name[32];
        // Six zero-padded digits keep names in frame order when sorted as text: frame 7 becomes
        // frame_000007.png.
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        std::string error;
        // Format_RGB32 has no alpha channel, so the saved PNGs are fully opaque.
        if (!SavePng(player.Picture().convertToFormat(QImage::Format_RGB32),
                     std::filesystem::path(folder) / name, error)) {
            std::cerr << "omm: " << error << "\n";
            // Writing stops at the first frame that fails; the frames written before it stay in
            // the folder.
            return ExitFailed;
        }
    }
    std::cout << Line(QCoreApplication::translate("omm swf", "Wrote %1 frames (%2-%3) to %4")
                          .arg(last - first + 1)
                          .arg(first)
                          .arg(last)
                          .arg(Q(folder)));
    return ExitOk;
}

// With neither --frames nor --audio the command only prints the movie's information; --frames and
// -o have to be given together, and --audio can be used with them or alone.
int RunSwf(const std::vector<std::string>& args) {
    std::string file, frames, outDir, audio;
    for (size_t i = 0; i < args.size();) {
        if (takeOption(args, i, "--frames", frames) || takeOption(args, i, "-o", outDir) ||
            takeOption(args, i, "--output", outDir) || takeOption(args, i, "--audio", audio))
            continue;
        // Any argument starting with '-' that no option took is rejected, except "-" alone, which
        // counts as the file name.
        if (args[i].rfind("-", 0) == 0 && args[i] != "-")
            throw UsageError{unknownOption("swf", args[i])};
        if (!file.empty())
            throw UsageError{Tr(QCoreApplication::translate("omm swf", "swf takes one movie"))};
        file = args[i++];
    }
    if (file.empty())
        throw UsageError{Tr(QCoreApplication::translate("omm swf", "swf needs a movie (%1)")
                                .arg("omm swf FILE.swf [--frames A-B -o DIR] [--audio OUT.wav]"))};
    // With no --frames these stay 0 and are never used.
    int first = 0, last = 0;
    if (!frames.empty() && !ParseRange(frames, first, last))
        throw UsageError{Tr(
            QCoreApplication::translate(
                "omm swf", "%1 takes A-B with 0 <= A <= B (frames are numbered from 0), not '%2'")
                .arg("--frames", Q(frames)))};
    if (!frames.empty() && outDir.empty())
        throw UsageError{
            Tr(QCoreApplication::translate("omm swf", "%1 needs %2").arg("--frames", "-o DIR"))};
    // -o without --frames would have nothing to write, so it is refused just like --frames without
    // -o.
    if (frames.empty() && !outDir.empty())
        throw UsageError{
            Tr(QCoreApplication::translate("omm swf", "%1 is used with %2").arg("-o", "--frames"))};

    std::string error;
    // A null result means loading failed, and error then holds the message.
    auto movie = SwfMovie::Load(file, error);
    if (!movie) {
        std::cerr << "omm: " << error << "\n";
        return ExitFailed;
    }
    if (frames.empty() && audio.empty()) {
        PrintInfo(*movie);
        return ExitOk;
    }
    // In the writing modes the load warning goes to stderr, so stdout holds only the result lines.
    if (!movie->Warning().empty())
        std::cerr << "omm: " << file << ": " << movie->Warning() << "\n";
    // Frames are written before sound, so a frame failure returns before any sound is rendered.
    if (!frames.empty()) {
        int status = WriteFrames(movie, first, last, outDir);
        if (status != ExitOk)
            return status;
    }
    if (!audio.empty()) {
        // The sound is rendered from the file path again, not from the movie loaded above.
        if (!RenderMovieSound(file, audio, error)) {
            std::cerr << "omm: " << error << "\n";
            return ExitFailed;
        }
        std::cout << Line(
            QCoreApplication::translate("omm swf", "Wrote the movie's sound to %1").arg(Q(audio)));
    }
    return ExitOk;
}

const OmmCommand swfCommand{{"swf", RunSwf}};

} // namespace
} // namespace omm::cli
