#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/MapObject.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "platform/Clock.h"
#include "tests/support/KitGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support
{

// A play screen whose spell clock the test drives.
class DemoClockedScreen : public CMainGameScreen
{
public:
    uint32_t GetSpellTicks() const override { return m_nNow; }
    uint32_t m_nNow = 10000;
};

// A game on the starter kit's worlds, the demo world current, with a play screen on the test's clock: the
// virtual clock, which stands still until the test moves it on.
class DemoGameFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetVirtualClock(kClockStart);
        m_pGame = std::make_unique<CGame>();
        ASSERT_NO_FATAL_FAILURE(StartGameOnKit(*m_pGame));
        // Walking townsfolk and turning people draw on the generator: the same walk on every run.
        m_pGame->m_pRandom->Seed(2026);

        CMainGameScreen* pOld = m_pGame->m_pMainGameScreen;
        m_pScreen = new DemoClockedScreen;
        m_pGame->m_pMainGameScreen = m_pScreen;
        m_pGame->m_pCurrentScreen = nullptr;
        delete pOld;
        m_pScreen->Attach(m_pGame.get());
        if (m_pGame->m_pSurface)
            m_pGame->m_pSurface->BindRenderer();
    }

    void TearDown() override
    {
        m_pGame.reset();
        platform::StopVirtualClock();
    }

    // Puts the party on the demo map at the cell, facing the direction.
    void Enter(const char* pMapId, int x, int y, int nFacing)
    {
        CMapArea* pMap = m_pGame->m_pCurrentWorld->FindMap(pMapId);
        ASSERT_NE(pMap, nullptr) << pMapId;
        m_pGame->m_pCurrentWorld->SetCurrentMap(pMap);
        m_pScreen->m_playerX = x;
        m_pScreen->m_playerY = y;
        m_pScreen->m_facing = nFacing;
        m_pScreen->LoadWindow();
    }

    CPlayer& Player() { return *m_pGame->GetPlayer(); }

    // The party the editor makes when it loads a world, put on the demo map's cell with the play screen
    // current. Call it through ASSERT_NO_FATAL_FAILURE.
    void StartPlay(const char* pMapId, int x, int y, int nFacing)
    {
        Player().ResetPlayer();
        Enter(pMapId, x, y, nFacing);
        m_pGame->SwitchScreen(kScreenMainGame);
        ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pScreen);
    }

    // One tick of the play screen as the game's timer runs it, the clock moved on by nMs; the screen the
    // tick asks for is opened.
    void TickBy(uint32_t nMs)
    {
        platform::AdvanceVirtualClock(nMs);
        const int nId = m_pScreen->RunTick(++m_pGame->m_nTick, GetTicks());
        if (nId)
            m_pGame->SwitchScreen(static_cast<uint32_t>(nId));
    }

    // The screen opened from the play screen with the hand-over values, as the play screen opens it.
    CGameScreen* OpenFromPlay(uint32_t nScreen, int32_t nValue1, void* pValue2, void* pValue3)
    {
        m_pGame->SwitchScreen(kScreenMainGame);
        CGameScreen* pMain = m_pGame->GetMainGameScreen();
        pMain->m_nHandOver1 = nValue1;
        pMain->m_pHandOver2 = pValue2;
        pMain->m_pHandOver3 = pValue3;
        pMain->m_nHandOver4 = 0;
        pMain->m_bKeepSuspended = 1;
        m_pGame->SwitchScreen(nScreen);
        return m_pGame->m_pCurrentScreen;
    }

    // The NPC services screen of the NPC type, opened from the play screen as a talk opens it.
    CNpcServicesScreen* Visit(const char* pNpcTypeId)
    {
        CNpcType* pNpc = m_pGame->m_npcTypes.FindById(pNpcTypeId);
        EXPECT_NE(pNpc, nullptr) << pNpcTypeId;
        if (!pNpc)
            return nullptr;
        return dynamic_cast<CNpcServicesScreen*>(OpenFromPlay(kScreenNpcServices, 1, pNpc, &m_npcObject));
    }

    static constexpr uint32_t kClockStart = 1000000;
    std::unique_ptr<CGame> m_pGame;
    DemoClockedScreen* m_pScreen = nullptr; // owned by the game
    CMapObject m_npcObject;                 // the NPC's place that the services screen is handed
};

// The demo game with the party in the town on the surface, facing north.
class DemoTownFixture : public DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        Enter("demo_s0201", 5, 7, 0);
    }
};

} // namespace testing_support
