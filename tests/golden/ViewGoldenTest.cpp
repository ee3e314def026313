// Frames of the first-person view of the starter kit's demo world, compared with reference pictures kept in
// tests/golden/references.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/World.h"
#include "tests/golden/GoldenImage.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"
#include "tools/kit/Kit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int kDeviceKind = 4;
constexpr uint32_t kSeed = 20261214;
constexpr uint32_t kAfternoon = 14 * 60; // day 1, 14:00
constexpr uint32_t kNight = 23 * 60;     // day 1, 23:00

// A place of the party on a map of the demo and its facing (0 north, 90 west, 180 south, 270 east).
struct Shot
{
    const char* pName;
    const char* pMapId;
    int x;
    int y;
    int nFacing;
    uint32_t nMinutes = kAfternoon;
};

const Shot kShots[] = {
    // From the keep's corridor's east end back west along it to the door.
    {"Corridor", "demo_keep", 20, 12, 90},
    // From room A east at the closed door.
    {"Door", "demo_keep", 13, 12, 270},
    // From room B's west end east at the cyclops two cells ahead.
    {"Monster", "demo_keep", 22, 12, 270},
    // From room A west at the keeper two cells ahead.
    {"Keeper", "demo_keep", 13, 11, 90},
    // From the cellar's north room north at the chest against the wall, near the map's north edge: the
    // ceiling above the wall goes on past it.
    {"CellarNorth", "demo_cellar", 12, 4, 0},
    // From the cellar's east room west down the corridor to the stairs' room.
    {"CellarWest", "demo_cellar", 22, 12, 90},
    // From the town's square north at the footbridge between its two pillars.
    {"Footbridge", "demo_s0201", 6, 16, 0},
    // From the town's square north at the fountain two cells ahead, at night (the town's frame by day is the
    // play-through's).
    {"FountainNight", "demo_s0201", 10, 12, 0, kNight},
};

// Names the case in test listings (and so in CTest's test names).
void PrintTo(const Shot& shot, std::ostream* pOut)
{
    *pOut << shot.pName << " on " << shot.pMapId << " at (" << shot.x << ", " << shot.y << ") facing " << shot.nFacing;
}

// The game on the starter kit with the demo world open; everything that could vary between
// runs (the generator's seed, the clock, the weather) is fixed.
class ViewGolden : public testing::TestWithParam<Shot>
{
protected:
    void SetUp() override
    {
        testing_support::InstallKitData();
        ASSERT_TRUE(m_game.Init(kDeviceKind));
        ASSERT_NE(m_game.m_pRandom, nullptr);
        m_game.m_pRandom->Seed(kSeed);
        ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
        m_pScreen = m_game.GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
    }

    // The frame of the view from the party's place and facing.
    QImage Render(const Shot& shot)
    {
        CMapArea* pMap = m_game.m_pCurrentWorld->FindMap(shot.pMapId);
        EXPECT_NE(pMap, nullptr) << shot.pMapId;
        if (!pMap)
            return QImage();
        m_pScreen->Reset();
        m_game.m_pCurrentWorld->SetCurrentMap(pMap);
        m_pScreen->m_gameMinutes = shot.nMinutes;
        m_pScreen->m_nWeatherCloud = 0;
        m_pScreen->m_nWeatherRain = 0;
        m_pScreen->m_SkyId.Assign("");
        // The party's place in the window around it, which is the map's own on a dungeon map; a surface map
        // is placed in the window when the window first loads.
        m_pScreen->LoadWindow();
        EXPECT_TRUE(m_pScreen->MapToWindow(pMap, shot.x, shot.y, m_pScreen->m_playerX, m_pScreen->m_playerY));
        // The lights around the party are set up for its facing when the window loads.
        m_pScreen->m_facing = shot.nFacing;
        m_pScreen->LoadWindow();
        m_pScreen->RenderView();
        const CViewDescriptor& view = m_pScreen->m_view;
        return golden::Rgb565Image(view.m_pFrameBuffer, view.m_nPitch, view.m_nViewX, view.m_nViewY,
                                   view.m_nViewWidth, view.m_nViewHeight);
    }

    CGame m_game;
    CMainGameScreen* m_pScreen = nullptr;
};

TEST_P(ViewGolden, FrameMatchesItsReference)
{
    const Shot& shot = GetParam();
    golden::ExpectMatchesReference(Render(shot), shot.pName);
}

INSTANTIATE_TEST_SUITE_P(Demo, ViewGolden, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<Shot>& info)
                         { return std::string(info.param.pName); });

} // namespace
