/*
 * Keeps what a player owns and has done: zareds, backpack, equipment slots, books read and marked
 * positions, along with the weight and damage figures that follow from them. Equipment slots only
 * point at stacks, and equipping does not take a stack out of the backpack. A stack therefore has
 * to pass through TakeOffEverywhere before the backpack deletes or detaches it, or a slot would be
 * left pointing at it. Money does not become a stack in GiveItems, AddItemStack or TakePile but
 * goes to AddGold. Messages are built in the shared m_messageText and then shown.
 */
#include "engine/base/Format.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/GameConditionContext.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

// These values are compared with m_nCategory, side by side with the kItemCategory constants.
// CanEquip and HasEnchantableItem also use kClassAccessory as the upper end of a range, so its
// place in the numbering matters.
constexpr uint8_t kClassAccessory = 4;
constexpr uint8_t kClassBook = 5;
constexpr uint8_t kClassPotion = 8;
constexpr uint8_t kClassMoney = 10;
constexpr uint8_t kClassComestible = 14;
constexpr uint8_t kClassGem = 15;
constexpr uint8_t kClassCard = 16;

// A subtype has meaning only together with its class: 1 is a book, a scroll or food depending on
// m_nCategory. Test the class first, as IsOfClass does for its callers.
constexpr uint8_t kAccessoryRing = 2;
constexpr uint8_t kBookBook = 1;
constexpr uint8_t kMagicScroll = 1;
constexpr uint8_t kMagicSpellbook = 2;
constexpr uint8_t kMagicBlankScroll = 3;
constexpr uint8_t kMagicEmptyWand = 5;
constexpr uint8_t kKeyLockpick = 2;
constexpr uint8_t kComestibleFood = 1;
constexpr uint8_t kComestibleWater = 2;

constexpr uint8_t kFlagSpoiled = 8;
constexpr uint8_t kAlignmentGood = 1;
constexpr uint8_t kAlignmentEvil = 2;

// Slots of armour types 1 "Shield" to 8 "Belt".
constexpr int kArmourSlots[] = {kSlotOffHand,   kSlotPants, kSlotBodyArmor, kSlotHelm,
                                kSlotGauntlets, kSlotBoots, kSlotCloak,     kSlotBelt};
constexpr int kArmourTypeCount = sizeof(kArmourSlots) / sizeof(kArmourSlots[0]);

constexpr int kIntelligencePerMarkSlot = 5;
constexpr int kWeightUnit = 100; // hundredths

constexpr const char* kMainZaredId = "base_main";
constexpr char kGoldSign = 9;

bool IsBowOrCrossbow(const CItemType* pType)
{
    return pType && pType->m_nCategory == kItemCategoryWeapon &&
           (pType->m_nSubtype == kWeaponShortBow || pType->m_nSubtype == kWeaponLongBow ||
            pType->m_nSubtype == kWeaponCrossbow);
}

// Accepts a null stack and a stack without a type, so a caller may read m_pType without a further
// check once this has returned true.
bool IsOfClass(const CItem* pStack, uint8_t nClass)
{
    return pStack && pStack->m_pType && pStack->m_pType->m_nCategory == nClass;
}

// The slot for the stack's class and type; 0 when it has none.
int SlotForStack(const CItem* pStack, int bSecond)
{
    const CItemType* pType = pStack->m_pType;
    if (!pType)
        return 0;
    switch (pType->m_nCategory)
    {
    case kItemCategoryWeapon:
        // Ammunition has a slot of its own whatever bSecond says, which lets a bow in the main
        // hand and its quiver be equipped together.
        if (pType->m_nSubtype == kWeaponQuiver || pType->m_nSubtype == kWeaponBoltQuiver)
            return kSlotAmmunition;
        return bSecond ? kSlotOffHand : kSlotMainHand;
    case kItemCategoryHeavyArmor:
    case kItemCategoryLightArmor:
        // Armour subtypes count from 1 and the table from 0: subtype 4 reads kArmourSlots[3], the
        // helm slot. Subtypes 0 and 9 fall outside the table and get no slot.
        if (pType->m_nSubtype >= 1 && pType->m_nSubtype <= kArmourTypeCount)
            return kArmourSlots[pType->m_nSubtype - 1];
        return 0;
    case kClassAccessory:
        if (pType->m_nSubtype == kAccessoryRing)
            return bSecond ? kSlotRing2 : kSlotRing1;
        return kSlotAmulet;
    default:
        return 0;
    }
}

// A stack may sit in two slots (a ring equipped as first and second ring); before the backpack lets go of
// it, every slot lets go too, and so does whatever in play still holds it (an action in progress).
void TakeOffEverywhere(CPlayer& player, CItem* pStack)
{
    // Holds end first, while the stack still exists and before any slot is cleared.
    if (player.m_pGame)
        player.m_pGame->m_Holds.EndHolds(static_cast<const CItem*>(pStack));
    // Unequip clears one slot per call, so a ring worn in both ring slots takes two passes. The
    // loop ends once no slot points at the stack.
    while (player.IsEquipped(pStack))
        player.Unequip(pStack);
}

// The first stack of comestible type nType that the player may eat or drink; null when none.
CItem* FindEdible(const CItemPile& backpack, uint8_t nType, bool bUndead)
{
    for (int i = 0; i < backpack.GetItemCount(); ++i)
    {
        CItem* pStack = backpack.GetItem(i);
        // Spoiled food or drink counts only for the undead. The same rule decides in CreateFood
        // which types may be drawn.
        if (IsOfClass(pStack, kClassComestible) && pStack->m_pType->m_nSubtype == nType &&
            (bUndead || !(pStack->m_pType->m_nFlags & kFlagSpoiled)))
            return pStack;
    }
    return nullptr;
}

// Compares pointers and never reads through pStack, so it can be asked about a stack that may
// already have left the pile.
bool HoldsStack(const CItemPile& pile, const CItem* pStack)
{
    for (int i = 0; i < pile.GetItemCount(); ++i)
    {
        if (pile.GetItem(i) == pStack)
            return true;
    }
    return false;
}

// The announcement of one item ("%s" the name) and of several ("%u" the count, "%s" the name). Money and
// gems announce one item in their own way.
void GetNamePatterns(const CItemType* pType, const char*& pOne, const char*& pMany)
{
    const uint8_t nClass = pType->m_nCategory;
    const uint8_t nType = pType->m_nSubtype;
    pOne = "an item of %s";
    pMany = "%u items of %s";
    if (nClass == kClassBook && nType == kBookBook)
    {
        pOne = "a book of '%s'";
        pMany = "%u books of '%s'";
    }
    else if (nClass == kClassPotion)
    {
        pOne = "a potion of %s";
        pMany = "%u potions of %s";
    }
    else if (nClass == kClassGem)
        pMany = "%u %s gems";
    else if (nClass == kItemCategoryMagic && nType == kMagicScroll)
    {
        pOne = "a scroll of %s";
        pMany = "%u scrolls of %s";
    }
    else if (nClass == kItemCategoryMagic && nType == kMagicWand)
    {
        pOne = "a wand of %s";
        pMany = "%u wands of %s";
    }
    else if (nClass == kItemCategoryMagic && nType == kMagicSpellbook)
    {
        pOne = "a spellbook of %s";
        pMany = "%u spellbooks of %s";
    }
    else if (nClass == kClassCard)
    {
        pOne = "a card of '%s'";
        pMany = "%u cards of '%s'";
    }
}

// The weapon type's range at the condition, raised by the wielder's skills and attributes.
void GetWeaponRange(const CItemType* pType, int nCondition, bool bOffHand, CConditionContext* pWielder,
                    int& nMin, int& nMax)
{
    pType->GetAttackDamage(nMin, nMax, nCondition, bOffHand, pWielder);
}

// min + a uniform value in 0..max - min.
int RollInRange(CGame* pGame, int nMin, int nMax)
{
    // Without a random generator, or when the range is empty or reversed, the result is the
    // minimum and Random is not called. For 4 to 9 it asks for Random(6) and adds 4, giving 4 to 9
    // inclusive.
    if (!pGame || !pGame->m_pRandom || nMax <= nMin)
        return nMin;
    return nMin + pGame->m_pRandom->Random(nMax - nMin + 1);
}

} // namespace

CPlayerZared* CPlayer::FindZared(const char* pId) const
{
    return m_quests.FindByName(pId);
}

// Adds nothing when the id is unknown to the game or the player already has the zared, so a
// repeated call neither duplicates the entry nor resets its state.
void CPlayer::AddZared(const char* pId, int bShow)
{
    const CZared* pZared = m_pGame ? m_pGame->m_quests.FindById(pId) : nullptr;
    if (pZared && !FindZared(pId))
    {
        CPlayerZared* pEntry = new CPlayerZared;
        pEntry->SetName(pZared->GetId().GetName());
        // The list did not take the entry, so it is still ours to delete, and no message is shown.
        if (!m_quests.Add(pEntry))
            delete pEntry;
        else if (bShow)
        {
            m_messageText.Format("You have a new zared: %s.", TextOrEmpty(pZared->GetTitle()));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

// Records the outcome in the player's entry. The state is assigned, not combined, so a later
// result replaces an earlier one.
void CPlayer::SetZaredResult(const char* pId, int bSolved, int bShow)
{
    // The main zared's flag belongs to the game and is set even if the player has no entry for it.
    // A failed result does not clear it again.
    if (bSolved && m_pGame && StrCmp(pId, kMainZaredId) == 0)
        m_pGame->m_bMainZaredSolved = 1;
    CPlayerZared* pEntry = FindZared(pId);
    if (pEntry)
    {
        pEntry->m_nState = bSolved ? kZaredSolved : kZaredFailed;
        const CZared* pZared = m_pGame ? m_pGame->m_quests.FindById(pId) : nullptr;
        if (bShow && pZared)
        {
            m_messageText.Format(bSolved ? "The %s zared has been solved." : "The %s zared has failed.",
                                 TextOrEmpty(pZared->GetTitle()));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

void CPlayer::RemoveZared(const char* pId, int bShow)
{
    CPlayerZared* pEntry = FindZared(pId);
    if (pEntry)
    {
        // The entry leaves the list before it is deleted, so the list does not keep a dangling
        // pointer. The title for the message comes from the game's own zared, which is unaffected.
        m_quests.Remove(pEntry);
        delete pEntry;
        const CZared* pZared = m_pGame ? m_pGame->m_quests.FindById(pId) : nullptr;
        if (bShow && pZared)
        {
            m_messageText.Format("The %s zared has been removed.", TextOrEmpty(pZared->GetTitle()));
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

bool CPlayer::HasZared(const char* pId) const
{
    return FindZared(pId) != nullptr;
}

bool CPlayer::IsZaredSolved(const char* pId) const
{
    const CPlayerZared* pEntry = FindZared(pId);
    return pEntry && (pEntry->m_nState & kZaredSolved);
}

bool CPlayer::IsZaredFailed(const char* pId) const
{
    const CPlayerZared* pEntry = FindZared(pId);
    return pEntry && (pEntry->m_nState & kZaredFailed);
}

void CPlayer::RemoveAllQuests()
{
    m_quests.RemoveAll();
}

// Returns the last stack that went into the backpack. The result is null for money, for a null
// type, for a count below 1 and when nothing fitted.
CItem* CPlayer::GiveItems(CItemType* pType, int nCount)
{
    if (!pType || nCount <= 0)
        return nullptr;
    CItem* pLast = nullptr;
    if (pType->m_nCategory == kClassMoney)
    {
        // The purse stops at its limit, so one payment of the whole amount gives the same gold.
        const int64_t nGold =
            std::min<int64_t>(static_cast<int64_t>(pType->m_nValue) * nCount, kPlayerMaxGold);
        AddGold(static_cast<int32_t>(nGold), 0, 0);
    }
    else
    {
        // Every item becomes a stack of its own, which is also how CountItems and
        // RemoveItemsOfType count.
        for (int i = 0; i < nCount; ++i)
        {
            CItem* pStack = pType->CreateItem(-1);
            // An unchanged count is the sign that the stack was refused. It has then been deleted,
            // so pStack must not be returned or touched, and the loop stops with pLast at the last
            // one that fitted.
            const int nBefore = m_backpack.GetItemCount();
            m_backpack.AddItem(pStack);
            // A full backpack deletes what it cannot take.
            if (m_backpack.GetItemCount() == nBefore)
                break;
            pLast = pStack;
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
    return pLast;
}

// Takes over the stack. Money is turned into gold and its stack deleted, so the caller must not
// use the pointer afterwards.
void CPlayer::AddItemStack(CItem* pStack)
{
    if (!pStack)
        return;
    if (IsOfClass(pStack, kClassMoney))
    {
        AddGold(static_cast<int32_t>(std::min<uint32_t>(pStack->m_pType->m_nValue, kPlayerMaxGold)), 0, 0);
        delete pStack;
    }
    else
        m_backpack.AddItem(pStack);
    RefreshTestPlayerField(ETestPlayerField::List);
}

// Shared by FindItems and ReceiveItems, which differ only in pLead, the opening words of the
// message. An unknown id or a count below 1 gives nothing and shows nothing.
CItem* CPlayer::GiveItemsAnnounced(const char* pId, int nCount, int bShow, const char* pLead)
{
    CItemType* pType = m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(pId) : nullptr;
    if (!pType || nCount <= 0)
    {
        RefreshTestPlayerField(ETestPlayerField::List);
        return nullptr;
    }
    CItem* pLast = GiveItems(pType, nCount);
    if (bShow)
    {
        // Assign starts the message afresh. FormatItemName only appends, so the lead has to be in
        // place before it.
        m_messageText.Assign(pLead);
        FormatItemName(pType, nCount, m_messageText);
        m_messageText.AppendText(".");
        ShowMessageText();
    }
    return pLast;
}

CItem* CPlayer::FindItems(const char* pId, int nCount, int bShow)
{
    return GiveItemsAnnounced(pId, nCount, bShow, "You have found ");
}

CItem* CPlayer::ReceiveItems(const char* pId, int nCount, int bShow)
{
    return GiveItemsAnnounced(pId, nCount, bShow, "You have received ");
}

void CPlayer::AddItems(const char* pItemTypeId, int n, int bNotify)
{
    ReceiveItems(pItemTypeId, n, bNotify);
}

void CPlayer::RemoveItems(const char* pItemTypeId, int n, int bNotify)
{
    const CItemType* pType = m_pGame ? m_pGame->m_ItemTypeTable.FindItemType(pItemTypeId) : nullptr;
    if (pType && n > 0)
    {
        // Removal is all or nothing: asked for 3 with 2 in the backpack, it takes none and shows
        // no message.
        if (CountItems(pItemTypeId) < n)
            return;
        RemoveItemsOfType(pType, n);
        if (bNotify)
        {
            m_messageText.Assign("You have lost ");
            FormatItemName(pType, n, m_messageText);
            m_messageText.AppendText(".");
            ShowMessageText();
        }
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

void CPlayer::RemoveItemsOfType(const CItemType* pType, int nCount)
{
    int nRemoved = 0;
    // The index moves on only past stacks that stay. After a deletion the same index is looked at
    // again, so the stack that takes its place is not skipped.
    for (int i = 0; i < m_backpack.GetItemCount() && nRemoved < nCount;)
    {
        CItem* pStack = m_backpack.GetItem(i);
        if (pStack->m_pType != pType)
        {
            ++i;
            continue;
        }
        TakeOffEverywhere(*this, pStack);
        m_backpack.DeleteItem(pStack);
        ++nRemoved;
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

// Clears the player of a type altogether. The largest int as the count means the loop ends only
// with the backpack, and effects that came from the type go after its stacks.
void CPlayer::ReleaseItemType(const CItemType* pType)
{
    RemoveItemsOfType(pType, std::numeric_limits<int>::max());
    RemoveEffectsFrom(pType);
}

int CPlayer::CountItems(const char* pItemTypeId) const
{
    if (!pItemTypeId)
        return 0;
    int nCount = 0;
    for (int i = 0; i < m_backpack.GetItemCount(); ++i)
    {
        const CItem* pStack = m_backpack.GetItem(i);
        if (pStack->m_pType && pStack->m_pType->GetId().NameEquals(pItemTypeId))
            ++nCount;
    }
    return nCount;
}

// Detaches the stack without deleting it here, so unlike DropEmptyStack it suits a stack that is
// to live on elsewhere.
void CPlayer::RemoveItemStack(CItem* pStack)
{
    if (!pStack)
        return;
    TakeOffEverywhere(*this, pStack);
    m_backpack.DetachItem(pStack);
    RefreshTestPlayerField(ETestPlayerField::List);
}

// The condition serves as the number of uses left and stops at 0. The stack itself stays until
// DropEmptyStack is called.
void CPlayer::UseUpStackCount(CItem* pStack)
{
    if (pStack && pStack->m_nCondition > 0)
        --pStack->m_nCondition;
}

// Returns null when the stack was deleted and otherwise the pointer it was given, so the caller
// should carry on with the result instead of its old pointer.
CItem* CPlayer::DropEmptyStack(CItem* pStack)
{
    // The order of the tests matters: HoldsStack confirms that the pointer is in the backpack
    // before m_nCondition is read through it.
    if (!pStack || !HoldsStack(m_backpack, pStack) || pStack->m_nCondition != 0)
        return pStack;
    TakeOffEverywhere(*this, pStack);
    m_backpack.DeleteItem(pStack);
    RefreshTestPlayerField(ETestPlayerField::List);
    return nullptr;
}

CItem* CPlayer::GetBackpackItem(int nIndex) const
{
    return m_backpack.GetItem(nIndex);
}

int CPlayer::HasLockpick() const
{
    for (int i = 0; i < m_backpack.GetItemCount(); ++i)
    {
        const CItem* pStack = m_backpack.GetItem(i);
        if (IsOfClass(pStack, kItemCategoryKey) && pStack->m_pType->m_nSubtype == kKeyLockpick)
            return 1;
    }
    return 0;
}

bool CPlayer::HasEnchantableItem() const
{
    for (int i = 0; i < m_backpack.GetItemCount(); ++i)
    {
        const CItem* pStack = m_backpack.GetItem(i);
        const CItemType* pType = pStack->m_pType;
        // Ruled out are stacks with an effect list of their own, types that already carry effects
        // and types with no enchant storage. An effect list on the type that is present but empty
        // does not count against it.
        if (!pType || pStack->m_pEffects || (pType->m_pEffects && pType->m_pEffects->GetCount() > 0) ||
            pType->m_nEnchantStorage == 0)
            continue;
        if ((pType->m_nCategory >= kItemCategoryWeapon && pType->m_nCategory <= kClassAccessory) ||
            (pType->m_nCategory == kItemCategoryMagic &&
             (pType->m_nSubtype == kMagicBlankScroll || pType->m_nSubtype == kMagicEmptyWand)))
            return true;
    }
    return false;
}

void CPlayer::TakePile(CItemPile* pPile)
{
    if (!pPile || !m_pGame)
        return;
    // The transfer puts the items in the backpack and reports the money as a sum, which is capped
    // before it is narrowed to 32 bits.
    const int64_t nGold = m_pGame->m_ItemTypeTable.TransferItems(pPile, &m_backpack, true);
    if (nGold > 0)
        AddGold(static_cast<int32_t>(std::min<int64_t>(nGold, kPlayerMaxGold)), 0, 0);
    RefreshTestPlayerField(ETestPlayerField::List);
}

bool CPlayer::IsWearWield(const char*)
{
    platform::MessageBox("IsWearwield", "", platform::MessageKind::Plain);
    return false;
}

void CPlayer::FormatItemName(const CItemType* pType, int n, CGameString& text) const
{
    if (!pType)
        return;
    const char* pName = TextOrEmpty(pType->GetName());
    const char* pOne = nullptr;
    const char* pMany = nullptr;
    GetNamePatterns(pType, pOne, pMany);
    // Any count but 1 takes the plural pattern, 0 included: 3 of a potion named "healing" gives "3
    // potions of healing". One item of money shows its value and the gold sign in place of a name.
    if (n != 1)
        text.AppendFormat(pMany, n, pName);
    else if (pType->m_nCategory == kClassMoney)
        text.AppendFormat("%u%c", static_cast<int32_t>(pType->m_nValue), kGoldSign);
    else if (pType->m_nCategory == kClassGem)
        text.AppendFormat("%s %s gem", IndefiniteArticle(pName), pName);
    else
        text.AppendFormat(pOne, pName);
}

void CPlayer::CreateFood()
{
    if (!m_pGame || !m_pGame->m_pRandom)
        return;
    // Only edible types are drawn from: a world without any gives nothing rather than drawing for ever.
    std::vector<CItemType*> food;
    std::vector<CItemType*> water;
    const bool bUndead = IsUndead();
    for (int i = 0; i < m_pGame->m_ItemTypeTable.GetItemTypeCount(); ++i)
    {
        CItemType* pType = m_pGame->m_ItemTypeTable.GetItemTypeAt(i);
        if (pType->m_nCategory != kClassComestible || ((pType->m_nFlags & kFlagSpoiled) && !bUndead))
            continue;
        (pType->m_nSubtype == kComestibleFood ? food : water).push_back(pType);
    }
    if (food.empty() && water.empty())
        return;
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->QueueMessage("You have created some food.", 1, "");
    // One draw is made from each list that has entries, so at most two items are given.
    // ReceiveItems is called without its message because one has already been queued for both.
    for (const std::vector<CItemType*>* pList : {&food, &water})
    {
        if (pList->empty())
            continue;
        const CItemType* pType = (*pList)[m_pGame->m_pRandom->Random(static_cast<int>(pList->size()))];
        ReceiveItems(pType->GetId().GetName(), 1, 0);
    }
}

bool CPlayer::HasFoodAndWater() const
{
    const bool bUndead = IsUndead();
    return FindEdible(m_backpack, kComestibleFood, bUndead) &&
           FindEdible(m_backpack, kComestibleWater, bUndead);
}

// Uses up one of each kind and skips a kind that is not there. A caller that needs both has to ask
// HasFoodAndWater first.
void CPlayer::ConsumeFoodAndWater()
{
    const bool bUndead = IsUndead();
    for (uint8_t nType : {kComestibleFood, kComestibleWater})
    {
        CItem* pStack = FindEdible(m_backpack, nType, bUndead);
        if (!pStack)
            continue;
        TakeOffEverywhere(*this, pStack);
        m_backpack.DeleteItem(pStack);
    }
    RefreshTestPlayerField(ETestPlayerField::List);
}

bool CPlayer::IsEquipped(const CItem* pStack) const
{
    if (!pStack)
        return false;
    for (int nSlot = kFirstEquipmentSlot; nSlot <= kLastEquipmentSlot; ++nSlot)
    {
        if (m_pEquipment[nSlot] == pStack)
            return true;
    }
    return false;
}

bool CPlayer::CanEquip(const CItem* pStack) const
{
    if (!pStack || !pStack->m_pType)
        return false;
    const CItemType* pType = pStack->m_pType;
    // Relies on the equippable classes being numbered without a gap from kItemCategoryWeapon to
    // kClassAccessory.
    if (pType->m_nCategory < kItemCategoryWeapon || pType->m_nCategory > kClassAccessory)
        return false;
    // A good item needs a good player and an evil item an evil one. Any other alignment value fits
    // everybody.
    if (pType->m_nAlignment == kAlignmentGood)
        return IsGood();
    if (pType->m_nAlignment == kAlignmentEvil)
        return IsEvil();
    return true;
}

// Overwrites whatever the slot pointed at, and the earlier stack merely loses its slot. A shield
// and a second weapon both use the off hand, so equipping one replaces the other. CanEquip is not
// consulted here.
void CPlayer::Equip(CItem* pStack, int bSecond)
{
    if (!pStack)
        return;
    const int nSlot = SlotForStack(pStack, bSecond);
    if (nSlot)
        m_pEquipment[nSlot] = pStack;
    RebuildEquipmentEffects();
}

// Clears the first slot that points at the stack and no further one; TakeOffEverywhere repeats the
// call for a stack worn twice. Effects are rebuilt afterwards so that they follow the slots as
// they now stand.
void CPlayer::Unequip(CItem* pStack)
{
    for (int nSlot = kFirstEquipmentSlot; nSlot <= kLastEquipmentSlot && pStack; ++nSlot)
    {
        if (m_pEquipment[nSlot] == pStack)
        {
            m_pEquipment[nSlot] = nullptr;
            break;
        }
    }
    RebuildEquipmentEffects();
}

CItem* CPlayer::GetMainHandStack() const
{
    return m_pEquipment[kSlotMainHand];
}

CItem* CPlayer::GetSecondAttackStack() const
{
    const CItem* pMain = m_pEquipment[kSlotMainHand];
    // With a bow or crossbow the second stack is the ammunition, or null when there is none, and
    // the off hand is not looked at. Otherwise the off hand counts only if it holds a weapon, so a
    // shield gives null.
    if (pMain && IsBowOrCrossbow(pMain->m_pType))
        return m_pEquipment[kSlotAmmunition];
    CItem* pOff = m_pEquipment[kSlotOffHand];
    return IsOfClass(pOff, kItemCategoryWeapon) ? pOff : nullptr;
}

// Works out the damage range from weapons, attributes and load. With Strength 40, Dexterity 24 and
// a weapon of 3 to 8, the minimum is 3+4+2=9 and the maximum 8+5+3=16. An off-hand weapon of 1 to
// 4 makes it 10 to 20, and an overloaded player is left with 5 to 10. With bWear set the call also
// wears the weapons, so pass 0 when only the figures are wanted.
void CPlayer::GetDamageRange(int& nMin, int& nMax, int bWear)
{
    nMin = 0;
    nMax = 0;
    const int nStrength = GetAttributeValue(kAttributeStrength);
    const int nDexterity = GetAttributeValue(kAttributeDexterity);
    CItem* pWeapon = m_pEquipment[kSlotMainHand];
    if (pWeapon && pWeapon->m_pType)
    {
        CGameConditionContext wielder(m_pGame, this);
        CItemType* pType = pWeapon->m_pType;
        GetWeaponRange(pType, pWeapon->m_nCondition, false, &wielder, nMin, nMax);
        const bool bMissile = IsBowOrCrossbow(pType);
        if (bMissile)
        {
            const CItem* pAmmunition = m_pEquipment[kSlotAmmunition];
            if (pAmmunition && pAmmunition->m_pType)
            {
                int nAmmunitionMin = 0;
                int nAmmunitionMax = 0;
                GetWeaponRange(pAmmunition->m_pType, 0, false, &wielder, nAmmunitionMin, nAmmunitionMax);
                nMin += nAmmunitionMin;
                nMax += nAmmunitionMax;
            }
            // Missile weapons gain from Dexterity alone. Strength enters only in the other branch,
            // while the Dexterity share of the maximum is added below for both.
            nMin += nDexterity / 10;
        }
        else
        {
            nMin += nStrength / 10 + nDexterity / 10;
            nMax += nStrength / 8;
        }
        nMax += nDexterity / 8;
        // Wear is rolled here, before the off hand is added and before overloading halves the
        // range, so it reflects the main weapon with its attribute bonus. Throwing weapons are
        // exempt.
        if (bWear && pType->m_nSubtype != kWeaponThrowing)
            DamageWeapon(pWeapon, RollInRange(m_pGame, nMin, nMax));
        CItem* pOffHand = m_pEquipment[kSlotOffHand];
        if (!bMissile && IsOfClass(pOffHand, kItemCategoryWeapon))
        {
            int nOffMin = 0;
            int nOffMax = 0;
            GetWeaponRange(pOffHand->m_pType, pOffHand->m_nCondition, true, &wielder, nOffMin, nOffMax);
            nMin += nOffMin;
            nMax += nOffMax;
            if (bWear)
                DamageWeapon(pOffHand, RollInRange(m_pGame, nOffMin, nOffMax));
        }
    }
    else
    {
        // Each attribute is divided separately and rounds down by itself: 24 and 24 give a minimum
        // of 1+1=2, not 48/16=3.
        nMin = nStrength / 16 + nDexterity / 16;
        nMax = nStrength / 8 + nDexterity / 8;
    }
    if (GetCarriedWeight() > GetCarryCapacity())
    {
        nMin /= 2;
        nMax /= 2;
    }
}

// The range is settled first and then rolled. Any wear uses rolls of its own inside
// GetDamageRange, so it need not match the damage returned.
int CPlayer::RollDamage(int bWear)
{
    int nMin = 0;
    int nMax = 0;
    GetDamageRange(nMin, nMax, bWear);
    return RollInRange(m_pGame, nMin, nMax);
}

int CPlayer::RollAttackDamage()
{
    return RollDamage(0);
}

// Adds up the backpack only. Equipped stacks are included because equipping leaves them there.
int CPlayer::GetCarriedWeight() const
{
    int nWeight = 0;
    for (int i = 0; i < m_backpack.GetItemCount(); ++i)
    {
        const CItem* pStack = m_backpack.GetItem(i);
        if (pStack->m_pType)
            nWeight += pStack->m_pType->GetWeight();
    }
    return nWeight;
}

int CPlayer::GetCarryCapacity() const
{
    // Strength 20, Dexterity 15 and Endurance 10 without a feather effect make 100+30+40=170
    // units, or 17000 hundredths, the unit that GetCarriedWeight is compared in.
    const int nUnits =
        5 * GetAttributeValue(kAttributeStrength) + 2 * GetAttributeValue(kAttributeDexterity) +
        4 * GetAttributeValue(kAttributeEndurance) + GetEffectSum(kEffectListFeather, 0, nullptr, nullptr);
    return nUnits * kWeightUnit;
}

void CPlayer::FormatPackFigures(CGameString& text, const char* pSeparator) const
{
    // Negative figures become 0 before the cast, since an unsigned conversion would turn them into
    // huge numbers. One decimal is shown, cut off and not rounded: 1234 reads "12.3".
    const auto nWeight = static_cast<unsigned>(std::max(0, GetCarriedWeight()));
    const auto nCapacity = static_cast<unsigned>(std::max(0, GetCarryCapacity()));
    text.Format("%u.%u%s%u.%u", nWeight / 100, nWeight % 100 / 10, pSeparator ? pSeparator : "/",
                nCapacity / 100, nCapacity % 100 / 10);
}

void CPlayer::MarkBookRead(const char* pId)
{
    if (!pId || !pId[0] || HasReadBook(pId))
        return;
    // The list gets its own copy, so pId need not outlive the call. If the list refuses the copy
    // it is freed here.
    char* pCopy = StrDup(pId);
    if (!m_booksRead.Add(pCopy))
        free(pCopy);
}

bool CPlayer::HasReadBook(const char* pId) const
{
    return pId && m_booksRead.Find(pId) >= 0;
}

int CPlayer::EnsureMarkSlots()
{
    // Gives one slot for every 5 points of Intelligence and at least one: 27 gives 5, and 3 still
    // gives 1. Slots are only ever added, so marks survive a drop in Intelligence.
    const int nWanted = std::max(1, GetAttributeValue(kAttributeIntelligence) / kIntelligencePerMarkSlot);
    while (m_markedPositions.GetCount() < nWanted)
    {
        CMarkedPosition* pPosition = new CMarkedPosition;
        if (!m_markedPositions.Add(pPosition))
        {
            delete pPosition;
            break;
        }
    }
    return m_markedPositions.GetCount();
}

CMarkedPosition* CPlayer::GetMarkSlot(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_markedPositions.GetCount())
    {
        // A bad index halts here as a programming error, whereas SetMarkSlot quietly ignores one.
        DebugHalt("CPlayer::GetMarkSlot: bad index");
        return nullptr;
    }
    return m_markedPositions.GetAt(nIndex);
}

void CPlayer::SetMarkSlot(int nIndex, const CWorld* pWorld, const CMapArea* pMap, int x, int y, int nFacing)
{
    if (nIndex < 0 || nIndex >= m_markedPositions.GetCount())
        return;
    CMarkedPosition* pPosition = m_markedPositions.GetAt(nIndex);
    // Ids and names are stored as text, not as pointers to the world or map. A null world leaves
    // the id empty, which HasAnyMark reads as an unused slot.
    pPosition->m_worldId.Assign(pWorld ? pWorld->m_Id.GetString() : "");
    pPosition->m_worldName.Assign(pWorld ? pWorld->m_Name.GetString() : "");
    pPosition->m_mapId.Assign(pMap ? TextOrEmpty(pMap->GetId().GetName()) : "");
    pPosition->m_mapName.Assign(pMap ? TextOrEmpty(pMap->m_pTitle) : "");
    // Position and facing are kept in one byte each, so they have to lie between 0 and 255.
    pPosition->m_nX = static_cast<uint8_t>(x);
    pPosition->m_nY = static_cast<uint8_t>(y);
    pPosition->m_nFacing = static_cast<uint8_t>(nFacing);
}

bool CPlayer::HasAnyMark() const
{
    for (int i = 0; i < m_markedPositions.GetCount(); ++i)
    {
        if (!m_markedPositions.GetAt(i)->m_worldId.IsEmpty())
            return true;
    }
    return false;
}
