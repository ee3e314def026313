/*
 * Drives the status page of the inventory screen through command numbers and pen taps, then checks
 * the player's fields, the label texts and the visibility of buttons. Each test sets up the
 * player, opens a sub-page with OpenStatus and sends commands. Raising spends points and allowance
 * and adds to a base value; undo reverses this until the screen is left. The last two tests follow
 * the name keyboard and the face form, which change the player only when accepted.
 */
#include "engine/game/EditorHost.h"
#include "engine/world/AttributeTable.h"
#include "tests/player/StatusFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testing_support::StatusFixture;

namespace
{

class StatusPages : public StatusFixture
{
protected:
    std::string Label(int nKey) { return m_pScreen->MainStatusLabel(nKey)->m_text.GetString(); }
    // Attributes count from 1 and the button array from 0, so attribute 1 is entry 0.
    CGameButton& AttributeRaise(int nAttribute) { return m_pScreen->m_attributeRaise[nAttribute - 1]; }
    // The raise button of skill row 0..19 (six primary rows, then the other rows).
    CGameButton& SkillRaise(int nRow) { return m_pScreen->m_skillRaise[nRow]; }
    // Returns the address of the record's slots. A button's m_ppPictures can be compared with it
    // directly, while dereferencing it gives the first picture.
    CPicture* const* Pictures(uint16_t nRecord) { return m_game.FindInterfaceSlots(nRecord); }
};

// An editor host that records the test player fields it is asked to refresh.
class RecordingHost : public CEditorHost
{
public:
    CGame* GetGame() override { return nullptr; }
    CWorld* GetCurrentWorld() override { return nullptr; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    // Calls are kept in order, duplicates included, so comparing the whole vector also proves how
    // often a refresh was asked for.
    void RefreshTestPlayer(ETestPlayerField field) override { m_fields.push_back(field); }
    std::vector<ETestPlayerField> m_fields;
};

// Swaps the global editor host for the lifetime of the object and puts the old one back on
// destruction, even when a failed ASSERT returns early from the test. Declare it after the host it
// installs, so that the global stops pointing at that host before the host is destroyed.
class HostInstalled
{
public:
    explicit HostInstalled(CEditorHost* pHost) : m_pOld(g_pEditorHost) { g_pEditorHost = pHost; }
    ~HostInstalled() { g_pEditorHost = m_pOld; }

private:
    CEditorHost* m_pOld;
};

} // namespace

TEST_F(StatusPages, BulletsSwitchSubPagesAndTheShownOneIsLatched)
{
    OpenStatus(0);
    struct Case
    {
        uint16_t command;
        uint32_t subPage;
        int form;
    };
    // The page opens on sub-page 0, so its own bullet comes last; that way every command in the
    // list really changes the sub-page.
    for (const Case& c : {Case{361, 1, kLayoutFormStatusSkills}, Case{363, 2, kLayoutFormStatusAbilities},
                          Case{364, 3, kLayoutFormStatusDiseases}, Case{362, 4, kLayoutFormStatusEffects},
                          Case{360, 0, kLayoutFormStatusMain}})
    {
        EXPECT_EQ(m_pScreen->OnCommand(c.command), 0);
        EXPECT_EQ(m_pScreen->m_nStatusPage, c.subPage);
        EXPECT_EQ(m_pScreen->m_nLayoutFormId, c.form);
        // Checks all five bullets each time, since latching the new one is not enough: the
        // previous one must be released too.
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(m_pScreen->m_statusBullets[i].IsChecked(), i == c.subPage) << c.command;
        EXPECT_TRUE(Listed(m_pScreen->m_portrait));
        EXPECT_STREQ(m_pScreen->m_nameLabel.m_text.GetString(), "Ilsa");
    }
    // The player's face is no NPC face: the default portrait.
    EXPECT_EQ(m_pScreen->m_portrait.m_pPicture, *Pictures(3286));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(StatusPages, MainSubPageWritesTheStandingAndTheValues)
{
    CPlayer& player = Player();
    player.m_nLevel = 3;
    player.m_nXp = 12345;
    player.m_nNextThreshold = 20000;
    player.m_nCrime = 7;
    player.m_attributeBase[kAttributeStrength] = 31;
    OpenStatus(0);

    EXPECT_EQ(Label(368), Glyphs("3"));
    // Thousands are shortened, so 12345 reads 12K and 20000 reads 20K.
    EXPECT_EQ(Label(366), Glyphs("12K (next level: 20K)"));
    EXPECT_EQ(Label(382), Glyphs("7"));
    // The label joins two separately converted parts: the current value, then the base in brackets
    // after a \v. Without effects both are 31.
    EXPECT_EQ(Label(370), Glyphs("31") + Glyphs("\v(31)"));
    EXPECT_EQ(Label(399), Glyphs("5"));
    EXPECT_EQ(Label(372), Glyphs("20") + Glyphs("\v(20)"));
    EXPECT_EQ(Label(403), Glyphs("10%")); // intelligence 20 / 2
    EXPECT_FALSE(m_pScreen->m_attributeUndo.IsVisible());
}

TEST_F(StatusPages, ValuesChangedByEffectsUseTheSecondGlyphSet)
{
    CPlayer& player = Player();
    auto* pEntry = new CPlayerEffect;
    pEntry->m_nList = kEffectListFortifyAttribute;
    pEntry->m_nSourceKind = kEffectSourceEquipment;
    pEntry->m_nMagnitude = 5;
    // For this list the key names the attribute to fortify, so dexterity becomes 20 + 5 = 25.
    pEntry->m_nKey = kAttributeDexterity;
    player.GetEffectList(kEffectListFortifyAttribute)->Add(pEntry);
    OpenStatus(0);
    // Only the current value moves to the second glyph set; the base in brackets stays at 20 in
    // the first. Strength, checked next, shows that other attributes are unaffected.
    EXPECT_EQ(Label(372), AltGlyphs("25") + Glyphs("\v(20)"));
    EXPECT_EQ(Label(370), Glyphs("20") + Glyphs("\v(20)"));
    player.ClearEffects();
}

TEST_F(StatusPages, RaiseButtonsNeedAPointAndTheAttributesAllowance)
{
    CPlayer& player = Player();
    player.m_attributeAllowance[kAttributeDexterity] = 0;
    OpenStatus(0);
    for (int a = 1; a <= 5; ++a)
        EXPECT_EQ(AttributeRaise(a).IsVisible(), a != kAttributeDexterity) << a;

    player.m_nAttributePoints = 0;
    // The points were changed behind the screen's back, so the values are shown again by hand; no
    // reopening is needed to hide the buttons.
    m_pScreen->ShowMainStatusValues();
    for (int a = 1; a <= 5; ++a)
        EXPECT_FALSE(AttributeRaise(a).IsVisible()) << a;
}

TEST_F(StatusPages, RaisingStrengthTwiceThenUndoGivesEverythingBack)
{
    CPlayer& player = Player();
    OpenStatus(0);
    // Command 373 raises strength. Two raises take the points from 5 to 3, the base from 20 to 22
    // and the allowance from 2 to 0.
    m_pScreen->OnCommand(373);
    EXPECT_TRUE(m_pScreen->m_attributeUndo.IsVisible());
    m_pScreen->OnCommand(373);
    EXPECT_EQ(player.m_nAttributePoints, 3);
    EXPECT_EQ(player.m_attributeBase[kAttributeStrength], 22);
    EXPECT_EQ(player.m_attributeAllowance[kAttributeStrength], 0);
    EXPECT_FALSE(AttributeRaise(kAttributeStrength).IsVisible()); // the allowance is used up
    EXPECT_EQ(Label(370), Glyphs("22") + Glyphs("\v(22)"));

    m_pScreen->OnCommand(411);
    EXPECT_EQ(player.m_nAttributePoints, 5);
    EXPECT_EQ(player.m_attributeBase[kAttributeStrength], 20);
    EXPECT_EQ(player.m_attributeAllowance[kAttributeStrength], 2);
    EXPECT_FALSE(m_pScreen->m_attributeUndo.IsVisible());
    EXPECT_EQ(Label(370), Glyphs("20") + Glyphs("\v(20)"));

    // A second Undo has nothing left to give back.
    m_pScreen->OnCommand(411);
    EXPECT_EQ(player.m_nAttributePoints, 5);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(StatusPages, UndoCountsAreNotCutToAByte)
{
    CPlayer& player = Player();
    player.m_nAttributePoints = 300;
    player.m_attributeAllowance[kAttributeEndurance] = 300;
    // A skill is barred at twice its attribute. With attributes at 20 the skill raises further
    // down would stop at 40; at 200 the limit is 400 and 99 can be reached.
    for (int a = 1; a <= 5; ++a)
        player.m_attributeBase[a] = 200;
    OpenStatus(0);
    // 260 raises exceed what a byte can count: 260 would wrap to 4, and undo would then return the
    // points to 44 and not to 300.
    for (int i = 0; i < 260; ++i)
        m_pScreen->OnCommand(377);
    EXPECT_EQ(player.m_nAttributePoints, 40);
    m_pScreen->OnCommand(411);
    EXPECT_EQ(player.m_nAttributePoints, 300);
    EXPECT_EQ(player.m_attributeBase[kAttributeEndurance], 200);
    EXPECT_EQ(player.m_attributeAllowance[kAttributeEndurance], 300);

    // Two other skills raised from 0 to 99 spend 396 points.
    player.m_nSkillPoints = 600;
    for (int nSkill : {9, 10})
    {
        player.m_skillAllowance[nSkill] = 300;
        player.m_skillBase[nSkill] = 0;
    }
    m_pScreen->OnCommand(361);
    // Each pass raises both skills by one at two points apiece, so 99 passes cost 99 * 2 * 2 =
    // 396. This total is also above 255, and both bases stay below 100, where raising ends.
    for (int i = 0; i < 99; ++i)
    {
        m_pScreen->OnCommand(462); // other rows 2 and 3: skills 9 and 10
        m_pScreen->OnCommand(463);
    }
    EXPECT_EQ(player.m_nSkillPoints, 600 - 396);
    m_pScreen->OnCommand(474);
    EXPECT_EQ(player.m_nSkillPoints, 600);
    for (int nSkill : {9, 10})
    {
        EXPECT_EQ(player.m_skillBase[nSkill], 0);
        EXPECT_EQ(player.m_skillAllowance[nSkill], 300);
    }
}

TEST_F(StatusPages, LeavingTheScreenMakesRaisesFinal)
{
    CPlayer& player = Player();
    // Two ways of leaving are tried: command 329, and 0 as a marker for closing and reopening the
    // screen.
    for (uint16_t nLeave : {uint16_t(329), uint16_t(0)})
    {
        // Raises are final here, so the second pass would otherwise start from the 4 points and
        // strength 21 left by the first.
        player.m_nAttributePoints = 5;
        player.m_attributeBase[kAttributeStrength] = 20;
        player.m_attributeAllowance[kAttributeStrength] = 2;
        OpenStatus(0);
        m_pScreen->OnCommand(373);
        if (nLeave != 0)
            m_pScreen->OnCommand(nLeave);
        else
        {
            m_pScreen->Close();
            OpenStatus(0);
        }
        EXPECT_FALSE(m_pScreen->m_attributeUndo.IsVisible()) << nLeave;
        // Undo is sent although its button is hidden, to show that the remembered raises
        // themselves are gone and not just the button.
        m_pScreen->OnCommand(411);
        EXPECT_EQ(player.m_nAttributePoints, 4) << nLeave;
        EXPECT_EQ(player.m_attributeBase[kAttributeStrength], 21) << nLeave;
        m_pScreen->Close();
    }
}

TEST_F(StatusPages, PrimarySkillsCostOnePointAndOtherSkillsTwo)
{
    CPlayer& player = Player();
    OpenStatus(1);
    m_pScreen->OnCommand(454); // primary row 0: skill 1
    EXPECT_EQ(player.m_nSkillPoints, 9);
    EXPECT_TRUE(m_pScreen->m_skillUndo.IsVisible());
    m_pScreen->OnCommand(460); // other row 0: skill 7
    m_pScreen->OnCommand(460);
    EXPECT_EQ(player.m_nSkillPoints, 5);
    EXPECT_EQ(player.m_skillBase[7], 12);
    // Allowance drops by one per raise whatever the raise costs: two raises use up 2 units but 4
    // points.
    EXPECT_EQ(player.m_skillAllowance[7], 0);
    EXPECT_EQ(std::string(m_pScreen->m_skillValues[6].m_text.GetString()), Glyphs("12"));
    EXPECT_EQ(std::string(m_pScreen->m_skillPointsLabel.m_text.GetString()), Glyphs("5"));

    // One undo covers primary and other skills together, returning 1 + 4 points to the 5 that were
    // left.
    m_pScreen->OnCommand(474);
    EXPECT_EQ(player.m_nSkillPoints, 10);
    EXPECT_EQ(player.m_skillBase[7], 10);
    EXPECT_EQ(player.m_skillAllowance[7], 2); // one unit back per raise
    EXPECT_EQ(player.m_skillBase[1], 10);
    EXPECT_EQ(player.m_skillAllowance[1], 2);
    EXPECT_FALSE(m_pScreen->m_skillUndo.IsVisible());
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(StatusPages, SkillRaiseButtonsFollowPointsAllowanceAndBase)
{
    CPlayer& player = Player();
    player.m_nSkillPoints = 1;
    player.m_skillAllowance[2] = 0;
    player.m_skillBase[3] = 100;
    // Twice 60 is 120, so skill 3's base of 100 is not at the limit set by either of these
    // attributes; the fixture's 20 would give only 40.
    player.m_attributeBase[1] = 60;
    player.m_attributeBase[2] = 60;
    OpenStatus(1);
    for (int nRow = 0; nRow < 20; ++nRow)
    {
        // One point: only primary rows, and not skill 2 (no allowance) nor skill 3 (base at 100).
        const bool bShown = nRow < 6 && nRow != 1 && nRow != 2;
        EXPECT_EQ(SkillRaise(nRow).IsVisible(), bShown) << nRow;
    }
    // An other row's raise with one point is not carried out.
    m_pScreen->OnCommand(461);
    // The command is sent directly, as a hidden button could not send it, so the handler must
    // check the cost of two points on its own.
    EXPECT_EQ(player.m_nSkillPoints, 1);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(StatusPages, ASkillAtTwiceItsAttributeShowsTheBarredButtonAndAMessage)
{
    CPlayer& player = Player();
    const CSkill* pSkill = m_game.m_skills.GetSkill(1);
    ASSERT_NE(pSkill, nullptr);
    // The attribute is looked up from the skill, so the test holds whichever one the table names.
    // Skill 1 has a base of 10, exactly twice 5.
    player.m_attributeBase[pSkill->m_nAttribute] = 5;
    OpenStatus(1);
    // The button stays visible and keeps its command, with only its pictures exchanged, because
    // pressing it is what brings up the explanation.
    EXPECT_TRUE(SkillRaise(0).IsVisible());
    EXPECT_EQ(SkillRaise(0).m_ppPictures, Pictures(3306));
    EXPECT_EQ(SkillRaise(0).m_nCommand, 454u);
    for (int nRow = 1; nRow < 6; ++nRow)
    {
        const CSkill* pOther = m_game.m_skills.GetSkill(nRow + 1);
        // Rows governed by the same lowered attribute are skipped, as they reach the limit too.
        if (pOther->m_nAttribute != pSkill->m_nAttribute)
        {
            EXPECT_EQ(SkillRaise(nRow).m_ppPictures, Pictures(3289)) << nRow;
        }
    }

    m_pScreen->OnCommand(454);
    EXPECT_EQ(player.m_nSkillPoints, 10);
    EXPECT_EQ(player.m_skillBase[1], 10);
    EXPECT_EQ(player.m_skillAllowance[1], 2);
    EXPECT_FALSE(m_pScreen->m_skillUndo.IsVisible());
    ASSERT_EQ(m_pScreen->m_pModal, &m_pScreen->m_statusMessageBox);
    CGameValueArray<CGameTextLine> lines{4};
    m_pScreen->m_statusMessageText.CollectLines(lines);
    std::string shown;
    // The message is broken into lines, so they are joined with spaces to find a phrase even when
    // it runs across a line break.
    for (int i = 0; i < lines.GetCount(); ++i)
        shown += lines.GetAt(i)->m_text.GetString() + std::string(" ");
    EXPECT_NE(shown.find("You can't improve this skill."), std::string::npos) << shown;
    EXPECT_NE(shown.find(pSkill->GetName()), std::string::npos) << shown;
    EXPECT_NE(shown.find(m_game.m_attributes.GetName(pSkill->m_nAttribute)), std::string::npos) << shown;

    // Command 1 dismisses the message box and must leave no modal form behind.
    m_pScreen->OnCommand(1);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
}

TEST_F(StatusPages, TheRacesBarredSkillShowsZeroWithoutRaise)
{
    struct Case
    {
        int race;
        int barred;
        int other; // the barred skill's other row
    };
    // Other row r holds skill 7 + r, so skill 8 is row 1 and skill 12 is row 5. Among these races
    // only race 1 is barred from skill 8.
    for (const Case& c : {Case{1, 8, 1}, Case{0, 12, 5}, Case{2, 12, 5}})
    {
        Player().m_nRace = c.race;
        OpenStatus(1);
        EXPECT_EQ(std::string(m_pScreen->m_skillValues[6 + c.other].m_text.GetString()), AltGlyphs("0"))
            << c.race;
        EXPECT_FALSE(SkillRaise(6 + c.other).IsVisible()) << c.race;
        // Picks the row barred to the other race in the table and checks that it can still be
        // raised, so the bar is tied to the race.
        const int nOtherBarred = c.barred == 8 ? 5 : 1;
        EXPECT_TRUE(SkillRaise(6 + nOtherBarred).IsVisible()) << c.race;
        m_pScreen->Close();
    }
}

TEST_F(StatusPages, HitPointsAboveTheMaximumUseTheSecondGlyphSet)
{
    CPlayer& player = Player();
    const int nMax = player.GetMaxHp();
    player.m_nHp = static_cast<uint16_t>(nMax + 5);
    player.m_nMana = 3;
    OpenStatus(0);
    // The slash belongs to the current value and takes its glyph set; the maximum stays in the
    // first set. Mana at 3 is the ordinary case, with both parts in the first.
    EXPECT_EQ(Label(394),
              AltGlyphs((std::to_string(nMax + 5) + "/").c_str()) + Glyphs(std::to_string(nMax).c_str()));
    const int nMaxMana = player.GetMaxMana();
    EXPECT_EQ(Label(410), Glyphs("3/") + Glyphs(std::to_string(nMaxMana).c_str()));
}

TEST_F(StatusPages, TheNameKeyboardRenamesOnAcceptOnly)
{
    RecordingHost host;
    HostInstalled installed(&host);
    // Opens on sub-page 1, not the default 0, so the check after accepting proves that the
    // keyboard returns to where it was opened.
    OpenStatus(1);
    m_pScreen->OnCommand(355);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageName);
    ASSERT_EQ(m_pScreen->m_pModal, &m_pScreen->m_nameKeyboard);
    EXPECT_STREQ(m_pScreen->m_nameKeyboard.GetText(), "Ilsa");

    // Shortens the text before cancelling; otherwise a cancel that wrongly stored it would go
    // unnoticed.
    m_pScreen->m_nameKeyboard.Backspace();
    m_pScreen->m_nameKeyboard.OnCommand(kKeyboardCancel);
    EXPECT_STREQ(Player().GetName(), "Ilsa");
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageStatus);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
    EXPECT_TRUE(host.m_fields.empty());

    // A tap on the name opens the keyboard as well.
    const CGameLabel& name = m_pScreen->m_nameLabel;
    m_pScreen->OnPen(name.m_nX + 1, name.m_nY + 1, 1, 0);
    ASSERT_EQ(m_pScreen->m_pModal, &m_pScreen->m_nameKeyboard);
    m_pScreen->m_nameKeyboard.SetText("Bran");
    m_pScreen->m_nameKeyboard.OnCommand(kKeyboardAccept);
    EXPECT_STREQ(Player().GetName(), "Bran");
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageStatus);
    EXPECT_EQ(m_pScreen->m_nStatusPage, 1u);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);
    EXPECT_STREQ(m_pScreen->m_nameLabel.m_text.GetString(), "Bran");
    // Exactly one refresh of the name is expected for the whole test, since the cancel before it
    // asked for none.
    EXPECT_EQ(host.m_fields, std::vector<ETestPlayerField>{ETestPlayerField::Name});
}

TEST_F(StatusPages, TheFaceFormSetsTheFaceOnOkOnly)
{
    Player().m_face.Assign("old_face");
    OpenStatus(0);
    const CGamePicture& portrait = m_pScreen->m_portrait;
    m_pScreen->OnPen(portrait.m_nX + 1, portrait.m_nY + 1, 1, 0);
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageFaces);
    ASSERT_EQ(m_pScreen->m_pModal, &m_pScreen->m_faceForm);

    CFaceForm& form = m_pScreen->m_faceForm;
    // The list is replaced with one known id, so that selection 0 means face_b whatever faces the
    // form found.
    form.m_faceIds.RemoveAll();
    form.m_faceIds.Add(strdup("face_b"));
    form.m_nSelected = 0;
    m_pScreen->OnCommand(kFaceCommandCancel);
    EXPECT_STREQ(Player().m_face.GetString(), "old_face");
    EXPECT_EQ(m_pScreen->m_nPage, kInventoryPageStatus);
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);

    // Command 356 opens the same form as the tap on the portrait did. The list and the selection
    // are then set again for this opening.
    m_pScreen->OnCommand(356);
    form.m_faceIds.RemoveAll();
    form.m_faceIds.Add(strdup("face_b"));
    form.m_nSelected = 0;
    m_pScreen->OnCommand(kFaceCommandOk);
    EXPECT_STREQ(Player().m_face.GetString(), "face_b");
    EXPECT_EQ(m_pScreen->m_pModal, nullptr);

    // Ok without a selection leaves the player without a face.
    m_pScreen->OnCommand(356);
    form.m_nSelected = -1;
    m_pScreen->OnCommand(kFaceCommandOk);
    EXPECT_STREQ(Player().m_face.GetString(), "");
}
