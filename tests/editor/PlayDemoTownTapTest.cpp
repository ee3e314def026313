// The demo town's townsfolk answer the party's first tap on the view, however the party came to stand by
// them: put there with Enter and tapped from behind, a townsman brings up the question whether to steal.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kDirX[4] = {0, -1, 0, 1}; // by quarter: north, west, south, east
constexpr int kDirY[4] = {-1, 0, 1, 0};
constexpr uint8_t kFacingShift = 3; // a monster's facing quarter in its flags

class PlayDemoTownTap : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoTownTap() : ScreenTaps(m_pGame) {}

    // A townsperson of the town with an open cell behind them, and that cell.
    const CMonsterInstance* PersonWithRoomBehind(const CMapArea* pTown, int& x, int& y) const
    {
        for (int i = 0; i < pTown->m_Monsters.GetCount(); ++i)
        {
            const CMonsterInstance* pMonster = pTown->m_Monsters.GetAt(i);
            if (!pMonster->m_pType || !pMonster->m_pType->IsCityNpc())
                continue;
            const int nQuarter = (pMonster->m_nFlags & kMonsterFacingMask) >> kFacingShift;
            x = pMonster->m_nX - kDirX[nQuarter];
            y = pMonster->m_nY - kDirY[nQuarter];
            const CMapCell* pBehind = pTown->GetCell(x, y);
            if (pBehind && !pBehind->m_pBlock && !pBehind->m_nMonster1 && !pBehind->m_nMonster2)
                return pMonster;
        }
        return nullptr;
    }
    // A tap in the middle of the play view.
    void TapTheView()
    {
        const CViewDescriptor& view = m_pScreen->m_view;
        TapAt(view.m_nViewX + view.m_nViewWidth / 2, view.m_nViewY + view.m_nViewHeight / 2);
    }
};

TEST_F(PlayDemoTownTap, ATownsmanTappedFromBehindAtOnceAfterEnterAsksWhetherToSteal)
{
    CMapArea* pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
    ASSERT_NE(pTown, nullptr);
    int x = 0;
    int y = 0;
    const CMonsterInstance* pPerson = PersonWithRoomBehind(pTown, x, y);
    ASSERT_NE(pPerson, nullptr) << "no townsperson with an open cell behind";
    const int nFacing = ((pPerson->m_nFlags & kMonsterFacingMask) >> kFacingShift) * 90;
    PutParty(pTown, x, y, nFacing);
    NextTicks();
    ASSERT_TRUE(IsCurrent(kScreenMainGame));
    ASSERT_FALSE(m_pScreen->IsBusy());

    TapTheView();
    EXPECT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupStealPrompt; }, 1000))
        << "the tap brought nothing up; popup state " << m_pScreen->m_popupState;
    EXPECT_EQ(m_pScreen->m_stealTarget, pPerson);
    AnswerMessages();
}

} // namespace
