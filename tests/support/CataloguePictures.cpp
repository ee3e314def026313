/*
 * Builds small palettized pictures in memory and adds them to a game's catalogue, so tests need no
 * picture files.
 */
#include "tests/support/CataloguePictures.h"

#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"

#include <cstdlib>

namespace testing_support
{

CPicture* AddCataloguePicture(CGame& game, const char* pId, uint16_t nWidth, uint16_t nHeight,
                              uint16_t nColour)
{
    const uint32_t nPixels = uint32_t{nWidth} * nHeight;
    // Eight header bytes, one byte per pixel, a pad byte after an odd count, then one colour: 3 x
    // 3 takes 8 + 9 + 1 + 2 = 20.
    const uint32_t nSize = 8 + nPixels + (nPixels & 1) + 2;
    uint8_t* pData = static_cast<uint8_t*>(std::calloc(nSize, 1));
    CPictureHeaderRef header(pData);
    header.SetKind(kPictureKindPal);
    header.SetWidth(nWidth);
    header.SetHeight(nHeight);
    header.SetEntryCount(1);
    pData[nSize - 2] = static_cast<uint8_t>(nColour);
    pData[nSize - 1] = static_cast<uint8_t>(nColour >> 8);
    return game.m_PictureCatalog.AddPicture(pData, nSize, pId);
}

void FillCatalogueTo(CGame& game, uint16_t nIndex)
{
    // A refused picture leaves the count unchanged, so without the return this would loop forever.
    while (game.m_PictureCatalog.GetPictureCount() <= nIndex)
        if (!AddCataloguePicture(game, "fill"))
            return;
}

uint16_t CatalogueIndex(const CPicture* pPicture)
{
    return pPicture ? pPicture->m_nIndex : 0;
}

} // namespace testing_support
