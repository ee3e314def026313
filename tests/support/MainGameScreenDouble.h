#pragma once
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"

namespace testing_support
{

// Puts the screen (a test double; the game owns it) in place of the main game screen of a game that Init
// started. The renderer then draws into the new screen's view, not into the deleted one's, and no current
// screen is left pointing at the deleted screen.
inline void ReplaceMainGameScreen(CGame& game, CMainGameScreen* pScreen)
{
    if (game.m_pCurrentScreen == game.m_pMainGameScreen)
        game.m_pCurrentScreen = nullptr;
    delete game.m_pMainGameScreen;
    pScreen->m_pGame = &game;
    game.m_pMainGameScreen = pScreen;
    if (game.m_pSurface)
    {
        game.m_pSurface->BindRenderer();
        game.m_pSurface->ResetView();
    }
}

// Puts the screen (the game owns it) into the game's screen table at the id, deleting the one there.
inline CGameScreen* ReplaceScreen(CGame& game, uint32_t nId, CGameScreen* pScreen)
{
    if (game.m_pCurrentScreen == game.m_apScreens[nId])
        game.m_pCurrentScreen = nullptr;
    delete game.m_apScreens[nId];
    game.m_apScreens[nId] = pScreen;
    return pScreen;
}

} // namespace testing_support
