#include "editor/MainFrame.h"

#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"

namespace
{

// On a surface map the window shows the map 7 cells in from its edges.
constexpr int kSurfaceWindowOffset = 7;

} // namespace

void CMainFrame::RedrawTestView()
{
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen || !m_pMap)
        return;
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    const int wx = m_nActiveX + nOffset;
    const int wy = m_nActiveY + nOffset;
    CMapCell* pCopy = pScreen->GetCell(wx, wy);
    const CMapCell* pCell = m_pMap->GetCell(m_nActiveX, m_nActiveY);
    if (pCopy && pCell)
    {
        pCopy->CopyFrom(*pCell);
        for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
        {
            CMonsterInstance* pMonster =
                nId && nId <= 255 ? m_pMap->FindMonster(static_cast<uint8_t>(nId)) : nullptr;
            if (pMonster && pMonster->m_nViewSlot == 0)
                pMonster->m_nViewSlot = pScreen->NextCreatureNumber();
        }
    }
    CMapCellHigh* pHighCopy = pScreen->GetHighCell(wx, wy);
    const CMapCellHigh* pHigh = m_pMap->GetHighCell(m_nActiveX, m_nActiveY);
    if (pHighCopy && pHigh)
        pHighCopy->CopyFrom(*pHigh);
}

void CMainFrame::RedrawAfterEdit(int x, int y, int nRadius)
{
    if (!m_pMap || !m_pMap->GetCell(x, y))
        return;
    m_mapView.InvalidatePosition(x, y, nRadius);
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen)
        return;
    const int nOffset = m_pMap->IsSurface() ? kSurfaceWindowOffset : 0;
    if (nRadius > 0)
        pScreen->BuildCellsAround(x + nOffset, y + nOffset, nRadius);
    else
        pScreen->BuildCellLevels(x + nOffset, y + nOffset);
}

void CMainFrame::RedrawActivePosition(int nRadius)
{
    RedrawAfterEdit(m_nActiveX, m_nActiveY, nRadius);
}
