// The demo town's service NPCs played through the game's screens on the starter kit: a talk with the
// gambler from the street, a card match against him for his highest bet, and a lesson from the trainer.
#include "engine/game/Player.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/cards/CardGameFixture.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kNorth = 0;
constexpr int kSurfaceWindowOffset = 7;

class DemoServices : public testing_support::DemoTownFixture
{
};

TEST_F(DemoServices, UsingTheGamblerFromTheStreetTalksToHim)
{
    CMonsterInstance* pGambler = nullptr;
    CMapArea* pTown = nullptr;
    m_pGame->m_pCurrentWorld->FindMapObjectAndMonster("demo_gambler", pGambler, pTown);
    ASSERT_NE(pGambler, nullptr);
    // The party stands south of him, facing north (the play screen's window holds a surface map at an
    // offset).
    Enter("demo_s0201", kSurfaceWindowOffset + pGambler->m_nX, kSurfaceWindowOffset + pGambler->m_nY + 1,
          kNorth);
    m_pGame->SwitchScreen(kScreenMainGame);
    m_pScreen->Use(0, 0);
    EXPECT_EQ(m_pGame->m_pCurrentScreen, m_pGame->GetScreen(kScreenConversation));
    EXPECT_EQ(m_pScreen->m_pHandOver2, m_pGame->m_npcTypes.FindById("demo_gambler"));
}

TEST_F(DemoServices, ACardMatchAgainstTheGamblerPaysTheBetToTheWinner)
{
    m_pGame->m_pRandom->Seed(2026);
    Player().m_nGold = 300;
    CNpcServicesScreen* pServices = Visit("demo_gambler");
    ASSERT_NE(pServices, nullptr);
    pServices->OnCommand(kNpcCommandCards);
    auto* pSetup = dynamic_cast<CCardSetupForm*>(pServices->m_pModal);
    ASSERT_NE(pSetup, nullptr);
    pSetup->OnCommand(kCardSetupMax);
    const int32_t nBet = pSetup->m_nBet;
    EXPECT_EQ(nBet, 100) << "the gambler's highest bet";
    const int nScreen = pSetup->OnCommand(kCardSetupPlay);
    ASSERT_EQ(nScreen, static_cast<int>(kScreenCardGame));
    m_pGame->SwitchScreen(static_cast<uint32_t>(nScreen));
    auto* pCards = dynamic_cast<CCardGameScreen*>(m_pGame->m_pCurrentScreen);
    ASSERT_NE(pCards, nullptr);
    pCards->m_pClock = &card_testing::Clock;

    card_testing::PlayMatchByTaps(*m_pGame, *pCards);
    ASSERT_EQ(pCards->m_bGameOver, 1);
    const bool bWon = pCards->m_opponent.m_nHp == 0;
    EXPECT_TRUE(bWon || pCards->m_player.m_nHp == 0);
    EXPECT_EQ(Player().m_nGold, bWon ? 400u : 200u);

    // The result's "Ok" goes back to the gambler's place.
    card_testing::TickGame(*m_pGame);
    EXPECT_EQ(pCards->OnKey(kMessageKeyUse), static_cast<int>(kScreenBack));
    m_pGame->SwitchScreen(kScreenBack);
    EXPECT_EQ(m_pGame->m_pCurrentScreen, pServices);
}

TEST_F(DemoServices, TheTrainerRaisesHisSkillForGold)
{
    Player().m_nGold = 1000;
    // A made character's attributes, so that the trainer's skill may rise.
    for (uint16_t& nAttribute : Player().m_attributeBase)
        nAttribute = 15;
    CNpcServicesScreen* pServices = Visit("demo_trainer");
    ASSERT_NE(pServices, nullptr);
    pServices->OnCommand(kNpcCommandTraining);
    auto* pTraining = dynamic_cast<CTrainingForm*>(pServices->m_pModal);
    ASSERT_NE(pTraining, nullptr);
    ASSERT_TRUE(pTraining->m_bCanTrain) << pTraining->m_costLine.m_text.GetString();
    const int nSkill = pTraining->m_nSkill;
    const int nBase = Player().m_skillBase[nSkill];
    const int32_t nCost = pTraining->m_nCost;
    EXPECT_GT(nCost, 0);

    pTraining->OnCommand(kTrainingCommandTrain);
    EXPECT_EQ(Player().m_skillBase[nSkill], nBase + 1);
    EXPECT_EQ(Player().m_nGold, static_cast<uint32_t>(1000 - nCost));
    pTraining->OnCommand(kTrainingCommandClose);
    EXPECT_EQ(pServices->m_pModal, nullptr);
}

} // namespace
