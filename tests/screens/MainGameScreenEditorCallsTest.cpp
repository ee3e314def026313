#include "WindowFixture.h"

#include "engine/game/EditorHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using window_testing::RecordingScreen;
using window_testing::WindowFixture;

namespace
{

constexpr uint16_t kForward = 1000;

// An editor that records what the game asks of it, with the party's window position at each call. Making
// a map active does what the editor does for the game: the map becomes current and the window loads.
class RecordingEditor : public CEditorHost
{
public:
    RecordingEditor(CGame& game, CMainGameScreen& screen) : m_game(game), m_screen(screen)
    {
        g_pEditorHost = this;
    }
    ~RecordingEditor() override { g_pEditorHost = nullptr; }

    CGame* GetGame() override { return &m_game; }
    CWorld* GetCurrentWorld() override { return m_game.m_pCurrentWorld; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }

    void SetActiveMap(CMapArea* pMap, bool bKeepParty) override
    {
        Record(std::string("SetActiveMap ") + pMap->GetId().GetName() + (bKeepParty ? " keep" : ""));
        m_game.m_pCurrentWorld->SetCurrentMap(pMap);
        m_screen.LoadWindow();
    }
    void ScrollToParty() override { Record("ScrollToParty"); }
    void FollowParty() override { Record("FollowParty"); }
    void UpdateDayTime() override { ++m_nDayTimeUpdates; }
    void InvalidatePosition(int x, int y, int nRadius) override
    {
        m_calls.push_back("InvalidatePosition " + std::to_string(x) + "," + std::to_string(y) + " r" +
                          std::to_string(nRadius));
    }

    std::vector<std::string> m_calls;
    int m_nDayTimeUpdates = 0;

private:
    void Record(const std::string& call)
    {
        m_calls.push_back(call + " at " + std::to_string(m_screen.m_playerX) + "," +
                          std::to_string(m_screen.m_playerY));
    }

    CGame& m_game;
    CMainGameScreen& m_screen;
};

class MainGameScreenEditorCalls : public ::testing::Test
{
protected:
    MainGameScreenEditorCalls() { screen.Attach(&f.game); }

    void Enter(CMapArea* pMap, int x, int y) { f.Enter(screen, pMap, x, y); }

    // Ticks 30 ms apart until the step is over (at most 20).
    void WalkOneStep()
    {
        screen.OnKey(kForward);
        for (int i = 0; i < 20 && screen.m_moving; ++i)
        {
            now += 30;
            screen.RunTick(0, now);
        }
    }

    WindowFixture f;
    RecordingScreen screen;
    uint32_t now = 100000;
};

TEST_F(MainGameScreenEditorCalls, ASurfaceEdgeShiftMakesTheNeighbourActiveAndMovesTheEditorAfterTheParty)
{
    CMapArea* pCentre = f.AddSurface(1, 1);
    CMapArea* pEast = f.AddSurface(2, 1);
    CMapArea* pSouth = f.AddSurface(1, 2);
    struct Case
    {
        CMapArea* pFrom;
        int x, y, nFacing;
        CMapArea* pTo;
        std::vector<std::string> calls;
        int nEndX, nEndY;
        int nMarkX, nMarkY; // the party's cell as the new map's window has it before the crossing
    };
    // The party stands just beyond the new map's edge when it is made active; loading the window brings it
    // back onto the map, where the editor scrolls to and follows it.
    const Case cases[] = {
        {pCentre,
         27,
         15,
         270,
         pEast,
         {"SetActiveMap test_s0201 keep at 6,15", "ScrollToParty at 7,15", "FollowParty at 7,15"},
         7,
         15,
         6,
         15},
        {pEast,
         7,
         10,
         90,
         pCentre,
         {"SetActiveMap test_s0101 keep at 28,10", "ScrollToParty at 27,10", "FollowParty at 27,10"},
         27,
         10,
         28,
         10},
        {pCentre,
         12,
         27,
         180,
         pSouth,
         {"SetActiveMap test_s0102 keep at 12,6", "ScrollToParty at 12,7", "FollowParty at 12,7"},
         12,
         7,
         12,
         6},
        {pSouth,
         12,
         7,
         0,
         pCentre,
         {"SetActiveMap test_s0101 keep at 12,28", "ScrollToParty at 12,27", "FollowParty at 12,27"},
         12,
         27,
         12,
         28},
    };
    for (const Case& c : cases)
    {
        Enter(c.pFrom, c.x, c.y);
        screen.m_facing = c.nFacing;
        f.game.m_ScriptHost.ClearChangeList();
        RecordingEditor editor(f.game, screen);
        WalkOneStep();
        const std::string where =
            c.pFrom->GetId().GetName() + std::string(" facing ") + std::to_string(c.nFacing);
        EXPECT_EQ(editor.m_calls, c.calls) << where;
        EXPECT_EQ(f.world->GetCurrentMap(), c.pTo) << where;
        EXPECT_EQ(screen.m_playerX, c.nEndX) << where;
        EXPECT_EQ(screen.m_playerY, c.nEndY) << where;
        // The party's cell beyond the edge of the new map is marked for the scripts' redraw.
        const CScriptChangeList& changes = f.game.m_ScriptHost.GetChangeList();
        ASSERT_EQ(changes.GetCount(), 1) << where;
        EXPECT_EQ(changes.GetAt(0)->m_pMap, c.pTo) << where;
        EXPECT_EQ(changes.GetAt(0)->x, c.nMarkX) << where;
        EXPECT_EQ(changes.GetAt(0)->y, c.nMarkY) << where;
        EXPECT_EQ(changes.GetAt(0)->m_nSide, -1) << where;
    }
}

TEST_F(MainGameScreenEditorCalls, AStepWithoutAnEdgeShiftOrWithoutANeighbourHasTheEditorFollowTheParty)
{
    CMapArea* pLone = f.AddSurface(4, 4);
    struct Case
    {
        int x, nFacing, nEndX;
    };
    for (const Case& c : {Case{20, 270, 21}, Case{27, 270, 28}, Case{7, 90, 6}})
    {
        Enter(pLone, c.x, 15);
        screen.m_facing = c.nFacing;
        RecordingEditor editor(f.game, screen);
        WalkOneStep();
        // Once, as the party enters its new cell.
        const std::string at = " at " + std::to_string(c.nEndX) + ",15";
        EXPECT_EQ(editor.m_calls, (std::vector<std::string>{"ScrollToParty" + at, "FollowParty" + at})) << c.x;
        EXPECT_EQ(screen.m_playerX, c.nEndX) << c.x;
        EXPECT_EQ(f.world->GetCurrentMap(), pLone);
    }
}

TEST_F(MainGameScreenEditorCalls, TheEditorsDayAndTimeFollowPassedTimeAndTheFullHoursThatChangeThem)
{
    Enter(f.AddMap("test_hall", false), 5, 5);
    struct Case
    {
        uint32_t nMinutes; // the clock before one minute passes
        int nUpdates;
    };
    // Minute 1439 runs into midnight, 479 into 8:00, 1319 into 22:00; 6:00 and 20:00 change only the sky.
    for (const Case& c : {Case{1439, 1}, Case{479, 1}, Case{1319, 1}, Case{359, 0}, Case{1199, 0},
                          Case{539, 0}, Case{480, 0}})
    {
        screen.m_gameMinutes = c.nMinutes;
        RecordingEditor editor(f.game, screen);
        screen.AdvanceMinute();
        EXPECT_EQ(editor.m_nDayTimeUpdates, c.nUpdates) << c.nMinutes;
    }
    RecordingEditor editor(f.game, screen);
    screen.m_gameMinutes = 600;
    screen.PassTime(0, 0, 5);
    EXPECT_EQ(editor.m_nDayTimeUpdates, 1);
    EXPECT_EQ(screen.m_gameMinutes, 605u);
}

TEST_F(MainGameScreenEditorCalls, CellsThatScriptsChangedAreRedrawnInTheEditorAtTheirWindowPosition)
{
    CMapArea* pHall = f.AddMap("test_hall", false);
    CMapArea* pOther = f.AddMap("test_other", false);
    Enter(pHall, 5, 5);
    CScriptHost& host = f.game.m_ScriptHost;
    host.ClearChangeList();
    host.MarkChanged(pHall, 10, 12, -1, 1);
    host.MarkChanged(pHall, 10, 12, 1, 2); // the east side: the neighbour's west side is rebuilt
    host.MarkChanged(pHall, 3, 4, 3, 1);   // the west side
    host.MarkChanged(pOther, 8, 8, -1, 1); // not in the window
    RecordingEditor editor(f.game, screen);
    screen.RedrawScriptChanges();
    EXPECT_EQ(editor.m_calls,
              (std::vector<std::string>{"InvalidatePosition 10,12 r0", "InvalidatePosition 11,12 r0",
                                        "InvalidatePosition 2,4 r0"}));
    EXPECT_EQ(host.GetChangeList().GetCount(), 0);
}

TEST(EditorHost, WithoutAnEditorMakingAMapActiveMakesItCurrentAndLoadsTheWindow)
{
    WindowFixture f;
    CMapArea* pHall = f.AddMap("test_hall", false);
    CMapArea* pCave = f.AddMap("test_cave", false);
    f.Enter(pHall);
    ASSERT_EQ(f.screen->m_pViewMap, pHall);
    SetActiveMap(f.screen, pCave);
    EXPECT_EQ(f.world->GetCurrentMap(), pCave);
    EXPECT_EQ(f.screen->m_pViewMap, pCave);
    SetActiveMap(f.screen, nullptr);
    SetActiveMap(nullptr, pHall);
    EXPECT_EQ(f.world->GetCurrentMap(), pCave);
}

} // namespace
