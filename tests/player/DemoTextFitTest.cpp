// The player's screens on the starter kit show every text whole inside its box at the largest values the
// game shows there: gold up to its maximum on the inventory, the status pages and in the shop, the bet
// form's decks, and the redrawn gold line of the shop.
#include "engine/game/Player.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/ShopScreen.h"
#include "tests/player/DemoGameFixture.h"
#include "tests/support/TextFitChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr uint16_t kItemsTab = 325;
constexpr uint16_t kStatusTab = 326;
constexpr uint16_t kMainStatusBullet = 360;
constexpr uint16_t kSkillsBullet = 361;

// Gold amounts whose short forms are the widest of each length: "9999", "999K", "999M" and "1B".
constexpr uint32_t kGoldAmounts[] = {9999, 999999, 999999999, 1000000000};

class DemoTextFit : public testing_support::DemoTownFixture
{
protected:
    CShopScreen* OpenShop(const char* pNpcTypeId)
    {
        CNpcServicesScreen* pServices = Visit(pNpcTypeId);
        if (!pServices)
            return nullptr;
        m_pGame->SwitchScreen(static_cast<uint32_t>(pServices->OnCommand(kNpcCommandBuySell)));
        return dynamic_cast<CShopScreen*>(m_pGame->m_pCurrentScreen);
    }
};

TEST_F(DemoTextFit, InventoryPagesShowTheirTextsWholeUpToTheLargestGold)
{
    Player().m_nLevel = 99;
    Player().m_nCrime = 1000;
    for (uint16_t& nAttribute : Player().m_attributeBase)
        nAttribute = 255;
    for (uint32_t nGold : kGoldAmounts)
    {
        Player().m_nGold = nGold;
        auto* pInventory = dynamic_cast<CInventoryScreen*>(OpenFromPlay(kScreenInventory, 1, nullptr, nullptr));
        ASSERT_NE(pInventory, nullptr);
        const std::string gold = " with " + std::to_string(nGold) + " gold";
        pInventory->OnCommand(kItemsTab);
        testing_support::ExpectFormTextsFit(*m_pGame, *pInventory, "items page" + gold);
        pInventory->OnCommand(kStatusTab);
        pInventory->OnCommand(kMainStatusBullet);
        testing_support::ExpectFormTextsFit(*m_pGame, *pInventory, "main status" + gold);
        pInventory->OnCommand(kSkillsBullet);
        testing_support::ExpectFormTextsFit(*m_pGame, *pInventory, "skills" + gold);
        pInventory->Draw();
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(DemoTextFit, ShopShowsItsGoldLineAndPricesWhole)
{
    for (uint32_t nGold : kGoldAmounts)
    {
        Player().m_nGold = nGold;
        CShopScreen* pShop = OpenShop("demo_keeper");
        ASSERT_NE(pShop, nullptr);
        testing_support::ExpectFormTextsFit(*m_pGame, *pShop, "shop with " + std::to_string(nGold) + " gold");
        pShop->Draw();
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// After a trade the gold line shows the new amount alone, as a shop opened with it does.
TEST_F(DemoTextFit, ShopGoldLineIsRedrawnOnAClearBackground)
{
    Player().m_nGold = 5000;
    CShopScreen* pShop = OpenShop("demo_keeper");
    ASSERT_NE(pShop, nullptr);
    pShop->Draw();
    Player().m_nGold = 4998;
    pShop->UpdateGoldLabel();
    pShop->Draw();
    const uint16_t* pBuffer = m_pGame->m_pSurface->GetBackBuffer();
    const std::vector<uint16_t> afterTrade(pBuffer, pBuffer + kSurfaceWidth * kSurfaceHeight);
    pShop->Invalidate();
    pShop->Draw();
    const std::vector<uint16_t> drawnAfresh(pBuffer, pBuffer + kSurfaceWidth * kSurfaceHeight);
    EXPECT_TRUE(afterTrade == drawnAfresh);
}

TEST_F(DemoTextFit, BetFormShowsEveryDeckWhole)
{
    Player().m_nGold = 1000000000;
    CNpcServicesScreen* pServices = Visit("demo_gambler");
    ASSERT_NE(pServices, nullptr);
    pServices->OnCommand(kNpcCommandCards);
    auto* pSetup = dynamic_cast<CCardSetupForm*>(pServices->m_pModal);
    ASSERT_NE(pSetup, nullptr);
    pSetup->OnCommand(kCardSetupMax);
    testing_support::ExpectFormTextsFit(*m_pGame, *pSetup, "bet form");
    // The decks lie apart: no deck's text runs into its neighbour.
    for (int i = 0; i < 4; ++i)
    {
        for (int j = i + 1; j < 4; ++j)
        {
            const CGameWidget& a = pSetup->m_decks[i];
            const CGameWidget& b = pSetup->m_decks[j];
            const bool bApart = a.m_nX + a.m_nWidth <= b.m_nX || b.m_nX + b.m_nWidth <= a.m_nX ||
                                a.m_nY + a.m_nHeight <= b.m_nY || b.m_nY + b.m_nHeight <= a.m_nY;
            EXPECT_TRUE(bApart) << "decks " << i << " and " << j;
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

} // namespace
