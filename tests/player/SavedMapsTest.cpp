// The demo world played, saved and loaded into a fresh game: what happened on every visited map comes back
// as it was left, the keep's cyclops dead, its loaf taken, an item dropped, its chest emptied, and a
// townsman wounded on a second map.
#include "engine/game/EditorHost.h"
#include "engine/game/SaveManager.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kNorth = 0;
constexpr int kSouth = 180;
constexpr int kEast = 270;
constexpr int kSurfaceWindowOffset = 7;
constexpr unsigned kSlot = 3;
// The keep: the loaf lies at (14, 12), the cyclops stands at (23, 12), the chest is on the south wall of
// room B at (23, 15); (12, 11) is an empty cell of room A.
constexpr int kLoafX = 14;
constexpr int kCorridorY = 12;
constexpr int kCyclopsX = 23;
constexpr int kDropX = 12;
constexpr int kDropY = 11;
constexpr int kChestX = 23;
constexpr int kChestFrontY = 14;
constexpr uint8_t kObjectDead = 0x02;

// The editor's item list, in which the player takes everything shown.
class TakeAllHost : public CEditorHost
{
public:
    explicit TakeAllHost(CGame* pGame) : m_pGame(pGame) { g_pEditorHost = this; }
    ~TakeAllHost() override { g_pEditorHost = nullptr; }
    CGame* GetGame() override { return m_pGame; }
    CWorld* GetCurrentWorld() override { return m_pGame->m_pCurrentWorld; }
    CMapObjectType* FindMapObjectType(const char*) override { return nullptr; }
    void ShowItemList(CMapArea*, CItemPile* pPile, CMapObject*) override
    {
        ++nShown;
        m_pGame->GetPlayer()->TakePile(pPile);
    }
    int nShown = 0;

private:
    CGame* m_pGame;
};

// What a visited map holds, by what a player sees of it.
struct MapState
{
    std::vector<std::string> piles;    // "x,y flags: item ids" per pile
    std::vector<std::string> monsters; // "id type hp x,y"
    bool operator==(const MapState&) const = default;
};

void PrintTo(const MapState& state, std::ostream* pOut)
{
    for (const std::string& s : state.piles)
        *pOut << "\n pile " << s;
    for (const std::string& s : state.monsters)
        *pOut << "\n monster " << s;
}

MapState StateOf(const CMapArea* pMap)
{
    MapState state;
    for (int i = 0; i < pMap->m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = pMap->m_ItemPiles.GetAt(i);
        std::string text = std::to_string(pPile->m_nId) + " at " + std::to_string(pPile->m_nX) + "," +
                           std::to_string(pPile->m_nY) + " flags " + std::to_string(pPile->m_nFlags) + ":";
        for (int n = 0; n < pPile->GetItemCount(); ++n)
            text += std::string(" ") + pPile->GetItem(n)->m_pType->GetId().GetName();
        state.piles.push_back(text);
    }
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
        state.monsters.push_back(std::to_string(pMonster->m_nId) + " " +
                                 pMonster->m_pType->GetId().GetName() + " hp " +
                                 std::to_string(pMonster->m_nHp) + " at " + std::to_string(pMonster->m_nX) +
                                 "," + std::to_string(pMonster->m_nY));
    }
    return state;
}

class SavedMaps : public testing_support::DemoGameFixture
{
protected:
    CMapArea* Map(const char* pId) { return m_pGame->m_pCurrentWorld->FindMap(pId); }

    // The inventory over the party's cell, as the play screen opens it.
    CInventoryScreen* OpenInventory()
    {
        m_pGame->SwitchScreen(kScreenMainGame);
        m_pGame->SwitchScreen(static_cast<uint32_t>(m_pScreen->OpenInventory()));
        return dynamic_cast<CInventoryScreen*>(m_pGame->m_pCurrentScreen);
    }
    void CloseInventory() { m_pGame->SwitchScreen(kScreenBack); }

    // Takes the floor pile's item of the type into the backpack through the inventory.
    void TakeFromFloor(const char* pTypeId)
    {
        CInventoryScreen* pInventory = OpenInventory();
        ASSERT_NE(pInventory, nullptr);
        ASSERT_NE(pInventory->m_pContainer, nullptr) << "no pile on the party's cell";
        pInventory->TakeItem(); // the grid turns to the floor pile
        const CItem* pItem =
            pInventory->m_pContainer->FindItem(m_pGame->m_ItemTypeTable.FindItemType(pTypeId));
        ASSERT_NE(pItem, nullptr) << pTypeId << " does not lie there";
        pInventory->m_grid.SelectItem(pItem);
        pInventory->TakeItem();
        CloseInventory();
    }

    // Drops the backpack's item of the type on the party's cell through the inventory.
    void DropOnFloor(const char* pTypeId)
    {
        CInventoryScreen* pInventory = OpenInventory();
        ASSERT_NE(pInventory, nullptr);
        const CItem* pItem = Player().m_backpack.FindItem(m_pGame->m_ItemTypeTable.FindItemType(pTypeId));
        ASSERT_NE(pItem, nullptr) << pTypeId;
        pInventory->m_grid.SelectItem(pItem);
        pInventory->DropItem();
        CloseInventory();
    }

    // Strikes the cyclops, wounded to death beforehand, from the cell west of him.
    void KillTheCyclops()
    {
        Enter("demo_keep", kCyclopsX - 1, kCorridorY, kEast);
        CMapObject* pObject = Map("demo_keep")->FindMapObjectByName("demo_cyclops");
        CMonsterInstance* pCyclops = Map("demo_keep")->FindMonsterByObject(pObject);
        ASSERT_NE(pCyclops, nullptr);
        pCyclops->m_nHp = 0;
        m_pScreen->StrikeCell(Map("demo_keep"), m_pScreen->GetCell(kCyclopsX, kCorridorY), kCyclopsX,
                              kCorridorY, 1, 0);
        ASSERT_TRUE(pObject->m_nFlags & kObjectDead) << "the strike did not kill him";
    }

    // Uses the chest from the cell in front of it; the player takes everything it shows.
    void EmptyTheChest()
    {
        Enter("demo_keep", kChestX, kChestFrontY, kSouth);
        TakeAllHost host(m_pGame.get());
        m_pGame->SwitchScreen(kScreenMainGame);
        for (int i = 0; i < 3 && host.nShown == 0; ++i)
            m_pScreen->Use(-1, 0);
        ASSERT_EQ(host.nShown, 1) << "the chest shows nothing";
    }

    // Saves, loads the slot into a fresh game on the kit and expects the demo maps of the ids there as
    // they are here; the fresh game.
    std::unique_ptr<CGame> SaveAndLoadExpectingSame(std::initializer_list<const char*> mapIds)
    {
        std::vector<MapState> saved;
        for (const char* pId : mapIds)
            saved.push_back(StateOf(Map(pId)));
        EXPECT_EQ(m_pGame->m_pSaveManager->SaveGame(kSlot), 1);
        auto pFresh = std::make_unique<CGame>();
        testing_support::StartGameOnKit(*pFresh);
        EXPECT_EQ(pFresh->m_pSaveManager->LoadGame(kSlot), 1);
        const CWorld* pDemo = pFresh->m_WorldList.FindWorld("demo");
        EXPECT_NE(pDemo, nullptr);
        auto pState = saved.begin();
        for (const char* pId : mapIds)
        {
            if (pDemo)
            {
                EXPECT_EQ(StateOf(pDemo->FindMap(pId)), *pState) << pId;
            }
            ++pState;
        }
        return pFresh;
    }
};

TEST_F(SavedMaps, ASavedGameBringsBackWhatHappenedOnEveryVisitedMap)
{
    Player().AddItems("base_waterskin", 1, 0);
    Enter("demo_keep", kLoafX, kCorridorY, kEast);
    ASSERT_NO_FATAL_FAILURE(TakeFromFloor("base_bread"));
    Enter("demo_keep", kDropX, kDropY, kNorth);
    ASSERT_NO_FATAL_FAILURE(DropOnFloor("base_waterskin"));
    ASSERT_NO_FATAL_FAILURE(KillTheCyclops());
    ASSERT_NO_FATAL_FAILURE(EmptyTheChest());
    EXPECT_EQ(Player().CountItems("base_sparkscroll"), 1) << "the chest's scroll is in the backpack";

    // A townsman wounded on the second map, which the party leaves for the keep again.
    Enter("demo_s0201", kSurfaceWindowOffset + 10, kSurfaceWindowOffset + 10, kNorth);
    CMonsterInstance* pTownsman = Map("demo_s0201")->m_Monsters.GetAt(0);
    ASSERT_NE(pTownsman, nullptr);
    pTownsman->m_nHp = 3;
    Enter("demo_keep", kDropX, kDropY, kNorth);

    std::unique_ptr<CGame> pFresh = SaveAndLoadExpectingSame({"demo_keep", "demo_s0201"});
    CWorld* pDemo = pFresh->m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    EXPECT_TRUE(pDemo->FindMap("demo_keep")->FindMapObjectByName("demo_cyclops")->m_nFlags & kObjectDead);

    // In play: the chest stays empty, the waterskin lies where it was dropped, the loaf is gone.
    CMainGameScreen* pMain = pFresh->GetMainGameScreen();
    EXPECT_EQ(pMain->m_pViewMap, pDemo->FindMap("demo_keep"));
    const CMapCell* pDrop = pMain->GetCell(kDropX, kDropY);
    ASSERT_NE(pDrop, nullptr);
    const CItemPile* pDropped =
        pDemo->FindMap("demo_keep")->FindItemPile(static_cast<uint8_t>(pDrop->m_nItemPile));
    ASSERT_NE(pDropped, nullptr) << "the dropped waterskin's cell has no pile";
    EXPECT_EQ(pDropped->CountItemsOfType(pFresh->m_ItemTypeTable.FindItemType("base_waterskin")), 1);
    const CMapCell* pLoafCell = pMain->GetCell(kLoafX, kCorridorY);
    ASSERT_NE(pLoafCell, nullptr);
    const CItemPile* pLoaf =
        pDemo->FindMap("demo_keep")->FindItemPile(static_cast<uint8_t>(pLoafCell->m_nItemPile));
    EXPECT_TRUE(!pLoaf || pLoaf->GetItemCount() == 0) << "the loaf lies there again";
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(SavedMaps, AMapVisitedAgainKeepsWhatWasTakenAndIsNotFilledTwice)
{
    Enter("demo_keep", kLoafX, kCorridorY, kEast);
    ASSERT_NO_FATAL_FAILURE(TakeFromFloor("base_bread"));
    CMapObject* pChest = Map("demo_keep")->FindMapObjectByName("demo_chest");
    ASSERT_NE(pChest, nullptr);
    const CItemPile* pChestPile = Map("demo_keep")->FindItemPile(pChest->m_nItemPile);
    ASSERT_NE(pChestPile, nullptr);
    EXPECT_EQ(pChestPile->GetItemCount(), 4) << "bread, waterskin, potion and scroll";

    Enter("demo_cellar", 10, 12, kEast);
    Enter("demo_keep", kLoafX, kCorridorY, kEast);
    EXPECT_EQ(pChestPile->GetItemCount(), 4) << "the chest was filled again";

    std::unique_ptr<CGame> pFresh = SaveAndLoadExpectingSame({"demo_keep", "demo_cellar"});
    CWorld* pDemo = pFresh->m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    EXPECT_NE(pDemo->FindMap("demo_cellar")->m_nLastVisit, 0u);
    // The town was never visited: its shelf is filled on the first visit, after the load.
    EXPECT_EQ(pDemo->FindMap("demo_s0201")->m_nLastVisit, 0u);
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace

// A saved mark slot whose cell lies off its map (a damaged or edited save) is dropped when the save is read;
// a slot on its map comes back as it was.
TEST_F(SavedMaps, AMarkedPlaceOffItsMapIsDroppedWhenTheSaveIsRead)
{
    struct Slot
    {
        int x;
        int y;
        bool bKept;
    };
    const Slot slots[] = {{3, 4, true}, {200, 200, false}, {40, 3, false}, {20, 20, true}};
    Enter("demo_keep", kDropX, kDropY, kNorth);
    CPlayer& player = Player();
    player.m_markedPositions.RemoveAll();
    for (const Slot& slot : slots)
    {
        CMarkedPosition* pMark = new CMarkedPosition;
        pMark->m_worldId.Assign("demo");
        pMark->m_worldName.Assign("Velmoran Demo");
        pMark->m_mapId.Assign("demo_s0201");
        pMark->m_mapName.Assign("Town");
        pMark->m_nX = static_cast<uint8_t>(slot.x);
        pMark->m_nY = static_cast<uint8_t>(slot.y);
        pMark->m_nFacing = 1;
        player.m_markedPositions.Add(pMark);
    }
    ASSERT_TRUE(Map("demo_s0201")->IsSurface());

    ASSERT_EQ(m_pGame->m_pSaveManager->SaveGame(kSlot), 1);
    auto pFresh = std::make_unique<CGame>();
    testing_support::StartGameOnKit(*pFresh);
    ASSERT_EQ(pFresh->m_pSaveManager->LoadGame(kSlot), 1);
    const CPlayer& loaded = *pFresh->GetPlayer();
    ASSERT_EQ(loaded.m_markedPositions.GetCount(), 4) << "the slots stay, a dropped one free";
    for (int i = 0; i < 4; ++i)
    {
        const CMarkedPosition& mark = *loaded.m_markedPositions.GetAt(i);
        const std::string what = std::to_string(slots[i].x) + ", " + std::to_string(slots[i].y);
        if (slots[i].bKept)
        {
            EXPECT_STREQ(mark.m_worldId.GetString(), "demo") << what;
            EXPECT_STREQ(mark.m_mapId.GetString(), "demo_s0201") << what;
            EXPECT_EQ(mark.m_nX, slots[i].x) << what;
            EXPECT_EQ(mark.m_nY, slots[i].y) << what;
            EXPECT_EQ(mark.m_nFacing, 1) << what;
        }
        else
        {
            EXPECT_TRUE(mark.m_worldId.IsEmpty()) << what;
            EXPECT_STREQ(mark.m_worldName.GetString(), "-") << what;
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}
