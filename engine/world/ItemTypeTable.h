#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/base/ValueArray.h"
#include "engine/world/PictureList.h"
#include "engine/world/RecordTable.h"

#include <cstdint>
#include <vector>

class CConditionContext;
class CEffectList;
class CReferenceVisitor;
class CGame;
class CGameString;
class CItem;
class CItemPile;
class CPictureCatalog;
class CSerializer;
class CWorld;

// Item categories that the engine tells apart.
constexpr uint8_t kItemCategoryWeapon = 1;
constexpr uint8_t kItemCategoryHeavyArmor = 2;
constexpr uint8_t kItemCategoryLightArmor = 3;
constexpr uint8_t kItemCategoryAlchemy = 6;
constexpr uint8_t kItemCategoryIngredient = 7;
constexpr uint8_t kItemCategoryMagic = 9;
constexpr uint8_t kItemCategoryKey = 11;
constexpr uint8_t kItemCategoryRepair = 12;
constexpr int kItemCategoryCount = 17; // categories 0 to 16
// Auto styles that the random-generation index has room for: 0 to 6.
constexpr int kAutoStyleCount = 7;
// Subtypes that the engine tells apart.
constexpr uint8_t kWeaponThrowing = 8;
constexpr uint8_t kWeaponShortBow = 9;
constexpr uint8_t kWeaponLongBow = 10;
constexpr uint8_t kWeaponQuiver = 11;
constexpr uint8_t kWeaponCrossbow = 12;
constexpr uint8_t kWeaponBoltQuiver = 13;
constexpr uint8_t kMagicWand = 4;

// The format version from which an item entry stores its condition.
constexpr int kVersionItemEntryCondition = 28;

// Markers of the item type table's records and of their elements.
constexpr uint8_t kBaseItemPictureTableTag = 22;
constexpr uint8_t kBaseItemPictureTag = 23;
constexpr uint8_t kFpsItemTableTag = 56;
constexpr uint8_t kFpsItemTag = 57;
constexpr uint8_t kBaseItemTypeTableTag = 18;
constexpr uint8_t kItemTypeTableTag = 20;
constexpr uint8_t kItemTypeTag = 21;

// Format versions that changed the item records.
constexpr int kVersionFpsDefaultFrame = 4;
constexpr int kVersionFpsPalettes = 18;
constexpr int kVersionBaseItemMaxCondition = 29;
constexpr int kVersionDroppedPictureExtraFrom = 45;
constexpr int kVersionDroppedPictureExtraTo = 46;
constexpr int kVersionItemTypeRecords = 48; // one record per item type
constexpr int kVersionItemTypeOldTextFrom = 62;
constexpr int kVersionItemTypeOldTextTo = 72;
constexpr int kVersionItemTypeOutfit = 64;
constexpr int kVersionFpsPierce = 75;
constexpr int kVersionFpsSlideX = 77;
constexpr int kVersionFpsSlideY = 78;
constexpr int kVersionFpsParalyzedPalette = 82;
constexpr int kVersionItemTypeRandomChance = 85;
constexpr int kVersionFpsActionSound = 107;
constexpr int kVersionItemTypePotionSpell = 114;

// Kinds of first-person picture sets.
constexpr uint8_t kFpsWeaponAttack = 1;
constexpr uint8_t kFpsCrossbowArrow = 14;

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
    // The item type, when one is named.
    void VisitDependencies(CReferenceVisitor* pPackage);

    const char* GetItemType() const { return m_pItemType; }
    void SetItemType(const char* pId);

    uint8_t m_nCount = 1;       // draws the entry makes
    uint8_t m_nAutoStyle = 1;   // style of the random type when no type is named
    uint8_t m_nChance = 100;    // percent, per draw
    uint8_t m_nCondition = 100; // percent of the type's maximum condition

private:
    char* m_pItemType = nullptr; // malloc id; null for a random type of the auto style
};

// A picture of base item types with its palettes: shown in the inventory or drawn on the floor. The id is
// the picture's name in the catalogue.
class CBaseItemPicture : public CPictureList
{
public:
    CBaseItemPicture() = default;
    ~CBaseItemPicture() override = default;

    // Marker 23, id, inventory flag and the palettes.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // The picture of its id.
    void VisitDependencies(CReferenceVisitor* pPackage);

    uint16_t m_nPictureIndex = 0; // catalogue index of a dropped picture; not stored
    uint8_t m_nInventory = 1;     // 1 inventory picture, 0 dropped picture
};

// A first-person picture set drawn over the view: the frames of a swing, a shield, a bow, a cast.
class CFpsItem : public CPictureList
{
public:
    CFpsItem() = default;
    ~CFpsItem() override;

    // Marker 57; the stored order differs from the member order.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // Frame pictures, paralysed palette, action sound and base animation.
    void VisitDependencies(CReferenceVisitor* pPackage);

    int GetFrameCount() const { return m_frames.GetCount(); }
    // Null (a consistency failure) outside the frames.
    const char* GetFrameName(int nIndex) const;
    // The set takes the malloc text over.
    void AddFrame(char* pText);
    // Removes and frees the first frame equal to the text.
    void RemoveFrame(const char* pText);
    const CGameValueArray<int>& GetFrameIndexes() const { return m_frameIndexes; }
    // The catalogue index of every frame, in frame order; a missing frame picture is a consistency failure
    // and adds nothing.
    void ResolveFrames(const CPictureCatalog* pCatalog);

    const char* GetParalyzedPalette() const { return m_pParalyzedPalette; }
    const char* GetActionSound() const { return m_pActionSound; }
    const char* GetBaseAnimation() const { return m_pBaseAnimation; }
    void SetParalyzedPalette(const char* pText);
    void SetActionSound(const char* pText);
    void SetBaseAnimation(const char* pText);

    int16_t m_nBaseX = 0; // position over the base animation
    int16_t m_nBaseY = 0;
    uint8_t m_nDefaultFrame = 0;
    int8_t m_nSlideX = 0; // percent
    int8_t m_nSlideY = 0;
    int8_t m_nPierceFrame = 0;
    uint8_t m_nSlash = 0;
    uint8_t m_nKind = kFpsWeaponAttack; // 1..14

private:
    CStrArray m_frames{4};                  // picture names in drawing order
    CGameValueArray<int> m_frameIndexes{4}; // catalogue indexes of the frames; not stored
    // malloc texts; null when none
    char* m_pParalyzedPalette = nullptr;
    char* m_pActionSound = nullptr;
    char* m_pBaseAnimation = nullptr;
};

// The template of a family of item types: category, subtype, pictures and starting values.
class CBaseItemType
{
public:
    CBaseItemType() = default;
    ~CBaseItemType();
    CBaseItemType(const CBaseItemType&) = delete;
    CBaseItemType& operator=(const CBaseItemType&) = delete;

    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }

    // No marker of its own.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // Inventory and dropped picture sets and the first-person set.
    void VisitDependencies(CReferenceVisitor* pPackage);

    const char* GetInventoryPicture() const { return m_pInventoryPicture; }
    const char* GetDroppedPicture() const { return m_pDroppedPicture; }
    const char* GetFpsItem() const { return m_pFpsItem; }
    void SetInventoryPicture(const char* pText);
    void SetDroppedPicture(const char* pText);
    void SetFpsItem(const char* pText);

    uint32_t m_nValue = 100;
    uint16_t m_nWeight = 10; // hundredths
    uint16_t m_nEnchantStorage = 100;
    uint16_t m_nMinDamage = 5;
    uint16_t m_nMaxDamage = 10;
    uint16_t m_nArmorClass = 5;
    uint16_t m_nMaxCondition = 1000;
    uint8_t m_nCategory = kItemCategoryHeavyArmor;
    uint8_t m_nSubtype = 3; // armour

private:
    friend class CItemType;

    CNamedRef m_Id;
    // malloc ids; null when none
    char* m_pInventoryPicture = nullptr;
    char* m_pDroppedPicture = nullptr;
    char* m_pFpsItem = nullptr;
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

    // Marker 21 and the fields; the effect list follows an enchanted flag.
    void Serialize(CSerializer* pSerializer, int nVersion, bool bWriting);
    // Everything but the run-time use count and drop picture index.
    void CopyFrom(const CItemType& other);
    CItemType* Clone() const;
    // Script, base type, the two palettes with their owners, potion spell, then the effects' records (not
    // exported).
    void VisitDependencies(CReferenceVisitor* pPackage);

    // A new item of this type (the caller owns it); its condition is set by the category: full or the
    // percentage (-1 for full) of the maximum for wearing types, a count for ammunition, charges for wands.
    CItem* CreateItem(int nPercent);
    // The name shown in the game; the short form leaves out "Scroll of" and "Wand of". Appends to the
    // text, which the callers pass empty.
    void FormatName(const CItem* pItem, CGameString* pText, bool bShort) const;
    // Appends the description lines; an item's own condition replaces the condition value. The detail
    // flag shows numbers in place of words.
    void FormatDescription(const CItem* pItem, int nCondition, CGameString* pText, bool bDetail) const;
    // "broken", "poor", "average", "good" or "perfect".
    const char* GetConditionName(int nCondition) const;
    // The word for an outfit value times 10.
    static const char* GetOutfitName(int nOutfit);
    // Appends how much enchantment an unenchanted item of the type takes.
    void FormatEnchantability(CGameString* pText) const;
    // In hundredths of a weight unit.
    int GetWeight() const { return m_nWeight; }

    // Starts a new type from the base type's starting values; out of random generation.
    void InitFromBaseType(const CBaseItemType* pBase, CGame* pGame);
    // The usage code of the type's effects, by category and subtype; 0 for a category outside 1..16.
    int GetEffectUsage() const;
    // Stores the enchant storage (held at its limit) and the price that the effect list costs for the usage,
    // and gives both; 0 and 0 without an effect list.
    void StoreEffectCosts(CGame* pGame, int nUsage, int& nCost, int& nPrice);
    // The price: without an item the value and the effect list's price; with one, the value scaled by the
    // condition of wearing types, plus the own (or the type's) effects' price or else the enchant storage.
    uint32_t GetValue(const CItem* pItem) const;
    // Values scaled by a condition value; ammunition keeps its damage and accessories their armour class
    // and outfit. A maximum condition of 0 gives the unscaled values.
    int GetMinDamage(int nCondition) const;
    int GetMaxDamage(int nCondition) const;
    int GetArmourClass(int nCondition) const;
    int GetOutfit(int nCondition) const;
    // Lowers the condition by the amount (at most 1000) down to 0; a negative amount does nothing.
    void DamageItem(CItem* pItem, int nAmount) const;
    // Raises the condition by the amount up to the maximum.
    void RepairItem(CItem* pItem, int nAmount) const;
    void RestoreItem(CItem* pItem) const;
    // Below 10 percent of the maximum condition; never with a maximum of 0.
    bool IsBroken(const CItem* pItem) const;
    // At the maximum condition; always with a maximum of 0.
    bool IsPerfect(const CItem* pItem) const;
    // The charges become the first effect's magnitude base, of the item's own list or else the type's.
    void SetChargesFromEffect(CItem* pItem) const;
    // The item's own effect list, or the type's when it has none, holds such an effect.
    bool HasPermanentAttributeEffect(const CItem* pItem) const;
    bool HasHealSpell(const CItem* pItem) const;
    bool HasUndeadSpell(const CItem* pItem) const;
    // The skills that using the item trains; 0 for none.
    void GetSkills(int& nPrimary, int& nSecondary) const;
    // The damage range of the player's attack with the item; the player's attributes, skills and curse
    // come from the context.
    void GetAttackDamage(int& nMin, int& nMax, int nCondition, bool bDualWield,
                         CConditionContext* pPlayer) const;
    // True for the types whose items wear and whose condition scales values and price.
    bool IsWearing() const;
    bool IsAmmunition() const;
    bool IsMissileWeapon() const;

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
    CItemTypeTable();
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
    // Removes and retires the type; nothing for null.
    void RemoveItemType(CItemType* pType);
    void Clear();
    CBaseItemType* FindBaseItemType(const char* pId) const { return m_baseTypes.FindByName(pId); }
    CBaseItemPicture* FindBaseItemPicture(const char* pId) const
    {
        return m_baseItemPictures.FindByName(pId);
    }
    CFpsItem* FindFpsItem(const char* pId) const { return m_fpsItems.FindByName(pId); }
    // Links the first-person sets, the dropped base item pictures and the item types to the catalogue's
    // indexes after it renumbered its pictures; the drop pictures become plain pictures in the kind table.
    void AssignPictureIndexes(const CPictureCatalog* pCatalog, int8_t* pKinds, int nKindCount);
    // The table takes the record over (a null or one that does not fit is a consistency failure).
    void AddBaseItemType(CBaseItemType* pType);
    void AddBaseItemPicture(CBaseItemPicture* pPicture);
    void AddFpsItem(CFpsItem* pItem);
    int GetBaseItemTypeCount() const { return m_baseTypes.GetCount(); }
    int GetBaseItemPictureCount() const { return m_baseItemPictures.GetCount(); }
    int GetFpsItemCount() const { return m_fpsItems.GetCount(); }
    // Null (a consistency failure) outside 0..count - 1.
    CBaseItemType* GetBaseItemTypeAt(int nIndex) const;
    CBaseItemPicture* GetBaseItemPictureAt(int nIndex) const;
    CFpsItem* GetFpsItemAt(int nIndex) const;
    // Removes and retires the record; null is a consistency failure.
    void RemoveBaseItemType(CBaseItemType* pType);
    void RemoveFpsItem(CFpsItem* pItem);
    // Takes the base type out of the list; it stays the caller's.
    void TakeBaseItemType(CBaseItemType* pType) { m_baseTypes.Remove(pType); }
    // Takes the set out of the list; it stays the caller's.
    void TakeFpsItem(CFpsItem* pItem) { m_fpsItems.Remove(pItem); }
    // Takes the picture set with the id out of the table, removes its non-empty palettes and its picture
    // from the game's catalogue and retires it; nothing when no set has the id.
    void RemoveBaseItemPicture(const char* pId);
    void MakeUniqueItemTypeId(const char* pBase, CGameString& result) const
    {
        MakeUniqueRecordId(m_itemTypes, pBase, result);
    }

    // Four record groups from the counter, which passes every record they span: base item pictures,
    // first-person sets, base item types, then the item types (in the marker-20 record before format
    // version 48, one record each after it). Loading appends; 1 when all were read whole.
    int Load(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    template <class TWorld = CWorld>
    int Save(const TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer,
             int nVersion)
    {
        int nResult = SavePictureTableRecord(m_baseItemPictures, kBaseItemPictureTableTag, pWorld, pWriter,
                                             nRecord, pSerializer, nVersion);
        nResult &= SavePictureTableRecord(m_fpsItems, kFpsItemTableTag, pWorld, pWriter, nRecord, pSerializer,
                                          nVersion);
        nResult &= SaveTableRecord(m_baseTypes, kBaseItemTypeTableTag, pWorld, pWriter, nRecord, pSerializer,
                                   nVersion);
        nResult &= SaveElementRecords(m_itemTypes, kItemTypeTableTag, pWorld, pWriter, nRecord, pSerializer,
                                      nVersion);
        return nResult;
    }

    // A new item of the type with that id at the condition percentage; null when there is none.
    CItem* CreateItemById(const char* pId, int nPercent) const;

    // Stores the game and fills the category bits and weights.
    void InitCategoryTables(CGame* pGame);
    // The bit of a category in the shop category masks, and its stock number; 0 outside 0..16.
    uint16_t GetCategoryBit(int nCategory) const;
    int GetCategoryWeight(int nCategory) const;
    // Rebuilds the random-generation index from the item types of the current world and of "base".
    void BuildCategoryIndex();
    // A random type of the auto style, each type equally likely; null for style 0 or none.
    CItemType* RandomItemTypeOfStyle(int nStyle) const;
    // A random type of the style and category, by weight; null when style or category is 0 or none.
    CItemType* RandomItemType(int nStyle, int nCategory) const;
    // Length of the style-category list, in which each type stands as often as its weight.
    int CountItemTypes(int nStyle, int nCategory) const;
    CItemType* GetItemTypeOf(int nStyle, int nCategory, int nPosition) const;
    // Moves the source's items to the destination and adds the items that the source's random-fill
    // entries draw; the entries stay. For the player (to-player flag) money becomes gold instead of items:
    // returns the gold, which the caller adds to the player's purse.
    int64_t TransferItems(CItemPile* pSource, CItemPile* pDest, bool bToPlayer);
    // The current world's enchanted item types (potions aside) get the storage and price of their effects.
    void RecalculatePrices();
    int CountItemTypesWithScript(const char* pScriptId) const;
    // Every type with the old script gets a copy of the new id (none for null).
    void ReplaceScript(const char* pOldId, const char* pNewId);
    // Map activation hands every unfilled pile here: its random-fill entries draw their items into the
    // pile itself, which keeps the entries.
    void FillContainer(CItemPile* pPile);

private:
    // Adds the items that the source's random-fill entries draw to the destination; money for the player
    // becomes the gold returned.
    int64_t DrawEntryItems(const CItemPile* pSource, CItemPile* pDest, bool bToPlayer);
    // The next item type from the serializer, owned by the game, appended; false when damaged.
    bool ReadItemType(CSerializer* pSerializer, int nVersion);
    int LoadItemTypes(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);

    // One style-category or style list of the random-generation index; null outside the index.
    const std::vector<uint16_t>* GetIndexList(int nStyle, int nCategory) const;

    CGame* m_pGame = nullptr;
    uint16_t m_categoryBits[kItemCategoryCount] = {};
    uint8_t m_categoryWeights[kItemCategoryCount] = {};
    // Indexes into the item types: per style and category each type as often as its weight, and per
    // style each type once.
    std::vector<uint16_t> m_styleCategoryLists[kAutoStyleCount][kItemCategoryCount];
    std::vector<uint16_t> m_styleLists[kAutoStyleCount];
    CGameArray<CBaseItemType> m_baseTypes{4};
    CGameArray<CItemType> m_itemTypes{4};
    CGameArray<CFpsItem> m_fpsItems{4};
    CGameArray<CBaseItemPicture> m_baseItemPictures{4};
};
