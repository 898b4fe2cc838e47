/*
 * Converts text between UTF-8 and GBK through iconv, and cuts GBK text to a byte limit without
 * splitting a two-byte character. Utf8ToGbk first checks its input with IsValidUtf8 and refuses
 * bad UTF-8 outright, then converts with "?" for each character GBK cannot hold. GbkToUtf8 never
 * refuses: undecodable input becomes fixed replacement bytes. Both go through Convert, which opens
 * and closes its own iconv descriptor on each call, so calls share no state.
 */
#include "container/uGbkText.h"
#include "base/Translate.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One iconv conversion; Replacement (may be empty) stands for an input sequence the
// target cannot hold, and the input moves on by SkipOnError bytes.
std::string Convert(const char* To, const char* From, const std::string& In,
                    const std::string& Replacement, bool ThrowOnInvalid) {
    // iconv_open reports an unknown pair as (iconv_t)-1, not as a null handle; the error names
    // both encodings.
    iconv_t cd = iconv_open(To, From);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(Tr(
            QCoreApplication::translate("Convert", "the text conversion %1 to %2 is not available")
                .arg(Q(From))
                .arg(Q(To))));
    std::string out;
    out.reserve(In.size() * 2 + 8);
    char* inPtr = const_cast<char*>(In.data());
    size_t inLeft = In.size();
    char buffer[1024];
    while (inLeft > 0) {
        // Output passes through a fixed 1024-byte buffer, and whatever iconv wrote is appended
        // before rc is examined, so nothing converted is lost when iconv stops early.
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, size_t(outPtr - buffer));
        if (rc != size_t(-1))
            continue;
        // E2BIG only means the buffer filled; the next pass empties it and iconv resumes where
        // inPtr stopped.
        if (errno == E2BIG)
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            if (ThrowOnInvalid && errno == EINVAL) {
                iconv_close(cd);
                throw std::runtime_error(
                    Tr(QCoreApplication::translate("Convert", "the text ends inside a character")));
            }
            // Skip one character of the input: a whole UTF-8 sequence, or one byte.
            size_t skip = 1;
            // Both EILSEQ and EINVAL leave inPtr at the offending sequence, so its lead byte sets
            // the skip.
            const auto lead = static_cast<unsigned char>(*inPtr);
            if (std::string_view(From) == "UTF-8") {
                // For UTF-8 the lead byte gives the sequence length, e.g. 0xE4 skips 3 and a stray
                // continuation byte skips 1; the clamp keeps a sequence cut off at the end from
                // stepping past inLeft. For GBK a lead byte in 0x81..0xFE with a byte behind it
                // skips 2.
                skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
                if (skip > inLeft)
                    skip = inLeft;
            } else if (lead >= 0x81 && lead <= 0xFE && inLeft >= 2) {
                skip = 2;
            }
            inPtr += skip;
            inLeft -= skip;
            out += Replacement;
            continue;
        }
        iconv_close(cd);
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Convert", "text conversion failed")));
    }
    iconv_close(cd);
    return out;
}

} // namespace

// Strict check. For example, C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9, which needs two bytes, so
// it passes. C0 80 decodes to 0, an overlong form, and fails.
bool IsValidUtf8(const std::string& Bytes) {
    size_t i = 0;
    const size_t n = Bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(Bytes[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A continuation byte (0x80..0xBF) in lead position, or a byte from 0xF8 up, starts no
            // sequence.
            return false;
        }
        // A sequence cut off by the end of the string fails here, before any continuation byte is
        // read.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(Bytes[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

std::string Utf8ToGbk(const std::string& Text) {
    if (!IsValidUtf8(Text))
        throw std::runtime_error(
            Tr(QCoreApplication::translate("Convert", "the text is not valid UTF-8")));
    return Convert("GBK", "UTF-8", Text, "?", false);
}

std::string GbkToUtf8(const std::string& Bytes) {
    return Convert("UTF-8", "GBK", Bytes, "\xEF\xBF\xBD", false);
}

// Cuts at whole characters only. For example, "A" followed by one two-byte character with Limit 2
// keeps just "A", because the character would end at byte 3.
std::string TruncateGbk(const std::string& Bytes, size_t Limit) {
    if (Bytes.size() <= Limit)
        return Bytes;
    size_t i = 0;
    while (i < Limit) {
        const auto c = static_cast<unsigned char>(Bytes[i]);
        // A lead byte that is the last byte of Bytes counts as a single byte.
        const size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < Bytes.size()) ? 2 : 1;
        if (i + len > Limit)
            break;
        i += len;
    }
    return Bytes.substr(0, i);
}
