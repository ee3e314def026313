/*
 * Handles the creatures and objects in the cell window around the party: taking creatures out,
 * testing whether a cell bars them, placing and animating them, changing their aggression and
 * counting people. A cell stores monster ids in two slots, and the monster and its view state are
 * looked up from the id and the cell. Most of the monster sweeps share ForEachMonsterAround, while
 * UpdateCreatureViews walks the cells itself because the place it gives depends on the slot.
 * MapToWindow turns map positions into window cells, so a monster's stored position has to be
 * valid until its cell has been cleared.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"

#include <algorithm>

namespace
{

constexpr int kCreatureRange = 7; // cells around the party whose creatures are placed and animated
// The middle of a cell on the 16-bit scale of the view offsets: 0x8000 is half of 0x10000.
constexpr uint16_t kCellCentre = 0x8000;
constexpr int kBaseLevel = 1;
constexpr int kHighLevel = 2;

// A null object hides nothing, so callers can pass on the result of a lookup that found none.
bool Hides(const CMapObject* pObject)
{
    return pObject && !(pObject->m_nFlags & kObjectVisible);
}

// Follows its type's aggression (bit 1) while the type is aggressive, or was made aggressive (bit 2).
bool IsAggressive(const CMonsterInstance& monster)
{
    // The monster's own flag is tested first and holds whatever its type says; only without it
    // does the type decide, and then only while the type flag is set.
    if (monster.m_nFlags & kMonsterAggressive)
        return true;
    return (monster.m_nFlags & kMonsterTypeAggression) && monster.m_pType && monster.m_pType->IsAggressive();
}

// Whether the object the monster is linked to hides it (no object hides none).
bool HiddenByObject(const CMainGameScreen& screen, int x, int y, const CMonsterInstance& monster)
{
    return monster.m_nLinkedObject && Hides(screen.FindMapObjectAt(x, y, monster.m_nLinkedObject));
}

// Calls visit(x, y, monster) for each monster in the window cells within n of the party, row by row, a
// cell's first monster before its second. A distance past the window's size reaches no further than it.
template <class TVisit> void ForEachMonsterAround(CMainGameScreen& screen, int n, TVisit visit)
{
    const int nLast = CMainGameScreen::kWindowSize - 1;
    // The clamp turns a negative distance into 0, the party's own cell, and keeps the sums below
    // from overflowing for a huge one. With the party at x 3 and n 7, the walk covers columns 0 to
    // 10.
    n = std::clamp(n, 0, CMainGameScreen::kWindowSize);
    for (int y = std::max(screen.m_playerY - n, 0); y <= std::min(screen.m_playerY + n, nLast); ++y)
    {
        for (int x = std::max(screen.m_playerX - n, 0); x <= std::min(screen.m_playerX + n, nLast); ++x)
        {
            const CMapCell* pCell = screen.GetCell(x, y);
            if (!pCell)
                continue;
            // The braces copy both ids, so a visitor that changes the cell's slots does not alter
            // which ids are tried here. An id of 0 is an empty slot.
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                if (CMonsterInstance* pMonster = nId ? screen.FindMonsterAt(x, y, nId) : nullptr)
                    visit(x, y, *pMonster);
            }
        }
    }
}

} // namespace

// Finds the cell through the monster's own position, so call it before that position is cleared or
// changed. A monster that lies outside the window leaves the method at the first test.
void CMainGameScreen::RemoveCreature(CMapArea* pMap, CMonsterInstance* pMonster)
{
    int x = 0;
    int y = 0;
    if (!pMap || !pMonster || !MapToWindow(pMap, pMonster->m_nX, pMonster->m_nY, x, y))
        return;
    CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return;
    // The cell is stored only when the id really was in one of its slots.
    if (pCell->RemoveMonster(pMonster->m_nId))
        StoreCell(x, y);
    // People walk by a list of their own, which is not kept here; every other creature leaves its turns.
    if (!pMonster->m_pType || !pMonster->m_pType->IsCityNpc())
        RemoveCreatureTurn(pMonster);
}

// Here nId is looked up in pMap, while x and y are the window cell to rebuild. An id the map does
// not know changes nothing.
void CMainGameScreen::RemoveKilledCreature(CMapArea* pMap, uint8_t nId, int x, int y)
{
    CMonsterInstance* pMonster = pMap ? pMap->FindMonster(nId) : nullptr;
    if (!pMonster)
        return;
    const CMapObject* pObject =
        pMonster->m_nLinkedObject ? pMap->FindMapObject(pMonster->m_nLinkedObject) : nullptr;
    // A script of the object may have kept the creature alive.
    if (pObject && !(pObject->m_nFlags & kObjectOff))
        return;
    // The removal has to come first: it finds the cell from m_nX and m_nY, which the next lines
    // overwrite with the no-position mark.
    RemoveCreature(pMap, pMonster);
    pMonster->m_nX = kObjectNoPosition;
    pMonster->m_nY = kObjectNoPosition;
    if (GetCell(x, y))
        BuildCell(x, y);
}

// Returns 1 when the creature cannot enter the cell and 0 when it can. The tests run from the cell
// itself through its floor to its block, and for a tall creature on to the high cell. A null
// pMonster is treated as one that is not tall.
int CMainGameScreen::IsBlockedForCreature(CMonsterInstance* pMonster, int nDir, int x, int y)
{
    // Only off the surface are the coordinates checked here; on the surface a position without a
    // cell is caught by the null test on GetCell.
    if (!m_isSurface && (x < 0 || y < 0 || x >= kWindowSize || y >= kWindowSize))
        return 1;
    CMapCell* pCell = GetCell(x, y);
    // A cell holds two monsters at most, so one with a free slot can still be entered.
    if (!pCell || (pCell->m_nMonster1 != 0 && pCell->m_nMonster2 != 0))
        return 1;

    // IsAnimatedFloorAt receives pMask first and CountAnimatedFloorAround gets the same pointer
    // after it, so the two calls must keep this order.
    const CMapObjectType* pMask = nullptr;
    const bool bAnimated = IsAnimatedFloorAt(x, y, 0, &pMask) != 0;
    const bool bCrossing = HasCrossingDecorAt(x, y) != 0;
    // Animated floor bars the way only when the count for this direction is exactly 3. A crossing
    // decor lifts this test and the solid floor test below, but not the block tests.
    if (bAnimated && CountAnimatedFloorAround(x, y, nDir, &pMask) == 3 && !bCrossing)
        return 1;
    if (IsSolidFloorAt(x, y) && !bCrossing)
        return 1;

    if (pCell->m_pBlock)
    {
        // A block whose object is hidden does not stop the creature. A block without an object is
        // still asked, with a null object.
        CMapObject* pObject = pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
        if (!Hides(pObject) && pCell->m_pBlock->BlocksMovement(pObject))
            return 1;
    }
    // The high cell matters only to tall creatures; for the others the answer is settled here.
    if (!pMonster || !pMonster->m_pType || !pMonster->m_pType->m_nTall)
        return 0;
    const CMapCellHigh* pHigh = GetHighCell(x, y);
    if (!pHigh || !pHigh->m_pBlock)
        return 0;
    const CMapObject* pHighObject =
        pHigh->m_nBlockObject ? FindMapObjectAt(x, y, pHigh->m_nBlockObject) : nullptr;
    // Unlike the lower block, a high block is not asked whether it stops movement: being there and
    // not hidden is enough.
    return Hides(pHighObject) ? 0 : 1;
}

// Sets sx and sy to the spot inside the cell where the creature is drawn. Column e of m_cellSpots
// is a quarter of the circle, and the rows go in pairs, sx in the first and sy in the second.
// While the party moves, its own cell uses the table too.
void CMainGameScreen::GetCreatureViewOffsets(int x, int y, uint16_t& sx, uint16_t& sy, int bWide,
                                             int bFirstOfTwo, int bSecondOfTwo) const
{
    if (x == m_playerX && y == m_playerY && !m_moving)
    {
        sx = kCellCentre;
        sy = kCellCentre;
        return;
    }
    // Rounds the facing to the nearest quarter, and the second remainder keeps a negative angle in
    // range. Facing 350 gives 395, then 35, so quarter 0; facing 100 gives 145, so quarter 1.
    int e = ((m_facing + 45) % 360 + 360) % 360 / 90;
    // For a party at rest, a creature in the same column or row is placed by the side it is on,
    // not by the facing: smaller y gives 0, smaller x 1, larger y 2 and larger x 3.
    if (!m_moving && x == m_playerX)
        e = y < m_playerY ? 0 : 2;
    else if (!m_moving && y == m_playerY)
        e = x < m_playerX ? 1 : 3;
    // Row pair 0 is for a creature alone in its cell. Of two, the first takes rows 2 and 3 if wide
    // or 6 and 7 if not, the second 4 and 5 or 8 and 9.
    int nRow = 0;
    if (bFirstOfTwo)
        nRow = bWide ? 2 : 6;
    else if (bSecondOfTwo)
        nRow = bWide ? 4 : 8;
    sx = m_cellSpots[nRow][e];
    sy = m_cellSpots[nRow + 1][e];
}

void CMainGameScreen::UpdateCreatureViews(int)
{
    const int x0 = std::max(m_playerX - kCreatureRange, 0);
    const int x1 = std::min(m_playerX + kCreatureRange, kWindowSize - 1);
    const int y0 = std::max(m_playerY - kCreatureRange, 0);
    const int y1 = std::min(m_playerY + kCreatureRange, kWindowSize - 1);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell || pCell->m_nMonster1 == 0)
                continue;
            const uint16_t ids[2] = {pCell->m_nMonster1, pCell->m_nMonster2};
            // The slot number tells GetCreatureViewOffsets which of two the creature is; slot 0
            // counts as the first of two only when slot 1 is filled.
            for (int nSlot = 0; nSlot < 2 && ids[nSlot] != 0; ++nSlot)
            {
                CMonsterInstance* pMonster = FindMonsterAt(x, y, ids[nSlot]);
                CCreatureState* pState = GetCreatureState(pMonster);
                if (!pState)
                    continue;
                const bool bWide = pMonster->m_pType && pMonster->m_pType->m_nWide;
                // A person with a walk stands where the walk took it: the party's moves leave it there.
                if (!FindPersonWalk(pMonster))
                    GetCreatureViewOffsets(x, y, pState->m_nX, pState->m_nY, bWide, nSlot == 0 && ids[1] != 0,
                                           nSlot == 1);
                if (pMonster->m_pType && m_pGame)
                    pMonster->m_pType->RefreshSprite(GetMapAt(x, y), pMonster, pState,
                                                     &m_pGame->m_MonsterRulesHost);
            }
        }
    }
}

void CMainGameScreen::UpdateCreatureAnimations(int bSlow, int bFast)
{
    if (!m_pGame)
        return;
    ForEachMonsterAround(*this, kCreatureRange,
                         [&](int x, int y, CMonsterInstance& monster)
                         {
                             CCreatureState* pState = GetCreatureState(&monster);
                             if (!pState || !monster.m_pType)
                                 return;
                             // A running action goes before the slow step: when both timers fire
                             // together, a monster with a nonzero counter counts down and skips
                             // StepAnimation for that tick.
                             if (bFast && monster.m_nActionCounter != 0)
                                 monster.m_pType->CountDownAction(GetMapAt(x, y), &monster, pState,
                                                                  &m_pGame->m_MonsterRulesHost);
                             else if (bSlow)
                                 monster.m_pType->StepAnimation(&monster, pState,
                                                                &m_pGame->m_MonsterRulesHost);
                         });
}

// Returns how many monsters were changed, so a second call with the same arguments finds nothing
// left to change and gives 0. Monsters linked to an object are left alone.
int CMainGameScreen::SetAggressionAround(int nDistance, int bAggressive)
{
    int nChanged = 0;
    ForEachMonsterAround(
        *this, nDistance,
        [&](int, int, CMonsterInstance& monster)
        {
            if (monster.m_nLinkedObject != 0)
                return;
            const uint8_t nFlags = monster.m_nFlags;
            if (!bAggressive)
            {
                // A monster that is not aggressive now keeps its flags, even a type flag that a
                // peaceful type leaves without effect.
                if (!IsAggressive(monster))
                    return;
                monster.m_nFlags =
                    static_cast<uint8_t>(nFlags & ~(kMonsterTypeAggression | kMonsterAggressive));
                ++nChanged;
                return;
            }
            // Aggressive through bit 2 alone: bit 1 clear, or set for an aggressive type anyway.
            const bool bAlready =
                (nFlags & kMonsterAggressive) &&
                (!(nFlags & kMonsterTypeAggression) || (monster.m_pType && monster.m_pType->IsAggressive()));
            if (bAlready)
                return;
            // Swaps the type flag for the monster's own, so its aggression no longer depends on
            // the type. With both flags set and a peaceful type, the monster is rewritten here and
            // counted.
            monster.m_nFlags = static_cast<uint8_t>((nFlags & ~kMonsterTypeAggression) | kMonsterAggressive);
            ++nChanged;
        });
    return nChanged;
}

// Counts people whose linked object does not hide them. A distance of 0 or less looks only at the
// party's own cell.
int CMainGameScreen::CountPeopleAround(int n)
{
    int nCount = 0;
    ForEachMonsterAround(*this, std::max(n, 0),
                         [&](int x, int y, const CMonsterInstance& monster)
                         {
                             if (monster.m_pType && monster.m_pType->IsCityNpc() &&
                                 !HiddenByObject(*this, x, y, monster))
                                 ++nCount;
                         });
    return nCount;
}

int CMainGameScreen::IsThreatNear()
{
    bool bThreat = false;
    ForEachMonsterAround(*this, kCreatureRange,
                         [&](int x, int y, const CMonsterInstance& monster) {
                             // The walk cannot be cut short, but once a threat is found the
                             // remaining monsters skip both tests.
                             bThreat =
                                 bThreat || (monster.IsHostile() && !HiddenByObject(*this, x, y, monster));
                         });
    return bThreat ? 1 : 0;
}

// Gives the window cell of the monster tied to pObject, or 0, 0 when there is none or it lies
// outside the surface window. Off the surface the map position is used as it is.
void CMainGameScreen::GetMonsterViewPos(CMapArea* pMap, CMapObject* pObject, int& x, int& y)
{
    x = 0;
    y = 0;
    const CMonsterInstance* pMonster = pMap ? pMap->FindMonsterByObject(pObject) : nullptr;
    if (!pMonster)
        return;
    x = pMonster->m_nX;
    y = pMonster->m_nY;
    if (m_isSurface && !MapToWindow(pMap, pMonster->m_nX, pMonster->m_nY, x, y))
    {
        x = 0;
        y = 0;
    }
}

// Tells where in its cell the object sits: nSide is -1 for the block or 0 to 3 for a face, and
// nLevel says whether that is the base or the high cell. The base cell is searched first, its
// block before its faces.
void CMainGameScreen::GetObjectViewPlace(CMapArea* pMap, CMapObject* pObject, int& x, int& y, int& nSide,
                                         int& nLevel)
{
    x = 0;
    y = 0;
    nSide = -1;
    nLevel = kBaseLevel;
    if (!pMap || !pObject)
        return;
    x = pObject->m_nX;
    y = pObject->m_nY;
    if (m_isSurface && !MapToWindow(pMap, pObject->m_nX, pObject->m_nY, x, y))
    {
        x = 0;
        y = 0;
    }
    const CMapCell* pCell = GetCell(x, y);
    const CMapCellHigh* pHigh = GetHighCell(x, y);
    if (!pCell || !pHigh)
    {
        DebugHalt("CMainGameScreen::GetObjectViewPlace: the object's cell is missing");
        return;
    }
    const uint8_t nId = pObject->m_nId;
    if (pCell->m_nBlockObject == nId)
        return;
    for (int i = 0; i < 4; ++i)
    {
        if (pCell->m_faceObjects[i] == nId)
        {
            nSide = i;
            return;
        }
    }
    // From here on the base cell is ruled out, so the level changes before the high block and
    // faces are compared.
    nLevel = kHighLevel;
    if (pHigh->m_nBlockObject == nId)
        return;
    for (int i = 0; i < 4; ++i)
    {
        if (pHigh->m_faceObjects[i] == nId)
        {
            nSide = i;
            return;
        }
    }
}

// Turns the place found by GetObjectViewPlace into the type standing there: side -1 picks the
// block of that level, 0 to 3 index its walls.
CMapObjectType* CMainGameScreen::GetObjectType(CMapArea* pMap, CMapObject* pObject)
{
    int x = 0;
    int y = 0;
    int nSide = -1;
    int nLevel = kBaseLevel;
    GetObjectViewPlace(pMap, pObject, x, y, nSide, nLevel);
    if (nLevel == kBaseLevel)
    {
        const CMapCell* pCell = GetCell(x, y);
        if (!pCell)
            return nullptr;
        return nSide < 0 ? pCell->m_pBlock : pCell->m_pWalls[nSide];
    }
    const CMapCellHigh* pHigh = GetHighCell(x, y);
    if (!pHigh)
        return nullptr;
    return nSide < 0 ? pHigh->m_pBlock : pHigh->m_pWalls[nSide];
}
