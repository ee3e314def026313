// The user's play inputs on the demo keep: where the view draws what stands ahead of the party, and a click
// that reaches only the window that shows the game.
#include "fuzz/PlayInputs.h"

#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "tests/editor/DemoPlayFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using play_inputs::Ahead;

constexpr int kNorth = 0;
constexpr int kSouth = 180;

class PlayInputs : public testing_support::DemoPlayTickedFixture
{
protected:
    // The party put on the keep's cell, facing the way given, and the view drawn.
    void StandAt(int x, int y, int nFacing)
    {
        PutPartyWithEnter(m_pKeep, x, y, nFacing);
        NextTicks(2);
    }
};

TEST_F(PlayInputs, TheViewShowsWhereWhatStandsAheadIsDrawnAndNothingElse)
{
    const struct
    {
        int x;
        int y;
        int nFacing;
        Ahead thing;
        bool bDrawn;
        const char* pWhat;
    } cases[] = {
        {11, 12, kNorth, Ahead::Creature, true, "the keeper"},
        {11, 12, kNorth, Ahead::Pile, false, "no pile before the keeper"},
        {12, 10, kNorth, Ahead::MapObject, true, "the lever on the wall"},
        {12, 10, kNorth, Ahead::Creature, false, "nobody before the lever"},
        {23, 14, kSouth, Ahead::MapObject, true, "the chest, which stands out of its wall"},
        {14, 11, kSouth, Ahead::Pile, true, "the loaf on the floor"},
        {14, 11, kSouth, Ahead::MapObject, false, "nothing placed by the loaf"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pWhat);
        StandAt(c.x, c.y, c.nFacing);
        const std::optional<QPoint> point = play_inputs::WhereDrawnAhead(*m_pScreen, c.thing);
        ASSERT_EQ(point.has_value(), c.bDrawn);
        if (!point)
            continue;
        // In the view, above the floor line, where a press uses what is ahead.
        const CViewDescriptor& view = m_pScreen->m_view;
        EXPECT_GE(point->x(), view.m_nViewX);
        EXPECT_LT(point->x(), view.m_nViewX + view.m_nViewWidth);
        EXPECT_GE(point->y(), view.m_nViewY);
        EXPECT_LT(point->y(), view.m_nViewY + view.m_nViewHeight * kFloorPressPercent / 100);
    }
}

TEST_F(PlayInputs, AClickReachesOnlyTheWindowThatShowsTheGame)
{
    StandAt(12, 12, kNorth);
    CGameHostWnd* pWindow = play_inputs::GameWindow(*m_pFrame);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(static_cast<platform::DisplayTarget*>(pWindow), m_pGame->m_pSurface->GetDisplayTarget());
    // The main window's test view shows the left 380 columns of the surface.
    EXPECT_TRUE(play_inputs::Click(*m_pFrame, QPoint(kSurfaceViewWidth - 1, 10)));
    EXPECT_FALSE(play_inputs::Click(*m_pFrame, QPoint(kSurfaceViewWidth, 10)));
    // Paused play is shown by no window.
    m_pFrame->PauseTestPlay();
    EXPECT_EQ(play_inputs::GameWindow(*m_pFrame), nullptr);
    EXPECT_FALSE(play_inputs::Click(*m_pFrame, QPoint(10, 10)));
    m_pFrame->ResumeTestPlay();
}

} // namespace
