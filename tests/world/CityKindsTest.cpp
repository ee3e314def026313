/*
 * Checks the city kinds that sit on wall faces, namely doors, windows, wall NPCs and signs, and
 * the table that stands in a cell. Face types go on side 0 through PlaceFace, and their pictures,
 * palettes and click codes are read from the view slot of the opposite side, (side + 2) & 3.
 * Events are judged by what the screen and player doubles recorded. Tests that need answered talks
 * or crime records swap in their own double first, since the fixture's pointers and the game's
 * must name the same object before any event is sent.
 */
#include "engine/world/CityKinds.h"

#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/SpellTable.h"
#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using kind_testing::KindFixture;

// The screen double, answering talks as the test says: a started conversation clears the flag.
class TalkScreen : public kind_testing::ScreenDouble
{
public:
    // The flag is stored before it may be cleared, so talks holds the value the caller passed in.
    // The return value is set by the test, which lets it check that the caller hands it on.
    int TalkToObject(CMapArea*, CMapObject* pObject, CMapObjectType*, int* pFlag) override
    {
        talks.push_back({pObject, *pFlag});
        if (bAnswers)
            *pFlag = 0;
        return nTalkResult;
    }

    struct Talk
    {
        CMapObject* pObject;
        int nFlag;
    };
    // By default nobody answers: the flag stays as passed and a door must treat the talk as not
    // started.
    bool bAnswers = false;
    int nTalkResult = 0;
    std::vector<Talk> talks;
};

// Records the crime changes instead of applying them, so a test can check the amount and the
// notify argument of each call.
class CrimePlayer : public kind_testing::PlayerDouble
{
public:
    void ChangeCrime(int nDelta, int bNotify) override { crimes.push_back({nDelta, bNotify}); }

    std::vector<std::pair<int, int>> crimes;
};

// The overrides do nothing because the door test reads only m_bCityDoor from this screen.
class ConversationDouble : public CConversationScreen
{
public:
    void BeginChoices() override {}
    void AddChoice(const char*, const char*) override {}
    void AddMessage(const char*, int) override {}
    void EndConversation() override {}
    void SetGoNext() override {}
    void SetGoFirst() override {}
};

class CityKinds : public testing::Test, public KindFixture
{
protected:
    CityKinds()
    {
        // Faces and lines get different indices, 5 and 6, so a check on a palette also shows which
        // of the two slots it was taken from.
        facePalette.m_nIndex = 5;
        linePalette.m_nIndex = 6;
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            cell->m_pWallPalettes[nSide] = &facePalette;
            cell->m_pWallLinePalettes[nSide] = &linePalette;
        }
    }

    // Replaces the fixture's screen by one that answers talks.
    TalkScreen* UseTalkScreen()
    {
        auto* pScreen = new TalkScreen;
        testing_support::ReplaceMainGameScreen(game, pScreen);
        // The fixture's pointer has to follow the replacement, because SetClock and the message
        // checks go through it.
        screen = pScreen;
        return pScreen;
    }

    CrimePlayer* UseCrimePlayer()
    {
        // The old player is deleted before the new one is stored, so both the game's pointer and
        // the fixture's must be set again here or they would be left pointing at freed memory.
        delete game.m_pPlayer;
        auto* pPlayer = new CrimePlayer;
        game.m_pPlayer = pPlayer;
        player = pPlayer;
        return pPlayer;
    }

    // A wall-face type on side 0 of the cell, with its automatic object.
    CMapObject* PlaceFace(CMapObjectType* pType)
    {
        cell->m_pWalls[0] = pType;
        object = map.CreateMapObject(kObjectClassObject, kX, kY);
        // The cell refers to the face's object by id, not by pointer, so the object must be
        // created on the map first.
        cell->m_faceObjects[0] = object->m_nId;
        return object;
    }

    // Sets the surface flag but does not clear it when bSurface is false. Indoor cases therefore
    // have to run before outdoor ones on the same map, and the case tables here keep that order.
    void SetClock(bool bSurface, int nHour)
    {
        if (bSurface)
            map.m_nFlags |= kMapSurface;
        screen->m_pViewMap = &map;
        screen->m_gameMinutes = static_cast<uint32_t>(nHour * 60);
    }

    CPalette facePalette;
    CPalette linePalette;
};

TEST_F(CityKinds, FactoryMakesTheClassOfEachKind)
{
    EXPECT_NE(dynamic_cast<CMapObjectTypeCityDoor*>(MakeType(kKindCityDoor, "test_a")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeCityWindow*>(MakeType(kKindCityWindow, "test_b")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeWallNpc*>(MakeType(kKindWallNpc, "test_c")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeSign*>(MakeType(kKindSign, "test_d")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeTable*>(MakeType(kKindTable, "test_e")), nullptr);
}

TEST_F(CityKinds, CityDoorStandsCentredOnTheFaceWithItsCode)
{
    const uint16_t nFront = Picture("test_front", 120, 200);
    CMapObjectType* pType = MakeType(kKindCityDoor, "test_door", {nFront, 31});
    PlaceFace(pType);
    struct Case
    {
        int nSide;
        uint16_t nPlacement; // x 16 and y 1 turned onto the viewing cell's edge toward the face, height 1
    };
    // The placement packs x into the low five bits, y into the next five and the height from bit
    // 10 up. Side 0 gives x 16 and y 31, or 1024 + 992 + 16 = 2032. Side 1 gives x 1 and y 16, or
    // 1024 + 512 + 1 = 1537.
    for (const Case& c : {Case{0, 1 << 10 | 31 << 5 | 16}, Case{1, 1 << 10 | 16 << 5 | 1}})
    {
        CViewWallSprites wall;
        pType->BuildWallSprites(object, cell, c.nSide, &wall, nullptr);
        // A face is seen from the neighbouring cell, so it lands in the slot of the opposite side:
        // side 0 goes to slot 2 and side 1 to slot 3.
        const int i = (c.nSide + 2) & 3;
        EXPECT_EQ(wall.m_placement[i], c.nPlacement) << c.nSide;
        EXPECT_EQ(wall.m_pictures[i], nFront);
        EXPECT_EQ(wall.m_pictures2[i], 31);
        EXPECT_EQ(wall.m_palettes[i], 5);
        EXPECT_EQ(wall.m_codes[i], kWallCodeCityDoor + i);
    }

    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    // The high cell has its own palettes, which the constructor does not fill. At this level the
    // door keeps its picture and palette, but its code stays 0.
    pHigh->m_pWallPalettes[0] = &facePalette;
    CViewWallSprites wall;
    pType->BuildWallSpritesHigh(object, pHigh, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[2], nFront);
    EXPECT_EQ(wall.m_palettes[2], 5);
    EXPECT_EQ(wall.m_codes[2], 0);
}

// This runs on the fixture's plain screen double, where the talk is not answered. One use must
// then leave exactly one message.
TEST_F(CityKinds, CityDoorWithoutAnswerSaysSoWithoutAClick)
{
    CMapObjectType* pType = MakeType(kKindCityDoor, "test_door", {30, 31});
    PlaceFace(pType);
    object->SetTarget("test_nobody");
    Event(pType, kEventUse);
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(screen->messages[0], "No answer");
    EXPECT_EQ(screen->messageSounds[0], "");
}

// The door passes a flag of 1 to the talk and reads it back afterwards. If it is still 1, no
// conversation started and neither screen is marked; if it was cleared to 0, both get m_bCityDoor.
// The unanswered use comes first, while both marks are still 0.
TEST_F(CityKinds, CityDoorMarksBothScreensWhenTheConversationStarts)
{
    delete game.m_pConversationScreen;
    game.m_pConversationScreen = new ConversationDouble;
    TalkScreen* pScreen = UseTalkScreen();
    CMapObjectType* pType = MakeType(kKindCityDoor, "test_door", {30, 31});
    PlaceFace(pType);

    pScreen->nTalkResult = 3;
    int nChanged = 0;
    // The event returns the talk's own result, here 3, whether or not the flag was cleared.
    EXPECT_EQ(pType->OnEvent(kEventUse, &map, object, cell, kX, kY, &nChanged), 3);
    ASSERT_EQ(pScreen->talks.size(), 1u);
    EXPECT_EQ(pScreen->talks[0].nFlag, 1);
    EXPECT_EQ(game.m_pConversationScreen->m_bCityDoor, 0);
    EXPECT_EQ(game.m_pNpcServicesScreen->m_bCityDoor, 0);

    pScreen->bAnswers = true;
    Event(pType, kEventUse);
    EXPECT_EQ(game.m_pConversationScreen->m_bCityDoor, 1);
    EXPECT_EQ(game.m_pNpcServicesScreen->m_bCityDoor, 1);
}

TEST_F(CityKinds, OffCityWindowKeepsItsDayPicturesAtNight)
{
    // The day pictures 30 and 31 come first, then the front night frames 40 and 41 counted by
    // m_nFrameCount, and the side night frame 50 at index 5 counted by m_nFrameCount2.
    CMapObjectType* pType = MakeType(kKindCityWindow, "test_window", {30, 31, 40, 41, 0, 50, 0, 0});
    pType->m_nFrameCount = 2;
    pType->m_nFrameCount2 = 1;
    pType->m_nTypeFlags |= kTypeFlagLightSource;
    PlaceFace(pType);
    object->m_nFlags |= kObjectOff;
    // Outdoors at 23 a window that is on would glow, so the off flag alone explains the day
    // pictures.
    SetClock(true, 23);

    CViewWallSprites wall;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildWallSprites(object, cell, 0, &wall, &nLight);
    // The update runs on the sprites just built, and for an off window it must leave both pictures
    // and the light word as they were.
    pType->UpdateWallAnimation(object, cell, 0, &wall, &nLight);
    EXPECT_EQ(wall.m_pictures[2], 30);
    EXPECT_EQ(wall.m_pictures2[2], 31);
    EXPECT_EQ(wall.m_codes[2], kWallCodeCityWindow + 2);
    EXPECT_EQ(nLight, kViewLightNeutral);
}

TEST_F(CityKinds, CityWindowGlowsIndoorsAtAnyHourAndOutdoorsAtNight)
{
    struct Case
    {
        bool bSurface;
        int nHour;
        bool bGlows;
    };
    CMapObjectType* pType = MakeType(kKindCityWindow, "test_window", {30, 31, 40, 41, 0, 50, 0, 0});
    pType->m_nFrameCount = 2;
    pType->m_nFrameCount2 = 1;
    pType->m_nTypeFlags |= kTypeFlagLightSource;
    PlaceFace(pType);
    for (const Case& c : {Case{false, 12, true}, Case{true, 12, false}, Case{true, 23, true}})
    {
        SetClock(c.bSurface, c.nHour);
        // The animation counter is not moved between steps and either frame is accepted, so
        // repeating the update gives both frames a chance to appear. Wall and light start fresh
        // each time, which makes a zero picture mean that nothing was written.
        for (int nStep = 0; nStep < 8; ++nStep)
        {
            CViewWallSprites wall;
            uint16_t nLight = kViewLightNeutral;
            pType->UpdateWallAnimation(object, cell, 0, &wall, &nLight);
            if (!c.bGlows)
            {
                EXPECT_EQ(wall.m_pictures[2], 0) << c.nHour;
                EXPECT_EQ(nLight, kViewLightNeutral) << c.nHour;
                continue;
            }
            // Night frame b of 2 lights 256 + 128 + 16 << (2 - b).
            const uint16_t nFirst = wall.m_pictures[2];
            ASSERT_TRUE(nFirst == 40 || nFirst == 41) << nFirst;
            // Frame 40 adds 16 << 2 = 64 for a total of 448, and frame 41 adds 16 << 1 = 32 for a
            // total of 416. The light and the picture must belong to the same frame.
            EXPECT_EQ(nLight, 256 + 128 + (16 << (nFirst == 40 ? 2 : 1)));
            EXPECT_EQ(wall.m_pictures2[2], 50);
            EXPECT_EQ(wall.m_palettes[2], 5);
        }
    }

    // At the high level a neutral light word is raised by 256.
    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    CViewWallSprites wall;
    uint16_t nLight = kViewLightNeutral;
    pType->UpdateWallAnimationHigh(object, pHigh, 0, &wall, &nLight);
    // The clock still stands at the last case, outdoors at 23, so the window glows here. The bound
    // is 544, which uses 32, the smaller of the two frame amounts, because either frame may be
    // chosen.
    EXPECT_GE(nLight, 256 + 256 + 32);
}

// The front night frame 40 exists, but with m_nFrameCount2 at 0 the update writes nothing at all.
// It is also called with a null light word.
TEST_F(CityKinds, CityWindowWithoutSideNightFramesDoesNotAnimate)
{
    CMapObjectType* pType = MakeType(kKindCityWindow, "test_window", {30, 31, 40, 0, 0, 0, 0, 0});
    pType->m_nFrameCount = 1;
    pType->m_nFrameCount2 = 0;
    PlaceFace(pType);
    CViewWallSprites wall;
    pType->UpdateWallAnimation(object, cell, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[2], 0);
}

TEST_F(CityKinds, HittingAPeacefulNpcTwiceRaisesCrimeByTen)
{
    CrimePlayer* pPlayer = UseCrimePlayer();
    CMapObjectType* pType = MakeType(kKindWallNpc, "test_npc", {30, 31});
    PlaceFace(pType);
    Event(pType, kEventHit);
    Event(pType, kEventHit);
    ASSERT_EQ(pPlayer->crimes.size(), 2u);
    // The sum is checked over both hits, and each hit also gives its own message.
    EXPECT_EQ(pPlayer->crimes[0].first + pPlayer->crimes[1].first, 10);
    EXPECT_EQ(pPlayer->crimes[0].second, 1);
    ASSERT_EQ(screen->messages.size(), 2u);
    EXPECT_EQ(screen->messages[0], "You've tried to attack peaceful people!");
    EXPECT_EQ(screen->messageSounds[0], "<click>");
}

// Three spells are tried: one without effects, one that is not in the spell table and one with an
// offensive effect. The first two must leave crimes and messages empty, so they run before the one
// that fills them.
TEST_F(CityKinds, OnlyAnOffensiveSpellAtAnNpcIsACrime)
{
    CrimePlayer* pPlayer = UseCrimePlayer();
    CMapObjectType* pType = MakeType(kKindWallNpc, "test_npc", {30, 31});
    PlaceFace(pType);
    auto* pHeal = new CSpell;
    pHeal->GetId().SetName("test_heal");
    auto* pFire = new CSpell;
    pFire->GetId().SetName("test_fire");
    auto* pBurn = new CEffect;
    pBurn->m_nKind = 23; // an offensive effect kind
    pFire->AddEffect(pBurn);
    game.m_spells.Add(pHeal);
    game.m_spells.Add(pFire);

    for (const char* pSpell : {"test_heal", "test_nospell"})
    {
        // The event carries no spell argument here, so the spell is handed over through the script
        // host and must be set before the event is sent.
        game.m_ScriptHost.SetSpell(pSpell, 0);
        Event(pType, kEventSpell);
    }
    EXPECT_TRUE(pPlayer->crimes.empty());
    EXPECT_TRUE(screen->messages.empty());

    game.m_ScriptHost.SetSpell("test_fire", 0);
    Event(pType, kEventSpell);
    ASSERT_EQ(pPlayer->crimes.size(), 1u);
    EXPECT_EQ(pPlayer->crimes[0].first, 5);
    EXPECT_EQ(screen->messages.size(), 1u);
}

TEST_F(CityKinds, UsingAnNpcTalksWithTheClick)
{
    TalkScreen* pScreen = UseTalkScreen();
    CMapObjectType* pType = MakeType(kKindWallNpc, "test_npc", {30, 31});
    PlaceFace(pType);
    Event(pType, kEventUse);
    ASSERT_EQ(pScreen->talks.size(), 1u);
    EXPECT_EQ(pScreen->talks[0].pObject, object);
    // An NPC passes 0 where a city door passes 1.
    EXPECT_EQ(pScreen->talks[0].nFlag, 0);
}

// Side 3 lands in slot (3 + 2) & 3 = 1. The type has a second picture, 31, but unlike a door the
// NPC leaves pictures2 empty. Bit 0x400 is the height 1 of the packed placement.
TEST_F(CityKinds, NpcStandsAtItsPositionOnTheFace)
{
    CMapObjectType* pType = MakeType(kKindWallNpc, "test_npc", {30, 31});
    PlaceFace(pType);
    CViewWallSprites wall;
    pType->BuildWallSprites(object, cell, 3, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[1], 30);
    EXPECT_EQ(wall.m_pictures2[1], 0);
    EXPECT_EQ(wall.m_codes[1], kWallCodeWallNpc + 1);
    EXPECT_NE(wall.m_placement[1] & 0x400, 0);
}

// Where the cell holds the type decides how it is drawn: in a wall line slot it fills the line
// picture, palette and flags, and in a wall slot the face picture.
TEST_F(CityKinds, SignIsAFaceOrALine)
{
    CMapObjectType* pType = MakeType(kKindSign, "test_sign", {30, 31});
    CViewWallSprites wall;
    cell->m_pWallLines[0] = pType;
    pType->BuildWallSprites(nullptr, cell, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[2], 0);
    EXPECT_EQ(wall.m_linePictures[2], 30);
    EXPECT_EQ(wall.m_linePalettes[2], 6);
    EXPECT_NE(wall.m_lineFlags[2], 0);

    wall.Clear(-1);
    // The line slot still holds the sign as well, so this also fixes that the face wins and no
    // line picture is written.
    cell->m_pWalls[0] = pType;
    pType->BuildWallSprites(nullptr, cell, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[2], 30);
    EXPECT_EQ(wall.m_palettes[2], 5);
    EXPECT_EQ(wall.m_linePictures[2], 0);
    EXPECT_EQ(wall.m_codes[2], 0);
}

TEST_F(CityKinds, TableShowsItsTextWithMacrosExpanded)
{
    CMapObjectType* pType = MakeType(kKindTable, "test_table", {30});
    Place(pType);
    // Without a target text the table stays silent when used.
    Event(pType, kEventUse);
    EXPECT_TRUE(screen->messages.empty());

    // This is 2940 minutes, or two full days of 1440 and one hour. Days are counted from 1, so
    // %Day% becomes 3.
    screen->m_gameMinutes = 1440 * 2 + 60;
    object->SetTarget("Welcome on day %Day%.");
    Event(pType, kEventUse);
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(screen->messages[0], "Welcome on day 3.");
    EXPECT_EQ(screen->messageSounds[0], "<click>");
}

TEST_F(CityKinds, TableIsDrawnCentredAndBlocksWhileVisible)
{
    CMapObjectType* pType = MakeType(kKindTable, "test_table", {30});
    Place(pType);
    CViewSprite sprite;
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
    EXPECT_EQ(sprite.m_pictures[0], 30);
    EXPECT_EQ(sprite.m_palettes[0], 7);
    EXPECT_EQ(sprite.m_x[0], 0x8000);
    EXPECT_EQ(sprite.m_nTag, kTagTable);
    EXPECT_EQ(pType->BlocksMovement(object), 1);
    // With no object there is nothing that could be hidden, so the table blocks. Clearing the
    // visible bit below is what lets the player through.
    EXPECT_EQ(pType->BlocksMovement(nullptr), 1);
    object->m_nFlags &= static_cast<uint8_t>(~kObjectVisible);
    EXPECT_EQ(pType->BlocksMovement(object), 0);
}

} // namespace
