/*
 * Moves on the floor textures, doors and lights of the view around the party.
 * CollectAnimatedTextures lists the texture types that AnimateTextures then steps through.
 * UpdateLights works in three passes: AnimateLightCell steps each cell and notes its light and
 * whether it is blocked, bright cells then spread part of their light to open neighbours, and
 * finally the spread is added and dark maps are lowered. The passes share grids indexed from the
 * corner m_lightX0, m_lightY0, so that corner must be set before the first cell is handled.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"

#include <algorithm>

namespace
{
constexpr int kDoorReach = 6;   // cells around the party whose doors move
constexpr int kLightReach = 6;  // cells ahead and to the sides that the light pass covers
constexpr int kLightBehind = 3; // cells behind
// Spreading looks one cell past the area on each side, and the margin keeps those indexes inside
// the grid. The area is at most 6 + 1 + 6 = 13 cells across, so with both margins a side takes 17.
constexpr int kLightMargin = 2; // grid cells around the area
constexpr int kLightSpreadDivisor = 5;
constexpr uint16_t kDarkMapLightDrop = 64;

int KindOf(const CMapObjectType* pType)
{
    return pType ? pType->m_nKind : 0;
}

bool Hides(const CMapObject* pObject)
{
    // A missing object hides nothing; it takes an existing one with its visible flag cleared.
    return pObject && !(pObject->m_nFlags & kObjectVisible);
}

bool IsDoor(const CMapObjectType* pType)
{
    return KindOf(pType) == kKindDoor || KindOf(pType) == kKindDoorHigh;
}

bool IsDark(const CMapArea* pMap)
{
    // Darkness is read from the kMapSwamp flag, and a missing map is not dark.
    return pMap && (pMap->m_nFlags & kMapSwamp);
}
} // namespace

// Keeps plain pointers into the game's type table, so it has to run again whenever those types are
// replaced. The frame list runs parallel to the type list and must keep the same length.
void CMainGameScreen::CollectAnimatedTextures()
{
    m_animTextures.clear();
    m_animTextureFrames.clear();
    if (!m_pGame)
        return;
    const CMapObjectTypes& types = m_pGame->m_MapObjectTypes;
    for (int i = 0; i < types.GetCount(); ++i)
    {
        CMapObjectType* pType = types.GetAt(i);
        if (KindOf(pType) == kKindTextureAnim)
            m_animTextures.push_back(pType);
    }
    m_animTextureFrames.assign(m_animTextures.size(), 0);
}

// Works by swapping picture numbers in place: each floor layer that shows a type's current frame
// is given the next one. The stored frame must therefore match what the layers hold, or nothing is
// found to swap. With pictures 50, 51, 52 and frame 2, layers showing 52 go back to 50.
void CMainGameScreen::AnimateTextures()
{
    if (!m_floorLayers)
        return;
    for (size_t t = 0; t < m_animTextures.size(); ++t)
    {
        const CMapObjectType* pType = m_animTextures[t];
        uint16_t& nFrame = m_animTextureFrames[t];
        const int n = pType->GetPictureSlotCount();
        if (nFrame >= n)
            nFrame = 0;
        const uint16_t nCurrent = pType->GetPictureIndex(nFrame);
        const uint16_t nNext = static_cast<uint16_t>(nFrame + 1 >= n ? 0 : nFrame + 1);
        const uint16_t nNew = pType->GetPictureIndex(nNext);
        // An empty slot resolves to 0, which also marks the unused layers: those stay empty.
        if (nCurrent != 0)
        {
            for (int i = 0; i < kFloorLayerCapacity; ++i)
            {
                for (int16_t& nPicture : m_floorLayers[i].m_pictures)
                {
                    // The layers store picture numbers as signed 16-bit values, so number 40000 is
                    // held as -25536; the cast makes it compare equal again.
                    if (static_cast<uint16_t>(nPicture) == nCurrent)
                        nPicture = static_cast<int16_t>(nNew);
                }
            }
        }
        nFrame = nNext;
    }
}

void CMainGameScreen::AnimateDoors()
{
    if (!m_viewCells || !m_sprites)
        return;
    // Clamped to the window, so near its edge the area is cut short instead of reaching outside.
    const int x0 = std::clamp(m_playerX - kDoorReach, 0, kWindowSize - 1);
    const int x1 = std::clamp(m_playerX + kDoorReach, 0, kWindowSize - 1);
    const int y0 = std::clamp(m_playerY - kDoorReach, 0, kWindowSize - 1);
    const int y1 = std::clamp(m_playerY + kDoorReach, 0, kWindowSize - 1);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            CMapCell* pCell = GetCell(x, y);
            CViewCell* pView = GetViewCell(x, y);
            if (!pCell || !pView || !IsDoor(pCell->m_pBlock) || !GetMapAt(x, y))
                continue;
            // Object number 0 means that the door has no object of its own, and null is passed on.
            CMapObject* pObject =
                pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
            pCell->m_pBlock->AnimateDoor(pObject, x, y, pCell, SpriteRecord(pView->m_nSprite),
                                         &pView->m_nLight);
        }
    }
}

// Index 0 is reserved for "no sprite", so record 0 is not handed out. Callers get null for it, as
// they do for an index past the end.
CViewSprite* CMainGameScreen::SpriteRecord(uint16_t nIndex)
{
    return m_sprites && nIndex != 0 && nIndex < kSpriteCapacity ? &m_sprites[nIndex] : nullptr;
}

CViewWallSprites* CMainGameScreen::WallSpriteRecord(uint16_t nIndex)
{
    return m_wallSprites && nIndex != 0 && nIndex < kWallSpriteCapacity ? &m_wallSprites[nIndex] : nullptr;
}

bool CMainGameScreen::IsShownWallBlock(int x, int y, CMapObjectType* pBlock, uint8_t nObjectId) const
{
    if (KindOf(pBlock) != kKindWall || !GetMapAt(x, y))
        return false;
    // A wall without an object is shown, and so is one whose object cannot be found; a found but
    // invisible object hides it.
    return !nObjectId || !Hides(FindMapObjectAt(x, y, nObjectId));
}

// Steps what is animated in and around one cell, starting from neutral light. The cell and view
// pointers are used untested, so x and y must lie in the window and the arrays must exist, which
// UpdateLights sees to.
void CMainGameScreen::AnimateLightCell(int x, int y, int bSources, int bWalls)
{
    CMapCell* pCell = GetCell(x, y);
    CViewCell* pView = GetViewCell(x, y);
    const int g = LightGridIndex(x, y);
    pView->m_nLight = kViewLightNeutral;

    CMapObjectType* pBlock = pCell->m_pBlock;
    if (bSources && pBlock && pBlock->m_bAnimated && GetMapAt(x, y))
    {
        CMapObject* pObject = pCell->m_nBlockObject ? FindMapObjectAt(x, y, pCell->m_nBlockObject) : nullptr;
        // A grouped block animation is stepped by the shared m_pileType, which Open attaches to
        // the game, instead of by the block's own type.
        CMapObjectType* pAnimator =
            (pCell->m_nBlockOption & kBlockOptionGroup) && pBlock->m_nKind == kKindBlockAnim ? &m_pileType
                                                                                             : pBlock;
        if (Hides(pObject))
        {
            // The object's own steps go on (a sprung trap still comes to rest), but what it hides was not
            // built and stays undrawn and unlit.
            CViewSprite unseen;
            uint16_t nUnseenLight = kViewLightNeutral;
            pAnimator->UpdateAnimation(pObject, pCell, &unseen, &nUnseenLight);
        }
        else
            pAnimator->UpdateAnimation(pObject, pCell, SpriteRecord(pView->m_nSprite), &pView->m_nLight);
    }

    // With bWalls zero each cell is marked blocked: no wall faces are stepped, and the spread pass
    // finds no open cell to light.
    m_blockedGrid[g] = !bWalls || KindOf(pBlock) == kKindWall ? 1 : 0;
    if (!m_blockedGrid[g])
    {
        for (int d = 0; d < 4; ++d)
        {
            const int nx = x + m_dirX[d];
            const int ny = y + m_dirY[d];
            CMapCell* pNeighbour = GetCell(nx, ny);
            if (!pNeighbour || !IsShownWallBlock(nx, ny, pNeighbour->m_pBlock, pNeighbour->m_nBlockObject))
                continue;
            // The side of the neighbour that looks at this cell is the opposite one: for the
            // neighbour in direction 1 it is side 3.
            const int nSide = (d + 2) % 4;
            CMapObjectType* pFace = pNeighbour->m_pWalls[nSide];
            if (!pFace || !pFace->m_bAnimated)
                continue;
            const uint8_t nFaceId = pNeighbour->m_faceObjects[nSide];
            CMapObject* pObject = nFaceId ? FindMapObjectAt(nx, ny, nFaceId) : nullptr;
            if (Hides(pObject))
                continue;
            // The face belongs to the neighbour, but its sprites and light are kept in the open
            // cell in front of it, where the party sees it.
            pFace->UpdateWallAnimation(pObject, pNeighbour, nSide, WallSpriteRecord(pView->m_nWallSprites),
                                       &pView->m_nLight);
        }
    }
    // Noted once the block and the faces have had their say, since the spread pass works from this
    // grid.
    m_lightGrid[g] = pView->m_nLight;

    CMapCellHigh* pHigh = GetHighCell(x, y);
    CViewCellHigh* pHighView = GetHighViewCell(x, y);
    pHighView->m_nLight = kViewLightNeutral;
    // The high level has wall faces to step but no block animation here, and its light is not
    // spread to other cells.
    if (!bWalls || KindOf(pHigh->m_pBlock) == kKindWall)
        return;
    for (int d = 0; d < 4; ++d)
    {
        const int nx = x + m_dirX[d];
        const int ny = y + m_dirY[d];
        CMapCellHigh* pNeighbour = GetHighCell(nx, ny);
        if (!pNeighbour || !IsShownWallBlock(nx, ny, pNeighbour->m_pBlock, pNeighbour->m_nBlockObject))
            continue;
        const int nSide = (d + 2) % 4;
        CMapObjectType* pFace = pNeighbour->m_pWalls[nSide];
        if (!pFace || !pFace->m_bAnimated)
            continue;
        const uint8_t nFaceId = pNeighbour->m_faceObjects[nSide];
        CMapObject* pObject = nFaceId ? FindMapObjectAt(nx, ny, nFaceId) : nullptr;
        if (Hides(pObject))
            continue;
        pFace->UpdateWallAnimationHigh(pObject, pNeighbour, nSide,
                                       WallSpriteRecord(pHighView->m_nWallSprites), &pHighView->m_nLight);
    }
}

int CMainGameScreen::LightGridIndex(int x, int y) const
{
    // Cells run down each column, one column after another. The area's first cell is at 2 *
    // kLightGridSide + 2, and cells up to two outside the area still have a place.
    return (x - m_lightX0 + kLightMargin) * kLightGridSide + (y - m_lightY0 + kLightMargin);
}

void CMainGameScreen::UpdateLights(int bSources, int bWalls)
{
    if (!m_pGame || !m_viewCells || !m_highViewCells || !m_baseCells || !m_highCells)
        return;
    // The kinds pick their animation frames from these counters.
    if (bSources)
        ++m_pGame->m_nAnimationCounterA;
    // Both counters move before any cell is stepped, so one pass shows the same count to each
    // cell.
    if (bWalls)
        ++m_pGame->m_nAnimationCounterB;

    // Facing 0 is north and grows through west (90) and south (180) to east (270). The side behind
    // the party gets the short reach: at 270 the area goes 3 cells west and 6 in the other
    // directions. On an exact diagonal such as 45, both rear sides, here south and east, are
    // short.
    const int f = m_facing;
    const int nWest = f >= 225 && f <= 315 ? kLightBehind : kLightReach;
    const int nNorth = f >= 135 && f <= 225 ? kLightBehind : kLightReach;
    const int nEast = f >= 45 && f <= 135 ? kLightBehind : kLightReach;
    const int nSouth = f < 46 || f > 314 ? kLightBehind : kLightReach;
    m_lightX0 = std::clamp(m_playerX - nWest, 0, kWindowSize - 1);
    m_lightY0 = std::clamp(m_playerY - nNorth, 0, kWindowSize - 1);
    const int x1 = std::clamp(m_playerX + nEast, 0, kWindowSize - 1);
    const int y1 = std::clamp(m_playerY + nSouth, 0, kWindowSize - 1);

    // Cells of the margins count as blocked: no light lands there.
    std::fill(std::begin(m_blockedGrid), std::end(m_blockedGrid), uint8_t{1});
    for (int y = m_lightY0; y <= y1; ++y)
    {
        for (int x = m_lightX0; x <= x1; ++x)
            AnimateLightCell(x, y, bSources, bWalls);
    }

    std::fill(std::begin(m_spreadGrid), std::end(m_spreadGrid), uint16_t{0});
    for (int y = m_lightY0; y <= y1; ++y)
    {
        for (int x = m_lightX0; x <= x1; ++x)
        {
            const uint16_t g = m_lightGrid[LightGridIndex(x, y)];
            // A cell at neutral light or below has nothing to spread.
            if (g <= kViewLightNeutral)
                continue;
            const uint16_t nSpread = static_cast<uint16_t>(g / kLightSpreadDivisor);
            for (int dy = -1; dy <= 1; ++dy)
            {
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int t = LightGridIndex(x + dx, y + dy);
                    // A diagonal neighbour also needs both cells beside the step to be open, so
                    // light does not slip between two walls that meet at a corner. For a straight
                    // step one of these is the source cell itself.
                    if (m_blockedGrid[t] || m_blockedGrid[LightGridIndex(x + dx, y)] ||
                        m_blockedGrid[LightGridIndex(x, y + dy)])
                        continue;
                    // The strongest source wins and they do not add up: lights of 500 and 300,
                    // both above neutral, would offer 100 and 60, and the cell takes 100. The
                    // source is its own neighbour at dx = dy = 0, so it too gains its fifth.
                    m_spreadGrid[t] = std::max(m_spreadGrid[t], nSpread);
                }
            }
        }
    }

    for (int y = m_lightY0; y <= y1; ++y)
    {
        for (int x = m_lightX0; x <= x1; ++x)
        {
            const CMapArea* pMap = GetMapAt(x, y);
            if (!pMap)
                continue;
            const int g = LightGridIndex(x, y);
            CViewCell* pView = GetViewCell(x, y);
            if (m_spreadGrid[g] != 0 && !m_blockedGrid[g])
                pView->m_nLight = static_cast<uint16_t>(pView->m_nLight + m_spreadGrid[g]);
            // AnimateLightCell has just set both levels back to neutral, which undid the lowering,
            // so it has to be done again in each pass.
            if (!IsDark(pMap))
                continue;
            // The builders lower both levels on a dark map; the high level is kept in step with them.
            for (uint16_t* pLight : {&pView->m_nLight, &GetHighViewCell(x, y)->m_nLight})
            {
                // Tested after the spread has been added; a light below neutral keeps its value.
                if (*pLight >= kViewLightNeutral)
                    *pLight = static_cast<uint16_t>(*pLight - kDarkMapLightDrop);
            }
        }
    }
}
