/*
 * Checks the stay in prison from arrest to release. SendToJail finds a prison by object name and
 * starts the transition, MarkJailed notes the starting minute, and AdvanceMinute lets the player
 * go once ten minutes have passed. ServeSentence turns the crime into days on the clock, lowers
 * attributes and skills, reports them and enters the exit. The names hang together: a map's id
 * gives the prison map with _jail, the way in with _jailentry and the way out with _jailexit.
 */
#include "TalkFixture.h"

#include "engine/world/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int kMinutesPerDay = 24 * 60;

// Starts with attributes and usable skills at 10, so a 9 marks a value that was lowered once.
class Prison : public talk_testing::TalkFixture
{
protected:
    Prison()
    {
        for (int i = 1; i <= 5; ++i)
            player->m_attributeBase[i] = 10;
        for (int i = 1; i <= 20; ++i)
            player->m_skillBase[i] = 10;
        // A value of 0 cannot be lowered, so the skill this player may not use stays out of the
        // draw.
        player->m_skillBase[player->GetBarredSkill()] = 0;
        // SendToJail would normally fill this in. Tests that call ServeSentence directly need it,
        // because the exit's name is built from it: test_hall_jail becomes test_hall_jailexit.
        screen->m_jailMap.Assign("test_hall_jail");
    }

    // Looks for exactly 9. A value drawn twice would be 8 and missing here, so the size of the
    // result also shows that the draws were distinct.
    std::vector<int> LoweredAttributes() const
    {
        std::vector<int> lowered;
        for (int i = 1; i <= 5; ++i)
            if (player->m_attributeBase[i] == 9)
                lowered.push_back(i);
        return lowered;
    }
    std::vector<int> LoweredSkills() const
    {
        std::vector<int> lowered;
        for (int i = 1; i <= 20; ++i)
            if (player->m_skillBase[i] == 9)
                lowered.push_back(i);
        return lowered;
    }
    std::string Attribute(int n) const { return f.game.m_attributes.GetName(n); }
    std::string Skill(int n) const { return f.game.m_skills.GetName(n); }
};

TEST_F(Prison, TheCrimeSetsTheDaysServedAndHowManyValuesAreLowered)
{
    struct Case
    {
        uint32_t nCrime;
        uint32_t nDays;
        size_t nLowered;
    };
    // The days are the crime divided by 10, at least 1 and at most 100. The number of attributes,
    // and likewise of skills, is 1 plus the crime divided by 100, at most 3. A crime of 199 gives
    // 19 days and 2 of each, 200 gives 20 days and 3.
    for (const Case& c : {Case{250, 25, 3}, Case{0, 1, 1}, Case{99, 9, 1}, Case{100, 10, 2}, Case{199, 19, 2},
                          Case{200, 20, 3},
                          Case{2000000000, 100, 3}}) // a damaged save's crime serves the longest sentence
    {
        // Undoes the previous sentence, whose losses would otherwise be counted again.
        for (int i = 1; i <= 5; ++i)
            player->m_attributeBase[i] = 10;
        for (int i = 1; i <= 20; ++i)
            player->m_skillBase[i] = i == player->GetBarredSkill() ? 0 : 10;
        player->m_nCrime = c.nCrime;
        screen->MarkJailed();
        // The sentence is measured as a difference, since the clock keeps running on from case to
        // case.
        const uint32_t nStart = screen->GetMinutes();
        screen->messages.clear();
        screen->entered.clear();
        screen->ServeSentence();
        EXPECT_EQ(screen->GetMinutes() - nStart, c.nDays * kMinutesPerDay) << "crime " << c.nCrime;
        EXPECT_EQ(LoweredAttributes().size(), c.nLowered) << "crime " << c.nCrime;
        EXPECT_EQ(LoweredSkills().size(), c.nLowered) << "crime " << c.nCrime;
        EXPECT_EQ(player->m_nCrime, 0u);
        EXPECT_FALSE(screen->IsJailed());
        EXPECT_EQ(screen->entered, std::vector<std::string>{"test_hall_jailexit 0"});
        ASSERT_FALSE(screen->messages.empty());
        EXPECT_EQ(screen->messages.back().nFlags, 1);
    }
}

TEST_F(Prison, TheMessageNamesWhatWasLowered)
{
    player->m_nCrime = 0;
    screen->ServeSentence();
    ASSERT_EQ(LoweredAttributes().size(), 1u);
    ASSERT_EQ(LoweredSkills().size(), 1u);
    EXPECT_EQ(screen->messages.back().text, "You have served your sentence. Your " +
                                                Attribute(LoweredAttributes()[0]) + " and " +
                                                Skill(LoweredSkills()[0]) + " skill have been decreased.");

    // Back to 10, or the losses of the first sentence would show up among those of the second.
    for (int i = 1; i <= 5; ++i)
        player->m_attributeBase[i] = 10;
    for (int i = 1; i <= 20; ++i)
        player->m_skillBase[i] = i == player->GetBarredSkill() ? 0 : 10;
    // Lowers 150 / 100 + 1 = 2 of each, which brings in the longer wording with commas.
    player->m_nCrime = 150;
    screen->ServeSentence();
    const std::string& text = screen->messages.back().text;
    const std::vector<int> attributes = LoweredAttributes();
    ASSERT_EQ(attributes.size(), 2u);
    // The attributes in the order drawn, each followed by a comma.
    for (int n : attributes)
        EXPECT_NE(text.find(Attribute(n) + ","), std::string::npos) << text;
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind("You have served your sentence. Your ", 0), 0u) << text;
    EXPECT_NE(text.find(" skill, and "), std::string::npos) << text;
    EXPECT_NE(text.find(" skill have been decreased."), std::string::npos) << text;
}

// A crime of 250 asks for three attributes and three skills, but one attribute and two skills are
// above 0. The draw has to stop when nothing is left to lower.
TEST_F(Prison, APlayerWithFewValuesLosesFewerInsteadOfWaitingForever)
{
    for (int i = 1; i <= 5; ++i)
        player->m_attributeBase[i] = i == 3 ? 10 : 0;
    for (int i = 1; i <= 20; ++i)
        player->m_skillBase[i] = i == 4 || i == 7 ? 10 : 0;
    player->m_nCrime = 250;
    screen->ServeSentence();
    EXPECT_EQ(player->m_attributeBase[3], 9);
    EXPECT_EQ(player->m_skillBase[4], 9);
    EXPECT_EQ(player->m_skillBase[7], 9);
    EXPECT_EQ(screen->messages.back().text.rfind("You have served your sentence. Your ", 0), 0u);

    for (int i = 1; i <= 20; ++i)
        player->m_skillBase[i] = 0;
    for (int i = 1; i <= 5; ++i)
        player->m_attributeBase[i] = 0;
    // Asks for one of each and finds none, so the message ends after its first sentence, with the
    // space still there.
    player->m_nCrime = 30;
    screen->ServeSentence();
    EXPECT_EQ(screen->messages.back().text, "You have served your sentence. ");
}

TEST_F(Prison, TheClockEndsTheSentenceTenMinutesAfterItBegan)
{
    player->m_nCrime = 0;
    screen->MarkJailed();
    EXPECT_EQ(screen->m_jailStart, screen->GetMinutes());
    // Nine minutes are not enough; the tenth call releases the player.
    for (int i = 0; i < 9; ++i)
        screen->AdvanceMinute();
    EXPECT_TRUE(screen->IsJailed());
    EXPECT_TRUE(screen->entered.empty());
    screen->AdvanceMinute();
    EXPECT_FALSE(screen->IsJailed());
    EXPECT_EQ(screen->entered, std::vector<std::string>{"test_hall_jailexit 0"});
    // Free again: the clock leaves the player alone.
    screen->AdvanceMinute();
    EXPECT_EQ(screen->entered.size(), 1u);
}

TEST_F(Prison, ThePrisonOfANamedMapTakesThePlayerIn)
{
    CMapArea* pKeep = f.AddMap("test_keep", false);
    pKeep->CreateMapObject(0, 3, 3)->SetName("test_keep_jailentry");
    // No map is called test_gone, yet an entry for its prison stands on test_hall. The player is
    // still taken there, but the message cannot name the map.
    map->CreateMapObject(0, 4, 4)->SetName("test_gone_jailentry");
    map->CreateMapObject(0, 5, 5)->SetName("test_hall_jailentry");

    struct Case
    {
        const char* id;
        const char* message; // null: none
        const char* jail;
        const char* entry;
    };
    for (const Case& c :
         {Case{"test_keep", "You're being transported to the prison of A map.", "test_keep_jail",
               "test_keep_jailentry"},
          Case{"test_gone", "You're being transported to a prison.", "test_gone_jail", "test_gone_jailentry"},
          Case{"", nullptr, "test_hall_jail", "test_hall_jailentry"}})
    {
        screen->ClearJailed();
        screen->appended.clear();
        screen->m_popupState = kPopupNone;
        // Moves the clock between cases, so a starting minute left over from the previous one
        // would not match.
        screen->m_gameMinutes += 7;
        screen->SendToJail(c.id);
        if (c.message)
        {
            ASSERT_EQ(screen->appended.size(), 1u) << c.id;
            EXPECT_EQ(screen->appended[0].text, c.message);
            EXPECT_EQ(screen->appended[0].nFlags, 0);
        }
        else
        {
            EXPECT_TRUE(screen->appended.empty());
        }
        EXPECT_TRUE(screen->IsJailed());
        EXPECT_EQ(screen->m_jailStart, screen->GetMinutes());
        EXPECT_STREQ(screen->m_jailMap.GetString(), c.jail);
        EXPECT_EQ(screen->m_popupState, kPopupTransition);
        EXPECT_STREQ(screen->m_transitionTarget.GetString(), c.entry);
        EXPECT_EQ(screen->m_transitionKind, 3);
    }
}

// Neither the named map nor the current one has a prison entry here, so no transition starts.
TEST_F(Prison, WithoutAPrisonNearbyThePlayerStaysFree)
{
    screen->SendToJail("test_nowhere");
    ASSERT_EQ(screen->appended.size(), 1u);
    EXPECT_EQ(screen->appended[0].text, "There's no prison nearby - you're free - at least for a while.");
    EXPECT_EQ(screen->appended[0].nFlags, 1);
    EXPECT_FALSE(screen->IsJailed());
    EXPECT_EQ(screen->m_popupState, kPopupNone);
}

TEST_F(Prison, OnTheSurfaceTheNeighboursPrisonIsTaken)
{
    CMapArea* pHere = f.AddSurface(1, 1);
    CMapArea* pEast = f.AddSurface(2, 1);
    // The current map has no prison of its own, so the search reaches its eastern neighbour. The
    // prison's name is then built from the neighbour's id, test_s0201.
    pEast->CreateMapObject(0, 2, 2)->SetName("test_s0201_jailentry");
    f.Enter(*screen, pHere, 10, 10);
    screen->SendToJail("");
    ASSERT_EQ(screen->appended.size(), 1u);
    EXPECT_EQ(screen->appended[0].text, "You're being transported to the prison of A map.");
    EXPECT_STREQ(screen->m_jailMap.GetString(), "test_s0201_jail");
    EXPECT_STREQ(screen->m_transitionTarget.GetString(), "test_s0201_jailentry");
    EXPECT_TRUE(screen->IsJailed());
}

} // namespace
