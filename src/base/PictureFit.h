#pragma once
// How a source picture of another shape than the device screen is put on it.

#include <optional>
#include <string>
#include <string_view>

enum class TPictureFit {
    Stretch,   // the whole picture fills the screen, its shape changed to the screen's
    Letterbox, // the whole picture, its shape kept, centred between black bars
    Crop,      // the screen filled, the shape kept, the overflow cut off both sides alike
};

// The shape of one stored pixel (its sample aspect ratio): Num / Den wide per unit high.
struct TPixelAspect {
    int Num = 1;
    int Den = 1;
    bool operator==(const TPixelAspect&) const = default;
};

// The name a setting and an option give a fit: "stretch", "letterbox", "crop".
inline const char* PictureFitName(TPictureFit Fit) {
    switch (Fit) {
    case TPictureFit::Letterbox:
        return "letterbox";
    case TPictureFit::Crop:
        return "crop";
    case TPictureFit::Stretch:
        break;
    }
    return "stretch";
}

// The fit a name gives, letter case ignored; nothing for any other text.
inline std::optional<TPictureFit> ParsePictureFit(std::string_view Name) {
    std::string lower(Name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    for (TPictureFit fit : {TPictureFit::Stretch, TPictureFit::Letterbox, TPictureFit::Crop})
        if (lower == PictureFitName(fit))
            return fit;
    return std::nullopt;
}
