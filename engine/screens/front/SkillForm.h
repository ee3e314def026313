#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/world/AttributeTable.h"

#include <cstdint>

// Layout form of the skill selection and its item keys, which are also the commands.
constexpr int kLayoutFormSkill = 10;
constexpr int kSkillKeyFrame = 19;
constexpr int kSkillKeyTitle = 16;
constexpr int kSkillKeyItemsFrame = 83;
constexpr uint16_t kSkillCommandFirstItem = 63; // skill s gives 62 + s
constexpr uint16_t kSkillCommandLastItem = 82;
constexpr int kSkillKeyDescriptionCaption = 85;
constexpr int kSkillKeyDescription = 84;
constexpr uint16_t kSkillCommandOk = 25;
constexpr uint16_t kSkillCommandBack = 26;

// Offers the twenty skills as items, checks the one selected and shows its description. Ok and back go
// to the parent, which reads m_nSkill on Ok.
class CSkillForm : public CGameForm
{
public:
    CSkillForm() = default;

    // Setup with the form's skill.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;

    // Builds the form with the skill 1..20 selected; another number selects nothing.
    void Setup(int nSkill);
    // The skill of the item command becomes the selection; every other item is unchecked.
    void SelectSkill(int nCommand);
    void ShowDescription();

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameFrame m_itemsFrame;
    CGameBulletItem m_items[kSkillCount]; // skill s at s - 1
    CGameLabel m_descriptionCaption;
    CGameLabel m_description;
    CGameButton m_ok;
    CGameButton m_back;
    int32_t m_itemCommands[kSkillCount + 1] = {}; // entry s: the command of skill s's item; entry 0 is 0
    int32_t m_nSkill = 1;

private:
    void Place(CGameWidget& widget, int nKey);
};
