#pragma once
#include "engine/base/GameArray.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/GameWidget.h"

#include <cstdint>

class CEffectList;
class CGameString;
class CItem;
class CItemPile;
class CItemType;
class CNpcType;
class CPalette;
class CPicture;

// Keys of the item grid.
constexpr uint16_t kGridKeyUp = 1000;
constexpr uint16_t kGridKeyDown = 1002;
constexpr uint16_t kGridKeyLeft = 1004;
constexpr uint16_t kGridKeyRight = 1006;
constexpr uint16_t kGridKeyPrevious = 3004;
constexpr uint16_t kGridKeyNext = 3005;
constexpr uint16_t kGridKeyUse = 3006;

// Interface picture slots of the equipment marks.
constexpr int kEquippedMarkSlot = 316;
constexpr int kEquippableMarkSlot = 317;
constexpr int kUnusableMarkSlot = 318;

// Category filters of CGameItemGrid::Fill.
constexpr int kGridFilterCount = 9; // 0 all .. 8

// Flags of a grid cell.
constexpr uint8_t kCellStandsAlone = 0x01; // never merged into
constexpr uint8_t kCellMagic = 0x02;
constexpr uint8_t kCellEssential = 0x04; // the item type's flag 4
constexpr uint8_t kCellEquippable = 0x08;
constexpr uint8_t kCellEquipped = 0x10;
constexpr uint8_t kCellUnusable = 0x20;     // the player cannot use it
constexpr uint8_t kCellTypeUnusable = 0x40; // the item type's flag 0x10

// One cell of the grid: the identical stacks of a pile merged, with their price.
class CGameGridCell
{
public:
    CItemType* m_pType = nullptr;   // not owned
    CItem* m_pStack = nullptr;      // the first stack merged into the cell; not owned
    int32_t m_nValue = 0;           // the price
    CPicture* m_pPicture = nullptr; // catalogue picture; may be null
    CPalette* m_pPalette = nullptr; // catalogue palette; null for the picture's own
    uint32_t m_nNameKey = 0;        // the display name's first four characters, the first in the top byte
    uint16_t m_nCount = 0;          // stacks merged
    uint8_t m_nCategory = 0;
    uint8_t m_nSubtype = 0;
    uint8_t m_nFlags = 0; // kCell... bits
};

// The stacks of an item pile in a paged grid: filtered by category (and by what a merchant trades), identical
// stacks merged into one cell, priced, sorted, drawn with prices, counts and equipment marks, and selected
// by keys and pen.
class CGameItemGrid : public CGameWidget
{
public:
    CGameItemGrid() { m_nInputMask = kWidgetInputKeys | kWidgetInputPen; }
    ~CGameItemGrid() override = default;

    // The frame thickness is the size of the grid frame's top-left corner; no selection.
    void Setup(int nFace, uint32_t nBackgroundColor, CFramePieces selectionFrame, CFramePieces gridFrame,
               int nCellWidth, int nCellHeight, int nColumns, int nRows, uint32_t nFrameSides,
               int nPriceFactor, int bShop);
    // Builds the sorted cells of the pile; a null pile only stores the buying flag.
    void Fill(CItemPile* pPile, int nCategoryFilter, int bBuying, const CNpcType* pMerchant);
    // The first cell that may be merged into with that type, condition and effects; null when none.
    CGameGridCell* FindCell(const CItemType* pType, uint16_t nCondition, const CEffectList* pEffects) const;
    // Outside shop and buying mode: the equipped and unusable flags again from the player.
    void MarkEquipped();
    // Selects the cell whose first stack is the stack.
    void SelectItem(const CItem* pStack);
    // Past the end the last cell; a negative index or an empty grid none. Shows the selection's page.
    void SetSelection(int nIndex);
    void PageUp();
    void PageDown();
    // Draws the cell at once when it is on the shown page.
    void RedrawCell(int nIndex);
    void DrawCell(int nColumn, int nRow);
    // The cell's price in number glyphs with the coin glyph after it (none on kind 17 from 100,000 on).
    void FormatPrice(const CGameGridCell* pCell, CGameString& text) const;
    // Negative when the first cell goes first: category (8 before 7), subtype, name key, name.
    static int CompareCells(const CGameGridCell* pFirst, const CGameGridCell* pSecond);

    void Draw() override;
    uint16_t OnKey(uint16_t nKey) override;
    uint16_t OnPen(int x, int y, int bDown, int bMove) override;

    int CellsPerPage() const { return m_nColumns * m_nRows; }
    bool IsShopOrBuying() const { return m_bShop || m_bBuying; }

    uint32_t m_nBackgroundColor = 0;
    int32_t m_nFace = 0;
    CFramePieces m_selectionFrame;
    CFramePieces m_gridFrame;
    int32_t m_nFrameWidth = 0;
    int32_t m_nFrameHeight = 0;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    int32_t m_nCellWidth = 0;
    int32_t m_nCellHeight = 0;
    uint32_t m_nFrameSides = 0;  // kFrameSide... bits of the outer frame, 0 none
    int32_t m_nPriceFactor = 10; // tenths
    int32_t m_bShop = 0;         // prices shown, no equipment marks
    int32_t m_bEquipRequest = 0; // set by the use key for an equippable cell
    int32_t m_bUseRequest = 0;
    int32_t m_bBuying = 0;
    int32_t m_nCellOriginX = 0;
    int32_t m_nCellOriginY = 0;
    int32_t m_nFirstShown = 0; // a multiple of a page
    int32_t m_nSelected = -1;
    CGameGridCell* m_pSelected = nullptr;
    CGameArray<CGameGridCell> m_cells{4}; // owning

private:
    void PriceCell(CGameGridCell* pCell) const;
    void DrawPrice(const CGameGridCell* pCell, int cx, int cy);
    void DrawCount(const CGameGridCell* pCell, int cx, int cy);
    void SelectFont();
};

// The first four characters of the text packed big-endian; a shorter text leaves the low bytes 0.
uint32_t PackNameKey(const char* pName);
// The display name of a cell's item.
void CellDisplayName(const CGameGridCell* pCell, CGameString& name);
