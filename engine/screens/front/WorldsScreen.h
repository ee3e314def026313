#pragma once
#include "engine/game/GameScreens.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/TextBox.h"

#include <cstdint>

class CWorldInfo;

// Layout form of the additional worlds screen and its item keys (each button's key is its command).
constexpr int kLayoutFormWorlds = 47;
constexpr int kWorldsKeyTitle = 16;
constexpr int kWorldsKeyIntro = 656;
constexpr int kWorldsKeyNameHeading = 139;
constexpr int kWorldsKeyTypeHeading = 665;
constexpr int kWorldsKeyEnableHeading = 673;
constexpr int kWorldsKeyDeleteHeading = 681;
constexpr int kWorldsKeyPreviousPage = 689;
constexpr int kWorldsKeyNextPage = 690;
constexpr int kWorldsKeyEmpty = 657;
constexpr int kWorldsKeyOk = 25;
constexpr int kWorldsRowCount = 10;

// The keys of one row's widgets.
struct CWorldsRowKeys
{
    uint16_t m_nName;
    uint16_t m_nType;
    uint16_t m_nEnabledBox;
    uint16_t m_nDisabledBox;
    uint16_t m_nDelete;
};
extern const CWorldsRowKeys kWorldsRowKeys[kWorldsRowCount];

// Screen 15: the additional worlds found in the data folder, paged, each enabled, disabled or deleted.
// Nothing changes while a game is in play.
class CWorldsScreen : public CGameScreen
{
public:
    enum DialogState
    {
        kDialogNone = 0,
        kDialogConfirmDelete = 1,
        kDialogMessage = 2,
    };

    CWorldsScreen() = default;
    ~CWorldsScreen() override = default;

    // Builds again and shows the same page.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;

    void Build();
    void UpdateList();
    void FillRows();
    void UpdatePageButtons();
    void PreviousPage();
    void NextPage();
    void EnableWorld(int nRow);
    void DisableWorld(int nRow);
    void AskDeleteWorld(int nRow);
    void DeleteWorld(int nRow);
    void ShowMessage(const char* pText, uint32_t nMask);

    int32_t m_nDialogState = kDialogNone;
    CGameLabel m_title;
    CGameLabel m_intro;
    CGameLabel m_headings[4]; // name, type, enable, delete
    CGameLabel m_names[kWorldsRowCount];
    CGameLabel m_types[kWorldsRowCount];
    CGameButton m_enabledBoxes[kWorldsRowCount];
    CGameButton m_disabledBoxes[kWorldsRowCount];
    CGameButton m_deleteButtons[kWorldsRowCount];
    CGameButton m_previousPage;
    CGameButton m_nextPage;
    CGameLabel m_empty;
    CGameButton m_ok;
    int32_t m_nPage = 0;
    int32_t m_nRowsPerPage = 0;
    int32_t m_nRowToDelete = 0;
    int32_t m_bEditable = 0; // no game was in play at Open
    CGameTextBox m_textBox;
    CMessageBoxForm m_messageBox;

protected:
    // A question or message closed from outside: the screen waits for none.
    void OnChildFormClosed() override { m_nDialogState = kDialogNone; }

private:
    // Lists the world databases of the data folder, each active unless its world slot is disabled.
    void ScanDataFolder();
    // The entry shown in the row; null when the row shows none.
    CWorldInfo* EntryOfRow(int nRow);
    int EntryCount() const;
    void SetActive(int nRow, bool bActive);
    void DropDialog();
};
