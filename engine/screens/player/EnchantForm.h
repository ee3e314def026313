#pragma once
#include "engine/screens/player/EnchantEffectForm.h"
#include "engine/screens/player/EnchantSpellForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>

class CEffect;
class CEffectList;
class CItem;
class CNpcType;

constexpr int kLayoutFormEnchant = 26;

// Puts the enchantments of one item together against its enchant storage and, with an NPC enchanter,
// their price; on OK the entries become the item's own effect list.
class CEnchantForm : public CGameForm
{
public:
    CEnchantForm();
    ~CEnchantForm() override;

    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    // Its entry dialogs close too, and the enchanter and the item are forgotten.
    void CloseForm() override;

    // pEnchanter is null when the player enchants by a spell.
    void Setup(CNpcType* pEnchanter, CItem* pItem, int32_t nStorageLimit);
    // The storage the entries need and their price; the price with the enchanter's factor.
    void Recalculate();
    void FillList();
    // Only these items can be enchanted: a spellbook, for one, has no entry dialog.
    static bool HasEntryDialog(int nUsage);

    int32_t m_nState = 0; // 0 idle; 1 an entry dialog; 2 a message; 3 the success message, then the end
    CItem* m_pItem = nullptr;
    CNpcType* m_pEnchanter = nullptr;
    int32_t m_nUsage = 0;
    std::unique_ptr<CEffectList> m_pEntries; // handed to the item on OK
    int32_t m_nPrice = 0;
    int32_t m_nAvailable = 0; // may become negative
    int32_t m_nCapacity = 0;
    std::unique_ptr<CEffect> m_pEdited; // the entry being added or modified, out of the list meanwhile
    int32_t m_nEditedIndex = 0;
    int32_t m_bAdding = 0;
    CEnchantSpellForm m_spellForm;
    CEnchantEffectForm m_effectForm;

    CGameFrame m_frame;
    CGameFrame m_innerFrame;
    CGameFrame m_listFrame;
    CGameLabel m_title;
    CGameLabel m_itemLabel;
    CGameLabel m_itemName;
    CGameLabel m_storageLabel;
    CGameLabel m_storage;
    CGameLabel m_priceLabel;
    CGameLabel m_price;
    CGameLabel m_goldLabel;
    CGameLabel m_gold;
    CGameLabel m_entriesLabel;
    CGameListBox m_list;
    CGameButton m_add;
    CGameButton m_modify;
    CGameButton m_remove;
    CGameButton m_ok;
    CGameButton m_back;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;

protected:
    // An entry dialog or message closed from outside: the form waits for none.
    void OnChildFormClosed() override { m_nState = 0; }

private:
    void Build();
    void Add();
    void Modify();
    void Remove();
    void OpenEntryDialog();
    // The open entry dialog's result (25 OK, else cancel).
    void TakeEntryResult(uint16_t nCommand);
    // 1 when the item was enchanted, 0 when refused, -1 when nothing was applied (no entries).
    int Apply();
    void ShowMessage(const char* pText);
    CEffect* TakeSelected();
};
