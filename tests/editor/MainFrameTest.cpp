/*
 * Drives the editor's main window through start-up settings, title, menu, closing, key routing,
 * scrolling, the map list and the hand-over of position and target to the game's screen. Tests
 * named MainFrame build a bare CMainFrame and create or load a world where they need one; those on
 * MainFrameWithDemo work on the frame that the fixture keeps in m_pFrame. A MessageBoxResponder
 * answers message boxes, so answers are queued before the action and messages read after it.
 * Settings are written before the frame is built, because its start reads them. Many tests set the
 * frame's members directly and then call the handler that acts on them.
 */
#include "editor/MainFrame.h"
#include "editor/Controls/PanelControls.h"
#include "editor/EditorClosing.h"
#include "editor/WorldHistory.h"
#include "engine/base/GamePrefs.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "platform/Registry.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/TestFolders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using testing_support::MessageBoxResponder;
using testing_support::PressKey;

namespace
{

// The fallback "<missing>" tells a value that was never written from one written as an empty text.
// LastFolder needs this: its default is "", and a fallback of "" would pass even if the start
// wrote nothing.
std::string ReadEditorSetting(const char* pName)
{
    return platform::RegReadString(kEditorRegistryKey, pName, "<missing>");
}

using MainFrameWithDemo = testing_support::DemoEditorFixture;

} // namespace

TEST(MainFrame, FirstStartWritesTheDefaultSettingsAndOpensNoDialog)
{
    // Declared before the frame, so it is destroyed after it and still answers any message box
    // that the frame's destruction brings up.
    MessageBoxResponder responder;
    bool bDialogSeen = false;
    // A zero timer fires at the next turn of an event loop. That is either the loop of a modal
    // dialog opened by the constructor, which would set the flag, or the processEvents() call
    // below, where no dialog is active.
    QTimer::singleShot(0, [&] { bDialogSeen = QApplication::activeModalWidget() != nullptr; });
    CMainFrame frame;
    QApplication::processEvents();

    EXPECT_EQ(ReadEditorSetting("BackColor"), "C0C0C0");
    EXPECT_EQ(ReadEditorSetting("PicBackColor"), "D0D0D0");
    EXPECT_EQ(ReadEditorSetting("DisabledBackColor"), "A0A0A0");
    EXPECT_EQ(ReadEditorSetting("TextColor"), "000000");
    EXPECT_EQ(ReadEditorSetting("DisabledTextColor"), "808080");
    EXPECT_EQ(ReadEditorSetting("LastFolder"), "");
    EXPECT_FALSE(bDialogSeen);
    EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(frame.m_crBack, 0xC0C0C0u);
    EXPECT_EQ(frame.m_crPicBack, 0xD0D0D0u);
    EXPECT_EQ(frame.m_crDisabledBack, 0xA0A0A0u);
    EXPECT_EQ(frame.m_crText, 0x000000u);
    EXPECT_EQ(frame.m_crDisabledText, 0x808080u);
    EXPECT_EQ(g_pMainFrame, &frame);
    EXPECT_EQ(g_pEditorHost, &frame);
    EXPECT_EQ(frame.windowTitle(), QString("Velmoran Editor"));
}

// A color is taken only when the text is exactly six hex digits, in either case; "102030" gives
// 0x102030, so the first pair is the highest byte. The refused texts cover five and seven digits,
// letters past F and an empty text. "-10203" and " 10203" are six characters long, so a length
// check alone would let them through, and a plain number parser would accept the sign or the
// blank.
TEST(MainFrame, ColorSettingsThatAreNotSixHexDigitsKeepTheirDefaults)
{
    struct Case
    {
        const char* pText;
        uint32_t expected;
    };
    const Case cases[] = {
        {"102030", 0x102030}, {"a0B0c0", 0xA0B0C0}, {"C0C0C", 0xC0C0C0},  {"C0C0C0C", 0xC0C0C0},
        {"GGGGGG", 0xC0C0C0}, {"", 0xC0C0C0},       {"-10203", 0xC0C0C0}, {" 10203", 0xC0C0C0},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new frame, since the setting is read while the frame is built.
        platform::RegWriteString(kEditorRegistryKey, "BackColor", c.pText);
        CMainFrame frame;
        EXPECT_EQ(frame.m_crBack, c.expected) << '"' << c.pText << '"';
        // What was read is written back as it was.
        EXPECT_EQ(ReadEditorSetting("BackColor"), c.pText);
    }
}

TEST(MainFrame, ADamagedGameSettingsFileStartsWithDefaultsAndKeepsWhatItCanRead)
{
    // Texts that are no numbers, a number past 32 bits, a long world id, a line of control bytes and a
    // broken group header: the game's settings as a hand edit or a crash while writing may leave them.
    std::string text = "[General]\nSoundVolume=loud\nMusicVolume=\nKey12=1\nKey1=99999999999\nKey2=1002\n"
                       "WorldID03=abcdefg\nWorldID03Active=1\nline without a value\n";
    // The length is given because the text begins with a zero byte; without it the string would
    // end there and nothing would be appended.
    text += std::string("\x00\x01\xff\n", 4);
    // The second [General] header reopens the group after the broken one, and FastAnim below it
    // must still be read. One bad header may not cost the rest of the file.
    text += "[[broken\nShowCompass=1\n[General]\nFastAnim=1\n";
    // The file has to be in place before the frame is built, and the kit data too: without that
    // data the start reports a message of its own and the check for no messages would fail.
    ASSERT_TRUE(testing_support::WriteFileBytes(testing_support::ConfigFolder() + "/Velmoran.ini",
                                                std::vector<uint8_t>(text.begin(), text.end())));
    MessageBoxResponder responder;
    testing_support::InstallKitData();
    {
        // The inner block ends the frame before the registry is read below, so those checks see
        // what is left after the editor has gone.
        CMainFrame frame;
        const CGamePrefs& prefs = frame.m_pGame->m_Prefs;
        // "loud" and the empty text fall back to 10 and 5. Key1 falls back to 0, because
        // 99999999999 is beyond the 32-bit limit of 2147483647 and is neither cut nor wrapped.
        EXPECT_EQ(prefs.m_nSoundVolume, 10);
        EXPECT_EQ(prefs.m_nMusicVolume, 5);
        EXPECT_EQ(prefs.m_keys[0], 0);
        EXPECT_EQ(prefs.m_keys[1], 1002);
        // A world id holds four characters, so "abcdefg" is cut to "abcd" and not dropped. The cut
        // id is also what gets written back, as the last check shows.
        EXPECT_STREQ(prefs.m_worlds[3].m_id, "abcd");
        EXPECT_EQ(prefs.m_worlds[3].m_nActive, 1);
        EXPECT_EQ(prefs.m_nFastAnim, 1);
    }
    EXPECT_TRUE(responder.Texts().empty());
    // The start wrote every value; what it could read stays as it was.
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "FastAnim", -1), 1);
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "SoundVolume", -1), 10);
    EXPECT_EQ(platform::RegReadString("SOFTWARE\\Velmoran", "WorldID03", ""), "abcd");
}

TEST(MainFrame, TheLastFolderIsReadAndKept)
{
    platform::RegWriteString(kEditorRegistryKey, "LastFolder", "/worlds/");
    CMainFrame frame;
    EXPECT_EQ(frame.m_strLastFolder, QString("/worlds/"));
    EXPECT_EQ(ReadEditorSetting("LastFolder"), "/worlds/");
}

// The dialog runs its modal loop inside the constructor, so the code that closes it must be queued
// before the frame is built. Without reject() the constructor would not return and the test would
// hang.
TEST(MainFrame, RecentWorldsOpenTheirDialogAtStartUp)
{
    testing_support::InstallKitData();
    // One remembered file is enough to bring the dialog up; with none, the first-start test
    // expects no dialog.
    platform::RegWriteString(kEditorRegistryKey, "LastFile01", testing_support::DataPath("VelmoranDemo.pdb"));
    MessageBoxResponder responder;
    bool bDialogSeen = false;
    QTimer::singleShot(0,
                       [&]
                       {
                           auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                           bDialogSeen = pDialog != nullptr;
                           if (pDialog)
                               pDialog->reject();
                       });
    CMainFrame frame;
    EXPECT_TRUE(bDialogSeen);
    EXPECT_EQ(frame.m_history.GetCount(), 1);
}

// The kit data is not installed here, so the game's start fails. The frame is still built, and the
// user sees the game's own error text in a single Stop box.
TEST(MainFrame, AMissingInterfaceDatabaseIsReportedOnceAsAStopMessage)
{
    MessageBoxResponder responder;
    CMainFrame frame;
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Stop);
    EXPECT_EQ(responder.Messages()[0].text, frame.m_pGame->GetInitError());
}

TEST(MainFrame, TheTimerTicksTheGameOnlyWithAWorldAndAMapAndWhileNotPaused)
{
    MessageBoxResponder responder;
    CMainFrame frame;
    // The frame's own timer is stopped so that ticks come only from the direct OnTimer calls; a
    // stray tick would upset the counts.
    frame.m_pTimer->stop();
    CWorld* pWorld = frame.m_pGame->CreateWorld();
    CMapArea map;

    struct Case
    {
        CWorld* pWorld;
        CMapArea* pMap;
        bool bPaused;
        int nTimerId;
        uint32_t nTicks;
    };
    // Each of the first five rows fails one or more conditions: no world, no map, paused, or timer
    // id 1 in place of 0. Only the last row, with world, map, no pause and id 0, moves the game's
    // counter by 1.
    const Case cases[] = {
        {nullptr, nullptr, false, 0, 0}, {pWorld, nullptr, false, 0, 0}, {nullptr, &map, false, 0, 0},
        {pWorld, &map, true, 0, 0},      {pWorld, &map, false, 1, 0},    {pWorld, &map, false, 0, 1},
    };
    for (const Case& c : cases)
    {
        frame.m_pWorld = c.pWorld;
        frame.m_pMap = c.pMap;
        frame.m_bTestPaused = c.bPaused;
        // Only the difference is compared, because the counter is not reset between the cases.
        const uint32_t nBefore = frame.m_pGame->m_nTick;
        frame.OnTimer(c.nTimerId);
        EXPECT_EQ(frame.m_pGame->m_nTick - nBefore, c.nTicks)
            << (c.pWorld != nullptr) << (c.pMap != nullptr) << c.bPaused << c.nTimerId;
    }
    // The map is a local declared after the frame and so is destroyed before it. Without this
    // reset the frame would be left with a pointer to a dead map during its own destruction.
    frame.m_pWorld = nullptr;
    frame.m_pMap = nullptr;
}

// Timer id 1 compares the screen's moving and turning states with the flags the frame remembers,
// and handles one change per tick, the move before the turn. The pair of flags (move, turn) goes
// from (0,0) to (1,0), (1,1), (0,1) and back to (0,0) over four ticks.
TEST(MainFrame, TheTimerFollowsOneMoveOrTurnEdgeAtATime)
{
    MessageBoxResponder responder;
    CMainFrame frame;
    frame.m_pTimer->stop();
    CMapArea map;
    frame.m_pWorld = frame.m_pGame->CreateWorld();
    frame.m_pMap = &map;
    CMainGameScreen* pScreen = frame.m_pGame->GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);

    // Moving and turning together: the move is seen first, the turn on the next tick.
    pScreen->m_moving = 1;
    // Both states are raised before the first tick, so the order of the two flags comes from
    // OnTimer and not from the order of these lines.
    pScreen->m_turning = 1;
    frame.OnTimer(1);
    EXPECT_TRUE(frame.m_bMoveSeen);
    EXPECT_FALSE(frame.m_bTurnSeen);
    frame.OnTimer(1);
    EXPECT_TRUE(frame.m_bTurnSeen);
    // Both end: the move's end is handled first, the turn's on the next tick.
    pScreen->m_moving = 0;
    pScreen->m_turning = 0;
    frame.OnTimer(1);
    EXPECT_FALSE(frame.m_bMoveSeen);
    EXPECT_TRUE(frame.m_bTurnSeen);
    frame.OnTimer(1);
    EXPECT_FALSE(frame.m_bTurnSeen);
    frame.m_pWorld = nullptr;
    frame.m_pMap = nullptr;
}

// Without a world the title is the bare program name. With one, it adds the world's name, then the
// path or "(new file)" when the path is empty, then "(modified)".
TEST(MainFrame, TheTitleFollowsTheWorldItsFileAndItsModifiedState)
{
    MessageBoxResponder responder;
    CMainFrame frame;
    frame.UpdateTitle();
    EXPECT_EQ(frame.windowTitle(), QString("Velmoran Editor"));

    CWorld* pWorld = frame.m_pGame->CreateWorld();
    pWorld->m_Name.Assign("Isle");
    frame.m_pWorld = pWorld;
    struct Case
    {
        const char* pPath;
        bool bModified;
        const char* pTitle;
    };
    const Case cases[] = {
        {"", false, "Velmoran Editor - Isle - (new file)"},
        {"", true, "Velmoran Editor - Isle - (new file) (modified)"},
        {"/w/isle.pdb", false, "Velmoran Editor - Isle - /w/isle.pdb"},
        {"/w/isle.pdb", true, "Velmoran Editor - Isle - /w/isle.pdb (modified)"},
    };
    for (const Case& c : cases)
    {
        // The members are set directly, which leaves the title as it was; UpdateTitle builds it
        // again from all three.
        frame.m_strWorldPath = c.pPath;
        frame.m_bModified = c.bModified;
        frame.UpdateTitle();
        EXPECT_EQ(frame.windowTitle(), QString(c.pTitle));
    }
    // The world and the modified flag are cleared so that the frame is destroyed with no world
    // open and no change pending.
    frame.m_pWorld = nullptr;
    frame.m_bModified = false;
}

TEST(MainFrame, TheMenuBarHasEveryItemWithItsIdAndWithoutAWorldOnlyNewLoadExitAndHelpOn)
{
    testing_support::InstallKitData();
    MessageBoxResponder responder;
    CMainFrame frame;
    struct Case
    {
        int nId;
        const char* pText;
    };
    // The texts are compared exactly, so the blank at the end of "Manage Base Item Types " is part
    // of the expected text.
    const Case cases[] = {
        {130, "New"},
        {132, "Load"},
        {131, "Save"},
        {139, "Save as"},
        {138, "Properties"},
        {32824, "Close"},
        {32821, "Export"},
        {32823, "Import"},
        {136, "Exit"},
        {140, "Map Properties"},
        {133, "New Map"},
        {137, "Delete Map"},
        {32812, "Create Surface Maps"},
        {32816, "View in-game Surface Map"},
        {32815, "View in-game Map"},
        {32796, "Manage Abilities"},
        {160, "Manage Monster Types"},
        {32798, "Manage Spells"},
        {162, "Manage Base Item Types "},
        {32772, "Manage Shared Dialogs"},
        {32789, "Manage System Strings"},
        {32835, "Player"},
        {32838, "Reset"},
        {144, "Help"},
    };
    for (const Case& c : cases)
    {
        QAction* pAction = frame.FindMenuItem(c.nId);
        ASSERT_NE(pAction, nullptr) << c.nId;
        EXPECT_EQ(pAction->text(), QString(c.pText)) << c.nId;
    }
    for (QAction* pAction : frame.menuBar()->findChildren<QAction*>())
    {
        // An action without stored data gives 0 from toInt(). Such actions carry no command id and
        // must stay enabled without a world, next to 130 New, 132 Load, 136 Exit and 144 Help.
        const int nId = pAction->data().toInt();
        const bool bWithoutWorld = nId == 0 || nId == 130 || nId == 132 || nId == 136 || nId == 144;
        EXPECT_EQ(pAction->isEnabled(), bWithoutWorld) << pAction->text().toStdString();
    }
    // An id that no item has gives null, so callers must check the result before they use it.
    EXPECT_EQ(frame.FindMenuItem(1), nullptr);

    // A loaded world enables every action, so no command depends on a further condition right
    // after loading.
    ASSERT_TRUE(frame.LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
    for (QAction* pAction : frame.menuBar()->findChildren<QAction*>())
        EXPECT_TRUE(pAction->isEnabled()) << pAction->text().toStdString();
}

// The two ways out differ. The Exit command asks first even if nothing was changed, while a close
// event on an unchanged world closes it without a word.
TEST(MainFrame, ExitPromptsForAnUnchangedWorldWhileTheCloseBoxDoesNot)
{
    testing_support::InstallKitData();
    MessageBoxResponder responder;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
    // Messages are counted from here on, so anything shown during the load does not matter.
    const size_t nBefore = responder.Messages().size();

    responder.QueueAnswer(platform::MessageButton::No);
    frame.OnFileExit();
    ASSERT_EQ(responder.Messages().size(), nBefore + 1);
    EXPECT_EQ(responder.Messages().back().text, "This will close the current world. Are you sure?");
    EXPECT_NE(frame.m_pWorld, nullptr);

    // Sending the event by hand only runs the window's handler. Hiding the window is the work of
    // QWidget::close(), which is why the frame is still visible for the second half of the test.
    QCloseEvent event;
    QApplication::sendEvent(&frame, &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(responder.Messages().size(), nBefore + 1);
    EXPECT_EQ(frame.m_pWorld, nullptr);

    ASSERT_TRUE(frame.LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
    ASSERT_TRUE(frame.isVisible());
    // The answer Yes lets Exit go through: the world is closed and the window hidden, unlike after
    // the event above.
    responder.QueueAnswer(platform::MessageButton::Yes);
    frame.OnFileExit();
    EXPECT_EQ(frame.m_pWorld, nullptr);
    EXPECT_FALSE(frame.isVisible());
}

TEST(MainFrame, TheCloseBoxKeepsTheWindowWhenTheSavePromptIsCancelled)
{
    testing_support::InstallKitData();
    MessageBoxResponder responder;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
    // The change is what brings up the save prompt; the test above shows that an unchanged world
    // closes without one.
    frame.SetModified(true);
    responder.QueueAnswer(platform::MessageButton::Cancel);
    QCloseEvent event;
    QApplication::sendEvent(&frame, &event);
    // A new QCloseEvent starts out accepted, so false here means that the handler refused it. Qt
    // keeps a window open when its close event is ignored.
    EXPECT_FALSE(event.isAccepted());
    EXPECT_NE(frame.m_pWorld, nullptr);
}

// A focused combo box would normally use digits and arrows to change its own selection. The frame
// has to get these keys first, or the shortcuts would stop working after a click on a list.
TEST_F(MainFrameWithDemo, KeysOfChildrenReachTheMainWindowAndTheMapView)
{
    // Controls carry their numeric id as object name, so they are looked up by that number as
    // text.
    QWidget* pFamily = m_pFrame->findChild<QComboBox*>("1217");
    ASSERT_NE(pFamily, nullptr);

    PressKey(pFamily, Qt::Key_2);
    EXPECT_EQ(m_pFrame->m_nActiveLevel, 2);
    EXPECT_TRUE(m_pFrame->m_btnLevel2->isChecked());
    EXPECT_FALSE(m_pFrame->m_btnLevel1->isChecked());
    // The number pad and function keys are not the level keys.
    PressKey(pFamily, Qt::Key_1, Qt::KeypadModifier);
    // The level is 2 at this point. If the number pad's 1 or F1 counted as a level key it would
    // drop to 1, which the next check would show.
    PressKey(pFamily, Qt::Key_F1);
    EXPECT_EQ(m_pFrame->m_nActiveLevel, 2);
    PressKey(pFamily, Qt::Key_1);
    EXPECT_EQ(m_pFrame->m_nActiveLevel, 1);

    // Arrows go to the map view, which moves the active position.
    m_pFrame->SetActivePosition(5, 5);
    PressKey(pFamily, Qt::Key_Right);
    EXPECT_EQ(m_pFrame->m_nActiveX, 6);
    EXPECT_EQ(m_pFrame->m_nActiveY, 5);
}

// Enter, sent here to a button, and X both move the test party to the active position. On an
// ordinary map the window position equals the cell; on a surface map 7 is added to both axes, so
// (20, 3) becomes (27, 10).
TEST_F(MainFrameWithDemo, EnterPutsTheTestPartyOnTheActivePositionOfAnyMap)
{
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    CMapArea* pSurface = m_pFrame->m_pWorld->FindSurfaceMap(1, 1);
    ASSERT_NE(pSurface, nullptr);
    // A surface map sits 7 cells into the game's view window.
    struct Case
    {
        CMapArea* pMap;
        int x;
        int y;
        int nWindowX;
        int nWindowY;
    };
    const Case cases[] = {{pKeep, 4, 9, 4, 9}, {pSurface, 0, 0, 7, 7}, {pSurface, 20, 3, 27, 10}};
    for (const Case& c : cases)
    {
        // The map is chosen before the position, because the position refers to a cell of the
        // active map.
        m_pFrame->SetActiveMap(c.pMap, false);
        m_pFrame->SetActivePosition(c.x, c.y);
        PressKey(m_pFrame->findChild<QPushButton*>("1462"), Qt::Key_Return);
        EXPECT_EQ(pScreen->m_playerX, c.nWindowX);
        EXPECT_EQ(pScreen->m_playerY, c.nWindowY);
    }
    m_pFrame->SetActiveMap(pKeep, false);
    // A new position, so that the X key cannot pass on a value left by the last case, which was
    // (27, 10).
    m_pFrame->SetActivePosition(3, 2);
    PressKey(m_pFrame.get(), Qt::Key_X);
    EXPECT_EQ(pScreen->m_playerX, 3);
    EXPECT_EQ(pScreen->m_playerY, 2);
}

TEST_F(MainFrameWithDemo, TheTestPartyPutBeforeATownsmanHasHimForItsTarget)
{
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    // With facing 0 the party looks towards smaller y. Standing at y + 1 therefore puts it right
    // in front of the townsman at y.
    pScreen->m_facing = 0;
    for (const char* pNpcId : {"demo_trainer", "demo_enchanter"})
    {
        CMonsterInstance* pNpc = nullptr;
        CMapArea* pTown = nullptr;
        // Fills in both the townsman and the map he stands on; the id alone does not tell which
        // map to open.
        m_pFrame->m_pWorld->FindMapObjectAndMonster(pNpcId, pNpc, pTown);
        ASSERT_NE(pNpc, nullptr) << pNpcId;
        m_pFrame->SetActiveMap(pTown, false);
        m_pFrame->SetActivePosition(pNpc->m_nX, pNpc->m_nY + 1);
        PressKey(m_pFrame.get(), Qt::Key_Return);
        // Either of the two target entries may hold him, so the test does not fix which one.
        EXPECT_TRUE(pScreen->m_targets[0] == pNpc || pScreen->m_targets[1] == pNpc) << pNpcId;
    }
}

// The view is 20 by 20 cells. From column 0, x = 25 scrolls to 25 - 20 + 1 = 6. From column 10 the
// left half is 10 to 19, so 12 scrolls back, and the same sum gives -7, which ends at 0. From
// column 2 the right half starts at 12, so 15 leaves the view alone.
TEST_F(MainFrameWithDemo, ScrollingToAPositionKeepsItInView)
{
    m_pFrame->OnSize(1120, 720); // 20 columns, 20 rows
    ASSERT_EQ(m_pFrame->m_mapView.m_nVisibleColumns, 20);
    struct Case
    {
        int nFirst; // first visible column before
        int x;
        int nExpected;
    };
    const Case cases[] = {
        {0, 25, 6},   // right of the view: x becomes the last visible column
        {0, 19, 0},   // at the right edge: stays
        {10, 12, 0},  // left half of the view: to the left end
        {2, 15, 2},   // right half: stays
        {10, 3, 0},   // left of the view
        {15, 34, 15}, // the map's last column
    };
    for (const Case& c : cases)
    {
        // The fields are set without touching the scroll bars, so the bars still show the previous
        // case. The second case starts with them at 6 and expects 0 though the view does not move:
        // ScrollToPosition must set the bars each time.
        m_pFrame->m_mapView.m_nScrollColumn = c.nFirst;
        m_pFrame->m_mapView.m_nScrollRow = c.nFirst;
        // The same number serves as column and row, so one expected value checks both directions.
        m_pFrame->ScrollToPosition(c.x, c.x);
        EXPECT_EQ(m_pFrame->m_mapView.m_nScrollColumn, c.nExpected) << c.nFirst << " " << c.x;
        EXPECT_EQ(m_pFrame->m_mapView.m_nScrollRow, c.nExpected) << c.nFirst << " " << c.x;
        EXPECT_EQ(m_pFrame->m_hScroll->value(), c.nExpected);
        EXPECT_EQ(m_pFrame->m_vScroll->value(), c.nExpected);
    }
}

TEST_F(MainFrameWithDemo, TheMapListShowsTheOrdinaryMapsAndOnlyTheActiveSurfaceMap)
{
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    CMapArea* pSurface = m_pFrame->m_pWorld->FindSurfaceMap(1, 1);
    ASSERT_NE(pKeep, nullptr);
    ASSERT_NE(pSurface, nullptr);
    const QString surfaceEntry =
        QString::asprintf("SURFACE: %s (Fields of the Keep)", pSurface->m_Id.GetName());

    // FillMapCombo takes the entry to select from m_pMap, so the member is set first.
    m_pFrame->m_pMap = pKeep;
    m_pFrame->FillMapCombo();
    ASSERT_EQ(m_pFrame->m_cbMap->count(), 2);
    EXPECT_EQ(m_pFrame->m_cbMap->itemText(0), QString("demo_cellar (The Keep's Cellar)"));
    EXPECT_EQ(m_pFrame->m_cbMap->currentText(), QString("demo_keep (The Old Keep)"));
    // Each entry carries its map's pointer as data; that is how a choice in the list is turned
    // back into a map.
    EXPECT_EQ(m_pFrame->m_cbMap->currentData().value<void*>(), pKeep);

    m_pFrame->m_pMap = pSurface;
    m_pFrame->FillMapCombo();
    ASSERT_EQ(m_pFrame->m_cbMap->count(), 3);
    // Sorted without regard to case.
    EXPECT_EQ(m_pFrame->m_cbMap->itemText(1), QString("demo_keep (The Old Keep)"));
    // By character code the capital S comes before the small d and this entry would be first.
    // Without regard to case, s follows d and it comes last.
    EXPECT_EQ(m_pFrame->m_cbMap->itemText(2), surfaceEntry);
    EXPECT_EQ(m_pFrame->m_cbMap->currentIndex(), 2);
    EXPECT_EQ(m_pFrame->m_cbMap->currentData().value<void*>(), pSurface);

    // No active map: nothing is selected and the surface map at (1, 1) becomes active.
    m_pFrame->m_pMap = nullptr;
    // The list is not filled again after the surface map becomes active: it keeps two entries with
    // none selected, while m_pMap already points to the surface map.
    m_pFrame->FillMapCombo();
    EXPECT_EQ(m_pFrame->m_cbMap->count(), 2);
    EXPECT_EQ(m_pFrame->m_cbMap->currentIndex(), -1);
    EXPECT_EQ(m_pFrame->m_pMap, pSurface);
}

// In the narrow layout the map list is some 240 pixels wide: a longer entry is shown whole, its closing
// parenthesis inside the box, with room to spare before the arrow.
TEST_F(MainFrameWithDemo, TheMapListShowsALongEntryWholeInTheNarrowLayout)
{
    m_pFrame->OnSize(1024, 700);
    CMapArea* pSurface = m_pFrame->m_pWorld->FindSurfaceMap(1, 1);
    ASSERT_NE(pSurface, nullptr);
    QComboBox* pCombo = m_pFrame->m_cbMap;
    QStyleOptionComboBox option;
    option.initFrom(pCombo);
    const QRect field =
        pCombo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, pCombo);
    const auto entry = [pSurface](const QString& title)
    { return QString("SURFACE: %1 (%2)").arg(pSurface->m_Id.GetName(), title); };
    QString title = "Fields of the Keep";
    // The title grows until the whole entry is at least a tenth wider than the text field in the
    // combo's own font. For a field of 200 pixels that means 220, so text drawn the usual way
    // would not fit.
    while (pCombo->fontMetrics().horizontalAdvance(entry(title)) < field.width() * 11 / 10)
        title += "M";
    // The map's title is a block from malloc, so the old one is freed and the new one comes from
    // strdup.
    std::free(pSurface->m_pTitle);
    pSurface->m_pTitle = strdup(title.toLatin1().constData());
    m_pFrame->SetActiveMap(pSurface, false);
    ASSERT_EQ(pCombo->currentText(), entry(title));

    const QImage shown = pCombo->grab().toImage();
    // Tells whether a pixel column of the field has any dark pixel, that is, a gray value below
    // 128.
    const auto inked = [&](int x)
    {
        for (int y = field.top(); y <= field.bottom(); ++y)
            if (qGray(shown.pixel(x, y)) < 128)
                return true;
        return false;
    };
    // The middle must show text; otherwise an empty box would pass the check of the right edge.
    EXPECT_TRUE(inked(field.left() + field.width() / 2));
    // QRect::right() is the last column inside the field, so these are its last three columns.
    // Text cut off at the edge would leave ink there.
    for (int x = field.right() - 2; x <= field.right(); ++x)
        EXPECT_FALSE(inked(x)) << "column " << x << " of a field ending at " << field.right();
}

TEST_F(MainFrameWithDemo, ChoosingAMapMakesItActiveWithoutAnActiveCell)
{
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    m_pFrame->m_pMap = m_pFrame->m_pWorld->FindSurfaceMap(1, 1);
    m_pFrame->FillMapCombo();
    // The entry is selected first, because OnMapSelChange works from the combo's current entry.
    m_pFrame->m_cbMap->setCurrentIndex(m_pFrame->m_cbMap->findData(QVariant::fromValue<void*>(pKeep)));
    m_pFrame->OnMapSelChange();
    EXPECT_EQ(m_pFrame->m_pMap, pKeep);
    // Both cell pointers must be null after a change of map, since they would otherwise still
    // point into the map that was left.
    EXPECT_EQ(m_pFrame->m_pActiveBaseCell, nullptr);
    EXPECT_EQ(m_pFrame->m_pActiveHighCell, nullptr);
}

// The list is never empty: without a world it holds one selected entry, "(none)", whose data is a
// null pointer.
TEST(MainFrame, WithoutAWorldTheMapListHoldsNone)
{
    MessageBoxResponder responder;
    CMainFrame frame;
    frame.FillMapCombo();
    ASSERT_EQ(frame.m_cbMap->count(), 1);
    EXPECT_EQ(frame.m_cbMap->itemText(0), QString("(none)"));
    EXPECT_EQ(frame.m_cbMap->currentIndex(), 0);
    EXPECT_EQ(frame.m_cbMap->itemData(0).value<void*>(), nullptr);
    // Choosing it without a world changes nothing.
    frame.OnMapSelChange();
    EXPECT_EQ(frame.m_pMap, nullptr);
}

TEST_F(MainFrameWithDemo, TheLevelKeysSwapTheActiveCellAndClearTheWallSide)
{
    m_pFrame->SetActivePosition(2, 3);
    // Any value other than -1 will do; it shows that a level change resets the wall side to -1,
    // which means none.
    m_pFrame->m_nActiveWallSide = 1;
    m_pFrame->OnLevel2();
    EXPECT_EQ(m_pFrame->m_nActiveLevel, 2);
    EXPECT_EQ(m_pFrame->m_nActiveWallSide, -1);
    // At most one of the two cell pointers is set, the one of the active level. Switching moves it
    // to the cell at the same position, here (2, 3), on the other level.
    EXPECT_EQ(m_pFrame->m_pActiveBaseCell, nullptr);
    EXPECT_EQ(m_pFrame->m_pActiveHighCell, m_pFrame->m_pMap->GetHighCell(2, 3));
    m_pFrame->OnLevel1();
    EXPECT_EQ(m_pFrame->m_pActiveHighCell, nullptr);
    EXPECT_EQ(m_pFrame->m_pActiveBaseCell, m_pFrame->m_pMap->GetCell(2, 3));
    EXPECT_TRUE(m_pFrame->m_btnLevel1->isChecked());
    EXPECT_FALSE(m_pFrame->m_btnLevel2->isChecked());
}

TEST_F(MainFrameWithDemo, TurnKeysAndTestButtonsReachTheMainGameScreen)
{
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    QWidget* pFamily = m_pFrame->findChild<QComboBox*>("1217");
    const std::function<void()> actions[] = {
        [&] { PressKey(pFamily, Qt::Key_Q); },
        [&] { PressKey(m_pFrame.get(), Qt::Key_E); },
        [&] { m_pFrame->m_btnTurnLeft->click(); },
        [&] { m_pFrame->m_btnTurnRight->click(); },
    };
    int nAction = 0;
    for (const auto& action : actions)
    {
        // Every action starts from a party at rest. Otherwise the 1 left by the previous action
        // would satisfy the check, or a turn still under way could swallow the new one.
        pScreen->m_turning = 0;
        pScreen->m_targetFacing = pScreen->m_facing;
        action();
        EXPECT_EQ(pScreen->m_turning, 1) << nAction;
        ++nAction;
    }

    // Without an open map the game gets no keys.
    m_pFrame->m_pMap = nullptr;
    // Cleared so that a 1 could only come from the key press below.
    pScreen->m_turning = 0;
    PressKey(pFamily, Qt::Key_Q);
    EXPECT_EQ(pScreen->m_turning, 0);
}

// Two dialogs are nested: the outer one's loop opens the inner one, and the inner one's loop calls
// CloseEditorWindows. Both exec() calls have to return, innermost first, before the window can go.
// The callback passed in must run exactly once.
TEST_F(MainFrameWithDemo, ATerminationSignalEndsOpenDialogsThenTheWindowAskingNothingAndSavingNothing)
{
    m_pFrame->show();
    // A changed world would normally bring up the save prompt, so this makes the checks for no
    // message and an untouched file mean something.
    m_pFrame->SetModified(true);
    const std::vector<uint8_t> worldBefore =
        testing_support::ReadFileBytes(testing_support::DataPath("VelmoranDemo.pdb"));
    const size_t nMessagesBefore = m_responder.Messages().size();
    bool bInnerEnded = false;
    bool bOuterEnded = false;
    int nLoopEnds = 0;
    QTimer::singleShot(0,
                       [&]
                       {
                           QDialog inner(m_pFrame.get());
                           // Queued before exec(), which blocks until the dialog ends; the call
                           // therefore runs inside the innermost loop.
                           QTimer::singleShot(0, [&] { CloseEditorWindows([&] { ++nLoopEnds; }); });
                           inner.exec();
                           bInnerEnded = true;
                       });
    QDialog outer(m_pFrame.get());
    outer.exec();
    bOuterEnded = true;
    // Lets the rest of the closing run if it was still queued when the outer dialog returned.
    QApplication::processEvents();

    EXPECT_TRUE(bInnerEnded);
    EXPECT_TRUE(bOuterEnded);
    EXPECT_FALSE(m_pFrame->isVisible());
    EXPECT_EQ(nLoopEnds, 1);
    EXPECT_EQ(m_responder.Messages().size(), nMessagesBefore);
    EXPECT_EQ(testing_support::ReadFileBytes(testing_support::DataPath("VelmoranDemo.pdb")), worldBefore);
}
