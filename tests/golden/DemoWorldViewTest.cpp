// The first-person view over the whole of the starter kit's demo world: every open place of its maps in
// every facing renders without an engine assertion, and what its map object kinds hang on the walls shows.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/World.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"
#include "tools/kit/Kit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

constexpr int kDeviceKind = 4;
constexpr int kFacings[] = {0, 90, 180, 270};

class DemoWorldView : public testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::InstallKitData();
        ASSERT_TRUE(m_game.Init(kDeviceKind));
        ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
        m_pScreen = m_game.GetMainGameScreen();
        ASSERT_NE(m_pScreen, nullptr);
        ASSERT_NE(m_pScreen->GetRenderer(), nullptr);
    }

    void Render(CMapArea* pMap, int x, int y, int nFacing)
    {
        m_pScreen->Reset();
        m_game.m_pCurrentWorld->SetCurrentMap(pMap);
        m_pScreen->m_playerX = x;
        m_pScreen->m_playerY = y;
        m_pScreen->m_facing = nFacing;
        m_pScreen->LoadWindow();
        m_pScreen->RenderView();
    }

    // The pictures of the wall decorations in the view records of the window just loaded.
    std::set<uint16_t> DecorationPictures() const
    {
        std::set<uint16_t> pictures;
        for (int n = 1; n <= m_pScreen->m_wallSpriteCount; ++n)
        {
            const CViewWallSprites& walls = m_pScreen->m_wallSprites[n];
            for (int s = 0; s < CViewWallSprites::kSideCount; ++s)
            {
                if (walls.m_pictures[s] != 0)
                    pictures.insert(walls.m_pictures[s]);
                if (walls.m_pictures2[s] != 0)
                    pictures.insert(walls.m_pictures2[s]);
            }
        }
        return pictures;
    }

    CGame m_game;
    CMainGameScreen* m_pScreen = nullptr;
};

TEST_F(DemoWorldView, EveryPlaceAndFacingRendersWithoutAssertionAndShowsTheWallDecorations)
{
    std::set<uint16_t> decorations;
    std::set<uint16_t> shown;
    for (const char* pMapId : {"demo_keep", "demo_cellar"})
    {
        CMapArea* pMap = m_game.m_pCurrentWorld->FindMap(pMapId);
        ASSERT_NE(pMap, nullptr) << pMapId;
        for (int y = 0; y < pMap->GetHeight(); ++y)
        {
            for (int x = 0; x < pMap->GetWidth(); ++x)
            {
                // Places inside the rooms and corridors: floored and open.
                const CMapCell* pCell = pMap->GetCell(x, y);
                if (!pCell || !pCell->GetFloor() || pMap->BlocksMovement(pCell))
                    continue;
                for (int nFacing : kFacings)
                {
                    Render(pMap, x, y, nFacing);
                    ASSERT_EQ(DebugHaltCount(), 0) << pMapId << " at (" << x << ", " << y << ") facing "
                                                   << nFacing << ": " << DebugHaltLastMessage();
                    const std::set<uint16_t> pictures = DecorationPictures();
                    decorations.insert(pictures.begin(), pictures.end());
                    const CRenderer& r = *m_pScreen->GetRenderer();
                    for (int n = 0; n < r.m_nPolygonCount; ++n)
                    {
                        if (pictures.count(r.m_polygons[n].pictures[0]))
                            shown.insert(r.m_polygons[n].pictures[0]);
                    }
                }
            }
        }
    }
    ASSERT_FALSE(decorations.empty()) << "the demo world hangs nothing on its walls";
    EXPECT_FALSE(shown.empty()) << "no wall decoration of the demo world was drawn";
}

} // namespace
