/*
 * Turns the bytes of an OFlash script into a TScript, appending every problem it finds as a
 * diagnostic for its line instead of stopping at the first. ParseScript drives the steps in order:
 * SplitLines decodes the whole file strictly as GBK and cuts it into numbered lines, each kept
 * both as GBK bytes and as UTF-8. ParseHead then reads the three head lines, and ParseBody reads
 * the rest as frame blocks followed by the SetID table. Blocks and SetID entries with an error are
 * left out of the result, and the same TParser keeps collecting into one shared diagnostics
 * vector.
 */
#include "ScriptParser.h"

#include <cerrno>
#include <charconv>
#include <iconv.h>
#include <limits>
#include <map>
#include <stdexcept>

namespace scriptbuild {
namespace {

// Compared against the UTF-8 text of a line, so these literals must be UTF-8 in the source; the
// frame number sits between them.
const std::string RemPrefix = "Rem \"第 ";
const std::string RemSuffix = " 帧\"";

struct TLine {
    int Number = 0;
    std::string Gbk;  // the bytes of the line, without its line end
    std::string Text; // the same in UTF-8
};

// Holds only a reference to the caller's diagnostics vector, which must outlive the parser; every
// check records through Error or Warning and returns a bool.
class TParser {
public:
    explicit TParser(std::vector<TDiagnostic>& Diagnostics) : Diag_(Diagnostics) {}

    void Error(int Line, const std::string& Text) {
        Diag_.push_back({TSeverity::Error, Line, Text});
    }
    void Warning(int Line, const std::string& Text) {
        Diag_.push_back({TSeverity::Warning, Line, Text});
    }

    bool SplitLines(const std::string& Bytes, std::vector<TLine>& Lines);
    void ParseHead(const std::vector<TLine>& Lines, TScript& Script);
    void ParseBody(const std::vector<TLine>& Lines, size_t First, TScript& Script);

private:
    bool ParseBlock(const std::vector<TLine>& Lines, size_t& I, TScriptBlock& Block);
    bool ParseSetId(const TLine& Line, TSetId& Entry);
    bool Tokens(const TLine& Line, std::vector<std::string>& Out);
    bool IdToken(const TLine& Line, const std::string& Token, uint32_t& Id);
    bool Fixed(const TLine& Line, const std::string& What, const std::vector<std::string>& Found,
               size_t From, const std::vector<std::string>& Wanted);

    std::vector<TDiagnostic>& Diag_;
};

// Wraps a text in double quotes for messages, shortening anything over 60 bytes to its first part
// plus "...".
std::string Quote(const std::string& Text) {
    constexpr size_t Shown = 60;
    std::string Out(1, '"');
    if (Text.size() <= Shown) {
        Out += Text;
    } else {
        // Cut at a character boundary of the UTF-8 text.
        size_t Cut = Shown;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut falls before a lead byte;
        // if bytes 58 to 60 form one three-byte character, Cut goes from 60 to 58 and the whole
        // character is dropped.
        while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0) == 0x80)
            --Cut;
        Out.append(Text, 0, Cut);
        Out += "...";
    }
    Out += '"';
    return Out;
}

// The text up to the first blank, or the whole line when it has none; an empty line or one
// starting with a blank gives "".
std::string CommandOf(const std::string& Text) {
    return Text.substr(0, Text.find(' '));
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// Accepts only a token that is a plain decimal number from start to end: "12a", "", "+5" and
// values out of T's range all give false, and for unsigned T so does "-1".
template <class T> bool Number(const std::string& Token, T& Value) {
    if (Token.empty() || Token[0] == '+')
        return false;
    const char* End = Token.data() + Token.size();
    const auto [Ptr, Ec] = std::from_chars(Token.data(), End, Value);
    return Ec == std::errc() && Ptr == End;
}

} // namespace

// Throws when the system has no GBK converter; otherwise BadOffset is set only when false is
// returned.
bool DecodeGbkStrict(const std::string& Bytes, std::string& Utf8, size_t& BadOffset) {
    iconv_t Cd = iconv_open("UTF-8", "GBK");
    if (Cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("the GBK text conversion is not available");
    Utf8.clear();
    // About one and a half times the input, since a two-byte GBK character usually becomes three
    // UTF-8 bytes.
    Utf8.reserve(Bytes.size() + Bytes.size() / 2);
    char* In = const_cast<char*>(Bytes.data());
    size_t InLeft = Bytes.size();
    char Buffer[4096];
    bool Ok = true;
    while (InLeft > 0) {
        char* Out = Buffer;
        size_t OutLeft = sizeof Buffer;
        const size_t Rc = iconv(Cd, &In, &InLeft, &Out, &OutLeft);
        Utf8.append(Buffer, size_t(Out - Buffer));
        // E2BIG only means the 4096-byte buffer filled up: the converted part was appended above
        // and the loop converts the rest. Any other failure stops with In at the first byte that
        // could not be converted.
        if (Rc == size_t(-1) && errno != E2BIG) {
            Ok = false;
            BadOffset = size_t(In - Bytes.data());
            break;
        }
    }
    iconv_close(Cd);
    return Ok;
}

bool TParser::SplitLines(const std::string& Bytes, std::vector<TLine>& Lines) {
    std::string All;
    size_t Bad = 0;
    if (!DecodeGbkStrict(Bytes, All, Bad)) {
        int Line = 1;
        size_t LineStart = 0;
        for (size_t I = 0; I < Bad; ++I)
            if (Bytes[I] == '\n') {
                ++Line;
                LineStart = I + 1;
            }
        char Hex[8];
        std::snprintf(Hex, sizeof Hex, "0x%02X", unsigned(static_cast<unsigned char>(Bytes[Bad])));
        Error(Line, "the script is not GBK text: byte " + std::string(Hex) + " at column " +
                        std::to_string(Bad - LineStart + 1) + " starts no GBK character");
        return false;
    }
    // GBK's second bytes are never CR or LF, so the bytes can be cut at line ends directly.
    size_t Start = 0;
    int Number = 1;
    bool Ok = true;
    // A file ending in LF stops here with Start at its size, so no empty last line is added; an
    // empty file gives no lines at all.
    while (Start < Bytes.size()) {
        const size_t Lf = Bytes.find('\n', Start);
        const size_t End = Lf == std::string::npos ? Bytes.size() : Lf;
        size_t TextEnd = End;
        if (Lf != std::string::npos) {
            // An LF with no CR before it is an error, but the line is still kept, with nothing cut
            // off, so later checks still run.
            if (Lf == Start || Bytes[Lf - 1] != '\r') {
                Error(Number, "the line ends with LF alone; lines of a script end with CR LF");
                Ok = false;
            } else {
                TextEnd = Lf - 1;
            }
        }
        TLine Line;
        Line.Number = Number;
        Line.Gbk = Bytes.substr(Start, TextEnd - Start);
        // Catches a lone CR inside a line, and also a last line without LF that ends in CR.
        if (Line.Gbk.find('\r') != std::string::npos) {
            Error(Number, "a CR inside the line; lines of a script end with CR LF");
            Ok = false;
        }
        size_t Unused = 0;
        // Cannot fail here, since the whole file was decoded above and lines are cut only at LF
        // bytes.
        DecodeGbkStrict(Line.Gbk, Line.Text, Unused);
        Lines.push_back(std::move(Line));
        if (Lf == std::string::npos)
            break;
        Start = Lf + 1;
        ++Number;
    }
    return Ok;
}

// Each head line must start with its command and one blank. A wrong line is reported and leaves
// its value empty, and checking goes on with the next one; a missing line ends the head check.
void TParser::ParseHead(const std::vector<TLine>& Lines, TScript& Script) {
    struct THeadLine {
        const char* Command;
        std::string* Value;
    };
    std::string CourseCode;
    const THeadLine Head[] = {
        {"LMset", &Script.Model}, {"SetOFlashName", &Script.NameGbk}, {"MCCdef", &CourseCode}};
    for (size_t I = 0; I < 3; ++I) {
        const std::string Prefix = std::string(Head[I].Command) + " ";
        if (I >= Lines.size()) {
            // Lines are numbered from 1, so I + 1 is the number the missing line would have.
            Error(int(I) + 1, "the script ends before its head line \"" + Prefix + "...\"");
            return;
        }
        const TLine& Line = Lines[I];
        if (!StartsWith(Line.Text, Prefix)) {
            Error(Line.Number, "head line " + std::to_string(I + 1) + " must be \"" + Prefix +
                                   "...\", found " + Quote(Line.Text));
            continue;
        }
        // The courseware name is kept as GBK bytes; the other two are ASCII.
        *Head[I].Value = I == 1 ? Line.Gbk.substr(Prefix.size()) : Line.Text.substr(Prefix.size());
    }
    Script.CourseCodeText = CourseCode;
}

// Splits a line on single blanks, the command itself being the first token, so "WaitBgFinish 0"
// gives two tokens; an empty token means a doubled, leading or trailing blank and fails the whole
// line.
bool TParser::Tokens(const TLine& Line, std::vector<std::string>& Out) {
    Out.clear();
    size_t Start = 0;
    const std::string& T = Line.Text;
    while (true) {
        const size_t Blank = T.find(' ', Start);
        const std::string Token =
            T.substr(Start, Blank == std::string::npos ? std::string::npos : Blank - Start);
        if (Token.empty()) {
            Error(Line.Number, CommandOf(T) + ": arguments are separated by one blank each, "
                                              "found two blanks in a row or a blank at the end");
            return false;
        }
        Out.push_back(Token);
        if (Blank == std::string::npos)
            return true;
        Start = Blank + 1;
    }
}

bool TParser::IdToken(const TLine& Line, const std::string& Token, uint32_t& Id) {
    // Needs "ID" followed by a plain decimal from 1: "ID7" gives 7, while "ID", "ID0" and "ID+3"
    // are rejected.
    if (StartsWith(Token, "ID") && Token.size() > 2 && Number(Token.substr(2), Id) && Id > 0)
        return true;
    Error(Line.Number, CommandOf(Line.Text) + ": " + Quote(Token) +
                           " is not a resource ID (ID followed by a number from 1)");
    return false;
}

bool TParser::Fixed(const TLine& Line, const std::string& What,
                    const std::vector<std::string>& Found, size_t From,
                    const std::vector<std::string>& Wanted) {
    // Checks Wanted token by token starting at Found[From]; a missing token counts as a mismatch,
    // and the message lists the whole expected sequence.
    for (size_t K = 0; K < Wanted.size(); ++K)
        if (From + K >= Found.size() || Found[From + K] != Wanted[K]) {
            std::string Expected;
            for (const auto& W : Wanted)
                Expected += (Expected.empty() ? "" : " ") + W;
            Error(Line.Number, What + ": the fixed arguments must be \"" + Expected + "\"");
            return false;
        }
    return true;
}

bool TParser::ParseBlock(const std::vector<TLine>& Lines, size_t& I, TScriptBlock& Block) {
    // Rem "第 N 帧"
    const TLine& Rem = Lines[I];
    Block.RemLine = Rem.Number;
    bool Ok = true;
    const std::string& R = Rem.Text;
    if (!StartsWith(R, RemPrefix) || R.size() < RemPrefix.size() + RemSuffix.size() ||
        R.compare(R.size() - RemSuffix.size(), RemSuffix.size(), RemSuffix) != 0 ||
        !Number(R.substr(RemPrefix.size(), R.size() - RemPrefix.size() - RemSuffix.size()),
                Block.Frame) ||
        Block.Frame == 0) {
        Error(Rem.Number,
              "a frame block starts with Rem \"第 N 帧\" (N from 1), found " + Quote(R));
        Ok = false;
    }
    ++I;
    static const char* const Commands[] = {"PlaySound", "BGCarton", "WaitBgFinish"};
    std::vector<std::string> T;
    for (int Step = 0; Step < 3; ++Step, ++I) {
        if (I >= Lines.size()) {
            // Lines cannot be empty here, since this block's Rem line was read from it.
            Error(Lines.back().Number, "the script ends inside the frame block of line " +
                                           std::to_string(Block.RemLine) + "; " + Commands[Step] +
                                           " is missing");
            return false;
        }
        const TLine& Line = Lines[I];
        if (CommandOf(Line.Text) != Commands[Step]) {
            Error(Line.Number, "line " + std::to_string(Step + 2) + " of the frame block of line " +
                                   std::to_string(Block.RemLine) + " must be " + Commands[Step] +
                                   ", found " + Quote(Line.Text));
            // Resynchronise on the next block or the table rather than misreading them.
            const std::string C = CommandOf(Line.Text);
            if (C == "Rem" || C == "SetID")
                return false;
            Ok = false;
            continue;
        }
        if (!Tokens(Line, T)) {
            Ok = false;
            continue;
        }
        if (Step == 0) {
            Block.SoundLine = Line.Number;
            // Four tokens: the command, the sound ID, then the fixed "1 1".
            if (T.size() != 4) {
                Error(Line.Number, "PlaySound takes a sound ID and the fixed arguments 1 1");
                Ok = false;
            } else {
                Ok = IdToken(Line, T[1], Block.SoundId) && Ok;
                Ok = Fixed(Line, "PlaySound", T, 2, {"1", "1"}) && Ok;
            }
        } else if (Step == 1) {
            Block.PicturesLine = Line.Number;
            uint32_t Count = 0;
            if (T.size() < 3 || !Number(T[1], Count)) {
                Error(Line.Number,
                      "BGCarton starts with the picture count and the fixed argument 0");
                Ok = false;
                continue;
            }
            Ok = Fixed(Line, "BGCarton", T, 2, {"0"}) && Ok;
            if (Count == 0) {
                Error(Line.Number, "BGCarton: a frame block needs at least one picture");
                Ok = false;
                continue;
            }
            // After the command, the count and the fixed 0 come 6 tokens per picture; a count of 2
            // needs 3 + 12 = 15 tokens.
            const size_t Given = T.size() - 3;
            if (Given % 6 != 0 || Given / 6 != Count) {
                Error(Line.Number, "BGCarton: the picture count says " + std::to_string(Count) +
                                       " but the line has " + std::to_string(Given) +
                                       " arguments after it (6 per picture: ID x y 0 0 1)");
                Ok = false;
                continue;
            }
            for (uint32_t K = 0; K < Count; ++K) {
                const size_t At = 3 + 6 * size_t(K);
                TPictureUse P;
                bool PictureOk = IdToken(Line, T[At], P.Id);
                if (!Number(T[At + 1], P.X) || !Number(T[At + 2], P.Y)) {
                    Error(Line.Number, "BGCarton: picture " + std::to_string(K + 1) +
                                           " needs a decimal x and y, found " + Quote(T[At + 1]) +
                                           " " + Quote(T[At + 2]));
                    PictureOk = false;
                }
                PictureOk = Fixed(Line, "BGCarton picture " + std::to_string(K + 1), T, At + 3,
                                  {"0", "0", "1"}) &&
                            PictureOk;
                Ok = Ok && PictureOk;
                // Pushed even when bad; Ok is then false and ParseBody drops the whole block.
                Block.Pictures.push_back(P);
            }
        } else {
            if (T.size() != 2 || T[1] != "0") {
                Error(Line.Number, "WaitBgFinish takes the one fixed argument 0");
                Ok = false;
            }
        }
    }
    return Ok;
}

bool TParser::ParseSetId(const TLine& Line, TSetId& Entry) {
    Entry.Line = Line.Number;
    // SetID IDn "path": the path's backslashes doubled, nothing else escaped. Work on the
    // GBK bytes: a second byte of a double-byte character may equal the backslash.
    const std::string& G = Line.Gbk;
    // The search starts at 6, just after "SetID ", which ParseBody has already checked at the
    // line's start.
    const size_t IdEnd = G.find(' ', 6);
    if (IdEnd == std::string::npos) {
        Error(Line.Number, "SetID takes an ID and a path in double quotes");
        return false;
    }
    std::string IdText;
    size_t Unused = 0;
    DecodeGbkStrict(G.substr(6, IdEnd - 6), IdText, Unused);
    if (!IdToken(Line, IdText, Entry.Id))
        return false;
    const std::string Quoted = G.substr(IdEnd + 1);
    if (Quoted.size() < 2 || Quoted.front() != '"' || Quoted.back() != '"') {
        Error(Line.Number, "SetID ID" + std::to_string(Entry.Id) +
                               ": the path must be enclosed in double quotes");
        return false;
    }
    std::string Path;
    for (size_t K = 1; K + 1 < Quoted.size(); ++K) {
        const auto C = static_cast<unsigned char>(Quoted[K]);
        // A GBK lead byte takes the next byte along as-is, so a second byte equal to the backslash
        // is not read as an escape; the pair must end before the closing quote.
        if (C >= 0x81 && C <= 0xFE && K + 2 < Quoted.size()) {
            Path += Quoted.substr(K, 2);
            ++K;
        } else if (C == '\\') {
            // A backslash must be doubled before the closing quote: "a\\b" inside the quotes gives
            // a\b, while "a\b" is rejected.
            if (K + 2 >= Quoted.size() || Quoted[K + 1] != '\\') {
                Error(Line.Number, "SetID ID" + std::to_string(Entry.Id) +
                                       ": a single backslash in the path; every backslash of a "
                                       "path is written twice");
                return false;
            }
            Path += '\\';
            ++K;
        } else {
            Path += char(C);
        }
    }
    if (Path.empty()) {
        Error(Line.Number, "SetID ID" + std::to_string(Entry.Id) + ": the path is empty");
        return false;
    }
    DecodeGbkStrict(Path, Entry.Path, Unused);
    return true;
}

// InTable becomes true at the first SetID line and stays so; after it, any Rem or block command is
// an error. Lines outside a block that belong to no command are reported and passed over one at a
// time.
void TParser::ParseBody(const std::vector<TLine>& Lines, size_t I, TScript& Script) {
    bool InTable = false;
    while (I < Lines.size()) {
        const TLine& Line = Lines[I];
        const std::string Command = CommandOf(Line.Text);
        // The blank is required, so a bare "SetID" counts as an unknown command.
        if (Command == "SetID" && StartsWith(Line.Text, "SetID ")) {
            InTable = true;
            TSetId Entry;
            if (ParseSetId(Line, Entry))
                Script.SetIds.push_back(std::move(Entry));
            ++I;
        } else if (Command == "Rem" && !InTable) {
            TScriptBlock Block;
            if (ParseBlock(Lines, I, Block))
                Script.Blocks.push_back(std::move(Block));
        } else if (Command == "Rem" || Command == "PlaySound" || Command == "BGCarton" ||
                   Command == "WaitBgFinish") {
            Error(Line.Number, InTable ? Command + " after the SetID table; frame blocks come "
                                                   "before the SetID lines"
                                       : Command + " outside a frame block (a block starts "
                                                   "with its Rem line)");
            ++I;
        } else if (Line.Text.empty()) {
            Error(Line.Number, "an empty line");
            ++I;
        } else {
            Error(Line.Number,
                  "unknown command " + Quote(Command) + (InTable ? " in the SetID table" : ""));
            ++I;
        }
    }
}

TScript ParseScript(std::string Bytes, std::vector<TDiagnostic>& Diagnostics) {
    TScript Script;
    Script.Bytes = std::move(Bytes);
    TParser Parser(Diagnostics);
    std::vector<TLine> Lines;
    // Bytes now lives in Script, and Lines refer to it only through copies; a script that is not
    // GBK or has bad line ends gets no head or body checks.
    if (!Parser.SplitLines(Script.Bytes, Lines))
        return Script;
    // A script may end with a line end, leaving no text after it.
    Script.LineCount = int(Lines.size());
    Parser.ParseHead(Lines, Script);
    // The first three lines are the head; the body starts at index 3.
    if (Lines.size() > 3)
        Parser.ParseBody(Lines, 3, Script);
    return Script;
}

} // namespace scriptbuild
