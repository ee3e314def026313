/*
 * Drives the edit and manager dialogs of globals and scripts through their real controls and
 * checks how they treat record ids. The fixture first creates a world whose prefix is abcd_, then
 * each test runs the same steps over a table of dialog kinds, so both kinds must behave alike.
 * Edit dialogs are judged by whether Ok accepts and by the messages it adds to the responder;
 * managers by their filter, list and buttons. Records that the dialogs would not let a user type
 * are put straight into the game's lists.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/rules/GlobalDlg.h"
#include "editor/dialogs/story/ScriptDlg.h"
#include "engine/game/Game.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// Control id of the id edit box, the same in both edit dialogs, which lets the tests run over
// either kind.
constexpr int kIdId = 1060;
constexpr const char* kBadId = "The ID must begin with abcd_ and must be longer than 5 characters.";

// The record id rules as every edit and manage dialog applies them, in the world abcd.
class RecordRules : public worldfiles_testing::EditorFixture
{
protected:
    // The world properties must be answered before OnFileNew, which creates the world from them.
    // The fatal assertions keep a test body from running without a world or with another prefix.
    void SetUp() override
    {
        EditorFixture::SetUp();
        worldfiles_testing::AnswerWorldProperties("Abcd", "abcd", "VelmoranAbcd", 1, false);
        frame->OnFileNew();
        ASSERT_NE(frame->m_pWorld, nullptr);
        ASSERT_STREQ(frame->m_pWorld->GetPrefix(), "abcd_");
    }

    CGame* game() { return frame->m_pGame.get(); }

    // Bypasses the dialogs and their id check, so that ids such as ABCD_x or base_sword can exist
    // at all.
    void AddGlobal(const char* pId)
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        game()->m_globals.Add(pGlobal);
    }

    void AddScript(const char* pId)
    {
        CScript* pScript = new CScript;
        pScript->GetId().SetName(pId);
        pScript->m_nKind = kScriptKindItem;
        game()->m_scripts.Add(pScript);
    }

    // An edit dialog of each kind on the record with the id (none: a new record), filled.
    struct EditKind
    {
        const char* pName;
        // Returns the dialog already initialised, so its controls can be read at once; a null id
        // opens it on a new record.
        std::function<std::unique_ptr<CRecordEditDlg>(QWidget*, const char*)> open;
    };
    std::vector<EditKind> EditKinds()
    {
        CGame* pGame = game();
        return {
            {"global",
             [pGame](QWidget* pParent, const char* pId)
             {
                 std::unique_ptr<CRecordEditDlg> pDlg =
                     std::make_unique<CGlobalDlg>(pParent, pId ? pGame->m_globals.FindById(pId) : nullptr);
                 pDlg->OnInitDialog();
                 return pDlg;
             }},
            {"script",
             [pGame](QWidget* pParent, const char* pId)
             {
                 std::unique_ptr<CRecordEditDlg> pDlg =
                     std::make_unique<CScriptDlg>(pParent, pId ? pGame->m_scripts.FindById(pId) : nullptr);
                 pDlg->OnInitDialog();
                 return pDlg;
             }},
        };
    }

    // A manager of each kind, with the ids of its list and buttons.
    struct ManagerKind
    {
        const char* pName;
        // Unlike EditKind's open, this leaves OnInitDialog to the caller.
        std::function<std::unique_ptr<CRecordManagerDlg>(QWidget*)> open;
        std::function<void(const char*)> add;
        int nListId;
        int nDeleteId;
        int nCloneId;
    };
    std::vector<ManagerKind> ManagerKinds()
    {
        return {
            {"globals", [](QWidget* pParent) { return std::make_unique<CManageGlobalsDlg>(pParent); },
             [this](const char* pId) { AddGlobal(pId); }, 1482, 1485, 1486},
            {"scripts", [](QWidget* pParent) { return std::make_unique<CManageScriptsDlg>(pParent); },
             [this](const char* pId) { AddScript(pId); }, 1487, 1041, 1039},
        };
    }

    static std::string IdText(const QWidget* pDlg)
    {
        return Ctl<CEditBox>(pDlg, kIdId)->text().toStdString();
    }
    // True only when this click accepted the dialog. The result is reset first, so a refusal that
    // leaves the dialog open reads as Rejected and not as an older result.
    static bool PressOk(QDialog* pDlg)
    {
        pDlg->setResult(QDialog::Rejected);
        Ctl<QPushButton>(pDlg, 1)->click();
        return pDlg->result() == QDialog::Accepted;
    }
};

TEST_F(RecordRules, ANewRecordStartsWithThePrefixWhichAloneIsRefused)
{
    for (const EditKind& kind : EditKinds())
    {
        std::unique_ptr<CRecordEditDlg> pDlg = kind.open(frame.get(), nullptr);
        EXPECT_EQ(IdText(pDlg.get()), "abcd_") << kind.pName;
        const size_t nBefore = responder.Messages().size();
        EXPECT_FALSE(PressOk(pDlg.get())) << kind.pName;
        // Fatal, because the checks below read the last message and would otherwise look at one
        // left by an earlier kind.
        ASSERT_EQ(responder.Messages().size(), nBefore + 1) << kind.pName;
        EXPECT_EQ(responder.Messages().back().text, kBadId) << kind.pName;
        EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain) << kind.pName;
    }
}

TEST_F(RecordRules, TheIdMustBeginWithExactlyThePrefix)
{
    // The underscore and the case both count: abcdx_sword fails at its fifth character, ABCD_x on
    // case alone, and abcd lacks the underscore. abcd_x has six characters, the shortest length
    // that passes.
    const std::pair<const char*, bool> typed[] = {
        {"abcdx_sword", false}, {"abcd_x", true}, {"ABCD_x", false}, {"base_x", false}, {"abcd", false},
    };
    for (const EditKind& kind : EditKinds())
    {
        for (const auto& [pId, bAccepted] : typed)
        {
            std::unique_ptr<CRecordEditDlg> pDlg = kind.open(frame.get(), nullptr);
            Ctl<CEditBox>(pDlg.get(), kIdId)->setText(pId);
            const size_t nBefore = responder.Messages().size();
            EXPECT_EQ(PressOk(pDlg.get()), bAccepted) << kind.pName << " " << pId;
            // A refusal adds exactly one message, an accepted id none.
            EXPECT_EQ(responder.Messages().size(), nBefore + (bAccepted ? 0 : 1)) << kind.pName << " " << pId;
        }
    }
}

TEST_F(RecordRules, ARecordOfTheWorldInOtherCaseIsEditableWithTheExactPrefix)
{
    AddGlobal("ABCD_x");
    AddScript("ABCD_x");
    for (const EditKind& kind : EditKinds())
    {
        std::unique_ptr<CRecordEditDlg> pDlg = kind.open(frame.get(), "ABCD_x");
        EXPECT_FALSE(pDlg->m_bForeign) << kind.pName;
        EXPECT_TRUE(Ctl<CEditBox>(pDlg.get(), kIdId)->isEnabled()) << kind.pName;
        // The dialog shows the prefix in the world's own case, ABCD_x as abcd_x, so Ok passes the
        // exact check without any typing.
        EXPECT_EQ(IdText(pDlg.get()), "abcd_x") << kind.pName;
        EXPECT_TRUE(PressOk(pDlg.get())) << kind.pName;
    }
}

TEST_F(RecordRules, CloningARecordOfAnotherWorldGivesTheCurrentPrefixAndShowsIt)
{
    for (const ManagerKind& kind : ManagerKinds())
    {
        // Added once per kind, outside the filter loop: the foreign record has to survive the
        // first filter's clones and deletes to serve the second.
        kind.add("base_sword");
        for (const char* pShown : {"(all)", "Velmoran (base)"})
        {
            std::unique_ptr<CRecordManagerDlg> pDlg = kind.open(frame.get());
            pDlg->OnInitDialog();
            QComboBox* pFilter = Ctl<QComboBox>(pDlg.get(), 1095);
            CXListCtrl* pList = Ctl<CXListCtrl>(pDlg.get(), kind.nListId);
            const int nShown = pFilter->findText(pShown);
            // findText gives -1 for a missing entry.
            ASSERT_GE(nShown, 0) << pShown;
            pFilter->setCurrentIndex(nShown);
            testing_support::SelectListRow(pList, "base_sword");
            // Delete stays disabled while another world or every world is shown.
            EXPECT_FALSE(Ctl<QPushButton>(pDlg.get(), kind.nDeleteId)->isEnabled()) << kind.pName << pShown;
            Ctl<QPushButton>(pDlg.get(), kind.nCloneId)->click();
            EXPECT_EQ(pFilter->currentText(), "Abcd (abcd)") << kind.pName << pShown;
            // base_sword loses its base_ for abcd_ and gains the number 2.
            EXPECT_EQ(testing_support::ListCurrentText(pList), "abcd_sword2") << kind.pName << pShown;
            EXPECT_TRUE(Ctl<QPushButton>(pDlg.get(), kind.nDeleteId)->isEnabled()) << kind.pName << pShown;
            // The next clone takes the next number.
            pFilter->setCurrentIndex(nShown);
            // The first clone moved the filter to the current world, so the old filter is restored
            // before base_sword is looked for.
            testing_support::SelectListRow(pList, "base_sword");
            Ctl<QPushButton>(pDlg.get(), kind.nCloneId)->click();
            EXPECT_EQ(testing_support::ListCurrentText(pList), "abcd_sword3") << kind.pName << pShown;
            // Both clones go again before the other filter is tried.
            responder.QueueAnswer(platform::MessageButton::Yes);
            // The newest clone, abcd_sword3, is still the current row, so it goes first without
            // being selected.
            Ctl<QPushButton>(pDlg.get(), kind.nDeleteId)->click();
            testing_support::SelectListRow(pList, "abcd_sword2");
            responder.QueueAnswer(platform::MessageButton::Yes);
            Ctl<QPushButton>(pDlg.get(), kind.nDeleteId)->click();
            // The filter is back on the current world, where base_sword is not listed, so removing
            // both clones empties the list.
            EXPECT_TRUE(pList->GetItemCount() == 0) << kind.pName << pShown;
        }
    }
    // Two managers, two filters and two deletes give 2 x 2 x 2 = 8 questions; cloning adds no
    // message.
    EXPECT_EQ(responder.Messages().size(), 8u);
}

} // namespace
