// A record that the designer deletes in its manager while test play holds it leaves play first: the items
// of a deleted item type leave the party, the piles and the containers; the player forgets a deleted
// spell, ability or disease; play's own monsters of a deleted monster type go; an action under way that
// shows a deleted record ends; a question of play forgets a deleted NPC type or placed object. Play reads
// nothing of the record afterwards. Where the design names the record, the designer first points its
// holders at another record, since the manager refuses the delete of a record that the design names.
#include "editor/EditorHolds.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/story/TestPlayerDlg.h"
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/SaveManager.h"
#include "engine/imaging/Picture.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "engine/world/WorldList.h"
#include "tests/editor/DemoPlayFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"
#include "tests/support/ModalWaits.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using test_player_dlg::kAddObjectListId;
using test_player_dlg::kListAbilities;
using test_player_dlg::kListDiseases;
using test_player_dlg::kListItems;
using test_player_dlg::kListKindId;
using test_player_dlg::kListSpells;
using testing_support::Ctl;
using testing_support::ModalScript;

constexpr int kNorth = 0;
constexpr int kOkId = 1;
// The play screen's inventory button.
constexpr uint16_t kInventoryCommand = 36;
// The cellar's chest of lockpicks on room E's north wall.
constexpr int kPickChestX = 12;
constexpr int kPickChestY = 2;
// Where the party stands in the keep's room A, and a cell ahead of it in its view.
constexpr int kPartyX = 12;
constexpr int kPartyY = 12;
constexpr int kAheadY = 11;
// Manage Item Types' class and type choice, and Manage Monster Types' base type choice.
constexpr int kItemClassId = 1089;
constexpr int kItemSubtypeId = 1090;
constexpr int kBaseMonsterTypeId = 1062;

// A record manager of the World menu: its command, list and Delete button, what chooses the rows to list,
// and the column of the list that shows the ids.
struct Manager
{
    const char* pClass;
    void (CMainFrame::*command)();
    int nListId;
    int nDeleteId;
    std::function<void(QDialog*)> choose;
    int nIdColumn = 0;
};

// Makes the row that shows the id in the column current; fails the test when none does.
void SelectRow(CXListCtrl* pList, int nColumn, const char* pId)
{
    for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
    {
        if (pList->GetItemText(nRow, nColumn) == pId)
            return pList->SetCurSel(nRow);
    }
    ADD_FAILURE() << pId << " not listed";
}

void ChooseByData(QDialog* pDlg, int nId, int nData)
{
    QComboBox* pCombo = Ctl<QComboBox>(pDlg, nId);
    pCombo->setCurrentIndex(pCombo->findData(nData));
}

class DeleteRecordsInPlay : public testing_support::DemoPlayTickedFixture
{
protected:
    // Runs the editor command while the script answers its dialogs; fails when a dialog did not come.
    void RunCommand(std::vector<ModalScript::Step> steps, const std::function<void()>& command)
    {
        ModalScript script(std::move(steps));
        command();
        EXPECT_TRUE(script.Done()) << "a dialog of the command did not come up";
    }
    static ModalScript::Step PressOk(const char* pClass)
    {
        return {pClass, [](QDialog* pDlg) { ModalScript::Press(pDlg, kOkId); }};
    }
    static ModalScript::Step ShowKindAndAdd(int nKind)
    {
        return {"CTestPlayerDlg", [nKind](QDialog* pDlg)
                {
                    ChooseByData(pDlg, kListKindId, nKind);
                    ModalScript::Press(pDlg, test_player_dlg::kAddId);
                }};
    }

    // Test > Player: Add on the player's items, the type picked, Ok.
    void GiveItem(const char* pTypeId)
    {
        CItemType* pType = m_pGame->m_ItemTypeTable.FindItemType(pTypeId);
        ASSERT_NE(pType, nullptr) << pTypeId;
        RunCommand({ShowKindAndAdd(kListItems),
                    {"CSelectItemTypeDlg",
                     [pType](QDialog* pDlg)
                     {
                         static_cast<CSelectItemTypeDlg*>(pDlg)->m_pItem->m_pType = pType;
                         ModalScript::Press(pDlg, kOkId);
                     }},
                    PressOk("CTestPlayerDlg")},
                   [this] { m_pFrame->OnTestPlayer(); });
    }
    // Test > Player: Add on the list of the kind (spells, abilities, diseases), the record picked, Ok.
    void GiveRecord(int nKind, const char* pId)
    {
        RunCommand({ShowKindAndAdd(nKind),
                    {"CAddTestObjectDlg",
                     [pId](QDialog* pDlg)
                     {
                         SelectRow(Ctl<CXListCtrl>(pDlg, kAddObjectListId), 0, pId);
                         ModalScript::Press(pDlg, kOkId);
                     }},
                    PressOk("CTestPlayerDlg")},
                   [this] { m_pFrame->OnTestPlayer(); });
    }
    // Test > Player shows the player's list of the kind again.
    void ShowTestPlayer(int nKind)
    {
        RunCommand({{"CTestPlayerDlg",
                     [nKind](QDialog* pDlg)
                     {
                         ChooseByData(pDlg, kListKindId, nKind);
                         ModalScript::Press(pDlg, kOkId);
                     }}},
                   [this] { m_pFrame->OnTestPlayer(); });
    }

    // The manager's command: its rows chosen, the record's row selected, Delete (the question answered
    // Yes), Ok.
    void Delete(const Manager& manager, const char* pId)
    {
        RunCommand({{manager.pClass,
                     [&manager, pId](QDialog* pDlg)
                     {
                         if (manager.choose)
                             manager.choose(pDlg);
                         SelectRow(Ctl<CXListCtrl>(pDlg, manager.nListId), manager.nIdColumn, pId);
                         Ctl<QPushButton>(pDlg, manager.nDeleteId)->click();
                         ModalScript::Press(pDlg, kOkId);
                     }}},
                   [this, &manager] { (m_pFrame.get()->*manager.command)(); });
    }
    void DeleteItemType(const char* pTypeId)
    {
        const CItemType* pType = m_pGame->m_ItemTypeTable.FindItemType(pTypeId);
        ASSERT_NE(pType, nullptr) << pTypeId;
        const int nClass = pType->m_nCategory;
        const int nSubtype = pType->m_nSubtype;
        Delete({"CManageItemTypesDlg", &CMainFrame::OnManageItemTypes, 1083, 1098,
                [=](QDialog* pDlg)
                {
                    ChooseByData(pDlg, kItemClassId, nClass);
                    ChooseByData(pDlg, kItemSubtypeId, nSubtype);
                }},
               pTypeId);
        EXPECT_EQ(m_pGame->m_ItemTypeTable.FindItemType(pTypeId), nullptr) << pTypeId << " was not deleted";
    }

    // The party on the map facing north, and a moment of play.
    void StandAt(CMapArea* pMap, int x, int y)
    {
        PutParty(pMap, x, y, kNorth);
        NextTicks();
    }
    // The next case starts from the world as loaded.
    void ReloadWorld()
    {
        m_responder.QueueAnswer(platform::MessageButton::No); // the changed world is not saved
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        ASSERT_TRUE(
            m_pFrame->LoadWorld(QString::fromStdString(testing_support::DataPath("VelmoranDemo.pdb"))));
        m_pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
        ASSERT_NE(m_pKeep, nullptr);
    }

    // Whether the item type table holds the type; compares addresses only.
    bool IsTableType(const CItemType* pType) const
    {
        const CItemTypeTable& table = m_pGame->m_ItemTypeTable;
        for (int i = 0; i < table.GetItemTypeCount(); ++i)
        {
            if (table.GetItemTypeAt(i) == pType)
                return true;
        }
        return false;
    }
    // Every item of play, carried or lying in a pile of a map, is of a type that the table holds.
    void ExpectNoItemOfAGoneType() const
    {
        const auto expectPile = [this](const CItemPile& pile, const std::string& where)
        {
            for (int i = 0; i < pile.GetItemCount(); ++i)
                EXPECT_TRUE(IsTableType(pile.GetItem(i)->m_pType))
                    << where << " holds an item of a deleted type";
        };
        const CPlayer* pPlayer = m_pGame->GetPlayer();
        expectPile(pPlayer->m_backpack, "the backpack");
        for (const CItem* pWorn : pPlayer->m_pEquipment)
            EXPECT_TRUE(!pWorn || IsTableType(pWorn->m_pType))
                << "the equipment holds an item of a deleted type";
        const CWorldList& worlds = m_pGame->m_WorldList;
        for (int w = 0; w < worlds.GetCount(); ++w)
        {
            const CWorld* pWorld = worlds.GetAt(w);
            for (int m = 0; m < pWorld->GetMapCount(); ++m)
            {
                const CMapArea* pMap = pWorld->GetMapAt(m);
                for (int p = 0; p < pMap->m_ItemPiles.GetCount(); ++p)
                    expectPile(*pMap->m_ItemPiles.GetAt(p), pMap->GetId().GetName());
            }
        }
    }
    // No effect on the player came from the record; compares addresses only.
    void ExpectNoEffectFrom(const void* pRecord) const
    {
        const CPlayer* pPlayer = m_pGame->GetPlayer();
        for (int nList = 1; nList < kPlayerEffectListCount; ++nList)
        {
            const CGameArray<CPlayerEffect>* pList = pPlayer->GetEffectList(nList);
            for (int i = 0; i < pList->GetCount(); ++i)
                EXPECT_NE(pList->GetAt(i)->m_pSource, pRecord) << "an effect of list " << nList;
        }
    }

    CItemPile* PickChestPile() const
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pChest = m_pFrame->m_pWorld->FindMapObject("demo_pickchest", pMap);
        return pChest ? pMap->FindItemPile(pChest->m_nItemPile) : nullptr;
    }
    CSpell* FireBolt() const { return m_pGame->m_spells.FindById("demo_firebolt"); }

    // Test > Player gives the notched sword; the party wields it, standing in the keep's room A.
    void WieldTheNotchedSword()
    {
        GiveItem("demo_notchedsword");
        CPlayer* pPlayer = m_pGame->GetPlayer();
        CItem* pSword =
            pPlayer->m_backpack.FindItem(m_pGame->m_ItemTypeTable.FindItemType("demo_notchedsword"));
        ASSERT_NE(pSword, nullptr);
        pPlayer->Equip(pSword, 0);
        StandAt(m_pKeep, kPartyX, kPartyY);
    }
    const CFpsItem* SwordSet() const { return m_pGame->m_ItemTypeTable.FindFpsItem("bres_fpssword"); }
};

const Manager kSpells{"CManageSpellsDlg", &CMainFrame::OnManageSpells, 1250, 1253, {}, 1};
const Manager kAbilities{"CManageAbilitiesDlg", &CMainFrame::OnManageAbilities, 1246, 1249, {}};
const Manager kDiseases{"CManageDiseasesDlg", &CMainFrame::OnManageDiseases, 1241, 1244, {}};
const Manager kSpellAnims{"CManageSpellAnimsDlg", &CMainFrame::OnManageSpellAnims, 1265, 1268, {}};
const Manager kFpsItems{"CManageFpsItemsDlg", &CMainFrame::OnManageFpsItems, 1286, 1289, {}};
const Manager kNpcTypes{"CManageNpcTypesDlg", &CMainFrame::OnManageNpcTypes, 1150, 1153, {}};

TEST_F(DeleteRecordsInPlay, AnItemTypeLeavesThePartyThePilesAndTheContainersFirst)
{
    struct Case
    {
        const char* pName;
        const char* pTypeId;
        const char* pStandInId; // what the design names instead
        // Play comes to hold an item of the type.
        std::function<void()> hold;
        // What reads play's items after the delete, besides the manager's closing, which rebuilds the view.
        std::function<void()> read;
    };
    const Case cases[] = {
        {"carried, Test > Player shows the items again", "demo_loaf", "base_bread",
         [this] { GiveItem("demo_loaf"); }, [this] { ShowTestPlayer(kListItems); }},
        {"carried and shown by the inventory over play", "demo_loaf", "base_bread",
         [this]
         {
             GiveItem("demo_loaf");
             StandAt(m_pKeep, kPartyX, kPartyY);
             m_pGame->SwitchScreen(static_cast<uint32_t>(m_pScreen->OnCommand(kInventoryCommand)));
             ASSERT_EQ(m_pGame->m_pCurrentScreen, m_pGame->GetScreen(kScreenInventory));
             NextTicks();
         },
         [this]
         {
             NextTicks();
             EXPECT_EQ(m_pGame->m_pCurrentScreen, m_pScreen) << "the inventory still shows the items";
         }},
        {"in hand, the party strikes again", "demo_notchedsword", "base_longsword",
         [this]
         {
             ASSERT_NO_FATAL_FAILURE(WieldTheNotchedSword());
             m_pFrame->SendTestKey(kKeyAttack);
             NextTicks();
             ASSERT_GT(m_pScreen->m_actions.GetCount(), 0) << "no blow under way";
         },
         [this]
         {
             EXPECT_EQ(m_pScreen->m_actions.GetCount(), 0) << "the blow goes on";
             EXPECT_FALSE(RightHandShows(SwordSet())) << "the hand still shows the sword";
             m_pFrame->SendTestKey(kKeyAttack);
             NextTicks();
         }},
        {"in hand at rest after a blow, the next frame", "demo_notchedsword", "base_longsword",
         [this]
         {
             ASSERT_NO_FATAL_FAILURE(WieldTheNotchedSword());
             m_pFrame->SendTestKey(kKeyAttack);
             ASSERT_TRUE(RunUntil([this] { return m_pScreen->m_actions.GetCount() == 0; }));
             NextTicks();
             ASSERT_TRUE(RightHandShows(SwordSet())) << "the sword is not drawn at rest";
         },
         [this]
         {
             NextTicks(1);
             EXPECT_TRUE(RightHandShows(m_pGame->m_ItemTypeTable.FindFpsItem("bres_fpsfist")))
                 << "the hand does not show the fist";
         }},
        {"dropped on the floor in view", "demo_loaf", "base_bread",
         [this]
         {
             GiveItem("demo_loaf");
             StandAt(m_pKeep, kPartyX, kPartyY);
             CItemPile& backpack = m_pGame->GetPlayer()->m_backpack;
             CItem* pLoaf = backpack.FindItem(m_pGame->m_ItemTypeTable.FindItemType("demo_loaf"));
             ASSERT_NE(pLoaf, nullptr);
             CItemPile* pDropped = m_pScreen->CreateItemPileAt(m_pScreen->m_playerX, m_pScreen->m_playerY);
             ASSERT_NE(pDropped, nullptr);
             ASSERT_EQ(m_pScreen->GetCell(m_pScreen->m_playerX, m_pScreen->m_playerY)->m_nItemPile,
                       pDropped->m_nId)
                 << "the pile lies on no cell";
             backpack.DetachItem(pLoaf);
             pDropped->AddItem(pLoaf);
             m_pScreen->RebuildCells();
             NextTicks();
         },
         [this] { NextTicks(); }},
        {"in a container that play filled, then opened", "demo_lockpick", "demo_purse",
         [this]
         {
             StandAt(m_pFrame->m_pWorld->FindMap("demo_cellar"), kPickChestX, kPickChestY + 1);
             ASSERT_NE(PickChestPile(), nullptr);
             ASSERT_GT(
                 PickChestPile()->CountItemsOfType(m_pGame->m_ItemTypeTable.FindItemType("demo_lockpick")), 0)
                 << "the chest was not filled";
         },
         [this]
         {
             RunCommand({PressOk("CTestPlayerDlg")}, [this] { m_pFrame->SendTestKey(kKeyUse); });
             EXPECT_GT(PickChestPile()->GetItemCount(), 0) << "the chest's other items stay";
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_NO_FATAL_FAILURE(c.hold());
        ASSERT_NO_FATAL_FAILURE(LetDesignGo(kExportItemType, c.pTypeId, c.pStandInId));
        DeleteItemType(c.pTypeId);
        ASSERT_NO_FATAL_FAILURE(c.read());
        ExpectNoItemOfAGoneType();
        ASSERT_NO_FATAL_FAILURE(ReloadWorld());
    }
}

TEST_F(DeleteRecordsInPlay, ThePlayerForgetsADeletedSpellAbilityOrDiseaseAndItsEffectsEnd)
{
    struct Case
    {
        const char* pId;
        int nKind;
        const Manager& manager;
        int nExportKind;
        const char* pStandInId; // what the design names instead; null where nothing names the record
        // The record of the demo world; made where the kit has none.
        std::function<const void*()> record;
        std::function<bool(const CPlayer&)> has;
    };
    const Case cases[] = {
        {"demo_firebolt", kListSpells, kSpells, kExportSpell, "base_sparks", [this] { return FireBolt(); },
         [](const CPlayer& player) { return player.KnowsSpell("demo_firebolt"); }},
        {"demo_toughness", kListAbilities, kAbilities, kExportAbility, nullptr,
         [this]
         {
             return testing_support::AddFortifyingBundle<CAbility>(m_pGame->m_abilities, "demo_toughness",
                                                                   kUsageAbility);
         },
         [](const CPlayer& player) { return player.HasAbility("demo_toughness"); }},
        {"demo_swelling", kListDiseases, kDiseases, kExportDisease, nullptr,
         [this]
         {
             return testing_support::AddFortifyingBundle<CDisease>(m_pGame->m_diseases, "demo_swelling",
                                                                   kUsageDisease);
         },
         [](const CPlayer& player) { return player.HasDisease("demo_swelling"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pId);
        const void* pRecord = c.record();
        ASSERT_NE(pRecord, nullptr);
        GiveRecord(c.nKind, c.pId);
        const CPlayer* pPlayer = m_pGame->GetPlayer();
        ASSERT_TRUE(c.has(*pPlayer)) << "Test > Player gave nothing";
        ASSERT_NO_FATAL_FAILURE(LetDesignGo(c.nExportKind, c.pId, c.pStandInId));
        ASSERT_TRUE(c.has(*pPlayer)) << "the player lost the record when the design let go of it";
        Delete(c.manager, c.pId);
        ShowTestPlayer(c.nKind);
        EXPECT_EQ(m_pGame->m_pSaveManager->SaveGame(1), 1) << "the game with the player is not saved";
        for (const CGameArray<CSpell>* pSchool : pPlayer->m_pSpellsBySchool)
            EXPECT_TRUE(!pSchool || pSchool->IndexOf(static_cast<const CSpell*>(pRecord)) < 0);
        EXPECT_LT(pPlayer->m_abilities.IndexOf(static_cast<const CAbility*>(pRecord)), 0);
        EXPECT_LT(pPlayer->m_diseases.IndexOf(static_cast<const CDisease*>(pRecord)), 0);
        ExpectNoEffectFrom(pRecord);
        ASSERT_NO_FATAL_FAILURE(ReloadWorld());
    }
}

// A world saved since (the resource world) deleted the base item type of the weapon in hand: the blow is
// struck without its pictures.
TEST_F(DeleteRecordsInPlay, ABlowWithAWeaponWhoseBaseTypeIsGoneIsStruckWithoutItsPictures)
{
    WieldTheNotchedSword();
    CItemTypeTable& items = m_pGame->m_ItemTypeTable;
    items.RemoveBaseItemType(items.FindBaseItemType(items.FindItemType("demo_notchedsword")->GetBaseType()));
    m_pFrame->SendTestKey(kKeyAttack);
    ASSERT_TRUE(RunUntil([this] { return m_pScreen->m_actions.GetCount() > 0; }));
    EXPECT_EQ(m_pScreen->m_actions.GetAt(0)->m_mainSet, nullptr);
    EXPECT_TRUE(RunUntil([this] { return m_pScreen->m_actions.GetCount() == 0; }));
}

TEST_F(DeleteRecordsInPlay, AnActionUnderWayEndsWithTheRecordItShows)
{
    struct Case
    {
        const char* pName;
        const char* pId;
        const Manager& manager;
        int nKind;
        const char* pStandInId; // what the design names instead
        // Makes the record of the demo world that the action will show, where the kit has none.
        std::function<void()> make;
        // Starts the action.
        std::function<void()> start;
        std::function<bool(const CGameAction&)> shows;
    };
    const auto castFireBolt = [this]
    {
        GiveRecord(kListSpells, "demo_firebolt");
        StandAt(m_pKeep, kPartyX, kPartyY);
        m_pGame->GetPlayer()->m_nMana = 100;
        m_pScreen->CastFromSpellBook(FireBolt());
    };
    const Case cases[] = {
        {"a spell being cast", "demo_firebolt", kSpells, kExportSpell, "base_sparks", [] {}, castFireBolt,
         [this](const CGameAction& action) { return action.m_spell == FireBolt(); }},
        {"the animation of a spell in flight", "demo_spark", kSpellAnims, kExportSpellAnim, "bres_spark",
         [this]
         {
             CSpellAnim* pSpark = m_pGame->m_spellAnims.FindById("bres_spark")->Clone();
             pSpark->GetId().SetName("demo_spark");
             m_pGame->m_spellAnims.Add(pSpark);
             AssignTextField(FireBolt()->m_pMoveAnim, "demo_spark");
         },
         castFireBolt,
         [this](const CGameAction& action) {
             return action.m_spellAnim && action.m_spellAnim == m_pGame->m_spellAnims.FindById("demo_spark");
         }},
        {"the first-person pictures of a blow", "demo_blade", kFpsItems, kRefFpsItem, "bres_fpssword",
         [this]
         {
             // The long sword's blow, drawn with a set of the demo world.
             CItemTypeTable& items = m_pGame->m_ItemTypeTable;
             CBaseItemType* pSwordBase = items.FindBaseItemType("base_longswordbase");
             const CFpsItem* pSwordSet = items.FindFpsItem(pSwordBase->GetFpsItem());
             ASSERT_NE(pSwordSet, nullptr);
             AddFpsSetLike("demo_blade", *pSwordSet);
             pSwordBase->SetFpsItem("demo_blade");
         },
         [this]
         {
             GiveItem("demo_notchedsword");
             CPlayer* pPlayer = m_pGame->GetPlayer();
             pPlayer->Equip(
                 pPlayer->m_backpack.FindItem(m_pGame->m_ItemTypeTable.FindItemType("demo_notchedsword")), 0);
             StandAt(m_pKeep, kPartyX, kPartyY);
             m_pFrame->SendTestKey(kKeyAttack);
         },
         [this](const CGameAction& action)
         {
             const CFpsItem* pBlade = m_pGame->m_ItemTypeTable.FindFpsItem("demo_blade");
             return pBlade && (action.m_mainSet == pBlade || action.m_secondSet == pBlade);
         }},
    };
    const auto showing = [this](const Case& c)
    {
        for (int i = 0; i < m_pScreen->m_actions.GetCount(); ++i)
        {
            if (c.shows(*m_pScreen->m_actions.GetAt(i)))
                return true;
        }
        return false;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_NO_FATAL_FAILURE(c.make());
        ASSERT_NO_FATAL_FAILURE(c.start());
        ASSERT_TRUE(RunUntil([&] { return showing(c); })) << "no action shows the record";
        ASSERT_NO_FATAL_FAILURE(LetDesignGo(c.nKind, c.pId, c.pStandInId));
        ASSERT_TRUE(showing(c)) << "the action stopped showing the record when the design let go of it";
        Delete(c.manager, c.pId);
        EXPECT_FALSE(showing(c)) << "an action still shows the deleted record";
        // Play goes on until the last action has ended.
        EXPECT_TRUE(RunUntil([&] { return m_pScreen->m_actions.GetCount() == 0; }));
        ASSERT_NO_FATAL_FAILURE(ReloadWorld());
    }
}

TEST_F(DeleteRecordsInPlay, PlaysOwnMonstersOfADeletedTypeGoWhileOnesThatTheDesignerPlacedKeepIt)
{
    const CMonsterTypeTable& table = m_pGame->m_MonsterTypeTable;
    ASSERT_GT(m_pKeep->m_Monsters.GetCount(), 0);
    const CMonsterType* pCyclopsType = m_pKeep->m_Monsters.GetAt(0)->m_pType;
    const std::string baseId = pCyclopsType->GetBaseTypeId();
    const Manager monsterTypes{"CManageMonsterTypesDlg", &CMainFrame::OnManageMonsterTypes, 1012, 1015,
                               [&baseId](QDialog* pDlg)
                               {
                                   QComboBox* pBase = Ctl<QComboBox>(pDlg, kBaseMonsterTypeId);
                                   pBase->setCurrentIndex(pBase->findText(QString::fromStdString(baseId)));
                               }};
    StandAt(m_pKeep, kPartyX, kPartyY);
    const struct
    {
        const char* pName;
        bool bPlaced;
        const char* pMessage;
    } cases[] = {
        {"summoned in play", false, nullptr},
        {"placed by the designer", true,
         "This monster type is used on the map demo_keep. You can't delete this."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pName);
        // A monster type of the demo world, and a monster of it in front of the party.
        CMonsterType* pBrute = pCyclopsType->Clone();
        pBrute->GetId().SetName("demo_brute");
        m_pGame->m_MonsterTypeTable.AddMonsterType(pBrute);
        const int nBefore = m_pKeep->m_Monsters.GetCount();
        CMonsterInstance* pMonster = c.bPlaced ? m_pKeep->CreateMonster(pBrute, kPartyX, kAheadY)
                                               : m_pKeep->CreateSpawnedMonster(pBrute, kPartyX, kAheadY);
        ASSERT_NE(pMonster, nullptr);
        m_pScreen->RebuildCells();
        NextTicks();
        const size_t nMessages = m_responder.Messages().size();
        Delete(monsterTypes, "demo_brute");
        // Creatures take their turns.
        NextTicks(10);
        if (!c.pMessage)
        {
            EXPECT_EQ(table.FindMonsterType("demo_brute"), nullptr);
            EXPECT_EQ(m_pKeep->m_Monsters.GetCount(), nBefore) << "the summoned monster stays";
            continue;
        }
        EXPECT_EQ(table.FindMonsterType("demo_brute"), pBrute) << "the type is gone";
        ASSERT_GT(m_responder.Messages().size(), nMessages);
        EXPECT_EQ(m_responder.Messages().back().text, c.pMessage);
    }
}

// A script of play that asks a question runs again for its object once the question is answered. What the
// designer deletes meanwhile, the object that asked or the NPC type named in its text, play lets go of:
// the answer reads none of it.
TEST_F(DeleteRecordsInPlay, AnAnswerAfterTheDesignerDeletedWhatTheQuestionHeldReadsNoneOfIt)
{
    constexpr const char* kAsking =
        "if (answer() == 1) message(\"%NPCName% nods.\"); else questionyesno(\"Go on?\");\n";
    // The lever on the south face of the keep's wall at (12, 9); the keeper at (11, 11).
    constexpr int kLeverX = 12;
    constexpr int kLeverY = 9;
    constexpr int kWest = 90;
    const Manager npcTypes{"CManageNpcTypesDlg", &CMainFrame::OnManageNpcTypes, 1150, 1153, {}};
    struct Case
    {
        const char* pName;
        const char* pAsker; // the object whose script asks
        int x, y, nFacing;  // where the party uses it from
        std::function<void()> remove;
        bool bAnswered; // the answer runs the script again
    };
    const Case cases[] = {
        {"the lever that asks, cleared from the map", "demo_lever", kLeverX, kLeverY + 1, kNorth,
         [this]
         {
             m_pFrame->SetActivePosition(kLeverX, kLeverY);
             m_pFrame->ClearPosition(true);
         },
         false},
        {"the NPC type of the keeper who asks, deleted in its manager", "demo_keepershop", 12, 11, kWest,
         [&]
         {
             LetDesignGo(kExportNpcType, "demo_keeper", "demo_gambler");
             Delete(npcTypes, "demo_keeper");
             EXPECT_EQ(m_pGame->m_npcTypes.FindById("demo_keeper"), nullptr) << "the delete was refused";
         },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        CMapArea* pMap = nullptr;
        CMapObject* pAsker = m_pFrame->m_pWorld->FindMapObject(c.pAsker, pMap);
        ASSERT_NE(pAsker, nullptr);
        ASSERT_NO_FATAL_FAILURE(GiveScript(pAsker, "demo_asking", kAsking));
        PutParty(m_pKeep, c.x, c.y, c.nFacing);
        ASSERT_TRUE(UseUntilMessage()) << "no question";
        c.remove();
        EXPECT_EQ(AnswerAndSeeAMessage(), c.bAnswered);
        AnswerMessages();
        ASSERT_NO_FATAL_FAILURE(ReloadWorld());
    }
}

// An undo step or a copied position that holds a type which the designer then deletes goes with the type:
// neither puts the deleted type back into the map.
TEST_F(DeleteRecordsInPlay, AnUndoStepOrACopyThatHoldsADeletedTypeGoesWithIt)
{
    constexpr int kBlockKind = 7;
    const std::string cyclopsBase = m_pKeep->m_Monsters.GetAt(0)->m_pType->GetBaseTypeId();
    struct Case
    {
        const char* pName;
        // Makes a type of the demo world and selects it for placing; the type.
        std::function<const void*()> make;
        Manager manager;
        const char* pId;
        // Whether the keep holds the type; compares addresses only.
        std::function<bool(const void*)> inKeep;
    };
    const Case cases[] = {
        {"a map object type",
         [this]
         {
             CMapObjectType* pStatue = m_pGame->m_MapObjectTypes.CreateType(kBlockKind, true);
             pStatue->GetId().SetName("demo_statue");
             AssignTextField(pStatue->m_pName, "Statue");
             m_pGame->m_MapObjectTypes.AddType(pStatue);
             m_pFrame->SelectTypeOfPart(pStatue, nullptr, nullptr, -1);
             return pStatue;
         },
         {"CManageMapObjectTypesDlg", &CMainFrame::OnManageMapObjectTypes, 1218, 1199,
          [](QDialog* pDlg) { ChooseByData(pDlg, 1217, kBlockKind); }},
         "demo_statue",
         [this](const void* pType)
         { return m_pKeep->CountTypeUses(static_cast<const CMapObjectType*>(pType)) > 0; }},
        {"a monster type",
         [this]
         {
             CMonsterType* pBrute = m_pKeep->m_Monsters.GetAt(0)->m_pType->Clone();
             pBrute->GetId().SetName("demo_brute");
             m_pGame->m_MonsterTypeTable.AddMonsterType(pBrute);
             m_pFrame->SelectMonsterType(pBrute);
             return pBrute;
         },
         {"CManageMonsterTypesDlg", &CMainFrame::OnManageMonsterTypes, 1012, 1015,
          [&cyclopsBase](QDialog* pDlg)
          {
              QComboBox* pBase = Ctl<QComboBox>(pDlg, kBaseMonsterTypeId);
              pBase->setCurrentIndex(pBase->findText(QString::fromStdString(cyclopsBase)));
          }},
         "demo_brute",
         [this](const void* pType)
         {
             for (int i = 0; i < m_pKeep->m_Monsters.GetCount(); ++i)
             {
                 if (m_pKeep->m_Monsters.GetAt(i)->m_pType == pType)
                     return true;
             }
             return false;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        StandAt(m_pKeep, kPartyX, kPartyY);
        const void* pType = c.make();
        m_pFrame->SetActivePosition(kPartyX, kAheadY);
        m_pFrame->PlaceSelectedType();
        ASSERT_TRUE(c.inKeep(pType)) << "the type was not placed";
        m_pFrame->OnCopy();
        m_pFrame->ClearPosition(true);
        ASSERT_FALSE(c.inKeep(pType)) << "the position was not cleared";
        Delete(c.manager, c.pId);
        m_pFrame->OnUndo();
        m_pFrame->OnPaste();
        NextTicks();
        EXPECT_FALSE(c.inKeep(pType)) << "the deleted type is back in the map";
        ASSERT_NO_FATAL_FAILURE(ReloadWorld());
    }
}

// Besides its view cells play holds the ambient sound position it picked for its occasional sound and the
// animated textures it steps; a type of either kind that the designer deletes leaves play first.
TEST_F(DeleteRecordsInPlay, ASoundPositionOrAnimatedTextureTypeLeavesThePlayScreenFirst)
{
    constexpr int kAnimatedTextureKind = 3;
    constexpr int kSoundPositionKind = 43;
    const auto makeType = [this](int nKind, const char* pId)
    {
        CMapObjectType* pType = m_pGame->m_MapObjectTypes.CreateType(nKind, true);
        pType->GetId().SetName(pId);
        AssignTextField(pType->m_pName, pId);
        m_pGame->m_MapObjectTypes.AddType(pType);
        return pType;
    };
    const auto manager = [](int nKind) -> Manager
    {
        return {"CManageMapObjectTypesDlg", &CMainFrame::OnManageMapObjectTypes, 1218, 1199,
                [nKind](QDialog* pDlg) { ChooseByData(pDlg, 1217, nKind); }};
    };
    const auto stepped = [this](const CMapObjectType* pType)
    {
        const std::vector<CMapObjectType*>& textures = m_pScreen->m_animTextures;
        return std::find(textures.begin(), textures.end(), pType) != textures.end();
    };

    CMapObjectType* pBrook = makeType(kSoundPositionKind, "demo_brook");
    AssignTextField(pBrook->m_pSounds[0], "bsnd_click");
    pBrook->m_values[0] = 1; // heard by day
    pBrook->m_values[1] = 1; // and by night
    CMapObjectType* pRipples = makeType(kAnimatedTextureKind, "demo_ripples");
    StandAt(m_pKeep, kPartyX, kPartyY);
    m_pFrame->SelectTypeOfPart(pBrook, nullptr, nullptr, -1);
    m_pFrame->SetActivePosition(kPartyX, kAheadY);
    m_pFrame->PlaceSelectedType();
    m_pScreen->UpdateAmbientSounds();
    ASSERT_EQ(m_pScreen->m_ambientType, pBrook) << "play did not pick the brook";
    ASSERT_TRUE(stepped(pRipples)) << "play does not step the ripples";

    m_pFrame->ClearPosition(true);
    Delete(manager(kSoundPositionKind), "demo_brook");
    Delete(manager(kAnimatedTextureKind), "demo_ripples");
    ASSERT_EQ(m_pGame->m_MapObjectTypes.FindType("demo_brook"), nullptr) << "the brook was not deleted";
    ASSERT_EQ(m_pGame->m_MapObjectTypes.FindType("demo_ripples"), nullptr) << "the ripples were not deleted";
    EXPECT_NE(m_pScreen->m_ambientType, pBrook) << "play still holds the deleted brook";
    EXPECT_FALSE(stepped(pRipples)) << "play still steps the deleted ripples";
    NextTicks();
    ASSERT_NO_FATAL_FAILURE(ReloadWorld());
}

// Talking to the keeper makes his NPC type the scripts' context; the player's messages expand their
// macros in that context, so a deleted NPC type must leave it first.
TEST_F(DeleteRecordsInPlay, AnNpcTypeLeavesTheScriptsContextFirst)
{
    constexpr int kWest = 90;
    constexpr int kTalkX = 12;
    constexpr int kTalkY = 11;
    PutParty(m_pKeep, kTalkX, kTalkY, kWest);
    NextTicks();
    bool bTalked = false;
    testing_support::WhenModal<CTestPlayerDlg>(
        [&bTalked](CTestPlayerDlg* pDlg)
        {
            bTalked = true;
            pDlg->reject();
        });
    // A key that comes while the play screen is busy is dropped: pressed again.
    for (int i = 0; i < 5 && !bTalked; ++i)
    {
        ASSERT_TRUE(RunUntil([this] { return !m_pScreen->IsBusy(); }));
        m_pFrame->SendTestKey(kKeyUse);
        NextTicks();
    }
    ASSERT_TRUE(bTalked) << "talking to the keeper opened no dialog";
    ASSERT_EQ(m_pGame->m_ScriptHost.m_pNpcType, m_pGame->m_npcTypes.FindById("demo_keeper"));

    ASSERT_NO_FATAL_FAILURE(LetDesignGo(kExportNpcType, "demo_keeper", "demo_gambler"));
    ASSERT_EQ(m_pGame->m_ScriptHost.m_pNpcType, m_pGame->m_npcTypes.FindById("demo_keeper"))
        << "the scripts' context lost the type when the design let go of it";
    Delete(kNpcTypes, "demo_keeper");
    EXPECT_EQ(m_pGame->m_npcTypes.FindById("demo_keeper"), nullptr);
    EXPECT_EQ(m_pGame->m_ScriptHost.m_pNpcType, nullptr);
    m_pGame->GetPlayer()->AddXp(5, 1);
    NextTicks();
}

// A creature's thrown missile draws with the palette its monster type gave it; the designer deletes that
// palette while the missile flies (play waits while a dialog is open): the missile ends with it.
TEST_F(DeleteRecordsInPlay, AThrownMissileEndsWithItsDeletedPalette)
{
    StandAt(m_pKeep, kPartyX, kPartyY);
    ASSERT_GT(m_pKeep->m_Monsters.GetCount(), 0);
    CMonsterInstance* pThrower = m_pKeep->m_Monsters.GetAt(0);
    ASSERT_GT(m_pGame->m_ItemTypeTable.GetFpsItemCount(), 0);
    auto* pNew = new CPalette;
    pNew->SetName("demo_spearpaint");
    const CPalette* pPalette = m_pGame->m_PictureCatalog.AppendPalette(pNew);
    m_pGame->m_MonsterRulesHost.LaunchThrownItem(pThrower->m_nX, pThrower->m_nY, 1, m_pKeep, pThrower,
                                                 m_pGame->m_ItemTypeTable.GetFpsItemAt(0), pPalette);
    ASSERT_EQ(m_pScreen->m_actions.GetCount(), 1);
    NextTicks(1);

    // What the palette panel's Delete does once its question is answered.
    ASSERT_TRUE(ReleaseForDelete(*m_pGame, pPalette, "palette"));
    m_pGame->m_PictureCatalog.RemovePalette("demo_spearpaint");
    EXPECT_EQ(m_pScreen->m_actions.GetCount(), 0);
    NextTicks(20);
}

} // namespace
