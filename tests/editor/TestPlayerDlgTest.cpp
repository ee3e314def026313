/*
 * Drives CTestPlayerDlg over a live game and checks both directions: typing, choosing and clicking
 * must reach the CPlayer, and changes to the player must show in the boxes and the list. Many
 * tests build the dialog in the fixture's dlg and call OnInitDialog themselves instead of running
 * it modally, so they can look at it between steps. Others let the frame run it and do their
 * checks inside the modal loop. A dialog that a click opens is answered by a WhenModal handler,
 * set up before that click because the click returns after the nested dialog has closed.
 */
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/GameHostWnd.h"
#include "editor/SceneHostDlg.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "editor/dialogs/rules/GlobalDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/Dialogue.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/ZaredTable.h"
#include "tests/editor/ItemTypesFixture.h"
#include "tests/editor/NpcTypesFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace test_player_dlg;

using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

// Holds one dialog at a time on top of the world, game and frame that ItemTypesFixture supplies.
// Tests plant their records and player values first and open the dialog afterwards, so that its
// first fill already shows them.
class TestPlayer : public worldfiles_testing::ItemTypesFixture
{
protected:
    // GoogleTest destroys the fixture's members after TearDown has returned. Without the reset the
    // dialog would outlive the base's teardown while still holding the frame pointer it was built
    // with.
    void TearDown() override
    {
        dlg.reset();
        ItemTypesFixture::TearDown();
    }

    CPlayer& player() { return *game()->GetPlayer(); }

    // Opens the dialog without a game area. The cast of nullptr picks the constructor that takes
    // an NPC type, since a bare nullptr would fit the one for an item pile as well. When a test
    // calls this again, the new dialog is built before the assignment destroys the old one.
    void OpenSettings()
    {
        dlg =
            std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, static_cast<CNpcType*>(nullptr), nullptr);
        // Has to be set before OnInitDialog, which lays out the dialog by it: the window title and
        // the hidden game area are already those of settings mode when OnInitDialog returns.
        dlg->m_bSettings = 1;
        dlg->OnInitDialog();
    }

    CEditBox* Edit(int nId) const { return Ctl<CEditBox>(dlg.get(), nId); }
    QComboBox* Combo(int nId) const { return Ctl<QComboBox>(dlg.get(), nId); }
    CXListCtrl* List() const { return Ctl<CXListCtrl>(dlg.get(), kListId); }
    QPushButton* Button(int nId) const { return Ctl<QPushButton>(dlg.get(), nId); }
    std::string Text(int nId) const { return Edit(nId)->text().toStdString(); }
    // Setting the text counts as a change but not as leaving the box. Tests that want the box to
    // show the stored value again emit editingFinished themselves.
    void Type(int nId, const char* pText) { Edit(nId)->setText(pText); }

    // Looks the kind up by its item data, so the order of the entries in the combo box does not
    // matter. A kind that is not in the box gives index -1, which clears the choice.
    void ShowKind(int nKind) { Combo(kListKindId)->setCurrentIndex(Combo(kListKindId)->findData(nKind)); }
    Texts Rows() const { return testing_support::ListRowTexts(List()); }
    // "id=value" per row.
    Texts RowsWithValues() const
    {
        Texts rows;
        for (int nRow = 0; nRow < List()->GetItemCount(); ++nRow)
            rows.push_back((List()->GetItemText(nRow, 0) + "=" + List()->GetItemText(nRow, 1)).toStdString());
        return rows;
    }
    // Enabled states of Add, Update and Remove.
    std::vector<bool> ButtonStates() const
    {
        return {Button(kAddId)->isEnabled(), Button(kUpdateId)->isEnabled(), Button(kRemoveId)->isEnabled()};
    }

    // Names a new record and hands the same pointer back. It adds the record to no table; the
    // caller does that, and names it first so that the table receives a record with an id.
    template <class T> T* AddRecord(T* pRecord, const char* pId)
    {
        pRecord->GetId().SetName(pId);
        return pRecord;
    }
    CZared* AddZared(const char* pId, const char* pTitle)
    {
        CZared* pZared = AddRecord(new CZared, pId);
        pZared->SetTitle(pTitle);
        game()->m_quests.Add(pZared);
        return pZared;
    }
    // The name is the id without its first five characters, the length of "mywd_": "mywd_bolt"
    // gets the name "bolt". An id shorter than five characters would read past its end. The school
    // decides which races are offered the spell.
    CSpell* AddSpell(const char* pId, uint8_t nSchool)
    {
        CSpell* pSpell = AddRecord(new CSpell, pId);
        pSpell->m_pName = StrDup(pId + 5);
        pSpell->m_nSchool = nSchool;
        game()->m_spells.Add(pSpell);
        return pSpell;
    }

    std::unique_ptr<CTestPlayerDlg> dlg;
};

// The cases run one after another in the same open dialog, and each value is read right after the
// text changes, before the box is left. So the clamping has to happen while typing, not when the
// box loses the focus.
TEST_F(TestPlayer, TypedNumbersAreClampedToTheirFields)
{
    // The getter is a function because the fields have different types and some are array
    // elements. Its result is 64 bits wide, since the gold limit of 4000000000 does not fit a
    // signed 32-bit number.
    struct Case
    {
        int nId;
        const char* pTyped;
        std::function<int64_t(const CPlayer&)> stored;
        int64_t nExpected;
    };
    auto level = [](const CPlayer& p) { return p.m_nLevel; };
    auto gold = [](const CPlayer& p) { return p.m_nGold; };
    auto fame = [](const CPlayer& p) { return p.m_nFame; };
    auto crime = [](const CPlayer& p) { return p.m_nCrime; };
    // The player's arrays count from 1 and the dialog's ids from 0: the box kAttributeIds[2]
    // belongs to m_attributeBase[3], and in the same way kFirstSkillId + 19 belongs to
    // m_skillBase[20].
    auto endurance = [](const CPlayer& p) { return p.m_attributeBase[3]; };
    auto stealth = [](const CPlayer& p) { return p.m_skillBase[20]; };
    // Each field is tried beyond its limits, and some also on a limit or with odd text. "12abc"
    // counts as its leading digits, 12, and "no digits" ends at the lower limit, 1, instead of
    // keeping the 99 of the case before. Gold of 3000000000 must survive although it exceeds
    // INT32_MAX, and twenty nines, too many for 64 bits, must end at the upper limit and not wrap.
    const Case cases[] = {
        {kLevelId, "0", level, 1},
        {kLevelId, "150", level, 99},
        {kLevelId, "no digits", level, 1},
        {kLevelId, "12abc", level, 12},
        {kGoldId, "-5", gold, 0},
        {kGoldId, "3000000000", gold, 3000000000},
        {kGoldId, "4000000001", gold, 4000000000},
        {kGoldId, "99999999999999999999", gold, 4000000000},
        {kFameId, "-20000", fame, -10000},
        {kFameId, "10000", fame, 10000},
        {kCrimeId, "20000", crime, 10000},
        {kCrimeId, "-5", crime, 0},
        {kArmorClassId, "101", [](const CPlayer& p) { return p.m_nArmorClass; }, 100},
        {kArmorClassId, "-3", [](const CPlayer& p) { return p.m_nArmorClass; }, 0},
        {kOutfitId, "200", [](const CPlayer& p) { return p.m_nOutfit; }, 100},
        {kHpId, "5000", [](const CPlayer& p) { return p.m_nHp; }, 1000},
        {kManaId, "-1", [](const CPlayer& p) { return p.m_nMana; }, 0},
        {kAttributeIds[2], "60", endurance, 50},
        {kAttributeIds[2], "0", endurance, 1},
        {kFirstSkillId + 19, "150", stealth, 100},
        {kFirstSkillId + 19, "-5", stealth, 0},
    };
    OpenSettings();
    for (const Case& c : cases)
    {
        Type(c.nId, c.pTyped);
        EXPECT_EQ(c.stored(player()), c.nExpected) << c.nId << " typed " << c.pTyped;
    }
}

// Going from 150 to 7 makes the XP fall from the threshold of level 99 to that of level 7, so the
// XP has to be set to the threshold and not merely raised to it.
TEST_F(TestPlayer, TheLevelSetsTheXpToItsThresholdAndTheBoxShowsTheStoredLevelWhenLeft)
{
    OpenSettings();
    const struct
    {
        const char* pTyped;
        int nLevel;
    } cases[] = {{"0", 1}, {"150", 99}, {"7", 7}};
    for (const auto& c : cases)
    {
        Type(kLevelId, c.pTyped);
        EXPECT_EQ(player().m_nLevel, c.nLevel) << c.pTyped;
        EXPECT_EQ(player().m_nXp, player().GetThreshold(c.nLevel)) << c.pTyped;
        // Level 7 aims at the threshold of level 8. Level 99 is the last one, so there is no level
        // 100 to ask for and INT32_MAX stands for a threshold that is out of reach.
        EXPECT_EQ(player().m_nNextThreshold,
                  c.nLevel == 99 ? INT32_MAX : player().GetThreshold(c.nLevel + 1));
        EXPECT_EQ(Ctl<QLabel>(dlg.get(), kXpId)->text().toStdString(), std::to_string(player().m_nXp));
        // Until this signal the box still holds the typed text, for example "150" while the player
        // is already at level 99. Leaving it replaces the text with the stored level.
        emit Edit(kLevelId)->editingFinished();
        EXPECT_EQ(Text(kLevelId), std::to_string(c.nLevel));
    }
    // Level 1 starts at no XP. The check on level 99 gives the comparisons in the loop their
    // worth: if GetThreshold returned 0 for each level, they would hold without showing anything.
    EXPECT_EQ(player().GetThreshold(1), 0);
    EXPECT_GT(player().GetThreshold(99), 0);
}

TEST_F(TestPlayer, AttributesAreReadTogetherAndTheMaximaFollow)
{
    OpenSettings();
    // Taken before typing, as the test wants to see the maximum rise. That needs attribute 3 to
    // start below 50, because the typed 60 is stored as 50.
    const int nMaxHpBefore = player().GetMaxHp();
    Type(kAttributeIds[2], "60");
    EXPECT_EQ(player().m_attributeBase[3], 50);
    EXPECT_GT(player().GetMaxHp(), nMaxHpBefore);
    EXPECT_EQ(Text(kMaxHpId), std::to_string(player().GetMaxHp()));
    EXPECT_EQ(Text(kMaxManaId), std::to_string(player().GetMaxMana()));
    EXPECT_FALSE(Edit(kMaxHpId)->isEnabled());
    EXPECT_FALSE(Edit(kMaxManaId)->isEnabled());
    // The box keeps what was typed until it is left.
    EXPECT_EQ(Text(kAttributeIds[2]), "60");
    emit Edit(kAttributeIds[2])->editingFinished();
    EXPECT_EQ(Text(kAttributeIds[2]), "50");
}

// Race and gender are set before the dialog opens, to show that it reads them, and then changed
// through the controls, to show that it writes them. Gender 1 is shown as "M" and 0 as "F".
TEST_F(TestPlayer, NameRaceGenderAndConditionsGoToThePlayer)
{
    player().m_nRace = 2;
    player().m_nGender = 1;
    OpenSettings();
    QComboBox* pRace = Combo(kRaceId);
    // The loop below relies on this count. The race numbers run from 1, so the entry at index 0
    // carries 1, and findData(4) finds the fourth entry, at index 3.
    ASSERT_EQ(pRace->count(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(pRace->itemData(i).toInt(), i + 1);
        EXPECT_EQ(pRace->itemText(i), QString::fromLatin1(game()->m_races.GetName(i + 1)));
    }
    EXPECT_EQ(pRace->currentData().toInt(), 2);
    EXPECT_EQ(Combo(kGenderId)->currentText(), "M");

    Type(kNameId, "Ayla");
    pRace->setCurrentIndex(pRace->findData(4));
    Combo(kGenderId)->setCurrentIndex(Combo(kGenderId)->findText("F"));
    // One condition is switched on and all three are checked, so a check box wired to a
    // neighbour's field, or a handler that sets more than its own condition, would show up below.
    Ctl<QCheckBox>(dlg.get(), kParalyzedId)->setChecked(true);
    EXPECT_STREQ(player().m_name.GetString(), "Ayla");
    EXPECT_EQ(player().m_nRace, 4);
    EXPECT_EQ(player().m_nGender, 0);
    EXPECT_EQ(player().m_nParalysed, 1);
    EXPECT_EQ(player().m_nPoisoned, 0);
    EXPECT_EQ(player().m_nCursed, 0);
}

// The planted 120 and 70 lie above the limits of 100 for skills and 50 for attributes. A handler
// that read its whole group during a refresh would cut them to 100 and 50, so finding them
// unchanged shows that nothing was written back.
TEST_F(TestPlayer, RefreshingAFieldNeverWritesTheOtherBoxesOfItsGroupBack)
{
    // Values the dialog would clamp if its change handlers ran while the boxes are refreshed.
    player().m_skillBase[5] = 120;
    player().m_attributeBase[4] = 70;
    player().m_nFame = 50;
    OpenSettings();
    // These calls aim at entry 1 of each group, not at the planted entries 5 and 4. A refresh with
    // a new text to set in one box is what could set off the change handler for its neighbours.
    player().ChangeSkill(1, 1, 0);
    player().ChangeAttribute(1, 1, 0);
    frame->RefreshTestPlayer(ETestPlayerField::Skills); // no dialog registered: nothing happens
    dlg->Refresh(ETestPlayerField::Skills);
    dlg->Refresh(ETestPlayerField::Attributes);
    EXPECT_EQ(player().m_skillBase[5], 120);
    EXPECT_EQ(player().m_attributeBase[4], 70);
    EXPECT_EQ(Text(kFirstSkillId), std::to_string(player().m_skillBase[1]));
    EXPECT_EQ(Text(kAttributeIds[0]), std::to_string(player().m_attributeBase[1]));
}

TEST_F(TestPlayer, SettingsModeHasNoGameAreaAndTheLowerOkClosesIt)
{
    OpenSettings();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Player settings");
    // Uses isHidden and not isVisible because the test never shows the dialog. Children of a
    // window that is not shown all count as not visible, while isHidden tells whether the control
    // itself was hidden.
    EXPECT_TRUE(Ctl<QGroupBox>(dlg.get(), kDialogGroupId)->isHidden());
    EXPECT_FALSE(Button(kLowerOkId)->isHidden());
    Button(kLowerOkId)->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(TestPlayer, GameModeHidesTheLowerOkAndNamesItsUse)
{
    CItemPile pile;
    const struct
    {
        bool bItemList;
        const char* pTitle;
    } cases[] = {{false, "Velmoran Editor - NPC dialog test"}, {true, "Velmoran Editor - Itemlist test"}};
    for (const auto& c : cases)
    {
        // The type of the third argument picks the constructor and with it the use of the dialog:
        // a pile makes it the item list test, while an NPC type pointer, even a null one, makes it
        // the NPC dialog test.
        dlg = c.bItemList ? std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, &pile, nullptr)
                          : std::make_unique<CTestPlayerDlg>(frame.get(), nullptr,
                                                             static_cast<CNpcType*>(nullptr), nullptr);
        dlg->OnInitDialog();
        EXPECT_EQ(dlg->windowTitle(), c.pTitle);
        EXPECT_TRUE(Button(kLowerOkId)->isHidden());
        EXPECT_FALSE(Ctl<QGroupBox>(dlg.get(), kDialogGroupId)->isHidden());
        EXPECT_TRUE(Ctl<CGameHostWnd>(dlg.get(), kGamePlaceholderId)->IsAttached());
        // Neither an NPC type nor a pile: no conversation opens without its NPC.
        EXPECT_NE(game()->m_pCurrentScreen, game()->GetScreen(kScreenConversation));
        // Escape and the close box end it as Ok does.
        dlg->reject();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    }
}

// One record of each kind is planted first, since a kind without rows would have nothing to
// select. Each triple reads Add, Update, Remove. A quest's state can be updated, an item or a
// spell can only come and go, and a global can neither be added nor removed here.
TEST_F(TestPlayer, TheButtonsFollowTheListKindAndTheSelection)
{
    CItemType* pSword = AddType("mywd_sword", 1, 1);
    player().GiveItems(pSword, 1);
    player().AddZared(AddZared("mywd_quest", "Quest")->GetId().GetName(), 0);
    player().LearnSpell(AddSpell("mywd_bolt", 3)->GetId().GetName(), 0);
    CGlobal* pGlobal = AddRecord(new CGlobal, "mywd_counter");
    game()->m_globals.Add(pGlobal);
    OpenSettings();
    const struct
    {
        int nKind;
        std::vector<bool> unselected;
        std::vector<bool> selected;
    } cases[] = {
        {kListItems, {true, false, false}, {true, false, true}},
        {kListQuests, {true, false, false}, {true, true, true}},
        {kListSpells, {true, false, false}, {true, false, true}},
        {kListGlobals, {false, false, false}, {false, true, false}},
    };
    for (const auto& c : cases)
    {
        ShowKind(c.nKind);
        ASSERT_GT(List()->GetItemCount(), 0) << c.nKind;
        // Clears the selection explicitly, so the first comparison does not depend on whether
        // changing the kind left a row selected.
        List()->SetCurSel(-1);
        EXPECT_EQ(ButtonStates(), c.unselected) << c.nKind;
        List()->SetCurSel(0);
        EXPECT_EQ(ButtonStates(), c.selected) << c.nKind;
    }
}

// Two swords of the same type must give two rows of one each, "mywd_sword=1" twice, and not one
// row with the value 2. That is why Remove on one row takes the count from 2 to 1.
TEST_F(TestPlayer, ItemsAreAddedThroughThePickerAndRemovedOneAtATime)
{
    CItemType* pSword = AddType("mywd_sword", 1, 1);
    player().m_backpack.DeleteAllItems();
    OpenSettings();
    EXPECT_EQ(Combo(kListKindId)->currentText(), "player items");
    EXPECT_TRUE(Rows().empty());
    for (int i = 0; i < 2; ++i)
    {
        // The handler sets the type directly in the picker's item instead of going through the
        // class boxes and the list. The button is found by its object name, "1", the id of Ok. It
        // has to be pressed, because the click on Add below does not return while the picker is
        // open.
        WhenModal<CSelectItemTypeDlg>(
            [pSword](CSelectItemTypeDlg* pPicker)
            {
                pPicker->m_pItem->m_pType = pSword;
                pPicker->findChild<QPushButton*>("1")->click();
            });
        Button(kAddId)->click();
    }
    EXPECT_EQ(RowsWithValues(), (Texts{"mywd_sword=1", "mywd_sword=1"}));
    EXPECT_EQ(player().CountItems("mywd_sword"), 2);

    List()->SetCurSel(0);
    Button(kRemoveId)->click();
    EXPECT_EQ(player().CountItems("mywd_sword"), 1);
    EXPECT_EQ(Rows(), Texts{"mywd_sword"});
}

// A class without item types chosen after a row leaves nothing to add: Ok adds no hidden item.
TEST_F(TestPlayer, AddWithAClassWithoutItemTypesAddsNothing)
{
    AddType("mywd_hammer", 12, 1);
    player().m_backpack.DeleteAllItems();
    OpenSettings();
    WhenModal<CSelectItemTypeDlg>(
        [](CSelectItemTypeDlg* pPicker)
        {
            // A type is chosen first and checked, so that the change to "Key" has something to
            // drop. Going straight to the empty class would also pass with a picker that kept the
            // type of an earlier choice.
            auto* pClass = testing_support::Ctl<QComboBox>(pPicker, select_item_type_dlg::kClassId);
            pClass->setCurrentIndex(pClass->findText("Repair"));
            EXPECT_NE(pPicker->m_pItem->m_pType, nullptr);
            pClass->setCurrentIndex(pClass->findText("Key"));
            pPicker->findChild<QPushButton*>("1")->click();
        });
    Button(kAddId)->click();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(player().m_backpack.GetItemCount(), 0);
}

// Remove lets play's actions go of the item first: an arrow stack in flight, or a wand being cast, is not
// read after the backpack let it go.
TEST_F(TestPlayer, RemovingAnItemThatAnActionHoldsLetsTheActionGo)
{
    CItemType* pArrows = AddType("mywd_arrows", 1, 11);
    CMainGameScreen* pPlay = game()->GetMainGameScreen();
    // The two rounds cover the two item pointers of an action: the missile holds the stack in
    // m_secondItem, the cast in m_mainItem. A Remove that cleared just one of them would fail in
    // one round.
    for (const bool bSecond : {true, false})
    {
        SCOPED_TRACE(bSecond ? "a missile in flight" : "a cast in progress");
        player().m_backpack.DeleteAllItems();
        CItem* pStack = player().GiveItems(pArrows, 1);
        auto* pAction = new CGameAction;
        pAction->m_type = bSecond ? kActionMissile : kActionCastHands;
        (bSecond ? pAction->m_secondItem : pAction->m_mainItem) = pStack;
        pPlay->m_actions.Add(pAction);
        // Opened after the stack was given, so that row 0 is there to be selected. The action is
        // read again after Remove: it has to stay alive and lose just its pointers to the item.
        OpenSettings();
        List()->SetCurSel(0);
        Button(kRemoveId)->click();
        EXPECT_EQ(player().CountItems("mywd_arrows"), 0);
        EXPECT_EQ(pAction->m_mainItem, nullptr);
        EXPECT_EQ(pAction->m_secondItem, nullptr);
        pPlay->m_actions.RemoveAll();
    }
}

// The inventory on screen lists the backpack that Add and Remove change: it reads it again, so that no
// cell names an item that is gone.
TEST_F(TestPlayer, TheInventoryOnScreenFollowsItemsAddedAndRemovedHere)
{
    constexpr uint16_t kGridCommand = 274;
    constexpr uint16_t kDropCommand = 307; // the first press shows the backpack
    CItemType* pSword = AddType("mywd_sword", 1, 1);
    CItemType* pAxe = AddType("mywd_axe", 1, 1);
    player().m_backpack.DeleteAllItems();
    player().GiveItems(pSword, 1);
    CItemPile chest;
    // Built on an item pile, the dialog opens the inventory screen during OnInitDialog. The check
    // after it makes sure that the grid examined below belongs to the screen that is in use.
    dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, &chest, nullptr);
    dlg->OnInitDialog();
    CGameScreen* pInventory = game()->GetScreen(kScreenInventory);
    ASSERT_EQ(game()->m_pCurrentScreen, pInventory);
    auto& grid = static_cast<CInventoryScreen*>(pInventory)->m_grid;
    pInventory->OnCommand(kDropCommand);
    ASSERT_EQ(grid.m_cells.GetCount(), 1);

    List()->SetCurSel(0);
    Button(kRemoveId)->click();
    EXPECT_EQ(grid.m_cells.GetCount(), 0);
    pInventory->OnCommand(kGridCommand); // would read the removed sword

    WhenModal<CSelectItemTypeDlg>(
        [pAxe](CSelectItemTypeDlg* pPicker)
        {
            pPicker->m_pItem->m_pType = pAxe;
            pPicker->findChild<QPushButton*>("1")->click();
        });
    Button(kAddId)->click();
    // The count is back at 1, as it was with the sword, so the type of the cell is compared too:
    // it shows that the grid was read again and not left with an old cell.
    ASSERT_EQ(grid.m_cells.GetCount(), 1);
    EXPECT_EQ(grid.m_cells.GetAt(0)->m_pType, pAxe);
    dlg->OnOK();
}

// A service form open over the talk holds the items it offers: Remove here closes it before the item goes.
TEST_F(TestPlayer, RemovingAnItemClosesTheRepairFormThatOffersIt)
{
    CItemType* pSword = AddType("mywd_sword", 1, 1);
    // A condition of 1 out of 10 makes the sword worth repairing, so the form has an item to
    // offer, and the gold given below lets the player pay for it. The form must list the sword, or
    // removing it would test nothing.
    pSword->m_nMaxCondition = 10;
    player().m_backpack.DeleteAllItems();
    player().GiveItems(pSword, 1)->m_nCondition = 1;
    player().m_nGold = 1000;
    CNpcType* pNpc = npctypes_testing::AddNpcType(game(), "mywd_smith", "Smith");
    pNpc->m_nServices = 8; // repair
    CDialogue* pBlock = new CDialogue(pNpc);
    pBlock->Init(game());
    pNpc->SetDialogue(pBlock);
    dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, pNpc, nullptr);
    dlg->OnInitDialog();
    CConversationScreen* pTalk = game()->m_pConversationScreen;
    ASSERT_EQ(game()->m_pCurrentScreen, pTalk);
    pTalk->OnCommand(CConversationScreen::kCmdRepair);
    // The cast checks that the command opened the repair form and not some other modal one. Once
    // Remove has closed the form, this pointer may name a deleted object, so below it is compared
    // with the open form first and used only if they are the same.
    auto* pRepair = dynamic_cast<CSmithRepairForm*>(pTalk->m_pModal);
    ASSERT_NE(pRepair, nullptr);
    pRepair->m_list.SetSelection(0);

    List()->SetCurSel(0);
    Button(kRemoveId)->click();
    EXPECT_EQ(player().CountItems("mywd_sword"), 0);
    EXPECT_EQ(pTalk->m_pModal, nullptr);
    if (pTalk->m_pModal == pRepair)
        pRepair->OnCommand(kSmithCommandRepair); // would repair the removed sword
    dlg->OnOK();
}

// The first Update takes the quest from active to solved, and later ones switch between solved and
// failed. Three clicks are needed to see both directions. The row is selected again before each
// click, so the test does not depend on the selection outliving a refill of the list.
TEST_F(TestPlayer, UpdateTogglesAQuestBetweenSolvedAndFailed)
{
    AddZared("mywd_quest", "Quest");
    player().AddZared("mywd_quest", 0);
    OpenSettings();
    ShowKind(kListQuests);
    EXPECT_EQ(RowsWithValues(), Texts{"mywd_quest=active"});
    for (const char* pExpected : {"solved", "failed", "solved"})
    {
        List()->SetCurSel(0);
        Button(kUpdateId)->click();
        EXPECT_EQ(RowsWithValues(), Texts{std::string("mywd_quest=") + pExpected});
    }
    List()->SetCurSel(0);
    Button(kRemoveId)->click();
    EXPECT_FALSE(player().HasZared("mywd_quest"));
    EXPECT_TRUE(Rows().empty());
}

// The picker offers only the spells that the player can learn and does not know: none of magic items
// ("base_sparks"), no heal magic for the undead and no undead magic for the living; the one picked is learnt.
TEST_F(TestPlayer, TheSpellPickerOffersOnlySpellsThePlayerCanLearn)
{
    player().LearnSpell(AddSpell("mywd_bolt", 3)->GetId().GetName(), 0);
    AddSpell("mywd_heal", 1);
    AddSpell("mywd_raise", 5);
    // Race 2 stands for the living. The school of "mywd_heal" is 1 and that of "mywd_raise" is 5,
    // so exactly one of them is offered in each case, beside the fireball that suits both races.
    // "mywd_bolt" is missing from both offers because the player already knows it.
    const struct
    {
        uint8_t nRace;
        Texts offered;
    } cases[] = {
        {2, {"base_spellfireball", "mywd_heal"}},
        {kRaceUndead, {"base_spellfireball", "mywd_raise"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRace);
        player().m_nRace = c.nRace;
        OpenSettings();
        ShowKind(kListSpells);
        EXPECT_EQ(Rows(), Texts{"mywd_bolt"});
        Texts offered;
        // The last spell offered is the one that depends on the race, heal in the first round and
        // raise in the second, so that is the one to pick and learn. Forgetting it at the end of
        // the round lets the next one start with "mywd_bolt" alone again.
        WhenModal<CAddTestObjectDlg>(
            [&offered, &c](CAddTestObjectDlg* pPicker)
            {
                EXPECT_EQ(pPicker->windowTitle(), "Velmoran Editor - Add NPC Dialog test object");
                auto* pList = Ctl<CXListCtrl>(pPicker, kAddObjectListId);
                offered = testing_support::ListRowTexts(pList);
                testing_support::SelectListRow(pList, c.offered.back().c_str());
                pPicker->findChild<QPushButton*>("1")->click();
            });
        Button(kAddId)->click();
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(Rows(), (Texts{"mywd_bolt", c.offered.back()}));
        player().ForgetSpell(c.offered.back().c_str(), 0);
    }
}

TEST_F(TestPlayer, AbilitiesAndDiseasesAreAddedAndRemoved)
{
    CAbility* pAbility = AddRecord(new CAbility, "mywd_sight");
    game()->m_abilities.Add(pAbility);
    CDisease* pDisease = AddRecord(new CDisease, "mywd_pox");
    game()->m_diseases.Add(pDisease);
    OpenSettings();
    const struct
    {
        int nKind;
        const char* pId;
        std::function<bool(const CPlayer&)> has;
    } cases[] = {
        {kListAbilities, "mywd_sight", [](const CPlayer& p) { return p.HasAbility("mywd_sight"); }},
        {kListDiseases, "mywd_pox", [](const CPlayer& p) { return p.HasDisease("mywd_pox"); }},
    };
    for (const auto& c : cases)
    {
        ShowKind(c.nKind);
        // Ok is pressed without choosing a row. This works because the picker comes up with a row
        // selected, which has to be the planted record, as the comparison of the rows afterwards
        // shows.
        WhenModal<CAddTestObjectDlg>([](CAddTestObjectDlg* pPicker)
                                     { pPicker->findChild<QPushButton*>("1")->click(); });
        Button(kAddId)->click();
        EXPECT_TRUE(c.has(player())) << c.pId;
        EXPECT_EQ(Rows(), Texts{c.pId});
        List()->SetCurSel(0);
        Button(kRemoveId)->click();
        EXPECT_FALSE(c.has(player())) << c.pId;
        EXPECT_TRUE(Rows().empty());
    }
}

TEST_F(TestPlayer, AnEmptyPickerKeepsOkDisabledAndAddsNothing)
{
    // The player has every quest of the worlds.
    for (int i = 0; i < game()->m_quests.GetCount(); ++i)
        player().AddZared(game()->m_quests.GetAt(i)->GetId().GetName(), 0);
    CAddTestObjectDlg picker(frame.get(), kListQuests);
    picker.OnInitDialog();
    EXPECT_EQ(Ctl<CXListCtrl>(&picker, kAddObjectListId)->GetItemCount(), 0);
    EXPECT_FALSE(picker.findChild<QPushButton*>("1")->isEnabled());
    // Calls accept directly, because a disabled button ignores clicks. Even when the dialog is
    // accepted this way, the chosen id has to stay null, which tells the caller that there is
    // nothing to add.
    picker.accept();
    EXPECT_EQ(picker.GetChosenId(), nullptr);
}

TEST_F(TestPlayer, UpdateOnAGlobalEditsOnlyItsValue)
{
    CGlobal* pGlobal = AddRecord(new CGlobal, "mywd_counter");
    pGlobal->m_Value.SetInt(3);
    game()->m_globals.Add(pGlobal);
    OpenSettings();
    ShowKind(kListGlobals);
    EXPECT_EQ(RowsWithValues(), Texts{"mywd_counter=3"});
    testing_support::SelectListRow(List(), "mywd_counter");
    // Both the value and the id of the work copy are changed, the id behind the back of the locked
    // box. The value 8 has to reach the global, while the id must stay "mywd_counter", since
    // Update takes over nothing but the value.
    WhenModal<CGlobalDlg>(
        [](CGlobalDlg* pGlobalDlg)
        {
            EXPECT_TRUE(pGlobalDlg->m_bIdLocked);
            pGlobalDlg->m_pWork->m_Value.SetInt(8);
            pGlobalDlg->m_pWork->GetId().SetName("mywd_other");
            pGlobalDlg->done(QDialog::Accepted);
        });
    Button(kUpdateId)->click();
    EXPECT_EQ(pGlobal->m_Value.GetInt(), 8);
    EXPECT_STREQ(pGlobal->GetId().GetName(), "mywd_counter");
    EXPECT_EQ(RowsWithValues(), Texts{"mywd_counter=8"});
}

// The name is read through the pointer that was given to the dialog, so the edit has to be copied
// into that same NPC type and not into a replacement. Meet again is pressed afterwards, with a
// marker value in the main game screen that reopening this screen would wipe out.
TEST_F(TestPlayer, EditNpcCopiesTheEditedTypeBackAndMeetAgainLeavesTheMainGameScreenAlone)
{
    CNpcType* pNpc = npctypes_testing::AddNpcType(game(), "mywd_smith", "Smith");
    dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, pNpc, nullptr);
    dlg->OnInitDialog();
    WhenModal<CNpcTypeDlg>(
        [](CNpcTypeDlg* pNpcDlg)
        {
            Ctl<CEditBox>(pNpcDlg, 1007)->setText("Blacksmith");
            pNpcDlg->findChild<QPushButton*>("1")->click();
        });
    Button(kEditNpcId)->click();
    EXPECT_STREQ(pNpc->m_pName, "Blacksmith");

    CMainGameScreen* pMain = game()->GetMainGameScreen();
    pMain->m_nScreenValue = 77; // Open would clear it
    Button(kMeetAgainId)->click();
    EXPECT_EQ(pMain->m_nScreenValue, 77);
    // The talk runs in the conversation screen, which starts afresh.
    EXPECT_EQ(game()->m_pCurrentScreen, game()->GetScreen(kScreenConversation));
}

// Both dialogues are edited and accepted in the same way; what differs is the prefix of the NPC's
// id. The list must arrive in the block of "mywd_smith" and must not arrive in that of
// "base_smith", which is what the comparison with 'm' expresses.
TEST_F(TestPlayer, EditDialoguesWritesBackOnlyTheBlockOfAnNpcOfTheCurrentWorld)
{
    for (const char* pId : {"mywd_smith", "base_smith"})
    {
        CNpcType* pNpc = npctypes_testing::AddNpcType(game(), pId, "Smith");
        CDialogue* pBlock = new CDialogue(pNpc);
        pBlock->Init(game());
        pNpc->SetDialogue(pBlock);
        dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, pNpc, nullptr);
        dlg->OnInitDialog();
        WhenModal<CNpcDialogsDlg>(
            [](CNpcDialogsDlg* pDialogsDlg)
            {
                // The list goes into the work copy of the dialogue. It is looked for in pBlock
                // later, so accepting has to bring it into the block the NPC already had.
                CTopicList* pList = new CTopicList;
                pList->GetId().SetName("mywd_work");
                pDialogsDlg->m_pWork->AddTopicList(pList);
                pDialogsDlg->done(QDialog::Accepted);
            });
        Button(kEditDialoguesId)->click();
        EXPECT_EQ(pBlock->FindTopicList("mywd_work") != nullptr, pId[0] == 'm') << pId;
    }
}

TEST_F(TestPlayer, TheOpenConversationShowsWhatEditDialoguesAndEditNpcChanged)
{
    CNpcType* pNpc = npctypes_testing::AddNpcType(game(), "mywd_smith", "Smith");
    CDialogue* pBlock = new CDialogue(pNpc);
    pBlock->Init(game());
    pNpc->SetDialogue(pBlock);
    dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, pNpc, nullptr);
    dlg->OnInitDialog();
    CGameScreen* pTalk = game()->GetScreen(kScreenConversation);
    ASSERT_EQ(game()->m_pCurrentScreen, pTalk);
    // Collects the visible entries anew on each call, so no pointer is kept to a control that an
    // edit may have replaced. They are sorted, and the expected texts are therefore in
    // alphabetical order and not in that of the screen.
    const auto entries = [pTalk]
    {
        Texts texts;
        for (int i = 0; i < pTalk->m_controls.GetCount(); ++i)
            if (auto* pItem = dynamic_cast<CGameBulletItem*>(pTalk->m_controls.GetAt(i)))
                if (pItem->IsVisible())
                    texts.emplace_back(pItem->m_text.GetString());
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    EXPECT_EQ(entries(), Texts{"Goodbye"});

    WhenModal<CNpcDialogsDlg>(
        [](CNpcDialogsDlg* pDialogsDlg)
        {
            auto* pResponse = new CTopic;
            pResponse->SetText("Iron and coal.");
            auto* pList = new CTopicList;
            pList->GetId().SetName("mywd_work");
            pList->SetTitle("Work");
            pList->AddTopic(pResponse);
            pDialogsDlg->m_pWork->AddTopicList(pList);
            pDialogsDlg->done(QDialog::Accepted);
        });
    Button(kEditDialoguesId)->click();
    EXPECT_EQ(entries(), (Texts{"Goodbye", "Work"}));

    // Makes the NPC a shopkeeper, which adds "Buy/sell". "Work" is expected to be there still, so
    // editing the NPC must not lose the topics that the dialogue edit has just brought.
    WhenModal<CNpcTypeDlg>(
        [](CNpcTypeDlg* pNpcDlg)
        {
            Ctl<QCheckBox>(pNpcDlg, npc_type_dlg::kShopId)->setChecked(true);
            pNpcDlg->findChild<QPushButton*>("1")->click();
        });
    Button(kEditNpcId)->click();
    EXPECT_EQ(entries(), (Texts{"Buy/sell", "Goodbye", "Work"}));
}

// Both edits replace the NPC's lists and responses: a talk waiting for an answer of the old response lets
// go of it and offers the topics again.
TEST_F(TestPlayer, AnEditWhileTheNpcWaitsForAnAnswerEndsTheOldResponse)
{
    CNpcType* pNpc = npctypes_testing::AddNpcType(game(), "mywd_smith", "Smith");
    CDialogue* pBlock = new CDialogue(pNpc);
    pBlock->Init(game());
    pNpc->SetDialogue(pBlock);
    // Puts a response with an answer into the greeting, so the talk waits for "Yes" from the
    // moment it opens. The greeting has to be in the block before the dialog is built.
    auto* pResponse = new CTopic;
    pResponse->SetText("Need a blade?");
    auto* pAnswer = new CTopicAnswer;
    pAnswer->SetText("Yes");
    pResponse->SetAnswer(0, pAnswer);
    auto* pGreeting = new CTopicList;
    pGreeting->GetId().SetName("mywd_hello");
    pGreeting->AddTopic(pResponse);
    pBlock->AddGreetingList(pGreeting);
    CConversationScreen* pTalk = game()->m_pConversationScreen;
    // With fast text and no pause before the response the answer is there as soon as OnInitDialog
    // returns. The test lets no game time pass, so it could not wait for text that appears bit by
    // bit.
    pTalk->m_TextBox.m_bFast = 1;
    pTalk->m_nResponsePause = 0;
    const auto entry = [pTalk](const char* pText) -> CGameBulletItem*
    {
        for (int i = 0; i < pTalk->m_controls.GetCount(); ++i)
            if (auto* pItem = dynamic_cast<CGameBulletItem*>(pTalk->m_controls.GetAt(i)))
                if (pItem->IsVisible() && pItem->m_text.Equals(pText))
                    return pItem;
        return nullptr;
    };

    // Both rounds use the same NPC. The edit of the first one must therefore leave the greeting in
    // place, or "Yes" would be missing when the second talk opens. Pointers to the first response
    // and answer are not used after the setup, as the edits replace these objects.
    for (const int nButton : {kEditNpcId, kEditDialoguesId})
    {
        dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, pNpc, nullptr);
        dlg->OnInitDialog();
        ASSERT_EQ(game()->m_pCurrentScreen, pTalk);
        ASSERT_NE(entry("Yes"), nullptr);
        if (nButton == kEditNpcId)
            WhenModal<CNpcTypeDlg>([](CNpcTypeDlg* pNpcDlg)
                                   { pNpcDlg->findChild<QPushButton*>("1")->click(); });
        else
            WhenModal<CNpcDialogsDlg>([](CNpcDialogsDlg* pDialogsDlg)
                                      { pDialogsDlg->done(QDialog::Accepted); });
        Button(nButton)->click();
        // The old answer would name a response that is gone.
        if (CGameBulletItem* pOld = entry("Yes"))
            pTalk->OnCommand(static_cast<uint16_t>(pOld->m_nCommand));
        EXPECT_EQ(entry("Yes"), nullptr) << nButton;
        ASSERT_NE(entry("Goodbye"), nullptr) << nButton;
        EXPECT_TRUE(entry("Goodbye")->IsEnabled()) << nButton;
        dlg->OnOK();
        // Destroys the old dialog before the next round builds its own. The assignment at the top
        // of the loop alone would build the new dialog while the old one still existed.
        dlg.reset();
    }
}

// An interior given to the NPC during its talk makes Goodbye read "Back"; as the talk did not start on the
// NPC's services screen, Back still ends the talk rather than going back to play inside the dialog.
TEST_F(TestPlayer, BackAfterEditNpcGaveTheNpcAnInteriorStillEndsTheTalk)
{
    CNpcType* pNpc = npctypes_testing::AddNpcType(game(), "mywd_smith", "Smith");
    // The interior has to be in the table before the NPC dialog opens, because the handler finds
    // it in the combo box by its id. If it were missing, findText would give -1, and the check of
    // m_pInteriorId would stop the test.
    auto* pInterior = new CInteriorPicture;
    pInterior->GetId().SetName("mywd_forge");
    game()->m_interiorPictures.Add(pInterior);
    dlg = std::make_unique<CTestPlayerDlg>(frame.get(), nullptr, pNpc, nullptr);
    g_pTestPlayerDlg = dlg.get(); // as while the frame runs it
    dlg->OnInitDialog();
    CGameScreen* pTalk = game()->GetScreen(kScreenConversation);
    ASSERT_EQ(game()->m_pCurrentScreen, pTalk);

    WhenModal<CNpcTypeDlg>(
        [](CNpcTypeDlg* pNpcDlg)
        {
            QComboBox* pInteriors = Ctl<QComboBox>(pNpcDlg, npc_type_dlg::kInteriorId);
            pInteriors->setCurrentIndex(pInteriors->findText("mywd_forge"));
            pNpcDlg->findChild<QPushButton*>("1")->click();
        });
    Button(kEditNpcId)->click();
    ASSERT_STREQ(pNpc->m_pInteriorId, "mywd_forge");

    // OnCommand returns the screen to go to, or 0 to stay. No game loop runs here to act on the
    // result, so the test makes the switch itself before it looks at how the talk ended.
    if (const int nScreen = pTalk->OnCommand(CConversationScreen::kCmdGoodbye))
        game()->SwitchScreen(static_cast<uint32_t>(nScreen));
    EXPECT_EQ(dlg->result(), QDialog::Accepted) << "the talk did not end";
    EXPECT_EQ(game()->m_pCurrentScreen, static_cast<CGameScreen*>(game()->GetMainGameScreen()));
}

// Here the frame runs the dialog, so the checks stand in the handler. Nobody calls Refresh: 10
// gold plus 90 must show as "100" because the change to the player finds its way through the
// dialog registered in the frame. In settings mode g_pTestPlayerDlg stays null.
TEST_F(TestPlayer, TheSettingsDialogFollowsThePlayerWhileTestPlayRuns)
{
    player().m_nGold = 10;
    bool bSeen = false;
    WhenModal<CTestPlayerDlg>(
        [&](CTestPlayerDlg* pDialog)
        {
            bSeen = true;
            EXPECT_EQ(pDialog->m_bSettings, 1);
            EXPECT_EQ(frame->m_pTestPlayerDlg, pDialog);
            EXPECT_EQ(g_pTestPlayerDlg, nullptr);
            player().AddGold(90, 0, 0);
            player().ChangeFame(-5, 0);
            EXPECT_EQ(Ctl<CEditBox>(pDialog, kGoldId)->text(), "100");
            EXPECT_EQ(Ctl<CEditBox>(pDialog, kFameId)->text(), QString::number(player().m_nFame));
            Ctl<QPushButton>(pDialog, kLowerOkId)->click();
        });
    frame->OnTestPlayer();
    // If the dialog never came up, the handler would not run and its checks would be skipped in
    // silence. The flag turns that into a failure.
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(frame->m_pTestPlayerDlg, nullptr);
    EXPECT_EQ(player().m_nGold, 100u);
}

// Unlike settings mode, this sets g_pTestPlayerDlg and pauses test play while the dialog is open.
// Both have to be undone when it closes, and the main game screen has to be current again, or test
// play could not go on.
TEST_F(TestPlayer, GameModePausesTestPlayAndEndsOnTheMainGameScreen)
{
    bool bSeen = false;
    WhenModal<CTestPlayerDlg>(
        [&](CTestPlayerDlg* pDialog)
        {
            bSeen = true;
            EXPECT_EQ(pDialog->m_bSettings, 0);
            EXPECT_EQ(g_pTestPlayerDlg, pDialog);
            EXPECT_TRUE(frame->m_bTestPaused);
            player().AddGold(5, 0, 0);
            EXPECT_EQ(Ctl<CEditBox>(pDialog, kGoldId)->text(), QString::number(player().m_nGold));
            Ctl<QPushButton>(pDialog, kUpperOkId)->click();
        });
    frame->RunTestPlayerDlg(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(g_pTestPlayerDlg, nullptr);
    EXPECT_FALSE(frame->m_bTestPaused);
    EXPECT_EQ(game()->m_pCurrentScreen, static_cast<CGameScreen*>(game()->GetMainGameScreen()));
}

// A scene started during test play takes the whole display in a window of its own; test play waits and
// goes on when the scene has ended, by its last view or by closing the window.
TEST_F(TestPlayer, AScenePlaysInAWindowOfTheWholeDisplay)
{
    // The scene gets a single view, so one key press is enough to end it in the round that does
    // not close the window.
    CScene* pScene = new CScene;
    pScene->GetId().SetName("mywd_scene");
    CSceneView* pView = new CSceneView;
    pView->SetMessage("The hill was quiet.");
    pScene->GetViews().Add(pView);
    ASSERT_GT(game()->m_scenes.AddScene(pScene), 0);
    CMainGameScreen* pMain = game()->GetMainGameScreen();
    ASSERT_EQ(game()->m_pCurrentScreen, static_cast<CGameScreen*>(pMain));
    // The scene is handed over through fields of the main game screen, which have to be filled
    // before the switch to the scene screen. A failed ASSERT in this lambda leaves just the
    // lambda, so the test itself would go on.
    auto startScene = [&]
    {
        pMain->m_nHandOver1 = 1;
        pMain->m_pHandOver2 = pScene;
        pMain->m_bKeepSuspended = 1;
        game()->SwitchScreen(kScreenScene);
        ASSERT_TRUE(CSceneHostDlg::IsScenePlaying(game()));
    };

    // The same scene is played twice, first ended by its last view and then by closing the window.
    // Either way test play has to resume on the main game screen, and after the first round the
    // scene must be able to start again.
    for (bool bClose : {false, true})
    {
        startScene();
        bool bSeen = false;
        WhenModal<CSceneHostDlg>(
            [&](CSceneHostDlg* pDialog)
            {
                bSeen = true;
                EXPECT_TRUE(frame->m_bTestPaused);
                EXPECT_EQ(pDialog->GetHostWnd()->size(), QSize(480, 320));
                EXPECT_TRUE(pDialog->GetHostWnd()->IsAttached());
                if (bClose)
                    pDialog->reject();
                else
                    game()->OnKey(1000); // the scene's only view ends it
            });
        frame->RunScene();
        EXPECT_TRUE(bSeen) << bClose;
        EXPECT_FALSE(frame->m_bTestPaused) << bClose;
        EXPECT_EQ(game()->m_pCurrentScreen, static_cast<CGameScreen*>(pMain)) << bClose;
    }
}

// Uses no fixture, because the fixture would bring a world along. The frame here has none, and the
// menu command has to return without opening a dialog.
TEST(TestPlayerMenu, NothingOpensWithoutAWorld)
{
    testing_support::MessageBoxResponder responder;
    testing_support::InstallKitData();
    CMainFrame frame;
    bool bDialogSeen = false;
    // The timer fires once an event loop runs. If a dialog did open, its own loop would run this,
    // note the dialog and close it, so the test fails instead of hanging. If none opens,
    // processEvents below runs it and it finds no modal window.
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                           bDialogSeen = pDialog != nullptr;
                           if (pDialog)
                               pDialog->reject();
                       });
    frame.OnTestPlayer();
    QApplication::processEvents();
    EXPECT_FALSE(bDialogSeen);
}

} // namespace
