// Play waits inside a script while the test player dialog hosts a talk: the keeper's object runs
// "default(); setglobal(...)", and its default is the talk. Whatever the designer does in the editor's
// script panes meanwhile (show a script, compile one, edit the very script that waits), the waiting script
// goes on to its end when the talk ends, on the code it started with. And a talk that play starts while
// the dialog hosts one is not opened inside it.
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ScriptPane.h"
#include "editor/dialogs/common/ScriptSelector.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "editor/dialogs/npc/NpcTypeDlg.h"
#include "editor/dialogs/story/NpcDialogsDlg.h"
#include "editor/dialogs/story/ScriptDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/world/Dialogue.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/MapCell.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalWaits.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::SelectListRow;
using testing_support::WhenModal;

constexpr int kOkId = 1;
// The keeper stands west of this cell of the keep.
constexpr int kTalkX = 12;
constexpr int kTalkY = 11;
constexpr int kWest = 90;
// The NPC dialogue editor's topic lists; the script dialog's and the scripts manager's controls.
constexpr int kTopicsId = 1165;
constexpr int kShowId = 1096;
constexpr int kScriptsListId = 1487;
constexpr int kManagerEditId = 1038;
constexpr const char* kWaitingScript = "demo_keepertalks";
constexpr const char* kGlobal = "demo_talked";
constexpr const char* kNestedTalkRefused =
    "The test player dialog is open already: the talk that play started is not opened inside it.";

// Types the source into the dialog's script pane and compiles it; the state the pane shows.
std::string CompileIn(QDialog* pDlg, const char* pSource)
{
    Ctl<ColorEditWnd>(pDlg, kScriptEditId)->SetText(pSource);
    Ctl<QPushButton>(pDlg, kScriptCompileId)->click();
    return Ctl<QLabel>(pDlg, kScriptStateTextId)->text().toStdString();
}

// The text the dialog's script pane shows.
std::string PaneText(QDialog* pDlg)
{
    std::string text;
    Ctl<ColorEditWnd>(pDlg, kScriptEditId)->GetText(text);
    return text;
}

// The script dialog of a script selector or of the scripts manager: the script is shown, then compiled
// anew and kept, or left with Cancel.
std::function<void(CScriptDlg*)> EditInScriptDlg(bool bKeep)
{
    return [bKeep](CScriptDlg* pScriptDlg)
    {
        EXPECT_NE(PaneText(pScriptDlg), "") << "the script dialog shows no script";
        if (!bKeep)
            return pScriptDlg->reject();
        EXPECT_EQ(CompileIn(pScriptDlg, "setglobal(\"demo_talked\", 2);\n"), "ok");
        Ctl<QPushButton>(pScriptDlg, kOkId)->click();
    };
}

class ScriptsWhilePlayWaits : public testing_support::DemoPlayTickedFixture
{
protected:
    void SetUp() override
    {
        DemoPlayTickedFixture::SetUp();
        if (HasFatalFailure())
            return;
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(kGlobal);
        m_pGame->m_globals.Add(pGlobal);
        m_pKeeper = m_pGame->m_npcTypes.FindById("demo_keeper");
        ASSERT_NE(m_pKeeper, nullptr);
        // A script for each pane to show: the chest topic's response and the keeper's NPC script.
        CTopicList* pChest = m_pKeeper->GetDialogue()->FindTopicList("demo_keeperchest");
        ASSERT_NE(pChest, nullptr);
        const std::vector<uint8_t> code =
            testing_support::CompileScript(m_pGame->m_ScriptEngine, "message(\"Take it.\");\n");
        ASSERT_FALSE(code.empty());
        pChest->GetTopic(0)->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        CConversationScreen* pTalk = m_pGame->m_pConversationScreen;
        ASSERT_NE(pTalk, nullptr);
        pTalk->m_TextBox.m_bFast = 1;
        pTalk->m_nResponsePause = 0;
        CScript* pNpcScript = new CScript;
        pNpcScript->GetId().SetName("demo_keeperscript");
        pNpcScript->m_nKind = kScriptKindNpc;
        pNpcScript->SetCode(code.data(), static_cast<uint16_t>(code.size()));
        m_pGame->m_scripts.Add(pNpcScript);
        AssignTextField(m_pKeeper->m_pScriptId, "demo_keeperscript");
    }

    int Global() const { return m_pGame->m_globals.FindById(kGlobal)->m_Value.GetInt(); }

    // The response gets the script compiled from the source; none for null.
    void SetResponseScript(CTopic* pResponse, const char* pSource)
    {
        const std::vector<uint8_t> code =
            pSource ? testing_support::CompileScript(m_pGame->m_ScriptEngine, pSource)
                    : std::vector<uint8_t>();
        ASSERT_EQ(code.empty(), pSource == nullptr) << pSource;
        pResponse->SetCode(code.data(), static_cast<uint16_t>(code.size()));
    }
    CTopic* Response(const char* pListId)
    {
        CDialogue* pBlock = m_pKeeper->GetDialogue();
        CTopicList* pList = pBlock->FindTopicList(pListId);
        if (!pList)
            pList = pBlock->FindGreetingList(pListId);
        return pList ? pList->GetTopic(0) : nullptr;
    }

    // Uses the keeper until play opens the test player dialog; the action runs while it is up, then its
    // Ok ends it. False when no dialog came.
    bool TalkToKeeper(const std::function<void(CTestPlayerDlg*)>& meanwhile)
    {
        PutParty(m_pKeep, kTalkX, kTalkY, kWest);
        NextTicks();
        bool bTalked = false;
        WhenModal<CTestPlayerDlg>(
            [&](CTestPlayerDlg* pDlg)
            {
                bTalked = true;
                meanwhile(pDlg);
                Ctl<QPushButton>(pDlg, kOkId)->click();
            });
        // A key that comes while the play screen is busy is dropped: pressed again.
        for (int i = 0; i < 5 && !bTalked; ++i)
        {
            if (!RunUntil([this] { return !m_pScreen->IsBusy(); }))
                break;
            m_pFrame->SendTestKey(kKeyUse);
            NextTicks();
        }
        NextTicks();
        return bTalked;
    }

    // The keep's wall face and side that hold the lever's object.
    bool FindLever(int& x, int& y, int& nSide) const
    {
        const CMapObject* pLever = m_pKeep->FindMapObjectByName("demo_lever");
        for (y = 0; pLever && y < m_pKeep->GetHeight(); ++y)
            for (x = 0; x < m_pKeep->GetWidth(); ++x)
                for (nSide = 0; nSide < 4; ++nSide)
                    if (const CMapCell* pCell = m_pKeep->GetCell(x, y);
                        pCell && pCell->m_pWalls[nSide] && pCell->m_faceObjects[nSide] == pLever->m_nId)
                        return true;
        return false;
    }

    CNpcType* m_pKeeper = nullptr;
};

TEST_F(ScriptsWhilePlayWaits, EveryScriptPaneLeavesTheWaitingScriptToGoOnToItsEnd)
{
    GiveScript(m_pKeep->FindMapObjectByName("demo_keepershop"), kWaitingScript,
               "default(); setglobal(\"demo_talked\", 1);\n");
    if (HasFatalFailure())
        return;
    int nLeverX = 0;
    int nLeverY = 0;
    int nLeverSide = 0;
    ASSERT_TRUE(FindLever(nLeverX, nLeverY, nLeverSide));

    // Edit Dialogues on the chest topic, whose response has a script.
    const auto editDialogues = [](bool bCompile, bool bOk)
    {
        return [=](CTestPlayerDlg* pDlg)
        {
            WhenModal<CNpcDialogsDlg>(
                [=](CNpcDialogsDlg* pDialogs)
                {
                    SelectListRow(Ctl<CXListCtrl>(pDialogs, kTopicsId), "Chest");
                    EXPECT_NE(PaneText(pDialogs), "") << "the response's script is not shown";
                    if (bCompile)
                    {
                        EXPECT_EQ(CompileIn(pDialogs, "message(\"All yours.\");\n"), "ok");
                    }
                    if (bOk)
                        Ctl<QPushButton>(pDialogs, kOkId)->click();
                    else
                        pDialogs->reject();
                });
            Ctl<QPushButton>(pDlg, test_player_dlg::kEditDialoguesId)->click();
        };
    };
    // Edit NPC, and the Edit of its script selector.
    const auto editNpcScript = [](bool bKeep)
    {
        return [=](CTestPlayerDlg* pDlg)
        {
            WhenModal<CNpcTypeDlg>(
                [=](CNpcTypeDlg* pNpcDlg)
                {
                    WhenModal<CScriptDlg>(EditInScriptDlg(bKeep));
                    Ctl<QPushButton>(pNpcDlg, kScriptEditButtonId)->click();
                    if (bKeep)
                        Ctl<QPushButton>(pNpcDlg, kOkId)->click();
                    else
                        pNpcDlg->reject();
                });
            Ctl<QPushButton>(pDlg, test_player_dlg::kEditNpcId)->click();
        };
    };
    struct Case
    {
        const char* what;
        std::function<void(CTestPlayerDlg*)> meanwhile;
    };
    const Case cases[] = {
        {"Edit Dialogues, Ok", editDialogues(false, true)},
        {"Edit Dialogues, Cancel", editDialogues(false, false)},
        {"Edit Dialogues, Compile, Ok", editDialogues(true, true)},
        {"Edit Dialogues, Compile, Cancel", editDialogues(true, false)},
        {"Edit NPC, the script's Edit, Compile, Ok", editNpcScript(true)},
        {"Edit NPC, the script's Edit, Cancel", editNpcScript(false)},
        {"Manage Scripts, the waiting script shown and compiled anew",
         [this](CTestPlayerDlg*)
         {
             WhenModal<CManageScriptsDlg>(
                 [](CManageScriptsDlg* pManager)
                 {
                     auto* pShow = Ctl<QComboBox>(pManager, kShowId);
                     pShow->setCurrentIndex(pShow->findText("mapobj"));
                     SelectListRow(Ctl<CXListCtrl>(pManager, kScriptsListId), kWaitingScript);
                     WhenModal<CScriptDlg>(EditInScriptDlg(true));
                     Ctl<QPushButton>(pManager, kManagerEditId)->click();
                     pManager->accept();
                 });
             m_pFrame->OnManageScripts();
         }},
        {"the lever's properties, its script compiled anew",
         [&](CTestPlayerDlg*)
         {
             auto pProperties = std::make_unique<CMapObjectPropertiesDlg>(
                 m_pKeep->GetCell(nLeverX, nLeverY)->m_pWalls[nLeverSide], nullptr, m_pKeep, 1, nLeverX,
                 nLeverY, nLeverSide, m_pKeep->GetCell(nLeverX, nLeverY),
                 m_pKeep->GetHighCell(nLeverX, nLeverY), m_pFrame.get());
             pProperties->OnInitDialog();
             EXPECT_NE(PaneText(pProperties.get()), "") << "the lever's script is not shown";
             EXPECT_EQ(CompileIn(pProperties.get(), "demo_lever.seton();\n"), "ok");
             Ctl<QPushButton>(pProperties.get(), kOkId)->click();
         }},
    };
    for (const Case& c : cases)
    {
        m_pGame->m_globals.FindById(kGlobal)->m_Value.SetInt(0);
        ASSERT_TRUE(TalkToKeeper(c.meanwhile)) << c.what << ": using the keeper opened no talk";
        EXPECT_EQ(Global(), 1) << c.what << ": the waiting script did not go on to its end";
        // The next case talks to the keeper with the script as it is now.
        GiveScript(m_pKeep->FindMapObjectByName("demo_keepershop"), kWaitingScript,
                   "default(); setglobal(\"demo_talked\", 1);\n");
    }
}

// Every test player dialog that shows is answered: the first after the action, each with its Ok. A dialog
// that the Ok leaves open fails the test and is closed.
class TalkDialogs
{
public:
    explicit TalkDialogs(std::function<void(CTestPlayerDlg*)> onFirst) : m_onFirst(std::move(onFirst))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    int Count() const { return static_cast<int>(m_seen.size()); }
    int MostAtOnce() const { return m_nMostAtOnce; }

private:
    void Poll()
    {
        std::vector<CTestPlayerDlg*> shown;
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pDlg = qobject_cast<CTestPlayerDlg*>(pWidget); pDlg && pDlg->isVisible())
                shown.push_back(pDlg);
        m_nMostAtOnce = std::max(m_nMostAtOnce, static_cast<int>(shown.size()));
        for (CTestPlayerDlg* pDlg : shown)
        {
            // Play deletes each dialog when it ends, and the next may take its address: a dialog is told
            // by the object, not by where it lies.
            if (std::find(m_seen.begin(), m_seen.end(), pDlg) != m_seen.end())
                continue;
            m_seen.emplace_back(pDlg);
            if (m_seen.size() == 1 && m_onFirst)
                m_onFirst(pDlg);
            QTimer::singleShot(0, Ctl<QPushButton>(pDlg, kOkId), &QPushButton::click);
            const QPointer<CTestPlayerDlg> dialog(pDlg);
            testing_support::StartModalWait(
                "the test player dialog to close after its Ok",
                [dialog] { return !dialog || !dialog->isVisible(); }, [] {});
        }
    }

    std::function<void(CTestPlayerDlg*)> m_onFirst;
    std::vector<QPointer<CTestPlayerDlg>> m_seen;
    int m_nMostAtOnce = 0;
    QTimer m_timer;
};

// A greeting whose script talks again, or a response that does, while the test player dialog hosts the
// talk: no talk opens inside it. One that play queues waits for the first to end.
TEST_F(ScriptsWhilePlayWaits, ATalkIsNeverOpenedInsideATalk)
{
    const auto choose = [this](const char* pTopic)
    {
        return [this, pTopic](CTestPlayerDlg*)
        {
            CConversationScreen* pTalk = m_pGame->m_pConversationScreen;
            for (int i = 0; i < pTalk->m_controls.GetCount(); ++i)
                if (auto* pItem = dynamic_cast<CGameBulletItem*>(pTalk->m_controls.GetAt(i)))
                    if (pItem->IsVisible() && pItem->m_text.Equals(pTopic))
                        return static_cast<void>(pTalk->OnCommand(static_cast<uint16_t>(pItem->m_nCommand)));
            ADD_FAILURE() << pTopic << " is not offered";
        };
    };
    struct Case
    {
        const char* what;
        const char* greeting; // the greeting's script, or null
        const char* chest;    // the chest topic's response script, or null
        std::function<void(CTestPlayerDlg*)> meanwhile;
        int nTalks;    // test player dialogs, one after the other
        bool bRefused; // the designer is told that a talk was not opened
    };
    const Case cases[] = {
        {"a greeting that runs default()", "default();\n", nullptr, nullptr, 1, true},
        {"a response that runs default()", nullptr, "default();\n", choose("Chest"), 1, true},
        {"a response that starts a talk", nullptr, "talknpc(\"demo_keeper\");\n", choose("Chest"), 2, false},
    };
    for (const Case& c : cases)
    {
        SetResponseScript(Response("demo_keeperhello"), c.greeting);
        SetResponseScript(Response("demo_keeperchest"), c.chest);
        const size_t nMessagesBefore = m_responder.Messages().size();
        PutParty(m_pKeep, kTalkX, kTalkY, kWest);
        NextTicks();
        TalkDialogs dialogs(c.meanwhile);
        // A key that comes while the play screen is busy is dropped: pressed again.
        for (int i = 0; i < 5 && dialogs.Count() == 0; ++i)
        {
            if (!RunUntil([this] { return !m_pScreen->IsBusy(); }))
                break;
            m_pFrame->SendTestKey(kKeyUse);
            NextTicks();
        }
        RunUntil([&] { return dialogs.Count() >= c.nTalks && !g_pTestPlayerDlg; });
        NextTicks(10);
        // A talk inside a talk leaves play's screens in no state for the next case.
        ASSERT_EQ(dialogs.MostAtOnce(), 1) << c.what;
        EXPECT_EQ(dialogs.Count(), c.nTalks) << c.what;
        const std::vector<std::string> texts = m_responder.Texts();
        EXPECT_EQ(std::count(texts.begin() + static_cast<std::ptrdiff_t>(nMessagesBefore), texts.end(),
                             kNestedTalkRefused),
                  c.bRefused ? 1 : 0)
            << c.what;
        EXPECT_EQ(m_pGame->m_pCurrentScreen, m_pScreen) << c.what << ": play is not back on its own screen";
    }
}

} // namespace
