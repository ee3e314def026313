// The demo town's townsfolk while the party walks and turns about the town through the game's keys and
// ticks: people walk from cell to free cell of their own map, never into a wall, and stand where they stand
// while the party moves.
#include "engine/base/Utilities.h"
#include "engine/game/Player.h"
#include "engine/screens/PersonWalk.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MonsterTypeTable.h"
#include "tests/player/DemoGameFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr const char* kTownMap = "demo_s0201";
constexpr int kSurfaceWindowOffset = 7;
// The party keeps to the town's middle, well inside the map, so that the window is never loaded again.
constexpr int kFirstCell = 3;
constexpr int kLastCell = 17;
constexpr int kStartX = 10;
constexpr int kStartY = 8;
constexpr uint32_t kTickMs = 50;
constexpr int kMoves = 300;
constexpr int kMoveTicks = 40;          // a step or a turn ends well within this many ticks
constexpr int kDirX[4] = {0, -1, 0, 1}; // by facing / 90: north, west, south, east
constexpr int kDirY[4] = {-1, 0, 1, 0};

class DemoTownWalk : public testing_support::DemoGameFixture
{
protected:
    void SetUp() override
    {
        DemoGameFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(
            StartPlay(kTownMap, kStartX + kSurfaceWindowOffset, kStartY + kSurfaceWindowOffset, 0));
        m_pTown = m_pGame->m_pCurrentWorld->FindMap(kTownMap);
        ASSERT_NE(m_pTown, nullptr);
        for (int i = 0; i < m_pTown->m_Monsters.GetCount(); ++i)
        {
            CMonsterInstance* pMonster = m_pTown->m_Monsters.GetAt(i);
            if (pMonster->m_pType && pMonster->m_pType->IsCityNpc())
                m_people.push_back(pMonster);
        }
        ASSERT_GE(m_people.size(), 3u);
        DebugHaltReset();
    }

    // Where each person that waits stands inside its cell.
    std::map<const CMonsterInstance*, std::pair<int, int>> StandingPlaces()
    {
        std::map<const CMonsterInstance*, std::pair<int, int>> places;
        for (const CMonsterInstance* pPerson : m_people)
        {
            const CPersonWalk* pWalk = m_pScreen->FindPersonWalk(pPerson);
            const CCreatureState* pState = m_pScreen->GetCreatureState(pPerson);
            if (pWalk && pState && pWalk->m_state == kPersonWait)
                places[pPerson] = {pState->m_nX, pState->m_nY};
        }
        return places;
    }

    // Every person on a cell of the town with no block on it, and in that cell of the window.
    void ExpectPeopleOnOpenCells(const std::string& when)
    {
        for (const CMonsterInstance* pPerson : m_people)
        {
            const int x = pPerson->m_nX;
            const int y = pPerson->m_nY;
            const CMapCell* pCell = m_pTown->GetCell(x, y);
            ASSERT_NE(pCell, nullptr) << when << ": a person left the town for " << x << "," << y;
            EXPECT_EQ(pCell->m_pBlock, nullptr) << when << ": a person stands in a wall at " << x << "," << y;
            const CMapCell* pShown = m_pScreen->GetCell(x + kSurfaceWindowOffset, y + kSurfaceWindowOffset);
            ASSERT_NE(pShown, nullptr) << when;
            EXPECT_TRUE(pShown->m_nMonster1 == pPerson->m_nId || pShown->m_nMonster2 == pPerson->m_nId)
                << when << ": the window does not show the person at " << x << "," << y;
        }
    }

    // The key of the next move: mostly a step ahead, turns now and then and always at the town's edge.
    uint16_t NextKey(std::mt19937& random) const
    {
        const int nRoll = static_cast<int>(random() % 100);
        const int nQuarter = m_pScreen->m_facing / 90 % 4;
        const int x = m_pScreen->m_playerX - kSurfaceWindowOffset;
        const int y = m_pScreen->m_playerY - kSurfaceWindowOffset;
        const int nx = x + kDirX[nQuarter];
        const int ny = y + kDirY[nQuarter];
        const bool bAheadInside = nx >= kFirstCell && nx <= kLastCell && ny >= kFirstCell && ny <= kLastCell;
        if (nRoll < 65 && bAheadInside)
            return kKeyForward;
        return nRoll % 2 ? kKeyTurnLeft : kKeyTurnRight;
    }

    CMapArea* m_pTown = nullptr;
    std::vector<const CMonsterInstance*> m_people;
};

TEST_F(DemoTownWalk, TownsfolkKeepToOpenCellsOfTheirMapAndStandStillWhileThePartyMoves)
{
    std::mt19937 random(49);
    std::vector<std::pair<int, int>> starts;
    for (const CMonsterInstance* pPerson : m_people)
        starts.emplace_back(pPerson->m_nX, pPerson->m_nY);
    int nMoved = 0;
    ExpectPeopleOnOpenCells("at the start");
    for (int nMove = 0; nMove < kMoves && !HasFailure(); ++nMove)
    {
        const std::string when = "move " + std::to_string(nMove);
        m_pGame->OnKey(NextKey(random));
        for (int nTick = 0; nTick < kMoveTicks && !HasFailure(); ++nTick)
        {
            const auto standing = StandingPlaces();
            const bool bPartyMoves = m_pScreen->m_moving || m_pScreen->m_turning;
            TickBy(kTickMs);
            ASSERT_EQ(DebugHaltCount(), 0) << when << ": " << DebugHaltLastMessage();
            ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pScreen) << when;
            ExpectPeopleOnOpenCells(when);
            for (const auto& [pPerson, place] : StandingPlaces())
            {
                const auto before = standing.find(pPerson);
                if (bPartyMoves && before != standing.end())
                {
                    EXPECT_EQ(before->second, place) << when << ": the party's move moved a waiting person";
                }
            }
            if (nTick > 4 && !m_pScreen->m_moving && !m_pScreen->m_turning)
                break;
        }
    }
    for (size_t i = 0; i < m_people.size(); ++i)
    {
        const bool bMoved = m_people[i]->m_nX != starts[i].first || m_people[i]->m_nY != starts[i].second;
        nMoved += bMoved;
    }
    EXPECT_GT(nMoved, 0) << "nobody walked to another cell";
    EXPECT_EQ(DebugHaltCount(), 0);
}

} // namespace
