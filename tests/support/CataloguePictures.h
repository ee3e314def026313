#pragma once
#include <cstdint>

class CGame;
class CPicture;

namespace testing_support
{

// A palettized picture of nWidth x nHeight pixels of palette entry 0, whose RGB565 colour is nColour,
// added to the game's catalogue under pId; the catalogue's picture, or null when it refused it.
CPicture* AddCataloguePicture(CGame& game, const char* pId, uint16_t nWidth = 2, uint16_t nHeight = 2,
                              uint16_t nColour = 0);

// Plain 2 x 2 pictures added to the catalogue until it holds one at the index, so that a type may show any
// index up to it.
void FillCatalogueTo(CGame& game, uint16_t nIndex);

// The picture's catalogue index, or 0 for no picture.
uint16_t CatalogueIndex(const CPicture* pPicture);

} // namespace testing_support
