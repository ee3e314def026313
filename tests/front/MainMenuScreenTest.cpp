/*
 * Tests the main menu at two levels: some tests call Open, Resume, OnTimer and OnCommand on the
 * screen itself, others go through the game's SwitchScreen, OnPen and OnKey so that the screen
 * change really happens. The entries depend on shared state: whether the play screen is open,
 * whether the player is alive, which saves exist and one preference. That state must be set before
 * Open or Resume, because the list is built there. The table-driven tests reuse one game for all
 * their cases, so each case has to undo its saves and screens.
 */
#include "engine/screens/front/MainMenuScreen.h"

#include "engine/base/GameArray.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "tests/front/FrontMenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Entries = std::vector<std::string>;

// These entries appear in all the tested states, in this row order; the conditional ones come
// above them.
const Entries kAlways = {"Start new game", "Settings", "Additional worlds", "Credits", "Exit", "More Games"};

// Takes head by value so that it can be extended and returned. Join({"Load Game"}, kAlways) gives
// seven entries with "Load Game" in row 0.
Entries Join(Entries head, const Entries& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class MainMenuTest : public front_testing::FrontMenuFixture
{
protected:
    // The game starts on the play screen; these menus begin with no game under way.
    void SetUp() override
    {
        FrontMenuFixture::SetUp();
        // Must follow the base SetUp, which leaves the game on the play screen. The menu goes by
        // this flag when it decides whether a game is under way.
        m_game.GetMainGameScreen()->m_bOpened = 0;
    }
    CMainMenuScreen& Menu() { return *static_cast<CMainMenuScreen*>(m_game.GetScreen(kScreenMainMenu)); }

    // Reads the rows from top to bottom, so comparing the result checks the order as well as the
    // texts.
    Entries ListedEntries()
    {
        Entries texts;
        const CGameListBox& list = Menu().m_entries;
        for (int i = 0; i < list.m_items.GetCount(); ++i)
            texts.push_back(list.m_items.GetAt(i)->m_Text.GetString());
        return texts;
    }
    void Save(unsigned nSlot) { ASSERT_EQ(m_game.m_pSaveManager->SaveGame(nSlot), 1) << nSlot; }
    // Gives the middle of a row, counted from 0, for a list that is not scrolled. With the list at
    // y 50 and rows 20 high, for example, row 2 gives 50 + 40 + 10 = 100.
    int RowY(int nRow)
    {
        const CGameListBox& list = Menu().m_entries;
        return list.m_nY + nRow * list.m_nRowHeight + list.m_nRowHeight / 2;
    }
    // The menu as the play screen opens it over a game in play, or as the intro opens it.
    void OpenMenuOverGame(bool bInPlay)
    {
        CMainGameScreen* pMain = m_game.GetMainGameScreen();
        // All of this must be set before SwitchScreen. With the play screen current and its keep
        // flag set, the switch leaves it on the screen stack under the menu; with no current
        // screen there is nothing to stack.
        pMain->m_bOpened = bInPlay ? 1 : 0;
        m_game.m_pCurrentScreen = bInPlay ? pMain : nullptr;
        pMain->m_bKeepSuspended = bInPlay ? 1 : 0;
        m_game.SwitchScreen(kScreenMainMenu);
        ASSERT_EQ(m_game.m_pCurrentScreen, &Menu());
    }
    // A tap on the entry's row: the press selects it, the release activates it.
    void ActivateEntry(const std::string& text)
    {
        // Kept in a variable because the iterator and entries.begin() must belong to the same
        // vector for the subtraction below to give the row.
        const Entries entries = ListedEntries();
        const auto it = std::find(entries.begin(), entries.end(), text);
        ASSERT_NE(it, entries.end()) << text;
        const CGameListBox& list = Menu().m_entries;
        const int x = list.m_nX + list.m_nWidth / 2;
        const int y = RowY(static_cast<int>(it - entries.begin()));
        // Both coordinates are worked out before the press, since the release may already have led
        // to another screen.
        m_game.OnPen(x, y, 1, 0);
        m_game.OnPen(x, y, 0, 0);
    }
    bool Stacked(const CGameScreen* pScreen) const { return m_game.m_pScreenStack->IndexOf(pScreen) >= 0; }
    // Every screen closed and off the stack; the menu is not current.
    void Reset()
    {
        m_game.ClearScreenStack();
        // The current screen is not on the stack, so clearing the stack does not cover it and it
        // needs its own Close.
        if (m_game.m_pCurrentScreen)
            m_game.m_pCurrentScreen->Close();
        m_game.m_pCurrentScreen = nullptr;
        m_game.GetMainGameScreen()->m_bOpened = 0;
    }
    std::string Message()
    {
        return testing_support::ShownMessage(Menu(), Menu().m_messageBox, Menu().m_messageText);
    }
};

TEST_F(MainMenuTest, TheEntriesFollowTheGameTheSavesAndThePreference)
{
    struct Case
    {
        const char* name;
        bool bInPlay;
        uint16_t nHp;
        std::vector<unsigned> saves;
        int32_t nDontLoadAutoSave;
        Entries want;
    };
    // Slot 0 is the autosave and brings "Continue game" only when no game is open: a dead player's
    // open game hides it even though the autosave exists. "Load Game" comes from a numbered save
    // up to slot 20 or from the preference. In the last case the living player gives "Continue
    // game" and "Save Game" and slot 3 gives "Load Game", so nine entries are listed.
    const Case cases[] = {
        {"nothing", false, 40, {}, 0, kAlways},
        {"in play and alive", true, 40, {}, 0, Join({"Continue game", "Save Game"}, kAlways)},
        {"in play and dead, autosave", true, 0, {0}, 0, kAlways},
        {"autosave only", false, 40, {0}, 0, Join({"Continue game"}, kAlways)},
        {"the last save slot", false, 40, {20}, 0, Join({"Load Game"}, kAlways)},
        {"slot 21 is not looked at", false, 40, {21}, 0, kAlways},
        {"no saves but the preference", false, 40, {}, 1, Join({"Load Game"}, kAlways)},
        {"everything", true, 40, {0, 3}, 0, Join({"Continue game", "Save Game", "Load Game"}, kAlways)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (unsigned nSlot : c.saves)
            Save(nSlot);
        m_game.GetMainGameScreen()->m_bOpened = c.bInPlay ? 1 : 0;
        m_game.GetPlayer()->m_nHp = c.nHp;
        m_game.m_Prefs.m_nDontLoadAutoSave = c.nDontLoadAutoSave;
        Menu().Open(0, nullptr, nullptr, 0);
        EXPECT_EQ(ListedEntries(), c.want);
        // No row is selected in advance.
        EXPECT_EQ(Menu().m_entries.m_nSelection, -1);
        Menu().Close();
        // A save left behind would add entries to the cases that follow.
        for (unsigned nSlot : c.saves)
            m_game.m_pSaveManager->DeleteSave(nSlot);
    }
}

TEST_F(MainMenuTest, ReturningToTheMenuRebuildsItsEntries)
{
    Menu().Open(0, nullptr, nullptr, 0);
    ASSERT_EQ(ListedEntries(), kAlways);
    Save(2);
    // Only Resume is called, so the new entry shows that Resume rebuilds the list itself.
    Menu().Resume();
    EXPECT_EQ(ListedEntries(), Join({"Load Game"}, kAlways));
}

TEST_F(MainMenuTest, PicturesVersionAndListArePlacedFromTheLayout)
{
    Menu().Open(0, nullptr, nullptr, 0);
    // Keys 10, 13, 14 and 11 show records 3081, 3080, 3082 and 3083; a marked picture is record - 3000 wide.
    const int kWidths[kMainMenuPictureCount] = {81, 80, 82, 83};
    for (int i = 0; i < kMainMenuPictureCount; ++i)
    {
        const CPicture* pPicture = Menu().m_pictures[i].m_pPicture;
        ASSERT_NE(pPicture, nullptr) << i;
        // The width tells which record was loaded: index 2 stands for key 14 and record 3082,
        // hence 82.
        EXPECT_EQ(pPicture->GetWidth(), kWidths[i]) << i;
        EXPECT_EQ(Menu().m_pictures[i].m_bTransparent, i == 3 ? 1 : 0) << i;
    }
    EXPECT_STREQ(Menu().m_version.m_text.GetString(), "v1.05");
    // The list's item (100, 60, 280, 240) moves 20 right and 10 up and loses 40 of its width.
    const CGameListBox& list = Menu().m_entries;
    // The sums are 100 + 20 = 120, 60 - 10 = 50 and 280 - 40 = 240. The height is also 240, but
    // taken unchanged from the layout.
    EXPECT_EQ(list.m_nX, 120);
    EXPECT_EQ(list.m_nY, 50);
    EXPECT_EQ(list.m_nWidth, 240);
    EXPECT_EQ(list.m_nHeight, 240);

    // Closing keeps the pictures for the next opening.
    const CPicture* pFirst = Menu().m_apMenuPictures[0];
    Menu().Close();
    Menu().Open(0, nullptr, nullptr, 0);
    // Compares addresses, because a picture loaded again would have the same content.
    EXPECT_EQ(Menu().m_apMenuPictures[0], pFirst);
}

TEST_F(MainMenuTest, SelectingAnEntryOnlyRedrawsAndATouchOutsideDropsIt)
{
    // Goes through the game so that the menu is the current screen and receives the pen and key
    // events.
    m_game.SwitchScreen(kScreenMainMenu);
    ASSERT_EQ(m_game.m_pCurrentScreen, &Menu());
    const CGameListBox& list = Menu().m_entries;
    const int x = list.m_nX + list.m_nWidth / 2;
    // A press without a release: the row is selected, but nothing is activated until the pen
    // lifts.
    m_game.OnPen(x, RowY(0), 1, 0);
    EXPECT_EQ(list.m_nSelection, 0);
    EXPECT_EQ(list.m_nActivation, 0);
    EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
    // Moving the selection with the keys only redraws too.
    m_game.OnKey(kListKeyDown);
    EXPECT_EQ(list.m_nSelection, 1);
    EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
    // The point (2, 2) lies left of and above the list, which starts at (120, 50).
    m_game.OnPen(2, 2, 1, 0);
    EXPECT_EQ(list.m_nSelection, -1);
    EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
}

TEST_F(MainMenuTest, EachEntryLeadsToItsScreen)
{
    CGameScreen* pMain = m_game.GetMainGameScreen();
    struct Case
    {
        const char* entry;
        bool bInPlay;    // the play screen is under the menu on the screen stack
        unsigned nSave;  // a save slot written first; 99 for none
        uint32_t nWant;  // the screen shown afterwards
        bool bMenuKept;  // the menu waits on the screen stack
        int32_t nValue1; // the menu's first hand-over value
    };
    // Screens the player returns from (load and save, settings, worlds) keep the menu on the
    // stack, while starting a new game does not. "Exit" depends on the state: with a game in play
    // it goes back to that game, otherwise the menu stays current.
    const Case cases[] = {
        {"Start new game", false, 99, kScreenNewPlayer, false, 0},
        {"Start new game", true, 99, kScreenNewPlayer, false, 0},
        {"Load Game", false, 4, kScreenLoadSave, true, 1},
        {"Save Game", true, 99, kScreenLoadSave, true, 0},
        {"Settings", false, 99, kScreenSettings, true, 0},
        {"Additional worlds", true, 99, kScreenWorlds, true, 0},
        {"Continue game", true, 99, kScreenMainGame, false, 0},
        {"Exit", true, 99, kScreenMainGame, false, 0},
        {"Exit", false, 99, kScreenMainMenu, false, 0},
        {"Credits", true, 99, kScreenMainMenu, false, 0},
        {"More Games", false, 99, kScreenMainMenu, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + (c.bInPlay ? ", in play" : ""));
        // The save must exist before the menu opens, or "Load Game" would not be listed and
        // ActivateEntry would find no row.
        if (c.nSave != 99)
            Save(c.nSave);
        OpenMenuOverGame(c.bInPlay);
        ActivateEntry(c.entry);

        EXPECT_EQ(m_game.m_pCurrentScreen, m_game.GetScreen(c.nWant));
        EXPECT_EQ(Stacked(&Menu()), c.bMenuKept);
        EXPECT_EQ(Menu().m_nHandOver1, c.nValue1);
        if (c.nWant == kScreenLoadSave)
        {
            // The hand-over value arrives as the mode: 1 from "Load Game", 0 from "Save Game".
            EXPECT_EQ(static_cast<CLoadSaveScreen*>(m_game.m_pCurrentScreen)->m_bLoadMode, c.nValue1);
        }
        // Going back to the game takes the play screen off the stack; the other screens leave it there.
        EXPECT_EQ(Stacked(pMain), c.bInPlay && c.nWant != kScreenMainGame);
        if (c.bMenuKept)
        {
            // Going back must bring up the waiting menu with the selection cleared, although an
            // entry was selected when it was left.
            m_game.SwitchScreen(kScreenBack);
            EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
            EXPECT_EQ(Menu().m_entries.m_nSelection, -1);
        }
        // Without this, a play screen still stacked from one case would spoil the Stacked check of
        // the next.
        Reset();
        if (c.nSave != 99)
            m_game.m_pSaveManager->DeleteSave(c.nSave);
    }
}

TEST_F(MainMenuTest, ContinueWithoutAGameLoadsTheAutosaveAndAFailedLoadIsShown)
{
    // Saved with no map, the autosave cannot be entered again.
    Save(0);
    // No game is open here, so "Continue game" is listed only because of the autosave in slot 0.
    OpenMenuOverGame(false);
    ActivateEntry("Continue game");
    EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
    EXPECT_EQ(Message(), "The saved game could not be loaded.");
    EXPECT_EQ(Menu().m_nDialogState, kMainMenuDialogMessage);
    // A tick passes while the error is up; the key then closes it, as the OK command does in the
    // pending message test.
    m_game.OnTimer();
    m_game.OnKey(kMessageKeyUse);
    EXPECT_EQ(Message(), "<none>");
    EXPECT_EQ(Menu().m_nDialogState, kMainMenuDialogNone);
    EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
}

TEST_F(MainMenuTest, ADeadPlayerCannotGoBackToTheGame)
{
    OpenMenuOverGame(true);
    // The player dies after the menu was opened. The play screen is still open and stacked, so the
    // death alone keeps "Exit" from returning to the game.
    m_game.GetPlayer()->m_nHp = 0;
    Menu().Resume();
    ActivateEntry("Exit");
    EXPECT_EQ(m_game.m_pCurrentScreen, &Menu());
}

TEST_F(MainMenuTest, APendingMessageIsShownAtTheNextTickAndOkClosesIt)
{
    Menu().Open(0, nullptr, nullptr, 0);
    EXPECT_EQ(Message(), "<none>");
    // Set after Open, so it is the timer tick that has to pick the message up.
    m_game.m_bPendingMessage = 1;
    m_game.m_PendingMessage.Assign("The world has changed.");
    Menu().OnTimer(m_game.m_nTick + 1);
    EXPECT_EQ(Message(), "The world has changed.");
    // Showing the message clears the flag, which keeps later ticks from showing it again.
    EXPECT_EQ(m_game.m_bPendingMessage, 0);
    EXPECT_EQ(Menu().m_nDialogState, kMainMenuDialogMessage);
    // The next tick shows nothing new.
    Menu().OnTimer(m_game.m_nTick + 2);

    EXPECT_EQ(Menu().OnCommand(kMessageOk), static_cast<int>(kScreenStay));
    EXPECT_EQ(Message(), "<none>");
    EXPECT_EQ(Menu().m_nDialogState, kMainMenuDialogNone);
    EXPECT_EQ(ListedEntries(), kAlways);
}

} // namespace
