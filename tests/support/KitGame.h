#pragma once
#include "engine/base/PdbFile.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/world/World.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{

// Loads the starter kit's world database of the name from the test's data folder as the current world.
inline bool LoadKitWorld(CGame& game, const char* pName)
{
    CPdbFile db;
    db.Init(&game);
    if (!db.Open(DataPath(std::string(pName) + ".pdb").c_str()))
        return false;
    CWorld* pWorld = game.CreateWorld();
    game.SetCurrentWorld(pWorld);
    return pWorld && pWorld->Load(&db);
}

// Installs the starter kit, starts the game on the editor's device kind and loads the base worlds and the
// demo world, which is current afterwards. Call it through ASSERT_NO_FATAL_FAILURE.
inline void StartGameOnKit(CGame& game)
{
    InstallKitData();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    game.Init(kDeviceKindEditor);
    for (const char* pName :
         {"VelmoranMusic", "VelmoranSound", "VelmoranRes", "VelmoranBase", "VelmoranDemo"})
        ASSERT_TRUE(LoadKitWorld(game, pName)) << pName;
    game.RebuildPictureIndexes();
    // The renderer draws into the view of the play screen that the game has now.
    if (game.m_pSurface)
        game.m_pSurface->BindRenderer();
}

} // namespace testing_support
