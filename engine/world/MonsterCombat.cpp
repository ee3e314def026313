/*
 * Resolves what happens to a monster when it is hit, enchanted, used or killed, and derives the
 * combat values those steps depend on. OnEvent passes an event to its handler; hits and spells
 * first settle whether the target may be harmed, then take hit points, then run the weapon's or
 * spell's effect list. The effects are stored on the map under the monster's id, not in the
 * monster, and the resistance getters read them back from there, so one spell changes how the next
 * one lands. Percentages are stored shifted by 100 and must pass through Fold before they are
 * added up. Everything outside the monster, such as messages, crime, redrawing and the party's hit
 * points, goes through the host.
 */
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// Monster flag bits of the action state.
constexpr uint8_t kMonsterWindUp = 0x20;
// These bits share one byte with the facing that OnUse reads, so handlers set and clear them by
// mask and leave the other bits alone.
constexpr uint8_t kMonsterStrike = 0x40;
constexpr uint8_t kMonsterHurt = 0x80;
// Loaded into the action counter whenever damage interrupts what the monster was doing.
constexpr uint8_t kHurtTicks = 10;
// The dead flag of a map object.
constexpr uint8_t kObjectDead = 0x02;

// The attributes of the Fortify attribute effect.

// The kinds that Dispel removes.
constexpr int kDispelledKinds[] = {kEffectFortifyAttribute, kEffectFortifyHp,     kEffectFortifyUnholy,
                                   kEffectFortifyMana,      kEffectFortifyAc,     kEffectResistPoison,
                                   kEffectResistParalysis,  kEffectResistDisease, kEffectFeather,
                                   kEffectResistMagic,      kEffectCurse,         kEffectResistDiseases,
                                   kEffectResistSpell,      kEffectFortifySpell,  kEffectFortifyMagic,
                                   kEffectFortifyMelee,     kEffectMagicImmunity, kEffectFortifyOutfit};

const char kPeacefulPeople[] = "You've tried to attack peaceful people!";
const char kLooksPeaceful[] =
    "You shouldn't attack this monster - it looks peaceful, maybe it has something to say or do for you.";

// A sum of percentages folded back: a value beyond +-100 counts 100 nearer to 0.
int Fold(int nValue)
{
    // Undoes the shift of StorePercent: -130 becomes -30 and 130 becomes 30, while 100 and -100
    // stay as they are. Only one step of 100 is taken off, so 250 still gives 150.
    if (nValue < -100)
        return nValue + 100;
    if (nValue > 100)
        return nValue - 100;
    return nValue;
}

// A percentage as a resistance-type timed effect stores it.
int StorePercent(int nValue)
{
    // The sign survives the shift: 30 is stored as 130 and -30 as -130, and Fold restores both.
    // Zero does not survive, because it becomes 100, which Fold leaves at 100; callers have to
    // filter it out first.
    return nValue >= 0 ? nValue + 100 : nValue - 100;
}

int Clamp(int nValue, int nLow, int nHigh)
{
    return std::min(std::max(nValue, nLow), nHigh);
}

// Arithmetic that may leave 32 bits wraps explicitly.
int Wrap32(int64_t nValue)
{
    // The detour through unsigned types keeps the low 32 bits, so 2147483648 becomes -2147483648
    // instead of overflowing a signed calculation.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(nValue)));
}

// value - value x percent / 100.
int Reduce(int nValue, int nPercent)
{
    // A negative percentage enlarges the value, which is how a negative resistance makes a monster
    // more vulnerable: 50 reduced by 40 is 30, but 50 reduced by -20 is 60. The division drops
    // fractions towards zero, so 7 reduced by 30 loses 2 and gives 5. The product is taken in 64
    // bits because it can exceed 32.
    return Wrap32(static_cast<int64_t>(nValue) - static_cast<int64_t>(nValue) * nPercent / 100);
}

int Roll(const CGame* pGame, int n)
{
    // Without a game or a random source the roll is 0, so a test of the form "roll <= resistance"
    // then succeeds for every resistance from 0 up.
    return pGame && pGame->m_pRandom ? pGame->m_pRandom->Random(n) : 0;
}

CActiveEffectList* FindEffects(const CMapArea* pMap, const CMonsterInstance* pMonster)
{
    // The result may be null, so the loops over it test the pointer together with the index.
    return pMap && pMonster ? pMap->FindActiveEffects(pMonster->m_nId) : nullptr;
}

// The counted values of the monster's timed effects of the kind, of any keys.
int SumTimedCounted(const CMapArea* pMap, const CMonsterInstance* pMonster, int nKind)
{
    const CActiveEffectList* pList = FindEffects(pMap, pMonster);
    int nSum = 0;
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        const CActiveEffect* pEffect = pList->GetAt(i);
        // Each value is folded before it is added: two stored values of 130 count as 30 + 30 = 60,
        // not as 260.
        if (pEffect->m_nSource == kActiveEffectTimed && pEffect->m_nEffectType == nKind)
            nSum += Fold(pEffect->m_nValue);
    }
    return nSum;
}

// The sum of the monster's timed values of the kind; curse, paralysis and magic immunity give 1.
int Total(const CMapArea* pMap, const CMonsterInstance* pMonster, int nKind)
{
    return pMap && pMonster ? pMap->GetEffectTotal(pMonster->m_nId, nKind) : 0;
}

// The spell harms its target.
bool IsOffensiveSpell(const CSpell* pSpell)
{
    // A missing spell counts as harmless. One harmful effect is enough to make the whole spell
    // offensive, whatever else it does.
    return pSpell && pSpell->HasEffect(
                         [](const CEffect& effect)
                         {
                             const int nKind = effect.m_nKind;
                             // The range test relies on the numeric order of the effect kinds: a
                             // kind numbered between these two limits counts as harmful without
                             // being named here.
                             return (nKind >= kEffectDamageBase && nKind <= kEffectDrainSp) ||
                                    nKind == kEffectInfectDisease || nKind == kEffectCrush ||
                                    nKind == kEffectLevelDrops;
                         });
}

bool IsDead(const CMapObject* pObject)
{
    // A monster without a map object is treated as alive.
    return pObject && (pObject->m_nFlags & kObjectDead) != 0;
}

// Hit points minus the damage, kept within 0..maximum.
void TakeDamage(CMonsterInstance* pMonster, int nDamage)
{
    // The limits are symmetric so that the negated amount still fits 16 bits; -INT16_MIN would
    // not. Negative damage comes out as healing.
    pMonster->ChangeHp(-Clamp(nDamage, -INT16_MAX, INT16_MAX));
}
} // namespace

int CMonsterType::OnEvent(int nEvent, CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, int x,
                          int y, int* pChanged, CMonsterRulesHost* pHost)
{
    // A missing map, monster or host is a caller's mistake and halts here, while the handlers
    // repeat the test quietly for direct calls.
    if (!pMap || !pMonster || !pHost)
    {
        DebugHalt("CMonsterType::OnEvent: no map, monster or host");
        return 0;
    }
    switch (nEvent)
    {
    case kMonsterEventHit:
        return OnHit(pMap, pMonster, pObject, x, y, pChanged, pHost);
    case kMonsterEventSpell:
        return OnSpell(pMap, pMonster, pObject, pChanged, pHost);
    case kMonsterEventUse:
        return OnUse(pMap, pMonster, pObject, pHost);
    case kMonsterEventDeath:
        return OnDeath(pObject, pChanged, pHost);
    default:
        DebugHalt("CMonsterType::OnEvent: unknown event");
        return 0;
    }
}

int CMonsterType::GetHitFlash(int nDamage)
{
    if (nDamage >= 60)
        return 100;
    if (nDamage <= 10)
        return 50;
    return (nDamage - 10) * 100 / 50 + 50;
}

int CMonsterType::OnHit(CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, int x, int y,
                        int* pChanged, CMonsterRulesHost* pHost)
{
    if (!pMap || !pMonster || !pHost)
        return 0;
    const int nDamage = pHost->GetDamage();
    // A hit without damage does nothing at all: it neither angers a peaceful monster nor costs the
    // party anything. The dead flag set by OnDeath stops further hits on the same object.
    if (nDamage == 0 || IsDead(pObject))
        return 0;
    // City people take no damage; the attack only costs the party crime and fame.
    if (IsCityNpc())
    {
        pHost->QueueMessage(kPeacefulPeople);
        pHost->ChangeCrime(5);
        pHost->ChangeFame(-5);
        return 0;
    }
    if (!pMonster->IsHostile())
    {
        // A peaceful monster tied to another object or to an NPC type is protected from the blow,
        // because turning it hostile would lose what it has to offer. Other peaceful monsters
        // become hostile and the hit goes on.
        if (pMonster->m_nLinkedObject || m_pNpcTypeId)
        {
            pHost->QueueMessage(kLooksPeaceful);
            return 0;
        }
        pMonster->MakeAggressive();
        if (pChanged)
            *pChanged = 1;
        // The change of attitude is made before the creatures are rebuilt and the view refreshed,
        // so both work from the new state.
        pHost->RebuildCreatures();
        pHost->RefreshView();
    }
    // Hit points are taken before the weapon effects run and before the sound is chosen, since the
    // sound depends on what is left.
    TakeDamage(pMonster, nDamage);
    const CItem* pRight = pHost->GetWeapon(0);
    const CItem* pLeft = pHost->GetWeapon(1);
    // With two weapons each one works with half of the damage, rounded down: a hit of 7 gives each
    // weapon 3. The hit points themselves were already reduced by the full amount. With no weapon
    // in either hand there are no weapon effects.
    if (pRight && pLeft)
    {
        ApplyWeaponEffects(pMap, pMonster, pRight, nDamage / 2, pHost);
        ApplyWeaponEffects(pMap, pMonster, pLeft, nDamage / 2, pHost);
    }
    else if (pRight || pLeft)
    {
        ApplyWeaponEffects(pMap, pMonster, pRight ? pRight : pLeft, nDamage, pHost);
    }
    // Clearing wind-up and strike breaks off an attack in progress. The facing bits in the same
    // byte have to survive.
    pMonster->m_nFlags =
        static_cast<uint8_t>((pMonster->m_nFlags & ~(kMonsterWindUp | kMonsterStrike)) | kMonsterHurt);
    pMonster->m_nActionCounter = kHurtTicks;
    // The creature state is optional; without one the hit still counts and only the wound display
    // is left out.
    if (CCreatureState* pSprite = pHost->GetCreatureState(pMonster))
    {
        pSprite->m_nFlags = static_cast<uint16_t>(pSprite->m_nFlags & ~kCreatureSecondWound);
        pSprite->m_nWound = static_cast<int16_t>(GetHitFlash(nDamage));
    }
    // Only the sound is chosen here. The handler does not carry out the death itself, which
    // arrives as its own event in OnDeath.
    if (pMonster->m_nHp > 0)
        PlayHurtSound(pHost->VolumeForDistance(x, y));
    else
        PlayDeathSound(pHost->VolumeForDistance(x, y));
    return 0;
}

int CMonsterType::OnSpell(CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject, int* pChanged,
                          CMonsterRulesHost* pHost)
{
    if (!pMap || !pMonster || !pHost)
        return 0;
    const int nDamage = pHost->GetDamage();
    // Unlike in OnHit, a damage of 0 does not end the handler, because a spell may consist of
    // nothing but effects.
    if (IsDead(pObject))
        return 0;
    const CSpell* pSpell = m_pGame ? m_pGame->m_spells.FindById(pHost->GetSpellId()) : nullptr;
    const bool bOffensive = IsOffensiveSpell(pSpell);
    if (IsCityNpc())
    {
        // City people are untouched by every spell, helpful ones included. The party is blamed
        // only for an offensive spell that it cast itself.
        if (bOffensive && pHost->IsPlayerCast())
        {
            pHost->QueueMessage(kPeacefulPeople);
            pHost->ChangeCrime(5);
            pHost->ChangeFame(-5);
        }
        return 0;
    }
    // Read once, before MakeAggressive can change it, so that both tests below judge the attitude
    // the monster had when the spell arrived.
    const bool bHostile = pMonster->IsHostile();
    // A harmless spell passes this test and takes effect on a protected monster. An offensive one
    // is dropped whoever cast it, but only the player is told why.
    if (!bHostile && bOffensive && (pMonster->m_nLinkedObject || m_pNpcTypeId))
    {
        if (pHost->IsPlayerCast())
            pHost->QueueMessage(kLooksPeaceful);
        return 0;
    }
    // Helpful spells leave a peaceful monster peaceful.
    if (bOffensive && !bHostile)
    {
        pMonster->MakeAggressive();
        if (pChanged)
            *pChanged = 1;
        pHost->RebuildCreatures();
        pHost->RefreshView();
    }
    // Damage comes before the effects, so an effect that looks at the remaining hit points, such
    // as the crush, sees them already lowered.
    TakeDamage(pMonster, nDamage);
    if (pSpell)
        ApplySpellEffects(pMap, pMonster, pSpell, pHost->GetSpellSkill(), false, pHost);
    if (nDamage != 0)
    {
        const bool bWindUp = (pMonster->m_nFlags & kMonsterWindUp) != 0;
        const bool bStrike = (pMonster->m_nFlags & kMonsterStrike) != 0;
        // With exactly one of the two bits set, the monster is in the middle of an attack: it is
        // only marked as hurt, and its counter and attack continue. With neither or both set, the
        // action is reset as in OnHit.
        if (bWindUp != bStrike)
        {
            pMonster->m_nFlags |= kMonsterHurt;
        }
        else
        {
            pMonster->m_nFlags = static_cast<uint8_t>(
                (pMonster->m_nFlags & ~(kMonsterWindUp | kMonsterStrike)) | kMonsterHurt);
            pMonster->m_nActionCounter = kHurtTicks;
        }
    }
    return 0;
}

int CMonsterType::OnUse(CMapArea* pMap, CMonsterInstance* pMonster, CMapObject* pObject,
                        CMonsterRulesHost* pHost)
{
    if (!pMap || !pMonster || !pHost)
        return 0;
    if (IsCityNpc())
    {
        // A person met from behind may be robbed; one who speaks for an NPC type is the person her name
        // plate shows, whom the party comes to talk to and be served by, and is talked to from any side.
        const int nDirection = (pMonster->m_nFlags & kMonsterFacingMask) >> 3;
        const bool bSpeaks = m_pNpcTypeId && *m_pNpcTypeId;
        // The monster's direction is compared with the party's facing in steps of 90 degrees, so a
        // facing of 180 is direction 2. Equal directions mean that the party looks at the person's
        // back.
        if (!bSpeaks && nDirection == pHost->GetFacing() / 90)
        {
            // The deferred use replaces the talk, so the person must not be turned around on this
            // path.
            pHost->QueueDeferredUse(pMap, pObject, pMonster);
            return 0;
        }
        pHost->TurnToFace(pMonster);
    }
    // The talk opens its own screen: the use asks for no screen after it, which would end the talk at once.
    pHost->TalkToMonster(pMap, pObject, pMonster);
    return 0;
}

int CMonsterType::OnDeath(CMapObject* pObject, int* pChanged, CMonsterRulesHost* pHost)
{
    if (!pHost)
        return 0;
    // The changed flag is set for each death, even when there is no map object to mark.
    if (pChanged)
        *pChanged = 1;
    pHost->RefreshView();
    // From now on OnHit and OnSpell ignore this object, so a corpse is neither wounded nor killed
    // again.
    if (pObject)
        pObject->m_nFlags |= kObjectDead;
    CGameString text("You have killed the monster");
    // The message and the handing over of items depend on the same count, so the text promises
    // items only when the type has item entries.
    if (GetItemEntryCount() > 0)
    {
        text.Append(" and got its items.");
        pHost->GiveCarriedItems(this);
    }
    else
    {
        text.Append(".");
    }
    pHost->QueueMessage(text.GetString());
    pHost->RebuildCreatures();
    return 0;
}

int CMonsterType::RollDamage(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    // The limits are kept in 64 bits because several percentages may be applied one after the
    // other.
    int64_t nLow = m_nStats[kStatMinDamage];
    int64_t nHigh = m_nStats[kStatMaxDamage];
    for (int i = 0; i < GetEffectCount(); ++i)
    {
        const CEffect* pEffect = GetEffect(i);
        if (pEffect->m_nKind != kEffectFortifyMelee)
            continue;
        const int nBase = pEffect->m_nMagnitudeBase;
        // The stored percentage is turned into a change: 150 means +50 and -150 means -50. Effects
        // compound, so a limit of 10 with two effects of 150 goes to 15 and then to 22.
        const int nChange = nBase < -100 ? nBase + 100 : nBase - 100;
        nLow += nLow * nChange / 100;
        nHigh += nHigh * nChange / 100;
    }
    // A curse takes away the upper half of the spread and leaves the minimum alone: 4 to 10
    // becomes 4 to 7.
    if (Total(pMap, pMonster, kEffectCurse))
        nHigh = nLow + (nHigh - nLow) / 2;
    // The added 1 counts both limits, so equal limits ask for a roll of 1 rather than 0.
    return Wrap32(nLow + Roll(m_pGame, Wrap32(nHigh - nLow + 1)));
}

void CMonsterType::ApplyWeaponEffects(CMapArea* pMap, CMonsterInstance* pMonster, const CItem* pWeapon,
                                      int nDamage, CMonsterRulesHost* pHost)
{
    if (!pMap || !pMonster || !pWeapon)
        return;
    // An item's own effect list replaces the list of its type; the two are not merged.
    const CEffectList* pList = pWeapon->m_pEffects;
    if (!pList && pWeapon->m_pType)
        pList = pWeapon->m_pType->m_pEffects;
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        const CEffect* pEffect = pList->GetAt(i);
        // Effects with another mode are not triggered by a blow.
        if (pEffect->m_nMode != kEffectModeOnHit)
            continue;
        // The strength grows by 1 for every 5 points of damage and starts at 1: a hit of 23 gives
        // 5, and a hit of 4 still gives 1.
        int nStrength = nDamage / 5 + 1;
        switch (pEffect->m_nKind)
        {
        case kEffectPoison:
        {
            const int nResist = GetPoisonResistance(pMap, pMonster);
            // Resistance works twice: a roll up to its value stops the effect entirely, and a
            // higher roll still weakens it. With resistance 40, a strength of 5 that gets through
            // is reduced to 3.
            if (Roll(m_pGame, 100) <= nResist)
                break;
            nStrength = Reduce(nStrength, nResist);
            if (nStrength > 0)
                AddTimedEffect(pMap, pMonster, nStrength, 0, kEffectPoison, 0, nullptr);
            break;
        }
        case kEffectCurse:
            // A curse meets no resistance here. Its strength is passed as the duration with a
            // value of 0, whereas poison passes it as the value with a duration of 0.
            if (nStrength > 0)
                AddTimedEffect(pMap, pMonster, 0, nStrength, kEffectCurse, 0, nullptr);
            break;
        case kEffectParalyze:
        {
            const int nResist = GetParalysisResistance(pMap, pMonster);
            if (Roll(m_pGame, 100) <= nResist)
                break;
            nStrength = Reduce(nStrength, nResist);
            if (nStrength > 0)
            {
                AddTimedEffect(pMap, pMonster, 0, nStrength, kEffectParalyze, 0, nullptr);
                // Paralysis needs the sprite refreshed as well, which is why it is handled apart
                // from poison and curse.
                RefreshSprite(pMap, pMonster, pHost);
            }
            break;
        }
        case kEffectDrainHp:
        case kEffectDrainSp:
        {
            const int nResist = GetMagicResistance(pMap, pMonster);
            if (Roll(m_pGame, 100) <= nResist)
                break;
            nDamage = Reduce(nDamage, nResist);
            if (nDamage > 0 && pHost)
            {
                // The drained amount goes to the party; nothing more is taken from the monster,
                // whose loss was the damage itself.
                if (pEffect->m_nKind == kEffectDrainHp)
                    pHost->ChangePlayerHp(nDamage);
                else
                    pHost->ChangePlayerMana(nDamage);
            }
            break;
        }
        case kEffectInfectDisease:
            if (Roll(m_pGame, 100) > GetDiseaseResistance(pMap, pMonster, pEffect->GetArgument()))
                InfectDisease(pMap, pMonster, pEffect->GetArgument());
            break;
        default:
            break;
        }
    }
}

void CMonsterType::ApplySpellEffects(CMapArea* pMap, CMonsterInstance* pMonster, const CSpell* pSpell,
                                     int nLevel, bool bUnresisted, CMonsterRulesHost* pHost)
{
    if (!pMap || !pMonster || !pSpell)
        return;
    // Magic resistance and immunity are read once for the whole spell, so an effect that changes
    // them does not influence the effects after it. Poison, paralysis and disease resistance are
    // read again at each use.
    const int nResist = GetMagicResistance(pMap, pMonster);
    const bool bImmune = IsMagicImmune(pMap, pMonster);
    const int64_t nLevel64 = nLevel;
    bool bCrush = false;
    for (int i = 0; i < pSpell->GetEffectCount(); ++i)
    {
        const CEffect* pEffect = pSpell->GetEffect(i);
        const int nKind = pEffect->m_nKind;
        // Dispel is the one effect that reaches an immune monster. Even after it has removed the
        // immunity, the remaining effects of the same spell are skipped.
        if (bImmune && nKind != kEffectDispel)
            continue;
        // The per-level part is in hundredths: base 10 with 50 per level at level 40 gives 10 + 20
        // = 30.
        const int nMagnitude =
            Wrap32(pEffect->m_nMagnitudeBase + nLevel64 * pEffect->m_nMagnitudePerLevel / 100);
        const int nResisted = bUnresisted ? nMagnitude : Reduce(nMagnitude, nResist);
        // Percentage effects must be folded before the resistance is applied, otherwise the shift
        // of 100 would be reduced too: 140 at resistance 50 becomes 40 and then 20.
        int nPercent = Fold(nMagnitude);
        if (!bUnresisted)
            nPercent = Reduce(nPercent, nResist);
        const int nDuration =
            Wrap32(pEffect->m_nDurationBase + nLevel64 * pEffect->m_nDurationPerLevel / 100 + 1);
        const int nResistedDuration = bUnresisted ? nDuration : Reduce(nDuration, nResist);
        // The drain depends on the level alone and not on the effect's magnitude: level 30 against
        // resistance 25 gives 60 - 15 = 45. It is reduced even for an unresisted spell.
        const int nDrain = Reduce(Wrap32(2 * nLevel64), nResist);
        const int nSubIndex = pEffect->m_nSubIndex;
        const char* pArgument = pEffect->GetArgument();
        switch (nKind)
        {
        case kEffectFortifyAttribute:
        case kEffectFortifyAc:
            // Resistance weakens helpful effects as well, and one reduced to a value or duration
            // of 0 is not stored.
            if (nResisted && nResistedDuration)
                AddTimedEffect(pMap, pMonster, nResisted, nResistedDuration, nKind,
                               nKind == kEffectFortifyAttribute ? nSubIndex : 0, nullptr);
            break;
        case kEffectRestoreHp:
        case kEffectRestoreUnholy:
            if (nResisted)
            {
                // Undead turn healing around: ordinary healing harms them and the unholy kind
                // restores them, while for the living it is the reverse.
                const bool bHeals = (nKind == kEffectRestoreHp) != IsUndead();
                pMonster->ChangeHp(Clamp(bHeals ? nResisted : -nResisted, -INT16_MAX, INT16_MAX));
            }
            break;
        case kEffectRestoreFullHp:
        case kEffectRestoreFullUnholy:
            // The wrong kind of full healing does not kill but leaves the monster at 1 hit point.
            if ((nKind == kEffectRestoreFullHp) != IsUndead())
                pMonster->RestoreHp();
            else
                pMonster->SetHp(1);
            break;
        case kEffectCurePoison:
            RemoveTimedEffects(pMap, pMonster, kEffectPoison);
            break;
        case kEffectCureParalysis:
            // The test spares the sprite refresh when there is no paralysis to remove.
            if (Total(pMap, pMonster, kEffectParalyze))
            {
                RemoveTimedEffects(pMap, pMonster, kEffectParalyze);
                RefreshSprite(pMap, pMonster, pHost);
            }
            break;
        case kEffectCureDisease:
            CureDisease(pMap, pMonster, pArgument);
            break;
        case kEffectRemoveCurse:
            RemoveTimedEffects(pMap, pMonster, kEffectCurse);
            break;
        case kEffectDispel:
            Dispel(pMap, pMonster, pHost);
            break;
        case kEffectResistPoison:
        case kEffectResistParalysis:
        case kEffectResistDisease:
        case kEffectResistMagic:
        case kEffectResistDiseases:
        case kEffectFortifyMagic:
        case kEffectFortifyMelee:
            // A percentage of 0 would be stored as 100, which counts as 100 %.
            if (nPercent && nResistedDuration)
                AddTimedEffect(pMap, pMonster, StorePercent(nPercent), nResistedDuration, nKind, 0,
                               nKind == kEffectResistDisease ? pArgument : nullptr);
            break;
        case kEffectPoison:
        {
            // Poison and paralysis start from the unreduced value and are weakened by their own
            // resistance instead of the magic one, also when the spell is unresisted.
            const int nPoison = Reduce(nMagnitude, GetPoisonResistance(pMap, pMonster));
            if (nPoison)
                AddTimedEffect(pMap, pMonster, nPoison, 0, kEffectPoison, 0, nullptr);
            break;
        }
        case kEffectCurse:
            if (nResistedDuration)
                AddTimedEffect(pMap, pMonster, 0, nResistedDuration, kEffectCurse, 0, nullptr);
            break;
        case kEffectParalyze:
        {
            const int nTurns = Reduce(nDuration, GetParalysisResistance(pMap, pMonster));
            if (nTurns)
            {
                AddTimedEffect(pMap, pMonster, 0, nTurns, kEffectParalyze, 0, nullptr);
                RefreshSprite(pMap, pMonster, pHost);
            }
            break;
        }
        case kEffectDrainHp:
            if (pHost)
                pHost->ChangePlayerHp(nDrain);
            break;
        case kEffectDrainSp:
            if (pHost)
                pHost->ChangePlayerMana(nDrain);
            break;
        case kEffectInfectDisease:
            if (Roll(m_pGame, 100) > GetDiseaseResistance(pMap, pMonster, pArgument))
                InfectDisease(pMap, pMonster, pArgument);
            break;
        case kEffectMagicImmunity:
            if (nResistedDuration)
            {
                // Dispel has to come first: magic immunity is among the kinds it removes, so the
                // new immunity would be lost in the opposite order.
                Dispel(pMap, pMonster, pHost);
                AddTimedEffect(pMap, pMonster, 0, nResistedDuration, kEffectMagicImmunity, 0, nullptr);
            }
            break;
        case kEffectCrush:
            // The crush is only noted here and carried out after the loop, so that its place in
            // the effect list does not matter.
            bCrush = true;
            break;
        case kEffectCalm:
            if (Roll(m_pGame, 100) > nResist)
                Calm(pMap, pMonster, pHost);
            break;
        case kEffectDetectMind:
            if (pHost)
                pHost->QueueDetectMind(pMap, pMonster, nLevel);
            break;
        case kEffectLevelDrops:
            LevelDrops(pMap, pMonster);
            break;
        default:
            break;
        }
    }
    if (bCrush)
    {
        // Works on the hit points left after all other effects. Above 25 percent nothing happens;
        // below, the chance grows as health falls: at 20 percent the roll must exceed 60, at 5
        // percent only 15.
        const int nPercent = pMonster->GetHpPercent();
        if (nPercent <= 25 && Roll(m_pGame, 100) > 3 * nPercent)
            pMonster->SetHp(0);
    }
}

void CMonsterType::Calm(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost)
{
    // Monsters tied to an object or an NPC type keep their attitude, as do those already peaceful.
    if (!pMap || !pMonster || !pMonster->IsHostile() || pMonster->m_nLinkedObject || m_pNpcTypeId)
        return;
    pMonster->MakePeaceful();
    if (pHost)
    {
        pHost->RefreshView();
        pHost->RebuildCreatures();
    }
}

void CMonsterType::Dispel(CMapArea* pMap, CMonsterInstance* pMonster, CMonsterRulesHost* pHost)
{
    if (!pMap || !pMonster)
        return;
    // Paralysis is handled apart from the list because its removal must also refresh the sprite.
    // Poison and diseases are in neither place and outlast a dispel.
    if (Total(pMap, pMonster, kEffectParalyze))
    {
        RemoveTimedEffects(pMap, pMonster, kEffectParalyze);
        RefreshSprite(pMap, pMonster, pHost);
    }
    for (int nKind : kDispelledKinds)
        RemoveTimedEffects(pMap, pMonster, nKind);
}

namespace
{
int EffectiveAttribute(const CMonsterType& type, const CMapArea* pMap, const CMonsterInstance* pMonster,
                       int nStat, int nAttribute)
{
    // Only fortify effects stored for this attribute count. Without a map or monster the plain
    // value of the type is used.
    const int nFortify = pMap && pMonster ? pMap->SumEffectValues(pMonster->m_nId, kEffectFortifyAttribute,
                                                                  nAttribute, nullptr)
                                          : 0;
    const int nValue = type.m_nStats[nStat] + nFortify;
    // The floor of 1 holds however strong a negative effect is: 5 with -8 gives 1.
    return std::max(1, nValue);
}
} // namespace

int CMonsterType::GetStrength(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return EffectiveAttribute(*this, pMap, pMonster, kStatStrength, kAttributeStrength);
}

int CMonsterType::GetDexterity(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return EffectiveAttribute(*this, pMap, pMonster, kStatDexterity, kAttributeDexterity);
}

int CMonsterType::GetEndurance(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return EffectiveAttribute(*this, pMap, pMonster, kStatEndurance, kAttributeEndurance);
}

int CMonsterType::GetIntelligence(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return EffectiveAttribute(*this, pMap, pMonster, kStatIntelligence, kAttributeIntelligence);
}

int CMonsterType::GetPersonality(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return EffectiveAttribute(*this, pMap, pMonster, kStatPersonality, kAttributePersonality);
}

int CMonsterType::SumConstantEffects(int nKind) const
{
    int nSum = 0;
    for (int i = 0; i < GetEffectCount(); ++i)
    {
        const CEffect* pEffect = GetEffect(i);
        if (pEffect->m_nMode == kEffectModeConstant && pEffect->m_nKind == nKind)
            nSum += pEffect->m_nMagnitudeBase;
    }
    // The sum is folded once, unlike the timed values, which are folded one by one: 130 from a
    // single effect counts as 30.
    return Fold(nSum);
}

// Timed resistances are stored as shifted percentages: they count by their folded values.
int CMonsterType::GetMagicResistance(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    // Intelligence 20, a constant 30 and a timed value stored as 130 give 20 + 30 + 30 = 80. The
    // limit of 100 lets Reduce bring a value down to 0 but not past it, and -100 at most doubles
    // it.
    return Clamp(GetIntelligence(pMap, pMonster) + SumConstantEffects(kEffectResistMagic) +
                     SumTimedCounted(pMap, pMonster, kEffectResistMagic),
                 -100, 100);
}

int CMonsterType::GetPoisonResistance(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return Clamp(GetEndurance(pMap, pMonster) + SumConstantEffects(kEffectResistPoison) +
                     SumTimedCounted(pMap, pMonster, kEffectResistPoison),
                 -100, 100);
}

int CMonsterType::GetParalysisResistance(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    // Intelligence counts double here, so 50 already gives full resistance if nothing lowers it.
    return Clamp(2 * GetIntelligence(pMap, pMonster) + SumConstantEffects(kEffectResistParalysis) +
                     SumTimedCounted(pMap, pMonster, kEffectResistParalysis),
                 -100, 100);
}

int CMonsterType::GetDiseaseResistance(const CMapArea* pMap, const CMonsterInstance* pMonster,
                                       const char*) const
{
    // The disease asked for plays no part: timed resistances to a single disease count against all
    // of them. Endurance counts half, rounded down.
    return Clamp(GetEndurance(pMap, pMonster) / 2 + SumConstantEffects(kEffectResistDiseases) +
                     SumTimedCounted(pMap, pMonster, kEffectResistDiseases) +
                     SumTimedCounted(pMap, pMonster, kEffectResistDisease),
                 -100, 100);
}

bool CMonsterType::IsMagicImmune(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    return Total(pMap, pMonster, kEffectMagicImmunity) != 0;
}

int CMonsterType::GetSpellSkill(const CMapArea* pMap, const CMonsterInstance* pMonster) const
{
    const int64_t nBase = 2 * static_cast<int64_t>(GetIntelligence(pMap, pMonster));
    // The timed percentage applies to the doubled intelligence: 30 with +50 gives 60 + 30 = 90,
    // and the result is held within 0..100.
    const int64_t nSkill = nBase + nBase * SumTimedCounted(pMap, pMonster, kEffectFortifyMagic) / 100;
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(nSkill, 0), 100));
}

void CMonsterType::AddTimedEffect(CMapArea* pMap, const CMonsterInstance* pMonster, int nValue, int nDuration,
                                  int nKind, int nSubIndex, const char* pText)
{
    // The value is limited to 16 bits and the duration to 8, so a duration of 300 is stored as 255
    // and a negative one as 0 instead of wrapping.
    if (pMap && pMonster)
        pMap->AddTimedEffect(pMonster->m_nId, Clamp(nValue, INT16_MIN, INT16_MAX),
                             Clamp(nDuration, 0, UINT8_MAX), nKind, nSubIndex, pText);
}

bool CMonsterType::HasTimedEffect(const CMapArea* pMap, const CMonsterInstance* pMonster, int nKind) const
{
    const CActiveEffectList* pList = FindEffects(pMap, pMonster);
    for (int i = 0; pList && i < pList->GetCount(); ++i)
    {
        const CActiveEffect* pEffect = pList->GetAt(i);
        // Entries of another source are passed over even if their type matches.
        if (pEffect->m_nSource == kActiveEffectTimed && pEffect->m_nEffectType == nKind)
            return true;
    }
    return false;
}

void CMonsterType::RemoveTimedEffects(CMapArea* pMap, const CMonsterInstance* pMonster, int nKind)
{
    if (pMap && pMonster)
        pMap->RemoveTimedEffects(pMonster->m_nId, nKind);
}

void CMonsterType::InfectDisease(CMapArea* pMap, const CMonsterInstance* pMonster, const char* pDiseaseId)
{
    // An id that finds no disease leaves the monster unchanged, here and in CureDisease.
    const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pDiseaseId) : nullptr;
    if (pMap && pMonster && pDisease)
        pMap->AddMonsterDisease(pMonster->m_nId, pDisease);
}

void CMonsterType::CureDisease(CMapArea* pMap, const CMonsterInstance* pMonster, const char* pDiseaseId)
{
    const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pDiseaseId) : nullptr;
    if (pMap && pMonster && pDisease)
        pMap->CureMonsterDisease(pMonster->m_nId, pDisease);
}

void CMonsterType::GetInfoText(CGameString& text) const
{
    static const char* const kAttackNames[] = {"none", "melee", "throw", "spell", "melee/spell"};
    text.Empty();
    text.AppendFormat("ID: %s\r\n", m_Id.GetName() ? m_Id.GetName() : "");
    text.AppendFormat("Name: %s\r\n", m_pName ? m_pName : "");
    text.AppendFormat("Palette: %s\r\n", m_pPaletteId ? m_pPaletteId : "default");
    text.AppendFormat("NPC: %s\r\n", m_pNpcTypeId ? m_pNpcTypeId : "-");
    // City people do not fight, so their text ends before the combat values.
    if (IsCityNpc())
        return;
    text.AppendFormat("Level: %u\r\n", m_nLevel);
    text.AppendFormat("STR:%u DEX:%u END:%u INT:%u PER:%u\r\n", m_nStats[kStatStrength],
                      m_nStats[kStatDexterity], m_nStats[kStatEndurance], m_nStats[kStatIntelligence],
                      m_nStats[kStatPersonality]);
    text.AppendFormat("Damage: %u-%u\r\n", m_nStats[kStatMinDamage], m_nStats[kStatMaxDamage]);
    text.AppendFormat("Ac: %u\r\n", m_nStats[kStatArmorClass]);
    text.AppendFormat("Hp: %u\r\n", m_nStats[kStatHitPoints]);
    text.AppendFormat("Xp: %u\r\n", m_nStats[kStatExperience]);
    text.Append("Attack: ");
    // The test guards the table, whose order must follow the attack kinds; a kind beyond it leaves
    // the name blank.
    if (m_nAttackKind <= kAttackMeleeSpell)
        text.Append(kAttackNames[m_nAttackKind]);
}
