#pragma once
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/support/KitData.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mapview_testing
{

constexpr int kCell = 25;

// The real main window on the starter kit, with a world "test" built in code whose maps the test shapes;
// the map view shows 35 x 35 cells.
class MapViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::InstallKitData();
        frame = std::make_unique<CMainFrame>();
        game = frame->m_pGame.get();
        screen = game->GetMainGameScreen();
        ASSERT_NE(screen, nullptr);
        world = game->CreateWorld();
        world->SetId("test");
        world->m_SurfaceBaseId.Assign("test_s");
        world->m_pWaterType = Type(kKindTextureAnim, "test_water");
        landFloor = Type(kKindTexture, "test_land");
        // Let the window's own layout run first, so that it does not undo the view's test size.
        view().grab();
        view().SetVisibleCells(35, 35);
        view().resize(35 * kCell + 1, 35 * kCell + 1);
        frame->m_nActiveLevel = 1;
    }
    void TearDown() override
    {
        frame->m_pWorld = nullptr;
        frame->m_pMap = nullptr;
    }

    CMapView& view() { return frame->m_mapView; }

    CMapObjectType* Type(int nKind, const char* pId, uint16_t nFlags = 0)
    {
        CMapObjectType* pType = game->m_MapObjectTypes.CreateType(nKind, false);
        pType->GetId().SetName(pId);
        pType->m_nTypeFlags = nFlags;
        game->m_MapObjectTypes.AddType(pType);
        return pType;
    }
    CPalette* Palette()
    {
        palettes.push_back(std::make_unique<CPalette>());
        return palettes.back().get();
    }
    CMonsterType* MonsterType(uint8_t nAttitude)
    {
        monsterTypes.push_back(std::make_unique<CMonsterType>());
        monsterTypes.back()->m_nKind = nAttitude;
        return monsterTypes.back().get();
    }

    // A map of the world with the default floor; surface maps take their grid position in the id.
    CMapArea* AddMap(const char* pId, bool bSurface, CMapObjectType* pDefaultFloor)
    {
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(game);
        pMap->m_pWorld = world;
        pMap->Create(pId, "A map", bSurface);
        pMap->m_pFloorType = pDefaultFloor;
        world->AddMap(pMap);
        return pMap;
    }
    CMapArea* AddSurface(int nColumn, int nRow)
    {
        char id[32];
        std::snprintf(id, sizeof id, "test_s%02d%02d", nColumn, nRow);
        return AddMap(id, true, landFloor);
    }

    // Makes the map the world's current and the main window's active map, and loads the game's window.
    void Open(CMapArea* pMap)
    {
        game->m_pCurrentWorld = world;
        world->SetCurrentMap(pMap);
        screen->LoadWindow();
        frame->m_pWorld = world;
        frame->m_pMap = pMap;
        frame->m_nActiveX = 0;
        frame->m_nActiveY = 0;
        frame->m_nActiveWallSide = -1;
        frame->m_pActiveBaseCell = pMap->GetCell(0, 0);
        frame->m_pActiveHighCell = nullptr;
        // Keep the party out of the cells under test.
        screen->m_playerX = 34;
        screen->m_playerY = 34;
        screen->m_facing = 0;
    }

    QImage Grab() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::vector<std::unique_ptr<CPalette>> palettes;
    std::vector<std::unique_ptr<CMonsterType>> monsterTypes;
    std::unique_ptr<CMainFrame> frame;
    CGame* game = nullptr;
    CMainGameScreen* screen = nullptr;
    CWorld* world = nullptr;
    CMapObjectType* landFloor = nullptr;
};

// The 24 x 24 pixels inside the grid lines of a view cell.
inline QImage CellInside(const QImage& image, int nColumn, int nRow)
{
    return image.copy(nColumn * kCell + 1, nRow * kCell + 1, kCell - 1, kCell - 1);
}

// What the inside of a cell shows: the base colour with the pictures drawn over it in order.
inline QImage Composed(QRgb base, std::initializer_list<const QImage*> pictures)
{
    QImage image(kCell - 1, kCell - 1, QImage::Format_RGB32);
    image.fill(base);
    QPainter dc(&image);
    for (const QImage* pPicture : pictures)
    {
        if (pPicture)
            CMapView::DrawTransparent(dc, *pPicture, 0, 0, qRgb(255, 255, 255));
    }
    dc.end();
    return image;
}

inline QImage Filled(QRgb colour)
{
    return Composed(colour, {});
}

} // namespace mapview_testing
