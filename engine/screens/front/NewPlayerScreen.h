#pragma once
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
#include "engine/screens/front/ClassForm.h"
#include "engine/screens/front/RaceForm.h"
#include "engine/screens/front/SkillForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/KeyboardForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/ProgressForm.h"

#include <cstdint>

// Layout form of the new player screen and its item keys, which are also the commands.
constexpr int kLayoutFormNewPlayer = 16;
constexpr uint16_t kNewPlayerCommandCreate = 25;
constexpr uint16_t kNewPlayerCommandBack = 26;
constexpr uint16_t kNewPlayerCommandFirstSkill = 57; // slot i gives 57 + i
constexpr uint16_t kNewPlayerCommandLastSkill = 62;
constexpr uint16_t kNewPlayerCommandRename = 141;
constexpr uint16_t kNewPlayerCommandChangeRace = 144;
constexpr uint16_t kNewPlayerCommandFemale = 146;
constexpr uint16_t kNewPlayerCommandMale = 147;
constexpr uint16_t kNewPlayerCommandSelectClass = 151;
constexpr uint16_t kNewPlayerCommandPreviousFace = 153;
constexpr uint16_t kNewPlayerCommandNextFace = 154;

// Which popup is the modal child.
constexpr int32_t kNewPlayerPopupNone = 0;
constexpr int32_t kNewPlayerPopupKeyboard = 1;
constexpr int32_t kNewPlayerPopupRace = 2;
constexpr int32_t kNewPlayerPopupClass = 3;
constexpr int32_t kNewPlayerPopupSkill = 4;

// Screen 10: makes a new player: name, gender, race, class, skills and face. Create gives the player
// what was chosen and switches to the play screen; back goes to the main menu.
class CNewPlayerScreen : public CGameScreen
{
public:
    CNewPlayerScreen() = default;

    // Builds again with the current choices.
    void Reposition() override { Build(); }
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    // Starts from the defaults whatever an earlier visit chose.
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;

    void Build();
    // Class 1..6: its six skills become the primary skills.
    void ApplyClass(int nClass);
    // Heal Magic becomes Undead Magic for the undead race, and the other way round for the others.
    void AdjustSkillsForRace();
    // The skill form's skill goes into the selected slot; a slot that held it takes the slot's old skill.
    void ApplySkillChoice();
    void UpdateSkillItems();

    int32_t m_nPopupState = kNewPlayerPopupNone;
    CProgressForm m_progress;
    CGameString m_name{10};
    CGameString m_raceName{10};
    int32_t m_nGender = 1; // 0 female, 1 male
    int32_t m_nRace = 2;   // 1..5; 1 is the undead race
    int32_t m_primarySkills[kPrimarySkillCount] = {};
    CGameString m_face{10};    // picture id
    int32_t m_nFaceIndex = -1; // in m_faceIds; -1 when the face is not in the list
    CStrArray m_faceIds{4};    // the player faces' ids, sorted
    int32_t m_nSelectedSkillSlot = 0;
    CKeyboardForm m_keyboard;
    CRaceForm m_raceForm;
    CClassForm m_classForm;
    CSkillForm m_skillForm;

    CGameFrame m_frame;
    CGameFrame m_frame551;
    CGameFrame m_frame552;
    CGameFrame m_frame560;
    CGameFrame m_frame561;
    CGameFrame m_frame553;
    CGameLabel m_title;
    CGameLabel m_nameCaption;
    CGameFrame m_nameFrame;
    CGameLabel m_nameLabel;
    CGameButton m_rename;
    CGameLabel m_genderCaption;
    CGameBulletItem m_female;
    CGameBulletItem m_male;
    CGameLabel m_raceCaption;
    CGameLabel m_raceLabel;
    CGameButton m_changeRace;
    CGameLabel m_faceCaption;
    CGamePicture m_facePicture;
    CGameButton m_previousFace;
    CGameButton m_nextFace;
    CGameLabel m_skillsCaption;
    CGameLabel m_classHint;
    CGameButton m_selectClass;
    CGameLabel m_modifyHint;
    CGameBulletItem m_skillItems[kPrimarySkillCount];
    CGameButton m_create;
    CGameButton m_back;

protected:
    // A popup closed from outside: its choice is not taken, and the race pictures go.
    void OnChildFormClosed() override;

private:
    void Place(CGameWidget& widget, int nKey);
    void CollectFaces();
    // A face that the editor removed meanwhile leaves the list, which is built again: true then. The face
    // shown, when it went, gives way to the first face listed.
    bool RebuildIfFaceRemoved();
    void ShowFace();
    // A popup passed a command up: it is closed, and on Ok its choice is taken.
    int EndPopup(uint16_t nCommand);
    void TakeRace();
    int Create();
    // The chosen name, gender, race, face and skills become those of the game's player.
    void ApplyToPlayer();
    void Leave();
};
