// A record that another names by its id keeps its holders whole. A rename through the record's dialog
// carries the new id to every holder, or is refused naming a holder of another world; a delete through its
// manager is refused naming the holder (a script goes, its holders keep its id and the question names them).
// After the step, Save and Load, the holder still names what it named.
#include "editor/ColorEdit/ColorEditWnd.h"
#include "editor/Controls/XListCtrl.h"
#include "editor/MainFrame.h"
#include "editor/MapSnapshot.h"
#include "editor/dialogs/common/EditBox.h"
#include "editor/dialogs/common/ScriptPane.h"
#include "editor/dialogs/items/SelectItemTypeDlg.h"
#include "editor/dialogs/media/SceneDlg.h"
#include "editor/dialogs/media/SoundDlg.h"
#include "engine/base/GameString.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/game/References.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/AbilityTable.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/InteriorPictureTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/RaceTable.h"
#include "engine/world/SceneTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/support/DialogControls.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFolders.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using testing_support::Ctl;
using testing_support::ModalScript;

constexpr int kOkId = 1;
constexpr int kIdEditId = 1060;

// A manager of the World menu: its dialog class, its command, its list and buttons, and what it chooses
// before the row is looked for.
struct Manager
{
    const char* pClass;
    void (CMainFrame::*open)();
    int nListId;
    int nEditId;
    int nDeleteId;
    std::function<void(QDialog*)> choose;
    int nIdColumn = 0;
};

void ChooseByData(QDialog* pDlg, int nComboId, int nData)
{
    QComboBox* pCombo = Ctl<QComboBox>(pDlg, nComboId);
    pCombo->setCurrentIndex(pCombo->findData(nData));
}

// Makes the row that shows the text in the column current; fails the test when none does.
void SelectRow(QDialog* pDlg, int nListId, int nColumn, const std::string& text)
{
    testing_support::SelectListRow(Ctl<CXListCtrl>(pDlg, nListId), text.c_str(), nColumn);
}

const Manager kMapObjectTypes{"CManageMapObjectTypesDlg", &CMainFrame::OnManageMapObjectTypes, 1218, 1219, 1199,
                              [](QDialog* pDlg) { ChooseByData(pDlg, 1217, kKindDoorInner); }};
const Manager kBaseItemTypes{"CManageBaseItemTypesDlg", &CMainFrame::OnManageBaseItemTypes, 1077, 1079, 1082, {}};
const Manager kBaseMonsterTypes{"CManageBaseMonsterTypesDlg", &CMainFrame::OnManageBaseMonsterTypes, 1008, 1010,
                                1011, {}};
const Manager kInteriors{"CManageInteriorPicturesDlg", &CMainFrame::OnManageInteriorPictures, 1226, 1297, 1298, {}};
const Manager kAbilities{"CManageAbilitiesDlg", &CMainFrame::OnManageAbilities, 1246, 1248, 1249, {}};
const Manager kNpcTypes{"CManageNpcTypesDlg", &CMainFrame::OnManageNpcTypes, 1150, 1152, 1153, {}};
const Manager kModBases{"CManageSoundsDlg", &CMainFrame::OnManageSounds, 1189, 1191, 1192, {}};

// Manage Item Types on the class and type of the item type.
Manager ItemTypes(const CItemType& type)
{
    const int nClass = type.m_nCategory;
    const int nSubtype = type.m_nSubtype;
    return {"CManageItemTypesDlg", &CMainFrame::OnManageItemTypes, 1083, 1097, 1098,
            [=](QDialog* pDlg)
            {
                ChooseByData(pDlg, 1089, nClass);
                ChooseByData(pDlg, 1090, nSubtype);
            }};
}

// Manage Scripts showing the kind.
Manager Scripts(int nKind)
{
    return {"CManageScriptsDlg", &CMainFrame::OnManageScripts, 1487, 1038, 1041,
            [=](QDialog* pDlg) { ChooseByData(pDlg, 1096, nKind); }};
}

class ReferenceHolders : public testing_support::DemoEditorFixture
{
protected:
    CGame& Game() const { return *m_pFrame->m_pGame; }

    void RunCommand(std::vector<ModalScript::Step> steps, const std::function<void()>& command)
    {
        ModalScript script(std::move(steps));
        command();
        EXPECT_TRUE(script.Done()) << "a dialog of the command did not come up";
    }

    // The row of the id, Delete (a question answered Yes), Ok.
    void Delete(const Manager& manager, const std::string& id)
    {
        RunCommand({{manager.pClass,
                     [=](QDialog* pDlg)
                     {
                         if (manager.choose)
                             manager.choose(pDlg);
                         SelectRow(pDlg, manager.nListId, manager.nIdColumn, id);
                         Ctl<QPushButton>(pDlg, manager.nDeleteId)->click();
                         ModalScript::Press(pDlg, kOkId);
                     }}},
                   [this, open = manager.open] { (m_pFrame.get()->*open)(); });
    }

    // The row of the id, Edit; in the record's dialog the new id (or what edit does), Ok, and Cancel when
    // the dialog stays open; the manager's Ok.
    void Rename(const Manager& manager, const char* pDlgClass, const std::string& id, const std::string& newId,
                const std::function<void(QDialog*)>& edit = {})
    {
        RunCommand({{manager.pClass,
                     [=](QDialog* pDlg)
                     {
                         if (manager.choose)
                             manager.choose(pDlg);
                         SelectRow(pDlg, manager.nListId, manager.nIdColumn, id);
                         ModalScript::Press(pDlg, manager.nEditId);
                     }},
                    {pDlgClass,
                     [=](QDialog* pDlg)
                     {
                         if (edit)
                             edit(pDlg);
                         else
                             Ctl<CEditBox>(pDlg, kIdEditId)->SetText(newId.c_str());
                         pDlg->accept();
                         if (pDlg->isVisible())
                             QTimer::singleShot(0, pDlg, &QDialog::reject);
                     }},
                    {manager.pClass, [](QDialog* pDlg) { ModalScript::Press(pDlg, kOkId); }}},
                   [this, open = manager.open] { (m_pFrame.get()->*open)(); });
    }

    void SaveAndLoad()
    {
        ASSERT_TRUE(m_pFrame->SaveWorld());
        const QString path = m_pFrame->m_strWorldPath;
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        ASSERT_TRUE(m_pFrame->LoadWorld(path));
    }

    // Whether the holder names the thing of the kind and id.
    bool Names(const char* pHolder, int nKind, const std::string& id) const
    {
        const std::vector<CReference> references = FindReferences(Game(), nKind, id.c_str());
        return std::any_of(references.begin(), references.end(),
                           [&](const CReference& reference) { return reference.m_holder == pHolder; });
    }

    // The first message from the nFirst-th on that names the holder, empty for none.
    std::string MessageNaming(const char* pHolder, size_t nFirst) const
    {
        const std::vector<std::string> texts = m_responder.Texts();
        for (size_t n = nFirst; n < texts.size(); ++n)
        {
            if (texts[n].find(pHolder) != std::string::npos)
                return texts[n];
        }
        return "";
    }

    // The references that name nothing, as lines.
    std::vector<std::string> Dangling() const
    {
        std::vector<std::string> lines;
        for (const CReference& reference : FindDanglingReferences(Game()))
            lines.push_back(DescribeReference(reference));
        return lines;
    }

    // A door-leaf type of the demo world with the kit's leaf picture, and a door type that names it.
    void MakeDoorWithLeaf()
    {
        CMapObjectType* pLeaf = Game().m_MapObjectTypes.CreateType(kKindDoorInner, true);
        pLeaf->GetId().SetName("demo_leaf");
        pLeaf->m_pName = StrDup("Leaf");
        pLeaf->SetPictureName(0, "bres_doorleaf");
        pLeaf->AddName("");
        Game().m_MapObjectTypes.AddType(pLeaf);
        CMapObjectType* pDoor = Game().m_MapObjectTypes.CreateType(kKindDoor, true);
        pDoor->GetId().SetName("demo_leafdoor");
        pDoor->m_pName = StrDup("Leaf door");
        pDoor->SetPictureName(0, "bres_doorfront");
        pDoor->AddName("");
        AssignTextField(pDoor->m_pSecondTypeId, "demo_leaf");
        Game().m_MapObjectTypes.AddType(pDoor);
    }

    // A base monster type of the demo world drawn as the cyclops' base, and a monster type on it.
    void MakeMonsterOnOwnBase()
    {
        const CMonsterType* pCyclops = Game().m_MonsterTypeTable.FindMonsterType("base_cyclops");
        ASSERT_NE(pCyclops, nullptr);
        const CBaseMonsterType* pLike = Game().m_MonsterTypeTable.FindBaseMonsterType(pCyclops->GetBaseTypeId());
        ASSERT_NE(pLike, nullptr);
        auto* pBase = new CBaseMonsterType;
        pBase->GetId().SetName("demo_ogrebase");
        pBase->SetName("Ogre");
        pBase->SetPlural("Ogres");
        pBase->m_nKind = pLike->m_nKind;
        pBase->SetSlotCount(pLike->GetSlotCount());
        for (int nSlot = 0; nSlot < pLike->GetSlotCount(); ++nSlot)
            pBase->SetPictureSlot(nSlot, pLike->GetPictureSlot(nSlot));
        pBase->AddName("");
        Game().m_MonsterTypeTable.AddBaseMonsterType(pBase);
        CMonsterType* pOgre = pCyclops->Clone();
        pOgre->GetId().SetName("demo_ogre");
        pOgre->SetBaseTypeId("demo_ogrebase");
        Game().m_MonsterTypeTable.AddMonsterType(pOgre);
        Game().RebuildPictureIndexes();
    }

    // A mod base of the demo world and a music that plays it.
    void MakeMusicOnOwnBase()
    {
        const auto file = testing_support::MakeProTrackerMod(2, 300).Whole();
        auto* pBase = new CModBase;
        pBase->GetId().SetName("demo_bank");
        pBase->ParseMod(file.data(), static_cast<uint32_t>(file.size()));
        Game().m_sounds.AddModBase(pBase);
        auto* pMusic = new CModMusic;
        pMusic->GetId().SetName("demo_song");
        pMusic->m_ModBaseId.Assign("demo_bank");
        pMusic->ParseMod(file.data(), static_cast<uint32_t>(file.size()));
        Game().m_sounds.AddModMusic(pMusic);
    }

    // An ability of the demo world that a race of the base world starts with.
    void MakeRaceAbility()
    {
        auto* pAbility = new CAbility;
        pAbility->GetId().SetName("demo_knack");
        pAbility->SetName("Knack");
        Game().m_abilities.Add(pAbility);
        Game().m_races.GetRace(1)->SetInitialAbility("demo_knack");
    }

    // The keeper carries the antidote.
    void CarryAntidote()
    {
        auto* pEntry = new CItemEntry;
        pEntry->SetItemType("demo_antidote");
        Game().m_MonsterTypeTable.FindMonsterType("demo_keeper")->AddItemEntry(pEntry);
    }

    // Browse in the mod base's dialog: a file that names the base anew.
    void BrowseModBase(QDialog* pDlg)
    {
        const std::string path = testing_support::DataPath("demo_newbank.mod");
        ASSERT_TRUE(testing_support::WriteFileBytes(path, testing_support::MakeProTrackerMod(2, 300).Whole()));
        ASSERT_TRUE(static_cast<CSoundDlg*>(pDlg)->UploadFile(QString::fromStdString(path)));
    }
};

// One row per kind and field that names it: the rename or delete through the real manager and dialog, then
// Save and Load; the holder names the thing under its new id, or the step was refused naming the holder.
TEST_F(ReferenceHolders, EachHolderKeepsWhatItNamesThroughRenameDeleteSaveAndLoad)
{
    struct Case
    {
        const char* pName;
        std::function<void()> make; // makes the holder, when the demo has none
        std::function<void()> act;  // the rename or delete
        const char* pHolder;        // worded as the references word it
        int nKind;
        const char* pId;    // the thing named
        const char* pNewId; // the id it names afterwards (pId when refused)
        bool bRefused;
    };
    const auto antidote = [this]() -> const CItemType& { return *Game().m_ItemTypeTable.FindItemType("demo_antidote"); };
    const auto loaf = [this]() -> const CItemType& { return *Game().m_ItemTypeTable.FindItemType("demo_loaf"); };
    const Case cases[] = {
        {"door type's inner part, renamed", [this] { MakeDoorWithLeaf(); },
         [this] { Rename(kMapObjectTypes, "CMapObjectTypeDlg", "demo_leaf", "demo_leaf2"); },
         "by the map object type demo_leafdoor", kExportMapObjectType, "demo_leaf", "demo_leaf2", false},
        {"item type's base type, renamed", {},
         [this] { Rename(kBaseItemTypes, "CBaseItemTypeDlg", "demo_lockpickbase", "demo_pickbase"); },
         "by the item type demo_lockpick", kExportBaseItemType, "demo_lockpickbase", "demo_pickbase", false},
        {"monster type's base type, renamed", [this] { MakeMonsterOnOwnBase(); },
         [this] { Rename(kBaseMonsterTypes, "CBaseMonsterTypeDlg", "demo_ogrebase", "demo_brutebase"); },
         "by the monster type demo_ogre", kExportBaseMonsterType, "demo_ogrebase", "demo_brutebase", false},
        {"monster type's base type, deleted", [this] { MakeMonsterOnOwnBase(); },
         [this] { Delete(kBaseMonsterTypes, "demo_ogrebase"); }, "by the monster type demo_ogre",
         kExportBaseMonsterType, "demo_ogrebase", "demo_ogrebase", true},
        {"NPC type's interior, renamed", {},
         [this] { Rename(kInteriors, "CInteriorPictureDlg", "demo_tavern", "demo_inn"); },
         "by the npc type demo_gambler", kExportInteriorPicture, "demo_tavern", "demo_inn", false},
        {"NPC type's interior, deleted", {}, [this] { Delete(kInteriors, "demo_tavern"); },
         "by the npc type demo_gambler", kExportInteriorPicture, "demo_tavern", "demo_tavern", true},
        {"music's mod base, renamed by Browse", [this] { MakeMusicOnOwnBase(); },
         [this]
         {
             Rename(kModBases, "CSoundDlg", "demo_bank", "demo_newbank",
                    [this](QDialog* pDlg) { BrowseModBase(pDlg); });
         },
         "by the music demo_song", kRefModBase, "demo_bank", "demo_newbank", false},
        {"music's mod base, deleted", [this] { MakeMusicOnOwnBase(); },
         [this] { Delete(kModBases, "demo_bank"); }, "by the music demo_song", kRefModBase, "demo_bank",
         "demo_bank", true},
        {"base race's ability, renamed", [this] { MakeRaceAbility(); },
         [this] { Rename(kAbilities, "CAbilityDlg", "demo_knack", "demo_flair"); }, nullptr, kExportAbility,
         "demo_knack", "demo_knack", true},
        {"base race's ability, deleted", [this] { MakeRaceAbility(); },
         [this] { Delete(kAbilities, "demo_knack"); }, nullptr, kExportAbility, "demo_knack", "demo_knack", true},
        {"monster type's carried item, deleted", [this] { CarryAntidote(); }, [&] { Delete(ItemTypes(antidote()), "demo_antidote"); },
         "by the monster type demo_keeper", kExportItemType, "demo_antidote", "demo_antidote", true},
        {"monster type's carried item, renamed", [this] { CarryAntidote(); },
         [&] { Rename(ItemTypes(antidote()), "CItemTypeDlg", "demo_antidote", "demo_cure"); },
         "by the monster type demo_keeper", kExportItemType, "demo_antidote", "demo_cure", false},
        {"pile entry's item type, deleted", {}, [&] { Delete(ItemTypes(loaf()), "demo_loaf"); },
         "on the map demo_keep", kExportItemType, "demo_loaf", "demo_loaf", true},
        {"pile entry's item type, renamed", {},
         [&] { Rename(ItemTypes(loaf()), "CItemTypeDlg", "demo_loaf", "demo_bread"); }, "on the map demo_keep",
         kExportItemType, "demo_loaf", "demo_bread", false},
        {"monster type's NPC type, deleted", {}, [this] { Delete(kNpcTypes, "demo_keeper"); },
         "by the monster type demo_keeper", kExportNpcType, "demo_keeper", "demo_keeper", true},
        {"monster type's NPC type, renamed", {},
         [this] { Rename(kNpcTypes, "CNpcTypeDlg", "demo_keeper", "demo_warden"); },
         "by the monster type demo_keeper", kExportNpcType, "demo_keeper", "demo_warden", false},
        {"lever's script, renamed", {},
         [this]
         { Rename(Scripts(kScriptKindMapObject), "CScriptDlg", "demo_leverpull", "demo_leveryank"); },
         "on the map demo_keep", kExportScript, "demo_leverpull", "demo_leveryank", false},
    };
    // Each row starts on the demo as installed: its saves go to the world's file.
    const QString world = m_pFrame->m_strWorldPath;
    const QString pristine = QString::fromStdString(testing_support::DataPath("DemoAsInstalled.pdb"));
    ASSERT_TRUE(QFile::copy(world, pristine));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        QFile::remove(world);
        ASSERT_TRUE(QFile::copy(pristine, world));
        ASSERT_TRUE(m_pFrame->LoadWorld(world));
        if (c.make)
            c.make();
        const std::vector<std::string> danglingBefore = Dangling();
        // The base race of the ability rows is not one the walk words by a prefix of this world.
        const std::string holder =
            c.pHolder ? c.pHolder : "by the race " + std::string(Game().m_races.GetRace(1)->GetId().GetName());
        if (!Names(holder.c_str(), c.nKind, c.pId))
        {
            ADD_FAILURE() << "the holder does not name " << c.pId;
            continue;
        }
        const size_t nMessages = m_responder.Texts().size();

        c.act();

        const std::vector<std::string> texts = m_responder.Texts();
        const std::string refusal = MessageNaming(holder.c_str(), nMessages);
        if (c.bRefused)
            EXPECT_NE(refusal.find("You can't"), std::string::npos)
                << "no refusal naming the holder among " << texts.size() - nMessages << " messages";
        else
            EXPECT_EQ(refusal, "") << "refused";
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            SCOPED_TRACE(nPass == 0 ? "after the step" : "after Save and Load");
            // A base world's holder is not saved with the demo: what the row made of it goes with the load.
            if (nPass == 0 || c.pHolder)
            {
                EXPECT_TRUE(Names(holder.c_str(), c.nKind, c.pNewId)) << "the holder does not name " << c.pNewId;
            }
            EXPECT_TRUE(ReferenceResolves(Game(), c.nKind, c.pNewId)) << c.pNewId << " is gone";
            EXPECT_EQ(Dangling(), danglingBefore);
            if (nPass == 0)
                SaveAndLoad();
        }
    }
}

// A script goes whoever names it: the question names them first, and they keep its id through Save and Load.
TEST_F(ReferenceHolders, ADeletedScriptIsNamedInTheQuestionAndItsHoldersKeepItsId)
{
    CNpcType* pKeeper = Game().m_npcTypes.FindById("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);
    auto* pScript = new CScript;
    pScript->GetId().SetName("demo_keepertalk");
    pScript->m_nKind = kScriptKindNpc;
    Game().m_scripts.Add(pScript);
    AssignTextField(pKeeper->m_pScriptId, "demo_keepertalk");

    Delete(Scripts(kScriptKindNpc), "demo_keepertalk");
    Delete(Scripts(kScriptKindMapObject), "demo_leverpull");

    const std::vector<std::string> texts = m_responder.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "This script is used:\nby the npc type demo_keeper\nThey keep its ID.\n\n"
                        "Are you sure you want to delete this script?");
    EXPECT_EQ(texts[1], "This script is used:\non the map demo_keep\nThey keep its ID.\n\n"
                        "Are you sure you want to delete this script?");
    EXPECT_EQ(Game().m_scripts.FindById("demo_keepertalk"), nullptr);
    EXPECT_EQ(Game().m_scripts.FindById("demo_leverpull"), nullptr);
    SaveAndLoad();
    EXPECT_STREQ(TextOrEmpty(Game().m_npcTypes.FindById("demo_keeper")->m_pScriptId), "demo_keepertalk");
    EXPECT_TRUE(Names("on the map demo_keep", kExportScript, "demo_leverpull"));
}

// A script's rename carries to its holders; script text that names a renamed record is listed, and keeps
// the old id.
TEST_F(ReferenceHolders, ScriptsThatNameARenamedRecordInTheirTextAreListed)
{
    auto* pScript = new CScript;
    pScript->GetId().SetName("demo_giveloaf");
    pScript->m_nKind = kScriptKindMapObject;
    Game().m_scripts.Add(pScript);
    RunCommand({{"CManageScriptsDlg",
                 [](QDialog* pDlg)
                 {
                     ChooseByData(pDlg, 1096, kScriptKindMapObject);
                     SelectRow(pDlg, 1487, 0, "demo_giveloaf");
                     ModalScript::Press(pDlg, 1038);
                 }},
                {"CScriptDlg",
                 [](QDialog* pDlg)
                 {
                     Ctl<ColorEditWnd>(pDlg, kScriptEditId)->SetText("message(\"demo_loaf\");");
                     Ctl<QPushButton>(pDlg, 1176)->click();
                     pDlg->accept();
                 }},
                {"CManageScriptsDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOkId); }}},
               [this] { m_pFrame->OnManageScripts(); });
    ASSERT_NE(Game().m_scripts.FindById("demo_giveloaf")->GetCodeSize(), 0u) << "not compiled";

    Rename(ItemTypes(*Game().m_ItemTypeTable.FindItemType("demo_loaf")), "CItemTypeDlg", "demo_loaf",
           "demo_bread");
    EXPECT_EQ(m_responder.Texts().back(), "These scripts name demo_loaf in their text, which keeps it:\n"
                                          "demo_giveloaf");
    EXPECT_NE(Game().m_ItemTypeTable.FindItemType("demo_bread"), nullptr);
}

// An entry that names an item type the game lacks shows that id, never a random item of the entry's
// grade.
TEST_F(ReferenceHolders, AnEntryNamingAMissingItemTypeShowsItsIdNotARandomItem)
{
    CItemEntry entry;
    entry.SetItemType("demo_gone");
    entry.m_nCondition = 0;
    const std::array<QString, 5> missing = ItemEntryTexts(entry, Game().m_ItemTypeTable);
    EXPECT_EQ(missing[0], "demo_gone");
    EXPECT_EQ(missing[1], "(missing)");
    EXPECT_EQ(missing[3], "-");
    entry.SetItemType(nullptr);
    EXPECT_EQ(ItemEntryTexts(entry, Game().m_ItemTypeTable)[0], "(random)");
}

// A scene picture that another scene's view shows is not unfinalized, so neither Delete view nor an
// unfinalize without a kept upload deletes it; Manage Scenes never deletes another world's picture.
// The undo step and the copy of a position keep their own copies of its piles: a rename reaches them too, so
// that the Undo puts back a pile that names the renamed item type.
TEST_F(ReferenceHolders, ARenameReachesThePilesOfTheUndoStepAndTheCopy)
{
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    // A chest at a position, whose pile's first entry is made to name the loaf.
    const CMapObject* pChest = nullptr;
    for (int i = 0; i < pKeep->m_MapObjects.GetCount() && !pChest; ++i)
    {
        const CMapObject* pObject = pKeep->m_MapObjects.GetAt(i);
        const CItemPile* pPile = pObject->m_nItemPile ? pKeep->FindItemPile(pObject->m_nItemPile) : nullptr;
        if (pPile && pPile->GetEntryCount() > 0 && pKeep->HasCell(pObject->m_nX, pObject->m_nY))
            pChest = pObject;
    }
    ASSERT_NE(pChest, nullptr) << "no chest with a pile stands on the keep";
    const int x = pChest->m_nX;
    const int y = pChest->m_nY;
    const auto chestNames = [pKeep, x, y]() -> std::string
    {
        for (int i = 0; i < pKeep->m_MapObjects.GetCount(); ++i)
        {
            const CMapObject* pObject = pKeep->m_MapObjects.GetAt(i);
            const CItemPile* pPile = pObject->m_nItemPile ? pKeep->FindItemPile(pObject->m_nItemPile) : nullptr;
            if (pObject->m_nX == x && pObject->m_nY == y && pPile && pPile->GetEntryCount() > 0)
                return TextOrEmpty(pPile->GetEntry(0)->GetItemType());
        }
        return "";
    };
    pKeep->FindItemPile(pChest->m_nItemPile)->GetEntry(0)->SetItemType("demo_loaf");
    m_pFrame->SetActiveMap(pKeep, true);
    m_pFrame->SetActivePosition(x, y);
    m_pFrame->PushUndo(-1);
    m_pFrame->OnCopy();
    ASSERT_NE(m_pFrame->m_pCopyBuffer, nullptr);
    const std::vector<std::string> danglingBefore = Dangling();

    const CItemType& loaf = *Game().m_ItemTypeTable.FindItemType("demo_loaf");
    Rename(ItemTypes(loaf), "CItemTypeDlg", "demo_loaf", "demo_bread");
    ASSERT_NE(Game().m_ItemTypeTable.FindItemType("demo_bread"), nullptr);
    ASSERT_GT(m_pFrame->m_pCopyBuffer->m_piles.GetCount(), 0);
    EXPECT_STREQ(m_pFrame->m_pCopyBuffer->m_piles.GetAt(0)->GetEntry(0)->GetItemType(), "demo_bread");

    m_pFrame->OnUndo();
    EXPECT_EQ(chestNames(), "demo_bread");
    EXPECT_EQ(Dangling(), danglingBefore);
}

TEST_F(ReferenceHolders, AScenePictureThatAnotherViewShowsIsNotDeleted)
{
    CSceneTable& scenes = Game().m_scenes;
    ASSERT_GE(scenes.GetScenes().GetCount(), 1);
    CScene* pFirst = scenes.GetScenes().GetAt(0);
    const std::string picture = pFirst->GetView(0)->GetPictureId();
    auto* pSecond = new CScene;
    pSecond->GetId().SetName("demo_otherscene");
    auto* pView = new CSceneView;
    pView->SetPictureId(picture.c_str());
    pSecond->GetViews().Add(pView);
    ASSERT_NE(scenes.AddScene(pSecond), 0);

    CSceneDlg dlg(m_pFrame.get(), pFirst);
    dlg.OnInitDialog();
    CXListCtrl* pViews = Ctl<CXListCtrl>(&dlg, scene_dlg::kViewList);
    pViews->SetCurSel(-1);
    pViews->SetCurSel(0);
    // The picture chosen by Select, which offers Unfinalize.
    RunCommand({{"CScenePictureDlg",
                 [picture](QDialog* pDlg)
                 {
                     QComboBox* pPictures = Ctl<QComboBox>(pDlg, scene_dlg::kChooserCombo);
                     pPictures->setCurrentIndex(pPictures->findText(QString::fromStdString(picture)));
                     ModalScript::Accept(pDlg);
                 }}},
               [&dlg] { Ctl<QPushButton>(&dlg, scene_dlg::kSelectButton)->click(); });
    QPushButton* pFinalize = Ctl<QPushButton>(&dlg, scene_dlg::kFinalizeButton);
    ASSERT_TRUE(pFinalize->isEnabled());
    ASSERT_EQ(pFinalize->text(), "Unfinalize");
    pFinalize->click();
    ASSERT_FALSE(m_responder.Texts().empty());
    EXPECT_EQ(m_responder.Texts().back(), "This picture is used by the scene " +
                                              std::string(pSecond->GetId().GetName()) +
                                              ". You can't unfinalize this.");
    Ctl<QPushButton>(&dlg, scene_dlg::kDeleteViewButton)->click(); // answered Yes
    EXPECT_NE(Game().m_PictureCatalog.FindPicture(picture.c_str()), nullptr);
    EXPECT_STREQ(pSecond->GetView(0)->GetPictureId(), picture.c_str());
    dlg.reject();

    // A scene picture of another world that no view shows.
    auto* pForeign = new CScenePicture;
    pForeign->GetId().SetName("bres_doorleaf");
    ASSERT_NE(scenes.AddPicture(pForeign), 0);
    RunCommand({{"CManageScenesDlg",
                 [](QDialog* pDlg)
                 {
                     QComboBox* pWorlds = Ctl<QComboBox>(pDlg, 1095);
                     pWorlds->setCurrentIndex(pWorlds->findText("(all)"));
                     SelectRow(pDlg, scene_dlg::kPictureList, 0, "bres_doorleaf");
                     EXPECT_FALSE(Ctl<QPushButton>(pDlg, scene_dlg::kDeletePictureButton)->isEnabled());
                     static_cast<CManageScenesDlg*>(pDlg)->OnDeletePicture();
                     ModalScript::Press(pDlg, kOkId);
                 }}},
               [this] { m_pFrame->OnManageScenes(); });
    ASSERT_FALSE(m_responder.Texts().empty());
    EXPECT_EQ(m_responder.Texts().back(), "You can't delete a scene picture defined in another world.");
    EXPECT_NE(Game().m_PictureCatalog.FindPicture("bres_doorleaf"), nullptr);
}

const Manager kQuests{"CManageQuestsDlg", &CMainFrame::OnManageQuests, 1179, 1181, 1182, {}};
const Manager kBaseItemPictures{
    "CManageBaseItemPicturesDlg", &CMainFrame::OnManageBaseItemPictures, 1470, 0, 1472, {}};

// The test party names its quests and the books it read by their ids: a rename in the record's manager
// carries to the party, a delete takes the id off it, and nothing the party names names nothing afterwards.
TEST_F(ReferenceHolders, TheTestPartyFollowsARenameAndLetsGoOfADelete)
{
    struct Case
    {
        const char* pName;
        std::function<void()> act;
        std::function<bool(const CPlayer&, const char*)> has;
        const char* pId;
        const char* pNewId; // null: deleted
    };
    const auto loaf = [this]() -> const CItemType&
    { return *Game().m_ItemTypeTable.FindItemType("demo_loaf"); };
    const auto hasQuest = [](const CPlayer& party, const char* pId) { return party.HasZared(pId); };
    const Case cases[] = {
        {"quest renamed", [this] { Rename(kQuests, "CZaredDlg", "demo_errand", "demo_task"); }, hasQuest,
         "demo_errand", "demo_task"},
        {"quest deleted", [this] { Delete(kQuests, "demo_errand"); }, hasQuest, "demo_errand", nullptr},
        {"book's item type renamed",
         [&] { Rename(ItemTypes(loaf()), "CItemTypeDlg", "demo_loaf", "demo_bread"); },
         [](const CPlayer& party, const char* pId) { return party.HasReadBook(pId); }, "demo_loaf",
         "demo_bread"},
    };
    const QString world = m_pFrame->m_strWorldPath;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        ASSERT_TRUE(m_pFrame->LoadWorld(world));
        auto* pErrand = new CZared;
        pErrand->GetId().SetName("demo_errand");
        Game().m_quests.Add(pErrand);
        CPlayer& party = *Game().GetPlayer();
        party.AddZared("demo_errand", 0);
        party.SetZaredResult("demo_errand", 1, 0);
        party.MarkBookRead("demo_loaf");
        ASSERT_TRUE(c.has(party, c.pId));
        const std::vector<std::string> danglingBefore = Dangling();

        c.act();

        EXPECT_FALSE(c.has(party, c.pId));
        if (c.pNewId)
        {
            EXPECT_TRUE(c.has(party, c.pNewId));
        }
        if (c.pNewId && party.HasZared(c.pNewId))
        {
            EXPECT_TRUE(party.IsZaredSolved(c.pNewId)) << "the quest keeps its state";
        }
        EXPECT_EQ(Dangling(), danglingBefore);
    }
}

// Deleting a set of base item pictures deletes its palettes: an item type that still names one, after its
// base type took another set, keeps the set and the palette, and the refusal names it.
TEST_F(ReferenceHolders, APictureSetWhosePaletteAnItemTypeNamesIsNotDeleted)
{
    auto* pColours = static_cast<uint16_t*>(std::malloc(sizeof(uint16_t)));
    pColours[0] = 0xF800;
    ASSERT_NE(Game().m_PictureCatalog.CreatePaletteWithColours("demo_pickred", pColours, 1), nullptr);
    CItemTypeTable& items = Game().m_ItemTypeTable;
    items.FindBaseItemPicture("demo_lockpick")->AddName("demo_pickred");
    items.FindItemType("demo_lockpick")->SetInventoryPalette("demo_pickred");
    items.FindBaseItemType("demo_lockpickbase")->SetInventoryPicture("demo_hammer");
    const std::vector<std::string> danglingBefore = Dangling();

    Delete(kBaseItemPictures, "demo_lockpick");

    EXPECT_EQ(m_responder.Texts().back(),
              "This palette is used by the item type demo_lockpick. You can't delete this.");
    EXPECT_NE(items.FindBaseItemPicture("demo_lockpick"), nullptr);
    EXPECT_NE(Game().m_PictureCatalog.FindPalette("demo_pickred"), nullptr);
    EXPECT_EQ(Dangling(), danglingBefore);
}

// A rename made in a dialog that another dialog opened reaches the outer dialog's working copy, whose Ok then
// keeps the new id: the keeper's NPC type renamed from inside the keeper's monster type dialog.
TEST_F(ReferenceHolders, ARenameInANestedDialogReachesTheOuterDialogsWorkingCopy)
{
    const std::vector<std::string> danglingBefore = Dangling();
    RunCommand({{"CManageMonsterTypesDlg",
                 [](QDialog* pDlg)
                 {
                     QComboBox* pBases = Ctl<QComboBox>(pDlg, 1062);
                     pBases->setCurrentIndex(pBases->findText("bres_man"));
                     SelectRow(pDlg, 1012, 0, "demo_keeper");
                     ModalScript::Press(pDlg, 1014);
                 }},
                {"CMonsterTypeDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, 1408); }},
                {"CNpcTypeDlg",
                 [](QDialog* pDlg)
                 {
                     Ctl<CEditBox>(pDlg, kIdEditId)->SetText("demo_warden");
                     ModalScript::Press(pDlg, kOkId);
                 }},
                {"CMonsterTypeDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOkId); }},
                {"CManageMonsterTypesDlg", [](QDialog* pDlg) { ModalScript::Press(pDlg, kOkId); }}},
               [this] { m_pFrame->OnManageMonsterTypes(); });
    ASSERT_NE(Game().m_npcTypes.FindById("demo_warden"), nullptr);
    EXPECT_STREQ(Game().m_MonsterTypeTable.FindMonsterType("demo_keeper")->GetNpcTypeId(), "demo_warden");
    EXPECT_EQ(Dangling(), danglingBefore);
}

} // namespace
