#include "engine/screens/MainGameScreen.h"

#include "engine/base/GameString.h"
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
constexpr int kMaxWeatherCloud = 100;
constexpr int kMaxWeatherRain = 999;
} // namespace

uint32_t CMainGameScreen::GetDay() const
{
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
    return nHour >= kFirstDayHour && nHour <= kLastDayHour;
}

bool CMainGameScreen::IsNight() const
{
    return !IsDaytime();
}

uint32_t CMainGameScreen::GetMinutesSince(uint32_t nStamp) const
{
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

uint16_t CMainGameScreen::NextPileNumber()
{
    return m_pileNumber++;
}

int CMainGameScreen::ParseDirection(const char* pText)
{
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

CMapObjectType* CMainGameScreen::GetObjectType(CMapArea*, CMapObject*)
{
    return nullptr;
}

void CMainGameScreen::GetObjectViewPlace(CMapArea*, CMapObject*, int&, int&, int&, int&) {}

void CMainGameScreen::GetMonsterViewPos(CMapArea*, CMapObject*, int& x, int& y)
{
    x = 0;
    y = 0;
}

void CMainGameScreen::QueueMessage(const char*, int, const char*) {}

void CMainGameScreen::AppendMessage(const char*, int) {}

void CMainGameScreen::QueueConversation(const char*) {}

void CMainGameScreen::QueueScene(const char*) {}

void CMainGameScreen::PassTime(int nDays, int nHours, int nMinutes)
{
    const int64_t nTotal = static_cast<int64_t>(m_gameMinutes) +
                           static_cast<int64_t>(nDays) * kMinutesPerDay +
                           static_cast<int64_t>(nHours) * kMinutesPerHour + nMinutes;
    m_gameMinutes = static_cast<uint32_t>(std::clamp<int64_t>(nTotal, 0, UINT32_MAX));
    UpdateSky(0);
}

void CMainGameScreen::UpdateSky(int) {}

void CMainGameScreen::SetWeatherCloud(const char* pSkyId, int nLevel)
{
    m_SkyId.Assign(pSkyId ? pSkyId : "");
    m_nWeatherCloud = std::clamp(nLevel, 0, kMaxWeatherCloud);
    UpdateSky(0);
}

void CMainGameScreen::SetWeatherRain(int nLevel)
{
    m_nWeatherRain = std::clamp(nLevel, 0, kMaxWeatherRain);
}

int CMainGameScreen::SetAggressionAround(int, int)
{
    return 0;
}
