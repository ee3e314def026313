/*
 * Opens the alchemy recipe dialog and the recipe manager on recipes built in memory, and checks
 * how stored numbers become text and typed text becomes numbers again. The fixture adds three
 * home-made potions with different effect kinds; a test then adds a recipe or passes null for a
 * new one, opens the dialog, works its controls by id and calls accept. Results are read from the
 * dialog's work copy m_pWork, since the dialog does not write to the recipe it was given. Other
 * tests cover potions or diseases that no longer exist, recipes of another world and the manager's
 * list.
 */
#include "editor/dialogs/rules/AlchemyRecipeDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "tests/editor/ItemTypesFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/MessageBoxResponder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// In the order of the recipe's requirement slots: the combo at index 0 edits slot 0, and so on.
constexpr int kIngredientIds[] = {1285, 1090, 1091};
constexpr int kPotionId = 1092;
constexpr int kValueBaseId = 1006;
constexpr int kValuePerSkillId = 1007;
constexpr int kDurationBaseId = 1008;
constexpr int kDurationPerSkillId = 1009;
constexpr int kMinSkillId = 1093;
// One label for each previewed skill level; index 0 shows skill 10 and index 4 skill 100.
constexpr int kPreviewIds[] = {1448, 1449, 1450, 1451, 1452};
constexpr uint8_t kPotion = 8;

class AlchemyRecipeDlg : public worldfiles_testing::ItemTypesFixture
{
protected:
    void SetUp() override
    {
        ItemTypesFixture::SetUp();
        // Fortify is the entry that a new recipe, or one whose potion is missing, starts with. The
        // tests compare the full entry text, name and id, so a change to either must be made there
        // too.
        AddPotion("mywd_fortify", "Fortify", kEffectFortifyHp);
        AddPotion("mywd_resist", "Resist", kEffectResistPoison);
        AddPotion("mywd_restore", "Restore", kEffectRestoreHp);
    }

    void TearDown() override
    {
        // The dialog was built on the frame, so it goes before the base class tears its own things
        // down.
        dlg.reset();
        ItemTypesFixture::TearDown();
    }

    // A home-made potion whose first effect is of the kind.
    void AddPotion(const char* pId, const char* pName, uint8_t nKind)
    {
        CItemType* pType = AddType(pId, kPotion, 0);
        pType->SetName(pName);
        // This flag makes the type home-made and so puts it into the potion combo; the test
        // without home-made potions clears it on all types.
        pType->m_nFlags = 1;
        pType->m_pEffects = new CEffectList;
        CEffect* pEffect = (new CEffect)->InitForUsage(kUsagePotion);
        pEffect->m_nKind = nKind;
        pType->m_pEffects->Add(pEffect);
    }

    // The recipe is put into the game's list, where the manager finds it. The returned pointer
    // lets a test set more fields before opening a dialog.
    CAlchemyRecipe* AddRecipe(const char* pId, const char* pPotion)
    {
        CAlchemyRecipe* pRecipe = new CAlchemyRecipe;
        pRecipe->GetId().SetName(pId);
        pRecipe->SetResult(pPotion);
        game()->m_recipes.Add(pRecipe);
        return pRecipe;
    }

    void AddDisease(const char* pId, const char* pName)
    {
        CDisease* pDisease = new CDisease;
        pDisease->GetId().SetName(pId);
        pDisease->SetName(pName);
        game()->m_diseases.Add(pDisease);
    }

    // Null opens the dialog for a new recipe. The caption has to be set before OnInitDialog,
    // because the window title is expected to contain it afterwards. A second call replaces the
    // dialog, and with it the old m_pWork.
    void Open(const CAlchemyRecipe* pRecipe, const char* pCaption = "Modify recipe")
    {
        dlg = std::make_unique<CAlchemyRecipeDlg>(frame.get(), pRecipe);
        dlg->m_caption = pCaption;
        dlg->OnInitDialog();
    }

    QComboBox* Combo(int nId) const { return Ctl<QComboBox>(dlg.get(), nId); }
    QLineEdit* Box(int nId) const { return Ctl<QLineEdit>(dlg.get(), nId); }
    std::string Preview(int nLevelIndex) const
    {
        return Ctl<QLabel>(dlg.get(), kPreviewIds[nLevelIndex])->text().toStdString();
    }
    void ChoosePotion(const char* pText)
    {
        // Needs the whole entry text, such as "Resist (mywd_resist)". For an unknown text findText
        // gives -1, and the combo is then left with no selection instead of failing here.
        Combo(kPotionId)->setCurrentIndex(Combo(kPotionId)->findText(pText));
    }

    // The text of a potion effect of the kind with the magnitude and duration at the skill level.
    std::string EffectText(uint8_t nKind, int nMagnitude, int nDuration, int nLevel)
    {
        // The expected text comes from the game's own formatter, so the tests check the numbers
        // and not the wording. Magnitude and duration are passed in already worked out for the
        // level.
        CEffect effect;
        effect.m_nKind = nKind;
        effect.m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
        effect.m_nDurationBase = static_cast<int16_t>(nDuration);
        CGameString text;
        effect.GetText(game(), kUsagePotion, nLevel, &text, false, false);
        // The buffer can be null when there is no text, and a std::string must not be built from a
        // null pointer.
        return text.GetBuffer() ? text.GetBuffer() : "";
    }

    std::unique_ptr<CAlchemyRecipeDlg> dlg;
};

TEST_F(AlchemyRecipeDlg, NewRecipeHasNoIngredientsTheFirstHomemadePotionAndSkillZero)
{
    Open(nullptr, "New recipe");
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - New recipe");
    for (int nId : kIngredientIds)
        EXPECT_EQ(Combo(nId)->currentText(), "-") << nId;
    EXPECT_EQ(Combo(kPotionId)->currentText(), "Fortify (mywd_fortify)");
    EXPECT_EQ(Combo(kPotionId)->count(), 4) << "the kit's home-made potion and the three added";
    EXPECT_EQ(Combo(kMinSkillId)->currentText(), "0");
    // Eleven entries running from 0 to 100, so the skill is picked in steps of ten.
    EXPECT_EQ(Combo(kMinSkillId)->count(), 11);
    EXPECT_EQ(Combo(kMinSkillId)->itemText(10), "100");
    // The id box of a new recipe starts with the prefix of the open world, and the user adds the
    // rest.
    EXPECT_EQ(Box(1060)->text(), "mywd_");
}

TEST_F(AlchemyRecipeDlg, ResistValueBaseIsStoredAHundredHigher)
{
    CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_resist");
    Open(pRecipe);
    Box(kValueBaseId)->setText("20");
    dlg->accept();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // For a resist effect the dialog adds 100 on storing and takes it off on showing: 20 typed,
    // 120 stored, 20 shown again.
    EXPECT_EQ(dlg->m_pWork->m_nValueBase, 120);
    // Accepting fills the work copy only. It is copied into the recipe here, before Open destroys
    // the dialog that holds it.
    pRecipe->CopyFrom(*dlg->m_pWork);
    Open(pRecipe);
    EXPECT_EQ(Box(kValueBaseId)->text(), "20");
}

TEST_F(AlchemyRecipeDlg, PreviewShowsTheEffectAtEachSkillLevel)
{
    CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_fortify");
    // The values per skill are hundredths. At skill 10 the magnitude is 5 + 50 * 10 / 100 = 10 and
    // the duration 10 + 25 * 10 / 100 = 12.5, cut to 12; at skill 100 they are 55 and 35.
    pRecipe->m_nValueBase = 5;
    pRecipe->m_nValuePerSkill = 50;
    pRecipe->m_nDurationBase = 10;
    pRecipe->m_nDurationPerSkill = 25;
    Open(pRecipe);
    EXPECT_EQ(Box(kValuePerSkillId)->text(), "0.50");
    EXPECT_EQ(Preview(0), EffectText(kEffectFortifyHp, 10, 12, 10));
    EXPECT_EQ(Preview(4), EffectText(kEffectFortifyHp, 55, 35, 100));
    EXPECT_NE(Preview(0), Preview(4));

    // The new base gives 1 + 50 = 51 at skill 100, and the duration stays at 35. No accept is
    // needed, as the preview is updated when the text changes.
    Box(kValueBaseId)->setText("1");
    EXPECT_EQ(Preview(4), EffectText(kEffectFortifyHp, 51, 35, 100)) << "the preview follows typing";
}

TEST_F(AlchemyRecipeDlg, NegativeHundredthsShowOneMinusSign)
{
    // -50 has the whole part 0, which loses the sign if the two parts are printed one by one. With
    // -150 both quotient and remainder are negative, which could print a second minus in front of
    // the 50.
    for (int nStored : {-50, -150})
    {
        CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_fortify");
        pRecipe->m_nValuePerSkill = static_cast<int16_t>(nStored);
        Open(pRecipe);
        EXPECT_EQ(Box(kValuePerSkillId)->text(), nStored == -50 ? "-0.50" : "-1.50");
        // The next pass adds a recipe with the same id, so this one leaves the list first.
        game()->m_recipes.Remove(pRecipe);
    }
}

TEST_F(AlchemyRecipeDlg, TypedNumbersAreExactAndClampedToTheirFields)
{
    struct Case
    {
        const char* pPotion;
        int nBox;
        const char* pTyped;
        // A pointer to member lets each row name the field its box is stored in, so one loop
        // serves all of them.
        int16_t CAlchemyRecipe::*pField;
        int nWant;
    };
    // The offset of 100 is added before clamping: 32700 becomes 32800 and is cut to 32767, while
    // -32768 ends at -32668. For hundredths, 0.29 must give 29 although 0.29 * 100 is slightly
    // below 29 in floating point, further digits are dropped (1.567 gives 156), and -400 would be
    // -40000 and stops at -32768. Text that is no number counts as 0.
    for (const Case& c :
         {Case{"Fortify", kValueBaseId, "99999", &CAlchemyRecipe::m_nValueBase, 32767},
          Case{"Fortify", kValueBaseId, "-99999", &CAlchemyRecipe::m_nValueBase, -32768},
          Case{"Resist", kValueBaseId, "32700", &CAlchemyRecipe::m_nValueBase, 32767},
          Case{"Resist", kValueBaseId, "-32768", &CAlchemyRecipe::m_nValueBase, -32668},
          Case{"Fortify", kValuePerSkillId, "0.29", &CAlchemyRecipe::m_nValuePerSkill, 29},
          Case{"Fortify", kValuePerSkillId, "1.567", &CAlchemyRecipe::m_nValuePerSkill, 156},
          Case{"Fortify", kValuePerSkillId, "-400", &CAlchemyRecipe::m_nValuePerSkill, -32768},
          Case{"Fortify", kDurationBaseId, "70000", &CAlchemyRecipe::m_nDurationBase, 32767},
          Case{"Fortify", kDurationPerSkillId, "abc", &CAlchemyRecipe::m_nDurationPerSkill, 0}})
    {
        Open(nullptr, "New recipe");
        Box(1060)->setText("mywd_brew");
        // The std::string makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        ChoosePotion(c.pPotion == std::string("Fortify") ? "Fortify (mywd_fortify)" : "Resist (mywd_resist)");
        Box(c.nBox)->setText(c.pTyped);
        dlg->accept();
        ASSERT_EQ(dlg->result(), QDialog::Accepted) << c.pTyped;
        EXPECT_EQ((*dlg->m_pWork).*c.pField, c.nWant) << c.pPotion << " " << c.pTyped;
    }
}

TEST_F(AlchemyRecipeDlg, RestorePotionHasNoDuration)
{
    CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_fortify");
    pRecipe->m_nValueBase = 4;
    pRecipe->m_nDurationBase = 7;
    pRecipe->m_nDurationPerSkill = 150;
    Open(pRecipe);
    EXPECT_EQ(Box(kDurationBaseId)->text(), "7");
    EXPECT_TRUE(Box(kDurationBaseId)->isEnabled());
    // This 9 is typed but not accepted. Choosing another potion fills the boxes from the stored
    // recipe again, so 4 returns and the typed value is lost.
    Box(kValueBaseId)->setText("9");
    ChoosePotion("Restore (mywd_restore)");
    EXPECT_EQ(Box(kValueBaseId)->text(), "4") << "the stored numbers come back";
    // A restore effect works without a duration. The boxes are emptied and switched off, and
    // accept then stores 0 in place of the old 7 and 150.
    for (int nId : {kDurationBaseId, kDurationPerSkillId})
    {
        EXPECT_EQ(Box(nId)->text(), "") << nId;
        EXPECT_FALSE(Box(nId)->isEnabled()) << nId;
    }
    dlg->accept();
    EXPECT_STREQ(dlg->m_pWork->GetResult(), "mywd_restore");
    EXPECT_EQ(dlg->m_pWork->m_nDurationBase, 0);
    EXPECT_EQ(dlg->m_pWork->m_nDurationPerSkill, 0);

    // The dialog object outlives accept, so the test can go on choosing potions in it.
    ChoosePotion("Healing (base_homepotion)");
    for (int nId : {kValueBaseId, kValuePerSkillId, kDurationBaseId, kDurationPerSkillId})
        EXPECT_FALSE(Box(nId)->isEnabled()) << "a potion without effects has no numbers";
    EXPECT_EQ(Preview(2), "");
}

TEST_F(AlchemyRecipeDlg, MissingPotionAndMissingDiseaseFallBack)
{
    AddDisease("mywd_pox", "Pox");
    CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_gone");
    // The three slots hold the three cases: an argument naming a disease that does not exist, one
    // that does exist, and no argument.
    pRecipe->m_nRequirementKinds[0] = kEffectResistDisease;
    pRecipe->SetRequirementArgument(0, "mywd_cough");
    pRecipe->m_nRequirementKinds[1] = kEffectResistDisease;
    pRecipe->SetRequirementArgument(1, "mywd_pox");
    pRecipe->m_nRequirementKinds[2] = kEffectResistDisease;

    CManageAlchemyRecipesDlg manager(frame.get());
    manager.OnInitDialog();
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, 1280);
    ASSERT_EQ(pList->GetItemCount(), 1);
    // Columns 1 to 3 are the ingredients and column 4 the potion. What cannot be found is shown as
    // "-", and the list leaves the recipe itself alone.
    EXPECT_EQ(pList->GetItemText(0, 1), "-");
    EXPECT_EQ(pList->GetItemText(0, 2), "Resist Pox");
    EXPECT_EQ(pList->GetItemText(0, 3), "-") << "no argument matches no disease";
    EXPECT_EQ(pList->GetItemText(0, 4), "-");

    Open(pRecipe);
    EXPECT_EQ(Combo(kIngredientIds[0])->currentText(), "-");
    EXPECT_EQ(Combo(kIngredientIds[1])->currentText(), "Resist Pox");
    // Unlike the list, the dialog puts the first home-made potion in place of the missing one, so
    // accepting makes this choice part of the work copy. In the same way the unknown disease in
    // slot 0 is cleared to kind 0 without an argument.
    EXPECT_EQ(Combo(kPotionId)->currentText(), "Fortify (mywd_fortify)");
    dlg->accept();
    const CAlchemyRecipe& work = *dlg->m_pWork;
    EXPECT_EQ(work.m_nRequirementKinds[0], 0);
    EXPECT_EQ(work.GetRequirementArgument(0), nullptr);
    EXPECT_EQ(work.m_nRequirementKinds[1], kEffectResistDisease);
    EXPECT_STREQ(work.GetRequirementArgument(1), "mywd_pox");
    EXPECT_STREQ(work.GetResult(), "mywd_fortify");
}

TEST_F(AlchemyRecipeDlg, ChosenIngredientsAreStoredWithTheirSubIndex)
{
    Open(nullptr, "New recipe");
    Box(1060)->setText("mywd_brew");
    QComboBox* pFirst = Combo(kIngredientIds[0]);
    // One entry stands for a kind together with its sub index, here the attribute, so both fields
    // have to be stored from a single choice.
    pFirst->setCurrentIndex(pFirst->findText("fortify intelligence"));
    QComboBox* pThird = Combo(kIngredientIds[2]);
    // The third slot is filled and the second left at "-", which shows that a gap is kept and the
    // later ingredient does not move up.
    pThird->setCurrentIndex(pThird->findText("alcoholic"));
    Combo(kMinSkillId)->setCurrentIndex(Combo(kMinSkillId)->findText("70"));
    dlg->accept();
    const CAlchemyRecipe& work = *dlg->m_pWork;
    EXPECT_EQ(work.m_nRequirementKinds[0], kEffectFortifyAttribute);
    EXPECT_EQ(work.m_nRequirementSubIndexes[0], kAttributeIntelligence);
    EXPECT_EQ(work.m_nRequirementKinds[1], 0);
    EXPECT_EQ(work.m_nRequirementKinds[2], 57);
    EXPECT_EQ(work.GetRequirementArgument(2), nullptr);
    EXPECT_EQ(work.m_nMinSkill, 70);
}

TEST_F(AlchemyRecipeDlg, RecipeOfAnotherWorldIsReadOnly)
{
    // The id starts with base_ and the open world uses mywd_, which is what makes the dialog
    // read-only.
    CAlchemyRecipe* pRecipe = AddRecipe("base_brew", "mywd_fortify");
    pRecipe->m_nValueBase = 3;
    Open(pRecipe);
    for (int nId : {1060, kIngredientIds[0], kIngredientIds[1], kIngredientIds[2], kPotionId, kValueBaseId,
                    kValuePerSkillId, kDurationBaseId, kDurationPerSkillId, kMinSkillId, kPreviewIds[0],
                    kPreviewIds[4]})
        EXPECT_FALSE(Ctl<QWidget>(dlg.get(), nId)->isEnabled()) << nId;
    EXPECT_EQ(Box(kValueBaseId)->text(), "3");
    // setText works on a disabled box too. So this checks that accept itself turns the change
    // down, not just that the user cannot type.
    Box(kValueBaseId)->setText("8");
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(pRecipe->m_nValueBase, 3);
}

TEST_F(AlchemyRecipeDlg, WithoutHomemadePotionsTheRecipeKeepsItsPotion)
{
    // Every type is cleared, since the kit has a home-made potion of its own besides the three
    // added here.
    for (int i = 0; i < game()->m_ItemTypeTable.GetItemTypeCount(); ++i)
        game()->m_ItemTypeTable.GetItemTypeAt(i)->m_nFlags = 0;
    CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_fortify");
    Open(pRecipe);
    EXPECT_EQ(Combo(kPotionId)->count(), 0);
    EXPECT_FALSE(Box(kValueBaseId)->isEnabled());
    EXPECT_EQ(Preview(0), "");
    dlg->accept();
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // With an empty combo there is no choice to store, so the result has to stay as it was. This
    // differs from a missing potion, which is replaced when the combo has entries.
    EXPECT_STREQ(dlg->m_pWork->GetResult(), "mywd_fortify");
}

TEST_F(AlchemyRecipeDlg, ManagerListsEffectsPotionAndSkillAndAsksBeforeDelete)
{
    AddDisease("mywd_pox", "Pox");
    CAlchemyRecipe* pRecipe = AddRecipe("mywd_brew", "mywd_resist");
    // The two kinds keep their detail in different places: a fortified attribute in the sub index,
    // a disease in the argument.
    pRecipe->m_nRequirementKinds[0] = kEffectFortifyAttribute;
    pRecipe->m_nRequirementSubIndexes[0] = kAttributeDexterity;
    pRecipe->m_nRequirementKinds[1] = kEffectResistDisease;
    pRecipe->SetRequirementArgument(1, "mywd_pox");
    pRecipe->m_nMinSkill = 30;
    CManageAlchemyRecipesDlg manager(frame.get());
    manager.OnInitDialog();
    EXPECT_EQ(manager.windowTitle(), "Velmoran Editor - Manage alchemy recipes");
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, 1280);
    Texts cells;
    Texts headings;
    for (int nColumn = 0; nColumn < pList->columnCount(); ++nColumn)
    {
        cells.push_back(pList->GetItemText(0, nColumn).toStdString());
        headings.push_back(pList->horizontalHeaderItem(nColumn)->text().toStdString());
    }
    EXPECT_EQ(headings, (Texts{"id", "effect1", "effect2", "effect3", "potion", "min. skill"}));
    // The potion column shows the bare name, while the combo in the dialog adds the id to it.
    EXPECT_EQ(cells, (Texts{"mywd_brew", "fortify dexterity", "Resist Pox", "-", "Resist", "30"}));

    bool bCaption = false;
    // The handler has to be in place before the click, because the modal dialog runs inside the
    // click and is closed by the handler. bCaption turns true only if the handler ran and saw the
    // right title.
    worldfiles_testing::WhenModal<CAlchemyRecipeDlg>(
        [&bCaption](CAlchemyRecipeDlg* pDlg)
        {
            bCaption = pDlg->windowTitle() == "Velmoran Editor - Modify recipe";
            pDlg->reject();
        });
    Ctl<QPushButton>(&manager, 1282)->click();
    EXPECT_TRUE(bCaption);

    responder.QueueAnswer(platform::MessageButton::No);
    Ctl<QPushButton>(&manager, 1283)->click();
    EXPECT_EQ(responder.Texts(), (Texts{"Are you sure you want to delete this recipe?"}));
    // The answer No leaves the recipe in the game's list.
    EXPECT_EQ(game()->m_recipes.GetCount(), 1);
}

} // namespace
