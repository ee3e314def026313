/*
 * Keeps the temporary effects and diseases of a map's monsters in one list per monster id, made
 * when the first entry arrives. A timed entry carries its own kind, key, value and duration, while
 * a disease entry carries the id of a disease whose effects are looked up in the game whenever
 * values are summed. Other code adds and cures entries, asks the query methods for their sum or
 * presence, and calls UpdateMonsterEffects to apply poison and run the durations down.
 * GetEffectTotal adds raw timed values whatever their key, whereas SumEffectValues matches the key
 * and counts diseases as well.
 */
#include "engine/world/MapArea.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Effect kinds that the map's rules treat apart.
constexpr int kKindSkill = 1;
constexpr int kKindAttribute = 2;
constexpr int kKindHp = 5;
constexpr int kKindUnholyHp = 8;
constexpr int kKindMana = 10;
constexpr int kKindArmourClass = 11;
constexpr int kKindPoisonResistance = 15;
constexpr int kKindParalysisResistance = 16;
constexpr int kKindDiseaseResistance = 17;
constexpr int kKindWeaponResistance = 18;
constexpr int kKindFeather = 20;
constexpr int kKindMagicResistance = 22;
constexpr int kKindPoison = 26;
constexpr int kKindCurse = 27;
constexpr int kKindParalysis = 28;
constexpr int kKindDiseasesResistance = 33;
constexpr int kKindMagic = 36;
constexpr int kKindMelee = 38;
constexpr int kKindMagicImmunity = 39;
constexpr int kKindLevelDrop = 53;
constexpr int kKindOutfit = 58;

// A poisoned monster's state, the same as after a melee hit.
constexpr uint8_t kMonsterKeptFlags = 0x1F;
constexpr uint8_t kMonsterHurt = 0x80;
constexpr uint8_t kPoisonActionCounter = 10;

// A percentage above 100 or below -100 counts 100 nearer to zero.
int CountedValue(int nValue)
{
    // One hundred is taken off once and the bounds themselves stay: 150 gives 50, -130 gives -30
    // and 250 gives 150, but 100 stays 100 while 101 gives 1.
    if (nValue < -100)
        return nValue + 100;
    if (nValue > 100)
        return nValue - 100;
    return nValue;
}

bool KeyTextsEqual(const char* a, const char* b)
{
    // Two missing texts match each other, a missing one matches no present one, and StrCmp is
    // reached with two non-null pointers.
    if (!a || !b)
        return !a && !b;
    return StrCmp(a, b) == 0;
}
} // namespace

// Keeps one entry for each combination of kind, key byte and key text, so repeating an effect
// strengthens or prolongs that entry instead of stacking a second one. Entries of one kind with
// different keys stand side by side.
void CMapArea::AddTimedEffect(uint8_t nMonsterId, int nValue, int nDuration, int nKind, int nKeyByte,
                              const char* pKeyText)
{
    CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        pList = CreateActiveEffects(nMonsterId);
    if (!pList)
        return;
    // Narrowed before the comparison below, so that the new numbers are compared in the form in
    // which they are stored. A duration has to fit 0 to 255: 300 would become 44.
    const int16_t nNewValue = static_cast<int16_t>(nValue);
    const uint8_t nNewDuration = static_cast<uint8_t>(nDuration);
    CActiveEffect* pEffect = FindActiveEffect(nMonsterId, nKind, nKeyByte, pKeyText);
    if (!pEffect)
    {
        pEffect = new CActiveEffect;
        pEffect->m_nSource = kActiveEffectTimed;
        pEffect->m_nValue = nNewValue;
        pEffect->m_nDuration = nNewDuration;
        pEffect->m_nKeyByte = static_cast<uint8_t>(nKeyByte);
        pEffect->SetKey(pKeyText);
        pEffect->m_nEffectType = static_cast<uint8_t>(nKind);
        pList->Add(pEffect);
        return;
    }
    // The higher value wins and brings its own duration, even a shorter one; duration decides
    // between equal values. Against a stored +5 for 10, +3 for 20 changes nothing, +5 for 12
    // extends the duration to 12, and +7 for 2 leaves +7 for 2.
    if (pEffect->m_nValue < nNewValue ||
        (pEffect->m_nValue == nNewValue && pEffect->m_nDuration < nNewDuration))
    {
        pEffect->m_nValue = nNewValue;
        pEffect->m_nDuration = nNewDuration;
    }
}

// Returns how many entries of every kind and source are left in the list, not how many were
// removed; 0 also stands for a monster without a list.
int CMapArea::RemoveTimedEffects(uint8_t nMonsterId, int nKind)
{
    CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        return 0;
    // Runs backwards because deleting an entry moves the later ones down, and those have already
    // been looked at.
    for (int i = pList->GetCount() - 1; i >= 0; --i)
    {
        CActiveEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_nSource == kActiveEffectTimed && pEffect->m_nEffectType == nKind)
            pList->Delete(pEffect);
    }
    return pList->GetCount();
}

// Returns the list's own entry, which AddTimedEffect then changes in place. Kind and key byte are
// stored as single bytes but compared here as full ints, so both must lie in 0 to 255 for an entry
// to be found again.
CActiveEffect* CMapArea::FindActiveEffect(uint8_t nMonsterId, int nKind, int nKeyByte,
                                          const char* pKeyText) const
{
    const CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        return nullptr;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CActiveEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_nEffectType == nKind && pEffect->m_nKeyByte == nKeyByte &&
            KeyTextsEqual(pEffect->GetKey(), pKeyText))
            return pEffect;
    }
    return nullptr;
}

int CMapArea::GetEffectTotal(uint8_t nMonsterId, int nKind) const
{
    const CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        return 0;
    // For these kinds the question is whether an entry exists, so the first match answers 1 even
    // if its value is 0.
    const bool bPresence = nKind == kKindCurse || nKind == kKindParalysis || nKind == kKindMagicImmunity;
    int nTotal = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CActiveEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_nSource != kActiveEffectTimed || pEffect->m_nEffectType != nKind)
            continue;
        if (bPresence)
            return 1;
        // The raw value is added, without the CountedValue step that SumEffectValues applies.
        nTotal += pEffect->m_nValue;
    }
    return nTotal;
}

// Passes each contribution through CountedValue before adding it, not the finished sum: values of
// 150 and 30 give 50 + 30 = 80. The sum itself has no limit.
int CMapArea::SumEffectValues(uint8_t nMonsterId, int nKind, int nKeyByte, const char* pKeyText) const
{
    const CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        return 0;
    int nSum = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CActiveEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_nSource == kActiveEffectDisease)
        {
            // The entry holds nothing but the disease's id, so its effects are fetched anew on
            // each call. An id the game does not know adds nothing.
            const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pEffect->GetKey()) : nullptr;
            if (!pDisease)
                continue;
            for (int j = 0; j < pDisease->GetEffectCount(); ++j)
            {
                const CEffect* pDiseaseEffect = pDisease->GetEffect(j);
                // In a disease's effect the sub-index plays the part of the key byte and the
                // argument that of the key text.
                if (pDiseaseEffect->m_nKind == nKind && pDiseaseEffect->m_nSubIndex == nKeyByte &&
                    KeyTextsEqual(pDiseaseEffect->GetArgument(), pKeyText))
                    nSum += CountedValue(pDiseaseEffect->m_nMagnitudeBase);
            }
        }
        else if (pEffect->m_nEffectType == nKind && pEffect->m_nKeyByte == nKeyByte &&
                 KeyTextsEqual(pEffect->GetKey(), pKeyText))
        {
            nSum += CountedValue(pEffect->m_nValue);
        }
    }
    return nSum;
}

// Poison entries with different keys add up here; equal keys were already merged by
// AddTimedEffect.
int CMapArea::GetMonsterPoison(uint8_t nMonsterId) const
{
    return GetEffectTotal(nMonsterId, kKindPoison);
}

bool CMapArea::IsMonsterParalyzed(uint8_t nMonsterId) const
{
    return GetEffectTotal(nMonsterId, kKindParalysis) != 0;
}

bool CMapArea::IsMonsterCursed(uint8_t nMonsterId) const
{
    return GetEffectTotal(nMonsterId, kKindCurse) != 0;
}

// A null pDisease asks whether the monster has any disease at all.
bool CMapArea::HasMonsterDisease(uint8_t nMonsterId, const CDisease* pDisease) const
{
    const CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        return false;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CActiveEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_nSource == kActiveEffectDisease &&
            (!pDisease || KeyTextsEqual(pEffect->GetKey(), pDisease->GetId().GetName())))
            return true;
    }
    return false;
}

// Adds a disease at most once per monster. The entry has no duration, since UpdateMonsterEffects
// passes over diseases; CureMonsterDisease is what ends it.
void CMapArea::AddMonsterDisease(uint8_t nMonsterId, const CDisease* pDisease)
{
    if (!pDisease || HasMonsterDisease(nMonsterId, pDisease))
        return;
    CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        pList = CreateActiveEffects(nMonsterId);
    if (!pList)
        return;
    CActiveEffect* pEffect = new CActiveEffect;
    pEffect->m_nSource = kActiveEffectDisease;
    pEffect->SetKey(pDisease->GetId().GetName());
    pList->Add(pEffect);
}

// Here a null pDisease cures nothing, unlike in HasMonsterDisease, where it stands for any
// disease.
void CMapArea::CureMonsterDisease(uint8_t nMonsterId, const CDisease* pDisease)
{
    CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList || !pDisease)
        return;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CActiveEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_nSource == kActiveEffectDisease &&
            KeyTextsEqual(pEffect->GetKey(), pDisease->GetId().GetName()))
        {
            // One deletion is enough because AddMonsterDisease refuses duplicates, and leaving at
            // once means the shifted list is not walked further.
            pList->Delete(pEffect);
            return;
        }
    }
}

// Applies poison first and runs the durations down second, so poison still hurts in the call in
// which it expires. The damage is dealt once per call, whatever nTurns is. Returns the number of
// entries left, diseases included.
int CMapArea::UpdateMonsterEffects(uint8_t nMonsterId, int nTurns)
{
    CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList)
        return 0;
    CMonsterInstance* pMonster = FindMonster(nMonsterId);
    // The later tests of pMonster let the durations run down without a monster if DebugHalt
    // returns.
    if (!pMonster)
        DebugHalt("active effects of a missing monster");
    CMainGameScreen* pScreen = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;

    const int nPoison = GetMonsterPoison(nMonsterId);
    if (nPoison && pMonster)
    {
        // Poison alone cannot kill, as hit points stop at 1: 20 less 8 gives 12, but 5 less 8
        // gives 1.
        pMonster->m_nHp = static_cast<int16_t>(std::clamp(pMonster->m_nHp - nPoison, 1, INT16_MAX));
        // Keeps the low five bits, clears the next two and sets the top one: 0x65 becomes 0x85.
        pMonster->m_nFlags = static_cast<uint8_t>((pMonster->m_nFlags & kMonsterKeptFlags) | kMonsterHurt);
        pMonster->m_nActionCounter = kPoisonActionCounter;
        CCreatureState* pSprite = pScreen ? pScreen->GetCreatureState(pMonster) : nullptr;
        if (pSprite)
        {
            pSprite->m_nFlags |= kCreatureSecondWound;
            pSprite->m_nWound = static_cast<int16_t>(CMonsterType::GetHitFlash(nPoison));
        }
    }

    // The index moves on only past an entry that stays; after a deletion the next entry has slid
    // into the same place.
    for (int i = 0; i < pList->GetCount();)
    {
        CActiveEffect* pEffect = pList->GetAt(i);
        // A timed entry whose duration is already 0 does not expire here; it lasts until
        // RemoveTimedEffects takes it out.
        if (pEffect->m_nSource != kActiveEffectTimed || pEffect->m_nDuration == 0)
        {
            ++i;
            continue;
        }
        // Stops at 0 instead of wrapping round in the byte: 3 left and 5 turns gives 0, where a
        // plain subtraction would store 254.
        pEffect->m_nDuration =
            pEffect->m_nDuration < nTurns ? 0 : static_cast<uint8_t>(pEffect->m_nDuration - nTurns);
        if (pEffect->m_nDuration)
        {
            ++i;
            continue;
        }
        // The picture is refreshed once the entry no longer counts.
        const bool bParalysis = pEffect->m_nEffectType == kKindParalysis;
        // The entry must not be read after this, which is why its kind was noted beforehand.
        pList->Delete(pEffect);
        if (bParalysis && pMonster && pMonster->m_pType)
        {
            CCreatureState* pSprite = pScreen ? pScreen->GetCreatureState(pMonster) : nullptr;
            // A sprite can be found only through the screen, and the screen only through the game,
            // so m_pGame is not null here.
            if (pSprite)
                pMonster->m_pType->RefreshSprite(this, pMonster, pSprite, &m_pGame->m_MonsterRulesHost);
        }
    }
    return pList->GetCount();
}

// Appends to text without clearing it, one line per entry ended by a carriage return. Entries of a
// kind not listed below, or whose disease is unknown, add no line.
void CMapArea::DescribeActiveEffects(uint8_t nMonsterId, CGameString& text) const
{
    const CActiveEffectList* pList = FindActiveEffects(nMonsterId);
    if (!pList || pList->GetCount() == 0)
    {
        text.Append("none\r");
        return;
    }
    text.Append("\r");
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CActiveEffect* pEffect = pList->GetAt(i);
        const int nValue = pEffect->m_nValue;
        // Lines with a percent sign print this number and the others the raw value: 150 shows as
        // +50% for poison resistance but as +150 for hp.
        const int nCounted = CountedValue(nValue);
        const int n = pEffect->m_nDuration;
        // Both words count the same stored duration; the kind of effect decides which one is
        // printed.
        const char* pRounds = n == 1 ? "round" : "rounds";
        const char* pTurns = n == 1 ? "turn" : "turns";
        if (pEffect->m_nSource == kActiveEffectDisease)
        {
            const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pEffect->GetKey()) : nullptr;
            if (pDisease)
                text.AppendFormat("%s disease\r", TextOrEmpty(pDisease->GetName()));
            continue;
        }
        switch (pEffect->m_nEffectType)
        {
        case kKindSkill:
            text.AppendFormat("%+d %s (%u %s)\r", nValue,
                              TextOrEmpty(m_pGame ? m_pGame->m_skills.GetName(pEffect->m_nKeyByte) : nullptr),
                              n, pRounds);
            break;
        case kKindAttribute:
            text.AppendFormat(
                "%+d %s (%u %s)\r", nValue,
                TextOrEmpty(m_pGame ? m_pGame->m_attributes.GetName(pEffect->m_nKeyByte) : nullptr), n,
                pRounds);
            break;
        case kKindHp:
            text.AppendFormat("%+d hp (%u %s)\r", nValue, n, pRounds);
            break;
        case kKindUnholyHp:
            text.AppendFormat("%+d unholy hp (%u %s)\r", nValue, n, pRounds);
            break;
        case kKindMana:
            text.AppendFormat("%+d mana (%u %s)\r", nValue, n, pRounds);
            break;
        case kKindArmourClass:
            text.AppendFormat("%+d ac (%u %s)\r", nValue, n, pRounds);
            break;
        case kKindPoisonResistance:
            text.AppendFormat("%+d%% poison resistance (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindParalysisResistance:
            text.AppendFormat("%+d%% paralysis resistance (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindDiseaseResistance:
        {
            // The resistance is tied to one disease through the key text, and without that disease
            // there is no name to print.
            const CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pEffect->GetKey()) : nullptr;
            if (pDisease)
                text.AppendFormat("%+d%% %s resistance (%u %s)\r", nCounted, TextOrEmpty(pDisease->GetName()),
                                  n, pRounds);
            break;
        }
        case kKindWeaponResistance:
            text.AppendFormat("%+d%% normal weapon resistance (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindFeather:
            text.AppendFormat("%+d feather (%u %s)\r", nValue, n, pRounds);
            break;
        case kKindMagicResistance:
            text.AppendFormat("%+d%% magic resistance (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindPoison:
            // Shows the value, the hit points lost at each update, and leaves the duration out.
            text.AppendFormat("Poisoned, %u hp\r", nValue);
            break;
        case kKindCurse:
            text.AppendFormat("Cursed, %u %s\r", n, pTurns);
            break;
        case kKindParalysis:
            text.AppendFormat("Paralyzed, %u %s\r", n, pTurns);
            break;
        case kKindDiseasesResistance:
            text.AppendFormat("%+d%% diseases resistance (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindMagic:
            text.AppendFormat("%+d%% magic (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindMelee:
            text.AppendFormat("%+d%% melee (%u %s)\r", nCounted, n, pRounds);
            break;
        case kKindMagicImmunity:
            text.AppendFormat("Magic immunity, %u %s\r", n, pTurns);
            break;
        case kKindLevelDrop:
            text.Append("Level drop\r");
            break;
        case kKindOutfit:
            text.AppendFormat("%+d outfit (%u %s)\r", nValue, n, pRounds);
            break;
        default:
            break;
        }
    }
}
