/*
 * Checks the dialog that edits one skill and the manager that lists them all. Accept takes an id
 * and yields the message texts that came up, so an empty list means no complaint. A skill with a
 * base id is read-only here, which is why the tests that edit first move the skills into the open
 * world. Edited values are read from the dialog's work copy, m_pWork; the manager test shows them
 * copied back into the skill itself.
 */
#include "editor/dialogs/rules/SkillDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "engine/game/Game.h"
#include "tests/editor/RecordDlgFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/MessageBoxResponder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kListId = 1495;
constexpr int kEditId = 1496;
constexpr int kAttributeId = 1494;
constexpr int kPriceId = 1009;

class SkillDlg : public worldfiles_testing::RecordDlgFixture<CSkillDlg>
{
protected:
    CSkill* Skill(int nIndex) { return game()->m_skills.GetSkill(nIndex); }

    // The skills as if they were the open world's own: "mywd_block" and so on.
    void MoveSkillsIntoTheWorld()
    {
        // Skills are numbered from 1, so the loop runs up to and including kSkillCount.
        for (int i = 1; i <= kSkillCount; ++i)
            MoveIntoTheWorld(Skill(i)->GetId());
    }

    void Open(int nIndex) { RecordDlgFixture::Open(Skill(nIndex)); }
};

TEST_F(SkillDlg, SkillsAreReadOnlyOutsideTheBaseWorld)
{
    Open(kSkillBlock);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Skill");
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1060)->text(), "base_block");
    for (int nId : {1060, 1007, 1008, 1011, 1010, kAttributeId, kPriceId})
        EXPECT_FALSE(Ctl<QWidget>(dlg.get(), nId)->isEnabled()) << nId;
    // setText works on a disabled box too, so the new name is in the control when the dialog is
    // accepted and has to be dropped.
    Ctl<QLineEdit>(dlg.get(), 1007)->setText("Parry");
    EXPECT_EQ(Accept("mywd_parry"), Texts{});
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(Skill(kSkillBlock)->GetName(), "Block");
}

TEST_F(SkillDlg, IdMustNameNoOtherSkillByIdOrName)
{
    MoveSkillsIntoTheWorld();
    // Gives the other skill a name shaped like an id, so that a typed id can clash with a name as
    // well.
    Skill(kSkillLightWeapon)->SetName("mywd_Light Weapon");
    const std::string taken = "Another skill with the same ID already exists.";
    struct Case
    {
        const char* pId;
        Texts want;
    };
    for (const Case& c : {Case{"mywd_lightweapon", {taken}}, Case{"mywd_LIGHT WEAPON", {taken}},
                          Case{"mywd_light weapon", {taken}}, Case{"mywd_block", {}}, Case{"mywd_parry", {}},
                          Case{"mywd", {InvalidRecordIdMessage()}}})
    {
        // mywd_block is the skill's own id and passes; the clash with the name is found whatever
        // the case of the letters, and a bare mywd is no valid id.
        Open(kSkillBlock);
        EXPECT_EQ(Accept(c.pId), c.want) << c.pId;
    }
}

TEST_F(SkillDlg, FieldsAreStoredAsTyped)
{
    MoveSkillsIntoTheWorld();
    Open(kSkillAlchemy);
    QComboBox* pAttributes = Ctl<QComboBox>(dlg.get(), kAttributeId);
    ASSERT_EQ(pAttributes->count(), kAttributeCount);
    // Attributes are numbered from 1, the entries from 0.
    for (int i = 0; i < kAttributeCount; ++i)
        EXPECT_EQ(pAttributes->itemText(i), QString::fromLatin1(game()->m_attributes.GetName(i + 1)));
    QComboBox* pPrices = Ctl<QComboBox>(dlg.get(), kPriceId);
    // Prices run from 5 to 15, so entry i stands for i + 5 and 13 is entry 8.
    ASSERT_EQ(pPrices->count(), 11);
    EXPECT_EQ(pPrices->itemText(0), "5");
    EXPECT_EQ(pPrices->itemText(10), "15");

    // Spaces at the ends and in the middle have to survive, and the very short name may be longer
    // than the short one: 25 characters against 20.
    Ctl<QLineEdit>(dlg.get(), 1007)->setText(" Potion  brewing ");
    Ctl<QLineEdit>(dlg.get(), 1008)->setText("Twenty characters!!!");
    Ctl<QLineEdit>(dlg.get(), 1011)->setText("Very long very short name");
    Ctl<CMultiLineEdit>(dlg.get(), 1010)->setPlainText("Brew  it.\n");
    pAttributes->setCurrentIndex(pAttributes->findText(game()->m_attributes.GetName(kAttributeEndurance)));
    pPrices->setCurrentIndex(pPrices->findText("13"));
    EXPECT_EQ(Accept("mywd_alchemy"), Texts{});
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    const CSkill& work = *dlg->m_pWork;
    EXPECT_STREQ(work.GetName(), " Potion  brewing ");
    EXPECT_STREQ(work.GetShortName(), "Twenty characters!!!");
    EXPECT_STREQ(work.GetVeryShortName(), "Very long very short name");
    EXPECT_STREQ(work.GetDescription(), "Brew  it.\r\n");
    EXPECT_EQ(work.m_nAttribute, kAttributeEndurance);
    EXPECT_EQ(work.m_nPrice, 13);
}

// The game names a skill by each of its three names: none is taken empty, and the dialog stays open.
TEST_F(SkillDlg, EmptyNamesAreRefused)
{
    MoveSkillsIntoTheWorld();
    struct Case
    {
        int nEmptied;
        const char* pMessage;
    };
    for (const Case& c : {Case{1007, "Name cannot be empty."}, Case{1008, "Short name cannot be empty."},
                          Case{1011, "Very short name cannot be empty."}})
    {
        Open(kSkillPersuade);
        // A single space counts as empty here, though spaces around other text are kept.
        Ctl<QLineEdit>(dlg.get(), c.nEmptied)->setText(" ");
        EXPECT_EQ(Accept("mywd_persuade"), Texts{c.pMessage});
        EXPECT_NE(dlg->result(), QDialog::Accepted) << c.pMessage;
    }
}

TEST_F(SkillDlg, ValuesWithoutAnEntryOpenOnTheFirstAndAreStoredSo)
{
    MoveSkillsIntoTheWorld();
    struct Case
    {
        uint8_t nAttribute;
        uint8_t nPrice;
        uint8_t nWantAttribute;
        uint8_t nWantPrice;
    };
    // Attributes 1 to 5 and prices 5 to 15 have an entry. 0 and 4 lie just below, 6 and 16 just
    // above, and both pairs fall back to the first entries, 1 and 5; 5 and 15 are the upper ends
    // and stay.
    for (const Case& c : {Case{0, 4, 1, 5}, Case{6, 16, 1, 5}, Case{255, 255, 1, 5}, Case{5, 15, 5, 15}})
    {
        Skill(kSkillPersuade)->m_nAttribute = c.nAttribute;
        Skill(kSkillPersuade)->m_nPrice = c.nPrice;
        Open(kSkillPersuade);
        EXPECT_EQ(Accept("mywd_persuade"), Texts{});
        // The braces turn the uint8_t into an int, which prints as a number instead of a
        // character.
        EXPECT_EQ(dlg->m_pWork->m_nAttribute, c.nWantAttribute) << int{c.nAttribute};
        EXPECT_EQ(dlg->m_pWork->m_nPrice, c.nWantPrice) << int{c.nPrice};
    }
}

TEST_F(SkillDlg, ManagerListsTheTwentyAndCopiesAnEditBack)
{
    MoveSkillsIntoTheWorld();
    CManageSkillsDlg manager(frame.get());
    manager.OnInitDialog();
    EXPECT_EQ(manager.windowTitle(), "Velmoran Editor - Manage skills");
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, kListId);
    EXPECT_EQ(pList->GetItemCount(), kSkillCount);
    EXPECT_EQ(manager.findChildren<QPushButton*>().size(), 2) << "Edit and Ok only";

    // A reference to the table's own record, so the checks after the edit see what the manager
    // copied back.
    const CSkill& repair = *game()->m_skills.GetSkill(14);
    testing_support::SelectListRow(pList, "mywd_repair");
    const int nRow = pList->GetCurSel();
    EXPECT_EQ(pList->GetItemText(nRow, 1), QString::fromLatin1(repair.GetName()));
    EXPECT_EQ(pList->GetItemText(nRow, 2), QString::fromLatin1(repair.GetShortName()));
    EXPECT_EQ(pList->GetItemText(nRow, 3),
              QString::fromLatin1(game()->m_attributes.GetName(repair.m_nAttribute)));
    EXPECT_EQ(pList->GetItemText(nRow, 4), QString::number(repair.m_nPrice));

    // Set up before the click, because the click does not return until the modal dialog is closed.
    worldfiles_testing::WhenModal<CSkillDlg>(
        [](CSkillDlg* pDlg)
        {
            Ctl<QLineEdit>(pDlg, 1008)->setText("Fix");
            QComboBox* pPrices = Ctl<QComboBox>(pDlg, kPriceId);
            pPrices->setCurrentIndex(pPrices->findText("7"));
            pDlg->accept();
        });
    Ctl<QPushButton>(&manager, kEditId)->click();
    EXPECT_STREQ(repair.GetShortName(), "Fix");
    EXPECT_EQ(repair.m_nPrice, 7);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_repair");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 4), "7");
}

} // namespace
