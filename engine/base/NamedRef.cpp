/*
 * Keeps record ids with two cached 16-bit hashes, and a growable table of heap texts. A change of
 * the stored name must renew both hashes, because Matches, Equals and IsInWorld reject on a hash
 * difference before they look at the text. The table passes raw pointers: Add takes a text over,
 * RemoveAt and its callers give one back unfreed, and RemoveAll frees what is left. Growth goes
 * through Reserve, which holds the capacity within 16 bits.
 */
#include "engine/base/NamedRef.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/world/World.h"

#include <cstdlib>

namespace
{
// A character as the hashes take it: widened with its sign, as 32-bit bits.
uint32_t HashChar(char c)
{
    // A byte of 0xE9 becomes 0xFFFFFFE9, so characters above 127 also flip the upper hash bits.
    // The unsigned result keeps the later left shifts well defined.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
}
} // namespace

bool FitsAnId(const char* pText)
{
    if (!pText)
        return true;
    // Reads at most 256 characters: a 255-character text has its NUL at index 255 and passes, a
    // 256-character one fails without being scanned further.
    for (int i = 0; i <= kMaxIdLength; ++i)
        if (pText[i] == 0)
            return true;
    return false;
}

uint16_t HashName(const char* pName)
{
    if (!pName)
        return 0;
    // Seeded with the length, then each character is mixed in at a shift that cycles through 0 to
    // 10. For "ab": 2 ^ 97 = 99, then 99 ^ (98 << 1) = 167.
    uint32_t nHash = static_cast<uint16_t>(StrLen(pName));
    int nShift = 0;
    for (const char* p = pName; *p; ++p)
    {
        nHash = (nHash ^ (HashChar(*p) << nShift)) & 0xFFFF;
        nShift = (nShift + 1) % 11;
    }
    return static_cast<uint16_t>(nHash);
}

uint16_t HashNamePrefix(const char* pName)
{
    if (!pName)
        return 0;
    // Unlike HashName this starts from 0, not the length, so ids of different lengths in one world
    // share the value. The two hashes are not interchangeable.
    uint32_t nHash = 0;
    for (int i = 0; i < kWorldPrefixLength && pName[i]; ++i)
        nHash = (nHash ^ (HashChar(pName[i]) << i)) & 0xFFFF;
    return static_cast<uint16_t>(nHash);
}

CNamedRef::~CNamedRef()
{
    Clear();
}

void CNamedRef::SetName(const char* pText)
{
    // Copy before freeing: the text may be this reference's own name.
    char* pNew = StrDup(pText);
    std::free(m_pName);
    m_pName = pNew;
    UpdateHashes();
}

void CNamedRef::Serialize(CSerializer* pSerializer, bool)
{
    if (!pSerializer)
    {
        DebugHalt("CNamedRef::Serialize: no serializer");
        return;
    }
    pSerializer->CString(m_pName);
    // CString works on the field itself, not through SetName, so the hashes have to be renewed
    // here.
    UpdateHashes();
}

void CNamedRef::CopyFrom(const CNamedRef& other)
{
    SetName(other.m_pName);
}

void CNamedRef::AssignFrom(const CNamedRef& other)
{
    SetName(other.m_pName);
}

void CNamedRef::SetNameText(const char* pText)
{
    SetName(pText);
}

void CNamedRef::Clear()
{
    std::free(m_pName);
    m_pName = nullptr;
    m_nHash = 0;
    m_nPrefixHash = 0;
}

void CNamedRef::UpdateHashes()
{
    m_nHash = HashName(m_pName);
    m_nPrefixHash = HashNamePrefix(m_pName);
}

void CNamedRef::VerifyHashes()
{
    // The old values are saved first because UpdateHashes overwrites them; the fresh hashes stay
    // in place even when the check fails.
    const uint16_t nHash = m_nHash;
    const uint16_t nPrefixHash = m_nPrefixHash;
    UpdateHashes();
    if (nHash != m_nHash || nPrefixHash != m_nPrefixHash)
        DebugHalt("CNamedRef: stale hash");
}

bool CNamedRef::Matches(const char* pText, uint16_t nHash) const
{
    if (!pText)
    {
        DebugHalt("CNamedRef::Matches: null text");
        return false;
    }
    // Different ids can share a 16-bit hash, so an equal hash still needs the text comparison. The
    // caller's hash must come from HashName on the same text.
    return nHash == m_nHash && StrCmp(m_pName, pText) == 0;
}

bool CNamedRef::Equals(const CNamedRef* pOther) const
{
    if (!pOther)
    {
        DebugHalt("CNamedRef::Equals: null reference");
        return false;
    }
    return pOther->m_nHash == m_nHash && StrCmp(m_pName, pOther->m_pName) == 0;
}

bool CNamedRef::NameIs(const char* pText) const
{
    if (!pText)
    {
        DebugHalt("CNamedRef::NameIs: null text");
        return false;
    }
    return StrCmp(m_pName, pText) == 0;
}

bool CNamedRef::NameEquals(const char* pText) const
{
    return pText && StrCmp(m_pName, pText) == 0;
}

bool CNamedRef::HasPrefix(const char* pPrefix) const
{
    return StrNCmp(m_pName, pPrefix, kWorldPrefixLength) == 0;
}

bool CNamedRef::IsInWorld(const char* pPrefix, uint16_t nPrefixHash) const
{
    return m_nPrefixHash == nPrefixHash && HasPrefix(pPrefix);
}

void CNamedRef::RebaseToCurrentWorld()
{
    CWorld* pWorld = g_pEditorHost ? g_pEditorHost->GetCurrentWorld() : nullptr;
    if (!pWorld)
        return;
    CGameString copy(m_pName);
    // With the current prefix "base_", "isle_water" loses five characters and becomes
    // "base_water", and plain "water" becomes "base_water" too. An id that already has the prefix
    // keeps its text.
    if (StrNCmp(copy.GetString(), pWorld->GetPrefix(), kWorldPrefixLength) != 0)
    {
        if (copy.GetLength() > 4 && copy.GetAt(4) == '_')
            copy.Delete(0, kWorldPrefixLength);
        copy.Insert(0, pWorld->GetPrefix());
    }
    SetName(copy.GetString());
}

namespace
{
uint16_t ClampStep(int nStep)
{
    // A step of at least 1 means that the table is never empty and that Grow makes progress.
    if (nStep < 1)
        return 1;
    return static_cast<uint16_t>(nStep > CStrArray::kMaxCount ? CStrArray::kMaxCount : nStep);
}
} // namespace

// The capacity and the table size both read m_nStep, so that member must stay declared before
// them.
CStrArray::CStrArray(int nStep)
    : m_nStep(ClampStep(nStep)), m_nCapacity(m_nStep), m_pItems(new char*[m_nStep]())
{
}

CStrArray::~CStrArray()
{
    if (m_bOwns)
        RemoveAll();
    // After RemoveAll this releases the fresh table that Reset has just allocated.
    delete[] m_pItems;
}

bool CStrArray::Reserve(int nCapacity)
{
    // Never shrinks. On false the old table is untouched.
    if (nCapacity <= m_nCapacity)
        return true;
    if (nCapacity > kMaxCount)
        return false;
    char** pItems = new char*[nCapacity]();
    for (int i = 0; i < m_nCapacity; ++i)
        pItems[i] = m_pItems[i];
    delete[] m_pItems;
    m_pItems = pItems;
    m_nCapacity = static_cast<uint16_t>(nCapacity);
    return true;
}

bool CStrArray::Grow()
{
    if (m_nCapacity >= kMaxCount)
        return false;
    // The last growth is cut to the limit: capacity 65,530 with step 10 gives 65,535, not 65,540,
    // which would not fit the 16-bit field.
    const int nWanted = m_nCapacity + m_nStep;
    return Reserve(nWanted > kMaxCount ? kMaxCount : nWanted);
}

bool CStrArray::EnsureSpace()
{
    return m_nCount < m_nCapacity || Grow();
}

bool CStrArray::Add(char* pText)
{
    if (!EnsureSpace())
    {
        DebugHalt("CStrArray: full");
        return false;
    }
    m_pItems[m_nCount++] = pText;
    return true;
}

bool CStrArray::InsertAt(char* pText, int nIndex)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex >= m_nCount)
        return Add(pText);
    if (!EnsureSpace())
    {
        DebugHalt("CStrArray: full");
        return false;
    }
    // Moves from the end downwards, so that no pointer is overwritten before it has been copied
    // up.
    for (int i = m_nCount; i > nIndex; --i)
        m_pItems[i] = m_pItems[i - 1];
    m_pItems[nIndex] = pText;
    ++m_nCount;
    return true;
}

char* CStrArray::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    // Ownership passes to the caller. The later items close the gap and keep their order.
    char* pText = m_pItems[nIndex];
    for (int i = nIndex + 1; i < m_nCount; ++i)
        m_pItems[i - 1] = m_pItems[i];
    --m_nCount;
    return pText;
}

char* CStrArray::RemoveText(const char* pText)
{
    // Finds by content, so the returned pointer is the stored text and not the argument.
    const int nIndex = Find(pText);
    return nIndex < 0 ? nullptr : RemoveAt(nIndex);
}

int CStrArray::Find(const char* pText) const
{
    for (int i = 0; i < m_nCount; ++i)
    {
        if (StrCmp(m_pItems[i], pText) == 0)
            return i;
    }
    return -1;
}

bool CStrArray::ReplaceElement(char* pOld, char* pNew)
{
    for (int i = 0; i < m_nCount; ++i)
    {
        // Compares pointers, not contents, and swaps only the first match. The old text is not
        // freed; it stays the caller's.
        if (m_pItems[i] == pOld)
        {
            m_pItems[i] = pNew;
            return true;
        }
    }
    return false;
}

char* CStrArray::Pop()
{
    return m_nCount ? RemoveAt(m_nCount - 1) : nullptr;
}

void CStrArray::RemoveAll()
{
    for (int i = 0; i < m_nCount; ++i)
    {
        std::free(m_pItems[i]);
        m_pItems[i] = nullptr;
    }
    m_nCount = 0;
    Reset();
}

void CStrArray::Reset()
{
    // The texts must already be freed or held elsewhere, since their pointers are lost with the
    // table.
    delete[] m_pItems;
    m_pItems = new char*[m_nStep]();
    m_nCapacity = m_nStep;
    m_nCount = 0;
}

void CStrArray::CopyFrom(const CStrArray& other)
{
    // Copying onto itself would free the source texts before they were read.
    if (&other == this)
        return;
    RemoveAll();
    for (int i = 0; i < other.m_nCount; ++i)
    {
        char* pCopy = StrDup(other.m_pItems[i]);
        if (!Add(pCopy))
        {
            std::free(pCopy);
            return;
        }
    }
}

bool CStrArray::Serialize(CSerializer* pSerializer, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CStrArray::Serialize: no serializer");
        return false;
    }
    if (bWriting)
    {
        uint16_t nCount = m_nCount;
        pSerializer->Short(nCount);
        for (int i = 0; i < m_nCount && !pSerializer->HasFailed(); ++i)
            pSerializer->CString(m_pItems[i]);
        return !pSerializer->HasFailed();
    }
    // Remembered so that a count that is too large can put the serializer back in front of it
    // before failing.
    const uint32_t nCountAt = pSerializer->GetOffset();
    uint16_t nRead = 0;
    if (!pSerializer->Short(nRead))
        return false;
    const int nTotal = m_nCount + nRead;
    if (nTotal > kMaxCount)
    {
        pSerializer->Seek(static_cast<int>(nCountAt));
        return pSerializer->Fail();
    }
    // Makes room once, with a spare step: 3 items plus 20 read at step 10 reserves 33. The cap
    // keeps the request within what Reserve accepts.
    if (nTotal >= m_nCapacity)
        Reserve(nTotal + m_nStep > kMaxCount ? kMaxCount : nTotal + m_nStep);
    for (int i = 0; i < nRead; ++i)
    {
        char* pText = nullptr;
        // A failure part way leaves the texts already read in the array.
        if (!pSerializer->CString(pText))
            return false;
        Add(pText);
    }
    return true;
}

void CStrArray::Sort()
{
    QuickSort(m_pItems, m_nCount, sizeof(char*), CompareItems);
}

int CStrArray::CompareItems(const void* a, const void* b)
{
    // The sort passes the addresses of table slots, hence one dereference to reach each text. Only
    // pointers move, so the texts stay where they are.
    return StrCmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}
