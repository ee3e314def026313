/*
 * Lets the player mend worn backpack items with a repair hammer, one attempt per command. Build
 * places the widgets and collects two lists of entries, hammers and items; ShowHammer and
 * FillItemRows then put them on screen, so they must follow a Build. Row i of the list box stands
 * for entry i of m_items, and Repair depends on that match. The entries point at items of the
 * backpack, so Repair checks that they are still held before it changes anything.
 */
#include "engine/screens/player/RepairForm.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/player/ToolFormParts.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"

using namespace tool_parts;

namespace
{

// Layout keys of the widgets for which OnCommand has no case. The list and the buttons use their
// command number as the layout key too.
constexpr int kKeyFrame = 19;
constexpr int kKeyTitle = 23;
constexpr int kKeyHammerLabel = 31;
constexpr int kKeyHammerSlot = 27;
constexpr int kKeyHammerPanel = 28;
constexpr int kKeyItemLabel = 32;

constexpr int kDialogFrameRecord = 3090;
constexpr int kInnerFrameRecord = 3190;

constexpr int kSkillRepair = 14;
constexpr uint8_t kTypeUnusable = 16;
constexpr int kVolume = 10;
constexpr uint16_t kUseKey = 3006;
constexpr uint16_t kCancelKey = 3007;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBodyColour = 0xC8C8C8;

bool IsSmall(const CGame* pGame)
{
    return IsSmallScreenDeviceKind(pGame ? pGame->m_nDeviceKind : kDeviceKindEditor);
}

bool IsLarge(const CGame* pGame)
{
    return IsLargeScreenDeviceKind(pGame ? pGame->m_nDeviceKind : kDeviceKindEditor);
}

// Weapons other than ammunition, and heavy and light armour.
bool IsRepairable(const CItemType* pType)
{
    if (pType->m_nCategory == kItemCategoryWeapon)
        return pType->m_nSubtype != kWeaponThrowing && pType->m_nSubtype != kWeaponQuiver &&
               pType->m_nSubtype != kWeaponBoltQuiver;
    return pType->m_nCategory == kItemCategoryHeavyArmor || pType->m_nCategory == kItemCategoryLightArmor;
}

} // namespace

int CRepairForm::Random(int n)
{
    return GameRandom(m_pGame, n);
}

// The search has to follow Build, which makes the entries anew. A null hammer, or one not in the
// list, leaves the selection at -1, and Repair then does nothing.
void CRepairForm::Setup(CItem* pHammer)
{
    Build();
    m_nSelectedHammer = -1;
    for (int i = 0; i < m_hammers.GetCount(); ++i)
    {
        if (pHammer && m_hammers.GetAt(i)->m_pItem == pHammer)
        {
            m_nSelectedHammer = i;
            break;
        }
    }
    ShowHammer();
    FillItemRows();
    ResetInputTick();
}

void CRepairForm::Build()
{
    RemoveAllControls();
    SetFormId(kLayoutFormRepair);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const CGame* pGame = m_pGame;

    Place(m_frame, kKeyFrame);
    m_frame.SetFrame(CFramePieces{pGame ? pGame->FindInterfaceSlots(IsSmall(pGame) ? kInnerFrameRecord
                                                                                   : kDialogFrameRecord)
                                        : nullptr},
                     0, 0, kFrameSidesAll);
    Place(m_title, kKeyTitle);
    m_title.Setup("Repair", kLabelCentred, 2, kWhite, 0);
    Place(m_hammerLabel, kKeyHammerLabel);
    m_hammerLabel.Setup("Select a repair hammer to use:", kLabelLeft, 1, kWhite, 0);
    Place(m_hammerSlot, kKeyHammerSlot);
    SetArrow(m_previousHammer, pGame, false, kRepairPreviousHammer);
    Place(m_previousHammer, kRepairPreviousHammer);
    SetArrow(m_nextHammer, pGame, true, kRepairNextHammer);
    Place(m_nextHammer, kRepairNextHammer);
    Place(m_hammerPanel, kKeyHammerPanel);
    m_hammerPanel.Setup(1, kWhite, 1, kBodyColour, 0, 1, 2, 1, kWhite, kWhite);
    m_hammerPanel.m_bTwoLineHeading = 0;
    Place(m_itemLabel, kKeyItemLabel);
    m_itemLabel.Setup("Select the item to be repaired:", kLabelLeft, 1, kWhite, 0x161616);
    Place(m_itemList, kRepairItemList);
    m_itemList.SetFont(1, kBodyColour, 0, nullptr);
    m_itemList.m_bFrame = 0;
    m_itemList.SetTextColumn(IsLarge(pGame) ? 100 : 80);
    SetArrow(m_pageUp, pGame, false, kRepairPageUp);
    Place(m_pageUp, kRepairPageUp);
    SetArrow(m_pageDown, pGame, true, kRepairPageDown);
    Place(m_pageDown, kRepairPageDown);
    SetPictures(m_repair, pGame, 3350, 3732, kRepairRepair, kUseKey);
    m_repair.m_bCommandOnPress = 0;
    Place(m_repair, kRepairRepair);
    SetPictures(m_back, pGame, 3224, 3685, kRepairBack, kCancelKey);
    m_back.m_bCommandOnPress = 0;
    Place(m_back, kRepairBack);

    // The skill is read here and not per attempt, so a change of it counts only after the next
    // Build. FillLists comes after the hammer panel is placed because it passes on the panel's
    // width for the hammer names.
    m_nRepairSkill = m_pGame ? m_pGame->GetPlayer()->GetSkillValue(kSkillRepair) : 0;
    FillLists();
    m_bReady = 1;
    Invalidate();
}

// One pass sorts the backpack into both lists. Hammers are kept unless broken, weapons and armour
// only while below their maximum: with a maximum of 100, a sword at 40 is listed and one at 100 is
// not.
void CRepairForm::FillLists()
{
    m_hammers.RemoveAll();
    m_items.RemoveAll();
    if (!m_pGame)
        return;
    const CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pItem = backpack.GetItem(i);
        CItemType* pType = pItem ? pItem->m_pType : nullptr;
        if (!pType || (pType->m_nFlags & kTypeUnusable))
            continue;
        const bool bHammer = pType->m_nCategory == kItemCategoryRepair;
        // An item above a lowered maximum is not offered: repairing would cut it down.
        if (bHammer ? pType->IsBroken(pItem)
                    : !IsRepairable(pType) || pItem->m_nCondition >= pType->m_nMaxCondition)
            continue;
        auto* pEntry = new CRepairEntry;
        pEntry->m_pType = pType;
        pEntry->m_pItem = pItem;
        if (bHammer)
            DescribeTool(*m_pGame, m_pFont, m_hammerPanel.m_nWidth, *pEntry);
        CGameArray<CRepairEntry>& list = bHammer ? m_hammers : m_items;
        // An entry the array did not take has no other owner, so it is freed here.
        if (!list.Add(pEntry))
            delete pEntry;
    }
}

void CRepairForm::FillItemRows()
{
    m_itemList.ResetContent();
    CGameString key;
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        const CRepairEntry* pEntry = m_items.GetAt(i);
        key.Format("%u", static_cast<unsigned>(i));
        m_itemList.AddItemWithColumn(key.GetString(), TextOrEmpty(pEntry->m_pType->GetName()),
                                     pEntry->m_pType->GetConditionName(pEntry->m_pItem->m_nCondition));
    }
    m_itemList.UpdateLayout(1);
    m_itemList.Invalidate();
    UpdatePageButtons();
}

// Up works once the first shown row is not row 0, Down while rows remain below. With 12 rows and 5
// to a page, first row 5 gives 10 < 12 and Down stays on; first row 10 gives 15 and it goes off.
void CRepairForm::UpdatePageButtons()
{
    m_pageUp.Enable(m_itemList.m_nFirstShown != 0 ? 1 : 0);
    m_pageDown.Enable(
        m_itemList.m_nFirstShown + m_itemList.m_nRowsPerPage < m_itemList.m_items.GetCount() ? 1 : 0);
    m_pageUp.Invalidate();
    m_pageDown.Invalidate();
}

void CRepairForm::ShowHammer()
{
    ShowToolEntry(m_hammerSlot, m_hammerPanel, EntryAt(m_hammers, m_nSelectedHammer));
    UpdateStepButtons(m_previousHammer, m_nextHammer, m_nSelectedHammer, m_hammers.GetCount());
}

void CRepairForm::StepHammer(int nStep)
{
    if (!StepSelection(m_nSelectedHammer, nStep, m_hammers.GetCount()))
        return;
    ShowHammer();
    Invalidate();
}

void CRepairForm::DropSelectedItem()
{
    // Removing an entry shifts the indices of those after it, so the rows are built again to
    // match.
    delete m_items.RemoveAt(m_itemList.m_nSelection);
    FillItemRows();
}

void CRepairForm::Repair()
{
    const int nRow = m_itemList.m_nSelection;
    if (m_nSelectedHammer < 0 || m_nSelectedHammer >= m_hammers.GetCount() || nRow < 0 ||
        nRow >= m_items.GetCount() || !m_pGame)
        return;
    // Lists out of date are filled again, and nothing is repaired.
    if (!AllHeld(m_pGame, m_hammers) || !AllHeld(m_pGame, m_items))
    {
        const CRepairEntry* pHammer = m_hammers.GetAt(m_nSelectedHammer);
        // The argument is evaluated before Setup rebuilds the lists, so the item pointer is passed
        // on and the old entry is not used afterwards. A hammer no longer held becomes null, which
        // leaves none selected.
        Setup(IsHeld(m_pGame, pHammer->m_pItem, pHammer->m_pType) ? pHammer->m_pItem : nullptr);
        return;
    }
    CRepairEntry* pEntry = m_items.GetAt(nRow);
    const int nSkill = m_nRepairSkill;
    // At this level there is no roll and no counted skill use.
    if (nSkill >= kRepairMasterSkill)
    {
        m_pGame->m_sounds.PlaySound("bsnd_repairok", kVolume);
        pEntry->m_pType->RestoreItem(pEntry->m_pItem);
        DropSelectedItem();
        Invalidate();
        return;
    }

    // At skill 50 the half is (120 - 50) / 2 = 35 and the wear 35 plus 0..34, so 35 to 69. A
    // higher skill spares the hammer.
    const int nWearHalf = (kRepairMasterSkill - nSkill) / 2;
    const int nWear = nWearHalf + Random(nWearHalf);
    CRepairEntry* pHammer = m_hammers.GetAt(m_nSelectedHammer);
    pHammer->m_pType->DamageItem(pHammer->m_pItem, nWear);
    // A hammer worn out by this attempt leaves the list, yet the attempt goes on. pHammer must not
    // be used past this point.
    if (pHammer->m_pType->IsBroken(pHammer->m_pItem))
        DropSelected(m_hammers, m_nSelectedHammer);
    ShowHammer();
    // Counted before the success roll, so failed attempts count as well.
    m_pGame->GetPlayer()->CountSkillUse(kSkillRepair);

    // Skill 30 fails on rolls 61 to 99, which is 39 in 100; from skill 50 on, the roll can no
    // longer exceed the limit.
    if (Random(100) > 2 * nSkill)
    {
        m_pGame->m_sounds.PlaySound("bsnd_repairfail", kVolume);
        return;
    }
    m_pGame->m_sounds.PlaySound("bsnd_repairok", kVolume);
    // At skill 50 the half is 100, and the item regains 100 to 199 points.
    const int nGainHalf = (nSkill + 150) / 2;
    pEntry->m_pType->RepairItem(pEntry->m_pItem, nGainHalf + Random(nGainHalf));
    if (pEntry->m_pType->IsPerfect(pEntry->m_pItem))
        DropSelectedItem();
    else
    {
        // An item still short of perfect keeps its entry, so only its row is rewritten, with the
        // new condition name.
        CGameString key;
        key.Format("%u", static_cast<unsigned>(nRow));
        m_itemList.SetItemWithColumn(nRow, key.GetString(), TextOrEmpty(pEntry->m_pType->GetName()),
                                     pEntry->m_pType->GetConditionName(pEntry->m_pItem->m_nCondition));
    }
    Invalidate();
}

int CRepairForm::OnCommand(uint16_t nCommand)
{
    switch (nCommand)
    {
    case kRepairItemList:
        UpdatePageButtons();
        break;
    case kRepairRepair:
        Repair();
        break;
    case kRepairBack:
        return m_pParent ? m_pParent->OnCommand(kRepairBack) : 0;
    case kRepairPreviousHammer:
        StepHammer(-1);
        break;
    case kRepairNextHammer:
        StepHammer(1);
        break;
    case kRepairPageUp:
        m_itemList.PageUp();
        UpdatePageButtons();
        break;
    case kRepairPageDown:
        m_itemList.PageDown();
        UpdatePageButtons();
        break;
    default:
        break;
    }
    return 0;
}

int CRepairForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}

void CRepairForm::Reposition()
{
    // Saved first because FillItemRows resets the list. The hammer index needs no saving, as Build
    // leaves it alone.
    const int nSelected = m_itemList.m_nSelection;
    Build();
    ShowHammer();
    FillItemRows();
    if (nSelected >= 0)
    {
        m_itemList.SetSelection(nSelected);
        m_itemList.ScrollToSelection();
    }
    // FillItemRows set the buttons before the scroll to the selection, so they are worked out
    // again.
    UpdatePageButtons();
}
