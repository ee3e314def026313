#pragma once
#include "engine/game/GameScreens.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/ProgressForm.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class CPicture;

// Layout form of the main menu and its keys.
constexpr int kMainMenuForm = 3;
constexpr int kMainMenuKeyList = 12;
constexpr int kMainMenuKeyVersion = 15;
constexpr int kMainMenuPictureCount = 4;

// Values of the menu entries.
constexpr int32_t kMenuStartNewGame = 1;
constexpr int32_t kMenuLoadGame = 2;
constexpr int32_t kMenuSaveGame = 3;
constexpr int32_t kMenuExit = 5;
constexpr int32_t kMenuContinueGame = 6;
constexpr int32_t kMenuSettings = 7;
constexpr int32_t kMenuAdditionalWorlds = 8;
constexpr int32_t kMenuCredits = 9;
constexpr int32_t kMenuMoreGames = 18;

// Dialog states of the menu.
constexpr int32_t kMainMenuDialogNone = 0;
constexpr int32_t kMainMenuDialogMessage = 7;

// Screen 9: the main menu. Four pictures, the list of entries and the version; it also shows the
// message that the game left pending for it. An activated entry leads to its screen; the menu stays on the
// screen stack under the screens that come back to it.
class CMainMenuScreen : public CGameScreen
{
public:
    CMainMenuScreen() = default;
    ~CMainMenuScreen() override;

    void Reposition() override { Build(); }
    // A selection only redraws; an activated entry gives the screen to switch to (see Activate).
    int OnCommand(uint16_t nCommand) override;
    // Shows the game's pending message, then the base's handling.
    int OnTimer(uint32_t nTick) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    // Rebuilt, so the entries follow the game and the save slots.
    void Resume() override;

    void Build();
    void ShowMessage(const char* pText, uint32_t nMask);
    // The screen that the entry of the value leads to, 0 when it leads nowhere.
    int Activate(int32_t nEntry);

    uint8_t m_bSavesAvailable = 0; // "Load Game" is offered
    int32_t m_nDialogState = kMainMenuDialogNone;
    CGameImage m_pictures[kMainMenuPictureCount]; // keys 10, 13, 14, 11
    CGameListBox m_entries;
    CGameLabel m_version;
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageBox;
    CProgressForm m_progress; // while "Continue game" loads the autosave
    // Owned; menu pictures 1..4, loaded by Open when missing and kept across Close.
    CPicture* m_apMenuPictures[kMainMenuPictureCount] = {};

protected:
    // The message closed from outside: the menu waits for none.
    void OnChildFormClosed() override { m_nDialogState = kMainMenuDialogNone; }

private:
    void Place(CGameWidget& widget, int nKey);
    void LoadPictures();
    // Whether the play screen has a game under way.
    bool IsGameInPlay() const;
    void ChooseMusic();
    // Hand-over values, keep flag and the screen to switch to.
    int Leave(uint32_t nScreen, int32_t nValue1, bool bKeep);
    // Back to the game in play: resumed from the screen stack, or opened again; 0 without a live game.
    int ReturnToGame();
    // Loads the autosave behind the progress box; a failed load shows a message and stays.
    int LoadAutoSave();
};
