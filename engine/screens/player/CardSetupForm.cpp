/*
 * Tests the player's gold before it writes the opener's hand-over fields, so a null game or a bet
 * too high leaves the opener unchanged.
 */
#include "engine/screens/player/CardSetupForm.h"

#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"

void CCardSetupForm::Setup(CNpcType*) {}

int HandOverToCardGame(CGameScreen& opener, CGame* pGame, CNpcType* pNpcType, int32_t nBet)
{
    if (!pGame || !pGame->GetPlayer()->HasGold(nBet))
        return 0;
    opener.m_nHandOver1 = nBet;
    opener.m_pHandOver2 = pNpcType;
    opener.m_pHandOver3 = nullptr;
    opener.m_bKeepSuspended = 1;
    return static_cast<int>(kScreenCardGame);
}
