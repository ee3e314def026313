/*
 * Plays through the creation of a new player by sending commands to the screen and its popup
 * forms, then reads back the screen's fields. A popup is opened by a screen command, changed
 * through its own members and closed by its OK or Back command, which the screen answers by taking
 * or dropping the choice. Race, class and skill choices all meet in the six primary skill slots,
 * so the order in which they are made matters. Until Create is given, the choices live in the
 * screen; Create copies them to the game's player and moves on to the play screen.
 */
#include "engine/screens/front/NewPlayerScreen.h"

#include "engine/base/GameArray.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/NpcFaceTable.h"
#include "tests/front/NewPlayerFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using new_player_testing::NewPlayerFixture;

class NewPlayerScreenTest : public ::testing::Test, public NewPlayerFixture
{
protected:
    // Joins the texts shown in the six slots, in slot order. These can be shorter than the names
    // SkillNames gives: the slot shows "Prot. Magic" where the skill table says "Protection
    // Magic".
    std::string ItemTexts() const
    {
        std::string text;
        for (int i = 0; i < kPrimarySkillCount; ++i)
            text += (i ? "," : "") + std::string(screen->m_skillItems[i].m_text.GetString());
        return text;
    }
    // "female male" checked flags as "01" and so on.
    std::string Gender() const
    {
        return std::string(screen->m_female.IsChecked() ? "1" : "0") +
               (screen->m_male.IsChecked() ? "1" : "0");
    }
    // List rows count from 0 and races from 1, so race 4 is row 3. SetSelection is followed by the
    // list command so that the form takes over the new row before OK hands the race to the screen.
    void ChooseRace(int nRace)
    {
        Command(kNewPlayerCommandChangeRace);
        screen->m_raceForm.m_list.SetSelection(nRace - 1);
        screen->m_raceForm.OnCommand(kRaceCommandList);
        screen->m_raceForm.OnCommand(kRaceCommandOk);
    }
    void ChooseClass(int nClass)
    {
        Command(kNewPlayerCommandSelectClass);
        screen->m_classForm.m_list.SetSelection(nClass - 1);
        screen->m_classForm.OnCommand(kClassCommandList);
        screen->m_classForm.OnCommand(kClassCommandOk);
    }
    // Skill 1 belongs to the first item command, hence the -1: skill 15 is sent as
    // kSkillCommandFirstItem + 14. Slots count from 0.
    void ChooseSkill(int nSlot, int nSkill)
    {
        Command(static_cast<uint16_t>(kNewPlayerCommandFirstSkill + nSlot));
        screen->m_skillForm.OnCommand(static_cast<uint16_t>(kSkillCommandFirstItem - 1 + nSkill));
        screen->m_skillForm.OnCommand(kSkillCommandOk);
    }
    // Call this before Open when a test expects the face in the list at once; a player face is
    // listed by the screen, any other is left out.
    void AddFace(const char* pId, bool bPlayerFace)
    {
        auto* pFace = new CNpcFace;
        pFace->GetId().SetName(pId);
        pFace->m_bPlayerFace = bPlayerFace ? 1 : 0;
        Game().m_npcFaces.Add(pFace);
    }
    std::vector<int> Skills() const
    {
        return std::vector<int>(std::begin(screen->m_primarySkills), std::end(screen->m_primarySkills));
    }
};

// The second visit is the real check: the first one ends by changing name, gender, race and class,
// and none of that may survive into the next opening.
TEST_F(NewPlayerScreenTest, EveryOpeningStartsFromTheDefaults)
{
    ASSERT_NE(screen, nullptr);
    for (int nVisit = 0; nVisit < 2; ++nVisit)
    {
        Open();
        ASSERT_EQ(Game().m_pCurrentScreen, screen);
        EXPECT_STREQ(screen->m_nameLabel.m_text.GetString(), "Player") << nVisit;
        EXPECT_STREQ(screen->m_raceLabel.m_text.GetString(), "Etherim") << nVisit;
        EXPECT_STREQ(screen->m_face.GetString(), "bres_head00_raceetherim") << nVisit;
        EXPECT_EQ(screen->m_nRace, 2) << nVisit;
        EXPECT_EQ(Gender(), "01") << nVisit;
        EXPECT_EQ(ItemTexts(), "Light Weapon,Light Armor,Block,Heal Magic,Mercantile,Repair") << nVisit;
        EXPECT_STREQ(screen->m_title.m_text.GetString(), "Create new player");

        Command(kNewPlayerCommandRename);
        screen->m_keyboard.SetText("Someone");
        screen->m_keyboard.OnCommand(kKeyboardAccept);
        Command(kNewPlayerCommandFemale);
        ChooseRace(1);
        ChooseClass(2);
        EXPECT_EQ(Command(kNewPlayerCommandBack), static_cast<int>(kScreenMainMenu));
    }
}

TEST_F(NewPlayerScreenTest, FemaleAndMaleAreExclusive)
{
    Open();
    struct Case
    {
        uint16_t nCommand;
        const char* pWant;
        int nWantGender;
    };
    // Female is sent twice in a row to show that choosing the checked item again keeps it checked
    // instead of toggling it off.
    for (const Case& c : {Case{kNewPlayerCommandFemale, "10", 0}, Case{kNewPlayerCommandFemale, "10", 0},
                          Case{kNewPlayerCommandMale, "01", 1}, Case{kNewPlayerCommandFemale, "10", 0}})
    {
        Command(c.nCommand);
        EXPECT_EQ(Gender(), c.pWant) << c.nCommand;
        EXPECT_EQ(screen->m_nGender, c.nWantGender) << c.nCommand;
    }
}

TEST_F(NewPlayerScreenTest, UndeadRaceTurnsHealMagicIntoUndeadMagicAndBack)
{
    Open();
    Command(kNewPlayerCommandChangeRace);
    EXPECT_EQ(screen->m_nPopupState, kNewPlayerPopupRace);
    EXPECT_EQ(screen->m_pModal, &screen->m_raceForm);
    EXPECT_EQ(screen->m_raceForm.m_list.m_nSelection, 1);
    screen->m_raceForm.m_list.SetSelection(0);
    screen->m_raceForm.OnCommand(kRaceCommandList);
    screen->m_raceForm.OnCommand(kRaceCommandOk);

    EXPECT_EQ(screen->m_nPopupState, kNewPlayerPopupNone);
    EXPECT_EQ(screen->m_pModal, nullptr);
    EXPECT_EQ(screen->m_nRace, 1);
    EXPECT_STREQ(screen->m_raceLabel.m_text.GetString(), Game().m_races.GetName(1));
    EXPECT_STREQ(screen->m_face.GetString(), "bres_head00_raceundead");
    // Only slot 3 differs from the defaults: Heal Magic (8) becomes Undead Magic (12) in place,
    // and the other five skills keep their slots.
    EXPECT_EQ(Skills(), (std::vector<int>{2, 5, 1, 12, 15, 14}));
    EXPECT_EQ(ItemTexts(), "Light Weapon,Light Armor,Block,Undead Magic,Mercantile,Repair");
    // Closing the popup releases the race portraits, so no picture may remain in the form after
    // OK.
    for (CPicture* pPicture : screen->m_raceForm.m_apRacePictures)
        EXPECT_EQ(pPicture, nullptr);

    // The face follows the race table's display name, in lower case.
    Game().m_races.GetRace(4)->m_Name.Assign("Deep Derth");
    // The name is changed before race 4 is chosen because the screen reads it at that moment, for
    // both the label and the face id. Leaving race 1 also turns skill 12 back into 8.
    ChooseRace(4);
    EXPECT_EQ(Skills(), (std::vector<int>{2, 5, 1, 8, 15, 14}));
    EXPECT_STREQ(screen->m_raceLabel.m_text.GetString(), "Deep Derth");
    EXPECT_STREQ(screen->m_face.GetString(), "bres_head00_racedeep derth");
}

TEST_F(NewPlayerScreenTest, MageClassForTheUndeadRaceTakesUndeadMagic)
{
    Open();
    ChooseRace(1);
    // The class is chosen after the race, so its skill set must be adapted to the race already
    // held: Undead Magic stands in slot 1.
    ChooseClass(3);
    EXPECT_EQ(SkillNames(),
              "Light Weapon, Undead Magic, Protection Magic, Attack Magic, Environment Magic, Alchemy");
    EXPECT_EQ(ItemTexts(), "Light Weapon,Undead Magic,Prot. Magic,Attack Magic,Env. Magic,Alchemy");

    ChooseRace(2);
    // A class replaces the contents of all six slots, so nothing of the mage's set is left here.
    ChooseClass(1);
    EXPECT_EQ(SkillNames(), "Heavy Weapon, Heavy Armor, Dual Wield, Repair, Block, Light Weapon");
}

TEST_F(NewPlayerScreenTest, ChoosingASkillHeldByAnotherSlotSwapsTheTwo)
{
    struct Case
    {
        int nRace;
        int nSlot;
        int nSkill;
        std::vector<int> want;
    };
    // Defaults 2, 5, 1, 8, 15, 14; race 1 holds 12 in place of 8.
    for (const Case& c : {Case{2, 2, 15, {2, 5, 15, 8, 1, 14}}, Case{2, 0, 3, {3, 5, 1, 8, 15, 14}},
                          Case{2, 1, 5, {2, 5, 1, 8, 15, 14}}, Case{1, 0, 8, {12, 5, 1, 2, 15, 14}},
                          Case{1, 5, 12, {2, 5, 1, 14, 15, 12}}, Case{2, 0, 12, {8, 5, 1, 2, 15, 14}}})
    {
        // Opening again restores the defaults, so one case's swap does not carry over into the
        // next. Race 2 is among those defaults and needs no choosing.
        Open();
        if (c.nRace != 2)
            ChooseRace(c.nRace);
        ChooseSkill(c.nSlot, c.nSkill);
        EXPECT_EQ(Skills(), c.want) << c.nRace << " " << c.nSlot << " " << c.nSkill;
        EXPECT_EQ(screen->m_nPopupState, kNewPlayerPopupNone);
    }
}

TEST_F(NewPlayerScreenTest, SkillFormOpensOnTheSlotsSkill)
{
    Open();
    Command(static_cast<uint16_t>(kNewPlayerCommandFirstSkill + 4));
    EXPECT_EQ(screen->m_nPopupState, kNewPlayerPopupSkill);
    EXPECT_EQ(screen->m_pModal, &screen->m_skillForm);
    EXPECT_EQ(screen->m_nSelectedSkillSlot, 4);
    // Slot 4 holds skill 15 by default, and the form's items count from 0, so item 14 is the
    // checked one.
    EXPECT_EQ(screen->m_skillForm.m_nSkill, 15);
    EXPECT_TRUE(screen->m_skillForm.m_items[14].IsChecked());
}

TEST_F(NewPlayerScreenTest, BackFromEveryPopupChangesNothing)
{
    struct Case
    {
        uint16_t nOpen;
        int nWantPopup;
    };
    for (const Case& c : {Case{kNewPlayerCommandRename, kNewPlayerPopupKeyboard},
                          Case{kNewPlayerCommandChangeRace, kNewPlayerPopupRace},
                          Case{kNewPlayerCommandSelectClass, kNewPlayerPopupClass},
                          Case{kNewPlayerCommandFirstSkill, kNewPlayerPopupSkill}})
    {
        Open();
        Command(c.nOpen);
        ASSERT_EQ(screen->m_nPopupState, c.nWantPopup) << c.nOpen;
        // Every form is browsed before it is left.
        screen->m_keyboard.SetText("Other");
        // The forms are changed directly, whichever of them is open, so that a Back which copied a
        // form's value to the screen would show up in the checks below. SelectSkill takes a
        // command, not a skill: the first item plus 19 is skill 20.
        screen->m_raceForm.m_nRace = 1;
        screen->m_classForm.m_nClass = 3;
        screen->m_skillForm.SelectSkill(kSkillCommandFirstItem + 19);
        CGameForm* pPopup = screen->m_pModal;
        ASSERT_NE(pPopup, nullptr);
        // The screen's own Back command number is sent to the popup, so this test relies on the
        // four popups accepting that same value as their Back.
        pPopup->OnCommand(kNewPlayerCommandBack);

        EXPECT_EQ(screen->m_nPopupState, kNewPlayerPopupNone) << c.nOpen;
        EXPECT_EQ(screen->m_pModal, nullptr) << c.nOpen;
        EXPECT_STREQ(screen->m_name.GetString(), "Player") << c.nOpen;
        EXPECT_EQ(screen->m_nRace, 2) << c.nOpen;
        EXPECT_STREQ(screen->m_face.GetString(), "bres_head00_raceetherim") << c.nOpen;
        EXPECT_EQ(Skills(), (std::vector<int>{2, 5, 1, 8, 15, 14})) << c.nOpen;
        EXPECT_EQ(screen->m_raceForm.m_bReady, 0) << c.nOpen;
        for (CPicture* pPicture : screen->m_raceForm.m_apRacePictures)
            EXPECT_EQ(pPicture, nullptr) << c.nOpen;
    }
}

TEST_F(NewPlayerScreenTest, NameIsTakenFromTheKeyboardUnchanged)
{
    for (const char* pName : {"Wren of the Marsh", ""})
    {
        // Each pass opens the screen anew, which is why the keyboard starts from "Player" both
        // times and not from the name entered in the pass before.
        Open();
        Command(kNewPlayerCommandRename);
        EXPECT_EQ(screen->m_pModal, &screen->m_keyboard);
        EXPECT_STREQ(screen->m_keyboard.GetText(), "Player");
        screen->m_keyboard.SetText(pName);
        screen->m_keyboard.OnCommand(kKeyboardAccept);
        EXPECT_STREQ(screen->m_name.GetString(), pName);
        EXPECT_STREQ(screen->m_nameLabel.m_text.GetString(), pName);
    }
}

TEST_F(NewPlayerScreenTest, FaceArrowsWalkTheSortedPlayerFaces)
{
    AddFace("pf_wren", true);
    AddFace("npc_guard", false);
    AddFace("pf_ash", true);
    Open();
    // The index -1 means that the face shown is the race's default one, which is not in the list.
    EXPECT_EQ(screen->m_nFaceIndex, -1);

    struct Step
    {
        uint16_t nCommand;
        const char* pWantFace;
        int nWantIndex;
        const char* pWantButtons; // previous, next enabled
    };
    const uint16_t kPrev = kNewPlayerCommandPreviousFace;
    const uint16_t kNext = kNewPlayerCommandNextFace;
    // Sorted, the list is pf_ash at 0 and pf_wren at 1. Previous does nothing from -1, while Next
    // enters the list at 0. At either end the arrow pointing outwards is disabled, and its
    // command, sent here regardless, leaves the index where it is.
    for (const Step& s : {Step{kPrev, "bres_head00_raceetherim", -1, "11"}, Step{kNext, "pf_ash", 0, "11"},
                          Step{kNext, "pf_wren", 1, "10"}, Step{kNext, "pf_wren", 1, "10"},
                          Step{kPrev, "pf_ash", 0, "01"}, Step{kPrev, "pf_ash", 0, "01"}})
    {
        Command(s.nCommand);
        EXPECT_STREQ(screen->m_face.GetString(), s.pWantFace) << s.nCommand;
        EXPECT_EQ(screen->m_nFaceIndex, s.nWantIndex) << s.nCommand;
        EXPECT_EQ(std::string(screen->m_previousFace.IsEnabled() ? "1" : "0") +
                      (screen->m_nextFace.IsEnabled() ? "1" : "0"),
                  s.pWantButtons)
            << s.nCommand;
    }
}

// The editor deletes a face while the screen lists it: the next command builds the list again and does
// nothing else; a face shown that went gives way to the first face listed, so that the new player never
// wears a face that is gone.
TEST_F(NewPlayerScreenTest, AFaceThatTheEditorDeletedLeavesTheListOnTheNextCommand)
{
    for (const char* pGone : {"pf_wren", "pf_ash"})
    {
        SCOPED_TRACE(pGone);
        // Without this the faces left from the first pass would be added a second time and the
        // count of 2 below would not hold.
        Game().m_npcFaces.Clear();
        AddFace("pf_ash", true);
        AddFace("pf_moss", true);
        AddFace("pf_wren", true);
        Open();
        Command(kNewPlayerCommandNextFace);
        Command(kNewPlayerCommandNextFace);
        ASSERT_STREQ(screen->m_face.GetString(), "pf_moss");
        Game().m_npcFaces.Remove(Game().m_npcFaces.FindById(pGone));

        Command(kNewPlayerCommandNextFace);
        EXPECT_EQ(screen->m_faceIds.GetCount(), 2);
        EXPECT_STREQ(screen->m_face.GetString(), "pf_moss") << "the arrow stepped on the old list";
        const bool bLastWent = std::string(pGone) == "pf_wren";
        // With pf_wren gone the list is pf_ash, pf_moss, so pf_moss stays at index 1, the last
        // place, and Next is disabled. With pf_ash gone it is pf_moss, pf_wren: the shown face
        // moves from 1 to 0 and Next stays enabled.
        EXPECT_EQ(screen->m_nFaceIndex, bLastWent ? 1 : 0);
        EXPECT_EQ(screen->m_nextFace.IsEnabled(), !bLastWent);
    }
    // This continues from the second pass, where pf_moss is shown and pf_wren is the only other
    // face left. Removing the shown face leaves pf_wren as the first one listed.
    Game().m_npcFaces.Remove(Game().m_npcFaces.FindById("pf_moss"));
    Command(kNewPlayerCommandPreviousFace);
    EXPECT_STREQ(screen->m_face.GetString(), "pf_wren") << "the face that went is still shown";
}

TEST_F(NewPlayerScreenTest, FaceArrowsWithoutPlayerFacesKeepTheFace)
{
    AddFace("npc_guard", false);
    Open();
    for (uint16_t nCommand : {kNewPlayerCommandNextFace, kNewPlayerCommandPreviousFace})
    {
        Command(nCommand);
        EXPECT_STREQ(screen->m_face.GetString(), "bres_head00_raceetherim");
        EXPECT_EQ(screen->m_nFaceIndex, -1);
    }
}

TEST_F(NewPlayerScreenTest, CreateMakesThePlayerOfTheChoicesAndOpensThePlayScreen)
{
    AddFace("pf_ash", true);
    Open();
    Command(kNewPlayerCommandRename);
    screen->m_keyboard.SetText("Wren");
    screen->m_keyboard.OnCommand(kKeyboardAccept);
    Command(kNewPlayerCommandFemale);
    ChooseRace(4);
    ChooseClass(5);
    // The face is picked after the race because choosing a race sets the face too. From index -1
    // one step reaches pf_ash.
    Command(kNewPlayerCommandNextFace);

    CMainGameScreen* pMain = Game().GetMainGameScreen();
    EXPECT_EQ(Command(kNewPlayerCommandCreate), static_cast<int>(kScreenMainGame));
    EXPECT_STREQ(screen->m_progress.m_label.m_text.GetString(), "Loading...");
    EXPECT_EQ(screen->m_progress.m_bar.m_nMaximum, 22);
    EXPECT_EQ(Game().m_pCurrentScreen, pMain);
    EXPECT_EQ(pMain->m_nHandOver1, 1);
    EXPECT_EQ(pMain->m_pHandOver2, nullptr);
    EXPECT_EQ(pMain->m_pHandOver3, nullptr);
    EXPECT_EQ(pMain->m_nHandOver4, 0);
    EXPECT_EQ(screen->m_bReady, 0);

    const CPlayer* pPlayer = Game().GetPlayer();
    EXPECT_STREQ(pPlayer->m_name.GetString(), "Wren");
    EXPECT_EQ(pPlayer->m_nGender, 0);
    EXPECT_EQ(pPlayer->m_nRace, 4);
    EXPECT_STREQ(pPlayer->m_face.GetString(), "pf_ash");
    // Ranger: Accuracy, Light Weapon, Stealth, Heal Magic, Light Armor, Alchemy.
    EXPECT_EQ(std::vector<int>(std::begin(pPlayer->m_primarySkills), std::end(pPlayer->m_primarySkills)),
              (std::vector<int>{7, 2, 20, 8, 5, 16}));
    // The fourteen skills outside the primary six follow in ascending order, so together the two
    // arrays hold each skill from 1 to 20 once.
    EXPECT_EQ(std::vector<int>(std::begin(pPlayer->m_otherSkills), std::end(pPlayer->m_otherSkills)),
              (std::vector<int>{1, 3, 4, 6, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19}));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(NewPlayerScreenTest, OkAndBackGiveTheirCommandsOnRelease)
{
    struct Case
    {
        CGameButton CNewPlayerScreen::*pButton;
        uint32_t nWantScreen;
    };
    for (const Case& c : {Case{&CNewPlayerScreen::m_create, kScreenMainGame},
                          Case{&CNewPlayerScreen::m_back, kScreenMainMenu}})
    {
        Open();
        const CGameButton& button = screen->*c.pButton;
        ASSERT_TRUE(button.IsVisible());
        const int x = button.m_nX + 1;
        const int y = button.m_nY;
        // The pen goes down on the button and then up at the same point. The press alone must not
        // leave the screen; the command is given on release.
        Game().OnPen(x, y, 1, 0);
        EXPECT_EQ(Game().m_pCurrentScreen, screen) << c.nWantScreen;
        Game().OnPen(x, y, 0, 0);
        EXPECT_EQ(Game().m_pCurrentScreen, Game().GetScreen(c.nWantScreen)) << c.nWantScreen;
    }
}

TEST_F(NewPlayerScreenTest, CreateOpensAKeptPlayScreenAfresh)
{
    CMainGameScreen* pMain = Game().GetMainGameScreen();
    pMain->m_bKeepSuspended = 1;
    Open();
    // A screen with m_bKeepSuspended set stays on the stack when another is opened, and this
    // confirms that starting point. Create must then take it off the stack and hand over a fresh
    // start instead of resuming it.
    ASSERT_EQ(Game().m_pScreenStack->IndexOf(pMain), 0);
    Command(kNewPlayerCommandCreate);
    EXPECT_EQ(Game().m_pCurrentScreen, pMain);
    EXPECT_EQ(Game().m_pScreenStack->IndexOf(pMain), -1);
    EXPECT_EQ(pMain->m_nHandOver1, 1);
}

TEST_F(NewPlayerScreenTest, BackGoesToTheMainMenuWithTheHandOverValues)
{
    Game().GetPlayer()->m_name.Assign("Earlier");
    Open();
    Command(kNewPlayerCommandRename);
    screen->m_keyboard.SetText("Wren");
    screen->m_keyboard.OnCommand(kKeyboardAccept);
    // Both fields get values that Back has to overwrite. Left alone, 7 would be handed on and the
    // screen would be kept on the stack.
    screen->m_nHandOver1 = 7;
    screen->m_bKeepSuspended = 1;
    // OnCommand is called directly because Command would also switch screens, and the hand-over
    // values are to be read before that happens.
    EXPECT_EQ(screen->OnCommand(kNewPlayerCommandBack), static_cast<int>(kScreenMainMenu));
    EXPECT_EQ(screen->m_nHandOver1, 1);
    EXPECT_EQ(screen->m_pHandOver2, nullptr);
    EXPECT_EQ(screen->m_pHandOver3, nullptr);
    EXPECT_EQ(screen->m_nHandOver4, 0);
    EXPECT_EQ(screen->m_bKeepSuspended, 0);
    // The name typed on the keyboard reached only the screen; leaving by Back does not touch the
    // game's player.
    EXPECT_STREQ(Game().GetPlayer()->m_name.GetString(), "Earlier");

    Game().SwitchScreen(kScreenMainMenu);
    EXPECT_EQ(Game().m_pCurrentScreen, Game().GetScreen(kScreenMainMenu));
    EXPECT_EQ(Game().m_pCurrentScreen->m_nHandOver1, 1);
    EXPECT_EQ(Game().m_pScreenStack->IndexOf(screen), -1);
}

} // namespace
