#include "tools/kit/Kit.h"
#include "tools/kit/WorldBuilder.h"

#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

namespace kit
{

namespace
{

constexpr int kNorth = 0;
constexpr int kSouth = 2;

// The keep: room A (x 10-14, y 10-14) where the party starts, a door at (15, 12), a corridor with a trap
// to room B (x 21-25, y 10-14) where the cyclops waits. The lever on room A's north wall opens the door;
// the chest stands against room B's south wall.
constexpr int kRoomAFirstX = 10;
constexpr int kRoomALastX = 14;
constexpr int kRoomBFirstX = 21;
constexpr int kRoomBLastX = 25;
constexpr int kRoomFirstY = 10;
constexpr int kRoomLastY = 14;
constexpr int kCorridorY = 12;
constexpr int kDoorX = 15;
constexpr int kTrapX = 18;
constexpr int kLeverX = 12;
constexpr int kChestX = 23;
// Stairs down to the cellar in room A's west wall, out of sight of the corridor behind the door; the party
// comes back up in front of them facing east.
constexpr int kStairX = kRoomAFirstX - 1;
constexpr int kStairY = kCorridorY;
// The cellar: room C (x 10-14, y 10-14) where the stairs come down, a corridor east to room D (x 18-22,
// y 9-15) and one north to room E (x 10-14, y 3-6). Its stairs up stand in room C's west wall.
struct Room
{
    int nFirstX, nLastX, nFirstY, nLastY;
};
constexpr Room kCellarRooms[] = {
    {10, 14, 10, 14}, {15, 17, 12, 12}, {18, 22, 9, 15}, {12, 12, 7, 9}, {10, 14, 3, 6}};
// The facing code of a position marker's cell: 2 turns the arriving party east.
constexpr uint8_t kArriveFacingEast = 2;
constexpr uint16_t kStairGoesDown = 0x0001;
// A loaf of bread lies on room A's floor in front of the door.
constexpr int kLoafX = kRoomALastX;
constexpr int kLoafY = kCorridorY;

// A long sword lies in room A behind where the party starts, out of the corridor's sight: bare fists
// cannot get through the cyclops' armour.
constexpr int kSwordX = kRoomALastX - 2;
constexpr int kSwordY = kCorridorY + 1;

// The surface maps: ids are the base id with column and row, both from 1 (column 1 west, row 1 north).
constexpr const char* kSurfaceBaseId = "demo_s";
constexpr int kSurfaceColumns = 2;
constexpr int kSurfaceRows = 2;
constexpr const char* kSurfaceTitles[kSurfaceRows][kSurfaceColumns] = {
    {"Fields of the Keep", "Millbrook"}, {"The South Meadows", "The Far Meadows"}};

// The town on the surface map east of the first: a row of houses along the north with a shelf of goods and
// a banner on their south faces, a fountain in the square, townsfolk walking about, a ramp up against a
// wall and a footbridge between two pillars.
constexpr const char* kTownMap = "demo_s0201";
constexpr int kHouseY = 4;
constexpr int kHouseFirstX = 4;
constexpr int kHouseLastX = 16;
constexpr int kShelfX = 8;
constexpr int kBannerX = 12;
constexpr int kFountainX = 10;
constexpr int kFountainY = 10;
constexpr int kRampX = 15;
constexpr int kRampY = 8;
constexpr int kBridgeX = 6;
constexpr int kBridgeY = 14;
struct Place
{
    int x, y;
};
constexpr Place kTownsfolk[] = {{7, 9}, {13, 11}, {9, 13}};

// The script takes the pull in place of the lever's own handling, so it turns the lever over itself.
constexpr const char* kLeverScriptSource = "demo_lever.seton();\n"
                                           "message(\"Somewhere a bolt slides back.\");\n"
                                           "demo_door.setlockedstate(0);\n"
                                           "demo_door.open();\n";

struct DemoTypes
{
    CMapObjectType* pFloor;
    CMapObjectType* pCeiling;
    CMapObjectType* pWall;
    CMapObjectType* pDoor;
    CMapObjectType* pDoorLeaf;
    CMapObjectType* pLever;
    CMapObjectType* pChest;
    CMapObjectType* pTrap;
    CMapObjectType* pStairs;
    CMapObjectType* pPosition;
};

bool IsOpen(int x, int y)
{
    const bool bRoomA = x >= kRoomAFirstX && x <= kRoomALastX && y >= kRoomFirstY && y <= kRoomLastY;
    const bool bRoomB = x >= kRoomBFirstX && x <= kRoomBLastX && y >= kRoomFirstY && y <= kRoomLastY;
    const bool bCorridor = y == kCorridorY && x > kRoomALastX && x < kRoomBFirstX;
    return bRoomA || bRoomB || bCorridor;
}

CMapObject* AddObject(CMapArea* pMap, const char* pId, int x, int y)
{
    CMapObject* pObject = pMap->CreateMapObject(kObjectClassObject, x, y);
    if (pObject)
        pObject->SetName(pId);
    return pObject;
}

// A stair block leading to the arrival object and, in front of it, the position marker where the party
// arrives coming the other way (facing east, away from the stairs).
bool AddStairs(CMapArea* pMap, const DemoTypes& types, const char* pStairId, const char* pArrivalId,
               const char* pTargetId, bool bDown)
{
    CMapObject* pStairs = AddObject(pMap, pStairId, kStairX, kStairY);
    CMapObject* pArrival = AddObject(pMap, pArrivalId, kStairX + 1, kStairY);
    if (!pStairs || !pArrival)
        return false;
    pStairs->m_nState = bDown ? kStairGoesDown : 0;
    pStairs->SetTarget(pTargetId);
    CMapCell* pStairCell = pMap->GetCell(kStairX, kStairY);
    pStairCell->m_pBlock = types.pStairs;
    pStairCell->m_nBlockObject = pStairs->m_nId;
    CMapCell* pArrivalCell = pMap->GetCell(kStairX + 1, kStairY);
    pArrivalCell->m_pBlock = types.pPosition;
    pArrivalCell->m_nBlockObject = pArrival->m_nId;
    pArrivalCell->m_nBlockOption = kArriveFacingEast;
    return true;
}

bool BuildCellar(CWorld* pWorld, const DemoTypes& types)
{
    CMapArea* pMap = AddMap(pWorld, "demo_cellar", "The Keep's Cellar", false, types.pFloor, types.pCeiling);
    auto isOpen = [](int x, int y)
    {
        for (const Room& room : kCellarRooms)
        {
            if (x >= room.nFirstX && x <= room.nLastX && y >= room.nFirstY && y <= room.nLastY)
                return true;
        }
        return false;
    };
    for (int y = 2; y <= 16; ++y)
    {
        for (int x = kStairX; x <= 23; ++x)
        {
            CMapCell* pCell = pMap->GetCell(x, y);
            if (!pCell)
                return false;
            pCell->m_pFloor = types.pFloor;
            if (!isOpen(x, y))
                pCell->m_pBlock = types.pWall;
        }
    }
    if (!AddStairs(pMap, types, "demo_cellarstairs", "demo_cellararrive", "demo_keeparrive", false))
        return false;
    pMap->ComputeUsedRect();
    return true;
}

// The keeper's shop sells food: one of every comestible of the cheap quality and the next, which is the
// demo's loaf alone, so that each visit finds one loaf in stock. The bit that stocks every type is the
// potions bit of the categories word: he trades in potions too, though he has none of those qualities.
constexpr uint8_t kComestible = 14;
constexpr uint8_t kCheapQuality = 1;
constexpr uint16_t kShopStocksAll = 128;
constexpr uint32_t kKeeperPaysAtMost = 50;

bool AddKeeperShop(CGame* pGame, CMapArea* pMap, CNpcType* pNpc, CMonsterInstance* pKeeper)
{
    const CBaseItemType* pFood = pGame->m_ItemTypeTable.FindBaseItemType("base_foodbase");
    if (!pFood || !pKeeper)
        return false;
    CItemType* pLoaf = new CItemType;
    pLoaf->InitFromBaseType(pFood, pGame);
    pLoaf->GetId().SetName("demo_loaf");
    pLoaf->SetBaseType("base_foodbase");
    pLoaf->SetName("Loaf of bread");
    pLoaf->m_nValue = 2;
    pLoaf->m_nAutoStyle = kCheapQuality;
    pGame->m_ItemTypeTable.AddItemType(pLoaf);

    pNpc->m_nServices = kNpcServiceShop;
    pNpc->m_nShopQuality = kCheapQuality;
    pNpc->m_nCategories =
        static_cast<uint16_t>(pGame->m_ItemTypeTable.GetCategoryBit(kComestible) | kShopStocksAll);
    pNpc->m_nShopGold = kKeeperPaysAtMost;

    // The keeper's object names its NPC type and holds the stock pile, which lies on no cell.
    CMapObject* pObject = pMap->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
    CItemPile* pStock = pMap->CreateItemPile();
    if (!pObject || !pStock)
        return false;
    pObject->SetName("demo_keepershop");
    pObject->SetTarget("demo_keeper");
    pKeeper->m_nLinkedObject = pObject->m_nId;
    CItemEntry* pEntry = new CItemEntry;
    pEntry->SetItemType("demo_loaf");
    pEntry->m_nCount = 1;
    pEntry->m_nChance = 100;
    pStock->AddEntry(pEntry);
    pStock->m_nFlags = kPilePersistent;
    pObject->m_nItemPile = pStock->m_nId;
    return true;
}

bool AddKeeper(CGame* pGame, CMapArea* pMap)
{
    CNpcType* pNpc = new CNpcType;
    pNpc->GetId().SetName("demo_keeper");
    AssignTextField(pNpc->m_pName, "Old Keeper");
    AssignTextField(pNpc->m_pFaceId, kKeeperFaceId);
    CDialogue* pBlock = new CDialogue(pNpc);
    CTopicList* pGreeting = new CTopicList;
    pGreeting->GetId().SetName("demo_keeperhello");
    pGreeting->SetTitle("Greeting");
    CTopic* pHello = new CTopic;
    pHello->SetText(
        "Welcome to the old keep. Pull the lever if you dare to meet what lives beyond the door.");
    pGreeting->AddTopic(pHello);
    pBlock->AddGreetingList(pGreeting);
    CTopicList* pTopic = new CTopicList;
    pTopic->GetId().SetName("demo_keeperchest");
    pTopic->SetTitle("Chest");
    pTopic->SetQuestion("What is in the chest?");
    CTopic* pAnswer = new CTopic;
    pAnswer->SetText(
        "Bread, water, a flask I brewed myself and an old scroll. Take them; you will need them.");
    pTopic->AddTopic(pAnswer);
    pBlock->AddTopicList(pTopic);
    pNpc->SetDialogue(pBlock);
    pGame->m_npcTypes.Add(pNpc);

    CMonsterType* pKeeper = new CMonsterType;
    pKeeper->GetId().SetName("demo_keeper");
    pKeeper->SetBaseType(pGame->m_MonsterTypeTable.FindBaseMonsterType("bres_man"));
    pKeeper->SetName("Old Keeper");
    pKeeper->SetNpcTypeId("demo_keeper");
    pKeeper->m_nStats[kStatHitPoints] = 50;
    // A man who talks and trades rather than fights.
    pKeeper->m_nFlags &= static_cast<uint8_t>(~kMonsterTypeAggressive);
    pGame->m_MonsterTypeTable.AddMonsterType(pKeeper);
    return AddKeeperShop(pGame, pMap, pNpc, pMap->CreateMonster(pKeeper, kRoomAFirstX + 1, kRoomFirstY + 1));
}

bool BuildKeep(CGame* pGame, CWorld* pWorld, const DemoTypes& types)
{
    CMapArea* pMap = AddMap(pWorld, "demo_keep", "The Old Keep", false, types.pFloor, types.pCeiling);
    for (int y = kRoomFirstY - 1; y <= kRoomLastY + 1; ++y)
    {
        for (int x = kRoomAFirstX - 1; x <= kRoomBLastX + 1; ++x)
        {
            CMapCell* pCell = pMap->GetCell(x, y);
            if (!pCell)
                return false;
            pCell->m_pFloor = types.pFloor;
            if (!IsOpen(x, y))
                pCell->m_pBlock = types.pWall;
        }
    }

    CMapObject* pDoor = AddObject(pMap, "demo_door", kDoorX, kCorridorY);
    CMapObject* pLever = AddObject(pMap, "demo_lever", kLeverX, kRoomFirstY - 1);
    CMapObject* pChest = AddObject(pMap, "demo_chest", kChestX, kRoomLastY + 1);
    CMapObject* pTrap = AddObject(pMap, "demo_trap", kTrapX, kCorridorY);
    if (!pDoor || !pLever || !pChest || !pTrap)
        return false;
    // The door, the lever and the chest start closed, off and shut.
    for (CMapObject* pObject : {pDoor, pLever, pChest})
    {
        pObject->m_nFlags |= kObjectOff;
        pObject->m_nInitialFlags |= kObjectOff;
    }
    CMapCell* pDoorCell = pMap->GetCell(kDoorX, kCorridorY);
    pDoorCell->m_pBlock = types.pDoor;
    pDoorCell->m_pOverlay = types.pDoorLeaf;
    pDoorCell->m_nBlockObject = pDoor->m_nId;
    // Locked at level 1 until the lever is pulled; a key door whose key nobody has.
    pDoorCell->m_nBlockOption = kDoorOpenerKey;
    pDoor->m_nState = 1 << kDoorLockShift;

    CMapCell* pLeverCell = pMap->GetCell(kLeverX, kRoomFirstY - 1);
    pLeverCell->m_pWalls[kSouth] = types.pLever;
    pLeverCell->m_faceObjects[kSouth] = pLever->m_nId;
    pLever->SetScript("demo_leverpull");

    CMapCell* pChestCell = pMap->GetCell(kChestX, kRoomLastY + 1);
    pChestCell->m_pWalls[kNorth] = types.pChest;
    pChestCell->m_faceObjects[kNorth] = pChest->m_nId;
    CItemPile* pPile = pMap->CreateItemPile();
    if (!pPile)
        return false;
    for (const char* pItem : {"base_bread", "base_waterskin", "base_homepotion", "base_sparkscroll"})
    {
        CItemEntry* pEntry = new CItemEntry;
        pEntry->SetItemType(pItem);
        pEntry->m_nCount = 1;
        pEntry->m_nChance = 100;
        pPile->AddEntry(pEntry);
    }
    pPile->m_nFlags = kPilePersistent;
    pChest->m_nItemPile = pPile->m_nId;

    CItemPile* pLoaf = pMap->CreateItemPile();
    if (!pLoaf || !pMap->PlaceItemPile(pLoaf, kLoafX, kLoafY))
        return false;
    CItemEntry* pBread = new CItemEntry;
    pBread->SetItemType("base_bread");
    pBread->m_nCount = 1;
    pBread->m_nChance = 100;
    pLoaf->AddEntry(pBread);
    pLoaf->m_nFlags = kPilePersistent;

    CItemPile* pSword = pMap->CreateItemPile();
    if (!pSword || !pMap->PlaceItemPile(pSword, kSwordX, kSwordY))
        return false;
    CItemEntry* pSwordEntry = new CItemEntry;
    pSwordEntry->SetItemType("base_longsword");
    pSwordEntry->m_nCount = 1;
    pSwordEntry->m_nChance = 100;
    pSword->AddEntry(pSwordEntry);
    pSword->m_nFlags = kPilePersistent;

    CMapCell* pTrapCell = pMap->GetCell(kTrapX, kCorridorY);
    pTrapCell->m_pBlock = types.pTrap;
    pTrapCell->m_nBlockObject = pTrap->m_nId;
    // Spikes of 10 damage: bits 8-11 hold the damage in tens.
    pTrap->m_nState = 1 << 8;

    // The cyclops is named by an object of its own, as the editor names a monster: the object keeps the
    // monster's death.
    CMonsterInstance* pCyclops = pMap->CreateMonster(
        pGame->m_MonsterTypeTable.FindMonsterType("base_cyclops"), kRoomBFirstX + 2, kCorridorY);
    CMapObject* pCyclopsObject =
        pMap->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
    if (!pCyclops || !pCyclopsObject)
        return false;
    pCyclopsObject->SetName("demo_cyclops");
    pCyclops->m_nLinkedObject = pCyclopsObject->m_nId;
    if (!AddKeeper(pGame, pMap))
        return false;
    if (!AddStairs(pMap, types, "demo_keepstairs", "demo_keeparrive", "demo_cellararrive", true))
        return false;
    pMap->ComputeUsedRect();
    return true;
}

bool BuildTown(CGame* pGame, CMapArea* pMap, CMapObjectType* pWall)
{
    const CMapObjectTypes& known = pGame->m_MapObjectTypes;
    CMapObjectType* pShelf = known.FindType("bres_shelf");
    CMapObjectType* pBanner = known.FindType("bres_banner");
    CMapObjectType* pFountain = known.FindType("bres_fountain");
    CMapObjectType* pRaised = known.FindType("bres_raisedfloor");
    CMapObjectType* pBridge = known.FindType("bres_footbridge");
    CMonsterType* pTownsman = pGame->m_MonsterTypeTable.FindMonsterType("base_townsman");
    if (!pMap || !pShelf || !pBanner || !pFountain || !pRaised || !pBridge || !pTownsman)
        return false;
    auto wallAt = [&](int x, int y)
    {
        CMapCell* pCell = pMap->GetCell(x, y);
        if (pCell)
            pCell->m_pBlock = pWall;
        return pCell;
    };
    for (int x = kHouseFirstX; x <= kHouseLastX; ++x)
    {
        if (!wallAt(x, kHouseY))
            return false;
    }

    // The shelf's goods are a pile of its own, not lying on any cell.
    CMapObject* pShelfObject = AddObject(pMap, "demo_shelf", kShelfX, kHouseY);
    CItemPile* pGoods = pMap->CreateItemPile();
    if (!pShelfObject || !pGoods)
        return false;
    for (const char* pItem : {"base_homepotion", "base_waterskin", "base_bread"})
    {
        CItemEntry* pEntry = new CItemEntry;
        pEntry->SetItemType(pItem);
        pEntry->m_nCount = 1;
        pEntry->m_nChance = 100;
        pGoods->AddEntry(pEntry);
    }
    pGoods->m_nFlags = kPilePersistent;
    pShelfObject->m_nItemPile = pGoods->m_nId;
    CMapCell* pShelfCell = pMap->GetCell(kShelfX, kHouseY);
    pShelfCell->m_pWalls[kSouth] = pShelf;
    pShelfCell->m_faceObjects[kSouth] = pShelfObject->m_nId;
    pMap->GetCell(kBannerX, kHouseY)->m_pWalls[kSouth] = pBanner;

    CMapObject* pFountainObject = AddObject(pMap, "demo_fountain", kFountainX, kFountainY);
    if (!pFountainObject)
        return false;
    CMapCell* pFountainCell = pMap->GetCell(kFountainX, kFountainY);
    pFountainCell->m_pBlock = pFountain;
    pFountainCell->m_nBlockObject = pFountainObject->m_nId;

    // A raised floor walled on three sides slopes up toward the east wall.
    CMapCell* pRamp = pMap->GetCell(kRampX, kRampY);
    if (!pRamp || !wallAt(kRampX, kRampY - 1) || !wallAt(kRampX, kRampY + 1) || !wallAt(kRampX + 1, kRampY))
        return false;
    pRamp->m_pBlock = pRaised;

    CMapCellHigh* pBridgeCell = pMap->GetHighCell(kBridgeX, kBridgeY);
    if (!pBridgeCell || !wallAt(kBridgeX - 1, kBridgeY) || !wallAt(kBridgeX + 1, kBridgeY))
        return false;
    pBridgeCell->m_pBlock = pBridge;

    for (const Place& place : kTownsfolk)
    {
        if (!pMap->CreateMonster(pTownsman, place.x, place.y))
            return false;
    }
    pMap->ComputeUsedRect();
    return true;
}

} // namespace

int WriteDemoWorld(CGame* pGame)
{
    CWorld* pWorld = NewWorld(pGame, "demo", "Velmoran Demo", kDemoWorldFile, 1);
    const CMapObjectTypes& known = pGame->m_MapObjectTypes;
    DemoTypes types{known.FindType("bres_floor"),     known.FindType("bres_ceiling"),
                    known.FindType("bres_wall"),      known.FindType("bres_door"),
                    known.FindType("bres_doorinner"), known.FindType("bres_lever"),
                    known.FindType("bres_chest"),     known.FindType("bres_trap"),
                    known.FindType("bres_stairs"),    known.FindType("bres_position")};
    CMapObjectType* pGrass = known.FindType("base_grass");
    if (!types.pFloor || !types.pCeiling || !types.pWall || !types.pDoor || !types.pDoorLeaf ||
        !types.pLever || !types.pChest || !types.pTrap || !types.pStairs || !types.pPosition || !pGrass ||
        !BuildKeep(pGame, pWorld, types) || !BuildCellar(pWorld, types) ||
        !CompileScript(pGame, pWorld, "demo_leverpull", kLeverScriptSource))
        return 0;

    // Four surface maps in a 2 x 2 grid, each with a title of its own; a pond on the north-western one.
    pWorld->m_SurfaceBaseId.Assign(kSurfaceBaseId);
    pWorld->m_nGridWidth = kSurfaceColumns;
    pWorld->m_nGridHeight = kSurfaceRows;
    pWorld->m_pWaterType = known.FindType("base_water");
    for (int r = 1; r <= kSurfaceRows; ++r)
    {
        for (int c = 1; c <= kSurfaceColumns; ++c)
        {
            CGameString id;
            id.Format("%s%02u%02u", kSurfaceBaseId, static_cast<unsigned>(c), static_cast<unsigned>(r));
            AddMap(pWorld, id.GetString(), kSurfaceTitles[r - 1][c - 1], true, pGrass, nullptr)
                ->ComputeUsedRect();
        }
    }
    CMapArea* pFirst = pWorld->FindSurfaceMap(1, 1);
    for (int y = 8; y < 12; ++y)
    {
        for (int x = 8; x < 12; ++x)
        {
            if (CMapCell* pCell = pFirst->GetCell(x, y))
                pCell->m_pFloor = pWorld->m_pWaterType;
        }
    }
    pFirst->ComputeUsedRect();
    if (!BuildTown(pGame, pWorld->FindMap(kTownMap), types.pWall) ||
        !AddDemoServices(pGame, pWorld->FindMap(kTownMap)) ||
        !AddCellarTreasure(pGame, pWorld, pWorld->FindMap("demo_cellar")))
        return 0;
    return SaveWorld(pWorld);
}

} // namespace kit
