/*
 * Drives the quest dialog and the quest manager through their Qt controls and checks the dialog's
 * work copy, the game's quest list and the messages shown. The fixture puts quests straight into
 * the game, opens the dialog on one of them or on none, types into the controls and accepts. A
 * refusal comes back as the text of a message box, which a responder answers in place of a user.
 * The manager test takes one window through cloning, adding, editing and removing, so its steps
 * depend on the list and the selection that the step before left.
 */
#include "editor/dialogs/story/ZaredDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/MultiLineEdit.h"
#include "engine/game/Game.h"
#include "tests/editor/RecordDlgFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/MessageBoxResponder.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kListId = 1179;
constexpr int kAddId = 1180;
constexpr int kEditId = 1181;
constexpr int kDeleteId = 1182;
constexpr int kCloneId = 1183;

class ZaredDlg : public worldfiles_testing::RecordDlgFixture<CZaredDlg>
{
protected:
    // Hands the new quest to the game's list and returns it, so that a test can open the dialog on
    // it. The description may be null, as the id test passes it.
    CZared* AddZared(const char* pId, const char* pTitle, const char* pDescription)
    {
        CZared* pZared = new CZared;
        pZared->GetId().SetName(pId);
        pZared->SetTitle(pTitle);
        pZared->SetDescription(pDescription);
        game()->m_quests.Add(pZared);
        return pZared;
    }

    // Opens the dialog on the quest (null: new), types the texts and presses OK; the messages shown.
    Texts Edit(const CZared* pZared, const char* pId, const char* pTitle, const char* pDescription)
    {
        // Opening comes first because it fills the controls from the quest; texts typed earlier
        // would be lost.
        Open(pZared);
        Ctl<QLineEdit>(dlg.get(), 1007)->setText(pTitle);
        Ctl<CMultiLineEdit>(dlg.get(), 1008)->setPlainText(pDescription);
        return Accept(pId);
    }
};

TEST_F(ZaredDlg, IdMustFollowTheWorldRuleAndBeUnique)
{
    const CZared* pFirst = AddZared("mywd_first", "First", nullptr);
    AddZared("mywd_second", "Second", nullptr);
    const std::string taken = "Another zared with the same ID already exists.";
    struct Case
    {
        const CZared* pZared;
        const char* pId;
        Texts want;
    };
    // An id needs the exact lower-case prefix "mywd_" and something after it, so "mywd_" alone,
    // "MYWD_x" and "mywdx_x" are refused. An id that another quest has is refused too, but pFirst
    // may keep its own "mywd_first".
    for (const Case& c : {Case{nullptr, "mywd_", {InvalidRecordIdMessage()}},
                          Case{nullptr, "MYWD_x", {InvalidRecordIdMessage()}},
                          Case{nullptr, "mywdx_x", {InvalidRecordIdMessage()}},
                          Case{nullptr, "mywd_first", {taken}}, Case{pFirst, "mywd_second", {taken}},
                          Case{pFirst, "mywd_first", {}}, Case{nullptr, "mywd_third", {}}})
    {
        EXPECT_EQ(Edit(c.pZared, c.pId, "A title", ""), c.want) << c.pId;
        // An empty list of wanted messages stands for a dialog that closed with OK; any message
        // means it was not accepted.
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.want.empty()) << c.pId;
    }
}

TEST_F(ZaredDlg, NewQuestStartsWithThePrefixAndStoresItsTexts)
{
    Open<CZared>(nullptr);
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Zared");
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1060)->text(), "mywd_");

    // The title is taken as typed, empty too; the description is cleaned, its lines ending in "\r".
    EXPECT_EQ(Edit(nullptr, "mywd_quest", "", "Find  the\tsword. \n\nThen  return.  \t\n\n"), Texts{});
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // An empty title is stored as null and not as an empty string, hence the comparison with
    // nullptr.
    EXPECT_EQ(dlg->m_pWork->GetTitle(), nullptr);
    // Doubled spaces shrink to one while the tab inside the line stays. The blank before the first
    // line break stays too, the two breaks become "\r\r", and the blanks, tab and breaks at the
    // very end are dropped.
    EXPECT_STREQ(dlg->m_pWork->GetDescription(), "Find the\tsword. \r\rThen return.");
    EXPECT_EQ(Edit(nullptr, "mywd_quest", "  Two  blanks ", ""), Texts{});
    EXPECT_STREQ(dlg->m_pWork->GetTitle(), "  Two  blanks ");
}

TEST_F(ZaredDlg, DescriptionLinesShowAsLines)
{
    const CZared* pZared = AddZared("mywd_q", "Q", "one\rtwo");
    Open(pZared);
    EXPECT_EQ(Ctl<CMultiLineEdit>(dlg.get(), 1008)->toPlainText(), "one\ntwo");
    // Accepting without typing has to turn the control's "\n" back into "\r"; otherwise opening a
    // quest and pressing OK would change its text.
    dlg->accept();
    EXPECT_STREQ(dlg->m_pWork->GetDescription(), "one\rtwo");

    // A long description is kept whole.
    EXPECT_EQ(Edit(pZared, "mywd_q", "Q", std::string(12000, 'a').c_str()), Texts{});
    EXPECT_EQ(std::string(dlg->m_pWork->GetDescription()), std::string(12000, 'a'));
}

TEST_F(ZaredDlg, QuestOfTheBaseWorldIsReadOnly)
{
    const CZared* pZared = AddZared("base_rescue", "Rescue", "Save them.");
    Open(pZared);
    for (int nId : {1060, 1007, 1008})
        EXPECT_FALSE(Ctl<QWidget>(dlg.get(), nId)->isEnabled()) << nId;
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1060)->text(), "base_rescue");
    // setText works on a disabled control too, so the new title gets into the field. This shows
    // that accept itself refuses to store it, both in the work copy and in the quest.
    Ctl<QLineEdit>(dlg.get(), 1007)->setText("Changed");
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_STREQ(dlg->m_pWork->GetTitle(), "Rescue");
    EXPECT_STREQ(pZared->GetTitle(), "Rescue");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(ZaredDlg, ManagerListsClonesAddsAndRemoves)
{
    // The description mixes "\r", a tab and a closing "\r\n" to show how the list's text column
    // flattens them.
    AddZared("base_rescue", "Rescue", "Save\rthem\tall.\r\n");
    AddZared("mywd_find", "Find", "x");
    CManageQuestsDlg manager(frame.get());
    manager.OnInitDialog();
    EXPECT_EQ(manager.windowTitle(), "Velmoran Editor - Manage quests");
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, kListId);
    // The manager starts with the filter on the world being edited, so the "base_" quest is not
    // listed yet.
    EXPECT_EQ(testing_support::ListRowTexts(pList), Texts{"mywd_find"});

    // "(all)" lists the base world's quest; its text column shows the description on one line.
    Ctl<QComboBox>(&manager, 1095)->setCurrentIndex(0);
    testing_support::SelectListRow(pList, "base_rescue");
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 1), "Rescue");
    // The "\r" and the tab each turn into a blank, and the closing "\r\n" turns into a single one.
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 2), "Save them all. ");
    EXPECT_FALSE(Ctl<QPushButton>(&manager, kDeleteId)->isEnabled());

    // The clone gets the world's prefix in place of "base_" and a number at the end: "base_rescue"
    // gives "mywd_rescue2". Its description keeps the control characters that the list column
    // flattens.
    Ctl<QPushButton>(&manager, kCloneId)->click();
    CZared* pClone = game()->m_quests.FindById("mywd_rescue2");
    ASSERT_NE(pClone, nullptr);
    EXPECT_STREQ(pClone->GetTitle(), "Rescue");
    EXPECT_STREQ(pClone->GetDescription(), "Save\rthem\tall.\r\n");
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_rescue2");
    EXPECT_TRUE(Ctl<QPushButton>(&manager, kDeleteId)->isEnabled()) << "the filter moved to the world";

    // The handler has to be set before the click, because the click opens a modal dialog and does
    // not return until that dialog closes.
    worldfiles_testing::WhenModal<CZaredDlg>(
        [](CZaredDlg* pDlg)
        {
            Ctl<QLineEdit>(pDlg, 1060)->setText("mywd_added");
            Ctl<QLineEdit>(pDlg, 1007)->setText("Added");
            pDlg->accept();
        });
    Ctl<QPushButton>(&manager, kAddId)->click();
    ASSERT_NE(game()->m_quests.FindById("mywd_added"), nullptr);
    EXPECT_EQ(testing_support::ListCurrentText(pList), "mywd_added");

    // Edit works on the current row, which adding has left on "mywd_added".
    worldfiles_testing::WhenModal<CZaredDlg>(
        [](CZaredDlg* pDlg)
        {
            Ctl<QLineEdit>(pDlg, 1007)->setText("Renamed");
            pDlg->accept();
        });
    Ctl<QPushButton>(&manager, kEditId)->click();
    EXPECT_STREQ(game()->m_quests.FindById("mywd_added")->GetTitle(), "Renamed");

    Ctl<QPushButton>(&manager, kDeleteId)->click();
    ASSERT_FALSE(responder.Messages().empty());
    EXPECT_EQ(responder.Messages().back().text, "Are you sure you want to remove this zared?");
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(game()->m_quests.FindById("mywd_added"), nullptr);
    // "base_rescue" is still in the game but not listed, since cloning moved the filter back to
    // the world.
    EXPECT_EQ(testing_support::ListRowTexts(pList), (Texts{"mywd_find", "mywd_rescue2"}));
}

} // namespace
