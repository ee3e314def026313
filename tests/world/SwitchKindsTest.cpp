/*
 * Checks the three kinds of switch: how they start, what they draw in each state and which events
 * change them. The state is a single flag bit of the placed object, so the tests set m_nFlags
 * directly, then call a drawing method or send an event and look at the result. Levers and secret
 * switches sit on a wall face prepared by MakeWallSwitch, while floor switches are put into the
 * cell with the fixture's Place.
 */
#include "engine/world/SwitchKinds.h"

#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>

using kind_testing::KindFixture;

namespace
{
constexpr uint8_t kOn = kObjectVisible;
// An object that is off stays visible; the two states differ only in the kObjectOff bit.
constexpr uint8_t kOff = kObjectVisible | kObjectOff;

class SwitchKinds : public ::testing::Test, public KindFixture
{
protected:
    // Puts the switch on face 1 of the cell and links that face to a new object. A second call
    // replaces the type and the object on the face, so a loop can use it for one kind after
    // another.
    CMapObjectType* MakeWallSwitch(int nKind)
    {
        CMapObjectType* pType = MakeType(nKind, "test_switch", {31, 32, 33, 34});
        // These two values come back as the last arguments of PackWallPlacement in the drawing
        // tests, in the order 12, 8.
        pType->m_values[3] = 8;
        pType->m_values[4] = 12;
        object = map.CreateMapObject(kObjectClassObject, kX, kY);
        cell->m_pWalls[1] = pType;
        cell->m_faceObjects[1] = object->m_nId;
        facePalette.m_nIndex = 4;
        cell->m_pWallPalettes[1] = &facePalette;
        return pType;
    }

    // A member rather than a local, because the cell keeps its address after MakeWallSwitch
    // returns.
    CPalette facePalette;
    CViewWallSprites wall;
};

TEST_F(SwitchKinds, EverySwitchStartsOff)
{
    for (int nKind : {kKindLever, kKindSecretSwitch, kKindFloorSwitch})
    {
        CMapObjectType* pType = MakeType(nKind, "test_switch", {1, 2});
        CMapObject* pObject = map.CreateMapObject(kObjectClassObject, kX, kY);
        pType->InitAutoObject(pObject);
        // The object class shares the flag byte with the state. The initial flags must match the
        // current ones.
        EXPECT_EQ(pObject->m_nFlags, kOff | kObjectClassObject) << nKind;
        EXPECT_EQ(pObject->m_nInitialFlags, kOff | kObjectClassObject) << nKind;
        EXPECT_EQ(pType->GetAmbientSound(pObject, cell), nullptr);
    }
}

TEST_F(SwitchKinds, LeverShowsItsStateOnTheFaceWithItsWallCode)
{
    CMapObjectType* pLever = MakeWallSwitch(kKindLever);
    for (uint8_t nFlags : {kOn, kOff})
    {
        object->m_nFlags = nFlags;
        // Clears what the previous state drew, so old values cannot satisfy the checks.
        wall.Clear(-1);
        pLever->BuildWallSprites(object, cell, 1, &wall, nullptr);
        const bool bOff = nFlags == kOff;
        const uint16_t nFront = bOff ? 32 : 31;
        EXPECT_EQ(wall.m_pictures[3], nFront) << "seen in direction (1 + 2) & 3";
        EXPECT_EQ(wall.m_pictures2[3], bOff ? 34 : 33);
        EXPECT_EQ(wall.m_palettes[3], 4);
        EXPECT_EQ(wall.m_codes[3], 23);
        // The lever sets the top bit on top of the packed placement; the secret switch below has
        // the same placement without it.
        EXPECT_EQ(wall.m_placement[3], pLever->PackWallPlacement(1, nFront, 12, 8) | 0x8000);
        EXPECT_EQ(wall.m_pictures[1], 0) << "other directions untouched";
    }
}

TEST_F(SwitchKinds, SecretSwitchShowsItsSidePictureInBothStatesAndNoCode)
{
    CMapObjectType* pSwitch = MakeWallSwitch(kKindSecretSwitch);
    for (uint8_t nFlags : {kOn, kOff})
    {
        object->m_nFlags = nFlags;
        wall.Clear(-1);
        pSwitch->BuildWallSprites(object, cell, 1, &wall, nullptr);
        // The reverse of the lever: the first picture belongs to the off state and the second to
        // the on state.
        const uint16_t nFront = nFlags == kOff ? 31 : 32;
        EXPECT_EQ(wall.m_pictures[3], nFront);
        EXPECT_EQ(wall.m_pictures2[3], 33);
        EXPECT_EQ(wall.m_codes[3], 0);
        EXPECT_EQ(wall.m_placement[3], pSwitch->PackWallPlacement(1, nFront, 12, 8));
    }
}

TEST_F(SwitchKinds, UseTogglesLeverAndSecretSwitch)
{
    for (int nKind : {kKindLever, kKindSecretSwitch})
    {
        CMapObjectType* pType = MakeWallSwitch(nKind);
        object->m_nFlags = kOff;
        EXPECT_EQ(Event(pType, kEventUse), 1);
        EXPECT_EQ(object->m_nFlags, kOn);
        EXPECT_EQ(Event(pType, kEventUse), 1);
        EXPECT_EQ(object->m_nFlags, kOff);
        // An event that is not handled returns 0 and leaves the state alone.
        EXPECT_EQ(Event(pType, kEventHit), 0) << "other events go to the base";
        EXPECT_EQ(object->m_nFlags, kOff);
    }
}

TEST_F(SwitchKinds, FloorSwitchFollowsThePartyAndTheWeightLeftOnIt)
{
    struct Case
    {
        uint8_t nBefore;
        int nEvent;
        int nWeight;
        uint8_t nAfter;
    };
    // Stepping on turns the switch on. Stepping off keeps it on only if at least 1000 of weight
    // remains: 999 releases it, 1000 holds it. Weight alone never turns it on, as the last case
    // shows with 5000.
    const Case cases[] = {
        {kOff, kEventStepOn, 0, kOn},      {kOn, kEventStepOn, 0, kOn},    {kOn, kEventStepOff, 999, kOff},
        {kOn, kEventStepOff, 1000, kOn},   {kOff, kEventStepOff, 0, kOff}, {kOn, kEventStepOff, 0, kOff},
        {kOff, kEventStepOff, 5000, kOff},
    };
    CMapObjectType* pSwitch = MakeType(kKindFloorSwitch, "test_plate", {41, 42});
    Place(pSwitch);
    for (const Case& c : cases)
    {
        object->m_nFlags = c.nBefore;
        screen->nPileWeight = c.nWeight;
        EXPECT_EQ(Event(pSwitch, c.nEvent), 1) << "a step always reports a change";
        EXPECT_EQ(object->m_nFlags, c.nAfter) << c.nEvent << " " << c.nWeight;
    }
    object->m_nFlags = kOn;
    // The floor switch reacts to steps only, and being on does not make it an obstacle.
    EXPECT_EQ(Event(pSwitch, kEventUse), 0);
    EXPECT_EQ(pSwitch->BlocksMovement(object), 0);
}

TEST_F(SwitchKinds, FloorSwitchDrawsThePictureOfItsState)
{
    CMapObjectType* pSwitch = MakeType(kKindFloorSwitch, "test_plate", {41, 42});
    Place(pSwitch);
    for (uint8_t nFlags : {kOn, kOff})
    {
        object->m_nFlags = nFlags;
        CViewSprite sprite;
        pSwitch->BuildSprites(object, cell, &sprite, nullptr);
        EXPECT_EQ(sprite.m_nKind, kSpriteBlock);
        // The first picture is the on state, as with the lever.
        EXPECT_EQ(sprite.m_pictures[0], nFlags == kOn ? 41 : 42);
        EXPECT_EQ(sprite.m_palettes[0], 7);
        EXPECT_EQ(sprite.m_x[0], 0x8000);
        EXPECT_EQ(sprite.m_y[0], 0x8000);
        EXPECT_EQ(sprite.m_nTag, 17);
    }
}

} // namespace
