// omm inspect [--json] FILE: the head, tables, subtitles, sound and frame records of a
// device video, after checking its layout (courseware: see OwfReport.h).

#include "CommandRegistry.h"
#include "OwfReport.h"
#include "container/uVideoDecode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <iostream>
#include <map>

namespace omm::cli {
namespace {

// The kind of a frame record as JSON names it; TypeText gives it in the user's language.
const char* TypeName(const TVideoRecord& r) {
    // An unchanged record is named as such whatever its Type. QT_TRANSLATE_NOOP only marks the
    // text for translation and returns the English word, which then serves as the JSON value and
    // the key of the per-type totals.
    if (r.Unchanged)
        return QT_TRANSLATE_NOOP("omm inspect", "unchanged");
    switch (r.Type) {
    case TFrameType::Key:
        return QT_TRANSLATE_NOOP("omm inspect", "key");
    case TFrameType::Delta:
        return QT_TRANSLATE_NOOP("omm inspect", "delta");
    case TFrameType::Full:
        return QT_TRANSLATE_NOOP("omm inspect", "full");
    case TFrameType::Jpeg:
        return QT_TRANSLATE_NOOP("omm inspect", "jpeg");
    }
    // A Type outside the listed values gives "?", which is not marked for translation and so
    // passes through TypeText unchanged.
    return "?";
}

// Translating in the "omm inspect" context finds the strings that TypeName marked in that same
// context.
QString TypeText(const char* Name) {
    return QCoreApplication::translate("omm inspect", Name);
}

std::string Line(const QString& Text) {
    return Tr(Text) + "\n";
}

// Always eight uppercase hex digits: 0x1A prints as "0x0000001A".
std::string Hex32(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Formats milliseconds as hh:mm:ss,mmm: 3723004 gives 01:02:03,004; hours are not wrapped, so more
// than 99 simply take more digits.
std::string Time(uint32_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u,%03u", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return buf;
}

void PrintHead(const TVideoFile& f) {
    const TVideoFileHead& h = f.Head;
    // The head's fields by the names the format gives them.
    std::cout << Line(QCoreApplication::translate("omm inspect", "File: %1").arg(Q(f.FileName)))
              << "Magic: OAVI\n"
              << "FormatCode: " << Hex32(h.FormatCode) << " (" << f.ModelName << ")\n"
              << "FileSize: " << h.FileSize << "\n"
              << "HeadSize: " << h.HeadSize << "\n"
              << "Version: " << h.Version << "\n"
              << "FrameCount: " << h.FrameCount << "\n"
              << "Duration: " << h.Duration << " ms\n"
              << "Height: " << h.Height << "\n"
              << "Width: " << h.Width << "\n"
              << "FrameRate: " << h.FrameRate << "\n"
              << "BaseFrameInterval: " << h.BaseFrameInterval << "\n"
              << "HeadOption: " << h.HeadOption << "\n"
              << "SoundOffset: " << h.SoundOffset << "\n"
              << "Trailer: " << h.Trailer << "\n";
}

// Lists the chapter and base frame tables, then the subtitles only when the file has a subtitle
// table, and last the sound's position.
void PrintTables(const TVideoFile& f) {
    std::cout << "\n"
              << Line(QCoreApplication::translate("omm inspect", "Chapters: %1")
                          .arg(qulonglong(f.Chapters.size())));
    for (size_t i = 0; i < f.Chapters.size(); ++i)
        std::cout << "  "
                  << Line(QCoreApplication::translate("omm inspect", "%1: offset %2, value %3")
                              .arg(qulonglong(i))
                              .arg(qulonglong(f.Chapters[i].Offset))
                              .arg(qlonglong(f.Chapters[i].Value)));
    std::cout << Line(QCoreApplication::translate("omm inspect", "Base frames: %1")
                          .arg(qulonglong(f.BaseFrames.size())));
    for (size_t i = 0; i < f.BaseFrames.size(); ++i) {
        const TVideoTableEntry& e = f.BaseFrames[i];
        // An offset of 0 counts as not patched without a lookup; otherwise RecordAt maps the byte
        // offset to a record index, and a negative result is also shown as not patched.
        const int record = e.Offset ? f.RecordAt(e.Offset) : -1;
        // Records is only indexed when record is zero or more.
        const QString where = record >= 0
                                  ? QCoreApplication::translate("omm inspect", "frame %1 (%2)")
                                        .arg(record)
                                        .arg(TypeText(TypeName(f.Records[size_t(record)])))
                                  : QCoreApplication::translate("omm inspect", "not patched");
        std::cout << "  "
                  << Line(
                         QCoreApplication::translate("omm inspect", "%1: offset %2, time %3 ms, %4")
                             .arg(qulonglong(i))
                             .arg(qulonglong(e.Offset))
                             .arg(qlonglong(e.Value))
                             .arg(where));
    }
    if (f.HasSubtitleTable) {
        std::cout << Line(QCoreApplication::translate("omm inspect", "Subtitles: %1 (header %2)")
                              .arg(qulonglong(f.Subtitles.size()))
                              .arg(QStringLiteral("%1 %2 %3")
                                       .arg(qlonglong(f.SubtitleHeader0))
                                       .arg(unsigned(f.SubtitleHeader1))
                                       .arg(unsigned(f.SubtitleHeader2))));
        for (size_t i = 0; i < f.Subtitles.size(); ++i) {
            const TVideoSubtitle& s = f.Subtitles[i];
            // A second subtitle line is joined to the first with " / " so each subtitle stays on
            // one output line.
            std::string text = s.FirstLine;
            if (!s.SecondLine.empty())
                text += " / " + s.SecondLine;
            std::cout << "  "
                      << Line(QCoreApplication::translate("omm inspect",
                                                          "%1: %2 --> %3, text at %4: %5")
                                  .arg(qulonglong(i))
                                  .arg(Q(Time(s.Start)), Q(Time(s.End)))
                                  .arg(qulonglong(s.TextOffset))
                                  .arg(Q(text)));
        }
    }
    std::cout << Line(QCoreApplication::translate("omm inspect", "Sound: offset %1, length %2")
                          .arg(qulonglong(f.SoundOffset))
                          .arg(qulonglong(f.SoundLength)));
}

// Prints one line per frame record and then the totals. byType is keyed by the English type name,
// so its lines come out in English alphabetical order whatever the display language.
void PrintRecords(const TVideoFile& f) {
    std::cout << "\n"
              << Line(QCoreApplication::translate(
                          "omm inspect", "Frame stream: offset %1, %2 records, end mark at %3")
                          .arg(qulonglong(f.FrameStreamOffset))
                          .arg(qulonglong(f.Records.size()))
                          .arg(qulonglong(f.EndMarkOffset)));
    std::map<std::string, std::pair<size_t, uint64_t>> byType;
    uint64_t total = 0;
    for (size_t i = 0; i < f.Records.size(); ++i) {
        const TVideoRecord& r = f.Records[i];
        std::cout << "  "
                  << Line(QCoreApplication::translate("omm inspect", "%1: offset %2, %3 bytes, %4")
                              .arg(qulonglong(i))
                              .arg(qulonglong(r.Offset))
                              .arg(qulonglong(r.Length))
                              .arg(TypeText(TypeName(r))));
        auto& slot = byType[TypeName(r)];
        ++slot.first;
        slot.second += r.Length;
        total += r.Length;
    }
    // The average is printed only when there are records, so it never divides by zero: records of
    // 1000, 200 and 300 bytes give 1500 bytes and 500 per frame, with the remainder dropped.
    std::cout << Line(
        f.Records.empty()
            ? QCoreApplication::translate("omm inspect", "Summary: %1 frames, %2 bytes")
                  .arg(qulonglong(f.Records.size()))
                  .arg(qulonglong(total))
            : QCoreApplication::translate("omm inspect",
                                          "Summary: %1 frames, %2 bytes, %3 bytes per frame")
                  .arg(qulonglong(f.Records.size()))
                  .arg(qulonglong(total))
                  .arg(qulonglong(total / f.Records.size())));
    for (const auto& [type, counts] : byType)
        std::cout << "  "
                  << Line(QCoreApplication::translate("omm inspect", "%1: %2 frames, %3 bytes")
                              .arg(TypeText(type.c_str()))
                              .arg(qulonglong(counts.first))
                              .arg(qulonglong(counts.second)));
    // The text pool is reported only when its offset lies inside the file, and its size is the
    // rest of the file from there.
    if (f.TextPoolOffset < f.Bytes.size())
        std::cout << Line(
            QCoreApplication::translate("omm inspect", "Text pool: offset %1, %2 bytes")
                .arg(qulonglong(f.TextPoolOffset))
                .arg(qulonglong(f.Bytes.size() - f.TextPoolOffset)));
}

// Holds the same facts as the text report, as one JSON object: a base frame that cannot be
// resolved has a null frame, and the type names are the untranslated English ones.
QJsonObject VideoJson(const TVideoFile& f) {
    const TVideoFileHead& h = f.Head;
    QJsonArray chapters;
    for (const TVideoTableEntry& e : f.Chapters)
        chapters.append(QJsonObject{{"offset", qint64(e.Offset)}, {"value", qint64(e.Value)}});
    QJsonArray baseFrames;
    for (const TVideoTableEntry& e : f.BaseFrames) {
        const int record = e.Offset ? f.RecordAt(e.Offset) : -1;
        baseFrames.append(QJsonObject{{"offset", qint64(e.Offset)},
                                      {"timeMs", qint64(e.Value)},
                                      {"frame", record >= 0 ? QJsonValue(record) : QJsonValue()}});
    }
    QJsonArray records;
    QJsonObject byType;
    uint64_t total = 0;
    for (const TVideoRecord& r : f.Records) {
        records.append(QJsonObject{
            {"offset", qint64(r.Offset)}, {"length", qint64(r.Length)}, {"type", TypeName(r)}});
        // QJsonObject hands out copies, so each per-type entry is read, updated and stored back; a
        // missing key reads as 0 through toInteger, so the first record of a type starts both
        // counts at one.
        QJsonObject slot = byType[TypeName(r)].toObject();
        slot["frames"] = slot["frames"].toInteger() + 1;
        slot["bytes"] = slot["bytes"].toInteger() + qint64(r.Length);
        byType[TypeName(r)] = slot;
        total += r.Length;
    }
    QJsonObject json{
        {"file", QString::fromStdString(f.FileName)},
        {"type", "device video"},
        {"format", "OAVI"},
        {"model", QString::fromStdString(f.ModelName)},
        {"formatCode", QString::fromStdString(Hex32(h.FormatCode))},
        {"fileSize", qint64(h.FileSize)},
        {"version", h.Version},
        {"frameCount", qint64(h.FrameCount)},
        {"durationMs", qint64(h.Duration)},
        {"width", h.Width},
        {"height", h.Height},
        {"frameRate", h.FrameRate},
        {"baseFrameInterval", qint64(h.BaseFrameInterval)},
        {"chapters", chapters},
        {"baseFrames", baseFrames},
        {"sound",
         QJsonObject{{"offset", qint64(f.SoundOffset)}, {"length", qint64(f.SoundLength)}}},
        {"frameStream", QJsonObject{{"offset", qint64(f.FrameStreamOffset)},
                                    {"endMarkOffset", qint64(f.EndMarkOffset)},
                                    {"bytes", qint64(total)},
                                    {"byType", byType}}},
        {"frames", records},
    };
    // The subtitles key exists only when the file has a subtitle table; each entry's lines array
    // holds one or two strings.
    if (f.HasSubtitleTable) {
        QJsonArray subtitles;
        for (const TVideoSubtitle& s : f.Subtitles) {
            QJsonArray lines{QString::fromStdString(s.FirstLine)};
            if (!s.SecondLine.empty())
                lines.append(QString::fromStdString(s.SecondLine));
            subtitles.append(QJsonObject{
                {"startMs", qint64(s.Start)}, {"endMs", qint64(s.End)}, {"lines", lines}});
        }
        json["subtitles"] = subtitles;
    }
    return json;
}

// --json may stand anywhere among the arguments; exactly one file is taken, and whether it counts
// as courseware is decided from its name alone.
int runInspect(const std::vector<std::string>& args) {
    bool json = false;
    bool filesOnly = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size();) {
        if (takeFileArgument(args, i, filesOnly, files))
            continue;
        if (args[i] != "--json")
            throw UsageError{unknownOption("inspect", args[i])};
        json = true;
        ++i;
    }
    if (files.size() != 1)
        throw UsageError{Tr(QCoreApplication::translate(
            "omm inspect", "inspect takes one device video (.omv, .ovi) or courseware (.owf)"))};
    const std::string& name = files[0];
    if (IsCoursewareFileName(name))
        return InspectCourseware(name, json);
    // Any exception from opening or printing ends with ExitFailed; in text mode the lines already
    // printed stay on stdout.
    try {
        const TVideoFile file = TVideoDecode::Open(name);
        if (json) {
            // The JSON document is written only once the whole object is built, so a failure never
            // leaves half a document.
            std::cout
                << QJsonDocument(VideoJson(file)).toJson(QJsonDocument::Indented).toStdString();
            return ExitOk;
        }
        PrintHead(file);
        PrintTables(file);
        PrintRecords(file);
    } catch (const std::exception& e) {
        std::cerr << "omm: " << e.what() << "\n";
        return ExitFailed;
    }
    return ExitOk;
}

const OmmCommand command({"inspect", runInspect});

} // namespace
} // namespace omm::cli
