#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/RetiredThings.h"

#include <cstdint>
#include <cstring>
#include <memory>

class CGame;
class CWorld;

// What the world record tables share. An element class T holds its id (a CNamedRef, reached through
// RecordIdOf: T::GetId() or T itself) and offers T() and
// T::Serialize(CSerializer*, int version, bool writing), whose first call writes or checks the element
// marker. A table record is its table marker, a zero byte, a 16-bit count and the elements; alignment
// counts from the start of the record.

// The first number a unique id tries, and the last.
constexpr unsigned kFirstUniqueIdNumber = 2;
constexpr unsigned kLastUniqueIdNumber = 99;
// The only world that stores the fixed tables (attributes, skills, races).
constexpr const char* kBaseWorldPrefix = "base_";

// The first element whose id is exactly the text (the hash compared first); null for a null text or none.
template <class T> T* FindRecordById(const CGameArray<T>& list, const char* pId)
{
    return list.FindByName(pId);
}

// The base followed by the first number from 2 to 99 for which isTaken(candidate) is false; when all are
// taken, the base followed by 99. The base itself is not tested.
template <class TIsTaken> void MakeUniqueRecordId(const char* pBase, CGameString& result, TIsTaken isTaken)
{
    const char* pText = pBase ? pBase : "";
    for (unsigned n = kFirstUniqueIdNumber; n <= kLastUniqueIdNumber; ++n)
    {
        result.Format("%s%u", pText, n);
        if (!isTaken(result.GetString()))
            return;
    }
}

template <class T> void MakeUniqueRecordId(const CGameArray<T>& list, const char* pBase, CGameString& result)
{
    MakeUniqueRecordId(pBase, result, [&list](const char* pId) { return list.FindByName(pId) != nullptr; });
}

// Reads one element and appends it. A damaged element is deleted and fails; false also when the list is
// full.
template <class T> bool ReadRecordElement(CGameArray<T>& list, CSerializer* pSerializer, int nVersion)
{
    T* pElement = new T;
    pElement->Serialize(pSerializer, nVersion, false);
    if (pSerializer->HasFailed() || !list.Add(pElement))
    {
        delete pElement;
        return false;
    }
    return true;
}

// A record of the database attached to a serializer for as long as this object lives.
class CTableRecordReader
{
public:
    CTableRecordReader(CPdbFile* pDb, uint16_t nRecord, CSerializer* pSerializer)
        : m_pBlock(pDb && pSerializer ? pDb->ReadRecord(nRecord) : nullptr)
    {
        if (m_pBlock)
            pSerializer->AttachBlock(m_pBlock.get());
    }

    bool IsPresent() const { return m_pBlock != nullptr; }

private:
    std::unique_ptr<CMemBlock> m_pBlock;
};

// Reads the table record at the counter (and advances it past that record): table marker and count,
// then the count elements; with picture additions, the palettes the record's world adds to other worlds'
// elements follow. Loading appends. 1 when read whole; 0 for a missing or damaged record, the elements
// read before the damage staying in the list.
template <bool bPictureAdditions, class T>
int LoadTableRecordOf(CGameArray<T>& list, uint8_t nTableTag, CPdbFile* pDb, uint16_t& nRecord,
                      CSerializer* pSerializer, int nVersion)
{
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("LoadTableRecord: no database");
        return 0;
    }
    CTableRecordReader record(pDb, nThis, pSerializer);
    uint16_t nCount = 0;
    if (!record.IsPresent() || !pSerializer->Tag(nTableTag) || !pSerializer->Short(nCount))
        return 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (!ReadRecordElement(list, pSerializer, nVersion))
            return 0;
    }
    if constexpr (bPictureAdditions)
        return list.LoadPictureAdditions(pSerializer, nVersion) ? 1 : 0;
    return 1;
}

template <class T>
int LoadTableRecord(CGameArray<T>& list, uint8_t nTableTag, CPdbFile* pDb, uint16_t& nRecord,
                    CSerializer* pSerializer, int nVersion)
{
    return LoadTableRecordOf<false>(list, nTableTag, pDb, nRecord, pSerializer, nVersion);
}

// A table record of picture-list elements (LoadTableRecord with the picture additions).
template <class T>
int LoadPictureTableRecord(CGameArray<T>& list, uint8_t nTableTag, CPdbFile* pDb, uint16_t& nRecord,
                           CSerializer* pSerializer, int nVersion)
{
    return LoadTableRecordOf<true>(list, nTableTag, pDb, nRecord, pSerializer, nVersion);
}

// Queues the table record of the world's elements at the counter and advances it; with picture
// additions, the palettes the world adds to other worlds' elements follow them. 1 when written.
template <bool bPictureAdditions, class T, class TWorld>
int SaveTableRecordOf(CGameArray<T>& list, uint8_t nTableTag, const TWorld* pWorld, CPdbWriter* pWriter,
                      uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    const uint16_t nThis = nRecord++;
    if (!pWriter || !pSerializer)
    {
        DebugHalt("SaveTableRecord: no writer");
        return 0;
    }
    pSerializer->Rewind();
    pSerializer->Tag(nTableTag);
    if (!list.SaveWorld(pWorld, pSerializer, nVersion))
        return 0;
    if constexpr (bPictureAdditions)
    {
        if (!list.SavePictureAdditions(pWorld, pSerializer, nVersion))
            return 0;
    }
    pWriter->AddRecord(nThis, pSerializer);
    return 1;
}

template <class T, class TWorld>
int SaveTableRecord(CGameArray<T>& list, uint8_t nTableTag, const TWorld* pWorld, CPdbWriter* pWriter,
                    uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    return SaveTableRecordOf<false>(list, nTableTag, pWorld, pWriter, nRecord, pSerializer, nVersion);
}

// A table record of picture-list elements (SaveTableRecord with the picture additions).
template <class T, class TWorld>
int SavePictureTableRecord(CGameArray<T>& list, uint8_t nTableTag, const TWorld* pWorld, CPdbWriter* pWriter,
                           uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    return SaveTableRecordOf<true>(list, nTableTag, pWorld, pWriter, nRecord, pSerializer, nVersion);
}

// Tables with one record per element: the table record (marker and count) at the counter, then one
// record per element. The counter passes every record the table record counts, also when one fails.
template <class T>
int LoadElementRecords(CGameArray<T>& list, uint8_t nTableTag, CPdbFile* pDb, uint16_t& nRecord,
                       CSerializer* pSerializer, int nVersion)
{
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("LoadElementRecords: no database");
        return 0;
    }
    uint16_t nCount = 0;
    {
        CTableRecordReader record(pDb, nThis, pSerializer);
        if (!record.IsPresent() || !pSerializer->Tag(nTableTag) || !pSerializer->Short(nCount))
            return 0;
    }
    const uint16_t nFirst = nRecord;
    nRecord = static_cast<uint16_t>(nRecord + nCount);
    for (int i = 0; i < nCount; ++i)
    {
        CTableRecordReader record(pDb, static_cast<uint16_t>(nFirst + i), pSerializer);
        if (!record.IsPresent() || !ReadRecordElement(list, pSerializer, nVersion))
            return 0;
    }
    return 1;
}

template <class T, class TWorld>
int SaveElementRecords(const CGameArray<T>& list, uint8_t nTableTag, const TWorld* pWorld,
                       CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    if (!pWriter || !pSerializer)
    {
        DebugHalt("SaveElementRecords: no writer");
        ++nRecord;
        return 0;
    }
    pSerializer->Rewind();
    pSerializer->Tag(nTableTag);
    uint16_t nCount = list.CountInWorld(pWorld);
    pSerializer->Short(nCount);
    if (pSerializer->HasFailed())
    {
        ++nRecord;
        return 0;
    }
    pWriter->AddRecord(nRecord++, pSerializer);
    int nResult = 1;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        T* pElement = list.GetAt(i);
        if (!pElement || !RecordIdOf(*pElement).IsInWorld(pWorld))
            continue;
        pWriter->NameElement(RecordIdOf(*pElement).GetName());
        pSerializer->Rewind();
        pElement->Serialize(pSerializer, nVersion, true);
        if (pSerializer->HasFailed())
            nResult = 0;
        else
            pWriter->AddRecord(nRecord, pSerializer);
        ++nRecord;
    }
    return nResult;
}

// Fixed tables: the built-in entries pEntries[0..n-1]. Only the world "base" stores them; every other
// world writes the table marker and the count 0.
template <class TWorld> bool IsBaseWorld(const TWorld* pWorld)
{
    return pWorld && pWorld->GetPrefix() && std::strcmp(pWorld->GetPrefix(), kBaseWorldPrefix) == 0;
}

template <class T, class TWorld>
int SaveFixedEntries(T* pEntries, int nEntries, uint8_t nTableTag, const TWorld* pWorld, CPdbWriter* pWriter,
                     uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    const uint16_t nThis = nRecord++;
    if (!pWriter || !pSerializer)
    {
        DebugHalt("SaveFixedEntries: no writer");
        return 0;
    }
    const bool bBase = IsBaseWorld(pWorld);
    pSerializer->Rewind();
    pSerializer->Tag(nTableTag);
    uint16_t nCount = static_cast<uint16_t>(bBase ? nEntries : 0);
    pSerializer->Short(nCount);
    for (int i = 0; i < nCount && !pSerializer->HasFailed(); ++i)
        pEntries[i].Serialize(pSerializer, nVersion, true);
    if (pSerializer->HasFailed())
        return 0;
    pWriter->AddRecord(nThis, pSerializer);
    return 1;
}

// A count other than 0 reads all n entries over the built-in ones, in order; 0 leaves them as they are.
// A damaged record fails; the entries read before the damage keep what they read.
template <class T>
int LoadFixedEntries(T* pEntries, int nEntries, uint8_t nTableTag, CPdbFile* pDb, uint16_t& nRecord,
                     CSerializer* pSerializer, int nVersion)
{
    const uint16_t nThis = nRecord++;
    if (!pDb || !pSerializer)
    {
        DebugHalt("LoadFixedEntries: no database");
        return 0;
    }
    CTableRecordReader record(pDb, nThis, pSerializer);
    uint16_t nCount = 0;
    if (!record.IsPresent() || !pSerializer->Tag(nTableTag) || !pSerializer->Short(nCount))
        return 0;
    if (nCount == 0)
        return 1;
    for (int i = 0; i < nEntries; ++i)
    {
        pEntries[i].Serialize(pSerializer, nVersion, false);
        if (pSerializer->HasFailed())
            return 0;
    }
    return 1;
}

// A fixed table: the owner and the kCount built-in entries, stored in one record with the table marker.
template <class T, int kCount, uint8_t kTableTag> class CFixedRecordTable
{
public:
    CFixedRecordTable(const CFixedRecordTable&) = delete;
    CFixedRecordTable& operator=(const CFixedRecordTable&) = delete;

    CGame* GetOwner() const { return m_pGame; }

    // The record at the counter, which it advances; 1 when read whole.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
    {
        return LoadFixedEntries(m_entries, kCount, kTableTag, pDb, nRecord, pSerializer, nVersion);
    }

    // The world "base" writes every entry, any other world the count 0.
    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        return SaveFixedEntries(m_entries, kCount, kTableTag, pWorld, pWriter, nRecord, pSerializer,
                                nVersion);
    }

protected:
    CFixedRecordTable() = default;
    ~CFixedRecordTable() = default;

    CGame* m_pGame = nullptr;
    T m_entries[kCount];
};

// A growing table of one list: the common operations over an owned CGameArray<T> of grow step 4.
template <class T, uint8_t kTableTag> class CRecordTable
{
public:
    static constexpr uint8_t kTag = kTableTag;

    CRecordTable() = default;
    ~CRecordTable() { Clear(); }
    CRecordTable(const CRecordTable&) = delete;
    CRecordTable& operator=(const CRecordTable&) = delete;

    void SetOwner(CGame* pGame) { m_pGame = pGame; }
    CGame* GetOwner() const { return m_pGame; }

    T* FindById(const char* pId) const { return FindRecordById(m_list, pId); }
    void MakeUniqueId(const char* pBase, CGameString& result) const
    {
        MakeUniqueRecordId(m_list, pBase, result);
    }

    // The table owns the element from now on; the new count (0 for null or a full list, the element not
    // taken).
    int Add(T* pElement)
    {
        if (!pElement)
        {
            DebugHalt("CRecordTable::Add: null element");
            return 0;
        }
        return m_list.Add(pElement);
    }

    // Takes the element out of the list, also when it was not in the list, and retires it
    // (RetireElement).
    void Remove(T* pElement)
    {
        RetireElement(m_pGame, m_list, pElement, "CRecordTable::Remove: null element");
    }

    int GetCount() const { return m_list.GetCount(); }
    // Null (a consistency failure) outside 0..count - 1.
    T* GetAt(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_list.GetCount())
        {
            DebugHalt("CRecordTable::GetAt: bad index");
            return nullptr;
        }
        return m_list.GetAt(nIndex);
    }

    void Clear() { m_list.RemoveAll(); }

    CGameArray<T>& GetList() { return m_list; }
    const CGameArray<T>& GetList() const { return m_list; }

    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
    {
        return LoadTableRecord(m_list, kTableTag, pDb, nRecord, pSerializer, nVersion);
    }

    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        return SaveTableRecord(m_list, kTableTag, pWorld, pWriter, nRecord, pSerializer, nVersion);
    }

protected:
    CGame* m_pGame = nullptr;
    CGameArray<T> m_list{4};
};
