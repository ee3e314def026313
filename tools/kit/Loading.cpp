#include "tools/kit/Kit.h"

#include "engine/base/PdbFile.h"
#include "engine/game/Game.h"
#include "engine/world/World.h"

namespace kit
{

namespace
{

// Loads one world file of the folder as the game's current world; false when it does not load.
bool LoadWorldFile(CGame& game, const std::string& folder, const char* pFile)
{
    const std::string path = folder + "/" + pFile + ".pdb";
    CPdbFile db;
    db.Init(&game);
    if (!db.Open(path.c_str()))
        return false;
    CWorld* pWorld = game.CreateWorld();
    if (!pWorld)
        return false;
    game.SetCurrentWorld(pWorld);
    const bool bLoaded = pWorld->Load(&db) != 0;
    db.Close();
    return bLoaded;
}

} // namespace

bool LoadWorlds(CGame& game, const std::string& folder)
{
    for (const char* pFile :
         {kMusicWorldFile, kSoundWorldFile, kResourceWorldFile, kBaseWorldFile, kDemoWorldFile})
    {
        if (!LoadWorldFile(game, folder, pFile))
            return false;
    }
    game.RebuildPictureIndexes();
    return true;
}

} // namespace kit
