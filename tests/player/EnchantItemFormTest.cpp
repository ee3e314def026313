/*
 * Tests the selection that lists backpack items for enchanting or recharging, together with the
 * recharge dialog it opens. Setup takes an enchanter or null, a casting level and a recharge
 * switch, and these decide which items are listed, what the limit is and whether gold is asked.
 * With an enchanter the selection stays open for the next item; after a spell it closes by sending
 * kEnchantItemClosed to its parent. Further tests cover leaving with a refund of mana, items that
 * disappear while a dialog is open, the popup on the play screen, and enchanters that are freed
 * between uses.
 */
#include "engine/screens/GameEvent.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/player/EnchantFixture.h"

using namespace enchant_testing;

namespace
{

class EnchantItemFormTest : public EnchantFixture
{
protected:
    EnchantItemFormTest() { form.Attach(&f.game); }
    void Open(CNpcType* pEnchanter, int nLevel, int bRecharge)
    {
        parent.ShowModal(&form);
        form.Setup(pEnchanter, nLevel, bRecharge);
    }
    std::string Message() const
    {
        return testing_support::ShownMessage(form, form.m_messageForm, form.m_messageText);
    }

    CEnchantItemForm form;
};

TEST_F(EnchantItemFormTest, StorageLimitIsThreeTimesTheEnchanterOrCastingLevel)
{
    struct Case
    {
        bool bNpc;
        int nLevel;
        int nWant;
        const char* pText;
    };
    // The limit is three times the level: 10 gives 30 and 250 gives 750. The level itself fits in
    // a byte but the limit does not, so it needs a wider type.
    for (const Case& c : {Case{false, 10, 30, "You can enchant items up to 30 storage."},
                          Case{true, 10, 30, "Mira can enchant items up to 30 storage."},
                          Case{true, 250, 750, "Mira can enchant items up to 750 storage."}})
    {
        // With an enchanter it is this field that counts. Other tests pass a casting level of 0
        // with an enchanter and still get a limit from it.
        npc.m_nEnchantLevel = static_cast<uint8_t>(c.nLevel);
        Open(c.bNpc ? &npc : nullptr, c.nLevel, 0);
        EXPECT_EQ(form.m_nStorageLimit, c.nWant) << c.pText;
        EXPECT_STREQ(form.m_limitLabel.m_text.GetString(), c.pText);
    }
    // Recharging has no storage limit, so its label is emptied while the title changes.
    Open(nullptr, 0, 1);
    EXPECT_STREQ(form.m_title.m_text.GetString(), "Select the item to be recharged");
    EXPECT_STREQ(form.m_limitLabel.m_text.GetString(), "");
}

TEST_F(EnchantItemFormTest, ListsEnchantableItemsAndWandsBelowTheirMaximumByMode)
{
    // The number in each comment below is the backpack index, which follows from the order of
    // adding. Inserting an item in the middle would shift all the expected rows after it.
    AddSpell("test_cure", kEffectCurePoison, 60);
    AddItem(AddType("Sword", kItemCategoryWeapon, 0, 50));                              // 0 enchantable
    AddItem(AddType("Unusable", kItemCategoryWeapon, 0, 50))->m_pType->m_nFlags = 0x10; // 1
    AddItem(AddType("Plain", kItemCategoryHeavyArmor, 3, 0));                           // 2 no storage
    CItem* pEnchanted = AddItem(AddType("Magic ring", 4, 0, 40));                       // 3 own effects
    pEnchanted->m_pEffects = SpellList("test_cure", 1);
    AddItem(AddType("Spellbook", kItemCategoryMagic, 2, 40));    // 4 no entry dialog
    AddWand("test_cure", 10, 10);                                // 5 full
    AddWand("test_cure", 10, 3);                                 // 6 rechargeable
    AddItem(AddType("Potion", kItemCategoryAlchemy, 0, 40));     // 7 wrong category
    AddItem(AddType("Blank scroll", kItemCategoryMagic, 3, 40)); // 8 enchantable

    Open(nullptr, 10, 0);
    EXPECT_EQ(Rows(form.m_list), (std::vector<int>{0, 8}));
    Open(nullptr, 0, 1);
    EXPECT_EQ(Rows(form.m_list), (std::vector<int>{6}));
    // An enchanter offers both services in one list: the items that can be enchanted and the wand
    // that can be recharged. The full wand at 5 appears in neither mode.
    Open(&npc, 0, 0);
    EXPECT_EQ(Rows(form.m_list), (std::vector<int>{0, 6, 8}));

    Select(form.m_list, 6);
    // Command 274 is the list's own command; it fills the info text for the row just selected.
    form.OnCommand(274);
    EXPECT_STREQ(form.m_info.m_pages.GetAt(0)->GetString(), " (3/10 charges)\r");
    form.OnCommand(25);
    EXPECT_EQ(form.m_pModal, &form.m_rechargeForm) << "a wand with an enchanter is recharged for gold";
}

TEST_F(EnchantItemFormTest, EmptyBackpackGivesAnEmptyListWhereOkDoesNothing)
{
    AddItem(AddType("Unusable", kItemCategoryWeapon, 0, 50))->m_pType->m_nFlags = 0x10;
    Open(nullptr, 10, 0);
    EXPECT_EQ(form.m_list.m_items.GetCount(), 0);
    EXPECT_STREQ(form.m_info.m_heading.GetString(), "");
    // With no row there is nothing to choose, so Ok returns 0 and opens neither a dialog nor a
    // message.
    EXPECT_EQ(form.OnCommand(25), 0);
    EXPECT_EQ(form.m_pModal, nullptr);
    EXPECT_EQ(form.m_nState, 0);
}

TEST_F(EnchantItemFormTest, BlankMagicItemNeedsAKnownSpell)
{
    AddItem(AddType("Blank scroll", kItemCategoryMagic, 3, 40));
    Open(nullptr, 10, 0);
    // The spell check happens in the selection, before the enchanting dialog opens. Dismissing the
    // message returns to the list and sends nothing to the parent, so another item can be chosen.
    form.OnCommand(25);
    EXPECT_EQ(Message(), "You don't know any spells - this item cannot be enchanted.");
    form.OnCommand(1);
    EXPECT_EQ(form.m_pModal, nullptr);
    EXPECT_EQ(form.m_nState, 0);
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(EnchantItemFormTest, RechargeBySpellFillsTheWandUnlessItsSpellIsMissingOrRecharges)
{
    AddSpell("test_cure", kEffectCurePoison, 60);
    AddSpell("test_recharge", 49, 60);
    struct Case
    {
        const char* pSpell;
        int nWantCharges;
        const char* pWant;
    };
    // test_missing is an id that no spell in the table has, and test_recharge has an effect of
    // kind 49. In both cases the wand keeps its 3 charges, yet the form closes just as it does
    // after a success.
    for (const Case& c : {Case{"test_cure", 10, "The wand has been recharged."},
                          Case{"test_missing", 3, "The wand cannot be recharged"},
                          Case{"test_recharge", 3, "The wand cannot be recharged"}})
    {
        // Empties the backpack so that the new wand is again the only row, selected by default.
        player->m_backpack.DeleteAllItems();
        CItem* pWand = AddWand(c.pSpell, 10, 3);
        parent.commands.clear();
        Open(nullptr, 0, 1);
        form.OnCommand(25);
        EXPECT_EQ(Message(), c.pWant);
        EXPECT_EQ(pWand->m_nCondition, c.nWantCharges) << c.pSpell;
        form.OnCommand(1);
        EXPECT_EQ(parent.commands, std::vector<int>{kEnchantItemClosed})
            << "the form closes after the message";
    }
}

TEST_F(EnchantItemFormTest, LeavingGivesBackTheManaOfACastFromManaOnlyWhenTheSpellExists)
{
    // The refund is looked up under this fixed id, so the spell must exist in the table for the
    // mana to come back.
    CSpell* pSpell = AddSpell("base_spellenchant", 50, 60);
    pSpell->m_nManaBase = 3;
    const int nSkill = pSpell->GetSchoolSkill(&f.game);
    // Starting from no mana makes the refund show as exactly the spell's cost of 3. The two
    // counted uses leave one to remain after the refund takes one back.
    player->m_nMana = 0;
    player->CountSkillUse(nSkill);
    player->CountSkillUse(nSkill);
    const int nUses = player->m_skillUses[nSkill];

    f.game.m_nCastSource = 0;
    Open(nullptr, 10, 0);
    form.OnCommand(kEnchantItemClosed);
    EXPECT_EQ(player->m_nMana, 0) << "a scroll's cast costs no mana";

    f.game.m_nCastSource = 1;
    // The recharge switch makes the form look for the recharge spell instead, which is absent
    // here, so both the mana and the skill uses stay as they were.
    Open(nullptr, 10, 1);
    form.OnCommand(kEnchantItemClosed);
    EXPECT_EQ(player->m_nMana, 0) << "recharging refunds the recharge spell, which this world lacks";
    EXPECT_EQ(player->m_skillUses[nSkill], nUses);

    // This time the source is mana and the enchanting spell exists, so leaving gives back 3 mana
    // and one skill use. All three ways of leaving still tell the parent once each.
    Open(nullptr, 10, 0);
    EXPECT_EQ(form.OnCommand(kEnchantItemClosed), 0);
    EXPECT_EQ(player->m_nMana, 3);
    EXPECT_EQ(player->m_skillUses[nSkill], nUses - 1);
    EXPECT_EQ(parent.commands,
              (std::vector<int>{kEnchantItemClosed, kEnchantItemClosed, kEnchantItemClosed}));
}

TEST_F(EnchantItemFormTest, PaidRechargeCostsTheMissingChargesAtThePriceFactor)
{
    // A skill-free spell of price 60 makes a 10-charge wand entry worth 200.
    AddSpell("test_cure", kEffectCurePoison, 60);
    struct Case
    {
        int nFactor;
        uint16_t nCharges;
        int nWant;
    };
    // The cost is the missing share of the entry's worth times the factor in tenths. With 3 of 10
    // charges, 200 * 7 / 10 is 140, and a factor of 15 makes it 210. An empty wand costs the full
    // 200.
    for (const Case& c : {Case{10, 3, 140}, Case{15, 3, 210}, Case{10, 0, 200}})
    {
        player->m_backpack.DeleteAllItems();
        CItem* pWand = AddWand("test_cure", 10, c.nCharges);
        npc.m_nPriceLevel = static_cast<uint8_t>(c.nFactor);
        CRechargeWandForm& recharge = form.m_rechargeForm;
        // The recharge dialog is used directly here and not opened by the selection, so the test
        // has to attach it to the game itself.
        recharge.Attach(&f.game);
        recharge.Setup(&npc, pWand);
        EXPECT_EQ(recharge.m_nCost, c.nWant) << c.nFactor << " " << c.nCharges;
    }
}

TEST_F(EnchantItemFormTest, PaidRechargeTakesGoldUpToAllOfItAndRefusesWithoutEnough)
{
    AddSpell("test_cure", kEffectCurePoison, 60);
    CItem* pWand = AddWand("test_cure", 10, 3);
    AddItem(AddType("Sword", kItemCategoryWeapon, 0, 50));
    // One gold below the cost of 140, to test the boundary from both sides: 139 is refused with
    // the wand unchanged, 140 is accepted and leaves nothing.
    player->m_nGold = 139;
    Open(&npc, 0, 0);
    Select(form.m_list, 0);
    form.OnCommand(25);
    CRechargeWandForm& recharge = form.m_rechargeForm;
    ASSERT_EQ(form.m_pModal, &recharge);
    EXPECT_STREQ(recharge.m_info.m_pages.GetAt(0)->GetString(), "3/10 charges\r");

    recharge.OnCommand(25);
    EXPECT_EQ(testing_support::MessageBoxText(recharge.m_messageText), "You don't have enough gold.");
    recharge.OnCommand(1);
    EXPECT_EQ(recharge.m_pModal, nullptr);
    EXPECT_EQ(pWand->m_nCondition, 3);

    player->m_nGold = 140;
    recharge.OnCommand(25);
    EXPECT_EQ(testing_support::MessageBoxText(recharge.m_messageText),
              "The wand has been recharged. You pay 140\x09.");
    EXPECT_EQ(player->m_nGold, 0u);
    EXPECT_EQ(pWand->m_nCondition, 10);
    recharge.OnCommand(1);
    EXPECT_EQ(form.m_pModal, nullptr) << "the selection stays open for the next item";
    // The wand is full now and drops out of the list. The sword keeps its index 1, since the wand
    // is still in the backpack.
    EXPECT_EQ(Rows(form.m_list), std::vector<int>{1});
    EXPECT_TRUE(parent.commands.empty());
}

// The test player dialog's Remove takes the chosen item out of the backpack while its enchanting or
// recharging dialog is open: Ok enchants and recharges nothing, takes no gold and goes back to the list.
TEST_F(EnchantItemFormTest, AnItemRemovedFromOutsideIsNeitherEnchantedNorRecharged)
{
    AddSpell("test_cure", kEffectCurePoison, 60);
    npc.m_nEnchantLevel = 100;
    for (bool bWand : {false, true})
    {
        SCOPED_TRACE(bWand);
        player->m_backpack.DeleteAllItems();
        // With the most gold possible, lack of money cannot be the reason why nothing happens on
        // Ok.
        player->m_nGold = kPlayerMaxGold;
        CItem* pItem =
            bWand ? AddWand("test_cure", 10, 3) : AddItem(AddType("Sword", kItemCategoryWeapon, 0, 200));
        // The id is copied before the removal, so nothing has to be read through pItem afterwards.
        const std::string id = pItem->m_pType->GetId().GetName();
        Open(&npc, 0, 0);
        Select(form.m_list, 0);
        form.OnCommand(25);
        // The two dialogs are of different classes, so one side is cast to the common base to give
        // the conditional a single type.
        CGameForm* pDialog = bWand ? static_cast<CGameForm*>(&form.m_rechargeForm) : &form.m_enchantForm;
        ASSERT_EQ(form.m_pModal, pDialog);
        // Without an entry, Ok would go back to the list anyway and prove nothing. One entry makes
        // sure that the dialog has something to write to the missing item.
        if (!bWand)
        {
            form.m_enchantForm.OnCommand(281);
            form.m_enchantForm.m_effectForm.OnCommand(25);
            ASSERT_EQ(form.m_enchantForm.m_pEntries->GetCount(), 1);
        }
        player->RemoveItems(id.c_str(), 1, 0);
        pDialog->OnCommand(25);
        EXPECT_EQ(player->m_nGold, kPlayerMaxGold);
        EXPECT_EQ(form.m_pModal, nullptr);
        EXPECT_TRUE(Rows(form.m_list).empty());
    }
}

// The test player dialog's Remove takes a listed item out of the backpack: the rows after it no longer name
// their items by backpack index, so Ok chooses nothing and the list is built again.
TEST_F(EnchantItemFormTest, RowsAfterAnItemRemovedFromOutsideAreBuiltAgainBeforeOk)
{
    // Level 100 gives a limit of 300, so all three items with 200 storage are offered, at the
    // indexes 0, 1 and 2.
    npc.m_nEnchantLevel = 100;
    CItemType* pSword = AddType("Sword", kItemCategoryWeapon, 0, 200);
    AddItem(pSword);
    CItem* pMail = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 200));
    AddItem(AddType("Ring", 4, 0, 200));
    Open(&npc, 0, 0);
    Select(form.m_list, 1);
    // Taking out the sword moves the mail from 1 to 0 and the ring from 2 to 1. The selected row
    // still says 1, which would now mean the ring, so the form must notice the change before it
    // acts on the number.
    player->RemoveItems(pSword->GetId().GetName(), 1, 0);
    form.OnCommand(25);
    EXPECT_EQ(form.m_pModal, nullptr) << "nothing is chosen";
    EXPECT_EQ(Rows(form.m_list), (std::vector<int>{0, 1}));

    Select(form.m_list, 0);
    form.OnCommand(25);
    ASSERT_EQ(form.m_pModal, &form.m_enchantForm);
    EXPECT_EQ(form.m_enchantForm.m_pItem, pMail);
}

TEST_F(EnchantItemFormTest, RechargeCostsFromNothingToTheMostGoldAPlayerCanHold)
{
    // The missing charges are worth 140; more charges than the spell entry's are worth less than none.
    AddSpell("test_cure", kEffectCurePoison, 60);
    struct Case
    {
        int nFactor;
        uint16_t nCharges;
        int32_t nWant;
    };
    // The first factor turns 140 into 2,800,000,000, more than a signed 32-bit cost can hold, so
    // it stops at the gold limit. In the second case 20 charges exceed the maximum by 10, worth
    // -200, and the cost stops at 0 so that recharging never pays the player.
    for (const Case& c : {Case{200000000, 3, static_cast<int32_t>(kPlayerMaxGold)}, Case{10, 20, 0}})
    {
        player->m_backpack.DeleteAllItems();
        CItem* pWand = AddWand("test_cure", 10, c.nCharges);
        SetPriceFactorGlobal(c.nFactor);
        player->m_nGold = 500;
        CRechargeWandForm& recharge = form.m_rechargeForm;
        recharge.Attach(&f.game);
        recharge.Setup(&npc, pWand);
        EXPECT_EQ(recharge.m_nCost, c.nWant) << c.nFactor;
        recharge.OnCommand(25);
        EXPECT_EQ(player->m_nGold, 500u) << c.nFactor;
        // A cost of 0 is accepted and sets the wand to its maximum of 10, even down from 20. The
        // capped cost is refused for 500 gold and leaves the 3 charges.
        EXPECT_EQ(pWand->m_nCondition, c.nWant == 0 ? 10 : c.nCharges) << c.nFactor;
        recharge.OnCommand(1);
    }
}

TEST_F(EnchantItemFormTest, RechargeCostLabelWritesAmountsShort)
{
    AddSpell("test_cure", kEffectCurePoison, 60);
    player->m_nGold = 12345;
    CRechargeWandForm& recharge = form.m_rechargeForm;
    recharge.Attach(&f.game);
    recharge.Setup(&npc, AddWand("test_cure", 10, 3));
    // Large amounts are cut to thousands, so 12345 reads 12K, while 140 is written in full.
    EXPECT_EQ(std::string(recharge.m_costLabel.m_text.GetString()),
              Glyphs("Recharge cost: 140\x09\rYour gold: 12K\x09"));
}

TEST_F(EnchantItemFormTest, PlayScreenRechargeEventOpensTheSelectionAsItsPopupUntilItCloses)
{
    AddSpell("test_cure", kEffectCurePoison, 60);
    CItem* pWand = AddWand("test_cure", 10, 3);
    CMainGameScreen* pScreen = f.screen;

    // A running combat timer must block the selection and queue a message in its place.
    pScreen->m_combatTimer = 4;
    pScreen->OpenRecharge();
    EXPECT_EQ(pScreen->m_popupState, kPopupNone) << "refused while a threat is near";
    EXPECT_TRUE(pScreen->HasQueuedMessage());

    pScreen->m_combatTimer = 0;
    // Clears what the refusal queued, so that the recharge event is the one RunNextEvent takes.
    pScreen->m_events.RemoveAll();
    pScreen->QueueEvent(kGameEventRecharge, 0);
    pScreen->RunNextEvent(0);
    ASSERT_EQ(pScreen->m_popupState, kPopupEnchant);
    auto* pForm = dynamic_cast<CEnchantItemForm*>(pScreen->m_popupForm);
    ASSERT_NE(pForm, nullptr);
    EXPECT_EQ(pForm->m_bRecharge, 1);
    EXPECT_EQ(pForm->m_pEnchanter, nullptr);
    // The screen is the form's parent, which is how the closing command reaches it and ends the
    // popup.
    EXPECT_EQ(pForm->m_pParent, pScreen);

    pForm->OnCommand(25);
    EXPECT_EQ(pWand->m_nCondition, 10);
    // Dismissing the message closes the form, and the screen lets go of it. pForm must not be used
    // after this line.
    pForm->OnCommand(1);
    EXPECT_EQ(pScreen->m_popupState, kPopupNone);
    EXPECT_EQ(pScreen->m_popupForm, nullptr);
}

TEST_F(EnchantItemFormTest, PlayScreenEnchantEventUsesTheCastingLevel)
{
    CMainGameScreen* pScreen = f.screen;
    pScreen->QueueEvent(kGameEventEnchant, 12);
    pScreen->RunNextEvent(0);
    ASSERT_EQ(pScreen->m_popupState, kPopupEnchant);
    auto* pForm = dynamic_cast<CEnchantItemForm*>(pScreen->m_popupForm);
    ASSERT_NE(pForm, nullptr);
    // Three times the casting level of 12 that came with the event.
    EXPECT_EQ(pForm->m_nStorageLimit, 36);
    EXPECT_EQ(pForm->m_bRecharge, 0);
    pForm->OnCommand(kEnchantItemClosed);
    EXPECT_EQ(pScreen->m_popupState, kPopupNone);
}

TEST_F(EnchantItemFormTest, EnchantingBySpellClosesTheFormWithoutRefund)
{
    CSpell* pSpell = AddSpell("base_spellenchant", 50, 60);
    pSpell->m_nManaBase = 3;
    player->m_nMana = 0;
    // The cast is marked as paid with mana and the spell exists, so leaving would give back 3
    // mana. After a successful enchanting the mana must stay at 0, because the spell has been
    // used.
    f.game.m_nCastSource = 1;
    CItem* pMail = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 1000));
    Open(nullptr, 100, 0);
    form.OnCommand(25);
    CEnchantForm& enchant = form.m_enchantForm;
    ASSERT_EQ(form.m_pModal, &enchant);
    enchant.OnCommand(281);
    enchant.m_effectForm.OnCommand(25);
    enchant.OnCommand(25);
    EXPECT_EQ(testing_support::MessageBoxText(enchant.m_messageText), "The enchanting was successful.");
    enchant.OnCommand(1);
    EXPECT_NE(pMail->m_pEffects, nullptr);
    // A single closing command: after a spell there is no return to the list for another item.
    EXPECT_EQ(parent.commands, std::vector<int>{kEnchantItemClosed});
    EXPECT_EQ(player->m_nMana, 0);
}

// The dialogs of the selection's last use close when it is set up again and when the screen that shows it
// closes: an enchanter freed meanwhile is never read again, and the next use starts at the item list with
// the enchanter it is set up with.
TEST_F(EnchantItemFormTest, SettingUpAgainOrClosingItsScreenClosesTheDialogsOfTheLastUse)
{
    AddItem(AddType("Sword", kItemCategoryWeapon, 0, 50));
    CNpcServicesScreen screen;
    screen.Attach(&f.game);
    auto enchanter = []
    {
        // These enchanters are created on the heap, unlike the fixture's npc, so that the test can
        // free them while the forms still exist.
        auto* pNpc = new CNpcType;
        AssignTextField(pNpc->m_pName, "Mira");
        pNpc->m_nServices = kNpcServiceEnchanting;
        // Gives a limit of 60, enough for the sword's 50 to be listed.
        pNpc->m_nEnchantLevel = 20;
        return pNpc;
    };
    // Ok on the sword: the enchanting dialog with the enchanter over the selection.
    auto confirm = [](CEnchantItemForm& selection, const CNpcType* pEnchanter, const char* pWhen)
    {
        ASSERT_EQ(selection.m_pModal, nullptr) << pWhen;
        EXPECT_EQ(selection.m_pEnchanter, pEnchanter) << pWhen;
        selection.OnCommand(25);
        ASSERT_EQ(selection.m_pModal, &selection.m_enchantForm) << pWhen;
        EXPECT_EQ(selection.m_enchantForm.m_pEnchanter, pEnchanter) << pWhen;
    };

    CNpcType* pOld = enchanter();
    Open(pOld, 0, 0);
    confirm(form, pOld, "first use");
    // The enchanting dialog is still open and holds this enchanter. The Setup that follows has to
    // close it without reading through the old pointer.
    delete pOld;
    CNpcType* pNew = enchanter();
    form.Setup(pNew, 0, 0);
    // Setting up again closes only the dialogs above the selection; the selection itself stays
    // open under its parent.
    EXPECT_EQ(parent.m_pModal, &form);
    confirm(form, pNew, "set up again");
    delete pNew;

    // The services screen's Enchant, then Ok, then the screen closes as the game switches away.
    CEnchantItemForm& selection = screen.m_enchantItemForm;
    // The same screen is used twice, so anything left over from the first round, such as an open
    // dialog, would show in the second.
    for (const char* pWhen : {"the screen's first use", "the screen opened again"})
    {
        CNpcType* pEnchanter = enchanter();
        screen.Open(1, pEnchanter, nullptr, 0);
        screen.OnCommand(kNpcCommandEnchant);
        EXPECT_EQ(screen.m_pModal, &selection) << pWhen;
        confirm(selection, pEnchanter, pWhen);
        // Closing must clear the pointers in the selection and in its enchanting dialog before the
        // enchanter is deleted below.
        screen.Close();
        EXPECT_EQ(screen.m_pModal, nullptr) << pWhen;
        EXPECT_EQ(selection.m_pEnchanter, nullptr) << "the closed selection forgets the enchanter";
        EXPECT_EQ(selection.m_enchantForm.m_pEnchanter, nullptr) << pWhen;
        EXPECT_EQ(selection.m_enchantForm.m_pItem, nullptr) << pWhen;
        delete pEnchanter;
    }
}

} // namespace
