/*
 * Keeps the player's effects in one list per effect kind and rolls hostile effects against the
 * resistances those lists add up to. AddEffect puts entries in, tagged with a source kind, and
 * GetEffectSum reads them back as one number. Entries from items, spells and hits are temporary,
 * while those from equipment, abilities and diseases are derived: the Rebuild methods drop a whole
 * source kind and add it again from what the player has now. The hit methods depend on this loop,
 * since a resistance is a share of attributes plus a list's sum. Changing abilities or diseases
 * therefore has to end in a rebuild.
 */
#include "engine/game/Player.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellLearning.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kEnduranceAttribute = 3;
constexpr int kIntelligenceAttribute = 4;
constexpr int kPersonalityAttribute = 5;
// At 100 percent Lower takes away the whole amount, so more would have no meaning for a single
// resistance.
constexpr int kMaxResistance = 100;
// CPlayerEffect stores its duration in a uint8_t, so 255 units is the longest one that fits.
constexpr int kMaxDuration = UINT8_MAX;

// The kinds whose timed entries a dispel, or a spell that removes magic, takes away.
constexpr int kMagicEffectKinds[] = {
    kEffectFortifyAttribute, kEffectFortifyHp,     kEffectFortifyUnholy,   kEffectFortifyMana,
    kEffectFortifyAc,        kEffectResistPoison,  kEffectResistParalysis, kEffectResistDisease,
    kEffectFeather,          kEffectResistMagic,   kEffectCurse,           kEffectParalyze,
    kEffectResistDiseases,   kEffectResistSpell,   kEffectFortifySpell,    kEffectFortifyMagic,
    kEffectFortifyMelee,     kEffectMagicImmunity, kEffectFortifyOutfit};

// Tells entries that can run out or be dispelled from those tied to equipment, an ability or a
// disease, which stay until their source kind is rebuilt.
bool IsTemporary(int nSourceKind)
{
    return nSourceKind == kEffectSourceItem || nSourceKind == kEffectSourceSpell ||
           nSourceKind == kEffectSourceOther;
}

// A stored percentage beyond +-100 counts 100 nearer to 0.
int Percentage(int nMagnitude)
{
    // ApplySpell stores a 30 percent resistance as 130 and -30 as -130; both read back as 30 and
    // -30. A plain 20 from an item passes through unchanged.
    if (nMagnitude > 100)
        return nMagnitude - 100;
    if (nMagnitude < -100)
        return nMagnitude + 100;
    return nMagnitude;
}

// Without a game or a random source the result is 0, which the hit methods below count as resisted
// for any resistance of 0 or more.
int Roll(const CGame* pGame, int n)
{
    return pGame && pGame->m_pRandom ? pGame->m_pRandom->Random(n) : 0;
}

// value - value x percent / 100, in a wider type.
int Lower(int nValue, int nPercent)
{
    // The cut is rounded toward 0: 7 lowered by 25 percent loses 175 / 100 = 1 and gives 6. A
    // negative percentage raises the value, so 10 lowered by -50 gives 15.
    const int64_t nLowered = static_cast<int64_t>(nValue) - static_cast<int64_t>(nValue) * nPercent / 100;
    return static_cast<int>(std::clamp<int64_t>(nLowered, INT32_MIN, INT32_MAX));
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

// Lets the editor's test player view follow a change of abilities or diseases; without an editor
// host nothing happens.
void RefreshList()
{
    if (g_pEditorHost)
        g_pEditorHost->RefreshTestPlayer(ETestPlayerField::List);
}

// Adds the effects of a worn stack's list (those constant while worn) as lasting entries.
void AddWornEffects(CPlayer& player, const CEffectList& list, const CItemType* pType)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CEffect* pEffect = list.GetAt(i);
        // The duration of 0 marks the entry as lasting. The source is the item type, not the
        // stack, so two worn stacks of one type add entries with the same source.
        if (pEffect->m_nMode == kEffectModeConstant)
            player.AddEffect(kEffectSourceEquipment, pType, pEffect->m_nMagnitudeBase, 0, pEffect->m_nKind,
                             pEffect->m_nSubIndex, pEffect->GetArgument());
    }
}

// Looks a record up by its identifier and gives the index of the first match, or -1 when there is
// none.
template <class TRecord> int IndexOfId(const CGameArray<TRecord>& list, const char* pId)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetAt(i)->GetId().NameIs(pId))
            return i;
    }
    return -1;
}
} // namespace

// Either adds a new entry or strengthens the one that the same source already left under the same
// key and text. A duration of 0 means that the entry does not run out by itself.
void CPlayer::AddEffect(int nSourceKind, const void* pSource, int nMagnitude, int nDuration, int nEffectKind,
                        int nKey, const char* pText)
{
    // A timed entry gets one unit more than asked for, up to the limit: 10 is stored as 11, and
    // 254 or 300 as 255. A 0 must stay 0, or a lasting entry would become a timed one.
    if (nDuration != 0)
        nDuration = std::clamp(nDuration + 1, 0, kMaxDuration);
    // Only the game's own player speaks through play; the save manager's scratch player reads slots quietly.
    CMainGameScreen* pScreen = m_pGame && m_pGame->GetPlayer() == this ? ScreenOf(m_pGame) : nullptr;
    // Both messages are decided before the new entry goes in, so that a player who is already
    // poisoned or paralysed is not told again.
    if (pScreen && nEffectKind == kEffectPoison && m_nPoisoned <= 0)
        pScreen->QueueMessage("You're poisoned!", 1, "");
    if (pScreen && nEffectKind == kEffectParalyze && m_nParalysed == 0)
        pScreen->QueueMessage("You're paralyzed!", 1, "");

    // Kinds without a list leave no lasting entry.
    const int nList = GetEffectListOfKind(nEffectKind);
    CGameArray<CPlayerEffect>* pList = GetEffectList(nList);
    if (!pList)
        return;
    // The entry holds 16 bits, so 40000 is stored as 32767 rather than wrapping to a negative
    // number.
    const int16_t nValue = static_cast<int16_t>(std::clamp(nMagnitude, INT16_MIN, INT16_MAX));
    // Equipment skips the search because two worn items of one type share a source and must both
    // count. For other sources the search keeps a repeated spell or potion from stacking with
    // itself.
    CPlayerEffect* pFound =
        nSourceKind == kEffectSourceEquipment ? nullptr : FindEffect(nList, pSource, nKey, pText);
    if (!pFound)
    {
        CPlayerEffect* pEffect = new CPlayerEffect;
        pEffect->SetText(pText);
        pEffect->m_pSource = pSource;
        pEffect->m_nMagnitude = nValue;
        pEffect->m_nDuration = static_cast<uint8_t>(nDuration);
        pEffect->m_nList = static_cast<uint8_t>(nList);
        pEffect->m_nSourceKind = static_cast<int8_t>(nSourceKind);
        pEffect->m_nKey = static_cast<uint8_t>(nKey);
        // When Add returns 0 the list did not take the entry, so it still belongs to this method
        // and has to be freed. Otherwise the list holds it until it is removed.
        if (pList->Add(pEffect) == 0)
            delete pEffect;
        return;
    }
    // The stronger entry wins, and duration only decides between equals. A magnitude of 30 for 10
    // units replaces 20 for 100 units, while 10 for 100 units leaves that 20 alone.
    if (nValue > pFound->m_nMagnitude || (nValue == pFound->m_nMagnitude && nDuration > pFound->m_nDuration))
    {
        pFound->m_nMagnitude = nValue;
        pFound->m_nDuration = static_cast<uint8_t>(nDuration);
    }
}

// Source, key and text must all match, and the source is compared by address. The result still
// belongs to the list and is null when nothing matches.
CPlayerEffect* CPlayer::FindEffect(int nList, const void* pSource, int nKey, const char* pText) const
{
    const CGameArray<CPlayerEffect>* pList = GetEffectList(nList);
    if (!pList)
    {
        DebugHalt("CPlayer::FindEffect: bad list");
        return nullptr;
    }
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CPlayerEffect* pEffect = pList->GetAt(i);
        if (pEffect->m_pSource == pSource && pEffect->m_nKey == nKey && pEffect->TextEquals(pText))
            return pEffect;
    }
    return nullptr;
}

// How entries combine depends on the list: some add up, some count only for a key or text, and
// some just say yes. pAffected, when given, is set to 1 if a counting entry was found, even if the
// sum is 0, as with +20 and -20.
int CPlayer::GetEffectSum(int nList, int nKey, const char* pText, int* pAffected) const
{
    if (pAffected)
        *pAffected = 0;
    const CGameArray<CPlayerEffect>* pList = GetEffectList(nList);
    if (!pList)
    {
        DebugHalt("CPlayer::GetEffectSum: bad list");
        return 0;
    }
    int64_t nSum = 0;
    bool bAffected = false;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CPlayerEffect* pEffect = pList->GetAt(i);
        switch (nList)
        {
        case kEffectListFortifySkill:
        case kEffectListFortifyAttribute:
            // One list serves all attributes or skills, so entries for other keys have to be
            // passed over.
            if (pEffect->m_nKey == nKey)
            {
                nSum += pEffect->m_nMagnitude;
                bAffected = true;
            }
            break;
        case kEffectListResistPoison:
        case kEffectListResistParalysis:
        case kEffectListResistMagic:
        case kEffectListResistDiseases:
        case kEffectListFortifyMagic:
        case kEffectListFortifyMelee:
            // Decoded before adding: a spell's 130 and an item's 20 make 50, not 150.
            nSum += Percentage(pEffect->m_nMagnitude);
            bAffected = true;
            break;
        case kEffectListResistDisease:
        case kEffectListResistSpell:
        case kEffectListFortifySpell:
            // These entries hold for one named disease or spell, so only those with the caller's
            // text count.
            if (pEffect->TextEquals(pText))
            {
                nSum += Percentage(pEffect->m_nMagnitude);
                bAffected = true;
            }
            break;
        case kEffectListMagicImmunity:
        case kEffectListDetectSecrets:
        case kEffectListParalysis:
        case kEffectListCurse:
            // Presence alone matters in these lists. CurseHit and ParalyzeHit add entries of
            // magnitude 0, so adding magnitudes would miss them, and several entries still give 1.
            nSum = 1;
            bAffected = true;
            break;
        case kEffectListPoison:
        case kEffectListDamage:
            // Poison and damage are summed without raising the affected flag.
            nSum += pEffect->m_nMagnitude;
            break;
        default:
            nSum += pEffect->m_nMagnitude;
            bAffected = true;
            break;
        }
    }
    if (pAffected && bAffected)
        *pAffected = 1;
    return static_cast<int>(std::clamp<int64_t>(nSum, INT32_MIN, INT32_MAX));
}

// Takes the elapsed units off each timed entry and deletes those that reach 0.
void CPlayer::ExpireEffects(int nUnits)
{
    if (nUnits <= 0)
        return;
    // List numbers start at 1, and every number below kPlayerEffectListCount is expected to have a
    // list, since the result is used without a null test.
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
    {
        CGameArray<CPlayerEffect>* pList = GetEffectList(nList);
        for (int i = 0; i < pList->GetCount();)
        {
            CPlayerEffect* pEffect = pList->GetAt(i);
            // A temporary source is not enough to expire: PoisonHit adds its entry with duration
            // 0, and that one stays until something removes it.
            if (!IsTemporary(pEffect->m_nSourceKind) || pEffect->m_nDuration == 0)
            {
                ++i;
                continue;
            }
            // Compared before subtracting, because 3 - 10 would wrap to 249 in the uint8_t and
            // prolong the effect.
            pEffect->m_nDuration =
                pEffect->m_nDuration < nUnits ? 0 : static_cast<uint8_t>(pEffect->m_nDuration - nUnits);
            if (pEffect->m_nDuration != 0)
            {
                ++i;
                continue;
            }
            // RemoveAt hands the entry back to be deleted. The index stays put, as the next entry
            // has moved into this place.
            delete pList->RemoveAt(i);
            if (nList == kEffectListParalysis)
                RefreshStatus(m_pGame);
        }
    }
}

namespace
{
// Deletes the list's entries that the test picks (called with a const CPlayerEffect&).
template <class TTest> void DeleteEntries(CGameArray<CPlayerEffect>* pList, TTest test)
{
    // An effect kind without a list gives null, and then there is nothing to delete.
    if (pList)
        pList->DeleteWhere(test);
}
} // namespace

// Removes what items, spells and hits have left for one kind. Entries of the same kind from
// equipment, abilities and diseases stay, so a worn item keeps its resistance through a dispel.
void CPlayer::RemoveTemporaryEffects(int nEffectKind)
{
    DeleteEntries(GetEffectList(GetEffectListOfKind(nEffectKind)),
                  [](const CPlayerEffect& effect) { return IsTemporary(effect.m_nSourceKind); });
}

// The Rebuild methods call this first, so it must take out every entry of the source kind,
// whatever list it is in.
void CPlayer::RemoveEffectsOfSource(int nSourceKind)
{
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        DeleteEntries(GetEffectList(nList), [nSourceKind](const CPlayerEffect& effect)
                      { return effect.m_nSourceKind == nSourceKind; });
}

// Matches by address whatever the source kind, and pSource is not read, only compared.
void CPlayer::RemoveEffectsFrom(const void* pSource)
{
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        DeleteEntries(GetEffectList(nList),
                      [pSource](const CPlayerEffect& effect) { return effect.m_pSource == pSource; });
}

// Lasting entries go as well, so those from equipment, abilities and diseases need their Rebuild
// methods to come back.
void CPlayer::ClearEffects()
{
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        GetEffectList(nList)->RemoveAll();
}

void CPlayer::RebuildEquipmentEffects()
{
    // AddEffect does not merge equipment entries, so without this removal each rebuild would count
    // the worn items once more.
    RemoveEffectsOfSource(kEffectSourceEquipment);
    for (int nSlot = kFirstEquipmentSlot; nSlot <= kLastEquipmentSlot; ++nSlot)
    {
        const CItem* pStack = m_pEquipment[nSlot];
        // Ammunition lies in the equipment range but gives the player no lasting effects.
        if (nSlot == kSlotAmmunition || !pStack || !pStack->m_pType)
            continue;
        // A stack's own list replaces that of its type; the two are not added together.
        const CEffectList* pEffects = pStack->m_pEffects ? pStack->m_pEffects : pStack->m_pType->m_pEffects;
        if (pEffects)
            AddWornEffects(*this, *pEffects, pStack->m_pType);
    }
}

void CPlayer::RebuildAbilityEffects()
{
    RemoveEffectsOfSource(kEffectSourceAbility);
    for (int i = 0; i < m_abilities.GetCount(); ++i)
    {
        const CAbility* pAbility = m_abilities.GetAt(i);
        for (int j = 0; j < pAbility->GetEffectCount(); ++j)
        {
            const CEffect* pEffect = pAbility->GetEffect(j);
            // An ability that casts a spell teaches it; one naming no spell, or a spell of magic items,
            // teaches nothing.
            if (pEffect->m_nKind == kEffectCastSpell)
            {
                // A learned spell is no effect entry, so the removal at the start of a rebuild
                // does not take it back, and it outlives the ability here.
                if (m_pGame && IsLearnableSpell(m_pGame->m_spells.FindById(pEffect->GetArgument())))
                    LearnSpell(pEffect->GetArgument(), 0);
            }
            else
                AddEffect(kEffectSourceAbility, pAbility, pEffect->m_nMagnitudeBase, 0, pEffect->m_nKind,
                          pEffect->m_nSubIndex, pEffect->GetArgument());
        }
    }
}

void CPlayer::RebuildDiseaseEffects()
{
    // Cleared first so that a cured disease, already gone from m_diseases, leaves no entries
    // behind.
    RemoveEffectsOfSource(kEffectSourceDisease);
    for (int i = 0; i < m_diseases.GetCount(); ++i)
    {
        const CDisease* pDisease = m_diseases.GetAt(i);
        for (int j = 0; j < pDisease->GetEffectCount(); ++j)
        {
            const CEffect* pEffect = pDisease->GetEffect(j);
            AddEffect(kEffectSourceDisease, pDisease, pEffect->m_nMagnitudeBase, 0, pEffect->m_nKind,
                      pEffect->m_nSubIndex, pEffect->GetArgument());
        }
    }
}

void CPlayer::RebuildEffects(int nSourceKind)
{
    switch (nSourceKind)
    {
    case kEffectSourceEquipment:
        RebuildEquipmentEffects();
        break;
    case kEffectSourceDisease:
        RebuildDiseaseEffects();
        break;
    case kEffectSourceAbility:
        RebuildAbilityEffects();
        break;
    // Nothing on the player records these sources apart from the entries themselves, so there is
    // nothing to rebuild from and they are left as they are.
    case kEffectSourceItem:
    case kEffectSourceSpell:
    case kEffectSourceOther:
        break;
    default:
        DebugHalt("CPlayer::RebuildEffects: bad source kind");
        break;
    }
}

void CPlayer::RemoveMagicEffects()
{
    for (int nKind : kMagicEffectKinds)
        RemoveTemporaryEffects(nKind);
    // Paralysis is among the removed kinds, so the status display has to be brought up to date.
    RefreshStatus(m_pGame);
}

bool CPlayer::HasMagicImmunity() const
{
    // Any entry is enough, whatever its source or magnitude.
    return GetEffectList(kEffectListMagicImmunity)->GetCount() > 0;
}

int CPlayer::GetFortifyMagic() const
{
    return GetEffectSum(kEffectListFortifyMagic, 0, nullptr, nullptr);
}

namespace
{
// share + the list's sum; the affected flag also while the player is drunk.
int Resistance(const CPlayer& player, int nShare, int nList, const char* pText, int* pShare, int* pAffected)
{
    int bAffected = 0;
    const int nSum = player.GetEffectSum(nList, 0, pText, &bAffected);
    if (player.GetDrunkenness() != 0)
        bAffected = 1;
    if (pShare)
        *pShare = nShare;
    if (pAffected)
        *pAffected = bAffected;
    // Added in 64 bits because the list's sum may already be at the 32-bit limit. A negative total
    // is kept, and Lower then makes a hit stronger instead of weaker.
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(nShare) + nSum, INT32_MAX));
}
} // namespace

int CPlayer::GetResistMagic() const
{
    return GetResistMagicDetail(nullptr, nullptr);
}

// Half of the attribute plus the list's percentages, at most 100: an attribute of 60 and entries
// of +30 give 30 + 30 = 60. pShare receives the attribute's part alone, and either pointer may be
// null.
int CPlayer::GetResistMagicDetail(int* pShare, int* pAffected) const
{
    const int nShare = GetAttributeValue(kIntelligenceAttribute) / 2;
    return std::min(Resistance(*this, nShare, kEffectListResistMagic, nullptr, pShare, pAffected),
                    kMaxResistance);
}

int CPlayer::GetResistPoison() const
{
    return GetResistPoisonDetail(nullptr, nullptr);
}

int CPlayer::GetResistPoisonDetail(int* pShare, int* pAffected) const
{
    const int nShare = GetAttributeValue(kEnduranceAttribute) / 2;
    return std::min(Resistance(*this, nShare, kEffectListResistPoison, nullptr, pShare, pAffected),
                    kMaxResistance);
}

int CPlayer::GetResistParalysis() const
{
    return GetResistParalysisDetail(nullptr, nullptr);
}

int CPlayer::GetResistParalysisDetail(int* pShare, int* pAffected) const
{
    // Each attribute is divided by itself and loses its own remainder: three values of 14 give 2 +
    // 2 + 2 = 6, not 42 / 5 = 8.
    const int nShare = GetAttributeValue(kIntelligenceAttribute) / 5 +
                       GetAttributeValue(kEnduranceAttribute) / 5 +
                       GetAttributeValue(kPersonalityAttribute) / 5;
    return std::min(Resistance(*this, nShare, kEffectListResistParalysis, nullptr, pShare, pAffected),
                    kMaxResistance);
}

int CPlayer::GetResistDiseases() const
{
    return GetResistDiseasesDetail(nullptr, nullptr);
}

int CPlayer::GetResistDiseasesDetail(int* pShare, int* pAffected) const
{
    const int nShare = GetAttributeValue(kEnduranceAttribute) / 2;
    return std::min(Resistance(*this, nShare, kEffectListResistDiseases, nullptr, pShare, pAffected),
                    kMaxResistance);
}

int CPlayer::GetResistDisease(const char* pDiseaseId) const
{
    return GetResistDiseaseDetail(pDiseaseId, nullptr, nullptr);
}

// The better of the resistance to this disease and the general one counts. With a share of 25, +40
// for the disease and +10 for all diseases, 65 beats 35. pShare and pAffected describe the sum for
// the named disease.
int CPlayer::GetResistDiseaseDetail(const char* pDiseaseId, int* pShare, int* pAffected) const
{
    const int nShare = GetAttributeValue(kEnduranceAttribute) / 2;
    const int nSpecific = Resistance(*this, nShare, kEffectListResistDisease, pDiseaseId, pShare, pAffected);
    return std::max(nSpecific, GetResistDiseases());
}

// Resistance works twice in the hit methods: a roll at or below it stops the hit, and what gets
// past is lowered by the same percentage. A hit of 10 against 30 becomes 7.
void CPlayer::PoisonHit(int nAmount)
{
    const int nResistance = GetResistPoison();
    if (Roll(m_pGame, 100) <= nResistance)
        return;
    nAmount = Lower(nAmount, nResistance);
    if (nAmount <= 0)
        return;
    // The amount is the magnitude and the duration is 0, so this poison does not wear off with
    // time. PoisonTick then takes the first loss at once.
    AddEffect(kEffectSourceOther, nullptr, nAmount, 0, kEffectPoison, 0, nullptr);
    PoisonTick();
}

void CPlayer::CurseHit(int nAmount)
{
    const int nResistance = GetResistMagic();
    if (Roll(m_pGame, 100) <= nResistance)
        return;
    nAmount = Lower(nAmount, nResistance);
    // For a curse the amount is a duration: 8 against a resistance of 25 becomes 6, which
    // AddEffect stores as 7 units.
    if (nAmount > 0)
        AddEffect(kEffectSourceOther, nullptr, 0, nAmount, kEffectCurse, 0, nullptr);
}

void CPlayer::ParalyzeHit(int nAmount)
{
    const int nResistance = GetResistParalysis();
    if (Roll(m_pGame, 100) <= nResistance)
        return;
    nAmount = Lower(nAmount, nResistance);
    if (nAmount <= 0)
        return;
    // As with a curse, the amount is how long it lasts, and only presence matters for the
    // magnitude.
    AddEffect(kEffectSourceOther, nullptr, 0, nAmount, kEffectParalyze, 0, nullptr);
    RefreshStatus(m_pGame);
}

// Returns the lowered amount even when the roll resisted and no hp were lost. A caller that needs
// the real loss has to compare hp before and after, as TakeMonsterHit does.
int CPlayer::MagicDamageHit(int nAmount)
{
    const int nResistance = GetResistMagic();
    const bool bResisted = Roll(m_pGame, 100) <= nResistance;
    const int nLowered = Lower(nAmount, nResistance);
    if (!bResisted && nLowered > 0)
        ChangeHp(-nLowered, 0, 0);
    return nLowered;
}

// Works like MagicDamageHit on mana, and its result likewise does not tell whether the drain took
// hold.
int CPlayer::ManaDrainHit(int nAmount)
{
    const int nResistance = GetResistMagic();
    const bool bResisted = Roll(m_pGame, 100) <= nResistance;
    const int nLowered = Lower(nAmount, nResistance);
    if (!bResisted && nLowered > 0)
        ChangeMana(-nLowered, 0, 0);
    return nLowered;
}

void CPlayer::DiseaseHit(const char* pDiseaseId)
{
    const int nRoll = Roll(m_pGame, 100);
    // One roll has to exceed both resistances. AddDisease then ignores an illness that the player
    // already has.
    if (nRoll > GetResistDiseases() && nRoll > GetResistDisease(pDiseaseId))
        AddDisease(pDiseaseId, 1);
}

void CPlayer::XpDrainHit()
{
    const int nResistance = GetResistMagic();
    if (Roll(m_pGame, 100) <= nResistance)
        return;
    // The drain is one percent of the xp before resistance: 5000 xp give 50, and a resistance of
    // 20 leaves a loss of 40.
    const int nPart = m_nXp / 100;
    LoseXp(Lower(nPart, nResistance), 1, 1);
}

void CPlayer::AddAbility(const char* pId, int bShow)
{
    CAbility* pAbility = m_pGame ? m_pGame->m_abilities.FindById(pId) : nullptr;
    if (!pAbility)
        return;
    // The player's list points to the game's own records, so comparing pointers is enough to
    // refuse a second copy. Effects are rebuilt only when the list really changed.
    if (m_abilities.IndexOf(pAbility) < 0 && m_abilities.Add(pAbility) > 0)
    {
        RebuildAbilityEffects();
        if (bShow)
        {
            m_messageText.Format("You have gained the %s ability.",
                                 pAbility->GetName() ? pAbility->GetName() : "");
            ShowMessageText();
        }
    }
    RefreshList();
}

void CPlayer::RemoveAbility(const char* pId, int bShow)
{
    CAbility* pAbility = m_pGame ? m_pGame->m_abilities.FindById(pId) : nullptr;
    if (!pAbility)
        return;
    if (m_abilities.IndexOf(pAbility) >= 0)
    {
        // This only unlinks the record, which stays in the game's table. The rebuild must come
        // after it, or the lost ability would be added back.
        m_abilities.Remove(pAbility);
        RebuildAbilityEffects();
        if (bShow)
        {
            m_messageText.Format("You have lost the %s ability.",
                                 pAbility->GetName() ? pAbility->GetName() : "");
            ShowMessageText();
        }
    }
    RefreshList();
}

// Cuts every tie to a record without a message. The rebuild matters as much as the list, because
// effect entries keep the ability's address as their source.
void CPlayer::ReleaseAbility(const CAbility* pAbility)
{
    while (m_abilities.IndexOf(pAbility) >= 0)
        m_abilities.Remove(pAbility);
    RebuildAbilityEffects();
    RefreshList();
}

bool CPlayer::HasAbility(const char* pId) const
{
    return IndexOfId(m_abilities, pId) >= 0;
}

void CPlayer::AddDisease(const char* pId, int bShow)
{
    CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pId) : nullptr;
    if (!pDisease)
        return;
    // Follows the same path as AddAbility: unknown identifiers and repeated infections change
    // nothing.
    if (m_diseases.IndexOf(pDisease) < 0 && m_diseases.Add(pDisease) > 0)
    {
        RebuildDiseaseEffects();
        if (bShow)
        {
            m_messageText.Format("You have been infected by %s.",
                                 pDisease->GetName() ? pDisease->GetName() : "");
            ShowMessageText();
        }
    }
    RefreshList();
}

void CPlayer::CureDisease(const char* pId, int bShow)
{
    CDisease* pDisease = m_pGame ? m_pGame->m_diseases.FindById(pId) : nullptr;
    if (!pDisease)
        return;
    if (m_diseases.IndexOf(pDisease) >= 0)
    {
        // Removed before the rebuild, so that the effects of the remaining diseases are all that
        // is added again.
        m_diseases.Remove(pDisease);
        RebuildDiseaseEffects();
        if (bShow)
        {
            m_messageText.Format("You have been cured of %s.",
                                 pDisease->GetName() ? pDisease->GetName() : "");
            ShowMessageText();
        }
    }
    RefreshList();
}

// The counterpart of ReleaseAbility: afterwards neither the list nor the disease entries point to
// the record.
void CPlayer::ReleaseDisease(const CDisease* pDisease)
{
    while (m_diseases.IndexOf(pDisease) >= 0)
        m_diseases.Remove(pDisease);
    RebuildDiseaseEffects();
    RefreshList();
}

bool CPlayer::HasDisease(const char* pId) const
{
    // A null or empty identifier asks whether the player has any disease at all.
    if (!pId || !pId[0])
        return m_diseases.GetCount() > 0;
    return IndexOfId(m_diseases, pId) >= 0;
}

// Gives the disease that is first in the list, or an empty text when there is none or it has no
// name.
void CPlayer::GetFirstDiseaseName(CGameString& text) const
{
    const CDisease* pDisease = m_diseases.GetCount() > 0 ? m_diseases.GetAt(0) : nullptr;
    text.Assign(pDisease && pDisease->GetName() ? pDisease->GetName() : "");
}
