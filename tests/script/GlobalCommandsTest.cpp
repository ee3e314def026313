/*
 * Checks the script commands that act on the whole game: globals, clock, weather, events,
 * conversations, messages and monsters. A test either runs script text with Run and reads its
 * variables, or calls one command on the host by its id. The effects are then read from the
 * recording screen and conversation, the host or the maps. The host keeps its mode, event kind,
 * answer and damage between calls, so a test sets what it depends on before it runs the command.
 * The monster tests extend the same fixture with a world of two maps.
 */
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptHost.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"

#include "tests/script/ScriptGameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using script_testing::ScriptGameTest;

class GlobalCommands : public ScriptGameTest
{
protected:
    // The result of one command called directly; null when it gives none.
    std::unique_ptr<CScriptValue> Call(int nId, CScriptValue a = CScriptValue(""),
                                       CScriptValue b = CScriptValue(""), CScriptValue c = CScriptValue(""))
    {
        // Stays null when the command gives no result. A result belongs to the caller, so the
        // unique_ptr takes it over and deletes it.
        CScriptValue* pResult = nullptr;
        EXPECT_EQ(Host().ExecuteGlobalCommand(nId, &a, &b, &c, &pResult), 0);
        return std::unique_ptr<CScriptValue>(pResult);
    }

    // For commands that must give a result. A missing one is recorded as a failure and answered
    // with -1, so the test goes on without following a null pointer.
    int CallInt(int nId, CScriptValue a = CScriptValue(""))
    {
        std::unique_ptr<CScriptValue> pResult = Call(nId, a);
        EXPECT_NE(pResult, nullptr) << nId;
        return pResult ? pResult->GetInt() : -1;
    }
};

TEST_F(GlobalCommands, GlobalsAsNumbersAndTexts)
{
    // Only mine_n and mine_s are added; setting mine_x, which is not, must not stop the script.
    AddGlobal("mine_n");
    AddGlobal("mine_s");
    ASSERT_TRUE(
        Run("setglobal(\"mine_n\", 5); setglobalstr(\"mine_s\", \"door\"); setglobal(\"mine_x\", 1);\n"
            "a = getglobalstr(\"mine_n\"); b = getglobal(\"mine_missing\"); c = getglobalstr(\"mine_s\");\n"
            "d = getglobalstr(\"mine_missing\");\n"));
    // A number read as text turns into text, here "5". A missing global gives the number 0 or an
    // empty text, depending on which command asks.
    EXPECT_STREQ(Variable("a")->GetString(), "5");
    EXPECT_TRUE(Variable("a")->IsText());
    EXPECT_EQ(Variable("b")->GetInt(), 0);
    EXPECT_FALSE(Variable("b")->IsText());
    EXPECT_STREQ(Variable("c")->GetString(), "door");
    EXPECT_STREQ(Variable("d")->GetString(), "");
}

TEST_F(GlobalCommands, ClockCommands)
{
    // 2767 minutes: one full day of 1440, which makes it day 2, then 22 hours and 7 minutes.
    m_pScreen->m_gameMinutes = 1440 + 22 * 60 + 7;
    EXPECT_EQ(CallInt(kCmdGetTime), 1440 + 22 * 60 + 7);
    EXPECT_EQ(CallInt(kCmdGetDay), 2);
    EXPECT_EQ(CallInt(kCmdGetHour), 22);
    EXPECT_EQ(CallInt(kCmdGetMinute), 7);
    EXPECT_EQ(CallInt(kCmdIsDaylight), 0);
    EXPECT_EQ(CallInt(kCmdIsNight), 1);
    EXPECT_EQ(CallInt(kCmdGetMinuteDiff, CScriptValue(1440 + 22 * 60)), 7);
    // Differences count whole units and drop the rest: 2767 - 60 = 2707 minutes are 45 hours and 7
    // minutes, so 45.
    EXPECT_EQ(CallInt(kCmdGetHourDiff, CScriptValue(60)), 45);
    EXPECT_EQ(CallInt(kCmdGetDayDiff, CScriptValue(0)), 1);
    // A time still to come gives 0, not a negative count.
    EXPECT_EQ(CallInt(kCmdGetDayDiff, CScriptValue(99999)), 0) << "a clock value in the future";

    ASSERT_TRUE(Run("passtime(1, 2, 3); passtimeto(\"1330\");\n"));
    // Only passtime leaves an entry, with its three arguments in order; passtimeto must run but
    // adds none.
    EXPECT_EQ(m_pScreen->m_passed, (std::vector<std::vector<int>>{{1, 2, 3}}));
}

TEST_F(GlobalCommands, WeatherIsClamped)
{
    // Values beyond the range are cut, not refused: 5000 becomes 999, 250 becomes 100 and -3
    // becomes 0. Reading back inside the script gives the cut value as well.
    ASSERT_TRUE(Run(
        "setweatherrain(5000); r = getweatherrain(); setweathercloud(\"\", 250); c = getweathercloud();\n"));
    EXPECT_EQ(m_pScreen->m_nWeatherRain, 999);
    EXPECT_EQ(Variable("r")->GetInt(), 999);
    EXPECT_EQ(Variable("c")->GetInt(), 100);
    ASSERT_TRUE(Run("setweatherrain(-3);\n"));
    EXPECT_EQ(m_pScreen->m_nWeatherRain, 0);
}

// The rain that a script starts falls in the view of the screen that shows the game: the renderer draws
// into the recording screen's view, not into the one it replaced.
TEST_F(GlobalCommands, RainFallsInTheShownView)
{
    // Both pointers are asserted because the lines below follow them; a failed EXPECT would carry
    // on into a null pointer.
    ASSERT_NE(m_game.m_pSurface, nullptr);
    CRenderer* pRenderer = m_game.m_pSurface->m_pRenderer;
    ASSERT_NE(pRenderer, nullptr);
    EXPECT_EQ(pRenderer->m_pView, &m_pScreen->m_view);
    ASSERT_TRUE(Run("setweatherrain(300);\n"));
    // The argument 1 brings the particles in at once, so the count can be checked without drawing
    // a frame.
    m_pScreen->UpdateRainParticles(1);
    EXPECT_GT(pRenderer->m_nParticleCount, 0);
}

TEST_F(GlobalCommands, RandomOfNothingIsZero)
{
    // A limit of zero or less leaves nothing to choose from and must answer 0. A positive limit is
    // itself excluded: 6 gives 0 to 5.
    for (int nMax : {0, -3})
        EXPECT_EQ(CallInt(kCmdRandom, CScriptValue(nMax)), 0) << nMax;
    for (int i = 0; i < 50; ++i)
    {
        const int n = CallInt(kCmdRandom, CScriptValue(6));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 6);
    }
}

TEST_F(GlobalCommands, EventCommandsAnswerForTheirOwnEvent)
{
    const int events[][2] = {
        {kCmdEvtStepOn, kEventStepOn}, {kCmdEvtStepOff, kEventStepOff}, {kCmdEvtItemChange, kEventItemChange},
        {kCmdEvtHit, kEventHit},       {kCmdEvtSpell, kEventSpell},     {kCmdEvtUse, kEventUse},
        {kCmdEvtDie, kEventDie},       {kCmdEvtEquip, kEventEquip},     {kCmdEvtRemove, kEventRemove},
        {kCmdEvtArrive, kEventArrive}};
    // Every command is tried under every event, 100 pairs in all, and must answer 1 only where the
    // two belong together. A command tied to the wrong event would fail twice, once for each
    // event.
    for (const auto& command : events)
    {
        for (const auto& event : events)
        {
            Host().m_nEventKind = event[1];
            EXPECT_EQ(CallInt(command[0]), command[1] == event[1] ? 1 : 0) << command[0] << " " << event[1];
        }
    }
}

TEST_F(GlobalCommands, ConversationCommandsOnlyInAConversation)
{
    // Outside a conversation the three commands do nothing, yet the script still runs to its end
    // without an error.
    Host().ResetContext(kScriptModeMainGame);
    ASSERT_TRUE(Run("goodbye(); gonext(); gofirst();\n"));
    EXPECT_TRUE(m_pConversation->m_calls.empty());
    Host().ResetContext(kScriptModeConversation);
    ASSERT_TRUE(Run("gonext(); gofirst(); questionyesno(\"Really?\"); goodbye();\n"));
    EXPECT_EQ(m_pConversation->m_calls, (std::vector<std::string>{"next", "first", "end"}));
    // A question asked in a conversation does not go to the screen's queue, unlike the one in the
    // next test.
    EXPECT_TRUE(m_pScreen->m_queued.empty());
}

TEST_F(GlobalCommands, MessagesQuestionsAndAnswers)
{
    // The two texts of message are joined into one. The script does not wait for the player, so
    // answer() right after the question still gives 0.
    ASSERT_TRUE(Run("message(\"Hi \" \"there\"); questionokcancel(\"Go?\"); x = answer();\n"));
    ASSERT_EQ(m_pScreen->m_appended.size(), 1u);
    EXPECT_EQ(m_pScreen->m_appended[0].text, "Hi there");
    ASSERT_EQ(m_pScreen->m_queued.size(), 1u);
    EXPECT_EQ(m_pScreen->m_queued[0].nFlags, kQuestionOkCancel);
    EXPECT_EQ(Variable("x")->GetInt(), 0);
    // Stands in for the player's choice. The host keeps it, so a script started afterwards can
    // read it.
    Host().SetAnswer(2);
    ASSERT_TRUE(Run("x = answer();\n"));
    EXPECT_EQ(Variable("x")->GetInt(), 2);
}

TEST_F(GlobalCommands, DamageAndTalk)
{
    // Damage starts at 0 here, so adding 12 to the value read gives 12; the host still holds it
    // after the script has ended.
    ASSERT_TRUE(Run("setdamage(getdamage() + 12); talknpc(\"mine_smith\"); playcard(50);\n"));
    EXPECT_EQ(Host().GetDamage(), 12);
    EXPECT_EQ(m_pScreen->m_conversations, std::vector<std::string>{"mine_smith"});
}

TEST_F(GlobalCommands, ShownMapAndWorldCompareExactly)
{
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("mine");
    CMapArea* pHall = new CMapArea;
    pHall->Create("mine_hall", "Hall", false);
    pWorld->AddMap(pHall);
    // Belonging to a world is not enough: until the screen shows the hall, the answer is 0.
    EXPECT_EQ(CallInt(kCmdIsCurrentMap, CScriptValue("mine_hall")), 0);
    m_pScreen->m_pViewMap = pHall;
    m_pScreen->m_pViewWorld = pWorld;
    EXPECT_EQ(CallInt(kCmdIsCurrentMap, CScriptValue("mine_hall")), 1);
    // Ids compare with their case, so the same letters in capitals do not match.
    EXPECT_EQ(CallInt(kCmdIsCurrentMap, CScriptValue("MINE_HALL")), 0);
    EXPECT_EQ(CallInt(kCmdIsCurrentWorld, CScriptValue("mine")), 1);
    EXPECT_EQ(CallInt(kCmdIsCurrentWorld, CScriptValue("base")), 0);
}

} // namespace

namespace
{

// Two maps show which one a command works on: the hall is the current map, while the named object
// mine_spot lies in the cave.
class MonsterCommands : public GlobalCommands
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the lines below need the game it prepares.
        GlobalCommands::SetUp();
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId("mine");
        m_pHall = new CMapArea;
        m_pHall->Create("mine_hall", "Hall", false);
        pWorld->AddMap(m_pHall);
        m_pCave = new CMapArea;
        m_pCave->Create("mine_cave", "Cave", false);
        pWorld->AddMap(m_pCave);
        CMapObject* pSpot = m_pCave->CreateMapObject(kObjectClassObject, 4, 5);
        pSpot->SetName("mine_spot");
        pWorld->SetCurrentMap(m_pHall);
        m_game.m_pCurrentWorld = pWorld;
        m_pRat = new CMonsterType;
        m_pRat->GetId().SetName("mine_rat");
        m_game.m_MonsterTypeTable.AddMonsterType(m_pRat);
    }

    // One row for each monster, in the map's order: x, y and the spawned flag alone, so its other
    // flags do not matter to a comparison.
    std::vector<std::vector<int>> Monsters(const CMapArea* pMap) const
    {
        std::vector<std::vector<int>> monsters;
        for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        {
            const CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
            monsters.push_back({pMonster->m_nX, pMonster->m_nY, pMonster->m_nFlags & kMonsterSpawned});
        }
        return monsters;
    }

    CMapArea* m_pHall = nullptr;
    CMapArea* m_pCave = nullptr;
    CMonsterType* m_pRat = nullptr;
};

TEST_F(MonsterCommands, MonstersMadeByPositionAndDirectionAreRemovedByType)
{
    // The directions are taken from this position on the current map.
    m_pScreen->m_nMapX = 10;
    m_pScreen->m_nMapY = 10;
    // The command table gives createmonsterdir two arguments; a parenthesised first argument lets the
    // compiler pass the distance as a third.
    ASSERT_TRUE(
        Run("createmonsterpos(\"mine_rat\", 3, 4); createmonsterdir((\"mine_rat\"), \"east\", 2);\n"
            "createmonsterdir((\"mine_rat\"), \"North\", 3); createmonsterpos(\"mine_bat\", 1, 1);\n"
            "createmonsterpos(\"mine_rat\", 35, 0); createmonsterdir((\"mine_rat\"), \"w\", 2147483647);\n"
            "createmonsterdir(\"mine_rat\", \"s\");\n"));
    // Seven commands make four rats. East by 2 gives (12, 10) and North by 3 gives (10, 7), so
    // capitals do not matter and north lowers y. Without a distance the rat lands on (10, 10)
    // itself. The unknown mine_bat, the position (35, 0) and the huge step west, which would end
    // at x = -2147483637, make none.
    EXPECT_EQ(Monsters(m_pHall),
              (std::vector<std::vector<int>>{{3, 4, 1}, {12, 10, 1}, {10, 7, 1}, {10, 10, 1}}));
    // Removal by type empties the current map only: the rat made at mine_spot in the same script
    // stays in the cave.
    ASSERT_TRUE(Run("createmonsterobj(\"mine_rat\", \"mine_spot\"); removemonstertypes(\"mine_rat\");\n"));
    EXPECT_TRUE(Monsters(m_pHall).empty());
    EXPECT_EQ(Monsters(m_pCave), (std::vector<std::vector<int>>{{4, 5, 0}}))
        << "made in the object's own map, and not as made during play";
}

TEST_F(MonsterCommands, ScriptsAskingForMoreMonstersThanFitMakeNoMore)
{
    std::string text;
    // Five more than fit. All go to one cell, so a cell may hold many monsters and only the map's
    // limit stops them; the commands past it do nothing and the script still succeeds.
    for (int i = 0; i < 260; ++i)
        text += "createmonsterpos(\"mine_rat\", 3, 4);\n";
    ASSERT_TRUE(Run(text.c_str()));
    EXPECT_EQ(m_pHall->m_Monsters.GetCount(), 255) << "every monster id of the map taken";
}

} // namespace
