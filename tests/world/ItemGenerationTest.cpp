/*
 * Tests how the item type table sorts types into weighted lists by style and category, draws from
 * them, and turns the contents of one pile into items of another. The fixture gives each test a
 * fresh game with one current world and a generator with a fixed seed, so random results repeat
 * from run to run. Types are added first, then the category index is built, and list lookups and
 * draws by style come after that. The index does not follow later changes: a newly loaded world
 * counts after the next build. Entries that name their type are resolved without any index.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

namespace
{

constexpr uint8_t kMoney = 10;

// A game with the current world "abcd" and a seeded generator.
class ItemGeneration : public testing::Test
{
protected:
    ItemGeneration()
    {
        m_game.m_ItemTypeTable.InitCategoryTables(&m_game);
        m_game.m_pRandom = new CRandom;
        m_game.m_pRandom->Seed(7);
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId("abcd");
        m_game.m_pCurrentWorld = pWorld;
    }

    // The part of the id before the underscore ties the type to a world. The maximum condition of
    // 200 keeps a percentage apart from the resulting condition, since 50 percent gives 100. With
    // the default chance of 1 a type stands once in its list.
    CItemType* Add(const char* pId, uint8_t nStyle, uint8_t nCategory, uint8_t nChance = 1)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName(pId);
        pType->m_nAutoStyle = nStyle;
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = 1;
        pType->m_nRandomChance = nChance;
        pType->m_nMaxCondition = 200;
        Table().AddItemType(pType);
        return pType;
    }

    // How often each type stands in a style-category list.
    std::map<const CItemType*, int> Occurrences(int nStyle, int nCategory)
    {
        // A weighted type fills several places of the list, so walking all indexes and counting
        // repeats recovers its weight. A type that is not listed gets no key at all, which lets a
        // test compare the whole map.
        std::map<const CItemType*, int> counts;
        for (int i = 0; i < Table().CountItemTypes(nStyle, nCategory); ++i)
            ++counts[Table().GetItemTypeOf(nStyle, nCategory, i)];
        return counts;
    }

    // A null draw goes into the set too, so a style without types yields a set holding just
    // nullptr. Since callers compare with an exact set, nDraws must be high enough for each
    // expected type to turn up.
    std::set<const CItemType*> DrawnOfStyle(int nStyle, int nDraws)
    {
        std::set<const CItemType*> drawn;
        for (int i = 0; i < nDraws; ++i)
            drawn.insert(Table().RandomItemTypeOfStyle(nStyle));
        return drawn;
    }

    CItemTypeTable& Table() { return m_game.m_ItemTypeTable; }

    CGame m_game;
};

TEST_F(ItemGeneration, CategoryBitsAndWeights)
{
    struct Case
    {
        int nCategory;
        uint16_t nBit;
        int nWeight;
    };
    // Through category 9 the bit is 1 << (n - 1), so 4 gives 8 and 9 gives 256. Category 10, the
    // value of kMoney, has neither bit nor weight, and the later ones shift down one place: 11
    // gives 512 and 16 gives 16384. The numbers outside 1 to 16 give 0 for both.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 10}, Case{4, 8, 5}, Case{6, 32, 1}, Case{8, 128, 10},
                          Case{9, 256, 10}, Case{10, 0, 0}, Case{11, 512, 5}, Case{13, 2048, 1},
                          Case{16, 16384, 5}, Case{17, 0, 0}, Case{-1, 0, 0}})
    {
        EXPECT_EQ(Table().GetCategoryBit(c.nCategory), c.nBit) << c.nCategory;
        EXPECT_EQ(Table().GetCategoryWeight(c.nCategory), c.nWeight) << c.nCategory;
    }
}

TEST_F(ItemGeneration, RandomChancesWeighTheStyleCategoryLists)
{
    CItemType* pOne = Add("abcd_one", 2, 1, 1);
    CItemType* pTwo = Add("abcd_two", 2, 1, 2);
    CItemType* pThree = Add("abcd_three", 2, 1, 3);
    CItemType* pNone = Add("abcd_none", 2, 1, 0);
    Table().BuildCategoryIndex();

    // Chance 1 gives a single place, while chance 2 gives 10, the weight of category 1, and chance
    // 3 gives 15. Together they make the 26 places counted below.
    const std::map<const CItemType*, int> want = {{pOne, 1}, {pTwo, 10}, {pThree, 15}};
    EXPECT_EQ(Occurrences(2, 1), want);
    EXPECT_EQ(Table().CountItemTypes(2, 1), 26);
    // Weight 0 keeps a type out of the category list but not out of its style.
    const std::set<const CItemType*> all = {pOne, pTwo, pThree, pNone};
    EXPECT_EQ(DrawnOfStyle(2, 200), all);

    // Building again starts from empty lists.
    Table().BuildCategoryIndex();
    EXPECT_EQ(Table().CountItemTypes(2, 1), 26);
}

TEST_F(ItemGeneration, OnlyTheCurrentWorldAndBaseTakePartWithStylesOneToSix)
{
    CItemType* pOwn = Add("abcd_own", 3, 2);
    // The world part of the id is compared without regard to case.
    CItemType* pUpper = Add("ABCD_upper", 3, 2);
    CItemType* pBase = Add("base_plain", 3, 2);
    Add("wxyz_foreign", 3, 2);
    // Even a chance of 10 does not bring a type of style 0 into a list.
    Add("abcd_nostyle", 0, 2, 10);
    CItemType* pSix = Add("abcd_six", 6, 2);
    Add("abcd_seven", 7, 2);

    Table().BuildCategoryIndex();
    std::map<const CItemType*, int> want = {{pOwn, 1}, {pUpper, 1}};
    EXPECT_EQ(Occurrences(3, 2), want);
    EXPECT_EQ(Table().CountItemTypes(0, 2), 0);
    EXPECT_EQ(Table().CountItemTypes(6, 2), 1);
    EXPECT_EQ(Table().GetItemTypeOf(6, 2, 0), pSix);
    EXPECT_EQ(Table().CountItemTypes(7, 2), 0);

    // The types of "base" take part once that world is loaded.
    m_game.CreateWorld()->SetId("base");
    Table().BuildCategoryIndex();
    want[pBase] = 1;
    EXPECT_EQ(Occurrences(3, 2), want);
    EXPECT_EQ(DrawnOfStyle(3, 100), (std::set<const CItemType*>{pOwn, pUpper, pBase}));
    EXPECT_EQ(DrawnOfStyle(0, 5), std::set<const CItemType*>{nullptr});
}

TEST_F(ItemGeneration, LookupsOutsideTheIndexGiveNothing)
{
    CItemType* pType = Add("abcd_sword", 2, 1, 2);
    Table().BuildCategoryIndex();
    EXPECT_EQ(Table().CountItemTypes(2, 0), 0);
    EXPECT_EQ(Table().CountItemTypes(-1, 1), 0);
    EXPECT_EQ(Table().CountItemTypes(2, 17), 0);
    // Chance 2 in category 1 fills ten places, so 9 is the last valid index and 10 is already
    // outside.
    EXPECT_EQ(Table().GetItemTypeOf(2, 1, 9), pType);
    EXPECT_EQ(Table().GetItemTypeOf(2, 1, 10), nullptr);
    EXPECT_EQ(Table().GetItemTypeOf(2, 1, -1), nullptr);
    EXPECT_EQ(Table().GetItemTypeOf(0, 1, 0), nullptr);
    EXPECT_EQ(Table().RandomItemType(2, 1), pType);
    EXPECT_EQ(Table().RandomItemType(2, 0), nullptr);
    EXPECT_EQ(Table().RandomItemType(0, 1), nullptr);
    EXPECT_EQ(Table().RandomItemType(3, 1), nullptr);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Draws of one entry naming a type, over several seeds.
TEST_F(ItemGeneration, EntryCountAndChanceDecideTheItems)
{
    // Style 0 and the absence of an index build mean that the entry can find this type by its id
    // alone.
    CItemType* pSword = Add("abcd_sword", 0, kItemCategoryWeapon);
    struct Case
    {
        uint8_t nChance;
        int nMin;
        int nMax;
    };
    for (const Case& c : {Case{100, 3, 3}, Case{0, 0, 0}, Case{50, 0, 3}})
    {
        std::set<int> counts;
        for (uint32_t nSeed = 1; nSeed <= 40; ++nSeed)
        {
            // Each round gets its own seed and new piles, so one round's items never add to the
            // next count.
            m_game.m_pRandom->Seed(nSeed);
            CItemPile source;
            CItemPile dest;
            CItemEntry* pEntry = new CItemEntry;
            pEntry->SetItemType("abcd_sword");
            pEntry->m_nCount = 3;
            pEntry->m_nChance = c.nChance;
            pEntry->m_nCondition = 50;
            source.AddEntry(pEntry);
            EXPECT_EQ(Table().TransferItems(&source, &dest, false), 0);
            counts.insert(dest.GetItemCount());
            for (int i = 0; i < dest.GetItemCount(); ++i)
            {
                EXPECT_EQ(dest.GetItem(i)->m_pType, pSword);
                // The entry's 50 is a percentage of the type's maximum of 200.
                EXPECT_EQ(dest.GetItem(i)->m_nCondition, 100);
            }
            // An entry is a recipe and stays in the source, unlike items, which are moved out.
            EXPECT_EQ(source.GetEntryCount(), 1);
        }
        // The set is ordered, so its ends are the smallest and largest counts seen. At chance 50
        // some seed must give nothing and another all three.
        EXPECT_EQ(*counts.begin(), c.nMin) << int(c.nChance);
        EXPECT_EQ(*counts.rbegin(), c.nMax) << int(c.nChance);
    }
}

TEST_F(ItemGeneration, TransferMovesItemsAndTurnsMoneyIntoGoldOnlyForThePlayer)
{
    CItemType* pCoins = Add("abcd_coins", 1, kMoney);
    pCoins->m_nValue = 25;
    CItemType* pKey = Add("abcd_key", 1, kItemCategoryKey);
    Table().BuildCategoryIndex();

    for (bool bToPlayer : {true, false})
    {
        CItemPile source;
        CItemPile dest;
        source.AddNewItems(&m_game, pKey, 1);
        source.AddNewItems(&m_game, pCoins, 2);
        CItemEntry* pCoinEntry = new CItemEntry;
        pCoinEntry->SetItemType("abcd_coins");
        source.AddEntry(pCoinEntry);
        // A named type that does not exist gives nothing.
        CItemEntry* pMissing = new CItemEntry;
        pMissing->SetItemType("abcd_gone");
        source.AddEntry(pMissing);

        // Two coin items and one coin entry with its default count of 1 make three coins, worth 3
        // * 25 = 75 gold for the player. For another pile they stay items, so the key and three
        // coins make four.
        const int64_t nGold = Table().TransferItems(&source, &dest, bToPlayer);
        EXPECT_EQ(source.GetItemCount(), 0);
        EXPECT_EQ(source.GetEntryCount(), 2);
        if (bToPlayer)
        {
            EXPECT_EQ(nGold, 75);
            ASSERT_EQ(dest.GetItemCount(), 1);
        }
        else
        {
            EXPECT_EQ(nGold, 0);
            ASSERT_EQ(dest.GetItemCount(), 4);
            EXPECT_EQ(dest.CountItemsOfType(pCoins), 3);
        }
        // The key was added to the source first and keeps its place ahead of the coins.
        EXPECT_EQ(dest.GetItem(0)->m_pType, pKey);
    }
}

TEST_F(ItemGeneration, EntryWithoutTypeDrawsATypeOfItsStyle)
{
    CItemType* pCheap = Add("abcd_cheap", 1, kItemCategoryKey);
    Add("abcd_better", 3, kItemCategoryKey);
    Table().BuildCategoryIndex();
    CItemPile source;
    CItemPile dest;
    CItemEntry* pEntry = new CItemEntry;
    pEntry->m_nCount = 4;
    pEntry->m_nAutoStyle = 1;
    source.AddEntry(pEntry);
    CItemEntry* pNoStyle = new CItemEntry;
    // Style 0 has no types to draw from, so this entry adds nothing and the total stays at the
    // four items of the first entry.
    pNoStyle->m_nAutoStyle = 0;
    source.AddEntry(pNoStyle);

    Table().TransferItems(&source, &dest, true);
    ASSERT_EQ(dest.GetItemCount(), 4);
    EXPECT_EQ(dest.CountItemsOfType(pCheap), 4);
}

TEST_F(ItemGeneration, TransferIntoTheSamePileEnds)
{
    CItemType* pKey = Add("abcd_key", 1, kItemCategoryKey);
    CItemPile pile;
    pile.AddNewItems(&m_game, pKey, 2);
    // Moving items to the end of the list that is being emptied would never use it up, so a
    // transfer onto itself has to leave the pile as it is.
    EXPECT_EQ(Table().TransferItems(&pile, &pile, true), 0);
    EXPECT_EQ(pile.GetItemCount(), 2);
    EXPECT_EQ(Table().TransferItems(&pile, nullptr, true), 0);
    testing_support::ExpectDebugHalts(1);
}

} // namespace
