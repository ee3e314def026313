#pragma once
#include "engine/base/NamedRef.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>

// Layout form of the face selection and its item keys, which are also the button commands.
constexpr int kLayoutFormFace = 6;
constexpr int kFaceKeyFrame = 19;
constexpr int kFaceKeyTitle = 35;
constexpr int kFaceKeyPortrait = 36;
constexpr uint16_t kFaceCommandPrevious = 37;
constexpr uint16_t kFaceCommandNext = 38;
constexpr uint16_t kFaceCommandOk = 25;
constexpr uint16_t kFaceCommandCancel = 26;

// Lets the player choose a face for the portrait among the NPC faces marked as player faces. Ok and
// cancel go to the parent form, which reads the choice with GetSelectedFaceId.
class CFaceForm : public CGameForm
{
public:
    CFaceForm() = default;
    ~CFaceForm() override = default;

    // Builds the controls and the sorted face list and selects the player's current face.
    void Setup();
    // Setup again with the same selection.
    void Reposition() override;
    int OnCommand(uint16_t nCommand) override;
    int OnTimer(uint32_t nTick) override;

    // The selected face id; "" when none is selected.
    const char* GetSelectedFaceId() const;

    CGameFrame m_frame;
    CGameLabel m_title;
    CGamePicture m_portrait;
    CGameButton m_previous;
    CGameButton m_next;
    CGameButton m_ok;
    CGameButton m_cancel;
    CStrArray m_faceIds{4};   // ids of the player faces, sorted
    int32_t m_nSelected = -1; // index into m_faceIds; -1 when none

private:
    void CollectFaces();
    // A face that the editor removed meanwhile leaves the list, which is built again keeping the selected
    // face when it is still there: true then, and the command does nothing else.
    bool RebuildIfFaceRemoved();
    void UpdateButtons();
    void ShowPortrait();
};
