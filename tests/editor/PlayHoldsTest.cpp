// What play holds of a world (a creature in its step, queued events, the popup, jail) ends before the
// world or map under it goes: a world loaded, made or closed, and a map deleted, while the cyclops walks up.
#include "editor/dialogs/world/WorldMapDlg.h"
#include "engine/screens/player/WorldMapForm.h"
#include "tests/editor/DesignedWorldFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/KitData.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Each test brings play to a state that holds pointers into the world, runs an editor command that
// replaces or removes what they point to, then checks the screen's lists and popup. The ticks run
// after the checks matter as much: they make the play screen work on, so anything still held from
// the old world would be used there.
class PlayHolds : public testing_support::DesignedWorldFixture
{
protected:
    // Play in the middle of things: the cyclops walking up, a message queued, the party in jail.
    void BusyPlay()
    {
        ASSERT_NO_FATAL_FAILURE(StartCyclopsStep());
        m_pScreen->QueueMessage("A message of the last world.", 0, "");
        m_pScreen->MarkJailed();
        // Without a turn under way, the later checks for zero turns would pass whatever the
        // command did.
        ASSERT_GT(m_pScreen->m_creatureTurns.GetCount(), 0);
    }
    // Play starts afresh, and the next ticks read nothing of what went.
    void ExpectPlayAfresh()
    {
        EXPECT_EQ(m_pScreen->m_creatureTurns.GetCount(), 0);
        EXPECT_EQ(m_pScreen->m_events.GetCount(), 0);
        EXPECT_EQ(m_pScreen->m_actions.GetCount(), 0);
        EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
        EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
        EXPECT_FALSE(m_pScreen->IsInJail());
        NextTicks(20);
    }
    // Serves both as the load under test and as the way back to the demo world for the next case.
    // The keep is made the active map again because the load puts a new world in place of the old
    // one.
    void LoadDemo()
    {
        ASSERT_TRUE(
            m_pFrame->LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
        m_pFrame->SetActiveMap(Keep(), false);
        NextTicks();
    }
};

TEST_F(PlayHolds, AWorldLoadedMadeOrClosedDuringACreaturesStepStartsPlayAfresh)
{
    struct Case
    {
        const char* pName;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"File > Load", [&] { LoadDemo(); }},
        {"File > Close",
         [&]
         {
             m_pFrame->SetModified(false);
             m_pFrame->OnFileClose();
             ASSERT_EQ(m_pFrame->m_pWorld, nullptr);
         }},
        {"File > New",
         [&]
         {
             m_pFrame->SetModified(false);
             worldfiles_testing::AnswerWorldProperties("Fresh", "frsh", "VelmoranFresh", 1, false);
             m_pFrame->OnFileNew();
             ASSERT_NE(m_pFrame->m_pWorld, nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // A failed ASSERT inside a helper returns from that helper only; the wrapper makes it end
        // the test too.
        ASSERT_NO_FATAL_FAILURE(BusyPlay());
        c.command();
        ExpectPlayAfresh();
        // The null check comes first because File > Close leaves no world to search. After File >
        // Load the keep is found and the next case starts at once; a world without it, or none,
        // means loading the demo again.
        if (m_pFrame->m_pWorld && m_pFrame->m_pWorld->FindMap("demo_keep"))
            continue;
        ASSERT_NO_FATAL_FAILURE(LoadDemo());
    }
}

TEST_F(PlayHolds, DeletingThePartysMapDuringACreaturesStepEndsItsTurn)
{
    ASSERT_NO_FATAL_FAILURE(BusyPlay());
    const int nMaps = m_pFrame->m_pWorld->m_Maps.GetCount();
    m_pFrame->OnMapDelete();
    ASSERT_EQ(m_pFrame->m_pWorld->m_Maps.GetCount(), nMaps - 1);
    EXPECT_EQ(m_pFrame->m_pWorld->FindMap("demo_keep"), nullptr);
    // Checked before a tick runs, so the delete itself must have ended the turn. The world stays,
    // so the queue and jail are not checked here.
    EXPECT_EQ(m_pScreen->m_creatureTurns.GetCount(), 0);
    NextTicks(20);
}

TEST_F(PlayHolds, ANewMapDuringACreaturesStepEndsItsTurn)
{
    ASSERT_NO_FATAL_FAILURE(BusyPlay());
    m_pFrame->OnMapNew();
    // The screen must already be on the new map when OnMapNew returns, with no tick in between to
    // bring it there.
    ASSERT_EQ(m_pScreen->m_pViewMap, m_pFrame->m_pMap);
    EXPECT_EQ(m_pScreen->m_creatureTurns.GetCount(), 0);
    NextTicks(20);
}

TEST_F(PlayHolds, TheWorldMapOfPlayClosesBeforeTheEditorReplacesTheWorldPicture)
{
    struct Case
    {
        const char* pName;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"Regenerate in the world map dialog",
         [&]
         {
             // The dialog is never shown: its set-up and its button handler are called directly,
             // while the play popup is still open.
             CWorldMapDlg dlg(m_pFrame.get());
             dlg.OnInitDialog();
             dlg.OnRegenerate();
         }},
        {"Create surface maps with a larger grid",
         [&]
         {
             CWorld* pWorld = m_pFrame->m_pWorld;
             // One column more than the world has, so a grid 4 wide becomes 5; the other values
             // are the world's own.
             m_pFrame->CreateSurfaceMapGrid(pWorld->m_SurfaceBaseId.GetString(), pWorld->m_nGridWidth + 1,
                                            pWorld->m_nGridHeight, pWorld->m_pWaterType,
                                            pWorld->m_pWaterPalette);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // Looked up again in each case, since the command before may have replaced the surface
        // maps.
        CMapArea* pSurface = m_pFrame->m_pWorld->FindSurfaceMap(1, 1);
        ASSERT_NE(pSurface, nullptr);
        m_pFrame->BuildSurfaceOverview();
        PutParty(pSurface, 3, 3, 0);
        NextTicks();
        ASSERT_EQ(m_pScreen->m_pViewMap, pSurface);
        m_pScreen->OpenWorldMap();
        ASSERT_NE(m_pScreen->m_popupForm, nullptr);
        m_pScreen->m_popupForm->OnCommand(kWorldMapWorld);
        NextTicks();
        const CPicture* pOld = m_pFrame->m_pWorld->m_pWorldPicture;
        ASSERT_NE(pOld, nullptr);

        c.command();
        EXPECT_NE(m_pFrame->m_pWorld->m_pWorldPicture, nullptr);
        EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
        EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
        // Asks for a fresh drawing, so the ticks that follow would show up a use of the replaced
        // picture.
        m_pScreen->Invalidate();
        NextTicks();
    }
}

TEST_F(PlayHolds, TestResetLetsThePartyOutOfPrison)
{
    m_pScreen->MarkJailed();
    m_pFrame->OnTestReset();
    EXPECT_FALSE(m_pScreen->IsInJail());
    NextTicks(20);
}

} // namespace
