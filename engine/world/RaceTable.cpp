/*
 * Fills and looks up two fixed tables, the races and the character classes, from constant arrays.
 * Init must run before a race table is loaded, because a stored count of 0 leaves the entries as
 * they are, while any other count reads over them through CRace::Serialize. Races are indexed from
 * 0 and classes from 1, so class lookups go through ClassAt, which shifts the index. Both record
 * types own their texts and free them when destroyed.
 */
#include "engine/world/RaceTable.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/TextField.h"

#include <cstdlib>

namespace
{

struct BuiltInRace
{
    const char* pId;
    const char* pName;
};

// The position is the race index, so the second row is kRaceUndead. Stored races carry no index
// and are read back in this order; moving a row would put saved data over the wrong race.
constexpr BuiltInRace kBuiltInRaces[kRaceCount] = {
    {"base_creature", "Creature"}, {"base_rasvim", "Rasvim"}, {"base_etherim", "Etherim"},
    {"base_seiry", "Seiry"},       {"base_derth", "Derth"},   {"base_nogur", "Nogur"},
};

struct BuiltInClass
{
    const char* pId;
    const char* pName;
    const char* pDescription;
    uint8_t skills[kClassPrimarySkills];
};

// Row 0 becomes class 1, and the last row class 6. The numbers are skill indexes.
constexpr BuiltInClass kBuiltInClasses[kCharClassCount] = {
    {"fighter", "Fighter", "fighter description", {3, 6, 4, 14, 1, 2}},
    {"thief", "Thief", "thief description", {2, 5, 7, 17, 18, 19}},
    {"mage", "Mage", "mage description", {2, 8, 9, 10, 13, 16}},
    {"battlemage", "Battlemage", "battlemage description", {2, 5, 1, 10, 9, 11}},
    {"ranger", "Ranger", "ranger description", {7, 2, 20, 8, 5, 16}},
    {"priest", "Priest", "priest description", {2, 5, 8, 9, 16, 17}},
};

} // namespace

// Frees the malloc texts; a field that was never set is null, which free accepts.
CRace::~CRace()
{
    std::free(m_pInitialAbility);
    std::free(m_pDescription);
    std::free(m_pIntroText);
}

void CRace::SetInitialAbility(const char* pText)
{
    AssignTextField(m_pInitialAbility, pText);
}

void CRace::SetDescription(const char* pText)
{
    AssignTextField(m_pDescription, pText);
}

void CRace::SetIntroText(const char* pText)
{
    AssignTextField(m_pIntroText, pText);
}

// One sequence of calls serves both reading and writing, with the direction taken from the
// serializer and not from the flag. The order of the fields is therefore the stored format. The
// first failing call ends the sequence, and callers learn of it through the serializer's
// HasFailed.
void CRace::Serialize(CSerializer* pSerializer, int nVersion, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CRace::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kRaceTag) || !pSerializer->Object(m_Id) || !pSerializer->String(m_Name) ||
        !pSerializer->CString(m_pInitialAbility) || !pSerializer->CString(m_pDescription))
        return;
    // A version 51 record ends after the description. Reading an intro text there would consume
    // the start of the next race, so the field is left as it was.
    if (nVersion >= kVersionRaceIntroText)
        pSerializer->CString(m_pIntroText);
}

void CRace::CopyFrom(const CRace& other)
{
    // Copying a race onto itself stops here, so no text is ever assigned from its own buffer.
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    m_Name.Assign(other.m_Name.GetString());
    AssignTextField(m_pInitialAbility, other.m_pInitialAbility);
    AssignTextField(m_pDescription, other.m_pDescription);
    AssignTextField(m_pIntroText, other.m_pIntroText);
}

// The copy constructor is deleted, so the copy is built through CopyFrom with its own texts. The
// caller owns the result.
CRace* CRace::Clone() const
{
    CRace* pCopy = new CRace;
    pCopy->CopyFrom(*this);
    return pCopy;
}

// Also clears the optional texts, so a repeated call drops whatever a loaded world had put there.
void CRaceTable::Init(CGame* pGame)
{
    m_pGame = pGame;
    for (int i = 0; i < kRaceCount; ++i)
    {
        CRace& race = m_entries[i];
        race.GetId().SetNameText(kBuiltInRaces[i].pId);
        race.m_Name.Assign(kBuiltInRaces[i].pName);
        race.SetInitialAbility(nullptr);
        race.SetDescription(nullptr);
        race.SetIntroText(nullptr);
    }
}

CRace* CRaceTable::GetRace(int nIndex)
{
    if (nIndex < 0 || nIndex >= kRaceCount)
    {
        DebugHalt("CRaceTable: bad race index");
        return nullptr;
    }
    // Points into the table itself: changes reach the stored race, and the caller must not delete
    // it.
    return &m_entries[nIndex];
}

const char* CRaceTable::GetName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= kRaceCount)
    {
        DebugHalt("CRaceTable: bad race index");
        return nullptr;
    }
    return m_entries[nIndex].m_Name.GetString();
}

// The hash is computed once and handed to each comparison along with the text. A null id is an
// ordinary miss here, unlike a bad index in GetRace, which halts.
CRace* CRaceTable::FindById(const char* pId)
{
    if (!pId)
        return nullptr;
    const uint16_t nHash = HashName(pId);
    for (CRace& race : m_entries)
    {
        if (race.GetId().Matches(pId, nHash))
            return &race;
    }
    return nullptr;
}

CCharClass::~CCharClass()
{
    std::free(m_pName);
    std::free(m_pDescription);
}

void CCharClass::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CCharClass::SetDescription(const char* pText)
{
    AssignTextField(m_pDescription, pText);
}

void CCharClassTable::Init(CGame* pGame)
{
    m_pGame = pGame;
    SetDefaults();
}

void CCharClassTable::SetDefaults()
{
    for (int i = 0; i < kCharClassCount; ++i)
    {
        const BuiltInClass& builtIn = kBuiltInClasses[i];
        // The loop counts from 0 but classes from 1, so i = 0 sets class 1 and i = 5 sets class 6.
        SetClass(i + 1, builtIn.pId, builtIn.pName, builtIn.pDescription, builtIn.skills);
    }
}

// The skills come as a reference to an array of exactly kClassPrimarySkills entries, so a list of
// another length does not compile and the copy loop stays in bounds.
void CCharClassTable::SetClass(int nIndex, const char* pId, const char* pName, const char* pDescription,
                               const uint8_t (&skills)[kClassPrimarySkills])
{
    CCharClass* pClass = GetClass(nIndex);
    if (!pClass)
        return;
    pClass->GetId().SetNameText(pId);
    pClass->SetName(pName);
    pClass->SetDescription(pDescription);
    for (int i = 0; i < kClassPrimarySkills; ++i)
        pClass->m_nPrimarySkills[i] = skills[i];
}

// The one place that turns a class number into an array position: 1 gives m_classes[0], 6 gives
// m_classes[5], and 0 is rejected.
const CCharClass* CCharClassTable::ClassAt(int nIndex) const
{
    if (nIndex < 1 || nIndex > kCharClassCount)
    {
        DebugHalt("CCharClassTable: bad class index");
        return nullptr;
    }
    return &m_classes[nIndex - 1];
}

CCharClass* CCharClassTable::GetClass(int nIndex)
{
    // Shares the range check of the const lookup. Casting const away is valid because this method
    // runs only on a non-const table, whose entries are themselves not const.
    return const_cast<CCharClass*>(ClassAt(nIndex));
}

const char* CCharClassTable::GetName(int nIndex) const
{
    const CCharClass* pClass = ClassAt(nIndex);
    // Null means either a bad index or a class without a name.
    return pClass ? pClass->GetName() : nullptr;
}

// Reports the initial ability by id, the only reference to another record that a race holds as
// text; a race without one reports nothing.
void CRace::VisitDependencies(CReferenceVisitor* pPackage)
{
    if (pPackage && m_pInitialAbility)
        pPackage->VisitId(kExportAbility, m_pInitialAbility);
}
