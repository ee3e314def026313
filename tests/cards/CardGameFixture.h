#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "engine/screens/cards/CardRules.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/screens/WindowFixture.h"
#include "tests/support/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace card_testing
{

// The waits' clock, set by the tests.
inline uint32_t& ClockNow()
{
    static uint32_t nNow = 0;
    return nNow;
}
inline uint32_t Clock()
{
    return ClockNow();
}

// One game tick, 50 ms later on the waits' clock.
inline void TickGame(CGame& game)
{
    ClockNow() += 50;
    game.OnTimer();
}

// A press and release at the middle of the widget's present rectangle.
inline void TapWidget(CGame& game, const CGameWidget& widget)
{
    const int x = widget.m_nX + widget.m_nWidth / 2;
    const int y = widget.m_nY + widget.m_nHeight / 2;
    game.OnPen(x, y, 1, 0);
    game.OnPen(x, y, 0, 0);
}

// Plays the open match to its end: whenever the player is to play and no card moves or wait runs, the
// first card of the hand is tapped twice (raised, then played).
inline void PlayMatchByTaps(CGame& game, CCardGameScreen& screen)
{
    for (int nStep = 0; nStep < 20000 && !screen.m_bGameOver; ++nStep)
    {
        TickGame(game);
        if (screen.m_nState != kCardStatePlayer || screen.m_moves.GetCount() > 0 || screen.m_bWaiting)
            continue;
        for (int i = 0; i < kCardHandSize; ++i)
        {
            if (screen.m_player.m_apHand[i])
            {
                TapWidget(game, screen.m_playerHand[i]);
                TapWidget(game, screen.m_playerHand[i]);
                break;
            }
        }
    }
}

// Form 14 (the table, 480 x 320) and form 15 (the setup, 200 x 200) for the editor's device kind.
inline std::vector<uint8_t> CardLayout()
{
    using namespace testing_support;
    std::vector<LayoutItemSpec> table = {
        {19, 0, 0, 480, 320},    {120, 210, 115, 60, 80}, {133, 440, 280, 30, 30}, {129, 400, 10, 60, 80},
        {124, 400, 95, 40, 40},  {130, 400, 140, 70, 15}, {128, 400, 210, 60, 80}, {109, 330, 160, 40, 40},
        {131, 330, 200, 60, 15}, {132, 0, 300, 480, 20},  {110, 0, 300, 480, 20},
    };
    const uint16_t opponentHand[] = {115, 116, 117, 118, 119};
    const uint16_t playerHand[] = {108, 111, 112, 113, 114};
    for (int i = 0; i < 5; ++i)
    {
        table.push_back({opponentHand[i], static_cast<uint16_t>(10 + 70 * i), 10, 60, 80});
        table.push_back({playerHand[i], static_cast<uint16_t>(10 + 70 * i), 210, 60, 80});
    }
    for (int i = 0; i < 3; ++i)
    {
        table.push_back({static_cast<uint16_t>(125 + i), static_cast<uint16_t>(10 + 40 * i), 100, 32, 32});
        table.push_back({static_cast<uint16_t>(121 + i), static_cast<uint16_t>(10 + 40 * i), 160, 32, 32});
    }
    std::vector<LayoutItemSpec> setup = {
        {19, 0, 0, 200, 200},   {16, 10, 10, 180, 20},   {134, 10, 40, 20, 20},   {135, 40, 40, 20, 20},
        {136, 70, 40, 20, 20},  {137, 100, 40, 20, 20},  {138, 130, 40, 60, 20},  {752, 10, 70, 180, 20},
        {753, 10, 90, 180, 20}, {754, 10, 110, 180, 20}, {755, 10, 130, 180, 20}, {756, 10, 150, 180, 20},
        {25, 10, 175, 40, 20},  {26, 150, 175, 40, 20},
    };
    return MakeLayoutRecord(
        {{kLayoutFormCardGame, {{4, 480, 320, table}}}, {kLayoutFormCardSetup, {{4, 200, 200, setup}}}});
}

// A game without interface database (so without card pictures) on a dungeon map, with forms 14 and 15,
// a seeded random generator, an NPC "Tova" who plays cards for at most 100 gold, and the game's card
// screen on the test's clock.
class CardGameFixture : public ::testing::Test
{
protected:
    CardGameFixture()
    {
        testing_support::SetLayoutRecord(f.game, CardLayout());
        f.Enter(f.AddMap("test_hall", false));
        f.game.m_pRandom->Seed(1234);
        npc.m_nServices = kNpcServiceCards;
        npc.m_nMaxBet = 100;
        Player().m_nGold = 1000;
        screen = static_cast<CCardGameScreen*>(f.game.m_apScreens[kScreenCardGame]);
        screen->m_pClock = &Clock;
        ClockNow() = 100000;
        table = f.game.m_pCardTable;
    }

    CPlayer& Player() { return *f.game.GetPlayer(); }

    // A match for the bet opened as the play screen opens it, the play screen staying below.
    void OpenMatch(int32_t nBet)
    {
        CMainGameScreen* pMain = f.game.GetMainGameScreen();
        f.game.SwitchScreen(kScreenMainGame);
        ASSERT_EQ(HandOverToCardGame(*pMain, &f.game, &npc, nBet), static_cast<int>(kScreenCardGame));
        f.game.SwitchScreen(kScreenCardGame);
        ASSERT_EQ(f.game.m_pCurrentScreen, screen);
    }

    void Tick() { TickGame(f.game); }
    // Ticks until no card moves and no wait runs, at most the count.
    void Settle(int nMaxTicks = 400)
    {
        for (int i = 0; i < nMaxTicks && (screen->m_moves.GetCount() > 0 || screen->m_bWaiting); ++i)
            Tick();
    }
    void Tap(const CGameWidget& widget) { TapWidget(f.game, widget); }

    // The open message's lines joined by spaces; "<none>" without a message.
    std::string Message() const
    {
        if (screen->m_pModal != &screen->m_messageForm)
            return "<none>";
        std::string text;
        for (const CGameValueArray<CGameTextLine>* pLines :
             {&screen->m_messageText.m_visibleLines, &screen->m_messageText.m_pendingLines})
        {
            for (int i = 0; i < pLines->GetCount(); ++i)
            {
                const std::string line = pLines->GetAt(i)->m_text.GetString();
                if (!line.empty())
                    text += (text.empty() ? "" : " ") + line;
            }
        }
        return text;
    }

    // A side ready for the rules: hp and max hp, no markers, an empty hand.
    void PrepareSide(int nSide, int nHp, int nMaxHp = kCardStartHp)
    {
        CCardSide& side = screen->Side(nSide);
        side.Reset();
        side.m_nHp = nHp;
        side.m_nMaxHp = nMaxHp;
    }
    CCard* Card(int nDeck, const char* pName)
    {
        for (int i = 0; i < kCardsPerDeck; ++i)
            if (std::string(table->GetCard(nDeck, i)->m_pName) == pName)
                return table->GetCard(nDeck, i);
        ADD_FAILURE() << pName;
        return nullptr;
    }
    void Lay(int nSide, int nSlot, CCard* pCard, int nValue)
    {
        screen->Side(nSide).m_markers[nSlot] = CCardMarker{pCard, nValue};
    }

    window_testing::WindowFixture f;
    CNpcType npc;
    CCardGameScreen* screen = nullptr;
    CCardTable* table = nullptr;
};

} // namespace card_testing
