// The editor's picture upload from the bytes of a file to the stored picture in the catalogue: an 8-bit
// picture file, encoded palettized or VQ, or a one-bit BMP mask. The first byte chooses the path and its
// options, the second the picture file's extension; the rest is the file.
#include "editor/Image/UploadReader.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace
{

constexpr const char* kExtensions[] = {".gif", ".png", ".pcx", ".bmp", ".jpg", ".tga"};
constexpr const char* kStoredId = "fuzz_upload";
// Small enough that VQ encoding stays fast.
constexpr CUploadLimits kLimits{2, 2, 64, 64};

// Options of the first byte.
constexpr uint8_t kVqModeBits = 0x03;
constexpr uint8_t kRotate = 0x04;
constexpr uint8_t kSprite = 0x08;
constexpr uint8_t kMask = 0x10;
constexpr uint8_t kBmpExtension = 3;

void PutLe(fuzz::Bytes& out, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

// A bottom-up BMP of one 4-byte row per line: 4 x 4 pixels of 8 bits over four colours, or 8 x 4 pixels of
// one bit.
fuzz::Bytes SeedBmp(int nBits)
{
    const uint32_t nColours = nBits == 8 ? 4 : 2;
    const uint32_t nWidth = nBits == 8 ? 4 : 8;
    const uint32_t nPixelsAt = 14 + 40 + 4 * nColours;
    fuzz::Bytes out{'B', 'M'};
    for (const auto& [nValue, nBytes] : std::initializer_list<std::pair<uint32_t, int>>{{nPixelsAt + 16, 4},
                                                                                        {0, 4},
                                                                                        {nPixelsAt, 4},
                                                                                        {40, 4},
                                                                                        {nWidth, 4},
                                                                                        {4, 4},
                                                                                        {1, 2},
                                                                                        {uint32_t(nBits), 2},
                                                                                        {0, 4},
                                                                                        {16, 4},
                                                                                        {2835, 4},
                                                                                        {2835, 4},
                                                                                        {nColours, 4},
                                                                                        {0, 4}})
        PutLe(out, nValue, nBytes);
    for (uint32_t i = 0; i < nColours; ++i)
        PutLe(out, i * 0x3F5F7Fu, 4);
    for (uint32_t i = 0; i < 16; ++i)
        out.push_back(static_cast<uint8_t>(nBits == 8 ? i % nColours : 0xA5 >> (i & 1)));
    return out;
}

fuzz::Bytes WithOptions(uint8_t nOptions, uint8_t nExtension, fuzz::Bytes file)
{
    file.insert(file.begin(), {nOptions, nExtension});
    return file;
}

std::vector<fuzz::Bytes> UploadSeeds()
{
    const fuzz::Bytes picture = SeedBmp(8);
    return {WithOptions(0, kBmpExtension, picture), WithOptions(1 | kSprite, kBmpExtension, picture),
            WithOptions(2 | kRotate, kBmpExtension, picture), WithOptions(kMask | kRotate, 0, SeedBmp(1))};
}

void Fail(const char* pWhat)
{
    std::fprintf(stderr, "picture_upload: %s\n", pWhat);
    std::abort();
}

// Stores the picture as the upload does, reads it back through the catalogue and removes it again.
void StoreAndReadBack(const CUploadResult& result)
{
    if (!CheckPictureBlob(result.data.data(), static_cast<uint32_t>(result.data.size())))
        Fail("the stored picture is not a valid picture");
    CPictureCatalog& catalog = fuzz::KitGame().m_PictureCatalog;
    uint8_t* pData = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(result.data.size())));
    MemCopy(pData, result.data.data(), static_cast<uint32_t>(result.data.size()));
    const CPicture* pPicture =
        catalog.AddPicture(pData, static_cast<uint32_t>(result.data.size()), kStoredId);
    if (!pPicture)
        return;
    int nType = 0;
    uint32_t nSize = 0;
    int nWidth = 0;
    int nHeight = 0;
    catalog.GetPictureInfo(pPicture, &nType, &nSize, &nWidth, &nHeight);
    if (nWidth != result.nWidth || nHeight != result.nHeight)
        Fail("the stored picture's size differs from the upload's");
    PictureInfoText(nType, nSize, nWidth, nHeight);
    std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(catalog.DecodePicture(kStoredId));
    catalog.RemovePicture(kStoredId);
}

} // namespace

VELMORAN_FUZZ_TARGET(picture_upload, UploadSeeds)
{
    if (nSize < 2)
        return;
    const uint8_t nOptions = pData[0];
    const fuzz::Bytes file(pData + 2, pData + nSize);
    CUploadResult result;
    if (nOptions & kMask)
        result = ReadUploadMask(file, kLimits, (nOptions & kRotate) != 0);
    else
    {
        const std::string name = std::string("FuzzUpload") + kExtensions[pData[1] % std::size(kExtensions)];
        if (!fuzz::WriteDataFile(name, file.data(), file.size()))
            return;
        result = ReadUploadPicture(fuzz::UseKitDataFolder() + "/" + name, kLimits, nOptions & kVqModeBits,
                                   (nOptions & kRotate) != 0, (nOptions & kSprite) != 0);
    }
    if (result.IsOk())
        StoreAndReadBack(result);
}
