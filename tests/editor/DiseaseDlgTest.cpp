/*
 * Checks the dialog that edits one disease and the dialog that lists them, against records the
 * tests put in the game's table. The fixture's helpers add a record, open the dialog on it and
 * find controls by number. The tests then change controls, call accept() and compare the result
 * code, the dialog's working copy in m_pWork and the message texts the responder has gathered. An
 * edit must leave the table's own record as it was.
 */
#include "editor/dialogs/rules/DiseaseDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "engine/game/Game.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/MessageBoxResponder.h"

#include <QCheckBox>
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

constexpr int kSeriousnessId = 1245;
constexpr int kEnchantId = 1599;
constexpr int kEntryListId = 1237;

class DiseaseDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // The dialog is built on the fixture's frame, so it has to go before the base class tears
        // down; as a plain member it would live until after that.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    // A disease in the game's table with an entry of each usage mode.
    CDisease* AddDisease(const char* pId, const char* pName, std::vector<uint8_t> modes)
    {
        CDisease* pDisease = new CDisease;
        pDisease->GetId().SetName(pId);
        pDisease->SetName(pName);
        for (uint8_t nMode : modes)
        {
            CEffect* pEffect = (new CEffect)->InitForUsage(kUsageDisease);
            // Kind and magnitude are the same for every entry, so the entries of one disease
            // differ only in their mode.
            pEffect->m_nKind = kEffectFortifyHp;
            pEffect->m_nMagnitudeBase = -5;
            pEffect->m_nMode = nMode;
            pDisease->AddEffect(pEffect);
        }
        game()->m_diseases.Add(pDisease);
        return pDisease;
    }

    // Null opens the dialog for a new disease. The tests never run the dialog modally, so
    // OnInitDialog() is called by hand before any control is read.
    void Open(const CDisease* pDisease)
    {
        dlg = std::make_unique<CDiseaseDlg>(frame.get(), pDisease);
        dlg->OnInitDialog();
    }

    QComboBox* Seriousness() const { return Ctl<QComboBox>(dlg.get(), kSeriousnessId); }
    QCheckBox* Enchant() const { return Ctl<QCheckBox>(dlg.get(), kEnchantId); }
    CXListCtrl* Entries() const { return Ctl<CXListCtrl>(dlg.get(), kEntryListId); }

    std::unique_ptr<CDiseaseDlg> dlg;
};

TEST_F(DiseaseDlg, NewDiseaseStartsAtSeriousnessOneAllowedForEnchantWithoutEntries)
{
    Open(nullptr);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Disease type");
    EXPECT_EQ(Seriousness()->count(), 100);
    EXPECT_EQ(Seriousness()->currentText(), "1");
    EXPECT_TRUE(Enchant()->isChecked());
    EXPECT_EQ(Entries()->GetItemCount(), 0);
    // The id field is already filled with the prefix of the world's own records; OK refuses it
    // until more is typed.
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1060)->text(), "mywd_");
}

TEST_F(DiseaseDlg, EveryEntryShowsConstantWhateverItsMode)
{
    // Three different modes must all give the same text in column 0, so the column does not tell
    // them apart.
    Open(AddDisease("mywd_pox", "Pox", {1, 3, 4}));
    ASSERT_EQ(Entries()->GetItemCount(), 3);
    for (int nRow = 0; nRow < 3; ++nRow)
        EXPECT_EQ(Entries()->GetItemText(nRow, 0), "constant") << nRow;
}

TEST_F(DiseaseDlg, SeriousnessAndFlagAreShownAndStored)
{
    struct Case
    {
        uint8_t nStored;
        uint8_t nFlag;
        const char* pShown;
        bool bChecked;
        const char* pTyped; // chosen before OK; null keeps the shown entry
        bool bCheck;
        uint8_t nWant;
        uint8_t nWantFlag;
    };
    // Stored values 0 and 101 lie outside the list's 1 to 100, so both show "1" and OK stores 1. A
    // flag of 5 shows as checked, since any value but zero counts as set, but OK writes only 0 or
    // 1. In the last case 7 stays and just the flag changes, from 0 to 1.
    for (const Case& c :
         {Case{0, 1, "1", true, nullptr, true, 1, 1}, Case{101, 0, "1", false, nullptr, false, 1, 0},
          Case{55, 5, "55", true, "100", false, 100, 0}, Case{7, 0, "7", false, nullptr, true, 7, 1}})
    {
        CDisease* pDisease = AddDisease("mywd_pox", "Pox", {});
        pDisease->m_nSeriousness = c.nStored;
        pDisease->m_bEnchantable = c.nFlag;
        Open(pDisease);
        EXPECT_EQ(Seriousness()->currentText(), c.pShown) << int(c.nStored);
        EXPECT_EQ(Enchant()->isChecked(), c.bChecked) << int(c.nStored);
        if (c.pTyped)
            Seriousness()->setCurrentText(c.pTyped);
        Enchant()->setChecked(c.bCheck);
        dlg->accept();
        ASSERT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(dlg->m_pWork->m_nSeriousness, c.nWant) << int(c.nStored);
        EXPECT_EQ(dlg->m_pWork->m_bEnchantable, c.nWantFlag) << int(c.nStored);
        EXPECT_EQ(pDisease->m_nSeriousness, c.nStored) << "the table's record is untouched";
        // Each round adds the same id again, so the old record leaves the table first.
        game()->m_diseases.Remove(pDisease);
    }
}

// The three calls of accept() go through the checks in order: the bare prefix fails the id rule,
// the full id then fails for want of a name, and the third call succeeds. The responder keeps both
// messages, so one comparison covers them.
TEST_F(DiseaseDlg, OkNeedsTheIdRuleAndANameButNoEntries)
{
    Open(nullptr);
    dlg->accept();
    Ctl<QLineEdit>(dlg.get(), 1060)->setText("mywd_pox");
    dlg->accept();
    EXPECT_EQ(responder.Texts(), (Texts{InvalidRecordIdMessage(), "You need to enter a name."}));
    EXPECT_EQ(dlg->focusWidget(), Ctl<QLineEdit>(dlg.get(), 1007));
    Ctl<QLineEdit>(dlg.get(), 1007)->setText("Pox");
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_STREQ(dlg->m_pWork->GetName(), "Pox");
    EXPECT_EQ(dlg->m_pWork->GetEffectCount(), 0);
}

TEST_F(DiseaseDlg, DiseaseOfAnotherWorldIsReadOnly)
{
    // The id does not start with "mywd_", which makes the record foreign to the open world. The
    // entry list stays enabled while the fields are locked.
    CDisease* pDisease = AddDisease("base_pox", "Pox", {3});
    Open(pDisease);
    for (int nId : {1060, 1007, kSeriousnessId, kEnchantId})
        EXPECT_FALSE(Ctl<QWidget>(dlg.get(), nId)->isEnabled()) << nId;
    EXPECT_TRUE(Entries()->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), 1238)->isEnabled());
    // An empty name would bring up a message in an editable dialog; here accept() must neither
    // check it nor report success.
    Ctl<QLineEdit>(dlg.get(), 1007)->setText("");
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(DiseaseDlg, ManagerListsSeriousnessAndEntriesAndAsksBeforeDelete)
{
    CDisease* pDisease = AddDisease("mywd_pox", "Pox", {3, 3});
    pDisease->m_nSeriousness = 40;
    CManageDiseasesDlg manager(frame.get());
    manager.OnInitDialog();
    EXPECT_EQ(manager.windowTitle(), "Velmoran Editor - Manage disease types");
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, 1241);
    ASSERT_EQ(pList->GetItemCount(), 1);
    Texts cells;
    for (int nColumn = 0; nColumn < pList->columnCount(); ++nColumn)
        cells.push_back(pList->GetItemText(0, nColumn).toStdString());
    // The last column is the number of entries, so two entries of mode 3 give "2".
    EXPECT_EQ(cells, (Texts{"mywd_pox", "Pox", "40", "2"}));

    // The test selects no row before the click, and the responder answers the question so that the
    // delete goes ahead.
    Ctl<QPushButton>(&manager, 1244)->click();
    EXPECT_EQ(responder.Texts(), (Texts{"Are you sure you want to delete this disease type?"}));
    EXPECT_EQ(game()->m_diseases.FindById("mywd_pox"), nullptr);
    EXPECT_EQ(pList->GetItemCount(), 0);
}

} // namespace
