#pragma once
#include "engine/base/Utilities.h"

#include <climits>
#include <cstdint>

// The engine's growable array of values held in one heap table. For a class T every slot is a
// constructed object for the table's whole life; values enter slots by assignment. Element addresses
// change when the table grows.
template <class T> class CGameValueArray
{
public:
    explicit CGameValueArray(int nStep)
        : m_nStep(nStep < 1 ? 1 : nStep), m_nCapacity(m_nStep), m_pElements(new T[m_nCapacity]())
    {
    }

    ~CGameValueArray() { delete[] m_pElements; }

    CGameValueArray(const CGameValueArray&) = delete;
    CGameValueArray& operator=(const CGameValueArray&) = delete;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    // No range test: 0 <= index < count is the caller's duty. Valid until the next growth or removal.
    T* GetAt(int nIndex) { return &m_pElements[nIndex]; }
    const T* GetAt(int nIndex) const { return &m_pElements[nIndex]; }

    // False when the table cannot grow any more (a consistency failure).
    bool Add(T value)
    {
        if (!EnsureSpace())
            return false;
        m_pElements[m_nCount++] = value;
        return true;
    }

    // Pair arrays: appends {first, second}.
    bool Add(int nFirst, int nSecond) { return Add(T{nFirst, nSecond}); }

    // A negative index counts as 0; an index at or past the count appends.
    bool InsertAt(T value, int nIndex)
    {
        if (nIndex < 0)
            nIndex = 0;
        if (nIndex >= m_nCount)
            return Add(value);
        if (!EnsureSpace())
            return false;
        for (int i = m_nCount; i > nIndex; --i)
            m_pElements[i] = m_pElements[i - 1];
        m_pElements[nIndex] = value;
        ++m_nCount;
        return true;
    }

    void RemoveAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return;
        for (int i = nIndex; i < m_nCount - 1; ++i)
            m_pElements[i] = m_pElements[i + 1];
        --m_nCount;
    }

    // No range test, as GetAt.
    void SetAt(int nIndex, T value) { m_pElements[nIndex] = value; }

    int IndexOf(const T& value) const
    {
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pElements[i] == value)
                return i;
        }
        return -1;
    }

    void Swap(int nFirst, int nSecond)
    {
        if (nFirst < 0 || nFirst >= m_nCount || nSecond < 0 || nSecond >= m_nCount || nFirst == nSecond)
        {
            DebugHalt("CGameValueArray::Swap: bad index");
            return;
        }
        T first = m_pElements[nFirst];
        m_pElements[nFirst] = m_pElements[nSecond];
        m_pElements[nSecond] = first;
    }

    // A new table of one grow step; count 0.
    void Reset() { NewTable(m_nStep); }

    // A new table of the low 16 bits of the capacity; count 0.
    void ResetCapacity(int nCapacity) { NewTable(static_cast<uint16_t>(nCapacity)); }

    // Byte arrays: sets the used elements to the value and empties the list; the table stays.
    void ClearTo(uint8_t nValue)
    {
        for (int i = 0; i < m_nCount; ++i)
            m_pElements[i] = static_cast<T>(nValue);
        m_nCount = 0;
    }

private:
    bool EnsureSpace()
    {
        if (m_nCount < m_nCapacity)
            return true;
        if (m_nCapacity > INT_MAX - m_nStep)
        {
            DebugHalt("CGameValueArray: full");
            return false;
        }
        const int nCapacity = m_nCapacity + m_nStep;
        T* pElements = new T[nCapacity]();
        for (int i = 0; i < m_nCapacity; ++i)
            pElements[i] = m_pElements[i];
        delete[] m_pElements;
        m_pElements = pElements;
        m_nCapacity = nCapacity;
        return true;
    }

    void NewTable(int nCapacity)
    {
        delete[] m_pElements;
        m_pElements = new T[nCapacity]();
        m_nCapacity = nCapacity;
        m_nCount = 0;
    }

    int m_nStep;
    int m_nCount = 0;
    int m_nCapacity;
    T* m_pElements;
};

// The array of 16-bit unsigned values.
class CShortArray : public CGameValueArray<uint16_t>
{
public:
    using CGameValueArray<uint16_t>::CGameValueArray;
};
