#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/TextPanel.h"

#include <cstdint>

class CItem;
class CItemType;
class CPalette;
class CPicture;

constexpr int kLayoutFormRepair = 5;

// Commands of the repair form.
constexpr uint16_t kRepairItemList = 24;
constexpr uint16_t kRepairRepair = 25;
constexpr uint16_t kRepairBack = 26;
constexpr uint16_t kRepairPreviousHammer = 29;
constexpr uint16_t kRepairNextHammer = 30;
constexpr uint16_t kRepairPageUp = 33;
constexpr uint16_t kRepairPageDown = 34;

// The skill from which a repair is whole at once and wears nothing.
constexpr int kRepairMasterSkill = 120;

// A row of the hammer or the item list.
class CRepairEntry
{
public:
    CItemType* m_pType = nullptr;
    CItem* m_pItem = nullptr;
    CPicture* m_pPicture = nullptr; // hammers only: the base type's inventory picture
    CPalette* m_pPalette = nullptr; // hammers only
    CGameString m_Name{10};         // hammers only: wrapped to the width of the hammer panel
};

// Repairs the damaged items of the backpack with a hammer.
class CRepairForm : public CGameForm
{
public:
    CRepairForm() = default;
    ~CRepairForm() override = default;

    // Builds again (the lists too) and keeps the selected row.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    // Commands of the form's timer are dropped.
    int OnTimer(uint32_t nTick) override;

    // Starts a use of the form with the hammer the player used.
    void Setup(CItem* pHammer);
    // The widgets, then the repair skill and the lists.
    void Build();
    void FillLists();
    void FillItemRows();
    void ShowHammer();
    void StepHammer(int nStep);
    void UpdatePageButtons();
    // One attempt on the selected row's item with the selected hammer.
    void Repair();

    CGameFrame m_frame;
    CGameLabel m_title;
    CGameLabel m_hammerLabel;
    CGameItemSlot m_hammerSlot;
    CGameButton m_previousHammer;
    CGameButton m_nextHammer;
    CGameTextPanel m_hammerPanel;
    CGameLabel m_itemLabel;
    CGameListBox m_itemList; // row i is item entry i
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    CGameButton m_repair;
    CGameButton m_back;
    int32_t m_nRepairSkill = 0; // read when the layout is built
    int32_t m_nSelectedHammer = -1;
    CGameArray<CRepairEntry> m_hammers{4};
    CGameArray<CRepairEntry> m_items{4};

protected:
    // 0..n-1 from the game's generator.
    virtual int Random(int n);

private:
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, kLayoutFormRepair, nKey); }
    // Takes the selected row's entry out and fills the rows again.
    void DropSelectedItem();
};
