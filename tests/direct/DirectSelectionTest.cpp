// Which source frame each device frame takes on the direct path, and where the encoder's
// segments are cut while the frames still arrive.

#include "acquire/uBatchDistillVideoFileFrame.h"
#include "acquire/uDirectFrameSource.h"
#include "container/uDirectVideoEncode.h"
#include "container/uWriteImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TSelectionCase {
    const char* Name;
    int TotalFrames;
    int MicroSecPerFrame;
    int PlaySpeed;
    std::vector<int64_t> Sources; // the first device frames' source frames
    std::vector<int> Times;       // and their times in milliseconds
};

class Selection : public ::testing::TestWithParam<TSelectionCase> {};

TEST_P(Selection, TakesTheNearestSourceFrameAtTheExactRate) {
    const TSelectionCase& c = GetParam();
    TDirectFrameSelection sel(c.TotalFrames, c.MicroSecPerFrame,
                              int(int64_t(c.TotalFrames) * c.MicroSecPerFrame / 1000), c.PlaySpeed);
    for (size_t i = 0; i < c.Sources.size(); ++i) {
        EXPECT_EQ(sel.SourceFrame(int64_t(i)), c.Sources[i]) << "device frame " << i;
        EXPECT_EQ(sel.TimeOf(sel.SourceFrame(int64_t(i))), c.Times[i]) << "device frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Selection,
    ::testing::Values(
        // 2.5 source frames per device frame, halves rounded up.
        TSelectionCase{"pal", 100, 40000, 10, {0, 3, 5, 8, 10, 13}, {0, 120, 200, 320, 400, 520}},
        // Slower than the device: every source frame but the first twice.
        TSelectionCase{"slow", 20, 200000, 10, {0, 1, 1, 2, 2, 3}, {0, 200, 200, 400, 400, 600}},
        // 29.97 fps from its frame duration, not 29: frame 300 lands at 10 s.
        TSelectionCase{"ntsc", 1200, 33367, 10, {0, 3, 6, 9, 12, 15}, {0, 100, 200, 300, 400, 500}},
        // A play speed of 0 means 10.
        TSelectionCase{"default", 100, 40000, 0, {0, 3, 5, 8}, {0, 120, 200, 320}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Selection, EndsWhereTheHeaderCountEnds) {
    TDirectFrameSelection sel(10, 40000, 400, 10); // 2.5 source frames per device frame
    EXPECT_FALSE(sel.PastEnd(3));                  // frame 8
    EXPECT_TRUE(sel.PastEnd(4));                   // frame 10 of 10
    EXPECT_TRUE(TDirectFrameSelection(10, 0, 0, 10).PastEnd(0)) << "no frame duration";
}

TEST(Selection, ChunkRangesAreThoseOfTheBitmapExtraction) {
    const int cases[][3] = {{60000, 2400000, 40000},
                            {25000, 1000000, 40000},
                            {25001, 834208, 33367},
                            {90000, 3003030, 33367},
                            {100, 4000, 40000}};
    for (const auto& c : cases) {
        TDirectFrameSelection sel(c[0], c[2], c[1], 10);
        EXPECT_EQ(sel.ChunkRanges(), TBatchDistillVideoFileFrame::ChunkRanges(c[0], c[1], c[2]))
            << c[0] << " frames";
    }
    EXPECT_EQ(TDirectFrameSelection(60000, 40000, 2400000, 10).ChunkRanges(),
              (std::vector<std::pair<int, int>>{{0, 1400000}, {1000000, 400000}, {2000000, 0}}));
}

TEST(Selection, ChunkFilesMapToTheFramesVdubWrites) {
    // Chunks of 1000 frames of 33367 us: each lasts 33367 ms; the source lasts 83417 ms,
    // so the ranges are (0, 50050), (33367, 16683) and (66734, 0). Placed at a decoder
    // rate of 30 fps, chunk 1 starts at frame llround(1001.01) = 1001, chunk 2 at 2002;
    // chunk 0 ends before 2500 - llround(1501.5) = 998 and chunk 1 before 2000.
    TDirectFrameSelection sel(2500, 33367, 83417, 10, 1000);
    sel.PlaceChunks(30.0, 2500);
    struct {
        int64_t s, written, d;
    } table[] = {
        {0, 2500, 0},       {997, 2500, 997},   {998, 2500, -1}, // chunk 0 holds 998 files
        {1000, 2500, 1001}, {1998, 2500, 1999}, {1999, 2500, -1},
        {2000, 2500, 2002}, {2497, 2500, 2499}, {2498, 2500, -1}, // past the decoded frames
        {2497, 2400, -1},   {3000, 2500, -1},   {-1, 2500, -1},
    };
    for (const auto& t : table)
        EXPECT_EQ(sel.DecodedFrame(t.s, t.written), t.d)
            << "source frame " << t.s << " of " << t.written;
    // Unchunked sources map one to one.
    TDirectFrameSelection whole(500, 40000, 20000, 10);
    whole.PlaceChunks(25, 500);
    EXPECT_EQ(whole.DecodedFrame(499, 500), 499);
    EXPECT_EQ(whole.DecodedFrame(499, 499), -1);
}

// The plan decided while frames arrive must be the cut the bitmap path's encoder makes
// once it knows the count: for every frame, the first moment it is decided gives the
// segment the final plan puts it in, and it is never decided before the frames that
// prove it have arrived.
TEST(SegmentPlan, StreamingCutsEqualThePoolCuts) {
    for (int k : {20, 30, 14}) {
        const TDirectSegmentPlan plan(k, false, true);
        const int s = TWriteImage::SegmentLength(k);
        EXPECT_EQ(plan.SegmentLength(), s);
        for (int n : {1, s - 1, s, 3 * s, 3 * s + 1, 4 * s - 1, 4 * s, 5 * s + 7, 7 * s}) {
            const std::vector<int> starts = TWriteImage::WantsParallel(n, k)
                                                ? TWriteImage::PlanSegments(n, k)
                                                : std::vector<int>{0};
            for (int c = 0; c < n; ++c) {
                int expected = 0;
                for (int st : starts)
                    if (st <= c)
                        expected = st;
                int64_t decided = -1;
                for (int arrived = c + 1; arrived <= n && decided < 0; ++arrived)
                    decided = plan.SegmentStart(c, arrived, -1);
                if (decided < 0)
                    decided = plan.SegmentStart(c, n, n);
                ASSERT_EQ(decided, expected) << "K " << k << ", " << n << " frames, frame " << c;
            }
        }
    }
}

TEST(SegmentPlan, IndependentRecordsAndNoPool) {
    const TDirectSegmentPlan jpeg(20, true, true);
    EXPECT_EQ(jpeg.SegmentStart(0, 1, -1), 0);
    EXPECT_EQ(jpeg.SegmentStart(250, 251, -1), 200) << "cut at once, every segment length";
    const TDirectSegmentPlan single(20, false, false);
    EXPECT_EQ(single.SegmentStart(950, 951, -1), 0) << "without a pool: one run";
}

} // namespace
