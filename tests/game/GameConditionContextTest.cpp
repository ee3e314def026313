/*
 * Evaluates topic conditions against a real game and checks the answers, along with the damage
 * range of a player's weapons. The fixture builds a game, a world and one map, then a fresh
 * player; each test writes the state it needs straight into those objects. Tables of Condition
 * rows then pass through ExpectAll and Holds, which turn each row into a CTopicCondition and
 * evaluate it through the game's own condition context. State set between two tables of a test
 * carries over, so a later table sees the earlier changes as well. Two tests build a context of
 * their own, one with no game and one with another player.
 */
#include "engine/game/GameConditionContext.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/game/GameSetup.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/RecordingMainGameScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{

using testing_support::RecordingMainGameScreen;

// One condition: the kind compared with a value, with its id or number argument.
struct Condition
{
    // Holds narrows the row's numbers to the condition's field types: kind to a signed byte,
    // operator and number to an unsigned byte, value to a signed 16-bit integer. A row outside
    // those ranges would wrap and test something else.
    int nKind;
    int nOperator;
    int nValue;
    // Null means that no id is given. Most kinds here then need none, but kind 19 takes null as a
    // question about any disease.
    const char* pArgument;
    int nNumber;
    bool bWant;
};

// A game with its script host, a recording main game screen, a current world with one map, and its own
// player reset to a new game's values.
class GameConditionContext : public ::testing::Test
{
protected:
    // The order matters: the screen is handed to the game's setup, the world comes out of that
    // setup, and the map is added to that world. The player is tied to the game before its values
    // are reset.
    void SetUp() override
    {
        m_pScreen = new RecordingMainGameScreen;
        m_pWorld = testing_support::SetUpRulesGame(&m_game, 11, m_pScreen);
        m_pMap = testing_support::AddHallMap(&m_game, m_pWorld);
        Player().Init(&m_game);
        Player().Reset();
    }


    CPlayer& Player() { return *m_game.GetPlayer(); }
    CScriptHost& Host() { return m_game.m_ScriptHost; }

    // Evaluates through m_game.m_ConditionContext, so the answer comes from the game's own player,
    // screen and script host. A context built inside a test has to be asked directly.
    bool Holds(const Condition& c)
    {
        CTopicCondition condition;
        condition.m_nKind = static_cast<int8_t>(c.nKind);
        condition.m_nOperator = static_cast<uint8_t>(c.nOperator);
        condition.m_nValue = static_cast<int16_t>(c.nValue);
        condition.m_nArgument = static_cast<uint8_t>(c.nNumber);
        condition.SetArgument(c.pArgument);
        return condition.Evaluate(&m_game.m_ConditionContext);
    }

    // Uses EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. All rows
    // fail at the same source line, which is why the message spells out the row's fields.
    void ExpectAll(std::initializer_list<Condition> conditions)
    {
        for (const Condition& c : conditions)
            EXPECT_EQ(Holds(c), c.bWant)
                << "kind " << c.nKind << " op " << c.nOperator << " value " << c.nValue << " argument "
                << (c.pArgument ? c.pArgument : "(none)") << " #" << c.nNumber;
    }

    // The id doubles as the name. The type goes into the game's table and the test never deletes
    // it; the returned pointer lets a caller fill in further fields, as the weapon test does with
    // the damage range.
    CItemType* AddItemType(const char* pId, int nCategory, int nSubtype)
    {
        CItemType* pType = new CItemType;
        pType->GetId().SetName(pId);
        pType->SetName(pId);
        pType->SetOwner(&m_game);
        pType->m_nCategory = static_cast<uint8_t>(nCategory);
        pType->m_nSubtype = static_cast<uint8_t>(nSubtype);
        pType->m_nFlags = 0;
        m_game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    CGlobal* AddGlobal(const char* pId, int nValue)
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        pGlobal->m_Value.SetInt(nValue);
        m_game.m_globals.Add(pGlobal);
        return pGlobal;
    }

    // A named object of the map standing for a monster of the type.
    CMonsterInstance* AddMonster(const char* pObjectId, CMonsterType* pType, CMapObject** ppObject = nullptr)
    {
        CMapObject* pObject = m_pMap->CreateMapObject(kObjectClassMonster, 255, 255);
        pObject->SetName(pObjectId);
        CMonsterInstance* pMonster = m_pMap->CreateMonster(pType, 3, 3);
        // This id is the only tie between the two: the object carries the name that conditions
        // search for, and the monster carries the flags and effects. An object without such a
        // monster, like mine_lever, answers 0 to the monster kinds.
        pMonster->m_nLinkedObject = pObject->m_nId;
        if (ppObject)
            *ppObject = pObject;
        return pMonster;
    }

    // The caller must keep the returned pointer alive for as long as a monster of the type exists,
    // so the test that uses it stores it in m_pRat.
    std::unique_ptr<CMonsterType> MakeMonsterType(const char* pId, const char* pBaseId)
    {
        auto pType = std::make_unique<CMonsterType>();
        pType->SetOwner(&m_game);
        pType->GetId().SetName(pId);
        pType->SetBaseTypeId(pBaseId);
        pType->m_nKind = 2;
        pType->m_nFlags = 0;
        return pType;
    }

    // Destroyed after the game, whose maps point at them.
    std::unique_ptr<CMonsterType> m_pRat;
    std::unique_ptr<CNpcType> m_pNpc;
    // Members are destroyed in reverse order of declaration, so the game must stay declared below
    // the two types for its maps to go first.
    CGame m_game;
    RecordingMainGameScreen* m_pScreen = nullptr; // owned by the game
    CWorld* m_pWorld = nullptr;
    CMapArea* m_pMap = nullptr; // owned by the world
};

TEST_F(GameConditionContext, PlayerConditionsReadThePlayer)
{
    CPlayer& player = Player();
    // A fame of -5 serves three rows: kind 6 answers 0, kind 7 answers 1, and kind 8 finds it less
    // than -4, which also shows that negative values survive the comparison.
    player.m_nFame = -5;
    player.m_nCrime = 3;
    player.m_nGold = 250;
    player.m_nRace = 1;
    player.m_nGender = 0;
    player.m_nLevel = 4;
    player.m_nOutfit = 3;
    player.m_nArmorClass = 7;
    player.m_attributeBase[3] = 30;
    player.m_skillBase[5] = 12;
    player.m_nRestorableXp = 10;
    player.m_nParalysed = 1;
    player.m_nPoisoned = 0;
    player.m_nCursed = 0;

    // The item, disease, ability and spell are each entered in the game's table first, because the
    // calls on the player pass only an id. Two apples are given so that kind 18 can be seen to
    // answer with the count, 2, and not just with 1.
    AddItemType("mine_apple", kItemCategoryKey, 1);
    player.AddItems("mine_apple", 2, 0);
    CDisease* pPox = new CDisease;
    pPox->GetId().SetName("mine_pox");
    m_game.m_diseases.Add(pPox);
    player.AddDisease("mine_pox", 0);
    CAbility* pSight = new CAbility;
    pSight->GetId().SetName("mine_sight");
    m_game.m_abilities.Add(pSight);
    player.AddAbility("mine_sight", 0);
    CSpell* pFire = new CSpell;
    pFire->GetId().SetName("mine_fire");
    pFire->m_nSchool = 2;
    m_game.m_spells.Add(pFire);
    player.LearnSpell("mine_fire", 0);
    // One quest in each state lets the quest kinds be told apart: the solved one satisfies kind
    // 43, the failed one kind 44 but not 43, and the open one kind 42 but not 44.
    for (const auto& [pId, nState] :
         {std::pair{"mine_won", kZaredSolved}, std::pair{"mine_lost", kZaredFailed},
          std::pair{"mine_open", kZaredOpen}})
    {
        CPlayerZared* pZared = new CPlayerZared;
        pZared->SetName(pId);
        pZared->m_nState = nState;
        player.m_quests.Add(pZared);
    }

    // Rows that end in an empty comment test the same kind as the row above. Ids the player does
    // not have and numbers out of range answer 0. For kind 25 the number selects an amount and is
    // not the amount itself: with 250 gold, number 21 (25 gold) holds and number 48 (2500 gold)
    // does not.
    ExpectAll({
        {3, CTopicCondition::kEqual, 3, nullptr, 0, true},       // PCCrime
        {4, CTopicCondition::kEqual, 0, nullptr, 0, true},       // 250 gold, 300 needed
        {6, CTopicCondition::kEqual, 0, nullptr, 0, true},       // PCGood
        {7, CTopicCondition::kEqual, 1, nullptr, 0, true},       // PCEvil
        {8, CTopicCondition::kLess, -4, nullptr, 0, true},       // PCFame
        {9, CTopicCondition::kEqual, 3, nullptr, 0, true},       // PCOutfit
        {11, CTopicCondition::kEqual, 4, nullptr, 0, true},      // PCLevel
        {12, CTopicCondition::kEqual, 1, nullptr, 1, true},      // PCRace
        {12, CTopicCondition::kEqual, 1, nullptr, 2, false},     //
        {13, CTopicCondition::kEqual, 7, nullptr, 0, true},      // PCAc
        {14, CTopicCondition::kEqual, 30, nullptr, 3, true},     // PCAttribute
        {14, CTopicCondition::kEqual, 0, nullptr, 9, true},      // no attribute 9
        {15, CTopicCondition::kEqual, 12, nullptr, 5, true},     // PCSkill
        {15, CTopicCondition::kEqual, 0, nullptr, 77, true},     // no skill 77
        {16, CTopicCondition::kEqual, 1, nullptr, 0, true},      // PCUndead
        {18, CTopicCondition::kEqual, 2, "mine_apple", 0, true}, // PCHasItem
        {18, CTopicCondition::kEqual, 0, "mine_pear", 0, true},  //
        {19, CTopicCondition::kEqual, 1, "mine_pox", 0, true},   // PCDiseased
        {19, CTopicCondition::kEqual, 1, nullptr, 0, true},      // any disease
        {19, CTopicCondition::kEqual, 0, "mine_flu", 0, true},   //
        {21, CTopicCondition::kEqual, 0, nullptr, 0, true},      // PCPoisoned
        {23, CTopicCondition::kEqual, 1, "mine_fire", 0, true},  // PCKnowsSpell
        {23, CTopicCondition::kEqual, 0, "mine_ice", 0, true},   //
        {24, CTopicCondition::kEqual, 1, nullptr, 0, true},      // PCHasSavedXP
        {25, CTopicCondition::kEqual, 1, nullptr, 21, true},     // 25 gold
        {25, CTopicCondition::kEqual, 0, nullptr, 48, true},     // 2500 gold
        {26, CTopicCondition::kEqual, 1, "mine_sight", 0, true}, // PCHasAbility
        {26, CTopicCondition::kEqual, 0, "mine_blind", 0, true}, //
        {42, CTopicCondition::kEqual, 1, "mine_open", 0, true},  // PCZaredReceived
        {42, CTopicCondition::kEqual, 0, "mine_none", 0, true},  //
        {43, CTopicCondition::kEqual, 1, "mine_won", 0, true},   // PCZaredCompleted
        {43, CTopicCondition::kEqual, 0, "mine_lost", 0, true},  //
        {44, CTopicCondition::kEqual, 1, "mine_lost", 0, true},  // PCZaredFailed
        {44, CTopicCondition::kEqual, 0, "mine_open", 0, true},  //
        {47, CTopicCondition::kEqual, 1, nullptr, 0, true},      // PCParalyzed
        {49, CTopicCondition::kEqual, 0, nullptr, 0, true},      // PCCursed
        {53, CTopicCondition::kEqual, 0, nullptr, 0, true},      // PCMale, gender 0
    });
    // Asking for attribute 9, skill 77 or an unknown id must give its 0 without an engine halt.
    EXPECT_EQ(DebugHaltCount(), 0);

    player.m_nGender = 1;
    // The poison value is 4, yet kind 21 must answer 1: it reports whether the player is poisoned,
    // not how strongly.
    player.m_nPoisoned = 4;
    player.m_nCursed = 1;
    // Half of the maximum puts the percentage at exactly 50, which the two rows for kind 10 pin
    // from both sides: at least 50 holds, more than 50 does not.
    player.m_nHp = static_cast<uint16_t>(player.GetMaxHp() / 2);
    ExpectAll({
        {53, CTopicCondition::kEqual, 1, nullptr, 0, true},
        {21, CTopicCondition::kEqual, 1, nullptr, 0, true},
        {49, CTopicCondition::kEqual, 1, nullptr, 0, true},
        {10, CTopicCondition::kGreaterEqual, 50, nullptr, 0, true}, // PCHPPercent
        {10, CTopicCondition::kGreater, 50, nullptr, 0, false},
    });
}

// The clock stands at minute 2880 + 1260 + 30 = 4170. Whole days are 4170 / 1440 = 2, and days
// count from 1, so kind 34 answers 3; the remaining 1290 minutes / 60 give hour 21. At that hour
// daylight still holds and night does not.
TEST_F(GameConditionContext, GameConditionsReadTheScreenClockWeatherAndGlobals)
{
    // Day 3, 21:30.
    m_pScreen->m_gameMinutes = 2 * 1440 + 21 * 60 + 30;
    m_pScreen->m_nWeatherCloud = 40;
    m_pScreen->m_nWeatherRain = 999;
    AddGlobal("mine_count", 17);
    // 125 minutes ago is two whole hours and 5 minutes, so kind 35 rounds down to 2.
    AddGlobal("mine_since", static_cast<int>(m_pScreen->m_gameMinutes) - 125);
    // The difference is -3000 minutes, and the answer must be 0 rather than a negative number of
    // days.
    AddGlobal("mine_ahead", static_cast<int>(m_pScreen->m_gameMinutes) + 3000);
    // The difference is 2885 minutes; 2885 / 1440 gives 2 whole days.
    AddGlobal("mine_days", static_cast<int>(m_pScreen->m_gameMinutes) - 2 * 1440 - 5);

    // Kind 30 is random, so the rows check only its bounds, 0 to 99, and cannot fail by chance.
    ExpectAll({
        {31, CTopicCondition::kEqual, 40, nullptr, 0, true},       // WeatherCloud
        {32, CTopicCondition::kEqual, 999, nullptr, 0, true},      // WeatherRain
        {33, CTopicCondition::kEqual, 21, nullptr, 0, true},       // TimeHour
        {34, CTopicCondition::kEqual, 3, nullptr, 0, true},        // TimeDay
        {37, CTopicCondition::kEqual, 1, nullptr, 0, true},        // Daylight
        {38, CTopicCondition::kEqual, 0, nullptr, 0, true},        // Night
        {39, CTopicCondition::kEqual, 17, "mine_count", 0, true},  // Global
        {39, CTopicCondition::kEqual, 0, "mine_missing", 0, true}, //
        {35, CTopicCondition::kEqual, 2, "mine_since", 0, true},   // DiffTimeHour
        {36, CTopicCondition::kEqual, 2, "mine_days", 0, true},    // DiffTimeDay
        {36, CTopicCondition::kEqual, 0, "mine_ahead", 0, true},   // a time in the future
        {30, CTopicCondition::kLess, 100, nullptr, 0, true},       // Random100
        {30, CTopicCondition::kGreaterEqual, 0, nullptr, 0, true}, //
        {45, CTopicCondition::kEqual, 0, "mine_hall", 0, true},    // no map shown yet
        {46, CTopicCondition::kEqual, 0, "mine", 0, true},         //
    });

    // The map and world already exist, but kinds 45 and 46 answered 0 above because they read what
    // the screen shows. Both view pointers have to be set before the ids can match.
    m_pScreen->m_pViewMap = m_pMap;
    m_pScreen->m_pViewWorld = m_pWorld;
    ExpectAll({
        {45, CTopicCondition::kEqual, 1, "mine_hall", 0, true}, // CurrentMap
        {45, CTopicCondition::kEqual, 0, "mine_cave", 0, true},
        {46, CTopicCondition::kEqual, 1, "mine", 0, true}, // CurrentWorld
        {46, CTopicCondition::kEqual, 0, "base", 0, true},
    });
}

// The player and the npc are given the same race before the first table, so kind 17 answering 0
// there shows that a talker in the script host is required, not just equal numbers.
TEST_F(GameConditionContext, ConversationConditionsReadTheScriptHost)
{
    m_pNpc = std::make_unique<CNpcType>();
    m_pNpc->m_nRace = 3;
    m_pNpc->m_nLikesPlayer = 1;
    Player().m_nRace = 3;

    ExpectAll({
        {2, CTopicCondition::kEqual, 0, nullptr, 0, true},  // no answer pending
        {17, CTopicCondition::kEqual, 0, nullptr, 0, true}, // nobody talks
        {29, CTopicCondition::kEqual, 0, nullptr, 0, true},
        {51, CTopicCondition::kEqual, 0, nullptr, 0, true},
    });

    // The context has to be set before the answer, since setting it clears a pending one.
    Host().SetMapContext(kEventUse, m_pMap, m_pNpc.get(), kScriptModeConversation);
    Host().SetAnswer(2);
    // The result is a text, but kind 51 answers just 1 once it has been set.
    Host().SetObjectListResult("mine_key");
    ExpectAll({
        {2, CTopicCondition::kEqual, 2, nullptr, 0, true},  // Answer
        {17, CTopicCondition::kEqual, 1, nullptr, 0, true}, // PCSameRace
        {29, CTopicCondition::kEqual, 1, nullptr, 0, true}, // NPCLikesPC
        {51, CTopicCondition::kEqual, 1, nullptr, 0, true}, // ObjectListResult
    });

    // A new context drops the answer.
    Host().SetMapContext(kEventUse, m_pMap, m_pNpc.get(), kScriptModeConversation);
    ExpectAll({{2, CTopicCondition::kEqual, 0, nullptr, 0, true}});
}

// The guard and the calm rat carry opposite states, so that kinds such as 22, 41 and 48 are
// checked once for a yes and once for a no on monsters of the same type.
TEST_F(GameConditionContext, MapObjectConditionsFindObjectsAndMonstersOfTheCurrentWorld)
{
    m_pRat = MakeMonsterType("mine_rat", "bres_rat");
    CMapObject* pGuardObject = nullptr;
    CMonsterInstance* pGuard = AddMonster("mine_guard", m_pRat.get(), &pGuardObject);
    pGuard->m_nFlags |= kMonsterAggressive;
    // Effects are attached by the monster's own id, whereas the script state below is set on its
    // map object.
    m_pMap->AddTimedEffect(pGuard->m_nId, 5, 0, kEffectPoison, 0, nullptr);
    m_pMap->AddTimedEffect(pGuard->m_nId, 0, 4, kEffectCurse, 0, nullptr);
    pGuardObject->m_nScriptState = 9;
    CMonsterInstance* pCalm = AddMonster("mine_calm", m_pRat.get());
    m_pMap->AddTimedEffect(pCalm->m_nId, 0, 4, kEffectParalyze, 0, nullptr);
    CMapObject* pLever = m_pMap->CreateMapObject(kObjectClassObject, 4, 4);
    pLever->SetName("mine_lever");
    pLever->m_nScriptState = 5;
    CMapObject* pBody = nullptr;
    AddMonster("mine_body", m_pRat.get(), &pBody);
    // Switching off the linked object is all it takes for kind 40 to answer 1; the monster itself
    // is left untouched. A name that no object has answers 0, so missing does not count as dead.
    pBody->m_nFlags |= kObjectOff;

    ExpectAll({
        {28, CTopicCondition::kEqual, 5, "mine_lever", 0, true}, // ObjectState
        {28, CTopicCondition::kEqual, 0, "mine_none", 0, true},  //
        {40, CTopicCondition::kEqual, 1, "mine_body", 0, true},  // MonsterDead
        {40, CTopicCondition::kEqual, 0, "mine_guard", 0, true}, //
        {40, CTopicCondition::kEqual, 0, "mine_none", 0, true},  //
        {41, CTopicCondition::kEqual, 1, "mine_guard", 0, true}, // MonsterAggressive
        {41, CTopicCondition::kEqual, 0, "mine_calm", 0, true},  //
        {22, CTopicCondition::kEqual, 1, "mine_guard", 0, true}, // MonsterPoisoned
        {22, CTopicCondition::kEqual, 0, "mine_calm", 0, true},  //
        {50, CTopicCondition::kEqual, 1, "mine_guard", 0, true}, // MonsterCursed
        {48, CTopicCondition::kEqual, 1, "mine_calm", 0, true},  // MonsterParalyzed
        {48, CTopicCondition::kEqual, 0, "mine_guard", 0, true}, //
        {20, CTopicCondition::kEqual, 0, "mine_guard", 0, true}, // MonsterDiseased
        {20, CTopicCondition::kEqual, 0, "mine_lever", 0, true}, // an object without a monster
        {22, CTopicCondition::kEqual, 0, "mine_none", 0, true},  //
        {52, CTopicCondition::kEqual, 0, nullptr, 0, true},      // no context object
        {60, CTopicCondition::kEqual, 0, "mine_rat", 0, true},   // no context monster
    });

    // Object and monster are passed separately: kind 52 reads the object's script state, 9, and
    // the other kinds below read the monster. Kind 59 compares the base type's id and kind 60 the
    // type's own, so the same monster matches bres_rat in one and mine_rat in the other.
    Host().SetEventContext(kEventUse, pGuardObject, m_pMap, pGuard, kScriptModeConversation);
    ExpectAll({
        {52, CTopicCondition::kEqual, 9, nullptr, 0, true},    // ObjectThisState
        {54, CTopicCondition::kEqual, 1, nullptr, 0, true},    // MonsterThisAggressive
        {55, CTopicCondition::kEqual, 0, nullptr, 0, true},    // MonsterThisParalyzed
        {57, CTopicCondition::kEqual, 1, nullptr, 0, true},    // MonsterThisCursed
        {58, CTopicCondition::kEqual, 1, nullptr, 0, true},    // MonsterThisPoisoned
        {56, CTopicCondition::kEqual, 0, nullptr, 0, true},    // MonsterThisDiseased
        {59, CTopicCondition::kEqual, 1, "bres_rat", 0, true}, // MonsterThisBaseType
        {59, CTopicCondition::kEqual, 0, "bres_bat", 0, true}, //
        {60, CTopicCondition::kEqual, 1, "mine_rat", 0, true}, // MonsterThisType
    });
}

TEST_F(GameConditionContext, WithoutAGameOrPlayerEveryKindHasANeutralAnswer)
{
    CGameConditionContext context;
    EXPECT_EQ(context.GetPlayer(), nullptr);
    EXPECT_EQ(context.GetRaceIndex(), -1);
    EXPECT_EQ(context.GetTalkerRace(), -1);
    EXPECT_EQ(context.GetCurrentMapId(), nullptr);
    EXPECT_EQ(context.GetCurrentWorldId(), nullptr);
    CConditionMonster monster;
    EXPECT_FALSE(context.FindMonster("mine_guard", monster));
    EXPECT_FALSE(context.GetContextMonster(monster));
    // Both flags start as true, so finding them false afterwards proves that a failed search
    // writes them too.
    bool bSolved = true;
    bool bFailed = true;
    EXPECT_FALSE(context.FindZared("mine_won", bSolved, bFailed));
    EXPECT_FALSE(bSolved);
    EXPECT_FALSE(bFailed);
    // The result of Evaluate is ignored here: what counts is that it returns without a game for
    // each kind, from -1 up to the last, and that the halts add up to the expected number.
    for (int nKind = -1; nKind <= CTopicCondition::kLastKind; ++nKind)
    {
        CTopicCondition condition;
        condition.m_nKind = static_cast<int8_t>(nKind);
        condition.SetArgument("mine_x");
        condition.Evaluate(&context);
    }
    // Kind 5 is never evaluated; every other kind answers.
    testing_support::ExpectDebugHalts(1);
}

// The two players get different fames, 42 and -8, so a context reading the wrong one would show.
// The game's own context must keep answering for the game's player while the other context exists.
TEST_F(GameConditionContext, AGivenPlayerIsAnsweredForInsteadOfTheGamesPlayer)
{
    CPlayer other;
    other.Init(&m_game);
    other.m_nFame = 42;
    Player().m_nFame = -8;
    CGameConditionContext context(&m_game, &other);
    EXPECT_EQ(context.GetFame(), 42);
    EXPECT_EQ(m_game.m_ConditionContext.GetFame(), -8);
}

TEST_F(GameConditionContext, PlayerWeaponDamageReadsTheWieldersSkillsAttributesAndCurse)
{
    CPlayer& player = Player();
    // Starts from empty slots, so that only the weapons wielded below enter the sums.
    for (CItem*& pSlot : player.m_pEquipment)
        pSlot = nullptr;
    player.m_attributeBase[kAttributeStrength] = 16;
    player.m_attributeBase[kAttributeDexterity] = 25;
    player.m_skillBase[kSkillHeavyWeapon] = 66;
    player.m_skillBase[kSkillDualWield] = 0;
    // Makes a weapon type with the given damage range and one item of it. The backpack and the
    // equipment slot point at that same item, so it must not be deleted through either one by
    // hand.
    auto wield = [&](const char* pId, int nMin, int nMax, int nSlot)
    {
        CItemType* pType = AddItemType(pId, kItemCategoryWeapon, 2);
        pType->m_nMinDamage = static_cast<uint16_t>(nMin);
        pType->m_nMaxDamage = static_cast<uint16_t>(nMax);
        pType->m_nMaxCondition = 0;
        CItem* pStack = new CItem;
        pStack->m_pType = pType;
        player.m_backpack.AddItem(pStack);
        player.m_pEquipment[nSlot] = pStack;
    };
    wield("mine_sword", 10, 20, kSlotMainHand);

    // Skill 66 raises 10..20 by half to 15..30; the heavy weapon's shares dex / 25 + str / 16 add 2; the
    // player's own shares add str / 10 + dex / 10 to the minimum and str / 8 + dex / 8 to the maximum.
    int nMin = 0;
    int nMax = 0;
    // Divisions drop the remainder. The weapon gives 17..32; the player adds 1 + 2 to the minimum
    // and 2 + 3 to the maximum, which makes 20..37.
    player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMin, 20);
    EXPECT_EQ(nMax, 37);

    // Cursed, the weapon's maximum drops to the middle of 17..32.
    player.m_nCursed = 1;
    // The middle is (17 + 32) / 2 = 24, and the player's share of 5 brings the maximum to 29. The
    // minimum stays at 20.
    player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMin, 20);
    EXPECT_EQ(nMax, 29);
    player.m_nCursed = 0;

    // The off-hand weapon is scaled by the dual wield skill: 0 takes it all away, 33 leaves 8..14.
    wield("mine_mace", 4, 8, kSlotOffHand);
    player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMin, 20);
    EXPECT_EQ(nMax, 37);
    player.m_skillBase[kSkillDualWield] = 33;
    // The mace goes through the same steps as the sword: 4..8 raised by half is 6..12, and the
    // heavy weapon's shares make it 8..14. Added to 20..37 this gives 28..51, so the player's own
    // shares count once and not for each weapon.
    player.GetDamageRange(nMin, nMax, 0);
    EXPECT_EQ(nMin, 28);
    EXPECT_EQ(nMax, 51);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
