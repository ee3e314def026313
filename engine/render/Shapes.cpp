/*
 * Draws shaped blocks (banks, corner pieces and ramps) and the upright plane of one kind of high
 * object. The shapes are built at compile time into one table, in which the faces of a shape share
 * its vertices. DrawShape picks the sprite and level for a cell, transforms each vertex of the
 * shape once, then clips and queues the faces one by one. DrawHighPlane builds its single quad on
 * the spot and goes through the same clip buffers and polygon queue. Both need a view whose
 * projection and camera are already set up.
 */
#include "engine/render/CellGeometry.h"
#include "engine/render/RasterizerFamilies.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"

#include <algorithm>

namespace
{

constexpr int kCodeFootbridge = 8;
constexpr int kCodeTexture = 11;
constexpr int kClassFloor = 4;
constexpr int kClassHigh = 5;

// Keeps heights made from a picture's size within a range that the projection cannot overflow.
constexpr int64_t kCoordinateLimit = int64_t{1} << 24;

// One corner of a face while the table is built: a point of the cell (x, y from its north-west corner),
// its height above the shape's base and its 28.4 texture coordinates.
struct CCornerSpec
{
    int32_t x;
    int32_t y;
    int32_t h;
    int32_t u;
    int32_t v;
};

// A face has 3 or 4 corners, listed clockwise as seen from above; n of 0 marks an unused slot. New
// faces should keep this winding, which the banks, corner pieces and ramps all share.
struct CFaceSpec
{
    CCornerSpec c[4];
    int n;
};

// Four corner pieces make the largest shape: 4 * 2 triangles are 8 faces, and 4 * 4 distinct
// points are 16 vertices.
constexpr int kMaxShapeFaces = 8;
constexpr int kMaxShapeVertices = 16;
constexpr int kShapeCount = 60;
constexpr int kShapeVertexCount = 424;
constexpr int kShapeFaceCount = 176;
constexpr int kShapeCornerCount = 584;

// The stored table: per shape its faces and its vertices; a face is a run of corners, a corner a vertex of
// its shape with 28.4 texture coordinates.
struct CShapeVertex
{
    int32_t x;
    int32_t height; // above the shape's base
    int32_t y;
};
struct CShapeCorner
{
    // Relative to the shape's firstVertex, while firstCorner and firstFace index the whole table.
    int32_t vertex; // within its shape
    int32_t u;
    int32_t v;
};
struct CShapeFace
{
    int32_t firstCorner;
    int32_t count;
};
struct CShapeEntry
{
    int32_t firstFace;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t faceCount;
};
struct CShapeTable
{
    CShapeEntry entries[kShapeCount]{};
    CShapeFace faces[kShapeFaceCount]{};
    CShapeVertex vertices[kShapeVertexCount]{};
    CShapeCorner corners[kShapeCornerCount]{};
    int nFaces = 0;
    int nVertices = 0;
    int nCorners = 0;
};

struct CShapeSpec
{
    CFaceSpec faces[kMaxShapeFaces]{};
    int n = 0;

    constexpr void Add(const CFaceSpec& f) { faces[n++] = f; }
};

// Banks rise 396 units from a cell's edge to 305 units inside it; bits of a shape number's banks.
constexpr int32_t kBankHeight = 396;
constexpr int32_t kInset = 305;
constexpr int32_t kFarInset = 1024 - kInset;
// These texture values follow from the bank's size at 4 sixteenths of a texel a unit (4096 over
// 1024). The slope is the root of 396 * 396 + 305 * 305, about 499.8 units, or 1999; the inset of
// 305 units gives about 1219, and 4096 - 1219 = 2877. A change of height or inset needs all three
// changed with it.
constexpr int32_t kBankV = 1999;
constexpr int32_t kFull = 4096; // 256 texels
constexpr int32_t kMeetThird = 1219;
constexpr int32_t kMeetFourth = 2877;
enum : int
{
    kNorth = 1,
    kWest = 2,
    kSouth = 4,
    kEast = 8
};
// Bits of a shape number's corner pieces.
enum : int
{
    kNorthWest = 1,
    kSouthWest = 2,
    kSouthEast = 4,
    kNorthEast = 8
};

// The bank of one edge; where a bank of an adjacent edge is in the same shape the two meet at the inner
// corner point.
constexpr CFaceSpec Bank(int nEdge, int nBanks)
{
    CFaceSpec f{};
    f.n = 4;
    int nThirdMeets = 0;
    int nFourthMeets = 0;
    switch (nEdge)
    {
    case kNorth:
        f.c[0] = {0, 0, 0, kFull, kBankV};
        f.c[1] = {1024, 0, 0, 0, kBankV};
        f.c[2] = {1024, kInset, kBankHeight, 0, 0};
        f.c[3] = {0, kInset, kBankHeight, kFull, 0};
        nThirdMeets = kEast;
        nFourthMeets = kWest;
        break;
    case kWest:
        f.c[0] = {0, 1024, 0, kFull, kBankV};
        f.c[1] = {0, 0, 0, 0, kBankV};
        f.c[2] = {kInset, 0, kBankHeight, 0, 0};
        f.c[3] = {kInset, 1024, kBankHeight, kFull, 0};
        nThirdMeets = kNorth;
        nFourthMeets = kSouth;
        break;
    case kSouth:
        f.c[0] = {1024, 1024, 0, kFull, kBankV};
        f.c[1] = {0, 1024, 0, 0, kBankV};
        f.c[2] = {0, kFarInset, kBankHeight, 0, 0};
        f.c[3] = {1024, kFarInset, kBankHeight, kFull, 0};
        nThirdMeets = kWest;
        nFourthMeets = kEast;
        break;
    default:
        f.c[0] = {1024, 0, 0, kFull, kBankV};
        f.c[1] = {1024, 1024, 0, 0, kBankV};
        f.c[2] = {kFarInset, 1024, kBankHeight, 0, 0};
        f.c[3] = {kFarInset, 0, kBankHeight, kFull, 0};
        nThirdMeets = kSouth;
        nFourthMeets = kNorth;
        break;
    }
    // Pulls a top corner back to the inset of the adjacent bank and shifts u by the same distance,
    // so the texture is cut off and not squeezed. For a north bank that meets an east one, corner
    // 2 moves from (1024, 305) to (719, 305) and its u from 0 to 1219.
    auto meet = [](CCornerSpec& c, int nOther, int32_t u)
    {
        if (nOther == kWest)
            c.x = kInset;
        else if (nOther == kEast)
            c.x = kFarInset;
        else if (nOther == kNorth)
            c.y = kInset;
        else
            c.y = kFarInset;
        c.u = u;
    };
    if (nBanks & nThirdMeets)
        meet(f.c[2], nThirdMeets, kMeetThird);
    if (nBanks & nFourthMeets)
        meet(f.c[3], nFourthMeets, kMeetFourth);
    return f;
}

// The two triangles of a corner piece, from the cell corner (cx, cy) up to the inner corner point (ix, iy).
constexpr void AddCornerPiece(CShapeSpec& s, int nPiece)
{
    int32_t cx = 0;
    int32_t cy = 0;
    int32_t ix = kInset;
    int32_t iy = kInset;
    // The first triangle rises along one edge, the second along the other.
    bool bAlongY = false;
    switch (nPiece)
    {
    case kNorthWest:
        break;
    case kSouthWest:
        cy = 1024;
        iy = kFarInset;
        bAlongY = true;
        break;
    case kSouthEast:
        cx = cy = 1024;
        ix = iy = kFarInset;
        break;
    default:
        cx = 1024;
        ix = kFarInset;
        bAlongY = true;
        break;
    }
    const CCornerSpec edge1 =
        bAlongY ? CCornerSpec{cx, iy, kBankHeight, 0, 0} : CCornerSpec{ix, cy, kBankHeight, 0, 0};
    const CCornerSpec edge2 =
        bAlongY ? CCornerSpec{ix, cy, kBankHeight, kFull, 0} : CCornerSpec{cx, iy, kBankHeight, kFull, 0};
    // Both triangles share the line from the cell corner to the inner point, but with different u
    // there, 0 and 4096 below and 1219 and 2877 above, so each side is textured like the end of a
    // bank.
    s.Add({{{cx, cy, 0, 0, kBankV}, edge1, {ix, iy, kBankHeight, kMeetThird, 0}, {}}, 3});
    s.Add({{{ix, iy, kBankHeight, kMeetFourth, 0}, edge2, {cx, cy, 0, kFull, kBankV}, {}}, 3});
}

// Indexed by shape number minus 32. Shape 32, for example, has south and east banks, which meet at
// (719, 719), and a piece in the opposite north-west corner.
struct CMixedShape
{
    int nBanks;
    int nPieces;
};
constexpr CMixedShape kMixedShapes[16] = {
    {kSouth | kEast, kNorthWest}, {kNorth, kSouthEast},
    {kNorth, kSouthWest},         {kNorth, kSouthEast | kSouthWest},
    {kEast | kNorth, kSouthWest}, {kWest, kNorthEast},
    {kWest, kSouthEast},          {kWest, kNorthEast | kSouthEast},
    {kNorth | kWest, kSouthEast}, {kSouth, kNorthWest},
    {kSouth, kNorthEast},         {kSouth, kNorthEast | kNorthWest},
    {kWest | kSouth, kNorthEast}, {kEast, kSouthWest},
    {kEast, kNorthWest},          {kEast, kNorthWest | kSouthWest},
};

// Ramps one level high: faces of shapes 48 to 59, corners as (x, y, height, u, v).
constexpr int32_t kLevel = 731;
// Shapes 48 to 51 are flat slopes with the north, west, south or east edge raised. Shapes 52 to 55
// raise one corner, and 56 to 59 raise three, leaving the south-west, south-east, north-east or
// north-west corner low. Those eight are not flat, so they are made of two triangles.
constexpr CFaceSpec kRampFaces[12][2] = {
    {{{{0, 0, kLevel, 0, 0},
       {1024, 0, kLevel, kFull, 0},
       {1024, 1024, 0, kFull, kFull},
       {0, 1024, 0, 0, kFull}},
      4}},
    {{{{0, 1024, kLevel, 0, 0},
       {0, 0, kLevel, kFull, 0},
       {1024, 0, 0, kFull, kFull},
       {1024, 1024, 0, 0, kFull}},
      4}},
    {{{{1024, 1024, kLevel, 0, 0},
       {0, 1024, kLevel, kFull, 0},
       {0, 0, 0, kFull, kFull},
       {1024, 0, 0, 0, kFull}},
      4}},
    {{{{1024, 0, kLevel, 0, 0},
       {1024, 1024, kLevel, kFull, 0},
       {0, 1024, 0, kFull, kFull},
       {0, 0, 0, 0, kFull}},
      4}},
    {{{{0, 0, kLevel, 0, 0}, {1024, 1024, 0, kFull, kFull}, {0, 1024, 0, 0, kFull}}, 3},
     {{{0, 0, kLevel, kFull, 0}, {1024, 0, 0, kFull, kFull}, {1024, 1024, 0, 0, kFull}}, 3}},
    {{{{0, 1024, kLevel, 0, 0}, {1024, 0, 0, kFull, kFull}, {1024, 1024, 0, 0, kFull}}, 3},
     {{{0, 1024, kLevel, kFull, 0}, {0, 0, 0, kFull, kFull}, {1024, 0, 0, 0, kFull}}, 3}},
    {{{{1024, 1024, kLevel, 0, 0}, {0, 0, 0, kFull, kFull}, {1024, 0, 0, 0, kFull}}, 3},
     {{{1024, 1024, kLevel, kFull, 0}, {0, 1024, 0, kFull, kFull}, {0, 0, 0, 0, kFull}}, 3}},
    {{{{1024, 0, kLevel, 0, 0}, {0, 1024, 0, kFull, kFull}, {0, 0, 0, 0, kFull}}, 3},
     {{{1024, 0, kLevel, kFull, 0}, {1024, 1024, 0, kFull, kFull}, {0, 1024, 0, 0, kFull}}, 3}},
    {{{{0, 0, kLevel, 0, 0}, {1024, 0, kLevel, kFull, 0}, {0, 1024, 0, 0, kFull}}, 3},
     {{{1024, 0, kLevel, 0, 0}, {1024, 1024, kLevel, kFull, 0}, {0, 1024, 0, kFull, kFull}}, 3}},
    {{{{0, 1024, kLevel, 0, 0}, {0, 0, kLevel, kFull, 0}, {1024, 1024, 0, 0, kFull}}, 3},
     {{{0, 0, kLevel, 0, 0}, {1024, 0, kLevel, kFull, 0}, {1024, 1024, 0, kFull, kFull}}, 3}},
    {{{{1024, 1024, kLevel, 0, 0}, {0, 1024, kLevel, kFull, 0}, {1024, 0, 0, 0, kFull}}, 3},
     {{{0, 1024, kLevel, 0, 0}, {0, 0, kLevel, kFull, 0}, {1024, 0, 0, kFull, kFull}}, 3}},
    {{{{1024, 0, kLevel, 0, 0}, {1024, 1024, kLevel, kFull, 0}, {0, 0, 0, 0, kFull}}, 3},
     {{{1024, 1024, kLevel, 0, 0}, {0, 1024, kLevel, kFull, 0}, {0, 0, 0, kFull, kFull}}, 3}},
};

constexpr int kFirstRamp = 48;

// Shape numbers 1 to 15 are bank masks as they stand, and 17 to 31 are piece masks plus 16, so
// shape 3 has north and west banks and shape 19 has north-west and south-west pieces. 0, 16 and
// numbers past the table give no faces.
constexpr CShapeSpec ShapeFaces(int nShape)
{
    CShapeSpec s;
    int nBanks = 0;
    int nPieces = 0;
    if (nShape >= 1 && nShape <= 15)
        nBanks = nShape;
    else if (nShape >= 17 && nShape <= 31)
        nPieces = nShape - 16;
    else if (nShape >= 32 && nShape < kFirstRamp)
    {
        nBanks = kMixedShapes[nShape - 32].nBanks;
        nPieces = kMixedShapes[nShape - 32].nPieces;
    }
    else if (nShape >= kFirstRamp && nShape < kShapeCount)
    {
        for (const CFaceSpec& f : kRampFaces[nShape - kFirstRamp])
        {
            // The flat ramps fill just the first of their two slots.
            if (f.n > 0)
                s.Add(f);
        }
        return s;
    }
    for (int nEdge : {kNorth, kWest, kSouth, kEast})
    {
        if (nBanks & nEdge)
            s.Add(Bank(nEdge, nBanks));
    }
    for (int nPiece : {kNorthWest, kSouthWest, kSouthEast, kNorthEast})
    {
        if (nPieces & nPiece)
            AddCornerPiece(s, nPiece);
    }
    return s;
}

// The table in its stored form: every shape's vertices once, the faces' corners referring to them.
constexpr CShapeTable BuildShapeTable()
{
    CShapeTable t{};
    for (int nShape = 0; nShape < kShapeCount; ++nShape)
    {
        const CShapeSpec s = ShapeFaces(nShape);
        CShapeEntry& entry = t.entries[nShape];
        entry.firstFace = t.nFaces;
        entry.firstVertex = t.nVertices;
        entry.faceCount = s.n;
        for (int f = 0; f < s.n; ++f)
        {
            t.faces[t.nFaces++] = CShapeFace{t.nCorners, s.faces[f].n};
            for (int i = 0; i < s.faces[f].n; ++i)
            {
                const CCornerSpec& c = s.faces[f].c[i];
                int v = 0;
                // Points are matched by position and height, not by texture coordinates, which
                // stay with the corner. In shape 15 the four banks have 16 corners but just 8
                // vertices.
                while (v < entry.vertexCount && !(t.vertices[entry.firstVertex + v].x == c.x &&
                                                  t.vertices[entry.firstVertex + v].y == c.y &&
                                                  t.vertices[entry.firstVertex + v].height == c.h))
                    ++v;
                if (v == entry.vertexCount)
                {
                    t.vertices[t.nVertices++] = CShapeVertex{c.x, c.h, c.y};
                    ++entry.vertexCount;
                }
                t.corners[t.nCorners++] = CShapeCorner{v, c.u, c.v};
            }
        }
    }
    return t;
}

constexpr CShapeTable kShapes = BuildShapeTable();
static_assert(kShapes.nVertices == kShapeVertexCount && kShapes.nFaces == kShapeFaceCount &&
              kShapes.nCorners == kShapeCornerCount);
// DrawShape transforms a shape's vertices into a fixed array of this size, so the limit is checked
// here and not at run time.
static_assert(std::ranges::all_of(kShapes.entries,
                                  [](const CShapeEntry& e) { return e.vertexCount <= kMaxShapeVertices; }));

} // namespace

// Draws at most one shape for a cell. The low byte of a sprite's kind is its code and the rest its
// shape number: 0x0F0B is code 11 with shape 15.
void CRenderer::DrawShape(int x, int y)
{
    const CViewDescriptor& view = *m_pView;
    const int nIndex = CellIndex(x, y);
    const int c = GetWallClass(nIndex);
    const CViewSprite* pBase = FindViewSprite(*this, view.m_pCells[nIndex].m_nSprite);
    const CViewSprite* pHigh = FindViewSprite(*this, view.m_pHighCells[nIndex].m_nSprite);
    // A missing sprite gives -1, which matches no code, so the tests below need no separate null
    // check for it.
    auto code = [](const CViewSprite* p) { return p ? p->m_nKind & 0xFF : -1; };

    // The first that applies: an overlay on a base wall block, a high floor texture, an overlay on a high
    // wall block, a floor texture block.
    const CViewSprite* pSprite = nullptr;
    int nLayer = 1;
    int nLevel = 3;
    // Tests for exactly 1, not for the bit: a cell whose class also has the high bit goes on to
    // the tests of the high sprite.
    if (c == 1 && pBase->m_pictures[1] != 0)
        pSprite = pBase;
    else if (code(pHigh) == kCodeTexture)
        pSprite = pHigh;
    else if ((c & 2) && pHigh->m_pictures[1] != 0)
    {
        pSprite = pHigh;
        nLevel = 4;
    }
    else if (code(pBase) == kCodeTexture)
    {
        pSprite = pBase;
        nLayer = 0;
        nLevel = 2;
    }
    if (!pSprite)
        return;
    const int nShape = pSprite->m_nKind >> 8;
    // The number comes from the sprite's data, so it is checked before it indexes the table.
    if (nShape >= kShapeCount)
        return;
    const CShapeEntry& entry = kShapes.entries[nShape];
    const uint16_t nPicture = pSprite->m_pictures[nLayer];
    const uint16_t nPalette = pSprite->m_palettes[nLayer];
    int32_t w;
    int32_t h;
    // The size is asked for just to learn whether the picture can be used; the table's texture
    // coordinates always span 256 texels.
    if (entry.faceCount == 0 || !GetTextureSize(*this, nPicture, nPalette, &w, &h))
        return;

    int32_t offset[2];
    GetCellOffset(x, y, offset);
    const int32_t nBase = m_levels[nLevel];
    CCameraVertex transformed[kMaxShapeVertices];
    for (int v = 0; v < entry.vertexCount; ++v)
    {
        const CShapeVertex& vertex = kShapes.vertices[entry.firstVertex + v];
        TransformPoint(offset[0], offset[1], vertex.x, vertex.y, &transformed[v]);
        // Written after the transform, which is given just the ground position. m_levels already
        // counts from the eye, so the sum is a camera height.
        transformed[v].y = nBase + vertex.height;
    }
    // A shape on a high wall takes its light from the high cell; one at level 3 uses the base cell
    // even when its sprite is the high one.
    const uint16_t nLight = nLevel == 4 ? view.m_pHighCells[nIndex].m_nLight : view.m_pCells[nIndex].m_nLight;
    const int nClass = nLevel == 2 ? kClassFloor : kClassHigh;
    for (int f = 0; f < entry.faceCount; ++f)
    {
        const CShapeFace& face = kShapes.faces[entry.firstFace + f];
        for (int i = 0; i < face.count; ++i)
        {
            const CShapeCorner& corner = kShapes.corners[face.firstCorner + i];
            // The clip buffers are members shared by all drawing, so each face is copied in anew
            // from the transformed vertices.
            m_clipIn[i] = transformed[corner.vertex];
            m_clipInTex[i] = CTexCoord{corner.u, corner.v};
        }
        // Clipping can remove a face or cut it down to a line. The record is taken after this
        // test, so that such a face uses none up.
        const int nCount = ClipTexturedPolygon(face.count);
        if (nCount < 3)
            continue;
        CPolygonRecord& record = NextPolygonRecord();
        record.pictures[0] = nPicture;
        record.palettes[0] = nPalette;
        QueuePolygon(nCount, kPolygonKindQuadratic, LightWord(nLight), nClass);
    }
}

// Does nothing unless the cell's high sprite has the one code that stands as a plane.
void CRenderer::DrawHighObject(int x, int y)
{
    const int nIndex = CellIndex(x, y);
    const CViewSprite* pSprite = FindViewSprite(*this, m_pView->m_pHighCells[nIndex].m_nSprite);
    if (!pSprite || (pSprite->m_nKind & 0xFF) != kCodeFootbridge)
        return;
    int32_t offset[2];
    GetCellOffset(x, y, offset);
    DrawHighPlane(offset, nIndex, *pSprite, x, y);
}

void CRenderer::DrawHighPlane(const int32_t* pOffset, int nIndex, const CViewSprite& sprite, int x, int y)
{
    int32_t w;
    int32_t h;
    if (!GetTextureSize(*this, sprite.m_pictures[0], sprite.m_palettes[0], &w, &h))
        return;
    const int64_t d = m_nProjectionDistance;
    // The plane stands e units in from the cell's edge on the viewer's side, as far as a picture of its
    // width needs to fill the view as a 336-wide one does at the edge.
    const int32_t e = static_cast<int32_t>(kDesignUnitsPerCell * d / w - d);
    const int32_t bottom = m_levels[3];
    // The picture is stretched to the cell's 336 design units, and its height grows by the same
    // factor: 168 by 100 texels become 200 design units high, about 609 world units above the base
    // level.
    const int32_t top = static_cast<int32_t>(std::min(
        bottom + int64_t{h} * kDesignUnitsPerCell * m_nLevelHeight / (int64_t{w} * kDesignLevelHeight),
        kCoordinateLimit));

    const CViewDescriptor& view = *m_pView;
    auto isHighWall = [&](int ny) { return (GetWallClass(CellIndex(x, ny)) & 2) != 0; };
    // The plane runs along y when it has high walls on both of those sides, and along x otherwise.
    // A neighbour outside the window counts as no wall, and the range is tested before the cell is
    // looked up.
    const bool bAlongY = y - 1 >= 0 && y + 1 < view.m_nWindowHeight && isHighWall(y - 1) && isHighWall(y + 1);
    CWorldPoint ends[2];
    if (bAlongY)
    {
        // A negative offset puts the cell on the low side of the eye, so the edge facing the
        // viewer is the one at 1024.
        const int32_t px = pOffset[0] < 0 ? kUnitsPerCell - e : e;
        // ends[0] is the left end as the viewer sees it. The order therefore swaps with the side
        // the viewer is on, or the picture would appear mirrored.
        ends[0] = pOffset[0] < 0 ? CWorldPoint{px, kUnitsPerCell} : CWorldPoint{px, 0};
        ends[1] = pOffset[0] < 0 ? CWorldPoint{px, 0} : CWorldPoint{px, kUnitsPerCell};
    }
    else
    {
        const int32_t py = pOffset[1] < 0 ? kUnitsPerCell - e : e;
        ends[0] = pOffset[1] < 0 ? CWorldPoint{0, py} : CWorldPoint{kUnitsPerCell, py};
        ends[1] = pOffset[1] < 0 ? CWorldPoint{kUnitsPerCell, py} : CWorldPoint{0, py};
    }
    // Top-left, top-right, bottom-right, bottom-left as seen by the viewer, in step with the
    // heights and texture corners below.
    const CWorldPoint points[4] = {ends[0], ends[1], ends[1], ends[0]};
    const int32_t heights[4] = {top, top, bottom, bottom};
    const CTexCoord tex[4] = {{0, 0}, {w * 16, 0}, {w * 16, h * 16}, {0, h * 16}};
    for (int i = 0; i < 4; ++i)
    {
        TransformPoint(pOffset[0], pOffset[1], points[i].x, points[i].y, &m_clipIn[i]);
        m_clipIn[i].y = heights[i];
        m_clipInTex[i] = tex[i];
    }
    const int nCount = ClipTexturedPolygon(4);
    if (nCount < 3)
        return;
    CPolygonRecord& record = NextPolygonRecord();
    record.pictures[0] = sprite.m_pictures[0];
    record.palettes[0] = sprite.m_palettes[0];
    // Light comes from the high cell, where the sprite was found, and the polygon sorts with the
    // raised shapes.
    QueuePolygon(nCount, kPolygonKindSpriteColumnsPersp, LightWord(view.m_pHighCells[nIndex].m_nLight),
                 kClassHigh);
}
