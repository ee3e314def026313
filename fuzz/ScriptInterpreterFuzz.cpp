// Byte code run by the game as the demo's lever script: the kit's worlds loaded, the party in the demo
// keep's first room in front of the lever, the lever used through the main game screen, which runs the
// script with the lever as its object and then redraws what the script changed. The keep's cyclops stands
// for a map object with the same script, and is hit next: the script runs again with a monster as its
// object.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/script/ScriptCommand.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>

namespace
{

constexpr const char* kLeverScript = "demo_leverpull";
// The lever is the south face of the keep's cell (12, 9); the party stands below it, facing north. The
// keep is a dungeon map, whose cells the view window holds at their own coordinates.
constexpr int kLeverX = 12;
constexpr int kLeverY = 9;
constexpr int kLeverSide = 2;
constexpr int kTargetWallFace = 2;
constexpr int kCyclopsX = 23;
constexpr int kCyclopsY = 12;
constexpr int kTargetFirstCreature = 4;
constexpr uint32_t kSeed = 20261214;
constexpr uint32_t kStartMinutes = 14 * 60;

// The monster standing at the place; null when none does.
CMonsterInstance* MonsterAt(const CMapArea* pMap, int x, int y)
{
    for (int nId = 1; nId <= 255; ++nId)
    {
        CMonsterInstance* pMonster = pMap->FindMonster(static_cast<uint8_t>(nId));
        if (pMonster && pMonster->m_nX == x && pMonster->m_nY == y)
            return pMonster;
    }
    return nullptr;
}

// Links a new map object with the lever's script to the cyclops, as the editor links one to a monster
// that the designer gives a script.
void GiveCyclopsTheScript(CMapArea* pKeep)
{
    CMonsterInstance* pCyclops = MonsterAt(pKeep, kCyclopsX, kCyclopsY);
    CMapObject* pObject =
        pCyclops ? pKeep->CreateMapObject(kObjectClassMonster, kCyclopsX, kCyclopsY) : nullptr;
    if (!pObject)
    {
        DebugHalt("script_interpreter: the demo keep has no cyclops");
        return;
    }
    pObject->SetName("demo_cyclops");
    pObject->SetScript(kLeverScript);
    pCyclops->m_nLinkedObject = pObject->m_nId;
}

// The game as a new game on the demo starts: fresh worlds and player, a fixed clock, weather and generator.
CMainGameScreen* StartDemo(CGame& game)
{
    fuzz::LoadKitWorlds(game, true);
    game.m_pRandom->Seed(kSeed);
    CWorld* pWorld = game.m_pCurrentWorld;
    CMapArea* pKeep = pWorld->FindMap("demo_keep");
    pWorld->SetCurrentMap(pKeep);
    GiveCyclopsTheScript(pKeep);
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    if (game.m_pCurrentScreen != pScreen)
        game.SwitchScreen(kScreenMainGame);
    pScreen->Reset();
    pScreen->m_gameMinutes = kStartMinutes;
    pScreen->m_playerX = kLeverX;
    pScreen->m_playerY = kLeverY + 1;
    pScreen->m_facing = 0;
    pScreen->LoadWindow();
    return pScreen;
}

} // namespace

VELMORAN_FUZZ_TARGET(script_interpreter, fuzz::DemoScriptByteCode)
{
    CGame& game = fuzz::KitGame();
    CMainGameScreen* pScreen = StartDemo(game);
    CScript* pScript = game.m_scripts.FindById(kLeverScript);
    if (!pScript)
    {
        DebugHalt("script_interpreter: the demo has no lever script");
        return;
    }
    pScript->SetCode(pData, static_cast<uint16_t>(std::min<size_t>(nSize, 0xFFFF)));
    CMapArea* pKeep = game.m_pCurrentWorld->GetCurrentMap();
    pScreen->DispatchEvent(kEventUse, kTargetWallFace, pKeep, pScreen->GetCell(kLeverX, kLeverY), kLeverX,
                           kLeverY, kLeverSide);
    pScreen->DispatchEvent(kEventHit, kTargetFirstCreature, pKeep, pScreen->GetCell(kCyclopsX, kCyclopsY),
                           kCyclopsX, kCyclopsY, -1);
    game.m_ScriptHost.ResetContext(kScriptModeMainGame);
    game.m_ScriptEngine.Reset();
}
