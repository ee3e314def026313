#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>
#include <string>
#include <vector>

class CItem;

constexpr int kLayoutFormPotion = 20;

// Commands of the potion form; 224 and 225 are also its results to the play screen.
constexpr uint16_t kPotionList = 226;
constexpr uint16_t kPotionPageUp = 222;
constexpr uint16_t kPotionPageDown = 223;
constexpr uint16_t kPotionDrink = 224;
constexpr uint16_t kPotionClose = 225;

// The play screen's popup in which the player picks a potion of the backpack: one row per potion type,
// the best quality first. It drinks nothing itself: it hands 224 (drink) or 225 (close) to its parent.
class CPotionForm : public CGameForm
{
public:
    CPotionForm() = default;
    ~CPotionForm() override = default;

    // Runs Setup.
    void Reposition() override;
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    // Commands of the form's timer are dropped.
    int OnTimer(uint32_t nTick) override;

    // Builds the form in the bottom right corner of the play screen's view and lists the potions, keeping
    // the selected row index (none on the first opening).
    void Setup();
    // The backpack item of the selected row; null without a selection or a usable key.
    CItem* GetSelectedPotion() const;

    CGamePanel m_panel;
    CGameLabel m_title;
    CGameListBox m_list;
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    CGameButton m_drink;
    CGameButton m_close;

private:
    void FillList();
    void UpdatePageButtons();

    // The item type id of each row, so that a row whose potion left the backpack hands out nothing.
    std::vector<std::string> m_rowTypeIds;
};
