// A save slot read as the game reads one: its header for the load screen, then the whole game, whose saved
// map is then shown; the kit's worlds are loaded as the game has them.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

#include <memory>

namespace
{

constexpr unsigned kFuzzSlot = 1;
constexpr unsigned kSeedSlot = 2;

// A save of the demo world's first map, made by the save manager, with every map visited (so that their
// monsters and item piles are saved) and the player holding items, a spell, a quest, a disease and a mark.
std::vector<fuzz::Bytes> KitSaves()
{
    CGame& game = fuzz::KitGame();
    fuzz::LoadKitWorlds(game, true);
    CWorld* pWorld = game.m_pCurrentWorld;
    for (int i = 0; i < pWorld->GetMapCount(); ++i)
        pWorld->GetMapAt(i)->m_nLastVisit = 1;
    CPlayer* pPlayer = game.GetPlayer();
    pPlayer->ReceiveItems("base_bread", 2, 0);
    if (game.m_spells.GetCount() > 0)
        pPlayer->LearnSpell(game.m_spells.GetAt(0)->GetId().GetName(), 0);
    pPlayer->AddZared("base_main", 0);
    pPlayer->AddDisease("base_pox", 0);
    if (pPlayer->EnsureMarkSlots() > 0)
        pPlayer->SetMarkSlot(0, pWorld, pWorld->GetMapAt(0), 3, 4, 2);
    if (!game.m_pSaveManager->SaveGame(kSeedSlot))
        return {};
    CGameString name;
    name.Format(kSaveDatabaseFormat, kSeedSlot);
    name.Append(".pdb");
    return {fuzz::ReadDataFile(name.GetString())};
}

} // namespace

VELMORAN_FUZZ_TARGET(save_game, KitSaves)
{
    CGame& game = fuzz::KitGameWithWorlds(true);
    CGameString name;
    name.Format(kSaveDatabaseFormat, kFuzzSlot);
    name.Append(".pdb");
    if (!fuzz::WriteDataFile(name.GetString(), pData, nSize))
        return;
    // The load screen offers only slots whose header it can read.
    std::unique_ptr<CSaveSlotInfo> pInfo(game.m_pSaveManager->ReadSlotInfo(kFuzzSlot));
    if (!pInfo)
        return;
    fuzz::KitWorldsChange();
    if (game.m_pSaveManager->LoadGame(kFuzzSlot))
    {
        if (CMainGameScreen* pScreen = game.GetMainGameScreen())
            pScreen->LoadWindow();
    }
}
