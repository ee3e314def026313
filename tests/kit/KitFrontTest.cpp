// The starter kit's data for the front-end screens and the play screen's popups: their layout forms with
// every key in place, the pictures they load by record at the sizes of their places, and the demo cellar's
// locked door, lockpicks, potions and scene.
#include "tools/kit/Kit.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/imaging/Surface.h"
#include "engine/ui/LayoutTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/World.h"
#include "tests/kit/KitLayoutChecks.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace kit_testing;

class KitFront : public KitLayoutTest
{
};

const std::vector<FormCase>& FormCases()
{
    // The additional worlds' rows: name, type, enabled box, disabled box (the enabled box's place), delete.
    static const std::vector<std::vector<int>> kWorldRows = {
        {658, 666, 674, 691, 682}, {659, 667, 675, 692, 683}, {660, 668, 676, 693, 684},
        {661, 669, 677, 694, 685}, {662, 670, 678, 695, 686}, {663, 671, 679, 696, 687},
        {664, 672, 680, 697, 688}, {698, 699, 700, 710, 701}, {702, 703, 704, 711, 705},
        {706, 707, 708, 712, 709}};
    static const std::vector<FormCase> cases = [&]
    {
        std::vector<int> worldKeys = {16, 656, 139, 665, 673, 681, 689, 690, 657, 25};
        std::vector<std::pair<int, int>> worldSharing;
        for (const std::vector<int>& row : kWorldRows)
        {
            worldKeys.insert(worldKeys.end(), row.begin(), row.end());
            worldSharing.push_back({row[2], row[3]});
        }
        std::vector<int> settingsKeys = {16, 587, 598, 611, 612, 613, 651, 652, 654, 653, 655, 614, 647, 25};
        settingsKeys = Join(settingsKeys, {599, 610, 152, 648, 649, 650});
        settingsKeys = Join(settingsKeys, Range(588, 597));
        settingsKeys = Join(settingsKeys, Range(600, 609));
        settingsKeys = Join(settingsKeys, Range(615, 646));
        return std::vector<FormCase>{
            {"resting", 1, kMainViewWidth, kScreenHeight, {19, 6, 2, 3, 4, 7, 5, 1}, {19, 6}, {}},
            {"mark and recall",
             22,
             kMainViewWidth,
             kScreenHeight,
             {19, 16, 233, 234, 235, 231, 232},
             {19},
             {}},
            {"lock picking",
             12,
             kMainViewWidth,
             kScreenHeight,
             {19, 16, 100, 105, 101, 102, 106, 103, 104},
             {19},
             {}},
            {"potions", 20, kMainViewWidth, kScreenHeight, {221, 16, 226, 222, 223, 224, 225}, {221}, {}},
            {"world map", 8, kMainViewWidth, kScreenHeight, {44, 45, 46, 52, 47, 51, 49, 50, 48}, {44}, {}},
            {"scene", 7, kScreenWidth, kScreenHeight, {19, 39, 40}, {19}, {}},
            {"intro", 2, kScreenWidth, kScreenHeight, {8, 9}, {}, {}},
            {"main menu", 3, kScreenWidth, kScreenHeight, {10, 13, 14, 11, 12, 15}, {}, {}},
            {"death", 13, kScreenWidth, kScreenHeight, {562, 107, 563, 40, 25}, {}, {}},
            {"new player",
             16,
             kScreenWidth,
             kScreenHeight,
             Join({19,  551, 552, 560, 561, 553, 16,  139, 155, 140, 141, 145, 146, 147,
                   142, 143, 144, 148, 149, 153, 154, 150, 152, 151, 156, 25,  26},
                  Range(57, 62)),
             {19, 551, 552, 560, 561, 553, 155},
             {}},
            {"race selection",
             18,
             kScreenWidth,
             kScreenHeight,
             {19, 16, 205, 201, 200, 202, 203, 204, 206, 25, 26},
             {19, 201},
             {}},
            {"class selection",
             9,
             kScreenWidth,
             kScreenHeight,
             Join({19, 16, 55, 54, 53, 56, 25, 26}, Range(57, 62)),
             {19, 54},
             {}},
            {"skill selection",
             10,
             kScreenWidth,
             kScreenHeight,
             Join({19, 16, 83, 85, 84, 25, 26}, Range(63, 82)),
             {19, 83},
             {}},
            {"load and save",
             11,
             kScreenWidth,
             kScreenHeight,
             Join({19, 16, 94, 95, 26, 96, 97, 98, 99}, Range(86, 93)),
             {19, 96, 97, 98, 99},
             {}},
            {"additional worlds", 47, kScreenWidth, kScreenHeight, worldKeys, {657}, worldSharing},
            {"settings", 46, kScreenWidth, kScreenHeight, settingsKeys, {}, {}},
            {"control settings",
             50,
             kScreenWidth,
             kScreenHeight,
             {16, 735, 736, 737, 738, 739, 740, 760, 761, 762, 25},
             {},
             {}},
            {"miscellaneous settings",
             53,
             kScreenWidth,
             kScreenHeight,
             {16, 744, 745, 746, 747, 748, 749, 782, 783, 784, 25},
             {},
             {}},
        };
    }();
    return cases;
}

TEST_F(KitFront, FormsPlaceEveryKeyInsideThemAndKeepTheirPlacesApart)
{
    ExpectFormsPlaceEveryKeyInsideThemAndApart(FormCases());
}

// Places held by a frame lie inside it.
TEST_F(KitFront, FramedPlacesLieInsideTheirFrames)
{
    ExpectFramedPlacesInside({
        {1, 19, {6, 2, 7, 5}},
        {1, 6, {1, 3, 4}},
        {22, 19, {16, 233, 234, 235, 231, 232}},
        {12, 19, {16, 100, 105, 101, 102, 106, 103, 104}},
        {20, 221, {16, 226, 222, 223, 224, 225}},
        {8, 44, {45, 46, 52, 47, 51, 49, 50, 48}},
        {7, 19, {39, 40}},
        {16, 551, {139, 155, 141, 145, 146, 147, 142, 143, 144, 148, 149, 153, 154}},
        {16, 155, {140}},
        {16, 553, Join({150, 152, 151, 156}, Range(57, 62))},
        {18, 201, {200}},
        {9, 54, {53}},
        {10, 83, Range(63, 82)},
        {11, 96, {86, 87}},
        {11, 97, {88, 89}},
        {11, 98, {90, 91}},
        {11, 99, {92, 93}},
    });
}

// The pictures the screens load by record, and the buttons' picture sets, fill the places they are drawn
// in.
TEST_F(KitFront, PicturesFillThePlacesTheyAreDrawnIn)
{
    std::vector<uint16_t> fire;
    for (uint16_t nRecord = 3062; nRecord <= 3069; ++nRecord)
        fire.push_back(nRecord);
    ExpectPicturesFillPlaces({
        {1, 1, fire},
        {1, 5, {3324, 3325}},
        {18, 202, {3070, 3071, 3072, 3073, 3074}},
        {13, 562, {3518}},
        {13, 107, {3519}},
        {13, 563, {3520}},
        {13, 25, {3324, 3325}},
        // Menu pictures 1 to 4 are records 3081, 3080, 3082 and 3083.
        {3, 10, {3081}},
        {3, 13, {3080}},
        {3, 14, {3082}},
        {3, 11, {3083}},
        {2, 8, {3521, 3522}},
        {2, 9, {3523}},
        {12, 101, {3220, 3221}},
        {12, 102, {3222, 3223}},
        {12, 103, {3489, 3490}},
        {12, 104, {3224, 3225}},
        {20, 222, {3330, 3331}},
        {20, 223, {3332, 3333}},
        {20, 224, {3482, 3483}},
        {20, 225, {3480, 3481}},
        {22, 234, {3330, 3331}},
        {22, 235, {3332, 3333}},
        {22, 231, {3324, 3325}},
        {22, 232, {3224, 3225}},
        {8, 48, {3470, 3471}},
        {8, 49, {3472, 3473}},
        {8, 50, {3474, 3475}},
        {46, 654, {4154, 4155}},
        {46, 655, {4156, 4157}},
        {46, 631, {4154, 4155}},
        {46, 632, {4156, 4157}},
        {46, 25, {3324, 3325}},
        {50, 25, {3324, 3325}},
        {53, 25, {3324, 3325}},
        {11, 26, {3224, 3225}},
        {16, 25, {3324, 3325}},
        {16, 26, {3224, 3225}},
    });
}

// The pictures loaded by record that have no place of their own: the intro's sparks and its pictures for
// the small-screen kinds, the scene frame's nine pieces (equal squares) and the emblem for the other kinds.
TEST_F(KitFront, OtherPicturesLoadedByRecordExist)
{
    std::vector<uint16_t> records = {3524, 3525, 3526, 3527, 4033, 4034, 4035, 4036, 4081};
    for (uint16_t nRecord : records)
        EXPECT_GT(PictureSize(nRecord).first, 0) << nRecord;
    const std::pair<int, int> piece = PictureSize(3540);
    ASSERT_GT(piece.first, 0);
    EXPECT_EQ(piece.first, piece.second);
    for (uint16_t nRecord = 3541; nRecord <= 3548; ++nRecord)
        EXPECT_EQ(PictureSize(nRecord), piece) << nRecord;
    // The small intro fits its layout's places scaled to two thirds.
    EXPECT_EQ(PictureSize(4033).first, PictureSize(3521).first * 2 / 3);
}

// Dark text sits on these pictures: the paper of the panel frame set (the world map's labels and the mark
// and recall list), the potion panel's centre (the potion list) and the scene frame's centre (the scene's
// scrolling text). They are light.
TEST_F(KitFront, PaperUnderDarkTextIsLight)
{
    ASSERT_NE(m_game.m_pSurface, nullptr);
    for (uint16_t nRecord : {uint16_t{3019}, uint16_t{3144}, uint16_t{3544}})
    {
        CPicture picture;
        ASSERT_TRUE(picture.LoadFromDatabase(&m_game.m_InterfaceDb, nRecord)) << nRecord;
        m_game.m_pSurface->DrawPictureTiled(0, 0, 16, 16, &picture);
        int nLightness = 0;
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                const uint16_t nPixel =
                    m_game.m_pSurface->GetBackBuffer()[y * m_game.m_pSurface->m_nWidth + x];
                nLightness += ((nPixel >> 11) << 3) + (((nPixel >> 5) & 63) << 2) + ((nPixel & 31) << 3);
            }
        }
        // The mean of red, green and blue above 160 of 255.
        EXPECT_GT(nLightness / (16 * 16 * 3), 160) << nRecord;
    }
}

// The demo cellar loaded as the editor loads it.
class KitDemoCellar : public KitFront
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(KitFront::SetUp());
        ASSERT_TRUE(kit::LoadWorlds(m_game, testing_support::DataFolder()));
        m_pDemo = m_game.m_WorldList.FindWorld("demo");
        ASSERT_NE(m_pDemo, nullptr);
        m_pCellar = m_pDemo->FindMap("demo_cellar");
        ASSERT_NE(m_pCellar, nullptr);
    }

    // The items of the pile of a chest or shelf object of the cellar, by item type id and count.
    std::vector<std::pair<std::string, int>> PileOf(const char* pObjectId, const CMapObject** ppObject)
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pObject = m_pDemo->FindMapObject(pObjectId, pMap);
        *ppObject = pObject;
        std::vector<std::pair<std::string, int>> items;
        if (!pObject || pMap != m_pCellar)
            return items;
        const CItemPile* pPile = m_pCellar->FindItemPile(pObject->m_nItemPile);
        for (int i = 0; pPile && i < pPile->GetEntryCount(); ++i)
            items.push_back({pPile->GetEntry(i)->GetItemType(), pPile->GetEntry(i)->m_nCount});
        return items;
    }

    // Cells the party can walk to from the stairs' arrival, through open floor and the arrival marker, and
    // through the door's cell only when bThroughDoor.
    std::set<std::pair<int, int>> Reachable(bool bThroughDoor)
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pArrival = m_pDemo->FindMapObject("demo_cellararrive", pMap);
        const CMapObject* pDoor = m_pDemo->FindMapObject(kit::kDemoCellarDoorId, pMap);
        std::set<std::pair<int, int>> seen;
        if (!pArrival || !pDoor)
            return seen;
        std::deque<std::pair<int, int>> queue = {{pArrival->m_nX, pArrival->m_nY}};
        seen.insert(queue.front());
        while (!queue.empty())
        {
            const auto [x, y] = queue.front();
            queue.pop_front();
            for (const auto& [dx, dy] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
            {
                const int nx = x + dx;
                const int ny = y + dy;
                const CMapCell* pCell = m_pCellar->GetCell(nx, ny);
                if (!pCell || seen.count({nx, ny}))
                    continue;
                const bool bDoor = nx == pDoor->m_nX && ny == pDoor->m_nY;
                const bool bOpen = !pCell->m_pBlock || pCell->m_pBlock->m_nKind == kKindPosition;
                if (bOpen || (bDoor && bThroughDoor))
                {
                    seen.insert({nx, ny});
                    queue.push_back({nx, ny});
                }
            }
        }
        return seen;
    }

    CWorld* m_pDemo = nullptr;
    CMapArea* m_pCellar = nullptr;
};

TEST_F(KitDemoCellar, LockpicksLieBeforeALockedTrappedDoorThatGuardsThePotions)
{
    // The door: closed, locked at a level a lockpick can beat, trapped, and opened only by a key.
    CMapArea* pMap = nullptr;
    const CMapObject* pDoor = m_pDemo->FindMapObject(kit::kDemoCellarDoorId, pMap);
    ASSERT_NE(pDoor, nullptr);
    ASSERT_EQ(pMap, m_pCellar);
    const CMapCell* pDoorCell = m_pCellar->GetCell(pDoor->m_nX, pDoor->m_nY);
    ASSERT_NE(pDoorCell, nullptr);
    ASSERT_NE(pDoorCell->m_pBlock, nullptr);
    EXPECT_EQ(pDoorCell->m_pBlock->m_nKind, kKindDoor);
    EXPECT_EQ(pDoorCell->m_nBlockObject, pDoor->m_nId);
    EXPECT_EQ((pDoorCell->m_nBlockOption >> 2) & 3, 1) << "a key opener";
    EXPECT_NE(pDoor->m_nFlags & kObjectOff, 0) << "closed";
    const int nLock = (pDoor->m_nState >> 6) & 15;
    const int nTrap = (pDoor->m_nState >> 10) & 15;
    EXPECT_GT(nLock, 0);
    EXPECT_LE(nLock * 10, 100) << "a lock that can be picked";
    EXPECT_GT(nTrap, 0);

    // The lockpicks: keys of the lockpick subtype that can be used, whole, in a chest reachable without
    // passing the door.
    const CMapObject* pPickChest = nullptr;
    const auto picks = PileOf(kit::kDemoPickChestId, &pPickChest);
    ASSERT_NE(pPickChest, nullptr);
    bool bHasPicks = false;
    for (const auto& [id, nCount] : picks)
    {
        const CItemType* pType = m_game.m_ItemTypeTable.FindItemType(id.c_str());
        ASSERT_NE(pType, nullptr) << id;
        if (pType->m_nCategory == kItemCategoryKey && pType->m_nSubtype == 2 && (pType->m_nFlags & 0x10) == 0)
            bHasPicks = nCount > 0;
    }
    EXPECT_TRUE(bHasPicks);

    // Potions of several types and qualities, drinkable, in the chest behind the door.
    const CMapObject* pPotionChest = nullptr;
    const auto potions = PileOf(kit::kDemoPotionChestId, &pPotionChest);
    ASSERT_NE(pPotionChest, nullptr);
    std::set<int> qualities;
    int nPotionTypes = 0;
    for (const auto& [id, nCount] : potions)
    {
        const CItemType* pType = m_game.m_ItemTypeTable.FindItemType(id.c_str());
        ASSERT_NE(pType, nullptr) << id;
        EXPECT_EQ(pType->m_nCategory, 8) << id;
        EXPECT_EQ(pType->m_nFlags & 0x10, 0) << id;
        ++nPotionTypes;
        qualities.insert(pType->m_nAutoStyle);
    }
    EXPECT_GE(nPotionTypes, 3);
    EXPECT_GE(qualities.size(), 2u) << "the potion list sorts by quality";
    // The kit's own potions do something when drunk.
    for (const char* pId : {kit::kDemoHealingDraughtId, kit::kDemoAntidoteId})
    {
        const CItemType* pType = m_game.m_ItemTypeTable.FindItemType(pId);
        ASSERT_NE(pType, nullptr) << pId;
        ASSERT_NE(pType->m_pEffects, nullptr) << pId;
        ASSERT_NE(pType->m_pEffects->GetAt(0), nullptr) << pId;
        EXPECT_GT(pType->m_pEffects->GetAt(0)->m_nKind, 0) << pId;
    }

    // The chests face open floor: the lockpicks' before the door, the potions' only through it.
    auto front = [&](const CMapObject* pChest)
    {
        const CMapCell* pCell = m_pCellar->GetCell(pChest->m_nX, pChest->m_nY);
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            if (pCell && pCell->m_faceObjects[nSide] == pChest->m_nId)
            {
                static const int kDx[4] = {0, 1, 0, -1};
                static const int kDy[4] = {-1, 0, 1, 0};
                return std::pair<int, int>{pChest->m_nX + kDx[nSide], pChest->m_nY + kDy[nSide]};
            }
        }
        return std::pair<int, int>{-1, -1};
    };
    const std::set<std::pair<int, int>> beforeDoor = Reachable(false);
    const std::set<std::pair<int, int>> throughDoor = Reachable(true);
    EXPECT_EQ(beforeDoor.count(front(pPickChest)), 1u);
    EXPECT_EQ(beforeDoor.count(front(pPotionChest)), 0u);
    EXPECT_EQ(throughDoor.count(front(pPotionChest)), 1u);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(KitDemoCellar, TapestryPlaysASceneOfPicturesAndTexts)
{
    const CScene* pScene = m_game.m_scenes.FindById(kit::kDemoSceneId);
    ASSERT_NE(pScene, nullptr);
    ASSERT_NE(pScene->GetTitle(), nullptr);
    ASSERT_GE(pScene->GetViewCount(), 2);
    std::set<std::string> scenePictures;
    for (int i = 0; i < m_game.m_scenes.GetPictures().GetCount(); ++i)
        scenePictures.insert(m_game.m_scenes.GetPictures().GetAt(i)->GetId().GetName());
    for (int i = 0; i < pScene->GetViewCount(); ++i)
    {
        const CSceneView* pView = pScene->GetView(i);
        ASSERT_NE(pView, nullptr) << i;
        ASSERT_NE(pView->GetPictureId(), nullptr) << i;
        EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pView->GetPictureId()), nullptr)
            << pView->GetPictureId();
        EXPECT_EQ(scenePictures.count(pView->GetPictureId()), 1u) << pView->GetPictureId();
        // The picture fills the scene screen's picture place.
        const CPicture* pPicture = m_game.m_PictureCatalog.FindPicture(pView->GetPictureId());
        const CLayoutItem* pPlace = m_game.FindLayoutItem(7, 39);
        if (pPicture && pPlace)
        {
            EXPECT_EQ(pPicture->GetWidth(), pPlace->m_nWidth) << pView->GetPictureId();
            EXPECT_EQ(pPicture->GetHeight(), pPlace->m_nHeight) << pView->GetPictureId();
        }
        ASSERT_NE(pView->GetMessage(), nullptr) << i;
        EXPECT_GT(std::string(pView->GetMessage()).size(), 20u) << i;
    }

    // The tapestry hangs on a wall face of the cellar, inside the room behind the door, with its script.
    CMapArea* pMap = nullptr;
    const CMapObject* pTapestry = m_pDemo->FindMapObject(kit::kDemoTapestryId, pMap);
    ASSERT_NE(pTapestry, nullptr);
    EXPECT_EQ(pMap, m_pCellar);
    ASSERT_NE(pTapestry->GetScript(), nullptr);
    const CScript* pScript = m_game.m_scripts.FindById(pTapestry->GetScript());
    ASSERT_NE(pScript, nullptr);
    EXPECT_GT(pScript->GetCodeSize(), 0);
    const CMapCell* pCell = m_pCellar->GetCell(pTapestry->m_nX, pTapestry->m_nY);
    ASSERT_NE(pCell, nullptr);
    bool bOnFace = false;
    for (int nSide = 0; nSide < 4; ++nSide)
        bOnFace |= pCell->m_faceObjects[nSide] == pTapestry->m_nId && pCell->m_pWalls[nSide] != nullptr;
    EXPECT_TRUE(bOnFace);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

} // namespace
