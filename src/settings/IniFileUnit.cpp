/*
 * Keeps a settings file in a SimpleIni document behind TIniFile. The constructor reads the whole
 * file through readSettingsText, which refuses anything but a regular file within MaxFileBytes,
 * and loads it into the document. Reads look keys up there and record each rejected value as a
 * message in Warnings_. Writes change only the document; nothing reaches the disk until UpdateFile
 * composes the text and hands it to replaceFileContents, which writes a temporary file beside the
 * target, flushes it and renames it over the target. Failures to read, compose or write the file
 * raise EIniFileError through fail.
 */
#include "settings/IniFileUnit.h"
#include "base/Translate.h"

// UTF-8 in, UTF-8 out: the file is read and written as bytes.
#define SI_NO_CONVERSION
// The packaged header keeps its template bodies behind this switch.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

struct TIniFile::Impl {
    // CSimpleIniA compares section and key names without regard to letter case, which gives the
    // lookups their case rule; the third argument turns multi-line values off.
    CSimpleIniA ini{true /*UTF-8*/, false /*one value per key*/, false};
};

namespace {

// Blanks are space, tab, CR and LF; "  12\r\n" gives "12", and an all-blank text gives an empty
// string.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Wraps the reason into "the settings file <what>"; being noreturn, every caller continues only on
// success.
[[noreturn]] void fail(const std::string& fileName, const std::string& what) {
    throw EIniFileError(
        fileName, Tr(QCoreApplication::translate("Settings", "the settings file %1").arg(Q(what))));
}

// Reads errno as it stands now, so it must be called before any other call that may change errno;
// the rename and read paths save the text before unlink or close for this reason.
std::string errnoText() {
    return std::strerror(errno);
}

// Writes Text to a fresh file beside Target and renames it over Target.
void replaceFileContents(const std::string& target, const std::string& text) {
    fs::path path(target);
    std::error_code ec;
    // Keep a symbolic link in place: write to the file it names.
    if (fs::is_symlink(path, ec)) {
        // weakly_canonical follows the whole link chain; if that fails, the link's own path is
        // kept.
        fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            path = resolved;
    }
    fs::path folder = path.parent_path();
    // A bare file name has an empty parent, meaning the current folder, so there is nothing to
    // create.
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            fail(target, Tr(QCoreApplication::translate("Settings", "cannot create its folder: %1")
                                .arg(Q(ec.message()))));
    }
    // mkstemp replaces the six X characters with a unique suffix and creates the file exclusively;
    // keeping it in the target's folder keeps the later rename within one file system.
    std::string tempName = path.string() + ".XXXXXX";
    // mkstemp rewrites its argument in place, so it needs a writable, NUL-terminated copy rather
    // than the string's own data.
    std::vector<char> tempBuffer(tempName.begin(), tempName.end());
    tempBuffer.push_back('\0');
    int fd = ::mkstemp(tempBuffer.data());
    if (fd < 0)
        fail(target, Tr(QCoreApplication::translate("Settings", "cannot be written: %1")
                            .arg(Q(errnoText()))));
    std::string tempPath(tempBuffer.data());
    // Closes the descriptor and removes the partial temporary file before raising, so a failed
    // write leaves the target as it was.
    auto abandon = [&](const std::string& why) {
        ::close(fd);
        ::unlink(tempPath.c_str());
        fail(target, why);
    };
    struct stat existing {};
    mode_t mode;
    // An existing file keeps its permission bits (0600 stays 0600); a new one gets 0666 less the
    // umask, so umask 022 gives 0644. mkstemp creates with 0600, which fchmod overrides.
    if (::stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    const char* data = text.data();
    size_t left = text.size();
    // write may take fewer bytes than offered; the loop advances by n until every byte is out, and
    // EINTR retries the same chunk.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            abandon("cannot be written: " + errnoText());
        }
        data += n;
        left -= size_t(n);
    }
    // The data is forced to disk before the rename, so the name never points to a file whose
    // contents were not yet written.
    if (::fsync(fd) != 0)
        abandon("cannot be written: " + errnoText());
    // The descriptor is gone after close whatever it returns, so only the temporary file is
    // removed here instead of calling abandon, which would close it again.
    if (::close(fd) != 0) {
        ::unlink(tempPath.c_str());
        fail(target, Tr(QCoreApplication::translate("Settings", "cannot be written: %1")
                            .arg(Q(errnoText()))));
    }
    // rename replaces the target in one step: a reader sees either the old file or the complete
    // new one.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        std::string why = errnoText();
        ::unlink(tempPath.c_str());
        fail(target,
             Tr(QCoreApplication::translate("Settings", "cannot be replaced: %1").arg(Q(why))));
    }
}

// Reads a settings file whole; false when there is none. Only a regular file of a
// settings file's size is read: a FIFO would block the program, a device (/dev/zero)
// never end, and a huge file would only fill the memory.
bool readSettingsText(const std::string& fileName, std::string& content) {
    struct stat st {};
    // A missing file, or a path through something that is not a folder, reads as no file
    // (defaults); any other stat error, such as a denied permission, raises.
    if (::stat(fileName.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        fail(fileName,
             Tr(QCoreApplication::translate("Settings", "cannot be read: %1").arg(Q(errnoText()))));
    }
    if (S_ISDIR(st.st_mode))
        fail(fileName, Tr(QCoreApplication::translate("Settings", "is a folder, not a file")));
    if (!S_ISREG(st.st_mode))
        fail(fileName,
             Tr(QCoreApplication::translate(
                 "Settings",
                 "is not a regular file (a pipe or a device); a settings file must be one")));
    // The limit is 1024 * 1024 = 1048576 bytes; a file of exactly that size is still read.
    if (uint64_t(st.st_size) > TIniFile::MaxFileBytes)
        fail(fileName,
             Tr(QCoreApplication::translate(
                    "Settings",
                    "is larger than %1 KB, far more than any settings file; it is not read")
                    .arg(TIniFile::MaxFileBytes / 1024)));
    // O_NONBLOCK: a FIFO put in the file's place after the check must not block the open.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        fail(fileName,
             Tr(QCoreApplication::translate("Settings", "cannot be read: %1").arg(Q(errnoText()))));
    // The opened descriptor is checked again because the name may have been replaced between stat
    // and open.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        fail(fileName,
             Tr(QCoreApplication::translate(
                 "Settings",
                 "is not a regular file (a pipe or a device); a settings file must be one")));
    }
    // Reads 16 KiB at a time and appends to content, which the caller passes in empty; a read of 0
    // bytes is the end of the file.
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::string why = errnoText();
            ::close(fd);
            fail(fileName,
                 Tr(QCoreApplication::translate("Settings", "cannot be read: %1").arg(Q(why))));
        }
        if (n == 0)
            break;
        content.append(buffer, size_t(n));
        // The file may have grown since stat, so the limit is enforced on what was actually read.
        if (content.size() > TIniFile::MaxFileBytes) {
            ::close(fd);
            fail(fileName, Tr(QCoreApplication::translate(
                                  "Settings", "grew beyond %1 KB while it was read; it is not read")
                                  .arg(TIniFile::MaxFileBytes / 1024)));
        }
    }
    ::close(fd);
    return true;
}

} // namespace

// An unparsable value already became Default in the unranged read, with its own warning; here,
// with range 1 to 100 and a stored 150, a second kind of warning is added and Default returned.
int TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default, int Low,
                          int High) const {
    int value = ReadInteger(Section, Key, Default);
    if (value >= Low && value <= High)
        return value;
    Warnings_.push_back(Tr(QCoreApplication::translate(
                               "Settings", "[%1] %2=%3 is outside %4 to %5; the default %6 is used")
                               .arg(Q(Section), Q(Key))
                               .arg(value)
                               .arg(Low)
                               .arg(High)
                               .arg(Default)));
    return Default;
}

// SetSpaces(false) makes Save write "key=value" without blanks around the equals sign. An empty
// name leaves an empty in-memory document.
TIniFile::TIniFile(std::string FileName) : FileName_(std::move(FileName)), Impl_(new Impl) {
    Impl_->ini.SetSpaces(false);
    if (FileName_.empty())
        return;
    std::string content;
    try {
        if (!readSettingsText(FileName_, content))
            return; // a missing file reads as defaults
    } catch (...) {
        // A throwing constructor runs no destructor, so the raw Impl_ must be deleted by hand
        // before every exit by exception.
        delete Impl_;
        throw;
    }
    if (Impl_->ini.LoadData(content) < 0) {
        delete Impl_;
        fail(FileName_, Tr(QCoreApplication::translate("Settings", "cannot be read")));
    }
}

TIniFile::~TIniFile() {
    delete Impl_;
}

// "  -42 " gives -42; "-", "- 5", "1.0" and "" are refused, and Value is left untouched on
// refusal.
bool TIniFile::ParseInteger(const std::string& Text, int& Value) {
    std::string text = trimmed(Text);
    if (text.empty())
        return false;
    size_t pos = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        pos = 1;
    }
    if (pos >= text.size())
        return false;
    long long magnitude = 0;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // The magnitude may reach INT_MAX + 1 so that "-2147483648" parses; stopping there keeps
        // long digit strings from overflowing long long, and "+2147483648" is refused below.
        if (magnitude > (long long)INT_MAX + 1)
            return false;
    }
    long long result = negative ? -magnitude : magnitude;
    if (result > INT_MAX || result < INT_MIN)
        return false;
    Value = int(result);
    return true;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
    // A null default tells a missing key from an empty value, so "Key=" exists.
    return Impl_->ini.GetValue(Section.c_str(), Key.c_str(), nullptr) != nullptr;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
    const char* text = Impl_->ini.GetValue(Section.c_str(), Key.c_str(), nullptr);
    int value = Default;
    // A missing key returns Default without a warning.
    if (!text)
        return Default;
    if (ParseInteger(text, value))
        return value;
    // Shown as typed, cut short and with control characters made visible.
    std::string shown;
    // The value is shown as its first 40 bytes with control characters as '?', followed by "..."
    // when longer.
    for (const char* c = text; *c && shown.size() < 40; ++c)
        shown += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F ? '?' : *c;
    if (std::strlen(text) > 40)
        shown += "...";
    Warnings_.push_back(
        Tr(QCoreApplication::translate("Settings",
                                       "[%1] %2=%3 is not a whole number; the default %4 is used")
               .arg(Q(Section), Q(Key), Q(shown))
               .arg(Default)));
    return Default;
}

std::string TIniFile::ReadChoice(const std::string& Section, const std::string& Key,
                                 const std::vector<std::string>& Choices,
                                 const std::string& Default) const {
    const char* text = Impl_->ini.GetValue(Section.c_str(), Key.c_str(), nullptr);
    if (!text)
        return Default;
    // Comparison ignores surrounding blanks and ASCII letter case: " Crop " matches the choice
    // "crop" and returns it as Choices spells it.
    const std::string value = trimmed(text);
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return s;
    };
    for (const std::string& choice : Choices)
        if (lower(choice) == lower(value))
            return choice;
    std::string shown;
    for (const char* c = text; *c && shown.size() < 40; ++c)
        shown += static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F ? '?' : *c;
    if (std::strlen(text) > 40)
        shown += "...";
    // With no Choices every present value fails and the names list is empty.
    std::string names;
    for (const std::string& choice : Choices)
        names += (names.empty() ? "" : ", ") + choice;
    Warnings_.push_back("[" + Section + "] " + Key + "=" + shown + " is not one of " + names +
                        "; the default " + Default + " is used");
    return Default;
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
    // Goes through the integer read: "2" and "-1" are true, "0" false, and "yes" reads as Default
    // with a warning.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const {
    const char* text = Impl_->ini.GetValue(Section.c_str(), Key.c_str(), nullptr);
    // The raw stored text, untrimmed; a missing key gives Default.
    return text ? std::string(text) : Default;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int Value) {
    WriteString(Section, Key, std::to_string(Value));
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
    WriteString(Section, Key, Value ? "1" : "0");
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key,
                           const std::string& Value) {
    // A line break would split the entry into two lines of the file.
    std::string oneLine = Value;
    // "a\r\nb" is stored as "a  b", two spaces, since each break character becomes one space.
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    // SetValue creates the section and key when missing and replaces an existing value.
    if (Impl_->ini.SetValue(Section.c_str(), Key.c_str(), oneLine.c_str()) < 0)
        fail(FileName_, Tr(QCoreApplication::translate("Settings", "cannot store %1/%2")
                               .arg(Q(Section))
                               .arg(Q(Key))));
}

std::vector<TIniEntry> TIniFile::Entries() const {
    std::vector<TIniEntry> result;
    CSimpleIniA::TNamesDepend sections;
    Impl_->ini.GetAllSections(sections);
    // The library returns names in no set order; LoadOrder sorts them by the order they were
    // loaded or first added.
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        Impl_->ini.GetAllKeys(section.pItem, keys);
        keys.sort(CSimpleIniA::Entry::LoadOrder());
        for (const auto& key : keys) {
            const char* value = Impl_->ini.GetValue(section.pItem, key.pItem, "");
            result.push_back({section.pItem, key.pItem, value ? value : ""});
        }
    }
    return result;
}

void TIniFile::UpdateFile() {
    if (FileName_.empty())
        throw EIniFileError({}, "settings kept in memory have no file to be written to");
    std::string text;
    // The second argument asks for no UTF-8 signature at the start of the text.
    if (Impl_->ini.Save(text, false) < 0)
        fail(FileName_, Tr(QCoreApplication::translate("Settings", "cannot be composed")));
    replaceFileContents(FileName_, text);
}
