/*
 * Implements single effects, the lists that own them, and the owner and bundle classes that hold
 * effects with other data. An effect is mostly plain numbers plus one owned text, the argument,
 * which names a disease, base monster type or spell for some kinds. Lists take over the entries
 * handed to them and delete those the container refuses. Two stream formats exist: Serialize is
 * tagged and depends on a version, while SaveState and LoadState use a bare layout whose field
 * order must match on both sides.
 */
#include "engine/world/EffectList.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/TextField.h"

#include <climits>
#include <cstdlib>

namespace
{

// The default mode of a new entry per usage code.
constexpr uint8_t kDefaultModes[kUsageCount] = {0, 3, 3, 3, 3, 4, 4, 4, 3, 3, 2, 2, 2, 3, 3, 1, 3};

// The spell schools whose spells some items may not be used with.
constexpr int kSpellSchoolHeal = 1;
constexpr int kSpellSchoolUndead = 5;

// The export type of the record that the argument of a kind names; 0 when the kind has no argument.
int ArgumentExportType(uint8_t nKind)
{
    // The kinds listed here are the ones whose argument is reported as a reference to another
    // record. A new kind that names a record needs a case, or VisitDependencies will skip it.
    switch (nKind)
    {
    case kEffectCureDisease:
    case kEffectResistDisease:
    case kEffectInfectDisease:
        return kExportDisease;
    case kEffectDamageBase:
        return kExportBaseMonsterType;
    case kEffectCastSpell:
    case kEffectResistSpell:
    case kEffectFortifySpell:
        return kExportSpell;
    default:
        return 0;
    }
}

} // namespace

CEffect::~CEffect()
{
    // Uses free rather than delete, so whatever is stored in m_pArgument must come from the malloc
    // family.
    std::free(m_pArgument);
}

void CEffect::SetArgument(const char* pText)
{
    AssignTextField(m_pArgument, pText);
}

// Resets the numeric fields but leaves the argument text alone. Returns the effect itself so that
// calls can be chained, as Clone does.
CEffect* CEffect::InitForUsage(int nUsage)
{
    if (nUsage < 0 || nUsage >= kUsageCount)
    {
        DebugHalt("CEffect::InitForUsage: bad usage code");
        nUsage = kUsageNone;
    }
    // The default equals the mode of the first run that CEffectKindTable lists for the same usage
    // code, for example 1 for code 15; code 0 has no list and gets 0. Keep the two tables in step.
    m_nMode = kDefaultModes[nUsage];
    m_nKind = nUsage == kUsagePotion ? kEffectRestoreHp : kEffectFortifySkill;
    m_nSubIndex = 0;
    m_nRadius = 0;
    m_nMagnitudeBase = 0;
    m_nMagnitudePerLevel = 0;
    m_nDurationBase = 0;
    m_nDurationPerLevel = 0;
    return this;
}

// Copies every field that IsEqual compares. A new field has to be added in both, and in the two
// serializing methods as well.
CEffect* CEffect::CopyFrom(const CEffect& other)
{
    SetArgument(other.m_pArgument);
    m_nMagnitudeBase = other.m_nMagnitudeBase;
    m_nMagnitudePerLevel = other.m_nMagnitudePerLevel;
    m_nDurationBase = other.m_nDurationBase;
    m_nDurationPerLevel = other.m_nDurationPerLevel;
    m_nRadius = other.m_nRadius;
    m_nSubIndex = other.m_nSubIndex;
    m_nMode = other.m_nMode;
    m_nKind = other.m_nKind;
    return this;
}

CEffect* CEffect::Clone() const
{
    // InitForUsage gives the new object defined values before the copy. The caller owns the
    // result.
    return (new CEffect)->InitForUsage(kUsageNone)->CopyFrom(*this);
}

bool CEffect::IsEqual(const CEffect& other) const
{
    if (m_nMode != other.m_nMode || m_nKind != other.m_nKind || m_nSubIndex != other.m_nSubIndex ||
        m_nRadius != other.m_nRadius || m_nMagnitudeBase != other.m_nMagnitudeBase ||
        m_nMagnitudePerLevel != other.m_nMagnitudePerLevel || m_nDurationBase != other.m_nDurationBase ||
        m_nDurationPerLevel != other.m_nDurationPerLevel)
        return false;
    // Two missing arguments are equal, but a missing one differs from any text, even an empty one.
    // This also keeps null away from StrCmp.
    if (!m_pArgument || !other.m_pArgument)
        return !m_pArgument && !other.m_pArgument;
    return StrCmp(m_pArgument, other.m_pArgument) == 0;
}

// Looser than IsEqual: magnitude, duration, radius and mode are ignored. Beyond the kind, the sub
// index counts for skill and attribute, and the argument for resist disease; two cast spell
// entries therefore match even when they name different spells.
bool CEffect::Matches(int nKind, int nSubIndex, const char* pArgument) const
{
    if (m_nKind != nKind)
        return false;
    if (nKind == kEffectFortifySkill || nKind == kEffectFortifyAttribute)
        return m_nSubIndex == nSubIndex;
    if (nKind == kEffectResistDisease)
        return StrCmp(m_pArgument, pArgument) == 0;
    return true;
}

int CEffect::GetMagnitude(int nLevel) const
{
    // The per-level part is in hundredths and is truncated: base 10, 25 per level and level 7 give
    // 10 + 175 / 100 = 11. The 64-bit product prevents overflow before the result is clamped to
    // the int range.
    const int64_t nValue = m_nMagnitudeBase + int64_t{nLevel} * m_nMagnitudePerLevel / 100;
    if (nValue > INT_MAX)
        return INT_MAX;
    return nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue);
}

bool CEffect::IsOffensive() const
{
    // Judged by kind alone. Cast spell, kind 31, is not listed, so an entry that casts a harmful
    // spell does not count as offensive here.
    switch (m_nKind)
    {
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 32:
    case 40:
    case 53:
        return true;
    default:
        return false;
    }
}

void CEffect::Serialize(CSerializer* pSerializer, int nVersion, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CEffect::Serialize: no serializer");
        return;
    }
    // The chain stops at the first failure, leaving later fields untouched. The order is the
    // stream layout and must not change.
    if (!pSerializer->Tag(kEffectTag) || !pSerializer->CString(m_pArgument) ||
        !pSerializer->Short(m_nMagnitudeBase) || !pSerializer->Short(m_nMagnitudePerLevel) ||
        !pSerializer->Short(m_nDurationBase) || !pSerializer->Short(m_nDurationPerLevel) ||
        !pSerializer->Byte(m_nSubIndex) || !pSerializer->Byte(m_nMode) || !pSerializer->Byte(m_nKind))
        return;
    // The radius comes last and exists from this version on; with older versions m_nRadius keeps
    // the value it had.
    if (nVersion >= kVersionEffectRadius)
        pSerializer->Byte(m_nRadius);
}

bool CEffect::SaveState(CSerializer* pSerializer)
{
    return SerializeState(pSerializer);
}

bool CEffect::LoadState(CSerializer* pSerializer)
{
    return SerializeState(pSerializer);
}

bool CEffect::SerializeState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CEffect: no serializer");
        return false;
    }
    // Saving and loading share this one chain, so their order cannot drift apart. Unlike Serialize
    // there is no tag or version check, and the radius is always included.
    return pSerializer->CString(m_pArgument) && pSerializer->Short(m_nMagnitudeBase) &&
           pSerializer->Short(m_nMagnitudePerLevel) && pSerializer->Short(m_nDurationBase) &&
           pSerializer->Short(m_nDurationPerLevel) && pSerializer->Byte(m_nSubIndex) &&
           pSerializer->Byte(m_nMode) && pSerializer->Byte(m_nKind) && pSerializer->Byte(m_nRadius);
}

void CEffect::VisitDependencies(CReferenceVisitor* pPackage)
{
    const int nType = ArgumentExportType(m_nKind);
    // Kinds without a record argument have nothing to report, so a null argument is an error only
    // past this point.
    if (!pPackage || nType == 0)
        return;
    if (!m_pArgument)
    {
        DebugHalt("CEffect::VisitDependencies: no argument");
        return;
    }
    pPackage->VisitId(nType, m_pArgument);
}

void CEffectList::VisitDependencies(CReferenceVisitor* pPackage)
{
    m_entries.VisitRefs(pPackage);
}

// A bad index quietly gives null here, whereas CEffectOwner::GetEffect also calls DebugHalt.
CEffect* CEffectList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_entries.GetCount())
        return nullptr;
    return m_entries.GetAt(nIndex);
}

// Takes ownership even when it fails: a refused entry is deleted, so the caller must not delete it
// again. Null is ignored.
void CEffectList::Add(CEffect* pEffect)
{
    if (pEffect && !m_entries.Add(pEffect))
        delete pEffect;
}

void CEffectList::InsertAt(CEffect* pEffect, int nIndex)
{
    if (!pEffect)
    {
        DebugHalt("CEffectList::InsertAt: null entry");
        return;
    }
    // An unchanged count afterwards shows that the container did not take the entry, which is then
    // deleted as in Add.
    const int nCount = m_entries.GetCount();
    m_entries.InsertAt(pEffect, nIndex);
    if (m_entries.GetCount() == nCount)
        delete pEffect;
}

void CEffectList::Remove(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CEffectList::Remove: null entry");
        return;
    }
    // Takes the entry out without deleting it, so it becomes the caller's to free. Delete does
    // both steps.
    m_entries.Remove(pEffect);
}

void CEffectList::Delete(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CEffectList::Delete: null entry");
        return;
    }
    m_entries.Remove(pEffect);
    delete pEffect;
}

void CEffectList::CopyFrom(const CEffectList& other)
{
    // Copying a list onto itself has nothing to do and must not reach the container, which would
    // be source and target at once.
    if (&other == this)
        return;
    m_nPriceValue = other.m_nPriceValue;
    m_entries.CopyFrom(other.m_entries);
}

CEffectList* CEffectList::Clone() const
{
    CEffectList* pList = new CEffectList;
    pList->CopyFrom(*this);
    return pList;
}

// Entries are compared position by position, so the same effects in another order are not equal.
// m_nPriceValue is left out of the comparison.
bool CEffectList::IsEqual(const CEffectList* pOther) const
{
    if (!pOther || pOther->GetCount() != GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i)
    {
        const CEffect* pMine = m_entries.GetAt(i);
        const CEffect* pTheirs = pOther->m_entries.GetAt(i);
        if (!pMine || !pTheirs || !pMine->IsEqual(*pTheirs))
            return false;
    }
    return true;
}

// The entries stay in the list with their numbers intact; just the argument texts go.
void CEffectList::FreeArguments()
{
    for (int i = 0; i < m_entries.GetCount(); ++i)
        m_entries.GetAt(i)->SetArgument(nullptr);
}

bool CEffectList::HasPermanentAttribute() const
{
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        if (m_entries.GetAt(i)->m_nKind == kEffectPermanentAttribute)
            return true;
    }
    return false;
}

bool CEffectList::CastsHealSpell(const CGame* pGame) const
{
    return CastsSpellOfSchool(pGame, kSpellSchoolHeal);
}

bool CEffectList::CastsUndeadSpell(const CGame* pGame) const
{
    return CastsSpellOfSchool(pGame, kSpellSchoolUndead);
}

bool CEffectList::CastsSpellOfSchool(const CGame* pGame, int nSchool) const
{
    if (!pGame)
    {
        DebugHalt("CEffectList: no game");
        return false;
    }
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        const CEffect* pEffect = m_entries.GetAt(i);
        // Selects by mode, not by kind, so it depends on the mode stored in each entry. A spell
        // that cannot be found is passed over and the search goes on.
        if (pEffect->m_nMode != kEffectModeCastSpell)
            continue;
        const CSpell* pSpell = pGame->m_spells.FindById(pEffect->GetArgument());
        if (pSpell && pSpell->m_nSchool == nSchool)
            return true;
    }
    return false;
}

bool CEffectList::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CEffectList::Serialize: no serializer");
        return false;
    }
    if (!pSerializer->Tag(kEffectListTag) || !pSerializer->Long(m_nPriceValue))
        return false;
    // Older streams hold an extra 16-bit value here. It must be read and discarded, or the entries
    // would start two bytes too early; writing leaves it out.
    if (!bWriting && nVersion < kVersionEffectListWithoutExtra)
    {
        uint16_t nDropped = 0;
        if (!pSerializer->Short(nDropped))
            return false;
    }
    return m_entries.Serialize(pSerializer, nVersion, bWriting);
}

bool CEffectList::SaveState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CEffectList::SaveState: no serializer");
        return false;
    }
    // The count is stored in 16 bits, so the format can describe at most 65535 entries.
    uint16_t nCount = static_cast<uint16_t>(m_entries.GetCount());
    if (!pSerializer->Long(m_nPriceValue) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < m_entries.GetCount(); ++i)
    {
        if (!m_entries.GetAt(i)->SaveState(pSerializer))
            return false;
    }
    return true;
}

// Appends to the entries already present and does not clear them, so the list should be empty
// beforehand. If an entry fails, those loaded before it remain in the list.
bool CEffectList::LoadState(CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CEffectList::LoadState: no serializer");
        return false;
    }
    uint16_t nCount = 0;
    if (!pSerializer->Long(m_nPriceValue) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        CEffect* pEffect = new CEffect;
        if (!pEffect->LoadState(pSerializer))
        {
            // The entry has not been handed to the list yet, so it must be freed here.
            delete pEffect;
            return false;
        }
        Add(pEffect);
    }
    return true;
}

CEffect* CEffectOwner::GetEffect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_effects.GetCount())
    {
        DebugHalt("CEffectOwner::GetEffect: bad index");
        return nullptr;
    }
    return m_effects.GetAt(nIndex);
}

void CEffectOwner::AddEffect(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CEffectOwner::AddEffect: null entry");
        return;
    }
    if (!m_effects.Add(pEffect))
        delete pEffect;
}

// Deletes the entry as well, unlike CEffectList::Remove, so the caller's pointer is dead
// afterwards.
void CEffectOwner::RemoveEffect(CEffect* pEffect)
{
    if (!pEffect)
    {
        DebugHalt("CEffectOwner::RemoveEffect: null entry");
        return;
    }
    m_effects.Remove(pEffect);
    delete pEffect;
}

CEffectBundle::~CEffectBundle()
{
    // The name is owned in the same way as an effect's argument: set through AssignTextField and
    // released with free.
    std::free(m_pName);
}

void CEffectBundle::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CEffectBundle::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (!pPackage)
    {
        DebugHalt("CEffectBundle::VisitDependencies: no package");
        return;
    }
    m_effects.VisitRefs(pPackage);
}
