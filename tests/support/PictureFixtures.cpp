/*
 * Writes small test pictures to disk: BMP, PCX, TGA and GIF are assembled byte by byte, while PNG
 * and JPEG go through QImage. The indexed writers pass their picture through IsValid first and
 * return false before writing when it is inconsistent. The hand-built ones gather the whole file
 * in a vector and return the result of WriteFileBytes. The Qt ones save first and then read the
 * file back, to confirm that the encoder chose the wanted pixel format.
 */
#include "tests/support/PictureFixtures.h"
#include "tests/support/TestFolders.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support
{

namespace
{

// 8 bytes of signature and four fields of 4 bytes make 24.
constexpr size_t kPngBitDepthOffset = 24; // signature, IHDR length and type, width, height
constexpr size_t kPngColourTypeOffset = 25;
constexpr uint8_t kPngColourTypePalette = 3;
constexpr uint8_t kPngColourTypeRgb = 2;
constexpr uint8_t kPngColourTypeRgba = 6;

// Low byte first, the order that BMP, PCX, TGA and GIF share.
void PutU16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

const uint8_t* RowOf(const IndexedPicture& picture, int y)
{
    return picture.pixels.data() + static_cast<size_t>(y) * picture.width;
}

// The exact pixel count is what keeps RowOf in bounds for rows 0 to height - 1, and 256 colours
// are the most a one-byte index can reach. The indices themselves are not compared with the
// palette size.
bool IsValid(const IndexedPicture& picture)
{
    return picture.width > 0 && picture.height > 0 && !picture.palette.empty() &&
           picture.palette.size() <= 256 &&
           picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height;
}

// Appends one PCX scan line: runs of up to 63 equal bytes; a single byte goes as it is unless its
// two top bits are set, which would mark it as a run count.
void PutPcxLine(std::vector<uint8_t>& out, const std::vector<uint8_t>& line)
{
    size_t x = 0;
    while (x < line.size())
    {
        size_t run = 1;
        while (x + run < line.size() && line[x + run] == line[x] && run < 63)
            ++run;
        // A lone C5 goes out as C1 C5, since a reader would take a bare C5 for a run of five.
        if (run > 1 || line[x] >= 0xC0)
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(line[x]);
        x += run;
    }
}

// Packs 9-bit LZW codes, least significant bit first.
class GifCodeWriter
{
public:
    void Put(unsigned code)
    {
        // Fewer than 8 bits are left over from the call before, so at most 16 are held here and
        // the loop emits one or two bytes. Code 256 followed by code 0 gives the bytes 00 01 and
        // leaves two zero bits.
        m_bits |= static_cast<uint32_t>(code) << m_bitCount;
        m_bitCount += kCodeWidth;
        while (m_bitCount >= 8)
        {
            m_bytes.push_back(static_cast<uint8_t>(m_bits & 0xFF));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
    // Flushes the last partial byte with its unused high bits zero. The leftover bits are not
    // cleared, so call it once, after the last code.
    std::vector<uint8_t> Finish()
    {
        if (m_bitCount > 0)
            m_bytes.push_back(static_cast<uint8_t>(m_bits & 0xFF));
        return m_bytes;
    }

    static constexpr int kCodeWidth = 9;

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

} // namespace

// The odd width of 5 makes BMP and PCX pad their rows, five colours do not fill a power-of-two GIF
// table, and the run of three 4s gives PCX something to compress. The rows differ, so a flipped
// picture shows.
IndexedPicture SmallIndexedPicture()
{
    IndexedPicture picture;
    picture.width = 5;
    picture.height = 3;
    picture.palette = {{200, 10, 30}, {20, 180, 60}, {40, 50, 220}, {250, 240, 5}, {90, 0, 130}};
    picture.pixels = {
        0, 1, 2, 3, 4, //
        4, 4, 4, 1, 0, //
        2, 3, 0, 0, 1, //
    };
    return picture;
}

bool WriteBmp8(const std::string& path, const IndexedPicture& picture)
{
    if (!IsValid(picture))
        return false;
    const uint32_t colours = static_cast<uint32_t>(picture.palette.size());
    // Rows are padded to a multiple of 4 bytes. For a 5 by 3 picture with five colours the stride
    // is 8, the pixels start at 74 and the file is 98 bytes long.
    const uint32_t stride = (static_cast<uint32_t>(picture.width) + 3) & ~3u;
    const uint32_t pixelOffset = 14 + 40 + 4 * colours;
    const uint32_t imageSize = stride * static_cast<uint32_t>(picture.height);

    std::vector<uint8_t> out = {'B', 'M'};
    PutU32(out, pixelOffset + imageSize);
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, 40); // info header size
    PutU32(out, static_cast<uint32_t>(picture.width));
    PutU32(out, static_cast<uint32_t>(picture.height)); // positive: bottom-up
    PutU16(out, 1);                                     // planes
    PutU16(out, 8);                                     // bits per pixel
    PutU32(out, 0);                                     // no compression
    PutU32(out, imageSize);
    PutU32(out, 2835); // 72 dpi
    PutU32(out, 2835);
    PutU32(out, colours);
    PutU32(out, 0);
    // BMP palette entries are blue, green, red and a zero byte.
    for (const RgbColour& c : picture.palette)
        out.insert(out.end(), {c.blue, c.green, c.red, 0});
    for (int y = picture.height - 1; y >= 0; --y)
    {
        out.insert(out.end(), RowOf(picture, y), RowOf(picture, y) + picture.width);
        out.resize(out.size() + (stride - picture.width), 0);
    }
    return WriteFileBytes(path, out);
}

bool WritePcx8(const std::string& path, const IndexedPicture& picture)
{
    if (!IsValid(picture))
        return false;
    // A width of 5 gives 6 bytes per line; the extra byte is a zero that is encoded with the row.
    const unsigned bytesPerLine = (static_cast<unsigned>(picture.width) + 1) & ~1u; // even
    std::vector<uint8_t> out = {0x0A, 5, 1, 8}; // maker, version, run-length encoding, bits per pixel
    PutU16(out, 0);
    PutU16(out, 0);
    // The header holds the last column and row, not the size: 4 and 2 for a 5 by 3 picture.
    PutU16(out, static_cast<unsigned>(picture.width - 1));
    PutU16(out, static_cast<unsigned>(picture.height - 1));
    PutU16(out, 72);
    PutU16(out, 72);
    out.resize(out.size() + 48 + 1, 0); // 16-colour palette, reserved byte
    out.push_back(1);                   // planes
    PutU16(out, bytesPerLine);
    PutU16(out, 1); // colour palette
    // Fills the header up to its fixed 128 bytes, where the scan lines begin.
    out.resize(128, 0);
    for (int y = 0; y < picture.height; ++y)
    {
        std::vector<uint8_t> line(RowOf(picture, y), RowOf(picture, y) + picture.width);
        line.resize(bytesPerLine, 0);
        // Each line is encoded on its own, so a run does not cross into the next row.
        PutPcxLine(out, line);
    }
    // Readers look for this marker 769 bytes before the end of the file, so 256 colours must
    // follow it however short the palette is; the missing ones are black.
    out.push_back(0x0C);
    for (size_t i = 0; i < 256; ++i)
    {
        const RgbColour c = i < picture.palette.size() ? picture.palette[i] : RgbColour{};
        out.insert(out.end(), {c.red, c.green, c.blue});
    }
    return WriteFileBytes(path, out);
}

bool WriteTga8(const std::string& path, const IndexedPicture& picture)
{
    if (!IsValid(picture))
        return false;
    std::vector<uint8_t> out = {0, 1, 1}; // no id, colour map, uncompressed colour-mapped
    PutU16(out, 0);                       // first map entry
    // The count takes 16 bits because a full palette of 256 does not fit in a byte.
    PutU16(out, static_cast<unsigned>(picture.palette.size()));
    out.push_back(24); // map entry bits
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<unsigned>(picture.width));
    PutU16(out, static_cast<unsigned>(picture.height));
    out.push_back(8); // bits per pixel
    out.push_back(0); // origin bottom left
    for (const RgbColour& c : picture.palette)
        out.insert(out.end(), {c.blue, c.green, c.red});
    // The bottom row goes first to match the origin set above, and TGA rows take no padding.
    for (int y = picture.height - 1; y >= 0; --y)
        out.insert(out.end(), RowOf(picture, y), RowOf(picture, y) + picture.width);
    return WriteFileBytes(path, out);
}

bool WriteGif8(const std::string& path, const IndexedPicture& picture)
{
    if (!IsValid(picture))
        return false;
    // A GIF colour table has a power-of-two size: five colours need 3 bits and a table of 8 with
    // three black fillers. A single colour still gets a table of 2, the smallest the header can
    // express.
    int tableBits = 1;
    while ((size_t{1} << tableBits) < picture.palette.size())
        ++tableBits;

    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutU16(out, static_cast<unsigned>(picture.width));
    PutU16(out, static_cast<unsigned>(picture.height));
    out.push_back(static_cast<uint8_t>(0x80 | 0x70 | (tableBits - 1))); // global table, 8-bit colour
    out.push_back(0);                                                   // background
    out.push_back(0);                                                   // aspect
    for (size_t i = 0; i < (size_t{1} << tableBits); ++i)
    {
        const RgbColour c = i < picture.palette.size() ? picture.palette[i] : RgbColour{};
        out.insert(out.end(), {c.red, c.green, c.blue});
    }
    out.push_back(0x2C); // image descriptor
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<unsigned>(picture.width));
    PutU16(out, static_cast<unsigned>(picture.height));
    out.push_back(0); // no local table, not interlaced

    // Minimum code size 8: clear 256, end 257, new entries from 258. Each literal after the first
    // adds an entry; a clear code every 250 literals keeps the table below 512, so codes stay 9 bits.
    constexpr unsigned kClear = 256;
    constexpr unsigned kEnd = 257;
    constexpr int kLiteralsPerClear = 250;
    // The code size is 8 even for a small palette, which makes the codes start at the 9 bits that
    // GifCodeWriter packs.
    out.push_back(8);
    GifCodeWriter codes;
    // Starting at the limit puts a clear code before the first pixel. 250 literals then add 249
    // entries, 258 to 506, before the next clear.
    int sinceClear = kLiteralsPerClear;
    for (uint8_t index : picture.pixels)
    {
        if (sinceClear == kLiteralsPerClear)
        {
            codes.Put(kClear);
            sinceClear = 0;
        }
        codes.Put(index);
        ++sinceClear;
    }
    codes.Put(kEnd);
    const std::vector<uint8_t> data = codes.Finish();
    // Data goes in sub-blocks led by a length byte, hence the 255 limit. 15 pixels make 17 codes,
    // or 153 bits, which fit in one block of 20 bytes.
    for (size_t pos = 0; pos < data.size(); pos += 255)
    {
        const size_t length = std::min<size_t>(255, data.size() - pos);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + length));
    }
    out.push_back(0);    // block terminator
    out.push_back(0x3B); // trailer
    return WriteFileBytes(path, out);
}

bool WritePng8(const std::string& path, const IndexedPicture& picture)
{
    if (!IsValid(picture))
        return false;
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const RgbColour& c : picture.palette)
        table.push_back(qRgb(c.red, c.green, c.blue));
    image.setColorTable(table);
    // Copied row by row because QImage aligns its scan lines to 4 bytes, while the picture's rows
    // are packed.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(y), RowOf(picture, y), static_cast<size_t>(picture.width));
    if (!image.save(QString::fromStdString(path), "PNG"))
        return false;
    // The encoder picks the stored format, so the header is checked for 8-bit palette pixels. On a
    // mismatch the result is false but the file stays on disk.
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return bytes.size() > kPngColourTypeOffset && bytes[kPngBitDepthOffset] == 8 &&
           bytes[kPngColourTypeOffset] == kPngColourTypePalette;
}

bool WriteGreyJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& levels)
{
    // One level per pixel is required, which keeps the row copies below within the vector.
    if (width <= 0 || height <= 0 || levels.size() != static_cast<size_t>(width) * height)
        return false;
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), levels.data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width));
    if (!image.save(QString::fromStdString(path), "JPG", 100))
        return false;
    // Qt reads a one-component JPEG as greyscale.
    return QImage(QString::fromStdString(path)).format() == QImage::Format_Grayscale8;
}

bool WriteColourJpeg(const std::string& path)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    // The colour changes at x = 8, the edge of an 8 by 8 JPEG block, so both halves are flat
    // within their blocks.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            image.setPixel(x, y, qRgb(20, 60, 210));
    if (!image.save(QString::fromStdString(path), "JPG", 100))
        return false;
    // Loading the file again shows that it decodes and did not turn into a greyscale picture.
    const QImage check(QString::fromStdString(path));
    return !check.isNull() && check.format() != QImage::Format_Grayscale8;
}

bool WriteTrueColourPng(const std::string& path, bool alpha)
{
    QImage image(5, 3, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The half-transparent fill gives the alpha channel real content, while the middle pixel set
    // next is opaque and differs in colour.
    image.fill(alpha ? qRgba(10, 20, 30, 128) : qRgb(10, 20, 30));
    image.setPixel(2, 1, qRgba(250, 5, 100, 255));
    if (!image.save(QString::fromStdString(path), "PNG"))
        return false;
    // Confirms that the alpha channel was kept or left out as asked.
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return bytes.size() > kPngColourTypeOffset &&
           bytes[kPngColourTypeOffset] == (alpha ? kPngColourTypeRgba : kPngColourTypeRgb);
}



} // namespace testing_support
