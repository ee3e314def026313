// The editor's own commands while play is half way through something: the stairs' black view or the spell
// book. Play ends what it was doing or carries on, and the party walks on afterwards.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/world/MapArea.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tools/kit/Kit.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::PressKey;

namespace
{

constexpr int kNorth = 0;
constexpr int kWest = 90;

class PlayMidwayCommands;

// An editor command given while play is busy.
struct MidwayCommand
{
    const char* pName;
    void (PlayMidwayCommands::*run)();
};

class PlayMidwayCommands : public testing_support::DemoPlayTickedFixture,
                           public testing::WithParamInterface<MidwayCommand>,
                           protected testing_support::ScreenTaps
{
public:
    PlayMidwayCommands() : ScreenTaps(m_pGame) {}

    // Enter on a free cell of room A of the keep.
    void EnterInRoomA() { PutPartyWithEnter(m_pKeep, 12, 12, kNorth); }
    void ResetPlay() { m_pFrame->OnTestReset(); }
    void Undo() { PressKey(m_pFrame.get(), Qt::Key_Z, Qt::ControlModifier); }

protected:
    // What play shows is the map the editor shows, and the party stands on a cell of it.
    void ExpectPlayOnTheActiveMap()
    {
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);
        EXPECT_EQ(m_pFrame->m_pWorld->GetCurrentMap(), m_pFrame->m_pMap);
        EXPECT_NE(m_pScreen->GetCell(m_pScreen->m_playerX, m_pScreen->m_playerY), nullptr);
    }
    // Play is idle again, and a step by the walk key from room A's cell leads north.
    void ExpectThePartyWalks()
    {
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy() && IsStill(); }, 20000))
            << "popup " << m_pScreen->m_popupState;
        PutPartyWithEnter(m_pKeep, 12, 12, kNorth);
        NextTicks();
        PressKey(m_pFrame.get(), Qt::Key_W);
        EXPECT_TRUE(RunUntil([&] { return At(12, 11) && IsStill(); }));
    }
};

TEST_P(PlayMidwayCommands, DuringTheStairsBlackView)
{
    PutParty(m_pKeep, 10, 12, kWest);
    NextTicks();
    m_pFrame->SendTestKey(kKeyUse);
    ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupTransition; }));
    NextTicks();
    (this->*GetParam().run)();
    ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupState == kPopupNone && IsStill(); }, 20000));
    NextTicks();
    ExpectPlayOnTheActiveMap();
    ExpectThePartyWalks();
}

TEST_P(PlayMidwayCommands, WithTheSpellBookOpen)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const CSpell* pSpell = m_pGame->m_spells.FindById(kit::kDemoFireBoltId);
    ASSERT_NE(pSpell, nullptr);
    pPlayer->LearnSpell(kit::kDemoFireBoltId, 0);
    pPlayer->m_nMana = 100;
    PutParty(m_pKeep, 12, 12, kNorth);
    NextTicks();
    m_pFrame->SendTestKey(kKeySpell);
    NextTicks();
    CSpellForm* pBook = m_pScreen->m_spellForm;
    ASSERT_NE(pBook, nullptr);
    ASSERT_EQ(m_pScreen->m_popupForm, pBook);
    ASSERT_TRUE(Tap(&pBook->m_tabs[pSpell->m_nSchool - 1]));
    NextTicks();
    const CGameListBox& list = pBook->m_list;
    TapAt(list.m_nX + list.m_nWidth / 2, list.m_nY + list.m_nRowHeight / 2);
    NextTicks();
    const int castX = pBook->m_cast.m_nX + pBook->m_cast.m_nWidth / 2;
    const int castY = pBook->m_cast.m_nY + pBook->m_cast.m_nHeight / 2;

    (this->*GetParam().run)();
    NextTicks();
    TapAt(castX, castY);
    ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; }));
    NextTicks();
    ExpectPlayOnTheActiveMap();
    if (m_pScreen->m_popupForm == pBook)
        TapAt(pBook->m_close.m_nX + 2, pBook->m_close.m_nY + 2);
    AnswerMessages();
    ExpectThePartyWalks();
}

INSTANTIATE_TEST_SUITE_P(Commands, PlayMidwayCommands,
                         testing::Values(MidwayCommand{"Enter", &PlayMidwayCommands::EnterInRoomA},
                                         MidwayCommand{"TestReset", &PlayMidwayCommands::ResetPlay},
                                         MidwayCommand{"Undo", &PlayMidwayCommands::Undo}),
                         [](const testing::TestParamInfo<MidwayCommand>& info)
                         { return std::string(info.param.pName); });

} // namespace
