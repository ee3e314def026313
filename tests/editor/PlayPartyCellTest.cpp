// The party and a creature never share a cell while the designer places monsters around a stepping party,
// the window's timer ticking on while a question is up: after every tick of play, no creature stands in
// the party's cell, nor in the cell its step goes into.
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "tests/editor/DesignedWorldFixture.h"
#include "tests/support/ModalWaits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using testing_support::PressKey;
using testing_support::WhenModal;

constexpr int kDirX[4] = {0, -1, 0, 1}; // by facing / 90: north, west, south, east
constexpr int kDirY[4] = {-1, 0, 1, 0};
// W, A, S and D, and the quarters they turn from the facing.
constexpr int kMoveKeys[4] = {Qt::Key_W, Qt::Key_A, Qt::Key_S, Qt::Key_D};
// A step takes four ticks; placements come from the key's tick to the one after its end.
constexpr int kPlacementTicks = 6;

class PlayPartyCell : public testing_support::DesignedWorldFixture
{
protected:
    void SetUp() override
    {
        DesignedWorldFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(Cyclops(), nullptr);
        m_pCyclopsType = Cyclops()->m_pType;
        // The designer keeps the party alive, as the test player dialog lets him. A tick while a command
        // waits for its answer is no tick of play.
        m_afterTick = [this]
        {
            CPlayer* pPlayer = m_pGame->GetPlayer();
            pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
            if (!HasFailure() && !m_bQuestion && !m_bCleaning)
                ExpectPartyAlone();
        };
        m_responder.WhileShown(
            [this](const testing_support::RecordedMessage&)
            {
                m_bQuestion = true;
                NextTicks(1);
                m_bQuestion = false;
            });
    }

    // The party's window cell and, until its step has crossed, the cell it steps into hold no creature,
    // and no monster of the keep stands at the party's map position.
    void ExpectPartyAlone()
    {
        std::vector<std::pair<int, int>> cells = {{m_pScreen->m_playerX, m_pScreen->m_playerY}};
        if (m_pScreen->m_moving && !m_pScreen->m_bumping && At(m_stepFromX, m_stepFromY))
            cells.emplace_back(m_stepToX, m_stepToY);
        for (const auto& [x, y] : cells)
        {
            const CMapCell* pCell = m_pScreen->GetCell(x, y);
            ASSERT_NE(pCell, nullptr);
            EXPECT_TRUE(pCell->m_nMonster1 == 0 && pCell->m_nMonster2 == 0)
                << m_trial << ": a creature in the party's cell " << x << "," << y;
            for (int i = 0; i < Keep()->m_Monsters.GetCount(); ++i)
            {
                const CMonsterInstance* pMonster = Keep()->m_Monsters.GetAt(i);
                EXPECT_FALSE(pMonster->m_nX == x && pMonster->m_nY == y)
                    << m_trial << ": a monster of the keep at the party's position " << x << "," << y;
            }
        }
    }

    // No message up, nothing running.
    bool WaitForControl()
    {
        AnswerMessages();
        return RunUntil([&] { return !m_pScreen->m_popupForm && !m_pScreen->IsBusy() && IsStill(); }, 20000);
    }

    // A cyclops placed from the palette, as the designer places it.
    void PlaceCyclops(int x, int y)
    {
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->SelectMonsterType(m_pCyclopsType);
        m_pFrame->PlaceSelectedType();
    }
    bool IsFloor(int x, int y) const
    {
        const CMapCell* pCell = Keep()->GetCell(x, y);
        return pCell && pCell->m_pFloor && !Keep()->BlocksMovement(pCell) && !Keep()->IsWallAt(1, x, y) &&
               !Keep()->IsWallAt(2, x, y);
    }

    // Puts the monster where play would have taken it: at the map position, or beside it.
    void MoveInPlay(CMonsterInstance* pMonster, int x, int y)
    {
        Keep()->ReleaseMonster(pMonster);
        m_pScreen->PlaceCreature(Keep(), pMonster, x, y, 1);
    }
    // The monster placed last on the map position.
    CMonsterInstance* PlacedAt(int x, int y) const
    {
        for (int i = Keep()->m_Monsters.GetCount() - 1; i >= 0; --i)
        {
            CMonsterInstance* pMonster = Keep()->m_Monsters.GetAt(i);
            if (pMonster->m_nHomeX == x && pMonster->m_nHomeY == y)
                return pMonster;
        }
        return nullptr;
    }

    CMonsterType* m_pCyclopsType = nullptr;
    bool m_bQuestion = false;
    bool m_bCleaning = false;
    std::string m_trial;
    int m_stepFromX = -1;
    int m_stepFromY = -1;
    int m_stepToX = -1;
    int m_stepToY = -1;
};

// Trials drawn from a fixed seed: the party in the keep's room A facing a random way, an awake cyclops
// beside it, a random walk key, and 0 to 5 ticks later the designer places a cyclops on one of the nine
// cells around the party's start: its own, the one it steps into, the one it leaves and the others. The
// awake cyclops was placed on that cell when it could be and play took it beside the party, so that the
// placement asks to overwrite it while the window's timer ticks on. The creatures take their turns as the
// party steps and after.
TEST_F(PlayPartyCell, NoCreatureEntersThePartysCellWhileMonstersArePlacedAroundItsStep)
{
    constexpr int px = 14;
    constexpr int py = 11;
    constexpr int kTrials = 40;
    std::mt19937 random(64);
    for (int nTrial = 0; nTrial < kTrials && !HasFailure(); ++nTrial)
    {
        const int nFacing = static_cast<int>(random() % 4);
        const int nKey = static_cast<int>(random() % 4);
        const int nPlace = static_cast<int>(random() % 9);
        const int nTick = static_cast<int>(random() % kPlacementTicks);
        const int nDir = (nFacing + nKey) % 4;
        const int tx = px + kDirX[nDir];
        const int ty = py + kDirY[nDir];
        const int cx = px + nPlace % 3 - 1;
        const int cy = py + nPlace / 3 - 1;
        // The awake cyclops on a floor cell beside the party, other than the one placed on and the one
        // the party steps into.
        std::vector<std::pair<int, int>> beside;
        for (int n = 0; n < 9; ++n)
        {
            const int x = px + n % 3 - 1;
            const int y = py + n / 3 - 1;
            if (n != 4 && (x != cx || y != cy) && (x != tx || y != ty) && IsFloor(x, y) &&
                !Keep()->GetCell(x, y)->m_nMonster1)
                beside.emplace_back(x, y);
        }
        ASSERT_FALSE(beside.empty());
        std::ostringstream trial;
        trial << "trial " << nTrial << ": party at " << px << "," << py << " facing " << nFacing * 90
              << ", key " << nKey << ", cyclops placed on " << cx << "," << cy << " " << nTick
              << " ticks after it";
        m_trial = trial.str();
        SCOPED_TRACE(m_trial);

        m_pFrame->PutTestParty(px, py, nFacing * 90);
        const int nUndo = m_pFrame->m_undoStack.GetCount();
        {
            const auto [ax, ay] = beside[random() % beside.size()];
            const bool bHome =
                (cx != px || cy != py) && IsFloor(cx, cy) && !Keep()->GetCell(cx, cy)->m_nMonster1;
            PlaceCyclops(bHome ? cx : ax, bHome ? cy : ay);
            NextTicks(1);
            CMonsterInstance* pAwake = PlacedAt(bHome ? cx : ax, bHome ? cy : ay);
            ASSERT_NE(pAwake, nullptr);
            MoveInPlay(pAwake, ax, ay);
        }
        ASSERT_TRUE(WaitForControl());
        ASSERT_TRUE(At(px, py)) << "the party does not stand where it was put";
        m_stepFromX = px;
        m_stepFromY = py;
        m_stepToX = tx;
        m_stepToY = ty;
        PressKey(m_pFrame.get(), kMoveKeys[nKey]);
        NextTicks(nTick);
        PlaceCyclops(cx, cy);
        ASSERT_TRUE(WaitForControl());
        // The creatures' turns that the step's end started, and a blow into the air for one more.
        m_pFrame->SendTestKey(kKeyAttack);
        ASSERT_TRUE(WaitForControl());
        // The trial's placements go with the check off: an undo that brings a monster back beside its
        // position may yet put it in the party's cell.
        m_bCleaning = true;
        while (m_pFrame->m_undoStack.GetCount() > nUndo)
            m_pFrame->OnUndo();
        NextTicks();
        m_bCleaning = false;
    }
}

// The designer moves the party onto a creature (Enter on its position, as a map picked in the map list does
// on position 0,0): the creature stands aside in play and keeps its place in the design. Test > Reset with
// the party on a creature's start position brings the creature back there: the party makes room.
TEST_F(PlayPartyCell, PartyMovedOntoACreatureOrResetUnderOneStandsApartFromIt)
{
    int x = 0;
    int y = 0;
    ASSERT_NO_FATAL_FAILURE(FindFreeCell(x, y));
    PlaceCyclops(x, y);
    NextTicks(1);
    CMonsterInstance* pPlaced = PlacedAt(x, y);
    ASSERT_NE(pPlaced, nullptr);
    ASSERT_EQ(m_pScreen->GetCell(x, y)->m_nMonster1, pPlaced->m_nId);

    m_pFrame->SetActivePosition(x, y);
    m_pFrame->OnKeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(At(x, y)) << "the party stands where the designer put it";
    ExpectPartyAlone();
    EXPECT_LE(std::max(std::abs(pPlaced->m_nX - x), std::abs(pPlaced->m_nY - y)), 1)
        << "the cyclops stands beside its place";
    EXPECT_EQ(pPlaced->m_nHomeX, x);
    EXPECT_EQ(pPlaced->m_nHomeY, y);
    NextTicks();

    m_pFrame->OnTestReset();
    EXPECT_EQ(pPlaced->m_nX, x) << "Test > Reset brings the cyclops back to its place";
    EXPECT_EQ(pPlaced->m_nY, y);
    EXPECT_EQ(m_pScreen->GetCell(x, y)->m_nMonster1, pPlaced->m_nId);
    EXPECT_FALSE(At(x, y));
    EXPECT_LE(std::max(std::abs(m_pScreen->m_playerX - x), std::abs(m_pScreen->m_playerY - y)), 1)
        << "the party stands beside it";
    ExpectPartyAlone();
    NextTicks();
}

// The designer puts the party beside a creature, facing it, while a step is under way: the step ends where
// the party was put instead of going on from there into the creature's cell.
TEST_F(PlayPartyCell, PartyPutBesideACreatureDuringAStepStaysWhereItWasPut)
{
    // A column of three free floor cells: the cyclops on the first, the party stepping from the third
    // toward the second and put on the second.
    const auto bFree = [&](int x, int y)
    {
        return IsFloor(x, y) && !Keep()->GetCell(x, y)->m_nMonster1 && !Keep()->GetCell(x, y)->m_nItemPile &&
               !At(x, y);
    };
    int x = 1;
    int y = 1;
    while (y < Keep()->GetHeight() - 3 && !(bFree(x, y) && bFree(x, y + 1) && bFree(x, y + 2)))
    {
        if (++x >= Keep()->GetWidth() - 1)
        {
            x = 1;
            ++y;
        }
    }
    ASSERT_LT(y, Keep()->GetHeight() - 3) << "no column of three free cells in the keep";
    PlaceCyclops(x, y);
    NextTicks(1);
    ASSERT_NE(PlacedAt(x, y), nullptr);

    m_pFrame->PutTestParty(x, y + 2, 0);
    ASSERT_TRUE(WaitForControl());
    PressKey(m_pFrame.get(), Qt::Key_W);
    NextTicks(1);
    ASSERT_TRUE(m_pScreen->m_moving) << "the step north is under way";
    m_pFrame->PutTestParty(x, y + 1, 0);
    ASSERT_TRUE(WaitForControl());
    EXPECT_TRUE(At(x, y + 1)) << "the party stands where the designer put it";
    ExpectPartyAlone();
}

// Edit on a wall object puts the party in front of the wall to preview it: a creature in that cell stands
// aside, as wherever the editor puts the party.
TEST_F(PlayPartyCell, EditOnAWallObjectPutsThePartyBesideACreatureNotIntoIt)
{
    constexpr int kLeverX = 12;
    constexpr int kLeverY = 9;
    constexpr int kSouth = 2;
    ASSERT_NE(Keep()->GetCell(kLeverX, kLeverY)->m_pWalls[kSouth], nullptr);
    PlaceCyclops(kLeverX, kLeverY + 1);
    NextTicks(1);
    CMonsterInstance* pPlaced = PlacedAt(kLeverX, kLeverY + 1);
    ASSERT_NE(pPlaced, nullptr);
    ASSERT_EQ(m_pScreen->GetCell(kLeverX, kLeverY + 1)->m_nMonster1, pPlaced->m_nId);

    m_pFrame->SetActivePosition(kLeverX, kLeverY);
    bool bShown = false;
    WhenModal<CMapObjectPropertiesDlg>(
        [&](CMapObjectPropertiesDlg* pDlg)
        {
            bShown = true;
            EXPECT_TRUE(At(kLeverX, kLeverY + 1)) << "the party looks at the wall from the cell in front";
            EXPECT_EQ(m_pScreen->m_facing, 0);
            ExpectPartyAlone();
            pDlg->reject();
        });
    m_pFrame->EditPlacedObject(kSouth);
    EXPECT_TRUE(bShown);
    ExpectPartyAlone();
}

// A monster placed over one that play took away asks first: while the question is up, play and the map view
// still have what play had, and the placed monster is not back in the party's cell.
TEST_F(PlayPartyCell, TheQuestionBeforeOverwritingAMonsterLeavesPlayAsItWas)
{
    int x = 0;
    int y = 0;
    ASSERT_NO_FATAL_FAILURE(FindFreeCell(x, y));
    int ax = -1;
    int ay = -1;
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}})
    {
        if (ax < 0 && IsFloor(x + dx, y + dy) && !Keep()->GetCell(x + dx, y + dy)->m_nMonster1)
        {
            ax = x + dx;
            ay = y + dy;
        }
    }
    ASSERT_GE(ax, 0) << "no floor beside " << x << "," << y;
    PlaceCyclops(x, y);
    NextTicks(1);
    CMonsterInstance* pPlaced = PlacedAt(x, y);
    ASSERT_NE(pPlaced, nullptr);
    MoveInPlay(pPlaced, ax, ay);
    m_pFrame->PutTestParty(x, y, 0);
    ASSERT_TRUE(At(x, y));

    int nAsked = 0;
    m_responder.WhileShown(
        [&](const testing_support::RecordedMessage& message)
        {
            ++nAsked;
            EXPECT_EQ(message.text, "This will overwrite the monster... Are you sure?");
            ExpectPartyAlone();
            EXPECT_EQ(pPlaced->m_nX, ax) << "the placed monster stays where play took it";
        });
    for (platform::MessageButton answer : {platform::MessageButton::No, platform::MessageButton::Yes})
    {
        m_responder.QueueAnswer(answer);
        PlaceCyclops(x, y);
    }
    EXPECT_EQ(nAsked, 2);
    // Yes replaced the placed monster with a new one.
    int nPlacedHere = 0;
    for (int i = 0; i < Keep()->m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = Keep()->m_Monsters.GetAt(i);
        nPlacedHere += pMonster->m_nHomeX == x && pMonster->m_nHomeY == y;
    }
    EXPECT_EQ(nPlacedHere, 1);
    NextTicks();
    ExpectPartyAlone();
}

} // namespace
