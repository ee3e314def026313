/*
 * Drives the lock picking popup with scripted random draws and a clock the test sets, and checks
 * its chance text, lockpick list, wear, rolls and the commands it sends. In the form tests a door
 * state is written first, Setup and Refresh build the form from it and from the backpack, and
 * OnCommand then picks or steps. Results are read from the door, the lockpick, the player's skill
 * uses and a recording parent. The last two tests go through the play screen instead, which opens
 * its own form and acts on the commands that come back.
 */
#include "engine/world/EffectList.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/SpellTable.h"
#include "tests/player/PlayPopupFixture.h"

#include <deque>

namespace
{

constexpr uint8_t kKey = 11;
constexpr uint8_t kLockpick = 2;
constexpr uint8_t kUnusable = 0x10;

// A lock picking form whose random draws come from a script and whose clock the test sets.
class ScriptedLockPickForm : public testing_support::ScriptedRandom<CLockPickForm>
{
public:
    // Starts at 5000 and moves when a test adds to it, so how long "Failed" stays does not depend
    // on real time.
    uint32_t m_nNow = 5000;

protected:
    uint32_t Now() const override { return m_nNow; }
};

// Packs the lock level into bits 6 to 9 and the trap level from bit 10 up, so nLock must stay
// within 0 to 15 or it would run into the trap. LockState(3, 2) is 192 + 2048 + 5 = 0x8C5. The
// constant low bits make each comparison of whole states also show that picking leaves the other
// bits alone.
uint16_t LockState(int nLock, int nTrap)
{
    return static_cast<uint16_t>(nLock << 6 | nTrap << 10 | 0x0005);
}

class LockPickFormTest : public testing_support::PlayPopupFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because AddType and m_pScreen are used right after it.
        PlayPopupFixture::SetUp();
        m_pPickType = AddType("Lockpick", kKey, kLockpick);
        m_pScreen->m_trapObject.pObject = &m_door;
        m_form.Attach(&m_game);
        // The recording parent takes the place of the play screen, so a command that would end the
        // popup is stored and the form can be examined afterwards.
        m_form.m_pParent = &m_parent;
    }
    void SetSkill(int nValue) { Player().m_skillBase[kLockpickSkill] = static_cast<uint16_t>(nValue); }
    void Open(int nLock, int nTrap)
    {
        // The state has to be in place before Setup and Refresh, since the list and the chance
        // text are checked straight after this helper.
        m_door.m_nState = LockState(nLock, nTrap);
        m_form.Setup();
        m_form.Refresh();
    }
    std::string Chance() const { return m_form.m_chance.m_text.GetString(); }

    CItemType* m_pPickType = nullptr;
    CMapObject m_door;
    testing_support::RecordingParentForm m_parent;
    ScriptedLockPickForm m_form;
};

TEST_F(LockPickFormTest, TheChanceComparesSkillAndConditionWithTheLock)
{
    struct Case
    {
        int nSkill;
        uint16_t nCondition; // 0: no lockpick
        int nLock;
        const char* pWant;
    };
    // Level 10 can still be picked with enough skill, while 11 and above give "none" even at skill
    // 200. The last row repeats the skill and lock of the first without a lockpick, which alone
    // turns "very good" into "none".
    const Case cases[] = {
        {40, 1000, 3, "Chance: very good"}, {40, 1000, 5, "Chance: moderate"},
        {44, 1000, 5, "Chance: good"},      {40, 999, 5, "Chance: moderate"},
        {30, 1000, 5, "Chance: slight"},    {200, 1000, 10, "Chance: very good"},
        {200, 1000, 11, "Chance: none"},    {200, 1000, 15, "Chance: none"},
        {40, 0, 3, "Chance: none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "skill " << c.nSkill << ", lock " << c.nLock);
        // Lockpicks of the previous case would otherwise stay listed, and the case without one
        // would find them.
        Player().m_backpack.DeleteAllItems();
        SetSkill(c.nSkill);
        if (c.nCondition)
            Carry(m_pPickType, c.nCondition);
        Open(c.nLock, 0);
        EXPECT_EQ(Chance(), c.pWant);
    }
}

TEST_F(LockPickFormTest, OnlyUsableUnbrokenLockpicksAreListedInBackpackOrder)
{
    CItem* pFirst = Carry(m_pPickType, 500);
    Carry(m_pPickType, 99); // broken: below a tenth of the maximum
    Carry(AddType("Key", kKey, 1));
    Carry(AddType("Bent pick", kKey, kLockpick, 0, kUnusable));
    // With a maximum of 1000, a condition of 100 is exactly a tenth and still usable, where the 99
    // above is not. Its type differs from the first pick's, so the heading shows which one is
    // selected.
    CItem* pLast = Carry(AddType("Fine pick", kKey, kLockpick), 100);
    Open(3, 0);
    ASSERT_EQ(m_form.m_lockpicks.GetCount(), 2);
    EXPECT_EQ(m_form.m_lockpicks.GetAt(0)->m_pItem, pFirst);
    EXPECT_EQ(m_form.m_lockpicks.GetAt(1)->m_pItem, pLast);

    EXPECT_EQ(m_form.m_nSelected, 0);
    EXPECT_EQ(std::string(m_form.m_panel.m_heading.GetString()), "Lockpick");
    EXPECT_FALSE(m_form.m_previous.IsEnabled());
    EXPECT_TRUE(m_form.m_next.IsEnabled());
    m_form.OnCommand(kLockPickNext);
    EXPECT_EQ(m_form.m_nSelected, 1);
    EXPECT_EQ(std::string(m_form.m_panel.m_heading.GetString()), "Fine pick");
    EXPECT_TRUE(m_form.m_previous.IsEnabled());
    EXPECT_FALSE(m_form.m_next.IsEnabled());
    m_form.OnCommand(kLockPickNext);
    EXPECT_EQ(m_form.m_nSelected, 1) << "no step past the last lockpick";
}

TEST_F(LockPickFormTest, ASuccessfulPickOpensTheLockKeepsTheTrapAndEndsThroughTheParent)
{
    SetSkill(40);
    CItem* pPick = Carry(m_pPickType, 1000);
    Open(3, 2);
    // The draws are used in order: two for the wear, then one for the roll. The second bound is
    // 100 - skill, here 60, so 59 is the highest draw and 117 the greatest wear at this skill.
    m_form.m_draws = {19, 59, 0};

    EXPECT_EQ(m_form.OnCommand(kLockPickPick), 0);
    // Wear 19 + 59 * 3 / 2 + 10 = 117; then 41 * 4 / 5 + random(16) against 30.
    EXPECT_EQ(m_form.m_asked, (std::vector<int>{20, 60, 16}));
    EXPECT_EQ(pPick->m_nCondition, 1000 - 117);
    // The lock level drops to 0 while trap level 2 stays in the state.
    EXPECT_EQ(m_door.m_nState, LockState(0, 2));
    // Success reaches the parent as the Back command, so the parent sees the same command as when
    // the player leaves the form.
    EXPECT_EQ(m_parent.commands, std::vector<uint16_t>{kLockPickBack});
    ASSERT_EQ(m_pScreen->m_appended.size(), 1u);
    EXPECT_EQ(m_pScreen->m_appended[0].text, "You have successfully picked the lock.");
    EXPECT_EQ(Player().m_skillUses[kLockpickSkill], 1);
}

TEST_F(LockPickFormTest, TheRollDecidesAgainstTheDifficulty)
{
    struct Case
    {
        int nSkill;
        int nLock;
        int nRoll;
        bool bPicked;
    };
    // A worn pick (condition below 500) adds nothing: skill 50 rolls 40 + random(20) against the lock.
    const Case cases[] = {
        {50, 5, 10, false}, {50, 5, 11, true}, {50, 3, 0, true}, {300, 10, 0, true}, {300, 11, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "lock " << c.nLock << ", roll " << c.nRoll);
        Player().m_backpack.DeleteAllItems();
        m_parent.commands.clear();
        SetSkill(c.nSkill);
        Carry(m_pPickType, 400);
        Open(c.nLock, 0);
        // Two zero draws give the least wear, 10, so the pick goes from 400 to 390 and stays below
        // 500.
        m_form.m_draws = {0, 0, c.nRoll};
        m_form.OnCommand(kLockPickPick);
        EXPECT_EQ(m_door.m_nState == LockState(0, 0), c.bPicked);
        // The doors here have no trap, so a failure sends the parent nothing and the popup stays
        // open.
        EXPECT_EQ(m_parent.commands.size(), c.bPicked ? 1u : 0u);
    }
}

TEST_F(LockPickFormTest, AFailureWithoutATrapShowsFailedForASecond)
{
    SetSkill(0);
    CItem* pPick = Carry(m_pPickType, 1000);
    Open(5, 0);
    // No draws are scripted, so they count as zero and skill 0 cannot reach the 50 that lock 5
    // asks for.
    m_form.OnCommand(kLockPickPick);
    EXPECT_EQ(Chance(), "Failed");
    EXPECT_TRUE(m_parent.commands.empty());
    EXPECT_EQ(m_door.m_nState, LockState(5, 0));
    EXPECT_EQ(pPick->m_nCondition, 1000 - 10) << "the least wear with skill 0 and zero draws";
    // A failed attempt counts as a use of the skill just as a successful one does.
    EXPECT_EQ(Player().m_skillUses[kLockpickSkill], 1);

    // Exactly 1000 after the failure the text still stands; the timer brings the chance back at
    // 1001.
    m_form.m_nNow += 1000;
    m_form.OnTimer(1);
    EXPECT_EQ(Chance(), "Failed");
    m_form.m_nNow += 1;
    m_form.OnTimer(2);
    EXPECT_EQ(Chance(), "Chance: slight");
}

TEST_F(LockPickFormTest, AFailureOnATrappedLockEndsThroughCommand103)
{
    SetSkill(0);
    Carry(m_pPickType, 1000);
    Open(10, 1);
    m_form.OnCommand(kLockPickPick);
    // A trapped failure is told to the parent with the Pick command, which the play screen answers
    // by setting off the trap. The form itself leaves lock and trap as they were.
    EXPECT_EQ(m_parent.commands, std::vector<uint16_t>{kLockPickPick});
    EXPECT_EQ(m_door.m_nState, LockState(10, 1));
}

TEST_F(LockPickFormTest, ABrokenLockpickLeavesTheListButStaysInTheBackpack)
{
    SetSkill(0);
    Carry(m_pPickType, 1000);
    // 105 is usable now but falls below the limit of 100 after the least possible wear of 10.
    CItem* pWorn = Carry(m_pPickType, 105);
    Open(10, 0);
    m_form.OnCommand(kLockPickNext);
    m_form.OnCommand(kLockPickPick); // wear 10: 95 is broken
    EXPECT_EQ(pWorn->m_nCondition, 95);
    EXPECT_EQ(BackpackIndex(pWorn), 1);
    ASSERT_EQ(m_form.m_lockpicks.GetCount(), 1);
    // Index 1 no longer exists once the list has shrunk to one entry, so the selection has to move
    // back to 0.
    EXPECT_EQ(m_form.m_nSelected, 0) << "the selection moves to the last lockpick";
    EXPECT_FALSE(m_form.m_next.IsEnabled());

    // The last one breaking leaves nothing selected, and picking then does nothing.
    Player().m_backpack.GetItem(0)->m_nCondition = 100;
    m_form.OnCommand(kLockPickPick);
    EXPECT_EQ(m_form.m_lockpicks.GetCount(), 0);
    EXPECT_EQ(m_form.m_nSelected, -1);
    const int nUses = Player().m_skillUses[kLockpickSkill];
    // Clearing the recorded bounds lets the next check prove that picking with nothing selected
    // draws no random number at all.
    m_form.m_asked.clear();
    EXPECT_EQ(m_form.OnCommand(kLockPickPick), 0);
    EXPECT_TRUE(m_form.m_asked.empty());
    EXPECT_EQ(Player().m_skillUses[kLockpickSkill], nUses);
}

// The player settings dialog's Remove takes a listed lockpick out of the backpack while the form is open:
// Pick only brings the list up to date.
TEST_F(LockPickFormTest, ALockpickRemovedFromOutsideTheFormIsNotUsed)
{
    SetSkill(40);
    Carry(m_pPickType, 1000);
    CItem* pKept = Carry(AddType("Silver pick", kKey, kLockpick), 1000);
    // Skill 40 with a pick of condition 1000 is certain to open level 3, so a door still locked at
    // the end proves that no attempt was made with either lockpick.
    Open(3, 0);
    ASSERT_EQ(m_form.m_lockpicks.GetCount(), 2);
    // This goes past the form, whose list still holds an entry for the removed item until Pick
    // refreshes it.
    Player().RemoveItems(m_pPickType->GetId().GetName(), 1, 0);
    const int nUses = Player().m_skillUses[kLockpickSkill];
    EXPECT_EQ(m_form.OnCommand(kLockPickPick), 0);
    EXPECT_EQ(Player().m_skillUses[kLockpickSkill], nUses);
    EXPECT_EQ(pKept->m_nCondition, 1000);
    ASSERT_EQ(m_form.m_lockpicks.GetCount(), 1);
    EXPECT_EQ(m_form.m_lockpicks.GetAt(0)->m_pItem, pKept);
    EXPECT_EQ(m_form.m_nSelected, 0);
    EXPECT_TRUE(m_parent.commands.empty());
    EXPECT_EQ(m_door.m_nState, LockState(3, 0));
}

TEST_F(LockPickFormTest, HighSkillWearsTenToTwentyNine)
{
    SetSkill(130);
    CItem* pPick = Carry(m_pPickType, 1000);
    Open(1, 0);
    // The wear is 19 + 0 + 10 = 29. The skill above 100 makes the second bound negative, and that
    // draw adds nothing, which leaves a range of 10 to 29.
    m_form.m_draws = {19};
    m_form.OnCommand(kLockPickPick);
    EXPECT_EQ(m_form.m_asked[1], -30) << "random(100 - skill) of a negative bound";
    EXPECT_EQ(pPick->m_nCondition, 1000 - 29);
}

TEST_F(LockPickFormTest, WithoutALockpickTheChanceIsNoneAndPickDoesNothing)
{
    SetSkill(100);
    Open(1, 0);
    EXPECT_EQ(Chance(), "Chance: none");
    EXPECT_EQ(m_form.m_slot.m_pPicture, nullptr);
    EXPECT_EQ(m_form.OnCommand(kLockPickPick), 0);
    EXPECT_TRUE(m_parent.commands.empty());
    EXPECT_EQ(m_door.m_nState, LockState(1, 0));
    EXPECT_EQ(Player().m_skillUses[kLockpickSkill], 0);
    // Back works without a lockpick, so the player can always leave the form.
    m_form.OnCommand(kLockPickBack);
    EXPECT_EQ(m_parent.commands, std::vector<uint16_t>{kLockPickBack});
}

// The play screen opens the form from the trap prompt's "Pick" and handles its results.
TEST_F(LockPickFormTest, ThePlayScreenOpensTheFormOnPickAndHandlesItsResults)
{
    // The screen's own form has no scripted draws, so the outcome must be certain. Even the
    // greatest wear, 117, leaves the pick at 883, and 41 * 4 / 5 = 32 already exceeds the 30 of
    // lock 3.
    SetSkill(40);
    Carry(m_pPickType, 1000);
    m_door.m_nState = LockState(3, 0);
    m_pScreen->AnswerTrapPrompt(512);
    auto* pForm = static_cast<CLockPickForm*>(m_pScreen->m_pOwnedLockPickForm.get());
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupForm, pForm);
    EXPECT_EQ(m_pScreen->m_popupState, CMainGameScreen::kPopupLockPick);
    EXPECT_EQ(pForm->m_pParent, m_pScreen);
    EXPECT_EQ(std::string(pForm->m_chance.m_text.GetString()), "Chance: very good");

    // Skill 40 and condition 1000 always pick a lock of level 3: the popup ends.
    EXPECT_EQ(pForm->OnCommand(kLockPickPick), 0);
    EXPECT_EQ(m_door.m_nState, LockState(0, 0));
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);

    m_pScreen->AnswerTrapPrompt(512);
    EXPECT_EQ(m_pScreen->m_pOwnedLockPickForm.get(), pForm) << "one form for the screen's life";
    pForm->OnCommand(kLockPickBack);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
}

TEST_F(LockPickFormTest, ASprungTrapClosesThePopupAndGoesOffAtItsLevel)
{
    // A fire trap whose spell takes its power off the party's hit points, in a hall around the party.
    auto* pHarm = new CEffect;
    pHarm->m_nKind = kEffectDamageAll;
    // The magnitude counts in tenths of a point: 100 per level at trap level 3 gives 300, which is
    // 30 hit points, so 100 falls to 70.
    pHarm->m_nMagnitudePerLevel = 100;
    auto* pSpell = new CSpell;
    pSpell->GetId().SetName("base_spellfireball");
    pSpell->m_nTargetMode = kSpellTargetTouch;
    pSpell->m_nSchool = kSchoolAttack;
    pSpell->AddEffect(pHarm);
    m_game.m_spells.Add(pSpell);
    auto* pHall = new CMapArea;
    pHall->SetGame(&m_game);
    pHall->m_pWorld = m_pWorld;
    pHall->Create("test_hall", "Hall", false);
    m_pWorld->AddMap(pHall);
    m_pWorld->SetCurrentMap(pHall);
    m_pScreen->m_playerX = 10;
    m_pScreen->m_playerY = 10;
    m_pScreen->LoadWindow();
    Player().m_nHp = 100;
    CMapCell cell;
    cell.m_nBlockOption = 16;
    m_pScreen->m_trapObject.pCell = &cell;

    SetSkill(0);
    Carry(m_pPickType, 1000);
    // Skill 0 has no chance against level 10, so the pick fails without a script and the trap goes
    // off.
    m_door.m_nState = LockState(10, 3);
    m_pScreen->AnswerTrapPrompt(512);
    ASSERT_NE(m_pScreen->m_pOwnedLockPickForm, nullptr);
    m_pScreen->m_pOwnedLockPickForm->OnCommand(kLockPickPick);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
    EXPECT_EQ(Player().m_nHp, 70) << "a fire trap of level 3 strikes with 30";
    // The trap is not used up: the door keeps both its lock and its trap level.
    EXPECT_EQ(m_door.m_nState, LockState(10, 3));
}

} // namespace
