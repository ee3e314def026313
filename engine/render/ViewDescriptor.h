#pragma once
#include <cstdint>

class CCreatureState;
class CPicture;
class CViewCell;
class CViewCellHigh;
class CViewFloorLayers;
class CViewItemList;
class CViewSprite;
class CViewWallSprites;

// Side of the square window of map cells around the party.
constexpr uint16_t kViewWindowSize = 35;

// Bits of CViewDescriptor::m_nFlags.
constexpr uint16_t kViewFlagSkyVisible = 0x0001;
constexpr uint16_t kViewFlagDrawn = 0x0002;
constexpr uint16_t kViewFlagWeather = 0x0004;
constexpr uint16_t kViewFlagUnderCover = 0x0008;

// Everything the renderer draws from: the camera, the frame buffer, fog and sky, the first-person
// overlays and the view records of the window. Pools are indexed from 1 (0 means none); each pool pointer
// points at its record 0.
class CViewDescriptor
{
public:
    CViewDescriptor() = default;

    // Pixels of the stored frame from m_pFrameBuffer.
    int64_t StoredPixelCount() const
    {
        const int64_t nRows = m_nOrientation == 0 ? m_nBufferHeight : m_nBufferWidth;
        return static_cast<int64_t>(m_nPitch) * nRows;
    }
    // Where the upright frame's top-left pixel is stored, from m_pFrameBuffer.
    int64_t UprightOriginOffset() const
    {
        if (m_nOrientation == 1)
            return static_cast<int64_t>(m_nPitch) * (m_nBufferWidth - 1);
        if (m_nOrientation == 2)
            return m_nBufferHeight - 1;
        return 0;
    }

    // The shown overlay percentages from the wanted ones, reduced for views smaller than 380 x 320.
    void UpdateOverlayScale();

    CViewCell* m_pCells = nullptr;         // window x + 35 × window y
    CViewCellHigh* m_pHighCells = nullptr; // same indexing
    // Published by the picture catalogue, indexed by catalogue index (0 none).
    const uint8_t* const* m_pPictureTable = nullptr;  // stored picture data
    const uint16_t* const* m_pPaletteTable = nullptr; // RGB565 colours; 0 the picture's own
    const uint16_t* m_pPaletteSizes = nullptr;        // colours of each palette; null when not known
    int8_t* m_pPictureAnchors = nullptr;              // rows a standing billboard shifts by
    CViewFloorLayers* m_pFloorLayers = nullptr;
    CViewSprite* m_pSprites = nullptr;
    CViewWallSprites* m_pWallSprites = nullptr;
    CViewItemList* m_pItemLists = nullptr;
    CCreatureState* m_pCreatureStates = nullptr;
    uint16_t m_nFlags = 0;     // kViewFlag...
    int16_t m_nSkyPicture = 0; // the sky while kViewFlagSkyVisible is set, else the default ceiling
    uint16_t m_nSkyPalette = 0;
    int32_t m_nCameraX = 0; // 16.16 cells within the window
    int32_t m_nCameraY = 0;
    uint32_t m_nViewAngle = 0; // 16.16 degrees
    int32_t m_nSkyAngle = 0;   // 16.16 degrees of sky drift
    uint16_t m_nWindowWidth = kViewWindowSize;
    uint16_t m_nWindowHeight = kViewWindowSize;

    // First-person overlays; sizes in percent.
    int16_t m_nLeftPicture = 0;
    uint16_t m_nLeftPalette = 0;
    int16_t m_nLeftShownHeight = 0;
    int16_t m_nLeftShownWidth = 0;
    uint8_t m_bLeftMirrored = 0;
    int16_t m_nRightPicture = 0;
    uint16_t m_nRightPalette = 0;
    int16_t m_nRightShownHeight = 0;
    int16_t m_nRightShownWidth = 0;
    uint8_t m_bAttached = 0;
    uint8_t m_bUnscaled = 0;
    int16_t m_nLeftHeight = 0; // attached: the attached picture's y offset in pixels
    int16_t m_nLeftWidth = 0;  // attached: its x offset in pixels
    int16_t m_nRightHeight = 0;
    int16_t m_nRightWidth = 0;

    int32_t m_nFogStart = 0; // design units, 336 a cell
    int32_t m_nViewDistance = 0;
    uint16_t m_nFogColor = 0; // RGB565
    int32_t m_nViewX = 0;     // view rectangle in the frame buffer, pixels
    int32_t m_nViewY = 0;
    int32_t m_nViewWidth = 0;
    int32_t m_nViewHeight = 0;
    uint16_t* m_pFrameBuffer = nullptr; // RGB565
    int32_t m_nBufferWidth = 0;
    int32_t m_nBufferHeight = 0;
    int32_t m_nPitch = 0; // pixels a stored row
    // 0 upright; 1 and 2 store the frame turned, one row per upright column (m_nBufferWidth rows): 1 from
    // the last stored row upward, 2 from the end of each row backward.
    uint32_t m_nOrientation = 0;
    uint16_t m_nSpareColor = 0;                               // not read by the renderer
    const CPicture* m_pWoundPictures[2] = {nullptr, nullptr}; // drawn over wounded creatures
};
