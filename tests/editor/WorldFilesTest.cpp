/*
 * Checks how the editor loads, saves, creates and closes worlds, and how the two properties
 * dialogs accept or refuse input. Most tests load a kit world through the real window, act on it,
 * then compare the window, the game's world list, the files on disk and the recorded messages.
 * Modal dialogs block the call that opens them, so their answers are armed before that call. The
 * message texts pile up over a test, which is why several checks count from a remembered position
 * or expect the earlier texts again.
 */
#include "tests/editor/WorldFilesFixture.h"

#include "editor/Controls/PanelControls.h"
#include "editor/GameHostWnd.h"
#include "editor/dialogs/MapPropertiesDlg.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "editor/dialogs/WorldPropertiesDlg.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "platform/Registry.h"
#include "tests/support/EventLoopWaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <set>

using testing_support::DataPath;
using worldfiles_testing::AnswerWorldProperties;
using worldfiles_testing::EditorFixture;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

namespace
{

class WorldFiles : public EditorFixture
{
};

constexpr const char* kBsndMessage = "The base sound resource world (VelmoranSound) cannot be loaded.";

// The message of a save into the data folder's sub-folder that the system refused, with its answer.
std::string FailedSaveInto(const char* pFolder, const char* pAnswer)
{
    // For "Worlds" and "Not a directory" the text ends in the data folder's path, then "Worlds/:
    // Not a directory).". The save must therefore report the folder it could not write into, not
    // the file name.
    return "Save failed.\nThe file could not be written (cannot create a file in " + DataPath(pFolder) +
           "/: " + pAnswer + ").";
}

// A world database holding only the header record of the demo world: its id reads, its tables do not.
void WriteHeaderOnlyWorld(CGame* pGame, const char* pName)
{
    // An ASSERT in this helper leaves the helper but not the test that called it, so after a
    // failure here the test runs on without the broken file.
    CPdbFile demo;
    demo.Init(pGame);
    ASSERT_EQ(demo.Open("VelmoranDemo"), 1);
    CMemBlock* pHeader = demo.ReadRecord(kWorldHeaderRecord);
    ASSERT_NE(pHeader, nullptr);
    CPdbWriter writer;
    writer.Init(pGame);
    writer.SetHeader("VelmoranBroken", "VrLW", "VrLm", false, false);
    // The header record is the one record added. That lets the file pass as a world at first and
    // fail later, when the rest is read.
    writer.AddRecordData(kWorldHeaderRecord, pHeader->GetData(), pHeader->GetSize());
    delete pHeader;
    ASSERT_EQ(writer.Write(pName), 1);
}

} // namespace

TEST_F(WorldFiles, LoadingAWorldLoadsTheBaseWorldsBeforeItUpToItsOwnId)
{
    struct Case
    {
        const char* pFile;
        Texts want;
    };
    const Case cases[] = {
        {"VelmoranMusic.pdb", {"bmus"}},
        {"VelmoranRes.pdb", {"bmus", "bsnd", "bres"}},
        {"VelmoranBase.pdb", {"bmus", "bsnd", "bres", "base"}},
        {"VelmoranDemo.pdb", {"bmus", "bsnd", "bres", "base", "demo"}},
    };
    // One window serves the whole table, so each pass loads over the world of the pass before. An
    // exact match of the ids therefore also shows that nothing was left behind or loaded twice:
    // Music gives one world, Res three, Base four and Demo five.
    for (const Case& c : cases)
    {
        ASSERT_TRUE(LoadKitWorld(c.pFile)) << c.pFile;
        EXPECT_EQ(LoadedWorldIds(), c.want) << c.pFile;
        // The requested world is the last one loaded, after the worlds it builds on, and both the
        // window and the game must point to it.
        EXPECT_EQ(frame->m_pWorld, game()->m_WorldList.GetAt(game()->m_WorldList.GetCount() - 1)) << c.pFile;
        EXPECT_EQ(game()->m_pCurrentWorld, frame->m_pWorld) << c.pFile;
        EXPECT_EQ(frame->m_strWorldPath.toStdString(), DataPath(c.pFile)) << c.pFile;
        EXPECT_FALSE(frame->m_bModified) << c.pFile;
    }
    // A path handed over (as from the recent worlds) gives no success message.
    EXPECT_TRUE(responder.Texts().empty());
    // Four different files were loaded, so the history holds four entries. The base worlds pulled
    // in along the way add none.
    EXPECT_EQ(frame->m_history.GetCount(), 4);
    EXPECT_EQ(frame->m_strLastFolder.toStdString(), testing_support::DataFolder() + "/");
    EXPECT_EQ(platform::RegReadString(kEditorRegistryKey, "LastFolder", ""),
              testing_support::DataFolder() + "/");
}

TEST_F(WorldFiles, LoadedDemoWorldHasAnActiveMap)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    ASSERT_NE(frame->m_pMap, nullptr);
    EXPECT_EQ(frame->m_pWorld->GetCurrentMap(), frame->m_pMap);
    // A fresh load selects cell 0,0, but the level starts at 1.
    EXPECT_EQ(frame->m_nActiveX, 0);
    EXPECT_EQ(frame->m_nActiveY, 0);
    EXPECT_EQ(frame->m_nActiveLevel, 1);
    EXPECT_EQ(frame->m_pActiveBaseCell, frame->m_pMap->GetCell(0, 0));
}

TEST_F(WorldFiles, ChangedCellSurvivesSaveCloseAndLoad)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    CMapArea* pMap = frame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pMap, nullptr);
    CMapCell* pCell = pMap->GetCell(2, 3);
    CMapObjectType* pOld = pCell->m_pFloor;
    CMapObjectType* pNew = nullptr;
    // Looks for a type of kind 1 that differs from the floor in place. With the same type, the
    // check after the reload would pass even if the change had not been saved.
    for (int i = 0; i < game()->m_MapObjectTypes.GetCount() && !pNew; ++i)
    {
        CMapObjectType* pType = game()->m_MapObjectTypes.GetAt(i);
        if (pType->m_nKind == 1 && pType != pOld)
            pNew = pType;
    }
    ASSERT_NE(pNew, nullptr);
    // Kept as text because the close below empties the world list. After the reload the floors are
    // compared by id, as an address from before the close would prove nothing.
    const std::string newId = pNew->GetId().GetName();
    pCell->m_pFloor = pNew;
    // The cell was changed directly and not through the window, so the window has to be told.
    frame->SetModified(true);

    ASSERT_TRUE(frame->SaveWorld());
    EXPECT_FALSE(frame->m_bModified);
    EXPECT_EQ(responder.Texts(), Texts{"World saved."});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Information);
    // The save has cleared the modified flag and false asks for no confirmation, so the close goes
    // through without a question.
    ASSERT_TRUE(frame->ConfirmClose(false));
    EXPECT_EQ(frame->m_pWorld, nullptr);
    EXPECT_EQ(game()->m_WorldList.GetCount(), 0);

    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    CMapArea* pLoaded = frame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pLoaded, nullptr);
    ASSERT_NE(pLoaded->GetCell(2, 3)->m_pFloor, nullptr);
    EXPECT_STREQ(pLoaded->GetCell(2, 3)->m_pFloor->GetId().GetName(), newId.c_str());
}

TEST_F(WorldFiles, MissingBaseWorldStopsLoadAndNewAndLeavesNoWorld)
{
    // The sound world is second in the load order, after the music world. The empty list checked
    // below shows that the music world does not stay loaded when the next one fails.
    ASSERT_TRUE(std::filesystem::remove(DataPath("VelmoranSound.pdb")));

    EXPECT_FALSE(LoadKitWorld("VelmoranDemo.pdb"));
    ASSERT_EQ(responder.Texts(), Texts{kBsndMessage});
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Stop);
    EXPECT_EQ(frame->m_pWorld, nullptr);
    EXPECT_EQ(frame->m_pMap, nullptr);
    EXPECT_EQ(game()->m_WorldList.GetCount(), 0);
    EXPECT_TRUE(frame->m_strWorldPath.isEmpty());
    EXPECT_EQ(frame->m_history.GetCount(), 0);

    AnswerWorldProperties("Sea", "seaw", "VelmoranSea", 1, false);
    // The properties are accepted first and the base worlds fail afterwards, so the same message
    // is expected a second time and the entered world does not come into being.
    frame->OnFileNew();
    EXPECT_EQ(responder.Texts(), (Texts{kBsndMessage, kBsndMessage}));
    EXPECT_EQ(frame->m_pWorld, nullptr);
    EXPECT_EQ(game()->m_WorldList.GetCount(), 0);
    // Nothing is left that a save could write.
    EXPECT_TRUE(frame->SaveWorld());
    // Saving with no world open counts as success, so its return value proves nothing about the
    // disk; the missing file does.
    EXPECT_FALSE(std::filesystem::exists(DataPath("VelmoranSea.pdb")));
}

// A world loaded and saved without a change writes the file it was loaded from, every record table in
// it byte for byte; only the header's dates may differ.
TEST_F(WorldFiles, AKitWorldSavedUnchangedWritesTheSameFile)
{
    // Reads a file and zeroes the eight bytes from 0x24 up to but not including 0x2c, in memory
    // and not on disk. Two copies that differ just in their dates then compare equal. A file too
    // short to hold the dates comes back unchanged.
    const auto bytesWithoutDates = [](const char* pFile)
    {
        std::vector<uint8_t> bytes = testing_support::ReadFileBytes(DataPath(pFile));
        constexpr size_t kDates = 0x24, kDatesEnd = 0x2c;
        if (bytes.size() >= kDatesEnd)
            std::fill(bytes.begin() + kDates, bytes.begin() + kDatesEnd, 0);
        return bytes;
    };
    // The files go in load order, so Base is loaded over a Res that this test has already
    // rewritten, and Demo over a rewritten Res and Base. A save that spoiled a file would also
    // show up in the later loads.
    for (const char* pFile : {"VelmoranRes.pdb", "VelmoranBase.pdb", "VelmoranDemo.pdb"})
    {
        const std::vector<uint8_t> loaded = bytesWithoutDates(pFile);
        ASSERT_FALSE(loaded.empty()) << pFile;
        ASSERT_TRUE(LoadKitWorld(pFile)) << pFile;
        frame->SetModified(true);
        ASSERT_TRUE(frame->SaveWorld()) << pFile;
        // The comparison sits inside EXPECT_TRUE, so a mismatch names the file and does not print
        // the contents of both.
        EXPECT_TRUE(bytesWithoutDates(pFile) == loaded) << pFile;
    }
}

TEST_F(WorldFiles, FilesThatAreNoWorldsAreRefusedAndLeaveNothingBehind)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb"));
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Garbage.pdb"), std::vector<uint8_t>(300, 0x41)));
    WriteHeaderOnlyWorld(game(), DataPath("VelmoranBroken.pdb").c_str());
    struct Case
    {
        const char* pFile;
        const char* pMessage;
    };
    // The first three files fail the check for being a world: one does not exist, one is 300 equal
    // bytes, and one is a kit file of another sort. The last has a readable header and fails a
    // step later, hence the other message.
    for (const Case& c : {Case{"Missing.pdb", "Not exists or not a world file."},
                          Case{"Garbage.pdb", "Not exists or not a world file."},
                          Case{"VelmoranData.pdb", "Not exists or not a world file."},
                          Case{"VelmoranBroken.pdb", "Invalid world file."}})
    {
        // Loads a good world again in each pass, so that the failing load has something to close.
        // Without it, the empty state checked below would simply be left over from the pass
        // before.
        ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb")) << c.pFile;
        const size_t nBefore = responder.Texts().size();
        EXPECT_FALSE(LoadKitWorld(c.pFile)) << c.pFile;
        ASSERT_EQ(responder.Texts().size(), nBefore + 1) << c.pFile;
        EXPECT_EQ(responder.Texts().back(), c.pMessage) << c.pFile;
        EXPECT_EQ(frame->m_pWorld, nullptr) << c.pFile;
        EXPECT_EQ(frame->m_pMap, nullptr) << c.pFile;
        EXPECT_EQ(game()->m_pCurrentWorld, nullptr) << c.pFile;
        EXPECT_EQ(game()->m_WorldList.GetCount(), 0) << c.pFile;
        EXPECT_TRUE(frame->m_strWorldPath.isEmpty()) << c.pFile;
        EXPECT_TRUE(frame->m_strLoadPath.isEmpty()) << c.pFile;
    }
    // VelmoranRes was loaded five times, once at the start and once in each of the four passes,
    // yet it has one entry. The failed files have none.
    EXPECT_EQ(frame->m_history.GetCount(), 1);
}

// File > Load, "Load other" and a file that is no world, over the demo: nothing of the closed demo stays
// on show, neither the counts of its map nor the last frame of its view.
TEST_F(WorldFiles, AFailedLoadLeavesAnEmptyMapInfoAndABlankView)
{
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Garbage.pdb"), std::vector<uint8_t>(300, 0x41)));
    WriteHeaderOnlyWorld(game(), DataPath("VelmoranBroken.pdb").c_str());
    // Counts the distinct colours of an image. A blank view gives 1, and a drawn map gives more.
    const auto colours = [](const QImage& image)
    {
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    for (const char* pFile : {"Garbage.pdb", "VelmoranBroken.pdb"})
    {
        ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb")) << pFile;
        frame->show();
        ASSERT_NE(frame->m_stMapInfo->text(), "") << pFile;
        // The demo must really have been painted before the failing load. Otherwise the single
        // colour expected at the end would say nothing about an old frame being cleared.
        ASSERT_TRUE(testing_support::RunEventsUntil(
            [&] { return colours(frame->m_gameView->grab().toImage()) > 1; }, 20000))
            << pFile;

        // Both dialogs are armed before the menu item is triggered: the history dialog comes up
        // first, and its button leads on to the file dialog.
        WhenModal<CWorldHistoryDlg>(
            [](CWorldHistoryDlg* pDialog)
            { pDialog->findChild<QPushButton*>(QString::number(kIdLoadOther))->click(); });
        WhenModal<QFileDialog>(
            [pFile](QFileDialog* pFiles)
            { testing_support::ChooseFiles(pFiles, QString::fromStdString(DataPath(pFile))); });
        // The dialogs run inside this call, so the load has already failed when it returns.
        frame->FindMenuItem(132)->trigger();
        ASSERT_EQ(frame->m_pWorld, nullptr) << pFile;
        EXPECT_EQ(frame->m_cbMap->currentText(), "(none)") << pFile;
        EXPECT_EQ(frame->m_stMapInfo->text(), "") << pFile;
        EXPECT_EQ(colours(frame->m_gameView->grab().toImage()), 1u) << pFile;
    }
}

// Once a world is closed, the question or message that follows (the new world's properties, a file that
// is no world) stands over an empty panel: no map of the closed world in the list, no cell of it in the rows.
TEST_F(WorldFiles, WhatFollowsTheCloseOfAWorldStandsOverAnEmptyPanel)
{
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Garbage.pdb"), std::vector<uint8_t>(300, 0x41)));
    const CPositionRow* const rows[] = {&frame->m_rowFloor,   &frame->m_rowBlock,   &frame->m_rowWall[0],
                                        &frame->m_rowWall[1], &frame->m_rowWall[2], &frame->m_rowWall[3],
                                        &frame->m_rowMonster};
    std::vector<std::string> seen;
    const auto lookAtThePanel = [&](const std::string& when)
    {
        // Puts the panel into one line: the map name, then a bar and the value of each of the
        // seven rows, with "+del" where the row's delete button is enabled. A button left enabled
        // thus fails the comparison even when the text is empty.
        std::string panel = frame->m_cbMap->currentText().toStdString();
        for (const CPositionRow* pRow : rows)
            panel += "|" + pRow->pValue->text().toStdString() + (pRow->pDel->isEnabled() ? "+del" : "");
        seen.push_back(when + ": " + panel);
    };
    // Seven bars for the seven rows: floor, block, four walls and monster, with no text and no
    // enabled delete button.
    const std::string empty = "(none)|||||||";
    // The keep's cell at the cyclops's home shows a floor, walls and the monster.
    const auto openTheKeep = [&]
    {
        // An ASSERT in this lambda returns from the lambda and does not stop the test.
        ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
        frame->SetActiveMap(frame->m_pWorld->FindMap("demo_keep"), true);
        frame->SetActivePosition(23, 12);
        seen.clear();
        lookAtThePanel("open");
        // Makes sure the panel shows something before the close, as an empty panel would make the
        // later checks pass for nothing.
        ASSERT_NE(seen.back(), "open: " + empty);
        // Drops the "open" line, so that the lists compared below hold just what was seen after
        // the close.
        seen.clear();
    };

    openTheKeep();
    WhenModal<CWorldPropertiesDlg>(
        [&](CWorldPropertiesDlg* pDialog)
        {
            lookAtThePanel("new world's properties");
            // Button "2" cancels. The old world is closed before the dialog opens, so cancelling
            // does not bring it back and the panel stays empty.
            pDialog->findChild<QPushButton*>("2")->click();
        });
    frame->FindMenuItem(130)->trigger();
    lookAtThePanel("cancelled");
    EXPECT_EQ(seen, (Texts{"new world's properties: " + empty, "cancelled: " + empty}));

    openTheKeep();
    // Looks at the panel while the message is still up. Set after the keep is reopened, so it
    // records the message of the failed load, and the list must hold exactly that one line.
    responder.WhileShown([&](const testing_support::RecordedMessage& message)
                         { lookAtThePanel(message.text); });
    WhenModal<CWorldHistoryDlg>(
        [](CWorldHistoryDlg* pDialog)
        { pDialog->findChild<QPushButton*>(QString::number(kIdLoadOther))->click(); });
    WhenModal<QFileDialog>(
        [](QFileDialog* pFiles)
        { testing_support::ChooseFiles(pFiles, QString::fromStdString(DataPath("Garbage.pdb"))); });
    frame->FindMenuItem(132)->trigger();
    EXPECT_EQ(seen, Texts{"Not exists or not a world file.: " + empty});
}

TEST_F(WorldFiles, FailedSaveKeepsTheWorldModifiedAndTheOldFile)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    frame->SetModified(true);
    // Redirects the save into a folder that does not exist after the load has set the real path.
    frame->m_strWorldPath = QString::fromStdString(DataPath("no-such-folder/VelmoranDemo.pdb"));
    EXPECT_FALSE(frame->SaveWorld());
    EXPECT_EQ(responder.Texts(), Texts{FailedSaveInto("no-such-folder", "No such file or directory")});
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Stop);
    // The change is still not on disk, so the flag and the title must go on saying so; otherwise a
    // later close would drop the work without asking.
    EXPECT_TRUE(frame->m_bModified);
    EXPECT_TRUE(frame->windowTitle().endsWith(" (modified)"));
    EXPECT_NE(frame->m_pWorld, nullptr);
    EXPECT_EQ(frame->m_history.GetCount(), 1);
}

TEST_F(WorldFiles, AFailedSaveAsKeepsTheWorldsFileAndTheLastFolderAndNewStillWorks)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    frame->SetModified(true);
    // Taken before the failed save, so the later comparison shows that neither the file name nor
    // the modified mark in the title has moved.
    const QString title = frame->windowTitle();
    const std::string folder = testing_support::DataFolder() + "/";
    // A folder that is a file cannot be written into, whoever runs the editor.
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Worlds"), std::vector<uint8_t>(4, 0)));
    const std::string unwritable = DataPath("Worlds/VelmoranMine.pdb");
    WhenModal<QFileDialog>([&](QFileDialog* pFiles)
                           { testing_support::ChooseFiles(pFiles, QString::fromStdString(unwritable)); });
    frame->OnFileSaveAs();
    EXPECT_EQ(responder.Texts(), Texts{FailedSaveInto("Worlds", "Not a directory")});
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    // The chosen path and folder are taken over after a successful write, not when they are
    // picked. Here both must still be those of the loaded demo, in the window and in the registry.
    EXPECT_EQ(frame->m_strWorldPath.toStdString(), DataPath("VelmoranDemo.pdb"));
    EXPECT_EQ(frame->m_strLastFolder.toStdString(), folder);
    EXPECT_EQ(platform::RegReadString(kEditorRegistryKey, "LastFolder", ""), folder);
    EXPECT_TRUE(frame->m_bModified);
    EXPECT_EQ(frame->windowTitle(), title);

    // The world is still modified, so New first asks whether to save it; No lets it be closed, and
    // then the properties dialog opens.
    responder.QueueAnswer(platform::MessageButton::No);
    AnswerWorldProperties("Sea", "seaw", "VelmoranSea", 1, false);
    frame->OnFileNew();
    // The failed save and the save question make two. A third text would mean that New could not
    // load its base worlds.
    EXPECT_EQ(responder.Texts().size(), 2u);
    ASSERT_NE(frame->m_pWorld, nullptr);
    EXPECT_EQ(LoadedWorldIds(), (Texts{"bmus", "bsnd", "bres", "base", "seaw"}));
}

TEST_F(WorldFiles, NewAndLoadFindTheBaseWorldsAfterASaveIntoAFolderOfTheDesignersOwn)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    // The test puts no base worlds into this folder. After the save it is both the last folder and
    // the folder of the open world, so a search there alone would find none of them.
    const std::string folder = DataPath("Mine");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string path = folder + "/VelmoranDemo.pdb";
    WhenModal<QFileDialog>([&](QFileDialog* pFiles)
                           { testing_support::ChooseFiles(pFiles, QString::fromStdString(path)); });
    frame->OnFileSaveAs();
    EXPECT_EQ(responder.Texts(), Texts{"World saved."});
    EXPECT_EQ(frame->m_strWorldPath.toStdString(), path);
    EXPECT_EQ(frame->m_strLastFolder.toStdString(), folder + "/");
    EXPECT_EQ(platform::RegReadString(kEditorRegistryKey, "LastFolder", ""), folder + "/");

    AnswerWorldProperties("Sea", "seaw", "VelmoranSea", 1, false);
    frame->OnFileNew();
    ASSERT_NE(frame->m_pWorld, nullptr);
    EXPECT_EQ(LoadedWorldIds(), (Texts{"bmus", "bsnd", "bres", "base", "seaw"}));

    // The new world counts as modified. Clearing the flag keeps the load from asking to save it.
    frame->SetModified(false);
    ASSERT_TRUE(frame->LoadWorld(QString::fromStdString(path)));
    // The demo comes from its new folder, while the four worlds before it must still be found in
    // the data folder.
    EXPECT_EQ(LoadedWorldIds(), (Texts{"bmus", "bsnd", "bres", "base", "demo"}));
}

TEST_F(WorldFiles, CloseConfirmationFollowsTheAnswers)
{
    using platform::MessageButton;
    constexpr const char* kSure = "This will close the current world. Are you sure?";
    constexpr const char* kSave = "The current world has been changed. Do you want to save?";
    // bAsk is passed to ConfirmClose, bBadPath makes a save fail, and bClosed is both the expected
    // return value and whether the world is gone. The texts are the messages of this case alone.
    struct Case
    {
        const char* pLabel;
        bool bModified;
        bool bAsk;
        std::vector<MessageButton> answers;
        bool bBadPath;
        bool bClosed;
        Texts texts;
    };
    // A changed world gets the save question and not the plain one as well: "changed, No" passes
    // bAsk as true and still expects one text. A save that fails after Yes must keep the world
    // open, or the change would be lost.
    const Case cases[] = {
        {"unchanged, no prompt", false, false, {}, false, true, {}},
        {"unchanged, Yes", false, true, {MessageButton::Yes}, false, true, {kSure}},
        {"unchanged, No", false, true, {MessageButton::No}, false, false, {kSure}},
        {"changed, Cancel", true, false, {MessageButton::Cancel}, false, false, {kSave}},
        {"changed, No", true, true, {MessageButton::No}, false, true, {kSave}},
        {"changed, Yes saves", true, false, {MessageButton::Yes}, false, true, {kSave, "World saved."}},
        {"changed, Yes but save fails",
         true,
         false,
         {MessageButton::Yes},
         true,
         false,
         {kSave, FailedSaveInto("no-such-folder", "No such file or directory")}},
    };
    for (const Case& c : cases)
    {
        // Cases that end with a refusal leave their world open, some of them modified. Closing it
        // here gives the next case a clean start.
        frame->CloseWorld();
        ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb")) << c.pLabel;
        // Must follow the load, which sets the path itself.
        if (c.bBadPath)
            frame->m_strWorldPath = QString::fromStdString(DataPath("no-such-folder/x.pdb"));
        frame->SetModified(c.bModified);
        // The responder keeps the messages of earlier cases, so this case's own begin at this
        // index.
        const size_t nBefore = responder.Messages().size();
        for (MessageButton answer : c.answers)
            responder.QueueAnswer(answer);
        EXPECT_EQ(frame->ConfirmClose(c.bAsk), c.bClosed) << c.pLabel;
        const Texts texts = responder.Texts();
        EXPECT_EQ(Texts(texts.begin() + nBefore, texts.end()), c.texts) << c.pLabel;
        EXPECT_EQ(frame->m_pWorld == nullptr, c.bClosed) << c.pLabel;
        // A refused close must not touch the flag, neither setting it nor clearing it.
        if (!c.bClosed)
        {
            EXPECT_EQ(frame->m_bModified, c.bModified) << c.pLabel;
        }
        if (!c.texts.empty())
        {
            // The first message is the question itself; a later one may be the result of the save.
            // Changed worlds offer three answers, as the user can also call off the close, and
            // unchanged ones get the plain question.
            EXPECT_EQ(responder.Messages()[nBefore].kind,
                      c.bModified ? platform::MessageKind::YesNoCancel : platform::MessageKind::Question)
                << c.pLabel;
        }
    }
}

TEST_F(WorldFiles, NewWorldTakesTheEnteredValuesAndSavesUnderItsFileName)
{
    AnswerWorldProperties("Sea of Glass", "seag", "VelmoranSea", 2, true);
    frame->OnFileNew();
    ASSERT_NE(frame->m_pWorld, nullptr);
    EXPECT_EQ(LoadedWorldIds(), (Texts{"bmus", "bsnd", "bres", "base", "seag"}));
    EXPECT_STREQ(frame->m_pWorld->m_Name.GetString(), "Sea of Glass");
    // The prefix is the id with an underscore, and the ids of the world's maps begin with it, as
    // in "seag_newmap" below.
    EXPECT_STREQ(frame->m_pWorld->GetPrefix(), "seag_");
    EXPECT_STREQ(frame->m_pWorld->m_FileName.GetString(), "VelmoranSea");
    EXPECT_EQ(frame->m_pWorld->m_nConnectedCity, 2);
    EXPECT_EQ(frame->m_pWorld->m_nDemo, 1);
    // Until the first save the path is the bare file name, with neither folder nor extension. The
    // save turns it into VelmoranSea.pdb in the data folder.
    EXPECT_EQ(frame->m_strWorldPath, "VelmoranSea");
    EXPECT_TRUE(frame->m_bModified);
    ASSERT_EQ(frame->m_pWorld->GetMapCount(), 1);
    EXPECT_STREQ(frame->m_pWorld->GetMapAt(0)->GetId().GetName(), "seag_newmap");
    EXPECT_EQ(frame->m_pMap, frame->m_pWorld->GetMapAt(0));
    EXPECT_EQ(frame->windowTitle(), "Velmoran Editor - Sea of Glass - VelmoranSea (modified)");

    ASSERT_TRUE(frame->SaveWorld());
    ASSERT_TRUE(std::filesystem::exists(DataPath("VelmoranSea.pdb")));
    ASSERT_TRUE(frame->ConfirmClose(false));
    ASSERT_TRUE(LoadKitWorld("VelmoranSea.pdb"));
    EXPECT_STREQ(frame->m_pWorld->m_Id.GetString(), "seag");
    // Read from the reloaded file, so these values have gone through the save and are not those
    // left in memory by the dialog.
    EXPECT_EQ(frame->m_pWorld->m_nConnectedCity, 2);
    EXPECT_EQ(frame->m_pWorld->m_nDemo, 1);
}

TEST(WorldPropertiesDlg, RefusesNamesThatAreNotBareVelmoranFileNames)
{
    struct Case
    {
        const char* pName;
        const char* pId;
        const char* pFile;
        const char* pMessage; // null: accepted
    };
    // The prefix is case-sensitive, slash and backslash are both refused, and two dots are refused
    // even without a separator. The ids "bres" and "base" are taken although this test loads no
    // world. The last row has blanks around its values and is accepted.
    const Case cases[] = {
        {"  ", "abcd", "VelmoranAbc", "The name cannot be empty."},
        {"Name", " ", "VelmoranAbc", "The ID cannot be empty."},
        {"Name", "abcd", " ", "The filename cannot be empty"},
        {"Name", "abcd", "velmoranSea", "The filename must begin with \"Velmoran\n."},
        {"Name", "abcd", "Velmoran Sea", "The filename can't contain spaces."},
        {"Name", "abcd", "Velmoran/../../etc/x", "The filename can't contain a folder."},
        {"Name", "abcd", "Velmoran\\x", "The filename can't contain a folder."},
        {"Name", "abcd", "Velmoran..", "The filename can't contain a folder."},
        {"Name", "bres", "VelmoranAbc", "Another world with the same ID already exists."},
        {"Name", "base", "VelmoranAbc", "Another world with the same ID already exists."},
        {" Name ", " abcd ", " VelmoranSea ", nullptr},
    };
    for (const Case& c : cases)
    {
        // A new responder for each row, so its texts belong to that row alone.
        testing_support::MessageBoxResponder responder;
        CWorldPropertiesDlg dialog(nullptr, true, nullptr, nullptr);
        dialog.m_edName->setText(c.pName);
        dialog.m_edId->setText(c.pId);
        dialog.m_edFileName->setText(c.pFile);
        // Called directly, without showing the dialog. A refusal returns before the result is set,
        // so it keeps its initial value, which is not Accepted.
        dialog.accept();
        if (c.pMessage)
        {
            EXPECT_EQ(responder.Texts(), Texts{c.pMessage}) << c.pFile;
            EXPECT_NE(dialog.result(), QDialog::Accepted) << c.pFile;
        }
        else
        {
            EXPECT_TRUE(responder.Texts().empty()) << c.pFile;
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            // The blanks around the three inputs are gone: " Name " is stored as "Name".
            EXPECT_EQ(dialog.m_strName, "Name");
            EXPECT_EQ(dialog.m_strId, "abcd");
            EXPECT_EQ(dialog.m_strFileName, "VelmoranSea");
        }
    }
}

TEST_F(WorldFiles, PropertiesOfTheOpenWorldKeepItsIdAndMarkItModified)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranRes.pdb"));
    WhenModal<CWorldPropertiesDlg>(
        [](CWorldPropertiesDlg* pDialog)
        {
            // The id and the connection are locked once the world exists, so the name is what this
            // test changes. The id is checked again after OK.
            EXPECT_FALSE(pDialog->m_edId->isEnabled());
            EXPECT_FALSE(pDialog->m_cbConnect->isEnabled());
            EXPECT_EQ(pDialog->m_cbConnect->currentText(), "(base world)");
            pDialog->m_edName->setText("Renamed");
            pDialog->findChild<QPushButton*>("1")->click();
        });
    frame->OnFileProperties();
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(frame->m_pWorld->m_Name.GetString(), "Renamed");
    EXPECT_STREQ(frame->m_pWorld->m_Id.GetString(), "bres");
    EXPECT_TRUE(frame->m_bModified);
}

TEST_F(WorldFiles, MapPropertiesWriteTheDialogValuesIntoTheActiveMap)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    CMapArea* pKeep = frame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    frame->SetActiveMap(pKeep, true);
    const uint8_t nOldCloud = pKeep->m_nFixedCloud;
    // Sets two flag bits beforehand, so that the check below can see the dialog clear them.
    pKeep->m_nFlags |= 0x0060;
    WhenModal<CMapPropertiesDlg>(
        [](CMapPropertiesDlg* pDialog)
        {
            // The blanks must be trimmed, as the id is expected to be exactly "demo_vault".
            pDialog->m_edId->setText("  demo_vault ");
            pDialog->m_edName->setText("The Vault");
            pDialog->findChild<QCheckBox*>("1328")->setChecked(true);
            pDialog->m_cbViewDistance->setCurrentIndex(pDialog->m_cbViewDistance->findData(40));
            pDialog->findChild<QPushButton*>("1")->click();
        });
    frame->OnMapProperties();
    EXPECT_TRUE(responder.Texts().empty());
    EXPECT_STREQ(pKeep->GetId().GetName(), "demo_vault");
    EXPECT_STREQ(pKeep->m_pTitle, "The Vault");
    // The mask 0x0062 covers the two bits set above (0x0060) and the bit of the ticked box
    // (0x0002). A result of 0x0002 means that the box was written and the other two were cleared.
    EXPECT_EQ(pKeep->m_nFlags & 0x0062, 0x0002);
    EXPECT_EQ(pKeep->m_nConfigViewDistance, 40);
    // The distance goes both into the configured value and into the one in use, so the map need
    // not be reloaded for it to count.
    EXPECT_EQ(pKeep->m_nViewDistance, 40);
    // The dialog's cloud setting was not touched, so OK must write back the old value and not a
    // default.
    EXPECT_EQ(pKeep->m_nFixedCloud, nOldCloud);
    EXPECT_TRUE(frame->m_bModified);
}

TEST_F(WorldFiles, MapPropertiesRefuseAnIdOfAnotherMapOrOutsideTheWorld)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    CMapArea* pKeep = frame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    struct Case
    {
        const char* pId;
        const char* pMessage;
    };
    // The first id is well formed but belongs to another map. "bres_keep" is long enough and has
    // the wrong prefix. "demo_" has the right prefix but is exactly 5 characters long, so nothing
    // follows the prefix.
    for (const Case& c :
         {Case{"demo_s0101", "Another map with the same ID already exists."},
          Case{"bres_keep", "The ID must begin with demo_ and must be longer than 5 characters."},
          Case{"demo_", "The ID must begin with demo_ and must be longer than 5 characters."}})
    {
        testing_support::MessageBoxResponder local;
        CMapPropertiesDlg dialog(nullptr, frame->m_pWorld, pKeep);
        // The starting values are set by hand because the test opens the dialog itself and does
        // not go through OnMapProperties.
        dialog.m_strId = "demo_keep";
        dialog.m_strName = "Keep";
        const std::string id = c.pId;
        WhenModal<CMapPropertiesDlg>(
            [id](CMapPropertiesDlg* pDialog)
            {
                pDialog->m_edId->setText(QString::fromStdString(id));
                pDialog->findChild<QPushButton*>("1")->click();
                // A refused OK leaves the dialog open, so it has to be cancelled for exec to
                // return. If the id were wrongly accepted, exec would give Accepted and the check
                // below would fail.
                pDialog->findChild<QPushButton*>("2")->click();
            });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected) << c.pId;
        EXPECT_EQ(local.Texts(), Texts{c.pMessage}) << c.pId;
    }
}
