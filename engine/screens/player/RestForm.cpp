/*
 * Shows eight hours of rest passing beside a burning fire and then the wake-up message. Setup
 * starts at hour 1, OnTimer raises the hour whenever the step time has passed, and reaching the
 * last hour calls WakeUp, which fills in the text and shows the Ok button. Ok stops the sounds and
 * passes its command to the parent. The hour and the time of the last step are kept outside the
 * controls, so these can be rebuilt in the middle of a rest.
 */
#include "engine/screens/player/RestForm.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SoundManager.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/EffectList.h"
#include "engine/world/NpcTypeTable.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kOkRecord = 3324;
constexpr int kInnerFrameRecord = 3190;

constexpr int kTitleFace = 2;
constexpr int kWakeUpFace = 1;
constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kCountColour = 0x50A0A0;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kWakeUpAlign = kLabelCentred | kLabelCentredVertically;

constexpr int kFirePeriod = 200;
constexpr int32_t kStepTime = 1000;
constexpr int32_t kFastStepTime = 300;
constexpr const char* kFireSound = "bsnd_fire";
constexpr int kFireVolume = 6;

// The inn's food lifts hit points and mana to 5/4 of their maxima.
int InnLevel(int nMax)
{
    // Widened before the multiplication so that it cannot overflow, then limited to 0..65535. A
    // maximum of 90 gives 450 / 4 = 112, the fraction being dropped.
    return static_cast<int>(std::clamp<int64_t>(int64_t{nMax} * 5 / 4, 0, UINT16_MAX));
}
} // namespace

CRestForm::~CRestForm()
{
    for (CPicture*& pPicture : m_firePictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
}

uint32_t CRestForm::GetNow() const
{
    return GetTicks();
}

void CRestForm::PlayLoop(const char* pSoundId, int nVolume)
{
    if (m_pGame)
        m_pGame->m_sounds.PlayLoop(pSoundId, nVolume);
}

void CRestForm::StopSounds()
{
    if (m_pGame && m_pGame->m_pSoundManager)
        m_pGame->m_pSoundManager->StopSounds();
}

int32_t CRestForm::GetStepTime() const
{
    return m_pGame && m_pGame->m_Prefs.m_nFastAnim ? kFastStepTime : kStepTime;
}

// The hour count and the wake-up text come out blank, so a caller has to fill them in again and
// set whether Ok is shown.
void CRestForm::BuildControls()
{
    RemoveAllControls();
    SetFormId(kLayoutFormRest);
    SetBackgroundPicture(m_pGame ? m_pGame->m_pFormBackground : nullptr);

    const bool bSmall = m_pGame && IsSmallScreenDeviceKind(m_pGame->m_nDeviceKind);
    const CFramePieces pieces = bSmall && m_pGame
                                    ? CFramePieces{m_pGame->FindInterfaceSlots(kInnerFrameRecord)}
                                    : DialogFramePieces(m_pGame);
    Place(m_frame, kRestKeyFrame);
    m_frame.SetFrame(pieces, 0, 0, kFrameSidesAll);
    Place(m_innerFrame, kRestKeyInnerFrame);
    m_innerFrame.SetFrame(pieces, 0, 0, kFrameSidesAll);
    m_innerFrame.m_bKeyed = 1;
    Place(m_title, kRestKeyTitle);
    m_title.Setup("Resting...", kLabelCentred, kTitleFace, kTitleColour, 0);
    Place(m_hourCount, kRestKeyHourCount);
    m_hourCount.Setup("", kLabelCentred, kTitleFace, kCountColour, 0);
    Place(m_hoursLabel, kRestKeyHoursLabel);
    m_hoursLabel.Setup("hours", kLabelLeft, kTitleFace, kTextColour, 0);
    Place(m_wakeUpText, kRestKeyWakeUp);
    m_wakeUpText.Setup("", kWakeUpAlign, kWakeUpFace, kTextColour, 0);
    Place(m_okButton, kRestKeyOk);
    m_okButton.SetPictureSet(m_pGame ? m_pGame->FindInterfaceSlots(kOkRecord) : nullptr, kRestCommandOk, 0,
                             0);
    Place(m_fire, kRestKeyFire);
    m_fire.SetFrames(m_firePictures, kRestFireFrames, kFirePeriod);
    Invalidate();
}

void CRestForm::Setup(CNpcType* pNpcType)
{
    for (int i = 0; i < kRestFireFrames; ++i)
    {
        // Pictures already loaded are kept for the next opening. Only empty slots are read, and a
        // record that fails to load leaves its slot null.
        if (m_firePictures[i] || !m_pDataDb)
            continue;
        auto* pPicture = new CPicture;
        if (pPicture->LoadFromDatabase(m_pDataDb, static_cast<uint16_t>(kRestFirstFireRecord + i)))
            m_firePictures[i] = pPicture;
        else
            delete pPicture;
    }
    m_bReady = 1;
    BuildControls();
    m_pNpcType = pNpcType;
    m_bRain = 0;
    // The play screen's sounds are stopped before the fire's loop starts below, so that the loop
    // is not stopped with them.
    if (CMainGameScreen* pMain = m_pGame ? m_pGame->GetMainGameScreen() : nullptr)
        pMain->StopGameSounds(1);
    m_nHours = 1;
    // Hour 1 is on show at once, so seven steps remain: a little over 7 seconds at 1000 ms each,
    // or 2.1 seconds with fast animation.
    m_nLastStep = GetNow();
    ShowHours();
    PlayLoop(kFireSound, kFireVolume);
    m_wakeUpText.SetText("");
    m_okButton.Hide();
    ResetInputTick();
}

// The controls and the animation let go of the pictures before these are deleted. Clearing
// m_bReady also halts the count in OnTimer and makes Reposition do nothing until the next Setup,
// which loads the pictures again.
void CRestForm::ReleasePictures()
{
    RemoveAllControls();
    m_fire.SetFrames(nullptr, 0, kFirePeriod);
    for (CPicture*& pPicture : m_firePictures)
    {
        delete pPicture;
        pPicture = nullptr;
    }
    m_bReady = 0;
}

void CRestForm::ShowHours()
{
    CGameString text(10);
    text.Format("%u", static_cast<unsigned>(m_nHours));
    m_hourCount.SetText(text.GetString());
    m_hoursLabel.SetText(m_nHours == 1 ? "hour" : "hours");
}

// At an inn the form itself changes the player; otherwise it only picks the text by m_bRain.
// Without a player the inn's message still appears, but without the poison line.
void CRestForm::WakeUp()
{
    CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    CGameString text(10);
    if (m_pNpcType)
    {
        text.Format("As you wake up, %s serves delicious food and water.\r",
                    TextOrEmpty(m_pNpcType->m_pName));
        text.Append("You feel you're fully rested.\r(hp and sp are increased for a while).\r");
        if (pPlayer)
        {
            pPlayer->SetHp(InnLevel(pPlayer->GetMaxHp()), 0);
            pPlayer->SetMana(InnLevel(pPlayer->GetMaxMana()), 0);
            if (pPlayer->IsPoisoned())
            {
                text.Append("You're no longer poisoned.\r");
                pPlayer->RemoveTemporaryEffects(kEffectPoison);
                // The counter too, or the player would stay poisoned after the message.
                pPlayer->m_nPoisoned = 0;
            }
        }
    }
    else
    {
        text.Assign("You eat and drink as you wake up.\r");
        text.Append(
            m_bRain ? "Because it was raining while you slept, your hp and sp may not have recovered fully."
                    : "Your hp and sp have been restored.");
    }
    m_wakeUpText.SetText(text.GetString());
    m_okButton.Show(1);
}

void CRestForm::Reposition()
{
    if (!m_bReady)
        return;
    // Copied out first, since BuildControls blanks the label that holds the text.
    const CGameString wakeUp(m_wakeUpText.m_text.GetString());
    const bool bOkShown = (m_okButton.m_nState & kWidgetShown) != 0;
    BuildControls();
    ShowHours();
    m_wakeUpText.SetText(wakeUp.GetString());
    m_okButton.Show(bOkShown ? 1 : 0);
}

void CRestForm::Draw()
{
    if (m_bReady)
        Invalidate();
    CGameForm::Draw();
}

int CRestForm::OnCommand(uint16_t nCommand)
{
    if (nCommand != kRestCommandOk)
        return 0;
    // Stopped before the parent is told, so the fire's loop does not outlast the popup.
    StopSounds();
    return m_pParent ? m_pParent->OnCommand(nCommand) : 0;
}

int CRestForm::OnTimer(uint32_t nTick)
{
    const uint32_t nNow = GetNow();
    // The unsigned difference stays right when the tick counter wraps round. The step time is
    // asked for on each call, so a changed animation setting acts at once. At hour 8 the last
    // condition fails, which keeps WakeUp from running again.
    if (m_bReady && nNow - m_nLastStep > static_cast<uint32_t>(GetStepTime()) && m_nHours < kRestFormHours)
    {
        ++m_nHours;
        ShowHours();
        if (m_nHours == kRestFormHours)
            WakeUp();
        // The next step is measured from now, not from when this one was due, so a late timer call
        // delays the count but skips no hour.
        m_nLastStep = nNow;
    }
    return CGameForm::OnTimer(nTick);
}
