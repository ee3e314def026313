/*
 * Checks traps, webs and walls of force: what stepping on, hitting and using them does, how they
 * animate, and when they block or sound. The trap tests drive a small state machine: an event
 * springs the trap, and each UpdateAnimation call then moves the phase kept in the top four bits
 * of the object's state. Whether the party still stands in the cell also matters, so tests set the
 * screen's party cell by hand. Webs and walls of force depend on the object's flags, and the off
 * bit both opens the way and changes the drawing.
 */
#include "engine/world/TrapKinds.h"

#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>
#include <vector>

using kind_testing::KindFixture;

namespace
{
constexpr uint8_t kOn = kObjectVisible;
// Off keeps the visible bit, so tests that swap kOn for kOff change one bit.
constexpr uint8_t kOff = kObjectVisible | kObjectOff;

// The phase fills bits 12 to 15 of the state, so 0x153F reads as phase 1.
int PhaseOf(const CMapObject* pObject)
{
    return pObject->m_nState >> 12;
}

class TrapKinds : public ::testing::Test, public KindFixture
{
protected:
    // A trap with damage level n (in tens) where the party stands.
    CMapObjectType* MakeTrap(int nDamageTens)
    {
        CMapObjectType* pTrap = MakeType(kKindTrap, "test_trap", {101, 102});
        Place(pTrap);
        object->m_nFlags = kOn;
        // Damage 5 gives 0x053F: phase 0, damage in bits 8 to 11, and a filler of 0x3F that shows
        // up any change to the low bits. Damage must stay within 0 to 15 or it would run into the
        // phase.
        object->m_nState = static_cast<uint16_t>(nDamageTens << 8 | 0x3F);
        screen->pPartyCell = cell;
        return pTrap;
    }

    CViewSprite sprite;
};

TEST_F(TrapKinds, SteppingOnATrapHurtsByItsDamageLessTheArmour)
{
    CMapObjectType* pTrap = MakeTrap(5);
    player->nArmorClass = 20;
    EXPECT_EQ(Event(pTrap, kEventStepOn), 0) << "the change flag is left alone";
    ASSERT_EQ(player->damage.size(), 1u);
    // Level 5 means 50 points, and armour 20 leaves 30.
    EXPECT_EQ(player->damage[0], std::make_pair(30, -1));
    EXPECT_EQ(PhaseOf(object), 1);
    EXPECT_EQ(object->m_nState & 0x0FFF, 5 << 8 | 0x3F) << "the low twelve bits stay";
}

// Damage 3 is 30 points, which armour 30 cancels exactly, so a random graze is all that can
// remain.
TEST_F(TrapKinds, ArmourAboveTheDamageLeavesAGrazeOfAtMostFour)
{
    CMapObjectType* pTrap = MakeTrap(3);
    player->nArmorClass = 30;
    // With Random(n) giving 0 to n - 1, a step is harmless with chance 0.51 + 0.49 / 5 = 0.608, or
    // about 243 times in 400. The bounds below leave wide room around that. No animation runs
    // between the steps, so a sprung trap can hurt again.
    int nStepsWithoutHarm = 0;
    for (int i = 0; i < 400; ++i)
    {
        const size_t nBefore = player->damage.size();
        Event(pTrap, kEventStepOn);
        // A harmless step adds no entry, so an unchanged length is how it is counted.
        if (player->damage.size() == nBefore)
            ++nStepsWithoutHarm;
    }
    for (const auto& hit : player->damage)
    {
        EXPECT_GE(hit.first, 1);
        EXPECT_LE(hit.first, 4);
    }
    // Half the steps and a little more do no harm: 0 from Random(100) <= 50, and Random(5) giving 0.
    EXPECT_GT(nStepsWithoutHarm, 200);
    EXPECT_LT(nStepsWithoutHarm, 340);
}

TEST_F(TrapKinds, ADisarmedTrapNeitherHurtsNorSprings)
{
    CMapObjectType* pTrap = MakeTrap(9);
    object->m_nFlags = kOff;
    Event(pTrap, kEventStepOn);
    EXPECT_TRUE(player->damage.empty());
    EXPECT_EQ(PhaseOf(object), 0);
}

// The event sets phase 1 and each update adds one, so six updates show the spikes and the seventh
// puts the trap back to rest.
TEST_F(TrapKinds, ASprungTrapShowsSixSpikeFramesThenRests)
{
    CMapObjectType* pTrap = MakeTrap(0);
    // Facing 90 selects row 1 of the spot tables, which place the four spikes.
    screen->m_facing = 90;
    pTrap->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, kSpriteTrap);
    EXPECT_EQ(sprite.m_pictures[0], 101);
    EXPECT_EQ(sprite.m_nTag, 39);

    Event(pTrap, kEventStepOn);
    const std::vector<int16_t> heights = {-8000, -10000, -15000, -20000, -25000, -30000};
    for (size_t i = 0; i < heights.size(); ++i)
    {
        pTrap->UpdateAnimation(object, cell, &sprite, nullptr);
        // The cast reads the 16 bits as signed, so a stored 57536 compares as -8000.
        EXPECT_EQ(static_cast<int16_t>(sprite.m_nHeight), heights[i]) << i;
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(sprite.m_pictures[j], 102) << j;
            EXPECT_EQ(sprite.m_palettes[j], 7) << j;
            EXPECT_EQ(sprite.m_x[j], screen->m_spotTableA[1][j]) << j;
            EXPECT_EQ(sprite.m_y[j], screen->m_spotTableB[1][j]) << j;
        }
    }
    // Fixed numbers for the first spike, so that the comparison with the tables cannot pass on
    // tables left empty.
    EXPECT_EQ(sprite.m_x[0], 18000);
    EXPECT_EQ(sprite.m_y[0], 14000);
    pTrap->UpdateAnimation(object, cell, &sprite, nullptr);
    EXPECT_EQ(PhaseOf(object), 0);
    EXPECT_EQ(sprite.m_pictures[0], 101);
    EXPECT_EQ(sprite.m_pictures[1], 0);
    EXPECT_EQ(sprite.m_nHeight, 0);
    pTrap->UpdateAnimation(object, cell, &sprite, nullptr);
    EXPECT_EQ(PhaseOf(object), 0) << "resting: nothing more";
}

TEST_F(TrapKinds, LeavingASprungTrapResetsItAtTheNextStep)
{
    CMapObjectType* pTrap = MakeTrap(0);
    Event(pTrap, kEventStepOn);
    pTrap->UpdateAnimation(object, cell, &sprite, nullptr);
    pTrap->UpdateAnimation(object, cell, &sprite, nullptr);
    EXPECT_EQ(PhaseOf(object), 3);
    // The party leaves at phase 3, and the next update drops the remaining spike frames.
    screen->pPartyCell = nullptr;
    pTrap->UpdateAnimation(object, cell, &sprite, nullptr);
    EXPECT_EQ(PhaseOf(object), 0);
    EXPECT_EQ(sprite.m_pictures[0], 101);
    EXPECT_EQ(sprite.m_nHeight, 0);
    EXPECT_EQ(pTrap->BlocksMovement(object), 0);
}

TEST_F(TrapKinds, WebsAndWallsOfForceBlockOnlyWhileVisibleAndUp)
{
    struct Case
    {
        uint8_t nFlags;
        int nBlocks;
    };
    for (int nKind : {kKindWeb, kKindWallOfForce})
    {
        CMapObjectType* pType = MakeType(nKind, "test_barrier", {111, 112});
        Place(pType);
        for (const Case& c : {Case{kOn, 1}, Case{kOff, 0}, Case{0, 0}, Case{kObjectOff, 0}})
        {
            object->m_nFlags = c.nFlags;
            EXPECT_EQ(pType->BlocksMovement(object), c.nBlocks) << nKind << " " << int(c.nFlags);
        }
    }
}

// Option bit 1 adds 256 to the sprite kind, 10 becoming 266, and moves the tag from 52 to 53. A
// hit sets the off bit but keeps the web visible, so the cut picture in slot 1 is still drawn.
TEST_F(TrapKinds, AWebIsCutByAHitAndDrawnTurnedWithTheOptionBit)
{
    CMapObjectType* pWeb = MakeType(kKindWeb, "test_web", {111, 112});
    Place(pWeb);
    object->m_nFlags = kOn;
    struct Case
    {
        uint8_t nOption;
        uint16_t nKind;
        uint16_t nTag;
    };
    for (const Case& c : {Case{0, 10, 52}, Case{1, 266, 53}})
    {
        cell->m_nBlockOption = c.nOption;
        sprite.Clear();
        pWeb->BuildSprites(object, cell, &sprite, nullptr);
        EXPECT_EQ(sprite.m_nKind, c.nKind);
        EXPECT_EQ(sprite.m_nTag, c.nTag);
        EXPECT_EQ(sprite.m_pictures[0], 111);
        EXPECT_EQ(sprite.m_x[0], 0x8000);
    }
    EXPECT_EQ(Event(pWeb, kEventHit), 1);
    EXPECT_EQ(object->m_nFlags, kOff);
    EXPECT_EQ(Event(pWeb, kEventHit), 1) << "hitting a cut web still reports a change";
    EXPECT_EQ(Event(pWeb, kEventUse), 0);
    sprite.Clear();
    pWeb->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 112);

    screen->pPartyCell = cell;
    // The web drawn just before must be cleared, or its kind would remain and hide that nothing
    // was drawn.
    sprite.Clear();
    pWeb->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, 0) << "nothing drawn in the party's own cell";
}

TEST_F(TrapKinds, AWallOfForceAnimatesAndSoundsUntilSwitchedOff)
{
    CMapObjectType* pWall = MakeType(kKindWallOfForce, "test_force", {121, 122, 123});
    pWall->m_pSounds[0] = StrDup("test_hum");
    Place(pWall);
    object->m_nFlags = kOn;
    cell->m_nBlockOption = 1;
    // All three slots are frames here: 4 % 3 = 1 shows 122, and count 5 shows 123.
    game.m_nAnimationCounterA = 4;
    pWall->BuildSprites(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_nKind, 266);
    EXPECT_EQ(sprite.m_nTag, 51);
    EXPECT_EQ(sprite.m_pictures[0], 122);
    game.m_nAnimationCounterA = 5;
    pWall->UpdateAnimation(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 123);
    EXPECT_STREQ(pWall->GetAmbientSound(object, cell), "test_hum");

    object->m_nFlags = kOff;
    // Count 6 would show 121 if the wall were on, so an unchanged 123 proves that the update was
    // skipped.
    game.m_nAnimationCounterA = 6;
    pWall->UpdateAnimation(object, cell, &sprite, nullptr);
    EXPECT_EQ(sprite.m_pictures[0], 123) << "an off wall keeps its sprite";
    EXPECT_EQ(pWall->GetAmbientSound(object, cell), nullptr);
    // A fresh sprite is needed, since the other one still holds the picture from when the wall was
    // on.
    CViewSprite empty;
    pWall->BuildSprites(object, cell, &empty, nullptr);
    EXPECT_EQ(empty.m_nKind, 0);
    EXPECT_EQ(empty.m_pictures[0], 0);
}

} // namespace
