#pragma once
#include "engine/render/FrameTarget.h"
#include "engine/render/Rasterizer.h"

#include <cstdint>
#include <memory>

class CGlyphRun;
class CViewDescriptor;
class CViewItemList;
class CViewSprite;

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

// A wall seen as a trapezoid with vertical sides, in whole pixels: columns x0..x1 - 1, the smallest y at
// either side (tops) and the largest (bottoms, exclusive).
struct COccluder
{
    int32_t x0;
    int32_t x1;
    int32_t topLeft;
    int32_t topRight;
    int32_t bottomLeft;
    int32_t bottomRight;
};

// The screen box of a polygon in whole pixels; the end column and end row are exclusive.
struct CPolygonBox
{
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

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
    static constexpr int kMaxParticles = 1000;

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

    // The background, drawn first: the sky picture over the horizon band fading into the fog colour, or
    // on a map without sky a band of the fog colour where the view distance ends.
    void QueueSky();
    void QueueSkyUpper();
    void QueueSkyHorizon();
    void QueueSkyFog();
    void QueueSkyUpperWrap();
    void QueueSkyHorizonWrap();
    void QueueFogBand();

    // Weather particles. Angle, lengths and speeds are 16.16 (degrees, pixels and pixels a second of the
    // 380-pixel reference view); counts are capped at 1000. Start places every particle anywhere in the
    // view; a higher count adds particles, a lower one lets them vanish as they leave the view.
    void StartParticles(int nCount, int32_t nAngle, int32_t nMinLength, int32_t nMaxLength, int32_t nMinSpeed,
                        int32_t nMaxSpeed, uint16_t nColor, int nMode);
    void SetParticleCount(int nCount, int32_t nAngle, int32_t nMinLength, int32_t nMaxLength,
                          int32_t nMinSpeed, int32_t nMaxSpeed, uint16_t nColor, int nMode);
    // Moves the particles by the elapsed 16.16 seconds; those that leave the view enter again at an edge.
    void UpdateParticles(int32_t nElapsed);

    // Clipping pipelines. The producer writes the polygon into m_clipIn (camera space; with texture
    // coordinates in m_clipInTex and, for the shaded pipeline, 16.16 shade factors in m_clipInShade) or,
    // for ClipScreenPolygon, into m_clipOut and m_clipOutTex. The result lands in m_clipOut, m_clipOutTex
    // and m_clipOutShade; its vertex count is returned, and 2 or less leaves nothing to queue.
    int ClipFlatPolygon(int nCount);
    // Texture coordinates perspective-correct at the screen edges.
    int ClipTexturedPolygon(int nCount);
    // Texture coordinates linear in screen space at the screen edges.
    int ClipTexturedPolygonAffine(int nCount);
    int ClipScreenPolygon(int nCount);
    // Texture coordinates and shade factors perspective-correct; feeds QueueShadedPolygon.
    int ClipShadedPolygon(int nCount);
    // 1 when the first three clipped vertices run clockwise on the screen (or lie on a line).
    int IsFrontFacing() const;
    // The screen size factor of a billboard of the size at the depth; 0 for a depth of 0 or less.
    int32_t SpriteScale(int32_t nSize, int32_t nDepth) const;

    // The record that the next queued polygon fills: the producer sets flags, pictures, palettes and masks
    // here (it comes cleared) before QueuePolygon. Once the queue is full it is a spare record.
    CPolygonRecord& NextPolygonRecord();
    // Queues the clipped polygon in m_clipOut with its fog shades from depth and the light word (256
    // neutral). A polygon that does not fit the store (300 polygons, 1200 vertices) is dropped.
    void QueuePolygon(int nCount, int nKind, int32_t nLight, int nSortClass);
    // The same, each shade also scaled by the clipped 16.16 factor in m_clipOutShade.
    void QueueShadedPolygon(int nCount, int nKind, int32_t nLight, int nSortClass);
    // The picture's texture with the palette of the table (0 the picture's own); pixels null when there is
    // no such texture.
    void GetTexture(CTextureDesc* pOut, uint16_t nPicture, uint16_t nPalette) const;
    // A one-bit picture; bits null when the picture is none or not a one-bit picture.
    void GetMask(CMaskDesc* pOut, uint16_t nPicture) const;

    // Scaled copies for the view capture: the source rectangle, stored in orientation 0..2 (another copies
    // nothing), nearest-neighbour into an upright destination of another size. Pitches in pixels.
    static void CopyScaledPicture(const uint16_t* pSource, int nSourcePitch, int nSourceWidth,
                                  int nSourceHeight, uint32_t nOrientation, uint16_t* pDest, int nDestPitch,
                                  int nDestWidth, int nDestHeight);
    static void FillRect16(int x, int y, uint16_t* pBuffer, int nPitch, int nWidth, int nHeight,
                           uint16_t nValue);

    // The occlusion pass, on the sorted queue.
    void AddWallOccluder(CPolygonRecord& polygon);
    // True when the wall was stacked onto a lower occluder.
    bool AddUpperWallOccluder(CPolygonRecord& polygon);
    void TestOccluded(const int16_t* pArray, CPolygonRecord& polygon) const;
    void GetOccluderBounds(COccluder* pOut, const CPolygonRecord& polygon) const;
    void GetPolygonBox(CPolygonBox* pOut, const CPolygonRecord& polygon) const;
    static bool OccluderLeavesVisible(const COccluder& occluder, const COccluder& trapezoid);
    static bool OccluderLeavesBoxVisible(const COccluder& occluder, const CPolygonBox& box);
    static bool OccluderStacksOn(const COccluder& upper, const COccluder& lower);

    // The visible-cell walk and the corner cache. Corners and cell offsets are relative to the camera cell;
    // results are camera-space lateral position and depth.
    void DrawCell(int x, int y);
    int CellIndex(int x, int y) const;
    void GetCellOffset(int x, int y, int32_t* pOffset) const;
    void GetCornerVertex(int gx, int gy, int32_t* pResult);
    void TransformCorner(int gx, int gy, int32_t* pResult) const;
    // A point (ox, oy) world units inside the cell whose north-west corner is (gx, gy); leaves y alone.
    void TransformPoint(int gx, int gy, int32_t ox, int32_t oy, CCameraVertex* pResult);
    // Bit 0 the base level is a wall block, bit 1 the high level.
    int GetWallClass(int nIndex) const;
    bool IsPitCell(int nIndex) const;
    // The per-cell geometry of the floors, ceilings and walls.
    void DrawOuterCell(int x, int y);
    void DrawFloor(int x, int y);
    void DrawCeiling(int x, int y);
    void DrawWalls(int x, int y);
    // Billboards: pictures facing the viewer, queued as screen-space rectangles at one depth (kind 11).
    // QueueBillboard stands (or hangs) a picture at a point of a cell at height h, size term 0, 512 or
    // 1024; unless bNoSplit it is cut at the ceiling line into a lower part (class 3) and an upper one
    // (class 5). False when the point lies outside the billboard depths; the depth, the rectangle (left,
    // top, right, bottom, 28.4) and the scale are returned for QueueAttachedLayer.
    bool QueueBillboard(const int32_t* pOffset, int32_t x, int32_t y, int32_t h, int32_t nSize, bool bHanging,
                        bool bNoSplit, uint16_t nPicture, uint16_t nPalette, int32_t nLight, int32_t* pDepth,
                        int32_t* pRect, int32_t* pScale);
    // A picture placed at signed texel offsets from the top-left of the billboard just queued.
    void QueueAttachedLayer(int32_t nLeft, int32_t nTop, int32_t nOffsetX, int32_t nOffsetY, int32_t nScale,
                            int32_t nDepth, uint16_t nPicture, uint16_t nPalette, int32_t nLight);
    // The screen row (28.4) of the ceiling of the base level at the depth.
    int32_t CeilingLine(int32_t nDepth) const;
    void DrawCreatures(int x, int y);
    void DrawItemPile(int x, int y);
    void DrawFreeSprite(int x, int y);
    // The object of the cell's sprite record, by its kind code.
    void DrawCellObject(int x, int y);
    void DrawStandingSprite(const int32_t* pOffset, int nIndex, const CViewSprite& sprite);
    void DrawPillar(const int32_t* pOffset, int nIndex, const CViewSprite& sprite);
    void DrawPillarFace(const int32_t* pOffset, int32_t x, int32_t y, int32_t h, uint16_t nPicture,
                        uint16_t nPalette, bool bMirrored, int nIndex);
    void DrawFloorSprites(const int32_t* pOffset, int nIndex, const CViewSprite& sprite);
    void DrawCrossPlane(const int32_t* pOffset, int nIndex, const CViewSprite& sprite);
    void DrawLargeSprite(const int32_t* pOffset, int nIndex, const CViewSprite& sprite);
    void DrawTrapSprites(const int32_t* pOffset, int nIndex, const CViewSprite& sprite);
    // Doors, upright planes standing in the window cell (x, y). A closed or moving door: its frame across
    // the cell, the picture behind the leaves, the leaves as far as they are open and the pictures in front.
    void DrawDoorway(const int32_t* pOffset, int nIndex, const CViewSprite& sprite, int x, int y);
    // An open door: its leaf folded against the two walls of the passage.
    void DrawDoor(const int32_t* pOffset, int nIndex, const CViewSprite& sprite, int x, int y);

    // Shapes: the banks and corner pieces over a wall block with an overlay, or the ramps and raised
    // corners of a floor texture block; at most one a cell.
    void DrawShape(int x, int y);
    // The upright plane of a footbridge standing on the high level of the cell.
    void DrawHighObject(int x, int y);
    void DrawHighPlane(const int32_t* pOffset, int nIndex, const CViewSprite& sprite, int x, int y);
    // What the map object kinds placed on the four sides of the cell at level 0 (base) or 1 (high):
    // billboards in front of a wall, pictures flat on it, seen from the side or sticking out of it, shelves.
    void DrawWallDecorations(int x, int y, int nLevel);
    // Up to ten item pictures standing at the point (x, y) of the cell at height h, later ones in front.
    void DrawShelfItems(const int32_t* pOffset, const CViewItemList& items, int32_t x, int32_t y, int32_t h,
                        int nIndex);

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
    CPolygonRecord m_spareRecord = {}; // filled and dropped once the queue is full

    // Clip buffers (see ClipFlatPolygon).
    static constexpr int kClipCapacity = 16;
    CCameraVertex m_clipIn[kClipCapacity] = {};
    CTexCoord m_clipInTex[kClipCapacity] = {};
    int32_t m_clipInShade[kClipCapacity] = {};
    CScreenVertex m_clipOut[kClipCapacity] = {};
    CTexCoord m_clipOutTex[kClipCapacity] = {};
    int32_t m_clipOutShade[kClipCapacity] = {};
    int m_nClipInputCount = -1; // vertices of the last camera-space input; -1 for a screen polygon
    int m_nClipCameraCount = 0; // vertices after the near and far clips

    // Occlusion: per view column the occluder that stands for it, or -1.
    static constexpr int kOcclusionColumns = 800;
    static constexpr int kMaxOccluders = 49;
    int16_t m_lowerOcclusion[kOcclusionColumns] = {};
    int16_t m_upperOcclusion[kOcclusionColumns] = {};
    COccluder m_occluders[kMaxOccluders] = {};
    int m_nOccluderCount = 0;

    // Weather particles and their settings, kept from frame to frame.
    struct CParticle
    {
        int32_t length; // 16.16 pixels down
        int32_t x;      // 16.16 pixels in the view
        int32_t y;
        int32_t speedX; // 16.16 pixels a second
        int32_t speedY;
    };
    CParticle m_particles[kMaxParticles] = {};
    int m_nParticleCount = 0;
    int m_nParticleTarget = 0;
    int32_t m_nParticleSlope = 0; // sine of the angle: x movement per row of a streak
    int32_t m_nParticleCos = 0;
    int32_t m_nParticleDrift = 0; // pixels sideways while falling through the whole view
    int32_t m_nParticleLengthMin = 0;
    int32_t m_nParticleLengthMax = 0;
    int32_t m_nParticleSpeedMin = 0;
    int32_t m_nParticleSpeedMax = 0;
    uint16_t m_nParticleColor = 0;
    int m_nParticleMode = 0; // 1 snow, 0 rain; drawing does not depend on it

private:
    // One screen-space quad of the background at the far distance, sort class 0.
    void QueueBackgroundQuad(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int nKind, int32_t u0,
                             int32_t u1, int32_t v0, int32_t v1, int16_t nTopShade, int16_t nBottomShade);
    void SetupParticles(int32_t nAngle, int32_t nMinLength, int32_t nMaxLength, int32_t nMinSpeed,
                        int32_t nMaxSpeed, uint16_t nColor, int nMode);
    void SetParticleSpeed(CParticle& particle) const;
    void PlaceParticle(CParticle& particle) const;
    void PlaceParticleAtEdge(CParticle& particle) const;
    // Sets kViewFlagDrawn; false when there is no frame buffer to draw into.
    bool BeginDraw();
    void DrawScaled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                    int nType, int sx, int sy, int sw, int sh, int dw, int dh, bool bKeyed);
    void DrawTiled(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                   int nType, int nAreaWidth, int nAreaHeight, bool bKeyed);
    void DrawReduced(int x, int y, const void* pPixels, const uint16_t* pPalette, int nWidth, int nHeight,
                     int nType, int k);
};
