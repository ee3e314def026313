/*
 * Checks how the main screen updates light levels, animated pictures and doors around the party.
 * Most tests put block types straight into map cells, call UpdateLights and read the levels back
 * from the view cells. Its first argument switches on the sources, its second the half that deals
 * with walls and spreads the light. The picture tests first need a preparing call,
 * CollectAnimatedTextures or BuildCell, whose results the later updates then animate.
 */
#include "WindowFixture.h"

#include "engine/render/ViewRecords.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "tests/support/CataloguePictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

using window_testing::WindowFixture;

namespace
{

// The tests scan a view of 35 by 35 cells, numbered 0 to 34, so 17 is its middle and leaves 17
// cells on each side.
constexpr int kPartyX = 17;
constexpr int kPartyY = 17;

// A block that sets the light word of its cell when it animates.
class TorchType : public CMapObjectType
{
public:
    explicit TorchType(uint16_t nLight = 512) : m_nLight(nLight)
    {
        m_nKind = kKindBlock;
        m_bAnimated = 1;
    }
    void UpdateAnimation(CMapObject*, CMapCell*, CViewSprite*, uint16_t* pLight) override
    {
        *pLight = m_nLight;
    }
    // The level written to the cell. A fifth of the default 512, rounded down, is the 102 that the
    // tests expect around a torch.
    uint16_t m_nLight;
};

// A door that records where it is asked to move.
class DoorType : public CMapObjectType
{
public:
    DoorType() { m_nKind = kKindDoor; }
    void AnimateDoor(CMapObject*, int x, int y, CMapCell*, CViewSprite*, uint16_t*) override
    {
        calls.push_back({x, y});
    }
    // One entry per call, so a door moved twice would show in the size.
    std::vector<std::pair<int, int>> calls;
};

// A dungeon map with the party at its middle.
class Lights : public ::testing::Test
{
protected:
    Lights()
    {
        map = f.AddMap("test_hall", false);
        f.Enter(map);
        screen.m_playerX = kPartyX;
        screen.m_playerY = kPartyY;
        screen.m_facing = 0;
    }
    ~Lights() override
    {
        // Block types such as bright and door are locals of a test and are gone by now. The cells
        // are cleared before f is destroyed, so that no placed cell still points at them.
        for (const auto& [x, y] : placed)
            screen.GetCell(x, y)->m_pBlock = nullptr;
    }

    // Notes the place for the destructor, so a block set without Put would not be cleared.
    void Put(int x, int y, CMapObjectType* pBlock)
    {
        screen.GetCell(x, y)->m_pBlock = pBlock;
        placed.push_back({x, y});
    }
    uint16_t Light(int x, int y) { return screen.GetViewCell(x, y)->m_nLight; }
    uint16_t HighLight(int x, int y) { return screen.GetHighViewCell(x, y)->m_nLight; }

    WindowFixture f;
    // Bound to f's screen, so f has to be declared before it.
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
    TorchType torch;
    std::vector<std::pair<int, int>> placed;
};

TEST_F(Lights, TheAreaReachesSixCellsAheadAndToTheSidesAndThreeBehind)
{
    struct Case
    {
        int nFacing;
        int x0, x1, y0, y1; // offsets from the party
    };
    // Facing 0 looks toward lower y and 90 toward lower x. With facing 0 the lit area is x 11 to
    // 23 and y 11 to 20. At 45 both axes reach six cells ahead and three behind, while 30 gives
    // the same area as 0.
    const Case cases[] = {{0, -6, 6, -6, 3},   {90, -6, 3, -6, 6}, {180, -6, 6, -3, 6},
                          {270, -3, 6, -6, 6}, {45, -6, 3, -6, 3}, {30, -6, 6, -6, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nFacing);
        // 1000 marks cells the update did not touch. It is written again for each facing because
        // the previous case has overwritten part of the view with 256.
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 35; ++x)
                screen.GetViewCell(x, y)->m_nLight = 1000;
        screen.m_facing = c.nFacing;
        screen.UpdateLights(0, 1);
        for (int y = 0; y < 35; ++y)
        {
            for (int x = 0; x < 35; ++x)
            {
                const bool bInside =
                    x >= kPartyX + c.x0 && x <= kPartyX + c.x1 && y >= kPartyY + c.y0 && y <= kPartyY + c.y1;
                ASSERT_EQ(Light(x, y), bInside ? 256 : 1000) << x << "," << y;
            }
        }
    }
}

TEST_F(Lights, ASourceLightsItselfAndItsEightNeighboursWithAFifth)
{
    Put(kPartyX, kPartyY - 2, &torch);
    screen.UpdateLights(1, 1);
    for (int dy = -2; dy <= 2; ++dy)
    {
        for (int dx = -2; dx <= 2; ++dx)
        {
            const int x = kPartyX + dx;
            const int y = kPartyY - 2 + dy;
            uint16_t nWant = 256;
            // The source also receives its own fifth: 512 + 102 = 614. The eight cells around it
            // get 256 + 102 = 358, and the ring two cells away stays at 256.
            if (dx == 0 && dy == 0)
                nWant = 512 + 102;
            else if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
                nWant = 256 + 102;
            EXPECT_EQ(Light(x, y), nWant) << dx << "," << dy;
        }
    }
}

TEST_F(Lights, TheStrongestSourceWinsAndStrengthsDoNotAddUp)
{
    // A fifth of 1024 is 204. The cell between the sources neighbours both and gets 204, not 102 +
    // 204 = 306. The last cell checked is three away from the bright source, so the torch alone
    // reaches it.
    TorchType bright(1024);
    Put(kPartyX - 1, kPartyY - 2, &torch);
    Put(kPartyX + 1, kPartyY - 2, &bright);
    screen.UpdateLights(1, 1);
    EXPECT_EQ(Light(kPartyX, kPartyY - 2), 256 + 204); // between both
    EXPECT_EQ(Light(kPartyX - 2, kPartyY - 2), 256 + 102);
}

TEST_F(Lights, AWallTakesNoLightAndShadowsTheCellsBehindItsCorners)
{
    CMapObjectType* pWall = f.Type(kKindWall, "test_wall");
    const int tx = kPartyX;
    const int ty = kPartyY - 2;
    Put(tx, ty, &torch);
    Put(tx + 1, ty, pWall);
    screen.UpdateLights(1, 1);
    // With the torch at (17, 15) and the wall at (18, 15), the diagonal cells (18, 14) and (18,
    // 16) touch the torch but lie past the wall's corners, so they stay at 256 like the wall
    // itself.
    EXPECT_EQ(Light(tx + 1, ty), 256);
    EXPECT_EQ(Light(tx + 1, ty - 1), 256);
    EXPECT_EQ(Light(tx + 1, ty + 1), 256);
    EXPECT_EQ(Light(tx - 1, ty - 1), 256 + 102); // the open side still gets it
    EXPECT_EQ(Light(tx, ty + 1), 256 + 102);
}

TEST_F(Lights, WithoutTheWallHalfNothingSpreads)
{
    Put(kPartyX, kPartyY - 2, &torch);
    screen.UpdateLights(1, 0);
    // Without the second half the source does not get its own fifth either: 512, not 614.
    EXPECT_EQ(Light(kPartyX, kPartyY - 2), 512);
    EXPECT_EQ(Light(kPartyX, kPartyY - 1), 256);
    EXPECT_EQ(Light(kPartyX + 1, kPartyY - 3), 256);
}

TEST_F(Lights, SourcesAndWallsEachAdvanceTheirAnimationCounter)
{
    const uint32_t a = f.game.m_nAnimationCounterA;
    const uint32_t b = f.game.m_nAnimationCounterB;
    // Each argument is on in two of the three calls, so both counters rise by two, not three.
    screen.UpdateLights(1, 0);
    screen.UpdateLights(0, 1);
    screen.UpdateLights(1, 1);
    EXPECT_EQ(f.game.m_nAnimationCounterA, a + 2);
    EXPECT_EQ(f.game.m_nAnimationCounterB, b + 2);
}

TEST_F(Lights, OnADarkMapEveryLevelIsLoweredBySixtyFour)
{
    map->m_nFlags |= kMapSwamp;
    Put(kPartyX, kPartyY - 2, &torch);
    screen.UpdateLights(1, 1);
    // This cell is out of the torch's reach and shows the plain level, 256 - 64 = 192, in both the
    // normal and the high view cell.
    EXPECT_EQ(Light(kPartyX + 4, kPartyY), 192);
    EXPECT_EQ(HighLight(kPartyX + 4, kPartyY), 192);
    // The 64 comes off once, after spreading: the fifth is still taken from 512, giving 614 - 64 =
    // 550 here and 358 - 64 = 294 beside it.
    EXPECT_EQ(Light(kPartyX, kPartyY - 2), 512 + 102 - 64);
    EXPECT_EQ(Light(kPartyX, kPartyY - 1), 256 + 102 - 64);
}

TEST_F(Lights, AnimatedTexturesStepThroughTheirPicturesOnEveryFloorLayer)
{
    CMapObjectType* pWaves = f.Type(kKindTextureAnim, "test_waves");
    for (uint16_t nPicture : {11, 12, 13})
    {
        // Slots and picture numbers are added in pairs, so entry n of one list belongs to entry n
        // of the other.
        pWaves->AddPictureSlot(new CPictureName);
        pWaves->m_pictureIndexes.Add(nPicture);
    }
    screen.CollectAnimatedTextures();
    CViewFloorLayers* layers = screen.m_floorLayers.get();
    // The first two layers start on different pictures of the cycle 11, 12, 13, yet both show 12
    // after one step: a picture of the cycle is replaced by the type's current one, not advanced
    // from its own place. 99 is outside the cycle and has to stay.
    layers[1].m_pictures[0] = 11;
    layers[2].m_pictures[1] = 12;
    layers[3].m_pictures[2] = 99;
    struct Step
    {
        int16_t first;
        int16_t second;
    };
    for (const Step& want : {Step{12, 12}, Step{13, 13}, Step{11, 11}, Step{12, 12}})
    {
        screen.AnimateTextures();
        EXPECT_EQ(layers[1].m_pictures[0], want.first);
        EXPECT_EQ(layers[2].m_pictures[1], want.second);
        EXPECT_EQ(layers[3].m_pictures[2], 99);
        EXPECT_EQ(layers[1].m_pictures[1], 0); // empty layers stay empty
    }
}

TEST_F(Lights, AnUnresolvedTexturePictureLeavesEmptyLayersEmpty)
{
    CMapObjectType* pWaves = f.Type(kKindTextureAnim, "test_waves");
    // 0 is both the number of an unresolved picture and the mark of an empty layer. If the 0
    // counted as part of the cycle, empty layers would match it and turn into 21.
    for (uint16_t nPicture : {0, 21})
    {
        pWaves->AddPictureSlot(new CPictureName);
        pWaves->m_pictureIndexes.Add(nPicture);
    }
    screen.CollectAnimatedTextures();
    screen.AnimateTextures();
    for (int i = 1; i < CMainGameScreen::kFloorLayerCapacity; ++i)
        for (int16_t nPicture : screen.m_floorLayers[i].m_pictures)
            ASSERT_NE(nPicture, 21) << i;
}

// An animated block two cells ahead and a wall beside it with an animated decoration on every face, all
// with objects: hidden ones stay undrawn when they animate, shown ones animate; hidden ones still step.
TEST_F(Lights, HiddenAnimatedObjectsStayHiddenWhenTheyAnimate)
{
    // Fills the catalogue up to a picture's number before the type refers to it. A 0 still takes
    // up a slot, which keeps the later pictures in their places.
    auto giveSlots = [this](CMapObjectType* pType, std::initializer_list<uint16_t> pictures)
    {
        for (uint16_t nPicture : pictures)
        {
            testing_support::FillCatalogueTo(f.game, nPicture);
            pType->AddPictureSlot(new CPictureName);
            pType->m_pictureIndexes.Add(nPicture);
        }
        pType->m_bAnimated = 1;
    };
    CMapObjectType* pFlame = f.Type(kKindBlockAnim, "test_flame");
    giveSlots(pFlame, {31, 32});
    pFlame->m_nFrameCount = 2;
    CMapObjectType* pBanner = f.Type(kKindWallDecor, "test_banner");
    // The position in the list matters: the five zeros put 44 to 46 at places 8 to 10, apart from
    // 41 to 43 at 0 to 2. The face checked below must show a picture in both m_pictures and
    // m_pictures2.
    giveSlots(pBanner, {41, 42, 43, 0, 0, 0, 0, 0, 44, 45, 46});
    pBanner->m_nFrameCount = 2;
    pBanner->m_nFrameCount2 = 2;

    const int bx = kPartyX;
    const int by = kPartyY - 2;
    const int wx = kPartyX + 2; // the wall, seen from (wx - 1, by)
    Put(bx, by, pFlame);
    Put(wx, by, f.Type(kKindWall, "test_wall"));
    std::vector<CMapObject*> objects{map->CreateMapObject(kObjectClassObject, bx, by)};
    // Cells refer to their objects by id, not by pointer.
    screen.GetCell(bx, by)->m_nBlockObject = objects[0]->m_nId;
    CMapCell* pWallCell = screen.GetCell(wx, by);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        objects.push_back(map->CreateMapObject(kObjectClassObject, wx, by));
        pWallCell->m_pWalls[nSide] = pBanner;
        pWallCell->m_faceObjects[nSide] = objects.back()->m_nId;
    }

    for (const bool bHidden : {true, false})
    {
        SCOPED_TRACE(bHidden ? "hidden" : "shown");
        for (CMapObject* pObject : objects)
            pObject->m_nFlags = bHidden ? 0 : kObjectVisible;
        // The cells are rebuilt after the flags change, and UpdateLights then animates the new
        // records. The wall's record belongs to the cell it is seen from, so wx - 1 is built
        // rather than wx.
        screen.BuildCell(bx, by);
        screen.BuildCell(wx - 1, by);
        screen.UpdateLights(1, 1);
        const CViewSprite* pSprite = screen.SpriteRecord(screen.GetViewCell(bx, by)->m_nSprite);
        ASSERT_NE(pSprite, nullptr);
        const CViewWallSprites* pWall =
            screen.WallSpriteRecord(screen.GetViewCell(wx - 1, by)->m_nWallSprites);
        ASSERT_NE(pWall, nullptr);
        const int nFace = 1; // the wall lies east of the viewing cell
        if (bHidden)
        {
            // A hidden object still has its record, so the null checks above hold in both rounds;
            // kind 0 and picture 0 leave it undrawn.
            EXPECT_EQ(pSprite->m_nKind, 0);
            EXPECT_EQ(pSprite->m_pictures[0], 0);
            EXPECT_EQ(pWall->m_pictures[nFace], 0);
            EXPECT_EQ(pWall->m_pictures2[nFace], 0);
        }
        else
        {
            EXPECT_EQ(pSprite->m_nKind, kSpriteBlock);
            EXPECT_NE(pSprite->m_pictures[0], 0);
            EXPECT_NE(pWall->m_pictures[nFace], 0);
            EXPECT_NE(pWall->m_pictures2[nFace], 0);
        }
    }

    // A hidden trap sprung under the party still comes to rest and lets the party go, unseen.
    CMapObjectType* pTrap = f.Type(kKindTrap, "test_trap");
    giveSlots(pTrap, {51, 52});
    Put(kPartyX, kPartyY, pTrap);
    CMapObject* pSprung = map->CreateMapObject(kObjectClassObject, kPartyX, kPartyY);
    pSprung->m_nFlags = 0;
    // The state starts nonzero and has to be back at 0 after eight updates, while the flags stay
    // 0. Skipping hidden objects altogether would leave the trap sprung.
    pSprung->m_nState = 0x1000;
    screen.GetCell(kPartyX, kPartyY)->m_nBlockObject = pSprung->m_nId;
    screen.BuildCell(kPartyX, kPartyY);
    for (int nStep = 0; nStep < 8; ++nStep)
        screen.UpdateLights(1, 0);
    EXPECT_EQ(pSprung->m_nState, 0);
    EXPECT_EQ(screen.SpriteRecord(screen.GetViewCell(kPartyX, kPartyY)->m_nSprite)->m_nKind, 0);
}

TEST_F(Lights, DoorsWithinSixCellsOfThePartyMove)
{
    DoorType door;
    // Reach is counted per axis, so the corner at (-6, +6) is included. Doors also move six cells
    // behind the party, where the lit area ends after three.
    const std::pair<int, int> inReach[] = {
        {kPartyX + 6, kPartyY}, {kPartyX, kPartyY - 6}, {kPartyX - 6, kPartyY + 6}};
    const std::pair<int, int> outOfReach[] = {{kPartyX + 7, kPartyY}, {kPartyX, kPartyY + 7}};
    for (const auto& [x, y] : inReach)
        Put(x, y, &door);
    for (const auto& [x, y] : outOfReach)
        Put(x, y, &door);
    screen.AnimateDoors();
    // Three calls that include all three places in reach leave no room for the two outside,
    // whatever the order.
    ASSERT_EQ(door.calls.size(), 3u);
    for (const auto& place : inReach)
        EXPECT_NE(std::find(door.calls.begin(), door.calls.end(), place), door.calls.end());
}

} // namespace
