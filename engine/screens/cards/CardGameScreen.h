#pragma once
#include "engine/base/GameArray.h"
#include "engine/game/GameScreens.h"
#include "engine/screens/cards/CardRules.h"
#include "engine/ui/AnimationWidgets.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/CardWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class CNpcType;

// Layout form and keys of the card game.
constexpr int kLayoutFormCardGame = 14;
constexpr uint16_t kCardKeyPanel = 19;
constexpr uint16_t kCardKeyTable = 120;
constexpr uint16_t kCardKeyGiveUp = 133;
constexpr uint16_t kCardKeyOpponentPile = 129;
constexpr uint16_t kCardKeyOpponentHand[kCardHandSize] = {115, 116, 117, 118, 119};
constexpr uint16_t kCardKeyOpponentFace = 124;
constexpr uint16_t kCardKeyOpponentHp = 130;
constexpr uint16_t kCardKeyOpponentMarkers[kCardMarkerSlots] = {125, 126, 127};
constexpr uint16_t kCardKeyPlayerPile = 128;
constexpr uint16_t kCardKeyPlayerHand[kCardHandSize] = {108, 111, 112, 113, 114};
constexpr uint16_t kCardKeyPlayerFace = 109;
constexpr uint16_t kCardKeyPlayerHp = 131;
constexpr uint16_t kCardKeyPlayerMarkers[kCardMarkerSlots] = {121, 122, 123};
constexpr uint16_t kCardKeyFrame = 132;
constexpr uint16_t kCardKeyInfo = 110;

// Turn states of a match.
constexpr int kCardStatePlayer = 1;
constexpr int kCardStateOpponent = 2;
// Hit points both sides start with.
constexpr int kCardStartHp = 40;
// Milliseconds of the pause after a played card.
constexpr uint32_t kCardWaitLength = 1000;

// A pile that draws nothing while it has neither a card nor an empty picture.
class CCardScreenPile : public CGameCardPile
{
public:
    void Draw() override;
};

// Screen 12: a card match between the player and an NPC for a bet.
class CCardGameScreen : public CGameScreen
{
public:
    // Pictures of the screen, in the order they are loaded.
    enum EPicture
    {
        kPicTable,
        kPicBack0,
        kPicBack1,
        kPicBack2,
        kPicMarkerFrame,
        kPicInstantFrame,
        kPicEmptyPile,
        kPicEmptyMarker,
        kPicOverlayA,
        kPicOverlayB,
        kPicGiveUp,
        kPicGiveUpPressed,
        kPictureCount
    };

    CCardGameScreen();
    ~CCardGameScreen() override;

    void Reposition() override;
    void Attach(CGame* pGame) override;
    int OnCommand(uint16_t nCommand) override;
    int OnTimer(uint32_t nTick) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;

    // Rule operations; a side is kCardSidePlayer or kCardSideOpponent, the defender the other one.
    CCardSide& Side(int nSide) { return nSide == kCardSidePlayer ? m_player : m_opponent; }
    void DealDamage(int nAmount, int nAttacker);
    void DamageHp(int nAmount, int nAttacker, int bBoost);
    void DamageDefence(int* pAmount, int nAttacker);
    void Heal(int nAmount, int nSide);
    void RaiseMaxHp(int nAmount, int nSide);
    void AddMarker(CCard* pCard, int nSide, int nExtra);
    void RemoveRandomMarker(int nSide);
    void RemoveAllMarkers(int nSide);
    void SetCombo(int nSide, int nMultiplier);
    bool IsHpLow(int nSide) const;
    bool AreMarkersFull(int nSide) const;
    void BoostPlayerDamage(int* pAmount) { RunMarkers(kCardSidePlayer, kCardModeOutgoing, pAmount); }
    void BoostOpponentDamage(int* pAmount) { RunMarkers(kCardSideOpponent, kCardModeOutgoing, pAmount); }
    void ReducePlayerDamage(int* pAmount) { RunMarkers(kCardSidePlayer, kCardModeIncoming, pAmount); }
    void ReduceOpponentDamage(int* pAmount) { RunMarkers(kCardSideOpponent, kCardModeIncoming, pAmount); }
    void RunPlayerMarkers() { RunTurn(kCardSidePlayer); }
    void RunOpponentMarkers() { RunTurn(kCardSideOpponent); }
    void ExpirePlayerMarkers() { Expire(kCardSidePlayer); }
    void ExpireOpponentMarkers() { Expire(kCardSideOpponent); }

    // Display operations the rules call.
    void ShowPlayerHp() { ShowHp(kCardSidePlayer); }
    void ShowOpponentHp() { ShowHp(kCardSideOpponent); }
    void ShowPlayerMarkers() { ShowMarkers(kCardSidePlayer); }
    void ShowOpponentMarkers() { ShowMarkers(kCardSideOpponent); }
    void FlashPlayerHit() { FlashHit(m_playerFace); }
    void FlashOpponentHit() { FlashHit(m_opponentFace); }
    // The icon of the marker slot, on either side.
    void FlashMarkerHit(const CCardMarker* pMarker);
    void FlashMarkerTurn(const CCardMarker* pMarker);
    void Win();
    void Lose();

    // Turn and table.
    void Layout();
    void DealCards();
    void DealPlayerCard(int nSlot, int nDelay) { DealCard(kCardSidePlayer, nSlot, nDelay); }
    void DealOpponentCard(int nSlot, int nDelay) { DealCard(kCardSideOpponent, nSlot, nDelay); }
    void PlayPlayerCard(int nSlot);
    void ChooseOpponentCard();
    void PlayOpponentCard(int nSlot);
    void OnHandCard(int nSlot);
    void OnPlayerMarker(uint16_t nCommand);
    void OnOpponentMarker(uint16_t nCommand);
    void ShowCardInfo(const CCard* pCard, int nTurns);
    void ResolvePlayedCard(CCardMove* pMove);
    void ClearFlashes();
    void ShowMessage(const char* pText, uint32_t nMask);
    bool HandsFull() const;

    int32_t m_nState = kCardStatePlayer;
    int32_t m_bGameOver = 0;
    // Owned; null when missing from the interface database. A null follows as the give-up button's
    // disabled picture.
    CPicture* m_apPictures[kPictureCount + 1] = {};
    CCardPictures m_cardPictures;

    CGamePanel m_panel;
    CGameButton m_giveUp;
    CGameCard m_opponentHand[kCardHandSize];
    CGamePicture m_opponentFace;
    CGameLabel m_opponentHp;
    CGameStateIcon m_opponentMarkers[kCardMarkerSlots];
    CCardScreenPile m_opponentPile;
    CCardSide m_opponent;
    int32_t m_nOpponentPileX = 0;
    int32_t m_nOpponentPileY = 0;
    int32_t m_anOpponentRestX[kCardHandSize] = {};
    int32_t m_anOpponentRestY[kCardHandSize] = {};

    CGameCard m_playerHand[kCardHandSize];
    CGamePicture m_playerFace;
    CGameLabel m_playerHp;
    CGameStateIcon m_playerMarkers[kCardMarkerSlots];
    CCardScreenPile m_playerPile;
    CCardSide m_player;
    int32_t m_nPlayerPileX = 0;
    int32_t m_nPlayerPileY = 0;
    int32_t m_anPlayerRestX[kCardHandSize] = {};
    int32_t m_anPlayerRestY[kCardHandSize] = {};

    CCardScreenPile m_table;
    CGameFrame m_frame;
    CGameValueLine m_info;
    CGameArray<CCardMove> m_moves{4}; // owned
    CNpcType* m_pNpcType = nullptr;
    CCardTable* m_pCardTable = nullptr; // the game's
    int32_t m_nBet = 0;
    int32_t m_nSelected = -1; // the player's selected hand slot
    int32_t m_bWaiting = 0;
    uint32_t m_nWaitStart = 0;
    uint32_t m_nWaitLength = 0;
    int32_t m_bCombo = 0;
    int32_t m_nComboMultiplier = 1;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;
    // Set while a reflected strike is dealt.
    int32_t m_bReflecting = 0;
    // The millisecond clock of the waits (GetTicks; tests drive their own).
    uint32_t (*m_pClock)() = nullptr;

private:
    void Place(CGameWidget& widget, uint16_t nKey) { PlaceWidget(widget, kLayoutFormCardGame, nKey); }
    void LoadScreenPictures();
    void DeleteScreenPictures();
    void DealCard(int nSide, int nSlot, int nDelay);
    void PlayCard(int nSide, int nSlot);
    void RunMarkers(int nSide, int nMode, int* pAmount);
    void RunTurn(int nSide);
    void Expire(int nSide);
    void ShowHp(int nSide);
    void ShowMarkers(int nSide);
    void FlashHit(CGamePicture& face);
    CGameStateIcon* MarkerIcon(const CCardMarker* pMarker);
    void LowerPlayerHand();
    void AdvanceMoves();
    void AfterWait();
    void EndMatch(bool bWon);
    uint32_t Now() const;
};
