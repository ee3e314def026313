#pragma once
#include "engine/base/GameString.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/PictureWidgets.h"

#include <cstdint>
#include <memory>

class CMainGameScreen;
class CPicture;

// Layout form of the ship travel popup and its item keys.
constexpr int kLayoutFormTravel = 21;
constexpr int kTravelKeyOuterFrame = 19;
constexpr int kTravelKeyPicture = 227;
constexpr int kTravelKeyButton = 228;
constexpr int kTravelKeyPictureFrame = 229;
constexpr int kTravelKeyCaption = 230;
// The command of the continue button: the voyage ends at the destination.
constexpr uint16_t kTravelCommandContinue = 228;
// Record of the interface database that shows the ship under way.
constexpr uint16_t kTravelPictureRecord = 3657;

// The popup of a voyage: a picture of the ship, the caption and a continue button. The play screen
// owns it; the button takes the party to the destination and hands the command on to the play screen,
// which closes the popup.
class CTravelForm : public CGameForm
{
public:
    CTravelForm();
    ~CTravelForm() override;

    void SetOwner(CMainGameScreen* pOwner);
    // Loads the picture once, keeps caption and destination, lays the form out and starts the sound of
    // the voyage in place of the game's loops and music.
    void Show(const char* pCaption, const char* pDestination);
    void Setup();
    // Removes the widgets and frees the picture.
    void Close();

    void Reposition() override { Setup(); }
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;

    bool IsShown() const { return m_bShown != 0; }
    const CPicture* GetTravelPicture() const { return m_pTravelPicture.get(); }
    const char* GetDestination() const { return m_destination.GetString(); }

    CGameFrame m_outerFrame;
    CGameFrame m_pictureFrame;
    CGameLabel m_spareLabel; // never placed
    CGameImage m_picture;
    CGameLabel m_captionLabel;
    CGameButton m_button;

private:
    CMainGameScreen* m_pOwner = nullptr;
    std::unique_ptr<CPicture> m_pTravelPicture; // from the first Show until Close
    CGameString m_caption{10};
    CGameString m_destination{10};
    int32_t m_bShown = 0;
};
