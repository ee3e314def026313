/*
 * Keeps a growable array of entry pointers that the stack owns: Push stores at the count, Pop
 * hands the top entry over to the caller, and trimming and destruction delete entries by way of
 * Pop.
 */
#include "engine/script/ScriptStack.h"

#include <utility>

CScriptStack::CScriptStack(int nGrowStep) : m_nGrowStep(nGrowStep < 1 ? 1 : nGrowStep) {}

CScriptStack::~CScriptStack()
{
    TrimTo(0);
    delete[] m_pEntries;
}

void CScriptStack::Push(CScriptStackEntry* pEntry)
{
    if (m_nCount == m_nCapacity)
    {
        // Grows by a fixed step, so a step of 4 gives capacities 4, 8, 12. The constructor's
        // minimum step of 1 makes sure a full stack gains room.
        const int nCapacity = m_nCapacity + m_nGrowStep;
        CScriptStackEntry** pEntries = new CScriptStackEntry*[nCapacity]();
        for (int i = 0; i < m_nCount; ++i)
            pEntries[i] = m_pEntries[i];
        delete[] m_pEntries;
        m_pEntries = pEntries;
        m_nCapacity = nCapacity;
    }
    m_pEntries[m_nCount++] = pEntry;
}

CScriptStackEntry* CScriptStack::Pop()
{
    if (m_nCount == 0)
        return nullptr;
    CScriptStackEntry* pEntry = m_pEntries[--m_nCount];
    m_pEntries[m_nCount] = nullptr;
    return pEntry;
}

void CScriptStack::TrimTo(int nCount)
{
    while (m_nCount > nCount && m_nCount > 0)
        delete Pop();
}

void CScriptStack::SwapWith(CScriptStack& other)
{
    std::swap(m_nGrowStep, other.m_nGrowStep);
    std::swap(m_nCount, other.m_nCount);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_pEntries, other.m_pEntries);
}
