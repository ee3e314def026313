/*
 * Shows a pile of items as pages of cells, with prices in a shop and equipment marks outside shops
 * and buying, and lets keys and pen choose a cell. Setup fixes the geometry, Fill turns the pile
 * into merged, priced and sorted cells, and Draw paints the current page. Between calls
 * m_nSelected and m_pSelected name the same cell. A choice is answered with the grid's id as the
 * command, and two request flags tell the form whether equipping or using was asked for. Cells
 * point at the pile's stacks, so Fill must run again before a stack goes away.
 */
#include "engine/ui/ItemGrid.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>

namespace
{

constexpr uint32_t kCellTextColor = 0xFFFFFF;
constexpr uint16_t kCellFillColor = 0; // black
constexpr char kCoinGlyph = 9;
constexpr int32_t kCoinlessPrice = 100000; // from here kind 17 leaves the coin out
constexpr int kPortraitSize = 40;
constexpr int kPictureSize = 50;

// The device kinds whose cell layout is reduced: the small screens and kinds 3 and 17.
bool IsReducedKind(int nKind)
{
    return IsSmallScreenDeviceKind(nKind) || nKind == 3 || nKind == 17;
}

bool IsEquipmentCategory(int nCategory)
{
    return nCategory >= 1 && nCategory <= 4;
}

// Categories 2 and 3 share filter 2, and 6 and 7 share filter 5. Category 9 with subtype 2 passes
// both filter 4 and filter 7. An unknown filter is reported through DebugHalt and, if that
// returns, lets everything pass.
bool PassesFilter(int nFilter, int c, int nSubtype)
{
    switch (nFilter)
    {
    case 0:
        return true;
    case 1:
        return c == 1;
    case 2:
        return c == 2 || c == 3;
    case 3:
        return c == 4;
    case 4:
        return c == 5 || (c == 9 && nSubtype == 2);
    case 5:
        return c == 6 || c == 7;
    case 6:
        return c == 8;
    case 7:
        return c == 9;
    case 8:
        return c >= 10 && c <= 16;
    default:
        DebugHalt("CGameItemGrid::Fill: bad category filter");
        return true;
    }
}

// The sort rank of a category: 8 goes right before 7.
int CategoryRank(int nCategory)
{
    // Doubling leaves a free odd number between neighbours: categories 6, 8, 7, 9 get the ranks
    // 12, 13, 14, 18.
    return nCategory == 8 ? 2 * 7 - 1 : 2 * nCategory;
}

// QuickSort hands over the addresses of array elements, and the elements are themselves cell
// pointers, hence the extra dereference.
int CompareCellPointers(const void* a, const void* b)
{
    return CGameItemGrid::CompareCells(*static_cast<CGameGridCell* const*>(a),
                                       *static_cast<CGameGridCell* const*>(b));
}

// Prices are worked out wide and wrapped back to the 32 bits they are kept in.
int32_t Wrap32(int64_t n)
{
    // Going through uint32_t keeps the low 32 bits: 3000000000 becomes -1294967296.
    return static_cast<int32_t>(static_cast<uint32_t>(n));
}

} // namespace

uint32_t PackNameKey(const char* pName)
{
    // The first byte ends up in the top bits, so comparing two keys as unsigned numbers orders
    // names by their first four bytes. "Axe" gives 0x41786500; the zero padding sorts a short name
    // before a longer one that starts with it.
    uint32_t nKey = 0;
    const char* p = TextOrEmpty(pName);
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t c = *p ? static_cast<uint8_t>(*p++) : 0;
        nKey = nKey << 8 | c;
    }
    return nKey;
}

void CellDisplayName(const CGameGridCell* pCell, CGameString& name)
{
    // Emptied first, so that a null cell or one without a type leaves no old text behind.
    name.Empty();
    if (pCell && pCell->m_pType)
        pCell->m_pType->FormatName(pCell->m_pStack, &name, false);
}

void CGameItemGrid::Setup(int nFace, uint32_t nBackgroundColor, CFramePieces selectionFrame,
                          CFramePieces gridFrame, int nCellWidth, int nCellHeight, int nColumns, int nRows,
                          uint32_t nFrameSides, int nPriceFactor, int bShop)
{
    m_nFace = nFace;
    m_nBackgroundColor = nBackgroundColor;
    m_selectionFrame = selectionFrame;
    m_gridFrame = gridFrame;
    m_nCellWidth = nCellWidth;
    m_nCellHeight = nCellHeight;
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_nFrameSides = nFrameSides;
    m_nPriceFactor = nPriceFactor;
    m_bShop = bShop;
    // The corner's size serves as the thickness of the frame and of the separators between cells;
    // without a corner picture it is 0 and the cells touch.
    const CPicture* pCorner = gridFrame.Get(kFrameTopLeft);
    m_nFrameWidth = pCorner ? pCorner->GetWidth() : 0;
    m_nFrameHeight = pCorner ? pCorner->GetHeight() : 0;
    // The origin is worked out from the grid's position, which must therefore be set before Setup.
    // At x 10 with a corner 4 wide, the cells start at 14 when the left side is framed, else at
    // 10.
    m_nCellOriginX = m_nX + (nFrameSides & kFrameSideLeft ? m_nFrameWidth : 0);
    m_nCellOriginY = m_nY + (nFrameSides & kFrameSideTop ? m_nFrameHeight : 0);
    m_nFirstShown = 0;
    m_nSelected = -1;
    m_pSelected = nullptr;
}

CGameGridCell* CGameItemGrid::FindCell(const CItemType* pType, uint16_t nCondition,
                                       const CEffectList* pEffects) const
{
    for (int i = 0; i < m_cells.GetCount(); ++i)
    {
        CGameGridCell* pCell = m_cells.GetAt(i);
        // A cell that stands alone holds a worn stack and must not take in its equals.
        if ((pCell->m_nFlags & kCellStandsAlone) || pCell->m_pType != pType ||
            pCell->m_pStack->m_nCondition != nCondition)
            continue;
        // Effects match when both sides have none or when the two lists are equal; a list against
        // none makes a different item.
        const CEffectList* pOwn = pCell->m_pStack->m_pEffects;
        if ((!pOwn && !pEffects) || (pOwn && pEffects && pOwn->IsEqual(pEffects)))
            return pCell;
    }
    return nullptr;
}

// Replaces the plain value in m_nValue with the price to show, so it must run once per cell, after
// category, subtype, stack and value are set. It uses m_pGame unchecked; Fill has tested it by
// then.
void CGameItemGrid::PriceCell(CGameGridCell* pCell) const
{
    const int c = pCell->m_nCategory;
    const int nSubtype = pCell->m_nSubtype;
    // These weapons are valued by their condition in twelfths: value 24 at condition 6 becomes 12.
    if (c == kItemCategoryWeapon &&
        (nSubtype == kWeaponThrowing || nSubtype == kWeaponQuiver || nSubtype == kWeaponBoltQuiver))
        pCell->m_nValue =
            static_cast<int32_t>(static_cast<uint32_t>(pCell->m_nValue) * pCell->m_pStack->m_nCondition / 12);

    const int64_t nValue = pCell->m_nValue;
    int32_t nBuy = pCell->m_nValue;
    int32_t nSell = pCell->m_nValue;
    if (m_bShop)
    {
        // The factor counts tenths: value 100 at factor 12 gives a buying price of 120, and a
        // selling price of 50, or 25 for the quarter group.
        nBuy = Wrap32(nValue * m_nPriceFactor / 10);
        // Books and spellbooks sell for a quarter of their value, everything else for half.
        const bool bQuarter = (c == 5 && nSubtype == 1) || (c == kItemCategoryMagic && nSubtype == 2);
        nSell = Wrap32(bQuarter ? nValue / 4 : nValue / 2);
    }
    // Sixty per cent of the buying price is the least a purchase costs and the most a sale brings,
    // so for the same value and factor selling back earns no more than buying cost. A buying price
    // of 120 gives 72, which leaves an adjusted sale price of 50 alone; a buying price of 80 gives
    // 48 and cuts it to 48.
    const int32_t nFloor = Wrap32(int64_t{nBuy} * 60 / 100);
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    if (m_bBuying)
        pCell->m_nValue = std::max(pPlayer->AdjustPrice(nBuy, 1), nFloor);
    else
        pCell->m_nValue = std::min(pPlayer->AdjustPrice(nSell, 0), nFloor);
}

void CGameItemGrid::Fill(CItemPile* pPile, int nCategoryFilter, int bBuying, const CNpcType* pMerchant)
{
    // Stored before the check: without a pile or a game the mode changes but the old cells stay.
    m_bBuying = bBuying;
    if (!pPile || !m_pGame)
        return;
    m_cells.RemoveAll();
    // The old cells have left the list, so neither an index nor a pointer to one may survive.
    m_nFirstShown = 0;
    m_nSelected = -1;
    m_pSelected = nullptr;
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
    const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    CGameString name;
    for (int i = 0; i < pPile->GetItemCount(); ++i)
    {
        CItem* pStack = pPile->GetItem(i);
        CItemType* pType = pStack ? pStack->m_pType : nullptr;
        if (!pType)
            continue;
        const int c = pType->m_nCategory;
        if (!PassesFilter(nCategoryFilter, c, pType->m_nSubtype))
            continue;
        // With a merchant given, categories whose bit is missing from the merchant's mask are left
        // out.
        if (pMerchant && !(pMerchant->m_nCategories & table.GetCategoryBit(c)))
            continue;
        // A worn stack keeps a cell of its own, so the grid always shows what the player wears.
        const bool bMarks = !IsShopOrBuying() && IsEquipmentCategory(c);
        const bool bWorn = bMarks && pPlayer->IsEquipped(pStack);
        // Equal stacks merge into the cell of the first one, where just the count grows. Three
        // equal swords with one of them worn give two cells, the worn one with count 1 and another
        // with count 2, whatever their order in the pile.
        if (!bWorn)
        {
            CGameGridCell* pSame = FindCell(pType, pStack->m_nCondition, pStack->m_pEffects);
            if (pSame && !(pSame->m_nFlags & kCellEquipped))
            {
                ++pSame->m_nCount;
                continue;
            }
        }

        auto* pCell = new CGameGridCell;
        const CBaseItemType* pBase = table.FindBaseItemType(pType->GetBaseType());
        // A cell without a picture is still listed and can be selected, but DrawCell paints
        // nothing for it.
        if (pBase && pBase->GetInventoryPicture())
            pCell->m_pPicture = catalog.FindPicture(pBase->GetInventoryPicture());
        const char* pPalette = pType->GetInventoryPalette();
        if (pPalette && *pPalette)
            pCell->m_pPalette = catalog.FindPalette(pPalette);
        pCell->m_pType = pType;
        pCell->m_pStack = pStack;
        pCell->m_nCount = 1;
        pCell->m_nCategory = pType->m_nCategory;
        pCell->m_nSubtype = pType->m_nSubtype;
        pCell->m_nValue = static_cast<int32_t>(pType->GetValue(pStack));
        CellDisplayName(pCell, name);
        // Kept in the cell so that the sort formats full names only when two keys tie.
        pCell->m_nNameKey = PackNameKey(name.GetString());

        // Essential is tested first and keeps magic from being set. Magic needs an equipment
        // category and effects on either the stack or its type.
        if (pType->m_nFlags & 0x04)
            pCell->m_nFlags |= kCellEssential;
        else if (IsEquipmentCategory(c) && (pStack->m_pEffects || pType->m_pEffects))
            pCell->m_nFlags |= kCellMagic;
        if (pType->m_nFlags & 0x10)
            pCell->m_nFlags |= kCellTypeUnusable;
        PriceCell(pCell);
        if (bMarks)
        {
            pCell->m_nFlags |= kCellEquippable;
            // A worn stack is not put to CanEquip, so it gets no unusable mark.
            if (bWorn)
                pCell->m_nFlags |= kCellEquipped | kCellStandsAlone;
            else if (!pPlayer->CanEquip(pStack))
                pCell->m_nFlags |= kCellUnusable;
        }
        // A cell that the list did not take has no owner and is freed here.
        if (!m_cells.Add(pCell))
            delete pCell;
    }
    // GetAt(0) needs a filled list, and a single cell needs no sorting. The pointers are sorted,
    // not the cells, so the cells stay at their addresses.
    if (m_cells.GetCount() > 1)
        QuickSort(&m_cells.GetAt(0), m_cells.GetCount(), sizeof(CGameGridCell*), CompareCellPointers);
}

int CGameItemGrid::CompareCells(const CGameGridCell* pFirst, const CGameGridCell* pSecond)
{
    if (pFirst->m_nCategory != pSecond->m_nCategory)
        return CategoryRank(pFirst->m_nCategory) - CategoryRank(pSecond->m_nCategory);
    if (pFirst->m_nSubtype != pSecond->m_nSubtype)
        return pFirst->m_nSubtype - pSecond->m_nSubtype;
    // Compared rather than subtracted, because the difference of two unsigned 32-bit keys may not
    // fit an int.
    if (pFirst->m_nNameKey != pSecond->m_nNameKey)
        return pFirst->m_nNameKey < pSecond->m_nNameKey ? -1 : 1;
    // Reached by names that share their first four bytes, such as "Long Bow" and "Long Sword".
    CGameString first;
    CGameString second;
    CellDisplayName(pFirst, first);
    CellDisplayName(pSecond, second);
    return StrCmp(first.GetString(), second.GetString());
}

void CGameItemGrid::MarkEquipped()
{
    if (IsShopOrBuying() || !m_pGame)
        return;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    for (int i = 0; i < m_cells.GetCount(); ++i)
    {
        CGameGridCell* pCell = m_cells.GetAt(i);
        // Both marks are cleared and worked out afresh from the player. kCellStandsAlone is kept,
        // and cells are neither split nor merged here; that takes a new Fill.
        pCell->m_nFlags &= static_cast<uint8_t>(~(kCellEquipped | kCellUnusable));
        if (pPlayer->IsEquipped(pCell->m_pStack))
            pCell->m_nFlags |= kCellEquipped;
        else if (!pPlayer->CanEquip(pCell->m_pStack))
            pCell->m_nFlags |= kCellUnusable;
    }
    Invalidate();
}

void CGameItemGrid::SelectItem(const CItem* pStack)
{
    for (int i = 0; i < m_cells.GetCount(); ++i)
    {
        // The stack that opened the cell is the one compared, so a stack merged into it is not
        // found. Without a match the selection stays as it was.
        if (m_cells.GetAt(i)->m_pStack == pStack)
            SetSelection(i);
    }
}

void CGameItemGrid::SetSelection(int nIndex)
{
    const int nCount = m_cells.GetCount();
    // A negative index, or any index in an empty grid, means no selection; one past the end means
    // the last cell.
    if (nCount == 0 || nIndex < 0)
        nIndex = -1;
    else if (nIndex >= nCount)
        nIndex = nCount - 1;
    m_nSelected = nIndex;
    m_pSelected = nIndex >= 0 ? m_cells.GetAt(nIndex) : nullptr;
    Invalidate();
    // The page turns only when the selection lies outside it, and then starts at a multiple of the
    // page size: with 12 cells per page, index 30 gives 30 / 12 * 12 = 24.
    const int nPage = CellsPerPage();
    if (nIndex >= 0 && nPage > 0 && (nIndex < m_nFirstShown || nIndex >= m_nFirstShown + nPage))
        m_nFirstShown = nIndex / nPage * nPage;
}

void CGameItemGrid::PageUp()
{
    const int nPage = CellsPerPage();
    if (nPage <= 0 || m_nFirstShown < nPage)
        return;
    // The page moves first, so that SetSelection finds the new index on it: with 12 cells per
    // page, start 24 and selection 30 become 12 and 18. With nothing selected the index is
    // negative and the selection stays empty.
    m_nFirstShown -= nPage;
    SetSelection(m_nSelected - nPage);
}

void CGameItemGrid::PageDown()
{
    const int nPage = CellsPerPage();
    // Paging stops on the page that reaches the end: 30 cells at 12 per page stop at start 24,
    // since 24 + 12 is past the count.
    if (nPage <= 0 || m_nFirstShown + nPage >= m_cells.GetCount())
        return;
    m_nFirstShown += nPage;
    // Unlike PageUp, this selects the first cell of the new page, which exists because the check
    // above passed.
    SetSelection(m_nFirstShown);
}

void CGameItemGrid::RedrawCell(int nIndex)
{
    // Index -1 lies below m_nFirstShown and is ignored, so OnPen may pass an old selection that
    // was none. The column check guards the divisions below.
    if (m_nColumns <= 0 || nIndex < m_nFirstShown || nIndex >= m_nFirstShown + CellsPerPage())
        return;
    const int nOnPage = nIndex - m_nFirstShown;
    DrawCell(nOnPage % m_nColumns, nOnPage / m_nColumns);
}

void CGameItemGrid::SelectFont()
{
    // The font object is the game's and is shared with other widgets, so face and colour are set
    // again before the grid draws text.
    if (m_pFont)
        m_pFont->SetFont(m_nFace, kCellTextColor, 0);
}

void CGameItemGrid::Draw()
{
    if (!m_pSurface)
        return;
    m_pSurface->FillRect(m_nX, m_nY, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    SelectFont();
    const CPicture* pLeft = m_gridFrame.Get(kFrameLeft);
    const int nSeparatorHeight = m_nHeight - 2 * m_nFrameHeight;
    // A separator follows each column but the last. With cells 50 wide, a frame 4 wide and the
    // origin at 14, they lie at 64 and 118, right before the cells that start at 68 and 122.
    for (int i = 0; pLeft && i < m_nColumns - 1 && m_nFrameWidth > 0 && nSeparatorHeight > 0; ++i)
        m_pSurface->DrawPictureTiled(m_nCellOriginX + (i + 1) * m_nCellWidth + i * m_nFrameWidth,
                                     m_nCellOriginY, m_nFrameWidth, nSeparatorHeight, pLeft);
    const CPicture* pTop = m_gridFrame.Get(kFrameTop);
    const int nSeparatorWidth = m_nWidth - (m_nFrameSides & kFrameSideLeft ? 2 * m_nFrameWidth : 0);
    for (int i = 0; pTop && i < m_nRows - 1 && m_nFrameHeight > 0 && nSeparatorWidth > 0; ++i)
        m_pSurface->DrawPictureTiled(m_nCellOriginX,
                                     m_nCellOriginY + (i + 1) * m_nCellHeight + i * m_nFrameHeight,
                                     nSeparatorWidth, m_nFrameHeight, pTop);
    if (m_nFrameSides)
        DrawFrameSides(m_pSurface, m_gridFrame, 0, m_nX, m_nY, m_nWidth, m_nHeight, m_nFrameSides, 0);
    for (int nRow = 0; nRow < m_nRows; ++nRow)
    {
        for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
            DrawCell(nColumn, nRow);
    }
}

void CGameItemGrid::DrawCell(int nColumn, int nRow)
{
    const int nIndex = m_nFirstShown + nRow * m_nColumns + nColumn;
    // Places past the last cell keep the background that Draw has painted.
    if (!m_pSurface || nIndex < 0 || nIndex >= m_cells.GetCount())
        return;
    const CGameGridCell* pCell = m_cells.GetAt(nIndex);
    if (!pCell->m_pPicture)
        return;
    const int cx = m_nCellOriginX + nColumn * (m_nCellWidth + m_nFrameWidth);
    const int cy = m_nCellOriginY + nRow * (m_nCellHeight + m_nFrameHeight);
    // The fill wipes the old picture, text and selection frame, which lets RedrawCell repaint a
    // deselected cell without the rest of the grid.
    m_pSurface->FillRect(cx, cy, m_nCellWidth, m_nCellHeight, kCellFillColor);

    const int nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    if (IsReducedKind(nKind))
    {
        // In a shop the portrait is centred across and kept at the top, with the price drawn low
        // in the cell; otherwise it sits at the left and is centred in height. A cell 50 wide
        // leaves 5 pixels on either side of the portrait.
        if (m_bShop)
            m_pSurface->DrawPortrait40(pCell->m_pPicture, pCell->m_pPalette,
                                       cx + (m_nCellWidth - kPortraitSize) / 2, cy);
        else
            m_pSurface->DrawPortrait40(pCell->m_pPicture, pCell->m_pPalette, cx,
                                       cy + (m_nCellHeight - kPortraitSize) / 2);
    }
    else if (IsLargeScreenDeviceKind(nKind))
    {
        if (m_bShop)
            m_pSurface->DrawPictureWithPalette(pCell->m_pPicture, pCell->m_pPalette,
                                               cx + (m_nCellWidth - kPictureSize) / 2, cy + 1);
        else
            m_pSurface->DrawPictureWithPalette(pCell->m_pPicture, pCell->m_pPalette, cx + 5, cy + 3);
    }
    else
    {
        m_pSurface->DrawPictureWithPalette(pCell->m_pPicture, pCell->m_pPalette, cx, cy);
    }

    // Selected here as well because RedrawCell comes in without going through Draw.
    SelectFont();
    if (m_bShop)
        DrawPrice(pCell, cx, cy);
    if (pCell->m_nCount > 1)
        DrawCount(pCell, cx, cy);
    // The frame goes over picture and text, and keyed drawing lets them show through.
    if (nIndex == m_nSelected)
        DrawFrameSides(m_pSurface, m_selectionFrame, 1, cx, cy, m_nCellWidth, m_nCellHeight, kFrameSidesAll,
                       0);
    if (!IsShopOrBuying() && (pCell->m_nFlags & kCellEquippable) && m_pGame)
    {
        // Worn outranks unusable, and the plain equippable mark is what remains. It is drawn last,
        // so it lies on top of the selection frame.
        const int nSlot = pCell->m_nFlags & kCellEquipped   ? kEquippedMarkSlot
                          : pCell->m_nFlags & kCellUnusable ? kUnusableMarkSlot
                                                            : kEquippableMarkSlot;
        if (const CPicture* pMark = m_pGame->m_apUiPictures[nSlot])
            m_pSurface->DrawPicture(pMark, cx + 1, cy + 1);
    }
}

void CGameItemGrid::FormatPrice(const CGameGridCell* pCell, CGameString& text) const
{
    text.Empty();
    if (!m_pGame)
        return;
    m_pGame->FormatAmount(static_cast<uint32_t>(pCell->m_nValue), text);
    // On kind 17 a price of 99999 still has the coin and 100000 does not.
    if (m_pGame->m_nDeviceKind != 17 || pCell->m_nValue < kCoinlessPrice)
        text.AppendChar(kCoinGlyph);
    // Runs last because it rewrites the finished text in place. Magic and essential cells take the
    // second glyph set, which sets their prices apart.
    if (pCell->m_nFlags & (kCellMagic | kCellEssential))
        FormatNumberGlyphsAlt(text);
    else
        FormatNumberGlyphs(text);
}

void CGameItemGrid::DrawPrice(const CGameGridCell* pCell, int cx, int cy)
{
    if (!m_pFont || !m_pGame)
        return;
    const int nKind = m_pGame->m_nDeviceKind;
    CGameString text;
    FormatPrice(pCell, text);
    if (IsReducedKind(nKind))
    {
        m_pFont->DrawText(cx, cy + 38, cx + m_nCellWidth, cy + 53, text.GetString(), CGameFont::kAlignCenter,
                          false, nullptr, nullptr);
        return;
    }
    // Kind 15 is tested first, so it takes 52 whether or not it also counts as a large screen.
    const int nTop = nKind == 15 ? 52 : (IsLargeScreenDeviceKind(nKind) ? 47 : 49);
    m_pFont->DrawText(cx, cy + nTop, cx + m_nCellWidth, cy + 64, text.GetString(), CGameFont::kAlignCenter,
                      false, nullptr, nullptr);
}

void CGameItemGrid::DrawCount(const CGameGridCell* pCell, int cx, int cy)
{
    if (!m_pFont || !m_pGame)
        return;
    const int nKind = m_pGame->m_nDeviceKind;
    CGameString text;
    text.Format("%u", static_cast<int>(pCell->m_nCount));
    FormatNumberGlyphsAlt(text);
    // For the same device kind the count starts higher in the cell than the price does, and its
    // right edge is pulled in by 3 pixels.
    const int nTop = IsReducedKind(nKind) ? 25 : (IsLargeScreenDeviceKind(nKind) ? 33 : 35);
    m_pFont->DrawText(cx, cy + nTop, cx + m_nCellWidth - 3, cy + 50, text.GetString(), CGameFont::kAlignRight,
                      false, nullptr, nullptr);
}

uint16_t CGameItemGrid::OnKey(uint16_t nKey)
{
    // Cleared on each key, even one the grid does not handle, so that a request found set belongs
    // to the latest event.
    m_bEquipRequest = 0;
    m_bUseRequest = 0;
    const int nCount = m_cells.GetCount();
    if (nCount == 0)
        return 0;
    switch (nKey)
    {
    case kGridKeyUp:
        // From the first row, or with nothing selected, this goes to cell 0: with 4 columns, 6
        // goes to 2 and 2 goes to 0.
        SetSelection(m_nSelected < m_nColumns ? 0 : m_nSelected - m_nColumns);
        return m_nId;
    case kGridKeyDown:
        // Stops at the last cell: with 4 columns and 10 cells, 8 goes to 9.
        SetSelection(std::min(m_nSelected + m_nColumns, nCount - 1));
        return m_nId;
    case kGridKeyLeft:
    case kGridKeyPrevious:
        // The id is answered even when the selection cannot move, so the form still gets a
        // command.
        if (m_nSelected > 0)
            SetSelection(m_nSelected - 1);
        return m_nId;
    case kGridKeyRight:
    case kGridKeyNext:
        if (m_nSelected < nCount - 1)
            SetSelection(m_nSelected + 1);
        return m_nId;
    case kGridKeyUse:
        // In a shop or while buying neither request is set, and the form gets just the id and
        // decides what it means.
        if (!IsShopOrBuying() && m_pSelected)
        {
            if (m_pSelected->m_nFlags & kCellEquippable)
                m_bEquipRequest = 1;
            else
                m_bUseRequest = 1;
        }
        if (m_pForm)
            m_pForm->ResetInputTick();
        return m_nId;
    default:
        return 0;
    }
}

uint16_t CGameItemGrid::OnPen(int x, int y, int bDown, int bMove)
{
    // A cell is chosen on the press; drags and releases leave selection and requests untouched.
    if (!bDown || bMove)
        return 0;
    m_bEquipRequest = 0;
    m_bUseRequest = 0;
    for (int nRow = 0; nRow < m_nRows; ++nRow)
    {
        for (int nColumn = 0; nColumn < m_nColumns; ++nColumn)
        {
            const int cx = m_nCellOriginX + nColumn * (m_nCellWidth + m_nFrameWidth);
            const int cy = m_nCellOriginY + nRow * (m_nCellHeight + m_nFrameHeight);
            // The right and bottom edges are exclusive, and a press on a separator matches no cell
            // and ends in the final return 0.
            if (x < cx || x >= cx + m_nCellWidth || y < cy || y >= cy + m_nCellHeight)
                continue;
            const int nIndex = m_nFirstShown + nRow * m_nColumns + nColumn;
            // A press on an empty place keeps the selection and gives no command.
            if (nIndex >= m_cells.GetCount())
                return 0;
            const int nOld = m_nSelected;
            // The selection is dropped before the old cell is redrawn, or DrawCell would frame it
            // again, and the new index is set before its own redraw so that the frame appears. At
            // most these two cells are painted; an old cell on another page is skipped by
            // RedrawCell.
            m_nSelected = -1;
            m_pSelected = nullptr;
            RedrawCell(nOld);
            m_nSelected = nIndex;
            RedrawCell(nIndex);
            m_pSelected = m_cells.GetAt(nIndex);
            if (m_pForm)
                m_pForm->ResetInputTick();
            return m_nId;
        }
    }
    return 0;
}
