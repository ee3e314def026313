/*
 * Drives the race edit dialog and the race manager through their controls, then checks the working
 * copy, the game's races and the messages shown. Each test prepares races and abilities in the
 * game first and opens the dialog afterwards. Accept from the base fixture types an id, presses OK
 * and hands back just the messages that came up meanwhile. Tests that want OK to store something
 * first move the races into the open world, because a race with another prefix opens read-only.
 * The result is read from the dialog's m_pWork, and the manager test checks that it reaches the
 * game's own record.
 */
#include "editor/dialogs/rules/RaceDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "engine/game/Game.h"
#include "engine/world/AbilityTable.h"
#include "tests/editor/RecordDlgFixture.h"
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

constexpr int kListId = 1492;
constexpr int kEditId = 1499;
constexpr int kAbilityId = 1493;

class RaceDlg : public worldfiles_testing::RecordDlgFixture<CRaceDlg>
{
protected:
    CRace* Race(int nIndex) { return game()->m_races.GetRace(nIndex); }

    // The races as if they were the open world's own: "mywd_creature" and so on.
    void MoveRacesIntoTheWorld()
    {
        // MoveIntoTheWorld cuts the first five characters whatever they are, so an id shorter than
        // that would make substr throw.
        for (int i = 0; i < kRaceCount; ++i)
            MoveIntoTheWorld(Race(i)->GetId());
    }

    // The new ability is handed to the game's table and not deleted here; the returned pointer
    // lets a test compare the dialog's copy with it.
    CAbility* AddAbility(const char* pId)
    {
        CAbility* pAbility = new CAbility;
        pAbility->GetId().SetName(pId);
        game()->m_abilities.Add(pAbility);
        return pAbility;
    }

    // This overload hides the template Open of the base class, so the call has to name the base or
    // a race pointer would not compile.
    void Open(int nIndex) { RecordDlgFixture::Open(Race(nIndex)); }
};

TEST_F(RaceDlg, RacesAreReadOnlyOutsideTheBaseWorld)
{
    AddAbility("mywd_regen");
    Race(2)->SetInitialAbility("mywd_regen");
    Open(2);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Race");
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1060)->text(), "base_etherim");
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kAbilityId)->currentText(), "mywd_regen");
    for (int nId : {1060, 1007, 1008, 1009, kAbilityId})
        EXPECT_FALSE(Ctl<QWidget>(dlg.get(), nId)->isEnabled()) << nId;
    // setText works on a disabled box too, so this checks that OK itself stores nothing, not just
    // that typing is blocked.
    Ctl<QLineEdit>(dlg.get(), 1007)->setText("Changed");
    // The id typed here is well formed, so the refusal comes from the race belonging to another
    // world, and it comes without a message.
    EXPECT_EQ(Accept("mywd_changed"), Texts{});
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(Race(2)->GetName(), "Etherim");
    EXPECT_STREQ(Race(2)->GetId().GetName(), "base_etherim");
}

TEST_F(RaceDlg, IdMustBeThatOfNoOtherRace)
{
    MoveRacesIntoTheWorld();
    const std::string taken = "Another race with the same ID already exists.";
    struct Case
    {
        int nIndex;
        const char* pId;
        Texts want;
    };
    // Race 1 is mywd_rasvim: keeping its own id is no duplicate, while mywd_etherim belongs to
    // race 2. The last id is a bare prefix with nothing after it.
    for (const Case& c : {Case{1, "mywd_etherim", {taken}}, Case{1, "mywd_rasvim", {}},
                          Case{1, "mywd_undead", {}}, Case{1, "mywd_", {InvalidRecordIdMessage()}}})
    {
        // A fresh dialog for each case, so that the result of the case before can't be mistaken
        // for this one.
        Open(c.nIndex);
        EXPECT_EQ(Accept(c.pId), c.want) << c.pId;
        if (c.want.empty())
        {
            EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), c.pId);
        }
    }
}

TEST_F(RaceDlg, TextsAndInitialAbilityAreStored)
{
    MoveRacesIntoTheWorld();
    AddAbility("mywd_regen");
    const CAbility* pSight = AddAbility("mywd_sight");
    Open(3);
    QComboBox* pCombo = Ctl<QComboBox>(dlg.get(), kAbilityId);
    // "(none)" and the two abilities added above; the table may hold more, so only the lower bound
    // is certain.
    ASSERT_GE(pCombo->count(), 3);
    EXPECT_EQ(pCombo->itemText(0), "(none)");
    EXPECT_EQ(pCombo->findText("mywd_sight"), pCombo->count() - 1) << "abilities in table order";
    pCombo->setCurrentIndex(pCombo->findText("mywd_sight"));
    Ctl<QLineEdit>(dlg.get(), 1007)->setText(" Sea  folk ");
    Ctl<CMultiLineEdit>(dlg.get(), 1008)->setPlainText("They  swim.\n\n");
    Ctl<CMultiLineEdit>(dlg.get(), 1009)->setPlainText("Once\nupon a time ");
    EXPECT_EQ(Accept("mywd_seiry"), Texts{});
    ASSERT_EQ(dlg->result(), QDialog::Accepted);
    // The one-line name keeps its blanks as typed. The multi-line texts are tidied: double blanks
    // shrink to one, blanks and line breaks at the end go, and an inner line break is stored as
    // \r.
    EXPECT_STREQ(dlg->m_pWork->GetName(), " Sea  folk ");
    EXPECT_STREQ(dlg->m_pWork->GetDescription(), "They swim.");
    EXPECT_STREQ(dlg->m_pWork->GetIntroText(), "Once\rupon a time");
    EXPECT_STREQ(dlg->m_pWork->GetInitialAbility(), RecordIdOf(*pSight).GetName());
    // EXPECT_NE compares the two addresses here, not the texts: the working copy must hold a
    // string of its own.
    EXPECT_NE(dlg->m_pWork->GetInitialAbility(), RecordIdOf(*pSight).GetName()) << "a copy";
}

TEST_F(RaceDlg, DeletedInitialAbilityShowsNoneAndOkClearsIt)
{
    MoveRacesIntoTheWorld();
    // No ability with this id is in the table, as if it had been deleted after the race was set
    // up.
    Race(4)->SetInitialAbility("mywd_gone");
    Open(4);
    EXPECT_EQ(Ctl<QComboBox>(dlg.get(), kAbilityId)->currentText(), "(none)");
    EXPECT_EQ(Accept("mywd_derth"), Texts{});
    EXPECT_EQ(dlg->m_pWork->GetInitialAbility(), nullptr);
}

TEST_F(RaceDlg, ManagerListsTheSixAndCopiesAnEditBack)
{
    MoveRacesIntoTheWorld();
    AddAbility("mywd_regen");
    Race(5)->SetInitialAbility("mywd_regen");
    CManageRacesDlg manager(frame.get());
    manager.OnInitDialog();
    EXPECT_EQ(manager.windowTitle(), "Velmoran Editor - Manage races");
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, kListId);
    // Rows are sorted by id, not by race index: race 5, mywd_nogur, stands in the fourth row. That
    // is why rows are picked by text below.
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"mywd_creature", "mywd_derth", "mywd_etherim",
                                                           "mywd_nogur", "mywd_rasvim", "mywd_seiry"}));
    testing_support::SelectListRow(pList, "mywd_nogur");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 1), "Nogur");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 2), "mywd_regen");
    EXPECT_EQ(manager.findChildren<QPushButton*>().size(), 2) << "Edit and Ok only";
    // The manager is not shown in this test, so isVisible would be false for any child;
    // isVisibleTo tells whether the control itself is hidden.
    EXPECT_FALSE(Ctl<QWidget>(&manager, 1095)->isVisibleTo(&manager));
    bool bNote = false;
    for (const QLabel* pLabel : manager.findChildren<QLabel*>())
        bNote =
            bNote || pLabel->text() == "This screen is for translation only. New races cannot be defined.";
    EXPECT_TRUE(bNote);

    // Must be set up before the click, which runs the modal edit dialog. The id box is left alone,
    // so the race keeps its id and its row.
    worldfiles_testing::WhenModal<CRaceDlg>(
        [](CRaceDlg* pDlg)
        {
            Ctl<QLineEdit>(pDlg, 1007)->setText("Nogurim");
            Ctl<QComboBox>(pDlg, kAbilityId)->setCurrentIndex(0);
            pDlg->accept();
        });
    Ctl<QPushButton>(&manager, kEditId)->click();
    EXPECT_STREQ(Race(5)->GetName(), "Nogurim");
    EXPECT_EQ(Race(5)->GetInitialAbility(), nullptr);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_nogur");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 1), "Nogurim");
}

} // namespace
