/*
 * Decides whether a map cell stops whatever enters it in a given direction, and follows straight
 * rays of up to seven cells on that rule. CountClearCells and CastRay step along a direction and
 * ask IsCellBlocking on the way; FindRayTarget adds the struck wall side, which CastRay does not
 * hand out. IsPartyCell stands apart and tells which cells the party holds during a step.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"

namespace
{
constexpr int kRayCells = 7;
constexpr int32_t kCellCentre = 0x8000;
constexpr uint8_t kWebTorn = 0x02; // a web's flag bit 1

// Only an object that the map holds with its visible flag clear hides its part; a part whose id names no
// object of the map is drawn, and so it counts.
bool Hides(const CMapObject* pObject)
{
    return pObject && (pObject->m_nFlags & kObjectVisible) == 0;
}
} // namespace

int CMainGameScreen::GetStruckWallSide(const CMapCell* pCell, int x, int y, int nDir) const
{
    // The side met is the one facing back along the move: direction 1 strikes side 3, and
    // direction 3 strikes side 1.
    const int nSide = (nDir + 2) & 3;
    if (!pCell->m_pWalls[nSide])
        return -1;
    const uint8_t nFaceId = pCell->m_faceObjects[nSide];
    return nFaceId && Hides(FindMapObjectAt(x, y, nFaceId)) ? -1 : nSide;
}

int CMainGameScreen::IsCellBlocking(CMapCell* pCell, int x, int y, int nDir, int& nWallSide, int bSolidOnly)
{
    nWallSide = -1;
    if (!pCell)
        return 0;
    if (pCell->m_nMonster1 != 0 || pCell->m_nMonster2 != 0)
        return 1;
    CMapObjectType* pBlock = pCell->m_pBlock;
    if (!pBlock)
        return 0;
    CMapObject* pObject = pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
    if (Hides(pObject))
        return 0;
    switch (pBlock->m_nKind)
    {
    // A wall cell blocks from every direction. nWallSide only names the struck face and stays -1
    // where that side has no wall or a hidden one.
    case kKindWall:
        nWallSide = GetStruckWallSide(pCell, x, y, nDir);
        return 1;
    case kKindTable:
    case kKindTeleport:
    case kKindStand:
    case kKindStair:
        return 1;
    case kKindBlock:
    case kKindBlockHigh:
    case kKindDoor:
    case kKindDoorHigh:
    case kKindTree:
    case kKindBush:
        if (bSolidOnly)
            return 1;
        return pBlock->BlocksMovement(pObject) ? 1 : 0;
    case kKindWeb:
        return pObject && (pObject->m_nFlags & kWebTorn) == 0 ? 1 : 0;
    default:
        return bSolidOnly ? 1 : 0;
    }
}

int CMainGameScreen::CountClearCells(int x, int y, int nDir)
{
    int nWallSide = -1;
    for (int i = 0; i < kRayCells; ++i)
    {
        x += m_dirX[nDir & 3];
        y += m_dirY[nDir & 3];
        CMapCell* pCell = GetCell(x, y);
        if (!pCell)
            return i;
        // Creatures do not end the count. The blocking cell itself is counted, so a block in the
        // adjoining cell gives 1, while a missing cell there gives 0.
        if (IsCellBlocking(pCell, x, y, nDir, nWallSide, 0) && pCell->m_nMonster1 == 0 &&
            pCell->m_nMonster2 == 0)
            return i + 1;
    }
    return kRayCells - 1;
}

int CMainGameScreen::CastRay(int x, int y, int nDir, int& rx, int& ry, int bToPlayer)
{
    int nWallSide = -1;
    rx = x;
    ry = y;
    for (int i = 0; i < kRayCells; ++i)
    {
        rx += m_dirX[nDir & 3];
        ry += m_dirY[nDir & 3];
        CMapCell* pCell = GetCell(rx, ry);
        if (!pCell)
            return 0;
        // The party's cell is tested before blocking, so what stands in it cannot hide the party.
        // Without bToPlayer the first blocking cell is the hit.
        if (bToPlayer && rx == m_playerX && ry == m_playerY)
            return 1;
        if (IsCellBlocking(pCell, rx, ry, nDir, nWallSide, 0))
            return bToPlayer ? 0 : 1;
    }
    return 0;
}

int CMainGameScreen::FindRayTarget(int x, int y, int nDir, int& rx, int& ry, int& nWallSide, int bToPlayer)
{
    if (!CastRay(x, y, nDir, rx, ry, bToPlayer))
        return 0;
    const CMapCell* pCell = GetCell(rx, ry);
    nWallSide = pCell && pCell->m_pBlock && pCell->m_pBlock->m_nKind == kKindWall
                    ? GetStruckWallSide(pCell, rx, ry, nDir)
                    : -1;
    return 1;
}

int CMainGameScreen::IsPartyCell(int x, int y) const
{
    if (x == m_playerX && y == m_playerY)
        return 1;
    if (!m_moving || m_bumping)
        return 0;
    const int dx = (m_stepX > 0) - (m_stepX < 0);
    const int dy = (m_stepY > 0) - (m_stepY < 0);
    // Until the step crosses into the next cell the party's place lies between its cell's centre and that
    // cell.
    const bool bAhead = (m_subX - kCellCentre) * dx + (m_subY - kCellCentre) * dy >= 0;
    // With dx 1 and dy 0, a m_subX of 0x9000 gives 0x1000 and the next cell counts too; 0x7000
    // gives a negative sum, so it does not.
    return bAhead && x == m_playerX + dx && y == m_playerY + dy ? 1 : 0;
}
