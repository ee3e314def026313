/*
 * Tests the sprite part of the codec, in which pure white means transparent and a picture becomes
 * indices into a codebook of 2 x 2 blocks. BlockClass and ShareCodewords are checked alone against
 * fixed values. The other tests build a picture, encode it and examine the codebook, the indices
 * or the decoded pixels. ExpectTransparencyKept holds the main rule: white stays white and no
 * other pixel becomes white. Codeword 0 is kept for the all-white block, even in a picture without
 * one.
 */
#include "engine/imaging/VqEncoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/imaging/Picture.h"

using imaging::Image;
using imaging::Rgb32Pixel;
using imaging::vq::SDCodec;
using imaging::vq::VQImage;

namespace
{

using Counts = std::array<uint32_t, SDCodec::kClassCount>;

// The fourth member plays no part in whiteness: IsWhite ignores it, and the BlockClass test
// expects the same of the codec.
const Rgb32Pixel kWhite{255, 255, 255, 0};

Rgb32Pixel Pixel(uint8_t r, uint8_t g, uint8_t b)
{
    return Rgb32Pixel{r, g, b, 0};
}

bool IsWhite(const Rgb32Pixel& pixel)
{
    return pixel.m_nRed == 255 && pixel.m_nGreen == 255 && pixel.m_nBlue == 255;
}

Image<Rgb32Pixel> Picture(uint32_t nWidth, uint32_t nHeight, Rgb32Pixel fill)
{
    Image<Rgb32Pixel> picture;
    picture.m_nWidth = nWidth;
    picture.m_nHeight = nHeight;
    picture.m_pixels.assign(static_cast<size_t>(nWidth) * nHeight, fill);
    return picture;
}

// A coloured disc on white, so every kind of edge block occurs, with colours that stay far from white.
Image<Rgb32Pixel> Disc(uint32_t nSize)
{
    Image<Rgb32Pixel> picture = Picture(nSize, nSize, kWhite);
    // Signed, so that x - c and y - c can go negative. For size 40 the centre is 20 and the
    // painted columns run from 4 to 36, inside a white border. Red is x * 4 in a byte, so it would
    // wrap once painted columns reached 64.
    const int c = static_cast<int>(nSize) / 2;
    for (int y = 0; y < static_cast<int>(nSize); ++y)
        for (int x = 0; x < static_cast<int>(nSize); ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) < (c - 3) * (c - 3))
                picture.m_pixels[y * nSize + x] = Pixel(
                    static_cast<uint8_t>(x * 4), static_cast<uint8_t>(40 + y * 2), static_cast<uint8_t>(90));
    return picture;
}

// Every one of the 16 transparency classes, in 2 x 2 blocks side by side on a 32 x 2 picture.
Image<Rgb32Pixel> AllClasses()
{
    Image<Rgb32Pixel> picture = Picture(32, 2, kWhite);
    for (int nMask = 0; nMask < 16; ++nMask)
    {
        // Top left, top right, bottom left, bottom right, in the bit order of BlockClass; a set
        // bit leaves its pixel white. Mask 5 covers offsets 10, 11, 42 and 43: 10 and 42 stay
        // white, 11 and 43 are painted, and the class is 15 - 5 = 10.
        const int positions[] = {2 * nMask, 2 * nMask + 1, 32 + 2 * nMask, 32 + 2 * nMask + 1};
        for (int nBit = 0; nBit < 4; ++nBit)
            if ((nMask & (1 << nBit)) == 0)
                picture.m_pixels[positions[nBit]] = Pixel(static_cast<uint8_t>(16 * nMask), 60, 120);
    }
    return picture;
}

VQImage EncodeSprite(const Image<Rgb32Pixel>& picture, uint32_t nCodebookSize = 256)
{
    SDCodec codec;
    codec.m_nCodebookSize = nCodebookSize;
    VQImage out;
    codec.EncodeSprite(picture, out);
    return out;
}

// Transparent pixels decode to exactly white, opaque ones to something else; every index is valid.
void ExpectTransparencyKept(const Image<Rgb32Pixel>& picture, const VQImage& out)
{
    // Indices are checked before decoding, and sizes before the loop reads both pictures. A failed
    // ASSERT leaves only this helper, not the calling test.
    for (uint32_t nIndex : out.m_pixels)
        ASSERT_LT(nIndex, out.m_codebook.size());
    Image<Rgb32Pixel> decoded;
    SDCodec::Decode(out, decoded);
    ASSERT_EQ(decoded.m_pixels.size(), picture.m_pixels.size());
    for (size_t i = 0; i < picture.m_pixels.size(); ++i)
    {
        EXPECT_EQ(IsWhite(decoded.m_pixels[i]), IsWhite(picture.m_pixels[i])) << "pixel " << i;
        if (IsWhite(picture.m_pixels[i]))
        {
            EXPECT_EQ(decoded.m_pixels[i].ToRgb565(), 0xFFFF) << "pixel " << i;
        }
    }
}

} // namespace

// Each white pixel takes its bit off 15: top left 1, top right 2, bottom left 4, bottom right 8.
// White at top left and bottom right gives 15 - 1 - 8 = 6. A single channel at 254 already makes a
// pixel opaque.
TEST(SpriteEncoder, BlockClassIsFifteenMinusTheMaskOfPureWhitePixels)
{
    const Rgb32Pixel o = Pixel(0, 0, 0);
    const Rgb32Pixel w = kWhite;
    struct Case
    {
        Rgb32Pixel tl, tr, bl, br;
        int nClass;
    };
    for (const Case& c :
         {Case{o, o, o, o, 15}, Case{w, w, w, w, 0}, Case{w, o, o, o, 14}, Case{o, w, o, o, 13},
          Case{o, o, w, o, 11}, Case{o, o, o, w, 7}, Case{w, o, o, w, 6},
          Case{Pixel(255, 255, 254), Pixel(254, 255, 255), Pixel(255, 254, 255), o, 15},
          Case{Rgb32Pixel{255, 255, 255, 7}, o, o, o, 14}})
        EXPECT_EQ(SDCodec::BlockClass(c.tl, c.tr, c.bl, c.br), c.nClass) << c.nClass;
}

// Class 0 gets one codeword whatever its count, and the others split the rest by block count. For
// 100 blocks of class 15 and 4 of class 7, 255 codewords remain: 4 * 255 / 104 is cut from 9.8 to
// 9, and class 15 gets the other 246. A share that would be cut to 0 is raised to 1, at the
// expense of the largest class.
TEST(SpriteEncoder, SharesCodewordsInProportionWithAtLeastOneForEachClassWithBlocks)
{
    struct Case
    {
        const char* what;
        Counts counts;
        uint32_t nSize;
        Counts want;
    };
    Counts manySmall{};
    manySmall[1] = 100000;
    for (int c = 2; c < 16; ++c)
        manySmall[c] = 1;
    Counts manySmallWant{};
    manySmallWant[0] = 1;
    manySmallWant[1] = 255 - 14;
    for (int c = 2; c < 16; ++c)
        manySmallWant[c] = 1;
    Counts allOnes{};
    allOnes.fill(1);

    const Case cases[] = {
        {"100 opaque, 4 of class 7",
         {0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 100},
         256,
         {1, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 246}},
        {"1 of class 3 among 10,000 opaque",
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10000},
         256,
         {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 254}},
        {"no blocks", {}, 256, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"only transparent blocks", {50}, 256, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"no white pixel",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7},
         512,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 511}},
        {"the minimum would use up the budget", manySmall, 256, manySmallWant},
        {"budget smaller than the classes", allOnes, 4, allOnes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SDCodec::ShareCodewords(c.counts, c.nSize), c.want) << c.what;
}

TEST(SpriteEncoder, AllWhitePictureGivesOneWhiteCodeword)
{
    const VQImage out = EncodeSprite(Picture(8, 4, kWhite));
    ASSERT_EQ(out.m_codebook.size(), 1u);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(out.m_codebook[0][row][col].ToRgb565(), 0xFFFF);
    EXPECT_EQ(out.m_pixels, std::vector<uint32_t>(8, 0));
}

TEST(SpriteEncoder, PictureWithoutWhiteStartsWithAnUnusedWhiteCodeword)
{
    // Almost white, yet opaque: blue 254 has the same upper five bits as 255, so plain truncation
    // to RGB565 would make it white.
    Image<Rgb32Pixel> picture = Picture(4, 4, Pixel(255, 255, 254));
    picture.m_pixels[0] = Pixel(10, 20, 30);
    const VQImage out = EncodeSprite(picture);
    ASSERT_EQ(out.m_codebook.size(), 3u);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(out.m_codebook[0][row][col].ToRgb565(), 0xFFFF);
    // The three plain blocks share codeword 1 and the block with the dark pixel gets 2, so the
    // codeword order is fixed here too.
    EXPECT_EQ(out.m_pixels, (std::vector<uint32_t>{2, 1, 1, 1}));
    ExpectTransparencyKept(picture, out);
}

TEST(SpriteEncoder, KeepsTransparentPixelsWhiteAndOpaquePixelsOpaque)
{
    struct Case
    {
        const char* what;
        Image<Rgb32Pixel> picture;
        uint32_t nSize;
    };
    const Case cases[] = {{"disc, 256 codewords", Disc(40), 256},
                          {"disc, 512 codewords", Disc(40), 512},
                          {"every class, 256 codewords", AllClasses(), 256},
                          {"every class, fewer codewords than classes", AllClasses(), 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VQImage out = EncodeSprite(c.picture, c.nSize);
        // Each class that occurs needs a codeword of its own, so a budget of 4 can still give 16.
        EXPECT_LE(out.m_codebook.size(), std::max<uint32_t>(c.nSize, 16));
        ExpectTransparencyKept(c.picture, out);
        const uint32_t nBlockColumns = c.picture.m_nWidth / 2;
        for (size_t j = 0; j < out.m_pixels.size(); ++j)
        {
            // Blocks are numbered row by row. At width 40 there are 20 block columns, so block 21
            // is in row 1, column 1, and starts at pixel 1 * 2 * 40 + 2 = 82.
            const size_t nTopLeft = (j / nBlockColumns) * 2 * c.picture.m_nWidth + (j % nBlockColumns) * 2;
            const bool bAllWhite = IsWhite(c.picture.m_pixels[nTopLeft]) &&
                                   IsWhite(c.picture.m_pixels[nTopLeft + 1]) &&
                                   IsWhite(c.picture.m_pixels[nTopLeft + c.picture.m_nWidth]) &&
                                   IsWhite(c.picture.m_pixels[nTopLeft + c.picture.m_nWidth + 1]);
            EXPECT_EQ(out.m_pixels[j] == 0, bAllWhite) << "block " << j;
        }
    }
}

TEST(SpriteEncoder, DecodesOpaquePixelsCloseToTheSource)
{
    const Image<Rgb32Pixel> picture = Disc(48);
    const VQImage out = EncodeSprite(picture);
    Image<Rgb32Pixel> decoded;
    SDCodec::Decode(out, decoded);
    double fSum = 0.0;
    int nOpaque = 0;
    for (size_t i = 0; i < picture.m_pixels.size(); ++i)
    {
        // White pixels decode exactly and would only pull the average down.
        if (IsWhite(picture.m_pixels[i]))
            continue;
        ++nOpaque;
        fSum += std::abs(picture.m_pixels[i].m_nRed - decoded.m_pixels[i].m_nRed) +
                std::abs(picture.m_pixels[i].m_nGreen - decoded.m_pixels[i].m_nGreen) +
                std::abs(picture.m_pixels[i].m_nBlue - decoded.m_pixels[i].m_nBlue);
    }
    ASSERT_GT(nOpaque, 0);
    // Mean error per channel, with three channels to each opaque pixel.
    EXPECT_LT(fSum / (3.0 * nOpaque), 3.0);
}

// The second run reuses the codec and the output after a different picture has gone through both,
// so anything left over from AllClasses would show as a difference in the written bytes.
TEST(SpriteEncoder, EncodingTheSamePictureTwiceGivesTheSameBytes)
{
    const Image<Rgb32Pixel> picture = Disc(32);
    SDCodec codec;
    VQImage first;
    VQImage second;
    codec.EncodeSprite(picture, first);
    codec.EncodeSprite(AllClasses(), second);
    codec.EncodeSprite(picture, second);
    std::vector<uint8_t> a(VQPictureSize(first));
    std::vector<uint8_t> b(VQPictureSize(second));
    ASSERT_TRUE(WriteVQPicture(first, a.data(), static_cast<uint32_t>(a.size()), true));
    ASSERT_TRUE(WriteVQPicture(second, b.data(), static_cast<uint32_t>(b.size()), true));
    EXPECT_EQ(a, b);
}
