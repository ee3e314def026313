// The demo keep's keeper talked to in the game that runs without the editor, through the game's own inputs:
// the talk that the use key or a press on him opens stays on the screen.
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

constexpr int kWest = 90;
constexpr uint32_t kTickMs = 50;

class DemoPersonTalk : public testing_support::DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        // The play view as the game's display sets it up when it starts (the fixture's play screen came
        // after).
        if (!HasFatalFailure() && m_pGame->m_pSurface)
            m_pGame->m_pSurface->ResetView();
    }
};

TEST_F(DemoPersonTalk, TheTalkThatTheKeyOrAPressOnThePersonOpensStaysOpen)
{
    struct Case
    {
        const char* what;
        std::function<void(CGame&, const CViewDescriptor&)> use;
    };
    const Case cases[] = {
        {"the use key", [](CGame& game, const CViewDescriptor&) { game.OnKey(kKeyUse); }},
        {"a press on him",
         [](CGame& game, const CViewDescriptor& view)
         {
             // He stands one cell ahead, in the middle of the view.
             const int x = view.m_nViewX + view.m_nViewWidth / 2 - view.m_nViewWidth / 10;
             const int y = view.m_nViewY + view.m_nViewHeight / 2;
             game.OnPen(x, y, 1, 0);
             game.OnPen(x, y, 0, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The keeper stands west of the cell.
        ASSERT_NO_FATAL_FAILURE(StartPlay("demo_keep", 12, 11, kWest));
        for (int i = 0; i < 20 && m_pScreen->IsBusy(); ++i)
            TickBy(kTickMs);
        ASSERT_FALSE(m_pScreen->IsBusy());
        c.use(*m_pGame, m_pScreen->m_view);
        EXPECT_EQ(m_pGame->m_pCurrentScreen, m_pGame->GetScreen(kScreenConversation));
        m_pGame->ReturnToPlay();
        EXPECT_EQ(m_pGame->m_pCurrentScreen, m_pScreen);
    }
}

} // namespace
