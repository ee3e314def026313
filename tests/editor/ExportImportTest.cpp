/*
 * Tests exporting records of the demo world to a file and importing them, into a new world or back
 * into the demo. Most tests go the whole way: tick records in the export dialog, export, open or
 * create the target world, import, and look at its records, at the messages shown and sometimes at
 * the world saved and loaded again. Dialogs run modally, so their answers are registered before
 * the call that opens them. Records under the exporting world's prefix arrive under that of the
 * importing world, while map ids and base worlds' ids stay as they are. A refused import has to
 * leave the world as it was.
 */
#include "editor/Controls/XListCtrl.h"
#include "editor/EditorHolds.h"
#include "editor/MainFrame.h"
#include "editor/dialogs/world/ExportDlg.h"
#include "editor/dialogs/world/OverwriteDlg.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/AlchemyRecipeTable.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"
#include "tests/editor/DemoEditorFixture.h"
#include "tests/editor/WorldFilesFixture.h"
#include "tests/support/PdbFixtures.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using testing_support::DataPath;
using testing_support::PressKey;

namespace
{

using Texts = std::vector<std::string>;

// Starts each test with the demo world open in the editor. m_responder records the message boxes,
// so a test can read their texts and kinds afterwards.
class ExportImport : public testing_support::DemoEditorFixture
{
protected:
    // The export dialog of the open world, filled.
    std::unique_ptr<CExportDlg> OpenDialog()
    {
        // OnInitDialog is called directly, so the dialog is filled but not modal and the test can
        // tick items at leisure.
        auto pDialog = std::make_unique<CExportDlg>(m_pFrame.get());
        pDialog->OnInitDialog();
        return pDialog;
    }

    static int RowOf(CXListCtrl* pList, const char* pText)
    {
        for (int nRow = 0; nRow < pList->GetItemCount(); ++nRow)
        {
            if (pList->GetItemText(nRow, 0) == pText)
                return nRow;
        }
        // -1 stands for a missing row. Tick checks it for the item but passes it on unchecked for
        // the family.
        return -1;
    }

    // Picks the family and ticks the item's check box.
    static void Tick(CExportDlg* pDialog, const char* pFamily, const char* pItem)
    {
        // The family comes first, because selecting it fills the item list searched below.
        pDialog->m_pFamilies->SetCurSel(RowOf(pDialog->m_pFamilies, pFamily));
        const int nRow = RowOf(pDialog->m_pItems, pItem);
        ASSERT_GE(nRow, 0) << pItem;
        // Column 1 holds the check box, column 0 the name. Setting the state makes the dialog
        // count the item as ticked, as a click would.
        pDialog->m_pItems->item(nRow, 1)->setCheckState(Qt::Checked);
    }

    // The text has the form ticked/total, for example "1/5".
    static QString FamilyCount(CExportDlg* pDialog, const char* pFamily)
    {
        return pDialog->m_pFamilies->GetItemText(RowOf(pDialog->m_pFamilies, pFamily), 1);
    }

    // Presses "Export" and answers the file dialog with the path.
    static void ExportTo(CExportDlg* pDialog, const std::string& path)
    {
        // The path is captured by value, so the callback holds its own copy whenever the file
        // dialog comes up.
        worldfiles_testing::WhenModal<QFileDialog>(
            [path](QFileDialog* pFiles)
            { testing_support::ChooseFiles(pFiles, QString::fromStdString(path)); });
        // The dialog's buttons are found by object name, which is their control id as text: "1" is
        // Export.
        pDialog->findChild<QPushButton*>("1")->click();
    }

    // Imports KeepExport.pdb, answering its one overwrite prompt with the button; the prompt's text.
    std::string ImportKeepAnswering(const char* pButton)
    {
        // Filled by the callback while ImportWorld runs below. If no prompt appears it stays "",
        // and the caller's comparison fails.
        std::string prompt;
        worldfiles_testing::WhenModal<COverwriteDlg>(
            [&prompt, pButton](COverwriteDlg* pDialog)
            {
                prompt = pDialog->findChild<QLabel*>("1480")->text().toStdString();
                pDialog->findChild<QPushButton*>(pButton)->click();
            });
        // True is expected whichever button is pressed: keeping the world's own record is not a
        // failed import.
        EXPECT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("KeepExport.pdb"))));
        return prompt;
    }

    // The demo keep with its keeper, exported to KeepExport.pdb.
    void ExportKeep()
    {
        auto pDialog = OpenDialog();
        Tick(pDialog.get(), "maps", "demo_keep");
        Tick(pDialog.get(), "npc types", "demo_keeper");
        ExportTo(pDialog.get(), DataPath("KeepExport.pdb"));
        // A failed assertion ends only this helper. The test goes on and fails again where it
        // needs the file.
        ASSERT_EQ(m_responder.Texts().back(), "Successfully exported.");
    }
};

// The keep's keeper and the loaf in its piles name their types by the ids the import gave them.
void ExpectKeepTypesRenamed(CMapArea* pKeep)
{
    // Walks the map's own monsters and piles, since finding the types in their tables would not
    // show that the map refers to them. It serves after an import and again after a save and a
    // load.
    ASSERT_NE(pKeep, nullptr);
    bool bKeeper = false;
    for (int i = 0; i < pKeep->m_Monsters.GetCount(); ++i)
    {
        const CMonsterType* pType = pKeep->m_Monsters.GetAt(i)->m_pType;
        // Each monster must have a type, not only the keeper: a reference the import could not
        // resolve would be null here.
        ASSERT_NE(pType, nullptr) << "monster " << i;
        bKeeper = bKeeper || std::string(pType->GetId().GetName()) == "newy_keeper";
    }
    EXPECT_TRUE(bKeeper);
    bool bLoaf = false;
    for (int i = 0; i < pKeep->m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = pKeep->m_ItemPiles.GetAt(i);
        for (int e = 0; e < pPile->GetEntryCount(); ++e)
        {
            // An entry may have no item type, so the pointer is tested before a string is built
            // from it.
            const char* pItemType = pPile->GetEntry(e)->GetItemType();
            bLoaf = bLoaf || (pItemType && std::string(pItemType) == "newy_loaf");
        }
    }
    EXPECT_TRUE(bLoaf);
}

// What a record names, in an order of its own: record ids ("" for none) and facts about them.
using Names = std::vector<std::string>;

// The id a demo record has in the world of the prefix; base ids stay.
std::string Moved(const std::string& id, const char* pPrefix)
{
    // rfind with position 0 tests only the start of the text, and 5 is the length of "demo_". With
    // "newy_", "demo_loaf" becomes "newy_loaf", while "base_bread" and a fact like "script there"
    // pass unchanged.
    return id.rfind("demo_", 0) == 0 ? pPrefix + id.substr(5) : id;
}

// Turns a whole list of expected names, so each case states them once, as the demo world has them.
Names Moved(const Names& ids, const char* pPrefix)
{
    Names moved;
    for (const std::string& id : ids)
        moved.push_back(Moved(id, pPrefix));
    return moved;
}

std::string Text(const char* pText)
{
    // A null name becomes "", which lets a reference that is not set be compared like any other.
    return pText ? pText : "";
}

// One kind of record that names others: how the demo record is made to name them, and what the record of the
// world with the prefix names.
struct NamingCase
{
    // Names the case in failure messages. It plays no part in the check.
    const char* what;
    // The kind and id under which the record is put into the export package.
    int nType;
    const char* pId;
    // Changes the demo world in memory only. It runs once after each load of the demo, so it may
    // add entries without looking for earlier ones.
    std::function<void(CGame&)> make;
    // Reads the references back from the open world. The same function serves the demo and the
    // importing world, with the prefix deciding which record is looked up.
    std::function<Names(CGame&, const char* pPrefix)> names;
    Names want; // as the demo world names them
};

std::vector<NamingCase> NamingCases()
{
    // The item types of a pile in the order of its entries. The map case copies this lambda, as
    // its functions outlive this call.
    const auto entries = [](const CItemPile& pile)
    {
        Names names;
        for (int i = 0; i < pile.GetEntryCount(); ++i)
            names.push_back(Text(pile.GetEntry(i)->GetItemType()));
        return names;
    };
    return {
        {"a monster type's carried items and palette",
         kExportMonsterType,
         "demo_keeper",
         [](CGame& game)
         {
             CMonsterType* pKeeper = game.m_MonsterTypeTable.FindMonsterType("demo_keeper");
             // Covers an item of the demo world, one of a base world that must keep its id, and an
             // entry without a type. The cast gives the null the type of the other items, without
             // which the list's element type could not be deduced.
             for (const char* pItem :
                  {"demo_vigourpotion", "base_bread", "demo_loaf", static_cast<const char*>(nullptr)})
             {
                 auto* pEntry = new CItemEntry;
                 pEntry->SetItemType(pItem);
                 pKeeper->AddItemEntry(pEntry);
             }
             // The block comes from malloc and is handed to the catalogue. It is not freed here.
             auto* pColours = static_cast<uint16_t*>(std::malloc(4 * sizeof(uint16_t)));
             for (int i = 0; i < 4; ++i)
                 pColours[i] = static_cast<uint16_t>(0xF800 + i);
             game.m_PictureCatalog.CreatePaletteWithColours("demo_red", pColours, 4);
             // A palette is also listed by name at a base monster type. bres_man keeps its id in
             // the importing world, so the import has to add the moved name to it there.
             game.m_MonsterTypeTable.FindBaseMonsterType("bres_man")->AddName("demo_red");
             pKeeper->SetPaletteId("demo_red");
         },
         [](CGame& game, const char* pPrefix)
         {
             const CMonsterType* pKeeper =
                 game.m_MonsterTypeTable.FindMonsterType(Moved("demo_keeper", pPrefix).c_str());
             // Returns a list that cannot match, so the test fails with a readable difference
             // instead of using a null pointer.
             if (!pKeeper)
                 return Names{"no keeper"};
             Names names;
             for (int i = 0; i < pKeeper->GetItemEntryCount(); ++i)
             {
                 const char* pItem = pKeeper->GetItemEntry(i)->GetItemType();
                 names.push_back(Text(pItem));
                 // An extra element appears only if the id leads to no item type. The list then
                 // gets longer and no longer equals the wanted one, so a name that was moved but
                 // not imported is caught.
                 if (pItem && !game.m_ItemTypeTable.FindItemType(pItem))
                     names.push_back("missing");
             }
             const char* pPalette = pKeeper->GetPaletteId();
             names.push_back(Text(pPalette));
             // The name alone is not enough: the palette itself must have come along, and its
             // owner must list it.
             names.push_back(game.m_PictureCatalog.FindPalette(pPalette) ? "in the catalogue" : "missing");
             names.push_back(game.m_MonsterTypeTable.FindBaseMonsterType("bres_man")->HasName(pPalette)
                                 ? "named by its owner"
                                 : "not named by its owner");
             names.push_back(Text(pKeeper->GetNpcTypeId()));
             return names;
         },
         {"demo_vigourpotion", "base_bread", "demo_loaf", "", "demo_red", "in the catalogue",
          "named by its owner", "demo_keeper"}},
        {"an item type's script and potion spell",
         kExportItemType,
         "demo_loaf",
         [](CGame& game)
         {
             CItemType* pLoaf = game.m_ItemTypeTable.FindItemType("demo_loaf");
             // One reference to the demo world and one to a base world in the same record: the
             // first has to move with the import, the second has to stay.
             pLoaf->SetScript("demo_leverpull");
             pLoaf->SetPotionSpell("base_sparks");
         },
         [](CGame& game, const char* pPrefix)
         {
             const CItemType* pLoaf = game.m_ItemTypeTable.FindItemType(Moved("demo_loaf", pPrefix).c_str());
             if (!pLoaf)
                 return Names{"no loaf"};
             // Also looks the script up in the script table, as only the item type is put into the
             // package and the script has to follow it.
             return Names{Text(pLoaf->GetScript()), Text(pLoaf->GetPotionSpell()),
                          game.m_scripts.FindById(pLoaf->GetScript()) ? "script there" : "no script"};
         },
         {"demo_leverpull", "base_sparks", "script there"}},
        {"an NPC type's script and face",
         kExportNpcType,
         "demo_keeper",
         [](CGame& game)
         { AssignTextField(game.m_npcTypes.FindById("demo_keeper")->m_pScriptId, "demo_leverpull"); },
         [](CGame& game, const char* pPrefix)
         {
             const CNpcType* pNpc = game.m_npcTypes.FindById(Moved("demo_keeper", pPrefix).c_str());
             return pNpc ? Names{Text(pNpc->m_pScriptId), Text(pNpc->m_pFaceId)} : Names{"no keeper"};
         },
         {"demo_leverpull", "bres_headkeeper"}},
        {"an alchemy recipe's potion",
         kExportAlchemyRecipe,
         "demo_vigourrecipe",
         [](CGame&) {},
         [](CGame& game, const char* pPrefix)
         {
             // Needs no preparation, because the demo's recipe already names a demo potion.
             const CAlchemyRecipe* pRecipe =
                 game.m_recipes.FindById(Moved("demo_vigourrecipe", pPrefix).c_str());
             if (!pRecipe)
                 return Names{"no recipe"};
             return Names{Text(pRecipe->GetResult()), game.m_ItemTypeTable.FindItemType(pRecipe->GetResult())
                                                          ? "potion there"
                                                          : "no potion"};
         },
         {"demo_vigourpotion", "potion there"}},
        {"a map object's key, script and pile",
         kExportMap,
         "demo_keep",
         [](CGame& game)
         {
             // The door's target, the lever's script and the shop's pile are three places where a
             // map names records. The pile is reached through the number that the shop object
             // holds.
             CMapArea* pKeep = game.m_pCurrentWorld->FindMap("demo_keep");
             pKeep->FindMapObjectByName("demo_door")->SetTarget("demo_vigourpotion");
             CItemPile* pStock =
                 pKeep->FindItemPile(pKeep->FindMapObjectByName("demo_keepershop")->m_nItemPile);
             auto* pEntry = new CItemEntry;
             pEntry->SetItemType("demo_vigourpotion");
             pStock->AddEntry(pEntry);
         },
         [entries](CGame& game, const char*)
         {
             // The map is looked up under its demo id in either world, since an import does not
             // rename maps. That is why the prefix is not used here.
             const CMapArea* pKeep = game.m_pCurrentWorld->FindMap("demo_keep");
             if (!pKeep)
                 return Names{"no keep"};
             Names names{Text(pKeep->FindMapObjectByName("demo_door")->GetTarget()),
                         Text(pKeep->FindMapObjectByName("demo_lever")->GetScript())};
             const CItemPile* pStock =
                 pKeep->FindItemPile(pKeep->FindMapObjectByName("demo_keepershop")->m_nItemPile);
             // The shop already stocks the loaf, and the potion added by the preparation comes
             // after it, which gives the last two names their order.
             for (const std::string& name : entries(*pStock))
                 names.push_back(name);
             return names;
         },
         {"demo_vigourpotion", "demo_leverpull", "demo_loaf", "demo_vigourpotion"}},
    };
}

// Every reference that an exported record makes arrives naming what was sent, whether or not the exporting
// world was saved since it was loaded, in a world whose own item type index numbers other types.
TEST_F(ExportImport, EveryReferenceOfAnExportedRecordArrivesAsSent)
{
    // The importing world: its guard carries three item types of its own, numbered 1 to 3 in its index.
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    // Registered before OnFileNew, which opens the properties dialog and waits for its answers.
    worldfiles_testing::AnswerWorldProperties("Newy", "newy", "VelmoranNewy", 1, false);
    m_pFrame->OnFileNew();
    ASSERT_NE(m_pFrame->m_pWorld, nullptr);
    {
        CGame& game = *m_pFrame->m_pGame;
        CMonsterType* pGuard = new CMonsterType;
        pGuard->GetId().SetName("newy_guard");
        pGuard->SetBaseType(game.m_MonsterTypeTable.FindBaseMonsterType("bres_man"));
        // With three own types in the index, number 1 means newy_apple here and something else in
        // the export. An import that took item numbers over as stored would name these fruits.
        for (const char* pId : {"newy_apple", "newy_pear", "newy_plum"})
        {
            CItemType* pType = new CItemType;
            pType->InitFromBaseType(game.m_ItemTypeTable.FindBaseItemType("base_foodbase"), &game);
            // The id is set after the initialisation from the base type, so that it stands over
            // whatever that call copies.
            pType->GetId().SetName(pId);
            pType->SetBaseType("base_foodbase");
            game.m_ItemTypeTable.AddItemType(pType);
            auto* pEntry = new CItemEntry;
            pEntry->SetItemType(pId);
            pGuard->AddItemEntry(pEntry);
        }
        game.m_MonsterTypeTable.AddMonsterType(pGuard);
    }
    ASSERT_TRUE(m_pFrame->SaveWorld());
    const std::string newy = DataPath("VelmoranNewy.pdb");
    // An untouched copy of the importing world. Each pass saves into VelmoranNewy.pdb, and the
    // next has to start without the records imported before.
    std::filesystem::copy_file(newy, DataPath("NewyAsMade.pdb"));

    const std::vector<NamingCase> cases = NamingCases();
    // The pass that does not save comes first and leaves the demo file as it was. The second pass
    // therefore also loads an unchanged demo and can save it.
    for (bool bSaved : {false, true})
    {
        const std::string state = bSaved ? "saved before the export" : "not saved since loading";
        m_pFrame->CloseWorld();
        ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(DataPath("VelmoranDemo.pdb")))) << state;
        // The frame uses the same CGame for the worlds loaded below, so this reference goes on
        // serving after the demo is closed.
        CGame& game = *m_pFrame->m_pGame;
        CExportPackage package(&game, CExportPackage::kModeExport);
        for (const NamingCase& c : cases)
        {
            c.make(game);
            // Checks the preparation itself in the demo world. Otherwise a wrong name after the
            // import could have been wrong before the export.
            ASSERT_EQ(c.names(game, "demo_"), c.want) << c.what;
        }
        if (bSaved)
        {
            ASSERT_TRUE(m_pFrame->SaveWorld());
        }
        // Only the five records of the cases are selected. What they name beyond that has to be
        // brought along by the export.
        for (const NamingCase& c : cases)
            package.AddSelected(c.nType, c.pId);
        ASSERT_TRUE(m_pFrame->ExportWorld(&package, QString::fromStdString(DataPath("Named.pdb")))) << state;

        m_pFrame->CloseWorld();
        // Put back while no world is open, so that the load below reads the world as it was first
        // made.
        std::filesystem::copy_file(DataPath("NewyAsMade.pdb"), newy,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(newy))) << state;
        ASSERT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("Named.pdb"))))
            << state << ": " << m_responder.Texts().back();
        // The expected list is turned with the same rule as the ids: "demo_vigourpotion" is wanted
        // as "newy_vigourpotion", and "in the catalogue" stays as it is.
        for (const NamingCase& c : cases)
            EXPECT_EQ(c.names(game, "newy_"), Moved(c.want, "newy_")) << c.what << ", " << state;

        // The world keeps them through a save and a load.
        ASSERT_TRUE(m_pFrame->SaveWorld());
        m_pFrame->CloseWorld();
        ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(newy))) << state;
        // A reference may be right in memory and still be saved under a wrong number, which only
        // the reloaded world shows.
        for (const NamingCase& c : cases)
            EXPECT_EQ(c.names(game, "newy_"), Moved(c.want, "newy_"))
                << c.what << ", " << state << ", reloaded";
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The bytes the world saves to.
std::vector<uint8_t> SavedBytes(CGame& game, CWorld& world)
{
    // Writes the world to a scratch file, so that two states can be compared without touching the
    // world's own file.
    CPdbWriter writer;
    writer.Init(&game);
    writer.SetHeader("Check", "VrLd", "VrLm", false, false);
    EXPECT_EQ(world.Save(&writer), 1);
    EXPECT_TRUE(writer.Write(DataPath("Check.pdb").c_str()));
    // The dates at offsets 36 to 47 are set to zero below, as two saves of the same world at
    // different times would otherwise differ.
    std::ifstream file(DataPath("Check.pdb"), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The header's creation, modification and backup dates follow the clock.
    if (bytes.size() >= 48)
        std::fill(bytes.begin() + 36, bytes.begin() + 48, uint8_t{0});
    return bytes;
}

// Each record of a good export of the demo world, cut short or overwritten in turn, imported into the demo:
// refused with a message and the world saves byte for byte as before, or imported whole.
TEST_F(ExportImport, ADamagedExportChangesNothingOrIsImportedWhole)
{
    {
        CGame& game = *m_pFrame->m_pGame;
        // The keeper carries items, which the export numbers in its item type index.
        CMonsterType* pKeeper = game.m_MonsterTypeTable.FindMonsterType("demo_keeper");
        for (const char* pItem : {"demo_vigourpotion", "demo_loaf"})
        {
            auto* pEntry = new CItemEntry;
            pEntry->SetItemType(pItem);
            pKeeper->AddItemEntry(pEntry);
        }
        // Saved to the demo's file, so each later reload brings the keeper back with the two
        // items.
        ASSERT_TRUE(m_pFrame->SaveWorld());
        CExportPackage package(&game, CExportPackage::kModeExport);
        package.AddSelected(kExportMap, "demo_keep");
        package.AddSelected(kExportNpcType, "demo_keeper");
        package.AddSelected(kExportMonsterType, "demo_keeper");
        package.AddSelected(kExportAlchemyRecipe, "demo_vigourrecipe");
        ASSERT_TRUE(m_pFrame->ExportWorld(&package, QString::fromStdString(DataPath("Good.pdb"))));
    }
    std::vector<testing_support::PdbRecordBytes> records;
    {
        // The inner block ends the use of Good.pdb. From then on the records live only as copies
        // in memory.
        CPdbFile good;
        good.Init(m_pFrame->m_pGame.get());
        ASSERT_TRUE(good.Open(DataPath("Good.pdb").c_str()));
        for (int i = 0; i < good.GetRecordCount(); ++i)
        {
            // The unique_ptr frees the block at the end of the pass, so its bytes are copied into
            // records first.
            std::unique_ptr<CMemBlock> pBlock(good.ReadRecord(good.GetRecordId(i)));
            ASSERT_NE(pBlock, nullptr);
            records.push_back(
                {good.GetRecordId(i), {pBlock->GetData(), pBlock->GetData() + pBlock->GetSize()}});
        }
    }
    // Makes sure that the export brought enough different records for the loop to mean something.
    ASSERT_GT(records.size(), 15u);

    // Gives a fresh demo world after an import that went through. Its assertions end only the
    // lambda, so the callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as well.
    const auto reload = [this]
    {
        m_pFrame->CloseWorld();
        ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(DataPath("VelmoranDemo.pdb"))));
        // The editor stands on a map that the import does not replace.
        m_pFrame->SetActiveMap(m_pFrame->m_pWorld->FindMap("demo_s0101"), true);
    };
    ASSERT_NO_FATAL_FAILURE(reload());
    int nRefused = 0;
    for (bool bCut : {true, false})
    {
        for (size_t r = 0; r < records.size(); ++r)
        {
            // A fresh copy of the good records each time, so that exactly one of them is damaged
            // in a file.
            std::vector<testing_support::PdbRecordBytes> damaged = records;
            // Cutting keeps the first half, so 100 bytes become 50. Overwriting keeps the length
            // and the first third: of 90 bytes, 30 stay and 60 become 0xA5. The first tests reads
            // past the end, the second values that make no sense.
            std::vector<uint8_t>& bytes = damaged[r].bytes;
            if (bCut)
                bytes.resize(bytes.size() / 2);
            else
                std::fill(bytes.begin() + static_cast<long>(bytes.size() / 3), bytes.end(), uint8_t{0xA5});
            const std::string what =
                std::string(bCut ? "cut" : "overwritten") + " record " + std::to_string(damaged[r].id);
            // The file around the records is built anew and stays well formed. It opens without
            // complaint, and the damage is met only by the import.
            const std::vector<uint8_t> file = testing_support::MakePdbBytes("VrLE", "VrLm", damaged);
            // The temporary stream closes at the end of this statement, so the file is complete
            // before it is opened below.
            std::ofstream(DataPath("Damaged.pdb"), std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

            // Fetched anew in each pass, because a reload replaces the world.
            CGame& game = *m_pFrame->m_pGame;
            CWorld& world = *m_pFrame->m_pWorld;
            const std::vector<uint8_t> before = SavedBytes(game, world);
            CPdbFile db;
            db.Init(&game);
            ASSERT_TRUE(db.Open(DataPath("Damaged.pdb").c_str())) << what;
            CGameString report;
            // Calls the world's import directly, without the editor's dialogs. The callback agrees
            // to every overwrite, so nothing of the open world is spared by an answer.
            const int nImported =
                world.Import(&db, report, [](const char*, const char*) { return kOverwriteYesToAll; });
            DebugHaltReset(); // damaged indexes may name records that are not there
            if (nImported)
            {
                // There are two outcomes only: success with an empty report, or a refusal that
                // says why. A success that still reports something counts as a failure.
                EXPECT_TRUE(report.IsEmpty()) << what << ": " << report.GetString();
                EXPECT_NE(world.FindMap("demo_keep"), nullptr) << what;
                // The import has changed the world, so the next record needs a fresh one. A
                // refusal needs none, as the world is shown to be unchanged.
                ASSERT_NO_FATAL_FAILURE(reload());
                continue;
            }
            ++nRefused;
            // Damage to the header, the dependency list or the map count is refused by its own message.
            EXPECT_FALSE(report.IsEmpty()) << what;
            const std::vector<uint8_t> after = SavedBytes(game, world);
            // Finds the first byte that differs, only to give the failure message a place to look.
            size_t n = 0;
            while (n < after.size() && n < before.size() && after[n] == before[n])
                ++n;
            EXPECT_TRUE(after == before) << what << ": the world changed at " << n << " of " << before.size();
        }
    }
    // If nearly all damage were accepted, the comparison above would hardly run, so a minimum of
    // refusals is required.
    EXPECT_GT(nRefused, 10);
}

TEST_F(ExportImport, KeepWithItsRecordsMovesIntoANewWorldThatSavesAndLoads)
{
    // Exported while the demo is still open, then the demo is closed without saving and the file
    // goes into a world that has none of these records.
    ExportKeep();
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    worldfiles_testing::AnswerWorldProperties("Newy", "newy", "VelmoranNewy", 1, false);
    m_pFrame->OnFileNew();
    ASSERT_NE(m_pFrame->m_pWorld, nullptr);

    ASSERT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("KeepExport.pdb"))))
        << m_responder.Texts().back();
    EXPECT_EQ(m_responder.Texts().back(), "Successfully imported.");
    EXPECT_EQ(m_responder.Messages().back().kind, platform::MessageKind::Plain);
    EXPECT_TRUE(m_pFrame->m_bModified);
    // Map ids are taken as stored; the records move to the open world.
    ASSERT_NE(m_pFrame->m_pWorld->FindMap("demo_keep"), nullptr);
    ASSERT_NE(m_pFrame->m_pGame->m_npcTypes.FindById("newy_keeper"), nullptr);
    // Checked once here, straight after the import, and again below from the saved file.
    ExpectKeepTypesRenamed(m_pFrame->m_pWorld->FindMap("demo_keep"));

    ASSERT_TRUE(m_pFrame->SaveWorld());
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    ASSERT_TRUE(m_pFrame->LoadWorld(QString::fromStdString(DataPath("VelmoranNewy.pdb"))));
    EXPECT_NE(m_pFrame->m_pWorld->FindMap("demo_keep"), nullptr);
    // Looked up after the load. The pointer itself is compared later, to show that "No" leaves
    // this very object in place.
    CNpcType* pKeeper = m_pFrame->m_pGame->m_npcTypes.FindById("newy_keeper");
    ASSERT_NE(pKeeper, nullptr);
    ExpectKeepTypesRenamed(m_pFrame->m_pWorld->FindMap("demo_keep"));

    // Importing again meets the keeper: "No" keeps the world's own.
    AssignTextField(pKeeper->m_pName, "Own keeper");
    // Button "7" is "No". The prompt names the record under its new id, newy_keeper, although the
    // file holds demo_keeper.
    EXPECT_EQ(ImportKeepAnswering("7"), "The Npc type \"newy_keeper\" exists. Overwrite?");
    EXPECT_EQ(m_pFrame->m_pGame->m_npcTypes.FindById("newy_keeper"), pKeeper);
    EXPECT_STREQ(pKeeper->m_pName, "Own keeper");
}

TEST_F(ExportImport, ReplacingTheOpenMapMovesTheEditorToTheImportedOne)
{
    ExportKeep();
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    m_pFrame->SetActiveMap(pKeep, true);
    // An undo step of the old map, so that there is something to drop: undoing it after the import
    // would reach for a map that has been replaced.
    m_pFrame->PushUndo(-1);
    ASSERT_EQ(m_pFrame->m_undoStack.GetCount(), 1);
    // Closing the prompt about the keeper without an answer does not stop the import, which goes
    // on to the map.
    worldfiles_testing::WhenModal<COverwriteDlg>([](COverwriteDlg* pDialog) { pDialog->reject(); });
    ASSERT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("KeepExport.pdb"))));
    CMapArea* pNew = m_pFrame->m_pWorld->FindMap("demo_keep");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(m_pFrame->m_pMap, pNew);
    // The editor and the world each hold a pointer to the open map, and both have to move to the
    // new one.
    EXPECT_EQ(m_pFrame->m_pWorld->GetCurrentMap(), pNew);
    EXPECT_EQ(m_pFrame->m_undoStack.GetCount(), 0);
    // grab() paints at once, so a view still holding the old map would use it here and not at some
    // later time.
    m_pFrame->grab(); // paints the new map
}

// The import replaces the keep that the party stands in, where a creature of the keep starts: the views
// paint while "Successfully imported." is up, and the creature makes room for the party, as after Test >
// Reset.
TEST_F(ExportImport, ReplacingTheMapOfThePartyPaintsOnlyTheNewMapAndKeepsThePartyAlone)
{
    ExportKeep();
    CMapArea* pKeep = m_pFrame->m_pWorld->FindMap("demo_keep");
    m_pFrame->SetActiveMap(pKeep, true);
    ASSERT_GT(pKeep->m_Monsters.GetCount(), 0);
    // The party is put on the cell of the keep's first monster. The imported keep brings a monster
    // to the same cell, which is the conflict this test is after.
    const int x = pKeep->m_Monsters.GetAt(0)->m_nX;
    const int y = pKeep->m_Monsters.GetAt(0)->m_nY;
    m_pFrame->SetActivePosition(x, y);
    m_pFrame->MoveTestPartyHere();
    CMainGameScreen* pScreen = m_pFrame->m_pGame->GetMainGameScreen();
    // Makes sure that the party really stands there, as the test would prove nothing from another
    // cell.
    ASSERT_TRUE(pScreen->m_playerX == x && pScreen->m_playerY == y);

    int nPainted = 0;
    // Runs while a message box is up. At that moment the import has just replaced the map, and a
    // view painting from the old one would be caught.
    m_responder.WhileShown(
        [this, &nPainted](const testing_support::RecordedMessage&)
        {
            m_pFrame->m_mapView.grab();
            m_pFrame->grab();
            ++nPainted;
        });
    worldfiles_testing::WhenModal<COverwriteDlg>([](COverwriteDlg* pDialog) { pDialog->reject(); });
    ASSERT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("KeepExport.pdb"))));
    EXPECT_EQ(m_responder.Texts().back(), "Successfully imported.");
    // Without this the test would also pass if the callback had never run.
    EXPECT_GT(nPainted, 0);
    EXPECT_EQ(m_pFrame->m_pMap, m_pFrame->m_pWorld->FindMap("demo_keep"));
    // Looks at the cell where the party stands after the import, which need not be the one it
    // stood on before.
    const CMapCell* pCell = pScreen->GetCell(pScreen->m_playerX, pScreen->m_playerY);
    ASSERT_NE(pCell, nullptr);
    // A cell has two monster places, and 0 in both means that it is empty.
    EXPECT_TRUE(pCell->m_nMonster1 == 0 && pCell->m_nMonster2 == 0)
        << "a creature in the party's cell " << pScreen->m_playerX << "," << pScreen->m_playerY;
}

// An export of an edited resource world carries a global under that world's prefix, which the game lacks: a
// save of the demo would drop it, so the import is refused by name before it imports anything.
TEST_F(ExportImport, ARecordUnderABaseWorldsIdThatASaveWouldDropIsRefusedByName)
{
    CGame* pGame = m_pFrame->m_pGame.get();
    const std::string path = DataPath("ResExport.pdb");
    CExportPackage package(pGame, CExportPackage::kModeExport);
    // One global under the open world's prefix and one under a base world's, in the same export.
    // The first could be imported, so its absence afterwards shows that the refusal comes before
    // anything is taken in.
    for (const char* pId : {"demo_auditflag", "bres_auditcounter"})
    {
        auto* pGlobal = new CGlobal;
        pGlobal->GetId().SetName(pId);
        pGame->m_globals.Add(pGlobal);
        package.AddSelected(kExportGlobal, pId);
    }
    ASSERT_TRUE(m_pFrame->ExportWorld(&package, QString::fromStdString(path)));
    // Both are removed again after the export, so the import finds neither of them in the game.
    for (const char* pId : {"demo_auditflag", "bres_auditcounter"})
        pGame->m_globals.Remove(pGame->m_globals.FindById(pId));

    EXPECT_FALSE(m_pFrame->ImportWorld(QString::fromStdString(path)));
    EXPECT_EQ(m_responder.Texts().back(), "Not importable global: bres_auditcounter (a base world's id, which a "
                                          "save of this world does not keep)\n");
    EXPECT_EQ(m_responder.Messages().back().kind, platform::MessageKind::Stop);
    EXPECT_EQ(pGame->m_globals.FindById("bres_auditcounter"), nullptr);
    EXPECT_EQ(pGame->m_globals.FindById("demo_auditflag"), nullptr);
}

TEST_F(ExportImport, AnImportPastTheMostMapsAWorldHoldsIsRefusedBeforeItChangesAnything)
{
    ExportKeep();
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    worldfiles_testing::AnswerWorldProperties("Newy", "newy", "VelmoranNewy", 1, false);
    m_pFrame->OnFileNew();
    CWorld* pWorld = m_pFrame->m_pWorld;
    ASSERT_NE(pWorld, nullptr);
    // Counts from the maps the new world already has, so the loop ends at exactly 255 and the
    // number in each id is used once.
    for (int n = pWorld->GetMapCount(); n < 255; ++n)
    {
        auto* pMap = new CMapArea;
        // Game and world are set before Create, so the map already belongs somewhere when it is
        // built.
        pMap->SetGame(m_pFrame->m_pGame.get());
        pMap->m_pWorld = pWorld;
        const std::string id = "newy_cave" + std::to_string(n);
        pMap->Create(id.c_str(), id.c_str(), false);
        pWorld->AddMap(pMap);
    }

    // The keep would be a 256th map: nothing is imported.
    ASSERT_FALSE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("KeepExport.pdb"))));
    EXPECT_EQ(m_responder.Texts().back(),
              "This import would give the world more than 255 maps, the most a world can hold.");
    EXPECT_EQ(m_responder.Messages().back().kind, platform::MessageKind::Stop);
    // Count, map and keeper are checked together: the limit has to be found before any record
    // comes in, not when the map's turn arrives.
    EXPECT_EQ(pWorld->GetMapCount(), 255);
    EXPECT_EQ(pWorld->FindMap("demo_keep"), nullptr);
    EXPECT_EQ(m_pFrame->m_pGame->m_npcTypes.FindById("newy_keeper"), nullptr);

    // A map that replaces one of the same id adds none.
    pWorld->GetMapAt(pWorld->GetMapCount() - 1)->GetId().SetName("demo_keep");
    // The last cave has just been given the id demo_keep, so the imported map takes its place and
    // the count stays at 255.
    ASSERT_TRUE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("KeepExport.pdb"))))
        << m_responder.Texts().back();
    EXPECT_EQ(pWorld->GetMapCount(), 255);
    ExpectKeepTypesRenamed(pWorld->FindMap("demo_keep"));
    EXPECT_TRUE(m_pFrame->SaveWorld());
}

// During play the game's current world can be a base world while the edited one stays the demo.
// Export and import have to go by the edited world, and must not disturb the play.
TEST_F(ExportImport, PlayInABaseWorldLeavesExportAndImportOnTheEditedWorld)
{
    CWorld* pDemo = m_pFrame->m_pWorld;
    CWorld* pBase = m_pFrame->m_pGame->m_WorldList.FindWorld("base");
    ASSERT_NE(pBase, nullptr);
    CMapArea* pPlains = pBase->FindMap("base_s0403");
    ASSERT_NE(pPlains, nullptr);
    m_pFrame->m_pGame->GetMainGameScreen()->EnterMapDirect(pBase, pPlains, 17, 17, 0, kMoveSimple);
    // The editor follows the play onto the plains, so its open map is no longer one of the edited
    // world.
    ASSERT_EQ(m_pFrame->m_pMap, pPlains);
    const int nBaseMaps = pBase->GetMapCount();

    // The menu's export offers the edited world's maps and records.
    worldfiles_testing::WhenModal<CExportDlg>(
        [](CExportDlg* pDialog)
        {
            Tick(pDialog, "maps", "demo_keep");
            Tick(pDialog, "npc types", "demo_keeper");
            if (HasFatalFailure())
                pDialog->reject();
            else
                ExportTo(pDialog, DataPath("KeepExport.pdb"));
        });
    m_pFrame->OnFileExport();
    ASSERT_EQ(m_responder.Texts(), Texts{"Successfully exported."});

    // The import meets the edited world's own keeper and keep.
    EXPECT_EQ(ImportKeepAnswering("1478"), "The Npc type \"demo_keeper\" exists. Overwrite?");
    EXPECT_EQ(m_pFrame->m_pGame->m_npcTypes.FindById("base_keeper"), nullptr);
    EXPECT_NE(pDemo->FindMap("demo_keep"), nullptr);
    EXPECT_EQ(pBase->FindMap("demo_keep"), nullptr);
    // The map must not have gone into the base world either, neither as demo_keep nor under
    // another id.
    EXPECT_EQ(pBase->GetMapCount(), nBaseMaps);
    // Play and the editor stay on the plains.
    EXPECT_EQ(m_pFrame->m_pGame->m_pCurrentWorld, pBase);
    EXPECT_EQ(m_pFrame->m_pMap, pPlains);
    EXPECT_FALSE(m_pFrame->m_bTestPaused);
}

TEST_F(ExportImport, MenuImportRunsOnTheOpenWorldAndMarksItModified)
{
    ExportKeep();
    // The export above has already left its message, so the test counts from here.
    const size_t nMessages = m_responder.Texts().size();
    m_pFrame->m_bModified = false;
    // Two dialogs follow each other, first the file choice and then the prompt about the keeper.
    // Each callback waits for its own type of dialog.
    worldfiles_testing::WhenModal<QFileDialog>(
        [](QFileDialog* pFiles)
        { testing_support::ChooseFiles(pFiles, QString::fromStdString(DataPath("KeepExport.pdb"))); });
    worldfiles_testing::WhenModal<COverwriteDlg>([](COverwriteDlg* pDialog) { pDialog->reject(); });
    m_pFrame->OnFileImport();
    ASSERT_EQ(m_responder.Texts().size(), nMessages + 1);
    EXPECT_EQ(m_responder.Texts().back(), "Successfully imported.");
    EXPECT_TRUE(m_pFrame->m_bModified);

    // A cancelled file choice still leaves the world marked modified.
    m_pFrame->m_bModified = false;
    worldfiles_testing::WhenModal<QFileDialog>([](QFileDialog* pFiles) { pFiles->reject(); });
    m_pFrame->OnFileImport();
    EXPECT_EQ(m_responder.Texts().size(), nMessages + 1);
    EXPECT_TRUE(m_pFrame->m_bModified);

    // Without a world the item does nothing.
    m_pFrame->CloseWorld();
    // No answer is registered for a file dialog here, because none may open.
    m_pFrame->OnFileImport();
    EXPECT_EQ(m_responder.Texts().size(), nMessages + 1);
    EXPECT_EQ(m_pFrame->m_pWorld, nullptr);
}

TEST_F(ExportImport, FilesThatAreNoExportsAndFailedExportsReportNoSuccess)
{
    // A world's own file is also a Pdb file, so it opens well enough and has to be refused for its
    // kind.
    EXPECT_FALSE(m_pFrame->ImportWorld(QString::fromStdString(DataPath("VelmoranDemo.pdb"))));
    EXPECT_EQ(m_responder.Texts(), Texts{"Not an export file."});

    CExportPackage package(m_pFrame->m_pGame.get(), CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "demo_keep");
    // The folder does not exist and nobody creates it, so writing the file must fail.
    const std::string path = DataPath("nofolder/Export.pdb");
    EXPECT_FALSE(m_pFrame->ExportWorld(&package, QString::fromStdString(path)));
    EXPECT_EQ(m_responder.Texts().back(), "Export failed.");
    EXPECT_EQ(m_responder.Messages().back().kind, platform::MessageKind::Stop);
    // The failure must leave no partial file behind either.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ExportImport, DialogOffersTheOpenWorldsRecordsAndCountsTheTicked)
{
    auto pDialog = OpenDialog();
    EXPECT_EQ(pDialog->windowTitle(), "Velmoran Editor - Export");
    EXPECT_EQ(pDialog->m_pFamilies->GetItemCount(), 13);
    EXPECT_EQ(pDialog->m_pItems->GetItemCount(), 0) << "no family is picked yet";
    // Only the form is checked, nothing ticked and something to offer, so the demo may gain maps
    // without breaking the test.
    const QString maps = FamilyCount(pDialog.get(), "maps");
    EXPECT_TRUE(maps.startsWith("0/")) << maps.toStdString();
    EXPECT_NE(maps, "0/0");
    // The keeper and the town's four service NPCs.
    EXPECT_EQ(FamilyCount(pDialog.get(), "npc types"), "0/5");

    // Base worlds' records are never offered.
    pDialog->m_pFamilies->SetCurSel(RowOf(pDialog->m_pFamilies, "npc types"));
    ASSERT_EQ(pDialog->m_pItems->GetItemCount(), 5);
    // Found by name, as the order of the rows is not part of what is tested.
    int nKeeper = -1;
    for (int i = 0; i < 5; ++i)
        if (pDialog->m_pItems->GetItemText(i, 0) == "demo_keeper")
            nKeeper = i;
    ASSERT_GE(nKeeper, 0);

    // Space and the check box both tick; ticking and unticking ends where it started.
    pDialog->m_pItems->SetCurSel(nKeeper);
    // The key ticks and the check box unticks below. Both have to lead to the same state and
    // count, or the number shown would drift from the marks.
    PressKey(pDialog->m_pItems, Qt::Key_Space);
    EXPECT_EQ(FamilyCount(pDialog.get(), "npc types"), "1/5");
    EXPECT_EQ(pDialog->m_pItems->item(nKeeper, 1)->checkState(), Qt::Checked);
    pDialog->m_pItems->item(nKeeper, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(FamilyCount(pDialog.get(), "npc types"), "0/5");
    // The candidates of a family stand in the order of its rows, so the row number also finds the
    // record. Its mark is what the tick sets, not only the box on the screen.
    EXPECT_EQ(pDialog->m_candidates[kExportNpcType][nKeeper]->m_bSelected, 0);

    // Cancelling the file dialog still closes the export dialog.
    worldfiles_testing::WhenModal<QFileDialog>([](QFileDialog* pFiles) { pFiles->reject(); });
    pDialog->findChild<QPushButton*>("1")->click();
    EXPECT_EQ(pDialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_responder.Texts().empty());
}

// What an export leaves out is looked for in the importing world: an NPC type whose interior or price global
// a new world lacks is refused through File > Import before anything comes in, naming the thing under the ID
// it would have and saying what brings it; a price global ticked in the export too comes with it.
TEST_F(ExportImport, AnNpcTypeNamingWhatTheNewWorldLacksIsRefusedNamingItOrBringsIt)
{
    // Each row names its own target world, so the passes do not share a file or a prefix.
    struct Case
    {
        const char* pName;
        const char* pNpc;
        bool bTickGlobal; // the price global is ticked in the export too
        const char* pWorld;
        std::string want; // the message of the import
    };
    // The advice depends on what is missing. An export can carry a global, so ticking it is
    // suggested, while an interior picture can only be made in the target world. Each message
    // gives the id wanted there and the one in the exporting world.
    const Case cases[] = {
        {"interior", "demo_gambler", false, "newa",
         "Missing interior picture: newa_tavern\n\nBring these into this world first, under the IDs above:\n"
         "newa_tavern (demo_tavern where the export was made): an export cannot carry it; make it with World "
         "> "
         "Advanced > Manage Interior Pictures.\n"},
        {"price global", "demo_smith", false, "newb",
         "Missing global: newb_prices\n\nBring these into this world first, under the IDs above:\n"
         "newb_prices (demo_prices where the export was made): tick it in the export too, or make it with "
         "World > Manage Globals.\n"},
        {"price global ticked too", "demo_smith", true, "newc", "Successfully imported."},
    };
    // Copied before the loop, because the frame's path changes once a new world is open.
    const QString demo = m_pFrame->m_strWorldPath;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pName);
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        ASSERT_TRUE(m_pFrame->LoadWorld(demo));
        CGame& game = *m_pFrame->m_pGame;
        auto* pPrices = new CGlobal;
        pPrices->GetId().SetName("demo_prices");
        game.m_globals.Add(pPrices);
        // The smith is made to name the new global in each pass, since the demo is loaded afresh
        // and the change was never saved.
        AssignTextField(game.m_npcTypes.FindById("demo_smith")->m_pPriceGlobalId, "demo_prices");
        const std::string path = DataPath(std::string(c.pWorld) + "Export.pdb");
        {
            auto pDialog = OpenDialog();
            Tick(pDialog.get(), "npc types", c.pNpc);
            // The only difference between the second and the third row: with the global in the
            // export, the same NPC type comes in.
            if (c.bTickGlobal)
                Tick(pDialog.get(), "globals", "demo_prices");
            ExportTo(pDialog.get(), path);
            ASSERT_EQ(m_responder.Texts().back(), "Successfully exported.");
        }
        ASSERT_TRUE(m_pFrame->ConfirmClose(false));
        // The answers are read when the dialog comes up: their texts live until then.
        const std::string name = std::string(1, static_cast<char>(c.pWorld[0] - 'a' + 'A')) + (c.pWorld + 1);
        const std::string file = "Velmoran" + name;
        worldfiles_testing::AnswerWorldProperties(name.c_str(), c.pWorld, file.c_str(), 1, false);
        m_pFrame->OnFileNew();
        ASSERT_NE(m_pFrame->m_pWorld, nullptr);

        worldfiles_testing::WhenModal<QFileDialog>(
            [path](QFileDialog* pFiles)
            { testing_support::ChooseFiles(pFiles, QString::fromStdString(path)); });
        m_pFrame->OnFileImport();
        EXPECT_EQ(m_responder.Texts().back(), c.want);
        // Skipping 4 characters drops "demo" and keeps the underscore: "newa" and "_gambler" give
        // "newa_gambler".
        const std::string npc = std::string(c.pWorld) + (c.pNpc + 4);
        const CNpcType* pImported = m_pFrame->m_pGame->m_npcTypes.FindById(npc.c_str());
        if (!c.bTickGlobal)
        {
            EXPECT_EQ(m_responder.Messages().back().kind, platform::MessageKind::Stop);
            EXPECT_EQ(pImported, nullptr) << "nothing comes in";
            // Nothing was imported in these rows, so there is no record left to look at.
            continue;
        }
        ASSERT_NE(pImported, nullptr);
        const std::string prices = std::string(c.pWorld) + "_prices";
        // The reference in the NPC type and the global itself must both carry the new prefix, or
        // the one would not find the other.
        EXPECT_STREQ(pImported->m_pPriceGlobalId, prices.c_str());
        EXPECT_NE(m_pFrame->m_pGame->m_globals.FindById(prices.c_str()), nullptr);
    }
}

// An export cannot carry a base item type: importing a monster type whose carried item's base type was
// renamed says which one to make first, as the exporting world names it and where it is made.
TEST_F(ExportImport, AMissingBaseItemTypeIsNamedAsTheExportingWorldNamesIt)
{
    CGame& game = *m_pFrame->m_pGame;
    CBaseItemType* pHammerBase = game.m_ItemTypeTable.FindBaseItemType("demo_hammerbase");
    ASSERT_NE(pHammerBase, nullptr);
    // Carries the new name to the records that refer to the base type. The type's own id is
    // changed only afterwards, in the next step.
    ASSERT_TRUE(CarryRename(game, kExportBaseItemType, "demo_hammerbase", "demo_hammerbase2"));
    pHammerBase->GetId().SetName("demo_hammerbase2");
    auto* pEntry = new CItemEntry;
    pEntry->SetItemType("demo_hammer");
    // Only the keeper is ticked below. The hammer comes along because he carries it, and the
    // hammer in turn needs the renamed base type.
    game.m_MonsterTypeTable.FindMonsterType("demo_keeper")->AddItemEntry(pEntry);
    {
        auto pDialog = OpenDialog();
        Tick(pDialog.get(), "monster types", "demo_keeper");
        ExportTo(pDialog.get(), DataPath("KeeperExport.pdb"));
        ASSERT_EQ(m_responder.Texts().back(), "Successfully exported.");
    }
    ASSERT_TRUE(m_pFrame->ConfirmClose(false));
    worldfiles_testing::AnswerWorldProperties("Twld", "twld", "VelmoranTwld", 1, false);
    m_pFrame->OnFileNew();
    ASSERT_NE(m_pFrame->m_pWorld, nullptr);

    worldfiles_testing::WhenModal<QFileDialog>(
        [](QFileDialog* pFiles)
        { testing_support::ChooseFiles(pFiles, QString::fromStdString(DataPath("KeeperExport.pdb"))); });
    m_pFrame->OnFileImport();
    const std::string message = m_responder.Texts().back();
    // rfind with position 0 tests that the message starts with this line. The id is already the
    // one wanted in the new world, with the renamed ending.
    EXPECT_EQ(message.rfind("Missing base item type: twld_hammerbase2\n", 0), 0u) << message;
    EXPECT_NE(message.find("twld_hammerbase2 (demo_hammerbase2 where the export was made): an export cannot "
                           "carry it; make it with World > Advanced > Manage Base Item Types.\n"),
              std::string::npos)
        << message;
    // Neither the keeper nor the hammer may have come in, although only the hammer's base type was
    // missing.
    EXPECT_EQ(m_pFrame->m_pGame->m_MonsterTypeTable.FindMonsterType("twld_keeper"), nullptr);
    EXPECT_EQ(m_pFrame->m_pGame->m_ItemTypeTable.FindItemType("twld_hammer"), nullptr);
}

} // namespace
