#pragma once
#include "engine/base/NamedRef.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"

#include <cstdint>
#include <cstdlib>
#include <type_traits>

class CReferenceVisitor;
class CPdbWriter;
class CWorld;

// From this format version on a world stores the picture names it adds to other worlds' picture sets.
constexpr int kVersionPictureAdditions = 42;

// The record id of an array element: the element itself when it derives from CNamedRef, otherwise the
// CNamedRef that its GetId() returns.
template <class T> CNamedRef& RecordIdOf(T& element)
{
    if constexpr (std::is_base_of_v<CNamedRef, T>)
        return element;
    else
        return element.GetId();
}

template <class T> const CNamedRef& RecordIdOf(const T& element)
{
    if constexpr (std::is_base_of_v<CNamedRef, T>)
        return element;
    else
        return element.GetId();
}

// The engine's growable table of pointers to heap objects of one class, with a 16-bit count and
// capacity. An owning array (the default) deletes its elements when destroyed. Operations that need
// more of T than deletion are only compiled for the element classes that use them:
//   Serialize, SaveWorld          T(), T::Serialize(CSerializer*, int version, bool writing)
//   CopyFrom                      T::Clone() returning a new T*
//   VisitRefs                     T::VisitDependencies(CReferenceVisitor*)
//   SaveWorldRecords              T::WriteRecord(CWorld*, CPdbWriter*, uint16_t& recordId, CSerializer*, int)
//   picture additions             T::CountWorldPictures, T::SaveWorldNames, T::LoadNames (picture lists)
//   the searches by id and world  a record id (see RecordIdOf)
template <class T> class CGameArray
{
public:
    static constexpr int kMaxCount = 0xFFFF;

    explicit CGameArray(int nStep)
        : m_nStep(ClampStep(nStep)), m_nCapacity(m_nStep), m_pItems(new T*[m_nStep]())
    {
    }

    ~CGameArray()
    {
        if (m_bOwnsItems)
            DeleteElements();
        delete[] m_pItems;
    }

    CGameArray(const CGameArray&) = delete;
    CGameArray& operator=(const CGameArray&) = delete;

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    // No range test: 0 <= index < count is the caller's duty.
    T*& GetAt(int nIndex) { return m_pItems[nIndex]; }
    T* GetAt(int nIndex) const { return m_pItems[nIndex]; }

    // The new count; 0 when the array is full (65,535 elements) and the element was not taken.
    int Add(T* pElement)
    {
        if (!EnsureSpace())
            return 0;
        m_pItems[m_nCount++] = pElement;
        return m_nCount;
    }

    // A negative index counts as 0; an index at or past the count appends.
    void InsertAt(T* pElement, int nIndex)
    {
        if (nIndex < 0)
            nIndex = 0;
        if (nIndex >= m_nCount)
        {
            Add(pElement);
            return;
        }
        if (!EnsureSpace())
            return;
        for (int i = m_nCount; i > nIndex; --i)
            m_pItems[i] = m_pItems[i - 1];
        m_pItems[nIndex] = pElement;
        ++m_nCount;
    }

    // At a uniformly chosen position 0..count.
    void AddAtRandom(T* pElement, CRandom* pRandom)
    {
        if (m_nCount == 0 || !pRandom)
            Add(pElement);
        else
            InsertAt(pElement, pRandom->Random(m_nCount + 1));
    }

    // The removed element (not deleted), or null when the index is out of range.
    T* RemoveAt(int nIndex)
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        T* pElement = m_pItems[nIndex];
        for (int i = nIndex + 1; i < m_nCount; ++i)
            m_pItems[i - 1] = m_pItems[i];
        --m_nCount;
        return pElement;
    }

    void Remove(const T* pElement) { RemoveAt(IndexOf(pElement)); }

    T* Pop() { return m_nCount ? RemoveAt(m_nCount - 1) : nullptr; }

    int IndexOf(const T* pElement) const
    {
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pItems[i] == pElement)
                return i;
        }
        return -1;
    }

    // 1 when the first slot holding the old element now holds the new one; neither is deleted.
    int ReplaceElement(const T* pOld, T* pNew)
    {
        const int nIndex = IndexOf(pOld);
        if (nIndex < 0)
            return 0;
        m_pItems[nIndex] = pNew;
        return 1;
    }

    void Swap(int nFirst, int nSecond)
    {
        if (nFirst < 0 || nFirst >= m_nCount || nSecond < 0 || nSecond >= m_nCount || nFirst == nSecond)
        {
            DebugHalt("CGameArray::Swap: bad index");
            return;
        }
        T* pFirst = m_pItems[nFirst];
        m_pItems[nFirst] = m_pItems[nSecond];
        m_pItems[nSecond] = pFirst;
    }

    // The first element whose record id is the name; the hash is compared before any text.
    T* FindByName(const char* pName) const
    {
        if (!pName)
            return nullptr;
        const uint16_t nHash = HashName(pName);
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pItems[i] && RecordIdOf(*m_pItems[i]).Matches(pName, nHash))
                return m_pItems[i];
        }
        return nullptr;
    }

    // Deletes this array's elements, then appends a clone of each of the other's.
    void CopyFrom(const CGameArray& other)
    {
        if (&other == this)
            return;
        RemoveAll();
        for (int i = 0; i < other.m_nCount; ++i)
            Add(other.m_pItems[i] ? other.m_pItems[i]->Clone() : nullptr);
    }

    // Deletes the elements whatever the owns flag says; count 0, one grow step of capacity.
    void RemoveAll()
    {
        DeleteElements();
        NewTable(m_nStep);
    }

    // Deletes the elements that the test picks, whatever the owns flag says; the others keep their order.
    template <class TPick> void DeleteWhere(TPick pick)
    {
        for (int i = m_nCount - 1; i >= 0; --i)
        {
            if (pick(*m_pItems[i]))
                delete RemoveAt(i);
        }
    }

    // A new table of one grow step; no element is deleted.
    void Reset() { NewTable(m_nStep); }

    // An owning array deletes its elements; then a new table of the low 16 bits of the capacity.
    void ResetCapacity(int nCapacity)
    {
        if (m_bOwnsItems)
            RemoveAll();
        NewTable(static_cast<uint16_t>(nCapacity));
    }

    // An owning array deletes its elements; every slot null, count 0, the table kept.
    void ClearSlots()
    {
        for (int i = 0; i < m_nCapacity; ++i)
        {
            if (m_bOwnsItems && i < m_nCount)
                delete m_pItems[i];
            m_pItems[i] = nullptr;
        }
        m_nCount = 0;
    }

    void SetOwnsItems(int bOwns) { m_bOwnsItems = bOwns != 0; }

    void VisitRefs(CReferenceVisitor* pPackage)
    {
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pItems[i])
                m_pItems[i]->VisitDependencies(pPackage);
        }
    }

    // A 16-bit count, then each element writes or reads itself. Reading appends. A count that would take
    // the array past 65,535 elements fails the record; an element whose reading fails is kept and ends
    // the reading.
    bool Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
    {
        if (!pSerializer)
        {
            DebugHalt("CGameArray::Serialize: no serializer");
            return false;
        }
        if (bWriting)
        {
            uint16_t nCount = m_nCount;
            pSerializer->Short(nCount);
            for (int i = 0; i < m_nCount && !pSerializer->HasFailed(); ++i)
            {
                if (!m_pItems[i])
                {
                    DebugHalt("CGameArray::Serialize: empty slot");
                    return pSerializer->Fail();
                }
                m_pItems[i]->Serialize(pSerializer, nVersion, true);
            }
            return !pSerializer->HasFailed();
        }
        int nRead = 0;
        if (!ReadCount(pSerializer, nRead))
            return false;
        for (int i = 0; i < nRead; ++i)
        {
            T* pElement = new T;
            pElement->Serialize(pSerializer, nVersion, false);
            Add(pElement);
            if (pSerializer->HasFailed())
                return false;
        }
        return true;
    }

    // The number of elements whose record id belongs to the world.
    template <class TWorld = CWorld> uint16_t CountInWorld(const TWorld* pWorld) const
    {
        uint16_t nCount = 0;
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pItems[i] && RecordIdOf(*m_pItems[i]).IsInWorld(pWorld))
                ++nCount;
        }
        return nCount;
    }

    // The list format restricted to the world's elements.
    template <class TWorld = CWorld>
    bool SaveWorld(const TWorld* pWorld, CSerializer* pSerializer, int nVersion)
    {
        if (!pSerializer)
        {
            DebugHalt("CGameArray::SaveWorld: no serializer");
            return false;
        }
        uint16_t nCount = CountInWorld(pWorld);
        pSerializer->Short(nCount);
        int nWritten = 0;
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pItems[i] && RecordIdOf(*m_pItems[i]).IsInWorld(pWorld))
            {
                m_pItems[i]->Serialize(pSerializer, nVersion, true);
                ++nWritten;
            }
        }
        if (nWritten != nCount)
            DebugHalt("CGameArray::SaveWorld: count changed");
        return !pSerializer->HasFailed();
    }

    template <class TWorld = CWorld> bool WriteWorldCount(const TWorld* pWorld, CSerializer* pSerializer, int)
    {
        if (!pSerializer)
        {
            DebugHalt("CGameArray::WriteWorldCount: no serializer");
            return false;
        }
        uint16_t nCount = CountInWorld(pWorld);
        return pSerializer->Short(nCount);
    }

    // Each element of the world writes its own records, taking their ids from the counter.
    template <class TWorld = CWorld>
    void SaveWorldRecords(TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecordId, CSerializer* pSerializer,
                          int nVersion)
    {
        for (int i = 0; i < m_nCount; ++i)
        {
            if (m_pItems[i] && RecordIdOf(*m_pItems[i]).IsInWorld(pWorld))
                m_pItems[i]->WriteRecord(pWorld, pWriter, nRecordId, pSerializer, nVersion);
        }
    }

    // Elements of other worlds to whose picture sets this world adds names.
    template <class TWorld = CWorld> uint16_t CountPictureAdditions(TWorld* pWorld) const
    {
        uint16_t nCount = 0;
        for (int i = 0; i < m_nCount; ++i)
        {
            if (IsPictureAddition(m_pItems[i], pWorld))
                ++nCount;
        }
        return nCount;
    }

    // A 16-bit count; for each such element its id and the world's names in its set.
    template <class TWorld = CWorld>
    bool SavePictureAdditions(TWorld* pWorld, CSerializer* pSerializer, int nVersion)
    {
        if (!pSerializer)
        {
            DebugHalt("CGameArray::SavePictureAdditions: no serializer");
            return false;
        }
        uint16_t nCount = CountPictureAdditions(pWorld);
        pSerializer->Short(nCount);
        int nWritten = 0;
        for (int i = 0; i < m_nCount; ++i)
        {
            if (IsPictureAddition(m_pItems[i], pWorld))
            {
                RecordIdOf(*m_pItems[i]).CNamedRef::Serialize(pSerializer, true);
                m_pItems[i]->SaveWorldNames(pWorld, pSerializer, nVersion);
                ++nWritten;
            }
        }
        if (nWritten != nCount)
            DebugHalt("CGameArray::SavePictureAdditions: count changed");
        return !pSerializer->HasFailed();
    }

    // Appends the stored names to the elements they name. The names for an id that names no element are
    // read and dropped, so the reading stays in step with the record.
    bool LoadPictureAdditions(CSerializer* pSerializer, int nVersion)
    {
        if (!pSerializer)
        {
            DebugHalt("CGameArray::LoadPictureAdditions: no serializer");
            return false;
        }
        if (nVersion < kVersionPictureAdditions)
            return true;
        uint16_t nCount = 0;
        if (!pSerializer->Short(nCount))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            char* pId = nullptr;
            if (!pSerializer->CString(pId))
                return false;
            T* pElement = FindByName(pId);
            std::free(pId);
            // An owner that the base worlds no longer have: its names are read and dropped.
            if (pElement)
            {
                pElement->LoadNames(pSerializer, nVersion);
            }
            else
            {
                CStrArray dropped(4);
                dropped.Serialize(pSerializer, false);
            }
            if (pSerializer->HasFailed())
                return false;
        }
        return true;
    }

private:
    static uint16_t ClampStep(int nStep)
    {
        if (nStep < 1)
            return 1;
        return static_cast<uint16_t>(nStep > kMaxCount ? kMaxCount : nStep);
    }

    template <class TWorld> static bool IsPictureAddition(const T* pElement, TWorld* pWorld)
    {
        return pElement && !RecordIdOf(*pElement).IsInWorld(pWorld) &&
               pElement->CountWorldPictures(pWorld) != 0;
    }

    // Growth by one step, up to the 16-bit limit; reaching it is a consistency failure.
    bool EnsureSpace()
    {
        if (m_nCount < m_nCapacity)
            return true;
        if (m_nCapacity >= kMaxCount)
        {
            DebugHalt("CGameArray: full");
            return false;
        }
        const int nWanted = m_nCapacity + m_nStep;
        Grow(nWanted > kMaxCount ? kMaxCount : nWanted);
        return true;
    }

    void DeleteElements()
    {
        for (int i = 0; i < m_nCount; ++i)
        {
            delete m_pItems[i];
            m_pItems[i] = nullptr;
        }
        m_nCount = 0;
    }

    void Grow(int nCapacity)
    {
        T** pItems = new T*[nCapacity]();
        for (int i = 0; i < m_nCapacity; ++i)
            pItems[i] = m_pItems[i];
        delete[] m_pItems;
        m_pItems = pItems;
        m_nCapacity = static_cast<uint16_t>(nCapacity);
    }

    void NewTable(uint16_t nCapacity)
    {
        delete[] m_pItems;
        m_pItems = new T*[nCapacity]();
        m_nCapacity = nCapacity;
        m_nCount = 0;
    }

    // Reads a list count and makes room for it once; a count that would pass 65,535 elements fails the
    // record and leaves the cursor on it.
    bool ReadCount(CSerializer* pSerializer, int& nRead)
    {
        const uint32_t nCountAt = pSerializer->GetOffset();
        uint16_t nStored = 0;
        if (!pSerializer->Short(nStored))
            return false;
        const int nTotal = m_nCount + nStored;
        if (nTotal > kMaxCount)
        {
            pSerializer->Seek(static_cast<int>(nCountAt));
            return pSerializer->Fail();
        }
        if (nTotal >= m_nCapacity && m_nCapacity < kMaxCount)
            Grow(nTotal + m_nStep > kMaxCount ? kMaxCount : nTotal + m_nStep);
        nRead = nStored;
        return true;
    }

    uint16_t m_nStep;
    uint16_t m_nCount = 0;
    uint16_t m_nCapacity;
    T** m_pItems;
    bool m_bOwnsItems = true;
};
