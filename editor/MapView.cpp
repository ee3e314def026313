/*
 * Paints the editor's grid of map cells and works out which part to repaint after a change.
 * LoadBitmaps must run first, since it fills the pictures, tile tables and colours that drawing
 * reads. A paint event goes through OnPaint, which turns each exposed view cell into a position in
 * the main game screen's window, and PaintCell, which stacks that position's layers from ground to
 * markers. View cells, window positions and map positions differ by the scroll and, on a surface
 * map, by the border and an offset of 7. With the high level active, the base level turns mostly
 * grey beneath it.
 */
#include "editor/MapView.h"

#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <bit>
#include <utility>

namespace
{
constexpr int kSurfaceOffset = 7; // a surface map's position in the main game screen's window
constexpr int kSurfaceLast = 27;  // its last window position

const QColor kAnimatedBase(104, 128, 204);
const QColor kLandBase(169, 159, 136);
const QColor kRoadFill(213, 131, 28);
const QColor kWallFill(64, 64, 255);
const QColor kWallFillGrey(85, 85, 85);

// Pictures by side: north, east, south, west; the coloured set and the grey set.
struct SidePictures
{
    // Both arrays are indexed by side 0 to 3; a facing of 1 to 4 must have 1 subtracted first.
    int colour[4];
    int grey[4];
};
const SidePictures kWallLinePictures = {{414, 416, 415, 413}, {447, 446, 448, 449}};
const SidePictures kSignPictures = {{481, 486, 483, 485}, {482, 480, 484, 479}};
const SidePictures kWallDecorPictures = {{410, 412, 411, 409}, {443, 450, 444, 445}};
const SidePictures kCityWindowPictures = {{461, 459, 463, 465}, {462, 460, 464, 466}};
const SidePictures kCityDoorPictures = {{453, 474, 455, 457}, {454, 452, 456, 458}};
const SidePictures kWallNpcPictures = {{534, 539, 536, 538}, {535, 533, 537, 532}};
const SidePictures kContainerPictures = {{469, 467, 471, 473}, {470, 468, 472, 451}};
const SidePictures kLeverPictures = {{499, 504, 501, 503}, {500, 498, 502, 497}};
const SidePictures kShelfPictures = {{491, 496, 493, 495}, {492, 490, 494, 489}};
const SidePictures kSecretSwitchPictures = {{522, 527, 524, 526}, {523, 521, 525, 520}};
// Facing 1 to 4 (north, east, south, west) of teleports and positions.
const SidePictures kTeleportPictures = {{927, 932, 929, 931}, {928, 926, 930, 925}};
const SidePictures kPositionPictures = {{919, 924, 921, 923}, {920, 918, 922, 917}};

// Group pictures by density 1 to 4, coloured and grey.
struct GroupPictures
{
    // Taken when the block's group option is off; the density then plays no part.
    int nSingle;
    int nSingleGrey;
    int colour[4];
    int grey[4];
};
const GroupPictures kBlockGroups = {428, 433, {875, 846, 848, 850}, {845, 847, 849, 851}};
const GroupPictures kFlowerGroups = {425, 436, {860, 862, 864, 866}, {861, 863, 865, 867}};
const GroupPictures kBushGroups = {423, 529, {852, 854, 856, 858}, {853, 855, 857, 859}};
const GroupPictures kTreeGroups = {429, 440, {868, 870, 872, 874}, {869, 871, 873, 844}};

// A null type gives kind 0, so callers can switch on an empty slot without testing it first.
int KindOf(const CMapObjectType* pType)
{
    return pType ? pType->m_nKind : 0;
}

// A null cell counts as no wall, so the result of a neighbour lookup can be passed straight in.
bool IsWallBlock(const CMapCell* pCell)
{
    return pCell && KindOf(pCell->m_pBlock) == kKindWall;
}

bool IsHighWallBlock(const CMapCellHigh* pCell)
{
    return pCell && KindOf(pCell->m_pBlock) == kKindWall;
}

// Callers drawing base level content pass bHigh as bGrey, which greys that level while the high
// one is being edited.
int Pick(bool bGrey, int nColour, int nGrey)
{
    return bGrey ? nGrey : nColour;
}

// The creature category of a slot: 0 empty, 1 hostile, 2 peaceful, 3 person.
int CreatureCategory(const CMapArea* pMap, uint16_t nId)
{
    // The lookup takes an 8-bit id. Without the upper limit, 257 would be cut to 1 by the cast and
    // find the wrong monster.
    if (!pMap || nId == 0 || nId > 255)
        return 0;
    const CMonsterInstance* pMonster = pMap->FindMonster(static_cast<uint8_t>(nId));
    if (!pMonster)
        return 0;
    // Tested before hostility, so a city person gives 3 whether hostile or not. A monster without
    // a type goes on to the hostility test.
    if (pMonster->m_pType && pMonster->m_pType->m_nKind == kMonsterKindCityNpc)
        return 3;
    return pMonster->IsHostile() ? 1 : 2;
}
} // namespace

CMapView::CMapView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kMapViewControlId));
    // Qt doesn't erase the widget before painting, so OnPaint has to cover every exposed pixel
    // itself, margins and empty cells included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

// Keeps the owner as a plain pointer, which may be null, and returns the view to its top left
// corner.
void CMapView::LoadBitmaps(CMainFrame* pOwner)
{
    m_pOwner = pOwner;
    m_nScrollColumn = 0;
    m_nScrollRow = 0;
    m_transparent = qRgb(255, 255, 255);
    // Has to come before the tile tables are filled below, because they are looked up in this set.
    m_pictures.Load();

    // Each row holds the first slot's category, the second slot's category, the coloured picture
    // and the grey one. {1, 2, 883, 884} is a hostile creature with a peaceful one behind it in
    // the second slot. No row starts with 0, because DrawCreatures moves a lone second creature to
    // the front.
    static const int markers[][4] = {{1, 0, 408, 430}, {2, 0, 407, 431}, {3, 0, 900, 899}, {1, 1, 898, 882},
                                     {1, 2, 883, 884}, {1, 3, 885, 886}, {2, 1, 887, 888}, {2, 2, 889, 890},
                                     {2, 3, 891, 892}, {3, 1, 893, 894}, {3, 2, 895, 896}, {3, 3, 897, 881}};
    for (const auto& m : markers)
    {
        m_creatureMarkers[m[0]][m[1]][0] = m[2];
        m_creatureMarkers[m[0]][m[1]][1] = m[3];
    }

    // A row's index is the table number PaintCell hands to GetTile, so this order must agree with
    // kRoadTiles, kLandTiles and the other table constants.
    const int firsts[kMapViewTileTables] = {kRoadTilesFirst, kLandTilesFirst, kFloorTilesFirst,
                                            kAnimatedTilesFirst, kAnimatedOnAnimatedTilesFirst};
    for (int t = 0; t < kMapViewTileTables; ++t)
    {
        for (int nMask = 0; nMask < kNeighbourMasks; ++nMask)
            m_tiles[t][nMask] = m_pictures.Find(TilePictureNumber(firsts[t], nMask));
    }

    m_background = QColor::fromRgb(pOwner ? pOwner->m_crBack : 0xC0C0C0);
    m_grid = QColor(50, 50, 50);
}

// Negative counts become 0, which leaves OnPaint's loops empty and the whole widget as margin. No
// repaint is requested here.
void CMapView::SetVisibleCells(int nColumns, int nRows)
{
    m_nVisibleColumns = std::max(0, nColumns);
    m_nVisibleRows = std::max(0, nRows);
}

// Null means either an index out of range or a picture that wasn't found, so the result must be
// tested before drawing.
const QImage* CMapView::GetTile(int nTable, int nMask) const
{
    if (nTable < 0 || nTable >= kMapViewTileTables || nMask < 0 || nMask >= kNeighbourMasks)
        return nullptr;
    return m_tiles[nTable][nMask];
}

// The number of extra cells shown around a surface map. Callers take 0 to mean that no surface
// shift applies.
int CMapView::SurfaceBorder() const
{
    return m_pOwner && m_pOwner->m_pMap && m_pOwner->m_pMap->IsSurface() ? g_nSurfaceBorder : 0;
}

// On a surface map the view starts b cells before window position 7. With a border of 2 and no
// scroll, column 0 is window position 5 and column 2 is position 7, the map's first.
// InvalidatePartyPosition does the reverse and must change along with this.
void CMapView::ViewCellToWindow(int nColumn, int nRow, int& x, int& y) const
{
    const int b = SurfaceBorder();
    const int nShift = b ? kSurfaceOffset - b : 0;
    x = m_nScrollColumn + nColumn + nShift;
    y = m_nScrollRow + nRow + nShift;
}

// Marks a square of 2 * nRadius + 1 cells a side. With 16-pixel cells, column 5, row 3 and radius
// 1 give a 48-pixel square at (64, 32). Parts outside the widget are harmless, as Qt clips them.
void CMapView::InvalidateCells(int nColumn, int nRow, int nRadius)
{
    const int n = m_nCellSize;
    update(
        QRect((nColumn - nRadius) * n, (nRow - nRadius) * n, (2 * nRadius + 1) * n, (2 * nRadius + 1) * n));
}

// Takes a map position, where -1 on either axis stands for the active position on that axis.
void CMapView::InvalidatePosition(int x, int y, int nRadius)
{
    if (!m_pOwner)
        return;
    if (x == -1)
        x = m_pOwner->m_nActiveX;
    if (y == -1)
        y = m_pOwner->m_nActiveY;
    const int b = SurfaceBorder();
    // The offset of 7 cancels out here: the window position is x + 7 and the view begins at 7 - b,
    // which leaves x + b less the scroll.
    InvalidateCells(x + b - m_nScrollColumn, y + b - m_nScrollRow, nRadius);
}

// Unlike InvalidatePosition, this takes a window position, the form in which the game screen keeps
// the player's place.
void CMapView::InvalidatePartyPosition(int x, int y, int nRadius)
{
    if (!m_pOwner)
        return;
    const CMainGameScreen* pScreen = m_pOwner->m_pGame ? m_pOwner->m_pGame->GetMainGameScreen() : nullptr;
    // The screen is needed only to fill in a -1, so a call with both coordinates given works
    // without one.
    if ((x == -1 || y == -1) && !pScreen)
        return;
    if (x == -1)
        x = pScreen->m_playerX;
    if (y == -1)
        y = pScreen->m_playerY;
    const int b = SurfaceBorder();
    const int nShift = b ? kSurfaceOffset - b : 0;
    InvalidateCells(x - m_nScrollColumn - nShift, y - m_nScrollRow - nShift, nRadius);
}

// Two separate updates rather than one enclosing rectangle, so that OnPaint's region test can skip
// the cells lying between them.
void CMapView::InvalidateTwoPositions(int x1, int y1, int x2, int y2)
{
    InvalidatePosition(x1, y1, 0);
    InvalidatePosition(x2, y2, 0);
}

void CMapView::DrawTransparent(QPainter& dc, const QImage& picture, int x, int y, QRgb transparent)
{
    // The picture with every transparent pixel made clear; the picture itself stays as it is.
    QImage work = picture.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both sides of the comparison, so a pixel matches by its colour
    // alone, whatever alpha the picture carries.
    const QRgb key = transparent | 0xFF000000;
    for (int py = 0; py < work.height(); ++py)
    {
        // The ARGB32 conversion is what allows a line to be read as QRgb values. The non-const
        // scanLine also detaches the image, so writing here can't reach pixels shared with the
        // source picture.
        QRgb* pLine = reinterpret_cast<QRgb*>(work.scanLine(py));
        for (int px = 0; px < work.width(); ++px)
        {
            if ((pLine[px] | 0xFF000000) == key)
                pLine[px] = 0;
        }
    }
    dc.drawImage(x, y, work);
}

// A number without a picture draws nothing, so callers needn't check that it exists.
void CMapView::DrawNumber(QPainter& dc, int nResource, const QPoint& origin)
{
    if (const QImage* pPicture = m_pictures.Find(nResource))
        DrawTransparent(dc, *pPicture, origin.x(), origin.y(), m_transparent);
}

void CMapView::DrawActiveMarker(QPainter& dc, const QRect& cell)
{
    // Indexed by wall side 0 to 3. Any other side, such as -1 for the whole position, takes
    // picture 511 instead.
    static const int sides[] = {509, 508, 510, 507};
    const int nSide = m_pOwner ? m_pOwner->m_nActiveWallSide : -1;
    DrawNumber(dc, nSide >= 0 && nSide < 4 ? sides[nSide] : 511, cell.topLeft() + QPoint(1, 1));
}

void CMapView::DrawPartyMarker(QPainter& dc, const QRect& cell)
{
    const CMainGameScreen* pScreen =
        m_pOwner && m_pOwner->m_pGame ? m_pOwner->m_pGame->GetMainGameScreen() : nullptr;
    // Brings the angle into 0 to 359 even when it is negative, since % keeps the sign: -90 becomes
    // 270 and so picture 155, and 450 becomes 90 and so picture 153. Without a screen the angle is
    // 0.
    const int nAngle = pScreen ? ((pScreen->m_facing % 360) + 360) % 360 : 0;
    DrawNumber(dc, 152 + nAngle / 90, cell.topLeft() + QPoint(2, 2));
}

void CMapView::paintEvent(QPaintEvent* pEvent)
{
    QPainter dc(this);
    // The region is passed on rather than its bounding rectangle, so that distant updates don't
    // repaint everything between them.
    OnPaint(dc, pEvent->region());
}

void CMapView::OnPaint(QPainter& dc, const QRegion& region)
{
    const int n = m_nCellSize;
    // The pixels beyond the last cells belong to no cell.
    const QRect cells(0, 0, m_nVisibleColumns * n, m_nVisibleRows * n);
    // The margins are filled before the cells, because the last column and row draw their closing
    // grid line one pixel into them. QRect::right() is the last pixel inside, hence the + 1.
    dc.fillRect(QRect(cells.right() + 1, 0, std::max(0, width() - cells.width()), height()), m_background);
    dc.fillRect(QRect(0, cells.bottom() + 1, width(), std::max(0, height() - cells.height())), m_background);

    // Stays null unless the owner, world, map and game are all present. PaintCell uses the owner
    // and world untested, so it may be reached only with this set.
    CMainGameScreen* pScreen = nullptr;
    if (m_pOwner && m_pOwner->m_pWorld && m_pOwner->m_pMap && m_pOwner->m_pGame)
        pScreen = m_pOwner->m_pGame->GetMainGameScreen();
    const bool bHigh = m_pOwner && m_pOwner->m_nActiveLevel == 2;
    const int b = SurfaceBorder();
    const CMapCell* pActiveCell = nullptr;
    if (pScreen)
    {
        // The active position is a map position, so on a surface map its cell lies 7 further along
        // in the window: (0, 0) is found at (7, 7).
        const int nShift = b ? kSurfaceOffset : 0;
        pActiveCell = pScreen->GetCell(m_pOwner->m_nActiveX + nShift, m_pOwner->m_nActiveY + nShift);
    }

    for (int r = 0; r < m_nVisibleRows; ++r)
    {
        for (int c = 0; c < m_nVisibleColumns; ++c)
        {
            const QRect cell(c * n, r * n, n, n);
            if (!region.intersects(cell))
                continue;
            int x = 0;
            int y = 0;
            ViewCellToWindow(c, r, x, y);
            // Stops the view b cells past the map's last position on the right and at the bottom.
            // With a border of 2, window position 29 is still drawn and 30 is background.
            const bool bBeyond = b && (x > kSurfaceLast + b || y > kSurfaceLast + b);
            if (!pScreen || bBeyond || !pScreen->GetCell(x, y))
            {
                dc.fillRect(cell, m_background);
                continue;
            }
            PaintCell(dc, pScreen, x, y, cell, bHigh, pActiveCell);
        }
    }
}

// The drawing order is the stacking order: ground, road, block, overlay, wall sides, creatures,
// items, the high level, then the markers. Moving a step changes what hides what, and the wall
// fill in DrawBlock would cover anything drawn on the cell before it.
void CMapView::PaintCell(QPainter& dc, CMainGameScreen* pScreen, int x, int y, const QRect& cell, bool bHigh,
                         const CMapCell* pActiveCell)
{
    const CMapCell* pCell = pScreen->GetCell(x, y);
    const int n = m_nCellSize;

    // Base colour: the covering map's default floor, or the world's water where no map covers the cell.
    CMapArea* pMapAt = pScreen->GetMapAt(x, y);
    const CMapObjectType* pDefault = pMapAt ? pMapAt->m_pFloorType : m_pOwner->m_pWorld->m_pWaterType;
    const bool bAnimatedDefault = KindOf(pDefault) == kKindTextureAnim;
    dc.fillRect(cell, bAnimatedDefault ? kAnimatedBase : kLandBase);

    // Grid lines, shared with the neighbouring cells.
    dc.fillRect(QRect(cell.left(), cell.top(), n + 1, 1), m_grid);
    // This line and the right one fall on the first pixels of the next cells, which fill over them
    // and draw them again as their own top and left lines.
    dc.fillRect(QRect(cell.left(), cell.top() + n, n + 1, 1), m_grid);
    dc.fillRect(QRect(cell.left(), cell.top(), 1, n + 1), m_grid);
    dc.fillRect(QRect(cell.left() + n, cell.top(), 1, n + 1), m_grid);
    const QPoint origin = cell.topLeft() + QPoint(1, 1);
    // One pixel in from the cell's corner and n - 1 pixels a side, so fills leave the grid lines
    // standing; a 16-pixel cell has 15 by 15 inside.
    const QRect inside(origin, QSize(n - 1, n - 1));

    const int nFloorKind = KindOf(pCell->m_pFloor);
    if (pCell->m_pFloor && nFloorKind != kKindWall)
    {
        const bool bAnimated = nFloorKind == kKindTextureAnim;
        // The tile set depends on both the map's default floor and the cell's own floor. A plain
        // floor on a plain default keeps this first choice, while the same floor on an animated
        // default uses the land tiles.
        int nTable = kFloorTiles;
        QColor fill(116, 106, 86);
        if (bAnimatedDefault && bAnimated)
        {
            nTable = kAnimatedOnAnimatedTiles;
            fill = QColor(237, 160, 69);
        }
        else if (bAnimatedDefault)
        {
            nTable = kLandTiles;
            fill = kLandBase;
        }
        else if (bAnimated)
        {
            nTable = kAnimatedTiles;
            fill = kAnimatedBase;
        }
        const int nMask = pScreen->GetNeighbourMask(1, x, y);
        // 255 has all eight mask bits set and takes a plain fill. Other masks take the tile made
        // for that combination, or leave the base colour if there is none.
        if (nMask == 255)
            dc.fillRect(inside, fill);
        else if (const QImage* pTile = GetTile(nTable, nMask))
            DrawTransparent(dc, *pTile, origin.x(), origin.y(), m_transparent);
    }
    if (pCell->m_pRoad)
    {
        const int nMask = pScreen->GetNeighbourMask(0, x, y);
        if (nMask == 255)
            dc.fillRect(inside, kRoadFill);
        else if (const QImage* pTile = GetTile(kRoadTiles, nMask))
            DrawTransparent(dc, *pTile, origin.x(), origin.y(), m_transparent);
    }
    // A floor of the wall kind skipped the tile step above and gets one fixed picture, placed over
    // the road.
    if (pCell->m_pFloor && nFloorKind == kKindWall)
        DrawNumber(dc, 912, origin);

    DrawBlock(dc, pScreen, pCell, x, y, origin, bHigh);

    const int nOverlayKind = KindOf(pCell->m_pOverlay);
    if (nOverlayKind == kKindTexture || nOverlayKind == kKindTextureAnim)
        DrawNumber(dc, Pick(bHigh, 427, 438), origin);

    // Has to follow DrawBlock, whose solid wall fill would otherwise hide the side pictures.
    if (IsWallBlock(pCell))
        DrawWallSides(dc, pCell, origin, bHigh);

    if (pCell->m_nMonster1 || pCell->m_nMonster2)
        DrawCreatures(dc, pScreen, pCell, x, y, origin, bHigh);

    if (pCell->m_nItemPile)
        DrawNumber(dc, Pick(bHigh, 741, 740), origin);

    // Drawn after the whole base level so that its coloured pictures lie over the grey ones.
    if (bHigh)
        DrawHighCell(dc, pScreen, x, y, origin);

    // Compared by address: OnPaint got the active cell from the same GetCell, so equal pointers
    // mean the same position.
    if (pActiveCell && pCell == pActiveCell)
        DrawActiveMarker(dc, cell);

    if (x == pScreen->m_playerX && y == pScreen->m_playerY)
        DrawPartyMarker(dc, cell);

    // Cells outside window positions 7 to 27 are the border around the surface map. Their picture
    // goes on last, over the neighbouring content already drawn there.
    if (SurfaceBorder() && (x < kSurfaceOffset || x > kSurfaceLast || y < kSurfaceOffset || y > kSurfaceLast))
        DrawNumber(dc, 748, origin);
}

void CMapView::DrawBlock(QPainter& dc, CMainGameScreen* pScreen, const CMapCell* pCell, int x, int y,
                         const QPoint& origin, bool bHigh)
{
    if (!pCell->m_pBlock)
        return;
    const uint8_t nOption = pCell->m_nBlockOption;
    const bool bGroup = (nOption & kBlockOptionGroup) != 0;
    // Density is the number of set bits among the low seven, held to 1 to 4 so that it can index
    // the picture arrays. Low bits 0000111 give 3, so a coloured tree group uses picture 872; no
    // bits count as 1, and five or more as 4.
    const int nDensity = std::clamp(std::popcount(static_cast<unsigned>(nOption & 0x7F)), 1, 4);
    // Reads the same option byte as the density does; which of the two applies depends on the
    // block's kind.
    const int nFacing = nOption & 0x07;
    const auto grouped = [&](const GroupPictures& g)
    {
        if (bGroup)
            return Pick(bHigh, g.colour[nDensity - 1], g.grey[nDensity - 1]);
        return Pick(bHigh, g.nSingle, g.nSingleGrey);
    };
    // Facings 0 and 5 to 7 have no side picture and take the fallback pair. Facing 2 gives a
    // teleport picture 932, or 926 in grey.
    const auto faced = [&](const SidePictures& s, int nNone, int nNoneGrey)
    {
        if (nFacing >= 1 && nFacing <= 4)
            return Pick(bHigh, s.colour[nFacing - 1], s.grey[nFacing - 1]);
        return Pick(bHigh, nNone, nNoneGrey);
    };
    // True when the cells above and below are both walls. Doors and stairs use it to choose
    // between two pictures; walls to the left and right aren't tested.
    const auto betweenWalls = [&]()
    { return IsWallBlock(pScreen->GetCell(x, y - 1)) && IsWallBlock(pScreen->GetCell(x, y + 1)); };

    int nPicture = 0;
    switch (pCell->m_pBlock->m_nKind)
    {
    case kKindTexture:
        nPicture = 427;
        break;
    case kKindFloorDecor:
        nPicture = Pick(bHigh, 488, 487);
        break;
    case kKindWall:
        dc.fillRect(QRect(origin, QSize(m_nCellSize - 1, m_nCellSize - 1)),
                    bHigh ? kWallFillGrey : kWallFill);
        if (pCell->m_nBlockObject)
            DrawWallObjectMarker(dc, pScreen, x, y, pCell->m_nBlockObject, origin, bHigh);
        // Returns because the wall is a fill, not a picture. Its sides are left to DrawWallSides,
        // which PaintCell calls afterwards.
        return;
    case kKindBlock:
    case kKindBlockHigh:
    case kKindBlockAnim:
        nPicture = grouped(kBlockGroups);
        break;
    case kKindStand:
        nPicture = Pick(bHigh, 428, 433);
        break;
    case kKindFlower:
        nPicture = grouped(kFlowerGroups);
        break;
    case kKindBush:
        nPicture = grouped(kBushGroups);
        break;
    case kKindTree:
        nPicture = grouped(kTreeGroups);
        break;
    case kKindHole:
        nPicture = Pick(bHigh, 422, 437);
        break;
    case kKindFloorSwitch:
        nPicture = Pick(bHigh, 513, 512);
        break;
    case kKindTable:
        nPicture = Pick(bHigh, 515, 514);
        break;
    case kKindDoor:
    case kKindDoorHigh:
        nPicture = betweenWalls() ? Pick(bHigh, 420, 435) : Pick(bHigh, 421, 434);
        break;
    case kKindStair:
        nPicture = betweenWalls() ? Pick(bHigh, 477, 475) : Pick(bHigh, 478, 476);
        break;
    case kKindTeleport:
        nPicture = faced(kTeleportPictures, 426, 439);
        break;
    case kKindPillar:
        nPicture = Pick(bHigh, 506, 505);
        break;
    case kKindWallOfForce:
        // For this kind and the web, bit 0 of the option byte picks between two pictures.
        nPicture = (nOption & 1) ? Pick(bHigh, 906, 904) : Pick(bHigh, 907, 905);
        break;
    case kKindWeb:
        nPicture = (nOption & 1) ? Pick(bHigh, 910, 908) : Pick(bHigh, 911, 909);
        break;
    case kKindPosition:
        nPicture = faced(kPositionPictures, 739, 738);
        break;
    case kKindTrap:
        nPicture = Pick(bHigh, 916, 915);
        break;
    case kKindAmbientSound:
        nPicture = Pick(bHigh, 933, 934);
        break;
    default:
        // Kinds without a picture leave the cell as it is.
        return;
    }
    DrawNumber(dc, nPicture, origin);
}

void CMapView::DrawWallObjectMarker(QPainter& dc, CMainGameScreen* pScreen, int x, int y, int nObjectId,
                                    const QPoint& origin, bool bHigh)
{
    const CMapObject* pObject = pScreen->FindMapObjectAt(x, y, nObjectId);
    // An empty script counts as none, and so does an object that can't be found; both get the
    // second marker.
    const bool bScript = pObject && pObject->GetScript() && pObject->GetScript()[0];
    DrawNumber(dc, bScript ? Pick(bHigh, 418, 879) : Pick(bHigh, 419, 880), origin);
}

// PaintCell calls this for wall blocks only. On each side the line goes first and the face over
// it, and both slots can be drawn on the same side.
void CMapView::DrawWallSides(QPainter& dc, const CMapCell* pCell, const QPoint& origin, bool bHigh)
{
    const auto side = [&](const SidePictures& s, int nSide)
    { return Pick(bHigh, s.colour[nSide], s.grey[nSide]); };
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        switch (KindOf(pCell->m_pWallLines[nSide]))
        {
        case kKindWallLine:
            DrawNumber(dc, side(kWallLinePictures, nSide), origin);
            break;
        case kKindSign:
            DrawNumber(dc, side(kSignPictures, nSide), origin);
            break;
        default:
            break;
        }
        const SidePictures* pFace = nullptr;
        switch (KindOf(pCell->m_pWalls[nSide]))
        {
        case kKindWallDecor:
        case kKindWallFloorDecor:
            pFace = &kWallDecorPictures;
            break;
        case kKindCityWindow:
            pFace = &kCityWindowPictures;
            break;
        case kKindCityDoor:
            pFace = &kCityDoorPictures;
            break;
        case kKindWallNpc:
            pFace = &kWallNpcPictures;
            break;
        case kKindContainer:
            pFace = &kContainerPictures;
            break;
        case kKindLever:
            pFace = &kLeverPictures;
            break;
        case kKindShelf:
            pFace = &kShelfPictures;
            break;
        // A sign can sit in either slot, the wall line or the wall face, and uses the same
        // pictures for both.
        case kKindSign:
            pFace = &kSignPictures;
            break;
        case kKindSecretSwitch:
            pFace = &kSecretSwitchPictures;
            break;
        default:
            break;
        }
        if (pFace)
            DrawNumber(dc, side(*pFace, nSide), origin);
    }
}

void CMapView::DrawCreatures(QPainter& dc, CMainGameScreen* pScreen, const CMapCell* pCell, int x, int y,
                             const QPoint& origin, bool bHigh)
{
    const CMapArea* pMap = pScreen->GetMapAt(x, y);
    int nFirst = CreatureCategory(pMap, pCell->m_nMonster1);
    int nSecond = CreatureCategory(pMap, pCell->m_nMonster2);
    // A creature in the second slot alone is shown as if it were in the first.
    if (nFirst == 0)
        std::swap(nFirst, nSecond);
    // Still 0 after the swap when neither id leads to a monster, even though the cell's slots
    // aren't empty.
    if (nFirst == 0)
        return;
    DrawNumber(dc, m_creatureMarkers[nFirst][nSecond][bHigh ? 1 : 0], origin);
}

// Called only while the high level is active, so it uses the coloured pictures throughout. A
// position without a high cell leaves the grey base level showing.
void CMapView::DrawHighCell(QPainter& dc, CMainGameScreen* pScreen, int x, int y, const QPoint& origin)
{
    const CMapCellHigh* pHigh = pScreen->GetHighCell(x, y);
    if (!pHigh)
        return;
    switch (KindOf(pHigh->m_pBlock))
    {
    case kKindTexture:
        DrawNumber(dc, 427, origin);
        break;
    case kKindWall:
        dc.fillRect(QRect(origin, QSize(m_nCellSize - 1, m_nCellSize - 1)), kWallFill);
        // The false asks for the coloured marker, as this wall belongs to the level being edited.
        if (pHigh->m_nBlockObject)
            DrawWallObjectMarker(dc, pScreen, x, y, pHigh->m_nBlockObject, origin, false);
        break;
    case kKindFootbridge:
    {
        // Looks at high level walls, not base level ones, to choose between the bridge's two
        // pictures.
        const bool bBetween = IsHighWallBlock(pScreen->GetHighCell(x, y - 1)) &&
                              IsHighWallBlock(pScreen->GetHighCell(x, y + 1));
        DrawNumber(dc, bBetween ? 516 : 517, origin);
        break;
    }
    default:
        break;
    }
    const int nOverlayKind = KindOf(pHigh->m_pOverlay);
    if (nOverlayKind == kKindTexture || nOverlayKind == kKindTextureAnim)
        DrawNumber(dc, 427, origin);
    // Lines and faces are drawn on wall blocks alone, the same rule PaintCell applies to the base
    // level.
    if (!IsHighWallBlock(pHigh))
        return;
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (KindOf(pHigh->m_pWallLines[nSide]) == kKindWallLine)
            DrawNumber(dc, kWallLinePictures.colour[nSide], origin);
        // Handles fewer kinds than DrawWallSides; the others draw nothing on this level.
        switch (KindOf(pHigh->m_pWalls[nSide]))
        {
        case kKindWallDecor:
        case kKindWallFloorDecor:
            DrawNumber(dc, kWallDecorPictures.colour[nSide], origin);
            break;
        case kKindCityWindow:
            DrawNumber(dc, kCityWindowPictures.colour[nSide], origin);
            break;
        case kKindCityDoor:
            DrawNumber(dc, kCityDoorPictures.colour[nSide], origin);
            break;
        default:
            break;
        }
    }
}
