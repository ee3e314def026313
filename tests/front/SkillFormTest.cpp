/*
 * Tests the skill selection form as a modal child of a recording parent, which notes the commands
 * that reach it. Setup and item commands both move the check mark and the description together,
 * while Ok and Back are passed up to the parent. Skill numbers run from 1 to 20, items are indexed
 * from 0, and an item's command is 62 plus its skill number.
 */
#include "engine/screens/front/SkillForm.h"

#include "tests/front/NewPlayerFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using new_player_testing::NewPlayerFixture;
using new_player_testing::RecordingParent;

class SkillFormTest : public ::testing::Test, public NewPlayerFixture
{
protected:
    // The fixture base is built before the members and this body, so the game is ready when both
    // forms attach to it.
    SkillFormTest()
    {
        form.Attach(&Game());
        parent.Attach(&Game());
        parent.ShowModal(&form);
        for (int s = 1; s <= kSkillCount; ++s)
            Game().m_skills.GetSkill(s)->SetDescription(("About skill " + std::to_string(s)).c_str());
    }
    // The skills whose items are checked, as "8" or "3,9".
    std::string Checked() const
    {
        // Lists all checked items, so a second check left behind would show in the comparison.
        std::string text;
        for (int s = 1; s <= kSkillCount; ++s)
            if (form.m_items[s - 1].IsChecked())
                text += (text.empty() ? "" : ",") + std::to_string(s);
        return text;
    }

    RecordingParent parent;
    CSkillForm form;
};

TEST_F(SkillFormTest, SetupChecksTheSkillAndShowsItsDescription)
{
    form.Setup(8);
    EXPECT_EQ(Checked(), "8");
    EXPECT_STREQ(form.m_items[7].m_text.GetString(), "Heal Magic");
    EXPECT_STREQ(form.m_items[11].m_text.GetString(), "Undead Magic");
    EXPECT_STREQ(form.m_description.m_text.GetString(), "About skill 8");
    EXPECT_STREQ(form.m_title.m_text.GetString(), "Select a skill");
    for (int s = 1; s <= kSkillCount; ++s)
        EXPECT_EQ(form.m_items[s - 1].m_nCommand, static_cast<uint32_t>(62 + s)) << s;
}

TEST_F(SkillFormTest, PressingAnItemMovesTheCheckAndOnlyOkReachesTheParent)
{
    form.Setup(8);
    // The last and the first skill are included to cover both ends of the range.
    for (int nSkill : {12, 1, 20})
    {
        parent.commands.clear();
        form.OnCommand(static_cast<uint16_t>(62 + nSkill));
        EXPECT_EQ(form.m_nSkill, nSkill);
        EXPECT_EQ(Checked(), std::to_string(nSkill));
        EXPECT_EQ(form.m_description.m_text.GetString(), "About skill " + std::to_string(nSkill));
        EXPECT_TRUE(parent.commands.empty());
    }
    form.OnCommand(kSkillCommandOk);
    form.OnCommand(kSkillCommandBack);
    EXPECT_EQ(parent.commands, (std::vector<uint16_t>{kSkillCommandOk, kSkillCommandBack}));
}

TEST_F(SkillFormTest, SkillWithoutDescriptionShowsAnEmptyLabel)
{
    // A null description has to clear the label, or skill 4's text would stay beside skill 5.
    Game().m_skills.GetSkill(5)->SetDescription(nullptr);
    form.Setup(4);
    form.OnCommand(static_cast<uint16_t>(62 + 5));
    EXPECT_STREQ(form.m_description.m_text.GetString(), "");
}

TEST_F(SkillFormTest, NumbersOutsideTheSkillsCheckNothing)
{
    for (int nSkill : {0, 21, -1})
    {
        form.Setup(nSkill);
        EXPECT_EQ(Checked(), "") << nSkill;
        EXPECT_STREQ(form.m_description.m_text.GetString(), "") << nSkill;
    }
    form.Setup(3);
    // Commands 62 and 83 would mean skills 0 and 21, just outside the range, so skill 3 stays
    // checked.
    form.OnCommand(62);
    form.OnCommand(83);
    EXPECT_EQ(Checked(), "3");
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
