/*
 * Holds the storage and rules of spells: reading and writing records, copying, listing what a
 * spell refers to, and working out mana cost and damage. Questions such as whether a spell covers
 * an area or depends on skill are answered by scanning its effects. A spell owns its texts, so a
 * new text field has to be added to the destructor, Serialize, CopyFrom and, if it refers to
 * another record, VisitDependencies. The table maps schools to names and skills, and counts or
 * renames the scripts that its spells use.
 */
#include "engine/world/SpellTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/TextField.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <initializer_list>

namespace
{

// The effect kinds that the spell rules look at.
enum ESpellEffectKind : uint8_t
{
    kFxRestoreHp = 3,
    kFxRestoreFullHp = 4,
    kFxFortifyHp = 5,
    kFxRestoreUnholy = 6,
    kFxRestoreFullUnholy = 7,
    kFxFortifyUnholy = 8,
    kFxCurePoison = 12,
    kFxCureParalysis = 13,
    kFxCureDisease = 14,
    kFxDispel = 19,
    kFxRemoveCurse = 21,
    kFxDamageBase = 23,
    kFxDamageType = 24,
    kFxDamageAll = 25,
    kFxPoison = 26,
    kFxCurse = 27,
    kFxDrainHp = 29,
    kFxCreateWall = 37,
    kFxCrush = 40,
    kFxCalm = 41,
    kFxMark = 46,
    kFxRecall = 47,
    kFxTownPortal = 48,
    kFxRechargeWand = 49,
    kFxCreateFood = 52,
    kFxRestoreFullMana = 55
};

struct SSchool
{
    const char* pName;
    int nSkill;
};

// Indexed by school number, so the row order must match the school constants: row 1 is
// kSchoolHeal, row 3 kSchoolAttack and row 7 kSchoolMagicItems. Rows 0 and 7 have skill 0, which
// stands for no skill.
constexpr SSchool kSchools[kSchoolCount] = {
    {"", 0},
    {"Heal spells", 8},
    {"Protection spells", 9},
    {"Attack spells", 10},
    {"Mind spells", 11},
    {"Undead spells", 12},
    {"Environment spells", 13},
    {"Magic items", 0},
};

bool IsKindIn(uint8_t nKind, std::initializer_list<uint8_t> kinds)
{
    for (uint8_t nListed : kinds)
    {
        if (nKind == nListed)
            return true;
    }
    return false;
}

// The kinds whose effect works the same at every skill level.
bool IsSkillFreeKind(uint8_t nKind)
{
    // A kind left out of this list counts as depending on skill, so a new kind that ignores skill
    // has to be added here.
    return IsKindIn(nKind,
                    {kFxRestoreFullHp, kFxRestoreFullUnholy, kFxCurePoison, kFxCureParalysis, kFxCureDisease,
                     kFxDispel, kFxRemoveCurse, kFxCurse, kFxCreateWall, kFxCalm, kFxMark, kFxRecall,
                     kFxTownPortal, kFxRechargeWand, kFxCreateFood, kFxRestoreFullMana});
}

} // namespace

CSpell::~CSpell()
{
    // Null is fine for free, so texts that were never set need no check.
    for (char** ppText : {&m_pName, &m_pDescription, &m_pMoveAnim, &m_pMovePalette, &m_pTargetAnim,
                          &m_pTargetPalette, &m_pMoveSound, &m_pTargetSound, &m_pScript})
        std::free(*ppText);
}

void CSpell::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CSpell::Serialize: no serializer");
        return;
    }
    pSerializer->Tag(kSpellTag);
    pSerializer->Object(m_Id);
    for (char** ppText :
         {&m_pName, &m_pDescription, &m_pMoveAnim, &m_pMovePalette, &m_pTargetAnim, &m_pTargetPalette})
        pSerializer->CString(*ppText);
    // The version decides the layout when reading: a version 40 record has the sounds and the
    // dropped block but no script, while a version 52 record has the sounds and the script but no
    // block.
    if (nVersion >= kVersionSpellSounds)
    {
        pSerializer->CString(m_pMoveSound);
        pSerializer->CString(m_pTargetSound);
    }
    if (!bWriting && nVersion <= kVersionSpellOldBlock)
    {
        uint8_t* pDropped = nullptr;
        uint16_t nLength = 0;
        pSerializer->Block(pDropped, nLength);
        std::free(pDropped);
    }
    pSerializer->Short(m_nPrice);
    pSerializer->Short(m_nManaBase);
    pSerializer->Short(m_nManaPerLevel);
    // When the stream or the effect list fails, the fields below are not touched and keep the
    // values they had before the call.
    if (pSerializer->HasFailed() || !m_effects.Serialize(pSerializer, nVersion, bWriting))
        return;
    pSerializer->Byte(m_nSchool);
    pSerializer->Byte(m_nTargetMode);
    pSerializer->Byte(m_nExtra1);
    pSerializer->Byte(m_nExtra2);
    if (nVersion >= kVersionSpellScript)
        pSerializer->CString(m_pScript);
}

void CSpell::CopyFrom(const CSpell& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    // Both spells free their own texts when destroyed, so the fields go through AssignTextField;
    // with plain pointer copies the same text would be freed twice.
    AssignTextField(m_pName, other.m_pName);
    AssignTextField(m_pDescription, other.m_pDescription);
    AssignTextField(m_pMoveAnim, other.m_pMoveAnim);
    AssignTextField(m_pMovePalette, other.m_pMovePalette);
    AssignTextField(m_pTargetAnim, other.m_pTargetAnim);
    AssignTextField(m_pTargetPalette, other.m_pTargetPalette);
    AssignTextField(m_pMoveSound, other.m_pMoveSound);
    AssignTextField(m_pTargetSound, other.m_pTargetSound);
    AssignTextField(m_pScript, other.m_pScript);
    m_nPrice = other.m_nPrice;
    m_nManaBase = other.m_nManaBase;
    m_nManaPerLevel = other.m_nManaPerLevel;
    m_effects.CopyFrom(other.m_effects);
    m_nSchool = other.m_nSchool;
    m_nTargetMode = other.m_nTargetMode;
    m_nExtra1 = other.m_nExtra1;
    m_nExtra2 = other.m_nExtra2;
}

CSpell* CSpell::Clone() const
{
    CSpell* pCopy = new CSpell;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CSpell::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CSpell::VisitDependencies: no package");
        return;
    }
    pPackage->VisitId(kExportSpellAnim, m_pMoveAnim);
    pPackage->VisitId(kExportSpellAnim, m_pTargetAnim);
    // A palette is passed together with the animation it recolours, move with move and target with
    // target. Crossing the pairs would tie a palette to the wrong animation.
    pPackage->VisitId(kExportSpellAnimPalette, m_pMovePalette, m_pMoveAnim);
    pPackage->VisitId(kExportSpellAnimPalette, m_pTargetPalette, m_pTargetAnim);
    m_effects.VisitRefs(pPackage);
    pPackage->VisitId(kExportScript, m_pScript);
    pPackage->VisitId(kRefWavSound, m_pMoveSound);
    pPackage->VisitId(kRefWavSound, m_pTargetSound);
}

int CSpell::GetSchoolSkill(const CGame* pGame) const
{
    return pGame ? pGame->m_spells.GetSchoolSkill(m_nSchool) : 0;
}

int CSpell::GetManaCostAt(int nSkillLevel) const
{
    // A base of 5 and 250 per level cost 5 + 3 * 250 / 100 = 12 at level 3, as the division drops
    // the half. Multiplying first keeps the hundredths of each level, and 64 bits keep the product
    // from overflowing.
    const int64_t nCost = m_nManaBase + int64_t{nSkillLevel} * m_nManaPerLevel / 100;
    return static_cast<int>(nCost);
}

// Adds up the effects that harm this target, then applies resistance to the sum. Restoring and
// fortifying hit points harms only the undead, and the unholy kinds harm only other monsters; base
// type and kind damage need a match. Without a target or its type both flags are false, so only
// the four unconditional kinds at the end of the switch add anything.
int CSpell::ComputeDamage(int nLevel, const CMonsterInstance* pTarget, int nMagicResistance) const
{
    const CMonsterType* pType = pTarget ? pTarget->m_pType : nullptr;
    const bool bUndead = pType && pType->m_nKind == kMonsterKindUndead;
    const bool bLiving = pType && !bUndead;
    // Full restores take the target down to one hit point; a target without hit points takes nothing.
    const int64_t nHpLeft = pTarget && pTarget->m_nHp > 0 ? pTarget->m_nHp - 1 : 0;
    int64_t nTotal = 0;
    for (int i = 0; i < m_effects.GetCount(); ++i)
    {
        const CEffect* pEffect = m_effects.GetAt(i);
        const int64_t nValue = pEffect->GetMagnitude(nLevel);
        // With 20 hit points nHpLeft is 19, so a value of 30 is capped to 19 and a value of 5
        // stays 5. Only the two fortify kinds use the capped value.
        const int64_t nCapped = nValue < nHpLeft ? nValue : nHpLeft;
        switch (pEffect->m_nKind)
        {
        case kFxRestoreHp:
            nTotal += bUndead ? nValue : 0;
            break;
        case kFxRestoreFullHp:
            nTotal += bUndead ? nHpLeft : 0;
            break;
        case kFxFortifyHp:
            nTotal += bUndead ? nCapped : 0;
            break;
        case kFxRestoreUnholy:
            nTotal += bLiving ? nValue : 0;
            break;
        case kFxRestoreFullUnholy:
            nTotal += bLiving ? nHpLeft : 0;
            break;
        case kFxFortifyUnholy:
            nTotal += bLiving ? nCapped : 0;
            break;
        case kFxDamageBase:
            nTotal += pType && StrCmp(pEffect->GetArgument(), pType->GetBaseTypeId()) == 0 ? nValue : 0;
            break;
        case kFxDamageType:
            nTotal += pType && pEffect->m_nSubIndex == pType->m_nKind ? nValue : 0;
            break;
        case kFxDamageAll:
        case kFxPoison:
        case kFxDrainHp:
        case kFxCrush:
            nTotal += nValue;
            break;
        default:
            break;
        }
    }
    // A total of 40 becomes 30 at resistance 25, 0 at 100 and 60 at -50, as negative resistance
    // adds harm. The clamp keeps a resistance above 100 from turning positive damage negative.
    if (pTarget)
        nTotal -= nTotal * std::clamp(nMagicResistance, -100, 100) / 100;
    // The sum is kept in 64 bits until here, so that a total beyond the range of int stops at its
    // limit instead of being cut off by the cast.
    return static_cast<int>(std::clamp<int64_t>(nTotal, INT_MIN, INT_MAX));
}

bool CSpell::IsAreaSpell() const
{
    return HasEffect([](const CEffect& effect) { return effect.m_nRadius != 0; });
}

bool CSpell::DependsOnSkill() const
{
    // One effect outside the skill-free kinds is enough: a spell that cures poison and also deals
    // damage depends on skill, one that only cures poison does not.
    return HasEffect([](const CEffect& effect) { return !IsSkillFreeKind(effect.m_nKind); });
}

bool CSpell::HasRechargeWand() const
{
    return HasEffect([](const CEffect& effect) { return effect.m_nKind == kFxRechargeWand; });
}

const char* CSpellTable::GetSchoolName(int nSchool) const
{
    if (nSchool < 1 || nSchool >= kSchoolCount)
    {
        DebugHalt("CSpellTable::GetSchoolName: bad school");
        return "?";
    }
    return kSchools[nSchool].pName;
}

int CSpellTable::GetSchoolSkill(int nSchool) const
{
    // Unlike GetSchoolName, this answers a bad school quietly with 0, the same value as for a
    // school without a skill.
    return nSchool >= 0 && nSchool < kSchoolCount ? kSchools[nSchool].nSkill : 0;
}

void CSpellTable::Remove(CSpell* pSpell)
{
    // The qualified name is needed: this method hides the one in the base class, and an
    // unqualified call would come back here without end.
    if (pSpell)
        CRecordTable::Remove(pSpell);
}

bool CSpellTable::IsOffensive(const char* pId) const
{
    const CSpell* pSpell = FindById(pId);
    return pSpell && pSpell->HasEffect([](const CEffect& effect) { return effect.IsOffensive(); });
}

int CSpellTable::CountScriptUses(const char* pScriptId) const
{
    int nUses = 0;
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        if (StrCmp(m_list.GetAt(i)->m_pScript, pScriptId) == 0)
            ++nUses;
    }
    return nUses;
}

void CSpellTable::RenameScript(const char* pOldId, const char* pNewId)
{
    for (int i = 0; i < m_list.GetCount(); ++i)
    {
        CSpell* pSpell = m_list.GetAt(i);
        // The old id is compared again for each spell, after earlier matches have had their script
        // replaced, so pOldId should not be the m_pScript pointer of a spell in this list.
        if (StrCmp(pSpell->m_pScript, pOldId) == 0)
            AssignTextField(pSpell->m_pScript, pNewId);
    }
}
