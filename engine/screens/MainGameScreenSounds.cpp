/*
 * Chooses and plays what the party hears: footsteps, loops from nearby blocks and walls,
 * occasional ambient sounds, rain and music. UpdateAmbientSounds is the rebuild step: it stops the
 * running loops and the rain, settles rain and music anew, then scans the cells around the party
 * and starts a loop for what sounds there. The same scan picks one ambient type, which
 * PlayOccasionalAmbient later plays at intervals. Started loops are kept in m_ambientSounds
 * together with their channels, while rain and music have channel fields of their own. "No
 * channel" is 0 for loops and rain but -1 for music, so the two tests must not be mixed.
 */
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SoundManager.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SoundTable.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int kLoudest = 10;
constexpr int kQuietest = 1;
constexpr int kSecondStepVolume = 6;
constexpr int kRainVolume = 10;
constexpr int kHeavyRainLevel = 500;
constexpr int kAmbientReach = 7;         // cells around the party whose sounds loop
constexpr uint32_t kAmbientSpacing = 10; // seconds between occasional ambient sounds
constexpr int kBaseLoopDrop = 5;         // a base-level loop plays this much below the distance volume
constexpr int kHighLoopDrop = 6;
constexpr int kSoundLeftStep = 0; // sound ids of the floor kinds
constexpr int kSoundRightStep = 1;
constexpr int kSoundWalkedOn = 2;
constexpr int kValueDaySound = 0; // switches of the ambient sound object
constexpr int kValueNightSound = 1;

// Turns a missing type, a null entry and an empty name into null, so callers need one test before
// playing. nIndex is not checked against the size of the table.
const char* Sound(const CMapObjectType* pType, int nIndex)
{
    const char* pId = pType ? pType->m_pSounds[nIndex] : nullptr;
    return pId && *pId ? pId : nullptr;
}

// Looks at entry 0 alone, so a type whose names sit just in later entries counts as silent.
bool HasSound(const CMapObjectType* pType)
{
    return Sound(pType, 0) != nullptr;
}

CSoundManager* Manager(CGame* pGame)
{
    return pGame ? pGame->m_pSoundManager : nullptr;
}

// Loops started by the sound table inside the editor get channel 0, which is no channel of theirs.
void StopLoopChannel(CGame* pGame, int nChannel)
{
    if (CSoundManager* pManager = Manager(pGame); pManager && nChannel != 0)
        pManager->StopChannel(nChannel);
}

// The result never falls below 1, so a distant loop stays faintly audible. With a drop of 5, a
// distance volume of 10 gives 5 and 6 gives 1; 5 or less also gives 1 instead of 0 or a negative
// volume.
int LoopVolume(int nDistanceVolume, int nDrop)
{
    return nDistanceVolume > nDrop ? nDistanceVolume - nDrop : kQuietest;
}
} // namespace

int CMainGameScreen::VolumeForDistance(int x, int y) const
{
    // The distance counts steps along the axes, not the straight line: 3 cells across and 2 down
    // is 5, which gives volume 5. From 9 cells on the volume stays at 1.
    const int nDistance = std::abs(m_playerX - x) + std::abs(m_playerY - y);
    return std::clamp(kLoudest - nDistance, kQuietest, kLoudest);
}

namespace
{
// The road of the cell, else its floor, else the current map's default floor.
const CMapObjectType* GroundType(const CMainGameScreen& screen, const CMapCell* pCell)
{
    if (pCell && pCell->GetRoad())
        return pCell->GetRoad();
    if (pCell && pCell->GetFloor())
        return pCell->GetFloor();
    // Also reached with a null cell, so a position without a cell still sounds like the map's
    // default floor.
    const CMapArea* pMap = screen.GetCurrentMap();
    return pMap ? pMap->m_pFloorType : nullptr;
}
} // namespace

void CMainGameScreen::PlayFootstep(int bSecond)
{
    const CMapCell* pCell = GetCell(m_playerX, m_playerY);
    if (!pCell)
        return;
    const CMapObjectType* pStep = nullptr;
    const CMapObjectType* pBlock = pCell->GetBlock();
    // A floor decoration lies on top of the ground, so it is asked first, but it replaces the
    // ground sound only if it has one itself.
    if (pBlock && pBlock->m_nKind == kKindFloorDecor && HasSound(pBlock))
    {
        // A decoration with no object, or whose object is not found, counts as visible. One whose
        // object is hidden leaves the step to the ground beneath.
        const CMapObject* pObject =
            pCell->m_nBlockObject ? FindMapObjectAt(m_playerX, m_playerY, pCell->m_nBlockObject) : nullptr;
        if (!pObject || (pObject->m_nFlags & kObjectVisible))
            pStep = pBlock;
    }
    if (!pStep)
        pStep = GroundType(*this, pCell);
    if (!pStep)
        return;

    // The foot follows from the position, so no state is kept: a step to a side neighbour changes
    // the sum by one and the feet alternate. At (4, 6) the sum is 10 and the right foot sounds, at
    // (5, 6) it is 11 and the left one does.
    const bool bRight = ((m_playerX + m_playerY) & 1) == 0;
    const CPlayer* pPlayer = m_pGame ? m_pGame->GetPlayer() : nullptr;
    const bool bShod = pPlayer && pPlayer->m_pEquipment[kSlotBoots];
    const char* pSound = nullptr;
    // Animated ground uses its own sounds even for bare feet; other ground needs boots for that
    // and otherwise gives the fixed barefoot pair.
    if (pStep->m_nKind == kKindTextureAnim || bShod)
    {
        // Without entry 0 the step is silent for either foot, with no fallback to the barefoot
        // sounds.
        if (!HasSound(pStep))
            return;
        pSound = Sound(pStep, bRight ? kSoundRightStep : kSoundLeftStep);
    }
    else
    {
        pSound = bRight ? "bsnd_stepbarefoot-right" : "bsnd_stepbarefoot-left";
    }
    if (pSound)
        PlayScreenSound(pSound, bSecond ? kSecondStepVolume : kLoudest);
}

void CMainGameScreen::PlayFloorSound(int x, int y)
{
    if (const char* pSound = Sound(GroundType(*this, GetCell(m_playerX, m_playerY)), kSoundWalkedOn))
        PlayScreenSound(pSound, VolumeForDistance(x, y));
}

void CMainGameScreen::PlayOccasionalAmbient(uint32_t nNow)
{
    if (!m_ambientObject && !m_ambientType)
        return;
    // The full spacing has to be exceeded: after a sound at second 100, second 110 is still quiet
    // and 111 plays.
    if (nNow <= m_ambientTime + kAmbientSpacing)
        return;
    // With both an object and a type at hand, a draw above 50 takes the object; with one of them,
    // that one is used without a draw.
    if (m_ambientObject && (!m_ambientType || WeatherRandom(100) > 50))
        m_ambientObject->PlayAmbientSound(VolumeForDistance(m_ambientObjectX, m_ambientObjectY));
    else if (const char* pSound = Sound(m_ambientType, 0))
        PlayScreenSound(pSound, VolumeForDistance(m_ambientTypeX, m_ambientTypeY));
    // Stamped even when the chosen type had no name to play, so a silent choice also waits out the
    // spacing.
    m_ambientTime = nNow;
}

void CMainGameScreen::StopGameSounds(int bPauseMusic)
{
    StopRainSound();
    // The list entries are owned here. The channel is stopped before the entry is deleted because
    // the entry holds the number needed to stop it.
    while (m_ambientSounds.GetCount() > 0)
    {
        CAmbientSound* pLoop = m_ambientSounds.RemoveAt(0);
        StopLoopChannel(m_pGame, pLoop->m_channel);
        delete pLoop;
    }
    // The rebuild in UpdateAmbientSounds passes 0, so music plays on while the loops are replaced.
    if (bPauseMusic)
        PauseMusic();
}

CAmbientSound* CMainGameScreen::FindAmbientSound(const CWavSound* pSound, int nVolume) const
{
    for (int i = 0; i < m_ambientSounds.GetCount(); ++i)
    {
        CAmbientSound* pLoop = m_ambientSounds.GetAt(i);
        // The volume is part of the match: one sound heard from two distances may loop twice at
        // different volumes, while equal sources at the same volume share one loop.
        if (pLoop->m_sound == pSound && pLoop->m_volume == nVolume)
            return pLoop;
    }
    return nullptr;
}

namespace
{
// Starts the loop unless the same sound already loops at the same volume.
void StartLoop(CMainGameScreen& screen, const char* pName, int nVolume)
{
    CWavSound* pSound = screen.m_pGame && pName ? screen.m_pGame->m_sounds.FindWavSound(pName) : nullptr;
    if (!pSound || screen.FindAmbientSound(pSound, nVolume))
        return;
    auto* pLoop = new CAmbientSound;
    pLoop->m_channel = screen.PlayScreenLoop(pSound, nVolume);
    pLoop->m_volume = nVolume;
    pLoop->m_sound = pSound;
    // If the list does not take the entry, StopGameSounds could never find its channel, so the
    // loop is stopped and freed here.
    if (!screen.m_ambientSounds.Add(pLoop))
    {
        StopLoopChannel(screen.m_pGame, pLoop->m_channel);
        delete pLoop;
    }
}
} // namespace

void CMainGameScreen::PlayAmbientSound(const char* pName, int x, int y)
{
    StartLoop(*this, pName, LoopVolume(VolumeForDistance(x, y), kBaseLoopDrop));
}

void CMainGameScreen::PlayAmbientSoundHigh(const char* pName, int x, int y)
{
    StartLoop(*this, pName, LoopVolume(VolumeForDistance(x, y), kHighLoopDrop));
}

void CMainGameScreen::UpdateAmbientSounds()
{
    // Loop volumes depend on the party's position, so the loops are rebuilt instead of adjusted.
    // This must come before UpdateRainSound, since it stops the rain too.
    StopGameSounds(0);
    UpdateRainSound();
    // Runs before UpdateMusic, which reads m_combatTimer to choose the fight music.
    UpdateCombatTimer();
    UpdateMusic();

    m_ambientType = nullptr;
    // The scan is cut off at the window's edges: a party at column 3 starts at 0, not at -4.
    const int x0 = std::clamp(m_playerX - kAmbientReach, 0, kWindowSize - 1);
    const int x1 = std::clamp(m_playerX + kAmbientReach, 0, kWindowSize - 1);
    const int y0 = std::clamp(m_playerY - kAmbientReach, 0, kWindowSize - 1);
    const int y1 = std::clamp(m_playerY + kAmbientReach, 0, kWindowSize - 1);
    auto objectAt = [this](int x, int y, uint8_t nId) { return nId ? FindMapObjectAt(x, y, nId) : nullptr; };
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            CMapCell* pCell = GetCell(x, y);
            if (!pCell)
                continue;
            CMapObjectType* pBlock = pCell->GetBlock();
            // Stairs are asked even without a sound in entry 0, as GetAmbientSound may still name
            // one; StartLoop ignores a null name.
            if (pBlock && (HasSound(pBlock) || pBlock->m_nKind == kKindStair))
            {
                PlayAmbientSound(pBlock->GetAmbientSound(objectAt(x, y, pCell->m_nBlockObject), pCell), x, y);
                const int nSwitch = IsDaytime() ? kValueDaySound : kValueNightSound;
                // The first switched-on ambient object found is taken at once, and a later one
                // replaces it on a draw above 50. The switch read is the one for the current time
                // of day.
                if (pBlock->m_nKind == kKindAmbientSound && pBlock->m_values[nSwitch] != 0 &&
                    (!m_ambientType || WeatherRandom(100) > 50))
                {
                    m_ambientType = pBlock;
                    m_ambientTypeX = x;
                    m_ambientTypeY = y;
                }
            }
            if (pBlock && pBlock->m_nKind == kKindWall)
            {
                for (int nSide = 0; nSide < 4; ++nSide)
                {
                    CMapObjectType* pFace = pCell->GetWall(nSide);
                    if (HasSound(pFace))
                        PlayAmbientSound(
                            pFace->GetAmbientSound(objectAt(x, y, pCell->m_faceObjects[nSide]), pCell), x, y);
                }
            }

            // The upper level repeats the block and wall checks with its own sounds and a larger
            // drop, so the same distance sounds quieter from above until both reach the minimum.
            CMapCellHigh* pHigh = GetHighCell(x, y);
            CMapObjectType* pHighBlock = pHigh ? pHigh->GetBlock() : nullptr;
            if (!pHighBlock)
                continue;
            if (HasSound(pHighBlock))
                PlayAmbientSoundHigh(
                    pHighBlock->GetAmbientSoundHigh(objectAt(x, y, pHigh->m_nBlockObject), pHigh), x, y);
            if (pHighBlock->m_nKind == kKindWall)
            {
                for (int nSide = 0; nSide < 4; ++nSide)
                {
                    CMapObjectType* pFace = pHigh->GetWall(nSide);
                    if (HasSound(pFace))
                        PlayAmbientSoundHigh(
                            pFace->GetAmbientSoundHigh(objectAt(x, y, pHigh->m_faceObjects[nSide]), pHigh), x,
                            y);
                }
            }
        }
    }
}

void CMainGameScreen::UpdateRainSound()
{
    const CMapArea* pMap = GetCurrentMap();
    if (!pMap || !pMap->IsSurface() || (pMap->m_nFlags & kMapSnow) || m_nWeatherRain == 0)
    {
        StopRainSound();
        return;
    }
    // Level 499 still plays the light rain and 500 the heavy one.
    const bool bHeavy = m_nWeatherRain >= kHeavyRainLevel;
    // The right loop is already running; starting it again would make the rain jump back to its
    // beginning on each call.
    if (m_rainChannel != 0 && (m_rainHeavy != 0) == bHeavy)
        return;
    StopRainSound();
    m_rainChannel = PlayScreenNamedLoop(bHeavy ? "bsnd_rainheavy" : "bsnd_rain", kRainVolume);
    m_rainHeavy = bHeavy ? 1 : 0;
}

void CMainGameScreen::StopRainSound()
{
    StopLoopChannel(m_pGame, m_rainChannel);
    // Cleared so that a second call stops nothing and UpdateRainSound sees that it has to start
    // the loop again.
    m_rainChannel = 0;
}

void CMainGameScreen::PauseMusic()
{
    if (m_musicChannel < 0)
        return;
    // Channel and name are kept, which lets UpdateMusic resume the same piece instead of starting
    // it over.
    m_musicPaused = 1;
    if (CSoundManager* pManager = Manager(m_pGame))
        pManager->PauseChannel(m_musicChannel);
}

void CMainGameScreen::StopMusic()
{
    if (m_musicChannel < 0)
        return;
    // The name stays stored, so without this flag UpdateMusic would find it unchanged and leave
    // the music off.
    m_musicRestart = 1;
    if (CSoundManager* pManager = Manager(m_pGame))
        pManager->StopChannelIfAny(m_musicChannel);
    m_musicChannel = -1;
}

void CMainGameScreen::UpdateMusic()
{
    // The choice is ordered: the service and scene screens name their own music, any other foreign
    // screen gets the main theme, and only with this screen (or none) current do combat, then
    // dungeon, then the time of day decide.
    const CGameScreen* pCurrent = m_pGame ? m_pGame->m_pCurrentScreen : nullptr;
    const CMapArea* pMap = GetCurrentMap();
    const char* pWanted = nullptr;
    const CNpcServicesScreen* pServices = m_pGame ? m_pGame->m_pNpcServicesScreen : nullptr;
    const CSceneScreen* pScene = m_pGame ? m_pGame->m_pSceneScreen : nullptr;
    if (pServices && pCurrent == pServices)
        pWanted = pServices->GetMusic();
    else if (pScene && pCurrent == pScene)
        pWanted = pScene->GetMusic();
    else if (pCurrent && pCurrent != this)
        pWanted = "bmus_main";
    else if (m_combatTimer != 0)
        pWanted = "bmus_fight";
    else if (!pMap || !pMap->IsSurface())
        pWanted = "bmus_dungeon";
    else
        pWanted = IsDaytime() ? "bmus_surfaceday" : "bmus_surfacenight";

    CSoundManager* pManager = Manager(m_pGame);
    if (m_musicName.Compare(pWanted) != 0 || m_musicRestart)
    {
        m_musicRestart = 0;
        m_musicPaused = 0;
        m_musicName.Assign(pWanted);
        if (m_musicChannel >= 0 && pManager)
            pManager->StopChannelIfAny(m_musicChannel);
        // The sound table gives 0 when nothing plays.
        const int nChannel = PlayScreenMusic(pWanted);
        // Turned into -1 because the pause, stop and resume code tests for a negative channel.
        m_musicChannel = nChannel > 0 ? nChannel : -1;
    }
    else if (m_musicPaused)
    {
        // PauseMusic sets the flag only with a valid channel, and StopMusic forces the restart
        // branch above, so a paused piece without a channel breaks the rule between them.
        if (m_musicChannel < 0)
            DebugHalt("CMainGameScreen::UpdateMusic: paused music without a channel");
        else if (pManager)
            pManager->ResumeChannel(m_musicChannel);
        m_musicPaused = 0;
    }
}

void CMainGameScreen::PlayScreenSound(const char* pSoundId, int nVolume)
{
    if (m_pGame && pSoundId)
        m_pGame->m_sounds.PlaySound(pSoundId, nVolume);
}

int CMainGameScreen::PlayScreenLoop(CWavSound* pSound, int nVolume)
{
    // Without a game the result is 0, the "no channel" value that StopLoopChannel skips.
    return m_pGame ? m_pGame->m_sounds.PlayWavLoop(pSound, nVolume) : 0;
}

int CMainGameScreen::PlayScreenNamedLoop(const char* pSoundId, int nVolume)
{
    return m_pGame ? m_pGame->m_sounds.PlayLoop(pSoundId, nVolume) : 0;
}

int CMainGameScreen::PlayScreenMusic(const char* pName)
{
    return m_pGame ? m_pGame->m_sounds.PlayMusic(pName) : 0;
}
