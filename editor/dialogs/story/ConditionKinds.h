#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CGame;
class CTopicCondition;

// The kinds of a topic condition as the dialogue editor offers them, where each kind's argument comes
// from, and the text that stands for a condition.

// One entry of an argument list: a number kind's number, or an id kind's id as text.
struct CArgEntry
{
    std::string text;
    uintptr_t nData; // the number of number kinds; kIdArgument or kAnyArgument for id kinds
};
constexpr uintptr_t kAnyArgument = 0; // "(any)": no argument text
constexpr uintptr_t kIdArgument = 1;

// The kind's entry in the kind combo boxes; "" for kind 0 and outside 0..60.
const char* GetConditionKindName(int nKind);
int GetConditionOperatorCount();
// "==" for 1 to "<=" for 6; "" for others.
const char* GetConditionOperatorText(int nOperator);
bool ConditionTakesArgument(int nKind);
// Races, attributes, skills and gold amounts are numbers; the other arguments are ids.
bool ConditionArgumentIsNumber(int nKind);
// The kind's argument list in the combo's order (sorted unless races or gold amounts).
std::vector<CArgEntry> GetConditionArguments(CGame* pGame, int nKind);
bool ConditionHasArgument(const CTopicCondition* pCondition);
// Whether the entries hold the condition's argument.
bool ArgumentsHold(const std::vector<CArgEntry>& entries, const CTopicCondition* pCondition);
// The first entry of the kind's list (the first global of the table for the global kinds); nothing
// when the list is empty.
void SetDefaultConditionArgument(CGame* pGame, CTopicCondition* pCondition);
// "PCHasItem(base_sword) >= 2"; "" for no condition and the kinds 0 and 1.
std::string FormatTopicCondition(CGame* pGame, const CTopicCondition* pCondition);
