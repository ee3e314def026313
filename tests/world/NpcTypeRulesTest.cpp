/*
 * Exercises the rules an NPC type applies during play: whether it likes the player, what a shop
 * holds after restocking, and which topics and greeting apply. The first test sets up a fresh game
 * and player for each table row. The shop tests share a fixture: they add item types, build the
 * category index, set what the NPC sells, then restock and count the pile. The dialogue test uses
 * conditions fixed to hold or not, so the order of lists and topics alone decides the result.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "tests/world/PlayerDouble.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>

namespace
{

constexpr int kUndead = 1;
constexpr int kHuman = 2;
constexpr uint16_t kWeaponsBit = 1;
constexpr uint16_t kArmourBit = 2;
constexpr uint16_t kPotionsBit = 128;
// An item category number for m_nCategory; the three bits above are masks for the NPC's
// m_nCategories and can be combined.
constexpr uint8_t kPotion = 8;

TEST(NpcTypeLikesPlayer, FameCrimeRacePersonalityAndNight)
{
    struct Case
    {
        const char* pWhat;
        int nFame;
        uint32_t nCrime;
        int nPersonality;
        int nPlayerRace;
        int nNpcRace;
        bool bNight;
        int nWant;
    };
    for (const Case& c : {
             // Fame 60 or personality 40 wins despite crime, mixed races and night. Otherwise
             // personality 9 is too low and 10 enough, and fame -1, crime 1 or just one undead of
             // the two spoils it. Night spoils it for two humans but not for two undead.
             Case{"famous", 60, 5, 0, kHuman, kUndead, true, 1},
             Case{"charming", -20, 5, 40, kHuman, kUndead, true, 1},
             Case{"plain", 10, 0, 9, kHuman, kHuman, false, 0},
             Case{"pleasant", 10, 0, 10, kHuman, kHuman, false, 1},
             Case{"infamous", -1, 0, 30, kHuman, kHuman, false, 0},
             Case{"criminal", 10, 1, 30, kHuman, kHuman, false, 0},
             Case{"undead player", 10, 0, 30, kUndead, kHuman, false, 0},
             Case{"undead npc", 10, 0, 30, kHuman, kUndead, false, 0},
             Case{"living npc at night", 10, 0, 30, kHuman, kHuman, true, 0},
             Case{"undead at night", 10, 0, 30, kUndead, kUndead, true, 1},
         })
    {
        CGame game;
        game.m_pMainGameScreen = new CMainGameScreen;
        game.m_pMainGameScreen->m_gameMinutes = c.bNight ? 23 * 60 : 12 * 60;
        PlayerDouble player;
        player.nFame = c.nFame;
        player.nCrime = c.nCrime;
        player.nRace = c.nPlayerRace;
        player.attributes[5] = c.nPersonality;
        CNpcType npc;
        npc.m_nRace = static_cast<uint8_t>(c.nNpcRace);
        // Starts at the opposite of the wanted value, so an update that leaves the flag alone
        // fails in each row.
        npc.m_nLikesPlayer = 1 - c.nWant;
        npc.UpdateLikesPlayer(&game, &player);
        EXPECT_EQ(npc.LikesPlayer(), c.nWant) << c.pWhat;
    }
}

// A map with a shop map object, a game with a seeded generator and item types of the current world.
class ShopRestock : public testing::Test
{
protected:
    // Does not set the shop quality; OldStockGoesAndQualityZeroLeavesThePileEmpty relies on it
    // still being 0.
    ShopRestock()
    {
        m_game.m_ItemTypeTable.InitCategoryTables(&m_game);
        m_game.m_pRandom = new CRandom;
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId("abcd");
        m_game.m_pCurrentWorld = pWorld;
        m_map.SetGame(&m_game);
        m_pShop = m_map.CreateMapObject(kObjectClassObject, 3, 3);
        m_npc.m_nServices = kNpcServiceShop;
    }

    // nChance sets how heavily a type weighs in the draw: 2 gives a weight of 10. The tests add
    // all their types before BuildCategoryIndex and restock after it.
    CItemType* Add(const char* pId, uint8_t nStyle, uint8_t nCategory, uint8_t nChance = 1)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName(pId);
        pType->m_nAutoStyle = nStyle;
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = 1;
        pType->m_nRandomChance = nChance;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // Looks the pile up by the shop's current id on each call, so it follows a restock that gives
    // the shop another pile. May be null, which CountByStyle treats as an empty pile.
    CItemPile* Stock() { return m_map.FindItemPile(m_pShop->m_nItemPile); }

    // Items of the pile per auto style.
    std::map<int, int> CountByStyle()
    {
        std::map<int, int> counts;
        CItemPile* pPile = Stock();
        for (int i = 0; pPile && i < pPile->GetItemCount(); ++i)
            ++counts[pPile->GetItem(i)->m_pType->m_nAutoStyle];
        return counts;
    }

    CGame m_game;
    CMapArea m_map;
    CMapObject* m_pShop = nullptr;
    CNpcType m_npc;
};

TEST_F(ShopRestock, RandomStockOfTheQualityAndTheNextByCategoryWeight)
{
    struct Case
    {
        uint8_t nQuality;
        int nMin;
        int nMax;
        int nNextMin;
        int nNextMax;
    };
    for (int nStyle = 1; nStyle <= 5; ++nStyle)
    {
        static const char* const kIds[] = {"", "abcd_w1", "abcd_w2", "abcd_w3", "abcd_w4", "abcd_w5"};
        Add(kIds[nStyle], static_cast<uint8_t>(nStyle), kItemCategoryWeapon, 2);
    }
    // Has style 2 but lies outside the weapons bit. If stocked, it would count with the weapons of
    // style 2 and could push their number past 6.
    Add("abcd_mail", 2, kItemCategoryHeavyArmor);
    m_game.m_ItemTypeTable.BuildCategoryIndex();
    m_npc.m_nCategories = kWeaponsBit;

    // Weapons weigh 10: quality 2 gives 3 + Random(3) + 1 and 6 + Random(6) + 1 of quality 3; quality 5
    // gives 10 + Random(10) + 1.
    for (const Case& c : {Case{2, 4, 6, 7, 12}, Case{5, 11, 20, 0, 0}})
    {
        m_npc.m_nShopQuality = c.nQuality;
        std::set<int> seen;
        std::set<int> seenNext;
        // Seeding each round makes the amounts repeatable. It takes many rounds for both ends of
        // each range to turn up, and the checks after the loop demand the exact minimum and
        // maximum.
        for (uint32_t nSeed = 1; nSeed <= 60; ++nSeed)
        {
            m_game.m_pRandom->Seed(nSeed);
            // The same shop is restocked each time, so the counts hold only because the old stock
            // is removed first.
            m_npc.RestockShop(&m_map, m_pShop);
            std::map<int, int> counts = CountByStyle();
            const int nOwn = counts[c.nQuality];
            const int nNext = c.nQuality < 5 ? counts[c.nQuality + 1] : 0;
            EXPECT_EQ(Stock()->GetItemCount(), nOwn + nNext) << "only the two qualities";
            seen.insert(nOwn);
            seenNext.insert(nNext);
        }
        // The set is sorted, so its ends are the least and greatest amounts. For quality 2,
        // Random(3) gives 0 to 2, hence 3 + 0 + 1 = 4 and 3 + 2 + 1 = 6.
        EXPECT_EQ(*seen.begin(), c.nMin) << int(c.nQuality);
        EXPECT_EQ(*seen.rbegin(), c.nMax) << int(c.nQuality);
        EXPECT_EQ(*seenNext.begin(), c.nNextMin) << int(c.nQuality);
        EXPECT_EQ(*seenNext.rbegin(), c.nNextMax) << int(c.nQuality);
    }
}

TEST_F(ShopRestock, PotionsBitStocksEveryTypeOfTheListsInEachCategory)
{
    CItemType* pSword = Add("abcd_sword", 3, kItemCategoryWeapon);
    CItemType* pAxe = Add("abcd_axe", 3, kItemCategoryWeapon);
    CItemType* pSpear = Add("abcd_spear", 4, kItemCategoryWeapon);
    CItemType* pDraught = Add("abcd_draught", 3, kPotion);
    // Left out for its style 2, below quality 3; the mail on the next line is left out because the
    // armour bit is not set.
    Add("abcd_club", 2, kItemCategoryWeapon);
    Add("abcd_mail", 3, kItemCategoryHeavyArmor);
    CItemType* pHeavy = Add("abcd_heavy", 3, kItemCategoryWeapon, 2);
    m_game.m_ItemTypeTable.BuildCategoryIndex();
    m_npc.m_nShopQuality = 3;
    m_npc.m_nCategories = kWeaponsBit | kPotionsBit;

    m_game.m_pRandom->Seed(3);
    m_npc.RestockShop(&m_map, m_pShop);
    CItemPile* pPile = Stock();
    ASSERT_NE(pPile, nullptr);
    for (const CItemType* pType : {pSword, pAxe, pSpear, pDraught})
        EXPECT_EQ(pPile->CountItemsOfType(pType), 1) << pType->GetId().GetName();
    // A type of weight 10 is added once for sure and again only by chance.
    EXPECT_GE(pPile->CountItemsOfType(pHeavy), 1);
    EXPECT_LE(pPile->CountItemsOfType(pHeavy), 10);
    // Four types count 1 each, so this total leaves no room for the club or the mail.
    EXPECT_EQ(pPile->GetItemCount(), 4 + pPile->CountItemsOfType(pHeavy));
}

TEST_F(ShopRestock, OldStockGoesAndQualityZeroLeavesThePileEmpty)
{
    CItemType* pSword = Add("abcd_sword", 1, kItemCategoryWeapon);
    m_game.m_ItemTypeTable.BuildCategoryIndex();
    CItemPile* pPile = m_map.CreateItemPile();
    m_pShop->m_nItemPile = pPile->m_nId;
    pPile->AddNewItems(&m_game, pSword, 3);
    // The category bits are set, so the quality of 0 alone accounts for the empty pile.
    m_npc.m_nCategories = kWeaponsBit | kArmourBit;

    m_npc.RestockShop(&m_map, m_pShop);
    EXPECT_EQ(Stock(), pPile);
    EXPECT_EQ(pPile->GetItemCount(), 0);

    // A shop without categories stocks nothing either.
    m_npc.m_nShopQuality = 1;
    m_npc.m_nCategories = 0;
    pPile->AddNewItems(&m_game, pSword, 3);
    m_npc.RestockShop(&m_map, m_pShop);
    EXPECT_EQ(pPile->GetItemCount(), 0);
}

TEST_F(ShopRestock, ShopWithoutPileGetsOne)
{
    CItemType* pSword = Add("abcd_sword", 5, kItemCategoryWeapon);
    m_game.m_ItemTypeTable.BuildCategoryIndex();
    m_npc.m_nShopQuality = 5;
    m_npc.m_nCategories = kWeaponsBit;
    // The test makes no pile for 0 or 77, so the restock has to create one and store its id in the
    // shop.
    for (uint8_t nStalePile : {uint8_t{0}, uint8_t{77}})
    {
        m_pShop->m_nItemPile = nStalePile;
        m_npc.RestockShop(&m_map, m_pShop);
        ASSERT_NE(Stock(), nullptr) << int(nStalePile);
        EXPECT_NE(m_pShop->m_nItemPile, nStalePile);
        // The sword is the only type, so it takes the whole draw of 10 + Random(10) + 1, at least
        // 11.
        EXPECT_GE(Stock()->CountItemsOfType(pSword), 11);
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace

namespace
{

// A response whose one condition always or never holds.
CTopic* NewTopic(bool bHolds)
{
    CTopic* pTopic = new CTopic;
    CTopicCondition* pCondition = new CTopicCondition;
    pCondition->m_nKind = bHolds ? CTopicCondition::kAlways : CTopicCondition::kNever;
    pTopic->SetCondition(0, pCondition);
    return pTopic;
}

// The order of the flags becomes the topic index: {false, true} gives a topic 0 that never applies
// and a topic 1 that does.
CTopicList* NewList(const char* pTitle, std::initializer_list<bool> holds)
{
    CTopicList* pList = new CTopicList;
    pList->SetTitle(pTitle);
    for (bool bHolds : holds)
        pList->AddTopic(NewTopic(bHolds));
    return pList;
}

TEST(NpcTypeTopics, TopicsAndGreetingWithAResponseThatApplies)
{
    PlayerDouble player;
    CNpcType npc;
    CGameArray<CTopicMatch> matches{4};
    CTopicList* pList = nullptr;
    CTopic* pTopic = nullptr;
    // No dialogue is set yet, so the array must stay empty and pList null.
    npc.CollectTopics(matches, &player);
    npc.FindGreeting(pList, pTopic, &player);
    EXPECT_EQ(matches.GetCount(), 0);
    EXPECT_EQ(pList, nullptr);

    CDialogue* pBlock = new CDialogue(&npc);
    CTopicList* pWork = NewList("Work", {false, true});
    pBlock->AddTopicList(pWork);
    pBlock->AddTopicList(NewList("Rumours", {false}));
    CTopicList* pNews = NewList("News", {true});
    pBlock->AddTopicList(pNews);
    pBlock->AddGreetingList(NewList("", {false}));
    // The greeting list before this one has no response that applies and is passed over. Here both
    // apply and the first is taken.
    CTopicList* pHello = NewList("", {true, true});
    pBlock->AddGreetingList(pHello);
    npc.SetDialogue(pBlock);

    npc.CollectTopics(matches, &player);
    // Rumours drops out and the other two keep the order in which they were added. The match for
    // Work points at topic 1, the first that applies.
    ASSERT_EQ(matches.GetCount(), 2);
    EXPECT_STREQ(matches.GetAt(0)->pTitle, "Work");
    EXPECT_EQ(matches.GetAt(0)->pList, pWork);
    EXPECT_EQ(matches.GetAt(0)->pTopic, pWork->GetTopic(1));
    EXPECT_EQ(matches.GetAt(1)->pList, pNews);
    npc.FindGreeting(pList, pTopic, &player);
    EXPECT_EQ(pList, pHello);
    EXPECT_EQ(pTopic, pHello->GetTopic(0));
}

} // namespace
