// A stored picture as the game and the editor read one. The game checks it as it loads it from a database
// and draws it on the surface the way the screens do; the editor decodes it to full colour, with or
// without a palette of its own; a 1-bit BMP file becomes a mask. The first byte chooses the operation (low
// four bits) and the placement (high four bits); the rest is the picture, or the BMP file.
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "fuzz/FuzzSupport.h"

#include <memory>
#include <set>
#include <tuple>

namespace
{

enum Operation : uint8_t
{
    kOpDraw,
    kOpDrawKeyed,
    kOpDrawKeyedMirrored,
    kOpDrawBlended,
    kOpDrawScaled,
    kOpDrawScaledKeyed,
    kOpDrawRectScaledWithPalette,
    kOpDrawRect,
    kOpDrawRectKeyedWithPalette,
    kOpDrawRectBlended,
    kOpDrawTiled,
    kOpDrawTiledKeyed,
    kOpDrawRotated,
    kOpDrawPortrait,
    kOpDecode,
    kOpBmpMask,
};

// Places along each axis: the corner, off the top-left edge, inside, across the far edge.
constexpr int kPlacesX[4] = {0, -7, 211, 476};
constexpr int kPlacesY[4] = {0, -5, 133, 316};
// The kit's pictures taken as seeds stay below this size.
constexpr uint32_t kMaxKitSeedSize = 700;

fuzz::Bytes WithOperation(uint8_t nOperation, const uint8_t* pData, size_t nSize)
{
    fuzz::Bytes input;
    input.reserve(nSize + 1);
    input.push_back(nOperation);
    input.insert(input.end(), pData, pData + nSize);
    return input;
}

// A bottom-up 1-bit BMP file of 12 x 3 pixels with a black, white colour table.
fuzz::Bytes BmpMaskFile()
{
    constexpr uint32_t kPixelsAt = 62;
    constexpr uint32_t kStride = 4;
    constexpr uint32_t kHeight = 3;
    fuzz::Bytes file(kPixelsAt + kStride * kHeight, 0);
    auto put32 = [&file](size_t nAt, uint32_t n)
    {
        for (int i = 0; i < 4; ++i)
            file[nAt + i] = static_cast<uint8_t>(n >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, kPixelsAt);
    put32(14, 40);
    put32(18, 12);
    put32(22, kHeight);
    file[26] = 1;
    file[28] = 1;
    put32(58, 0x00FFFFFF);
    for (uint32_t i = 0; i < kStride * kHeight; ++i)
        file[kPixelsAt + i] = static_cast<uint8_t>(0xA5 ^ (i * 0x3C));
    return file;
}

// The kit's interface pictures of each size and kind once, then pictures of every kind made in code.
std::vector<fuzz::Bytes> PictureSeeds()
{
    std::vector<fuzz::Bytes> seeds;
    auto add = [&seeds](const fuzz::Bytes& picture)
    {
        if (picture.empty())
            return;
        // Each seed starts with another operation and placement.
        const size_t n = seeds.size();
        const uint8_t nOperation = static_cast<uint8_t>(n % kOpBmpMask | (n * 5 % 16) << 4);
        seeds.push_back(WithOperation(nOperation, picture.data(), picture.size()));
    };

    CPdbFile db;
    db.Init(&fuzz::KitGame());
    if (db.Open("VelmoranData"))
    {
        std::set<std::tuple<uint8_t, uint8_t, uint16_t, uint16_t>> shapes;
        for (int i = 0; i < db.GetRecordCount(); ++i)
        {
            std::unique_ptr<CMemBlock> pRecord(db.ReadRecord(db.GetRecordId(i)));
            if (!pRecord || pRecord->GetSize() > kMaxKitSeedSize ||
                !CheckPictureBlob(pRecord->GetData(), pRecord->GetSize()))
                continue;
            const uint8_t* p = pRecord->GetData();
            if (shapes
                    .insert(
                        std::make_tuple(PictureBlobType(p), p[1], PictureBlobWidth(p), PictureBlobHeight(p)))
                    .second)
                add(fuzz::Bytes(p, p + pRecord->GetSize()));
        }
    }
    for (const fuzz::Bytes& picture : fuzz::MadePictures())
        add(picture);
    if (!seeds.empty())
        for (const fuzz::Bytes& seed : {seeds.front(), seeds.back()})
            seeds.push_back(WithOperation(kOpDecode | 0x10, seed.data() + 1, seed.size() - 1));
    const fuzz::Bytes bmp = BmpMaskFile();
    seeds.push_back(WithOperation(kOpBmpMask, bmp.data(), bmp.size()));
    return seeds;
}

// A replacement palette of as many colours as the picture's own palette or codebook; null when the
// picture's header cannot have one.
std::unique_ptr<CPalette> ReplacementPalette(const uint8_t* pPicture, uint32_t nSize)
{
    if (nSize < kPictureHeaderSize)
        return nullptr;
    const uint32_t nEntries = CPictureHeaderRef(const_cast<uint8_t*>(pPicture)).GetEntryCount();
    const uint32_t nColours = PictureBlobType(pPicture) == kPictureKindPal ? nEntries : 4 * nEntries;
    if (nColours == 0 || nColours > 0xFFFF)
        return nullptr;
    auto pPalette = std::make_unique<CPalette>();
    pPalette->m_nColorCount = static_cast<uint16_t>(nColours);
    pPalette->m_pColors = static_cast<uint16_t*>(MemAlloc(2 * nColours));
    for (uint32_t i = 0; i < nColours; ++i)
        pPalette->m_pColors[i] = static_cast<uint16_t>(i * 0x0841);
    return pPalette;
}

void Draw(CSurface& surface, uint8_t nOperation, uint8_t nPlacement, const CPicture& picture,
          const CPalette* pPalette)
{
    const int x = kPlacesX[nPlacement & 3];
    const int y = kPlacesY[nPlacement >> 2];
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    // Scaled sizes from a quarter to four times, and a source rectangle from each quarter on.
    const int dw = w * (nPlacement + 1) / 4 + 1;
    const int dh = h * (16 - nPlacement) / 4 + 1;
    const int sx = w * (nPlacement & 3) / 4 - 1;
    const int sy = h * (nPlacement >> 2) / 4 - 1;
    const int sw = w / 2 + 2;
    const int sh = h / 2 + 2;
    switch (nOperation)
    {
    case kOpDraw:
        surface.DrawPictureWithPalette(&picture, pPalette, x, y);
        break;
    case kOpDrawKeyed:
        surface.DrawPictureKeyed(&picture, x, y);
        break;
    case kOpDrawKeyedMirrored:
        surface.DrawPictureKeyedMirrored(&picture, x, y);
        break;
    case kOpDrawBlended:
        surface.DrawPictureBlended(&picture, x, y);
        break;
    case kOpDrawScaled:
        surface.DrawPictureScaledWithPalette(&picture, pPalette, x, y, dw, dh);
        break;
    case kOpDrawScaledKeyed:
        surface.DrawPictureScaledKeyed(&picture, x, y, dw, dh);
        break;
    case kOpDrawRectScaledWithPalette:
        surface.DrawPictureRectScaledWithPalette(&picture, pPalette, x, y, dw, dh, sx, sy, sw, sh);
        break;
    case kOpDrawRect:
        surface.DrawPictureRect(&picture, x, y, sx, sy, sw, sh);
        break;
    case kOpDrawRectKeyedWithPalette:
        surface.DrawPictureRectKeyedWithPalette(&picture, pPalette, x, y, sx, sy, sw, sh);
        break;
    case kOpDrawRectBlended:
        surface.DrawPictureRectBlended(&picture, x, y, sx, sy, sw, sh);
        break;
    case kOpDrawTiled:
        surface.DrawPictureTiled(x, y, 97 + 23 * nPlacement, 61 + 17 * nPlacement, &picture);
        break;
    case kOpDrawTiledKeyed:
        surface.DrawPictureTiledKeyed(x, y, 97 + 23 * nPlacement, 61 + 17 * nPlacement, &picture);
        break;
    case kOpDrawRotated:
        surface.DrawPictureRotated(&picture, x + 40, y + 30, 24 * nPlacement - 7);
        break;
    case kOpDrawPortrait:
        if (nPlacement % 3 == 0)
            surface.DrawPortrait20(&picture, pPalette, x, y);
        else if (nPlacement % 3 == 1)
            surface.DrawPortrait30(&picture, pPalette, x, y);
        else
            surface.DrawPortrait40(&picture, pPalette, x, y);
        break;
    default:
        break;
    }
}

} // namespace

VELMORAN_FUZZ_TARGET(picture_readers, PictureSeeds)
{
    if (nSize < 1)
        return;
    const uint8_t nOperation = pData[0] & 15;
    const uint8_t nPlacement = pData[0] >> 4;
    const uint8_t* pPicture = pData + 1;
    const uint32_t nPictureSize = static_cast<uint32_t>(nSize - 1);
    if (nOperation == kOpBmpMask)
    {
        imaging::Image<uint32_t> mask;
        if (LoadBmpMask(pPicture, nPictureSize, mask))
            TransposeMask(mask);
        return;
    }

    CGame& game = fuzz::KitGame();
    // The picture owns a block of exactly the record's size, as one loaded from a database does.
    CPicture picture;
    picture.m_pData = static_cast<uint8_t*>(MemAlloc(nPictureSize));
    MemCopy(picture.m_pData, pPicture, nPictureSize);
    picture.m_nDataSize = nPictureSize;
    const std::unique_ptr<CPalette> pPalette =
        nPlacement & 1 ? ReplacementPalette(pPicture, nPictureSize) : nullptr;
    if (nOperation == kOpDecode)
    {
        std::unique_ptr<imaging::Image<imaging::Rgb32Pixel>> pImage(
            game.m_PictureCatalog.Decode(&picture, pPalette.get()));
        return;
    }
    // The game draws only pictures that passed the check it makes on loading them; masks are not drawn.
    if (!CheckPictureBlob(pPicture, nPictureSize) || PictureBlobType(pPicture) == kPictureKindBit ||
        !game.m_pSurface)
        return;
    Draw(*game.m_pSurface, nOperation, nPlacement, picture, pPalette.get());
}
