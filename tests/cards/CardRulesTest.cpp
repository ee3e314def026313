/*
 * Checks what single cards do, without playing a match: no moves, taps or waits are involved. Each
 * test gives both sides their hit points, lays markers straight into slots, and then resolves a
 * card, deals damage or runs a side's markers. The outcome is read from the hit points and marker
 * values left on the two sides. The same card table is also asked for its shuffled piles, picture
 * ids, description texts and the rates by which the opponent weighs its cards.
 */
#include "engine/screens/cards/CardRules.h"

#include "engine/base/GameString.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "tests/cards/CardGameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using card_testing::CardGameFixture;

constexpr int P = kCardSidePlayer;
constexpr int O = kCardSideOpponent;

class CardRulesTest : public CardGameFixture
{
protected:
    // Both sides start each test at 40 hit points; tests that need other values prepare the side
    // again.
    CardRulesTest()
    {
        PrepareSide(P, 40);
        PrepareSide(O, 40);
    }
    void Play(CCard* pCard, int nSide, int nMultiplier = 1)
    {
        // Play mode is given a scratch value whose result the tests do not read; rate mode gets
        // null in its place.
        int nScratch = 0;
        table->ResolveCard(screen, pCard, nSide, kCardModePlay, &nScratch, nullptr, nMultiplier);
    }
    // Hides the fixture's Player(), which is the one with the gold. In these tests the name means
    // the player's side of the card table.
    CCardSide& Player() { return screen->m_player; }
    CCardSide& Opponent() { return screen->m_opponent; }
};

TEST_F(CardRulesTest, FreshPilesHoldEachIndexAsOftenAsItsCopies)
{
    struct Case
    {
        int nDeck;
        int nSize;
    };
    // The sizes are the sums of the copies in each deck, so a changed copy count has to be carried
    // over here too.
    for (const Case& c : {Case{0, 55}, Case{1, 54}, Case{2, 56}})
    {
        CGameValueArray<int> pile(4);
        table->FillDeck(c.nDeck, &pile);
        ASSERT_EQ(pile.GetCount(), c.nSize) << c.nDeck;
        std::vector<int> counts(kCardsPerDeck, 0);
        // Stays true only while no index is smaller than the one before it. A pile filled card by
        // card but not shuffled would end with it true.
        bool bSorted = true;
        for (int i = 0; i < pile.GetCount(); ++i)
        {
            const int n = *pile.GetAt(i);
            // Ends the test before an index outside the deck could be used on counts.
            ASSERT_TRUE(n >= 0 && n < kCardsPerDeck);
            ++counts[n];
            bSorted = bSorted && (i == 0 || *pile.GetAt(i - 1) <= n);
        }
        for (int i = 0; i < kCardsPerDeck; ++i)
            EXPECT_EQ(counts[i], table->GetCard(c.nDeck, i)->m_nCopies) << c.nDeck << " " << i;
        EXPECT_FALSE(bSorted) << "deck " << c.nDeck << " not shuffled";
    }
}

TEST_F(CardRulesTest, PictureIdsFollowTheDeviceKind)
{
    struct Case
    {
        int nKind;
        int nDeck;
        int nIndex;
        int nWant;
    };
    // For kind 4 the ids go in blocks of 30: 3570 + 30 * 1 + 24 = 3624. For the other kinds here
    // they follow without gaps from 3952: 3952 + 25 * 2 + 24 = 4026.
    for (const Case& c : {Case{4, 0, 0, 3570}, Case{4, 1, 24, 3624}, Case{4, 2, 3, 3633}, Case{2, 0, 0, 3952},
                          Case{13, 1, 0, 3977}, Case{16, 2, 24, 4026}})
    {
        f.game.m_nDeviceKind = c.nKind;
        // The ids are settled while the table is built, so each case sets the device kind first
        // and builds a table of its own.
        CCardTable cards;
        cards.BuildDefaults(&f.game);
        EXPECT_EQ(cards.GetCard(c.nDeck, c.nIndex)->m_nPictureId, c.nWant) << c.nKind;
    }
    f.game.m_nDeviceKind = kDeviceKindEditor;
    // Three decks of 25 cards: deck 3 and index 25 are the first values past the end and give
    // null.
    EXPECT_EQ(table->GetCard(3, 0), nullptr);
    EXPECT_EQ(table->GetCard(0, 25), nullptr);
}

TEST_F(CardRulesTest, DescriptionsFillValuesAndTurns)
{
    struct Case
    {
        int nDeck;
        const char* pName;
        // -1 takes the card's own number, as for "Bleeding" with 3; any other value is shown in
        // its place, as for a marker that has already run for a while.
        int nTurns;
        const char* pWant;
    };
    for (const Case& c : {
             Case{0, "Bleeding", -1, "Inflicts 1 damage and enemy loses 3 Hp per turn. Turns:\v3."},
             Case{0, "Tower shield", 5, "20% damage reduction per turn. Durability:\v5\vHp."},
             Case{0, "Block", -1, "50% damage resistance. Turns:\v2."},
             Case{0, "Slash", -1, "Inflicts 2 damage to the enemy."},
             Case{2, "Fang", -1, "Inflicts 6 damage for suffering 3 damage."},
             Case{2, "Bone wall", 4, "Defensive bone wall. Hp:\v4."},
             Case{0, "Rejuvenate", 3, "Heals half of the missing Hp."},
         })
    {
        CGameString text;
        Card(c.nDeck, c.pName)->FormatText(text, c.nTurns);
        EXPECT_EQ(std::string(text.GetString()), c.pWant) << c.pName;
    }
}

TEST_F(CardRulesTest, StrikesMeetDefenceAndIncomingMarkers)
{
    CCard* kite = Card(0, "Kite shield");
    CCard* block = Card(0, "Block");
    CCard* air = Card(1, "Aura of air");
    CCard* berzerk = Card(0, "Berzerk");
    CCard* fire = Card(1, "Aura of fire");
    struct Case
    {
        const char* pWhat;
        CCard* pDefenderMarker;
        int nMarkerValue;
        int nDamage;
        bool bPiercing; // straight to hit points, as "Backstab"
        int nWantOpponentHp;
        // What is left of the marker after the strike; shields wear down by what they absorb,
        // while the other markers here keep their value.
        int nWantMarkerValue;
        int nWantPlayerHp;
    };
    for (const Case& c : {
             Case{"kite absorbs 5", kite, 12, 5, false, 40, 7, 40},
             Case{"kite lets 3 of 15 through", kite, 12, 15, false, 37, 0, 40},
             Case{"kite only absorbs its share of a piercing hit", kite, 12, 5, true, 36, 11, 40},
             Case{"block halves a piercing hit", block, 2, 5, true, 37, 2, 40},
             Case{"block leaves 1 at 1", block, 2, 1, true, 39, 2, 40},
             Case{"aura of air takes 1 to 0", air, 4, 1, true, 40, 4, 40},
             Case{"berzerk turns 3 into 2", berzerk, 2, 3, true, 38, 2, 40},
             Case{"berzerk turns 10 into 13", berzerk, 2, 10, true, 27, 2, 40},
             Case{"aura of fire reflects at least 1", fire, 4, 1, true, 39, 4, 39},
             Case{"aura of fire reflects a quarter", fire, 4, 8, false, 32, 4, 38},
         })
    {
        // Prepared anew for each case, so that markers and lost hit points of the last one do not
        // carry over.
        PrepareSide(P, 40);
        PrepareSide(O, 40);
        Lay(O, 0, c.pDefenderMarker, c.nMarkerValue);
        // The side passed is the one that strikes; the damage falls on the other.
        if (c.bPiercing)
            screen->DamageHp(c.nDamage, P, 1);
        else
            screen->DealDamage(c.nDamage, P);
        EXPECT_EQ(Opponent().m_nHp, c.nWantOpponentHp) << c.pWhat;
        EXPECT_EQ(Opponent().m_markers[0].m_nValue, c.nWantMarkerValue) << c.pWhat;
        EXPECT_EQ(Player().m_nHp, c.nWantPlayerHp) << c.pWhat;
    }
}

TEST_F(CardRulesTest, TwoAurasOfFireReflectOnceAndEnd)
{
    CCard* fire = Card(1, "Aura of fire");
    Lay(P, 0, fire, 4);
    Lay(O, 0, fire, 4);
    screen->DealDamage(8, P);
    EXPECT_EQ(Opponent().m_nHp, 32);
    // The 2 reflected points meet an aura as well. Without the guard they would be sent back in
    // turn, and since a reflection is at least 1 this would not die out.
    EXPECT_EQ(Player().m_nHp, 38);
    // The guard must be down again afterwards, or later strikes would not be reflected.
    EXPECT_EQ(screen->m_bReflecting, 0);
}

TEST_F(CardRulesTest, WeaponsBoostEachDamageEventAndSpendAnAttack)
{
    CCard* sword = Card(0, "Long sword");
    Lay(P, 0, sword, 5);
    screen->DealDamage(1, P);
    // The weapon turns 1 damage into 2 and pays with one of its 5 attacks.
    EXPECT_EQ(Opponent().m_nHp, 38);
    EXPECT_EQ(Player().m_markers[0].m_nValue, 4);

    // Half to the defence, half to hit points: two events.
    Play(Card(0, "Rapid stab"), P);
    EXPECT_EQ(Player().m_markers[0].m_nValue, 2);
    // Each of the two events gains the bonus for itself and does 3, so 38 falls to 32 and two
    // attacks are spent.
    EXPECT_EQ(Opponent().m_nHp, 38 - 3 - 3);

    // A spent weapon keeps acting until it expires.
    Player().m_markers[0].m_nValue = 0;
    screen->DealDamage(1, P);
    EXPECT_EQ(Player().m_markers[0].m_nValue, -1);
    // A strike leaves a spent marker in its slot, here at -1; taking it away is a separate step.
    screen->ExpirePlayerMarkers();
    EXPECT_EQ(Player().m_markers[0].m_pCard, nullptr);
}

TEST_F(CardRulesTest, MultipliersDoubleStrikesHealsAndMarkerTurns)
{
    Play(Card(0, "Slash"), P, 2);
    EXPECT_EQ(Opponent().m_nHp, 36);

    Play(Card(0, "Bleeding"), P, 2);
    // The first strike of 1 is doubled to 2, and the marker starts with 3 * 2 = 6 turns.
    EXPECT_EQ(Opponent().m_nHp, 34);
    EXPECT_EQ(Player().m_markers[0].m_pCard, Card(0, "Bleeding"));
    EXPECT_EQ(Player().m_markers[0].m_nValue, 6);

    PrepareSide(P, 10);
    Play(Card(0, "Rejuvenate"), P);
    // Half of the missing 30 is 15, so 10 becomes 25.
    EXPECT_EQ(Player().m_nHp, 25);

    PrepareSide(P, 10);
    Play(Card(0, "Bloodlust"), P, 2);
    EXPECT_EQ(Player().m_nHp, 40);
    EXPECT_EQ(screen->m_bCombo, 1);
    EXPECT_EQ(screen->m_nComboMultiplier, 2);
    // No turn passes here to use up the combo, so it is cleared by hand before the next card.
    screen->m_bCombo = 0;

    PrepareSide(P, 30, 40);
    Play(Card(0, "Heroic Remedy"), P);
    // The card raises the maximum and the current value by 5 each, so the side may go from 30 of
    // 40 to 35 of 45.
    EXPECT_EQ(Player().m_nMaxHp, 45);
    EXPECT_EQ(Player().m_nHp, 35);
}

TEST_F(CardRulesTest, TurnPassesRunLastingAndDefenceMarkers)
{
    Lay(P, 0, Card(0, "Arrow storm"), 3);
    Lay(P, 1, Card(0, "Long sword"), 5);
    Lay(P, 2, Card(2, "Ghoul"), 4);
    screen->RunPlayerMarkers();
    // The weapon takes no turn of its own but boosts both strikes.
    EXPECT_EQ(Opponent().m_nHp, 40 - 4 - 3);
    EXPECT_EQ(Player().m_markers[0].m_nValue, 2);
    // One attack for each of the two boosted strikes: 5 - 2 = 3.
    EXPECT_EQ(Player().m_markers[1].m_nValue, 3);
    // The minion's hit points do not count down.
    EXPECT_EQ(Player().m_markers[2].m_nValue, 4);

    // A siege against a side without defence markers does nothing.
    PrepareSide(P, 40);
    PrepareSide(O, 40);
    Lay(P, 0, Card(0, "Raid"), 5);
    screen->RunPlayerMarkers();
    EXPECT_EQ(Opponent().m_nHp, 40);
    Lay(O, 1, Card(2, "Bone wall"), 6);
    screen->RunPlayerMarkers();
    // The siege takes 3 from the wall, 6 to 3, and leaves the hit points behind it alone. The wall
    // lies in slot 1, so the first slot is not the only one looked at.
    EXPECT_EQ(Opponent().m_markers[1].m_nValue, 3);
    EXPECT_EQ(Opponent().m_nHp, 40);
}

TEST_F(CardRulesTest, MarkersFillFreeSlotsThenReplaceOneAndStripsTakeThem)
{
    CCard* air = Card(1, "Aura of air");
    CCard* node = Card(1, "Life node");
    for (int i = 0; i < kCardMarkerSlots; ++i)
        screen->AddMarker(air, P, 0);
    EXPECT_TRUE(screen->AreMarkersFull(P));
    screen->AddMarker(node, P, 0);
    // Which slot gives way is left open, so the new marker is counted over all slots: it must be
    // there exactly once.
    int nNodes = 0;
    for (const CCardMarker& marker : Player().m_markers)
        nNodes += marker.m_pCard == node ? 1 : 0;
    EXPECT_EQ(nNodes, 1);

    Play(Card(0, "Fosse"), O);
    EXPECT_FALSE(screen->AreMarkersFull(P));
    // Whatever the first play left behind, this doubled one and the single one after it must clear
    // the remaining slots.
    Play(Card(0, "Fosse"), O, 2);
    Play(Card(0, "Fosse"), O);
    for (const CCardMarker& marker : Player().m_markers)
        EXPECT_EQ(marker.m_pCard, nullptr);
}

TEST_F(CardRulesTest, OpponentRatesDependOnItsState)
{
    struct Case
    {
        int nDeck;
        const char* pName;
        int nHp;
        bool bOwnFull;
        bool bEnemyFull;
        int nWant;
    };
    // "Remedy" is rated 90 below half of the 40 hit points, but at exactly 20 it falls to 30.
    // "Bleeding" loses worth when the own slots are full, and "Starfall" gains when the enemy's
    // are.
    for (const Case& c : {Case{0, "Slash", 40, false, false, 80}, Case{0, "Remedy", 19, false, false, 90},
                          Case{0, "Remedy", 20, false, false, 30}, Case{0, "Bleeding", 40, true, false, 40},
                          Case{0, "Bleeding", 40, false, false, 60}, Case{1, "Starfall", 40, false, true, 90},
                          Case{1, "Starfall", 40, true, false, 50}})
    {
        PrepareSide(O, c.nHp);
        PrepareSide(P, 40);
        for (int i = 0; i < kCardMarkerSlots; ++i)
        {
            if (c.bOwnFull)
                Lay(O, i, Card(1, "Aura of air"), 4);
            if (c.bEnemyFull)
                Lay(P, i, Card(1, "Aura of air"), 4);
        }
        // In rate mode the call returns a rate for the card, where Play ignores the return value.
        EXPECT_EQ(table->ResolveCard(screen, Card(c.nDeck, c.pName), O, kCardModeRate, nullptr, nullptr, 1),
                  c.nWant)
            << c.pName;
    }
}

} // namespace
