/*
 * Tests the form on which a bet and a deck are chosen before a match. Setup derives the step from
 * the npc's maximum bet and starts at one step; commands then move the bet and switch the four bet
 * buttons. The deck choice is stored in the game and so outlives the form, whereas play and cancel
 * are passed to whichever form opened this one. The last test also covers the hand-over to the
 * card game, which is where the gold is checked.
 */
#include "engine/screens/cards/CardSetupForm.h"

#include "tests/cards/CardGameFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using card_testing::CardGameFixture;

class CardSetupFormTest : public CardGameFixture
{
protected:
    CardSetupFormTest() { form.Attach(&f.game); }

    // Enabled states of raise, lower, maximum and minimum.
    std::vector<bool> Buttons() const
    {
        // The order is that of m_betButtons, so the expected lists below depend on it.
        std::vector<bool> states;
        for (const CGameButton& button : form.m_betButtons)
            states.push_back(button.IsEnabled());
        return states;
    }
    // The first three items are the decks 0 to 2; the fourth is checked while no deck has been
    // chosen.
    std::vector<bool> CheckedDecks() const
    {
        std::vector<bool> states;
        for (const CGameBulletItem& item : form.m_decks)
            states.push_back(item.IsChecked());
        return states;
    }

    // Being a member of the derived class, the form is destroyed before the fixture's game to
    // which it is attached.
    CCardSetupForm form;
};

TEST_F(CardSetupFormTest, TheStepFollowsTheMaximumBet)
{
    struct Case
    {
        uint16_t nMax;
        int nStep;
        std::vector<bool> want;
    };
    // The bet begins at its lowest value, so lower and minimum start disabled. With a maximum of
    // 10 it is also the highest, and all four are off.
    for (const Case& c :
         {Case{100, 10, {true, false, true, false}}, Case{250, 50, {true, false, true, false}},
          Case{300, 50, {true, false, true, false}}, Case{1000, 100, {true, false, true, false}},
          Case{5000, 1000, {true, false, true, false}}, Case{10, 10, {false, false, false, false}},
          Case{5, 10, {false, false, false, false}}})
    {
        // Setup reads the maximum, so it is set first. The form is reused, and each Setup must
        // start over from the new npc.
        npc.m_nMaxBet = c.nMax;
        form.Setup(&npc);
        EXPECT_EQ(form.m_nStep, c.nStep) << c.nMax;
        EXPECT_EQ(form.m_nBet, c.nStep) << c.nMax;
        EXPECT_EQ(Buttons(), c.want) << c.nMax;
    }
}

TEST_F(CardSetupFormTest, BetsMoveByStepsWithinTheBounds)
{
    npc.m_nMaxBet = 100;
    form.Setup(&npc);
    std::vector<int> bets;
    // Each bet is noted before the raise, so the tenth raise happens at 100 and must leave it
    // there.
    for (int i = 0; i < 10; ++i)
    {
        bets.push_back(form.m_nBet);
        form.OnCommand(kCardSetupRaise);
    }
    EXPECT_EQ(bets, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(form.m_nBet, 100);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, false, true}));
    form.OnCommand(kCardSetupLower);
    EXPECT_EQ(form.m_nBet, 90);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true, true}));
    form.OnCommand(kCardSetupMin);
    EXPECT_EQ(form.m_nBet, 10);
    form.OnCommand(kCardSetupLower);
    EXPECT_EQ(form.m_nBet, 10);
    form.OnCommand(kCardSetupMax);
    EXPECT_EQ(form.m_nBet, 100);

    npc.m_nMaxBet = 250;
    form.Setup(&npc);
    form.OnCommand(kCardSetupRaise);
    form.OnCommand(kCardSetupRaise);
    form.OnCommand(kCardSetupRaise);
    form.OnCommand(kCardSetupRaise);
    form.OnCommand(kCardSetupRaise);
    // The step is 50: four raises lead from 50 to 250, and the fifth changes nothing.
    EXPECT_EQ(form.m_nBet, 250);

    // Repositioning keeps the bet.
    form.OnCommand(kCardSetupLower);
    form.Reposition();
    EXPECT_EQ(form.m_nBet, 200);
}

TEST_F(CardSetupFormTest, TheDeckChoiceStaysWithTheGame)
{
    EXPECT_EQ(f.game.m_nCardDeck, -1);
    form.Setup(&npc);
    EXPECT_EQ(CheckedDecks(), (std::vector<bool>{false, false, false, true}));
    form.OnCommand(kCardSetupDecks[1]);
    // The choice reaches the game at once, without waiting for play.
    EXPECT_EQ(f.game.m_nCardDeck, 1);
    EXPECT_EQ(CheckedDecks(), (std::vector<bool>{false, true, false, false}));

    CNpcType other;
    other.m_nMaxBet = 500;
    CCardSetupForm next;
    // A second form for another npc finds the deck in the game, not in the first form.
    next.Attach(&f.game);
    next.Setup(&other);
    EXPECT_TRUE(next.m_decks[1].IsChecked());
    EXPECT_FALSE(next.m_decks[3].IsChecked());
}

TEST_F(CardSetupFormTest, PlayAndCancelGoToTheOpener)
{
    struct RecordingParent : public CGameForm
    {
        int OnCommand(uint16_t nCommand) override
        {
            commands.push_back(nCommand);
            // An arbitrary non-zero answer, by which the test can tell that the opener's result is
            // returned unchanged.
            return nCommand == kCardSetupPlay ? 12 : 0;
        }
        std::vector<uint16_t> commands;
    } parent;
    form.Setup(&npc);
    // Without an opener there is nobody to pass the command to, and the form answers 0, which
    // means no change of screen.
    EXPECT_EQ(form.OnCommand(kCardSetupPlay), 0);
    parent.ShowModal(&form);
    EXPECT_EQ(form.OnCommand(kCardSetupPlay), 12);
    EXPECT_EQ(form.OnCommand(kCardSetupCancel), 0);
    // The first play was sent before ShowModal and is therefore missing from the list.
    EXPECT_EQ(parent.commands, (std::vector<uint16_t>{kCardSetupPlay, kCardSetupCancel}));

    // The caller checks the gold.
    Player().m_nGold = 50;
    CGameScreen* pMain = f.game.GetMainGameScreen();
    // 60 is more than the 50 in the purse and is refused with 0; a bet of exactly 50 is allowed.
    EXPECT_EQ(HandOverToCardGame(*pMain, &f.game, &npc, 60), 0);
    EXPECT_EQ(HandOverToCardGame(*pMain, &f.game, &npc, 50), static_cast<int>(kScreenCardGame));
    EXPECT_EQ(pMain->m_nHandOver1, 50);
    EXPECT_EQ(pMain->m_pHandOver2, &npc);
}

} // namespace
