#include "container/uWriteSubtitle.h"
#include "base/Translate.h"

#include "container/uGbkText.h"
#include "container/uOaviFormat.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

bool ParseInt(const std::string& Raw, long long& Value) {
    const std::string text = Trim(Raw);
    if (text.empty())
        return false;
    size_t i = 0;
    if (text[0] == '+' || text[0] == '-')
        i = 1;
    if (i == text.size())
        return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9')
            return false;
    errno = 0;
    Value = std::strtoll(text.c_str(), nullptr, 10);
    return errno == 0 && Value >= INT_MIN && Value <= INT_MAX;
}

enum class TTimeLine { Ok, BadFormat, OutOfRange };

// "H:M:S,MS" into its four numbers; false when the text has another shape.
bool ParseTimeParts(const std::string& Text, long long (&Parts)[4]) {
    const size_t c1 = Text.find(':');
    if (c1 == std::string::npos)
        return false;
    const size_t c2 = Text.find(':', c1 + 1);
    if (c2 == std::string::npos)
        return false;
    // Subtitle editors write a comma before the milliseconds, some players' files a dot.
    const size_t comma = Text.find_first_of(",.", c2 + 1);
    if (comma == std::string::npos)
        return false;
    return ParseInt(Text.substr(0, c1), Parts[0]) &&
           ParseInt(Text.substr(c1 + 1, c2 - c1 - 1), Parts[1]) &&
           ParseInt(Text.substr(c2 + 1, comma - c2 - 1), Parts[2]) &&
           ParseInt(Text.substr(comma + 1), Parts[3]);
}

// A time in milliseconds. Negative parts, or a total beyond what the device's 32-bit
// field holds, would wrap into a time hours or days away: such a time is out of range.
TTimeLine ReadTime(const std::string& Text, uint32_t& Value) {
    long long p[4];
    if (!ParseTimeParts(Text, p))
        return TTimeLine::BadFormat;
    if (p[0] < 0 || p[1] < 0 || p[2] < 0 || p[3] < 0)
        return TTimeLine::OutOfRange;
    const long long total = p[0] * 3600000LL + p[1] * 60000LL + p[2] * 1000LL + p[3];
    if (total > static_cast<long long>(UINT32_MAX))
        return TTimeLine::OutOfRange;
    Value = static_cast<uint32_t>(total);
    return TTimeLine::Ok;
}

// The two halves of a time line, split at the first "-->".
TTimeLine ReadTimeLine(const std::string& Line, uint32_t& Start, uint32_t& End) {
    const size_t arrow = Line.find("-->");
    if (arrow == std::string::npos)
        return TTimeLine::BadFormat;
    const TTimeLine first = ReadTime(Line.substr(0, arrow), Start);
    const TTimeLine second = ReadTime(Line.substr(arrow + 3), End);
    if (first == TTimeLine::BadFormat || second == TTimeLine::BadFormat)
        return TTimeLine::BadFormat;
    return first == TTimeLine::Ok && second == TTimeLine::Ok ? TTimeLine::Ok
                                                             : TTimeLine::OutOfRange;
}

// Builds a text from its two lines, cut so the whole fits the device's text buffer.
std::string MakeText(std::string First, std::string Second) {
    const char nul = '\0';
    if (First.empty())
        First.assign(1, nul);
    if (Second.empty())
        Second.assign(1, nul);
    const size_t limit = oavi::SubtitleTextLimit;
    if (First.size() + Second.size() + 2 > limit) {
        // Keep the first line whole where possible: it is what a short display shows.
        First = TruncateGbk(First, limit - 3);
        Second = TruncateGbk(Second, limit - 2 - First.size());
        if (Second.empty())
            Second.assign(1, nul);
    }
    return First + nul + Second + nul;
}

// UTF-16 code units (little- or big-endian) to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& Bytes, size_t From, bool BigEndian) {
    std::string out;
    out.reserve(Bytes.size());
    auto unit = [&](size_t at) {
        const auto lo = static_cast<unsigned char>(Bytes[at + (BigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(Bytes[at + (BigEndian ? 0 : 1)]);
        return uint32_t(lo | hi << 8);
    };
    auto put = [&](uint32_t c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = From; i + 1 < Bytes.size(); i += 2) {
        const uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < Bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                put(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        put(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return out;
}

enum class TTextEncoding { Gbk, Utf8, Utf16LE, Utf16BE };

// UTF-16 written without a byte-order mark: subtitle text is mostly ASCII, so one byte of
// nearly every pair is zero.
TTextEncoding GuessUtf16(const std::string& Bytes) {
    const size_t n = std::min<size_t>(Bytes.size() & ~size_t(1), 512);
    if (n < 4)
        return TTextEncoding::Gbk;
    size_t zeroEven = 0, zeroOdd = 0;
    for (size_t i = 0; i < n; i += 2) {
        zeroEven += Bytes[i] == 0;
        zeroOdd += Bytes[i + 1] == 0;
    }
    const size_t pairs = n / 2;
    if (zeroOdd * 10 >= pairs * 4 && zeroEven * 10 < pairs)
        return TTextEncoding::Utf16LE;
    if (zeroEven * 10 >= pairs * 4 && zeroOdd * 10 < pairs)
        return TTextEncoding::Utf16BE;
    return TTextEncoding::Gbk;
}

// Drops formatting tags from a GBK line: HTML-like ones ("<i>", "</font>", "<font
// color=...>") and the override blocks of ASS-styled SubRip ("{\an8}"). Double-byte
// characters are stepped over whole, so a trail byte that looks like "{" stays.
std::string StripTags(const std::string& Line) {
    std::string out;
    out.reserve(Line.size());
    const size_t n = Line.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(Line[i]);
        if (c >= 0x81 && i + 1 < n) {
            out.append(Line, i, 2);
            i += 2;
            continue;
        }
        if (c == '<') {
            const size_t nameAt = i + 1 < n && Line[i + 1] == '/' ? i + 2 : i + 1;
            const size_t close = Line.find('>', i);
            if (nameAt < n && std::isalpha(static_cast<unsigned char>(Line[nameAt])) &&
                close != std::string::npos) {
                i = close + 1;
                continue;
            }
        } else if (c == '{' && i + 1 < n && Line[i + 1] == '\\') {
            const size_t close = Line.find('}', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        out += char(c);
        ++i;
    }
    return out;
}

bool IsTimeLine(const std::string& Line) {
    return Line.find("-->") != std::string::npos;
}

// A standard SubRip file: its first entry's number (which may be missing) and time line
// come first, where the device's own form has its header numbers.
bool IsSubRip(const std::vector<std::string>& Lines) {
    size_t k = 0;
    while (k < Lines.size() && Trim(Lines[k]).empty())
        ++k;
    if (k >= Lines.size())
        return false;
    return IsTimeLine(Lines[k]) || (k + 1 < Lines.size() && IsTimeLine(Lines[k + 1]));
}

// One entry of a standard SubRip file, texts still in lines (tags removed).
struct TSubRipEntry {
    size_t TimeLine = 0; // 0-based line index of its time line
    TTimeLine Time = TTimeLine::Ok;
    uint32_t Start = 0, End = 0;
    std::vector<std::string> Texts;
};

// Reads the entries of a standard SubRip file: an optional number line, the time line,
// then text lines up to a blank line (or up to the next entry's number and time line,
// for files without the blank). Stops at the first line that fits nowhere, whose index
// goes to BadLine.
std::vector<TSubRipEntry> ReadSubRip(const std::vector<std::string>& Lines, size_t& BadLine) {
    std::vector<TSubRipEntry> entries;
    BadLine = SIZE_MAX;
    const size_t n = Lines.size();
    auto numberBeforeTime = [&](size_t i) {
        long long number;
        return i + 1 < n && ParseInt(Lines[i], number) && IsTimeLine(Lines[i + 1]);
    };
    size_t i = 0;
    while (i < n) {
        if (Trim(Lines[i]).empty()) {
            ++i;
            continue;
        }
        if (numberBeforeTime(i))
            ++i;
        TSubRipEntry entry;
        entry.TimeLine = i;
        entry.Time = IsTimeLine(Lines[i]) ? ReadTimeLine(Trim(Lines[i]), entry.Start, entry.End)
                                          : TTimeLine::BadFormat;
        if (entry.Time == TTimeLine::BadFormat) {
            BadLine = i;
            return entries;
        }
        for (++i; i < n && !Trim(Lines[i]).empty() && !numberBeforeTime(i); ++i)
            entry.Texts.push_back(Trim(StripTags(Lines[i])));
        // A line that held only tags carries no text.
        std::erase_if(entry.Texts, [](const std::string& t) { return t.empty(); });
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

bool ParseSubtitleTime(const std::string& Text, uint32_t& Value) {
    return ReadTime(Text, Value) == TTimeLine::Ok;
}

bool ReadSubtitleLines(const std::string& FileName, std::vector<std::string>& Lines) {
    Lines.clear();
    std::error_code ec;
    if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec))
        return false;
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the subtitle file cannot be read")
                   .arg(Q(FileName))));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw TEncodeError(
            Tr(QCoreApplication::translate("Convert", "%1: the subtitle file cannot be read")
                   .arg(Q(FileName))));
    TTextEncoding utf16 = TTextEncoding::Gbk;
    size_t textFrom = 0;
    if (bytes.rfind("\xFF\xFE", 0) == 0) {
        utf16 = TTextEncoding::Utf16LE;
        textFrom = 2;
    } else if (bytes.rfind("\xFE\xFF", 0) == 0) {
        utf16 = TTextEncoding::Utf16BE;
        textFrom = 2;
    } else if (bytes.rfind("\xEF\xBB\xBF", 0) != 0) {
        utf16 = GuessUtf16(bytes);
    }
    if (utf16 != TTextEncoding::Gbk) {
        bytes = Utf8ToGbk(Utf16ToUtf8(bytes, textFrom, utf16 == TTextEncoding::Utf16BE));
    } else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        bytes.erase(0, 3);
        // A UTF-8 mark over bytes that are no UTF-8: the file was saved in GBK by a tool
        // that kept the mark, so the rest is taken as GBK rather than failing the video.
        if (IsValidUtf8(bytes))
            bytes = Utf8ToGbk(bytes);
    } else if (IsValidUtf8(bytes)) {
        bytes = Utf8ToGbk(bytes);
    }
    // Otherwise the bytes are taken as GBK already.
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            Lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        Lines.push_back(line);
    return true;
}

TWriteSubtitle::TWriteSubtitle(TOutStream* Stream, std::string ModelName, std::string SubtitleFile)
    : TWriteData(Stream), ModelName_(std::move(ModelName)), SubtitleFile_(std::move(SubtitleFile)) {
}

void TWriteSubtitle::Write() {
    if (!oavi::IsJpegModel(ModelName_))
        return;
    SeekEnd();
    TextPool.clear();
    TextOffsets.clear();

    std::vector<std::string> lines;
    if (!ReadSubtitleLines(SubtitleFile_, lines))
        lines = {"0", "0", "0"};

    long long header[3] = {0, 0, 0};
    std::vector<TSubtitleEntry> entries;
    if (IsSubRip(lines)) {
        ReadSubRipEntries(lines, entries);
        WriteTable(header, entries);
        return;
    }
    std::string firstLine;
    bool failed = false;
    bool skipping = false; // the current entry's time was out of range
    for (size_t i = 0; i < lines.size() && !failed; ++i) {
        const std::string line = Trim(lines[i]);
        if (i < 3) {
            failed = !ParseInt(line, header[i]);
            continue;
        }
        if (i == 3)
            continue;
        switch ((i - 4) % 5) {
        case 0: // the entry number; an empty line ends the subtitles
            if (line.empty())
                i = lines.size();
            else {
                long long number;
                failed = !ParseInt(line, number);
            }
            break;
        case 1: {
            TSubtitleEntry entry;
            const TTimeLine time = ReadTimeLine(line, entry.Start, entry.End);
            failed = time == TTimeLine::BadFormat;
            skipping = time == TTimeLine::OutOfRange;
            if (time == TTimeLine::Ok)
                entries.push_back(entry);
            if (skipping && ShowMessage)
                ShowMessage(Tr(QCoreApplication::translate(
                                   "Subtitle", "字幕文件：%1第%2行的时间超出范围，这条字幕被跳过！")
                                   .arg(Q(SubtitleFile_))
                                   .arg(Q(std::to_string(i + 1)))),
                            QT_TRANSLATE_NOOP("MessageBox", "字幕错误"));
            break;
        }
        case 2:
            firstLine = line;
            if (skipping)
                break; // the texts of a refused entry belong to no entry
            if (i + 1 == lines.size() && !entries.empty()) {
                entries.back().Text = MakeText(firstLine, {});
                entries.back().HasText = true;
            }
            break;
        case 3:
            if (!skipping && !entries.empty()) {
                entries.back().Text = MakeText(firstLine, line);
                entries.back().HasText = true;
            }
            break;
        default:
            break;
        }
    }
    if (failed && ShowMessage)
        ShowMessage(Tr(QCoreApplication::translate("Subtitle", "字幕文件：%1格式错误！")
                           .arg(Q(SubtitleFile_))),
                    QT_TRANSLATE_NOOP("MessageBox", "字幕错误"));

    // An entry without a text would leave an offset pointing nowhere (and, in the middle
    // of the table, shift every later text); such entries are left out.
    std::erase_if(entries, [](const TSubtitleEntry& e) { return !e.HasText; });
    WriteTable(header, entries);
}

// A standard SubRip file has no header: it gets the values of a missing file (0, 0, 0).
// Its first text line stays the first; further lines are joined into the second with a
// blank, which a message says.
void TWriteSubtitle::ReadSubRipEntries(const std::vector<std::string>& Lines,
                                       std::vector<TSubtitleEntry>& Entries) {
    size_t badLine = SIZE_MAX;
    size_t joined = 0, firstJoined = 0;
    for (const TSubRipEntry& e : ReadSubRip(Lines, badLine)) {
        if (e.Time == TTimeLine::OutOfRange) {
            if (ShowMessage)
                ShowMessage(Tr(QCoreApplication::translate(
                                   "Subtitle", "字幕文件：%1第%2行的时间超出范围，这条字幕被跳过！")
                                   .arg(Q(SubtitleFile_))
                                   .arg(Q(std::to_string(e.TimeLine + 1)))),
                            QT_TRANSLATE_NOOP("MessageBox", "字幕错误"));
            continue;
        }
        std::string second;
        for (size_t k = 1; k < e.Texts.size(); ++k)
            second += (k > 1 ? " " : "") + e.Texts[k];
        if (e.Texts.size() > 2 && joined++ == 0)
            firstJoined = e.TimeLine + 1;
        TSubtitleEntry entry;
        entry.Start = e.Start;
        entry.End = e.End;
        entry.Text = MakeText(e.Texts.empty() ? std::string() : e.Texts[0], second);
        entry.HasText = true;
        Entries.push_back(std::move(entry));
    }
    if (joined > 0 && ShowMessage)
        ShowMessage(Tr(QCoreApplication::translate(
                           "Subtitle", "字幕文件：%1中有%2条字幕多于两行（第一条的时间在第%"
                                       "3行），第二行以后的文字用空格接在第二行后面。")
                           .arg(Q(SubtitleFile_))
                           .arg(joined)
                           .arg(firstJoined)),
                    QT_TRANSLATE_NOOP("MessageBox", "字幕提示"));
    if (badLine != SIZE_MAX && ShowMessage)
        ShowMessage(Tr(QCoreApplication::translate("Subtitle", "字幕文件：%1格式错误！")
                           .arg(Q(SubtitleFile_))),
                    QT_TRANSLATE_NOOP("MessageBox", "字幕错误"));
}

void TWriteSubtitle::WriteTable(const long long (&header)[3],
                                const std::vector<TSubtitleEntry>& entries) {
    TOutStream& out = Out();
    out.WriteU16(static_cast<uint16_t>(header[0]));
    out.WriteU8(static_cast<uint8_t>(header[1]));
    out.WriteU8(static_cast<uint8_t>(header[2]));
    for (int k = 0; k < 8; ++k)
        out.WriteU8(0);
    TablePos = out.Size() + oavi::SubtitleTextOffsetField;
    for (const TSubtitleEntry& entry : entries) {
        out.WriteU32(entry.Start);
        out.WriteU32(entry.End);
        out.WriteU32(0);
        TextOffsets.push_back(static_cast<uint32_t>(TextPool.size()));
        TextPool += entry.Text;
    }
}

void TWriteSubtitle::PatchTextOffsets(uint32_t Base) {
    if (!oavi::IsJpegModel(ModelName_))
        return;
    TOutStream& out = Out();
    out.Write(TextPool.data(), TextPool.size());
    Offset32(out.Size());
    out.Seek(TablePos);
    for (uint32_t offset : TextOffsets) {
        out.WriteU32(offset + Base);
        out.Seek(out.Position() + oavi::SubtitleEntrySize - 4);
    }
}

bool TWriteSubtitle::CheckSubtitleFile(const std::string& FileName, std::string* Message) {
    std::vector<std::string> lines;
    try {
        if (!ReadSubtitleLines(FileName, lines)) {
            if (Message)
                *Message = Tr(QCoreApplication::translate("Subtitle", "%1：字幕文件不存在！")
                                  .arg(Q(FileName)));
            return false;
        }
    } catch (const std::exception& e) {
        if (Message)
            *Message = e.what();
        return false;
    }
    auto fail = [&](const QString& Text) {
        if (Message)
            *Message = Tr(Text);
        return false;
    };
    // A line of the file (GBK) as an argument of a message.
    auto shown = [](const std::string& Line) { return Q(GbkToUtf8(Line)); };
    if (IsSubRip(lines)) {
        size_t badLine = SIZE_MAX;
        for (const TSubRipEntry& e : ReadSubRip(lines, badLine))
            if (e.Time == TTimeLine::OutOfRange)
                return fail(
                    QCoreApplication::translate("Subtitle", "字幕第%1行错误：%2时间超出范围！")
                        .arg(QString::number(e.TimeLine + 1), shown(Trim(lines[e.TimeLine]))));
        if (badLine != SIZE_MAX)
            return fail(
                QCoreApplication::translate("Subtitle", "字幕第%1行错误：%2不是标准的时间格式！")
                    .arg(QString::number(badLine + 1), shown(Trim(lines[badLine]))));
        return true;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        const QString n = QString::number(i + 1);
        const bool numberLine = i < 3 || (i >= 4 && (i - 4) % 5 == 0);
        const bool timeLine = i >= 4 && (i - 4) % 5 == 1;
        if (numberLine) {
            if (line.empty())
                return fail(
                    QCoreApplication::translate("Subtitle", "字幕第%1行位置错误，不能是空行！")
                        .arg(n));
            long long value;
            if (!ParseInt(line, value))
                return fail(QCoreApplication::translate("Subtitle",
                                                        "字幕第%1行错误：%2不是标准的数字格式！")
                                .arg(n, shown(line)));
        } else if (timeLine) {
            uint32_t start, end;
            const TTimeLine time = ReadTimeLine(line, start, end);
            if (time == TTimeLine::BadFormat)
                return fail(QCoreApplication::translate("Subtitle",
                                                        "字幕第%1行错误：%2不是标准的时间格式！")
                                .arg(n, shown(line)));
            if (time == TTimeLine::OutOfRange)
                return fail(
                    QCoreApplication::translate("Subtitle", "字幕第%1行错误：%2时间超出范围！")
                        .arg(n, shown(line)));
        }
    }
    return true;
}
