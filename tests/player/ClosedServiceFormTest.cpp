// The forms of the demo town's services, opened and closed with their own buttons as the player taps them on
// the conversation and the NPC services screen: once a form has closed, nothing of it stays on the screen.
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/world/TextField.h"
#include "tests/player/DemoGameFixture.h"
#include "tests/support/ShownForms.h"
#include "tools/kit/Kit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

using testing_support::FindCommand;
using testing_support::TopFormOf;

constexpr int kWaitTicks = 200;

// A service form of an NPC type: the screen it opens on, the button that opens it, the buttons tapped in turn
// until it is gone, and the player's gold.
struct ServiceCase
{
    const char* pName;
    const char* pNpcTypeId;
    bool bTalk; // the conversation, else the NPC services screen
    uint16_t nOpen;
    std::vector<uint16_t> closing;
    uint32_t nGold;
};

void PrintTo(const ServiceCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class ClosedServiceForms : public testing_support::DemoTownFixture,
                           public testing::WithParamInterface<ServiceCase>
{
protected:
    // The screen of the NPC type opened from the play screen, a talk's text typed at once.
    CGameScreen* OpenScreen(const char* pNpcTypeId, bool bTalk)
    {
        auto* pTalk = static_cast<CConversationScreen*>(m_pGame->GetScreen(kScreenConversation));
        pTalk->m_TextBox.m_bFast = 1;
        pTalk->m_nResponsePause = 0;
        CNpcType* pNpc = m_pGame->m_npcTypes.FindById(pNpcTypeId);
        EXPECT_NE(pNpc, nullptr) << pNpcTypeId;
        if (!pNpc)
            return nullptr;
        return OpenFromPlay(bTalk ? kScreenConversation : kScreenNpcServices, 1, pNpc, &m_npcObject);
    }

    // Ticks the game until the form on top shows a button of the command, and answers that button.
    CGameWidget* WaitForButton(uint32_t nCommand)
    {
        for (int i = 0; i < kWaitTicks; ++i)
        {
            if (CGameWidget* pWidget = FindCommand(TopFormOf(m_pGame->m_pCurrentScreen), nCommand))
                return pWidget;
            m_pGame->OnTimer();
        }
        ADD_FAILURE() << "no button sends " << nCommand;
        return nullptr;
    }

    // A press and a release in the middle of the button of the command, through the game's pen entry.
    bool Tap(uint32_t nCommand)
    {
        const CGameWidget* pWidget = WaitForButton(nCommand);
        if (!pWidget)
            return false;
        const int x = pWidget->m_nX + pWidget->m_nWidth / 2;
        const int y = pWidget->m_nY + pWidget->m_nHeight / 2;
        m_pGame->OnPen(x, y, 1, 0);
        m_pGame->OnPen(x, y, 0, 0);
        return true;
    }
};

TEST_P(ClosedServiceForms, LeaveTheScreenBelowAsItWas)
{
    const ServiceCase& c = GetParam();
    // The gambler sits in his tavern; in the street his talk offers the cards itself.
    if (c.bTalk)
    {
        CNpcType* pGambler = m_pGame->m_npcTypes.FindById(kit::kDemoGamblerId);
        ASSERT_NE(pGambler, nullptr);
        AssignTextField(pGambler->m_pInteriorId, "");
    }
    Player().m_nGold = c.nGold;
    CGameScreen* pScreen = OpenScreen(c.pNpcTypeId, c.bTalk);
    ASSERT_NE(pScreen, nullptr);
    ASSERT_NE(WaitForButton(c.nOpen), nullptr);
    // The screen draws what its last tick made ready.
    m_pGame->OnTimer();
    const std::vector<uint16_t> before = testing_support::ShownPixels(*m_pGame);

    ASSERT_TRUE(Tap(c.nOpen));
    const CGameForm* pForm = pScreen->m_pModal;
    ASSERT_NE(pForm, nullptr) << "the form opened";
    const testing_support::SurfaceArea area{pForm->m_nX, pForm->m_nY, pForm->m_nWidth, pForm->m_nHeight};
    for (uint16_t nCommand : c.closing)
        ASSERT_TRUE(Tap(nCommand));
    ASSERT_EQ(pScreen->m_pModal, nullptr) << "the form closed";
    // A while later and after another tap, still nothing of it shows.
    for (int i = 0; i < 40; ++i)
        m_pGame->OnTimer();
    m_pGame->OnPen(0, 0, 1, 0);
    m_pGame->OnPen(0, 0, 0, 0);
    const std::vector<uint16_t> after = testing_support::ShownPixels(*m_pGame);
    EXPECT_EQ(testing_support::CountChangedPixels(before, after, area), 0)
        << "pixels of the closed form's place that differ from the screen before it opened";
    testing_support::ExpectNothingStale(*m_pGame, c.pName);
}

using Talk = CConversationScreen;
INSTANTIATE_TEST_SUITE_P(
    DemoServices, ClosedServiceForms,
    testing::Values(
        ServiceCase{
            "TrainingInATalk", kit::kDemoTrainerId, true, Talk::kCmdTraining, {kTrainingCommandClose}, 1000},
        ServiceCase{"RepairInATalk", kit::kDemoSmithId, true, Talk::kCmdRepair, {kSmithCommandClose}, 1000},
        ServiceCase{
            "EnchantingInATalk", kit::kDemoEnchanterId, true, Talk::kCmdEnchant, {kEnchantItemClosed}, 1000},
        ServiceCase{"CardsInATalk", kit::kDemoGamblerId, true, Talk::kCmdCards, {kCardSetupCancel}, 1000},
        ServiceCase{"BetBeyondThePurseInATalk",
                    kit::kDemoGamblerId,
                    true,
                    Talk::kCmdCards,
                    {kCardSetupPlay, kMessageOk},
                    0},
        ServiceCase{"TrainingAtTheNpcsPlace",
                    kit::kDemoTrainerId,
                    false,
                    kNpcCommandTraining,
                    {kTrainingCommandClose},
                    1000},
        ServiceCase{
            "RepairAtTheNpcsPlace", kit::kDemoSmithId, false, kNpcCommandRepair, {kSmithCommandClose}, 1000},
        ServiceCase{"NothingToEnchantAtTheNpcsPlace",
                    kit::kDemoEnchanterId,
                    false,
                    kNpcCommandEnchant,
                    {kMessageOk},
                    1000},
        ServiceCase{
            "CardsAtTheNpcsPlace", kit::kDemoGamblerId, false, kNpcCommandCards, {kCardSetupCancel}, 1000},
        ServiceCase{"BetBeyondThePurseAtTheNpcsPlace",
                    kit::kDemoGamblerId,
                    false,
                    kNpcCommandCards,
                    {kCardSetupPlay, kMessageOk},
                    0}),
    [](const testing::TestParamInfo<ServiceCase>& info) { return info.param.pName; });

} // namespace
