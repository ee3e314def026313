#pragma once
#include "engine/render/FrameTarget.h"
#include "engine/render/Rasterizer.h"

#include <cstdint>
#include <memory>

class CGlyphRun;
class CViewDescriptor;

// A point in camera space, world units: x lateral (positive to the right), y height above the eye, z depth
// (positive ahead).
struct CCameraVertex
{
    int32_t x;
    int32_t y;
    int32_t z;
};

// A point on the map in world units (1024 a cell), window coordinates.
struct CWorldPoint
{
    int32_t x;
    int32_t y;
};

// One queued polygon of a frame. The producer fills flags, pictures, palettes and masks; the queue fills
// the rest.
struct CPolygonRecord
{
    uint8_t flags;        // kPolygon...
    int8_t kind;          // rasterizer selection 0..14; another value is not drawn
    uint16_t firstVertex; // into the vertex store
    uint16_t count;
    uint16_t firstTexCoord;
    uint16_t firstShade;
    uint16_t pictures[3]; // picture indexes of textures 0, 1, 2
    uint16_t palettes[3]; // 0 the picture's own palette
    uint16_t masks[2];    // one-bit pictures selecting where textures 1 and 2 show
};

// Bits of CPolygonRecord::flags.
constexpr uint8_t kPolygonFogWhite = 0x01;
constexpr uint8_t kPolygonDrawn = 0x02;
constexpr uint8_t kPolygonWound1 = 0x04;
constexpr uint8_t kPolygonWound2 = 0x08;

// The sort key of a queued polygon.
struct CPolygonKey
{
    int32_t maxDepth;
    int32_t minDepth;
    uint16_t polygon;  // index of its record
    uint8_t sortClass; // 0..6
};
static_assert(sizeof(CPolygonKey) == 12);

// 16.16 degrees to 16.16 radians, by pi x 4096 = 12867.
int32_t DegreesToRadians(int32_t nDegrees);

// The drawing order of two sort keys for QuickSort: negative draws the first one first. Background (class
// 0) first, then classes 6, 1, 2 and 5, then 3 and 4 together; farther polygons first within a class.
int ComparePolygonKeys(const void* a, const void* b);

// The renderer. Its 2-D operations draw stored pictures, fills and glyphs into the frame buffer that the
// view descriptor names, in frame-buffer coordinates.
//
// A picture is given by its stored parts: pixels (palette indices for type 0, block indices for the VQ
// types), palette or codebook (RGB565; four colours a codeword: top-left, top-right, bottom-left,
// bottom-right), width, height and type (0 PAL, 1 VQ8, 2 VQ16). Every 2-D operation clips to the frame
// buffer; what lies inside it is drawn as if nothing were clipped. Each sets kViewFlagDrawn.
class CRenderer
{
public:
    static constexpr int32_t kUnitsPerCell = 1024;
    static constexpr int32_t kFovMargin = 2;            // degrees added to the field of view of the cell walk
    static constexpr int32_t kReferenceViewWidth = 380; // pixels
    static constexpr int32_t kDesignUnitsPerCell = 336;
    static constexpr int32_t kDesignLevelHeight = 240;
    static constexpr int32_t kDesignEyeHeight = 170;
    static constexpr int32_t kDesignHorizon = 70; // pixels above the centre of the reference view
    static constexpr int32_t kFieldOfView = 60;   // degrees across
    static constexpr int32_t kSkyBandTopRow = 10;
    static constexpr int32_t kSkyBandBottomRow = 110;
    static constexpr uint32_t kSpreadWhite = 0x07E0F81F;
    static constexpr int kMaxVertices = 1200;
    static constexpr int kMaxPolygons = 300;
    static constexpr int kVertexCacheSide = 28;

    CRenderer();
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // Everything that follows from the descriptor's view rectangle, frame buffer, pitch, orientation, view
    // distance, fog start and fog colour: the two targets, projection, far and fog distances, projection
    // centre and scale, background rows and sky band.
    void SetupProjection();
    // Direction, camera position and view triangle from the descriptor's camera and angle.
    void SetupCamera();
    void SetupProjectionLimits();
    // The sky texture window for the current view angle and sky angle.
    void SetupSkyOffset();
    // One frame of the first-person view into the view rectangle.
    void RenderFrame();
    // A camera-space point onto the screen, 28.4 relative to the view rectangle; z passes through.
    void ProjectPoint(const CCameraVertex& in, CScreenVertex* pOut) const;

    // The frame's drawing steps, in the order RenderFrame runs them.
    void QueueBackground();
    void WalkVisibleCells(const CWorldPoint* pTriangle);
    void SortPolygons();
    void CullHiddenPolygons();
    void FlushPolygons();
    void DrawParticles(int nPass);
    void DrawOverlays();

    void FillRect(int x, int y, int w, int h, uint16_t nColor);

    // Source rectangle (sx, sy, sw, sh) of the picture at (x, y), one pixel per pixel.
    void DrawPictureRect(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                         int nType, int sx, int sy, int sw, int sh);
    // Each pixel mixed half and half with the frame; no colour key.
    void DrawPictureRectBlended(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                int nHeight, int nType, int sx, int sy, int sw, int sh);
    // Leaves out colour 0xFFFF and, for VQ pictures, block index 0.
    void DrawPictureRectKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                              int nHeight, int nType, int sx, int sy, int sw, int sh);
    // Keyed, the source columns taken from sx + sw - 1 downward.
    void DrawPictureRectKeyedMirrored(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                      int nHeight, int nType, int sx, int sy, int sw, int sh);
    void DrawPicture(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                     int nType);
    void DrawPictureKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                          int nHeight, int nType);
    void DrawPictureKeyedMirrored(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                  int nHeight, int nType);
    void DrawPictureBlended(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                            int nHeight, int nType);
    // The source rectangle stretched to dw x dh, sampling from half a step in.
    void DrawPictureScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                           int nHeight, int nType, int sx, int sy, int sw, int sh, int dw, int dh);
    // Scaled, leaving out colour 0xFFFF (block index 0 is drawn).
    void DrawPictureScaledKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                                int nHeight, int nType, int sx, int sy, int sw, int sh, int dw, int dh);
    // Whole copies across and down the area, cut copies at the right, the bottom and the corner.
    void DrawPictureTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                          int nHeight, int nType, int nAreaWidth, int nAreaHeight);
    void DrawPictureTiledKeyed(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth,
                               int nHeight, int nType, int nAreaWidth, int nAreaHeight);
    // Raw RGB565 pixels, rows of nRowLength, no palette and no key.
    void CopyRect16(int x, int y, const uint16_t* pPixels, int nRowLength, int nHeight, int sx, int sy, int w,
                    int h);
    void CopyImage16(int x, int y, const uint16_t* pPixels, int nWidth, int nHeight);

    // A 50 x 50 picture reduced with area weights to 20 x 20, 30 x 30 or 40 x 40.
    void DrawReduced20(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                       int nType);
    void DrawReduced30(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                       int nType);
    void DrawReduced40(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                       int nType);

    // The run's characters left to right, each glyph followed by one column of space.
    void DrawGlyphRun(const CGlyphRun* pRun);
    // Columns nStripX.. nStripX + nGlyphWidth - 1 of a palettized strip over all its rows: index 0 left
    // out, 1, 2 and 3 in the three colours, others in the strip palette's colours.
    void DrawGlyph(int x, int y, int nStripX, int nGlyphWidth, const uint8_t* pStrip,
                   const uint16_t* pPalette, int nStripWidth, int nStripHeight, uint16_t nColor1,
                   uint16_t nColor2, uint16_t nColor3);

    // The picture turned about its centre by the angle (16.16 degrees), drawn with DrawPolyPicture; unlike
    // the other 2-D operations it leaves kViewFlagDrawn alone.
    void DrawPictureRotated(int nCentreX, int nCentreY, const void* pPixels, const uint16_t* pPalette,
                            int nWidth, int nHeight, int nType, uint32_t nAngle);

    // The view rectangle scaled nearest-neighbour into a w x h buffer, letterboxed with the bar colour.
    void CaptureViewThumbnail(uint16_t* pBuffer, int w, int h, uint16_t nBarColor);

    CViewDescriptor* m_pView = nullptr; // set by the surface

    // Fixed values.
    int32_t m_nLevelHeight;    // world units from one level to the next
    int32_t m_nReferenceWidth; // world units across the reference view
    int32_t m_levels[5];       // heights relative to the eye, lowest first; [2] the floor, [3] the ceiling
    uint8_t m_bPitDepth = 1;   // pits are two levels deep
    int32_t m_nNearClip;       // nearest depth a polygon keeps
    int32_t m_nNearLimit;      // nearest depth of the per-cell geometry

    // Set by SetupProjection.
    int32_t m_nProjectionDistance = 0;
    int32_t m_nPullBack = 0; // the camera stands this far behind the party
    int32_t m_nNearFloor = 0;
    int32_t m_nFarDistance = 0;
    int32_t m_nFogStartDistance = 0;
    int32_t m_nProjectionScale = 0;
    int32_t m_nCentreX = 0; // projection centre terms, 28.4
    int32_t m_nCentreY = 0;
    int32_t m_nViewWidth16 = 0;
    int32_t m_nViewHeight16 = 0;
    CFrameTarget m_viewTarget;   // starts at the view rectangle's top-left pixel
    CFrameTarget m_bufferTarget; // starts at the frame buffer
    // Background rows at the far distance, 28.4.
    int32_t m_nHighestRow = 0;
    int32_t m_nHorizonRow = 0;
    int32_t m_nLowestRow = 0;
    // Sky band, 28.4.
    int32_t m_nSkyBandTop = 0;
    int32_t m_nSkyBandBottom = 0;
    int32_t m_nSkyBandHeight = 0;
    int32_t m_nSkyFirstRow = 0; // texture rows shown
    int32_t m_nSkyLastRow = 0;
    uint32_t m_nFogSpread = 0;

    // Set by SetupCamera.
    uint32_t m_nDirectionClass = 0; // 0..3 facing exactly 0, 90, 180 or 270 degrees, 4 any other angle
    int32_t m_nDirX = 0;            // (cos a, -sin a) of the view angle, 1024 = 1.0
    int32_t m_nDirY = 0;
    CWorldPoint m_viewTriangle[3] = {}; // camera, far-left corner, far-right corner
    int32_t m_nCameraCellX = 0;
    int32_t m_nCameraCellY = 0;
    int32_t m_nLateralOffset = 0; // how far the party stands behind its cell's centre, axis classes only
    int32_t m_vertexCache[kVertexCacheSide * kVertexCacheSide][2] = {};
    // Sky texture window, 28.4 texels: columns start..end, and from view x split on a second piece from
    // texel 0 to wrap.
    int32_t m_nSkyStartColumn = 0;
    int32_t m_nSkyEndColumn = 0;
    int32_t m_nSkyWrap = 0;
    int32_t m_nSkySplitX = 0;

    // The frame's vertex store and polygon queue.
    std::unique_ptr<CScreenVertex[]> m_pVertices;
    std::unique_ptr<CTexCoord[]> m_pTexCoords;
    std::unique_ptr<int16_t[]> m_pShades;
    int m_nVertexCount = 0;
    int m_nTexCoordCount = 0;
    int m_nShadeCount = 0;
    CPolygonRecord m_polygons[kMaxPolygons] = {};
    CPolygonKey m_keys[kMaxPolygons] = {};
    int m_nPolygonCount = 0;

private:
    // Sets kViewFlagDrawn; false when there is no frame buffer to draw into.
    bool BeginDraw();
    void DrawScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                    int nType, int sx, int sy, int sw, int sh, int dw, int dh, bool bKeyed);
    void DrawTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                   int nType, int nAreaWidth, int nAreaHeight, bool bKeyed);
    void DrawReduced(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                     int nType, int k);
};
