#pragma once
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

class CMainGameScreen;

// Layout form of the mark and recall popup and its item keys.
constexpr int kLayoutFormMarkRecall = 22;
constexpr int kMarkRecallKeyPanel = 19;
constexpr int kMarkRecallKeyTitle = 16;
// The list's key; the buttons' keys are also their commands.
constexpr uint16_t kMarkRecallList = 233;
constexpr uint16_t kMarkRecallOk = 231;
constexpr uint16_t kMarkRecallCancel = 232;
constexpr uint16_t kMarkRecallPageUp = 234;
constexpr uint16_t kMarkRecallPageDown = 235;

// The popup of the mark and recall spells: one row per position slot of the player. Marking stores the
// party's place in the chosen slot; recalling moves the party to the slot's place. Cancel gives back the
// mana of a spell cast from the spell book. It ends by handing 232 to its parent.
class CMarkRecallForm : public CGameForm
{
public:
    CMarkRecallForm() = default;
    ~CMarkRecallForm() override = default;

    // 1 for the mark spell, 0 for recall.
    void Setup(int bMark);
    // Rebuilds keeping the selected row.
    void Reposition() override;
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;

    // Empties and fills the list, one row per slot, selecting the row or row 0.
    void FillList(int nSelection);

    int32_t m_bMark = 1;
    CGamePanel m_panel;
    CGameLabel m_title;
    CGameListBox m_list;
    CGameButton m_pageUp;
    CGameButton m_pageDown;
    CGameButton m_ok;
    CGameButton m_cancel;

private:
    void BuildControls();
    void UpdatePageButtons();
    // The play screen: the parent when it is one, else the game's.
    CMainGameScreen* GetScreen() const;
    void Confirm();
    void Cancel();
};
