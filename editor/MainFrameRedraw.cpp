/*
 * Carries an edit of the map over to the editor's map view and to the game screen's window,
 * rebuilding just the cells around the changed position.
 */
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
    if (CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pScreen->CopyCellToWindow(m_pMap, m_nActiveX, m_nActiveY);
}

void CMainFrame::RedrawAfterEdit(int x, int y, int nRadius)
{
    // A position outside the map has no cell and redraws nothing.
    if (!m_pMap || !m_pMap->GetCell(x, y))
        return;
    m_mapView.InvalidatePosition(x, y, nRadius);
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pScreen)
        return;
    // Map cell (3, 5) is window cell (10, 12) on a surface map and (3, 5) on another.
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
