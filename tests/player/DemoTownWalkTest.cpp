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

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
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

// What the play screen shows of a person: whether it has a walk, the walk's steps, and where it stands in
// its map in 1/65536 cell.
struct ShownPerson
{
    bool bWalk = false;
    bool bNear = false; // within seven cells of the party, where people have walks
    int nStepX = 0;
    int nStepY = 0;
    int64_t x = 0;
    int64_t y = 0;
};
using ShownPeople = std::map<const CMonsterInstance*, ShownPerson>;

constexpr int kCellUnits = 65536;
constexpr int kCellMiddle = 0x8000;
constexpr int kWellOffMiddle = 0x4000; // further from the middle than any walking step takes a person
constexpr int kPeopleRange = 7;
constexpr uint16_t kCommandRest = 547;

// What happens to the town while its people walk.
enum TownEvent
{
    kHour,     // the light of the hour
    kRest,     // the party rests into the night
    kReload,   // the window is loaded again where the party stands
    kCrossing, // the party crosses into the map south
};
struct TownEventCase
{
    const char* pName;
    TownEvent event;
    int nHour; // of the light, or when the rest begins
};

void PrintTo(const TownEventCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class DemoTownRebuild : public DemoTownWalk, public testing::WithParamInterface<TownEventCase>
{
protected:
    ShownPeople Shown()
    {
        ShownPeople shown;
        for (const CMonsterInstance* pPerson : m_people)
        {
            const CCreatureState* pState = m_pScreen->GetCreatureState(pPerson);
            int x = 0;
            int y = 0;
            if (!pState || !m_pScreen->MapToWindow(m_pTown, pPerson->m_nX, pPerson->m_nY, x, y))
                continue;
            const CPersonWalk* pWalk = m_pScreen->FindPersonWalk(pPerson);
            ShownPerson& person = shown[pPerson];
            person.bWalk = pWalk != nullptr;
            person.bNear = std::abs(x - m_pScreen->m_playerX) <= kPeopleRange &&
                           std::abs(y - m_pScreen->m_playerY) <= kPeopleRange;
            person.nStepX = pWalk ? pWalk->m_stepX : 0;
            person.nStepY = pWalk ? pWalk->m_stepY : 0;
            person.x = int64_t{pPerson->m_nX} * kCellUnits + pState->m_nX;
            person.y = int64_t{pPerson->m_nY} * kCellUnits + pState->m_nY;
        }
        return shown;
    }

    static bool WalksWellOffTheMiddle(const ShownPeople& shown)
    {
        for (const auto& [pPerson, person] : shown)
        {
            const int64_t dx = person.x % kCellUnits - kCellMiddle;
            const int64_t dy = person.y % kCellUnits - kCellMiddle;
            if (person.bWalk && person.bNear &&
                (std::abs(dx) > kWellOffMiddle || std::abs(dy) > kWellOffMiddle))
                return true;
        }
        return false;
    }

    // Each person near the party that had a walk still has it and stands where it stood, give or take the
    // steps its walk made in nPeopleSteps steps of the people; the number of people looked at.
    static int ExpectWalksGoOn(const ShownPeople& before, const ShownPeople& after, int nPeopleSteps,
                               const std::string& when)
    {
        int nLooked = 0;
        for (const auto& [pPerson, was] : before)
        {
            const auto now = after.find(pPerson);
            if (!was.bWalk || now == after.end() || !now->second.bNear)
                continue;
            ++nLooked;
            const ShownPerson& is = now->second;
            EXPECT_TRUE(is.bWalk) << when << ": a person's walk started again";
            const int64_t nMostX =
                int64_t{nPeopleSteps} * std::max(std::abs(was.nStepX), std::abs(is.nStepX));
            const int64_t nMostY =
                int64_t{nPeopleSteps} * std::max(std::abs(was.nStepY), std::abs(is.nStepY));
            EXPECT_LE(std::abs(is.x - was.x), nMostX) << when << ": a person jumped from x " << was.x;
            EXPECT_LE(std::abs(is.y - was.y), nMostY) << when << ": a person jumped from y " << was.y;
        }
        return nLooked;
    }

    // The party at the town's cell facing the direction, a step ahead taken so that the people near have
    // walks, then time for them to walk off the middles of their cells.
    void StartWalks(int x, int y, int nFacing)
    {
        ASSERT_NO_FATAL_FAILURE(
            StartPlay(kTownMap, x + kSurfaceWindowOffset, y + kSurfaceWindowOffset, nFacing));
        m_pGame->OnKey(kKeyForward);
        ASSERT_TRUE(m_pScreen->m_moving && !m_pScreen->m_bumping) << "the first step did not go";
        for (int nTick = 0; nTick < 400 && (m_pScreen->m_moving || !WalksWellOffTheMiddle(Shown())); ++nTick)
            TickBy(kTickMs);
        ASSERT_TRUE(WalksWellOffTheMiddle(Shown())) << "nobody near walks off the middle of a cell";
    }

    void SetClock(int nHour)
    {
        const uint32_t nDayStart = m_pScreen->GetMinutes() / (24 * 60) * (24 * 60);
        m_pScreen->m_gameMinutes = nDayStart + static_cast<uint32_t>(nHour * 60);
    }
};

// A rebuild of the town's cells (the light of the hour, a rest, a reload of the window where it is) and a
// crossing into the next map leave every person near the party walking on from where its walk has it.
TEST_P(DemoTownRebuild, PeopleWalkOnFromWhereTheyStand)
{
    const TownEventCase& c = GetParam();
    const std::string when = c.pName;
    if (c.event == kCrossing)
    {
        // One of the townsfolk near the town's south edge, where the map south shows it.
        const CMonsterInstance* pNewcomer = m_pTown->CreateMonster(m_people[0]->m_pType, 12, 17);
        ASSERT_NE(pNewcomer, nullptr);
        m_people.push_back(pNewcomer);
        ASSERT_NO_FATAL_FAILURE(StartWalks(12, 19, 180));
    }
    else
    {
        ASSERT_NO_FATAL_FAILURE(StartWalks(10, 7, 0));
    }
    const ShownPeople before = Shown();
    switch (c.event)
    {
    case kHour:
        SetClock(c.nHour);
        --m_pScreen->m_gameMinutes;
        m_pGame->OnKey(kKeyForward);
        ASSERT_TRUE(m_pScreen->m_moving && !m_pScreen->m_bumping) << "the step did not go";
        ASSERT_EQ(m_pScreen->GetHour(), static_cast<uint32_t>(c.nHour));
        EXPECT_GT(ExpectWalksGoOn(before, Shown(), 0, when), 0);
        break;
    case kRest:
    {
        SetClock(c.nHour);
        Player().GiveItemsAnnounced("base_bread", 1, 0, nullptr);
        Player().GiveItemsAnnounced("base_waterskin", 1, 0, nullptr);
        m_pScreen->OnCommand(kCommandRest);
        for (int nTick = 0; nTick < 20 && m_pScreen->m_popupState != kPopupRestPrompt; ++nTick)
            TickBy(kTickMs);
        ASSERT_EQ(m_pScreen->m_popupState, kPopupRestPrompt);
        TickBy(kTickMs);
        const ShownPeople asked = Shown();
        m_pGame->OnKey(kKeyUse);
        ASSERT_EQ(m_pScreen->m_popupState, kPopupRest) << "the rest did not begin";
        ASSERT_TRUE(m_pScreen->IsNight());
        EXPECT_GT(ExpectWalksGoOn(asked, Shown(), 0, when), 0);
        break;
    }
    case kReload:
        Player().MoveToPosition(m_pScreen->m_playerX - kSurfaceWindowOffset,
                                m_pScreen->m_playerY - kSurfaceWindowOffset);
        TickBy(kTickMs);
        ASSERT_EQ(m_pScreen->m_events.GetCount(), 0) << "the party was not put where it stands";
        EXPECT_GT(ExpectWalksGoOn(before, Shown(), 1, when), 0);
        break;
    case kCrossing:
    {
        m_pGame->OnKey(kKeyForward);
        ASSERT_TRUE(m_pScreen->m_moving && !m_pScreen->m_bumping) << "the step did not go";
        ShownPeople last = before;
        bool bCrossed = false;
        for (int nTick = 0; nTick < kMoveTicks && !bCrossed; ++nTick)
        {
            TickBy(kTickMs);
            bCrossed = m_pGame->m_pCurrentWorld->GetCurrentMap() != m_pTown;
            const ShownPeople now = Shown();
            const int nLooked = ExpectWalksGoOn(last, now, 1, when + " at tick " + std::to_string(nTick));
            if (bCrossed)
            {
                EXPECT_GT(nLooked, 0) << "nobody near walked across the crossing";
            }
            last = now;
        }
        ASSERT_TRUE(bCrossed) << "the party did not cross into the map south";
        break;
    }
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

INSTANTIATE_TEST_SUITE_P(Events, DemoTownRebuild,
                         testing::Values(TownEventCase{"LightOfSix", kHour, 6},
                                         TownEventCase{"LightOfEight", kHour, 8},
                                         TownEventCase{"LightOfTwenty", kHour, 20},
                                         TownEventCase{"LightOfTwentyTwo", kHour, 22},
                                         TownEventCase{"RestIntoTheNight", kRest, 15},
                                         TownEventCase{"WindowLoadedWhereItIs", kReload, 0},
                                         TownEventCase{"CrossingIntoTheMapSouth", kCrossing, 0}),
                         [](const testing::TestParamInfo<TownEventCase>& info) { return info.param.pName; });

} // namespace
