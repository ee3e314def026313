#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"

#include <cstdint>

class CEffectList;
class CGame;
class CItem;
class CItemPile;
class CSerializer;

// Item categories that the engine tells apart.
constexpr uint8_t kItemCategoryWeapon = 1;
constexpr uint8_t kItemCategoryHeavyArmor = 2;
constexpr uint8_t kItemCategoryLightArmor = 3;
constexpr uint8_t kItemCategoryAlchemy = 6;
constexpr uint8_t kItemCategoryIngredient = 7;
constexpr uint8_t kItemCategoryMagic = 9;
constexpr uint8_t kItemCategoryKey = 11;
constexpr uint8_t kItemCategoryRepair = 12;
// Subtypes that the engine tells apart.
constexpr uint8_t kWeaponThrowing = 8;
constexpr uint8_t kWeaponQuiver = 11;
constexpr uint8_t kWeaponBoltQuiver = 13;
constexpr uint8_t kMagicWand = 4;

// The format version from which an item entry stores its condition.
constexpr int kVersionItemEntryCondition = 28;

// One line of a random-fill list: up to n items of one type (or of a random type of an auto style), each
// drawn with a chance.
class CItemEntry
{
public:
    CItemEntry() = default;
    ~CItemEntry();
    CItemEntry(const CItemEntry&) = delete;
    CItemEntry& operator=(const CItemEntry&) = delete;

    // Marker 24 and the item type as the 1-based index of the world's item type index. Writing takes the
    // index from the game's item type table; reading names the type of the current world's index slot.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    void CopyFrom(const CItemEntry& other);
    CItemEntry* Clone() const;

    const char* GetItemType() const { return m_pItemType; }
    void SetItemType(const char* pId);

    uint8_t m_nCount = 1;       // draws the entry makes
    uint8_t m_nAutoStyle = 1;   // style of the random type when no type is named
    uint8_t m_nChance = 100;    // percent, per draw
    uint8_t m_nCondition = 100; // percent of the type's maximum condition

private:
    char* m_pItemType = nullptr; // malloc id; null for a random type of the auto style
};

// One kind of thing the player can carry; the items (CItem) point at their type.
class CItemType
{
public:
    CItemType();
    ~CItemType();
    CItemType(const CItemType&) = delete;
    CItemType& operator=(const CItemType&) = delete;

    void SetOwner(CGame* pGame) { m_pGame = pGame; }
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // A new item of this type (the caller owns it); its condition is set by the category: full or the
    // percentage (-1 for full) of the maximum for wearing types, a count for ammunition, charges for wands.
    CItem* CreateItem(int nPercent);
    // In hundredths of a weight unit.
    int GetWeight() const { return m_nWeight; }

    const char* GetScript() const { return m_pScript; }
    const char* GetBaseType() const { return m_pBaseType; }
    const char* GetName() const { return m_pName; }
    const char* GetDescription() const { return m_pDescription; }
    const char* GetInventoryPalette() const { return m_pInventoryPalette; }
    const char* GetFpsPalette() const { return m_pFpsPalette; }
    const char* GetPotionSpell() const { return m_pPotionSpell; }
    void SetScript(const char* pText);
    void SetBaseType(const char* pText);
    void SetName(const char* pText);
    void SetDescription(const char* pText);
    void SetInventoryPalette(const char* pText);
    void SetFpsPalette(const char* pText);
    void SetPotionSpell(const char* pText);

    CGame* m_pGame = nullptr;
    CEffectList* m_pEffects = nullptr; // owned; the type's enchantment, null when none
    uint32_t m_nValue = 0;             // base price
    uint16_t m_nUseCount = 0;          // uses counted by the world's save numbering
    uint16_t m_nWeight = 0;            // hundredths
    uint16_t m_nReferenceIndex = 0;    // 1-based index given by the world's save numbering
    uint16_t m_nMinDamage = 0;
    uint16_t m_nMaxDamage = 0;
    uint16_t m_nArmorClass = 0;
    uint16_t m_nEnchantStorage = 0;
    uint16_t m_nMaxCondition = 1000;
    uint16_t m_nDropPictureIndex = 0; // catalogue index of the base type's dropped picture
    uint8_t m_nOutfit = 0;            // 0..10
    uint8_t m_nAutoStyle = 0;         // 0 none, 1 cheap .. 5 superior
    uint8_t m_nRandomChance = 1;      // 1..10, weight in random generation
    uint8_t m_nCategory = 0;          // 0..16
    uint8_t m_nSubtype = 0;
    uint8_t m_nAlignment = 0; // 0 none, 1 good, 2 evil
    uint8_t m_nFlags = 0;     // 1 homemade potion, 2 light weapon, 4 essential, 8 rotten, 16 unusable

private:
    CNamedRef m_Id;
    // malloc texts; null when none
    char* m_pScript = nullptr;
    char* m_pBaseType = nullptr;
    char* m_pName = nullptr;
    char* m_pDescription = nullptr;
    char* m_pInventoryPalette = nullptr;
    char* m_pFpsPalette = nullptr;
    char* m_pPotionSpell = nullptr;
};

// The game's item types of every loaded world.
class CItemTypeTable
{
public:
    CItemTypeTable() = default;
    ~CItemTypeTable();
    CItemTypeTable(const CItemTypeTable&) = delete;
    CItemTypeTable& operator=(const CItemTypeTable&) = delete;

    void SetGame(CGame* pGame) { m_pGame = pGame; }
    // Name hash first, then the exact text; null when no type has the id.
    CItemType* FindItemType(const char* pId) const;
    // The table takes the type over; returns the new count.
    int AddItemType(CItemType* pType);
    int GetItemTypeCount() const { return m_itemTypes.GetCount(); }
    // Null (a consistency failure) outside 0..count - 1.
    CItemType* GetItemTypeAt(int nIndex) const;
    // Removes and deletes the type; nothing for null.
    void RemoveItemType(CItemType* pType);
    void Clear();
    // A new item of the type with that id at the condition percentage; null when there is none.
    CItem* CreateItemById(const char* pId, int nPercent) const;
    // Map activation hands every unfilled pile here; the random-fill entries give no items then.
    void FillContainer(CItemPile* pPile);

private:
    CGame* m_pGame = nullptr;
    CGameArray<CItemType> m_itemTypes{4};
};
