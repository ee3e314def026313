#pragma once
#include "engine/base/GameString.h"
#include "engine/base/ValueArray.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

// A heading and a body in two faces and colours inside margins, with the body broken into pages: the first
// page starts below the heading, later pages use the whole panel. The owner turns the pages by setting
// m_nCurrentPage and redrawing.
class CGameTextPanel : public CGameWidget
{
public:
    CGameTextPanel() = default;
    ~CGameTextPanel() override = default;

    // Empties heading and pages, page 0, a two-line heading and not a single-line one; dirty.
    void Setup(int nHeadingFace, uint32_t nHeadingColor, int nBodyFace, uint32_t nBodyColor,
               uint32_t nBackgroundColor, int bFill, int nMarginX, int nMarginY, uint32_t nAltHeadingColor1,
               uint32_t nAltHeadingColor2);
    // Lays out the heading and breaks the body into pages (always at least one); page 0; dirty.
    void SetText(const char* pHeading, const char* pBody, int bAltColor1, int bAltColor2);
    void Draw() override;

    CGameString m_heading{10};
    int32_t m_nHeadingFace = 0;
    uint32_t m_nHeadingColor = 0;
    uint32_t m_nAltHeadingColor1 = 0;
    uint32_t m_nAltHeadingColor2 = 0;
    CGameValueArray<CGameString> m_pages{4}; // one string per page, a CR after each line
    int32_t m_nBodyFace = 0;
    uint32_t m_nBodyColor = 0;
    int32_t m_bAltColor1 = 0;         // the first alternative heading colour
    int32_t m_bAltColor2 = 0;         // the second one; wins over the first
    int32_t m_bTwoLineHeading = 0;    // a non-empty heading takes at least two lines of height
    int32_t m_bSingleLineHeading = 0; // the heading takes exactly one line and is drawn single-line
    int32_t m_nMarginX = 0;
    int32_t m_nMarginY = 0;
    uint32_t m_nBackgroundColor = 0;
    int32_t m_bFill = 0;
    int32_t m_nBodyTop = 0; // y of the first body line of page 0
    int32_t m_nCurrentPage = 0;

private:
    uint32_t HeadingColor() const;
};

// A text that rolls upwards one pixel per step on its own timer, lines fading in at the bottom and out at
// the top; m_bFinished goes up two seconds after the last line has risen into place.
class CGameScrollingText : public CGameWidget
{
public:
    static constexpr uint32_t kTextColor = 0x161616;
    static constexpr uint32_t kFinishDelay = 2000; // milliseconds after the end

    CGameScrollingText() { m_nInputMask = kWidgetInputTimer; }
    ~CGameScrollingText() override = default;

    // Page colour background, dark text; the lines wrapped to the widget; starts half a line up.
    void SetText(const char* pText);
    // Each line that fits the widget width becomes one entry of m_lines.
    void WrapText(const char* pText);
    void SetStepInterval(int nMilliseconds) { m_nStepInterval = nMilliseconds; }
    // Resuming starts a full interval before the next step.
    void SetPaused(int bPaused);
    // Painting happens in OnTimer.
    void Draw() override {}
    // A release inside gives the widget's id.
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    uint16_t OnTimer(uint32_t nTick) override;

    uint32_t m_nBackgroundColor = 0; // packed 0x00BBGGRR
    uint32_t m_nTextColor = 0;
    int32_t m_nScrollPos = 0;    // pixels the text has risen
    int32_t m_nTotalHeight = 0;  // line count x line height
    int32_t m_nStepInterval = 0; // milliseconds
    uint32_t m_nLastStepTick = 0;
    int32_t m_nLineHeight = 0; // font height + 1
    int32_t m_bFinished = 0;
    int32_t m_bEndReached = 0;
    uint32_t m_nEndTick = 0;
    int32_t m_bRunning = 1;
    CGameValueArray<CGameString> m_lines{4};

private:
    int Face() const;
    // The colour s / line height of the way from the background to the text colour.
    uint32_t Blend(int nStep) const;
    void DrawLines();
};
