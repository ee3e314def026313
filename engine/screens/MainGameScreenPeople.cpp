/*
 * Lets the city people near the party walk, wait and turn in the map window, and lets the player
 * steal from them. A person's CPersonWalk record in m_personWalks is matched by monster pointer; a
 * refresh makes and drops records, and RunPeopleStep drives them from deciding to an action and
 * back. ChoosePersonAction picks the state, StartPersonAction fills in its goal and countdown, and
 * AdvancePersonWalk moves the person until the countdown ends. m_savedPeople holds places inside
 * the cell until a rebase puts them back. For a theft, AskSteal stores the target that TrySteal
 * later uses.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr int kPeopleRange = 7;  // people within this many cells of the party get walk records
constexpr int kAmbientRange = 2; // people this close may become the ambient sound source
constexpr int kStealRange = 2;   // people this close watch a theft
constexpr uint8_t kStandsStill = 0x10;
constexpr uint8_t kFacingShift = 3;
constexpr uint8_t kAnimationMask = 0x60;
constexpr uint8_t kAnimationWalk = 0x60;
constexpr int kCellUnits = 65536;
constexpr int kWalkStep = 2048;  // 1/65536 cell per walking step on the leading axis
constexpr int kWaitStep = 409;   // countdown per step of a wait
constexpr int kTurnCost = 2048;  // countdown a turn takes off the wait that follows it
constexpr int kSpotMin = 0x2000; // a walk ends 0x2000..0xDFFF inside the target cell
constexpr int kSpotRange = 0xC000;
constexpr int kSpotNear = 0x4000; // a walk inside the cell goes at least this far on one axis
constexpr int kSpotFar = 0x8000;  // and not this far on both
constexpr int kSpotDraws = 64;    // spot draws before a walk inside the cell takes the last one
constexpr int kTurnViaTicks = 3;
constexpr int kSkillStealth = 20;

bool IsPeople(const CMonsterInstance* pMonster)
{
    return pMonster && pMonster->m_pType && pMonster->m_pType->IsCityNpc();
}

int PeopleRandom(const CMainGameScreen& screen, int n)
{
    CRandom* pRandom = screen.m_pGame ? screen.m_pGame->m_pRandom : nullptr;
    // Without a game or a generator each draw is 0, so callers must not loop until a particular
    // value turns up.
    return pRandom ? pRandom->Random(n) : 0;
}

bool InWindow(int x, int y)
{
    return x >= 0 && y >= 0 && x < CMainGameScreen::kWindowSize && y < CMainGameScreen::kWindowSize;
}

int FacingOf(const CMonsterInstance& monster)
{
    return (monster.m_nFlags & kMonsterFacingMask) >> kFacingShift;
}

void SetFacing(CMonsterInstance& monster, int nQuarter)
{
    monster.m_nFlags = static_cast<uint8_t>((monster.m_nFlags & ~kMonsterFacingMask) |
                                            ((nQuarter << kFacingShift) & kMonsterFacingMask));
}

void StopAnimation(CMonsterInstance& monster)
{
    monster.m_nFlags = static_cast<uint8_t>(monster.m_nFlags & ~kAnimationMask);
    monster.m_nActionCounter = 0;
}

// A person is hidden only by a linked map object that exists and is not visible.
bool IsHiddenPerson(const CMainGameScreen& screen, int x, int y, const CMonsterInstance& monster)
{
    if (!monster.m_nLinkedObject)
        return false;
    const CMapObject* pObject = screen.FindMapObjectAt(x, y, monster.m_nLinkedObject);
    return pObject && !(pObject->m_nFlags & kObjectVisible);
}

// The slot (0 or 1) of its window cell that holds the record's person; -1 when the record no longer
// matches the window (its cell or map is gone, or the person stands elsewhere). The record's monster is
// only compared, never read, until it is found in the cell.
int FindPersonSlot(CMainGameScreen& screen, const CPersonWalk& walk)
{
    if (!walk.m_monster || !walk.m_map || !InWindow(walk.m_x, walk.m_y) ||
        screen.GetMapAt(walk.m_x, walk.m_y) != walk.m_map)
        return -1;
    const CMapCell* pCell = screen.GetCell(walk.m_x, walk.m_y);
    if (!pCell)
        return -1;
    const uint16_t ids[2] = {pCell->m_nMonster1, pCell->m_nMonster2};
    for (int nSlot = 0; nSlot < 2; ++nSlot)
    {
        if (ids[nSlot] && screen.FindMonsterAt(walk.m_x, walk.m_y, ids[nSlot]) == walk.m_monster)
            return nSlot;
    }
    return -1;
}

// Whether the person may step from its cell of the map into the neighbour (nx, ny), facing the quarter: a
// cell of the window and of the same map that is not the party's, not taken, not blocked and has no block
// that shows.
bool MayStepInto(CMainGameScreen& screen, CMonsterInstance& monster, const CMapArea* pMap, int nQuarter,
                 int nx, int ny)
{
    if (!InWindow(nx, ny) || (nx == screen.m_playerX && ny == screen.m_playerY) ||
        screen.GetMapAt(nx, ny) != pMap || screen.IsBlockedForCreature(&monster, nQuarter, nx, ny) == 1 ||
        screen.IsCellTakenForPeople(nx, ny) == 1)
        return false;
    const CMapCell* pCell = screen.GetCell(nx, ny);
    if (!pCell)
        return false;
    if (!pCell->m_pBlock)
        return true;
    // A cell with a block is open only while the block's object is found and hidden. A block
    // without an object, or with an id that finds none, keeps the person out.
    const CMapObject* pObject =
        pCell->m_nBlockObject ? screen.FindMapObjectAt(nx, ny, pCell->m_nBlockObject) : nullptr;
    return pObject && !(pObject->m_nFlags & kObjectVisible);
}

void KeepState(const CCreatureState& state, CSavedPersonState& kept)
{
    kept.m_x = state.m_nX;
    kept.m_y = state.m_nY;
    kept.m_flags = state.m_nFlags;
}

void PutBackState(const CSavedPersonState& kept, CCreatureState& state)
{
    state.m_nX = kept.m_x;
    state.m_nY = kept.m_y;
    state.m_nFlags = kept.m_flags;
}

// Calls visit(x, y, person) for each shown person in the window cells x0..x1, y0..y1 (inside the window),
// rows from top to bottom, a cell's first slot before its second.
template <class TVisit>
void ForEachShownPerson(CMainGameScreen& screen, int x0, int y0, int x1, int y1, TVisit visit)
{
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const CMapCell* pCell = screen.GetCell(x, y);
            if (!pCell)
                continue;
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                CMonsterInstance* pMonster = nId ? screen.FindMonsterAt(x, y, nId) : nullptr;
                if (IsPeople(pMonster) && !IsHiddenPerson(screen, x, y, *pMonster))
                    visit(x, y, *pMonster);
            }
        }
    }
}

// Drops the records that were not seen, and clears the flag of the others.
void DropUnseenWalks(CGameArray<CPersonWalk>& walks)
{
    // Running from the end keeps the indexes still to come valid when a record is taken out.
    // RemoveAt hands back the pointer, and this code has to delete it.
    for (int i = walks.GetCount() - 1; i >= 0; --i)
    {
        CPersonWalk* pWalk = walks.GetAt(i);
        if (pWalk->m_seen)
            pWalk->m_seen = 0;
        else
            delete walks.RemoveAt(i);
    }
}

void ClearSeen(CGameArray<CPersonWalk>& walks)
{
    for (int i = 0; i < walks.GetCount(); ++i)
        walks.GetAt(i)->m_seen = 0;
}

// The record of the monster whether or not it matches the window.
CPersonWalk* FindRecord(const CGameArray<CPersonWalk>& walks, const CMonsterInstance* pMonster)
{
    for (int i = 0; i < walks.GetCount(); ++i)
    {
        if (walks.GetAt(i)->m_monster == pMonster)
            return walks.GetAt(i);
    }
    return nullptr;
}

// Places the shown people of the map whose map position lies in the rectangle (x, y, width, height).
void PlacePeopleOfMap(CMainGameScreen& screen, CMapArea* pMap, int x, int y, int nWidth, int nHeight)
{
    if (!pMap)
        return;
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
    {
        CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
        // The rectangle is in the map's own cells and leaves out its far edges: x 10 with width 5
        // takes columns 10 to 14.
        if (!IsPeople(pMonster) || pMonster->m_nX < x || pMonster->m_nX >= x + nWidth || pMonster->m_nY < y ||
            pMonster->m_nY >= y + nHeight)
            continue;
        const CMapObject* pObject =
            pMonster->m_nLinkedObject ? pMap->FindMapObject(pMonster->m_nLinkedObject) : nullptr;
        if (pObject && !(pObject->m_nFlags & kObjectVisible))
            continue;
        screen.PlaceCreature(pMap, pMonster, pMonster->m_nX, pMonster->m_nY);
    }
}

} // namespace

void CMainGameScreen::RefreshPeople()
{
    RefreshPersonWalks();
}

// Works by marking: the marks are cleared, each shown person within kPeopleRange marks its record
// or gets a new one, and records left unmarked are deleted. A CPersonWalk pointer held from before
// this call may therefore dangle.
void CMainGameScreen::RefreshPersonWalks()
{
    ClearSeen(m_personWalks);
    const int nLast = kWindowSize - 1;
    ForEachShownPerson(*this, std::max(m_playerX - kPeopleRange, 0), std::max(m_playerY - kPeopleRange, 0),
                       std::min(m_playerX + kPeopleRange, nLast), std::min(m_playerY + kPeopleRange, nLast),
                       [&](int x, int y, CMonsterInstance& monster)
                       {
                           // The first person this close becomes the sound source when there is
                           // none. Once there is one, a close person replaces it on draws of 51 to
                           // 99.
                           if (std::abs(x - m_playerX) <= kAmbientRange &&
                               std::abs(y - m_playerY) <= kAmbientRange &&
                               (!m_ambientObject || PeopleRandom(*this, 100) > 50))
                           {
                               m_ambientObject = monster.m_pType;
                               m_ambientObjectX = x;
                               m_ambientObjectY = y;
                           }
                           if (CPersonWalk* pWalk = FindRecord(m_personWalks, &monster))
                           {
                               pWalk->m_seen = 1;
                               RebasePersonWalk(pWalk, x, y);
                               return;
                           }
                           auto* pWalk = new CPersonWalk;
                           pWalk->m_monster = &monster;
                           pWalk->m_map = GetMapAt(x, y);
                           pWalk->m_startX = pWalk->m_x = static_cast<int8_t>(x);
                           pWalk->m_startY = pWalk->m_y = static_cast<int8_t>(y);
                           pWalk->m_seen = 1;
                           if (const CCreatureState* pState = GetCreatureState(&monster))
                               KeepState(*pState, pWalk->m_kept);
                           if (!m_personWalks.Add(pWalk))
                               delete pWalk;
                       });
    DropUnseenWalks(m_personWalks);
    // RebasePersonWalk reads the saved states during the scan above, so they may be emptied only
    // now.
    m_savedPeople.RemoveAll();
    for (int i = 0; i < m_personWalks.GetCount(); ++i)
    {
        CPersonWalk* pWalk = m_personWalks.GetAt(i);
        if (pWalk->m_state != kPersonDecide)
            continue;
        ChoosePersonAction(pWalk);
        pWalk->m_seen = 1;
    }
}

// Unlike RefreshPersonWalks this covers the whole window, so records of people beyond kPeopleRange
// survive it. It makes no records, chooses no actions and leaves m_savedPeople filled.
void CMainGameScreen::RebasePersonWalks()
{
    ClearSeen(m_personWalks);
    ForEachShownPerson(*this, 0, 0, kWindowSize - 1, kWindowSize - 1,
                       [&](int x, int y, CMonsterInstance& monster)
                       {
                           if (CPersonWalk* pWalk = FindRecord(m_personWalks, &monster))
                           {
                               pWalk->m_seen = 1;
                               RebasePersonWalk(pWalk, x, y);
                           }
                       });
    DropUnseenWalks(m_personWalks);
}

// Overwrites the place and flags in state with those last kept for the person, then has the type
// refresh the sprite. Without a walk that matches the window, state stays untouched.
void CMainGameScreen::PutBackPersonState(CMonsterInstance* pMonster, CCreatureState& state)
{
    const CPersonWalk* pWalk = FindPersonWalk(pMonster);
    if (!pWalk)
        return;
    PutBackState(pWalk->m_kept, state);
    if (pMonster->m_pType && m_pGame)
        pMonster->m_pType->RefreshSprite(pWalk->m_map, pMonster, &state, &m_pGame->m_MonsterRulesHost);
}

CPersonWalk* CMainGameScreen::FindPersonWalk(const CMonsterInstance* pMonster)
{
    if (!pMonster)
        return nullptr;
    CPersonWalk* pWalk = FindRecord(m_personWalks, pMonster);
    return pWalk && FindPersonSlot(*this, *pWalk) >= 0 ? pWalk : nullptr;
}

// May run a full refresh, which deletes records, so do not hold other walk pointers across this
// call. The result can still be null, for instance for a person more than kPeopleRange cells away.
CPersonWalk* CMainGameScreen::GetPersonWalk(const CMonsterInstance* pMonster)
{
    // A person in view has no walk yet until the party's next step or arrival makes one: when the party was
    // put here, or the people were placed again.
    if (pMonster && !FindPersonWalk(pMonster))
        RefreshPersonWalks();
    return FindPersonWalk(pMonster);
}

void CMainGameScreen::RemovePersonWalk(const CMonsterInstance* pMonster)
{
    for (int i = 0; i < m_personWalks.GetCount(); ++i)
    {
        if (m_personWalks.GetAt(i)->m_monster == pMonster)
        {
            delete m_personWalks.RemoveAt(i);
            return;
        }
    }
}

// Takes each record through a fixed order: drop it if the person is gone, decide when idle, set
// the facing, run the state, then keep the resulting place. Deciding comes before the facing so
// that a turn just chosen shows in the same step. Returns how many records are left.
int CMainGameScreen::RunPeopleStep()
{
    for (int i = 0; i < m_personWalks.GetCount();)
    {
        CPersonWalk* pWalk = m_personWalks.GetAt(i);
        // A person whose cell left the window, or who was taken out of it, loses its walk.
        if (FindPersonSlot(*this, *pWalk) < 0)
        {
            delete m_personWalks.RemoveAt(i);
            continue;
        }
        ++i;
        CMonsterInstance& monster = *pWalk->m_monster;
        if (pWalk->m_state == kPersonDecide)
        {
            ChoosePersonAction(pWalk);
            StartPersonAction(pWalk);
        }
        if (pWalk->m_turnVia == kPersonNoTurnVia)
        {
            SetFacing(monster, pWalk->m_facingGoal);
        }
        else
        {
            // A turn by way of another quarter shows that quarter for kTurnViaTicks steps, here 3,
            // and the goal from the fourth step on.
            SetFacing(monster, pWalk->m_turnVia);
            if (pWalk->m_turnTicks > 0)
                --pWalk->m_turnTicks;
            if (pWalk->m_turnTicks == 0)
                pWalk->m_turnVia = kPersonNoTurnVia;
        }
        switch (pWalk->m_state)
        {
        case kPersonWalk:
            AdvancePersonWalk(pWalk);
            break;
        case kPersonWait:
            pWalk->m_timer -= kWaitStep;
            if (pWalk->m_timer <= 0)
                pWalk->m_state = kPersonDecide;
            break;
        case kPersonTurn:
            // The turn state lasts one step and passes its countdown on to a wait. A draw of 8192
            // leaves 6144, which takes 16 waiting steps of 409.
            pWalk->m_state = kPersonWait;
            pWalk->m_timer -= kTurnCost;
            break;
        default:
            DebugHalt("CMainGameScreen::RunPeopleStep: a walk in an unknown state");
            break;
        }
        if (const CCreatureState* pState = GetCreatureState(&monster))
            KeepState(*pState, pWalk->m_kept);
    }
    return m_personWalks.GetCount();
}

// One draw r of 0 to 99 serves the whole choice, so later tests see only what earlier ones left
// over. Away from the party, 0 to 4 turns, 5 to 19 waits, and 20 upward looks for a neighbour
// before walking.
void CMainGameScreen::ChoosePersonAction(CPersonWalk* pWalk)
{
    if (!pWalk || !pWalk->m_monster)
        return;
    CMonsterInstance& monster = *pWalk->m_monster;
    if (monster.m_pType && (monster.m_pType->m_nFlags & kStandsStill))
    {
        pWalk->m_state = kPersonWait;
        pWalk->m_facingGoal = static_cast<uint8_t>(FacingOf(monster));
        return;
    }
    const int x = pWalk->m_x;
    const int y = pWalk->m_y;
    // Together these two hold just for the four cells that share a side with the party's; a
    // diagonal cell is beside it but not in line.
    const bool bInLine = x == m_playerX || y == m_playerY;
    const bool bBeside = std::abs(x - m_playerX) == 1 || std::abs(y - m_playerY) == 1;
    const int r = PeopleRandom(*this, 100);
    if (bInLine && bBeside)
    {
        if (r < 30)
        {
            MakePersonFacePlayer(&monster);
            return;
        }
        pWalk->m_state = r >= 50 ? kPersonWalk : kPersonTurn;
        return;
    }
    if (r < 5)
    {
        pWalk->m_state = kPersonTurn;
        return;
    }
    if (r < 20)
    {
        pWalk->m_state = kPersonWait;
        return;
    }
    const int q = FacingOf(monster);
    // The index is not wrapped: from a facing of 3 it reaches 6, so the direction tables have to
    // go on past their first four entries.
    for (int i = q; i < q + 4; ++i)
    {
        const int nx = x + m_dirX8[i];
        const int ny = y + m_dirY8[i];
        const CMapCell* pCell = InWindow(nx, ny) ? GetCell(nx, ny) : nullptr;
        const CMonsterInstance* pOther =
            pCell && pCell->m_nMonster1 ? FindMonsterAt(nx, ny, pCell->m_nMonster1) : nullptr;
        const CPersonWalk* pOtherWalk = pOther ? FindPersonWalk(pOther) : nullptr;
        // r is at least 20 here, so a waiting neighbour holds the person on 60 of the 80 values
        // left, and one in another state on 40. If the test fails, the next direction is tried.
        if (pOtherWalk && ((pOtherWalk->m_state == kPersonWait && r < 80) || r < 60))
        {
            pWalk->m_facingGoal = static_cast<uint8_t>(m_dirBack8[i]);
            TurnPerson(pWalk);
            pWalk->m_state = kPersonWait;
            return;
        }
    }
    pWalk->m_state = kPersonWalk;
}

// Needs m_facingGoal set beforehand. A goal that differs by less than 2 from the present facing is
// taken at once. Otherwise the person first shows a quarter next to its own, evenly drawn: from 0
// to 2 it passes 3 or 1.
void CMainGameScreen::TurnPerson(CPersonWalk* pWalk)
{
    if (!pWalk || !pWalk->m_monster)
        return;
    const int a = FacingOf(*pWalk->m_monster);
    if (std::abs(a - pWalk->m_facingGoal) < 2)
    {
        pWalk->m_turnVia = kPersonNoTurnVia;
        return;
    }
    pWalk->m_turnVia = static_cast<uint8_t>(PeopleRandom(*this, 100) >= 50 ? (a + 3) % 4 : (a + 1) % 4);
    pWalk->m_turnTicks = kTurnViaTicks;
}

void CMainGameScreen::StartPersonAction(CPersonWalk* pWalk)
{
    if (!pWalk || !pWalk->m_monster)
        return;
    CMonsterInstance& monster = *pWalk->m_monster;
    CCreatureState* pState = GetCreatureState(&monster);
    switch (pWalk->m_state)
    {
    case kPersonWalk:
    {
        const int x = pWalk->m_x;
        const int y = pWalk->m_y;
        pWalk->m_startX = pWalk->m_x;
        pWalk->m_startY = pWalk->m_y;
        const CMapArea* pMap = GetMapAt(x, y);
        int dx = 0;
        int dy = 0;
        const int d = PeopleRandom(*this, 4);
        // Tries the four directions in turn from a random one and takes the first that is open.
        // When none is, dx and dy stay 0 and the walk goes to another spot inside the cell.
        for (int i = d; i < d + 4; ++i)
        {
            if (!MayStepInto(*this, monster, pMap, m_dirBack8[i], x + m_dirX8[i], y + m_dirY8[i]))
                continue;
            dx = m_dirX8[i];
            dy = m_dirY8[i];
            break;
        }
        if (dx != 0 || dy != 0)
        {
            // The index lays the offset on a three by three grid: (0, -1) is 1, (-1, 0) is 3, (1,
            // 0) is 5 and (0, 1) is 7.
            pWalk->m_facingGoal = static_cast<uint8_t>(m_offsetQuarter[dy * 3 + dx + 4]);
            TurnPerson(pWalk);
        }
        pWalk->m_targetX = static_cast<int8_t>(x + dx);
        pWalk->m_targetY = static_cast<int8_t>(y + dy);

        const int sx = pState ? pState->m_nX : kCellUnits / 2;
        const int sy = pState ? pState->m_nY : kCellUnits / 2;
        int tx = 0;
        int ty = 0;
        // The limit ends the loop when no draw fits, as happens from a start of 0x2000 on both
        // axes if PeopleRandom gives nothing but 0.
        for (int nDraw = 0; nDraw < kSpotDraws; ++nDraw)
        {
            tx = PeopleRandom(*this, kSpotRange) + kSpotMin;
            ty = PeopleRandom(*this, kSpotRange) + kSpotMin;
            if (dx != 0 || dy != 0)
                break;
            // From 0x8000 on both axes, the spot (0xA000, 0xB000) is refused, being under 0x4000
            // away on both, while (0xD000, 0x9000) is taken for its 0x5000 on x.
            const int ax = std::abs(tx - sx);
            const int ay = std::abs(ty - sy);
            if (!(ax < kSpotNear && ay < kSpotNear) && !(ax > kSpotFar && ay > kSpotFar))
                break;
        }
        // The distance runs across the cell border: dx 1, a start of 0x8000 and a spot at 0x4000
        // give 65536 + 16384 - 32768 = 49152.
        int u = dx * kCellUnits + tx - sx;
        int v = dy * kCellUnits + ty - sy;
        if (u == 0)
            u = 1;
        if (v == 0)
            v = 1;
        // The axis that crosses into the next cell leads, even when the other distance is longer.
        // Inside the cell the longer axis leads.
        const bool bLeadY = dy != 0 || (dx == 0 && std::abs(u) < std::abs(v));
        const int nLead = bLeadY ? v : u;
        const int nOther = bLeadY ? u : v;
        const int nLeadStep = nLead < 1 ? -kWalkStep : kWalkStep;
        // The leading distance is a cell's 0x2000 at the least, so the walk has steps.
        const int n = std::max(nLead / nLeadStep, 1);
        // The leading axis moves 2048 a step, so 49152 takes 24 steps, and the other distance is
        // spread over the same steps so that both end together. The divisions drop remainders, so
        // a walk can end a little short of the drawn spot.
        const int nOtherStep = nOther / n;
        pWalk->m_stepX = static_cast<int16_t>(bLeadY ? nOtherStep : nLeadStep);
        pWalk->m_stepY = static_cast<int16_t>(bLeadY ? nLeadStep : nOtherStep);
        // AdvancePersonWalk takes the length of each step it makes off this countdown, so it
        // reaches 0 after exactly n steps.
        pWalk->m_timer = n * (std::abs(pWalk->m_stepX) + std::abs(pWalk->m_stepY));
        if (dx == 0 && dy == 0)
        {
            const int nIndex = bLeadY ? (nLead > 0 ? 7 : 1) : (nLead > 0 ? 5 : 3);
            pWalk->m_facingGoal = static_cast<uint8_t>(m_offsetQuarter[nIndex]);
            TurnPerson(pWalk);
        }
        monster.m_nFlags = static_cast<uint8_t>((monster.m_nFlags & ~kAnimationMask) | kAnimationWalk);
        // Four counts for each step, because AdvancePersonWalk moves only on counter values
        // divisible by 4. The cap keeps the value inside a byte.
        monster.m_nActionCounter = static_cast<uint8_t>(std::min(n * 4, 255));
        break;
    }
    case kPersonWait:
        pWalk->m_targetX = pWalk->m_x;
        pWalk->m_targetY = pWalk->m_y;
        // Draws 16384 to 32767, which lasts 41 to 81 steps of kWaitStep.
        pWalk->m_timer = PeopleRandom(*this, 0x4000) + 0x4000;
        if (pState)
            pState->m_nFlags =
                static_cast<uint16_t>((pState->m_nFlags & ~kCreatureStepMask) | (1 << kCreatureStepShift));
        StopAnimation(monster);
        pWalk->m_stepX = 0;
        pWalk->m_stepY = 0;
        break;
    case kPersonTurn:
        pWalk->m_facingGoal = static_cast<uint8_t>(PeopleRandom(*this, 4));
        TurnPerson(pWalk);
        pWalk->m_timer = PeopleRandom(*this, 8192) + 8192;
        break;
    default:
        break;
    }
}

// Makes at most one step of the walk. The map is changed before the place inside the cell, so a
// refused crossing leaves the person where it was and only sends the record back to deciding.
void CMainGameScreen::AdvancePersonWalk(CPersonWalk* pWalk)
{
    if (!pWalk || !pWalk->m_monster)
        return;
    CMonsterInstance& monster = *pWalk->m_monster;
    CCreatureState* pState = GetCreatureState(&monster);
    auto stop = [pWalk]
    {
        pWalk->m_stepX = 0;
        pWalk->m_stepY = 0;
        pWalk->m_state = kPersonDecide;
    };
    if (!pState)
    {
        stop();
        return;
    }
    // The person stands while it turns by way of another quarter. With ex and ey at 0 the
    // countdown does not fall either, so a pause does not shorten the walk.
    const bool bStep = pWalk->m_turnVia == kPersonNoTurnVia && monster.m_nActionCounter % 4 == 0;
    const int ex = bStep ? pWalk->m_stepX : 0;
    const int ey = bStep ? pWalk->m_stepY : 0;
    const int sx = pState->m_nX;
    const int sy = pState->m_nY;
    int dx = 0;
    int dy = 0;
    if (sx + ex < 0)
        dx = -1;
    else if (sx + ex >= kCellUnits)
        dx = 1;
    else if (sy + ey < 0)
        dy = -1;
    else if (sy + ey >= kCellUnits)
        dy = 1;
    // A walk crosses only into the cell it was started for, while the person may still step there.
    const int x = pWalk->m_x;
    const int y = pWalk->m_y;
    // MovePersonToCell stands last because it changes the map and must not run for a step that
    // another test refuses. The cell is tested again because a creature or the party may have
    // taken it since the walk started.
    if ((dx != 0 || dy != 0) &&
        (x + dx != pWalk->m_targetX || y + dy != pWalk->m_targetY ||
         !MayStepInto(*this, monster, GetMapAt(x, y), m_offsetQuarter[dy * 3 + dx + 4], x + dx, y + dy) ||
         !MovePersonToCell(pWalk, x, y, dx, dy)))
    {
        stop();
        return;
    }
    pWalk->m_timer -= std::abs(ex) + std::abs(ey);
    // The cast to 16 bits carries the place over the border: 65000 + 2048 = 67048 becomes 1512 in
    // the next cell, and 1000 - 2048 becomes 64488 in the one before.
    pState->m_nX = static_cast<uint16_t>(sx + ex);
    pState->m_nY = static_cast<uint16_t>(sy + ey);
    pWalk->m_x = static_cast<int8_t>(pWalk->m_x + dx);
    pWalk->m_y = static_cast<int8_t>(pWalk->m_y + dy);
    if (pWalk->m_timer <= 0)
        stop();
}

// Moves the person between the slots of two cells and shifts its map position. The walk record is
// left alone; the caller adds dx and dy to it after a return of 1. A return of 0 means that
// nothing was changed.
int CMainGameScreen::MovePersonToCell(CPersonWalk* pWalk, int x, int y, int dx, int dy)
{
    const int nx = x + dx;
    const int ny = y + dy;
    if (!pWalk || !pWalk->m_monster || !InWindow(x, y) || !InWindow(nx, ny))
        return 0;
    CMonsterInstance& monster = *pWalk->m_monster;
    CMapCell* pCell = GetCell(x, y);
    CMapCell* pNext = GetCell(nx, ny);
    CViewCell* pView = GetViewCell(x, y);
    CViewCell* pNextView = GetViewCell(nx, ny);
    CMapArea* pMap = GetMapAt(x, y);
    // Both cells must lie in one map, because m_nX and m_nY are map positions and are only shifted
    // by dx and dy.
    if (!pCell || !pNext || !pView || !pNextView || !pMap || pMap != GetMapAt(nx, ny))
    {
        DebugHalt("CMainGameScreen::MovePersonToCell: a cell is missing or in another map");
        return 0;
    }
    if (IsCellTakenForPeople(nx, ny))
        return 0;
    if (pCell->m_nMonster1 == monster.m_nId)
    {
        // The view cell's m_creatures runs parallel to the two ids, so both are moved together.
        // The second creature comes down so that the first slot is not left empty beside a filled
        // second one.
        pCell->m_nMonster1 = pCell->m_nMonster2;
        pView->m_creatures[0] = pView->m_creatures[1];
        pCell->m_nMonster2 = 0;
        pView->m_creatures[1] = 0;
    }
    else if (pCell->m_nMonster2 == monster.m_nId)
    {
        pCell->m_nMonster2 = 0;
        pView->m_creatures[1] = 0;
    }
    else
    {
        DebugHalt("CMainGameScreen::MovePersonToCell: the person is in neither slot");
        return 0;
    }
    // The cell was free of creatures, so the person takes its first slot.
    pNext->m_nMonster1 = monster.m_nId;
    pNextView->m_creatures[0] = monster.m_nViewSlot;
    monster.m_nX = static_cast<uint8_t>(monster.m_nX + dx);
    monster.m_nY = static_cast<uint8_t>(monster.m_nY + dy);
    StoreCell(x, y);
    StoreCell(nx, ny);
    if (x == m_playerX || nx == m_playerX || y == m_playerY || ny == m_playerY)
        m_statusDirty = 1;
    return 1;
}

// Counts a cell outside the window or without data as taken. Through IsPartyCell the party holds
// the cell it is stepping into as well as its own.
int CMainGameScreen::IsCellTakenForPeople(int x, int y)
{
    const CMapCell* pCell = InWindow(x, y) ? GetCell(x, y) : nullptr;
    if (!pCell || pCell->m_nMonster1 || pCell->m_nMonster2 || IsPartyCell(x, y))
        return 1;
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
    {
        const CCreatureTurn* pTurn = m_creatureTurns.GetAt(i);
        // A creature with one of these actions may not have reached its destination yet, so the
        // cell is held for it; otherwise a person could step in first.
        const bool bMoves = pTurn->m_action == kTurnApproach || pTurn->m_action == kTurnRetreat ||
                            pTurn->m_action == kTurnLineUp;
        if (bMoves && pTurn->m_destX == x && pTurn->m_destY == y)
            return 1;
    }
    return 0;
}

// Makes the person stop and wait for 81 to 161 steps. The goal is the opposite of the party's
// facing and is not worked out from where the two stand. Without a matching walk nothing happens.
void CMainGameScreen::MakePersonFacePlayer(CMonsterInstance* pMonster)
{
    CPersonWalk* pWalk = FindPersonWalk(pMonster);
    if (!pWalk)
        return;
    pWalk->m_targetX = pWalk->m_x;
    pWalk->m_targetY = pWalk->m_y;
    pWalk->m_timer = PeopleRandom(*this, 0x8000) + 0x8000;
    pWalk->m_state = kPersonWait;
    // A party facing of 90 gives 1 + 2 = 3. Adding 4 before the second remainder keeps negative
    // angles in range: -270 gives -3 + 2 = -1, which also becomes 3.
    pWalk->m_facingGoal = static_cast<uint8_t>(((m_facing / 90 + 2) % 4 + 4) % 4);
    TurnPerson(pWalk);
    StopAnimation(*pMonster);
}

// Adds to the list without emptying it, and FindSavedPersonState returns the first match, so the
// list should be empty beforehand or an older copy is the one put back.
void CMainGameScreen::SavePeopleStates()
{
    for (int i = 0; i < m_personWalks.GetCount(); ++i)
    {
        CPersonWalk* pWalk = m_personWalks.GetAt(i);
        if (FindPersonSlot(*this, *pWalk) < 0)
            continue;
        const CCreatureState* pState = GetCreatureState(pWalk->m_monster);
        if (!pState)
            continue;
        auto* pSaved = new CSavedPersonState;
        pSaved->m_monster = pWalk->m_monster;
        KeepState(*pState, *pSaved);
        if (!m_savedPeople.Add(pSaved))
            delete pSaved;
    }
}

CSavedPersonState* CMainGameScreen::FindSavedPersonState(const CMonsterInstance* pMonster)
{
    for (int i = 0; i < m_savedPeople.GetCount(); ++i)
    {
        if (m_savedPeople.GetAt(i)->m_monster == pMonster)
            return m_savedPeople.GetAt(i);
    }
    return nullptr;
}

// Moves the record to the window cell where the person now stands and shifts its start and target
// by the same amount, so a walk under way keeps its course. A saved state goes back into the
// creature state first.
void CMainGameScreen::RebasePersonWalk(CPersonWalk* pWalk, int x, int y)
{
    if (!pWalk)
        return;
    const CSavedPersonState* pSaved = FindSavedPersonState(pWalk->m_monster);
    CCreatureState* pState = pSaved ? GetCreatureState(pWalk->m_monster) : nullptr;
    if (pState)
    {
        PutBackState(*pSaved, *pState);
        KeepState(*pState, pWalk->m_kept);
    }
    // The shift must be taken before m_x and m_y are overwritten. A record at column 10 whose
    // person is now at 7 has ox 3, so a target of 11 becomes 8.
    const int ox = pWalk->m_x - x;
    const int oy = pWalk->m_y - y;
    pWalk->m_startX = static_cast<int8_t>(pWalk->m_startX - ox);
    pWalk->m_startY = static_cast<int8_t>(pWalk->m_startY - oy);
    pWalk->m_x = static_cast<int8_t>(x);
    pWalk->m_y = static_cast<int8_t>(y);
    pWalk->m_targetX = static_cast<int8_t>(pWalk->m_targetX - ox);
    pWalk->m_targetY = static_cast<int8_t>(pWalk->m_targetY - oy);
}

// Takes shown people and their walk records out of the window, while hidden ones stay. With
// bClearLists 0 m_savedPeople is kept, so states saved before can still be put back.
void CMainGameScreen::RemovePeople(int bClearLists)
{
    if (bClearLists)
    {
        m_savedPeople.RemoveAll();
        m_personWalks.RemoveAll();
    }
    for (int y = 0; y < kWindowSize; ++y)
    {
        for (int x = 0; x < kWindowSize; ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            // Taking out slot 0 moves slot 1 down, so the cell is looked at again from slot 0.
            for (int nSlot = 0; nSlot < 2;)
            {
                const uint16_t nId = nSlot == 0 ? pCell->m_nMonster1 : pCell->m_nMonster2;
                CMonsterInstance* pMonster = nId ? FindMonsterAt(x, y, nId) : nullptr;
                if (!IsPeople(pMonster) || IsHiddenPerson(*this, x, y, *pMonster))
                {
                    ++nSlot;
                    continue;
                }
                RemoveCreature(GetMapAt(x, y), pMonster);
                RemovePersonWalk(pMonster);
                // The slot is read again after the removal. If it still holds the same id, nothing
                // was taken out, and going back to slot 0 would repeat without end.
                const uint16_t nNow = nSlot == 0 ? pCell->m_nMonster1 : pCell->m_nMonster2;
                // A person whose map position does not lead to this cell stays where it is.
                nSlot = nNow == nId ? nSlot + 1 : 0;
            }
        }
    }
}

void CMainGameScreen::PlacePeople()
{
    if (!m_pViewMap)
        return;
    if (!m_isSurface)
    {
        PlacePeopleOfMap(*this, m_pViewMap, 0, 0, kWindowSize, kWindowSize);
        return;
    }
    for (int i = 0; i < kNeighbourCount; ++i)
    {
        // Columns 2 to 5 of a row serve as x, y, width and height of the part to place, in the
        // neighbour map's own cells.
        const int32_t* pRow = m_neighbourCopy[i];
        PlacePeopleOfMap(*this, m_neighbourMaps[i], pRow[2], pRow[3], pRow[4], pRow[5]);
    }
}

void CMainGameScreen::QueueStealEvent(CMapArea* pMap, CMonsterInstance* pPerson, CMapObject* pObject)
{
    // The walk itself is not used here; having one that matches the window is the condition for
    // being stolen from.
    if (!GetPersonWalk(pPerson))
        return;
    auto pEvent = std::make_unique<CGameEvent>();
    pEvent->m_type = kGameEventSteal;
    pEvent->m_pMap = pMap;
    pEvent->m_pObject = pObject;
    pEvent->m_pCreature = pPerson;
    AddEvent(std::move(pEvent));
}

void CMainGameScreen::AskSteal(CGameEvent& event)
{
    // Stored because TrySteal reads the map and the target from these members. m_stealTarget must
    // also be set before GetStealChance is called below.
    m_stealMap = event.m_pMap;
    m_stealObject = event.m_pObject;
    m_stealTarget = event.m_pCreature;
    const int n = CountPeopleAround(kStealRange);
    CGameString text(CGameString::kDefaultGrowStep);
    if (n > 1)
        text.AppendText("There are people around.\r");
    const int c = GetStealChance(n);
    // The tests are strict: on a base of 100, a count of 1 gives 95 and reads as very good, while
    // 2 gives 90 and reads as good.
    const char* pWord = c > 90 ? "very good" : c > 70 ? "good" : c > 40 ? "average" : "slight";
    text.AppendText("Do you try to steal (chance: ");
    text.AppendText(pWord);
    text.AppendText(")?");
    QueueMessage(text.GetString(), 12, "");
    RunNextEvent(1);
    EnterPopupState(kPopupStealPrompt);
}

// Depends on m_stealTarget. A stealth equal to the guard is enough for the higher base. The result
// is not clamped: a base of 60 with 12 people gives 0, and more people take it below.
int CMainGameScreen::GetStealChance(int nPeopleAround)
{
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const int nStealth = pPlayer ? pPlayer->GetSkillValue(kSkillStealth) : 0;
    const int nGuard = m_stealTarget && m_stealTarget->m_pType ? m_stealTarget->m_pType->m_nStealGuard : 0;
    const int nBase = nStealth < nGuard ? 60 : 100;
    return nBase - 5 * nPeopleAround;
}

void CMainGameScreen::TrySteal()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pPlayer)
        return;
    const int c = GetStealChance(CountPeopleAround(kStealRange));
    pPlayer->CountSkillUse(kSkillStealth);
    // The chance is worked out anew rather than taken from the prompt, as people may have moved. A
    // chance of 95 fails on draws 95 to 99, and one of 0 or less fails on every draw.
    if (PeopleRandom(*this, 100) >= c)
    {
        QueueMessage("You failed!", 1, nullptr);
        pPlayer->ChangeCrime(2, 1);
        pPlayer->ChangeFame(-2, 1);
        MakePersonFacePlayer(m_stealTarget);
        return;
    }
    // A missing map, target or pile, like an empty pile, ends with no item and so with the message
    // below, without a change to crime or fame.
    CItemPile* pPile = m_stealMap && m_stealTarget && m_stealTarget->m_nItemPile
                           ? m_stealMap->FindItemPile(m_stealTarget->m_nItemPile)
                           : nullptr;
    CItem* pItem = pPile && pPile->GetItemCount() > 0
                       ? pPile->GetItem(PeopleRandom(*this, pPile->GetItemCount()))
                       : nullptr;
    if (!pItem)
    {
        QueueMessage("There's nothing to steal!", 1, nullptr);
        return;
    }
    // Detached first so that the pile and the player do not both hold the item. It is handed over
    // last, after its type has been read for the message.
    pPile->DetachItem(pItem);
    CGameString text(CGameString::kDefaultGrowStep);
    text.Assign("You have stolen ");
    pPlayer->FormatItemName(pItem->m_pType, 1, text);
    text.AppendText(".");
    QueueMessage(text.GetString(), 1, nullptr);
    pPlayer->AddItemStack(pItem);
}
