/*
 * Keeps the items and automatic entries of one place and stores them in two formats. Serialize
 * handles the world record, which carries the entries but no items; SaveState and the two load
 * methods handle the save game, which carries the items but no entries. Both load methods end in
 * ReadState, which reads the type reference that CItem::SaveState wrote and leaves the rest to
 * CItem::LoadState, so a change of field order must be made in all of them together. A pile owns
 * what is added to it; DetachItem and MoveItemsFrom let an item leave without being deleted.
 */
#include "engine/world/ItemPile.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SaveReferences.h"

#include <algorithm>

namespace
{
// Leads a pile in the world record; the save-game delta carries no tag.
constexpr uint8_t kPileTag = 'K';

// Presence bits of an item delta.
constexpr uint8_t kItemHasCondition = 0x01;
// Bits other than these two are ignored on loading.
constexpr uint8_t kItemHasEffects = 0x04;
// Presence bits of a pile delta.
constexpr uint8_t kPileHasFlags = 0x01;
constexpr uint8_t kPileHasPosition = 0x02;
constexpr uint8_t kPileHasItems = 0x04;
} // namespace

CItem::~CItem()
{
    delete m_pEffects;
}

void CItem::CopyFrom(const CItem& other)
{
    // Without this test a self-copy would delete the effects and then clone the freed list.
    if (&other == this)
        return;
    m_pType = other.m_pType;
    m_nCondition = other.m_nCondition;
    delete m_pEffects;
    // Cloned and not shared, because each item deletes its own list.
    m_pEffects = other.m_pEffects ? other.m_pEffects->Clone() : nullptr;
}

CItem* CItem::Clone() const
{
    CItem* pItem = new CItem;
    pItem->CopyFrom(*this);
    return pItem;
}

void CItem::SaveState(CSerializer* pSerializer, int, CSaveReferences* pReferences)
{
    if (!pSerializer || !pReferences)
    {
        DebugHalt("CItem::SaveState: no serializer or reference tables");
        return;
    }
    // Without a type the reference stays 0, but the record keeps its layout, so the items after it
    // can still be read.
    uint16_t nReference = 0;
    if (m_pType)
        nReference = pReferences->ItemTypeIndexById(m_pType->GetId().GetName());
    else
        DebugHalt("CItem::SaveState: item without type");
    uint8_t nPresent = 0;
    if (m_nCondition)
        nPresent |= kItemHasCondition;
    if (m_pEffects)
        nPresent |= kItemHasEffects;
    // An item with condition 0 and no effects ends here, after one short and one byte.
    if (!pSerializer->Short(nReference) || !pSerializer->Byte(nPresent))
        return;
    if ((nPresent & kItemHasCondition) && !pSerializer->Short(m_nCondition))
        return;
    if (nPresent & kItemHasEffects)
        m_pEffects->SaveState(pSerializer);
}

bool CItem::LoadState(CSerializer* pSerializer, int, CSaveReferences*)
{
    if (!pSerializer)
    {
        DebugHalt("CItem::LoadState: no serializer");
        return false;
    }
    uint8_t nPresent = 0;
    if (!pSerializer->Byte(nPresent))
        return false;
    // An absent condition leaves the member as it was, which is 0 in the new item that ReadState
    // passes.
    if ((nPresent & kItemHasCondition) && !pSerializer->Short(m_nCondition))
        return false;
    if (nPresent & kItemHasEffects)
    {
        delete m_pEffects;
        m_pEffects = new CEffectList;
        // The item owns the list already, so after a failed read the destructor still frees it.
        return m_pEffects->LoadState(pSerializer);
    }
    return true;
}

CItemPile::CItemPile() = default;

CItemPile::~CItemPile() = default;

CItemEntry* CItemPile::GetEntry(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_entries.GetCount())
    {
        DebugHalt("CItemPile::GetEntry: bad index");
        return nullptr;
    }
    return m_entries.GetAt(nIndex);
}

// When the array refuses the entry it is deleted here, so the caller must not count on the pointer
// afterwards.
void CItemPile::AddEntry(CItemEntry* pEntry)
{
    if (pEntry && !m_entries.Add(pEntry))
        delete pEntry;
}

void CItemPile::DeleteEntry(CItemEntry* pEntry)
{
    const int nIndex = pEntry ? m_entries.IndexOf(pEntry) : -1;
    // An entry that is not in this pile has no index and is left alone.
    if (nIndex >= 0)
        delete m_entries.RemoveAt(nIndex);
}

CItem* CItemPile::GetItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_items.GetCount())
    {
        DebugHalt("CItemPile::GetItem: bad index");
        return nullptr;
    }
    return m_items.GetAt(nIndex);
}

// Ownership passes even when the add fails. A caller that wants to keep using the pointer can ask
// HasItem first.
void CItemPile::AddItem(CItem* pItem)
{
    if (pItem && !m_items.Add(pItem))
        delete pItem;
}

void CItemPile::DetachItem(CItem* pItem)
{
    if (!pItem)
    {
        DebugHalt("CItemPile::DetachItem: no item");
        return;
    }
    m_items.Remove(pItem);
}

void CItemPile::DeleteItem(CItem* pItem)
{
    const int nIndex = pItem ? m_items.IndexOf(pItem) : -1;
    // Deletes only an item this pile holds; an item of another pile is left untouched.
    if (nIndex >= 0)
        delete m_items.RemoveAt(nIndex);
}

void CItemPile::DeleteAllEntries()
{
    m_entries.RemoveAll();
}

void CItemPile::DeleteAllItems()
{
    m_items.RemoveAll();
}

void CItemPile::MoveItemsFrom(CItemPile* pOther)
{
    if (!pOther || pOther == this)
        return;
    // Each item is added here before it leaves the other pile. When an add fails, the loop stops
    // and the remaining items still belong to the other pile.
    while (pOther->m_items.GetCount() > 0 && m_items.Add(pOther->m_items.GetAt(0)))
        pOther->m_items.RemoveAt(0);
}

int CItemPile::CountItemsOfType(const CItemType* pType) const
{
    int nCount = 0;
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        // Types are compared by address, so pType must be the very object the items point to, not
        // a copy of it.
        if (m_items.GetAt(i)->m_pType == pType)
            ++nCount;
    }
    return nCount;
}

CItem* CItemPile::FindItem(const CItemType* pType) const
{
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        if (m_items.GetAt(i)->m_pType == pType)
            return m_items.GetAt(i);
    }
    return nullptr;
}

// To pair off several equal items, pass those already found in ppSkip: with two alike and the
// first in the list, the second is returned.
CItem* CItemPile::FindMatchingItem(const CItemType* pType, const CItem* pItem, CItem* const* ppSkip,
                                   int nSkip) const
{
    if (!pItem)
        return nullptr;
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        CItem* pCandidate = m_items.GetAt(i);
        if (pCandidate->m_pType != pType || pCandidate->m_nCondition != pItem->m_nCondition)
            continue;
        if (ppSkip && std::find(ppSkip, ppSkip + nSkip, pCandidate) != ppSkip + nSkip)
            continue;
        // A candidate without effects does not match an item that has a list, even if that list is
        // empty.
        if (!pCandidate->m_pEffects && !pItem->m_pEffects)
            return pCandidate;
        if (pCandidate->m_pEffects && pCandidate->m_pEffects->IsEqual(pItem->m_pEffects))
            return pCandidate;
    }
    return nullptr;
}

void CItemPile::AddNewItems(CGame*, CItemType* pType, int n)
{
    if (!pType)
        return;
    // A count of zero or less adds nothing. Items the pile refuses are deleted by AddItem while
    // the loop goes on.
    for (int i = 0; i < n; ++i)
        AddItem(pType->CreateItem(-1));
}

void CItemPile::RemoveItems(const CItemType* pType, int n)
{
    if (!pType)
        return;
    // The index moves only past items that stay, because a removal brings the next item into the
    // same place: with A, A, B and n = 2, both removals happen at i = 0.
    for (int i = 0; i < m_items.GetCount() && n > 0;)
    {
        if (m_items.GetAt(i)->m_pType == pType)
        {
            delete m_items.RemoveAt(i);
            --n;
        }
        else
        {
            ++i;
        }
    }
}

void CItemPile::CopyFrom(const CItemPile& other)
{
    if (&other == this)
        return;
    // View slot and id are copied as well, so a clone bears the id of its source until it is given
    // another.
    m_nViewSlot = other.m_nViewSlot;
    m_nId = other.m_nId;
    m_nFlags = other.m_nFlags;
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_entries.CopyFrom(other.m_entries);
    m_items.CopyFrom(other.m_items);
}

CItemPile* CItemPile::Clone() const
{
    CItemPile* pPile = new CItemPile;
    pPile->CopyFrom(*this);
    return pPile;
}

bool CItemPile::Serialize(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CItemPile::Serialize: no serializer");
        return false;
    }
    if (!pSerializer->Tag(kPileTag) || !pSerializer->Byte(m_nId))
        return false;
    // The record leaves the filled flag out; the pile in play keeps it, so that its items, drawn from the
    // entries already, are not drawn again.
    uint8_t nFlags = static_cast<uint8_t>(m_nFlags & ~kPileFilled);
    // Writing passes the masked copy, so flags 0x03 are stored as 0x01, while m_nFlags stays
    // unchanged. Reading goes straight into m_nFlags.
    if (!pSerializer->Byte(bWriting ? nFlags : m_nFlags) || !pSerializer->Byte(m_nX) ||
        !pSerializer->Byte(m_nY))
        return false;
    return m_entries.Serialize(pSerializer, nVersion, bWriting);
}

void CItemPile::SaveState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences)
{
    if (!pSerializer)
    {
        DebugHalt("CItemPile::SaveState: no serializer");
        return;
    }
    uint8_t nPresent = 0;
    if (m_nFlags)
        nPresent |= kPileHasFlags;
    // The position is stored as a pair as soon as one half differs from 255: (255, 4) writes both
    // bytes.
    if (m_nX != kPileNoPosition || m_nY != kPileNoPosition)
        nPresent |= kPileHasPosition;
    if (m_items.GetCount() > 0)
        nPresent |= kPileHasItems;
    if (!pSerializer->Byte(m_nId) || !pSerializer->Byte(nPresent))
        return;
    if ((nPresent & kPileHasFlags) && !pSerializer->Byte(m_nFlags))
        return;
    if ((nPresent & kPileHasPosition) && (!pSerializer->Byte(m_nX) || !pSerializer->Byte(m_nY)))
        return;
    if (!(nPresent & kPileHasItems))
        return;
    // The count must precede the items, since ReadState takes it as the number of records to read.
    uint16_t nCount = static_cast<uint16_t>(m_items.GetCount());
    if (!pSerializer->Short(nCount))
        return;
    for (int i = 0; i < m_items.GetCount() && !pSerializer->HasFailed(); ++i)
        m_items.GetAt(i)->SaveState(pSerializer, nVersion, pReferences);
}

// Expects the id to be read already, and resets a position that the record leaves out.
bool CItemPile::LoadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences)
{
    return ReadState(pSerializer, nVersion, pReferences, false, nullptr, nullptr);
}

bool CItemPile::LoadStateWithSlots(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences,
                                   int* pSlotIndexes, CItem** ppEquipment)
{
    if (!pSerializer || !pSerializer->Byte(m_nId))
        return false;
    return ReadState(pSerializer, nVersion, pReferences, true, pSlotIndexes, ppEquipment);
}

// Reads what SaveState wrote after the id. Items are appended to those the pile already holds, and
// those read before a failure stay in it.
bool CItemPile::ReadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences,
                          bool bKeepPosition, int* pSlotIndexes, CItem** ppEquipment)
{
    if (!pSerializer || !pReferences)
    {
        DebugHalt("CItemPile: no serializer or reference tables");
        return false;
    }
    uint8_t nPresent = 0;
    if (!pSerializer->Byte(nPresent))
        return false;
    if ((nPresent & kPileHasFlags) && !pSerializer->Byte(m_nFlags))
        return false;
    if (nPresent & kPileHasPosition)
    {
        if (!pSerializer->Byte(m_nX) || !pSerializer->Byte(m_nY))
            return false;
    }
    else if (!bKeepPosition)
    {
        // SaveState leaves the position out only when both halves are 255, so its absence means
        // exactly that.
        m_nX = kPileNoPosition;
        m_nY = kPileNoPosition;
    }
    if (!(nPresent & kPileHasItems))
        return true;
    uint16_t nCount = 0;
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        uint16_t nReference = 0;
        if (!pSerializer->Short(nReference))
            return false;
        CItem* pItem = new CItem;
        pItem->m_pType = pReferences->ItemTypeAt(nReference);
        // Read in full even when the type is unknown, because the next record begins right after
        // this one.
        if (!pItem->LoadState(pSerializer, nVersion, pReferences))
        {
            delete pItem;
            return false;
        }
        // An item whose type no longer exists is read and dropped.
        CItem* pKept = pItem->m_pType && m_items.Add(pItem) ? pItem : nullptr;
        if (!pKept)
            delete pItem;
        if (!pSlotIndexes || !ppEquipment)
            continue;
        // Slots go by the place in the record, dropped items included: if the first item is
        // dropped, a slot index of 1 still gets the second. A slot whose own item was dropped
        // receives null.
        for (int j = 1; j < kEquipmentSlotCount; ++j)
        {
            if (pSlotIndexes[j] == i)
            {
                ppEquipment[j] = pKept;
                // The loop index is never negative, so a slot set to -1 cannot match again. The
                // equipment table only points to the item; the pile still owns it.
                pSlotIndexes[j] = -1;
                break;
            }
        }
    }
    return true;
}
