/*
 * Gives the map object kinds shared helpers for animation frames, light, sound, messages and
 * moving the player. Each one reaches the game or its main screen through the object type and
 * falls back to a neutral result or does nothing when either is absent, so the kinds can call them
 * without checks of their own.
 */
#include "engine/world/MapObjectKinds.h"

#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"

namespace
{
// A light source first lifts a neutral light word by this much.
constexpr uint16_t kLightSourceLift = 256;
constexpr uint16_t kLightFlicker = 16;
constexpr int kLightFlickerSteps = 3;
} // namespace

namespace kinds
{
uint16_t PaletteIndex(const CPalette* pPalette)
{
    return pPalette ? pPalette->m_nIndex : 0;
}

CMainGameScreen* Screen(const CMapObjectType& type)
{
    return type.m_pGame ? type.m_pGame->GetMainGameScreen() : nullptr;
}

CPlayer* Player(const CMapObjectType& type)
{
    return type.m_pGame ? type.m_pGame->GetPlayer() : nullptr;
}

uint32_t CounterA(const CMapObjectType& type)
{
    return type.m_pGame ? type.m_pGame->m_nAnimationCounterA : 0;
}

uint32_t CounterB(const CMapObjectType& type)
{
    return type.m_pGame ? type.m_pGame->m_nAnimationCounterB : 0;
}

// Cycles through all the picture slots of the type.
uint16_t FrameAt(const CMapObjectType& type, uint32_t nCounter)
{
    return FrameAt(type, nCounter, type.GetPictureSlotCount());
}

uint16_t FrameAt(const CMapObjectType& type, uint32_t nCounter, int nFrames)
{
    if (nFrames <= 0)
        return 0;
    // The counter wraps over the frame count, so counter 10 with 4 frames shows slot 2. The early
    // return above also keeps the modulo from dividing by zero.
    return type.GetPictureIndex(static_cast<int>(nCounter % static_cast<uint32_t>(nFrames)));
}

int Random(const CMapObjectType& type, int n)
{
    return type.m_pGame && type.m_pGame->m_pRandom ? type.m_pGame->m_pRandom->Random(n) : 0;
}

// The first source to reach a neutral word lifts it by 256; later ones find it no longer neutral
// and add only their flicker. The flicker is 16 shifted by a random step: 0, 1 or 2 give 16, 32 or
// 64. Without a random generator it stays at 16.
void AddLight(const CMapObjectType& type, uint16_t* pLight)
{
    if (!pLight)
        return;
    if (*pLight == kViewLightNeutral)
        *pLight = static_cast<uint16_t>(*pLight + kLightSourceLift);
    *pLight = static_cast<uint16_t>(*pLight + (kLightFlicker << Random(type, kLightFlickerSteps)));
}

// Goes by the map in view, and answers false when there is no screen or no map.
bool IsDayOnSurface(const CMapObjectType& type)
{
    const CMainGameScreen* pScreen = Screen(type);
    if (!pScreen)
        return false;
    const CMapArea* pMap = pScreen->m_pViewMap;
    return pMap && pMap->IsSurface() && !pScreen->IsNight();
}

void PlaySound(const CMapObjectType& type, const char* pSoundId, int nVolume)
{
    if (type.m_pGame && pSoundId)
        type.m_pGame->m_sounds.PlaySound(pSoundId, nVolume);
}

// Full volume when there is no screen to measure the distance from.
int VolumeAt(const CMapObjectType& type, int x, int y)
{
    const CMainGameScreen* pScreen = Screen(type);
    return pScreen ? pScreen->VolumeForDistance(x, y) : kSoundVolumeFull;
}

void QueueMessage(const CMapObjectType& type, const char* pText, const char* pSoundId)
{
    CMainGameScreen* pScreen = Screen(type);
    if (pScreen)
        pScreen->QueueMessage(pText, 1, pSoundId);
}

// A target without '#' goes straight to EnterMap, and the prompt and bStepBack play no part. With
// '#', the move is queued together with both. A target whose object ID part is empty does nothing.
void MoveToTarget(const CMapObjectType& type, const char* pTarget, int nMoveMode, int bStepBack)
{
    CMainGameScreen* pScreen = Screen(type);
    if (!pScreen)
        return;
    CGameString objectId;
    CGameString prompt;
    CMapObjectType::SplitTarget(pTarget, objectId, prompt);
    if (objectId.IsEmpty())
        return;
    if (StrFindChar(pTarget, '#') < 0)
        pScreen->EnterMap(objectId.GetString(), nMoveMode);
    else
        pScreen->QueueMoveTo(objectId.GetString(), prompt.GetString(), nMoveMode, bStepBack);
}
} // namespace kinds
