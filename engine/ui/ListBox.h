#pragma once
#include "engine/base/GameString.h"
#include "engine/base/ValueArray.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CPicture;

// Keys the list box answers.
constexpr uint16_t kListKeyUp = 1000;
constexpr uint16_t kListKeyDown = 1002;
constexpr uint16_t kListKeyUse = 3006;

// One row of a list box.
struct CGameListItem
{
    CGameString m_Text{10};
    CGameString m_Key{10}; // what the screen identifies the row by, a record id as a rule
    int32_t m_nValue = 0;
    uint8_t m_nIcon = 0; // index into the list's icon pictures
    CGameString m_RightText{10};
};

// A column of one-line rows in one of the game's fonts, one row selected, paged, driven by keys and pen.
class CGameListBox : public CGameWidget
{
public:
    CGameListBox();
    ~CGameListBox() override = default;

    void SetFont(int nFace, uint32_t nTextColor, uint32_t nBackgroundColor, const CPicture* pBackground);
    void SetShadow(uint32_t nColor);
    void SetSelectionColors(uint32_t nTextColor, uint32_t nBarColor);
    // Icon pictures indexed by a row's icon index (nIconCount of them; a missing one draws nothing).
    void SetIconColumn(int nWidth, CPicture* const* ppIcons, int nIconCount);
    void SetTextColumn(int nWidth);

    void AddItem(const char* pKey, const char* pText, uint8_t nIcon);
    void AddString(int32_t nValue, const char* pText);
    void AddItemWithColumn(const char* pKey, const char* pText, const char* pRightText);
    void SetItem(int nIndex, const char* pKey, const char* pText, uint8_t nIcon);
    void SetItemWithColumn(int nIndex, const char* pKey, const char* pText, const char* pRightText);
    void ResetContent();

    void UpdateLayout(int bKeepSelection);
    void FitToContents(int nMaxWidth, int nMaxRows);

    // "" or 0 without a selection.
    const char* GetSelectedKey() const;
    const char* GetSelectedText() const;
    int32_t GetSelectedValue() const;
    void SelectByKey(const char* pKey);
    void SelectByValue(int32_t nValue);
    void SetSelection(int nIndex);
    void ScrollToSelection();
    void PageDown();
    void PageUp();

    uint16_t OnKey(uint16_t nKey) override;
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;
    void Draw() override;

    int32_t m_nSelection = -1;
    int32_t m_nActivation = 0; // 0 the selection moved, 1 the selected row activated, -1 selection dropped
    int32_t m_nFirstShown = 0;
    int32_t m_bBackground = 0;
    int32_t m_bFrame = 0;
    int32_t m_bCentred = 0; // row texts centred
    int32_t m_nRowsPerPage = 0;
    int32_t m_nRowHeight = 0; // font height + 1
    int32_t m_nFace = 0;
    uint32_t m_nTextColor = 0; // packed 0x00BBGGRR
    uint32_t m_nBackgroundColor = 0;
    const CPicture* m_pBackground = nullptr; // tiled under the rows; null for the background colour
    int32_t m_bShadow = 0;
    uint32_t m_nShadowColor = 0;
    int32_t m_bSelectionColors = 0;
    uint32_t m_nSelectedTextColor = 0;
    uint32_t m_nSelectedBarColor = 0;
    int32_t m_bDropSelectionOutside = 0; // a pen touch outside the rows clears the selection
    int32_t m_bActivateOnTap = 0;        // a release on the selected row activates it
    int32_t m_bRightColumn = 0;
    int32_t m_nRightColumnWidth = 0;
    CPicture* const* m_ppIcons = nullptr; // null: the right column shows the rows' right texts
    int32_t m_nIconCount = 0;
    CGameValueArray<CGameListItem> m_items{4};

private:
    void Append(const char* pKey, const char* pText, int32_t nValue, uint8_t nIcon, const char* pRightText);
    const CGameListItem* Selected() const;
    void DrawRow(int nRow, int nTop, int nTextWidth);
};
