#pragma once
#include "engine/render/Renderer.h"

#include <cstdint>

class CViewSprite;
class CViewWallSprites;

// Steps that the floor, ceiling and wall geometry of a cell share.

// A grid corner (i, j) of a cell: its north-west corner is (0, 0), its south-east corner (1, 1).
struct CCellCorner
{
    int i;
    int j;
};

// The sprite or wall-sprite record at a pool index; null for index 0 or when there is no pool.
const CViewSprite* FindViewSprite(const CRenderer& r, uint16_t nIndex);
const CViewWallSprites* FindViewWallSprites(const CRenderer& r, uint16_t nIndex);

// The light word of a view record, which is signed.
inline int32_t LightWord(uint16_t nLight)
{
    return static_cast<int16_t>(nLight);
}

// Width and height of a picture in texels; false when the picture has no texture or no texels.
bool GetTextureSize(const CRenderer& r, uint16_t nPicture, uint16_t nPalette, int32_t* pWidth,
                    int32_t* pHeight);

// The anchor byte of a picture: how many of its rows stand below the floor; 0 when the view has no anchors.
int8_t GetPictureAnchor(const CRenderer& r, uint16_t nPicture);

// Width and height of a picture in 28.4 texels; false when the picture has no texture.
bool GetTextureSize16(const CRenderer& r, uint16_t nPicture, uint16_t nPalette, int32_t* pWidth,
                      int32_t* pHeight);

// Stages corner c of the cell at offset (dx, dy) from the camera cell, at height h, as clip input vertex n.
void StageCorner(CRenderer& r, int n, const int32_t* pOffset, CCellCorner c, int32_t h);

// The flat procedure: four corners at height h, filled with the fog colour, sort class nClass.
void QueueFlatCellQuad(CRenderer& r, const int32_t* pOffset, const CCellCorner* pCorners, int32_t h,
                       int nClass);
