#pragma once
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "fuzz/DesignDump.h"
#include "tests/editor/DemoPlayFixture.h"

#include <QLabel>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support
{

constexpr uint16_t kLockBits = 0x03C0; // lock level in tens, bits 6-9
constexpr int kLockShift = 6;

// The demo world in the editor with test play ticked by the test, and the designer's and the player's
// ways with it.
class DesignedWorldFixture : public DemoPlayTickedFixture
{
protected:
    void SetUp() override
    {
        DemoPlayTickedFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_pFrame->SetActiveMap(m_pKeep, false);
        NextTicks();
    }

    CMapObject* Object(const char* pId, CMapArea** ppMap = nullptr) const
    {
        CMapArea* pMap = nullptr;
        CMapObject* pObject = m_pFrame->m_pWorld->FindMapObject(pId, pMap);
        if (ppMap)
            *ppMap = pMap;
        return pObject;
    }
    int Lock(const char* pId) const
    {
        const CMapObject* pObject = Object(pId);
        return pObject ? (pObject->m_nState & kLockBits) >> kLockShift : -1;
    }
    CMapArea* Keep() const { return m_pFrame->m_pWorld->FindMap("demo_keep"); }
    CMonsterInstance* Cyclops() const
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pObject = m_pFrame->m_pWorld->FindMapObject("demo_cyclops", pMap);
        return pObject ? pMap->FindMonsterByObject(pObject) : nullptr;
    }
    CItemPile* ChestPile() const
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pChest = Object("demo_chest", &pMap);
        return pChest ? pMap->FindItemPile(pChest->m_nItemPile) : nullptr;
    }
    // A floor position of the keep with nothing on it, away from the party.
    void FindFreeCell(int& x, int& y) const
    {
        const CMapArea* pKeep = Keep();
        for (y = 1; y < pKeep->GetHeight() - 1; ++y)
        {
            for (x = 1; x < pKeep->GetWidth() - 1; ++x)
            {
                const CMapCell* pCell = pKeep->GetCell(x, y);
                if (pCell->m_pFloor && !pCell->m_pBlock && !pCell->m_nMonster1 && !pCell->m_nItemPile &&
                    (x != m_pScreen->m_playerX || y != m_pScreen->m_playerY) &&
                    !pKeep->GetHighCell(x, y)->m_pBlock)
                    return;
            }
        }
        FAIL() << "no free cell in the keep";
    }
    // A monster type with pictures of its own, of another base type than the cyclops's.
    CMonsterType* OtherMonsterType() const
    {
        const CMonsterTypeTable& table = m_pGame->m_MonsterTypeTable;
        for (int i = 0; i < table.GetMonsterTypeCount(); ++i)
        {
            CMonsterType* pType = table.GetMonsterTypeAt(i);
            const CBaseMonsterType* pBase =
                pType ? table.FindBaseMonsterType(pType->GetBaseTypeId()) : nullptr;
            if (pBase && pBase->GetSlotCount() > 0 &&
                std::string(pType->GetBaseTypeId()) != Cyclops()->m_pType->GetBaseTypeId())
                return pType;
        }
        return nullptr;
    }
    // Places a monster at (x, y) as the designer does.
    void PlaceMonster(int x, int y)
    {
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->SelectMonsterType(OtherMonsterType());
        m_pFrame->PlaceSelectedType();
    }
    // What play does to the keep and the cellar: both door locks picked, the cyclops killed, the chest
    // emptied into the backpack, a monster summoned and a pile dropped.
    void Play()
    {
        NextTicks();
        for (const char* pId : {"demo_door", "demo_cellardoor"})
            Object(pId)->m_nState &= static_cast<uint16_t>(~kLockBits);
        Kill(Keep(), Cyclops());
        CItemPile* pChest = ChestPile();
        ASSERT_NE(pChest, nullptr);
        ASSERT_GT(pChest->GetItemCount(), 0);
        m_pGame->GetPlayer()->m_backpack.MoveItemsFrom(pChest);
        CMonsterInstance* pSummoned =
            Keep()->CreateSpawnedMonster(Cyclops()->m_pType, m_pScreen->m_playerX, m_pScreen->m_playerY);
        ASSERT_NE(pSummoned, nullptr);
        CItemPile* pDropped = m_pScreen->CreateItemPileAt(m_pScreen->m_playerX, m_pScreen->m_playerY);
        ASSERT_NE(pDropped, nullptr);
        CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
        CItem* pItem = backpack.GetItem(0);
        backpack.DetachItem(pItem);
        pDropped->AddItem(pItem);
        NextTicks();
    }
    // The monster dies as a blow kills it.
    void Kill(CMapArea* pMap, CMonsterInstance* pMonster)
    {
        ASSERT_NE(pMonster, nullptr);
        ASSERT_FALSE(pMap->IsSurface());
        pMonster->m_nHp = 0;
        if (CMapObject* pObject = pMap->FindMapObject(pMonster->m_nLinkedObject))
            pObject->m_nFlags |= kObjectOff;
        m_pScreen->RemoveKilledCreature(pMap, pMonster->m_nId, pMonster->m_nX, pMonster->m_nY);
        ASSERT_EQ(pMonster->m_nX, kObjectNoPosition);
    }
    void SaveAndReload()
    {
        ASSERT_TRUE(m_pFrame->SaveWorld());
        const QString path = m_pFrame->m_strWorldPath;
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        ASSERT_TRUE(m_pFrame->LoadWorld(path));
        m_pFrame->SetActiveMap(Keep(), false);
        NextTicks();
    }
    // The world as File > Save writes it.
    std::vector<uint8_t> SavedFile()
    {
        EXPECT_TRUE(m_pFrame->SaveWorld());
        return fuzz::ReadSavedFile(m_pFrame->m_strWorldPath.toStdString());
    }
    // Where a save differs from the one expected, byte for byte but for the dates of the saves.
    std::string SaveDifference(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual) const
    {
        return fuzz::DescribeFileDifference(expected, actual, fuzz::MapRecords(*m_pFrame->m_pWorld));
    }
    // What the designer left: the door locks, the cyclops's home, the keep's monsters and piles.
    struct Designed
    {
        int nKeepLock = 0;
        int nCellarLock = 0;
        int nHomeX = 0;
        int nHomeY = 0;
        int nMonsters = 0;
        int nPiles = 0;
        int nChestEntries = 0;
    };
    Designed TakeDesigned() const
    {
        Designed designed;
        const CMonsterInstance* pCyclops = Cyclops();
        EXPECT_NE(pCyclops, nullptr);
        EXPECT_NE(ChestPile(), nullptr);
        if (!pCyclops || !ChestPile())
            return designed;
        designed.nKeepLock = Lock("demo_door");
        designed.nCellarLock = Lock("demo_cellardoor");
        designed.nHomeX = pCyclops->m_nHomeX;
        designed.nHomeY = pCyclops->m_nHomeY;
        designed.nMonsters = Keep()->m_Monsters.GetCount();
        designed.nPiles = Keep()->m_ItemPiles.GetCount();
        designed.nChestEntries = ChestPile()->GetEntryCount();
        EXPECT_GT(designed.nKeepLock, 0);
        EXPECT_GT(designed.nCellarLock, 0);
        EXPECT_GT(ChestPile()->GetItemCount(), 0);
        return designed;
    }
    void ExpectDesigned(const Designed& designed) const
    {
        EXPECT_EQ(Lock("demo_door"), designed.nKeepLock);
        EXPECT_EQ(Lock("demo_cellardoor"), designed.nCellarLock);
        EXPECT_EQ(Keep()->m_Monsters.GetCount(), designed.nMonsters);
        EXPECT_EQ(Keep()->m_ItemPiles.GetCount(), designed.nPiles);
        const CMonsterInstance* pCyclops = Cyclops();
        ASSERT_NE(pCyclops, nullptr);
        EXPECT_EQ(pCyclops->m_nX, designed.nHomeX);
        EXPECT_EQ(pCyclops->m_nY, designed.nHomeY);
        EXPECT_EQ(pCyclops->m_nHp, pCyclops->GetMaxHp());
        EXPECT_FALSE(Object("demo_cyclops")->m_nFlags & kObjectOff);
        EXPECT_EQ(CountMonstersNamedBy(Keep(), pCyclops->m_nId), 1);
        EXPECT_EQ(Keep()->GetCell(designed.nHomeX, designed.nHomeY)->m_nMonster1, pCyclops->m_nId);
        ASSERT_NE(ChestPile(), nullptr);
        EXPECT_EQ(ChestPile()->GetEntryCount(), designed.nChestEntries);
        EXPECT_GT(ChestPile()->GetItemCount(), 0) << "the chest is full again";
    }
    // The keep's corridor, where the cyclops stands in room B, and the party's place west of it.
    static constexpr int kCorridorY = 12;
    static constexpr int kPartyX = 19;
    static constexpr int kFacingEast = 270;
    static constexpr int kFamilyFloor = 3;

    // Puts a floor of another texture than the map's default on the base position, as the designer does.
    void PlaceFloor(int x, int y)
    {
        CMapObjectType* pFloor = nullptr;
        for (int i = 0; i < m_pGame->m_MapObjectTypes.GetCount() && !pFloor; ++i)
        {
            CMapObjectType* pType = m_pGame->m_MapObjectTypes.GetAt(i);
            if (pType && pType->m_nKind == kKindTexture && pType != m_pFrame->m_pMap->m_pFloorType)
                pFloor = pType;
        }
        ASSERT_NE(pFloor, nullptr);
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->SelectTypeOfPart(pFloor, nullptr, nullptr, kFamilyFloor);
        m_pFrame->PlaceSelectedType();
        ASSERT_EQ(m_pFrame->m_pMap->GetCell(x, y)->m_pFloor, pFloor);
    }
    // The party west of the cyclops in the corridor, looking at it; then a step that starts its turn, ticked
    // until it is walking up.
    void StartCyclopsStep()
    {
        m_pFrame->PutTestParty(kPartyX, kCorridorY, kFacingEast);
        NextTicks();
        m_pFrame->SendTestKey(kKeyForward);
        ASSERT_TRUE(RunUntil(
            [&]
            {
                const CCreatureTurn* pTurn = m_pScreen->FindCreatureTurn(Cyclops());
                return pTurn && (pTurn->m_action == kTurnApproach || pTurn->m_action == kTurnLineUp);
            }))
            << "the cyclops does not walk up";
    }
    // The same until its steps are done and play is idle: it stands west of its home.
    void LetCyclopsStepAside()
    {
        const int nHomeX = Cyclops()->m_nHomeX;
        ASSERT_NO_FATAL_FAILURE(StartCyclopsStep());
        ASSERT_TRUE(
            RunUntil([&] { return m_pScreen->m_creatureTurns.GetCount() == 0 && !m_pScreen->IsBusy(); }));
        ASSERT_LT(Cyclops()->m_nX, nHomeX);
    }
    // The monsters of the map whose home is the position, wherever they stand.
    int CountMonstersHomedAt(const CMapArea* pMap, int x, int y) const
    {
        int nCount = 0;
        for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
            nCount += pMap->m_Monsters.GetAt(i)->m_nHomeX == x && pMap->m_Monsters.GetAt(i)->m_nHomeY == y;
        return nCount;
    }

    // Where the map view draws the map position.
    QRect CellRect(int x, int y) const
    {
        const CMapView& view = m_pFrame->m_mapView;
        const int n = view.m_nCellSize;
        return QRect((x - view.m_nScrollColumn) * n, (y - view.m_nScrollRow) * n, n, n);
    }

    // The map size line of the panel's map statistics.
    std::string MapSize() const
    {
        const QString text = m_pFrame->m_stMapInfo->text();
        return text.mid(text.indexOf("mapsize:")).toStdString();
    }
    int CountMonstersNamedBy(const CMapArea* pMap, uint8_t nId) const
    {
        int nCount = 0;
        for (int i = 0; i < pMap->GetWidth() * pMap->GetHeight(); ++i)
            nCount += (pMap->m_pCells[i].m_nMonster1 == nId) + (pMap->m_pCells[i].m_nMonster2 == nId);
        return nCount;
    }
};

} // namespace testing_support
