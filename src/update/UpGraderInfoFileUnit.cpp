/*
 * Parses an update information file held in memory and builds the release and beta information
 * addresses. ParseInfoFile splits the bytes into trimmed lines and keeps only the first version,
 * download and sha256 line it meets. Values that are shown to the user pass through PrintableText,
 * which turns control characters into '?'. TIPAddress builds both stored addresses from one
 * release URL: InfoUrlOf strips the "#url1=" prefix and BetaInfoUrlOf inserts "_test" into the
 * file name. Keys are compared without regard to case by upper-casing both sides.
 */
#include "update/UpGraderInfoFileUnit.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view SetupSuffix = "_setup.inf";
constexpr std::string_view BetaMark = "_test";
constexpr size_t VersionLineSkip = 9; // the length of "#version="

// Each byte goes through unsigned char, so a byte above 0x7F reaches toupper as a non-negative
// value and comes back unchanged.
std::string Upper(std::string_view Text) {
    std::string upper(Text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Every byte at or below 0x20 counts as a blank, so tab, CR and NUL go as well as spaces; bytes
// above 0x7F are kept.
std::string_view Trim(std::string_view Text) {
    // Blanks and control characters, as the original reader's Trim removes them.
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ')
        Text.remove_prefix(1);
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ')
        Text.remove_suffix(1);
    return Text;
}

// The value of a "#key=value" line (key compared without regard to case), or false.
bool KeyValue(std::string_view Line, std::string_view Key, std::string& Value) {
    // The key must be followed at once by '=': "#SHA256=abc" matches "#sha256" and gives "abc",
    // while "#sha256 = abc" does not match. "#download=" matches and gives an empty value.
    if (Line.size() < Key.size() + 1 || Upper(Line.substr(0, Key.size())) != Upper(Key) ||
        Line[Key.size()] != '=')
        return false;
    Value = std::string(Trim(Line.substr(Key.size() + 1)));
    return true;
}

// The value must be exactly 64 characters, each a hex digit in either case; a 63- or 65-character
// value fails.
bool IsSha256Hex(const std::string& Text) {
    return Text.size() == 64 &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
}

} // namespace

std::string PrintableText(std::string_view Text) {
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        const auto c = static_cast<unsigned char>(Text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else if (c == 0xC2 && i + 1 < Text.size() &&
                   static_cast<unsigned char>(Text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(Text[i + 1]) <= 0x9F) {
            out += '?'; // U+0080..U+009F, the C1 controls (CSI among them)
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

TIPAddress::TIPAddress(const std::string& ReleaseInfoUrl) {
    // "#url1=" alone names no address either.
    const std::string given = InfoUrlOf(ReleaseInfoUrl);
    const std::string release = given.empty() ? std::string(DefaultReleaseInfoUrl) : given;
    ReleaseInfoAddress = std::string(InfoAddressPrefix) + release;
    // The beta URL is derived from the bare release URL, so each stored address carries the prefix
    // exactly once.
    BetaInfoAddress = std::string(InfoAddressPrefix) + BetaInfoUrlOf(release);
}

std::string InfoUrlOf(const std::string& Address) {
    // Position 0 only, so this is a case-sensitive starts-with test; "#URL1=x" is returned whole.
    if (Address.rfind(InfoAddressPrefix, 0) == 0)
        return Address.substr(InfoAddressPrefix.size());
    return Address;
}

std::string BetaInfoUrlOf(const std::string& ReleaseUrl) {
    // Only the file name is changed: a query or a dot in a folder name stays as it is.
    const size_t queryAt = std::min(ReleaseUrl.find('?'), ReleaseUrl.find('#'));
    const std::string path = ReleaseUrl.substr(0, queryAt);
    const std::string rest = queryAt == std::string::npos ? "" : ReleaseUrl.substr(queryAt);
    // nameAt is where the last path segment starts; a URL without '/' is all name.
    const size_t nameAt = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    size_t insertAt = path.size();
    // The size test keeps the matched suffix inside the file name, and it is matched in any case.
    // The dot must lie after nameAt, so a dot in a folder name or at the start of the name is
    // ignored: "a.b/file.txt" gives "a.b/file_test.txt", and "README" gives "README_test".
    if (path.size() >= nameAt + SetupSuffix.size() &&
        Upper(path.substr(path.size() - SetupSuffix.size())) == Upper(SetupSuffix))
        insertAt = path.size() - SetupSuffix.size();
    else if (const size_t dot = path.rfind('.'); dot != std::string::npos && dot > nameAt)
        insertAt = dot;
    return path.substr(0, insertAt) + std::string(BetaMark) + path.substr(insertAt) + rest;
}

TUpgradeInfo ParseInfoFile(std::string_view Bytes) {
    TUpgradeInfo info;
    bool versionSeen = false;
    bool downloadSeen = false;
    bool shaSeen = false;
    while (!Bytes.empty()) {
        // A CRLF ending yields an empty line between CR and LF; it trims to nothing and matches no
        // key.
        const size_t end = Bytes.find_first_of("\r\n");
        const std::string_view line = Trim(Bytes.substr(0, end));
        Bytes.remove_prefix(end == std::string_view::npos ? Bytes.size() : end + 1);
        std::string value;
        // The version line is any line whose upper-cased text contains "#VERSION". Its value is
        // the line without its first nine characters, whatever they are, and a line of nine
        // characters or fewer gives an empty version.
        if (!versionSeen && Upper(line).find("#VERSION") != std::string::npos) {
            versionSeen = true;
            info.Version = line.size() > VersionLineSkip
                               ? PrintableText(line.substr(VersionLineSkip))
                               : std::string();
        } else if (!downloadSeen && KeyValue(line, "#download", value)) {
            downloadSeen = true;
            info.DownloadUrl = PrintableText(value);
        } else if (!shaSeen && KeyValue(line, "#sha256", value)) {
            shaSeen = true;
            // A malformed hash leaves Sha256 empty, and shaSeen stays set, so a later sha256 line
            // is not read.
            if (IsSha256Hex(value)) {
                for (char& c : value)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                info.Sha256 = value;
            }
        }
    }
    return info;
}
