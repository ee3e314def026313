/*
 * Opens the base databases of a game's world list twice, first with a progress form and then
 * without one. Each opening must stop the game's music and sounds once, and the form's bar must
 * move one step per database, four in all.
 */
#include "engine/world/WorldList.h"

#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/ui/ProgressForm.h"
#include "tests/support/LayoutFixtures.h"
#include "tests/support/RecordingSoundKit.h"

#include <gtest/gtest.h>

#include <memory>

TEST(WorldListBaseDatabases, SilenceTheGameAndStepTheProgressOncePerDatabase)
{
    testing_support::SoundKitLog log; // outlives the game's sound kit
    CGame game;
    game.Init(kDeviceKindEditor);
    game.m_pSoundManager->Init(&game, std::make_unique<testing_support::RecordingSoundKit>(log));
    testing_support::SetLayoutRecord(
        game, testing_support::MakeLayoutRecord(
                  {{kLayoutFormProgress,
                    {{kDeviceKindEditor, 480, 320, {{kProgressKeyText, 40, 100, 400, 120}}}}}}));
    CProgressForm progress;
    progress.Attach(&game);
    progress.Rebuild();
    progress.Start(10);

    game.m_WorldList.OpenBaseDatabases(&progress);
    EXPECT_EQ(progress.m_bar.m_nValue, 4);
    EXPECT_EQ(log.stopAllMusic, 1);
    EXPECT_EQ(log.stopAllSounds, 1);

    // Without a progress form the databases open all the same.
    game.m_WorldList.OpenBaseDatabases(nullptr);
    // The stop count rises again, while the bar stays at 4 because the second call was given no
    // form to step.
    EXPECT_EQ(log.stopAllMusic, 2);
    EXPECT_EQ(progress.m_bar.m_nValue, 4);
}
