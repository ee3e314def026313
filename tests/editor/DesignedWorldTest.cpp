// Test play beside the editor changes the game, never the world the designer made: a save writes the
// world as designed, Test > Reset brings every map back as designed, and an undo removes what it removes
// whatever play did to it.
#include "editor/Controls/PanelControls.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/editor/DesignedWorldFixture.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int kFamilyDefaultFloorSetting = 1; // "_set: default floor"

using testing_support::kLockBits;
using testing_support::kLockShift;

class DesignedWorld : public testing_support::DesignedWorldFixture
{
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

TEST_F(DesignedWorld, AfterPlayTookTheIdsTheDesignGivesNextASaveWritesTheDesignsIds)
{
    // A keep edited for long: its next ids near the end of the range.
    constexpr uint8_t kLateId = 250;
    constexpr int kPlayed = 6;
    Keep()->m_nNextMonsterId = kLateId;
    Keep()->m_nNextItemPileId = kLateId;
    m_pFrame->SetModified(true);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    const std::string path = m_pFrame->m_strWorldPath.toStdString();
    const std::vector<uint8_t> original = fuzz::ReadSavedFile(path);
    std::string townsmanId;
    const CMapArea* pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
    for (int i = 0; pTown && i < pTown->m_Monsters.GetCount() && townsmanId.empty(); ++i)
    {
        if (pTown->m_Monsters.GetAt(i)->m_pType->IsCityNpc())
            townsmanId = pTown->m_Monsters.GetAt(i)->m_pType->GetId().GetName();
    }
    ASSERT_FALSE(townsmanId.empty());

    // The designer places three townsfolk, each with a pile of its own.
    std::vector<std::pair<int, int>> cells;
    auto placeTownsfolk = [&]
    {
        m_pFrame->SetActiveMap(Keep(), false);
        for (size_t i = 0; i < 3; ++i)
        {
            if (cells.size() == i)
            {
                int x = 0;
                int y = 0;
                FindFreeCell(x, y);
                cells.emplace_back(x, y);
            }
            m_pFrame->SetActivePosition(cells[i].first, cells[i].second);
            m_pFrame->SelectMonsterType(m_pGame->m_MonsterTypeTable.FindMonsterType(townsmanId.c_str()));
            m_pFrame->PlaceSelectedType();
        }
    };
    placeTownsfolk();
    const std::vector<uint8_t> alone = SavedFile();

    // The same after play summoned monsters and dropped piles, which took the ids from the top.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(original.data()),
                  static_cast<std::streamsize>(original.size()));
    }
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(path)));
    m_pFrame->SetActiveMap(Keep(), false);
    NextTicks();
    std::vector<CMonsterInstance*> summoned;
    for (int y = 1; y < Keep()->GetHeight() - 1 && summoned.size() < kPlayed; ++y)
    {
        for (int x = 1; x < Keep()->GetWidth() - 1 && summoned.size() < kPlayed; ++x)
        {
            const CMapCell* pCell = Keep()->GetCell(x, y);
            const bool bDesigners =
                std::find(cells.begin(), cells.end(), std::make_pair(x, y)) != cells.end();
            if (!pCell->m_pFloor || pCell->m_pBlock || pCell->m_nMonster1 || pCell->m_nItemPile ||
                bDesigners || (x == m_pScreen->m_playerX && y == m_pScreen->m_playerY))
                continue;
            summoned.push_back(Keep()->CreateSpawnedMonster(Cyclops()->m_pType, x, y));
            ASSERT_NE(summoned.back(), nullptr);
            ASSERT_NE(m_pScreen->CreateItemPileAt(x, y), nullptr);
        }
    }
    ASSERT_EQ(summoned.size(), static_cast<size_t>(kPlayed));
    NextTicks();
    placeTownsfolk();
    NextTicks();
    EXPECT_EQ(SaveDifference(alone, SavedFile()), "");

    // Play's monsters and piles took other ids, and every cell still names what stands or lies on it.
    std::set<int> monsterIds;
    for (int i = 0; i < Keep()->m_Monsters.GetCount(); ++i)
        monsterIds.insert(Keep()->m_Monsters.GetAt(i)->m_nId);
    EXPECT_EQ(monsterIds.size(), static_cast<size_t>(Keep()->m_Monsters.GetCount()));
    std::set<int> pileIds;
    for (int i = 0; i < Keep()->m_ItemPiles.GetCount(); ++i)
        pileIds.insert(Keep()->m_ItemPiles.GetAt(i)->m_nId);
    EXPECT_EQ(pileIds.size(), static_cast<size_t>(Keep()->m_ItemPiles.GetCount()));
    for (const CMonsterInstance* pMonster : summoned)
    {
        EXPECT_EQ(Keep()->GetCell(pMonster->m_nX, pMonster->m_nY)->m_nMonster1, pMonster->m_nId);
        EXPECT_EQ(m_pScreen->GetCell(pMonster->m_nX, pMonster->m_nY)->m_nMonster1, pMonster->m_nId);
        const CItemPile* pPile = Keep()->FindItemPile(
            static_cast<uint8_t>(Keep()->GetCell(pMonster->m_nX, pMonster->m_nY)->m_nItemPile));
        EXPECT_TRUE(pPile && pPile->m_nX == pMonster->m_nX && pPile->m_nY == pMonster->m_nY);
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(DesignedWorld, PlayInTheBaseWorldAndBackLeavesTheEditedWorldAsItWasAndRestocksFromTheWorldOfPlay)
{
    const std::vector<uint8_t> before = SavedFile();
    CWorld* pDemo = m_pFrame->m_pWorld;
    CWorld* pBase = m_pGame->m_WorldList.FindWorld("base");
    ASSERT_NE(pBase, nullptr);
    CMapArea* pPlains = pBase->FindMap("base_s0403");
    ASSERT_NE(pPlains, nullptr);
    CNpcType* pKeeper = m_pGame->m_npcTypes.FindById("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);

    // A recall takes the party onto the base world's plains.
    m_pScreen->EnterMapDirect(pBase, pPlains, 17, 17, 0, kMoveSimple);
    NextTicks();
    EXPECT_EQ(m_pGame->m_pCurrentWorld, pBase);
    EXPECT_EQ(m_pFrame->m_pMap, pPlains) << "the editor shows where play is";
    EXPECT_EQ(pDemo->GetCurrentMap(), Keep()) << "the edited world keeps a map of its own";
    EXPECT_EQ(m_pFrame->m_cbMap->currentData().value<void*>(), pPlains);
    // The side panel has no position of the edited world to show or change.
    EXPECT_EQ(m_pFrame->m_pActiveBaseCell, nullptr);
    EXPECT_FALSE(m_pFrame->m_rowFloor.pSelect->isEnabled());
    // The keeper stocks the cheap food of the world of play: the base world has none.
    CMapObject* pStall = pPlains->CreateMapObject(kObjectClassMonster, kObjectNoPosition, kObjectNoPosition);
    ASSERT_NE(pStall, nullptr);
    pKeeper->RestockShop(pPlains, pStall);
    const CItemPile* pStallPile = pPlains->FindItemPile(pStall->m_nItemPile);
    ASSERT_NE(pStallPile, nullptr);
    EXPECT_EQ(pStallPile->GetItemCount(), 0);

    // The designer picks the keep in the map list: play comes back into the edited world.
    m_pFrame->m_cbMap->setCurrentIndex(m_pFrame->m_cbMap->findData(QVariant::fromValue<void*>(Keep())));
    m_pFrame->OnMapSelChange();
    NextTicks();
    EXPECT_EQ(m_pGame->m_pCurrentWorld, pDemo);
    EXPECT_EQ(m_pScreen->m_pViewMap, Keep());
    m_pFrame->SetActivePosition(1, 1);
    EXPECT_NE(m_pFrame->m_pActiveBaseCell, nullptr) << "the panel shows the keep's positions again";
    CMapArea* pMap = nullptr;
    CMapObject* pShop = m_pFrame->m_pWorld->FindMapObject("demo_keepershop", pMap);
    ASSERT_NE(pShop, nullptr);
    pKeeper->RestockShop(pMap, pShop);
    const CItemPile* pStock = pMap->FindItemPile(pShop->m_nItemPile);
    ASSERT_NE(pStock, nullptr);
    ASSERT_EQ(pStock->GetItemCount(), 1);
    EXPECT_STREQ(pStock->GetItem(0)->m_pType->GetId().GetName(), "demo_loaf");

    EXPECT_EQ(SaveDifference(before, SavedFile()), "");
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(DesignedWorld, OnABaseWorldsMapTheMapCommandsAreOffAndTestResetBringsPlayBack)
{
    CWorld* pDemo = m_pFrame->m_pWorld;
    CWorld* pBase = m_pGame->m_WorldList.FindWorld("base");
    ASSERT_NE(pBase, nullptr);
    CMapArea* pPlains = pBase->FindMap("base_s0403");
    ASSERT_NE(pPlains, nullptr);
    m_pScreen->EnterMapDirect(pBase, pPlains, 17, 17, 0, kMoveSimple);
    NextTicks();
    ASSERT_EQ(m_pFrame->m_pMap, pPlains);
    // Map Properties and Delete Map have no map of the edited world to work on.
    for (int nId : {140, 137})
        EXPECT_FALSE(m_pFrame->FindMenuItem(nId)->isEnabled()) << nId;
    // Nor has the palette: it sets no default floor on the plains.
    EXPECT_FALSE(m_pFrame->m_cbFamily->isEnabled());
    EXPECT_FALSE(m_pFrame->m_lstTypes->isEnabled());
    m_pFrame->SetModified(false);
    const CMapObjectType* pPlainsFloor = pPlains->m_pFloorType;
    ASSERT_NE(pPlainsFloor, nullptr);
    m_pFrame->m_cbFamily->setCurrentIndex(m_pFrame->m_cbFamily->findData(kFamilyDefaultFloorSetting));
    QTreeWidgetItem* pOther = nullptr;
    for (int i = 0; !pOther && i < m_pFrame->m_lstTypes->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* pItem = m_pFrame->m_lstTypes->topLevelItem(i);
        if (pItem->text(0) != QString::fromLatin1(pPlainsFloor->m_pName))
            pOther = pItem;
    }
    ASSERT_NE(pOther, nullptr);
    m_pFrame->m_lstTypes->setCurrentItem(pOther);
    EXPECT_EQ(pPlains->m_pFloorType, pPlainsFloor);
    EXPECT_FALSE(m_pFrame->m_bModified);

    m_pFrame->FindMenuItem(32838)->trigger();
    NextTicks();
    EXPECT_EQ(m_pGame->m_pCurrentWorld, pDemo);
    EXPECT_EQ(m_pFrame->m_pMap, Keep());
    EXPECT_EQ(m_pScreen->m_pViewMap, Keep());
    for (int nId : {140, 137})
        EXPECT_TRUE(m_pFrame->FindMenuItem(nId)->isEnabled()) << nId;
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
