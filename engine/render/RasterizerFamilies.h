#pragma once
#include "engine/render/Rasterizer.h"

#include <cstdint>

// Polygon kinds: the rasterizer a queued polygon is drawn with (CPolygonRecord::kind).
constexpr int8_t kPolygonKindFlat = 0;                // one colour
constexpr int8_t kPolygonKindGround = 1;              // texture 0
constexpr int8_t kPolygonKindGroundMask = 2;          // textures 0, 1, mask 1
constexpr int8_t kPolygonKindGroundMask2 = 3;         // textures 0, 1, 2, masks 1, 2
constexpr int8_t kPolygonKindGroundOverlay = 4;       // texture 0, overlay 1
constexpr int8_t kPolygonKindGroundMaskOverlay = 5;   // textures 0, 1, overlay 2, mask 1
constexpr int8_t kPolygonKindGroundFree = 6;          // texture 0, at any direction class
constexpr int8_t kPolygonKindWall = 7;                // columns
constexpr int8_t kPolygonKindWallFogRamp = 8;         // columns, fog varying down the column
constexpr int8_t kPolygonKindWallOverlay = 9;         // texture 0, overlay 1
constexpr int8_t kPolygonKindQuadratic = 10;          // ground by a quadratic fitted per row
constexpr int8_t kPolygonKindSpriteRows = 11;         // keyed sprite in rows
constexpr int8_t kPolygonKindFlatRows = 12;           // unkeyed picture in rows
constexpr int8_t kPolygonKindSpriteColumns = 13;      // keyed sprite in columns, affine
constexpr int8_t kPolygonKindSpriteColumnsPersp = 14; // keyed sprite in columns, perspective

// The members of the rasterizer family.
enum class ERasterizer : uint8_t
{
    None,
    PolyFlat,
    GroundConstU,
    GroundConstUMask,
    GroundConstUMask2,
    GroundConstUOverlay,
    GroundConstUMaskOverlay,
    GroundConstV,
    GroundConstVMask,
    GroundConstVMask2,
    GroundConstVOverlay,
    GroundConstVMaskOverlay,
    GroundFree,
    GroundFreeMask,
    GroundFreeMask2,
    GroundFreeOverlay,
    GroundFreeMaskOverlay,
    Wall,
    WallFogRamp,
    WallOverlay,
    PolyQuadratic,
    SpriteRows,
    FlatRows,
    SpriteColumns,
    SpriteColumnsPersp,
};

// True for exactly four vertices whose top and bottom edges lie level on the screen.
bool IsScreenAlignedRect(int nCount, const CScreenVertex* pVertices);

// The member that draws a polygon of the kind at the renderer's direction class (0..3 facing along an
// axis, 4 any other angle): None for a kind outside 0..14, or a ground kind (1..5) at a class above 4.
ERasterizer SelectRasterizer(int nKind, uint32_t nDirectionClass, int nCount, const CScreenVertex* pVertices);

// One queued polygon as the flush hands it over. The textures and masks that the kind does not read may
// stay empty. Width and height of every layer and mask bound what is read of it.
struct CPolygonDraw
{
    int kind = kPolygonKindFlat;
    int count = 0;
    const CScreenVertex* vertices = nullptr;
    const CTexCoord* texCoords = nullptr;
    const int16_t* shades = nullptr;
    CTextureDesc textures[3];
    CMaskDesc masks[2];
    uint32_t fog = 0;       // spread fog target
    uint16_t flatColor = 0; // RGB565 fill of kind 0
};

// Draws the polygon with the member SelectRasterizer picks, into a view of nViewWidth x nViewHeight pixels
// at the target. A polygon reaching outside the view, with a depth of 0 or less, or with a first texture
// that cannot be read draws nothing; extra layers or masks that cannot be read (missing, of another
// storage type) leave the polygon to the member of its single texture.
void DrawPolygonOfKind(const CFrameTarget* pTarget, int nViewWidth, int nViewHeight, uint32_t nDirectionClass,
                       const CPolygonDraw& polygon);

// The members. Vertices run clockwise on the screen and lie inside the target; texture coordinates are
// 28.4 texels; shades give the fog factor shade / 4 (0..32); fog is the spread fog target. A member whose
// inputs cannot be read or would overflow its arithmetic draws nothing.
void DrawGroundConstU(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                      const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                      uint32_t nFog);
void DrawGroundConstUMask(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                          const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                          const CTextureDesc* pLayer2, const CMaskDesc* pMask, const int16_t* pShades,
                          uint32_t nFog);
void DrawGroundConstUMask2(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                           const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                           const CTextureDesc* pLayer2, const CTextureDesc* pLayer3, const CMaskDesc* pMask1,
                           const CMaskDesc* pMask2, const int16_t* pShades, uint32_t nFog);
void DrawGroundConstUOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                             const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                             const CTextureDesc* pOverlay, const int16_t* pShades, uint32_t nFog);
void DrawGroundConstUMaskOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                                 const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                                 const CTextureDesc* pLayer2, const CTextureDesc* pOverlay,
                                 const CMaskDesc* pMask, const int16_t* pShades, uint32_t nFog);
void DrawGroundConstV(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                      const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                      uint32_t nFog);
void DrawGroundConstVMask(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                          const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                          const CTextureDesc* pLayer2, const CMaskDesc* pMask, const int16_t* pShades,
                          uint32_t nFog);
void DrawGroundConstVMask2(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                           const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                           const CTextureDesc* pLayer2, const CTextureDesc* pLayer3, const CMaskDesc* pMask1,
                           const CMaskDesc* pMask2, const int16_t* pShades, uint32_t nFog);
void DrawGroundConstVOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                             const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                             const CTextureDesc* pOverlay, const int16_t* pShades, uint32_t nFog);
void DrawGroundConstVMaskOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                                 const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                                 const CTextureDesc* pLayer2, const CTextureDesc* pOverlay,
                                 const CMaskDesc* pMask, const int16_t* pShades, uint32_t nFog);
void DrawGroundFree(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                    const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                    uint32_t nFog);
void DrawGroundFreeMask(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                        const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                        const CTextureDesc* pLayer2, const CMaskDesc* pMask, const int16_t* pShades,
                        uint32_t nFog);
void DrawGroundFreeMask2(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                         const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                         const CTextureDesc* pLayer2, const CTextureDesc* pLayer3, const CMaskDesc* pMask1,
                         const CMaskDesc* pMask2, const int16_t* pShades, uint32_t nFog);
void DrawGroundFreeOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                           const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                           const CTextureDesc* pOverlay, const int16_t* pShades, uint32_t nFog);
void DrawGroundFreeMaskOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                               const CTextureDesc* pTexture, const CTexCoord* pTexCoords,
                               const CTextureDesc* pLayer2, const CTextureDesc* pOverlay,
                               const CMaskDesc* pMask, const int16_t* pShades, uint32_t nFog);
void DrawWall(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
              const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
              uint32_t nFog);
void DrawWallFogRamp(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                     const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                     uint32_t nFog);
void DrawWallOverlay(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                     const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const CTextureDesc* pOverlay,
                     const int16_t* pShades, uint32_t nFog);
void DrawPolyQuadratic(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                       const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                       uint32_t nFog);
void DrawSpriteRows(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                    const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                    uint32_t nFog);
void DrawFlatRows(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                  const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                  uint32_t nFog);
void DrawSpriteColumns(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                       const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                       uint32_t nFog);
void DrawSpriteColumnsPersp(const CFrameTarget* pTarget, int nCount, const CScreenVertex* pVertices,
                            const CTextureDesc* pTexture, const CTexCoord* pTexCoords, const int16_t* pShades,
                            uint32_t nFog);
