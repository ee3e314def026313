#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CGameString;
class CSerializer;

constexpr uint8_t kEffectTag = 5;
constexpr uint8_t kEffectListTag = 6;
// From this format version on an entry stores its radius.
constexpr int kVersionEffectRadius = 25;
// Before this format version a list stored a 16-bit value after its price value.
constexpr int kVersionEffectListWithoutExtra = 84;

// Effect usage codes: the kind of owner that holds an entry.
constexpr int kUsageNone = 0;
constexpr int kUsageMonster = 1;
constexpr int kUsageSpell = 5;
constexpr int kUsagePotion = 6;
constexpr int kUsageIngredient = 7;
constexpr int kUsageAbility = 8;
constexpr int kUsageDisease = 9;
constexpr int kUsageWand = 10;
constexpr int kUsageScroll = 11;
constexpr int kUsageSpellbook = 12;
constexpr int kUsageBook = 13;
constexpr int kUsageAmmunition = 15;
constexpr int kUsageCount = 17; // codes 0 to 16

// Modes of an entry.
constexpr uint8_t kEffectModeOnHit = 1;
constexpr uint8_t kEffectModeCastSpell = 2;
constexpr uint8_t kEffectModeConstant = 3;
constexpr uint8_t kEffectModeOnce = 4;

// Effect kinds that the entries and the monster rules look at.
constexpr uint8_t kEffectFortifySkill = 1;
constexpr uint8_t kEffectFortifyAttribute = 2;
constexpr uint8_t kEffectRestoreHp = 3;
constexpr uint8_t kEffectRestoreFullHp = 4;
constexpr uint8_t kEffectFortifyHp = 5;
constexpr uint8_t kEffectRestoreUnholy = 6;
constexpr uint8_t kEffectRestoreFullUnholy = 7;
constexpr uint8_t kEffectFortifyUnholy = 8;
constexpr uint8_t kEffectFortifyMana = 10;
constexpr uint8_t kEffectFortifyAc = 11;
constexpr uint8_t kEffectCurePoison = 12;
constexpr uint8_t kEffectCureParalysis = 13;
constexpr uint8_t kEffectCureDisease = 14;
constexpr uint8_t kEffectResistPoison = 15;
constexpr uint8_t kEffectResistParalysis = 16;
constexpr uint8_t kEffectResistDisease = 17;
constexpr uint8_t kEffectDispel = 19;
constexpr uint8_t kEffectFeather = 20;
constexpr uint8_t kEffectRemoveCurse = 21;
constexpr uint8_t kEffectResistMagic = 22;
constexpr uint8_t kEffectDamageBase = 23;
constexpr uint8_t kEffectDamageType = 24;
constexpr uint8_t kEffectDamageAll = 25;
constexpr uint8_t kEffectPoison = 26;
constexpr uint8_t kEffectCurse = 27;
constexpr uint8_t kEffectParalyze = 28;
constexpr uint8_t kEffectDrainHp = 29;
constexpr uint8_t kEffectDrainSp = 30;
constexpr uint8_t kEffectCastSpell = 31;
constexpr uint8_t kEffectInfectDisease = 32;
constexpr uint8_t kEffectResistDiseases = 33;
constexpr uint8_t kEffectResistSpell = 34;
constexpr uint8_t kEffectFortifySpell = 35;
constexpr uint8_t kEffectFortifyMagic = 36;
constexpr uint8_t kEffectFortifyMelee = 38;
constexpr uint8_t kEffectMagicImmunity = 39;
constexpr uint8_t kEffectCrush = 40;
constexpr uint8_t kEffectCalm = 41;
constexpr uint8_t kEffectDetectMind = 43;
constexpr uint8_t kEffectLevelDrops = 53;
constexpr uint8_t kEffectPermanentAttribute = 56;
constexpr uint8_t kEffectFortifyOutfit = 58;
constexpr int kEffectKindCount = 59; // kinds 0 to 58

// One effect entry: an effect kind with its strength, duration and what it refers to.
class CEffect
{
public:
    CEffect() = default;
    ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // The defaults of a new entry of an owner with the usage code; a code outside 0..16 is a consistency
    // failure and gives the defaults of code 0.
    CEffect* InitForUsage(int nUsage);
    CEffect* CopyFrom(const CEffect& other);
    CEffect* Clone() const;
    // Every number equal and both arguments none or equal texts.
    bool IsEqual(const CEffect& other) const;
    // The kind equal, and the sub-index for kinds 1 and 2, the argument for kind 17.
    bool Matches(int nKind, int nSubIndex, const char* pArgument) const;
    // Magnitude base + level x magnitude per level / 100, truncated toward zero.
    int GetMagnitude(int nLevel) const;
    // The kind harms its target.
    bool IsOffensive() const;

    const char* GetArgument() const { return m_pArgument; }
    void SetArgument(const char* pText);

    // The world form: marker, argument, the four numbers, sub-index, mode, kind and (from version 25) the
    // radius.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The save-game form: argument, the four numbers, sub-index, mode, kind and radius.
    bool SaveState(CSerializer* pSerializer);
    bool LoadState(CSerializer* pSerializer);
    // Reports the record that the argument names (a disease, base monster type or spell).
    void VisitDependencies(CReferenceVisitor* pPackage);
    // Replaces the text with the entry's wording for an owner of the usage code. The level is a wand's
    // current charges (65535 when unknown); compact and tiny ask for the shorter forms of small screens.
    void GetText(CGame* pGame, int nUsage, int nLevel, CGameString* pText, bool bCompact, bool bTiny) const;
    // The enchant storage and the price that the entry needs in an owner of the usage code.
    void GetCosts(const CGame* pGame, int nUsage, int* pStorage, int* pPrice) const;

    int16_t m_nMagnitudeBase = 0;
    int16_t m_nMagnitudePerLevel = 0; // hundredths per level
    int16_t m_nDurationBase = 0;      // turns
    int16_t m_nDurationPerLevel = 0;  // hundredths of a turn per level
    uint8_t m_nRadius = 0;            // spells: 0 one target, 1 an area
    uint8_t m_nSubIndex = 0;          // skill, attribute or creature class the kind names
    uint8_t m_nMode = 0;              // 1 on hit, 2 casts a spell, 3 constant, 4 once
    uint8_t m_nKind = 0;              // 1..58

private:
    // Both directions make the same calls.
    bool SerializeState(CSerializer* pSerializer);

    char* m_pArgument = nullptr; // malloc id of the record the entry names; null when none
};

// The owned effect entries of an item type or of one item, with the price they add.
class CEffectList
{
public:
    CEffectList() = default;
    CEffectList(const CEffectList&) = delete;
    CEffectList& operator=(const CEffectList&) = delete;

    int GetCount() const { return m_entries.GetCount(); }
    // Null outside 0..count - 1.
    CEffect* GetAt(int nIndex) const;
    // The list takes the entry over.
    void Add(CEffect* pEffect);
    // A negative index counts as 0; one at or past the end appends. The list takes the entry over.
    void InsertAt(CEffect* pEffect, int nIndex);
    // Takes the entry out without deleting it.
    void Remove(CEffect* pEffect);
    // Takes the entry out and deletes it.
    void Delete(CEffect* pEffect);
    void CopyFrom(const CEffectList& other);
    CEffectList* Clone() const;
    // Same number of entries and entry i equal to entry i; the price value is not compared.
    bool IsEqual(const CEffectList* pOther) const;
    // Every entry loses its argument text.
    void FreeArguments();
    bool HasPermanentAttribute() const;
    // Some cast-spell entry names a spell of the game's spell table of the heal (undead) school.
    bool CastsHealSpell(const CGame* pGame) const;
    bool CastsUndeadSpell(const CGame* pGame) const;
    // Appends the texts of the entries, separated as the device kind asks; an ingredient's (usage 7) as
    // the player's Alchemy skill reveals them.
    void GetText(CGame* pGame, int nUsage, int nLevel, CGameString* pText, bool bCompact) const;
    // Appends the texts of an alchemy ingredient's first three entries as a player of that Alchemy skill
    // knows them: the second from skill 30 on, the third from 60; the others read "Unknown effect".
    void GetIngredientText(CGame* pGame, CGameString* pText, bool bCompact, int nAlchemySkill) const;
    // The records that the entries' arguments name.
    void VisitDependencies(CReferenceVisitor* pPackage);
    // The sums of the entries' enchant storage and price.
    void GetCosts(const CGame* pGame, int nUsage, int* pStorage, int* pPrice) const;
    // The price of a wand's list at its current charges; 0 for an empty list.
    int GetChargedPrice(const CGame* pGame, int nCharges) const;

    // The world form: marker, price value and the entries. Reading appends. False for a damaged record.
    bool Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The save-game form: price value, count and each entry. Reading appends.
    bool SaveState(CSerializer* pSerializer);
    bool LoadState(CSerializer* pSerializer);

    int32_t m_nPriceValue = 0;

private:
    bool CastsSpellOfSchool(const CGame* pGame, int nSchool) const;

    CGameArray<CEffect> m_entries{4};
};

// The owned effect entries, in order, of an ability, a disease or a spell; stored as a count and the
// entries.
class CEffectOwner
{
public:
    int GetEffectCount() const { return m_effects.GetCount(); }
    // Null (a consistency failure) outside the list.
    CEffect* GetEffect(int nIndex) const;
    // The owner takes the entry over; null is a consistency failure.
    void AddEffect(CEffect* pEffect);
    // Takes the entry out and deletes it; null is a consistency failure.
    void RemoveEffect(CEffect* pEffect);
    // Some entry passes the test (called with a const CEffect&).
    template <class TTest> bool HasEffect(TTest test) const
    {
        for (int i = 0; i < m_effects.GetCount(); ++i)
        {
            if (test(*m_effects.GetAt(i)))
                return true;
        }
        return false;
    }

protected:
    CEffectOwner() = default;
    ~CEffectOwner() = default;
    CEffectOwner(const CEffectOwner&) = delete;
    CEffectOwner& operator=(const CEffectOwner&) = delete;

    CGameArray<CEffect> m_effects{4};
};

// A named bundle of effects: what an ability and a disease share.
class CEffectBundle : public CEffectOwner
{
public:
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    const char* GetName() const { return m_pName; }
    void SetName(const char* pText);

    // Reports the records that the entries' arguments name.
    void VisitDependencies(CReferenceVisitor* pPackage);

protected:
    CEffectBundle() = default;
    ~CEffectBundle();

    CNamedRef m_Id;
    char* m_pName = nullptr; // malloc text shown in the game; null when none
};
