/*
 * Runs hammer repairs through the repair form, one command for each attempt, and checks the wear,
 * the gain, the skill uses and the two lists. A test sets the skill, fills the backpack and calls
 * Start, which attaches the form and selects the given hammer; kRepairRepair then works on the
 * selected row. Where chance plays a part, the draws come from a scripted queue, and the limits
 * the form asked for can be compared as well. The last test reaches the form through the inventory
 * screen instead.
 */
#include "tests/player/ToolFormFixture.h"

using testing_support::ScriptedRandom;

namespace
{

// Index of the skill in the player's m_skillBase and m_skillUses.
constexpr int kRepairSkill = 14;

class HammerRepairFormTest : public testing_support::ToolFormFixture
{
protected:
    void SetUp() override
    {
        ToolFormFixture::SetUp();
        m_pHammer = Wearing(AddType("Hammer", kItemCategoryRepair));
        m_pSword = Wearing(AddType("Sword", kItemCategoryWeapon, 1));
    }
    // With a maximum of 1000 one percent is 10 points, so the 10 percent limit for a broken item
    // lies at 100. The type is returned so that the call can wrap AddType.
    static CItemType* Wearing(CItemType* pType)
    {
        pType->m_nMaxCondition = 1000;
        return pType;
    }
    void SetSkill(int nValue) { Player().m_skillBase[kRepairSkill] = static_cast<uint16_t>(nValue); }
    int SkillUses() { return Player().m_skillUses[kRepairSkill]; }
    // Indexes follow the order of the Carry calls, one for each item. A removal moves later items
    // down: once the sword at 1 is gone, the mail that was at 2 is Item(1).
    CItem* Item(int nIndex) { return Player().m_backpack.GetItem(nIndex); }
    // The backpack must be filled before this call, since Setup fills the lists from it, and the
    // hammer must be one of the items carried.
    void Start(CRepairForm& form, CItem* pHammer)
    {
        form.Attach(&m_game);
        form.Setup(pHammer);
    }
    static std::vector<std::string> Rows(const CRepairForm& form)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < form.m_itemList.m_items.GetCount(); ++i)
        {
            const CGameListItem* pRow = form.m_itemList.m_items.GetAt(i);
            rows.push_back(std::string(pRow->m_Text.GetString()) + " " + pRow->m_RightText.GetString());
        }
        return rows;
    }

    CItemType* m_pHammer = nullptr;
    CItemType* m_pSword = nullptr;
};

// Wear is (120 - skill) / 2 and as much again at most; a roll above twice the skill fails; the gain is
// (skill + 150) / 2 and as much again at most.
TEST_F(HammerRepairFormTest, EachAttemptWearsTheHammerAndTheRollDecidesTheGain)
{
    struct Case
    {
        int nSkill;
        std::deque<int> draws; // wear, roll, gain
        // The limits the form passes with its draws, in order. A failed attempt asks for two only,
        // as no gain is drawn after a bad roll.
        std::vector<int> asked;
        int nWear;
        int nGain; // -1: the attempt fails
    };
    // Row five: skill 50 gives a wear of 35 + 34 = 69, the roll 99 is not above 100, and the gain
    // is 100 + 99 = 199. In the last row the wear limit is (120 - 119) / 2 = 0, which takes no
    // draw, so 99 is the roll and 5 the gain: 134 + 5 = 139.
    const Case cases[] = {
        {0, {0, 0, 0}, {60, 100, 75}, 60, 75},
        {0, {59, 0, 74}, {60, 100, 75}, 119, 149},
        {0, {10, 1}, {60, 100}, 70, -1},
        {50, {0, 99, 0}, {35, 100, 100}, 35, 100},
        {50, {34, 99, 99}, {35, 100, 100}, 69, 199},
        {119, {99, 5}, {0, 100, 134}, 0, 139},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "skill " << c.nSkill << ", wear " << c.nWear);
        // The rows share one player, so items and skill uses from the row before have to go first.
        Player().m_backpack.DeleteAllItems();
        Player().m_skillUses[kRepairSkill] = 0;
        SetSkill(c.nSkill);
        Carry(m_pHammer, 1, 1000);
        Carry(m_pSword, 1, 50);
        ScriptedRandom<CRepairForm> form;
        Start(form, Item(0));
        form.m_draws = c.draws;

        form.OnCommand(kRepairRepair);
        EXPECT_EQ(form.m_asked, c.asked);
        EXPECT_EQ(Item(0)->m_nCondition, 1000 - c.nWear);
        EXPECT_EQ(Item(1)->m_nCondition, 50 + std::max(c.nGain, 0));
        // A failed attempt counts as a use too.
        EXPECT_EQ(SkillUses(), 1);
        // A failure leaves the sword at 50 of 1000, which is broken; the successes end between 125
        // and 249, all of them poor.
        EXPECT_EQ(Rows(form), std::vector<std::string>{c.nGain < 0 ? "Sword broken" : "Sword poor"});
    }
}

// At skill 120 no number is drawn and no use is counted. The first sword goes straight to 1000 and
// drops out, so the row left must point to the second one, Item(2).
TEST_F(HammerRepairFormTest, AMasterRepairsAtOnceWithoutWearAndTheItemLeavesTheList)
{
    SetSkill(120);
    Carry(m_pHammer, 1, 1000);
    Carry(m_pSword, 2, 500);
    ScriptedRandom<CRepairForm> form;
    Start(form, Item(0));
    ASSERT_EQ(Rows(form), (std::vector<std::string>{"Sword average", "Sword average"}));

    form.OnCommand(kRepairRepair);
    EXPECT_EQ(Item(1)->m_nCondition, 1000);
    EXPECT_EQ(Item(0)->m_nCondition, 1000);
    EXPECT_TRUE(form.m_asked.empty());
    EXPECT_EQ(SkillUses(), 0);
    EXPECT_EQ(Rows(form), std::vector<std::string>{"Sword average"});
    EXPECT_EQ(form.m_items.GetAt(0)->m_pItem, Item(2));
}

// The test player dialog's Remove takes the chosen item out of the backpack while the form is open: Repair
// repairs nothing and the list shows the backpack as it is.
TEST_F(HammerRepairFormTest, AnItemRemovedFromOutsideTheFormIsNotRepaired)
{
    SetSkill(50);
    Carry(m_pHammer, 1, 1000);
    Carry(m_pSword, 1, 500);
    Carry(Wearing(AddType("Mail", kItemCategoryHeavyArmor, 3)), 1, 500);
    ScriptedRandom<CRepairForm> form;
    Start(form, Item(0));
    form.m_draws = {0, 0, 0};
    form.m_itemList.SetSelection(0);
    ASSERT_EQ(Rows(form), (std::vector<std::string>{"Sword average", "Mail average"}));
    Player().RemoveItems(m_pSword->GetId().GetName(), 1, 0);

    // The zero draws would make a successful attempt with a wear of 35, so an untouched hammer
    // shows that no attempt was made.
    form.OnCommand(kRepairRepair);
    EXPECT_EQ(Item(0)->m_nCondition, 1000) << "the hammer does not wear";
    EXPECT_EQ(SkillUses(), 0);
    EXPECT_EQ(Item(1)->m_nCondition, 500);
    EXPECT_EQ(Rows(form), std::vector<std::string>{"Mail average"});
    EXPECT_EQ(form.m_nSelectedHammer, 0);
}

// A draw of 0 gives a gain of 100, which takes the sword from 900 to 1000 and empties the list.
// The second command then finds no row, and the skill uses stay at 1.
TEST_F(HammerRepairFormTest, AnItemThatReachesItsMaximumLeavesTheList)
{
    SetSkill(50);
    Carry(m_pHammer, 1, 1000);
    Carry(m_pSword, 1, 900);
    ScriptedRandom<CRepairForm> form;
    Start(form, Item(0));
    form.m_draws = {0, 0, 0};

    form.OnCommand(kRepairRepair);
    EXPECT_EQ(Item(1)->m_nCondition, 1000) << "the gain stops at the maximum";
    EXPECT_TRUE(Rows(form).empty());
    EXPECT_EQ(form.m_items.GetCount(), 0);

    form.OnCommand(kRepairRepair);
    EXPECT_EQ(SkillUses(), 1) << "with no row nothing is tried";
}

TEST_F(HammerRepairFormTest, OnlyDamagedUsableWeaponsAndArmourAndSoundHammersAreListed)
{
    CItemType* pArrows = Wearing(AddType("Arrows", kItemCategoryWeapon, kWeaponThrowing));
    CItemType* pQuiver = Wearing(AddType("Quiver", kItemCategoryWeapon, kWeaponQuiver));
    CItemType* pBolts = Wearing(AddType("Bolts", kItemCategoryWeapon, kWeaponBoltQuiver));
    CItemType* pMail = Wearing(AddType("Mail", kItemCategoryHeavyArmor));
    CItemType* pJerkin = Wearing(AddType("Jerkin", kItemCategoryLightArmor));
    CItemType* pRing = Wearing(AddType("Ring", 4));
    CItemType* pCursed = Wearing(AddType("Cursed blade", kItemCategoryWeapon, 1));
    CItemType* pOldHammer = Wearing(AddType("Old hammer", kItemCategoryRepair));
    CItemType* pLowered = Wearing(AddType("Lowered mail", kItemCategoryHeavyArmor));
    pLowered->m_nMaxCondition = 500; // lowered below the condition of the item carried
    // Both are in good enough condition to be listed; this flag alone keeps the blade out of the
    // rows and the old hammer out of the hammers.
    pCursed->m_nFlags = pOldHammer->m_nFlags = 16;
    Carry(m_pHammer, 1, 99); // broken: below 10 percent
    Carry(m_pHammer, 1, 100);
    Carry(pOldHammer, 1, 1000);
    for (CItemType* pType : {pArrows, pQuiver, pBolts, pMail, pJerkin, pRing, pCursed})
        Carry(pType, 1, 500);
    Carry(pLowered, 1, 900);
    Carry(m_pSword, 1, 1000);
    Carry(m_pSword, 1, 950);
    CRepairForm form;
    // The hammer is second in the backpack but first in the form's list, because the broken one
    // before it is left out.
    Start(form, Item(1));

    ASSERT_EQ(form.m_hammers.GetCount(), 1);
    EXPECT_EQ(form.m_hammers.GetAt(0)->m_pItem, Item(1));
    EXPECT_EQ(form.m_nSelectedHammer, 0);
    EXPECT_EQ(form.m_hammerPanel.m_heading.GetString(), std::string("Hammer"));
    EXPECT_EQ(Rows(form), (std::vector<std::string>{"Mail average", "Jerkin average", "Sword good"}));

    form.m_itemList.SetSelection(2);
    form.Reposition();
    EXPECT_EQ(form.m_itemList.m_nSelection, 2) << "repositioning keeps the row";
    EXPECT_EQ(form.m_items.GetCount(), 3);
}

TEST_F(HammerRepairFormTest, AHammerThatBreaksLeavesTheListButStaysInTheBackpack)
{
    SetSkill(0);
    Carry(m_pHammer, 1, 1000);
    Carry(m_pHammer, 1, 160);
    Carry(m_pSword, 1, 100);
    ScriptedRandom<CRepairForm> form;
    Start(form, Item(1));
    ASSERT_EQ(form.m_nSelectedHammer, 1);
    // The wear is 60 + 10 = 70, which takes the hammer from 160 to 90, below the limit of 100. The
    // roll 50 fails at skill 0, so two draws are enough.
    form.m_draws = {10, 50};

    form.OnCommand(kRepairRepair);
    EXPECT_EQ(Item(1)->m_nCondition, 90);
    EXPECT_EQ(Carried(m_pHammer), 2);
    ASSERT_EQ(form.m_hammers.GetCount(), 1);
    EXPECT_EQ(form.m_nSelectedHammer, 0) << "the selection moves to the last hammer";
    EXPECT_EQ(form.m_hammers.GetAt(0)->m_pItem, Item(0));

    form.m_draws = {59, 50};
    // Set by hand so that one attempt breaks this hammer too: 200 - (60 + 59) = 81.
    Item(0)->m_nCondition = 200;
    form.OnCommand(kRepairRepair);
    EXPECT_EQ(form.m_hammers.GetCount(), 0);
    EXPECT_EQ(form.m_nSelectedHammer, -1);
    EXPECT_EQ(form.m_hammerPanel.m_heading.GetString(), std::string(""));

    form.OnCommand(kRepairRepair);
    EXPECT_EQ(SkillUses(), 2) << "without a hammer nothing is tried";
}

TEST_F(HammerRepairFormTest, TheInventoryShowsTheFormForTheUsedHammerAndTakesItBackOnClose)
{
    // This form belongs to the screen and has no scripted draws; at skill 120 it needs none, so
    // the result is still fixed.
    SetSkill(120);
    Carry(m_pHammer, 1, 1000);
    Carry(m_pHammer, 1, 800);
    Carry(m_pSword, 1, 100);
    m_pScreen->Open(1, nullptr, nullptr, 0);

    m_pScreen->OpenRepair(Item(1));
    CRepairForm& form = m_pScreen->m_repairForm;
    ASSERT_EQ(m_pScreen->m_nPage, kInventoryPageRepair);
    ASSERT_EQ(m_pScreen->m_pModal, &form);
    EXPECT_EQ(form.m_nSelectedHammer, 1) << "the entry of that very hammer";
    EXPECT_EQ(form.m_nRepairSkill, 120);

    form.OnCommand(kRepairRepair);
    EXPECT_EQ(Item(2)->m_nCondition, 1000);
    form.OnCommand(kRepairItemList);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageRepair);

    EXPECT_EQ(form.OnCommand(kRepairBack), 0);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
}

} // namespace
