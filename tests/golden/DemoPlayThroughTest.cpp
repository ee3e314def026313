// The starter kit's demo world played through in the editor as a designer plays it: the keep, its cellar and
// the town, the player's screens reached from there, and a save and a load through the front end. Keys go to
// the main window, mouse presses to the window that shows the game, at the places where what they reach is
// drawn; a click on a person or on a pile opens the talk or the item list in the test player dialog, as play
// routes it, and the dialog's own Ok ends it. The game runs on the test's ticks. The engine reports nothing
// on the way, and every screen and form met is compared with its reference picture.
#include "editor/MainFrame.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Surface.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/cards/CardGameScreen.h"
#include "engine/screens/cards/CardRules.h"
#include "engine/screens/cards/CardSetupForm.h"
#include "engine/screens/front/LoadSaveScreen.h"
#include "engine/screens/front/MainMenuScreen.h"
#include "engine/screens/front/SceneScreen.h"
#include "engine/screens/player/AlchemyForm.h"
#include "engine/screens/player/BookForm.h"
#include "engine/screens/player/ConversationScreen.h"
#include "engine/screens/player/EnchantItemForm.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/LockPickForm.h"
#include "engine/screens/player/NpcServicesScreen.h"
#include "engine/screens/player/RepairForm.h"
#include "engine/screens/player/RestForm.h"
#include "engine/screens/player/ShopScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/screens/player/SmithRepairForm.h"
#include "engine/screens/player/TrainingForm.h"
#include "engine/ui/ButtonWidgets.h"
#include "engine/ui/LabelWidgets.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/MessageBoxForm.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/World.h"
#include "fuzz/PlayInputs.h"
#include "platform/Clock.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/golden/GoldenImage.h"
#include "tests/support/PartyKeys.h"
#include "tests/support/ShownForms.h"
#include "tests/support/TextFitChecks.h"
#include "tools/kit/Kit.h"

#include <QApplication>
#include <QDialog>
#include <QPoint>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using testing_support::CommandOf;
using testing_support::FindCommand;

constexpr int kNorth = 0;
constexpr int kWest = 90;
constexpr int kSouth = 180;
constexpr int kEast = 270;

// A surface map sits at this offset in the play screen's window.
constexpr int kSurfaceWindowOffset = 7;
// Event loop rounds that a talk play has started may take to open its dialog.
constexpr int kTalkStartEvents = 100;
// The keep's spike trap lies in the corridor between the door and room B.
constexpr int kSpikeTrapX = 18;

// The game's tick is 50 ms; the waits give up after this long.
constexpr uint32_t kTickMs = 50;
constexpr int kWaitMs = 15000;

// Commands of the screens as their buttons send them.
constexpr uint16_t kInventoryTabItems = 325;
constexpr uint16_t kInventoryTabStatus = 326;
constexpr uint16_t kInventoryTabQuests = 327;
constexpr uint16_t kInventoryTabSpells = 328;
constexpr uint16_t kInventoryTake = 306;
constexpr uint16_t kInventoryDrop = 307;
constexpr uint16_t kInventoryAction = 309;
constexpr uint16_t kInventoryDollOn = 321;
constexpr uint16_t kInventoryDescriptionOn = 323;
constexpr uint16_t kInventoryClose = 330;
constexpr uint16_t kMainCommandInventory = 36;
constexpr uint16_t kMainCommandRest = 547;
constexpr uint16_t kEnchantOk = 25;
constexpr uint16_t kEnchantBack = 26;
constexpr uint16_t kEnchantAdd = 281;
constexpr uint16_t kMainMenuKey = 3007;
// The main window's buttons that strike and open the spell book.
constexpr int kHitButtonId = 1509;
constexpr int kSpellButtonId = 1510;
constexpr int kAttackMagicSkill = 10;
constexpr uint16_t kMessageBits = kMessageOk | kMessageContinue;
// A map object's lock level in its state word.
constexpr uint16_t kLockBits = 0x03C0;
constexpr int kLockShift = 6;

using Body = std::function<void()>;

class DemoPlayThrough : public testing_support::DemoPlayFixture
{
protected:
    void SetUp() override
    {
        DemoPlayFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(m_pGame->m_pSurface, nullptr);
        m_pGame->m_pRandom->Seed(20261215);
        // The game runs on the test's clock and its ticks: the window's own timer stays off.
        platform::SetVirtualClock(100000);
        m_pFrame->m_pTimer->stop();
        DebugHaltReset();
    }
    void TearDown() override
    {
        platform::StopVirtualClock();
        DebugHaltReset();
        DemoPlayFixture::TearDown();
    }

    // ---- time ----

    // One tick of the game as the window that shows it gives it, the clock on by the tick.
    void Tick()
    {
        platform::AdvanceVirtualClock(kTickMs);
        if (m_pDialog && !g_pTestPlayerDlg)
            m_pGame->OnTimer();
        else if (g_pTestPlayerDlg)
            g_pTestPlayerDlg->OnTimer();
        else
            m_pFrame->OnTimer(0);
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    // Ticks until the condition holds; fails the test when it does not within the wait.
    bool TickUntil(const std::function<bool()>& condition, const char* pWhat)
    {
        for (int nWaited = 0; nWaited < kWaitMs; nWaited += static_cast<int>(kTickMs))
        {
            if (condition())
                return true;
            Tick();
        }
        ADD_FAILURE() << "waited in vain for " << pWhat;
        return false;
    }
    bool IsStill() const { return !m_pScreen->m_moving && !m_pScreen->m_turning; }
    bool IsPlaying()
    {
        return m_pGame->m_pCurrentScreen == m_pScreen && !m_pScreen->IsBusy();
    }

    // ---- the main window ----

    // The party put on the map's cell from the editor's map (Enter on the active cell).
    void PutParty(const char* pMapId, int x, int y, int nFacing)
    {
        CMapArea* pMap = m_pFrame->m_pWorld->FindMap(pMapId);
        ASSERT_NE(pMap, nullptr) << pMapId;
        PutPartyWithEnter(pMap, x, y, nFacing);
        Ticks(2);
    }
    // A key of the main window (W, S, Q, E, A, D), then the ticks until the party stands still.
    void Key(int nKey)
    {
        testing_support::PressKey(m_pFrame.get(), nKey);
        Ticks(1);
        TickUntil([&] { return IsStill(); }, "the party to stand still");
    }
    // The play key as the main window gives it: the walk keys, or the side panel's buttons that strike and
    // open the spell book.
    void PlayKey(uint16_t nLogicalKey)
    {
        const struct
        {
            uint16_t nLogicalKey;
            int nKey;
        } keys[] = {{kKeyForward, Qt::Key_W},   {kKeyBack, Qt::Key_S},       {kKeyTurnLeft, Qt::Key_Q},
                    {kKeyTurnRight, Qt::Key_E}, {kKeyStrafeLeft, Qt::Key_A}, {kKeyStrafeRight, Qt::Key_D}};
        for (const auto& key : keys)
        {
            if (key.nLogicalKey == nLogicalKey)
            {
                testing_support::PressKey(m_pFrame.get(), key.nKey);
                return;
            }
        }
        const int nButton = nLogicalKey == kKeyAttack ? kHitButtonId : kSpellButtonId;
        EXPECT_TRUE(play_inputs::PressButton(*m_pFrame, nButton)) << "no button " << nButton << " to press";
    }
    void Walk(int nSteps)
    {
        for (int i = 0; i < nSteps; ++i)
            Key(Qt::Key_W);
    }
    // The window position of the party on the current map.
    int MapX() const { return m_pScreen->m_playerX - Offset(); }
    int MapY() const { return m_pScreen->m_playerY - Offset(); }
    int Offset() const { return m_pFrame->m_pMap && m_pFrame->m_pMap->IsSurface() ? kSurfaceWindowOffset : 0; }

    // A click at the surface point in the window that shows the game.
    void Press(QPoint point)
    {
        EXPECT_TRUE(play_inputs::Click(*m_pFrame, point))
            << "no window shows the game at " << point.x() << "," << point.y();
    }
    // A click on what the view draws of the thing ahead of the party: the person to talk to, the creature,
    // the chest, door, lever or shelf to use.
    void ClickAhead(play_inputs::Ahead thing)
    {
        const std::optional<QPoint> point = play_inputs::WhereDrawnAhead(*m_pScreen, thing);
        if (!point)
        {
            ADD_FAILURE() << "the view draws nothing of the kind " << static_cast<int>(thing) << " ahead";
            return;
        }
        Press(*point);
    }
    void UseAhead() { ClickAhead(play_inputs::Ahead::MapObject); }
    void TalkAhead() { ClickAhead(play_inputs::Ahead::Creature); }
    // A click low in the view, on the floor: shows the pile under the party.
    void ClickUnderParty() { Press(play_inputs::UnderParty(*m_pScreen)); }

    // ---- forms and their buttons ----

    // The form that takes the input now: the current screen, its popup, their modal children.
    CGameForm* TopForm() const
    {
        CGameForm* pForm = m_pGame->m_pCurrentScreen;
        if (pForm == m_pScreen && m_pScreen->m_popupForm)
            pForm = m_pScreen->m_popupForm;
        return testing_support::TopFormOf(pForm);
    }
    void Tap(const CGameWidget& widget) { Press(play_inputs::CentreOf(widget)); }
    // Taps the button of the top form that sends the command, as the player would; false when there is none.
    bool PressCommand(uint32_t nCommand)
    {
        CGameWidget* pWidget = FindCommand(TopForm(), nCommand);
        if (!pWidget)
        {
            ADD_FAILURE() << "no button sends " << nCommand << " on the form shown";
            return false;
        }
        Tap(*pWidget);
        Ticks(2);
        return true;
    }
    // The screen's command as its button sends it, and the screen it asks for switched to; for the buttons
    // of the play screen's panel beside the view, which the editor's test view does not show.
    void SendScreenCommand(CGameScreen& screen, uint16_t nCommand)
    {
        if (const int nScreen = screen.OnCommand(nCommand))
            m_pGame->SwitchScreen(static_cast<uint32_t>(nScreen));
        Ticks(2);
    }
    // Taps the first button of the top form that sends one of the message bits.
    bool PressMessage(uint32_t nBits)
    {
        CGameForm* pForm = TopForm();
        for (int i = pForm ? pForm->m_controls.GetCount() - 1 : -1; i >= 0; --i)
        {
            CGameWidget* pWidget = pForm->m_controls.GetAt(i);
            if (pWidget->IsVisible() && pWidget->IsEnabled() && (CommandOf(*pWidget) & nBits))
            {
                Tap(*pWidget);
                Ticks(2);
                return true;
            }
        }
        ADD_FAILURE() << "no message button of " << nBits << " is shown";
        return false;
    }
    // Taps the row of the list box with the value.
    bool TapListValue(CGameListBox& list, int32_t nValue)
    {
        for (int i = 0; i < list.m_items.GetCount(); ++i)
        {
            if (list.m_items.GetAt(i)->m_nValue != nValue)
                continue;
            const std::optional<QPoint> point = play_inputs::RowCentre(list, i);
            if (!point)
                break;
            Press(*point);
            Ticks(2);
            return true;
        }
        ADD_FAILURE() << "no row of the list has the value " << nValue;
        return false;
    }
    // Dismisses the messages the play screen shows, each after a look at it.
    void DismissMessages()
    {
        for (int i = 0; i < 10 && m_pScreen->m_popupState == kPopupMessage; ++i)
            PressMessage(kMessageBits);
    }

    // ---- the dialogs play opens ----

    // Runs the body in the modal dialog that the action opens (the test player dialog of a talk or an item
    // pile, the window of a scene), its own timer off, then ends the dialog; false when the action opened
    // none.
    bool InDialog(const Body& action, const Body& body)
    {
        bool bRan = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout,
                         [&]
                         {
                             auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                             if (!pDlg || !pDlg->isVisible() || bRan)
                                 return;
                             bRan = true;
                             timer.stop();
                             for (QTimer* pTimer : pDlg->findChildren<QTimer*>())
                                 pTimer->stop();
                             m_pDialog = pDlg;
                             Ticks(2);
                             body();
                             // The test player dialog ends with its Ok, another window with its close box.
                             if (pDlg->isVisible() && g_pTestPlayerDlg == pDlg)
                             {
                                 EXPECT_TRUE(play_inputs::PressButton(*pDlg, test_player_dlg::kUpperOkId));
                             }
                             if (pDlg->isVisible())
                                 pDlg->reject();
                             m_pDialog = nullptr;
                         });
        timer.start();
        action();
        // A talk starts once the event that started it is over.
        for (int i = 0; i < kTalkStartEvents && m_pFrame->m_bTalkPending; ++i)
            QApplication::processEvents();
        timer.stop();
        EXPECT_TRUE(bRan) << "no dialog opened";
        Ticks(2);
        return bRan;
    }
    bool InTestPlayerDlg(const Body& action, const Body& body) { return InDialog(action, body); }
    CInventoryScreen* Inventory() const
    {
        return dynamic_cast<CInventoryScreen*>(m_pGame->m_pCurrentScreen);
    }
    // The grid of the inventory or the shop shown now; null when neither is.
    CGameItemGrid* ShownGrid() const
    {
        if (CInventoryScreen* pInventory = Inventory())
            return &pInventory->m_grid;
        if (auto* pShop = dynamic_cast<CShopScreen*>(m_pGame->m_pCurrentScreen))
            return &pShop->m_grid;
        return nullptr;
    }
    // Taps the cell of the grid shown that holds the item type; false when none does.
    bool SelectInGrid(const char* pItemTypeId)
    {
        CGameItemGrid* pGrid = ShownGrid();
        if (!pGrid)
        {
            ADD_FAILURE() << "no item grid is shown";
            return false;
        }
        CGameItemGrid& grid = *pGrid;
        for (int i = 0; i < grid.m_cells.GetCount(); ++i)
        {
            const CItemType* pType = grid.m_cells.GetAt(i)->m_pType;
            if (!pType || std::string(pType->GetId().GetName()) != pItemTypeId)
                continue;
            const std::optional<QPoint> point = play_inputs::CellCentre(grid, i);
            if (!point)
            {
                ADD_FAILURE() << "the page of the grid shown has no " << pItemTypeId;
                return false;
            }
            Press(*point);
            Ticks(2);
            return true;
        }
        ADD_FAILURE() << "the grid shows no " << pItemTypeId;
        return false;
    }
    // The inventory's grid turns from the pile to the backpack (the drop button's first press does it).
    void ShowBackpack()
    {
        if (Inventory() && Inventory()->m_bPileView)
            PressCommand(kInventoryDrop);
    }
    // Takes the item of the type from the pile shown into the backpack.
    bool TakeFromGrid(const char* pItemTypeId) { return SelectInGrid(pItemTypeId) && PressCommand(kInventoryTake); }

    // ---- what is checked ----

    // The engine has reported nothing since the last look.
    void ExpectNoReports(const std::string& where)
    {
        const int nCount = DebugHaltCount();
        EXPECT_EQ(nCount, m_nReports) << where << ": " << DebugHaltLastMessage();
        m_nReports = nCount;
    }
    // The whole surface as the player sees it now, compared with its reference; every text of the screen
    // and of the popup over it lies inside its box.
    void Look(const std::string& name)
    {
        Ticks(2);
        const QImage image = golden::Rgb565Image(m_pGame->m_pSurface->GetBackBuffer(), kSurfaceWidth, 0, 0,
                                                 kSurfaceWidth, kSurfaceHeight);
        golden::ExpectMatchesReference(image, "Play" + name);
        ExpectNoReports(name);
        if (CGameScreen* pScreen = m_pGame->m_pCurrentScreen)
            testing_support::ExpectFormTextsFit(*m_pGame, *pScreen, name);
        if (m_pGame->m_pCurrentScreen == m_pScreen && m_pScreen->m_popupForm)
            testing_support::ExpectFormTextsFit(*m_pGame, *m_pScreen->m_popupForm, name + " popup");
        if (CGameItemGrid* pGrid = ShownGrid(); pGrid && pGrid->IsVisible())
            testing_support::ExpectGridCountsReadable(*m_pGame, *pGrid, name);
    }
    // What the screen shows is what it draws afresh: nothing of a form that closed stays drawn.
    void ExpectNothingStale(const std::string& where)
    {
        Ticks(2);
        testing_support::ExpectNothingStale(*m_pGame, where);
    }
    // The form or screen that the first command opens is left with the second, as a player cancels it:
    // the screen below shows again as it was before, and nothing of what closed stays drawn, also a while
    // later.
    void OpenAndCancel(uint32_t nOpen, uint32_t nCancel, const std::string& where)
    {
        Ticks(2);
        const CGameForm* pBelow = TopForm();
        const std::vector<uint16_t> before = testing_support::ShownPixels(*m_pGame);
        if (!PressCommand(nOpen))
            return;
        const CGameForm* pOpened = TopForm();
        if (pOpened == pBelow)
        {
            ADD_FAILURE() << where << ": nothing opened";
            return;
        }
        const testing_support::SurfaceArea area{pOpened->m_nX, pOpened->m_nY, pOpened->m_nWidth,
                                                pOpened->m_nHeight};
        Ticks(4);
        PressCommand(nCancel);
        EXPECT_EQ(TopForm(), pBelow) << where << ": the screen below takes the input again";
        Ticks(40);
        const std::vector<uint16_t> after = testing_support::ShownPixels(*m_pGame);
        EXPECT_EQ(testing_support::CountChangedPixels(before, after, area), 0)
            << where << ": pixels of the closed place that the screen below did not show before";
        ExpectNothingStale(where);
    }
    // The reader's title and text stand clearly apart from its page.
    void ExpectBookReadable(const std::string& where)
    {
        auto* pBook = dynamic_cast<CBookForm*>(TopForm());
        ASSERT_NE(pBook, nullptr) << where;
        const CGameTextPanel& text = pBook->m_text;
        const testing_support::Box page{text.m_nX, text.m_nY, text.m_nWidth, text.m_nHeight};
        testing_support::ExpectReadableOn(*m_pGame, text.m_nHeadingColor, page, where + " title");
        testing_support::ExpectReadableOn(*m_pGame, text.m_nBodyColor, page, where + " text");
    }

    CPlayer& Player() { return *m_pGame->GetPlayer(); }
    // The pictures the view draws on the floor pile of the window cell; none without a pile.
    std::vector<uint16_t> FloorPilePictures(int x, int y)
    {
        std::vector<uint16_t> pictures;
        const CViewCell* pView = m_pScreen->GetViewCell(x, y);
        if (!pView || pView->m_nItemList == 0)
            return pictures;
        for (const uint16_t nPicture : m_pScreen->m_itemLists[pView->m_nItemList].m_pictures)
        {
            if (nPicture)
                pictures.push_back(nPicture);
        }
        return pictures;
    }
    uint16_t DropPicture(const char* pItemTypeId)
    {
        const CItemType* pType = m_pGame->m_ItemTypeTable.FindItemType(pItemTypeId);
        return pType ? pType->m_nDropPictureIndex : 0;
    }
    // ---- the play-through, place by place ----

    void PlayTheKeep()
    {
        SCOPED_TRACE("the keep");
        // The lever on room A's north wall opens the door.
        PutParty("demo_keep", 12, 10, kNorth);
        UseAhead();
        TickUntil([&] { return m_pScreen->m_popupState == kPopupMessage; }, "the lever's message");
        Look("KeepLever");
        DismissMessages();

        // The keeper talks, and sells a loaf.
        PutParty("demo_keep", 11, 12, kNorth);
        InTestPlayerDlg([&] { TalkAhead(); },
                        [&]
                        {
                            ASSERT_NE(dynamic_cast<CConversationScreen*>(m_pGame->m_pCurrentScreen), nullptr);
                            Look("KeeperTalk");
                            PressCommand(CConversationScreen::kCmdTopic);
                            Ticks(10);
                            Look("KeeperAnswer");
                            OpenAndCancel(CConversationScreen::kCmdBuySell, kShopKeyExit,
                                          "the keeper's shop");
                            PressCommand(CConversationScreen::kCmdBuySell);
                            Look("KeeperShop");
                            const uint32_t nGold = Player().m_nGold;
                            if (SelectInGrid("demo_loaf"))
                            {
                                PressCommand(kShopKeyBuy);
                                Look("KeeperShopBought");
                                EXPECT_LT(Player().m_nGold, nGold);
                            }
                            PressCommand(kShopKeyExit);
                            PressCommand(CConversationScreen::kCmdGoodbye);
                        });

        // The sword behind the start and the loaf in front of the door lie on the floor: a press low in the
        // view shows the pile under the party.
        PutParty("demo_keep", 12, 13, kEast);
        InTestPlayerDlg([&] { ClickUnderParty(); },
                        [&]
                        {
                            Look("SwordPile");
                            TakeFromGrid("base_longsword");
                        });
        PutParty("demo_keep", 14, 12, kEast);
        InTestPlayerDlg([&] { ClickUnderParty(); },
                        [&]
                        {
                            Look("LoafPile");
                            TakeFromGrid("base_bread");
                        });

        // Through the open door, over the spike trap and on to the cyclops of room B, which comes and strikes
        // back: the party goes for it and strikes until it falls.
        const int nHp = Player().m_nHp;
        ASSERT_GT(nHp, 0);
        bool bTrapSeen = false;
        for (int i = 0; i < 1500 && FindLiveMonster("base_cyclops"); ++i)
        {
            DismissMessages();
            if (IsPlaying())
                PlayKey(NextKeyTowards(*FindLiveMonster("base_cyclops")));
            Ticks(4);
            if (!bTrapSeen && MapX() == kSpikeTrapX)
            {
                bTrapSeen = true;
                Look("SpikeTrap");
                EXPECT_LT(Player().m_nHp, nHp) << "the spikes hurt";
            }
            // The party keeps enough hit points to see the fight through.
            if (Player().m_nHp < Player().GetMaxHp() / 2)
                Player().SetHp(Player().GetMaxHp(), 0);
        }
        EXPECT_TRUE(bTrapSeen) << "the party went over the spike trap";
        if (const CMonsterInstance* pCyclops = FindLiveMonster("base_cyclops"))
            ADD_FAILURE() << "the cyclops still stands with " << pCyclops->m_nHp << " hit points";
        // The fallen cyclops's message is read, then play goes on.
        TickUntil(
            [&]
            {
                DismissMessages();
                return IsPlaying();
            },
            "the fight to end");
        DismissMessages();

        // The chest against room B's south wall.
        PutParty("demo_keep", 23, 14, kSouth);
        InTestPlayerDlg([&] { UseAhead(); },
                        [&]
                        {
                            Look("KeepChest");
                            TakeFromGrid("base_homepotion");
                            TakeFromGrid("base_waterskin");
                        });
        DismissMessages();

        // Down the stairs in room A's west wall.
        PutParty("demo_keep", 10, 12, kWest);
        Key(Qt::Key_W);
        TickUntil([&] { return m_pFrame->m_pMap && std::string(m_pFrame->m_pMap->GetId().GetName()) == "demo_cellar"; },
                  "the cellar");
        Ticks(4);
        ExpectNoReports("the stairs");
    }

    // The lockpicks taken from the chest of room E, then the cellar's locked, trapped door disarmed and
    // picked with the lock picking form; each screen on the way looked at when asked.
    void PickTheCellarDoor(bool bLook)
    {
        const auto look = [&](const char* pName)
        {
            if (bLook)
                Look(pName);
        };
        PutParty("demo_cellar", 12, 3, kNorth);
        InTestPlayerDlg([&] { UseAhead(); },
                        [&]
                        {
                            look("PickChest");
                            TakeFromGrid(kit::kDemoLockpickId);
                        });
        DismissMessages();

        PutParty("demo_cellar", 15, 12, kEast);
        UseAhead();
        TickUntil([&] { return m_pScreen->m_popupState == kPopupTrapPrompt; }, "the door's question");
        look("CellarDoor");
        PressMessage(kMessageDisarm);
        TickUntil([&] { return m_pScreen->m_popupState == kPopupMessage || IsPlaying(); }, "the disarm");
        look("CellarDoorDisarmed");
        DismissMessages();
        UseAhead();
        TickUntil([&] { return m_pScreen->m_popupState == kPopupTrapPrompt; }, "the door's question again");
        PressMessage(kMessagePick);
        ASSERT_NE(dynamic_cast<CLockPickForm*>(TopForm()), nullptr) << "the lock picking form";
        look("LockPick");
        for (int i = 0; i < 10 && dynamic_cast<CLockPickForm*>(TopForm()); ++i)
        {
            PressCommand(kLockPickPick);
            Ticks(25);
        }
        look("LockPicked");
        DismissMessages();
    }

    void PlayTheCellar()
    {
        SCOPED_TRACE("the cellar");
        PickTheCellarDoor(true);
        if (HasFatalFailure())
            return;

        // The potion chest in room D.
        PutParty("demo_cellar", 20, 15, kSouth);
        InTestPlayerDlg([&] { UseAhead(); },
                        [&]
                        {
                            Look("PotionChest");
                            TakeFromGrid(kit::kDemoHealingDraughtId);
                        });
        DismissMessages();

        // The tapestry on room D's east wall plays its scene in the main window's test view.
        PutParty("demo_cellar", 22, 12, kEast);
        InDialog(
            [&]
            {
                UseAhead();
                Ticks(4);
            },
            [&]
            {
                ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pGame->GetScreen(kScreenScene)) << "the scene";
                auto* pScene = static_cast<CSceneScreen*>(m_pGame->GetScreen(kScreenScene));
                // Each view's text has risen to its place before it is looked at.
                TickUntil([&] { return pScene->m_text.m_bEndReached != 0; }, "the scene's first text");
                Look("TapestryScene1");
                Press(QPoint(kSurfaceWidth / 2, kSurfaceHeight / 2));
                TickUntil([&] { return pScene->m_text.m_bEndReached != 0; }, "the scene's second text");
                Look("TapestryScene2");
                for (int i = 0; i < 5 && m_pGame->m_pCurrentScreen != m_pScreen; ++i)
                {
                    Press(QPoint(kSurfaceWidth / 2, kSurfaceHeight / 2));
                    Ticks(4);
                }
                EXPECT_NE(m_pGame->m_pCurrentScreen, m_pGame->GetScreen(kScreenScene)) << "the scene ends";
            });
        TickUntil([&] { return m_pGame->m_pCurrentScreen == m_pScreen; }, "the end of the scene");
        DismissMessages();
        ExpectNoReports("the cellar");
    }

    // Talks to the townsman of the NPC type from the cell south of him.
    void Visit(const char* pNpcTypeId, const Body& body)
    {
        CMonsterInstance* pNpc = FindLiveMonster(pNpcTypeId);
        ASSERT_NE(pNpc, nullptr) << pNpcTypeId;
        PutParty("demo_s0201", pNpc->m_nX, pNpc->m_nY + 1, kNorth);
        InTestPlayerDlg([&] { TalkAhead(); }, body);
        DismissMessages();
    }

    void PlayTheTown()
    {
        SCOPED_TRACE("the town");
        PutParty("demo_s0201", 10, 12, kNorth);
        Look("Town");

        // The card player in his tavern, a round of cards.
        Visit(kit::kDemoGamblerId,
              [&]
              {
                  Look("GamblerTavern");
                  OpenAndCancel(kNpcCommandCards, kCardSetupCancel, "the gambler's bet");
                  PressCommand(kNpcCommandCards);
                  Look("CardSetup");
                  PressCommand(kCardSetupMax);
                  PressCommand(kCardSetupPlay);
                  auto* pCards = dynamic_cast<CCardGameScreen*>(m_pGame->m_pCurrentScreen);
                  ASSERT_NE(pCards, nullptr);
                  Ticks(20);
                  Look("CardTable");
                  PlayCards(*pCards);
                  Look("CardsRound");
                  // The player gives up after the round; the gambler takes the bet.
                  Tap(pCards->m_giveUp);
                  Ticks(2);
                  PressMessage(kMessageYes);
                  TickUntil([&] { return pCards->m_bGameOver != 0; }, "the end of the match");
                  Ticks(10);
                  PressMessage(kMessageOk);
                  Ticks(4);
                  PressCommand(kNpcCommandLeave);
              });

        // The trainer, the smith and the enchanter offer their services in the talk.
        Visit(kit::kDemoTrainerId,
              [&]
              {
                  Look("TrainerTalk");
                  OpenAndCancel(CConversationScreen::kCmdTraining, kTrainingCommandClose, "the training");
                  PressCommand(CConversationScreen::kCmdTraining);
                  Look("Training");
                  PressCommand(kTrainingCommandTrain);
                  Look("Trained");
                  PressCommand(kTrainingCommandClose);
                  ExpectNothingStale("the training after a lesson");
                  PressCommand(CConversationScreen::kCmdGoodbye);
              });
        Visit(kit::kDemoSmithId,
              [&]
              {
                  Look("SmithTalk");
                  OpenAndCancel(CConversationScreen::kCmdRepair, kSmithCommandClose, "the smith's repair");
                  PressCommand(CConversationScreen::kCmdRepair);
                  Look("SmithRepair");
                  PressCommand(kSmithCommandClose);
                  PressCommand(CConversationScreen::kCmdGoodbye);
              });
        Visit(kit::kDemoEnchanterId,
              [&]
              {
                  Look("EnchanterTalk");
                  OpenAndCancel(CConversationScreen::kCmdEnchant, kEnchantItemClosed,
                                "the enchanter's selection");
                  PressCommand(CConversationScreen::kCmdEnchant);
                  Look("Enchanting");
                  // The sword's enchantments, and a new entry for it, each left again.
                  PressCommand(kEnchantOk);
                  Look("EnchantItem");
                  PressCommand(kEnchantAdd);
                  Look("EnchantEntry");
                  PressCommand(kEnchantBack);
                  PressCommand(kEnchantBack);
                  PressCommand(kEnchantItemClosed);
                  ExpectNothingStale("the enchanter's selection after its entries");
                  PressCommand(CConversationScreen::kCmdGoodbye);
              });

        // The two shelves on the houses' south faces.
        PutParty("demo_s0201", 8, 5, kNorth);
        InTestPlayerDlg([&] { UseAhead(); }, [&] { Look("BookShelf"); });
        DismissMessages();
        ExpectNoReports("the town");
    }

    // The tool shelf's pile, and from it the player's own pages and the forms its tools open.
    void VisitThePlayerScreens()
    {
        SCOPED_TRACE("the player's screens");
        PutParty("demo_s0201", 6, 5, kNorth);
        // The shelf in the view, its goods lying on it as themselves.
        Look("ToolShelfView");
        InTestPlayerDlg([&] { UseAhead(); },
                        [&]
                        {
                            Look("ToolShelf");
                            for (const char* pId : {kit::kDemoBookId, kit::kDemoSpellbookId, kit::kDemoMortarId,
                                                    kit::kDemoRedleafId, kit::kDemoBitterrootId,
                                                    kit::kDemoHammerId, kit::kDemoNotchedSwordId})
                                TakeFromGrid(pId);
                            Look("ToolShelfTaken");
                            ShowBackpack();
                            PressCommand(kInventoryTabStatus);
                            Look("Status");
                            PressCommand(kInventoryTabQuests);
                            Look("Quests");
                            PressCommand(kInventoryTabSpells);
                            Look("Spells");
                            PressCommand(kInventoryTabItems);
                            Look("Backpack");
                            PressCommand(kInventoryDollOn);
                            Look("Doll");
                            PressCommand(kInventoryDescriptionOn);
                            UseFromGrid(kit::kDemoBookId);
                            Look("BookReader");
                            ExpectBookReadable("BookReader");
                            PressCommand(kBookCommandClose);
                            UseFromGrid(kit::kDemoMortarId);
                            Look("Alchemy");
                            PressCommand(kAlchemyBack);
                            UseFromGrid(kit::kDemoHammerId);
                            Look("HammerRepair");
                            PressCommand(kRepairBack);
                            // The spell book read: its message over the reader, then the reader alone.
                            UseFromGrid(kit::kDemoSpellbookId);
                            Look("SpellbookLearnt");
                            PressMessage(kMessageOk);
                            ExpectNothingStale("the spell book after its message");
                            Look("SpellbookReader");
                            ExpectBookReadable("SpellbookReader");
                            PressCommand(kBookCommandClose);
                        });
        DismissMessages();

        // The spell book from the side panel's spell button, then a rest.
        PlayKey(kKeySpell);
        Ticks(4);
        Look("SpellBook");
        PressCommand(kSpellBookClose);
        SendScreenCommand(*m_pScreen, kMainCommandRest);
        Ticks(2);
        Look("Rest");
        PressMessage(kMessageYes);
        if (dynamic_cast<CRestForm*>(TopForm()))
        {
            Look("RestForm");
            TickUntil([&] { return FindCommand(TopForm(), kRestCommandOk) != nullptr; }, "the end of the rest");
            PressCommand(kRestCommandOk);
        }
        TickUntil([&] { return IsPlaying(); }, "the end of the rest");
        DismissMessages();

        // The smith again, now with the notched sword to repair.
        Visit(kit::kDemoSmithId,
              [&]
              {
                  PressCommand(CConversationScreen::kCmdRepair);
                  Look("SmithRepairSword");
                  PressCommand(kSmithCommandClose);
                  ExpectNothingStale("the smith's repair of the sword");
                  PressCommand(CConversationScreen::kCmdGoodbye);
              });
        ExpectNoReports("the player's screens");
    }

    // The front end's main menu over the game, the save into the first slot and the load from it.
    void SaveAndLoad()
    {
        SCOPED_TRACE("save and load");
        PutParty("demo_keep", 22, 12, kEast);
        const int nX = m_pScreen->m_playerX;
        m_pGame->OnKey(kMainMenuKey);
        Ticks(4);
        auto* pMenu = dynamic_cast<CMainMenuScreen*>(m_pGame->m_pCurrentScreen);
        ASSERT_NE(pMenu, nullptr) << "the main menu";
        Look("MainMenu");
        TapListValue(pMenu->m_entries, kMenuSaveGame);
        auto* pSlots = dynamic_cast<CLoadSaveScreen*>(m_pGame->m_pCurrentScreen);
        ASSERT_NE(pSlots, nullptr) << "the save screen";
        Look("SaveSlots");
        Tap(pSlots->m_slotFrames[0]);
        Tap(pSlots->m_okButton);
        Ticks(2);
        Look("Saved");
        PressMessage(kMessageOk);
        Ticks(4);
        // Back in the menu, the game goes on.
        pMenu = dynamic_cast<CMainMenuScreen*>(m_pGame->m_pCurrentScreen);
        ASSERT_NE(pMenu, nullptr) << "the main menu after the save";
        TapListValue(pMenu->m_entries, kMenuContinueGame);
        TickUntil([&] { return m_pGame->m_pCurrentScreen == m_pScreen; }, "the game after the save");

        PutParty("demo_keep", 12, 12, kEast);
        m_pGame->OnKey(kMainMenuKey);
        Ticks(4);
        pMenu = dynamic_cast<CMainMenuScreen*>(m_pGame->m_pCurrentScreen);
        ASSERT_NE(pMenu, nullptr) << "the main menu";
        TapListValue(pMenu->m_entries, kMenuLoadGame);
        pSlots = dynamic_cast<CLoadSaveScreen*>(m_pGame->m_pCurrentScreen);
        ASSERT_NE(pSlots, nullptr) << "the load screen";
        Tap(pSlots->m_slotFrames[0]);
        Look("LoadSlots");
        Tap(pSlots->m_okButton);
        TickUntil([&] { return m_pGame->m_pCurrentScreen == m_pScreen; }, "the loaded game");
        EXPECT_EQ(m_pScreen->m_playerX, nX);
        ExpectNoReports("save and load");
    }

    // Plays a round of cards: the first card of the hand raised and played, then the opponent's answer until
    // it is the player's turn again.
    void PlayCards(CCardGameScreen& cards)
    {
        auto playersTurn = [&]
        { return cards.m_nState == kCardStatePlayer && cards.m_moves.GetCount() == 0 && !cards.m_bWaiting; };
        if (!TickUntil(playersTurn, "the player's turn"))
            return;
        for (int i = 0; i < kCardHandSize; ++i)
        {
            if (cards.m_player.m_apHand[i])
            {
                Tap(cards.m_playerHand[i]);
                Tap(cards.m_playerHand[i]);
                break;
            }
        }
        Ticks(2);
        TickUntil([&] { return cards.m_bGameOver || playersTurn(); }, "the opponent's answer");
    }

    // The grid's cell of the item type tapped twice: the item is used (a book read, a tool taken up).
    void UseFromGrid(const char* pItemTypeId)
    {
        if (SelectInGrid(pItemTypeId))
            PressCommand(kInventoryAction);
    }

    // The key that takes the party on against the monster.
    uint16_t NextKeyTowards(const CMonsterInstance& monster) const
    {
        return testing_support::KeyTowards(m_pScreen->m_facing, monster.m_nX - m_pScreen->m_playerX,
                                           monster.m_nY - m_pScreen->m_playerY);
    }

    CMonsterInstance* FindLiveMonster(const char* pTypeId)
    {
        CMapArea* pMap = m_pFrame->m_pMap;
        for (int i = 0; pMap && i < pMap->m_Monsters.GetCount(); ++i)
        {
            CMonsterInstance* pMonster = pMap->m_Monsters.GetAt(i);
            if (pMonster->m_pType && std::string(pMonster->m_pType->GetId().GetName()) == pTypeId &&
                pMonster->m_nHp > 0 && pMonster->m_nX != kObjectNoPosition)
                return pMonster;
        }
        return nullptr;
    }

    // What the designer gives the test player first (Test > Player): gold and the skills the demo asks for.
    void GiveTestPlayerSkills()
    {
        Player().m_nGold = 5000;
        for (uint16_t& nAttribute : Player().m_attributeBase)
            nAttribute = 30;
        for (uint16_t& nSkill : Player().m_skillBase)
            nSkill = 60;
    }
    // The lock level of the world's map object; -1 when there is none.
    int Lock(const char* pId) const
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pObject = m_pFrame->m_pWorld->FindMapObject(pId, pMap);
        return pObject ? (pObject->m_nState & kLockBits) >> kLockShift : -1;
    }

    int m_nReports = 0;
    QDialog* m_pDialog = nullptr; // the modal dialog the body runs in
};

TEST_F(DemoPlayThrough, TheKeepTheCellarAndTheTownPlayWithoutAReportAndShowTheirScreens)
{
    GiveTestPlayerSkills();
    // Low enough in the trainer's skill for a lesson.
    Player().m_skillBase[kAttackMagicSkill] = 5;

    PlayTheKeep();
    PlayTheCellar();
    PlayTheTown();
    VisitThePlayerScreens();
    SaveAndLoad();
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(DemoPlayThrough, ATakenItemLeavesTheFloorAndADroppedOneLiesThere)
{
    const uint16_t nBread = DropPicture("base_bread");
    const uint16_t nSword = DropPicture("base_longsword");
    ASSERT_NE(nBread, 0);
    ASSERT_NE(nSword, 0);
    const std::vector<uint16_t> none;

    // The keep's two floor piles, each emptied through its item list.
    const struct
    {
        const char* pItem;
        int x;
        int y;
        uint16_t nPicture;
    } piles[] = {{"base_bread", 14, 12, nBread}, {"base_longsword", 12, 13, nSword}};
    for (const auto& pile : piles)
    {
        SCOPED_TRACE(pile.pItem);
        PutParty("demo_keep", pile.x, pile.y, kEast);
        EXPECT_EQ(FloorPilePictures(pile.x, pile.y), std::vector<uint16_t>{pile.nPicture});
        InTestPlayerDlg([&] { ClickUnderParty(); }, [&] { TakeFromGrid(pile.pItem); });
        EXPECT_EQ(FloorPilePictures(pile.x, pile.y), none) << "drawn after it was taken";
    }

    // From the cell before it the loaf's floor is bare, and stays so after a trip to the cellar and back.
    PutParty("demo_keep", 14, 11, kSouth);
    Look("LoafTaken");
    PutParty("demo_cellar", 12, 3, kNorth);
    PutParty("demo_keep", 14, 11, kSouth);
    EXPECT_EQ(FloorPilePictures(14, 12), none);
    EXPECT_EQ(FloorPilePictures(12, 13), none);
    Look("LoafTaken");

    // The loaf dropped back onto its pile, and the sword from the inventory onto the bare floor before it:
    // each is drawn where it lies.
    PutParty("demo_keep", 14, 12, kSouth);
    InTestPlayerDlg([&] { ClickUnderParty(); },
                    [&]
                    {
                        ShowBackpack();
                        if (SelectInGrid("base_bread"))
                            PressCommand(kInventoryDrop);
                    });
    EXPECT_EQ(FloorPilePictures(14, 12), std::vector<uint16_t>{nBread});
    PutParty("demo_keep", 14, 11, kSouth);
    EXPECT_EQ(FloorPilePictures(14, 11), none);
    // No pile lies there to click: the play screen's inventory, opened and closed by the commands of its
    // buttons, which the editor's test view does not show.
    SendScreenCommand(*m_pScreen, kMainCommandInventory);
    ASSERT_NE(Inventory(), nullptr) << "the inventory";
    if (SelectInGrid("base_longsword"))
        PressCommand(kInventoryDrop);
    SendScreenCommand(*Inventory(), kInventoryClose);
    TickUntil([&] { return IsPlaying(); }, "play after the inventory");
    EXPECT_EQ(FloorPilePictures(14, 11), std::vector<uint16_t>{nSword});
    PutParty("demo_keep", 14, 10, kSouth);
    Look("LoafAndSwordDropped");
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(DemoPlayThrough, ASwordWieldedInTheInventoryIsDrawnAtRestAsSoonAsItCloses)
{
    // The sword taken from its pile and wielded in the backpack with two taps; the dialog's Ok closes the
    // inventory.
    PutParty("demo_keep", 12, 13, kEast);
    InTestPlayerDlg([&] { ClickUnderParty(); },
                    [&]
                    {
                        TakeFromGrid("base_longsword");
                        ShowBackpack();
                        SelectInGrid("base_longsword");
                        SelectInGrid("base_longsword");
                        EXPECT_NE(Player().m_pEquipment[kSlotMainHand], nullptr) << "the sword is wielded";
                    });
    TickUntil([&] { return IsPlaying(); }, "play after the inventory");
    Look("SwordAtRest");
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(DemoPlayThrough, ALockPickedInPlayIsLockedAgainAfterTestResetAndAfterASaveAndAReload)
{
    const int nKeepLock = Lock("demo_door");
    const int nCellarLock = Lock(kit::kDemoCellarDoorId);
    ASSERT_GT(nKeepLock, 0);
    ASSERT_GT(nCellarLock, 0);
    const auto pick = [&]
    {
        GiveTestPlayerSkills();
        PickTheCellarDoor(false);
        EXPECT_EQ(Lock(kit::kDemoCellarDoorId), 0) << "the pick opened the lock in play";
    };

    // Picked in play, then Test > Reset.
    pick();
    if (HasFailure())
        return;
    m_pFrame->OnTestReset();
    Ticks(2);
    EXPECT_EQ(Lock("demo_door"), nKeepLock);
    EXPECT_EQ(Lock(kit::kDemoCellarDoorId), nCellarLock);

    // Picked again, File > Save from the main window (Ctrl+S), then the world loaded again.
    pick();
    if (HasFailure())
        return;
    testing_support::PressKey(m_pFrame.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(m_responder.Texts().empty());
    EXPECT_EQ(m_responder.Texts().back(), "World saved.");
    const QString path = m_pFrame->m_strWorldPath;
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    ASSERT_TRUE(m_pFrame->LoadWorld(path));
    m_pFrame->m_pTimer->stop();
    EXPECT_EQ(Lock("demo_door"), nKeepLock);
    EXPECT_EQ(Lock(kit::kDemoCellarDoorId), nCellarLock);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

} // namespace
