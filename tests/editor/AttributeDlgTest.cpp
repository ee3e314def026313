/*
 * Checks which attributes can be edited, which ids and names the attribute dialog refuses, and how
 * an accepted edit reaches the game through the manager. The built-in attributes have base_ ids
 * and are read-only in the open world, so the tests that edit them first rename them with
 * MoveAttributesIntoTheWorld. Edit then runs one complete try and returns only the messages of
 * that try. The dialog changes its own work copy, so the rows of a case table do not influence
 * each other; the manager is what copies an accepted edit back.
 */
#include "editor/dialogs/rules/AttributeDlg.h"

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

constexpr int kListId = 1497;
constexpr int kEditId = 1498;

class AttributeDlg : public worldfiles_testing::MyWorldFixture
{
protected:
    CAttribute* Attribute(int nIndex) { return game()->m_attributes.GetAttribute(nIndex); }

    // The attributes as if they were the open world's own: "mywd_strength" and so on.
    void MoveAttributesIntoTheWorld()
    {
        // Attributes are counted from 1, so the loop includes kAttributeCount.
        for (int i = 1; i <= kAttributeCount; ++i)
        {
            // Cuts off the five characters of "base_": base_strength becomes mywd_strength. The id
            // is copied into a string before SetName replaces it.
            std::string id = Attribute(i)->GetId().GetName();
            Attribute(i)->GetId().SetName(("mywd_" + id.substr(5)).c_str());
        }
    }

    // Opens the dialog on the attribute, types the texts and presses OK; the messages shown.
    Texts Edit(int nIndex, const char* pId, const char* pName, const char* pShortName)
    {
        // The dialog stays in dlg after the call, so a test can still read its result and work
        // copy.
        dlg = std::make_unique<CAttributeDlg>(frame.get(), Attribute(nIndex));
        dlg->OnInitDialog();
        Ctl<QLineEdit>(dlg.get(), 1060)->setText(pId);
        Ctl<QLineEdit>(dlg.get(), 1007)->setText(pName);
        Ctl<QLineEdit>(dlg.get(), 1008)->setText(pShortName);
        // The responder collects messages over the whole test. Remembering the count before accept
        // lets the earlier ones be skipped below.
        const size_t nBefore = responder.Texts().size();
        dlg->accept();
        // Kept in one variable because both iterators of the range must come from the same vector.
        const Texts all = responder.Texts();
        return Texts(all.begin() + static_cast<long>(nBefore), all.end());
    }

    void TearDown() override
    {
        // The dialog was built on the frame and goes before the base class tears down.
        dlg.reset();
        MyWorldFixture::TearDown();
    }

    std::unique_ptr<CAttributeDlg> dlg;
};

TEST_F(AttributeDlg, BuiltInAttributesAreReadOnlyOutsideTheBaseWorld)
{
    dlg = std::make_unique<CAttributeDlg>(frame.get(), Attribute(kAttributeStrength));
    dlg->OnInitDialog();
    EXPECT_EQ(dlg->windowTitle(), " Velmoran Editor - Attribute");
    EXPECT_TRUE(dlg->m_bForeign);
    for (int nId : {1060, 1007, 1008})
        EXPECT_FALSE(Ctl<QLineEdit>(dlg.get(), nId)->isEnabled()) << nId;
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1060)->text(), "base_strength");
    EXPECT_EQ(Ctl<QLineEdit>(dlg.get(), 1007)->text(), "Strength");

    CManageAttributesDlg manager(frame.get());
    manager.OnInitDialog();
    // The Edit button works on the selected row, so the row is chosen before the click.
    testing_support::SelectListRow(Ctl<CXListCtrl>(&manager, kListId), "base_strength");
    worldfiles_testing::WhenModal<CAttributeDlg>(
        [](CAttributeDlg* pDlg)
        {
            // The box is disabled, but setText still changes it. The name must stay Strength even
            // when the dialog is accepted with other text in it.
            Ctl<QLineEdit>(pDlg, 1007)->setText("Might");
            pDlg->accept();
        });
    Ctl<QPushButton>(&manager, kEditId)->click();
    EXPECT_STREQ(Attribute(kAttributeStrength)->GetName(), "Strength");
    EXPECT_TRUE(responder.Texts().empty());
}

TEST_F(AttributeDlg, IdMustNotNameAnotherAttribute)
{
    MoveAttributesIntoTheWorld();
    const std::string taken = "Another attribute with the same ID already exists.";
    struct Case
    {
        int nIndex;
        const char* pId;
        Texts want;
    };
    // An empty list means the id is accepted. Ids are compared with regard to letter case, so
    // mywd_DEXTERITY is free; an attribute may keep its own id; and a bare "mywd" without a name
    // part is not valid.
    for (const Case& c :
         {Case{kAttributeStrength, "mywd_dexterity", {taken}}, Case{kAttributeStrength, "mywd_DEXTERITY", {}},
          Case{kAttributeEndurance, "mywd_strength", {taken}}, Case{kAttributeStrength, "mywd_strength", {}},
          Case{kAttributeStrength, "mywd_x", {}},
          Case{kAttributeStrength, "mywd", {InvalidRecordIdMessage()}}})
        EXPECT_EQ(Edit(c.nIndex, c.pId, "Might", "Mig"), c.want) << c.pId;

    // A name or short name typed as an id conflicts in any letter case, unless its first match is the
    // attribute being edited.
    Attribute(kAttributeDexterity)->SetName("mywd_Quick");
    // From here on a name and a short name look like ids, and for these letter case does not
    // count.
    Attribute(kAttributeEndurance)->SetAbbreviation("mywd_tough");
    EXPECT_EQ(Edit(kAttributeStrength, "mywd_quick", "Might", "Mig"), Texts{taken});
    // The prefix in capitals already fails the check of the id's form, so that message comes
    // instead of the one about the duplicate.
    EXPECT_EQ(Edit(kAttributeStrength, "MYWD_TOUGH", "Might", "Mig"), Texts{InvalidRecordIdMessage()});
    EXPECT_EQ(Edit(kAttributeStrength, "mywd_TOUGH", "Might", "Mig"), Texts{taken});
    // The typed id matches dexterity's own name, and as dexterity is the attribute being edited
    // this is no conflict.
    EXPECT_EQ(Edit(kAttributeDexterity, "mywd_quick", "Quick", "Qck"), Texts{});
}

// The game names an attribute by both texts: neither is taken empty, and the dialog stays open.
TEST_F(AttributeDlg, EmptyNameOrShortNameIsRefused)
{
    MoveAttributesIntoTheWorld();
    struct Case
    {
        const char* pName;
        const char* pShortName;
        Texts want;
    };
    // A name of nothing but spaces counts as empty.
    for (const Case& c :
         {Case{"", "Per", {"Name cannot be empty."}}, Case{"  ", "Per", {"Name cannot be empty."}},
          Case{"Charm", "", {"Short name cannot be empty."}}, Case{"Charm", "Cha", {}}})
    {
        EXPECT_EQ(Edit(kAttributePersonality, "mywd_personality", c.pName, c.pShortName), c.want) << c.pName;
        // The dialog is accepted just when there was no message.
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.want.empty()) << c.pName;
    }
    // Edit left the dialog of the last row open to inspection, so Charm and Cha are the texts
    // accepted there.
    EXPECT_STREQ(dlg->m_pWork->GetName(), "Charm");
    EXPECT_STREQ(dlg->m_pWork->GetAbbreviation(), "Cha");
}

TEST_F(AttributeDlg, ManagerListsTheFiveForTranslationAndCopiesAnEditBack)
{
    MoveAttributesIntoTheWorld();
    CManageAttributesDlg manager(frame.get());
    manager.OnInitDialog();
    EXPECT_EQ(manager.windowTitle(), "Velmoran Editor - Manage attributes");
    CXListCtrl* pList = Ctl<CXListCtrl>(&manager, kListId);
    // The rows are sorted by id and not by attribute index, which puts strength in row 4.
    EXPECT_EQ(testing_support::ListRowTexts(pList),
              (Texts{"mywd_dexterity", "mywd_endurance", "mywd_intelligence", "mywd_personality",
                     "mywd_strength"}));
    EXPECT_EQ(pList->GetItemText(4, 1), "Strength");
    EXPECT_EQ(pList->GetItemText(4, 2), "Str");
    EXPECT_EQ(manager.findChildren<QPushButton*>().size(), 2) << "Edit and Ok only";
    // The manager is never shown here, so isVisible would be false for all its controls.
    // isVisibleTo asks whether this one would appear together with the manager.
    EXPECT_FALSE(Ctl<QWidget>(&manager, 1095)->isVisibleTo(&manager));

    testing_support::SelectListRow(pList, "mywd_strength");
    EXPECT_TRUE(Ctl<QPushButton>(&manager, kEditId)->isEnabled());
    // Set up before the click, which returns only after the modal dialog has been closed.
    worldfiles_testing::WhenModal<CAttributeDlg>(
        [](CAttributeDlg* pDlg)
        {
            Ctl<QLineEdit>(pDlg, 1007)->setText("Kraft");
            Ctl<QLineEdit>(pDlg, 1008)->setText("Kra");
            pDlg->accept();
        });
    Ctl<QPushButton>(&manager, kEditId)->click();
    EXPECT_STREQ(Attribute(kAttributeStrength)->GetName(), "Kraft");
    // The row is refreshed after the edit and still selected, so GetCurSel finds it; column 2
    // holds the short name.
    EXPECT_EQ(pList->GetItemText(pList->GetCurSel(), 2), "Kra");
}

} // namespace
