// libFuzzer target: any bytes as what the compiler sends over the local channel, split
// into pieces as the first byte says. The records must not depend on how the bytes
// arrived, each text fits a record, and the records encoded again are the input's start.

#include "platform/channel/MessageChannel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    const size_t Piece = size_t(Data[0]) + 1;
    const char* Bytes = reinterpret_cast<const char*>(Data + 1);
    const size_t Length = Size - 1;

    channel::TRecordDecoder Whole;
    std::vector<channel::TChannelRecord> A;
    const bool WholeOk = Whole.Feed(Bytes, Length, A);

    channel::TRecordDecoder Split;
    std::vector<channel::TChannelRecord> B;
    bool SplitOk = true;
    for (size_t At = 0; At < Length; At += Piece)
        SplitOk = Split.Feed(Bytes + At, std::min(Piece, Length - At), B) && SplitOk;
    if (Length == 0)
        SplitOk = Split.Feed(Bytes, 0, B);

    if (WholeOk != SplitOk || A != B || Whole.Broken() != Split.Broken())
        std::abort();
    std::string Again;
    for (const channel::TChannelRecord& R : A) {
        if (R.Text.size() > channel::MaxTextSize)
            std::abort();
        Again += channel::EncodeRecord(R.Code, R.Text);
    }
    if (Again.size() > Length || Again.compare(0, Again.size(), Bytes, Again.size()) != 0)
        std::abort();
    return 0;
}
