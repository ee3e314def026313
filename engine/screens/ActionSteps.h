#pragma once
#include <cstdint>

class CFpsItem;
class CGame;
class CGameAction;
class CItem;
class CMainGameScreen;
class CViewCell;

// Pieces that the play screen's action steps share: the pictures of an item's hands set, and the flight
// of a missile or a spell across the window's cells.
namespace actions
{
// A position inside a cell runs from 0 to 0x10000 on each axis.
constexpr int32_t kHalfCell = 0x8000;
constexpr int32_t kFullCell = 0x10000;

// The picture set of the base item type of the item; null when any link is missing, the base item type too
// (a world saved since may have deleted it).
const CFpsItem* BaseItemSet(const CGame* pGame, const CItem* pItem);

// The catalogue index of the set's frame; 0 when the set or the frame is missing.
uint16_t SetFrameIndex(const CFpsItem* pSet, int nFrame);

// A position on the cell's axis for a flying sprite: 0x10000 is drawn as 0xFFFF.
uint16_t FlightCoordinate(int32_t v);

// Puts the free sprite of the view cell.
void ShowFreeSprite(CViewCell& view, uint16_t nPicture, uint16_t nPalette, uint16_t nX, uint16_t nY,
                    uint16_t nHeight);

// One step of a flying action: its new position in its cell, whether it crossed into the next cell, and
// whether the flight ends (no cell there, or too many cells flown).
struct FlightStep
{
    int32_t sx;
    int32_t sy;
    bool bCrossed;
    bool bEnds;
};

// Half a cell along the action's direction. Reaching a cell edge crosses into the neighbour: the action
// moves to that cell, at the opposite edge, and counts it. The action's position in its cell is left to the
// caller.
FlightStep StepFlight(CMainGameScreen& screen, CGameAction& action);
} // namespace actions
