#include "engine/screens/MainGameScreen.h"

#include "engine/base/Serializer.h"

#include <algorithm>

namespace
{
constexpr uint8_t kScreenStateTag = 0x57; // 'W'
// Saves from this format version on carry the weather's target, countdown and step.
constexpr int kVersionWeatherState = 99;
constexpr int kMaxCloudLevel = 100;
constexpr int kMaxRainLevel = 999;
constexpr int kDegreesPerQuarter = 90;
constexpr int kDegreesPerTurn = 360;
constexpr int kDirections = 4;

// The fields of the record, read into one place first so that a damaged record changes nothing.
struct CScreenState
{
    int32_t nFacing = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nPrevX = -1;
    int32_t nPrevY = -1;
    int32_t nLastMoveDir = 0;
    uint32_t nMinutes = 0;
    int32_t nCloud = 0;
    CGameString skyId{10};
    int32_t nRain = 0;
    int32_t nRainTarget = 0;
    int32_t nWeatherCountdown = 0;
    int32_t nRainStep = 0;
    int32_t nPopupState = 1;
    int32_t nJailed = 0;
    uint32_t nJailStart = 0;
    CGameString jailMap{10};

    // The serializer's calls in the record's order; false at the first that fails.
    bool Transfer(CSerializer& ser, bool bWeather)
    {
        if (!ser.Tag(kScreenStateTag) || !ser.Long(nFacing) || !ser.Long(nX) || !ser.Long(nY) ||
            !ser.Long(nPrevX) || !ser.Long(nPrevY) || !ser.Long(nLastMoveDir) || !ser.Long(nMinutes) ||
            !ser.Long(nCloud) || !ser.String(skyId) || !ser.Long(nRain))
            return false;
        if (bWeather && (!ser.Long(nRainTarget) || !ser.Long(nWeatherCountdown) || !ser.Long(nRainStep)))
            return false;
        return ser.Long(nPopupState) && ser.Long(nJailed) && ser.Long(nJailStart) && ser.String(jailMap) &&
               !ser.HasFailed();
    }
};
} // namespace

bool CMainGameScreen::SaveState(CSerializer* pSer)
{
    if (!pSer)
        return false;
    CScreenState state;
    state.nFacing = m_facing;
    state.nX = m_playerX;
    state.nY = m_playerY;
    state.nPrevX = m_prevX;
    state.nPrevY = m_prevY;
    state.nLastMoveDir = m_lastMoveDir;
    state.nMinutes = m_gameMinutes;
    state.nCloud = m_nWeatherCloud;
    state.skyId.Assign(m_SkyId);
    state.nRain = m_nWeatherRain;
    state.nRainTarget = m_rainTarget;
    state.nWeatherCountdown = m_weatherCountdown;
    state.nRainStep = m_rainStep;
    state.nPopupState = m_popupState;
    state.nJailed = m_bInJail;
    state.nJailStart = m_jailStart;
    state.jailMap.Assign(m_jailMap);
    return state.Transfer(*pSer, true);
}

bool CMainGameScreen::CheckState(CSerializer* pSer, int nVersion)
{
    CScreenState state;
    return pSer && state.Transfer(*pSer, nVersion >= kVersionWeatherState);
}

bool CMainGameScreen::LoadState(CSerializer* pSer, int nVersion)
{
    if (!pSer)
        return false;
    const bool bWeather = nVersion >= kVersionWeatherState;
    CScreenState state;
    state.nRainTarget = m_rainTarget;
    state.nWeatherCountdown = m_weatherCountdown;
    state.nRainStep = m_rainStep;
    if (!state.Transfer(*pSer, bWeather))
        return false;

    // A save made during a turn loads facing the quarter turned from; values outside their ranges are
    // held to them, so that no index of the window or the weather leaves its table.
    const int nFacing = (state.nFacing % kDegreesPerTurn + kDegreesPerTurn) % kDegreesPerTurn;
    m_facing = nFacing / kDegreesPerQuarter * kDegreesPerQuarter;
    m_playerX = std::clamp(state.nX, 0, kWindowSize - 1);
    m_playerY = std::clamp(state.nY, 0, kWindowSize - 1);
    m_prevX = state.nPrevX;
    m_prevY = state.nPrevY;
    // A step back turns the last direction round: one outside the four is taken as north.
    m_lastMoveDir = state.nLastMoveDir >= 0 && state.nLastMoveDir < kDirections ? state.nLastMoveDir : 0;
    m_gameMinutes = state.nMinutes;
    m_nWeatherCloud = std::clamp(state.nCloud, 0, kMaxCloudLevel);
    m_SkyId.Assign(state.skyId);
    m_nWeatherRain = std::clamp(state.nRain, 0, kMaxRainLevel);
    m_rainTarget = std::clamp(state.nRainTarget, 0, kMaxRainLevel);
    m_weatherCountdown = std::max(state.nWeatherCountdown, 0);
    m_rainStep = state.nRainStep;
    // A save never reopens a popup.
    m_popupState = kPopupNone;
    m_bInJail = state.nJailed;
    // A sentence never begins after the clock: a later start would keep the party in prison for ever.
    m_jailStart = std::min(state.nJailStart, state.nMinutes);
    m_jailMap.Assign(state.jailMap);
    return true;
}
