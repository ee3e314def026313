/*
 * Drives the NPC dialogs editor through its own controls on the demo world and checks that a new
 * topic with a condition and a script comes back after a save and reload. The editor works on a
 * copy, m_pWork, so the test copies that into the keeper's block before saving. The block is then
 * looked up again in the reloaded world and checked twice: as data, and as a reopened dialog shows
 * it.
 */
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/IdDlg.h"
#include "editor/dialogs/common/ScriptPane.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/DialogControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

namespace
{

using testing_support::Ctl;
using testing_support::SelectListRow;

// One comment stands on its own line and one follows a statement, so both placements have to come
// back with the reloaded script.
constexpr const char* kScript = "// reward the brave\nsetglobal(\"demo_brave\", 1); // once\n";

class NpcDialogsDemo : public testing_support::DemoEditorFixture
{
protected:
    CDialogue* KeeperBlock()
    {
        CNpcType* pKeeper = m_pFrame->m_pGame->m_npcTypes.FindById("demo_keeper");
        return pKeeper ? pKeeper->GetDialogue() : nullptr;
    }

    // OnInitDialog is called by hand because the dialog is neither shown nor executed here.
    std::unique_ptr<CNpcDialogsDlg> Open()
    {
        auto pDlg = std::make_unique<CNpcDialogsDlg>(m_pFrame.get(), KeeperBlock(), false, false);
        pDlg->OnInitDialog();
        return pDlg;
    }
};

TEST_F(NpcDialogsDemo, ATopicWithAConditionAndAScriptSurvivesSaveAndReload)
{
    ASSERT_NE(KeeperBlock(), nullptr);
    // The new topic list goes after the keeper's own.
    const int nKeeperLists = KeeperBlock()->GetTopicListCount();
    {
        auto pDlg = Open();
        // The handler has to be registered before button 1167 is clicked, because it answers the
        // prompt that the click opens.
        worldfiles_testing::WhenModal<CIdDlg>(
            [](CIdDlg* pPrompt)
            {
                Ctl<QLineEdit>(pPrompt, 1007)->setText("Treasure");
                Ctl<QPushButton>(pPrompt, 1)->click();
            });
        Ctl<QPushButton>(pDlg.get(), 1167)->click();
        ASSERT_NE(pDlg->GetCurrentList(), nullptr);
        Ctl<QPushButton>(pDlg.get(), 1174)->click();
        QComboBox* pKind = Ctl<QComboBox>(pDlg.get(), 1126);
        pKind->setCurrentIndex(pKind->findText("PCLevel"));
        Ctl<QLineEdit>(pDlg.get(), 1129)->setText("3");
        Ctl<ColorEditWnd>(pDlg.get(), kScriptEditId)->SetText(kScript);
        // An edited script keeps Ok disabled until it compiles, so this comes before the click on
        // button 1.
        Ctl<QPushButton>(pDlg.get(), kScriptCompileId)->click();
        ASSERT_EQ(Ctl<QLabel>(pDlg.get(), kScriptStateTextId)->text().toStdString(), "ok")
            << (m_responder.Texts().empty() ? "" : m_responder.Texts().back());
        Ctl<QPushButton>(pDlg.get(), 1)->click();
        ASSERT_EQ(pDlg->result(), QDialog::Accepted);
        KeeperBlock()->CopyFrom(*pDlg->m_pWork);
    }
    ASSERT_TRUE(m_pFrame->SaveWorld());
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));

    CDialogue* pBlock = KeeperBlock();
    ASSERT_NE(pBlock, nullptr);
    ASSERT_EQ(pBlock->GetTopicListCount(), nKeeperLists + 1);
    // Counting from zero, the old count is the index of the added list: with 2 lists before, it is
    // at index 2 of 3.
    const CTopicList* pTreasure = pBlock->GetTopicList(nKeeperLists);
    EXPECT_STREQ(pTreasure->GetTitle(), "Treasure");
    ASSERT_EQ(pTreasure->GetTopicCount(), 1);
    const CTopic* pResponse = pTreasure->GetTopic(0);
    ASSERT_NE(pResponse->GetCondition(0), nullptr);
    EXPECT_EQ(pResponse->GetCondition(0)->m_nKind, 11);
    EXPECT_EQ(pResponse->GetCondition(0)->m_nValue, 3);
    EXPECT_STREQ(pResponse->GetText(), "<new text>");

    auto pDlg = Open();
    SelectListRow(Ctl<CXListCtrl>(pDlg.get(), 1165), "Treasure");
    // The operator was left alone above, so the row shows the default, >.
    EXPECT_EQ(Ctl<CXListCtrl>(pDlg.get(), 1147)->GetItemText(0, 1).toStdString(), "PCLevel > 3");
    std::string source;
    Ctl<ColorEditWnd>(pDlg.get(), kScriptEditId)->GetText(source);
    EXPECT_NE(source.find("// reward the brave"), std::string::npos) << source;
    EXPECT_NE(source.find("// once"), std::string::npos) << source;
    EXPECT_NE(source.find("setglobal"), std::string::npos) << source;
}

} // namespace
