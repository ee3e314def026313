// Every editor command on a position works on it as designed, wherever test play has taken what belongs
// there, and play carries on from the result: undo, copy and paste, clearing, properties, and monsters
// that play leads across a surface map's edge.
#include "editor/Controls/PanelControls.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/DesignedWorldFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ModalWaits.h"
#include "tests/support/PaintRecorder.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace
{

using testing_support::kLockBits;
using testing_support::kLockShift;

class DesignedPosition : public testing_support::DesignedWorldFixture
{
protected:
    // A surface map's position x is window cell x + 7 of the play screen.
    static constexpr int kSurfaceWindowOffset = 7;
    static constexpr int kFacingWest = 90;

    // The cyclops: placed once, at its home, in the keep, with full hit points, here and after a save and a
    // reload and after Test > Reset.
    void ExpectCyclopsAsPlaced(int nHomeX, int nHomeY)
    {
        const struct
        {
            const char* pWhen;
            std::function<void()> step;
            bool bFromHome; // play starts again from the design
        } steps[] = {
            {"in the editor", [] {}, false},
            {"after Test > Reset", [&] { m_pFrame->OnTestReset(); }, true},
            {"after a save and a reload", [&] { SaveAndReload(); }, true},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.pWhen);
            step.step();
            NextTicks();
            const CMonsterInstance* pCyclops = Cyclops();
            ASSERT_NE(pCyclops, nullptr);
            EXPECT_EQ(pCyclops->m_nHomeX, nHomeX);
            EXPECT_EQ(pCyclops->m_nHomeY, nHomeY);
            EXPECT_EQ(CountMonstersHomedAt(Keep(), nHomeX, nHomeY), 1);
            EXPECT_EQ(CountMonstersNamedBy(Keep(), pCyclops->m_nId), 1);
            if (step.bFromHome)
            {
                EXPECT_EQ(pCyclops->m_nX, nHomeX);
                EXPECT_EQ(pCyclops->m_nHp, pCyclops->GetMaxHp());
            }
        }
    }
    void ExpectEveryCellNamesAMonsterOfItsMap(const CMapArea* pMap) const
    {
        for (int i = 0; i < pMap->GetWidth() * pMap->GetHeight(); ++i)
        {
            for (uint16_t nId : {pMap->m_pCells[i].m_nMonster1, pMap->m_pCells[i].m_nMonster2})
                EXPECT_TRUE(nId == 0 || pMap->FindMonster(static_cast<uint8_t>(nId))) << "cell " << i;
        }
    }
    static CMonsterInstance* MonsterHomedAt(const CMapArea* pMap, int x, int y)
    {
        for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
        {
            CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
            if (pMonster->m_nHomeX == x && pMonster->m_nHomeY == y)
                return pMonster;
        }
        return nullptr;
    }
    CMapObject* BlockObjectAt(CMapArea* pMap, int x, int y) const
    {
        return pMap->FindMapObject(pMap->GetCell(x, y)->m_nBlockObject);
    }

    // What play has of the keep: the demo door's state, where the party and the cyclops stand, the cyclops's
    // hit points and turns, and the monster slots of every cell.
    std::map<std::string, int> PlayState() const
    {
        const CMapObject* pDoor = Object("demo_door");
        const CMonsterInstance* pCyclops = Cyclops();
        std::map<std::string, int> state = {
            {"door state", pDoor ? pDoor->m_nState : -1},
            {"door flags", pDoor ? pDoor->m_nFlags : -1},
            {"party x", m_pScreen->m_playerX},
            {"party y", m_pScreen->m_playerY},
            {"cyclops x", pCyclops ? pCyclops->m_nX : -1},
            {"cyclops y", pCyclops ? pCyclops->m_nY : -1},
            {"cyclops hp", pCyclops ? pCyclops->m_nHp : -1},
            {"creature turns", m_pScreen->m_creatureTurns.GetCount()},
        };
        const CMapArea* pKeep = Keep();
        for (int i = 0; i < pKeep->GetWidth() * pKeep->GetHeight(); ++i)
        {
            const CMapCell& cell = pKeep->m_pCells[i];
            if (cell.m_nMonster1 || cell.m_nMonster2)
                state["slots of cell " + std::to_string(i)] = cell.m_nMonster1 * 256 + cell.m_nMonster2;
        }
        return state;
    }
    // A button of the main window, by its control id.
    QPushButton* Button(int nId) const
    {
        QPushButton* pButton = m_pFrame->findChild<QPushButton*>(QString::number(nId));
        EXPECT_NE(pButton, nullptr) << nId;
        return pButton;
    }
    // Clicks the button when it is enabled; false when it is not.
    bool Click(int nId) const
    {
        QPushButton* pButton = Button(nId);
        if (!pButton || !pButton->isEnabled())
            return false;
        pButton->click();
        return true;
    }
    static constexpr int kIdCopy = 1459;
    static constexpr int kIdPaste = 1460;
    static constexpr int kIdMonsterEdit = 1351;
    static constexpr int kIdMonsterDelete = 1473;
    static constexpr int kIdMonsterSelect = 1363;
    // The Monster row's value and whether its Edit, Del and Select are enabled.
    std::string MonsterRow() const
    {
        const CPositionRow& row = m_pFrame->m_rowMonster;
        std::string text = row.pValue->text().toStdString() + " [";
        for (const QWidget* pButton : {row.pEdit, row.pDel, row.pSelect})
            text += pButton->isEnabled() ? '1' : '0';
        return text + "]";
    }
    // The name and level of a monster of the cyclops's type, as the Monster row shows it.
    std::string CyclopsName() const
    {
        const CMonsterType* pType = Cyclops()->m_pType;
        return std::string(pType->GetName()) + " (level " + std::to_string(pType->m_nLevel) + ")";
    }
    // The map statistics of the panel for the map, without the size of the pictures in sight.
    std::string MapCounts(CMapArea* pMap)
    {
        m_pFrame->SetActiveMap(pMap, true);
        const QString text = m_pFrame->m_stMapInfo->text();
        return text.left(text.indexOf("mapsize:")).toStdString();
    }

    // The fields' east edge and the town west of it, where play leads monsters across.
    static constexpr int kEdgeX = kSurfaceMapSize - 1;
    CMapArea* Fields() const { return m_pFrame->m_pWorld->FindMap("demo_s0101"); }
    CMapArea* Town() const { return m_pFrame->m_pWorld->FindMap("demo_s0201"); }
    // A row where the fields' east edge and the town's west edge lie open five cells each way; 0 for none.
    int OpenRowAcrossTheEdge() const
    {
        auto open = [](const CMapArea* pMap, int x, int y)
        {
            const CMapCell* pCell = pMap->GetCell(x, y);
            return pCell && pCell->IsEmpty() && !pCell->m_nMonster1 && !pMap->GetHighCell(x, y)->m_pBlock;
        };
        for (int y = 1; y < kSurfaceMapSize - 1; ++y)
        {
            bool bOpen = true;
            for (int d = 0; d < 5; ++d)
                bOpen = bOpen && open(Fields(), kEdgeX - d, y) && open(Town(), d, y);
            if (bOpen)
                return y;
        }
        ADD_FAILURE() << "no open row across the edge";
        return 0;
    }
    // The designer places a cyclops on the fields' east edge.
    CMonsterInstance* PlaceAtTheFieldsEdge(int y)
    {
        m_pFrame->SetActiveMap(Fields(), false);
        m_pFrame->SetActivePosition(kEdgeX, y);
        m_pFrame->SelectMonsterType(Cyclops()->m_pType);
        m_pFrame->PlaceSelectedType();
        return MonsterHomedAt(Fields(), kEdgeX, y);
    }
    // The party, three cells into the map from the edge, strikes at the air until the monster has walked
    // over from the neighbour, for at most the game time given; false when it has not.
    bool LeadInto(CMapArea* pMap, CMonsterInstance* pMonster, int y, int nMilliseconds = 30000)
    {
        const bool bTown = pMap == Town();
        m_pFrame->SetActiveMap(pMap, false);
        m_pFrame->PutTestParty(kSurfaceWindowOffset + (bTown ? 3 : kEdgeX - 3), kSurfaceWindowOffset + y,
                               bTown ? kFacingWest : kFacingEast);
        return RunUntil(
            [&]
            {
                if (!m_pScreen->IsBusy())
                    m_pFrame->SendTestKey(kKeyAttack);
                return pMap->m_Monsters.IndexOf(pMonster) >= 0;
            },
            nMilliseconds);
    }
};

TEST_F(DesignedPosition, AMonsterDeletedInTheMiddleOfItsStepLeavesNoTurnBehind)
{
    struct Case
    {
        const char* pName;
        std::function<void(int x, int y)> command;
    };
    const Case cases[] = {
        {"paste an empty floor on it",
         [&](int x, int y)
         {
             int nFreeX = 0;
             int nFreeY = 0;
             FindFreeCell(nFreeX, nFreeY);
             m_pFrame->SetActivePosition(nFreeX, nFreeY);
             m_pFrame->OnCopy();
             m_pFrame->SetActivePosition(x, y);
             m_pFrame->OnPaste();
         }},
        {"clear its position",
         [&](int x, int y)
         {
             m_pFrame->SetActivePosition(x, y);
             m_pFrame->ClearPosition(true);
         }},
        {"place a monster over it", [&](int x, int y) { PlaceMonster(x, y); }},
        {"the Del of its row",
         [&](int x, int y)
         {
             m_pFrame->SetActivePosition(x, y);
             m_pFrame->OnMonsterDelete();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        const int nHomeX = Cyclops()->m_nHomeX;
        const int nHomeY = Cyclops()->m_nHomeY;
        ASSERT_NO_FATAL_FAILURE(StartCyclopsStep());
        c.command(nHomeX, nHomeY);
        EXPECT_EQ(Cyclops(), nullptr);
        EXPECT_EQ(m_pScreen->m_creatureTurns.GetCount(), 0);
        ExpectEveryCellNamesAMonsterOfItsMap(Keep());
        // The next ticks of play read none of it.
        NextTicks(20);
        // The undo brings it back for the next case.
        m_pFrame->OnUndo();
        ASSERT_NE(Cyclops(), nullptr);
        m_pFrame->OnTestReset();
        NextTicks();
    }
}

TEST_F(DesignedPosition, AnUndoOnTheHomeOfAMonsterThatPlayMovedOrKilledKeepsItAsPlaced)
{
    struct Case
    {
        const char* pName;
        std::function<void()> play;
    };
    const Case cases[] = {
        {"stepped aside", [&] { LetCyclopsStepAside(); }},
        {"killed", [&] { Kill(Keep(), Cyclops()); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        m_pFrame->OnTestReset();
        const int nHomeX = Cyclops()->m_nHomeX;
        const int nHomeY = Cyclops()->m_nHomeY;
        c.play();
        if (HasFatalFailure())
            return;
        PlaceFloor(nHomeX, nHomeY);
        m_pFrame->OnUndo();
        ExpectCyclopsAsPlaced(nHomeX, nHomeY);
    }
}

TEST_F(DesignedPosition, AnUndoOnTheCellAMonsterWalkedIntoLeavesItsHomeWhereItWas)
{
    const int nHomeX = Cyclops()->m_nHomeX;
    const int nHomeY = Cyclops()->m_nHomeY;
    LetCyclopsStepAside();
    if (HasFatalFailure())
        return;
    const int x = Cyclops()->m_nX;
    PlaceFloor(x, nHomeY);
    m_pFrame->OnUndo();
    // Play goes on with the cyclops where it walked to.
    EXPECT_EQ(Cyclops()->m_nX, x);
    ExpectCyclopsAsPlaced(nHomeX, nHomeY);
    EXPECT_EQ(CountMonstersHomedAt(Keep(), x, nHomeY), 0);
}

TEST_F(DesignedPosition, ACopyTakesThePositionAsDesignedNotAsPlayLeftIt)
{
    CMapArea* pKeep = nullptr;
    CMapObject* pDoor = Object("demo_door", &pKeep);
    ASSERT_NE(pDoor, nullptr);
    const uint16_t nDesignedLock = pDoor->m_nState & kLockBits;
    ASSERT_NE(nDesignedLock, 0);
    int nDoorX = 0;
    int nDoorY = 0;
    int nSide = 0;
    int nLevel = 0;
    ASSERT_NE(pKeep->LocateMapObject(pDoor->m_nId, nDoorX, nDoorY, nSide, nLevel), nullptr);
    // The lock picked in play.
    pDoor->m_nState &= static_cast<uint16_t>(~kLockBits);
    NextTicks();

    m_pFrame->SetActivePosition(nDoorX, nDoorY);
    m_pFrame->OnCopy();
    int x = 0;
    int y = 0;
    FindFreeCell(x, y);
    m_pFrame->SetActivePosition(x, y);
    m_pFrame->OnPaste();
    const CMapObject* pPasted = BlockObjectAt(Keep(), x, y);
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(pPasted->m_nState & kLockBits, nDesignedLock);

    SaveAndReload();
    pPasted = BlockObjectAt(Keep(), x, y);
    ASSERT_NE(pPasted, nullptr);
    EXPECT_EQ(pPasted->m_nState & kLockBits, nDesignedLock);
    EXPECT_EQ(Lock("demo_door"), nDesignedLock >> kLockShift);
}

TEST_F(DesignedPosition, ACopyLeavesPlayAsItWas)
{
    CMapArea* pKeep = nullptr;
    CMapObject* pDoor = Object("demo_door", &pKeep);
    ASSERT_NE(pDoor, nullptr);
    const uint16_t nDesignedLock = pDoor->m_nState & kLockBits;
    int nDoorX = 0;
    int nDoorY = 0;
    int nSide = 0;
    int nLevel = 0;
    ASSERT_NE(pKeep->LocateMapObject(pDoor->m_nId, nDoorX, nDoorY, nSide, nLevel), nullptr);
    const int nHomeX = Cyclops()->m_nHomeX;
    const int nHomeY = Cyclops()->m_nHomeY;
    struct Case
    {
        const char* pName;
        std::function<void()> play;
        int x;
        int y;
        // What a paste of the copy brings: the position as designed.
        std::function<void(int x, int y)> expectPasted;
    };
    const Case cases[] = {
        {"a picked door that the lever opened, the party in its doorway",
         [&]
         {
             PutParty(Keep(), 12, 10, 0);
             NextTicks();
             m_pFrame->SendTestKey(kKeyUse);
             ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupForm != nullptr; }));
             AnswerMessages();
             ASSERT_TRUE(RunUntil([&] { return (pDoor->m_nFlags & (kObjectOff | kObjectMoving)) == 0; }))
                 << "the door does not open";
             pDoor->m_nState &= static_cast<uint16_t>(~kLockBits);
             m_pFrame->PutTestParty(nDoorX, nDoorY, kFacingEast);
             NextTicks();
         },
         nDoorX, nDoorY,
         [&](int x, int y)
         {
             const CMapObject* pPasted = BlockObjectAt(Keep(), x, y);
             ASSERT_NE(pPasted, nullptr);
             EXPECT_EQ(pPasted->m_nState & kLockBits, nDesignedLock);
             EXPECT_TRUE(pPasted->m_nFlags & kObjectOff) << "the door as designed is shut";
         }},
        {"the home of a monster that walked off", [&] { LetCyclopsStepAside(); }, nHomeX, nHomeY,
         [&](int x, int y)
         {
             const CMonsterInstance* pPasted =
                 Keep()->FindMonster(static_cast<uint8_t>(Keep()->GetCell(x, y)->m_nMonster1));
             ASSERT_NE(pPasted, nullptr);
             EXPECT_EQ(pPasted->m_pType, Cyclops()->m_pType);
             EXPECT_EQ(pPasted->m_nHp, pPasted->GetMaxHp());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        m_pFrame->OnTestReset();
        NextTicks();
        c.play();
        if (HasFatalFailure())
            return;
        const auto played = PlayState();
        m_pFrame->SetActivePosition(c.x, c.y);
        EXPECT_EQ(PlayState(), played) << "selecting the position";
        ASSERT_TRUE(Click(kIdCopy));
        EXPECT_EQ(PlayState(), played) << "the copy";
        NextTicks();
        EXPECT_EQ(PlayState()["door flags"], played.at("door flags"));
        EXPECT_EQ(PlayState()["door state"], played.at("door state"));
        EXPECT_TRUE(At(played.at("party x"), played.at("party y")));

        int x = 0;
        int y = 0;
        FindFreeCell(x, y);
        m_pFrame->SetActivePosition(x, y);
        ASSERT_TRUE(Click(kIdPaste));
        c.expectPasted(x, y);
    }
}

TEST_F(DesignedPosition, ThePanelShowsTheHomeOfAMonsterThatWalkedOffAndItsRowActsOnIt)
{
    const int nHomeX = Cyclops()->m_nHomeX;
    const int nHomeY = Cyclops()->m_nHomeY;
    const CMonsterType* pCyclopsType = Cyclops()->m_pType;
    const std::string designedCounts = MapCounts(Keep());
    const std::string home = CyclopsName() + " +obj(demo_cyclops)";
    // The cell west of its home, which it crosses on its way up to the party's blows at the air: play's
    // while it stands there, Edit and Del off, and empty again once it has walked on.
    m_pFrame->PutTestParty(kPartyX, kCorridorY, kFacingEast);
    NextTicks();
    m_pFrame->SetActivePosition(nHomeX - 1, nHomeY);
    EXPECT_EQ(MonsterRow(), " [000]");
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (!m_pScreen->IsBusy())
                m_pFrame->SendTestKey(kKeyAttack);
            return Cyclops()->m_nX == nHomeX - 1;
        }));
    EXPECT_EQ(MonsterRow(), home + ", in play [001]");
    ASSERT_TRUE(Click(kIdMonsterSelect));
    EXPECT_EQ(m_pFrame->GetSelectedMonsterType(), pCyclopsType);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (!m_pScreen->IsBusy())
                m_pFrame->SendTestKey(kKeyAttack);
            return Cyclops()->m_nX < nHomeX - 1;
        }));
    EXPECT_EQ(MonsterRow(), " [000]");

    // Its home shows it as placed, and so do the map's counts.
    m_pFrame->SetActivePosition(nHomeX, nHomeY);
    EXPECT_EQ(MonsterRow(), home + " [111]");
    EXPECT_EQ(MapCounts(Keep()), designedCounts);
    m_pFrame->SetActivePosition(nHomeX, nHomeY);

    // Edit opens its properties.
    const CMonsterInstance* pEdited = nullptr;
    testing_support::WhenModal<CMapObjectPropertiesDlg>(
        [&](CMapObjectPropertiesDlg* pDlg)
        {
            pEdited = pDlg->m_pMonster;
            // Closed without a change.
            pDlg->reject();
        });
    ASSERT_TRUE(Click(kIdMonsterEdit));
    EXPECT_NE(pEdited, nullptr);
    EXPECT_EQ(pEdited, Cyclops());
    NextTicks();

    // Del takes it out of the world, an undo step that brings it back home.
    const int nSteps = m_pFrame->m_undoStack.GetCount();
    ASSERT_TRUE(Click(kIdMonsterDelete));
    EXPECT_EQ(Cyclops(), nullptr);
    EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), nSteps + 1);
    EXPECT_EQ(MonsterRow(), " [000]");
    m_pFrame->OnUndo();
    ExpectCyclopsAsPlaced(nHomeX, nHomeY);
}

TEST_F(DesignedPosition, ThePanelAndTheMapCountsLeaveOutWhatPlayAdded)
{
    const std::string designedCounts = MapCounts(Keep());
    const int x = m_pScreen->m_playerX;
    const int y = m_pScreen->m_playerY;
    m_pFrame->SetActivePosition(x, y);
    const QString designedBlock = m_pFrame->m_rowBlock.pValue->text();
    ASSERT_FALSE(designedBlock.contains("+items"));
    // A summoned monster and a dropped pile on the party's cell.
    Play();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(MapCounts(Keep()), designedCounts);
    m_pFrame->SetActivePosition(x, y);
    EXPECT_EQ(m_pFrame->m_rowBlock.pValue->text(), designedBlock);
    EXPECT_EQ(MonsterRow(), CyclopsName() + ", in play [001]");
}

TEST_F(DesignedPosition, TheMapCountsKeepAMonsterLedIntoAnotherMap)
{
    const int y = OpenRowAcrossTheEdge();
    ASSERT_GT(y, 0);
    CMonsterInstance* pPlaced = PlaceAtTheFieldsEdge(y);
    ASSERT_NE(pPlaced, nullptr);
    NextTicks();
    const std::string fields = MapCounts(Fields());
    const std::string town = MapCounts(Town());

    ASSERT_TRUE(LeadInto(Town(), pPlaced, y)) << "the monster does not cross into the town";
    EXPECT_EQ(MapCounts(Fields()), fields);
    EXPECT_EQ(MapCounts(Town()), town);
    // Its home still shows it, with the commands that bring it back to work on.
    m_pFrame->SetActiveMap(Fields(), true);
    m_pFrame->SetActivePosition(kEdgeX, y);
    EXPECT_EQ(MonsterRow(), CyclopsName() + " [111]");
}

TEST_F(DesignedPosition, ClearingTheHomeOfAMonsterThatPlayMovedTakesItOutOfTheWorld)
{
    const int nHomeX = Cyclops()->m_nHomeX;
    const int nHomeY = Cyclops()->m_nHomeY;
    LetCyclopsStepAside();
    if (HasFatalFailure())
        return;
    m_pFrame->SetActivePosition(nHomeX, nHomeY);
    m_pFrame->ClearPosition(true);
    EXPECT_EQ(Cyclops(), nullptr);
    ExpectEveryCellNamesAMonsterOfItsMap(Keep());
    NextTicks(10);
    SaveAndReload();
    EXPECT_EQ(Cyclops(), nullptr);
    EXPECT_EQ(CountMonstersHomedAt(Keep(), nHomeX, nHomeY), 0);
}

TEST_F(DesignedPosition, ClearingTheHomeOfATownspersonOnAWalkTakesThemOutOfTheWorld)
{
    CMapArea* pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
    ASSERT_NE(pTown, nullptr);
    m_pFrame->SetActiveMap(pTown, false);
    // The party on an open cell by the market, stepping to and fro.
    m_pFrame->PutTestParty(kSurfaceWindowOffset + 10, kSurfaceWindowOffset + 8, 0);
    bool bForward = true;
    // Someone of the town on a walk, away from home.
    const CMonsterInstance* pWalker = nullptr;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (!m_pScreen->IsBusy())
            {
                m_pFrame->SendTestKey(bForward ? kKeyForward : kKeyBack);
                bForward = !bForward;
            }
            for (int i = 0; i < pTown->m_Monsters.GetCount() && !pWalker; ++i)
            {
                const CMonsterInstance* pPerson = pTown->m_Monsters.GetAt(i);
                if (m_pScreen->FindPersonWalk(pPerson) &&
                    (pPerson->m_nX != pPerson->m_nHomeX || pPerson->m_nY != pPerson->m_nHomeY))
                    pWalker = pPerson;
            }
            return pWalker != nullptr;
        },
        60000))
        << "nobody of the town walks away from home";
    const int nHomeX = pWalker->m_nHomeX;
    const int nHomeY = pWalker->m_nHomeY;
    const int nPeople = pTown->m_Monsters.GetCount();
    m_pFrame->SetActivePosition(nHomeX, nHomeY);
    m_pFrame->ClearPosition(true);
    EXPECT_EQ(pTown->m_Monsters.GetCount(), nPeople - 1);
    NextTicks(10);

    SaveAndReload();
    pTown = m_pFrame->m_pWorld->FindMap("demo_s0201");
    EXPECT_EQ(pTown->m_Monsters.GetCount(), nPeople - 1);
    EXPECT_EQ(CountMonstersHomedAt(pTown, nHomeX, nHomeY), 0);
}

TEST_F(DesignedPosition, AnItemAddedToAPileThatPlayFilledIsThereAndDrawn)
{
    // The loaf's pile, filled by play's visit.
    CItemPile* pLoaf = nullptr;
    for (int i = 0; i < Keep()->m_ItemPiles.GetCount() && !pLoaf; ++i)
    {
        CItemPile* pPile = Keep()->m_ItemPiles.GetAt(i);
        if (pPile->m_nX != kPileNoPosition && pPile->GetEntryCount() == 1 &&
            std::string(pPile->GetEntry(0)->GetItemType()) == "base_bread")
            pLoaf = pPile;
    }
    ASSERT_NE(pLoaf, nullptr);
    ASSERT_TRUE(pLoaf->m_nFlags & kPileFilled);
    const int x = pLoaf->m_nX;
    const int y = pLoaf->m_nY;
    auto holdsSword = [&]
    {
        for (int i = 0; i < pLoaf->GetItemCount(); ++i)
        {
            if (std::string(pLoaf->GetItem(i)->m_pType->GetId().GetName()) == "base_longsword")
                return true;
        }
        return false;
    };
    ASSERT_FALSE(holdsSword());

    bool bSeen = false;
    testing_support::WhenModal<CMapObjectPropertiesDlg>(
        [&](CMapObjectPropertiesDlg* pDlg)
        {
            bSeen = true;
            testing_support::WhenModal<CSelectItemTypeDlg>(
                [](CSelectItemTypeDlg* pPicker)
                {
                    pPicker->accept();
                    pPicker->m_pEntry->SetItemType("base_longsword");
                });
            pDlg->findChild<QPushButton*>("1028")->click();
            pDlg->findChild<QPushButton*>("1")->click();
        });
    m_pFrame->SetActivePosition(x, y);
    m_pFrame->EditPlacedObject(-1);
    ASSERT_TRUE(bSeen);
    EXPECT_EQ(pLoaf->GetEntryCount(), 2);
    EXPECT_TRUE(holdsSword()) << "the pile holds the added sword in play";
    // The view draws the pile from what it holds: the sword among its pictures.
    const CItemType* pSword = m_pGame->m_ItemTypeTable.FindItemType("base_longsword");
    ASSERT_NE(pSword, nullptr);
    const CViewCell* pView = m_pScreen->GetViewCell(x, y);
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pView->m_nItemList, 0);
    const CViewItemList& list = m_pScreen->m_itemLists[pView->m_nItemList];
    EXPECT_NE(std::find(std::begin(list.m_pictures), std::end(list.m_pictures), pSword->m_nDropPictureIndex),
              std::end(list.m_pictures));

    SaveAndReload();
    int nSwords = 0;
    for (int i = 0; i < Keep()->m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = Keep()->m_ItemPiles.GetAt(i);
        for (int j = 0; pPile->m_nX == x && pPile->m_nY == y && j < pPile->GetEntryCount(); ++j)
            nSwords += std::string(pPile->GetEntry(j)->GetItemType()) == "base_longsword";
    }
    EXPECT_EQ(nSwords, 1);
}

TEST_F(DesignedPosition, AMonsterLedAcrossASurfaceEdgeStaysTheDesignOfItsOwnMap)
{
    const int y = OpenRowAcrossTheEdge();
    ASSERT_GT(y, 0);
    const int nFieldsMonsters = Fields()->m_Monsters.GetCount();
    const int nTownMonsters = Town()->m_Monsters.GetCount();
    CMonsterInstance* pPlaced = PlaceAtTheFieldsEdge(y);
    ASSERT_NE(pPlaced, nullptr);
    auto expectHomeOnce = [&](const char* pWhen, int nExpected)
    {
        SCOPED_TRACE(pWhen);
        EXPECT_EQ(Fields()->m_Monsters.GetCount(), nFieldsMonsters + nExpected);
        EXPECT_EQ(CountMonstersHomedAt(Fields(), kEdgeX, y), nExpected);
        EXPECT_EQ(Town()->m_Monsters.GetCount(), nTownMonsters);
    };

    ASSERT_TRUE(LeadInto(Town(), pPlaced, y)) << "the monster does not cross into the town";
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    expectHomeOnce("after a save and a reload", 1);
    pPlaced = MonsterHomedAt(Fields(), kEdgeX, y);
    ASSERT_NE(pPlaced, nullptr);

    ASSERT_TRUE(LeadInto(Town(), pPlaced, y));
    m_pFrame->OnTestReset();
    expectHomeOnce("after Test > Reset", 1);
    EXPECT_EQ(pPlaced->m_nX, kEdgeX);

    // An edit of its home, and its undo, find it in the town.
    ASSERT_TRUE(LeadInto(Town(), pPlaced, y));
    m_pFrame->SetActiveMap(Fields(), false);
    PlaceFloor(kEdgeX, y);
    m_pFrame->OnUndo();
    expectHomeOnce("after an undo of its home", 1);
    m_pFrame->ClearPosition(true);
    expectHomeOnce("after its home was cleared", 0);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    expectHomeOnce("after clearing, a save and a reload", 0);
}

// Until a step of the party has crossed into the next cell, that cell is the party's too: a monster placed
// there from the palette, as the key is pressed or a tick later, stands beside it when the step ends.
TEST_F(DesignedPosition, AMonsterPlacedOnTheCellThePartyStepsIntoStandsAside)
{
    // Room A of the keep, the party stepping north.
    constexpr int x = 12;
    constexpr int y = 12;
    constexpr int kFacingNorth = 0;
    for (int nTicks : {0, 1})
    {
        SCOPED_TRACE(std::to_string(nTicks) + " ticks into the step");
        m_pFrame->PutTestParty(x, y, kFacingNorth);
        ASSERT_TRUE(RunUntil([&] { return IsStill() && !m_pScreen->IsBusy(); }));
        m_pFrame->SendTestKey(kKeyForward);
        NextTicks(nTicks);
        ASSERT_TRUE(m_pScreen->m_moving && !m_pScreen->m_bumping && At(x, y)) << "the step has crossed";
        PlaceMonster(x, y - 1);
        const CMonsterInstance* pPlaced = MonsterHomedAt(Keep(), x, y - 1);
        ASSERT_NE(pPlaced, nullptr);

        ASSERT_TRUE(RunUntil([&] { return IsStill(); }));
        ASSERT_TRUE(At(x, y - 1)) << "the step did not end in the cell ahead";
        const CMapCell* pCell = m_pScreen->GetCell(x, y - 1);
        EXPECT_EQ(pCell->m_nMonster1, 0) << "a creature in the party's cell";
        EXPECT_EQ(pCell->m_nMonster2, 0) << "a second creature in the party's cell";
        EXPECT_FALSE(pPlaced->m_nX == x && pPlaced->m_nY == y - 1) << "the monster stands with the party";
        EXPECT_FALSE(pPlaced->m_nX == x && pPlaced->m_nY == y) << "the monster stands where the party was";
        int wx = 0;
        int wy = 0;
        ASSERT_TRUE(m_pScreen->MapToWindow(Keep(), pPlaced->m_nX, pPlaced->m_nY, wx, wy));
        const CMapCell* pStands = m_pScreen->GetCell(wx, wy);
        EXPECT_TRUE(pStands->m_nMonster1 == pPlaced->m_nId || pStands->m_nMonster2 == pPlaced->m_nId)
            << "the window does not show the monster where it stands";
        ExpectEveryCellNamesAMonsterOfItsMap(Keep());

        m_pFrame->OnUndo();
        ASSERT_EQ(MonsterHomedAt(Keep(), x, y - 1), nullptr);
        m_pFrame->OnTestReset();
        NextTicks();
    }
}

TEST_F(DesignedPosition, ASaveAfterMonstersCrossedASurfaceEdgeWritesTheIdsAndCountersOfTheDesign)
{
    const int y = OpenRowAcrossTheEdge();
    ASSERT_GT(y, 0);
    CMonsterInstance* pPlaced = PlaceAtTheFieldsEdge(y);
    ASSERT_NE(pPlaced, nullptr);
    const std::vector<uint8_t> designed = SavedFile();
    const struct
    {
        const char* pWhen;
        std::function<void()> play;
    } steps[] = {
        {"after it crossed into the town", [&] { ASSERT_TRUE(LeadInto(Town(), pPlaced, y)); }},
        {"after it came home", [&] { ASSERT_TRUE(LeadInto(Fields(), pPlaced, y)); }},
        {"after Test > Reset", [&] { m_pFrame->OnTestReset(); }},
        {"after it crossed again and Test > Reset",
         [&]
         {
             ASSERT_TRUE(LeadInto(Town(), pPlaced, y));
             m_pFrame->OnTestReset();
         }},
        {"after a third crossing", [&] { ASSERT_TRUE(LeadInto(Town(), pPlaced, y)); }},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.pWhen);
        step.play();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(SaveDifference(designed, SavedFile()), "");
    }
}

TEST_F(DesignedPosition, AMonsterThatCarriesAnItemPileStaysInItsMapAtASurfaceEdge)
{
    const int y = OpenRowAcrossTheEdge();
    ASSERT_GT(y, 0);
    const int yBeside = y > 1 ? y - 1 : y + 1;
    CMonsterInstance* pCarrier = PlaceAtTheFieldsEdge(y);
    ASSERT_NE(pCarrier, nullptr);
    ASSERT_NE(PlaceAtTheFieldsEdge(yBeside), nullptr);
    // The world, as its file may hold it, gives the first a pile with a long sword; the one beside it
    // carries nothing.
    CItemPile* pPile = Fields()->CreateItemPile();
    ASSERT_NE(pPile, nullptr);
    CItemEntry* pEntry = new CItemEntry;
    pEntry->SetItemType("base_longsword");
    pEntry->m_nCount = 1;
    pEntry->m_nChance = 100;
    pPile->AddEntry(pEntry);
    pCarrier->m_nItemPile = pPile->m_nId;
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    pCarrier = MonsterHomedAt(Fields(), kEdgeX, y);
    CMonsterInstance* pFree = MonsterHomedAt(Fields(), kEdgeX, yBeside);
    ASSERT_TRUE(pCarrier && pFree);
    const CItemPile* pOwn = Fields()->FindItemPile(pCarrier->m_nItemPile);
    ASSERT_NE(pOwn, nullptr);

    // The party in the town strikes at the air until the free one has come over, and a while longer.
    ASSERT_TRUE(LeadInto(Town(), pFree, yBeside)) << "the monster without a pile does not cross";
    LeadInto(Town(), pCarrier, y, 3000);
    EXPECT_EQ(Town()->m_Monsters.IndexOf(pCarrier), -1) << "the monster with a pile crossed";
    ASSERT_GE(Fields()->m_Monsters.IndexOf(pCarrier), 0);
    EXPECT_EQ(Fields()->FindItemPile(pCarrier->m_nItemPile), pOwn) << "its pile is its own";
    EXPECT_EQ(pCarrier->m_nX, kEdgeX);
    EXPECT_EQ(pCarrier->m_nY, y);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(DesignedPosition, AnUndonePlacementOfAMonsterThatWalkedRepaintsTheCellItWalkedTo)
{
    // The map view's cell east of the party, where the monster walks to.
    auto WalkedToRect = [&] { return CellRect(kPartyX + 1, kCorridorY); };
    m_pFrame->resize(1600, 1000);
    m_pFrame->show();
    m_pFrame->PutTestParty(kPartyX, kCorridorY, kFacingEast);
    const int x = kPartyX + 3;
    m_pFrame->SetActivePosition(x, kCorridorY);
    m_pFrame->SelectMonsterType(Cyclops()->m_pType);
    m_pFrame->PlaceSelectedType();
    CMonsterInstance* pPlaced =
        Keep()->FindMonster(static_cast<uint8_t>(Keep()->GetCell(x, kCorridorY)->m_nMonster1));
    ASSERT_NE(pPlaced, nullptr);
    // The party strikes at the air until the monster has walked up to it.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            if (!m_pScreen->IsBusy())
                m_pFrame->SendTestKey(kKeyAttack);
            return pPlaced->m_nX == kPartyX + 1 && m_pScreen->m_creatureTurns.GetCount() == 0;
        },
        30000));
    // The cell it walked to is in sight, and an undo elsewhere brings the view back to the placement.
    m_pFrame->ScrollToPosition(kPartyX, kCorridorY);
    QApplication::processEvents();
    ASSERT_TRUE(m_pFrame->m_mapView.rect().contains(WalkedToRect()));

    testing_support::PaintRecorder recorder(&m_pFrame->m_mapView);
    m_pFrame->OnUndo();
    QApplication::processEvents();
    EXPECT_TRUE(recorder.m_painted.contains(WalkedToRect()));
}

// A properties dialog that the designer only looks at leaves play as it was: the question that play waits
// to have answered is answered by the script that asked, not by the object whose properties were shown.
TEST_F(DesignedPosition, AQuestionOfPlayIsAnsweredByTheScriptThatAskedAfterAnotherObjectsProperties)
{
    // The lever on the south face of the wall at (12, 9); the door's block at (15, 12).
    ASSERT_NO_FATAL_FAILURE(
        GiveScript(Object("demo_lever"), "demo_asking",
                   "if (answer() == 1) message(\"Done.\"); else questionyesno(\"Go on?\");\n"));
    PutParty(Keep(), 12, 10, 0);
    ASSERT_TRUE(UseUntilMessage()) << "no question";
    m_pFrame->SetActivePosition(15, kCorridorY);
    bool bShown = false;
    testing_support::WhenModal<CMapObjectPropertiesDlg>(
        [&](CMapObjectPropertiesDlg* pDlg)
        {
            bShown = pDlg->m_pObject == Object("demo_door");
            pDlg->accept();
        });
    m_pFrame->EditPlacedObject(-1);
    ASSERT_TRUE(bShown) << "the dialog did not show the door";
    EXPECT_TRUE(AnswerAndSeeAMessage()) << "the lever's script does not go on with the answer";
    AnswerMessages();
}

// The scripts manager that the designer opens on map object scripts and leaves with Cancel and Ok leaves
// play as it was: the question that play waits to have answered is answered by the script that asked.
TEST_F(DesignedPosition, AQuestionOfPlayIsAnsweredByTheScriptThatAskedAfterTheScriptsManager)
{
    // The scripts manager's "Show:" combo and its "Add" button.
    constexpr int kShowId = 1096;
    constexpr int kAddId = 1488;
    ASSERT_NO_FATAL_FAILURE(
        GiveScript(Object("demo_lever"), "demo_asking",
                   "if (answer() == 1) message(\"Done.\"); else questionyesno(\"Go on?\");\n"));
    PutParty(Keep(), 12, 10, 0);
    ASSERT_TRUE(UseUntilMessage()) << "no question";
    using testing_support::ModalScript;
    ModalScript steps({{"CManageScriptsDlg",
                        [](QDialog* pDlg)
                        {
                            auto* pShow = testing_support::Ctl<QComboBox>(pDlg, kShowId);
                            pShow->setCurrentIndex(pShow->findText("mapobj"));
                            ModalScript::Press(pDlg, kAddId);
                        }},
                       {"CScriptDlg", [](QDialog* pDlg) { pDlg->reject(); }},
                       {"CManageScriptsDlg", [](QDialog* pDlg) { ModalScript::Accept(pDlg); }}});
    m_pFrame->OnManageScripts();
    ASSERT_TRUE(steps.Done());
    EXPECT_TRUE(AnswerAndSeeAMessage()) << "the lever's script does not go on with the answer";
    AnswerMessages();
}

} // namespace
