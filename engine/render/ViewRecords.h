#pragma once
#include <cstdint>
#include <cstring>

// The neutral light word of a view cell.
constexpr uint16_t kViewLightNeutral = 256;

// The sprite record of one view cell: the block, object or floor texture drawn there. Seven layers, layer
// 0 the main picture; positions are 16-bit fractions of a cell (0x8000 the centre).
class CViewSprite
{
public:
    static constexpr int kLayerCount = 7;

    CViewSprite() { Clear(); }
    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    uint16_t m_nKind;                 // low byte the sprite code; high byte a shape number or variant bits
    uint16_t m_pictures[kLayerCount]; // picture index per layer, 0 none
    uint16_t m_palettes[kLayerCount]; // palette index per layer, 0 the picture's own colours
    uint16_t m_x[kLayerCount];        // horizontal position within the cell
    uint16_t m_y[kLayerCount];        // vertical position within the cell
    uint16_t m_nHeight;               // height above the floor; for doorways bit 0 is the flash bit
    uint16_t m_nTag;                  // variant tag written by the kind
};
static_assert(sizeof(CViewSprite) == 31 * sizeof(uint16_t));

// The wall data of one view cell: nine rows of four words, one word per side (0 toward decreasing y,
// 1 increasing x, 2 increasing y, 3 decreasing x).
class CViewWallSprites
{
public:
    static constexpr int kSideCount = 4;

    CViewWallSprites() { Clear(-1); }
    // Zeroes the nine words of one side, or the whole record for side -1; other sides do nothing.
    void Clear(int nSide)
    {
        if (nSide == -1)
        {
            std::memset(static_cast<void*>(this), 0, sizeof(*this));
            return;
        }
        if (nSide < 0 || nSide >= kSideCount)
            return;
        m_placement[nSide] = 0;
        m_pictures[nSide] = 0;
        m_pictures2[nSide] = 0;
        m_palettes[nSide] = 0;
        m_lineFlags[nSide] = 0;
        m_linePictures[nSide] = 0;
        m_linePalettes[nSide] = 0;
        m_items[nSide] = 0;
        m_codes[nSide] = 0;
    }

    uint16_t m_placement[kSideCount];    // decoration position word: x bits 0-4, z 5-9, height 10-14
    uint16_t m_pictures[kSideCount];     // decoration picture
    uint16_t m_pictures2[kSideCount];    // its second picture (a lit or opened state)
    uint16_t m_palettes[kSideCount];     // decoration palette
    uint16_t m_lineFlags[kSideCount];    // face flags; bit 15 set when the face has a wall line
    uint16_t m_linePictures[kSideCount]; // face picture
    uint16_t m_linePalettes[kSideCount]; // face palette
    uint16_t m_items[kSideCount];        // item-list record of a shelf on that side
    uint16_t m_codes[kSideCount];        // wall object code set by the kind
};
static_assert(sizeof(CViewWallSprites) == 36 * sizeof(uint16_t));

// The base level of one view cell: indexes into the main game screen's record pools (1-based, 0 none),
// the free sprite that flies through the cell, the two creature slots and the light word.
class CViewCell
{
public:
    CViewCell() { Clear(); }
    // Every value 0 except the light word, which becomes neutral.
    void Clear()
    {
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        m_nLight = kViewLightNeutral;
    }
    void ClearFreeSprite()
    {
        m_nFreePicture = 0;
        m_nFreePalette = 0;
        m_nFreeX = 0;
        m_nFreeY = 0;
        m_nFreeHeight = 0;
    }

    uint16_t m_nFloorLayer;  // floor-layer record
    uint16_t m_nSprite;      // sprite record
    uint16_t m_nWallSprites; // wall-sprite record
    uint16_t m_nItemList;    // item-list record
    uint16_t m_nFreePicture;
    uint16_t m_nFreePalette;
    uint16_t m_nFreeX; // fraction of a cell, 0x8000 the centre
    uint16_t m_nFreeY;
    uint16_t m_nFreeHeight;
    uint16_t m_creatures[2]; // creature-state records of the two creature slots
    uint16_t m_nLight;       // 256 neutral; more keeps the cell clear of fog further
    uint16_t m_nFloorCode;   // written by the base cell builder; the renderer does not read it
};
static_assert(sizeof(CViewCell) == 13 * sizeof(uint16_t));

// The high level of one view cell: pool indexes (0 none) and the light word.
class CViewCellHigh
{
public:
    CViewCellHigh() { Clear(); }
    // Every value 0; the cell builder then sets the light word.
    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    uint16_t m_nSprite;
    uint16_t m_nWallSprites;
    uint16_t m_nLight; // 256 neutral
};
static_assert(sizeof(CViewCellHigh) == 3 * sizeof(uint16_t));

// The floor of one view cell: up to three texture layers drawn in order, the upper two blended through
// one-bit mask pictures. Layers after the last are 0.
class CViewFloorLayers
{
public:
    static constexpr int kLayerCount = 3;
    static constexpr uint16_t kFlagPit = 0x0001;

    CViewFloorLayers() { Clear(); }
    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    int16_t m_pictures[kLayerCount];
    uint16_t m_palettes[kLayerCount];
    uint16_t m_nFlags;   // kFlagPit
    uint16_t m_masks[2]; // mask pictures of layers 1 and 2, 0 none
    uint16_t m_nSpare;
};
static_assert(sizeof(CViewFloorLayers) == 10 * sizeof(uint16_t));

// The item pictures shown on a pile or shelf, in list order, 0 after the last.
class CViewItemList
{
public:
    static constexpr int kItemCount = 10;

    CViewItemList() { Clear(); }
    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    uint16_t m_pictures[kItemCount];
};
static_assert(sizeof(CViewItemList) == 10 * sizeof(uint16_t));
