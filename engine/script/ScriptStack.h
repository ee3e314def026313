#pragma once
#include "engine/script/ScriptValue.h"

// One value of the interpreter's stack: a copy of the value and, for a value read from a variable, the
// variable itself (the target of an assignment).
class CScriptStackEntry
{
public:
    CScriptStackEntry() = default;
    CScriptStackEntry(CScriptValue* pVariable, const CScriptValue& value)
        : m_pVariable(pVariable), m_Value(value)
    {
    }

    CScriptValue* m_pVariable = nullptr; // not owned; null for constants and results
    CScriptValue m_Value;
};

// The interpreter's value stack. It owns the entries it holds; whoever pops an entry deletes it.
class CScriptStack
{
public:
    explicit CScriptStack(int nGrowStep = 4);
    ~CScriptStack();
    CScriptStack(const CScriptStack&) = delete;
    CScriptStack& operator=(const CScriptStack&) = delete;

    // Takes the entry, growing by the step when full.
    void Push(CScriptStackEntry* pEntry);
    // The top entry, removed; null when the stack is empty.
    CScriptStackEntry* Pop();
    int GetCount() const { return m_nCount; }
    // Deletes the entries above the given count.
    void TrimTo(int nCount);
    // Exchanges the contents of two stacks (a nested run works on a stack of its own).
    void SwapWith(CScriptStack& other);

private:
    int m_nGrowStep;
    int m_nCount = 0;
    int m_nCapacity = 0;
    CScriptStackEntry** m_pEntries = nullptr;
};

// A variable of the scripts that the engine runs.
class CScriptVariable
{
public:
    CGameString m_Name{CGameString::kDefaultGrowStep};
    CScriptValue m_Value{""};
};
