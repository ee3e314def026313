/*
 * Checks how the play screen turns map cells into the view records it draws from: floor layers,
 * raised shapes, item lists, light and creature slots. A test arranges the map, calls Enter to
 * load the window, and then reads the records through the indexes held in a view cell. Changes
 * made after Enter stay unseen until BuildCell, BuildCellsAround, RebuildCells or
 * RedrawScriptChanges runs again, and several tests use that gap to tell rebuilt cells from stale
 * ones. The maps here have the same coordinates as the window, so one pair of numbers serves both.
 */
#include "WindowFixture.h"

#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObject.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using window_testing::WindowFixture;

namespace
{

class MainGameScreenCells : public ::testing::Test
{
protected:
    MainGameScreenCells()
    {
        map = f.AddMap("test_hall", false);
        dirt = f.Type(kKindTexture, "test_dirt");
        stone = f.Type(kKindTexture, "test_stone");
        lava = f.Type(kKindTextureAnim, "test_lava");
        mask = f.Type(kKindTextureMask, "test_mask");
        // The map's own floor, used where a cell brings none. It gets palette 0, which no patch
        // made by Fill uses.
        map->m_pFloorType = dirt;
        map->m_pFloorPalette = f.Palette(0);
    }

    const CViewFloorLayers& FloorRecord(int x, int y)
    {
        // A view cell holds an index into the shared layer records, so the record has to be looked
        // up afresh after a rebuild.
        return screen.m_floorLayers[screen.GetViewCell(x, y)->m_nFloorLayer];
    }

    // The layer's picture ids as the catalogue would hand them out are 0 here; the layers are told
    // apart by their palettes.
    void Fill(int x0, int y0, int x1, int y1, CMapObjectType* pType, bool bRoad)
    {
        // Both corners are included: (2, 2) to (6, 6) covers 25 cells, and (4, 4) is then ringed
        // by two rows of its own kind.
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
            {
                CMapCell* pCell = map->GetCell(x, y);
                // A record stores the palette number plus one, since 0 marks an unused layer. The
                // map's palette 0 reads back as 1, a patch floor's 1 as 2 and a road's 2 as 3.
                if (bRoad)
                {
                    pCell->m_pRoad = pType;
                    pCell->m_pRoadMask = mask;
                    pCell->m_pRoadPalette = f.Palette(2);
                }
                else
                {
                    pCell->m_pFloor = pType;
                    pCell->m_pFloorMask = mask;
                    pCell->m_pFloorPalette = f.Palette(1);
                }
            }
        }
    }

    WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
    CMapObjectType* dirt = nullptr;
    CMapObjectType* stone = nullptr;
    CMapObjectType* lava = nullptr;
    CMapObjectType* mask = nullptr;
};

TEST_F(MainGameScreenCells, FloorLayersFollowTheNeighbourMasks)
{
    Fill(2, 2, 6, 6, stone, false);
    Fill(10, 2, 14, 6, stone, true);
    Fill(20, 2, 24, 6, lava, true);
    // (30, 3): a stone floor on the edge of its patch with a road that goes on west.
    Fill(29, 3, 31, 5, stone, false);
    Fill(29, 3, 30, 3, stone, true);
    // (15, 20): a floor of its own equal to the map's default floor.
    map->GetCell(15, 20)->m_pFloor = dirt;
    map->GetCell(15, 20)->m_pFloorPalette = f.Palette(0);
    f.Enter(map);

    // Layers are told apart by their palettes: 1 the default floor, 2 the stone floor, 3 the roads.
    struct Case
    {
        int x, y;
        uint16_t palettes[3];
        uint16_t code;
    };
    // Inside a patch one layer is enough: (4, 4) shows stone alone and (12, 4) the road alone. At
    // the corner (2, 2) the default floor shows through, giving 1 and 2. Cell (30, 3) is on the
    // edge of both its floor and its road and needs 1, 2 and 3. The floor code is 60 with a stone
    // road, 59 with the animated one and 54 without a road.
    for (const Case& c : {Case{4, 4, {2, 0, 0}, 54}, Case{12, 4, {3, 0, 0}, 60}, Case{22, 4, {3, 0, 0}, 59},
                          Case{2, 2, {1, 2, 0}, 54}, Case{30, 3, {1, 2, 3}, 60}, Case{15, 20, {1, 0, 0}, 54},
                          Case{20, 30, {1, 0, 0}, 54}})
    {
        const CViewFloorLayers& record = FloorRecord(c.x, c.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(record.m_palettes[i], c.palettes[i]) << c.x << "," << c.y << " layer " << i;
        EXPECT_EQ(screen.GetViewCell(c.x, c.y)->m_nFloorCode, c.code) << c.x << "," << c.y;
        EXPECT_EQ(record.m_nFlags, 0) << c.x << "," << c.y;
    }
    EXPECT_EQ(screen.GetFloorBlendMask(0, 30, 3), 64);
}

TEST_F(MainGameScreenCells, RaisedTextureShapesByTheirNeighbours)
{
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    CMapObjectType* pRaised = stone;
    // Sets a neighbour's block before the window is loaded. The cells whose shape is asked for
    // keep no block of their own, so the result comes from their surroundings.
    auto put = [&](int x, int y, CMapObjectType* pType) { map->GetCell(x, y)->m_pBlock = pType; };
    // (5, 5): walls north and west.
    put(5, 4, pWall);
    put(4, 5, pWall);
    // (10, 10): texture blocks on all four sides.
    put(10, 9, pRaised);
    put(11, 10, pRaised);
    put(10, 11, pRaised);
    put(9, 10, pRaised);
    // (20, 20): walls north and east, texture blocks south and west.
    put(20, 19, pWall);
    put(21, 20, pWall);
    put(20, 21, pRaised);
    put(19, 20, pRaised);
    // (30, 5): all but the east side.
    put(30, 4, pWall);
    put(30, 6, pWall);
    put(29, 5, pRaised);
    f.Enter(map);

    struct Case
    {
        int x, y, want;
    };
    // Four texture blocks around (10, 10) give the same 48 as the corner (0, 0) with nothing
    // beside it. The other cells have at least two walls beside them and get a shape of their own.
    for (const Case& c :
         {Case{5, 5, 52}, Case{10, 10, 48}, Case{20, 20, 56}, Case{30, 5, 49}, Case{0, 0, 48}})
        EXPECT_EQ(screen.GetRaisedTextureShape(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(MainGameScreenCells, APileNotYetFilledShowsAtMostTenPicturesOfItsList)
{
    CItemPile* pPile = map->CreateItemPile();
    for (int i = 0; i < 12; ++i)
    {
        CItemEntry* pEntry = new CItemEntry;
        // Entry 1 gets quality 0 and the others run through 1 to 5: entry 0 has 1, entry 2 has 3,
        // entry 4 has 5 and entry 5 has 1 again.
        pEntry->m_nAutoStyle = static_cast<uint8_t>(i == 1 ? 0 : 1 + i % 5);
        pPile->AddEntry(pEntry);
    }
    map->PlaceItemPile(pPile, 3, 3);
    // The value is 100 plus the slot, so a picture number reveals the slot it was read from. Slot
    // 4 is left empty on purpose.
    for (int i = 0; i < 10; ++i)
        screen.m_doorDropPictures[i] = static_cast<uint16_t>(i == 4 ? 0 : 100 + i);
    f.Enter(map);
    // Entering filled it; until then its automatic list stands for what lies there.
    pPile->DeleteAllItems();
    // Both steps are needed: the items must go and the flag must be cleared, or the cell would be
    // built from the pile's empty contents rather than from its list.
    pPile->m_nFlags &= static_cast<uint8_t>(~kPileFilled);
    screen.BuildCell(3, 3);

    const CViewCell* pView = screen.GetViewCell(3, 3);
    ASSERT_NE(pView->m_nItemList, 0);
    // The pile's view slot is also the index of its list, and 0 stands for no list.
    EXPECT_EQ(pView->m_nItemList, pPile->m_nViewSlot);
    const CViewItemList& list = screen.m_itemLists[pView->m_nItemList];
    // Entry 1 has quality 0, whose picture slot 4 is empty: it is skipped, and ten of the rest show.
    const uint16_t want[10] = {105, 107, 108, 109, 105, 106, 107, 108, 109, 105};
    // Quality q uses slot 4 + q. Entry 0 with quality 1 gives 105, entry 1 falls out, and entry 2
    // with quality 3 gives 107. Eleven entries remain, so the last one, entry 11, finds no room
    // among the ten.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.m_pictures[i], want[i]) << i;
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCells, AFilledPileShowsWhatItHoldsNotItsList)
{
    CItemType bread;
    bread.m_nDropPictureIndex = 201;
    CItemType sword;
    sword.m_nDropPictureIndex = 202;
    CItemPile* pPile = map->CreateItemPile();
    CItemEntry* pEntry = new CItemEntry;
    pEntry->m_nAutoStyle = 1;
    pPile->AddEntry(pEntry);
    map->PlaceItemPile(pPile, 3, 3);
    // The list's entry would show one of these numbers, all below 110, so they cannot be mistaken
    // for the item pictures 201 and 202.
    for (int i = 0; i < 10; ++i)
        screen.m_doorDropPictures[i] = static_cast<uint16_t>(100 + i);
    f.Enter(map);
    ASSERT_NE(pPile->m_nFlags & kPileFilled, 0);
    // Collects the pictures in drawing order and leaves out the zeros of unused places.
    auto shown = [&]
    {
        std::vector<uint16_t> pictures;
        for (const uint16_t nPicture : screen.m_itemLists[screen.GetViewCell(3, 3)->m_nItemList].m_pictures)
        {
            if (nPicture)
                pictures.push_back(nPicture);
        }
        return pictures;
    };
    // Replaces the contents and rebuilds the cell, because the view does not follow the pile by
    // itself. The filled flag is left set even for an empty list of types.
    auto hold = [&](std::initializer_list<CItemType*> types)
    {
        pPile->DeleteAllItems();
        for (CItemType* pType : types)
        {
            CItem* pItem = new CItem;
            pItem->m_pType = pType;
            pPile->AddItem(pItem);
        }
        screen.BuildCell(3, 3);
    };

    hold({&bread, &sword});
    EXPECT_EQ(shown(), (std::vector<uint16_t>{201, 202}));
    // Emptied, the pile draws nothing, though its list still names a random item.
    hold({});
    EXPECT_EQ(shown(), std::vector<uint16_t>{});
    // Twelve items meet the limit of ten: the six swords keep their places and four of the six
    // loaves follow, in the order they were added.
    hold({&sword, &sword, &sword, &sword, &sword, &sword, &bread, &bread, &bread, &bread, &bread, &bread});
    EXPECT_EQ(shown(), (std::vector<uint16_t>{202, 202, 202, 202, 202, 202, 201, 201, 201, 201}));
    // The items point to bread and sword, which are locals, while the fixture with its map
    // outlives the test body. The pile must therefore be emptied here.
    pPile->DeleteAllItems();
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCells, ADarkMapLowersLitCells)
{
    map->m_nFlags |= kMapSwamp;
    f.Enter(map);
    struct Case
    {
        uint16_t light, want;
    };
    // The map takes 64 from a lit cell: 300 becomes 236 and 256 becomes 192. A light of 200 is
    // left alone.
    for (const Case& c : {Case{300, 236}, Case{256, 192}, Case{200, 200}})
    {
        // Written before the build, since BuildCell lowers the value it finds in the view cell and
        // stores it back there.
        screen.GetViewCell(4, 4)->m_nLight = c.light;
        screen.BuildCell(4, 4);
        EXPECT_EQ(screen.GetViewCell(4, 4)->m_nLight, c.want) << c.light;
    }
    screen.RebuildCells();
    // The full rebuild starts from fresh light, and the high cell ends at 192, the same result as
    // for 256 above.
    EXPECT_EQ(screen.GetHighViewCell(4, 4)->m_nLight, 192);
}

TEST_F(MainGameScreenCells, BuildingASquareStopsAtTheWindowEdges)
{
    f.Enter(map);
    // Every window cell gets a stone floor that only rebuilt cells show.
    for (int y = 0; y < 35; ++y)
    {
        for (int x = 0; x < 35; ++x)
        {
            screen.GetCell(x, y)->m_pFloor = stone;
            screen.GetCell(x, y)->m_pFloorPalette = f.Palette(1);
        }
    }
    // The stone palette may be in the first layer or above the default floor, so both places are
    // checked.
    auto rebuilt = [&](int x, int y)
    { return FloorRecord(x, y).m_palettes[0] == 2 || FloorRecord(x, y).m_palettes[1] == 2; };
    // The square would reach from -3 to 7 on both axes; its lower end is cut at 0.
    screen.BuildCellsAround(2, 2, 5);
    for (int y = 0; y < 10; ++y)
    {
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(rebuilt(x, y), x <= 7 && y <= 7) << x << "," << y;
    }
    // Here the upper end is cut: 32 to 36 stops at 34, the last index of the 35 cells.
    screen.BuildCellsAround(34, 34, 2);
    EXPECT_TRUE(rebuilt(34, 34));
    EXPECT_TRUE(rebuilt(32, 32));
    EXPECT_FALSE(rebuilt(31, 34));
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCells, RebuildingReusesRecordsAndNumbersCreaturesRowByRow)
{
    // Created first but standing in row 9, so creation order and row order disagree about its
    // number.
    CMonsterInstance* pLate = map->CreateMonster(nullptr, 3, 9);
    CMonsterInstance* pEarly = map->CreateMonster(nullptr, 30, 2);
    CItemPile* pPile = map->CreateItemPile();
    map->PlaceItemPile(pPile, 1, 1);
    f.Enter(map);

    // Numbers start at 1 and follow the scan by rows: (30, 2) comes before (3, 9) in spite of its
    // larger x. Piles count separately, so the pile has number 1 too.
    EXPECT_EQ(pEarly->m_nViewSlot, 1);
    EXPECT_EQ(pLate->m_nViewSlot, 2);
    EXPECT_EQ(pPile->m_nViewSlot, 1);
    EXPECT_EQ(screen.GetViewCell(30, 2)->m_creatures[0], 1);
    EXPECT_EQ(screen.GetCreatureState(pLate), &screen.m_creatureStates[2]);
    // The window has 35 by 35 cells, which makes 1225 floor records, and twice as many sprite
    // records.
    EXPECT_EQ(screen.m_floorLayerCount, 1225);
    EXPECT_EQ(screen.m_spriteCount, 2450);

    const uint16_t nIndex = screen.GetViewCell(7, 7)->m_nFloorLayer;
    screen.BuildCell(7, 7);
    // A rebuilt cell writes into the record it already owns. If it took a new one, the count would
    // grow with each redraw.
    EXPECT_EQ(screen.GetViewCell(7, 7)->m_nFloorLayer, nIndex);
    EXPECT_EQ(screen.m_floorLayerCount, 1225);
    screen.RebuildCells();
    EXPECT_EQ(screen.m_floorLayerCount, 1225);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MainGameScreenCells, ScriptChangesRebuildTheirCellsInTheWindowOnly)
{
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    f.Enter(map);
    auto spriteKind = [&](int x, int y)
    { return screen.m_sprites[screen.GetViewCell(x, y)->m_nSprite].m_nKind; };
    ASSERT_EQ(spriteKind(6, 5), 0);
    screen.GetCell(6, 5)->m_pBlock = pWall;
    // This wall is in the window but is not reported for its map, so it would appear if the other
    // map's change at (1, 1) were applied by coordinates alone.
    screen.GetCell(1, 1)->m_pBlock = pWall;
    CMapArea* pOther = f.AddMap("test_other", false);
    f.game.m_ScriptHost.MarkChanged(map, 6, 5, -1, 1);
    f.game.m_ScriptHost.MarkChanged(pOther, 1, 1, -1, 1);
    screen.RedrawScriptChanges();
    EXPECT_NE(spriteKind(6, 5), 0);
    EXPECT_EQ(spriteKind(1, 1), 0) << "a change of a map outside the window";
    // The whole list is emptied, including the change that had no cell in the window.
    EXPECT_EQ(f.game.m_ScriptHost.GetChangeList().GetCount(), 0);
}

} // namespace
