/*
 * Lets the player pick a backpack item to enchant or recharge, either through an NPC enchanter or
 * by a spell. Setup stores the mode, builds the widgets and fills the list; Confirm then opens the
 * enchanting or recharging dialog, or recharges a wand at once when a spell is used. m_nState
 * tells OnCommand who is speaking: 0 is this form's own widgets, 1 a child dialog, 2 a message
 * that leads back to the list, 3 a message that ends the form. Rows remember both backpack index
 * and item pointer, because the backpack may change while the form is open. Finishing or leaving
 * is reported to the parent as kEnchantItemClosed.
 */
#include "engine/screens/player/EnchantItemForm.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/player/EnchantFormParts.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"

using namespace enchant_parts;

namespace
{
// These are layout keys and, for the list and the buttons, also the commands OnCommand receives.
// Back shares its value with the command sent to the parent.
enum EKey : uint16_t
{
    kKeyFrame = 19,
    kKeyInnerFrame = 570,
    kKeyTitle = 16,
    kKeyItemsLabel = 273,
    kKeyList = 274,
    kKeyPageUp = 275,
    kKeyPageDown = 276,
    kKeyInfo = 277,
    kKeyLimit = 278,
    kKeyOk = 25,
    kKeyBack = kEnchantItemClosed,
};

// Result of a child dialog that was carried through. It equals kKeyOk, and only m_nState tells the
// two apart.
constexpr uint16_t kCommandDone = 25;
constexpr int kLimitPerLevel = 3;
constexpr uint8_t kItemFlagUnusable = 0x10;
constexpr uint8_t kCategoryAccessory = 4;
constexpr uint8_t kMagicEmptyWandSubtype = 5;
constexpr const char* kEnchantSpellId = "base_spellenchant";
constexpr const char* kRechargeSpellId = "base_spellrechargewand";

const CEffect* FirstEntryOf(const CEffectList* pList)
{
    return pList && pList->GetCount() > 0 ? pList->GetAt(0) : nullptr;
}

// Both subtypes count, so a wand of the empty subtype is listed, described and recharged like the
// other.
bool IsWand(const CItemType& type)
{
    return type.m_nCategory == kItemCategoryMagic &&
           (type.m_nSubtype == kMagicWand || type.m_nSubtype == kMagicEmptyWandSubtype);
}

// Tests only that a list exists, not that it has entries; FirstEntryOf covers the empty list. The
// item must have a type.
bool HasEffects(const CItem& item)
{
    return item.m_pEffects || item.m_pType->m_pEffects;
}

// A wand with an effect list whose charges are below the maximum of its own first entry, else of its
// type's; that maximum, or -1.
int RechargeMaximum(const CItem& item)
{
    // With 5 charges and an own first entry of 20 the result is 20. If the own entry is missing or
    // already reached, the type's entry is tried; a wand full by both gives -1.
    const CEffect* pOwn = FirstEntryOf(item.m_pEffects);
    if (pOwn && item.m_nCondition < pOwn->m_nMagnitudeBase)
        return pOwn->m_nMagnitudeBase;
    const CEffect* pType = FirstEntryOf(item.m_pType->m_pEffects);
    if (pType && item.m_nCondition < pType->m_nMagnitudeBase)
        return pType->m_nMagnitudeBase;
    return -1;
}
} // namespace

// The mode fields must be set before Build, which derives the title, the limit text and
// m_nStorageLimit from them. The list comes before the info, which reads the selected row.
void CEnchantItemForm::Setup(CNpcType* pEnchanter, int32_t nLevel, int32_t bRecharge)
{
    CloseChildForms();
    for (CGameForm* pForm : {static_cast<CGameForm*>(&m_messageForm), static_cast<CGameForm*>(&m_enchantForm),
                             static_cast<CGameForm*>(&m_rechargeForm)})
        pForm->Attach(m_pGame);
    m_pEnchanter = pEnchanter;
    m_nLevel = nLevel;
    m_bRecharge = bRecharge ? 1 : 0;
    m_pSelectedItem = nullptr;
    m_nState = 0;
    Build();
    FillList();
    ShowInfo();
    Invalidate();
    ResetInputTick();
}

void CEnchantItemForm::CloseForm()
{
    CGameForm::CloseForm();
    m_enchantForm.CloseForm();
    m_rechargeForm.CloseForm();
    // Both pointers are borrowed, so they are dropped here and not deleted; Setup must run again
    // before the form is used.
    m_pEnchanter = nullptr;
    m_pSelectedItem = nullptr;
}

void CEnchantItemForm::Build()
{
    StartCentredBuild(*this, kLayoutFormEnchantItem);
    auto place = [this](CGameWidget& widget, int nKey)
    { return PlaceWidget(widget, kLayoutFormEnchantItem, nKey); };

    PlaceDialogFrame(place, m_pGame, m_frame, kKeyFrame);
    place(m_innerFrame, kKeyInnerFrame);
    m_innerFrame.SetFrame(InnerFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    PlaceTitle(place, m_title, kKeyTitle,
               m_bRecharge ? "Select the item to be recharged" : "Select the item to be enchanted");
    place(m_itemsLabel, kKeyItemsLabel);
    SetupTextLabel(m_itemsLabel, "Items:");
    place(m_list, kKeyList);
    SetupList(m_list);
    PlaceArrows(place, m_pGame, m_pageUp, kKeyPageUp, m_pageDown, kKeyPageDown);
    place(m_info, kKeyInfo);
    m_info.Setup(2, kTitleColour, 1, kTextColour, 0, 1, 2, 2, 0, 0);
    place(m_limitLabel, kKeyLimit);
    SetupTextLabel(m_limitLabel, "");
    PlaceOkBack(place, m_pGame, m_ok, kKeyOk, m_back, kKeyBack);

    CGameString text;
    if (m_pEnchanter)
    {
        // An enchanter of level 10 gets a limit of 30, which is later handed to the enchanting
        // dialog.
        m_nStorageLimit = kLimitPerLevel * m_pEnchanter->m_nEnchantLevel;
        text.Format("%s can enchant items up to %u storage.",
                    m_pEnchanter->m_pName ? m_pEnchanter->m_pName : "", m_nStorageLimit);
    }
    else if (!m_bRecharge)
    {
        // The product is made in 64 bits and then cut to 32, so a huge level wraps round without
        // signed overflow: 2000000000 gives 1705032704.
        m_nStorageLimit = static_cast<int32_t>(static_cast<uint32_t>(int64_t{kLimitPerLevel} * m_nLevel));
        text.Format("You can enchant items up to %u storage.", m_nStorageLimit);
    }
    m_limitLabel.SetText(text.GetString());
    m_bReady = 1;
}

void CEnchantItemForm::Reposition()
{
    const int nSelection = m_list.m_nSelection;
    Build();
    // The selection is put back before FillList because FillList reads it first and restores it
    // after the rows are rebuilt.
    m_list.SetSelection(nSelection);
    FillList();
    ShowInfo();
    // An open child dialog has its own layout and must be moved along with this form.
    if (m_pModal)
        m_pModal->Reposition();
}

// Enchanting offers items without effects that have storage and a fitting entry dialog. Wands
// below their maximum charge are added for recharging, and with an enchanter both kinds share one
// list. The selection is kept by row number, so after a change the same row may show a different
// item.
void CEnchantItemForm::FillList()
{
    const int nSelection = m_list.m_nSelection;
    m_list.ResetContent();
    m_rowItems.clear();
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const int nCount = pPlayer ? pPlayer->m_backpack.GetItemCount() : 0;
    for (int i = 0; i < nCount; ++i)
    {
        const CItem* pItem = pPlayer->m_backpack.GetItem(i);
        const CItemType* pType = pItem ? pItem->m_pType : nullptr;
        if (!pType || (pType->m_nFlags & kItemFlagUnusable))
            continue;
        const uint8_t nCategory = pType->m_nCategory;
        if (!(nCategory >= kItemCategoryWeapon && nCategory <= kCategoryAccessory) &&
            nCategory != kItemCategoryMagic)
            continue;
        if (!m_bRecharge && !HasEffects(*pItem) && pType->m_nEnchantStorage != 0 &&
            CEnchantForm::HasEntryDialog(pType->GetEffectUsage()))
        {
            // The row's value is the backpack index, which differs from the row number once an
            // item is skipped. m_rowItems must grow with each AddString to stay in step with the
            // rows.
            m_list.AddString(i, pType->GetName() ? pType->GetName() : "");
            m_rowItems.push_back(pItem);
            continue;
        }
        // A player casting the enchant spell sees no wands here; they need the recharge spell or
        // an enchanter. A full wand gives -1 and is left out.
        if ((m_bRecharge || m_pEnchanter) && HasEffects(*pItem) && IsWand(*pType) &&
            RechargeMaximum(*pItem) >= 0)
        {
            CGameString name;
            pType->FormatName(pItem, &name, false);
            m_list.AddString(i, name.GetString());
            m_rowItems.push_back(pItem);
        }
    }
    m_list.UpdateLayout(0);
    if (nSelection >= 0)
        m_list.SetSelection(nSelection);
    UpdatePageButtons(m_list, m_pageUp, m_pageDown);
}

// Returns the item only if the backpack still holds at that index the very item the row was made
// for. If rows stand for indexes 1 and 3 and item 1 is taken out, index 3 now holds another item
// and the result is null. The remembered pointer is only compared, not followed, as its item may
// be gone.
CItem* CEnchantItemForm::SelectedItem() const
{
    if (m_list.m_nSelection < 0 || !m_pGame)
        return nullptr;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    const int nIndex = m_list.GetSelectedValue();
    if (nIndex < 0 || nIndex >= pPlayer->m_backpack.GetItemCount())
        return nullptr;
    CItem* pItem = pPlayer->m_backpack.GetItem(nIndex);
    const auto nRow = static_cast<size_t>(m_list.m_nSelection);
    if (nRow >= m_rowItems.size() || m_rowItems[nRow] != pItem)
        return nullptr;
    return pItem && pItem->m_pType ? pItem : nullptr;
}

void CEnchantItemForm::ShowInfo()
{
    CItem* pItem = SelectedItem();
    if (!pItem)
    {
        m_info.SetText("", "", 0, 0);
        return;
    }
    m_pSelectedItem = pItem;
    const CItemType& type = *pItem->m_pType;
    CGameString heading;
    type.FormatName(pItem, &heading, false);
    CGameString body;
    // A wand with effects shows its charges, such as 3/20, and no storage; when it is full the
    // body stays empty.
    if (!(IsWand(type) && HasEffects(*pItem)))
        body.Format("Enchant storage: %u\r\r", type.m_nEnchantStorage);
    else if (const int nMaximum = RechargeMaximum(*pItem); nMaximum >= 0)
        body.Format(" (%u/%u charges)", pItem->m_nCondition, nMaximum);
    m_info.SetText(heading.GetString(), body.GetString(), 0, 0);
}

void CEnchantItemForm::ShowMessage(const char* pText)
{
    ::ShowMessage(m_pGame, pText, kMessageOk, &m_messageText, &m_messageForm, this);
    // Confirm may replace this state with 3 right after the call, when the message is to end the
    // form.
    m_nState = 2;
    Draw();
}

// Runs after a child dialog closes, after a spell recharge and on leaving, since the item just
// changed may be one the player wears.
void CEnchantItemForm::ReapplyWornEffects()
{
    if (m_pGame)
        m_pGame->GetPlayer()->RebuildEquipmentEffects();
}

// A wand with effects is recharged and any other item goes to the enchanting dialog. A valid
// selection also proves that m_pGame is set, so it is used below without a test.
void CEnchantItemForm::Confirm()
{
    CItem* pItem = SelectedItem();
    if (!pItem)
    {
        // A row that no longer names its item: the list is built again, and nothing is chosen.
        if (m_list.m_nSelection >= 0)
        {
            FillList();
            ShowInfo();
            Invalidate();
        }
        return;
    }
    const CItemType& type = *pItem->m_pType;
    if (IsWand(type) && HasEffects(*pItem))
    {
        if (m_pEnchanter)
        {
            m_rechargeForm.Setup(m_pEnchanter, pItem);
            ShowModal(&m_rechargeForm);
            m_nState = 1;
            Draw();
            return;
        }
        // The same order as in RechargeMaximum: the item's own first entry goes before the type's.
        const CEffect* pEntry = FirstEntryOf(pItem->m_pEffects);
        if (!pEntry)
            pEntry = FirstEntryOf(type.m_pEffects);
        const CSpell* pSpell = pEntry ? m_pGame->m_spells.FindById(pEntry->GetArgument()) : nullptr;
        // A wand whose spell itself recharges wands is refused, as is one whose spell the game
        // does not know.
        if (pSpell && !pSpell->HasRechargeWand())
        {
            ShowMessage("The wand has been recharged.");
            pItem->m_nCondition = static_cast<uint16_t>(pEntry->m_nMagnitudeBase);
        }
        else
            ShowMessage("The wand cannot be recharged");
        // Must follow ShowMessage, which sets 2. Both outcomes end the form on the next command
        // without going through Leave, so a refused wand brings no mana back either.
        m_nState = 3;
        return;
    }
    // Items of the magic category take a spell as their entry, so without a known spell there
    // would be nothing to choose. State 2 stays, and the player returns to the list.
    if (type.m_nCategory == kItemCategoryMagic && !HasEffects(*pItem) &&
        !m_pGame->GetPlayer()->KnowsAnySpell())
    {
        ShowMessage("You don't know any spells - this item cannot be enchanted.");
        return;
    }
    m_enchantForm.Setup(m_pEnchanter, pItem, m_nStorageLimit);
    ShowModal(&m_enchantForm);
    m_nState = 1;
    Draw();
}

// Backing out of a cast spell returns its mana, at the cost for the present skill, and takes back
// the counted use of that skill. With an enchanter, or when m_nCastSource is 0, there is nothing
// to refund.
int CEnchantItemForm::Leave()
{
    ReapplyWornEffects();
    if (!m_pEnchanter && m_pGame && m_pGame->m_nCastSource)
    {
        // The cast is refunded only when the world defines the spell.
        const CSpell* pSpell = m_pGame->m_spells.FindById(m_bRecharge ? kRechargeSpellId : kEnchantSpellId);
        if (pSpell)
        {
            CPlayer* pPlayer = m_pGame->GetPlayer();
            const int nSkill = pSpell->GetSchoolSkill(m_pGame);
            pPlayer->ChangeMana(pSpell->GetManaCostAt(pPlayer->GetSkillValue(nSkill)), 0, 0);
            pPlayer->UncountSkillUse(nSkill);
        }
    }
    return m_pParent ? m_pParent->OnCommand(kEnchantItemClosed) : 0;
}

int CEnchantItemForm::OnCommand(uint16_t nCommand)
{
    // The state is tested before the command, because while a child dialog or message is open the
    // command is its answer and its number may match a key of this form.
    switch (m_nState)
    {
    case 1:
        m_nState = 0;
        EndModal();
        ReapplyWornEffects();
        // An enchanter can serve several items, so the form stays and the list is refilled without
        // the finished one. A spell covers one item: success closes the form, while cancel returns
        // to the unchanged list.
        if (m_pEnchanter)
        {
            FillList();
            ShowInfo();
            Invalidate();
        }
        else if (nCommand == kCommandDone)
        {
            if (m_pParent)
                m_pParent->OnCommand(kEnchantItemClosed);
        }
        else
            Invalidate();
        if (m_pGame && m_pGame->m_pCurrentScreen)
        {
            m_pGame->m_pCurrentScreen->Invalidate();
            m_pGame->m_pCurrentScreen->Draw();
        }
        return 0;
    case 2:
        m_nState = 0;
        EndModal();
        Invalidate();
        return 0;
    case 3:
        m_nState = 0;
        EndModal();
        ReapplyWornEffects();
        if (m_pParent)
            m_pParent->OnCommand(kEnchantItemClosed);
        return 0;
    default:
        break;
    }
    switch (nCommand)
    {
    case kKeyOk:
        Confirm();
        return 0;
    case kKeyList:
        ShowInfo();
        return 0;
    case kKeyPageUp:
    case kKeyPageDown:
        TurnPage(m_list, nCommand == kKeyPageUp, m_pageUp, m_pageDown);
        return 0;
    case kKeyBack:
        return Leave();
    default:
        return 0;
    }
}
