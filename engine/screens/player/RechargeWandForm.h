#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>

class CEffect;
class CItem;
class CNpcType;

constexpr int kLayoutFormRechargeWand = 27;

// An enchanter refills a wand's charges for gold: the wand, its charges, the cost and the player's gold.
class CRechargeWandForm : public CGameForm
{
public:
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    // The enchanter and the wand are forgotten.
    void CloseForm() override;

    void Setup(CNpcType* pEnchanter, CItem* pWand);
    // The gold for filling the wand to its maximum at the enchanter's price factor.
    int32_t ComputeCost() const;

    int32_t m_nState = 0; // 0 idle; 1 a message, back to idle; 2 the result message, the dialog ends after
    int32_t m_nCost = 0;
    CNpcType* m_pEnchanter = nullptr;
    CItem* m_pWand = nullptr;
    CEffect* m_pEntry = nullptr; // the first entry of the wand's own list, else of its type's

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameTextPanel m_info;
    CGameLabel m_costLabel;
    CGameButton m_ok;
    CGameButton m_back;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;

protected:
    // A message closed from outside: the form is idle.
    void OnChildFormClosed() override { m_nState = 0; }

private:
    void ShowMessage(const char* pText);
    void Recharge();
};
