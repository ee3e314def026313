#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/World.h"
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

// A game on the starter kit's worlds, the demo world current, with a play screen on the test's clock.
class DemoGameFixture : public testing::Test
{
protected:
    void SetUp() override
    {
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

    std::unique_ptr<CGame> m_pGame;
    DemoClockedScreen* m_pScreen = nullptr; // owned by the game
};

} // namespace testing_support
