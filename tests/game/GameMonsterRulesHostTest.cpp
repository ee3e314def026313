/*
 * Checks that the monster rules host answers questions and carries out requests by passing them on
 * to the script host, the player, the main game screen and the picture catalogue. The fixture
 * builds a game with a recording screen and one map. Tests put a hit, equipment or item types in
 * place, call the rules, then read the player's values or the messages the screen collected. Some
 * tests come from the other end, through a monster type's OnDeath and OnHit or the script host's
 * DoDefault, and the last one uses a rules host with no game behind it.
 */
#include "engine/game/GameMonsterRulesHost.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"
#include "tests/game/GameSetup.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/RecordingMainGameScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::RecordingMainGameScreen;

// The first value is an item category and the other three are subtypes, so kMoney and kLongBow can
// both be 10 without clashing.
constexpr uint8_t kMoney = 10;
constexpr uint8_t kSword = 2;
constexpr uint8_t kLongBow = 10;
constexpr uint8_t kShield = 1;

// A game with its script host, a recording main game screen, a current world with one map and its own
// player reset to a new game's values.
class GameMonsterRulesHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pScreen = new RecordingMainGameScreen;
        // The fixed seed makes random draws repeat from run to run. The call also makes the world
        // that AddHallMap needs below.
        CWorld* pWorld = testing_support::SetUpRulesGame(&m_game, 5, m_pScreen);
        m_game.m_ItemTypeTable.InitCategoryTables(&m_game);
        m_pMap = testing_support::AddHallMap(&m_game, pWorld);
        Player().Init(&m_game);
        Player().Reset();
    }


    CPlayer& Player() { return *m_game.GetPlayer(); }
    CScriptHost& Host() { return m_game.m_ScriptHost; }
    CMonsterRulesHost& Rules() { return m_game.m_MonsterRulesHost; }

    // The id doubles as the display name. Item entries find a type through this id, so the type
    // has to be in the table before a monster's items are handed out. The returned pointer is used
    // afterwards to set a value or effects on the registered type.
    CItemType* AddItemType(const char* pId, uint8_t nCategory, uint8_t nSubtype)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->SetName(pId);
        pType->SetOwner(&m_game);
        pType->m_nCategory = nCategory;
        pType->m_nSubtype = nSubtype;
        pType->m_nFlags = 0;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // A stack of the type in the backpack, worn in the slot unless it is 0.
    CItem* Carry(CItemType* pType, int nSlot)
    {
        CItem* pStack = new CItem;
        pStack->m_pType = pType;
        Player().m_backpack.AddItem(pStack);
        // The slot holds the same pointer as the backpack, not a second stack, so comparing
        // pointers tells which item a hand holds.
        if (nSlot)
            Player().m_pEquipment[nSlot] = pStack;
        return pStack;
    }

    // The type is not entered in any table, so the caller is its sole owner and has to keep it
    // alive while a map has monsters made from it. That is why tests store the result in m_pType
    // or m_pSmith.
    std::unique_ptr<CMonsterType> MakeMonsterType(const char* pId, uint8_t nKind)
    {
        auto pType = std::make_unique<CMonsterType>();
        pType->SetOwner(&m_game);
        pType->GetId().SetName(pId);
        pType->m_nKind = nKind;
        pType->m_nFlags = 0;
        pType->m_nStats[kStatHitPoints] = 40;
        return pType;
    }

    static CItemEntry* Entry(const char* pItemTypeId, uint8_t nCount)
    {
        CItemEntry* pEntry = new CItemEntry;
        pEntry->SetItemType(pItemTypeId);
        pEntry->m_nCount = nCount;
        // Tests that expect exact item counts rely on this chance of 100.
        pEntry->m_nChance = 100;
        return pEntry;
    }

    // Flags, sounds and appended messages are left out. Comparing the whole list therefore also
    // proves that no other text was queued.
    std::vector<std::string> QueuedTexts() const
    {
        std::vector<std::string> texts;
        for (const RecordingMainGameScreen::Message& message : m_pScreen->m_queued)
            texts.push_back(message.text);
        return texts;
    }

    // Destroyed after the game, whose maps point at them.
    std::unique_ptr<CMonsterType> m_pType;
    std::unique_ptr<CMonsterType> m_pSmith;
    // Members are destroyed in reverse order of declaration, so the game has to stay below the two
    // monster types.
    CGame m_game;
    RecordingMainGameScreen* m_pScreen = nullptr; // owned by the game
    CMapArea* m_pMap = nullptr;                   // owned by the world
};

TEST_F(GameMonsterRulesHost, TheCurrentHitComesFromTheScriptHost)
{
    Host().SetDamage(12);
    Host().SetSpell("mine_bolt", 40);
    EXPECT_EQ(Rules().GetDamage(), 12);
    EXPECT_STREQ(Rules().GetSpellId(), "mine_bolt");
    EXPECT_EQ(Rules().GetSpellSkill(), 40);
}

// Index 0 gives the weapon of the hit and index 1 the off-hand weapon. The second one counts when
// the hit was made with the main-hand item, that item is not a bow, and the off hand holds a
// weapon. Any other index tried here gives null.
TEST_F(GameMonsterRulesHost, TheLeftHandStrikesOnlyBesideThePlayersMainHandWeapon)
{
    CItem* pSword = Carry(AddItemType("mine_sword", kItemCategoryWeapon, kSword), 0);
    CItem* pMace = Carry(AddItemType("mine_mace", kItemCategoryWeapon, kSword), 0);
    CItem* pBow = Carry(AddItemType("mine_bow", kItemCategoryWeapon, kLongBow), 0);
    CItem* pShield = Carry(AddItemType("mine_shield", kItemCategoryHeavyArmor, kShield), 0);
    // The club is in the backpack like the others, so what sets it apart in its row is that
    // neither hand holds it.
    CItem* pStranger = Carry(AddItemType("mine_club", kItemCategoryWeapon, kSword), 0);

    struct Case
    {
        // Printed with a failed expectation to tell which row it was.
        const char* what;
        CItem* pMain;
        CItem* pOff;
        CItem* pHit; // the weapon the hit was made with
        const CItem* pRight;
        const CItem* pLeft;
    };
    // In the first row the hit weapon is the main-hand sword, so the mace counts as the left
    // weapon. In the fifth row the same two are worn but the hit came from the club: index 0 gives
    // the club and index 1 gives null.
    for (const Case& c : {
             Case{"two weapons", pSword, pMace, pSword, pSword, pMace},
             Case{"one weapon", pSword, nullptr, pSword, pSword, nullptr},
             Case{"a shield in the off hand", pSword, pShield, pSword, pSword, nullptr},
             Case{"a bow", pBow, pMace, pBow, pBow, nullptr},
             Case{"a weapon the player does not wield", pSword, pMace, pStranger, pStranger, nullptr},
             Case{"no weapon", pSword, pMace, nullptr, nullptr, nullptr},
         })
    {
        // Both slots are written on each pass, null included, so nothing worn in the previous row
        // carries over.
        Player().m_pEquipment[kSlotMainHand] = c.pMain;
        Player().m_pEquipment[kSlotOffHand] = c.pOff;
        Host().SetWeapon(nullptr, c.pHit);
        EXPECT_EQ(Rules().GetWeapon(0), c.pRight) << c.what;
        EXPECT_EQ(Rules().GetWeapon(1), c.pLeft) << c.what;
        EXPECT_EQ(Rules().GetWeapon(2), nullptr) << c.what;
    }
}

TEST_F(GameMonsterRulesHost, PlayerHitPointsAndManaChangeSilentlyWithinTheMaximum)
{
    CPlayer& player = Player();
    const int nMaxHp = player.GetMaxHp();
    const int nMaxMana = player.GetMaxMana();
    player.m_nHp = static_cast<uint16_t>(nMaxHp - 10);
    player.m_nMana = 0;
    // Starting 10 below the maximum, a gain of 4 leaves the player 6 below it. The gain of 1000
    // that follows would overshoot and stops at the maximum.
    Rules().ChangePlayerHp(4);
    EXPECT_EQ(player.m_nHp, nMaxHp - 6);
    Rules().ChangePlayerHp(1000);
    EXPECT_EQ(player.m_nHp, nMaxHp);
    Rules().ChangePlayerMana(nMaxMana + 50);
    EXPECT_EQ(player.m_nMana, nMaxMana);
    EXPECT_TRUE(m_pScreen->m_queued.empty());
    EXPECT_TRUE(m_pScreen->m_appended.empty());

    // Crime and fame change with a notice.
    Rules().ChangeCrime(5);
    Rules().ChangeFame(-5);
    EXPECT_EQ(player.GetCrime(), 5);
    EXPECT_EQ(player.GetFame(), -5);
    // The two lists are added up because a notice may be queued or appended. Both were empty a few
    // lines earlier, so the 2 stands for one notice for crime and one for fame.
    EXPECT_EQ(m_pScreen->m_queued.size() + m_pScreen->m_appended.size(), 2u);
    EXPECT_EQ(Rules().GetPlayerRace(), player.m_nRace);
}

TEST_F(GameMonsterRulesHost, ASlainMonstersItemsGoToThePlayerAndItsTypeKeepsThem)
{
    CItemType* pCoin = AddItemType("mine_coin", kMoney, 0);
    pCoin->m_nValue = 7;
    AddItemType("mine_apple", kItemCategoryKey, 0);
    m_pType = MakeMonsterType("mine_rat", 2);
    m_pType->AddItemEntry(Entry("mine_coin", 2));
    m_pType->AddItemEntry(Entry("mine_apple", 1));
    // Remembered first because the checks measure gains, whatever gold a new player starts with.
    const uint32_t nGold = Player().GetGold();

    Rules().GiveCarriedItems(m_pType.get());
    // Two coins worth 7 each add 14 gold: money raises the gold total, while the apple becomes a
    // counted item.
    EXPECT_EQ(Player().GetGold(), nGold + 14);
    EXPECT_EQ(Player().CountItems("mine_apple"), 1);
    ASSERT_EQ(m_pType->GetItemEntryCount(), 2);
    EXPECT_EQ(m_pType->GetItemEntry(0)->m_nCount, 2);

    // A type is shared by its monsters, so giving its items must not use up the entries. A second
    // kill pays the same again, 28 in total.
    Rules().GiveCarriedItems(m_pType.get());
    EXPECT_EQ(Player().GetGold(), nGold + 28);
    EXPECT_EQ(Player().CountItems("mine_apple"), 2);
    Rules().GiveCarriedItems(nullptr);
    EXPECT_EQ(Player().GetGold(), nGold + 28);
}

TEST_F(GameMonsterRulesHost, ScreenRequestsReachTheMainGameScreen)
{
    m_pScreen->m_playerX = 12;
    m_pScreen->m_playerY = 9;
    m_pScreen->m_facing = 180;
    EXPECT_EQ(Rules().GetPartyX(), 12);
    EXPECT_EQ(Rules().GetPartyY(), 9);
    EXPECT_EQ(Rules().GetFacing(), 180);
    EXPECT_EQ(Rules().VolumeForDistance(14, 10), 7);

    Rules().QueueMessage("Ouch");
    ASSERT_EQ(m_pScreen->m_queued.size(), 1u);
    EXPECT_EQ(m_pScreen->m_queued[0].text, "Ouch");
    EXPECT_EQ(m_pScreen->m_queued[0].nFlags, 1);
    EXPECT_EQ(m_pScreen->m_queued[0].sound, "<null>");

    // The counter is zeroed before each call so that it shows the effect of that call alone.
    // Rebuilding the creatures and refreshing the view both reach the screen as one position
    // change.
    m_pScreen->m_positionChanged = 0;
    Rules().RebuildCreatures();
    EXPECT_EQ(m_pScreen->m_positionChanged, 1);
    m_pScreen->m_positionChanged = 0;
    Rules().RefreshView();
    EXPECT_EQ(m_pScreen->m_positionChanged, 1);

    // Nothing in this game gives a creature a turn or the player a spell in flight, and nobody answers.
    int x = 0;
    int y = 0;
    bool bSidestep = false;
    EXPECT_FALSE(Rules().FindTurnRecord(nullptr, x, y, bSidestep));
    EXPECT_FALSE(Rules().IsPlayerCast());
    EXPECT_EQ(Rules().TalkToMonster(m_pMap, nullptr, nullptr), 0);
    // "Ouch" is still queued at index 0, so the reply is the second message. Unlike a message sent
    // through QueueMessage, it carries flags 0.
    ASSERT_EQ(m_pScreen->m_queued.size(), 2u);
    EXPECT_EQ(m_pScreen->m_queued[1].text, "No answer");
    EXPECT_EQ(m_pScreen->m_queued[1].nFlags, 0);
}

TEST_F(GameMonsterRulesHost, APictureAShownCreatureUsesIsMarked)
{
    CPicture* pPicture = testing_support::AddCataloguePicture(m_game, "mine_rat1");
    ASSERT_NE(pPicture, nullptr);
    m_game.m_PictureCatalog.RebuildIndex();
    const uint16_t nIndex = testing_support::CatalogueIndex(pPicture);
    int8_t* pMarks = m_game.m_PictureCatalog.GetPictureBytes();
    ASSERT_NE(pMarks, nullptr);
    Rules().MarkPictureUsed(nIndex);
    EXPECT_EQ(pMarks[nIndex], 15);
    // Indexes outside the catalogue are ignored.
    for (int n : {0, -1, 60000, int{m_game.m_PictureCatalog.GetPictureCount()}})
        Rules().MarkPictureUsed(n);
    // Index 0 is refused as well, although the mark array has a byte there; that byte must stay
    // untouched.
    EXPECT_EQ(pMarks[0], 0);
}

TEST_F(GameMonsterRulesHost, MonsterRulesActThroughTheGamesHost)
{
    // A kill gives the player the type's items.
    AddItemType("mine_tooth", kItemCategoryKey, 0);
    m_pType = MakeMonsterType("mine_rat", 2);
    m_pType->AddItemEntry(Entry("mine_tooth", 1));
    CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassMonster, 255, 255);
    int nChanged = 0;
    m_pType->OnDeath(pObject, &nChanged, &m_game.m_MonsterRulesHost);
    // The whole queue is compared here, so this step has to come before the hits, which may queue
    // texts of their own.
    EXPECT_EQ(QueuedTexts(), std::vector<std::string>{"You have killed the monster and got its items."});
    EXPECT_EQ(Player().CountItems("mine_tooth"), 1);
    EXPECT_EQ(m_pScreen->m_positionChanged, 1);

    // A dual-wielding player's hit of 9 lays each weapon's on-hit effects with 4: the sword's curse and
    // the mace's drain of 4 hit points back to the player.
    CItemType* pSwordType = AddItemType("mine_sword", kItemCategoryWeapon, kSword);
    pSwordType->m_pEffects = new CEffectList;
    CEffect* pCurse = new CEffect;
    pCurse->m_nKind = kEffectCurse;
    pCurse->m_nMode = 1;
    pSwordType->m_pEffects->Add(pCurse);
    CItemType* pMaceType = AddItemType("mine_mace", kItemCategoryWeapon, kSword);
    pMaceType->m_pEffects = new CEffectList;
    CEffect* pDrain = new CEffect;
    pDrain->m_nKind = 29;
    pDrain->m_nMode = 1;
    pMaceType->m_pEffects->Add(pDrain);
    CItem* pSword = Carry(pSwordType, kSlotMainHand);
    Carry(pMaceType, kSlotOffHand);
    CMonsterInstance* pMonster = m_pMap->CreateMonster(m_pType.get(), 3, 3);
    pMonster->m_nFlags |= kMonsterAggressive;
    Player().m_nHp = static_cast<uint16_t>(Player().GetMaxHp() - 10);
    // This has to be the very stack worn in the main hand. With another weapon the left hand would
    // not count, and the mace's drain would not reach the player.
    Host().SetWeapon(nullptr, pSword);
    // Two weapons share the damage, and 9 / 2 rounds down to 4. The drain then lifts the player
    // from 10 below the maximum to 6 below it.
    Host().SetDamage(9);
    m_pType->OnHit(m_pMap, pMonster, nullptr, 3, 3, &nChanged, &m_game.m_MonsterRulesHost);
    EXPECT_TRUE(m_pMap->IsMonsterCursed(pMonster->m_nId));
    EXPECT_EQ(Player().m_nHp, Player().GetMaxHp() - 6);

    // A hit on a city NPC is a crime.
    m_pSmith = MakeMonsterType("mine_smith", kMonsterKindCityNpc);
    CMonsterInstance* pPerson = m_pMap->CreateMonster(m_pSmith.get(), 4, 4);
    // The script host still holds the sword and the damage of 9 from the hit above, so the checks
    // keep to the message, crime and fame.
    m_pSmith->OnHit(m_pMap, pPerson, nullptr, 4, 4, &nChanged, &m_game.m_MonsterRulesHost);
    EXPECT_EQ(QueuedTexts().back(), "You've tried to attack peaceful people!");
    EXPECT_EQ(Player().GetCrime(), 5);
    EXPECT_EQ(Player().GetFame(), -5);
}

TEST_F(GameMonsterRulesHost, TheScriptDefaultHandsAMonsterEventToItsType)
{
    m_pType = MakeMonsterType("mine_rat", 2);
    CMonsterInstance* pMonster = m_pMap->CreateMonster(m_pType.get(), 3, 3);
    CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassMonster, 255, 255);
    // DoDefault takes no arguments and works from this context, so the context has to be set
    // first.
    Host().SetEventContext(32, pObject, m_pMap, pMonster, kScriptModeMainGame);
    Host().DoDefault();
    // This is the reply TalkToMonster queues, which shows that the event went through the monster
    // type to the rules host.
    EXPECT_EQ(QueuedTexts(), std::vector<std::string>{"No answer"});
}

TEST_F(GameMonsterRulesHost, WithoutAGameEveryRequestIsSafe)
{
    // No game is attached. Getters fall back to 0 or null, and the requests without an expectation
    // pass simply by returning.
    CGameMonsterRulesHost rules;
    EXPECT_EQ(rules.GetDamage(), 0);
    EXPECT_EQ(rules.GetWeapon(0), nullptr);
    EXPECT_EQ(rules.GetSpellId(), nullptr);
    EXPECT_EQ(rules.GetPlayerRace(), 0);
    rules.ChangePlayerHp(5);
    rules.ChangeCrime(5);
    rules.GiveCarriedItems(nullptr);
    rules.TakeMonsterHit(nullptr, nullptr);
    rules.QueueMessage("x");
    rules.RebuildCreatures();
    rules.MarkPictureUsed(3);
    EXPECT_EQ(rules.GetCreatureState(nullptr), nullptr);
    // The fallback volume is 1, not 0 as for the other numbers.
    EXPECT_EQ(rules.VolumeForDistance(1, 1), 1);
    EXPECT_EQ(rules.TalkToMonster(nullptr, nullptr, nullptr), 0);
}

} // namespace
