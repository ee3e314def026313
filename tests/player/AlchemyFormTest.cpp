/*
 * Drives the alchemy form by commands and checks which tools and ingredients it lists, which
 * potions it offers, what an attempt uses up and how its message and question open and close. The
 * first test reaches the form through the inventory screen; the others set up a form of their own.
 * The backpack is filled before the form is set up, as Setup builds the lists from it. Choose then
 * fills the slots, Rows and Marks read back the offered potions and the marked slots, and
 * kAlchemyCreate makes the attempt.
 */
#include "tests/player/ToolFormFixture.h"

#include "engine/world/AttributeTable.h"

using testing_support::ScriptedRandom;

namespace
{

// The root has only kHp and the moss only kUnholy, so a recipe asking for both needs both of them.
// No recipe here asks for kFortifyHp, so it can never be the reason for a match.
constexpr int kHp = kEffectRestoreHp;
constexpr int kUnholy = kEffectRestoreUnholy;
constexpr int kFortifyHp = kEffectFortifyHp;

class AlchemyFormTest : public testing_support::ToolFormFixture
{
protected:
    void SetUp() override
    {
        ToolFormFixture::SetUp();
        m_pMortar = AddType("Mortar", kItemCategoryAlchemy);
        m_pRoot = AddIngredient("Root", {kHp});
        m_pMoss = AddIngredient("Moss", {kUnholy});
        m_pPotion = AddType("Healing draught", 4);
        // The mortar goes in before anything a test carries, which makes it backpack item 0, the
        // item Start hands to Setup as the used tool.
        Carry(m_pMortar);
    }
    void SetSkill(int nValue) { Player().m_skillBase[kSkillAlchemy] = static_cast<uint16_t>(nValue); }
    // Counts attempts, not successes: a failed potion adds one as well, while a question answered
    // with No adds nothing.
    int SkillUses() { return Player().m_skillUses[kSkillAlchemy]; }

    // The form on its own, as the inventory sets it up.
    void Start(CAlchemyForm& form)
    {
        form.Attach(&m_game);
        form.Setup(Player().m_backpack.GetItem(0));
    }
    // Steps the slot from empty to the ingredient entry.
    static void Choose(CAlchemyForm& form, int nSlot, int nEntry)
    {
        // An empty slot is -1, so reaching entry n takes n + 1 steps: one press for entry 0, two
        // for entry 1. The slot must be empty beforehand, or the steps end further down the list.
        for (int i = 0; i <= nEntry; ++i)
            form.OnCommand(kAlchemyNextIngredient[nSlot]);
    }
    static std::vector<std::string> Rows(const CAlchemyForm& form)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < form.m_potionList.m_items.GetCount(); ++i)
            rows.emplace_back(form.m_potionList.m_items.GetAt(i)->m_Text.GetString());
        return rows;
    }
    // One number for each slot, 1 where the slot's ingredient serves the potion selected in the
    // list. A potion shown as unknown marks no slot.
    static std::vector<int> Marks(const CAlchemyForm& form)
    {
        std::vector<int> marks;
        for (const CGameItemSlot& slot : form.m_ingredientSlots)
            marks.push_back(slot.m_bMarked);
        return marks;
    }

    CItemType* m_pMortar = nullptr;
    CItemType* m_pRoot = nullptr;
    CItemType* m_pMoss = nullptr;
    CItemType* m_pPotion = nullptr;
};

TEST_F(AlchemyFormTest, MixesAPotionFromTheBackpackAndClosesBackToTheItemsPage)
{
    SetSkill(20);
    // Skill 20 is above the recipe's level 10, so the chance is 100 and this test needs no
    // scripted roll.
    AddRecipe({kHp, kUnholy}, m_pPotion, 10);
    Carry(m_pRoot, 2);
    Carry(m_pMoss);
    // The items page is opened first because Back must return to it at the end.
    m_pScreen->Open(1, nullptr, nullptr, 0);

    m_pScreen->OpenAlchemy(Player().m_backpack.GetItem(0));
    CAlchemyForm& form = m_pScreen->m_alchemyForm;
    ASSERT_EQ(m_pScreen->m_nPage, kInventoryPageAlchemy);
    ASSERT_EQ(m_pScreen->m_pModal, &form);
    EXPECT_EQ(form.m_nSelectedTool, 0);
    EXPECT_EQ(form.m_nAlchemySkill, 20);
    ASSERT_EQ(form.m_ingredients.GetCount(), 2);
    EXPECT_EQ(form.m_ingredients.GetAt(0)->m_nCount, 2) << "the roots share one entry";
    EXPECT_EQ(form.m_toolPanel.m_heading.GetString(), std::string("Mortar"));
    EXPECT_TRUE(Rows(form).empty());

    // Ingredient entries follow the backpack without the tools, and equal items share an entry:
    // the root is entry 0 and the moss entry 1, although the mortar is the first item.
    Choose(form, 0, 0);
    Choose(form, 1, 1);
    EXPECT_EQ(Rows(form), std::vector<std::string>{"Healing draught"});
    EXPECT_EQ(Marks(form), (std::vector<int>{1, 1, 0}));

    form.OnCommand(kAlchemyCreate);
    EXPECT_EQ(Carried(m_pRoot), 1);
    EXPECT_EQ(Carried(m_pMoss), 0);
    EXPECT_EQ(Carried(m_pPotion), 1);
    EXPECT_EQ(SkillUses(), 1);
    EXPECT_EQ(form.m_nModalState, kAlchemyModalMessage);
    EXPECT_EQ(testing_support::MessageBoxText(form.m_messageText),
              "You have successfully created a potion of Healing draught.");
    // One of the two roots is left, so slot 0 keeps its entry. Slot 1 falls back to empty, and
    // with kUnholy no longer met the potion leaves the list.
    EXPECT_EQ(form.m_nSelectedIngredients[0], 0);
    EXPECT_EQ(form.m_nSelectedIngredients[1], -1) << "the last moss is gone";
    EXPECT_TRUE(Rows(form).empty());

    form.OnCommand(kMessageOk);
    EXPECT_EQ(form.m_nModalState, kAlchemyModalNone);
    EXPECT_EQ(form.m_pModal, nullptr);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageAlchemy);

    EXPECT_EQ(form.OnCommand(kAlchemyBack), 0);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageItems);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
    EXPECT_EQ(CellCount(), 3) << "the grid shows the mortar, the root and the potion";
}

// Skill against the recipe's minimal level: the chance is 90 at the level and 5 less for every point
// below it, above it 100. A roll above the chance fails and still uses the ingredients up.
TEST_F(AlchemyFormTest, TheRollAgainstTheChanceDecidesAfterTheIngredientsAreUsed)
{
    struct Case
    {
        int nSkill;
        int nMinSkill;
        int nRoll;
        // Whether the form must ask before trying, which it does when the skill is below the
        // recipe's level.
        bool bAsks;
        bool bMade;
    };
    // The first two cases lie on both sides of the chance at equal skill and level: a roll of 90
    // still succeeds and 91 fails. In the last case the skill is above the level, so even 99
    // succeeds.
    for (const Case& c :
         {Case{30, 30, 90, false, true}, Case{30, 30, 91, false, false}, Case{27, 30, 85, true, true},
          Case{27, 30, 86, true, false}, Case{31, 30, 99, false, true}})
    {
        SCOPED_TRACE(testing::Message() << "skill " << c.nSkill << ", roll " << c.nRoll);
        // The cases share one game and player. Without this reset the recipe of the case before
        // would still match the same ingredients, and potions and skill uses would add up over the
        // passes.
        m_game.m_recipes.Clear();
        Player().m_backpack.DeleteAllItems();
        Player().m_skillUses[kSkillAlchemy] = 0;
        Carry(m_pMortar);
        Carry(m_pRoot);
        Carry(m_pMoss);
        SetSkill(c.nSkill);
        AddRecipe({kHp, kUnholy}, m_pPotion, c.nMinSkill);
        // Hands out the rolls in m_draws and notes the bound of each request in m_asked. A new
        // form for each case starts with empty slots and an empty record.
        ScriptedRandom<CAlchemyForm> form;
        Start(form);
        Choose(form, 0, 0);
        Choose(form, 1, 1);
        form.m_draws = {c.nRoll};

        form.OnCommand(kAlchemyCreate);
        if (c.bAsks)
        {
            EXPECT_EQ(form.m_nModalState, kAlchemyModalConfirm);
            EXPECT_EQ(Carried(m_pRoot), 1) << "nothing is used before the answer";
            form.OnCommand(kMessageYes);
        }
        // Exactly one roll out of 100 is made, with or without the question, and even when the
        // chance is 100.
        EXPECT_EQ(form.m_asked, std::vector<int>{100});
        EXPECT_EQ(Carried(m_pRoot) + Carried(m_pMoss), 0);
        EXPECT_EQ(Carried(m_pPotion), c.bMade ? 1 : 0);
        EXPECT_EQ(SkillUses(), 1);
        EXPECT_EQ(form.m_nModalState, kAlchemyModalMessage);
        EXPECT_EQ(testing_support::MessageBoxText(form.m_messageText),
                  c.bMade ? "You have successfully created a potion of Healing draught."
                          : "You have failed to create the potion.");
    }
}

TEST_F(AlchemyFormTest, ALowSkillOrAnUnknownPotionAsksFirstAndNoLeavesEverything)
{
    // At skill 25 the moss's second effect is beyond the player: the match reads unknown.
    SetSkill(25);
    // Only the bark's second effect meets the recipe's kUnholy, so the match depends on the very
    // effect this skill can't see.
    CItemType* pBark = AddIngredient("Bark", {kFortifyHp, kUnholy});
    AddRecipe({kHp, kUnholy}, m_pPotion);
    Carry(m_pRoot);
    Carry(pBark);
    ScriptedRandom<CAlchemyForm> form;
    Start(form);
    Choose(form, 0, 0);
    Choose(form, 1, 1);
    ASSERT_EQ(Rows(form), std::vector<std::string>{"? Unknown"});
    EXPECT_EQ(Marks(form), (std::vector<int>{0, 0, 0}));

    std::string body;
    for (int i = 0; i < form.m_ingredientPanels[1].m_pages.GetCount(); ++i)
        body += form.m_ingredientPanels[1].m_pages.GetAt(i)->GetString();
    // The panel breaks its lines with '\r'. Taking the breaks out keeps a line wrap from splitting
    // the text searched for below.
    std::erase(body, '\r');
    EXPECT_EQ(body.find("Unknown effect"), std::string::npos) << body;
    EXPECT_EQ(body.substr(body.size() - 3), ", ?") << "the hidden second effect of the bark";

    form.OnCommand(kAlchemyCreate);
    EXPECT_EQ(form.m_nModalState, kAlchemyModalConfirm);
    EXPECT_EQ(form.m_pModal, &form.m_messageForm);
    EXPECT_EQ(testing_support::MessageBoxText(form.m_messageText),
              "Your alchemy skill seems too low to create this potion. Do you want to try it anyway?");

    form.OnCommand(kMessageNo);
    EXPECT_EQ(form.m_nModalState, kAlchemyModalNone);
    EXPECT_EQ(form.m_pModal, nullptr);
    EXPECT_EQ(Carried(m_pRoot) + Carried(pBark), 2);
    EXPECT_EQ(SkillUses(), 0);
    // No roll was requested: the draw comes after the answer, not before the question.
    EXPECT_TRUE(form.m_asked.empty());
}

TEST_F(AlchemyFormTest, TheSameIngredientInTwoSlotsCountsOnce)
{
    SetSkill(50);
    AddRecipe({kHp, kHp}, m_pPotion);
    // Two roots are carried, so a short supply is not what keeps the list empty. One entry chosen
    // twice meets only one of the two kHp requirements.
    Carry(m_pRoot, 2);
    CAlchemyForm form;
    Start(form);
    Choose(form, 0, 0);
    Choose(form, 1, 0);
    ASSERT_EQ(form.m_nSelectedIngredients[1], 0);
    EXPECT_TRUE(Rows(form).empty());
}

TEST_F(AlchemyFormTest, AnIngredientThatMeetsTwoRequirementsIsUsedTwice)
{
    SetSkill(50);
    CItemType* pBark = AddIngredient("Bark", {kHp, kUnholy});
    AddRecipe({kHp, kUnholy}, m_pPotion);
    // One bark is used for each requirement it meets, so 3 - 2 leaves 1 and the slot keeps its
    // entry.
    Carry(pBark, 3);
    CAlchemyForm form;
    Start(form);
    Choose(form, 0, 0);
    ASSERT_EQ(Rows(form), std::vector<std::string>{"Healing draught"});

    form.OnCommand(kAlchemyCreate);
    EXPECT_EQ(Carried(pBark), 1);
    EXPECT_EQ(Carried(m_pPotion), 1);
    EXPECT_EQ(form.m_nSelectedIngredients[0], 0);
    EXPECT_EQ(form.m_ingredients.GetAt(0)->m_nCount, 1);
}

TEST_F(AlchemyFormTest, UnusableItemsAndRecipesWithoutRequirementsTakeNoPart)
{
    SetSkill(50);
    CItemType* pOldMortar = AddType("Cracked mortar", kItemCategoryAlchemy);
    CItemType* pAsh = AddIngredient("Ash", {kHp});
    // Types with this flag value stay out of the tool and ingredient lists even though they are
    // carried.
    pOldMortar->m_nFlags = pAsh->m_nFlags = 16;
    // A recipe that asks for nothing would count as met by any choice, so it must stay out of the
    // list with empty slots and with a root chosen.
    AddRecipe({}, m_pPotion);
    Carry(pOldMortar);
    Carry(pAsh);
    Carry(m_pRoot);
    CAlchemyForm form;
    Start(form);

    ASSERT_EQ(form.m_tools.GetCount(), 1);
    EXPECT_EQ(form.m_tools.GetAt(0)->m_pType, m_pMortar);
    ASSERT_EQ(form.m_ingredients.GetCount(), 1);
    EXPECT_EQ(form.m_ingredients.GetAt(0)->m_pType, m_pRoot);
    EXPECT_TRUE(Rows(form).empty());
    Choose(form, 0, 0);
    EXPECT_TRUE(Rows(form).empty());
}

TEST_F(AlchemyFormTest, RepositioningKeepsThePotionTheMarksAndTheMessage)
{
    SetSkill(50);
    CItemType* pTonic = AddType("Tonic", 4);
    AddRecipe({kHp}, m_pPotion);
    AddRecipe({kUnholy}, pTonic);
    Carry(m_pRoot);
    Carry(m_pMoss);
    CAlchemyForm form;
    Start(form);
    Choose(form, 0, 0);
    Choose(form, 1, 1);
    // Setting the selection alone is not a command, so the list's own command follows it to bring
    // the marks up to date. The tonic needs only kUnholy, which leaves just the moss in slot 1
    // marked.
    form.m_potionList.SetSelection(1);
    form.OnCommand(kAlchemyPotionList);
    ASSERT_EQ(Marks(form), (std::vector<int>{0, 1, 0}));

    form.Reposition();
    EXPECT_EQ(form.m_potionList.m_nSelection, 1);
    EXPECT_EQ(Marks(form), (std::vector<int>{0, 1, 0}));

    form.OnCommand(kAlchemyCreate);
    ASSERT_EQ(form.m_pModal, &form.m_messageForm);
    form.Reposition();
    EXPECT_EQ(form.m_pModal, &form.m_messageForm);
    EXPECT_EQ(form.m_nModalState, kAlchemyModalMessage);
}

// The test player dialog's Remove takes a tool out of the backpack while the form is open: stepping to it
// brings the lists up to date instead.
TEST_F(AlchemyFormTest, AToolRemovedFromOutsideTheFormIsNotShown)
{
    CItemType* pPestle = AddType("Pestle", kItemCategoryAlchemy);
    Carry(pPestle);
    CAlchemyForm form;
    Start(form);
    ASSERT_EQ(form.m_tools.GetCount(), 2);
    // The form isn't told of this, so its list still has two tools until the next command.
    Player().RemoveItems(pPestle->GetId().GetName(), 1, 0);
    form.OnCommand(kAlchemyNextTool);
    EXPECT_EQ(form.m_tools.GetCount(), 1);
    EXPECT_EQ(form.m_nSelectedTool, 0);
    EXPECT_FALSE(form.m_nextTool.IsEnabled());
}

TEST_F(AlchemyFormTest, StepsThroughToolsAndIngredientsWithinTheLists)
{
    SetSkill(0);
    CItemType* pPestle = AddType("Pestle", kItemCategoryAlchemy);
    Carry(pPestle);
    Carry(m_pRoot);
    Carry(m_pMoss);
    CAlchemyForm form;
    form.Attach(&m_game);
    // Backpack item 1 is the pestle, so the form must open on that tool and not on the first one.
    form.Setup(Player().m_backpack.GetItem(1));
    EXPECT_EQ(form.m_nSelectedTool, 1) << "the entry of the used tool";
    EXPECT_FALSE(form.m_nextTool.IsEnabled());

    // Commands go straight to the form, past the disabled button, so the form itself has to stay
    // within the list. Two steps back from tool 1 end at 0, as a tool is always selected.
    form.OnCommand(kAlchemyNextTool);
    EXPECT_EQ(form.m_nSelectedTool, 1);
    form.OnCommand(kAlchemyPreviousTool);
    form.OnCommand(kAlchemyPreviousTool);
    EXPECT_EQ(form.m_nSelectedTool, 0);

    EXPECT_FALSE(form.m_previousIngredient[2].IsEnabled());
    // Three steps over two ingredients go from -1 to 0, to 1, and stay at 1.
    Choose(form, 2, 2);
    EXPECT_EQ(form.m_nSelectedIngredients[2], 1) << "it stops at the last ingredient";
    EXPECT_FALSE(form.m_nextIngredient[2].IsEnabled());
    EXPECT_STREQ(form.m_ingredientPanels[2].m_heading.GetString(), "Moss\r")
        << "the name wrapped to the panel";
    // Back from entry 1 the steps go to 0, to -1, and stay there. Unlike the tool, a slot can
    // return to empty.
    for (int i = 0; i < 3; ++i)
        form.OnCommand(kAlchemyPreviousIngredient[2]);
    EXPECT_EQ(form.m_nSelectedIngredients[2], -1);
    EXPECT_STREQ(form.m_ingredientPanels[2].m_heading.GetString(), "");
}

} // namespace
