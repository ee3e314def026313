#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/EffectList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>

class CReferenceVisitor;
class CGame;
class CMonsterInstance;
class CSerializer;

constexpr uint8_t kSpellTableTag = 3;
constexpr uint8_t kSpellTag = 4;
// Format versions of the spell record.
constexpr int kVersionSpellSounds = 27;   // movement and target sounds
constexpr int kVersionSpellOldBlock = 50; // up to this version a block follows the texts, which is dropped
constexpr int kVersionSpellScript = 52;

// Spell schools; 7 holds the spells of magic items, which no skill drives.
constexpr uint8_t kSchoolHeal = 1;
constexpr uint8_t kSchoolAttack = 3;
constexpr uint8_t kSchoolMagicItems = 7;
constexpr int kSchoolCount = 8; // 0 (none) to 7

// Target modes.
constexpr uint8_t kSpellTargetSelf = 1;
constexpr uint8_t kSpellTargetTouch = 2;
constexpr uint8_t kSpellTargetTarget = 3;
constexpr uint8_t kSpellTargetLine = 4;

// A spell that the player or a monster casts, or that an item or an ability casts: texts, school, target,
// costs, the effects it applies and how it looks and sounds.
class CSpell : public CEffectOwner
{
public:
    CSpell() = default;
    ~CSpell();

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CSpell& other);
    CSpell* Clone() const;
    void VisitDependencies(CReferenceVisitor* pPackage);

    // The skill index of the spell's school; 0 for none.
    int GetSchoolSkill(const CGame* pGame) const;
    // Mana base + level x mana per level / 100.
    int GetManaCostAt(int nSkillLevel) const;
    // The harm that the spell does to one monster at the caster's level. With a target, the total is
    // reduced by the target's magic resistance, a percentage that the caller takes from the monster's
    // rules (kept within -100..100); without one, only the kinds that always count add and no resistance
    // applies.
    int ComputeDamage(int nLevel, const CMonsterInstance* pTarget, int nMagicResistance) const;
    // Some effect works on an area (radius other than 0).
    bool IsAreaSpell() const;
    // Some effect's strength depends on the caster's skill; false without effects.
    bool DependsOnSkill() const;
    bool HasRechargeWand() const;

    // malloc texts; null when none
    char* m_pName = nullptr;
    char* m_pDescription = nullptr;
    char* m_pMoveAnim = nullptr; // spell animation shown while the spell moves
    char* m_pMovePalette = nullptr;
    char* m_pTargetAnim = nullptr; // spell animation shown at the target
    char* m_pTargetPalette = nullptr;
    char* m_pMoveSound = nullptr; // wav sounds
    char* m_pTargetSound = nullptr;
    char* m_pScript = nullptr;
    uint16_t m_nPrice = 0;
    uint16_t m_nManaBase = 0;
    uint16_t m_nManaPerLevel = 0; // hundredths per skill level
    uint8_t m_nSchool = kSchoolAttack;
    uint8_t m_nTargetMode = kSpellTargetTarget;
    uint8_t m_nExtra1 = 0; // stored and copied; no dialog sets them
    uint8_t m_nExtra2 = 0;

private:
    CNamedRef m_Id;
};

// The game's spells of every loaded world, each stored in a record of its own after the table record,
// and the names of the spell schools.
class CSpellTable : public CRecordTable<CSpell, kSpellTableTag>
{
public:
    void Init(CGame* pGame) { SetOwner(pGame); }

    // The name of a school 1 to 7; any other value is a consistency failure and gives "?".
    const char* GetSchoolName(int nSchool) const;
    // The skill index that drives a school; 0 for none and for values outside the table.
    int GetSchoolSkill(int nSchool) const;

    // Takes the spell out and retires it (CRecordTable::Remove); null does nothing.
    void Remove(CSpell* pSpell);

    // The spell of that id has an effect that harms; false when no spell has the id.
    bool IsOffensive(const char* pId) const;
    // Spells whose script is exactly the text.
    int CountScriptUses(const char* pScriptId) const;
    // Every spell whose script is the old id gets a copy of the new id, or none for null.
    void RenameScript(const char* pOldId, const char* pNewId);

    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
    {
        return LoadElementRecords(m_list, kSpellTableTag, pDb, nRecord, pSerializer, nVersion);
    }

    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        return SaveElementRecords(m_list, kSpellTableTag, pWorld, pWriter, nRecord, pSerializer, nVersion);
    }
};
