/*
 * Lets the party attack. Attack starts the swing once the screen is free and the map allows it;
 * AttackFacing and AttackCell find a target cell, pass it to StrikeCell and then start the
 * creatures' turns.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

void CMainGameScreen::Attack()
{
    if (IsBusy())
        return;
    const CMapArea* pMap = GetCurrentMap();
    if (pMap && (pMap->m_nFlags & kMapDenyAttack))
    {
        QueueMessage("Attack is forbidden on this map.", 1, nullptr);
        return;
    }
    // The strike comes with the swing's strike frame (RunAttack), or the missile leaves.
    StartAttack();
    AdvanceMinute();
}

void CMainGameScreen::AttackFacing(int nMode, const CGameAction* pTemplate)
{
    if (pTemplate)
        m_attackTemplate = *pTemplate;
    int x = 0;
    int y = 0;
    int nSide = -1;
    CMapArea* pMap = nullptr;
    CMapCell* pCell = GetFacingCell(-1, x, y, nSide, pMap);
    // With no cell ahead there is no strike, and the creatures get no turn either.
    if (!pCell)
        return;
    StrikeCell(pMap, pCell, x, y, nSide, nMode);
    StartCreatureTurns(0, 0, 0);
}

// The struck side follows from m_facing, which may be negative: -90 wraps to 270, and (6 - 3) % 4
// gives side 3.
void CMainGameScreen::AttackCell(int x, int y, int nMode, const CGameAction* pTemplate)
{
    if (pTemplate)
        m_attackTemplate = *pTemplate;
    // The side of the cell that faces the party's facing direction.
    const int nSide = (6 - (m_facing % 360 + 360) % 360 / 90) % 4;
    CMapArea* pMap = GetMapAt(x, y);
    CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return;
    StrikeCell(pMap, pCell, x, y, nSide, nMode);
    StartCreatureTurns(0, 0, 0);
}
