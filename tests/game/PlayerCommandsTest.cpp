/*
 * Checks how the player carries out script commands that are given by number. Run turns up to
 * three texts into script values, passes them to ExecuteCommand and hands back the result as text,
 * so that answers can be compared as plain strings. The tests put records into the fixture's game
 * or set player fields, run commands, then look at the answers, the fields and the messages shown.
 * Within a test the commands build on one another, so their order matters.
 */
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/ZaredTable.h"
#include "tests/game/PlayerFixture.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using testing_support::PlayerFixture;

namespace
{

using Texts = std::vector<std::string>;

// Stands for a command that left the result pointer null, which keeps that case apart from a
// result with an empty text.
constexpr const char* kNoResult = "<none>";

class PlayerCommands : public PlayerFixture
{
protected:
    // Runs the command with the arguments given as texts; the result's text, or kNoResult.
    std::string Run(int nId, const char* pArg1 = nullptr, const char* pArg2 = nullptr,
                    const char* pArg3 = nullptr)
    {
        // Owns the values until the command has returned. An argument that was left out stays null
        // and reaches the command as a null pointer.
        std::unique_ptr<CScriptValue> args[3];
        const char* texts[3] = {pArg1, pArg2, pArg3};
        for (int i = 0; i < 3; ++i)
        {
            // Tests for null and not for empty text, because an empty text is a real argument:
            // kCmdIsDiseased is run with one.
            if (texts[i])
                args[i] = std::make_unique<CScriptValue>(texts[i]);
        }
        CScriptValue* pResult = nullptr;
        // A return of 0 is expected even for the ids that cause a debug halt, so only pResult
        // tells whether there was an answer.
        EXPECT_EQ(m_player.ExecuteCommand(nId, args[0].get(), args[1].get(), args[2].get(), &pResult), 0);
        const std::string result = pResult ? pResult->GetString() : kNoResult;
        // The result belongs to the caller. Its text is copied first, and deleting null does
        // nothing when there was no result.
        delete pResult;
        return result;
    }

    // Registers a type under its id, so that item commands can find it and messages can use its
    // name. Owner, id, name and category are set before it enters the table.
    CItemType* AddItemType(const char* pId, const char* pName, uint8_t nClass)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(&m_game);
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        pType->m_nCategory = nClass;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
};

TEST_F(PlayerCommands, QueriesAnswerThePlayersValues)
{
    m_player.m_nGold = 1234;
    m_player.m_nHp = 37;
    m_player.m_nMana = 12;
    m_player.m_nFame = -5;
    m_player.m_nCrime = 300;
    m_player.m_nOutfit = 7;
    m_player.m_nLevel = 4;
    m_player.m_nArmorClass = 9;
    m_player.m_nGender = 0;
    m_player.m_nRace = 1;
    m_player.m_nParalysed = 2;
    m_player.m_nPoisoned = -1;
    m_player.m_nCursed = 3;
    m_player.m_nRestorableXp = 70;
    // 300 does not fit into eight bits: the query is expected to answer 300 - 256 = 44, while the
    // 7 for y comes back unchanged.
    m_pScreen->m_playerX = 300;
    m_pScreen->m_playerY = 7;

    struct Case
    {
        int nId;
        const char* want;
    };
    // The yes/no queries answer 1 or 0 whatever the size of the field. A paralysis of 2 and a
    // curse of 3 both give 1, but a poison of -1 gives 0, so a value other than zero is not
    // enough.
    const Case cases[] = {
        {kCmdGetGold, "1234"},  {kCmdGetHp, "37"},     {kCmdGetSp, "12"},   {kCmdGetFame, "-5"},
        {kCmdIsGood, "0"},      {kCmdIsEvil, "1"},     {kCmdIsUndead, "1"}, {kCmdGetCrime, "300"},
        {kCmdGetOutfit, "7"},   {kCmdGetLevel, "4"},   {kCmdGetAc, "9"},    {kCmdIsMale, "0"},
        {kCmdIsParalyzed, "1"}, {kCmdIsPoisoned, "0"}, {kCmdIsCursed, "1"}, {kCmdHasSavedXp, "70"},
        {kCmdGetPosX, "44"},    {kCmdGetPosY, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(c.nId), c.want) << c.nId;

    // Zero fame is the border case and counts as good, not evil. The other fields turn round the
    // answers of the first table.
    m_player.m_nFame = 0;
    m_player.m_nRace = 2;
    m_player.m_nGender = 1;
    m_player.m_nParalysed = 0;
    m_player.m_nPoisoned = 1;
    m_player.m_nCursed = 0;
    const Case second[] = {{kCmdIsGood, "1"},  {kCmdIsEvil, "0"},      {kCmdIsUndead, "0"},
                           {kCmdIsMale, "1"},  {kCmdIsParalyzed, "0"}, {kCmdIsPoisoned, "1"},
                           {kCmdIsCursed, "0"}};
    for (const Case& c : second)
        EXPECT_EQ(Run(c.nId), c.want) << c.nId;
    EXPECT_EQ(Run(kCmdGetRace), m_player.GetRaceId());
    // Keeps the comparison above from passing on two empty texts.
    EXPECT_FALSE(std::string(m_player.GetRaceId()).empty());
}

TEST_F(PlayerCommands, NegativeXpIsLostRestorably)
{
    m_player.m_nXp = 1000;
    m_player.m_nTotalXp = 1000;

    EXPECT_EQ(Run(kCmdAddXp, "-50"), kNoResult);
    EXPECT_EQ(m_player.m_nXp, 950);
    EXPECT_EQ(m_player.m_nRestorableXp, 50);

    // The second argument decides whether the loss can be restored: with "0" the restorable amount
    // stays at 50, with "1" the next removal raises it from 50 to 80.
    Run(kCmdRemoveXp, "50", "0");
    EXPECT_EQ(m_player.m_nXp, 900);
    EXPECT_EQ(m_player.m_nRestorableXp, 50);

    Run(kCmdRemoveXp, "30", "1");
    EXPECT_EQ(m_player.m_nRestorableXp, 80);

    Run(kCmdAddXp, "100");
    EXPECT_EQ(m_player.m_nXp, 970);
    // The total only grew by the 100 gained; the three losses before it left it at 1000.
    EXPECT_EQ(m_player.m_nTotalXp, 1100);

    // Gives back the whole restorable amount at once, 970 + 80 = 1050, and empties it.
    Run(kCmdRestoreSavedXp);
    EXPECT_EQ(m_player.m_nXp, 1050);
    EXPECT_EQ(m_player.m_nRestorableXp, 0);
}

TEST_F(PlayerCommands, QuestCommandsKeepTheZaredList)
{
    CZared* pZared = new CZared;
    pZared->GetId().SetName("mine_rats");
    pZared->SetTitle("Rat hunt");
    m_game.m_quests.Add(pZared);

    EXPECT_EQ(Run(kCmdHasQuest, "mine_rats"), "0");
    EXPECT_EQ(Run(kCmdAddQuest, "mine_rats"), kNoResult);
    EXPECT_EQ(Run(kCmdHasQuest, "mine_rats"), "1");
    EXPECT_EQ(Run(kCmdIsQuestSolved, "mine_rats"), "0");
    Run(kCmdSolveQuest, "mine_rats");
    EXPECT_EQ(Run(kCmdIsQuestSolved, "mine_rats"), "1");
    EXPECT_EQ(Run(kCmdIsQuestFailed, "mine_rats"), "0");
    // A quest that is already solved can still be set to failed.
    Run(kCmdFailQuest, "mine_rats");
    EXPECT_EQ(Run(kCmdIsQuestFailed, "mine_rats"), "1");
    Run(kCmdRemoveQuest, "mine_rats");
    EXPECT_EQ(Run(kCmdHasQuest, "mine_rats"), "0");
    // One message for each change, in the order of the commands; the queries in between show none.
    EXPECT_EQ(TakeMessages(),
              (Texts{"You have a new zared: Rat hunt.", "The Rat hunt zared has been solved.",
                     "The Rat hunt zared has failed.", "The Rat hunt zared has been removed."}));
}

TEST_F(PlayerCommands, ItemCommandsCountStacks)
{
    AddItemType("mine_torch", "torch", 13);

    Run(kCmdReceiveItem, "mine_torch", "2");
    // The number asks for at least that many: with two torches 2 is answered by 1 and 3 by 0.
    EXPECT_EQ(Run(kCmdHasItem, "mine_torch", "2"), "1");
    EXPECT_EQ(Run(kCmdHasItem, "mine_torch", "3"), "0");
    Run(kCmdFindItem, "mine_torch", "1");
    EXPECT_EQ(Run(kCmdHasItem, "mine_torch", "3"), "1");
    // Asking for more than the player has removes nothing, not even the three that are there, and
    // shows no message.
    Run(kCmdRemoveItem, "mine_torch", "4");
    EXPECT_EQ(m_player.CountItems("mine_torch"), 3);
    Run(kCmdRemoveItem, "mine_torch", "3");
    EXPECT_EQ(Run(kCmdHasItem, "mine_torch", "1"), "0");
    EXPECT_EQ(TakeMessages(), (Texts{"You have received 2 items of torch.",
                                     "You have found an item of torch.", "You have lost 3 items of torch."}));
}

TEST_F(PlayerCommands, GoldCommandsChangeThePurse)
{
    m_player.m_nGold = 100;
    Run(kCmdFindGold, "25");
    Run(kCmdReceiveGold, "5");
    EXPECT_EQ(m_player.m_nGold, 130u);
    // Gold behaves differently from items here: taking 200 out of 130 empties the purse instead of
    // being refused, and the amount stops at 0.
    Run(kCmdRemoveGold, "200");
    EXPECT_EQ(m_player.m_nGold, 0u);
    EXPECT_EQ(TakeMessages().size(), 3u);
}

TEST_F(PlayerCommands, StatisticsCommandsGoByRecordIds)
{
    // The ids are read from the game's own records, so the test does not depend on how the
    // built-in skills and attributes are named.
    const char* pSkill = m_game.m_skills.GetSkill(3)->GetId().GetName();
    const char* pAttribute = m_game.m_attributes.GetAttribute(2)->GetId().GetName();

    EXPECT_EQ(Run(kCmdGetSkillValue, pSkill), "10");
    Run(kCmdAddSkillValue, pSkill, "5");
    EXPECT_EQ(Run(kCmdGetSkillValue, pSkill), "15");
    EXPECT_EQ(Run(kCmdGetAttributeValue, pAttribute), "15");
    Run(kCmdAddAttributeValue, pAttribute, "-3");
    EXPECT_EQ(Run(kCmdGetAttributeValue, pAttribute), "12");
    // The argument is a list of ids separated by commas. The raised skill stands second, so an
    // answer that merely took the first id would fail.
    EXPECT_EQ(Run(kCmdGetHighestSkill,
                  (std::string(m_game.m_skills.GetSkill(1)->GetId().GetName()) + "," + pSkill).c_str()),
              pSkill);
    EXPECT_EQ(TakeMessages().size(), 2u);
}

TEST_F(PlayerCommands, HitPointAndManaCommandsStayWithinTheMaximum)
{
    const std::string maxHp = Run(kCmdGetMaxHp);
    EXPECT_EQ(maxHp, std::to_string(m_player.GetMaxHp()));
    Run(kCmdSetHp, "5");
    EXPECT_EQ(m_player.m_nHp, 5);
    Run(kCmdAddHp, "1000");
    EXPECT_EQ(Run(kCmdGetHp), maxHp);
    // Lowers the value first, as the player is already at the maximum and filling up would
    // otherwise show no change.
    Run(kCmdSetHp, "1");
    Run(kCmdSetFullHp);
    EXPECT_EQ(Run(kCmdGetHp), maxHp);

    const std::string maxMana = Run(kCmdGetMaxSp);
    EXPECT_EQ(maxMana, std::to_string(m_player.GetMaxMana()));
    Run(kCmdSetSp, "2");
    EXPECT_EQ(m_player.m_nMana, 2);
    Run(kCmdAddSp, "1000");
    EXPECT_EQ(Run(kCmdGetSp), maxMana);
    Run(kCmdSetSp, "0");
    Run(kCmdSetFullSp);
    EXPECT_EQ(Run(kCmdGetSp), maxMana);
}

TEST_F(PlayerCommands, FameAndCrimeCommands)
{
    Run(kCmdAddFame, "-30");
    EXPECT_EQ(m_player.m_nFame, -30);
    Run(kCmdAddCrime, "40");
    EXPECT_EQ(m_player.m_nCrime, 40u);
    Run(kCmdClearCrime);
    EXPECT_EQ(m_player.m_nCrime, 0u);
    EXPECT_EQ(TakeMessages(), (Texts{"Your fame has been decreased.", "You have committed a crime.",
                                     "Your crime records have been cleared."}));
}

TEST_F(PlayerCommands, IsDiseasedWithAnEmptyIdAsksForAnyDisease)
{
    CDisease* pDisease = new CDisease;
    pDisease->GetId().SetName("mine_pox");
    m_game.m_diseases.Add(pDisease);

    // The record exists in the game by now, but the question is about the player, who has not
    // caught it yet.
    EXPECT_EQ(Run(kCmdIsDiseased, ""), "0");
    Run(kCmdInfectDisease, "mine_pox");
    EXPECT_EQ(Run(kCmdIsDiseased, ""), "1");
    EXPECT_EQ(Run(kCmdIsDiseased, "mine_pox"), "1");
    EXPECT_EQ(Run(kCmdIsDiseased, "mine_flu"), "0");
    Run(kCmdCureDisease, "mine_pox");
    EXPECT_EQ(Run(kCmdIsDiseased, ""), "0");
}

TEST_F(PlayerCommands, ShipTravelMarksTravelToOtherWorlds)
{
    struct Case
    {
        const char* pTarget;
        uint8_t want;
    };
    for (const Case& c : {Case{"base_port", 0}, Case{"expback", 1}, Case{"mine_port", 1}})
    {
        // Cleared before each voyage, or the 1 left by "expback" would also satisfy the check for
        // "mine_port".
        m_player.m_bWorldTravel = 0;
        Run(kCmdMoveByShip, c.pTarget, "Aboard!");
        EXPECT_EQ(m_player.m_bWorldTravel, c.want) << c.pTarget;
    }
}

TEST_F(PlayerCommands, AddSpellTeachesOnlySpellsOfTheSchoolsThatPlayersLearn)
{
    for (const auto& [pId, pName, nSchool] : {std::tuple{"mine_bolt", "Bolt", kSchoolAttack},
                                              std::tuple{"mine_wand", "Wand fire", kSchoolMagicItems}})
    {
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetNameText(pId);
        pSpell->m_pName = StrDup(pName);
        pSpell->m_nSchool = nSchool;
        m_game.m_spells.Add(pSpell);
    }
    // The refused ids come first and fail quietly: a spell of the magic items school and an id
    // without a record give neither a result nor a message, and the valid spell is still learned
    // after them.
    for (const char* pId : {"mine_wand", "mine_nothing", "mine_bolt"})
        EXPECT_EQ(Run(kCmdAddSpell, pId), kNoResult) << pId;
    EXPECT_EQ(Run(kCmdKnowsSpell, "mine_wand"), "0");
    EXPECT_EQ(Run(kCmdKnowsSpell, "mine_bolt"), "1");
    EXPECT_EQ(TakeMessages(), Texts{"You have received the Bolt knowledge."});
}

TEST_F(PlayerCommands, OtherCommandIdsAreAnInternalError)
{
    for (int nId : {int(kCmdGetGlobal), int(kCmdStealGold), int(kCmdItemValue), int(kCmdMessage), 99})
    {
        // The argument is a valid text, so it is the id that the player turns down. Each id must
        // cause exactly one debug halt.
        EXPECT_EQ(Run(nId, "1"), kNoResult) << nId;
        testing_support::ExpectDebugHalts(1, testing::Message() << nId);
    }
}

} // namespace
