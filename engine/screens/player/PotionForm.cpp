/*
 * Shows the backpack's usable potions in a popup list, one row per potion type with its count, and
 * finds the item behind the selected row. Setup lays out the controls and has FillList group and
 * sort the potions; each row's key is the backpack index of the first potion of its type. Drink
 * and Close only go on to the parent, while GetSelectedPotion turns the selected key back into an
 * item. m_rowTypeIds runs parallel to the rows and lets that lookup notice a backpack that has
 * changed since the fill.
 */
#include "engine/screens/player/PotionForm.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/base/ValueArray.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <cerrno>
#include <cstdlib>

namespace
{

constexpr int kKeyPanel = 221;
constexpr int kKeyTitle = 16;
constexpr uint16_t kPanelFrame = 3140;
constexpr uint8_t kCategoryPotion = 8;
constexpr uint8_t kTypeUnusable = 16;
constexpr int kFace = 1;
constexpr uint32_t kTextColour = 0x00141E;
constexpr uint32_t kTitleBack = 0x585858;
constexpr uint32_t kListBack = 0x6496C8;

// The backpack's potions of one type.
struct CPotionRow
{
    const CItemType* m_pType = nullptr;
    uint32_t m_nCount = 0;
    uint32_t m_nFirstIndex = 0; // backpack index of the first of them
};

// Sorts in descending order of m_nAutoStyle: for 3 against 7 it returns 4, which puts the 7 first.
int CompareByQuality(const void* pA, const void* pB)
{
    const int a = static_cast<const CPotionRow*>(pA)->m_pType->m_nAutoStyle;
    const int b = static_cast<const CPotionRow*>(pB)->m_pType->m_nAutoStyle;
    return b - a;
}

} // namespace

void CPotionForm::Reposition()
{
    Setup();
}

void CPotionForm::Draw()
{
    InvalidateControls();
    CGameForm::Draw();
}

int CPotionForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}

void CPotionForm::Setup()
{
    // Read before the list is emptied, so that a rebuild through Reposition can select the same
    // row number again.
    const int32_t nSelection = m_list.m_nSelection;

    RemoveAllControls();
    SetFormId(kLayoutFormPotion);
    if (const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        SetPosition(pMain->m_viewRect[0] + pMain->m_viewRect[2] - m_nWidth,
                    pMain->m_viewRect[1] + pMain->m_viewRect[3] - m_nHeight);
    ClearBackground();
    Validate();

    if (PlaceWidget(m_panel, kLayoutFormPotion, kKeyPanel))
        m_panel.SetFrame(m_pGame->FindInterfaceSlots(kPanelFrame));
    if (PlaceWidget(m_title, kLayoutFormPotion, kKeyTitle))
        m_title.Setup("", kLabelLeft, kFace, kTextColour, kTitleBack);
    if (PlaceWidget(m_list, kLayoutFormPotion, kPotionList))
    {
        m_list.SetFont(kFace, kTextColour, kListBack, nullptr);
        m_list.m_bBackground = 0;
        m_list.m_bFrame = 0;
    }
    const struct
    {
        CGameButton* pButton;
        uint16_t nId;
        int nRecord;
        int nSmallRecord;
        bool bKeyed;
        bool bOnRelease;
    } buttons[] = {{&m_pageUp, kPotionPageUp, 3330, 4233, true, false},
                   {&m_pageDown, kPotionPageDown, 3332, 4235, true, false},
                   {&m_drink, kPotionDrink, 3482, 3831, false, false},
                   {&m_close, kPotionClose, 3480, 3829, false, true}};
    for (const auto& b : buttons)
    {
        b.pButton->SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(b.nRecord, b.nSmallRecord) : nullptr,
                                 b.nId, 0, 0);
        b.pButton->m_bKeyed = b.bKeyed ? 1 : 0;
        // Only the Close button has bOnRelease set; the other three send their command on the
        // press.
        b.pButton->m_bCommandOnPress = b.bOnRelease ? 0 : 1;
        PlaceWidget(*b.pButton, kLayoutFormPotion, b.nId);
    }

    // The order matters: rows first, then the layout, then the selection, and last the page
    // buttons, which read the list's scroll state.
    m_list.ResetContent();
    FillList();
    m_list.UpdateLayout(1);
    m_list.SetSelection(nSelection);
    m_title.SetText("Select a potion:");
    UpdatePageButtons();
    ResetInputTick();
    m_bReady = 1;
}

// Appends to the list without emptying it, which is left to Setup.
void CPotionForm::FillList()
{
    if (!m_pGame)
        return;
    const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
    CGameValueArray<CPotionRow> rows(4);
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        const CItem* pItem = backpack.GetItem(i);
        const CItemType* pType = pItem ? pItem->m_pType : nullptr;
        // Skips empty places, items without a type, other categories and types flagged unusable.
        if (!pType || pType->m_nCategory != kCategoryPotion || (pType->m_nFlags & kTypeUnusable))
            continue;
        bool bCounted = false;
        // Potions are grouped by type pointer. Types A, B, A at indexes 0, 1, 2 give a row for A
        // with count 2 and first index 0, and a row for B with count 1 and first index 1.
        for (int r = 0; r < rows.GetCount() && !bCounted; ++r)
        {
            if (rows.GetAt(r)->m_pType == pType)
            {
                ++rows.GetAt(r)->m_nCount;
                bCounted = true;
            }
        }
        if (!bCounted)
            rows.Add(CPotionRow{pType, 1, static_cast<uint32_t>(i)});
    }
    // Also keeps GetAt(0) from being asked for an element of an empty array.
    if (rows.GetCount() > 1)
        QuickSort(rows.GetAt(0), rows.GetCount(), sizeof(CPotionRow), CompareByQuality);

    CGameString key;
    CGameString text;
    CGameString count;
    m_rowTypeIds.clear();
    for (int r = 0; r < rows.GetCount(); ++r)
    {
        const CPotionRow& row = *rows.GetAt(r);
        // Stored after the sort and in step with AddItem, so that entry r belongs to list row r.
        m_rowTypeIds.emplace_back(TextOrEmpty(row.m_pType->GetId().GetName()));
        key.Format("%u", row.m_nFirstIndex);
        text.Assign(TextOrEmpty(row.m_pType->GetName()));
        // A single potion shows just its name; two of a type add " (2)".
        if (row.m_nCount > 1)
        {
            count.Format(" (%u)", row.m_nCount);
            text.Append(count.GetString());
        }
        m_list.AddItem(key.GetString(), text.GetString(), 0);
    }
}

void CPotionForm::UpdatePageButtons()
{
    m_pageUp.Enable(m_list.m_nFirstShown != 0 ? 1 : 0);
    // With 8 rows per page from row 0, 8 items disable the button and 9 enable it.
    m_pageDown.Enable(int64_t{m_list.m_nFirstShown} + m_list.m_nRowsPerPage < m_list.m_items.GetCount() ? 1
                                                                                                        : 0);
    m_pageUp.Invalidate();
    m_pageDown.Invalidate();
}

int CPotionForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kPotionPageUp:
        m_list.PageUp();
        UpdatePageButtons();
        return 0;
    case kPotionPageDown:
        m_list.PageDown();
        UpdatePageButtons();
        return 0;
    case kPotionDrink:
    case kPotionClose:
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    default:
        return 0;
    }
}

// Gives null whenever the selection, the key or the item fails a check, so callers must expect
// null.
CItem* CPotionForm::GetSelectedPotion() const
{
    if (!m_pGame || m_list.m_nSelection < 0)
        return nullptr;
    const char* pKey = m_list.GetSelectedKey();
    // strtoul would accept leading spaces and a sign, and would turn "-1" into a huge number;
    // asking for a digit first rules these out.
    if (!pKey || *pKey < '0' || *pKey > '9')
        return nullptr;
    char* pEnd = nullptr;
    // strtoul sets errno on overflow but does not clear it, so an older error would otherwise be
    // taken for its own. The test of *pEnd rejects trailing characters, as in "12x".
    errno = 0;
    const unsigned long nIndex = std::strtoul(pKey, &pEnd, 10);
    if (*pEnd != '\0' || errno != 0)
        return nullptr;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    if (nIndex >= static_cast<unsigned long>(pPlayer->m_backpack.GetItemCount()))
        return nullptr;
    // The editor's player settings may change the backpack under the form: only a potion of the row's
    // type is handed out.
    CItem* pItem = pPlayer->GetBackpackItem(static_cast<int>(nIndex));
    const CItemType* pType = pItem ? pItem->m_pType : nullptr;
    const auto nRow = static_cast<size_t>(m_list.m_nSelection);
    // If the potion at index 3 has gone and an item of another type now sits there, the ids differ
    // and the result is null.
    if (!pType || nRow >= m_rowTypeIds.size() || m_rowTypeIds[nRow] != TextOrEmpty(pType->GetId().GetName()))
        return nullptr;
    // Applies the same category and flag tests as FillList.
    return pType->m_nCategory == kCategoryPotion && !(pType->m_nFlags & kTypeUnusable) ? pItem : nullptr;
}
