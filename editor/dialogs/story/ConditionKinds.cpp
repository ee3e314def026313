/*
 * Drives the conditions of dialogue topics from one table indexed by kind number, which gives a
 * kind's name, its display text and the source of its argument. That source decides whether the
 * argument is a number in m_nArgument or an id string behind GetArgument(), which entries an
 * argument list offers, and how the condition is written out as text. The public functions are
 * thin lookups on this table, apart from the default setter, which picks an entry from the same
 * list a user would see, and the formatter, which joins argument, operator and value. No state is
 * kept here: lists are built anew from the game's tables and current world at each call.
 */
#include "editor/dialogs/story/ConditionKinds.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace
{

// Where the argument of a condition kind comes from.
enum class EArg
{
    // Value 0, so it is also what a table row gets when its source is left out.
    None,
    Race,
    Attribute,
    Skill,
    Gold,
    ItemType,
    WearWield,
    Disease,
    MonsterObject,
    Object,
    Spell,
    Ability,
    Global,
    Zared,
    Map,
    World,
    BaseMonsterType,
    MonsterType,
};

// One row per condition kind; a kind's behaviour follows from its argument source, so a new kind
// with an existing source needs no new code here.
struct CKindInfo
{
    const char* pName;
    const char* pDisplay; // "" shows nothing; "%s" takes the argument
    // Selects the entry list, the storage (number or id) and the formatting of the argument
    // together.
    EArg arg;
};

// The row position is the kind number, so rows must stay in step with CTopicCondition: PCRace, for
// example, is row 12. The explicit size makes a surplus row a compile error, but a missing one
// would leave null texts at the end, which the formatter cannot turn into a string.
constexpr CKindInfo kKinds[CTopicCondition::kLastKind + 1] = {
    {"", "", EArg::None},
    {"Never", "", EArg::None},
    {"Answer", "Answer", EArg::None},
    {"PCCrime", "PCCrime", EArg::None},
    {"PCHasCrimeGold", "PCHasCrimeGold", EArg::None},
    {"PCAlignment", "PCAlignment", EArg::None},
    {"PCGood", "PCGood", EArg::None},
    {"PCEvil", "PCEvil", EArg::None},
    {"PCFame", "PCFame", EArg::None},
    {"PCOutfit", "PCOutfit", EArg::None},
    {"PCHPPercent", "PCHPPercent", EArg::None},
    {"PCLevel", "PCLevel", EArg::None},
    {"PCRace", "PCRace(%s)", EArg::Race},
    {"PCAc", "PCAc", EArg::None},
    {"PCAttribute", "Attr(%s)", EArg::Attribute},
    {"PCSkill", "Skill(%s)", EArg::Skill},
    {"PCUndead", "PCUndead", EArg::None},
    {"PCSameRace", "PCSameRace", EArg::None},
    {"PCHasItem", "PCHasItem(%s)", EArg::ItemType},
    {"PCDiseased", "PCDiseased(%s)", EArg::Disease},
    {"MonsterDiseased", "MonsterDis(%s)", EArg::MonsterObject},
    {"PCPoisoned", "PCPoisoned", EArg::None},
    {"MonsterPoisoned", "MonsterPoisoned(%s)", EArg::MonsterObject},
    {"PCKnowsSpell", "PCSpell(%s)", EArg::Spell},
    {"PCHasSavedXP", "PCHasSavedXP", EArg::None},
    {"PCHasGold", "PCHasGold(%s)", EArg::Gold},
    {"PCHasAbility", "PCHasAbility(%s)", EArg::Ability},
    {"PCWearWield", "PCWearWield(%s)", EArg::WearWield},
    {"ObjectState", "State(%s)", EArg::Object},
    {"NPCLikesPC", "NPCLikesPC", EArg::None},
    {"Random100", "Random100", EArg::None},
    {"WeatherCloud", "WeatherCloud", EArg::None},
    {"WeatherRain", "WeatherRain", EArg::None},
    {"TimeHour", "TimeHour", EArg::None},
    {"TimeDay", "TimeDay", EArg::None},
    {"DiffTimeHour", "DiffTimeHour(%s)", EArg::Global},
    {"DiffTimeDay", "DiffTimeDay(%s)", EArg::Global},
    {"Daylight", "Daylight", EArg::None},
    {"Night", "Night", EArg::None},
    {"Global", "Global(%s)", EArg::Global},
    {"MonsterDead", "MonsterDead(%s)", EArg::MonsterObject},
    {"MonsterAggressive", "MonsterAggr(%s)", EArg::MonsterObject},
    {"PCZaredReceived", "PCZaredRcvd(%s)", EArg::Zared},
    {"PCZaredCompleted", "PCZaredCompl(%s)", EArg::Zared},
    {"PCZaredFailed", "PCZaredFail(%s)", EArg::Zared},
    {"CurrentMap", "CurrMap(%s)", EArg::Map},
    {"CurrentWorld", "CurrWorld(%s)", EArg::World},
    {"PCParalyzed", "PCParalyzed", EArg::None},
    {"MonsterParalyzed", "MonsterPara(%s)", EArg::MonsterObject},
    {"PCCursed", "PCCursed", EArg::None},
    {"MonsterCursed", "MonsterCursed(%s)", EArg::MonsterObject},
    {"ObjectListResult", "ObjectListResult", EArg::None},
    {"ObjectThisState", "StateThis", EArg::None},
    {"PCMale", "PCMale", EArg::None},
    {"MonsterThisAggressive", "MonsterThisAggressive", EArg::None},
    {"MonsterThisParalyzed", "MonsterThisParalyzed", EArg::None},
    {"MonsterThisDiseased", "MonsterThisDiseased", EArg::None},
    {"MonsterThisCursed", "MonsterThisCursed", EArg::None},
    {"MonsterThisPoisoned", "MonsterThisPoisoned", EArg::None},
    {"MonsterThisBaseType", "MonsterBaseType(%s)", EArg::BaseMonsterType},
    {"MonsterThisType", "MonsterThisType", EArg::MonsterType},
};

// Conditions store the operator counted from 1, so 1 is "==" and 6 is "<="; 0 stands for no
// operator text.
constexpr const char* kOperators[] = {"==", "!=", ">", ">=", "<", "<="};

// The stored number is the position plus 1: Strength is 1, Personality 5. Reordering the names
// would change the meaning of conditions already stored.
constexpr const char* kAttributeNames[] = {"Strength", "Dexterity", "Endurance", "Intelligence",
                                           "Personality"};
// Numbered like the attributes, from 1 for Block to 20 for Stealth, so the order must hold here
// too.
constexpr const char* kSkillNames[] = {
    "Block",       "Light weapon", "Heavy weapon",      "Dual wield",       "Light armor",
    "Heavy armor", "Accuracy",     "Heal magic",        "Protection magic", "Attack magic",
    "Mind magic",  "Undead magic", "Environment magic", "Repair",           "Mercantile",
    "Alchemy",     "Persuade",     "Lockpick",          "Disarm",           "Stealth"};

// Number arguments start at 1 because ConditionHasArgument reads 0 as no argument.
constexpr int kFirstRace = 1;
constexpr int kLastRace = 5;
constexpr int kFirstGoldEntry = 1;
// The ladder is indexed from 0, so its last entry is one below its size; entry 0 is not offered.
constexpr int kLastGoldEntry = kGoldLadderSize - 1;
// Item categories that PCWearWield offers: weapons, heavy and light armour.
constexpr int kFirstWearCategory = 1;
constexpr int kLastWearCategory = 3;
// Placed objects with this flag are the monsters that the monster kinds list.
constexpr uint8_t kMonsterObjectFlag = 8;
// The highest id that fits the uint8_t taken by FindMapObject.
constexpr int kLastMapObjectId = 255;

// The range check lets callers pass any int: a kind outside the table counts as one without an
// argument instead of reading past the array.
EArg ArgOf(int nKind)
{
    return nKind >= 0 && nKind <= CTopicCondition::kLastKind ? kKinds[nKind].arg : EArg::None;
}

// Arguments from these four sources live in m_nArgument; the other sources that take an argument
// use the id string. A new number source has to be added here, or its argument would be looked for
// as an id.
bool IsNumberArg(EArg arg)
{
    return arg == EArg::Race || arg == EArg::Attribute || arg == EArg::Skill || arg == EArg::Gold;
}

// The id of a record with GetId(); null for none.
template <class T> const char* IdText(const T* pRecord)
{
    return pRecord ? pRecord->GetId().GetName() : nullptr;
}

// The ids that idOf gives for 0..nCount - 1, leaving out the empty ones.
template <class TIdOf> void AddIds(int nCount, TIdOf idOf, std::vector<CArgEntry>& entries)
{
    for (int i = 0; i < nCount; ++i)
    {
        // The id may be null as well as empty, so the pointer is tested before its first
        // character; a null could not become the entry's string.
        const char* pId = idOf(i);
        if (pId && pId[0])
            entries.push_back({pId, kIdArgument});
    }
}

// Records are dereferenced without a test, so the table must hold no null record below GetCount().
template <class TTable> void AddTableIds(const TTable& table, std::vector<CArgEntry>& entries)
{
    AddIds(
        table.GetCount(), [&table](int i) { return RecordIdOf(*table.GetList().GetAt(i)).GetName(); },
        entries);
}

// Placed objects with an id on the current world's maps; only monsters when bMonsters.
void AddObjectIds(const CGame* pGame, bool bMonsters, std::vector<CArgEntry>& entries)
{
    const CWorld* pWorld = pGame->m_pCurrentWorld;
    // Without a current world the loop does not start and the list stays as it was; null maps are
    // skipped the same way.
    for (int nMap = 0; pWorld && nMap < pWorld->GetMapCount(); ++nMap)
    {
        const CMapArea* pMap = pWorld->GetMapAt(nMap);
        // The counter is an int on purpose: a uint8_t would wrap from 255 to 0 and the loop would
        // never end. Id 0 is not looked up.
        for (int nId = 1; pMap && nId <= kLastMapObjectId; ++nId)
        {
            const CMapObject* pObject = pMap->FindMapObject(static_cast<uint8_t>(nId));
            if (pObject && !pObject->IsEmpty() && (!bMonsters || (pObject->m_nFlags & kMonsterObjectFlag)))
                entries.push_back({pObject->GetName(), kIdArgument});
        }
    }
}

std::string GoldText(const CGame* pGame, int nEntry)
{
    CGameString text(16);
    // A negative amount is raised to 0 before the cast, since -1 would otherwise turn into
    // 4294967295.
    pGame->FormatAmount(static_cast<uint32_t>(std::max<int64_t>(0, GetGoldLadderAmount(nEntry))), text);
    return text.GetString() ? text.GetString() : "";
}

// The entries of a kind's argument combo in the combo's order.
std::vector<CArgEntry> ArgumentEntries(CGame* pGame, int nKind)
{
    std::vector<CArgEntry> entries;
    bool bSorted = true;
    // There is no default case, so a new argument source needs its own case here or its list stays
    // empty.
    switch (ArgOf(nKind))
    {
    case EArg::None:
        return entries;
    case EArg::Race:
        for (int i = kFirstRace; i <= kLastRace; ++i)
            entries.push_back({pGame->m_races.GetName(i) ? pGame->m_races.GetName(i) : "", uintptr_t(i)});
        // Races keep their number order, as gold entries below keep the ladder's order; the other
        // lists are sorted by text.
        bSorted = false;
        break;
    case EArg::Gold:
        for (int i = kFirstGoldEntry; i <= kLastGoldEntry; ++i)
            entries.push_back({GoldText(pGame, i), uintptr_t(i)});
        bSorted = false;
        break;
    case EArg::Attribute:
        // The number travels with the text, so sorting does no harm: the sorted list starts with
        // Dexterity, which still carries 2.
        for (int i = 0; i < int(std::size(kAttributeNames)); ++i)
            entries.push_back({kAttributeNames[i], uintptr_t(i + 1)});
        break;
    case EArg::Skill:
        for (int i = 0; i < int(std::size(kSkillNames)); ++i)
            entries.push_back({kSkillNames[i], uintptr_t(i + 1)});
        break;
    case EArg::ItemType:
    case EArg::WearWield:
        for (int i = 0; i < pGame->m_ItemTypeTable.GetItemTypeCount(); ++i)
        {
            const CItemType* pType = pGame->m_ItemTypeTable.GetItemTypeAt(i);
            // Both item sources share this scan: a type of category 2 is listed for either, one of
            // category 4 for ItemType alone.
            const bool bWear =
                pType && pType->m_nCategory >= kFirstWearCategory && pType->m_nCategory <= kLastWearCategory;
            if (pType && pType->GetId().GetName() && (ArgOf(nKind) == EArg::ItemType || bWear))
                entries.push_back({pType->GetId().GetName(), kIdArgument});
        }
        break;
    case EArg::Disease:
        AddTableIds(pGame->m_diseases, entries);
        break;
    case EArg::MonsterObject:
    case EArg::Object:
        AddObjectIds(pGame, ArgOf(nKind) == EArg::MonsterObject, entries);
        break;
    case EArg::Spell:
        AddTableIds(pGame->m_spells, entries);
        break;
    case EArg::Ability:
        AddTableIds(pGame->m_abilities, entries);
        break;
    case EArg::Global:
        AddTableIds(pGame->m_globals, entries);
        break;
    case EArg::Zared:
        AddTableIds(pGame->m_quests, entries);
        break;
    case EArg::Map:
    {
        const CWorld* pWorld = pGame->m_pCurrentWorld;
        // With no world the count is 0, so the lambda is not called and its null pWorld is not
        // touched.
        AddIds(
            pWorld ? pWorld->GetMapCount() : 0, [pWorld](int i) { return IdText(pWorld->GetMapAt(i)); },
            entries);
        break;
    }
    case EArg::World:
        AddIds(
            pGame->m_WorldList.GetCount(),
            [pGame](int i)
            { return pGame->m_WorldList.GetAt(i) ? pGame->m_WorldList.GetAt(i)->m_Id.GetString() : nullptr; },
            entries);
        break;
    case EArg::BaseMonsterType:
        AddIds(
            pGame->m_MonsterTypeTable.GetBaseMonsterTypeCount(),
            [pGame](int i) { return IdText(pGame->m_MonsterTypeTable.GetBaseMonsterTypeAt(i)); }, entries);
        break;
    case EArg::MonsterType:
        AddIds(
            pGame->m_MonsterTypeTable.GetMonsterTypeCount(),
            [pGame](int i) { return IdText(pGame->m_MonsterTypeTable.GetMonsterTypeAt(i)); }, entries);
        break;
    }
    // Case is ignored, so "apple" comes before "Bear"; the stable sort keeps ids that differ only
    // in case in table order.
    if (bSorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const CArgEntry& a, const CArgEntry& b)
                         {
                             return QString::compare(QString::fromLatin1(a.text.c_str()),
                                                     QString::fromLatin1(b.text.c_str()),
                                                     Qt::CaseInsensitive) < 0;
                         });
    // Added after the sort so that it stays first whatever the disease ids are. Being first also
    // makes it the default that SetDefaultConditionArgument picks.
    if (ArgOf(nKind) == EArg::Disease)
        entries.insert(entries.begin(), CArgEntry{"(any)", kAnyArgument});
    return entries;
}

} // namespace

// Where the argument is kept depends on the kind, so the test does too: a number counts as present
// when it is not 0, an id when the pointer is not null.
bool ConditionHasArgument(const CTopicCondition* pCondition)
{
    return IsNumberArg(ArgOf(pCondition->m_nKind)) ? pCondition->m_nArgument != 0
                                                   : pCondition->GetArgument() != nullptr;
}

// Tells whether the condition's present argument is among the given entries, which should come
// from the same kind. Ids are compared exactly, including case. A condition without an id matches
// nothing, not even "(any)", because that entry does not carry kIdArgument.
bool ArgumentsHold(const std::vector<CArgEntry>& entries, const CTopicCondition* pCondition)
{
    const bool bNumber = IsNumberArg(ArgOf(pCondition->m_nKind));
    for (const CArgEntry& entry : entries)
    {
        if (bNumber ? entry.nData == pCondition->m_nArgument
                    : entry.nData == kIdArgument && pCondition->GetArgument() &&
                          entry.text == pCondition->GetArgument())
            return true;
    }
    return false;
}

const char* GetConditionKindName(int nKind)
{
    return nKind >= 0 && nKind <= CTopicCondition::kLastKind ? kKinds[nKind].pName : "";
}

int GetConditionOperatorCount()
{
    return int(std::size(kOperators));
}

// Takes the stored operator, counted from 1: 4 gives ">=", while 0 or 7 gives "".
const char* GetConditionOperatorText(int nOperator)
{
    return nOperator >= 1 && nOperator <= GetConditionOperatorCount() ? kOperators[nOperator - 1] : "";
}

bool ConditionTakesArgument(int nKind)
{
    return ArgOf(nKind) != EArg::None;
}

bool ConditionArgumentIsNumber(int nKind)
{
    return IsNumberArg(ArgOf(nKind));
}

std::vector<CArgEntry> GetConditionArguments(CGame* pGame, int nKind)
{
    return ArgumentEntries(pGame, nKind);
}

// Puts the first entry of the kind's list into the condition, as number or id. Since the list is
// sorted, a skill condition starts with Accuracy, number 7, not with Block. Call it after m_nKind
// is set, as the kind selects both list and storage.
void SetDefaultConditionArgument(CGame* pGame, CTopicCondition* pCondition)
{
    const EArg arg = ArgOf(pCondition->m_nKind);
    // Globals take the first record in table order rather than the first by name, and an empty
    // table clears the argument.
    if (arg == EArg::Global)
    {
        const CGlobalTable& globals = pGame->m_globals;
        pCondition->SetArgument(globals.GetCount() > 0 ? RecordIdOf(*globals.GetList().GetAt(0)).GetName()
                                                       : nullptr);
        return;
    }
    const std::vector<CArgEntry> entries = ArgumentEntries(pGame, pCondition->m_nKind);
    // Kinds without an argument, and lists with nothing to offer, leave the condition's argument
    // unchanged.
    if (entries.empty())
        return;
    if (IsNumberArg(arg))
        pCondition->m_nArgument = static_cast<uint8_t>(entries.front().nData);
    else
        pCondition->SetArgument(entries.front().nData == kAnyArgument ? nullptr
                                                                      : entries.front().text.c_str());
}

// Builds display text, argument/operator/value: skill 8, operator 4 and value 5 give "Skill(Heal
// magic) >= 5". Null conditions, kinds up to kNever and kinds past the table give an empty string.
std::string FormatTopicCondition(CGame* pGame, const CTopicCondition* pCondition)
{
    if (!pCondition || pCondition->m_nKind <= CTopicCondition::kNever ||
        pCondition->m_nKind > CTopicCondition::kLastKind)
        return std::string();
    const CKindInfo& info = kKinds[pCondition->m_nKind];
    std::string argument;
    const int n = pCondition->m_nArgument;
    switch (info.arg)
    {
    case EArg::Race:
        // A number outside the known races, or a race without a name, is shown as the bare number,
        // so the text still tells what is stored; attributes and skills do likewise.
        argument = n >= kFirstRace && n <= kLastRace && pGame->m_races.GetName(n) ? pGame->m_races.GetName(n)
                                                                                  : std::to_string(n);
        break;
    case EArg::Attribute:
        argument =
            n >= 1 && n <= int(std::size(kAttributeNames)) ? kAttributeNames[n - 1] : std::to_string(n);
        break;
    case EArg::Skill:
        argument = n >= 1 && n <= int(std::size(kSkillNames)) ? kSkillNames[n - 1] : std::to_string(n);
        break;
    case EArg::Gold:
        argument = GoldText(pGame, n);
        break;
    case EArg::Disease:
        // A null id means that every disease matches, so it is spelled out here, while other id
        // kinds show empty brackets.
        argument = pCondition->GetArgument() ? pCondition->GetArgument() : "any";
        break;
    default:
        argument = pCondition->GetArgument() ? pCondition->GetArgument() : "";
        break;
    }
    std::string text = info.pDisplay;
    // The marker is replaced by hand, not through a format call, so a percent sign inside an id is
    // plain text.
    const size_t nAt = text.find("%s");
    if (nAt != std::string::npos)
        text.replace(nAt, 2, argument);
    const int nOperator = pCondition->m_nOperator;
    text += " ";
    // An operator out of range adds nothing, which leaves two spaces before the value.
    text += nOperator >= 1 && nOperator <= int(std::size(kOperators)) ? kOperators[nOperator - 1] : "";
    text += ' ';
    text += std::to_string(pCondition->m_nValue);
    return text;
}
