/*
 * Exercises traps through the play screen: the disarm roll, the spell a trap casts, the prompt and
 * the actions behind its buttons. A trap is kept in two places, its level in bits 10 to 13 of the
 * object's m_nState and its type in the cell's m_nBlockOption. TryDisarm and ForceTrappedDoor take
 * no arguments and work on m_trapObject, so Remember or Prompt has to fill that first.
 * FireTrapSpell gets its target as arguments instead. Harm is read back from the player's hit
 * points, which start at 100.
 */
#include "TalkFixture.h"

#include "engine/ui/MessageBoxForm.h"
#include "engine/world/DoorKinds.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Index of the disarm skill in both m_skillBase and m_skillUses.
constexpr int kDisarm = 19;
// Values for a cell's m_nBlockOption, which decides the spell that a trap casts. With 0 there,
// firing casts nothing and raises a debug halt.
constexpr uint8_t kFireball = 16;
constexpr uint8_t kLightning = 32;
constexpr uint8_t kCurse = 112;

// Puts a level where the object keeps it and leaves the other state bits zero: level 6 gives
// 0x1800. The field is four bits wide (0x3C00), so levels run from 0 to 15.
uint16_t TrapBits(int nLevel)
{
    return static_cast<uint16_t>(nLevel << 10);
}

// A trapped door at (10, 19), the cell ahead of the party, whose cell carries a lightning trap.
class Trap : public talk_testing::TalkFixture
{
protected:
    Trap()
    {
        door = f.Type(kKindDoor, "test_door");
        object = map->CreateMapObject(0, 10, 19);
        cell = screen->GetCell(10, 19);
        cell->m_pBlock = door;
        // The cell refers to its door by id, so the object has to be created before this.
        cell->m_nBlockObject = object->m_nId;
        cell->m_nBlockOption = kLightning;
        AddHarmSpell("base_spellfireball");
        AddHarmSpell("base_spelllightningbolt");
        AddHarmSpell("base_spellcurse");
    }

    // Fills the target by hand, as the prompt would, so that an action can be called without a
    // popup. The kind may differ from the door type, which lets a test pose as a high door or a
    // wall.
    void Remember(int nKind)
    {
        screen->m_trapObject.pObject = object;
        screen->m_trapObject.pCell = cell;
        screen->m_trapObject.pType = door;
        screen->m_trapObject.pMap = map;
        screen->m_trapObject.nKind = nKind;
    }

    // The prompt of the door as the door kind queues it, shown at once.
    void Prompt(int bTrapped, int bLocked, int bCanOpen)
    {
        screen->QueueDoorDialog("The door seems to be trapped.", map, object, cell, door, kKindDoor, bTrapped,
                                bLocked, bCanOpen);
        screen->RunNextEvent(0);
    }

    CMapObjectType* door = nullptr;
    CMapObject* object = nullptr;
    CMapCell* cell = nullptr;
};

TEST(TrapDisarm, TheRollMustLiftNineTenthsOfTheSkillAboveTenTimesTheLevel)
{
    struct Case
    {
        int nLevel;
        int nSkill;
        int nRoll;
        int bDisarmed;
    };
    // Level 15 needs more than 150: skill 139 reaches 151 only with its highest roll (139 / 5 - 1 = 26),
    // skill 168 reaches it with no roll at all.
    for (const Case& c : {Case{15, 139, 26, 1}, Case{15, 139, 25, 0}, Case{15, 138, 26, 0},
                          Case{15, 168, 0, 1}, Case{15, 167, 0, 0}, Case{0, 0, 0, 0}, Case{0, 1, 0, 0},
                          Case{0, 2, 0, 1}, Case{6, 60, 7, 1}, Case{6, 60, 5, 0}})
    {
        // The nine tenths are cut to a whole number and the comparison is strict. Skill 139 gives
        // 125, so roll 26 makes 151 and passes, while roll 25 makes 150 and fails. At level 0,
        // skill 1 gives 0 and fails, skill 2 gives 1 and passes.
        EXPECT_EQ(CMainGameScreen::IsDisarmed(c.nLevel, c.nSkill, c.nRoll), c.bDisarmed)
            << "level " << c.nLevel << " skill " << c.nSkill << " roll " << c.nRoll;
    }
}

TEST_F(Trap, ASuccessfulDisarmClearsOnlyTheTrapLevelAndNamesTheObject)
{
    struct Case
    {
        int nKind;
        const char* text;
    };
    for (const Case& c :
         {Case{kKindDoor, "You have disarmed the door."}, Case{kKindDoorHigh, "You have disarmed the door."},
          Case{kKindWall, "You have disarmed the object."}})
    {
        // Level 15 with all the unrelated bits set as well, so 0xC3FF afterwards proves that just
        // the four level bits were cleared.
        object->m_nState = 0xFFFF;
        // Nine tenths of 168 is 151, above the 150 that level 15 asks for, so success does not
        // hang on the random roll.
        player->m_skillBase[kDisarm] = 168;
        player->m_skillUses[kDisarm] = 0;
        screen->appended.clear();
        Remember(c.nKind);
        screen->TryDisarm();
        EXPECT_EQ(object->m_nState, 0xC3FF) << c.text;
        ASSERT_EQ(screen->appended.size(), 1u);
        EXPECT_EQ(screen->appended[0].text, c.text);
        EXPECT_EQ(screen->appended[0].nFlags, 1);
        EXPECT_EQ(player->m_skillUses[kDisarm], 1);
        EXPECT_EQ(player->m_nHp, 100);
    }
}

TEST_F(Trap, AFailedDisarmFiresTheTrapAndStillCountsTheUse)
{
    // The two low bits show that a failed attempt leaves the whole state alone, so the trap stays
    // armed.
    object->m_nState = static_cast<uint16_t>(TrapBits(6) | 0x0003);
    player->m_skillBase[kDisarm] = 0;
    Remember(kKindDoor);
    screen->TryDisarm();
    EXPECT_EQ(object->m_nState, TrapBits(6) | 0x0003);
    EXPECT_TRUE(screen->appended.empty());
    EXPECT_EQ(player->m_nHp, 70) << "a lightning trap of level 6 strikes with 30";
    EXPECT_EQ(player->m_skillUses[kDisarm], 1);
}

TEST_F(Trap, TheTrapTypeChoosesTheSpellAndItsStrength)
{
    struct Case
    {
        uint8_t nType;
        int nLevel;
        int nHpAfter;
    };
    // At level 6 lightning costs 30 and fireball 60; a curse of level 3 costs 30. Level 0 does no
    // harm and raises no halt either.
    for (const Case& c :
         {Case{kLightning, 6, 70}, Case{kFireball, 6, 40}, Case{kCurse, 3, 70}, Case{kFireball, 0, 100}})
    {
        player->m_nHp = 100;
        cell->m_nBlockOption = c.nType;
        object->m_nState = TrapBits(c.nLevel);
        screen->FireTrapSpell(object, cell, door, kKindDoor);
        EXPECT_EQ(player->m_nHp, c.nHpAfter) << "type " << int(c.nType) << " level " << c.nLevel;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(Trap, ATrapWithoutATypeCastsNothing)
{
    cell->m_nBlockOption = 0;
    object->m_nState = TrapBits(9);
    screen->FireTrapSpell(object, cell, door, kKindDoor);
    EXPECT_EQ(player->m_nHp, 100);
    // Takes the expected halt out of the count, so that the 0 at the end speaks for the three
    // calls made without a target.
    testing_support::ExpectDebugHalts(1);
    // Nothing remembered yet: firing does nothing.
    screen->m_trapObject = CMainGameScreen::CTrapObject();
    screen->FireTrap();
    screen->TryDisarm();
    screen->ForceTrappedDoor();
    EXPECT_EQ(player->m_nHp, 100);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(Trap, ThePromptOffersTheButtonsOfTheObject)
{
    struct Case
    {
        int bTrapped;
        int bLocked;
        int bCanOpen;
        uint32_t nMask;
    };
    // Trapped adds Disarm, locked adds Pick and can-open adds Open; Cancel is there in all three
    // cases.
    for (const Case& c : {Case{1, 1, 1, kMessageCancel | kMessageDisarm | kMessagePick | kMessageOpen},
                          Case{1, 0, 1, kMessageCancel | kMessageDisarm | kMessageOpen},
                          Case{0, 1, 0, kMessageCancel | kMessagePick}})
    {
        Prompt(c.bTrapped, c.bLocked, c.bCanOpen);
        EXPECT_EQ(screen->m_popupState, kPopupTrapPrompt);
        auto* pBox = dynamic_cast<CMessageBoxForm*>(screen->m_popupForm);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->m_nMask, c.nMask);
        EXPECT_EQ(screen->m_trapObject.pObject, object);
        EXPECT_EQ(screen->m_trapObject.pCell, cell);
        EXPECT_EQ(screen->m_trapObject.nKind, kKindDoor);
        EXPECT_EQ(screen->m_events.GetCount(), 0);
        screen->OnPopupResult(static_cast<int>(kMessageCancel));
        EXPECT_EQ(screen->m_popupState, kPopupNone);
    }
}

TEST_F(Trap, TheAnswersOfThePromptReachTheirActions)
{
    ASSERT_NE(dynamic_cast<CMapObjectTypeDoor*>(door), nullptr);
    // The steps below share this one door, so their order matters: Cancel and Pick leave it
    // untouched, Open costs hit points and sets it moving, and Disarm comes last because it
    // removes the trap.
    object->m_nFlags = kObjectVisible | kObjectOff;
    object->m_nState = TrapBits(6);
    player->m_skillBase[kDisarm] = 168;

    // Cancel leaves everything as it was; Pick opens the lock picking form and changes nothing yet.
    for (uint32_t nAnswer : {kMessageCancel, kMessagePick})
    {
        Prompt(1, 1, 1);
        screen->OnPopupResult(static_cast<int>(nAnswer));
        const bool bPick = nAnswer == kMessagePick;
        EXPECT_EQ(screen->m_popupState, bPick ? CMainGameScreen::kPopupLockPick : kPopupNone);
        EXPECT_EQ(screen->m_popupForm != nullptr, bPick);
        EXPECT_EQ(object->m_nState, TrapBits(6));
        EXPECT_EQ(object->m_nFlags & kObjectMoving, 0);
        EXPECT_EQ(player->m_nHp, 100);
        if (bPick)
            screen->ClosePopup();
    }

    // Open forces the door: the trap fires, then the door starts to open.
    Prompt(1, 0, 1);
    screen->OnPopupResult(static_cast<int>(kMessageOpen));
    EXPECT_EQ(player->m_nHp, 70);
    EXPECT_NE(object->m_nFlags & kObjectMoving, 0);

    // Disarm rolls the skill.
    Prompt(1, 0, 1);
    // Skill 168 gives 151 against the 60 of level 6, so the disarm succeeds whatever the roll. The
    // state held nothing but the level and therefore drops to 0.
    screen->OnPopupResult(static_cast<int>(kMessageDisarm));
    EXPECT_EQ(object->m_nState, 0);
    EXPECT_EQ(player->m_skillUses[kDisarm], 1);
}

TEST_F(Trap, OnlyADoorCanBeForcedOpen)
{
    object->m_nFlags = kObjectVisible | kObjectOff;
    object->m_nState = TrapBits(6);
    // A high door is called a door when it is disarmed, yet forcing it does nothing: the trap
    // stays quiet and the object does not move.
    Remember(kKindDoorHigh);
    screen->ForceTrappedDoor();
    EXPECT_EQ(player->m_nHp, 100);
    EXPECT_EQ(object->m_nFlags & kObjectMoving, 0);
}

} // namespace
