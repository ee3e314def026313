// The hands in the play view follow the player: the first frame after Enter shows the fists at rest; once a
// world load or Test > Reset has taken the player's items, the sword it struck with is no longer drawn; a
// sword wielded or taken off in the inventory, sold at a shop, a cast from the spell book and a sword that
// breaks in a blow leave the hands at rest at once with what they hold, as a blow with it ends.
#include "editor/MainFrame.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/ActionSteps.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/ShopScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "platform/Clock.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/ModalWaits.h"
#include "tools/kit/Kit.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

constexpr int kNorth = 0;
constexpr int kEast = 270;
constexpr int kWest = 90;
// The keeper stands at (11, 11) in room A; the party talks to him from the cell east of him.
constexpr int kTalkX = 12;
constexpr int kTalkY = 11;
// The cyclops of room B stands east of this cell.
constexpr int kBeforeCyclopsX = 22;
constexpr int kBeforeCyclopsY = 12;
// A loaf lies on this cell of the keep's room A.
constexpr int kLoafX = 14;
constexpr int kLoafY = 12;
constexpr const char* kSword = "base_longsword";
constexpr const char* kFistSet = "bres_fpsfist";
constexpr uint8_t kShieldSubtype = 1; // armour worn in the left hand
// The inventory's grid, its drop button and its close button.
constexpr int kGridKey = 274;
constexpr int kDropKey = 307;
constexpr int kCloseKey = 330;
// The conversation's Buy/sell and Goodbye.
constexpr uint32_t kBuySellCommand = 0x5000;
constexpr uint32_t kGoodbyeCommand = 0x5600;

class PlayDemoHands : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoHands() : ScreenTaps(m_pGame) {}

    // The attack key once the play screen takes it (a press while it is busy, in the creatures' turn after a
    // blow, is dropped); the blow has started.
    void StartBlow()
    {
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); })) << "play stays busy";
        m_pFrame->SendTestKey(kKeyAttack);
        ASSERT_GT(m_pScreen->m_actions.GetCount(), 0) << "no blow starts";
    }
    // One blow at the cell ahead; it ends with the hands still drawn.
    void Strike()
    {
        ASSERT_NO_FATAL_FAILURE(StartBlow());
        ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; }))
            << "the blow does not end";
        ASSERT_NE(m_pScreen->m_view.m_nRightPicture, 0) << "the hand is drawn after the blow";
        NextTicks();
    }
    // The hands as the view draws them: pictures, palettes, shown sizes and flags.
    static auto Hands(const CViewDescriptor& v)
    {
        return std::make_tuple(v.m_nLeftPicture, v.m_nLeftPalette, v.m_nLeftShownHeight, v.m_nLeftShownWidth,
                               v.m_bLeftMirrored, v.m_nRightPicture, v.m_nRightPalette, v.m_nRightShownHeight,
                               v.m_nRightShownWidth, v.m_bAttached, v.m_bUnscaled);
    }
    // The view shown now is the one a blow with what the hands hold leaves: the hands at rest, nothing else
    // of them.
    void ExpectTheHandsAtRest()
    {
        const std::vector<uint16_t> shown = ViewPixels();
        const auto hands = Hands(m_pScreen->m_view);
        ASSERT_NO_FATAL_FAILURE(Strike());
        EXPECT_EQ(hands, Hands(m_pScreen->m_view)) << "the hands are not as a blow leaves them";
        const std::vector<uint16_t> afterBlow = ViewPixels();
        ASSERT_EQ(shown.size(), afterBlow.size());
        int nDifferent = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            nDifferent += shown[i] != afterBlow[i];
        EXPECT_EQ(nDifferent, 0) << "pixels of the view that differ from the end of a blow";
    }
    // The spell learnt, chosen on its page of the play screen's spell book and cast with the book's button;
    // then the ticks until the cast and its spell are over.
    void CastFromTheSpellBook(const char* pSpellId)
    {
        const CSpell* pSpell = m_pGame->m_spells.FindById(pSpellId);
        ASSERT_NE(pSpell, nullptr);
        CPlayer* pPlayer = m_pGame->GetPlayer();
        pPlayer->LearnSpell(pSpellId, 0);
        pPlayer->m_nMana = 100;
        m_pFrame->SendTestKey(kKeySpell);
        NextTicks();
        CSpellForm* pBook = m_pScreen->m_spellForm;
        ASSERT_NE(pBook, nullptr);
        ASSERT_EQ(m_pScreen->m_popupForm, pBook) << "the spell book is open";
        ASSERT_TRUE(Tap(&pBook->m_tabs[pSpell->m_nSchool - 1]));
        NextTicks();
        const CGameListBox& list = pBook->m_list;
        ASSERT_GT(list.m_items.GetCount(), 0) << "the spell's page lists it";
        TapAt(list.m_nX + list.m_nWidth / 2, list.m_nY + list.m_nRowHeight / 2);
        NextTicks();
        ASSERT_EQ(pBook->GetSelectedSpell(), pSpell);
        ASSERT_TRUE(Tap(&pBook->m_cast));
        ASSERT_EQ(m_pScreen->m_popupForm, nullptr) << "the book closes on the cast";
        ASSERT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; }))
            << "the cast does not end";
        NextTicks();
    }
    // A press low in the view shows the loaf's cell in the test player dialog's inventory; there the backpack
    // (Drop switches the grid to it) and two taps on the sword wield it or take it off; Close ends the
    // dialog.
    void WieldOrTakeOffTheSword()
    {
        bool bSwitched = false;
        testing_support::WhenModal<CTestPlayerDlg>(
            [&](CTestPlayerDlg*)
            {
                auto tick = []
                {
                    platform::AdvanceVirtualClock(kTickMs);
                    g_pTestPlayerDlg->OnTimer();
                };
                tick();
                bSwitched = Tap(ByKey(kDropKey));
                tick();
                bSwitched = bSwitched && TapCellOf(kGridKey, kSword);
                tick();
                bSwitched = bSwitched && TapCellOf(kGridKey, kSword);
                tick();
                if (!Tap(ByKey(kCloseKey)) && g_pTestPlayerDlg)
                    g_pTestPlayerDlg->OnOK();
            });
        const CViewDescriptor& view = m_pScreen->m_view;
        // A press while the play screen is busy (the creatures' turn after a blow) is dropped.
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); }));
        TapAt(view.m_nViewX + view.m_nViewWidth / 2, view.m_nViewY + view.m_nViewHeight - 2);
        ASSERT_TRUE(bSwitched) << "the inventory does not show the sword in the backpack";
        ASSERT_TRUE(IsCurrent(kScreenMainGame));
        NextTicks();
    }

    // In the test player dialog, its timer run by the test: Buy/sell in the keeper's conversation, Sell
    // (the first press lists the player's items), the sword's cell, Sell, and Yes when he cannot pay its
    // price; then the shop's exit and Goodbye, or the dialog's Ok when a step failed. True once sold.
    bool SellTheSword()
    {
        const auto tickUntil = [](const std::function<bool()>& condition)
        {
            for (int i = 0; i < 200 && !condition(); ++i)
            {
                platform::AdvanceVirtualClock(kTickMs);
                g_pTestPlayerDlg->OnTimer();
            }
            return condition();
        };
        const CPlayer* pPlayer = m_pGame->GetPlayer();
        const auto sold = [&] { return pPlayer->CountItems(kSword) == 0; };
        bool bSold = tickUntil([&] { return ByCommand(kBuySellCommand) != nullptr; }) &&
                     Tap(ByCommand(kBuySellCommand)) && tickUntil([&] { return IsCurrent(kScreenShop); }) &&
                     Tap(ByKey(kShopKeySell)) && tickUntil([&] { return TapCellOf(kGridKey, kSword); }) &&
                     Tap(ByKey(kShopKeySell));
        if (bSold && !sold())
            Tap(ByKey(kShopKeyYes));
        bSold = bSold && tickUntil(sold);
        if (!Tap(ByKey(kShopKeyExit)) || !tickUntil([&] { return IsCurrent(kScreenConversation); }) ||
            !Tap(ByCommand(kGoodbyeCommand)))
            g_pTestPlayerDlg->OnOK();
        return bSold;
    }

    // The player wields a long sword and strikes once with it in room A; the blow ends with the sword
    // still in hand.
    void StrikeWithASword()
    {
        CPlayer* pPlayer = m_pGame->GetPlayer();
        CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
        ASSERT_NE(pSword, nullptr);
        pPlayer->m_backpack.AddItem(pSword);
        pPlayer->Equip(pSword, 0);
        ASSERT_EQ(pPlayer->m_pEquipment[kSlotMainHand], pSword);
        PutParty(m_pKeep, 12, 12, kNorth);
        NextTicks();
        Strike();
    }
};

TEST_F(PlayDemoHands, AWorldLoadOrATestResetTakesTheSwordOutOfTheView)
{
    const struct
    {
        const char* pName;
        std::function<void(CMainFrame&)> reset;
    } cases[] = {
        {"File > Load",
         [](CMainFrame& frame)
         {
             testing_support::WhenModal<CWorldHistoryDlg>(
                 [](CWorldHistoryDlg* pDialog)
                 { pDialog->findChild<QPushButton*>(QString::number(kIdLoadSelected))->click(); });
             frame.OnFileLoad();
         }},
        {"Test > Reset", [](CMainFrame& frame) { frame.OnTestReset(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        StrikeWithASword();
        ASSERT_FALSE(HasFatalFailure());
        c.reset(*m_pFrame);
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);
        EXPECT_EQ(m_pGame->GetPlayer()->m_pEquipment[kSlotMainHand], nullptr);
        m_pFrame->SetActiveMap(m_pFrame->m_pWorld->FindMap("demo_keep"), true);
        m_pKeep = m_pFrame->m_pMap;
        m_pFrame->MoveTestPartyHere();
        NextTicks();
        EXPECT_TRUE(RightHandShows(m_pGame->m_ItemTypeTable.FindFpsItem(kFistSet)))
            << "the right hand does not show the fist";
    }
}

// The name plate of a creature ahead, of one line or of two, leaves the left fist at rest clear.
TEST_F(PlayDemoHands, TheNamePlateOfACreatureAheadLeavesTheLeftFistClear)
{
    PutParty(m_pKeep, kBeforeCyclopsX, kBeforeCyclopsY, kEast);
    NextTicks();
    ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy() && IsStill(); })) << "play stays busy";
    // The plates for the facing given after the put, as a turn to it gives them.
    m_pScreen->UpdateTargetInfo();
    ASSERT_NE(m_pScreen->m_targets[0], nullptr) << "no plate names the cyclops";
    // The view drawn without the plates shows where the fist's skin is.
    m_pScreen->ClearTargets();
    m_pScreen->Invalidate();
    m_pScreen->Draw();
    const std::vector<uint16_t> view = ViewPixels();
    const CViewDescriptor& v = m_pScreen->m_view;
    const uint16_t nSkin =
        RgbTo565(kit::kHandSkin >> 16, (kit::kHandSkin >> 8) & 0xFF, kit::kHandSkin & 0xFF);
    auto skinIn = [&](int x0, int y0, int w, int h)
    {
        int nCount = 0;
        for (int y = std::max(y0, v.m_nViewY); y < std::min(y0 + h, v.m_nViewY + v.m_nViewHeight); ++y)
            for (int x = std::max(x0, v.m_nViewX); x < std::min(x0 + w, v.m_nViewX + v.m_nViewWidth); ++x)
                nCount +=
                    view[static_cast<size_t>(y - v.m_nViewY) * v.m_nViewWidth + (x - v.m_nViewX)] == nSkin;
        return nCount;
    };
    ASSERT_GT(skinIn(v.m_nViewX, v.m_nViewY, v.m_nViewWidth / 2, v.m_nViewHeight), 0)
        << "no fist on the left";
    for (int nLines : {1, 2})
    {
        const int l = nLines - 1;
        EXPECT_EQ(skinIn(m_pScreen->m_targetPanelX[0], m_pScreen->m_targetPanelY[0][l],
                         m_pScreen->m_targetPanelWidth, m_pScreen->m_targetPanelHeight[l]),
                  0)
            << "pixels of the fist under a plate of " << nLines << " line(s)";
    }
    m_pScreen->UpdateTargetInfo();
}

// Enter puts the party on the active cell; the frame that follows shows the fists at rest, as a blow with
// them ends, before any blow or change of what the hands hold.
TEST_F(PlayDemoHands, TheFirstFrameAfterEnterShowsTheFistsAtRest)
{
    m_pFrame->SetActiveMap(m_pKeep, true);
    m_pFrame->SetActivePosition(kLoafX, kLoafY);
    testing_support::PressKey(m_pFrame.get(), Qt::Key_Return);
    m_pScreen->m_facing = kNorth;
    ASSERT_TRUE(At(kLoafX, kLoafY)) << "Enter does not put the party on the cell";
    Tick();
    EXPECT_TRUE(RightHandShows(m_pGame->m_ItemTypeTable.FindFpsItem(kFistSet))) << "no fist on the right";
    EXPECT_NE(m_pScreen->m_view.m_nLeftPicture, 0) << "no fist on the left";
    ExpectTheHandsAtRest();
}

// Wielded or taken off in the inventory, the sword or the fists are drawn at rest as soon as the inventory
// closes, as the next blow with them ends.
TEST_F(PlayDemoHands, ASwordWieldedOrTakenOffInTheInventoryChangesTheHandsAtOnce)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
    ASSERT_NE(pSword, nullptr);
    pPlayer->m_backpack.AddItem(pSword);
    PutParty(m_pKeep, kLoafX, kLoafY, kNorth);
    NextTicks();
    const CFpsItem* pFists = m_pGame->m_ItemTypeTable.FindFpsItem(kFistSet);
    EXPECT_TRUE(RightHandShows(pFists)) << "hands before any blow or change";

    const struct
    {
        const char* pName;
        const CItem* pHeld; // in the right hand afterwards
        const CFpsItem* pSet;
    } steps[] = {
        {"wielded", pSword, actions::BaseItemSet(m_pGame, pSword)},
        {"taken off", nullptr, pFists},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.pName);
        ASSERT_NO_FATAL_FAILURE(WieldOrTakeOffTheSword());
        ASSERT_EQ(pPlayer->m_pEquipment[kSlotMainHand], step.pHeld);
        EXPECT_TRUE(RightHandShows(step.pSet)) << "the right hand shows what it holds";
        EXPECT_NE(m_pScreen->m_view.m_nLeftPicture, 0) << "the left fist is drawn";
        ExpectTheHandsAtRest();
    }
}

// A sword in hand sold at the keeper's shop is no longer drawn when the shop closes: the fists are.
TEST_F(PlayDemoHands, ASwordSoldAtTheKeepersShopLeavesTheHandWhenTheShopCloses)
{
    // The keeper buys weapons too, and every sale goes through without the Yes/No confirmation.
    CNpcType* pKeeper = m_pGame->m_npcTypes.FindById("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);
    pKeeper->m_nCategories |= m_pGame->m_ItemTypeTable.GetCategoryBit(kItemCategoryWeapon);
    m_pGame->m_Prefs.m_nBuySellConfirmation = 0;
    ASSERT_NO_FATAL_FAILURE(StrikeWithASword());
    PutParty(m_pKeep, kTalkX, kTalkY, kWest);
    NextTicks();
    const CItem* pSword = m_pGame->GetPlayer()->m_pEquipment[kSlotMainHand];
    ASSERT_NE(pSword, nullptr);
    ASSERT_TRUE(RightHandShows(actions::BaseItemSet(m_pGame, pSword)));

    bool bTalked = false;
    bool bSold = false;
    testing_support::WhenModal<CTestPlayerDlg>(
        [&](CTestPlayerDlg*)
        {
            bTalked = true;
            bSold = SellTheSword();
        });
    // A key that comes while the play screen is busy is dropped: pressed again.
    for (int i = 0; i < 5 && !bTalked; ++i)
    {
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->IsBusy(); }));
        m_pFrame->SendTestKey(kKeyUse);
        NextTicks();
    }
    ASSERT_TRUE(bTalked) << "talking to the keeper opened no dialog";
    ASSERT_TRUE(bSold) << "the keeper did not buy the sword";
    ASSERT_TRUE(IsCurrent(kScreenMainGame));
    EXPECT_EQ(m_pGame->GetPlayer()->m_pEquipment[kSlotMainHand], nullptr);
    EXPECT_TRUE(RightHandShows(m_pGame->m_ItemTypeTable.FindFpsItem(kFistSet)))
        << "the sold sword is still drawn";
}

// A cast from the spell book leaves the hands at rest with what they hold, not slivers of the casting hands.
TEST_F(PlayDemoHands, ACastFromTheSpellBookLeavesTheHandsAtRest)
{
    CPlayer* pPlayer = m_pGame->GetPlayer();
    const struct
    {
        const char* pName;
        bool bSword;
    } cases[] = {{"fists", false}, {"a sword", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        if (c.bSword)
        {
            CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
            ASSERT_NE(pSword, nullptr);
            pPlayer->m_backpack.AddItem(pSword);
            pPlayer->Equip(pSword, 0);
        }
        // The bolt flies north to the bare wall.
        PutParty(m_pKeep, 13, 12, kNorth);
        NextTicks();
        ASSERT_NO_FATAL_FAILURE(Strike());
        ASSERT_NO_FATAL_FAILURE(CastFromTheSpellBook(kit::kDemoFireBoltId));
        ExpectTheHandsAtRest();
    }
}

// A sword that breaks in its blow's strike leaves the fists at rest at once, as a blow with them ends.
TEST_F(PlayDemoHands, ASwordThatBreaksInABlowLeavesTheFistsAtRestAtOnce)
{
    PutParty(m_pKeep, kBeforeCyclopsX, kBeforeCyclopsY, kEast);
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Strike());
    const auto fistsAtRest = Hands(m_pScreen->m_view);

    CPlayer* pPlayer = m_pGame->GetPlayer();
    CItem* pSword = m_pGame->m_ItemTypeTable.CreateItemById(kSword, 100);
    ASSERT_NE(pSword, nullptr);
    // The last tenth of its condition: the strike's wear breaks it.
    pSword->m_nCondition = static_cast<uint16_t>((pSword->m_pType->m_nMaxCondition + 9) / 10);
    pPlayer->m_backpack.AddItem(pSword);
    pPlayer->Equip(pSword, 0);
    ASSERT_EQ(pPlayer->m_pEquipment[kSlotMainHand], pSword);
    pPlayer->SetHp(pPlayer->GetMaxHp(), 0);

    const CFpsItem* pSwordSet = actions::BaseItemSet(m_pGame, pSword);
    ASSERT_NO_FATAL_FAILURE(StartBlow());
    bool bSwordDrawn = false;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            bSwordDrawn = bSwordDrawn || RightHandShows(pSwordSet);
            return pPlayer->m_pEquipment[kSlotMainHand] == nullptr;
        }))
        << "the sword does not break";
    EXPECT_TRUE(bSwordDrawn) << "the blow swings the sword";
    EXPECT_EQ(Hands(m_pScreen->m_view), fistsAtRest) << "the hands in the tick the sword broke";
    const CFpsItem* pFists = m_pGame->m_ItemTypeTable.FindFpsItem(kFistSet);
    NextTicks();
    EXPECT_TRUE(RightHandShows(pFists)) << "the broken sword is still drawn";
    EXPECT_EQ(Hands(m_pScreen->m_view), fistsAtRest);
}

// A shield in the left hand rises against each of the cyclops's blows and comes back down to where it rests,
// however many blows it met.
TEST_F(PlayDemoHands, ARaisedShieldComesBackDownToWhereItRests)
{
    auto* pShieldType = new CItemType;
    pShieldType->SetOwner(m_pGame);
    pShieldType->GetId().SetName("demo_testshield");
    pShieldType->SetName("Shield");
    pShieldType->SetBaseType("base_longswordbase");
    pShieldType->m_nCategory = kItemCategoryHeavyArmor;
    pShieldType->m_nSubtype = kShieldSubtype;
    m_pGame->m_ItemTypeTable.AddItemType(pShieldType);
    CPlayer* pPlayer = m_pGame->GetPlayer();
    CItem* pShield = m_pGame->m_ItemTypeTable.CreateItemById("demo_testshield", 100);
    ASSERT_NE(pShield, nullptr);
    pPlayer->m_backpack.AddItem(pShield);
    pPlayer->Equip(pShield, 0);
    ASSERT_EQ(pPlayer->m_pEquipment[kSlotOffHand], pShield);
    // The party outlives the blows.
    m_afterTick = [pPlayer] { pPlayer->SetHp(pPlayer->GetMaxHp(), 0); };
    PutParty(m_pKeep, kBeforeCyclopsX, kBeforeCyclopsY, kEast);
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(Strike());
    const CViewDescriptor& view = m_pScreen->m_view;
    const auto atRest = std::make_pair(view.m_nLeftWidth, view.m_nLeftHeight);

    constexpr int kBlows = 4;
    int nRaised = 0;
    bool bRaised = false;
    for (int i = 0; i < 2000 && nRaised < kBlows && !HasFatalFailure(); ++i)
    {
        if (!m_pScreen->IsBusy())
            m_pFrame->SendTestKey(kKeyAttack);
        Tick();
        const bool bShieldUp = m_pScreen->FindAction(-1) != nullptr;
        if (bRaised && !bShieldUp)
        {
            ++nRaised;
            EXPECT_EQ(std::make_pair(view.m_nLeftWidth, view.m_nLeftHeight), atRest)
                << "width and height after blow " << nRaised;
        }
        bRaised = bShieldUp;
    }
    EXPECT_EQ(nRaised, kBlows) << "the cyclops's blows raised the shield too few times";
}

} // namespace
