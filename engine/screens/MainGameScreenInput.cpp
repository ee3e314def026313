/*
 * Turns keys and pen presses into turns, steps, bumps and uses by the party. Both entry points
 * offer input to an open popup first, then drop it while IsBusy reports work in progress, and only
 * then let the party act. A turn or step is only set up here: OnKey and TryMove fill in the turn,
 * step, bump and hold fields and do not themselves put the party on its new cell. The floor tests
 * at the end tell TryMove which ground stops a step.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"

namespace
{
constexpr int kTurnDegrees = 90;
constexpr int kTurnStepDegrees = 15;
constexpr int32_t kStepSize = 0x4000; // a step is four of these from centre to centre
constexpr int32_t kBumpSize = 6000;
constexpr int kBumpTicks = 2;
constexpr int kBumpHoldTicks = 3;
constexpr uint16_t kTrapHoldState = 4096;
constexpr uint16_t kTypeFlagLeadsAway = 0x4000;
constexpr uint16_t kTypeFlagCrossing = 0x8000;
constexpr uint16_t kKeyMainMenu = 3007; // the cancel key

int KindOf(const CMapObjectType* pType)
{
    return pType ? pType->m_nKind : 0;
}

bool RebuildsOnStep(const CMapObjectType* pBlock)
{
    const int nKind = KindOf(pBlock);
    return nKind == kKindDoor || nKind == kKindDoorHigh || nKind == kKindWeb;
}

bool HasTarget(const CMapObject* pObject)
{
    return pObject && pObject->GetTarget() && pObject->GetTarget()[0];
}
} // namespace

// An open popup counts as busy, so OnKey and OnPen must serve it before they ask here, or it would
// get no input. m_turnsAhead lifts only the wait for nearby creature animations; queued creature
// turns and events still block.
int CMainGameScreen::IsBusy()
{
    return m_turning || m_moving || m_turnsPending || m_popupForm || HasBlockingAction() ||
                   m_events.GetCount() > 0 || (!m_turnsAhead && IsCreatureAnimatingNear()) ||
                   m_creatureTurns.GetCount() > 0 || m_popupState != 1
               ? 1
               : 0;
}

int CMainGameScreen::OnKey(uint16_t nKey)
{
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld || !pWorld->GetCurrentMap())
        return 0;
    if (m_popupForm)
    {
        // The event popups have no parent form: a pressed button's bit comes back here.
        int nResult = m_popupForm->OnKey(nKey);
        if (nResult != 0)
            nResult = OnPopupResult(nResult);
        Draw();
        return nResult;
    }
    if (IsBusy())
        return 0;
    if (nKey == kKeyMainMenu)
    {
        // The game waits on the screen stack under the main menu.
        m_bKeepSuspended = 1;
        return static_cast<int>(kScreenMainMenu);
    }

    // 1..4 for the facings 359..0, so that the direction cycle needs no modulo.
    const int i = (360 - (m_facing % 360 + 360) % 360) / kTurnDegrees;
    // Facing 90 gives i = (360 - 90) / 90 = 3: forward reads entry 3 of the cycle, back 5, strafe
    // left 2 and strafe right 4. Facing 0 gives i = 4, so back reads as far as entry 6.
    int nDir = -1;
    bool bTurn = false;
    switch (nKey)
    {
    case kKeyForward:
        nDir = m_dirCycle[i];
        break;
    case kKeyBack:
        nDir = m_dirCycle[i + 2];
        break;
    case kKeyStrafeLeft:
        nDir = i - 1 < 0 ? m_dirCycle[i + 3] : m_dirCycle[i - 1];
        break;
    case kKeyStrafeRight:
        nDir = m_dirCycle[i + 1];
        break;
    case kKeyTurnLeft:
        m_targetFacing = m_facing + kTurnDegrees;
        m_turnStep = kTurnStepDegrees;
        m_turning = 1;
        bTurn = true;
        break;
    case kKeyTurnRight:
        // The signed step keeps the way of the turn, which the target loses when it is wrapped
        // below: right from 0 aims at -90, stored as 270, with a step of -15.
        m_targetFacing = m_facing - kTurnDegrees;
        m_turnStep = -kTurnStepDegrees;
        m_turning = 1;
        bTurn = true;
        break;
    case kKeyAttack:
        Attack();
        break;
    case kKeySpell:
        OpenSpellForm();
        break;
    case kKeyUse:
        Use(-1, m_useRight);
        break;
    default:
        break;
    }
    if (nDir < 0 && !bTurn)
        return 0;
    if (m_targetFacing < 0)
        m_targetFacing += 360;
    else if (m_targetFacing > 359)
        m_targetFacing -= 360;

    const int nOldX = m_playerX;
    const int nOldY = m_playerY;
    const int nResult = nDir >= 0 ? TryMove(nDir) : 0;
    // A bump has just set m_holdTicks, so this acts only on a step that leaves the cell. The shift
    // of m_playerX is for the one BuildCell call and must be undone right after it.
    if (m_moving && m_holdTicks == 0)
    {
        const CMapCell* pLeft = GetCell(nOldX, nOldY);
        if (pLeft && RebuildsOnStep(pLeft->m_pBlock))
        {
            // Built as seen from outside the cell.
            --m_playerX;
            BuildCell(nOldX, nOldY);
            m_playerX = nOldX;
        }
    }
    return nResult;
}

int CMainGameScreen::TryMove(int nDir)
{
    // A trap block in the party's own cell with a state of 4096 or more refuses the step without
    // even a bump. Turning does not pass through here and stays possible.
    if (const CMapCell* pOwn = GetCell(m_playerX, m_playerY);
        pOwn && KindOf(pOwn->m_pBlock) == kKindTrap && pOwn->m_nBlockObject)
    {
        const CMapObject* pTrap = FindMapObjectAt(m_playerX, m_playerY, pOwn->m_nBlockObject);
        if (pTrap && pTrap->m_nState >= kTrapHoldState)
            return 0;
    }
    if (nDir < 0 || nDir > 3)
        return 0;
    const bool bOnWater = IsAnimatedFloorAt(m_playerX, m_playerY, 0) != 0;
    const int dx = m_dirX[nDir];
    const int dy = m_dirY[nDir];
    const int tx = m_playerX + dx;
    const int ty = m_playerY + dy;
    CMapCell* pTarget = GetCell(tx, ty);
    if (!pTarget)
        return 0;

    // The first test that holds decides, so a creature or a closed floor also keeps the block
    // behind it from being used. The animated floor test stops only a party already on such floor
    // that would enter a stretch three cells wide, and it spares the cell the party last stepped
    // from.
    bool bBlocked = false;
    bool bUseTarget = false;
    // A creature in the way is bumped; what lies under it is not reached.
    if (pTarget->m_nMonster1 != 0 || pTarget->m_nMonster2 != 0)
        bBlocked = true;
    else if (bOnWater && CountAnimatedFloorAround(tx, ty, nDir) == 3 && IsAnimatedFloorAt(tx, ty, 0) &&
             !HasCrossingDecorAt(tx, ty) && !(tx == m_prevX && ty == m_prevY))
        bBlocked = true;
    else if (IsSolidFloorAt(tx, ty) && !HasCrossingDecorAt(tx, ty))
        bBlocked = true;
    else if (CMapObjectType* pBlock = pTarget->m_pBlock)
    {
        CMapObject* pObject = pTarget->m_nBlockObject && GetMapAt(tx, ty)
                                  ? FindMapObjectAt(tx, ty, pTarget->m_nBlockObject)
                                  : nullptr;
        if (!pObject || (pObject->m_nFlags & kObjectVisible))
        {
            bBlocked = pBlock->BlocksMovement(pObject) != 0;
            // The side of the target cell that faces the party: moving in direction 3 looks at
            // side (3 + 2) % 4 = 1.
            const int nSide = (nDir + 2) % 4;
            if ((pBlock->m_nTypeFlags & kTypeFlagLeadsAway) && HasTarget(pObject))
                bUseTarget = true;
            else if (pBlock->m_nKind == kKindWall && pTarget->m_pWalls[nSide] &&
                     (pTarget->m_pWalls[nSide]->m_nTypeFlags & kTypeFlagLeadsAway) &&
                     pTarget->m_faceObjects[nSide] && FindMapObjectAt(tx, ty, pTarget->m_faceObjects[nSide]))
                bUseTarget = true;
        }
    }
    int nResult = 0;
    if (bUseTarget)
    {
        nResult = Use(nDir, 0);
        // For a hole the movement below still follows the use; for other kinds the use takes the
        // place of the step.
        if (KindOf(pTarget->m_pBlock) != kKindHole)
            return nResult;
    }

    m_moving = 1;
    if (!bBlocked)
        BeginHandSway();
    if (bBlocked)
    {
        // A bump leaves m_prevX and m_prevY alone, starts no creature turns and costs no minute.
        m_stepX = dx * kBumpSize;
        m_stepY = dy * kBumpSize;
        m_bumpTicks = kBumpTicks;
        m_holdTicks = kBumpHoldTicks;
        m_bumping = 1;
    }
    else
    {
        m_prevX = m_playerX;
        m_prevY = m_playerY;
        m_stepX = dx * kStepSize;
        m_stepY = dy * kStepSize;
        // The party's position is still the old cell, so the cell it is heading for is passed
        // along.
        if (!m_isSurface)
            StartCreatureTurns(1, tx, ty);
    }
    m_lastMoveDir = nDir;
    RefreshPeople();
    if (!bBlocked)
        AdvanceMinute();
    return nResult;
}

bool CMainGameScreen::ShowsForm(const CGameForm& form) const
{
    return CGameScreen::ShowsForm(form) || m_popupForm == &form;
}

int CMainGameScreen::OnPen(int x, int y, int bDown, int bMove)
{
    CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld || !pWorld->GetCurrentMap())
        return 0;
    if (m_popupForm)
    {
        const int nResult = m_popupForm->OnPen(x, y, bDown, bMove);
        return nResult != 0 ? OnPopupResult(nResult) : 0;
    }
    if (IsBusy())
        return 0;
    if (x < m_viewRect[0] || x >= m_viewRect[0] + m_viewRect[2] || y < m_viewRect[1] ||
        y >= m_viewRect[1] + m_viewRect[3])
        return CGameScreen::OnPen(x, y, bDown, bMove);
    if (!bDown || bMove)
        return 0;
    // A press on the panel of a creature ahead makes it the one the party acts on.
    for (int nPanel = 0; nPanel < 2; ++nPanel)
    {
        if (!m_targets[nPanel] || !IsInTargetPanel(nPanel, x, y))
            continue;
        // The use key passes m_useRight to Use as well. A press on the panel already chosen
        // changes nothing but still ends here, so it uses nothing in the view.
        if (m_useRight != nPanel)
        {
            m_useRight = nPanel;
            UpdateTargetInfo();
        }
        return 0;
    }
    const int vx = m_view.m_nViewX;
    const int vy = m_view.m_nViewY;
    const int w = m_view.m_nViewWidth;
    const int h = m_view.m_nViewHeight;
    if (x < vx || x >= vx + w || y < vy || y >= vy + h)
        return 0;
    // A press low in the view, toward the floor, shows what lies in the party's cell.
    if (y >= vy + h * kFloorPressPercent / 100 && ShowPileAtPlayer())
        return 0;
    // With vx = 0 and w = 200, x = 100 still gives side 0 and x = 101 gives 1. A low press also
    // gets here when ShowPileAtPlayer returns 0.
    return Use(-1, x > vx + w / 2 ? 1 : 0);
}

// Road, floor and default floor are tried in that order; with bFallThrough 0 the first one present
// gives the answer. ppMaskType works both ways: a mask passed in must match the road's or floor's
// own, and the mask of the layer that counted is written back. A null mask restricts nothing.
int CMainGameScreen::IsAnimatedFloorAt(int x, int y, int bFallThrough, const CMapObjectType** ppMaskType)
{
    const CMapCell* pCell = GetCell(x, y);
    if (!pCell)
        return 0;
    const CMapObjectType* pMaskSoFar = ppMaskType ? *ppMaskType : nullptr;
    auto animated = [&](const CMapObjectType* pType, const CMapObjectType* pMask)
    {
        if (KindOf(pType) != kKindTextureAnim || (pMaskSoFar && pMaskSoFar != pMask))
            return false;
        if (ppMaskType)
            *ppMaskType = pMask;
        return true;
    };
    if (pCell->m_pRoad)
    {
        if (animated(pCell->m_pRoad, pCell->m_pRoadMask))
            return 1;
        if (!bFallThrough)
            return 0;
    }
    if (pCell->m_pFloor)
    {
        if (animated(pCell->m_pFloor, pCell->m_pFloorMask))
            return 1;
        if (!bFallThrough)
            return 0;
    }
    const CMapArea* pMap = GetMapAt(x, y);
    const CMapObjectType* pDefault =
        pMap ? pMap->m_pFloorType : (m_pViewWorld ? m_pViewWorld->m_pWaterType : nullptr);
    if (KindOf(pDefault) != kKindTextureAnim)
        return 0;
    // The default floor carries no mask, so the mask is cleared and the next cell counted may
    // bring a different one.
    if (ppMaskType)
        *ppMaskType = nullptr;
    return 1;
}

int CMainGameScreen::CountAnimatedFloorAround(int x, int y, int nDir, const CMapObjectType** ppMaskType)
{
    const CMapObjectType* pMask = ppMaskType ? *ppMaskType : nullptr;
    // The cell and its two neighbours across the direction of travel.
    const int sx = m_dirX[(nDir + 1) & 3];
    const int sy = m_dirY[(nDir + 1) & 3];
    int nCount = 0;
    // The mask found in one cell is handed to the next, so cells with masks A, A and B give 2,
    // unless a lower layer of the last cell fits.
    for (int k = -1; k <= 1; ++k)
        nCount += IsAnimatedFloorAt(x + k * sx, y + k * sy, 1, &pMask);
    if (ppMaskType)
        *ppMaskType = pMask;
    return nCount;
}

// Such decor lets the party onto a cell that the animated or solid floor test would close. While
// its object is hidden the cell stays closed.
int CMainGameScreen::HasCrossingDecorAt(int x, int y)
{
    const CMapCell* pCell = GetCell(x, y);
    if (!pCell || KindOf(pCell->m_pBlock) != kKindFloorDecor ||
        !(pCell->m_pBlock->m_nTypeFlags & kTypeFlagCrossing))
        return 0;
    const CMapObject* pObject =
        pCell->m_nBlockObject && GetMapAt(x, y) ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
    return !pObject || (pObject->m_nFlags & kObjectVisible) ? 1 : 0;
}

int CMainGameScreen::IsSolidFloorAt(int x, int y)
{
    // Only the floor layer is read, so a floor of the wall kind stays solid under a road.
    const CMapCell* pCell = GetCell(x, y);
    return pCell && KindOf(pCell->m_pFloor) == kKindWall ? 1 : 0;
}
