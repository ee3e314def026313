/*
 * Lists the worn-down weapons and armour in the player's backpack, each with its price, and
 * restores the selected one for gold. Setup lays out the form, collects m_entries from the
 * backpack and writes one list row per entry, so that row i is entry i; Repair depends on this
 * match. The entries are plain pointers to the backpack's items, which is why Repair compares them
 * with the pile before it uses any. Each change to the entries is followed by FillList and
 * UpdateGold.
 */
#include "engine/screens/player/SmithRepairForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kPageUpRecord = 3330;
constexpr int kPageUpSmallRecord = 4233;
constexpr int kPageDownRecord = 3332;
constexpr int kPageDownSmallRecord = 4235;
constexpr int kRepairRecord = 3350;
constexpr int kBackRecord = 3224;
constexpr int kBackSmallRecord = 3685;
constexpr uint16_t kRepairHotKey = 3006;
constexpr uint16_t kCloseHotKey = 3007;

constexpr int kTitleFace = 2;
constexpr int kTextFace = 1;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0xC8C8C8;
constexpr uint32_t kPromptBackground = 0x161616;
constexpr uint32_t kGoldFrameSides = kFrameSidesAll | kFrameSideFill;
constexpr int kPriceColumnWidth = 80;
constexpr char kGoldSign = 9;

constexpr const char* kRepairSound = "bsnd_repairok";
constexpr int kRepairVolume = 10;

// The type flag of items that cannot be used.
constexpr uint8_t kItemTypeUnusable = 0x10;

CPicture* const* RecordSlots(const CGame* pGame, int nRecord, int nSmallRecord)
{
    return pGame ? pGame->FindInterfaceSlots(nRecord, nSmallRecord) : nullptr;
}

// Weapons other than throwing weapons and quivers, and armour, wear and can be repaired.
bool IsRepairable(const CItemType* pType)
{
    // This flag rules an item out whatever its category. The type is read without a null check, so
    // callers must pass a real one, as CollectItems does.
    if (pType->m_nFlags & kItemTypeUnusable)
        return false;
    if (pType->m_nCategory == kItemCategoryWeapon)
        return pType->m_nSubtype != kWeaponThrowing && pType->m_nSubtype != kWeaponQuiver &&
               pType->m_nSubtype != kWeaponBoltQuiver;
    return pType->m_nCategory == kItemCategoryHeavyArmor || pType->m_nCategory == kItemCategoryLightArmor;
}

} // namespace

// Opens with no row selected, so Repair does nothing until the player picks one.
void CSmithRepairForm::Setup(int32_t nPriceFactor)
{
    Setup(nPriceFactor, -1);
}

// Lays the form out again with the same price factor and selected row; the items are collected
// afresh.
void CSmithRepairForm::Reposition()
{
    Setup(m_nPriceFactor, m_list.m_nSelection);
}

void CSmithRepairForm::Setup(int32_t nPriceFactor, int nSelection)
{
    RemoveAllControls();
    SetFormId(kLayoutFormSmithRepair);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    Place(m_frame, kSmithKeyFrame);
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    Place(m_title, kSmithKeyTitle);
    m_title.Setup("Repair", kLabelCentred, kTitleFace, kWhite, 0);
    Place(m_goldFrame, kSmithKeyGoldFrame);
    m_goldFrame.SetFrame(InnerFramePieces(m_pGame), 0, 0, kGoldFrameSides);
    m_goldFrame.m_bKeyed = 1;
    Place(m_goldLine, kSmithKeyGold);
    m_goldLine.Setup("", kLabelCentred | kLabelCentredVertically, kTextFace, kGrey, 0);
    Place(m_prompt, kSmithKeyPrompt);
    m_prompt.Setup("Select the item to be repaired:", kLabelLeft, kTextFace, kWhite, kPromptBackground);
    Place(m_list, kSmithCommandList);
    m_list.SetFont(kTextFace, kGrey, 0, nullptr);
    m_list.SetTextColumn(kPriceColumnWidth);

    // The command number doubles as the layout key of the button, so the two must stay equal.
    auto setupButton =
        [this](CGameButton& button, uint16_t nCommand, int nRecord, int nSmallRecord, uint16_t nHotKey)
    {
        Place(button, nCommand);
        button.SetPictureSet(RecordSlots(m_pGame, nRecord, nSmallRecord), nCommand, nHotKey, 0);
    };
    setupButton(m_pageUp, kSmithCommandPageUp, kPageUpRecord, kPageUpSmallRecord, 0);
    setupButton(m_pageDown, kSmithCommandPageDown, kPageDownRecord, kPageDownSmallRecord, 0);
    setupButton(m_repairButton, kSmithCommandRepair, kRepairRecord, kRepairRecord, kRepairHotKey);
    m_repairButton.m_bCommandOnPress = 0;
    setupButton(m_closeButton, kSmithCommandClose, kBackRecord, kBackSmallRecord, kCloseHotKey);
    m_closeButton.m_bCommandOnPress = 0;

    // Must be set before FillList, which works out every price from it.
    m_nPriceFactor = nPriceFactor;
    CollectItems();
    FillList(nSelection);
    UpdateGold();
    ResetInputTick();
    m_bReady = 1;
    Invalidate();
}

void CSmithRepairForm::CollectItems()
{
    m_entries.clear();
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    if (!pPlayer)
        return;
    const CItemPile& backpack = pPlayer->m_backpack;
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        CItemType* pType = pItem ? pItem->m_pType : nullptr;
        // Only items below their full condition are listed; one at 40 of 40 is left out. The type
        // is stored beside the item so that Repair can notice when the two no longer belong
        // together.
        if (pType && IsRepairable(pType) && pItem->m_nCondition < pType->m_nMaxCondition)
            m_entries.push_back({pType, pItem});
    }
}

// The price is the missing condition times the factor in per cent, then adjusted by the player. An
// item at 150 of 200 with a factor of 50 has a base of 50 * 50 / 100 = 25; with 1 point missing
// the base rounds down to 0 and is raised to 1.
int32_t CSmithRepairForm::GetRepairPrice(const CItem* pItem) const
{
    if (!pItem || !pItem->m_pType)
        return 1;
    const int64_t nMissing = std::max(0, pItem->m_pType->m_nMaxCondition - pItem->m_nCondition);
    // Multiplied in 64 bits so that a large factor cannot overflow, then held to the most gold a
    // player can have before it is narrowed to 32 bits.
    const int64_t nBase = std::clamp<int64_t>(nMissing * m_nPriceFactor / 100, 0, kPlayerMaxGold);
    // A repair always costs something: a base of 0 counts as 1.
    const auto nPrice = static_cast<int32_t>(std::max<int64_t>(nBase, 1));
    return m_pGame ? m_pGame->GetPlayer()->AdjustPrice(nPrice, 1) : nPrice;
}

void CSmithRepairForm::FillList(int nSelection)
{
    m_list.ResetContent();
    CGameString key(10);
    CGameString price(10);
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        // The row's key is the index of its entry, written as text.
        key.Format("%u", static_cast<unsigned>(i));
        price.Format("%u%c", static_cast<unsigned>(GetRepairPrice(m_entries[i].m_pItem)), kGoldSign);
        m_list.AddItemWithColumn(key.GetString(), TextOrEmpty(m_entries[i].m_pType->GetName()),
                                 price.GetString());
    }
    m_list.UpdateLayout(0);
    // Laying out selects the first row; the given row (or none) replaces it.
    m_list.SetSelection(nSelection);
    UpdatePageButtons();
}

void CSmithRepairForm::UpdatePageButtons()
{
    m_pageUp.Enable(m_list.m_nFirstShown != 0);
    // With 8 rows to a page and 20 items, the button is on at first row 8 (16 < 20) and off at 12
    // (20 is not below 20).
    m_pageDown.Enable(int64_t{m_list.m_nFirstShown} + m_list.m_nRowsPerPage < m_list.m_items.GetCount());
}

void CSmithRepairForm::UpdateGold()
{
    const uint32_t nGold = m_pGame ? m_pGame->GetPlayer()->GetGold() : 0;
    CGameString amount(10);
    if (m_pGame)
        m_pGame->FormatAmount(nGold, amount);
    CGameString text(10);
    text.Format("Player gold:\r%s%c", amount.GetString(), kGoldSign);
    FormatNumberGlyphs(text);
    m_goldLine.SetText(text.GetString());
    m_goldFrame.Invalidate();
    m_goldLine.Invalidate();
}

void CSmithRepairForm::PlayFormSound(const char* pSoundId, int nVolume)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound(pSoundId, nVolume);
}

void CSmithRepairForm::Repair()
{
    const int nRow = m_list.m_nSelection;
    // A selection of -1 means that no row is chosen.
    if (nRow < 0 || !m_pGame)
        return;
    // An item taken out of the backpack from outside the form (the test player dialog) leaves the list out of
    // date: it is collected again and nothing is repaired.
    const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
    // All entries are checked, not just the selected one, since any lost item makes the whole list
    // out of date. HasItem comes first, so an item's type is read only if the backpack still holds
    // it.
    if (std::any_of(m_entries.begin(), m_entries.end(),
                    [&backpack](const CSmithRepairEntry& entry)
                    { return !backpack.HasItem(entry.m_pItem) || entry.m_pItem->m_pType != entry.m_pType; }))
    {
        CollectItems();
        FillList(nRow);
        UpdateGold();
        return;
    }
    if (static_cast<size_t>(nRow) >= m_entries.size())
    {
        DebugHalt("CSmithRepairForm::Repair: no entry for the selected row");
        return;
    }
    const CSmithRepairEntry entry = m_entries[static_cast<size_t>(nRow)];
    // Worked out before RestoreItem: once restored, the item has nothing missing and would cost
    // only the minimum.
    const int32_t nPrice = GetRepairPrice(entry.m_pItem);
    CPlayer* pPlayer = m_pGame->GetPlayer();
    // With too little gold the form stays as it is, without sound or message.
    if (pPlayer->GetGold() < static_cast<uint32_t>(nPrice))
        return;
    PlayFormSound(kRepairSound, kRepairVolume);
    entry.m_pType->RestoreItem(entry.m_pItem);
    pPlayer->RemoveGold(nPrice, 0);
    m_entries.erase(m_entries.begin() + nRow);
    // The same row number now selects the entry that moved up: after row 1 of three is repaired,
    // the former row 2 is selected.
    FillList(nRow);
    UpdateGold();
}

int CSmithRepairForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kSmithCommandList:
        // Moving in the list can change the first row shown, so the page buttons are checked
        // again.
        UpdatePageButtons();
        return 0;
    case kSmithCommandRepair:
        Repair();
        return 0;
    case kSmithCommandClose:
        // The form does not close itself: the parent gets the command and its result is passed on.
        // Without a parent nothing happens.
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    case kSmithCommandPageUp:
        m_list.PageUp();
        UpdatePageButtons();
        return 0;
    case kSmithCommandPageDown:
        m_list.PageDown();
        UpdatePageButtons();
        return 0;
    default:
        return 0;
    }
}

// The base form's timer runs, but its result is dropped, so a timer call returns 0 here.
int CSmithRepairForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}
