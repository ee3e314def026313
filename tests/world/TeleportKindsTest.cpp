/*
 * Checks how teleports, holes, stairs, footbridges and positions draw, light, sound, block and
 * move the party. A test makes a type from a list of picture slots, usually puts it in the
 * fixture's cell, sets counters, flags, target or clock, and then calls the type directly. Results
 * come back through the sprite and light value passed in, through return values, and through the
 * moves recorded on the screen. Object, cell, screen and game are shared by the steps of a test,
 * so a flag or counter set early still holds further down.
 */
#include "engine/world/TeleportKinds.h"

#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using kind_testing::KindFixture;

// Google Test builds a new fixture object for each test, so KindFixture is constructed afresh,
// while inside one test its members keep whatever earlier steps wrote.
class TeleportKinds : public testing::Test, public KindFixture
{
protected:
    // Layer 0 of the teleport's sprite at each value of counter A from 0.
    std::vector<uint16_t> BaseFrames(CMapObjectType* pType, int nSteps)
    {
        std::vector<uint16_t> frames;
        for (int i = 0; i < nSteps; ++i)
        {
            // The teleport picks its frame from this counter, so stepping it by hand stands in for
            // passing time. It is left at nSteps - 1 when the loop ends.
            game.m_nAnimationCounterA = static_cast<uint32_t>(i);
            // A new sprite for each count keeps the picture of the count before out of the result.
            CViewSprite sprite;
            uint16_t nLight = kViewLightNeutral;
            pType->BuildSprites(object, cell, &sprite, &nLight);
            frames.push_back(sprite.m_pictures[0]);
        }
        return frames;
    }

    // Puts the screen on this map at a whole hour, so 23 becomes minute 1380. The surface flag is
    // added but not cleared: a call with false after one with true still leaves a surface map.
    void SetClock(bool bSurface, int nHour)
    {
        if (bSurface)
            map.m_nFlags |= kMapSurface;
        screen->m_pViewMap = &map;
        screen->m_gameMinutes = static_cast<uint32_t>(nHour * 60);
    }
};

// MakeType hands back a base pointer, and dynamic_cast gives null when the object is not of the
// named class, so a kind tied to another class fails here.
TEST_F(TeleportKinds, FactoryMakesTheClassOfEachKind)
{
    EXPECT_NE(dynamic_cast<CMapObjectTypeTeleport*>(MakeType(kKindTeleport, "test_tp")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeHole*>(MakeType(kKindHole, "test_hole")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeStair*>(MakeType(kKindStair, "test_stair")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeFootbridge*>(MakeType(kKindFootbridge, "test_bridge")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypePosition*>(MakeType(kKindPosition, "test_pos")), nullptr);
}

// Slot 0 is the still base and the slots after it are the frames. Three frames repeat every four
// counts as 11, 12, 13, 12. Four frames repeat every six as 11, 12, 13, 14, 12, 11, so count 6
// shows 11 again.
TEST_F(TeleportKinds, BaseFramesRunUpAndDown)
{
    struct Case
    {
        std::vector<uint16_t> slots;
        std::vector<uint16_t> want;
    };
    const Case cases[] = {
        {{10, 11, 12, 13}, {11, 12, 13, 12, 11, 12, 13, 12}},
        {{10, 11, 12, 13, 14}, {11, 12, 13, 14, 12, 11, 11, 12}},
        // One frame has no way back: it stands still on frame 1.
        {{10, 11}, {11, 11, 11, 11}},
        // No frames: the still base.
        {{10}, {10, 10, 10}},
    };
    int nCase = 0;
    for (const Case& c : cases)
    {
        CMapObjectType* pType = MakeType(kKindTeleport, nCase == 0 ? "test_a" : "test_b", c.slots);
        Place(pType);
        // The wanted list also decides how many counts are run, so a longer row follows the cycle
        // further.
        EXPECT_EQ(BaseFrames(pType, static_cast<int>(c.want.size())), c.want) << "slots " << c.slots.size();
        ++nCase;
    }
}

TEST_F(TeleportKinds, SpriteHasCodeTagPaletteAndCentredBase)
{
    CMapObjectType* pType = MakeType(kKindTeleport, "test_tp", {10, 11, 12, 13});
    Place(pType);
    CViewSprite sprite;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildSprites(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
    EXPECT_EQ(sprite.m_nTag, kTagTeleport);
    EXPECT_EQ(sprite.m_palettes[0], 7);
    // Both coordinates carry 0x8000 here instead of a pixel offset such as the rising layer gets
    // in the next test.
    EXPECT_EQ(sprite.m_x[0], 0x8000);
    EXPECT_EQ(sprite.m_y[0], 0x8000);
}

// The rising animation comes from the cell's overlay and goes to layer 1, placed by the sizes of
// the base and rising pictures.
TEST_F(TeleportKinds, RisingAnimationSitsCentredAboveTheBaseAndLights)
{
    const uint16_t nBase = Picture("test_base", 100, 80);
    const uint16_t nRise0 = Picture("test_rise0", 40, 30);
    const uint16_t nRise1 = Picture("test_rise1", 40, 30);
    // The base and its one frame are the same picture, so the size to centre on is 100 by 80
    // whichever slot is measured.
    CMapObjectType* pType = MakeType(kKindTeleport, "test_tp", {nBase, nBase});
    // This value lifts the rising picture 10 pixels off the bottom of the base.
    pType->m_values[3] = 10;
    pType->m_nTypeFlags |= kTypeFlagLightSource;
    CMapObjectType* pRise = MakeType(kKindTeleportAnim, "test_rise", {nRise0, nRise1});
    Place(pType);
    cell->m_pOverlay = pRise;
    overlayPalette.m_nIndex = 9;
    cell->m_pOverlayPalette = &overlayPalette;
    // Two rising frames at count 3 give 3 % 2 = 1, the second picture. Unlike the base, this cycle
    // starts at slot 0.
    game.m_nAnimationCounterA = 3;

    CViewSprite sprite;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildSprites(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_pictures[1], nRise1);
    EXPECT_EQ(sprite.m_palettes[1], 9);
    // Centred across the base: (100 - 40) / 2 = 30. Down the base, 80 - 10 - 30 = 40 puts the
    // lower edge 10 above the bottom.
    EXPECT_EQ(sprite.m_x[1], 30);
    EXPECT_EQ(sprite.m_y[1], 80 - 10 - 30);
    // The light may be any one of three strengths, 528, 544 or 576, so the test accepts each of
    // them.
    EXPECT_TRUE(nLight == 512 + 16 || nLight == 512 + 32 || nLight == 512 + 64) << nLight;
}

// Daylight takes away the light but not the rising picture. The test sets no light source flag on
// the type, yet at 23 the light still changes.
TEST_F(TeleportKinds, GivesNoLightByDayOnASurfaceMapButStillAnimates)
{
    CMapObjectType* pType = MakeType(kKindTeleport, "test_tp", {10, 11, 12});
    CMapObjectType* pRise = MakeType(kKindTeleportAnim, "test_rise", {20, 21});
    Place(pType);
    cell->m_pOverlay = pRise;
    for (const int nHour : {12, 23})
    {
        SetClock(true, nHour);
        CViewSprite sprite;
        uint16_t nLight = kViewLightNeutral;
        pType->BuildSprites(object, cell, &sprite, &nLight);
        EXPECT_EQ(sprite.m_pictures[1], 20) << nHour;
        // Comparing two truth values covers both hours: neutral light is required at 12 and
        // forbidden at 23.
        EXPECT_EQ(nLight == kViewLightNeutral, nHour == 12) << nHour;
    }
}

TEST_F(TeleportKinds, OffTeleportShowsItsBaseWithoutLightSoundOrTeleporting)
{
    CMapObjectType* pType = MakeType(kKindTeleport, "test_tp", {10, 11, 12, 13});
    pType->m_pSounds[0] = StrDup("test_hum");
    CMapObjectType* pRise = MakeType(kKindTeleportAnim, "test_rise", {20});
    Place(pType);
    cell->m_pOverlay = pRise;
    object->SetTarget("test_exit");
    // The sound is asked for once while the teleport is on, so the null further down can be put
    // down to the off bit.
    EXPECT_STREQ(pType->GetAmbientSound(object, cell), "test_hum");

    object->m_nFlags |= kObjectOff;
    // At count 1 a working teleport with these slots would show 12, so picture 10 proves that the
    // off state falls back to slot 0.
    game.m_nAnimationCounterA = 1;
    CViewSprite sprite;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildSprites(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_pictures[0], 10);
    EXPECT_EQ(sprite.m_pictures[1], 0);
    EXPECT_EQ(nLight, kViewLightNeutral);
    EXPECT_EQ(pType->GetAmbientSound(object, cell), nullptr);
    // A target has been set, so it is the off bit that holds the move back.
    Event(pType, kEventStepOn);
    EXPECT_TRUE(screen->moves.empty());
}

// The type has a sound, but slot 0 alone means no frames, and without frames the sound is
// withheld.
TEST_F(TeleportKinds, TeleportWithoutFramesIsSilent)
{
    CMapObjectType* pType = MakeType(kKindTeleport, "test_tp", {10});
    pType->m_pSounds[0] = StrDup("test_hum");
    Place(pType);
    EXPECT_EQ(pType->GetAmbientSound(object, cell), nullptr);
}

// A target is an object id, or a map id and an object id joined by '#'. The flag is -1 for a move
// within the map and 1 for a move to a named map. An empty target, or one with nothing before the
// '#', moves nobody.
TEST_F(TeleportKinds, SteppingOnMovesByTheTarget)
{
    struct Case
    {
        const char* target;
        size_t nMoves;
        const char* mapId;
        const char* objectId;
        int nFlag;
    };
    const Case cases[] = {
        {"test_exit", 1, "", "test_exit", -1},
        {"test_far#test_exit", 1, "test_far", "test_exit", 1},
        {"#test_exit", 0, "", "", 0},
        {"", 0, "", "", 0},
    };
    CMapObjectType* pType = MakeType(kKindTeleport, "test_tp", {10, 11});
    Place(pType);
    for (const Case& c : cases)
    {
        // Moves pile up on the screen, so the list is emptied before each row to make moves[0]
        // belong to that row.
        screen->moves.clear();
        object->SetTarget(c.target);
        EXPECT_EQ(Event(pType, kEventStepOn), 0) << c.target;
        // ASSERT leaves the test on a mismatch, which keeps the reads of moves[0] below from
        // running on an empty list.
        ASSERT_EQ(screen->moves.size(), c.nMoves) << c.target;
        if (c.nMoves == 0)
            continue;
        EXPECT_EQ(screen->moves[0].mapId, c.mapId);
        EXPECT_EQ(screen->moves[0].objectId, c.objectId);
        EXPECT_EQ(screen->moves[0].nMode, kMoveTeleport);
        EXPECT_EQ(screen->moves[0].nFlag, c.nFlag);
    }
}

// With the off bit clear the hole shows slot 1, and with it set slot 0. Null is passed for the
// light throughout, so drawing a hole must cope without one.
TEST_F(TeleportKinds, HoleDrawsLadderOrCeiling)
{
    CMapObjectType* pType = MakeType(kKindHole, "test_hole", {10, 11});
    Place(pType);
    CViewSprite sprite;
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
    EXPECT_EQ(sprite.m_pictures[0], 11);
    EXPECT_EQ(sprite.m_palettes[0], 7);
    EXPECT_EQ(sprite.m_nTag, kTagHole);
    EXPECT_EQ(sprite.m_x[0], 0);

    object->m_nFlags |= kObjectOff;
    sprite.Clear();
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 10);

    // A ceiling hole shows slot 0 whatever its ladder state.
    pType->m_nTypeFlags |= kTypeFlagPosCeiling;
    for (const uint8_t nFlags : {uint8_t(kObjectVisible), uint8_t(kObjectVisible | kObjectOff)})
    {
        object->m_nFlags = nFlags;
        // Without clearing, the tag left by the floor hole above could still be there when tag 0
        // is checked.
        sprite.Clear();
        pType->BuildSprites(object, cell, &sprite, nullptr);
        EXPECT_EQ(sprite.m_nKind, kSpriteCeiling);
        EXPECT_EQ(sprite.m_pictures[0], 10);
        EXPECT_EQ(sprite.m_nTag, 0);
    }
}

// A ladder gives the ladder mode whatever the target. Without one the target decides: kMoveHole
// inside the map, kMoveFall to another map.
TEST_F(TeleportKinds, HoleMovesOnlyWithMayMoveThePlayer)
{
    struct Case
    {
        const char* target;
        bool bLadder;
        int nMode;
        int nFlag;
    };
    const Case cases[] = {
        {"test_below", false, kMoveHole, -1},
        {"test_below", true, kMoveLadderDown, -1},
        {"test_deep#test_below", false, kMoveFall, 1},
        {"test_deep#test_below", true, kMoveLadderDown, 1},
    };
    CMapObjectType* pType = MakeType(kKindHole, "test_hole", {10, 11});
    Place(pType);
    object->SetTarget("test_below");
    // The target is already set, so the missing move comes from the type flag that is added only
    // afterwards.
    Event(pType, kEventStepOn);
    EXPECT_TRUE(screen->moves.empty());

    pType->m_nTypeFlags |= kTypeFlagMovesPlayer;
    for (const Case& c : cases)
    {
        screen->moves.clear();
        object->SetTarget(c.target);
        // The off bit means that the ladder is away. The visible bit stays in both cases, so it
        // cannot be the cause of a difference.
        object->m_nFlags = c.bLadder ? kObjectVisible : kObjectVisible | kObjectOff;
        Event(pType, kEventStepOn);
        ASSERT_EQ(screen->moves.size(), 1u) << c.target;
        EXPECT_EQ(screen->moves[0].nMode, c.nMode) << c.target << c.bLadder;
        EXPECT_EQ(screen->moves[0].nFlag, c.nFlag) << c.target;
    }
}

// Layer 1 shows slot 1 when the state is 0 and slot 2 when it is 1, while layer 3 holds slot 0,
// the frame. No torch is named, so the light stays neutral.
TEST_F(TeleportKinds, StairShowsItsDirectionInsideTheFrame)
{
    CMapObjectType* pType = MakeType(kKindStair, "test_stair", {10, 11, 12});
    Place(pType);
    for (const bool bDown : {false, true})
    {
        object->m_nState = bDown ? 1 : 0;
        CViewSprite sprite;
        uint16_t nLight = kViewLightNeutral;
        pType->BuildSprites(object, cell, &sprite, &nLight);
        EXPECT_EQ(sprite.m_nKind, kSpriteDoor);
        EXPECT_EQ(sprite.m_pictures[1], bDown ? 12 : 11);
        EXPECT_EQ(sprite.m_x[1], 44);
        EXPECT_EQ(sprite.m_y[1], 44);
        EXPECT_EQ(sprite.m_pictures[3], 10);
        EXPECT_EQ(sprite.m_palettes[3], 7);
        EXPECT_EQ(sprite.m_nTag, kTagStair);
        EXPECT_EQ(nLight, kViewLightNeutral);
    }
    // With no open sides the same stair is tagged as standing between walls.
    screen->nOpenAtSides = 0;
    CViewSprite sprite;
    pType->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nTag, kTagStairBetweenWalls);
    EXPECT_EQ(pType->BlocksMovement(object), 1);
}

// Two torches are drawn from one animation, one frame apart, and mirrored across the frame
// picture.
TEST_F(TeleportKinds, StairTorchUsesFramesAAndANext)
{
    const uint16_t nFrame = Picture("test_frame", 200, 200);
    const uint16_t nTorch0 = Picture("test_torch0", 20, 40);
    const uint16_t nTorch1 = Picture("test_torch1", 20, 40);
    const uint16_t nTorch2 = Picture("test_torch2", 20, 40);
    CMapObjectType* pType = MakeType(kKindStair, "test_stair", {nFrame, 11, 12});
    pType->m_pAnimationId = StrDup("test_torch");
    pType->m_values[0] = 15;
    pType->m_values[1] = 25;
    // The stair refers to its torch by id, so this name must match the animation id given above.
    MakeType(kKindAnimation, "test_torch", {nTorch0, nTorch1, nTorch2});
    Place(pType);
    // Over three frames, count 2 gives 2 % 3 = 2 for layer 4 and (2 + 1) % 3 = 0 for layer 6.
    game.m_nAnimationCounterA = 2;

    CViewSprite sprite;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildSprites(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_pictures[4], nTorch2);
    EXPECT_EQ(sprite.m_palettes[4], 0);
    EXPECT_EQ(sprite.m_x[4], 15);
    EXPECT_EQ(sprite.m_y[4], 25);
    EXPECT_EQ(sprite.m_pictures[6], nTorch0);
    // The right torch keeps the same 15 pixel margin: 200 - 15 - 20 = 165.
    EXPECT_EQ(sprite.m_x[6], 200 - 15 - 20);
    EXPECT_EQ(sprite.m_y[6], 25);
    EXPECT_TRUE(nLight == 256 + 64 + 16 || nLight == 256 + 64 + 32 || nLight == 256 + 64 + 64) << nLight;
    EXPECT_STREQ(pType->GetAmbientSound(object, cell), "bsnd_fire");

    game.m_nAnimationCounterA = 3;
    // Reset so that the raised light checked below can come only from UpdateAnimation.
    nLight = kViewLightNeutral;
    pType->UpdateAnimation(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_pictures[4], nTorch0);
    EXPECT_EQ(sprite.m_pictures[6], nTorch1);
    EXPECT_GT(nLight, kViewLightNeutral);
}

TEST_F(TeleportKinds, StairTorchIsOutAndSilentByDayOnASurfaceMap)
{
    CMapObjectType* pType = MakeType(kKindStair, "test_stair", {10, 11, 12});
    pType->m_pAnimationId = StrDup("test_torch");
    MakeType(kKindAnimation, "test_torch", {20, 21});
    Place(pType);
    SetClock(true, 12);
    CViewSprite sprite;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildSprites(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_pictures[4], 0);
    EXPECT_EQ(sprite.m_pictures[6], 0);
    EXPECT_EQ(nLight, kViewLightNeutral);
    EXPECT_EQ(pType->GetAmbientSound(object, cell), nullptr);

    // A stair without a torch type is silent at any hour.
    CMapObjectType* pBare = MakeType(kKindStair, "test_bare", {10, 11, 12});
    // The surface flag from the earlier call is still set, so the bare stair is asked at night on
    // a surface map, when daylight cannot explain its silence.
    SetClock(false, 23);
    EXPECT_EQ(pBare->GetAmbientSound(object, cell), nullptr);
}

// State 0 goes up and state 1 goes down. A stair without a target moves nobody, and a target on
// another map gives flag 0 here, where teleports and holes give 1.
TEST_F(TeleportKinds, UsingAStairMovesUpOrDown)
{
    CMapObjectType* pType = MakeType(kKindStair, "test_stair", {10, 11, 12});
    Place(pType);
    Event(pType, kEventUse);
    EXPECT_TRUE(screen->moves.empty());

    object->SetTarget("test_up#test_landing");
    object->m_nFlags |= kObjectOff; // the off bit is not consulted
    Event(pType, kEventUse);
    object->m_nState = 1;
    object->SetTarget("test_landing");
    Event(pType, kEventUse);
    ASSERT_EQ(screen->moves.size(), 2u);
    EXPECT_EQ(screen->moves[0].nMode, kMoveStairUp);
    EXPECT_EQ(screen->moves[0].nFlag, 0);
    EXPECT_EQ(screen->moves[1].nMode, kMoveStairDown);
    EXPECT_EQ(screen->moves[1].objectId, "test_landing");
}

// The bridge is put in both the ground cell and the high cell, so the empty ground sprite is due
// to the level and not to a missing block. The ground build must come first, as both write to one
// sprite.
TEST_F(TeleportKinds, FootbridgeIsDrawnOnlyAtTheHighLevel)
{
    CMapObjectType* pType = MakeType(kKindFootbridge, "test_bridge", {10});
    CPalette highPalette;
    highPalette.m_nIndex = 4;
    CMapCellHigh* pHigh = map.GetHighCell(kX, kY);
    pHigh->m_pBlock = pType;
    pHigh->m_pBlockPalette = &highPalette;
    cell->m_pBlock = pType;

    CViewSprite sprite;
    pType->BuildSprites(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, 0);
    pType->BuildSpritesHigh(nullptr, pHigh, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteFootbridge);
    EXPECT_EQ(sprite.m_pictures[0], 10);
    EXPECT_EQ(sprite.m_palettes[0], 4);
    EXPECT_EQ(pType->BlocksMovement(nullptr), 0);
    EXPECT_EQ(pType->GetAmbientSoundHigh(nullptr, pHigh), nullptr);
}

TEST_F(TeleportKinds, PositionDrawsNothingAndNeverBlocks)
{
    CMapObjectType* pType = MakeType(kKindPosition, "test_pos");
    Place(pType);
    CViewSprite sprite;
    uint16_t nLight = kViewLightNeutral;
    pType->BuildSprites(object, cell, &sprite, &nLight);
    pType->UpdateAnimation(object, cell, &sprite, &nLight);
    EXPECT_EQ(sprite.m_nKind, 0);
    EXPECT_EQ(nLight, kViewLightNeutral);
    EXPECT_EQ(pType->BlocksMovement(object), 0);
    EXPECT_EQ(pType->GetAmbientSound(object, cell), nullptr);
    // The calls above must also leave the debug halt count at zero.
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
