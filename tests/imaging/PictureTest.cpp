/*
 * Checks the stored picture format, the loading of 1-bit BMP files as bit masks, and palettes and
 * pictures held in database records. The helpers build small images by formula, so an expected
 * index, colour or bit can be worked out by hand. The picture tests write an image into a buffer
 * of the size the size function gives, then compare it with bytes laid out by hand, read it back,
 * or damage it and expect a refusal. The mask tests do the same with BMP files built in memory.
 * The record tests share a fixture whose game object is initialised before each test, because the
 * serializer, writer and database work through it.
 */
#include "engine/imaging/Picture.h"

#include "engine/base/FileSystem.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using imaging::IndexedImage;
using imaging::Rgb32Pixel;
using imaging::vq::VQImage;

namespace
{

// The colour enters through SetRgb565, so it starts with no more than 5, 6 and 5 bits of detail.
// The round-trip tests can therefore compare ToRgb565 values exactly.
Rgb32Pixel From565(uint16_t nColour)
{
    Rgb32Pixel pixel;
    pixel.SetRgb565(&nColour);
    return pixel;
}

// A codeword of four RGB565 colours: top-left, top-right, bottom-left, bottom-right.
VQImage::PalElem Codeword(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    VQImage::PalElem codeword;
    codeword[0][0] = From565(a);
    codeword[0][1] = From565(b);
    codeword[1][0] = From565(c);
    codeword[1][1] = From565(d);
    return codeword;
}

// One index stands for a block of 2 x 2 pixels, so both sides should be even: 6 x 2 gives 3 * 1 =
// 3 indices. nCodewords must not be zero, as it is the divisor for the indices.
VQImage MakeVq(uint32_t nWidth, uint32_t nHeight, size_t nCodewords)
{
    VQImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    image.m_pixels.resize(static_cast<size_t>(nWidth / 2) * (nHeight / 2));
    // Stepping by 7 makes neighbouring blocks differ while keeping each index below nCodewords:
    // with 3 codewords, three blocks get 0, 1, 2, and with 300 codewords, four blocks get 0, 7,
    // 14, 21. Tests that damage an index rely on these values.
    for (size_t i = 0; i < image.m_pixels.size(); ++i)
        image.m_pixels[i] = static_cast<uint32_t>((i * 7) % nCodewords);
    for (size_t j = 0; j < nCodewords; ++j)
    {
        // The codeword number is worked into its colours, so a codebook read back in the wrong
        // order or shifted by one entry gives different values. The largest j used here, 299,
        // gives 11063, which fits 16 bits.
        const uint16_t n = static_cast<uint16_t>(j * 37);
        image.m_codebook.push_back(
            Codeword(n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(~n), 0x8410));
    }
    return image;
}

IndexedImage MakePal(uint32_t nWidth, uint32_t nHeight, size_t nColours)
{
    IndexedImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    // Indices count up and wrap at the palette size: 3 x 3 pixels with 5 colours give 0 1 2 3 4 0
    // 1 2 3. The highest index is in use whenever there are at least as many pixels as colours.
    for (uint32_t i = 0; i < nWidth * nHeight; ++i)
        image.m_pixels.push_back(i % nColours);
    // The shift binds before the OR, so the colours run 0xF800, 0x7C01, 0x3E02 and so on, which
    // keeps the few entries used here distinct.
    for (size_t j = 0; j < nColours; ++j)
        image.m_palette.push_back(From565(static_cast<uint16_t>(0xF800 >> j | j)));
    return image;
}

std::vector<uint8_t> WriteVq(const VQImage& image, bool bTransparent = false)
{
    // The buffer starts as 0xEE so that a byte the writer leaves untouched shows up. The pad byte
    // in particular must be written as 0, not merely skipped.
    std::vector<uint8_t> bytes(VQPictureSize(image), 0xEE);
    EXPECT_TRUE(WriteVQPicture(image, bytes.data(), static_cast<uint32_t>(bytes.size()), bTransparent));
    return bytes;
}

std::vector<uint8_t> WritePal(const IndexedImage& image, bool bTransparent = false)
{
    std::vector<uint8_t> bytes(PalPictureSize(image), 0xEE);
    EXPECT_TRUE(WritePalPicture(image, bytes.data(), static_cast<uint32_t>(bytes.size()), bTransparent));
    return bytes;
}

// A mask row takes whole 32-bit words: (33 - 1) / 32 + 1 = 2 words for 33 pixels, but 1 word for
// 32. The width must be at least 1, since 0 - 1 wraps round in unsigned arithmetic.
imaging::Image<uint32_t> MakeMask(uint32_t nWidth, uint32_t nHeight)
{
    imaging::Image<uint32_t> mask;
    mask.m_nWidth = nWidth;
    mask.m_nHeight = nHeight;
    mask.m_pixels.assign(static_cast<size_t>((nWidth - 1) / 32 + 1) * nHeight, 0);
    return mask;
}

// Bit 0 of a word is its leftmost pixel, the reverse of the order within a BMP byte. Pixel x = 32
// in a 33-pixel row is bit 0 of the row's second word.
bool MaskBit(const imaging::Image<uint32_t>& mask, uint32_t x, uint32_t y)
{
    const uint32_t nRowWords = (mask.m_nWidth - 1) / 32 + 1;
    return (mask.m_pixels[y * nRowWords + x / 32] >> (x & 31)) & 1;
}

void SetMaskBit(imaging::Image<uint32_t>& mask, uint32_t x, uint32_t y)
{
    const uint32_t nRowWords = (mask.m_nWidth - 1) / 32 + 1;
    mask.m_pixels[y * nRowWords + x / 32] |= 1u << (x & 31);
}

// Stores the low byte first, whatever the byte order of the machine. There is no bounds check, so
// at + 4 must lie within the vector.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(n >> (8 * i));
}

// A 1-bit BMP of the picture (true = white), with the colour table in the given order and rows stored
// bottom-up (positive height) or top-down.
std::vector<uint8_t> MakeBmp(const std::vector<std::vector<bool>>& rows, bool bWhiteFirst, bool bTopDown)
{
    const uint32_t nHeight = static_cast<uint32_t>(rows.size());
    const uint32_t nWidth = static_cast<uint32_t>(rows[0].size());
    // BMP rows are padded to a multiple of 4 bytes: 37 pixels need 5 bytes and take 8.
    const uint32_t nStride = ((nWidth + 31) / 32) * 4;
    // The pixels start at 62, after a 14-byte file header, a 40-byte info header and two 4-byte
    // colour entries. Fields not set below stay 0, which for the compression field means
    // uncompressed.
    std::vector<uint8_t> bmp(62 + nStride * nHeight, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    Put32(bmp, 10, 62);
    Put32(bmp, 14, 40);
    Put32(bmp, 18, nWidth);
    // A negative height marks rows stored from the top down, so the height goes in as its two's
    // complement bits.
    Put32(bmp, 22, bTopDown ? static_cast<uint32_t>(-static_cast<int32_t>(nHeight)) : nHeight);
    bmp[26] = 1;
    bmp[28] = 1;
    const uint8_t white[4] = {255, 255, 255, 0};
    const uint8_t black[4] = {0, 0, 0, 0};
    std::memcpy(&bmp[54], bWhiteFirst ? white : black, 4);
    std::memcpy(&bmp[58], bWhiteFirst ? black : white, 4);
    for (uint32_t y = 0; y < nHeight; ++y)
    {
        const uint32_t nStored = bTopDown ? y : nHeight - 1 - y;
        for (uint32_t x = 0; x < nWidth; ++x)
        {
            // The colour-table entry of the pixel; bit 7 of a byte is its leftmost pixel.
            const bool bEntry1 = rows[y][x] != bWhiteFirst;
            // Only pixels of entry 1 need a bit, since the buffer starts cleared. With white
            // first, entry 1 is black, so the bits set are the black pixels; with black first they
            // are the white ones.
            if (bEntry1)
                bmp[62 + nStored * nStride + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
    return bmp;
}

// The pattern repeats every 7 pixels, out of step with bytes and words, and row 0 starts 1001010
// while row 1 starts 0101001. Mirrored bits, swapped rows or a wrong stride therefore change the
// picture.
std::vector<std::vector<bool>> SamplePattern(uint32_t nWidth, uint32_t nHeight)
{
    std::vector<std::vector<bool>> rows(nHeight, std::vector<bool>(nWidth));
    for (uint32_t y = 0; y < nHeight; ++y)
        for (uint32_t x = 0; x < nWidth; ++x)
            rows[y][x] = (x * 3 + y * 5) % 7 < 3;
    return rows;
}

void ExpectMaskIs(const imaging::Image<uint32_t>& mask, const std::vector<std::vector<bool>>& rows)
{
    // The sizes are checked first because the loops index rows by the mask's own size. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(mask.m_nHeight, rows.size());
    ASSERT_EQ(mask.m_nWidth, rows[0].size());
    for (uint32_t y = 0; y < mask.m_nHeight; ++y)
        for (uint32_t x = 0; x < mask.m_nWidth; ++x)
            ASSERT_EQ(MaskBit(mask, x, y), rows[y][x]) << x << "," << y;
}

} // namespace

TEST(StoredPicture, FourByTwoVqPictureIsTwentySixBytes)
{
    VQImage image;
    image.m_nWidth = 4;
    image.m_nHeight = 2;
    image.m_pixels = {1, 0};
    image.m_codebook = {Codeword(0xF800, 0x07E0, 0x001F, 0xFFFF), Codeword(0x1234, 0x0000, 0x8410, 0xABCD)};

    // The header is the kind, the flags, then width, height and codeword count as 16-bit values,
    // low byte first. The two block indices 1 and 0 follow at offset 8, then two codewords of four
    // 2-byte colours: 8 + 2 + 16 = 26. The index count is even, so no pad byte comes between.
    const std::vector<uint8_t> want{0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x02, 0x00, 0x01,
                                    0x00, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, // codeword 0
                                    0x34, 0x12, 0x00, 0x00, 0x10, 0x84, 0xCD, 0xAB};      // codeword 1
    EXPECT_EQ(VQPictureSize(image), 26u);
    EXPECT_EQ(WriteVq(image), want);
}

// With 256 codewords the highest index is 255 and still fits a byte; the 257th codeword needs
// index 256 and moves the picture to 16-bit indices. The sizes are header, four indices of 1 or 2
// bytes, then 8 bytes a codeword.
TEST(StoredPicture, CodebookSizeChoosesEightOrSixteenBitIndices)
{
    struct Case
    {
        size_t codewords;
        uint8_t kind;
        uint32_t size;
    };
    // 4 x 4 pixels: four blocks.
    for (const Case& c : {Case{2, kPictureKindVq8, 8 + 4 + 16}, Case{256, kPictureKindVq8, 8 + 4 + 8 * 256},
                          Case{257, kPictureKindVq16, 8 + 8 + 8 * 257}})
    {
        const std::vector<uint8_t> bytes = WriteVq(MakeVq(4, 4, c.codewords));
        ASSERT_EQ(bytes.size(), c.size) << c.codewords;
        EXPECT_EQ(bytes[0], c.kind) << c.codewords;
        EXPECT_EQ(PictureBlobTypeOf(bytes.data()), c.kind);
        // The count is stored in 16 bits, so 256 reads as bytes 0 and 1 and must not come out as
        // 0.
        EXPECT_EQ(bytes[6] | bytes[7] << 8, static_cast<int>(c.codewords));
        EXPECT_TRUE(CheckPictureBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
}

// The colour table starts at an even offset, so an odd number of one-byte indices is followed by
// one pad byte. PAL 3x5 has 8 + 15 = 23, a pad at 23 and the table at 24; VQ8 6x2 has 8 + 3 = 11
// and the table at 12. Sixteen-bit indices fill an even number of bytes and never need a pad.
TEST(StoredPicture, PaletteOrCodebookOffsetsAndPadBytes)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t tableAt;
        uint32_t padAt; // 0: no pad byte
    };
    const Case cases[] = {
        {"PAL 3x5", WritePal(MakePal(3, 5, 4)), 24, 23}, {"PAL 4x5", WritePal(MakePal(4, 5, 4)), 28, 0},
        {"PAL 3x3", WritePal(MakePal(3, 3, 2)), 18, 17}, {"VQ8 4x6", WriteVq(MakeVq(4, 6, 3)), 14, 0},
        {"VQ8 6x2", WriteVq(MakeVq(6, 2, 3)), 12, 11},   {"VQ16 4x6", WriteVq(MakeVq(4, 6, 300)), 20, 0},
        {"VQ16 6x2", WriteVq(MakeVq(6, 2, 300)), 14, 0},
    };
    for (const Case& c : cases)
    {
        const uint8_t* pData = c.bytes.data();
        EXPECT_EQ(PictureBlobPaletteOffset(pData), c.tableAt) << c.what;
        EXPECT_EQ(PictureBlobPalette(pData), pData + c.tableAt) << c.what;
        EXPECT_EQ(PictureBlobPixels(pData), pData + 8) << c.what;
        EXPECT_EQ(PictureBlobSize(pData), c.bytes.size()) << c.what;
        if (c.padAt)
        {
            EXPECT_EQ(c.bytes[c.padAt], 0) << c.what;
        }
    }
}

TEST(StoredPicture, VqAndPalPicturesReadBackAsWritten)
{
    for (const bool bTransparent : {false, true})
    {
        for (const VQImage& image : {MakeVq(6, 2, 3), MakeVq(8, 4, 300)})
        {
            const std::vector<uint8_t> bytes = WriteVq(image, bTransparent);
            EXPECT_EQ(bytes[1], bTransparent ? 1 : 0);
            VQImage back;
            // The flag starts as the opposite of the expected answer, so the check passes only if
            // the reader sets it, for false as well as for true.
            bool bBack = !bTransparent;
            ASSERT_TRUE(ReadVQPicture(bytes.data(), static_cast<uint32_t>(bytes.size()), back, bBack));
            EXPECT_EQ(bBack, bTransparent);
            EXPECT_EQ(back.m_nWidth, image.m_nWidth);
            EXPECT_EQ(back.m_nHeight, image.m_nHeight);
            EXPECT_EQ(back.m_pixels, image.m_pixels);
            // This has to be an ASSERT: the loop below indexes both codebooks by the size of the
            // first.
            ASSERT_EQ(back.m_codebook.size(), image.m_codebook.size());
            for (size_t j = 0; j < image.m_codebook.size(); ++j)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(back.m_codebook[j][k / 2][k % 2].ToRgb565(),
                              image.m_codebook[j][k / 2][k % 2].ToRgb565());
        }

        const IndexedImage pal = MakePal(3, 3, 5);
        const std::vector<uint8_t> bytes = WritePal(pal, bTransparent);
        IndexedImage back;
        bool bBack = !bTransparent;
        ASSERT_TRUE(ReadPalPicture(bytes.data(), static_cast<uint32_t>(bytes.size()), back, bBack));
        EXPECT_EQ(bBack, bTransparent);
        EXPECT_EQ(back.m_nWidth, 3u);
        EXPECT_EQ(back.m_nHeight, 3u);
        EXPECT_EQ(back.m_pixels, pal.m_pixels);
        ASSERT_EQ(back.m_palette.size(), pal.m_palette.size());
        for (size_t j = 0; j < pal.m_palette.size(); ++j)
            EXPECT_EQ(back.m_palette[j].ToRgb565(), pal.m_palette[j].ToRgb565());
    }
}

// The 33rd pixel forces a second word in each row. Bit (32, 0) lands in row 0's second word and
// bit (0, 1) in row 1's first, so the four stored words are 0, 1, 1, 0. The header keeps the width
// in pixels, 33, and its entry count is 0.
TEST(StoredPicture, BitPictureOf33PixelsHasTwoWordsARow)
{
    imaging::Image<uint32_t> mask = MakeMask(33, 2);
    SetMaskBit(mask, 32, 0);
    SetMaskBit(mask, 0, 1);
    ASSERT_EQ(BitPictureSize(mask), 8u + 4 * 2 * 2);
    std::vector<uint8_t> bytes(BitPictureSize(mask));
    ASSERT_TRUE(WriteBitPicture(mask, bytes.data(), static_cast<uint32_t>(bytes.size())));
    const std::vector<uint8_t> want{3, 0, 33, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, want);

    imaging::Image<uint32_t> back;
    ASSERT_TRUE(ReadBitPicture(bytes.data(), static_cast<uint32_t>(bytes.size()), back));
    EXPECT_EQ(back.m_nWidth, 33u);
    EXPECT_EQ(back.m_nHeight, 2u);
    EXPECT_EQ(back.m_pixels, mask.m_pixels);
}

TEST(StoredPicture, WritersRefuseABufferOfAnotherSizeOrImagesThatDoNotFitTheirSize)
{
    VQImage vq = MakeVq(4, 4, 2);
    // The buffer has the spare byte that the oversized call claims, so both calls pass a length
    // that lies within it. A length one too large is refused just like one too small.
    std::vector<uint8_t> buffer(VQPictureSize(vq) + 1);
    EXPECT_FALSE(WriteVQPicture(vq, buffer.data(), VQPictureSize(vq) + 1, false));
    EXPECT_FALSE(WriteVQPicture(vq, buffer.data(), VQPictureSize(vq) - 1, false));
    // Five indices no longer match the four blocks of a 4 x 4 picture.
    vq.m_pixels.push_back(0);
    EXPECT_FALSE(WriteVQPicture(vq, buffer.data(), VQPictureSize(vq), false));

    IndexedImage pal = MakePal(3, 3, 2);
    // 70000 is beyond the 16-bit width field, and the image still holds only its nine pixels.
    pal.m_nWidth = 70000;
    buffer.resize(PalPictureSize(pal));
    EXPECT_FALSE(WritePalPicture(pal, buffer.data(), PalPictureSize(pal), false));

    imaging::Image<uint32_t> mask = MakeMask(33, 2);
    // This leaves three words where two rows of two words need four.
    mask.m_pixels.pop_back();
    buffer.resize(BitPictureSize(mask));
    EXPECT_FALSE(WriteBitPicture(mask, buffer.data(), BitPictureSize(mask)));
}

// Each proper prefix of a picture must be refused, from no data at all, passed as a null pointer,
// up to one byte short. The sizes in the header alone then never count as proof that the indices
// and colours are there.
TEST(StoredPicture, ReadersRefuseDataCutShortAtEveryLength)
{
    const std::vector<uint8_t> pictures[] = {WriteVq(MakeVq(6, 2, 3)), WriteVq(MakeVq(4, 4, 300)),
                                             WritePal(MakePal(3, 3, 5))};
    for (const std::vector<uint8_t>& full : pictures)
    {
        for (uint32_t n = 0; n < full.size(); ++n)
        {
            // A copy of exactly n bytes, so the sanitizer sees any read past them.
            std::vector<uint8_t> cut(full.begin(), full.begin() + n);
            const uint8_t* pData = n ? cut.data() : nullptr;
            bool bTransparent = false;
            EXPECT_FALSE(CheckPictureBlob(pData, n)) << n;
            if (full[0] == kPictureKindPal)
            {
                // The target starts out filled, so the check after the failed read shows that the
                // reader emptied it and did not leave an old or half-read image behind.
                IndexedImage image = MakePal(2, 2, 2);
                EXPECT_FALSE(ReadPalPicture(pData, n, image, bTransparent)) << n;
                EXPECT_TRUE(image.m_pixels.empty() && image.m_palette.empty() && image.m_nWidth == 0);
            }
            else
            {
                VQImage image = MakeVq(2, 2, 1);
                EXPECT_FALSE(ReadVQPicture(pData, n, image, bTransparent)) << n;
                EXPECT_TRUE(image.m_pixels.empty() && image.m_codebook.empty() && image.m_nWidth == 0);
            }
        }
    }

    imaging::Image<uint32_t> mask = MakeMask(33, 2);
    std::vector<uint8_t> bits(BitPictureSize(mask));
    ASSERT_TRUE(WriteBitPicture(mask, bits.data(), static_cast<uint32_t>(bits.size())));
    for (uint32_t n = 0; n < bits.size(); ++n)
    {
        std::vector<uint8_t> cut(bits.begin(), bits.begin() + n);
        imaging::Image<uint32_t> back;
        EXPECT_FALSE(ReadBitPicture(n ? cut.data() : nullptr, n, back)) << n;
        EXPECT_FALSE(CheckPictureBlob(n ? cut.data() : nullptr, n)) << n;
    }
}

// An index equal to the table size is already out of range. VQ8 byte 9 is the second of three
// indices and becomes 3 with 3 codewords. VQ16 byte 11 is the high byte of the second index,
// turning 7 into 0x0207 = 519, past 300. PAL byte 12 is the fifth pixel and becomes 5 with 5
// colours. The checker and the readers must agree on the refusal.
TEST(StoredPicture, IndicesOutsideThePaletteOrCodebookAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t at;     // offset of an index byte to damage
        uint8_t value; // the damaging value
    };
    Case cases[] = {
        {"VQ8 index 3 of 3", WriteVq(MakeVq(6, 2, 3)), 9, 3},
        {"VQ16 index past 300", WriteVq(MakeVq(4, 4, 300)), 11, 0x02},
        {"PAL index 5 of 5", WritePal(MakePal(3, 3, 5)), 12, 5},
    };
    for (Case& c : cases)
    {
        c.bytes[c.at] = c.value;
        const uint32_t n = static_cast<uint32_t>(c.bytes.size());
        bool bTransparent = false;
        EXPECT_FALSE(CheckPictureBlob(c.bytes.data(), n)) << c.what;
        if (c.bytes[0] == kPictureKindPal)
        {
            IndexedImage image;
            EXPECT_FALSE(ReadPalPicture(c.bytes.data(), n, image, bTransparent)) << c.what;
        }
        else
        {
            VQImage image;
            EXPECT_FALSE(ReadVQPicture(c.bytes.data(), n, image, bTransparent)) << c.what;
        }
    }

    std::vector<uint8_t> unknown = WriteVq(MakeVq(4, 4, 2));
    unknown[0] = 4;
    EXPECT_FALSE(CheckPictureBlob(unknown.data(), static_cast<uint32_t>(unknown.size())));
}

// The reference writes straight into the array it was given. The two bytes of each 16-bit value
// differ, so a swapped byte order or a neighbouring field would show.
TEST(StoredPicture, HeaderRefReadsAndWritesTheFields)
{
    uint8_t header[8] = {};
    CPictureHeaderRef ref(header);
    ref.SetKind(2);
    ref.SetFlags(1);
    ref.SetWidth(0x1234);
    ref.SetHeight(0x0102);
    ref.SetEntryCount(0x0300);
    const uint8_t want[8] = {2, 1, 0x34, 0x12, 0x02, 0x01, 0x00, 0x03};
    EXPECT_EQ(std::memcmp(header, want, 8), 0);
    EXPECT_EQ(ref.GetWidth(), 0x1234);
    EXPECT_EQ(ref.GetHeight(), 0x0102);
    EXPECT_EQ(ref.GetEntryCount(), 0x0300);
    EXPECT_EQ(PictureBlobWidth(header), 0x1234);
    EXPECT_EQ(PictureBlobHeight(header), 0x0102);
}

TEST(BmpMask, WhitePixelsBecomeSetBitsWhateverTheColourTableOrder)
{
    const std::vector<std::vector<bool>> rows = SamplePattern(37, 5);
    for (const bool bWhiteFirst : {true, false})
        for (const bool bTopDown : {true, false})
        {
            const std::vector<uint8_t> bmp = MakeBmp(rows, bWhiteFirst, bTopDown);
            imaging::Image<uint32_t> mask;
            ASSERT_TRUE(LoadBmpMask(bmp.data(), static_cast<uint32_t>(bmp.size()), mask));
            ExpectMaskIs(mask, rows);
            // Bits past the width in a row's last word stay clear.
            for (uint32_t y = 0; y < 5; ++y)
                EXPECT_EQ(mask.m_pixels[y * 2 + 1] >> 5, 0u);
        }
}

// A palette counts as usable only when it is exactly black and white, in either order; the kind
// tells which comes first. The strides round up to 4 bytes: 3 pixels of 24 bits are 9 bytes and
// take 12. Reversing the bits within each byte turns BMP order into mask order, while the bytes
// keep their places: 80 C4 00 01 becomes 01 23 00 80.
TEST(BmpMask, PaletteKindAndBitHelpers)
{
    const uint8_t whiteBlack[8] = {255, 255, 255, 0, 0, 0, 0, 0};
    const uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    const uint8_t other[8] = {255, 255, 255, 0, 255, 0, 0, 0};
    EXPECT_EQ(BmpMaskPaletteKind(whiteBlack), 1);
    EXPECT_EQ(BmpMaskPaletteKind(blackWhite), 2);
    EXPECT_EQ(BmpMaskPaletteKind(other), 0);
    EXPECT_EQ(BmpRowStride(1, 1), 4u);
    EXPECT_EQ(BmpRowStride(32, 1), 4u);
    EXPECT_EQ(BmpRowStride(33, 1), 8u);
    EXPECT_EQ(BmpRowStride(3, 24), 12u);
    EXPECT_EQ(ReverseByteBits(0x01), 0x80);
    EXPECT_EQ(ReverseByteBits(0xC4), 0x23);
    EXPECT_EQ(ReverseBitsInBytes(0x80C40001u), 0x01230080u);
}

TEST(BmpMask, DamagedOrForeignFilesAreRefused)
{
    // The good file is 62 + 8 * 3 = 86 bytes long, so a pixel offset of 200 lies past its end.
    const std::vector<uint8_t> good = MakeBmp(SamplePattern(40, 3), true, false);
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each case changes one field of a good file. The huge height is chosen for its size: 8 *
    // 0x7FFFFFFF + 62 wraps to 54 in 32 bits, which would seem to fit in 86 bytes, so the length
    // check must not be fooled by that.
    for (const Case& c :
         {Case{"signature", 0, 'X'}, Case{"8 bits per pixel", 28, 8}, Case{"compressed", 30, 1},
          Case{"core header", 14, 12}, Case{"zero width", 18, 0}, Case{"zero height", 22, 0},
          Case{"pixels past the end", 10, 200}, Case{"huge height", 22, 0x7FFFFFFF}})
    {
        std::vector<uint8_t> bmp = good;
        // The signature case replaces one byte only, as Put32 would also overwrite the M and part
        // of the file size.
        if (c.at == 0)
            bmp[0] = static_cast<uint8_t>(c.value);
        else
            Put32(bmp, c.at, c.value);
        imaging::Image<uint32_t> mask;
        EXPECT_FALSE(LoadBmpMask(bmp.data(), static_cast<uint32_t>(bmp.size()), mask)) << c.what;
        EXPECT_TRUE(mask.m_pixels.empty()) << c.what;
    }
    for (uint32_t n = 0; n < good.size(); ++n)
    {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);
        imaging::Image<uint32_t> mask;
        EXPECT_FALSE(LoadBmpMask(n ? cut.data() : nullptr, n, mask)) << n;
    }
}

TEST(BmpMask, LoadsAFileThroughTheEngineFileAccess)
{
    // The file system used below belongs to the game, so the game is initialised first.
    CGame game;
    game.Init(0);
    const std::vector<std::vector<bool>> rows = SamplePattern(9, 4);
    ASSERT_TRUE(
        testing_support::WriteFileBytes(testing_support::DataPath("mask.bmp"), MakeBmp(rows, false, false)));
    imaging::Image<uint32_t> mask;
    ASSERT_TRUE(LoadBmpMaskFile(game.m_pFileSystem, "mask.bmp", mask));
    ExpectMaskIs(mask, rows);
    EXPECT_FALSE(LoadBmpMaskFile(game.m_pFileSystem, "missing.bmp", mask));
}

// The row width in words changes with the shape: 33 x 2 takes two words a row, 2 x 33 takes one,
// hence 33 words. Bit (32, 0) moves to (0, 32), and (1, 1) lies on the diagonal and stays.
TEST(BmpMask, TransposeSwapsXAndY)
{
    imaging::Image<uint32_t> mask = MakeMask(33, 2);
    SetMaskBit(mask, 32, 0);
    SetMaskBit(mask, 1, 1);
    TransposeMask(mask);
    EXPECT_EQ(mask.m_nWidth, 2u);
    EXPECT_EQ(mask.m_nHeight, 33u);
    ASSERT_EQ(mask.m_pixels.size(), 33u);
    for (uint32_t y = 0; y < 33; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            EXPECT_EQ(MaskBit(mask, x, y), (x == 0 && y == 32) || (x == 1 && y == 1)) << x << "," << y;
}

namespace
{

// Member order matters: the serializer is given the address of the game, so the game is declared
// first, which makes it built before the serializer and destroyed after it.
class PictureRecords : public testing::Test
{
protected:
    void SetUp() override { m_game.Init(0); }

    // The bytes of the data record that WriteDataRecord made, as the serializer still holds them.
    std::vector<uint8_t> LastRecord() const
    {
        return std::vector<uint8_t>(m_serializer.GetData(), m_serializer.GetData() + m_serializer.GetSize());
    }

    CGame m_game;
    CPdbWriter m_writer;
    CSerializer m_serializer{&m_game};
};

// The caller owns the palette and must delete it. The six bytes of the name include its
// terminating zero. Each setting is changed in one frame only, with negative values and one above
// 255, so a mixed-up frame, a lost sign or a lost high byte is noticed.
CPalette* MakePalette(const char* pId, uint16_t nColours)
{
    CPalette* pPalette = new CPalette;
    pPalette->SetNameText(pId);
    pPalette->m_pName = static_cast<char*>(std::malloc(6));
    std::memcpy(pPalette->m_pName, "Ember", 6);
    pPalette->m_nColorCount = nColours;
    pPalette->m_pColors = static_cast<uint16_t*>(std::malloc(2u * nColours));
    for (uint16_t i = 0; i < nColours; ++i)
        pPalette->m_pColors[i] = static_cast<uint16_t>(0x1000 * i + 0x0102);
    pPalette->m_nHueShift[0] = -5;
    pPalette->m_nSaturationShift[1] = 300;
    pPalette->m_nLightnessShift[2] = -1;
    pPalette->m_bEnabled[1] = 0;
    pPalette->m_nHueFrom[2] = 200;
    pPalette->m_nHueTo[2] = 20;
    return pPalette;
}

void ExpectSamePalette(const CPalette& a, const CPalette& b)
{
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_STREQ(a.m_pName, b.m_pName);
    // The counts must match before the colours are compared, since the length of the comparison
    // comes from the first palette.
    ASSERT_EQ(a.m_nColorCount, b.m_nColorCount);
    EXPECT_EQ(std::memcmp(a.m_pColors, b.m_pColors, 2u * a.m_nColorCount), 0);
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        EXPECT_EQ(a.m_nHueShift[i], b.m_nHueShift[i]);
        EXPECT_EQ(a.m_nSaturationShift[i], b.m_nSaturationShift[i]);
        EXPECT_EQ(a.m_nLightnessShift[i], b.m_nLightnessShift[i]);
        EXPECT_EQ(a.m_bEnabled[i], b.m_bEnabled[i]);
        EXPECT_EQ(a.m_nHueFrom[i], b.m_nHueFrom[i]);
        EXPECT_EQ(a.m_nHueTo[i], b.m_nHueTo[i]);
    }
}

} // namespace

// Four bytes starting with '?' and 8 * 2 bytes of colour reach offset 20, where two bytes starting
// with '@' and the frames begin. A frame is three 16-bit shifts and three single bytes, 9 in all,
// with a zero between frames but none after the last: 2 + 9 + 1 + 9 + 1 + 9 = 31, and 20 + 31 =
// 51. Shift -5 is stored as FB FF and 300 as 2C 01.
TEST_F(PictureRecords, PaletteOfEightColoursIsA51ByteRecord)
{
    m_writer.Init(&m_game);
    // The 16 given here is not an upper limit, as the record grows to 51 bytes.
    m_serializer.CreateForWrite(16);
    CPalette* pPalette = MakePalette("test_ember", 8);
    uint16_t nCounter = 4100;
    ASSERT_TRUE(pPalette->WriteDataRecord(nullptr, &m_writer, &nCounter, &m_serializer));
    // The palette takes one record number and moves the counter on for the next record.
    EXPECT_EQ(nCounter, 4101);
    const std::vector<uint8_t> record = LastRecord();
    ASSERT_EQ(record.size(), 51u);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 8),
              (std::vector<uint8_t>{'?', 0, 0, 0, 0x02, 0x01, 0x02, 0x11}));
    const std::vector<uint8_t> frames{'@', 0, 0xFB, 0xFF, 0,    0,    0, 0,   1,   0, 255, 0, // frame 0
                                      0,   0, 0x2C, 0x01, 0,    0,    0, 0,   255, 0,         // frame 1
                                      0,   0, 0,    0,    0xFF, 0xFF, 1, 200, 20};            // frame 2
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 20, record.end()), frames);
    delete pPalette;
}

TEST_F(PictureRecords, PaletteBlockForExportRoundTrips)
{
    CPalette* pPalette = MakePalette("test_ember", 5);
    m_serializer.CreateForWrite(16);
    pPalette->Serialize(&m_serializer, 124, true);
    ASSERT_FALSE(m_serializer.HasFailed());
    // This is a copy, because the same serializer is attached to these bytes for reading next.
    const std::vector<uint8_t> block = LastRecord();
    EXPECT_EQ(block[0], '?');

    CPalette back;
    m_serializer.AttachForRead(block.data(), static_cast<uint32_t>(block.size()));
    back.Serialize(&m_serializer, 124, false);
    ASSERT_FALSE(m_serializer.HasFailed());
    ExpectSamePalette(back, *pPalette);

    // A block cut at any length must set the failure flag. Each round uses a new palette, so
    // nothing carries over from the one before.
    for (uint32_t n = 0; n < block.size(); ++n)
    {
        std::vector<uint8_t> cut(block.begin(), block.begin() + n);
        CPalette damaged;
        m_serializer.AttachForRead(n ? cut.data() : nullptr, n);
        damaged.Serialize(&m_serializer, 124, false);
        EXPECT_TRUE(m_serializer.HasFailed()) << n;
    }
    delete pPalette;
}

// The colours alone take 2 * 32768 = 65536 bytes. The write must report failure instead of giving
// a block with a wrong length.
TEST_F(PictureRecords, PaletteTooLargeForTheExportBlockFailsTheWrite)
{
    CPalette* pPalette = MakePalette("test_huge", 32768);
    m_serializer.CreateForWrite(16);
    pPalette->Serialize(&m_serializer, 124, true);
    EXPECT_TRUE(m_serializer.HasFailed());
    delete pPalette;
}

TEST_F(PictureRecords, CopyFromTakesEverythingButTheOverviewColour)
{
    CPalette* pPalette = MakePalette("test_ember", 4);
    pPalette->m_OverviewColor.m_nRed = 9;
    CPalette* pCopy = pPalette->Clone();
    ExpectSamePalette(*pCopy, *pPalette);
    // The pointers must differ, as each palette needs colours and a name of its own; both objects
    // are deleted at the end of the test.
    EXPECT_NE(pCopy->m_pColors, pPalette->m_pColors);
    EXPECT_NE(pCopy->m_pName, pPalette->m_pName);
    EXPECT_EQ(pCopy->m_OverviewColor.m_nRed, 0);

    CPalette defaults;
    // Copying the frames of a default palette resets them to no shift, enabled and the full hue
    // range 0 to 255.
    pCopy->CopyFrames(defaults);
    for (int i = 0; i < kPaletteFrameCount; ++i)
    {
        EXPECT_EQ(pCopy->m_nHueShift[i], 0);
        EXPECT_EQ(pCopy->m_bEnabled[i], 1);
        EXPECT_EQ(pCopy->m_nHueFrom[i], 0);
        EXPECT_EQ(pCopy->m_nHueTo[i], 255);
    }
    delete pCopy;
    delete pPalette;
}

TEST_F(PictureRecords, InterfacePictureLoadsFromABareRecordAndRefusesDamage)
{
    const std::vector<uint8_t> good = WriteVq(MakeVq(4, 4, 3));
    std::vector<uint8_t> badIndex = good;
    // Byte 8 is the first block index; 3 is one past the last of the three codewords.
    badIndex[8] = 3;
    // Twelve bytes hold the header and the four indices but none of the codebook, while the whole
    // picture has 8 + 4 + 24 = 36.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 12);
    const std::vector<uint8_t> pdb =
        testing_support::MakePdbBytes("data", "VrLm", {{3100, good}, {3101, badIndex}, {3102, cut}});
    ASSERT_TRUE(testing_support::WriteFileBytes(testing_support::DataPath("ui.pdb"), pdb));
    CPdbFile db;
    db.Init(&m_game);
    ASSERT_EQ(db.Open("ui"), 1);

    CPicture picture;
    ASSERT_EQ(picture.LoadFromDatabase(&db, 3100), 1);
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 4);
    EXPECT_EQ(std::memcmp(picture.m_pData, good.data(), good.size()), 0);
    // Record 3199 is not in the database. A missing record and a damaged one end alike: result 0,
    // no data kept and a width of 0.
    for (uint16_t nRecord : {3101, 3102, 3199})
    {
        CPicture damaged;
        EXPECT_EQ(damaged.LoadFromDatabase(&db, nRecord), 0) << nRecord;
        EXPECT_EQ(damaged.m_pData, nullptr);
        EXPECT_EQ(damaged.GetWidth(), 0);
    }
}
