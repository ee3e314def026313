/*
 * Runs the screen for a visit to an NPC: Open takes the NPC type, BuildControls turns it into
 * pictures, texts and service buttons, and OnCommand answers the buttons by opening a child form,
 * handing over to another screen or leaving. m_nModalState ties this together, since OnCommand
 * routes a command by the open child before it looks at the button commands, and CloseChild sets
 * the state back to kNpcModalNone. For a hand-over, HandOver fills the hand-over fields and the
 * next screen's number travels back as OnCommand's result.
 */
#include "engine/screens/player/NpcServicesScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/GameFont.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/NpcTypeTable.h"

#include <initializer_list>

namespace
{
constexpr int kNormalPriceLevel = 10; // tenths

// Interface picture slots of the frame sets.
constexpr int kUiSlotHeaderFrame = 24;

constexpr uint32_t kNameAlign = kLabelCentred | kLabelCentredVertically;
constexpr int kNameFace = 1;
constexpr uint32_t kNameColour = 0xBEC8D2;
constexpr uint32_t kWelcomeAlign = kLabelLeft | kLabelCentredVertically;
constexpr uint32_t kWelcomeAlignKind16 = kLabelCentred | kLabelCentredVertically;
constexpr int kWelcomeFace = 2;
constexpr uint32_t kWelcomeColour = 0xC8C8C8;
constexpr const char* kNoWelcome = "- welcome message not found -";

constexpr uint32_t kButtonText = 0xC8C8C8;
constexpr uint32_t kButtonBack = 0x585858;
constexpr uint32_t kButtonPressedText = 0xFFFFFF;
constexpr uint16_t kLeaveHotKey = 1002;

constexpr const char* kDoorCloseSound = "bsnd_cdoorclose";
constexpr int kDoorCloseVolume = 10;
// Goes into the price texts through %c, directly after the amount.
constexpr char kGoldSign = 9;

struct ServiceButton
{
    // One bit of the mask that the NPC type's GetServices returns.
    uint8_t nFlag;
    const char* pCaption;
    uint16_t nCommand;
};
// The services in the order of their places below "Talk".
constexpr ServiceButton kServiceButtons[] = {
    {kNpcServiceShop, "Buy/sell", kNpcCommandBuySell},
    {kNpcServiceTraining, "Training", kNpcCommandTraining},
    {kNpcServiceRepairing, "Repair", kNpcCommandRepair},
    {kNpcServiceEnchanting, "Enchant", kNpcCommandEnchant},
    {kNpcServiceSleep, "Sleep", kNpcCommandSleep},
    {kNpcServiceCards, "Cards", kNpcCommandCards},
};

bool IsKind(int32_t nKind, std::initializer_list<int32_t> kinds)
{
    for (int32_t n : kinds)
        if (n == nKind)
            return true;
    return false;
}

CFramePieces HeaderFramePieces(const CGame* pGame)
{
    return CFramePieces{pGame ? pGame->m_apUiPictures + kUiSlotHeaderFrame : nullptr};
}

} // namespace

// A city-door flag set before attaching is lost here, so it has to be set between Attach and Open,
// which tests it.
void CNpcServicesScreen::Attach(CGame* pGame)
{
    CGameScreen::Attach(pGame);
    m_bCityDoor = 0;
}

void CNpcServicesScreen::Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4)
{
    CGameScreen::Open(nValue1, pValue2, pValue3, nValue4);
    // A state left over from an earlier visit would make OnCommand treat the first button as a
    // command of a child form.
    m_nModalState = kNpcModalNone;
    CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    if (pMain)
        pMain->StopGameSounds(1);
    // Emptied first so that an interior without music does not keep the previous visit's id.
    m_music.Empty();
    // From here on this screen carries the city-door visit, so the conversation screen's flag is
    // cleared.
    if (m_bCityDoor)
        ClearConversationDoorFlag();
    if (m_pGame)
    {
        for (CGameForm* pForm : ServiceForms())
            pForm->Attach(m_pGame);
    }

    // The values arrive untyped and the casts cannot check them: the caller must pass exactly a
    // CNpcType and a CMapObject pointer.
    m_pNpcType = static_cast<CNpcType*>(pValue2);
    m_pNpcObject = static_cast<CMapObject*>(pValue3);
    if (!m_pNpcType)
        DebugHalt("CNpcServicesScreen::Open: no NPC type");
    // An interior id that names no record leaves the animation empty and the screen without music.
    m_pInterior =
        m_pNpcType && m_pGame ? m_pGame->m_interiorPictures.FindById(m_pNpcType->m_pInteriorId) : nullptr;
    if (m_pInterior && m_pInterior->GetMusic())
        m_music.Assign(m_pInterior->GetMusic());
    // m_music has its final value for this visit before the play screen is asked to choose its
    // music again.
    if (pMain)
        pMain->UpdateMusic();

    BuildControls();
    Draw();
    ResetInputTick();
}

void CNpcServicesScreen::Close()
{
    // The animation lets go of the interior record before the screen drops its own pointer to it.
    m_interiorAnimation.SetAnimation(nullptr);
    m_pInterior = nullptr;
    CGameScreen::Close();
}

void CNpcServicesScreen::CloseForm()
{
    CGameScreen::CloseForm();
    for (CGameForm* pForm : ServiceForms())
        pForm->CloseForm();
}

// The one list of child forms that Open attaches and CloseForm closes. A new child form has to be
// added here, and the array size raised, to get both.
std::array<CGameForm*, 6> CNpcServicesScreen::ServiceForms()
{
    return {&m_messageForm,     &m_restForm,        &m_trainingForm,
            &m_enchantItemForm, &m_smithRepairForm, &m_cardSetupForm};
}

// Reads m_pNpcType and m_pInterior, so Open sets both first. Reposition runs it again on a built
// screen, hence the removal of all controls at the start.
void CNpcServicesScreen::BuildControls()
{
    RemoveAllControls();
    SetFormId(kLayoutFormNpcServices);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);
    const int32_t nKind = m_pGame ? m_pGame->m_nDeviceKind : 0;
    const bool bSmall = IsSmallScreenDeviceKind(nKind);
    const CFramePieces outer = bSmall ? InnerFramePieces(m_pGame) : DialogFramePieces(m_pGame);

    Place(m_frames[0], kNpcServicesKeyFrame);
    m_frames[0].SetFrame(outer, 0, 0, kFrameSidesAll);
    Place(m_frames[1], kNpcServicesKeySideFrame);
    m_frames[1].SetFrame(outer, 0, 0, kFrameSideLeft);
    Place(m_frames[2], kNpcServicesKeyLowerFrame);
    // Two separate lists decide pieces and side. Kinds 3 and 17 are in both and get dialog pieces
    // with the bottom side; 10 and 11 get dialog pieces with the top side; 8 and 5 get inner
    // pieces with the bottom side; other kinds get inner pieces with the top side.
    m_frames[2].SetFrame(IsKind(nKind, {10, 11, 3, 17}) ? DialogFramePieces(m_pGame)
                                                        : InnerFramePieces(m_pGame),
                         0, 0, IsKind(nKind, {8, 5, 3, 17}) ? kFrameSideBottom : kFrameSideTop);
    Place(m_frames[3], kNpcServicesKeyHeaderFrame);
    m_frames[3].SetFrame(bSmall ? InnerFramePieces(m_pGame) : HeaderFramePieces(m_pGame), 0, 0,
                         IsKind(nKind, {7, 8, 11, 10, 5, 16}) ? kFrameSideLeft : kFrameSideBottom);
    m_frames[3].m_bKeyed = 1;

    Place(m_face, kNpcServicesKeyFace);
    const char* pFaceId = m_pNpcType ? m_pNpcType->m_pFaceId : nullptr;
    // A type without a face id, null or empty, falls back to the script host's speaker face.
    if (pFaceId && *pFaceId)
        m_face.SetPortrait(pFaceId, 0);
    else if (m_pGame)
        m_face.SetPicture(m_pGame->m_ScriptHost.GetSpeakerFace(), 0);

    Place(m_nameLabel, kNpcServicesKeyName);
    m_nameLabel.Setup(m_pNpcType ? TextOrEmpty(m_pNpcType->m_pName) : "", kNameAlign, kNameFace, kNameColour,
                      0);

    Place(m_interiorAnimation, kNpcServicesKeyInterior);
    m_interiorAnimation.SetAnimation(m_pInterior);

    Place(m_welcomeFrame, kNpcServicesKeyWelcomeFrame);
    m_welcomeFrame.SetFrame(bSmall ? InnerFramePieces(m_pGame) : DialogFramePieces(m_pGame), 0, 0,
                            kFrameSideTop);
    m_welcomeFrame.m_bKeyed = 1;

    Place(m_welcomeLabel, kNpcServicesKeyWelcome);
    // A null and an empty welcome text are treated alike: both show the kNoWelcome text.
    const char* pWelcome = m_pNpcType ? m_pNpcType->m_pInteriorWelcome : nullptr;
    m_welcomeLabel.Setup(pWelcome && *pWelcome ? pWelcome : kNoWelcome,
                         nKind == 16 ? kWelcomeAlignKind16 : kWelcomeAlign, kWelcomeFace, kWelcomeColour, 0);

    PlaceButtons();
    Invalidate();
}

void CNpcServicesScreen::PlaceButtons()
{
    const int32_t nFace = m_pGame && IsLargeScreenDeviceKind(m_pGame->m_nDeviceKind) ? 2 : 1;
    const CBarPieces normal = ButtonBarPieces(m_pGame, false);
    const CBarPieces pressed = ButtonBarPieces(m_pGame, true);
    // The place is both the index into m_buttons and the offset from the first layout key: place 2
    // uses m_buttons[2] and key 298.
    auto setup = [&](int nPlace, const char* pCaption, uint16_t nCommand, uint16_t nHotKey)
    {
        CGameButton& button = m_buttons[nPlace];
        // The pressed bar goes in before the normal one, so the two must not be swapped to match
        // the order of their declarations.
        button.SetBarText(pressed, normal, pCaption, nCommand, nFace, kButtonText, kButtonBack,
                          kButtonPressedText, kButtonBack, nHotKey, 0);
        button.m_bCommandOnPress = 0;
        Place(button, kNpcServicesKeyFirstButton + nPlace);
    };

    int nPlace = 0;
    setup(nPlace++, "Talk", kNpcCommandTalk, 0);
    const uint8_t nServices = m_pNpcType ? m_pNpcType->GetServices() : 0;
    // The last place belongs to "Leave": a service that finds five places taken is not offered.
    for (const ServiceButton& service : kServiceButtons)
    {
        // For an NPC with all six services, "Talk" takes place 0 and the first four services take
        // places 1 to 4. "Sleep" and "Cards" then fail nPlace < 5, and place 5 stays free for
        // "Leave". The table's order therefore decides which services drop out.
        if ((nServices & service.nFlag) && nPlace < kNpcServicesButtonCount - 1)
            setup(nPlace++, service.pCaption, service.nCommand, 0);
    }
    setup(kNpcServicesButtonCount - 1, "Leave", kNpcCommandLeave, kLeaveHotKey);
}

// The factor counts in tenths, and multiplying before dividing keeps them: factor 12 gives 50 * 12
// / 10 = 60, while 12 / 10 taken first would give 1 and a price of 50. Without an NPC type the
// factor is 10, the normal price.
int32_t CNpcServicesScreen::GetRoomPrice() const
{
    const int nFactor = m_pNpcType ? m_pNpcType->GetPriceFactor(m_pGame) : 10;
    const int32_t nPrice = kInnRoomPrice * nFactor / 10;
    return m_pGame ? m_pGame->GetPlayer()->AdjustPrice(nPrice, 1) : nPrice;
}

void CNpcServicesScreen::PlayScreenSound(const char* pSoundId, int nVolume)
{
    if (m_pGame)
        m_pGame->m_sounds.PlaySound(pSoundId, nVolume);
}

// Does not touch m_nModalState, so the caller's state decides where the answer goes: a plain
// message runs under kNpcModalNone, a message about sleeping under kNpcModalSleep. The call is
// qualified because the plain name would find this member instead of the global function.
void CNpcServicesScreen::ShowMessage(const char* pText, uint32_t nMask)
{
    ::ShowMessage(m_pGame, pText, nMask, &m_messageText, &m_messageForm, this);
    Draw();
}

void CNpcServicesScreen::CloseChild()
{
    m_nModalState = kNpcModalNone;
    EndModal();
    Invalidate();
    Draw();
}

void CNpcServicesScreen::ClearConversationDoorFlag()
{
    CGameScreen* pScreen = m_pGame ? m_pGame->GetScreen(kScreenConversation) : nullptr;
    // The cast also covers a missing screen, in which case there is no flag to clear.
    if (auto* pConversation = dynamic_cast<CConversationScreen*>(pScreen))
        pConversation->m_bCityDoor = 0;
}

// Passes the NPC type and its map object on as values 2 and 3, the same positions in which this
// screen's Open receives them.
int CNpcServicesScreen::HandOver(uint32_t nScreen)
{
    m_nHandOver1 = 0;
    m_pHandOver2 = m_pNpcType;
    m_pHandOver3 = m_pNpcObject;
    m_bKeepSuspended = 1;
    return static_cast<int>(nScreen);
}

int CNpcServicesScreen::OnCommand(uint16_t nCommand)
{
    if (m_nModalState == kNpcModalSleep)
    {
        // Anything but the prompt's and the messages' buttons is ignored.
        if (nCommand == kMessageYes)
            RentRoom();
        else if (nCommand == kMessageOk || nCommand == kMessageNo)
            CloseChild();
        return 0;
    }

    switch (m_nModalState)
    {
    case kNpcModalRest:
        EndRest();
        return 0;
    case kNpcModalSmithRepair:
    case kNpcModalEnchant:
    case kNpcModalTraining:
        // Any command of the open form (its close or Ok) closes it.
        CloseChild();
        return 0;
    case kNpcModalCards:
        return OnCardSetupCommand(nCommand);
    default:
        break;
    }

    switch (nCommand)
    {
    // A plain message leaves the state at kNpcModalNone, so its Ok arrives here. Without an open
    // child the command is ignored.
    case kMessageOk:
        if (m_pModal)
            CloseChild();
        return 0;
    case kNpcCommandTalk:
        if (m_bCityDoor)
            ClearConversationDoorFlag();
        return HandOver(kScreenConversation);
    case kNpcCommandBuySell:
        return HandOver(kScreenShop);
    case kNpcCommandEnchant:
        Enchant();
        return 0;
    case kNpcCommandSleep:
        Sleep();
        return 0;
    case kNpcCommandTraining:
        // Each child form is set up with the NPC's data before OpenChild shows it.
        m_trainingForm.Setup(m_pNpcType);
        OpenChild(m_trainingForm, kNpcModalTraining);
        return 0;
    case kNpcCommandRepair:
        m_smithRepairForm.Setup(m_pNpcType ? m_pNpcType->GetPriceFactor(m_pGame) : kNormalPriceLevel);
        OpenChild(m_smithRepairForm, kNpcModalSmithRepair);
        return 0;
    case kNpcCommandCards:
        m_cardSetupForm.Setup(m_pNpcType);
        OpenChild(m_cardSetupForm, kNpcModalCards);
        Draw();
        return 0;
    case kNpcCommandLeave:
        return Leave();
    default:
        return 0;
    }
}

void CNpcServicesScreen::Enchant()
{
    // The refusal comes before any state change, so its Ok is handled as that of a plain message.
    if (m_pGame && !m_pGame->GetPlayer()->HasEnchantableItem())
    {
        ShowMessage("You don't have anything to enchant.", kMessageOk);
        return;
    }
    m_enchantItemForm.Setup(m_pNpcType, 0, 0);
    OpenChild(m_enchantItemForm, kNpcModalEnchant);
}

void CNpcServicesScreen::OpenChild(CGameForm& form, int32_t nModalState)
{
    // The state is set before the form is shown, so that a command from the form already finds its
    // route in OnCommand.
    m_nModalState = nModalState;
    ShowModal(&form);
}

int CNpcServicesScreen::OnCardSetupCommand(uint16_t nCommand)
{
    // The form closes for any command, Play included. This also puts the state back to none, so
    // the money message below runs as a plain message.
    CloseChild();
    if (nCommand != kCardSetupPlay)
        return 0;
    const int nScreen = HandOverToCardGame(*this, m_pGame, m_pNpcType, m_cardSetupForm.m_nBet);
    // A result of 0 is taken as a refusal for lack of money; any other result is the next screen's
    // number and is returned.
    if (!nScreen)
        ShowMessage("You don't have enough money.", kMessageOk);
    return nScreen;
}

void CNpcServicesScreen::Sleep()
{
    if (!m_pGame)
        return;
    // Set before the checks, so the refusals run under kNpcModalSleep as well as the prompt, and
    // OnCommand closes them on Ok. Disease is tested before gold: a diseased player is never
    // offered the room.
    m_nModalState = kNpcModalSleep;
    const CPlayer* pPlayer = m_pGame->GetPlayer();
    const auto nPrice = static_cast<unsigned>(GetRoomPrice());
    CGameString text(10);
    if (pPlayer->IsSeriouslyDiseased())
        ShowMessage("You're seriously diseased - resting would be lethal.", kMessageOk);
    else if (pPlayer->HasGold(static_cast<int32_t>(nPrice)))
    {
        text.Format("Do you want to rent a room for %u%c?", nPrice, kGoldSign);
        ShowMessage(text.GetString(), kMessageYes | kMessageNo);
    }
    else
    {
        text.Format("You don't have enough money to rent a room (%u%c).", nPrice, kGoldSign);
        ShowMessage(text.GetString(), kMessageOk);
    }
}

void CNpcServicesScreen::RentRoom()
{
    CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr;
    // The price is worked out again by the same call that Sleep used for its prompt.
    const int32_t nPrice = GetRoomPrice();
    if (pMain)
        pMain->StopMusic();
    if (m_pGame)
        m_pGame->GetPlayer()->RemoveGold(nPrice, 0);
    m_restForm.Setup(m_pNpcType);
    // Moves the state from kNpcModalSleep to kNpcModalRest, so the next command goes to EndRest.
    // The hours pass once the rest form is open.
    OpenChild(m_restForm, kNpcModalRest);
    if (pMain)
        pMain->PassHours(kInnSleepHours);
    Invalidate();
    Draw();
}

void CNpcServicesScreen::EndRest()
{
    m_restForm.ReleasePictures();
    CloseChild();
    // Brings back the music that RentRoom stopped, after the rest form has gone.
    if (CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pMain->UpdateMusic();
}

int CNpcServicesScreen::Leave()
{
    // The flag decides on the sound, so it is tested before it is cleared.
    if (m_bCityDoor)
        PlayScreenSound(kDoorCloseSound, kDoorCloseVolume);
    m_bCityDoor = 0;
    ClearConversationDoorFlag();
    // The editor's test player dialog that hosts the screen ends; its opener goes back to the play screen.
    if (g_pEditorHost)
        g_pEditorHost->EndTestPlayer(1);
    return 0;
}
