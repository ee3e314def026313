/*
 * Keeps rows of text, paints one page of them and turns keys and pen touches into a selection. The
 * font set first fixes the row height, rows are then appended, and UpdateLayout or FitToContents
 * derives how many rows make a page. The key, selecting and paging methods change the selection
 * together with the first shown row, and painting starts from that row. Input handlers return the
 * widget's id when something happened and leave the kind of event in m_nActivation, so the caller
 * has to read both.
 */
#include "engine/ui/ListBox.h"

#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/PictureWidgets.h"

#include <algorithm>
#include <cstring>

CGameListBox::CGameListBox()
{
    m_nInputMask = kWidgetInputKeys | kWidgetInputPen;
}

// Besides storing the colours this turns the right column off and drops the selection, so it has
// to run before SetIconColumn or SetTextColumn. With no font attached the row height keeps its old
// value, at first 0, and with 0 no row is painted or hit by the pen.
void CGameListBox::SetFont(int nFace, uint32_t nTextColor, uint32_t nBackgroundColor,
                           const CPicture* pBackground)
{
    m_nFace = nFace;
    m_nTextColor = nTextColor;
    m_nBackgroundColor = nBackgroundColor;
    m_pBackground = pBackground;
    if (m_pFont)
    {
        m_pFont->SetFont(nFace, nTextColor, nBackgroundColor);
        m_nRowHeight = m_pFont->GetHeight() + 1;
    }
    m_bBackground = 1;
    m_bFrame = 1;
    m_bRightColumn = 0;
    m_nSelection = -1;
}

void CGameListBox::SetShadow(uint32_t nColor)
{
    m_bShadow = 1;
    m_nShadowColor = nColor;
}

void CGameListBox::SetSelectionColors(uint32_t nTextColor, uint32_t nBarColor)
{
    m_bSelectionColors = 1;
    m_nSelectedTextColor = nTextColor;
    m_nSelectedBarColor = nBarColor;
}

// The picture array is kept by pointer, so it must stay alive as long as the list draws. A null
// array leaves the column in text mode, because Draw tells the two modes apart by m_ppIcons alone.
void CGameListBox::SetIconColumn(int nWidth, CPicture* const* ppIcons, int nIconCount)
{
    m_bRightColumn = 1;
    m_nRightColumnWidth = nWidth;
    m_ppIcons = ppIcons;
    m_nIconCount = ppIcons ? std::max(0, nIconCount) : 0;
}

void CGameListBox::SetTextColumn(int nWidth)
{
    m_bRightColumn = 1;
    m_nRightColumnWidth = nWidth;
    m_ppIcons = nullptr;
    m_nIconCount = 0;
}

// Adding a row touches neither the selection nor the page size. After filling an empty list call
// UpdateLayout or FitToContents, or the selection stays at -1.
void CGameListBox::Append(const char* pKey, const char* pText, int32_t nValue, uint8_t nIcon,
                          const char* pRightText)
{
    CGameListItem item;
    item.m_Key.Assign(pKey);
    item.m_Text.Assign(pText);
    item.m_nValue = nValue;
    item.m_nIcon = nIcon;
    item.m_RightText.Assign(pRightText);
    m_items.Add(item);
    Invalidate();
}

void CGameListBox::AddItem(const char* pKey, const char* pText, uint8_t nIcon)
{
    Append(pKey, pText, 0, nIcon, nullptr);
}

void CGameListBox::AddString(int32_t nValue, const char* pText)
{
    Append(nullptr, pText, nValue, 0, nullptr);
}

void CGameListBox::AddItemWithColumn(const char* pKey, const char* pText, const char* pRightText)
{
    Append(pKey, pText, 0, 0, pRightText);
}

void CGameListBox::SetItem(int nIndex, const char* pKey, const char* pText, uint8_t nIcon)
{
    if (nIndex < 0 || nIndex >= m_items.GetCount())
        return;
    CGameListItem* pItem = m_items.GetAt(nIndex);
    pItem->m_Key.Assign(pKey);
    pItem->m_Text.Assign(pText);
    pItem->m_nIcon = nIcon;
    // The row may have carried a right text from an earlier use; without this it would show again
    // in a text column. The row's m_nValue is left as it was.
    pItem->m_RightText.Empty();
    Invalidate();
}

void CGameListBox::SetItemWithColumn(int nIndex, const char* pKey, const char* pText, const char* pRightText)
{
    if (nIndex < 0 || nIndex >= m_items.GetCount())
        return;
    CGameListItem* pItem = m_items.GetAt(nIndex);
    pItem->m_Key.Assign(pKey);
    pItem->m_Text.Assign(pText);
    pItem->m_nIcon = 0;
    pItem->m_RightText.Assign(pRightText);
    Invalidate();
}

void CGameListBox::ResetContent()
{
    while (m_items.GetCount() > 0)
        m_items.RemoveAt(m_items.GetCount() - 1);
    m_nSelection = -1;
    m_nFirstShown = 0;
    Invalidate();
}

// Counts the whole rows that fit: a height of 100 with rows of 13 gives 7. The selection survives
// only if bKeepSelection is set and it still names a row; otherwise it goes to row 0, or to -1 in
// an empty list. Call it again after changing the height, the font or the number of rows.
void CGameListBox::UpdateLayout(int bKeepSelection)
{
    m_nRowsPerPage = m_nRowHeight > 0 ? m_nHeight / m_nRowHeight : 0;
    m_nFirstShown = 0;
    const int nCount = m_items.GetCount();
    if (nCount > 0 && (!bKeepSelection || m_nSelection < 0))
        m_nSelection = 0;
    if (m_nSelection >= nCount)
        m_nSelection = nCount > 0 ? 0 : -1;
    ScrollToSelection();
}

// Sizes the widget from its rows instead of fitting rows into a given size, so SetFont must have
// set the row height before. With 8 rows of height 13, a widest text of 90 and nMaxRows 5, the
// list becomes 100 wide and 65 high. An empty list ends up 10 wide and 0 high with no selection.
void CGameListBox::FitToContents(int nMaxWidth, int nMaxRows)
{
    m_nFirstShown = 0;
    int nWidest = 0;
    if (m_pFont)
    {
        m_pFont->SetFont(1, m_nTextColor, m_nBackgroundColor);
        for (int i = 0; i < m_items.GetCount(); ++i)
        {
            int nWidth = 0;
            int nLines = 0;
            m_pFont->MeasureText(m_items.GetAt(i)->m_Text.GetString(), nMaxWidth, nWidth, nLines);
            nWidest = std::max(nWidest, nWidth);
        }
    }
    m_nWidth = static_cast<uint16_t>(std::clamp(nWidest + 10, 0, 0xFFFF));
    m_nRowsPerPage = std::max(0, std::min(nMaxRows, m_items.GetCount()));
    // The product is formed in 64 bits and clamped because the height is a 16-bit field that would
    // otherwise wrap.
    m_nHeight = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{m_nRowsPerPage} * m_nRowHeight, 0, 0xFFFF));
    m_nSelection = m_items.GetCount() > 0 ? 0 : -1;
    Invalidate();
}

const CGameListItem* CGameListBox::Selected() const
{
    if (m_nSelection < 0 || m_nSelection >= m_items.GetCount())
        return nullptr;
    return m_items.GetAt(m_nSelection);
}

const char* CGameListBox::GetSelectedKey() const
{
    const CGameListItem* pItem = Selected();
    return pItem ? pItem->m_Key.GetString() : "";
}

const char* CGameListBox::GetSelectedText() const
{
    const CGameListItem* pItem = Selected();
    return pItem ? pItem->m_Text.GetString() : "";
}

int32_t CGameListBox::GetSelectedValue() const
{
    const CGameListItem* pItem = Selected();
    return pItem ? pItem->m_nValue : 0;
}

// The first row with an equal key wins. A null or unknown key selects row 0, so the caller can't
// tell a miss from a match on the first row.
void CGameListBox::SelectByKey(const char* pKey)
{
    const int nCount = m_items.GetCount();
    m_nSelection = nCount > 0 ? 0 : -1;
    for (int i = 0; pKey && i < nCount; ++i)
    {
        if (std::strcmp(m_items.GetAt(i)->m_Key.GetString(), pKey) == 0)
        {
            m_nSelection = i;
            break;
        }
    }
    ScrollToSelection();
}

// Rows added with a key instead of a value hold 0, so looking for 0 stops at the first of those. A
// miss selects row 0, as in SelectByKey.
void CGameListBox::SelectByValue(int32_t nValue)
{
    const int nCount = m_items.GetCount();
    m_nSelection = nCount > 0 ? 0 : -1;
    for (int i = 0; i < nCount; ++i)
    {
        if (m_items.GetAt(i)->m_nValue == nValue)
        {
            m_nSelection = i;
            break;
        }
    }
    ScrollToSelection();
}

// An index past the end selects the last row, unlike UpdateLayout, which goes back to the first. A
// negative index clears the selection.
void CGameListBox::SetSelection(int nIndex)
{
    const int nCount = m_items.GetCount();
    if (nCount == 0)
        m_nSelection = -1;
    else if (nIndex >= nCount)
        m_nSelection = nCount - 1;
    else
        m_nSelection = std::max(nIndex, -1);
    ScrollToSelection();
}

// Pages start at multiples of the page size, and integer division finds the right one: row 17 with
// 7 rows a page gives 17 / 7 = 2, so row 14 comes first. With no page size yet the selected row
// itself becomes the first.
void CGameListBox::ScrollToSelection()
{
    if (m_nSelection < 0)
        m_nFirstShown = 0;
    else if (m_nRowsPerPage > 0)
        m_nFirstShown = m_nSelection / m_nRowsPerPage * m_nRowsPerPage;
    else
        m_nFirstShown = m_nSelection;
    Invalidate();
}

// The selection follows to the top row of the new page. With 20 rows and 7 a page the first row
// goes 0, 7, 14 and then stays, as 21 is past the end.
void CGameListBox::PageDown()
{
    // A page past the last row would leave the selection on no row: nothing moves.
    const int64_t nFirst = int64_t{m_nFirstShown} + m_nRowsPerPage;
    if (nFirst < m_items.GetCount())
    {
        m_nFirstShown = static_cast<int32_t>(nFirst);
        m_nSelection = m_nFirstShown;
    }
    Invalidate();
}

void CGameListBox::PageUp()
{
    // Stopping at 0 matters when the first row isn't a multiple of the page size: 3 - 7 would
    // otherwise give a negative row.
    m_nFirstShown = static_cast<int32_t>(std::max<int64_t>(0, int64_t{m_nFirstShown} - m_nRowsPerPage));
    m_nSelection = m_items.GetCount() > 0 ? m_nFirstShown : -1;
    Invalidate();
}

// Up and down wrap around the ends, and from no selection both go to row 0. They report the id
// even for an empty list, with m_nActivation 0. The use key without a selected row falls through
// and returns 0, as unknown keys do.
uint16_t CGameListBox::OnKey(uint16_t nKey)
{
    const int nCount = m_items.GetCount();
    if (nKey == kListKeyUp || nKey == kListKeyDown)
    {
        if (nCount == 0)
            m_nSelection = -1;
        else if (nKey == kListKeyUp)
            m_nSelection = m_nSelection < 0 ? 0 : (m_nSelection == 0 ? nCount - 1 : m_nSelection - 1);
        else
            m_nSelection = m_nSelection >= 0 && m_nSelection < nCount - 1 ? m_nSelection + 1 : 0;
        ScrollToSelection();
        m_nActivation = 0;
        return m_nId;
    }
    if (nKey == kListKeyUse && Selected())
    {
        m_nActivation = 1;
        return m_nId;
    }
    return 0;
}

uint16_t CGameListBox::OnPen(int x, int y, int bDown, int)
{
    int nRow = -1;
    if (Contains(x, y) && m_nRowHeight > 0)
    {
        const int nOnPage = (y - m_nY) / m_nRowHeight;
        const int64_t nRow64 = int64_t{m_nFirstShown} + nOnPage;
        // The bottom of the touched row must lie inside the widget, so the strip below the last
        // whole row hits nothing. With a height of 100 and rows of 13, a touch 95 pixels down
        // gives row 7 on the page, whose bottom is 104, and is refused.
        const int64_t nRowBottom = int64_t{nOnPage + 1} * m_nRowHeight;
        if (nRow64 < m_items.GetCount() && nRowBottom <= m_nHeight)
            nRow = static_cast<int>(nRow64);
    }
    if (nRow < 0)
    {
        if (!m_bDropSelectionOutside)
            return 0;
        m_nSelection = -1;
        Draw();
        m_nActivation = -1;
        return m_nId;
    }
    // A press on a row selects it with m_nActivation 0, and repeated calls with the pen held there
    // are ignored. The release on that same row then counts as activation if m_bActivateOnTap is
    // set.
    if (nRow == m_nSelection && (bDown || !m_bActivateOnTap))
        return 0;
    m_nSelection = nRow;
    Draw();
    m_nActivation = bDown ? 0 : 1;
    return m_nId;
}

void CGameListBox::Draw()
{
    if (!m_pSurface)
        return;
    const int x = m_nX;
    const int y = m_nY;
    const int w = m_nWidth;
    const int h = m_nHeight;
    if (m_bBackground)
    {
        if (m_pBackground)
            m_pSurface->DrawPictureTiled(x, y, w, h, m_pBackground);
        else
            m_pSurface->FillRect(x, y, w, h, PackedColorTo565(m_nBackgroundColor));
    }
    // The frame goes onto the game's surface, not the widget's, and lies three pixels outside the
    // rectangle on each side, so a list 100 wide gets a frame 106 wide. Leave that margin free
    // around the list.
    if (m_bFrame && m_pGame)
        DrawFrameSides(m_pGame->m_pSurface, CFramePieces{&m_pGame->m_apUiPictures[kListFrameSlot]}, 0, x - 3,
                       y - 3, w + 6, h + 6, kFrameSidesAll, 0);
    if (!m_pFont || m_nRowHeight <= 0)
        return;
    const int nTextWidth = m_bRightColumn ? w - m_nRightColumnWidth : w;
    // The last page may be short, so the end is the smaller of the page's end and the row count.
    const int64_t nEnd = std::min<int64_t>(int64_t{m_nFirstShown} + m_nRowsPerPage, m_items.GetCount());
    for (int r = std::max(0, m_nFirstShown); r < nEnd; ++r)
        DrawRow(r, y + (r - m_nFirstShown) * m_nRowHeight, nTextWidth);
}

// The order of painting matters: selection bar, shadow, text, then the right column, each over the
// one before. Draw has already checked the surface and the font.
void CGameListBox::DrawRow(int nRow, int nTop, int nTextWidth)
{
    const CGameListItem* pItem = m_items.GetAt(nRow);
    const int x = m_nX;
    const int w = m_nWidth;
    const int nRowHeight = m_nRowHeight;
    const bool bSelected = nRow == m_nSelection;
    // Without selection colours of its own the bar takes the text colour, and the text further
    // down takes the background colour, which inverts the row.
    if (bSelected)
        m_pSurface->FillRect(x, nTop, w, nRowHeight,
                             PackedColorTo565(m_bSelectionColors ? m_nSelectedBarColor : m_nTextColor));

    m_pFont->SetFont(m_nFace, m_nTextColor, m_nBackgroundColor);
    const int v = (nRowHeight - m_pFont->GetHeight()) / 2;
    const char* pText = pItem->m_Text.GetString();
    if (m_bShadow)
    {
        m_pFont->SetFont(m_nFace, m_nShadowColor, m_nShadowColor);
        const int s = m_pGame && IsLargeScreenDeviceKind(m_pGame->m_nDeviceKind) ? 2 : 1;
        if (!m_bCentred)
        {
            m_pFont->DrawText(x + s + 1, nTop + v + s, x + nTextWidth - 1, nTop + nRowHeight, pText,
                              CGameFont::kSingleLine, false, nullptr, nullptr);
        }
        else
        {
            m_pFont->DrawText(x + s + 1, nTop + v + 2 * s, x + nTextWidth + 1, nTop + nRowHeight + s, pText,
                              CGameFont::kAlignCenter, false, nullptr, nullptr);
            // The centred shadow is drawn twice, the second time one pixel further right and down,
            // which makes it thicker than the shadow of left-aligned text.
            m_pFont->DrawText(x + s + 2, nTop + v + 2 * s + 1, x + nTextWidth + 1, nTop + nRowHeight + s,
                              pText, CGameFont::kAlignCenter, false, nullptr, nullptr);
        }
    }

    uint32_t nForeground = m_nTextColor;
    uint32_t nBackground = m_nBackgroundColor;
    if (bSelected && m_bSelectionColors)
    {
        nForeground = m_nSelectedTextColor;
        nBackground = m_nSelectedBarColor;
    }
    else if (bSelected)
    {
        std::swap(nForeground, nBackground);
    }
    // This setting also serves the right column's text below, so that text changes colour with the
    // selection too.
    m_pFont->SetFont(m_nFace, nForeground, nBackground);
    m_pFont->DrawText(x + 1, nTop + v + 1, x + nTextWidth - 1, nTop + nRowHeight, pText,
                      m_bCentred ? CGameFont::kAlignCenter : CGameFont::kSingleLine, false, nullptr, nullptr);

    if (!m_bRightColumn)
        return;
    const int nColumnX = x + w - m_nRightColumnWidth;
    if (m_ppIcons)
    {
        // An icon index outside the picture array, or a null entry in it, leaves the column empty
        // for this row.
        const CPicture* pIcon = pItem->m_nIcon < m_nIconCount ? m_ppIcons[pItem->m_nIcon] : nullptr;
        if (pIcon)
            m_pSurface->DrawPictureKeyed(pIcon, nColumnX, nTop);
    }
    else
    {
        m_pFont->DrawText(nColumnX, nTop, x + w - 1, nTop + nRowHeight, pItem->m_RightText.GetString(),
                          CGameFont::kSingleLine, false, nullptr, nullptr);
    }
}
