/*
 * Shows the picture and caption of a voyage until the player continues. Show loads the picture,
 * keeps the texts, lets Setup place the widgets and starts the travel sound. The continue command
 * stops the sound, has the owning screen enter the stored destination and then passes the command
 * on to it. Close releases the picture.
 */
#include "engine/screens/TravelForm.h"

#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"

namespace
{
// The continue button's pictures {normal, pressed, disabled} and the frame around the picture.
constexpr int kUiSlotButtonSet = 144;
constexpr int kUiSlotPictureFrame = 492;
constexpr int kPictureMargin = 4;
constexpr uint32_t kCaptionAlign = 18; // left, centred vertically
constexpr int kCaptionFace = 1;
// 200 in each of the three channels, a light grey.
constexpr uint32_t kCaptionColour = 0xC8C8C8;
constexpr const char* kVoyageSound = "bsnd_shiptravel";
constexpr int kVoyageVolume = 10;

// Gives the address of the first slot, from which a widget reads the slots that follow; 144 leads
// to 144, 145 and 146 for the button.
CPicture* const* UiSlots(const CGame* pGame, int nFirst)
{
    return pGame ? &pGame->m_apUiPictures[nFirst] : nullptr;
}
} // namespace

CTravelForm::CTravelForm() = default;

// Deleting the owned picture needs the complete CPicture type, which is included here.
CTravelForm::~CTravelForm() = default;

void CTravelForm::SetOwner(CMainGameScreen* pOwner)
{
    m_pOwner = pOwner;
    m_pParent = pOwner;
}

void CTravelForm::Show(const char* pCaption, const char* pDestination)
{
    // A second voyage keeps the picture of the first rather than loading another beside it.
    if (!m_pTravelPicture && m_pDataDb)
    {
        auto pPicture = std::make_unique<CPicture>();
        // A failed load leaves the pointer null, so the form appears without a picture and the
        // next Show tries again.
        if (pPicture->LoadFromDatabase(m_pDataDb, kTravelPictureRecord))
            m_pTravelPicture = std::move(pPicture);
    }
    m_bShown = 1;
    m_caption.Assign(pCaption ? pCaption : "");
    m_destination.Assign(pDestination ? pDestination : "");
    // Setup reads the caption, so the text has to be stored before.
    Setup();
    if (m_pOwner)
        m_pOwner->StopGameSounds(1);
    // Started after the owner's sounds are stopped, so that the stop cannot cut it off.
    if (m_pGame)
        m_pGame->m_sounds.PlayLoop(kVoyageSound, kVoyageVolume);
    ResetInputTick();
}

void CTravelForm::Setup()
{
    // The widgets are members used again for each voyage, so the old set is removed before they
    // are placed anew.
    RemoveAllControls();
    SetFormId(kLayoutFormTravel);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    PlaceWidget(m_outerFrame, kLayoutFormTravel, kTravelKeyOuterFrame);
    m_outerFrame.SetFrame(DialogFramePieces(m_pGame), 0, 0, kFrameSidesAll);
    PlaceWidget(m_pictureFrame, kLayoutFormTravel, kTravelKeyPictureFrame);
    m_pictureFrame.SetFrame(DialogFramePieces(m_pGame), 0, 0, kFrameSidesAll);

    // The layout gives the button its place and size, whatever size its pictures have.
    m_button.SetPictureSet(UiSlots(m_pGame, kUiSlotButtonSet), kTravelCommandContinue, 0, 1);
    PlaceWidget(m_button, kLayoutFormTravel, kTravelKeyButton);

    PlaceWidget(m_picture, kLayoutFormTravel, kTravelKeyPicture);
    m_picture.SetPicture(m_pTravelPicture.get(), 0, 1, 1, 0);
    m_picture.SetFrame(UiSlots(m_pGame, kUiSlotPictureFrame), kPictureMargin, kPictureMargin);

    PlaceWidget(m_captionLabel, kLayoutFormTravel, kTravelKeyCaption);
    m_captionLabel.Setup(m_caption.GetString(), kCaptionAlign, kCaptionFace, kCaptionColour, 0);
    Invalidate();
}

void CTravelForm::Close()
{
    RemoveAllControls();
    // The widget holds a plain pointer to the picture and must let go before the picture is
    // deleted.
    m_picture.SetPicture(nullptr, 0, 1, 1, 0);
    m_pTravelPicture.reset();
    m_bShown = 0;
}

void CTravelForm::Draw()
{
    if (m_bShown)
        CGameForm::Draw();
}

int CTravelForm::OnCommand(uint16_t nCommand)
{
    if (nCommand != kTravelCommandContinue)
        return 0;
    if (m_pGame && m_pGame->m_pSoundManager)
        m_pGame->m_pSoundManager->StopSounds();
    if (!m_pOwner)
        return 0;
    // The owner's command closes the form, which keeps the destination until the next voyage.
    m_pOwner->EnterMap(m_destination.GetString(), 0);
    return m_pOwner->OnCommand(kTravelCommandContinue);
}
