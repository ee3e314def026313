/*
 * Finds the picture frames of an item's base type and moves a flying action half a cell at a time.
 * BaseItemSet's result can go straight into SetFrameIndex, which accepts null. StepFlight updates
 * the action's cell but only returns the position, so the caller must store it before the next
 * step, which starts from m_subX and m_subY.
 */
#include "engine/screens/ActionSteps.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

namespace actions
{
namespace
{
constexpr int kMaxCellsFlown = 7;
} // namespace

const CFpsItem* BaseItemSet(const CGame* pGame, const CItem* pItem)
{
    if (!pGame || !pItem || !pItem->m_pType)
        return nullptr;
    const char* pBaseId = pItem->m_pType->GetBaseType();
    const CBaseItemType* pBase = pBaseId ? pGame->m_ItemTypeTable.FindBaseItemType(pBaseId) : nullptr;
    if (!pBase)
        return nullptr;
    return pBase->GetFpsItem() ? pGame->m_ItemTypeTable.FindFpsItem(pBase->GetFpsItem()) : nullptr;
}

uint16_t SetFrameIndex(const CFpsItem* pSet, int nFrame)
{
    if (!pSet || nFrame < 0 || nFrame >= pSet->GetFrameIndexes().GetCount())
        return 0;
    return static_cast<uint16_t>(*pSet->GetFrameIndexes().GetAt(nFrame));
}

uint16_t FlightCoordinate(int32_t v)
{
    // A plain cast would wrap 0x10000 to 0, the opposite edge of the cell.
    return static_cast<uint16_t>(v >= kFullCell ? 0xFFFF : v);
}

void ShowFreeSprite(CViewCell& view, uint16_t nPicture, uint16_t nPalette, uint16_t nX, uint16_t nY,
                    uint16_t nHeight)
{
    view.m_nFreePicture = nPicture;
    view.m_nFreePalette = nPalette;
    view.m_nFreeX = nX;
    view.m_nFreeY = nY;
    view.m_nFreeHeight = nHeight;
}

FlightStep StepFlight(CMainGameScreen& screen, CGameAction& action)
{
    const int nDir = action.m_dir & 3;
    FlightStep step{action.m_subX + screen.m_dirX[nDir] * kHalfCell,
                    action.m_subY + screen.m_dirY[nDir] * kHalfCell, false, false};
    int dx = 0;
    int dy = 0;
    // Edges are matched by equality, so a step has to land on one exactly to cross. From 0x8000, a
    // step of +0x8000 gives 0x10000: dx becomes 1 and sx restarts at 0. With x tested first, a
    // step crosses on one axis at most.
    if (step.sx == 0 || step.sx == kFullCell)
    {
        dx = step.sx == 0 ? -1 : 1;
        step.sx = step.sx == 0 ? kFullCell : 0;
    }
    else if (step.sy == 0 || step.sy == kFullCell)
    {
        dy = step.sy == 0 ? -1 : 1;
        step.sy = step.sy == 0 ? kFullCell : 0;
    }
    if (dx == 0 && dy == 0)
        return step;

    step.bCrossed = true;
    const int x = action.m_cellX + dx;
    const int y = action.m_cellY + dy;
    if (!screen.GetCell(x, y))
    {
        // The action keeps its old cell and count here, though the returned position is already at
        // the opposite edge.
        step.bEnds = true;
        return step;
    }
    action.m_cellX = static_cast<uint16_t>(x);
    action.m_cellY = static_cast<uint16_t>(y);
    // Counted before comparing: from 0, seven crossings continue and the eighth ends the flight,
    // with the action already moved.
    step.bEnds = ++action.m_cellsFlown > kMaxCellsFlown;
    return step;
}
} // namespace actions
