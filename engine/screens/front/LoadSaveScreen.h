#pragma once
#include "engine/game/GameScreens.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/ProgressForm.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class CSaveSlotInfo;

// Layout form of the load and save screen and its keys.
constexpr int kLoadSaveForm = 11;
constexpr int kLoadSaveKeyFrame = 19;
constexpr int kLoadSaveKeyTitle = 16;
constexpr int kLoadSaveKeyOk = 94;
constexpr int kLoadSaveKeyDelete = 95;
constexpr int kLoadSaveKeyBack = 26;
constexpr int kLoadSaveSlotCount = 4;

// Dialog states of the screen.
constexpr int32_t kLoadSaveDialogNone = 0;
constexpr int32_t kLoadSaveDialogOverwrite = 2;
constexpr int32_t kLoadSaveDialogDelete = 3;
constexpr int32_t kLoadSaveDialogSaved = 5;
constexpr int32_t kLoadSaveDialogError = 6;      // a failed save or delete; the screen stays
constexpr int32_t kLoadSaveDialogLoadFailed = 7; // a failed load; the screen leaves for the main menu

// Screen 8: saves the running game into save slots 1..4, loads a game from them and deletes saves. A
// non-zero first hand-over value opens it for loading, 0 for saving.
class CLoadSaveScreen : public CGameScreen
{
public:
    CLoadSaveScreen() = default;
    ~CLoadSaveScreen() override;

    // Builds again and keeps the selection.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    // A pen-down on a slot's frame selects the slot.
    int OnPen(int x, int y, int bDown, int bMove) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;

    void Build();
    void ShowSlot(int nSlot);
    // A slot 0..3 or -1 for none; shows the buttons that apply to it.
    void SelectSlot(int nSlot);
    void ShowMessage(const char* pText, uint32_t nMask);
    // 1 when the game was loaded.
    int LoadSlot();
    void SaveSelected();
    void SaveSlot();
    void AskDelete();
    void DeleteSlot();

    // Save slot of screen slot i.
    static unsigned SaveSlotOf(int nSlot) { return static_cast<unsigned>(nSlot + 1); }

    CProgressForm m_progress;
    int32_t m_bHeadersUnread = 0; // Open found the open flag set and read no headers
    int32_t m_bLoadMode = 0;
    int32_t m_nSelected = -1;
    int32_t m_nDialogState = kLoadSaveDialogNone;
    CSaveSlotInfo* m_apHeaders[kLoadSaveSlotCount] = {}; // owned; null for an empty or unreadable slot
    CGameFrame m_frame;
    CGameLabel m_title;
    CGameFrame m_slotFrames[kLoadSaveSlotCount]; // keys 96..99
    CGameImage m_slotImages[kLoadSaveSlotCount]; // keys 86, 88, 90, 92
    CGameLabel m_slotLabels[kLoadSaveSlotCount]; // keys 87, 89, 91, 93
    CGameButton m_okButton;
    CGameButton m_deleteButton;
    CGameButton m_backButton;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageBox;
    // Set by Open and cleared by Close; kept in memory only.
    int32_t m_bOpenFlag = 0;

protected:
    // A question or message closed from outside: the screen waits for none.
    void OnChildFormClosed() override { m_nDialogState = kLoadSaveDialogNone; }

private:
    void DeleteHeader(int nSlot);
    void ReadHeader(int nSlot);
    bool HasHeader(int nSlot) const;
    void Place(CGameWidget& widget, int nKey);
    void CloseMessage();
};
