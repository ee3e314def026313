/*
 * Defines the built-in attributes and skills and fills two fixed tables with them. Callers count
 * entries from 1 while the arrays start at 0, so lookups shift by one and the text searches can
 * return 0 for not found. Each record owns its texts and frees, copies and serializes them itself.
 * Init has to run first, since the entries have no built-in texts or prices before it. The skill
 * table also holds the price points between which GetTrainingCost interpolates.
 */
#include "engine/world/AttributeTable.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/TextField.h"

#include <cstdlib>

namespace
{

struct BuiltInAttribute
{
    const char* pId;
    const char* pName;
    const char* pAbbreviation;
};

// The position gives the number: the first row is attribute 1, so the order has to match the
// kAttribute constants.
constexpr BuiltInAttribute kBuiltInAttributes[kAttributeCount] = {
    {"base_strength", "Strength", "Str"},       {"base_dexterity", "Dexterity", "Dex"},
    {"base_endurance", "Endurance", "End"},     {"base_intelligence", "Intelligence", "Int"},
    {"base_personality", "Personality", "Per"},
};

struct BuiltInSkill
{
    const char* pId;
    const char* pName;
    const char* pShortName;
    const char* pVeryShortName;
    // An attribute number from 1 to 5, not an index into the table above.
    uint8_t nAttribute;
    uint8_t nPrice;
};

// The order has to match the kSkill constants: the sixteenth row is base_alchemy, skill 16. The
// last two columns are attribute and price, so Heavy Weapon has attribute 1, Strength, and price
// 9.
constexpr BuiltInSkill kBuiltInSkills[kSkillCount] = {
    {"base_block", "Block", "Block", "Block", 2, 9},
    {"base_lightweapon", "Light Weapon", "Light Weapon", "Light Weap", 2, 8},
    {"base_heavyweapon", "Heavy Weapon", "Heavy Weap", "Heavy W", 1, 9},
    {"base_dualwield", "Dual Wield", "Dual Wield", "Dual Wield", 2, 10},
    {"base_lightarmor", "Light Armor", "Light Armor", "Light Arm", 2, 9},
    {"base_heavyarmor", "Heavy Armor", "Heavy Armor", "Heavy Arm", 3, 9},
    {"base_accuracy", "Accuracy", "Accuracy", "Accuracy", 2, 10},
    {"base_healmagic", "Heal Magic", "Heal Magic", "Heal Magic", 4, 11},
    {"base_protectionmagic", "Protection Magic", "Prot. Magic", "Prot. Magic", 4, 11},
    {"base_attackmagic", "Attack Magic", "Attack Magic", "Attack M", 4, 11},
    {"base_mindmagic", "Mind Magic", "Mind Magic", "Mind Magic", 5, 11},
    {"base_undeadmagic", "Undead Magic", "Undead Magic", "Undead M", 4, 11},
    {"base_environmagic", "Environment Magic", "Env. Magic", "Env. Magic", 4, 11},
    {"base_repair", "Repair", "Repair", "Repair", 2, 9},
    {"base_mercantile", "Mercantile", "Mercantile", "Mercantile", 5, 9},
    {"base_alchemy", "Alchemy", "Alchemy", "Alchemy", 4, 10},
    {"base_persuade", "Persuade", "Persuade", "Persuade", 5, 10},
    {"base_lockpick", "Lockpick", "Lockpick", "Lockpick", 2, 9},
    {"base_disarm", "Disarm", "Disarm", "Disarm", 4, 9},
    {"base_stealth", "Stealth", "Stealth", "Stealth", 2, 9},
};

// One price for every ten levels from 0 to 100: the entry at index 5 is the price at level 50,
// which is 600.
constexpr int kBuiltInPrices[CSkillTable::kPricePoints] = {50,  100,  200,  300,  450, 600,
                                                           800, 1100, 1500, 2000, 3000};

} // namespace

CAttribute::~CAttribute()
{
    std::free(m_pName);
    std::free(m_pAbbreviation);
}

void CAttribute::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CAttribute::SetAbbreviation(const char* pText)
{
    AssignTextField(m_pAbbreviation, pText);
}

// Version and direction are ignored, so tag, id, name and abbreviation follow in this order in
// every format version.
void CAttribute::Serialize(CSerializer* pSerializer, int, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CAttribute::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kAttributeTag) || !pSerializer->Object(m_Id))
        return;
    // The abbreviation is handled only once the name has gone through.
    if (pSerializer->CString(m_pName))
        pSerializer->CString(m_pAbbreviation);
}

void CAttribute::CopyFrom(const CAttribute& other)
{
    // Without this the setters below would be given the very texts they are replacing.
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    AssignTextField(m_pName, other.m_pName);
    AssignTextField(m_pAbbreviation, other.m_pAbbreviation);
}

CAttribute* CAttribute::Clone() const
{
    CAttribute* pCopy = new CAttribute;
    pCopy->CopyFrom(*this);
    return pCopy;
}

// Reset runs this again on filled entries: all three texts of each entry are overwritten, which
// undoes what a world changed.
void CAttributeTable::Init(CGame* pGame)
{
    m_pGame = pGame;
    for (int i = 0; i < kAttributeCount; ++i)
    {
        m_entries[i].GetId().SetNameText(kBuiltInAttributes[i].pId);
        m_entries[i].SetName(kBuiltInAttributes[i].pName);
        m_entries[i].SetAbbreviation(kBuiltInAttributes[i].pAbbreviation);
    }
}

// A bad index gives null without a report, unlike in CSkillTable.
CAttribute* CAttributeTable::GetAttribute(int nIndex)
{
    if (nIndex < 1 || nIndex > kAttributeCount)
        return nullptr;
    return &m_entries[nIndex - 1];
}

const char* CAttributeTable::GetName(int nIndex) const
{
    if (nIndex < 1 || nIndex > kAttributeCount)
        return nullptr;
    return m_entries[nIndex - 1].GetName();
}

// FindIndex gives 0 when nothing matches, which lies outside 1..5, so GetAttribute turns it into
// null.
CAttribute* CAttributeTable::FindAttribute(const char* pText)
{
    return GetAttribute(FindIndex(pText));
}

// All three texts of an entry are tried before the next entry, so an earlier abbreviation wins
// over a later id. With the built-in texts, "DEX" gives 2.
int CAttributeTable::FindIndex(const char* pText) const
{
    if (!pText)
        return 0;
    for (int i = 0; i < kAttributeCount; ++i)
    {
        const CAttribute& attribute = m_entries[i];
        // A missing name or abbreviation matches nothing.
        if (attribute.GetId().NameEquals(pText) ||
            (attribute.GetName() && StrCmpNoCase(attribute.GetName(), pText) == 0) ||
            (attribute.GetAbbreviation() && StrCmpNoCase(attribute.GetAbbreviation(), pText) == 0))
            return i + 1;
    }
    return 0;
}

CSkill::~CSkill()
{
    std::free(m_pName);
    std::free(m_pShortName);
    std::free(m_pVeryShortName);
    std::free(m_pDescription);
}

void CSkill::SetName(const char* pText)
{
    AssignTextField(m_pName, pText);
}

void CSkill::SetShortName(const char* pText)
{
    AssignTextField(m_pShortName, pText);
}

void CSkill::SetVeryShortName(const char* pText)
{
    AssignTextField(m_pVeryShortName, pText);
}

void CSkill::SetDescription(const char* pText)
{
    AssignTextField(m_pDescription, pText);
}

// Later fields sit between older ones, so each is tied to the version that brought it. At version
// 80 the record has the short name, but no very short name, price or description. A field that is
// passed over keeps the value it had.
void CSkill::Serialize(CSerializer* pSerializer, int nVersion, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CSkill::Serialize: no serializer");
        return;
    }
    if (!pSerializer->Tag(kSkillTag) || !pSerializer->Object(m_Id) || !pSerializer->CString(m_pName))
        return;
    // Asking an older record for this field would take the data of the next one and shift all that
    // follows.
    if (nVersion >= kVersionSkillShortName && !pSerializer->CString(m_pShortName))
        return;
    if (nVersion >= kVersionSkillVeryShortName && !pSerializer->CString(m_pVeryShortName))
        return;
    if (!pSerializer->Byte(m_nAttribute))
        return;
    if (nVersion >= kVersionSkillPrice && !pSerializer->Byte(m_nPrice))
        return;
    // Last in the record, so nothing depends on its success.
    if (nVersion >= kVersionSkillDescription)
        pSerializer->CString(m_pDescription);
}

void CSkill::CopyFrom(const CSkill& other)
{
    if (&other == this)
        return;
    m_Id.CopyFrom(other.m_Id);
    AssignTextField(m_pName, other.m_pName);
    AssignTextField(m_pShortName, other.m_pShortName);
    AssignTextField(m_pVeryShortName, other.m_pVeryShortName);
    AssignTextField(m_pDescription, other.m_pDescription);
    m_nAttribute = other.m_nAttribute;
    m_nPrice = other.m_nPrice;
}

// The copy is filled field by field through CopyFrom and belongs to the caller.
CSkill* CSkill::Clone() const
{
    CSkill* pCopy = new CSkill;
    pCopy->CopyFrom(*this);
    return pCopy;
}

void CSkillTable::Init(CGame* pGame)
{
    m_pGame = pGame;
    SetDefaults();
}

// Writes into the existing entries, so it can run at any time to bring back the built-in texts,
// attributes and prices.
void CSkillTable::SetDefaults()
{
    for (int i = 0; i < kSkillCount; ++i)
    {
        const BuiltInSkill& builtIn = kBuiltInSkills[i];
        CSkill& skill = m_entries[i];
        skill.GetId().SetNameText(builtIn.pId);
        skill.SetName(builtIn.pName);
        skill.SetShortName(builtIn.pShortName);
        skill.SetVeryShortName(builtIn.pVeryShortName);
        skill.m_nAttribute = builtIn.nAttribute;
        skill.m_nPrice = builtIn.nPrice;
    }
    for (int i = 0; i < kPricePoints; ++i)
        m_prices[i] = kBuiltInPrices[i];
}

// The getters share this check, so a bad index is reported in one place. It is const so that the
// const name getters can use it.
const CSkill* CSkillTable::SkillAt(int nIndex) const
{
    if (nIndex < 1 || nIndex > kSkillCount)
    {
        DebugHalt("CSkillTable: bad skill index");
        return nullptr;
    }
    return &m_entries[nIndex - 1];
}

CSkill* CSkillTable::GetSkill(int nIndex)
{
    // The cast only takes back the const that SkillAt adds; the table itself is not const in this
    // method.
    return const_cast<CSkill*>(SkillAt(nIndex));
}

const char* CSkillTable::GetName(int nIndex) const
{
    const CSkill* pSkill = SkillAt(nIndex);
    return pSkill ? pSkill->GetName() : nullptr;
}

const char* CSkillTable::GetShortName(int nIndex) const
{
    const CSkill* pSkill = SkillAt(nIndex);
    return pSkill ? pSkill->GetShortName() : nullptr;
}

CSkill* CSkillTable::FindSkill(const char* pText)
{
    const int nIndex = FindIndex(pText);
    // Goes to the array directly, because SkillAt would report the 0 of a failed search as a bad
    // index.
    return nIndex ? &m_entries[nIndex - 1] : nullptr;
}

// Short names are not searched: with the built-in texts, "heavy weapon" gives 3 but "Heavy Weap"
// gives 0.
int CSkillTable::FindIndex(const char* pText) const
{
    if (!pText)
        return 0;
    // Worked out once before the loop, as Matches takes the hash along with the text for each id.
    const uint16_t nHash = HashName(pText);
    for (int i = 0; i < kSkillCount; ++i)
    {
        const CSkill& skill = m_entries[i];
        if (skill.GetId().Matches(pText, nHash) ||
            (skill.GetName() && StrCmpNoCase(skill.GetName(), pText) == 0))
            return i + 1;
    }
    return 0;
}

int CSkillTable::GetTrainingCost(int nSkill, int nLevel) const
{
    // The skill does not enter the price; a bad index is reported and the price given all the same.
    SkillAt(nSkill);
    if (nLevel < 0)
        nLevel = 0;
    // Besides fixing the top price, this keeps nStep at 9 or less, so that nStep + 1 stays inside
    // the array.
    if (nLevel >= kMaxTrainingLevel)
        return m_prices[kPricePoints - 1];
    const int nStep = nLevel / 10;
    const int nFraction = nLevel % 10;
    // A straight line between two price points, multiplied before dividing so that the fraction is
    // not lost. Level 37 gives step 3 and fraction 7: 300 + 150 * 7 / 10 = 405.
    return m_prices[nStep] + (m_prices[nStep + 1] - m_prices[nStep]) * nFraction / 10;
}
