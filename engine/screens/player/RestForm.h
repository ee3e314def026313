#pragma once
#include "engine/ui/AnimationWidgets.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/GameForm.h"
#include "engine/ui/LabelWidgets.h"

#include <cstdint>

class CNpcType;
class CPicture;

// Layout form of the rest popup and its item keys.
constexpr int kLayoutFormRest = 1;
constexpr int kRestKeyFire = 1;
constexpr int kRestKeyTitle = 2;
constexpr int kRestKeyHourCount = 3;
constexpr int kRestKeyHoursLabel = 4;
constexpr int kRestKeyOk = 5;
constexpr int kRestKeyInnerFrame = 6;
constexpr int kRestKeyWakeUp = 7;
constexpr int kRestKeyFrame = 19;
// The Ok button's command, handed on to the parent.
constexpr uint16_t kRestCommandOk = 5;
// The frames of the fire, records of the interface database.
constexpr uint16_t kRestFirstFireRecord = 3062;
constexpr int kRestFireFrames = 8;
constexpr int32_t kRestFormHours = 8;

// Eight hours of rest beside a fire, counted one by one, then how the rest went. At an inn (an NPC type
// given) the form serves the inn's food at the end: hit points and mana rise to 125 % of their maxima and
// poison is cured. On the play screen the caller restores the player and says whether it rained.
class CRestForm : public CGameForm
{
public:
    CRestForm() = default;
    ~CRestForm() override;

    // Starts the count at hour 1 with the fire burning; the innkeeper, or null on the play screen.
    void Setup(CNpcType* pNpcType);
    // Rain spoiled the rest; after Setup, which clears it.
    void SetMode(int bRain) { m_bRain = bRain; }
    // Removes the controls, frees the fire pictures and ends the form's active state.
    void ReleasePictures();

    // Rebuilds the controls keeping the hour count, the wake-up text and the Ok button's visibility.
    void Reposition() override;
    void Draw() override;
    int OnCommand(uint16_t nCommand) override;
    int OnTimer(uint32_t nTick) override;
    void CloseForm() override
    {
        CGameForm::CloseForm();
        m_pNpcType = nullptr;
    }

    // Milliseconds between counted hours: 300 with fast animation, else 1000.
    int32_t GetStepTime() const;

    CPicture* m_firePictures[kRestFireFrames] = {}; // owned; null for a missing record
    CNpcType* m_pNpcType = nullptr;
    CGameFrame m_frame;
    CGameFrame m_innerFrame;
    CGameLabel m_title;
    CGameAnimation m_fire;
    CGameLabel m_hourCount;
    CGameLabel m_hoursLabel;
    CGameLabel m_wakeUpText;
    CGameButton m_okButton;
    int32_t m_nHours = 0;     // 1..8 while active
    uint32_t m_nLastStep = 0; // GetNow of the last counted hour
    int32_t m_bRain = 0;

protected:
    // The clock, the fire's loop and stopping every sound; tests stand in for them.
    virtual uint32_t GetNow() const;
    virtual void PlayLoop(const char* pSoundId, int nVolume);
    virtual void StopSounds();

private:
    void Place(CGameWidget& widget, int nKey) { PlaceWidget(widget, kLayoutFormRest, nKey); }
    void BuildControls();
    void ShowHours();
    // The wake-up text, with the inn's benefits at an inn; the Ok button appears.
    void WakeUp();
};
