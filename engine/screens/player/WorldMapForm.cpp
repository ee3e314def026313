/*
 * Shows a map popup with two views in one place, the automap of the current map and a picture of
 * the world, and switches between them. Setup builds the widgets and starts in the local view;
 * OnCommand then turns button presses and touches into view changes and selections. A touch on the
 * world picture is converted to a grid place, marked there and named in the selection label.
 * Reposition saves the view state, runs Setup, which resets it, and puts it back.
 */
#include "engine/screens/player/WorldMapForm.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"

namespace
{

constexpr int kKeyFrame = 44;
constexpr int kKeyTitle = 45;
constexpr int kKeySelection = 52;
constexpr int kKeyTime = 51;
constexpr uint32_t kTextColour = 0x151C34;

// A missing map or title gives an empty text, so callers can pass the result straight to a label
// or a format.
const char* MapTitle(const CMapArea* pMap)
{
    return pMap ? TextOrEmpty(pMap->m_pTitle) : "";
}

} // namespace

// Can run again on a form already built: it drops the controls, places them anew and returns to
// the local view with empty labels. Whoever wants to keep the view state has to save it first, as
// Reposition does.
void CWorldMapForm::Setup()
{
    RemoveAllControls();
    SetFormId(kLayoutFormWorldMap);
    ClearBackground();
    const uint32_t nPaper = m_pGame ? m_pGame->m_crButtonText : kButtonTextColour;
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;

    Place(m_frame, kKeyFrame);
    m_frame.SetFrame(m_pGame ? m_pGame->FindInterfaceSlots(3015, 3670) : nullptr);
    m_frame.m_bTransparent = 1;
    Place(m_title, kKeyTitle);
    m_title.Setup("", kLabelCentred, 2, kTextColour, nPaper);
    Place(m_selection, kKeySelection);
    m_selection.Setup("", kLabelLeft, 1, kTextColour, nPaper);
    Place(m_localView, kWorldMapView);
    m_localView.Setup();
    m_localView.SetScroll();
    m_localView.SetDraggable();
    // Placed by the same layout key as the local view, so the two cover the same area and
    // ShowWorld shows one at a time.
    Place(m_worldView, kWorldMapView);
    m_worldView.Setup();
    m_worldView.Hide();
    Place(m_day, kWorldMapDay);
    m_day.Setup("", kLabelCentred, 1, kTextColour, nPaper);
    Place(m_time, kKeyTime);
    m_time.Setup("", kLabelCentred, 1, kTextColour, nPaper);

    // The id serves twice: as the command the button sends and as the layout key that places it.
    const struct
    {
        CGameButton* pButton;
        uint16_t nId;
        int nRecord;
        int nSmallRecord;
    } buttons[] = {{&m_worldButton, kWorldMapWorld, 3472, 3835},
                   {&m_localButton, kWorldMapLocal, 3474, 3837},
                   {&m_close, kWorldMapClose, 3470, 3833}};
    for (const auto& b : buttons)
    {
        b.pButton->SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(b.nRecord, b.nSmallRecord) : nullptr,
                                 b.nId, 0, 0);
        Place(*b.pButton, b.nId);
    }
    m_close.m_bCommandOnPress = 0;
    m_close.m_bClickEnabled = 1;

    ShowWorld(false);
    m_title.SetText(MapTitle(pWorld ? pWorld->GetCurrentMap() : nullptr));
    const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    CGameString text;
    // Without a main screen the label reads "Day 1".
    text.Format("Day %u", pMain ? pMain->GetDay() : 1u);
    m_day.SetText(text.GetString());
    // Emptied so that the time label does not repeat the day text when there is no main screen to
    // format a time.
    text.Assign("");
    if (pMain)
        pMain->FormatTime(text);
    m_time.SetText(text.GetString());
    ResetInputTick();
    m_bReady = 1;
}

// The visible button is the one that leads to the other view, so view and button change together.
void CWorldMapForm::ShowWorld(bool bWorld)
{
    m_worldView.Show(bWorld ? 1 : 0);
    m_localButton.Show(bWorld ? 1 : 0);
    m_localView.Show(bWorld ? 0 : 1);
    m_worldButton.Show(bWorld ? 0 : 1);
}

void CWorldMapForm::ClearSelection()
{
    m_selection.SetText("");
    // The marker (-1, -1) lies outside the grid and stands for no selection.
    m_worldView.SetMarker(-1, -1);
}

void CWorldMapForm::SelectAtTouch()
{
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    // Taking off the pan and the widget's corner gives a position within the picture: a touch at
    // 200 with a pan of -50 and a widget at 10 gives 200 + 50 - 10 = 240.
    const int dx = m_worldView.m_nLastX - m_worldView.m_nOffsetX - m_worldView.m_nX;
    const int dy = m_worldView.m_nLastY - m_worldView.m_nOffsetY - m_worldView.m_nY;
    // The signs are tested before dividing, because integer division rounds toward zero: a touch
    // slightly left of the picture would otherwise count as column 0.
    if (!pWorld || dx < 0 || dy < 0 || dx / kWorldPictureMapPixels >= pWorld->m_nGridWidth ||
        dy / kWorldPictureMapPixels >= pWorld->m_nGridHeight)
    {
        ClearSelection();
        return;
    }
    const int nColumn = dx / kWorldPictureMapPixels;
    const int nRow = dy / kWorldPictureMapPixels;
    // A grid place without a surface map has nothing to name: it is not selected.
    const CMapArea* pMap = pWorld->FindSurfaceMap(nColumn + 1, nRow + 1);
    if (!pMap)
    {
        ClearSelection();
        return;
    }
    // The marker counts places from 0, while the map lookup above is given numbers from 1.
    m_worldView.SetMarker(nColumn, nRow);
    CGameString text;
    text.Format("Selected: %s", MapTitle(pMap));
    m_selection.SetText(text.GetString());
}

int CWorldMapForm::OnCommand(uint16_t nCommand)
{
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    switch (nCommand)
    {
    case kWorldMapView:
        SelectAtTouch();
        break;
    case kWorldMapClose:
        return m_pParent ? m_pParent->OnCommand(kWorldMapClose) : 0;
    case kWorldMapWorld:
        // The world view opens with nothing marked, whatever was selected on an earlier visit.
        ClearSelection();
        ShowWorld(true);
        m_title.SetText(pWorld ? pWorld->m_Name.GetString() : "");
        break;
    case kWorldMapLocal:
        // The marker may stay, as its view is being hidden and kWorldMapWorld clears it before
        // showing that view again.
        m_selection.SetText("");
        ShowWorld(false);
        m_title.SetText(MapTitle(pWorld ? pWorld->GetCurrentMap() : nullptr));
        break;
    default:
        return 0;
    }
    // Reached by the commands handled here that change the display; closing and unknown commands
    // return earlier.
    Invalidate();
    return 0;
}

void CWorldMapForm::Reposition()
{
    // The screen below is drawn before the popup is built again over it.
    if (CGameScreen* pScreen = m_pGame ? m_pGame->m_pCurrentScreen : nullptr)
    {
        pScreen->Invalidate();
        pScreen->Draw();
    }
    const auto shown = [](const CGameWidget& widget) { return (widget.m_nState & kWidgetShown) != 0; };
    const bool bWorldView = shown(m_worldView);
    const bool bLocalView = shown(m_localView);
    const bool bWorldButton = shown(m_worldButton);
    const bool bLocalButton = shown(m_localButton);
    const int32_t nPanX = m_worldView.m_nOffsetX;
    const int32_t nPanY = m_worldView.m_nOffsetY;
    const int32_t nMarkColumn = m_worldView.m_nMarkColumn;
    const int32_t nMarkRow = m_worldView.m_nMarkRow;
    const int32_t nOriginX = m_localView.m_nOriginX;
    const int32_t nOriginY = m_localView.m_nOriginY;
    // Both texts are taken before Setup, which overwrites these labels.
    const CGameString selection(m_selection.m_text.GetString());
    const CGameString title(m_title.m_text.GetString());

    Setup();

    // Has to follow Setup, which ends in the local view. The day and the time are not restored:
    // Setup reads them anew.
    m_worldView.Show(bWorldView ? 1 : 0);
    m_localView.Show(bLocalView ? 1 : 0);
    m_worldButton.Show(bWorldButton ? 1 : 0);
    m_localButton.Show(bLocalButton ? 1 : 0);
    m_worldView.m_nOffsetX = nPanX;
    m_worldView.m_nOffsetY = nPanY;
    m_localView.m_nOriginX = nOriginX;
    m_localView.m_nOriginY = nOriginY;
    m_worldView.SetMarker(nMarkColumn, nMarkRow);
    m_selection.SetText(selection.GetString());
    m_title.SetText(title.GetString());
}
