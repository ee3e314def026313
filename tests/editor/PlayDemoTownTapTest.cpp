// The demo town's townsfolk answer the party's first tap on the view, however the party came to stand by
// them: put there with Enter and tapped from behind, a townsman brings up the question whether to steal,
// while a person who serves, her name on the plate, talks.
#include "editor/MainFrame.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kDirX[4] = {0, -1, 0, 1}; // by quarter: north, west, south, east
constexpr int kDirY[4] = {-1, 0, 1, 0};
constexpr uint8_t kFacingShift = 3; // a monster's facing quarter in its flags

class PlayDemoTownTap : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoTownTap() : ScreenTaps(m_pGame, ClickOnGameWindow()) {}

    // The person speaks for an NPC type that offers services.
    bool Serves(const CMonsterInstance& person) const
    {
        const char* pId = person.m_pType->GetNpcTypeId();
        const CNpcType* pNpc = pId && *pId ? m_pGame->m_npcTypes.FindById(pId) : nullptr;
        return pNpc && pNpc->GetServices() != 0;
    }
    // The party put with Enter on the open cell behind a townsperson of the kind asked for, facing the way
    // the person faces; that person, or null when none has an open cell behind.
    const CMonsterInstance* StandBehindAPerson(bool bServes)
    {
        CMapArea* pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
        for (int i = 0; pTown && i < pTown->m_Monsters.GetCount(); ++i)
        {
            const CMonsterInstance* pMonster = pTown->m_Monsters.GetAt(i);
            if (!pMonster->m_pType || !pMonster->m_pType->IsCityNpc() || Serves(*pMonster) != bServes)
                continue;
            const int nQuarter = (pMonster->m_nFlags & kMonsterFacingMask) >> kFacingShift;
            const int x = pMonster->m_nX - kDirX[nQuarter];
            const int y = pMonster->m_nY - kDirY[nQuarter];
            const CMapCell* pBehind = pTown->GetCell(x, y);
            if (pBehind && !pBehind->m_pBlock && !pBehind->m_nMonster1 && !pBehind->m_nMonster2)
            {
                PutParty(pTown, x, y, nQuarter * 90);
                NextTicks();
                // The plates for the facing given after the put, as a turn to it gives them.
                m_pScreen->UpdateTargetInfo();
                return pMonster;
            }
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
    const CMonsterInstance* pPerson = StandBehindAPerson(false);
    ASSERT_NE(pPerson, nullptr) << "no townsperson with an open cell behind";
    ASSERT_TRUE(IsCurrent(kScreenMainGame));
    ASSERT_FALSE(m_pScreen->IsBusy());

    TapTheView();
    EXPECT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupStealPrompt; }, 1000))
        << "the tap brought nothing up; popup state " << m_pScreen->m_popupState;
    EXPECT_EQ(m_pScreen->m_stealTarget, pPerson);
    AnswerMessages();
}

// A tap on a person who serves, the plate ahead naming her, talks to her from behind too: the party comes for
// her service, and the tap takes the person the plate shows.
TEST_F(PlayDemoTownTap, APersonWhoServesTappedFromBehindTalksInsteadOfAskingToSteal)
{
    const CMonsterInstance* pPerson = StandBehindAPerson(true);
    ASSERT_NE(pPerson, nullptr) << "no person who serves with an open cell behind";
    ASSERT_TRUE(IsCurrent(kScreenMainGame));
    ASSERT_FALSE(m_pScreen->IsBusy());
    ASSERT_EQ(m_pScreen->m_targets[0], pPerson) << "the plate names someone else";

    // The talk runs in the test player dialog: it shows the person's conversation or services, and its Ok
    // ends it.
    bool bTalk = false;
    testing_support::ModalScript script(
        {{"CTestPlayerDlg", [&](QDialog* pDlg)
          {
              bTalk =
                  RunUntil([&] { return IsCurrent(kScreenConversation) || IsCurrent(kScreenNpcServices); });
              static_cast<CTestPlayerDlg*>(pDlg)->OnOK();
          }}});
    TapTheView();
    EXPECT_TRUE(RunUntil([&] { return script.Done() || m_pScreen->m_popupState == kPopupStealPrompt; }))
        << "the tap brought nothing up; popup state " << m_pScreen->m_popupState;
    EXPECT_NE(m_pScreen->m_popupState, kPopupStealPrompt) << pPerson->m_pType->GetName();
    EXPECT_EQ(m_pScreen->m_stealTarget, nullptr);
    EXPECT_TRUE(script.Done()) << "no talk";
    EXPECT_TRUE(bTalk) << "the dialog does not show the talk";
    AnswerMessages();
}

} // namespace
