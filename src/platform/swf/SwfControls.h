#pragma once
// The control tags of a timeline and the characters that only arrange others, decoded
// into plain data: PlaceObject 1 to 3, DefineButton 1 and 2 and DefineVideoStream.

#include "platform/swf/SwfTypes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace omm::swf {

// How an object's picture meets what lies below it (PlaceObject3's BlendMode; 0 and 1
// are both normal, unknown values draw as normal).
enum class SwfBlendMode : uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14,
};
SwfBlendMode BlendModeOf(uint8_t value);

// A colour-matrix filter: four rows of five numbers giving red, green, blue and alpha
// (0..255, not premultiplied) from the four channels and an offset.
using SwfColorMatrix = std::array<float, 20>;

// A PlaceObject, PlaceObject2 or PlaceObject3: the fields it carries.
struct SwfPlaceObject {
    uint16_t depth = 0;
    bool move = false; // modifies the object at the depth instead of placing a new one
    std::optional<uint16_t> id;
    std::optional<SwfMatrix> matrix;
    std::optional<SwfColorTransform> cx;
    std::optional<uint16_t> ratio;
    std::optional<std::string> name;
    std::optional<uint16_t> clipDepth;
    std::optional<SwfBlendMode> blend; // PlaceObject3 only
    // The colour-matrix filters of a PlaceObject3's filter list, in order (present when
    // the tag has a list; the other kinds of filter are not drawn).
    std::optional<std::vector<SwfColorMatrix>> colorMatrices;
    std::optional<bool> visible;       // PlaceObject3 only: false hides the object
    std::optional<SwfRgba> background; // PlaceObject3 only: opaque background colour
    bool damaged = false;              // the tag ended before its fields did
};
SwfPlaceObject ParsePlaceObject(const SwfTag& tag);

// One character of a button (DefineButton, DefineButton2) and the states it shows in.
struct SwfButtonRecord {
    enum State : uint8_t { Up = 1, Over = 2, Down = 4, HitTest = 8 };
    uint8_t states = 0;
    uint16_t id = 0;
    uint16_t depth = 0;
    SwfMatrix matrix;
    SwfColorTransform cx; // DefineButton2 only
};
struct SwfButton {
    std::vector<SwfButtonRecord> records; // in file order
};
std::shared_ptr<SwfButton> ParseButton(const SwfTag& tag);
// The colour transform of a DefineButtonCxform.
SwfColorTransform ParseButtonCxform(const SwfTag& tag);

// DefineVideoStream's codec byte.
enum class SwfVideoCodec : uint8_t {
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
};

struct SwfVideoStream {
    uint16_t frames = 0, width = 0, height = 0;
    uint8_t codec = 0; // SwfVideoCodec, kept raw: other values are not decoded
    bool smoothing = false;
};
std::optional<SwfVideoStream> ParseVideoStream(const SwfTag& tag);

} // namespace omm::swf
