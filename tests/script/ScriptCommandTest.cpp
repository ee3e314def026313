/*
 * Checks the table of script commands and what is built from it: the engine's command list, the
 * host's id lists for each kind of target, and the argument errors of the compiler. The table
 * tests read the rows directly. The fixture tests first run CGame::Init, which fills the lists,
 * and then compare names, ids and target bits with the rows, so the table stays the reference.
 */
#include "engine/script/ScriptCommand.h"
#include "engine/game/Game.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"

#include "tests/support/RecordingPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

// A list ends at its first 0 or at its full size, so a completely filled list needs no end mark.
std::vector<int> ListIds(const uint8_t* pList)
{
    std::vector<int> ids;
    for (int i = 0; i < kCommandIdListSize && pList[i]; ++i)
        ids.push_back(pList[i]);
    return ids;
}

// Walks the rows in table order, so comparing the result with a host list checks the order of the
// ids as well as their presence. A row with several target bits is found for each of them.
std::vector<int> IdsWithTarget(int nTarget)
{
    std::vector<int> ids;
    for (int i = 0; i < kScriptCommandCount; ++i)
    {
        if (GetScriptCommandRow(i)->m_nTargetMask & nTarget)
            ids.push_back(GetScriptCommandRow(i)->m_nId);
    }
    return ids;
}

class ScriptCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { m_game.Init(kDeviceKindEditor); }

    const CScriptCommandList& Commands() const { return m_game.m_ScriptEngine.GetCommands(); }

    CGame m_game;
};

// Row i holds id 100 + i, so a row can be found by subtracting the first id, as tests below do;
// the 155 rows end at 254. An index on either side of the table must give null.
TEST(ScriptCommandTable, RowsAreNumberedFrom100To254InOrder)
{
    for (int i = 0; i < kScriptCommandCount; ++i)
        EXPECT_EQ(GetScriptCommandRow(i)->m_nId, kScriptCommandFirst + i);
    EXPECT_EQ(GetScriptCommandRow(-1), nullptr);
    EXPECT_EQ(GetScriptCommandRow(kScriptCommandCount), nullptr);
}

// Both groupings add up to the 155 rows: 71 + 61 + 19 + 4 by arguments, 62 + 48 + 22 + 10 + 5 + 5
// + 3 by targets. Adding a command means raising one number in each. The set reaches 155 only if
// no two rows share a name.
TEST(ScriptCommandTable, CountsByArgumentsAndTargets)
{
    std::map<int, int> byArgs;
    std::map<int, int> byMask;
    std::set<std::string> names;
    for (int i = 0; i < kScriptCommandCount; ++i)
    {
        const SScriptCommandRow* pRow = GetScriptCommandRow(i);
        ++byArgs[pRow->m_nArgCount];
        ++byMask[pRow->m_nTargetMask];
        names.insert(pRow->m_pName);
        // A global command has only the global bit.
        if (pRow->m_nTargetMask & kTargetGlobal)
        {
            EXPECT_EQ(pRow->m_nTargetMask, kTargetGlobal) << pRow->m_pName;
        }
    }
    EXPECT_EQ(byArgs, (std::map<int, int>{{0, 71}, {1, 61}, {2, 19}, {3, 4}}));
    const int kObjectMonster = kTargetObject | kTargetMonster;
    const int kMonsterPlayer = kTargetMonster | kTargetPlayer;
    const int kAll = kTargetObject | kTargetMonster | kTargetPlayer;
    EXPECT_EQ(byMask, (std::map<int, int>{{kTargetGlobal, 62},
                                          {kTargetPlayer, 48},
                                          {kMonsterPlayer, 22},
                                          {kTargetObject, 10},
                                          {kObjectMonster, 5},
                                          {kTargetMonster, 5},
                                          {kAll, 3}}));
    EXPECT_EQ(names.size(), 155u);
}

// Argument count and argument text are separate fields, and neither follows from the other:
// movetojail takes one argument although its text is empty.
TEST(ScriptCommandTable, RowsAsTheCompilerShowsThem)
{
    struct Case
    {
        int nId;
        const char* pName;
        int nArgs;
        const char* pArgText;
        int nMask;
    };
    const Case cases[] = {
        {100, "getglobal", 1, "globalid", kTargetGlobal},
        {101, "setglobal", 2, "globalid,value (int)", kTargetGlobal},
        {102, "isopened", 0, "", kTargetObject},
        {116, "setstate", 1, "state[int]", kTargetObject | kTargetMonster},
        {139, "receiveitem", 2, "itemtypeid,amount", kTargetObject | kTargetMonster | kTargetPlayer},
        {151, "movemode", 2,
         "mapobjid,movemode (\"\" or \"teleport\" or \"fall\" or \"ladderdown\" or \"ladderup\" or "
         "\"stairdown\" or \"stairup\")",
         kTargetPlayer},
        {175, "isdiseased", 1, "diseaseid (or \"\" for any)", kTargetMonster | kTargetPlayer},
        {190, "setmapfog", 3, "mapid, viewdistance [0..100], fogcolor [f.e. \"FF0000\" as red]",
         kTargetGlobal},
        {220, "playcard", 1, "opponentcardskill[1..100]", kTargetGlobal},
        {234, "movetojail", 1, "", kTargetPlayer},
        {254, "movebyship", 2, "targetid,text", kTargetPlayer},
    };
    for (const Case& c : cases)
    {
        const SScriptCommandRow* pRow = GetScriptCommandRow(c.nId - kScriptCommandFirst);
        EXPECT_STREQ(pRow->m_pName, c.pName);
        EXPECT_EQ(pRow->m_nArgCount, c.nArgs) << c.pName;
        EXPECT_STREQ(pRow->m_pArgText, c.pArgText) << c.pName;
        EXPECT_EQ(pRow->m_nTargetMask, c.nMask) << c.pName;
    }
    EXPECT_EQ(kCmdEvtItemChange, 223);
    EXPECT_EQ(kCmdMoveByShip, 254);
}

TEST_F(ScriptCommandTest, InitRegistersEveryCommandAtIdMinus100)
{
    ASSERT_EQ(Commands().GetCount(), kScriptCommandCount);
    for (int nId = kScriptCommandFirst; nId <= kScriptCommandLast; ++nId)
    {
        const CScriptCommandDesc* pDesc = Commands().GetAt(nId - kScriptCommandFirst);
        ASSERT_NE(pDesc, nullptr);
        EXPECT_EQ(pDesc->m_nId, nId);
        // Compares pointers, because both lookups must lead to the same descriptor and not just to
        // equal ones.
        EXPECT_EQ(Commands().FindById(nId), pDesc);
        EXPECT_STREQ(pDesc->m_pName, GetScriptCommandRow(nId - kScriptCommandFirst)->m_pName);
    }
    EXPECT_EQ(Commands().GetAt(-1), nullptr);
    EXPECT_EQ(Commands().GetAt(kScriptCommandCount), nullptr);
    // 99 and 255 are the ids directly outside the range.
    EXPECT_EQ(Commands().FindById(99), nullptr);
    EXPECT_EQ(Commands().FindById(255), nullptr);
    EXPECT_EQ(m_game.m_ScriptEngine.GetHost(), &m_game.m_ScriptHost);
}

TEST_F(ScriptCommandTest, NamesAreFoundIgnoringCase)
{
    struct Case
    {
        const char* pName;
        int nWant; // 0 none
    };
    // 0 can stand for "none" because ids start at 100. The cut and the lengthened name show that
    // the whole name has to match, not just a common beginning.
    for (const Case& c : {Case{"GetGlobal", 100}, Case{"getglobal", 100}, Case{"SETGLOBALSTR", 253},
                          Case{"evtArrive", 247}, Case{"getgloba", 0}, Case{"getglobalx", 0}, Case{"", 0}})
    {
        const CScriptCommandDesc* pDesc = Commands().FindByName(c.pName);
        EXPECT_EQ(pDesc ? pDesc->m_nId : 0, c.nWant) << c.pName;
    }
    EXPECT_EQ(Commands().FindByName(nullptr), nullptr);
}

// The sizes follow from the mask counts tested above: objects 10 + 5 + 3 = 18, monsters 22 + 5 + 5
// + 3 = 35, players 48 + 22 + 3 = 73. Together with the 62 global ids that makes 188, more than
// the 155 commands, because a command with several targets stands in several lists.
TEST_F(ScriptCommandTest, PerKindListsHoldTheIdsOfTheirTargetBit)
{
    const CScriptHost& host = m_game.m_ScriptHost;
    EXPECT_EQ(ListIds(host.GetObjectCommands()), IdsWithTarget(kTargetObject));
    EXPECT_EQ(ListIds(host.GetMonsterCommands()), IdsWithTarget(kTargetMonster));
    EXPECT_EQ(ListIds(host.GetPlayerCommands()), IdsWithTarget(kTargetPlayer));
    EXPECT_EQ(ListIds(host.GetGlobalCommands()), IdsWithTarget(kTargetGlobal));
    EXPECT_EQ(ListIds(host.GetObjectCommands()).size(), 18u);
    EXPECT_EQ(ListIds(host.GetMonsterCommands()).size(), 35u);
    EXPECT_EQ(ListIds(host.GetPlayerCommands()).size(), 73u);
    EXPECT_EQ(ListIds(host.GetGlobalCommands()).size(), 62u);
}

TEST_F(ScriptCommandTest, BuildingTheTableAgainRegistersNothingTwice)
{
    // Init has already built the table, so this is the second time; neither the engine's list nor
    // the host's may grow.
    m_game.m_ScriptHost.BuildCommandTable();
    EXPECT_EQ(Commands().GetCount(), kScriptCommandCount);
    EXPECT_EQ(ListIds(m_game.m_ScriptHost.GetGlobalCommands()).size(), 62u);
}

// The message is the fixed text, a line feed, then the command with its argument text in
// parentheses. The name comes from the table and not from the script, so SetMapFog is shown as
// setmapfog. A command without arguments leaves the parentheses empty.
TEST_F(ScriptCommandTest, ArgumentCountErrorShowsTheCommandsArgumentText)
{
    CScriptEngine& engine = m_game.m_ScriptEngine;
    struct Case
    {
        const char* pScript;
        const char* pWant;
    };
    for (const Case& c :
         {Case{"setglobal(\"n\");\n", "Invalid number of arguments.\nsetglobal(globalid,value (int))"},
          Case{"SetMapFog(\"a\", 5);\n", "Invalid number of arguments.\nsetmapfog(mapid, viewdistance "
                                         "[0..100], fogcolor [f.e. \"FF0000\" as red])"},
          Case{"answer(1);\n", "Invalid number of arguments.\nanswer()"}})
    {
        EXPECT_EQ(engine.Compile(c.pScript), kScriptErrorArgumentCount) << c.pScript;
        EXPECT_STREQ(engine.GetErrorString(), c.pWant) << c.pScript;
    }
}

TEST_F(ScriptCommandTest, MoveToJailAndPlayCardAreAccepted)
{
    // Set before compiling, because "player.movetojail" needs a player to refer to. The game owns
    // it from here on. playcard is a global command and is called without an object.
    m_game.m_pPlayer = new testing_support::RecordingPlayer;
    CScriptEngine& engine = m_game.m_ScriptEngine;
    EXPECT_EQ(engine.Compile("playcard(50);\n"), kScriptErrorNone);
    EXPECT_EQ(engine.Compile("player.movetojail(\"x\");\n"), kScriptErrorNone);
    // Refused because the row asks for one argument, even though its argument text names none.
    EXPECT_EQ(engine.Compile("player.movetojail();\n"), kScriptErrorArgumentCount);
}

} // namespace
