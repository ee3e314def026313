/*
 * Checks the VQ encoder from its colour arithmetic upwards: the RGB to YCbCr round trip and the
 * block distance first, then whole encodings. Several pictures are laid out on the 2 x 2 block
 * grid, so the number of distinct blocks is known beforehand and the codebook can be predicted.
 * Where it cannot be predicted, the result is decoded again and its mean error held under a
 * ceiling, or the stored bytes of separate runs are compared. Refused input shows as an emptied
 * result together with a count of debug halts.
 */
#include "engine/imaging/VqEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "engine/base/Utilities.h"
#include "engine/imaging/Picture.h"
#include "tests/support/DebugHalts.h"

using imaging::Image;
using imaging::Rgb32Pixel;
using imaging::vq::ColorTriple;
using imaging::vq::PixelBlock;
using imaging::vq::SDCodec;
using imaging::vq::VQImage;

namespace
{

Rgb32Pixel Pixel(uint8_t r, uint8_t g, uint8_t b)
{
    return Rgb32Pixel{r, g, b, 0};
}

// The spare byte is left out, so it cannot decide a comparison. Widening to int also makes a
// failed expectation print numbers instead of characters.
std::tuple<int, int, int> Channels(const Rgb32Pixel& pixel)
{
    return {pixel.m_nRed, pixel.m_nGreen, pixel.m_nBlue};
}

Image<Rgb32Pixel> Picture(uint32_t nWidth, uint32_t nHeight, Rgb32Pixel fill = {})
{
    Image<Rgb32Pixel> picture;
    picture.m_nWidth = nWidth;
    picture.m_nHeight = nHeight;
    // The cast comes before the multiplication so that the product is formed in size_t, not in 32
    // bits.
    picture.m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, fill);
    return picture;
}

// Smooth colour ramps with a diagonal stripe: many distinct blocks, but few enough kinds of block
// that 256 codewords describe it well.
Image<Rgb32Pixel> Gradient(uint32_t nWidth, uint32_t nHeight)
{
    Image<Rgb32Pixel> picture = Picture(nWidth, nHeight);
    for (uint32_t y = 0; y < nHeight; ++y)
    {
        for (uint32_t x = 0; x < nWidth; ++x)
        {
            // The stripe follows the diagonals where x + y is constant: in row 0 it covers x = 0,
            // 1, 2, then 16, 17, 18, and it moves one pixel left with each row down.
            const bool bStripe = (x + y) % 16 < 3;
            // Multiplying before dividing keeps the ramp from collapsing to 0 in integer
            // arithmetic. At width 64 the last column gives 63 * 255 / 64 = 251. Blue stays within
            // 128 to 191.
            picture.m_pixels[y * nWidth + x] = bStripe ? Pixel(20, 30, 200)
                                                       : Pixel(static_cast<uint8_t>(x * 255 / nWidth),
                                                               static_cast<uint8_t>(y * 255 / nHeight),
                                                               static_cast<uint8_t>(128 + (x * y) % 64));
        }
    }
    return picture;
}

// Per-channel mean absolute difference between two pictures of the same size.
double MeanError(const Image<Rgb32Pixel>& a, const Image<Rgb32Pixel>& b)
{
    // The 8-bit channels are promoted to int before subtracting, so a negative difference survives
    // until abs. The loop runs over a's pixels: b needs at least as many, and a must not be empty
    // because its count is the divisor below.
    double fSum = 0.0;
    for (size_t i = 0; i < a.m_pixels.size(); ++i)
        fSum += std::abs(a.m_pixels[i].m_nRed - b.m_pixels[i].m_nRed) +
                std::abs(a.m_pixels[i].m_nGreen - b.m_pixels[i].m_nGreen) +
                std::abs(a.m_pixels[i].m_nBlue - b.m_pixels[i].m_nBlue);
    return fSum / (3.0 * static_cast<double>(a.m_pixels.size()));
}

std::vector<uint8_t> StoredBytes(const VQImage& image)
{
    std::vector<uint8_t> bytes(VQPictureSize(image));
    // EXPECT is used because the function returns a value; gtest's ASSERT macros need a void
    // function.
    EXPECT_TRUE(WriteVQPicture(image, bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    return bytes;
}

} // namespace

TEST(VqColorSpace, ConvertsToLumaAndChromaAndBackLosingAtMostOneInEachChannel)
{
    struct Case
    {
        Rgb32Pixel in;
        Rgb32Pixel back;
    };
    // The expected values pin the rounding: 30 in blue comes back as 29, while red and green of
    // the same pixel, and pure black and white, return unchanged.
    for (const Case& c :
         {Case{Pixel(10, 200, 30), Pixel(10, 200, 29)}, Case{Pixel(255, 255, 255), Pixel(255, 255, 255)},
          Case{Pixel(0, 0, 0), Pixel(0, 0, 0)}})
        EXPECT_EQ(Channels(imaging::vq::YCbCrToRgb(imaging::vq::RgbToYCbCr(c.in))), Channels(c.back))
            << int(c.in.m_nRed) << "," << int(c.in.m_nGreen) << "," << int(c.in.m_nBlue);

    // These comparisons are exact, without tolerance: the ends of the luma range and the neutral
    // chroma of 0.5 must be hit precisely.
    const ColorTriple white = imaging::vq::RgbToYCbCr(Pixel(255, 255, 255));
    EXPECT_EQ(white.m_fY, 1.0f);
    EXPECT_EQ(white.m_fCb, 0.5f);
    EXPECT_EQ(white.m_fCr, 0.5f);
    const ColorTriple black = imaging::vq::RgbToYCbCr(Pixel(0, 0, 0));
    EXPECT_EQ(black.m_fY, 0.0f);
    EXPECT_EQ(black.m_fCb, 0.5f);
    EXPECT_EQ(black.m_fCr, 0.5f);

    // The strides 5, 7 and 3 sample 52 * 37 * 85 = 163540 colours, enough to spread over the cube
    // without visiting all 16 million.
    for (int r = 0; r < 256; r += 5)
    {
        for (int g = 1; g < 256; g += 7)
        {
            for (int b = 2; b < 256; b += 3)
            {
                const Rgb32Pixel back = imaging::vq::YCbCrToRgb(
                    imaging::vq::RgbToYCbCr(Pixel(uint8_t(r), uint8_t(g), uint8_t(b))));
                // Original minus result, with the sign kept: a channel may come back one lower but
                // not one higher.
                const int d[] = {r - back.m_nRed, g - back.m_nGreen, b - back.m_nBlue};
                for (int diff : d)
                    ASSERT_TRUE(diff == 0 || diff == 1) << r << "," << g << "," << b;
            }
        }
    }
}

TEST(VqColorSpace, BlockDistanceCountsChromaTwiceAsMuchAsLuma)
{
    struct Case
    {
        int row, col;
        ColorTriple delta;
        float want;
    };
    // The distance adds absolute differences with weights 1, 2 and 2, so the last case gives 0.25
    // + 0.5 + 0.5 = 1.25. Quarters are exact in binary floating point, which lets the results be
    // compared with EXPECT_EQ.
    for (const Case& c : {Case{0, 0, {0.25f, 0, 0}, 0.25f}, Case{1, 1, {0, 0.25f, 0}, 0.5f},
                          Case{0, 1, {0, 0, -0.25f}, 0.5f}, Case{1, 0, {0.25f, 0.25f, 0.25f}, 1.25f}})
    {
        PixelBlock a;
        PixelBlock b;
        // Both blocks start out equal and just one element of b is shifted, so the distance comes
        // from the delta alone.
        b[c.row][c.col].m_fY += c.delta.m_fY;
        b[c.row][c.col].m_fCb += c.delta.m_fCb;
        b[c.row][c.col].m_fCr += c.delta.m_fCr;
        EXPECT_EQ(imaging::vq::BlockDistance(a, b), c.want) << c.row << "," << c.col;
        EXPECT_EQ(imaging::vq::BlockDistance(b, a), c.want) << c.row << "," << c.col;
    }
}

TEST(VqEncoder, TwoByTwoPictureGivesItsOwnBlockAsTheOnlyCodeword)
{
    Image<Rgb32Pixel> picture = Picture(2, 2);
    picture.m_pixels = {Pixel(10, 200, 30), Pixel(255, 0, 0), Pixel(0, 0, 0), Pixel(255, 255, 255)};
    SDCodec codec;
    VQImage out;
    codec.Encode(picture, out);
    EXPECT_EQ(out.m_nWidth, 2u);
    EXPECT_EQ(out.m_nHeight, 2u);
    EXPECT_EQ(out.m_pixels, std::vector<uint32_t>{0});
    ASSERT_EQ(out.m_codebook.size(), 1u);
    // Codewords are indexed by row, then column. Blue is 29 for a source value of 30, the same
    // loss as in the colour round trip.
    EXPECT_EQ(Channels(out.m_codebook[0][0][0]), std::make_tuple(10, 200, 29));
    EXPECT_EQ(Channels(out.m_codebook[0][1][0]), std::make_tuple(0, 0, 0));
    EXPECT_EQ(Channels(out.m_codebook[0][1][1]), std::make_tuple(255, 255, 255));
}

TEST(VqEncoder, EqualBlocksGiveOneCodewordWhateverTheCodebookSize)
{
    Image<Rgb32Pixel> picture = Picture(8, 6);
    // The colour depends on the parity of x and y alone, so all 4 x 3 = 12 blocks hold the same
    // four pixels.
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            picture.m_pixels[y * 8 + x] = Pixel(uint8_t(40 * (x % 2)), uint8_t(90 * (y % 2)), 17);
    for (uint32_t nSize : {1u, 2u, 5u, 256u, 512u})
    {
        SDCodec codec;
        codec.m_nCodebookSize = nSize;
        VQImage out;
        codec.Encode(picture, out);
        EXPECT_EQ(out.m_codebook.size(), 1u) << nSize;
        EXPECT_EQ(out.m_pixels, std::vector<uint32_t>(12, 0)) << nSize;
    }
}

TEST(VqEncoder, DistinctBlocksGiveAtMostThatManyCodewordsAndEqualBlocksShareOne)
{
    // Four kinds of block, used 1, 2, 3 and 6 times, scattered over a 24 x 2 picture.
    const Rgb32Pixel kinds[] = {Pixel(250, 10, 10), Pixel(10, 250, 10), Pixel(10, 10, 250), Pixel(0, 0, 0)};
    const int layout[] = {3, 0, 3, 2, 1, 3, 2, 3, 1, 3, 2, 3};
    Image<Rgb32Pixel> picture = Picture(24, 2);
    // Block k covers columns 2k and 2k + 1 in both rows; for k = 3 these are pixels 6, 7, 30 and
    // 31.
    for (int k = 0; k < 12; ++k)
        for (int p : {2 * k, 2 * k + 1, 24 + 2 * k, 24 + 2 * k + 1})
            picture.m_pixels[p] = kinds[layout[k]];

    SDCodec codec;
    VQImage out;
    codec.Encode(picture, out);
    // An upper bound, not an equality: the codec may merge kinds, but it may not give more
    // codewords than there are distinct blocks.
    ASSERT_LE(out.m_codebook.size(), 4u);
    ASSERT_EQ(out.m_pixels.size(), 12u);
    std::map<int, uint32_t> indexOfKind;
    // Reading a missing key through operator[] yields 0, so a codeword without any block counts as
    // least used and has to come last.
    std::map<uint32_t, int> uses;
    for (int k = 0; k < 12; ++k)
    {
        const uint32_t nIndex = out.m_pixels[k];
        ASSERT_LT(nIndex, out.m_codebook.size());
        // emplace leaves an existing entry alone. The first block of a kind therefore fixes the
        // index that later blocks of that kind are compared with.
        auto [it, bNew] = indexOfKind.emplace(layout[k], nIndex);
        EXPECT_EQ(it->second, nIndex) << "block " << k;
        ++uses[nIndex];
    }
    // Codewords come in order of use, the most used first.
    for (uint32_t i = 1; i < out.m_codebook.size(); ++i)
        EXPECT_GE(uses[i - 1], uses[i]) << i;
}

TEST(VqEncoder, OneCodewordIsTheMeanOfAllBlocks)
{
    // The left block stays black and the right one turns white. Their mean is luma (0 + 1) / 2 =
    // 0.5 with chroma still at 0.5.
    Image<Rgb32Pixel> picture = Picture(4, 2, Pixel(0, 0, 0));
    for (int p : {2, 3, 6, 7})
        picture.m_pixels[p] = Pixel(255, 255, 255);
    SDCodec codec;
    codec.m_nCodebookSize = 1;
    VQImage out;
    codec.Encode(picture, out);
    ASSERT_EQ(out.m_codebook.size(), 1u);
    EXPECT_EQ(out.m_pixels, (std::vector<uint32_t>{0, 0}));
    // The expected grey goes through the same conversion as the codeword, so the rounding back to
    // 8 bits cannot make them differ.
    const Rgb32Pixel grey = imaging::vq::YCbCrToRgb({0.5f, 0.5f, 0.5f});
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(Channels(out.m_codebook[0][row][col]), Channels(grey));
}

TEST(VqEncoder, DecodesCloseToTheSourceAtBothCodebookSizes)
{
    const Image<Rgb32Pixel> picture = Gradient(64, 48);
    struct Case
    {
        uint32_t nSize;
        double fMaxError;
    };
    // Twice the codewords must bring the error below half the ceiling, so a codec that ignored the
    // larger size could fail the second case.
    for (const auto& [nSize, fMaxError] : {Case{256, 8.0}, Case{512, 4.0}})
    {
        SDCodec codec;
        codec.m_nCodebookSize = nSize;
        VQImage out;
        codec.Encode(picture, out);
        ASSERT_EQ(out.m_pixels.size(), 32u * 24u);
        ASSERT_LE(out.m_codebook.size(), nSize);
        // Checked before decoding because Decode paints a block with an invalid index black, which
        // would merely look like a larger error.
        for (uint32_t nIndex : out.m_pixels)
            ASSERT_LT(nIndex, out.m_codebook.size());
        Image<Rgb32Pixel> decoded;
        SDCodec::Decode(out, decoded);
        EXPECT_LT(MeanError(picture, decoded), fMaxError) << nSize;
    }
}

TEST(VqEncoder, EncodingTheSamePictureTwiceGivesTheSameBytes)
{
    const Image<Rgb32Pixel> picture = Gradient(32, 32);
    SDCodec codec;
    VQImage first;
    VQImage second;
    VQImage fresh;
    codec.Encode(picture, first);
    // A smaller picture goes through the same codec and the same output object in between. State
    // left over in either would make the next result differ from the first.
    codec.Encode(Gradient(16, 8), second);
    codec.Encode(picture, second);
    SDCodec().Encode(picture, fresh);
    EXPECT_EQ(StoredBytes(first), StoredBytes(second));
    EXPECT_EQ(StoredBytes(first), StoredBytes(fresh));
}

TEST(VqEncoder, RefusesPicturesThatCannotBeCutIntoBlocks)
{
    struct Case
    {
        const char* what;
        Image<Rgb32Pixel> picture;
        uint32_t nCodebookSize;
    };
    // The size still says 4 x 4 but only 15 pixels remain.
    Image<Rgb32Pixel> shortPixels = Picture(4, 4);
    shortPixels.m_pixels.pop_back();
    const Case cases[] = {{"odd width", Picture(3, 2), 256},
                          {"odd height", Picture(4, 5), 256},
                          {"1 x 1", Picture(1, 1), 256},
                          {"pixel count", shortPixels, 256},
                          {"codebook size 0", Picture(4, 4), 0}};
    for (bool bSprite : {false, true})
    {
        for (const Case& c : cases)
        {
            SDCodec codec;
            codec.m_nCodebookSize = c.nCodebookSize;
            VQImage out;
            // A good picture is encoded first so that out holds something; the refusal then has to
            // clear it, not just leave it untouched.
            codec.Encode(Picture(2, 2), out);
            if (bSprite)
                codec.EncodeSprite(c.picture, out);
            else
                codec.Encode(c.picture, out);
            // A codebook of size 0 also refuses the first, well-formed picture.
            testing_support::ExpectDebugHalts(c.nCodebookSize == 0 ? 2 : 1,
                                              testing::Message() << c.what << " sprite " << bSprite);
            EXPECT_EQ(out.m_nWidth, 0u) << c.what;
            EXPECT_EQ(out.m_nHeight, 0u) << c.what;
            EXPECT_TRUE(out.m_pixels.empty()) << c.what;
            EXPECT_TRUE(out.m_codebook.empty()) << c.what;
        }
    }
}

TEST(VqEncoder, SharedCodebookGroupDecodesEachPicture)
{
    const std::vector<Image<Rgb32Pixel>> pictures = {Gradient(16, 8), Picture(2, 2, Pixel(200, 40, 40)),
                                                     Gradient(8, 16)};
    SDCodec codec;
    // The group has 32 + 1 + 32 = 65 blocks, one more than the codewords allowed here.
    codec.m_nCodebookSize = 64;
    std::vector<VQImage> out;
    ASSERT_TRUE(imaging::vq::EncodeShared(pictures, out, codec, false));
    ASSERT_EQ(out.size(), 3u);
    // The error is measured per picture, so a poor result for the single-block picture cannot hide
    // behind the two larger ones.
    for (size_t m = 0; m < pictures.size(); ++m)
    {
        EXPECT_EQ(out[m].m_codebook.size(), out[0].m_codebook.size());
        EXPECT_LE(out[m].m_codebook.size(), 64u);
        Image<Rgb32Pixel> decoded;
        SDCodec::Decode(out[m], decoded);
        ASSERT_EQ(decoded.m_pixels.size(), pictures[m].m_pixels.size());
        EXPECT_LT(MeanError(pictures[m], decoded), 4.0) << m;
    }
}
