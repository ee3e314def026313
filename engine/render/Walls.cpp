#include "engine/render/CellGeometry.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

namespace
{

constexpr uint16_t kFaceHasLine = 0x8000;

// Faces in the order they are queued: north, west, south, east. The top edge of each face runs from
// corner a to corner b (left to right as seen from the neighbour), the bottom edge back from b to a.
struct CWallFace
{
    int dx; // the neighbour that looks at the face
    int dy;
    int nFacingSide; // the neighbour's side that faces the wall
    CCellCorner a;
    CCellCorner b;
};
constexpr CWallFace kWallFaces[4] = {
    {0, -1, 2, {1, 0}, {0, 0}},
    {-1, 0, 1, {0, 0}, {0, 1}},
    {0, 1, 0, {0, 1}, {1, 1}},
    {1, 0, 3, {1, 1}, {1, 0}},
};

// Stages one face between the heights nBottom and nTop with texture coordinates (0, 0), (0, H), (W, H),
// (W, 0): the first texture axis runs down the wall, the second along it.
void StageWallFace(CRenderer& r, const CWallFace& face, const int32_t* pOffset, int32_t nBottom, int32_t nTop,
                   int32_t w, int32_t h)
{
    StageCorner(r, 0, pOffset, face.a, nTop);
    StageCorner(r, 1, pOffset, face.b, nTop);
    StageCorner(r, 2, pOffset, face.b, nBottom);
    StageCorner(r, 3, pOffset, face.a, nBottom);
    r.m_clipInTex[0] = {0, 0};
    r.m_clipInTex[1] = {0, h};
    r.m_clipInTex[2] = {w, h};
    r.m_clipInTex[3] = {w, 0};
}

} // namespace

void CRenderer::DrawWalls(int x, int y)
{
    const CViewDescriptor& view = *m_pView;
    const int nIndex = CellIndex(x, y);
    const int nWallClass = GetWallClass(nIndex);
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    const bool bEdge[4] = {y == 0, x == 0, y == view.m_nWindowHeight - 1, x == view.m_nWindowWidth - 1};

    for (int nLevel = 0; nLevel < 2; ++nLevel)
    {
        const int nLevelBit = 1 << nLevel;
        if (!(nWallClass & nLevelBit))
            continue;
        const CViewSprite* pBlock = FindViewSprite(*this, nLevel == 0 ? view.m_pCells[nIndex].m_nSprite
                                                                      : view.m_pHighCells[nIndex].m_nSprite);
        const uint16_t nPicture = pBlock->m_pictures[0];
        const uint16_t nPalette = pBlock->m_palettes[0];
        int32_t w;
        int32_t h;
        if (!GetTextureSize16(*this, nPicture, nPalette, &w, &h))
            continue;
        for (const CWallFace& face : kWallFaces)
        {
            const int s = static_cast<int>(&face - kWallFaces);
            int nNeighbour = nIndex;
            if (!bEdge[s])
            {
                nNeighbour = CellIndex(x + face.dx, y + face.dy);
                if (GetWallClass(nNeighbour) & nLevelBit)
                    continue;
            }
            StageWallFace(*this, face, offset, m_levels[2 + nLevel], m_levels[3 + nLevel], w, h);
            const int nCount = ClipTexturedPolygon(4);
            if (nCount < 3 || !IsFrontFacing())
                continue;
            CPolygonRecord& rec = NextPolygonRecord();
            rec.pictures[0] = nPicture;
            rec.palettes[0] = nPalette;
            int nKind = 7;
            const uint16_t nWallSprites = nLevel == 0 ? view.m_pCells[nNeighbour].m_nWallSprites
                                                      : view.m_pHighCells[nNeighbour].m_nWallSprites;
            const CViewWallSprites* pLine = FindViewWallSprites(*this, nWallSprites);
            if (pLine && (pLine->m_lineFlags[face.nFacingSide] & kFaceHasLine))
            {
                rec.pictures[1] = pLine->m_linePictures[face.nFacingSide];
                rec.palettes[1] = pLine->m_linePalettes[face.nFacingSide];
                nKind = 9;
            }
            const uint16_t nLight =
                nLevel == 0 ? view.m_pCells[nNeighbour].m_nLight : view.m_pHighCells[nNeighbour].m_nLight;
            QueuePolygon(nCount, nKind, LightWord(nLight), nLevel == 0 ? 3 : 5);
        }
    }
}
