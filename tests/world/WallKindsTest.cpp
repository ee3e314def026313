/*
 * Checks textures, walls, wall lines and the two kinds of wall decoration, at ground level and at
 * the high level. Block types fill a CViewSprite, while faces and lines fill a CViewWallSprites,
 * where side n of the cell lands at index (n + 2) & 3. Decorations keep their front picture in
 * slot 0 with frames from slot 1, and their side picture in slot 8 with frames from slot 9. Tests
 * place a type, set the clock, flags or counter, and read back pictures, palettes, light, sounds,
 * messages and moves.
 */
#include "engine/world/WallKinds.h"

#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace
{

using kind_testing::KindFixture;

// The cell is given pointers to palettes that are members of this fixture, so they are valid just
// as long as the fixture lives.
class WallKinds : public testing::Test, public KindFixture
{
protected:
    WallKinds()
    {
        facePalette.m_nIndex = 5;
        linePalette.m_nIndex = 6;
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            cell->m_pWallPalettes[nSide] = &facePalette;
            cell->m_pWallLinePalettes[nSide] = &linePalette;
        }
    }

    // Sets the hour on the screen and adds the surface flag when asked. It does not clear the
    // flag, so a test that goes back indoors must reset the map's flags first.
    void SetClock(bool bSurface, int nHour)
    {
        if (bSurface)
            map.m_nFlags |= kMapSurface;
        screen->m_pViewMap = &map;
        screen->m_gameMinutes = static_cast<uint32_t>(nHour * 60);
    }

    // A decoration type of kind 9 or 40 with the picture indexes of its 16 slots; the frame counts are
    // those of the catalogue (consecutive filled slots after slot 0 and after slot 8).
    CMapObjectType* MakeDecor(int nKind, std::vector<uint16_t> slots)
    {
        // Padding with 0 marks the unnamed slots as empty and gives the counting below 16 slots to
        // read. The vector is a copy, so the caller's list is untouched.
        slots.resize(16);
        CMapObjectType* pType = MakeType(nKind, "test_decor", slots);
        // Counts filled slots from nFirst up to the first gap, at most 7. Starting at 9 it
        // therefore stops at slot 15, the last one. The list 30, 31, 32, 33, four zeros, 38, 41,
        // 42 gives 3 front frames and 2 side frames.
        auto run = [&](int nFirst)
        {
            int n = 0;
            while (n < 7 && slots[static_cast<size_t>(nFirst + n)] != 0)
                ++n;
            return static_cast<uint8_t>(n);
        };
        pType->m_nFrameCount = run(1);
        pType->m_nFrameCount2 = run(9);
        return pType;
    }

    // Hangs the type on side 0 and ties a new object to that face by its id. The fixture's object
    // is replaced, so later lines in the test act on the face's object.
    CMapObject* PlaceFace(CMapObjectType* pType)
    {
        cell->m_pWalls[0] = pType;
        object = map.CreateMapObject(kObjectClassObject, kX, kY);
        cell->m_faceObjects[0] = object->m_nId;
        return object;
    }

    CPalette facePalette;
    CPalette linePalette;
};

TEST_F(WallKinds, FactoryMakesTheClassOfEachKind)
{
    EXPECT_NE(dynamic_cast<CMapObjectTypeTexture*>(MakeType(kKindTexture, "test_a")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeWall*>(MakeType(kKindWall, "test_b")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeWallLine*>(MakeType(kKindWallLine, "test_c")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeWallDecor*>(MakeType(kKindWallDecor, "test_d")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeWallFloorDecor*>(MakeType(kKindWallFloorDecor, "test_e")), nullptr);
    // The kinds that only lend pictures stay plain types.
    for (const int nKind : {kKindTextureMask, kKindTextureAnim, kKindDoorInner, kKindDoorHighInner,
                            kKindAnimation, kKindDoorOpener, kKindTeleportAnim})
    {
        CMapObjectType* pType = MakeType(nKind, "test_plain");
        // typeid of the object gives its exact class, so a derived class would fail here, whereas
        // dynamic_cast to the base would accept it.
        EXPECT_EQ(typeid(*pType), typeid(CMapObjectType)) << nKind;
    }
}

// Neither cleared flags nor a missing object opens the way, unlike a wall, which stops blocking
// once its flags are 0.
TEST_F(WallKinds, TexturePlacedAsABlockAlwaysBlocks)
{
    CMapObjectType* pType = MakeType(kKindTexture, "test_floor", {30});
    Place(pType);
    object->m_nFlags = 0;
    EXPECT_EQ(pType->BlocksMovement(object), 1);
    EXPECT_EQ(pType->BlocksMovement(nullptr), 1);
    CViewSprite sprite;
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteTexture);
    EXPECT_EQ(sprite.m_pictures[0], 30);
    EXPECT_EQ(sprite.m_palettes[0], 7);
    EXPECT_EQ(sprite.m_nTag, kTagTexture);
}

// The upper floor goes to layer 0 and the block to layer 1, each with its own palette from the
// high cell.
TEST_F(WallKinds, TextureAtTheHighLevelShowsUpperFloorAndBlock)
{
    CMapObjectType* pType = MakeType(kKindTexture, "test_roof", {30});
    CMapObjectType* pUpper = MakeType(kKindTexture, "test_upper", {31});
    CPalette upperPalette;
    upperPalette.m_nIndex = 3;
    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    pHigh->m_pBlock = pType;
    pHigh->m_pBlockPalette = &facePalette;
    pHigh->m_pFloor = pUpper;
    pHigh->m_pFloorPalette = &upperPalette;
    CViewSprite sprite;
    pType->BuildSpritesHigh(nullptr, pHigh, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteTexture);
    EXPECT_EQ(sprite.m_pictures[0], 31);
    EXPECT_EQ(sprite.m_palettes[0], 3);
    EXPECT_EQ(sprite.m_pictures[1], 30);
    EXPECT_EQ(sprite.m_palettes[1], 5);
}

// The overlay's first picture goes to layer 1, which stays 0 while the cell has no overlay.
TEST_F(WallKinds, WallDrawsItsOverlay)
{
    CMapObjectType* pType = MakeType(kKindWall, "test_wall", {30});
    CMapObjectType* pMoss = MakeType(kKindAnimation, "test_moss", {32});
    Place(pType);
    CViewSprite sprite;
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteWall);
    EXPECT_EQ(sprite.m_pictures[0], 30);
    EXPECT_EQ(sprite.m_pictures[1], 0);
    EXPECT_EQ(sprite.m_nTag, kTagTexture);

    overlayPalette.m_nIndex = 9;
    cell->m_pOverlay = pMoss;
    cell->m_pOverlayPalette = &overlayPalette;
    sprite.Clear();
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[1], 32);
    EXPECT_EQ(sprite.m_palettes[1], 9);

    EXPECT_EQ(pType->BlocksMovement(object), 1);
    object->m_nFlags = 0;
    EXPECT_EQ(pType->BlocksMovement(object), 0);
}

// Drawing has a lasting effect here: a high cell without a floor is given the map's floor type on
// the first build.
TEST_F(WallKinds, HighWallWithoutUpperFloorTakesTheMapFloorAndKeepsIt)
{
    CMapObjectType* pType = MakeType(kKindWall, "test_wall", {30});
    CMapObjectType* pFloor = MakeType(kKindTexture, "test_floor", {33});
    CMapObjectType* pOther = MakeType(kKindTexture, "test_other", {34});
    map.m_pFloorType = pFloor;
    screen->m_pViewMap = &map;
    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    pHigh->m_pBlock = pType;

    CViewSprite sprite;
    pType->BuildSpritesHigh(nullptr, pHigh, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteWall);
    EXPECT_EQ(sprite.m_pictures[0], 30);
    EXPECT_EQ(sprite.m_pictures[2], 33);
    EXPECT_EQ(pHigh->GetFloor(), pFloor);

    // The map's floor is changed after the first build, so picture 33 must come from the cell and
    // not from the map again.
    map.m_pFloorType = pOther;
    sprite.Clear();
    pType->BuildSpritesHigh(nullptr, pHigh, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[2], 33);
    EXPECT_EQ(pHigh->GetFloor(), pFloor);
}

// Side 1 lands at index (1 + 2) & 3 = 3. The line has its own arrays, so the face picture at that
// index stays 0.
TEST_F(WallKinds, WallLineDrawsTheCellsLineOfThatSide)
{
    CMapObjectType* pType = MakeType(kKindWallLine, "test_line", {30});
    cell->m_pWallLines[1] = pType;
    CViewWallSprites wall;
    pType->BuildWallSprites(nullptr, cell, 1, &wall, nullptr);
    EXPECT_EQ(wall.m_lineFlags[3], 0x8000);
    EXPECT_EQ(wall.m_linePictures[3], 30);
    EXPECT_EQ(wall.m_linePalettes[3], 6);
    EXPECT_EQ(wall.m_pictures[3], 0);

    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    pHigh->m_pWallLines[1] = pType;
    // Cleared so that palette 6 from the ground build cannot remain. The high cell was given no
    // line palette, and 0 is expected.
    wall.Clear(-1);
    pType->BuildWallSpritesHigh(nullptr, pHigh, 1, &wall, nullptr);
    EXPECT_EQ(wall.m_linePictures[3], 30);
    EXPECT_EQ(wall.m_linePalettes[3], 0);
}

// Slot 0 goes to the front picture and slot 8 to the side picture of index 2. The code is the
// kind's base value plus that index, and at the high level it stays 0.
TEST_F(WallKinds, WallDecorationBuildsItsFaceWithCodeAtTheBaseLevelOnly)
{
    CMapObjectType* pType = MakeDecor(kKindWallDecor, {30, 0, 0, 0, 0, 0, 0, 0, 38});
    pType->m_nTypeFlags |= kTypeFlagSideView;
    PlaceFace(pType);
    CViewWallSprites wall;
    pType->BuildWallSprites(object, cell, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[2], 30);
    EXPECT_EQ(wall.m_pictures2[2], 38);
    EXPECT_EQ(wall.m_palettes[2], 5);
    EXPECT_NE(wall.m_placement[2] & 0x8000, 0);
    EXPECT_EQ(wall.m_codes[2], kWallCodeWallDecor + 2);

    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    wall.Clear(-1);
    pType->BuildWallSpritesHigh(object, pHigh, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_pictures[2], 30);
    EXPECT_EQ(wall.m_codes[2], 0);
}

// Each face adds its own index to the counter, so neighbouring faces show different frames. At
// count 1, side 0 has index 2 and shows front frame 31 + 3 % 3 = 31 and side frame 41 + 3 % 2 =
// 42, while side 1 has index 3 and shows 32 and 41.
TEST_F(WallKinds, WallDecorationFacesRunOutOfStep)
{
    CMapObjectType* pType = MakeDecor(kKindWallDecor, {30, 31, 32, 33, 0, 0, 0, 0, 38, 41, 42});
    PlaceFace(pType);
    game.m_nAnimationCounterB = 1;
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        const int i = (nSide + 2) & 3;
        CViewWallSprites wall;
        uint16_t nLight = kViewLightNeutral;
        pType->UpdateWallAnimation(object, cell, nSide, &wall, &nLight);
        EXPECT_EQ(wall.m_pictures[i], 31 + (i + 1) % 3) << nSide;
        EXPECT_EQ(wall.m_pictures2[i], 41 + (i + 1) % 2) << nSide;
        EXPECT_EQ(wall.m_palettes[i], 5);
        // Animated decorations light their cell, light source or not.
        EXPECT_GE(nLight, 512 + 16);
    }
}

// Slot 8 is filled but slot 9 is not, so the side frame count is 0. That alone stops the
// animation, although there are two front frames, and the sprites and light are left as they were.
TEST_F(WallKinds, WallDecorationWithoutSideFramesDoesNotAnimate)
{
    CMapObjectType* pType = MakeDecor(kKindWallDecor, {30, 31, 32, 0, 0, 0, 0, 0, 38});
    PlaceFace(pType);
    CViewWallSprites wall;
    uint16_t nLight = kViewLightNeutral;
    pType->UpdateWallAnimation(object, cell, 0, &wall, &nLight);
    EXPECT_EQ(wall.m_pictures[2], 0);
    EXPECT_EQ(nLight, kViewLightNeutral);
}

// This kind needs front frames only. The side picture in slot 8 is no frame, so the update leaves
// pictures2 at 0.
TEST_F(WallKinds, FloorDecorationNextToWallsAnimatesItsFrontWithoutSideFrames)
{
    const uint16_t nFrame1 = Picture("test_frame1", 120, 100);
    const uint16_t nFrame2 = Picture("test_frame2", 120, 100);
    CMapObjectType* pType = MakeDecor(kKindWallFloorDecor, {30, nFrame1, nFrame2, 0, 0, 0, 0, 0, 38});
    PlaceFace(pType);
    // Count 3 over two frames selects the second one.
    game.m_nAnimationCounterB = 3;
    CViewWallSprites wall;
    uint16_t nLight = kViewLightNeutral;
    pType->UpdateWallAnimation(object, cell, 0, &wall, &nLight);
    EXPECT_EQ(wall.m_pictures[2], nFrame2);
    EXPECT_EQ(wall.m_pictures2[2], 0);
    EXPECT_EQ(wall.m_palettes[2], 5);
    EXPECT_EQ(wall.m_placement[2] & 0x8000, 0);
    EXPECT_EQ(nLight, kViewLightNeutral); // not a light source

    // The same update now sets the 0x8000 bit of the placement and raises the light, which was
    // still neutral after the first call.
    pType->m_nTypeFlags |= kTypeFlagLightSource | kTypeFlagSideView;
    pType->UpdateWallAnimation(object, cell, 0, &wall, &nLight);
    EXPECT_NE(wall.m_placement[2] & 0x8000, 0);
    EXPECT_GE(nLight, 512 + 16);
}

// When this kind is built, a picture in slot 8 is enough to set the 0x8000 bit. No side view flag
// is set here.
TEST_F(WallKinds, FloorDecorationNextToWallsMarksASidePictureInItsPosition)
{
    CMapObjectType* pType = MakeDecor(kKindWallFloorDecor, {Picture("test_front", 120, 100)});
    PlaceFace(pType);
    CViewWallSprites wall;
    pType->BuildWallSprites(object, cell, 0, &wall, nullptr);
    EXPECT_EQ(wall.m_placement[2] & 0x8000, 0);
    EXPECT_EQ(wall.m_codes[2], kWallCodeWallFloorDecor + 2);

    // Filling slot 8 on the existing type changes just that one condition between the two builds.
    pType->m_pictureIndexes.SetAt(8, 38);
    pType->BuildWallSprites(object, cell, 0, &wall, nullptr);
    EXPECT_NE(wall.m_placement[2] & 0x8000, 0);
    EXPECT_EQ(wall.m_pictures2[2], 38);
}

// Light, picture and sound go together: they are present indoors at noon and outdoors at night,
// and gone outdoors at noon or when the object is off. Both decoration kinds follow the same
// table.
TEST_F(WallKinds, LitDecorationsAreDarkAndSilentByDayOutdoors)
{
    struct Case
    {
        bool bSurface;
        int nHour;
        bool bOff;
        bool bLit;
    };
    const Case cases[] = {
        {false, 12, false, true},
        {true, 12, false, false},
        {true, 23, false, true},
        {true, 23, true, false},
    };
    for (const int nKind : {kKindWallDecor, kKindWallFloorDecor})
    {
        // Slot 39 gives one side frame, without which the wall decoration would not animate in any
        // row.
        CMapObjectType* pType = MakeDecor(nKind, {30, 31, 32, 0, 0, 0, 0, 0, 38, 39});
        pType->m_nTypeFlags |= kTypeFlagLightSource;
        pType->m_pSounds[0] = StrDup("test_torch");
        PlaceFace(pType);
        for (const Case& c : cases)
        {
            // SetClock adds the surface flag but does not remove it, so a flag left by an earlier
            // row would turn the indoor row into an outdoor one.
            map.m_nFlags = 0;
            SetClock(c.bSurface, c.nHour);
            object->m_nFlags = c.bOff ? kObjectVisible | kObjectOff : kObjectVisible;
            CViewWallSprites wall;
            uint16_t nLight = kViewLightNeutral;
            pType->UpdateWallAnimation(object, cell, 0, &wall, &nLight);
            EXPECT_EQ(nLight != kViewLightNeutral, c.bLit) << nKind << c.bSurface << c.nHour << c.bOff;
            EXPECT_EQ(wall.m_pictures[2] != 0, c.bLit) << nKind;
            EXPECT_EQ(pType->GetAmbientSound(object, cell) != nullptr, c.bLit) << nKind;
            // The high level must agree with the ground level about the sound.
            EXPECT_EQ(pType->GetAmbientSoundHigh(object, map.GetHighCell(kX, kY)) != nullptr, c.bLit);
        }
    }
}

// The object's target has two uses: it is shown as text by default, and read as a place to go once
// the type may move the player. An empty target shows no message.
TEST_F(WallKinds, WallDecorationShowsItsTextOrMovesTheParty)
{
    CMapObjectType* pType = MakeDecor(kKindWallDecor, {30});
    // This default mode of the type comes back as the mode of the move at the end of the test.
    pType->m_nDefaultMoveMode = kMoveLadderUp;
    PlaceFace(pType);
    pType->InitAutoObject(object);
    Event(pType, kEventUse);
    EXPECT_TRUE(screen->messages.empty());

    // Four full days of 1440 minutes have passed, and days count from 1, so %DAY% becomes 5.
    screen->m_gameMinutes = 1440 * 4;
    object->SetTarget("Carved on day %DAY%");
    Event(pType, kEventUse);
    ASSERT_EQ(screen->messages.size(), 1u);
    EXPECT_EQ(screen->messages[0], "Carved on day 5");
    EXPECT_EQ(screen->messageSounds[0], "<click>");
    EXPECT_TRUE(screen->moves.empty());

    pType->m_nTypeFlags |= kTypeFlagMovesPlayer;
    object->SetTarget("test_attic");
    Event(pType, kEventUse);
    ASSERT_EQ(screen->moves.size(), 1u);
    EXPECT_EQ(screen->moves[0].objectId, "test_attic");
    EXPECT_EQ(screen->moves[0].nMode, kMoveLadderUp);
    // The count is still 1 from the earlier use, so moving the party shows no text as well.
    EXPECT_EQ(screen->messages.size(), 1u);
}

// Without the flag this kind does nothing at all when used: its target is not shown as text, as a
// wall decoration's would be.
TEST_F(WallKinds, FloorDecorationNextToWallsMovesOnlyWithMayMoveThePlayer)
{
    CMapObjectType* pType = MakeDecor(kKindWallFloorDecor, {30});
    PlaceFace(pType);
    object->SetTarget("test_cellar#test_steps");
    Event(pType, kEventUse);
    EXPECT_TRUE(screen->moves.empty());
    EXPECT_TRUE(screen->messages.empty());

    pType->m_nTypeFlags |= kTypeFlagMovesPlayer;
    // The object's state holds the move mode and is passed on unchanged. With a stair mode the
    // move to another map carries flag 0.
    object->m_nState = kMoveStairDown;
    Event(pType, kEventUse);
    ASSERT_EQ(screen->moves.size(), 1u);
    EXPECT_EQ(screen->moves[0].mapId, "test_cellar");
    EXPECT_EQ(screen->moves[0].nMode, kMoveStairDown);
    EXPECT_EQ(screen->moves[0].nFlag, 0);
}

} // namespace
