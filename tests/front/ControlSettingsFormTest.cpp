/*
 * Tests the control page of the settings screen, where three pairs of bullets each stand for one
 * field of the preferences. The tests set or read the fields directly and tap the bullets through
 * the shared settings fixture. A tap changes the preferences in memory at once, but the stored
 * value follows only when the settings screen itself is left by its back button.
 */
#include "engine/screens/front/ControlSettingsForm.h"

#include "tests/front/SettingsFixture.h"

#include <gtest/gtest.h>

namespace
{

using settings_testing::SettingsFixture;

// The control page shown by the settings screen.
class ControlSettingsFormTest : public settings_testing::SettingsPageTest<CControlSettingsForm>
{
protected:
    // The pointer to member tells the shared fixture which page of the settings screen to test.
    ControlSettingsFormTest() : SettingsPageTest(&CSettingsScreen::m_controlPage, 1) {}
};

} // namespace

TEST_F(ControlSettingsFormTest, BulletsShowTheStoredChoices)
{
    // The values are set before Show, which turns them into checked bullets. Scheme 1 lies between
    // the bullets' own 0 and 2, so neither is checked, while menu icon 5 counts as yes although
    // the yes bullet itself stores 1.
    prefs.m_nControlScheme = 1;
    prefs.m_nControlsPos = 1;
    prefs.m_nShowMenuIcon = 5;
    Show();
    EXPECT_EQ(SettingsFixture::Text(page.m_title), "Control Settings");
    EXPECT_EQ(SettingsFixture::Text(page.m_schemeLabel), "Control scheme:");
    // A scheme that neither bullet stands for checks neither, until one is chosen.
    EXPECT_FALSE(page.m_schemeButtons.IsChecked());
    EXPECT_FALSE(page.m_schemeDpad.IsChecked());
    EXPECT_FALSE(page.m_positionRight.IsChecked());
    EXPECT_TRUE(page.m_positionLeft.IsChecked());
    EXPECT_TRUE(page.m_menuIconYes.IsChecked());
    EXPECT_FALSE(page.m_menuIconNo.IsChecked());

    f.Tap(page.m_schemeDpad);
    EXPECT_EQ(prefs.m_nControlScheme, 2);
    EXPECT_TRUE(page.m_schemeDpad.IsChecked());
    EXPECT_FALSE(page.m_schemeButtons.IsChecked());
}

TEST_F(ControlSettingsFormTest, ChoicesSetTheirPreferenceAndCheckOneBulletOfThePair)
{
    struct Case
    {
        uint16_t nCommand;
        int32_t CGamePrefs::*pField;
        int32_t nWant;
        CGameBulletItem CControlSettingsForm::*pChecked;
        CGameBulletItem CControlSettingsForm::*pUnchecked;
    };
    Show();
    // The left position is tapped twice in a row: a bullet that is already checked has to stay
    // checked and not toggle off.
    for (const Case& c : {Case{736, &CGamePrefs::m_nControlScheme, 0, &CControlSettingsForm::m_schemeButtons,
                               &CControlSettingsForm::m_schemeDpad},
                          Case{740, &CGamePrefs::m_nControlsPos, 1, &CControlSettingsForm::m_positionLeft,
                               &CControlSettingsForm::m_positionRight},
                          Case{740, &CGamePrefs::m_nControlsPos, 1, &CControlSettingsForm::m_positionLeft,
                               &CControlSettingsForm::m_positionRight},
                          Case{739, &CGamePrefs::m_nControlsPos, 0, &CControlSettingsForm::m_positionRight,
                               &CControlSettingsForm::m_positionLeft},
                          Case{762, &CGamePrefs::m_nShowMenuIcon, 0, &CControlSettingsForm::m_menuIconNo,
                               &CControlSettingsForm::m_menuIconYes},
                          Case{761, &CGamePrefs::m_nShowMenuIcon, 1, &CControlSettingsForm::m_menuIconYes,
                               &CControlSettingsForm::m_menuIconNo}})
    {
        // The tap goes to the bullet that should end up checked; nCommand is used just to name the
        // case in a failure.
        EXPECT_EQ(f.Tap(page.*c.pChecked), kScreenStay);
        EXPECT_EQ(prefs.*c.pField, c.nWant) << c.nCommand;
        EXPECT_TRUE((page.*c.pChecked).IsChecked()) << c.nCommand;
        EXPECT_FALSE((page.*c.pUnchecked).IsChecked()) << c.nCommand;
    }
    // A number that belongs to none of the bullets is answered with 0.
    EXPECT_EQ(page.OnCommand(999), 0);
}

TEST_F(ControlSettingsFormTest, ChoicesAreStoredOnlyByTheSettingsScreensBack)
{
    Show();
    f.Tap(page.m_positionLeft);
    EXPECT_EQ(SettingsFixture::Stored("ControlsPos"), 0);
    f.Tap(page.m_back);
    // The page's back button closes the page and no more, so the stored value is still 0 although
    // the preference in memory has changed.
    EXPECT_EQ(f.screen->m_pModal, nullptr);
    EXPECT_EQ(SettingsFixture::Stored("ControlsPos"), 0);
    EXPECT_EQ(f.Tap(f.screen->m_back), kScreenBack);
    EXPECT_EQ(SettingsFixture::Stored("ControlsPos"), 1);
}

TEST_F(ControlSettingsFormTest, TheTitleIsLightGreyAsTheLabelsAndTheScreensTitleAre)
{
    Show();
    // Both counts are needed: the first shows that the title is drawn in the label colour, the
    // second that no pixel of it is plain white.
    EXPECT_GT(PixelsDrawnIn(page.m_title, settings_testing::kLabelColour), 0);
    EXPECT_EQ(PixelsDrawnIn(page.m_title, 0xFFFFFF), 0);
}
