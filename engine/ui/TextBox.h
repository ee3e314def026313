#pragma once
#include "engine/base/GameString.h"
#include "engine/base/ValueArray.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CPicture;

// One line of a text box.
class CGameTextLine
{
public:
    int32_t m_bBullet = 0; // 1 on the first line of a text added with a bullet
    CGameString m_text{CGameString::kDefaultGrowStep};
    int32_t m_nColorIndex = 0; // 0..2, into the box's text colours
};

// Running text that types itself out line by line: AddText queues wrapped lines, Draw feeds them into
// the visible lines with a pause after each, and stops with a "..." line when a page is full and more
// lines wait. The owner lets a waiting box go on by setting m_nFedCount to 0 and drawing again.
class CGameTextBox : public CGameWidget
{
public:
    static constexpr int kColorCount = 3;

    CGameTextBox();
    ~CGameTextBox() override;

    // The widget's rectangle must be set first: the height gives the number of visible lines.
    void Setup(int nFace, uint32_t nColor0, uint32_t nColor1, uint32_t nColor2, uint32_t nBackgroundColor,
               const CPicture* pBackground);
    // Empties the visible and pending lines; the used line count stays.
    void Clear();
    // Wraps the text to the box and queues its lines; only the first carries the bullet. Draws nothing.
    void AddText(const char* pText, int nColorIndex, int bBullet);
    // Sets the reserved-line flag, queues lines of one blank and feeds them.
    void AddBlankLines(int nCount);
    void Draw() override;
    // Paints the visible lines without feeding.
    void DrawLines();
    void ScrollUp();
    // Lines of all pending lines wrapped to the width; the widest goes to nWidest.
    int MeasureLines(int nWidth, int& nWidest);
    // Whole paragraphs rebuilt from the visible and then the pending lines.
    void CollectLines(CGameValueArray<CGameTextLine>& out);

    int32_t m_nVisibleLineCount = 0;
    CGameValueArray<CGameTextLine> m_visibleLines{4};
    CGameValueArray<CGameTextLine> m_pendingLines{4};
    int32_t m_nFedCount = 0;      // lines fed since the page began; the box waits while not 0
    int32_t m_bReservedLine = 0;  // a page takes one line less
    int32_t m_bFast = 0;          // no pauses, no presenting between lines, no "..." line
    int32_t m_bNoScroll = 0;      // the "..." line goes below the used lines instead of scrolling
    int32_t m_nUsedLineCount = 0; // the next visible line to fill
    int32_t m_nBulletWidth = 0;
    int32_t m_nFace = 0;
    int32_t m_bBackgroundOn = 0;
    int32_t m_bCentred = 0; // every line centred, without bullets
    uint32_t m_nColors[kColorCount] = {};
    uint32_t m_nBackgroundColor = 0;
    int32_t m_nFontHeight = 0;
    const CPicture* m_pBackground = nullptr;
    char m_bulletText[3] = {};

private:
    void SelectFont(uint32_t nColor);
    void RefillVisibleLines();
    // Stores a line at a visible index; out-of-range indexes are ignored.
    void StoreVisible(int nIndex, const CGameTextLine& line);
    void EndWithEmptyBottomLine();
    void ShowWaitingMarker();
    void Present();
};
