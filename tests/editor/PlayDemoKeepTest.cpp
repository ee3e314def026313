// The starter kit's demo keep played as a game through the editor's main window: the lever opens the door,
// the corridor's trap springs, the cyclops falls to the party's blows, the chest's items show in the test
// player dialog and the stairs take the party down to the cellar.
#include "editor/MainFrame.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/AttributeTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/MapEditFixture.h"
#include "tests/support/ModalScript.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using testing_support::ModalScript;
using testing_support::PressKey;

namespace
{

constexpr int kNorth = 0;
constexpr int kWest = 90;
constexpr int kSouth = 180;
constexpr int kEast = 270;
// The flag of a monster's object that its death sets.
constexpr uint8_t kMonsterObjectDead = 0x02;
// The longest the fight with the cyclops may last, in rounds of the party's blows.
constexpr int kFightTicks = 1000;

// The editor on the starter kit with the demo world open and its test-play timer driving the game.
class PlayDemoKeep : public testing_support::DemoPlayTickedFixture
{
protected:
    // A quarter turn by the turn keys, to the facing given.
    void TurnTo(int nFacing)
    {
        for (int i = 0; i < 6 && m_pScreen->m_facing != nFacing; ++i)
        {
            AnswerMessages();
            RunUntil([&] { return !m_pScreen->IsBusy() && IsStill(); });
            const int nLeft = (m_pScreen->m_facing + 90) % 360;
            PressKey(m_pFrame.get(), nLeft == nFacing ? Qt::Key_Q : Qt::Key_E);
            ASSERT_TRUE(RunUntil([&] { return IsStill(); }));
        }
        ASSERT_EQ(m_pScreen->m_facing, nFacing);
    }
    // Steps forward by the walk key; the party ends on the cell ahead.
    void StepTo(int x, int y)
    {
        // A key that comes while the screen is busy (a wound's flash, a closing popup) is dropped: it is
        // pressed again.
        bool bThere = false;
        for (int i = 0; i < 3 && !bThere; ++i)
        {
            AnswerMessages();
            RunUntil([&] { return !m_pScreen->IsBusy() && IsStill(); });
            PressKey(m_pFrame.get(), Qt::Key_W);
            bThere = RunUntil([&] { return IsStill() && At(x, y); }, 2000);
        }
        ASSERT_TRUE(bThere) << "stuck at (" << m_pScreen->m_playerX << ", " << m_pScreen->m_playerY
                            << ") on the way to (" << x << ", " << y << ")" << Debug();
    }
    std::string Debug() const
    {
        std::string text = " popup " + std::to_string(m_pScreen->m_popupState) + " form " +
                           std::to_string(m_pScreen->m_popupForm != nullptr) + " busy " +
                           std::to_string(const_cast<CMainGameScreen*>(m_pScreen)->IsBusy());
        if (const CMonsterInstance* p = Cyclops())
            text += " cyclops at " + std::to_string(p->m_nX) + "," + std::to_string(p->m_nY) + " hp " +
                    std::to_string(p->m_nHp);
        return text;
    }
    // Walks a straight line of cells facing the way given.
    void Walk(int nFacing, int nSteps)
    {
        TurnTo(nFacing);
        for (int i = 0; i < nSteps && !HasFatalFailure(); ++i)
        {
            const int dx = nFacing == kEast ? 1 : nFacing == kWest ? -1 : 0;
            const int dy = nFacing == kSouth ? 1 : nFacing == kNorth ? -1 : 0;
            StepTo(m_pScreen->m_playerX + dx, m_pScreen->m_playerY + dy);
        }
    }

    // The party at (12, 12) facing east, and the type placed by the editor in the cell ahead of it; that
    // cell, null when there is none.
    CMapCell* PlaceAheadOfTheParty(CMapObjectType* pType, int& x, int& y)
    {
        PutParty(m_pKeep, 12, 12, kEast);
        NextTicks();
        int nSide = -1;
        CMapArea* pMap = nullptr;
        if (!m_pScreen->GetFacingCell(-1, x, y, nSide, pMap))
            return nullptr;
        m_pFrame->SetActivePosition(x, y);
        m_pFrame->SelectTypeOfPart(pType, nullptr, nullptr, -1);
        m_pFrame->PlaceSelectedType();
        return m_pKeep->GetCell(x, y);
    }
    CMapObject* Object(const char* pId) const
    {
        CMapArea* pMap = nullptr;
        return m_pFrame->m_pWorld->FindMapObject(pId, pMap);
    }
    // The cyclops while it lives: its object keeps the monster's death.
    const CMonsterInstance* Cyclops() const
    {
        const CMapObject* pObject = Object("demo_cyclops");
        if (!pObject || (pObject->m_nFlags & kMonsterObjectDead))
            return nullptr;
        for (int i = 0; i < m_pKeep->m_Monsters.GetCount(); ++i)
        {
            const CMonsterInstance* pMonster = m_pKeep->m_Monsters.GetAt(i);
            if (pMonster->m_nLinkedObject == pObject->m_nId)
                return pMonster;
        }
        return nullptr;
    }
};

TEST_F(PlayDemoKeep, LeverDoorTrapCyclopsChestAndStairsToTheCellar)
{
    CPlayer* pPlayer = m_pFrame->m_pGame->GetPlayer();
    ASSERT_NE(pPlayer, nullptr);
    PutParty(m_pKeep, 12, 10, kNorth);
    NextTicks();

    // The lever on the north wall: its script says so in a message box and opens the door.
    CMapObject* pDoor = Object("demo_door");
    ASSERT_NE(pDoor, nullptr);
    ASSERT_NE(pDoor->m_nFlags & kObjectOff, 0) << "the door starts shut";
    m_pFrame->SendTestKey(kKeyUse);
    ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_popupForm != nullptr; })) << "no message from the lever";
    AnswerMessages();
    EXPECT_EQ(m_pScreen->m_popupForm, nullptr);
    ASSERT_TRUE(RunUntil([&] { return (pDoor->m_nFlags & (kObjectOff | kObjectMoving)) == 0; }))
        << "the door does not open";

    // Round the keeper and east through the door to the cell before the trap.
    Walk(kEast, 2);
    Walk(kSouth, 2);
    ASSERT_TRUE(At(14, 12));
    Walk(kEast, 3);
    ASSERT_FALSE(HasFatalFailure());

    // The spikes hurt the player: 10 less the armour class, or a graze.
    const int nHpBefore = pPlayer->m_nHp;
    StepTo(18, 12);
    ASSERT_FALSE(HasFatalFailure());
    if (pPlayer->GetArmorClass() < 10)
        EXPECT_EQ(pPlayer->m_nHp, nHpBefore - (10 - pPlayer->GetArmorClass()));
    else
        EXPECT_LE(pPlayer->m_nHp, nHpBefore);
    AnswerMessages();

    // On into room B until the cyclops stands in the way, then strike until it falls.
    for (int x = 19; x <= 22 && Cyclops(); ++x)
    {
        const CMonsterInstance* pCyclops = Cyclops();
        if (pCyclops && pCyclops->m_nX == x && pCyclops->m_nY == 12)
            break;
        StepTo(x, 12);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_NE(Cyclops(), nullptr) << "the keep has no living cyclops";
    // Bare fists of an average party do not get through the cyclops's hide: the party is made as strong and
    // quick as the test player dialog allows, and keeps its hit points through the fight.
    pPlayer->m_attributeBase[kAttributeStrength] = 50;
    pPlayer->m_attributeBase[kAttributeDexterity] = 50;
    int nStrikes = 0;
    for (int nTicks = 0; Cyclops() && nTicks < kFightTicks; ++nTicks)
    {
        pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
        AnswerMessages();
        const CMonsterInstance* pCyclops = Cyclops();
        const int dx = pCyclops->m_nX - m_pScreen->m_playerX;
        const int dy = pCyclops->m_nY - m_pScreen->m_playerY;
        if (std::abs(dx) + std::abs(dy) == 1)
        {
            TurnTo(dx == 1 ? kEast : dx == -1 ? kWest : dy == 1 ? kSouth : kNorth);
            ASSERT_FALSE(HasFatalFailure());
            if (!m_pScreen->IsBusy())
            {
                m_pFrame->SendTestKey(kKeyAttack);
                ++nStrikes;
            }
        }
        else if (!m_pScreen->IsBusy() && IsStill())
        {
            // A wounded cyclops draws back: the party goes after it.
            TurnTo(std::abs(dx) >= std::abs(dy) ? (dx > 0 ? kEast : kWest) : (dy > 0 ? kSouth : kNorth));
            ASSERT_FALSE(HasFatalFailure());
            PressKey(m_pFrame.get(), Qt::Key_W);
        }
        NextTicks();
    }
    EXPECT_EQ(Cyclops(), nullptr) << "the cyclops still stands after " << nStrikes << " strikes, party at ("
                                  << m_pScreen->m_playerX << ", " << m_pScreen->m_playerY << ")" << Debug();
    AnswerMessages();
    ASSERT_FALSE(HasFatalFailure());

    // The chest against room B's south wall: its items in the test player dialog, the scroll among them.
    std::vector<std::string> shown;
    bool bItemList = false;
    // The cyclops may have come down the corridor to meet the party: on east into room B (from x 21).
    constexpr int kRoomBFirstX = 21;
    for (int x = m_pScreen->m_playerX + 1; x <= kRoomBFirstX; ++x)
    {
        StepTo(x, 12);
        ASSERT_FALSE(HasFatalFailure());
    }
    // To (23, 14), facing the chest.
    const int nRoomBX = m_pScreen->m_playerX;
    Walk(kSouth, 2);
    ASSERT_FALSE(HasFatalFailure());
    Walk(kEast, 23 - nRoomBX);
    ASSERT_FALSE(HasFatalFailure());
    TurnTo(kSouth);
    // The dialog's answer waits from here: the walk before may take long on a busy machine.
    ModalScript script({{"CTestPlayerDlg", [&](QDialog* pDlg)
                         {
                             auto* pPlayerDlg = static_cast<CTestPlayerDlg*>(pDlg);
                             bItemList =
                                 pPlayerDlg->m_pItemPile != nullptr && pPlayerDlg->m_pNpcType == nullptr;
                             // The chest's automatic list has become items once it was opened.
                             if (const CItemPile* pPile = pPlayerDlg->m_pItemPile)
                             {
                                 for (int i = 0; i < pPile->GetItemCount(); ++i)
                                 {
                                     if (const CItemType* pType = pPile->GetItem(i)->m_pType)
                                         shown.emplace_back(pType->GetId().GetName());
                                 }
                             }
                             pPlayerDlg->OnOK();
                         }}});
    m_pFrame->SendTestKey(kKeyUse);
    ASSERT_TRUE(RunUntil([&] { return script.Done(); })) << "the chest's items were not shown";
    EXPECT_TRUE(bItemList);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "base_sparkscroll"), shown.end());
    EXPECT_EQ(m_pFrame->m_pGame->m_pCurrentScreen, m_pScreen) << "play goes on after the dialog";
    AnswerMessages();

    // Back west along the corridor to the stairs in room A's west wall; using them goes down to the
    // cellar, where the party stands before the stairs up, facing east.
    // Round the fallen cyclops's cell.
    Walk(kWest, 1);
    Walk(kNorth, 2);
    Walk(kWest, 12);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(At(10, 12));
    pPlayer->SetHp(pPlayer->GetMaxHp(), 0);
    AnswerMessages();
    m_pFrame->SendTestKey(kKeyUse);
    ASSERT_TRUE(RunUntil(
        [&]
        { return m_pFrame->m_pMap && std::string(m_pFrame->m_pMap->GetId().GetName()) == "demo_cellar"; }))
        << "still on " << (m_pFrame->m_pMap ? m_pFrame->m_pMap->GetId().GetName() : "no map");
    EXPECT_EQ(m_pFrame->m_pWorld->GetCurrentMap(), m_pFrame->m_pMap);
    EXPECT_TRUE(At(10, 12));
    EXPECT_EQ(m_pScreen->m_facing, kEast);
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
}

// A question too long for one box: the use key turns its pages without answering, and the yes after the
// last page reaches the lever's script.
TEST_F(PlayDemoKeep, ALongQuestionPagesOnTheUseKeyAndItsYesReachesTheScript)
{
    std::string question;
    for (int i = 0; i < 30; ++i)
        question += "The ledger runs on. ";
    const std::string source =
        "if (answer() == 1) message(\"Done.\"); else questionyesno(\"" + question + "Go on?\");\n";
    ASSERT_NO_FATAL_FAILURE(GiveScript(Object("demo_lever"), "demo_asking", source.c_str()));
    PutParty(m_pKeep, 12, 10, kNorth);
    ASSERT_TRUE(UseUntilMessage()) << "no question";
    auto box = [this] { return dynamic_cast<CMessageBoxForm*>(m_pScreen->m_popupForm); };
    ASSERT_NE(box(), nullptr);
    NextTicks();
    const CGameTextButton& more = box()->m_buttons[4];
    const CGameTextButton& yes = box()->m_buttons[2];
    ASSERT_TRUE(more.IsVisible()) << "the question fits one box";
    EXPECT_FALSE(yes.IsVisible());
    for (int i = 0; i < 5 && box() && more.IsVisible(); ++i)
    {
        m_pFrame->SendTestKey(kKeyUse);
        NextTicks();
    }
    ASSERT_NE(box(), nullptr) << "paging closed the question";
    EXPECT_TRUE(yes.IsVisible());
    EXPECT_TRUE(AnswerAndSeeAMessage()) << "the yes did not reach the script";
    AnswerMessages();
    EXPECT_EQ(m_pScreen->m_popupState, kPopupNone);
}

// A type made in the editor answers its kind's events in test play at once, before the world has been saved
// or read again: a new flower placed ahead of the party is picked by the use key and Reset puts it back.
TEST_F(PlayDemoKeep, AFlowerTypeMadeInTheEditorIsPickedInPlayBeforeAnySave)
{
    std::string picture;
    for (int i = 0; i < m_pGame->m_MapObjectTypes.GetCount() && picture.empty(); ++i)
    {
        const CMapObjectType* pType = m_pGame->m_MapObjectTypes.GetAt(i);
        if (pType->GetPictureName(0) && pType->GetPictureIndex(0))
            picture = pType->GetPictureName(0);
    }
    const CItemType* pIngredient = nullptr;
    for (int i = 0; i < m_pGame->m_ItemTypeTable.GetItemTypeCount() && !pIngredient; ++i)
    {
        const CItemType* pItemType = m_pGame->m_ItemTypeTable.GetItemTypeAt(i);
        const char* pPalette = pItemType->GetInventoryPalette();
        if (pItemType->m_nCategory == kItemCategoryIngredient && pItemType->GetBaseType() &&
            !(pPalette && pPalette[0]))
            pIngredient = pItemType;
    }
    ASSERT_FALSE(picture.empty());
    ASSERT_NE(pIngredient, nullptr);
    // A flower of two pictures, as the type dialog makes it, whose ingredient is that item type.
    CMapObjectType* pFlower =
        testing_support::AddMapObjectType(*m_pGame, kKindFlower, "demo_bluebell", "Bluebell");
    while (pFlower->GetPictureSlotCount() < 2)
        pFlower->AddPictureSlot(new CPictureName);
    pFlower->SetPictureName(0, picture.c_str());
    pFlower->SetPictureName(1, picture.c_str());
    pFlower->m_pSecondTypeId = StrDup(pIngredient->GetBaseType());
    m_pGame->RebuildPictureIndexes();
    ASSERT_EQ(pFlower->FindIngredientItem(nullptr), pIngredient);

    int x = 0;
    int y = 0;
    ASSERT_NE(PlaceAheadOfTheParty(pFlower, x, y), nullptr);
    CMapObject* pObject = m_pKeep->FindMapObject(m_pKeep->GetCell(x, y)->m_nBlockObject);
    ASSERT_NE(pObject, nullptr);

    const char* pId = pIngredient->GetId().GetName();
    const int nBefore = m_pGame->GetPlayer()->CountItems(pId);
    ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); }));
    m_pFrame->SendTestKey(kKeyUse);
    EXPECT_TRUE(RunUntil([&] { return (pObject->m_nFlags & kObjectOff) != 0; }, 1000)) << "not picked";
    EXPECT_EQ(m_pGame->GetPlayer()->CountItems(pId), nBefore + 1);

    m_pFrame->OnTestReset();
    pObject = m_pKeep->FindMapObject(m_pKeep->GetCell(x, y)->m_nBlockObject);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->m_nFlags & kObjectOff, 0);
}

// A block of a type made in the editor, with an object that the designer gave a target, in front of the
// party: the use key moves the party to the target only when the type may move the player.
TEST_F(PlayDemoKeep, ABlockMovesThePartyToItsTargetOnlyWhenItMayMoveThePlayer)
{
    const CMapObject* pLever = Object("demo_lever");
    ASSERT_NE(pLever, nullptr);
    struct Case
    {
        int nKind;
        uint16_t nFlags;
        bool bMoves;
    };
    const Case cases[] = {{kKindBlock, kTypeFlagMovesPlayer, true},
                          {kKindBlock, 0, false},
                          {kKindBlockHigh, kTypeFlagMovesPlayer | kTypeFlagBlocksMovement, true}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n);
        const std::string id = "demo_statue" + std::to_string(n++);
        CMapObjectType* pType = testing_support::AddMapObjectType(*m_pGame, c.nKind, id.c_str(), "Statue");
        pType->m_nTypeFlags = c.nFlags;
        m_pFrame->OnTestReset();
        int x = 0;
        int y = 0;
        CMapCell* pCell = PlaceAheadOfTheParty(pType, x, y);
        ASSERT_NE(pCell, nullptr);
        ASSERT_EQ(pCell->m_pBlock, pType);
        // A block has no automatic object: it gets one as the properties dialog makes it.
        m_pFrame->BeginDesignEdit();
        CMapObject* pObject = m_pKeep->CreateMapObject(kObjectClassObject, x, y);
        ASSERT_NE(pObject, nullptr);
        pType->InitAutoObject(pObject);
        pObject->SetTarget("demo_lever");
        pCell->m_nBlockObject = pObject->m_nId;
        m_pFrame->TakeDesignEdits();

        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy() && IsStill(); }));
        m_pFrame->SendTestKey(kKeyUse);
        NextTicks();
        if (c.bMoves)
            EXPECT_TRUE(RunUntil([&] { return At(pLever->m_nX, pLever->m_nY); }, 1000));
        else
            EXPECT_TRUE(At(12, 12));
    }
}

} // namespace
