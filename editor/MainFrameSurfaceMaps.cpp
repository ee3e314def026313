/*
 * Creates and shows the world's surface, a grid of maps whose ids are built from a common prefix.
 * CreateSurfaceMaps takes the grid's settings from a dialog and passes them to
 * CreateSurfaceMapGrid, which adds the missing maps and has BuildSurfaceOverview render a new
 * world picture. The remaining handlers move between surface maps, through the world map dialog or
 * one step to a neighbour.
 */
#include "editor/MainFrame.h"

#include "editor/EditedMap.h"
#include "editor/SurfaceOverview.h"
#include "editor/WorldChangeWatch.h"
#include "editor/dialogs/world/SurfaceMapsDlg.h"
#include "editor/dialogs/world/WorldMapDlg.h"

#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"
#include "platform/MessageBox.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr const char* kSurfaceFloorType = "bres_water";

// True for an open world with surface maps; a world without them gets the message with the icon.
bool HasSurfaceMaps(const CWorld* pWorld, platform::MessageKind kind)
{
    // Without a world the answer is no, and no message appears.
    if (!pWorld)
        return false;
    if (!pWorld->m_SurfaceBaseId.IsEmpty())
        return true;
    platform::MessageBox("This world doesn't have surface maps.", "Velmoran Editor", kind);
    return false;
}

} // namespace

// Only adds maps: those already in the world are kept as they are, and a smaller grid removes
// none. The first map of the grid becomes active at the end, whether it is new or not.
void CMainFrame::CreateSurfaceMapGrid(const char* pPrefix, int nColumns, int nRows,
                                      CMapObjectType* pWaterType, CPalette* pWaterPalette)
{
    if (!m_pWorld)
        return;
    m_pWorld->m_nGridWidth = static_cast<uint16_t>(nColumns);
    m_pWorld->m_nGridHeight = static_cast<uint16_t>(nRows);
    m_pWorld->m_SurfaceBaseId.Assign(pPrefix);
    CMapObjectType* pFloor = m_pGame->m_MapObjectTypes.FindType(kSurfaceFloorType);
    if (!pFloor)
        pFloor = m_pGame->m_MapObjectTypes.FindFirstTexture();
    bool bCreated = false;
    CGameString firstId;
    for (int c = 1; c <= nColumns; ++c)
    {
        for (int r = 1; r <= nRows; ++r)
        {
            CGameString id;
            // Column comes before row, each with at least two digits and counted from 1: prefix
            // "ab", column 3, row 12 gives "ab0312".
            id.Format("%s%02u%02u", pPrefix, static_cast<unsigned>(c), static_cast<unsigned>(r));
            if (c == 1 && r == 1)
                firstId.Assign(id);
            if (m_pWorld->FindMap(id.GetString()))
                continue;
            auto* pMap = new CMapArea;
            pMap->SetGame(m_pGame.get());
            pMap->Create(id.GetString(), id.GetString(), true);
            pMap->m_pFloorType = pFloor;
            pMap->m_pWorld = m_pWorld;
            m_pWorld->AddMap(pMap);
            SetModified(true);
            bCreated = true;
        }
    }
    if (bCreated)
    {
        // No screen over play keeps showing the world picture that goes.
        m_pGame->ReturnToPlay();
        delete m_pWorld->m_pWorldPicture;
        // BuildSurfaceOverview deletes the picture it finds, so a pointer left here would be freed
        // twice.
        m_pWorld->m_pWorldPicture = nullptr;
        BuildSurfaceOverview();
    }
    m_pWorld->m_pWaterType = pWaterType;
    m_pWorld->m_pWaterPalette = pWaterPalette;
    FillMapCombo();
    SetActiveMap(m_pWorld->FindMap(firstId.GetString()), false);
    update();
    // Covers the case where no map was added but the grid size or the water changed.
    SetModified(true);
}

void CMainFrame::CreateSurfaceMaps()
{
    if (!m_pWorld)
        return;
    const CWorldChangeWatch watch(*this);
    CSurfaceMapsDlg dlg(this);
    dlg.m_pBgType = m_pWorld->m_pWaterType;
    dlg.m_pBgPalette = m_pWorld->m_pWaterPalette;
    // An existing grid fills in the dialog; otherwise the dialog keeps its own starting values.
    if (!m_pWorld->m_SurfaceBaseId.IsEmpty())
    {
        dlg.m_strBaseId = m_pWorld->m_SurfaceBaseId.GetString();
        dlg.m_nWidth = m_pWorld->m_nGridWidth;
        dlg.m_nHeight = m_pWorld->m_nGridHeight;
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    CreateSurfaceMapGrid(dlg.m_strBaseId.c_str(), dlg.m_nWidth, dlg.m_nHeight, dlg.m_pBgType,
                         dlg.m_pBgPalette);
}

void CMainFrame::OnMapCreateSurfaceMaps()
{
    // A cancelled dialog changes nothing, so the grid marks the world modified itself.
    CreateSurfaceMaps();
}

void CMainFrame::OnMapViewSurfaceMap()
{
    if (!HasSurfaceMaps(m_pWorld, platform::MessageKind::Plain))
        return;
    // The dialog renders a missing overview to show it.
    const CWorldChangeWatch watch(*this);
    CWorldMapDlg dlg(this);
    // The active map is preselected only if it passes the EditedMap test and is a surface map.
    dlg.m_pSelectedMap = EditedMap(*this) && m_pMap->IsSurface() ? m_pMap : nullptr;
    if (dlg.exec() != CWorldMapDlg::kGotoResult || !dlg.m_pSelectedMap)
        return;
    SetActiveMap(dlg.m_pSelectedMap, false);
    // No cell is active on the map just chosen, so UpdatePositionInfo clears the rows.
    m_pActiveBaseCell = nullptr;
    m_pActiveHighCell = nullptr;
    UpdatePositionInfo();
}

void CMainFrame::BuildSurfaceOverview(bool bShownOnly)
{
    if (!HasSurfaceMaps(m_pWorld, platform::MessageKind::Information))
        return;
    m_pGame->m_MapObjectTypes.ComputeMapColours();
    std::vector<uint8_t> data;
    const bool bEncoded = EncodeSurfaceOverview(SmoothSurfaceOverview(ShadeSurfaceOverview(*m_pWorld)), data);
    if (m_pWorld->m_pWorldPicture)
        m_pGame->ReturnToPlay();
    delete m_pWorld->m_pWorldPicture;
    // The picture object is made even when encoding fails; it then gets no data here.
    m_pWorld->m_pWorldPicture = new CPicture;
    m_pWorld->m_bWorldPictureShownOnly = bShownOnly;
    if (bEncoded)
    {
        CPicture* pPicture = m_pWorld->m_pWorldPicture;
        // The buffer comes from malloc, so it must be released with free, not delete.
        pPicture->m_pData = static_cast<uint8_t*>(std::malloc(data.size()));
        std::memcpy(pPicture->m_pData, data.data(), data.size());
        pPicture->m_nDataSize = static_cast<uint32_t>(data.size());
    }
}

// Steps are in grid cells: (1, 0) is east and (0, -1) is north. Where there is no neighbour the
// active map stays.
void CMainFrame::GoToSurfaceNeighbour(int nDx, int nDy)
{
    if (!EditedMap(*this) || !m_pMap->IsSurface())
        return;
    if (CMapArea* pNeighbour = m_pWorld->GetNeighbourMap(nDx, nDy))
        SetActiveMap(pNeighbour, false);
}

void CMainFrame::OnSurfaceWest()
{
    GoToSurfaceNeighbour(-1, 0);
}

void CMainFrame::OnSurfaceEast()
{
    GoToSurfaceNeighbour(1, 0);
}

void CMainFrame::OnSurfaceNorth()
{
    GoToSurfaceNeighbour(0, -1);
}

void CMainFrame::OnSurfaceSouth()
{
    GoToSurfaceNeighbour(0, 1);
}
