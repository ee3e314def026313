// The hands in the play view follow the player: once a world load or Test > Reset has taken the player's
// items, the sword it struck with is no longer drawn; a sword wielded or taken off in the inventory shows
// in the hands from the next strike on.
#include "editor/MainFrame.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/ActionSteps.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "platform/Clock.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalWaits.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

constexpr int kNorth = 0;
// A loaf lies on this cell of the keep's room A.
constexpr int kLoafX = 14;
constexpr int kLoafY = 12;
constexpr const char* kSword = "base_longsword";
constexpr const char* kFistSet = "bres_fpsfist";
// The inventory's grid, its drop button and its close button.
constexpr int kGridKey = 274;
constexpr int kDropKey = 307;
constexpr int kCloseKey = 330;

class PlayDemoHands : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoHands() : ScreenTaps(m_pGame) {}

    // The right hand shows a frame of the picture set.
    bool RightHandShows(const CFpsItem* pSet) const
    {
        const int16_t nPicture = m_pScreen->m_view.m_nRightPicture;
        for (int i = 0; pSet && nPicture != 0 && i < pSet->GetFrameIndexes().GetCount(); ++i)
        {
            if (actions::SetFrameIndex(pSet, i) == static_cast<uint16_t>(nPicture))
                return true;
        }
        return false;
    }
    // One blow at the empty cell ahead; it ends with the hands still drawn.
    void Strike()
    {
        m_pFrame->SendTestKey(kKeyAttack);
        ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; }))
            << "the blow does not end";
        ASSERT_NE(m_pScreen->m_view.m_nRightPicture, 0) << "the hand is drawn after the blow";
    }
    // A press low in the view shows the loaf's cell in the test player dialog's inventory; there the backpack
    // (Drop switches the grid to it) and two taps on the sword wield it or take it off; Close ends the
    // dialog.
    void WieldOrTakeOffTheSword()
    {
        bool bSwitched = false;
        testing_support::WhenModal<CTestPlayerDlg>(
            [&](CTestPlayerDlg*)
            {
                auto tick = []
                {
                    platform::AdvanceVirtualClock(kTickMs);
                    g_pTestPlayerDlg->OnTimer();
                };
                tick();
                bSwitched = Tap(ByKey(kDropKey));
                tick();
                bSwitched = bSwitched && TapCellOf(kGridKey, kSword);
                tick();
                bSwitched = bSwitched && TapCellOf(kGridKey, kSword);
                tick();
                if (!Tap(ByKey(kCloseKey)) && g_pTestPlayerDlg)
                    g_pTestPlayerDlg->OnOK();
            });
        const CViewDescriptor& view = m_pScreen->m_view;
        // A press while the play screen is busy (the creatures' turn after a blow) is dropped.
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); }));
        TapAt(view.m_nViewX + view.m_nViewWidth / 2, view.m_nViewY + view.m_nViewHeight - 2);
        ASSERT_TRUE(bSwitched) << "the inventory does not show the sword in the backpack";
        ASSERT_TRUE(IsCurrent(kScreenMainGame));
        NextTicks();
    }

    // The player wields a long sword and strikes once with it in room A; the blow ends with the sword
    // still in hand.
    void StrikeWithASword()
    {
        CPlayer* pPlayer = m_pGame->GetPlayer();
        CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
        ASSERT_NE(pSword, nullptr);
        pPlayer->m_backpack.AddItem(pSword);
        pPlayer->Equip(pSword, 0);
        ASSERT_EQ(pPlayer->m_pEquipment[kSlotMainHand], pSword);
        PutParty(m_pKeep, 12, 12, kNorth);
        NextTicks();
        Strike();
    }
};

TEST_F(PlayDemoHands, AWorldLoadOrATestResetTakesTheSwordOutOfTheView)
{
    const struct
    {
        const char* pName;
        std::function<void(CMainFrame&)> reset;
    } cases[] = {
        {"File > Load",
         [](CMainFrame& frame)
         {
             testing_support::WhenModal<CWorldHistoryDlg>(
                 [](CWorldHistoryDlg* pDialog)
                 { pDialog->findChild<QPushButton*>(QString::number(kIdLoadSelected))->click(); });
             frame.OnFileLoad();
         }},
        {"Test > Reset", [](CMainFrame& frame) { frame.OnTestReset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        StrikeWithASword();
        ASSERT_FALSE(HasFatalFailure());
        c.reset(*m_pFrame);
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);
        EXPECT_EQ(m_pGame->GetPlayer()->m_pEquipment[kSlotMainHand], nullptr);
        m_pFrame->SetActiveMap(m_pFrame->m_pWorld->FindMap("demo_keep"), true);
        m_pKeep = m_pFrame->m_pMap;
        m_pFrame->MoveTestPartyHere();
        NextTicks();
        EXPECT_EQ(m_pScreen->m_view.m_nRightPicture, 0) << "the right hand is drawn";
        EXPECT_EQ(m_pScreen->m_view.m_nLeftPicture, 0) << "the left hand is drawn";
    }
}

// Wielded or taken off in the inventory, the sword leaves the hands drawn with what they held before as soon
// as the inventory closes, and the next blow draws the hands with what they hold now.
TEST_F(PlayDemoHands, ASwordWieldedOrTakenOffInTheInventoryChangesTheHandsAtOnce)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
    ASSERT_NE(pSword, nullptr);
    pPlayer->m_backpack.AddItem(pSword);
    PutParty(m_pKeep, kLoafX, kLoafY, kNorth);
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Strike());
    const CFpsItem* pFists = m_pGame->m_ItemTypeTable.FindFpsItem(kFistSet);
    ASSERT_TRUE(RightHandShows(pFists)) << "bare fists strike";

    const struct
    {
        const char* pName;
        const CItem* pHeld; // in the right hand afterwards
        const CFpsItem* pSet;
    } steps[] = {
        {"wielded", pSword, actions::BaseItemSet(m_pGame, pSword, nullptr)},
        {"taken off", nullptr, pFists},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.pName);
        ASSERT_NO_FATAL_FAILURE(WieldOrTakeOffTheSword());
        ASSERT_EQ(pPlayer->m_pEquipment[kSlotMainHand], step.pHeld);
        EXPECT_EQ(m_pScreen->m_view.m_nRightPicture, 0) << "the right hand shows what it held before";
        EXPECT_EQ(m_pScreen->m_view.m_nLeftPicture, 0) << "the left hand shows what it held before";
        ASSERT_NO_FATAL_FAILURE(Strike());
        EXPECT_TRUE(RightHandShows(step.pSet)) << "the blow draws what the hand holds";
    }
}

} // namespace
