/*
 * Loads small generated pictures through PictureFile and checks the pixels, palette, status and
 * error text that come out. The first tests cover good 8-bit files in several formats; the rest
 * feed in true-colour, missing, cut, patched or hand-built files and expect a refusal with a
 * reason. Fixtures are written by the testing_support writers into the data folder, and damaged
 * ones are usually made by reading such a file back, changing bytes and writing it again. The
 * expected results separate three kinds of failure: a file that cannot be opened, one that is no
 * usable picture, and a sound picture that is not palettized.
 */
#include "platform/PictureFile.h"

#include "tests/support/PictureFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using platform::PictureFile;
using testing_support::DataPath;
using testing_support::IndexedPicture;

namespace
{

using Writer = bool (*)(const std::string&, const IndexedPicture&);

struct FormatCase
{
    const char* file;
    Writer write;
};

// The test for huge sizes picks entries by index (0 BMP, 1 PCX, 2 TGA, 4 GIF, 5 PNG) and patches
// format-specific offsets, so new formats belong at the end. The upper-case name checks that the
// extension is recognised in either case.
const FormatCase kPalettizedFormats[] = {
    {"small.bmp", testing_support::WriteBmp8}, {"small.pcx", testing_support::WritePcx8},
    {"small.tga", testing_support::WriteTga8}, {"SMALL.TGA", testing_support::WriteTga8},
    {"small.gif", testing_support::WriteGif8}, {"small.png", testing_support::WritePng8},
};

void ExpectPicture(const PictureFile& file, const IndexedPicture& want)
{
    // A failed ASSERT leaves this helper but not the calling test. The sizes come first because
    // the row loop below relies on them.
    ASSERT_EQ(file.Width(), want.width);
    ASSERT_EQ(file.Height(), want.height);
    EXPECT_EQ(file.BitsPerPixel(), 8);
    // At least, not equal: a format may store a larger colour table than the fixture uses. GIF,
    // for one, rounds it up to a power of two.
    EXPECT_GE(file.ColorCount(), static_cast<int>(want.palette.size()));
    // The palette is read to its full 256 entries whatever the colour count. Entries beyond the
    // fixture's colours must equal a default RgbColour, and the reserved byte must be 0.
    for (size_t i = 0; i < 256; ++i)
    {
        const testing_support::RgbColour c =
            i < want.palette.size() ? want.palette[i] : testing_support::RgbColour{};
        const platform::PaletteEntry& got = file.Palette()[i];
        EXPECT_EQ(std::vector<int>({got.red, got.green, got.blue, got.reserved}),
                  std::vector<int>({c.red, c.green, c.blue, 0}))
            << "palette entry " << i;
    }
    for (int y = 0; y < want.height; ++y)
    {
        // The fixture's pixels are packed without padding, so row y starts at y * width. Row(y)
        // has to count in the same direction, also for formats that store the bottom row first.
        const uint8_t* wantRow = want.pixels.data() + static_cast<size_t>(y) * want.width;
        EXPECT_EQ(std::vector<uint8_t>(file.Row(y), file.Row(y) + file.Width()),
                  std::vector<uint8_t>(wantRow, wantRow + want.width))
            << "row " << y;
    }
}

} // namespace

TEST(PictureFile, LoadsEachPalettizedFormatWithItsPaletteAndIndices)
{
    const IndexedPicture picture = testing_support::SmallIndexedPicture();
    for (const FormatCase& c : kPalettizedFormats)
    {
        SCOPED_TRACE(c.file);
        const std::string path = DataPath(c.file);
        ASSERT_TRUE(c.write(path, picture));
        PictureFile file;
        ASSERT_EQ(file.Load(path), PictureFile::Status::Ok) << file.Error();
        EXPECT_EQ(file.Error(), "");
        ExpectPicture(file, picture);
    }
}

TEST(PictureFile, BottomUpRowsArePaddedToFourBytes)
{
    const std::string path = DataPath("small.bmp");
    ASSERT_TRUE(testing_support::WriteBmp8(path, testing_support::SmallIndexedPicture()));
    PictureFile file;
    ASSERT_EQ(file.Load(path), PictureFile::Status::Ok) << file.Error();
    // The last row comes first, and each row is filled with zeros to a multiple of four bytes. A
    // width of 5 thus takes 8 bytes, and three rows make 24.
    EXPECT_EQ(file.BottomUpRows(), (std::vector<uint8_t>{
                                       2, 3, 0, 0, 1, 0, 0, 0, //
                                       4, 4, 4, 1, 0, 0, 0, 0, //
                                       0, 1, 2, 3, 4, 0, 0, 0, //
                                   }));
}

TEST(PictureFile, GreyscaleJpegLoadsWithAGreyPalette)
{
    // Three flat 8 x 8 blocks, so that the lossy encoding keeps each level within a step or two.
    constexpr int kWidth = 24;
    constexpr int kHeight = 8;
    const uint8_t levels[] = {30, 128, 220};
    std::vector<uint8_t> pixels;
    // Dividing x by 8 picks the block: columns 0 to 7 get 30, 8 to 15 get 128 and 16 to 23 get
    // 220.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back(levels[x / 8]);
    const std::string path = DataPath("grey.jpg");
    ASSERT_TRUE(testing_support::WriteGreyJpeg(path, kWidth, kHeight, pixels));

    PictureFile file;
    ASSERT_EQ(file.Load(path), PictureFile::Status::Ok) << file.Error();
    EXPECT_EQ(file.Width(), kWidth);
    EXPECT_EQ(file.Height(), kHeight);
    EXPECT_EQ(file.BitsPerPixel(), 8);
    EXPECT_EQ(file.ColorCount(), 256);
    // With entry i equal to the grey (i, i, i), a pixel's index is its brightness. That is what
    // allows the loop below to compare indices directly with the levels.
    for (int i = 0; i < 256; ++i)
    {
        const platform::PaletteEntry& entry = file.Palette()[i];
        EXPECT_EQ(std::vector<int>({entry.red, entry.green, entry.blue, entry.reserved}),
                  std::vector<int>({i, i, i, 0}))
            << "palette entry " << i;
    }
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_LE(std::abs(file.Row(y)[x] - levels[x / 8]), 2) << "pixel " << x << "," << y;
}

TEST(PictureFile, RefusesPicturesThatAreNotPalettized)
{
    struct Case
    {
        const char* file;
        bool (*write)(const std::string&);
        const char* reason;
    };
    // The lambdas fix the alpha argument of WriteTrueColourPng, which moves the depth from 24 to
    // 32 bits. They capture nothing and so convert to the plain function pointer in Case.
    const Case cases[] = {
        {"rgb.png", [](const std::string& p) { return testing_support::WriteTrueColourPng(p, false); },
         "(PNG, 24 bits per pixel)"},
        {"rgba.png", [](const std::string& p) { return testing_support::WriteTrueColourPng(p, true); },
         "(PNG, 32 bits per pixel)"},
        {"colour.jpg", testing_support::WriteColourJpeg, "(JPG, 24 bits per pixel)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = DataPath(c.file);
        ASSERT_TRUE(c.write(path));
        PictureFile file;
        // These files are intact, so they get a status of their own, apart from NotAPicture, and a
        // message that names format and depth.
        EXPECT_EQ(file.Load(path), PictureFile::Status::NotPalettized);
        EXPECT_EQ(file.Error(), std::string("not an 8-bit palettized picture ") + c.reason);
        EXPECT_EQ(file.Width(), 0);
        EXPECT_EQ(file.Height(), 0);
    }
}

TEST(PictureFile, MissingOrUnreadableFilesCannotBeOpened)
{
    // A folder exists and its name looks like a picture, yet it has no bytes to read. It must give
    // the same status as a missing file.
    std::filesystem::create_directory(DataPath("folder.png"));
    for (const char* name : {"missing.png", "folder.png"})
    {
        SCOPED_TRACE(name);
        PictureFile file;
        EXPECT_EQ(file.Load(DataPath(name)), PictureFile::Status::CannotOpen);
        EXPECT_NE(file.Error(), "");
    }
}

TEST(PictureFile, GarbageIsNotAPicture)
{
    // Fourteen bytes are the BMP file header alone: the signature is right, but no picture
    // description, palette or pixels follow.
    const std::vector<uint8_t> bmpHeaderOnly = {'B', 'M', 0x3E, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
    const std::vector<std::vector<uint8_t>> contents = {
        {},
        {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
        bmpHeaderOnly,
        std::vector<uint8_t>(300, 0xFF)};
    // PNG begins with a fixed signature, while TGA has none at its start. Garbage under a .tga
    // name therefore has to be refused on other grounds than a wrong signature.
    for (const char* name : {"garbage.png", "garbage.tga"})
    {
        for (const std::vector<uint8_t>& bytes : contents)
        {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(bytes.size()) + " bytes");
            ASSERT_TRUE(testing_support::WriteFileBytes(DataPath(name), bytes));
            PictureFile file;
            EXPECT_EQ(file.Load(DataPath(name)), PictureFile::Status::NotAPicture);
            EXPECT_NE(file.Error(), "");
            EXPECT_EQ(file.Width(), 0);
        }
    }
}

// Every prefix of every fixture is refused: the decoders of several formats would take a cut file
// for a whole picture (GIF, PCX, TGA, JPG) or read on for ever (PNG).
TEST(PictureFile, TruncatedFilesAreRefused)
{
    std::vector<std::string> files;
    for (const FormatCase& c : kPalettizedFormats)
    {
        ASSERT_TRUE(c.write(DataPath(c.file), testing_support::SmallIndexedPicture()));
        files.push_back(c.file);
    }
    // A single 8 x 8 block keeps the file short, which matters because the loop below writes and
    // loads one file for every possible length.
    ASSERT_TRUE(testing_support::WriteGreyJpeg(DataPath("grey.jpg"), 8, 8, std::vector<uint8_t>(64, 90)));
    files.push_back("grey.jpg");

    for (const std::string& name : files)
    {
        const std::vector<uint8_t> bytes = testing_support::ReadFileBytes(DataPath(name));
        // The prefix leaves the extension in place, so the cut file is still named as its own
        // format, and the whole file is not overwritten.
        const std::string cut = DataPath("cut-" + name);
        // Runs from the empty file to one byte short of the whole. The full length is left out
        // because that file is valid.
        for (size_t size = 0; size < bytes.size(); ++size)
        {
            SCOPED_TRACE(name + " cut to " + std::to_string(size) + " bytes");
            ASSERT_TRUE(testing_support::WriteFileBytes(
                cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size))));
            PictureFile file;
            EXPECT_EQ(file.Load(cut), PictureFile::Status::NotAPicture);
            EXPECT_EQ(file.Width(), 0);
            EXPECT_NE(file.Error(), "");
        }
    }
}

// A few bytes of header can declare a picture of gigabytes, which the decoders would allocate before
// reading a pixel.
TEST(PictureFile, PicturesDeclaringHugeSizesAreRefusedBeforeDecoding)
{
    using Patch = std::vector<std::pair<size_t, std::vector<uint8_t>>>;
    struct Case
    {
        FormatCase format;
        Patch patch; // offsets in the file and the bytes written there
        const char* error;
    };
    // BMP widths are little-endian: A0 86 01 00 is 100000. In the second case the height FFFFF000
    // is -4096, which marks top-down rows, and the message gives it without the sign. PCX stores
    // signed edges, so -32768 to 32767 is 32767 + 32768 + 1 = 65536 columns. PNG is big-endian: 00
    // 01 00 00 is 65536. Its header checksum is not recomputed after the patch, so the size must
    // be judged before a checksum error is reported.
    const Case cases[] = {
        {kPalettizedFormats[0], {{18, {0xA0, 0x86, 0x01, 0}}}, "BMP picture too large (100000 x 3 pixels)"},
        {kPalettizedFormats[0],
         {{18, {0x01, 0x10, 0, 0}}, {22, {0x00, 0xF0, 0xFF, 0xFF}}},
         "BMP picture too large (4097 x 4096 pixels)"},
        {kPalettizedFormats[1],
         {{4, {0x00, 0x80}}, {8, {0xFF, 0x7F}}},
         "PCX picture too large (65536 x 3 pixels)"},
        {kPalettizedFormats[2],
         {{12, {0xFF, 0xFF, 0xFF, 0xFF}}},
         "TGA picture too large (65535 x 65535 pixels)"},
        {kPalettizedFormats[4],
         {{6, {0xFF, 0xFF, 0xFF, 0xFF}}},
         "GIF picture too large (65535 x 65535 pixels)"},
        {kPalettizedFormats[5],
         {{16, {0, 1, 0, 0, 0, 1, 0, 0}}},
         "PNG picture too large (65536 x 65536 pixels)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.error);
        const std::string path = DataPath(c.format.file);
        ASSERT_TRUE(c.format.write(path, testing_support::SmallIndexedPicture()));
        std::vector<uint8_t> bytes = testing_support::ReadFileBytes(path);
        // Bytes are overwritten in place and the file keeps its length, so what is refused is the
        // declared size, not a cut file.
        for (const auto& [offset, patch] : c.patch)
            std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes));
        PictureFile file;
        EXPECT_EQ(file.Load(path), PictureFile::Status::NotAPicture);
        EXPECT_EQ(file.Error(), c.error);
        EXPECT_EQ(file.Width(), 0);
    }

    // The frame header of a JPEG: marker, length and precision, then height and width.
    const std::string path = DataPath("huge.jpg");
    ASSERT_TRUE(testing_support::WriteGreyJpeg(path, 8, 8, std::vector<uint8_t>(64, 90)));
    std::vector<uint8_t> bytes = testing_support::ReadFileBytes(path);
    const uint8_t frameHeader[] = {0xFF, 0xC0};
    const auto frame =
        std::search(bytes.begin(), bytes.end(), std::begin(frameHeader), std::end(frameHeader));
    // Without the marker, the fill below would write beyond the end of the vector.
    ASSERT_NE(frame, bytes.end());
    // Two bytes of marker, two of length and one of precision put the height at offset 5 and the
    // width at 7. Filling offsets 5 to 8 with FF makes both 65535.
    std::fill(frame + 5, frame + 9, 0xFF);
    ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes));
    PictureFile file;
    EXPECT_EQ(file.Load(path), PictureFile::Status::NotAPicture);
    EXPECT_EQ(file.Error(), "JPG picture too large (65535 x 65535 pixels)");
}

// The PCX decoder reads the bytes per line as a signed number and allocates a line of that many bytes
// before it looks at them.
TEST(PictureFile, PcxWithoutBytesPerLineIsRefused)
{
    constexpr size_t kBytesPerLine = 66;
    const std::string path = DataPath("small.pcx");
    ASSERT_TRUE(testing_support::WritePcx8(path, testing_support::SmallIndexedPicture()));
    const std::vector<uint8_t> good = testing_support::ReadFileBytes(path);
    // As signed 16-bit numbers these are 0, -1272 and -32768. None is a usable line length, and
    // they must share one error message.
    for (const uint16_t bytesPerLine : {0x0000, 0xFB08, 0x8000})
    {
        SCOPED_TRACE(bytesPerLine);
        std::vector<uint8_t> bytes = good;
        // PCX numbers are little-endian, so 0xFB08 is stored as 08 and then FB.
        bytes[kBytesPerLine] = static_cast<uint8_t>(bytesPerLine);
        bytes[kBytesPerLine + 1] = static_cast<uint8_t>(bytesPerLine >> 8);
        ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes));
        PictureFile file;
        EXPECT_EQ(file.Load(path), PictureFile::Status::NotAPicture);
        EXPECT_EQ(file.Error(), "damaged PCX picture: no bytes per line");
    }
}

namespace
{

// A 2 x 2 GIF of four colours whose image data are the given LZW codes, each of the given bits (clear 4,
// end 5).
struct LzwCode
{
    unsigned code;
    int bits;
};

std::vector<uint8_t> TinyGif(const std::vector<LzwCode>& codes)
{
    // The colour table flag byte 0x81 announces four colours, which are the twelve bytes appended
    // next. The final 2 of the image header is the minimum code size; it makes 4 the clear code, 5
    // the end code and 6 the first free entry, with codes starting at 3 bits.
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0};
    gif.insert(gif.end(), {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 255});
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2});
    std::vector<uint8_t> data;
    unsigned bits = 0;
    int count = 0;
    for (const LzwCode& code : codes)
    {
        // Codes are packed from the lowest bit up, with fewer than eight bits left waiting between
        // codes. The codes 4, 1 and 7 of 3 bits give 4 + 8 + 448 = 460, or 0x1CC: CC is written
        // and one bit waits. The end code 5 then makes 1 + 10 = 11, written last as 0B.
        bits |= code.code << count;
        for (count += code.bits; count >= 8; count -= 8, bits >>= 8)
            data.push_back(static_cast<uint8_t>(bits));
    }
    if (count > 0)
        data.push_back(static_cast<uint8_t>(bits));
    // A GIF data block gives its length in one byte, so the packed codes must not exceed 255
    // bytes.
    gif.push_back(static_cast<uint8_t>(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    // The zero-length block ends the image data, and 0x3B ends the file.
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

} // namespace

// The GIF decoder follows a code's links through its table without a bound: a code past the entries
// made so far can link them into a loop that overruns the decoder's stack.
TEST(PictureFile, GifCodesPastTheTableAreRefused)
{
    struct Case
    {
        const char* what;
        std::vector<LzwCode> codes;
        bool valid;
    };
    // The first code after a clear adds no entry; each later one adds the next, from 6 on. So 4,
    // 1, 6 is valid: 6 is being made and means 1, 1. After 4, 1, 7 only 6 is being made, so 7 is
    // refused. In 4, 1, 2, 6 the entries 6 and 7 get made, the width grows to 4 bits and 8 comes
    // next, so 9 is too far. The valid cases yield exactly the four pixels of the picture.
    const Case cases[] = {
        {"roots", {{4, 3}, {0, 3}, {1, 3}, {4, 3}, {2, 3}, {3, 3}, {5, 3}}, true},
        {"the entry being made", {{4, 3}, {1, 3}, {6, 3}, {4, 3}, {2, 3}, {5, 3}}, true},
        {"an entry made before, then codes of 4 bits", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}, true},
        {"past the entry being made", {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, false},
        {"past the entry being made, in 4 bits", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {9, 4}}, false},
        {"an entry right after a clear code", {{4, 3}, {6, 3}, {5, 3}}, false},
    };
    const std::string path = DataPath("tiny.gif");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testing_support::WriteFileBytes(path, TinyGif(c.codes)));
        PictureFile file;
        if (c.valid)
        {
            EXPECT_EQ(file.Load(path), PictureFile::Status::Ok) << file.Error();
        }
        else
        {
            EXPECT_EQ(file.Load(path), PictureFile::Status::NotAPicture);
            EXPECT_EQ(file.Error(), "damaged GIF picture: bad LZW codes");
        }
    }
}

TEST(PictureFile, AFailedLoadEmptiesAnEarlierPicture)
{
    const std::string path = DataPath("small.gif");
    ASSERT_TRUE(testing_support::WriteGif8(path, testing_support::SmallIndexedPicture()));
    PictureFile file;
    ASSERT_EQ(file.Load(path), PictureFile::Status::Ok) << file.Error();
    // Opening is the earliest step that can fail, and even then nothing of the first picture may
    // remain. Palette() has to stay readable on the emptied object, with its entries cleared.
    EXPECT_EQ(file.Load(DataPath("missing.gif")), PictureFile::Status::CannotOpen);
    EXPECT_EQ(file.Width(), 0);
    EXPECT_EQ(file.Height(), 0);
    EXPECT_EQ(file.ColorCount(), 0);
    EXPECT_EQ(file.Palette()[1].green, 0);
    EXPECT_TRUE(file.BottomUpRows().empty());
}
