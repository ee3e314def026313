// The hands in the play view follow the player: once a world load or Test > Reset has taken the player's
// items, the sword it struck with is no longer drawn.
#include "editor/MainFrame.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/support/ModalWaits.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

constexpr int kNorth = 0;
constexpr int kButtonLoadSelected = 1506; // the world history's "Load selected"

class PlayDemoHands : public testing_support::DemoPlayTickedFixture
{
protected:
    // The player wields a long sword and strikes once with it in room A; the blow ends with the sword
    // still in hand.
    void StrikeWithASword()
    {
        CPlayer* pPlayer = m_pGame->GetPlayer();
        CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById("base_longsword", 100);
        ASSERT_NE(pSword, nullptr);
        pPlayer->m_backpack.AddItem(pSword);
        pPlayer->Equip(pSword, 0);
        ASSERT_EQ(pPlayer->m_pEquipment[kSlotMainHand], pSword);
        m_pFrame->SetActiveMap(m_pKeep, true);
        m_pFrame->SetActivePosition(12, 12);
        m_pFrame->MoveTestPartyHere();
        m_pScreen->m_facing = kNorth;
        NextTicks();
        m_pFrame->SendTestKey(kKeyAttack);
        ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; })) << "the blow does not end";
        ASSERT_NE(m_pScreen->m_view.m_nRightPicture, 0) << "the sword is drawn after the blow";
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
                 { pDialog->findChild<QPushButton*>(QString::number(kButtonLoadSelected))->click(); });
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

} // namespace
