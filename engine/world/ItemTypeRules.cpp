/*
 * Answers rule questions about an item type: which group it belongs to, what damage, armour, price
 * and skills it gives, and how an item's condition changes. Most methods combine the type's fixed
 * stats with the condition of one item, passing them through ScaleByCondition, SkillFactor or
 * EffectsOf. What condition means depends on the type: wear for most gear, a unit count for
 * ammunition, charges for wands. RecalculatePrices stores effect prices through StoreEffectCosts,
 * and GetValue later reads those stored prices, so it must run again after effects change.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
constexpr uint8_t kCategoryAccessory = 4;
constexpr uint8_t kCategoryBook = 5;
constexpr uint8_t kCategoryPotion = 8;
constexpr uint8_t kCategoryLast = 16;

// Subtype numbers are reused between categories: 2 is a spellbook under magic but a lockpick under
// keys. A subtype test is meaningful only once the category is known.
constexpr uint8_t kWeaponMagicStaff = 7;
constexpr uint8_t kMagicScroll = 1;
constexpr uint8_t kMagicSpellbook = 2;
constexpr uint8_t kMagicBlankScroll = 3;
constexpr uint8_t kMagicEmptyWand = 5;
constexpr uint8_t kKeyLockpick = 2;

constexpr uint8_t kFlagLightWeapon = 2;
// Base types lighter than 1.00 make light weapons.
constexpr uint16_t kLightWeaponWeight = 100;

// Usage codes of the item owners that the effect list does not name.
constexpr int kItemUsageArmour = 2;
constexpr int kItemUsageWeapon = 3;
constexpr int kItemUsageAccessory = 4;
constexpr int kItemUsageMagicStaff = 14;
constexpr int kItemUsageBow = 16;

// Skill numbers.
// Missile weapons train the weapon skills only up to this value.
constexpr int kMissileSkillCap = 50;

// A single damage hit takes at most this much condition.
constexpr int kMaxDamageAmount = 1000;
// An item below this percentage of its maximum condition is broken.
constexpr int kBrokenPercent = 10;

// floor(V x c / M), plus 1 from half the maximum on, never above V. A maximum of 0 leaves V.
int ScaleByCondition(int nValue, int nCondition, int nMaxCondition)
{
    if (nMaxCondition == 0)
        return nValue;
    // The product is taken in 64 bits so that a large value times a large condition cannot
    // overflow before the division.
    int64_t nScaled = static_cast<int64_t>(nValue) * nCondition / nMaxCondition;
    // With value 10 and maximum 100, condition 49 gives 4, condition 50 gives 5 + 1 = 6, and
    // condition 100 gives 11, which the cap brings back to 10.
    if (2 * static_cast<int64_t>(nCondition) >= nMaxCondition)
        ++nScaled;
    return static_cast<int>(std::min<int64_t>(nScaled, nValue));
}

// v x s / 33 below 33, else v + (s - 33) x v / 66.
int SkillFactor(int nValue, int nSkill)
{
    // Both branches give the plain value at skill 33, so there is no jump. A value of 10 becomes 0
    // at skill 0, 9 at 32, 10 at 33, 15 at 66 and 20 at 99.
    if (nSkill < 33)
        return nValue * nSkill / 33;
    return nValue + (nSkill - 33) * nValue / 66;
}

// The item's own list, else the type's; null when neither has one.
const CEffectList* EffectsOf(const CItem* pItem, const CEffectList* pTypeEffects)
{
    // The item's own list replaces the type's list; the two are not merged.
    return pItem && pItem->m_pEffects ? pItem->m_pEffects : pTypeEffects;
}
} // namespace

bool CItemType::IsAmmunition() const
{
    return m_nCategory == kItemCategoryWeapon &&
           (m_nSubtype == kWeaponThrowing || m_nSubtype == kWeaponQuiver || m_nSubtype == kWeaponBoltQuiver);
}

// Throwing weapons are both missile weapons and ammunition. Bows and crossbows are only the
// former, quivers only the latter.
bool CItemType::IsMissileWeapon() const
{
    return m_nCategory == kItemCategoryWeapon &&
           (m_nSubtype == kWeaponThrowing || m_nSubtype == kWeaponShortBow || m_nSubtype == kWeaponLongBow ||
            m_nSubtype == kWeaponCrossbow);
}

// Tells whether condition stands for wear, which lets GetValue scale the price by it. Ammunition
// is left out because its condition is a count of units, and among keys only lockpicks wear.
bool CItemType::IsWearing() const
{
    switch (m_nCategory)
    {
    case kItemCategoryWeapon:
        return !IsAmmunition();
    case kItemCategoryHeavyArmor:
    case kItemCategoryLightArmor:
    case kItemCategoryAlchemy:
    case kItemCategoryRepair:
        return true;
    case kItemCategoryKey:
        return m_nSubtype == kKeyLockpick;
    default:
        return false;
    }
}

void CItemType::InitFromBaseType(const CBaseItemType* pBase, CGame* pGame)
{
    m_pGame = pGame;
    if (!pBase)
    {
        DebugHalt("CItemType::InitFromBaseType: no base type");
        return;
    }
    SetBaseType(pBase->m_Id.GetName());
    SetFpsPalette(nullptr);
    SetInventoryPalette(nullptr);
    SetPotionSpell(nullptr);
    m_nValue = pBase->m_nValue;
    m_nWeight = pBase->m_nWeight;
    m_nMinDamage = pBase->m_nMinDamage;
    m_nMaxDamage = pBase->m_nMaxDamage;
    m_nArmorClass = pBase->m_nArmorClass;
    m_nEnchantStorage = pBase->m_nEnchantStorage;
    m_nMaxCondition = pBase->m_nMaxCondition;
    m_nAutoStyle = 0;
    m_nRandomChance = 1;
    m_nCategory = pBase->m_nCategory;
    m_nSubtype = pBase->m_nSubtype;
    // A base weight of 99 sets the flag, 100 does not. GetSkills and GetAttackDamage later choose
    // the weapon skill by this flag.
    if (pBase->m_nWeight < kLightWeaponWeight)
        m_nFlags |= kFlagLightWeapon;
}

int CItemType::GetEffectUsage() const
{
    switch (m_nCategory)
    {
    case kItemCategoryWeapon:
        if (m_nSubtype == kWeaponMagicStaff)
            return kItemUsageMagicStaff;
        // Throwing weapons leave here as ammunition, so they never reach the plain weapon code
        // below.
        if (IsAmmunition())
            return kUsageAmmunition;
        if (m_nSubtype == kWeaponShortBow || m_nSubtype == kWeaponLongBow)
            return kItemUsageBow;
        return kItemUsageWeapon;
    case kItemCategoryHeavyArmor:
    case kItemCategoryLightArmor:
        return kItemUsageArmour;
    case kCategoryAccessory:
        return kItemUsageAccessory;
    case kCategoryBook:
        return kUsageBook;
    case kItemCategoryIngredient:
        return kUsageIngredient;
    case kCategoryPotion:
        return kUsagePotion;
    case kItemCategoryMagic:
        switch (m_nSubtype)
        {
        case kMagicScroll:
        case kMagicBlankScroll:
            return kUsageScroll;
        case kMagicSpellbook:
            return kUsageSpellbook;
        case kMagicWand:
        case kMagicEmptyWand:
            return kUsageWand;
        default:
            DebugHalt("CItemType::GetEffectUsage: bad magic subtype");
            return kUsageNone;
        }
    default:
        // Categories from 1 to 16 without a case of their own quietly have no usage; 0 and
        // anything above 16 are reported as bad data.
        if (m_nCategory > kCategoryLast || m_nCategory == 0)
            DebugHalt("CItemType::GetEffectUsage: bad category");
        return kUsageNone;
    }
}

// The outputs are zeroed first, so a type without effects returns 0 for both and keeps its own
// enchant storage.
void CItemType::StoreEffectCosts(CGame* pGame, int nUsage, int& nCost, int& nPrice)
{
    nCost = 0;
    nPrice = 0;
    if (!m_pEffects)
        return;
    m_pEffects->GetCosts(pGame, nUsage, &nCost, &nPrice);
    // The stored cost is limited to 16 bits while nCost keeps the full figure: a cost of 70000 is
    // stored as 65535 and still returned as 70000.
    m_nEnchantStorage = static_cast<uint16_t>(std::clamp(nCost, 0, int{std::numeric_limits<uint16_t>::max()}));
    m_pEffects->m_nPriceValue = nPrice;
}

uint32_t CItemType::GetValue(const CItem* pItem) const
{
    int64_t nPrice = m_nValue;
    if (!pItem)
    {
        if (m_pEffects)
            nPrice += m_pEffects->m_nPriceValue;
        return static_cast<uint32_t>(nPrice);
    }
    // Only the base value shrinks with wear; the effects' price is added afterwards in full. A
    // value of 200 at condition 30 of 60 counts as 100. The test for 0 guards the division.
    if (IsWearing() && m_nMaxCondition != 0)
        nPrice = static_cast<uint32_t>(nPrice * pItem->m_nCondition / m_nMaxCondition);
    const CEffectList* pEffects = EffectsOf(pItem, m_pEffects);
    if (pEffects)
    {
        // A wand's condition holds its charges, so its effects are priced by what is left in it
        // and not by the stored price.
        const bool bWand =
            m_nCategory == kItemCategoryMagic && (m_nSubtype == kMagicWand || m_nSubtype == kMagicEmptyWand);
        nPrice += bWand ? pEffects->GetChargedPrice(m_pGame, pItem->m_nCondition) : pEffects->m_nPriceValue;
    }
    else
        nPrice += m_nEnchantStorage;
    return static_cast<uint32_t>(nPrice);
}

// Ammunition skips the scaling because its condition counts units: a quiver with few arrows left
// hits as hard as a full one.
int CItemType::GetMinDamage(int nCondition) const
{
    return IsAmmunition() ? m_nMinDamage : ScaleByCondition(m_nMinDamage, nCondition, m_nMaxCondition);
}

int CItemType::GetMaxDamage(int nCondition) const
{
    return IsAmmunition() ? m_nMaxDamage : ScaleByCondition(m_nMaxDamage, nCondition, m_nMaxCondition);
}

// Accessories give their full value at any condition, here and in GetOutfit.
int CItemType::GetArmourClass(int nCondition) const
{
    if (m_nCategory == kCategoryAccessory)
        return m_nArmorClass;
    return ScaleByCondition(m_nArmorClass, nCondition, m_nMaxCondition);
}

int CItemType::GetOutfit(int nCondition) const
{
    if (m_nCategory == kCategoryAccessory)
        return m_nOutfit;
    return ScaleByCondition(m_nOutfit, nCondition, m_nMaxCondition);
}

void CItemType::DamageItem(CItem* pItem, int nAmount) const
{
    if (!pItem || nAmount < 0)
        return;
    nAmount = std::min(nAmount, kMaxDamageAmount);
    // The subtraction is done in int and floored before the cast. Condition 300 less 500 gives 0,
    // where a bare 16-bit cast would wrap to 65336.
    pItem->m_nCondition = static_cast<uint16_t>(std::max(0, pItem->m_nCondition - nAmount));
}

void CItemType::RepairItem(CItem* pItem, int nAmount) const
{
    if (!pItem)
        return;
    // The sum is made in 64 bits and then held between 0 and the type's maximum, so no amount can
    // wrap the 16-bit field.
    const int64_t nCondition = static_cast<int64_t>(pItem->m_nCondition) + nAmount;
    pItem->m_nCondition = static_cast<uint16_t>(std::clamp<int64_t>(nCondition, 0, m_nMaxCondition));
}

void CItemType::RestoreItem(CItem* pItem) const
{
    if (pItem)
        pItem->m_nCondition = m_nMaxCondition;
}

bool CItemType::IsBroken(const CItem* pItem) const
{
    if (!pItem || m_nMaxCondition == 0)
        return false;
    // The percentage is rounded down: with a maximum of 60, condition 5 is 8 percent and broken,
    // condition 6 is exactly 10 and is not.
    return pItem->m_nCondition * 100 / m_nMaxCondition < kBrokenPercent;
}

// A type with no maximum condition cannot wear, so its items count as perfect here and as unbroken
// in IsBroken.
bool CItemType::IsPerfect(const CItem* pItem) const
{
    return pItem && (m_nMaxCondition == 0 || pItem->m_nCondition == m_nMaxCondition);
}

// Refills an item from the base magnitude of its first effect, the same source CreateItem uses for
// new wands. Without a first effect the condition stays as it is.
void CItemType::SetChargesFromEffect(CItem* pItem) const
{
    if (!pItem)
        return;
    const CEffectList* pEffects = EffectsOf(pItem, m_pEffects);
    const CEffect* pFirst = pEffects ? pEffects->GetAt(0) : nullptr;
    if (pFirst)
        pItem->m_nCondition = static_cast<uint16_t>(pFirst->m_nMagnitudeBase);
}

// A null item is allowed: EffectsOf then falls back to the type's list, so this and the two spell
// queries below also serve a bare type.
bool CItemType::HasPermanentAttributeEffect(const CItem* pItem) const
{
    const CEffectList* pEffects = EffectsOf(pItem, m_pEffects);
    return pEffects && pEffects->HasPermanentAttribute();
}

bool CItemType::HasHealSpell(const CItem* pItem) const
{
    const CEffectList* pEffects = EffectsOf(pItem, m_pEffects);
    return pEffects && pEffects->CastsHealSpell(m_pGame);
}

bool CItemType::HasUndeadSpell(const CItem* pItem) const
{
    const CEffectList* pEffects = EffectsOf(pItem, m_pEffects);
    return pEffects && pEffects->CastsUndeadSpell(m_pGame);
}

// Both outputs are always set, with 0 meaning no skill.
void CItemType::GetSkills(int& nPrimary, int& nSecondary) const
{
    nPrimary = 0;
    nSecondary = 0;
    switch (m_nCategory)
    {
    case kItemCategoryWeapon:
        nPrimary = (m_nFlags & kFlagLightWeapon) ? kSkillLightWeapon : kSkillHeavyWeapon;
        nSecondary = IsMissileWeapon() ? kSkillAccuracy : 0;
        break;
    case kItemCategoryHeavyArmor:
        nPrimary = kSkillHeavyArmor;
        break;
    case kItemCategoryLightArmor:
        nPrimary = kSkillLightArmor;
        break;
    default:
        break;
    }
}

// The order of steps decides the result: condition, accuracy for missile weapons, weapon skill,
// attribute bonus, dual wielding, then the curse. Each step rounds down, so swapping them changes
// the numbers. Without a player the outputs hold the damage after condition alone.
void CItemType::GetAttackDamage(int& nMin, int& nMax, int nCondition, bool bDualWield,
                                CConditionContext* pPlayer) const
{
    nMin = GetMinDamage(nCondition);
    nMax = GetMaxDamage(nCondition);
    if (!pPlayer)
    {
        DebugHalt("CItemType::GetAttackDamage: no player");
        return;
    }
    const int nStrength = pPlayer->GetAttribute(kAttributeStrength);
    const int nDexterity = pPlayer->GetAttribute(kAttributeDexterity);
    const bool bMissile = IsMissileWeapon();
    if (bMissile)
    {
        const int nAccuracy = pPlayer->GetSkillValue(kSkillAccuracy);
        nMin = SkillFactor(nMin, nAccuracy);
        nMax = SkillFactor(nMax, nAccuracy);
    }
    // Throwing weapons use the light skill and bonus whatever their weight flag says.
    const bool bLight = (m_nFlags & kFlagLightWeapon) ||
                        (m_nCategory == kItemCategoryWeapon && m_nSubtype == kWeaponThrowing);
    int nSkill = pPlayer->GetSkillValue(bLight ? kSkillLightWeapon : kSkillHeavyWeapon);
    // With the cap, skill 80 counts as 50, so a damage of 20 rises to 20 + 17 x 20 / 66 = 25
    // instead of 34.
    if (bMissile)
        nSkill = std::min(nSkill, kMissileSkillCap);
    nMin = SkillFactor(nMin, nSkill);
    nMax = SkillFactor(nMax, nSkill);
    // Light weapons favour dexterity, heavy ones strength. Strength 80 and dexterity 32 give 2 + 3
    // = 5 for light and 1 + 5 = 6 for heavy. The bonus comes after weapon skill, so skill 0 does
    // not remove it, but dual wielding scales it too.
    const int nBonus = bLight ? nDexterity / 16 + nStrength / 25 : nDexterity / 25 + nStrength / 16;
    nMin += nBonus;
    nMax += nBonus;
    if (bDualWield)
    {
        const int nDual = pPlayer->GetSkillValue(kSkillDualWield);
        nMin = SkillFactor(nMin, nDual);
        nMax = SkillFactor(nMax, nDual);
    }
    // A curse halves the spread and leaves the minimum alone: 4 to 11 becomes 4 to 7.
    if (pPlayer->IsCursed())
        nMax = nMin + (nMax - nMin) / 2;
}

void CItemTypeTable::RecalculatePrices()
{
    const CWorld* pWorld = m_pGame ? m_pGame->m_pCurrentWorld : nullptr;
    if (!pWorld)
        return;
    for (int i = 0; i < m_itemTypes.GetCount(); ++i)
    {
        CItemType* pType = m_itemTypes.GetAt(i);
        if (!pType->m_pEffects || pType->m_nCategory == kCategoryPotion || !pType->GetId().IsInWorld(pWorld))
            continue;
        int nStorage = 0;
        int nPrice = 0;
        // The two outputs are dropped; what matters is the storage and price that the call writes
        // into the type and its effect list.
        pType->StoreEffectCosts(m_pGame, pType->GetEffectUsage(), nStorage, nPrice);
    }
}

int CItemTypeTable::CountItemTypesWithScript(const char* pScriptId) const
{
    int nCount = 0;
    for (int i = 0; i < m_itemTypes.GetCount(); ++i)
    {
        if (StrCmp(m_itemTypes.GetAt(i)->GetScript(), pScriptId) == 0)
            ++nCount;
    }
    return nCount;
}

// Uses the same comparison as CountItemTypesWithScript, so a count taken beforehand with the old
// id tells how many types this will change.
void CItemTypeTable::ReplaceScript(const char* pOldId, const char* pNewId)
{
    for (int i = 0; i < m_itemTypes.GetCount(); ++i)
    {
        CItemType* pType = m_itemTypes.GetAt(i);
        if (StrCmp(pType->GetScript(), pOldId) == 0)
            pType->SetScript(pNewId);
    }
}
