/*
 * Tests the editor's dialog for one ability type and the dialog that manages the list of them. The
 * edit dialog changes a work copy of the ability, and the record in the game's table is touched
 * only when the manager gets an accepted dialog back. Abilities whose id belongs to another world
 * open read-only. Controls are found by their ids and clicked directly; message boxes are answered
 * from a queue that must be filled before the click that raises them.
 */
#include "editor/dialogs/rules/AbilityDlg.h"

#include "editor/Controls/XListCtrl.h"
#include "engine/game/Game.h"
#include "tests/editor/MyWorldFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/MessageBoxResponder.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace
{

using testing_support::Ctl;
using Texts = std::vector<std::string>;

constexpr int kEntryListId = 1237;
constexpr int kRemoveEntryId = 1240;
constexpr int kMoveUpId = 1242;
constexpr int kMoveDownId = 1243;
constexpr int kManagerListId = 1246;
constexpr int kManagerEditId = 1248;
constexpr int kManagerDeleteId = 1249;

// The suite is named after its subject, while the dialog class itself carries a leading C.
class AbilityDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    void TearDown() override
    {
        // The dialogs go first, as they were created with the frame as parent and work on the game
        // that the base class then takes down.
        dlg.reset();
        manager.reset();
        MyWorldFixture::TearDown();
    }

    // An ability in the game's table with fortify-skill entries of the magnitudes.
    CAbility* AddAbility(const char* pId, const char* pName, std::vector<int> magnitudes)
    {
        CAbility* pAbility = new CAbility;
        pAbility->GetId().SetName(pId);
        pAbility->SetName(pName);
        for (int nMagnitude : magnitudes)
        {
            CEffect* pEffect = (new CEffect)->InitForUsage(kUsageAbility);
            // Kind and sub-index are the same for every entry, so the magnitude alone tells
            // entries apart when their order is checked. It is stored in 16 bits, so test values
            // must fit.
            pEffect->m_nKind = kEffectFortifySkill;
            pEffect->m_nSubIndex = 1;
            pEffect->m_nMagnitudeBase = static_cast<int16_t>(nMagnitude);
            pAbility->AddEffect(pEffect);
        }
        game()->m_abilities.Add(pAbility);
        // The pointer stays in use after Add, so tests can look at the table's record while a
        // dialog edits its copy.
        return pAbility;
    }

    // A null ability together with bNew set opens an empty dialog. Opening again replaces the
    // former dialog, and entries is looked up anew because the old list goes with it.
    void Open(const CAbility* pAbility, int bNew)
    {
        dlg = std::make_unique<CAbilityDlg>(frame.get(), pAbility, bNew);
        // Called by hand, since the dialog is not run modally here and nothing else would fill its
        // controls.
        dlg->OnInitDialog();
        entries = Ctl<CXListCtrl>(dlg.get(), kEntryListId);
    }

    // Gives the magnitudes in entry order, so one comparison shows moved as well as removed
    // entries.
    static std::vector<int> Magnitudes(const CAbility& ability)
    {
        std::vector<int> magnitudes;
        for (int i = 0; i < ability.GetEffectCount(); ++i)
            magnitudes.push_back(ability.GetEffect(i)->m_nMagnitudeBase);
        return magnitudes;
    }

    // Enabled state of Move up and Move down.
    std::pair<bool, bool> MoveButtons() const
    {
        return {Ctl<QPushButton>(dlg.get(), kMoveUpId)->isEnabled(),
                Ctl<QPushButton>(dlg.get(), kMoveDownId)->isEnabled()};
    }

    std::unique_ptr<CAbilityDlg> dlg;
    std::unique_ptr<CManageAbilitiesDlg> manager;
    // Belongs to dlg and is valid until the next Open or the end of the test.
    CXListCtrl* entries = nullptr;
};

TEST_F(AbilityDlg, TitleSaysNewOrEditAlsoWhenReadOnly)
{
    struct Case
    {
        const char* pId;
        int bNew;
        const char* pTitle;
        bool bForeign;
    };
    // The fixture's world uses the prefix mywd, so an id starting with base counts as foreign.
    // Even then the title says "Edit".
    for (const Case& c : {Case{nullptr, 1, "Velmoran Editor - New ability type", false},
                          Case{"mywd_brave", 0, "Velmoran Editor - Edit ability type", false},
                          Case{"base_brave", 0, "Velmoran Editor - Edit ability type", true}})
    {
        CAbility* pAbility = c.pId ? AddAbility(c.pId, "Brave", {1}) : nullptr;
        Open(pAbility, c.bNew);
        EXPECT_EQ(dlg->windowTitle().toStdString(), c.pTitle) << (c.pId ? c.pId : "new");
        EXPECT_EQ(dlg->m_bForeign, c.bForeign);
    }
}

TEST_F(AbilityDlg, MoveButtonsFollowTheSelectedRowAndMoveTheEntry)
{
    Open(AddAbility("mywd_one", "One", {5}), 0);
    entries->SetCurSel(0);
    // A single row is first and last at once, so it can move neither way.
    EXPECT_EQ(MoveButtons(), std::make_pair(false, false));

    CAbility* pThree = AddAbility("mywd_three", "Three", {1, 2, 3});
    Open(pThree, 0);
    EXPECT_EQ(entries->GetCurSel(), 0);
    EXPECT_EQ(MoveButtons(), std::make_pair(false, true));
    entries->SetCurSel(1);
    EXPECT_EQ(MoveButtons(), std::make_pair(true, true));
    Ctl<QPushButton>(dlg.get(), kMoveUpId)->click();
    // The selection follows the entry: row 1 moved up, 1 2 3 became 2 1 3, and the row now
    // selected is 0.
    EXPECT_EQ(entries->GetCurSel(), 0);
    EXPECT_EQ(Magnitudes(*dlg->m_pWork), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(MoveButtons(), std::make_pair(false, true));
    entries->SetCurSel(2);
    EXPECT_EQ(MoveButtons(), std::make_pair(true, false));
    // Qt ignores click() on a disabled button, so the order stays as it was.
    Ctl<QPushButton>(dlg.get(), kMoveDownId)->click();
    EXPECT_EQ(Magnitudes(*dlg->m_pWork), (std::vector<int>{2, 1, 3})) << "the last row stays";
    // The move was made in m_pWork, a copy, and the dialog has not been accepted.
    EXPECT_EQ(Magnitudes(*pThree), (std::vector<int>{1, 2, 3})) << "the table's record is untouched";
}

TEST_F(AbilityDlg, ReadOnlyAbilityKeepsRowsSelectableButNoButtons)
{
    Open(AddAbility("base_old", "Old", {1, 2}), 0);
    // The list itself stays enabled so that entries can still be looked through; selecting a row
    // must not wake the buttons as it does for an own ability.
    EXPECT_TRUE(entries->isEnabled());
    entries->SetCurSel(0);
    for (int nId : {1238, 1239, kRemoveEntryId, 1241, kMoveUpId, kMoveDownId})
        EXPECT_FALSE(Ctl<QPushButton>(dlg.get(), nId)->isEnabled()) << nId;
    // 1060 is the box for the id and 1007 the one for the name.
    EXPECT_FALSE(Ctl<QLineEdit>(dlg.get(), 1060)->isEnabled());
    EXPECT_FALSE(Ctl<QLineEdit>(dlg.get(), 1007)->isEnabled());
}

TEST_F(AbilityDlg, EmptyNameIsRefusedWithTheFocusInTheNameBox)
{
    Open(nullptr, 1);
    Ctl<QLineEdit>(dlg.get(), 1060)->setText("mywd_brave");
    dlg->accept();
    EXPECT_EQ(responder.Texts(), (Texts{"You need to enter a name."}));
    // focusWidget() tells which child gets the focus once the window is active, so this works
    // without a visible window.
    EXPECT_EQ(dlg->focusWidget(), Ctl<QLineEdit>(dlg.get(), 1007));
    // A refused OK leaves the dialog open, and the same dialog can be accepted after the name is
    // filled in.
    EXPECT_NE(dlg->result(), QDialog::Accepted);

    Ctl<QLineEdit>(dlg.get(), 1007)->setText("Brave");
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // Accepting is what carries the texts of the boxes into the work copy.
    EXPECT_STREQ(dlg->m_pWork->GetId().GetName(), "mywd_brave");
    EXPECT_STREQ(dlg->m_pWork->GetName(), "Brave");
}

TEST_F(AbilityDlg, EntryChangesReachTheTableOnlyAfterOk)
{
    CAbility* pAbility = AddAbility("mywd_brave", "Brave", {1, 2});
    manager = std::make_unique<CManageAbilitiesDlg>(frame.get());
    manager->OnInitDialog();
    testing_support::SelectListRow(Ctl<CXListCtrl>(manager.get(), kManagerListId), "mywd_brave");

    struct Case
    {
        platform::MessageButton answer;
        bool bOk;
        std::vector<int> stored;
    };
    // The cases share one ability and build on each other: a refused removal and a cancelled
    // dialog must both leave 1 and 2, so that the last case still finds them and ends with 2
    // alone.
    for (const Case& c :
         {Case{platform::MessageButton::No, true, {1, 2}}, Case{platform::MessageButton::Yes, false, {1, 2}},
          Case{platform::MessageButton::Yes, true, {2}}})
    {
        responder.QueueAnswer(c.answer);
        // Set up before the click on Edit, because that click does not return until the modal
        // dialog is closed from inside this callback.
        worldfiles_testing::WhenModal<CAbilityDlg>(
            [&c](CAbilityDlg* pDlg)
            {
                Ctl<CXListCtrl>(pDlg, kEntryListId)->SetCurSel(0);
                Ctl<QPushButton>(pDlg, kRemoveEntryId)->click();
                c.bOk ? pDlg->accept() : pDlg->reject();
            });
        Ctl<QPushButton>(manager.get(), kManagerEditId)->click();
        // Read through the pointer taken before the dialog opened, so OK has to write into the
        // existing record and not put a new one in its place.
        EXPECT_EQ(Magnitudes(*pAbility), c.stored);
        EXPECT_EQ(responder.Texts().back(), "Are you sure you want to remove this entry?");
    }
}

TEST_F(AbilityDlg, ManagerListsNameAndEntryCountAndAsksBeforeDelete)
{
    AddAbility("mywd_brave", "Brave", {1, 2, 3});
    AddAbility("mywd_calm", "Calm", {});
    manager = std::make_unique<CManageAbilitiesDlg>(frame.get());
    manager->OnInitDialog();
    CXListCtrl* pList = Ctl<CXListCtrl>(manager.get(), kManagerListId);
    EXPECT_EQ(manager->windowTitle(), "Velmoran Editor - Manage ability types");
    ASSERT_EQ(pList->GetItemCount(), 2);
    // Asserted because the header item looked up next would be null if the column were missing.
    ASSERT_EQ(pList->columnCount(), 3);
    EXPECT_EQ(pList->horizontalHeaderItem(2)->text(), "entries");
    EXPECT_EQ(pList->GetItemText(0, 1), "Brave");
    EXPECT_EQ(pList->GetItemText(0, 2), "3");
    EXPECT_EQ(pList->GetItemText(1, 2), "0");

    // The answer has to be queued first, as the question is asked and answered within the click on
    // Delete.
    responder.QueueAnswer(platform::MessageButton::No);
    testing_support::SelectListRow(pList, "mywd_calm");
    Ctl<QPushButton>(manager.get(), kManagerDeleteId)->click();
    EXPECT_EQ(responder.Messages().back().text, "Are you sure you want to delete this Ability type?");
    // Looked up by id in the table: after a No the record must still be there.
    EXPECT_NE(game()->m_abilities.FindById("mywd_calm"), nullptr);
}

} // namespace
