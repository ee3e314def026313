// Piles and monsters that the editor places while the game runs get view numbers of the play screen: however
// many were placed and taken back, what stands in the view is drawn and the view reads only its own records.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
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

#include <gtest/gtest.h>

using testing_support::PressKey;

namespace
{

constexpr int kNorth = 0;
constexpr int kSouth = 2;
// A house wall of the demo town, east of the tool shelf, and the street cell south of it.
constexpr int kWallX = 7;
constexpr int kWallY = 4;

class PlayPileNumbers : public testing_support::DemoPlayTickedFixture
{
protected:
    // A shelf on the south face of the house wall, placed as the designer places it; its pile.
    const CItemPile* PlaceShelf(CMapArea* pTown, CMapObjectType* pShelf)
    {
        m_pFrame->SetActivePosition(kWallX, kWallY);
        m_pFrame->m_nActiveWallSide = kSouth;
        m_pFrame->UpdatePositionInfo();
        m_pFrame->SelectTypeOfPart(pShelf, nullptr, nullptr, -1);
        m_pFrame->PlaceSelectedType();
        const CMapCell* pCell = pTown->GetCell(kWallX, kWallY);
        const CMapObject* pObject = pCell && pCell->m_pWalls[kSouth] == pShelf
                                        ? pTown->FindMapObject(pCell->m_faceObjects[kSouth])
                                        : nullptr;
        return pObject ? pTown->FindItemPile(pObject->m_nItemPile) : nullptr;
    }
};

TEST_F(PlayPileNumbers, AShelfPlacedAfterManyTakenBackIsDrawnFromItsOwnRecord)
{
    CMapArea* pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
    ASSERT_NE(pTown, nullptr);
    CMapObjectType* pShelf = m_pGame->m_MapObjectTypes.FindType("bres_shelf");
    ASSERT_NE(pShelf, nullptr);
    PutParty(pTown, kWallX, kWallY + 1, kNorth);
    NextTicks();
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_NE(PlaceShelf(pTown, pShelf), nullptr) << "placing " << i;
        PressKey(m_pFrame.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    const CItemPile* pPile = PlaceShelf(pTown, pShelf);
    ASSERT_NE(pPile, nullptr);
    NextTicks();
    EXPECT_GT(pPile->m_nViewSlot, 0);
    EXPECT_LT(pPile->m_nViewSlot, CMainGameScreen::kItemListCapacity);
}

TEST_F(PlayPileNumbers, AMonsterPlacedAfterManyTakenBackGetsAViewState)
{
    CMonsterType* pType = m_pGame->m_MonsterTypeTable.GetMonsterTypeAt(0);
    ASSERT_NE(pType, nullptr);
    PutParty(m_pKeep, 12, 12, kNorth);
    NextTicks();
    const auto place = [&]
    {
        m_pFrame->SetActivePosition(12, 10);
        m_pFrame->SelectMonsterType(pType);
        m_pFrame->PlaceSelectedType();
        const CMapCell* pCell = m_pKeep->GetCell(12, 10);
        return pCell && pCell->m_nMonster1 ? m_pKeep->FindMonster(static_cast<uint8_t>(pCell->m_nMonster1))
                                           : nullptr;
    };
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_NE(place(), nullptr) << "placing " << i;
        PressKey(m_pFrame.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    const CMonsterInstance* pMonster = place();
    ASSERT_NE(pMonster, nullptr);
    NextTicks();
    EXPECT_NE(m_pScreen->GetCreatureState(pMonster), nullptr);
}

} // namespace
