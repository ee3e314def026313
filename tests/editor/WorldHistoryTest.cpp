/*
 * Tests the list of recently used worlds at three levels: the list itself with its copy in the
 * registry, the dialog that shows it, and File > Load in the editor, which starts from that
 * dialog. The list tests compare paths in order and read the registry directly, so they see what a
 * later Load would find. The editor tests register a handler for the modal dialog first and then
 * call OnFileLoad, which does not return until the dialog is closed.
 */
#include "editor/WorldHistory.h"
#include "editor/dialogs/WorldHistoryDlg.h"

#include "engine/game/Game.h"
#include "platform/Registry.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/KitData.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/TestFolders.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::DataPath;

namespace
{

// Numbers take two digits, so 1 reads "LastFile01" and 10 reads "LastFile10". The fallback
// "<missing>" tells a value that was not written from one that was written empty.
std::string Value(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "LastFile%02d", n);
    return platform::RegReadString(kEditorRegistryKey, name, "<missing>");
}

void SetValue(int n, const std::string& text)
{
    char name[16];
    std::snprintf(name, sizeof name, "LastFile%02d", n);
    platform::RegWriteString(kEditorRegistryKey, name, text);
}

std::vector<std::string> Paths(const CWorldHistory& history)
{
    std::vector<std::string> paths;
    for (int i = 0; i < history.GetCount(); ++i)
        paths.push_back(history.GetAt(i)->m_strPath.GetString());
    return paths;
}

// A history holding the paths p1..pn, p1 the newest.
void Fill(CWorldHistory& history, int nCount)
{
    // Add puts its entry at the front, so the paths go in backwards: for a count of 3 it adds p3,
    // p2, p1 and the list reads p1, p2, p3.
    for (int i = nCount; i >= 1; --i)
    {
        const std::string path = "p" + std::to_string(i);
        history.Add("name", "wrld", path.c_str());
    }
}

} // namespace

TEST(WorldHistory, AddKeepsNewestFirstAndTrimsToNine)
{
    struct Case
    {
        const char* pLabel;
        int nBefore;
        const char* pAdded;
        std::vector<std::string> want;
    };
    // Paths are compared exactly, so "P1" becomes a new entry beside "p1". In the last case the
    // list is already at its limit of nine: "new" goes to the front and p9 falls off the end.
    const Case cases[] = {
        {"already first", 3, "p1", {"p1", "p2", "p3"}},
        {"third moves to the front", 4, "p3", {"p3", "p1", "p2", "p4"}},
        {"new to an empty list", 0, "p1", {"p1"}},
        {"other letter case is another path", 2, "P1", {"P1", "p1", "p2"}},
        {"tenth world drops the oldest", 9, "new", {"new", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8"}},
    };
    for (const Case& c : cases)
    {
        CWorldHistory history;
        Fill(history, c.nBefore);
        history.Add("name", "wrld", c.pAdded);
        EXPECT_EQ(Paths(history), c.want) << c.pLabel;
    }
}

TEST(WorldHistory, AddingTheFirstPathAgainOnlyRefreshesItsNameAndId)
{
    CWorldHistory history;
    history.Add("Old", "oldi", "a");
    history.Add("Other", "othr", "b");
    // The list is b, a at this point. The path b is already first, so the count and the order stay
    // and the entry takes over the new name and id.
    history.Add("New name", "newi", "b");
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_STREQ(history.GetAt(0)->m_strName.GetString(), "New name");
    EXPECT_STREQ(history.GetAt(0)->m_strId.GetString(), "newi");
    EXPECT_STREQ(history.GetAt(1)->m_strPath.GetString(), "a");
}

TEST(WorldHistory, EveryChangeWritesAllTenValues)
{
    CWorldHistory history;
    history.Add("A", "aaaa", "/w/a.pdb");
    history.Add("B", "bbbb", "/w/b.pdb");
    EXPECT_EQ(Value(1), "/w/b.pdb");
    EXPECT_EQ(Value(2), "/w/a.pdb");
    // The unused values must be empty and not "<missing>": they are written too, so that entries
    // of an earlier, longer list cannot survive behind the current ones.
    for (int n = 3; n <= 10; ++n)
        EXPECT_EQ(Value(n), "") << n;

    history.Remove("/w/b.pdb");
    // The capital A makes this another path, so nothing is removed and /w/a.pdb stays in the first
    // value.
    history.Remove("/w/A.pdb");
    EXPECT_EQ(Value(1), "/w/a.pdb");
    history.Remove("/w/a.pdb");
    EXPECT_EQ(history.GetCount(), 0);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Value(n), "") << n;
}

TEST(WorldHistory, LoadKeepsOnlyReadableWorldsInOrder)
{
    testing_support::InstallKitData();
    CGame game;
    game.Init(kDeviceKindEditor);
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Garbage.pdb"), std::vector<uint8_t>(200, 7)));

    // The values have gaps at 3 and 6 to 9, name a file that is not there at 2 and one with 200
    // meaningless bytes at 4. Load has to step over all of these and go on to value 10, keeping
    // the order 1, 5, 10.
    SetValue(1, DataPath("VelmoranDemo.pdb"));
    SetValue(2, DataPath("Missing.pdb"));
    SetValue(4, DataPath("Garbage.pdb"));
    SetValue(5, "VelmoranRes");
    SetValue(10, DataPath("VelmoranBase.pdb"));
    CWorldHistory history;
    history.Load(&game);

    // The short name "VelmoranRes" is readable as a world and stays in the list as it was stored,
    // without being turned into a full path.
    ASSERT_EQ(Paths(history), (std::vector<std::string>{DataPath("VelmoranDemo.pdb"), "VelmoranRes",
                                                        DataPath("VelmoranBase.pdb")}));
    EXPECT_STREQ(history.GetAt(0)->m_strId.GetString(), "demo");
    EXPECT_STREQ(history.GetAt(1)->m_strId.GetString(), "bres");
    EXPECT_STREQ(history.GetAt(2)->m_strId.GetString(), "base");
    EXPECT_FALSE(history.GetAt(0)->m_strName.IsEmpty());
}

TEST(WorldHistoryDlg, LoadSelectedEndsWithThePathOfTheSelectedRow)
{
    CWorldHistory history;
    Fill(history, 3);
    CWorldHistoryDlg dialog(nullptr, &history);
    ASSERT_EQ(dialog.m_list->rowCount(), 3);
    EXPECT_EQ(dialog.m_list->item(2, 2)->text(), "p3");
    EXPECT_EQ(dialog.m_list->currentRow(), 0);

    // Rows count from 0, so row 1 is the second entry, p2. Moving off the preselected row 0 shows
    // that the dialog takes the path from the selection and not from the first entry.
    dialog.m_list->selectRow(1);
    dialog.findChild<QPushButton*>("1506")->click();
    EXPECT_EQ(dialog.result(), kIdLoadSelected);
    EXPECT_EQ(dialog.m_strSelectedPath, "p2");
}

TEST(WorldHistoryDlg, LoadOtherAndCancelLeaveNoPath)
{
    // The object name of a button is also the result the dialog ends with, which is why the result
    // can be compared with the number in the name.
    for (const char* pButton : {"1507", "2"})
    {
        CWorldHistory history;
        Fill(history, 2);
        CWorldHistoryDlg dialog(nullptr, &history);
        // A path set beforehand shows that closing the dialog clears it. An initially empty string
        // would pass without any clearing.
        dialog.m_strSelectedPath = "stale";
        dialog.findChild<QPushButton*>(pButton)->click();
        EXPECT_EQ(dialog.result(), std::stoi(pButton)) << pButton;
        EXPECT_TRUE(dialog.m_strSelectedPath.isEmpty()) << pButton;
    }
}

TEST(WorldHistoryDlg, RemovingTheLastEntryAsksThenDisablesBothButtons)
{
    testing_support::MessageBoxResponder responder;
    CWorldHistory history;
    history.Add("Only", "only", "/w/only.pdb");
    CWorldHistoryDlg dialog(nullptr, &history);
    QPushButton* pLoad = dialog.findChild<QPushButton*>("1506");
    QPushButton* pRemove = dialog.findChild<QPushButton*>("1509");
    EXPECT_TRUE(pLoad->isEnabled());

    responder.QueueAnswer(platform::MessageButton::No);
    pRemove->click();
    EXPECT_EQ(history.GetCount(), 1);

    // No answer is queued for this second question, and the entry goes: the responder's default
    // answer counts as consent.
    pRemove->click();
    EXPECT_EQ(responder.Texts(),
              (std::vector<std::string>{"Are you sure you want to remove this from the history list?",
                                        "Are you sure you want to remove this from the history list?"}));
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(dialog.m_list->rowCount(), 0);
    EXPECT_FALSE(pLoad->isEnabled());
    EXPECT_FALSE(pRemove->isEnabled());
    EXPECT_EQ(Value(1), "");
}

namespace
{

using worldfiles_testing::WhenModal;

class RecentWorlds : public worldfiles_testing::EditorFixture
{
};

} // namespace

TEST_F(RecentWorlds, LoadSelectedLoadsWithoutTheSuccessMessage)
{
    frame->m_history.Add("Stale name", "demo", DataPath("VelmoranDemo.pdb").c_str());
    // The handler has to be registered before OnFileLoad, since the test gets no control back
    // while the dialog is open.
    WhenModal<CWorldHistoryDlg>([](CWorldHistoryDlg* pDialog)
                                { pDialog->findChild<QPushButton*>("1506")->click(); });
    frame->OnFileLoad();
    ASSERT_NE(frame->m_pWorld, nullptr);
    EXPECT_STREQ(frame->m_pWorld->m_Id.GetString(), "demo");
    EXPECT_TRUE(responder.Texts().empty());
    // The load adds the same path again, so there is still one entry, now with the name read from
    // the world.
    ASSERT_EQ(frame->m_history.GetCount(), 1);
    EXPECT_FALSE(frame->m_history.GetAt(0)->m_strName.Equals("Stale name"));
}

TEST_F(RecentWorlds, LoadOtherAsksForTheFileAndReportsSuccess)
{
    frame->m_history.Add("Stale name", "demo", DataPath("VelmoranDemo.pdb").c_str());
    WhenModal<CWorldHistoryDlg>(
        [](CWorldHistoryDlg* pDialog)
        {
            // The file dialog opens as a result of the click below, so its handler must be
            // registered before that click.
            WhenModal<QFileDialog>(
                [](QFileDialog* pFiles)
                {
                    testing_support::ChooseFiles(pFiles, QString::fromStdString(DataPath("VelmoranRes.pdb")));
                });
            pDialog->findChild<QPushButton*>("1507")->click();
        });
    frame->OnFileLoad();
    ASSERT_NE(frame->m_pWorld, nullptr);
    EXPECT_STREQ(frame->m_pWorld->m_Id.GetString(), "bres");
    EXPECT_EQ(responder.Texts(), std::vector<std::string>{"Successfully loaded."});
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(frame->m_history.GetCount(), 2);
}

TEST_F(RecentWorlds, CancelKeepsTheWorldButLeavesNoActiveMap)
{
    ASSERT_TRUE(LoadKitWorld("VelmoranDemo.pdb"));
    // Makes sure there is an active map to lose, so that the null checked after the cancelled load
    // comes from OnFileLoad.
    ASSERT_NE(frame->m_pMap, nullptr);
    WhenModal<CWorldHistoryDlg>([](CWorldHistoryDlg* pDialog) { pDialog->reject(); });
    frame->OnFileLoad();
    EXPECT_NE(frame->m_pWorld, nullptr);
    EXPECT_EQ(frame->m_pMap, nullptr);
    EXPECT_EQ(frame->m_pActiveBaseCell, nullptr);
    EXPECT_TRUE(responder.Texts().empty());
}
