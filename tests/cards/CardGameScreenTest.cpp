/*
 * Plays the card game on its real screen, with a hand-moved clock in place of real time, and reads
 * the result from the screen's fields. Opening queues the dealing moves, and ticks carry them out
 * until the hands lie. A tap then selects a card, and a second tap on it queues a play move. A
 * landed card starts a wait, and once that has run out the turn passes or, after a combo, stays.
 * Most tests open a match, settle it, put chosen cards, gold or hit points in place where the
 * outcome must be known, and then tick step by step.
 */
#include "engine/screens/cards/CardGameScreen.h"

#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/world/MapObject.h"
#include "tests/cards/CardGameFixture.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/InterfaceDataFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using card_testing::CardGameFixture;

constexpr int P = kCardSidePlayer;
constexpr int O = kCardSideOpponent;
// Goes in through the game's OnKey and brings up the question whether to give up; the match goes
// on until that is answered.
constexpr uint16_t kGiveUpKey = 3007;

class CardGameScreenTest : public CardGameFixture
{
protected:
    // Ticks until the wait after a played card has run out and its effects are over.
    void FinishWait()
    {
        // The wait is measured on the clock and not in ticks, so the clock jumps over the whole
        // length first and the tick after it finds the wait expired.
        ClockNowPass(kCardWaitLength);
        Tick();
    }
    // ClockNow() yields a reference, so adding to it moves the same clock from which m_nWaitStart
    // is taken.
    static void ClockNowPass(uint32_t n) { card_testing::ClockNow() += n; }
    // Ticks until no card moves, without ending a wait.
    void FinishMoves()
    {
        // The bound of 100 keeps a move that does not finish from hanging the run; the caller's
        // next expectation fails instead. After a played card has landed, the screen is left in
        // its wait with m_bWaiting set.
        for (int i = 0; i < 100 && screen->m_moves.GetCount() > 0; ++i)
            Tick();
    }
    // A match whose opponent, after a combo of two, waits out its played card with only pOnlyCard in hand
    // (an empty hand for null).
    void OpponentWaitsAfterACombo(CCard* pOnlyCard)
    {
        OpenMatch(100);
        Settle();
        // The loop variable is a reference to the pointer, so the hand slots themselves are
        // cleared and not copies of them.
        for (CCard*& pCard : screen->m_opponent.m_apHand)
            pCard = nullptr;
        // With a single card in hand the opponent has nothing to choose between, which makes the
        // damage that follows predictable.
        screen->m_opponent.m_apHand[3] = pOnlyCard;
        screen->m_nState = kCardStateOpponent;
        screen->SetCombo(O, 2);
        // The three wait fields belong together. With the start set to now, FinishWait moves the
        // clock exactly to the end of the wait.
        screen->m_bWaiting = 1;
        screen->m_nWaitLength = kCardWaitLength;
        screen->m_nWaitStart = card_testing::ClockNow();
    }
    void Choose(int nSlot)
    {
        // The first tap selects the card and the second plays it. This needs the player's turn, no
        // running moves and a slot that is not selected yet, as on a selected card the first tap
        // would already play.
        Tap(screen->m_playerHand[nSlot]);
        Tap(screen->m_playerHand[nSlot]);
    }

    // A match for 100 of 500 gold (opened as the play screen opens it unless it is open already), played
    // by taps on the first card of the hand, then ended with "Ok", which returns to the opener.
    void PlayMatchToTheEnd(CGameScreen* pOpener = nullptr)
    {
        // The sums below count from this purse: 500 + 100 = 600 after a win, 500 - 100 = 400 after
        // a loss.
        Player().m_nGold = 500;
        if (!pOpener)
        {
            OpenMatch(100);
            pOpener = f.game.GetMainGameScreen();
        }
        card_testing::PlayMatchByTaps(f.game, *screen);
        ASSERT_EQ(screen->m_bGameOver, 1);
        // The cards decide who wins, so the winner is read from the hit points and the gold and
        // the message are checked against it. Either outcome passes as long as all three agree.
        const bool bWon = screen->m_opponent.m_nHp == 0;
        EXPECT_TRUE(bWon || screen->m_player.m_nHp == 0);
        EXPECT_EQ(Player().m_nGold, bWon ? 600u : 400u);
        EXPECT_EQ(Message().rfind(bWon ? "You win!" : "You lost", 0), 0u) << Message();

        Tick();
        // The key handler returns the screen to go to and does not switch by itself, so the switch
        // is made by hand on the next line.
        EXPECT_EQ(screen->OnKey(kMessageKeyUse), static_cast<int>(kScreenBack));
        f.game.SwitchScreen(kScreenBack);
        EXPECT_EQ(f.game.m_pCurrentScreen, pOpener);
        // The same sum as before leaving: neither the extra tick nor the return to the opener may
        // move the bet a second time.
        EXPECT_EQ(Player().m_nGold, bWon ? 600u : 400u);
        EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    }
};

TEST_F(CardGameScreenTest, OpeningDealsTenCardsAlternatelySevenTicksApart)
{
    // A fixed deck makes the pile counts below known: deck 0 holds 55 cards, and five of them go
    // to the player's hand.
    f.game.m_nCardDeck = 0;
    OpenMatch(100);
    ASSERT_EQ(screen->m_moves.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        const CCardMove* pMove = screen->m_moves.GetAt(i);
        // Delays run from 0 for the first card to 63 for the tenth. Even moves go to the player
        // and odd ones to the opponent, so move 3 fills the opponent's slot 1.
        EXPECT_EQ(pMove->m_nDelay, 7 * i);
        EXPECT_EQ(pMove->m_nSide, i % 2 == 0 ? P : O);
        EXPECT_EQ(pMove->m_nSlot, i / 2);
        EXPECT_EQ(pMove->m_bPlay, 0);
    }
    EXPECT_EQ(screen->m_player.m_nDeck, 0);
    // Cards leave the pile when their move is queued, not when they land: 55 - 5 = 50 before a
    // single tick. The count shown and the pile itself must agree.
    EXPECT_EQ(screen->m_playerPile.GetCount(), 50);
    EXPECT_EQ(screen->m_player.m_drawPile.GetCount(), 50);
    EXPECT_EQ(screen->m_player.m_nHp, 40);
    EXPECT_EQ(screen->m_opponent.m_nMaxHp, 40);
    EXPECT_EQ(screen->m_nState, kCardStatePlayer);

    // The first card leaves at once; the second waits its seven ticks.
    Tick();
    EXPECT_TRUE(screen->m_playerHand[0].IsVisible());
    // A tick uses up a frame of a card under way, but only a tick of delay for one still waiting.
    // That is why the second move goes from 7 to 6 and its card stays hidden.
    EXPECT_EQ(screen->m_moves.GetAt(0)->m_nFramesLeft, 6);
    EXPECT_FALSE(screen->m_opponentHand[0].IsVisible());
    EXPECT_EQ(screen->m_moves.GetAt(1)->m_nDelay, 6);

    Settle();
    EXPECT_TRUE(screen->HandsFull());
    for (int i = 0; i < kCardHandSize; ++i)
    {
        // Slots stand 70 apart from x 10 on, so slot 2 lies at 150. At rest a card has y 210; a
        // selected one is raised to 200.
        EXPECT_EQ(screen->m_playerHand[i].m_nX, 10 + 70 * i);
        EXPECT_EQ(screen->m_playerHand[i].m_nY, 210);
        EXPECT_EQ(screen->m_playerHand[i].m_bFaceUp, 1);
        EXPECT_EQ(screen->m_opponentHand[i].m_bFaceUp, 0);
    }
}

TEST_F(CardGameScreenTest, DeckChoiceAndOpeningText)
{
    // -1 means no deck was chosen. The player's deck is then drawn too, and it must differ from
    // the opponent's under each of the seeds.
    f.game.m_nCardDeck = -1;
    for (uint32_t nSeed = 1; nSeed <= 30; ++nSeed)
    {
        f.game.m_pRandom->Seed(nSeed);
        screen->Open(100, &npc, nullptr, 0);
        EXPECT_NE(screen->m_player.m_nDeck, screen->m_opponent.m_nDeck) << nSeed;
        screen->Close();
    }

    // With a chosen deck the opponent may draw the same one, and the opening text has a form of
    // its own for that.
    f.game.m_nCardDeck = 1;
    bool bSawSame = false;
    // Stops at the first seed that gives both sides the same deck. The check of bSawSame after the
    // loop fails if none of the 30 seeds did, so that branch cannot go untested unnoticed.
    for (uint32_t nSeed = 1; nSeed <= 30 && !bSawSame; ++nSeed)
    {
        f.game.m_pRandom->Seed(nSeed);
        screen->Open(100, &npc, nullptr, 0);
        EXPECT_EQ(screen->m_player.m_nDeck, 1);
        const std::string text = screen->m_info.m_value.GetString();
        if (screen->m_opponent.m_nDeck == 1)
        {
            bSawSame = true;
            EXPECT_EQ(text, "You and your opponent both play as a sorcerer.");
        }
        else
            EXPECT_EQ(text.rfind("You play as a sorcerer, while your opponent plays as a ", 0), 0u) << text;
        screen->Close();
    }
    EXPECT_TRUE(bSawSame);
}

TEST_F(CardGameScreenTest, AnEmptiedPileIsRebuiltAndItsCountShown)
{
    f.game.m_nCardDeck = 2;
    OpenMatch(100);
    Settle();
    // Leaves a single card, index 4, in the pile. The shown count is a separate control and has to
    // be set along with it.
    screen->m_player.m_drawPile.Reset();
    screen->m_player.m_drawPile.Add(4);
    screen->m_playerPile.SetCount(1);
    screen->m_player.m_apHand[3] = nullptr;
    screen->DealPlayerCard(3, 0);
    // The last card of the old pile is still dealt, and the refill follows.
    EXPECT_EQ(screen->m_player.m_apHand[3], table->GetCard(2, 4));
    // The new pile is the full deck 2 of 56 cards, without taking off those that still lie in the
    // hands.
    EXPECT_EQ(screen->m_player.m_drawPile.GetCount(), 56);
    EXPECT_EQ(screen->m_playerPile.GetCount(), 56);
}

TEST_F(CardGameScreenTest, FirstTapRaisesAndDescribesSecondPlaysAndTheTurnComesBack)
{
    f.game.m_nCardDeck = 0;
    OpenMatch(100);
    // Taps while cards are dealt are ignored.
    Tap(screen->m_playerHand[2]);
    EXPECT_EQ(screen->m_nSelected, -1);
    Settle();

    // Kept before the play, as the hand slot becomes null when the card lands.
    const CCard* pCard = screen->m_player.m_apHand[2];
    Tap(screen->m_playerHand[2]);
    EXPECT_EQ(screen->m_nSelected, 2);
    EXPECT_EQ(screen->m_playerHand[2].m_nY, 200);
    EXPECT_EQ(std::string(screen->m_info.m_caption.GetString()), pCard->m_pName);
    EXPECT_EQ(screen->m_moves.GetCount(), 0);

    // Tapping another card moves the selection and lowers the first card again, but plays nothing.
    Tap(screen->m_playerHand[4]);
    EXPECT_EQ(screen->m_nSelected, 4);
    EXPECT_EQ(screen->m_playerHand[2].m_nY, 210);
    // Card 2 lost its selection to card 4, so it takes two taps again: one to select it, one to
    // play it.
    Tap(screen->m_playerHand[2]);
    Tap(screen->m_playerHand[2]);
    ASSERT_EQ(screen->m_moves.GetCount(), 1);
    EXPECT_EQ(screen->m_moves.GetAt(0)->m_bPlay, 1);

    FinishMoves();
    // The slot stays empty until the refill, and the card itself now lies on the table.
    EXPECT_EQ(screen->m_player.m_apHand[2], nullptr);
    EXPECT_EQ(screen->m_table.m_pCard, pCard);
    EXPECT_FALSE(screen->m_playerHand[2].IsVisible());
    EXPECT_EQ(screen->m_bWaiting, 1);
    // The wait holds everything back.
    Tick();
    // That tick left the clock where it was, so the wait has not run out and the turn may not
    // pass.
    EXPECT_EQ(screen->m_nState, kCardStatePlayer);

    FinishWait();
    EXPECT_EQ(screen->m_nState, kCardStateOpponent);
    // The tick that ends the wait hands over the turn and also queues the opponent's play, so the
    // move is there without another tick.
    ASSERT_EQ(screen->m_moves.GetCount(), 1);
    EXPECT_EQ(screen->m_moves.GetAt(0)->m_nSide, O);
    // The opponent's card turns face up as soon as it is being played.
    EXPECT_EQ(screen->m_opponentHand[screen->m_moves.GetAt(0)->m_nSlot].m_bFaceUp, 1);

    Settle();
    EXPECT_EQ(screen->m_nState, kCardStatePlayer);
    EXPECT_EQ(screen->m_nSelected, -1);
    // Which cards the opponent plays is not fixed here, so an ended match is accepted in place of
    // full hands.
    EXPECT_TRUE(screen->HandsFull() || screen->m_bGameOver);
}

TEST_F(CardGameScreenTest, AComboLetsThePlayerPlayAgainWithTheMultiplier)
{
    f.game.m_nCardDeck = 0;
    OpenMatch(100);
    Settle();
    screen->m_player.m_apHand[0] = table->GetCard(0, 8); // "War cry"
    screen->m_player.m_apHand[1] = table->GetCard(0, 0); // "Slash"
    // The slot control keeps its own card apart from m_apHand, so both are changed together;
    // otherwise the screen would show a card other than the one played.
    screen->m_playerHand[0].SetCard(screen->m_player.m_apHand[0], 1);
    screen->m_playerHand[1].SetCard(screen->m_player.m_apHand[1], 1);

    Choose(0);
    FinishMoves();
    FinishWait();
    // After the wait the turn would normally go to the opponent; the combo keeps it with the
    // player.
    EXPECT_EQ(screen->m_nState, kCardStatePlayer);
    EXPECT_EQ(screen->m_bCombo, 1);

    Choose(1);
    ASSERT_EQ(screen->m_moves.GetCount(), 1);
    FinishMoves();
    // "Slash" inflicts 2, doubled by the combo to 4: 40 - 4 = 36. Playing one card uses up the
    // combo.
    EXPECT_EQ(screen->m_opponent.m_nHp, 36);
    EXPECT_EQ(screen->m_bCombo, 0);
}

TEST_F(CardGameScreenTest, TheOpponentsExtraCardAfterItsComboHasNoMultiplier)
{
    OpponentWaitsAfterACombo(table->GetCard(0, 0)); // "Slash"
    FinishWait();
    // The opponent's combo is cleared as the wait ends, before its extra card takes effect.
    // "Slash" therefore inflicts its plain 2 and the player drops to 38, not 36.
    EXPECT_EQ(screen->m_bCombo, 0);
    FinishMoves();
    EXPECT_EQ(screen->m_player.m_nHp, 38);
}

TEST_F(CardGameScreenTest, AnOpponentComboWithAnEmptyHandPassesTheTurn)
{
    OpponentWaitsAfterACombo(nullptr);
    FinishWait();
    // With no card left to play, the extra turn is dropped instead of holding up the match.
    EXPECT_EQ(screen->m_nState, kCardStatePlayer);
    EXPECT_EQ(screen->m_bCombo, 0);
    Settle();
    EXPECT_TRUE(screen->HandsFull());
}

TEST_F(CardGameScreenTest, TheEndPaysTheBetOnceAndPassesAnHour)
{
    struct Case
    {
        bool bWin;
        uint32_t nGold;
        const char* pText;
        uint32_t nWantGold;
    };
    // The bet is 100. A win adds it, 150 to 250, while the text names 200, both stakes together. A
    // loss takes it, 150 to 50, but a purse of 60 stops at 0, since the unsigned gold would
    // otherwise wrap round.
    for (const Case& c :
         {Case{true, 150, "You win! The bet is yours, 200", 250},
          Case{false, 150, "You lost your bet, 100", 50}, Case{false, 60, "You lost your bet, 100", 0}})
    {
        Player().m_nGold = 1000;
        OpenMatch(100);
        Settle();
        // Set after opening, so that the purse can be smaller than the bet when the match ends.
        Player().m_nGold = c.nGold;
        const uint32_t nMinutes = f.game.GetMainGameScreen()->GetMinutes();
        if (c.bWin)
            screen->Win();
        else
            screen->Lose();
        // The first end decides.
        screen->Win();
        screen->Lose();
        EXPECT_EQ(Player().m_nGold, c.nWantGold) << c.pText;
        EXPECT_EQ(Message().rfind(c.pText, 0), 0u) << Message();
        // Sixty minutes pass once, although three ends were called.
        EXPECT_EQ(f.game.GetMainGameScreen()->GetMinutes(), nMinutes + 60);
        EXPECT_EQ(screen->m_bGameOver, 1);
        EXPECT_EQ(screen->OnCommand(1), static_cast<int>(kScreenBack));
        f.game.SwitchScreen(kScreenBack);
        EXPECT_EQ(f.game.m_pCurrentScreen, f.game.GetMainGameScreen());
    }
}

TEST_F(CardGameScreenTest, GivingUpAsksFirstAndNoLeavesTheMatch)
{
    Player().m_nGold = 300;
    OpenMatch(100);
    Settle();
    f.game.OnKey(kGiveUpKey);
    EXPECT_EQ(Message(), "Do you want to give up?");
    // 8 answers no and 4 answers yes. Both return 0, so the match screen stays up either way.
    EXPECT_EQ(screen->OnCommand(8), 0);
    EXPECT_EQ(screen->m_pModal, nullptr);
    EXPECT_EQ(screen->m_bGameOver, 0);
    EXPECT_TRUE(screen->HandsFull());

    f.game.OnKey(kGiveUpKey);
    EXPECT_EQ(screen->OnCommand(4), 0);
    EXPECT_EQ(screen->m_bGameOver, 1);
    // Giving up costs the bet just as a lost match does: 300 - 100 = 200.
    EXPECT_EQ(Player().m_nGold, 200u);
    EXPECT_EQ(Message().rfind("You lost your bet, 100", 0), 0u) << Message();
}

TEST_F(CardGameScreenTest, RepositionKeepsHandsSelectionAndInfo)
{
    OpenMatch(100);
    Settle();
    Tap(screen->m_playerHand[1]);
    const std::string caption = screen->m_info.m_caption.GetString();
    screen->Reposition();
    // The raised position has to survive the new layout, which would otherwise put all five cards
    // back at y 210.
    EXPECT_EQ(screen->m_playerHand[1].m_nY, 200);
    EXPECT_EQ(screen->m_playerHand[0].m_nY, 210);
    EXPECT_EQ(std::string(screen->m_info.m_caption.GetString()), caption);
    for (int i = 0; i < kCardHandSize; ++i)
    {
        EXPECT_TRUE(screen->m_playerHand[i].IsVisible());
        EXPECT_EQ(screen->m_playerHand[i].m_pCard, screen->m_player.m_apHand[i]);
        EXPECT_EQ(screen->m_opponentHand[i].m_bFaceUp, 0);
    }
}

// Without card pictures in the interface database the match still runs to its end.
TEST_F(CardGameScreenTest, AWholeMatchByTapsPaysTheWinnerAndReturns)
{
    PlayMatchToTheEnd();
}

TEST_F(CardGameScreenTest, AMatchAskedOfTheNpcServicesReturnsThere)
{
    CMapObject npcObject;
    Player().m_nGold = 500;
    CGameScreen* pMain = f.game.GetMainGameScreen();
    f.game.SwitchScreen(kScreenMainGame);
    // The services screen takes its npc from these hand-over fields, so they are filled before the
    // switch.
    pMain->m_nHandOver1 = 1;
    pMain->m_pHandOver2 = &npc;
    pMain->m_pHandOver3 = &npcObject;
    pMain->m_nHandOver4 = 0;
    pMain->m_bKeepSuspended = 1;
    f.game.SwitchScreen(kScreenNpcServices);
    // The services screen has no layout in this game.
    testing_support::ExpectDebugHalts(1, testing::Message() << "the services screen without its layout");
    CGameScreen* pServices = f.game.m_pCurrentScreen;
    ASSERT_NE(pServices, nullptr);
    pServices->OnCommand(kNpcCommandCards);
    // The cast gives null if another form was opened, and the assertion then ends the test before
    // the form is used.
    auto* pSetup = dynamic_cast<CCardSetupForm*>(pServices->m_pModal);
    ASSERT_NE(pSetup, nullptr);
    // Raises the bet to the npc's maximum of 100, the sum PlayMatchToTheEnd reckons with.
    pSetup->OnCommand(kCardSetupMax);
    const int nScreen = pSetup->OnCommand(kCardSetupPlay);
    ASSERT_EQ(nScreen, static_cast<int>(kScreenCardGame));
    f.game.SwitchScreen(static_cast<uint32_t>(nScreen));
    ASSERT_EQ(f.game.m_pCurrentScreen, screen);
    EXPECT_EQ(screen->m_nBet, 100);
    EXPECT_EQ(screen->m_pNpcType, &npc);
    // Passing the opener keeps the helper from opening a second match and makes it expect the
    // return to the services screen.
    PlayMatchToTheEnd(pServices);
}

// The interface database of the game holds the screen's and the cards' pictures (marked pictures whose
// width is the record - 3000, wider than the surface).
class CardGamePicturesTest : public CardGameScreenTest
{
protected:
    CardGamePicturesTest()
    {
        std::vector<testing_support::PdbRecordBytes> records = testing_support::CompleteInterfaceRecords();
        // Holds the ids already present, so that a picture which is part of the complete records
        // is not added twice.
        std::set<uint16_t> ids;
        for (const auto& record : records)
            ids.insert(record.id);
        std::vector<uint16_t> wanted = {3048, 3049, 3050, 3051, 3052, 3053,
                                        3054, 3055, 3056, 3057, 3655, 3656};
        // The ids run in blocks of 30 for each deck with 25 in use: deck 1 has 3600 to 3624, deck
        // 2 ends at 3654.
        for (int d = 0; d < kCardDeckCount; ++d)
            for (int i = 0; i < kCardsPerDeck; ++i)
                wanted.push_back(static_cast<uint16_t>(3570 + 30 * d + i));
        for (uint16_t nId : wanted)
            if (ids.insert(nId).second)
                records.push_back({nId, testing_support::MakeMarkedPicture(nId)});
        // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(testing_support::WriteInterfaceDatabase(records));
        // Closed and opened again under the same name so that the game reads the records just
        // written.
        f.game.m_InterfaceDb.Close();
        EXPECT_TRUE(f.game.m_InterfaceDb.Open(kInterfaceDatabaseName));
    }
};

TEST_F(CardGamePicturesTest, CardsShowTheirPicturesUntilTheScreenCloses)
{
    f.game.m_nCardDeck = 1;
    OpenMatch(100);
    Settle();
    const CCard* pCard = screen->m_player.m_apHand[0];
    ASSERT_NE(pCard->GetPicture(), nullptr);
    EXPECT_EQ(screen->m_playerHand[0].m_pCardPicture, pCard->GetPicture());
    // Instant and combo cards share a frame; a card with neither flag gets the marker frame.
    EXPECT_EQ(screen->m_playerHand[0].m_pFrame,
              screen->m_apPictures[(pCard->m_nKind & (kCardInstant | kCardCombo))
                                       ? CCardGameScreen::kPicInstantFrame
                                       : CCardGameScreen::kPicMarkerFrame]);
    // Face down, a card shows the back of its deck, found by adding the deck number to kPicBack0,
    // so the backs must stay in deck order.
    EXPECT_EQ(screen->m_opponentHand[0].m_pFrame,
              screen->m_apPictures[CCardGameScreen::kPicBack0 + screen->m_opponent.m_nDeck]);
    EXPECT_EQ(screen->m_opponentHand[0].m_pCardPicture, nullptr);
    screen->Close();
    // Closing drops the pictures but not the cards, so the card can still be asked and must answer
    // null.
    EXPECT_EQ(pCard->GetPicture(), nullptr);
    EXPECT_EQ(screen->m_apPictures[CCardGameScreen::kPicTable], nullptr);
}

TEST_F(CardGamePicturesTest, AWholeMatchWithPicturesRunsToItsEnd)
{
    PlayMatchToTheEnd();
}

} // namespace
