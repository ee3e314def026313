// Test play beside the editor changes the game, never the world the designer made: a save writes the
// world as designed, Test > Reset brings every map back as designed, and an undo removes what it removes
// whatever play did to it.
#include "tests/editor/DesignedWorldFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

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

} // namespace
