#pragma once
#include "engine/render/ViewDescriptor.h"

#include <cstdint>

class CGameString;

// Screen 1 of the game: the first-person play screen. It keeps the game clock, the view descriptor that
// the renderer draws with, and the view counters of creatures and item piles.
class CMainGameScreen
{
public:
    CMainGameScreen() = default;
    CMainGameScreen(const CMainGameScreen&) = delete;
    CMainGameScreen& operator=(const CMainGameScreen&) = delete;

    // Game minutes since the start of the game.
    uint32_t GetMinutes() const { return m_gameMinutes; }
    uint32_t GetDay() const;
    uint32_t GetHour() const;
    uint32_t GetMinute() const;
    bool IsDaytime() const;
    bool IsNight() const;
    // Whole minutes, hours or days from the clock value to now; 0 when it lies ahead.
    uint32_t GetMinutesSince(uint32_t nStamp) const;
    uint32_t GetHoursSince(uint32_t nStamp) const;
    uint32_t GetDaysSince(uint32_t nStamp) const;
    // "am" or "pm".
    const char* GetAmPm() const;
    // "Day %u, %u:%02u %s".
    void FormatDayTime(CGameString& text) const;

    // The next item pile view number (16-bit, starting at 1).
    uint16_t NextPileNumber();
    void ResetPileNumbers() { m_pileNumber = 1; }

    // By the first letter: E or e 3, S or s 2, W or w 1, anything else 0 (north).
    static int ParseDirection(const char* pText);

    CViewDescriptor m_view;
    uint32_t m_gameMinutes = 0;
    uint16_t m_creatureNumber = 1;
    uint16_t m_pileNumber = 1;
};
