// The gold and pack panel of the inventory shows the party's figures after every change the inventory
// makes: a potion mixed, an item repaired, taken or dropped.
#include "tests/player/ToolFormFixture.h"

#include "engine/base/GameString.h"
#include "engine/ui/FrameHelpers.h"

#include <functional>
#include <string>

namespace
{

constexpr uint16_t kTake = 306;
constexpr uint16_t kDrop = 307;

class PackFigures : public testing_support::ToolFormFixture
{
protected:
    // The panel as it reads the party's gold, weight and capacity now, in number glyphs.
    std::string PartysPanel()
    {
        // Weight and capacity are whole numbers in hundredths of the unit the panel prints. A
        // weight of 1040 gives 1040 / 100 = 10 and 1040 % 100 / 10 = 4, shown as 10.4. The last
        // digit is cut off, not rounded, so a change below ten hundredths may not show.
        const auto nWeight = static_cast<unsigned>(Player().GetCarriedWeight());
        const auto nCapacity = static_cast<unsigned>(Player().GetCarryCapacity());
        CGameString text;
        text.Format("Gold:\r%u%c\rPack:\r%u.%u/\r%u.%u", Player().GetGold(), 9, nWeight / 100,
                    nWeight % 100 / 10, nCapacity / 100, nCapacity % 100 / 10);
        // The label holds converted glyphs, so the expected text needs the same conversion before
        // the two can be compared.
        FormatNumberGlyphs(text);
        return text.GetString();
    }
    std::string Panel() const { return m_pScreen->m_goldLabel.m_text.GetString(); }
};

TEST_F(PackFigures, ThePanelFollowsEveryChangeOfTheInventory)
{
    Player().m_nGold = 75;
    Player().m_skillBase[kSkillAlchemy] = 50;
    Player().m_skillBase[14] = 120; // repair: a master repairs at once
    CItemType* pMortar = AddType("Mortar", kItemCategoryAlchemy, 0, 10, 300);
    CItemType* pHammer = AddType("Hammer", kItemCategoryRepair, 0, 10, 250);
    pHammer->m_nMaxCondition = 1000;
    CItemType* pRoot = AddIngredient("Root", {kEffectRestoreHp});
    pRoot->m_nWeight = 40;
    CItemType* pPotion = AddType("Draught", 4, 0, 10, 25);
    CItemType* pSword = AddType("Sword", kItemCategoryWeapon, 1, 10, 410);
    pSword->m_nMaxCondition = 1000;
    AddRecipe({kEffectRestoreHp}, pPotion);
    // The order of these calls matters: the mix step opens backpack item 0 as the mortar and the
    // repair step opens item 1 as the hammer.
    Carry(pMortar);
    Carry(pHammer, 1, 1000);
    Carry(pRoot, 2);
    Carry(pSword, 1, 100);
    // The stone is the pile's sole item, so the take step can pick row 0 and expect an empty pile.
    AddItem(m_pile, AddType("Stone", 13, 0, 1, 1234));

    struct Step
    {
        const char* pName;
        std::function<void()> act;
    };
    // The steps share one game and run in this order. Repair looks the sword up in the backpack,
    // so it has to come before the drop.
    const Step steps[] = {
        {"mix",
         [this, pPotion]
         {
             m_pScreen->OpenAlchemy(Player().m_backpack.GetItem(0));
             CAlchemyForm& form = m_pScreen->m_alchemyForm;
             form.OnCommand(kAlchemyNextIngredient[0]);
             form.OnCommand(kAlchemyCreate);
             form.OnCommand(kMessageOk);
             ASSERT_EQ(Carried(pPotion), 1);
             form.OnCommand(kAlchemyBack);
         }},
        {"repair",
         [this, pSword]
         {
             m_pScreen->OpenRepair(Player().m_backpack.GetItem(1));
             CRepairForm& form = m_pScreen->m_repairForm;
             form.OnCommand(kRepairRepair);
             ASSERT_GT(Player().m_backpack.FindItem(pSword)->m_nCondition, 100);
             form.OnCommand(kRepairBack);
         }},
        {"take",
         [this]
         {
             m_pScreen->OnCommand(kTake); // shows the pile
             m_pScreen->m_grid.SetSelection(0);
             m_pScreen->OnCommand(kTake);
             ASSERT_EQ(m_pile.GetItemCount(), 0);
         }},
        {"drop",
         [this, pSword]
         {
             m_pScreen->OnCommand(kDrop); // shows the backpack
             m_pScreen->m_grid.SelectItem(Player().m_backpack.FindItem(pSword));
             m_pScreen->OnCommand(kDrop);
             ASSERT_EQ(m_pile.CountItemsOfType(pSword), 1);
         }},
    };
    // The screen is opened once and not between steps, so the panel can only be right if the
    // commands themselves update it.
    m_pScreen->Open(0, &m_pile, nullptr, 0);
    ASSERT_EQ(Panel(), PartysPanel());
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.pName);
        // A failed ASSERT inside a step returns from its lambda alone; the loop still compares the
        // panel and goes on.
        step.act();
        EXPECT_EQ(Panel(), PartysPanel());
        EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems);
    }
}

} // namespace
