/*
 * Drives the settings page at index 2 with taps and checks that a choice goes straight into the
 * game's preferences while the page itself stores nothing. The fixture supplies the page, the
 * preferences and the settings screen around them. One test goes further and leaves the settings
 * for a conversation, where the autosave preference decides whether a save appears in slot 0. The
 * last test looks at the pixels drawn for the title.
 */
#include "engine/screens/front/MiscSettingsForm.h"

#include "engine/game/SaveManager.h"
#include "tests/front/SettingsFixture.h"
#include "tests/support/MainGameScreenDouble.h"

#include <gtest/gtest.h>

namespace
{

using settings_testing::SettingsFixture;

// The miscellaneous page shown by the settings screen.
class MiscSettingsFormTest : public settings_testing::SettingsPageTest<CMiscSettingsForm>
{
protected:
    MiscSettingsFormTest() : SettingsPageTest(&CSettingsScreen::m_miscPage, 2) {}
};

// The conversation screen as far as the switch to it goes: it only counts its openings.
class ConversationDouble : public CGameScreen
{
public:
    void Open(int32_t, void*, void*, int32_t) override { ++nOpened; }
    int nOpened = 0;
};

} // namespace

TEST_F(MiscSettingsFormTest, AnyNonZeroValueChecksOnFastAndYes)
{
    // The values 3 and 5 show that the page tests for non-zero, not for 1, when it picks the
    // checked item of a pair.
    prefs.m_nShowStatusIcons = 3;
    prefs.m_nFastAnim = 5;
    prefs.m_nAutoSave = 0;
    Show();
    EXPECT_EQ(SettingsFixture::Text(page.m_title), "Miscellaneous");
    EXPECT_EQ(SettingsFixture::Text(page.m_autoSaveLabel), "Autosaving enabled:");
    EXPECT_TRUE(page.m_statusIconsOn.IsChecked());
    EXPECT_FALSE(page.m_statusIconsOff.IsChecked());
    EXPECT_TRUE(page.m_animationFast.IsChecked());
    EXPECT_FALSE(page.m_animationNormal.IsChecked());
    EXPECT_FALSE(page.m_autoSaveYes.IsChecked());
    EXPECT_TRUE(page.m_autoSaveNo.IsChecked());

    struct Case
    {
        CGameBulletItem CMiscSettingsForm::*pChosen;
        CGameBulletItem CMiscSettingsForm::*pOther;
        int32_t CGamePrefs::*pField;
        int32_t nWant;
    };
    // The order matters for the animation pair: Normal first takes m_nFastAnim from 5 to 0, then
    // Fast brings it to 1. A tap therefore writes exactly 0 or 1 and does not restore the odd
    // value that was there before.
    for (const Case& c : {Case{&CMiscSettingsForm::m_statusIconsOff, &CMiscSettingsForm::m_statusIconsOn,
                               &CGamePrefs::m_nShowStatusIcons, 0},
                          Case{&CMiscSettingsForm::m_animationNormal, &CMiscSettingsForm::m_animationFast,
                               &CGamePrefs::m_nFastAnim, 0},
                          Case{&CMiscSettingsForm::m_animationFast, &CMiscSettingsForm::m_animationNormal,
                               &CGamePrefs::m_nFastAnim, 1},
                          Case{&CMiscSettingsForm::m_autoSaveYes, &CMiscSettingsForm::m_autoSaveNo,
                               &CGamePrefs::m_nAutoSave, 1}})
    {
        EXPECT_EQ(f.Tap(page.*c.pChosen), kScreenStay);
        EXPECT_EQ(prefs.*c.pField, c.nWant);
        EXPECT_TRUE((page.*c.pChosen).IsChecked());
        EXPECT_FALSE((page.*c.pOther).IsChecked());
    }
    // Nothing is stored by the page itself.
    EXPECT_EQ(SettingsFixture::Stored("FastAnim"), 0);
}

TEST_F(MiscSettingsFormTest, AutosavingOffStopsTheAutosaveOnTheWayToAConversation)
{
    auto* pConversation = static_cast<ConversationDouble*>(
        testing_support::ReplaceScreen(f.game, kScreenConversation, new ConversationDouble));
    for (bool bOn : {true, false})
    {
        // The preference starts at the opposite of the wanted value, so the check after the tap
        // can pass only if the tap changed it.
        prefs.m_nAutoSave = bOn ? 0 : 1;
        // Slot 0 is emptied before each pass. Otherwise the save made in the first pass would
        // still exist in the second, where none is expected.
        f.game.m_pSaveManager->DeleteSave(0);
        f.game.SwitchScreen(kScreenSettings);
        f.screen->ShowPage(2);
        f.Tap(bOn ? page.m_autoSaveYes : page.m_autoSaveNo);
        EXPECT_EQ(prefs.m_nAutoSave, bOn ? 1 : 0);
        f.game.SwitchScreen(kScreenConversation);
        EXPECT_EQ(f.game.m_pSaveManager->SaveExists(0), bOn);
    }
    EXPECT_EQ(pConversation->nOpened, 2);
}

TEST_F(MiscSettingsFormTest, TheTitleIsLightGreyAsTheLabelsAndTheScreensTitleAre)
{
    Show();
    EXPECT_GT(PixelsDrawnIn(page.m_title, settings_testing::kLabelColour), 0);
    // White is checked as well, since finding some label-coloured pixels would not rule out a
    // title drawn partly in white.
    EXPECT_EQ(PixelsDrawnIn(page.m_title, 0xFFFFFF), 0);
}
