/*
 * Holds the fixed choices of the effect entry dialog as constant tables, with small lookup
 * functions over them. Two tables are searched by effect kind: one gives the value mode and value
 * list for a kind in a given owner, the other the fields a spell offers. The remaining functions
 * return usage entries, default values and display names, mostly by index. Nothing here changes at
 * run time, and the returned spans, references and texts point into static data, so callers may
 * keep them.
 */
#include "editor/dialogs/common/EffectEntryTables.h"

#include "engine/world/EffectList.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace
{

// The value lists ascend and leave out 0, so a zero is never among the offered values. The rules
// below hold spans into these arrays rather than copies.
constexpr int kList1[] = {-20, -15, -10, -5, 5, 10, 15, 20, 25, 30, 40, 50};
constexpr int kList2[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
constexpr int kList3[] = {-10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 1,  2,  3,  4,  5,
                          6,   7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kList4[] = {-100, -90, -80, -70, -60, -50, -40, -30, -20, -10,
                          10,   20,  30,  40,  50,  60,  70,  80,  90,  100};
constexpr int kList5[] = {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
constexpr int kList6[] = {-50, -40, -30, -20, -10, -5, 5, 10, 15, 20, 30, 40, 50, 60, 100};
// Serves two purposes: the rule E7 and the choices of WandCharges. A change here alters both.
constexpr int kList7[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kList8[] = {-5, -4, -3, -2, -1};
constexpr int kList9[] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};
constexpr int kList10[] = {-50, -40, -30, -20, -10, -5, 5,  10, 15, 20, 25,
                           30,  35,  40,  45,  50,  60, 70, 80, 90, 100};
// The two default lists stand in where a rule has a mode but an empty list.
constexpr int kExactDefault[] = {-20, -15, -10, -5, -4, -3, -2, -1, 1,  2,
                                 3,   4,   5,   10, 15, 20, 25, 30, 40, 50};
constexpr int kPercentDefault[] = {-50, 50, 100};

using Cell = ValueRule;

// Short names keep the table below readable as a grid. F, K and N carry no list; in the E and P
// names the letter gives the mode, exact or percent, and the number gives the list, so P4 is a
// percent from kList4.
constexpr Cell F{kValueFail, {}};
constexpr Cell K{kValueKeep, {}};
constexpr Cell N{kValueNone, {}};
// Sets both mode bits, 1 | 2 = 3, so the mode must be tested by bit and not by equality. Its list
// is empty because one list could not fit both modes.
constexpr Cell B{kValueExact | kValuePercent, {}};
constexpr Cell E1{kValueExact, kList1};
constexpr Cell E3{kValueExact, kList3};
constexpr Cell E5{kValueExact, kList5};
constexpr Cell E6{kValueExact, kList6};
constexpr Cell E7{kValueExact, kList7};
constexpr Cell E8{kValueExact, kList8};
constexpr Cell E9{kValueExact, kList9};
constexpr Cell E10{kValueExact, kList10};
constexpr Cell P2{kValuePercent, kList2};
constexpr Cell P4{kValuePercent, kList4};

// The usage codes of the value table's columns.
constexpr int kColumnUsages[] = {1, 2, 3, 4, 7, 8, 9, 12, 13, 14, 15, 16};
using Row = std::array<Cell, std::size(kColumnUsages)>;

// Kinds of a table row, ended by 0 where fewer than eight.
using Kinds = std::array<uint8_t, 8>;

// Kind 0 is refused first because 0 also pads the short rows: without the test it would match the
// first padded row and get that row's data.
bool HasKind(const Kinds& kinds, int nKind)
{
    return nKind != 0 && std::find(kinds.begin(), kinds.end(), nKind) != kinds.end();
}

// One line of the value table. The cells stand in the order of kColumnUsages, not at the usage
// code itself, so a new usage code needs an entry there and a cell at the same position in every
// row.
struct ValueRow
{
    Kinds kinds;
    Row cells;
};

// Kinds missing here (4, 7, 37, 39 to 55 but 53) keep the value mode for every owner.
constexpr ValueRow kValueRows[] = {
    {{1}, {F, E1, E1, E1, F, E1, E1, F, E7, E1, F, E1}},
    {{2}, {F, E3, E3, E3, N, E3, E3, F, F, E3, F, E3}},
    {{3, 6, 9}, {F, F, F, F, N, F, F, F, F, F, F, F}},
    {{5, 8, 10}, {F, E6, E6, E6, N, E6, E6, F, F, E6, F, E6}},
    {{11}, {F, E5, E5, E5, F, E5, E5, F, F, E5, F, E5}},
    {{12, 13, 14, 19, 21}, {N, N, N, N, N, N, N, N, N, N, N, N}},
    {{15, 16, 22, 33}, {P4, P4, P4, P4, N, P4, P4, F, F, P4, F, F}},
    {{17}, {F, P4, P4, P4, N, P4, P4, F, F, F, F, F}},
    {{18}, {P4, F, F, F, F, F, F, F, F, F, F, F}},
    {{20}, {F, E9, F, E9, N, F, F, F, F, F, F, F}},
    {{23, 24}, {F, F, B, F, F, F, F, F, F, F, B, F}},
    {{25}, {F, F, B, F, F, F, E8, F, F, F, B, F}},
    {{26, 27, 28, 29, 30}, {P2, N, N, N, N, N, N, N, N, N, N, N}},
    {{31}, {P2, F, F, F, F, N, F, N, F, F, F, F}},
    {{32}, {P2, P2, P2, P2, P2, P2, P2, P2, P2, P2, P2, P2}},
    {{34, 35}, {P4, P4, P4, P4, P4, P4, P4, P4, P4, P4, P4, P4}},
    {{36, 38}, {P4, K, K, P4, N, P4, P4, K, K, P4, K, K}},
    // A monster's level drop is a chance, as its other on-hit entries.
    {{kEffectLevelDrops}, {P2, K, K, K, K, K, K, K, K, K, K, K}},
    {{56}, {F, F, F, F, F, F, F, F, F, F, F, F}},
    {{57}, {K, K, K, K, N, K, K, K, K, K, K, K}},
    {{58}, {E10, E10, E10, E10, E10, E10, E10, E10, E10, E10, E10, E10}},
};

} // namespace

// Finds the column by usage code, then the row by kind. For kind 25 and usage 9, the code is at
// position 6 of kColumnUsages, and cell 6 of the row for 25 is E8: an exact value from -5 to -1.
// For kind 2 and usage 7, position 4 gives N, no value at all.
const ValueRule& ValueRuleOf(int nKind, int nUsage)
{
    // The codes are not contiguous, so the position has to be searched. Codes without a column,
    // such as 10 and 11, leave the mode as it is for every kind.
    const int* pColumn = std::find(std::begin(kColumnUsages), std::end(kColumnUsages), nUsage);
    if (pColumn == std::end(kColumnUsages))
        return K;
    // The first row that names the kind decides, so a kind entered in a second row further down
    // would have no effect there.
    for (const ValueRow& row : kValueRows)
    {
        if (HasKind(row.kinds, nKind))
            return row.cells[pColumn - std::begin(kColumnUsages)];
    }
    // A kind without a row also means keep. It differs from N, which sets the mode to no value.
    return K;
}

namespace
{

// Ties a set of kinds to the fields they share. Kinds are padded with 0 as in the value table and
// found with the same HasKind.
struct SpellFieldsRow
{
    Kinds kinds;
    SpellFields fields;
};

// Kinds missing here offer none of the three.
constexpr SpellFieldsRow kSpellFieldRows[] = {
    {{1, 2}, {true, true, false, "value"}},
    {{3}, {true, false, false, "HP"}},
    {{5}, {true, true, false, "HP"}},
    {{6}, {true, false, false, "Unholy HP"}},
    {{8}, {true, true, false, "Unholy HP"}},
    {{9, 10, 31, 34, 35, 36}, {true, true, true, ""}},
    {{11}, {true, true, false, "AC"}},
    {{15, 16, 17, 22, 33, 38}, {true, true, false, "%"}},
    {{18}, {true, false, false, ""}},
    {{20}, {true, true, false, "unit"}},
    {{23, 24, 25}, {true, false, true, "damage"}},
    {{26}, {true, false, true, "posion"}},
    {{27}, {false, true, true, ""}},
    {{28, 37, 39, 42}, {false, true, false, ""}},
    {{29, 40}, {true, false, true, "HP"}},
    {{30}, {true, false, true, "SP"}},
    {{32}, {false, false, true, ""}},
    {{41}, {true, false, true, "%"}},
    {{44, 45}, {true, false, false, "pt"}},
    {{54}, {true, false, false, "radius"}},
    {{55}, {true, false, false, "value"}},
    {{56}, {true, false, false, "%"}},
    {{57}, {true, false, false, ""}},
};

} // namespace

// Kind 5 gives value and duration without radius, with the unit "HP"; kind 32 gives the radius
// alone. A kind without a row, such as 4, gets all three switched off. The unit is an empty text
// where there is none, never null, so it can be shown without a check.
SpellFields SpellFieldsOf(int nKind)
{
    for (const SpellFieldsRow& row : kSpellFieldRows)
    {
        if (HasKind(row.kinds, nKind))
            return row.fields;
    }
    return {false, false, false, ""};
}

// This set is kept apart from the value table and does not match it: 34 and 35 take percents there
// but are not listed here, while 57 is listed here and has no percent rule there. A new percent
// kind has to be considered in both places.
bool IsPotionPercentKind(int nKind)
{
    static constexpr int kKinds[] = {15, 16, 17, 22, 33, 36, 38, 57};
    return std::find(std::begin(kKinds), std::end(kKinds), nKind) != std::end(kKinds);
}

// Several texts can stand for one mode: "When attack" and "When strike" are both mode 1, "Spell
// knowledge" and "Spell" both mode 2. The mode is therefore what identifies a choice, and the text
// only suits the owner. The modes are the same numbers that UsageModeWord turns into words for the
// entry list.
std::span<const UsageEntry> UsageEntries(int nUsage)
{
    // The arrays are static because the function returns spans into them; as plain locals they
    // would be gone by the time the caller reads them.
    static constexpr UsageEntry kMonster[] = {{"Constant", 3}, {"When attack", 1}, {"Spell knowledge", 2}};
    static constexpr UsageEntry kWeapon[] = {{"Constant", 3}, {"When strike", 1}};
    static constexpr UsageEntry kThrown[] = {{"When strike", 1}};
    static constexpr UsageEntry kIngredient[] = {{"Effect", 4}};
    static constexpr UsageEntry kAbility[] = {{"Constant", 3}, {"Spell knowledge", 2}};
    static constexpr UsageEntry kDisease[] = {{"Effect", 4}, {"Constant", 3}};
    static constexpr UsageEntry kConstant[] = {{"Constant", 3}};
    static constexpr UsageEntry kSpell[] = {{"Spell", 2}};
    // Codes with the same choices share an array: 3 and 14 both offer "Constant" and "When
    // strike". Codes 10 to 12 get the single entry of mode 2. An unknown code gives an empty span,
    // so a caller must check for that before it takes the first entry.
    switch (nUsage)
    {
    case 1:
        return kMonster;
    case 3:
    case 14:
        return kWeapon;
    case 15:
        return kThrown;
    case 7:
        return kIngredient;
    case 8:
        return kAbility;
    case 9:
        return kDisease;
    case 2:
    case 4:
    case 13:
    case 16:
        return kConstant;
    case 10:
    case 11:
    case 12:
        return kSpell;
    default:
        return {};
    }
}

namespace
{

// The position is the number, so "Repair" is 14. A name put in the middle would renumber all that
// follow; new ones belong at the end.
constexpr const char* kSkillNames[] = {"",
                                       "Block",
                                       "Light weapon",
                                       "Heavy weapon",
                                       "Dual wield",
                                       "Light armor",
                                       "Heavy armor",
                                       "Accuracy",
                                       "Heal magic",
                                       "Protection magic",
                                       "Attack magic",
                                       "Mind magic",
                                       "Undead magic",
                                       "Environment magic",
                                       "Repair",
                                       "Mercantile",
                                       "Alchemy",
                                       "Persuade",
                                       "Lockpick",
                                       "Disarm",
                                       "Stealth"};
// Numbered by position as well, from "Strength" as 1 to "Personality" as 5.
constexpr const char* kAttributeNames[] = {"",          "Strength",     "Dexterity",
                                           "Endurance", "Intelligence", "Personality"};
// These schools follow the order of the magic skills above: school 1, "heal", goes with skill 8,
// and school 6, "environment", with skill 13.
constexpr const char* kSpellSchoolNames[] = {"",     "heal",   "protection", "attack",
                                             "mind", "undead", "environment"};
constexpr const char* kDamageTargets[] = {"", "humanoids", "creatures", "undeads"};

} // namespace

// The span includes the empty entry 0, so its size is 21 for 20 skills, and a loop that lists the
// names has to start at 1.
std::span<const char* const> SkillNames()
{
    return kSkillNames;
}

std::span<const char* const> AttributeNames()
{
    return kAttributeNames;
}

// Four entries for three targets, since the empty entry 0 counts here too.
std::span<const char* const> DamageTargetNames()
{
    return kDamageTargets;
}

// School 0 is in range and reaches the empty entry; negative numbers and 7 upwards are caught by
// the test. The result is never null.
const char* SpellSchoolName(int nSchool)
{
    return nSchool >= 0 && nSchool < int(std::size(kSpellSchoolNames)) ? kSpellSchoolNames[nSchool] : "";
}

// For exact rules with an empty list: small steps of 1 between -5 and 5, wider ones out to -20 and
// 50.
std::span<const int> ExactDefaultValues()
{
    return kExactDefault;
}

// For percent rules with an empty list; just three choices.
std::span<const int> PercentDefaultValues()
{
    return kPercentDefault;
}

std::span<const int> WandCharges()
{
    return kList7;
}

// A name does not always identify its kind: 50 and 51 are both "enchant", and 17 and 33 differ by
// one letter. Code that lists these names has to keep the kind number beside them instead of
// searching by text.
const char* EffectKindListName(int nKind)
{
    // Indexed by kind, with an empty entry for 0. An entry left out or added in the middle would
    // shift the names of all later kinds.
    static constexpr const char* kListNames[] = {"",
                                                 "fortify skill",
                                                 "fortify attribute",
                                                 "restore hp",
                                                 "restore full hp",
                                                 "fortify hp",
                                                 "restore unholy",
                                                 "restore full unholy",
                                                 "fortify unholy",
                                                 "restore mana",
                                                 "fortify mana",
                                                 "fortify ac",
                                                 "cure poison",
                                                 "cure paralysis",
                                                 "cure disease",
                                                 "resist poison",
                                                 "resist paralysis",
                                                 "resist disease",
                                                 "resist normal weapons",
                                                 "dispel",
                                                 "feather",
                                                 "remove curse",
                                                 "resist magic",
                                                 "damage base",
                                                 "damage type",
                                                 "damage all",
                                                 "poison",
                                                 "curse",
                                                 "paralyze",
                                                 "drain hp",
                                                 "drain sp",
                                                 "cast spell",
                                                 "infect disease",
                                                 "resist diseases",
                                                 "resist spell",
                                                 "fortify spell",
                                                 "fortify magic",
                                                 "create wall",
                                                 "fortify melee",
                                                 "magic immunity",
                                                 "crush",
                                                 "calm",
                                                 "detect secrets",
                                                 "detect mind",
                                                 "disarm",
                                                 "unlock",
                                                 "mark",
                                                 "recall",
                                                 "town portal",
                                                 "recharge wand",
                                                 "enchant",
                                                 "enchant",
                                                 "create food",
                                                 "level drops",
                                                 "reveal map",
                                                 "restore full mana",
                                                 "permanent attribute",
                                                 "alcoholic",
                                                 "fortify outfit"};
    // The upper limit comes from the array's size, so a name added at the end is reachable without
    // a change here.
    return nKind > 0 && nKind < static_cast<int>(std::size(kListNames)) ? kListNames[nKind] : "";
}
