/*
 * Fills and maintains the play screen's window, a square grid of cells copied from the current map
 * and, on the surface, from strips of the maps around it. LoadWindow picks the maps, has
 * CopyMapToWindow copy their cells and put creatures and piles back in, then refreshes the views,
 * lights and roof flag that depend on them. MapToWindow and WindowToMap translate between the two
 * coordinate systems through the rows of m_neighbourCopy, and StoreCell carries a changed window
 * cell back to its map. The pools come from AllocViewData, which has to run first: without base
 * cells LoadWindow stops early.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"

#include <algorithm>

namespace
{
// A surface map lies in the middle of the window, 7 cells from each edge.
constexpr int kSurfaceOffset = 7;
// Entry of m_neighbourMaps that holds the current map itself; LoadWindow fills it without asking
// the world for a neighbour.
constexpr int kCurrentNeighbour = 4;
// Written to both coordinates of a pile that found no cell to lie in.
constexpr int kNoPilePosition = 255;

// Neighbour offsets of an 8-neighbour mask, bit 1 north, then clockwise.
constexpr int kMaskDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kMaskDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// Columns of a copy row: the step to the neighbour map, the rectangle's top left cell in that map,
// its size, and its top left cell in the window. The order must match the initialisers, such as
// kWholeMap.
enum NeighbourColumn
{
    kCopyDx,
    kCopyDy,
    kCopySourceX,
    kCopySourceY,
    kCopyWidth,
    kCopyHeight,
    kCopyWindowX,
    kCopyWindowY
};

bool InWindow(int x, int y)
{
    return x >= 0 && y >= 0 && x < CMainGameScreen::kWindowSize && y < CMainGameScreen::kWindowSize;
}

int WindowIndex(int x, int y)
{
    return y * CMainGameScreen::kWindowSize + x;
}

struct FloorLayer
{
    const CMapObjectType* pType;
    const CMapObjectType* pMask;
    const CPalette* pPalette;
};

FloorLayer FloorOf(const CMapCell& cell)
{
    return {cell.m_pFloor, cell.m_pFloorMask, cell.m_pFloorPalette};
}

FloorLayer RoadOf(const CMapCell& cell)
{
    return {cell.m_pRoad, cell.m_pRoadMask, cell.m_pRoadPalette};
}

// Compares pointers, so two layers match only when they share the very same type, mask and palette
// objects.
bool SameLayer(const FloorLayer& a, const FloorLayer& b)
{
    return a.pType == b.pType && a.pMask == b.pMask && a.pPalette == b.pPalette;
}
} // namespace

// Drops corner bits that stand without both their edges. Mask 3 (north and north-east) becomes 1,
// because bit 2 needs 1 and 4 and only 1 is set; mask 7 has both and stays 7.
int CMainGameScreen::ReduceCorners(int nMask)
{
    // Each corner bit (2, 8, 32, 128) needs the two edge bits beside it.
    static constexpr int kCorner[4] = {2, 8, 32, 128};
    static constexpr int kSides[4] = {1 | 4, 4 | 16, 16 | 64, 64 | 1};
    for (int i = 0; i < 4; ++i)
    {
        if ((nMask & kSides[i]) != kSides[i])
            nMask &= ~kCorner[i];
    }
    return nMask;
}

// Null outside the window and before the pool exists, so callers may pass the coordinates of a
// neighbour cell unchecked. The pointer leads into m_baseCells and ends with FreeViewData.
CMapCell* CMainGameScreen::GetCell(int x, int y)
{
    return m_baseCells && InWindow(x, y) ? &m_baseCells[WindowIndex(x, y)] : nullptr;
}

CMapCellHigh* CMainGameScreen::GetHighCell(int x, int y)
{
    return m_highCells && InWindow(x, y) ? &m_highCells[WindowIndex(x, y)] : nullptr;
}

// The window is divided into square blocks, each lying over a single map, so one table entry
// serves a whole block. The result is also null where no map lies under the block.
CMapArea* CMainGameScreen::GetMapAt(int x, int y) const
{
    if (!InWindow(x, y))
        return nullptr;
    return m_windowMaps[x / kWindowBlockSize + y / kWindowBlockSize * kWindowBlocksPerRow];
}

namespace
{
// The map in which the 8-bit ids of a window cell are looked up.
CMapArea* IdMap(const CMainGameScreen& screen, int x, int y)
{
    // Off the surface a single map fills the window, so the position plays no part in the choice.
    CMapArea* pMap = screen.m_isSurface ? screen.GetMapAt(x, y) : screen.m_pViewMap;
    if (!pMap)
        DebugHalt("CMainGameScreen: no map at the window position");
    return pMap;
}
} // namespace

// Ids are unique only within a map, hence the position. The id is cut to 8 bits before the lookup,
// so 257 would find object 1.
CMapObject* CMainGameScreen::FindMapObjectAt(int x, int y, int nId) const
{
    CMapArea* pMap = IdMap(*this, x, y);
    return pMap ? pMap->FindMapObject(static_cast<uint8_t>(nId)) : nullptr;
}

CItemPile* CMainGameScreen::FindItemPileAt(int x, int y, int nId) const
{
    CMapArea* pMap = IdMap(*this, x, y);
    return pMap ? pMap->FindItemPile(static_cast<uint8_t>(nId)) : nullptr;
}

CMonsterInstance* CMainGameScreen::FindMonsterAt(int x, int y, int nId) const
{
    CMapArea* pMap = IdMap(*this, x, y);
    return pMap ? pMap->FindMonster(static_cast<uint8_t>(nId)) : nullptr;
}

// Tells which of the eight neighbours continue this cell's layer: the floor when nLayer is
// nonzero, the road when it is 0. A cell without that layer gives 0, and neighbours beyond the
// window edge leave their bit clear.
int CMainGameScreen::GetFloorBlendMask(int nLayer, int x, int y)
{
    const CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return 0;
    const FloorLayer layer = nLayer ? FloorOf(*pCell) : RoadOf(*pCell);
    if (!layer.pType)
        return 0;
    int nMask = 0;
    for (int i = 0; i < 8; ++i)
    {
        const int nx = x + kMaskDx[i];
        const int ny = y + kMaskDy[i];
        const CMapCell* pNeighbour = GetCell(nx, ny);
        if (!pNeighbour)
            continue;
        const CMapArea* pMap = GetMapAt(nx, ny);
        // The default ground is the floor of the neighbour's map or, where there is no map, the
        // world's water.
        const CMapObjectType* pDefault = nullptr;
        const CPalette* pDefaultPalette = nullptr;
        if (pMap)
        {
            pDefault = pMap->m_pFloorType;
            pDefaultPalette = pMap->m_pFloorPalette;
        }
        else if (m_pViewWorld)
        {
            pDefault = m_pViewWorld->m_pWaterType;
            pDefaultPalette = m_pViewWorld->m_pWaterPalette;
        }
        // Either layer of the neighbour may continue this one. The default ground has no mask, so
        // that test compares type and palette only.
        if (SameLayer(FloorOf(*pNeighbour), layer) || SameLayer(RoadOf(*pNeighbour), layer) ||
            (pDefault == layer.pType && pDefaultPalette == layer.pPalette))
            nMask |= 1 << i;
    }
    return ReduceCorners(nMask);
}

bool CMainGameScreen::IsWindowMap(const CMapArea* pMap) const
{
    // Entries of absent neighbours are null, so a null map would otherwise be found in the table.
    if (!pMap)
        return false;
    if (!m_isSurface)
        return pMap == m_pViewMap;
    return std::find(std::begin(m_neighbourMaps), std::end(m_neighbourMaps), pMap) !=
           std::end(m_neighbourMaps);
}

// Turns an angle in degrees into a quarter that counts the opposite way round: 0 gives 0, 90 gives
// 270 / 90 = 3 and 270 gives 1. The outer 360 brings negative angles into range, so -90 also gives
// 1.
int CMainGameScreen::GetFacingIndex() const
{
    return (360 - m_facing % 360) % 360 / 90;
}

// Passing -1 means the direction the player faces; other values wrap into 0 to 3. nSide is the
// opposite direction, the side of the cell turned towards the player. The outputs are set even
// when the cell lies outside the window, where both the result and pMap are null.
CMapCell* CMainGameScreen::GetFacingCell(int nDir, int& x, int& y, int& nSide, CMapArea*& pMap)
{
    if (nDir == -1)
        nDir = GetFacingIndex();
    nDir &= 3;
    x = m_playerX + m_dirX[nDir];
    y = m_playerY + m_dirY[nDir];
    nSide = (nDir + 2) % 4;
    pMap = GetMapAt(x, y);
    return GetCell(x, y);
}

// Returns 0 when the map cell has no place in the window, leaving wx and wy untouched. For the
// current map the range is not tested, so callers still check the result of GetCell.
int CMainGameScreen::MapToWindow(const CMapArea* pMap, int mx, int my, int& wx, int& wy) const
{
    if (!m_isSurface)
    {
        wx = mx;
        wy = my;
        return 1;
    }
    if (pMap == m_pViewMap)
    {
        wx = mx + kSurfaceOffset;
        wy = my + kSurfaceOffset;
        return 1;
    }
    for (int i = 0; pMap && i < kNeighbourCount; ++i)
    {
        const int32_t* row = m_neighbourCopy[i];
        // Only the copied strip of a neighbour is visible; its other cells have no window
        // position.
        if (m_neighbourMaps[i] != pMap || mx < row[kCopySourceX] || my < row[kCopySourceY] ||
            mx >= row[kCopySourceX] + row[kCopyWidth] || my >= row[kCopySourceY] + row[kCopyHeight])
            continue;
        // With a source column of 50 and a window column of 0, map column 52 lands in window
        // column 52 + 0 - 50 = 2.
        wx = mx + row[kCopyWindowX] - row[kCopySourceX];
        wy = my + row[kCopyWindowY] - row[kCopySourceY];
        return 1;
    }
    return 0;
}

CItemPile* CMainGameScreen::CreateItemPileAt(int x, int y)
{
    // Where no map lies under the window nothing can be put down.
    CMapArea* pMap = nullptr;
    int mx = 0;
    int my = 0;
    if (!WindowToMap(x, y, pMap, mx, my))
        return nullptr;
    CItemPile* pPile = pMap->CreatePlayItemPile();
    if (!pPile)
        return nullptr;
    // Made in play, without an automatic list: it holds what play puts there.
    pPile->m_nFlags |= kPileFilled;
    PlaceItemPile(pMap, pPile, mx, my);
    return pPile;
}

// Puts the pile's id into its window cell, which has room for one pile. A position outside the
// window counts as success and changes nothing, since the pile simply isn't in view. An occupied
// cell returns 0 and leaves the pile without a position.
int CMainGameScreen::PlaceItemPile(CMapArea* pMap, CItemPile* pPile, int mx, int my)
{
    if (!pPile)
        return 0;
    int wx = 0;
    int wy = 0;
    if (!MapToWindow(pMap, mx, my, wx, wy))
        return 1;
    CMapCell* pCell = GetCell(wx, wy);
    if (!pCell || pCell->m_nItemPile != 0)
    {
        pPile->m_nX = kNoPilePosition;
        pPile->m_nY = kNoPilePosition;
        return 0;
    }
    pCell->m_nItemPile = pPile->m_nId;
    pPile->m_nX = static_cast<uint8_t>(mx);
    pPile->m_nY = static_cast<uint8_t>(my);
    // The id and the coordinates are set by now, so the map's cell receives the finished state.
    StoreCell(wx, wy);
    return 1;
}

// The reverse of MapToWindow. Off the surface the coordinates are the same; on the current surface
// map window column 7 is map column 0. Returns false only where no map lies under the cell.
bool CMainGameScreen::WindowToMap(int x, int y, CMapArea*& pMap, int& mx, int& my) const
{
    pMap = GetMapAt(x, y);
    if (!pMap)
        return false;
    const int nOffset = m_isSurface ? kSurfaceOffset : 0;
    mx = x - nOffset;
    my = y - nOffset;
    if (!m_isSurface || pMap == m_pViewMap)
        return true;
    // A neighbour's strip: find the row that copied this window cell.
    for (int i = 0; i < kNeighbourCount; ++i)
    {
        const int32_t* row = m_neighbourCopy[i];
        if (m_neighbourMaps[i] != pMap || i == kCurrentNeighbour || x < row[kCopyWindowX] ||
            y < row[kCopyWindowY] || x >= row[kCopyWindowX] + row[kCopyWidth] ||
            y >= row[kCopyWindowY] + row[kCopyHeight])
            continue;
        // With a window column of 0 and a source column of 50, window column 2 leads back to map
        // column 2 - 0 + 50 = 52.
        mx = x - row[kCopyWindowX] + row[kCopySourceX];
        my = y - row[kCopyWindowY] + row[kCopySourceY];
        break;
    }
    return true;
}

// Copies the whole base cell over the map's own, so it must be called after each lasting change to
// a window cell, or the next LoadWindow brings the old content back. The high cell is not written.
void CMainGameScreen::StoreCell(int x, int y)
{
    const CMapCell* pCell = GetCell(x, y);
    CMapArea* pMap = nullptr;
    int mx = 0;
    int my = 0;
    if (!pCell || !WindowToMap(x, y, pMap, mx, my))
        return;
    if (CMapCell* pTarget = pMap->GetCell(mx, my))
        *pTarget = *pCell;
    // The editor's map view shows the cell as play left it.
    if (g_pEditorHost)
        g_pEditorHost->InvalidatePosition(x, y, 0);
}

namespace
{
// Keeps a pool that already exists, so a second AllocViewData reuses the memory.
template <class T> void Allocate(std::unique_ptr<T[]>& pool, int nCount)
{
    if (!pool)
        pool = std::make_unique<T[]>(nCount);
}

template <class T> void ClearAll(const std::unique_ptr<T[]>& pool, int nCount)
{
    for (int i = 0; pool && i < nCount; ++i)
        pool[i].Clear();
}
} // namespace

// The pools own the memory, while m_view holds plain pointers to it for the renderer; both must
// change together.
void CMainGameScreen::AllocViewData()
{
    Allocate(m_baseCells, kWindowCellCount);
    Allocate(m_highCells, kWindowCellCount);
    Allocate(m_viewCells, kWindowCellCount);
    Allocate(m_highViewCells, kWindowCellCount);
    Allocate(m_floorLayers, kFloorLayerCapacity);
    Allocate(m_sprites, kSpriteCapacity);
    Allocate(m_wallSprites, kWallSpriteCapacity);
    Allocate(m_itemLists, kItemListCapacity);
    Allocate(m_creatureStates, kCreatureStateCapacity);
    m_view.m_pCells = m_viewCells.get();
    m_view.m_pHighCells = m_highViewCells.get();
    m_view.m_pFloorLayers = m_floorLayers.get();
    m_view.m_pSprites = m_sprites.get();
    m_view.m_pWallSprites = m_wallSprites.get();
    m_view.m_pItemLists = m_itemLists.get();
    m_view.m_pCreatureStates = m_creatureStates.get();
    m_floorLayerCount = 0;
    m_spriteCount = 0;
    m_wallSpriteCount = 0;
    ClearViewData();
}

// The plain pointers are cleared before their pools are released, so m_view is never left pointing
// at freed memory.
void CMainGameScreen::FreeViewData()
{
    m_view.m_pCells = nullptr;
    m_view.m_pHighCells = nullptr;
    m_view.m_pFloorLayers = nullptr;
    m_view.m_pSprites = nullptr;
    m_view.m_pWallSprites = nullptr;
    m_view.m_pItemLists = nullptr;
    m_view.m_pCreatureStates = nullptr;
    m_baseCells.reset();
    m_highCells.reset();
    m_viewCells.reset();
    m_highViewCells.reset();
    m_floorLayers.reset();
    m_sprites.reset();
    m_wallSprites.reset();
    m_itemLists.reset();
    m_creatureStates.reset();
}

void CMainGameScreen::ClearViewData()
{
    for (int i = 0; m_baseCells && i < kWindowCellCount; ++i)
        m_baseCells[i] = CMapCell();
    for (int i = 0; m_highCells && i < kWindowCellCount; ++i)
        m_highCells[i] = CMapCellHigh();
    ClearAll(m_viewCells, kWindowCellCount);
    ClearAll(m_highViewCells, kWindowCellCount);
    ClearAll(m_floorLayers, kFloorLayerCapacity);
    ClearAll(m_sprites, kSpriteCapacity);
    for (int i = 0; m_wallSprites && i < kWallSpriteCapacity; ++i)
        m_wallSprites[i].Clear(-1);
    ClearAll(m_itemLists, kItemListCapacity);
    ClearAll(m_creatureStates, kCreatureStateCapacity);
}

namespace
{
// Copies a rectangle of the map's cells into the window, without its creatures and piles.
void CopyCells(CMainGameScreen& screen, const CMapArea& map, const int32_t* row)
{
    for (int dy = 0; dy < row[kCopyHeight]; ++dy)
    {
        for (int dx = 0; dx < row[kCopyWidth]; ++dx)
        {
            const int wx = row[kCopyWindowX] + dx;
            const int wy = row[kCopyWindowY] + dy;
            const CMapCell* pSource = map.GetCell(row[kCopySourceX] + dx, row[kCopySourceY] + dy);
            const CMapCellHigh* pSourceHigh = map.GetHighCell(row[kCopySourceX] + dx, row[kCopySourceY] + dy);
            CMapCell* pCell = screen.GetCell(wx, wy);
            CMapCellHigh* pHigh = screen.GetHighCell(wx, wy);
            if (!pCell || !pHigh || !pSource || !pSourceHigh)
                continue;
            *pCell = *pSource;
            *pHigh = *pSourceHigh;
            // CopyMapToWindow places creatures and piles again from the map's lists. Ids left here
            // would make a creature fill the second slot of its own cell and a pile find its cell
            // taken.
            pCell->m_nMonster1 = 0;
            pCell->m_nMonster2 = 0;
            pCell->m_nItemPile = 0;
        }
    }
}

// The far edges are excluded: from source column 0 with width 7, columns 0 to 6 are inside.
bool InRect(int x, int y, const int32_t* row)
{
    return x >= row[kCopySourceX] && y >= row[kCopySourceY] && x < row[kCopySourceX] + row[kCopyWidth] &&
           y < row[kCopySourceY] + row[kCopyHeight];
}
} // namespace

// The flag makes this happen once per pile, so a container emptied in play is not filled again.
void CMainGameScreen::FillPileOnVisit(CItemPile* pPile)
{
    if (pPile && !(pPile->m_nFlags & kPileFilled) && m_pGame)
    {
        m_pGame->m_ItemTypeTable.FillContainer(pPile);
        pPile->m_nFlags |= kPileFilled;
    }
}

void CMainGameScreen::CopyMapToWindow(CMapArea* pMap, const int32_t* row)
{
    // From its first visit on, the map's save-game delta carries its monsters, piles and effects.
    if (m_bStampVisits)
        pMap->m_nLastVisit = m_gameMinutes;
    // The cells go first, because placing creatures and piles writes their ids into the window
    // cells.
    CopyCells(*this, *pMap, row);
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
    {
        CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
        if (pMonster && InRect(pMonster->m_nX, pMonster->m_nY, row))
            PlaceCreature(pMap, pMonster, pMonster->m_nX, pMonster->m_nY);
    }
    for (int i = 0; i < pMap->m_ItemPiles.GetCount(); ++i)
    {
        CItemPile* pPile = pMap->m_ItemPiles.GetAt(i);
        if (!pPile)
            continue;
        // Comes before the rectangle test, so piles of a neighbour outside its visible strip are
        // filled too.
        FillPileOnVisit(pPile);
        if (InRect(pPile->m_nX, pPile->m_nY, row))
            PlaceItemPile(pMap, pPile, pPile->m_nX, pPile->m_nY);
    }
}

// Rebuilds the window from the current world and map, discarding what it held. Without a map or
// cell pool it stops after clearing, with the map tables empty.
void CMainGameScreen::LoadWindow()
{
    std::fill(std::begin(m_windowMaps), std::end(m_windowMaps), nullptr);
    std::fill(std::begin(m_neighbourMaps), std::end(m_neighbourMaps), nullptr);
    m_pViewWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    m_pViewMap = m_pViewWorld ? m_pViewWorld->GetCurrentMap() : nullptr;
    m_isSurface = m_pViewMap && m_pViewMap->IsSurface() ? 1 : 0;
    m_creatureNumber = 1;
    m_pileNumber = 1;
    CollectAnimatedTextures();
    ClearViewData();
    if (!m_pViewMap || !m_baseCells)
        return;
    m_pGame->m_MapObjectTypes.ClearUsedMarks();

    if (m_isSurface)
    {
        for (int i = 0; i < kNeighbourCount; ++i)
        {
            const int32_t* row = m_neighbourCopy[i];
            m_neighbourMaps[i] = i == kCurrentNeighbour
                                     ? m_pViewMap
                                     : m_pViewWorld->GetNeighbourMap(row[kCopyDx], row[kCopyDy]);
        }
        // Needs the table filled above: MapToWindow recognises a neighbour by its entry there when
        // creatures and piles are placed.
        for (int i = 0; i < kNeighbourCount; ++i)
        {
            if (m_neighbourMaps[i])
                CopyMapToWindow(m_neighbourMaps[i], m_neighbourCopy[i]);
        }
        for (int i = 0; i < kWindowBlockCount; ++i)
            m_windowMaps[i] = m_neighbourMaps[m_blockNeighbour[i]];
    }
    else
    {
        std::fill(std::begin(m_windowMaps), std::end(m_windowMaps), m_pViewMap);
        std::fill(std::begin(m_neighbourMaps), std::end(m_neighbourMaps), m_pViewMap);
        // One copy row covering the whole window, with no shift between map and window.
        static constexpr int32_t kWholeMap[8] = {0, 0, 0, 0, kWindowSize, kWindowSize, 0, 0};
        CopyMapToWindow(m_pViewMap, kWholeMap);
    }
    RebasePersonWalks();

    MarkWindowTypesUsed();
    UpdateSky(1);
    NumberViewEntities();
    RebuildCells();
    if (m_isSurface)
    {
        // Keeps the player on the current map, inside the 7 cells of neighbour strip on each edge.
        m_playerX = std::clamp(m_playerX, kSurfaceOffset, kWindowSize - 1 - kSurfaceOffset);
        m_playerY = std::clamp(m_playerY, kSurfaceOffset, kWindowSize - 1 - kSurfaceOffset);
    }
    UpdateCreatureViews(1);
    UpdateLights(1, 1);
    if (m_isSurface)
        m_pViewWorld->SetPlayerPosition(m_pViewMap, m_playerX, m_playerY, m_gameMinutes);
    UpdateRoofFlag();
}

void CMainGameScreen::MarkWindowTypesUsed()
{
    auto use = [](CMapObjectType* pType)
    {
        if (pType)
            pType->LoadSounds();
    };
    if (m_isSurface)
    {
        for (CMapArea* pMap : m_neighbourMaps)
        {
            if (pMap)
                use(pMap->m_pFloorType);
        }
        use(m_pViewWorld->m_pWaterType);
    }
    else
    {
        use(m_pViewMap->m_pFloorType);
        use(m_pViewMap->m_pCeilingType);
    }
    for (int i = 0; i < kWindowCellCount; ++i)
    {
        m_baseCells[i].PreloadTypes(m_pGame);
        m_highCells[i].PreloadTypes(m_pGame);
    }
    // Follows all requests above and the ClearUsedMarks call in LoadWindow, so that the set of
    // used types is complete before the unused ones are unloaded.
    m_pGame->m_MapObjectTypes.LoadUsed();
    m_pGame->m_MapObjectTypes.UnloadUnused();
}

// A cell is free when nothing blocks it and at least one of its two creature slots is empty. The
// slot test is switched off in BlocksCreature, as it looks at the first slot only.
CMapCell* CMainGameScreen::GetFreeCell(CMapArea* pMap, int x, int y)
{
    CMapCell* pCell = GetCell(x, y);
    if (!pCell || BlocksCreature(pMap, pCell, 0) || (pCell->m_nMonster1 != 0 && pCell->m_nMonster2 != 0))
        return nullptr;
    return pCell;
}

// A missing cell counts as not blocking, so callers must check the window range themselves. pMap
// has to be the cell's map, since the blocking object's id is looked up there.
int CMainGameScreen::BlocksCreature(CMapArea* pMap, CMapCell* pCell, int bTestSlot)
{
    if (!pCell)
        return 0;
    if (bTestSlot && pCell->m_nMonster1 != 0)
        return 1;
    if (!pCell->m_pBlock)
        return 0;
    CMapObject* pObject =
        pCell->m_nBlockObject && pMap ? pMap->FindMapObject(pCell->m_nBlockObject) : nullptr;
    return pCell->m_pBlock->BlocksMovement(pObject) ? 1 : 0;
}

// Tries the creature's own cell, then the eight around it. Returns 1 when it is placed or lies
// outside the window, and 0 when there is no room.
int CMainGameScreen::PlaceCreature(CMapArea* pMap, CMonsterInstance* pMonster, int mx, int my, int bApart)
{
    if (!pMonster)
        return 0;
    int wx = 0;
    int wy = 0;
    if (!MapToWindow(pMap, mx, my, wx, wy))
        return 1;
    CMapCell* pCell = GetCell(wx, wy);
    if (!pCell)
        return 0;
    auto take = [&](CMapCell* pTarget, int x, int y, int nMapX, int nMapY)
    {
        if (pTarget->m_nMonster1 == 0)
            pTarget->m_nMonster1 = pMonster->m_nId;
        else
            pTarget->m_nMonster2 = pMonster->m_nId;
        pMonster->m_nX = static_cast<uint8_t>(nMapX);
        pMonster->m_nY = static_cast<uint8_t>(nMapY);
        StoreCell(x, y);
    };
    auto isParty = [&](int x, int y) { return bApart && IsPartyCell(x, y); };
    // Only the slots count here, not what blocks the cell: a creature may stay where it already
    // stands.
    if ((pCell->m_nMonster1 == 0 || pCell->m_nMonster2 == 0) && !isParty(wx, wy))
    {
        take(pCell, wx, wy, mx, my);
        return 1;
    }
    // A random start avoids favouring one side; from 6 the order is 6, 7, 0 and on to 5.
    const int nStart = m_pGame && m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(8) : 0;
    const CMapArea* pCellMap = GetMapAt(wx, wy);
    for (int n = 0; n < 8; ++n)
    {
        const int i = (nStart + n) % 8;
        const int x = wx + kMaskDx[i];
        const int y = wy + kMaskDy[i];
        // An id in a cell is looked up in the map under it, so on another map it would name a
        // different creature.
        if (GetMapAt(x, y) != pCellMap || isParty(x, y))
            continue;
        if (CMapCell* pFree = GetFreeCell(pMap, x, y))
        {
            take(pFree, x, y, mx + kMaskDx[i], my + kMaskDy[i]);
            return 1;
        }
    }
    return 0;
}
