/*
 * Checks which sounds, loops and music the play screen starts, how loud, and when it stops them.
 * SoundScreen replaces the game's play screen and records each start, handing out made-up channel
 * numbers; the screen's stops, pauses and resumes reach a recording sound kit, which writes those
 * channels to the log. A test therefore sets up cells, weather, time or combat, calls one update
 * and compares both records. UpdateAmbientSounds is the common refresh: it renews ambient loops,
 * rain and music together.
 */
#include "WindowFixture.h"

#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/game/SoundManager.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SoundTable.h"
#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/RecordingSoundKit.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;
using window_testing::WindowFixture;

namespace
{

// Times for m_gameMinutes, in minutes since midnight: 720 falls by day and 1320 by night.
constexpr uint32_t kNoon = 12 * 60;
constexpr uint32_t kTenAtNight = 22 * 60;

// One recorded start. Equality covers the volume as well as the id, so a sound at the wrong
// loudness fails a comparison.
struct Play
{
    std::string id;
    int volume;
    bool operator==(const Play& other) const { return id == other.id && volume == other.volume; }
};

// GoogleTest finds this function through the namespace of Play and uses it to print readable
// values when a comparison fails.
void PrintTo(const Play& play, std::ostream* pOut)
{
    *pOut << play.id << " at " << play.volume;
}

// A play screen that records the sounds, loops and music it starts; loops and music get fresh channels.
class SoundScreen : public CMainGameScreen
{
public:
    void PlayScreenSound(const char* pSoundId, int nVolume) override
    {
        // The id is copied into a std::string, so it must not be null and the record does not
        // depend on the caller's buffer.
        sounds.push_back({pSoundId, nVolume});
    }
    int PlayScreenLoop(CWavSound* pSound, int nVolume) override
    {
        loops.push_back({pSound->GetId().GetName(), nVolume});
        return nNextChannel++;
    }
    int PlayScreenNamedLoop(const char* pSoundId, int nVolume) override
    {
        loops.push_back({pSoundId, nVolume});
        return nNextChannel++;
    }
    int PlayScreenMusic(const char* pName) override
    {
        music.push_back(pName);
        return nNextMusicChannel++;
    }

    std::vector<Play> sounds;
    std::vector<Play> loops;
    std::vector<std::string> music;
    // Loops count from 1 and music from 10, so a number in the log tells which of the two was
    // stopped. This holds while a test starts at most nine loops.
    int nNextChannel = 1;
    int nNextMusicChannel = 10;
};

// The recording screen as the game's play screen, over a recording sound kit; the party stands at (10, 10)
// of a dungeon map or of the surface map "test_s0101" (window cells 7..27).
class MainGameScreenSounds : public ::testing::Test
{
protected:
    // The recording screen must be in the game and in f before Attach and Enter, since the fixture
    // member screen and f.screen have to be the same object. The sound kit is also installed
    // before the first map is entered, so nothing reaches another kit from then on.
    MainGameScreenSounds()
    {
        testing_support::ReplaceMainGameScreen(f.game, screen);
        f.screen = screen;
        screen->Attach(&f.game);
        f.game.m_pSoundManager->Init(&f.game, std::make_unique<testing_support::RecordingSoundKit>(log));
        dungeon = f.AddMap("test_hall", false);
        surface = f.AddSurface(1, 1);
        Enter(dungeon);
    }

    // Entering comes first and the position second, so each call leaves the party at (10, 10)
    // wherever an earlier case had moved it.
    void Enter(CMapArea* pMap)
    {
        f.Enter(pMap);
        screen->m_playerX = 10;
        screen->m_playerY = 10;
    }

    // The position in the list is the meaning of the sound: for ground, 0 is the left foot, 1 the
    // right foot and 2 a creature's step; for blocks and faces that loop, entry 0 is the loop. A
    // null entry leaves a slot silent, and the list must fit into m_pSounds.
    CMapObjectType* Type(int nKind, const char* pId, std::initializer_list<const char*> sounds = {})
    {
        CMapObjectType* pType = f.Type(nKind, pId);
        int i = 0;
        for (const char* pSound : sounds)
            pType->m_pSounds[i++] = pSound ? StrDup(pSound) : nullptr;
        return pType;
    }

    // PlayScreenLoop receives a CWavSound object, so a test that expects an ambient loop registers
    // its sound first. Footsteps and occasional sounds are passed by id and are not registered.
    void AddWav(const char* pId)
    {
        auto* pSound = new CWavSound;
        pSound->GetId().SetName(pId);
        f.game.m_sounds.AddWavSound(pSound);
    }

    void WearBoots(bool bShod)
    {
        CPlayer* pPlayer = f.game.GetPlayer();
        if (!bShod)
        {
            pPlayer->m_pEquipment[kSlotBoots] = nullptr;
            return;
        }
        // The boots are made once and stay in the backpack; later calls only set or clear the
        // equipment slot, so the cases can switch between shod and barefoot freely.
        if (!boots)
        {
            auto* pType = new CItemType;
            pType->SetOwner(&f.game);
            pType->GetId().SetName("test_boots");
            f.game.m_ItemTypeTable.AddItemType(pType);
            boots = pType->CreateItem(-1);
            pPlayer->m_backpack.AddItem(boots);
        }
        pPlayer->m_pEquipment[kSlotBoots] = boots;
    }

    // Declared before f because members are destroyed in reverse order: the game inside f, and the
    // kit with it, must be gone before the log is.
    testing_support::SoundKitLog log; // outlives the kit, which the game owns
    WindowFixture f;
    SoundScreen* screen = new SoundScreen; // owned by the game
    CMapArea* dungeon = nullptr;
    CMapArea* surface = nullptr;
    CItem* boots = nullptr;
};

TEST_F(MainGameScreenSounds, FootstepsFollowTheGroundTheFootAndTheFootwear)
{
    CMapObjectType* pFloor = Type(kKindTexture, "test_stone", {"test_stone_l", "test_stone_r"});
    CMapObjectType* pSilent = Type(kKindTexture, "test_moss");
    CMapObjectType* pWater = Type(kKindTextureAnim, "test_ford", {"test_wade_l", "test_wade_r"});
    CMapObjectType* pRoad = Type(kKindTexture, "test_road", {"test_road_l", "test_road_r"});
    CMapObjectType* pDecor = Type(kKindFloorDecor, "test_rug", {"test_rug_l", "test_rug_r"});
    enum Ground
    {
        kFloor,
        kSilentFloor,
        kWater,
        kRoadOverFloor,
        kMapDefault,
        kActiveDecor,
        kInactiveDecor,
    };
    struct Case
    {
        Ground ground;
        bool bShod;
        int y; // the party stands at (10, y): 10 even (right foot), 11 odd (left foot)
        int bSecond;
        const char* pWant; // null: no sound
        int nVolume;
    };
    // The cases separate three choices. The foot comes from the position, the ground is taken from
    // an active decor, then the road, then the floor, then the map's default, and bare feet
    // replace the ground's own sound except on water. For example, {kFloor, true, 11, 1} is a shod
    // left foot on stone, and the second sound of a step plays at 6 instead of 10.
    const Case cases[] = {
        {kFloor, false, 10, 0, "bsnd_stepbarefoot-right", 10},
        {kFloor, false, 11, 0, "bsnd_stepbarefoot-left", 10},
        {kFloor, true, 10, 0, "test_stone_r", 10},
        {kFloor, true, 11, 1, "test_stone_l", 6},
        {kSilentFloor, true, 10, 0, nullptr, 0},
        {kSilentFloor, false, 10, 0, "bsnd_stepbarefoot-right", 10},
        {kWater, false, 11, 0, "test_wade_l", 10},
        {kRoadOverFloor, true, 10, 0, "test_road_r", 10},
        {kMapDefault, true, 11, 0, "test_stone_l", 10},
        {kActiveDecor, true, 10, 0, "test_rug_r", 10},
        {kInactiveDecor, true, 10, 0, "test_stone_r", 10},
        {kActiveDecor, false, 10, 0, "bsnd_stepbarefoot-right", 10},
    };
    CMapObject* pObject = dungeon->CreateMapObject(0, 10, 10);
    for (const Case& c : cases)
    {
        screen->m_playerY = c.y;
        CMapCell* pCell = screen->GetCell(10, c.y);
        *pCell = CMapCell();
        // The default floor is cleared with the cell, so that it cannot supply a sound in a case
        // that does not ask for it.
        dungeon->m_pFloorType = nullptr;
        switch (c.ground)
        {
        case kFloor:
            pCell->m_pFloor = pFloor;
            break;
        case kSilentFloor:
            pCell->m_pFloor = pSilent;
            break;
        case kWater:
            pCell->m_pFloor = pWater;
            break;
        case kRoadOverFloor:
            // The floor below the road is the silent one: if the road were passed over, nothing
            // would be heard and the case would fail.
            pCell->m_pFloor = pSilent;
            pCell->m_pRoad = pRoad;
            break;
        case kMapDefault:
            dungeon->m_pFloorType = pFloor;
            break;
        case kActiveDecor:
        case kInactiveDecor:
            pCell->m_pFloor = pFloor;
            pCell->m_pBlock = pDecor;
            pCell->m_nBlockObject = pObject->m_nId;
            // Without the visible flag the decor is ignored and the stone floor below it sounds,
            // so the two decor cases differ only in this line.
            pObject->m_nFlags = c.ground == kActiveDecor ? kObjectVisible : 0;
            break;
        }
        WearBoots(c.bShod);
        screen->sounds.clear();
        screen->PlayFootstep(c.bSecond);
        if (c.pWant)
            EXPECT_THAT(screen->sounds, ElementsAre(Play{c.pWant, c.nVolume})) << c.ground << " " << c.bShod;
        else
            EXPECT_THAT(screen->sounds, IsEmpty()) << c.ground;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenSounds, ACreaturesStepSoundsLikeThePartysFloorAtItsDistance)
{
    screen->GetCell(10, 10)->m_pFloor = Type(kKindTexture, "test_gravel", {"a", "b", "test_crunch"});
    // The creature is at (13, 8), but the sound comes from the cell of the party. The volume is 10
    // - 3 - 2 = 5.
    screen->PlayFloorSound(13, 8);
    EXPECT_THAT(screen->sounds, ElementsAre(Play{"test_crunch", 5}));

    screen->sounds.clear();
    // This floor has sounds for the feet but no third entry, so a creature's step on it is silent.
    screen->GetCell(10, 10)->m_pFloor = Type(kKindTexture, "test_sand", {"a", "b"});
    screen->PlayFloorSound(11, 10);
    EXPECT_THAT(screen->sounds, IsEmpty());
}

// A hostile creature four cells ahead walks toward the party after its step: heard on the party's floor at
// the creature's distance when its base type keeps to the ground and is wide and tall.
TEST_F(MainGameScreenSounds, ACreatureWalkingUpIsHeardWhenItsBaseTypeMakesFootsteps)
{
    struct Case
    {
        const char* pWhat;
        uint8_t nAltitude, nWide, nTall;
        bool bHeard;
    };
    dungeon->m_pFloorType = Type(kKindTexture, "test_stone", {"test_stone_l", "test_stone_r", "test_thud"});
    int nBase = 0;
    // The clock runs on through all cases, so time never goes back for the screen between one
    // creature and the next.
    uint32_t nNow = 0;
    // After the first case each one changes a single property of the base type, so a failure
    // points to the test of that property.
    for (const Case& c :
         {Case{"on the ground, wide and tall", 1, 1, 1, true}, Case{"flying", 12, 1, 1, false},
          Case{"narrow", 1, 0, 1, false}, Case{"short", 1, 1, 0, false}})
    {
        SCOPED_TRACE(c.pWhat);
        auto* pBase = new CBaseMonsterType;
        const std::string id = "test_walker" + std::to_string(nBase++);
        pBase->GetId().SetName(id.c_str());
        pBase->m_nAltitude = c.nAltitude;
        pBase->m_nWide = c.nWide;
        pBase->m_nTall = c.nTall;
        // The creature's type refers to its base by id, so the base has to be in the table before
        // SetBaseTypeId is given that id and the creature is made.
        f.game.m_MonsterTypeTable.AddBaseMonsterType(pBase);
        CMonsterType type;
        type.SetBaseTypeId(id.c_str());
        type.m_nKind = 1;
        type.m_nAttackKind = kAttackMelee;
        type.m_nStats[kStatHitPoints] = 100;
        CMonsterInstance* pWalker = dungeon->CreateMonster(&type, 10, 6);
        ASSERT_NE(pWalker, nullptr);
        pWalker->m_nHp = 100;
        pWalker->m_nFlags |= kMonsterAggressive;
        // Entering again puts the party back at (10, 10), since the case before ended with it at
        // (10, 9), and it happens after the creature is on the map.
        Enter(dungeon);
        screen->m_facing = 0;
        screen->sounds.clear();

        // Taken before the key is pressed, while the party is still at row 10: four cells away
        // gives 10 - 4 = 6. After the step the distance would be another one.
        const int nVolume = screen->VolumeForDistance(10, 6);
        ASSERT_EQ(screen->OnKey(kKeyForward), 0);
        // Twelve ticks of 30 are enough for the party's step north, from row 10 to row 9, and for
        // at least one step of the creature.
        for (int i = 0; i < 12; ++i)
            screen->RunTick(0, nNow += 30);
        ASSERT_EQ(screen->m_playerY, 9);
        ASSERT_LT(pWalker->m_nY, 9);
        // The creature starts at row 6 and comes down the column, so its row less 6 is the number
        // of steps it took: at row 8 that is 2.
        const size_t nSteps = pWalker->m_nY - 6u;
        ASSERT_GT(nSteps, 0u) << "the creature walks up";

        std::vector<Play> thuds;
        // The party's own footstep is recorded in the same list, so the thuds are picked out by id
        // before they are counted.
        for (const Play& play : screen->sounds)
        {
            if (play.id == "test_thud")
                thuds.push_back(play);
        }
        // One thud a step, the first from where the creature stood when the party set off.
        EXPECT_EQ(thuds.size(), c.bHeard ? nSteps : 0u);
        // A failed EXPECT_EQ does not end the test, so the empty list is excluded before its first
        // element is read.
        if (c.bHeard && !thuds.empty())
        {
            EXPECT_EQ(thuds[0], (Play{"test_thud", nVolume}));
        }
        // Pending turns are dropped while the creature still exists, and then it is deleted; left
        // on the map, it would add its own steps to the next case.
        screen->ClearCreatureTurns();
        dungeon->DeleteMonster(pWalker->m_nId);
        EXPECT_EQ(DebugHaltCount(), 0);
    }
}

TEST_F(MainGameScreenSounds, AmbientLoopsPlayQuieterWithDistanceAndOncePerSoundAndVolume)
{
    AddWav("test_splash");
    CMapObjectType* pFountain = Type(kKindBlockAnim, "test_fountain", {"test_splash"});
    // At the high level: a wall whose north face is a spout.
    CMapObjectType* pHighWall = Type(kKindWall, "test_highwall");
    CMapObjectType* pSpout = Type(kKindWallDecor, "test_spout", {"test_splash"});
    struct Spot
    {
        int x;
        int y;
        bool bHigh;
    };
    struct Case
    {
        std::vector<Spot> spots;
        std::vector<int> volumes;
    };
    // The expected loop volumes agree with the distance volume less 5, less 6 at the high level,
    // and at least 1. So (12, 10) has 10 - 2 = 8 and loops at 3, the high spout at (11, 10) has 9
    // and loops at 3, and (13, 8) has 5 and is raised from 0 to 1.
    const Case cases[] = {
        {{{12, 10, false}}, {3}},                     // two cells away: distance volume 8
        {{{13, 8, false}}, {1}},                      // three east and two north: 5
        {{{10, 15, false}}, {1}},                     // five cells
        {{{10, 10, false}}, {5}},                     // the party's own cell
        {{{13, 10, true}}, {1}},                      // high, three cells: 7
        {{{11, 10, true}}, {3}},                      // high, one cell: 9
        {{{12, 10, false}, {8, 10, false}}, {3}},     // the same distance: one loop
        {{{12, 10, false}, {13, 10, false}}, {3, 2}}, // two distances: two loops
        {{{18, 10, false}}, {}},                      // beyond seven cells
    };
    for (const Case& c : cases)
    {
        // The blocks are put only into the window, so entering the map again must clear those of
        // the case before; a fountain left at (12, 10) would add a loop at 3 to the second case.
        Enter(dungeon);
        for (const Spot& s : c.spots)
        {
            if (s.bHigh)
            {
                screen->GetHighCell(s.x, s.y)->m_pBlock = pHighWall;
                screen->GetHighCell(s.x, s.y)->m_pWalls[0] = pSpout;
            }
            else
                screen->GetCell(s.x, s.y)->m_pBlock = pFountain;
        }
        screen->loops.clear();
        screen->UpdateAmbientSounds();
        std::vector<Play> want;
        for (int v : c.volumes)
            want.push_back({"test_splash", v});
        // The order counts as well: for the fountains at columns 12 and 13 the loop at 3 must
        // start before the one at 2.
        EXPECT_EQ(screen->loops, want) << c.spots.front().x << ", " << c.spots.front().y;
        EXPECT_EQ(screen->m_ambientSounds.GetCount(), static_cast<int>(want.size()));
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenSounds, EachRefreshStopsTheLoopsAndStartsThoseThatApply)
{
    AddWav("test_splash");
    AddWav("test_hum");
    CMapCell* pFountainCell = screen->GetCell(12, 10);
    pFountainCell->m_pBlock = Type(kKindBlockAnim, "test_fountain", {"test_splash"});
    // A wall whose east face hums; the face's object is switched off later.
    CMapCell* pWallCell = screen->GetCell(10, 12);
    pWallCell->m_pBlock = Type(kKindWall, "test_wall");
    pWallCell->m_pWalls[1] = Type(kKindWallDecor, "test_machine", {"test_hum"});
    CMapObject* pFace = dungeon->CreateMapObject(0, 10, 12);
    // The face refers to a map object, so its hum depends on that object's flags and not only on
    // the face being there.
    pWallCell->m_faceObjects[1] = pFace->m_nId;

    screen->UpdateAmbientSounds();
    EXPECT_THAT(screen->loops, ElementsAre(Play{"test_splash", 3}, Play{"test_hum", 3}));

    screen->loops.clear();
    pFountainCell->m_pBlock = nullptr;
    pFace->m_nFlags |= kObjectOff;
    screen->UpdateAmbientSounds();
    // Both loops of the first refresh, channels 1 and 2, are stopped, while the music on channel
    // 10 is not in the list and plays on.
    EXPECT_THAT(log.stopped, ElementsAre(1, 2));
    EXPECT_THAT(screen->loops, IsEmpty());
    EXPECT_EQ(screen->m_ambientSounds.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenSounds, AnAmbientSoundObjectSoundsNowAndThenByItsDayAndNightSwitches)
{
    CMapObjectType* pBirds = Type(kKindAmbientSound, "test_birds", {"test_chirp"});
    pBirds->m_values[0] = 1; // by day only
    screen->GetCell(12, 10)->m_pBlock = pBirds;
    screen->m_ambientObject = nullptr;

    // The night refresh comes first to show that a day-only object is not chosen; the same cell is
    // then found at noon without any change to it.
    screen->m_gameMinutes = kTenAtNight;
    screen->UpdateAmbientSounds();
    EXPECT_EQ(screen->m_ambientType, nullptr);
    EXPECT_THAT(screen->loops, IsEmpty()) << "the object itself loops nothing";

    screen->m_gameMinutes = kNoon;
    screen->UpdateAmbientSounds();
    ASSERT_EQ(screen->m_ambientType, pBirds);
    EXPECT_EQ(screen->m_ambientTypeX, 12);
    EXPECT_EQ(screen->m_ambientTypeY, 10);

    const uint32_t t = 5000;
    // More than 10 must have passed since the last sound. At t the gap is 11 and it sounds, at t +
    // 10 it is 10 and nothing happens, at t + 11 it is 11 and it sounds again. Each sound moves
    // m_ambientTime to its own time.
    screen->m_ambientTime = t - 11;
    for (uint32_t nNow : {t, t + 10, t + 11})
        screen->PlayOccasionalAmbient(nNow);
    // The volume is the plain distance volume, 10 - 2 = 8, without the reduction that loops get.
    EXPECT_THAT(screen->sounds, ElementsAre(Play{"test_chirp", 8}, Play{"test_chirp", 8}));
    EXPECT_EQ(screen->m_ambientTime, t + 11);
}

TEST_F(MainGameScreenSounds, RainLoopsByItsLevelOnlyOnSurfaceMapsWithoutSnow)
{
    struct Case
    {
        bool bSurface;
        bool bSnow;
        int nRain;
        const char* pWant;
    };
    // Heavy rain begins at 500, so 499 and 500 stand on either side of the change; the last two
    // cases would be heavy by level but are kept silent by the map.
    const Case cases[] = {
        {true, false, 499, "bsnd_rain"}, {true, false, 500, "bsnd_rainheavy"}, {true, false, 0, nullptr},
        {false, false, 700, nullptr},    {true, true, 700, nullptr},
    };
    for (const Case& c : cases)
    {
        Enter(c.bSurface ? surface : dungeon);
        // The flag is set or cleared in each case, so snow does not carry over, and kMapSnow is
        // the only bit changed.
        surface->m_nFlags =
            static_cast<uint16_t>(c.bSnow ? surface->m_nFlags | kMapSnow : surface->m_nFlags & ~kMapSnow);
        screen->m_nWeatherRain = c.nRain;
        // A rain loop that is already running at the right level is not started again, so it is
        // stopped first; otherwise nothing might be recorded for a case.
        screen->StopRainSound();
        screen->loops.clear();
        screen->UpdateRainSound();
        if (c.pWant)
            EXPECT_THAT(screen->loops, ElementsAre(Play{c.pWant, 10})) << c.nRain;
        else
            EXPECT_THAT(screen->loops, IsEmpty()) << c.bSurface << c.bSnow << c.nRain;
    }
}

TEST_F(MainGameScreenSounds, RainTurningHeavySwitchesTheLoopAtTheNextRefresh)
{
    Enter(surface);
    screen->m_nWeatherRain = 499;
    screen->UpdateAmbientSounds();
    const int nLight = screen->m_rainChannel;
    // From 499 to 450 the rain stays light, so the update must keep the channel instead of
    // starting the same loop anew.
    screen->m_nWeatherRain = 450;
    screen->UpdateRainSound();
    EXPECT_EQ(screen->m_rainChannel, nLight) << "the light rain goes on";

    screen->m_nWeatherRain = 500;
    screen->UpdateAmbientSounds();
    EXPECT_THAT(screen->loops, ElementsAre(Play{"bsnd_rain", 10}, Play{"bsnd_rainheavy", 10}));
    // Only the light loop is stopped, and the flag then tells later updates that the heavy one is
    // running.
    EXPECT_THAT(log.stopped, ElementsAre(nLight));
    EXPECT_EQ(screen->m_rainHeavy, 1);
}

TEST_F(MainGameScreenSounds, MusicFollowsTheSituation)
{
    screen->m_combatTimer = 0;
    screen->UpdateMusic();
    Enter(surface);
    screen->m_gameMinutes = kNoon;
    screen->UpdateMusic();
    // Called twice in the same situation on purpose: the second call must not start the day music
    // again, which would add an entry to the list at the end.
    screen->UpdateMusic();
    screen->m_combatTimer = 4;
    screen->UpdateMusic();
    // The fight ends at the refresh after the last near creature left.
    screen->m_combatTimer = 1;
    screen->m_gameMinutes = kTenAtNight;
    // The refresh counts the combat timer down from 1 to 0 before it picks the music, so the night
    // music starts in the same call.
    screen->UpdateAmbientSounds();
    EXPECT_EQ(screen->m_combatTimer, 0);
    // other lives only in this test while the game lives on in the fixture, so the game's current
    // screen is pointed elsewhere before the test ends.
    CGameScreen other;
    f.game.m_pCurrentScreen = &other;
    screen->UpdateMusic();
    // An NPC's services play the music of its interior.
    f.game.m_pNpcServicesScreen->m_music.Assign("bmus_inn");
    f.game.m_pCurrentScreen = f.game.m_pNpcServicesScreen;
    screen->UpdateMusic();
    f.game.m_pCurrentScreen = nullptr;

    EXPECT_THAT(screen->music, ElementsAre("bmus_dungeon", "bmus_surfaceday", "bmus_fight",
                                           "bmus_surfacenight", "bmus_main", "bmus_inn"));
    // Music channels run from 10 to 15 in the order of the list above. The inn's music on 15 is
    // the last one and is still playing.
    EXPECT_THAT(log.stopped, ElementsAre(10, 11, 12, 13, 14)) << "each change stops the music before it";
}

TEST_F(MainGameScreenSounds, ACreaturesHitOnThePartyStartsTheFightMusicAtOnce)
{
    screen->m_combatTimer = 0;
    screen->UpdateMusic();
    // The hit sets the timer to 4 and changes the music by itself; no refresh is called in
    // between.
    screen->RecordPlayerHit(5, 0);
    EXPECT_EQ(screen->m_combatTimer, 4);
    EXPECT_THAT(screen->music, ElementsAre("bmus_dungeon", "bmus_fight"));
    // Poison and sickness keep the music as it is.
    screen->m_combatTimer = 0;
    screen->RecordPoisonDamage(3);
    screen->RecordSicknessDamage(2);
    EXPECT_THAT(screen->music, ElementsAre("bmus_dungeon", "bmus_fight"));
}

TEST_F(MainGameScreenSounds, ACoveringScreenPausesTheMusicAndTheNextRefreshResumesIt)
{
    AddWav("test_splash");
    screen->GetCell(12, 10)->m_pBlock = Type(kKindBlockAnim, "test_fountain", {"test_splash"});
    screen->UpdateAmbientSounds();
    ASSERT_EQ(screen->m_musicChannel, 10);
    // The channel is read now because StopGameSounds empties the list it is kept in.
    const int nLoop = screen->m_ambientSounds.GetAt(0)->m_channel;

    screen->StopGameSounds(1);
    // Music and loops are treated differently: the music is only paused and keeps its channel,
    // while the ambient loops are stopped and forgotten.
    EXPECT_THAT(log.paused, ElementsAre(10));
    EXPECT_THAT(log.stopped, ElementsAre(nLoop));
    EXPECT_EQ(screen->m_ambientSounds.GetCount(), 0);

    screen->UpdateAmbientSounds();
    EXPECT_THAT(log.resumed, ElementsAre(10));
    EXPECT_THAT(screen->music, ElementsAre("bmus_dungeon")) << "resumed, not restarted";

    // Stopped music starts again under the same name.
    screen->StopMusic();
    EXPECT_EQ(screen->m_musicChannel, -1);
    screen->UpdateMusic();
    EXPECT_THAT(screen->music, ElementsAre("bmus_dungeon", "bmus_dungeon"));
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
