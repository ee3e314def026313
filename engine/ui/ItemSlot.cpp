/*
 * Draws one item picture with its count and mark, and a body picture with the player's equipment
 * laid over it, both sized by device kind. KindGroup sorts the game's device kind into four
 * groups, and the group picks cell sizes, drawing calls and text positions. SetItem stores what
 * the single slot shows and asks for a redraw, and Draw later paints from those fields. The doll
 * needs Layout first: it copies the group's slot places into the arrays that both Draw and OnPen
 * read. Items are not stored in the doll but looked up from the player at each Draw.
 */
#include "engine/ui/ItemSlot.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

namespace
{

constexpr int kSmallCell = 40;
constexpr int kLargeCell = 50;
constexpr int kAmmunitionSlot = 12; // has no place on the doll

// The device kind groups of the single-item widgets.
enum EKindGroup
{
    kGroupLarge, // 9, 10, 11, 14, 15
    kGroupTiny,  // 5, 8
    kGroupSmall, // 2, 6, 7, 12, 13, 16
    kGroupOther,
};

// A null game counts as kind 0, which lands in kGroupOther like any kind not listed. The result
// also indexes kDollPlaces and kDollItemSize, so the enum order must match the rows of both.
EKindGroup KindGroup(const CGame* pGame)
{
    switch (pGame ? pGame->m_nDeviceKind : 0)
    {
    case 9:
    case 10:
    case 11:
    case 14:
    case 15:
        return kGroupLarge;
    case 5:
    case 8:
        return kGroupTiny;
    case 2:
    case 6:
    case 7:
    case 12:
    case 13:
    case 16:
        return kGroupSmall;
    default:
        return kGroupOther;
    }
}

struct SlotPlace
{
    int16_t x;
    int16_t y;
};

// Places of slots 0..13 by kind group (in EKindGroup order); slots 0 and 12 have none.
constexpr SlotPlace kDollPlaces[4][kDollSlotCount] = {
    {{0, 0},
     {85, 6},
     {164, 66},
     {8, 7},
     {8, 66},
     {164, 128},
     {8, 128},
     {85, 72},
     {159, 198},
     {11, 198},
     {85, 125},
     {85, 195},
     {0, 0},
     {164, 7}},
    {{0, 0},
     {33, 2},
     {64, 25},
     {3, 2},
     {3, 25},
     {64, 50},
     {3, 50},
     {33, 28},
     {62, 77},
     {4, 77},
     {33, 48},
     {33, 76},
     {0, 0},
     {64, 2}},
    {{0, 0},
     {51, 3},
     {99, 39},
     {5, 4},
     {5, 39},
     {99, 77},
     {5, 77},
     {51, 43},
     {96, 118},
     {7, 118},
     {51, 74},
     {51, 116},
     {0, 0},
     {99, 4}},
    {{0, 0},
     {66, 4},
     {128, 51},
     {6, 5},
     {6, 51},
     {128, 100},
     {6, 100},
     {66, 56},
     {124, 154},
     {8, 154},
     {66, 97},
     {66, 152},
     {0, 0},
     {128, 5}},
};

// Side of an item's square in EKindGroup order. kGroupOther uses 40 here, although its single-item
// cell is 50.
constexpr int kDollItemSize[4] = {50, 20, 30, 40};

// Slots 0 and 12 hold {0, 0} in the table, so without this test they would act as squares in the
// doll's top left corner.
bool HasDollPlace(int nSlot)
{
    return nSlot >= 1 && nSlot < kDollSlotCount && nSlot != kAmmunitionSlot;
}

} // namespace

// CGameItemSlot

void CGameItemSlot::SetItem(CPicture* pPicture, CPalette* pPalette, uint32_t nBackgroundColor, int nCount,
                            int bMarked)
{
    m_pPicture = pPicture;
    m_pPalette = pPalette;
    m_nBackgroundColor = nBackgroundColor;
    m_nCount = nCount;
    m_bMarked = bMarked;
    // With a null picture the stored width and height keep the values of the previous item.
    if (pPicture)
    {
        pPicture->Lock();
        m_nPictureWidth = pPicture->GetWidth();
        m_nPictureHeight = pPicture->GetHeight();
    }
    const EKindGroup group = KindGroup(m_pGame);
    // Tiny and small kinds share the 40 cell, the other two groups get 50. The group depends on
    // m_pGame, so the game must be set before this call.
    m_nCellWidth = group == kGroupTiny || group == kGroupSmall ? kSmallCell : kLargeCell;
    m_nCellHeight = m_nCellWidth;
    Invalidate();
}

void CGameItemSlot::SetMarked(int bMarked)
{
    m_bMarked = bMarked;
    Invalidate();
}

void CGameItemSlot::Draw()
{
    if (!m_pSurface || !m_pGame)
        return;
    const int x = m_nX;
    const int y = m_nY;
    // The background is needed where the cell leaves part of the widget uncovered, or when there
    // is no item. A 50 cell in a widget 60 wide is filled first, while one in a 50 by 50 widget
    // with a picture is not.
    if (m_nCellWidth < m_nWidth || m_nCellHeight < m_nHeight || !m_pPicture)
        m_pSurface->FillRect(x, y, m_nWidth, m_nHeight, PackedColorTo565(m_nBackgroundColor));
    const EKindGroup group = KindGroup(m_pGame);
    const bool bSmall = group == kGroupTiny || group == kGroupSmall;
    const CPicture* pEmpty = m_pGame->m_apUiPictures[kEmptySlotPictureSlot];
    // Small cells are drawn at the widget's corner without centring.
    if (bSmall && m_pPicture)
        m_pSurface->DrawPortrait40(m_pPicture, m_pPalette, x, y);
    else if (bSmall && pEmpty)
        m_pSurface->DrawPicture(pEmpty, x, y);
    else
    {
        // Large kinds use a fixed inset of 5 and 3, the rest centre the cell: a widget 60 wide
        // with a 50 cell gives (60 - 50) / 2 = 5.
        const int nLeft = group == kGroupLarge ? x + 5 : x + (m_nWidth - m_nCellWidth) / 2;
        const int nTop = group == kGroupLarge ? y + 3 : y + (m_nHeight - m_nCellHeight) / 2;
        if (m_pPicture)
            m_pSurface->DrawPictureWithPalette(m_pPicture, m_pPalette, nLeft, nTop);
        else if (pEmpty)
            m_pSurface->DrawPicture(pEmpty, nLeft, nTop);
    }
    // An empty slot shows neither count nor mark, even if they are set.
    if (!m_pPicture)
        return;
    // A single item shows no number; the count appears from 2 on.
    if (m_nCount > 1 && m_pFont)
    {
        CGameString text;
        text.Format("%u", m_nCount);
        FormatNumberGlyphsAlt(text);
        if (bSmall)
            m_pFont->DrawText(x, y + 25, x + m_nWidth - 3, y + 50, text.GetString(), CGameFont::kAlignRight,
                              false, nullptr, nullptr);
        else if (group == kGroupLarge)
            m_pFont->DrawText(x, y + 38, x + 60, y + 53, text.GetString(), CGameFont::kAlignRight, false,
                              nullptr, nullptr);
        else
            m_pFont->DrawText(x, y + 35, x + m_nCellWidth - 3, y + 50, text.GetString(),
                              CGameFont::kAlignRight, false, nullptr, nullptr);
    }
    // Drawn last, so the mark lies over the picture and the count.
    if (m_bMarked)
    {
        if (const CPicture* pMark = m_pGame->m_apUiPictures[kSlotMarkPictureSlot])
            m_pSurface->DrawPictureKeyed(pMark, group == kGroupLarge ? x + 10 : x, y);
    }
}

// CGameEquipmentDoll

void CGameEquipmentDoll::Layout()
{
    // The places are fixed here but ItemSize works out the group at each call, so a change of
    // device kind needs a new Layout to keep both in step.
    const EKindGroup group = KindGroup(m_pGame);
    for (int nSlot = 0; nSlot < kDollSlotCount; ++nSlot)
    {
        m_slotX[nSlot] = kDollPlaces[group][nSlot].x;
        m_slotY[nSlot] = kDollPlaces[group][nSlot].y;
    }
    m_nSelectedSlot = 0;
}

int CGameEquipmentDoll::ItemSize() const
{
    return kDollItemSize[KindGroup(m_pGame)];
}

void CGameEquipmentDoll::Draw()
{
    if (!m_pSurface || !m_pGame)
        return;
    if (const CPicture* pBody = m_pGame->m_apUiPictures[kDollBodyPictureSlot])
        m_pSurface->DrawPicture(pBody, m_nX, m_nY);
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
    const CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    const int nSize = ItemSize();
    for (int nSlot = 1; nSlot < kDollSlotCount; ++nSlot)
    {
        const CItem* pStack = pPlayer->m_pEquipment[nSlot];
        if (!HasDollPlace(nSlot) || !pStack || !pStack->m_pType)
            continue;
        const CItemType* pType = pStack->m_pType;
        // The picture comes from the base type and the palette from the item type, so item types
        // of one base can share a picture in different colours.
        const CBaseItemType* pBase = table.FindBaseItemType(pType->GetBaseType());
        const CPicture* pPicture = pBase && pBase->GetInventoryPicture()
                                       ? catalog.FindPicture(pBase->GetInventoryPicture())
                                       : nullptr;
        // An item without a catalogue picture is skipped along with its mark, leaving the body
        // visible there.
        if (!pPicture)
            continue;
        const char* pPaletteId = pType->GetInventoryPalette();
        // A missing or empty palette id gives null, the picture's own palette.
        const CPalette* pPalette = pPaletteId && *pPaletteId ? catalog.FindPalette(pPaletteId) : nullptr;
        const int x = m_nX + m_slotX[nSlot];
        const int y = m_nY + m_slotY[nSlot];
        switch (nSize)
        {
        case 20:
            m_pSurface->DrawPortrait20(pPicture, pPalette, x, y);
            break;
        case 30:
            m_pSurface->DrawPortrait30(pPicture, pPalette, x, y);
            break;
        case 40:
            m_pSurface->DrawPortrait40(pPicture, pPalette, x, y);
            break;
        default:
            m_pSurface->DrawPictureWithPalette(pPicture, pPalette, x, y);
            break;
        }
        // The marks follow the slot order: kSlotBelt takes picture 410, the next slot 411 and the
        // one after it 412.
        if (nSlot >= kSlotBelt && nSlot <= kSlotRing2)
        {
            if (const CPicture* pMark = m_pGame->m_apUiPictures[kDollBeltMarkSlot + nSlot - kSlotBelt])
                m_pSurface->DrawPictureKeyed(pMark, x, y);
        }
    }
}

uint16_t CGameEquipmentDoll::OnPen(int x, int y, int bDown, int bMove)
{
    // Only a fresh press selects; releases and moves return 0 and leave the selection alone.
    if (!bDown || bMove)
        return 0;
    const int nSize = ItemSize();
    for (int nSlot = 1; nSlot < kDollSlotCount; ++nSlot)
    {
        if (!HasDollPlace(nSlot))
            continue;
        const int nLeft = m_nX + m_slotX[nSlot];
        const int nTop = m_nY + m_slotY[nSlot];
        // The right and bottom edges are outside: on a large kind slot 1 covers x 85 to 134 and y
        // 6 to 55 from the doll's corner. The squares of a group do not overlap, so the first hit
        // is the only one. An empty slot can be selected too, since the equipment is not checked.
        if (x >= nLeft && x < nLeft + nSize && y >= nTop && y < nTop + nSize)
        {
            m_nSelectedSlot = nSlot;
            return m_nId;
        }
    }
    // A press beside the squares keeps the earlier selection.
    return 0;
}
