/*
 * Steps through the ids of the selectable faces and shows the portrait of the current one. The
 * whole state is the pair m_faceIds and m_nSelected: CollectFaces refills both, and whatever
 * changes them must then call UpdateButtons and ShowPortrait, which only read them. Before a
 * command other than cancel is carried out, the list is checked against the face table and rebuilt
 * if it is stale. The form does not change the player; it only passes OK or cancel to its parent.
 */
#include "engine/screens/player/FaceForm.h"

#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/world/NpcFaceTable.h"

#include <string>

namespace
{
constexpr int kPreviousRecord = 3220;
constexpr int kNextRecord = 3222;
constexpr int kOkRecord = 3324;
constexpr int kCancelRecord = 3224;
constexpr int kDefaultPortraitRecord = 3286;

constexpr int kTitleFace = 2;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kTitleBackground = 0x585858;
constexpr uint32_t kPortraitBackground = 0;

CPicture* const* RecordSlots(const CGame* pGame, int nRecord)
{
    // The result points to the record's picture slots; ShowPortrait uses the first one.
    return pGame ? pGame->FindInterfaceSlots(nRecord) : nullptr;
}

} // namespace

void CFaceForm::Setup()
{
    // Setup also runs again from Reposition, so the controls of the previous build are removed
    // before they are placed anew.
    RemoveAllControls();
    SetFormId(kLayoutFormFace);
    CenterOnScreen();
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    PlaceWidget(m_frame, kLayoutFormFace, kFaceKeyFrame);
    m_frame.SetFrame(DialogOuterFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    PlaceWidget(m_title, kLayoutFormFace, kFaceKeyTitle);
    m_title.Setup("Select player face", kLabelCentred, kTitleFace, kTitleColour, kTitleBackground);
    PlaceWidget(m_portrait, kLayoutFormFace, kFaceKeyPortrait);

    // Has to precede UpdateButtons and ShowPortrait below, which both depend on the list and the
    // index.
    CollectFaces();

    // The arrows are keyed and step on press; OK and cancel are opaque and answer on release.
    auto setupButton = [this](CGameButton& button, int nKey, int nRecord, uint16_t nCommand, bool bArrow)
    {
        PlaceWidget(button, kLayoutFormFace, nKey);
        button.SetPictureSet(RecordSlots(m_pGame, nRecord), nCommand, 0, 0);
        button.m_bKeyed = bArrow ? 1 : 0;
        button.m_bCommandOnPress = bArrow ? 1 : 0;
    };
    setupButton(m_previous, kFaceCommandPrevious, kPreviousRecord, kFaceCommandPrevious, true);
    setupButton(m_next, kFaceCommandNext, kNextRecord, kFaceCommandNext, true);
    setupButton(m_ok, kFaceCommandOk, kOkRecord, kFaceCommandOk, false);
    setupButton(m_cancel, kFaceCommandCancel, kCancelRecord, kFaceCommandCancel, false);

    UpdateButtons();
    ShowPortrait();
    ResetInputTick();
    m_bReady = 1;
    Invalidate();
}

void CFaceForm::CollectFaces()
{
    m_faceIds.RemoveAll();
    m_nSelected = -1;
    if (!m_pGame)
        return;
    m_pGame->m_npcFaces.CopyPlayerFaceIds(m_faceIds);
    // This selects the face the player has now, not the one being looked at, so callers that want
    // to keep the dialog's choice must restore it afterwards.
    m_nSelected = m_faceIds.Find(m_pGame->GetPlayer()->m_face.GetString());
}

void CFaceForm::Reposition()
{
    const int32_t nSelected = m_nSelected;
    Setup();
    // The list is built anew; an index it no longer has selects nothing.
    m_nSelected = nSelected < m_faceIds.GetCount() ? nSelected : -1;
    UpdateButtons();
    ShowPortrait();
}

void CFaceForm::UpdateButtons()
{
    m_previous.Enable(m_nSelected > 0);
    // Without a selection the index is -1: Previous is off, and Next is on as soon as the list has
    // one face, since -1 < 1 - 1. With an empty list both are off.
    m_next.Enable(m_nSelected < m_faceIds.GetCount() - 1);
}

void CFaceForm::ShowPortrait()
{
    if (m_nSelected < 0)
    {
        // Nothing is selected, for example when the player's face is not among the selectable
        // ones, so a default picture stands in.
        CPicture* const* ppDefault = RecordSlots(m_pGame, kDefaultPortraitRecord);
        m_portrait.SetPicturePtr(ppDefault ? *ppDefault : nullptr, kPortraitBackground);
    }
    else
    {
        m_portrait.SetPortrait(GetSelectedFaceId(), kPortraitBackground);
    }
}

const char* CFaceForm::GetSelectedFaceId() const
{
    if (m_nSelected < 0 || m_nSelected >= m_faceIds.GetCount())
        return "";
    const char* pId = m_faceIds.GetAt(m_nSelected);
    return pId ? pId : "";
}

bool CFaceForm::RebuildIfFaceRemoved()
{
    if (!m_pGame || m_pGame->m_npcFaces.NamesOnlyFaces(m_faceIds))
        return false;
    // A copy of the id, because CollectFaces empties the array it comes from. The face is found
    // again by id, as its index may have shifted.
    const std::string selected = GetSelectedFaceId();
    CollectFaces();
    m_nSelected = m_faceIds.Find(selected.c_str());
    UpdateButtons();
    ShowPortrait();
    Invalidate();
    return true;
}

int CFaceForm::OnCommand(uint16_t nCommand)
{
    // Cancel skips the check, so the player can leave even when the list is stale. An OK on a
    // stale list only rebuilds it and does not reach the parent.
    if (nCommand != kFaceCommandCancel && RebuildIfFaceRemoved())
        return 0;
    switch (nCommand)
    {
    case kFaceCommandOk:
    case kFaceCommandCancel:
        return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
    case kFaceCommandPrevious:
    case kFaceCommandNext:
    {
        // The buttons are disabled at the ends; a command that would leave the list changes nothing.
        const int32_t nNew = m_nSelected + (nCommand == kFaceCommandNext ? 1 : -1);
        // From -1, Next selects face 0, while Previous would give -2 and is refused.
        if (nNew >= 0 && nNew < m_faceIds.GetCount())
            m_nSelected = nNew;
        UpdateButtons();
        ShowPortrait();
        return 0;
    }
    default:
        return 0;
    }
}

int CFaceForm::OnTimer(uint32_t nTick)
{
    CGameForm::OnTimer(nTick);
    return 0;
}
