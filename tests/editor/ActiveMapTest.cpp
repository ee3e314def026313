/*
 * Drives the editor's main frame on demo worlds and checks what follows when the active map
 * changes: position, level, wall side, cell pointers, surface buttons, scroll bars and the place
 * of the test party. The fixture loads one world and looks up a keep and a surface map in it; the
 * tests then switch, create or delete maps through the frame and read its fields back. Questions
 * go to a responder: a queued answer is used for the next one, and without one the deletes here go
 * ahead. Tests that need a fresh or different world close the open one before loading.
 */
#include "tests/editor/WorldFilesFixture.h"

#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"

#include <QPushButton>
#include <QScrollBar>

using worldfiles_testing::EditorFixture;
using Texts = std::vector<std::string>;

namespace
{

class ActiveMap : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use keep
        // and surface without checking them for null.
        ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
        keep = frame->m_pWorld->FindMap("demo_keep");
        surface = frame->m_pWorld->FindMap("demo_s0101");
        ASSERT_NE(keep, nullptr);
        ASSERT_NE(surface, nullptr);
    }

    // Both maps belong to the world loaded in SetUp. A test that closes that world has to look its
    // maps up again, which is why the reloading tests go through GetMapAt.
    CMapArea* keep = nullptr;
    CMapArea* surface = nullptr;
};

} // namespace

TEST_F(ActiveMap, TheSameMapKeepsThePositionAnotherStartsAtTheCorner)
{
    frame->SetActiveMap(keep, true);
    frame->SetActivePosition(4, 5);
    // Any value but -1 will do: -1 is what a change of map leaves here, so a reset by the second
    // call would show.
    frame->m_nActiveWallSide = 2;

    frame->SetActiveMap(keep, true);
    EXPECT_EQ(frame->m_nActiveX, 4);
    EXPECT_EQ(frame->m_nActiveY, 5);
    EXPECT_EQ(frame->m_nActiveWallSide, 2);
    EXPECT_EQ(frame->m_pActiveBaseCell, keep->GetCell(4, 5));

    // With level 2 the switch has to fill the high cell pointer and leave the base one null. The
    // level itself survives the change, while position and wall side start over.
    frame->m_nActiveLevel = 2;
    frame->SetActiveMap(surface, true);
    EXPECT_EQ(frame->m_pMap, surface);
    EXPECT_EQ(frame->m_pWorld->GetCurrentMap(), surface);
    EXPECT_EQ(frame->m_nActiveX, 0);
    EXPECT_EQ(frame->m_nActiveY, 0);
    EXPECT_EQ(frame->m_nActiveWallSide, -1);
    EXPECT_EQ(frame->m_nActiveLevel, 2);
    EXPECT_EQ(frame->m_pActiveBaseCell, nullptr);
    EXPECT_EQ(frame->m_pActiveHighCell, surface->GetHighCell(0, 0));
}

TEST_F(ActiveMap, ActivePositionTakesTheCellOfTheActiveLevel)
{
    frame->SetActiveMap(keep, true);
    // Just one of the two cell pointers is set at a time. Level 1 runs first, so a base cell left
    // over from it would be caught in the pass for level 2.
    for (int nLevel : {1, 2})
    {
        frame->m_nActiveLevel = nLevel;
        frame->SetActivePosition(7, 3);
        EXPECT_EQ(frame->m_nActiveX, 7);
        EXPECT_EQ(frame->m_nActiveY, 3);
        EXPECT_EQ(frame->m_pActiveBaseCell, nLevel == 1 ? keep->GetCell(7, 3) : nullptr) << nLevel;
        EXPECT_EQ(frame->m_pActiveHighCell, nLevel == 2 ? keep->GetHighCell(7, 3) : nullptr) << nLevel;
    }
}

TEST_F(ActiveMap, SurfaceButtonsFollowTheNeighbouringSurfaceMaps)
{
    ASSERT_NE(frame->m_btnSurfaceWest, nullptr);
    struct Case
    {
        const char* pMap;
        bool bWest, bEast, bNorth, bSouth;
    };
    // In the demo world demo_s0101 has neighbours to the east and south, demo_s0202 to the west
    // and north. The keep is no surface map, so its four direction buttons are off, yet the button
    // for the surface maps stays on.
    for (const Case& c :
         {Case{"demo_s0101", false, true, false, true}, Case{"demo_s0202", true, false, true, false},
          Case{"demo_keep", false, false, false, false}})
    {
        frame->SetActiveMap(frame->m_pWorld->FindMap(c.pMap), true);
        EXPECT_EQ(frame->m_btnSurfaceWest->isEnabled(), c.bWest) << c.pMap;
        EXPECT_EQ(frame->m_btnSurfaceEast->isEnabled(), c.bEast) << c.pMap;
        EXPECT_EQ(frame->m_btnSurfaceNorth->isEnabled(), c.bNorth) << c.pMap;
        EXPECT_EQ(frame->m_btnSurfaceSouth->isEnabled(), c.bSouth) << c.pMap;
        EXPECT_TRUE(frame->m_btnSurfaceMaps->isEnabled()) << c.pMap;
    }
}

TEST_F(ActiveMap, DeleteMapRefusesSurfaceMapsAndAsksForOthers)
{
    frame->SetActiveMap(surface, true);
    frame->OnMapDelete();
    EXPECT_EQ(responder.Texts(), Texts{"You can't delete a surface map."});
    // The refusal is a plain message, not a question, so no answer is queued for it.
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Plain);
    EXPECT_EQ(frame->m_pWorld->FindMap("demo_s0101"), surface);

    const int nMaps = frame->m_pWorld->GetMapCount();
    frame->SetActiveMap(keep, true);
    // This No serves the first delete only. The second call finds the queue empty and the map is
    // deleted.
    responder.QueueAnswer(platform::MessageButton::No);
    frame->OnMapDelete();
    EXPECT_EQ(frame->m_pWorld->GetMapCount(), nMaps);
    EXPECT_FALSE(frame->m_bModified);

    frame->OnMapDelete();
    EXPECT_EQ(responder.Texts().back(), "Are you sure you want to delete this map?");
    EXPECT_EQ(frame->m_pWorld->GetMapCount(), nMaps - 1);
    EXPECT_EQ(frame->m_pWorld->FindMap("demo_keep"), nullptr);
    EXPECT_EQ(frame->m_pMap, frame->m_pWorld->GetMapAt(0));
    EXPECT_TRUE(frame->m_bModified);
}

// The demo's first maps are the cellar and the keep (both 35 x 35), then come the 21 x 21 surface maps:
// each delete makes the next first map active, and the position and the party stand on one of its cells.
TEST_F(ActiveMap, DeleteMapLeavesThePositionAndThePartyOnACellOfTheNextMap)
{
    struct Case
    {
        int x;
        int y;
        int nLevel;
    };
    // A 35 x 35 map has cells 0 to 34, a 21 x 21 map 0 to 20. So 30,30 and 34,3 and 3,21 exist on
    // the deleted maps but not on the surface map that follows, the third by a single row; 20,20
    // is the last cell that fits both.
    for (const Case& c : {Case{30, 30, 1}, Case{34, 3, 2}, Case{3, 21, 1}, Case{20, 20, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " level " << c.nLevel);
        // The deletes of the case before are not saved.
        frame->SetModified(false);
        ASSERT_TRUE(frame->ConfirmClose(false));
        // Loading again brings back the two maps deleted by the case before. Without it the first
        // map would already be a surface map, the loop would not run and nDeleted would stay 0.
        ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
        CMainGameScreen* pScreen = game()->GetMainGameScreen();
        ASSERT_NE(pScreen, nullptr);
        int nDeleted = 0;
        // Each pass deletes the map at index 0, so the next one moves up into its place. The null
        // check on pNext also guards this condition for the following pass.
        while (!frame->m_pWorld->GetMapAt(0)->IsSurface())
        {
            SCOPED_TRACE(frame->m_pWorld->GetMapAt(0)->GetId().GetName());
            ASSERT_EQ(frame->m_pWorld->GetMapAt(0)->GetWidth(), 35);
            ++nDeleted;
            frame->SetActiveMap(frame->m_pWorld->GetMapAt(0), false);
            frame->m_nActiveLevel = c.nLevel;
            frame->SetActivePosition(c.x, c.y);
            responder.QueueAnswer(platform::MessageButton::Yes);
            frame->OnMapDelete();
            CMapArea* pNext = frame->m_pWorld->GetMapAt(0);
            ASSERT_NE(pNext, nullptr);
            ASSERT_EQ(frame->m_pMap, pNext);
            EXPECT_EQ(frame->m_nActiveX, 0);
            EXPECT_EQ(frame->m_nActiveY, 0);
            EXPECT_EQ(frame->m_nActiveLevel, c.nLevel);
            if (c.nLevel == 1)
                EXPECT_EQ(frame->m_pActiveBaseCell, pNext->GetCell(0, 0));
            else
                EXPECT_EQ(frame->m_pActiveHighCell, pNext->GetHighCell(0, 0));
            // The lookup goes through the party's own coordinates, so it gives pNext only if the
            // party was moved along with the active map.
            EXPECT_EQ(pScreen->GetMapAt(pScreen->m_playerX, pScreen->m_playerY), pNext);
        }
        EXPECT_EQ(nDeleted, 2);
        EXPECT_TRUE(frame->m_pMap->IsSurface());
    }
}

TEST_F(ActiveMap, NewMapsGetUniqueIdsAndDeletingTheLastLeavesNoActiveMap)
{
    ASSERT_TRUE(frame->ConfirmClose(false));
    ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb"));
    while (frame->m_pWorld->GetMapCount() > 0)
        frame->m_pWorld->DeleteMap(frame->m_pWorld->GetMapAt(0));
    // The loop above deletes through the world and not through the frame, so the frame is told
    // separately that no map is active.
    frame->SetActiveMap(nullptr, true);

    // The second call has to step around the id taken by the first, hence the 2 at the end of its
    // name. The newest map becomes the active one.
    frame->OnMapNew();
    frame->OnMapNew();
    ASSERT_EQ(frame->m_pWorld->GetMapCount(), 2);
    EXPECT_STREQ(frame->m_pWorld->GetMapAt(0)->GetId().GetName(), "bres_newmap");
    EXPECT_STREQ(frame->m_pWorld->GetMapAt(1)->GetId().GetName(), "bres_newmap2");
    EXPECT_EQ(frame->m_pMap, frame->m_pWorld->GetMapAt(1));
    EXPECT_NE(frame->m_pMap->m_pFloorType, nullptr);
    EXPECT_EQ(frame->m_pMap->m_pFloorType, frame->m_pMap->m_pCeilingType);
    EXPECT_TRUE(frame->m_bModified);

    frame->OnMapDelete();
    frame->OnMapDelete();
    EXPECT_EQ(frame->m_pWorld->GetMapCount(), 0);
    EXPECT_EQ(frame->m_pMap, nullptr);
    EXPECT_EQ(frame->m_pActiveBaseCell, nullptr);
    ASSERT_NE(frame->m_hScroll, nullptr);
    // isHidden tells whether the widget itself was hidden. Not isVisible would also hold for a
    // scroll bar in a window that was never shown.
    EXPECT_TRUE(frame->m_hScroll->isHidden());
    EXPECT_TRUE(frame->m_vScroll->isHidden());
    EXPECT_FALSE(frame->m_btnLevel1->isEnabled());
    EXPECT_FALSE(frame->m_btnForward->isEnabled());
}

TEST_F(ActiveMap, InGameMapOnlySaysTodo)
{
    frame->OnMapViewInGameMap();
    EXPECT_EQ(responder.Texts(), Texts{"Todo"});
    ASSERT_TRUE(frame->ConfirmClose(false));
    frame->OnMapViewInGameMap();
    // Without an open world the command stays silent, so the count is still the one message from
    // before.
    EXPECT_EQ(responder.Texts().size(), 1u);
}

TEST_F(ActiveMap, OnlyAMapChosenInTheEditorPutsTheTestPartyOnTheActivePosition)
{
    CMainGameScreen* pScreen = game()->GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    frame->SetActiveMap(surface, true);
    // Away from 0,0, so that a jump to the corner can be told from staying put.
    pScreen->m_playerX = 12;
    pScreen->m_playerY = 9;

    // The game follows the party into another map: the party stays where the game put it.
    frame->SetActiveMap(keep, true);
    EXPECT_EQ(pScreen->m_pViewMap, keep);
    EXPECT_EQ(pScreen->m_playerX, 12);
    EXPECT_EQ(pScreen->m_playerY, 9);

    // The keep is active already, and choosing it again would be no change of map. Going back to
    // the surface first makes the next call a real switch, this time with false, which takes the
    // party along.
    frame->SetActiveMap(surface, true);
    frame->SetActiveMap(keep, false);
    EXPECT_EQ(pScreen->m_playerX, 0);
    EXPECT_EQ(pScreen->m_playerY, 0);
}
