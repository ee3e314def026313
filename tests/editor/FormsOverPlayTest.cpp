// A screen or form over play whose pile, records, items or spells the designer takes away meanwhile (Delete
// on the map view's position, a delete in a manager, Remove in Test > Player) looks again on its next
// action: it lets go of what went and builds its rows anew, and reads nothing freed. What went stays in
// memory until Test > Reset.
#include "editor/Controls/XListCtrl.h"
#include "editor/GameHostWnd.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/screens/player/SpellForm.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/SpellTable.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"
#include "tools/kit/Kit.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::ModalScript;

constexpr int kNorth = 0;
constexpr int kOkId = 1;
// Room A of the keep, away from the cyclops.
constexpr int kPartyX = 12;
constexpr int kPartyY = 12;
// The play screen's inventory command, and the inventory's tabs, grid and buttons.
constexpr uint16_t kInventoryCommand = 36;
constexpr uint32_t kItemsTab = 325;
constexpr uint32_t kStatusTab = 326;
constexpr int kGridKey = 274;
constexpr uint32_t kTakeCommand = 306;
constexpr uint32_t kRaiseStrength = 373;
// The alchemy form: the next buttons of the first two ingredient slots, the potion list and Ok.
constexpr uint32_t kFirstSlotNext = 483;
constexpr uint32_t kSecondSlotNext = 487;
constexpr int kPotionListKey = 226;
constexpr uint32_t kAlchemyOk = 25;
// The manager of alchemy recipes and that of NPC faces: their lists and Delete buttons.
constexpr int kRecipeListId = 1280;
constexpr int kRecipeDeleteId = 1283;
constexpr int kFaceListId = 1076;
constexpr int kFaceDeleteId = 1075;
constexpr const char* kDemoFaceId = "demo_face";
constexpr uint16_t kMana = 100;

class FormsOverPlay : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    FormsOverPlay() : ScreenTaps(m_pGame, [this](int x, int y) { PressOnTestView(x, y); }) {}

    // The mouse on the main window's test view, pressed and let go at the point of the game's display.
    void PressOnTestView(int x, int y) const
    {
        CGameHostWnd* pView = m_pFrame->m_gameView;
        const QPointF at(x, y);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        {
            QMouseEvent event(type, at, pView->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(pView, &event);
        }
    }

    CPlayer& Player() const { return *m_pGame->GetPlayer(); }
    CInventoryScreen& Inventory() const
    {
        return *static_cast<CInventoryScreen*>(m_pGame->GetScreen(kScreenInventory));
    }
    CItem* Give(const char* pTypeId) const
    {
        CItem* pItem = m_pGame->m_ItemTypeTable.CreateItemById(pTypeId, 100);
        EXPECT_NE(pItem, nullptr) << pTypeId;
        if (pItem)
            Player().m_backpack.AddItem(pItem);
        return pItem;
    }
    int CountOf(const char* pTypeId) const
    {
        return Player().m_backpack.CountItemsOfType(m_pGame->m_ItemTypeTable.FindItemType(pTypeId));
    }

    // The party at the position, and the inventory opened by the play screen's command, which the test view
    // offers no button for.
    void OpenInventoryAt(int x, int y)
    {
        PutParty(m_pKeep, x, y, kNorth);
        NextTicks();
        const int nSwitch = m_pScreen->OnCommand(kInventoryCommand);
        ASSERT_EQ(nSwitch, static_cast<int>(kScreenInventory));
        m_pGame->SwitchScreen(static_cast<uint32_t>(nSwitch));
        NextTicks();
        ASSERT_TRUE(IsCurrent(kScreenInventory));
    }
    void TapCommand(uint32_t nCommand)
    {
        ASSERT_TRUE(Tap(ByCommand(nCommand))) << "no button of command " << nCommand;
        Tick();
    }

    // Runs the editor command while the script answers its dialogs; fails when a dialog did not come.
    void RunCommand(std::vector<ModalScript::Step> steps, const std::function<void()>& command)
    {
        ModalScript script(std::move(steps));
        command();
        EXPECT_TRUE(script.Done()) << "a dialog of the command did not come up";
    }
    // In the manager that the command opens: the record's row, Delete (its question answered Yes), Ok.
    void DeleteInManager(const char* pClass, void (CMainFrame::*command)(), int nListId, int nDeleteId,
                         const void* pRecord)
    {
        RunCommand({{pClass,
                     [=](QDialog* pDlg)
                     {
                         auto* pList = Ctl<CXListCtrl>(pDlg, nListId);
                         ListSelectByData(pList, reinterpret_cast<uintptr_t>(pRecord));
                         ASSERT_EQ(ListGetSelData(pList, 0), reinterpret_cast<uintptr_t>(pRecord));
                         Ctl<QPushButton>(pDlg, nDeleteId)->click();
                         ModalScript::Press(pDlg, kOkId);
                     }}},
                   [this, command] { (m_pFrame.get()->*command)(); });
    }
    // Test > Player: the player's list of the kind, the row of the thing, Remove, Ok.
    void RemoveInTestPlayer(int nKind, const void* pThing)
    {
        RunCommand({{"CTestPlayerDlg",
                     [=](QDialog* pDlg)
                     {
                         auto* pKinds = Ctl<QComboBox>(pDlg, test_player_dlg::kListKindId);
                         pKinds->setCurrentIndex(pKinds->findData(nKind));
                         auto* pList = Ctl<CXListCtrl>(pDlg, test_player_dlg::kListId);
                         ListSelectByData(pList, reinterpret_cast<uintptr_t>(pThing));
                         ASSERT_EQ(ListGetSelData(pList, 0), reinterpret_cast<uintptr_t>(pThing));
                         ModalScript::Press(pDlg, test_player_dlg::kRemoveId);
                         ModalScript::Press(pDlg, kOkId);
                     }}},
                   [this] { m_pFrame->OnTestPlayer(); });
    }

    // Test > Reset frees what went: the game keeps nothing retired.
    void ExpectReleasedByReset(const void* pThing)
    {
        EXPECT_TRUE(m_pGame->IsRetired(pThing)) << "freed while play could hold it";
        m_pFrame->OnTestReset();
        EXPECT_TRUE(m_pGame->m_Retired.IsEmpty());
    }
};

// The keep's loaf lies on the floor in a pile that the designer placed; the inventory opened on its cell
// takes from it. The designer presses Delete on that position and answers Yes to "There are items here.".
TEST_F(FormsOverPlay, TheInventoryLetsGoOfAFloorPileThatTheDesignerDeletes)
{
    CItemPile* pLoaf = nullptr;
    for (int i = 0; i < m_pKeep->m_ItemPiles.GetCount() && !pLoaf; ++i)
    {
        CItemPile* pPile = m_pKeep->m_ItemPiles.GetAt(i);
        if (pPile->m_nX != kPileNoPosition && pPile->GetEntryCount() == 1)
            pLoaf = pPile;
    }
    ASSERT_NE(pLoaf, nullptr) << "no loaf on the keep's floor";
    ASSERT_NO_FATAL_FAILURE(OpenInventoryAt(pLoaf->m_nX, pLoaf->m_nY));
    ASSERT_EQ(Inventory().m_pContainer, pLoaf);
    ASSERT_NO_FATAL_FAILURE(TapCommand(kTakeCommand)); // shows the pile
    ASSERT_TRUE(TapCellOf(kGridKey, "base_bread"));
    const int nBread = CountOf("base_bread");

    testing_support::PressKey(&m_pFrame->m_mapView, Qt::Key_Delete);
    ASSERT_EQ(m_responder.Texts().back(), "There are items here. Are you sure ?");
    ASSERT_EQ(m_pKeep->m_ItemPiles.IndexOf(pLoaf), -1) << "the pile is still on the map";

    ASSERT_NO_FATAL_FAILURE(TapCommand(kTakeCommand));
    EXPECT_EQ(CountOf("base_bread"), nBread) << "a loaf was taken from the deleted pile";
    EXPECT_EQ(Inventory().m_pContainer, nullptr);
    EXPECT_EQ(Inventory().m_bPileView, 0u) << "the screen still shows the deleted pile";
    ExpectReleasedByReset(pLoaf);
}

// The alchemy form offers Vigour for Redleaf and Bitterroot; Manage Alchemy Recipes deletes that recipe; the
// form's Ok makes nothing and offers the potion no more.
TEST_F(FormsOverPlay, TheAlchemyFormOffersARecipeThatTheDesignerDeletesNoMore)
{
    Give(kit::kDemoMortarId);
    Give(kit::kDemoRedleafId);
    Give(kit::kDemoBitterrootId);
    ASSERT_NO_FATAL_FAILURE(OpenInventoryAt(kPartyX, kPartyY));
    ASSERT_NO_FATAL_FAILURE(TapCommand(kItemsTab));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(TapCellOf(kGridKey, kit::kDemoMortarId));
        Tick();
    }
    CAlchemyForm& form = Inventory().m_alchemyForm;
    ASSERT_EQ(TopForm(), &form) << "the mortar opened no alchemy form";
    ASSERT_NO_FATAL_FAILURE(TapCommand(kFirstSlotNext));
    ASSERT_NO_FATAL_FAILURE(TapCommand(kSecondSlotNext));
    ASSERT_NO_FATAL_FAILURE(TapCommand(kSecondSlotNext));
    const CAlchemyRecipe* pVigour = m_pGame->m_recipes.FindById(kit::kDemoVigourRecipeId);
    ASSERT_EQ(form.m_potions.GetCount(), 1);
    ASSERT_EQ(form.m_potions.GetAt(0)->m_pRecipe, pVigour);
    const CGameWidget* pList = ByKey(kPotionListKey);
    ASSERT_NE(pList, nullptr);
    TapAt(pList->m_nX + pList->m_nWidth / 2, pList->m_nY + 4); // the first row
    Tick();
    ASSERT_EQ(form.m_potionList.m_nSelection, 0);

    DeleteInManager("CManageAlchemyRecipesDlg", &CMainFrame::OnManageAlchemyRecipes, kRecipeListId,
                    kRecipeDeleteId, pVigour);
    ASSERT_EQ(m_pGame->m_recipes.FindById(kit::kDemoVigourRecipeId), nullptr);

    ASSERT_NO_FATAL_FAILURE(TapCommand(kAlchemyOk));
    EXPECT_EQ(CountOf(kit::kDemoVigourPotionId), 0);
    EXPECT_EQ(CountOf(kit::kDemoRedleafId), 1) << "an ingredient went";
    EXPECT_EQ(CountOf(kit::kDemoBitterrootId), 1) << "an ingredient went";
    EXPECT_EQ(form.m_potions.GetCount(), 0) << "the deleted recipe is still offered";
    ExpectReleasedByReset(pVigour);
}

// The player wears a face of the demo world; Manage NPC Faces deletes it while the status page shows it;
// a raise button redraws the page with the default portrait.
TEST_F(FormsOverPlay, TheStatusPageLetsGoOfAFaceThatTheDesignerDeletes)
{
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    const CPicture* pLike = catalog.FindPicture("bres_head34");
    ASSERT_NE(pLike, nullptr);
    auto* pData = static_cast<uint8_t*>(std::malloc(pLike->m_nDataSize));
    std::memcpy(pData, pLike->m_pData, pLike->m_nDataSize);
    const CPicture* pFacePicture = catalog.AddPicture(pData, pLike->m_nDataSize, kDemoFaceId);
    auto* pFace = new CNpcFace;
    pFace->GetId().SetName(kDemoFaceId);
    pFace->m_bPlayerFace = 1;
    m_pGame->m_npcFaces.Add(pFace);
    Player().m_face.Assign(kDemoFaceId);
    Player().m_nAttributePoints = 1;
    Player().m_attributeAllowance[1] = 1;
    ASSERT_NO_FATAL_FAILURE(OpenInventoryAt(kPartyX, kPartyY));
    ASSERT_NO_FATAL_FAILURE(TapCommand(kStatusTab));
    CInventoryScreen& inventory = Inventory();
    ASSERT_EQ(inventory.m_portrait.m_pPicture, pFacePicture);

    DeleteInManager("CManageNpcFacesDlg", &CMainFrame::OnManageNpcFaces, kFaceListId, kFaceDeleteId, pFace);
    ASSERT_EQ(m_pGame->m_npcFaces.FindById(kDemoFaceId), nullptr);

    const int nStrength = Player().m_attributeBase[1];
    ASSERT_NO_FATAL_FAILURE(TapCommand(kRaiseStrength));
    EXPECT_EQ(Player().m_attributeBase[1], nStrength + 1);
    EXPECT_NE(inventory.m_portrait.m_pPicture, pFacePicture) << "the portrait shows the deleted face";
    ExpectReleasedByReset(pFacePicture);
}

// The spell book is open over play with a row chosen; Test > Player takes away an item before the chosen
// scroll, or the chosen spell. Cast builds the rows anew and casts nothing: no wand that moved into the
// scroll's place, no spell that the player no longer knows.
TEST_F(FormsOverPlay, TheSpellBookCastsNothingThatTestPlayerTookAway)
{
    struct Case
    {
        const char* pName;
        uint16_t nTab;
        // Gives the player what the page lists; the thing that Test > Player then removes, of its list kind.
        std::function<const void*()> give;
        int nKind;
    };
    const CSpell* pFireBolt = m_pGame->m_spells.FindById(kit::kDemoFireBoltId);
    ASSERT_NE(pFireBolt, nullptr);
    CItem* pWand = nullptr;
    const Case cases[] = {
        {"an item before the chosen scroll", kSpellBookLastTab,
         [&]
         {
             const CItem* pBread = Give("base_bread");
             Give("base_sparkscroll");
             pWand = Give(kit::kDemoWandId);
             return pBread;
         },
         test_player_dlg::kListItems},
        {"the chosen spell", static_cast<uint16_t>(kSpellBookFirstTab + pFireBolt->m_nSchool - 1),
         [&]
         {
             Player().LearnSpell(kit::kDemoFireBoltId, 0);
             return pFireBolt;
         },
         test_player_dlg::kListSpells},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        const void* pTaken = c.give();
        Player().m_nMana = kMana;
        PutParty(m_pKeep, kPartyX, kPartyY, kNorth);
        NextTicks();
        m_pFrame->SendTestKey(kKeySpell);
        CSpellForm* pBook = m_pScreen->m_spellForm;
        ASSERT_NE(pBook, nullptr);
        ASSERT_TRUE(Tap(&pBook->m_tabs[c.nTab - kSpellBookFirstTab]));
        Tick();
        ASSERT_EQ(pBook->m_list.m_nSelection, 0) << "no row chosen";
        ASSERT_TRUE(pBook->GetSelectedSpell() == pFireBolt ||
                    (pBook->GetSelectedItem() &&
                     pBook->GetSelectedItem()->m_pType->GetId().NameIs("base_sparkscroll")));
        const uint16_t nCharges = pWand ? pWand->m_nCondition : 0;

        RemoveInTestPlayer(c.nKind, pTaken);
        const int nMana = Player().m_nMana;
        ASSERT_TRUE(Tap(&pBook->m_cast));
        // A cast under way uses its wand's charge when it ends.
        EXPECT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; }));
        NextTicks();
        EXPECT_GE(Player().m_nMana, nMana) << "a spell was cast";
        EXPECT_EQ(pWand ? pWand->m_nCondition : 0, nCharges) << "the wand in the scroll's old place was used";
        EXPECT_EQ(m_pScreen->m_popupForm, pBook) << "the book closed";
        pWand = nullptr;
        if (m_pScreen->m_popupForm == pBook)
            Tap(&pBook->m_close);
        AnswerMessages();
    }
}

} // namespace
