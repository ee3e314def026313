/*
 * Exercises the potion popup in two ways: as a form standing alone under a recording parent, and
 * as the form the play screen opens by command. The first kind calls Setup by hand and looks at
 * rows, selection and position; the second looks at the popup state, the messages and what is left
 * in the backpack. Both depend on the row's key, a backpack index written as text, which leads
 * from the selected row back to an item. The backpack has to be filled before Setup or the opening
 * command, because that is when the rows are built.
 */
#include "tests/player/PlayPopupFixture.h"

namespace
{

constexpr uint8_t kPotion = 8;
constexpr uint8_t kUnusable = 0x10;
constexpr uint16_t kPotionCommand = 546;

class PotionFormTest : public testing_support::PlayPopupFixture
{
protected:
    // The base SetUp comes first because the form is attached to the game and needs the layouts it
    // installs.
    void SetUp() override
    {
        PlayPopupFixture::SetUp();
        m_form.Attach(&m_game);
        m_form.m_pParent = &m_parent;
    }
    // Joins key and text, as in "2:Mana", so one comparison checks the order, the number of rows,
    // their captions and the items they stand for.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < m_form.m_list.m_items.GetCount(); ++i)
        {
            const CGameListItem* pRow = m_form.m_list.m_items.GetAt(i);
            rows.push_back(std::string(pRow->m_Key.GetString()) + ":" + pRow->m_Text.GetString());
        }
        return rows;
    }

    // Declared before the form, which holds a pointer to it, so it is destroyed after the form.
    testing_support::RecordingParentForm m_parent;
    CPotionForm m_form;
};

TEST_F(PotionFormTest, OneRowPerUsablePotionTypeBestQualityFirstKeyedByItsFirstPotion)
{
    CItemType* pHealing = AddType("Healing", kPotion, 0, 2);
    CItemType* pMana = AddType("Mana", kPotion, 0, 4);
    // Backpack indices follow the order of these calls: sword 0, Healing 1, 3 and 5, Mana 2, Murky
    // 4, Cure 6. Mana has quality 4 and leads with key 2; the three Healing potions share one row
    // under index 1. Murky has the highest quality, 5, yet its flag keeps it out. Cure is single,
    // so its row shows no count.
    Carry(AddType("Sword", 1));
    Carry(pHealing);
    Carry(pMana);
    Carry(pHealing);
    Carry(AddType("Murky", kPotion, 0, 5, kUnusable));
    Carry(pHealing);
    Carry(AddType("Cure", kPotion, 0, 0));
    m_form.Setup();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2:Mana", "1:Healing (3)", "6:Cure"}));
    EXPECT_EQ(std::string(m_form.m_title.m_text.GetString()), "Select a potion:");
}

TEST_F(PotionFormTest, TheFormSitsInTheViewsBottomRightCorner)
{
    m_pScreen->m_viewRect[0] = 10;
    m_pScreen->m_viewRect[1] = 5;
    m_pScreen->m_viewRect[2] = 380;
    m_pScreen->m_viewRect[3] = 320;
    m_form.Setup();
    // The view rectangle is x, y, width, height, so the right edge is 10 + 380 = 390 and the form
    // starts at 390 - 160 = 230. Vertically, 325 - 120 gives 205.
    EXPECT_EQ(m_form.m_nX, 10 + 380 - 160);
    EXPECT_EQ(m_form.m_nY, 5 + 320 - 120);
    EXPECT_EQ(m_form.m_controls.GetCount(), 7);
    EXPECT_EQ(m_form.m_close.m_bCommandOnPress, 0u);
    EXPECT_EQ(m_form.m_drink.m_bCommandOnPress, 1u);
}

TEST_F(PotionFormTest, TheSelectedRowsKeyNamesTheBackpackItem)
{
    CItemType* pHealing = AddType("Healing", kPotion);
    Carry(pHealing);
    CItem* pSecond = Carry(pHealing);
    m_form.Setup();
    EXPECT_EQ(m_form.GetSelectedPotion(), nullptr) << "nothing is selected at first";
    struct Case
    {
        const char* pKey;
        CItem* pWant;
    };
    // A key counts only if all of it is a number that is a valid index. Two potions are carried,
    // so "1" is the last good key and "2" is one past the end; "1x" has trailing text and the long
    // number does not fit an int.
    const Case cases[] = {{"1", pSecond},
                          {"", nullptr},
                          {"x1", nullptr},
                          {"1x", nullptr},
                          {"2", nullptr},
                          {"-1", nullptr},
                          {"99999999999999999999", nullptr}};
    for (const Case& c : cases)
    {
        m_form.m_list.SetItem(0, c.pKey, "Healing (2)", 0);
        m_form.m_list.SetSelection(0);
        EXPECT_EQ(m_form.GetSelectedPotion(), c.pWant) << '"' << c.pKey << '"';
    }
    // Bad keys are an expected case and must be refused without raising a debug halt.
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(PotionFormTest, ReopeningKeepsTheRowIndexOrTakesTheLastRow)
{
    CItemType* pA = AddType("A", kPotion, 0, 3);
    CItemType* pB = AddType("B", kPotion, 0, 2);
    // Carried in the order C, B, A but listed by quality as A, B, C, so a row number is not a
    // backpack index, except for B, which is 1 in both.
    CItem* pC = Carry(AddType("C", kPotion, 0, 1));
    CItem* pB1 = Carry(pB);
    CItem* pA1 = Carry(pA);
    m_form.Setup();
    EXPECT_EQ(m_form.m_list.m_nSelection, -1);
    m_form.Setup();
    EXPECT_EQ(m_form.m_list.m_nSelection, -1) << "no selection stays none";

    m_form.m_list.SetSelection(1);
    m_form.Setup();
    EXPECT_EQ(m_form.GetSelectedPotion(), pB1);
    m_form.m_list.SetSelection(2);
    // Row 2 is selected while two of the three types vanish. One row remains, so the old index 2
    // is cut back to 0.
    Player().m_backpack.DeleteItem(pA1);
    Player().m_backpack.DeleteItem(pC);
    m_form.Setup();
    EXPECT_EQ(m_form.m_list.m_nSelection, 0);
    EXPECT_EQ(m_form.GetSelectedPotion(), pB1);
}

TEST_F(PotionFormTest, DrinkAndCloseGoToTheParentPagingStaysInTheForm)
{
    m_form.Setup();
    // The backpack is empty here, so this also covers paging and drinking with no rows.
    for (uint16_t nCommand : {kPotionPageUp, kPotionPageDown, kPotionList, kPotionDrink, kPotionClose})
        EXPECT_EQ(m_form.OnCommand(nCommand), 0);
    EXPECT_EQ(m_parent.commands, (std::vector<uint16_t>{kPotionDrink, kPotionClose}));
}

TEST_F(PotionFormTest, ThePlayScreenSaysSoWhenThereIsNoUsablePotion)
{
    // The player does carry a potion, which shows that the message depends on usable potions and
    // not on carried ones.
    Carry(AddType("Murky", kPotion, 0, 0, kUnusable));
    m_pScreen->OnCommand(kPotionCommand);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
    ASSERT_EQ(m_pScreen->m_queued.size(), 1u);
    EXPECT_EQ(m_pScreen->m_queued[0].text, "You don't have any potions.");
}

TEST_F(PotionFormTest, ThePlayScreenDrinksTheSelectedPotionAndNothingWithoutOne)
{
    CItemType* pHealing = AddType("Healing", kPotion);
    Carry(pHealing);
    CItem* pSecond = Carry(pHealing);
    m_pScreen->OnCommand(kPotionCommand);
    CPotionForm* pForm = m_pScreen->m_potionForm;
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupForm, pForm);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupPotion);
    EXPECT_EQ(pForm->m_pParent, m_pScreen);

    // First opening: nothing selected, so drinking ends the popup and drinks nothing.
    EXPECT_EQ(pForm->OnCommand(kPotionDrink), 0);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 2);

    m_pScreen->OnCommand(kPotionCommand);
    // Reopening reuses the same form object, so pForm stays good for the rest of the test.
    ASSERT_EQ(m_pScreen->m_potionForm, pForm);
    pForm->m_list.SetSelection(0);
    pForm->OnCommand(kPotionDrink);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    ASSERT_EQ(Player().m_backpack.GetItemCount(), 1);
    EXPECT_EQ(Player().m_backpack.GetItem(0), pSecond) << "the row's first potion is drunk";

    m_pScreen->OnCommand(kPotionCommand);
    pForm->OnCommand(kPotionClose);
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    EXPECT_EQ(Player().m_backpack.GetItemCount(), 1);
}

// The player settings dialog's Remove takes the row's potion out of the backpack while the form is up: Drink
// drinks nothing rather than the item that took the potion's place in the backpack, be it a sword or
// another potion.
TEST_F(PotionFormTest, APotionRemovedFromOutsideTheFormLeavesTheItemAfterItUndrunk)
{
    for (const uint8_t nNextCategory : {uint8_t{1}, kPotion})
    {
        // Clears what the previous pass left behind. The item types stay in the table, but AddType
        // numbers ids onward, so the removal by id below hits only this pass's Healing.
        Player().m_backpack.DeleteAllItems();
        // Quality 2 against 0 keeps Healing in row 0 even when the next item is a potion too.
        CItemType* pHealing = AddType("Healing", kPotion, 0, 2);
        Carry(pHealing);
        CItem* pNext = Carry(AddType("Next", nNextCategory));
        m_pScreen->OnCommand(kPotionCommand);
        CPotionForm* pForm = m_pScreen->m_potionForm;
        ASSERT_NE(pForm, nullptr);
        pForm->m_list.SetSelection(0);
        ASSERT_STREQ(pForm->m_list.GetSelectedText(), "Healing");
        // After this, Next moves from index 1 to 0, the very index the selected row's key still
        // names.
        Player().RemoveItems(pHealing->GetId().GetName(), 1, 0);
        pForm->OnCommand(kPotionDrink);
        EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
        ASSERT_EQ(Player().m_backpack.GetItemCount(), 1) << int{nNextCategory};
        EXPECT_EQ(Player().m_backpack.GetItem(0), pNext);
    }
}

} // namespace
