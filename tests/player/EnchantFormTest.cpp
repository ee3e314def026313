/*
 * Tests the dialog that collects entries for one item, keeps count of the storage and price, and
 * finally writes the effects to the item. The first test goes the whole way from the services
 * screen through the item selection to the entry dialog; the others open the dialog alone under
 * the recording parent. Commands 281, 282 and 283 add, modify and remove an entry, 25 is Ok and 26
 * is Cancel. Refusals and success are reported in a message box that command 1 dismisses. Until Ok
 * succeeds, the item and the player's gold must stay untouched.
 */
#include "engine/screens/player/NpcServicesScreen.h"
#include "tests/player/EnchantFixture.h"

using namespace enchant_testing;

namespace
{

class EnchantFormTest : public EnchantFixture
{
protected:
    EnchantFormTest() { form.Attach(&f.game); }
    void Open(CNpcType* pEnchanter, CItem* pItem, int nLimit)
    {
        parent.ShowModal(&form);
        form.Setup(pEnchanter, pItem, nLimit);
    }
    // Puts an entry straight into the form's list without going through the entry dialog, so a
    // test can use any combination of kinds. The rows and then the totals must be refreshed by
    // hand, as nothing else does so on this route. The list keeps the returned pointer, which lets
    // a test follow the same entry later.
    CEffect* Entry(uint8_t nKind, int16_t nMagnitude, uint8_t nMode = kEffectModeConstant,
                   uint8_t nSubIndex = 0)
    {
        auto* pEntry = new CEffect;
        pEntry->m_nKind = nKind;
        pEntry->m_nSubIndex = nSubIndex;
        pEntry->m_nMode = nMode;
        pEntry->m_nMagnitudeBase = nMagnitude;
        form.m_pEntries->Add(pEntry);
        form.FillList();
        form.Recalculate();
        return pEntry;
    }
    std::string Message() const
    {
        return testing_support::ShownMessage(form, form.m_messageForm, form.m_messageText);
    }
    static bool Listed(const CGameForm& owner, const CGameWidget& widget)
    {
        // Compares addresses, because an unused row is left out of the form's list of controls
        // altogether.
        for (int i = 0; i < owner.m_controls.GetCount(); ++i)
        {
            if (owner.m_controls.GetAt(i) == &widget)
                return true;
        }
        return false;
    }

    CEnchantForm form;
};

TEST_F(EnchantFormTest, WholeEnchantingThroughTheNpcServicesScreen)
{
    // Level 100 allows up to 300 storage, so the sword's own 200 is the smaller figure and becomes
    // the capacity.
    npc.m_nEnchantLevel = 100;
    player->m_nGold = 500;
    CItem* pSword = AddItem(AddType("Sword", kItemCategoryWeapon, 0, 200));
    CNpcServicesScreen screen;
    screen.Attach(&f.game);
    screen.Open(1, &npc, nullptr, 0);
    screen.OnCommand(kNpcCommandEnchant);
    CEnchantItemForm& selection = screen.m_enchantItemForm;
    ASSERT_EQ(screen.m_pModal, &selection);
    EXPECT_EQ(Rows(selection.m_list), std::vector<int>{0});

    selection.OnCommand(25);
    CEnchantForm& enchant = selection.m_enchantForm;
    ASSERT_EQ(selection.m_pModal, &enchant);
    EXPECT_EQ(enchant.m_nCapacity, 200);
    enchant.OnCommand(281);
    ASSERT_EQ(enchant.m_pModal, &enchant.m_effectForm);
    // The new entry: Fortify skill of the first skill at strength 1 (storage 151, price 208).
    enchant.m_effectForm.OnCommand(25);
    EXPECT_EQ(enchant.m_pModal, nullptr);
    ASSERT_EQ(enchant.m_pEntries->GetCount(), 1);
    // The new entry takes 151 of 200, which leaves 49. The first number is what remains, not what
    // is used.
    EXPECT_EQ(std::string(enchant.m_storage.m_text.GetString()), Glyphs("49/200"));
    EXPECT_EQ(enchant.m_nPrice, 208);

    enchant.OnCommand(25);
    EXPECT_EQ(testing_support::MessageBoxText(enchant.m_messageText),
              "The enchanting was successful. You pay 208 gold.");
    // 500 less the price of 208.
    EXPECT_EQ(player->m_nGold, 292u);
    ASSERT_NE(pSword->m_pEffects, nullptr);
    ASSERT_EQ(pSword->m_pEffects->GetCount(), 1);
    const CEffect* pEffect = pSword->m_pEffects->GetAt(0);
    EXPECT_EQ(pEffect->m_nKind, kEffectFortifySkill);
    EXPECT_EQ(pEffect->m_nSubIndex, 1);
    EXPECT_EQ(pEffect->m_nMagnitudeBase, 1);
    EXPECT_EQ(pEffect->m_nMode, kEffectModeConstant);

    // Dismissing the success message also closes the enchanting dialog and rebuilds the selection,
    // where the sword no longer qualifies because it now has effects of its own.
    enchant.OnCommand(1);
    EXPECT_EQ(selection.m_pModal, nullptr);
    EXPECT_EQ(screen.m_pModal, &selection) << "with an enchanter the selection stays open";
    EXPECT_TRUE(Rows(selection.m_list).empty()) << "the enchanted sword is no longer offered";
    screen.OnCommand(kEnchantItemClosed);
    EXPECT_EQ(screen.m_pModal, nullptr);
    screen.Close();
}

TEST_F(EnchantFormTest, CapacityIsTheSmallerOfTheItemsStorageAndTheLimit)
{
    CItem* pArmour = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 50));
    struct Case
    {
        int nLimit;
        int nWant;
    };
    // A limit of 30 is below the armour's 50 and wins; a limit of 750 is above it, so the armour's
    // 50 wins.
    for (const Case& c : {Case{30, 30}, Case{750, 50}})
    {
        Open(&npc, pArmour, c.nLimit);
        EXPECT_EQ(form.m_nCapacity, c.nWant);
        const std::string want = std::to_string(c.nWant) + "/" + std::to_string(c.nWant);
        EXPECT_EQ(std::string(form.m_storage.m_text.GetString()), Glyphs(want.c_str()));
    }
}

TEST_F(EnchantFormTest, NegativeStorageIsShownAndRefusedUntilTheEntryGoes)
{
    CItem* pArmour = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 50));
    Open(nullptr, pArmour, 30);
    Entry(kEffectFortifyAc, 1); // storage 55
    // 30 less 55. The form accepts the entry and shows the shortfall, and only Ok refuses it, so
    // the player can still remove or change entries.
    EXPECT_EQ(std::string(form.m_storage.m_text.GetString()), Glyphs("-25/30"));
    form.OnCommand(25);
    EXPECT_EQ(Message(), "There isn't enough available storage for this enchantment.");
    form.OnCommand(1);
    EXPECT_EQ(form.m_nState, 0);
    EXPECT_EQ(pArmour->m_pEffects, nullptr);

    // Removing works on the selected row, so the row has to be selected first.
    form.m_list.SetSelection(0);
    form.OnCommand(283);
    EXPECT_EQ(form.m_pEntries->GetCount(), 0);
    EXPECT_EQ(std::string(form.m_storage.m_text.GetString()), Glyphs("30/30"));
    form.OnCommand(25);
    EXPECT_EQ(parent.commands, std::vector<int>{25}) << "OK without entries goes on to the selection";
}

TEST_F(EnchantFormTest, PriceFactorScalesTheSummedPriceAndGoldEqualToItIsEnough)
{
    // A scroll of a skill-free spell priced 304 sums to 101.
    AddSpell("test_cure", kEffectCurePoison, 304);
    player->LearnSpell("test_cure", 0);
    CItem* pScroll = AddItem(AddType("Blank scroll", kItemCategoryMagic, 3, 100), 0);
    npc.m_nPriceLevel = 15;
    player->m_nGold = 150;
    Open(&npc, pScroll, 750);
    form.OnCommand(281);
    ASSERT_EQ(form.m_pModal, &form.m_spellForm);
    form.m_spellForm.OnCommand(25);
    ASSERT_EQ(form.m_pEntries->GetCount(), 1);
    EXPECT_EQ(form.m_pEntries->m_nPriceValue, 101);
    // The factor of 15 makes 101 * 15 / 10 = 151.5, and the fraction is dropped. That is why 150
    // gold is refused below and 151 is enough.
    EXPECT_EQ(form.m_nPrice, 151);
    EXPECT_EQ(std::string(form.m_price.m_text.GetString()), Glyphs("151\x09"));

    // The check for a second spell comes when an entry is added, before any dialog opens, so the
    // first entry is left alone.
    form.OnCommand(281);
    EXPECT_EQ(Message(), "A scroll cannot contain more thane one spell.");
    form.OnCommand(1);

    form.OnCommand(25);
    EXPECT_EQ(Message(), "You don't have enough gold.");
    form.OnCommand(1);
    EXPECT_EQ(pScroll->m_pEffects, nullptr);

    player->m_nGold = 151;
    form.OnCommand(25);
    EXPECT_EQ(player->m_nGold, 0u);
    ASSERT_NE(pScroll->m_pEffects, nullptr);
    EXPECT_EQ(pScroll->m_nCondition, 0) << "a scroll gets no charges";
}

TEST_F(EnchantFormTest, APriceScaledPastTheLargestNumberCostsTheMostGoldAPlayerCanHold)
{
    // Fortify skill 1 at strength 1 sums to 208; the factor makes it 4,160,000,000.
    SetPriceFactorGlobal(200000000);
    CItem* pSword = AddItem(AddType("Sword", kItemCategoryWeapon, 0, 200));
    player->m_nGold = 500;
    Open(&npc, pSword, 750);
    Entry(kEffectFortifySkill, 1, kEffectModeConstant, 1);
    EXPECT_EQ(form.m_nPrice, static_cast<int32_t>(kPlayerMaxGold));

    form.OnCommand(25);
    EXPECT_EQ(Message(), "You don't have enough gold.");
    form.OnCommand(1);
    EXPECT_EQ(player->m_nGold, 500u);
    EXPECT_EQ(pSword->m_pEffects, nullptr);

    // A player holding the maximum can just pay the capped price and is left with nothing.
    player->m_nGold = kPlayerMaxGold;
    form.OnCommand(25);
    EXPECT_EQ(player->m_nGold, 0u);
    EXPECT_NE(pSword->m_pEffects, nullptr);
}

TEST_F(EnchantFormTest, WandStartsWithTheChargesOfItsSpellEntryAndTakesOneSpell)
{
    AddSpell("test_cure", kEffectCurePoison, 60);
    player->LearnSpell("test_cure", 0);
    CItem* pWand = AddItem(AddType("Empty wand", kItemCategoryMagic, 5, 500), 0);
    Open(nullptr, pWand, 750);
    form.OnCommand(281);
    // The entry starts with one charge and each 243 adds one, so six of them give the seven
    // charges the wand holds at the end.
    for (int i = 0; i < 6; ++i)
        form.m_spellForm.OnCommand(243);
    form.m_spellForm.OnCommand(25);
    form.OnCommand(281);
    EXPECT_EQ(Message(), "A wand cannot contain more than one spell.");
    form.OnCommand(1);
    form.OnCommand(25);
    EXPECT_EQ(Message(), "The enchanting was successful.");
    EXPECT_EQ(pWand->m_nCondition, 7);
}

TEST_F(EnchantFormTest, FortifyHpAndFortifyUnholyTogetherAreRefused)
{
    CItem* pArmour = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 1000));
    Open(nullptr, pArmour, 750);
    // Both entries fit the capacity of 750, so it is the pairing alone that gets refused. The
    // entries stay in the list for the player to remove one.
    Entry(kEffectFortifyHp, 1);
    Entry(kEffectFortifyUnholy, 1);
    form.OnCommand(25);
    EXPECT_EQ(Message(), "The item cannot contain both fortify hp and fortify unholy enchantments.");
    EXPECT_EQ(pArmour->m_pEffects, nullptr);
    EXPECT_EQ(form.m_pEntries->GetCount(), 2);
}

TEST_F(EnchantFormTest, ModifyThenCancelPutsTheEntryBackInItsPlace)
{
    CItem* pArmour = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 1000));
    Open(nullptr, pArmour, 750);
    CEffect* pFirst = Entry(kEffectFortifyHp, 1);
    // Strength 2 lies inside the 1 to 10 allowed for this kind, so the change made below has room
    // to take effect in the dialog.
    CEffect* pMiddle = Entry(kEffectFortifyAc, 2);
    CEffect* pLast = Entry(kEffectFortifyMana, 3);
    form.m_list.SetSelection(1);
    form.OnCommand(282);
    ASSERT_EQ(form.m_pModal, &form.m_effectForm);
    EXPECT_EQ(form.m_pEntries->GetCount(), 2) << "the entry is out of the list while it is edited";
    form.m_effectForm.OnCommand(262); // a change that Cancel drops
    form.m_effectForm.OnCommand(26);
    ASSERT_EQ(form.m_pEntries->GetCount(), 3);
    // Comparing pointers shows that the same entries are back in the same order. The middle one
    // must return to index 1, not to the end, and keep its strength of 2, since the dialog changed
    // only its own copy.
    EXPECT_EQ(form.m_pEntries->GetAt(0), pFirst);
    EXPECT_EQ(form.m_pEntries->GetAt(1), pMiddle);
    EXPECT_EQ(form.m_pEntries->GetAt(2), pLast);
    EXPECT_EQ(pMiddle->m_nMagnitudeBase, 2);
}

TEST_F(EnchantFormTest, WithoutEnchanterPriceRowsAreHiddenAndGoldIsNotChecked)
{
    CItem* pArmour = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 1000));
    // With no gold at all, success shows that the gold check is skipped when there is no enchanter
    // to pay.
    player->m_nGold = 0;
    Open(nullptr, pArmour, 750);
    EXPECT_TRUE(Listed(form, form.m_storage));
    for (const CGameWidget* pWidget : {&form.m_priceLabel, &form.m_price, &form.m_goldLabel, &form.m_gold})
        EXPECT_FALSE(Listed(form, *pWidget));
    Entry(kEffectFortifyAc, 1);
    form.OnCommand(25);
    EXPECT_EQ(Message(), "The enchanting was successful.");
    EXPECT_NE(pArmour->m_pEffects, nullptr);
    form.OnCommand(1);
    EXPECT_EQ(parent.commands, std::vector<int>{25});

    // The same form is set up again with an enchanter, so the price rows must return. A fresh item
    // is needed because the first one now carries effects.
    Open(&npc, AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 1000)), 750);
    for (const CGameWidget* pWidget : {&form.m_priceLabel, &form.m_price, &form.m_goldLabel, &form.m_gold})
        EXPECT_TRUE(Listed(form, *pWidget));
}

TEST_F(EnchantFormTest, CancelDropsEveryEntryAndPaysNothing)
{
    CItem* pArmour = AddItem(AddType("Mail", kItemCategoryHeavyArmor, 3, 1000));
    player->m_nGold = 5000;
    Open(&npc, pArmour, 750);
    // An entry is added first so that Cancel has something to drop.
    Entry(kEffectFortifyAc, 1);
    form.OnCommand(26);
    EXPECT_EQ(parent.commands, std::vector<int>{26});
    EXPECT_EQ(pArmour->m_pEffects, nullptr);
    EXPECT_EQ(player->m_nGold, 5000u);
}

} // namespace
