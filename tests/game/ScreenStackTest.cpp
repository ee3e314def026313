/*
 * Checks how CGame moves between its screens: which one is closed, opened or resumed, and in what
 * order. A screen whose m_bKeepSuspended is set when another takes over goes onto the stack
 * instead of closing, and kScreenBack brings it back. The fixture fills the game's screen slots
 * with recording doubles that write to one shared log, and the tests compare that log, the stack
 * count and the current screen with what they expect. Later tests cover world resets, the autosave
 * and the modal forms that screens show.
 */
#include "engine/base/GameArray.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/MainGameScreenDouble.h"
#include "tests/support/RecordingGameScreens.h"
#include "tests/support/TestFolders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

using testing::ElementsAre;
using testing_support::RecordingGameScreen;
using testing_support::RecordingPlayScreen;
using testing_support::ScreenLog;

namespace
{

// A started game whose screens are recording doubles: "main" for 1 and "s<id>" for the others. The log
// starts empty with the main screen current.
class ScreenStack : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        // The current screen may be the main screen deleted on the next line, so this pointer is
        // dropped first.
        m_game.m_pCurrentScreen = nullptr;
        delete m_game.m_pMainGameScreen;
        m_pMain = new RecordingPlayScreen("main", &m_log);
        m_game.m_pMainGameScreen = m_pMain;
        m_pMain->Attach(&m_game);
        // The renderer draws into the view of the screen that replaced the first one.
        m_game.m_pSurface->BindRenderer();
        // Slot 1 belongs to the main screen, so the loop begins at 2. Slot 13 gets no double, and
        // AnIdWithoutAScreenChangesNothing counts on that id having no screen.
        for (uint32_t nId = 2; nId < kScreenSlotCount; ++nId)
        {
            if (nId == 13)
                continue;
            testing_support::ReplaceScreen(
                m_game, nId, new RecordingGameScreen(("s" + std::to_string(nId)).c_str(), &m_log))
                ->Attach(&m_game);
        }
        m_game.SwitchScreen(kScreenMainGame);
        // Cleared last, because the switch above opens the main screen and that call is logged
        // too.
        m_log.clear();
    }

    // The cast holds just for the slots SetUp filled: 2 up to kScreenSlotCount - 1, without 13.
    // The main screen's double has another type and is reached through m_pMain.
    RecordingGameScreen& Screen(uint32_t nId)
    {
        return *static_cast<RecordingGameScreen*>(m_game.m_apScreens[nId]);
    }
    int StackCount() const { return m_game.m_pScreenStack->GetCount(); }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), call));
    }

    // Declared before m_game and so destroyed after it: the doubles hold a pointer to this log and
    // may still write to it while the game is torn down.
    ScreenLog m_log;
    CGame m_game;
    RecordingPlayScreen* m_pMain = nullptr;
};

} // namespace

// With the flag set, the main screen is stacked without a close, and going back resumes it without
// a second open. The return also clears the flag, so a screen must set it again before each switch
// it wants to survive.
TEST_F(ScreenStack, SuspendedMainScreenComesBackThroughTheInventory)
{
    m_pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenInventory);
    EXPECT_EQ(StackCount(), 1);
    m_game.SwitchScreen(kScreenBack);

    EXPECT_EQ(Count("main close"), 0);
    EXPECT_EQ(Count("main resume"), 1);
    EXPECT_EQ(Count("main open 0 0"), 0);
    EXPECT_EQ(Count("s4 close"), 1);
    EXPECT_EQ(StackCount(), 0);
    EXPECT_EQ(m_game.m_pCurrentScreen, m_pMain);
    EXPECT_EQ(m_pMain->m_bKeepSuspended, 0);
}

// The four hand-over values of the screen being left become the arguments of the next screen's
// Open. The double logs the first and fourth, here 1 and -7, and keeps the two pointers in
// m_openedWith2 and m_openedWith3.
TEST_F(ScreenStack, HandOverValuesReachTheNextOpenAndAResumeGetsNone)
{
    int a = 0;
    int b = 0;
    m_pMain->m_nHandOver1 = 1;
    m_pMain->m_pHandOver2 = &a;
    m_pMain->m_pHandOver3 = &b;
    m_pMain->m_nHandOver4 = -7;
    m_pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenInventory);
    EXPECT_EQ(Screen(4).m_openedWith2, &a);
    EXPECT_EQ(Screen(4).m_openedWith3, &b);

    // A resume carries no values: this 5 must not turn up in the main screen, whose own value
    // stays 1.
    Screen(4).m_nHandOver1 = 5;
    m_game.SwitchScreen(kScreenBack);
    EXPECT_THAT(m_log, ElementsAre("s4 open 1 -7", "s4 close", "main resume"));
    EXPECT_EQ(m_pMain->m_nHandOver1, 1);
}

TEST_F(ScreenStack, ASwitchWithoutTheFlagClosesTheOldScreenBeforeTheNewOneOpens)
{
    m_game.SwitchScreen(kScreenConversation);
    m_game.SwitchScreen(kScreenMainGame);
    EXPECT_THAT(m_log, ElementsAre("main close", "s2 open 0 0", "s2 close", "main open 0 0"));
    EXPECT_EQ(StackCount(), 0);
}

// The tick is raised before the screen is called, so the first call logs 1 rather than 0.
TEST_F(ScreenStack, TimerCountsEveryCallAndHandsTheNewTickToTheScreen)
{
    EXPECT_EQ(m_game.m_nTick, 0u);
    EXPECT_EQ(m_game.OnTimer(), 0);
    EXPECT_EQ(m_game.OnTimer(), 0);
    EXPECT_EQ(m_game.m_nTick, 2u);
    EXPECT_THAT(m_log, ElementsAre("main timer 1", "main timer 2"));
}

TEST_F(ScreenStack, HandlerResultsSwitchScreens)
{
    // The double's handlers return m_nNextId, and the game switches to that id. With
    // m_bStayOnLeave the main screen is stacked on the way out, so the log has no "main close" and
    // ends with a resume.
    m_pMain->m_nNextId = kScreenInventory;
    m_pMain->m_bStayOnLeave = true;
    EXPECT_EQ(m_game.OnTimer(), static_cast<int>(kScreenInventory));
    Screen(4).m_nNextId = kScreenBack;
    m_game.OnPen(10, 20, 1, 0);
    EXPECT_THAT(m_log,
                ElementsAre("main timer 1", "s4 open 0 0", "s4 pen 10 20 1 0", "s4 close", "main resume"));

    m_log.clear();
    m_pMain->m_nNextId = kScreenSettings;
    // The same route through a key, now without staying: the main screen closes before screen 14
    // opens.
    m_pMain->m_bStayOnLeave = false;
    m_game.OnKey(1000);
    EXPECT_THAT(m_log, ElementsAre("main key 1000", "main close", "s14 open 0 0"));
}

// This game never had Init called. The tick still counts, but timer, pen and key calls stop before
// they reach the current screen.
TEST(ScreenStackWithoutSurface, TickAndInputLeaveTheScreensAlone)
{
    ScreenLog log;
    CGame game;
    auto* pScreen = new RecordingGameScreen("s4", &log);
    game.m_apScreens[kScreenInventory] = pScreen;
    game.m_pCurrentScreen = pScreen;
    EXPECT_EQ(game.OnTimer(), 0);
    EXPECT_EQ(game.m_nTick, 1u);
    game.OnPen(1, 1, 1, 0);
    game.OnKey(1000);
    EXPECT_TRUE(log.empty());
    game.m_pCurrentScreen = nullptr;
}

TEST_F(ScreenStack, AnIdWithoutAScreenChangesNothing)
{
    delete m_game.m_apScreens[kScreenShop];
    m_game.m_apScreens[kScreenShop] = nullptr;
    // The shop's slot was emptied above, and kScreenBack finds an empty stack. Each of the six ids
    // leaves the current screen in place and raises one debug halt, hence the 6 below.
    for (uint32_t nId : {0u, 13u, 16u, 98u, kScreenBack, kScreenShop})
    {
        m_game.SwitchScreen(nId);
        EXPECT_EQ(m_game.m_pCurrentScreen, m_pMain) << nId;
    }
    EXPECT_TRUE(m_log.empty());
    testing_support::ExpectDebugHalts(6);
}

// Unlike kScreenBack, a switch by id does not pop the stack: the main screen is resumed because it
// is stacked, and it stays there while it is also the current one.
TEST_F(ScreenStack, AStackedScreenSwitchedToByIdIsResumedAndStaysStacked)
{
    m_pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenInventory);
    m_game.SwitchScreen(kScreenMainGame);
    EXPECT_THAT(m_log, ElementsAre("s4 open 0 0", "s4 close", "main resume"));
    EXPECT_EQ(StackCount(), 1);
}

// These three close from the bottom of the stack upwards. The stack holds s2 and then s3 with s4
// current, so clearing logs s2 before s3, while popping to the first keeps s2 and closes s3.
TEST_F(ScreenStack, StackedScreensCloseInTheirOrder)
{
    struct Case
    {
        const char* name;
        void (CGame::*pClose)();
        std::vector<std::string> want;
        int nLeft;
    };
    for (const Case& c : {Case{"clear", &CGame::ClearScreenStack, {"s2 close", "s3 close"}, 0},
                          Case{"reset", &CGame::ResetScreenStack, {"s2 close", "s3 close"}, 0},
                          Case{"pop to first", &CGame::PopScreensToFirst, {"s3 close"}, 1}})
    {
        // Makes the main screen close on the next switch, so that it does not end up below s2 on
        // the stack.
        m_pMain->m_bKeepSuspended = 0;
        m_game.SwitchScreen(kScreenConversation);
        Screen(2).m_bKeepSuspended = 1;
        m_game.SwitchScreen(kScreenNpcServices);
        Screen(3).m_bKeepSuspended = 1;
        m_game.SwitchScreen(kScreenInventory);
        m_log.clear();
        (m_game.*c.pClose)();
        EXPECT_EQ(m_log, c.want) << c.name;
        EXPECT_EQ(StackCount(), c.nLeft) << c.name;
        // nLeft serves as the expected flag too: s2 keeps its 1 while it is still stacked and has
        // 0 once it was closed.
        EXPECT_EQ(Screen(2).m_bKeepSuspended, c.nLeft) << c.name;
        // The pop case leaves s2 stacked; it has to go before the next case builds its stack.
        m_game.ClearScreenStack();
        m_game.SwitchScreen(kScreenMainGame);
    }
}

// The opposite order to ClearScreenStack: s2 lies above the main screen and closes first. The
// current screen, s4, is not on the stack and logs nothing.
TEST_F(ScreenStack, CloseStackedScreensClosesTheTopFirst)
{
    m_pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenConversation);
    Screen(2).m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenInventory);
    m_log.clear();
    EXPECT_EQ(m_game.CloseStackedScreens(), 0);
    EXPECT_THAT(m_log, ElementsAre("s2 close", "main close"));
    EXPECT_EQ(StackCount(), 0);
    EXPECT_EQ(m_pMain->m_bKeepSuspended, 0);
}

TEST_F(ScreenStack, ClearingAnEmptyStackDoesNothing)
{
    m_game.ClearScreenStack();
    m_game.CloseStackedScreens();
    m_game.PopScreensToFirst();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_game.m_pCurrentScreen, m_pMain);
}

// The log shows the stacked main screen closing, but no close for the current s2. The stack
// pointer is compared directly because StackCount() would dereference it, and it is null after
// Cleanup.
TEST_F(ScreenStack, CleanupClosesTheStackedScreens)
{
    m_pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenConversation);
    m_game.Cleanup();
    EXPECT_THAT(m_log, ElementsAre("s2 open 0 0", "main close"));
    EXPECT_EQ(m_game.m_pScreenStack, nullptr);
    EXPECT_EQ(m_game.m_pMainGameScreen, nullptr);
}

// Reset closes from the current screen downwards and ends with play resumed: with the shop over a
// conversation, s5 closes, then s2, then the main screen resumes. If play is already current, it
// gets no call at all.
TEST_F(ScreenStack, AWorldResetClosesEveryScreenOverPlayAndResumesIt)
{
    struct Case
    {
        const char* name;
        std::vector<uint32_t> over; // the screens opened over play, each kept below the next
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"play current", {}, {}},
        {"inventory", {kScreenInventory}, {"s4 close", "main resume"}},
        {"conversation, shop", {kScreenConversation, kScreenShop}, {"s5 close", "s2 close", "main resume"}},
        {"main menu, settings", {kScreenMainMenu, kScreenSettings}, {"s14 close", "s9 close", "main resume"}},
    };
    for (const Case& c : cases)
    {
        CGameScreen* pBelow = m_pMain;
        // Each screen is flagged just before the next one covers it, so the topmost keeps a clear
        // flag. Every case ends with the main screen current and the stack empty, which is where
        // the next one starts.
        for (uint32_t nId : c.over)
        {
            pBelow->m_bKeepSuspended = 1;
            m_game.SwitchScreen(nId);
            pBelow = &Screen(nId);
        }
        m_log.clear();
        m_game.Reset();
        EXPECT_EQ(m_log, c.want) << c.name;
        EXPECT_EQ(m_game.m_pCurrentScreen, m_pMain) << c.name;
        EXPECT_EQ(StackCount(), 0) << c.name;
        for (uint32_t nId : c.over)
            EXPECT_EQ(Screen(nId).m_bKeepSuspended, 0) << c.name << " " << nId;
    }
}

// The main screen was closed here, not stacked, so Reset finds no play to go back to and leaves
// the current screen open.
TEST_F(ScreenStack, AWorldResetLeavesAScreenThatTookPlaysPlace)
{
    m_game.SwitchScreen(kScreenDeath);
    m_log.clear();
    m_game.Reset();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_game.m_pCurrentScreen, &Screen(kScreenDeath));
}

// A conversation saves whenever the preference is on, even with m_bOpened at 0. A scene also needs
// the main screen's m_bOpened to be set, and the inventory does not save.
TEST_F(ScreenStack, TheAutosaveIsWrittenOnTheWayToAConversationOrAGameScene)
{
    const std::string autosave = testing_support::DataPath("VelmoranSave0.pdb");
    struct Case
    {
        const char* name;
        int32_t nAutoSave;
        int32_t bOpened;
        uint32_t nId;
        bool bWritten;
    };
    for (const Case& c : {Case{"switch off", 0, 1, kScreenConversation, false},
                          Case{"conversation", 1, 0, kScreenConversation, true},
                          Case{"scene before any game", 1, 0, kScreenScene, false},
                          Case{"scene in a game", 1, 1, kScreenScene, true},
                          Case{"inventory", 1, 1, kScreenInventory, false}})
    {
        // Removes the file of the previous case, which would otherwise pass for one written now.
        std::remove(autosave.c_str());
        m_game.m_Prefs.m_nAutoSave = c.nAutoSave;
        m_pMain->m_bOpened = c.bOpened;
        m_game.SwitchScreen(c.nId);
        EXPECT_EQ(std::ifstream(autosave).good(), c.bWritten) << c.name;
        m_game.SwitchScreen(kScreenMainGame);
    }
}

namespace
{

// A form that logs its closing to the screens' log as "<name> form closed".
class LoggingForm : public CGameForm
{
public:
    LoggingForm(const char* pName, ScreenLog* pLog) : m_name(pName), m_pLog(pLog) {}
    // Logs first, then lets the base class do the closing, so a form's line comes before those of
    // any forms the base closes in turn.
    void CloseForm() override
    {
        m_pLog->push_back(m_name + " form closed");
        CGameForm::CloseForm();
    }

private:
    std::string m_name;
    ScreenLog* m_pLog;
};

} // namespace

// A screen's modal child and the form that child shows stay while the screen is stacked and close when
// it closes, opens again or the world is reset; the play screen's popup closes with the world.
TEST_F(ScreenStack, TheFormsAScreenShowsCloseWithItsUseAndWithTheWorld)
{
    // These forms live on the test's stack and are gone before the fixture's game is. The final
    // Reset must therefore leave no screen pointing at them.
    LoggingForm child("child", &m_log);
    LoggingForm grandchild("grandchild", &m_log);
    LoggingForm popup("popup", &m_log);
    // Builds the chain screen, child, grandchild and clears the log, so that later lines come from
    // closings after this point.
    auto show = [&](CGameForm& screen)
    {
        screen.ShowModal(&child);
        child.ShowModal(&grandchild);
        m_log.clear();
    };
    // Asks for a superset because the log also holds the screens' own open, close and resume
    // lines.
    auto expectClosed = [&](const CGameForm& screen, const char* pWhen)
    {
        EXPECT_THAT(m_log, testing::IsSupersetOf({"child form closed", "grandchild form closed"})) << pWhen;
        EXPECT_EQ(screen.m_pModal, nullptr) << pWhen;
        EXPECT_EQ(child.m_pModal, nullptr) << pWhen;
    };

    show(*m_pMain);
    m_pMain->m_bKeepSuspended = 1;
    m_game.SwitchScreen(kScreenConversation);
    m_game.SwitchScreen(kScreenBack);
    EXPECT_EQ(m_pMain->m_pModal, &child) << "a stacked screen keeps its forms";
    EXPECT_EQ(child.m_pModal, &grandchild);

    // The way back cleared the flag, so this time the main screen closes and lets go of the child,
    // which can then be shown on screen 2.
    m_game.SwitchScreen(kScreenConversation);
    show(Screen(2));
    m_game.SwitchScreen(kScreenMainGame);
    expectClosed(Screen(2), "switched away");

    // A screen opened with forms left over from its last use.
    show(Screen(2));
    // Called directly, without a switch, so no close comes in between: Open itself has to drop the
    // old forms.
    Screen(2).Open(0, nullptr, nullptr, 0);
    expectClosed(Screen(2), "opened again");

    // The world reset closes the forms of the current screen, of the others and the play screen's popup.
    LoggingForm other("other", &m_log);
    // Screen 4 is neither current nor stacked at this point, so Reset must go through the idle
    // screens as well.
    Screen(4).ShowModal(&other);
    m_pMain->m_popupForm = &popup;
    m_pMain->m_popupState = kPopupEnchant;
    show(*m_pMain);
    m_game.Reset();
    EXPECT_THAT(m_log, testing::IsSupersetOf({"other form closed", "popup form closed"}));
    EXPECT_EQ(Screen(4).m_pModal, nullptr);
    EXPECT_EQ(m_pMain->m_popupForm, nullptr);
    EXPECT_EQ(m_pMain->m_popupState, kPopupNone);
    expectClosed(*m_pMain, "the world reset");
}
