/*
 * Builds the main menu from what is possible at the moment and turns the chosen entry into the
 * next screen. Build looks at the save slots, the running game and the player's m_nHp to decide on
 * the entries; Open and Resume both call it, so the list follows changes made on other screens. A
 * choice goes from OnCommand to Activate and on to Leave, ReturnToGame or LoadAutoSave, which give
 * the screen number to return. While m_nDialogState marks a message as open, the next command only
 * closes it.
 */
#include "engine/screens/front/MainMenuScreen.h"

#include "engine/base/GameArray.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/Surface.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/SaveSlotLoading.h"

namespace
{

// Keys of menu pictures 1..4 and whether each is drawn with the colour key.
constexpr int kPictureKeys[kMainMenuPictureCount] = {10, 13, 14, 11};
constexpr int kPictureKeyed[kMainMenuPictureCount] = {0, 0, 0, 1};
// Goes with kPictureKeys by index. The last record, 3083, gives way to one of the two below on
// small-screen and large-screen device kinds.
constexpr uint16_t kPictureRecords[kMainMenuPictureCount] = {3081, 3080, 3082, 3083};
constexpr uint16_t kSmallKindsFourthPicture = 4036;
constexpr uint16_t kLargeKindsFourthPicture = 4081;

constexpr unsigned kAutoSaveSlot = 0;
constexpr unsigned kFirstSaveSlot = 1;
constexpr unsigned kLastSaveSlot = 20;

// Red sits in the low byte: 0x00FFFF is red 255 with green 255, and the 0x86 at the end of the
// selection bar's value is its red 134.
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kSelectionBar = 0x062A86; // (134, 42, 6)
constexpr const char* kVersion = "1.05";
constexpr int32_t kKindShiftedList = 18;

} // namespace

CMainMenuScreen::~CMainMenuScreen()
{
    for (CPicture*& pPicture : m_apMenuPictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
}

bool CMainMenuScreen::IsGameInPlay() const
{
    const CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    return pMain && pMain->m_bOpened;
}

void CMainMenuScreen::ChooseMusic()
{
    if (CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pMain->UpdateMusic();
}

// Pictures already loaded are kept, so another Open loads just the missing ones and tries a failed
// record again. Until then its pointer stays null, and Build hands that null to the picture
// widget.
void CMainMenuScreen::LoadPictures()
{
    if (!m_pDataDb || !m_pGame)
        return;
    const int32_t nKind = m_pGame->m_nDeviceKind;
    for (int i = 0; i < kMainMenuPictureCount; ++i)
    {
        if (m_apMenuPictures[i])
            continue;
        uint16_t nRecord = kPictureRecords[i];
        if (i == 3 && IsSmallScreenDeviceKind(nKind))
            nRecord = kSmallKindsFourthPicture;
        else if (i == 3 && IsLargeScreenDeviceKind(nKind))
            nRecord = kLargeKindsFourthPicture;
        auto* pPicture = new CPicture;
        if (pPicture->LoadFromDatabase(m_pDataDb, nRecord))
            m_apMenuPictures[i] = pPicture;
        else
            delete pPicture;
    }
}

void CMainMenuScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    LoadPictures();
    m_nDialogState = kMainMenuDialogNone;
    if (m_pGame)
    {
        m_messageBox.Attach(m_pGame);
        m_progress.Attach(m_pGame);
    }
    Build();
    ChooseMusic();
    Invalidate();
    Draw();
    ResetInputTick();
}

// Saves may have been made or deleted on the load and save screen in the meantime, so the entries
// are worked out again.
void CMainMenuScreen::Resume()
{
    Build();
    ChooseMusic();
    Invalidate();
    CGameScreen::Resume();
}

void CMainMenuScreen::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kMainMenuForm, nKey);
}

void CMainMenuScreen::Build()
{
    CSaveManager* pSaves = m_pGame ? m_pGame->m_pSaveManager : nullptr;
    m_bSavesAvailable = 0;
    if (m_pGame && m_pGame->m_Prefs.m_nDontLoadAutoSave)
        m_bSavesAvailable = 1;
    // Stops at the first save found in slots 1..20. The autosave in slot 0 is left out because
    // "Continue game" covers it. With m_nDontLoadAutoSave set no slot is looked at, and "Load
    // Game" is offered in any case.
    for (unsigned nSlot = kFirstSaveSlot; pSaves && !m_bSavesAvailable && nSlot <= kLastSaveSlot; ++nSlot)
        m_bSavesAvailable = pSaves->SaveExists(nSlot) ? 1 : 0;

    RemoveAllControls();
    SetFormId(kMainMenuForm);
    SetBackgroundColor(kBlack);
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;

    for (int i = 0; i < kMainMenuPictureCount; ++i)
    {
        Place(m_pictures[i], kPictureKeys[i]);
        m_pictures[i].SetPicture(m_apMenuPictures[i], kPictureKeyed[i], 0, 1, kBlack);
    }

    Place(m_entries, kMainMenuKeyList);
    if (m_entries.IsPlaced())
    {
        // The list is narrowed by 20 on both sides and moved up by 10, or down by 5 on kind 18
        // (-10 + 15). An item at x 10 with width 200 ends up at x 30 with width 160.
        const int nShift = nKind == kKindShiftedList ? 15 : 0;
        m_entries.SetRect(m_entries.m_nX + 20, m_entries.m_nY - 10 + nShift, m_entries.m_nWidth - 40,
                          m_entries.m_nHeight);
    }
    m_entries.SetFont(2, kYellow, kBlack, nullptr);
    m_entries.m_bBackground = 0;
    m_entries.m_bFrame = 0;
    m_entries.SetShadow(kBlack);
    m_entries.m_bCentred = 1;
    m_entries.SetSelectionColors(kYellow, kSelectionBar);
    if (m_pFont)
    {
        // Select the font before asking for its height, as the row height must fit the font the
        // list draws with.
        m_pFont->SetFont(2, kYellow, kBlack);
        m_entries.m_nRowHeight = m_pFont->GetHeight() + (IsSmallScreenDeviceKind(nKind) ? 2 : 3);
    }
    m_entries.m_bDropSelectionOutside = 1;
    m_entries.m_bActivateOnTap = 1;

    const bool bInPlay = IsGameInPlay();
    const bool bAlive = m_pGame && m_pGame->GetPlayer()->m_nHp != 0;
    // An autosave counts only while no game is in play. A running game whose player has m_nHp 0
    // therefore gets neither "Continue game" nor "Save Game", even if slot 0 holds a save.
    const bool bAutoSave = !bInPlay && pSaves && pSaves->SaveExists(kAutoSaveSlot);
    m_entries.ResetContent();
    if ((bInPlay && bAlive) || bAutoSave)
        m_entries.AddString(kMenuContinueGame, "Continue game");
    if (bInPlay && bAlive)
        m_entries.AddString(kMenuSaveGame, "Save Game");
    if (m_bSavesAvailable)
        m_entries.AddString(kMenuLoadGame, "Load Game");
    m_entries.AddString(kMenuStartNewGame, "Start new game");
    m_entries.AddString(kMenuSettings, "Settings");
    m_entries.AddString(kMenuAdditionalWorlds, "Additional worlds");
    m_entries.AddString(kMenuCredits, "Credits");
    m_entries.AddString(kMenuExit, "Exit");
    m_entries.AddString(kMenuMoreGames, "More Games");
    m_entries.UpdateLayout(0);
    m_entries.SetSelection(-1);

    Place(m_version, kMainMenuKeyVersion);
    CGameString version;
    version.Format("v%s", kVersion);
    m_version.Setup(version.GetString(), 0, 1, kYellow, kBlack);
    m_version.m_bOutline = 1;
}

void CMainMenuScreen::ShowMessage(const char* pText, uint32_t nMask)
{
    ::ShowMessage(m_pGame, pText, nMask, &m_messageText, &m_messageBox, this);
    Draw();
}

int CMainMenuScreen::OnTimer(uint32_t nTick)
{
    if (m_pGame && m_pGame->m_bPendingMessage)
    {
        // Cleared before the message is shown, so one pending text comes up once and not on every
        // timer call.
        m_pGame->m_bPendingMessage = 0;
        m_nDialogState = kMainMenuDialogMessage;
        ShowMessage(m_pGame->m_PendingMessage.GetString(), kMessageOk);
    }
    return CGameScreen::OnTimer(nTick);
}

int CMainMenuScreen::OnCommand(uint16_t nCommand)
{
    if (m_nDialogState == kMainMenuDialogMessage)
    {
        m_nDialogState = kMainMenuDialogNone;
        Invalidate();
        EndModal();
        return kScreenStay;
    }
    if (nCommand != kMainMenuKeyList)
        return kScreenStay;
    // The menu is drawn and refreshed before the entry runs, because Activate may then be busy
    // loading the autosave.
    Invalidate();
    Draw();
    if (m_pSurface)
        m_pSurface->Refresh();
    // A list command with another activation value just redraws the menu.
    return m_entries.m_nActivation == 1 ? Activate(m_entries.GetSelectedValue()) : kScreenStay;
}

int CMainMenuScreen::Activate(int32_t nEntry)
{
    switch (nEntry)
    {
    case kMenuStartNewGame:
        return Leave(kScreenNewPlayer, 0, false);
    case kMenuLoadGame:
        // The second argument arrives as the first value of CLoadSaveScreen::Open, where 1 means
        // loading and 0 saving. The third sets m_bKeepSuspended, here and for settings and worlds,
        // but not for a new game.
        return Leave(kScreenLoadSave, 1, true);
    case kMenuSaveGame:
        return Leave(kScreenLoadSave, 0, true);
    case kMenuContinueGame:
        // Follows the two cases in which Build adds this entry: a running game is returned to,
        // otherwise slot 0 is loaded.
        return IsGameInPlay() ? ReturnToGame() : LoadAutoSave();
    case kMenuSettings:
        return Leave(kScreenSettings, 0, true);
    case kMenuAdditionalWorlds:
        return Leave(kScreenWorlds, 0, true);
    case kMenuExit:
        return ReturnToGame();
    default:
        return kScreenStay;
    }
}

int CMainMenuScreen::Leave(uint32_t nScreen, int32_t nValue1, bool bKeep)
{
    m_nHandOver1 = nValue1;
    m_pHandOver2 = nullptr;
    m_pHandOver3 = nullptr;
    m_nHandOver4 = 0;
    m_bKeepSuspended = bKeep ? 1 : 0;
    return static_cast<int>(nScreen);
}

// Stays in the menu unless a game is in play and the player's m_nHp is not 0.
int CMainMenuScreen::ReturnToGame()
{
    CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (!pMain || !IsGameInPlay() || m_pGame->GetPlayer()->m_nHp == 0)
        return kScreenStay;
    CGameArray<CGameScreen>* pStack = m_pGame->m_pScreenStack;
    const int nCount = pStack ? pStack->GetCount() : 0;
    // The last element is the top of the stack. If the play screen is there, going back is enough
    // and it need not be opened again.
    if (nCount > 0 && pStack->GetAt(nCount - 1) == pMain)
        return Leave(kScreenBack, 0, false);
    // Not on top of the stack: the play screen opens again where the party stands.
    pMain->m_bKeepSuspended = 0;
    // Taken off the stack first, so that opening it again does not leave it there twice.
    if (pStack)
        pStack->Remove(pMain);
    return Leave(kScreenMainGame, 0, false);
}

// After a failed load the menu stays and shows the message; the state set for it lets the next
// command close it. A good load goes to the play screen without keeping the menu.
int CMainMenuScreen::LoadAutoSave()
{
    if (!m_pGame || !m_pGame->m_pSaveManager)
        return kScreenStay;
    if (!LoadSaveSlotWithProgress(*this, m_progress, kAutoSaveSlot))
    {
        m_nDialogState = kMainMenuDialogMessage;
        ShowMessage(kLoadFailedText, kMessageOk);
        return kScreenStay;
    }
    return Leave(kScreenMainGame, 0, false);
}
