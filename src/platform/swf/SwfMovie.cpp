/*
 * Loads a Flash movie from a path or from bytes in memory, then indexes its tags. Read is the
 * shared path: it checks the 8-byte header, then sends the header and the stored, zlib-inflated or
 * LZMA-decoded body through one sink, either into memory or into an unlinked temporary file that
 * is then memory-mapped. Parse reads the stage rectangle, frame rate and frame count.
 * ParseTimeline then walks the tags recursively into the main timeline and one SwfTimeline per
 * sprite, recording definitions by character id, frames, labels and sound tags; every tag body
 * stays a span into the movie's bytes. Hard failures fill the error string and return nullptr. A
 * short movie or a reached limit instead leaves a warning.
 */
#include "platform/swf/SwfMovie.h"

#include "platform/swf/SwfBits.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <set>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace omm::swf {

// Where compressed (or stored) movie bytes come from: a span in memory or a file read
// in pieces. Read fills at most cap bytes and returns how many (0 at the end).
class SwfByteSource {
public:
    virtual ~SwfByteSource() = default;
    virtual size_t Read(uint8_t* buffer, size_t cap) = 0;
};

namespace {

constexpr size_t HeaderBytes = 8;     // signature, version, file length
constexpr size_t LzmaPrefixBytes = 9; // compressed length (4) and LZMA properties (5)

// The set is built once, on the first call. It lists the tag codes whose body starts with a 16-bit
// character id; ParseTimeline relies on that to index definitions_, and IsDefinitionTag uses the
// same set.
const std::set<uint16_t>& DefinitionCodes() {
    static const std::set<uint16_t> codes = {
        TagDefineShape,      TagDefineBits,          TagDefineButton,       TagDefineFont,
        TagDefineText,       TagDefineSound,         TagDefineBitsLossless, TagDefineBitsJPEG2,
        TagDefineShape2,     34 /*DefineButton2*/,   TagDefineShape3,       TagDefineText2,
        TagDefineBitsJPEG3,  TagDefineBitsLossless2, TagDefineEditText,     TagDefineSprite,
        TagDefineMorphShape, TagDefineFont2,         TagDefineVideoStream,  TagDefineFont3,
        TagDefineShape4,     TagDefineMorphShape2,   TagDefineBinaryData,   TagDefineBitsJPEG4};
    return codes;
}

// Lowers each byte separately. The cast to unsigned char keeps bytes above 127 from reaching
// std::tolower as negative values.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Serves bytes by moving the front of the span forward; once the span is empty, every Read returns
// 0.
class SpanSource : public SwfByteSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* buffer, size_t cap) override {
        const size_t n = std::min(cap, bytes_.size());
        std::copy_n(bytes_.data(), n, buffer);
        bytes_ = bytes_.subspan(n);
        return n;
    }

private:
    std::span<const uint8_t> bytes_;
};

// gcount gives the bytes actually read, so a short final read returns its partial count. After
// that, the stream's fail state makes later reads return 0.
class StreamSource : public SwfByteSource {
public:
    explicit StreamSource(std::istream& in) : in_(in) {}
    size_t Read(uint8_t* buffer, size_t cap) override {
        in_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(cap));
        return static_cast<size_t>(in_.gcount());
    }

private:
    std::istream& in_;
};

// Takes the decompressed bytes in order; false when they cannot be kept.
using ByteSink = std::function<bool(const uint8_t*, size_t)>;

// Input and output buffers for both decoders are this size (1 MiB).
constexpr size_t PieceBytes = 1 << 20;

// Inflates a zlib stream into out, stopping at limit bytes. Returns false with a reason
// when the stream is damaged before anything useful came out of it (or out refuses the
// bytes); a stream cut short leaves what was inflated and sets truncated.
bool Inflate(SwfByteSource& in, size_t limit, const ByteSink& out, bool& truncated,
             std::string& reason) {
    // The stream is zero-initialised so zlib uses its default allocator; inflateInit requires the
    // allocator fields to be set before it is called.
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) {
        reason = "cannot start the zlib decoder";
        return false;
    }
    std::vector<uint8_t> input(PieceBytes), output(PieceBytes);
    size_t produced = 0;
    bool inputEnded = false;
    // Bounding the loop by limit means a stream that holds more than the header states never
    // produces more than limit bytes.
    while (produced < limit) {
        // Input is refilled only once zlib has consumed all of it. A zero-byte read marks the end
        // of the source.
        if (zs.avail_in == 0 && !inputEnded) {
            const size_t n = in.Read(input.data(), input.size());
            inputEnded = n == 0;
            zs.next_in = input.data();
            zs.avail_in = static_cast<uInt>(n);
        }
        const size_t chunk = std::min(limit - produced, output.size());
        zs.next_out = output.data();
        zs.avail_out = static_cast<uInt>(chunk);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // got is what this single inflate call produced, at most chunk.
        const size_t got = chunk - zs.avail_out;
        if (got > 0 && !out(output.data(), got)) {
            reason = "cannot keep the decompressed movie";
            inflateEnd(&zs);
            return false;
        }
        produced += got;
        if (rc == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with no input left means only that no progress was possible, so the loop
        // goes round to read more.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && !inputEnded)
            continue; // more input to come
        if (rc != Z_OK) {
            // Z_BUF_ERROR after the source has ended means the stream was cut short. Any other
            // error fails only when nothing was produced; otherwise the output so far is kept and
            // marked truncated.
            if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
                truncated = true;
            } else if (produced == 0) {
                reason =
                    std::string("the zlib data is damaged (") + (zs.msg ? zs.msg : "error") + ")";
                inflateEnd(&zs);
                return false;
            } else {
                truncated = true;
            }
            break;
        }
        // The source is spent, the input is consumed, and the output buffer was not filled:
        // nothing more will come.
        if (zs.avail_in == 0 && inputEnded && zs.avail_out != 0) {
            truncated = true;
            break;
        }
    }
    inflateEnd(&zs);
    return true;
}

// After the header, an LZMA movie holds a 4-byte compressed length, 5 property bytes, then the raw
// LZMA data. liblzma's alone decoder needs these rebuilt into a 13-byte header: the properties
// plus an 8-byte uncompressed size.
bool UnLzma(SwfByteSource& in, size_t expected, const ByteSink& out, bool& truncated,
            std::string& reason) {
    // The compressed length (4 bytes, not needed) and the 5 property bytes.
    uint8_t prefix[LzmaPrefixBytes];
    size_t have = 0;
    // Loops because Read may return fewer bytes than asked for.
    while (have < LzmaPrefixBytes) {
        const size_t n = in.Read(prefix + have, LzmaPrefixBytes - have);
        if (n == 0)
            break;
        have += n;
    }
    if (have < LzmaPrefixBytes) {
        reason = "the LZMA header is cut short";
        return false;
    }
    // The movie stores the 5 property bytes without the size field that the
    // .lzma ("alone") format expects; rebuild that header around them. The
    // dictionary never needs to be larger than the movie: a hostile file must not
    // make the decoder reserve gigabytes for it.
    std::vector<uint8_t> alone(prefix + 4, prefix + 9);
    // The dictionary size is the little-endian value in property bytes 1 to 4; byte 0 is the
    // lc/lp/pb byte.
    uint32_t dictionary =
        alone[1] | (alone[2] << 8) | (alone[3] << 16) | (static_cast<uint32_t>(alone[4]) << 24);
    // The dictionary size is capped at the expected size, with a floor of 4096. For example, a
    // header asking for a 16 MiB dictionary for a movie of 1,000,000 bytes has 1,000,000 written
    // back, little-endian.
    uint32_t needed = static_cast<uint32_t>(std::max<size_t>(expected, 4096));
    if (dictionary > needed)
        for (int i = 0; i < 4; ++i)
            alone[1 + i] = static_cast<uint8_t>(needed >> (8 * i));
    // The 8-byte little-endian uncompressed size lets the decoder stop at exactly expected bytes.
    uint64_t size = expected;
    for (int i = 0; i < 8; ++i)
        alone.push_back(static_cast<uint8_t>(size >> (8 * i)));
    lzma_stream ls = LZMA_STREAM_INIT;
    // liblzma's memory limit here is 64 MiB plus the expected size.
    if (lzma_alone_decoder(&ls, (64ull << 20) + expected) != LZMA_OK) {
        reason = "cannot start the LZMA decoder";
        return false;
    }
    std::vector<uint8_t> input(PieceBytes), output(PieceBytes);
    // The rebuilt header is fed first. Once it is consumed, the loop reads the movie's own data
    // from the source.
    ls.next_in = alone.data();
    ls.avail_in = alone.size();
    size_t produced = 0;
    bool inputEnded = false;
    lzma_ret rc = LZMA_OK;
    // The output grows as data really comes out, not by what the header claims.
    while (produced < expected) {
        if (ls.avail_in == 0 && !inputEnded) {
            const size_t n = in.Read(input.data(), input.size());
            inputEnded = n == 0;
            ls.next_in = input.data();
            ls.avail_in = n;
        }
        const size_t chunk = std::min(expected - produced, output.size());
        ls.next_out = output.data();
        ls.avail_out = chunk;
        // After the source ends, LZMA_FINISH makes the decoder report the end of the stream or an
        // error rather than wait for more input.
        rc = lzma_code(&ls, inputEnded ? LZMA_FINISH : LZMA_RUN);
        const size_t got = chunk - ls.avail_out;
        if (got > 0 && !out(output.data(), got)) {
            lzma_end(&ls);
            reason = "cannot keep the decompressed movie";
            return false;
        }
        produced += got;
        // LZMA_STREAM_END and every error end the loop; rc keeps the reason for the checks below.
        if (rc != LZMA_OK)
            break;
        if (inputEnded && ls.avail_in == 0 && ls.avail_out != 0)
            break;
    }
    lzma_end(&ls);
    // Success means either the stream's end marker or exactly the expected number of bytes.
    // Anything else fails when nothing came out, and otherwise keeps the partial output and marks
    // it truncated.
    if (rc == LZMA_STREAM_END || (rc == LZMA_OK && produced == expected))
        return true;
    if (produced == 0) {
        reason = rc == LZMA_OPTIONS_ERROR || rc == LZMA_FORMAT_ERROR
                     ? "the LZMA properties are invalid"
                     : "the LZMA data is damaged";
        return false;
    }
    truncated = true;
    return true;
}

} // namespace

// The bytes of a large movie: an unlinked temporary file that only this process sees,
// mapped read-only. The kernel reads its pages back when they are touched, and Release
// hands them back, so the memory a long movie takes stays flat in its length.
class SwfMovieFile {
public:
    SwfMovieFile() = default;
    // Unmapping and closing the descriptor removes the last reference, and the unlinked file goes
    // with it.
    ~SwfMovieFile() {
        if (map_)
            ::munmap(map_, size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    SwfMovieFile(const SwfMovieFile&) = delete;
    SwfMovieFile& operator=(const SwfMovieFile&) = delete;

    // False when no temporary file can be made.
    bool Create() {
        const QByteArray folder = QFile::encodeName(QDir::tempPath());
#ifdef O_TMPFILE
        fd_ = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
        if (fd_ < 0) {
            QByteArray name = folder + "/omm-movie-XXXXXX";
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ >= 0)
                ::unlink(name.constData());
        }
        return fd_ >= 0;
    }
    // Handles partial writes and retries a write interrupted by a signal. A write of zero bytes or
    // any other error returns false. size_ counts only the bytes really written.
    bool Append(const uint8_t* bytes, size_t count) {
        while (count > 0) {
            const ssize_t n = ::write(fd_, bytes, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            count -= static_cast<size_t>(n);
            size_ += static_cast<size_t>(n);
        }
        return true;
    }
    // Maps what was written; false when it cannot be mapped.
    bool Map() {
        if (size_ == 0)
            return false;
        void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (at == MAP_FAILED)
            return false;
        map_ = static_cast<uint8_t*>(at);
        return true;
    }
    // Valid only after a successful Map; before that the pointer is null.
    std::span<const uint8_t> Bytes() const {
        return {map_, size_};
    }
    // Gives back the resident pages of [begin, end); they are read again when touched.
    void Release(size_t begin, size_t end) const {
        if (!map_)
            return;
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        begin = begin / page * page;
        end = std::min(end, size_);
        if (end > begin)
            ::madvise(map_ + begin, end - begin, MADV_DONTNEED);
    }

private:
    int fd_ = -1;
    uint8_t* map_ = nullptr;
    size_t size_ = 0;
};

// The table is built once. Codes not in it come back as "Unknown(n)". ParseTimeline uses the names
// in its warnings.
std::string TagName(uint16_t code) {
    static const std::map<uint16_t, const char*> names = {{0, "End"},
                                                          {1, "ShowFrame"},
                                                          {2, "DefineShape"},
                                                          {4, "PlaceObject"},
                                                          {5, "RemoveObject"},
                                                          {6, "DefineBits"},
                                                          {7, "DefineButton"},
                                                          {8, "JPEGTables"},
                                                          {9, "SetBackgroundColor"},
                                                          {10, "DefineFont"},
                                                          {11, "DefineText"},
                                                          {12, "DoAction"},
                                                          {13, "DefineFontInfo"},
                                                          {14, "DefineSound"},
                                                          {15, "StartSound"},
                                                          {17, "DefineButtonSound"},
                                                          {18, "SoundStreamHead"},
                                                          {19, "SoundStreamBlock"},
                                                          {20, "DefineBitsLossless"},
                                                          {21, "DefineBitsJPEG2"},
                                                          {22, "DefineShape2"},
                                                          {23, "DefineButtonCxform"},
                                                          {24, "Protect"},
                                                          {26, "PlaceObject2"},
                                                          {28, "RemoveObject2"},
                                                          {32, "DefineShape3"},
                                                          {33, "DefineText2"},
                                                          {34, "DefineButton2"},
                                                          {35, "DefineBitsJPEG3"},
                                                          {36, "DefineBitsLossless2"},
                                                          {37, "DefineEditText"},
                                                          {39, "DefineSprite"},
                                                          {41, "ProductInfo"},
                                                          {43, "FrameLabel"},
                                                          {45, "SoundStreamHead2"},
                                                          {46, "DefineMorphShape"},
                                                          {48, "DefineFont2"},
                                                          {56, "ExportAssets"},
                                                          {57, "ImportAssets"},
                                                          {58, "EnableDebugger"},
                                                          {59, "DoInitAction"},
                                                          {60, "DefineVideoStream"},
                                                          {61, "VideoFrame"},
                                                          {62, "DefineFontInfo2"},
                                                          {64, "EnableDebugger2"},
                                                          {65, "ScriptLimits"},
                                                          {66, "SetTabIndex"},
                                                          {69, "FileAttributes"},
                                                          {70, "PlaceObject3"},
                                                          {71, "ImportAssets2"},
                                                          {73, "DefineFontAlignZones"},
                                                          {74, "CSMTextSettings"},
                                                          {75, "DefineFont3"},
                                                          {76, "SymbolClass"},
                                                          {77, "Metadata"},
                                                          {78, "DefineScalingGrid"},
                                                          {82, "DoABC"},
                                                          {83, "DefineShape4"},
                                                          {84, "DefineMorphShape2"},
                                                          {86, "DefineSceneAndFrameLabelData"},
                                                          {87, "DefineBinaryData"},
                                                          {88, "DefineFontName"},
                                                          {89, "StartSound2"},
                                                          {90, "DefineBitsJPEG4"},
                                                          {91, "DefineFont4"}};
    auto it = names.find(code);
    return it != names.end() ? it->second : "Unknown(" + std::to_string(code) + ")";
}

// Uses the same set of codes that ParseTimeline indexes by character id.
bool IsDefinitionTag(uint16_t code) {
    return DefinitionCodes().count(code) != 0;
}

// These are the five codes that ParseTimeline records in each frame's soundTags.
bool IsSoundTriggerTag(uint16_t code) {
    return code == TagStartSound || code == TagStartSound2 || code == TagSoundStreamHead ||
           code == TagSoundStreamHead2 || code == TagSoundStreamBlock;
}

// Turns the frame's stored indices into pointers into tags. They stay valid while the timeline's
// tags vector is unchanged. A frame past the end gives an empty list.
std::vector<const SwfTag*> SwfTimeline::SoundTagsOfFrame(uint32_t frame) const {
    std::vector<const SwfTag*> out;
    if (frame >= frames.size())
        return out;
    for (uint32_t index : frames[frame].soundTags)
        out.push_back(&tags[index]);
    return out;
}

// Matching ignores case and returns the first matching frame, or -1 when none matches. Frames
// without a label are skipped, so an empty label always gives -1.
int SwfTimeline::FindLabel(const std::string& label) const {
    std::string wanted = Lower(label);
    for (size_t i = 0; i < frames.size(); ++i)
        if (!frames[i].label.empty() && Lower(frames[i].label) == wanted)
            return static_cast<int>(i);
    return -1;
}

// Defaulted here, where SwfMovieFile is a complete type, so the unique_ptr held in file_ can
// destroy it.
SwfMovie::~SwfMovie() = default;

// The stream is opened at its end to learn the size. A file larger than maxDecompressedBytes is
// refused before anything is read.
std::shared_ptr<const SwfMovie> SwfMovie::Load(const std::string& path, std::string& error,
                                               const SwfLimits& limits) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = path + ": cannot open the file";
        return nullptr;
    }
    std::streamoff size = in.tellg();
    if (size < 0) {
        error = path + ": cannot read the file";
        return nullptr;
    }
    if (static_cast<uint64_t>(size) > limits.maxDecompressedBytes) {
        error = path + ": the file is larger than " +
                std::to_string(limits.maxDecompressedBytes >> 20) + " MiB, which is not accepted";
        return nullptr;
    }
    in.seekg(0);
    uint8_t head[HeaderBytes] = {};
    in.read(reinterpret_cast<char*>(head), HeaderBytes);
    const size_t got = static_cast<size_t>(in.gcount());
    // A file shorter than the header goes to FromBytes, which reports its length.
    if (got < HeaderBytes)
        return FromBytes(std::vector<uint8_t>(head, head + got), path, error, limits);
    // This is the little-endian length from the header, which is the uncompressed size for a
    // compressed movie.
    const uint64_t stated =
        head[4] | (head[5] << 8) | (head[6] << 16) | (static_cast<uint64_t>(head[7]) << 24);
    // A large movie goes to a temporary file read back on demand; a small one, or one
    // whose temporary file cannot be made, is kept in memory.
    if (std::max<uint64_t>(stated, static_cast<uint64_t>(size)) >= limits.fileBackedBytes) {
        auto file = std::make_unique<SwfMovieFile>();
        if (file->Create()) {
            StreamSource rest(in);
            SwfMovieFile& target = *file;
            auto movie = Read(
                head, rest, [&target](const uint8_t* b, size_t n) { return target.Append(b, n); },
                std::move(file), path, error, limits);
            // A null movie with an empty error means the temporary file could not take the bytes
            // or could not be mapped. Only that case goes on to the in-memory attempt.
            if (movie || !error.empty())
                return movie;
        }
        // Clears the end-of-file or fail state from the first attempt, then returns to just past
        // the header, since head already holds it.
        in.clear();
        in.seekg(static_cast<std::streamoff>(HeaderBytes));
    }
    StreamSource rest(in);
    return Read(head, rest, {}, nullptr, path, error, limits);
}

// bytes is owned by this call. Read copies every byte into the movie's memory through its sink
// before returning, so the span source never outlives it.
std::shared_ptr<const SwfMovie> SwfMovie::FromBytes(std::vector<uint8_t> bytes,
                                                    const std::string& name, std::string& error,
                                                    const SwfLimits& limits) {
    if (bytes.size() < HeaderBytes) {
        error = name + ": not a Flash movie (the file is only " + std::to_string(bytes.size()) +
                " bytes long)";
        return nullptr;
    }
    SpanSource rest(std::span<const uint8_t>(bytes).subspan(HeaderBytes));
    return Read(bytes.data(), rest, {}, nullptr, name, error, limits);
}

std::shared_ptr<const SwfMovie>
SwfMovie::Read(const uint8_t* head, SwfByteSource& rest,
               const std::function<bool(const uint8_t*, size_t)>& toFile,
               std::unique_ptr<SwfMovieFile> file, const std::string& name, std::string& error,
               const SwfLimits& limits) {
    std::shared_ptr<SwfMovie> movie(new SwfMovie());
    movie->name_ = name;
    SwfHeader& h = movie->header_;
    // The three signatures select the storage: FWS is stored, CWS is zlib, ZWS is LZMA.
    std::copy(head, head + 3, h.signature);
    std::string sig(h.signature, 3);
    if (sig == "FWS")
        h.compression = SwfCompression::None;
    else if (sig == "CWS")
        h.compression = SwfCompression::Zlib;
    else if (sig == "ZWS")
        h.compression = SwfCompression::Lzma;
    else {
        error = name + ": not a Flash movie (it does not start with FWS, CWS or ZWS)";
        return nullptr;
    }
    h.version = head[3];
    h.fileLength =
        head[4] | (head[5] << 8) | (head[6] << 16) | (static_cast<uint32_t>(head[7]) << 24);
    // Only compressed movies are checked here. A stored movie's length only bounds how much is
    // copied below.
    if (h.compression != SwfCompression::None) {
        if (h.fileLength > limits.maxDecompressedBytes) {
            error = name + ": the movie states an uncompressed size of " +
                    std::to_string(h.fileLength) + " bytes, more than the " +
                    std::to_string(limits.maxDecompressedBytes >> 20) + " MiB accepted";
            return nullptr;
        }
        if (h.fileLength < HeaderBytes) {
            error = name + ": the header states an impossible movie length of " +
                    std::to_string(h.fileLength) + " bytes";
            return nullptr;
        }
    }

    // The header and then the rest, as stored or decompressed, to the file or to memory.
    size_t kept = 0;
    // The sink sends bytes to toFile when one is given and appends them to memory_ otherwise. kept
    // counts every byte, the header included.
    const ByteSink keep = [&](const uint8_t* b, size_t n) {
        if (toFile) {
            if (!toFile(b, n))
                return false;
        } else {
            movie->memory_.insert(movie->memory_.end(), b, b + n);
        }
        kept += n;
        return true;
    };
    bool truncated = false;
    std::string reason;
    // The header is kept first, so offsets in data_ count from the signature. Tag offsets and the
    // reader's Seek(HeaderBytes) depend on that.
    if (!keep(head, HeaderBytes))
        return nullptr; // no room for the temporary file: the caller reads into memory
    if (h.compression == SwfCompression::None) {
        // Bytes past the stated length are not the movie's; fewer are a movie cut short.
        const size_t wanted =
            h.fileLength >= HeaderBytes ? h.fileLength - HeaderBytes : limits.maxDecompressedBytes;
        std::vector<uint8_t> piece(PieceBytes);
        size_t copied = 0;
        while (copied < wanted) {
            const size_t n = rest.Read(piece.data(), std::min(piece.size(), wanted - copied));
            if (n == 0)
                break;
            if (!keep(piece.data(), n))
                return nullptr;
            copied += n;
        }
        if (h.fileLength > HeaderBytes + copied)
            truncated = true;
    } else {
        size_t expected = h.fileLength - HeaderBytes;
        bool ok = h.compression == SwfCompression::Zlib
                      ? Inflate(rest, expected, keep, truncated, reason)
                      : UnLzma(rest, expected, keep, truncated, reason);
        if (!ok) {
            // The reason string is how a sink failure is told apart from damaged data. Returning
            // with an empty error lets Load retry in memory.
            if (reason == "cannot keep the decompressed movie" && toFile)
                return nullptr; // the caller reads into memory
            error = name + ": cannot decompress the movie: " + reason;
            return nullptr;
        }
        // kept includes the 8 header bytes, hence the comparison with HeaderBytes + expected.
        if (kept < HeaderBytes + expected)
            truncated = true;
    }
    // data_ must point at the mapping or at memory_ before Parse, which reads only data_. memory_
    // must not grow after this, or the span would dangle. A failed Map returns with an empty
    // error, which Load treats as a reason to retry in memory.
    if (file) {
        if (!file->Map())
            return nullptr;
        movie->file_ = std::move(file);
        movie->data_ = movie->file_->Bytes();
    } else {
        movie->data_ = movie->memory_;
    }
    if (!movie->Parse(limits, error)) {
        error = name + ": " + error;
        return nullptr;
    }
    // Tags keep spans into the mapping, so the released pages are read back from the file when a
    // tag is next used.
    movie->ReleaseResidentBytes();
    // When every tag up to End was read, this note is kept only if no other warning exists.
    // Otherwise the cut-short message replaces any earlier warning.
    if (truncated) {
        // Some encoders count the length one byte (or more) too long: when every tag
        // up to the End tag was read, nothing is missing.
        std::string have = std::to_string(movie->data_.size()),
                    stated = std::to_string(h.fileLength);
        if (movie->everyTagRead_) {
            if (movie->warning_.empty())
                movie->warning_ = "the header states a length of " + stated +
                                  " bytes but the movie holds " + have + "; every tag was read";
        } else {
            movie->warning_ = "the movie is cut short (" + have + " of " + stated +
                              " bytes); showing the part that could be read";
        }
    }
    return movie;
}

// A movie held in memory has nothing to hand back.
void SwfMovie::ReleaseResidentBytes() const {
    if (file_)
        file_->Release(0, data_.size());
}

bool SwfMovie::FileBacked() const {
    return file_ != nullptr;
}

// The stage rectangle begins with a 5-bit field width, then four signed fields of that many bits,
// in twips. The frame rate is an 8.8 fixed-point value. One tag budget is shared by the whole
// movie, sprites included. Once the header passes, Parse returns true; problems later in the tags
// become warnings.
bool SwfMovie::Parse(const SwfLimits& limits, std::string& error) {
    SwfBitReader r(data_);
    r.Seek(HeaderBytes);
    int nbits = static_cast<int>(r.UBits(5));
    SwfRect& stage = header_.stage;
    stage.xMin = r.SBits(nbits);
    stage.xMax = r.SBits(nbits);
    stage.yMin = r.SBits(nbits);
    stage.yMax = r.SBits(nbits);
    header_.frameRate8_8 = r.U16();
    header_.declaredFrames = r.U16();
    // The reader flags any read past the end, so one check after all the reads covers them.
    if (r.Overrun()) {
        error = "the movie header is cut short";
        return false;
    }
    // The difference is taken in 64 bits so extreme coordinates cannot overflow. For example, 0 to
    // 11000 twips is 550 pixels.
    auto width = static_cast<int64_t>(stage.xMax) - stage.xMin;
    auto height = static_cast<int64_t>(stage.yMax) - stage.yMin;
    if (width <= 0 || height <= 0) {
        error = "the stage size " + std::to_string(width / 20) + "x" + std::to_string(height / 20) +
                " is empty or negative";
        return false;
    }
    if (width > limits.maxStageTwips || height > limits.maxStageTwips) {
        error = "the stage size " + std::to_string(width / 20) + "x" + std::to_string(height / 20) +
                " pixels is larger than the " + std::to_string(limits.maxStageTwips / 20) +
                " pixels accepted";
        return false;
    }
    uint32_t budget = limits.maxTags;
    root_.declaredFrames = header_.declaredFrames;
    ParseTimeline(r.Position(), data_.size(), root_, 0, limits, budget);
    return true;
}

// The reader is limited to [0, end), so a sprite's tags cannot run past its body while offsets
// stay absolute in data_. Sprites are parsed recursively into sprites_. The function returns true
// on every path; each stop reason is left in the warning.
bool SwfMovie::ParseTimeline(size_t begin, size_t end, SwfTimeline& timeline, int depth,
                             const SwfLimits& limits, uint32_t& tagBudget) {
    std::span<const uint8_t> all(data_);
    SwfBitReader r(all.subspan(0, end));
    r.Seek(begin);
    SwfFrame current;
    bool sawEnd = false;
    size_t released = begin; // a movie in a file gives back what was read every 16 MiB
    auto note = [this](const std::string& text) {
        if (warning_.empty())
            warning_ = text;
    };
    while (!r.AtEnd()) {
        if (tagBudget == 0) {
            note("the movie holds more than " + std::to_string(limits.maxTags) +
                 " tags; the rest is ignored");
            break;
        }
        --tagBudget;
        size_t tagStart = r.Position();
        // Pages are released only at depth 0, every 16 MiB, and only up to the start of the
        // current tag.
        if (depth == 0 && file_ && tagStart - released >= (16u << 20)) {
            file_->Release(0, tagStart);
            released = tagStart;
        }
        // A tag header keeps the code in its upper 10 bits and the length in its lower 6. A length
        // of 0x3F means a 32-bit length follows. For example, 0x0040 is code 1 (ShowFrame) with
        // length 0.
        uint16_t codeAndLength = r.U16();
        uint32_t length = codeAndLength & 0x3F;
        if (length == 0x3F)
            length = r.U32();
        if (r.Overrun()) {
            note("a tag header at byte " + std::to_string(tagStart) + " is cut short");
            break;
        }
        SwfTag tag;
        tag.code = static_cast<uint16_t>(codeAndLength >> 6);
        // offset is where the body starts in data_. It is unique per tag, which makes it usable as
        // a cache key.
        tag.offset = static_cast<uint32_t>(r.Position());
        // A tag that claims more bytes than remain ends this timeline.
        if (length > r.Remaining()) {
            note("the " + TagName(tag.code) + " tag at byte " + std::to_string(tagStart) +
                 " claims " + std::to_string(length) + " bytes but only " +
                 std::to_string(r.Remaining()) + " remain");
            break;
        }
        // The body is a span into data_; no bytes are copied.
        tag.body = all.subspan(tag.offset, length);
        r.Skip(length);
        // Every tag is counted, End and ShowFrame included, even though neither is stored in tags.
        ++statistics_[tag.code];
        if (tag.code == TagEnd) {
            sawEnd = true;
            break;
        }
        // ShowFrame closes the current frame, which holds the tags stored since its firstTag; the
        // ShowFrame tag itself is not stored. The next frame starts at the current end of tags.
        if (tag.code == TagShowFrame) {
            if (timeline.frames.size() >= limits.maxFrames) {
                note("a timeline holds more than " + std::to_string(limits.maxFrames) +
                     " frames; the rest is ignored");
                break;
            }
            current.tagCount = static_cast<uint32_t>(timeline.tags.size()) - current.firstTag;
            timeline.frames.push_back(std::move(current));
            current = SwfFrame{};
            current.firstTag = static_cast<uint32_t>(timeline.tags.size());
            continue;
        }
        // A definition needs at least 2 body bytes to hold its character id.
        if (tag.body.size() >= 2 && DefinitionCodes().count(tag.code)) {
            uint16_t id = static_cast<uint16_t>(tag.body[0] | (tag.body[1] << 8));
            definitions_.emplace(id, tag); // the first definition of an id wins
            // A sprite's body holds its id (2 bytes), its frame count (2 bytes) and then its own
            // tags. Only the first DefineSprite for an id gets a timeline. A sprite nested too
            // deep stays in definitions_ but has no timeline.
            if (tag.code == TagDefineSprite && tag.body.size() >= 4) {
                if (depth + 1 > limits.maxSpriteDepth) {
                    note("sprites are nested more than " + std::to_string(limits.maxSpriteDepth) +
                         " deep; the inner ones are ignored");
                } else if (!sprites_.count(id)) {
                    SwfTimeline& sprite = sprites_[id];
                    sprite.characterId = id;
                    sprite.declaredFrames = static_cast<uint16_t>(tag.body[2] | (tag.body[3] << 8));
                    ParseTimeline(tag.offset + 4, tag.offset + tag.body.size(), sprite, depth + 1,
                                  limits, tagBudget);
                }
            }
        }
        // Only the first JPEGTables tag is kept.
        if (tag.code == TagJPEGTables && jpegTables_.empty())
            jpegTables_ = tag.body;
        // Packs the colour as 0xRRGGBB. Only the main timeline sets it, and each later tag
        // overwrites the last.
        if (tag.code == TagSetBackgroundColor && tag.body.size() >= 3 && depth == 0)
            background_ = (tag.body[0] << 16) | (tag.body[1] << 8) | tag.body[2];
        // Only the first label in a frame is kept.
        if (tag.code == TagFrameLabel && current.label.empty()) {
            SwfBitReader lr(tag.body);
            current.label = lr.String();
        }
        // The index is taken before the push, so it is the position this tag is about to take in
        // tags.
        if (IsSoundTriggerTag(tag.code))
            current.soundTags.push_back(static_cast<uint32_t>(timeline.tags.size()));
        timeline.tags.push_back(tag);
    }
    // Only the main timeline decides whether the whole movie was read up to its End tag.
    if (depth == 0)
        everyTagRead_ = sawEnd;
    // Tags after the last ShowFrame make a frame only when the timeline has no other:
    // Flash never shows them otherwise.
    if (timeline.frames.empty() && timeline.tags.size() > current.firstTag) {
        current.tagCount = static_cast<uint32_t>(timeline.tags.size()) - current.firstTag;
        timeline.frames.push_back(std::move(current));
    }
    // A declared count of 0 sets no limit. Otherwise extra frames are dropped: for example, 3
    // declared with 5 ShowFrames leaves 3 frames.
    if (timeline.declaredFrames != 0 && timeline.declaredFrames < timeline.frames.size())
        timeline.frames.resize(timeline.declaredFrames);
    return true;
}

// Returns a pointer into sprites_, or nullptr when the id has no timeline.
const SwfTimeline* SwfMovie::Sprite(uint16_t characterId) const {
    auto it = sprites_.find(characterId);
    return it == sprites_.end() ? nullptr : &it->second;
}

// Returns the first definition tag stored for the id, or nullptr when there is none.
const SwfTag* SwfMovie::DefinitionTag(uint16_t characterId) const {
    auto it = definitions_.find(characterId);
    return it == definitions_.end() ? nullptr : &it->second;
}

} // namespace omm::swf
