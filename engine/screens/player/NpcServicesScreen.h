#pragma once
#include "engine/base/GameString.h"
#include "engine/game/GameScreens.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/RestForm.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/ui/AnimationWidgets.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/ui/PictureWidgets.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <cstdint>

class CInteriorPicture;
class CMapObject;
class CNpcType;

// Layout form of the NPC services screen and its item keys.
constexpr int kLayoutFormNpcServices = 30;
constexpr int kNpcServicesKeyFrame = 19;
constexpr int kNpcServicesKeySideFrame = 293;
constexpr int kNpcServicesKeyLowerFrame = 555;
constexpr int kNpcServicesKeyHeaderFrame = 292;
constexpr int kNpcServicesKeyInterior = 295;
constexpr int kNpcServicesKeyFace = 288;
constexpr int kNpcServicesKeyName = 289;
constexpr int kNpcServicesKeyWelcomeFrame = 132;
constexpr int kNpcServicesKeyWelcome = 110;
// The six button places, top to bottom; "Leave" always takes the last.
constexpr int kNpcServicesKeyFirstButton = 296;
constexpr int kNpcServicesButtonCount = 6;

// Commands of the buttons.
constexpr uint16_t kNpcCommandTalk = 256;
constexpr uint16_t kNpcCommandBuySell = 257;
constexpr uint16_t kNpcCommandEnchant = 258;
constexpr uint16_t kNpcCommandRepair = 259;
constexpr uint16_t kNpcCommandTraining = 260;
constexpr uint16_t kNpcCommandLeave = 261;
constexpr uint16_t kNpcCommandSleep = 262;
constexpr uint16_t kNpcCommandCards = 263;

// Modal states: which child form or message is open (1 also covers a plain message).
constexpr int32_t kNpcModalNone = 1;
constexpr int32_t kNpcModalSmithRepair = 2;
constexpr int32_t kNpcModalEnchant = 3;
constexpr int32_t kNpcModalTraining = 4;
constexpr int32_t kNpcModalSleep = 5; // the room prompt or a message about sleeping
constexpr int32_t kNpcModalRest = 6;  // the night at the inn
constexpr int32_t kNpcModalCards = 8;

// The room at an inn: 50 gold at the normal price level, and the hours slept.
constexpr int32_t kInnRoomPrice = 50;
constexpr int kInnSleepHours = 8;

// Screen 3 of the game: the inside of an NPC's place (an animated interior, a welcome text, the NPC's face
// and name) with a column of buttons: "Talk", the NPC's services and "Leave". Left through "Leave" while
// its city-door flag is set, it plays the door's closing sound and clears both screens' flags.
class CNpcServicesScreen : public CGameScreen
{
public:
    CNpcServicesScreen() = default;
    ~CNpcServicesScreen() override = default;

    void Reposition() override { BuildControls(); }
    void Attach(CGame* pGame) override;
    int OnCommand(uint16_t nCommand) override;
    // Value 2 is the NPC type (never null), value 3 its map object, value 4 the map, handed on unchanged.
    void Open(int32_t nValue1, void* pValue2, void* pValue3, int32_t nValue4) override;
    void Close() override;
    // The service forms close too and forget the NPC type they were set up with.
    void CloseForm() override;

    void BuildControls();
    // The room price: 50 gold scaled by the NPC type's price factor, then the player's trading discount.
    int32_t GetRoomPrice() const;
    // The interior's music id; empty when the interior has none.
    const char* GetMusic() const { return m_music.GetString(); }

    int32_t m_nModalState = kNpcModalNone;
    int32_t m_bCityDoor = 0; // the visit began at a city door
    CGameFrame m_frames[4];  // keys 19, 293, 555, 292
    CGameAnimation m_interiorAnimation;
    CGamePicture m_face;
    CGameLabel m_nameLabel;
    CGameFrame m_welcomeFrame;
    CGameLabel m_welcomeLabel;
    CGameButton m_buttons[kNpcServicesButtonCount];
    CNpcType* m_pNpcType = nullptr;
    CMapObject* m_pNpcObject = nullptr;      // handed on to the conversation and the shop
    CInteriorPicture* m_pInterior = nullptr; // null when the NPC type's interior id names no record
    CGameString m_music{CGameString::kDefaultGrowStep};
    CGameTextBox m_messageText;
    CMessageBoxForm m_messageForm;
    CSmithRepairForm m_smithRepairForm;
    CRestForm m_restForm;
    CTrainingForm m_trainingForm;
    CEnchantItemForm m_enchantItemForm;
    CCardSetupForm m_cardSetupForm;

protected:
    // The sound table's play call; tests record it.
    virtual void PlayScreenSound(const char* pSoundId, int nVolume);
    // A service form or message closed from outside: the screen waits for none.
    void OnChildFormClosed() override { m_nModalState = kNpcModalNone; }

private:
    void Place(CGameWidget& widget, int nKey) { PlaceWidget(widget, kLayoutFormNpcServices, nKey); }
    std::array<CGameForm*, 6> ServiceForms();
    void PlaceButtons();
    void ShowMessage(const char* pText, uint32_t nMask);
    // Ends the open child form or message and repaints.
    void CloseChild();
    void ClearConversationDoorFlag();
    int HandOver(uint32_t nScreen);
    void Enchant();
    // Shows the form as the open child in the modal state.
    void OpenChild(CGameForm& form, int32_t nModalState);
    int OnCardSetupCommand(uint16_t nCommand);
    void Sleep();
    void RentRoom();
    // The rest form's Ok: the form goes and the interior's music is chosen again.
    void EndRest();
    int Leave();
};
