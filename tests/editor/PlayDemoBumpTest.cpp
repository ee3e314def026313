// The demo played through the editor's keys and ticks: walking into the cyclops in the keep's corridor or
// into the town's walking townsfolk bumps, and after every tick no creature shares the party's cell.
#include "editor/MainFrame.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using testing_support::PressKey;

namespace
{

constexpr int kNorth = 0;
constexpr int kEast = 270;
constexpr int kSurfaceWindowOffset = 7;
constexpr int kDirX[4] = {0, -1, 0, 1}; // by facing / 90: north, west, south, east
constexpr int kDirY[4] = {-1, 0, 1, 0};
constexpr int kBumpsWanted = 3;

// A key that moves the party, and where it goes by the quarter of the party's facing.
struct MoveKey
{
    int nQtKey;
    int nTurn; // quarters from the facing
};
constexpr MoveKey kMoveKeys[] = {{Qt::Key_W, 0}, {Qt::Key_A, 1}, {Qt::Key_S, 2}, {Qt::Key_D, 3}};

class PlayDemoBump : public testing_support::DemoPlayTickedFixture
{
protected:
    void SetUp() override
    {
        DemoPlayTickedFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Once failed, the test has seen enough.
        m_afterTick = [this]
        {
            if (!HasFailure())
                ExpectPartyAlone();
        };
    }

    // No creature in the party's window cell, nor one of the current map at the party's map position.
    void ExpectPartyAlone()
    {
        const int x = m_pScreen->m_playerX;
        const int y = m_pScreen->m_playerY;
        const CMapCell* pCell = m_pScreen->GetCell(x, y);
        ASSERT_NE(pCell, nullptr);
        EXPECT_EQ(pCell->m_nMonster1, 0) << "a creature in the party's cell " << x << "," << y;
        EXPECT_EQ(pCell->m_nMonster2, 0) << "a second creature in the party's cell " << x << "," << y;
        const CMapArea* pMap = m_pGame->m_pCurrentWorld->GetCurrentMap();
        for (int i = 0; pMap && i < pMap->m_Monsters.GetCount(); ++i)
        {
            const CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
            EXPECT_FALSE(pMonster->m_nX == m_pScreen->GetMapX() && pMonster->m_nY == m_pScreen->GetMapY())
                << "a creature of the map at the party's position " << x << "," << y;
        }
    }

    // The party can take a key: no message up, nothing running.
    bool WaitForControl()
    {
        AnswerMessages();
        return RunUntil([&] { return !m_pScreen->m_popupForm && !m_pScreen->IsBusy() && IsStill(); });
    }

    // Presses the move key; when a creature stands in the cell it leads to, the party bumps and stays.
    // True when it was such a bump.
    bool Move(const MoveKey& key)
    {
        const int x = m_pScreen->m_playerX;
        const int y = m_pScreen->m_playerY;
        const int nQuarter = (m_pScreen->m_facing / 90 + key.nTurn) % 4;
        const CMapCell* pTarget = m_pScreen->GetCell(x + kDirX[nQuarter], y + kDirY[nQuarter]);
        const bool bCreature = pTarget && (pTarget->m_nMonster1 || pTarget->m_nMonster2);
        PressKey(m_pFrame.get(), key.nQtKey);
        if (bCreature)
        {
            EXPECT_EQ(m_pScreen->m_bumping, 1) << "no bump into the creature at the party's " << key.nTurn;
        }
        EXPECT_TRUE(RunUntil([&] { return IsStill(); })) << "the move does not end";
        if (bCreature)
        {
            EXPECT_TRUE(At(x, y)) << "the party went on into the creature's cell";
        }
        return bCreature;
    }
};

// The party on the trap's cell facing east walks on; the cyclops comes down the corridor to meet it, and
// the walk key then bumps into it again and again.
TEST_F(PlayDemoBump, WalkingIntoTheCyclopsInTheKeepsCorridorBumps)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    ASSERT_NE(pPlayer, nullptr);
    PutParty(m_pKeep, 18, 12, kEast);
    NextTicks();
    int nBumps = 0;
    for (int nPress = 0; nPress < 20 && nBumps < kBumpsWanted && !HasFailure(); ++nPress)
    {
        pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
        ASSERT_TRUE(WaitForControl()) << "press " << nPress;
        nBumps += Move(kMoveKeys[0]);
    }
    EXPECT_EQ(nBumps, kBumpsWanted) << "the party met no cyclops; it stands at " << m_pScreen->m_playerX
                                    << "," << m_pScreen->m_playerY;
}

// Two hundred moves about the town by the walk, back and strafe keys, every other one toward the nearest of
// the townsfolk, now and then a turn: the party bumps into people and never stands with one.
TEST_F(PlayDemoBump, WalkingIntoTheTownsfolkBumps)
{
    constexpr int kFirstCell = 3; // the party keeps to the town's middle, off its neighbour maps
    constexpr int kLastCell = 17;
    constexpr int kMoves = 200;
    CMapArea* pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
    ASSERT_NE(pTown, nullptr);
    std::vector<const CMonsterInstance*> people;
    for (int i = 0; i < pTown->m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = pTown->m_Monsters.GetAt(i);
        if (pMonster->m_pType && pMonster->m_pType->IsCityNpc())
            people.push_back(pMonster);
    }
    ASSERT_FALSE(people.empty());
    PutParty(pTown, 10, 8, kNorth);
    NextTicks();

    std::mt19937 random(54);
    int nBumps = 0;
    for (int nMove = 0; nMove < kMoves && !HasFailure(); ++nMove)
    {
        ASSERT_TRUE(WaitForControl()) << "move " << nMove;
        const int x = m_pScreen->m_playerX - kSurfaceWindowOffset;
        const int y = m_pScreen->m_playerY - kSurfaceWindowOffset;
        const CMonsterInstance* pNearest = people.front();
        for (const CMonsterInstance* pPerson : people)
        {
            if (std::abs(pPerson->m_nX - x) + std::abs(pPerson->m_nY - y) <
                std::abs(pNearest->m_nX - x) + std::abs(pNearest->m_nY - y))
                pNearest = pPerson;
        }
        const int dx = pNearest->m_nX - x;
        const int dy = pNearest->m_nY - y;
        // The quarter toward the person along its longer way.
        const int nToward = std::abs(dx) >= std::abs(dy) ? (dx < 0 ? 1 : 3) : (dy < 0 ? 0 : 2);
        const MoveKey* pKey = &kMoveKeys[(nToward - m_pScreen->m_facing / 90 + 4) % 4];
        if (random() % 2 == 0)
            pKey = &kMoveKeys[random() % 4];
        const int nQuarter = (m_pScreen->m_facing / 90 + pKey->nTurn) % 4;
        const int nx = x + kDirX[nQuarter];
        const int ny = y + kDirY[nQuarter];
        if (random() % 8 == 0 || nx < kFirstCell || nx > kLastCell || ny < kFirstCell || ny > kLastCell)
        {
            PressKey(m_pFrame.get(), random() % 2 ? Qt::Key_Q : Qt::Key_E);
            EXPECT_TRUE(RunUntil([&] { return IsStill(); })) << "the turn does not end";
            continue;
        }
        nBumps += Move(*pKey);
    }
    EXPECT_GT(nBumps, 0) << "the party never walked into a person";
}

} // namespace
