/*
 * Plans and plays the creatures' turns around the party. StartCreatureTurns gathers a turn for
 * each creature that may act, then runs three passes over all of them: choose an action, choose a
 * step, start the slide. RunCreatureTurns is then called repeatedly to move walkers on, let
 * attackers begin one after another and delete finished turns. m_creatureTurns owns the turns, so
 * whoever removes one must delete it. Cells hold at most two creatures, and the cell, its view and
 * the creature's own position have to change together.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int kTurnRange = 7; // creatures within this many cells take turns
constexpr int kAnimatingRange = 6;
constexpr int kFightRange = 4;
constexpr int kFightTimer = 4;
// Calls of RunCreatureTurns between the starts of two attacks, so that creatures strike in turn
// rather than all at once.
constexpr int kAttackPause = 6;
// Both the number of parts a slide is cut into and the starting count of the walk animation, which
// keeps the two in step.
constexpr int kSlideTicks = 8;
constexpr int kAttackTicks = 8;
constexpr int kFleeHpPercent = 30;
constexpr uint8_t kAnimationMask = 0x60;
constexpr uint8_t kAnimationAttack = 0x20;
constexpr uint8_t kAnimationWalk = 0x60;
constexpr uint8_t kShieldCategoryFirst = 2;
constexpr uint8_t kShieldCategoryLast = 3;

bool IsPeople(const CMonsterInstance* pMonster)
{
    return pMonster && pMonster->m_pType && pMonster->m_pType->m_nKind == kMonsterKindCityNpc;
}

bool IsWalk(int nAction)
{
    return nAction == kTurnApproach || nAction == kTurnRetreat || nAction == kTurnLineUp;
}

bool IsWindingUp(const CMonsterInstance& monster)
{
    // The walk value 0x60 contains the attack bit 0x20, so the bits must be masked and compared;
    // testing 0x20 alone would also take a walking creature for an attacking one.
    return (monster.m_nFlags & kAnimationMask) == kAnimationAttack && monster.m_nActionCounter > 0;
}

int Sign(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// A creature of a base type that keeps to the ground and is wide and tall is heard walking.
bool MakesFootsteps(const CGame* pGame, const CMonsterType* pType)
{
    const CBaseMonsterType* pBase =
        pGame && pType ? pGame->m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId()) : nullptr;
    return pBase && pBase->m_nAltitude < 2 && pBase->m_nWide != 0 && pBase->m_nTall != 0;
}
} // namespace

// With bAhead the turns are planned for a party at (px, py), a cell the caller gives; otherwise
// the party's present cell replaces both arguments. If actions or turns are still running, or
// creatures nearby are still animating, nothing is started and m_turnsPending notes the wish.
// Turns planned ahead are kept only if none of them attacks or starts right beside the party.
void CMainGameScreen::StartCreatureTurns(int bAhead, int px, int py)
{
    if (m_actions.GetCount() > 0)
    {
        if (!m_turnsAhead)
            m_turnsPending = 1;
        return;
    }
    if (m_creatureTurns.GetCount() > 0)
    {
        m_turnsPending = 1;
        return;
    }
    if (!bAhead)
    {
        if (IsCreatureAnimatingNear())
        {
            if (!m_turnsAhead)
                m_turnsPending = 1;
            return;
        }
        // A set of turns played ahead already stands for this call, so the flag is used up and no
        // second set is made.
        if (m_turnsAhead)
        {
            m_turnsAhead = 0;
            m_turnsPending = 0;
            return;
        }
        px = m_playerX;
        py = m_playerY;
    }
    m_ambientObject = nullptr;
    m_turnsPending = 0;

    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    // One list for each slot of a cell, each in random order. Joined below, they put all
    // first-slot creatures before the second-slot ones, so those choose their steps first.
    CGameArray<CCreatureTurn> slotTurns[2] = {CGameArray<CCreatureTurn>(4), CGameArray<CCreatureTurn>(4)};
    // A square of 7 cells each way, at most 15 by 15, cut off at the window's edges.
    for (int y = std::max(py - kTurnRange, 0); y <= std::min(py + kTurnRange, kWindowSize - 1); ++y)
    {
        for (int x = std::max(px - kTurnRange, 0); x <= std::min(px + kTurnRange, kWindowSize - 1); ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            const uint16_t ids[2] = {pCell->m_nMonster1, pCell->m_nMonster2};
            for (int nSlot = 0; nSlot < 2; ++nSlot)
            {
                CMonsterInstance* pMonster = ids[nSlot] ? FindMonsterAt(x, y, ids[nSlot]) : nullptr;
                if (!pMonster || IsPeople(pMonster))
                    continue;
                const CMapObject* pObject =
                    pMonster->m_nLinkedObject ? FindMapObjectAt(x, y, pMonster->m_nLinkedObject) : nullptr;
                // A creature that a map object stands for takes no turn while that object is
                // hidden.
                if (pObject && (pObject->m_nFlags & kObjectVisible) == 0)
                    continue;
                CCreatureTurn* pTurn = new CCreatureTurn;
                pTurn->m_monster = pMonster;
                pTurn->m_map = GetMapAt(x, y);
                pTurn->m_slot = static_cast<uint8_t>(nSlot);
                pTurn->m_startX = pTurn->m_x = pTurn->m_destX = static_cast<int8_t>(x);
                pTurn->m_startY = pTurn->m_y = pTurn->m_destY = static_cast<int8_t>(y);
                // The side of the party on which the creature stands: 0 towards lower y, 1 towards
                // higher x, 2 towards higher y, 3 towards lower x. On a diagonal x decides, so a
                // creature at (4, 9) with the party at (6, 5) gets 3.
                if (x < px)
                    pTurn->m_side = 3;
                else if (x > px)
                    pTurn->m_side = 1;
                else
                    pTurn->m_side = y < py ? 0 : 2;
                slotTurns[nSlot].AddAtRandom(pTurn, pRandom);
            }
        }
    }
    for (CGameArray<CCreatureTurn>& list : slotTurns)
    {
        while (list.GetCount() > 0)
        {
            CCreatureTurn* pTurn = list.RemoveAt(0);
            // Add hands the turn over to m_creatureTurns; if it is refused, nobody owns the turn
            // and it is freed here.
            if (!m_creatureTurns.Add(pTurn))
                delete pTurn;
        }
    }
    // Every action must be settled before the first step is chosen, because
    // CheckCreatureDestination looks at the other creatures' actions to tell who stays.
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
        ChooseCreatureAction(m_creatureTurns.GetAt(i), px, py);

    if (bAhead)
    {
        m_turnsAhead = 1;
        // Compared with the party's present cell, not with the cell planned for. One attacker, or
        // one creature within a cell of the party, is enough to give up the whole set.
        for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
        {
            const CCreatureTurn* pTurn = m_creatureTurns.GetAt(i);
            const int a = pTurn->m_action;
            if (a == kTurnAttack || a == kTurnCast || a == kTurnCastSplash ||
                (std::abs(pTurn->m_startX - m_playerX) <= 1 && std::abs(pTurn->m_startY - m_playerY) <= 1))
                m_turnsAhead = 0;
        }
        if (!m_turnsAhead)
        {
            ClearCreatureTurns();
            return;
        }
    }
    else
    {
        m_turnsAhead = 0;
    }
    // Left out for turns played ahead, so the combat timer does not run on them.
    if (!m_turnsAhead)
    {
        UpdateCombatTimer();
        UpdateMusic();
    }
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
        ChooseCreatureStep(m_creatureTurns.GetAt(i), px, py);
    // A separate pass, since a creature's place within its cell depends on whether another one is
    // going there too, and that is known only once all destinations are set.
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
        StartCreatureStep(m_creatureTurns.GetAt(i));
}

// Decides by position. Off the party's row and column a creature closes in or lines up, or casts a
// splash past the party; right beside it, it strikes or retreats; further off in line, it shoots
// if the ray is clear. Paralysed and peaceful creatures wait. Directions are numbered like the
// sides: 0 is towards lower y, 1 higher x, 2 higher y, 3 lower x.
void CMainGameScreen::ChooseCreatureAction(CCreatureTurn* pTurn, int px, int py)
{
    const int cx = pTurn->m_startX;
    const int cy = pTurn->m_startY;
    pTurn->m_destX = pTurn->m_startX;
    pTurn->m_destY = pTurn->m_startY;
    CMonsterInstance* pMonster = pTurn->m_monster;
    const CMonsterType* pType = pMonster ? pMonster->m_pType : nullptr;
    const bool bParalysed = pTurn->m_map && pMonster && pTurn->m_map->IsMonsterParalyzed(pMonster->m_nId);
    if (!pType || bParalysed || !pMonster->IsHostile())
    {
        pTurn->m_action = kTurnWait;
        return;
    }
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    // Without a random generator each draw is 0, so every chance test in this method passes and
    // hurt or ranged creatures beside the party retreat.
    auto draw = [pRandom](int n) { return pRandom ? pRandom->Random(n) : 0; };
    const int k = pType->m_nAttackKind;
    const bool bRanged = k == kAttackThrow || k == kAttackSpell || k == kAttackMeleeSpell;
    const bool bBesideX = std::abs(cx - px) == 1;
    const bool bBesideY = std::abs(cy - py) == 1;

    if (cx != px && cy != py)
    {
        if ((k == kAttackSpell || k == kAttackMeleeSpell) && pType->HasChanceSpell() &&
            (bBesideX || bBesideY))
        {
            // The ray runs along the axis on which the creature is not one cell off. From (5, 9)
            // with the party at (6, 5), d is 0 and the ray runs towards lower y; if it ends at y
            // 5, it stops right beside the party and the spell is cast.
            const int d = bBesideX ? (cy > py ? 0 : 2) : (cx > px ? 3 : 1);
            int rx = 0;
            int ry = 0;
            if (CastRay(cx, cy, d, rx, ry, 0) && (rx == px || ry == py))
            {
                pTurn->m_action = kTurnCastSplash;
                // The opposite of the direction of flight, so the spell counts as coming from
                // where it was cast: flying in direction 0 gives side 2. This replaces the side
                // set from the creature's position.
                pTurn->m_side = static_cast<uint8_t>((d + 2) & 3);
                pTurn->m_splash = 1;
                return;
            }
        }
        pTurn->m_action = bRanged ? kTurnLineUp : kTurnApproach;
        return;
    }
    if (bBesideX || bBesideY)
    {
        // Throwers and pure casters retreat with 30% chance, and below 30% health with 0.3 + 0.7 *
        // 0.4 = 58%. The others, including those that both strike and cast, retreat only when
        // hurt, with 40%, and otherwise strike by hand.
        const int nHp = pMonster->GetHpPercent();
        if (k == kAttackThrow || k == kAttackSpell)
        {
            if (draw(100) < 30 || (nHp < kFleeHpPercent && draw(100) < 40))
                pTurn->m_action = kTurnRetreat;
            else
                pTurn->m_action = k == kAttackSpell ? kTurnCast : kTurnAttack;
        }
        else if (nHp >= kFleeHpPercent)
            pTurn->m_action = kTurnAttack;
        else
            pTurn->m_action = draw(100) < 40 ? kTurnRetreat : kTurnAttack;
        return;
    }
    // On the party's row or column but further than one cell away. A clear ray lets throwers and
    // casters act from here; a creature that only strikes, or one whose ray is blocked, walks
    // instead.
    const int d = cx == px ? (cy > py ? 0 : 2) : (cx > px ? 3 : 1);
    int rx = 0;
    int ry = 0;
    if (CastRay(cx, cy, d, rx, ry, 1))
    {
        if (k == kAttackThrow)
            pTurn->m_action = kTurnAttack;
        else if (k == kAttackSpell || k == kAttackMeleeSpell)
            pTurn->m_action = kTurnCast;
        else
            pTurn->m_action = kTurnLineUp;
    }
    else
    {
        pTurn->m_action = kTurnLineUp;
    }
}

// Turns a walking action into one neighbouring cell, taken from up to three candidates in
// m_pathSteps. The destination is first reset to the creature's own cell, which is also what a
// creature that does not walk keeps.
void CMainGameScreen::ChooseCreatureStep(CCreatureTurn* pTurn, int px, int py)
{
    const int cx = pTurn->m_startX;
    const int cy = pTurn->m_startY;
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    auto draw = [pRandom](int n) { return pRandom ? pRandom->Random(n) : 0; };
    pTurn->m_moveDx = 0;
    pTurn->m_moveDy = 0;
    pTurn->m_destSlot = pTurn->m_slot;
    pTurn->m_destX = pTurn->m_startX;
    pTurn->m_destY = pTurn->m_startY;
    if (!IsWalk(pTurn->m_action))
        return;

    // Picks one of two variants of the path. On the party's row, column or exact diagonal it is a
    // coin toss, so lining up and approaching do not differ there. Elsewhere the two actions take
    // opposite variants: with the party 5 cells off in x and 2 in y, lining up takes 1 and
    // approaching 0.
    int v = 0;
    const int ax = std::abs(px - cx);
    const int ay = std::abs(py - cy);
    if (cx == px || cy == py || ax == ay)
        v = draw(100) / 50;
    else if (pTurn->m_action == kTurnLineUp)
        v = ax > ay ? 1 : 0;
    else
        v = ax > ay ? 0 : 1;
    // The two signs make an index from 0 to 8: a creature at higher x and higher y than the party
    // has signs 1 and 1, giving 2 * 3 + 2 = 8.
    int o = m_offsetOctant[(Sign(cy - py) + 1) * 3 + Sign(cx - px) + 1];
    if (pTurn->m_action == kTurnRetreat)
    {
        // Turns by 3, 4 or 5 eighths of a circle, so a retreat leads roughly away from the party
        // without being predictable. From 6 with a draw of 2 the sum is 11, which wraps to 3; the
        // sum never passes 12, so one subtraction is enough.
        o += draw(3) + 3;
        if (o > 7)
            o -= 8;
    }
    for (int t = 0; t < 3; ++t)
    {
        const int dx = m_pathSteps[0][o][v][t];
        const int dy = m_pathSteps[1][o][v][t];
        // A step of (0, 0) marks the end of the candidates when there are fewer than three.
        if (dx == 0 && dy == 0)
            break;
        int nSlot = 0;
        int bShared = 0;
        // The first candidate that is open ground, not the party's cell and has a free slot wins.
        // No creature has the id -1, so every occupant there counts.
        if (IsBlockedForCreature(pTurn->m_monster, m_pathSteps[2][o][v][t], cx + dx, cy + dy) ||
            IsPartyCell(cx + dx, cy + dy) || CheckCreatureDestination(cx + dx, cy + dy, nSlot, bShared, -1))
            continue;
        pTurn->m_moveDx = static_cast<int8_t>(dx);
        pTurn->m_moveDy = static_cast<int8_t>(dy);
        pTurn->m_destSlot = static_cast<uint8_t>(nSlot);
        pTurn->m_destX = static_cast<int8_t>(cx + dx);
        pTurn->m_destY = static_cast<int8_t>(cy + dy);
        return;
    }
    // With nowhere to go the creature waits, and those that choose after it find its cell
    // occupied.
    pTurn->m_action = kTurnWait;
}

// Works out the slide to the destination, including the place within the cell that the creature
// takes alone or beside another. Creatures that do not walk get a slide too, with no change of
// cell, to bring them to that place.
void CMainGameScreen::StartCreatureStep(CCreatureTurn* pTurn)
{
    CMonsterInstance* pMonster = pTurn->m_monster;
    CCreatureState* pState = GetCreatureState(pMonster);
    if (!pMonster || !pState)
        return;
    int nSlot = 0;
    int bShared = 0;
    // Called for the slot and the shared flag only. The creature's own id is passed so that it
    // does not count itself as an occupant.
    CheckCreatureDestination(pTurn->m_destX, pTurn->m_destY, nSlot, bShared, pMonster->m_nId);
    uint16_t ox = 0;
    uint16_t oy = 0;
    const int bWide = pMonster->m_pType && pMonster->m_pType->m_nWide ? 1 : 0;
    GetCreatureViewOffsets(pTurn->m_destX, pTurn->m_destY, ox, oy, bWide, bShared && nSlot == 0, nSlot == 1);
    // A cell is 65536 units wide. Going one cell towards higher x from the middle to the middle
    // gives 65536 / 8 = 8192 a tick. Even the longest slide, just under two cells, gives 16383,
    // which fits 16 bits.
    pTurn->m_stepX = static_cast<int16_t>((pTurn->m_moveDx * 65536 + ox - pState->m_nX) / kSlideTicks);
    pTurn->m_stepY = static_cast<int16_t>((pTurn->m_moveDy * 65536 + oy - pState->m_nY) / kSlideTicks);
    // Counts down the distance of both axes together, from the rounded steps, so it reaches
    // exactly 0 after kSlideTicks moves.
    pTurn->m_remaining = (std::abs(pTurn->m_stepX) + std::abs(pTurn->m_stepY)) * kSlideTicks;
    if (IsWalk(pTurn->m_action))
    {
        pMonster->m_nFlags = static_cast<uint8_t>((pMonster->m_nFlags & ~kAnimationMask) | kAnimationWalk);
        pMonster->m_nActionCounter = kSlideTicks;
        if (MakesFootsteps(m_pGame, pMonster->m_pType))
            PlayFloorSound(pTurn->m_x, pTurn->m_y);
    }
}

// Moves every running turn on by one tick and deletes those that are finished. Walkers end with
// their slide; attackers wait for the pause, change to striking and stay until the wind-up is over
// or the turn is taken from the list elsewhere.
void CMainGameScreen::RunCreatureTurns()
{
    if (m_actions.GetCount() > 1 && !FindAction(-1))
        return;
    CRandom* pRandom = m_pGame ? m_pGame->m_pRandom : nullptr;
    const bool bHadTurns = m_creatureTurns.GetCount() > 0;
    m_ambientObject = nullptr;
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
    {
        CCreatureTurn* pTurn = m_creatureTurns.GetAt(i);
        CMonsterInstance* pMonster = pTurn->m_monster;
        // The first creature is taken and each later one replaces it with a chance of about one
        // half, so the choice varies between calls.
        if (!m_ambientObject || (pRandom && pRandom->Random(100) > 50))
        {
            m_ambientObject = pMonster ? pMonster->m_pType : nullptr;
            m_ambientObjectX = pTurn->m_x;
            m_ambientObjectY = pTurn->m_y;
        }
        int bDone = 0;
        switch (pTurn->m_action)
        {
        case kTurnApproach:
        case kTurnRetreat:
        case kTurnLineUp:
            bDone = AdvanceCreatureStep(pTurn);
            break;
        case kTurnWait:
            bDone = 1;
            break;
        case kTurnStriking:
            // A hurt breaks the wind-up off; no strike will come to end the turn then.
            bDone = pMonster && IsWindingUp(*pMonster) ? 0 : 1;
            break;
        case kTurnAttack:
        case kTurnCast:
        case kTurnCastSplash:
            // Only one attack can begin in a call, because starting it sets the pause; the others
            // keep their action and try again on later calls.
            if (m_attackPause == 0 && pMonster)
                StartCreatureAttack(pTurn);
            break;
        default:
            DebugHalt("CMainGameScreen::RunCreatureTurns: an action outside 1..8");
            break;
        }
        // Attackers finish sliding to their place while they wait or strike. Reaching it does not
        // end their turn, as AdvanceCreatureStep returns 0 there for anything but a walk.
        if (!bDone && !IsWalk(pTurn->m_action) && pTurn->m_action != kTurnWait &&
            (pTurn->m_stepX != 0 || pTurn->m_stepY != 0))
            bDone = AdvanceCreatureStep(pTurn);
        if (bDone)
        {
            m_creatureTurns.RemoveAt(i);
            delete pTurn;
            // The next turn has moved into this place, so the index steps back or that turn would
            // miss its tick.
            --i;
        }
    }
    // Counted down in the same call that set it: 6 becomes 5 at once, and the next attack can
    // begin six calls later.
    if (m_attackPause > 0)
        --m_attackPause;
    // Only when the last turn ended in this call, so the views are not brought up to date again
    // while no turns are running.
    if (bHadTurns && m_creatureTurns.GetCount() == 0)
    {
        m_turnsAhead = 0;
        RedrawScriptChanges();
        UpdateCreatureViews(0);
        UpdateTargetInfo();
    }
}

// Starts the wind-up animation and its sound, and raises the party's shield if it faces the
// attacker. The action then becomes striking, so RunCreatureTurns does not start the same attack
// twice.
void CMainGameScreen::StartCreatureAttack(CCreatureTurn* pTurn)
{
    CMonsterInstance* pMonster = pTurn->m_monster;
    CMonsterType* pType = pMonster->m_pType;
    pMonster->m_nFlags = static_cast<uint8_t>((pMonster->m_nFlags & ~kAnimationMask) | kAnimationAttack);
    pMonster->m_nActionCounter = kAttackTicks;
    if (pType)
        pType->PlayAttackSound(VolumeForDistance(pTurn->m_x, pTurn->m_y));
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const CItem* pLeft = pPlayer ? pPlayer->m_pEquipment[kSlotOffHand] : nullptr;
    const bool bShield = pLeft && pLeft->m_pType && pLeft->m_pType->m_nCategory >= kShieldCategoryFirst &&
                         pLeft->m_pType->m_nCategory <= kShieldCategoryLast;
    // Spells do not raise the shield, nor does an attacker off the party's row and column. bShield
    // is true only when there is a player, so pPlayer can be used at the end of the condition
    // without a test of its own.
    if (pTurn->m_action == kTurnAttack && (pTurn->m_x == m_playerX || pTurn->m_y == m_playerY) && bShield &&
        !FindAction(-1) && !pPlayer->IsParalyzed())
    {
        // Turns the view angle into a side number: 0 degrees gives 0, 90 gives 3, 180 gives 2 and
        // 270 gives 1. The shield goes up only if this is the side the attacker stands on.
        const int f = (4 - m_facing / 90) & 3;
        if (pTurn->m_side == f)
        {
            const bool bMelee = pType && pType->m_nAttackKind == kAttackMelee;
            // A thrower passes its distance in cells, a creature that strikes by hand passes 0.
            // One of the two differences is 0 here, so their sum is the distance along the line.
            RaiseShield(bMelee ? 0 : std::abs(m_playerX - pTurn->m_x) + std::abs(m_playerY - pTurn->m_y), f);
        }
    }
    pTurn->m_action = kTurnStriking;
    m_attackPause = kAttackPause;
}

// Moves the creature one tick along its slide and returns 1 when the turn is over: a walk has
// arrived, the way into the next cell is barred, or there is no state to move.
int CMainGameScreen::AdvanceCreatureStep(CCreatureTurn* pTurn)
{
    CCreatureState* pState = GetCreatureState(pTurn->m_monster);
    if (!pState)
        return 1;
    const int x = pTurn->m_x;
    const int y = pTurn->m_y;
    const int sx = pState->m_nX + pTurn->m_stepX;
    const int sy = pState->m_nY + pTurn->m_stepY;
    int dx = 0;
    int dy = 0;
    // A position outside 0 to 65535 has left the cell, and the sign tells on which side.
    if (sx < 0 || sx >= 65536)
        dx = sx < 0 ? -1 : 1;
    else if (sy < 0 || sy >= 65536)
        dy = sy < 0 ? -1 : 1;
    if (dx != 0 || dy != 0)
    {
        // Asked again at the moment of crossing, since the cell may have filled up after the step
        // was chosen. On refusal the creature keeps its last position inside the old cell.
        if (!CanCreatureEnter(pTurn, x, y, x + dx, y + dy))
            return 1;
        MoveCreatureToCell(pTurn, x, y, dx, dy);
        pTurn->m_x = static_cast<int8_t>(x + dx);
        pTurn->m_y = static_cast<int8_t>(y + dy);
    }
    pTurn->m_remaining -= std::abs(pTurn->m_stepX) + std::abs(pTurn->m_stepY);
    // Cutting to 16 bits carries the position into the next cell: 61440 + 8192 = 69632 becomes
    // 4096 there, and -100 becomes 65436.
    pState->m_nX = static_cast<uint16_t>(sx);
    pState->m_nY = static_cast<uint16_t>(sy);
    if (pTurn->m_remaining > 0)
        return 0;
    pTurn->m_stepX = 0;
    pTurn->m_stepY = 0;
    // For a creature that does not walk, only the slide is over; its attack still has to end the
    // turn.
    if (!IsWalk(pTurn->m_action))
        return 0;
    if (CMonsterInstance* pMonster = pTurn->m_monster)
    {
        pMonster->m_nFlags = static_cast<uint8_t>(pMonster->m_nFlags & ~kAnimationMask);
        pMonster->m_nActionCounter = 0;
    }
    return 1;
}

// Judges a crossing from (x, y) to (nx, ny) by the cells as they are now, not by what other
// creatures plan: one of the two slots must be empty. The map tests apply on the surface only.
int CMainGameScreen::CanCreatureEnter(CCreatureTurn* pTurn, int x, int y, int nx, int ny)
{
    const CMapCell* pNext = GetCell(nx, ny);
    // A slide that would cross into the party's cell, as a strike from an offset left off the cell's, stops;
    // so does one past the edge of the surface, where the window holds no map.
    if (!pNext || IsPartyCell(nx, ny) || (m_isSurface && !GetMapAt(nx, ny)))
        return 0;
    // A creature that a map object stands for, or that carries an item pile, never leaves its map: the
    // object and the pile belong to the map.
    const CMonsterInstance* pMonster = pTurn->m_monster;
    if (m_isSurface && pMonster && (pMonster->m_nLinkedObject || pMonster->m_nItemPile) &&
        GetMapAt(x, y) != GetMapAt(nx, ny))
        return 0;
    return pNext->m_nMonster1 == 0 || pNext->m_nMonster2 == 0 ? 1 : 0;
}

// Takes the creature out of one cell and puts it into the next, changing maps where the two cells
// belong to different ones. Cells hold the creature's id while view cells hold its view slot, and
// both must be updated alike. The old cell is cleared first, while the creature still has the id
// it is listed under there.
void CMainGameScreen::MoveCreatureToCell(CCreatureTurn* pTurn, int x, int y, int dx, int dy)
{
    CMonsterInstance* pMonster = pTurn->m_monster;
    CMapCell* pCell = GetCell(x, y);
    CMapCell* pNext = GetCell(x + dx, y + dy);
    CViewCell* pView = GetViewCell(x, y);
    CViewCell* pNextView = GetViewCell(x + dx, y + dy);
    if (!pMonster || !pCell || !pNext || !pView || !pNextView)
    {
        DebugHalt("CMainGameScreen::MoveCreatureToCell: a cell is missing");
        return;
    }
    if (pCell->m_nMonster1 == pMonster->m_nId)
    {
        // The second creature moves up, so that the first slot is not left empty while the second
        // is taken.
        pCell->m_nMonster1 = pCell->m_nMonster2;
        pView->m_creatures[0] = pView->m_creatures[1];
        pCell->m_nMonster2 = 0;
        pView->m_creatures[1] = 0;
    }
    else if (pCell->m_nMonster2 == pMonster->m_nId)
    {
        pCell->m_nMonster2 = 0;
        pView->m_creatures[1] = 0;
    }
    else
    {
        DebugHalt("CMainGameScreen::MoveCreatureToCell: the creature is in neither slot");
    }

    CMapArea* pOld = GetMapAt(x, y);
    CMapArea* pNew = GetMapAt(x + dx, y + dy);
    // Ids belong to a map, so a creature that changes maps needs a new one, and it must have it
    // before it is written into the next cell.
    const bool bNewMap = pOld && pNew && pOld != pNew;
    if (bNewMap)
    {
        // The effects are tied to the creature by its id, so they are detached under the old one
        // and attached again under the new one.
        CActiveEffectList* pEffects = pOld->DetachActiveEffects(pMonster->m_nId);
        pOld->RemoveMonster(pMonster);
        // It stays the design of the map it was placed in, under its id there.
        bool bHome = false;
        // The first crossing records the home map and the id there. Going on to a third map keeps
        // that record, and stepping back into the home map clears it. Spawned creatures have no
        // such record.
        if (!(pMonster->m_nFlags & kMonsterSpawned))
        {
            if (!pMonster->m_pHomeMap)
            {
                pMonster->m_pHomeMap = pOld;
                pMonster->m_nHomeId = pMonster->m_nId;
            }
            else if (pMonster->m_pHomeMap == pNew)
            {
                pMonster->m_pHomeMap = nullptr;
                bHome = true;
            }
        }
        pMonster->m_nId = bHome ? pNew->AllocHomecomingId(*pMonster) : pNew->AllocPlayMonsterId();
        pNew->AddMonster(pMonster);
        if (pEffects)
        {
            pEffects->m_nMonsterId = pMonster->m_nId;
            pNew->AttachActiveEffects(pEffects);
        }
    }

    if (pNext->m_nMonster1 == 0)
    {
        pNext->m_nMonster1 = pMonster->m_nId;
        pNextView->m_creatures[0] = pMonster->m_nViewSlot;
    }
    else if (pNext->m_nMonster2 == 0)
    {
        pNext->m_nMonster2 = pMonster->m_nId;
        pNextView->m_creatures[1] = pMonster->m_nViewSlot;
    }
    else
    {
        DebugHalt("CMainGameScreen::MoveCreatureToCell: both slots of the next cell are taken");
    }

    if (bNewMap)
    {
        // Coordinates within a map wrap at its edge: a step of 1 from the last column gives 0, and
        // a step of -1 from 0 gives kSurfaceMapSize - 1. Adding the size keeps the value from
        // going negative before the remainder is taken.
        pMonster->m_nX = static_cast<uint8_t>((pMonster->m_nX + dx + kSurfaceMapSize) % kSurfaceMapSize);
        pMonster->m_nY = static_cast<uint8_t>((pMonster->m_nY + dy + kSurfaceMapSize) % kSurfaceMapSize);
    }
    else
    {
        pMonster->m_nX = static_cast<uint8_t>(pMonster->m_nX + dx);
        pMonster->m_nY = static_cast<uint8_t>(pMonster->m_nY + dy);
    }
    StoreCell(x, y);
    StoreCell(x + dx, y + dy);
}

// Returns 0 if a creature may go to the cell, with nSlot as the place it gets and bShared telling
// whether the other one is taken; returns 1 if there is no room. Creatures heading there are
// counted as well as those staying, while one that is walking off leaves its slot to others.
// nSelfId is left out of the count.
int CMainGameScreen::CheckCreatureDestination(int x, int y, int& nSlot, int& bShared, int nSelfId)
{
    nSlot = 0;
    bShared = 0;
    const CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return 1;
    const uint16_t ids[2] = {pCell->m_nMonster1, pCell->m_nMonster2};
    bool bFree[2] = {true, true};
    int n = 0;
    for (int i = 0; i < 2; ++i)
    {
        if (ids[i] == 0)
            continue;
        const CCreatureTurn* pTurn = FindCreatureTurn(FindMonsterAt(x, y, ids[i]));
        const bool bStays =
            pTurn && (pTurn->m_action == kTurnAttack || pTurn->m_action == kTurnCast ||
                      pTurn->m_action == kTurnWait || pTurn->m_action == kTurnStriking ||
                      pTurn->m_action == kTurnCastSplash || (pTurn->m_destX == x && pTurn->m_destY == y));
        const bool bSelf = static_cast<int>(ids[i]) == nSelfId;
        if (bStays && !bSelf)
        {
            ++n;
            bFree[i] = false;
        }
    }
    if (n == 2)
        return 1;
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
    {
        const CCreatureTurn* pTurn = m_creatureTurns.GetAt(i);
        if (!IsWalk(pTurn->m_action) || pTurn->m_destX != x || pTurn->m_destY != y)
            continue;
        if (pTurn->m_monster && static_cast<int>(pTurn->m_monster->m_nId) == nSelfId)
            continue;
        ++n;
        // A creature on its way holds the slot it was promised, so two walkers to the same cell do
        // not end up in one place.
        bFree[pTurn->m_destSlot ? 1 : 0] = false;
    }
    if (n > 2)
        DebugHalt("CMainGameScreen::CheckCreatureDestination: more than two occupants");
    if (n >= 2)
        return 1;
    if (bFree[0])
    {
        nSlot = 0;
        bShared = bFree[1] ? 0 : 1;
        return 0;
    }
    if (bFree[1])
    {
        nSlot = 1;
        bShared = 1;
        return 0;
    }
    DebugHalt("CMainGameScreen::CheckCreatureDestination: no slot is free");
    return 1;
}

// Hands the turn's present cell, side and map to the caller and deletes the turn. Without a turn
// it returns 0 and the output arguments keep their values. When the last turn goes this way, the
// views are refreshed here, because RunCreatureTurns will not see the list become empty.
int CMainGameScreen::TakeCreatureTurn(int& x, int& y, int& nSide, CMapArea*& pMap,
                                      const CMonsterInstance* pMonster)
{
    CCreatureTurn* pTurn = FindCreatureTurn(pMonster);
    if (!pTurn)
    {
        DebugHalt("CMainGameScreen::TakeCreatureTurn: the creature has no turn");
        return 0;
    }
    x = pTurn->m_x;
    y = pTurn->m_y;
    nSide = pTurn->m_side;
    pMap = pTurn->m_map;
    m_creatureTurns.Remove(pTurn);
    delete pTurn;
    if (m_creatureTurns.GetCount() == 0)
    {
        RedrawScriptChanges();
        UpdateTargetInfo();
    }
    return 1;
}

// Returns the side the creature's turn was on, or -1 if it had none. The turn is looked for first,
// since TakeCreatureTurn treats a missing one as an error.
int CMainGameScreen::EndCreatureTurn(const CMonsterInstance* pMonster)
{
    int x = 0;
    int y = 0;
    int nSide = -1;
    CMapArea* pMap = nullptr;
    if (!FindCreatureTurn(pMonster))
        return -1;
    TakeCreatureTurn(x, y, nSide, pMap, pMonster);
    return nSide;
}

// A null creature gives null without searching. The turn still belongs to the list, so the pointer
// is good only until that turn is removed.
CCreatureTurn* CMainGameScreen::FindCreatureTurn(const CMonsterInstance* pMonster) const
{
    for (int i = 0; pMonster && i < m_creatureTurns.GetCount(); ++i)
    {
        if (m_creatureTurns.GetAt(i)->m_monster == pMonster)
            return m_creatureTurns.GetAt(i);
    }
    return nullptr;
}

// Ids repeat from map to map, so the map has to match as well.
CCreatureTurn* CMainGameScreen::FindCreatureTurnById(const CMapArea* pMap, int nId) const
{
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
    {
        CCreatureTurn* pTurn = m_creatureTurns.GetAt(i);
        if (pTurn->m_map == pMap && pTurn->m_monster && pTurn->m_monster->m_nId == nId)
            return pTurn;
    }
    return nullptr;
}

// Gives the cell the creature has reached so far, not the one it started from or is heading for.
CMapCell* CMainGameScreen::GetCreatureTurnCell(const CMonsterInstance* pMonster)
{
    const CCreatureTurn* pTurn = FindCreatureTurn(pMonster);
    return pTurn ? GetCell(pTurn->m_x, pTurn->m_y) : nullptr;
}

// Drops the turn quietly: unlike TakeCreatureTurn it reports nothing, accepts a missing turn and
// refreshes no views.
void CMainGameScreen::RemoveCreatureTurn(const CMonsterInstance* pMonster)
{
    CCreatureTurn* pTurn = FindCreatureTurn(pMonster);
    if (!pTurn)
        return;
    m_creatureTurns.Remove(pTurn);
    delete pTurn;
}

// Also forgets the ambient creature, which was picked from these turns.
void CMainGameScreen::ClearCreatureTurns()
{
    m_ambientObject = nullptr;
    while (m_creatureTurns.GetCount() > 0)
        delete m_creatureTurns.Pop();
}

// Clears the list only if all turns left are striking; otherwise it changes nothing and returns
// the first turn that still has something to do.
CCreatureTurn* CMainGameScreen::PurgeFinishedTurns()
{
    for (int i = 0; i < m_creatureTurns.GetCount(); ++i)
    {
        if (m_creatureTurns.GetAt(i)->m_action != kTurnStriking)
            return m_creatureTurns.GetAt(i);
    }
    ClearCreatureTurns();
    return nullptr;
}

// A counter of 1 no longer holds up new turns; only 2 and above count as animating. People of the
// city are ignored, as they take no turns.
int CMainGameScreen::IsCreatureAnimatingNear()
{
    for (int y = std::max(m_playerY - kAnimatingRange, 0);
         y <= std::min(m_playerY + kAnimatingRange, kWindowSize - 1); ++y)
    {
        for (int x = std::max(m_playerX - kAnimatingRange, 0);
             x <= std::min(m_playerX + kAnimatingRange, kWindowSize - 1); ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                const CMonsterInstance* pMonster = nId ? FindMonsterAt(x, y, nId) : nullptr;
                if (pMonster && !IsPeople(pMonster) && pMonster->m_nActionCounter > 1)
                    return 1;
            }
        }
    }
    return 0;
}

// Sets the timer to kFightTimer while a hostile creature is beside the party or one within
// kFightRange is acting. After that it drops by one for each call, so the fight counts as over on
// the fourth call without a threat, not at the first quiet moment.
void CMainGameScreen::UpdateCombatTimer()
{
    bool bNear = false;
    for (int y = m_playerY - 1; y <= m_playerY + 1 && !bNear; ++y)
    {
        for (int x = m_playerX - 1; x <= m_playerX + 1 && !bNear; ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                const CMonsterInstance* pMonster = nId ? FindMonsterAt(x, y, nId) : nullptr;
                if (pMonster && !IsPeople(pMonster) && pMonster->IsHostile())
                    bNear = true;
            }
        }
    }
    // Runs before the steps are chosen, so a creature that means to walk counts even if it then
    // finds its way blocked.
    for (int i = 0; i < m_creatureTurns.GetCount() && !bNear; ++i)
    {
        const CCreatureTurn* pTurn = m_creatureTurns.GetAt(i);
        const int a = pTurn->m_action;
        if ((a == kTurnAttack || a == kTurnCast || IsWalk(a)) &&
            std::abs(pTurn->m_startX - m_playerX) <= kFightRange &&
            std::abs(pTurn->m_startY - m_playerY) <= kFightRange)
            bNear = true;
    }
    if (bNear)
        m_combatTimer = kFightTimer;
    else if (m_combatTimer > 0)
        --m_combatTimer;
}
