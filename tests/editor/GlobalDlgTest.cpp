/*
 * Drives two dialogs: one edits a single global, the other lists the globals and adds, edits,
 * clones and deletes them. The edit dialog changes a working copy, m_pWork, so its tests read
 * results there and check that the original is untouched; the manager then puts an accepted copy
 * into the game's table. Dialogs are set up by calling OnInitDialog directly, and their controls
 * are found by numeric id. Messages go to the fixture's responder, which records them and gives
 * the queued answers.
 */
#include "editor/dialogs/rules/GlobalDlg.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditBox.h"
#include "engine/game/Game.h"
#include "tests/editor/MyWorldFixture.h"

#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using worldfiles_testing::WhenModal;
using Texts = std::vector<std::string>;

// Control ids: the first two belong to the edit dialog, the others to the manager. The literal 1
// used with Ctl is the Ok button.
constexpr int kIdId = 1060;
constexpr int kValueId = 1087;
constexpr int kListId = 1482;
constexpr int kAddId = 1483;
constexpr int kEditId = 1484;
constexpr int kDeleteId = 1485;
constexpr int kCloneId = 1486;
constexpr const char* kSameId = "Another global with the same ID already exists.";

class GlobalDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    // Goes straight into the table without the dialog's id checks, so tests can also add a bare
    // prefix or another world's id. A null value leaves the global's initial one, which the
    // manager lists as 0.
    CGlobal* AddGlobal(const char* pId, const char* pValue = nullptr)
    {
        CGlobal* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        if (pValue)
            pGlobal->m_Value.SetString(pValue);
        game()->m_globals.Add(pGlobal);
        return pGlobal;
    }

    static std::string Text(const QWidget* pDlg, int nId)
    {
        return Ctl<CEditBox>(pDlg, nId)->text().toStdString();
    }
    // Sets the text from code, which also reaches a disabled field; the locked and read-only tests
    // rely on that to try a change the user could not type.
    static void Type(const QWidget* pDlg, int nId, const char* pText)
    {
        Ctl<CEditBox>(pDlg, nId)->setText(pText);
    }
    static bool Enabled(const QWidget* pDlg, int nId) { return Ctl<QWidget>(pDlg, nId)->isEnabled(); }
    // Ok pressed: whether the dialog accepted.
    static bool PressOk(QDialog* pDlg)
    {
        // Reset first, so that an acceptance from an earlier press is not taken for this one. A
        // click on a disabled button does nothing and therefore counts as refused too.
        pDlg->setResult(QDialog::Rejected);
        Ctl<QPushButton>(pDlg, 1)->click();
        return pDlg->result() == QDialog::Accepted;
    }
};

// A null record means a new global: the id field starts with the world's prefix and the value with
// 0.
TEST_F(GlobalDlg, ANewGlobalOpensWithThePrefixAndZero)
{
    CGlobalDlg dlg(frame.get(), nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), "Velmoran Editor - Global");
    EXPECT_EQ(Text(&dlg, kIdId), "mywd_");
    EXPECT_EQ(Text(&dlg, kValueId), "0");
    EXPECT_TRUE(Enabled(&dlg, kIdId));
    EXPECT_TRUE(Enabled(&dlg, kValueId));
}

TEST_F(GlobalDlg, TheTypedValueBecomesATextValue)
{
    struct Case
    {
        const char* pTyped;
        const char* pText;
        int32_t nNumber;
    };
    // The value stays text even when it looks like a number, and GetInt reads the leading digits:
    // "7 dwarves" gives 7, while an empty text gives 0. The typed characters \g are stored as a
    // tab, and that text has no leading number, so it gives 0.
    const Case cases[] = {
        {"12", "12", 12}, {"", "", 0}, {"7 dwarves", "7 dwarves", 7}, {"-3", "-3", -3}, {"a\\gb", "a\tb", 0},
    };
    for (const Case& c : cases)
    {
        CGlobalDlg dlg(frame.get(), nullptr);
        dlg.OnInitDialog();
        Type(&dlg, kIdId, "mywd_door");
        Type(&dlg, kValueId, c.pTyped);
        ASSERT_TRUE(PressOk(&dlg)) << c.pTyped;
        EXPECT_STREQ(dlg.m_pWork->GetId().GetName(), "mywd_door");
        EXPECT_TRUE(dlg.m_pWork->m_Value.IsText()) << c.pTyped;
        EXPECT_STREQ(dlg.m_pWork->m_Value.GetString(), c.pText) << c.pTyped;
        EXPECT_EQ(dlg.m_pWork->m_Value.GetInt(), c.nNumber) << c.pTyped;
    }
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(GlobalDlg, AnIdOfAnotherGlobalIsRefusedButTheGlobalsOwnIsKept)
{
    CGlobal* pDoor = AddGlobal("mywd_door", "3");
    AddGlobal("mywd_gate");

    CGlobalDlg added(frame.get(), nullptr);
    added.OnInitDialog();
    Type(&added, kIdId, "mywd_door");
    EXPECT_FALSE(PressOk(&added));
    EXPECT_EQ(responder.Texts(), Texts{kSameId});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::Plain);

    // Now an existing global is edited. The uniqueness check must skip the record itself, or its
    // own id could not be kept.
    CGlobalDlg edited(frame.get(), pDoor);
    edited.OnInitDialog();
    EXPECT_EQ(Text(&edited, kValueId), "3");
    Type(&edited, kIdId, "mywd_gate");
    EXPECT_FALSE(PressOk(&edited));
    Type(&edited, kIdId, "mywd_door");
    Type(&edited, kValueId, "4");
    EXPECT_TRUE(PressOk(&edited));
    // Two refusals, two messages: the third press, with the global's own id, adds none.
    EXPECT_EQ(responder.Texts(), (Texts{kSameId, kSameId}));
    EXPECT_STREQ(edited.m_pWork->m_Value.GetString(), "4");
    // Ok changed the working copy only; the global in the table still has its old value.
    EXPECT_STREQ(pDoor->m_Value.GetString(), "3");
}

TEST_F(GlobalDlg, WithTheIdLockedOnlyTheValueIsTaken)
{
    // An id that the id rule would refuse and one that another global has.
    CGlobal* pShort = AddGlobal("mywd_", "1");
    AddGlobal("mywd_twin");
    for (const char* pTyped : {"mywd_twin", "elsewhere"})
    {
        CGlobalDlg dlg(frame.get(), pShort);
        // Set before OnInitDialog, because the state of the fields is checked straight after it.
        dlg.m_bIdLocked = true;
        dlg.OnInitDialog();
        EXPECT_FALSE(Enabled(&dlg, kIdId));
        EXPECT_TRUE(Enabled(&dlg, kValueId));
        // Both typed ids would be refused if they were read: the first is taken and the second
        // lacks the prefix. Acceptance without a message shows that the id field is ignored.
        Type(&dlg, kIdId, pTyped);
        Type(&dlg, kValueId, "9");
        EXPECT_TRUE(PressOk(&dlg)) << pTyped;
        EXPECT_STREQ(dlg.m_pWork->GetId().GetName(), "mywd_") << pTyped;
        EXPECT_STREQ(dlg.m_pWork->m_Value.GetString(), "9");
    }
    EXPECT_TRUE(responder.Texts().empty());
}

// The id prefix decides: base_time does not start with mywd_, so both fields are disabled. The
// lock, which leaves the value open for the world's own globals, must not reopen it here.
TEST_F(GlobalDlg, AGlobalOfAnotherWorldIsReadOnlyAlsoWithTheIdLocked)
{
    CGlobal* pBase = AddGlobal("base_time", "5");
    for (bool bLocked : {false, true})
    {
        CGlobalDlg dlg(frame.get(), pBase);
        dlg.m_bIdLocked = bLocked;
        dlg.OnInitDialog();
        EXPECT_EQ(Text(&dlg, kIdId), "base_time");
        EXPECT_FALSE(Enabled(&dlg, kIdId)) << bLocked;
        EXPECT_FALSE(Enabled(&dlg, kValueId)) << bLocked;
        Type(&dlg, kValueId, "6");
        // Ok is refused silently, and the value set in the disabled field does not reach even the
        // working copy.
        EXPECT_FALSE(PressOk(&dlg)) << bLocked;
        EXPECT_STREQ(dlg.m_pWork->m_Value.GetString(), "5");
    }
    EXPECT_STREQ(pBase->m_Value.GetString(), "5");
    EXPECT_TRUE(responder.Texts().empty());
}

class ManageGlobals : public GlobalDlg
{
protected:
    // The dialog was built on the frame, so it has to go before the base class takes the fixture
    // down.
    void TearDown() override
    {
        dlg.reset();
        GlobalDlg::TearDown();
    }

    void Open()
    {
        dlg = std::make_unique<CManageGlobalsDlg>(frame.get());
        dlg->OnInitDialog();
        list = Ctl<CXListCtrl>(dlg.get(), kListId);
    }

    // Fills the edit dialog that the button opens with the id and value and presses Ok.
    void AnswerEdit(int nButton, const char* pId, const char* pValue)
    {
        // The handler is registered before the click, since that click opens the edit dialog and
        // callers read the table as soon as AnswerEdit returns. A null id leaves the id field as
        // the dialog filled it.
        WhenModal<CGlobalDlg>(
            [=](CGlobalDlg* pEdit)
            {
                if (pId)
                    Type(pEdit, kIdId, pId);
                Type(pEdit, kValueId, pValue);
                Ctl<QPushButton>(pEdit, 1)->click();
            });
        Ctl<QPushButton>(dlg.get(), nButton)->click();
    }

    // Selects the row as a side effect, and the manager's buttons act on the selected row: reading
    // mywd_count in the next test also chooses what Edit and Clone work on.
    std::string Value(const char* pId)
    {
        testing_support::SelectListRow(list, pId);
        return list->GetItemText(list->GetCurSel(), 1).toStdString();
    }

    std::unique_ptr<CManageGlobalsDlg> dlg;
    CXListCtrl* list = nullptr;
};

TEST_F(ManageGlobals, ListsTheGlobalsWithTheirValues)
{
    AddGlobal("mywd_b", "hello");
    AddGlobal("mywd_a");
    AddGlobal("base_c", "1");
    Open();
    EXPECT_EQ(dlg->windowTitle(), "Velmoran Editor - Manage globals");
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "id");
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "value");
    // Rows come sorted by id, not in the order of adding, and base_c is left out because it
    // belongs to another world.
    EXPECT_EQ(testing_support::ListRowTexts(list), (Texts{"mywd_a", "mywd_b"}));
    EXPECT_EQ(Value("mywd_a"), "0");
    EXPECT_EQ(Value("mywd_b"), "hello");
}

TEST_F(ManageGlobals, AddEditAndCloneGoIntoTheTable)
{
    Open();
    AnswerEdit(kAddId, "mywd_count", "12");
    const CGlobal* pCount = game()->m_globals.FindById("mywd_count");
    ASSERT_NE(pCount, nullptr);
    EXPECT_EQ(Value("mywd_count"), "12");

    AnswerEdit(kEditId, nullptr, "13");
    // Editing updates the existing object instead of replacing it, so pointers to the global stay
    // valid.
    EXPECT_EQ(game()->m_globals.FindById("mywd_count"), pCount);
    EXPECT_EQ(Value("mywd_count"), "13");

    // Clone opens no edit dialog: it adds a 2 to the id, copies the value 13 and selects the new
    // row.
    Ctl<QPushButton>(dlg.get(), kCloneId)->click();
    EXPECT_EQ(testing_support::ListCurrentText(list), "mywd_count2");
    EXPECT_EQ(Value("mywd_count2"), "13");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(ManageGlobals, DeleteAsksWithoutAnIcon)
{
    AddGlobal("mywd_a");
    Open();
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    responder.QueueAnswer(platform::MessageButton::Yes);
    Ctl<QPushButton>(dlg.get(), kDeleteId)->click();
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Messages()[0].text, "Are you sure you want to remove this global?");
    EXPECT_EQ(responder.Messages()[0].kind, platform::MessageKind::YesNo);
    EXPECT_EQ(game()->m_globals.FindById("mywd_a"), nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ManageGlobals, AValueLastsOnlyUntilTheWorldIsLoadedAgain)
{
    AddGlobal("mywd_count", "12");
    SaveAndReload();
    // Looked up again after the reload instead of keeping AddGlobal's pointer. The global is saved
    // but its value is not: 12 comes back as 0.
    const CGlobal* pCount = game()->m_globals.FindById("mywd_count");
    ASSERT_NE(pCount, nullptr);
    EXPECT_STREQ(pCount->m_Value.GetString(), "0");
}

} // namespace
