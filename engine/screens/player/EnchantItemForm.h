#pragma once
#include "engine/screens/player/EnchantForm.h"
#include "engine/screens/player/RechargeWandForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>
#include <vector>

class CItem;
class CNpcType;

constexpr int kLayoutFormEnchantItem = 25;
// The command the selection passes to its parent when it closes.
constexpr uint16_t kEnchantItemClosed = 279;

// Chooses the item to enchant or the wand to recharge. With an NPC enchanter the player pays in gold and
// may go on with another item; by a spell the player enchants up to 3 x the casting level, or recharges a
// wand at once.
class CEnchantItemForm : public CGameForm
{
public:
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    // Its dialogs close too, and the enchanter and the item are forgotten.
    void CloseForm() override;

    // Closes the dialogs of the last use first.
    void Setup(CNpcType* pEnchanter, int32_t nLevel, int32_t bRecharge);
    void Build();
    void FillList();
    void ShowInfo();

    CNpcType* m_pEnchanter = nullptr;
    CEnchantForm m_enchantForm;
    CRechargeWandForm m_rechargeForm;
    int32_t m_nStorageLimit = 0;
    int32_t m_nLevel = 0;
    int32_t m_bRecharge = 0;
    CItem* m_pSelectedItem = nullptr; // the item last shown in the info panel
    int32_t m_nState = 0; // 0 the list; 1 a dialog; 2 a message; 3 a message, then the form closes

    CGameFrame m_frame;
    CGameFrame m_innerFrame;
    CGameLabel m_title;
    CGameLabel m_itemsLabel;
    CGameListBox m_list;
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    CGameTextPanel m_info;
    CGameLabel m_limitLabel;
    CGameButton m_ok;
    CGameButton m_back;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;

protected:
    // A dialog or message closed from outside: back to the list.
    void OnChildFormClosed() override { m_nState = 0; }

private:
    // The backpack item of the selected row; null without one.
    CItem* SelectedItem() const;
    void Confirm();
    int Leave();
    void ShowMessage(const char* pText);
    void ReapplyWornEffects();

    // The backpack item each row was listed for: the test player dialog may change the backpack under the
    // list.
    std::vector<const CItem*> m_rowItems;
};
