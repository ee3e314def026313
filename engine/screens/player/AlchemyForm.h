#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/ItemSlot.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextPanel.h"
#include "engine/world/AlchemyRecipeTable.h"

#include <cstdint>

class CItem;
class CItemType;
class CPalette;
class CPicture;

constexpr int kLayoutFormAlchemy = 38;
constexpr int kAlchemySlotCount = 3;

// Commands of the alchemy form.
constexpr uint16_t kAlchemyCreate = 25;
constexpr uint16_t kAlchemyBack = 26;
constexpr uint16_t kAlchemyPotionList = 226;
constexpr uint16_t kAlchemyPreviousTool = 478;
constexpr uint16_t kAlchemyNextTool = 479;
constexpr uint16_t kAlchemyPreviousIngredient[kAlchemySlotCount] = {482, 486, 490};
constexpr uint16_t kAlchemyNextIngredient[kAlchemySlotCount] = {483, 487, 491};

// What the alchemy form waits for.
constexpr int32_t kAlchemyModalNone = 0;
constexpr int32_t kAlchemyModalConfirm = 1; // the low-skill question is up
constexpr int32_t kAlchemyModalMessage = 2; // a result message is up

// A row of the tool or the ingredient list: one alchemy tool, or every backpack item of one ingredient
// type.
class CAlchemyEntry
{
public:
    CItemType* m_pType = nullptr;
    CItem* m_pItem = nullptr;       // the first backpack item of the entry
    CPicture* m_pPicture = nullptr; // the base type's inventory picture; null when none
    CPalette* m_pPalette = nullptr; // null for the picture's own
    uint16_t m_nCount = 1;
    CGameString m_Name{10}; // wrapped to the width of the first ingredient panel
};

// Mixes potions from the ingredients of the backpack with an alchemy tool.
class CAlchemyForm : public CGameForm
{
public:
    CAlchemyForm() = default;
    ~CAlchemyForm() override = default;

    // Builds again and restores the selected potion and the modal child's place.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;

    // Starts a use of the form with the tool the player used.
    void Setup(CItem* pTool);
    void Build();
    void FillLists();
    void ShowTool();
    void ShowIngredient(int nSlot);
    void StepTool(int nStep);
    void PreviousIngredient(int nSlot);
    void NextIngredient(int nSlot);
    void UpdatePotions();
    void MarkIngredients();
    // With bForced 0 a low skill or an unknown potion asks first.
    void CreatePotion(int bForced);
    // Lists out of date are built again (the test player dialog took an item out of the backpack: every
    // list; the editor removed a recipe: the potions), and true; false when they are up to date.
    bool RebuildOutOfDateLists();
    // The selected potion; null when none.
    CRecipeMatch* SelectedMatch() const;
    // The percent chance of a mix at the skill for a recipe of the minimal level.
    static int SuccessChance(int nMinSkill, int nSkill);

    CGameFrame m_frame;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;
    int32_t m_nModalState = kAlchemyModalNone;
    CGameLabel m_title;
    CGameFrame m_toolFrame;
    CGameLabel m_toolLabel;
    CGameItemSlot m_toolSlot;
    CGameButton m_previousTool;
    CGameButton m_nextTool;
    CGameTextPanel m_toolPanel;
    CGameFrame m_ingredientFrame;
    CGameLabel m_ingredientLabel;
    CGameItemSlot m_ingredientSlots[kAlchemySlotCount];
    CGameButton m_previousIngredient[kAlchemySlotCount];
    CGameButton m_nextIngredient[kAlchemySlotCount];
    CGameTextPanel m_ingredientPanels[kAlchemySlotCount];
    CGameFrame m_potionFrame;
    CGameLabel m_potionLabel;
    CGameListBox m_potionList;
    CGameButton m_ok;
    CGameButton m_back;
    CGameArray<CAlchemyEntry> m_tools{4};
    CGameArray<CAlchemyEntry> m_ingredients{4};
    int32_t m_nSelectedTool = -1;
    int32_t m_nSelectedIngredients[kAlchemySlotCount] = {-1, -1, -1};
    int32_t m_nAlchemySkill = 0; // read at Setup
    CGameArray<CRecipeMatch> m_potions{4};

protected:
    // 0..n-1 from the game's generator.
    virtual int Random(int n);
    // The question or message closed from outside: the form waits for none.
    void OnChildFormClosed() override { m_nModalState = kAlchemyModalNone; }

private:
    bool Place(CGameWidget& widget, int nKey) { return PlaceWidget(widget, kLayoutFormAlchemy, nKey); }
    CItemType* SlotType(int nSlot) const;
    void UpdateToolButtons();
    void UpdateIngredientButtons(int nSlot);
    void Redraw();
};
