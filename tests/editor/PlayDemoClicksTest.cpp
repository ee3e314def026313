// The demo played with the mouse in the editor's views of play, as a player does. A person talked to in the
// test view: the party put on the cell before him with Enter, turned to face him with the turn key, and a
// click on him. The talk opens in the test player dialog, the dialog's own Ok ends it, and play goes on.
// Clicks in a properties dialog's preview play too: what they start ends with the designer back where the
// dialog was opened.
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "fuzz/PlayInputs.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ModalWaits.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using testing_support::ModalScript;
using testing_support::PressKey;

constexpr int kNorth = 0;
constexpr int kWest = 90;
// The Edit buttons of the block and monster rows on the side panel; the properties dialog's preview and its
// Ok.
constexpr int kBlockEditId = 1337;
constexpr int kMonsterEditId = 1351;
constexpr int kPreviewId = 1202;
constexpr int kPropertiesOkId = 1;
constexpr int kPreviewTick = 0; // the properties dialog's timer id of its preview

// A person of the demo, and the cell before him where the party stands to talk, facing him.
struct Person
{
    const char* pMapId;
    const char* pTypeId; // of his monster type
    int x, y;
    int nFacing;
};
constexpr Person kKeeper{"demo_keep", "demo_keeper", 12, 11, kWest};
// Lucky Tam faces the street, south.
constexpr Person kLuckyTam{"demo_s0201", "demo_gambler", 5, 7, kNorth};
// The stairs down to the cellar in the keep's room A.
constexpr int kStairX = 9;
constexpr int kStairY = 12;

class PlayDemoClicks : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoClicks() : ScreenTaps(m_pGame, ClickOnGameWindow()) {}

    // The party on the person's cell by Enter on the active cell, turned to him by the turn key; the person
    // it faces, null when the party does not face the person.
    const CMonsterInstance* FaceThePerson(const Person& person)
    {
        CMapArea* pMap = m_pFrame->m_pWorld->FindMap(person.pMapId);
        if (!pMap)
            return nullptr;
        m_pFrame->SetActiveMap(pMap, false);
        m_pFrame->SetActivePosition(person.x, person.y);
        PressKey(m_pFrame.get(), Qt::Key_Return);
        NextTicks();
        for (int i = 0; i < 4 && m_pScreen->m_facing != person.nFacing; ++i)
        {
            PressKey(m_pFrame.get(), Qt::Key_Q);
            RunUntil([&] { return IsStill() && !m_pScreen->IsBusy(); });
        }
        const CMonsterInstance* pAhead = m_pScreen->m_targets[0];
        const bool bFaces = m_pScreen->m_facing == person.nFacing && pAhead && pAhead->m_pType &&
                            pAhead->m_pType->GetId().GetName() == std::string(person.pTypeId);
        return bFaces ? pAhead : nullptr;
    }

    // A click where the view draws the thing in the cell ahead of the party, in the window that shows the
    // game, once a frame shows it (a preview draws at its own timer's tick); false when none does.
    bool ClickAhead(play_inputs::Ahead thing)
    {
        std::optional<QPoint> point;
        testing_support::RunEventsUntil(
            [&]
            {
                point = play_inputs::WhereDrawnAhead(*m_pScreen, thing);
                return point.has_value();
            });
        return point && play_inputs::Click(*m_pFrame, *point);
    }

    // The talk in the test player dialog: whether it shows the conversation or the person's services; the
    // dialog's Ok ends it.
    ModalScript::Step TalkThenOk(bool& bTalk)
    {
        return {"CTestPlayerDlg", [this, &bTalk](QDialog* pDlg)
                {
                    bTalk = RunUntil(
                        [&] { return IsCurrent(kScreenConversation) || IsCurrent(kScreenNpcServices); });
                    ModalScript::Press(pDlg, test_player_dlg::kUpperOkId);
                }};
    }

    // Lets the events and ticks run until the script has run and no dialog is open.
    bool RunUntilDone(const ModalScript& script)
    {
        return RunUntil([&] { return script.Done() && !QApplication::activeModalWidget(); });
    }

    // Play goes on: the test view shows it, the game ticks and the party steps back by the walk key.
    void ExpectPlayGoesOn()
    {
        EXPECT_TRUE(IsCurrent(kScreenMainGame));
        EXPECT_FALSE(m_pFrame->m_bTestPaused);
        EXPECT_TRUE(m_pFrame->m_gameView->ShowsGame());
        const uint32_t nTick = m_pGame->m_nTick;
        Tick();
        EXPECT_NE(m_pGame->m_nTick, nTick) << "the game does not tick";
        ASSERT_TRUE(RunUntil([&] { return IsStill() && !m_pScreen->IsBusy(); }));
        const int x = m_pScreen->m_playerX;
        const int y = m_pScreen->m_playerY;
        PressKey(m_pFrame.get(), Qt::Key_S);
        EXPECT_TRUE(RunUntil([&] { return IsStill() && !At(x, y); })) << "the party does not step";
    }
};

TEST_F(PlayDemoClicks, AClickOnAPersonInTheTestViewTalksAndPlayGoesOnAfterTheDialogsOk)
{
    for (const Person& person : {kKeeper, kLuckyTam})
    {
        SCOPED_TRACE(person.pTypeId);
        ASSERT_NE(FaceThePerson(person), nullptr) << "the party does not face the person";
        bool bTalk = false;
        ModalScript script({TalkThenOk(bTalk)});
        ASSERT_TRUE(ClickAhead(play_inputs::Ahead::Creature)) << "the view does not show the person";
        EXPECT_TRUE(RunUntilDone(script)) << "no talk";
        EXPECT_TRUE(bTalk) << "the dialog does not show the talk";
        ASSERT_NO_FATAL_FAILURE(ExpectPlayGoesOn());
    }
}

// While the talk that a click asked for is about to open, play waits: a key pressed meanwhile moves no one.
TEST_F(PlayDemoClicks, AKeyPressedBeforeTheTalkOpensDoesNotMoveTheParty)
{
    ASSERT_NE(FaceThePerson(kKeeper), nullptr);
    const int x = m_pScreen->m_playerX;
    const int y = m_pScreen->m_playerY;
    bool bTalk = false;
    ModalScript script({TalkThenOk(bTalk)});
    ASSERT_TRUE(ClickAhead(play_inputs::Ahead::Creature));
    PressKey(m_pFrame.get(), Qt::Key_S);
    EXPECT_FALSE(m_pScreen->m_moving);
    EXPECT_TRUE(RunUntilDone(script));
    EXPECT_TRUE(bTalk);
    NextTicks(10);
    EXPECT_TRUE(At(x, y)) << "the party walked off after the talk";
}

// The keeper's properties dialog, opened from the side panel, shows him in its preview; a click on him there
// talks. When the talk ends, the preview has the game again and play still waits for the properties dialog;
// only its Ok gives play back to the test view.
TEST_F(PlayDemoClicks, ATalkClickedInAPropertiesPreviewGivesTheGameBackToThePreview)
{
    ASSERT_NE(FaceThePerson(kKeeper), nullptr);
    const CMapCell* pCell = m_pKeep->GetCell(11, 11);
    ASSERT_TRUE(pCell && pCell->m_nMonster1) << "the keeper does not stand at (11, 11)";
    m_pFrame->SetActivePosition(11, 11);

    bool bTalk = false;
    bool bPreviewTicksDuringTalk = true;
    bool bPausedAfterTalk = false;
    bool bPreviewShowsAfterTalk = false;
    bool bTestViewShowsAfterTalk = true;
    CMapObjectPropertiesDlg* pProperties = nullptr;
    ModalScript script({{"CMapObjectPropertiesDlg",
                         [&](QDialog* pDlg)
                         {
                             pProperties = static_cast<CMapObjectPropertiesDlg*>(pDlg);
                             ASSERT_EQ(play_inputs::GameWindow(*m_pFrame),
                                       pDlg->findChild<CGameHostWnd*>(QString::number(kPreviewId)))
                                 << "the preview does not show the game";
                             ASSERT_TRUE(ClickAhead(play_inputs::Ahead::Creature));
                         }},
                        {"CTestPlayerDlg", [&](QDialog* pDlg)
                         {
                             bTalk = RunUntil([&] { return IsCurrent(kScreenConversation); });
                             // The talk's dialog ticks the game, the preview's tick leaves it alone.
                             const uint32_t nTick = m_pGame->m_nTick;
                             pProperties->OnTimer(kPreviewTick);
                             bPreviewTicksDuringTalk = m_pGame->m_nTick != nTick;
                             ModalScript::Press(pDlg, test_player_dlg::kUpperOkId);
                         }}});
    // Once the talk is over, back in the properties dialog.
    testing_support::StartModalWait(
        "CMapObjectPropertiesDlg after the talk",
        [&]
        {
            return script.Done() && !g_pTestPlayerDlg && !m_pFrame->m_bTalkPending &&
                   QApplication::activeModalWidget() == pProperties;
        },
        [&]
        {
            bPausedAfterTalk = m_pFrame->m_bTestPaused;
            bPreviewShowsAfterTalk =
                pProperties->findChild<CGameHostWnd*>(QString::number(kPreviewId))->ShowsGame();
            bTestViewShowsAfterTalk = m_pFrame->m_gameView->ShowsGame();
            ModalScript::Press(pProperties, kPropertiesOkId);
        });
    m_pFrame->findChild<QPushButton*>(QString::number(kMonsterEditId))->click();
    EXPECT_TRUE(RunUntilDone(script));
    EXPECT_TRUE(bTalk) << "the click in the preview does not talk";
    EXPECT_FALSE(bPreviewTicksDuringTalk) << "the game ticks twice while the talk runs";
    EXPECT_TRUE(bPausedAfterTalk) << "play goes on under the properties dialog";
    EXPECT_TRUE(bPreviewShowsAfterTalk) << "the preview does not show the game after the talk";
    EXPECT_FALSE(bTestViewShowsAfterTalk) << "the test view takes the game from the properties dialog";
    ASSERT_NO_FATAL_FAILURE(ExpectPlayGoesOn());
}

// The stairs' properties dialog shows them in its preview; a click on them there takes play down to the
// cellar. When the dialog ends, the designer is back on the keep at the stairs, the party where it stood.
TEST_F(PlayDemoClicks, StairsClickedInAPropertiesPreviewLeaveTheDesignerOnTheEditedMap)
{
    ASSERT_NE(FaceThePerson(kKeeper), nullptr);
    const int nPartyX = m_pScreen->m_playerX;
    const int nPartyY = m_pScreen->m_playerY;
    m_pFrame->SetActivePosition(kStairX, kStairY);
    bool bDown = false;
    ModalScript script({{"CMapObjectPropertiesDlg", [&](QDialog* pDlg)
                         {
                             ASSERT_EQ(play_inputs::GameWindow(*m_pFrame),
                                       pDlg->findChild<CGameHostWnd*>(QString::number(kPreviewId)))
                                 << "the preview does not show the game";
                             ASSERT_TRUE(ClickAhead(play_inputs::Ahead::MapObject));
                             // The preview's own timer plays meanwhile.
                             bDown =
                                 testing_support::RunEventsUntil([&] { return m_pFrame->m_pMap != m_pKeep; });
                             ModalScript::Press(pDlg, kPropertiesOkId);
                         }}});
    m_pFrame->findChild<QPushButton*>(QString::number(kBlockEditId))->click();
    EXPECT_TRUE(RunUntilDone(script));
    EXPECT_TRUE(bDown) << "the click in the preview does not take the stairs";
    EXPECT_EQ(m_pFrame->m_pMap, m_pKeep);
    EXPECT_EQ(m_pGame->m_pCurrentWorld->GetCurrentMap(), m_pKeep) << "play stays in the cellar";
    EXPECT_EQ(m_pFrame->m_nActiveX, kStairX);
    EXPECT_EQ(m_pFrame->m_nActiveY, kStairY);
    EXPECT_TRUE(At(nPartyX, nPartyY));
    ASSERT_NO_FATAL_FAILURE(ExpectPlayGoesOn());
}

} // namespace
