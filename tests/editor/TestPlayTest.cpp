/*
 * Checks test play inside the editor, with the demo world open and the game ticking on the main
 * window's timer. A test places the party, sends keys to the main window or changes the game
 * screen directly, lets events run until the party is still, and then compares the game's state
 * with the editor's active map, position, clock fields and view. Pausing and resuming are checked
 * through a timer's step count and through which display target the game surface has.
 */
#include "editor/Controls/PanelControls.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/EventLoopWaits.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::PressKey;

namespace
{

// Difference between the party's coordinates and the map's on a surface map; on other maps the two
// are equal.
constexpr int kSurfaceWindowOffset = 7;

// A display target that is not the editor's.
class OtherHost : public platform::DisplayTarget
{
public:
    // Draws nothing, because only the object's address matters, to tell whose display target is
    // set.
    void ShowFrame(const uint16_t*, int, int) override {}
};

// The editor on the starter kit with the demo world open, its test-play timer running.
class TestPlay : public testing_support::DemoEditorFixture
{
protected:
    void SetUp() override
    {
        DemoEditorFixture::SetUp();
        // Fatal failures in the base SetUp do not end this function by themselves, and the next
        // line needs an open frame.
        if (HasFatalFailure())
            return;
        m_pScreen = m_pFrame->m_pGame->GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
    }

    // Makes the map active and puts the party at the map position.
    void PutParty(const char* pMapId, int x, int y, int nFacing)
    {
        CMapArea* pMap = m_pFrame->m_pWorld->FindMap(pMapId);
        ASSERT_NE(pMap, nullptr) << pMapId;
        m_pFrame->SetActiveMap(pMap, true);
        // MoveTestPartyHere takes the active position of the active map, so both are set before
        // it. The facing comes last, so that the move cannot change it.
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->MoveTestPartyHere();
        m_pScreen->m_facing = nFacing;
    }

    // Lets the editor's timer run until the condition holds; false when the wait gives up.
    static bool RunUntil(const std::function<bool()>& condition)
    {
        return testing_support::RunEventsUntil(condition);
    }

    // A few ticks, so that the view shows the party where it stands now.
    void Settle() { EXPECT_TRUE(RunGameTicks(4)) << "the game does not tick"; }

    // What the test view shows, and the game's last frame in its left 380 columns.
    QImage ViewImage() const
    {
        // Converted to the format of FrameImage, since images of different formats do not compare
        // equal.
        return m_pFrame->m_gameView->grab().toImage().convertToFormat(QImage::Format_RGB16);
    }
    QImage FrameImage() const
    {
        const uint16_t* pPixels = m_pFrame->m_pGame->m_pSurface->GetBackBuffer();
        // The row stride is that of the whole surface while the width is only the view's, which
        // cuts off the columns to the right. The copy is needed because this image merely wraps
        // the back buffer, and a kept frame would change with the next drawing.
        return QImage(reinterpret_cast<const uchar*>(pPixels), kSurfaceViewWidth, kSurfaceHeight,
                      kSurfaceWidth * static_cast<int>(sizeof(uint16_t)), QImage::Format_RGB16)
            .copy();
    }

    // Walking and turning run over several ticks, so position and facing are final only when both
    // flags are clear.
    bool IsStill() const { return !m_pScreen->m_moving && !m_pScreen->m_turning; }

    CMainGameScreen* m_pScreen = nullptr;
};

TEST_F(TestPlay, KeysSentToTheMainWindowWalkAndTurnThePartyAndTheTestViewShowsItsFrames)
{
    // Facings run 0 north, 90 west, 180 south, 270 east, so each W from here adds one to x.
    PutParty("demo_keep", 11, 12, 270);
    Settle();
    const QImage start = ViewImage();
    EXPECT_EQ(start, FrameImage());

    PressKey(m_pFrame.get(), Qt::Key_W);
    ASSERT_TRUE(RunUntil([&] { return IsStill(); }));
    EXPECT_EQ(m_pScreen->m_playerX, 12);
    PressKey(m_pFrame.get(), Qt::Key_W);
    ASSERT_TRUE(RunUntil([&] { return IsStill(); }));
    EXPECT_EQ(m_pScreen->m_playerX, 13);
    EXPECT_EQ(m_pScreen->m_playerY, 12);
    // The party being still does not mean that the view has drawn it there, so a few more ticks
    // pass before the images are compared.
    Settle();
    const QImage walked = ViewImage();
    EXPECT_EQ(walked, FrameImage());
    EXPECT_NE(walked, start);

    // E turns the party to the right, from east, 270, to south, 180. The party stays in its cell,
    // yet the picture must change.
    PressKey(m_pFrame.get(), Qt::Key_E);
    ASSERT_TRUE(RunUntil([&] { return IsStill(); }));
    EXPECT_EQ(m_pScreen->m_facing, 180);
    Settle();
    const QImage turned = ViewImage();
    EXPECT_EQ(turned, FrameImage());
    EXPECT_NE(turned, walked);
}

TEST_F(TestPlay, TheActivePositionFollowsThePartyAsItWalks)
{
    PutParty("demo_keep", 11, 12, 270);
    // Moves the active position off the party, so that the first step must bring it back from 3,4
    // to 12,12.
    m_pFrame->SetActivePosition(3, 4);
    struct Step
    {
        int nKey;
        int x, y;
    };
    // Two steps east, a turn to the south and a step there.
    for (const Step& step :
         {Step{Qt::Key_W, 12, 12}, Step{Qt::Key_W, 13, 12}, Step{Qt::Key_E, 13, 12}, Step{Qt::Key_W, 13, 13}})
    {
        PressKey(m_pFrame.get(), step.nKey);
        ASSERT_TRUE(RunUntil([&] { return IsStill(); })) << step.x << "," << step.y;
        ASSERT_EQ(m_pScreen->m_playerX, step.x);
        ASSERT_EQ(m_pScreen->m_playerY, step.y);
        // A turn leaves the party in its cell, so the active position is checked only after real
        // steps.
        if (step.nKey == Qt::Key_E)
            continue;
        EXPECT_EQ(m_pFrame->m_nActiveX, step.x);
        EXPECT_EQ(m_pFrame->m_nActiveY, step.y);
        EXPECT_EQ(m_pFrame->m_pActiveBaseCell, m_pFrame->m_pMap->GetCell(step.x, step.y));
        EXPECT_EQ(m_pFrame->m_stPosition->text(), QString("Pos: %1,%2").arg(step.x).arg(step.y));
    }
}

TEST_F(TestPlay, WalkingOverASurfaceEdgeMakesTheNeighbourTheActiveMapWithThePartyOnIt)
{
    // Column 20 is the last one before the eastern neighbour, so a single step east changes the
    // map.
    PutParty("demo_s0101", 20, 5, 270);
    ASSERT_EQ(m_pScreen->m_playerX, 20 + kSurfaceWindowOffset);
    PressKey(m_pFrame.get(), Qt::Key_W);
    ASSERT_TRUE(RunUntil([&] { return IsStill(); }));

    ASSERT_NE(m_pFrame->m_pMap, nullptr);
    EXPECT_STREQ(m_pFrame->m_pMap->GetId().GetName(), "demo_s0201");
    EXPECT_EQ(m_pFrame->m_pWorld->GetCurrentMap(), m_pFrame->m_pMap);
    // The party enters the neighbour at its first column, 0 + 7, and keeps its row, 5 + 7 = 12,
    // while the active position is given without the offset.
    EXPECT_EQ(m_pScreen->m_playerX, kSurfaceWindowOffset);
    EXPECT_EQ(m_pScreen->m_playerY, 5 + kSurfaceWindowOffset);
    EXPECT_EQ(m_pFrame->m_nActiveX, 0);
    EXPECT_EQ(m_pFrame->m_nActiveY, 5);
}

TEST_F(TestPlay, FollowingThePartyTakesOffTheSurfaceBorder)
{
    struct Case
    {
        const char* pMapId;
        int nWindowX, nWindowY, nMapX, nMapY;
    };
    // Window 20,9 on a surface map is map position 20 - 7 = 13 and 9 - 7 = 2. The last case is not
    // a surface map, so nothing is taken off.
    for (const Case& c : {Case{"demo_s0102", 7, 7, 0, 0}, Case{"demo_s0102", 20, 9, 13, 2},
                          Case{"demo_keep", 12, 11, 12, 11}})
    {
        m_pFrame->SetActiveMap(m_pFrame->m_pWorld->FindMap(c.pMapId), true);
        m_pScreen->m_playerX = c.nWindowX;
        m_pScreen->m_playerY = c.nWindowY;
        m_pFrame->FollowParty();
        EXPECT_EQ(m_pFrame->m_nActiveX, c.nMapX) << c.pMapId << " " << c.nWindowX;
        EXPECT_EQ(m_pFrame->m_nActiveY, c.nMapY) << c.pMapId << " " << c.nWindowX;
    }
}

TEST_F(TestPlay, TheDayAndTimeFieldsShowTheGameClockWithoutSettingIt)
{
    struct Case
    {
        uint32_t nMinutes;
        const char* pDay;
        const char* pTime;
    };
    // The day is the minutes divided by 1440, plus one. The last two cases sit on either side of
    // the change to night: 22:00 is night already, 21:59 is still day.
    for (const Case& c : {Case{180, "1", "night"}, Case{2 * 1440 + 900, "3", "day"},
                          Case{1440 + 22 * 60, "2", "night"}, Case{21 * 60 + 59, "1", "day"}})
    {
        m_pScreen->m_gameMinutes = c.nMinutes;
        m_pFrame->UpdateDayTime();
        EXPECT_EQ(m_pFrame->m_cbDay->currentText(), c.pDay) << c.nMinutes;
        EXPECT_EQ(m_pFrame->m_cbTime->currentText(), c.pTime) << c.nMinutes;
        // Had the fields written back their own choice, 22:00 on day 2 would have become 1440 +
        // 180, the minutes the night choice stands for.
        EXPECT_EQ(m_pScreen->m_gameMinutes, c.nMinutes);
    }
    // Passing time in the game shows at once.
    m_pScreen->m_gameMinutes = 900;
    // One day and ten hours on from 900 is 900 + 1440 + 600 = 2940, which is 01:00 on day 3.
    // UpdateDayTime is not called here, so PassTime itself must lead to the refresh.
    m_pScreen->PassTime(1, 10, 0);
    EXPECT_EQ(m_pFrame->m_cbDay->currentText(), "3");
    EXPECT_EQ(m_pFrame->m_cbTime->currentText(), "night");
}

TEST_F(TestPlay, PausingStopsTheGameTickAndTheViewUntilResumed)
{
    m_pFrame->PauseTestPlay();
    EXPECT_TRUE(m_pFrame->m_bTestPaused);
    EXPECT_FALSE(m_pFrame->m_gameView->IsAttached());
    // The step count shows whether the game ticks: it must stand still while paused and move again
    // after resuming.
    const uint32_t nSteps = m_pFrame->m_pGame->m_aTimers[7].m_nSteps;
    // The main window's timer fires a few times meanwhile.
    int nFired = 0;
    const QMetaObject::Connection counting =
        QObject::connect(m_pFrame->m_pTimer, &QTimer::timeout, [&] { ++nFired; });
    // Waits for real timer events, since an unchanged count would prove nothing if the timer had
    // not fired.
    EXPECT_TRUE(RunUntil([&] { return nFired >= 4; }));
    // The lambda holds a reference to the local nFired, so it must not stay connected to the timer
    // after the test.
    QObject::disconnect(counting);
    EXPECT_EQ(m_pFrame->m_pGame->m_aTimers[7].m_nSteps, nSteps);

    // A game dialog's host showed the game meanwhile and let go of it.
    OtherHost dialogHost;
    CSurface* pSurface = m_pFrame->m_pGame->m_pSurface;
    pSurface->SetDisplayTarget(&dialogHost, true);
    // Detaching works only for the window that is the current target, so the editor's view cannot
    // take the surface away from the dialog's host.
    m_pFrame->DetachGameWnd(m_pFrame->m_gameView);
    EXPECT_EQ(pSurface->GetDisplayTarget(), &dialogHost) << "another window is not detached";
    m_pFrame->DetachGameWnd(&dialogHost);
    EXPECT_EQ(pSurface->GetDisplayTarget(), nullptr);

    // Resuming makes the editor's view the target again, although the surface had none by then.
    m_pFrame->ResumeTestPlay();
    EXPECT_FALSE(m_pFrame->m_bTestPaused);
    EXPECT_TRUE(m_pFrame->m_gameView->IsAttached());
    EXPECT_EQ(pSurface->GetDisplayTarget(), m_pFrame->m_gameView);
    EXPECT_TRUE(RunUntil([&] { return m_pFrame->m_pGame->m_aTimers[7].m_nSteps != nSteps; }));
}

} // namespace
