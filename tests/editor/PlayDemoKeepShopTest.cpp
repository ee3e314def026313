// The starter kit's keeper played through the editor's main window: talking to him opens the conversation
// in the test player dialog, "Buy/sell" opens his shop, the loaf bought lands in the backpack; the play
// screen's inventory drops it on the party's cell and takes it back; a saved game brings the same
// inventory back.
#include "editor/MainFrame.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/game/GameScreens.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/ShopScreen.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/World.h"
#include "fuzz/PlayInputs.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalScript.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using testing_support::ModalScript;

namespace
{

constexpr int kWest = 90;
// The keeper stands at (11, 11) in room A; the party talks to him from the cell east of him.
constexpr int kTalkX = 12;
constexpr int kTalkY = 11;
// A city door placed in the keep's north wall, which the party uses from the cell south of it.
constexpr int kNorth = 0;
constexpr int kDoorX = 13;
constexpr int kDoorY = 9;
constexpr const char* kLoaf = "demo_loaf";

// Layout keys and commands of the player screens.
constexpr uint32_t kBuySellCommand = 0x5000;
constexpr uint32_t kGoodbyeCommand = 0x5600;
constexpr uint32_t kFirstTopicCommand = 0x1000;
constexpr int kShopBuyKey = 529;
constexpr int kShopExitKey = 531;
constexpr int kInventoryCommand = 36;
constexpr int kGridKey = 274;
constexpr int kTakeKey = 306;
constexpr int kDropKey = 307;
constexpr int kCloseKey = 330;

class PlayDemoKeepShop : public testing_support::DemoPlayFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoKeepShop() : ScreenTaps(m_pGame) {}

    void SetUp() override
    {
        DemoPlayFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(m_pGame->m_pSaveManager, nullptr);
        // Every purchase goes through at once, without the Yes/No confirmation.
        m_pGame->m_Prefs.m_nBuySellConfirmation = 0;
    }

    // What the talk with the keeper showed, step by step.
    struct Talk
    {
        bool bConversation = false;
        bool bTopics = false;
        bool bShop = false;
        int nStock = -1;
        int32_t nPrice = -1;
        bool bBought = false;
        bool bBack = false;
    };

    // In the test player dialog: the conversation with its services, topic and Goodbye; the "Chest" topic;
    // "Buy/sell" to the shop, the loaf bought, the shop's exit back to the conversation; Goodbye ends the
    // dialog (or, when a step failed, the dialog's own Ok).
    void TalkAndBuy(CTestPlayerDlg* pDlg, Talk& talk)
    {
        talk.bConversation = RunUntil([&] { return IsCurrent(kScreenConversation); });
        talk.bTopics = talk.bConversation &&
                       RunUntil([&] { return ByCommand(kBuySellCommand) != nullptr; }) &&
                       ByCommand(kFirstTopicCommand) && ByCommand(kGoodbyeCommand);
        // The keeper answers; the topic area comes back once his words are out.
        Tap(ByCommand(kFirstTopicCommand));
        NextTicks(30);
        RunUntil([&] { return ByCommand(kBuySellCommand) != nullptr; });
        talk.bShop = Tap(ByCommand(kBuySellCommand)) && RunUntil([&] { return IsCurrent(kScreenShop); });
        if (talk.bShop)
        {
            auto* pShop = static_cast<CShopScreen*>(Current());
            const CItemType* pLoaf = m_pGame->m_ItemTypeTable.FindItemType(kLoaf);
            talk.nStock = pShop->m_pStock && pLoaf ? pShop->m_pStock->CountItemsOfType(pLoaf) : -1;
            if (pShop->m_grid.m_cells.GetCount() > 0)
                talk.nPrice = pShop->m_grid.m_cells.GetAt(0)->m_nValue;
            talk.bBought = TapCellOf(kGridKey, kLoaf) && Tap(ByKey(kShopBuyKey)) &&
                           RunUntil([&] { return Loaves() == 1; });
            NextTicks();
            talk.bBack = Tap(ByKey(kShopExitKey)) && RunUntil([&] { return IsCurrent(kScreenConversation); });
        }
        NextTicks();
        if (!Tap(ByCommand(kGoodbyeCommand)) ||
            !RunUntil([&] { return QApplication::activeModalWidget() != pDlg; }))
            pDlg->OnOK();
    }

    int Loaves() const { return m_pGame->GetPlayer()->CountItems(kLoaf); }

    // The party uses what is ahead, by a click where the view draws it in the test view, until the
    // script's dialog has come and gone. A press that comes while the play screen is busy is dropped:
    // clicked again. A press that play takes keeps it busy until the dialog has run.
    void UseUntilTheDialogHasRun(const ModalScript& script)
    {
        for (int i = 0; i < 5 && !script.Done(); ++i)
        {
            RunUntil([&] { return !m_pScreen->IsBusy(); });
            if (script.Done())
                break;
            ASSERT_TRUE(play_inputs::Click(*m_pFrame, WhereToUseAhead()))
                << "the test view does not show play";
            // Play waits meanwhile for the talk that the press asked for.
            RunUntil([&] { return script.Done() || (!m_pScreen->IsBusy() && !m_pFrame->m_bTestPaused); });
        }
        ASSERT_TRUE(RunUntil([&] { return script.Done(); })) << "no dialog opened";
        ASSERT_TRUE(RunUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    }

    // Where the view draws the person or the thing ahead; else the middle of the view above the floor line,
    // where a press uses what is ahead as well.
    QPoint WhereToUseAhead() const
    {
        for (const play_inputs::Ahead thing : {play_inputs::Ahead::Creature, play_inputs::Ahead::MapObject})
        {
            if (const std::optional<QPoint> point = play_inputs::WhereDrawnAhead(*m_pScreen, thing))
                return *point;
        }
        const CViewDescriptor& view = m_pScreen->m_view;
        return QPoint(view.m_nViewX + view.m_nViewWidth / 2 - 1, view.m_nViewY + view.m_nViewHeight / 3);
    }

    // A way to end the talk that the test player dialog shows.
    using TalkEnd = std::function<void(CTestPlayerDlg*)>;
    // Goodbye in the topic area; the dialog's own Ok when Goodbye does not end it.
    TalkEnd Goodbye()
    {
        return [this](CTestPlayerDlg* pDlg)
        {
            if (!Tap(ByCommand(kGoodbyeCommand)) ||
                !RunUntil([&] { return QApplication::activeModalWidget() != pDlg; }))
                pDlg->OnOK();
        };
    }

    // In the test player dialog of a talk: the conversation's city door mark, then the talk ends.
    int DoorMarkThenEnd(CTestPlayerDlg* pDlg, const TalkEnd& end)
    {
        const bool bConversation = RunUntil([&] { return IsCurrent(kScreenConversation); }) &&
                                   RunUntil([&] { return ByCommand(kGoodbyeCommand) != nullptr; });
        const int nMark = m_pGame->m_pConversationScreen->m_bCityDoor;
        m_nServicesDoorMark = m_pGame->m_pNpcServicesScreen->m_bCityDoor;
        NextTicks();
        if (bConversation)
            end(pDlg);
        else
            pDlg->OnOK();
        return nMark;
    }
    int m_nServicesDoorMark = -1;

    // From the cell of the keep, facing the way given, the party uses what is ahead: the conversation's
    // city door mark in the talk that opens, then the talk ends (by Goodbye unless said otherwise).
    void UseAndGoodbye(int x, int y, int nFacing, int& nMark, TalkEnd end = {})
    {
        if (!end)
            end = Goodbye();
        PutPartyWithEnter(m_pKeep, x, y, nFacing);
        NextTicks();
        ModalScript script({{"CTestPlayerDlg", [&](QDialog* pDlg)
                             { nMark = DoorMarkThenEnd(static_cast<CTestPlayerDlg*>(pDlg), end); }}});
        UseUntilTheDialogHasRun(script);
    }

    // A city door in the keep's north wall, south of the cell given, that answers with the keeper, open day
    // and night.
    void PlaceCityDoorToTheKeeper(int x, int y)
    {
        constexpr int kSouthFace = 2;
        CMapObjectType* pDoorType = m_pGame->m_MapObjectTypes.CreateType(kKindCityDoor, false);
        ASSERT_NE(pDoorType, nullptr);
        pDoorType->GetId().SetName("demo_citydoor");
        // The events the kind takes, as a loaded type has them.
        pDoorType->m_nEventMask =
            static_cast<uint16_t>(m_pGame->m_MapObjectTypes.GetKindInfo(kKindCityDoor).m_nEventMask);
        m_pGame->m_MapObjectTypes.AddType(pDoorType);
        CMapObject* pDoor = m_pKeep->CreateMapObject(kObjectClassObject, x, y);
        ASSERT_NE(pDoor, nullptr);
        pDoor->SetTarget("demo_keeper");
        CMapCell* pWall = m_pKeep->GetCell(x, y);
        pWall->m_pWalls[kSouthFace] = pDoorType;
        pWall->m_faceObjects[kSouthFace] = pDoor->m_nId;
        m_pGame->m_npcTypes.FindById("demo_keeper")->m_nOpenHours = kNpcOpenByDay | kNpcOpenByNight;
    }

    // The backpack as the type ids of its stacks, sorted, with the gold.
    std::vector<std::string> Inventory() const
    {
        const CPlayer* pPlayer = m_pGame->GetPlayer();
        std::vector<std::string> ids;
        for (int i = 0; i < pPlayer->m_backpack.GetItemCount(); ++i)
        {
            const CItem* pItem = pPlayer->m_backpack.GetItem(i);
            ids.push_back(pItem && pItem->m_pType ? pItem->m_pType->GetId().GetName() : "?");
        }
        std::sort(ids.begin(), ids.end());
        ids.push_back("gold " + std::to_string(pPlayer->m_nGold));
        return ids;
    }

    // Saves into the slot, spoils the backpack, loads the slot: the backpack is back as it was.
    void ExpectSaveKeepsInventory(unsigned nSlot)
    {
        const std::vector<std::string> saved = Inventory();
        ASSERT_EQ(m_pGame->m_pSaveManager->SaveGame(nSlot), 1);
        m_pGame->GetPlayer()->AddItems("base_waterskin", 2, 0);
        m_pGame->GetPlayer()->RemoveItems(kLoaf, Loaves(), 0);
        m_pGame->GetPlayer()->m_nGold += 7;
        ASSERT_NE(Inventory(), saved);
        ASSERT_EQ(m_pGame->m_pSaveManager->LoadGame(nSlot), 1);
        EXPECT_EQ(Inventory(), saved) << "slot " << nSlot;
    }
};

TEST_F(PlayDemoKeepShop, BuyALoafFromTheKeeperDropItAndTakeItBackAcrossSavedGames)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    ASSERT_NE(pPlayer, nullptr);
    pPlayer->m_nGold = 20;
    ASSERT_EQ(Loaves(), 0);
    PutPartyWithEnter(m_pKeep, kTalkX, kTalkY, kWest);
    NextTicks();

    // Talking to the keeper opens the conversation in the test player dialog.
    Talk talk;
    ModalScript script(
        {{"CTestPlayerDlg", [&](QDialog* pDlg) { TalkAndBuy(static_cast<CTestPlayerDlg*>(pDlg), talk); }}});
    ASSERT_NO_FATAL_FAILURE(UseUntilTheDialogHasRun(script)) << "talking to the keeper";
    EXPECT_TRUE(talk.bConversation) << "the dialog does not show the conversation";
    EXPECT_TRUE(talk.bTopics) << "no Buy/sell, topics or Goodbye in the topic area";
    ASSERT_TRUE(talk.bShop) << "Buy/sell does not open the shop";
    EXPECT_EQ(talk.nStock, 1) << "the keeper's stock is one loaf";
    ASSERT_TRUE(talk.bBought) << "the loaf was not bought";
    EXPECT_GT(talk.nPrice, 0);
    EXPECT_EQ(pPlayer->m_nGold, static_cast<uint32_t>(20 - talk.nPrice));
    EXPECT_TRUE(talk.bBack) << "the shop's exit does not return to the conversation";
    EXPECT_TRUE(IsCurrent(kScreenMainGame)) << "play goes on after the dialog";
    ASSERT_NO_FATAL_FAILURE(ExpectSaveKeepsInventory(1));
    ASSERT_EQ(Loaves(), 1);

    // The play screen's inventory shows the backpack: drop the loaf onto the party's cell, take it back.
    const int nSwitch = m_pScreen->OnCommand(kInventoryCommand);
    ASSERT_EQ(nSwitch, static_cast<int>(kScreenInventory));
    m_pGame->SwitchScreen(static_cast<uint32_t>(nSwitch));
    ASSERT_TRUE(RunUntil([&] { return IsCurrent(kScreenInventory); }));
    auto* pInventory = static_cast<CInventoryScreen*>(Current());
    ASSERT_NE(pInventory->m_pContainer, nullptr) << "no pile on the party's cell";
    const CItemType* pLoafType = m_pGame->m_ItemTypeTable.FindItemType(kLoaf);
    ASSERT_TRUE(TapCellOf(kGridKey, kLoaf)) << "the backpack grid does not show the loaf";
    ASSERT_TRUE(Tap(ByKey(kDropKey)));
    ASSERT_TRUE(RunUntil([&] { return Loaves() == 0; })) << "the loaf was not dropped";
    EXPECT_EQ(pInventory->m_pContainer->CountItemsOfType(pLoafType), 1);

    // Take: the first press shows the pile, the second takes the selected loaf.
    ASSERT_TRUE(Tap(ByKey(kTakeKey)));
    ASSERT_TRUE(RunUntil([&] { return pInventory->m_bPileView == 1; }));
    ASSERT_TRUE(TapCellOf(kGridKey, kLoaf)) << "the pile's grid does not show the loaf";
    ASSERT_TRUE(Tap(ByKey(kTakeKey)));
    ASSERT_TRUE(RunUntil([&] { return Loaves() == 1; })) << "the loaf was not taken back";
    EXPECT_EQ(pInventory->m_pContainer->CountItemsOfType(pLoafType), 0);
    ASSERT_TRUE(Tap(ByKey(kCloseKey)));
    ASSERT_TRUE(RunUntil([&] { return IsCurrent(kScreenMainGame); })) << "the inventory does not close";
    ASSERT_NO_FATAL_FAILURE(ExpectSaveKeepsInventory(2));
    EXPECT_EQ(Loaves(), 1);
}

// A city door in the keep's north wall answers with the keeper. The talk behind it is a door talk while it
// runs (play marks it before the talk starts, as the game does) and the mark ends with it: a plain talk with
// the keeper afterwards is no door talk.
TEST_F(PlayDemoKeepShop, ATalkBehindACityDoorIsADoorTalkAndTheMarkEndsWithIt)
{
    ASSERT_NO_FATAL_FAILURE(PlaceCityDoorToTheKeeper(kDoorX, kDoorY));
    m_pFrame->SetActiveMap(m_pKeep, true);
    int nDoorTalkMark = -1;
    ASSERT_NO_FATAL_FAILURE(UseAndGoodbye(kDoorX, kDoorY + 1, kNorth, nDoorTalkMark)) << "using the city door";
    EXPECT_EQ(nDoorTalkMark, 1) << "the talk behind the door is no door talk";
    EXPECT_EQ(m_nServicesDoorMark, 1) << "the services of the talk are no door visit";
    EXPECT_EQ(m_pGame->m_pConversationScreen->m_bCityDoor, 0) << "the door mark outlives the talk";

    int nPlainTalkMark = -1;
    ASSERT_NO_FATAL_FAILURE(UseAndGoodbye(kTalkX, kTalkY, kWest, nPlainTalkMark)) << "talking to the keeper";
    EXPECT_EQ(nPlainTalkMark, 0) << "a plain talk is taken for a door talk";
    EXPECT_TRUE(IsCurrent(kScreenMainGame)) << "play goes on after the dialog";
}

// However the talk behind a city door ends (the dialog's own Ok, Escape, its close box), the door marks of
// the conversation and the services end with it: a plain talk with the keeper afterwards is no door talk.
TEST_F(PlayDemoKeepShop, EveryWayOutOfTheTestPlayerDialogEndsTheDoorMarks)
{
    ASSERT_NO_FATAL_FAILURE(PlaceCityDoorToTheKeeper(kDoorX, kDoorY));
    m_pFrame->SetActiveMap(m_pKeep, true);
    const struct
    {
        const char* what;
        TalkEnd end;
    } cases[] = {
        {"the dialog's Ok",
         [](CTestPlayerDlg* pDlg) { ModalScript::Press(pDlg, test_player_dlg::kUpperOkId); }},
        {"Escape", [](CTestPlayerDlg* pDlg) { testing_support::PressKey(pDlg, Qt::Key_Escape); }},
        {"the close box", [](CTestPlayerDlg* pDlg) { pDlg->close(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int nDoorTalkMark = -1;
        ASSERT_NO_FATAL_FAILURE(UseAndGoodbye(kDoorX, kDoorY + 1, kNorth, nDoorTalkMark, c.end));
        EXPECT_EQ(nDoorTalkMark, 1) << "the talk behind the door is no door talk";
        EXPECT_EQ(m_pGame->m_pConversationScreen->m_bCityDoor, 0) << "the door mark outlives the talk";
        EXPECT_EQ(m_pGame->m_pNpcServicesScreen->m_bCityDoor, 0)
            << "the services' door mark outlives the talk";

        int nPlainTalkMark = -1;
        ASSERT_NO_FATAL_FAILURE(UseAndGoodbye(kTalkX, kTalkY, kWest, nPlainTalkMark));
        EXPECT_EQ(nPlainTalkMark, 0) << "a plain talk is taken for a door talk";
        EXPECT_EQ(m_nServicesDoorMark, 0);
    }
}

} // namespace
