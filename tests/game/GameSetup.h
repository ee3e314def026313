#pragma once
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/support/RecordingMainGameScreen.h"

#include <cstdint>

namespace testing_support
{

// Builds the game of the rules tests: the built-in attributes, skills, races and spells, a random generator
// seeded with the seed, the screen as its main game screen (the game owns it), its script engine and host in
// main game mode, and a current world "mine", which it returns.
inline CWorld* SetUpRulesGame(CGame* pGame, uint32_t nSeed, RecordingMainGameScreen* pScreen)
{
    pGame->m_attributes.Init(pGame);
    pGame->m_skills.Init(pGame);
    pGame->m_races.Init(pGame);
    pGame->m_spells.Init(pGame);
    pGame->m_pRandom = new CRandom;
    pGame->m_pRandom->Init(pGame);
    pGame->m_pRandom->Seed(nSeed);
    pScreen->m_pGame = pGame;
    pGame->m_pMainGameScreen = pScreen;
    pGame->m_ScriptEngine.Init(pGame);
    pGame->m_ScriptHost.Init(pGame);
    pGame->m_ScriptHost.ResetContext(kScriptModeMainGame);
    CWorld* pWorld = pGame->CreateWorld();
    pWorld->SetId("mine");
    pGame->m_pCurrentWorld = pWorld;
    return pWorld;
}

// The map "mine_hall" titled "Hall", added to the world, which owns it.
inline CMapArea* AddHallMap(CGame* pGame, CWorld* pWorld)
{
    CMapArea* pMap = new CMapArea;
    pMap->SetGame(pGame);
    pMap->m_pWorld = pWorld;
    pMap->Create("mine_hall", "Hall", false);
    pWorld->AddMap(pMap);
    return pMap;
}

} // namespace testing_support
