/*
 * Keeps the clouds, rain, thunder and roof cover around the party and turns them into view
 * settings. UpdateWeather drives the cycle: a call counts down or moves the rain one unit toward
 * its target, and at the target it rolls what comes next. UpdateSky derives fog, view distance and
 * sky picture from the map, or on the surface from the hour and clouds. UpdateRainParticles passes
 * the rain level to the renderer and AdvanceRain moves the particles on. The methods share m_view,
 * m_nWeatherCloud and m_nWeatherRain.
 */
#include "engine/screens/MainGameScreen.h"

#include "engine/base/NamedRef.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/World.h"

#include <algorithm>

namespace
{
constexpr const char* kThunderSky = "bres_sky-thunder";
constexpr const char* kThunderCloseSound = "bsnd_thunderclose";
constexpr int kThunderVolume = 10;
constexpr int kThunderRainLevel = 500;
constexpr int64_t kThunderPause = 10; // seconds between two flashes at least
constexpr int kThunderChance = 85;    // Random(100) at least this starts a flash
constexpr int kThunderCloseChance = 50;
constexpr int kMaxCloud = 100;
constexpr int kMaxRain = 999;
constexpr int kRainCloud = 80; // clouds above this bring rain
// As a map's fixed cloud level this means that none is fixed, and NewCloudLevel rolls one.
constexpr uint8_t kNoFixedCloud = 255;
// Lowest target for rain begun by a start, which may thus drift down to 0; targets rolled later
// stay at 300 or more.
constexpr int kRainFloorStart = 0;
constexpr int kRainFloorSpell = 300;
constexpr int kDesignUnitsPerCell = 336;
constexpr int kFullViewDistance = 100; // percent
constexpr int kCreatureEffectReach = 7;
constexpr int32_t kFixed = 1 << 16;
constexpr uint32_t kRainStepLimit = 200; // ms; a longer pause counts as one ordinary step
constexpr uint32_t kRainStepDefault = 50;

// A null object hides nothing, so a block without an object of its own counts as visible.
bool Hides(const CMapObject* pObject)
{
    return pObject && !(pObject->m_nFlags & kObjectVisible);
}

bool IsDoor(const CMapObjectType* pType)
{
    return pType && (pType->m_nKind == kKindDoor || pType->m_nKind == kKindDoorHigh);
}

// Slots holding 0 are skipped; 0 comes back for a null type or one without a picture.
uint16_t FirstPictureOf(const CMapObjectType* pType)
{
    for (int i = 0; pType && i < pType->GetPictureSlotCount(); ++i)
    {
        if (const uint16_t nIndex = pType->GetPictureIndex(i))
            return nIndex;
    }
    return 0;
}
} // namespace

CMapArea* CMainGameScreen::GetCurrentMap() const
{
    // A map found here also proves that m_pGame is set, which UpdateWeather relies on.
    return m_pGame && m_pGame->m_pCurrentWorld ? m_pGame->m_pCurrentWorld->GetCurrentMap() : nullptr;
}

int CMainGameScreen::WeatherRandom(int n) const
{
    // Without a random source this gives 0; the offset in NewRainTarget is then -100, and its loop
    // still ends.
    return m_pGame && m_pGame->m_pRandom ? m_pGame->m_pRandom->Random(n) : 0;
}

CRenderer* CMainGameScreen::GetRenderer() const
{
    CSurface* pSurface = m_pSurface ? m_pSurface : (m_pGame ? m_pGame->m_pSurface : nullptr);
    return pSurface ? pSurface->m_pRenderer : nullptr;
}

void CMainGameScreen::FormatTime(CGameString& text) const
{
    // Hours 0 and 12 both leave 0 and print as 12; 13 prints as 1.
    const uint32_t nHour = GetHour() % 12;
    text.Format("%u:%02u %s", nHour ? nHour : 12, GetMinute(), GetAmPm());
}

void CMainGameScreen::OnDayChanged()
{
    if (m_pGame)
        m_pGame->m_WorldList.ClearObjectMarks();
}

void CMainGameScreen::UpdateCreatureEffects(int nMinutes)
{
    if (!GetCurrentMap() || !m_baseCells)
        return;
    // The square of 15 by 15 cells around the party is cut at the window's edge: at cell 3 it
    // starts at 0, not at -4.
    const int x0 = std::clamp(m_playerX - kCreatureEffectReach, 0, kWindowSize - 1);
    const int x1 = std::clamp(m_playerX + kCreatureEffectReach, 0, kWindowSize - 1);
    const int y0 = std::clamp(m_playerY - kCreatureEffectReach, 0, kWindowSize - 1);
    const int y1 = std::clamp(m_playerY + kCreatureEffectReach, 0, kWindowSize - 1);
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const CMapCell* pCell = GetCell(x, y);
            // Asked cell by cell, since cells of one window can lie on different maps and the
            // effects are updated through the monster's map.
            CMapArea* pMap = GetMapAt(x, y);
            if (!pCell || !pMap)
                continue;
            for (uint16_t nId : {pCell->m_nMonster1, pCell->m_nMonster2})
            {
                const CMonsterInstance* pMonster = nId ? FindMonsterAt(x, y, nId) : nullptr;
                // City people are passed over; a monster without a type still has its effects
                // updated.
                if (!pMonster || (pMonster->m_pType && pMonster->m_pType->IsCityNpc()))
                    continue;
                if (pMonster->m_nLinkedObject && Hides(FindMapObjectAt(x, y, pMonster->m_nLinkedObject)))
                    continue;
                pMap->UpdateMonsterEffects(pMonster->m_nId, nMinutes);
            }
        }
    }
}

// Sets fog and distances afresh, so it also undoes the teleport fade, which alters m_view but
// leaves m_fogStart and m_viewDistance alone.
void CMainGameScreen::UpdateSky(int bRenumber)
{
    CMapArea* pMap = GetCurrentMap();
    if (pMap && !pMap->IsSurface())
    {
        const int v = pMap->m_nViewDistance;
        m_driftOn = 0;
        m_fogStart = v / 100;
        // Counted in whole cells: 50 percent gives a fog start of 0 and a view of 50 * 6 / 100 =
        // 3. The view keeps at least one cell.
        m_viewDistance = std::max(v * 6 / 100, 1);
        m_view.m_nFogColor = pMap->m_nFogColor;
        m_view.m_nFlags &= static_cast<uint16_t>(~(kViewFlagSkyVisible | kViewFlagWeather));
        m_view.m_nSkyPicture = static_cast<int16_t>(FirstPictureOf(pMap->m_pCeilingType));
        m_view.m_nSkyPalette = kinds::PaletteIndex(pMap->m_pCeilingPalette);
        if (bRenumber)
        {
            RemovePeople(1);
            PlacePeople();
        }
    }
    else
    {
        // Without a sky type for the hour (or a sky picture) the view shows the fog band at a full view
        // distance.
        int nScroll = 0;
        uint16_t nFogColor = m_view.m_nFogColor;
        int v = kFullViewDistance;
        int nPicture = 0;
        bool bFound = false;
        if (m_pGame && (!m_SkyId.IsEmpty() || m_thunderPending))
        {
            // A pending flash takes precedence over a sky set by name.
            const char* pName = m_thunderPending ? kThunderSky : m_SkyId.GetString();
            bFound = m_pGame->m_skyTypes.SelectById(pName, nScroll, nFogColor, v, nPicture) != 0;
            if (!bFound)
                m_SkyId.Assign("");
        }
        if (m_pGame && !bFound)
            m_pGame->m_skyTypes.SelectForTime(static_cast<int>(GetHour()), m_nWeatherCloud, nScroll,
                                              nFogColor, v, nPicture);
        m_driftOn = nScroll;
        m_view.m_nFogColor = nFogColor;
        m_fogStart = (IsNight() ? 1 : 2) * v / 100;
        // Half of the lost sight is given back: 100 percent shows 7 cells, 50 percent (25 + 50) *
        // 7 / 100 = 5. The fog at 50 percent starts at cell 1 by day and 0 by night.
        m_viewDistance = std::max(((100 - v) / 2 + v) * 7 / 100, 1);
        m_view.m_nFlags |= kViewFlagWeather;
        if (nPicture != 0)
            m_view.m_nFlags |= kViewFlagSkyVisible;
        else
            m_view.m_nFlags &= static_cast<uint16_t>(~kViewFlagSkyVisible);
        m_view.m_nSkyPicture = static_cast<int16_t>(nPicture);
        m_view.m_nSkyPalette = 0;
        if (pMap)
            UpdateRainParticles(1);
    }
    // From cells to design units: a view of 7 cells becomes 2352.
    m_view.m_nFogStart = m_fogStart * kDesignUnitsPerCell;
    m_view.m_nViewDistance = m_viewDistance * kDesignUnitsPerCell;
    if (bRenumber)
    {
        // The view cells name creatures and piles by their numbers: they are built again with the new ones.
        NumberViewEntities();
        RebuildCells();
        UpdateCreatureViews(0);
    }
}

void CMainGameScreen::SetWeatherCloud(const char* pSkyId, int nLevel)
{
    // An id too long for a record names no sky: the sky of the hour stays.
    m_SkyId.Assign(pSkyId && FitsAnId(pSkyId) ? pSkyId : "");
    m_nWeatherCloud = std::clamp(nLevel, 0, kMaxCloud);
    UpdateSky(1);
}

void CMainGameScreen::SetWeatherRain(int nLevel)
{
    // Changes the level alone; UpdateWeather works out the direction to the target again before it
    // moves the rain.
    m_nWeatherRain = std::clamp(nLevel, 0, kMaxRain);
}

int CMainGameScreen::NewCloudLevel()
{
    const CMapArea* pMap = GetCurrentMap();
    if (pMap && pMap->m_nFixedCloud != kNoFixedCloud)
        return pMap->m_nFixedCloud;
    return WeatherRandom(100);
}

void CMainGameScreen::NewRainTarget(int nFloor)
{
    int nTarget = m_nWeatherRain;
    // Rolled until it differs from the present level, yet the clamp may bring it back: from 999 an
    // offset of 50 ends at 999 with step 0. From 250 with a floor of 300, an offset of -40 gives
    // 210, raised to 300, and the rain grows.
    while (nTarget == m_nWeatherRain)
        nTarget = m_nWeatherRain + WeatherRandom(200) - 100;
    m_rainTarget = std::clamp(nTarget, nFloor, kMaxRain);
    m_rainStep = (m_rainTarget > m_nWeatherRain) - (m_rainTarget < m_nWeatherRain);
}

void CMainGameScreen::NewRainSpell(int nFloor)
{
    // Rain sets in at the rolled level instead of growing from 0: a roll of 0 gives 275, and 29
    // gives 1000, cut to 999.
    m_nWeatherRain = std::clamp((WeatherRandom(30) + 11) * 25, 0, kMaxRain);
    NewRainTarget(nFloor);
    m_weatherCountdown = WeatherRandom(60) + 60;
}

void CMainGameScreen::StopRain()
{
    // With level and target both 0, the first UpdateWeather after the countdown finds the target
    // reached and rolls again.
    m_nWeatherRain = 0;
    m_rainTarget = 0;
    m_rainStep = 0;
    m_weatherCountdown = WeatherRandom(60) + 60;
}

void CMainGameScreen::UpdateWeather(int bStart)
{
    if (bStart)
    {
        m_nWeatherCloud = NewCloudLevel();
        // A cloud level of 80 stays dry, 81 brings rain.
        if (m_nWeatherCloud <= kRainCloud)
        {
            StopRain();
            UpdateRainParticles(1);
        }
        else
        {
            NewRainSpell(kRainFloorStart);
            UpdateRainParticles(0);
        }
        return;
    }

    // Counted in calls of this method; the level holds still until the countdown is 0 and then
    // changes by at most one a call.
    if (m_weatherCountdown != 0)
        --m_weatherCountdown;
    else
    {
        // The level always heads for its target, also after a script set it past the target or the target
        // was clamped onto the level.
        m_rainStep = (m_rainTarget > m_nWeatherRain) - (m_rainTarget < m_nWeatherRain);
        m_nWeatherRain += m_rainStep;
        if (m_nWeatherRain == m_rainTarget)
        {
            // A roll of 0 or 1 brings new clouds, and with them dry weather or a new spell.
            // Otherwise rain gets a new target, and dry weather lasts for another countdown.
            if (WeatherRandom(4) < 2)
            {
                m_nWeatherCloud = NewCloudLevel();
                if (m_nWeatherCloud <= kRainCloud)
                    StopRain();
                else
                    NewRainSpell(kRainFloorSpell);
            }
            else
            {
                if (m_nWeatherRain != 0)
                    NewRainTarget(kRainFloorSpell);
                else
                    m_rainStep = 0;
                m_weatherCountdown = WeatherRandom(60) + 60;
            }
        }
    }

    const CMapArea* pMap = GetCurrentMap();
    if (pMap && !pMap->IsSurface())
    {
        // A flash still pending is dropped off the surface.
        m_thunderPending = 0;
        UpdateSky(0);
    }
    else if (pMap && !(pMap->m_nFlags & kMapSnow) && m_nWeatherRain >= kThunderRainLevel)
    {
        const int64_t nNow = GetTime();
        if (nNow - static_cast<int64_t>(m_thunderTime) > kThunderPause &&
            WeatherRandom(100) >= kThunderChance)
        {
            // Up to 50 the close thunder sounds at once; above that nothing is played here and
            // m_thunderSound is left at 1.
            if (WeatherRandom(100) <= kThunderCloseChance)
            {
                m_pGame->m_sounds.PlaySound(kThunderCloseSound, kThunderVolume);
                m_thunderSound = 0;
            }
            else
            {
                m_thunderSound = 1;
            }
            m_thunderTime = static_cast<uint32_t>(nNow);
            // Must come before UpdateSky, which reads it to choose the thunder sky.
            m_thunderPending = 1;
            UpdateSky(0);
        }
    }
    UpdateRainParticles(m_nWeatherRain == 0 ? 1 : 0);
}

void CMainGameScreen::UpdateRainParticles(int bStart)
{
    CRenderer* pRenderer = GetRenderer();
    if (!pRenderer)
        return;
    const CMapArea* pMap = GetCurrentMap();
    uint16_t nColor = 0;
    if (pMap)
        nColor = IsDaytime() ? pMap->m_nRainColor : pMap->m_nRainColorNight;
    else
        nColor = IsDaytime() ? RgbTo565(165, 165, 165) : RgbTo565(105, 105, 105);
    const bool bSnow = pMap && (pMap->m_nFlags & kMapSnow);
    // The renderer takes 16.16 fixed-point numbers, so an angle of 10 is passed as 655360. Snow
    // gets shorter and slower particles than rain.
    const int32_t nAngle = (bSnow ? 5 : 10) * kFixed;
    const int32_t nMinLength = (bSnow ? 2 : 8) * kFixed;
    const int32_t nMaxLength = (bSnow ? 3 : 20) * kFixed;
    const int32_t nMinSpeed = (bSnow ? 50 : 400) * kFixed;
    const int32_t nMaxSpeed = (bSnow ? 100 : 600) * kFixed;
    const int nMode = bSnow ? 1 : 0;
    if (bStart)
        pRenderer->StartParticles(m_nWeatherRain, nAngle, nMinLength, nMaxLength, nMinSpeed, nMaxSpeed,
                                  nColor, nMode);
    else
        pRenderer->SetParticleCount(m_nWeatherRain, nAngle, nMinLength, nMaxLength, nMinSpeed, nMaxSpeed,
                                    nColor, nMode);
}

void CMainGameScreen::UpdateRoofFlag()
{
    // Off the surface the flag stays 0. On it a high block covers the party if it is visible or
    // has no object; a hidden one still does so over a door, unless the door's object is hidden
    // too.
    m_underRoof = 0;
    const CMapArea* pMap = GetCurrentMap();
    if (pMap && pMap->IsSurface())
    {
        const CMapCellHigh* pHigh = GetHighCell(m_playerX, m_playerY);
        if (pHigh && pHigh->m_pBlock)
        {
            const CMapObject* pObject = pHigh->m_nBlockObject
                                            ? FindMapObjectAt(m_playerX, m_playerY, pHigh->m_nBlockObject)
                                            : nullptr;
            if (!Hides(pObject))
                m_underRoof = 1;
            else if (const CMapCell* pCell = GetCell(m_playerX, m_playerY); pCell && IsDoor(pCell->m_pBlock))
            {
                const CMapObject* pDoor = pCell->m_nBlockObject
                                              ? FindMapObjectAt(m_playerX, m_playerY, pCell->m_nBlockObject)
                                              : nullptr;
                m_underRoof = Hides(pDoor) ? 0 : 1;
            }
        }
    }
    if (m_underRoof)
        m_view.m_nFlags |= kViewFlagUnderCover;
    else
        m_view.m_nFlags &= static_cast<uint16_t>(~kViewFlagUnderCover);
}

void CMainGameScreen::AdvanceRain(uint32_t nNow)
{
    const CMapArea* pMap = GetCurrentMap();
    CRenderer* pRenderer = GetRenderer();
    if (m_nWeatherRain == 0 || !pMap || !pMap->IsSurface() || !pRenderer)
        return;
    // Unsigned subtraction stays right when the tick counter wraps. m_rainTick stands still while
    // the method returns early, so a dry spell longer than the limit counts as one step of 50 ms.
    uint32_t ms = nNow - m_rainTick;
    if (ms > kRainStepLimit)
        ms = kRainStepDefault;
    // Milliseconds become seconds in 16.16 fixed point: 50 ms is 50 * 65536 / 1000 = 3276.
    pRenderer->UpdateParticles(static_cast<int32_t>((ms / 1000) * 65536 + (ms % 1000) * 65536 / 1000));
    m_rainTick = nNow;
}
