// A save slot read as the game reads one: its header for the load screen, then the whole game, whose saved
// map is then shown; the kit's worlds are loaded as the game has them.
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

constexpr unsigned kStateSlot = 3;

[[noreturn]] void Finding(const char* pWhat)
{
    std::fprintf(stderr, "save_game: %s\n", pWhat);
    std::abort();
}

// What the game would save now (but the header, whose thumbnail shows the view), and of every map the
// monsters' hit points and the piles' items and marks, which a save keeps only of visited maps.
std::string GameState(CGame& game)
{
    std::string state;
    if (!game.m_pSaveManager->SaveGame(kStateSlot))
        Finding("the game could not be saved");
    CGameString name;
    name.Format(kSaveDatabaseFormat, kStateSlot);
    CPdbFile db;
    db.Init(&game);
    if (!db.Open(name.GetString(), kSaveTypeCreator))
        Finding("the saved game could not be opened");
    for (int i = 0; i < db.GetRecordCount(); ++i)
    {
        const uint16_t nId = db.GetRecordId(i);
        std::unique_ptr<CMemBlock> pRecord(nId == kSaveHeaderRecord ? nullptr : db.ReadRecord(nId));
        if (pRecord)
            state.append(reinterpret_cast<const char*>(pRecord->GetData()), pRecord->GetSize());
    }
    for (int w = 0; w < game.m_WorldList.GetCount(); ++w)
    {
        const CWorld* pWorld = game.m_WorldList.GetAt(w);
        for (int m = 0; m < pWorld->GetMapCount(); ++m)
        {
            const CMapArea* pMap = pWorld->GetMapAt(m);
            for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
                state += " m" + std::to_string(pMap->m_Monsters.GetAt(i)->m_nHp);
            for (int i = 0; i < pMap->m_ItemPiles.GetCount(); ++i)
                state += " p" + std::to_string(pMap->m_ItemPiles.GetAt(i)->m_nFlags) + "/" +
                         std::to_string(pMap->m_ItemPiles.GetAt(i)->GetItemCount());
        }
    }
    return state;
}

// What a load keeps, play takes as it is: every value that play counts with or indexes by lies in its range.
void CheckValuesPlayUses(CGame& game)
{
    const CPlayer* pPlayer = game.GetPlayer();
    if (pPlayer->m_nGold > kPlayerMaxGold || pPlayer->m_nFame < kPlayerMinFame ||
        pPlayer->m_nFame > kPlayerMaxFame)
        Finding("a loaded player's gold or fame lies outside its range");
    if (pPlayer->m_nXp < 0 || pPlayer->m_nHighestXp < 0 || pPlayer->m_nRestorableXp < 0)
        Finding("a loaded player's experience is below 0");
    const CMainGameScreen* pScreen = game.GetMainGameScreen();
    if (pScreen && (pScreen->m_lastMoveDir < 0 || pScreen->m_lastMoveDir > 3))
        Finding("the loaded last move direction is none of the four");
    if (pScreen && pScreen->m_jailStart > pScreen->m_gameMinutes)
        Finding("the loaded sentence begins after the clock");
}

// The game plays on before the load: every map visited, the first map looted and its monsters struck.
void PlayOn(CGame& game)
{
    CWorld* pWorld = game.m_pCurrentWorld;
    for (int i = 0; i < pWorld->GetMapCount(); ++i)
        pWorld->GetMapAt(i)->m_nLastVisit = 5;
    CMapArea* pMap = pWorld->GetMapAt(0);
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        pMap->m_Monsters.GetAt(i)->m_nHp = 1;
    for (int i = 0; i < pMap->m_ItemPiles.GetCount(); ++i)
        pMap->m_ItemPiles.GetAt(i)->DeleteAllItems();
    game.GetPlayer()->ReceiveItems("base_bread", 3, 0);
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
    PlayOn(game);
    // A load is whole or changes nothing.
    const std::string before = GameState(game);
    if (!game.m_pSaveManager->LoadGame(kFuzzSlot))
    {
        if (GameState(game) != before)
            Finding("a refused load changed the running game");
        return;
    }
    CheckValuesPlayUses(game);
    // A slot loaded into the game that played on gives what it gives a fresh game. An older save keeps
    // the running screen's weather where it holds none, so only saves of this version are compared.
    if (pInfo->m_nVersion == kWorldFormatVersion)
    {
        const std::string loaded = GameState(game);
        fuzz::LoadKitWorlds(game, true);
        if (!game.m_pSaveManager->LoadGame(kFuzzSlot))
            Finding("a slot that loaded into a running game does not load into a fresh one");
        if (GameState(game) != loaded)
            Finding("a load into a running game differs from a fresh game's");
    }
    if (CMainGameScreen* pScreen = game.GetMainGameScreen())
        pScreen->LoadWindow();
}
