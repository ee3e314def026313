/*
 * Drives the worlds screen of a started game and checks the rows it shows against the world list,
 * the files of the data folder and the stored preferences. A test writes small world databases
 * first and then calls Open(), since the list and rows it checks are those the screen has once
 * opened. Changes go in either as pen taps on a widget or as commands sent straight to the screen,
 * which is also how the message boxes are answered. Rows are looked up by the name they show where
 * the order of the worlds is not given.
 */
#include "engine/screens/front/WorldsScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/WorldList.h"
#include "tests/front/WorldsSceneFixture.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{

using front_testing::Tap;
using front_testing::WriteWorldDatabase;

// Form 47 for the editor's kind: every key of the screen, the rows 30 pixels apart.
std::vector<testing_support::FormEntrySpec> WorldsLayout()
{
    std::vector<testing_support::LayoutItemSpec> items = {
        {kWorldsKeyTitle, 0, 0, 480, 20},           {kWorldsKeyIntro, 0, 20, 480, 20},
        {kWorldsKeyNameHeading, 0, 40, 200, 16},    {kWorldsKeyTypeHeading, 200, 40, 60, 16},
        {kWorldsKeyEnableHeading, 260, 40, 60, 16}, {kWorldsKeyDeleteHeading, 320, 40, 60, 16},
        {kWorldsKeyPreviousPage, 10, 280, 20, 20},  {kWorldsKeyNextPage, 40, 280, 20, 20},
        {kWorldsKeyEmpty, 0, 100, 480, 30},         {kWorldsKeyOk, 400, 280, 40, 30}};
    // Both boxes of a row lie at the same place, so a tap there reaches whichever of the two is
    // visible. With y = 60 + 30 * r the seventh row (r = 6) starts at 240 and ends at 260, clear
    // of the page buttons at 280.
    for (int r = 0; r < kWorldsRowCount; ++r)
    {
        const CWorldsRowKeys& keys = kWorldsRowKeys[r];
        const auto y = static_cast<uint16_t>(60 + 30 * r);
        items.push_back({keys.m_nName, 0, y, 200, 20});
        items.push_back({keys.m_nType, 200, y, 60, 20});
        items.push_back({keys.m_nEnabledBox, 270, y, 20, 20});
        items.push_back({keys.m_nDisabledBox, 270, y, 20, 20});
        items.push_back({keys.m_nDelete, 330, y, 20, 20});
    }
    // The device kind has to be the one that StartedGame passes to Init, as this form holds a
    // layout for that kind alone.
    return {{kLayoutFormWorlds, {{kDeviceKindEditor, 480, 320, items}}}};
}

class WorldsScreenTest : public ::testing::Test
{
protected:
    // The started game has opened its play screen; these tests begin with no game in play.
    WorldsScreenTest() { g.game.GetMainGameScreen()->m_bOpened = 0; }

    CWorldsScreen& Screen() { return *static_cast<CWorldsScreen*>(g.game.GetScreen(kScreenWorlds)); }
    CGameValueArray<CWorldInfo>& List() { return g.game.m_WorldList.GetAdditionalWorlds(); }
    void Open() { Screen().Open(0, nullptr, nullptr, 0); }
    // Empty when no dialog is open, so comparing with a text also checks that a message box is up.
    std::string Message()
    {
        return Screen().m_pModal ? testing_support::MessageBoxText(Screen().m_textBox) : "";
    }
    // The row that shows the world name; -1 when none does.
    int RowOf(const char* pName)
    {
        for (int r = 0; r < kWorldsRowCount; ++r)
        {
            // Text left in a hidden row must not count as a match, hence the visibility check
            // before the name is compared.
            if (Screen().m_names[r].IsVisible() &&
                std::strcmp(Screen().m_names[r].m_text.GetString(), pName) == 0)
                return r;
        }
        return -1;
    }
    // Finds the preferences slot with the world id, or null when there is none. The pointer leads
    // into the live preferences, so ReloadPrefs() changes what it points to; look the slot up
    // again after a reload.
    const CWorldSlot* SlotOf(const char* pId)
    {
        for (const CWorldSlot& slot : g.game.m_Prefs.m_worlds)
        {
            if (std::strcmp(slot.m_id, pId) == 0)
                return &slot;
        }
        return nullptr;
    }
    // The preferences as the settings store has them.
    void ReloadPrefs()
    {
        // The slots are wiped in memory before loading, so a value seen afterwards must have come
        // from the store and not from the change the test has just made.
        g.game.m_Prefs.SetDefaults();
        for (CWorldSlot& slot : g.game.m_Prefs.m_worlds)
            slot.Clear();
        g.game.LoadPrefs();
    }

    // Must stay declared before the pictures, which are put into this game when they are
    // constructed and hand its own pictures back in their destructor, while the game still exists.
    front_testing::StartedGame g{WorldsLayout()};
    front_testing::ButtonPictures pictures{g.game, {3324, 3224, 3326, 3220, 3222}};
};

TEST_F(WorldsScreenTest, ListsTheWorldDatabasesOfTheDataFolder)
{
    WriteWorldDatabase("alpha", "Alpha", "alph", 0);
    WriteWorldDatabase("beta", "Beta", "beta", 1);
    // This one is left out of the list: three databases are written, but two entries are expected.
    WriteWorldDatabase("VelmoranBase", "Base", "base", 0);
    Open();

    ASSERT_EQ(List().GetCount(), 2);
    const int nAlpha = RowOf("Alpha");
    const int nBeta = RowOf("Beta");
    // Comparing sets accepts either order of the two worlds, yet still fails when one is not
    // shown, because RowOf() then gives -1.
    ASSERT_EQ(std::set<int>({nAlpha, nBeta}), std::set<int>({0, 1}));
    EXPECT_STREQ(Screen().m_types[nAlpha].m_text.GetString(), "Full");
    EXPECT_STREQ(Screen().m_types[nBeta].m_text.GetString(), "Demo");
    for (int r : {0, 1})
    {
        EXPECT_TRUE(Screen().m_enabledBoxes[r].IsVisible());
        EXPECT_FALSE(Screen().m_disabledBoxes[r].IsVisible());
        EXPECT_TRUE(Screen().m_deleteButtons[r].IsVisible());
        EXPECT_TRUE(Screen().m_deleteButtons[r].IsEnabled());
    }
    EXPECT_FALSE(Screen().m_names[2].IsVisible());
    EXPECT_FALSE(Screen().m_deleteButtons[2].IsVisible());
    EXPECT_TRUE(Screen().m_headings[0].IsVisible());
    EXPECT_FALSE(Screen().m_empty.IsVisible());
    EXPECT_FALSE(Screen().m_previousPage.IsVisible());
    EXPECT_FALSE(Screen().m_nextPage.IsVisible());
    EXPECT_EQ(Screen().m_pModal, nullptr);
    EXPECT_EQ(Tap(Screen(), Screen().m_ok), static_cast<int>(kScreenBack));
}

TEST_F(WorldsScreenTest, AnEmptyListSaysSoWithoutHeadingsOrPageButtons)
{
    Open();
    EXPECT_TRUE(Screen().m_empty.IsVisible());
    EXPECT_STREQ(Screen().m_empty.m_text.GetString(), "No additional worlds are installed.");
    for (const CGameLabel& heading : Screen().m_headings)
        EXPECT_FALSE(heading.IsVisible());
    EXPECT_FALSE(Screen().m_previousPage.IsVisible());
    EXPECT_FALSE(Screen().m_nextPage.IsVisible());
}

// Seven worlds fill page 0 exactly. A full page counts as having a next one, so page 1 can be
// reached although it is empty, and only there is the next button disabled.
TEST_F(WorldsScreenTest, OneFullPageShowsThePageButtonsAndAnEmptyNextPage)
{
    for (int i = 0; i < 7; ++i)
    {
        const std::string name = "world" + std::to_string(i);
        WriteWorldDatabase(name.c_str(), name.c_str(), ("wld" + std::to_string(i)).c_str(), 0);
    }
    Open();
    ASSERT_EQ(Screen().m_nRowsPerPage, 7);
    EXPECT_TRUE(Screen().m_names[6].IsVisible());
    EXPECT_TRUE(Screen().m_previousPage.IsVisible() && Screen().m_previousPage.IsEnabled());
    EXPECT_TRUE(Screen().m_nextPage.IsVisible() && Screen().m_nextPage.IsEnabled());

    // Both page buttons are enabled right after opening, even on page 0. This first press leaves
    // the page at 0 and disables the previous button.
    Screen().OnCommand(kWorldsKeyPreviousPage);
    EXPECT_EQ(Screen().m_nPage, 0);
    EXPECT_FALSE(Screen().m_previousPage.IsEnabled());

    Screen().OnCommand(kWorldsKeyNextPage);
    EXPECT_EQ(Screen().m_nPage, 1);
    EXPECT_FALSE(Screen().m_names[0].IsVisible());
    EXPECT_TRUE(Screen().m_previousPage.IsEnabled());
    EXPECT_FALSE(Screen().m_nextPage.IsEnabled());
}

TEST_F(WorldsScreenTest, DeletingOnTheLastPageLeavesAPageWithEntriesAndItsPageButtons)
{
    // Pages count from 0 here. With 8 worlds, page 1 holds one entry; deleting it leaves 7, so
    // page 0 is shown with 7 rows and next stays enabled because the page is full. With 9, one of
    // two entries goes and page 1 keeps the other.
    struct Case
    {
        int nWorlds;
        int nPageAfter;
        int nRowsAfter;
        bool bPreviousEnabled;
        bool bNextEnabled;
    };
    // Seven rows a page: the only entry of page 2 gone, page 1 is shown; one of two gone, page 2 stays.
    for (const Case& c : {Case{8, 0, 7, false, true}, Case{9, 1, 1, true, false}})
    {
        // Both cases run in one fixture and share the data folder, so the worlds left by the first
        // would otherwise be counted in the second.
        for (const auto& file : std::filesystem::directory_iterator(testing_support::DataFolder()))
            std::filesystem::remove(file.path());
        for (int i = 0; i < c.nWorlds; ++i)
        {
            const std::string name = "world" + std::to_string(i);
            WriteWorldDatabase(name.c_str(), name.c_str(), ("wld" + std::to_string(i)).c_str(), 0);
        }
        Open();
        ASSERT_EQ(Screen().m_nRowsPerPage, 7);
        Screen().OnCommand(kWorldsKeyNextPage);
        ASSERT_TRUE(Screen().m_names[0].IsVisible());
        // Copied into a string because the label shows another world, or nothing, once the row's
        // entry is gone.
        const std::string deleted = Screen().m_names[0].m_text.GetString();

        Tap(Screen(), Screen().m_deleteButtons[0]);
        Screen().OnCommand(kMessageYes);
        EXPECT_EQ(Message(), "The world has been removed.");
        Screen().OnCommand(kMessageOk);

        EXPECT_EQ(List().GetCount(), c.nWorlds - 1);
        EXPECT_EQ(RowOf(deleted.c_str()), -1);
        EXPECT_EQ(Screen().m_nPage, c.nPageAfter) << c.nWorlds;
        for (int r = 0; r < kWorldsRowCount; ++r)
            EXPECT_EQ(Screen().m_names[r].IsVisible(), r < c.nRowsAfter) << c.nWorlds << " row " << r;
        EXPECT_TRUE(Screen().m_previousPage.IsVisible()) << c.nWorlds;
        EXPECT_TRUE(Screen().m_nextPage.IsVisible()) << c.nWorlds;
        EXPECT_EQ(Screen().m_previousPage.IsEnabled(), c.bPreviousEnabled) << c.nWorlds;
        EXPECT_EQ(Screen().m_nextPage.IsEnabled(), c.bNextEnabled) << c.nWorlds;

        // Every other world is still reached through the page buttons.
        std::set<std::string> seen;
        // Brings either case to page 0: the first is there already and stays, the second steps
        // back from page 1. The loop then reads both pages, and the set drops repeated names, so 7
        // or 8 distinct worlds must turn up.
        Screen().OnCommand(kWorldsKeyPreviousPage);
        for (int nPage = 0; nPage < 2; ++nPage)
        {
            for (int r = 0; r < kWorldsRowCount; ++r)
            {
                if (Screen().m_names[r].IsVisible())
                    seen.insert(Screen().m_names[r].m_text.GetString());
            }
            Screen().OnCommand(kWorldsKeyNextPage);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.nWorlds - 1) << c.nWorlds;
        Screen().Close();
    }
}

TEST_F(WorldsScreenTest, DisablingSwapsTheBoxAndIsKeptInThePreferences)
{
    WriteWorldDatabase("alpha", "Alpha", "alph", 0);
    Open();
    EXPECT_EQ(Tap(Screen(), Screen().m_enabledBoxes[0]), 0);
    EXPECT_FALSE(Screen().m_enabledBoxes[0].IsVisible());
    EXPECT_TRUE(Screen().m_disabledBoxes[0].IsVisible());
    EXPECT_EQ(List().GetAt(0)->m_nActive, 0);

    // Reloaded before the screen closes, which shows that the tap itself stores the change and not
    // Close().
    ReloadPrefs();
    ASSERT_NE(SlotOf("alph"), nullptr);
    EXPECT_EQ(SlotOf("alph")->m_nActive, 0);
    Screen().Close();
    Open();
    EXPECT_TRUE(Screen().m_disabledBoxes[0].IsVisible());
    EXPECT_FALSE(Screen().m_enabledBoxes[0].IsVisible());

    EXPECT_EQ(Tap(Screen(), Screen().m_disabledBoxes[0]), 0);
    EXPECT_TRUE(Screen().m_enabledBoxes[0].IsVisible());
    ReloadPrefs();
    EXPECT_EQ(SlotOf("alph")->m_nActive, 1);
}

TEST_F(WorldsScreenTest, DeletingAsksFirstThenRemovesTheFileTheEntryAndTheSlot)
{
    WriteWorldDatabase("alpha", "Alpha", "alph", 0);
    WriteWorldDatabase("beta", "Beta", "beta", 0);
    Open();
    const int nAlpha = RowOf("Alpha");
    ASSERT_GE(nAlpha, 0);

    EXPECT_EQ(Tap(Screen(), Screen().m_deleteButtons[nAlpha]), 0);
    EXPECT_EQ(Message(), "Are you sure you want to delete this world?");
    // Answering no closes the question and leaves both the file and the list entry in place.
    EXPECT_EQ(Screen().OnCommand(kMessageNo), 0);
    EXPECT_EQ(Screen().m_pModal, nullptr);
    EXPECT_TRUE(std::filesystem::exists(testing_support::DataPath("alpha.pdb")));
    EXPECT_EQ(List().GetCount(), 2);

    Tap(Screen(), Screen().m_deleteButtons[nAlpha]);
    EXPECT_EQ(Screen().OnCommand(kMessageYes), 0);
    EXPECT_FALSE(std::filesystem::exists(testing_support::DataPath("alpha.pdb")));
    EXPECT_TRUE(std::filesystem::exists(testing_support::DataPath("beta.pdb")));
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_STREQ(List().GetAt(0)->m_WorldId.GetString(), "beta");
    EXPECT_EQ(RowOf("Alpha"), -1);
    // The rows close up after a deletion, so the remaining world is in the first row whichever row
    // it had before.
    EXPECT_EQ(RowOf("Beta"), 0);
    EXPECT_EQ(Message(), "The world has been removed.");
    EXPECT_EQ(Screen().m_nDialogState, CWorldsScreen::kDialogMessage);
    ReloadPrefs();
    // The slot of the deleted world is still found in the stored preferences, but marked inactive.
    ASSERT_NE(SlotOf("alph"), nullptr);
    EXPECT_EQ(SlotOf("alph")->m_nActive, 0);

    EXPECT_EQ(Screen().OnCommand(kMessageOk), 0);
    EXPECT_EQ(Screen().m_pModal, nullptr);
    EXPECT_EQ(Screen().m_nDialogState, CWorldsScreen::kDialogNone);
}

TEST_F(WorldsScreenTest, ADeletionThatCannotBeDoneSafelyChangesNothingAndSaysSo)
{
    struct Case
    {
        // A path separator alone is enough for refusal, as "sub/alpha" shows without any step to a
        // parent folder.
        const char* pFileName; // put in place of the scanned one; null keeps it
        bool bRemoveFileFirst;
        const char* want;
    };
    for (const Case& c : {Case{"../alpha", false, "The world's file name is not valid."},
                          Case{"sub/alpha", false, "The world's file name is not valid."},
                          Case{"..\\alpha", false, "The world's file name is not valid."},
                          Case{nullptr, true, "The world could not be removed."}})
    {
        WriteWorldDatabase("alpha", "Alpha", "alph", 0);
        Open();
        ASSERT_EQ(List().GetCount(), 1);
        // Only the list entry is changed; alpha.pdb stays on disk under its own name, so the check
        // below can tell that a refused deletion removed nothing.
        if (c.pFileName)
            List().GetAt(0)->m_FileName.Assign(c.pFileName);
        // The entry was listed while the file existed, so here the name is valid and it is the
        // removal that fails. The entry must stay in the list all the same.
        if (c.bRemoveFileFirst)
            std::filesystem::remove(testing_support::DataPath("alpha.pdb"));

        Tap(Screen(), Screen().m_deleteButtons[0]);
        Screen().OnCommand(kMessageYes);
        EXPECT_EQ(Message(), c.want);
        EXPECT_EQ(List().GetCount(), 1) << c.want;
        EXPECT_TRUE(Screen().m_names[0].IsVisible());
        EXPECT_EQ(std::filesystem::exists(testing_support::DataPath("alpha.pdb")), !c.bRemoveFileFirst);
        Screen().OnCommand(kMessageOk);
        Screen().Close();
    }
}

TEST_F(WorldsScreenTest, WhileAGameIsInPlayNothingCanBeChanged)
{
    WriteWorldDatabase("alpha", "Alpha", "alph", 0);
    // Set before Open(), because the screen gives its message and disables the row's buttons on
    // opening.
    g.game.GetMainGameScreen()->m_bOpened = 1;
    Open();
    EXPECT_EQ(Message(), "The game databases are loaded - you can't change the configuration.");
    EXPECT_EQ(Screen().OnCommand(kMessageOk), 0);
    EXPECT_EQ(Screen().m_pModal, nullptr);
    EXPECT_FALSE(Screen().m_enabledBoxes[0].IsEnabled());
    EXPECT_FALSE(Screen().m_deleteButtons[0].IsEnabled());

    // Commands sent directly do not pass through the disabled buttons, so the screen has to refuse
    // them itself: no question appears, the world stays active and no preferences slot is made for
    // it.
    Screen().OnCommand(kWorldsRowKeys[0].m_nEnabledBox);
    Screen().OnCommand(kWorldsRowKeys[0].m_nDelete);
    EXPECT_EQ(Screen().m_pModal, nullptr);
    EXPECT_EQ(List().GetAt(0)->m_nActive, 1);
    EXPECT_EQ(SlotOf("alph"), nullptr);
}

} // namespace
