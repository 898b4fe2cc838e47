#pragma once
// AVM1 action records (DoAction, DoInitAction), decoded one at a time into plain data.
// Only the records that steer timelines are given their operands; every other record
// is decoded as its code and length, so a block can be walked through.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace omm::swf {

// Action codes; those from 0x80 on carry a 16-bit length and a body.
enum class SwfActionCode : uint8_t {
    End = 0x00,
    NextFrame = 0x04,
    PreviousFrame = 0x05,
    Play = 0x06,
    Stop = 0x07,
    Not = 0x12,
    Pop = 0x17,
    SetTarget2 = 0x20,
    GotoFrame = 0x81,
    ConstantPool = 0x88,
    SetTarget = 0x8B,
    GotoLabel = 0x8C,
    Push = 0x96,
    Jump = 0x99,
    If = 0x9D,
    GotoFrame2 = 0x9F,
};

// A value an ActionPush puts on the stack: numbers (floats, doubles, integers and
// booleans), strings, and entries of the constant pool. Null, undefined and registers
// are pushed as empty strings (nothing here keeps registers).
struct SwfPushValue {
    enum class Kind : uint8_t { Number, String, Constant };
    Kind kind = Kind::String;
    double number = 0;
    std::string string;
    uint16_t constant = 0;
};

struct SwfAction {
    SwfActionCode code = SwfActionCode::End;
    size_t next = 0;                    // offset of the record after this one
    uint16_t frame = 0;                 // GotoFrame
    std::string text;                   // GotoLabel's label, SetTarget's target
    bool play = false;                  // GotoFrame2: play after going
    uint16_t bias = 0;                  // GotoFrame2: scene bias
    int16_t branch = 0;                 // Jump, If: offset from next
    std::vector<std::string> constants; // ConstantPool
    std::vector<SwfPushValue> values;   // Push
};

// Decodes the record at offset pc of an action block; nothing at the end of the block,
// at an End record or when the record's length runs past the block.
std::optional<SwfAction> DecodeAction(std::span<const uint8_t> code, size_t pc);

} // namespace omm::swf
