#pragma once
#include "engine/render/Renderer.h"

#include <cstdint>

// A billboard on the screen: a rectangle in 28.4 at one depth, with the texture's u running from u0 at the
// left edge to u1 at the right and v from 0 at the top to v1 at the bottom (28.4 texels).
struct CBillboardRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t depth = 0;
    int32_t u0 = 0;
    int32_t u1 = 0;
    int32_t v1 = 0;
};

// What a billboard's polygons carry, and whether it is cut at the ceiling line.
struct CBillboardLook
{
    uint16_t nPicture;
    uint16_t nPalette;
    uint8_t nFlags;
    int32_t nLight;
    bool bSplit;
};

// Where a point of a cell lies in the view: its depth, its screen point and the sprite scale there.
struct CBillboardSpot
{
    int32_t depth = 0;
    int32_t scale = 0;
    CScreenVertex point{};
};

// The spot of the point (x, y) of the cell at the offset, at height h, with the sprite scale for the extra
// size; false when the point lies beyond the far distance or before the near limit.
bool PlaceBillboard(CRenderer& r, const int32_t* pOffset, int32_t x, int32_t y, int32_t h, int32_t nSize,
                    CBillboardSpot* pSpot);

// The rectangle of a w x h texel picture centred on the spot, standing with a of its rows below the point;
// u runs from 0 to w and v from 0 to h.
CBillboardRect StandingRect(const CBillboardSpot& spot, int32_t w, int32_t h, int32_t a);

// Queues the rectangle as kind 11 with sort class 3, or 5 when it lies above the ceiling line; with
// bSplit a rectangle that straddles the line is cut there, its upper part queued with class 5.
void QueueBillboardRect(CRenderer& r, const CBillboardRect& rect, const CBillboardLook& look);
