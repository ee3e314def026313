// The dialogs that the main window opens, each driven on the demo world as a designer would, changed in the
// ways that make records of their own (an NPC type, a palette) and closed with Ok and with Cancel: whenever
// a save would now write other bytes, the world is marked modified and File > Close asks to save.
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/MapPropertiesDlg.h"
#include "editor/dialogs/WorldPropertiesDlg.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::ModalScript;
using Step = ModalScript::Step;

constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kCloseItem = 32824;
constexpr const char* kSaveQuestion = "The current world has been changed. Do you want to save?";
// The family of the current world's creatures other than city people, and one of them in the demo.
constexpr int kOwnCreatures = 33;
constexpr const char* kKeeper = "demo_keeper";
// The monster types and NPC types managers' list, Add and Edit.
constexpr int kMonsterTypeList = 1012;
constexpr int kMonsterTypeEdit = 1014;
constexpr int kBaseTypeCombo = 1062;
constexpr int kNpcTypeAdd = 1151;

struct Case
{
    const char* pName; // a test name
    // Opens the first dialog through the main window's own control and returns once every dialog is closed.
    std::function<void(CMainFrame&)> open;
    std::vector<Step> steps;
    bool bChanges; // the world a save writes is no longer the one loaded
};

void PrintTo(const Case& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

void TypeText(QDialog* pDlg, int nId, const char* pText)
{
    Ctl<QLineEdit>(pDlg, nId)->setText(pText);
}

Step Press(const char* pClass, int nButton)
{
    return {pClass, [nButton](QDialog* pDlg) { ModalScript::Press(pDlg, nButton); }};
}

// Ok, or Cancel as Escape gives it (the managers and the test player dialog have no Cancel button).
Step Close(const char* pClass, bool bOk)
{
    return {pClass, [bOk](QDialog* pDlg)
            {
                if (bOk)
                    ModalScript::Press(pDlg, kOk);
                else
                    QTimer::singleShot(0, pDlg, &QDialog::reject);
            }};
}

// In the NPC type dialog: a new type of the demo world, then Ok.
Step NewNpcType()
{
    return {"CNpcTypeDlg", [](QDialog* pDlg)
            {
                TypeText(pDlg, 1060, "demo_guard");
                TypeText(pDlg, 1007, "Guard");
                ModalScript::Press(pDlg, kOk);
            }};
}

// In the palette dialog: a name for the proposed palette, then Ok.
Step NamePalette()
{
    return {"CPaletteDlg", [](QDialog* pDlg)
            {
                TypeText(pDlg, 1031, "Dusk");
                ModalScript::Press(pDlg, kOk);
            }};
}

// Types the text into a field of the properties dialog, then closes it.
template <class TDialog>
Step Rename(const char* pClass, CEditBox* TDialog::*pField, const char* pText, bool bOk)
{
    return {pClass, [pField, pText, bOk](QDialog* pDlg)
            {
                (static_cast<TDialog*>(pDlg)->*pField)->setText(pText);
                Close("", bOk).run(pDlg);
            }};
}

void ChooseMenuItem(CMainFrame& frame, int nId)
{
    QAction* pItem = frame.FindMenuItem(nId);
    ASSERT_NE(pItem, nullptr) << nId;
    pItem->trigger();
}

void EditSelectedKeeper(CMainFrame& frame)
{
    frame.m_cbFamily->setCurrentIndex(frame.m_cbFamily->findData(kOwnCreatures));
    const QList<QTreeWidgetItem*> rows = frame.m_lstTypes->findItems(kKeeper, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    frame.m_lstTypes->setCurrentItem(rows[0]);
    frame.m_btnEditType->click();
}

// The talk with the keeper as play opens it: the test player dialog over the talk.
void TalkToKeeper(CMainFrame& frame)
{
    CNpcType* pKeeper = frame.m_pGame->m_npcTypes.FindById(kKeeper);
    ASSERT_NE(pKeeper, nullptr);
    frame.RunTalk(frame.m_pMap, pKeeper, nullptr);
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return !frame.m_bTalkPending; }));
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const bool bOk : {true, false})
    {
        auto name = [bOk](const char* pOk, const char* pCancel) { return bOk ? pOk : pCancel; };
        cases.push_back({name("EditTypeNewNpcOk", "EditTypeNewNpcCancel"),
                         EditSelectedKeeper,
                         {Press("CMonsterTypeDlg", 1410), NewNpcType(), Close("CMonsterTypeDlg", bOk)},
                         true});
        cases.push_back({name("EditTypeNewPaletteOk", "EditTypeNewPaletteCancel"),
                         EditSelectedKeeper,
                         {Press("CMonsterTypeDlg", 1001), NamePalette(), Close("CMonsterTypeDlg", bOk)},
                         true});
        cases.push_back({name("ManagedMonsterTypeNewNpcOk", "ManagedMonsterTypeNewNpcCancel"),
                         [](CMainFrame& frame) { ChooseMenuItem(frame, 160); },
                         {{"CManageMonsterTypesDlg",
                           [](QDialog* pDlg)
                           {
                               QComboBox* pBase = Ctl<QComboBox>(pDlg, kBaseTypeCombo);
                               pBase->setCurrentIndex(pBase->findText("bres_man"));
                               testing_support::SelectListRow(Ctl<CXListCtrl>(pDlg, kMonsterTypeList),
                                                              kKeeper);
                               ModalScript::Press(pDlg, kMonsterTypeEdit);
                           }},
                          Press("CMonsterTypeDlg", 1410),
                          NewNpcType(),
                          Close("CMonsterTypeDlg", bOk),
                          Close("CManageMonsterTypesDlg", bOk)},
                         true});
        cases.push_back(
            {name("ManagedNpcTypeAddOk", "ManagedNpcTypeAddCancel"),
             [](CMainFrame& frame) { ChooseMenuItem(frame, 165); },
             {Press("CManageNpcTypesDlg", kNpcTypeAdd), NewNpcType(), Close("CManageNpcTypesDlg", bOk)},
             true});
        cases.push_back({name("WorldPropertiesOk", "WorldPropertiesCancel"),
                         [](CMainFrame& frame) { ChooseMenuItem(frame, 138); },
                         {Rename("CWorldPropertiesDlg", &CWorldPropertiesDlg::m_edName, "Another name", bOk)},
                         bOk});
        cases.push_back({name("MapPropertiesOk", "MapPropertiesCancel"),
                         [](CMainFrame& frame) { ChooseMenuItem(frame, 140); },
                         {Rename("CMapPropertiesDlg", &CMapPropertiesDlg::m_edName, "Another title", bOk)},
                         bOk});
        cases.push_back({name("TalkEditNpcOk", "TalkEditNpcCancel"),
                         TalkToKeeper,
                         {Press("CTestPlayerDlg", test_player_dlg::kEditNpcId),
                          {"CNpcTypeDlg",
                           [](QDialog* pDlg)
                           {
                               TypeText(pDlg, 1007, "Cellar keeper");
                               ModalScript::Press(pDlg, kOk);
                           }},
                          Close("CTestPlayerDlg", bOk)},
                         true});
    }
    return cases;
}

class ModifiedMark : public testing_support::DemoEditorFixture, public testing::WithParamInterface<Case>
{
};

TEST_P(ModifiedMark, FollowsWhatASaveWouldWriteWhicheverButtonClosedTheDialog)
{
    const Case& c = GetParam();
    ASSERT_FALSE(m_pFrame->m_bModified);
    const std::string before = SavedWorldBytes();
    {
        ModalScript script(c.steps);
        c.open(*m_pFrame);
        EXPECT_TRUE(script.Done()) << "a dialog did not come up";
    }
    const bool bChanged = SavedWorldBytes() != before;
    EXPECT_EQ(bChanged, c.bChanges);
    EXPECT_EQ(m_pFrame->m_bModified, bChanged);

    // File > Close asks to save exactly when there is something to save; Cancel keeps the world open.
    const size_t nSaid = m_responder.Texts().size();
    m_responder.QueueAnswer(platform::MessageButton::Cancel);
    ChooseMenuItem(*m_pFrame, kCloseItem);
    const std::vector<std::string> texts = m_responder.Texts();
    ASSERT_GT(texts.size(), nSaid);
    EXPECT_EQ(texts[nSaid] == kSaveQuestion, bChanged) << texts[nSaid];
    EXPECT_NE(m_pFrame->m_pWorld, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ModifiedMark, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info)
                         { return std::string(info.param.pName); });

} // namespace
