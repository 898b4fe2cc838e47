#include "OwfReport.h"

#include "CommandRegistry.h"
#include "container/uGbkText.h"
#include "oflash/OwfFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <iostream>

namespace omm::cli {
namespace {

std::string Hex(const std::array<uint8_t, 32>& Bytes) {
    std::string Out;
    char Buf[3];
    for (const uint8_t B : Bytes) {
        std::snprintf(Buf, sizeof Buf, "%02x", B);
        Out += Buf;
    }
    return Out;
}

std::string Hex32(uint32_t V) {
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "0x%08X", V);
    return Buf;
}

const char* SoundName(uint8_t Format) {
    switch (owf::TSoundFormat(Format)) {
    case owf::TSoundFormat::Mp3:
        return "MP3";
    case owf::TSoundFormat::Wav:
        return "WAV";
    }
    return "unknown format";
}

void PrintResource(const owf::TResource& R, std::ostream& Out) {
    Out << "  ID" << R.Id << ": ";
    if (R.Kind == owf::TResourceKind::Picture)
        Out << "picture " << (R.Format == uint8_t(owf::TPictureFormat::Bmp) ? "BMP" : "unknown")
            << " " << R.Width << " x " << R.Height << ", " << R.BitsPerPixel << " bits";
    else
        Out << "sound " << SoundName(R.Format) << " " << R.SampleRate << " Hz, " << R.Channels
            << (R.Channels == 1 ? " channel" : " channels")
            << (R.BitsPerSample ? ", " + std::to_string(R.BitsPerSample) + " bits" : "") << ", "
            << R.BitRate << " bit/s, " << R.DurationMs << " ms";
    Out << "; offset " << R.Offset << ", " << R.Size << " bytes, SHA-256 " << Hex(R.Sha256) << "\n";
}

} // namespace

bool IsCoursewareFileName(const std::string& FileName) {
    if (FileName.size() < 4)
        return false;
    std::string Ext = FileName.substr(FileName.size() - 4);
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return Ext == ".owf";
}

namespace {

uint32_t StoredCrc(const std::vector<uint8_t>& Bytes) {
    const size_t End = Bytes.size();
    return uint32_t(Bytes[End - 4]) | uint32_t(Bytes[End - 3]) << 8 |
           uint32_t(Bytes[End - 2]) << 16 | uint32_t(Bytes[End - 1]) << 24;
}

QString Version(const std::vector<uint8_t>& Bytes) {
    return QString("%1.%2")
        .arg(unsigned(Bytes[8] | Bytes[9] << 8))
        .arg(unsigned(Bytes[10] | Bytes[11] << 8));
}

} // namespace

QJsonObject CoursewareJson(const std::string& FileName) {
    // Opened without blocking, a regular file only, and no larger than the format allows:
    // a FIFO, a device or a huge file is refused before anything is read.
    const std::vector<uint8_t> Bytes = owf::ReadOwfFile(FileName);
    const owf::TCourseware C = owf::ReadOwf(Bytes, FileName);
    const owf::THead& H = C.Head;
    QJsonArray Resources;
    for (const owf::TResource& R : C.Resources) {
        QJsonObject Row{{"id", qint64(R.Id)},
                        {"offset", qint64(R.Offset)},
                        {"size", qint64(R.Size)},
                        {"sha256", QString::fromStdString(Hex(R.Sha256))}};
        if (R.Kind == owf::TResourceKind::Picture) {
            Row["kind"] = "picture";
            Row["format"] = R.Format == uint8_t(owf::TPictureFormat::Bmp) ? "BMP" : "unknown";
            Row["width"] = qint64(R.Width);
            Row["height"] = qint64(R.Height);
            Row["bitsPerPixel"] = R.BitsPerPixel;
        } else {
            Row["kind"] = "sound";
            Row["format"] = SoundName(R.Format);
            Row["sampleRate"] = qint64(R.SampleRate);
            Row["channels"] = R.Channels;
            Row["bitsPerSample"] = R.BitsPerSample;
            Row["bitRate"] = qint64(R.BitRate);
            Row["durationMs"] = qint64(R.DurationMs);
        }
        Resources.append(Row);
    }
    QJsonArray Blocks;
    for (const owf::TBlock& B : C.Blocks) {
        QJsonArray Pictures;
        for (const owf::TPictureShow& P : B.Pictures)
            Pictures.append(QJsonObject{{"id", qint64(P.Id)},
                                        {"x", P.X},
                                        {"y", P.Y},
                                        {"startMs", qint64(P.StartMs)},
                                        {"durationMs", qint64(P.DurationMs)}});
        Blocks.append(QJsonObject{{"frame", qint64(B.Frame)},
                                  {"soundId", qint64(B.SoundId)},
                                  {"durationMs", qint64(B.DurationMs)},
                                  {"pictures", Pictures}});
    }
    return QJsonObject{
        {"file", QString::fromStdString(FileName)},
        {"type", "courseware"},
        {"format", "OWF"},
        {"version", Version(Bytes)},
        {"fileSize", qint64(Bytes.size())},
        {"crc32", QString::fromStdString(Hex32(StoredCrc(Bytes)))},
        {"model", QString::fromStdString(H.Model)},
        {"name", QString::fromStdString(GbkToUtf8(H.Name))},
        {"courseCode", H.CourseCode == owf::NoCourseCode ? QJsonValue() : QJsonValue(H.CourseCode)},
        {"screen", QJsonObject{{"width", H.ScreenWidth}, {"height", H.ScreenHeight}}},
        {"modelSound", SoundName(uint8_t(H.ModelSound))},
        {"resources", Resources},
        {"blocks", Blocks},
        {"scriptBytes", qint64(C.Script.size())},
    };
}

void PrintCoursewareReport(const std::string& FileName, std::ostream& Out) {
    // Opened without blocking, a regular file only, and no larger than the format allows:
    // a FIFO, a device or a huge file is refused before anything is read.
    const std::vector<uint8_t> Bytes = owf::ReadOwfFile(FileName);
    const owf::TCourseware C = owf::ReadOwf(Bytes, FileName);
    const owf::THead& H = C.Head;
    const uint32_t Crc = StoredCrc(Bytes);
    Out << "File: " << FileName << "\n"
        << "Format: OWF " << Version(Bytes).toStdString() << ", " << Bytes.size()
        << " bytes, CRC-32 " << Hex32(Crc) << " (checked)\n"
        << "Model: " << H.Model << "\n"
        << "Name: " << GbkToUtf8(H.Name) << "\n"
        << "Course code: "
        << (H.CourseCode == owf::NoCourseCode ? std::string("none") : std::to_string(H.CourseCode))
        << "\n"
        << "Screen: " << H.ScreenWidth << " x " << H.ScreenHeight << "\n"
        << "Model sound: " << SoundName(uint8_t(H.ModelSound)) << "\n";
    uint64_t Total = 0;
    Out << "\nResources: " << C.Resources.size() << "\n";
    for (const owf::TResource& R : C.Resources) {
        PrintResource(R, Out);
        Total += R.Size;
    }
    Out << "\nBlocks: " << C.Blocks.size() << "\n";
    for (const owf::TBlock& B : C.Blocks) {
        Out << "  frame " << B.Frame << ": sound ID" << B.SoundId << " (" << B.DurationMs
            << " ms), " << B.Pictures.size()
            << (B.Pictures.size() == 1 ? " picture\n" : " pictures\n");
        for (const owf::TPictureShow& P : B.Pictures)
            Out << "    ID" << P.Id << " at (" << P.X << ", " << P.Y << ") from " << P.StartMs
                << " ms for " << P.DurationMs << " ms\n";
    }
    Out << "\nSummary: " << C.Resources.size() << " resources of " << Total << " bytes, "
        << C.Blocks.size() << " blocks, script of " << C.Script.size() << " bytes\n";
}

int InspectCourseware(const std::string& FileName, bool Json) {
    try {
        if (Json)
            std::cout << QJsonDocument(CoursewareJson(FileName))
                             .toJson(QJsonDocument::Indented)
                             .toStdString();
        else
            PrintCoursewareReport(FileName, std::cout);
    } catch (const std::exception& E) {
        std::cerr << "omm: " << E.what() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace omm::cli
