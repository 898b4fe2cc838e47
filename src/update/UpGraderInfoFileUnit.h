#pragma once
// The information files of the update server and their addresses.
//
// An information file is text. Readers take the first line (trimmed) whose upper-cased
// text contains "#VERSION" and read the version as that line without its first nine
// characters ("#version=1.08.0801" gives "1.08.0801"). Two more lines serve our own
// upgrader and are ignored by older readers, which look at the version line only:
//   #download=https://host/path/OndrelMediaMaker-1.08.0801.tar.gz
//   #sha256=<64 hex digits of the package's SHA-256>
// The file is parsed from memory, never stored: a fixed or predictable local name would
// let another user of the machine plant a link there and have us write through it.

#include <string>
#include <string_view>

// Addresses are stored the way the upgrader's own files name them: "#url1=" followed by
// the URL. The downloader strips the prefix.
inline constexpr std::string_view InfoAddressPrefix = "#url1=";

// The update server of the program. A deployment with its own server changes this one
// line; `omm check-update --url` and the tests pass another address.
inline constexpr std::string_view DefaultReleaseInfoUrl =
    "https://update.ondrelmediamaker.example/OndrelMediaMaker/OndrelMediaMaker_setup.inf";

// The two information addresses: the release file and the beta file, whose name is the
// release file's name with "_test" inserted before "_setup.inf".
class TIPAddress {
public:
    // ReleaseInfoUrl with or without the "#url1=" prefix; empty (or the prefix alone) gives
    // DefaultReleaseInfoUrl.
    explicit TIPAddress(const std::string& ReleaseInfoUrl = {});

    std::string ReleaseInfoAddress; // "#url1=..."
    std::string BetaInfoAddress;    // "#url1=..."
};

// The URL of a stored address: the text after "#url1=" (a bare URL is taken as it is).
std::string InfoUrlOf(const std::string& Address);

// The beta file's URL for a release file's URL: "_test" goes before "_setup.inf"; a name
// without "_setup.inf" gets it before its extension, or at its end.
std::string BetaInfoUrlOf(const std::string& ReleaseUrl);

struct TUpgradeInfo {
    std::string Version;     // empty when the file has no "#version" line
    std::string DownloadUrl; // empty when the file names no package
    std::string Sha256;      // 64 lower-case hex digits, or empty when missing or malformed
};

// Values are taken as the server sends them, except that control characters (C0, DEL
// and, in UTF-8, C1) become '?': a value is printed and shown, and must not drive a
// terminal.
TUpgradeInfo ParseInfoFile(std::string_view Bytes);

// Text with every control character (C0 but for none, DEL, UTF-8 C1) replaced by '?'.
std::string PrintableText(std::string_view Text);
