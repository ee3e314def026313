/*
 * Answers questions about item classes and types from constant tables and fixed rules. The class
 * tables are indexed by class number with slot 0 as a placeholder, and a type name takes two
 * steps: the class picks a list, then the type picks an entry in it. The name lookups check their
 * numbers before indexing and give "?" or an empty name when out of range. Nothing here changes at
 * run time, so the calls need no particular order.
 */
#include "editor/dialogs/items/ItemClasses.h"

#include <array>

namespace
{
const std::array<const char*, kItemClassCount + 1> kClassNames = {
    "?",       "Weapon",       "Heavy armor", "Light armor", "Accessory", "Book",
    "Alchemy", "Ingredient",   "Potion",      "Magic",       "Money",     "Key",
    "Repair",  "Miscellanous", "Comestible",  "Gem",         "Card"};

// Inclusive bounds: each number must equal the last index of the class's list in kTypeNames,
// because GetItemTypeName checks against nothing else. Class 1 has 14 names, so its entry is 13.
const std::array<uint8_t, kItemClassCount + 1> kHighestTypes = {0, 13, 8, 8, 2, 3, 1, 1, 1,
                                                                5, 1,  2, 1, 1, 2, 1, 1};

const char* const kWeaponTypes[] = {"hand",     "short sword", "long sword", "mace",       "axe",
                                    "hammer",   "club",        "magicstaff", "throwing",   "short bow",
                                    "long bow", "quiver",      "crossbow",   "bolt quiver"};
const char* const kArmorTypes[] = {"?",         "Shield", "Arm. pants", "Armor", "Helm",
                                   "Gauntlets", "Boots",  "Cloak",      "Belt"};
const char* const kAccessoryTypes[] = {"?", "Amulet", "Ring"};
const char* const kBookTypes[] = {"?", "Book", "Letter", "Map"};
const char* const kAlchemyTypes[] = {"?", "Mortar/pestle"};
const char* const kIngredientTypes[] = {"?", "Ingredient"};
const char* const kPotionTypes[] = {"?", "Potion"};
const char* const kMagicTypes[] = {"?", "Scroll", "Spellbook", "Blank scroll", "Wand", "Empty wand"};
const char* const kMoneyTypes[] = {"?", "Money"};
const char* const kKeyTypes[] = {"?", "Key", "Lockpick"};
const char* const kRepairTypes[] = {"?", "Hammer"};
const char* const kMiscTypes[] = {"?", "Miscellanous"};
const char* const kComestibleTypes[] = {"?", "Food", "Water"};
const char* const kGemTypes[] = {"?", "Gem"};
const char* const kCardTypes[] = {"?", "Card"};

// Same order as kClassNames. Classes 2 and 3 share the armour list, and the null slot 0 must not
// be indexed further.
const std::array<const char* const*, kItemClassCount + 1> kTypeNames = {
    nullptr,       kWeaponTypes,     kArmorTypes,      kArmorTypes, kAccessoryTypes, kBookTypes,
    kAlchemyTypes, kIngredientTypes, kPotionTypes,     kMagicTypes, kMoneyTypes,     kKeyTypes,
    kRepairTypes,  kMiscTypes,       kComestibleTypes, kGemTypes,   kCardTypes};

const std::array<uint16_t, 26> kMaxConditionValues = {
    100,  200,  500,  800,   1000,  1250,  1500,  1750,  2000,  2500,  3000,  3500,  4000,
    4500, 5000, 7500, 10000, 12500, 15000, 20000, 25000, 30000, 40000, 50000, 60000, 65535};

const std::array<const char*, kFpsAnimationKindCount + 1> kFpsKindNames = {
    "",          "weapon-attack", "armor-shield",  "throw-base",    "throw-item",
    "bow-base",  "bow-arrow",     "fist-attack",   "cast-other",    "cast-self",
    "cast-wand", "cast-touch",    "monster-throw", "crossbow-base", "crossbow-arrow"};

const std::array<const char*, kHighestGrade + 1> kGradeNames = {"none",   "cheap", "normal",
                                                                "better", "best",  "superior"};
const std::array<const char*, kHighestAlignment + 1> kAlignmentNames = {"none", "good", "evil"};

bool IsClass(int nClass)
{
    return nClass >= 1 && nClass <= kItemClassCount;
}
} // namespace

const char* GetItemClassName(int nClass)
{
    return IsClass(nClass) ? kClassNames[nClass] : "?";
}

const char* GetItemTypeName(int nClass, int nType)
{
    // The class is tested first because it indexes kHighestTypes in the same condition. Class 4
    // type 2 passes and gives "Ring"; type 3 exceeds the bound of 2 and gives "?".
    if (!IsClass(nClass) || nType < 0 || nType > kHighestTypes[nClass])
        return "?";
    return kTypeNames[nClass][nType];
}

int GetHighestItemType(int nClass)
{
    return IsClass(nClass) ? kHighestTypes[nClass] : 0;
}

bool HasFpsAnimation(int nClass, int nType)
{
    // True for exactly those pairs that GetFpsAnimationKind gives a kind other than 0, so a change
    // to one function needs the same change in the other.
    return nClass == 1 || ((nClass == 2 || nClass == 3) && nType == 1) ||
           (nClass == 9 && (nType == 4 || nType == 5));
}

int GetFpsAnimationKind(int nClass, int nType)
{
    if ((nClass == 2 || nClass == 3) && nType == 1)
        return 2;
    if (nClass == 1)
    {
        // Ammunition has a kind of its own next to its launcher's: bows (9, 10) give 5 and the
        // quiver (11) gives 6, the crossbow (12) gives 13 and its bolts (13) give 14. The type is
        // not range-checked, so other numbers fall to 1.
        switch (nType)
        {
        case 8:
            return 4;
        case 9:
        case 10:
            return 5;
        case 12:
            return 13;
        case 13:
            return 14;
        case 11:
            return 6;
        default:
            return 1;
        }
    }
    if (nClass == 9 && (nType == 4 || nType == 5))
        return 10;
    return 0;
}

const char* GetFpsAnimationKindName(int nKind)
{
    return nKind >= 0 && nKind <= kFpsAnimationKindCount ? kFpsKindNames[nKind] : "";
}

std::span<const uint16_t> GetMaxConditionValues()
{
    // The span views a static array, so it stays valid after the call.
    return kMaxConditionValues;
}

const char* GetGradeName(int nGrade)
{
    return nGrade >= 0 && nGrade <= kHighestGrade ? kGradeNames[nGrade] : "?";
}

const char* GetAlignmentName(int nAlignment)
{
    return nAlignment >= 0 && nAlignment <= kHighestAlignment ? kAlignmentNames[nAlignment] : "?";
}

const char* GetConditionWord(int nPercent)
{
    // Each test relies on the ones before it, so the order must stay ascending: 30 fails the first
    // two and gives "Average". Negative values count as "Broken", and values above 100 as
    // "Perfect".
    if (nPercent <= 9)
        return "Broken";
    if (nPercent <= 29)
        return "Poor";
    if (nPercent <= 69)
        return "Average";
    if (nPercent <= 99)
        return "Good";
    return "Perfect";
}

bool ShowsConditionWord(int nClass, int nType)
{
    return nClass == 0 || nClass == 1 || nClass == 2 || nClass == 3 || nClass == 6 || nClass == 12 ||
           (nClass == 11 && nType == 2);
}
