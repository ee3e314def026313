/*
 * Checks the shrinking, enlarging and point sampling of raw 24-bit images against exact bytes.
 * Images live in Rows, whose bytes start with a marker value, so a test can tell written bytes
 * from those left alone. The expected numbers fix the truncation, the treatment of white as empty
 * background and the source lines that each destination pixel covers. Refusals must return false
 * and also leave the output as it was.
 */
#include "editor/Image/ImageProcessing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/Utilities.h"
#include "tests/support/DebugHalts.h"

namespace
{

using Triple = std::array<uint8_t, 3>;

constexpr Triple kWhite = {255, 255, 255};
constexpr uint8_t kUntouched = 0x11;

// 24-bit rows of the padded layout, exactly as long as they need to be, so that any read or write
// past them is caught.
struct Rows
{
    // The size includes the row padding: 3 x 2 pixels take two rows of 12 bytes, 24 in all.
    Rows(int nWidth, int nHeight, uint8_t nFill = kUntouched)
        : width(nWidth), height(nHeight), bytes(RowStride24(nWidth) * nHeight, nFill)
    {
    }

    // Does no range check, so x and y must lie inside the image. With width 2 the stride is 8, and
    // pixel (1, 1) starts at byte 8 + 3 = 11.
    void Set(int x, int y, Triple pixel)
    {
        for (int b = 0; b < 3; ++b)
            bytes[y * RowStride24(width) + x * 3 + b] = pixel[b];
    }

    Triple Get(int x, int y) const
    {
        const uint8_t* p = bytes.data() + y * RowStride24(width) + x * 3;
        return {p[0], p[1], p[2]};
    }

    int width;
    int height;
    std::vector<uint8_t> bytes;
};

// Writes pixels only; padding bytes keep the marker.
Rows Filled(int nWidth, int nHeight, Triple pixel)
{
    Rows rows(nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            rows.Set(x, y, pixel);
    return rows;
}

// Takes the sizes from the two images. Tests of wrong sizes or short buffers call ReduceImage
// directly.
bool Reduce(const Rows& src, Rows& dst, double dFactor)
{
    return ReduceImage(src.bytes, src.width, src.height, dst.bytes, dst.width, dst.height, dFactor);
}

Triple Sample(const Rows& src, double x, double y)
{
    RgbTriple out;
    // An EXPECT, because ASSERT can only be used in functions returning void; after a failure the
    // caller still gets a triple back.
    EXPECT_TRUE(SampleImage(out, src.bytes, src.width, src.height, x, y)) << x << "," << y;
    return {out.m_nBytes[0], out.m_nBytes[1], out.m_nBytes[2]};
}

} // namespace

TEST(ImageProcessing, RowsArePaddedToFourBytes)
{
    struct Case
    {
        int width;
        size_t stride;
    };
    // Three bytes a pixel, rounded up to a multiple of four: width 5 needs 15 and gets 16, width 4
    // needs 12 and gets no padding.
    for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{2, 8}, Case{3, 12}, Case{4, 12}, Case{5, 16}})
        EXPECT_EQ(RowStride24(c.width), c.stride) << c.width;
}

// White pixels count neither in the sum nor in the divisor, and a range with nothing else gives
// white. One black pixel among eight white ones therefore gives 0; a plain average would give 226.
TEST(ReduceImage, AveragesOnlyTheNonWhitePixelsOfEachRange)
{
    const Rows allWhite = Filled(4, 4, kWhite);
    Rows dst(2, 2);
    ASSERT_TRUE(Reduce(allWhite, dst, 0.5));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(dst.Get(x, y), kWhite) << x << "," << y;

    // Destination (0, 0) covers source columns and rows 0-2: one black among eight white.
    Rows oneBlack = Filled(4, 4, kWhite);
    oneBlack.Set(1, 1, {0, 0, 0});
    ASSERT_TRUE(Reduce(oneBlack, dst, 0.5));
    EXPECT_EQ(dst.Get(0, 0), (Triple{0, 0, 0}));
    EXPECT_EQ(dst.Get(1, 0), kWhite);
    EXPECT_EQ(dst.Get(0, 1), kWhite);
    EXPECT_EQ(dst.Get(1, 1), kWhite);
}

TEST(ReduceImage, AverageTruncatesAndCountsNearWhiteAsOpaque)
{
    struct Case
    {
        Triple a, b;
        Triple want;
    };
    // Halves are cut off: 10 and 11 average to 10. In the second case one byte is 254, so the
    // pixel is not white and counts: (10 + 255) / 2 gives 132 and (7 + 254) / 2 gives 130. In the
    // third the white pixel is skipped and the other comes through unchanged.
    for (const Case& c :
         {Case{{10, 100, 7}, {11, 101, 8}, {10, 100, 7}},
          Case{{10, 100, 7}, {255, 255, 254}, {132, 177, 130}}, Case{{3, 4, 5}, kWhite, {3, 4, 5}}})
    {
        Rows src = Filled(2, 2, kWhite);
        src.Set(0, 0, c.a);
        src.Set(1, 1, c.b);
        // The single destination pixel covers the whole 2 x 2 source, whose other two pixels are
        // white and do not count.
        Rows dst(1, 1);
        ASSERT_TRUE(Reduce(src, dst, 0.5));
        EXPECT_EQ(dst.Get(0, 0), c.want) << int(c.b[2]);
    }
}

TEST(ReduceImage, HalvingTakesTheFirstThreeSourceLinesThenTwoAtATime)
{
    // Source line n holds 2 n^2 in its first byte, so each average names its range:
    // 0-2 gives 3, 3-4 gives 25, 5-6 gives 61, 7-8 gives 113 and 9 alone gives 162.
    const uint8_t want[5] = {3, 25, 61, 113, 162};
    // The same numbers are expected along both axes. The last range would be 9-10, but the source
    // ends at 9, so that line stands alone.
    for (const bool bAcross : {true, false})
    {
        Rows src(bAcross ? 10 : 2, bAcross ? 2 : 10);
        for (int n = 0; n < 10; ++n)
        {
            // Both lines across the tested direction are equal, so averaging over them changes
            // nothing.
            for (int other = 0; other < 2; ++other)
            {
                // The largest value, 2 * 9 * 9 = 162, still fits a byte.
                const Triple pixel = {static_cast<uint8_t>(2 * n * n), static_cast<uint8_t>(n), 0};
                if (bAcross)
                    src.Set(n, other, pixel);
                else
                    src.Set(other, n, pixel);
            }
        }
        Rows dst(bAcross ? 5 : 1, bAcross ? 1 : 5);
        ASSERT_TRUE(Reduce(src, dst, 0.5));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((bAcross ? dst.Get(i, 0) : dst.Get(0, i))[0], want[i])
                << (bAcross ? "column " : "row ") << i;
    }
}

TEST(ReduceImage, DestinationPastTheSourceStaysAsItWas)
{
    Rows src(4, 1);
    for (int x = 0; x < 4; ++x)
        src.Set(x, 0, {static_cast<uint8_t>(10 * x), 0, 0});
    // As wide as the source although the factor halves it. Pixel 0 averages 0, 10 and 20, pixel 1
    // has only the 30 of column 3, and the ranges of pixels 2 and 3 begin past the source, so
    // nothing is written there.
    Rows dst(4, 1);
    ASSERT_TRUE(Reduce(src, dst, 0.5));
    EXPECT_EQ(dst.Get(0, 0), (Triple{10, 0, 0}));
    EXPECT_EQ(dst.Get(1, 0), (Triple{30, 0, 0}));
    EXPECT_EQ(dst.Get(2, 0), (Triple{kUntouched, kUntouched, kUntouched}));
    EXPECT_EQ(dst.Get(3, 0), (Triple{kUntouched, kUntouched, kUntouched}));
}

TEST(ReduceImage, RefusesAFactorOutsideTheOpenUnitRange)
{
    const Rows src = Filled(4, 4, {1, 2, 3});
    // The limits 0 and 1 themselves are refused. Every ordered comparison with NaN is false, so a
    // check that only looked for values too small or too large would let it through.
    for (const double dFactor : {0.0, 1.0, -0.5, 1.5, std::numeric_limits<double>::quiet_NaN()})
    {
        Rows dst(2, 2);
        EXPECT_FALSE(Reduce(src, dst, dFactor)) << dFactor;
        // One halt is expected in each pass, not a running total.
        testing_support::ExpectDebugHalts(1, testing::Message() << dFactor);
        EXPECT_EQ(dst.bytes, Rows(2, 2).bytes) << dFactor;
    }
}

TEST(ReduceImage, RefusesBuffersShorterThanTheirRowsAndNegativeSizes)
{
    const Rows src = Filled(4, 4, {1, 2, 3});
    Rows dst(2, 2);
    // Each span is a single byte short of what its rows need.
    const std::span<const uint8_t> shortSrc(src.bytes.data(), src.bytes.size() - 1);
    const std::span<uint8_t> shortDst(dst.bytes.data(), dst.bytes.size() - 1);
    EXPECT_FALSE(ReduceImage(shortSrc, 4, 4, dst.bytes, 2, 2, 0.5));
    EXPECT_FALSE(ReduceImage(src.bytes, 4, 4, shortDst, 2, 2, 0.5));
    // The buffers are long enough here, so it is the negative size alone that must be refused.
    EXPECT_FALSE(ReduceImage(src.bytes, -4, 4, dst.bytes, 2, 2, 0.5));
    EXPECT_FALSE(ReduceImage(src.bytes, 4, 4, dst.bytes, 2, -2, 0.5));
    EXPECT_EQ(dst.bytes, Rows(2, 2).bytes);
}

TEST(SampleImage, MeansTheHorizontalAndVerticalInterpolation)
{
    Rows line(2, 1);
    line.Set(0, 0, {0, 0, 0});
    line.Set(1, 0, {100, 60, 20});
    // Across, halfway from 0 to 100 is 50. Down, the only row is its own lower neighbour, which
    // gives 0. The mean is 25, and likewise 15 and 5 from 60 and 20.
    EXPECT_EQ(Sample(line, 0.5, 0), (Triple{25, 15, 5}));
    // The last column is its own right neighbour (and the last row its own lower one).
    EXPECT_EQ(Sample(line, 1.5, 0), (Triple{100, 60, 20}));

    // The diagonal neighbour takes no part.
    Rows square(2, 2);
    square.Set(0, 0, {0, 0, 0});
    square.Set(1, 0, {40, 40, 40});
    square.Set(0, 1, {80, 80, 80});
    square.Set(1, 1, {200, 200, 200});
    // Across gives 20 and down gives 40, mean 30; a four-pixel bilinear blend would give 80. At
    // (0.25, 0.75) the two are 10 and 60, mean 35.
    EXPECT_EQ(Sample(square, 0.5, 0.5), (Triple{30, 30, 30}));
    EXPECT_EQ(Sample(square, 0.25, 0.75), (Triple{35, 35, 35}));
}

// White is not blended into its neighbour. The black pixel turns white even at x = 0, where the
// right neighbour would have no weight.
TEST(SampleImage, WhiteRightNeighbourGivesWhite)
{
    Rows line(2, 1);
    line.Set(0, 0, {0, 0, 0});
    line.Set(1, 0, kWhite);
    EXPECT_EQ(Sample(line, 0.25, 0), kWhite);
    EXPECT_EQ(Sample(line, 0, 0), kWhite);
}

TEST(SampleImage, PositionsOutsideTheSourceTakeTheNearestPixelWithoutInterpolation)
{
    Rows square(2, 2);
    square.Set(0, 0, {0, 0, 0});
    square.Set(1, 0, {40, 40, 40});
    square.Set(0, 1, {80, 80, 80});
    square.Set(1, 1, {200, 200, 200});
    struct Case
    {
        double x, y;
        uint8_t want;
    };
    // (-0.5, 1.7) lands on column 0, row 1 and gives 80. Converting 1e300 to an integer is
    // undefined in C++, so a position has to be limited before it is converted. NaN counts as 0.
    for (const Case& c : {Case{-0.5, 1.7, 80}, Case{1.9, -3, 40}, Case{-2, -2, 0}, Case{7.2, 9, 200},
                          Case{-1, 1e300, 80}, Case{std::nan(""), 0, 0}})
        EXPECT_EQ(Sample(square, c.x, c.y), (Triple{c.want, c.want, c.want})) << c.x << "," << c.y;
}

TEST(SampleImage, RefusesAnEmptyOrShortSource)
{
    RgbTriple out;
    out.m_nBytes[0] = 7;
    const Rows square = Filled(2, 2, {1, 1, 1});
    EXPECT_FALSE(SampleImage(out, square.bytes, 0, 2, 0, 0));
    // Two rows of 8 bytes need 16, so 15 is one short. The 7 stored above must survive both
    // refusals.
    EXPECT_FALSE(SampleImage(out, std::span<const uint8_t>(square.bytes.data(), 15), 2, 2, 0, 0));
    EXPECT_EQ(out.m_nBytes[0], 7);
}

TEST(EnlargeImage, SamplesAtStepsOfOneOverTheFactor)
{
    Rows src(2, 1);
    src.Set(0, 0, {0, 0, 0});
    src.Set(1, 0, {200, 100, 40});
    Rows dst(3, 2);
    // Destination x samples the source at x / 2, that is 0, 0.5 and 1. At 0.5 the across value is
    // 100 and the down value 0, so the mean is 50. Both destination rows match because the source
    // has a single row.
    ASSERT_TRUE(EnlargeImage(src.bytes, 2, 1, dst.bytes, 3, 2, 2.0));
    for (int y = 0; y < 2; ++y)
    {
        EXPECT_EQ(dst.Get(0, y), (Triple{0, 0, 0})) << y;
        EXPECT_EQ(dst.Get(1, y), (Triple{50, 25, 10})) << y;
        EXPECT_EQ(dst.Get(2, y), (Triple{200, 100, 40})) << y;
        // The row padding is left alone.
        for (size_t b = 9; b < 12; ++b)
            EXPECT_EQ(dst.bytes[y * 12 + b], kUntouched) << y;
    }
}

TEST(EnlargeImage, RefusesAFactorNotAboveOneAndBadBuffers)
{
    const Rows src = Filled(2, 2, {1, 2, 3});
    // A factor of exactly 1 is refused too, and NaN again needs a check that does not rest on it
    // comparing as too small.
    for (const double dFactor : {1.0, 0.5, std::numeric_limits<double>::quiet_NaN()})
    {
        Rows dst(4, 4);
        EXPECT_FALSE(EnlargeImage(src.bytes, 2, 2, dst.bytes, 4, 4, dFactor)) << dFactor;
        testing_support::ExpectDebugHalts(1, testing::Message() << dFactor);
        EXPECT_EQ(dst.bytes, Rows(4, 4).bytes) << dFactor;
    }
    Rows dst(4, 4);
    // The destination needs 4 rows of 12 bytes, 48, and gets 40; the source on the next line needs
    // 16 and gets 8.
    EXPECT_FALSE(EnlargeImage(src.bytes, 2, 2, std::span<uint8_t>(dst.bytes.data(), 40), 4, 4, 2.0));
    EXPECT_FALSE(EnlargeImage(std::span<const uint8_t>(src.bytes.data(), 8), 2, 2, dst.bytes, 4, 4, 2.0));
    EXPECT_FALSE(EnlargeImage(src.bytes, 0, 0, dst.bytes, 4, 4, 2.0));
    EXPECT_EQ(dst.bytes, Rows(4, 4).bytes);
}
