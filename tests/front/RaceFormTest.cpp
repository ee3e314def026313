/*
 * Tests the race form on its own, shown as the modal child of a parent that records the commands
 * passed up to it. Setup is the entry point: it brings the race into range, loads the portraits if
 * they were released, selects the list row and fills the portrait, description and effect labels.
 * The race table and the ability table of the running game supply the texts, so a test changes
 * them before it calls Setup. Moving through the list updates the form alone, and the parent hears
 * only of OK and Back.
 */
#include "engine/screens/front/RaceForm.h"

#include "engine/imaging/Picture.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/EffectList.h"
#include "tests/front/NewPlayerFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace
{

using new_player_testing::NewPlayerFixture;
using new_player_testing::RecordingParent;

class RaceFormTest : public ::testing::Test, public NewPlayerFixture
{
protected:
    RaceFormTest()
    {
        form.Attach(&Game());
        parent.Attach(&Game());
        // The form has to be the parent's modal child, since keys given to the parent reach it and
        // its commands go up to the parent that way.
        parent.ShowModal(&form);
    }

    // An ability of n effects given to the race as its initial ability.
    void GiveAbility(int nRace, const char* pId, int nEffects)
    {
        auto* pAbility = new CAbility;
        pAbility->GetId().SetName(pId);
        // The two effect kinds alternate and the magnitudes run from 1 to n. The race refers to
        // the ability by id only, so the ability must also be in the game's table.
        for (int i = 0; i < nEffects; ++i)
        {
            auto* pEffect = new CEffect;
            pEffect->InitForUsage(kUsageAbility);
            pEffect->m_nKind = i % 2 ? kEffectFortifyMana : kEffectFortifyHp;
            pEffect->m_nMagnitudeBase = static_cast<int16_t>(i + 1);
            pEffect->m_nMode = kEffectModeConstant;
            pAbility->AddEffect(pEffect);
        }
        Game().m_abilities.Add(pAbility);
        Game().m_races.GetRace(nRace)->SetInitialAbility(pId);
    }
    // Lines are separated by '\r' with none after the last, so two separators mean three lines. A
    // text with no characters counts as 0 lines, not 1.
    static int Lines(const CGameLabel& label)
    {
        const std::string text = label.m_text.GetString();
        return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\r'));
    }

    RecordingParent parent;
    CRaceForm form;
};

TEST_F(RaceFormTest, SetupSelectsTheRaceAndShowsItsPortrait)
{
    Game().m_races.GetRace(2)->SetDescription("Tall folk of the plains.");
    form.Setup(2);
    EXPECT_EQ(form.m_list.m_nSelection, 1);
    EXPECT_STREQ(form.m_list.GetSelectedText(), "Etherim");
    ASSERT_NE(form.m_portrait.m_pPicture, nullptr);
    EXPECT_EQ(form.m_portrait.m_pPicture, form.m_apRacePictures[2]);
    // The pictures are indexed by race number while the records start at 3070 for race 1. Race 2
    // thus uses record 3071, and the marked picture is 3071 - 3000 = 71 wide.
    EXPECT_EQ(form.m_portrait.m_pPicture->GetWidth(), 71); // record 3071
    EXPECT_STREQ(form.m_description.m_text.GetString(), "Tall folk of the plains.");
    EXPECT_STREQ(form.m_title.m_text.GetString(), "Select a race");

    std::string rows;
    for (int i = 0; i < form.m_list.m_items.GetCount(); ++i)
        rows += std::to_string(form.m_list.m_items.GetAt(i)->m_nValue) +
                form.m_list.m_items.GetAt(i)->m_Text.GetString() + ",";
    EXPECT_EQ(rows, "1Rasvim,2Etherim,3Seiry,4Derth,5Nogur,");
}

TEST_F(RaceFormTest, AbilityEffectsAreSplitOverTheTwoLabels)
{
    struct Case
    {
        int nEffects;
        int nWantFirst;
        int nWantSecond;
    };
    int nRace = 1;
    // The first label takes half the effects, rounded down, and the second takes the rest: 5 gives
    // 2 and 3, and a single effect goes to the second label. Each case uses the next race, so no
    // ability given earlier is involved.
    for (const Case& c : {Case{5, 2, 3}, Case{1, 0, 1}, Case{4, 2, 2}, Case{0, 0, 0}})
    {
        const std::string id = "ab_" + std::to_string(c.nEffects);
        GiveAbility(nRace, id.c_str(), c.nEffects);
        form.Setup(nRace);
        EXPECT_EQ(Lines(form.m_effectsFirst), c.nWantFirst) << c.nEffects;
        EXPECT_EQ(Lines(form.m_effectsSecond), c.nWantSecond) << c.nEffects;
        ++nRace;
    }
}

TEST_F(RaceFormTest, RaceWithoutAKnownAbilityShowsNoEffects)
{
    // The id is set although no such ability was added, so the lookup during Setup finds nothing
    // and the labels must end up without text.
    Game().m_races.GetRace(3)->SetInitialAbility("no_such_ability");
    Game().m_races.GetRace(4)->SetInitialAbility("");
    for (int nRace : {3, 4})
    {
        form.Setup(nRace);
        EXPECT_STREQ(form.m_effectsFirst.m_text.GetString(), "") << nRace;
        EXPECT_STREQ(form.m_effectsSecond.m_text.GetString(), "") << nRace;
    }
}

TEST_F(RaceFormTest, MovingTheSelectionShowsTheRaceButOnlyOkReachesTheParent)
{
    Game().m_races.GetRace(3)->SetDescription("Sea people.");
    form.Setup(2);
    // The key goes to the parent, which passes it to the form: row 1 becomes row 2, which is race
    // 3.
    parent.OnKey(kListKeyDown);
    EXPECT_EQ(form.m_nRace, 3);
    EXPECT_EQ(form.m_portrait.m_pPicture, form.m_apRacePictures[3]);
    EXPECT_STREQ(form.m_description.m_text.GetString(), "Sea people.");
    EXPECT_TRUE(parent.commands.empty());

    form.OnCommand(kRaceCommandOk);
    form.OnCommand(kRaceCommandBack);
    EXPECT_EQ(parent.commands, (std::vector<uint16_t>{kRaceCommandOk, kRaceCommandBack}));
}

TEST_F(RaceFormTest, ReleasedPicturesAreLoadedAgainBySetup)
{
    form.Setup(5);
    form.ReleasePictures();
    EXPECT_EQ(form.m_bReady, 0);
    EXPECT_EQ(form.m_portrait.m_pPicture, nullptr);
    for (CPicture* pPicture : form.m_apRacePictures)
        EXPECT_EQ(pPicture, nullptr);

    form.Setup(5);
    EXPECT_EQ(form.m_bReady, 1);
    // Entry 0 stays null even after loading, because races count from 1 and the entry has no
    // picture.
    EXPECT_EQ(form.m_apRacePictures[0], nullptr);
    for (int r = 1; r <= 5; ++r)
        ASSERT_NE(form.m_apRacePictures[r], nullptr) << r;
    EXPECT_EQ(form.m_portrait.m_pPicture->GetWidth(), 74);
}

TEST_F(RaceFormTest, RepositionKeepsTheSelectedRace)
{
    form.Setup(2);
    form.m_list.SetSelection(3);
    form.OnCommand(kRaceCommandList);
    // Laying the form out again must keep the race chosen in the list, 4 on row 3, and not fall
    // back to the 2 given to Setup.
    form.Reposition();
    EXPECT_EQ(form.m_nRace, 4);
    EXPECT_EQ(form.m_list.m_nSelection, 3);
    EXPECT_EQ(form.m_portrait.m_pPicture, form.m_apRacePictures[4]);
}

TEST_F(RaceFormTest, RaceOutsideThePlayableOnesIsTakenIntoRange)
{
    // Values below 1 become 1 and values above 5 become 5, so -3 selects row 0 and 99 selects row
    // 4. This happens without a debug halt.
    for (auto [nGiven, nWant] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{6, 5}, std::pair{99, 5}})
    {
        form.Setup(nGiven);
        EXPECT_EQ(form.m_nRace, nWant) << nGiven;
        EXPECT_EQ(form.m_list.m_nSelection, nWant - 1) << nGiven;
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
