// The play screen's inventory played through the editor: a form that it shows over one of its pages and
// that a world load closes from outside leaves the inventory on that page, whose commands work.
#include "editor/Controls/PanelControls.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/WorldHistoryDlg.h"
#include "editor/dialogs/common/ListHelpers.h"
#include "editor/dialogs/mapobjects/MapObjectPropertiesDlg.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/World.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/editor/ScreenTaps.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ModalWaits.h"
#include "tools/kit/Kit.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kNorth = 0;
constexpr int kEast = 270;
constexpr int kInventoryCommand = 36; // the play screen's inventory command
constexpr int kGridKey = 274;
constexpr uint32_t kItemsTab = 325;
constexpr uint32_t kStatusTab = 326;
// A button of the inventory's frame whose command goes on to the page's handler.
constexpr uint32_t kFrameButton329 = 329;
constexpr uint8_t kShortSword = 1;
constexpr const char* kShortSwordId = "test_shortsword";

class PlayDemoInventory : public testing_support::DemoPlayTickedFixture, protected testing_support::ScreenTaps
{
protected:
    PlayDemoInventory() : ScreenTaps(m_pGame) {}

    CInventoryScreen& Inventory() const
    {
        return *static_cast<CInventoryScreen*>(m_pGame->GetScreen(kScreenInventory));
    }
    CPlayer& Player() const { return *m_pGame->GetPlayer(); }

    // The party in room A of the keep, away from the cyclops, with the play screen's inventory open on it.
    void OpenInventory()
    {
        PutParty(m_pKeep, 12, 12, kNorth);
        NextTicks();
        ShowInventory();
    }
    // The play screen's inventory, opened where the party stands once play takes a command.
    void ShowInventory()
    {
        AnswerMessages();
        ASSERT_TRUE(RunUntil([&] { return !m_pScreen->m_popupForm && !m_pScreen->IsBusy(); }));
        const int nSwitch = m_pScreen->OnCommand(kInventoryCommand);
        ASSERT_EQ(nSwitch, static_cast<int>(kScreenInventory));
        m_pGame->SwitchScreen(static_cast<uint32_t>(nSwitch));
        ASSERT_TRUE(IsCurrent(kScreenInventory));
        NextTicks();
    }

    CItem* Give(const char* pTypeId)
    {
        CItem* pItem = m_pGame->m_ItemTypeTable.CreateItemById(pTypeId, 100);
        EXPECT_NE(pItem, nullptr) << pTypeId;
        if (pItem)
            Player().m_backpack.AddItem(pItem);
        return pItem;
    }

    // On the status page, a tap on its widget.
    void TapOnStatusPage(const CGameWidget& widget)
    {
        ASSERT_TRUE(Tap(ByCommand(kStatusTab)));
        Tick();
        ASSERT_TRUE(Tap(&widget));
    }
    // An item of the type in the backpack, and two taps on its cell a tick apart: it is used or worn.
    void UseFromBackpack(const char* pTypeId)
    {
        Give(pTypeId);
        ASSERT_TRUE(Tap(ByCommand(kItemsTab)));
        Tick();
        ASSERT_TRUE(TapCellOf(kGridKey, pTypeId)) << pTypeId;
        Tick();
        ASSERT_TRUE(TapCellOf(kGridKey, pTypeId)) << pTypeId;
        Tick();
    }

    // A sword in each hand, and a type of short sword: wielding one asks which hand should take it.
    void FillHandsAndMakeAShortSword()
    {
        auto* pType = new CItemType;
        pType->SetOwner(m_pGame);
        pType->GetId().SetName(kShortSwordId);
        pType->SetName("Short Sword");
        pType->SetBaseType("base_longswordbase");
        pType->m_nCategory = kItemCategoryWeapon;
        pType->m_nSubtype = kShortSword;
        m_pGame->m_ItemTypeTable.AddItemType(pType);
        Player().m_pEquipment[kSlotMainHand] = Give("base_longsword");
        Player().m_pEquipment[kSlotOffHand] = Give(kit::kDemoNotchedSwordId);
    }

    // The words of the inventory's message panel, one space between them.
    std::string InfoText() const
    {
        const CGameTextPanel& info = Inventory().m_info;
        std::string text = info.m_heading.GetString();
        for (int i = 0; i < info.m_pages.GetCount(); ++i)
            text += std::string(" ") + info.m_pages.GetAt(i)->GetString();
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::string words;
        for (const char c : text)
        {
            if (c != ' ' || (!words.empty() && words.back() != ' '))
                words += c;
        }
        if (!words.empty() && words.back() == ' ')
            words.pop_back();
        return words;
    }

    // The party walks down the keep's corridor toward the cyclops until play sees a fight near.
    void MeetTheCyclops()
    {
        PutParty(m_pKeep, 18, 12, kEast);
        for (int nPress = 0; nPress < 20 && m_pScreen->m_combatTimer == 0; ++nPress)
        {
            Player().SetHp(Player().GetMaxHp(), 0);
            AnswerMessages();
            RunUntil([&] { return m_pScreen->m_combatTimer != 0 || (!m_pScreen->IsBusy() && IsStill()); });
            if (m_pScreen->m_combatTimer == 0)
                testing_support::PressKey(m_pFrame.get(), Qt::Key_W);
        }
        Player().SetHp(Player().GetMaxHp(), 0);
        ASSERT_NE(m_pScreen->m_combatTimer, 0) << "no threat near the cyclops";
    }

    // Enter on a cell of the map, as the designer puts the party there.
    void EnterOn(CMapArea* pMap, int x, int y)
    {
        m_pFrame->SetActiveMap(pMap, false);
        m_pFrame->SetActivePosition(x, y);
        testing_support::PressKey(m_pFrame.get(), Qt::Key_Return);
    }

    // File > Load of the world from the history: the world is reset and loaded again.
    void LoadWorldAgain()
    {
        testing_support::WhenModal<CWorldHistoryDlg>(
            [](CWorldHistoryDlg* pDialog)
            { pDialog->findChild<QPushButton*>(QString::number(kIdLoadSelected))->click(); });
        m_pFrame->OnFileLoad();
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);
        m_pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
        ASSERT_NE(m_pKeep, nullptr);
    }
};

TEST_F(PlayDemoInventory, AFormClosedByAWorldLoadLeavesTheInventoryOnThePageBelowIt)
{
    CInventoryScreen& inventory = Inventory();
    const struct
    {
        const char* pName;
        uint32_t nPage;      // the page value while the form is open
        uint32_t nPageBelow; // the page it is shown over
        const CGameForm* pForm;
        std::function<void()> open;
    } cases[] = {
        {"face selection", kInventoryPageFaces, kInventoryPageStatus, &inventory.m_faceForm,
         [&] { TapOnStatusPage(inventory.m_portrait); }},
        {"name keyboard", kInventoryPageName, kInventoryPageStatus, &inventory.m_nameKeyboard,
         [&] { TapOnStatusPage(inventory.m_nameLabel); }},
        {"book reader", kInventoryPageBook, kInventoryPageItems, &inventory.m_bookForm,
         [&] { UseFromBackpack(kit::kDemoBookId); }},
        {"alchemy", kInventoryPageAlchemy, kInventoryPageItems, &inventory.m_alchemyForm,
         [&] { UseFromBackpack(kit::kDemoMortarId); }},
        {"repair", kInventoryPageRepair, kInventoryPageItems, &inventory.m_repairForm,
         [&] { UseFromBackpack(kit::kDemoHammerId); }},
        {"hand question", kInventoryPageHand, kInventoryPageItems, &inventory.m_handQuestion,
         [&]
         {
             FillHandsAndMakeAShortSword();
             UseFromBackpack(kShortSwordId);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_NO_FATAL_FAILURE(OpenInventory());
        ASSERT_NO_FATAL_FAILURE(c.open());
        ASSERT_EQ(inventory.m_nPage, c.nPage);
        ASSERT_EQ(TopForm(), c.pForm);

        ASSERT_NO_FATAL_FAILURE(LoadWorldAgain());
        EXPECT_EQ(inventory.m_pModal, nullptr);
        EXPECT_EQ(inventory.m_nPage, c.nPageBelow) << "the page left when the form closed";

        // Back to play, and the inventory opened again shows the page below the form and takes commands.
        if (IsCurrent(kScreenInventory))
            m_pGame->SwitchScreen(kScreenBack);
        ASSERT_NO_FATAL_FAILURE(OpenInventory());
        EXPECT_EQ(inventory.m_nPage, c.nPageBelow);
        const CGameWidget* pShown = c.nPageBelow == kInventoryPageStatus
                                        ? static_cast<const CGameWidget*>(&inventory.m_portrait)
                                        : &inventory.m_grid;
        EXPECT_TRUE(pShown->IsVisible()) << "the page's controls are shown";
        ASSERT_TRUE(Tap(ByCommand(kFrameButton329)));
        Tick();
        testing_support::ExpectDebugHalts(0, testing::Message() << "a command went astray");
        m_pGame->SwitchScreen(kScreenBack);
    }
}

// Near the cyclops the mortar and the hammer are refused for the threat; once the designer has put the party
// elsewhere (Enter on a cell of the town, the world loaded again and the party placed, Test > Reset) they
// are not.
TEST_F(PlayDemoInventory, TheThreatEndsWhenTheEditorPutsThePartyElsewhere)
{
    const struct
    {
        const char* pName;
        std::function<void()> putElsewhere;
    } ways[] = {
        {"Enter in the town", [&] { EnterOn(m_pFrame->m_pWorld->FindMap("demo_s0201"), 5, 7); }},
        {"load and Enter",
         [&]
         {
             LoadWorldAgain();
             EnterOn(m_pKeep, 12, 12);
         }},
        {"Test > Reset", [&] { m_pFrame->OnTestReset(); }},
    };
    const struct
    {
        const char* pTypeId;
        const char* pRefusal;
    } tools[] = {{kit::kDemoMortarId, "You cannot mix potions when there might be immediate threat."},
                 {kit::kDemoHammerId, "You cannot repair items when there might be immediate threat."}};
    for (const auto& way : ways)
    {
        for (const auto& tool : tools)
        {
            SCOPED_TRACE(testing::Message() << way.pName << ", " << tool.pTypeId);
            ASSERT_NO_FATAL_FAILURE(MeetTheCyclops());
            ASSERT_NO_FATAL_FAILURE(ShowInventory());
            ASSERT_NO_FATAL_FAILURE(UseFromBackpack(tool.pTypeId));
            EXPECT_EQ(InfoText(), tool.pRefusal);
            m_pGame->ReturnToPlay();

            ASSERT_NO_FATAL_FAILURE(way.putElsewhere());
            EXPECT_EQ(m_pScreen->m_combatTimer, 0);
            ASSERT_NO_FATAL_FAILURE(ShowInventory());
            ASSERT_NO_FATAL_FAILURE(UseFromBackpack(tool.pTypeId));
            EXPECT_EQ(InfoText().find("immediate threat"), std::string::npos) << InfoText();
            m_pGame->ReturnToPlay();
        }
    }
}

// The notched sword's type lowered to a maximum condition of 500 in its dialog (World > Manage Item Types,
// Edit) while the party carries one at 900 and one at 400: the hammer offers only the one below it.
TEST_F(PlayDemoInventory, TheHammerOffersOnlyItemsBelowTheirMaximumCondition)
{
    constexpr int kManageItemTypesItem = 146;
    constexpr uint16_t kLowered = 500;
    CItemType* pSword = m_pGame->m_ItemTypeTable.FindItemType(kit::kDemoNotchedSwordId);
    ASSERT_NE(pSword, nullptr);
    CItem* pAbove = Give(kit::kDemoNotchedSwordId);
    CItem* pBelow = Give(kit::kDemoNotchedSwordId);
    ASSERT_TRUE(pAbove && pBelow);
    pAbove->m_nCondition = 900;
    pBelow->m_nCondition = 400;

    testing_support::ModalScript script(
        {{"CManageItemTypesDlg",
          [&](QDialog* pDlg)
          {
              ComboSelectByData(testing_support::Ctl<QComboBox>(pDlg, 1089), pSword->m_nCategory);
              ComboSelectByData(testing_support::Ctl<QComboBox>(pDlg, 1090), pSword->m_nSubtype);
              testing_support::SelectListRow(testing_support::Ctl<CXListCtrl>(pDlg, 1083),
                                             kit::kDemoNotchedSwordId);
              testing_support::ModalScript::Press(pDlg, 1097);
          }},
         {"CItemTypeDlg",
          [&](QDialog* pDlg)
          {
              ComboSelectByData(testing_support::Ctl<QComboBox>(pDlg, 1049), kLowered);
              testing_support::ModalScript::Press(pDlg, 1);
          }},
         {"CManageItemTypesDlg", [](QDialog* pDlg) { testing_support::ModalScript::Press(pDlg, 1); }}});
    m_pFrame->FindMenuItem(kManageItemTypesItem)->trigger();
    ASSERT_TRUE(RunUntil([&] { return script.Done(); }));
    ASSERT_EQ(pSword->m_nMaxCondition, kLowered);

    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    ASSERT_NO_FATAL_FAILURE(UseFromBackpack(kit::kDemoHammerId));
    const CRepairForm& form = Inventory().m_repairForm;
    std::vector<const CItem*> offered;
    for (int i = 0; i < form.m_items.GetCount(); ++i)
        offered.push_back(form.m_items.GetAt(i)->m_pItem);
    EXPECT_EQ(offered, std::vector<const CItem*>{pBelow});
    EXPECT_EQ(pAbove->m_nCondition, 900);
}

TEST_F(PlayDemoInventory, MapCommandsUnderTheInventoryCloseItFirst)
{
    CExportPackage package(m_pGame, CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "demo_keep");
    const std::string exported = testing_support::DataPath("KeepExport.pdb");
    ASSERT_TRUE(m_pFrame->ExportWorld(&package, QString::fromStdString(exported)));
    const int nPiles = m_pKeep->m_ItemPiles.GetCount();
    const struct
    {
        const char* pName;
        std::function<void()> run;
    } cases[] = {
        {"another map picked",
         [&]
         {
             CMapArea* pCellar = m_pFrame->m_pWorld->FindMap("demo_cellar");
             ASSERT_NE(pCellar, nullptr);
             m_pFrame->m_cbMap->setCurrentIndex(
                 m_pFrame->m_cbMap->findData(QVariant::fromValue<void*>(pCellar)));
             m_pFrame->OnMapSelChange();
             EXPECT_EQ(m_pKeep->m_ItemPiles.GetCount(), nPiles) << "the inventory's floor pile is gone";
         }},
        {"new map",
         [&]
         {
             m_pFrame->OnMapNew();
             EXPECT_EQ(m_pKeep->m_ItemPiles.GetCount(), nPiles) << "the inventory's floor pile is gone";
         }},
        {"map imported over it",
         [&]
         {
             ASSERT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(exported)));
             m_pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
         }},
        {"map deleted",
         [&]
         {
             m_responder.QueueAnswer(platform::MessageButton::Yes);
             m_pFrame->OnMapDelete();
             m_pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
             EXPECT_EQ(m_pKeep, nullptr);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_NE(m_pKeep, nullptr);
        ASSERT_NO_FATAL_FAILURE(OpenInventory());
        ASSERT_EQ(m_pKeep->m_ItemPiles.GetCount(), nPiles + 1) << "the inventory's floor pile";
        ASSERT_NO_FATAL_FAILURE(c.run());
        EXPECT_TRUE(IsCurrent(kScreenMainGame));
        NextTicks();
        if (IsCurrent(kScreenInventory))
            m_pGame->SwitchScreen(kScreenBack);
        NextTicks();
        testing_support::ExpectDebugHalts(0, testing::Message() << "play after the command");
    }
}

TEST_F(PlayDemoInventory, EditingAnObjectUnderTheInventoryPreviewsPlay)
{
    ASSERT_NO_FATAL_FAILURE(OpenInventory());
    int nDoorX = -1;
    int nDoorY = -1;
    for (int y = 0; nDoorX < 0 && y < m_pKeep->GetHeight(); ++y)
    {
        for (int x = 0; nDoorX < 0 && x < m_pKeep->GetWidth(); ++x)
        {
            const CMapCell* pCell = m_pKeep->GetCell(x, y);
            if (pCell->m_pBlock && pCell->m_pBlock->m_nKind == kKindDoor)
            {
                nDoorX = x;
                nDoorY = y;
            }
        }
    }
    ASSERT_GE(nDoorX, 0) << "a door of the keep";
    m_pFrame->SetActivePosition(nDoorX, nDoorY);
    bool bPlayShown = false;
    testing_support::WhenModal<CMapObjectPropertiesDlg>(
        [&](CMapObjectPropertiesDlg* pDialog)
        {
            bPlayShown = IsCurrent(kScreenMainGame);
            pDialog->reject();
        });
    m_pFrame->EditPlacedObject(-1);
    EXPECT_TRUE(bPlayShown) << "the preview shows play, not the inventory";
    NextTicks();
    testing_support::ExpectDebugHalts(0, testing::Message() << "play after the edit");
}

} // namespace
