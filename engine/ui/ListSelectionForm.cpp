/*
 * Builds a modal-style dialog around a list box that the caller owns, and yields the chosen row's
 * key. Setup measures the title, derives the dialog's size from it and the list, places the parts
 * and registers them as controls. Commands from the page buttons are used up here by scrolling the
 * list and return 0, while other commands set the result and are passed back to the caller.
 */
#include "engine/ui/ListSelectionForm.h"

#include "engine/game/Game.h"
#include "engine/imaging/GameFont.h"
#include "engine/ui/FrameHelpers.h"
#include "engine/ui/ListBox.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int kAreaWidth = 380; // the first-person view the dialog is laid out on
constexpr int kAreaHeight = 320;
constexpr int kWidestTitle = 340;
constexpr int kPagingRows = 9; // lists of this many rows or more get page buttons
constexpr int kUiSlotPageUp = 59;
constexpr int kUiSlotPageDown = 61;
constexpr uint32_t kTitleAlign = 9;
constexpr int kTitleFace = 1;
constexpr uint32_t kTitleText = 0x161616;
constexpr uint32_t kTitleBack = 0x94D6E7;

} // namespace

CListSelectForm::CListSelectForm() = default;

void CListSelectForm::Setup(CGameListBox* pList, const char* pTitle)
{
    // Setup runs again on every Reposition, so the old controls must go first or they would be
    // registered twice.
    RemoveAllControls();
    m_pList = pList;
    m_bPaging = 0;
    // The title may be the label's own text (Reposition): keep a copy before the label changes.
    const std::string title = pTitle ? pTitle : "";
    if (!pList)
        return;

    m_ok.Attach(this);
    m_ok.Setup("Ok", kListSelectOk, 0, 0);
    m_cancel.Attach(this);
    m_cancel.Setup("Cancel", kListSelectCancel, 0, 0);

    CPicture* const* pSlots = m_pGame ? m_pGame->m_apUiPictures : nullptr;
    m_pageUp.Attach(this);
    m_pageUp.SetPictureSet(pSlots ? pSlots + kUiSlotPageUp : nullptr, kListSelectPageUp, 0, 0);
    m_pageUp.m_bKeyed = 1;
    m_pageDown.Attach(this);
    m_pageDown.SetPictureSet(pSlots ? pSlots + kUiSlotPageDown : nullptr, kListSelectPageDown, 0, 0);
    m_pageDown.m_bKeyed = 1;

    m_title.Attach(this);
    m_title.Setup(title.c_str(), kTitleAlign, kTitleFace, kTitleText, kTitleBack);

    // The title starts at the list's width and is widened only if it wraps, up to 340. For a list
    // 120 wide and a title 200 wide it becomes 201 and fits on one line; a title 500 wide gets 340
    // and is measured again for its line count.
    int nTitleWidth = pList->m_nWidth;
    int nWidest = 0;
    int nLines = 0;
    int nFontHeight = 0;
    if (m_pFont)
    {
        m_pFont->SetFont(kTitleFace, kTitleText, kTitleBack);
        m_pFont->MeasureText(title.c_str(), nTitleWidth, nWidest, nLines);
        if (nLines > 1 && nTitleWidth < kWidestTitle)
        {
            nTitleWidth = std::min(m_pFont->GetTextWidth(title.c_str()) + 1, kWidestTitle);
            m_pFont->MeasureText(title.c_str(), nTitleWidth, nWidest, nLines);
            nTitleWidth = std::max(nTitleWidth, nWidest);
        }
        nFontHeight = m_pFont->GetHeight();
    }
    pList->m_nWidth = static_cast<uint16_t>(std::clamp(nTitleWidth, 0, 0xFFFF));
    // Half a line of space separates title and list: two lines of height 12 give 24 + 6 = 30.
    const int nTitleHeight = nFontHeight * nLines + nFontHeight / 2;

    // The contents keep 50 pixels from either side, so a title width of 201 gives a dialog 301
    // wide. The minimum of 180 leaves the list at least 80.
    m_nWidth = std::max(nTitleWidth + 100, 180);
    m_nHeight = std::max(pList->m_nHeight + nTitleHeight + 82 + m_ok.m_nHeight + 20, 154);
    m_nX = (kAreaWidth - m_nWidth) / 2;
    // A third of the spare height goes above the dialog: with a height of 218 it starts at (320 -
    // 218) / 3 = 34.
    m_nY = (kAreaHeight - m_nHeight) / 3;

    // The caller's list is moved and resized here, and a later Reposition starts from this new
    // width, not from the one first passed in.
    pList->SetRect(m_nX + 50, m_nY + nTitleHeight + 41, m_nWidth - 100, pList->m_nHeight);
    m_title.SetRect(m_nX + 50, m_nY + 41, nTitleWidth, nTitleHeight);
    m_title.Setup(title.c_str(), kTitleAlign, kTitleFace, kTitleText, kTitleBack);

    const int nGap = m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind) ? 3 : 5;
    const int nRowWidth = m_ok.m_nWidth + nGap + m_cancel.m_nWidth;
    const int nRowX = (m_nWidth - nRowWidth) / 2 + m_nX;
    const int nRowY = m_nY + m_nHeight - 70;
    m_ok.SetPosition(nRowX, nRowY);
    m_cancel.SetPosition(nRowX + m_ok.m_nWidth + nGap, nRowY);

    AddControl(pList);
    AddControl(&m_title);
    AddControl(&m_ok);
    AddControl(&m_cancel);
    // On a shorter list the page buttons are never added as controls, and m_bPaging keeps Draw and
    // OnCommand from using them. They sit 5 pixels right of the list, level with its top and
    // bottom.
    if (pList->m_items.GetCount() >= kPagingRows)
    {
        m_bPaging = 1;
        const int nPageX = pList->m_nX + pList->m_nWidth + 5;
        m_pageUp.SetRect(nPageX, pList->m_nY, 20, 12);
        AddControl(&m_pageUp);
        m_pageDown.SetRect(nPageX, pList->m_nY + pList->m_nHeight - 12, 20, 12);
        AddControl(&m_pageDown);
    }
}

void CListSelectForm::Reposition()
{
    const std::string title = m_title.m_text.GetString() ? m_title.m_text.GetString() : "";
    Setup(m_pList, title.c_str());
}

void CListSelectForm::Draw()
{
    DrawFrame(m_pSurface, DialogFramePieces(m_pGame), 1, m_nX, m_nY, m_nWidth, m_nHeight);
    if (!m_pList)
        return;
    m_title.Draw();
    m_pList->Draw();
    m_ok.Draw();
    m_cancel.Draw();
    if (m_bPaging)
    {
        m_pageUp.Draw();
        m_pageDown.Draw();
    }
}

int CListSelectForm::OnCommand(uint16_t nCommand)
{
    if (m_bPaging && m_pList && nCommand == kListSelectPageUp)
    {
        if (m_pList->m_nFirstShown <= 0)
            return 0;
        m_pList->PageUp();
        Draw();
        return 0;
    }
    if (m_bPaging && m_pList && nCommand == kListSelectPageDown)
    {
        // On the last page the command is still used up, but nothing is moved or redrawn.
        if (int64_t{m_pList->m_nFirstShown} + m_pList->m_nRowsPerPage >= m_pList->m_items.GetCount())
            return 0;
        m_pList->PageDown();
        Draw();
        return 0;
    }
    // Any command other than "Ok" clears the result, so a key from an earlier run can't be
    // mistaken for a new choice. "Ok" with no row selected also gives an empty key.
    m_result.Assign(nCommand == kListSelectOk && m_pList ? m_pList->GetSelectedKey() : "");
    return nCommand;
}

int CListSelectForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}
