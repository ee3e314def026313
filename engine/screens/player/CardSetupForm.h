#pragma once
#include "engine/ui/GameForm.h"

#include <cstdint>

class CGame;
class CGameScreen;
class CNpcType;

// Commands of the play and cancel buttons, passed on to the opener.
constexpr uint16_t kCardSetupPlay = 25;
constexpr uint16_t kCardSetupCancel = 26;

// Chooses the bet and the deck before a card match.
class CCardSetupForm : public CGameForm
{
public:
    void Setup(CNpcType* pNpcType);

    int32_t m_nBet = 0; // read by the caller after command 25
};

// After the setup's play command: when the player has the bet in gold, fills the opener's hand-over values
// (bet, NPC type, none), keeps the opener on the screen stack and gives the card game's screen id; else 0,
// and the opener says "You don't have enough money.".
int HandOverToCardGame(CGameScreen& opener, CGame* pGame, CNpcType* pNpcType, int32_t nBet);
