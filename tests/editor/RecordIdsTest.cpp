/*
 * Checks the id rules shared by the editor's dialogs: ApplyWorldPrefix rewrites an id for the open
 * world, and IsValidRecordId accepts or refuses one as it stands. The two prompts are then tested
 * on top of these rules: they rewrite the proposed id when they open and check the typed one on
 * OK. The open world is "mywd" in all of them.
 */
#include "editor/dialogs/common/RecordIds.h"
#include "editor/dialogs/common/IdDlg.h"
#include "tests/editor/MyWorldFixture.h"

#include <QLabel>
#include <QLineEdit>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// The 5 is the length of "mywd_", so at least one character must follow the prefix.
constexpr const char* kBadId = "The ID must begin with mywd_ and must be longer than 5 characters.";

class RecordIds : public worldfiles_testing::MyWorldFixture
{
};

TEST_F(RecordIds, ApplyWorldPrefixMovesIdsIntoTheCurrentWorld)
{
    struct Case
    {
        const char* pId;
        const char* pWant;
    };
    // The prefix of another world is replaced, as in base_water, but the "ab_" of ab_cd is kept as
    // part of the name. MYWD_x counts as prefixed already and only has its case corrected.
    for (const Case& c :
         {Case{"", "mywd_"}, Case{"base_water", "mywd_water"}, Case{"sword", "mywd_sword"},
          Case{"mywd_sword", "mywd_sword"}, Case{"ab_cd", "mywd_ab_cd"}, Case{"MYWD_x", "mywd_x"}})
    {
        std::string id = c.pId;
        ApplyWorldPrefix(id);
        EXPECT_EQ(id, c.pWant) << c.pId;
    }
}

TEST_F(RecordIds, ValidIdsHaveTheExactPrefixAndABody)
{
    struct Case
    {
        const char* pId;
        bool bValid;
    };
    // Stricter than ApplyWorldPrefix: MYWD_sword is refused for its case alone. A null id is
    // simply invalid.
    for (const Case& c : {Case{"mywd_", false}, Case{"MYWD_sword", false}, Case{"mywd_a", true},
                          Case{"base_water", false}, Case{"mywd", false}, Case{nullptr, false}})
        EXPECT_EQ(IsValidRecordId(c.pId), c.bValid) << (c.pId ? c.pId : "(null)");
    EXPECT_EQ(InvalidRecordIdMessage(), kBadId);
}

TEST_F(RecordIds, IdPromptRewritesTheProposalAndRefusesForeignIds)
{
    CIdDlg dlg(frame.get());
    dlg.m_caption = "New picture";
    dlg.m_label = "Picture ID";
    // The members are set before OnInitDialog, which puts them into the controls and rewrites this
    // id to mywd_fire.
    dlg.m_id = "base_fire";
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Velmoran Editor - New picture");
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1171)->text(), "Picture ID:");
    QLineEdit* pId = Ctl<QLineEdit>(&dlg, 1007);
    EXPECT_EQ(pId->text(), "mywd_fire");

    // The typed text is judged as it is: OK does not correct MYWD_sword the way the proposal was
    // corrected.
    for (const char* pTyped : {"mywd_", "MYWD_sword"})
    {
        pId->setText(pTyped);
        Ctl<QPushButton>(&dlg, 1)->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << pTyped;
    }
    EXPECT_EQ(responder.Texts(), (Texts{kBadId, kBadId}));
    pId->setText("mywd_a");
    Ctl<QPushButton>(&dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_id, "mywd_a");
}

TEST_F(RecordIds, IdPromptWithoutPrefixRulesTakesAnyText)
{
    CIdDlg dlg(frame.get());
    // Switches off both the rewriting and the check, so that even an empty id is accepted.
    dlg.m_applyPrefix = false;
    dlg.m_id = "base_fire";
    dlg.OnInitDialog();
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1007)->text(), "base_fire");
    Ctl<QLineEdit>(&dlg, 1007)->clear();
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_id, "");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(RecordIds, NameIdPromptChecksTheNameFirst)
{
    CNameIdDlg dlg(frame.get());
    dlg.m_caption = "Travel destination";
    dlg.m_nameLabel = "Name:";
    dlg.m_idLabel = "Map ID:";
    dlg.m_id = "base_town";
    dlg.OnInitDialog();
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1171)->text(), "Name:");
    EXPECT_EQ(Ctl<QLabel>(&dlg, 1172)->text(), "Map ID:");
    EXPECT_EQ(Ctl<QLineEdit>(&dlg, 1060)->text(), "mywd_town");
    // Now the name and the id are both empty, but only the name is reported. The id has its turn
    // once the name is filled in.
    Ctl<QLineEdit>(&dlg, 1060)->clear();
    dlg.accept();
    EXPECT_EQ(responder.Texts(), (Texts{"The name mustn't be empty."}));
    Ctl<QLineEdit>(&dlg, 1007)->setText("Harbour");
    dlg.accept();
    EXPECT_EQ(responder.Texts(), (Texts{"The name mustn't be empty.", kBadId}));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    Ctl<QLineEdit>(&dlg, 1060)->setText("mywd_harbour");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_name, "Harbour");
    EXPECT_EQ(dlg.m_id, "mywd_harbour");
}

} // namespace
