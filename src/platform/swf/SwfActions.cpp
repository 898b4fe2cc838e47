/*
 * Decodes one AVM1 action record at a time from a byte span: the code byte, then, for codes 0x80
 * and up, a little-endian 16-bit body length, then operands for the records that steer timelines.
 * Push values are decoded by DecodePush until the record's body runs out. A caller walks a block
 * by passing each result's next offset back into DecodeAction until it yields nothing.
 */
#include "platform/swf/SwfActions.h"

#include "platform/swf/SwfBits.h"

namespace omm::swf {

namespace {

// ActionPush's type byte.
enum class PushType : uint8_t {
    String = 0,
    Float = 1,
    Null = 2,
    Undefined = 3,
    Register = 4,
    Boolean = 5,
    Double = 6,
    Integer = 7,
    Constant8 = 8,
    Constant16 = 9,
};

SwfPushValue Number(double v) {
    SwfPushValue p;
    p.kind = SwfPushValue::Kind::Number;
    p.number = v;
    return p;
}

// Sets only the text; kind keeps its default of String, which is also how Null, Undefined and
// Register values end up as empty strings.
SwfPushValue String(std::string s) {
    SwfPushValue p;
    p.string = std::move(s);
    return p;
}

SwfPushValue Constant(uint16_t index) {
    SwfPushValue p;
    p.kind = SwfPushValue::Kind::Constant;
    p.constant = index;
    return p;
}

void DecodePush(SwfBitReader& r, std::vector<SwfPushValue>& out) {
    while (!r.AtEnd() && !r.Overrun()) {
        // Each value is a type byte followed by its own payload. The loop ends once the reader is
        // at the end of the record's body or reports an overrun, so a value cut short by the
        // record's end adds no more values after it.
        switch (static_cast<PushType>(r.U8())) {
        case PushType::String:
            out.push_back(String(r.String()));
            break;
        case PushType::Float:
            out.push_back(Number(static_cast<double>(r.Float())));
            break;
        case PushType::Null:
        case PushType::Undefined:
            out.push_back(String({}));
            break;
        case PushType::Register:
            r.U8();
            out.push_back(String({}));
            break;
        case PushType::Boolean:
            out.push_back(Number(static_cast<double>(r.U8() != 0)));
            break;
        case PushType::Double:
            out.push_back(Number(r.Double()));
            break;
        case PushType::Integer:
            // The four bytes are taken as signed, so FF FF FF FF pushes -1 rather than 4294967295.
            out.push_back(Number(static_cast<double>(static_cast<int32_t>(r.U32()))));
            break;
        case PushType::Constant8:
            out.push_back(Constant(r.U8()));
            break;
        case PushType::Constant16:
            out.push_back(Constant(r.U16()));
            break;
        default:
            // Everything already decoded stays in out; only the values from here on are dropped.
            r.Skip(r.Remaining()); // a type we cannot size: the rest is lost
            break;
        }
    }
}

} // namespace

std::optional<SwfAction> DecodeAction(std::span<const uint8_t> code, size_t pc) {
    if (pc >= code.size())
        return std::nullopt;
    SwfAction a;
    uint8_t op = code[pc++];
    a.code = static_cast<SwfActionCode>(op);
    if (a.code == SwfActionCode::End)
        return std::nullopt;
    size_t length = 0;
    // Only codes with the high bit set carry a length; for them, body bytes 05 00 give length 5
    // and next = pc + 5. Shorter codes get length 0, so next is just past the code byte.
    if (op >= 0x80) {
        if (pc + 2 > code.size())
            return std::nullopt;
        length = code[pc] | (code[pc + 1] << 8);
        pc += 2;
    }
    // This compares against the space left rather than computing pc + length, so it cannot
    // overflow; pc is at most code.size() here.
    if (length > code.size() - pc)
        return std::nullopt;
    a.next = pc + length;
    SwfBitReader r(code.subspan(pc, length));
    switch (a.code) {
    case SwfActionCode::GotoFrame:
        a.frame = r.U16();
        break;
    case SwfActionCode::GotoLabel:
    case SwfActionCode::SetTarget:
        a.text = r.String();
        break;
    case SwfActionCode::GotoFrame2: {
        uint8_t flags = r.U8();
        // Bit 0 asks to play after the jump; bit 1 says a 16-bit scene bias follows.
        a.play = flags & 0x01;
        if (flags & 0x02)
            a.bias = r.U16();
        break;
    }
    case SwfActionCode::ConstantPool: {
        uint16_t count = r.U16();
        // The declared count is trusted only while body bytes remain, so a pool that claims more
        // strings than it holds stops early.
        for (int i = 0; i < count && !r.AtEnd(); ++i)
            a.constants.push_back(r.String());
        break;
    }
    case SwfActionCode::Push:
        DecodePush(r, a.values);
        break;
    case SwfActionCode::Jump:
    case SwfActionCode::If:
        a.branch = r.S16();
        break;
    default:
        break;
    }
    return a;
}

} // namespace omm::swf
