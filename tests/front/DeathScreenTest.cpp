/*
 * Tests the death screen: how play leads to it, what makes it leave, what it loads and frees, and
 * how it behaves without its layout. A switch of screens carries four hand-over values from the
 * screen that is left to the one that opens. The tests put values on the play screen, let the game
 * switch and check that the main menu receives cleared ones.
 */
#include "engine/screens/front/DeathScreen.h"

#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/MainMenuScreen.h"
#include "tests/front/FrontMenuFixture.h"
#include "tests/support/DebugHalts.h"

#include <gtest/gtest.h>

namespace
{

constexpr uint16_t kUseKey = 3006;

class DeathScreenTest : public front_testing::FrontMenuFixture
{
protected:
    // These casts are unchecked and rely on the game keeping the matching class in each slot,
    // which FrontScreensTest checks with dynamic_cast.
    CDeathScreen& Screen() { return *static_cast<CDeathScreen*>(m_game.GetScreen(kScreenDeath)); }
    CMainMenuScreen& Menu() { return *static_cast<CMainMenuScreen*>(m_game.GetScreen(kScreenMainMenu)); }

    // The play screen hands over values of its own and switches to the death screen.
    void DieFromPlay()
    {
        CMainGameScreen* pMain = m_game.GetMainGameScreen();
        // None of the four values is zero or null, so the cleared ones found later in the main
        // menu cannot be values that were never set.
        pMain->m_nHandOver1 = 5;
        pMain->m_pHandOver2 = &m_game;
        pMain->m_pHandOver3 = &m_game;
        pMain->m_nHandOver4 = 8;
        m_game.m_pCurrentScreen = pMain;
        m_game.SwitchScreen(kScreenDeath);
        ASSERT_EQ(m_game.m_pCurrentScreen, &Screen());
        ASSERT_EQ(Screen().m_nHandOver1, 5);
    }
    void ExpectMainMenuWithClearedValues()
    {
        ASSERT_EQ(m_game.m_pCurrentScreen, &Menu());
        EXPECT_EQ(Menu().m_nHandOver1, 0);
        EXPECT_EQ(Menu().m_pHandOver2, nullptr);
        EXPECT_EQ(Menu().m_pHandOver3, nullptr);
        EXPECT_EQ(Menu().m_nHandOver4, 0);
        // The switch has to close the death screen too; while it is open the flag is set.
        EXPECT_FALSE(Screen().m_bReady);
    }
};

TEST_F(DeathScreenTest, TheUseKeyLeadsToTheMainMenuWithClearedValues)
{
    DieFromPlay();
    m_game.OnKey(kUseKey);
    ExpectMainMenuWithClearedValues();
}

TEST_F(DeathScreenTest, TheContinueButtonLeadsToTheMainMenuOnRelease)
{
    DieFromPlay();
    const CGameButton& button = Screen().m_continueButton;
    ASSERT_TRUE(button.IsPlaced());
    m_game.OnPen(button.m_nX + 1, button.m_nY, 1, 0);
    EXPECT_EQ(m_game.m_pCurrentScreen, &Screen()) << "the press alone leaves";
    m_game.OnPen(button.m_nX + 1, button.m_nY, 0, 0);
    ExpectMainMenuWithClearedValues();
}

TEST_F(DeathScreenTest, EachOpeningLoadsThePicturesAgainAndCloseFreesThem)
{
    // The second round shows that Close leaves the screen in a state from which Open can load
    // everything again.
    for (int nOpening = 0; nOpening < 2; ++nOpening)
    {
        Screen().Open(0, nullptr, nullptr, 0);
        EXPECT_TRUE(Screen().m_bReady);
        // A marked picture's width is its record less 3000.
        const int kWidths[3] = {518, 519, 520};
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(Screen().m_apPictures[i], nullptr) << nOpening << " " << i;
            EXPECT_EQ(Screen().m_apPictures[i]->GetWidth(), kWidths[i]);
            // The image widgets point at the screen's own pictures and hold no copies, so their
            // pointers are good only until Close.
            EXPECT_EQ(Screen().m_images[i].m_pPicture, Screen().m_apPictures[i]);
        }
        EXPECT_STREQ(Screen().m_text.m_text.GetString(),
                     " YOU HAVE DIED YOUNG...\rYOUR KING, YOUR COUNTRY AND YOUR GODS MOURN YOU!");
        Screen().Close();
        for (CPicture* pPicture : Screen().m_apPictures)
            EXPECT_EQ(pPicture, nullptr);
    }
}

TEST_F(DeathScreenTest, WithoutItsLayoutNoWidgetIsAddedAndOnlyTheContinueCommandLeaves)
{
    // An empty layout record takes the place of the one that SetUp installed, so Open finds no
    // form for this screen.
    testing_support::SetLayoutRecord(m_game, testing_support::MakeLayoutRecord({}));
    Screen().Open(0, nullptr, nullptr, 0);
    EXPECT_EQ(Screen().m_controls.GetCount(), 0);
    // Open reports the absent layout with exactly one debug halt and then carries on.
    testing_support::ExpectDebugHalts(1, testing::Message() << "a screen without its layout");
    EXPECT_EQ(Screen().OnCommand(kDeathKeyContinue), static_cast<int>(kScreenMainMenu));
    EXPECT_EQ(Screen().OnCommand(26), static_cast<int>(kScreenStay));
    Screen().Close();
}

} // namespace
