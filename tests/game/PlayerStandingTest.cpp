/*
 * Checks the player's standing and state: fame, crime, outfit, shield use, race record, moves and
 * the reset to a new game. The tests write the player's fields directly, call an operation, and
 * compare the fields, the messages and what the host or the screen recorded. TakeMessages hands
 * over the pending texts and empties them, so a loop has to take them in each round or the next
 * round would see old ones. Reset is tried on a player changed in many places, and it needs a
 * current world to do its work.
 */
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "tests/game/PlayerFixture.h"
#include "tests/support/DebugHalts.h"

#include <functional>
#include <memory>

namespace
{

using testing_support::PlayerFixture;

class PlayerStanding : public PlayerFixture
{
protected:
    // A stack of the category worn in the off hand.
    void WearOffHand(uint8_t nCategory)
    {
        // The stacks made here share this one type, so a new category also changes those of
        // earlier cases that are still in the backpack.
        m_offHandType.m_nCategory = nCategory;
        CItem* pItem = new CItem;
        pItem->m_pType = &m_offHandType;
        m_player.m_backpack.AddItem(pItem);
        m_player.m_pEquipment[kSlotOffHand] = pItem;
    }

    CItemType m_offHandType;
};

TEST_F(PlayerStanding, FameChangesStayInRangeAndNameTheirDirection)
{
    struct Case
    {
        int nStart;
        int nDelta;
        int nWant;
        const char* pTitle;
        const char* pText;
    };
    // Fame is held within -100 to 100: 95 + 10 gives 105 and is cut to 100. The text follows the
    // sign of the requested change, not the result, and a change of 0 counts as an increase.
    const Case cases[] = {
        {95, 10, 100, "Saint", "Your fame has been increased."},
        {-90, -20, -100, "Demonic", "Your fame has been decreased."},
        {-20, 0, -20, "Corrupt", "Your fame has been increased."},
        {0, -1, -1, "Immoral", "Your fame has been decreased."},
    };
    for (const Case& c : cases)
    {
        m_player.m_nFame = static_cast<int16_t>(c.nStart);
        m_player.ChangeFame(c.nDelta, 1);
        EXPECT_EQ(m_player.GetFame(), c.nWant) << c.nStart << " " << c.nDelta;
        EXPECT_STREQ(m_player.GetFameTitle(), c.pTitle) << c.nStart << " " << c.nDelta;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.pText}) << c.nStart << " " << c.nDelta;
    }
    m_player.ChangeFame(5, 0);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PlayerStanding, FameTitlesAndAlignment)
{
    struct Case
    {
        int nFame;
        const char* pTitle;
        bool bGood;
    };
    // Both ends of the inner bands are listed, so a limit moved by one fails: 79 is still
    // Blameless and 80 already Blessed. Fame 0 has a title of its own, yet its alignment is good.
    const Case cases[] = {
        {100, "Saint", true},     {99, "Blessed", true},     {80, "Blessed", true},
        {79, "Blameless", true},  {50, "Blameless", true},   {49, "Virtuous", true},
        {20, "Virtuous", true},   {19, "Good", true},        {1, "Good", true},
        {0, "Neutral", true},     {-1, "Immoral", false},    {-19, "Immoral", false},
        {-20, "Corrupt", false},  {-49, "Corrupt", false},   {-50, "Evil", false},
        {-79, "Evil", false},     {-80, "Pure evil", false}, {-99, "Pure evil", false},
        {-100, "Demonic", false},
    };
    for (const Case& c : cases)
    {
        m_player.m_nFame = static_cast<int16_t>(c.nFame);
        EXPECT_STREQ(m_player.GetFameTitle(), c.pTitle) << c.nFame;
        EXPECT_EQ(m_player.IsGood(), c.bGood) << c.nFame;
        EXPECT_EQ(m_player.IsEvil(), !c.bGood) << c.nFame;
    }
}

TEST_F(PlayerStanding, CrimeChangesStayInRange)
{
    struct Case
    {
        int nStart;
        int nDelta;
        int nWant;
        const char* pText;
    };
    // Crime stays within 0 to 1000: 5 - 10 is cut to 0 and 900 + 200 to 1000. The result decides
    // first: reaching or staying at 0 gives the cleared text, and only then does the sign of the
    // change count.
    const Case cases[] = {
        {5, -10, 0, "Your crime records have been cleared."},
        {900, 200, 1000, "You have committed a crime."},
        {50, -10, 40, "Your criminal status has lessened."},
        {0, 0, 0, "Your crime records have been cleared."},
    };
    for (const Case& c : cases)
    {
        m_player.m_nCrime = static_cast<uint32_t>(c.nStart);
        m_player.ChangeCrime(c.nDelta, 1);
        EXPECT_EQ(m_player.GetCrime(), c.nWant) << c.nStart << " " << c.nDelta;
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{c.pText}) << c.nStart << " " << c.nDelta;
    }

    // ClearCrime says nothing when the record is already empty, unlike ChangeCrime, which reports
    // a cleared record even for 0 plus 0.
    m_player.m_nCrime = 0;
    m_player.ClearCrime(1);
    EXPECT_TRUE(TakeMessages().empty());
    m_player.m_nCrime = 7;
    m_player.ClearCrime(1);
    EXPECT_EQ(m_player.GetCrime(), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Your crime records have been cleared."});
}

TEST_F(PlayerStanding, CrimeGoldIsAHundredGoldPerPoint)
{
    m_player.m_nCrime = 3;
    m_player.m_nGold = 299;
    EXPECT_FALSE(m_player.HasCrimeGold());
    m_player.m_nGold = 300;
    EXPECT_TRUE(m_player.HasCrimeGold());
}

TEST_F(PlayerStanding, StandingChangesRefreshTheirField)
{
    // These calls ask for no text, which must not stop the refresh.
    m_player.ChangeFame(1, 0);
    m_player.ChangeCrime(1, 0);
    m_player.ClearCrime(0);
    EXPECT_EQ(m_host.m_refreshed,
              (std::vector<ETestPlayerField>{ETestPlayerField::Fame, ETestPlayerField::Crime,
                                             ETestPlayerField::Crime}));
}

TEST_F(PlayerStanding, OutfitWords)
{
    struct Case
    {
        int nOutfit;
        const char* pWord;
    };
    // The first value above a limit starts the next word: 10 is threadbare and 11 shabby, 80
    // dressy and 81 well dressed. A negative outfit falls into the lowest band, and 127 is the
    // most the int8_t field can hold.
    const Case cases[] = {
        {-5, "threadbare"},   {10, "threadbare"},  {11, "shabby"},      {20, "shabby"},
        {40, "plain"},        {60, "regular"},     {80, "dressy"},      {81, "well dressed"},
        {90, "well dressed"}, {91, "fashionable"}, {95, "fashionable"}, {96, "swell"},
        {127, "swell"},
    };
    for (const Case& c : cases)
    {
        m_player.m_nOutfit = static_cast<int8_t>(c.nOutfit);
        EXPECT_STREQ(m_player.GetOutfitWord(), c.pWord) << c.nOutfit;
    }
}

TEST_F(PlayerStanding, BlockRollCountsBlockOnlyWithAShield)
{
    struct Case
    {
        const char* pName;
        uint8_t nOffHandCategory; // 0: empty hand
        int nBlockSkill;
        int bBlock;
        int nWantUses; // after ten rolls
    };
    // Skill 1 is block. A use is counted when a block is asked for, the off hand holds light or
    // heavy armor and the skill is high enough for the roll; 200 succeeds in ten rolls out of ten.
    // The returned armor stays 12 throughout, so blocking shows in the count and not in the
    // result.
    const Case cases[] = {
        {"heavy shield, sure block", kItemCategoryHeavyArmor, 200, 1, 10},
        {"light shield, sure block", kItemCategoryLightArmor, 200, 1, 10},
        {"no block asked", kItemCategoryHeavyArmor, 200, 0, 0},
        {"a weapon in the off hand", kItemCategoryWeapon, 200, 1, 0},
        {"empty off hand", 0, 200, 1, 0},
        {"no block skill", kItemCategoryHeavyArmor, 0, 1, 0},
    };
    m_player.m_nArmorClass = 12;
    for (const Case& c : cases)
    {
        m_player.m_pEquipment[kSlotOffHand] = nullptr;
        if (c.nOffHandCategory)
            WearOffHand(c.nOffHandCategory);
        m_player.m_skillBase[1] = static_cast<uint16_t>(c.nBlockSkill);
        // Uses add up across rolls; without this the second case would end at 20 instead of 10.
        m_player.m_skillUses[1] = 0;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(m_player.RollArmor(c.bBlock), 12) << c.pName;
        EXPECT_EQ(m_player.m_skillUses[1], c.nWantUses) << c.pName;
    }
}

TEST_F(PlayerStanding, RaceRecordAndCounters)
{
    EXPECT_STREQ(m_player.GetRaceId(), "base_etherim");
    EXPECT_STREQ(m_player.GetRaceName(), "Etherim");
    EXPECT_FALSE(m_player.IsUndead());
    EXPECT_TRUE(m_player.IsRace(2));
    m_player.m_nRace = 1;
    EXPECT_TRUE(m_player.IsUndead());

    // Makes sure that the four halts expected below come from the two lookups with race 6 and not
    // from the calls above.
    EXPECT_EQ(DebugHaltCount(), 0);
    m_player.m_nRace = 6;
    // A race without a record gives an empty id but a null name, so a caller has to check the name
    // before using it as a string.
    EXPECT_STREQ(m_player.GetRaceId(), "");
    EXPECT_EQ(m_player.GetRaceName(), nullptr);
    testing_support::ExpectDebugHalts(4);

    // IsPoisoned gives false for -1, so it is no plain test for nonzero, while IsParalyzed hands
    // back the counter itself, 3 here.
    m_player.m_nPoisoned = -1;
    m_player.m_nParalysed = 3;
    m_player.m_nCursed = 2;
    m_player.m_nGender = 0;
    EXPECT_FALSE(m_player.IsPoisoned());
    EXPECT_EQ(m_player.IsParalyzed(), 3);
    EXPECT_EQ(m_player.GetCursed(), 2);
    EXPECT_EQ(m_player.GetGender(), 0);
}

TEST_F(PlayerStanding, MovesGoToTheMainGameScreen)
{
    struct Case
    {
        const char* pName;
        std::function<void(CPlayer&)> move;
        const char* pWant; // "" for no event
        int bWorldTravel;
    };
    // In the moves to a named place the last number is the mode: 0 without one or for an unknown
    // word, 2 for Hole and 3 for fall. By ship, base_port leaves m_bWorldTravel at 0 and isle_port
    // sets it to 1; expback sets the flag too but sends the screen no event.
    const Case cases[] = {
        {"move", [](CPlayer& p) { p.MoveToObject("mine_gate"); }, "named mine_gate 0", 0},
        {"move with mode", [](CPlayer& p) { p.MoveToObjectWithMode("mine_gate", "Hole"); },
         "named mine_gate 2", 0},
        {"unknown mode", [](CPlayer& p) { p.MoveToObjectWithMode("mine_gate", "swim"); }, "named mine_gate 0",
         0},
        {"asking", [](CPlayer& p) { p.MoveToObjectAsking("mine_gate", "Enter?"); },
         "asking mine_gate Enter? 0", 0},
        {"asking with mode", [](CPlayer& p) { p.MoveToObjectAskingWithMode("mine_gate", "Jump?", "fall"); },
         "asking mine_gate Jump? 3", 0},
        {"turn", [](CPlayer& p) { p.Turn("east"); }, "turn 3", 0},
        {"cell", [](CPlayer& p) { p.MoveToPosition(4, 9); }, "cell 4 9", 0},
        {"jail", [](CPlayer& p) { p.MoveToJail("mine_cell"); }, "jail mine_cell 0", 0},
        {"back", [](CPlayer& p) { p.MoveBack(); }, "back", 0},
        {"ship to another world", [](CPlayer& p) { p.TravelByShip("isle_port", "Sail?"); },
         "ship isle_port Sail? 0", 1},
        {"ship within the base worlds", [](CPlayer& p) { p.TravelByShip("base_port", "Sail?"); },
         "ship base_port Sail? 0", 0},
        {"ship back", [](CPlayer& p) { p.TravelByShip("expback", "Sail?"); }, "", 1},
    };
    for (const Case& c : cases)
    {
        m_pScreen->m_moves.clear();
        m_player.m_bWorldTravel = 0;
        c.move(m_player);
        EXPECT_EQ(m_pScreen->m_moves,
                  *c.pWant ? std::vector<std::string>{c.pWant} : std::vector<std::string>{})
            << c.pName;
        EXPECT_EQ(m_player.m_bWorldTravel, c.bWorldTravel) << c.pName;
    }

    // The jail flag and the map position are kept by the screen, so the test sets them there and
    // asks the player for them.
    m_pScreen->m_bInJail = 1;
    EXPECT_TRUE(m_player.IsInJail());
    m_player.ClearJail();
    EXPECT_FALSE(m_player.IsInJail());
    m_pScreen->m_playerX = 5;
    m_pScreen->m_playerY = 6;
    EXPECT_EQ(m_player.GetMapX(), 5);
    EXPECT_EQ(m_player.GetMapY(), 6);
}

TEST_F(PlayerStanding, ResetMakesTheNewGamePlayer)
{
    // The ability, disease and spells live on the test's stack and their lists merely refer to
    // them, so Reset must unlink them without deleting. The quest, book, position, item and
    // effects added below come from the heap.
    CAbility ability;
    CDisease disease;
    CSpell heal;
    heal.m_nSchool = 1;
    CSpell wandSpell;
    wandSpell.m_nSchool = 7;
    CItemType type;
    m_player.m_abilities.Add(&ability);
    m_player.m_diseases.Add(&disease);
    m_player.GetSpellList(1)->Add(&heal);
    m_player.GetSpellList(7)->Add(&wandSpell);
    m_player.m_quests.Add(new CPlayerZared);
    m_player.m_booksRead.Add(StrDup("mine_book"));
    m_player.m_markedPositions.Add(new CMarkedPosition);
    CItem* pItem = new CItem;
    pItem->m_pType = &type;
    m_player.m_backpack.AddItem(pItem);
    // The item is now in the backpack and in a slot at once. Reset has to clear both, or the slot
    // would point at an item that is gone.
    m_player.m_pEquipment[kSlotHelm] = pItem;
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        m_player.GetEffectList(nList)->Add(new CPlayerEffect);
    m_player.m_name.Assign("Ayla");
    m_player.m_face.Assign("mine_face");
    m_player.m_nLevel = 7;
    m_player.m_nXp = 9000;
    m_player.m_nTotalXp = 9000;
    m_player.m_nRace = 4;
    m_player.m_nFame = -30;
    m_player.m_nCrime = 12;
    m_player.m_nPoisoned = 3;
    m_player.m_skillUses[5] = 9;
    m_player.m_attributeAllowance[2] = 3;
    m_player.m_bWorldTravel = 1;
    m_player.m_bVerified = 1;

    m_player.Reset();

    EXPECT_STREQ(m_player.GetName(), "Player");
    EXPECT_STREQ(m_player.m_face.GetString(), "bres_head34");
    EXPECT_EQ(m_player.m_nLevel, 1);
    EXPECT_EQ(m_player.m_nXp, 0);
    EXPECT_EQ(m_player.m_nTotalXp, 0);
    EXPECT_EQ(m_player.m_nNextThreshold, 400);
    // Full hp and mana, which endurance and intelligence of 15 cap below 100.
    EXPECT_EQ(m_player.GetMaxHp(), 60);
    EXPECT_EQ(m_player.GetMaxMana(), 75);
    EXPECT_EQ(m_player.m_nHp, 60);
    EXPECT_EQ(m_player.m_nMana, 75);
    EXPECT_EQ(m_player.GetGold(), 100u);
    EXPECT_EQ(m_player.m_nRace, 2);
    EXPECT_EQ(m_player.GetOutfit(), 1);
    EXPECT_EQ(m_player.GetArmorClass(), 1);
    EXPECT_EQ(m_player.GetFame(), 0);
    EXPECT_EQ(m_player.GetCrime(), 0);
    EXPECT_FALSE(m_player.IsPoisoned());
    for (int n = 0; n <= 5; ++n)
    {
        EXPECT_EQ(m_player.m_attributeBase[n], 15) << n;
        EXPECT_EQ(m_player.m_attributeAllowance[n], 0) << n;
    }
    for (int n = 0; n <= 20; ++n)
    {
        EXPECT_EQ(m_player.m_skillBase[n], 10) << n;
        EXPECT_EQ(m_player.m_skillUses[n], 0) << n;
    }
    EXPECT_EQ(std::vector<int>(std::begin(m_player.m_primarySkills), std::end(m_player.m_primarySkills)),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_player.m_otherSkills[0], 7);
    // Skills 1 to 6 are primary and 7 to 20 fill this array, so index 13 holds 7 + 13 = 20.
    EXPECT_EQ(m_player.m_otherSkills[13], 20);

    EXPECT_EQ(m_player.m_abilities.GetCount(), 0);
    EXPECT_EQ(m_player.m_diseases.GetCount(), 0);
    EXPECT_EQ(m_player.m_quests.GetCount(), 0);
    EXPECT_EQ(m_player.m_booksRead.GetCount(), 0);
    EXPECT_EQ(m_player.m_markedPositions.GetCount(), 0);
    EXPECT_EQ(m_player.m_backpack.GetItemCount(), 0);
    EXPECT_EQ(m_player.m_pEquipment[kSlotHelm], nullptr);
    EXPECT_FALSE(m_player.KnowsAnySpell());
    for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        EXPECT_EQ(m_player.GetEffectList(nList)->GetCount(), 0) << nList;
    // The spells of magic items and the travel and verified flags stay.
    EXPECT_EQ(m_player.GetSpellList(7)->GetCount(), 1);
    EXPECT_EQ(m_player.m_bWorldTravel, 1);
    EXPECT_EQ(m_player.m_bVerified, 1);
    // Reset kept this list, which still points at wandSpell on the stack. Emptying it keeps the
    // player from holding a dead pointer once the test's locals are gone.
    m_player.GetSpellList(7)->Reset();
}

TEST_F(PlayerStanding, ResetWithoutACurrentWorldChangesNothing)
{
    m_player.m_name.Assign("Ayla");
    m_player.m_nGold = 5;
    // Without a current world Reset must give up before it touches a field, so that no half-reset
    // player is left behind.
    m_game.m_pCurrentWorld = nullptr;
    m_player.Reset();
    EXPECT_STREQ(m_player.GetName(), "Ayla");
    EXPECT_EQ(m_player.GetGold(), 5u);
}

} // namespace
