#pragma once
#include <cstdint>
#include <span>

// The item editors' shared vocabulary: item class and type names, the highest type of each class, the
// maximum-condition choices, grade and alignment names and the first-person animation kinds.

inline constexpr int kItemClassCount = 16;
inline constexpr int kFpsAnimationKindCount = 14;

// "?" for class 0 and above 16.
const char* GetItemClassName(int nClass);
// The name of a type within its class ("hand" for class 1 type 0, "?" for type 0 elsewhere); "?" out of
// range.
const char* GetItemTypeName(int nClass, int nType);
// 0 for class 0 and above 16.
int GetHighestItemType(int nClass);
// Weapons, shields and wands have a first-person animation.
bool HasFpsAnimation(int nClass, int nType);
// The animation kind that fits an item of the class and type; 0 for none.
int GetFpsAnimationKind(int nClass, int nType);
// "weapon-attack" ... "crossbow-arrow" for 1..14; an empty name for 0 and out of range.
const char* GetFpsAnimationKindName(int nKind);

// The 26 "Quality:" choices, from 100 to 65535.
std::span<const uint16_t> GetMaxConditionValues();
// "none", "cheap", "normal", "better", "best", "superior" for 0..5; "?" out of range.
const char* GetGradeName(int nGrade);
inline constexpr int kHighestGrade = 5;
// The word for an item entry's condition in percent: "Broken" up to 9, "Poor" up to 29, "Average" up to
// 69, "Good" up to 99, "Perfect" from 100.
const char* GetConditionWord(int nPercent);
// Items of the class and type wear (weapons, armour, alchemy tools, hammers, lockpicks), so their
// entries show a condition word; random entries (class 0 here) show it too.
bool ShowsConditionWord(int nClass, int nType);

// "none", "good", "evil" for 0..2; "?" out of range.
const char* GetAlignmentName(int nAlignment);
inline constexpr int kHighestAlignment = 2;
