#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <cstdint>

class CNpcType;

// Layout form of the training popup and its item keys.
constexpr int kLayoutFormTraining = 4;
constexpr int kTrainingKeyFrame = 19;
constexpr int kTrainingKeyTitle = 16;
constexpr int kTrainingKeyLevel = 20;
constexpr int kTrainingKeyCost = 21;
constexpr int kTrainingKeyGold = 22;
// The buttons' keys are also their commands.
constexpr uint16_t kTrainingCommandTrain = 17;
constexpr uint16_t kTrainingCommandClose = 18;

// A trainer raises one skill of the player for gold, one level at a time, up to the NPC type's limit.
class CTrainingForm : public CGameForm
{
public:
    CTrainingForm() = default;
    ~CTrainingForm() override = default;

    void Setup(CNpcType* pNpcType);
    // Setup again with the same NPC type.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    void CloseForm() override
    {
        CGameForm::CloseForm();
        m_pNpcType = nullptr;
    }

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameLabel m_levelLine;
    CGameLabel m_costLine; // the cost, or why training is not possible
    CGameLabel m_goldLine;
    CGameButton m_trainButton;
    CGameButton m_closeButton;
    CNpcType* m_pNpcType = nullptr;
    int32_t m_nSkill = 0; // 1..20; other values train nothing
    CGameString m_skillName;
    int32_t m_nMaxLevel = 0;
    int32_t m_nCost = 0;     // gold for the next level
    int32_t m_bCanTrain = 0; // the Train button is shown

private:
    // The level, cost and gold lines and the Train button from the player's state.
    void Refresh();
    void Train();
};
