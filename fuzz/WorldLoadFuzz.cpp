// A world database opened as the editor opens one: the file checked for the world creator, type and header,
// the kit's base worlds loaded, the file loaded into a new current world, then the pictures and cells
// indexed, the first map shown in the game view and the world saved.
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/World.h"
#include "fuzz/FuzzSupport.h"

namespace
{

constexpr const char* kWorldCreator = "VrLm";
constexpr const char* kWorldType = "VrLW";

// The kit's demo and base worlds.
std::vector<fuzz::Bytes> KitWorlds()
{
    return {fuzz::ReadKitDatabase("VelmoranDemo"), fuzz::ReadKitDatabase("VelmoranBase")};
}

} // namespace

VELMORAN_FUZZ_TARGET(world_load, KitWorlds)
{
    CGame& game = fuzz::KitGameWithWorlds(false);
    if (!fuzz::WriteDataFile("FuzzWorld.pdb", pData, nSize))
        return;
    CPdbFile db;
    db.Init(&game);
    if (!db.Open("FuzzWorld") || !db.IsCreator(kWorldCreator) || !db.IsType(kWorldType))
        return;
    CWorld header;
    header.SetGame(&game);
    if (!header.LoadHeader(&db))
        return;
    fuzz::KitWorldsChange();
    CWorld* pWorld = game.CreateWorld();
    game.SetCurrentWorld(pWorld);
    if (!pWorld->Load(&db))
        return;
    db.Close();
    game.RebuildPictureIndexes();
    game.m_ItemTypeTable.BuildCategoryIndex();
    CMainGameScreen* pScreen = game.GetMainGameScreen();
    if (pScreen)
        pScreen->RebuildCells();
    pWorld->SetCurrentMap(pWorld->GetMapAt(0));
    if (pScreen)
        pScreen->LoadWindow();
    // Saving queues every record again from what was read.
    CPdbWriter writer;
    writer.Init(&game);
    pWorld->Save(&writer);
}
