/*
 * Runs a screen of four save slots: the player picks one, then saves into it, loads it or deletes
 * it. Open fetches the slot headers, Build lays out the widgets, and SelectSlot sets colours and
 * buttons from m_nSelected and m_apHeaders. OnCommand uses m_nDialogState to tell which question
 * or message a command answers, so that state is set before the message is shown. After a save or
 * delete the header is brought up to date before ShowSlot and SelectSlot run, since both read it.
 */
#include "engine/screens/front/LoadSaveScreen.h"

#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/SaveSlotLoading.h"
#include "engine/ui/FrameHelpers.h"

namespace
{

// One index in these three tables is one screen slot: slot 1 has frame 97, image 88 and label 89.
constexpr int kSlotFrameKeys[kLoadSaveSlotCount] = {96, 97, 98, 99};
constexpr int kSlotImageKeys[kLoadSaveSlotCount] = {86, 88, 90, 92};
constexpr int kSlotLabelKeys[kLoadSaveSlotCount] = {87, 89, 91, 93};

constexpr int kOkPictures = 3324;
constexpr int kDeletePictures = 3326;
constexpr int kBackPictures = 3224;

constexpr uint32_t kGrey = 0xC8C8C8;
constexpr uint32_t kDark = 0x161616;
constexpr uint32_t kBlack = 0;

constexpr const char* kEmptySlotText = "- empty -";
constexpr const char* kUnknownSlotText = "UNKNOWN";
constexpr const char* kOverwriteQuestion = "Do you want to overwrite this saved game?";
constexpr const char* kDeleteQuestion = "Do you want to physically remove this saved game?";
constexpr const char* kSavedText = "The game has been saved.";
constexpr const char* kSaveFailedText = "The game could not be saved.";
constexpr const char* kDeleteFailedText = "The saved game could not be removed.";

constexpr int32_t kKeyboardSmallKind = 16;

} // namespace

CLoadSaveScreen::~CLoadSaveScreen()
{
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
        DeleteHeader(i);
}

// Gives false for -1, so m_nSelected can be passed without a check when nothing is selected.
bool CLoadSaveScreen::HasHeader(int nSlot) const
{
    return nSlot >= 0 && nSlot < kLoadSaveSlotCount && m_apHeaders[nSlot] != nullptr;
}

// Also fine for a slot without a header, as deleting null does nothing. The index itself is not
// checked and must be 0..3.
void CLoadSaveScreen::DeleteHeader(int nSlot)
{
    // The image shows the header's thumbnail: it must not point into a deleted header.
    m_slotImages[nSlot].SetImage(nullptr, 0, 0);
    delete m_apHeaders[nSlot];
    m_apHeaders[nSlot] = nullptr;
}

// The screen owns what ReadSlotInfo returns, so the old header is deleted before the pointer is
// replaced. A header marked m_bUnusable is dropped at once, and the slot then counts as one
// without a header.
void CLoadSaveScreen::ReadHeader(int nSlot)
{
    DeleteHeader(nSlot);
    CSaveSlotInfo* pHeader = m_pGame && m_pGame->m_pSaveManager
                                 ? m_pGame->m_pSaveManager->ReadSlotInfo(SaveSlotOf(nSlot))
                                 : nullptr;
    if (pHeader && pHeader->m_bUnusable)
    {
        delete pHeader;
        pHeader = nullptr;
    }
    m_apHeaders[nSlot] = pHeader;
}

void CLoadSaveScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    // The flag has to be read before it is set. After a Close it is 0 and the headers are read; a
    // second Open without a Close finds 1, and the slots then show "UNKNOWN".
    m_bHeadersUnread = m_bOpenFlag;
    m_bOpenFlag = 1;
    // Set ahead of Build, which picks the title by it, and of SelectSlot, which picks the buttons
    // by it.
    m_bLoadMode = nValue1;
    m_nSelected = -1;
    if (m_pGame)
    {
        m_progress.Attach(m_pGame);
        m_messageBox.Attach(m_pGame);
    }
    m_nDialogState = kLoadSaveDialogNone;
    // Unread headers leave every slot unknown.
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
    {
        if (m_bHeadersUnread)
            DeleteHeader(i);
        else
            ReadHeader(i);
    }
    Build();
    // Build does not hide any button, so this call takes OK and delete away until a slot is
    // picked.
    SelectSlot(-1);
    Draw();
    ResetInputTick();
}

void CLoadSaveScreen::Close()
{
    // The headers are deleted here, so the next Open must read them again, which it does only when
    // this flag is 0.
    m_bOpenFlag = 0;
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
        DeleteHeader(i);
    CGameScreen::Close();
}

// Build gives the labels their unselected colours, so the selection has to be applied again
// afterwards.
void CLoadSaveScreen::Reposition()
{
    Build();
    SelectSlot(m_nSelected);
}

void CLoadSaveScreen::Place(CGameWidget& widget, int nKey)
{
    PlaceWidget(widget, kLoadSaveForm, nKey);
}

void CLoadSaveScreen::Build()
{
    RemoveAllControls();
    SetFormId(kLoadSaveForm);
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    auto slots = [this](int nRecord) { return m_pGame ? m_pGame->FindInterfaceSlots(nRecord) : nullptr; };
    if (m_pGame && m_pGame->m_pFormBackground)
        SetBackgroundPicture(m_pGame->m_pFormBackground);

    Place(m_frame, kLoadSaveKeyFrame);
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    Place(m_title, kLoadSaveKeyTitle);
    m_title.Setup(m_bLoadMode ? "Load a game" : "Save a game", kLabelLeft, 2, kGrey, kDark);

    const uint32_t nSlotAlign =
        (nKind == kKeyboardSmallKind ? kLabelCentred : kLabelLeft) | kLabelCentredVertically;
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
    {
        Place(m_slotFrames[i], kSlotFrameKeys[i]);
        m_slotFrames[i].SetFrame(InnerFramePieces(m_pGame), 0, 0, kFrameSidesAll);
        m_slotFrames[i].m_bKeyed = 1;
        Place(m_slotImages[i], kSlotImageKeys[i]);
        Place(m_slotLabels[i], kSlotLabelKeys[i]);
        m_slotLabels[i].Setup("", nSlotAlign, 1, kGrey, kBlack);
        // A selected slot's dark text needs its grey field: the screen's background picture is dark.
        m_slotLabels[i].m_bFilled = 1;
        // Has to follow Setup, which puts an empty text into the label.
        ShowSlot(i);
    }

    struct ButtonSpec
    {
        CGameButton* pButton;
        int nKey;
        int nPictures;
    };
    for (const ButtonSpec& button : {ButtonSpec{&m_okButton, kLoadSaveKeyOk, kOkPictures},
                                     ButtonSpec{&m_deleteButton, kLoadSaveKeyDelete, kDeletePictures},
                                     ButtonSpec{&m_backButton, kLoadSaveKeyBack, kBackPictures}})
    {
        Place(*button.pButton, button.nKey);
        // The layout key is passed along as the button's command number: OnCommand switches on the
        // same constants.
        button.pButton->SetPictureSet(slots(button.nPictures), static_cast<uint32_t>(button.nKey), 0, 0);
        button.pButton->m_bCommandOnPress = 0;
    }
    Invalidate();
}

void CLoadSaveScreen::ShowSlot(int nSlot)
{
    if (nSlot < 0 || nSlot >= kLoadSaveSlotCount)
        return;
    CGameImage& image = m_slotImages[nSlot];
    CGameLabel& label = m_slotLabels[nSlot];
    if (const CSaveSlotInfo* pHeader = m_apHeaders[nSlot])
    {
        image.SetImage(pHeader->m_pThumbnail, pHeader->m_nThumbnailWidth, pHeader->m_nThumbnailHeight);
        CGameString text;
        // A map named "Keep" with the description "Level 3" gives "Keep\rLevel 3".
        text.Format("%s\r%s", pHeader->m_MapName.GetString(), pHeader->m_Description.GetString());
        label.SetText(text.GetString());
    }
    else
    {
        image.SetImage(nullptr, 0, 0);
        label.SetText(m_bHeadersUnread ? kUnknownSlotText : kEmptySlotText);
    }
}

void CLoadSaveScreen::SelectSlot(int nSlot)
{
    // An index outside 0..3 becomes -1, which matches no slot in the loop, so all four get the
    // unselected colours.
    m_nSelected = nSlot >= 0 && nSlot < kLoadSaveSlotCount ? nSlot : -1;
    for (int i = 0; i < kLoadSaveSlotCount; ++i)
    {
        const bool bSelected = i == m_nSelected;
        CGameImage& image = m_slotImages[i];
        image.m_bBackgroundOn = 1;
        image.m_nBackgroundColor = bSelected ? kGrey : kBlack;
        image.Invalidate();
        CGameLabel& label = m_slotLabels[i];
        label.m_nTextColor = bSelected ? kDark : kGrey;
        label.m_nBackgroundColor = bSelected ? kGrey : kBlack;
        label.Invalidate();
    }
    // OK needs a selected slot and, for loading, a header as well; delete needs a header in both
    // modes. An empty slot picked while saving therefore shows OK alone, and while loading it
    // shows neither.
    const bool bHeader = HasHeader(m_nSelected);
    if (m_nSelected < 0 || (m_bLoadMode && !bHeader))
    {
        m_okButton.Hide();
        m_deleteButton.Hide();
    }
    else
    {
        m_okButton.Show(1);
        m_deleteButton.Show(bHeader ? 1 : 0);
    }
    // Comes last because it overrides the hiding above. With unread headers a missing header does
    // not mean an empty slot, so a load may still be tried; delete stays hidden.
    if (m_nSelected >= 0 && m_bHeadersUnread)
        m_okButton.Show(1);
    Invalidate();
}

// The member hides the free function of the same name, hence the leading :: in the call. Set
// m_nDialogState before calling, or the player's answer is taken for an ordinary command.
void CLoadSaveScreen::ShowMessage(const char* pText, uint32_t nMask)
{
    ::ShowMessage(m_pGame, pText, nMask, &m_messageText, &m_messageBox, this);
    Draw();
}

void CLoadSaveScreen::CloseMessage()
{
    EndModal();
    Invalidate();
}

// Slots cannot be changed while a message is up, so an answer applies to the slot it was asked
// about. A pen-down outside the slot frames keeps the selection, which lets OK and delete act on
// it. The base class gets the event in each case.
int CLoadSaveScreen::OnPen(int x, int y, int bDown, int bMove)
{
    if (!m_pModal && bDown && !bMove)
    {
        for (int i = 0; i < kLoadSaveSlotCount; ++i)
        {
            if (m_slotFrames[i].IsPlaced() && m_slotFrames[i].Contains(x, y))
            {
                SelectSlot(i);
                break;
            }
        }
    }
    return CGameScreen::OnPen(x, y, bDown, bMove);
}

int CLoadSaveScreen::OnCommand(uint16_t nCommand)
{
    switch (m_nDialogState)
    {
    case kLoadSaveDialogNone:
        switch (nCommand)
        {
        case kLoadSaveKeyBack:
            return kScreenBack;
        case kLoadSaveKeyOk:
            if (m_nSelected < 0)
                return kScreenStay;
            if (m_bLoadMode)
            {
                Invalidate();
                return LoadSlot() ? kScreenMainGame : kScreenStay;
            }
            SaveSelected();
            return kScreenStay;
        case kLoadSaveKeyDelete:
            if (HasHeader(m_nSelected))
                AskDelete();
            return kScreenStay;
        default:
            return kScreenStay;
        }
    case kLoadSaveDialogOverwrite:
    case kLoadSaveDialogDelete:
    {
        // The state is copied and reset before acting, because SaveSlot and DeleteSlot may set a
        // new one for a message of their own; a reset after them would wipe it out. An answer
        // other than yes just closes the question.
        const int32_t nState = m_nDialogState;
        m_nDialogState = kLoadSaveDialogNone;
        CloseMessage();
        if (nCommand == kMessageYes)
        {
            if (nState == kLoadSaveDialogOverwrite)
                SaveSlot();
            else
                DeleteSlot();
        }
        return kScreenStay;
    }
    case kLoadSaveDialogSaved:
        return kScreenBack;
    case kLoadSaveDialogError:
        m_nDialogState = kLoadSaveDialogNone;
        CloseMessage();
        return kScreenStay;
    case kLoadSaveDialogLoadFailed:
        // The screens below were closed for the load: the main menu is where the player goes on.
        m_nDialogState = kLoadSaveDialogNone;
        CloseMessage();
        m_nHandOver1 = 0;
        m_pHandOver2 = nullptr;
        m_pHandOver3 = nullptr;
        m_nHandOver4 = 0;
        return kScreenMainMenu;
    default:
        return kScreenStay;
    }
}

void CLoadSaveScreen::SaveSelected()
{
    if (HasHeader(m_nSelected))
    {
        m_nDialogState = kLoadSaveDialogOverwrite;
        ShowMessage(kOverwriteQuestion, kMessageYes | kMessageNo);
    }
    else
        SaveSlot();
}

// The slot is read back whether or not the save worked, so its label and buttons show what it
// holds now. After a good save the delete button appears as well, since there is a header again.
// Without a save manager the result is 0 and the failure message comes up.
void CLoadSaveScreen::SaveSlot()
{
    if (m_nSelected < 0)
        return;
    const int nSlot = m_nSelected;
    DeleteHeader(nSlot);
    const int nSaved =
        m_pGame && m_pGame->m_pSaveManager ? m_pGame->m_pSaveManager->SaveGame(SaveSlotOf(nSlot)) : 0;
    ReadHeader(nSlot);
    ShowSlot(nSlot);
    SelectSlot(nSlot);
    Invalidate();
    Draw();
    if (nSaved)
    {
        m_nDialogState = kLoadSaveDialogSaved;
        ShowMessage(kSavedText, kMessageOk);
    }
    else
    {
        m_nDialogState = kLoadSaveDialogError;
        ShowMessage(kSaveFailedText, kMessageOk);
    }
}

void CLoadSaveScreen::AskDelete()
{
    m_nDialogState = kLoadSaveDialogDelete;
    ShowMessage(kDeleteQuestion, kMessageYes | kMessageNo);
}

// A successful delete shows no message: the header stays null, so the thumbnail disappears and the
// delete button is hidden. Without a save manager it counts as failed.
void CLoadSaveScreen::DeleteSlot()
{
    if (m_nSelected < 0)
        return;
    const int nSlot = m_nSelected;
    DeleteHeader(nSlot);
    const int nDeleted =
        m_pGame && m_pGame->m_pSaveManager ? m_pGame->m_pSaveManager->DeleteSave(SaveSlotOf(nSlot)) : 0;
    // A save that could not be removed is still there and is shown again.
    if (!nDeleted)
        ReadHeader(nSlot);
    ShowSlot(nSlot);
    SelectSlot(nSlot);
    Invalidate();
    if (!nDeleted)
    {
        m_nDialogState = kLoadSaveDialogError;
        ShowMessage(kDeleteFailedText, kMessageOk);
    }
}

// Without a save manager or a selection it returns 0 and shows nothing, and the screen stays.
// After a failed load the state set here makes the next command lead to the main menu.
int CLoadSaveScreen::LoadSlot()
{
    if (!m_pGame || !m_pGame->m_pSaveManager || m_nSelected < 0)
        return 0;
    // Screen slots 0..3 become save slots 1..4. Save slot 0, which the main menu loads for
    // "Continue game", cannot be reached from here.
    if (!LoadSaveSlotWithProgress(*this, m_progress, SaveSlotOf(m_nSelected)))
    {
        m_nDialogState = kLoadSaveDialogLoadFailed;
        ShowMessage(kLoadFailedText, kMessageOk);
        return 0;
    }
    m_nHandOver1 = 0;
    return 1;
}
