/*
 * Turns monster blows, item use, drinks and spells into changes of the player's hp, mana, worn
 * items and effect lists. A blow is rolled, given a side, used to wear one piece of equipment and
 * lowered by armor; only if damage remains do the monster's on-hit effects follow. UseItem and
 * ApplySpell walk an effect list and act on each kind, swapping the healing and unholy kinds for
 * an undead player. Items act at face value, while ApplySpell scales by skill and resistance and
 * saves up its damage until the loop is done. Timed results mostly pass through AddEffect, which
 * decides whether they merge with earlier ones.
 */
#include "engine/game/Player.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/EffectPercent.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
constexpr int kEnduranceAttribute = 3;
constexpr int kBlockSkill = 1;
constexpr int kShieldSoundVolume = 10;
// Night halves a ranged blow on a surface map; rain weakens it further.
constexpr int kNightRangedPercent = 50;
// Rain is divided by this to get percent: a value of 60 takes another 3 percent off.
constexpr int kRainPerRangedPercent = 20;
// A drink's effect lasts at most this many time units.
constexpr int kMaxDrinkDuration = 240;
constexpr int kMinutesPerHour = 60;

// Screen events that spells queue for the main game screen.
constexpr int kEventMark = 14;
constexpr int kEventEnchant = 18;

// Effect kinds of spells that only this file tells apart.
constexpr int kKindRestoreMana = 9;
constexpr int kKindCreateWall = 37;
constexpr int kKindDetectSecrets = 42;
constexpr int kKindMark = 46;
constexpr int kKindRecall = 47;
constexpr int kKindTownPortal = 48;
constexpr int kKindRechargeWand = 49;
constexpr int kKindEnchant = 50;
constexpr int kKindEnchantOther = 51;
constexpr int kKindCreateFood = 52;
constexpr int kKindRevealMap = 54;
constexpr int kKindRestoreFullMana = 55;
constexpr int kKindAlcoholic = 57;
// Sub-indexes of Damage type: the living and the undead.
constexpr int kDamageTypeLiving = 1;
constexpr int kDamageTypeUndead = 3;

// The kinds whose timed entries Dispel takes away.
constexpr int kDispelledKinds[] = {
    kEffectFortifyAttribute, kEffectFortifyHp,     kEffectFortifyUnholy,   kEffectFortifyMana,
    kEffectFortifyAc,        kEffectResistPoison,  kEffectResistParalysis, kEffectResistDisease,
    kEffectFeather,          kEffectResistMagic,   kEffectCurse,           kEffectParalyze,
    kEffectResistDiseases,   kEffectResistSpell,   kEffectFortifySpell,    kEffectFortifyMagic,
    kEffectFortifyMelee,     kEffectMagicImmunity, kEffectFortifyOutfit};

// Without a game or a random source each roll is 0, so tests of the form "greater than 50" fail.
int Roll(const CGame* pGame, int n)
{
    return pGame && pGame->m_pRandom ? pGame->m_pRandom->Random(n) : 0;
}

// Limits the value to the 32-bit range and does not wrap: 3000000000 becomes 2147483647.
int Wrap32(int64_t nValue)
{
    return static_cast<int>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

// value - value x percent / 100.
int Lower(int nValue, int nPercent)
{
    return Wrap32(static_cast<int64_t>(nValue) - static_cast<int64_t>(nValue) * nPercent / 100);
}

CMainGameScreen* ScreenOf(const CGame* pGame)
{
    return pGame ? pGame->GetMainGameScreen() : nullptr;
}

void RefreshStatus(const CGame* pGame)
{
    if (CMainGameScreen* pScreen = ScreenOf(pGame))
        pScreen->RefreshPlayerStatus(0, 0);
}

// The item's own effects, else its type's; null when neither has any.
const CEffectList* EffectsOf(const CItem* pStack)
{
    if (!pStack)
        return nullptr;
    if (pStack->m_pEffects)
        return pStack->m_pEffects;
    return pStack->m_pType ? pStack->m_pType->m_pEffects : nullptr;
}

// Gives the opposite side: 0 and 2 change places, as do 1 and 3. The second addition of 4 keeps
// the result in 0 to 3 for negative input too.
int Side(int nSide)
{
    return ((nSide + 2) % 4 + 4) % 4;
}
} // namespace

// The hp change comes first, then the screen shows the amount and the side it came from. Without a
// screen the damage still counts.
void CPlayer::TakeDamage(int nAmount, int nSide)
{
    ChangeHp(-nAmount, 0, 0);
    if (CMainGameScreen* pScreen = ScreenOf(m_pGame))
        pScreen->ShowPlayerHit(nAmount, nSide);
}

// Carries one monster blow from the damage roll to the on-hit effects. Nothing happens without a
// monster and its type.
void CPlayer::TakeMonsterHit(CMapArea* pMap, CMonsterInstance* pMonster, int nSide, int bRanged)
{
    if (!pMonster || !pMonster->m_pType)
        return;
    const CMonsterType* pType = pMonster->m_pType;
    CMainGameScreen* pScreen = ScreenOf(m_pGame);
    int nDamage = pType->RollDamage(pMap, pMonster);
    if (bRanged)
    {
        if (pScreen && pScreen->m_pViewMap && pScreen->m_pViewMap->IsSurface())
        {
            // Night and rain add up before the cut: at night with rain 60 the percentage is 53,
            // and a blow of 20 loses 1060 / 100 = 10.
            const int nPercent = (pScreen->IsNight() ? kNightRangedPercent : 0) +
                                 pScreen->GetWeatherRain() / kRainPerRangedPercent;
            nDamage = Lower(nDamage, nPercent);
        }
    }
    else if (nSide == -1)
    {
        // A side of -1 means that the caller does not know it, so the screen supplies one. Without
        // a screen it stays -1, which DamageHitItem treats as a blow with no direction.
        nSide = pScreen ? pScreen->EndCreatureTurn(pMonster) : -1;
    }
    else
    {
        // A known melee side is turned to the opposite one, so that it can be compared with the
        // side the player faces.
        nSide = Side(nSide);
    }

    int bShieldTookIt = 0;
    // Must run before the armor roll, which needs to know whether the shield took the blow. The
    // chosen item wears by the full damage, before armor lowers it.
    DamageHitItem(nDamage, nSide, &bShieldTookIt);
    nDamage = std::max(0, nDamage - RollArmor(bShieldTookIt));
    // Armor that stops everything still leaves a chance of a small wound.
    if (nDamage == 0 && Roll(m_pGame, 100) > 50)
        nDamage = Roll(m_pGame, 5);
    if (nDamage == 0)
    {
        // A blow that does nothing counts as practice for blocking only if the screen finds a
        // shield animation for that side.
        const CFpsItem* pShield = pScreen ? pScreen->FindShieldAnimation(nSide) : nullptr;
        if (pShield)
        {
            CountSkillUse(kBlockSkill);
            if (m_pGame)
                m_pGame->m_sounds.PlaySound(pShield->GetActionSound(), kShieldSoundVolume);
        }
        // On-hit effects need a wound, so a stopped blow ends before them.
        return;
    }
    TakeDamage(nDamage, nSide);

    for (int i = 0; i < pType->GetEffectCount(); ++i)
    {
        const CEffect* pEffect = pType->GetEffect(i);
        if (pEffect->m_nMode != kEffectModeOnHit)
            continue;
        // Each on-hit effect rolls for itself, so one blow may bring several effects or none.
        if (Roll(m_pGame, 100) >= DecodeHitChance(pEffect->m_nMagnitudeBase))
            continue;
        switch (pEffect->m_nKind)
        {
        case kEffectPoison:
            // A tenth of the damage, with 1 added below 10 so that a light wound can still poison:
            // 7 gives 1 and 25 gives 2.
            PoisonHit(nDamage / 10 + (nDamage < 10 ? 1 : 0));
            break;
        case kEffectCurse:
            // A fifth of the damage, again at least 1: 4 gives 1 and 12 gives 2.
            CurseHit(nDamage / 5 + (nDamage < 5 ? 1 : 0));
            break;
        case kEffectParalyze:
            ParalyzeHit(nDamage / 10 + (nDamage < 5 ? 1 : 0));
            RefreshStatus(m_pGame);
            break;
        case kEffectDrainHp:
        {
            // The monster gains what the player really lost, so hp are measured around the call.
            // MagicDamageHit returns an amount even when resisted, and using that would heal the
            // monster for nothing.
            const int nHpBefore = m_nHp;
            MagicDamageHit(nDamage / 2);
            pMonster->ChangeHp(nHpBefore - m_nHp);
            break;
        }
        case kEffectDrainSp:
            ManaDrainHit(nDamage / 2);
            break;
        case kEffectInfectDisease:
            DiseaseHit(pEffect->GetArgument());
            break;
        case kEffectLevelDrops:
            XpDrainHit();
            break;
        default:
            break;
        }
    }
}

// Picks one worn item to take the wear of a blow. The side decides which items are tried first,
// and if none of them is hit, one is drawn from everything worn.
void CPlayer::DamageHitItem(int nDamage, int nSide, int* pShieldTookIt)
{
    if (pShieldTookIt)
        *pShieldTookIt = 0;
    CItem* pShield = m_pEquipment[kSlotOffHand];
    // A second weapon in the off hand is no shield, and a paralysed player cannot raise one.
    // Setting it to null also keeps it out of the draw below.
    if (m_nParalysed != 0 ||
        (pShield && pShield->m_pType && pShield->m_pType->m_nCategory == kItemCategoryWeapon))
        pShield = nullptr;
    CItem* pBody = m_pEquipment[kSlotBodyArmor];
    CItem* pHelm = m_pEquipment[kSlotHelm];
    CItem* pBoots = m_pEquipment[kSlotBoots];
    const CMainGameScreen* pScreen = ScreenOf(m_pGame);
    // The facing as a side (0 north, 1 east, 2 south, 3 west), the numbering of the blow's side.
    const int nFacingSide = pScreen ? (4 - pScreen->m_facing / 90) & 3 : 0;

    CItem* pChosen = nullptr;
    if (nSide == -1)
    {
        // With no direction known, only the boots are tried before the general draw.
        if (pBoots && Roll(m_pGame, 100) > 50)
            pChosen = pBoots;
    }
    else if (nSide == nFacingSide)
    {
        // From the front the shield is tried first, then body armor, then the helm, each with a
        // smaller chance and only if the one before was missed. pShieldTookIt is set in this
        // branch alone, not when the draw below picks the shield.
        if (pShield && Roll(m_pGame, 100) > 50)
        {
            pChosen = pShield;
            if (pShieldTookIt)
                *pShieldTookIt = 1;
        }
        else if (pBody && Roll(m_pGame, 100) > 70)
        {
            pChosen = pBody;
        }
        else if (pHelm && Roll(m_pGame, 100) > 90)
        {
            pChosen = pHelm;
        }
    }
    else if (pBody && Roll(m_pGame, 100) > 50)
    {
        pChosen = pBody;
    }

    if (!pChosen)
    {
        // The array has one place for each of the eight items listed in the loop; a ninth there
        // needs a larger array.
        CItem* candidates[8] = {};
        int nCount = 0;
        for (CItem* pStack :
             {m_pEquipment[kSlotHelm], m_pEquipment[kSlotCloak], pBody, pShield, m_pEquipment[kSlotBelt],
              m_pEquipment[kSlotPants], pBoots, m_pEquipment[kSlotGauntlets]})
        {
            if (pStack)
                candidates[nCount++] = pStack;
        }
        if (nCount > 0)
            pChosen = candidates[Roll(m_pGame, nCount)];
    }
    // With nothing worn pChosen is still null, and Wear returns at once for that.
    DamageItem(pChosen, nDamage);
}

namespace
{
// Wears the stack; a broken one is taken off and announced with the text.
void Wear(CPlayer& player, CItem* pStack, int nAmount, const char* pBrokeText)
{
    if (!pStack || !pStack->m_pType)
        return;
    const CItemType* pType = pStack->m_pType;
    // The type does the wearing and judges whether the stack is broken; most of what follows
    // concerns a broken one.
    pType->DamageItem(pStack, nAmount);
    if (!pType->IsBroken(pStack))
        return;
    // Has to be read before Unequip, which takes the stack out of its slot.
    const bool bHeld =
        player.m_pEquipment[kSlotMainHand] == pStack || player.m_pEquipment[kSlotOffHand] == pStack;
    player.Unequip(pStack);
    RefreshStatus(player.m_pGame);
    CGameString name;
    // The name is read after the stack was taken off, so Unequip must leave the stack alive.
    pType->FormatName(pStack, &name, false);
    player.m_messageText.Format(pBrokeText, name.GetString());
    CMainGameScreen* pScreen = ScreenOf(player.m_pGame);
    if (!pScreen)
        return;
    pScreen->QueueMessage(player.m_messageText.GetString(), 1, nullptr);
    // The hand that held it shows what it holds now.
    if (bHeld)
        pScreen->ShowHandsAtRest();
}
} // namespace

void CPlayer::DamageItem(CItem* pStack, int nAmount)
{
    Wear(*this, pStack, nAmount, "Your %s broke!");
}

// Wears a weapon in the same way as DamageItem, differing only in the text shown when it breaks.
void CPlayer::DamageWeapon(CItem* pStack, int nAmount)
{
    Wear(*this, pStack, nAmount, "Your %s broke!.");
}

void CPlayer::WearBoots()
{
    CItem* pBoots = m_pEquipment[kSlotBoots];
    // The heavier the load, the larger the range of the roll: a carried weight of 70000 gives
    // Roll(3), and 1 is added on top.
    if (pBoots)
        DamageItem(pBoots, Roll(m_pGame, GetCarriedWeight() / 20000) + 1);
}

// One tick costs 1 hp however strong the poison is. The last point goes through SetHp, so hp end
// at exactly 0.
void CPlayer::PoisonTick()
{
    if (m_nHp <= 1)
        SetHp(0, 0);
    else
        ChangeHp(-1, 0, 0);
    if (CMainGameScreen* pScreen = ScreenOf(m_pGame))
        pScreen->ShowPoisonLoss(1);
}

// Reads the diseases themselves instead of the effect lists, and adds up the damage that each
// causes per minute.
void CPlayer::DiseaseDamage(int nMinutes)
{
    int64_t nSum = 0;
    for (int i = 0; i < m_diseases.GetCount(); ++i)
    {
        const CDisease* pDisease = m_diseases.GetAt(i);
        for (int j = 0; j < pDisease->GetEffectCount(); ++j)
        {
            const CEffect* pEffect = pDisease->GetEffect(j);
            // The sign of the magnitude does not matter: effects of 3 and -2 together cost 5 hp a
            // minute.
            if (pEffect->m_nKind == kEffectDamageAll)
                nSum += std::abs(static_cast<int>(pEffect->m_nMagnitudeBase));
        }
    }
    if (nSum == 0)
        return;
    // Over 10 minutes a sum of 5 makes a loss of 50. The product is formed in 64 bits and limited
    // to the 32-bit range, so a long rest cannot overflow it.
    const int nLoss = Wrap32(nSum * nMinutes);
    if (nLoss >= m_nHp)
        SetHp(0, 0);
    else
        ChangeHp(-nLoss, 0, 0);
    if (CMainGameScreen* pScreen = ScreenOf(m_pGame))
        pScreen->ShowDiseaseLoss(nLoss);
}

// Serious means having an effect of the kind that DiseaseDamage adds up; diseases that only lower
// other values do not count.
bool CPlayer::IsSeriouslyDiseased() const
{
    for (int i = 0; i < m_diseases.GetCount(); ++i)
    {
        if (m_diseases.GetAt(i)->HasEffect([](const CEffect& effect)
                                           { return effect.m_nKind == kEffectDamageAll; }))
            return true;
    }
    return false;
}

namespace
{
// Lowers hp by the amount, but not below 1.
void LoseDownToOne(CPlayer& player, int nAmount)
{
    // With 8 hp a loss of 20 becomes 7. At 1 hp or less the limit is 0 or below, and nothing is
    // taken.
    const int nLoss = std::min(nAmount, static_cast<int>(player.m_nHp) - 1);
    if (nLoss > 0)
        player.ChangeHp(-nLoss, 0, 0);
}

void Dispel(CPlayer& player)
{
    // The list matches kMagicEffectKinds in PlayerEffects.cpp, so a new magic kind has to go into
    // both for Dispel and RemoveMagicEffects to agree.
    for (int nKind : kDispelledKinds)
        player.RemoveTemporaryEffects(nKind);
    RefreshStatus(player.m_pGame);
}
} // namespace

// Applies each effect of the item at its base values, without skill or a resistance roll. The
// stack itself is not used up in this method.
void CPlayer::UseItem(CItem* pStack)
{
    // A stack's own effects come before those of its type, and with neither there is nothing to
    // do.
    const CEffectList* pEffects = EffectsOf(pStack);
    if (!pEffects)
        return;
    CItemType* pType = pStack->m_pType;
    const bool bUndead = IsUndead();
    for (int i = 0; i < pEffects->GetCount(); ++i)
    {
        const CEffect* pEffect = pEffects->GetAt(i);
        const int m = pEffect->m_nMagnitudeBase;
        const int d = pEffect->m_nDurationBase;
        const int nKind = pEffect->m_nKind;
        const auto add = [&](int nKey, const char* pText)
        {
            // A duration of 0 would make AddEffect store a lasting entry, so an effect without a
            // duration is dropped instead.
            if (m != 0 && d != 0)
                AddEffect(kEffectSourceItem, pType, m, d, nKind, nKey, pText);
        };
        switch (nKind)
        {
        case kEffectFortifyAttribute:
            add(pEffect->m_nSubIndex, nullptr);
            break;
        case kEffectRestoreHp:
            // Healing harms the undead by the same amount; kEffectRestoreUnholy below is its
            // mirror image.
            if (m != 0)
                ChangeHp(bUndead ? -m : m, 0, 0);
            break;
        case kEffectRestoreFullHp:
            // A full healing leaves an undead player with 1 hp instead of killing.
            if (bUndead)
                SetHp(1, 0);
            else
                RestoreFullHp(0);
            break;
        case kEffectFortifyHp:
            // An undead player gets no entry from this kind and loses hp, but the loss stops at 1.
            if (bUndead)
                LoseDownToOne(*this, m);
            else
                add(0, nullptr);
            break;
        case kEffectRestoreUnholy:
            if (m != 0)
                ChangeHp(bUndead ? m : -m, 0, 0);
            break;
        case kEffectRestoreFullUnholy:
            if (bUndead)
                RestoreFullHp(0);
            else
                SetHp(1, 0);
            break;
        case kEffectFortifyUnholy:
            if (bUndead)
                add(0, nullptr);
            else
                LoseDownToOne(*this, m);
            break;
        case kKindRestoreMana:
            if (m != 0)
                ChangeMana(m, 0, 0);
            break;
        case kEffectFortifyMana:
        case kEffectResistPoison:
        case kEffectResistParalysis:
        case kEffectFeather:
        case kEffectResistMagic:
        case kEffectResistDiseases:
        case kEffectFortifyMagic:
        case kEffectFortifyMelee:
            add(0, nullptr);
            break;
        case kEffectResistDisease:
            add(0, pEffect->GetArgument());
            break;
        case kEffectCurePoison:
            // Takes away poison from items, spells and hits; entries that a disease or ability
            // keeps up remain.
            RemoveTemporaryEffects(kEffectPoison);
            break;
        case kEffectCureParalysis:
            RemoveTemporaryEffects(kEffectParalyze);
            RefreshStatus(m_pGame);
            break;
        case kEffectCureDisease:
            CureDisease(pEffect->GetArgument(), 1);
            break;
        case kEffectDispel:
            Dispel(*this);
            break;
        case kEffectPoison:
        {
            // Poison from an item is weakened by resistance but not rolled against, so only a
            // result of 0 avoids it. The entry has no duration and stays until it is removed.
            const int v = Lower(m, GetResistPoison());
            if (v != 0)
            {
                AddEffect(kEffectSourceItem, pType, v, 0, kEffectPoison, 0, nullptr);
                PoisonTick();
            }
            break;
        }
        case kKindRestoreFullMana:
            RestoreFullMana(0);
            break;
        case kEffectPermanentAttribute:
            // The attribute changes by 1, whatever magnitude the effect has.
            ChangeAttribute(pEffect->m_nSubIndex, 1, 0);
            break;
        case kKindAlcoholic:
            DrinkAlcohol(m, pType);
            break;
        default:
            DebugHalt("CPlayer::UseItem: effect kind without use");
            break;
        }
    }
}

void CPlayer::DrinkAlcohol(int nMagnitude, CItemType* pDrink)
{
    const int nEndurance = GetAttributeValue(kEnduranceAttribute);
    // Taken before the new entry goes in, so that the message appears only when this drink crosses
    // the limit. With an endurance of 40 the limit is a drunkenness of 80.
    const bool bWasVeryDrunk = 2 * nEndurance < GetDrunkenness();
    // Five points of magnitude last an hour, and endurance takes its percentage off: a magnitude
    // of 15 with an endurance of 40 gives 180 - 72 = 108 units.
    int64_t nDuration = static_cast<int64_t>(nMagnitude / 5) * kMinutesPerHour;
    nDuration -= nEndurance * nDuration / 100;
    // A drink always wears off: a duration of 0 would never run out.
    nDuration = std::clamp<int64_t>(nDuration, 1, kMaxDrinkDuration);

    // Built by hand because AddEffect would merge a second drink of the same type into the first.
    // Each drink keeps its own entry, so drinks can add up.
    CPlayerEffect* pEffect = new CPlayerEffect;
    pEffect->m_pSource = pDrink;
    pEffect->m_nMagnitude = static_cast<int16_t>(std::clamp(nMagnitude, INT16_MIN, INT16_MAX));
    pEffect->m_nDuration = static_cast<uint8_t>(nDuration);
    pEffect->m_nList = kEffectListAlcoholic;
    pEffect->m_nSourceKind = kEffectSourceItem;
    // A result of 0 means that the list did not take the entry, which then has to be freed.
    if (GetEffectList(kEffectListAlcoholic)->Add(pEffect) == 0)
        delete pEffect;

    CMainGameScreen* pScreen = ScreenOf(m_pGame);
    if (pScreen && 2 * nEndurance < GetDrunkenness() && !bWasVeryDrunk)
        pScreen->QueueMessage("You're drunk!", 1, "bsnd_ambientman4");
}

// Applies each effect of a spell to the player. nSkill scales the values, bNoResistance lifts the
// resistance rolls, and nSide only tells the screen where damage came from.
void CPlayer::ApplySpell(const CSpell* pSpell, int nSkill, int bNoResistance, int nSide,
                         int bOnlyChanceEffects)
{
    if (!pSpell)
        return;
    CMainGameScreen* pScreen = ScreenOf(m_pGame);
    // Magic resistance, immunity and undeath are read once, so an effect of this spell cannot
    // change how its later effects are judged.
    const int nResistance = GetResistMagic();
    const bool bImmune = HasMagicImmunity();
    const bool bUndead = IsUndead();
    int64_t nDamage = 0;
    bool bCrush = false;
    for (int i = 0; i < pSpell->GetEffectCount(); ++i)
    {
        const CEffect* pEffect = pSpell->GetEffect(i);
        // The byte after the durations is the effect's chance.
        if (bOnlyChanceEffects && pEffect->m_nRadius == 0)
            continue;
        const int nKind = pEffect->m_nKind;
        // Immunity blocks helpful effects as well. Dispel is let through, and it can take away the
        // immunity itself when that comes from a temporary source.
        if (bImmune && nKind != kEffectDispel)
            continue;
        // Kinds outside this range are skipped before any values are worked out for them.
        if (nKind < kEffectFortifyAttribute || nKind > kEffectLevelDrops)
            continue;
        // The part per level counts as a percentage of skill: a base of 10 and 20 per level at
        // skill 50 give 10 + 1000 / 100 = 20.
        const int M = Wrap32(pEffect->m_nMagnitudeBase +
                             static_cast<int64_t>(pEffect->m_nMagnitudePerLevel) * nSkill / 100);
        // Resistance weakens good and bad effects alike: 20 at a resistance of 25 becomes 15.
        const int Mr = bNoResistance ? M : Lower(M, nResistance);
        const int P = std::min(M, 100);
        const int Pr = bNoResistance ? P : Lower(P, nResistance);
        // Spell percentages are stored 100 farther from 0, so 30 becomes 130 and -30 becomes -130;
        // Percentage in PlayerEffects.cpp takes that off again.
        const int Ps = Pr >= 0 ? Pr + 100 : Pr - 100;
        const int D = Wrap32(pEffect->m_nDurationBase +
                             static_cast<int64_t>(pEffect->m_nDurationPerLevel) * nSkill / 100);
        const int Dr = bNoResistance ? D : Lower(D, nResistance);
        // As damage this leaves exactly 1 hp, if no other effect of the spell adds to it.
        const int nHpLeft = static_cast<int>(m_nHp) - 1;
        // True means that the effect gets through. Each call rolls anew, so one effect of a spell
        // may be resisted while the next one works.
        const auto resistRoll = [&]() { return bNoResistance || nResistance < Roll(m_pGame, 100); };
        // The spell is the source, so casting it again strengthens or prolongs its entry instead
        // of adding another.
        const auto add = [&](int nMagnitude, int nDuration, int nKey, const char* pText)
        { AddEffect(kEffectSourceSpell, pSpell, nMagnitude, nDuration, nKind, nKey, pText); };
        switch (nKind)
        {
        case kEffectFortifyAttribute:
            if (resistRoll() && Mr != 0 && Dr != 0)
                add(Mr, Dr, pEffect->m_nSubIndex, nullptr);
            break;
        case kEffectRestoreHp:
            if (Mr != 0)
            {
                // Healing takes effect at once, but harm to the undead joins the total that is
                // taken after the loop.
                if (bUndead)
                    nDamage += Mr;
                else
                    ChangeHp(Mr, 0, 0);
            }
            break;
        case kEffectRestoreFullHp:
            if (bUndead)
                nDamage += nHpLeft;
            else
                RestoreFullHp(0);
            break;
        case kEffectFortifyHp:
            if (resistRoll())
            {
                // At most the hp above 1 are added, so this effect alone does not kill.
                if (bUndead)
                    nDamage += std::min(Mr, nHpLeft);
                else if (Mr != 0 && Dr != 0)
                    add(Mr, Dr, 0, nullptr);
            }
            break;
        case kEffectRestoreUnholy:
            if (Mr != 0)
            {
                if (bUndead)
                    ChangeHp(Mr, 0, 0);
                else
                    nDamage += Mr;
            }
            break;
        case kEffectRestoreFullUnholy:
            if (bUndead)
                RestoreFullHp(0);
            else
                nDamage += nHpLeft;
            break;
        case kEffectFortifyUnholy:
            if (!bUndead)
                nDamage += std::min(Mr, nHpLeft);
            else if (Mr != 0 && Dr != 0)
                add(Mr, Dr, 0, nullptr);
            break;
        case kEffectFortifyAc:
        case kEffectFeather:
            if (resistRoll() && Mr != 0 && Dr != 0)
                add(Mr, Dr, 0, nullptr);
            break;
        case kEffectCurePoison:
            RemoveTemporaryEffects(kEffectPoison);
            break;
        case kEffectCureParalysis:
            RemoveTemporaryEffects(kEffectParalyze);
            RefreshStatus(m_pGame);
            break;
        case kEffectCureDisease:
            CureDisease(pEffect->GetArgument(), 1);
            break;
        case kEffectResistPoison:
        case kEffectResistParalysis:
        case kEffectResistMagic:
        case kEffectResistDiseases:
        case kEffectFortifyMagic:
        case kEffectFortifyMelee:
            // The duration must not be 0, since AddEffect would then store an entry that does not
            // run out.
            if (resistRoll() && Ps != 0 && Dr != 0)
                add(Ps, Dr, 0, nullptr);
            break;
        case kEffectResistDisease:
            if (resistRoll() && Ps != 0 && Dr != 0)
                add(Ps, Dr, 0, pEffect->GetArgument());
            break;
        case kEffectDispel:
            Dispel(*this);
            break;
        case kEffectRemoveCurse:
            RemoveTemporaryEffects(kEffectCurse);
            break;
        case kEffectDamageType:
            // Damage aimed at the living passes over an undead player, and the other way round.
            if ((pEffect->m_nSubIndex == kDamageTypeLiving && !bUndead) ||
                (pEffect->m_nSubIndex == kDamageTypeUndead && bUndead))
                nDamage += Lower(M, nResistance);
            break;
        case kEffectDamageAll:
            nDamage += Lower(M, nResistance);
            break;
        case kEffectPoison:
        {
            // Poison is rolled against and weakened by poison resistance, not magic resistance.
            // The result counts twice, as the strength of a lasting entry and as damage at once.
            const int nPoisonResistance = GetResistPoison();
            const int V = Lower(M, nPoisonResistance);
            if ((bNoResistance || nPoisonResistance < Roll(m_pGame, 100)) && V != 0)
            {
                add(V, 0, 0, nullptr);
                nDamage += V;
            }
            break;
        }
        case kEffectCurse:
            if (resistRoll() && Dr != 0)
                add(0, Dr, 0, nullptr);
            break;
        case kEffectParalyze:
        {
            // Paralysis resistance takes the place of magic resistance for both the roll and the
            // length.
            const int nParalysisResistance = GetResistParalysis();
            const int Dz = Lower(D, nParalysisResistance);
            if ((bNoResistance || nParalysisResistance < Roll(m_pGame, 100)) && Dz != 0)
                add(0, Dz, 0, nullptr);
            RefreshStatus(m_pGame);
            break;
        }
        case kEffectDrainHp:
            nDamage += Mr;
            break;
        case kEffectDrainSp:
            if (Mr != 0)
                ChangeMana(-Mr, 0, 0);
            break;
        case kEffectInfectDisease:
            // GetResistDisease already includes the general resistance to diseases, so one
            // comparison is enough.
            if (GetResistDisease(pEffect->GetArgument()) < Roll(m_pGame, 100))
                AddDisease(pEffect->GetArgument(), 1);
            break;
        case kEffectMagicImmunity:
            if (resistRoll() && Dr != 0)
            {
                // Dispel has to come first, because immunity is among the kinds it removes and it
                // would delete the new entry.
                Dispel(*this);
                add(0, Dr, 0, nullptr);
            }
            break;
        case kEffectCrush:
            nDamage += Lower(M, nResistance);
            // Only noted for now; the killing blow is judged after the loop, on the hp left by the
            // damage.
            bCrush = true;
            break;
        case kEffectCalm:
            if (pScreen)
                pScreen->SetAggressionAround(nSkill / 10, 0);
            break;
        case kKindMark:
        case kKindRecall:
        case kKindTownPortal:
        case kKindRechargeWand:
            if (pScreen)
                pScreen->QueueEvent(kEventMark + nKind - kKindMark, 0);
            break;
        case kKindEnchant:
        case kKindEnchantOther:
            if (pScreen)
                pScreen->QueueEvent(kEventEnchant, nSkill);
            break;
        case kKindCreateFood:
            CreateFood();
            break;
        case kEffectLevelDrops:
            XpDrainHit();
            break;
        case kKindCreateWall:
        // These kinds act on the surroundings or the map and have no meaning with the player as
        // target.
        case kKindDetectSecrets:
        case kKindRevealMap:
            DebugHalt("CPlayer::ApplySpell: effect kind without use on the player");
            break;
        default:
            break;
        }
    }
    // Damage is taken in one piece, so the screen shows a single hit. Healing from the loop has
    // already been applied by then.
    if (nDamage != 0)
        TakeDamage(Wrap32(nDamage), nSide);
    if (bCrush && m_nHp > 0)
    {
        const int nPercent = GetHpPercent();
        // Crushing can finish a player at 25 percent hp or less, and more readily the lower hp
        // are: at 10 percent a roll above 30 kills, at 25 percent one above 75.
        if (nPercent <= 25 && Roll(m_pGame, 100) > 3 * nPercent)
            TakeDamage(m_nHp, nSide);
    }
}

// Hands the spell to the screen, which casts it for the player; an unknown identifier or no screen
// means that nothing happens.
void CPlayer::ExecuteSpellById(const char* pSpellId, int nSkill)
{
    const CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(pSpellId) : nullptr;
    CMainGameScreen* pScreen = ScreenOf(m_pGame);
    if (pSpell && pScreen)
        pScreen->CastSpellForPlayer(pSpell, nSkill);
}

// Undead players may not use items that carry healing spells, and living ones may not use items
// with undead spells. With no stack or type there is nothing to forbid, so the answer is true.
bool CPlayer::CanUseItemSpells(const CItem* pStack) const
{
    const CItemType* pType = pStack ? pStack->m_pType : nullptr;
    if (!pType)
        return true;
    return IsUndead() ? !pType->HasHealSpell(pStack) : !pType->HasUndeadSpell(pStack);
}

// Unlike CanUseItemSpells this refuses a null stack, and a condition of 0 counts as used up.
bool CPlayer::CanUseChargedItem(const CItem* pStack) const
{
    return pStack && CanUseItemSpells(pStack) && pStack->m_nCondition != 0;
}
