#pragma once
#include "engine/ui/Automap.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MapViewWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

constexpr int kLayoutFormWorldMap = 8;

// Commands of the world map; 48 is also its result to the play screen.
constexpr uint16_t kWorldMapView = 46; // a touch on the world view
constexpr uint16_t kWorldMapDay = 47;
constexpr uint16_t kWorldMapClose = 48;
constexpr uint16_t kWorldMapWorld = 49;
constexpr uint16_t kWorldMapLocal = 50;

// The map popup of the play screen: the automap of the current map, or the picture of the world's
// surface in which a touch selects and names a surface map, with the day and the time of opening.
class CWorldMapForm : public CGameForm
{
public:
    CWorldMapForm() = default;
    ~CWorldMapForm() override = default;

    // Redraws the play screen under the popup and builds again, keeping the shown view, the pan, the
    // automap origin, the marked map and the selection text.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;

    // Builds the form in the local view with nothing selected.
    void Setup();

    CGamePanel m_frame;
    CGameLabel m_title;
    CGameAutomap m_localView;
    CGameMapView m_worldView;
    CGameLabel m_selection;
    CGameLabel m_day;
    CGameLabel m_time;
    CGameButton m_worldButton;
    CGameButton m_localButton;
    CGameButton m_close;

private:
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, kLayoutFormWorldMap, nKey); }
    void ClearSelection();
    // The surface map under the world view's last touch.
    void SelectAtTouch();
    void ShowWorld(bool bWorld);
};
