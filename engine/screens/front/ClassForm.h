#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"

#include <cstdint>

// Layout form of the class selection and its item keys, which are also the commands.
constexpr int kLayoutFormClass = 9;
constexpr int kClassKeyFrame = 19;
constexpr int kClassKeyTitle = 16;
constexpr int kClassKeyListSide = 55;
constexpr int kClassKeyListFrame = 54;
constexpr uint16_t kClassCommandList = 53;
constexpr int kClassKeySkillsCaption = 56;
constexpr int kClassKeyFirstSkill = 57; // 57..62
constexpr uint16_t kClassCommandOk = 25;
constexpr uint16_t kClassCommandBack = 26;

// Offers the six character classes with the primary skills of the one selected. Ok and back go to the
// parent, which reads m_nClass on Ok.
class CClassForm : public CGameForm
{
public:
    static constexpr int kShownSkillCount = 6;

    CClassForm() = default;

    // Setup again, keeping the selection and the class.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;

    // Builds the form on class 1.
    void Setup();
    void ShowClass();

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameFrame m_listSide;
    CGameFrame m_listFrame;
    CGameListBox m_list;
    CGameLabel m_skillsCaption;
    CGameLabel m_skillNames[kShownSkillCount];
    CGameButton m_ok;
    CGameButton m_back;
    int32_t m_skillsShown[kShownSkillCount] = {};
    int32_t m_nClass = 1;

private:
    void Place(CGameWidget& widget, int nKey);
};
