// Test play beside the editor changes the game, never the world the designer made: a save writes the
// world as designed, Test > Reset brings every map back as designed, and an undo removes what it removes
// whatever play did to it.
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
#include "tests/editor/DemoPlayFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

constexpr uint16_t kLockBits = 0x03C0; // lock level in tens, bits 6-9
constexpr int kLockShift = 6;

class DesignedWorld : public testing_support::DemoPlayTickedFixture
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

TEST_F(DesignedWorld, AfterPlayTestResetAndASaveWithAReloadBothGiveTheWorldAsDesigned)
{
    const Designed designed = TakeDesigned();
    if (HasFatalFailure())
        return;
    struct Case
    {
        const char* pName;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"Test > Reset",
         [&]
         {
             m_pFrame->OnTestReset();
             NextTicks();
         }},
        {"save and reload", [&] { SaveAndReload(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        Play();
        if (HasFatalFailure())
            return;
        c.after();
        ExpectDesigned(designed);
    }
}

TEST_F(DesignedWorld, TheGameKeepsWhatPlayDidAcrossASaveAndTheEditorsEditsStillLand)
{
    const int nCellarLock = Lock("demo_cellardoor");
    const int nMonsters = Keep()->m_Monsters.GetCount();
    Play();
    if (HasFatalFailure())
        return;
    // The designer edits beside the play: a monster placed, the keep's door locked harder.
    int x = 0;
    int y = 0;
    FindFreeCell(x, y);
    PlaceMonster(x, y);
    ASSERT_EQ(Keep()->m_Monsters.GetCount(), nMonsters + 2) << "the summoned one and the placed one";
    CMapArea* pKeep = nullptr;
    CMapObject* pDoor = Object("demo_door", &pKeep);
    int nDoorX = 0;
    int nDoorY = 0;
    int nSide = 0;
    int nLevel = 0;
    ASSERT_NE(pKeep->LocateMapObject(pDoor->m_nId, nDoorX, nDoorY, nSide, nLevel), nullptr);
    m_pFrame->SetActivePosition(nDoorX, nDoorY);
    m_pFrame->PushUndo(-1);
    pDoor->m_nState = static_cast<uint16_t>((pDoor->m_nState & ~kLockBits) | 7 << kLockShift);
    m_pFrame->SetModified(true);

    ASSERT_TRUE(m_pFrame->SaveWorld());
    // Play goes on as it was.
    EXPECT_EQ(Lock("demo_cellardoor"), 0);
    EXPECT_EQ(Cyclops()->m_nX, kObjectNoPosition);
    EXPECT_GT(m_pGame->GetPlayer()->m_backpack.GetItemCount(), 0);

    SaveAndReload();
    EXPECT_EQ(Lock("demo_door"), 7);
    EXPECT_EQ(Lock("demo_cellardoor"), nCellarLock);
    EXPECT_EQ(Keep()->m_Monsters.GetCount(), nMonsters + 1);
}

TEST_F(DesignedWorld, UndoOfAPlacementRemovesTheMonsterThatPlayKilled)
{
    int x = 0;
    int y = 0;
    FindFreeCell(x, y);
    const int nMonsters = Keep()->m_Monsters.GetCount();
    PlaceMonster(x, y);
    ASSERT_EQ(Keep()->m_Monsters.GetCount(), nMonsters + 1);
    const uint16_t nPlaced = Keep()->GetCell(x, y)->m_nMonster1;
    ASSERT_NE(nPlaced, 0);
    NextTicks();
    CMonsterInstance* pPlaced = Keep()->FindMonster(static_cast<uint8_t>(nPlaced));
    ASSERT_NE(pPlaced, nullptr);
    // It may have walked meanwhile; the kill takes it where it stands.
    Kill(Keep(), pPlaced);
    NextTicks();

    m_pFrame->SetActivePosition(0, 0);
    m_pFrame->OnUndo();
    EXPECT_EQ(m_pFrame->m_nActiveX, x);
    EXPECT_EQ(m_pFrame->m_nActiveY, y);
    EXPECT_EQ(Keep()->m_Monsters.GetCount(), nMonsters);
    EXPECT_EQ(Keep()->FindMonster(static_cast<uint8_t>(nPlaced)), nullptr);
    EXPECT_TRUE(m_pFrame->m_stMapInfo->text().contains(QString("monsnum:%1\n").arg(nMonsters)))
        << m_pFrame->m_stMapInfo->text().toStdString();

    // A monster placed there again is the only one there, in the editor, in the file and after a reload.
    PlaceMonster(x, y);
    EXPECT_EQ(Keep()->m_Monsters.GetCount(), nMonsters + 1);
    SaveAndReload();
    EXPECT_EQ(Keep()->m_Monsters.GetCount(), nMonsters + 1);
    int nThere = 0;
    for (int i = 0; i < Keep()->m_Monsters.GetCount(); ++i)
        nThere += Keep()->m_Monsters.GetAt(i)->m_nHomeX == x && Keep()->m_Monsters.GetAt(i)->m_nHomeY == y;
    EXPECT_EQ(nThere, 1);
}

TEST_F(DesignedWorld, ASavedMapNamesEveryMonsterItHolds)
{
    // A monster that no cell names (as an older editor left a killed one behind) is not written.
    int x = 0;
    int y = 0;
    FindFreeCell(x, y);
    const int nMonsters = Keep()->m_Monsters.GetCount();
    PlaceMonster(x, y);
    CMonsterInstance* pThird = Keep()->CreateMonster(Cyclops()->m_pType, x, y);
    ASSERT_NE(pThird, nullptr);
    Keep()->GetCell(x, y)->m_nMonster2 = pThird->m_nId;
    CMonsterInstance* pOrphan = Keep()->CreateMonster(Cyclops()->m_pType, x, y);
    ASSERT_NE(pOrphan, nullptr);
    m_pFrame->SetModified(true);

    SaveAndReload();
    EXPECT_EQ(Keep()->m_Monsters.GetCount(), nMonsters + 2);
}

TEST_F(DesignedWorld, UndoOfAPlacementGivesThePanelsMapSizeBack)
{
    int x = 0;
    int y = 0;
    FindFreeCell(x, y);
    m_pFrame->SetActivePosition(x, y);
    m_pFrame->UpdateMapInfo();
    const std::string before = MapSize();
    // A type with pictures that the keep does not use yet, placed as the designer does.
    bool bPlaced = false;
    for (int i = 0; i < m_pGame->m_MapObjectTypes.GetCount() && !bPlaced; ++i)
    {
        CMapObjectType* pType = m_pGame->m_MapObjectTypes.GetAt(i);
        if (!pType || pType->GetPictureKilobytes(m_pGame) == 0 || Keep()->CountTypeUses(pType) ||
            pType == Keep()->m_pFloorType || pType == Keep()->m_pCeilingType)
            continue;
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->SelectTypeOfPart(pType, nullptr, nullptr, -1);
        m_pFrame->PlaceSelectedType();
        bPlaced = Keep()->CountTypeUses(pType) > 0;
    }
    ASSERT_TRUE(bPlaced);
    m_pFrame->UpdateMapInfo();
    ASSERT_NE(MapSize(), before);

    m_pFrame->OnUndo();
    EXPECT_EQ(MapSize(), before);
}

} // namespace
