/*
 * Compiles a script into a courseware file written beside it. CompileScript runs a TCompiler once.
 * Its Run reads and parses the script, then checks in order the head, the SetID table and frame
 * blocks, each used resource file, and each block's pictures against the screen. Each finding is
 * collected in Diagnostics_, and Report sorts them by line for the sink. Only with no error does
 * Assemble turn the checked state into a courseware. Write then streams it to a temporary file and
 * renames that over the target, reading every resource again and requiring the size and SHA-256
 * that CheckResources recorded.
 */
#include "ScriptCompiler.h"

#include "ResourceProbe.h"
#include "ScriptParser.h"
#include "oflash/OwfFormat.h"
#include "settings/LMSetConstUnit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace scriptbuild {
namespace {

// Course types of the script settings and their codes.
constexpr int32_t CourseCodes[] = {256, 0, 1, 2};

// The sound each model plays: the sound card recording of an OFlash run makes exactly
// this (8000 Hz 16-bit mono WAV for LM17, LM23 and LM24; 32 kbit/s MP3 of 22050 Hz
// stereo for the others).
struct TModelSound {
    owf::TSoundFormat Format;
    uint32_t SampleRate;
    uint16_t Channels;
    uint32_t BitRate; // MP3 only
    // Text shown in the mismatch warning, in the same shape as Describe's output.
    const char* Text;
};

// Compared in upper case, so "lm23" picks WAV. Every other name, an unknown one included, gets the
// MP3 entry.
TModelSound ModelSound(const std::string& Model) {
    std::string Upper = Model;
    std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                   [](unsigned char C) { return char(std::toupper(C)); });
    if (Upper == "LM17" || Upper == "LM23" || Upper == "LM24")
        return {owf::TSoundFormat::Wav, 8000, 1, 0, "WAV 8000 Hz mono"};
    return {owf::TSoundFormat::Mp3, 22050, 2, 32000, "MP3 22050 Hz stereo 32 kbit/s"};
}

std::string Describe(const TSoundFacts& S) {
    // Appended piece by piece: GCC 12 warns falsely on "literal" + std::string temporaries.
    std::string T = S.Format == owf::TSoundFormat::Mp3 ? "MP3 " : "WAV ";
    T += std::to_string(S.SampleRate);
    T += " Hz ";
    if (S.Channels == 1)
        T += "mono";
    else if (S.Channels == 2)
        T += "stereo";
    else
        T.append(std::to_string(S.Channels)).append(" channels");
    T += ' ';
    if (S.Format == owf::TSoundFormat::Mp3)
        T.append(std::to_string((S.BitRate + 500) / 1000)).append(" kbit/s");
    else
        T.append(std::to_string(S.BitsPerSample)).append("-bit");
    return T;
}

bool MatchesModel(const TSoundFacts& S, const TModelSound& M) {
    if (S.Format != M.Format || S.SampleRate != M.SampleRate || S.Channels != M.Channels)
        return false;
    if (M.Format == owf::TSoundFormat::Wav)
        return S.BitsPerSample == 16;
    // A constant bit rate is stored exactly; allow FFmpeg's rounding of an average one.
    return S.BitRate + 1000 >= M.BitRate && S.BitRate <= M.BitRate + 1000;
}

std::string IdName(uint32_t Id) {
    return "ID" + std::to_string(Id);
}

// One per SetID id, kept in Resources_ by id. Entry points into Script_.SetIds, so Script_ must
// not be replaced after CheckBlocks.
struct TResourceState {
    const TSetId* Entry = nullptr;
    // Empty until a frame block uses the id, then fixed by that first use.
    std::optional<owf::TResourceKind> Kind; // as first used
    int FirstUseLine = 0;
    bool Used = false;
    bool Ok = false; // its file was read and probed without error
    std::string FullPath;
    uint64_t Size = 0;                // as checked
    // Write rehashes the file and refuses it unless this matches.
    std::array<uint8_t, 32> Sha256{}; // of the bytes as checked
    TPictureFacts Picture;
    TSoundFacts Sound;
};

class TCompiler {
public:
    // Sink and Options are held by reference and must outlive the compiler, which lives only for
    // one CompileScript call. Relative SetID paths are resolved against Folder_.
    TCompiler(const std::string& ScriptFileName, TMessageSink& Sink, const TCompileOptions& Options)
        : ScriptFileName_(ScriptFileName), Sink_(Sink), Options_(Options),
          ScriptName_(fs::path(ScriptFileName).filename().string()),
          Folder_(fs::path(ScriptFileName).parent_path()) {}

    TCompileSummary Run();

private:
    // Only collects. Nothing reaches the sink until Report.
    void Add(TSeverity Severity, int Line, const std::string& Text) {
        Diagnostics_.push_back({Severity, Line, Text});
    }
    void CheckHead();
    void CheckBlocks();
    void CheckResources();
    void CheckPictures();
    void UseId(uint32_t Id, owf::TResourceKind Kind, int Line);
    void Report(TCompileSummary& Summary);
    owf::TCourseware Assemble(std::vector<const TResourceState*>& Sources);
    bool Write(owf::TCourseware& C, const std::vector<const TResourceState*>& Sources,
               const std::string& Target, std::string& Error);
    bool CheckIsScript(const std::vector<uint8_t>& Raw, std::string& Error) const;
    bool HasErrors() const {
        return std::any_of(Diagnostics_.begin(), Diagnostics_.end(),
                           [](const TDiagnostic& D) { return D.Severity == TSeverity::Error; });
    }

    std::string ScriptFileName_;
    TMessageSink& Sink_;
    const TCompileOptions& Options_;
    std::string ScriptName_;
    fs::path Folder_;
    std::vector<TDiagnostic> Diagnostics_;
    TScript Script_;
    std::unique_ptr<TLMSetConst> ModelSet_;
    std::map<uint32_t, TResourceState> Resources_;
};

void TCompiler::CheckHead() {
    // An unknown model leaves ModelSet_ null. Later steps then skip what needs a model or screen,
    // and the error stops Assemble, which uses it unchecked.
    ModelSet_ = CreateModelSet(Script_.Model);
    if (!ModelSet_) {
        std::string Models;
        for (const auto& M : ModelNames())
            Models += (Models.empty() ? "" : ", ") + M;
        Add(TSeverity::Error, 1,
            "unknown device model \"" + Script_.Model + "\" (one of " + Models + ")");
    }
    // Empty is only a warning and becomes owf::NoCourseCode. Otherwise the text must equal the
    // decimal form of a listed code exactly, so "01" or " 1" is refused, and std::stoi in Assemble
    // always gets one of these.
    if (Script_.CourseCodeText.empty()) {
        Add(TSeverity::Warning, 3,
            "the course code is empty (the course type matches none of the four)");
    } else if (std::none_of(std::begin(CourseCodes), std::end(CourseCodes), [&](int32_t Code) {
                   return Script_.CourseCodeText == std::to_string(Code);
               })) {
        Add(TSeverity::Error, 3,
            "MCCdef: \"" + Script_.CourseCodeText +
                "\" is not a course code (256, 0, 1 or 2, or nothing)");
    }
}

// An undefined id is reported at the use. The first use fixes the kind and its line. A later use
// as the same kind is fine, and one as the other kind is reported against that first line.
void TCompiler::UseId(uint32_t Id, owf::TResourceKind Kind, int Line) {
    auto It = Resources_.find(Id);
    if (It == Resources_.end()) {
        Add(TSeverity::Error, Line, IdName(Id) + " is not defined by any SetID line");
        return;
    }
    TResourceState& R = It->second;
    R.Used = true;
    if (!R.Kind) {
        R.Kind = Kind;
        R.FirstUseLine = Line;
    } else if (*R.Kind != Kind) {
        const char* Now = Kind == owf::TResourceKind::Sound ? "a sound" : "a picture";
        const char* Before = *R.Kind == owf::TResourceKind::Sound ? "a sound" : "a picture";
        Add(TSeverity::Error, Line,
            IdName(Id) + " is used as " + Now + " here but as " + Before + " on line " +
                std::to_string(R.FirstUseLine));
    }
}

void TCompiler::CheckBlocks() {
    if (Script_.Blocks.empty())
        Add(TSeverity::Error, Script_.LineCount,
            "the script has no frame block (Rem, PlaySound, BGCarton, WaitBgFinish)");
    for (const TSetId& E : Script_.SetIds) {
        // A duplicate id keeps the first SetID entry, and the later one is reported citing its
        // line.
        auto [It, New] = Resources_.try_emplace(E.Id);
        if (!New) {
            Add(TSeverity::Error, E.Line,
                IdName(E.Id) + " is already defined on line " +
                    std::to_string(It->second.Entry->Line));
            continue;
        }
        It->second.Entry = &E;
    }
    uint32_t LastFrame = 0;
    int LastLine = 0;
    for (const TScriptBlock& B : Script_.Blocks) {
        // LastLine 0 marks the first block, so any first frame is taken. Frames must strictly
        // increase: 5 after 5 is an error.
        if (LastLine != 0 && B.Frame <= LastFrame)
            Add(TSeverity::Error, B.RemLine,
                "frame " + std::to_string(B.Frame) + " follows frame " + std::to_string(LastFrame) +
                    " of line " + std::to_string(LastLine) + "; frame numbers must increase");
        LastFrame = B.Frame;
        LastLine = B.RemLine;
        UseId(B.SoundId, owf::TResourceKind::Sound, B.SoundLine);
        for (const TPictureUse& P : B.Pictures)
            UseId(P.Id, owf::TResourceKind::Picture, B.PicturesLine);
    }
    // Unused ids are only warned of. CheckResources merely checks their paths and Assemble leaves
    // them out.
    for (auto& [Id, R] : Resources_)
        if (!R.Used)
            Add(TSeverity::Warning, R.Entry->Line,
                IdName(Id) + " is not used by any frame block; it is left out of the courseware");
}

void TCompiler::CheckResources() {
    const TModelSound Wanted = ModelSound(Script_.Model);
    size_t Done = 0;
    // Resources are visited in id order, as std::map keeps them.
    for (auto& [Id, R] : Resources_) {
        const TSetId& E = *R.Entry;
        // Absolute: the sound probe hands FFmpeg "file:" and this path.
        std::error_code Ec;
        // A relative path is taken from the script's folder, not the current directory. If
        // fs::absolute fails, the joined path is used as it is.
        const fs::path Named = fs::path(E.Path).is_absolute() ? fs::path(E.Path) : Folder_ / E.Path;
        const fs::path Absolute = fs::absolute(Named, Ec);
        R.FullPath = (Ec ? Named : Absolute).string();
        const std::string Prefix = "SetID " + IdName(Id) + ": ";
        std::string Error;
        if (!R.Used) {
            // Not compiled in, but a path that names nothing is still a mistake worth fixing.
            if (::access(R.FullPath.c_str(), R_OK) != 0 || !fs::is_regular_file(R.FullPath))
                Add(TSeverity::Error, E.Line,
                    Prefix + R.FullPath + " is not a readable regular file");
            continue;
        }
        // Checked and hashed in pieces: a resource of any size needs little memory, and a
        // size the courseware cannot hold is refused before anything is read.
        TResourceFile File;
        if (!File.Open(R.FullPath, Error)) {
            Add(TSeverity::Error, E.Line, Prefix + Error);
            continue;
        }
        R.Size = File.Size();
        // Sizes are refused before any byte is read: one too large for the courseware, and a
        // picture above MaxPictureFileBytes.
        if (R.Size > owf::MaxFileSize) {
            Add(TSeverity::Error, E.Line,
                Prefix + R.FullPath + " is " + std::to_string(R.Size) +
                    " bytes; a courseware holds at most 4 GiB - 1 bytes in all");
            continue;
        }
        if (R.Kind == owf::TResourceKind::Picture && R.Size > MaxPictureFileBytes) {
            Add(TSeverity::Error, E.Line,
                Prefix + R.FullPath + " is " + std::to_string(R.Size) +
                    " bytes, more than any picture of a device screen (at most " +
                    std::to_string(MaxPictureFileBytes) + " bytes are taken)");
            continue;
        }
        owf::TSha256 Hash;
        std::vector<uint8_t> PictureBytes;
        // Collects the first 4 bytes even when the first piece is shorter. A 2-byte file yields
        // only 2.
        std::vector<uint8_t> Start; // the first bytes, to tell how an MP3 begins
        const bool Picture = R.Kind == owf::TResourceKind::Picture;
        // Sounds are hashed here too, though ProbeSound then reads the path on its own through
        // FFmpeg.
        if (!File.ReadPieces(
                [&](const uint8_t* Data, size_t Size) {
                    Hash.Add(Data, Size);
                    if (Picture)
                        PictureBytes.insert(PictureBytes.end(), Data, Data + Size);
                    if (Start.size() < 4)
                        Start.insert(Start.end(), Data,
                                     Data + std::min<size_t>(Size, 4 - Start.size()));
                },
                Error)) {
            Add(TSeverity::Error, E.Line, Prefix + Error);
            continue;
        }
        R.Sha256 = Hash.Result();
        if (Picture) {
            // The picture is probed from the very bytes just hashed.
            if (!ProbePicture(PictureBytes, R.Picture, Error)) {
                Add(TSeverity::Error, E.Line, Prefix + R.FullPath + " " + Error);
                continue;
            }
        } else if (R.Kind == owf::TResourceKind::Sound) {
            if (!ProbeSound(R.FullPath, R.Sound, Error)) {
                Add(TSeverity::Error, E.Line, Prefix + R.FullPath + " " + Error);
                continue;
            }
            if (R.Sound.Format == owf::TSoundFormat::Mp3 &&
                !owf::IsMp3Start(Start.data(), Start.size())) {
                Add(TSeverity::Error, E.Line,
                    Prefix + R.FullPath +
                        " is an MP3 with other bytes before its first frame; an MP3 sound starts "
                        "with an ID3 tag or a frame header");
                continue;
            }
            // Only a warning, and skipped when the model is unknown, since there is then no model
            // name to cite.
            if (ModelSet_ && !MatchesModel(R.Sound, Wanted))
                Add(TSeverity::Warning, E.Line,
                    Prefix + R.FullPath + " is " + Describe(R.Sound) + "; " + ModelSet_->ModelName +
                        " plays " + Wanted.Text);
        }
        // Ok is set only after every check above passed, and CheckPictures ignores resources
        // without it.
        R.Ok = true;
        // Refreshes the sink after every 25 resources checked.
        if (++Done % 25 == 0)
            Sink_.Refresh();
    }
}

void TCompiler::CheckPictures() {
    if (!ModelSet_)
        return;
    const int ScreenW = ModelSet_->ScreenSize->Width;
    const int ScreenH = ModelSet_->ScreenSize->Height;
    for (const TScriptBlock& B : Script_.Blocks) {
        const TResourceState* First = nullptr;
        uint32_t FirstId = 0;
        for (const TPictureUse& P : B.Pictures) {
            auto It = Resources_.find(P.Id);
            // Failed or sound ids already have their own error, so they are skipped rather than
            // reported again with empty facts.
            if (It == Resources_.end() || !It->second.Ok ||
                It->second.Kind != owf::TResourceKind::Picture)
                continue;
            const TPictureFacts& F = It->second.Picture;
            // The first usable picture of a block sets the size all later ones must match.
            if (!First) {
                First = &It->second;
                FirstId = P.Id;
            } else if (F.Width != First->Picture.Width || F.Height != First->Picture.Height) {
                Add(TSeverity::Error, B.PicturesLine,
                    "BGCarton: " + IdName(P.Id) + " is " + std::to_string(F.Width) + " x " +
                        std::to_string(F.Height) + " but " + IdName(FirstId) +
                        ", the block's first picture, is " + std::to_string(First->Picture.Width) +
                        " x " + std::to_string(First->Picture.Height) +
                        "; the pictures of a block have one size");
            }
            // Widened to 64 bits so X + Width cannot overflow. For example, X 100 with width 240
            // on a 240-wide screen gives 340 > 240, an error.
            if (P.X < 0 || P.Y < 0 || int64_t(P.X) + F.Width > ScreenW ||
                int64_t(P.Y) + F.Height > ScreenH)
                Add(TSeverity::Error, B.PicturesLine,
                    "BGCarton: " + IdName(P.Id) + " of " + std::to_string(F.Width) + " x " +
                        std::to_string(F.Height) + " at (" + std::to_string(P.X) + ", " +
                        std::to_string(P.Y) + ") does not fit the " + ModelSet_->ModelName +
                        " screen of " + std::to_string(ScreenW) + " x " + std::to_string(ScreenH));
        }
    }
}

void TCompiler::Report(TCompileSummary& Summary) {
    std::stable_sort(Diagnostics_.begin(), Diagnostics_.end(),
                     [](const TDiagnostic& A, const TDiagnostic& B) { return A.Line < B.Line; });
    int Listed = 0;
    for (const TDiagnostic& D : Diagnostics_) {
        const std::string Where =
            ScriptName_ + (D.Line > 0 ? " line " + std::to_string(D.Line) : std::string()) + ": ";
        if (D.Severity == TSeverity::Warning) {
            ++Summary.Warnings;
            Sink_.Warning(Where + D.Text);
        } else {
            ++Summary.Errors;
            // Every error is counted, but only the first MaxListedErrors are printed. With a limit
            // of 20 and 25 errors, 20 are listed plus "5 more errors not listed".
            if (Listed++ < Options_.MaxListedErrors)
                Sink_.Error(Where + D.Text);
        }
    }
    if (Listed > Options_.MaxListedErrors)
        Sink_.Error(ScriptName_ + ": " + std::to_string(Listed - Options_.MaxListedErrors) +
                    " more errors not listed");
}

// Runs only when no error was found, so ModelSet_ is set and each used resource has a kind and
// checked facts. Sources is filled in step with C.Resources, so Write's resource index finds its
// state.
owf::TCourseware TCompiler::Assemble(std::vector<const TResourceState*>& Sources) {
    owf::TCourseware C;
    C.Head.Model = ModelSet_->ModelName;
    C.Head.Name = Script_.NameGbk;
    C.Head.CourseCode = Script_.CourseCodeText.empty() ? owf::NoCourseCode
                                                       : int32_t(std::stoi(Script_.CourseCodeText));
    C.Head.ScreenWidth = uint16_t(ModelSet_->ScreenSize->Width);
    C.Head.ScreenHeight = uint16_t(ModelSet_->ScreenSize->Height);
    C.Head.ModelSound = ModelSound(Script_.Model).Format;
    for (auto& [Id, R] : Resources_) {
        if (!R.Used)
            continue;
        owf::TResource Row;
        Row.Id = Id;
        Row.Kind = *R.Kind;
        // R.Size was already checked against owf::MaxFileSize in CheckResources.
        Row.Size = uint32_t(R.Size);
        Row.Sha256 = R.Sha256;
        if (Row.Kind == owf::TResourceKind::Picture) {
            Row.Format = uint8_t(owf::TPictureFormat::Bmp);
            Row.Width = R.Picture.Width;
            Row.Height = R.Picture.Height;
            Row.BitsPerPixel = R.Picture.BitsPerPixel;
        } else {
            Row.Format = uint8_t(R.Sound.Format);
            Row.SampleRate = R.Sound.SampleRate;
            Row.Channels = R.Sound.Channels;
            Row.BitsPerSample = R.Sound.BitsPerSample;
            Row.BitRate = R.Sound.BitRate;
            Row.DurationMs = R.Sound.DurationMs;
        }
        C.Resources.push_back(Row);
        Sources.push_back(&R);
    }
    for (const TScriptBlock& B : Script_.Blocks) {
        owf::TBlock Block;
        Block.Frame = B.Frame;
        Block.SoundId = B.SoundId;
        // at() always finds the id, because an undefined SoundId would have been an error. The
        // block lasts as long as its sound.
        Block.DurationMs = Resources_.at(B.SoundId).Sound.DurationMs;
        for (size_t I = 0; I < B.Pictures.size(); ++I) {
            owf::TPictureShow Show;
            Show.Id = B.Pictures[I].Id;
            Show.X = B.Pictures[I].X;
            Show.Y = B.Pictures[I].Y;
            // Each show lasts from its own start to the next one's start, so consecutive shows
            // meet without gap or overlap.
            Show.StartMs = owf::PictureStartMs(Block.DurationMs, B.Pictures.size(), I);
            Show.DurationMs =
                owf::PictureStartMs(Block.DurationMs, B.Pictures.size(), I + 1) - Show.StartMs;
            Block.Pictures.push_back(Show);
        }
        C.Blocks.push_back(std::move(Block));
    }
    C.Script = Script_.Bytes;
    return C;
}

bool TCompiler::Write(owf::TCourseware& C, const std::vector<const TResourceState*>& Sources,
                      const std::string& Target, std::string& Error) {
    const fs::path T(Target);
    // The temporary ".NAME.PID.tmp" sits in the target's directory, so rename stays within one
    // file system and replaces the target in one step.
    std::string Hidden(1, '.');
    Hidden.append(T.filename().string()).append(1, '.').append(std::to_string(::getpid()));
    Hidden += ".tmp";
    const std::string Temporary = (T.parent_path() / Hidden).string();
    // Uses errno as it is when called, removes the temporary and tells the caller it is gone.
    auto Fail = [&](const std::string& What) {
        Error = "cannot write " + Target + ": " + What + " (" + std::strerror(errno) + ")";
        ::unlink(Temporary.c_str());
        if (Options_.OnTemporaryFile)
            Options_.OnTemporaryFile("");
        return false;
    };
    // O_EXCL never opens an existing file, so a leftover or foreign file of that name is never
    // overwritten.
    const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0) {
        // Not ours (it may be another's file of that name): leave it alone.
        Error = "cannot write " + Target + ": cannot create " + Temporary + " (" +
                std::strerror(errno) + ")";
        return false;
    }
    // Tells the caller a temporary file now exists. An empty path later means it is gone or
    // renamed.
    if (Options_.OnTemporaryFile)
        Options_.OnTemporaryFile(Temporary);
    // The file is written through a buffer as its pieces come; each resource is read again
    // in pieces and must still be what was checked.
    std::vector<uint8_t> Buffer;
    Buffer.reserve(TResourceFile::PieceSize);
    // Loops over partial writes and throws system_error, with EIO when a zero-byte write left
    // errno at 0. The catch below turns this into Fail.
    auto Flush = [&]() {
        size_t Done = 0;
        while (Done < Buffer.size()) {
            const ssize_t N = ::write(Fd, Buffer.data() + Done, Buffer.size() - Done);
            if (N < 0 && errno == EINTR)
                continue;
            if (N <= 0)
                throw std::system_error(errno ? errno : EIO, std::generic_category());
            Done += size_t(N);
        }
        Buffer.clear();
    };
    // Flushes first when the piece would not fit, and sends a piece at least the buffer's capacity
    // straight through. With a 1 MiB buffer, 600 KiB held and a 600 KiB piece arriving, the held
    // 600 KiB is written first and the new piece buffered.
    auto Put = [&](const uint8_t* Data, size_t Size) {
        if (Buffer.size() + Size > Buffer.capacity())
            Flush();
        if (Size >= Buffer.capacity()) {
            Buffer.assign(Data, Data + Size);
            Flush();
        } else {
            Buffer.insert(Buffer.end(), Data, Data + Size);
        }
    };
    // Called by WriteOwf with a resource index. It reopens the file and requires the same size and
    // hash while passing bytes to Out. Why stays empty when only the hash differs.
    auto Resource = [&](size_t Index, const owf::TPut& Out) {
        const TResourceState& R = *Sources[Index];
        TResourceFile File;
        std::string Why;
        owf::TSha256 Hash;
        if (!File.Open(R.FullPath, Why) || File.Size() != R.Size ||
            !File.ReadPieces(
                [&](const uint8_t* Data, size_t Size) {
                    Hash.Add(Data, Size);
                    Out(Data, Size);
                },
                Why) ||
            Hash.Result() != R.Sha256)
            throw owf::TOwfError(R.FullPath + " changed while it was compiled" +
                                 (Why.empty() ? std::string() : ": " + Why));
    };
    try {
        owf::WriteOwf(C, Resource, Put);
        Flush();
    } catch (const std::system_error& E) {
        ::close(Fd);
        errno = E.code().value();
        return Fail("writing failed");
    } catch (const std::exception& E) {
        ::close(Fd);
        // errno is kept across unlink and the callback so it still matches the failure once this
        // returns.
        const int Saved = errno;
        ::unlink(Temporary.c_str());
        if (Options_.OnTemporaryFile)
            Options_.OnTemporaryFile("");
        errno = Saved;
        Error = "cannot write " + Target + ": " + E.what();
        return false;
    }
    // On disk before the name points at it: a crash never leaves a damaged courseware.
    if (::fdatasync(Fd) != 0) {
        ::close(Fd);
        return Fail("writing failed");
    }
    if (::close(Fd) != 0)
        return Fail("writing failed");
    // Replaces any existing target by name.
    if (::rename(Temporary.c_str(), Target.c_str()) != 0)
        return Fail("cannot rename " + Temporary);
    if (Options_.OnTemporaryFile)
        Options_.OnTemporaryFile("");
    return true;
}

bool TCompiler::CheckIsScript(const std::vector<uint8_t>& Raw, std::string& Error) const {
    const std::string Ext = fs::path(ScriptFileName_).extension().string();
    // The extension must be exactly ".os" in any letter case: ".OS" and ".oS" pass, ".osx" fails.
    if (Ext.size() != 3 || (Ext[1] != 'o' && Ext[1] != 'O') || (Ext[2] != 's' && Ext[2] != 'S')) {
        Error = "not an OFlash script: a script's name ends in \".os\" (its courseware, "
                "NAME.owf, is written beside it)";
        return false;
    }
    // A file that begins with the courseware magic is refused even under a ".os" name.
    const bool IsCourseware = Raw.size() >= owf::Magic.size() &&
                              std::equal(owf::Magic.begin(), owf::Magic.end(), Raw.begin());
    if (IsCourseware) {
        Error = "this is a compiled courseware, not an OFlash script";
        return false;
    }
    return true;
}

TCompileSummary TCompiler::Run() {
    TCompileSummary Summary;
    Summary.CoursewareFileName = CoursewareFileNameOf(ScriptFileName_);
    std::vector<uint8_t> Raw;
    std::string Error;
    // Before anything is read in full or written: a courseware, or a name whose courseware
    // would be the file itself, is never taken for a script.
    if (!ReadSmallFile(ScriptFileName_, MaxScriptFileBytes, Raw, Error) ||
        !CheckIsScript(Raw, Error)) {
        Sink_.Error(ScriptName_ + ": " + Error);
        Summary.Errors = 1;
        return Summary;
    }
    Sink_.Info("Compiling " + ScriptName_);
    // Parse errors land in Diagnostics_ too and stop all later checks.
    Script_ = ParseScript(std::string(Raw.begin(), Raw.end()), Diagnostics_);
    if (!HasErrors()) {
        // Order matters: CheckHead sets ModelSet_, CheckBlocks fills Resources_ and kinds,
        // CheckResources needs the kinds, and CheckPictures needs Ok and the picture facts.
        CheckHead();
        CheckBlocks();
        if (ModelSet_)
            Sink_.Info("Model " + ModelSet_->ModelName + ", screen " +
                       std::to_string(ModelSet_->ScreenSize->Width) + " x " +
                       std::to_string(ModelSet_->ScreenSize->Height) + ", " +
                       std::to_string(Script_.Blocks.size()) + " frame blocks, " +
                       std::to_string(Resources_.size()) + " resources");
        CheckResources();
        CheckPictures();
    }
    Report(Summary);
    if (Summary.Errors > 0)
        return Summary;
    std::vector<const TResourceState*> Sources;
    owf::TCourseware C = Assemble(Sources);
    try {
        // An exception here becomes a single error, and nothing is written.
        Summary.FileSize = owf::OwfFileSize(C);
    } catch (const std::exception& E) {
        Sink_.Error(ScriptName_ + ": " + E.what());
        ++Summary.Errors;
        return Summary;
    }
    Sink_.Refresh();
    if (!Write(C, Sources, Summary.CoursewareFileName, Error)) {
        Sink_.Error(Error);
        ++Summary.Errors;
        // FileSize is reset to 0 when no file was written.
        Summary.FileSize = 0;
        return Summary;
    }
    Summary.Written = true;
    Summary.Blocks = C.Blocks.size();
    Summary.Resources = C.Resources.size();
    return Summary;
}

} // namespace

TCompileSummary CompileScript(const std::string& ScriptFileName, TMessageSink& Sink,
                              const TCompileOptions& Options) {
    return TCompiler(ScriptFileName, Sink, Options).Run();
}

} // namespace scriptbuild
