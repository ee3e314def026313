/*
 * Checks what the player owns and does with it: zareds, gold, stacks in the backpack, worn slots,
 * weapon damage, food, marked positions and books. A test registers item types in the game's
 * table, makes stacks of them in the backpack and then equips, uses or removes these through the
 * player. Slots hold plain pointers to stacks, so a stack that leaves the backpack has to leave
 * its slots as well, and several tests turn on that. The host records messages and field
 * refreshes; TakeMessages and TakeQueued hand over what has piled up, so each check sees only what
 * came after the one before.
 */
#include "engine/base/GameString.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/ZaredTable.h"
#include "tests/game/PlayerFixture.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/MessageBoxResponder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing_support::PlayerFixture;

namespace
{

using Texts = std::vector<std::string>;

constexpr uint8_t kWeapon = 1;
constexpr uint8_t kHeavyArmour = 2;
constexpr uint8_t kLightArmour = 3;
constexpr uint8_t kAccessory = 4;
constexpr uint8_t kBook = 5;
constexpr uint8_t kPotion = 8;
constexpr uint8_t kMagic = 9;
constexpr uint8_t kMoney = 10;
constexpr uint8_t kKey = 11;
constexpr uint8_t kComestible = 14;
constexpr uint8_t kGem = 15;
constexpr uint8_t kCard = 16;
// A bit for an item type's flags, not a class, although it has the same value as kPotion.
constexpr uint8_t kSpoiled = 8;

class PlayerPossessions : public PlayerFixture
{
protected:
    // Registers the type in the game's table, which lets the player find it by id. For money,
    // nValue is the gold that one item is worth.
    CItemType* AddType(const char* pId, const char* pName, uint8_t nClass, uint8_t nType = 0,
                       uint32_t nValue = 0)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        pType->m_nCategory = nClass;
        pType->m_nSubtype = nType;
        pType->m_nValue = nValue;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // Adds the record to the game only. The player holds the zared after AddZared, and messages
    // take their title from this record.
    CZared* AddZaredRecord(const char* pId, const char* pTitle)
    {
        CZared* pZared = new CZared;
        pZared->GetId().SetName(pId);
        pZared->SetTitle(pTitle);
        m_game.m_quests.Add(pZared);
        return pZared;
    }

    // A new stack of the type in the backpack.
    CItem* Carry(CItemType* pType)
    {
        // Each call makes a separate stack, so carrying a type twice counts as two items.
        CItem* pStack = pType->CreateItem(-1);
        m_player.m_backpack.AddItem(pStack);
        return pStack;
    }

    // Counts over everything recorded so far; a test that wants the refreshes of one call clears
    // m_refreshed first.
    int CountListRefreshes() const
    {
        return static_cast<int>(
            std::count(m_host.m_refreshed.begin(), m_host.m_refreshed.end(), ETestPlayerField::List));
    }

    std::string ItemName(const CItemType* pType, int n)
    {
        // FormatItemName appends to the text it is given, so the text has to start empty here.
        CGameString text;
        m_player.FormatItemName(pType, n, text);
        return text.GetString();
    }

    // Compares pointers, so two stacks of one type are told apart. For a stack in two slots it
    // gives the lower one, and 0 means not worn.
    int OccupiedSlot(const CItem* pStack) const
    {
        for (int nSlot = kFirstEquipmentSlot; nSlot <= kLastEquipmentSlot; ++nSlot)
        {
            if (m_player.m_pEquipment[nSlot] == pStack)
                return nSlot;
        }
        return 0;
    }
};

TEST_F(PlayerPossessions, ZaredsAreAddedOnceAndAnnouncedByTheirTitle)
{
    AddZaredRecord("mine_rats", "Rat hunt");

    m_player.AddZared("mine_rats", 1);
    m_player.AddZared("mine_rats", 1);
    // No record has this id, so nothing is added or announced.
    m_player.AddZared("mine_none", 1);

    ASSERT_EQ(m_player.m_quests.GetCount(), 1);
    EXPECT_EQ(m_player.m_quests.GetAt(0)->m_nState, kZaredOpen);
    EXPECT_TRUE(m_player.HasZared("mine_rats"));
    EXPECT_FALSE(m_player.HasZared("mine_none"));
    EXPECT_EQ(TakeMessages(), Texts{"You have a new zared: Rat hunt."});
    // The list is refreshed by all three calls, including the two that add nothing.
    EXPECT_EQ(CountListRefreshes(), 3);
}

TEST_F(PlayerPossessions, ZaredResultsSetTheStateAndNameTheZaredWhileItsRecordExists)
{
    CZared* pRats = AddZaredRecord("mine_rats", "Rat hunt");
    AddZaredRecord("mine_well", "The well");
    // The last argument 0 keeps the message back, so the first texts taken below come from the
    // results.
    m_player.AddZared("mine_rats", 0);
    m_player.AddZared("mine_well", 0);

    m_player.SetZaredResult("mine_rats", 1, 1);
    // The second argument is the outcome, 1 for solved and 0 for failed; the third asks for the
    // message.
    m_player.SetZaredResult("mine_well", 0, 1);
    EXPECT_TRUE(m_player.IsZaredSolved("mine_rats"));
    EXPECT_FALSE(m_player.IsZaredFailed("mine_rats"));
    EXPECT_TRUE(m_player.IsZaredFailed("mine_well"));
    EXPECT_FALSE(m_player.IsZaredSolved("mine_well"));
    EXPECT_EQ(TakeMessages(),
              (Texts{"The Rat hunt zared has been solved.", "The The well zared has failed."}));

    // The player's own entry is kept by id and outlives the record. It can still change state and
    // be removed, but without a title no message appears, even when asked for.
    m_game.m_quests.Remove(pRats);
    m_player.SetZaredResult("mine_rats", 0, 1);
    EXPECT_TRUE(m_player.IsZaredFailed("mine_rats"));
    m_player.RemoveZared("mine_rats", 1);
    EXPECT_FALSE(m_player.HasZared("mine_rats"));
    EXPECT_TRUE(TakeMessages().empty());

    m_player.RemoveZared("mine_well", 1);
    EXPECT_EQ(TakeMessages(), Texts{"The The well zared has been removed."});
    EXPECT_EQ(m_player.m_quests.GetCount(), 0);
}

// The flag belongs to the game and not to the player's list, so an id that the player does not
// hold still sets it. A failure leaves it at 0.
TEST_F(PlayerPossessions, SolvingTheMainZaredSetsTheGameFlagEvenWhenThePlayerDoesNotHoldIt)
{
    m_player.SetZaredResult("base_main", 0, 0);
    EXPECT_EQ(m_game.m_bMainZaredSolved, 0);
    m_player.SetZaredResult("base_main", 1, 0);
    EXPECT_EQ(m_game.m_bMainZaredSolved, 1);
    EXPECT_FALSE(m_player.HasZared("base_main"));
}

TEST_F(PlayerPossessions, ReceivedMoneyBecomesGoldAndNoStack)
{
    AddType("mine_coins", "Gold", kMoney, 0, 50);
    const uint32_t nGold = m_player.m_nGold;

    // Three items worth 50 each add 150 gold. No stack is made, hence the null result, but the
    // message still counts the items.
    EXPECT_EQ(m_player.ReceiveItems("mine_coins", 3, 1), nullptr);

    EXPECT_EQ(m_player.m_nGold, nGold + 150);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 0);
    EXPECT_EQ(TakeMessages(), Texts{"You have received 3 items of Gold."});
}

TEST_F(PlayerPossessions, FoundItemsGoIntoTheBackpackOneStackEach)
{
    CItemType* pPotion = AddType("mine_heal", "healing", kPotion);

    CItem* pLast = m_player.FindItems("mine_heal", 2, 1);

    ASSERT_EQ(m_player.m_backpack.GetItemCount(), 2);
    // The result is the last of the two new stacks, not the first.
    EXPECT_EQ(pLast, m_player.m_backpack.GetItem(1));
    EXPECT_EQ(pLast->m_pType, pPotion);
    EXPECT_EQ(m_player.CountItems("mine_heal"), 2);
    EXPECT_EQ(TakeMessages(), Texts{"You have found 2 potions of healing."});

    // A count of 0 or less and an unknown id give null and no message, although the message was
    // asked for.
    for (int nCount : {0, -1})
        EXPECT_EQ(m_player.ReceiveItems("mine_heal", nCount, 1), nullptr);
    EXPECT_EQ(m_player.ReceiveItems("mine_none", 1, 1), nullptr);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 2);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PlayerPossessions, RemovingMoreItemsThanCarriedChangesNothing)
{
    CItemType* pGem = AddType("mine_ruby", "ruby", kGem);
    Carry(pGem);
    // Starts the count afresh, so that the refreshes checked below belong to RemoveItems.
    m_host.m_refreshed.clear();

    // All or nothing: with one ruby carried, asking for two takes none, says nothing and refreshes
    // nothing.
    m_player.RemoveItems("mine_ruby", 2, 1);

    EXPECT_EQ(m_player.CountItems("mine_ruby"), 1);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(CountListRefreshes(), 0);

    Carry(pGem);
    Carry(pGem);
    m_player.RemoveItems("mine_ruby", 2, 1);
    // Of three rubies two are gone.
    EXPECT_EQ(m_player.CountItems("mine_ruby"), 1);
    EXPECT_EQ(TakeMessages(), Texts{"You have lost 2 ruby gems."});
}

TEST_F(PlayerPossessions, ItemNamesFollowTheClass)
{
    struct Case
    {
        uint8_t nClass;
        uint8_t nType;
        const char* pName;
        int n;
        const char* want;
    };
    // Single money shows its value and a tab instead of a name. Subtypes without words of their
    // own, such as book 2 or magic 3, fall back to "item of". Gems choose between "a" and "an" by
    // their first letter, and a count of 0 takes the plural.
    const Case cases[] = {
        {kMoney, 0, "Gold", 1, "25\t"},
        {kMoney, 0, "Gold", 2, "2 items of Gold"},
        {kBook, 1, "Lore", 1, "a book of 'Lore'"},
        {kBook, 1, "Lore", 3, "3 books of 'Lore'"},
        {kBook, 2, "Lore", 1, "an item of Lore"},
        {kPotion, 0, "healing", 1, "a potion of healing"},
        {kPotion, 0, "healing", 4, "4 potions of healing"},
        {kGem, 0, "amethyst", 1, "an amethyst gem"},
        {kGem, 0, "ruby", 1, "a ruby gem"},
        {kGem, 0, "amethyst", 2, "2 amethyst gems"},
        {kMagic, 1, "fire", 1, "a scroll of fire"},
        {kMagic, 1, "fire", 2, "2 scrolls of fire"},
        {kMagic, 4, "frost", 1, "a wand of frost"},
        {kMagic, 4, "frost", 5, "5 wands of frost"},
        {kMagic, 2, "light", 1, "a spellbook of light"},
        {kMagic, 2, "light", 2, "2 spellbooks of light"},
        {kMagic, 3, "blank", 1, "an item of blank"},
        {kCard, 0, "Dragon", 1, "a card of 'Dragon'"},
        {kCard, 0, "Dragon", 2, "2 cards of 'Dragon'"},
        {kWeapon, 2, "sword", 1, "an item of sword"},
        {kWeapon, 2, "sword", 0, "0 items of sword"},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        const std::string id = "mine_t" + std::to_string(i++);
        // All the types are worth 25, but the value shows in the first row alone.
        const CItemType* pType = AddType(id.c_str(), c.pName, c.nClass, c.nType, 25);
        EXPECT_EQ(ItemName(pType, c.n), c.want) << c.want;
    }

    CGameString text("You have ");
    // mine_t5 is the sixth row of the table, the single potion, so a row added above it would
    // change what is found here. The name is appended to the text already there.
    m_player.FormatItemName(m_game.m_ItemTypeTable.FindItemType("mine_t5"), 1, text);
    EXPECT_STREQ(text.GetString(), "You have a potion of healing");
}

TEST_F(PlayerPossessions, EquipPutsEachClassIntoItsSlot)
{
    struct Case
    {
        uint8_t nClass;
        uint8_t nType;
        int bSecond;
        int nSlot;
    };
    // bSecond matters for ordinary weapons and rings, which have a second place. Ammunition and
    // amulets ignore it. Light and heavy armour share one list of subtypes, and slot 0 in the last
    // two rows stands for no slot.
    const Case cases[] = {
        {kWeapon, 11, 0, kSlotAmmunition},
        {kWeapon, 13, 1, kSlotAmmunition},
        {kWeapon, 2, 0, kSlotMainHand},
        {kWeapon, 9, 1, kSlotOffHand},
        {kAccessory, 2, 0, kSlotRing1},
        {kAccessory, 2, 1, kSlotRing2},
        {kAccessory, 1, 1, kSlotAmulet},
        {kHeavyArmour, 1, 0, kSlotOffHand},
        {kLightArmour, 2, 0, kSlotPants},
        {kHeavyArmour, 3, 0, kSlotBodyArmor},
        {kLightArmour, 4, 0, kSlotHelm},
        {kHeavyArmour, 5, 0, kSlotGauntlets},
        {kLightArmour, 6, 0, kSlotBoots},
        {kHeavyArmour, 7, 0, kSlotCloak},
        {kLightArmour, 8, 0, kSlotBelt},
        {kHeavyArmour, 9, 0, 0},
        {kPotion, 0, 0, 0},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        const std::string id = "mine_e" + std::to_string(i++);
        CItem* pStack = Carry(AddType(id.c_str(), "thing", c.nClass, c.nType));
        // Earlier stacks stay worn until a later row wants the same slot, as the shield does with
        // the second weapon. That is harmless because each row checks its own stack at once.
        m_player.Equip(pStack, c.bSecond);
        EXPECT_EQ(OccupiedSlot(pStack), c.nSlot) << "class " << int(c.nClass) << " type " << int(c.nType);
        EXPECT_EQ(m_player.IsEquipped(pStack), c.nSlot != 0);
    }
}

TEST_F(PlayerPossessions, EquipReplacesTheSlotAndUnequipEmptiesOnlyTheFirstSlot)
{
    CItemType* pRing = AddType("mine_ring", "ring", kAccessory, 2);
    CItem* pFirst = Carry(pRing);
    CItem* pSecond = Carry(pRing);

    m_player.Equip(pFirst, 0);
    m_player.Equip(pSecond, 0);
    EXPECT_EQ(m_player.m_pEquipment[kSlotRing1], pSecond);
    // The replaced ring is still carried; it has only lost its slot.
    EXPECT_FALSE(m_player.IsEquipped(pFirst));

    // This ring is no longer worn, so the call must leave the one that took its slot alone.
    m_player.Unequip(pFirst);
    EXPECT_EQ(m_player.m_pEquipment[kSlotRing1], pSecond);

    // Equipping in a second slot does not clear the first, so one stack now sits in both.
    m_player.Equip(pSecond, 1);
    // Just the first slot holding the stack is emptied. Taking it off completely would need a
    // second call.
    m_player.Unequip(pSecond);
    EXPECT_EQ(m_player.m_pEquipment[kSlotRing1], nullptr);
    EXPECT_EQ(m_player.m_pEquipment[kSlotRing2], pSecond);
}

TEST_F(PlayerPossessions, StacksLeavingTheBackpackLeaveEverySlot)
{
    CItemType* pRing = AddType("mine_ring", "ring", kAccessory, 2);
    CItem* pRingStack = Carry(pRing);
    m_player.Equip(pRingStack, 0);
    m_player.Equip(pRingStack, 1);

    // Unlike Unequip, removal has to clear all slots that point to the stack, or a slot would keep
    // pointing to something the player no longer has.
    m_player.RemoveItems("mine_ring", 1, 0);
    EXPECT_EQ(m_player.m_pEquipment[kSlotRing1], nullptr);
    EXPECT_EQ(m_player.m_pEquipment[kSlotRing2], nullptr);

    CItem* pKept = Carry(pRing);
    m_player.Equip(pKept, 0);
    // The stack is taken out but not destroyed. The caller owns it from here on, which is why the
    // test can still ask about it and then deletes it.
    m_player.RemoveItemStack(pKept);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 0);
    EXPECT_FALSE(m_player.IsEquipped(pKept));
    delete pKept;

    CItem* pArrows = Carry(AddType("mine_arrows", "arrows", kWeapon, 11));
    m_player.Equip(pArrows, 0);
    // On ammunition the condition is the number left.
    pArrows->m_nCondition = 1;
    m_player.UseUpStackCount(pArrows);
    EXPECT_EQ(pArrows->m_nCondition, 0);
    // The count stops at 0; a second use must not carry it below.
    m_player.UseUpStackCount(pArrows);
    EXPECT_EQ(pArrows->m_nCondition, 0);
    // A null result tells the caller that the stack is gone. It has left both its slot and the
    // backpack.
    EXPECT_EQ(m_player.DropEmptyStack(pArrows), nullptr);
    EXPECT_EQ(m_player.m_pEquipment[kSlotAmmunition], nullptr);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 0);
}

TEST_F(PlayerPossessions, DropEmptyStackKeepsStacksWithACount)
{
    CItem* pArrows = Carry(AddType("mine_arrows", "arrows", kWeapon, 11));
    pArrows->m_nCondition = 2;
    // With a count left the same pointer comes back, so a caller can simply store the result.
    EXPECT_EQ(m_player.DropEmptyStack(pArrows), pArrows);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 1);
}

TEST_F(PlayerPossessions, CanEquipAsksForClassAndAlignment)
{
    struct Case
    {
        uint8_t nClass;
        uint8_t nAlignment;
        int nFame;
        bool want;
    };
    // Alignment 0 suits any fame, 1 asks for a fame of 0 or more, and 2 for one below 0, so at
    // fame 0 an item of alignment 2 is refused. Potions and books cannot be worn, whatever their
    // alignment.
    const Case cases[] = {
        {kWeapon, 0, -50, true},   {kHeavyArmour, 1, 0, true}, {kLightArmour, 1, -1, false},
        {kAccessory, 2, -1, true}, {kWeapon, 2, 0, false},     {kWeapon, 3, -5, true},
        {kPotion, 0, 0, false},    {kBook, 0, 0, false},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        const std::string id = "mine_c" + std::to_string(i++);
        CItemType* pType = AddType(id.c_str(), "thing", c.nClass, 1);
        pType->m_nAlignment = c.nAlignment;
        m_player.m_nFame = static_cast<int16_t>(c.nFame);
        CItem* pStack = Carry(pType);
        EXPECT_EQ(m_player.CanEquip(pStack), c.want) << id;
    }
}

TEST_F(PlayerPossessions, TheSecondAttackComesFromTheQuiverOfABowElseFromAnOffHandWeapon)
{
    CItem* pBow = Carry(AddType("mine_bow", "bow", kWeapon, 10));
    CItem* pSword = Carry(AddType("mine_sword", "sword", kWeapon, 2));
    CItem* pArrows = Carry(AddType("mine_arrows", "arrows", kWeapon, 11));
    CItem* pShield = Carry(AddType("mine_shield", "shield", kHeavyArmour, 1));

    m_player.Equip(pBow, 0);
    m_player.Equip(pSword, 1);
    // Beside a bow the off-hand sword does not count. Without arrows there is no second attack.
    EXPECT_EQ(m_player.GetSecondAttackStack(), nullptr);
    m_player.Equip(pArrows, 0);
    EXPECT_EQ(m_player.GetSecondAttackStack(), pArrows);

    // The sword is now in both hands, until the bow takes over the off hand in the next line.
    m_player.Equip(pSword, 0);
    m_player.Equip(pBow, 1);
    EXPECT_EQ(m_player.GetMainHandStack(), pSword);
    // With the sword in the main hand the off-hand weapon is used, even a bow, and the arrows
    // still worn are ignored.
    EXPECT_EQ(m_player.GetSecondAttackStack(), pBow);
    m_player.Equip(pShield, 0);
    // A shield is no weapon, and the arrows do not step in for it.
    EXPECT_EQ(m_player.GetSecondAttackStack(), nullptr);
}

TEST_F(PlayerPossessions, BareHandsDamageFollowsStrengthAndDexterityAndHalvesWhenOverloaded)
{
    m_player.m_attributeBase[1] = 20;
    m_player.m_attributeBase[2] = 16;
    // An attribute of 0 counts as 1 in the capacity below: 100 + 32 + 4 = 136, times 100.
    m_player.m_attributeBase[3] = 0;
    int nMin = -1;
    int nMax = -1;
    m_player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMin, 2);
    EXPECT_EQ(nMax, 4);
    // Single rolls vary, so twenty are checked against the range.
    for (int i = 0; i < 20; ++i)
    {
        const int nRoll = m_player.RollAttackDamage();
        EXPECT_GE(nRoll, 2);
        EXPECT_LE(nRoll, 4);
    }

    // Capacity (5 x 20 + 2 x 16 + 4 x 1) x 100 = 13,600 hundredths.
    EXPECT_EQ(m_player.GetCarryCapacity(), 13600);
    CItemType* pAnvil = AddType("mine_anvil", "anvil", kKey);
    // Exactly at the capacity, which is not yet overloaded: the range stays at 2 to 4.
    pAnvil->m_nWeight = 13600;
    Carry(pAnvil);
    m_player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMax, 4);
    // One hundredth more tips the balance and halves the range to 1 to 2. The weight is set after
    // the stack was made, because it is read from the type.
    Carry(AddType("mine_pebble", "pebble", kGem))->m_pType->m_nWeight = 1;
    EXPECT_EQ(m_player.GetCarriedWeight(), 13601);
    m_player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMin, 1);
    EXPECT_EQ(nMax, 2);
}

TEST_F(PlayerPossessions, WeaponDamageAddsTheAttributeSharesTheOffHandAndTheAmmunition)
{
    // With skills of 33 and attributes of 15 a weapon's own range stays as it is.
    for (int nSkill : {2, 3, 4, 7})
        m_player.m_skillBase[nSkill] = 33;
    auto weapon = [this](const char* pId, uint8_t nType, int nMin, int nMax)
    {
        // The id serves as the name too, so a failed check shows which weapon it was.
        CItemType* pType = AddType(pId, pId, kWeapon, nType);
        pType->m_nMinDamage = static_cast<uint16_t>(nMin);
        pType->m_nMaxDamage = static_cast<uint16_t>(nMax);
        return Carry(pType);
    };
    CItem* pSword = weapon("mine_sword", 2, 5, 10);
    CItem* pMace = weapon("mine_mace", 3, 2, 4);
    CItem* pBow = weapon("mine_bow", 10, 4, 8);
    CItem* pArrows = weapon("mine_arrows", 11, 1, 3);
    CItem* pKnife = weapon("mine_knife", 8, 3, 3);

    struct Case
    {
        CItem* pMain;
        CItem* pOff;
        CItem* pAmmunition;
        int nMin;
        int nMax;
    };
    // Melee: min + 15 / 10 + 15 / 10, max + 15 / 8 + 15 / 8; ranged: min + 15 / 10, max + 15 / 8.
    const Case cases[] = {
        {pSword, nullptr, nullptr, 7, 12}, {pSword, pMace, nullptr, 9, 16},  {pBow, nullptr, nullptr, 5, 9},
        {pBow, pMace, pArrows, 6, 12},     {pKnife, nullptr, nullptr, 5, 5},
    };
    for (const Case& c : cases)
    {
        // Slots are emptied and filled directly, not through Equip, so each case has exactly the
        // weapons it names.
        for (CItem*& pSlot : m_player.m_pEquipment)
            pSlot = nullptr;
        m_player.m_pEquipment[kSlotMainHand] = c.pMain;
        m_player.m_pEquipment[kSlotOffHand] = c.pOff;
        m_player.m_pEquipment[kSlotAmmunition] = c.pAmmunition;
        int nMin = 0;
        int nMax = 0;
        m_player.GetDamageRange(nMin, nMax, 0);
        EXPECT_EQ(nMin, c.nMin) << c.pMain->m_pType->GetName();
        EXPECT_EQ(nMax, c.nMax) << c.pMain->m_pType->GetName();
    }

    // Wear lowers the condition of both melee weapons by rolls within their ranges; a throwing weapon, the
    // ammunition and an off-hand weapon beside a bow are not worn.
    for (CItem* pStack : {pSword, pMace, pKnife, pBow, pArrows})
        pStack->m_nCondition = 1000;
    m_player.m_pEquipment[kSlotMainHand] = pSword;
    m_player.m_pEquipment[kSlotOffHand] = pMace;
    // The argument 1 asks for wear. The sword loses 7 to 12, its range with the attribute shares,
    // and the mace 2 to 4, its bare range.
    const int nDamage = m_player.RollDamage(1);
    EXPECT_GE(nDamage, 9);
    EXPECT_LE(nDamage, 16);
    EXPECT_GE(1000 - pSword->m_nCondition, 7);
    EXPECT_LE(1000 - pSword->m_nCondition, 12);
    EXPECT_GE(1000 - pMace->m_nCondition, 2);
    EXPECT_LE(1000 - pMace->m_nCondition, 4);

    m_player.m_pEquipment[kSlotMainHand] = pKnife;
    m_player.RollDamage(1);
    EXPECT_EQ(pKnife->m_nCondition, 1000);
    m_player.m_pEquipment[kSlotMainHand] = pBow;
    m_player.m_pEquipment[kSlotAmmunition] = pArrows;
    // Read after the knife's roll, since the mace stayed in the off hand during it. The check then
    // covers the bow's roll alone.
    const uint16_t nMaceCondition = pMace->m_nCondition;
    m_player.RollDamage(1);
    // The bow itself wears, its arrows do not.
    EXPECT_LT(pBow->m_nCondition, 1000);
    EXPECT_EQ(pArrows->m_nCondition, 1000);
    EXPECT_EQ(pMace->m_nCondition, nMaceCondition);
}

TEST_F(PlayerPossessions, FoodAndWaterMustBeEdible)
{
    // Subtype 1 is food; 2 and 3 are both drinks, as the wine further down shows.
    CItemType* pBread = AddType("mine_bread", "bread", kComestible, 1);
    CItemType* pRotten = AddType("mine_rotten", "rotten meat", kComestible, 1);
    pRotten->m_nFlags = kSpoiled;
    CItemType* pWater = AddType("mine_water", "water", kComestible, 2);
    Carry(pRotten);
    Carry(pWater);

    m_player.m_nRace = 2;
    EXPECT_FALSE(m_player.HasFoodAndWater());
    // Race 1 eats spoiled food, so the same backpack is enough for it and not for race 2.
    m_player.m_nRace = 1;
    EXPECT_TRUE(m_player.HasFoodAndWater());

    m_player.m_nRace = 2;
    Carry(pBread);
    Carry(pBread);
    EXPECT_TRUE(m_player.HasFoodAndWater());
    // Takes one bread and the water. The rotten meat was picked up first but is passed over, as
    // race 2 cannot eat it.
    m_player.ConsumeFoodAndWater();
    EXPECT_EQ(m_player.CountItems("mine_rotten"), 1);
    EXPECT_EQ(m_player.CountItems("mine_bread"), 1);
    EXPECT_EQ(m_player.CountItems("mine_water"), 0);
    // One bread is left, but food without a drink is not enough.
    EXPECT_FALSE(m_player.HasFoodAndWater());
}

TEST_F(PlayerPossessions, CreatedFoodIsOneEdibleFoodAndOneWater)
{
    AddType("mine_rotten", "rotten meat", kComestible, 1)->m_nFlags = kSpoiled;
    AddType("mine_bread", "bread", kComestible, 1);
    AddType("mine_wine", "wine", kComestible, 3);
    AddType("mine_sword", "sword", kWeapon, 2);
    m_player.m_nRace = 2;

    // Just one food and one drink suit race 2, so each round has to give a bread and a wine,
    // whatever is drawn. Five rounds make it likely that a wrong pick of the spoiled meat or the
    // sword would show.
    for (int i = 0; i < 5; ++i)
        m_player.CreateFood();

    EXPECT_EQ(m_player.CountItems("mine_bread"), 5);
    EXPECT_EQ(m_player.CountItems("mine_wine"), 5);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 10);
    // This message goes to the queue with its sound, not to the messages that TakeMessages reads.
    const auto queued = TakeQueued();
    ASSERT_EQ(queued.size(), 5u);
    EXPECT_EQ(queued[0].text, "You have created some food.");
    EXPECT_EQ(queued[0].sound, "");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PlayerPossessions, CreateFoodWithNothingEdibleEndsWithoutFood)
{
    AddType("mine_rotten", "rotten meat", kComestible, 1)->m_nFlags = kSpoiled;
    AddType("mine_bad_water", "bad water", kComestible, 2)->m_nFlags = kSpoiled;
    m_player.m_nRace = 2;

    // With no type to choose, the search has to end by itself, and the player is not told that
    // food was created.
    m_player.CreateFood();

    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 0);
    EXPECT_TRUE(TakeQueued().empty());

    // For race 1 the same two spoiled types are fit to choose.
    m_player.m_nRace = 1;
    m_player.CreateFood();
    EXPECT_EQ(m_player.CountItems("mine_rotten"), 1);
    EXPECT_EQ(m_player.CountItems("mine_bad_water"), 1);
}

TEST_F(PlayerPossessions, MarkSlotsGrowWithIntelligenceAndNeverShrink)
{
    m_player.m_attributeBase[4] = 3;
    EXPECT_EQ(m_player.EnsureMarkSlots(), 1);
    m_player.m_attributeBase[4] = 12;
    EXPECT_EQ(m_player.EnsureMarkSlots(), 2);
    m_player.m_attributeBase[4] = 3;
    // Slots gained at 12 remain when the attribute drops to 3 again, so marks already set are not
    // lost.
    EXPECT_EQ(m_player.EnsureMarkSlots(), 2);

    // Slots are counted from 0, so with two of them 1 is the last. An unused one shows "-" as its
    // world and does not count as a mark.
    const CMarkedPosition* pSlot = m_player.GetMarkSlot(1);
    ASSERT_NE(pSlot, nullptr);
    EXPECT_STREQ(pSlot->m_worldName.GetString(), "-");
    EXPECT_FALSE(m_player.HasAnyMark());

    CMapArea map;
    map.Create("mine_hall", "Great hall", false);
    m_game.m_pCurrentWorld->m_Name.Assign("My world");
    m_player.SetMarkSlot(1, m_game.m_pCurrentWorld, &map, 12, 30, 3);
    // There is no slot 2. The call is dropped without a halt, as the count of 0 below confirms.
    m_player.SetMarkSlot(2, m_game.m_pCurrentWorld, &map, 1, 1, 0);
    EXPECT_TRUE(m_player.HasAnyMark());
    // pSlot was fetched before the mark was set, so this also shows that the slot is filled in
    // place.
    EXPECT_STREQ(pSlot->m_worldId.GetString(), "mine");
    EXPECT_STREQ(pSlot->m_worldName.GetString(), "My world");
    EXPECT_STREQ(pSlot->m_mapId.GetString(), "mine_hall");
    EXPECT_STREQ(pSlot->m_mapName.GetString(), "Great hall");
    EXPECT_EQ(pSlot->m_nX, 12);
    EXPECT_EQ(pSlot->m_nY, 30);
    EXPECT_EQ(pSlot->m_nFacing, 3);

    EXPECT_EQ(DebugHaltCount(), 0);
    // Unlike setting, reading past the last slot raises a halt besides returning null. So does
    // asking an empty backpack for an item, which makes two.
    EXPECT_EQ(m_player.GetMarkSlot(2), nullptr);
    EXPECT_EQ(m_player.GetBackpackItem(0), nullptr);
    testing_support::ExpectDebugHalts(2);
}

TEST_F(PlayerPossessions, BooksAreRememberedOnce)
{
    m_player.MarkBookRead("mine_lore");
    m_player.MarkBookRead("mine_lore");
    m_player.MarkBookRead("");
    m_player.MarkBookRead(nullptr);
    // The repeated title adds no second entry, and a null id is ignored.
    EXPECT_EQ(m_player.m_booksRead.GetCount(), 1);
    EXPECT_TRUE(m_player.HasReadBook("mine_lore"));
    EXPECT_FALSE(m_player.HasReadBook("mine_other"));
    EXPECT_FALSE(m_player.HasReadBook(nullptr));
}

TEST_F(PlayerPossessions, LockpicksAndEnchantableItemsAreFoundInTheBackpack)
{
    // A plain key is of the same class as a lockpick; the subtype 2 makes the difference.
    Carry(AddType("mine_key", "key", kKey, 1));
    EXPECT_FALSE(m_player.HasLockpick());
    Carry(AddType("mine_pick", "lockpick", kKey, 2));
    EXPECT_TRUE(m_player.HasLockpick());

    struct Case
    {
        uint8_t nClass;
        uint8_t nType;
        uint16_t nStorage;
        bool bTypeEffects;
        bool bOwnEffects;
        bool want;
    };
    // Weapons, accessories and the magic subtypes 3 and 5 can be enchanted, wands and potions
    // cannot. The item also needs storage and must not carry effects yet, either from its type or
    // of its own.
    const Case cases[] = {
        {kWeapon, 2, 100, false, false, true}, {kAccessory, 1, 100, false, false, true},
        {kMagic, 3, 100, false, false, true},  {kMagic, 5, 100, false, false, true},
        {kMagic, 4, 100, false, false, false}, {kPotion, 0, 100, false, false, false},
        {kWeapon, 2, 0, false, false, false},  {kWeapon, 2, 100, true, false, false},
        {kWeapon, 2, 100, false, true, false},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        // Leaves the row's stack as the only one, so an item from an earlier row cannot supply the
        // answer.
        m_player.m_backpack.DeleteAllItems();
        const std::string id = "mine_n" + std::to_string(i++);
        CItemType* pType = AddType(id.c_str(), "thing", c.nClass, c.nType);
        pType->m_nEnchantStorage = c.nStorage;
        if (c.bTypeEffects)
        {
            pType->m_pEffects = new CEffectList;
            pType->m_pEffects->Add(new CEffect);
        }
        CItem* pStack = Carry(pType);
        // An empty list is enough to rule the stack out: having a list of its own counts, not what
        // is in it.
        if (c.bOwnEffects)
            pStack->m_pEffects = new CEffectList;
        EXPECT_EQ(m_player.HasEnchantableItem(), c.want) << id;
    }
}

TEST_F(PlayerPossessions, TakingAPileMovesItsStacksAndTurnsMoneyIntoGold)
{
    CItemType* pSword = AddType("mine_sword", "sword", kWeapon, 2);
    CItemType* pCoins = AddType("mine_coins", "Gold", kMoney, 0, 40);
    CItemPile pile;
    pile.AddItem(pSword->CreateItem(-1));
    pile.AddItem(pCoins->CreateItem(-1));
    const uint32_t nGold = m_player.m_nGold;

    // The pile ends up empty. The sword's stack moves into the backpack, while the coins turn into
    // 40 gold and leave no stack, so the backpack holds 1 and not 2.
    m_player.TakePile(&pile);

    EXPECT_EQ(pile.GetItemCount(), 0);
    EXPECT_EQ(m_player.CountItems("mine_sword"), 1);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 1);
    EXPECT_EQ(m_player.m_nGold, nGold + 40);

    CItem* pStack = pCoins->CreateItem(-1);
    // A single stack is treated like a pile: money becomes gold here too, for a total of 80. The
    // pointer is not used after this call.
    m_player.AddItemStack(pStack);
    EXPECT_EQ(m_player.m_nGold, nGold + 80);
    m_player.AddItemStack(pSword->CreateItem(-1));
    EXPECT_EQ(m_player.CountItems("mine_sword"), 2);
}

TEST_F(PlayerPossessions, IsWearWieldOnlyShowsItsMessage)
{
    // Has to exist before the call, since it collects the text of the message box that the call
    // opens.
    testing_support::MessageBoxResponder responder;
    // The answer is false and a box with a fixed text appears; the id passed in does not show in
    // it.
    EXPECT_FALSE(m_player.IsWearWield("mine_sword"));
    EXPECT_EQ(responder.Texts(), Texts{"IsWearwield"});
}

} // namespace
