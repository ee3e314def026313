#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <cstdint>

class CGame;
class CGameScreen;
class CNpcType;

// Commands of the play and cancel buttons, passed on to the opener.
constexpr uint16_t kCardSetupPlay = 25;
constexpr uint16_t kCardSetupCancel = 26;

// Layout form and keys of the card game setup.
constexpr int kLayoutFormCardSetup = 15;
constexpr uint16_t kCardSetupKeyFrame = 19;
constexpr uint16_t kCardSetupKeyBetCaption = 16;
constexpr uint16_t kCardSetupRaise = 134;
constexpr uint16_t kCardSetupLower = 135;
constexpr uint16_t kCardSetupMax = 136;
constexpr uint16_t kCardSetupMin = 137;
constexpr uint16_t kCardSetupKeyBet = 138;
constexpr uint16_t kCardSetupKeyDeckCaption = 752;
// Deck items: warrior, sorcerer, necromancer, random.
constexpr uint16_t kCardSetupDecks[4] = {753, 754, 755, 756};

// Chooses the bet and the deck before a card match.
class CCardSetupForm : public CGameForm
{
public:
    // Builds again with the same NPC type and keeps the bet.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    void CloseForm() override
    {
        CGameForm::CloseForm();
        m_pNpcType = nullptr;
    }
    int OnTimer(uint32_t nTick) override;

    void Setup(CNpcType* pNpcType);
    void RaiseBet();
    void LowerBet();
    void MaxBet();
    void MinBet();
    void UpdateButtons();
    void ShowBet();

    int32_t m_nBet = 0; // read by the caller after command 25
    int32_t m_nMaxBet = 0;
    int32_t m_nStep = 0; // also the smallest bet
    CGameFrame m_frame;
    CGameLabel m_betCaption;
    CGameButton m_betButtons[4]; // raise, lower, maximum, minimum
    CGameLabel m_bet;
    CGameLabel m_deckCaption;
    CGameBulletItem m_decks[4];
    CGameButton m_play;
    CGameButton m_cancel;
    CNpcType* m_pNpcType = nullptr;

private:
    void Build();
    bool Place(CGameWidget& widget, uint16_t nKey) { return PlaceWidget(widget, kLayoutFormCardSetup, nKey); }
    void CheckDeck(int nChoice);
    void AfterBetChange();
};

// After the setup's play command: when the player has the bet in gold, fills the opener's hand-over values
// (bet, NPC type, none), keeps the opener on the screen stack and gives the card game's screen id; else 0,
// and the opener says "You don't have enough money.".
int HandOverToCardGame(CGameScreen& opener, CGame* pGame, CNpcType* pNpcType, int32_t nBet);
