#pragma once
// The rules of the two OAVI area grids shown under the play area while a video is open:
// the sampling area (left, top, height, width in the play panel) and the output video
// size. The rows' captions, hints and ranges come from the device model; a value typed
// outside its row's range becomes the row's maximum; the grids show and read rectangles.

#include <QtGlobal>
#include <string>
#include <vector>

class TLMSetScreenSize;
class TLMSetVideoInfo;

struct TAreaGridRow {
    std::string Caption;
    std::string LongCaption;
    int Minimum = 0;
    int Maximum = 0;

    // The long caption followed by "(范围" minimum "-" maximum ")", translated.
    std::string Hint() const;
    // What a row keeps of a typed value: the value inside the range, else the maximum.
    int Validate(int Value) const;
};

// A rectangle by its edges, as the grids exchange it.
struct TEdgeRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TEdgeRect&) const = default;
};

struct TAreaGridLimits {
    int PreviewWidth = 480, PreviewHeight = 240; // the sampling rows
    int ScreenWidth = 0, ScreenHeight = 0;       // the output rows
};

class TOAVIRectSetting {
public:
    enum SamplingRow { LeftRow, TopRow, HeightRow, WidthRow };
    enum OutputRow { OutputWidthRow, OutputHeightRow };

    // The model's preview area (screen times display scale, to the nearest pixel); the
    // output rows reach the model's device video size (Video: the size of the files it
    // plays, e.g. 320 x 240 for LM63, larger than its Flash screen), else its screen.
    // Without a screen the preview is 480 x 240; without either, the output rows reach
    // the stored output size.
    static TAreaGridLimits Limits(const TLMSetScreenSize* Screen, int StoredOutputWidth,
                                  int StoredOutputHeight, const TLMSetVideoInfo* Video = nullptr);
    static std::vector<TAreaGridRow> SamplingRows(const TAreaGridLimits& Limits);
    static std::vector<TAreaGridRow> OutputRows(const TAreaGridLimits& Limits);

    // Row values {left, top, height, width} for a rectangle, and back.
    static std::vector<int> SamplingValues(const TEdgeRect& Rect);
    static TEdgeRect ReadSamplingRect(const std::vector<int>& Values);
    // Row values {width, height} for a size rectangle, and back (0, 0, width, height).
    static std::vector<int> OutputValues(const TEdgeRect& Rect);
    static TEdgeRect ReadOutputSize(const std::vector<int>& Values);

    static constexpr const char* SamplingCaption = QT_TRANSLATE_NOOP("GridRow", "采样区域");
    static constexpr const char* OutputCaption = QT_TRANSLATE_NOOP("GridRow", "视频输出设置");
};
