/*
 * Turns the map cells of the square window around the party into view records: floor layers, block
 * sprites, wall sprites, creature states and item lists. NumberViewEntities gives creatures and
 * piles their view numbers, and the cell builders use these as indices, so numbering has to come
 * before building. Floor, sprite and wall records live in shared pools, where a view cell holds an
 * index and 0 means no record. RebuildCells empties the pools and builds the whole window, while
 * BuildWallSide, BuildCellsAround and RedrawScriptChanges renew parts of it in place. Wall faces
 * are stored with the cell they are seen from, not with the wall's own cell.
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
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include <algorithm>
#include <bitset>

namespace
{
constexpr uint16_t kFloorCodePlain = 54;
constexpr uint16_t kFloorCodeAnimated = 59;
constexpr uint16_t kFloorCodeRoad = 60;
constexpr uint16_t kDarkLightDrop = 64;
constexpr uint16_t kShelfItemKeep = 0x0FFF;
constexpr int kMaxItemPictures = CViewItemList::kItemCount;
constexpr const char* kDoorMainType = "bres_doormain";
constexpr const char* kDropPictures[5] = {"bres_droprandomcheap", "bres_droprandomnormal",
                                          "bres_droprandombetter", "bres_droprandombest",
                                          "bres_droprandomsuper"};
// Entries 5 to 9 of m_doorDropPictures hold the five drop pictures, in the order of kDropPictures;
// the entries below belong to the door.
constexpr int kFirstDropEntry = 5;

// Neighbour offsets of an 8-neighbour mask, bit 1 north, then clockwise.
constexpr int kMaskDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Both tables share one index, so entry i of each describes the neighbour that sets bit 1 << i. A
// match to the north and to the east gives 1 + 4 = 5.
constexpr int kMaskDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// A null type has kind 0, which lets callers compare the kind of an empty block, floor or wall
// slot without a null check of their own.
int KindOf(const CMapObjectType* pType)
{
    return pType ? pType->m_nKind : 0;
}

// A part with an object whose visible flag is clear is not built.
bool Hides(const CMapObject* pObject)
{
    return pObject && !(pObject->m_nFlags & kObjectVisible);
}

// Picture 0 stands for no type, so an empty layer or slot needs no special case.
uint16_t PictureOf(const CMapObjectType* pType, int nSlot = 0)
{
    return pType ? pType->GetPictureIndex(nSlot) : 0;
}

bool HasWorldMap(const CGame* pGame)
{
    return pGame && pGame->m_pCurrentWorld && pGame->m_pCurrentWorld->GetCurrentMap();
}

// The darkness of a map hangs on its kMapSwamp flag alone.
bool IsDarkMap(const CMapArea* pMap)
{
    return pMap && (pMap->m_nFlags & kMapSwamp);
}
} // namespace

// Cells are stored row by row. Positions outside the window give null, so callers may pass a
// neighbour's coordinates without checking the border first.
CViewCell* CMainGameScreen::GetViewCell(int x, int y)
{
    if (!m_viewCells || x < 0 || y < 0 || x >= kWindowSize || y >= kWindowSize)
        return nullptr;
    return &m_viewCells[y * kWindowSize + x];
}

CViewCellHigh* CMainGameScreen::GetHighViewCell(int x, int y)
{
    if (!m_highViewCells || x < 0 || y < 0 || x >= kWindowSize || y >= kWindowSize)
        return nullptr;
    return &m_highViewCells[y * kWindowSize + x];
}

// View number 0 means unnumbered and has no state. Numbers at or above the capacity are refused as
// well, because NumberViewEntities counts on without a limit.
CCreatureState* CMainGameScreen::GetCreatureState(const CMonsterInstance* pMonster)
{
    if (!pMonster || !m_creatureStates || pMonster->m_nViewSlot == 0 ||
        pMonster->m_nViewSlot >= kCreatureStateCapacity)
        return nullptr;
    return &m_creatureStates[pMonster->m_nViewSlot];
}

namespace
{
// The view numbers 1..capacity - 1 that the window's creatures or piles hold.
class CTakenViewNumbers
{
public:
    void Take(uint16_t nNumber)
    {
        // Numbers beyond the set are ignored; bitset::set would throw on them.
        if (nNumber < m_taken.size())
            m_taken.set(nNumber);
    }
    // The lowest number not taken; 0 when every one is.
    uint16_t LowestFree() const
    {
        // The search starts at 1 because 0 is kept for "no number", even if an unnumbered creature
        // or pile has set bit 0.
        for (uint16_t nNumber = 1; nNumber < m_taken.size(); ++nNumber)
        {
            if (!m_taken.test(nNumber))
                return nNumber;
        }
        return 0;
    }

private:
    std::bitset<CMainGameScreen::kItemListCapacity> m_taken;
};
// One bitset size serves both creatures and piles, so the two capacities must stay equal or one of
// them would be searched over the wrong range.
static_assert(CMainGameScreen::kItemListCapacity == CMainGameScreen::kCreatureStateCapacity);
} // namespace

// Hands out fresh numbers until the counter reaches the capacity, then looks for one that no
// creature in the window holds any more. A result of 0 means all are in use, and GetCreatureState
// then yields no state for that creature.
uint16_t CMainGameScreen::NextCreatureNumber()
{
    if (m_creatureNumber < kCreatureStateCapacity)
        return m_creatureNumber++;
    // The counter stays at the capacity from here on, so each later call scans the window again.
    CTakenViewNumbers taken;
    VisitWindowCreatures(
        [&taken](const CMonsterInstance* pMonster, const char*)
        {
            // The visitor also gets null for a creature that a cell names but that cannot be
            // found.
            if (pMonster)
                taken.Take(pMonster->m_nViewSlot);
        });
    return taken.LowestFree();
}

// Works like NextCreatureNumber, but over the floor and shelf piles of the window, with a counter
// of its own.
uint16_t CMainGameScreen::NextPileNumber()
{
    if (m_pileNumber < kItemListCapacity)
        return m_pileNumber++;
    CTakenViewNumbers taken;
    VisitWindowPiles(
        [&taken](const CItemPile* pPile, const char*)
        {
            if (pPile)
                taken.Take(pPile->m_nViewSlot);
        });
    return taken.LowestFree();
}

// Restarts both counters and numbers everything in the window anew, which makes older numbers
// invalid. View cells built before this still hold the old numbers and have to be built again.
void CMainGameScreen::NumberViewEntities()
{
    m_creatureNumber = 1;
    m_pileNumber = 1;
    VisitWindowCreatures(
        [this](CMonsterInstance* pMonster, const char* pMissing)
        {
            if (pMonster)
                pMonster->m_nViewSlot = m_creatureNumber++;
            else
                DebugHalt(pMissing);
        });
    VisitWindowPiles(
        [this](CItemPile* pPile, const char* pMissing)
        {
            if (pPile)
                pPile->m_nViewSlot = m_pileNumber++;
            else
                DebugHalt(pMissing);
        });
}

// Calls visit for each creature id in the window, row by row and the first slot of a cell before
// the second. The visitor receives null and a message when the id leads to no creature, and
// decides itself whether that matters.
void CMainGameScreen::VisitWindowCreatures(const std::function<void(CMonsterInstance*, const char*)>& visit)
{
    for (int y = 0; y < kWindowSize; ++y)
    {
        for (int x = 0; x < kWindowSize; ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                if (nId)
                    visit(FindMonsterAt(x, y, nId),
                          "CMainGameScreen::NumberViewEntities: a creature of the window is missing");
            }
        }
    }
}

// Visits the pile on the floor of a cell first and then those on its shelves. As in
// VisitWindowCreatures, a lookup that fails reaches the visitor as null with a message.
void CMainGameScreen::VisitWindowPiles(const std::function<void(CItemPile*, const char*)>& visit)
{
    for (int y = 0; y < kWindowSize; ++y)
    {
        for (int x = 0; x < kWindowSize; ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            if (pCell->m_nItemPile)
                visit(FindItemPileAt(x, y, pCell->m_nItemPile),
                      "CMainGameScreen::NumberViewEntities: a pile of the window is missing");
            // Shelves are looked for only on the sides of wall blocks, the same condition under
            // which AddWallSide draws them.
            if (KindOf(pCell->m_pBlock) != kKindWall)
                continue;
            for (int nSide = 0; nSide < 4; ++nSide)
            {
                if (KindOf(pCell->m_pWalls[nSide]) != kKindShelf || !pCell->m_faceObjects[nSide])
                    continue;
                // The pile of a shelf hangs on the face's map object, not on the cell, so the
                // object has to be found first.
                const CMapObject* pShelf = FindMapObjectAt(x, y, pCell->m_faceObjects[nSide]);
                // An object without a pile is an empty shelf and is passed over silently; only a
                // missing object is reported.
                if (!pShelf)
                    visit(nullptr, "CMainGameScreen::NumberViewEntities: a shelf object is missing");
                else if (pShelf->m_nItemPile)
                    visit(FindItemPileAt(x, y, pShelf->m_nItemPile),
                          "CMainGameScreen::NumberViewEntities: a shelf pile is missing");
            }
        }
    }
}

// Fills the table that FillItemList reads for automatic entries. If the door type is not found,
// the drop pictures are not loaded either.
void CMainGameScreen::LoadDoorAndDropPictures()
{
    if (!m_pGame)
        return;
    const CMapObjectType* pDoor = m_pGame->m_MapObjectTypes.FindType(kDoorMainType);
    if (!pDoor)
        return;
    // Entries 1 to 3 take picture slots 0 to 2 of the door type. Entries 0 and 4 stay 0, and entry
    // 4 is the one an automatic style of 0 falls on.
    m_doorDropPictures[0] = 0;
    for (int i = 1; i <= 3; ++i)
        m_doorDropPictures[i] = PictureOf(pDoor, i - 1);
    m_doorDropPictures[4] = 0;
    for (int i = 0; i < 5; ++i)
    {
        const CBaseItemPicture* pPicture = m_pGame->m_ItemTypeTable.FindBaseItemPicture(kDropPictures[i]);
        m_doorDropPictures[kFirstDropEntry + i] = pPicture ? pPicture->m_nPictureIndex : 0;
    }
}

namespace
{
// Copies the record into entry nIndex, or appends it; 0 when the pool is full.
template <class T> uint16_t Store(T* pPool, int nCapacity, int& nCount, uint16_t nIndex, const T& record)
{
    if (!pPool)
        return 0;
    // An index that is already valid is overwritten in place, so building the same cell again does
    // not use up the pool. Only index 0 or one out of range asks for a new entry.
    if (nIndex == 0 || nIndex >= nCapacity)
    {
        // nCount is the last index given out and entry 0 is never used. With a capacity of 100 the
        // last entry is 99: a count of 98 still fits, a count of 99 is full.
        if (nCount + 1 >= nCapacity)
        {
            DebugHalt("CMainGameScreen: a view record pool is full");
            return 0;
        }
        nIndex = static_cast<uint16_t>(++nCount);
    }
    pPool[nIndex] = record;
    return nIndex;
}
} // namespace

uint16_t CMainGameScreen::StoreFloorRecord(uint16_t nIndex, const CViewFloorLayers& record)
{
    return Store(m_floorLayers.get(), kFloorLayerCapacity, m_floorLayerCount, nIndex, record);
}

uint16_t CMainGameScreen::StoreSprite(uint16_t nIndex, const CViewSprite& sprite)
{
    return Store(m_sprites.get(), kSpriteCapacity, m_spriteCount, nIndex, sprite);
}

uint16_t CMainGameScreen::StoreWallSprites(uint16_t nIndex, const CViewWallSprites& record)
{
    return Store(m_wallSprites.get(), kWallSpriteCapacity, m_wallSpriteCount, nIndex, record);
}

// Stacks up to three layers, bottom first: the default ground, the cell's own floor and the road.
// A layer that fills the cell, with a blend mask of 255, makes the ones beneath it needless.
void CMainGameScreen::BuildFloor(int x, int y)
{
    CMapCell* pCell = GetCell(x, y);
    CViewCell* pView = GetViewCell(x, y);
    if (!pCell || !pView || !m_pViewWorld)
        return;
    const CMapArea* pMap = GetMapAt(x, y);
    // Outside the maps the world's water takes the place of the map's default floor.
    const CMapObjectType* pDefault = pMap ? pMap->m_pFloorType : m_pViewWorld->m_pWaterType;
    const CPalette* pDefaultPalette = pMap ? pMap->m_pFloorPalette : m_pViewWorld->m_pWaterPalette;
    const CMapObjectType* pFloor = pCell->m_pFloor;
    const CMapObjectType* pRoad = pCell->m_pRoad;

    CViewFloorLayers record;
    // The bottom layer has no mask, so masks are stored one place lower than pictures: layer 1
    // uses m_masks[0] and layer 2 uses m_masks[1].
    auto layer = [&](int i, const CMapObjectType* pType, const CPalette* pPalette, uint16_t nMask)
    {
        record.m_pictures[i] = static_cast<int16_t>(PictureOf(pType));
        record.m_palettes[i] = kinds::PaletteIndex(pPalette);
        if (i > 0)
            record.m_masks[i - 1] = nMask;
    };
    // The blend mask is first translated to a tile number, which then selects the picture slot of
    // the mask type.
    auto maskPicture = [&](const CMapObjectType* pMaskType, int nMask)
    { return PictureOf(pMaskType, m_tileOfMask[nMask & 0xFF]); };
    // An animated texture overrides the code that its layer would otherwise give, so an animated
    // road yields kFloorCodeAnimated and not kFloorCodeRoad.
    auto code = [](const CMapObjectType* pType, uint16_t nOther)
    { return KindOf(pType) == kKindTextureAnim ? kFloorCodeAnimated : nOther; };

    // A floor of wall kind is drawn as a pit: a single layer with the pit flag, without road or
    // blending. The floor code is left as it was.
    if (KindOf(pFloor) == kKindWall)
    {
        layer(0, pFloor, pCell->m_pFloorPalette, 0);
        record.m_nFlags |= CViewFloorLayers::kFlagPit;
    }
    else
    {
        pView->m_nFloorCode = kFloorCodePlain;
        const int nRoadMask = pRoad ? GetFloorBlendMask(0, x, y) : 0;
        const int nFloorMask = pFloor ? GetFloorBlendMask(1, x, y) : 0;
        if (pRoad && nRoadMask == 255)
        {
            layer(0, pRoad, pCell->m_pRoadPalette, 0);
            pView->m_nFloorCode = code(pRoad, kFloorCodeRoad);
        }
        else
        {
            // With a floor mask of 31 and a road mask of 7, the default ground becomes layer 0,
            // the floor layer 1 and the road layer 2. Without a floor the road moves down to layer
            // 1.
            int nLayer = 0;
            if (!pFloor || nFloorMask != 255)
            {
                layer(nLayer++, pDefault, pDefaultPalette, 0);
                pView->m_nFloorCode = code(pDefault, pView->m_nFloorCode);
                if (pFloor)
                {
                    layer(nLayer++, pFloor, pCell->m_pFloorPalette,
                          maskPicture(pCell->m_pFloorMask, nFloorMask));
                    pView->m_nFloorCode = code(pFloor, kFloorCodePlain);
                }
            }
            else
            {
                layer(nLayer++, pFloor, pCell->m_pFloorPalette, 0);
                pView->m_nFloorCode = code(pFloor, pView->m_nFloorCode);
            }
            // The road comes last and so decides the floor code, since each layer overwrites the
            // code of the one below.
            if (pRoad)
            {
                layer(nLayer, pRoad, pCell->m_pRoadPalette, maskPicture(pCell->m_pRoadMask, nRoadMask));
                pView->m_nFloorCode = code(pRoad, kFloorCodeRoad);
            }
        }
    }
    pView->m_nFloorLayer = StoreFloorRecord(pView->m_nFloorLayer, record);
}

// Rewrites the list with the pile's view number. Items without a drop picture take no place in it,
// and whatever exceeds kMaxItemPictures is not shown.
void CMainGameScreen::FillItemList(uint16_t nNumber, const CItemPile* pPile)
{
    if (!pPile || !m_itemLists || nNumber == 0 || nNumber >= kItemListCapacity)
        return;
    CViewItemList& list = m_itemLists[nNumber];
    list.Clear();
    int nCount = 0;
    // A filled pile shows what lies there; its automatic list stands for the items only until then.
    if (pPile->m_nFlags & kPileFilled)
    {
        for (int i = 0; i < pPile->GetItemCount() && nCount < kMaxItemPictures; ++i)
        {
            const CItem* pItem = pPile->GetItem(i);
            if (pItem && pItem->m_pType && pItem->m_pType->m_nDropPictureIndex)
                list.m_pictures[nCount++] = pItem->m_pType->m_nDropPictureIndex;
        }
        // Leaving here even when nothing was added keeps an emptied pile empty; otherwise its
        // automatic entries would show up again.
        return;
    }
    for (int i = 0; i < pPile->GetEntryCount() && nCount < kMaxItemPictures; ++i)
    {
        const CItemEntry* pEntry = pPile->GetEntry(i);
        if (!pEntry)
            continue;
        uint16_t nPicture = 0;
        // An entry either names a fixed item type, shown with that type's own picture, or has only
        // a style, shown with a general drop picture.
        if (pEntry->GetItemType())
        {
            const CItemType* pType =
                m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(pEntry->GetItemType()) : nullptr;
            if (pType)
                nPicture = pType->m_nDropPictureIndex;
            else
                DebugHalt("CMainGameScreen: a pile names a missing item type");
        }
        else if (pEntry->m_nAutoStyle + 4 < 10)
            nPicture = m_doorDropPictures[pEntry->m_nAutoStyle + 4];
        // Styles 1 to 5 have read table entries 5 to 9. Style 0 reads entry 4, which holds 0, and
        // adds nothing.
        if (nPicture)
            list.m_pictures[nCount++] = nPicture;
    }
}

// Adds what is seen from cell x, y when looking in direction nDir: the side of the neighbouring
// wall block that faces back. The sprites go into the viewing cell's record and the light into
// that cell's value. If the neighbour is no wall, or its block object is hidden, wall stays
// unchanged.
void CMainGameScreen::AddWallSide(int x, int y, int nDir, CViewWallSprites& wall, uint16_t* pLight)
{
    const int nx = x + m_dirX[nDir];
    const int ny = y + m_dirY[nDir];
    CMapCell* pNeighbour = GetCell(nx, ny);
    if (!pNeighbour || KindOf(pNeighbour->m_pBlock) != kKindWall || !GetMapAt(nx, ny))
        return;
    // The opposite direction: looking in direction 1 shows the neighbour's side 3.
    const int nSide = (nDir + 2) % 4;
    if (pNeighbour->m_nBlockObject && Hides(FindMapObjectAt(nx, ny, pNeighbour->m_nBlockObject)))
        return;
    // The wall line goes in before the face and does not depend on it, so it remains when the face
    // is missing or its object is hidden.
    if (CMapObjectType* pLine = pNeighbour->m_pWallLines[nSide])
        pLine->BuildWallSprites(nullptr, pNeighbour, nSide, &wall, pLight);
    CMapObjectType* pFace = pNeighbour->m_pWalls[nSide];
    if (!pFace)
        return;
    CMapObject* pObject = pNeighbour->m_faceObjects[nSide]
                              ? FindMapObjectAt(nx, ny, pNeighbour->m_faceObjects[nSide])
                              : nullptr;
    if (Hides(pObject))
        return;
    pFace->BuildWallSprites(pObject, pNeighbour, nSide, &wall, pLight);
    if (KindOf(pFace) != kKindShelf || !pObject || !pObject->m_nItemPile)
        return;
    const CItemPile* pPile = FindItemPileAt(nx, ny, pObject->m_nItemPile);
    // The number doubles as the index of the item list, so a pile that NumberViewEntities has not
    // reached cannot be shown.
    if (!pPile || pPile->m_nViewSlot == 0 || pPile->m_nViewSlot >= kItemListCapacity)
    {
        DebugHalt("CMainGameScreen: a shelf pile is missing or unnumbered");
        return;
    }
    wall.m_items[nDir] = static_cast<uint16_t>((wall.m_items[nDir] & kShelfItemKeep) | pPile->m_nViewSlot);
    FillItemList(pPile->m_nViewSlot, pPile);
}

// The counterpart of AddWallSide for the upper level. It reads the high cells and handles no shelf
// piles.
void CMainGameScreen::AddHighWallSide(int x, int y, int nDir, CViewWallSprites& wall, uint16_t* pLight)
{
    const int nx = x + m_dirX[nDir];
    const int ny = y + m_dirY[nDir];
    CMapCellHigh* pNeighbour = GetHighCell(nx, ny);
    if (!pNeighbour || KindOf(pNeighbour->m_pBlock) != kKindWall || !GetMapAt(nx, ny))
        return;
    const int nSide = (nDir + 2) % 4;
    if (pNeighbour->m_nBlockObject && Hides(FindMapObjectAt(nx, ny, pNeighbour->m_nBlockObject)))
        return;
    if (CMapObjectType* pLine = pNeighbour->m_pWallLines[nSide])
        pLine->BuildWallSpritesHigh(nullptr, pNeighbour, nSide, &wall, pLight);
    if (CMapObjectType* pFace = pNeighbour->m_pWalls[nSide])
    {
        CMapObject* pObject = pNeighbour->m_faceObjects[nSide]
                                  ? FindMapObjectAt(nx, ny, pNeighbour->m_faceObjects[nSide])
                                  : nullptr;
        pFace->BuildWallSpritesHigh(pObject, pNeighbour, nSide, &wall, pLight);
    }
}

// Builds the ground level of one cell: floor, block, the four wall sides, creatures and the pile.
// View records that the cell already owns are reused.
void CMainGameScreen::BuildCell(int x, int y)
{
    CMapCell* pCell = GetCell(x, y);
    CViewCell* pView = GetViewCell(x, y);
    if (!HasWorldMap(m_pGame) || !pCell || !pView)
        return;
    CViewSprite sprite;
    CViewWallSprites wall;
    CMapArea* pMap = GetMapAt(x, y);
    BuildFloor(x, y);
    // The floor is built before this test because a cell outside the maps still shows water;
    // everything after it needs a map.
    if (!pMap)
        return;

    if (CMapObjectType* pBlock = pCell->m_pBlock)
    {
        // BuildSprites is not given the position, so it is recorded before the call.
        m_buildX = x;
        m_buildY = y;
        CMapObject* pObject = pCell->m_nBlockObject ? pMap->FindMapObject(pCell->m_nBlockObject) : nullptr;
        if (!Hides(pObject))
        {
            // A grouped block is drawn by m_pileType instead of its own type and gets no shape.
            if (pCell->m_nBlockOption & kBlockOptionGroup)
                m_pileType.BuildSprites(pObject, pCell, &sprite, &pView->m_nLight);
            else
            {
                pBlock->BuildSprites(pObject, pCell, &sprite, &pView->m_nLight);
                int nShape = 0;
                if (pCell->m_pOverlay && pBlock->m_nKind == kKindWall)
                    nShape = GetOverlayShape(x, y, pCell);
                else if (pBlock->m_nKind == kKindTexture)
                    nShape = GetRaisedTextureShape(x, y);
                // The shape goes into the high byte and leaves the kind below it untouched: shape
                // 48 adds 0x3000.
                sprite.m_nKind = static_cast<uint16_t>(sprite.m_nKind | (nShape << 8));
            }
        }
    }
    // Stored even without a visible block, so that the default sprite replaces one from an earlier
    // build.
    pView->m_nSprite = StoreSprite(pView->m_nSprite, sprite);

    for (int nDir = 0; nDir < 4; ++nDir)
        AddWallSide(x, y, nDir, wall, &pView->m_nLight);
    pView->m_nWallSprites = StoreWallSprites(pView->m_nWallSprites, wall);

    const uint16_t creatureIds[2] = {pCell->m_nMonster1, pCell->m_nMonster2};
    for (int nSlot = 0; nSlot < 2; ++nSlot)
    {
        // Cleared first, so a creature that is missing, hidden or without a state leaves its slot
        // empty.
        pView->m_creatures[nSlot] = 0;
        if (!creatureIds[nSlot])
            continue;
        CMonsterInstance* pMonster = pMap->FindMonster(static_cast<uint8_t>(creatureIds[nSlot]));
        if (!pMonster)
        {
            DebugHalt("CMainGameScreen::BuildCell: a creature of the cell is missing");
            continue;
        }
        const CMapObject* pObject =
            pMonster->m_nLinkedObject ? pMap->FindMapObject(pMonster->m_nLinkedObject) : nullptr;
        CCreatureState* pState = GetCreatureState(pMonster);
        if (Hides(pObject) || !pState)
            continue;
        pState->Clear();
        if (pMonster->m_pType)
            pMonster->m_pType->InitSprite(pMap, pMonster, pState, &m_pGame->m_MonsterRulesHost);
        // This has to follow Clear and InitSprite, which would otherwise overwrite what it writes
        // into the state.
        PutBackPersonState(pMonster, *pState);
        pView->m_creatures[nSlot] = pMonster->m_nViewSlot;
    }

    if (pCell->m_nItemPile)
    {
        const CItemPile* pPile = pMap->FindItemPile(static_cast<uint8_t>(pCell->m_nItemPile));
        if (!pPile || pPile->m_nViewSlot == 0 || pPile->m_nViewSlot >= kItemListCapacity)
            DebugHalt("CMainGameScreen::BuildCell: the pile of the cell is missing or unnumbered");
        else
        {
            pView->m_nItemList = pPile->m_nViewSlot;
            FillItemList(pPile->m_nViewSlot, pPile);
        }
    }

    // Lowered only after block and walls have had their say about the light. A value of 256
    // becomes 192, while 255 and below stay as they are.
    if (IsDarkMap(pMap) && pView->m_nLight > 255)
        pView->m_nLight = static_cast<uint16_t>(pView->m_nLight - kDarkLightDrop);
}

// Builds the upper level of one cell. It has block, walls and light, but no floor, creatures or
// piles. The light starts from neutral on each build, so the drop on a dark map does not add up
// over repeated builds.
void CMainGameScreen::BuildHighCell(int x, int y)
{
    CMapCellHigh* pHigh = GetHighCell(x, y);
    CViewCellHigh* pView = GetHighViewCell(x, y);
    if (!HasWorldMap(m_pGame) || !pHigh || !pView)
        return;
    CViewSprite sprite;
    CViewWallSprites wall;
    CMapArea* pMap = GetMapAt(x, y);
    pView->m_nLight = kViewLightNeutral;

    if (CMapObjectType* pBlock = pHigh->m_pBlock; pBlock && pMap)
    {
        CMapObject* pObject = pHigh->m_nBlockObject ? FindMapObjectAt(x, y, pHigh->m_nBlockObject) : nullptr;
        if (!Hides(pObject))
        {
            pBlock->BuildSpritesHigh(pObject, pHigh, &sprite, &pView->m_nLight);
            // On this level textures take their shape from GetHighOverlayShape too, whereas
            // BuildCell uses GetRaisedTextureShape for them.
            if ((pHigh->m_pOverlay && pBlock->m_nKind == kKindWall) || pBlock->m_nKind == kKindTexture)
                sprite.m_nKind =
                    static_cast<uint16_t>(sprite.m_nKind | (GetHighOverlayShape(x, y, pHigh) << 8));
        }
    }
    pView->m_nSprite = StoreHighSprite(pView->m_nSprite, sprite);

    for (int nDir = 0; nDir < 4; ++nDir)
        AddHighWallSide(x, y, nDir, wall, &pView->m_nLight);
    if (IsDarkMap(pMap) && pView->m_nLight >= kViewLightNeutral)
        pView->m_nLight = static_cast<uint16_t>(pView->m_nLight - kDarkLightDrop);
    pView->m_nWallSprites = StoreWallSprites(pView->m_nWallSprites, wall);
}

// Renews one direction of a cell's wall record and keeps the other three. Here x, y is the cell
// the wall is seen from, and nDir points towards the wall.
void CMainGameScreen::BuildWallSide(int x, int y, int nDir)
{
    CViewCell* pView = GetViewCell(x, y);
    if (!HasWorldMap(m_pGame) || !pView || nDir < 0 || nDir > 3 ||
        !GetCell(x + m_dirX[nDir], y + m_dirY[nDir]))
        return;
    CViewWallSprites wall;
    // The existing record is copied first because storing replaces it as a whole. A cell without a
    // record starts from a blank one and gets a new entry.
    if (pView->m_nWallSprites)
        wall = m_wallSprites[pView->m_nWallSprites];
    // The side is cleared before it is added, so a wall that has gone or is now hidden disappears.
    wall.Clear(nDir);
    AddWallSide(x, y, nDir, wall, &pView->m_nLight);
    pView->m_nWallSprites = StoreWallSprites(pView->m_nWallSprites, wall);
}

// Does for the upper level what BuildWallSide does for the ground; both levels keep their records
// in the same wall pool.
void CMainGameScreen::BuildHighWallSide(int x, int y, int nDir)
{
    CViewCellHigh* pView = GetHighViewCell(x, y);
    if (!HasWorldMap(m_pGame) || !pView || nDir < 0 || nDir > 3 ||
        !GetHighCell(x + m_dirX[nDir], y + m_dirY[nDir]))
        return;
    CViewWallSprites wall;
    if (pView->m_nWallSprites)
        wall = m_wallSprites[pView->m_nWallSprites];
    wall.Clear(nDir);
    AddHighWallSide(x, y, nDir, wall, &pView->m_nLight);
    pView->m_nWallSprites = StoreWallSprites(pView->m_nWallSprites, wall);
}

void CMainGameScreen::BuildCellLevels(int x, int y)
{
    BuildCell(x, y);
    BuildHighCell(x, y);
}

// Builds the square of radius r, cut off at the window's border: around 0, 0 a radius of 1 covers
// at most four cells. Overlay shapes depend on all eight neighbours, so a change in one cell can
// alter the look of those next to it.
void CMainGameScreen::BuildCellsAround(int x, int y, int r)
{
    for (int cy = std::max(0, y - r); cy <= std::min(kWindowSize - 1, y + r); ++cy)
    {
        for (int cx = std::max(0, x - r); cx <= std::min(kWindowSize - 1, x + r); ++cx)
            BuildCellLevels(cx, cy);
    }
}

void CMainGameScreen::RebuildCells()
{
    if (!HasWorldMap(m_pGame) || !m_viewCells)
        return;
    // With the counts at 0 the pools are handed out from the start again. Each view cell must
    // therefore be cleared before it is built, or an old index would overwrite a record that now
    // belongs to another cell.
    m_floorLayerCount = 0;
    m_spriteCount = 0;
    m_wallSpriteCount = 0;
    for (int y = 0; y < kWindowSize; ++y)
    {
        for (int x = 0; x < kWindowSize; ++x)
        {
            GetViewCell(x, y)->Clear();
            BuildCell(x, y);
            GetHighViewCell(x, y)->Clear();
            BuildHighCell(x, y);
        }
    }
}

// Chooses the shape of a raised texture from its four direct neighbours, counting visible walls
// and textures alike. With no match, one match or two opposite ones the result is the basic shape
// 48.
int CMainGameScreen::GetRaisedTextureShape(int x, int y)
{
    enum
    {
        kNorth = 1,
        kEast = 2,
        kSouth = 4,
        kWest = 8
    };
    int nWalls = 0;
    int nTextures = 0;
    // The enum follows the direction numbers: direction 0 sets kNorth, 1 kEast, 2 kSouth and 3
    // kWest.
    for (int nDir = 0; nDir < 4; ++nDir)
    {
        const int nx = x + m_dirX[nDir];
        const int ny = y + m_dirY[nDir];
        const CMapCell* pCell = GetCell(nx, ny);
        if (!pCell || !pCell->m_pBlock || !GetMapAt(nx, ny) ||
            (pCell->m_nBlockObject && Hides(FindMapObjectAt(nx, ny, pCell->m_nBlockObject))))
            continue;
        if (pCell->m_pBlock->m_nKind == kKindWall)
            nWalls |= 1 << nDir;
        else if (pCell->m_pBlock->m_nKind == kKindTexture)
            nTextures |= 1 << nDir;
    }
    const int nTaken = nWalls | nTextures;
    switch (__builtin_popcount(static_cast<unsigned>(nTaken)))
    {
    case 2:
        // Two adjacent neighbours form a corner. A wall to the north and a texture to the west
        // give 1 | 8 = 9 and so shape 52.
        if (nTaken == (kNorth | kWest))
            return 52;
        if (nTaken == (kSouth | kWest))
            return 53;
        if (nTaken == (kSouth | kEast))
            return 54;
        if (nTaken == (kNorth | kEast))
            return 55;
        break;
    case 3:
        // With three neighbours the open side decides: 1 | 2 | 8 = 11 lacks south and gives 48.
        // Only west is left for the last return.
        if (!(nTaken & kSouth))
            return 48;
        if (!(nTaken & kEast))
            return 49;
        if (!(nTaken & kNorth))
            return 50;
        return 51;
    case 4:
        // With all sides taken it matters which are walls. Two adjacent walls with textures
        // opposite select a corner shape; other mixtures, such as four textures, fall through to
        // 48.
        if (nWalls == (kNorth | kEast))
            return 56;
        if (nWalls == (kNorth | kWest))
            return 57;
        if (nWalls == (kSouth | kWest))
            return 58;
        if (nWalls == (kSouth | kEast))
            return 59;
        break;
    default:
        break;
    }
    return 48;
}

bool CMainGameScreen::IsShownWallOverlay(int x, int y, const CMapCell* pCell, const CMapObjectType* pType,
                                         const CPalette* pPalette)
{
    // Type and palette are compared by pointer, so an overlay joins only with one that uses the
    // very same objects.
    return pCell && pCell->m_pOverlay && KindOf(pCell->m_pBlock) == kKindWall && pCell->m_pOverlay == pType &&
           pCell->m_pOverlayPalette == pPalette &&
           !(pCell->m_nBlockObject && Hides(FindMapObjectAt(x, y, pCell->m_nBlockObject)));
}

bool CMainGameScreen::IsShownHighTexture(int x, int y, const CMapCellHigh* pHigh, const CMapObjectType* pType,
                                         const CPalette* pPalette)
{
    return pHigh && KindOf(pHigh->m_pBlock) == kKindTexture && pHigh->m_pBlock == pType &&
           pHigh->m_pBlockPalette == pPalette &&
           !(pHigh->m_nBlockObject && Hides(FindMapObjectAt(x, y, pHigh->m_nBlockObject)));
}

// Selects the overlay shape of a ground wall from the eight neighbours. A neighbour counts if its
// wall carries the same overlay or if its upper level holds a texture of the same type and
// palette, which lets the overlay run on into the raised texture.
int CMainGameScreen::GetOverlayShape(int x, int y, const CMapCell* pCell)
{
    if (!pCell)
        return 0;
    int nMask = 0;
    for (int i = 0; i < 8; ++i)
    {
        const int nx = x + kMaskDx[i];
        const int ny = y + kMaskDy[i];
        if (!GetCell(nx, ny) || !GetMapAt(nx, ny))
            continue;
        if (IsShownWallOverlay(nx, ny, GetCell(nx, ny), pCell->m_pOverlay, pCell->m_pOverlayPalette) ||
            IsShownHighTexture(nx, ny, GetHighCell(nx, ny), pCell->m_pOverlay, pCell->m_pOverlayPalette))
            nMask |= 1 << i;
    }
    return m_maskToShape[ReduceCorners(nMask)];
}

// Serves two cases: a high texture is compared by its block type and palette, a high wall by its
// overlay.
int CMainGameScreen::GetHighOverlayShape(int x, int y, const CMapCellHigh* pHigh)
{
    if (!pHigh)
        return 0;
    const bool bTexture = KindOf(pHigh->m_pBlock) == kKindTexture;
    const CMapObjectType* pType = bTexture ? pHigh->m_pBlock : pHigh->m_pOverlay;
    const CPalette* pPalette = bTexture ? pHigh->m_pBlockPalette : pHigh->m_pOverlayPalette;
    int nMask = 0;
    for (int i = 0; i < 8; ++i)
    {
        const int nx = x + kMaskDx[i];
        const int ny = y + kMaskDy[i];
        const CMapCellHigh* pNeighbour = GetHighCell(nx, ny);
        if (!pNeighbour || !GetMapAt(nx, ny))
            continue;
        bool bCounts = false;
        // A texture also joins ground overlays, the reverse of the test in GetOverlayShape, so
        // both sides of such an edge see each other. A wall overlay joins only other wall overlays
        // on the upper level.
        if (bTexture)
            bCounts = IsShownHighTexture(nx, ny, pNeighbour, pType, pPalette) ||
                      IsShownWallOverlay(nx, ny, GetCell(nx, ny), pType, pPalette);
        else
            bCounts =
                pNeighbour->m_pOverlay && KindOf(pNeighbour->m_pBlock) == kKindWall &&
                pNeighbour->m_pOverlay == pType && pNeighbour->m_pOverlayPalette == pPalette &&
                !(pNeighbour->m_nBlockObject && Hides(FindMapObjectAt(nx, ny, pNeighbour->m_nBlockObject)));
        if (bCounts)
            nMask |= 1 << i;
    }
    return m_maskToShape[ReduceCorners(nMask)];
}

// Rebuilds just the places that scripts have changed, then empties the list. Changes on maps
// outside the window are skipped and dropped with the rest, as nothing of them is on view.
void CMainGameScreen::RedrawScriptChanges()
{
    if (!m_pGame)
        return;
    const CScriptChangeList& changes = m_pGame->m_ScriptHost.GetChangeList();
    for (int i = 0; i < changes.GetCount(); ++i)
    {
        const CScriptChange* pChange = changes.GetAt(i);
        if (!pChange || !IsWindowMap(pChange->m_pMap))
            continue;
        int x = pChange->x;
        int y = pChange->y;
        // Side -1 means the cell itself; level 1 is the ground, and other values go to the upper
        // level.
        if (pChange->m_nSide == -1)
        {
            if (pChange->m_nLevel == 1)
                BuildCell(x, y);
            else
                BuildHighCell(x, y);
        }
        else if (pChange->m_nSide >= 0 && pChange->m_nSide < 4)
        {
            // A changed wall face is stored with the cell in front of it. For side 1 this steps
            // one cell in direction 1 and rebuilds direction 3 there, looking back at the wall.
            x += m_dirX[pChange->m_nSide];
            y += m_dirY[pChange->m_nSide];
            const int nOpposite = (pChange->m_nSide + 2) % 4;
            if (pChange->m_nLevel == 1)
                BuildWallSide(x, y, nOpposite);
            else
                BuildHighWallSide(x, y, nOpposite);
        }
        else
            continue; // no such side: nothing was built
        // x and y now name the cell that was rebuilt, which for a wall face is the one in front of
        // it.
        if (g_pEditorHost)
            g_pEditorHost->InvalidatePosition(x, y, 0);
    }
    m_pGame->m_ScriptHost.ClearChangeList();
}
