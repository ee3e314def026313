/*
 * Drives door objects through commands, events and animation steps, then checks object flags,
 * packed lock and trap levels, sprite layers, messages and dialogs. MakeDoor puts a closed door
 * into the fixture's cell; a command or event sets a moving bit, and repeated AnimateDoor calls
 * advance the sprite until that bit clears. The object, cell, sprite, player and screen are shared
 * by all steps of a test, so tests that loop over cases reset what the previous case left behind.
 */
#include "engine/world/DoorKinds.h"

#include "engine/world/EffectList.h"
#include "engine/world/SpellTable.h"
#include "tests/world/KindFixture.h"

#include <gtest/gtest.h>
#include <vector>

using kind_testing::KindFixture;

namespace
{
// A closed door has kObjectOff set and an open one has it clear. The bit changes when a movement
// ends, not when it starts.
constexpr uint8_t kClosed = kObjectVisible | kObjectOff;
// The lock level sits in bits 6 to 9 of the object state and the trap level in bits 10 to 13, both
// in tens. Lock 5 with trap 3 is 5 << 6 | 3 << 10 = 3392, which stands for levels 50 and 30.
constexpr int kLockShift = 6;
constexpr int kTrapShift = 10;

int Progress(const CViewSprite& sprite)
{
    // The low ten bits hold the sprite kind and layout bits; progress, 0 for shut to 63 for fully
    // open, lies above them.
    return sprite.m_nKind >> 10;
}

class DoorKinds : public ::testing::Test, public KindFixture
{
protected:
    // A closed door of the kind with the cell's opener (0 none, 1 key, 2 lever) and lock and trap levels
    // in tens.
    CMapObjectTypeDoor* MakeDoor(int nKind = kKindDoor, int nOpener = 0, int nLockTens = 0, int nTrapTens = 0)
    {
        auto* pDoor = static_cast<CMapObjectTypeDoor*>(MakeType(nKind, "test_door", {11, 12, 13}));
        Place(pDoor);
        // Plain assignment drops moving or flash bits from an earlier case, so a loop can call
        // MakeDoor again for a fresh start.
        object->m_nFlags = kClosed;
        object->m_nState = static_cast<uint16_t>(nLockTens << kLockShift | nTrapTens << kTrapShift);
        // The opener starts at bit 2. The whole byte is overwritten, so a test that needs the
        // lower bits must set them after this call.
        cell->m_nBlockOption = static_cast<uint8_t>(nOpener << 2);
        return pDoor;
    }

    // Door steps until neither the opening nor the closing bit is set; the progress after each step.
    std::vector<int> RunDoor(CMapObjectTypeDoor* pDoor)
    {
        std::vector<int> progress;
        // The limit of 100 ends the loop if a moving bit never clears; the longest run expected
        // here, a high door, takes 22 steps.
        for (int i = 0; i < 100 && (object->m_nFlags & (kObjectMoving | kObjectMovingBack)); ++i)
        {
            pDoor->AnimateDoor(object, kX, kY, cell, &sprite, &light);
            progress.push_back(Progress(sprite));
        }
        return progress;
    }

    // A door's target counts as a key only when an item type with that id exists, so key tests
    // register one here as well as giving the player the item.
    CItemType* AddItemType(const char* pId)
    {
        auto* pType = new CItemType;
        pType->GetId().SetName(pId);
        game.m_ItemTypeTable.AddItemType(pType);
        return pType;
    }

    // The tests use effect kind 45 against locks and 44 against traps; nStrength is compared with
    // the level itself, not with its tens.
    void AddSpell(const char* pId, uint8_t nEffectKind, int nStrength)
    {
        auto* pEffect = new CEffect;
        pEffect->m_nKind = nEffectKind;
        pEffect->m_nMagnitudeBase = static_cast<int16_t>(nStrength);
        auto* pSpell = new CSpell;
        pSpell->GetId().SetName(pId);
        pSpell->AddEffect(pEffect);
        game.m_spells.Add(pSpell);
    }

    // The mask of 15 keeps the trap bits, which lie directly above, out of the lock value.
    int LockBits() const { return (object->m_nState >> kLockShift) & 15; }
    int TrapBits() const { return (object->m_nState >> kTrapShift) & 15; }

    // AnimateDoor continues from the progress stored in this sprite, so it must survive between
    // steps and be set to match when a test begins with an open door.
    CViewSprite sprite;
    uint16_t light = kViewLightNeutral;
};

TEST_F(DoorKinds, OpenTakesThirteenStepsAndOneMoreForADoorAndTwentyOneForAHighDoor)
{
    struct Case
    {
        int nKind;
        std::vector<int> progress;
    };
    // A door gains 5 per step: twelve steps reach 60 and the thirteenth is capped at 63. A high
    // door gains 3 and reaches 63 exactly at step 21. In both, one further step at 63 clears the
    // moving bit.
    const Case cases[] = {
        {kKindDoor, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 63, 63}},
        {kKindDoorHigh,
         {3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60, 63, 63}},
    };
    for (const Case& c : cases)
    {
        CMapObjectTypeDoor* pDoor = MakeDoor(c.nKind);
        // Without this the second case would start from the 63 left by the first.
        sprite.Clear();
        sprite.m_nKind = kSpriteDoor;
        EXPECT_EQ(pDoor->BlocksMovement(object), 1);
        Command(pDoor, kCmdOpen);
        EXPECT_EQ(pDoor->BlocksMovement(object), 0) << "an opening door lets the party through";
        EXPECT_EQ(RunDoor(pDoor), c.progress) << c.nKind;
        EXPECT_EQ(object->m_nFlags, kObjectVisible) << c.nKind;
        EXPECT_EQ(sprite.m_nKind & 0x3FF, kSpriteDoor);
    }
}

TEST_F(DoorKinds, CloseRunsBackToNothingAndShutsWithOneMoreStep)
{
    CMapObjectTypeDoor* pDoor = MakeDoor();
    object->m_nFlags = kObjectVisible;
    // The door is opened by setting its flags, not by running it, so the sprite needs the full
    // progress of 63 by hand. From there twelve steps of 5 lead to 3, the next stops at 0, and the
    // last sets kObjectOff.
    sprite.m_nKind = kSpriteDoor | 63 << 10;
    Command(pDoor, kCmdClose);
    EXPECT_EQ(pDoor->BlocksMovement(object), 1) << "a closing door blocks";
    const std::vector<int> want = {58, 53, 48, 43, 38, 33, 28, 23, 18, 13, 8, 3, 0, 0};
    EXPECT_EQ(RunDoor(pDoor), want);
    EXPECT_EQ(object->m_nFlags, kClosed);
}

TEST_F(DoorKinds, OpenAndCloseTurnAMovingDoorRoundAndLeaveAStillOneAlone)
{
    CMapObjectTypeDoor* pDoor = MakeDoor();
    Command(pDoor, kCmdClose);
    EXPECT_EQ(object->m_nFlags, kClosed) << "closing a closed door does nothing";
    Command(pDoor, kCmdOpen);
    // The two moving bits replace each other and are never both set here, while kObjectOff stays
    // on because the door has not finished opening.
    EXPECT_EQ(object->m_nFlags, kClosed | kObjectMoving);
    Command(pDoor, kCmdClose);
    EXPECT_EQ(object->m_nFlags, kClosed | kObjectMovingBack) << "closing an opening door";
    Command(pDoor, kCmdOpen);
    EXPECT_EQ(object->m_nFlags, kClosed | kObjectMoving) << "opening a closing door";

    object->m_nFlags = kObjectVisible;
    Command(pDoor, kCmdOpen);
    EXPECT_EQ(object->m_nFlags, kObjectVisible) << "opening an open door does nothing";
}

TEST_F(DoorKinds, LockAndTrapLevelsAreClampedDifferently)
{
    struct Case
    {
        int nOpcode;
        int nArg;
        int nBits;
        int nRead;
    };
    // Arguments are divided by ten and rounded down, so 57 is stored as 5 and read back as 50.
    // Negative values become 0. A lock is capped at 110 but a trap at 100: the argument 200 gives
    // 11 for the one and 10 for the other.
    const Case cases[] = {
        {kCmdSetLockedState, 105, 10, 100},  {kCmdSetLockedState, 200, 11, 110},
        {kCmdSetLockedState, 57, 5, 50},     {kCmdSetLockedState, -30, 0, 0},
        {kCmdSetTrappedState, 200, 10, 100}, {kCmdSetTrappedState, 110, 10, 100},
        {kCmdSetTrappedState, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Both levels start at 3, so a write that spills into the neighbouring four bits shows up
        // in the check of the other level.
        CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, 0, 3, 3);
        // The start value of -1 proves that the command itself writes 0.
        int nChanged = -1;
        EXPECT_EQ(Command(pDoor, c.nOpcode, c.nArg, &nChanged), -1);
        EXPECT_EQ(nChanged, 0);
        const bool bLock = c.nOpcode == kCmdSetLockedState;
        EXPECT_EQ(bLock ? LockBits() : TrapBits(), c.nBits) << c.nOpcode << " " << c.nArg;
        EXPECT_EQ(bLock ? TrapBits() : LockBits(), 3) << "the other level stays";
        EXPECT_EQ(Command(pDoor, bLock ? kCmdGetLockedState : kCmdGetTrappedState), c.nRead);
    }
}

TEST_F(DoorKinds, OtherCommandsGoToTheBase)
{
    CMapObjectTypeDoor* pDoor = MakeDoor();
    EXPECT_EQ(Command(pDoor, kCmdIsOpened), 0);
    int nChanged = 0;
    // With argument 0 this command takes away kObjectVisible and reports a change; kObjectOff is
    // left alone.
    Command(pDoor, kCmdSetHidden, 0, &nChanged);
    EXPECT_EQ(nChanged, 1);
    EXPECT_EQ(object->m_nFlags, kObjectOff);
    EXPECT_EQ(Command(pDoor, kCmdIsDead), 2);
}

TEST_F(DoorKinds, UseOfAClosedDoorFollowsItsOpener)
{
    struct Case
    {
        const char* name;
        int nOpener;
        int nLock;
        int nTrap;
        int nDisarm;
        bool bLockpick;
        bool bKey;
        uint8_t nFlags; // afterwards
        const char* message;
        const char* dialog;
        int bNoticed;
        int bHasLockpick;
        int bNotLocked;
    };
    // The opener is looked at first: 0 gives a message, 3 does nothing, and a lever ignores the
    // lock, so lock 5 still opens. A key door with lock 0 needs no key. With a trap of level 30,
    // disarm skill 9 notices nothing, 10 notices it with a warning about the skill, and 30 drops
    // the warning. A noticed trap or a carried lockpick turns the plain message into a dialog.
    const Case cases[] = {
        {"no opener", 0, 0, 0, 0, false, false, kClosed, "You can't see any method of opening this door.",
         nullptr, 0, 0, 0},
        {"key carried", 1, 5, 0, 0, false, true, kClosed | kObjectMoving, nullptr, nullptr, 0, 0, 0},
        {"no key", 1, 5, 0, 0, false, false, kClosed,
         "The door is locked,\rand you don't have the right key nor any lockpicks.", nullptr, 0, 0, 0},
        {"no key, a lockpick", 1, 5, 0, 0, true, false, kClosed, nullptr,
         "The door is locked,\rand you don't have the right key.", 0, 1, 0},
        {"no key, a trap noticed", 1, 5, 3, 10, false, false, kClosed, nullptr,
         "The door is locked,\rand you don't have the right key nor any lockpicks.\rAlso, it seems to be "
         "trapped...\rYour disarm skill may not be enough.",
         1, 0, 0},
        {"no key, a trap mastered", 1, 5, 3, 30, true, false, kClosed, nullptr,
         "The door is locked,\rand you don't have the right key.\rAlso, it seems to be trapped...", 1, 1, 0},
        {"unlocked key door", 1, 0, 0, 0, false, false, kClosed | kObjectMoving, nullptr, nullptr, 0, 0, 0},
        {"lever", 2, 5, 0, 0, false, false, kClosed | kObjectMoving, nullptr, nullptr, 0, 0, 0},
        {"lever, trap unnoticed", 2, 0, 3, 9, false, false, kClosed | kObjectMoving, nullptr, nullptr, 0, 0,
         0},
        {"lever, trap noticed", 2, 0, 3, 10, false, false, kClosed, nullptr,
         "The door seems to be trapped.\rYour disarm skill may not be enough.", 1, 0, 1},
        {"lever, trap mastered", 2, 0, 3, 30, false, false, kClosed, nullptr, "The door seems to be trapped.",
         1, 0, 1},
        {"opener 3", 3, 0, 0, 0, false, false, kClosed, nullptr, nullptr, 0, 0, 0},
    };
    AddItemType("test_key");
    for (const Case& c : cases)
    {
        CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, c.nOpener, c.nLock, c.nTrap);
        object->SetTarget("test_key");
        // Index 19 is the skill that is weighed against the trap level.
        player->skills[19] = c.nDisarm;
        player->bLockpick = c.bLockpick;
        // Written for each case, 0 included, because the entry would otherwise carry over from the
        // case before.
        player->carried["test_key"] = c.bKey ? 1 : 0;
        player->removed.clear();
        screen->messages.clear();
        screen->dialogs.clear();

        EXPECT_EQ(Event(pDoor, kEventUse), 0) << c.name;
        EXPECT_EQ(object->m_nFlags, c.nFlags) << c.name;
        // Opening with a key sets the door moving but does not clear the lock bits.
        EXPECT_EQ(LockBits(), c.nLock) << c.name << ": the lock stays as it is";
        ASSERT_EQ(screen->messages.size(), c.message ? 1u : 0u) << c.name;
        if (c.message)
        {
            EXPECT_EQ(screen->messages[0], c.message) << c.name;
        }
        ASSERT_EQ(screen->dialogs.size(), c.dialog ? 1u : 0u) << c.name;
        if (c.dialog)
        {
            const auto& d = screen->dialogs[0];
            EXPECT_EQ(d.text, c.dialog) << c.name;
            EXPECT_EQ(d.pObject, object);
            EXPECT_EQ(d.pType, pDoor);
            EXPECT_EQ(d.nKind, 20);
            EXPECT_EQ(d.bNoticed, c.bNoticed) << c.name;
            EXPECT_EQ(d.bHasLockpick, c.bHasLockpick) << c.name;
            EXPECT_EQ(d.bNotLocked, c.bNotLocked) << c.name;
        }
        // The key is used up in the one case that carries it; unlocked and lever doors take
        // nothing.
        EXPECT_EQ(player->removed.size(), c.bKey ? 1u : 0u) << c.name;
    }
}

TEST_F(DoorKinds, AKeyDoorStaysLockedAndTakesAKeyEachTime)
{
    AddItemType("test_key");
    CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, 1, 5);
    object->SetTarget("test_key");
    player->carried["test_key"] = 1;
    Event(pDoor, kEventUse);
    ASSERT_EQ(player->removed.size(), 1u);
    EXPECT_EQ(player->removed[0].id, "test_key");
    EXPECT_EQ(player->removed[0].n, 1);
    EXPECT_EQ(player->removed[0].bNotify, 1);

    // Shuts the door without running it. The lock is still 5, so this second use needs another
    // key, and the single one was taken by the first use.
    object->m_nFlags = kClosed;
    Event(pDoor, kEventUse);
    EXPECT_EQ(object->m_nFlags, kClosed) << "no key left";
    EXPECT_EQ(player->removed.size(), 1u);
}

TEST_F(DoorKinds, AKeyNamingNoItemTypeIsNoKey)
{
    CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, 1, 5);
    object->SetTarget("test_nothing");
    // The player does hold something under this id, which shows that the missing item type alone
    // stops the door from opening or taking it.
    player->carried["test_nothing"] = 1;
    Event(pDoor, kEventUse);
    EXPECT_EQ(object->m_nFlags, kClosed);
    EXPECT_TRUE(player->removed.empty());
}

TEST_F(DoorKinds, OnlyALeverDoorCanBeClosedByThePlayer)
{
    for (int nOpener : {0, 1, 2})
    {
        CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, nOpener);
        // Flags without kObjectOff make the door open, so the use is an attempt to close it. For a
        // lever, kObjectMovingBack is added and kObjectOff stays clear until the movement ends.
        object->m_nFlags = kObjectVisible;
        screen->messages.clear();
        Event(pDoor, kEventUse);
        if (nOpener == 2)
        {
            EXPECT_EQ(object->m_nFlags, kObjectVisible | kObjectMovingBack);
            EXPECT_TRUE(screen->messages.empty());
        }
        else
        {
            EXPECT_EQ(object->m_nFlags, kObjectVisible) << nOpener;
            ASSERT_EQ(screen->messages.size(), 1u);
            EXPECT_EQ(screen->messages[0], "You can't close the door.");
        }
    }
}

TEST_F(DoorKinds, SpellsOpenLocksAndTrapsUpToOneHundredAndFlashTenSteps)
{
    AddSpell("test_unlock", 45, 200);
    AddSpell("test_disarm", 44, 200);
    AddSpell("test_weak", 45, 10);
    struct Case
    {
        const char* spell;
        int nLock;
        int nTrap;
        int nLockAfter;
        int nTrapAfter;
        bool bFlash;
    };
    // A spell clears its own level and leaves the other. Level 100 yields to strength 200, but
    // level 110 does not, so a lock set to its cap is out of reach of spells. Strength 10 fails
    // against 50, and "test_none" names no spell. Only a success starts the flash.
    const Case cases[] = {
        {"test_unlock", 10, 10, 0, 10, true}, {"test_disarm", 10, 10, 10, 0, true},
        {"test_unlock", 11, 0, 11, 0, false}, {"test_disarm", 0, 11, 0, 11, false},
        {"test_weak", 5, 0, 5, 0, false},     {"test_none", 5, 5, 5, 5, false},
    };
    for (const Case& c : cases)
    {
        CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, 1, c.nLock, c.nTrap);
        // MakeDoor resets the flash bit on the object but not this counter on the screen, so it is
        // cleared for each case.
        screen->m_doorFlashCount = 0;
        game.m_ScriptHost.SetSpell(c.spell, 0);
        Event(pDoor, kEventSpell);
        EXPECT_EQ(LockBits(), c.nLockAfter) << c.spell;
        EXPECT_EQ(TrapBits(), c.nTrapAfter) << c.spell;
        EXPECT_EQ((object->m_nFlags & kObjectFlash) != 0, c.bFlash) << c.spell;
        EXPECT_EQ(screen->m_doorFlashCount, c.bFlash ? 10 : 0) << c.spell;
    }

    // Takes the door of the last case, which is still in the cell, and gives it a fresh flash to
    // run down.
    auto* pDoor = static_cast<CMapObjectTypeDoor*>(cell->m_pBlock);
    object->m_nFlags = kClosed | kObjectFlash;
    screen->m_doorFlashCount = 10;
    sprite.Clear();
    // Each step lowers the counter by one and shows the flash in the lowest bit of m_nHeight.
    // After ten steps the counter is 0, and the eleventh step clears both the sprite bit and
    // kObjectFlash.
    for (int i = 0; i < 10; ++i)
    {
        pDoor->AnimateDoor(object, kX, kY, cell, &sprite, &light);
        EXPECT_EQ(sprite.m_nHeight & 1, 1) << i;
    }
    EXPECT_EQ(screen->m_doorFlashCount, 0);
    pDoor->AnimateDoor(object, kX, kY, cell, &sprite, &light);
    EXPECT_EQ(sprite.m_nHeight & 1, 0);
    EXPECT_EQ(object->m_nFlags, kClosed);
}

TEST_F(DoorKinds, FrontLayoutDrawsBackLeavesFrontAndOpener)
{
    for (int nKind : {kKindDoor, kKindDoorHigh})
    {
        CMapObjectType* pInner = MakeType(kKindDoorInner, "test_inner", {21, 22});
        overlayPalette.m_nIndex = 9;
        CMapObjectTypeDoor* pDoor = MakeDoor(nKind, 2);
        cell->m_pOverlay = pInner;
        cell->m_pOverlayPalette = &overlayPalette;
        // Has to come after MakeDoor, which overwrites the whole option byte.
        cell->m_nBlockOption |= 2; // leaves move away
        // Values 4 and 5 are the x and y of the opener picture, seen again in layer 5 below.
        pDoor->m_values[4] = 30;
        pDoor->m_values[5] = 40;
        screen->m_doorDropPictures[2] = 52;
        sprite.Clear();
        pDoor->BuildSprites(object, cell, &sprite, &light);

        const bool bHigh = nKind == kKindDoorHigh;
        EXPECT_EQ(sprite.m_nKind, kSpriteDoor | 2 << 8);
        // Layer 0 is the door's second picture, 1 and 2 are the leaves with the overlay's own
        // palette 9, 3 is the door's first picture, 4 is the unused torch and 5 is the lever. A
        // high door moves the back to x 55 and puts back and leaves at y 71 instead of 43.
        const struct
        {
            uint16_t picture, palette, x, y;
        } layers[6] = {{12, 7, uint16_t(bHigh ? 55 : 43), uint16_t(bHigh ? 71 : 43)},
                       {21, 9, 43, uint16_t(bHigh ? 71 : 43)},
                       {22, 9, 43, uint16_t(bHigh ? 71 : 43)},
                       {11, 7, 0, 0},
                       {0, 0, 0, 0},
                       {52, 0, 30, 40}};
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(sprite.m_pictures[i], layers[i].picture) << nKind << " layer " << i;
            EXPECT_EQ(sprite.m_palettes[i], layers[i].palette) << nKind << " layer " << i;
            EXPECT_EQ(sprite.m_x[i], layers[i].x) << nKind << " layer " << i;
            EXPECT_EQ(sprite.m_y[i], layers[i].y) << nKind << " layer " << i;
        }
        EXPECT_EQ(sprite.m_nTag, 15);
        EXPECT_EQ(light, kViewLightNeutral) << "no torch, no light";
    }
}

TEST_F(DoorKinds, FrontLayoutShowsAnOpenDoorAndTheTagBetweenWalls)
{
    CMapObjectTypeDoor* pDoor = MakeDoor();
    // No step is run: BuildSprites itself derives the full progress of 63 from the flags of an
    // open, still door.
    object->m_nFlags = kObjectVisible;
    // With 0 here the tag becomes 16; the other layout tests leave the fixture's value and get 15.
    screen->nOpenAtSides = 0;
    pDoor->BuildSprites(object, cell, &sprite, &light);
    EXPECT_EQ(sprite.m_nKind, kSpriteDoor | 63 << 10);
    EXPECT_EQ(sprite.m_nTag, 16);
    EXPECT_EQ(sprite.m_pictures[1], 0) << "no inner part, no leaves";
    EXPECT_EQ(sprite.m_pictures[2], 0);
}

TEST_F(DoorKinds, DoorwayLayoutWhenThePartyStandsInTheDoor)
{
    CMapObjectTypeDoor* pDoor = MakeDoor();
    // The door's own cell as the party's cell selects the doorway layout, which shows the third
    // picture, 13, in layer 0 and leaves the front layer 3 empty.
    screen->pPartyCell = cell;
    pDoor->BuildSprites(object, cell, &sprite, &light);
    EXPECT_EQ(sprite.m_nKind, kSpriteDoorway);
    EXPECT_EQ(sprite.m_pictures[0], 13);
    EXPECT_EQ(sprite.m_palettes[0], 7);
    EXPECT_EQ(sprite.m_pictures[3], 0);
    EXPECT_EQ(sprite.m_nTag, 15);
}

TEST_F(DoorKinds, TorchBurnsBesideTheDoorExceptByDayOnTheSurface)
{
    const uint16_t nFront = Picture("test_front", 100);
    const uint16_t nTorch0 = Picture("test_torch0", 10);
    const uint16_t nTorch1 = Picture("test_torch1", 10);
    const uint16_t nTorch2 = Picture("test_torch2", 10);
    MakeType(kKindAnimation, "test_torch", {nTorch0, nTorch1, nTorch2});
    // Built without MakeDoor because the mirrored torch position depends on the width of the front
    // picture, here 100.
    auto* pDoor = static_cast<CMapObjectTypeDoor*>(MakeType(kKindDoor, "test_door", {nFront, 12, 13}));
    Place(pDoor);
    object->m_nFlags = kClosed;
    pDoor->m_pAnimationId = StrDup("test_torch");
    pDoor->m_values[0] = 5;
    pDoor->m_values[1] = 6;
    // The frame is the counter modulo the three torch pictures: 4 gives frame 1 on one side, and 4
    // + 2 = 6 gives frame 0 on the other.
    game.m_nAnimationCounterA = 4;

    pDoor->BuildSprites(object, cell, &sprite, &light);
    EXPECT_EQ(sprite.m_pictures[4], nTorch1);
    EXPECT_EQ(sprite.m_x[4], 5);
    EXPECT_EQ(sprite.m_y[4], 6);
    EXPECT_EQ(sprite.m_pictures[6], nTorch0) << "frame A + 2";
    EXPECT_EQ(sprite.m_x[6], 100 - 5 - 10) << "mirrored on the other side";
    EXPECT_EQ(sprite.m_y[6], 6);
    // The torch light flickers, so any of the three brightness values is accepted.
    EXPECT_TRUE(light == 256 + 64 + 16 || light == 256 + 64 + 32 || light == 256 + 64 + 64) << light;
    EXPECT_STREQ(pDoor->GetAmbientSound(object, cell), "bsnd_fire");

    game.m_nAnimationCounterA = 5;
    light = kViewLightNeutral;
    // UpdateAnimation alone moves both torches on, without rebuilding the layers: 5 gives frame 2,
    // and 5 + 2 = 7 gives frame 1.
    pDoor->UpdateAnimation(object, cell, &sprite, &light);
    EXPECT_EQ(sprite.m_pictures[4], nTorch2);
    EXPECT_EQ(sprite.m_pictures[6], nTorch1);
    EXPECT_GT(light, 256 + 64);

    CMapArea surface;
    surface.SetGame(&game);
    surface.Create("test_surface", "Fields", true);
    screen->m_pViewMap = &surface;
    // Noon on a surface map puts the torch out: no picture, no added light and no fire sound. The
    // sprite and light are reset below so that earlier results cannot hide a failure.
    screen->m_gameMinutes = 12 * 60;
    sprite.Clear();
    light = kViewLightNeutral;
    pDoor->BuildSprites(object, cell, &sprite, &light);
    EXPECT_EQ(sprite.m_pictures[4], 0);
    EXPECT_EQ(light, kViewLightNeutral);
    EXPECT_EQ(pDoor->GetAmbientSound(object, cell), nullptr);

    // The sound follows the clock directly; at 23:00 it is back without the sprite being built
    // again.
    screen->m_gameMinutes = 23 * 60;
    EXPECT_STREQ(pDoor->GetAmbientSound(object, cell), "bsnd_fire");
    // The map is a local variable, so the screen must let go of its address before the test ends.
    screen->m_pViewMap = nullptr;
}

TEST_F(DoorKinds, ALeverDoorShowsTheLeverPulledAtTheStartOfOpeningAndTheEndOfClosing)
{
    CMapObjectTypeDoor* pDoor = MakeDoor(kKindDoor, 2);
    pDoor->m_values[4] = 30;
    pDoor->m_values[5] = 40;
    // Entry 2 is the lever at rest and entry 3 the pulled lever; AnimateDoor puts one of them in
    // layer 5 at each step.
    screen->m_doorDropPictures[2] = 52; // "*leveroff"
    screen->m_doorDropPictures[3] = 53; // "*leveron"
    sprite.m_nKind = kSpriteDoor;
    Command(pDoor, kCmdOpen);
    std::vector<uint16_t> shown;
    while (object->m_nFlags & kObjectMoving)
    {
        pDoor->AnimateDoor(object, kX, kY, cell, &sprite, &light);
        shown.push_back(sprite.m_pictures[5]);
    }
    // Progress 5, 10, 15 and 20 show the pulled lever; from 25 on it is at rest.
    const std::vector<uint16_t> opening = {53, 53, 53, 53, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52};
    EXPECT_EQ(shown, opening);

    // The sprite still holds progress 63 from the opening, so closing starts from there without
    // further setup.
    Command(pDoor, kCmdClose);
    shown.clear();
    while (object->m_nFlags & kObjectMovingBack)
    {
        pDoor->AnimateDoor(object, kX, kY, cell, &sprite, &light);
        shown.push_back(sprite.m_pictures[5]);
    }
    // The pulled lever shows in the first two steps, at progress 58 and 53, and the lever is at
    // rest from 48 down to the final step at 0.
    const std::vector<uint16_t> closing = {53, 53, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52, 52};
    EXPECT_EQ(shown, closing);
}

} // namespace
