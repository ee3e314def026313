/*
 * Checks how the block map object kinds draw, light, sound, block movement and react to use. A
 * test makes a type with MakeType, usually puts it on the fixture's cell with Place, sets flags,
 * clock or animation counter, and then reads what BuildSprites, GetAmbientSound, BlocksMovement or
 * an event produced. The fixture's map, cell, object, screen and game are shared state, so the
 * type has to be placed before Build or Event is called. Several tests run a table of cases over
 * one type, where state left by one case carries into the next unless it is set again.
 */
#include "engine/world/BlockKinds.h"

#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{

using kind_testing::KindFixture;

class BlockKinds : public testing::Test, public KindFixture
{
protected:
    // Sets the flag in both directions, so cases may go from outdoors back to indoors in any
    // order, as the lamp test does in its last case. Hours become minutes of the game clock: 23
    // gives 1380.
    void SetClock(bool bSurface, int nHour)
    {
        if (bSurface)
            map.m_nFlags |= kMapSurface;
        else
            map.m_nFlags &= static_cast<uint16_t>(~kMapSurface);
        screen->m_pViewMap = &map;
        screen->m_gameMinutes = static_cast<uint32_t>(nHour * 60);
    }

    // A kind 30 animation of the given frames as the cell's block overlay.
    CMapObjectType* SetOverlay(std::vector<uint16_t> frames)
    {
        CMapObjectType* pOverlay = MakeType(kKindAnimation, "test_anim", frames);
        pOverlay->m_nFrameCount = static_cast<uint8_t>(frames.size());
        // The index differs from the 7 that the block's own palette has in these tests, so a check
        // on palette 9 proves that the overlay's palette was used.
        overlayPalette.m_nIndex = 9;
        cell->m_pOverlay = pOverlay;
        cell->m_pOverlayPalette = &overlayPalette;
        return pOverlay;
    }

    // Each call starts from a fresh sprite, so a zero picture or kind in the result means that the
    // build left it alone. It passes the fixture's object and cell, so the type under test must
    // already be on the cell. Leaving out pLight passes null, which BuildSprites has to accept.
    CViewSprite Build(CMapObjectType* pType, uint16_t* pLight = nullptr)
    {
        CViewSprite sprite;
        pType->BuildSprites(object, cell, &sprite, pLight);
        return sprite;
    }
};

// The light amount may be any of three steps, 528, 544 or 576, so callers test for membership
// instead of one value. A light word that stayed neutral must not pass.
bool IsLit(uint16_t nLight)
{
    return nLight == 512 + 16 || nLight == 512 + 32 || nLight == 512 + 64;
}

// The casts look at the class that was really built, not at a stored kind number. Both kKindBlock
// and kKindBlockHigh must give CMapObjectTypeBlock.
TEST_F(BlockKinds, FactoryMakesTheClassOfEachKind)
{
    EXPECT_NE(dynamic_cast<CMapObjectTypeBlock*>(MakeType(kKindBlock, "test_a")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeBlock*>(MakeType(kKindBlockHigh, "test_b")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeBlockAnim*>(MakeType(kKindBlockAnim, "test_c")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeBush*>(MakeType(kKindBush, "test_d")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeTree*>(MakeType(kKindTree, "test_e")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypePillar*>(MakeType(kKindPillar, "test_f")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeFloorDecor*>(MakeType(kKindFloorDecor, "test_g")), nullptr);
    EXPECT_NE(dynamic_cast<CMapObjectTypeAmbientSound*>(MakeType(kKindAmbientSound, "test_h")), nullptr);
}

TEST_F(BlockKinds, BlockSpriteCodeFollowsZoomAndPosition)
{
    struct Case
    {
        uint16_t nFlags;
        uint16_t nCode;
        uint16_t nHeight;
    };
    // The first row sets zoom and ceiling together and expects the zoomed code, which fixes that
    // zoom wins over position. Middle and floor share one code and differ in height, 10000 against
    // 0.
    const Case cases[] = {
        {kTypeFlagZoom | kTypeFlagPosCeiling, kSpriteZoomed, 0},
        {kTypeFlagPosCeiling, kSpriteCeiling, 0},
        {kTypeFlagPosMiddle, kSpriteBlock, 10000},
        {kTypeFlagPosFloor, kSpriteBlock, 0},
    };
    CMapObjectType* pType = MakeType(kKindBlock, "test_statue", {30});
    Place(pType);
    for (const Case& c : cases)
    {
        // The flags are assigned, not added, so the position bits of the previous case cannot leak
        // into this one.
        pType->m_nTypeFlags = static_cast<uint16_t>(kTypeFlagBlock | c.nFlags);
        const CViewSprite sprite = Build(pType);
        EXPECT_EQ(sprite.m_nKind, c.nCode) << c.nFlags;
        EXPECT_EQ(sprite.m_nHeight, c.nHeight) << c.nFlags;
        EXPECT_EQ(sprite.m_pictures[0], 30);
        EXPECT_EQ(sprite.m_palettes[0], 7);
        EXPECT_EQ(sprite.m_x[0], 0x8000);
        EXPECT_EQ(sprite.m_y[0], 0x8000);
        EXPECT_EQ(sprite.m_nTag, kTagBlock);
    }
}

// Three results must agree in every case: the overlay picture, the changed light word and the
// ambient sound are all present or all absent. The still picture 30 is drawn either way.
TEST_F(BlockKinds, LightSourceBlockWithOverlayShinesIndoorsAlwaysAndOutdoorsAtNight)
{
    struct Case
    {
        bool bSurface;
        int nHour;
        bool bShines;
    };
    CMapObjectType* pType = MakeType(kKindBlock, "test_brazier", {30});
    pType->m_nTypeFlags |= kTypeFlagLightSource;
    // These two values come back as the overlay's x and y in the second sprite slot, while the
    // block itself stays in slot 0.
    pType->m_values[0] = 3;
    pType->m_values[1] = 4;
    pType->m_pSounds[0] = StrDup("test_crackle");
    SetOverlay({40, 41, 42});
    Place(pType);
    // With three overlay frames, counter 4 selects frame 4 % 3 = 1, which is picture 41.
    game.m_nAnimationCounterA = 4;
    for (const Case& c : {Case{false, 12, true}, Case{true, 12, false}, Case{true, 2, true}})
    {
        SetClock(c.bSurface, c.nHour);
        uint16_t nLight = kViewLightNeutral;
        const CViewSprite sprite = Build(pType, &nLight);
        EXPECT_EQ(sprite.m_pictures[0], 30);
        EXPECT_EQ(sprite.m_pictures[1], c.bShines ? 41 : 0) << c.bSurface << c.nHour;
        EXPECT_EQ(IsLit(nLight), c.bShines) << nLight;
        EXPECT_EQ(pType->GetAmbientSound(object, cell) != nullptr, c.bShines);
        // An overlay that does not shine leaves slot 1 without a picture, so its palette and
        // position are not checked.
        if (!c.bShines)
            continue;
        EXPECT_EQ(sprite.m_palettes[1], 9);
        EXPECT_EQ(sprite.m_x[1], 3);
        EXPECT_EQ(sprite.m_y[1], 4);
    }
}

// The off flag acts differently on the two kinds. A plain block keeps picture 30 and loses its
// overlay and sound, while an animated block leaves the sprite's kind and picture at zero and is
// silent too.
TEST_F(BlockKinds, OffBlockShowsItsStillPictureButOffAnimatedBlockIsNotDrawn)
{
    CMapObjectType* pBlock = MakeType(kKindBlock, "test_block", {30});
    pBlock->m_pSounds[0] = StrDup("test_crackle");
    SetOverlay({40, 41});
    Place(pBlock);
    object->m_nFlags |= kObjectOff;
    uint16_t nLight = kViewLightNeutral;
    CViewSprite sprite = Build(pBlock, &nLight);
    EXPECT_EQ(sprite.m_pictures[0], 30);
    EXPECT_EQ(sprite.m_pictures[1], 0);
    EXPECT_EQ(pBlock->GetAmbientSound(object, cell), nullptr);

    CMapObjectType* pAnim = MakeType(kKindBlockAnim, "test_flame", {50, 51});
    pAnim->m_nFrameCount = 2;
    pAnim->m_pSounds[0] = StrDup("test_crackle");
    // The type is swapped directly in the cell instead of through Place, so the same object, with
    // its off flag still set, now belongs to the animated block.
    cell->m_pBlock = pAnim;
    sprite = Build(pAnim, &nLight);
    EXPECT_EQ(sprite.m_nKind, 0);
    EXPECT_EQ(sprite.m_pictures[0], 0);
    EXPECT_EQ(pAnim->GetAmbientSound(object, cell), nullptr);
}

TEST_F(BlockKinds, AnimatedBlockRunsItsFrames)
{
    CMapObjectType* pType = MakeType(kKindBlockAnim, "test_flame", {50, 51, 52});
    pType->m_nFrameCount = 3;
    pType->m_nTypeFlags |= kTypeFlagPosMiddle;
    Place(pType);
    // Four steps over three frames cover the wrap: the pictures are 50, 51, 52 and then 50 again.
    for (uint32_t a = 0; a < 4; ++a)
    {
        game.m_nAnimationCounterA = a;
        const CViewSprite sprite = Build(pType);
        EXPECT_EQ(sprite.m_pictures[0], 50 + a % 3);
        EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
        EXPECT_EQ(sprite.m_nHeight, 10000);
        EXPECT_EQ(sprite.m_nTag, kTagBlock);
    }
}

// Two rules are kept apart here. The lamp's own frames stand still at noon both indoors and
// outdoors, but the attached animation disappears at noon outdoors only. The light word stays
// neutral in all four cases, unlike that of a light source block with an overlay.
TEST_F(BlockKinds, LightSourceAnimatedBlockRestsByDayAnywhereButHidesItsAnimationOnlyOutdoors)
{
    struct Case
    {
        bool bSurface;
        int nHour;
        uint16_t nFrame;
        uint16_t nAnimation;
    };
    CMapObjectType* pType = MakeType(kKindBlockAnim, "test_lamp", {50, 51, 52});
    pType->m_nFrameCount = 3;
    pType->m_nTypeFlags |= kTypeFlagLightSource;
    // The lamp names its animation by id, and the type with that id is made just below. Picture 60
    // or 61 in slot 1 can therefore only come from that type.
    pType->m_pAnimationId = StrDup("test_sparks");
    CMapObjectType* pSparks = MakeType(kKindAnimation, "test_sparks", {60, 61});
    pSparks->m_nFrameCount = 2;
    Place(pType);
    // Counter 1 gives lamp frame 1 % 3 = 1, picture 51, and sparks frame 1 % 2 = 1, picture 61. A
    // resting lamp shows 50 instead, so the two states can be told apart.
    game.m_nAnimationCounterA = 1;
    const Case cases[] = {
        {false, 12, 50, 61},
        {true, 12, 50, 0},
        {true, 23, 51, 61},
        {false, 23, 51, 61},
    };
    for (const Case& c : cases)
    {
        SetClock(c.bSurface, c.nHour);
        uint16_t nLight = kViewLightNeutral;
        const CViewSprite sprite = Build(pType, &nLight);
        EXPECT_EQ(sprite.m_pictures[0], c.nFrame) << c.bSurface << c.nHour;
        EXPECT_EQ(sprite.m_pictures[1], c.nAnimation) << c.bSurface << c.nHour;
        EXPECT_EQ(sprite.m_palettes[1], 0);
        EXPECT_EQ(nLight, kViewLightNeutral);
    }
}

// The position changes between builds, so the test checks a range and not exact values. With the
// centre at 32768, the limits 32268 and 33267 allow offsets from -500 to 499 on both axes.
TEST_F(BlockKinds, BushMovesAroundTheCentreEachBuild)
{
    CMapObjectType* pType = MakeType(kKindBush, "test_bush", {30});
    Place(pType);
    std::set<std::pair<int, int>> places;
    for (int i = 0; i < 10; ++i)
    {
        const CViewSprite sprite = Build(pType);
        EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
        EXPECT_EQ(sprite.m_nTag, kTagBush);
        EXPECT_GE(sprite.m_x[0], 32268);
        EXPECT_LE(sprite.m_x[0], 33267);
        EXPECT_GE(sprite.m_y[0], 32268);
        EXPECT_LE(sprite.m_y[0], 33267);
        places.insert({sprite.m_x[0], sprite.m_y[0]});
    }
    // Two different places among the ten builds are enough to show that the bush moves.
    EXPECT_GT(places.size(), 1u);
}

TEST_F(BlockKinds, TreeAndPillarSprites)
{
    CMapObjectType* pTree = MakeType(kKindTree, "test_tree", {30});
    CMapObjectType* pPillar = MakeType(kKindPillar, "test_pillar", {31});
    CViewSprite sprite;
    // Both kinds are built with a null object and a null light word, so drawing them must not
    // depend on either.
    pTree->BuildSprites(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
    EXPECT_EQ(sprite.m_pictures[0], 30);
    EXPECT_EQ(sprite.m_x[0], 0x8000);
    EXPECT_EQ(sprite.m_nTag, kTagTree);
    // The sprite is reused, so without this the pillar checks could pass on values left by the
    // tree.
    sprite.Clear();
    pPillar->BuildSprites(nullptr, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpritePillar);
    EXPECT_EQ(sprite.m_pictures[0], 31);
    EXPECT_EQ(sprite.m_palettes[0], 7);
    EXPECT_EQ(sprite.m_nTag, kTagPillar);
}

// A kind that can block does so when its type has the flag and its object is not hidden, and a
// null object counts as not hidden. Pillar, floor decoration and ambient sound return 0 even with
// the flag set.
TEST_F(BlockKinds, BlocksMovementWhenFlaggedAndVisible)
{
    struct Case
    {
        int nKind;
        bool bFlag;
        int nObject; // 0 none, 1 visible, 2 hidden
        int nWant;
    };
    const Case cases[] = {
        {kKindBlock, true, 0, 1},      {kKindBlock, true, 1, 1},        {kKindBlock, true, 2, 0},
        {kKindBlock, false, 1, 0},     {kKindBlockAnim, true, 1, 1},    {kKindBush, true, 2, 0},
        {kKindTree, true, 0, 1},       {kKindTree, false, 0, 0},        {kKindPillar, true, 1, 0},
        {kKindFloorDecor, true, 1, 0}, {kKindAmbientSound, true, 0, 0},
    };
    CMapObject visible;
    CMapObject hidden;
    // Clearing all flags removes the visible bit that a newly made object has.
    hidden.m_nFlags = 0;
    for (const Case& c : cases)
    {
        CMapObjectType* pType = MakeType(c.nKind, "test_block");
        if (c.bFlag)
            pType->m_nTypeFlags |= kTypeFlagBlocksMovement;
        CMapObject* pObject = c.nObject == 0 ? nullptr : c.nObject == 1 ? &visible : &hidden;
        EXPECT_EQ(pType->BlocksMovement(pObject), c.nWant) << c.nKind << c.bFlag << c.nObject;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(BlockKinds, UsingABlockMovesOnlyWithMayMoveThePlayer)
{
    CMapObjectType* pType = MakeType(kKindBlock, "test_well", {30});
    pType->m_nDefaultMoveMode = kMoveLadderDown;
    Place(pType);
    // This copies the type's default move mode into the low three bits of the object's state. The
    // move recorded later carries that mode.
    pType->InitAutoObject(object);
    EXPECT_EQ(object->m_nState & 7, kMoveLadderDown);
    // The part before the # becomes the map id of the move.
    object->SetTarget("test_below#test_bottom");
    Event(pType, kEventUse);
    EXPECT_TRUE(screen->moves.empty());

    // The same object and target are used again, so the type flag alone makes the difference
    // between no move and one move.
    pType->m_nTypeFlags |= kTypeFlagMovesPlayer;
    Event(pType, kEventUse);
    ASSERT_EQ(screen->moves.size(), 1u);
    EXPECT_EQ(screen->moves[0].mapId, "test_below");
    EXPECT_EQ(screen->moves[0].nMode, kMoveLadderDown);
    EXPECT_EQ(screen->moves[0].nFlag, 0);
}

TEST_F(BlockKinds, FloorDecorationAnimatesFromTwoFrames)
{
    struct Case
    {
        std::vector<uint16_t> frames;
        bool bOff;
        uint16_t nWant;
        bool bSound;
    };
    // Rows two and three both show the first picture without sound, for different reasons: one
    // object is off, the other has a single frame and so nothing to animate.
    const Case cases[] = {
        {{50, 51, 52}, false, 52, true},
        {{50, 51, 52}, true, 50, false},
        {{50}, false, 50, false},
    };
    // Counter 5 over three frames gives 5 % 3 = 2, which is picture 52.
    game.m_nAnimationCounterA = 5;
    for (const Case& c : cases)
    {
        CMapObjectType* pType = MakeType(kKindFloorDecor, "test_decor", c.frames);
        pType->m_nFrameCount = static_cast<uint8_t>(c.frames.size());
        pType->m_pSounds[0] = StrDup("test_bubble");
        Place(pType);
        if (c.bOff)
            object->m_nFlags |= kObjectOff;
        const CViewSprite sprite = Build(pType);
        EXPECT_EQ(sprite.m_nKind, kSpriteFloorDecor);
        EXPECT_EQ(sprite.m_nTag, kTagFloorDecor);
        EXPECT_EQ(sprite.m_pictures[0], c.nWant) << c.frames.size() << c.bOff;
        EXPECT_EQ(pType->GetAmbientSound(object, cell) != nullptr, c.bSound);
    }
}

// The type has a sound name set, yet GetAmbientSound must return null for it, and a build must
// leave both the sprite kind and the light word untouched.
TEST_F(BlockKinds, AmbientSoundSpotDrawsNothing)
{
    CMapObjectType* pType = MakeType(kKindAmbientSound, "test_wind");
    pType->m_pSounds[0] = StrDup("test_howl");
    Place(pType);
    uint16_t nLight = kViewLightNeutral;
    const CViewSprite sprite = Build(pType, &nLight);
    EXPECT_EQ(sprite.m_nKind, 0);
    EXPECT_EQ(nLight, kViewLightNeutral);
    EXPECT_EQ(pType->GetAmbientSound(object, cell), nullptr);
}

} // namespace
