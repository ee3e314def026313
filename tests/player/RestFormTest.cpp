/*
 * Checks the rest form first by itself and then as the play screen runs it. The form tests drive a
 * rest form by hand: Setup starts the count at hour 1, OnTimer raises it according to a clock the
 * test sets, and hour 8 brings the wake-up text and the Ok button, whose command goes to the
 * parent. With an innkeeper given to Setup the form itself feeds and cures the player; with null
 * it leaves the player's values alone. The last test therefore goes through the screen's own
 * prompt and popup, where the screen does the restoring.
 */
#include "RestMarkRecallFixture.h"

#include "engine/ui/MessageBoxForm.h"
#include "engine/world/EffectList.h"
#include "engine/world/MapArea.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/support/FormTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using rest_testing::ClockedRestForm;
using rest_testing::RestMarkRecallFixture;

namespace
{

// The form's parent: records the commands handed up to it.
using RecordingParent = testing_support::CommandRecordingParent<uint16_t>;

// A clocked rest form attached to the fixture's game under a recording parent.
class RestFormTest : public RestMarkRecallFixture
{
protected:
    RestFormTest()
    {
        form.Attach(&f.game);
        form.m_pParent = &parent;
        npc.m_pName = strdup("Mira");
    }
    // Runs before the members and the fixture's game are destroyed, so the pictures are released
    // while the game still exists.
    ~RestFormTest() override { form.ReleasePictures(); }

    bool OkShown() const { return form.m_okButton.IsVisible(); }
    std::string WakeUpText() const { return form.m_wakeUpText.m_text.GetString(); }
    // Ticks until the count reaches 8, the clock moving by the step each time.
    void RunToTheEnd()
    {
        // The count starts at 1, so seven ticks are enough; the limit of 20 keeps a form that
        // stops counting from hanging the test. 1001 is just over the normal step of 1000.
        for (int i = 0; i < 20 && form.m_nHours < kRestFormHours; ++i)
        {
            form.nNow += 1001;
            form.OnTimer(0);
        }
    }

    ClockedRestForm form;
    RecordingParent parent;
    CNpcType npc;
};

// The play screen's own rest form on the real clock: each tick finds its last step two seconds back.
void FinishRest(CRestForm& form)
{
    for (int i = 0; i < 20 && form.m_nHours < kRestFormHours; ++i)
    {
        // This form's clock can't be set, so the stored time of the last step moves back instead.
        // 2000 is more than the longest step of 1000, so the next tick counts an hour without
        // waiting.
        form.m_nLastStep -= 2000;
        form.OnTimer(0);
    }
}

} // namespace

TEST_F(RestFormTest, TheCountReachesEightAfterSevenStepsAndOnlyThenOffersOk)
{
    struct Case
    {
        int nFastAnim;
        uint32_t nStep;
    };
    // The normal step is 1000 and the fast one 300. The second pass also shows that Setup starts
    // again from 1 after a finished rest.
    for (const Case c : {Case{0, 1000}, Case{1, 300}})
    {
        f.game.m_Prefs.m_nFastAnim = c.nFastAnim;
        form.Setup(nullptr);
        EXPECT_EQ(form.m_nHours, 1) << c.nFastAnim;
        EXPECT_STREQ(form.m_hourCount.m_text.GetString(), "1");
        EXPECT_STREQ(form.m_hoursLabel.m_text.GetString(), "hour");
        EXPECT_FALSE(OkShown());
        EXPECT_EQ(WakeUpText(), "");

        for (int nHour = 2; nHour <= 8; ++nHour)
        {
            // The step must be exceeded, not just reached, and it is measured from the tick that
            // last raised the count. From 50000 the tick at 51000 leaves hour 1 and the one at
            // 51001 gives hour 2; then 52001 is still too early and 52002 gives hour 3.
            form.nNow += c.nStep;
            form.OnTimer(0);
            EXPECT_EQ(form.m_nHours, nHour - 1) << "a whole step is not yet enough, hour " << nHour;
            form.nNow += 1;
            form.OnTimer(0);
            ASSERT_EQ(form.m_nHours, nHour) << c.nFastAnim;
            EXPECT_STREQ(form.m_hourCount.m_text.GetString(), std::to_string(nHour).c_str());
            EXPECT_STREQ(form.m_hoursLabel.m_text.GetString(), "hours");
            EXPECT_EQ(OkShown(), nHour == 8) << "hour " << nHour;
        }
        form.nNow += 10 * c.nStep;
        form.OnTimer(0);
        EXPECT_EQ(form.m_nHours, 8) << "the count stops at 8";
    }
}

TEST_F(RestFormTest, SetupStartsTheFireLoopAndOkStopsItAndHandsFiveOn)
{
    form.Setup(nullptr);
    EXPECT_EQ(form.sounds, std::vector<std::string>{"loop bsnd_fire 6"});

    EXPECT_EQ(form.OnCommand(7), 0);
    EXPECT_TRUE(parent.commands.empty()) << "only Ok is handed on";

    RunToTheEnd();
    form.OnCommand(kRestCommandOk);
    // The exact list also shows that the fire keeps burning through hour 8: nothing stops the loop
    // before Ok.
    EXPECT_EQ(form.sounds, (std::vector<std::string>{"loop bsnd_fire 6", "stop"}));
    EXPECT_EQ(parent.commands, std::vector<uint16_t>{kRestCommandOk});
}

TEST_F(RestFormTest, TheInnRaisesHpAndManaToFiveQuartersOfTheMaximaAndCuresPoison)
{
    const char* kInnText = "As you wake up, Mira serves delicious food and water.\r"
                           "You feel you're fully rested.\r(hp and sp are increased for a while).\r";
    for (bool bPoisoned : {false, true})
    {
        // Reset on each pass, because the meal of the pass before left both values above their
        // maxima.
        player->m_nHp = 10;
        player->m_nMana = 20;
        const int nPoisonList = player->GetEffectListOfKind(kEffectPoison);
        if (bPoisoned)
        {
            // Poison is kept in two places, the effect list and the player's flag. Both are set
            // here so that the cure has to clear both.
            player->AddEffect(kEffectSourceOther, nullptr, 3, 30, kEffectPoison, 0, nullptr);
            player->m_nPoisoned = 1;
            ASSERT_NE(player->GetEffectSum(nPoisonList, 0, nullptr, nullptr), 0);
        }
        form.Setup(&npc);
        EXPECT_EQ(player->m_nHp, 10) << "nothing is served before waking up";

        RunToTheEnd();
        const int nMaxHp = player->GetMaxHp();
        const int nMaxMana = player->GetMaxMana();
        ASSERT_GT(nMaxHp, 4);
        // Multiplied before dividing, in whole numbers: a maximum of 50 would give 250 / 4 = 62.
        EXPECT_EQ(player->m_nHp, nMaxHp * 5 / 4) << bPoisoned;
        EXPECT_EQ(player->m_nMana, nMaxMana * 5 / 4) << bPoisoned;
        EXPECT_EQ(WakeUpText(), std::string(kInnText) + (bPoisoned ? "You're no longer poisoned.\r" : ""));
        EXPECT_FALSE(player->IsPoisoned());
        EXPECT_EQ(player->GetEffectSum(nPoisonList, 0, nullptr, nullptr), 0);
        form.ReleasePictures();
    }
}

TEST_F(RestFormTest, OnThePlayScreenTheWakeUpTextTellsOfTheRain)
{
    struct Case
    {
        int bRain;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "You eat and drink as you wake up.\rYour hp and sp have been restored."},
          Case{
              1,
              "You eat and drink as you wake up.\rBecause it was raining while you slept, your hp and sp may "
              "not have recovered fully."}})
    {
        // Leaves rain set from before, so that the check after Setup proves something.
        form.SetMode(1);
        form.Setup(nullptr);
        EXPECT_EQ(form.m_bRain, 0) << "Setup clears the rain";
        // Has to follow Setup, which would clear it, and come before the last hour, when the text
        // is made.
        form.SetMode(c.bRain);
        RunToTheEnd();
        EXPECT_EQ(WakeUpText(), c.text);
        EXPECT_EQ(player->m_nHp, 10) << "the play screen restores the player, not the form";
    }
}

TEST_F(RestFormTest, FireFramesComeFromTheInterfaceDatabaseAndAreFreedOnRelease)
{
    ASSERT_TRUE(database.ok);
    form.Setup(nullptr);
    // The database holds 3062, 3063, 3065 and 3069 only: the missing frames stay empty and draw nothing.
    const bool loaded[kRestFireFrames] = {true, true, false, true, false, false, false, true};
    // A frame's index is its record number less 3062, so record 3065 fills slot 3 and 3069 slot 7.
    for (int i = 0; i < kRestFireFrames; ++i)
        EXPECT_EQ(form.m_firePictures[i] != nullptr, loaded[i]) << i;
    // The animation points at the form's own array instead of a copy, so slots emptied on release
    // are empty for it too.
    EXPECT_EQ(form.m_fire.m_ppPictures, form.m_firePictures);
    EXPECT_EQ(form.m_nWidth, 240);
    for (int i = 0; i < kRestFireFrames; ++i)
    {
        // Picks each frame by hand, so that the empty slots are drawn as well as the loaded ones.
        form.m_fire.m_nFrame = i;
        form.Draw();
    }
    EXPECT_EQ(DebugHaltCount(), 0);

    form.ReleasePictures();
    for (CPicture* pPicture : form.m_firePictures)
        EXPECT_EQ(pPicture, nullptr);
    EXPECT_EQ(form.m_controls.GetCount(), 0);
    EXPECT_EQ(form.m_bReady, 0);
    // Drawing a released form has to be harmless.
    form.Draw();

    form.Setup(nullptr);
    EXPECT_NE(form.m_firePictures[0], nullptr) << "loaded again on the next rest";
}

TEST_F(RestFormTest, RepositionKeepsTheCountTheTextAndTheOkButton)
{
    // The innkeeper gives a wake-up text for the second half of the test to compare.
    form.Setup(&npc);
    form.nNow += 1001;
    form.OnTimer(0);
    form.Reposition();
    EXPECT_STREQ(form.m_hourCount.m_text.GetString(), "2");
    EXPECT_STREQ(form.m_hoursLabel.m_text.GetString(), "hours");
    EXPECT_FALSE(OkShown());

    RunToTheEnd();
    const std::string text = WakeUpText();
    form.Reposition();
    EXPECT_STREQ(form.m_hourCount.m_text.GetString(), "8");
    EXPECT_EQ(WakeUpText(), text);
    EXPECT_TRUE(OkShown());
}

TEST_F(RestMarkRecallFixture, RestingOnThePlayScreenRunsThroughTheFormAndRainSpoilsItOnlyOnTheSurface)
{
    struct Case
    {
        const char* what;
        bool bSurface;
        int nRainBefore;
        int nRainAfter;
        int nHp; // before the rest
    };
    const Case cases[] = {
        {"dry surface", true, 0, 0, 10},
        {"rain before", true, 300, 0, 10},
        {"rain after", true, 0, 300, 10},
        {"underground in rain", false, 300, 300, 10},
        {"rain with hp above the maximum", true, 300, 300, 9999},
    };
    CMapArea* pSurface = f.AddSurface(1, 1);
    for (const Case& c : cases)
    {
        f.Enter(screen, c.bSurface ? pSurface : hall, 10, 10);
        // Needed anew in each case, since the rest eats both.
        Carry("test_bread", kFood);
        Carry("test_water", kWater);
        player->m_nHp = static_cast<uint16_t>(c.nHp);
        player->m_nMana = 20;
        screen.m_nWeatherRain = c.nRainBefore;
        // The screen's UpdateWeather override puts this level in place during the rest, so rain
        // can differ before and after the night.
        screen.nRainAfter = c.nRainAfter;
        screen.messages.clear();
        const uint32_t nMinutes = screen.GetMinutes();

        screen.Rest();
        screen.RunNextEvent(0);
        ASSERT_EQ(screen.messages, std::vector<std::string>{"Do you want to rest here?"}) << c.what;
        ASSERT_EQ(screen.m_popupState, kPopupRestPrompt) << c.what;
        screen.OnPopupResult(kMessageYes);

        CRestForm* pForm = screen.m_restForm;
        ASSERT_NE(pForm, nullptr) << c.what;
        EXPECT_EQ(screen.m_popupState, kPopupRest) << c.what;
        EXPECT_EQ(screen.m_popupForm, pForm) << c.what;
        EXPECT_EQ(pForm->m_pParent, &screen) << c.what;
        EXPECT_EQ(pForm->m_pNpcType, nullptr) << c.what;
        // The whole night passes as soon as Yes is given; the form's count only shows it
        // afterwards.
        EXPECT_EQ(screen.GetMinutes(), nMinutes + 8 * 60) << c.what;
        EXPECT_EQ(player->m_backpack.GetItemCount(), 0) << c.what << ": the food and water are eaten";
        // Rain at either end of the night is enough, but only on the surface: "underground in
        // rain" has 300 at both ends and still counts as dry.
        const bool bRain = c.bSurface && c.nRainBefore + c.nRainAfter > 0;
        EXPECT_EQ(pForm->m_bRain, bRain ? 1 : 0) << c.what;
        const int nMaxHp = player->GetMaxHp();
        const int nMaxMana = player->GetMaxMana();
        // Rain gives back half of what is lacking: with a maximum of 50, 10 becomes 10 + 40 / 2 =
        // 30. At 9999 the lack would be negative, and the same sum would take hit points away.
        if (c.nHp > nMaxHp)
            EXPECT_EQ(player->m_nHp, c.nHp) << c.what << ": nothing is lacking, nothing is taken";
        else
            EXPECT_EQ(player->m_nHp, bRain ? 10 + (nMaxHp - 10) / 2 : nMaxHp) << c.what;
        EXPECT_EQ(player->m_nMana, bRain ? 20 + (nMaxMana - 20) / 2 : nMaxMana) << c.what;

        FinishRest(*pForm);
        EXPECT_EQ(pForm->m_nHours, 8) << c.what;
        EXPECT_EQ(std::string(pForm->m_wakeUpText.m_text.GetString()).find("raining") != std::string::npos,
                  bRain)
            << c.what;
        // The form hands Ok to the screen, which closes the popup but keeps the form, so pForm can
        // still be read below.
        pForm->OnCommand(kRestCommandOk);
        EXPECT_EQ(screen.m_popupState, kPopupNone) << c.what;
        EXPECT_EQ(screen.m_popupForm, nullptr) << c.what;
        EXPECT_EQ(pForm->m_bReady, 0) << c.what << ": the pictures are released";
        EXPECT_EQ(pForm->m_firePictures[0], nullptr) << c.what;
    }
}
