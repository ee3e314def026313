// Frames of the first-person view of the starter kit's demo keep, compared with reference pictures kept in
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
constexpr uint32_t kMinutes = 14 * 60; // day 1, 14:00

// A place of the party in the keep's window and its facing (0 north, 90 west, 180 south, 270 east).
struct Shot
{
    const char* pName;
    int x;
    int y;
    int nFacing;
};

const Shot kShots[] = {
    // From the corridor's east end back west along it to the door.
    {"Corridor", 20, 12, 90},
    // From room A east at the closed door.
    {"Door", 13, 12, 270},
    // From room B's west end east at the cyclops two cells ahead.
    {"Monster", 22, 12, 270},
};

// Names the case in test listings (and so in CTest's test names).
void PrintTo(const Shot& shot, std::ostream* pOut)
{
    *pOut << shot.pName << " at (" << shot.x << ", " << shot.y << ") facing " << shot.nFacing;
}

// The game on the starter kit with the demo world open on the keep; everything that could vary between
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
        m_pKeep = m_game.m_pCurrentWorld->FindMap("demo_keep");
        ASSERT_NE(m_pKeep, nullptr);
    }

    // The frame of the view from the party's place and facing.
    QImage Render(const Shot& shot)
    {
        m_pScreen->Reset();
        m_game.m_pCurrentWorld->SetCurrentMap(m_pKeep);
        m_pScreen->m_gameMinutes = kMinutes;
        m_pScreen->m_nWeatherCloud = 0;
        m_pScreen->m_nWeatherRain = 0;
        m_pScreen->m_SkyId.Assign("");
        m_pScreen->m_playerX = shot.x;
        m_pScreen->m_playerY = shot.y;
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
    CMapArea* m_pKeep = nullptr;
};

TEST_P(ViewGolden, FrameMatchesItsReference)
{
    const Shot& shot = GetParam();
    golden::ExpectMatchesReference(Render(shot), shot.pName);
}

INSTANTIATE_TEST_SUITE_P(DemoKeep, ViewGolden, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<Shot>& info)
                         { return std::string(info.param.pName); });

} // namespace
