/*
 * Exercises map areas through their cells on two levels, their lists of objects, monsters, item
 * piles and effect lists, and the queries that join them. Creating an instance enters it in a
 * list, while the cells hold ids that are set separately, so several checks turn on whether a
 * method looks at the lists or at the cells. The tests drive the map through its methods, set cell
 * slots by hand where a case needs it, and read the fields directly. Where a refused call has to
 * raise a debug halt, the halts are counted right after it. Object types, monster types and
 * palettes belong to the fixture and are shared by the maps made in one test.
 */
#include "engine/world/MapArea.h"

#include "MapFixture.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"
#include "tests/support/DebugHalts.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using map_testing::MapFixture;

namespace
{

// Gives each test a fresh 35 by 35 dungeon map. GoogleTest builds a new fixture object per test,
// so ids start again at 1 and nothing placed by one test reaches another.
class MapAreaTest : public ::testing::Test
{
protected:
    // Puts a block of the type at (x, y) of the level.
    void PutBlock(CMapArea& map, int nLevel, int x, int y, CMapObjectType* pType)
    {
        // Level 1 means the base cell and any other value the high cell. Both getters give null
        // outside the map and the result is used unchecked, so the position must lie inside.
        if (nLevel == 1)
            map.GetCell(x, y)->m_pBlock = pType;
        else
            map.GetHighCell(x, y)->m_pBlock = pType;
    }

    // Must stay declared before the map: the map's initializer calls it, and members are destroyed
    // in reverse order, so the map goes before the fixture it was made from.
    MapFixture f;
    std::unique_ptr<CMapArea> map = f.NewMap("test_dungeon", false);
};

TEST_F(MapAreaTest, CreateMakesEmptyMapsOfTheirSize)
{
    EXPECT_EQ(map->GetWidth(), 35);
    EXPECT_EQ(map->m_nFlags, 0);
    // Fits one bit per cell, rounded up to whole bytes: 35 cells need (35 + 7) / 8 = 5 bytes a
    // row, and the 21 cells of a surface map need 3.
    EXPECT_EQ(map->m_nMaskRowBytes, 5);
    EXPECT_STREQ(map->m_pTitle, "A map");
    EXPECT_STREQ(map->GetId().GetName(), "test_dungeon");
    auto surface = f.NewMap("test_land0101", true);
    EXPECT_EQ(surface->GetWidth(), 21);
    EXPECT_EQ(surface->GetHeight(), 21);
    EXPECT_EQ(surface->m_nFlags, kMapSurface);
    EXPECT_EQ(surface->m_nMaskRowBytes, 3);

    struct Case
    {
        int x, y;
        bool inside;
    };
    // The last valid index on each axis is 34. The cases step just past each edge, and both levels
    // must refuse the same positions by returning null.
    for (const Case& c : {Case{0, 0, true}, Case{34, 34, true}, Case{35, 0, false}, Case{-1, 0, false},
                          Case{0, 35, false}, Case{0, -1, false}})
    {
        EXPECT_EQ(map->GetCell(c.x, c.y) != nullptr, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(map->GetHighCell(c.x, c.y) != nullptr, c.inside) << c.x << "," << c.y;
    }
    EXPECT_EQ(surface->GetCell(21, 3), nullptr);
    EXPECT_TRUE(map->GetCell(5, 5)->IsEmpty());
}

// Ids are one byte and 0 is never given out, so a map holds at most 255 monsters. The counter is
// used up first, and only then are gaps searched, which keeps a deleted id from being reused at
// once.
TEST_F(MapAreaTest, IdsComeFromTheCounterThenFromTheLowestFreeId)
{
    for (int nWant = 1; nWant <= 3; ++nWant)
        EXPECT_EQ(map->CreateMapObject(kObjectClassObject, 1, 1)->m_nId, nWant);
    // Frees an id while the counter stands at 4. The next object must take 4, although 2 is the
    // lowest free one.
    map->DeleteMapObject(2);
    EXPECT_EQ(map->FindMapObject(2), nullptr);
    EXPECT_EQ(map->CreateMapObject(kObjectClassObject, 1, 1)->m_nId, 4) << "the counter, not the freed id";

    for (int nWant = 1; nWant <= 254; ++nWant)
        ASSERT_EQ(map->CreateMonster(f.Creature(), 2, 2)->m_nId, nWant);
    EXPECT_EQ(map->m_nNextMonsterId, 255);
    EXPECT_EQ(map->CreateMonster(f.Creature(), 2, 2)->m_nId, 255) << "255 is free";
    // With all 255 ids given, one deletion leaves a single gap. The counter has nothing left to
    // offer, so the search has to find 10; the creation after that finds no gap and returns null.
    map->DeleteMonster(10);
    EXPECT_EQ(map->CreateMonster(f.Creature(), 2, 2)->m_nId, 10) << "the lowest free id";
    EXPECT_EQ(map->CreateMonster(f.Creature(), 2, 2), nullptr) << "all 255 taken";
    EXPECT_EQ(map->m_Monsters.GetCount(), 255);
    // The set drops duplicates, so 255 entries from 255 monsters prove that no two share an id.
    std::set<int> ids;
    for (int i = 0; i < map->m_Monsters.GetCount(); ++i)
        ids.insert(map->m_Monsters.GetAt(i)->m_nId);
    EXPECT_EQ(ids.size(), 255u);
    EXPECT_EQ(map->CreateSpawnedMonster(f.Creature(), 2, 2), nullptr) << "none made, quietly";
}

TEST_F(MapAreaTest, CapacityChecksLeaveRoomBelow255)
{
    // The check stops one short of the id range: 253 held plus 1 wanted makes 254 and passes, 254
    // plus 1 makes 255 and fails. Object ids and pile ids follow the same limit.
    for (int i = 0; i < 253; ++i)
    {
        map->CreateItemPile();
        map->CreateMapObject(kObjectClassObject, 0, 0);
    }
    EXPECT_TRUE(map->CanAddItemPiles(1));
    EXPECT_TRUE(map->CanAddMapObjects(1));
    map->CreateItemPile();
    map->CreateMapObject(kObjectClassObject, 0, 0);
    EXPECT_FALSE(map->CanAddItemPiles(1));
    EXPECT_FALSE(map->CanAddMapObjects(1));
}

TEST_F(MapAreaTest, NewMonstersTakeTheirTypeAndPeacefulPeopleAPile)
{
    // An ordinary creature copies hit points and flags from its type and remembers where it was
    // made as its home. Pile id 0 means it has none, and the map's pile list stays empty.
    CMonsterInstance* pRat = map->CreateMonster(f.Creature(), 4, 6);
    EXPECT_EQ(pRat->m_pType, f.Creature());
    EXPECT_EQ(pRat->m_nHp, 30);
    EXPECT_EQ(pRat->m_nFlags, kMonsterTypeAggression);
    EXPECT_EQ(pRat->m_nInitialFlags, kMonsterTypeAggression);
    EXPECT_EQ(pRat->m_nX, 4);
    EXPECT_EQ(pRat->m_nHomeY, 6);
    EXPECT_EQ(pRat->m_nItemPile, 0);
    EXPECT_EQ(map->m_ItemPiles.GetCount(), 0);

    CMonsterInstance* pSmith = map->CreateSpawnedMonster(f.CityNpc(), 7, 8);
    // The spawned mark goes only into the current flags. The initial flags keep what came from the
    // type.
    EXPECT_EQ(pSmith->m_nFlags, kMonsterTypeAggression | kMonsterSpawned);
    EXPECT_EQ(pSmith->m_nInitialFlags, kMonsterTypeAggression);
    const CItemPile* pPile = map->FindItemPile(pSmith->m_nItemPile);
    ASSERT_NE(pPile, nullptr);
    // Position 255, 255 lies outside any map made here and marks a pile that is on no cell; this
    // one is reached through the monster's pile id.
    EXPECT_EQ(pPile->m_nX, 255);
    EXPECT_EQ(pPile->m_nY, 255);

    // Copied before the removal, because the monster is gone afterwards and its pointer can't be
    // read. The creature made first differs in type and was not spawned, so it has to remain.
    const uint8_t nSmith = pSmith->m_nId;
    map->RemoveSpawnedMonsters(f.CityNpc());
    EXPECT_EQ(map->FindMonster(nSmith), nullptr);
    EXPECT_EQ(map->m_Monsters.GetCount(), 1);
}

// Deletion follows the links: monster to object by the linked id, object to pile by the pile id,
// and monster to effects by its own id. A second pile that nothing links to shows that unrelated
// entries are left alone.
TEST_F(MapAreaTest, DeletingAMonsterTakesItsObjectTheObjectsPileAndItsEffects)
{
    CMapObject* pObject = map->CreateMapObject(kObjectClassMonster, 255, 255);
    CItemPile* pPile = map->CreateItemPile();
    pObject->m_nItemPile = pPile->m_nId;
    CItemPile* pOther = map->CreateItemPile();
    CMonsterInstance* pMonster = map->CreateMonster(f.Creature(), 3, 3);
    pMonster->m_nLinkedObject = pObject->m_nId;
    map->CreateActiveEffects(pMonster->m_nId);
    const uint8_t nOtherPile = pOther->m_nId;

    CMonsterInstance* pFound = nullptr;
    EXPECT_EQ(map->FindMonsterByObject(pObject), pMonster);

    map->DeleteMonster(pMonster->m_nId);
    EXPECT_EQ(map->m_Monsters.GetCount(), 0);
    EXPECT_EQ(map->m_MapObjects.GetCount(), 0);
    EXPECT_EQ(map->m_ItemPiles.GetCount(), 1);
    EXPECT_NE(map->FindItemPile(nOtherPile), nullptr);
    // The monster was the first one on this map, so its id was 1, the key its effect list was made
    // under.
    EXPECT_EQ(map->FindActiveEffects(1), nullptr);
    EXPECT_EQ(map->FindMapObjectAndMonster("none", pFound), nullptr);
    EXPECT_EQ(pFound, nullptr);

    // Ids that are not in the lists, 0 among them, have to be accepted without effect.
    map->DeleteMonster(77);
    map->DeleteItemPile(77);
    map->DeleteMapObject(0);
}

// A list can be made for an id that no monster has. Detaching takes the list off the map without
// destroying it, so the same pointer can be attached again.
TEST_F(MapAreaTest, ActiveEffectListsAreKeyedByMonsterId)
{
    CActiveEffectList* pList = map->CreateActiveEffects(5);
    EXPECT_EQ(map->FindActiveEffects(5), pList);
    EXPECT_EQ(map->DetachActiveEffects(5), pList);
    EXPECT_EQ(map->FindActiveEffects(5), nullptr);
    EXPECT_EQ(map->DetachActiveEffects(5), nullptr);
    // No id is passed here, so the list itself has to carry the monster id it is found by.
    map->AttachActiveEffects(pList);
    EXPECT_EQ(map->FindActiveEffects(5), pList);
    // No list may be left after these two calls, whichever of them removes it.
    map->DeleteAllMonsters();
    map->DeleteActiveEffects(5);
    EXPECT_EQ(map->m_ActiveEffects.GetCount(), 0);
}

// Each case fills a new map, so no block carries over from the case before. An empty map gives the
// last cell with size 1 by 1, which is 34, 34 in a dungeon and 20, 20 on a surface.
TEST_F(MapAreaTest, UsedRectangleHoldsEveryNonEmptyPosition)
{
    struct Case
    {
        const char* name;
        bool surface;
        std::function<void(CMapArea&)> fill;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"empty", false, [](CMapArea&) {}, 34, 34, 1, 1},
        {"empty surface", true, [](CMapArea&) {}, 20, 20, 1, 1},
        {"one wall", false, [&](CMapArea& m) { PutBlock(m, 1, 3, 5, f.Type(2)); }, 3, 5, 1, 1},
        {"two walls", false,
         [&](CMapArea& m)
         {
             // The rectangle includes both ends: columns 3 to 10 give 10 - 3 + 1 = 8, and rows 2
             // to 5 give 5 - 2 + 1 = 4.
             PutBlock(m, 1, 3, 5, f.Type(2));
             PutBlock(m, 1, 10, 2, f.Type(2));
         },
         3, 2, 8, 4},
        {"a high block", false, [&](CMapArea& m) { PutBlock(m, 2, 0, 0, f.Type(3)); }, 0, 0, 1, 1},
        {"a high floor does not count", false,
         [&](CMapArea& m) { m.GetHighCell(4, 4)->m_pFloor = f.Type(1); }, 34, 34, 1, 1},
        {"a face alone does not count", false, [&](CMapArea& m) { m.GetCell(4, 4)->m_pWalls[0] = f.Type(2); },
         34, 34, 1, 1},
        {"a monster in the first slot", false, [](CMapArea& m) { m.GetCell(6, 7)->m_nMonster1 = 1; }, 6, 7, 1,
         1},
        {"a pile and a floor", true,
         [&](CMapArea& m)
         {
             // Different kinds of content on far cells join into one rectangle: columns 2 to 20
             // make a width of 19 and rows 0 to 9 a height of 10.
             m.GetCell(20, 0)->m_nItemPile = 1;
             m.GetCell(2, 9)->m_pFloor = f.Type(1);
         },
         2, 0, 19, 10},
    };
    for (const Case& c : cases)
    {
        auto m = f.NewMap("test_rect", c.surface);
        c.fill(*m);
        // Counts more than the cell's own emptiness test does: a monster in the first slot makes a
        // position used, though such a cell still reports itself as empty.
        m->ComputeUsedRect();
        EXPECT_EQ(m->m_nUsedX, c.x) << c.name;
        EXPECT_EQ(m->m_nUsedY, c.y) << c.name;
        EXPECT_EQ(m->m_nUsedWidth, c.w) << c.name;
        EXPECT_EQ(m->m_nUsedHeight, c.h) << c.name;
    }
}

TEST_F(MapAreaTest, SolidWallCornerAndPassageQueries)
{
    // A wall is solid and a wall; a block only solid.
    PutBlock(*map, 1, 5, 4, f.Type(2));
    // The open cell 5, 5 now has solid neighbours above and to the right. Side -1 asks for at
    // least three straight neighbours, so the block added below it later tips the answer.
    PutBlock(*map, 1, 6, 5, f.Type(3));
    EXPECT_TRUE(map->IsSolidAt(1, 6, 5));
    EXPECT_FALSE(map->IsWallAt(1, 6, 5));
    EXPECT_TRUE(map->IsWallAt(1, 5, 4));
    EXPECT_FALSE(map->IsSolidAt(2, 5, 4)) << "the high level is apart";
    EXPECT_FALSE(map->IsSolidAt(1, -1, 0));
    EXPECT_FALSE(map->IsWallCorner(1, 5, 5, -1)) << "two solid neighbours";
    PutBlock(*map, 1, 5, 6, f.Type(2));
    EXPECT_TRUE(map->IsWallCorner(1, 5, 5, -1)) << "three solid neighbours";
    // Sides run from 0 to 3, so 4 is no corner; neither is a position past the edge of the map.
    EXPECT_FALSE(map->IsWallCorner(1, 5, 5, 4));
    EXPECT_FALSE(map->IsWallCorner(1, 35, 5, -1));

    // Side 0 needs both upper diagonals.
    PutBlock(*map, 2, 19, 19, f.Type(2));
    EXPECT_FALSE(map->IsWallCorner(2, 20, 20, 0));
    PutBlock(*map, 2, 21, 19, f.Type(3));
    EXPECT_TRUE(map->IsWallCorner(2, 20, 20, 0));
    EXPECT_FALSE(map->IsWallCorner(2, 20, 20, 2));

    // A passage between walls left and right, open above and below.
    auto m = f.NewMap("test_pass", false);
    // Walls off columns 9 and 11 over rows 9 to 11 and leaves column 10 free, so the middle cell
    // has walls beside it and open cells above and below.
    for (int dy = -1; dy <= 1; ++dy)
    {
        PutBlock(*m, 1, 9, 10 + dy, f.Type(2));
        PutBlock(*m, 1, 11, 10 + dy, f.Type(2));
    }
    EXPECT_TRUE(m->IsPassage(1, 10, 10));
    PutBlock(*m, 1, 10, 11, f.Type(3));
    EXPECT_FALSE(m->IsPassage(1, 10, 10)) << "a block below closes it";
    EXPECT_FALSE(m->IsPassage(1, 0, 0));
}

// A cell has two monster slots and one pile slot. Placing fills the first free slot and updates
// the instance's position; a full cell or one off the map gives false.
TEST_F(MapAreaTest, PlacingMonstersAndPilesOnCells)
{
    CMonsterInstance* a = map->CreateMonster(f.Creature(), 0, 0);
    CMonsterInstance* b = map->CreateMonster(f.Creature(), 0, 0);
    CMonsterInstance* c = map->CreateMonster(f.Creature(), 0, 0);
    EXPECT_TRUE(map->PlaceMonster(a, 8, 9));
    EXPECT_TRUE(map->PlaceMonster(b, 8, 9));
    EXPECT_FALSE(map->PlaceMonster(c, 8, 9));
    EXPECT_FALSE(map->PlaceMonster(c, 40, 9));
    EXPECT_EQ(map->GetCell(8, 9)->m_nMonster1, a->m_nId);
    EXPECT_EQ(map->GetCell(8, 9)->m_nMonster2, b->m_nId);
    EXPECT_EQ(b->m_nX, 8);
    EXPECT_EQ(b->m_nY, 9);
    // Three creatures exist but the third was never placed, so the count comes from the cells and
    // not from the monster list.
    EXPECT_EQ(map->CountMonsterTypeUses(f.Creature()), 2);
    EXPECT_EQ(map->CountMonsterTypeUses(f.CityNpc()), 0);

    CItemPile* pFirst = map->CreateItemPile();
    CItemPile* pSecond = map->CreateItemPile();
    EXPECT_TRUE(map->PlaceItemPile(pFirst, 3, 4));
    EXPECT_EQ(map->GetCell(3, 4)->m_nItemPile, pFirst->m_nId);
    EXPECT_EQ(pFirst->m_nX, 3);
    EXPECT_EQ(pFirst->m_nY, 4);
    // Changes the position away from 255 so that the refused placement can be seen to put it back
    // to the off-map value.
    pSecond->m_nX = 1;
    EXPECT_FALSE(map->PlaceItemPile(pSecond, 3, 4));
    EXPECT_EQ(pSecond->m_nX, 255);
    EXPECT_EQ(pSecond->m_nY, 255);
    testing_support::ExpectDebugHalts(1);

    // Only the first pile gets the persistent flag, so the second is deleted by the temporary
    // cleanup and its pointer must not be used after it. Deleting all piles disregards the flag.
    pFirst->m_nFlags = kPilePersistent;
    map->DeleteTemporaryItemPiles();
    EXPECT_EQ(map->m_ItemPiles.GetCount(), 1);
    EXPECT_EQ(map->m_ItemPiles.GetAt(0), pFirst);
    map->DeleteAllItemPiles();
    EXPECT_EQ(map->m_ItemPiles.GetCount(), 0);
}

TEST_F(MapAreaTest, LocatingObjectsOnBlocksFacesAndMonsters)
{
    CMapObject* pDoor = map->CreateMapObject(kObjectClassObject, 4, 5);
    pDoor->SetName("test_door");
    map->GetCell(4, 5)->m_nBlockObject = pDoor->m_nId;
    CMapObject* pSign = map->CreateMapObject(kObjectClassObject, 6, 7);
    pSign->SetName("test_sign");
    map->GetHighCell(6, 7)->m_faceObjects[2] = pSign->m_nId;
    CMapObject* pNpc = map->CreateMapObject(kObjectClassMonster, 255, 255);
    pNpc->SetName("test_npc");
    // The object itself stays at 255, 255, and the monster is put on no cell. The position found
    // must therefore come from the monster that links to the object.
    CMonsterInstance* pMonster = map->CreateMonster(f.CityNpc(), 12, 13);
    pMonster->m_nLinkedObject = pNpc->m_nId;
    // Has coordinates of its own, but no cell or monster refers to it. The search must fail and
    // raise one halt, which shows that an object's stored position is not taken as an answer.
    CMapObject* pLost = map->CreateMapObject(kObjectClassObject, 1, 1);
    pLost->SetName("test_lost");
    CMapObject* pBolt = map->CreateMapObject(kObjectClassObject, 8, 9);
    pBolt->SetName("test_bolt");
    // Held by a high block and a base face at once. The expected level 2 and side -1 show that
    // blocks on both levels are tried before any face.
    map->GetHighCell(8, 9)->m_nBlockObject = pBolt->m_nId;
    map->GetCell(8, 9)->m_faceObjects[0] = pBolt->m_nId;
    CMapObject* pTorch = map->CreateMapObject(kObjectClassObject, 2, 3);
    pTorch->SetName("test_torch");
    map->GetCell(2, 3)->m_faceObjects[3] = pTorch->m_nId;
    map->GetHighCell(2, 3)->m_faceObjects[3] = pTorch->m_nId;

    struct Case
    {
        const char* id;
        int x, y, side, level;
    };
    // The block comes before the faces and the base level before the high one.
    for (const Case& c :
         {Case{"test_door", 4, 5, -1, 1}, Case{"test_sign", 6, 7, 2, 2}, Case{"test_npc", 12, 13, -1, 1},
          Case{"test_bolt", 8, 9, -1, 2}, Case{"test_torch", 2, 3, 3, 1}})
    {
        // Cleared for each case, so a side of -1 or a level has to be written by the call and
        // can't be left from the case before.
        int x = 0, y = 0, nSide = 0, nLevel = 0;
        ASSERT_NE(map->LocateMapObjectByName(c.id, x, y, nSide, nLevel), nullptr) << c.id;
        EXPECT_EQ(x, c.x) << c.id;
        EXPECT_EQ(y, c.y) << c.id;
        EXPECT_EQ(nSide, c.side) << c.id;
        EXPECT_EQ(nLevel, c.level) << c.id;
    }
    int x = 0, y = 0, nSide = 0, nLevel = 0;
    EXPECT_EQ(map->LocateMapObjectByName("test_lost", x, y, nSide, nLevel), nullptr);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(map->LocateMapObject(99, x, y, nSide, nLevel), nullptr);

    CMonsterInstance* pFound = nullptr;
    EXPECT_EQ(map->FindMapObjectAndMonster("test_npc", pFound), pNpc);
    EXPECT_EQ(pFound, pMonster);
}

TEST_F(MapAreaTest, ScriptUsesAreCountedAndRenamed)
{
    // The null entry makes an object without a script, which counting and renaming have to pass
    // over.
    const char* scripts[] = {"test_open", "test_talk", "test_open", nullptr};
    for (const char* pScript : scripts)
        map->CreateMapObject(kObjectClassObject, 0, 0)->SetScript(pScript);
    EXPECT_EQ(map->CountScriptUses("test_open"), 2);
    map->RenameScriptUses("test_open", "test_shut");
    EXPECT_EQ(map->CountScriptUses("test_open"), 0);
    EXPECT_EQ(map->CountScriptUses("test_shut"), 2);
    // Renaming to null takes the script away. Index 1 is the object that was given this script.
    map->RenameScriptUses("test_talk", nullptr);
    EXPECT_EQ(map->m_MapObjects.GetAt(1)->GetScript(), nullptr);
}

TEST_F(MapAreaTest, ObjectMarksAndResets)
{
    CMapObject* pObject = map->CreateMapObject(kObjectClassObject, 0, 0);
    EXPECT_EQ(pObject->m_nFlags, kObjectVisible | kObjectClassObject);
    // The object's class shares the flag word with its state bits. Clearing marks may drop the
    // flash bit only, while a reset puts back the whole initial word.
    pObject->m_nFlags |= kObjectFlash | kObjectOff;
    map->ClearObjectMarks();
    EXPECT_EQ(pObject->m_nFlags, kObjectVisible | kObjectClassObject | kObjectOff);
    map->ResetMapObjects();
    EXPECT_EQ(pObject->m_nFlags, pObject->m_nInitialFlags);

    CMonsterInstance* pMonster = map->CreateMonster(f.Creature(), 2, 3);
    // Moved and hurt by hand, so the reset has to bring back the home position and the type's 30
    // hit points.
    pMonster->m_nX = 9;
    pMonster->m_nHp = 1;
    map->ResetMonsters();
    EXPECT_EQ(pMonster->m_nX, 2);
    EXPECT_EQ(pMonster->m_nHp, 30);
}

TEST_F(MapAreaTest, TypeUsesAndUseMarks)
{
    PutBlock(*map, 1, 1, 1, f.Type(2));
    PutBlock(*map, 2, 1, 1, f.Type(2));
    map->GetCell(2, 2)->m_pFloor = f.Type(1);
    map->GetCell(2, 2)->m_pFloorPalette = f.Palette(2);
    // This face has a palette but no type, and the palette is still counted as used.
    map->GetHighCell(3, 3)->m_pWallPalettes[1] = f.Palette(2);
    map->m_pFloorType = f.Type(1);
    map->m_pCeilingType = f.Type(1);
    map->m_pCeilingPalette = f.Palette(3);
    EXPECT_EQ(map->CountTypeUses(f.Type(2)), 2);
    EXPECT_EQ(map->CountTypeUses(f.Type(1)), 1) << "the map's own floor is not a cell use";

    // Unlike the count above, marking takes in the map's own slots: type 1 has one cell floor, the
    // map floor and the ceiling, which makes 3.
    map->MarkMapObjectTypeUses();
    EXPECT_EQ(f.Type(1)->m_nUseMark, 3);
    EXPECT_EQ(f.Type(2)->m_nUseMark, 2);
    map->MarkPaletteUses();
    EXPECT_EQ(f.Palette(2)->m_nUseMark, 2);
    EXPECT_EQ(f.Palette(3)->m_nUseMark, 1);

    // Never placed on a cell, yet its type is marked, so this goes by the monster list.
    map->CreateMonster(f.CityNpc(), 1, 1);
    map->MarkMonsterTypeUses();
    EXPECT_EQ(f.CityNpc()->m_nUseMark, 1);
    EXPECT_EQ(f.Creature()->m_nUseMark, 0);

    // A surface map counts neither its ceiling type nor its ceiling palette.
    auto surface = f.NewMap("test_land0101", true);
    // Type 3 and palette 1 are used nowhere in the dungeon map, so their marks can only come from
    // this surface map.
    surface->m_pCeilingType = f.Type(3);
    surface->m_pCeilingPalette = f.Palette(1);
    surface->MarkMapObjectTypeUses();
    surface->MarkPaletteUses();
    EXPECT_EQ(f.Type(3)->m_nUseMark, 0);
    EXPECT_EQ(f.Palette(1)->m_nUseMark, 0);
}

TEST_F(MapAreaTest, ExploredStateFollowsTheLastVisit)
{
    EXPECT_EQ(map->GetExploredState(), 0);
    map->m_nLastVisit = 1440;
    EXPECT_EQ(map->GetExploredState(), 1);
    map->MarkCellExplored(3, 3);
    // Only 3, 3 was marked, yet another cell counts as explored too. Clearing and filling must
    // then leave the mask pointer null.
    EXPECT_TRUE(map->IsCellExplored(0, 0));
    map->ClearExploredMask();
    map->FillExploredMask();
    EXPECT_EQ(map->m_pExploredMask, nullptr);
}

} // namespace
