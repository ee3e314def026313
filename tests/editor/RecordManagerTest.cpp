/*
 * Tests the common record manager with a small manager of scripts, whose edit dialog is replaced
 * by a function set in the test. A test adds scripts to the game's table, calls Open, then picks a
 * world in the filter and a row in the list and presses the buttons. The outcome is read from the
 * rows, the selected row, the table and the messages. Open also sets the list and combo pointers
 * that the helpers use, so it must come before any of them.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/RecordManagerDlg.h"
#include "engine/game/Game.h"
#include "engine/world/ScriptTable.h"
#include "tests/editor/MyWorldFixture.h"

#include <QComboBox>
#include <QStyle>

#include <functional>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kListId = 1076;
constexpr int kAddId = 1073;
constexpr int kEditId = 1074;
constexpr int kDeleteId = 1075;
constexpr int kCloneId = 1077;
constexpr const char* kQuestion = "Are you sure you want to delete this script?";

// Describes the manager to the base class. The id is column 0, so the single entry in columns
// becomes column 1.
const ManagerLayout kScriptsLayout = {
    .pCaption = "Manage scripts",
    .pRecordsLabel = "Scripts:",
    .nListId = kListId,
    .nAddId = kAddId,
    .nEditId = kEditId,
    .nDeleteId = kDeleteId,
    .nCloneId = kCloneId,
    .nFilterFlags = kFilterBase,
    .pIdHeading = "id",
    .columns = {{"kind", 60}},
    .pDeleteQuestion = kQuestion,
    .bDeleteQuestionIcon = true,
};

// A manager of the game's scripts whose edit dialog is a function the test gives.
class CTestScriptsDlg : public CRecordManagerOf<CScriptTable, CScript>
{
public:
    explicit CTestScriptsDlg(QWidget* pParent)
        : CRecordManagerOf(pParent, kScriptsLayout, g_pMainFrame->m_pGame->m_scripts)
    {
    }

    // While it is empty, Add and Edit behave as if the edit dialog had been cancelled.
    std::function<std::unique_ptr<CScript>(CScript*)> m_editDlg;

protected:
    // Gets the selected record for Edit and null for Add. The record returned is what the manager
    // stores; null means that nothing changes.
    std::unique_ptr<CScript> RunEditDlg(CScript* pRecord) override
    {
        return m_editDlg ? m_editDlg(pRecord) : nullptr;
    }
    // The manager hands over its records untyped; they come from the script table, so the cast
    // fits. The column number is ignored because there is only one extra column.
    QString GetColumnText(const void* pRecord, int) const override
    {
        return QString::number(static_cast<const CScript*>(pRecord)->m_nKind);
    }
};

class RecordManager : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // Before the frame goes: a Qt parent deletes its children, and dlg would then delete the
        // same dialog again.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    CScript* AddScript(const char* pId)
    {
        CScript* pScript = new CScript;
        pScript->GetId().SetName(pId);
        game()->m_scripts.Add(pScript);
        return pScript;
    }

    // Scripts are added before this call, so that the list shows them. The two raw pointers are
    // valid only as long as dlg.
    void Open()
    {
        dlg = std::make_unique<CTestScriptsDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
        combo = Ctl<QComboBox>(dlg.get(), 1095);
    }

    // Selects the filter entry of the world id ("(all)" for null).
    void ShowWorld(const char* pWorldId)
    {
        // Each filter entry carries its world's address as a number, and "(all)" carries 0, so a
        // null world finds that entry.
        const CWorld* pWorld = pWorldId ? game()->m_WorldList.FindWorld(pWorldId) : nullptr;
        combo->setCurrentIndex(
            combo->findData(QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(pWorld))));
    }

    void SelectRow(const char* pId) { testing_support::SelectListRow(list, pId); }
    Texts Rows() const { return testing_support::ListRowTexts(list); }
    std::string Current() const { return testing_support::ListCurrentText(list); }

    bool Enabled(int nId) const { return Ctl<QPushButton>(dlg.get(), nId)->isEnabled(); }
    void Press(int nId) { Ctl<QPushButton>(dlg.get(), nId)->click(); }

    std::unique_ptr<CTestScriptsDlg> dlg;
    CXListCtrl* list = nullptr;
    QComboBox* combo = nullptr;
};

TEST_F(RecordManager, OpensOnTheCurrentWorldWithTheFirstRowAndItsColumns)
{
    // Added in reverse, so that the expected order shows the sorting by id.
    AddScript("mywd_b");
    AddScript("mywd_a");
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage scripts");
    EXPECT_EQ(combo->currentText(), "My world (mywd)");
    EXPECT_EQ(Rows(), (Texts{"mywd_a", "mywd_b"}));
    EXPECT_EQ(Current(), "mywd_a");
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "id");
    // AddScript sets no kind, so this is the one a new script starts with.
    EXPECT_EQ(list->GetItemText(0, 1), QString::number(kScriptKindMapObject));
    // The two columns and the room kept for the scroll bar must add up to exactly the inner width
    // of the list.
    const int nFilled =
        list->columnWidth(0) + list->columnWidth(1) + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_GE(list->contentsRect().width(), 300);
    EXPECT_EQ(nFilled, list->contentsRect().width());
}

TEST_F(RecordManager, DeleteNeedsARowAndTheFilterOnTheCurrentWorld)
{
    struct Case
    {
        const char* pShownWorld; // null: "(all)"
        const char* pRow;
        bool bDelete;
    };
    AddScript("base_fire");
    AddScript("mywd_fire");
    Open();
    // Delete depends on the filter as well as on the row: mywd_fire can be deleted under its own
    // world but not under "(all)". Edit and Clone need nothing but a selected row.
    const Case cases[] = {
        {nullptr, "mywd_fire", false},
        {nullptr, "base_fire", false},
        {"base", "base_fire", false},
        {"mywd", "mywd_fire", true},
    };
    for (const Case& c : cases)
    {
        ShowWorld(c.pShownWorld);
        SelectRow(c.pRow);
        EXPECT_EQ(Enabled(kDeleteId), c.bDelete) << c.pRow;
        EXPECT_TRUE(Enabled(kEditId)) << c.pRow;
        EXPECT_TRUE(Enabled(kCloneId)) << c.pRow;
    }
    // -1 leaves no row selected, which disables all three buttons.
    list->SetCurSel(-1);
    EXPECT_FALSE(Enabled(kEditId));
    EXPECT_FALSE(Enabled(kDeleteId));
    EXPECT_FALSE(Enabled(kCloneId));
}

TEST_F(RecordManager, CloneTakesTheNextFreeIdOfTheCurrentWorldAndShowsIt)
{
    AddScript("base_fire")->m_nKind = kScriptKindNpc;
    // Takes the number 3, so the second clone has to skip it.
    AddScript("mywd_fire3");
    Open();
    ShowWorld("base");
    SelectRow("base_fire");
    Press(kCloneId);
    EXPECT_EQ(combo->currentText(), "My world (mywd)");
    // Numbering begins at 2 even though the plain mywd_fire is free. The filter has moved to the
    // current world, as the copy would not be listed under "base".
    EXPECT_EQ(Current(), "mywd_fire2");
    ASSERT_NE(game()->m_scripts.FindById("mywd_fire2"), nullptr);
    EXPECT_EQ(game()->m_scripts.FindById("mywd_fire2")->m_nKind, kScriptKindNpc);

    ShowWorld("base");
    SelectRow("base_fire");
    Press(kCloneId);
    // 2 was taken by the first clone and 3 from the start, so the next free number is 4.
    EXPECT_EQ(Current(), "mywd_fire4");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(RecordManager, CloneIsRefusedWhenNoNumberIsFree)
{
    AddScript("mywd_ice");
    // Takes all 98 numbers from 2 to 99; the search ends there and does not go on to 100.
    for (int n = 2; n <= 99; ++n)
        AddScript(("mywd_ice" + std::to_string(n)).c_str());
    Open();
    SelectRow("mywd_ice");
    const int nCount = game()->m_scripts.GetCount();
    Press(kCloneId);
    EXPECT_EQ(game()->m_scripts.GetCount(), nCount);
    EXPECT_EQ(responder.Texts(), (Texts{"Every ID from 2 to 99 for a copy of this record is taken."}));
}

TEST_F(RecordManager, DeleteAsksAndKeepsTheRowIndex)
{
    AddScript("mywd_a");
    AddScript("mywd_b");
    AddScript("mywd_c");
    Open();
    SelectRow("mywd_b");
    // Only the first question is answered with No; the second press below has no queued answer and
    // the deletion goes through.
    responder.QueueAnswer(platform::MessageButton::No);
    Press(kDeleteId);
    EXPECT_EQ(Rows(), (Texts{"mywd_a", "mywd_b", "mywd_c"}));
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].text, kQuestion);
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::Question);

    Press(kDeleteId);
    EXPECT_EQ(Rows(), (Texts{"mywd_a", "mywd_c"}));
    EXPECT_EQ(game()->m_scripts.FindById("mywd_b"), nullptr);
    // mywd_b was in row 1, and after its deletion row 1 is mywd_c: the index is kept, not the
    // record.
    EXPECT_EQ(Current(), "mywd_c");

    Press(kDeleteId);
    EXPECT_EQ(Rows(), (Texts{"mywd_a"}));
    // The deleted row 1 was the last, so that index no longer exists. Nothing is selected then,
    // rather than the row above.
    EXPECT_EQ(Current(), "");
    EXPECT_FALSE(Enabled(kDeleteId));
}

TEST_F(RecordManager, AddAndEditStoreWhatTheEditDialogReturns)
{
    CScript* pOld = AddScript("mywd_old");
    Open();
    // Stands in for the edit dialog: it works on a copy and never on the record itself, and a null
    // record tells it that this is Add.
    dlg->m_editDlg = [](CScript* pRecord)
    {
        auto pWork = std::make_unique<CScript>();
        if (pRecord)
            pWork->CopyFrom(*pRecord);
        pWork->GetId().SetName(pRecord ? "mywd_renamed" : "mywd_new");
        pWork->m_nKind = kScriptKindItem;
        return pWork;
    };
    Press(kAddId);
    EXPECT_EQ(Current(), "mywd_new");
    ASSERT_NE(game()->m_scripts.FindById("mywd_new"), nullptr);

    SelectRow("mywd_old");
    Press(kEditId);
    EXPECT_EQ(Current(), "mywd_renamed");
    // The same object as before: Edit copies the result into the record in the table, so pointers
    // to it stay good even when the id changes.
    EXPECT_EQ(game()->m_scripts.FindById("mywd_renamed"), pOld);
    EXPECT_EQ(pOld->m_nKind, kScriptKindItem);

    // A cancelled dialog: Add must not add a record and Edit must leave the selected one as it is.
    dlg->m_editDlg = [](CScript*) { return nullptr; };
    const int nCount = game()->m_scripts.GetCount();
    Press(kAddId);
    Press(kEditId);
    EXPECT_EQ(game()->m_scripts.GetCount(), nCount);
    EXPECT_EQ(pOld->m_nKind, kScriptKindItem);
}

} // namespace
