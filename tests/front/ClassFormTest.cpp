/*
 * Tests the page on which a new player picks a class: the class chosen, the skills listed for it
 * and the commands passed on. The form is shown as the modal of a recording parent, so the
 * commands it passes on can be read from parent.commands. A choice is made by moving the list's
 * selection and then sending the list command, which is what makes the form update its class and
 * labels.
 */
#include "engine/screens/front/ClassForm.h"

#include "tests/front/NewPlayerFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using new_player_testing::NewPlayerFixture;
using new_player_testing::RecordingParent;

class ClassFormTest : public ::testing::Test, public NewPlayerFixture
{
protected:
    ClassFormTest()
    {
        form.Attach(&Game());
        parent.Attach(&Game());
        parent.ShowModal(&form);
    }
    // Joins the labels in their order. A blank label after the first filled one would still add
    // its ", ", so a match also shows that no such label is blank.
    std::string Shown() const
    {
        std::string text;
        for (const CGameLabel& label : form.m_skillNames)
            text += (text.empty() ? "" : ", ") + std::string(label.m_text.GetString());
        return text;
    }
    void Select(int nRow)
    {
        form.m_list.SetSelection(nRow);
        form.OnCommand(kClassCommandList);
    }

    RecordingParent parent;
    CClassForm form;
};

TEST_F(ClassFormTest, OpensOnFighterAndListsTheClassesOwnSkills)
{
    form.Setup();
    EXPECT_EQ(form.m_nClass, 1);
    EXPECT_STREQ(form.m_list.GetSelectedText(), "Fighter");
    EXPECT_EQ(Shown(), "Heavy Weapon, Heavy Armor, Dual Wield, Repair, Block, Light Weapon");
    EXPECT_STREQ(form.m_skillsCaption.m_text.GetString(), "Primary skills:");

    struct Case
    {
        int nRow;
        const char* pWantName;
        const char* pWantSkills;
    };
    for (const Case& c :
         {Case{2, "Mage",
               "Light Weapon, Heal Magic, Protection Magic, Attack Magic, Environment Magic, Alchemy"},
          Case{5, "Priest", "Light Weapon, Light Armor, Heal Magic, Protection Magic, Alchemy, Persuade"},
          Case{1, "Thief", "Light Weapon, Light Armor, Accuracy, Persuade, Lockpick, Disarm"}})
    {
        Select(c.nRow);
        // Rows count from 0 and classes from 1, so row 2, "Mage", is class 3.
        EXPECT_EQ(form.m_nClass, c.nRow + 1) << c.pWantName;
        EXPECT_STREQ(form.m_list.GetSelectedText(), c.pWantName);
        EXPECT_EQ(Shown(), c.pWantSkills) << c.pWantName;
    }
    // The form deals with the list command itself; the parent hears nothing of a mere selection.
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(ClassFormTest, EverySetupStartsAtTheFirstClass)
{
    form.Setup();
    Select(4);
    form.Setup();
    EXPECT_EQ(form.m_nClass, 1);
    EXPECT_EQ(form.m_list.m_nSelection, 0);
    // The skills have to go back to the Fighter's as well, not just the class and the selected
    // row.
    EXPECT_EQ(form.m_skillsShown[0], 3);
}

TEST_F(ClassFormTest, RepositionKeepsTheClassAndOkAndBackGoToTheParent)
{
    form.Setup();
    Select(3);
    // Unlike Setup, which returns to the first class, Reposition has to leave the choice alone.
    form.Reposition();
    EXPECT_EQ(form.m_nClass, 4);
    EXPECT_STREQ(form.m_list.GetSelectedText(), "Battlemage");
    EXPECT_EQ(Shown(), "Light Weapon, Light Armor, Block, Attack Magic, Protection Magic, Mind Magic");

    form.OnCommand(kClassCommandOk);
    form.OnCommand(kClassCommandBack);
    EXPECT_EQ(parent.commands, (std::vector<uint16_t>{kClassCommandOk, kClassCommandBack}));
}

} // namespace
