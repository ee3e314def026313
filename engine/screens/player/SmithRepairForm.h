#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"

#include <cstdint>
#include <vector>

class CItem;
class CItemType;

// Layout form of the smith's repair popup and its item keys; the keys of the list and the buttons are also
// their commands.
constexpr int kLayoutFormSmithRepair = 29;
constexpr int kSmithKeyFrame = 19;
constexpr int kSmithKeyTitle = 23;
constexpr int kSmithKeyGoldFrame = 294;
constexpr int kSmithKeyGold = 22;
constexpr int kSmithKeyPrompt = 32;
constexpr uint16_t kSmithCommandList = 24;
constexpr uint16_t kSmithCommandRepair = 25;
constexpr uint16_t kSmithCommandClose = 26;
constexpr uint16_t kSmithCommandPageUp = 33;
constexpr uint16_t kSmithCommandPageDown = 34;

// A damaged item of the backpack; the item stays in the backpack.
struct CSmithRepairEntry
{
    CItemType* m_pType = nullptr;
    CItem* m_pItem = nullptr;
};

// A smith repairs the damaged weapons and armour of the backpack to full condition for gold.
class CSmithRepairForm : public CGameForm
{
public:
    CSmithRepairForm() = default;
    ~CSmithRepairForm() override = default;

    // The price factor is in tenths of the normal price (10).
    void Setup(int32_t nPriceFactor);
    // Setup again with the same price factor and selected row.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    int OnTimer(uint32_t nTick) override;

    // The price of bringing the item to its type's maximum condition at the factor, after the player's
    // trading discount; at least 1.
    int32_t GetRepairPrice(const CItem* pItem) const;

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameLabel m_prompt;
    CGameListBox m_list;
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    CGameButton m_repairButton;
    CGameButton m_closeButton;
    int32_t m_nPriceFactor = 10;
    CGameLabel m_goldLine;
    CGameFrame m_goldFrame;
    std::vector<CSmithRepairEntry> m_entries; // in backpack order

protected:
    // The sound table's play call; tests record it.
    virtual void PlayFormSound(const char* pSoundId, int nVolume);

private:
    void Setup(int32_t nPriceFactor, int nSelection);
    void Place(CGameWidget& widget, int nKey) { PlaceWidget(widget, kLayoutFormSmithRepair, nKey); }
    void CollectItems();
    void FillList(int nSelection);
    void UpdatePageButtons();
    void UpdateGold();
    void Repair();
};
