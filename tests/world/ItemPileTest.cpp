/*
 * Tests piles, their items and their generation entries, both in memory and in two stored forms.
 * The world record keeps a pile's entries and resolves their types through the current world's
 * item type index, while the saved delta keeps the items and resolves types through m_refs, which
 * numbers them on its own. The fixture registers a sword and a key in both places, because a type
 * known to one side only would not survive the other form. Byte arrays are compared in full, so a
 * change in field order, width or alignment shows up at once. Further tests cover copying, moving,
 * matching and removing items, and the condition given to new ones.
 */
#include "engine/world/ItemPile.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/SaveReferencesDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace
{

// The bytes are copied out because callers go on to attach the serializer to other data or let it
// go out of scope.
Bytes Written(const CSerializer& ser)
{
    return Bytes(ser.GetData(), ser.GetData() + ser.GetSize());
}

// A game with the item types sword (numbered 3 by the last save) and key; the current world's item type
// index has three slots: 1 the key, 2 empty, 3 the sword.
class ItemPiles : public testing::Test
{
protected:
    ItemPiles()
    {
        m_pSword->GetId().SetName("abcd_sword");
        m_pSword->m_nCategory = kItemCategoryWeapon;
        m_pSword->m_nMaxCondition = 1000;
        m_pSword->m_nReferenceIndex = 3;
        m_pKey->GetId().SetName("abcd_key");
        m_pKey->m_nCategory = kItemCategoryKey;
        m_pKey->m_nMaxCondition = 100;
        m_pKey->m_nReferenceIndex = 1;
        m_game.m_ItemTypeTable.AddItemType(m_pSword);
        m_game.m_ItemTypeTable.AddItemType(m_pKey);
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId("abcd");
        // Slot 0 stands for no type, so the array is one longer than the count of 3 and the valid
        // indexes run from 1 to 3. The slots must agree with the m_nReferenceIndex values above,
        // since one side is used for writing and the other for reading.
        pWorld->m_ppItemTypeIndex = new CItemType* [4] { nullptr, m_pKey, nullptr, m_pSword };
        pWorld->m_nItemTypeIndexCount = 3;
        m_game.m_pCurrentWorld = pWorld;
        m_refs.KnowItemType(m_pSword);
        m_refs.KnowItemType(m_pKey);
    }

    // The result belongs to the caller until it is added to a pile; tests that keep one outside a
    // pile hold it in a unique_ptr.
    CItem* Item(CItemType* pType, uint16_t nCondition, CEffectList* pEffects = nullptr)
    {
        CItem* pItem = new CItem;
        pItem->m_pType = pType;
        pItem->m_nCondition = nCondition;
        pItem->m_pEffects = pEffects;
        return pItem;
    }

    // Kind, sub-index and mode get different values so that a mix-up of these fields shows in the
    // stored bytes, where they stand as 2, 3, 1 near the end of kTwoSwords.
    static CEffectList* Enchantment(int16_t nMagnitude)
    {
        CEffectList* pList = new CEffectList;
        pList->m_nPriceValue = 10;
        CEffect* pEffect = new CEffect;
        pEffect->m_nKind = 1;
        pEffect->m_nSubIndex = 2;
        pEffect->m_nMode = 3;
        pEffect->m_nMagnitudeBase = nMagnitude;
        pList->Add(pEffect);
        return pList;
    }

    Bytes SaveState(CItemPile& pile)
    {
        CSerializer ser(&m_game);
        // The 16 is just a starting size, as the deltas written here run to 40 bytes and the
        // buffer has to grow.
        ser.CreateForWrite(16);
        pile.SaveState(&ser, kWorldFormatVersion, &m_refs);
        return Written(ser);
    }

    // Reads a pile delta from after its id; true when every byte was taken.
    bool LoadState(CItemPile& pile, const Bytes& bytes)
    {
        CSerializer ser(&m_game);
        ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Seek(1) steps over the id, so a pile loaded this way does not get its m_nId from the
        // bytes. The final offset check turns bytes left unread into a failure as well.
        return ser.Seek(1) && pile.LoadState(&ser, kWorldFormatVersion, &m_refs) &&
               ser.GetOffset() == bytes.size();
    }

    CGame m_game;
    CItemType* m_pSword = new CItemType;
    CItemType* m_pKey = new CItemType;
    testing_support::SaveReferencesDouble m_refs;
};

// Pile 5 at (3, 4), filled, with an unworn sword and a half-worn enchanted sword.
const Bytes kTwoSwords = {5, 0x07, 0x02, 3, 4, 0x00, 0x02, 0x00,
                          // sword: reference 1, nothing else
                          0x01, 0x00, 0x00,
                          // sword: reference 1, condition 500, effects (price 10, one entry)
                          0x00, 0x01, 0x00, 0x05, 0x00, 0xF4, 0x01, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01,
                          0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 2, 3, 1, 0};

} // namespace

TEST_F(ItemPiles, PileRecordStoresTheEntriesWithoutTheFilledFlag)
{
    CItemPile pile;
    pile.m_nId = 4;
    pile.m_nFlags = kPilePersistent | kPileFilled;
    pile.m_nX = 6;
    pile.m_nY = 7;
    CItemEntry* pNamed = new CItemEntry;
    pNamed->SetItemType("abcd_sword");
    pNamed->m_nCount = 2;
    pNamed->m_nChance = 50;
    pNamed->m_nCondition = 80;
    pile.AddEntry(pNamed);
    CItemEntry* pRandom = new CItemEntry;
    pRandom->m_nAutoStyle = 3;
    pile.AddEntry(pRandom);
    CItemEntry* pGone = new CItemEntry;
    pGone->SetItemType("abcd_lost");
    pile.AddEntry(pGone);
    // This item must leave no trace in the record, which holds entries alone.
    pile.AddItem(Item(m_pSword, 7));

    CSerializer ser(&m_game);
    ser.CreateForWrite(16);
    ASSERT_TRUE(pile.Serialize(&ser, kWorldFormatVersion, true));
    // The header is the tag, id, flags and position, followed by the entry count. Two-byte values
    // start at even offsets, so the 0x00 after the 7 is padding and the count 3 sits at offset 6.
    // Each entry takes eight bytes: marker 24, a padding byte, the type index with its low byte
    // first, then count, style, chance and condition. The first entry's index is 3, the sword's
    // m_nReferenceIndex.
    const Bytes want = {'K', 4, 0x01, 6, 7, 0x00, 0x03, 0x00, 24, 0x00, 0x03, 0x00, 2, 1, 50, 80, 24, 0x00,
                        0x00, 0x00, 1, 3, 100, 100,
                        // an item type that does not exist is stored as none
                        24, 0x00, 0x00, 0x00, 1, 1, 100, 100};
    EXPECT_EQ(Written(ser), want);
    EXPECT_EQ(pile.m_nFlags, kPilePersistent | kPileFilled) << "the pile in play keeps its filled flag";

    CItemPile read;
    // Reading starts from the expected bytes rather than the written ones, so the reader is tested
    // on its own.
    ser.AttachForRead(want.data(), static_cast<uint32_t>(want.size()));
    ASSERT_TRUE(read.Serialize(&ser, kWorldFormatVersion, false));
    EXPECT_EQ(ser.GetOffset(), want.size());
    EXPECT_EQ(read.m_nId, 4);
    EXPECT_EQ(read.m_nFlags, kPilePersistent);
    EXPECT_EQ(read.m_nX, 6);
    EXPECT_EQ(read.m_nY, 7);
    EXPECT_EQ(read.GetItemCount(), 0) << "the items are not part of the record";
    ASSERT_EQ(read.GetEntryCount(), 3);
    EXPECT_STREQ(read.GetEntry(0)->GetItemType(), "abcd_sword");
    EXPECT_EQ(read.GetEntry(0)->m_nCount, 2);
    EXPECT_EQ(read.GetEntry(0)->m_nChance, 50);
    EXPECT_EQ(read.GetEntry(0)->m_nCondition, 80);
    EXPECT_EQ(read.GetEntry(1)->GetItemType(), nullptr);
    EXPECT_EQ(read.GetEntry(1)->m_nAutoStyle, 3);
    EXPECT_EQ(read.GetEntry(2)->GetItemType(), nullptr);
    EXPECT_EQ(read.GetEntry(3), nullptr);
    testing_support::ExpectDebugHalts(1, testing::Message() << "an entry past the end");
}

TEST_F(ItemPiles, EntryIndexesResolveThroughTheCurrentWorld)
{
    struct Case
    {
        int version;
        Bytes bytes;
        const char* want;
        uint8_t condition;
        int halts;
    };
    // The type index stands in bytes 2 and 3, low byte first. Slot 0 means no type and is quiet,
    // while the empty slot 2, index 4 just past the last slot and 0xFFFF each cost one halt. The
    // version 27 bytes end after the chance, and the condition then stays at its default of 100.
    const Case cases[] = {
        {124, {24, 0x00, 0x01, 0x00, 1, 1, 100, 60}, "abcd_key", 60, 0},
        {124, {24, 0x00, 0x00, 0x00, 1, 1, 100, 60}, nullptr, 60, 0},
        // an empty slot and indexes past the table name no type
        {124, {24, 0x00, 0x02, 0x00, 1, 1, 100, 60}, nullptr, 60, 1},
        {124, {24, 0x00, 0x04, 0x00, 1, 1, 100, 60}, nullptr, 60, 1},
        {124, {24, 0x00, 0xFF, 0xFF, 1, 1, 100, 60}, nullptr, 60, 1},
        // before version 28 there is no condition
        {27, {24, 0x00, 0x03, 0x00, 1, 1, 100}, "abcd_sword", 100, 0},
    };
    for (const Case& c : cases)
    {
        CItemEntry entry;
        CSerializer ser(&m_game);
        ser.AttachForRead(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        entry.Serialize(&ser, c.version, false);
        // An index that cannot be resolved is not a read error: the stream stays good and the
        // entry is taken in full, so whatever follows it can still be read.
        EXPECT_FALSE(ser.HasFailed());
        EXPECT_EQ(ser.GetOffset(), c.bytes.size());
        if (c.want)
            EXPECT_STREQ(entry.GetItemType(), c.want);
        else
            EXPECT_EQ(entry.GetItemType(), nullptr);
        EXPECT_EQ(entry.m_nCondition, c.condition);
        // The expected count applies to this case alone, so a halt raised by one case does not
        // carry over to the next.
        testing_support::ExpectDebugHalts(c.halts);
    }
}

TEST_F(ItemPiles, CutOrForeignPileRecordsFail)
{
    const Bytes record = {'K', 4, 0x01, 6,  7,  0x00, 0x02, 0x00, 24, 0x00, 0x03, 0x00,
                          2,   1, 50,   80, 24, 0x00, 0x00, 0x00, 1,  3,    100,  100};
    CSerializer ser(&m_game);
    // Every shorter length must fail, from no bytes at all up to one byte short. These failures
    // raise no halt, or the count checked after the marker case would exceed 1.
    for (size_t n = 0; n < record.size(); ++n)
    {
        CItemPile pile;
        ser.AttachForRead(record.data(), static_cast<uint32_t>(n));
        EXPECT_FALSE(pile.Serialize(&ser, kWorldFormatVersion, false)) << n;
    }
    Bytes wrongMarker = record;
    // Offset 16 is the marker of the second entry, after eight bytes of header and eight of the
    // first entry. The failure therefore comes after one entry has been read correctly.
    wrongMarker[16] = 25;
    CItemPile pile;
    ser.AttachForRead(wrongMarker.data(), static_cast<uint32_t>(wrongMarker.size()));
    EXPECT_FALSE(pile.Serialize(&ser, kWorldFormatVersion, false));
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong entry marker");
    Bytes wrongTag = record;
    wrongTag[0] = 'L';
    ser.AttachForRead(wrongTag.data(), static_cast<uint32_t>(wrongTag.size()));
    EXPECT_FALSE(pile.Serialize(&ser, kWorldFormatVersion, false));
    testing_support::ExpectDebugHalts(1, testing::Message() << "a wrong pile tag");
}

// Fields without content are left out and a presence byte tells which ones follow. With no flags,
// position or items, it is 0 and ends the delta.
TEST_F(ItemPiles, EmptyPileDeltaIsIdAndPresence)
{
    CItemPile pile;
    pile.m_nId = 5;
    pile.m_nX = kPileNoPosition;
    pile.m_nY = kPileNoPosition;
    const Bytes want = {5, 0x00};
    EXPECT_EQ(SaveState(pile), want);

    CItemPile read;
    read.m_nFlags = kPilePersistent;
    read.m_nX = 8;
    ASSERT_TRUE(LoadState(read, want));
    EXPECT_EQ(read.m_nFlags, kPilePersistent) << "absent flags keep their value";
    // An absent position means the pile has none, so the 8 set above must be cleared. Absent flags
    // behave differently and keep what the pile had.
    EXPECT_EQ(read.m_nX, kPileNoPosition);
    EXPECT_EQ(read.m_nY, kPileNoPosition);
}

TEST_F(ItemPiles, PileDeltaRoundTripWithItemsAndEffects)
{
    CItemPile pile;
    pile.m_nId = 5;
    pile.m_nFlags = kPileFilled;
    pile.m_nX = 3;
    pile.m_nY = 4;
    pile.AddItem(Item(m_pSword, 0));
    pile.AddItem(Item(m_pSword, 500, Enchantment(5)));
    // Presence 0x07 announces flags, position and items. Each item is a two-byte reference and its
    // own presence byte, where 0x01 stands for the condition and 0x04 for effects, so the second
    // sword has 0x05. Values are aligned to their size: the condition 500 (0xF4, 0x01) sits at
    // offset 16, and two padding bytes follow so that the four-byte price can start at 20. The
    // first sword has condition 0, which is left out.
    EXPECT_EQ(SaveState(pile), kTwoSwords);

    CItemPile read;
    ASSERT_TRUE(LoadState(read, kTwoSwords));
    EXPECT_EQ(read.m_nFlags, kPileFilled);
    EXPECT_EQ(read.m_nX, 3);
    EXPECT_EQ(read.m_nY, 4);
    ASSERT_EQ(read.GetItemCount(), 2);
    EXPECT_EQ(read.GetItem(0)->m_pType, m_pSword);
    // A condition that is absent from the delta reads back as 0.
    EXPECT_EQ(read.GetItem(0)->m_nCondition, 0);
    EXPECT_EQ(read.GetItem(0)->m_pEffects, nullptr);
    EXPECT_EQ(read.GetItem(1)->m_nCondition, 500);
    ASSERT_NE(read.GetItem(1)->m_pEffects, nullptr);
    EXPECT_TRUE(read.GetItem(1)->m_pEffects->IsEqual(pile.GetItem(1)->m_pEffects));
    // The price value is checked apart from IsEqual, so the test does not depend on whether that
    // comparison covers it.
    EXPECT_EQ(read.GetItem(1)->m_pEffects->m_nPriceValue, 10);
}

TEST_F(ItemPiles, ItemsOfTypesThatNoLongerExistAreReadAndDropped)
{
    CItemPile pile;
    pile.m_nId = 5;
    pile.m_nX = 3;
    pile.m_nY = 4;
    pile.AddItem(Item(m_pSword, 0));
    pile.AddItem(Item(m_pKey, 40));
    pile.AddItem(Item(m_pSword, 500, Enchantment(5)));
    const Bytes delta = SaveState(pile);
    // The delta was written while both types were known. From here on only the key can be
    // resolved, so the two swords around it refer to nothing.
    m_refs.ForgetTypes();
    m_refs.KnowItemType(m_pKey);

    CItemPile read;
    // A dropped item still has to be read to its end, effects included. Otherwise the key would be
    // read from the wrong offset, or bytes would be left over and the helper would return false.
    ASSERT_TRUE(LoadState(read, delta));
    ASSERT_EQ(read.GetItemCount(), 1);
    EXPECT_EQ(read.GetItem(0)->m_pType, m_pKey);
    EXPECT_EQ(read.GetItem(0)->m_nCondition, 40);
}

TEST_F(ItemPiles, CutPileDeltasFail)
{
    // A length of 1 leaves the id alone, without the presence byte, and is the shortest cut that
    // the helper can still seek into.
    for (size_t n = 1; n < kTwoSwords.size(); ++n)
    {
        CItemPile read;
        EXPECT_FALSE(LoadState(read, Bytes(kTwoSwords.begin(), kTwoSwords.begin() + n))) << n;
    }
}

TEST_F(ItemPiles, InventoryHandsItemsToTheLowestSlotNamingThem)
{
    int slots[kEquipmentSlotCount];
    // Slots hold item indexes and 0 is a valid one, so -1 has to mark a slot that waits for
    // nothing.
    std::fill(std::begin(slots), std::end(slots), -1);
    slots[7] = 0;
    slots[2] = 1;
    slots[5] = 1;
    CItem* equipment[kEquipmentSlotCount] = {};
    // No position bit: the inventory keeps its position.
    const Bytes bytes = {1, 0x04, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x07, 0x00};
    CItemPile inventory;
    inventory.m_nX = 9;
    inventory.m_nY = 9;
    CSerializer ser(&m_game);
    ser.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    m_refs.m_itemIds = {"", "abcd_sword", "abcd_key"};
    // This call starts at the id, unlike the LoadState helper, so the pile takes id 1 from the
    // bytes. Reference 1 is the sword and 2 the key, following their places in m_itemIds.
    ASSERT_TRUE(inventory.LoadStateWithSlots(&ser, kWorldFormatVersion, &m_refs, slots, equipment));
    EXPECT_EQ(ser.GetOffset(), bytes.size());
    EXPECT_EQ(inventory.m_nId, 1);
    EXPECT_EQ(inventory.m_nX, 9);
    EXPECT_EQ(inventory.m_nY, 9);
    ASSERT_EQ(inventory.GetItemCount(), 2);
    // The equipment array points at the very items the inventory holds, not at copies, so the
    // inventory has to outlive its use.
    EXPECT_EQ(equipment[7], inventory.GetItem(0));
    EXPECT_EQ(equipment[2], inventory.GetItem(1));
    EXPECT_EQ(inventory.GetItem(1)->m_nCondition, 7);
    // Slots 2 and 5 both ask for item 1 and the lower one wins. A slot that was served is reset to
    // -1, while slot 5 keeps its request and stays without an item.
    EXPECT_EQ(equipment[5], nullptr);
    EXPECT_EQ(slots[7], -1);
    EXPECT_EQ(slots[2], -1);
    EXPECT_EQ(slots[5], 1);
}

TEST_F(ItemPiles, RemoveItemsTakesOnlyWhatThePileHolds)
{
    CItemPile pile;
    pile.AddItem(Item(m_pSword, 1));
    pile.AddItem(Item(m_pKey, 2));
    pile.AddItem(Item(m_pSword, 3));
    // Asking for three swords when there are two takes both and stops; the key between them is
    // left alone.
    pile.RemoveItems(m_pSword, 3);
    ASSERT_EQ(pile.GetItemCount(), 1);
    EXPECT_EQ(pile.GetItem(0)->m_pType, m_pKey);
    pile.RemoveItems(m_pKey, 0);
    EXPECT_EQ(pile.GetItemCount(), 1);

    pile.AddItem(Item(m_pKey, 4));
    pile.AddItem(Item(m_pKey, 5));
    pile.RemoveItems(m_pKey, 2);
    ASSERT_EQ(pile.GetItemCount(), 1);
    // Removal works from the front: of the keys with conditions 2, 4 and 5 the first two go.
    EXPECT_EQ(pile.GetItem(0)->m_nCondition, 5);
    EXPECT_EQ(pile.CountItemsOfType(m_pKey), 1);
}

TEST_F(ItemPiles, CopiesKeepTheItemsOwnEffects)
{
    CItemPile pile;
    pile.m_nId = 2;
    pile.m_nFlags = kPilePersistent;
    pile.m_nX = 1;
    pile.m_nY = 2;
    pile.AddItem(Item(m_pSword, 500, Enchantment(5)));
    CItemEntry* pEntry = new CItemEntry;
    pEntry->SetItemType("abcd_key");
    pile.AddEntry(pEntry);
    // Clone hands over a new pile that the caller must free. Its items, their effects and its
    // entries have to be separate objects, because both piles are destroyed at the end of the
    // test.
    std::unique_ptr<CItemPile> pCopy(pile.Clone());
    EXPECT_EQ(pCopy->m_nId, 2);
    EXPECT_EQ(pCopy->m_nFlags, kPilePersistent);
    EXPECT_EQ(pCopy->m_nY, 2);
    ASSERT_EQ(pCopy->GetItemCount(), 1);
    EXPECT_EQ(pCopy->GetItem(0)->m_nCondition, 500);
    ASSERT_NE(pCopy->GetItem(0)->m_pEffects, nullptr);
    EXPECT_NE(pCopy->GetItem(0)->m_pEffects, pile.GetItem(0)->m_pEffects) << "a copy of its own";
    EXPECT_TRUE(pCopy->GetItem(0)->m_pEffects->IsEqual(pile.GetItem(0)->m_pEffects));
    ASSERT_EQ(pCopy->GetEntryCount(), 1);
    EXPECT_NE(pCopy->GetEntry(0), pEntry);
    EXPECT_STREQ(pCopy->GetEntry(0)->GetItemType(), "abcd_key");
}

// Items that carry something of their own keep all of it through every copy and move of play: the same
// type, condition (or charges) and effects with their price value, in a list of the copy's own.
TEST_F(ItemPiles, ItemsKeepWhatTheyCarryThroughEveryCopyAndMove)
{
    CItemType* pPotion = new CItemType;
    pPotion->GetId().SetName("abcd_brew");
    pPotion->m_nCategory = 8;
    m_game.m_ItemTypeTable.AddItemType(pPotion);
    CItemType* pWand = new CItemType;
    pWand->GetId().SetName("abcd_wand");
    pWand->m_nCategory = kItemCategoryMagic;
    pWand->m_nSubtype = 5; // an empty wand: its spell is its own
    m_game.m_ItemTypeTable.AddItemType(pWand);
    m_refs.KnowItemType(pPotion);
    m_refs.KnowItemType(pWand);
    // Starts from the standard enchantment and overrides its kind and price, so each carried item
    // differs from the fixture's values and a fallback to them would be noticed.
    const auto ownEffect = [](uint8_t nKind, int16_t nMagnitude, uint32_t nPrice)
    {
        CEffectList* pList = Enchantment(nMagnitude);
        pList->GetAt(0)->m_nKind = nKind;
        pList->m_nPriceValue = nPrice;
        return pList;
    };
    struct Carried
    {
        const char* pName;
        CItemType* pType;
        uint16_t nCondition;
        CEffectList* pEffects;
    };
    const Carried items[] = {
        {"a brewed potion", pPotion, 1, ownEffect(kEffectCastSpell, 15, 30)},
        {"an enchanted sword", m_pSword, 400, ownEffect(1, 9, 250)},
        {"a recharged wand", pWand, 7, ownEffect(kEffectCastSpell, 4, 120)},
    };
    // Each path receives the same original and works on a clone of it, which leaves the original
    // unchanged for the next path. The returned pointer is valid as long as the out pile.
    struct Path
    {
        const char* pName;
        // The item after the path, owned by the pile.
        std::function<CItem*(CItem*, CItemPile&)> pass;
    };
    const Path paths[] = {
        {"copied",
         [](CItem* pItem, CItemPile& out)
         {
             out.AddItem(pItem->Clone());
             return out.GetItem(0);
         }},
        {"its pile copied",
         [](CItem* pItem, CItemPile& out)
         {
             // This pile is gone before the result is checked, so a copy that still shared its
             // item or effects would point to freed memory.
             CItemPile pile;
             pile.AddItem(pItem->Clone());
             out.CopyFrom(pile);
             return out.GetItem(0);
         }},
        {"taken from a chest",
         [this](CItem* pItem, CItemPile& out)
         {
             CItemPile chest;
             chest.AddItem(pItem->Clone());
             // None of the carried items is money, so the transfer to the player moves each one as
             // an item instead of paying out gold.
             m_game.m_ItemTypeTable.TransferItems(&chest, &out, true);
             return out.GetItem(0);
         }},
        {"saved and loaded",
         [this](CItem* pItem, CItemPile& out)
         {
             CItemPile pile;
             pile.AddItem(pItem->Clone());
             // A failed load gives null, which the first assertion after the path reports.
             return LoadState(out, SaveState(pile)) ? out.GetItem(0) : nullptr;
         }},
    };
    for (const Carried& c : items)
    {
        // The original outlives all paths of its round, which keeps c.pEffects usable as the
        // reference for the comparisons below.
        std::unique_ptr<CItem> pItem(Item(c.pType, c.nCondition, c.pEffects));
        for (const Path& path : paths)
        {
            SCOPED_TRACE(std::string(c.pName) + " " + path.pName);
            CItemPile out;
            const CItem* pAfter = path.pass(pItem.get(), out);
            ASSERT_NE(pAfter, nullptr);
            EXPECT_EQ(pAfter->m_pType, c.pType);
            EXPECT_EQ(pAfter->m_nCondition, c.nCondition);
            ASSERT_NE(pAfter->m_pEffects, nullptr);
            // The contents must match but the list must not be the same one, or a change to one
            // item's effects would show on the other.
            EXPECT_NE(pAfter->m_pEffects, c.pEffects);
            EXPECT_EQ(pAfter->m_pEffects->m_nPriceValue, c.pEffects->m_nPriceValue);
            ASSERT_EQ(pAfter->m_pEffects->GetCount(), 1);
            const CEffect* pWant = c.pEffects->GetAt(0);
            const CEffect* pGot = pAfter->m_pEffects->GetAt(0);
            EXPECT_EQ(pGot->m_nKind, pWant->m_nKind);
            EXPECT_EQ(pGot->m_nSubIndex, pWant->m_nSubIndex);
            EXPECT_EQ(pGot->m_nMode, pWant->m_nMode);
            EXPECT_EQ(pGot->m_nMagnitudeBase, pWant->m_nMagnitudeBase);
            EXPECT_TRUE(pAfter->m_pEffects->IsEqual(c.pEffects));
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(ItemPiles, MatchingItemsNeedEqualConditionAndEffects)
{
    CItemPile pile;
    CItem* pPlain = Item(m_pSword, 500);
    CItem* pWeak = Item(m_pSword, 500, Enchantment(5));
    CItem* pStrong = Item(m_pSword, 500, Enchantment(9));
    pile.AddItem(pPlain);
    pile.AddItem(pWeak);
    pile.AddItem(pStrong);
    std::unique_ptr<CItem> pProbe(Item(m_pSword, 500, Enchantment(9)));
    // The weak sword comes first and has the same type and condition, so only the magnitude, 5
    // against 9, rules it out. The probe is a separate object, which shows that effects are
    // compared by content.
    EXPECT_EQ(pile.FindMatchingItem(m_pSword, pProbe.get()), pStrong);
    std::unique_ptr<CItem> pBare(Item(m_pSword, 500));
    // A probe without effects matches only an item without effects.
    EXPECT_EQ(pile.FindMatchingItem(m_pSword, pBare.get()), pPlain);
    std::unique_ptr<CItem> pWorn(Item(m_pSword, 400));
    EXPECT_EQ(pile.FindMatchingItem(m_pSword, pWorn.get()), nullptr);
    EXPECT_EQ(pile.FindMatchingItem(m_pKey, pBare.get()), nullptr);
    // FindItem looks at the type alone and returns the first sword, whatever its condition or
    // effects.
    EXPECT_EQ(pile.FindItem(m_pSword), pPlain);
}

TEST_F(ItemPiles, DetachedAndMovedItemsChangeOwner)
{
    CItemPile from;
    CItemPile to;
    CItem* pFirst = Item(m_pSword, 1);
    CItem* pSecond = Item(m_pKey, 2);
    from.AddItem(pFirst);
    from.AddItem(pSecond);
    to.AddItem(Item(m_pKey, 3));
    // Moved items are appended in their old order behind the key already there, and they remain
    // the same objects. The source must let go of them, or both piles would claim the same items.
    to.MoveItemsFrom(&from);
    EXPECT_EQ(from.GetItemCount(), 0);
    ASSERT_EQ(to.GetItemCount(), 3);
    EXPECT_EQ(to.GetItem(1), pFirst);
    EXPECT_EQ(to.GetItem(2), pSecond);

    to.DetachItem(pFirst);
    // Detaching takes the item out of the pile without deleting it, so the test now has to free
    // it. DeleteItem below does both, and pSecond must not be used after it.
    std::unique_ptr<CItem> pTaken(pFirst);
    EXPECT_EQ(to.GetItemCount(), 2);
    to.DeleteItem(pSecond);
    EXPECT_EQ(to.GetItemCount(), 1);
    EXPECT_EQ(to.GetItem(1), nullptr);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(ItemPiles, NewItemsTakeTheirConditionFromTheCategory)
{
    CRandom random;
    random.Seed(7);
    // Ammunition and thrown weapons draw their condition, so a generator has to be in place before
    // the cases run.
    m_game.m_pRandom = &random;
    struct Case
    {
        uint8_t category, subtype;
        int percent;
        int low, high;
    };
    // A percent of -1 means full condition, and otherwise the result is that percent of 1000, so
    // 45 gives 450. Values above 100 are not capped: 255 gives 2550. Quivers and throwing weapons
    // ignore the percent and get 10 to 19 at random. The wand gets 6, equal to the magnitude of
    // its type's effect, and the last two cases get 0.
    const Case cases[] = {
        {kItemCategoryWeapon, 2, -1, 1000, 1000},
        {kItemCategoryWeapon, 2, 45, 450, 450},
        {kItemCategoryWeapon, kWeaponQuiver, -1, 10, 19},
        {kItemCategoryWeapon, kWeaponThrowing, 50, 10, 19},
        {kItemCategoryLightArmor, 3, 33, 330, 330},
        {kItemCategoryRepair, 1, 255, 2550, 2550},
        {kItemCategoryMagic, kMagicWand, -1, 6, 6},
        {kItemCategoryMagic, 1, -1, 0, 0},
        {13, 1, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        CItemType type;
        type.SetOwner(&m_game);
        type.m_nCategory = c.category;
        type.m_nSubtype = c.subtype;
        type.m_nMaxCondition = 1000;
        type.m_pEffects = Enchantment(6);
        std::unique_ptr<CItem> pItem(type.CreateItem(c.percent));
        EXPECT_EQ(pItem->m_pType, &type);
        // The type's own effects are not copied to the item; m_pEffects is for what a single item
        // carries in addition.
        EXPECT_EQ(pItem->m_pEffects, nullptr);
        EXPECT_GE(pItem->m_nCondition, c.low) << int(c.category) << "/" << int(c.subtype);
        EXPECT_LE(pItem->m_nCondition, c.high) << int(c.category) << "/" << int(c.subtype);
    }
    // The generator is a local of this test while m_game outlives the test body, so the pointer
    // must be cleared before it dangles. Keys and the sword below get their condition without any
    // draw.
    m_game.m_pRandom = nullptr;

    CItemPile pile;
    pile.AddNewItems(&m_game, m_pKey, 3);
    // A null type adds nothing, so the count stays at three.
    pile.AddNewItems(&m_game, nullptr, 3);
    ASSERT_EQ(pile.GetItemCount(), 3);
    EXPECT_EQ(pile.GetItem(2)->m_nCondition, 100);
    std::unique_ptr<CItem> pById(m_game.m_ItemTypeTable.CreateItemById("abcd_sword", 10));
    ASSERT_NE(pById, nullptr);
    // 10 percent of the sword's maximum of 1000.
    EXPECT_EQ(pById->m_nCondition, 100);
    EXPECT_EQ(m_game.m_ItemTypeTable.CreateItemById("abcd_none", 10), nullptr);
}

TEST_F(ItemPiles, ItemTypesAreFoundById)
{
    CItemTypeTable& table = m_game.m_ItemTypeTable;
    EXPECT_EQ(table.FindItemType("abcd_key"), m_pKey);
    // The whole id has to match; a mere beginning of one finds nothing, and null is answered with
    // null.
    EXPECT_EQ(table.FindItemType("abcd_ke"), nullptr);
    EXPECT_EQ(table.FindItemType(nullptr), nullptr);
    EXPECT_EQ(table.GetItemTypeAt(1), m_pKey);
    table.RemoveItemType(m_pKey);
    // Removing null is allowed and leaves the table unchanged.
    table.RemoveItemType(nullptr);
    EXPECT_EQ(table.GetItemTypeCount(), 1);
    EXPECT_EQ(table.FindItemType("abcd_key"), nullptr);
}
