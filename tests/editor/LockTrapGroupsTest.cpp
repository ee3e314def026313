/*
 * Drives the door lock, trap and trap level setting groups through their combo boxes and checks
 * what ends up in the packed fields of the map object and its cell. A test first writes raw bits
 * to the cell's m_nBlockOption and the object's m_nState, then opens the groups, which read those
 * bits and may already rewrite them. It then picks entries by their data value and reads the same
 * bits back. The door lock and trap groups share one dialog and one context, so a choice in the
 * first can empty or disable controls of the second.
 */
#include "editor/dialogs/items/ItemTypeDlg.h"
#include "engine/world/MapObject.h"
#include "tests/editor/SettingGroupFixture.h"

#include <QPushButton>

using namespace testing_support;

namespace
{

constexpr int kOpenAnim = 1380;
constexpr int kOpenMethod = 1382;
constexpr int kKey = 1577;
constexpr int kEditKey = 1053;
constexpr int kLocked = 1388;
constexpr int kTrapped = 1397;
constexpr int kTrapType = 1398;
constexpr int kTrapLevel = 1586;

// The open method occupies bits 2-3 of the cell's m_nBlockOption, between the open animation in
// bits 0-1 and the trap type in bits 4-6.
constexpr uint8_t kMethodKey = 1 << 2;
constexpr uint8_t kMethodLever = 2 << 2;

// A door with its object; the door lock and trap groups set up in that order, as the dialog does.
class DoorGroupsTest : public SettingGroupFixture
{
protected:
    void SetUp() override
    {
        SettingGroupFixture::SetUp();
        m_pDoor = AddType(kKindDoor, "mine_door", "Door");
        m_pObject = AddObject();
    }

    // Set the cell and object bits before calling this, since opening reads them and can change
    // them. pObject may be null. A failed ASSERT_TRUE leaves only this helper, so the calling test
    // would still run on.
    void OpenDoor(CMapObject* pObject)
    {
        Open(SettingGroup::DoorLock, m_pDoor, pObject);
        m_pTrap = CreateSettingGroup(SettingGroup::Trap);
        ASSERT_TRUE(m_pTrap->Create(m_pDlg.get(), m_context));
        m_pTrap->Fill();
    }

    void TearDown() override
    {
        // The trap group was created on m_pDlg and m_context, so it is released before the base
        // fixture tears down.
        m_pTrap.reset();
        SettingGroupFixture::TearDown();
    }

    // Reads one four-bit level of the state: shift 6 gives the lock, shift 10 the trap. For (7 <<
    // 6) | (4 << 10), which is 4544, shift 6 yields 71 & 0xF = 7 and shift 10 yields 4.
    int StateBits(int nShift) const { return (m_pObject->m_nState >> nShift) & 0xF; }

    CMapObjectType* m_pDoor = nullptr;
    CMapObject* m_pObject = nullptr;
    std::unique_ptr<CPropertyGroup> m_pTrap;
};

TEST_F(DoorGroupsTest, LockedStateIsStoredInTenthsInBitsSixToNine)
{
    struct Case
    {
        uintptr_t nChoice;
        int nStored;
    };
    Cell()->m_nBlockOption = kMethodKey;
    m_pObject->m_nState = 0xC03F; // bits outside 6-13 must survive
    OpenDoor(m_pObject);
    // The entry's data is the level in percent and a tenth of it is stored, so 70 becomes 7. The
    // value 110 becomes 11, the entry shown as "magically locked".
    for (const Case& c : {Case{70, 7}, Case{110, 11}, Case{10, 1}, Case{100, 10}})
    {
        Choose(kLocked, c.nChoice);
        EXPECT_EQ(StateBits(6), c.nStored) << c.nChoice;
        EXPECT_EQ(m_pObject->m_nState & 0xC03F, 0xC03F) << c.nChoice;
    }
    EXPECT_EQ(ComboTexts(Control<QComboBox>(kLocked)).back(), "magically locked");
}

TEST_F(DoorGroupsTest, LeverDoorHasNoKeyNorLockButCanBeTrapped)
{
    Cell()->m_nBlockOption = kMethodLever;
    m_pObject->SetTarget("mine_key");
    // Lock level 5 and the target are leftovers that a lever door can't have; opening alone must
    // clear both.
    m_pObject->m_nState = 5 << 6;
    OpenDoor(m_pObject);
    EXPECT_EQ(ComboTexts(Control<QComboBox>(kKey)), std::vector<std::string>{"none"});
    EXPECT_FALSE(Control<QComboBox>(kKey)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(kEditKey)->isEnabled());
    EXPECT_EQ(ComboTexts(Control<QComboBox>(kLocked)), std::vector<std::string>{"isn't locked"});
    EXPECT_FALSE(Control<QComboBox>(kLocked)->isEnabled());
    EXPECT_EQ(m_pObject->GetTarget(), nullptr);
    EXPECT_EQ(StateBits(6), 0);
    const std::vector<std::string> trapped = ComboTexts(Control<QComboBox>(kTrapped));
    ASSERT_EQ(trapped.size(), 12u);
    EXPECT_EQ(trapped.front(), "isn't trapped");
    EXPECT_EQ(trapped.back(), "magically trapped");
    EXPECT_TRUE(Control<QComboBox>(kTrapped)->isEnabled());
}

TEST_F(DoorGroupsTest, KeyListOffersKeysAndTheChoiceBecomesTheTarget)
{
    AddItemType("mine_key", "Iron key", 11, 1);
    // Same class 11 as the keys but type 2, so the list must leave it out.
    AddItemType("mine_pick", "Lockpick", 11, 2);
    AddItemType("mine_gate", "Gate key", 11, 1);
    Cell()->m_nBlockOption = kMethodKey;
    m_pObject->SetTarget("mine_gate");
    OpenDoor(m_pObject);
    QComboBox* pKey = Control<QComboBox>(kKey);
    EXPECT_EQ(ComboTexts(pKey), (std::vector<std::string>{"none", "mine_key", "mine_gate"}));
    EXPECT_EQ(pKey->currentText(), "mine_gate");
    EXPECT_TRUE(Control<QPushButton>(kEditKey)->isEnabled());
    pKey->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // by hand.
    emit pKey->activated(0);
    EXPECT_EQ(m_pObject->GetTarget(), nullptr);
    EXPECT_FALSE(Control<QPushButton>(kEditKey)->isEnabled());
    pKey->setCurrentIndex(1);
    emit pKey->activated(1);
    EXPECT_EQ(Target(m_pObject), "mine_key");
}

TEST_F(DoorGroupsTest, EditingTheKeyKeepsItOnTheDoorUnderItsNewId)
{
    AddItemType("mine_key", "Iron key", 11, 1);
    Cell()->m_nBlockOption = kMethodKey;
    m_pObject->SetTarget("mine_key");
    OpenDoor(m_pObject);
    // Registered before the click, because the click runs the modal dialog and returns only once
    // it is closed.
    worldfiles_testing::WhenModal<CItemTypeDlg>(
        [](CItemTypeDlg* pDlg)
        {
            pDlg->m_pWork->GetId().SetName("mine_cellarkey");
            pDlg->done(QDialog::Accepted);
        });
    Control<QPushButton>(kEditKey)->click();
    EXPECT_NE(m_pGame->m_ItemTypeTable.FindItemType("mine_cellarkey"), nullptr);
    EXPECT_EQ(Target(m_pObject), "mine_cellarkey");
    EXPECT_EQ(Control<QComboBox>(kKey)->currentText(), "mine_cellarkey");
}

TEST_F(DoorGroupsTest, SwitchingFromKeyToNoneClearsKeyLockAndTrapInOneStep)
{
    AddItemType("mine_key", "Iron key", 11, 1);
    // The value is 4 + 48 + 2 = 54; after the method is cleared only the 2 may remain.
    Cell()->m_nBlockOption = kMethodKey | (3 << 4) | 2; // key, trap type 3, open animation "away"
    m_pObject->SetTarget("mine_key");
    m_pObject->m_nState = (7 << 6) | (4 << 10);
    OpenDoor(m_pObject);
    ASSERT_EQ(Control<QComboBox>(kTrapType)->currentText(), "harm undead");
    Choose(kOpenMethod, 0);
    EXPECT_EQ(m_pObject->GetTarget(), nullptr);
    EXPECT_EQ(m_pObject->m_nState, 0);
    EXPECT_EQ(Cell()->m_nBlockOption, 2); // only the open animation is left
    EXPECT_EQ(ComboTexts(Control<QComboBox>(kTrapped)), std::vector<std::string>{"isn't trapped"});
    EXPECT_EQ(ComboTexts(Control<QComboBox>(kTrapType)), std::vector<std::string>{"none"});
    EXPECT_FALSE(Control<QComboBox>(kTrapType)->isEnabled());
    EXPECT_GT(m_nMapChanges, 0);
}

TEST_F(DoorGroupsTest, TrapTypeIsOfferedOnlyWhileTrapped)
{
    Cell()->m_nBlockOption = kMethodLever;
    OpenDoor(m_pObject);
    EXPECT_FALSE(Control<QComboBox>(kTrapType)->isEnabled());
    Choose(kTrapped, 60);
    EXPECT_EQ(StateBits(10), 6);
    EXPECT_TRUE(Control<QComboBox>(kTrapType)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(kTrapType)->count(), 7);
    Choose(kTrapType, 7);
    EXPECT_EQ((Cell()->m_nBlockOption >> 4) & 7, 7);
    // Removing the trap must also clear the trap type in the cell, as a type without a level has
    // no meaning; the lever bits stay.
    Choose(kTrapped, 0);
    EXPECT_EQ(StateBits(10), 0);
    EXPECT_EQ((Cell()->m_nBlockOption >> 4) & 7, 0);
    EXPECT_EQ(Cell()->m_nBlockOption, kMethodLever);
    EXPECT_EQ(Control<QComboBox>(kTrapType)->currentText(), "none");
}

TEST_F(DoorGroupsTest, OpeningNormalisesStoredValuesOutsideTheLists)
{
    Cell()->m_nBlockOption = 3 << 2; // an open method beyond "lever"
    OpenDoor(m_pObject);
    EXPECT_EQ(Control<QComboBox>(kOpenMethod)->currentText(), "none");
    EXPECT_EQ(Cell()->m_nBlockOption, 0);
}

TEST_F(DoorGroupsTest, OpeningKeepsLockAndTrapLevelsOutsideTheLists)
{
    struct Case
    {
        uint16_t nState;
        uint8_t nBlockOption;
        const char* pLocked;
        const char* pTrapped;
    };
    for (const Case& c : {Case{0, kMethodKey, "0", "isn't trapped"},
                          Case{(12 << 6) | (15 << 10), kMethodKey | (2 << 4), "120", "150"},
                          Case{(4 << 6) | (13 << 10), kMethodKey | (6 << 4), "40", "130"}})
    {
        // Each round opens a new dialog, so the trap group of the previous one is released first.
        m_pTrap.reset();
        Cell()->m_nBlockOption = c.nBlockOption;
        m_pObject->m_nState = c.nState;
        OpenDoor(m_pObject);
        // Levels 12, 13 and 15 have no list entry, yet opening shows them times ten and must not
        // round or clear them.
        EXPECT_EQ(m_pObject->m_nState, c.nState) << c.pLocked;
        EXPECT_EQ(Cell()->m_nBlockOption, c.nBlockOption) << c.pLocked;
        EXPECT_EQ(Control<QComboBox>(kLocked)->currentText(), c.pLocked);
        EXPECT_EQ(Control<QComboBox>(kTrapped)->currentText(), c.pTrapped);
    }
    // A choice from the list is stored as before.
    Choose(kLocked, 70);
    EXPECT_EQ(StateBits(6), 7);
}

TEST_F(DoorGroupsTest, WithoutAnObjectTheGroupsShowDisabledDefaults)
{
    Cell()->m_nBlockOption = kMethodKey | (2 << 4);
    OpenDoor(nullptr);
    for (int nId : {kKey, kLocked, kTrapped, kTrapType})
        EXPECT_FALSE(Control<QComboBox>(nId)->isEnabled()) << nId;
    // Without an object the lock and trap controls are disabled, but the cell's key method and
    // trap type 2 must not be wiped as if the door were untrapped.
    EXPECT_EQ(Cell()->m_nBlockOption, kMethodKey | (2 << 4));
    Choose(kLocked, 0);
    // The open animation lives in the cell, so it can still be changed with no object.
    Choose(kOpenAnim, 1);
    EXPECT_EQ(Cell()->m_nBlockOption & 3, 1);
}

using TrapLevelGroupTest = SettingGroupFixture;

TEST_F(TrapLevelGroupTest, TrapLevelIsStoredAsTheTenthInBitsEightToEleven)
{
    CMapObjectType* pTrap = AddType(kKindTrap, "mine_trap", "Trap");
    CMapObject* pObject = AddObject();
    // Bits 8-11 are zero and all others set, so a write that spills out of the field would show.
    pObject->m_nState = 0xF0FF;
    Open(SettingGroup::TrapLevel, pTrap, pObject);
    // Level 0 is not listed: opening shows it and keeps it.
    EXPECT_EQ(Control<QComboBox>(kTrapLevel)->currentText(), "0");
    EXPECT_EQ(pObject->m_nState, 0xF0FF);
    // Here the entry's data is already the tenth, unlike the door lists: 3 is shown as "30" and
    // turns 0xF0FF into 0xF3FF.
    Choose(kTrapLevel, 3);
    EXPECT_EQ(Control<QComboBox>(kTrapLevel)->currentText(), "30");
    EXPECT_EQ(pObject->m_nState, 0xF3FF);
    pObject->m_nState = 0x0D00;
    Open(SettingGroup::TrapLevel, pTrap, pObject);
    EXPECT_EQ(Control<QComboBox>(kTrapLevel)->currentText(), "130");
    EXPECT_EQ(pObject->m_nState, 0x0D00);
}

} // namespace
