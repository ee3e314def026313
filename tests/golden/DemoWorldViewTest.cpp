// The first-person view over the whole of the starter kit's demo world: every open place of its maps in
// every facing renders without an engine assertion, and what its map object kinds hang on the walls shows.
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/render/Renderer.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/render/PolygonShades.h"
#include "tests/support/KitData.h"
#include "tests/support/TestFolders.h"
#include "tools/kit/Kit.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int kDeviceKind = 4;
constexpr int kFacings[] = {0, 90, 180, 270};
// A door's trap level in its object's state word.
constexpr uint16_t kTrapBits = 0x3C00;
// The light word of an unlit cell on a dark map.
constexpr int32_t kDarkMapLight = kViewLightNeutral - 64;
constexpr int kKindGround = 6;
constexpr int kClassDefaultCeiling = 6;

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
        // As in play: the creatures around the party stand where the party sees them in their cells.
        m_pScreen->UpdateCreatureViews(0);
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

    // The view rectangle's pixels of the frame just rendered.
    std::vector<uint16_t> ViewPixels() const
    {
        const CViewDescriptor& view = m_pScreen->m_view;
        std::vector<uint16_t> pixels;
        for (int y = 0; y < view.m_nViewHeight; ++y)
        {
            const uint16_t* pRow = view.m_pFrameBuffer + (view.m_nViewY + y) * view.m_nPitch + view.m_nViewX;
            pixels.insert(pixels.end(), pRow, pRow + view.m_nViewWidth);
        }
        return pixels;
    }

    // The pixels that change when the thing goes: the view of map cell (x, y) from the neighbour in the
    // direction given (0 north, 1 east, 2 south, 3 west), facing it, rendered with the thing and again after
    // hide() took it away; restore() puts it back.
    int DrawnPixels(CMapArea* pMap, int x, int y, int nDir, const std::function<void()>& hide,
                    const std::function<void()>& restore)
    {
        constexpr int kDirX[] = {0, 1, 0, -1};
        constexpr int kDirY[] = {-1, 0, 1, 0};
        Render(pMap, 0, 0, 0);
        int wx = 0;
        int wy = 0;
        m_pScreen->MapToWindow(pMap, x + kDirX[nDir], y + kDirY[nDir], wx, wy);
        const int nFacing = (360 - (nDir + 2) % 4 * 90) % 360;
        Render(pMap, wx, wy, nFacing);
        const std::vector<uint16_t> with = ViewPixels();
        hide();
        Render(pMap, wx, wy, nFacing);
        const std::vector<uint16_t> without = ViewPixels();
        restore();
        int nChanged = 0;
        for (size_t i = 0; i < with.size() && i < without.size(); ++i)
            nChanged += with[i] != without[i] ? 1 : 0;
        return nChanged;
    }

    CGame m_game;
    CMainGameScreen* m_pScreen = nullptr;
};

// The first direction from the map cell (x, y) whose neighbour is open ground, -1 when none is.
int OpenSide(const CMapArea* pMap, int x, int y)
{
    constexpr int kDirX[] = {0, 1, 0, -1};
    constexpr int kDirY[] = {-1, 0, 1, 0};
    for (int nDir : {2, 0, 1, 3})
    {
        const CMapCell* pCell = pMap->GetCell(x + kDirX[nDir], y + kDirY[nDir]);
        if (pCell && !pCell->m_pBlock)
            return nDir;
    }
    return -1;
}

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

// On a dark map the window's ceilings are lowered, and so is the ceiling past the window's edges that goes on
// from them: looking toward the cellar's north and west edges, every default ceiling drawn is that of an
// unlit cell of a dark map.
TEST_F(DemoWorldView, OnADarkMapTheCeilingPastTheWindowsEdgesIsLoweredWithTheWindowsOwn)
{
    struct Case
    {
        const char* what;
        int x, y, nFacing;
    };
    const Case cases[] = {
        {"toward the north edge", 12, 4, 0},
        {"toward the west edge", 4, 12, 90},
    };
    CMapArea* pCellar = m_game.m_pCurrentWorld->FindMap("demo_cellar");
    ASSERT_NE(pCellar, nullptr);
    pCellar->m_nFlags |= kMapSwamp;
    for (const Case& c : cases)
    {
        Render(pCellar, c.x, c.y, c.nFacing);
        const CRenderer& r = *m_pScreen->GetRenderer();
        int nCeilings = 0;
        for (int n = 0; n < r.m_nPolygonCount; ++n)
        {
            if (r.m_polygons[n].kind != kKindGround || r.m_keys[n].sortClass != kClassDefaultCeiling)
                continue;
            ++nCeilings;
            EXPECT_TRUE(PolygonLitBy(r, n, kDarkMapLight)) << c.what << ": ceiling polygon " << n;
        }
        EXPECT_GT(nCeilings, 0) << c.what;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// Every door of the demo that carries a trap names its type, and the trap's spell is one of the game's: a
// failed disarm or pick costs hit points rather than raising an assertion.
TEST_F(DemoWorldView, EveryTrappedDoorFiresASpellOfTheGame)
{
    DebugHaltReset();
    CPlayer* pPlayer = m_game.GetPlayer();
    ASSERT_NE(pPlayer, nullptr);
    int nTrapped = 0;
    CWorld* pDemo = m_game.m_pCurrentWorld;
    for (int nMap = 0; nMap < pDemo->GetMapCount(); ++nMap)
    {
        CMapArea* pMap = pDemo->GetMapAt(nMap);
        for (int y = 0; y < pMap->GetHeight(); ++y)
        {
            for (int x = 0; x < pMap->GetWidth(); ++x)
            {
                CMapCell* pCell = pMap->GetCell(x, y);
                CMapObject* pDoor = pCell && pCell->m_nBlockObject ? pMap->FindMapObject(pCell->m_nBlockObject)
                                                                   : nullptr;
                const int nKind = pCell && pCell->m_pBlock ? pCell->m_pBlock->m_nKind : 0;
                if (!pDoor || (nKind != kKindDoor && nKind != kKindDoorHigh) || !(pDoor->m_nState & kTrapBits))
                    continue;
                ++nTrapped;
                Render(pMap, x, y, 0);
                pPlayer->m_nHp = 50;
                m_pScreen->FireTrapSpell(pDoor, pCell, pCell->m_pBlock, nKind);
                EXPECT_EQ(DebugHaltCount(), 0) << pDoor->GetName() << ": " << DebugHaltLastMessage();
                EXPECT_LT(pPlayer->m_nHp, 50) << pDoor->GetName() << " costs nothing";
                DebugHaltReset();
            }
        }
    }
    EXPECT_GT(nTrapped, 0) << "the demo has no trapped door";
}

// Whatever the demo places on a wall face or lets stand in a cell shows: the view from the cell in front of
// it differs from the same view without it.
TEST_F(DemoWorldView, EveryPlacedFaceAndCreatureIsDrawnSeenFromTheCellInFrontOfIt)
{
    // A face or a creature covers at least this many pixels of the view from next to it.
    constexpr int kLeastPixels = 200;
    DebugHaltReset();
    int nChecked = 0;
    for (const char* pMapId : {"demo_keep", "demo_cellar", "demo_s0201"})
    {
        CMapArea* pMap = m_game.m_pCurrentWorld->FindMap(pMapId);
        ASSERT_NE(pMap, nullptr) << pMapId;
        for (int y = 0; y < pMap->GetHeight(); ++y)
        {
            for (int x = 0; x < pMap->GetWidth(); ++x)
            {
                CMapCell* pCell = pMap->GetCell(x, y);
                for (int nSide = 0; pCell && nSide < 4; ++nSide)
                {
                    CMapObjectType* pFace = pCell->m_pWalls[nSide];
                    if (!pFace || !pCell->m_faceObjects[nSide])
                        continue;
                    const CMapObject* pObject = pMap->FindMapObject(pCell->m_faceObjects[nSide]);
                    const std::string name = pObject && pObject->GetName() ? pObject->GetName() : "?";
                    const int nPixels = DrawnPixels(
                        pMap, x, y, nSide, [&] { pCell->m_pWalls[nSide] = nullptr; },
                        [&] { pCell->m_pWalls[nSide] = pFace; });
                    EXPECT_GE(nPixels, kLeastPixels) << pMapId << ": " << name << " on side " << nSide
                                                     << " of (" << x << ", " << y << ")";
                    ++nChecked;
                }
            }
        }
        for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        {
            CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
            CMapCell* pCell = pMap->GetCell(pMonster->m_nX, pMonster->m_nY);
            const int nDir = OpenSide(pMap, pMonster->m_nX, pMonster->m_nY);
            if (!pCell || nDir < 0)
                continue;
            // A creature without its type has no picture.
            CMonsterType* pType = pMonster->m_pType;
            const int nPixels = DrawnPixels(
                pMap, pMonster->m_nX, pMonster->m_nY, nDir, [&] { pMonster->m_pType = nullptr; },
                [&] { pMonster->m_pType = pType; });
            const char* pName = pType ? pType->GetName() : nullptr;
            EXPECT_GE(nPixels, kLeastPixels) << pMapId << ": " << (pName ? pName : "?") << " at ("
                                             << int{pMonster->m_nX} << ", " << int{pMonster->m_nY} << ")";
            ++nChecked;
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    EXPECT_GT(nChecked, 10);
}

} // namespace
