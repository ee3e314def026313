/*
 * Turns one counter of game minutes into day, hour and clock text, and moves that counter forward.
 * Each reading is computed from m_gameMinutes on demand, so no second copy of the date has to be
 * kept in step. PassTime advances the counter through AddMinutes, then gives the minutes that
 * really passed to the player's and creatures' effects before weather and sky are refreshed.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/GameString.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr uint32_t kMinutesPerHour = 60;
constexpr uint32_t kMinutesPerDay = 1440;
constexpr uint32_t kFirstDayHour = 6;
constexpr uint32_t kLastDayHour = 21;
} // namespace

uint32_t CMainGameScreen::GetDay() const
{
    // Days count from 1: 1500 minutes is day 2, 1:00 am.
    return m_gameMinutes / kMinutesPerDay + 1;
}

uint32_t CMainGameScreen::GetHour() const
{
    return m_gameMinutes % kMinutesPerDay / kMinutesPerHour;
}

uint32_t CMainGameScreen::GetMinute() const
{
    return m_gameMinutes % kMinutesPerHour;
}

bool CMainGameScreen::IsDaytime() const
{
    const uint32_t nHour = GetHour();
    // Both ends count, so day lasts from 6:00 to 21:59.
    return nHour >= kFirstDayHour && nHour <= kLastDayHour;
}

bool CMainGameScreen::IsNight() const
{
    return !IsDaytime();
}

uint32_t CMainGameScreen::GetMinutesSince(uint32_t nStamp) const
{
    // Without the test, a stamp ahead of the clock would wrap the unsigned subtraction to a huge
    // span.
    return nStamp > m_gameMinutes ? 0 : m_gameMinutes - nStamp;
}

uint32_t CMainGameScreen::GetHoursSince(uint32_t nStamp) const
{
    return GetMinutesSince(nStamp) / kMinutesPerHour;
}

uint32_t CMainGameScreen::GetDaysSince(uint32_t nStamp) const
{
    return GetMinutesSince(nStamp) / kMinutesPerDay;
}

const char* CMainGameScreen::GetAmPm() const
{
    return GetHour() > 11 ? "pm" : "am";
}

void CMainGameScreen::FormatDayTime(CGameString& text) const
{
    const uint32_t nHour = GetHour() % 12;
    text.Format("Day %u, %u:%02u %s", GetDay(), nHour ? nHour : 12, GetMinute(), GetAmPm());
}

int CMainGameScreen::ParseDirection(const char* pText)
{
    // Quarters run counter-clockwise as in QueueTurn, unlike m_dirX, where 1 is east; null or
    // empty text gives north.
    switch (pText ? pText[0] : 0)
    {
    case 'E':
    case 'e':
        return 3;
    case 'S':
    case 's':
        return 2;
    case 'W':
    case 'w':
        return 1;
    default:
        return 0;
    }
}

uint32_t CMainGameScreen::AddMinutes(int64_t nMinutes)
{
    // The clock only moves forward, and stops at its end.
    const auto nPassed = static_cast<uint32_t>(std::clamp<int64_t>(nMinutes, 0, UINT32_MAX - m_gameMinutes));
    m_gameMinutes += nPassed;
    return nPassed;
}

void CMainGameScreen::PassTime(int nDays, int nHours, int nMinutes)
{
    const uint32_t nDay = GetDay();
    // Widened before multiplying, so that large day counts cannot overflow int.
    const uint32_t nPassed = AddMinutes(static_cast<int64_t>(nDays) * kMinutesPerDay +
                                        static_cast<int64_t>(nHours) * kMinutesPerHour + nMinutes);
    const int nEffectMinutes = static_cast<int>(std::min<uint32_t>(nPassed, INT_MAX));
    if (CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr)
        pPlayer->ExpireEffects(nEffectMinutes);
    UpdateCreatureEffects(nEffectMinutes);
    // Runs at most once a call, even when several days pass.
    if (GetDay() != nDay)
        OnDayChanged();
    UpdateWeather(1);
    UpdateSky(1);
    if (g_pEditorHost)
        g_pEditorHost->UpdateDayTime();
}
