#pragma once
#include "engine/base/ValueArray.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CMainGameScreen;
class CPicture;

// Interface picture slots of the automap: the background tile, and automap picture n at slot
// kUiSlotAutomap + n.
constexpr int kUiSlotAutomap = 323;
constexpr int kUiSlotAutomapArrow = 378;  // facing north; 379 west, 380 south, 381 east
constexpr int kUiSlotAutomapBorder = 384; // eight pieces: top, top-right, right ... left, top-left
constexpr int kAutomapMarkerSize = 10;

// A sign's marker, drawn after all cells.
struct CAutomapMarker
{
    int32_t m_nX = 0; // surface pixels
    int32_t m_nY = 0;
    int32_t m_nPicture = 0; // catalogue index
};

// The main game screen's view window from above, cell by cell: ground, what stands there, wall codes,
// surface borders, signs as markers and the party's arrow. Centred on the party with a turning arrow, or
// draggable over the whole window.
class CGameAutomap : public CGameWidget
{
public:
    CGameAutomap() { m_nInputMask = kWidgetInputPen; }

    // Cell size by device kind, half columns and rows from the widget's size, and the marker offsets.
    void Setup();
    void SetDraggable() { m_bDraggable = 1; }
    // Puts the party's cell in the middle of the widget.
    void SetScroll();

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    int32_t m_nCellSize = 0;
    int32_t m_nHalfColumns = 0;
    int32_t m_nHalfRows = 0;
    int32_t m_nOriginX = 0; // where the party's cell is drawn, before the sub-cell shift
    int32_t m_nOriginY = 0;
    int32_t m_bDraggable = 0;
    int32_t m_markerOffsetX[4] = {}; // by side: the marker's corner in the neighbouring cell
    int32_t m_markerOffsetY[4] = {};
    CGameValueArray<CAutomapMarker> m_markers{4}; // filled and emptied by each Draw
    CAutomapMarker m_marker;                      // the marker being built
    int32_t m_bDragging = 0;
    int32_t m_nLastX = 0;
    int32_t m_nLastY = 0;

private:
    // The visible area, right and bottom exclusive.
    struct Area
    {
        int m_nLeft;
        int m_nTop;
        int m_nRight;
        int m_nBottom;
    };
    // A square of nSize pixels at (u, v) cut to the area: whole, in part, or not at all.
    void DrawClipped(const CPicture* pPicture, int u, int v, int nSize, const Area& area, bool bKeyed);
    // The interface picture of automap picture n; null past the slots.
    const CPicture* AutomapPicture(int n) const;
    void DrawCell(const CMainGameScreen& screen, int i, int j, int u, int v, const Area& area);
};
