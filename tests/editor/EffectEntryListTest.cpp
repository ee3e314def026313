/*
 * Checks the list control with its Add, Edit, Remove and Clone buttons that edits a list of effect
 * entries inside a host dialog. The fixture owns the effect list and attaches it, and the tests
 * press the buttons and compare the effect list, the rows, the selection and the count of change
 * signals. Add and Edit open the entry dialog modally, so a test registers what to do with that
 * dialog before it presses the button. A change made straight to the effect list shows only after
 * Attach or FillEntries has filled the rows again.
 */
#include "editor/dialogs/common/EffectEntryList.h"

#include "editor/Controls/XListCtrl.h"
#include "editor/dialogs/common/EditorDlg.h"
#include "editor/dialogs/common/EffectEntryDlg.h"
#include "engine/base/GameString.h"
#include "engine/world/EffectList.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/MessageBoxResponder.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

// Arbitrary to the host, which has no controls of its own: the ids are handed to CEffectEntryList
// and then used to find the controls again.
constexpr int kListId = 1012;
constexpr int kAddId = 1038;
constexpr int kEditId = 1040;
constexpr int kRemoveId = 1039;
constexpr int kCloneId = 1042;
constexpr int kArmour = 2;

// Sets up an armour's list, so a new entry is a constant fortify skill and its text comes from
// GetText for that usage.
class EffectEntryList : public worldfiles_testing::MyWorldFixture
{
protected:
    void SetUp() override
    {
        MyWorldFixture::SetUp();
        host = std::make_unique<CEditorDlg>(frame.get());
        // The ids are matched by position: list, add, edit, remove, clone. That is not their
        // numeric order, as Edit is 1040 and Remove 1039.
        entries = new CEffectEntryList(host.get(), {kListId, kAddId, kEditId, kRemoveId, kCloneId}, kArmour);
        // Counts the signals, so a test can demand exactly one for a change and none for a
        // cancelled one. The connection ends with entries, which dies with the host.
        QObject::connect(entries, &CEffectEntryList::EntriesChanged, [this] { ++nChanges; });
        // Looked up only now, because the list control exists in the host only once
        // CEffectEntryList has been built.
        list = Ctl<CXListCtrl>(host.get(), kListId);
    }

    void TearDown() override
    {
        // The host goes before the base fixture is taken down, as it was created on that fixture's
        // frame. From here on entries and list point to nothing.
        host.reset();
        MyWorldFixture::TearDown();
    }

    // A constant fortify-skill entry of the magnitude.
    void AddEntry(int nMagnitude, int nSkill = 1)
    {
        // InitForUsage supplies the mode and kind of an armour's new entry and returns the effect,
        // so only magnitude and skill remain to be set.
        CEffect* pEffect = (new CEffect)->InitForUsage(kArmour);
        pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
        pEffect->m_nSubIndex = static_cast<uint8_t>(nSkill);
        effects.Add(pEffect);
    }

    // Expected row texts come from the same game function and not from literals, so a change of
    // wording does not break these tests.
    std::string Text(const CEffect* pEffect)
    {
        CGameString text;
        pEffect->GetText(game(), kArmour, 0, &text, false, false);
        return text.GetBuffer() ? text.GetBuffer() : "";
    }

    Texts Column(int nColumn) const
    {
        Texts texts;
        for (int nRow = 0; nRow < list->GetItemCount(); ++nRow)
            texts.push_back(list->GetItemText(nRow, nColumn).toStdString());
        return texts;
    }

    // Enabled state of Add, Edit, Remove and Clone.
    std::vector<bool> Buttons() const
    {
        // The order is fixed by the loop, and the expected lists in the tests rely on it.
        std::vector<bool> enabled;
        for (int nId : {kAddId, kEditId, kRemoveId, kCloneId})
            enabled.push_back(Ctl<QPushButton>(host.get(), nId)->isEnabled());
        return enabled;
    }

    // click() does nothing on a disabled button, just as with a user's mouse.
    void Press(int nId) { Ctl<QPushButton>(host.get(), nId)->click(); }

    std::unique_ptr<CEditorDlg> host;
    CEffectEntryList* entries = nullptr; // owned by the host
    CXListCtrl* list = nullptr;
    // Declared after the host and thus destroyed before it. TearDown has deleted the host by then,
    // so the control never outlives the list it is attached to.
    CEffectList effects;
    int nChanges = 0;
};

TEST_F(EffectEntryList, RowsShowTheEntriesInTheirOrder)
{
    // Both skill and magnitude differ between the two entries, so swapped rows would be noticed.
    AddEntry(5, 3);
    AddEntry(-10, 1);
    entries->Attach(&effects);
    EXPECT_EQ(Column(0), (Texts{"constant", "constant"}));
    EXPECT_EQ(Column(1), (Texts{Text(effects.GetAt(0)), Text(effects.GetAt(1))}));
    // Guards the comparison above, which would also hold if both sides were empty.
    EXPECT_NE(Column(1)[0], "");
    EXPECT_EQ(list->GetCurSel(), 0);

    // Passing an entry selects its row, while null keeps the row that was selected.
    entries->FillEntries(effects.GetAt(1));
    EXPECT_EQ(entries->GetSelected(), effects.GetAt(1));

    // Replaces the text of the first column from the next fill on. An entry of another mode would
    // show "?", so "always" also proves that the callback receives the list's real entries.
    entries->m_typeText = [](const CEffect& effect) { return effect.m_nMode == 3 ? "always" : "?"; };
    entries->FillEntries(nullptr);
    EXPECT_EQ(Column(0), (Texts{"always", "always"}));
    EXPECT_EQ(entries->GetSelected(), effects.GetAt(1)); // the row selected before stays selected
}

// Add needs only an attached list. The other three also need a selected row, and read-only turns
// all four off.
TEST_F(EffectEntryList, ButtonsFollowTheSelectionAndTheReadOnlyState)
{
    using Enabled = std::vector<bool>;
    EXPECT_EQ(Buttons(), (Enabled{false, false, false, false})); // nothing attached

    entries->Attach(&effects);
    EXPECT_EQ(Buttons(), (Enabled{true, false, false, false}));

    AddEntry(5);
    // AddEntry changes only the effect list, so the rows have to be filled again before there is
    // one to select.
    entries->FillEntries(nullptr);
    EXPECT_EQ(Buttons(), (Enabled{true, true, true, true}));
    list->SetCurSel(-1);
    EXPECT_EQ(Buttons(), (Enabled{true, false, false, false}));

    list->SetCurSel(0);
    entries->SetReadOnly(true);
    EXPECT_EQ(Buttons(), (Enabled{false, false, false, false}));
    // Read-only stops changes but not looking: the list itself stays enabled and keeps its row.
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->GetItemCount(), 1);
    Press(kCloneId);
    EXPECT_EQ(effects.GetCount(), 1);
}

TEST_F(EffectEntryList, AddAppendsTheNewEntryOnOkOnly)
{
    entries->Attach(&effects);
    std::string title;
    // Registered before the press, because Press(kAddId) returns only after the dialog has been
    // closed.
    worldfiles_testing::WhenModal<CEffectEntryDlg>(
        [&title](CEffectEntryDlg* pDlg)
        {
            title = pDlg->windowTitle().toStdString();
            QComboBox* pSkills = pDlg->GetDlgItem<QComboBox>(1232);
            pSkills->setCurrentIndex(pSkills->findText("Alchemy"));
            QComboBox* pValues = pDlg->GetDlgItem<QComboBox>(1233);
            pValues->setCurrentIndex(pValues->findText("+15"));
            pDlg->accept();
        });
    Press(kAddId);
    EXPECT_EQ(title, "Velmoran Editor - New entry");
    ASSERT_EQ(effects.GetCount(), 1);
    const CEffect* pAdded = effects.GetAt(0);
    EXPECT_EQ(pAdded->m_nMode, kEffectModeConstant);
    EXPECT_EQ(pAdded->m_nKind, kEffectFortifySkill);
    // "Alchemy" is skill 16, and "+15" below is stored as plain 15.
    EXPECT_EQ(pAdded->m_nSubIndex, 16);
    EXPECT_EQ(pAdded->m_nMagnitudeBase, 15);
    EXPECT_EQ(entries->GetSelected(), pAdded);
    EXPECT_EQ(Column(1), Texts{Text(pAdded)});
    EXPECT_EQ(nChanges, 1);

    // Cancelling must leave neither an entry nor a change signal behind.
    worldfiles_testing::WhenModal<CEffectEntryDlg>([](CEffectEntryDlg* pDlg) { pDlg->reject(); });
    Press(kAddId);
    EXPECT_EQ(effects.GetCount(), 1);
    EXPECT_EQ(nChanges, 1);
}

TEST_F(EffectEntryList, EditChangesTheSelectedEntryOnOkOnly)
{
    AddEntry(5);
    AddEntry(10);
    entries->Attach(&effects);
    // Selects the second row, so that an edit which wrongly went to the first would show.
    entries->FillEntries(effects.GetAt(1));
    std::string title;
    worldfiles_testing::WhenModal<CEffectEntryDlg>(
        [&title](CEffectEntryDlg* pDlg)
        {
            title = pDlg->windowTitle().toStdString();
            QComboBox* pValues = pDlg->GetDlgItem<QComboBox>(1233);
            pValues->setCurrentIndex(pValues->findText("-20"));
            pDlg->accept();
        });
    Press(kEditId);
    EXPECT_EQ(title, "Velmoran Editor - Modify entry");
    ASSERT_EQ(effects.GetCount(), 2);
    EXPECT_EQ(effects.GetAt(1)->m_nMagnitudeBase, -20);
    EXPECT_EQ(effects.GetAt(0)->m_nMagnitudeBase, 5);
    EXPECT_EQ(entries->GetSelected(), effects.GetAt(1));
    EXPECT_EQ(Column(1)[1], Text(effects.GetAt(1)));
    EXPECT_EQ(nChanges, 1);

    worldfiles_testing::WhenModal<CEffectEntryDlg>(
        [](CEffectEntryDlg* pDlg)
        {
            QComboBox* pValues = pDlg->GetDlgItem<QComboBox>(1233);
            // A value is chosen before the dialog is rejected. The entry still reads -20
            // afterwards, so the dialog edits its own copy until Ok.
            pValues->setCurrentIndex(pValues->findText("+50"));
            pDlg->reject();
        });
    Press(kEditId);
    EXPECT_EQ(effects.GetAt(1)->m_nMagnitudeBase, -20);
    EXPECT_EQ(nChanges, 1);
}

TEST_F(EffectEntryList, RemoveAsksAndSelectsTheNextEntry)
{
    testing_support::MessageBoxResponder responder;
    AddEntry(5);
    AddEntry(10);
    AddEntry(15);
    entries->Attach(&effects);
    entries->FillEntries(effects.GetAt(1));

    // Only this one "No" is queued. The next presses queue nothing and still remove, so without a
    // queued answer the question is confirmed.
    responder.QueueAnswer(platform::MessageButton::No);
    Press(kRemoveId);
    EXPECT_EQ(responder.Texts(), Texts{"Are you sure you want to remove this entry?"});
    EXPECT_EQ(responder.Messages().back().kind, platform::MessageKind::YesNo);
    EXPECT_EQ(effects.GetCount(), 3);
    EXPECT_EQ(nChanges, 0);

    Press(kRemoveId);
    ASSERT_EQ(effects.GetCount(), 2);
    // From 5, 10, 15 the middle entry is gone, and 15 has moved up to index 1.
    EXPECT_EQ(effects.GetAt(1)->m_nMagnitudeBase, 15);
    EXPECT_EQ(entries->GetSelected(), effects.GetAt(1)); // the entry that followed
    EXPECT_EQ(nChanges, 1);

    Press(kRemoveId); // the last row: none is selected after
    ASSERT_EQ(effects.GetCount(), 1);
    EXPECT_EQ(entries->GetSelected(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(EffectEntryList, CloneAppendsACopyAndSelectsIt)
{
    AddEntry(5, 7);
    AddEntry(10);
    entries->Attach(&effects);
    // Attach selected row 0, so the first entry is the one copied. Its skill 7 and magnitude 5
    // tell it from the second.
    Press(kCloneId);
    ASSERT_EQ(effects.GetCount(), 3);
    EXPECT_TRUE(effects.GetAt(2)->IsEqual(*effects.GetAt(0)));
    // Equal in content but a separate object: a shared one would change both rows with a single
    // edit.
    EXPECT_NE(effects.GetAt(2), effects.GetAt(0));
    EXPECT_EQ(entries->GetSelected(), effects.GetAt(2));
    EXPECT_EQ(nChanges, 1);
}

TEST_F(EffectEntryList, ARefusedAppendOpensNothing)
{
    // Clone is enabled only with a selected row. Without this entry its press would do nothing and
    // the callback would be asked once, not twice.
    AddEntry(5);
    entries->Attach(&effects);
    int nAsked = 0;
    entries->m_canAppend = [&nAsked]
    {
        ++nAsked;
        return false;
    };
    // Closes an entry dialog should one open, so that a fault cannot hang the test.
    bool bOpened = false;
    // A timer also fires inside the event loop of a modal dialog, which is how it can close one
    // while Press is still waiting.
    QTimer::singleShot(0,
                       [&bOpened]
                       {
                           if (auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                           {
                               bOpened = true;
                               pDlg->reject();
                           }
                       });
    Press(kAddId);
    Press(kCloneId);
    // Lets the timer run now, while the bOpened it refers to still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(nAsked, 2);
    EXPECT_EQ(effects.GetCount(), 1);
    EXPECT_EQ(nChanges, 0);
}

} // namespace
