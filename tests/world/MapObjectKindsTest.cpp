/*
 * Checks which class the type factory makes for a kind, and how the helpers in the kinds namespace
 * turn a type plus a counter, a clock or a target text into a result. The tests take their game,
 * cell, map and recording screen from KindFixture, call the code directly and read the outcome
 * from the return value, the light word or the moves the screen recorded. The last test uses a
 * trap that was never given a game.
 */
#include "engine/world/MapObjectKinds.h"

#include "engine/world/ContainerKinds.h"
#include "engine/world/DoorKinds.h"
#include "engine/world/SwitchKinds.h"
#include "engine/world/TrapKinds.h"
#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <typeinfo>

using kind_testing::KindFixture;

namespace
{

class MapObjectKinds : public ::testing::Test, public KindFixture
{
};

// Instantiated as a plain function pointer for the case table. The cast also succeeds for classes
// derived from T, so it does not prove the exact class.
template <class T> bool IsA(CMapObjectType* pType)
{
    return dynamic_cast<T*>(pType) != nullptr;
}

TEST_F(MapObjectKinds, TheFactoryMakesEachKindItsClass)
{
    struct Case
    {
        int nKind;
        bool (*isA)(CMapObjectType*);
    };
    const Case cases[] = {
        {kKindFlower, IsA<CMapObjectTypeFlower>},
        {kKindContainer, IsA<CMapObjectTypeContainer>},
        {kKindLever, IsA<CMapObjectTypeLever>},
        {kKindShelf, IsA<CMapObjectTypeShelf>},
        {kKindDoor, IsA<CMapObjectTypeDoor>},
        {kKindDoorHigh, IsA<CMapObjectTypeDoor>},
        {kKindGroup, IsA<CMapObjectTypeGroup>},
        {kKindSecretSwitch, IsA<CMapObjectTypeSecretSwitch>},
        {kKindFloorSwitch, IsA<CMapObjectTypeFloorSwitch>},
        {kKindStand, IsA<CMapObjectTypeStand>},
        {kKindWeb, IsA<CMapObjectTypeWeb>},
        {kKindWallOfForce, IsA<CMapObjectTypeWallOfForce>},
        {kKindTrap, IsA<CMapObjectTypeTrap>},
    };
    for (const Case& c : cases)
    {
        CMapObjectType* pType = game.m_MapObjectTypes.CreateType(c.nKind, true);
        ASSERT_NE(pType, nullptr);
        EXPECT_TRUE(c.isA(pType)) << c.nKind;
        EXPECT_EQ(pType->m_nKind, c.nKind);
        EXPECT_EQ(pType->m_nTypeFlags, game.m_MapObjectTypes.GetDefaultTypeFlags(c.nKind));
        // The type was never passed to AddType, so the test still owns it.
        delete pType;
    }
}

TEST_F(MapObjectKinds, PictureLendingKindsArePlainTypesThatDrawNothing)
{
    for (int nKind : {kKindTextureMask, kKindTextureAnim, kKindDoorInner, kKindDoorHighInner, kKindAnimation,
                      kKindDoorOpener, kKindTeleportAnim})
    {
        CMapObjectType* pType = MakeType(nKind, "test_part", {5, 6});
        // typeid of the dereferenced pointer gives the runtime class, so a subclass fails here
        // where a dynamic_cast would pass.
        EXPECT_EQ(typeid(*pType), typeid(CMapObjectType)) << nKind;
        CViewSprite sprite;
        uint16_t nLight = kViewLightNeutral;
        pType->BuildSprites(nullptr, cell, &sprite, &nLight);
        EXPECT_EQ(sprite.m_nKind, 0);
        EXPECT_EQ(sprite.m_pictures[0], 0);
        EXPECT_EQ(nLight, kViewLightNeutral);
    }
}

TEST_F(MapObjectKinds, ALightSourceLiftsANeutralWordOnceAndThenFlickers)
{
    CMapObjectType* pType = MakeType(kKindBlockAnim, "test_lamp");
    // Over 200 calls all three steps, 16, 32 and 64, must turn up and no other value may. A
    // neutral word is first raised to 512, giving 528, 544 or 576; 300 keeps its base and gives
    // 316, 332 or 364.
    std::set<int> neutral;
    std::set<int> lit;
    for (int i = 0; i < 200; ++i)
    {
        uint16_t nLight = kViewLightNeutral;
        kinds::AddLight(*pType, &nLight);
        neutral.insert(nLight);
        nLight = 300;
        kinds::AddLight(*pType, &nLight);
        lit.insert(nLight);
    }
    EXPECT_EQ(neutral, (std::set<int>{512 + 16, 512 + 32, 512 + 64}));
    EXPECT_EQ(lit, (std::set<int>{300 + 16, 300 + 32, 300 + 64}));
}

TEST_F(MapObjectKinds, MovementTargetsChooseBetweenEnteringAndAsking)
{
    CMapObjectType* pType = MakeType(kKindTeleport, "test_gate");
    struct Case
    {
        const char* target;
        const char* objectId; // null: nothing moves
        const char* prompt;   // null: entered without asking
    };
    // The text before # names the destination and the rest is the question. A # with nothing after
    // it still asks, with an empty text; nothing before it means no move.
    const Case cases[] = {
        {"test_gate2", "test_gate2", nullptr},
        {"test_exit#Climb down the well?", "test_exit", "Climb down the well?"},
        {"test_exit#", "test_exit", ""},
        {"#Climb down?", nullptr, nullptr},
        {"", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        screen->moves.clear();
        kinds::MoveToTarget(*pType, c.target, kMoveTeleport, 1);
        const char* pTarget = c.target ? c.target : "null";
        if (!c.objectId)
        {
            EXPECT_TRUE(screen->moves.empty()) << pTarget;
            continue;
        }
        ASSERT_EQ(screen->moves.size(), 1u) << pTarget;
        const kind_testing::ScreenDouble::Move& move = screen->moves[0];
        EXPECT_EQ(move.Target(), c.objectId) << pTarget;
        EXPECT_EQ(move.nMode, kMoveTeleport) << pTarget;
        // The 1 passed to MoveToTarget reaches the screen only with a move that asks; a direct
        // entry records -1 instead.
        if (c.prompt)
        {
            EXPECT_EQ(move.Prompt(), c.prompt) << pTarget;
            EXPECT_EQ(move.nFlag, 1) << "the step back on No is passed on";
        }
        else
            EXPECT_EQ(move.nFlag, -1) << "entered at once: " << pTarget;
    }
}

TEST_F(MapObjectKinds, TheNightRuleHoldsOnlyOnTheSurfaceByDay)
{
    CMapObjectType* pType = MakeType(kKindBlock, "test_block");
    CMapArea surface;
    surface.SetGame(&game);
    surface.Create("test_fields", "Fields", true);
    struct Case
    {
        CMapArea* pMap;
        uint32_t nHour;
        bool bDayOnSurface;
    };
    // Of the hours tried, 6 and 21 are still day: 21 * 60 = 1260 minutes passes, 22 * 60 = 1320
    // does not. The fixture's map and a missing map fail even at noon.
    for (const Case& c : {Case{&surface, 12, true}, Case{&surface, 6, true}, Case{&surface, 21, true},
                          Case{&surface, 22, false}, Case{&surface, 5, false}, Case{&map, 12, false},
                          Case{nullptr, 12, false}})
    {
        screen->m_pViewMap = c.pMap;
        screen->m_gameMinutes = c.nHour * 60;
        EXPECT_EQ(kinds::IsDayOnSurface(*pType), c.bDayOnSurface) << c.nHour;
    }
    // surface is a local and goes away before the fixture, so the screen must not keep pointing at
    // it.
    screen->m_pViewMap = nullptr;
}

TEST_F(MapObjectKinds, FramesFollowTheCounterModuloTheSlots)
{
    CMapObjectType* pType = MakeType(kKindWallOfForce, "test_force", {7, 8, 9});
    // Counter 4 with three slots gives 4 % 3 = 1, the second slot. The optional last argument
    // replaces the slot count: 5 % 2 = 1 gives 8, where 5 % 3 would give 9. A count of 0, or a
    // type without slots, gives 0.
    EXPECT_EQ(kinds::FrameAt(*pType, 0), 7);
    EXPECT_EQ(kinds::FrameAt(*pType, 4), 8);
    EXPECT_EQ(kinds::FrameAt(*pType, 0xFFFFFFFFu), 7) << "2^32 - 1 is a multiple of 3";
    EXPECT_EQ(kinds::FrameAt(*pType, 5, 2), 8);
    EXPECT_EQ(kinds::FrameAt(*pType, 5, 0), 0);
    EXPECT_EQ(kinds::FrameAt(*MakeType(kKindWallOfForce, "test_empty"), 5), 0);
}

TEST_F(MapObjectKinds, ATypeWithoutAGameDoesNothing)
{
    CMapObjectTypeTrap trap;
    CMapObject object;
    object.m_nFlags = kObjectVisible;
    int nChanged = 0;
    EXPECT_EQ(trap.OnEvent(kEventStepOn, nullptr, &object, nullptr, 0, 0, &nChanged), 0);
    uint16_t nLight = kViewLightNeutral;
    kinds::AddLight(trap, &nLight);
    // Without a game the neutral word is still raised to 512, but the step is the lowest one.
    EXPECT_EQ(nLight, 512 + 16);
    EXPECT_EQ(kinds::VolumeAt(trap, 3, 3), kSoundVolumeFull);
    EXPECT_FALSE(kinds::IsDayOnSurface(trap));
    kinds::QueueMessage(trap, "text", nullptr);
    kinds::MoveToTarget(trap, "test_a#test_b", 0, 0);
}

} // namespace
