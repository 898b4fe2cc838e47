/*
 * Turns a compiled OFlash courseware into either a translated text report or a JSON object.
 * PrintCoursewareReport and CoursewareJson both read the whole file with owf::ReadOwfFile and
 * parse it with owf::ReadOwf before anything is written. They then format the head, the resource
 * rows and the frame blocks. The small helpers turn hashes, CRCs and format codes into text;
 * format names stay in English for JSON and pass through Text only in the report.
 * InspectCourseware picks one of the two outputs and turns any exception into one message line and
 * exit status 1.
 */
#include "OwfReport.h"

#include "CommandRegistry.h"
#include "base/Translate.h"
#include "container/uGbkText.h"
#include "oflash/OwfFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstdio>
#include <iostream>

namespace omm::cli {
namespace {

// Lowercase hex of a SHA-256 digest: each of the 32 bytes becomes two digits, 64 characters in
// all; Buf holds two digits and the terminating zero.
std::string Hex(const std::array<uint8_t, 32>& Bytes) {
    std::string Out;
    char Buf[3];
    for (const uint8_t B : Bytes) {
        std::snprintf(Buf, sizeof Buf, "%02x", B);
        Out += Buf;
    }
    return Out;
}

// Eight upper-case hex digits after a 0x prefix, e.g. 0x1A2B becomes "0x00001A2B"; the ten
// characters and the terminating zero fit Buf with room to spare.
std::string Hex32(uint32_t V) {
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "0x%08X", V);
    return Buf;
}

// As JSON names it; the report gives it in the user's language (Text).
const char* SoundName(uint8_t Format) {
    // A code that is neither Mp3 nor Wav leaves the switch and falls to "unknown format", which
    // QT_TRANSLATE_NOOP only marks for the translation tools and returns in English.
    switch (owf::TSoundFormat(Format)) {
    case owf::TSoundFormat::Mp3:
        return "MP3";
    case owf::TSoundFormat::Wav:
        return "WAV";
    }
    return QT_TRANSLATE_NOOP("omm inspect", "unknown format");
}

// Only the BMP code has a name; every other code reads as "unknown", marked for translation but
// returned in English.
const char* PictureName(uint8_t Format) {
    return Format == uint8_t(owf::TPictureFormat::Bmp)
               ? "BMP"
               : QT_TRANSLATE_NOOP("omm inspect", "unknown");
}

// Translates in the "omm inspect" context; names not in the catalogue, such as "MP3" or "BMP",
// come back as they are.
QString Text(const char* Name) {
    return QCoreApplication::translate("omm inspect", Name);
}

// Builds the description in pieces, each a translated pattern taking the text so far as %1, then
// wraps it with the offset, the size and the hash.
void PrintResource(const owf::TResource& R, std::ostream& Out) {
    QString What;
    // Any kind other than Picture is reported as a sound.
    if (R.Kind == owf::TResourceKind::Picture)
        What = QCoreApplication::translate("omm inspect", "picture %1 %2 x %3, %4 bits")
                   .arg(Text(PictureName(R.Format)))
                   .arg(qulonglong(R.Width))
                   .arg(qulonglong(R.Height))
                   .arg(R.BitsPerPixel);
    else {
        // The singular pattern is chosen only for exactly one channel; 2 channels reads "2
        // channels".
        What = (R.Channels == 1
                    ? QCoreApplication::translate("omm inspect", "sound %1 %2 Hz, %3 channel")
                    : QCoreApplication::translate("omm inspect", "sound %1 %2 Hz, %3 channels"))
                   .arg(Text(SoundName(R.Format)))
                   .arg(qulonglong(R.SampleRate))
                   .arg(R.Channels);
        // Zero bits per sample are left out of the line rather than printed as "0 bits".
        if (R.BitsPerSample)
            What = QCoreApplication::translate("omm inspect", "%1, %2 bits")
                       .arg(What)
                       .arg(R.BitsPerSample);
        // Example: an MP3 of 22050 Hz, 1 channel, no bits per sample, 64000 bit/s and 1500 ms
        // gives "sound MP3 22050 Hz, 1 channel, 64000 bit/s, 1500 ms".
        What = QCoreApplication::translate("omm inspect", "%1, %2 bit/s, %3 ms")
                   .arg(What)
                   .arg(qulonglong(R.BitRate))
                   .arg(qulonglong(R.DurationMs));
    }
    // The "  ID" prefix and the identifier stay untranslated, so rows start alike in every
    // language.
    Out << "  ID" << R.Id << ": "
        << Tr(QCoreApplication::translate("omm inspect", "%1; offset %2, %3 bytes, SHA-256 %4")
                  .arg(What)
                  .arg(qulonglong(R.Offset))
                  .arg(qulonglong(R.Size))
                  .arg(Q(Hex(R.Sha256))))
        << "\n";
}

// One translated line of the report, converted by Tr and ended with a newline.
std::string Line(const QString& Text) {
    return Tr(Text) + "\n";
}

} // namespace

// Names shorter than four characters are refused first, since FileName.size() - 4 would wrap
// around in size_t.
bool IsCoursewareFileName(const std::string& FileName) {
    if (FileName.size() < 4)
        return false;
    std::string Ext = FileName.substr(FileName.size() - 4);
    // Casting to unsigned char keeps std::tolower defined for bytes above 127; "A.OWF" yields
    // ".owf" and matches.
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return char(std::tolower(C)); });
    return Ext == ".owf";
}

namespace {

// The CRC-32 stored in the last four bytes, little-endian: bytes 78 56 34 12 give 0x12345678.
uint32_t StoredCrc(const std::vector<uint8_t>& Bytes) {
    const size_t End = Bytes.size();
    return uint32_t(Bytes[End - 4]) | uint32_t(Bytes[End - 3]) << 8 |
           uint32_t(Bytes[End - 2]) << 16 | uint32_t(Bytes[End - 1]) << 24;
}

// Major and minor version from two little-endian 16-bit fields at bytes 8-9 and 10-11; bytes 01 00
// 02 00 read as "1.2".
QString Version(const std::vector<uint8_t>& Bytes) {
    return QString("%1.%2")
        .arg(unsigned(Bytes[8] | Bytes[9] << 8))
        .arg(unsigned(Bytes[10] | Bytes[11] << 8));
}

} // namespace

// Same reading and checking as the report, but values stay JSON numbers or strings; counts and
// sizes go through qint64 so QJsonValue holds them as integers.
QJsonObject CoursewareJson(const std::string& FileName) {
    // Opened without blocking, a regular file only, and no larger than the format allows:
    // a FIFO, a device or a huge file is refused before anything is read.
    const std::vector<uint8_t> Bytes = owf::ReadOwfFile(FileName);
    const owf::TCourseware C = owf::ReadOwf(Bytes, FileName);
    const owf::THead& H = C.Head;
    QJsonArray Resources;
    for (const owf::TResource& R : C.Resources) {
        // Every row starts with the fields both kinds share; the kind's own fields are added
        // below.
        QJsonObject Row{{"id", qint64(R.Id)},
                        {"offset", qint64(R.Offset)},
                        {"size", qint64(R.Size)},
                        {"sha256", QString::fromStdString(Hex(R.Sha256))}};
        if (R.Kind == owf::TResourceKind::Picture) {
            Row["kind"] = "picture";
            // JSON gets the literal "unknown" here, never a translated text, so scripts can
            // compare against fixed strings.
            Row["format"] = R.Format == uint8_t(owf::TPictureFormat::Bmp) ? "BMP" : "unknown";
            Row["width"] = qint64(R.Width);
            Row["height"] = qint64(R.Height);
            Row["bitsPerPixel"] = R.BitsPerPixel;
        } else {
            Row["kind"] = "sound";
            // SoundName gives the English name or an untranslated "unknown format", as JSON needs.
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
        // Each block lists its pictures in the order ReadOwf returned them.
        Blocks.append(QJsonObject{{"frame", qint64(B.Frame)},
                                  {"soundId", qint64(B.SoundId)},
                                  {"durationMs", qint64(B.DurationMs)},
                                  {"pictures", Pictures}});
    }
    // Version, size and CRC come from the raw bytes, not the parsed head; a course code equal to
    // owf::NoCourseCode becomes JSON null, and the name is converted from GBK to UTF-8.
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

// Writes the head, the resources and the blocks as three sections, then a summary line; the file
// is read and parsed before the first write.
void PrintCoursewareReport(const std::string& FileName, std::ostream& Out) {
    // Opened without blocking, a regular file only, and no larger than the format allows:
    // a FIFO, a device or a huge file is refused before anything is read.
    const std::vector<uint8_t> Bytes = owf::ReadOwfFile(FileName);
    const owf::TCourseware C = owf::ReadOwf(Bytes, FileName);
    const owf::THead& H = C.Head;
    // The CRC shown is the one stored in the last four bytes.
    const uint32_t Crc = StoredCrc(Bytes);
    Out << Line(QCoreApplication::translate("omm inspect", "File: %1").arg(Q(FileName)))
        << Line(QCoreApplication::translate("omm inspect",
                                            "Format: OWF %1, %2 bytes, CRC-32 %3 (checked)")
                    .arg(Version(Bytes))
                    .arg(qulonglong(Bytes.size()))
                    .arg(Q(Hex32(Crc))))
        << Line(QCoreApplication::translate("omm inspect", "Model: %1").arg(Q(H.Model)))
        << Line(QCoreApplication::translate("omm inspect", "Name: %1").arg(Q(GbkToUtf8(H.Name))))
        << Line(QCoreApplication::translate("omm inspect", "Course code: %1")
                    .arg(H.CourseCode == owf::NoCourseCode
                             ? QCoreApplication::translate("omm inspect", "none")
                             : QString::number(H.CourseCode)))
        << Line(QCoreApplication::translate("omm inspect", "Screen: %1 x %2")
                    .arg(H.ScreenWidth)
                    .arg(H.ScreenHeight))
        << Line(QCoreApplication::translate("omm inspect", "Model sound: %1")
                    .arg(Text(SoundName(uint8_t(H.ModelSound)))));
    // Sum of every resource's size for the summary, kept in 64 bits so many large resources cannot
    // overflow the total.
    uint64_t Total = 0;
    Out << "\n"
        << Line(QCoreApplication::translate("omm inspect", "Resources: %1")
                    .arg(qulonglong(C.Resources.size())));
    for (const owf::TResource& R : C.Resources) {
        PrintResource(R, Out);
        Total += R.Size;
    }
    Out << "\n"
        << Line(QCoreApplication::translate("omm inspect", "Blocks: %1")
                    .arg(qulonglong(C.Blocks.size())));
    // A block with exactly one picture uses the singular pattern; zero or several use the plural.
    for (const owf::TBlock& B : C.Blocks) {
        Out << "  "
            << Line((B.Pictures.size() == 1
                         ? QCoreApplication::translate("omm inspect",
                                                       "frame %1: sound ID%2 (%3 ms), %4 picture")
                         : QCoreApplication::translate("omm inspect",
                                                       "frame %1: sound ID%2 (%3 ms), %4 pictures"))
                        .arg(qulonglong(B.Frame))
                        .arg(qulonglong(B.SoundId))
                        .arg(qulonglong(B.DurationMs))
                        .arg(qulonglong(B.Pictures.size())));
        // Each picture of the block follows on its own line, four blanks in, beneath the block's
        // line.
        for (const owf::TPictureShow& P : B.Pictures)
            Out << "    "
                << Line(QCoreApplication::translate("omm inspect",
                                                    "ID%1 at (%2, %3) from %4 ms for %5 ms")
                            .arg(qulonglong(P.Id))
                            .arg(P.X)
                            .arg(P.Y)
                            .arg(qulonglong(P.StartMs))
                            .arg(qulonglong(P.DurationMs)));
    }
    // The summary repeats the counts and adds the byte totals of the resources and of the script
    // as parsed.
    Out << "\n"
        << Line(QCoreApplication::translate(
                    "omm inspect",
                    "Summary: %1 resources of %2 bytes, %3 blocks, script of %4 bytes")
                    .arg(qulonglong(C.Resources.size()))
                    .arg(qulonglong(Total))
                    .arg(qulonglong(C.Blocks.size()))
                    .arg(qulonglong(C.Script.size())));
}

// Either output goes to stdout and starts only after the file has been read and parsed.
int InspectCourseware(const std::string& FileName, bool Json) {
    try {
        if (Json)
            std::cout << QJsonDocument(CoursewareJson(FileName))
                             .toJson(QJsonDocument::Indented)
                             .toStdString();
        else
            PrintCoursewareReport(FileName, std::cout);
    } catch (const std::exception& E) {
        // Any failure, those of ReadOwfFile and ReadOwf included, becomes one line on stderr and
        // exit status 1; the exception does not reach main.
        std::cerr << "omm: " << E.what() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace omm::cli
