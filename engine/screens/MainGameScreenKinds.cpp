/*
 * Answers small questions about the party's surroundings, each worked out afresh from the cells
 * and maps at hand: whether a cell is the party's own, whether walls flank the build cell, what a
 * pile weighs, and where on the map the party stands.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"

namespace
{
// A surface map lies in the middle of the window, 7 cells from its edges.
constexpr int kSurfaceWindowOffset = 7;

bool HoldsWallBlock(const CMapCell* pCell)
{
    return pCell && pCell->GetBlock() && pCell->GetBlock()->m_nKind == kKindWall;
}
} // namespace

bool CMainGameScreen::IsPartyCell(const CMapCell* pCell)
{
    return pCell && pCell == GetCell(m_playerX, m_playerY);
}

// Gives 0 when both the west and the east neighbour hold a wall; one wall, or a missing cell,
// still gives 1.
int CMainGameScreen::IsOpenAtSides()
{
    return HoldsWallBlock(GetCell(m_buildX - 1, m_buildY)) && HoldsWallBlock(GetCell(m_buildX + 1, m_buildY))
               ? 0
               : 1;
}

int CMainGameScreen::GetPileWeight(CMapArea* pArea, CMapObject* pObject, CMapCell* pCell)
{
    if (!pArea)
        return 0;
    // The object's own pile goes before the cell's; number 0 means no pile.
    int nPileId = pObject ? pObject->m_nItemPile : 0;
    if (!nPileId && pCell)
        nPileId = pCell->m_nItemPile;
    const CItemPile* pPile = nPileId ? pArea->FindItemPile(static_cast<uint8_t>(nPileId)) : nullptr;
    if (!pPile)
        return 0;
    int nWeight = 0;
    for (int i = 0; i < pPile->GetItemCount(); ++i)
    {
        const CItem* pItem = pPile->GetItem(i);
        if (pItem && pItem->m_pType)
            nWeight += pItem->m_pType->GetWeight();
    }
    return nWeight;
}

int CMainGameScreen::GetMapX() const
{
    // On a surface map, window column 10 is map column 3.
    return m_pViewMap && m_pViewMap->IsSurface() ? m_playerX - kSurfaceWindowOffset : m_playerX;
}

int CMainGameScreen::GetMapY() const
{
    return m_pViewMap && m_pViewMap->IsSurface() ? m_playerY - kSurfaceWindowOffset : m_playerY;
}
