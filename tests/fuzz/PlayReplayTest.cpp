// The play targets start every input from the same state: an input played again after others ends in the
// same state of the game.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/PlaySupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The screen shown, the party, the clock and the player.
std::string Describe(CGame& game)
{
    const CMainGameScreen* pScreen = game.GetMainGameScreen();
    const CPlayer* pPlayer = game.GetPlayer();
    int nScreen = 0;
    for (int nId = 1; nId < kScreenSlotCount; ++nId)
        if (game.m_pCurrentScreen && game.GetScreen(static_cast<uint32_t>(nId)) == game.m_pCurrentScreen)
            nScreen = nId;
    return "screen " + std::to_string(nScreen) + " at " + std::to_string(pScreen->m_playerX) + "," +
           std::to_string(pScreen->m_playerY) + " facing " + std::to_string(pScreen->m_facing) + " minute " +
           std::to_string(pScreen->GetMinutes()) + " gold " + std::to_string(pPlayer->m_nGold) + " hp " +
           std::to_string(pPlayer->m_nHp) + " xp " + std::to_string(pPlayer->m_nXp) + " items " +
           std::to_string(pPlayer->m_backpack.GetItemCount());
}

// What an input leaves behind. Events stop at an engine halt, which the targets report and this test does
// not look at.
std::string Outcome(fuzz::PlayStart start, const fuzz::Bytes& input)
{
    CGame& game = fuzz::RestorePlayStart(start);
    fuzz::PlayEvents(game, start, input.data(), input.size());
    return Describe(game);
}

TEST(PlayReplay, AnInputPlayedAgainAfterOthersEndsTheSame)
{
    struct Target
    {
        const char* pName;
        fuzz::PlayStart start;
    };
    for (const Target& target : {Target{"play_keep", fuzz::PlayStart::kDemoKeep},
                                 Target{"play_town", fuzz::PlayStart::kTown},
                                 Target{"play_front_end", fuzz::PlayStart::kFrontEnd}})
    {
        SCOPED_TRACE(target.pName);
        const fuzz::FuzzTargetInfo* pTarget = fuzz::FindFuzzTarget(target.pName);
        ASSERT_NE(pTarget, nullptr);
        const std::vector<fuzz::Bytes> seeds = pTarget->seeds();
        ASSERT_GE(seeds.size(), 2u);
        std::vector<std::string> first;
        for (const fuzz::Bytes& seed : seeds)
            first.push_back(Outcome(target.start, seed));
        // Backwards, so that each follows other inputs than the first time.
        for (size_t i = seeds.size(); i-- > 0;)
            EXPECT_EQ(Outcome(target.start, seeds[i]), first[i]) << "seed " << i;
        // A target's run ends back at the start point, where the next run begins without a restore.
        const std::string atStart = Describe(fuzz::RestorePlayStart(target.start));
        for (const fuzz::Bytes& seed : seeds)
        {
            pTarget->entry(seed.data(), seed.size());
            EXPECT_EQ(Describe(fuzz::KitGameForPlay()), atStart);
        }
    }
    DebugHaltReset();
}

} // namespace
