/*
 * Helpers for section writers: Out returns the stream or throws when none is set, and Offset32
 * narrows a file position to the format's 32-bit field. Offset32 refuses any position beyond
 * SizeLimit or the format's maximum.
 */
#include "container/uWriteData.h"
#include "base/Translate.h"

#include "container/uOaviFormat.h"

TOutStream& TWriteData::Out() const {
    if (!Stream)
        throw TEncodeError(Tr(QCoreApplication::translate(
            "Convert", "section writer used without an output stream")));
    return *Stream;
}

uint32_t TWriteData::Offset32(uint64_t Value) const {
    if (Value > SizeLimit || Value > oavi::MaxFileSize)
        throw TEncodeError(
            Tr(QCoreApplication::translate(
                   "Convert", "%1: the device video would reach 4 GiB, more than its 32-bit "
                              "offsets can describe; use fewer frames or a smaller sound file")
                   .arg(Q(OutputName))));
    return static_cast<uint32_t>(Value);
}
