/*
 * Checks how CScriptHost carries out a script command: it resolves the target name to an object,
 * player or monster, hands the command to the matching type, and records changed places in a list
 * for redrawing. Recording types, a recording screen and a recording player stand at the ends of
 * that path and show what arrives there. Further tests cover which commands an entity kind has,
 * what each context setter stores or clears, and where the speaker's face comes from. The context
 * lives in the host between calls, so later steps of a test build on earlier ones.
 */
#include "engine/script/ScriptHost.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptValue.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"

#include "tests/support/DebugHalts.h"
#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/RecordingMainGameScreen.h"
#include "tests/support/RecordingPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testing_support::MessageBoxResponder;
using testing_support::RecordingMainGameScreen;
using testing_support::RecordingPlayer;

namespace
{

// A map object type that records the commands it is given and reports a change when told to.
class RecordingObjectType : public CMapObjectType
{
public:
    // Leaves the result pointer alone, so a result seen by a test must come from somewhere else,
    // such as the default type. The change flag follows bChange, which lets a test play a command
    // that merely asks something.
    int ScriptProperty(CMapArea* pArea, CMapObject* pObject, int x, int y, int nOpcode, CScriptValue*,
                       CScriptValue*, CScriptValue*, CScriptValue**, int* pChanged) override
    {
        calls.push_back({pArea, pObject, x, y, nOpcode});
        *pChanged = bChange ? 1 : 0;
        return 0;
    }

    // Pointers are compared by identity and not followed, so the record needs no ownership.
    struct Call
    {
        CMapArea* pArea;
        CMapObject* pObject;
        int x;
        int y;
        int nId;
    };
    std::vector<Call> calls;
    bool bChange = true;
};

// A monster type that records the commands it is given.
class RecordingMonsterType : public CMonsterType
{
public:
    // Reports a change on every call, so a dispatched command is expected to leave an entry in the
    // change list.
    int ScriptProperty(CMapObject* pObject, CMapArea* pMap, CMonsterInstance* pMonster, int x, int y, int nId,
                       CScriptValue*, CScriptValue*, CScriptValue*, CScriptValue**, int* pChanged) override
    {
        calls.push_back({pObject, pMap, pMonster, x, y, nId});
        *pChanged = 1;
        return 0;
    }

    struct Call
    {
        CMapObject* pObject;
        CMapArea* pMap;
        CMonsterInstance* pMonster;
        int x;
        int y;
        int nId;
    };
    std::vector<Call> calls;
};

// A game whose current world has two maps: "test_here" (the current map) and "test_there" with the door
// "door7" at (4, 5), shown at view place (11, 12) side 2; and a recording main game screen and player.
class ScriptHostTest : public ::testing::Test
{
protected:
    // Replaces the screen and player first, then builds the world, and registers the door with the
    // screen last, since that needs the object to exist.
    void SetUp() override
    {
        m_game.Init(kDeviceKindEditor);
        m_pScreen = new RecordingMainGameScreen;
        testing_support::ReplaceMainGameScreen(m_game, m_pScreen);
        m_pPlayer = new RecordingPlayer;
        m_game.m_pPlayer = m_pPlayer;

        m_pWorld = m_game.CreateWorld();
        m_pWorld->SetId("test");
        m_game.m_pCurrentWorld = m_pWorld;
        m_pHere = AddMap("test_here");
        m_pThere = AddMap("test_there");
        m_pWorld->SetCurrentMap(m_pHere);

        m_pDoor = m_pThere->CreateMapObject(kObjectClassObject, 4, 5);
        m_pDoor->SetName("door7");
        // The values are x, y, side and level in the view. They differ from the door's own (4, 5),
        // so a mix-up of map and view coordinates shows in the tests.
        m_pScreen->m_places[m_pDoor] = {11, 12, 2, 1};
        m_pDoorType->Attach(&m_game);
        // The screen gets a plain pointer; the fixture keeps ownership of the type.
        m_pScreen->m_types[m_pDoor] = m_pDoorType.get();
    }

    // Makes a dungeon map, as the last argument of Create is false, and adds it to the world
    // without making it current.
    CMapArea* AddMap(const char* pId)
    {
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(&m_game);
        pMap->Create(pId, pId, false);
        m_pWorld->AddMap(pMap);
        return pMap;
    }

    // An object standing for a monster, at view position (20, 21).
    CMapObject* AddMonsterObject(const char* pId)
    {
        CMapObject* pObject =
            m_pHere->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
        // The object has no map position, so the view place registered below is the one source of
        // coordinates for it.
        pObject->SetName(pId);
        m_pScreen->m_monsterPlaces[pObject] = {20, 21};
        return pObject;
    }

    // The caller owns the result value. Starting from null and always resetting m_result frees the
    // previous value and makes sure that a command without a result does not leave an old one
    // behind.
    int Execute(const char* pTarget, int nId, CScriptValue* pArg1 = nullptr)
    {
        CScriptValue* pResult = nullptr;
        const int nCode = Host().ExecuteCommand(pTarget, nId, pArg1, nullptr, nullptr, &pResult);
        m_result.reset(pResult);
        return nCode;
    }

    CScriptHost& Host() { return m_game.m_ScriptHost; }

    // Turns each entry into text such as "test_there 11,12 side 2 level 1", so that a failed
    // comparison is readable and order counts. A missing map is written as a dash.
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> changes;
        const CScriptChangeList& list = m_game.m_ScriptHost.GetChangeList();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            const CScriptChange* p = list.GetAt(i);
            changes.push_back(std::string(p->m_pMap ? p->m_pMap->GetId().GetName() : "-") + " " +
                              std::to_string(p->x) + "," + std::to_string(p->y) + " side " +
                              std::to_string(p->m_nSide) + " level " + std::to_string(p->m_nLevel));
        }
        return changes;
    }

    CGame m_game;
    RecordingMainGameScreen* m_pScreen = nullptr;
    RecordingPlayer* m_pPlayer = nullptr;
    CWorld* m_pWorld = nullptr;
    CMapArea* m_pHere = nullptr;
    CMapArea* m_pThere = nullptr;
    CMapObject* m_pDoor = nullptr;
    std::unique_ptr<RecordingObjectType> m_pDoorType = std::make_unique<RecordingObjectType>();
    std::unique_ptr<CScriptValue> m_result;
};

TEST_F(ScriptHostTest, NewHostHasNoContext)
{
    // This host is built on its own and not taken from the game, so it shows the bare defaults: no
    // place, given as -1, but already the main game mode.
    CScriptHost host;
    EXPECT_EQ(host.m_nEventKind, 0);
    EXPECT_EQ(host.m_pEntity, nullptr);
    EXPECT_EQ(host.x, -1);
    EXPECT_EQ(host.y, -1);
    EXPECT_EQ(host.m_nSide, -1);
    EXPECT_EQ(host.m_nLevel, -1);
    EXPECT_EQ(host.m_nMode, kScriptModeMainGame);
    EXPECT_EQ(host.GetAnswer(), 0);
    EXPECT_EQ(host.GetDamage(), 0);
    EXPECT_EQ(host.GetChangeList().GetCount(), 0);
    EXPECT_STREQ(host.GetSpeakerFace(), "bres_headunknown");
}

TEST_F(ScriptHostTest, ObjectCommandRunsTheTypeOnTheObjectsOwnMapAndMarksItsViewPlace)
{
    // The door lies on a map that is not the current one. The type must still receive the door's
    // own map, but with the view coordinates, and the change entry pairs them in the same way.
    EXPECT_EQ(Execute("door7", kCmdOpen), 0);

    ASSERT_EQ(m_pDoorType->calls.size(), 1u);
    const RecordingObjectType::Call& call = m_pDoorType->calls[0];
    EXPECT_EQ(call.pArea, m_pThere);
    EXPECT_EQ(call.pObject, m_pDoor);
    EXPECT_EQ(call.x, 11);
    EXPECT_EQ(call.y, 12);
    EXPECT_EQ(call.nId, kCmdOpen);
    EXPECT_EQ(Changes(), std::vector<std::string>{"test_there 11,12 side 2 level 1"});
}

TEST_F(ScriptHostTest, UnchangedObjectIsNotListed)
{
    m_pDoorType->bChange = false;
    // The type is called here too; without its change flag the place is not marked.
    Execute("door7", kCmdIsOpened);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(ScriptHostTest, ObjectWithoutTypeInViewUsesTheDefaultType)
{
    m_pScreen->m_types.clear();
    // The complement is an int, so it is cast back to the width of the flags. With the bit cleared
    // the expected answer is 0, which shows that the default type reads the object's own flag.
    m_pDoor->m_nFlags &= static_cast<uint8_t>(~kObjectVisible);

    EXPECT_EQ(Execute("door7", kCmdIsVisible), 0);
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_result->GetInt(), 0);
    EXPECT_TRUE(m_pDoorType->calls.empty());
}

TEST_F(ScriptHostTest, ShowingOrHidingAWallBlockMarksTheCellAndAllFourSides)
{
    m_pDoorType->m_nKind = kKindWall;
    // Side -1 means the cell itself. The command marks that place first and then sides 0 to 3,
    // giving five entries, all on the wall's own level 2.
    m_pScreen->m_places[m_pDoor] = {11, 12, -1, 2};

    Execute("door7", kCmdSetVisible);

    EXPECT_EQ(Changes(),
              (std::vector<std::string>{"test_there 11,12 side -1 level 2", "test_there 11,12 side 0 level 2",
                                        "test_there 11,12 side 1 level 2", "test_there 11,12 side 2 level 2",
                                        "test_there 11,12 side 3 level 2"}));
}

TEST_F(ScriptHostTest, OtherCommandsOnAWallMarkOnlyItsPlace)
{
    // The place still has side 2 from the fixture, and a state change marks nothing around it.
    m_pDoorType->m_nKind = kKindWall;
    Execute("door7", kCmdSetState);
    EXPECT_EQ(Changes().size(), 1u);
}

TEST_F(ScriptHostTest, SamePlaceChangedTwiceIsListedOnce)
{
    // Two entries are equal when map, position and side all match. Of these four calls the second
    // repeats the first, while the third differs in side and the fourth in map, so three remain.
    Host().MarkChanged(m_pHere, 3, 4, -1, 1);
    Host().MarkChanged(m_pHere, 3, 4, -1, 1);
    Host().MarkChanged(m_pHere, 3, 4, 0, 1);
    Host().MarkChanged(m_pThere, 3, 4, -1, 1);
    EXPECT_EQ(Changes().size(), 3u);

    Host().ClearChangeList();
    EXPECT_TRUE(Changes().empty());
}

TEST_F(ScriptHostTest, PlayerCommandsReachThePlayerByNameAndThroughTheContext)
{
    // Puts the player into the context as the entity, so that "(this)" reaches the same player as
    // the name. The name itself is matched without regard to case.
    Host().SetEventContext(kEventUse, m_pPlayer, m_pHere, nullptr, kScriptModeMainGame);
    CScriptValue ten(10);

    EXPECT_EQ(Execute("player", kCmdAddXp, &ten), 0);
    EXPECT_EQ(Execute("(this)", kCmdAddXp, &ten), 0);
    EXPECT_EQ(Execute("PLAYER", kCmdGetGold), 0);

    ASSERT_EQ(m_pPlayer->m_commands.size(), 3u);
    EXPECT_EQ(m_pPlayer->m_commands[0].nId, kCmdAddXp);
    EXPECT_EQ(m_pPlayer->m_commands[0].args, std::vector<std::string>{"10"});
    EXPECT_EQ(m_pPlayer->m_commands[1].nId, kCmdAddXp);
    EXPECT_EQ(m_pPlayer->m_commands[2].nId, kCmdGetGold);
    // Player commands do not mark a place for redrawing.
    EXPECT_TRUE(Changes().empty());
}

TEST_F(ScriptHostTest, PlayersCodeIsTheResult)
{
    // A nonzero code does not suppress the result: the host passes on both the code and the value
    // as the player gave them.
    m_pPlayer->m_nCommandCode = 7;
    m_pPlayer->m_bCommandGivesResult = true;
    m_pPlayer->m_nCommandResult = 250;

    EXPECT_EQ(Execute("player", kCmdGetGold), 7);
    ASSERT_TRUE(m_result);
    EXPECT_EQ(m_result->GetInt(), 250);
}

TEST_F(ScriptHostTest, GlobalCommandWrittenOnAnObjectIgnoresTheObject)
{
    // A global command does not need its target at all, so even an unknown or empty name gives
    // code 0. With 6 as its argument the random number lies between 0 and 5.
    CScriptValue six(6);
    for (const char* pTarget : {"door7", "nosuchobject", ""})
    {
        EXPECT_EQ(Execute(pTarget, kCmdRandom, &six), 0) << pTarget;
        ASSERT_TRUE(m_result) << pTarget;
        EXPECT_GE(m_result->GetInt(), 0);
        EXPECT_LT(m_result->GetInt(), 6);
    }
    EXPECT_TRUE(m_pDoorType->calls.empty());
}

TEST_F(ScriptHostTest, TargetThatResolvesToNothingIsNotAnObject)
{
    EXPECT_EQ(Execute("nosuchobject", kCmdOpen), kScriptErrorNotAnObject);
    // No event context has been set, so "(this)" names nothing and fails just like the unknown
    // name.
    EXPECT_EQ(Execute("(this)", kCmdOpen), kScriptErrorNotAnObject);
}

TEST_F(ScriptHostTest, UnknownCommandIdStopsTheScriptWithoutDispatch)
{
    // The target is valid, so the error can come from the id alone. Each of the five ids also
    // raises one debug halt, and the test has to account for all of them at the end.
    for (int nId : {0, 99, 255, 1000, -5})
        EXPECT_EQ(Execute("door7", nId), kScriptErrorInvalidMethod) << nId;
    EXPECT_TRUE(m_pDoorType->calls.empty());
    testing_support::ExpectDebugHalts(5);
}

TEST_F(ScriptHostTest, MonsterCommandRunsOnTheLinkedMonstersType)
{
    RecordingMonsterType type;
    type.SetOwner(&m_game);
    CMapObject* pObject = AddMonsterObject("orc1");
    CMonsterInstance* pMonster = m_pHere->CreateMonster(&type, 3, 4);
    // This link by object id ties the object a script can name to the monster instance that
    // carries the type.
    pMonster->m_nLinkedObject = pObject->m_nId;

    EXPECT_EQ(Execute("orc1", kCmdSetAggressive), 0);

    ASSERT_EQ(type.calls.size(), 1u);
    EXPECT_EQ(type.calls[0].pObject, pObject);
    EXPECT_EQ(type.calls[0].pMap, m_pHere);
    EXPECT_EQ(type.calls[0].pMonster, pMonster);
    EXPECT_EQ(type.calls[0].x, 20);
    EXPECT_EQ(type.calls[0].y, 21);
    EXPECT_EQ(type.calls[0].nId, kCmdSetAggressive);
    // A monster has no wall side, so its place is marked with side -1 on level 1.
    EXPECT_EQ(Changes(), std::vector<std::string>{"test_here 20,21 side -1 level 1"});
    // The monster refers to the type declared in this test, which ends before the map does, so the
    // monster has to go first.
    m_pHere->DeleteAllMonsters();
}

TEST_F(ScriptHostTest, CommandForAMonsterThatIsGoneRunsOnTheCyclopsFallback)
{
    CBaseMonsterType* pCyclops = new CBaseMonsterType;
    pCyclops->GetId().SetName("bres_cyclops");
    pCyclops->m_nStatHints[kStatHitPoints] = 4500;
    m_game.m_MonsterTypeTable.AddBaseMonsterType(pCyclops);
    // Works out the expected maximum with a type built on the same base, so the test does not
    // repeat the formula that turns the stat hint into hit points.
    CMonsterType expected;
    expected.SetBaseType(pCyclops);
    // With a maximum of zero the first case below could not tell the fallback from an empty
    // result.
    ASSERT_GT(expected.GetMaxHp(), 0);
    // The object exists but no monster is linked to it, which is how a monster that is gone looks
    // to the host.
    AddMonsterObject("ghost");

    struct Case
    {
        int nId;
        int nWant;
    };
    // The fallback answers with fixed facts: full maximum, no current hit points, aggressive, and
    // not dead even though the hit points are 0.
    for (const Case& c : {Case{kCmdGetMaxHp, expected.GetMaxHp()}, Case{kCmdGetHp, 0},
                          Case{kCmdIsAggressive, 1}, Case{kCmdIsDead, 0}})
    {
        EXPECT_EQ(Execute("ghost", c.nId), 0) << c.nId;
        ASSERT_TRUE(m_result) << c.nId;
        EXPECT_EQ(m_result->GetInt(), c.nWant) << c.nId;
    }
    CScriptValue hp(5);
    // Setting hit points is accepted with code 0 but has nobody to act on, so there is neither a
    // result nor a changed place.
    EXPECT_EQ(Execute("ghost", kCmdSetHp, &hp), 0);
    EXPECT_FALSE(m_result);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(ScriptHostTest, ObjectMarkedAsPlayerThatIsNotThePlayerIsNotCalled)
{
    CMapObject* pFake = m_pHere->CreateMapObject(0, 1, 1);
    // Overwrites the flags so that the object claims the player class. The host has to compare it
    // with the game's real player, since treating this object as one would call player methods on
    // a plain map object.
    pFake->m_nFlags = kObjectClassPlayer;
    pFake->SetName("fake");

    EXPECT_EQ(Execute("fake", kCmdAddXp), kScriptErrorNotAnObject);
    EXPECT_FALSE(Host().IsKnownObject("fake"));
    EXPECT_TRUE(m_pPlayer->m_commands.empty());
}

TEST_F(ScriptHostTest, EntityKindPicksTheCommandList)
{
    CMapObject object;
    object.m_nFlags = kObjectVisible | kObjectClassObject;
    CMapObject monster;
    monster.m_nFlags = kObjectVisible | kObjectClassMonster;
    struct Case
    {
        const CMapObject* pEntity;
        int nId;
        bool bWant;
    };
    // Each kind has its own commands, some are shared between kinds, and the global ones are open
    // to all. Finding items works for both monster and player, while visibility belongs to
    // objects. A null entity keeps the global commands alone, and unknown ids are refused for
    // everyone.
    const Case cases[] = {
        {&object, kCmdIsOpened, true},
        {&object, kCmdIsVisible, true},
        {&object, kCmdAddXp, false},
        {&object, kCmdIsDead, false},
        {&object, kCmdRandom, true},
        {&monster, kCmdIsDead, true},
        {&monster, kCmdIsOpened, false},
        {&monster, kCmdFindItem, true},
        {&monster, kCmdAddQuest, false},
        {m_pPlayer, kCmdAddXp, true},
        {m_pPlayer, kCmdFindItem, true},
        {m_pPlayer, kCmdIsOpened, false},
        {m_pPlayer, kCmdSetMapFog, true},
        {nullptr, kCmdRandom, true},
        {nullptr, kCmdOpen, false},
        {nullptr, kCmdAddXp, false},
        {&object, 99, false},
        {nullptr, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Host().EntityHasCommand(c.pEntity, c.nId), c.bWant) << c.nId;
}

TEST_F(ScriptHostTest, EntityOfNoKindIsInvalid)
{
    // Has to exist before the call below, as it takes the message box that would otherwise wait
    // for a user.
    MessageBoxResponder responder;
    CMapObject odd;
    // Visible, but without any class bit. Even the random command, which a null entity has, is
    // refused for such an entity.
    odd.m_nFlags = kObjectVisible;

    EXPECT_FALSE(Host().EntityHasCommand(&odd, kCmdRandom));
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].text, "Invalid object.");
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Stop);
}

TEST_F(ScriptHostTest, CompileTimeQuestionsResolveNames)
{
    EXPECT_TRUE(Host().IsKnownObject("door7"));
    EXPECT_TRUE(Host().IsKnownObject("player"));
    EXPECT_FALSE(Host().IsKnownObject("door8"));
    // "(this)" is known only while a context holds an entity; once it is set below, the word is
    // matched in any case.
    EXPECT_FALSE(Host().IsKnownObject("(this)"));
    Host().SetEventContextEx(kEventUse, m_pDoor, m_pThere, nullptr, m_pDoorType.get(), 1, 2, -1, 1,
                             kScriptModeMainGame);
    EXPECT_TRUE(Host().IsKnownObject("(This)"));

    EXPECT_TRUE(Host().ObjectHasCommand("door7", kCmdOpen));
    EXPECT_TRUE(Host().ObjectHasCommand("door7", kCmdRandom));
    EXPECT_FALSE(Host().ObjectHasCommand("door7", kCmdAddXp));
    EXPECT_TRUE(Host().ObjectHasCommand("player", kCmdAddXp));
    // This is stricter than running a command: ExecuteCommand accepts a global command on an
    // unknown name, but here a name that does not resolve, or a null one, has no commands.
    EXPECT_FALSE(Host().ObjectHasCommand("door8", kCmdRandom));
    EXPECT_FALSE(Host().ObjectHasCommand(nullptr, kCmdRandom));
}

TEST_F(ScriptHostTest, ThisResolvesToTheContextOnTheCurrentMap)
{
    Host().SetEventContextEx(kEventStepOn, m_pDoor, m_pThere, nullptr, m_pDoorType.get(), 8, 9, 3, 2,
                             kScriptModeMainGame);
    CMapArea* pMap = nullptr;
    int x = 0, y = 0, nSide = 0, nLevel = 0;

    // The position, side and level come back exactly as the event gave them. The map does not:
    // although the context was set with the door's map, the current map is returned.
    EXPECT_EQ(Host().ResolveTarget("(this)", pMap, x, y, nSide, nLevel), m_pDoor);
    EXPECT_EQ(pMap, m_pHere);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(nSide, 3);
    EXPECT_EQ(nLevel, 2);
}

TEST_F(ScriptHostTest, ContextSettersStoreTheEventAndClearTheAnswer)
{
    CNpcType* pNpc = new CNpcType;
    pNpc->GetId().SetName("test_smith");
    m_game.m_npcTypes.Add(pNpc);
    // The object's target text is the link to the NPC type; the setters look it up in the game's
    // table.
    m_pDoor->SetTarget("test_smith");
    CMapCell cell;

    RecordingObjectType npcType;
    npcType.m_nKind = kKindWallNpc;
    // Given beforehand so that the check for 0 further down proves that setting a context clears
    // it.
    Host().SetAnswer(2);
    Host().SetEventContextEx(kEventUse, m_pDoor, m_pThere, &cell, &npcType, 5, 6, 1, 1, kScriptModeMainGame);
    EXPECT_EQ(Host().m_pNpcType, pNpc);
    EXPECT_EQ(Host().m_pCell, &cell);
    EXPECT_EQ(Host().m_pMonster, nullptr);
    EXPECT_EQ(Host().GetAnswer(), 0);

    // Only an NPC at a wall names its NPC here.
    Host().SetEventContextEx(kEventUse, m_pDoor, m_pThere, &cell, m_pDoorType.get(), 5, 6, 1, 1,
                             kScriptModeMainGame);
    EXPECT_EQ(Host().m_pNpcType, nullptr);

    Host().SetDamage(40);
    Host().SetAnswer(1);
    // This setter takes no type, side or cell: the side becomes -1, the level 1, and type and cell
    // are null. Without a type to check, the object's target alone is enough to find the NPC. The
    // damage of 40 is kept, so it can be set ahead of a hit event, but the answer is not.
    Host().SetEventContext(kEventHit, m_pDoor, m_pHere, nullptr, kScriptModeMainGame);
    EXPECT_EQ(Host().m_pNpcType, pNpc);
    EXPECT_EQ(Host().m_nSide, -1);
    EXPECT_EQ(Host().m_nLevel, 1);
    EXPECT_EQ(Host().m_pType, nullptr);
    EXPECT_EQ(Host().m_pCell, nullptr);
    EXPECT_EQ(Host().GetAnswer(), 0);
    EXPECT_EQ(Host().GetDamage(), 40);

    // Here the NPC is taken from the argument and not looked up, so null stays null.
    Host().SetEventContextWithNpc(kEventUse, nullptr, m_pHere, nullptr, nullptr, kScriptModeConversation);
    EXPECT_EQ(Host().m_pNpcType, nullptr);
    EXPECT_EQ(Host().m_nMode, kScriptModeConversation);

    // A map event has no entity and no place, so position and level go back to -1, while the NPC
    // comes from the argument. By now the damage reads 0 as well.
    Host().SetMapContext(kEventArrive, m_pHere, pNpc, kScriptModeMainGame);
    EXPECT_EQ(Host().m_pEntity, nullptr);
    EXPECT_EQ(Host().m_pNpcType, pNpc);
    EXPECT_EQ(Host().x, -1);
    EXPECT_EQ(Host().m_nLevel, -1);
    EXPECT_EQ(Host().GetDamage(), 0);

    // Set again so that the zero after the reset cannot be left over from the earlier steps.
    Host().SetDamage(12);
    Host().ResetContext(kScriptModeScene);
    EXPECT_EQ(Host().m_nEventKind, 0);
    EXPECT_EQ(Host().m_pMap, nullptr);
    EXPECT_EQ(Host().m_nMode, kScriptModeScene);
    EXPECT_EQ(Host().GetDamage(), 0);
}

TEST_F(ScriptHostTest, MonsterContextTakesItsPositionAndViewCell)
{
    CMapArea* pSurface = AddMap("test_surface");
    // AddMap has created a dungeon map; creating it again with true turns it into a surface map.
    pSurface->Create("test_surface", "", true);
    CMonsterInstance* pMonster = pSurface->CreateMonster(nullptr, 3, 4);
    CMapCell cell;
    // Keyed by view position, so the cell is found only if the monster's place has been converted
    // first.
    m_pScreen->m_cells[{10, 11}] = &cell;

    // On the surface map the monster's (3, 4) becomes the view place (10, 11), seven more on each
    // axis. On the dungeon map below, the coordinates are used as they are, and no cell is
    // registered there.
    Host().SetEventContext(kEventHit, nullptr, pSurface, pMonster, kScriptModeMainGame);
    EXPECT_EQ(Host().x, 10);
    EXPECT_EQ(Host().y, 11);
    EXPECT_EQ(Host().m_pCell, &cell);
    EXPECT_EQ(Host().m_pMonster, pMonster);

    CMonsterInstance* pDungeonMonster = m_pHere->CreateMonster(nullptr, 3, 4);
    Host().SetEventContext(kEventHit, nullptr, m_pHere, pDungeonMonster, kScriptModeMainGame);
    EXPECT_EQ(Host().x, 3);
    EXPECT_EQ(Host().y, 4);
    EXPECT_EQ(Host().m_pCell, nullptr);
}

TEST_F(ScriptHostTest, SpeakerFaceComesFromTheNpcTypeOrTheMonstersBase)
{
    RecordingObjectType npcType;
    npcType.m_nKind = kKindWallNpc;
    // Two slots are needed because the face is read from the second one, at index 1.
    npcType.AddPictureSlot(new CPictureName);
    npcType.AddPictureSlot(new CPictureName);
    npcType.SetPictureName(1, "test_smithface");
    Host().SetEventContextEx(kEventUse, m_pDoor, m_pThere, nullptr, &npcType, 1, 1, -1, 1,
                             kScriptModeMainGame);
    EXPECT_STREQ(Host().GetSpeakerFace(), "test_smithface");

    CBaseMonsterType* pBase = new CBaseMonsterType;
    pBase->GetId().SetName("test_guard");
    pBase->SetSlotCount(kMonsterFrameSlots);
    // A monster's face sits in the last frame slot, so the slot count has to be set before this.
    pBase->SetPictureSlot(kMonsterFrameSlots - 1, "test_guardface");
    m_game.m_MonsterTypeTable.AddBaseMonsterType(pBase);
    CMonsterType guard;
    // The guard holds its base by id, and the id is looked up in the table when the face is asked
    // for.
    guard.SetBaseTypeId("test_guard");
    CMonsterInstance* pMonster = m_pHere->CreateMonster(&guard, 1, 1);
    Host().SetEventContext(kEventUse, nullptr, m_pHere, pMonster, kScriptModeMainGame);
    EXPECT_STREQ(Host().GetSpeakerFace(), pBase->GetFacePicture());
    EXPECT_STREQ(Host().GetSpeakerFace(), "test_guardface");

    // The context is not set again, yet the next call sees the new id. A base that cannot be found
    // gives the default face and raises one debug halt.
    guard.SetBaseTypeId("test_missing");
    EXPECT_STREQ(Host().GetSpeakerFace(), "bres_headunknown");
    testing_support::ExpectDebugHalts(1);
    // The guard type is local to this test, so the monster that uses it is deleted before the type
    // goes out of scope.
    m_pHere->DeleteAllMonsters();
}

} // namespace
