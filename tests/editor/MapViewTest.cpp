/*
 * Checks which picture the editor's map view chooses for a cell and how it lays that picture over
 * the ground. The picture tests ask the table directly for tile numbers, sizes and pixels. The
 * painting tests build a map through the fixture, set cells, level or markers on the map, screen
 * and frame, open the map, grab the view and compare the inside of a cell with an expected image.
 * Most expected images are composed from the view's own pictures, so they prove the choice of
 * picture, not its look. The active level and the surface border outlive a loop pass, so tests
 * that vary them put them back.
 */
#include "editor/MapView.h"
#include "editor/MapViewPictures.h"
#include "engine/world/MapObject.h"
#include "tests/editor/MapViewFixture.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using namespace mapview_testing;

namespace
{
// What a cell shows where nothing lies on the map's default floor: kLand for a still texture,
// kWater for an animated one. A tile with all eight neighbours may also be filled with the other
// of the two.
const QRgb kLand = qRgb(169, 159, 136);
const QRgb kWater = qRgb(104, 128, 204);
// Shown outside the map's cells, and over the whole view while no map is open.
const QRgb kBackground = qRgb(0xC0, 0xC0, 0xC0);

// Offsets of the eight neighbours: north, north-east, east, south-east, south, south-west, west, north-west.
const std::pair<int, int> kAround[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
} // namespace

// Mask bits follow the order of kAround, bit 0 being north. A corner counts only if both edges
// beside it are set, which leaves 47 masks: 7 from edge sets without adjacent edges, 8 from two
// adjacent edges, 16 from three edges and 16 from all four.
TEST(MapViewPictures, EveryValidMaskOfEachSetHasItsOwnPictureAndTheRestHaveNone)
{
    // First numbers of the five tile sets. The painting cases below use them for still floor on
    // animated ground (312), roads (359), still on still (685), animated on still (750) and
    // animated on animated (797).
    for (const int nFirst : {312, 359, 685, 750, 797})
    {
        std::set<int> numbers;
        for (int nMask = 0; nMask < 256; ++nMask)
        {
            // Zero means that the mask has no picture, so it must not enter the set of numbers.
            const int nNumber = TilePictureNumber(nFirst, nMask);
            if (nNumber)
                numbers.insert(nNumber);
        }
        // Together with the lowest and highest number below, 47 distinct numbers prove that the
        // set runs from nFirst to nFirst + 46 without a gap.
        EXPECT_EQ(numbers.size(), 47u) << nFirst;
        EXPECT_EQ(*numbers.begin(), nFirst);
        EXPECT_EQ(*numbers.rbegin(), nFirst + 46);
        // Mask 0 stands outside the ascending order and takes the last picture, while 255 takes
        // the first. The other valid masks count upwards from nFirst + 1.
        EXPECT_EQ(TilePictureNumber(nFirst, 0), nFirst + 46);
        EXPECT_EQ(TilePictureNumber(nFirst, 255), nFirst);
        EXPECT_EQ(TilePictureNumber(nFirst, 1), nFirst + 1);
        // 253 is every bit but north-east, the highest valid mask below 255, and so the last one
        // before the picture of mask 0.
        EXPECT_EQ(TilePictureNumber(nFirst, 253), nFirst + 45);
        // A corner bit without both edge bits beside it never occurs.
        EXPECT_EQ(TilePictureNumber(nFirst, 2), 0);
        // Mask 3 is north and north-east without east, so the corner still lacks one of its edges.
        EXPECT_EQ(TilePictureNumber(nFirst, 3), 0);
    }
}

TEST(MapViewPictures, EverySymbolOfTheViewIsDrawnAndTellsItselfApart)
{
    // Party arrows, then the single pictures of the block, wall side, creature, marker and pile tables.
    const std::vector<int> symbols = {
        152, 153, 154, 155, 912, 427, 438, 488, 487, 428, 433, 875, 846, 848, 850, 845, 847, 849, 851, 425,
        436, 860, 862, 864, 866, 861, 863, 865, 867, 423, 529, 852, 854, 856, 858, 853, 855, 857, 859, 429,
        440, 868, 870, 872, 874, 869, 871, 873, 844, 422, 437, 513, 512, 515, 514, 420, 435, 421, 434, 477,
        475, 478, 476, 927, 932, 929, 931, 928, 926, 930, 925, 426, 439, 506, 505, 906, 904, 907, 905, 910,
        908, 911, 909, 919, 924, 921, 923, 920, 918, 922, 917, 739, 738, 916, 915, 933, 934, 418, 879, 419,
        880, 414, 416, 415, 413, 447, 446, 448, 449, 481, 486, 483, 485, 482, 480, 484, 479, 410, 412, 411,
        409, 443, 450, 444, 445, 461, 459, 463, 465, 462, 460, 464, 466, 453, 474, 455, 457, 454, 452, 456,
        458, 534, 539, 536, 538, 535, 533, 537, 532, 469, 467, 471, 473, 470, 468, 472, 451, 499, 504, 501,
        503, 500, 498, 502, 497, 491, 496, 493, 495, 492, 490, 494, 489, 522, 527, 524, 526, 523, 521, 525,
        520, 516, 517, 408, 430, 407, 431, 900, 899, 898, 882, 883, 884, 885, 886, 887, 888, 889, 890, 891,
        892, 893, 894, 895, 896, 897, 881, 511, 509, 508, 510, 507, 741, 740, 748};
    CMapViewPictures pictures;
    pictures.Load();
    // The total catches a picture that is loaded but missing from the list above, which the loop
    // below could not notice.
    EXPECT_EQ(pictures.GetCount(), static_cast<int>(symbols.size()) + 5 * 47);
    for (size_t i = 0; i < symbols.size(); ++i)
    {
        const QImage* pPicture = pictures.Find(symbols[i]);
        // Stops the test on a missing picture, since the pointer is dereferenced next. The inner
        // loop looks only at earlier entries, which have already passed this check, and so
        // compares each pair once.
        ASSERT_NE(pPicture, nullptr) << symbols[i];
        EXPECT_EQ(pPicture->size(), QSize(24, 24)) << symbols[i];
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(*pPicture, *pictures.Find(symbols[j])) << symbols[i] << " looks like " << symbols[j];
    }
}

TEST(MapViewPictures, TilesGrowFromABlobToTheFullSquareAndSymbolsLeaveTheirCornersClear)
{
    CMapViewPictures pictures;
    pictures.Load();
    // White is the colour that the view leaves out when drawing, so a white pixel is one where the
    // ground shows through. The mask drops the alpha byte before comparing.
    const auto white = [&](int n, int x, int y)
    { return (pictures.Find(n)->pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    // In the set starting at 685, mask 255 is 685 itself, mask 0 is 685 + 46 = 731 and mask 1 is
    // 686.
    EXPECT_FALSE(white(685, 0, 0)) << "mask 255 fills the corners";
    EXPECT_TRUE(white(731, 0, 0)) << "mask 0 is a blob";
    EXPECT_FALSE(white(731, 12, 12));
    // The middle of the top edge stays clear without a northern neighbour. Picture 686 has the
    // same pixel filled.
    EXPECT_TRUE(white(731, 12, 0));
    EXPECT_FALSE(white(686, 12, 0)) << "mask 1 reaches north";
    EXPECT_TRUE(white(686, 23, 0)) << "but not into the north-east corner";
    EXPECT_TRUE(white(883, 0, 0));
    // Numbers without a picture give null. Zero is also what TilePictureNumber returns for an
    // impossible mask, and 156 lies just past the party arrows 152 to 155.
    EXPECT_EQ(pictures.Find(0), nullptr);
    EXPECT_EQ(pictures.Find(156), nullptr);
}

TEST(MapViewPictures, TransparentDrawingKeepsTheDestinationUnderWhite)
{
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    // One step away from white in each channel: it must still be drawn, so only the exact colour
    // counts as transparent.
    picture.setPixel(3, 4, qRgb(254, 254, 254));
    QImage target(30, 30, QImage::Format_RGB32);
    target.fill(qRgb(10, 20, 30));
    QPainter dc(&target);
    CMapView::DrawTransparent(dc, picture, 2, 2, qRgb(255, 255, 255));
    // Painting has to end before the target's pixels are read.
    dc.end();
    // Drawn at (2, 2), the picture's pixel (3, 4) lands on (5, 6). Its white corners land on (2,
    // 2) and (25, 25), where the target's colour must survive.
    EXPECT_EQ(target.pixel(5, 6), qRgb(254, 254, 254));
    EXPECT_EQ(target.pixel(2, 2), qRgb(10, 20, 30));
    EXPECT_EQ(target.pixel(25, 25), qRgb(10, 20, 30));
    // The source picture is unchanged, so it can be drawn again.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255));
}

using MapViewPainting = MapViewFixture;

TEST_F(MapViewPainting, WithoutWorldOrMapEveryPixelIsBackground)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    // Both ways of having nothing to show: no world at all, and a world in which no map is open
    // although it has one.
    for (const bool bWorld : {false, true})
    {
        frame->m_pWorld = bWorld ? world : nullptr;
        frame->m_pMap = nullptr;
        const QImage image = Grab();
        EXPECT_EQ(image.pixel(0, 0), kBackground);
        EXPECT_EQ(image.pixel(25, 25), kBackground);
        EXPECT_EQ(image.pixel(35 * 25, 35 * 25), kBackground);
    }
    Open(pMap);
    // With a map open the same pixel belongs to a grid line, which shows that the checks above
    // also rule out a grid on the empty view.
    EXPECT_EQ(Grab().pixel(25, 25), qRgb(50, 50, 50));
}

TEST_F(MapViewPainting, FloorsAndRoadsTakeTheTileOfTheirNeighbourMask)
{
    struct Case
    {
        const char* name;
        int nDefaultKind;
        int nFloorKind;
        bool bRoad;
        std::vector<int> neighbours; // indexes into kAround
        QRgb base;
        int nPicture; // 0: the inside is filled with fill
        QRgb fill;
    };
    // Example: north and north-east give mask 3, but without east the corner is dropped, so mask 1
    // picks 685 + 1 = 686. With east added the mask is 7, the fifth valid one after 0, 1, 4 and 5,
    // which picks 312 + 4 = 316.
    const Case cases[] = {
        {"alone", kKindTexture, kKindTexture, false, {}, kLand, 731, 0},
        {"north and north-east only", kKindTexture, kKindTexture, false, {0, 1}, kLand, 686, 0},
        {"all eight",
         kKindTexture,
         kKindTexture,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7},
         kLand,
         0,
         qRgb(116, 106, 86)},
        {"animated alone", kKindTexture, kKindTextureAnim, false, {}, kLand, 796, 0},
        {"animated all eight",
         kKindTexture,
         kKindTextureAnim,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7},
         kLand,
         0,
         kWater},
        {"on animated, east", kKindTextureAnim, kKindTextureAnim, false, {2}, kWater, 799, 0},
        {"on animated, all eight",
         kKindTextureAnim,
         kKindTextureAnim,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7},
         kWater,
         0,
         qRgb(237, 160, 69)},
        {"land on animated, north-east corner",
         kKindTextureAnim,
         kKindTexture,
         false,
         {0, 1, 2},
         kWater,
         316,
         0},
        {"land on animated, all eight",
         kKindTextureAnim,
         kKindTexture,
         false,
         {0, 1, 2, 3, 4, 5, 6, 7},
         kWater,
         0,
         kLand},
        {"road alone", kKindTexture, 0, true, {}, kLand, 405, 0},
        {"road all eight", kKindTexture, 0, true, {0, 1, 2, 3, 4, 5, 6, 7}, kLand, 0, qRgb(213, 131, 28)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMapObjectType* pDefault = Type(c.nDefaultKind, "test_default");
        // A road row leaves nFloorKind at 0, as the road itself is made of a still texture type.
        CMapObjectType* pType = Type(c.bRoad ? kKindTexture : c.nFloorKind, "test_floor");
        CMapArea* pMap = AddMap("test_hall", false, pDefault);
        const auto put = [&](int x, int y)
        {
            // The road lies on its own layer and the cell keeps the default floor, so the expected
            // base stays kLand.
            if (c.bRoad)
                pMap->GetCell(x, y)->m_pRoad = pType;
            else
                pMap->GetCell(x, y)->m_pFloor = pType;
        };
        put(5, 5);
        for (const int i : c.neighbours)
            put(5 + kAround[i].first, 5 + kAround[i].second);
        Open(pMap);
        // A partial tile lets the base colour show around it. A full one covers the whole inside,
        // so a single fill colour is enough.
        const QImage want = c.nPicture ? Composed(c.base, {view().GetPicture(c.nPicture)}) : Filled(c.fill);
        EXPECT_EQ(CellInside(Grab(), 5, 5), want);
        world->DeleteMap(pMap);
    }
}

// A floor of the wall kind takes no part in the neighbour masks: alone in its cell it shows symbol
// 912, not the blob 731 that a lone still floor gets.
TEST_F(MapViewPainting, AWallFloorShowsItsOwnPictureInsteadOfATile)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    pMap->GetCell(5, 5)->m_pFloor = Type(kKindWall, "test_wallfloor");
    Open(pMap);
    EXPECT_EQ(CellInside(Grab(), 5, 5), Composed(kLand, {view().GetPicture(912)}));
}

TEST_F(MapViewPainting, CreatureMarkersShowBothSlotsInColourOrGrey)
{
    struct Case
    {
        int nFirst; // 0 empty, 1 hostile, 2 peaceful, 3 person, 9 an id naming no creature
        int nSecond;
        int nLevel;
        int nPicture; // 0 none
    };
    // The same pair changes its picture with the level: hostile and peaceful give 883 on level 1
    // and 884 on level 2. A creature in the second slot alone still shows (408), and an id that
    // finds no creature leaves bare ground.
    const Case cases[] = {{1, 2, 1, 883}, {1, 2, 2, 884}, {3, 0, 1, 900}, {2, 0, 2, 431}, {2, 3, 1, 891},
                          {3, 3, 2, 881}, {1, 1, 1, 898}, {0, 1, 1, 408}, {9, 0, 1, 0}};
    CMonsterType* pAttacker = MonsterType(2);
    CMonsterType* pTownsman = MonsterType(kMonsterKindCityNpc);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nFirst << "," << c.nSecond << " level " << c.nLevel);
        CMapArea* pMap = AddMap("test_hall", false, landFloor);
        Open(pMap);
        // Returns the id to store in a slot. A person is told by its monster type, while hostile
        // and peaceful share one type and differ only in the aggressive flag.
        const auto slot = [&](int nCategory) -> uint16_t
        {
            if (nCategory == 0)
                return 0;
            if (nCategory == 9)
                return 77;
            CMonsterInstance* pMonster = pMap->CreateMonster(nCategory == 3 ? pTownsman : pAttacker, 5, 5);
            pMonster->m_nFlags = nCategory == 1 ? kMonsterAggressive : 0;
            return pMonster->m_nId;
        };
        // The slots sit in the screen's cell and hold only ids, so the view has to find the
        // creature before it can choose a colour.
        screen->GetCell(5, 5)->m_nMonster1 = slot(c.nFirst);
        screen->GetCell(5, 5)->m_nMonster2 = slot(c.nSecond);
        frame->m_nActiveLevel = c.nLevel;
        const QImage want = Composed(kLand, {c.nPicture ? view().GetPicture(c.nPicture) : nullptr});
        EXPECT_EQ(CellInside(Grab(), 5, 5), want);
        // The level belongs to the frame, which all passes share, so it goes back to 1 before the
        // next map opens.
        frame->m_nActiveLevel = 1;
        world->DeleteMap(pMap);
    }
}

TEST_F(MapViewPainting, BlocksShowTheirSymbolByKindSettingAndLevel)
{
    struct Case
    {
        int nKind;
        uint8_t nOption;
        bool bWallsNorthAndSouth;
        int nLevel;
        int nPicture;
    };
    // The option matters for some kinds: a tree on level 1 expects 429 with option 0 but 872 with
    // 0x87. Walls to the north and south turn a door from 421 to 420. An animation block has no
    // symbol and leaves the ground bare.
    const Case cases[] = {
        {kKindTree, 0, false, 1, 429},         {kKindTree, 0, false, 2, 440},
        {kKindTree, 0x87, false, 1, 872},      {kKindTree, 0x8F, false, 2, 844},
        {kKindBlockHigh, 0x81, false, 1, 875}, {kKindBlockAnim, 0x83, false, 2, 847},
        {kKindStand, 0x83, false, 1, 428},     {kKindFlower, 0x8F, false, 1, 866},
        {kKindBush, 0, false, 2, 529},         {kKindTeleport, 2, false, 1, 932},
        {kKindTeleport, 0, false, 2, 439},     {kKindPosition, 4, false, 2, 917},
        {kKindDoor, 0, true, 1, 420},          {kKindDoor, 0, false, 1, 421},
        {kKindStair, 0, true, 2, 475},         {kKindWallOfForce, 1, false, 1, 906},
        {kKindWallOfForce, 0, false, 2, 905},  {kKindWeb, 0, false, 1, 911},
        {kKindAmbientSound, 0, false, 2, 934}, {kKindTexture, 0, false, 2, 427},
        {kKindFloorDecor, 0, false, 1, 488},   {kKindTrap, 0, false, 1, 916},
        {kKindAnimation, 0, false, 1, 0},
    };
    CMapObjectType* pWall = Type(kKindWall, "test_wall", kTypeFlagWall);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.nKind << " option " << int(c.nOption) << " level " << c.nLevel);
        CMapArea* pMap = AddMap("test_hall", false, landFloor);
        pMap->GetCell(5, 5)->m_pBlock = Type(c.nKind, "test_block");
        pMap->GetCell(5, 5)->m_nBlockOption = c.nOption;
        // The walls stand in the cells directly above and below the block, and the view must read
        // them to tell which way a door or stair lies.
        if (c.bWallsNorthAndSouth)
        {
            pMap->GetCell(5, 4)->m_pBlock = pWall;
            pMap->GetCell(5, 6)->m_pBlock = pWall;
        }
        Open(pMap);
        frame->m_nActiveLevel = c.nLevel;
        EXPECT_EQ(CellInside(Grab(), 5, 5),
                  Composed(kLand, {c.nPicture ? view().GetPicture(c.nPicture) : nullptr}));
        frame->m_nActiveLevel = 1;
        world->DeleteMap(pMap);
    }
}

// Three cells side by side: a wall on the low level only, a wall on both levels, and an overlay
// without a wall. Each is checked on level 1 and then on level 2.
TEST_F(MapViewPainting, WallsAreBlueWhileEditedAndGreyUnderTheHighLevel)
{
    CMapObjectType* pWall = Type(kKindWall, "test_wall", kTypeFlagWall);
    CMapObjectType* pLine = Type(kKindWallLine, "test_line");
    CMapObjectType* pCeiling = Type(kKindTexture, "test_ceiling");
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    pMap->GetCell(5, 5)->m_pBlock = pWall;
    // The wall line at index 1 adds a side marker to this wall: 416 on level 1 and 446 on level 2.
    pMap->GetCell(5, 5)->m_pWallLines[1] = pLine;
    pMap->GetCell(6, 5)->m_pBlock = pWall;
    pMap->GetHighCell(6, 5)->m_pBlock = pWall;
    pMap->GetCell(7, 5)->m_pOverlay = pCeiling;
    Open(pMap);

    QImage image = Grab();
    EXPECT_EQ(CellInside(image, 5, 5), Composed(qRgb(64, 64, 255), {view().GetPicture(416)}));
    EXPECT_EQ(CellInside(image, 6, 5), Filled(qRgb(64, 64, 255)));
    EXPECT_EQ(CellInside(image, 7, 5), Composed(kLand, {view().GetPicture(427)}));

    frame->m_nActiveLevel = 2;
    image = Grab();
    // Only the low level has a wall here, so on level 2 it turns grey. The next cell has a high
    // wall too and stays blue.
    EXPECT_EQ(CellInside(image, 5, 5), Composed(qRgb(85, 85, 85), {view().GetPicture(446)}));
    EXPECT_EQ(CellInside(image, 6, 5), Filled(qRgb(64, 64, 255)));
    EXPECT_EQ(CellInside(image, 7, 5), Composed(kLand, {view().GetPicture(438)}));
}

TEST_F(MapViewPainting, AWallObjectMarkerTellsObjectsWithScriptsApart)
{
    CMapObjectType* pWall = Type(kKindWall, "test_wall", kTypeFlagWall);
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    CMapObject* pScripted = pMap->CreateMapObject(0, 5, 5);
    ASSERT_NE(pScripted, nullptr);
    pScripted->SetScript("test_script");
    CMapObject* pPlain = pMap->CreateMapObject(0, 6, 5);
    ASSERT_NE(pPlain, nullptr);
    // The third cell holds id 200, meant to name no object. It expects the same marker, 419, as an
    // object without a script.
    for (const auto& [x, nId] : {std::pair<int, uint8_t>{5, pScripted->m_nId}, {6, pPlain->m_nId}, {7, 200}})
    {
        pMap->GetCell(x, 5)->m_pBlock = pWall;
        pMap->GetCell(x, 5)->m_nBlockObject = nId;
    }
    Open(pMap);
    const QImage image = Grab();
    const QRgb blue = qRgb(64, 64, 255);
    EXPECT_EQ(CellInside(image, 5, 5), Composed(blue, {view().GetPicture(418)}));
    EXPECT_EQ(CellInside(image, 6, 5), Composed(blue, {view().GetPicture(419)}));
    EXPECT_EQ(CellInside(image, 7, 5), Composed(blue, {view().GetPicture(419)}));
}

// Walls north and south of the bridge, on the high level like the bridge itself, give 516. The
// bridge without walls gives 517.
TEST_F(MapViewPainting, HighLevelFootbridgeArcsAcrossOrAlongItsWalls)
{
    CMapObjectType* pWall = Type(kKindWall, "test_wall", kTypeFlagWall);
    CMapObjectType* pBridge = Type(kKindFootbridge, "test_bridge");
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    pMap->GetHighCell(5, 5)->m_pBlock = pBridge;
    pMap->GetHighCell(5, 4)->m_pBlock = pWall;
    pMap->GetHighCell(5, 6)->m_pBlock = pWall;
    pMap->GetHighCell(8, 5)->m_pBlock = pBridge;
    Open(pMap);
    frame->m_nActiveLevel = 2;
    const QImage image = Grab();
    EXPECT_EQ(CellInside(image, 5, 5), Composed(kLand, {view().GetPicture(516)}));
    EXPECT_EQ(CellInside(image, 8, 5), Composed(kLand, {view().GetPicture(517)}));
    frame->m_nActiveLevel = 1;
    // The bridge is in the high cell only, so on level 1 nothing of it shows.
    EXPECT_EQ(CellInside(Grab(), 5, 5), Filled(kLand));
}

TEST_F(MapViewPainting, ActiveAndPartyMarkers)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    Open(pMap);
    frame->m_nActiveX = 3;
    frame->m_nActiveY = 2;
    struct Side
    {
        int nSide;
        int nPicture;
    };
    // Side -1 marks the cell as a whole, and sides 0 to 3 each have a marker of their own. The
    // numbers do not follow the order of the sides.
    for (const Side& s : {Side{-1, 511}, Side{0, 509}, Side{1, 508}, Side{2, 510}, Side{3, 507}})
    {
        frame->m_nActiveWallSide = s.nSide;
        EXPECT_EQ(CellInside(Grab(), 3, 2), Composed(kLand, {view().GetPicture(s.nPicture)})) << s.nSide;
    }

    screen->m_playerX = 6;
    screen->m_playerY = 6;
    struct Facing
    {
        int nAngle;
        int nPicture;
    };
    // The arrow changes with each full quarter turn and the angle is not rounded: 45 still gives
    // the first arrow, and 359 gives the fourth, 155, not the first again.
    for (const Facing& f :
         {Facing{0, 152}, Facing{45, 152}, Facing{90, 153}, Facing{180, 154}, Facing{359, 155}})
    {
        screen->m_facing = f.nAngle;
        // The arrow sits one pixel right of and below the picture origin.
        QImage want(26, 26, QImage::Format_RGB32);
        // The canvas is larger than a cell because the shifted arrow needs 25 pixels each way. The
        // crop to 24 below then cuts off its last column and row, as the cell does.
        want.fill(kLand);
        QPainter dc(&want);
        CMapView::DrawTransparent(dc, *view().GetPicture(f.nPicture), 1, 1, qRgb(255, 255, 255));
        dc.end();
        EXPECT_EQ(CellInside(Grab(), 6, 6), want.copy(0, 0, 24, 24)) << f.nAngle;
    }
}

TEST_F(MapViewPainting, ItemPilesAndAnOrdinaryMapsEdge)
{
    CMapArea* pMap = AddMap("test_hall", false, landFloor);
    Open(pMap);
    screen->GetCell(5, 5)->m_nItemPile = 1;
    // Two columns and one row more than an ordinary map shows, so that the area past its edge
    // comes into view.
    view().SetVisibleCells(37, 36);
    view().resize(37 * kCell + 1, 36 * kCell + 1);
    QImage image = Grab();
    EXPECT_EQ(CellInside(image, 5, 5), Composed(kLand, {view().GetPicture(741)}));
    EXPECT_EQ(CellInside(image, 34, 20), Filled(kLand));
    // Right of window column 34 and below row 34 only the background shows.
    EXPECT_EQ(CellInside(image, 35, 3), Filled(kBackground));
    EXPECT_EQ(CellInside(image, 36, 35), Filled(kBackground));
    // A point on the height of a row's grid line but right of the map: the lines must end with the
    // map too.
    EXPECT_EQ(image.pixel(35 * kCell + 12, 3 * kCell), kBackground);
    frame->m_nActiveLevel = 2;
    EXPECT_EQ(CellInside(Grab(), 5, 5), Composed(kLand, {view().GetPicture(740)}));
}

TEST_F(MapViewPainting, SurfaceMapsShowTheirNeighboursDottedWithinTheBorder)
{
    struct Case
    {
        int nBorder;
        int nShown; // window positions shown from 7 - border to 27 + border
    };
    // The map takes 21 positions each way and the border is added on both sides: 21 + 2 * 3 = 27
    // and 21 + 2 * 5 = 31.
    for (const Case& c : {Case{3, 27}, Case{5, 31}})
    {
        SCOPED_TRACE(c.nBorder);
        g_nSurfaceBorder = c.nBorder;
        CMapArea* pMap = AddSurface(1, 1);
        CMapArea* pNorth = AddSurface(1, 0);
        // An animated default floor, unlike that of the map in the middle, so the strip must take
        // its ground from the neighbour.
        pNorth->m_pFloorType = Type(kKindTextureAnim, "test_sea");
        Open(pMap);
        // Two cells more than are shown, to reach the background beyond the last strip.
        view().SetVisibleCells(c.nShown + 2, c.nShown + 2);
        view().resize((c.nShown + 2) * kCell + 1, (c.nShown + 2) * kCell + 1);
        const QImage image = Grab();
        const QImage* pDots = view().GetPicture(748);
        const int b = c.nBorder;
        // The north-west strip has no map: the world's water, dotted.
        EXPECT_EQ(CellInside(image, 0, 0), Composed(kWater, {pDots}));
        // The northern neighbour's strip: its own default floor, dotted.
        EXPECT_EQ(CellInside(image, b + 3, 0), Composed(kWater, {pDots}));
        // Row b - 1 is the last of the northern strip, directly above the map's first row.
        EXPECT_EQ(CellInside(image, b + 3, b - 1), Composed(kWater, {pDots}));
        // The map itself, its first cell being the active position.
        EXPECT_EQ(CellInside(image, b, b), Composed(kLand, {view().GetPicture(511)}));
        // The map's last cell, 20 on from its first at b.
        EXPECT_EQ(CellInside(image, b + 20, b + 20), Filled(kLand));
        // The last strip cells, then the background.
        EXPECT_EQ(CellInside(image, c.nShown - 1, c.nShown - 1), Composed(kWater, {pDots}));
        EXPECT_EQ(CellInside(image, c.nShown, 3), Filled(kBackground));
        EXPECT_EQ(CellInside(image, 3, c.nShown + 1), Filled(kBackground));
        world->DeleteMap(pNorth);
        world->DeleteMap(pMap);
    }
    // The border is a global, so the tests that follow would otherwise run with 5.
    g_nSurfaceBorder = 3;
}

// A surface map starts at window position 7 - border, so view cell 0 gives column 7 - 3 + 1 = 5
// with a scroll of 1, and row 7 - 3 = 4 without one.
TEST_F(MapViewPainting, ViewCellsShowWindowPositionsByScrollAndSurfaceBorder)
{
    CMapArea* pMap = AddSurface(1, 1);
    g_nSurfaceBorder = 3;
    Open(pMap);
    view().m_nScrollColumn = 1;
    int x = 0;
    int y = 0;
    view().ViewCellToWindow(0, 0, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 4);
    CMapArea* pHall = AddMap("test_hall", false, landFloor);
    Open(pHall);
    // An ordinary map starts at 0 whatever the border. The scroll of 1 is still in force after the
    // second Open, so column 2 becomes 3 and row 3 stays 3.
    view().ViewCellToWindow(2, 3, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);
}

TEST_F(MapViewPainting, TheDemoWorldShowsItsActiveMapAroundTheActivePosition)
{
    testing_support::MessageBoxResponder responder;
    ASSERT_TRUE(
        frame->LoadWorld(QString::fromStdString(testing_support::DataFolder() + "/VelmoranDemo.pdb")));
    ASSERT_NE(frame->m_pMap, nullptr);
    view().SetVisibleCells(35, 35);
    view().resize(35 * kCell + 1, 35 * kCell + 1);
    const QImage image = Grab();
    // The view cell is found by going backwards: the border shifts a surface map right and down,
    // and scrolling shifts it back. With active column 10, border 3 and scroll 5 it would be 10 +
    // 3 - 5 = 8.
    const int b = frame->m_pMap->IsSurface() ? g_nSurfaceBorder : 0;
    const int c = frame->m_nActiveX + b - view().m_nScrollColumn;
    const int r = frame->m_nActiveY + b - view().m_nScrollRow;
    // A negative position means that the view did not scroll to the active cell, and the pixels
    // read below would lie outside the image.
    ASSERT_GE(c, 0);
    ASSERT_GE(r, 0);
    const QImage active = CellInside(image, c, r);
    EXPECT_EQ(active.pixel(0, 0), qRgb(230, 0, 0)) << "the active marker's outer frame";
    EXPECT_EQ(image.pixel(c * kCell, r * kCell), qRgb(50, 50, 50));
    int nPainted = 0;
    // Each comparison adds 1 for a cell that is not plain background. The limit below is loose,
    // 100 of 1225 cells, so it does not depend on the exact content of the demo map.
    for (int y = 0; y < 35; ++y)
        for (int x = 0; x < 35; ++x)
            nPainted += CellInside(image, x, y) != Filled(kBackground);
    EXPECT_GT(nPainted, 100);
}
