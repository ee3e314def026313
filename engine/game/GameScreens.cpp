#include "engine/game/GameScreens.h"

#include "engine/game/Game.h"

void CGameScreen::Attach(CGame* pGame)
{
    m_pGame = pGame;
    m_pSurface = pGame ? pGame->m_pSurface : nullptr;
    m_pFont = pGame ? pGame->m_pGameFont : nullptr;
    m_pDataDb = pGame ? &pGame->m_InterfaceDb : nullptr;
}

void CGameScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    m_nHandOver1 = nValue1;
    m_pHandOver2 = pValue2;
    m_pHandOver3 = pValue3;
    m_nHandOver4 = nValue4;
    m_nOpenTick = m_pGame ? m_pGame->m_nTick : 0;
    m_nInputTick = m_nOpenTick;
}

void CGameScreen::Close()
{
    m_bKeepSuspended = 0;
}

void CGameScreen::Resume()
{
    Draw();
    m_nInputTick = m_pGame ? m_pGame->m_nTick : 0;
}
