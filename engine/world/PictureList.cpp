/*
 * Keeps an ordered list of palette names that other records build on, with each name a heap copy
 * the list owns. Names enter through AddName or by appending from a serializer, and leave through
 * DeleteName or RemovePalettes, which free them. Saving goes either through SerializeNames for the
 * whole list or through SavePrefixNames for the names of one world, chosen by HasPrefix.
 */
#include "engine/world/PictureList.h"

#include "engine/base/GameString.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/imaging/PictureCatalog.h"

#include <cstdlib>

CPictureList::CPictureList() = default;

CPictureList::~CPictureList() = default;

bool CPictureList::SerializeNames(CSerializer* pSerializer, int, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CPictureList::SerializeNames: no serializer");
        return false;
    }
    // The flag and the serializer's own mode must agree, since a mismatch would read where the
    // caller meant to write, or the reverse.
    if (bWriting != pSerializer->IsWriting())
    {
        DebugHalt("CPictureList::SerializeNames: direction");
        return pSerializer->Fail();
    }
    return m_names.Serialize(pSerializer, bWriting);
}

// A null name or null prefix never matches, so null entries are skipped and a save without a world
// writes the count 0. With the prefix "base_", "base_red" matches and "base2" does not.
bool CPictureList::HasPrefix(const char* pName, const char* pPrefix) const
{
    return pName && pPrefix && StrNCmp(pName, pPrefix, kWorldPrefixLength) == 0;
}

uint16_t CPictureList::CountPrefixNames(const char* pPrefix) const
{
    uint16_t nCount = 0;
    for (int i = 0; i < m_names.GetCount(); ++i)
    {
        if (HasPrefix(m_names.GetAt(i), pPrefix))
            ++nCount;
    }
    return nCount;
}

uint16_t CPictureList::SavePrefixNames(const char* pPrefix, CSerializer* pSerializer)
{
    if (!pSerializer)
    {
        DebugHalt("CPictureList::SaveWorldNames: no serializer");
        return 0;
    }
    // The count precedes the names in the stream, so the list is walked twice: once to count, once
    // to write. Both passes must use the same test, or a reader would take too few or too many
    // names.
    uint16_t nCount = CountPrefixNames(pPrefix);
    pSerializer->Short(nCount);
    int nWritten = 0;
    for (int i = 0; i < m_names.GetCount(); ++i)
    {
        char* pName = m_names.GetAt(i);
        if (HasPrefix(pName, pPrefix))
        {
            pSerializer->CString(pName);
            ++nWritten;
        }
    }
    if (nWritten != nCount)
        DebugHalt("CPictureList::SaveWorldNames: count changed");
    return nCount;
}

uint16_t CPictureList::LoadNames(CSerializer* pSerializer, int)
{
    if (!pSerializer)
    {
        DebugHalt("CPictureList::LoadNames: no serializer");
        return 0;
    }
    // Reading appends, so the number read is the growth of the list: 3 names before and 5 after
    // give 2.
    const int nBefore = m_names.GetCount();
    if (!m_names.Serialize(pSerializer, false))
        return 0;
    return static_cast<uint16_t>(m_names.GetCount() - nBefore);
}

const char* CPictureList::GetName(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_names.GetCount())
    {
        DebugHalt("CPictureList::GetName: bad index");
        return nullptr;
    }
    return m_names.GetAt(nIndex);
}

const char* CPictureList::AddName(const char* pText)
{
    // Null text is stored as an empty name. The copy is freed here if the list refuses it;
    // otherwise the returned pointer stays valid only until that name is removed.
    char* pCopy = StrDup(pText ? pText : "");
    if (!m_names.Add(pCopy))
    {
        std::free(pCopy);
        return nullptr;
    }
    return pCopy;
}

bool CPictureList::DeleteName(const char* pText)
{
    // RemoveText takes the entry out and hands back the stored pointer, which is then freed;
    // pointers to it from AddName or GetName dangle afterwards.
    char* pName = m_names.RemoveText(pText);
    if (!pName)
        return false;
    std::free(pName);
    return true;
}

bool CPictureList::HasName(const char* pText) const
{
    if (!pText)
    {
        DebugHalt("CPictureList::HasName: no text");
        return false;
    }
    // Find gives an index, so 0 is a hit on the first entry.
    return m_names.Find(pText) >= 0;
}

void CPictureList::RemovePalettes(CPictureCatalog* pCatalog)
{
    while (m_names.GetCount() > 0)
    {
        // Each pass shortens the list by one, null entries included, so the loop ends. The name is
        // freed only after the catalogue has used it, and without a catalogue the list is still
        // emptied.
        char* pName = m_names.RemoveAt(0);
        if (pCatalog && pName && pName[0])
            pCatalog->RemovePalette(pName);
        std::free(pName);
    }
}
