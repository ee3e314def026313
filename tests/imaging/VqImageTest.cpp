/*
 * Checks the picture types under the VQ code: RGB565 conversion, transposing, palette lookup,
 * expanding codewords into pixels, and coding a group of pictures with one codebook. Expected
 * pixels are worked out by hand or by a floating point reference. The group tests replace the real
 * encoder with a codec that copies blocks without loss, so splitting and joining can be checked
 * exactly, and its counters show whether and how it was called. Output objects are often filled
 * beforehand, which exposes results that were not resized or cleared.
 */
#include "engine/imaging/VqImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/Utilities.h"
#include "engine/imaging/VqEncoder.h"
#include "tests/support/DebugHalts.h"

using imaging::Image;
using imaging::IndexedImage;
using imaging::Rgb32Pixel;
using imaging::vq::VQImage;

namespace
{

Rgb32Pixel Pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t spare = 0)
{
    return Rgb32Pixel{r, g, b, spare};
}

// The spare byte counts here too, so these tests also notice when it is lost or overwritten.
bool SamePixel(const Rgb32Pixel& a, const Rgb32Pixel& b)
{
    return a.m_nRed == b.m_nRed && a.m_nGreen == b.m_nGreen && a.m_nBlue == b.m_nBlue &&
           a.m_nSpare == b.m_nSpare;
}

Rgb32Pixel FromRgb565(uint16_t nValue)
{
    Rgb32Pixel pixel;
    // SetRgb565 writes the colour channels only; the spare byte keeps its default, so callers
    // compare just red, green and blue.
    pixel.SetRgb565(&nValue);
    return pixel;
}

// nearest(c * nTo / nFrom), halves going up, computed in floating point.
int NearestScaled(int c, int nTo, int nFrom)
{
    // For c = 16 from 31 to 255: 16 * 255 / 31 = 131.6, plus 0.5 and rounded down gives 132.
    // Adding a half and taking the floor rounds halves up as long as the input is not negative.
    return static_cast<int>(std::floor(static_cast<double>(c) * nTo / nFrom + 0.5));
}

VQImage::PalElem Codeword(Rgb32Pixel topLeft, Rgb32Pixel topRight, Rgb32Pixel bottomLeft,
                          Rgb32Pixel bottomRight)
{
    VQImage::PalElem e;
    e[0][0] = topLeft;
    e[0][1] = topRight;
    e[1][0] = bottomLeft;
    e[1][1] = bottomRight;
    return e;
}

Image<Rgb32Pixel> Picture(uint32_t nWidth, uint32_t nHeight, uint8_t nSeed)
{
    Image<Rgb32Pixel> picture;
    picture.m_nWidth = nWidth;
    picture.m_nHeight = nHeight;
    // Red and green count up with i, so pixels within a small picture differ, and blue holds the
    // seed, which tells pictures of different seeds apart. The casts wrap: with seed 100, green
    // starts at 300 - 256 = 44.
    for (uint32_t i = 0; i < nWidth * nHeight; ++i)
        picture.m_pixels.push_back(
            Pixel(static_cast<uint8_t>(nSeed + i), static_cast<uint8_t>(nSeed * 3 + i), nSeed));
    return picture;
}

// A codec that keeps every block of the image as its own codeword, block k getting number k, and
// remembers what it was asked to encode.
class BlockCopyCodec : public imaging::vq::Codec
{
public:
    void Encode(const Image<Rgb32Pixel>& image, VQImage& out) override
    {
        ++m_nPlainCalls;
        Copy(image, out);
    }

    void EncodeSprite(const Image<Rgb32Pixel>& image, VQImage& out) override
    {
        ++m_nSpriteCalls;
        Copy(image, out);
    }

    // The counters add up over the codec's lifetime, so a test that reads them starts with a fresh
    // object.
    int m_nPlainCalls = 0;
    int m_nSpriteCalls = 0;
    uint32_t m_nLastWidth = 0;
    uint32_t m_nLastHeight = 0;
    uint32_t m_nDropIndices = 0; // indices left out of the result, to act as a faulty codec

private:
    void Copy(const Image<Rgb32Pixel>& image, VQImage& out)
    {
        m_nLastWidth = image.m_nWidth;
        m_nLastHeight = image.m_nHeight;
        out.m_nWidth = image.m_nWidth;
        out.m_nHeight = image.m_nHeight;
        out.m_pixels.clear();
        out.m_codebook.clear();
        const uint32_t w = image.m_nWidth;
        // Halving drops an odd last row or column. Sizes have to be even for the copy to be
        // complete.
        for (uint32_t by = 0; by < image.m_nHeight / 2; ++by)
        {
            for (uint32_t bx = 0; bx < w / 2; ++bx)
            {
                // With w = 4, block (1, 1) starts at 2 * 4 + 2 = 10 and covers pixels 10, 11, 14
                // and 15.
                const uint32_t nTopLeft = 2 * by * w + 2 * bx;
                // The index is taken before the codeword is appended, when the codebook's size is
                // exactly the number that codeword will get. Swapping the two pushes would shift
                // all indices by one.
                out.m_pixels.push_back(static_cast<uint32_t>(out.m_codebook.size()));
                out.m_codebook.push_back(Codeword(image.m_pixels[nTopLeft], image.m_pixels[nTopLeft + 1],
                                                  image.m_pixels[nTopLeft + w],
                                                  image.m_pixels[nTopLeft + w + 1]));
            }
        }
        // Indices are dropped from the end while the codebook stays whole. The min keeps the
        // unsigned subtraction from wrapping when more are to be dropped than exist.
        out.m_pixels.resize(out.m_pixels.size() - std::min<size_t>(m_nDropIndices, out.m_pixels.size()));
    }
};

} // namespace

TEST(Rgb32Pixel, SetRgb565RoundsEachChannelToTheNearestValue)
{
    struct Case
    {
        uint16_t value;
        uint8_t r, g, b;
    };
    // The values sit at the ends and around the middle of each field. 0x8410 holds 16, 32 and 16:
    // 16 * 255 / 31 = 131.6 becomes 132 and 32 * 255 / 63 = 129.5 becomes 130, where truncation
    // would give 131 and 129.
    for (const Case& c :
         {Case{0x0000, 0, 0, 0}, Case{0xFFFF, 255, 255, 255}, Case{0x8410, 132, 130, 132},
          Case{1 << 11, 8, 0, 0}, Case{15 << 11, 123, 0, 0}, Case{16 << 11, 132, 0, 0},
          Case{30 << 11, 247, 0, 0}, Case{31 << 11, 255, 0, 0}, Case{1, 0, 0, 8}, Case{15, 0, 0, 123},
          Case{30, 0, 0, 247}, Case{1 << 5, 0, 4, 0}, Case{31 << 5, 0, 125, 0}, Case{32 << 5, 0, 130, 0},
          Case{62 << 5, 0, 251, 0}, Case{63 << 5, 0, 255, 0}})
    {
        const Rgb32Pixel pixel = FromRgb565(c.value);
        EXPECT_EQ(pixel.m_nRed, c.r) << std::hex << c.value;
        EXPECT_EQ(pixel.m_nGreen, c.g) << std::hex << c.value;
        EXPECT_EQ(pixel.m_nBlue, c.b) << std::hex << c.value;
    }
}

TEST(Rgb32Pixel, ToRgb565RoundsEachChannelToTheNearestValue)
{
    struct Case
    {
        uint8_t r, g, b;
        uint16_t value;
    };
    // The pair 4, 2, 4 and 5, 3, 5 straddles the first rounding step: 4 * 31 / 255 = 0.49 goes to
    // 0 and 5 * 31 / 255 = 0.61 to 1; in green, 2 gives 0.49 and 3 gives 0.74.
    for (const Case& c : {Case{0, 0, 0, 0x0000}, Case{255, 255, 255, 0xFFFF}, Case{128, 128, 128, 0x8410},
                          Case{4, 2, 4, 0x0000}, Case{5, 3, 5, 0x0821}, Case{255, 0, 0, 0xF800},
                          Case{0, 255, 0, 0x07E0}, Case{0, 0, 255, 0x001F}})
        EXPECT_EQ(Pixel(c.r, c.g, c.b).ToRgb565(), c.value) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(Rgb32Pixel, BothConversionsAgreeWithNearestHalvesUpForEveryChannelValue)
{
    for (int c = 0; c < 256; ++c)
    {
        const uint16_t value =
            Pixel(static_cast<uint8_t>(c), static_cast<uint8_t>(c), static_cast<uint8_t>(c)).ToRgb565();
        ASSERT_EQ(value >> 11, NearestScaled(c, 31, 255)) << c;
        ASSERT_EQ((value >> 5) & 0x3F, NearestScaled(c, 63, 255)) << c;
        ASSERT_EQ(value & 0x1F, NearestScaled(c, 31, 255)) << c;
    }
    for (int c = 0; c < 64; ++c)
    {
        // Red and blue have five bits, green six. Beyond 31 a value would spill out of its
        // five-bit field, so the rest of the loop tests green alone.
        if (c < 32)
        {
            const Rgb32Pixel pixel = FromRgb565(static_cast<uint16_t>(c << 11 | c));
            ASSERT_EQ(pixel.m_nRed, NearestScaled(c, 255, 31)) << c;
            ASSERT_EQ(pixel.m_nBlue, NearestScaled(c, 255, 31)) << c;
        }
        ASSERT_EQ(FromRgb565(static_cast<uint16_t>(c << 5)).m_nGreen, NearestScaled(c, 255, 63)) << c;
    }
}

TEST(Rgb32Pixel, EveryRgb565ValueComesBackUnchangedThroughEightBits)
{
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end. The round trip can hold since neighbouring levels lie at least about 4
    // apart in eight bits, while rounding moves a value by at most a half.
    for (uint32_t value = 0; value <= 0xFFFF; ++value)
        ASSERT_EQ(FromRgb565(static_cast<uint16_t>(value)).ToRgb565(), value) << std::hex << value;
}

TEST(Rgb32Pixel, SetRgb565KeepsTheSpareByteAndReadsAnyAlignment)
{
    // A stored colour read straight from record bytes may sit at an odd address.
    uint8_t bytes[3] = {0xAA, 0x10, 0x84};
    Rgb32Pixel pixel = Pixel(1, 2, 3, 0x5A);
    // Starting at the second byte skips 0xAA and reads 0x10, 0x84, which is 0x8410 in
    // little-endian order. Reading from the wrong byte would give another colour.
    pixel.SetRgb565(reinterpret_cast<const uint16_t*>(bytes + 1));
    EXPECT_TRUE(SamePixel(pixel, Pixel(132, 130, 132, 0x5A)));

    // A null pointer leaves the whole pixel as it was.
    pixel.SetRgb565(nullptr);
    EXPECT_TRUE(SamePixel(pixel, Pixel(132, 130, 132, 0x5A)));
}

TEST(Image, TransposeSwapsColumnsAndRows)
{
    Image<uint32_t> image;
    image.m_nWidth = 3;
    image.m_nHeight = 2;
    image.m_pixels = {1, 2, 3, 4, 5, 6};
    // The rows 1 2 3 and 4 5 6 become the rows 1 4, 2 5 and 3 6.
    ASSERT_TRUE(image.Transpose());
    EXPECT_EQ(image.m_nWidth, 2u);
    EXPECT_EQ(image.m_nHeight, 3u);
    EXPECT_EQ(image.m_pixels, (std::vector<uint32_t>{1, 4, 2, 5, 3, 6}));

    IndexedImage indexed;
    indexed.m_nWidth = 1;
    indexed.m_nHeight = 4;
    indexed.m_pixels = {7, 8, 9, 10};
    // A single column turned into a single row keeps its element order; only the two sizes change
    // places.
    ASSERT_TRUE(indexed.Transpose());
    EXPECT_EQ(indexed.m_nWidth, 4u);
    EXPECT_EQ(indexed.m_nHeight, 1u);
    EXPECT_EQ(indexed.m_pixels, (std::vector<uint32_t>{7, 8, 9, 10}));
}

TEST(Image, TransposeRefusesAnElementCountThatDoesNotFitTheSize)
{
    Image<uint32_t> image;
    image.m_nWidth = 3;
    image.m_nHeight = 3;
    image.m_pixels = {1, 2, 3, 4};
    // Four elements cannot fill 3 x 3. The refusal raises one debug halt and must leave both size
    // and elements as they were.
    EXPECT_FALSE(image.Transpose());
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(image.m_nWidth, 3u);
    EXPECT_EQ(image.m_pixels, (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST(Image, AssignCopiesPixelsAndSize)
{
    Image<Rgb32Pixel> source = Picture(2, 2, 40);
    // The target starts larger and with other colours, so a size or pixel that was not replaced
    // would show.
    Image<Rgb32Pixel> copy = Picture(4, 2, 1);
    copy.Assign(source);
    EXPECT_EQ(copy.m_nWidth, 2u);
    EXPECT_EQ(copy.m_nHeight, 2u);
    ASSERT_EQ(copy.m_pixels.size(), 4u);
    EXPECT_TRUE(SamePixel(copy.m_pixels[3], source.m_pixels[3]));
}

TEST(IndexedImage, ToImageLooksEachIndexUpInThePalette)
{
    IndexedImage indexed;
    // An image without size, indices or palette converts to an empty picture.
    EXPECT_TRUE(indexed.ToImage().m_pixels.empty());
    EXPECT_EQ(indexed.ToImage().m_nWidth, 0u);

    indexed.m_nWidth = 3;
    indexed.m_nHeight = 1;
    indexed.m_pixels = {1, 0, 1};
    // The two spare bytes differ, which shows that the palette entry is copied whole and not just
    // its colour.
    indexed.m_palette = {Pixel(10, 20, 30, 7), Pixel(40, 50, 60, 8)};
    const Image<Rgb32Pixel> image = indexed.ToImage();
    EXPECT_EQ(image.m_nWidth, 3u);
    EXPECT_EQ(image.m_nHeight, 1u);
    ASSERT_EQ(image.m_pixels.size(), 3u);
    EXPECT_TRUE(SamePixel(image.m_pixels[0], Pixel(40, 50, 60, 8)));
    EXPECT_TRUE(SamePixel(image.m_pixels[1], Pixel(10, 20, 30, 7)));
    EXPECT_TRUE(SamePixel(image.m_pixels[2], Pixel(40, 50, 60, 8)));
}

TEST(IndexedImage, ToImageGivesBlackForIndicesOutsideThePaletteOrMissing)
{
    IndexedImage indexed;
    indexed.m_nWidth = 2;
    indexed.m_nHeight = 2;
    // Three indices for four pixels: 0 is valid, 2 lies just past the two-entry palette,
    // 0xFFFFFFFF is the largest possible value, and the fourth is absent. Neither palette entry is
    // black, so a black pixel cannot have come from the palette.
    indexed.m_pixels = {0, 2, 0xFFFFFFFF};
    indexed.m_palette = {Pixel(9, 9, 9), Pixel(1, 1, 1)};
    const Image<Rgb32Pixel> image = indexed.ToImage();
    ASSERT_EQ(image.m_pixels.size(), 4u);
    EXPECT_TRUE(SamePixel(image.m_pixels[0], Pixel(9, 9, 9)));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(SamePixel(image.m_pixels[i], Pixel(0, 0, 0))) << i;
}

TEST(SDCodec, DecodeExpandsEachBlockFromItsCodeword)
{
    VQImage vq;
    vq.m_nWidth = 4;
    vq.m_nHeight = 2;
    // The order is reversed on purpose: the left block uses the second codeword. A decoder that
    // ignored the indices would give 1 2 5 6 in the top row instead of 5 6 1 2.
    vq.m_pixels = {1, 0};
    vq.m_codebook = {Codeword(Pixel(1, 0, 0), Pixel(2, 0, 0), Pixel(3, 0, 0), Pixel(4, 0, 0)),
                     Codeword(Pixel(5, 0, 0), Pixel(6, 0, 0), Pixel(7, 0, 0), Pixel(8, 0, 0))};
    // The output starts at another size, so Decode has to replace both dimensions and the pixel
    // count.
    Image<Rgb32Pixel> out = Picture(6, 6, 99);
    imaging::vq::SDCodec::Decode(vq, out);
    EXPECT_EQ(out.m_nWidth, 4u);
    EXPECT_EQ(out.m_nHeight, 2u);
    ASSERT_EQ(out.m_pixels.size(), 8u);
    const uint8_t want[8] = {5, 6, 1, 2, 7, 8, 3, 4};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out.m_pixels[i].m_nRed, want[i]) << i;
}

TEST(SDCodec, DecodeLeavesBlocksBlackWhenTheirCodewordIsOutsideTheCodebookOrMissing)
{
    VQImage vq;
    vq.m_nWidth = 4;
    vq.m_nHeight = 4;
    vq.m_pixels = {0, 5, 0};
    vq.m_codebook = {Codeword(Pixel(9, 9, 9), Pixel(9, 9, 9), Pixel(9, 9, 9), Pixel(9, 9, 9))};
    // The old pixels have the right size and red values from 200 upwards. A block that Decode
    // merely skipped would keep them and not be black.
    Image<Rgb32Pixel> out = Picture(4, 4, 200);
    imaging::vq::SDCodec::Decode(vq, out);
    ASSERT_EQ(out.m_pixels.size(), 16u);
    for (uint32_t y = 0; y < 4; ++y)
    {
        for (uint32_t x = 0; x < 4; ++x)
        {
            // Blocks 0 and 2 (the left column) are coded; block 1 is out of range, block 3 missing.
            EXPECT_EQ(out.m_pixels[y * 4 + x].m_nRed, x < 2 ? 9 : 0) << x << "," << y;
        }
    }

    VQImage empty;
    // Decoding an image without size must also empty an output that still holds the previous
    // picture.
    imaging::vq::SDCodec::Decode(empty, out);
    EXPECT_EQ(out.m_nWidth, 0u);
    EXPECT_TRUE(out.m_pixels.empty());
}

TEST(EncodeShared, GivesEachPictureItsBlocksAndTheWholeCodebook)
{
    const std::vector<Image<Rgb32Pixel>> pictures = {Picture(4, 4, 10), Picture(2, 2, 100),
                                                     Picture(6, 2, 150)};
    BlockCopyCodec codec;
    std::vector<VQImage> out;
    ASSERT_TRUE(imaging::vq::EncodeShared(pictures, out, codec, false));
    EXPECT_EQ(codec.m_nPlainCalls, 1);
    EXPECT_EQ(codec.m_nSpriteCalls, 0);
    // The blocks of the whole group are laid side by side in one strip two pixels high. The
    // pictures have 4, 1 and 3 blocks, each two wide, hence 8 + 2 + 6 = 16.
    EXPECT_EQ(codec.m_nLastWidth, 8u + 2u + 6u);
    EXPECT_EQ(codec.m_nLastHeight, 2u);

    ASSERT_EQ(out.size(), 3u);
    // Each picture receives its own run of indices, still numbered in the shared codebook and not
    // restarted from 0.
    EXPECT_EQ(out[0].m_pixels, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(out[1].m_pixels, (std::vector<uint32_t>{4}));
    EXPECT_EQ(out[2].m_pixels, (std::vector<uint32_t>{5, 6, 7}));
    for (size_t m = 0; m < out.size(); ++m)
    {
        EXPECT_EQ(out[m].m_nWidth, pictures[m].m_nWidth) << m;
        EXPECT_EQ(out[m].m_nHeight, pictures[m].m_nHeight) << m;
        EXPECT_EQ(out[m].m_codebook.size(), 8u) << m;

        // Each combined block was one block of this picture, so decoding gives the picture back.
        Image<Rgb32Pixel> decoded;
        imaging::vq::SDCodec::Decode(out[m], decoded);
        ASSERT_EQ(decoded.m_pixels.size(), pictures[m].m_pixels.size()) << m;
        for (size_t i = 0; i < decoded.m_pixels.size(); ++i)
            EXPECT_TRUE(SamePixel(decoded.m_pixels[i], pictures[m].m_pixels[i])) << m << ":" << i;
    }
}

TEST(EncodeShared, GroupOfOneMatchesEncodingThePictureAlone)
{
    const Image<Rgb32Pixel> picture = Picture(4, 6, 33);
    BlockCopyCodec codec;
    VQImage alone;
    // Alone, the codec sees 4 x 6; through EncodeShared it sees the same six blocks as a strip.
    // The indices agree because the strip takes blocks row by row, the order in which the codec
    // numbers them.
    codec.Encode(picture, alone);
    std::vector<VQImage> out;
    ASSERT_TRUE(imaging::vq::EncodeShared({picture}, out, codec, false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_pixels, alone.m_pixels);
    ASSERT_EQ(out[0].m_codebook.size(), alone.m_codebook.size());
    for (size_t k = 0; k < alone.m_codebook.size(); ++k)
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                EXPECT_TRUE(SamePixel(out[0].m_codebook[k][row][col], alone.m_codebook[k][row][col])) << k;
}

TEST(EncodeShared, SpriteFlagCallsTheSpriteEncoding)
{
    BlockCopyCodec codec;
    std::vector<VQImage> out;
    ASSERT_TRUE(imaging::vq::EncodeShared({Picture(2, 2, 1)}, out, codec, true));
    EXPECT_EQ(codec.m_nPlainCalls, 0);
    EXPECT_EQ(codec.m_nSpriteCalls, 1);
}

TEST(EncodeShared, RefusesOddOrInconsistentPicturesWithoutEncoding)
{
    Image<Rgb32Pixel> shortPixels = Picture(4, 4, 1);
    shortPixels.m_pixels.pop_back();
    // Odd width, odd height and a missing pixel in turn. The bad picture stands second, so a good
    // one before it must not lead to a partial result.
    for (const Image<Rgb32Pixel>& bad : {Picture(3, 2, 1), Picture(2, 5, 1), shortPixels})
    {
        BlockCopyCodec codec;
        // Starting with two entries shows that a refusal clears the output.
        std::vector<VQImage> out(2);
        EXPECT_FALSE(imaging::vq::EncodeShared({Picture(2, 2, 1), bad}, out, codec, false));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(codec.m_nPlainCalls, 0);
    }
}

TEST(EncodeShared, RefusesACodecResultWithTooFewIndices)
{
    BlockCopyCodec codec;
    // The group has 2 + 1 = 3 blocks but the codec returns 2 indices, leaving none for the last
    // picture. This can only be noticed after encoding, and the whole group is then refused.
    codec.m_nDropIndices = 1;
    std::vector<VQImage> out;
    EXPECT_FALSE(imaging::vq::EncodeShared({Picture(4, 2, 1), Picture(2, 2, 1)}, out, codec, false));
    EXPECT_TRUE(out.empty());
}

TEST(EncodeShared, EmptyPicturesNeedNoEncoding)
{
    BlockCopyCodec codec;
    std::vector<VQImage> out(1);
    ASSERT_TRUE(imaging::vq::EncodeShared({}, out, codec, false));
    EXPECT_TRUE(out.empty());

    // A 0 x 0 picture is well formed: its sizes are even and it has no pixels. It keeps its place
    // in the output as an empty image, so results still line up with the pictures passed in.
    ASSERT_TRUE(imaging::vq::EncodeShared({Image<Rgb32Pixel>{}}, out, codec, false));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].m_pixels.empty());
    // The same codec served both calls, so the zero covers the empty group as well.
    EXPECT_EQ(codec.m_nPlainCalls, 0);
}
