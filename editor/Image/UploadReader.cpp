/*
 * Turns a picture file or the bytes of a one-bit BMP into stored picture data, or into a refusal
 * with the message to show. Both readers follow the same order: load, check the size, transpose if
 * asked, then size a buffer and write into it. The caller learns the outcome from the result
 * alone, since nothing is displayed here. The remaining functions supply the texts, size estimates
 * and file name rules that go with an upload.
 */
#include "editor/Image/UploadReader.h"

#include "engine/base/Utilities.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/VqEncoder.h"
#include "platform/PictureFile.h"

#include <cstdio>

namespace
{

constexpr const char* kLoadError = "Error loading picture.";
// Used for every VQ mode other than 1, so mode 2 and mode 7 both give 512 codewords.
constexpr uint32_t kVqMode16Codewords = 512;
constexpr uint32_t kCodewordBytes = 8;

CUploadResult Refusal(const std::string& message, platform::MessageKind kind)
{
    CUploadResult result;
    result.message = message;
    result.kind = kind;
    return result;
}

template <typename... TArgs> std::string Format(const char* pFormat, TArgs... args)
{
    // Longer text is cut to 127 characters and stays terminated. The arguments go to a C variadic
    // function, so their types must match the format exactly; callers cast sizes to unsigned long
    // for %lu.
    char text[128];
    std::snprintf(text, sizeof text, pFormat, args...);
    return text;
}

imaging::IndexedImage IndexedImageOf(const platform::PictureFile& file)
{
    imaging::IndexedImage image;
    image.m_nWidth = static_cast<uint32_t>(file.Width());
    image.m_nHeight = static_cast<uint32_t>(file.Height());
    image.m_pixels.reserve(static_cast<size_t>(file.Width()) * file.Height());
    // Copied row by row through Row, so the rows need not lie next to each other in the file
    // object, while m_pixels ends up packed with Width() indices per row.
    for (int y = 0; y < file.Height(); ++y)
        image.m_pixels.insert(image.m_pixels.end(), file.Row(y), file.Row(y) + file.Width());
    for (const platform::PaletteEntry& entry : file.Palette())
    {
        imaging::Rgb32Pixel pixel;
        pixel.m_nRed = entry.red;
        pixel.m_nGreen = entry.green;
        pixel.m_nBlue = entry.blue;
        image.m_palette.push_back(pixel);
    }
    return image;
}

// In both branches the buffer gets its exact size from the matching size function before the
// writer fills it; a false result comes from the writer.
bool EncodeStored(const imaging::IndexedImage& image, int nVqMode, bool bSprite, std::vector<uint8_t>& data)
{
    if (nVqMode == 0)
    {
        data.resize(PalPictureSize(image));
        return WritePalPicture(image, data.data(), static_cast<uint32_t>(data.size()), bSprite);
    }
    imaging::vq::SDCodec codec;
    codec.m_nCodebookSize = nVqMode == 1 ? kVq8MaxCodewords : kVqMode16Codewords;
    imaging::vq::VQImage vq;
    // The encoder works on colours, not palette indices, so the palette is resolved first.
    const imaging::Image<imaging::Rgb32Pixel> rgb = image.ToImage();
    if (bSprite)
        codec.EncodeSprite(rgb, vq);
    else
        codec.Encode(rgb, vq);
    data.resize(VQPictureSize(vq));
    return WriteVQPicture(vq, data.data(), static_cast<uint32_t>(data.size()), bSprite);
}

} // namespace

// Tests too small, then too large, then odd, and reports the first that applies. kind is written
// on every path, even when the size passes, so callers may leave it uninitialised.
std::string CheckUploadSize(int nWidth, int nHeight, const CUploadLimits& limits, const char* pOddMessage,
                            platform::MessageKind& kind)
{
    // Exact needs both sides fixed. Limits of 64x64 to 64x64 refuse 32x64 with "exactly 64x64",
    // while 64x32 to 64x64 refuse 60x32 with "at least 64x32".
    const bool bExact = limits.nMinWidth == limits.nMaxWidth && limits.nMinHeight == limits.nMaxHeight;
    kind = platform::MessageKind::Stop;
    if (nWidth < limits.nMinWidth || nHeight < limits.nMinHeight)
        return Format("The picture must be %s %lux%lu.", bExact ? "exactly" : "at least",
                      static_cast<unsigned long>(limits.nMinWidth),
                      static_cast<unsigned long>(limits.nMinHeight));
    if (nWidth > limits.nMaxWidth || nHeight > limits.nMaxHeight)
        return Format(
            bExact ? "The picture must be exactly %lux%lu." : "The picture mustn't be larger than %lux%lu.",
            static_cast<unsigned long>(limits.nMaxWidth), static_cast<unsigned long>(limits.nMaxHeight));
    kind = platform::MessageKind::Plain;
    if (nWidth % 2 || nHeight % 2)
        return pOddMessage;
    return std::string();
}

CUploadResult ReadUploadPicture(const std::string& path, const CUploadLimits& limits, int nVqMode,
                                bool bRotate, bool bSprite)
{
    platform::PictureFile file;
    const platform::PictureFile::Status status = file.Load(path);
    if (status == platform::PictureFile::Status::NotPalettized)
        return Refusal("Not an 8bpp picture.", platform::MessageKind::Plain);
    if (status != platform::PictureFile::Status::Ok)
        return Refusal(kLoadError, platform::MessageKind::Stop);
    platform::MessageKind kind;
    // The limits apply to the file as it is, before any transposition: with rotate, a 64x32 file
    // is checked as 64x32 and stored as 32x64.
    const std::string sizeError =
        CheckUploadSize(file.Width(), file.Height(), limits, "The width/height must be even.", kind);
    if (!sizeError.empty())
        return Refusal(sizeError, kind);

    imaging::IndexedImage image = IndexedImageOf(file);
    if (bRotate)
        image.Transpose();
    CUploadResult result;
    if (!EncodeStored(image, nVqMode, bSprite, result.data))
        return Refusal(kLoadError, platform::MessageKind::Stop);
    // Read from the image after Transpose, so the sizes describe the stored data and not the file.
    result.nWidth = static_cast<int>(image.m_nWidth);
    result.nHeight = static_cast<int>(image.m_nHeight);
    return result;
}

CUploadResult ReadUploadMask(const std::vector<uint8_t>& file, const CUploadLimits& limits, bool bRotate)
{
    imaging::Image<uint32_t> mask;
    if (!LoadBmpMask(file.data(), static_cast<uint32_t>(file.size()), mask))
        return Refusal(kLoadError, platform::MessageKind::Stop);
    platform::MessageKind kind;
    const std::string sizeError =
        CheckUploadSize(static_cast<int>(mask.m_nWidth), static_cast<int>(mask.m_nHeight), limits,
                        "The width/heigh must be even.", kind);
    if (!sizeError.empty())
        return Refusal(sizeError, kind);
    // As with pictures, the mask is turned after the size check and before BitPictureSize, which
    // must measure the mask in the orientation that is written.
    if (bRotate)
        TransposeMask(mask);
    CUploadResult result;
    result.data.resize(BitPictureSize(mask));
    if (!WriteBitPicture(mask, result.data.data(), static_cast<uint32_t>(result.data.size())))
        return Refusal(kLoadError, platform::MessageKind::Stop);
    result.nWidth = static_cast<int>(mask.m_nWidth);
    result.nHeight = static_cast<int>(mask.m_nHeight);
    return result;
}

const char* PictureTypeName(int nType)
{
    static const char* const kNames[] = {"PAL", "VQ8", "VQ16", "BIT"};
    // The range test guards the array index: -1 and 4 both give an empty name.
    return nType >= 0 && nType < 4 ? kNames[nType] : "";
}

std::string PictureInfoText(int nType, uint32_t nSize, int nWidth, int nHeight)
{
    // The division drops the remainder: 4096 bytes show as 4KB, 4095 as 3KB and anything below
    // 1024 as 0KB.
    return Format("%s, %uKB, %ux%u", PictureTypeName(nType), nSize / 1024, static_cast<unsigned>(nWidth),
                  static_cast<unsigned>(nHeight));
}

// Adds the index data, the codebook and the header. For 64x64 (4096 pixels), format 1 gives 1024 +
// 256 * 8 = 3072 bytes plus the header and ignores nColors; format 2 with 512 codewords gives 2048
// + 4096 = 6144 plus the header.
uint32_t EstimateSize(int nFormat, int nColors, int nWidth, int nHeight)
{
    const uint32_t nPixels = static_cast<uint32_t>(nWidth) * static_cast<uint32_t>(nHeight);
    if (nFormat == 1)
        return nPixels / 4 + kVq8MaxCodewords * kCodewordBytes + kPictureHeaderSize;
    if (nFormat == 2)
        return nPixels / 2 + static_cast<uint32_t>(nColors) * kCodewordBytes + kPictureHeaderSize;
    DebugHalt("EstimateSize of an unknown format");
    return 0;
}

bool IsBareUploadName(const std::string& name)
{
    // Two dots in a row are refused anywhere, so "a..b" fails although it names no folder, while
    // "tree.v2" passes. An empty name passes too.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string UploadDefaultName(const std::string& path)
{
    // The folder is removed before the dot is sought, so a dot in a folder name cannot cut the
    // path: "a.b/tree" gives "tree". Only the last extension goes: "tree.old.bmp" gives
    // "tree.old", and ".bmp" gives an empty name.
    const size_t nSlash = path.find_last_of("/\\");
    std::string name = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    const size_t nDot = name.rfind('.');
    return nDot == std::string::npos ? name : name.substr(0, nDot);
}
