#pragma once
#include <cstdint>

class CSerializer;

// Characters of a record id that name its world: the four-letter world id and '_'.
constexpr int kWorldPrefixLength = 5;
// The longest record id a world holds; a longer text (a script's, say) names no record.
constexpr int kMaxIdLength = 255;

// True when the text is no longer than a record id may be (null and empty texts are).
bool FitsAnId(const char* pText);

// 16-bit hash of a whole id; 0 for null. Characters count as signed 8-bit values.
uint16_t HashName(const char* pName);
// 16-bit hash of at most the first five characters (the world prefix); 0 for null.
uint16_t HashNamePrefix(const char* pName);

// A record id ("base_water") with the hashes of the whole id and of its world prefix. The base of the
// named records; every new name, whatever the path, goes through the virtual SetName.
class CNamedRef
{
public:
    CNamedRef() = default;
    virtual ~CNamedRef();
    CNamedRef(const CNamedRef&) = delete;
    CNamedRef& operator=(const CNamedRef&) = delete;

    // The new name is a copy of the text (null for null); both hashes follow it.
    virtual void SetName(const char* pText);
    // The name as a NUL-terminated text; an empty stored text reads as no name.
    virtual void Serialize(CSerializer* pSerializer, bool bWriting);
    virtual void CopyFrom(const CNamedRef& other);
    virtual void AssignFrom(const CNamedRef& other);
    virtual void SetNameText(const char* pText);

    void Clear();
    const char* GetName() const { return m_pName; }
    uint16_t GetHash() const { return m_nHash; }
    uint16_t GetPrefixHash() const { return m_nPrefixHash; }
    void UpdateHashes();
    // Recomputes the hashes; a stored hash that differed is a consistency failure.
    void VerifyHashes();
    bool IsEmpty() const { return !m_pName || !m_pName[0]; }

    // Hash first, then text. A null text is a consistency failure and gives false.
    bool Matches(const char* pText, uint16_t nHash) const;
    bool Equals(const CNamedRef* pOther) const;
    bool NameIs(const char* pText) const;
    // As NameIs, but a null text is a quiet false.
    bool NameEquals(const char* pText) const;
    // The first five characters equal those of the prefix.
    bool HasPrefix(const char* pPrefix) const;
    // The id belongs to the world whose prefix text ("base_") and its HashNamePrefix are given.
    bool IsInWorld(const char* pPrefix, uint16_t nPrefixHash) const;
    // The world gives its prefix through GetPrefix() (const char*) and GetPrefixHash().
    template <class TWorld> bool IsInWorld(const TWorld* pWorld) const
    {
        return pWorld && IsInWorld(pWorld->GetPrefix(), pWorld->GetPrefixHash());
    }
    // Editor: puts the prefix of the editor's current world in place of the id's world prefix (or in front
    // of an id without one). Nothing happens when no editor runs or it has no current world.
    void RebaseToCurrentWorld();

private:
    char* m_pName = nullptr; // malloc text; null for no name
    uint16_t m_nHash = 0;
    uint16_t m_nPrefixHash = 0;
};

// The engine's owned array of malloc texts, laid out as the owned pointer array.
class CStrArray
{
public:
    static constexpr int kMaxCount = 0xFFFF;

    explicit CStrArray(int nStep);
    ~CStrArray();
    CStrArray(const CStrArray&) = delete;
    CStrArray& operator=(const CStrArray&) = delete;

    void SetOwnsItems(bool bOwns) { m_bOwns = bOwns; }
    // False when the table is at its 16-bit limit.
    bool Grow();
    bool EnsureSpace();
    // The array takes the text over; false (text not taken) when the array is full.
    bool Add(char* pText);
    // A negative index counts as 0; an index at or past the count appends.
    bool InsertAt(char* pText, int nIndex);
    // The removed text (not freed), or null when the index is out of range.
    char* RemoveAt(int nIndex);
    char* RemoveText(const char* pText);
    int Find(const char* pText) const;
    bool ReplaceElement(char* pOld, char* pNew);
    char* Pop();
    int GetCount() const { return m_nCount; }
    // No range test: 0 <= index < count is the caller's duty.
    char*& GetAt(int nIndex) { return m_pItems[nIndex]; }
    char* const& GetAt(int nIndex) const { return m_pItems[nIndex]; }
    char** GetPtrAt(int nIndex) { return &m_pItems[nIndex]; }
    void SetAt(int nIndex, char* pText) { m_pItems[nIndex] = pText; }
    // Frees every text (whatever the owns flag says); count 0, one grow step of capacity.
    void RemoveAll();
    // A new table of one grow step; no text is freed.
    void Reset();
    void CopyFrom(const CStrArray& other);
    // A 16-bit count, then each text with its NUL. Reading appends; an empty stored text becomes a null
    // item. A count that would take the array past 65,535 items fails the record.
    bool Serialize(CSerializer* pSerializer, bool bWriting);
    void Sort();
    static int CompareItems(const void* a, const void* b);

private:
    bool Reserve(int nCapacity);

    uint16_t m_nStep;
    uint16_t m_nCount = 0;
    uint16_t m_nCapacity;
    char** m_pItems;
    bool m_bOwns = true;
};
