#pragma once
#include <cstdint>
#include <span>

// The choices of the effect entry dialog: which value fields and value lists each effect kind takes in
// each kind of owner (usage code), and the names its lists show.

// How the value fields work.
constexpr int kValueNone = 0;
constexpr int kValueExact = 1;   // a value from a list
constexpr int kValuePercent = 2; // a percent from a list, stored shifted
constexpr int kValuePotion = 4;
constexpr int kValueSpell = 8;
constexpr int kValueScroll = 16;
constexpr int kValueWand = 32;
// What the value table gives where it sets no mode: keep the mode, or a combination no owner offers.
constexpr int kValueKeep = -1;
constexpr int kValueFail = -2;

// A value mode with its list of offered values (empty: the default list of the mode).
struct ValueRule
{
    int nMode;
    std::span<const int> list;
};

// The value mode that a kind takes in an owner of the usage code; the codes with fields of their own
// (spells, potions, wands, scrolls) and kinds without a mode of their own keep the mode.
const ValueRule& ValueRuleOf(int nKind, int nUsage);
std::span<const int> ExactDefaultValues();
std::span<const int> PercentDefaultValues();
// 1 to 20.
std::span<const int> WandCharges();

// What the spell form offers for a kind, with the unit shown beside the values.
struct SpellFields
{
    bool bValue;
    bool bDuration;
    bool bRadius;
    const char* pUnit;
};
SpellFields SpellFieldsOf(int nKind);

// Potion kinds whose value is a percent, stored plus 100.
bool IsPotionPercentKind(int nKind);

// An entry of "Entry type:": its text and the usage mode it stands for.
struct UsageEntry
{
    const char* pText;
    uint8_t nMode;
};
// Empty for the codes without a choice of type (spells, potions) and for unknown codes.
std::span<const UsageEntry> UsageEntries(int nUsage);

// The lower-case name under which the dialog lists an effect kind 1..58; "" for any other. The game's
// enchant forms show the kind table's own names.
const char* EffectKindListName(int nKind);

// Entry 0 of each list is empty: the lists are indexed by number.
std::span<const char* const> SkillNames();
std::span<const char* const> AttributeNames();
std::span<const char* const> DamageTargetNames();
// "heal" to "environment" for schools 1 to 6; "" for any other.
const char* SpellSchoolName(int nSchool);
