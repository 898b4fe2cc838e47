/*
 * Decodes the bodies of placement, button, button colour transform and video stream tags into
 * plain structures, reading each tag's fields in order with one bit reader. Reads past the end do
 * not stop a parser at once: the reader's overrun state is checked afterwards. A short tag
 * therefore gives a placement marked damaged, a button cut short at its last whole record, or no
 * video stream at all. Filter lists are walked by ReadFilters, which keeps only colour matrices
 * and gives up on a kind it cannot size, because the fields after the list can only be found by
 * skipping every filter in it.
 */
#include "platform/swf/SwfControls.h"

#include <memory>

namespace omm::swf {

namespace {

// PlaceObject2's flag byte.
enum PlaceFlag : uint8_t {
    PlaceMove = 0x01,
    PlaceHasCharacter = 0x02,
    PlaceHasMatrix = 0x04,
    PlaceHasCx = 0x08,
    PlaceHasRatio = 0x10,
    PlaceHasName = 0x20,
    PlaceHasClipDepth = 0x40,
};
// PlaceObject3's second flag byte (the ones that change what follows).
enum Place3Flag : uint8_t {
    Place3HasFilterList = 0x01,
    Place3HasBlendMode = 0x02,
    Place3HasCacheAsBitmap = 0x04,
    Place3HasClassName = 0x08,
    Place3HasImage = 0x10,
    Place3HasVisible = 0x20,
    Place3HasOpaqueBackground = 0x40,
};

// FILTER's type byte.
enum class FilterType : uint8_t {
    DropShadow = 0,
    Blur = 1,
    Glow = 2,
    Bevel = 3,
    GradientGlow = 4,
    Convolution = 5,
    ColorMatrix = 6,
    GradientBevel = 7,
};

// Reads a FILTERLIST: the colour matrices go to colorMatrices (when given); the other
// kinds are passed over (their sizes differ by kind and the next field starts after
// them). False when the list is damaged.
bool ReadFilters(SwfBitReader& r, std::vector<SwfColorMatrix>* colorMatrices) {
    // A count byte, then that many filters; the loop also ends once the reader has run past the
    // tag.
    int count = r.U8();
    for (int i = 0; i < count && !r.Overrun(); ++i) {
        switch (static_cast<FilterType>(r.U8())) {
        case FilterType::DropShadow:
            r.Skip(23);
            break;
        case FilterType::Blur:
            r.Skip(9);
            break;
        case FilterType::Glow:
            r.Skip(15);
            break;
        case FilterType::Bevel:
            r.Skip(27);
            break;
        case FilterType::GradientGlow:
        case FilterType::GradientBevel:
            // A colour count byte, then five bytes per colour and a fixed tail of 19; for example,
            // 3 colours skip 3 * 5 + 19 = 34 bytes.
            r.Skip(static_cast<size_t>(r.U8()) * 5 + 19);
            break;
        case FilterType::Convolution: {
            // The two size bytes are multiplied, so the order in which they are read does not
            // matter; for example, 3 and 3 give 9 cells and a skip of 8 + 36 + 4 + 1 = 49 bytes.
            size_t cells = static_cast<size_t>(r.U8()) * r.U8();
            r.Skip(8 + cells * 4 + 4 + 1);
            break;
        }
        case FilterType::ColorMatrix: {
            SwfColorMatrix m;
            for (float& v : m)
                v = r.Float();
            // The matrix is kept only when all twenty floats lay inside the tag.
            if (colorMatrices && !r.Overrun())
                colorMatrices->push_back(m);
            break;
        }
        default:
            // An unknown kind has no known size, so nothing after it can be located.
            return false;
        }
    }
    return !r.Overrun();
}

} // namespace

SwfBlendMode BlendModeOf(uint8_t value) {
    // 0, 1 and anything above 14 give Normal; for example, 15 draws as Normal, and 2 to 14 map one
    // to one.
    if (value < static_cast<uint8_t>(SwfBlendMode::Layer) ||
        value > static_cast<uint8_t>(SwfBlendMode::HardLight))
        return SwfBlendMode::Normal;
    return static_cast<SwfBlendMode>(value);
}

SwfPlaceObject ParsePlaceObject(const SwfTag& tag) {
    SwfBitReader r(tag.body);
    SwfPlaceObject place;
    if (tag.code == TagPlaceObject) {
        place.id = r.U16();
        place.depth = r.U16();
        place.matrix = ReadMatrix(r);
        // The first PlaceObject's colour transform is optional and RGB only; it is read only when
        // bytes remain after the matrix.
        if (!r.AtEnd() && !r.Overrun())
            place.cx = ReadColorTransform(r, false);
    } else {
        uint8_t flags = r.U8();
        // Only PlaceObject3 has the second flag byte; for PlaceObject2 it is 0, so every Place3
        // branch below is passed over.
        uint8_t flags2 = tag.code == TagPlaceObject3 ? r.U8() : 0;
        place.depth = r.U16();
        place.move = flags & PlaceMove;
        bool hasCharacter = flags & PlaceHasCharacter;
        // The class name comes before the character id, so it must be read (and dropped) first.
        if ((flags2 & Place3HasClassName) || ((flags2 & Place3HasImage) && hasCharacter))
            r.String(); // class name
        if (hasCharacter)
            place.id = r.U16();
        if (flags & PlaceHasMatrix)
            place.matrix = ReadMatrix(r);
        if (flags & PlaceHasCx)
            place.cx = ReadColorTransform(r, true);
        if (flags & PlaceHasRatio)
            place.ratio = r.U16();
        if (flags & PlaceHasName)
            place.name = r.String();
        if (flags & PlaceHasClipDepth)
            place.clipDepth = r.U16();
        if (flags2 & Place3HasFilterList) {
            // The list is created before it is read, so a tag with a filter list but no colour
            // matrix still yields an empty list rather than none.
            place.colorMatrices.emplace();
            if (!ReadFilters(r, &*place.colorMatrices))
                place.damaged = true;
        }
        // After a damaged filter list the reader's position is unknown, so the blend byte and the
        // fields after it are not read.
        if ((flags2 & Place3HasBlendMode) && !place.damaged) {
            uint8_t mode = r.U8();
            if (!r.Overrun())
                place.blend = BlendModeOf(mode);
        }
        if (!place.damaged) {
            // Then the bitmap cache byte (the picture is drawn the same either way), the
            // visibility byte and the opaque background's RGBA.
            if (flags2 & Place3HasCacheAsBitmap)
                r.U8();
            if (flags2 & Place3HasVisible) {
                const uint8_t visible = r.U8();
                if (!r.Overrun())
                    place.visible = visible != 0;
            }
            if (flags2 & Place3HasOpaqueBackground) {
                const SwfRgba colour = ReadRgba(r);
                if (!r.Overrun())
                    place.background = colour;
            }
        }
    }
    // Running past the end anywhere, not only in the filter list, also marks the placement
    // damaged.
    place.damaged = place.damaged || r.Overrun();
    return place;
}

std::shared_ptr<SwfButton> ParseButton(const SwfTag& tag) {
    auto button = std::make_shared<SwfButton>();
    bool two = tag.code == TagDefineButton2;
    SwfBitReader r(tag.body);
    // The button's own character id, not kept.
    r.U16();
    if (two) {
        r.U8();  // track as menu
        r.U16(); // offset of the actions
    }
    // Records end at a zero flag byte; the cap bounds the work on a body that never has one.
    constexpr size_t MaxRecords = 4096;
    while (!r.Overrun() && button->records.size() < MaxRecords) {
        uint8_t flags = r.U8();
        if (flags == 0 || r.Overrun())
            break;
        SwfButtonRecord rec;
        // The low four bits are the State bits; bits 0x10 and 0x20 say whether a filter list and a
        // blend byte follow the colour transform.
        rec.states = flags & 0x0F;
        bool hasFilters = flags & 0x10, hasBlend = flags & 0x20;
        rec.id = r.U16();
        rec.depth = r.U16();
        rec.matrix = ReadMatrix(r);
        if (two) {
            rec.cx = ReadColorTransform(r, true);
            // A damaged filter list drops this record and every one after it.
            if (hasFilters && !ReadFilters(r, nullptr))
                break;
            if (hasBlend)
                r.U8();
        }
        if (r.Overrun())
            break;
        // A record is kept only when all of its fields lay inside the tag.
        button->records.push_back(rec);
    }
    return button;
}

SwfColorTransform ParseButtonCxform(const SwfTag& tag) {
    SwfBitReader r(tag.body);
    // Skips the button id; the transform that follows has no alpha.
    r.U16();
    return ReadColorTransform(r, false);
}

std::optional<SwfVideoStream> ParseVideoStream(const SwfTag& tag) {
    SwfBitReader r(tag.body);
    // Skips the stream's character id.
    r.U16();
    SwfVideoStream v;
    v.frames = r.U16();
    v.width = r.U16();
    v.height = r.U16();
    uint8_t flags = r.U8();
    // Only bit 0 of the flag byte is used.
    v.smoothing = flags & 1;
    v.codec = r.U8();
    // Any short body gives no stream rather than a partly filled one.
    if (r.Overrun())
        return std::nullopt;
    return v;
}

} // namespace omm::swf
