#pragma once
#include "engine/base/GameArray.h"

#include <cstdint>

class CEffectList;
class CGame;
class CItemEntry;
class CItemType;
class CSaveReferences;
class CSerializer;

// Pile flags.
constexpr uint8_t kPilePersistent = 0x01; // kept when the map's temporary piles are deleted
constexpr uint8_t kPileFilled = 0x02; // the automatic item list has become items; never stored in the world
// Position of a pile that lies on no cell (container, shelf, monster, inventory).
constexpr uint8_t kPileNoPosition = 255;
// Equipment slots of the player, 1..13; a slot table has one more entry (0 is unused).
constexpr int kEquipmentSlotCount = 14;

// One item: its type, the condition (or count, or charges) and optionally effects of its own.
class CItem
{
public:
    CItem() = default;
    ~CItem();
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    // Type, condition and a copy of the item's own effects: a copy is the same item.
    void CopyFrom(const CItem& other);
    CItem* Clone() const;

    // Type reference, presence byte, then the fields that are not zero.
    void SaveState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences);
    // Reads from the presence byte on; the pile reader has read the type reference.
    bool LoadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences);

    CItemType* m_pType = nullptr;      // not owned
    CEffectList* m_pEffects = nullptr; // owned; the item's own effects (an enchantment), null when none
    uint16_t m_nCondition = 0;         // condition points, or a count or charges, as the type sets it
};

// A set of items at one place: on a cell, in a container or on a shelf, carried by a monster, or the
// player's inventory. The automatic item list holds the random-fill entries; the items exist in play.
class CItemPile
{
public:
    CItemPile();
    ~CItemPile();
    CItemPile(const CItemPile&) = delete;
    CItemPile& operator=(const CItemPile&) = delete;

    int GetEntryCount() const { return m_entries.GetCount(); }
    // Null (a consistency failure) outside 0..count - 1.
    CItemEntry* GetEntry(int nIndex) const;
    // The pile takes the entry over.
    void AddEntry(CItemEntry* pEntry);
    void DeleteEntry(CItemEntry* pEntry);
    void DeleteAllEntries();

    int GetItemCount() const { return m_items.GetCount(); }
    // Null (a consistency failure) outside 0..count - 1.
    CItem* GetItem(int nIndex) const;
    // The pile takes the item over (and deletes it when the pile is full).
    void AddItem(CItem* pItem);
    // Takes the item out without deleting it; the caller owns it then.
    void DetachItem(CItem* pItem);
    void DeleteItem(CItem* pItem);
    void DeleteAllItems();
    // Moves every item of the other pile, first to last, to the end of this one.
    void MoveItemsFrom(CItemPile* pOther);

    int CountItemsOfType(const CItemType* pType) const;
    CItem* FindItem(const CItemType* pType) const;
    // The first item of the type with the item's condition and equal effects (or neither has effects),
    // passing over the nSkip items of ppSkip.
    CItem* FindMatchingItem(const CItemType* pType, const CItem* pItem, CItem* const* ppSkip = nullptr,
                            int nSkip = 0) const;
    bool HasItem(const CItem* pItem) const { return pItem && m_items.IndexOf(pItem) >= 0; }
    // n new items of the type, each at its full condition.
    void AddNewItems(CGame* pGame, CItemType* pType, int n);
    // Deletes the first n items of the type (fewer when the pile has fewer).
    void RemoveItems(const CItemType* pType, int n);

    // Position, id, flags, copies of the entries and clones of the items (without effect lists).
    void CopyFrom(const CItemPile& other);
    CItemPile* Clone() const;

    // The pile in the map's item piles record: tag 'K', id, flags, position and the automatic item list.
    // The record leaves the filled flag out. False when the record is damaged.
    bool Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The save-game delta: id, presence byte and what differs from empty.
    void SaveState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences);
    // Reads from the presence byte on (the map has read the id); items of unknown types are dropped.
    bool LoadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences);
    // The player's inventory: reads the id too, keeps the position without presence bit 0x02, and hands
    // the i-th item read to the first equipment slot j (1..13) whose index is i, setting that index to -1.
    bool LoadStateWithSlots(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences,
                            int* pSlotIndexes, CItem** ppEquipment);

    uint16_t m_nViewSlot = 0; // entry in the main game screen's pile table; not stored
    uint8_t m_nId = 0;        // per-map id 1..255
    uint8_t m_nFlags = 0;
    uint8_t m_nX = 0;
    uint8_t m_nY = 0;

private:
    bool ReadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences, bool bKeepPosition,
                   int* pSlotIndexes, CItem** ppEquipment);

    CGameArray<CItemEntry> m_entries{4}; // the automatic item list
    CGameArray<CItem> m_items{4};
};
