#include "editor/MainFrame.h"

#include "editor/Controls/PanelControls.h"
#include "editor/EditedMap.h"
#include "editor/GameHostWnd.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

namespace
{

// More picture kilobytes than this on one map draw a warning; the map still becomes active.
constexpr int kMaxMapPictureUse = 2500;

void EnableControl(QWidget* pControl, bool bEnable)
{
    if (pControl)
    {
        pControl->setEnabled(bEnable);
        pControl->update();
    }
}

void ShowControl(QWidget* pControl, bool bShow)
{
    if (pControl)
        pControl->setVisible(bShow);
}

} // namespace

CMapArea* CMainFrame::GetSelectedComboMap() const
{
    if (!m_cbMap || m_cbMap->currentIndex() < 0)
        return m_pMap;
    return static_cast<CMapArea*>(m_cbMap->currentData().value<void*>());
}

void CMainFrame::SetActiveMap(CMapArea* pMap, bool bKeepParty)
{
    // The designer takes play to another map: no screen over play keeps showing the map it leaves.
    const CMainGameScreen* pPlay = m_pGame->GetMainGameScreen();
    if (!bKeepParty && pPlay && pPlay->m_pViewMap != pMap)
        m_pGame->ReturnToPlay();
    KeepMapDesigns();
    const bool bSameMap = m_pMap && pMap == m_pMap;
    m_pMap = pMap;
    // The active position is always a cell of the active map.
    const bool bOffMap = pMap && (m_nActiveX >= pMap->GetWidth() || m_nActiveY >= pMap->GetHeight());
    if (!bSameMap || bOffMap)
    {
        m_nActiveX = 0;
        m_nActiveY = 0;
        m_nActiveWallSide = -1;
    }
    // The map becomes the current map of its own world and play goes into that world: play may have taken
    // the party into another loaded world, and picking a map of the edited world brings it back.
    CWorld* pMapWorld = pMap && pMap->m_pWorld ? pMap->m_pWorld : m_pWorld;
    const bool bOtherGameMap =
        pMapWorld && pMap && (pMap != pMapWorld->GetCurrentMap() || m_pGame->m_pCurrentWorld != pMapWorld);
    if (bOtherGameMap)
    {
        pMapWorld->SetCurrentMap(pMap);
        if (m_pGame->m_pCurrentWorld != pMapWorld)
            m_pGame->SetCurrentWorld(pMapWorld);
    }
    if (pMap)
    {
        if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        {
            // The creatures of the map play leaves end their turns, as on the party's way to another map.
            if (bOtherGameMap)
                pScreen->ClearCreatureTurns();
            pScreen->LoadWindow();
        }
        SetActivePosition(m_nActiveX, m_nActiveY);
    }
    FillObjectFamilies(true);
    m_mapView.update();
    FillMapCombo();
    // Without a map the list may pick a surface map of the world; no map stays no map.
    m_pMap = pMap;

    const bool bMap = pMap != nullptr;
    QWidget* const mapControls[] = {
        m_btnLevel1,   m_btnLevel2,    m_cbDay,         m_cbTime,         m_gameView, m_btnForward, m_btnBack,
        m_btnTurnLeft, m_btnTurnRight, m_btnStrafeLeft, m_btnStrafeRight, m_btnHit,   m_btnSpell};
    for (QWidget* pControl : mapControls)
        EnableControl(pControl, bMap);
    UpdateLevelButtons();
    ShowControl(m_hScroll, bMap);
    ShowControl(m_vScroll, bMap);
    ClearUndo();

    EnableControl(m_btnSurfaceMaps, m_pWorld && !m_pWorld->m_SurfaceBaseId.IsEmpty());
    const bool bSurface = EditedMap(*this) && pMap->IsSurface();
    EnableControl(m_btnSurfaceWest, bSurface && m_pWorld->GetNeighbourMap(-1, 0));
    EnableControl(m_btnSurfaceEast, bSurface && m_pWorld->GetNeighbourMap(1, 0));
    EnableControl(m_btnSurfaceNorth, bSurface && m_pWorld->GetNeighbourMap(0, -1));
    EnableControl(m_btnSurfaceSouth, bSurface && m_pWorld->GetNeighbourMap(0, 1));

    if (!bKeepParty && pMap)
    {
        MoveTestPartyHere();
        ScrollToPosition(m_nActiveX, m_nActiveY);
    }
    if (pMap)
    {
        UpdateMapInfo();
        if (CountPictureUse() > kMaxMapPictureUse)
            platform::MessageBox("This map uses too many bitmaps (size>2500) - check the manual",
                                 "Velmoran Editor", platform::MessageKind::Plain);
    }
    else
    {
        m_pActiveBaseCell = nullptr;
        m_pActiveHighCell = nullptr;
        UpdateTypePreview();
        UpdatePositionInfo();
        update();
    }
    UpdateMenuItems();
}

void CMainFrame::SetActivePosition(int x, int y)
{
    if (!m_pWorld)
        return;
    m_mapView.InvalidatePosition(m_nActiveX, m_nActiveY, 0);
    m_nActiveX = x;
    m_nActiveY = y;
    m_pActiveBaseCell = nullptr;
    m_pActiveHighCell = nullptr;
    // A map of another world has no position to edit: the side panel's rows stay empty and disabled.
    CMapArea* pMap = EditedMap(*this);
    if (pMap && m_nActiveLevel == 1)
        m_pActiveBaseCell = pMap->GetCell(x, y);
    else if (pMap && m_nActiveLevel == 2)
        m_pActiveHighCell = pMap->GetHighCell(x, y);
    m_mapView.InvalidatePosition(m_nActiveX, m_nActiveY, 0);
    UpdatePositionInfo();
}

CMapArea* EditedMap(const CMainFrame& frame)
{
    CMapArea* pMap = frame.m_pMap;
    return frame.m_pWorld && pMap && frame.m_pWorld->m_Maps.IndexOf(pMap) >= 0 ? pMap : nullptr;
}

void CMainFrame::NewMap()
{
    if (!m_pWorld)
        return;
    CMapArea* pMap = new CMapArea;
    pMap->SetGame(m_pGame.get());
    CGameString id(10);
    id.Assign(m_pWorld->GetPrefix());
    id.Append("newmap");
    // Map ids are unique within the world: a taken id gets the first free number.
    CGameString unique;
    unique.Assign(id);
    for (unsigned n = 2; m_pWorld->FindMap(unique.GetString()); ++n)
        unique.Format("%s%u", id.GetString(), n);
    pMap->Create(unique.GetString(), "newmap", false);
    CMapObjectType* pTexture = m_pGame->m_MapObjectTypes.FindFirstTexture();
    pMap->m_pCeilingType = pTexture;
    pMap->m_pFloorType = pTexture;
    pMap->m_pWorld = m_pWorld;
    m_pWorld->AddMap(pMap);
    // Making the map active makes it current, ending play's hold on the map it leaves.
    m_pMap = pMap;
    SetModified(true);
}

void CMainFrame::DeleteMap()
{
    if (!m_pWorld || !m_pMap)
        return;
    // No screen over play keeps showing the map that goes.
    m_pGame->ReturnToPlay();
    TakeDesignEdits();
    CMapArea* pMap = m_pMap;
    m_pMap = nullptr;
    // Whatever play names the map by, such as a marked position of the party, lets go of it.
    m_pGame->m_Holds.EndHolds(static_cast<const CMapArea*>(pMap));
    m_pWorld->DeleteMap(pMap);
    // The main game screen's window must let go of the deleted map.
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->LoadWindow();
}

void CMainFrame::OnMapNew()
{
    if (!m_pWorld)
        return;
    if (m_pWorld->GetMapCount() >= kMaxWorldMaps)
    {
        platform::MessageBox("The world already has 255 maps, the most a world can hold.", "Velmoran Editor",
                             platform::MessageKind::Plain);
        return;
    }
    NewMap();
    SetActiveMap(m_pMap, false);
    update();
    SetModified(true);
}

void CMainFrame::OnMapDelete()
{
    if (!EditedMap(*this))
        return;
    if (m_pMap->IsSurface())
    {
        platform::MessageBox("You can't delete a surface map.", "Velmoran Editor",
                             platform::MessageKind::Plain);
        return;
    }
    if (platform::MessageBox("Are you sure you want to delete this map?", "Velmoran Editor",
                             platform::MessageKind::YesNo) != platform::MessageButton::Yes)
        return;
    DeleteMap();
    // The first map is another map: it starts at its corner.
    SetActiveMap(m_pWorld->GetMapAt(0), false);
    update();
    SetModified(true);
}

void CMainFrame::OnMapViewInGameMap()
{
    if (m_pWorld)
        platform::MessageBox("Todo", "Velmoran Editor", platform::MessageKind::Plain);
}
