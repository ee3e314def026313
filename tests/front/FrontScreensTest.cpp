/*
 * Checks that starting the game puts an object of the matching class into the slot of each front
 * screen. Other tests fetch these screens with GetScreen and a static_cast, which would not notice
 * a wrong class. The dynamic_cast used here gives null both for a wrong class and for an empty
 * slot.
 */
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/front/DeathScreen.h"
#include "engine/screens/front/IntroScreen.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "engine/screens/front/MainMenuScreen.h"
#include "engine/screens/front/NewPlayerScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/front/SettingsScreen.h"
#include "engine/screens/front/WorldsScreen.h"
#include "tests/support/FontFixtures.h"
#include "tests/support/InterfaceDataFixtures.h"

#include <gtest/gtest.h>

namespace
{

using testing_support::CompleteInterfaceRecords;
using testing_support::WriteInterfaceDatabase;

TEST(FrontScreens, TheGameMakesEachFrontScreenInItsSlot)
{
    // The interface database has to be on disk before Init, which starts the game from its
    // records.
    ASSERT_TRUE(WriteInterfaceDatabase(CompleteInterfaceRecords()));
    CGame game;
    game.Init(0);
    EXPECT_NE(dynamic_cast<CIntroScreen*>(game.GetScreen(kScreenIntro)), nullptr);
    EXPECT_NE(dynamic_cast<CDeathScreen*>(game.GetScreen(kScreenDeath)), nullptr);
    EXPECT_NE(dynamic_cast<CLoadSaveScreen*>(game.GetScreen(kScreenLoadSave)), nullptr);
    EXPECT_NE(dynamic_cast<CMainMenuScreen*>(game.GetScreen(kScreenMainMenu)), nullptr);
    EXPECT_NE(dynamic_cast<CNewPlayerScreen*>(game.GetScreen(kScreenNewPlayer)), nullptr);
    EXPECT_NE(dynamic_cast<CSceneScreen*>(game.GetScreen(kScreenScene)), nullptr);
    EXPECT_NE(dynamic_cast<CSettingsScreen*>(game.GetScreen(kScreenSettings)), nullptr);
    EXPECT_NE(dynamic_cast<CWorldsScreen*>(game.GetScreen(kScreenWorlds)), nullptr);
}

} // namespace
