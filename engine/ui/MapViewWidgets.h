#pragma once
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CPicture;

// Interface picture slots of the map view and the scroll bars.
constexpr int kUiSlotMapBackground = 323;
constexpr int kUiSlotPartyMarker = 399;
constexpr int kUiSlotMapMark = 400;
// The scroll bars' runs of three pictures: for a style not 0, and the plain ones for style 0.
constexpr int kUiSlotScrollBarVertical = 304;
constexpr int kUiSlotScrollBarVerticalPlain = 307;
constexpr int kUiSlotScrollBarHorizontal = 310;
constexpr int kUiSlotScrollBarHorizontalPlain = 313;
// Picture pixels of one surface map on the world picture.
constexpr int kWorldPictureMapPixels = 21;

// The current world's picture, draggable with the pen, with the party's place and one surface map marked.
// A press inside hands the widget's id to the form at once.
class CGameMapView : public CGameWidget
{
public:
    CGameMapView();

    // Takes the pictures and places the world picture around the party.
    void Setup();
    // The surface map (column, row) to mark; no mark when either is -1.
    void SetMarker(int nColumn, int nRow);

    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    int32_t m_nOffsetX = 0; // of the world picture's corner from the widget's
    int32_t m_nOffsetY = 0;
    const CPicture* m_pWorldPicture = nullptr;
    int32_t m_nWorldWidth = 0;
    int32_t m_nWorldHeight = 0;
    const CPicture* m_pPartyMarker = nullptr;
    int32_t m_nPartyMarkerWidth = 0;
    int32_t m_nPartyMarkerHeight = 0;
    const CPicture* m_pMapMark = nullptr;
    int32_t m_nMapMarkWidth = 0;
    int32_t m_nMapMarkHeight = 0;
    int32_t m_bDragging = 0;
    int32_t m_nLastX = 0;
    int32_t m_nLastY = 0;
    int32_t m_nMarkColumn = 0;
    int32_t m_nMarkRow = 0;

private:
    // The picture with its corner at (x, y) relative to the widget, cut to the widget.
    void DrawClipped(const CPicture* pPicture, int nWidth, int nHeight, int x, int y, bool bKeyed);
};

// A two-part colour gradient between a minimum, a middle and a maximum, with an I-shaped marker at a value.
class CGameGradientBar : public CGameWidget
{
public:
    static constexpr int32_t kFlagValid = 0x01; // must be set for the bar to draw

    void Setup(int32_t nFlags, uint32_t crLeft, int32_t nMinimum, uint32_t crMiddle, int32_t nMiddle,
               uint32_t crRight, int32_t nMaximum, uint32_t crMarker);
    // Does not mark the bar dirty.
    void SetValue(int32_t nValue) { m_nValue = nValue; }
    // The x of the marker's left edge for the value.
    int MarkerX(int32_t nValue) const;
    void Draw() override;

    int32_t m_nFlags = 0;
    uint32_t m_crLeft = 0; // packed 0x00BBGGRR
    int32_t m_nMinimum = 0;
    uint32_t m_crMiddle = 0;
    int32_t m_nMiddle = 0;
    uint32_t m_crRight = 0;
    int32_t m_nMaximum = 0;
    uint32_t m_crMarker = 0;
    int32_t m_nValue = 0;
};

// A bar filled from the left in proportion to value / maximum.
class CGameProgressBar : public CGameWidget
{
public:
    // Maximum 1, value 0.
    void SetColors(uint32_t crRemaining, uint32_t crFilled);
    // Value 0; a maximum below 1 counts as 1.
    void SetMaximum(int32_t nMaximum);
    // One more, never beyond the maximum.
    void Step();
    // Pixels of the filled part.
    int FilledWidth() const;
    void Draw() override;

    uint32_t m_crRemaining = 0; // packed 0x00BBGGRR
    uint32_t m_crFilled = 0;
    int32_t m_nMaximum = 1;
    int32_t m_nValue = 0;
};

// A gauge of three interface pictures filled from the bottom (vertical) or from the left (horizontal).
class CGameScrollBar : public CGameWidget
{
public:
    // The widget's rectangle must be set: narrower than high makes it vertical.
    void Setup(int nStyle, uint32_t crBackground);
    // Percent of the track; 0 counts as 1.
    void SetPosition(int nPercent);
    void Draw() override;

    CPicture* const* m_ppPictures = nullptr; // three consecutive interface picture slots
    int32_t m_bHorizontal = 0;
    int32_t m_heights[3] = {}; // vertical bars
    int32_t m_widths[3] = {};  // horizontal bars
    uint32_t m_crBackground = 0;
    int32_t m_nFillStartY = 0;  // vertical
    int32_t m_nFillEndX = 0;    // horizontal
    int32_t m_nFillLengthV = 0; // 0 until SetPosition
    int32_t m_nFillLengthH = 0;
    int32_t m_nTrack = 0; // the length a full bar fills between its end pictures
};
