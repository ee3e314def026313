// A picture file for upload, loaded through the platform's picture file as the editor loads one. The first
// byte picks the file's extension (the format of a TGA is known by it alone); the rest is the file.
#include "fuzz/FuzzSupport.h"
#include "platform/PictureFile.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <string>

namespace
{

// Where the entry leaves what it read, so that the reads stay.
volatile unsigned g_nPixelSum = 0;

constexpr const char* kExtensions[] = {".gif", ".png", ".pcx", ".bmp", ".jpg", ".tga"};
enum Extension : uint8_t
{
    kGif,
    kPng,
    kPcx,
    kBmp,
    kJpg,
    kTga,
};

// The seeds' picture: 8 x 4 pixels of 16 colours.
constexpr int kWidth = 8;
constexpr int kHeight = 4;
constexpr int kColours = 16;

uint8_t PixelAt(int x, int y)
{
    return static_cast<uint8_t>((x + 3 * y) % kColours);
}

std::array<uint8_t, 3> ColourRgb(int i)
{
    return {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), static_cast<uint8_t>(i * 8)};
}

void Put16Le(fuzz::Bytes& out, uint32_t n)
{
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
}

void Put32Le(fuzz::Bytes& out, uint32_t n)
{
    Put16Le(out, n & 0xFFFF);
    Put16Le(out, n >> 16);
}

void Put32Be(fuzz::Bytes& out, uint32_t n)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(n >> shift));
}

void PutBytes(fuzz::Bytes& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}

// A BMP of bits 8 (with the palette) or 24, bottom-up.
fuzz::Bytes MakeBmp(int nBits)
{
    constexpr uint32_t kHeadersSize = 14 + 40;
    const uint32_t nPaletteSize = nBits == 8 ? 4 * kColours : 0;
    const uint32_t nStride = (kWidth * nBits / 8 + 3) / 4 * 4;
    const uint32_t nPixelsAt = kHeadersSize + nPaletteSize;
    fuzz::Bytes out{'B', 'M'};
    Put32Le(out, nPixelsAt + nStride * kHeight);
    Put32Le(out, 0);
    Put32Le(out, nPixelsAt);
    Put32Le(out, 40);
    Put32Le(out, kWidth);
    Put32Le(out, kHeight);
    Put16Le(out, 1);
    Put16Le(out, static_cast<uint32_t>(nBits));
    Put32Le(out, 0);
    Put32Le(out, nStride * kHeight);
    Put32Le(out, 2835);
    Put32Le(out, 2835);
    Put32Le(out, nBits == 8 ? kColours : 0);
    Put32Le(out, 0);
    for (int i = 0; nBits == 8 && i < kColours; ++i)
    {
        const std::array<uint8_t, 3> rgb = ColourRgb(i);
        PutBytes(out, {rgb[2], rgb[1], rgb[0], 0});
    }
    for (int y = kHeight - 1; y >= 0; --y)
    {
        fuzz::Bytes row;
        for (int x = 0; x < kWidth; ++x)
        {
            if (nBits == 8)
                row.push_back(PixelAt(x, y));
            else
                row.insert(row.end(), {ColourRgb(PixelAt(x, y))[2], ColourRgb(PixelAt(x, y))[1],
                                       ColourRgb(PixelAt(x, y))[0]});
        }
        row.resize(nStride, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// An 8-bit PCX, run-length coded, with its 256-colour palette at the end.
fuzz::Bytes MakePcx()
{
    fuzz::Bytes out{0x0A, 5, 1, 8};
    Put16Le(out, 0);
    Put16Le(out, 0);
    Put16Le(out, kWidth - 1);
    Put16Le(out, kHeight - 1);
    Put16Le(out, 72);
    Put16Le(out, 72);
    out.resize(65, 0); // the 16-colour map and a reserved byte
    out.push_back(1);  // planes
    Put16Le(out, kWidth);
    Put16Le(out, 1);
    out.resize(128, 0);
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; x += 2)
            PutBytes(out, {0xC2, PixelAt(x, y)}); // a run of two
    }
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i)
    {
        const std::array<uint8_t, 3> rgb = ColourRgb(i % kColours);
        out.insert(out.end(), rgb.begin(), rgb.end());
    }
    return out;
}

// A colour-mapped TGA, top-down, raw (type 1) or run-length coded (type 9).
fuzz::Bytes MakeTga(bool bRunLength)
{
    fuzz::Bytes out{0, 1, static_cast<uint8_t>(bRunLength ? 9 : 1)};
    Put16Le(out, 0);
    Put16Le(out, kColours);
    out.push_back(24);
    Put16Le(out, 0);
    Put16Le(out, 0);
    Put16Le(out, kWidth);
    Put16Le(out, kHeight);
    PutBytes(out, {8, 0x20});
    for (int i = 0; i < kColours; ++i)
    {
        const std::array<uint8_t, 3> rgb = ColourRgb(i);
        PutBytes(out, {rgb[2], rgb[1], rgb[0]});
    }
    for (int y = 0; y < kHeight; ++y)
    {
        if (bRunLength)
            PutBytes(out, {0x83, PixelAt(0, y), static_cast<uint8_t>(kWidth - 5)}); // a run of four, then raw
        for (int x = bRunLength ? 4 : 0; x < kWidth; ++x)
            out.push_back(PixelAt(x, y));
    }
    return out;
}

// A GIF whose LZW codes each follow a clear code, so that the code size stays at its first width.
fuzz::Bytes MakeGif()
{
    constexpr int kMinCodeSize = 4;
    constexpr uint32_t kClear = 1u << kMinCodeSize;
    constexpr uint32_t kEnd = kClear + 1;
    constexpr int kCodeBits = kMinCodeSize + 1;
    fuzz::Bytes out{'G', 'I', 'F', '8', '9', 'a'};
    Put16Le(out, kWidth);
    Put16Le(out, kHeight);
    PutBytes(out, {0xF3, 0, 0}); // a global table of 16 colours
    for (int i = 0; i < kColours; ++i)
    {
        const std::array<uint8_t, 3> rgb = ColourRgb(i);
        out.insert(out.end(), rgb.begin(), rgb.end());
    }
    out.push_back(0x2C);
    for (uint32_t n : {0u, 0u, uint32_t{kWidth}, uint32_t{kHeight}})
        Put16Le(out, n);
    PutBytes(out, {0, kMinCodeSize});
    fuzz::Bytes codes;
    uint32_t nBits = 0;
    int nBitCount = 0;
    const auto putCode = [&](uint32_t code)
    {
        nBits |= code << nBitCount;
        for (nBitCount += kCodeBits; nBitCount >= 8; nBitCount -= 8, nBits >>= 8)
            codes.push_back(static_cast<uint8_t>(nBits));
    };
    for (int y = 0; y < kHeight; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            putCode(kClear);
            putCode(PixelAt(x, y));
        }
    }
    putCode(kEnd);
    if (nBitCount > 0)
        codes.push_back(static_cast<uint8_t>(nBits));
    out.push_back(static_cast<uint8_t>(codes.size()));
    out.insert(out.end(), codes.begin(), codes.end());
    PutBytes(out, {0, 0x3B});
    return out;
}

uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutPngChunk(fuzz::Bytes& out, const char* pType, const fuzz::Bytes& data)
{
    Put32Be(out, static_cast<uint32_t>(data.size()));
    const size_t nTypeAt = out.size();
    out.insert(out.end(), pType, pType + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32Be(out, Crc32(&out[nTypeAt], out.size() - nTypeAt));
}

// An 8-bit palettized PNG, its rows in one stored deflate block.
fuzz::Bytes MakePng()
{
    fuzz::Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fuzz::Bytes header;
    Put32Be(header, kWidth);
    Put32Be(header, kHeight);
    PutBytes(header, {8, 3, 0, 0, 0});
    PutPngChunk(out, "IHDR", header);
    fuzz::Bytes palette;
    for (int i = 0; i < kColours; ++i)
    {
        const std::array<uint8_t, 3> rgb = ColourRgb(i);
        palette.insert(palette.end(), rgb.begin(), rgb.end());
    }
    PutPngChunk(out, "PLTE", palette);
    fuzz::Bytes rows;
    for (int y = 0; y < kHeight; ++y)
    {
        rows.push_back(0); // no filter
        for (int x = 0; x < kWidth; ++x)
            rows.push_back(PixelAt(x, y));
    }
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : rows)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    fuzz::Bytes zlib{0x78, 0x01, 1};
    Put16Le(zlib, static_cast<uint32_t>(rows.size()));
    Put16Le(zlib, static_cast<uint32_t>(~rows.size() & 0xFFFF));
    zlib.insert(zlib.end(), rows.begin(), rows.end());
    Put32Be(zlib, b << 16 | a);
    PutPngChunk(out, "IDAT", zlib);
    PutPngChunk(out, "IEND", {});
    return out;
}

// An 8 x 8 greyscale baseline JPEG: one block, every coefficient 0, each Huffman table a single 1-bit code.
fuzz::Bytes MakeGreyJpeg()
{
    fuzz::Bytes out{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1);
    PutBytes(out, {0xFF, 0xC0, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0});
    for (uint8_t nClass : {0x00, 0x10})
    {
        PutBytes(out, {0xFF, 0xC4, 0, 20, nClass, 1});
        out.insert(out.end(), 15, 0);
        out.push_back(0); // DC difference 0, or end of block
    }
    PutBytes(out, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0});
    PutBytes(out, {0x3F, 0xFF, 0xD9}); // two 0 bits, padded with ones
    return out;
}

fuzz::Bytes WithExtension(Extension extension, fuzz::Bytes file)
{
    file.insert(file.begin(), extension);
    return file;
}

std::vector<fuzz::Bytes> PictureSeeds()
{
    return {WithExtension(kBmp, MakeBmp(8)),    WithExtension(kBmp, MakeBmp(24)),
            WithExtension(kPcx, MakePcx()),     WithExtension(kTga, MakeTga(false)),
            WithExtension(kTga, MakeTga(true)), WithExtension(kGif, MakeGif()),
            WithExtension(kPng, MakePng()),     WithExtension(kJpg, MakeGreyJpeg())};
}

} // namespace

VELMORAN_FUZZ_TARGET(picture_file, PictureSeeds)
{
    if (nSize == 0)
        return;
    const std::string name = std::string("FuzzPicture") + kExtensions[pData[0] % std::size(kExtensions)];
    if (!fuzz::WriteDataFile(name, pData + 1, nSize - 1))
        return;
    platform::PictureFile file;
    if (file.Load(fuzz::UseKitDataFolder() + "/" + name) != platform::PictureFile::Status::Ok)
        return;
    // Every pixel and palette entry is read, as the upload reads them.
    unsigned nSum = 0;
    for (int y = 0; y < file.Height(); ++y)
    {
        for (int x = 0; x < file.Width(); ++x)
            nSum += file.Row(y)[x];
    }
    for (const platform::PaletteEntry& entry : file.Palette())
        nSum += entry.red + entry.green + entry.blue;
    for (uint8_t index : file.BottomUpRows())
        nSum += index;
    g_nPixelSum = nSum;
}
