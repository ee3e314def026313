/*
 * Exercises the settings screen on a game with a grid layout and a recording sound kit, by tapping
 * widgets or sending their command numbers. The checks compare three places that can differ: the
 * labels and boxes on show, the preferences in memory, and the values stored under the preferences
 * key. Volumes, view size and default keys are stored as soon as they are chosen, while a single
 * key step waits for Back. The orientation selects which key table and view size are edited, and
 * the device kind decides whether rows hold buttons or keyboard keys. Preferences a test wants to
 * see on show are set before Open.
 */
#include "engine/screens/front/SettingsScreen.h"

#include "engine/render/Renderer.h"
#include "tests/front/SettingsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using settings_testing::SettingsFixture;

// Both greys have three equal bytes, so the packed byte order makes no difference to them.
constexpr uint32_t kLit = 0xC8C8C8;
constexpr uint32_t kDark = 0x585858;

// Collects the value column in row order, so that a whole key table can be compared at once.
std::vector<std::string> ValueTexts(const CSettingsScreen& screen)
{
    std::vector<std::string> texts;
    for (int nRow = 0; nRow < CSettingsScreen::kKeyRows; ++nRow)
        texts.push_back(screen.m_valueLabels[nRow].m_text.GetString());
    return texts;
}

} // namespace

TEST(SettingsScreen, EditorKindOpensInItsLandscapeAndTheOrientationControlSwitchesTheDeviceKind)
{
    SettingsFixture f(1);
    // The right table begins with 1006 and the left one with 1004, so the first row alone tells
    // which table is on show: "turn right" or "turn left".
    const int32_t rightKeys[9] = {1006, 1004, 1000, 1002, 3006, 3000, 3005, 3004, 3001};
    std::copy(std::begin(rightKeys), std::end(rightKeys), f.game.m_Prefs.m_rightKeys);
    f.Open();
    CSettingsScreen& s = *f.screen;
    // The bullets stand in the order portrait, left landscape, right landscape, the same numbering
    // as the surface orientations 0, 1 and 2.
    EXPECT_FALSE(s.m_orientationBullets[0].IsChecked());
    EXPECT_TRUE(s.m_orientationBullets[1].IsChecked());
    EXPECT_FALSE(s.m_orientationBullets[2].IsChecked());
    EXPECT_EQ(SettingsFixture::Text(s.m_viewSizeHeading), "Left landscape view size:");
    EXPECT_EQ(SettingsFixture::Text(s.m_keysHeading), "Left landscape keys:");
    EXPECT_EQ(SettingsFixture::Text(s.m_rowLabels[0]), "Up arrow:");
    EXPECT_EQ(SettingsFixture::Text(s.m_rowLabels[4]), "Select:");
    // The hardware-button rows of the left landscape table.
    EXPECT_EQ(ValueTexts(s), (std::vector<std::string>{"turn left", "turn right", "back", "forward", "use",
                                                       "spell", "strafe left", "strafe right", "hit"}));

    struct Step
    {
        uint16_t nBullet;
        int32_t nKind;
        const char* pViewHeading;
        const char* pKeysHeading;
        const char* pFirstRow;
    };
    // The steps leave the starting orientation and come back to it. Portrait needs device kind 3,
    // and both landscapes use kind 4, so the change from 651 to 613 swaps the table without
    // changing the kind.
    for (const Step& step :
         {Step{612, 3, "Portrait view size:", "Portrait keys:", "forward"},
          Step{651, 4, "Right landscape view size:", "Right landscape keys:", "turn right"},
          Step{613, 4, "Left landscape view size:", "Left landscape keys:", "turn left"}})
    {
        EXPECT_EQ(s.OnCommand(step.nBullet), kScreenStay);
        EXPECT_EQ(f.game.m_nDeviceKind, step.nKind) << step.nBullet;
        EXPECT_EQ(SettingsFixture::Text(s.m_viewSizeHeading), step.pViewHeading);
        EXPECT_EQ(SettingsFixture::Text(s.m_keysHeading), step.pKeysHeading);
        EXPECT_EQ(SettingsFixture::Text(s.m_valueLabels[0]), step.pFirstRow);
        // Comparing with the bullet's own command proves that exactly the chosen one is checked.
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(s.m_orientationBullets[t].IsChecked(),
                      s.m_orientationBullets[t].m_nCommand == step.nBullet);
        // The display's own orientation stays; the play view is still bound to draw.
        EXPECT_EQ(f.game.m_pSurface->m_nOrientation, 1u);
        EXPECT_NE(f.game.m_pSurface->m_pRenderer->m_viewTarget.start, nullptr);
    }

    // The checked orientation again changes nothing, not even a device kind changed meanwhile.
    f.game.m_nDeviceKind = 3;
    // Bullet 613 is still checked from the last step. Had the choice been carried out again, the
    // kind would be back at 4.
    s.OnCommand(613);
    EXPECT_EQ(f.game.m_nDeviceKind, 3);
}

TEST(SettingsScreen, AnOrientationWhoseDeviceKindHasNoLayoutIsRefused)
{
    // Laid out for the editor's kind only, as the starter kit is: "Portrait" would need kind 3.
    SettingsFixture f(1, kDeviceKindEditor, {4});
    f.Open();
    CSettingsScreen& s = *f.screen;
    // A refusal gives the same answer as a success, so it shows in what stays unchanged: the kind,
    // the checked bullet and the headings.
    EXPECT_EQ(s.OnCommand(612), kScreenStay);
    EXPECT_EQ(f.game.m_nDeviceKind, kDeviceKindEditor);
    EXPECT_TRUE(s.m_orientationBullets[1].IsChecked());
    EXPECT_FALSE(s.m_orientationBullets[0].IsChecked());
    EXPECT_EQ(SettingsFixture::Text(s.m_keysHeading), "Left landscape keys:");
    // The landscape choices keep the kind and are taken.
    s.OnCommand(651);
    EXPECT_TRUE(s.m_orientationBullets[2].IsChecked());
    EXPECT_EQ(SettingsFixture::Text(s.m_keysHeading), "Right landscape keys:");
}

TEST(SettingsScreen, EveryDisplayOrientationOpensCheckedAndKeepsTheViewDrawing)
{
    for (uint32_t o : {0u, 1u, 2u})
    {
        SettingsFixture f(o);
        f.Open();
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(f.screen->m_orientationBullets[t].IsChecked(), t == static_cast<int>(o)) << o;
        // Every orientation offered, chosen from this one.
        for (uint16_t nBullet : {612, 613, 651})
        {
            // The choices follow one another on the same open screen, so each starts from what the
            // one before left. The view target must be bound again each time, or the play view
            // would have nowhere to draw.
            f.screen->OnCommand(nBullet);
            EXPECT_NE(f.game.m_pSurface->m_pRenderer->m_viewTarget.start, nullptr) << o << " " << nBullet;
        }
    }
}

TEST(SettingsScreen, VolumeBoxesLightUpToTheStoredVolume)
{
    for (int nVolume : {0, 4, 10})
    {
        SettingsFixture f;
        f.game.m_Prefs.m_nSoundVolume = nVolume;
        // The two volumes run in opposite directions, so a mix-up of the rows shows at 0 and 10.
        // With a sound volume of 4, sound boxes 0 to 4 are lit and music boxes 0 to 6. Box 0 is
        // lit even at volume 0.
        f.game.m_Prefs.m_nMusicVolume = 10 - nVolume;
        f.Open();
        for (int i = 0; i < CSettingsScreen::kVolumeSteps; ++i)
        {
            EXPECT_EQ(f.screen->m_soundBoxes[i].m_nColor, i <= nVolume ? kLit : kDark) << nVolume << " " << i;
            EXPECT_EQ(f.screen->m_musicBoxes[i].m_nColor, i <= 10 - nVolume ? kLit : kDark)
                << nVolume << " " << i;
        }
    }
}

TEST(SettingsScreen, SoundBoxSetsSavesAndPlaysTheTestSound)
{
    SettingsFixture f;
    f.Open();
    // The index of the box is the volume it sets. The value is stored by the tap itself, without
    // Back.
    f.Tap(f.screen->m_soundBoxes[4]);
    EXPECT_EQ(f.game.m_Prefs.m_nSoundVolume, 4);
    EXPECT_EQ(SettingsFixture::Stored("SoundVolume"), 4);
    ASSERT_EQ(f.volumesAtPlay.size(), 1u);
    // The kit's scale reaches 64 where the preference reaches 10, and the division drops the
    // fraction: 4 * 64 / 10 = 25. Noting the volume during the play proves that it was set before
    // the sound started.
    EXPECT_EQ(f.volumesAtPlay[0], 4 * 64 / 10);
    EXPECT_EQ(f.screen->m_soundBoxes[4].m_nColor, kLit);
    EXPECT_EQ(f.screen->m_soundBoxes[5].m_nColor, kDark);
}

TEST(SettingsScreen, MusicBoxPlaysTheTestSoundAtTheMusicLevelAndKeepsTheSoundVolume)
{
    SettingsFixture f;
    f.game.m_Prefs.m_nSoundVolume = 7;
    f.Open();
    f.Tap(f.screen->m_musicBoxes[3]);
    EXPECT_EQ(f.game.m_Prefs.m_nMusicVolume, 3);
    EXPECT_EQ(f.game.m_Prefs.m_nSoundVolume, 7);
    EXPECT_EQ(SettingsFixture::Stored("MusicVolume"), 3);
    ASSERT_EQ(f.volumesAtPlay.size(), 1u);
    // The test sound is played through the sound volume, which is lowered for it to 3 * 64 / 10 =
    // 19. Afterwards the kit must be back at 7 * 64 / 10 = 44, or later sounds would keep the
    // music level.
    EXPECT_EQ(f.volumesAtPlay[0], 3 * 64 / 10);
    EXPECT_EQ(f.log.soundVolume, 7 * 64 / 10);
    EXPECT_EQ(f.log.musicVolume, 3 * 64 / 10);
}

TEST(SettingsScreen, UseKeyActsAsBackAndSavesTheKeysChangedInMemory)
{
    SettingsFixture f;
    f.Open();
    // One step to the right takes the first row from 1004 to 1006, in memory alone.
    f.Tap(f.screen->m_rightArrows[0]);
    EXPECT_EQ(f.game.m_Prefs.m_leftKeys[0], 1006);
    // A key change is not stored until Back.
    EXPECT_EQ(SettingsFixture::Stored("LKey1"), 1004);
    EXPECT_EQ(f.screen->OnKey(3006), kScreenBack);
    EXPECT_EQ(SettingsFixture::Stored("LKey1"), 1006);
}

TEST(SettingsScreen, ViewSizeOutsideItsRangeShowsLargestAndIsSavedAsZero)
{
    SettingsFixture f;
    // The sizes are 0 for largest, 1 for moderate and 2 for smallest, so 7 is out of range. Open
    // itself puts 0 in its place and stores it, before anything is tapped.
    f.game.m_Prefs.m_nLeftViewSize = 7;
    f.game.m_Prefs.m_nViewSize = 2;
    f.Open();
    CSettingsScreen& s = *f.screen;
    EXPECT_EQ(SettingsFixture::Text(s.m_viewSizeValue), "largest");
    EXPECT_EQ(f.game.m_Prefs.m_nLeftViewSize, 0);
    EXPECT_EQ(SettingsFixture::Stored("LViewSize"), 0);
    EXPECT_EQ(f.game.m_Prefs.m_nViewSize, 2); // another orientation's size stays
    // At size 0 there is nothing larger, so one of the two buttons is off; at size 2 it is the
    // other one.
    EXPECT_TRUE(s.m_viewSmaller.IsEnabled());
    EXPECT_FALSE(s.m_viewLarger.IsEnabled());

    for (const char* pWant : {"moderate", "smallest"})
    {
        f.Tap(s.m_viewSmaller);
        EXPECT_EQ(SettingsFixture::Text(s.m_viewSizeValue), pWant);
    }
    EXPECT_EQ(SettingsFixture::Stored("LViewSize"), 2);
    EXPECT_FALSE(s.m_viewSmaller.IsEnabled());
    EXPECT_TRUE(s.m_viewLarger.IsEnabled());
    f.Tap(s.m_viewLarger);
    EXPECT_EQ(SettingsFixture::Stored("LViewSize"), 1);
}

TEST(SettingsScreen, ButtonRowWithAnUnknownActionShowsNoneAndStepsToForward)
{
    SettingsFixture f;
    // A value that is no known action is shown as "none", which stands before the first action.
    // The left arrow is therefore off, and a step to the right gives 1000, "forward".
    f.game.m_Prefs.m_leftKeys[2] = 4242;
    f.game.m_Prefs.m_leftKeys[3] = 3006; // the last action
    f.Open();
    CSettingsScreen& s = *f.screen;
    EXPECT_EQ(SettingsFixture::Text(s.m_valueLabels[2]), "none");
    EXPECT_FALSE(s.m_leftArrows[2].IsEnabled());
    EXPECT_TRUE(s.m_rightArrows[2].IsEnabled());
    EXPECT_FALSE(s.m_rightArrows[3].IsEnabled());
    f.Tap(s.m_rightArrows[2]);
    EXPECT_EQ(f.game.m_Prefs.m_leftKeys[2], 1000);
    EXPECT_EQ(SettingsFixture::Text(s.m_valueLabels[2]), "forward");
    f.Tap(s.m_leftArrows[2]);
    f.Tap(s.m_leftArrows[2]); // disabled at "none"
    // Stepping back to "none" writes 0; the unknown 4242 does not return.
    EXPECT_EQ(f.game.m_Prefs.m_leftKeys[2], 0);
}

TEST(SettingsScreen, KeyboardRowCyclesThroughItsKeysAndStopsAtTheLast)
{
    // Orientation 0 with kind 14 edits the plain key table with keyboard keys. The headings then
    // name no orientation.
    SettingsFixture f(0, 14);
    f.game.m_Prefs.m_keys[5] = 0;
    f.Open();
    CSettingsScreen& s = *f.screen;
    EXPECT_EQ(SettingsFixture::Text(s.m_keysHeading), "Keys:");
    EXPECT_EQ(SettingsFixture::Text(s.m_viewSizeHeading), "View size:");
    EXPECT_EQ(SettingsFixture::Text(s.m_rowLabels[5]), "Spell:");
    EXPECT_FALSE(s.m_orientationLabel.IsVisible());
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i)
    {
        // Sending the command goes past the arrow's disabled state, which a tap would respect. The
        // eighth step therefore reaches the row's own limit and must leave "c" in place.
        s.OnCommand(643);
        seen.push_back(SettingsFixture::Text(s.m_valueLabels[5]));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"space", "return", "tab", "ctrl", "shift", "s", "c", "c"}));
    // The row stores character codes, and 99 is "c".
    EXPECT_EQ(f.game.m_Prefs.m_keys[5], 99);
    EXPECT_FALSE(s.m_rightArrows[5].IsEnabled());
    EXPECT_TRUE(s.m_leftArrows[5].IsEnabled());
}

TEST(SettingsScreen, DefaultKeysFillTheNineSlotsOfTheCurrentTable)
{
    struct Case
    {
        uint32_t orientation;
        int32_t kind;
        const char* pPrefix;
        std::array<int32_t, 9> want;
    };
    // The orientation picks the table: 1 the left, 2 the right, 0 the plain one. The kind matters
    // for the plain table, which gets keyboard codes with kind 14 and button actions with kind 4;
    // the left table gets button actions with either.
    for (const Case& c : {Case{1, 4, "LKey", {1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000}},
                          Case{2, 4, "RKey", {1006, 1004, 1000, 1002, 3006, 3000, 3005, 3004, 3001}},
                          Case{0, 4, "Key", {1000, 1002, 1004, 1006, 3006, 3001, 3004, 3005, 3000}},
                          Case{0, 14, "Key", {119, 115, 113, 101, 32, 99, 13, 97, 100}},
                          Case{1, 14, "LKey", {1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000}}})
    {
        SettingsFixture f(c.orientation, c.kind);
        // All three tables are filled with 70 to 70 + kKeyCount - 1, none of which is a default,
        // so a slot that was written can be told from one left alone.
        for (int32_t* pTable : {f.game.m_Prefs.m_keys, f.game.m_Prefs.m_leftKeys, f.game.m_Prefs.m_rightKeys})
            for (int i = 0; i < kKeyCount; ++i)
                pTable[i] = 70 + i;
        f.Open();
        f.Tap(f.screen->m_defaultKeys);
        // Stored names count from 1: slot 0 is "LKey1". The nine slots shown as rows take the
        // defaults, and those from index 9 on must keep their filling, the first of them 79.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(SettingsFixture::Stored(c.pPrefix + std::to_string(i + 1)), c.want[i])
                << c.pPrefix << i + 1;
        for (int i = 9; i < kKeyCount; ++i)
            EXPECT_EQ(SettingsFixture::Stored(c.pPrefix + std::to_string(i + 1)), 70 + i)
                << c.pPrefix << i + 1;
        // The other tables are saved as they were.
        EXPECT_EQ(SettingsFixture::Stored(c.orientation == 2 ? "Key1" : "RKey1"), 70);
    }
}

TEST(SettingsScreen, PageBackClosesThePageAndLeavesTheScreenOpen)
{
    SettingsFixture f;
    f.Open();
    CSettingsScreen& s = *f.screen;
    for (int nPage : {1, 2})
    {
        f.Tap(s.m_pageBullets[nPage - 1]);
        EXPECT_EQ(s.m_nPageState, nPage);
        // The two pages have different types, so one is cast to their common base to let the
        // conditional yield a single pointer type.
        CGameForm* pPage = nPage == 1 ? static_cast<CGameForm*>(&s.m_controlPage) : &s.m_miscPage;
        ASSERT_EQ(s.m_pModal, pPage);
        const CGameButton& back = nPage == 1 ? s.m_controlPage.m_back : s.m_miscPage.m_back;
        ASSERT_TRUE(back.IsVisible());
        // The page's Back reaches the settings screen, which closes the page because a page state
        // is set. It answers kScreenStay and resets the state to 0.
        EXPECT_EQ(f.Tap(back), kScreenStay);
        EXPECT_EQ(s.m_pModal, nullptr);
        EXPECT_EQ(s.m_nPageState, 0);
    }

    // A page shown without the page state: its Back leaves the settings, saving them.
    f.game.m_Prefs.m_nFastAnim = 1;
    // Showing the form directly leaves the page state at 0, so the same button now counts as the
    // Back of the settings screen itself.
    s.ShowModal(&s.m_miscPage);
    s.m_miscPage.Open();
    EXPECT_EQ(f.Tap(s.m_miscPage.m_back), kScreenBack);
    EXPECT_EQ(SettingsFixture::Stored("FastAnim"), 1);
}

TEST(SettingsScreen, ControlsWithoutLayoutItemsStayUnplacedAndTheRestWorks)
{
    SettingsFixture f;
    // The new record lays out a single item, key 25, for the editor's kind; the other controls
    // find no place.
    testing_support::SetLayoutRecord(
        f.game,
        testing_support::MakeLayoutRecord({{kLayoutFormSettings, {{4, 480, 320, {{25, 10, 10, 40, 20}}}}}}));
    f.Open();
    // Unplaced controls are not added to the form and stay invisible, yet their labels are still
    // filled and Back still saves.
    EXPECT_EQ(f.screen->m_controls.GetCount(), 1);
    EXPECT_FALSE(f.screen->m_soundBoxes[0].IsVisible());
    EXPECT_FALSE(f.screen->m_rightArrows[0].IsVisible());
    EXPECT_EQ(SettingsFixture::Text(f.screen->m_valueLabels[0]), "turn left");
    f.game.m_Prefs.m_nSoundVolume = 3;
    EXPECT_EQ(f.screen->OnKey(3006), kScreenBack);
    EXPECT_EQ(SettingsFixture::Stored("SoundVolume"), 3);
}
