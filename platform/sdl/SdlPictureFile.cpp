#include "platform/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

namespace platform
{

namespace
{

using Bytes = std::vector<uint8_t>;

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct RWopsDeleter
{
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsDeleter>;

// Gives access to a surface's pixels for as long as it lives.
class SurfaceLock
{
public:
    explicit SurfaceLock(SDL_Surface* surface) : m_surface(SDL_MUSTLOCK(surface) ? surface : nullptr)
    {
        m_ok = !m_surface || SDL_LockSurface(m_surface) == 0;
    }
    ~SurfaceLock()
    {
        if (m_surface && m_ok)
            SDL_UnlockSurface(m_surface);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    bool Ok() const { return m_ok; }

private:
    SDL_Surface* m_surface;
    bool m_ok = false;
};

unsigned U16Le(const uint8_t* p)
{
    return p[0] | static_cast<unsigned>(p[1]) << 8;
}

size_t U16Be(const uint8_t* p)
{
    return static_cast<size_t>(p[0]) << 8 | p[1];
}

size_t U32Le(const uint8_t* p)
{
    return U16Le(p) | static_cast<size_t>(U16Le(p + 2)) << 16;
}

size_t U32Be(const uint8_t* p)
{
    return static_cast<size_t>(p[0]) << 24 | static_cast<size_t>(p[1]) << 16 |
           static_cast<size_t>(p[2]) << 8 | p[3];
}

// The width and height a picture's header declares; 0 where the file is too short to say.
struct PictureSize
{
    size_t width = 0;
    size_t height = 0;
};

// The decoders make the whole surface before they read a pixel, and some formats describe a large
// picture in few bytes: pictures past these sizes are refused before they are decoded.
constexpr size_t kMaxPictureSide = 8192;
constexpr size_t kMaxPicturePixels = 4096 * 4096;

bool IsWithinLimits(const PictureSize& size)
{
    return size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
           size.width * size.height <= kMaxPicturePixels;
}

// The decoders take a file that ends early for a whole picture (GIF, PCX, TGA, JPG) or read on past
// its end for ever (PNG). Each format's layout is therefore checked against the file's size first.

// Whether a PNG's chunks up to IEND all lie within the file.
bool PngIsWhole(const Bytes& bytes)
{
    constexpr size_t kSignatureSize = 8;
    constexpr size_t kChunkFrameSize = 12; // length, type, CRC
    size_t pos = kSignatureSize;
    while (pos <= bytes.size() && bytes.size() - pos >= kChunkFrameSize)
    {
        const size_t length = U32Be(&bytes[pos]);
        if (length > bytes.size() - pos - kChunkFrameSize)
            return false;
        if (std::memcmp(&bytes[pos + 4], "IEND", 4) == 0)
            return true;
        pos += kChunkFrameSize + length;
    }
    return false;
}

PictureSize PngSize(const Bytes& bytes)
{
    constexpr size_t kHeaderChunkType = 12; // after the signature and the chunk's length
    constexpr size_t kWidth = 16;
    constexpr size_t kHeight = 20;
    if (bytes.size() < kHeight + 4 || std::memcmp(&bytes[kHeaderChunkType], "IHDR", 4) != 0)
        return {};
    return {U32Be(&bytes[kWidth]), U32Be(&bytes[kHeight])};
}

// Whether the LZW codes of an image's data blocks (from pos, the first block's length) name only entries of
// the code table built so far. The decoder follows a code's links through the table without a bound, and
// codes past the table can link entries into a loop that overruns its stack.
bool GifCodesAreValid(const Bytes& bytes, size_t pos, int minCodeSize)
{
    constexpr int kMinCodeSize = 2;
    constexpr int kMaxRootCodeSize = 8;
    constexpr int kMaxCodeSize = 12;
    if (minCodeSize < kMinCodeSize || minCodeSize > kMaxRootCodeSize)
        return false;
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    int codeSize = minCodeSize + 1;
    unsigned next = clear + 2; // the table entry the next code adds
    bool first = true;         // the next code follows a clear code: a root, and it adds no entry
    uint32_t bits = 0;
    int bitCount = 0;
    while (pos < bytes.size() && bytes[pos] != 0)
    {
        const size_t blockEnd = std::min(bytes.size(), pos + 1 + bytes[pos]);
        for (++pos; pos < blockEnd; ++pos)
        {
            bits |= static_cast<uint32_t>(bytes[pos]) << bitCount;
            for (bitCount += 8; bitCount >= codeSize;)
            {
                const unsigned code = bits & ((1u << codeSize) - 1);
                bits >>= codeSize;
                bitCount -= codeSize;
                if (code == clear)
                {
                    codeSize = minCodeSize + 1;
                    next = clear + 2;
                    first = true;
                }
                else if (code == end)
                {
                    return true;
                }
                else if (first)
                {
                    if (code >= clear)
                        return false;
                    first = false;
                }
                else if (code > next)
                {
                    return false;
                }
                else if (next < (1u << kMaxCodeSize) && ++next == (1u << codeSize) && codeSize < kMaxCodeSize)
                {
                    ++codeSize;
                }
            }
        }
    }
    return true;
}

struct GifLayout
{
    int colours = 0;        // the size of the first image's colour table (its own, else the global one)
    bool whole = false;     // the blocks up to the trailer are all in the file
    bool validCodes = true; // every image's LZW codes are valid
    PictureSize size;       // the larger of the logical screen's and the first image's sides
};

GifLayout InspectGif(const Bytes& bytes)
{
    constexpr size_t kHeaderSize = 13; // signature, version, logical screen descriptor
    constexpr size_t kScreenWidth = 6;
    constexpr size_t kScreenHeight = 8;
    constexpr size_t kScreenFlags = 10;
    constexpr size_t kDescriptorSize = 9; // after its introducer: left, top, width, height, flags
    constexpr size_t kImageWidth = 4;
    constexpr size_t kImageHeight = 6;
    constexpr size_t kImageFlags = 8;
    constexpr uint8_t kHasTable = 0x80;
    constexpr uint8_t kExtension = 0x21;
    constexpr uint8_t kImageDescriptor = 0x2C;
    constexpr uint8_t kTrailer = 0x3B;
    const auto tableSize = [](uint8_t flags) { return (flags & kHasTable) ? 2 << (flags & 7) : 0; };
    const size_t size = bytes.size();
    // Skips data blocks up to and past the empty one; false when the file ends first.
    const auto skipBlocks = [&](size_t& pos)
    {
        while (pos < size && bytes[pos] != 0)
            pos += 1 + static_cast<size_t>(bytes[pos]);
        return pos++ < size;
    };

    GifLayout layout;
    if (size < kHeaderSize)
        return layout;
    layout.size = {U16Le(&bytes[kScreenWidth]), U16Le(&bytes[kScreenHeight])};
    const int globalColours = tableSize(bytes[kScreenFlags]);
    size_t pos = kHeaderSize + 3 * static_cast<size_t>(globalColours);
    bool firstImage = true;
    while (pos < size)
    {
        const uint8_t block = bytes[pos++];
        if (block == kTrailer)
        {
            layout.whole = !firstImage;
            return layout;
        }
        if (block == kImageDescriptor)
        {
            if (size - pos < kDescriptorSize)
                return layout;
            const int localColours = tableSize(bytes[pos + kImageFlags]);
            if (firstImage)
            {
                layout.colours = localColours ? localColours : globalColours;
                layout.size.width = std::max<size_t>(layout.size.width, U16Le(&bytes[pos + kImageWidth]));
                layout.size.height = std::max<size_t>(layout.size.height, U16Le(&bytes[pos + kImageHeight]));
            }
            firstImage = false;
            pos += kDescriptorSize + 3 * static_cast<size_t>(localColours) + 1; // and the LZW code size
            if (pos > size || !GifCodesAreValid(bytes, pos, bytes[pos - 1]))
                layout.validCodes = false;
        }
        else if (block == kExtension)
        {
            ++pos; // label
        }
        else
        {
            return layout;
        }
        if (!skipBlocks(pos))
            return layout;
    }
    return layout;
}

bool GifIsWhole(const Bytes& bytes)
{
    return InspectGif(bytes).whole;
}

PictureSize GifSize(const Bytes& bytes)
{
    return InspectGif(bytes).size;
}

const char* GifFault(const Bytes& bytes)
{
    return InspectGif(bytes).validCodes ? nullptr : "bad LZW codes";
}

// Sides of 16 bits each that a header gives at two offsets.
PictureSize Sides16(const Bytes& bytes, size_t width, size_t height)
{
    if (bytes.size() < std::max(width, height) + 2)
        return {};
    return {U16Le(&bytes[width]), U16Le(&bytes[height])};
}

// An 8-bit PCX keeps its palette in the last 769 bytes: a marker, then 256 colours.
bool PcxIsWhole(const Bytes& bytes)
{
    constexpr size_t kHeaderSize = 128;
    constexpr size_t kBitsPerPixel = 3;
    constexpr size_t kPlanes = 65;
    constexpr size_t kPaletteSize = 1 + 256 * 3;
    constexpr uint8_t kPaletteMarker = 0x0C;
    if (bytes.size() < kHeaderSize)
        return false;
    if (bytes[kBitsPerPixel] != 8 || bytes[kPlanes] != 1)
        return true;
    return bytes.size() >= kHeaderSize + kPaletteSize && bytes[bytes.size() - kPaletteSize] == kPaletteMarker;
}

// The PCX decoder reads the header's 16-bit numbers as signed ones.
int S16Le(const uint8_t* p)
{
    const int n = static_cast<int>(U16Le(p));
    return n & 0x8000 ? n - 0x10000 : n;
}

PictureSize PcxSize(const Bytes& bytes)
{
    constexpr size_t kXMin = 4;
    constexpr size_t kYMax = 10;
    if (bytes.size() < kYMax + 2)
        return {};
    const auto side = [&bytes](size_t min)
    {
        const int n = S16Le(&bytes[min + 4]) - S16Le(&bytes[min]) + 1;
        return n > 0 ? static_cast<size_t>(n) : 0;
    };
    return {side(kXMin), side(kXMin + 2)};
}

// The decoder allocates a line of the bytes per line times the planes before it checks them, and a
// negative count asks for all memory.
const char* PcxHeaderFault(const Bytes& bytes)
{
    constexpr size_t kBytesPerLine = 66;
    if (bytes.size() < kBytesPerLine + 2 || S16Le(&bytes[kBytesPerLine]) <= 0)
        return "no bytes per line";
    return nullptr;
}

PictureSize TgaSize(const Bytes& bytes)
{
    return Sides16(bytes, 12, 14);
}

// A BMP's info header gives 16-bit sides in its oldest form, else signed 32-bit ones (a negative height
// for a top-down picture).
PictureSize BmpSize(const Bytes& bytes)
{
    constexpr size_t kInfoSize = 14;
    constexpr size_t kCoreInfoSize = 12;
    constexpr size_t kWidth = 18;
    constexpr size_t kHeight = 22;
    if (bytes.size() < kInfoSize + 4)
        return {};
    if (U32Le(&bytes[kInfoSize]) == kCoreInfoSize)
        return Sides16(bytes, kWidth, kWidth + 2);
    if (bytes.size() < kHeight + 4)
        return {};
    const auto magnitude = [](size_t n) { return n & 0x80000000u ? 0x100000000u - n : n; };
    return {magnitude(U32Le(&bytes[kWidth])), magnitude(U32Le(&bytes[kHeight]))};
}

// Whether the pixels that a TGA's header promises are all in the file; run-length packets are walked.
bool TgaIsWhole(const Bytes& bytes)
{
    constexpr size_t kHeaderSize = 18;
    if (bytes.size() < kHeaderSize)
        return false;
    const uint8_t* header = bytes.data();
    const size_t idLength = header[0];
    const bool hasMap = header[1] != 0;
    const uint8_t type = header[2];
    const size_t mapLength = U16Le(header + 5);
    const size_t mapEntryBytes = (header[7] + 7u) / 8;
    const size_t pixelCount = static_cast<size_t>(U16Le(header + 12)) * U16Le(header + 14);
    const size_t pixelBytes = (header[16] + 7u) / 8;

    size_t pos = kHeaderSize + idLength + (hasMap ? mapLength * mapEntryBytes : 0);
    if (pos > bytes.size())
        return false;
    const size_t left = bytes.size() - pos;
    switch (type)
    {
    case 1:
    case 2:
    case 3:
        return pixelBytes == 0 || pixelCount <= left / pixelBytes;
    case 9:
    case 10:
    case 11:
    {
        size_t pixels = 0;
        while (pixels < pixelCount)
        {
            if (pos >= bytes.size())
                return false;
            const uint8_t packet = bytes[pos++];
            const size_t count = (packet & 0x7Fu) + 1;
            const size_t packetBytes = (packet & 0x80) ? pixelBytes : count * pixelBytes;
            if (packetBytes > bytes.size() - pos)
                return false;
            pos += packetBytes;
            pixels += count;
        }
        return true;
    }
    default:
        return true; // the decoder refuses the type itself
    }
}

struct JpegLayout
{
    int components = 0; // in the frame header; 0 when there is none before the first scan
    bool whole = false; // the end-of-image marker follows the first scan
    PictureSize size;   // of the frame header
};

bool IsJpegFrameHeader(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

JpegLayout InspectJpeg(const Bytes& bytes)
{
    constexpr uint8_t kStartOfScan = 0xDA;
    constexpr uint8_t kEndOfImage = 0xD9;
    const size_t size = bytes.size();
    JpegLayout layout;
    if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return layout;
    size_t pos = 2;
    while (pos + 2 <= size)
    {
        if (bytes[pos] != 0xFF)
            return layout;
        const uint8_t marker = bytes[pos + 1];
        if (marker == 0xFF)
        {
            ++pos; // fill byte
            continue;
        }
        pos += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        if (marker == kEndOfImage || pos + 2 > size)
            return layout;
        const size_t length = U16Be(&bytes[pos]);
        if (length < 2 || length > size - pos)
            return layout;
        if (IsJpegFrameHeader(marker) && length >= 8)
        {
            // After the length and the precision: height, width and the component count.
            layout.size = {U16Be(&bytes[pos + 5]), U16Be(&bytes[pos + 3])};
            layout.components = bytes[pos + 7];
        }
        pos += length;
        if (marker == kStartOfScan)
        {
            // Inside coded data a 0xFF byte is always followed by 0 or a restart marker.
            for (; pos + 2 <= size; ++pos)
            {
                if (bytes[pos] == 0xFF && bytes[pos + 1] == kEndOfImage)
                {
                    layout.whole = true;
                    break;
                }
            }
            return layout;
        }
    }
    return layout;
}

bool JpegIsWhole(const Bytes& bytes)
{
    return InspectJpeg(bytes).whole;
}

PictureSize JpegSize(const Bytes& bytes)
{
    return InspectJpeg(bytes).size;
}

// The formats taken, each loaded by its own decoder only: the library's other decoders never see
// the file.
struct Codec
{
    const char* name;
    int (*is)(SDL_RWops*);
    SDL_Surface* (*load)(SDL_RWops*);
    bool (*isWhole)(const Bytes&); // null where the decoder checks its reads itself
    PictureSize (*size)(const Bytes&);
    // A fault the decoder would take on trust: its reason, else null. Null where there is none.
    const char* (*fault)(const Bytes&);
};

constexpr Codec kBmpCodec = {"BMP", IMG_isBMP, IMG_LoadBMP_RW, nullptr, BmpSize, nullptr};
constexpr Codec kGifCodec = {"GIF", IMG_isGIF, IMG_LoadGIF_RW, GifIsWhole, GifSize, GifFault};
constexpr Codec kJpgCodec = {"JPG", IMG_isJPG, IMG_LoadJPG_RW, JpegIsWhole, JpegSize, nullptr};
constexpr Codec kPngCodec = {"PNG", IMG_isPNG, IMG_LoadPNG_RW, PngIsWhole, PngSize, nullptr};
constexpr Codec kPcxCodec = {"PCX", IMG_isPCX, IMG_LoadPCX_RW, PcxIsWhole, PcxSize, PcxHeaderFault};
constexpr const Codec* kDetectedCodecs[] = {&kBmpCodec, &kGifCodec, &kJpgCodec, &kPngCodec, &kPcxCodec};
// TGA has no signature; it is taken by the file's extension.
constexpr Codec kTgaCodec = {"TGA", nullptr, IMG_LoadTGA_RW, TgaIsWhole, TgaSize, nullptr};

void InitImageLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG); });
}

bool ReadWholeFile(const std::string& path, Bytes& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.seekg(0, std::ios::end))
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || !in.seekg(0, std::ios::beg))
        return false;
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return in.gcount() == size;
}

bool HasTgaExtension(std::string_view path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".tga";
}

const Codec* FindCodec(SDL_RWops* rw, std::string_view path)
{
    for (const Codec* codec : kDetectedCodecs)
    {
        if (codec->is(rw))
            return codec;
    }
    return HasTgaExtension(path) ? &kTgaCodec : nullptr;
}

} // namespace

PictureFile::Status PictureFile::Load(std::string_view path)
{
    Clear();
    const auto fail = [this](Status status, std::string error)
    {
        Clear();
        m_error = std::move(error);
        return status;
    };
    const std::string notAPicture = "not a GIF, PNG, PCX, BMP, JPG or TGA picture";

    Bytes bytes;
    if (!ReadWholeFile(std::string(path), bytes))
        return fail(Status::CannotOpen, "cannot read the file");
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return fail(Status::NotAPicture, notAPicture);

    InitImageLibrary();
    RWopsPtr rw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    if (!rw)
        return fail(Status::NotAPicture, std::string("cannot decode the file: ") + SDL_GetError());
    const Codec* codec = FindCodec(rw.get(), path);
    if (!codec)
        return fail(Status::NotAPicture, notAPicture);
    const std::string damaged = std::string("damaged ") + codec->name + " picture";
    if (const PictureSize size = codec->size(bytes); !IsWithinLimits(size))
    {
        return fail(Status::NotAPicture, std::string(codec->name) + " picture too large (" +
                                             std::to_string(size.width) + " x " +
                                             std::to_string(size.height) + " pixels)");
    }
    if (codec->isWhole && !codec->isWhole(bytes))
        return fail(Status::NotAPicture, damaged + ": the file ends early");
    if (const char* fault = codec->fault ? codec->fault(bytes) : nullptr)
        return fail(Status::NotAPicture, damaged + ": " + fault);
    SurfacePtr surface(codec->load(rw.get()));
    if (!surface)
        return fail(Status::NotAPicture, damaged + ": " + SDL_GetError());
    if (surface->w <= 0 || surface->h <= 0)
        return fail(Status::NotAPicture, damaged + ": no pixels");

    const SDL_PixelFormat* format = surface->format;
    const bool palettized = format->BitsPerPixel == 8 && format->palette;
    // The JPEG decoder gives greyscale pictures as RGB; they are taken with a grey palette.
    const bool greyJpeg = !palettized && codec == &kJpgCodec && InspectJpeg(bytes).components == 1;
    if (!palettized && !greyJpeg)
    {
        return fail(Status::NotPalettized, std::string("not an 8-bit palettized picture (") + codec->name +
                                               ", " + std::to_string(format->BitsPerPixel) +
                                               " bits per pixel)");
    }
    if (greyJpeg)
    {
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!surface)
            return fail(Status::NotAPicture, damaged + ": " + SDL_GetError());
    }
    SurfaceLock lock(surface.get());
    if (!lock.Ok())
        return fail(Status::NotAPicture, damaged + ": " + SDL_GetError());

    m_width = surface->w;
    m_height = surface->h;
    m_bitsPerPixel = 8;
    m_pixels.resize(static_cast<size_t>(m_width) * m_height);
    const auto* source = static_cast<const uint8_t*>(surface->pixels);
    if (greyJpeg)
    {
        m_colorCount = 256;
        for (int i = 0; i < 256; ++i)
        {
            const auto level = static_cast<uint8_t>(i);
            m_palette[i] = PaletteEntry{level, level, level, 0};
        }
        for (int y = 0; y < m_height; ++y)
        {
            const uint8_t* row = source + static_cast<size_t>(y) * surface->pitch;
            uint8_t* target = m_pixels.data() + static_cast<size_t>(y) * m_width;
            for (int x = 0; x < m_width; ++x)
                target[x] = row[static_cast<size_t>(x) * 3]; // red; green and blue are the same
        }
        return Status::Ok;
    }

    const SDL_Palette* palette = format->palette;
    m_colorCount = std::clamp(palette->ncolors, 0, 256);
    // The GIF decoder leaves the palette entries past the file's colour table white.
    if (codec == &kGifCodec)
        m_colorCount = std::min(m_colorCount, InspectGif(bytes).colours);
    for (int i = 0; i < m_colorCount; ++i)
    {
        const SDL_Color& colour = palette->colors[i];
        m_palette[i] = PaletteEntry{colour.b, colour.g, colour.r, 0};
    }
    for (int y = 0; y < m_height; ++y)
    {
        std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_width,
                    source + static_cast<size_t>(y) * surface->pitch, static_cast<size_t>(m_width));
    }
    return Status::Ok;
}

std::vector<uint8_t> PictureFile::BottomUpRows() const
{
    const size_t stride = (static_cast<size_t>(m_width) + 3) & ~static_cast<size_t>(3);
    std::vector<uint8_t> rows(stride * m_height, 0);
    for (int y = 0; y < m_height; ++y)
        std::copy_n(Row(y), m_width, rows.data() + (m_height - 1 - y) * stride);
    return rows;
}

void PictureFile::Clear()
{
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
    m_colorCount = 0;
    m_palette = {};
    m_pixels.clear();
    m_error.clear();
}

} // namespace platform
