/*
 * Exports parts of a small test world into a database file, pins the record numbers and bytes that
 * come out, and imports the file again to see what the world then holds. A shared fixture owns the
 * game and the world; its helpers write and read the one file "Export.pdb", so a test has to
 * export, or build that file by hand, before it imports. Derived fixtures add map objects with
 * targets, or quests whose titles tell the imported copy from the game's own. The last group does
 * the same for saved state, passing a delta through "Delta.pdb" and loading it with the version it
 * was saved with.
 */
#include "engine/world/World.h"

#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/GlobalTable.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/ZaredTable.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/SaveReferencesDouble.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testing_support::DatabaseRecordSpans;
using testing_support::DataPath;
using testing_support::ReadFileBytes;

namespace
{

// The bytes of each record of a database file, by record id.
std::vector<uint8_t> RecordBytes(const std::vector<uint8_t>& file, uint16_t nId)
{
    // An id that is not in the file gives an empty vector, which the tests use as their sign that
    // a record is absent. The first span with the id wins.
    for (const testing_support::RecordSpan& span : DatabaseRecordSpans(file))
    {
        if (span.id == nId)
            return std::vector<uint8_t>(file.begin() + span.offset, file.begin() + span.offset + span.size);
    }
    return {};
}

// The first n bytes; the record spans of a file include the gap before the next record.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t n)
{
    // Clamping to the vector's size lets an absent or short record fail the comparison in the
    // caller, where a fixed n would run past the end.
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
}

// Keeps the order in which the spans are listed, so a test can compare the whole id sequence and
// not just membership.
std::vector<uint16_t> RecordIds(const std::vector<uint8_t>& file)
{
    std::vector<uint16_t> ids;
    for (const testing_support::RecordSpan& span : DatabaseRecordSpans(file))
        ids.push_back(span.id);
    return ids;
}

// Holds a game with the three-map test world set as its current world. Each test gets a fresh
// fixture object, so changes to tables, maps or the world's id do not carry over between tests.
class WorldExport : public testing::Test
{
protected:
    // The record types go into the game before the world is built, and the world is made current
    // last, once it exists. Derived fixtures call this first because they look up maps and fill
    // tables of this game.
    void SetUp() override
    {
        m_game.Init(0);
        testing_support::AddTestRecordTypes(m_game);
        m_pWorld = testing_support::BuildTestWorld(m_game);
        m_game.m_pCurrentWorld = m_pWorld;
    }

    // Exports the package into "Export.pdb"; Export's result.
    int ExportPackage(CExportPackage& package)
    {
        // The file is written even when Export refuses the package, so the returned value, not the
        // presence of "Export.pdb", tells whether the export worked. Callers that go on to import
        // should assert it is 1.
        CPdbWriter writer;
        writer.Init(&m_game);
        writer.SetHeader("Export", "VrLE", "VrLm", false, false);
        const int nResult = m_pWorld->Export(&writer, &package);
        EXPECT_EQ(writer.Write("Export"), 1);
        return nResult;
    }

    // Names the record before adding it, so the table receives it with its final id. The fixture
    // never deletes the record; the returned pointer is for further setup by the caller.
    template <class T, class TTable> T* AddRecord(TTable& table, const char* pId)
    {
        T* pRecord = new T;
        pRecord->GetId().SetName(pId);
        table.Add(pRecord);
        return pRecord;
    }

    // Import gives 1 on success and 0 on refusal, with any explanation in the report. No prompt
    // callback is passed here; tests of overwriting call Import themselves with one.
    int ImportFile(CGameString& report)
    {
        CPdbFile db;
        db.Init(&m_game);
        EXPECT_EQ(db.Open("Export"), 1);
        return m_pWorld->Import(&db, report);
    }

    CGame m_game;
    CWorld* m_pWorld = nullptr;
};

// Record 8000 holds the map count, 8001 to 8004 one index record each, 8005 the directory, and the
// maps follow from 8006. With five records reserved per map, the hall starts at 8006 and the
// surface map at 8011.
TEST_F(WorldExport, TwoMapsTakeIndexRecordsDirectoryAndFiveRecordsEach)
{
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "mine_hall");
    package.AddSelected(kExportMap, "mine_surf0101");
    ASSERT_EQ(ExportPackage(package), 1);

    const std::vector<uint8_t> file = ReadFileBytes(DataPath("Export.pdb"));
    EXPECT_EQ(Prefix(RecordBytes(file, 3998), 4), (std::vector<uint8_t>{138, 153, 11, 124}));
    EXPECT_EQ(Prefix(RecordBytes(file, 8000), 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    // The tags are listed in record order, so F comes before E: 8003 starts with 'F' and 8004 with
    // 'E'.
    const uint8_t tags[] = {'C', 'D', 'F', 'E'};
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> index = RecordBytes(file, static_cast<uint16_t>(8001 + i));
        ASSERT_FALSE(index.empty()) << i;
        EXPECT_EQ(index[0], tags[i]) << i;
    }
    const std::vector<uint8_t> directory = RecordBytes(file, 8005);
    // The directory is read up to index 12 below, so its size is asserted first and a short record
    // ends the test instead of being indexed past its end.
    ASSERT_GT(directory.size(), 13u);
    // Record numbers are stored low byte first: 0x46 and 0x1F make 0x1F46, which is 8006.
    EXPECT_EQ(directory[0], 0x46); // 8006
    EXPECT_EQ(directory[1], 0x1F);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&directory[2])), "mine_hall");
    // Two bytes of record number plus the nine letters of "mine_hall" and its terminator fill
    // bytes 0 to 11, so the next value lies at 12.
    EXPECT_EQ(directory[12], 'G');
    // Two maps of five records from 8006 end at 8015, so 8016 is the first number that must not
    // appear.
    for (uint16_t nId : RecordIds(file))
        EXPECT_TRUE(nId < 8016) << nId;
    EXPECT_FALSE(RecordBytes(file, 8006).empty());
    EXPECT_FALSE(RecordBytes(file, 8011).empty());
    EXPECT_FALSE(RecordBytes(file, 8012).empty()) << "a surface map has its cell offsets";
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// Without maps the index and directory records 8001 to 8005 are left out, but the version record
// 3998 and the four counts stay: dependencies in 3999, referenced records in 4000, selected
// records in 6000 and maps in 8000. Importing such a file succeeds and leaves the three maps
// alone.
TEST_F(WorldExport, ExportWithoutMapsEndsWithACountOfZero)
{
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    ASSERT_EQ(ExportPackage(package), 1);
    const std::vector<uint8_t> file = ReadFileBytes(DataPath("Export.pdb"));
    EXPECT_EQ(RecordIds(file), (std::vector<uint16_t>{3998, 3999, 4000, 6000, 8000}));
    for (uint16_t nId : {3999, 4000, 6000, 8000})
        EXPECT_EQ(Prefix(RecordBytes(file, nId), 4), (std::vector<uint8_t>{0, 0, 0, 0})) << nId;

    CGameString report;
    EXPECT_EQ(ImportFile(report), 1);
    EXPECT_TRUE(report.IsEmpty());
    EXPECT_EQ(m_pWorld->GetMapCount(), 3);
}

TEST_F(WorldExport, ImportedMapReplacesTheMapOfTheSameId)
{
    CMapArea* pOld = m_pWorld->FindMap("mine_hall");
    ASSERT_NE(pOld, nullptr);
    // The counts are taken before the import because the old map is replaced by it; nothing below
    // reads through pOld again.
    const int nObjects = pOld->m_MapObjects.GetCount();
    const int nMonsters = pOld->m_Monsters.GetCount();
    const int nPiles = pOld->m_ItemPiles.GetCount();
    // At least one list must hold something, or the comparisons after the import would pass on a
    // map that came back empty.
    ASSERT_GT(nObjects + nMonsters + nPiles, 0);
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "mine_hall");
    ASSERT_EQ(ExportPackage(package), 1);
    // Makes the map about to be replaced the current one, so the import has to move the current
    // map to the new object as well as swap the entry in the world.
    m_pWorld->SetCurrentMap(pOld);

    CGameString report;
    ASSERT_EQ(ImportFile(report), 1) << report.GetString();
    EXPECT_EQ(m_pWorld->GetMapCount(), 3);
    CMapArea* pNew = m_pWorld->FindMap("mine_hall");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(m_pWorld->GetCurrentMap(), pNew) << "the game moves to the replacement";
    EXPECT_EQ(pNew->m_pWorld, m_pWorld);
    EXPECT_EQ(pNew->m_MapObjects.GetCount(), nObjects);
    EXPECT_EQ(pNew->m_Monsters.GetCount(), nMonsters);
    EXPECT_EQ(pNew->m_ItemPiles.GetCount(), nPiles);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();

    // The imported world saves and loads back whole.
    ASSERT_EQ(testing_support::SaveWorldFile(m_pWorld, "after"), 1);
    // Loading into a separate game shows that the file alone is enough, without help from objects
    // still alive in the exporting one.
    CGame fresh;
    fresh.Init(0);
    EXPECT_EQ(testing_support::LoadWorldFile(fresh, "after"), 1);
}

TEST_F(WorldExport, MissingDependenciesStopTheImportWithTheirLines)
{
    // Of the three dependencies "mine_wall" exists in this world and so gets no line in the
    // report. The other two stop the import; neither can be carried by an export, only named.
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddDependency(kExportMapObjectType, "mine_wall", nullptr);
    package.AddDependency(kExportMapObjectType, "zzzz_nothing", nullptr);
    package.AddDependency(kExportNpcFace, "mine_face", nullptr);
    package.AddSelected(kExportMap, "mine_cave");
    ASSERT_EQ(ExportPackage(package), 1);
    // Kept to compare identity afterwards: the same pointer under the same id shows that the
    // selected map was not replaced by the refused import.
    CMapArea* pCave = m_pWorld->FindMap("mine_cave");

    CGameString report;
    EXPECT_EQ(ImportFile(report), 0);
    // Sorted by rank: the NPC face before the map object types; ids moved to the importing world.
    EXPECT_STREQ(report.GetString(),
                 "Missing npc face: mine_face\nMissing map object type: mine_nothing\n\n"
                 "Bring these into this world first, under the IDs above:\n"
                 "mine_face: an export cannot carry it; make it with World > Advanced > "
                 "Manage NPC Faces.\n"
                 "mine_nothing (zzzz_nothing where the export was made): an export cannot "
                 "carry it; make it with World > Advanced > Manage Map Object Types.\n");
    EXPECT_EQ(m_pWorld->FindMap("mine_cave"), pCave);
}

TEST_F(WorldExport, PaletteDependenciesNeedTheirOwnerAndItsListEntry)
{
    // Puts "mine_red" in the floor type's own list, so the third entry below is satisfied and only
    // the first two are reported.
    m_game.m_MapObjectTypes.FindType("mine_floor")->AddName("mine_red");
    // Count 3; each entry aligned to 4: type 23, id, owner.
    std::vector<uint8_t> list = {3, 0, 0, 0};
    // The three cases in turn: an owner that does not exist, an owner whose list lacks the
    // palette, and an owner that has it. The first yields a line about the owner, not about the
    // palette.
    const std::pair<std::string, std::string> entries[] = {
        {"mine_red", "mine_nofloor"}, {"mine_blue", "mine_floor"}, {"mine_red", "mine_floor"}};
    for (const auto& [id, owner] : entries)
    {
        // Pads before each entry, not after it, so the last entry has no trailing padding. The
        // first entry runs from 4 to 30 (4 bytes of type, 9 for "mine_red" and 13 for
        // "mine_nofloor", terminators included), so two zeros bring the second to 32.
        while (list.size() % 4)
            list.push_back(0);
        list.insert(list.end(), {kExportMapObjectPalette, 0, 0, 0});
        for (const std::string& text : {id, owner})
        {
            list.insert(list.end(), text.begin(), text.end());
            list.push_back(0);
        }
    }
    // Version and dependency list are enough here, since the import is expected to stop at the
    // list and never get to the counts and maps that would follow.
    ASSERT_TRUE(testing_support::WriteFileBytes(
        DataPath("Export.pdb"),
        testing_support::MakePdbBytes("VrLE", "VrLm", {{3998, {138, 153, 11, 124}}, {3999, list}})));
    CGameString report;
    EXPECT_EQ(ImportFile(report), 0);
    EXPECT_STREQ(report.GetString(),
                 "Missing map object palette owner: mine_nofloor\nMissing palette: mine_blue\n\n"
                 "Bring these into this world first, under the IDs above:\n"
                 "mine_nofloor: an export cannot carry it; make it with World > Advanced > Manage Map Object "
                 "Types.\n"
                 "mine_blue: make it among its owner's palettes.\n");
}

TEST_F(WorldExport, NewerExportIsRefusedAndOlderOneIsRead)
{
    // The version is the fourth byte of record 3998. 124 is the newest one accepted, 125 is
    // refused with a message, and an old 100 is still read without one.
    struct Case
    {
        uint8_t version;
        int result;
        const char* report;
    };
    for (const Case& c :
         {Case{125, 0, "The world needs a newer editor version."}, Case{124, 1, ""}, Case{100, 1, ""}})
    {
        // Records 4000 and 6000 are left out, and the accepted versions still import: a file
        // without referenced and selected records is no error, while the dependency count and map
        // count are given as zero.
        const std::vector<uint8_t> bytes = testing_support::MakePdbBytes(
            "VrLE", "VrLm", {{3998, {138, 153, 11, c.version}}, {3999, {0, 0, 0, 0}}, {8000, {0, 0, 0, 0}}});
        ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Export.pdb"), bytes));
        CGameString report;
        EXPECT_EQ(ImportFile(report), c.result) << int(c.version);
        EXPECT_STREQ(report.GetString(), c.report);
    }
}

TEST_F(WorldExport, DamagedExportFailsWithoutReadingPastItsRecords)
{
    // The files get a little further each time: no records at all, a version record cut to two
    // bytes, no dependency list, a list that promises five entries but ends after the first type,
    // a map count cut to two bytes, and a count of one map with no index records behind it.
    const std::vector<std::vector<testing_support::PdbRecordBytes>> files = {
        {},
        {{3998, {138, 153}}},
        {{3998, {138, 153, 11, 124}}},
        {{3998, {138, 153, 11, 124}}, {3999, {5, 0, 0, 0, 13, 0, 0, 0}}},
        {{3998, {138, 153, 11, 124}}, {3999, {0, 0, 0, 0}}, {8000, {1, 0}}},
        {{3998, {138, 153, 11, 124}}, {3999, {0, 0, 0, 0}}, {8000, {1, 0, 0, 0}}},
    };
    for (size_t i = 0; i < files.size(); ++i)
    {
        ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Export.pdb"),
                                                    testing_support::MakePdbBytes("VrLE", "VrLm", files[i])));
        CGameString report;
        EXPECT_EQ(ImportFile(report), 0) << i;
        // Each failed import must leave the world with its three maps, which also lets the next
        // file start from the same state.
        EXPECT_EQ(m_pWorld->GetMapCount(), 3) << i;
    }
    // Checked once after the loop, so it covers the six imports together. The halt is expected
    // here, unlike in the tests that require a halt count of zero.
    testing_support::ExpectDebugHalts(1, testing::Message() << "a foreign tag");
}

TEST_F(WorldExport, ExportWhoseMapsShareRecordsIsRefusedBeforeAnyMapIsReplaced)
{
    // Both maps of the export start at record 8006: each would take in the same records again.
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "mine_hall");
    package.AddSelected(kExportMap, "mine_surf0101");
    ASSERT_EQ(ExportPackage(package), 1);
    // The exported file is taken apart into records and built anew, so that one byte of the
    // directory can be changed while the other records keep their ids and contents.
    std::vector<testing_support::PdbRecordBytes> records;
    const std::vector<uint8_t> file = ReadFileBytes(DataPath("Export.pdb"));
    for (uint16_t nId : RecordIds(file))
        records.push_back({nId, RecordBytes(file, nId)});
    for (testing_support::PdbRecordBytes& record : records)
    {
        if (record.id != 8005)
            continue;
        // The pattern joins the record number to the start of the id, so it can only match the
        // directory entry of the surface map and not a stray 0x4B elsewhere in the record.
        const uint8_t second[] = {0x4B, 0x1F, 'm', 'i', 'n', 'e', '_', 's'}; // 8011, "mine_surf0101"
        const auto at =
            std::search(record.bytes.begin(), record.bytes.end(), std::begin(second), std::end(second));
        ASSERT_NE(at, record.bytes.end());
        // Changing the low byte turns 0x1F4B (8011) into 0x1F46 (8006); the high byte is the same
        // for both numbers.
        at[0] = 0x46;
    }
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("Export.pdb"),
                                                testing_support::MakePdbBytes("VrLE", "VrLm", records)));
    // The hall is first in the directory, so an import that replaced maps one by one would already
    // have swapped it before meeting the repeated record. Comparing this pointer later shows the
    // check comes before the first replacement.
    CMapArea* pHall = m_pWorld->FindMap("mine_hall");

    CGameString report;
    EXPECT_EQ(ImportFile(report), 0);
    EXPECT_EQ(m_pWorld->GetMapCount(), 3);
    EXPECT_EQ(m_pWorld->FindMap("mine_hall"), pHall);
}

// Each selected NPC type takes a pair of records after the count in 6000: the smith has 6001 and
// 6002, the miner 6003 and 6004. The first record of a pair opens with the kind of the entry as a
// four-byte number.
TEST_F(WorldExport, TwoNpcTypesTakeFourRecordsAfterTheirCount)
{
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    for (const char* pId : {"mine_smith", "mine_miner"})
    {
        AddRecord<CNpcType>(m_game.m_npcTypes, pId);
        package.AddSelected(kExportNpcType, pId);
    }
    ASSERT_EQ(ExportPackage(package), 1);
    const std::vector<uint8_t> file = ReadFileBytes(DataPath("Export.pdb"));
    EXPECT_EQ(Prefix(RecordBytes(file, 6000), 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    const std::vector<uint16_t> ids = RecordIds(file);
    // The bounds leave out the count record at 6000 and the map count at 8000, so just the records
    // of the selected entries are counted.
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](uint16_t n) { return n > 6000 && n < 8000; }), 4);
    EXPECT_EQ(Prefix(RecordBytes(file, 6001), 4), (std::vector<uint8_t>{kExportNpcType, 0, 0, 0}));
    EXPECT_EQ(Prefix(RecordBytes(file, 6003), 4), (std::vector<uint8_t>{kExportNpcType, 0, 0, 0}));

    // Both come back, each from its own pair of records, when the game has lost them.
    for (const char* pId : {"mine_smith", "mine_miner"})
        m_game.m_npcTypes.Remove(m_game.m_npcTypes.FindById(pId));
    // With both types removed, the import has nothing to overwrite and finding them again can only
    // come from the file.
    CGameString report;
    ASSERT_EQ(ImportFile(report), 1) << report.GetString();
    EXPECT_NE(m_game.m_npcTypes.FindById("mine_smith"), nullptr);
    EXPECT_NE(m_game.m_npcTypes.FindById("mine_miner"), nullptr);
}

TEST_F(WorldExport, SelectionPastItsRecordRangeIsRefusedBeforeAnythingIsWritten)
{
    // Both ranges hold 1999 records, for example 7999 - 6001 + 1, and a global takes one record.
    // So 1999 globals just fit and 2000 are one too many, whether selected or referenced.
    struct Case
    {
        int nCount;
        bool bSelected;
        int nResult;
    };
    // Records 4001-5999 and 6001-7999.
    for (const Case& c :
         {Case{1999, false, 1}, Case{2000, false, 0}, Case{1999, true, 1}, Case{2000, true, 0}})
    {
        // Every case gets its own game, because the globals are named from "mine_g0" upwards and
        // would otherwise meet those of the case before.
        CGame game;
        game.Init(0);
        CWorld* pWorld = game.CreateWorld();
        pWorld->SetId("mine");
        game.m_pCurrentWorld = pWorld;
        CExportPackage package(&game, CExportPackage::kModeExport);
        for (int i = 0; i < c.nCount; ++i)
        {
            CGameString id;
            id.Format("mine_g%d", i);
            AddRecord<CGlobal>(game.m_globals, id.GetString());
            if (c.bSelected)
                package.AddSelected(kExportGlobal, id.GetString());
            else
                package.AddReferenced(kExportGlobal, id.GetString(), nullptr);
        }
        CPdbWriter writer;
        writer.Init(&game);
        writer.SetHeader("Export", "VrLE", "VrLm", false, false);
        EXPECT_EQ(pWorld->Export(&writer, &package), c.nResult) << c.nCount << c.bSelected;
        ASSERT_EQ(writer.Write("Export"), 1);
        // A refused export must leave the writer without records, not with the part that would
        // still have fitted. The file itself is written in both cases, so emptiness is judged by
        // its record ids.
        EXPECT_EQ(RecordIds(ReadFileBytes(DataPath("Export.pdb"))).empty(), c.nResult == 0)
            << c.nCount << c.bSelected;
    }
}

// Follows a referenced palette through export, removal and import. Two of the four entries have
// nothing to bring back, one for lack of colours and one for lack of an owner, and they must not
// make the export or the import fail.
TEST_F(WorldExport, ReferencedPaletteComesBackIntoTheCatalogueAndItsOwnersList)
{
    CPictureCatalog& catalog = m_game.m_PictureCatalog;
    uint16_t* pColors = static_cast<uint16_t*>(std::malloc(4 * sizeof(uint16_t)));
    std::fill(pColors, pColors + 4, uint16_t{0x07E0});
    ASSERT_NE(catalog.CreatePaletteWithColours("mine_green", pColors, 4), nullptr);
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddReferenced(kExportMapObjectPalette, "mine_green", "mine_floor");
    package.AddReferenced(kExportMapObjectPalette, "mine_none", "mine_floor");  // no body
    package.AddReferenced(kExportMonsterPalette, "mine_red", "zzzz_nobase");    // no owner
    package.AddReferenced(kExportMapObjectPalette, "mine_red", "mine_ceiling"); // held already
    ASSERT_EQ(ExportPackage(package), 1);
    // Removed after the export, so the palette has to be rebuilt from the file. The count is taken
    // after the removal and serves as the base for both imports.
    catalog.RemovePalette("mine_green");
    const uint16_t nPalettes = catalog.GetPaletteCount();

    CGameString report;
    ASSERT_EQ(ImportFile(report), 1) << report.GetString();
    const CPalette* pGreen = catalog.FindPalette("mine_green");
    ASSERT_NE(pGreen, nullptr);
    EXPECT_EQ(pGreen->m_nColorCount, 4);
    // Exactly one more: "mine_green" is created, "mine_red" is in the catalogue already and is not
    // doubled, and "mine_none" had no body to create it from.
    EXPECT_EQ(catalog.GetPaletteCount(), nPalettes + 1);
    const CMapObjectType* pFloor = m_game.m_MapObjectTypes.FindType("mine_floor");
    // Restoring the colours is only half of it; the owner's list must name the palette too, since
    // that list is what a palette dependency is checked against.
    EXPECT_TRUE(pFloor->HasName("mine_green"));
    EXPECT_FALSE(pFloor->HasName("mine_none"));
    EXPECT_TRUE(m_game.m_MapObjectTypes.FindType("mine_ceiling")->HasName("mine_red"));

    // Named by its owner now, the palette is passed over.
    ASSERT_EQ(ImportFile(report), 1) << report.GetString();
    // The second import of the same file leaves the count where the first put it; creating the
    // palette again would have made it nPalettes + 2.
    EXPECT_EQ(catalog.GetPaletteCount(), nPalettes + 1);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The hall with map objects whose targets name an NPC type, an item type, a record of both kinds and a
// map, exported as the one selected record.
class WorldExportMapUses : public WorldExport
{
protected:
    // The base fixture has to run first, as the hall and the tables come from it. "mine_sword" is
    // added as an NPC type although an item type has that id too, which makes the target of that
    // name ambiguous on purpose.
    void SetUp() override
    {
        WorldExport::SetUp();
        AddRecord<CScript>(m_game.m_scripts, "mine_opendoor");
        AddRecord<CNpcType>(m_game.m_npcTypes, "mine_guard");
        AddRecord<CNpcType>(m_game.m_npcTypes, "mine_sword");
        m_pHall = m_pWorld->FindMap("mine_hall");
        ASSERT_NE(m_pHall, nullptr);
        for (const char* pTarget : kTargets)
        {
            // The object is named after its target, so a test can still find it by the old id once
            // the import has changed the target.
            CMapObject* pObject = m_pHall->CreateMapObject(kObjectClassObject, 1, 1);
            pObject->SetName(pTarget);
            pObject->SetTarget(pTarget);
        }
    }

    // Looks the object up by name, which an import leaves alone while it may rewrite the target. A
    // lost object gives a readable text, so the comparison fails with a message and not with a
    // null string.
    const char* TargetOf(const CMapArea* pMap, const char* pObjectId) const
    {
        const CMapObject* pObject = pMap->FindMapObjectByName(pObjectId);
        return pObject ? pObject->GetTarget() : "(no object)";
    }

    // In order: an NPC type, an item type, an id used by both kinds, and a map.
    static constexpr const char* kTargets[] = {"mine_guard", "mine_unused", "mine_sword", "mine_cave"};
    CMapArea* m_pHall = nullptr;
};

TEST_F(WorldExportMapUses, ExportNamesWhatTheMapUses)
{
    // No export is run in this test: selecting the map is what fills the package with its
    // dependencies and references, and both can be queried straight afterwards.
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "mine_hall");
    for (const char* pType : {"mine_floor", "mine_ceiling", "mine_wall", "mine_door"})
        EXPECT_TRUE(package.HasDependency(kExportMapObjectType, pType)) << pType;
    EXPECT_FALSE(package.HasDependency(kExportMapObjectType, "mine_water")) << "the world's, not the map's";

    struct Case
    {
        int nType;
        const char* pId;
        bool bReferenced;
    };
    // Rows with false guard against collecting too much. "mine_cave" is a map, so as a target it
    // must not turn up as an NPC type or an item type, and "mine_ghost" and "mine_idle" are not in
    // use by this map.
    const Case cases[] = {
        {kExportMapObjectPalette, "mine_red", true},
        {kExportMapObjectPalette, "mine_idle", false},
        {kExportScript, "mine_opendoor", true},
        {kExportNpcType, "mine_guard", true},
        {kExportItemType, "mine_unused", true},
        {kExportNpcType, "mine_sword", true},   // an NPC type before an item type of that id
        {kExportItemType, "mine_sword", true},  // the item pile's entry
        {kExportItemType, "mine_potion", true}, // carried by the orc
        {kExportMonsterType, "mine_orc", true},
        {kExportMonsterType, "mine_rat", true},
        {kExportMonsterType, "mine_ghost", false},
        {kExportNpcType, "mine_cave", false},
        {kExportItemType, "mine_cave", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(package.HasReferenced(c.nType, c.pId), c.bReferenced) << c.nType << " " << c.pId;
    // A palette entry is useful to an import only together with its owner, so each one must name a
    // map object type that exists.
    for (int i = 0; i < package.GetReferenced().GetCount(); ++i)
    {
        const CExportDependency* pEntry = package.GetReferenced().GetAt(i);
        if (pEntry->m_nType == kExportMapObjectPalette)
        {
            EXPECT_NE(m_game.m_MapObjectTypes.FindType(pEntry->GetOwnerId()), nullptr) << "owned by a type";
        }
    }

    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The part of an id before the underscore belongs to the world, so "mine_guard" becomes
// "wxyz_guard" on import into a world called "wxyz". Ids of maps are the exception, both the map's
// own and those that targets point to.
TEST_F(WorldExportMapUses, ImportIntoAnotherWorldMovesTheMapsIdsToItsPrefix)
{
    CExportPackage package(&m_game, CExportPackage::kModeExport);
    package.AddSelected(kExportMap, "mine_hall");
    ASSERT_EQ(ExportPackage(package), 1);

    // The other world holds map object types of its own under the same names.
    m_pWorld->SetId("wxyz");
    // Map object types are dependencies that an export cannot carry, so the four that the hall
    // needs must exist under the new prefix or the import would stop with a report.
    for (const char* pName : {"floor", "ceiling", "wall", "door"})
    {
        const CMapObjectType* pMine =
            m_game.m_MapObjectTypes.FindType((std::string("mine_") + pName).c_str());
        ASSERT_NE(pMine, nullptr) << pName;
        // Takes the kind from the type of the exporting world, so a wall stays a wall and a door a
        // door. The id is set before the type is added.
        CMapObjectType* pOwn = m_game.m_MapObjectTypes.CreateType(pMine->m_nKind, true);
        pOwn->GetId().SetName((std::string("wxyz_") + pName).c_str());
        m_game.m_MapObjectTypes.AddType(pOwn);
    }
    CGameString report;
    ASSERT_EQ(ImportFile(report), 1) << report.GetString();

    CMapArea* pHall = m_pWorld->FindMap("mine_hall");
    ASSERT_NE(pHall, nullptr) << "map ids are kept";
    // A different object proves the hall was replaced, so the checks below read the imported map.
    // m_pHall is not followed after this.
    ASSERT_NE(pHall, m_pHall);
    EXPECT_STREQ(TargetOf(pHall, "mine_guard"), "wxyz_guard");
    EXPECT_STREQ(TargetOf(pHall, "mine_unused"), "wxyz_unused");
    EXPECT_STREQ(TargetOf(pHall, "mine_sword"), "wxyz_sword");
    EXPECT_STREQ(TargetOf(pHall, "mine_cave"), "mine_cave") << "a map destination stays";
    // Moving the reference is not enough: the record it names has to arrive under the new id as
    // well, or the target would point at nothing. The script is checked in the same way below.
    EXPECT_NE(m_game.m_npcTypes.FindById("wxyz_guard"), nullptr);
    EXPECT_STREQ(pHall->FindMapObjectByName("mine_door1")->GetScript(), "wxyz_opendoor");
    EXPECT_NE(m_game.m_scripts.FindById("wxyz_opendoor"), nullptr);

    ASSERT_GT(pHall->m_ItemPiles.GetCount(), 0);
    EXPECT_STREQ(pHall->m_ItemPiles.GetAt(0)->GetEntry(0)->GetItemType(), "wxyz_sword");
    ASSERT_EQ(pHall->m_Monsters.GetCount(), 2);
    for (int i = 0; i < pHall->m_Monsters.GetCount(); ++i)
    {
        const CMonsterType* pType = pHall->m_Monsters.GetAt(i)->m_pType;
        ASSERT_NE(pType, nullptr);
        // rfind with a start of 0 can match only at the beginning, so a result of 0 means the name
        // starts with "wxyz_".
        EXPECT_EQ(std::string(pType->GetId().GetName()).rfind("wxyz_", 0), 0u) << pType->GetId().GetName();
    }
    EXPECT_STREQ(pHall->m_pFloorType->GetId().GetName(), "wxyz_floor");
    // The palette name moves with the prefix too: the hall's "mine_red" is found again as
    // "wxyz_red".
    ASSERT_NE(pHall->m_pFloorPalette, nullptr);
    EXPECT_STREQ(pHall->m_pFloorPalette->GetName(), "wxyz_red");
    EXPECT_STREQ(pHall->GetCell(3, 2)->m_pBlock->GetId().GetName(), "wxyz_wall");
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// Quests of the test world, exported as selected records and imported back over the game's own.
class WorldExportRecords : public WorldExport
{
protected:
    // The titles are changed after the export has been written, so the file holds "exported" while
    // the table holds "own". From then on a quest's title tells which of the two copies won.
    void SetUp() override
    {
        WorldExport::SetUp();
        CExportPackage package(&m_game, CExportPackage::kModeExport);
        for (const char* pId : kIds)
        {
            SetTitle(AddRecord<CZared>(m_game.m_quests, pId), "exported");
            package.AddSelected(kExportZared, pId);
        }
        ASSERT_EQ(ExportPackage(package), 1);
        for (const char* pId : kIds)
            SetTitle(m_game.m_quests.FindById(pId), "own");
    }

    // Returns void because ASSERT_NE needs that; a null quest fails the test here before it is
    // used.
    static void SetTitle(CZared* pQuest, const char* pTitle)
    {
        ASSERT_NE(pQuest, nullptr);
        pQuest->SetTitle(pTitle);
    }

    // The quests' titles after importing with the answers in turn; the prompts seen.
    std::string ImportAnswering(std::vector<int> answers, std::vector<std::string>& prompts)
    {
        CPdbFile db;
        db.Init(&m_game);
        EXPECT_EQ(db.Open("Export"), 1);
        CGameString report;
        // Answers are handed out in the order of the prompts. If the import asks more often than
        // expected the reply is No, and the surplus shows in the number of recorded prompts.
        size_t nNext = 0;
        EXPECT_EQ(m_pWorld->Import(&db, report,
                                   [&](const char* pKind, const char* pId)
                                   {
                                       prompts.push_back(std::string(pKind) + " " + pId);
                                       return nNext < answers.size() ? answers[nNext++] : kOverwriteNo;
                                   }),
                  1)
            << report.GetString();
        // Each title is followed by a space, the last one too, which is why the expected strings
        // in the cases end with one.
        std::string titles;
        for (const char* pId : kIds)
            titles += std::string(m_game.m_quests.FindById(pId)->GetTitle()) + " ";
        return titles;
    }

    // The order matters: quests are selected, asked about and listed in this sequence, so the
    // first answer belongs to "mine_q1".
    static constexpr const char* kIds[] = {"mine_q1", "mine_q2", "mine_q3"};
};

TEST_F(WorldExportRecords, EachAnswerOfThePromptKeepsOrOverwrites)
{
    struct Case
    {
        std::vector<int> answers;
        const char* pTitles;
        size_t nPrompts;
    };
    // An answer for all ends the questions. In the second case q1 is kept, the next prompt settles
    // q2 and q3 together, and two prompts are seen. Cancel stops after one and keeps everything,
    // yet Import still gives 1.
    const Case cases[] = {
        {{kOverwriteYes, kOverwriteNo, kOverwriteYes}, "exported own exported ", 3},
        {{kOverwriteNo, kOverwriteYesToAll}, "own exported exported ", 2},
        {{kOverwriteYes, kOverwriteNoToAll}, "exported own own ", 2},
        {{kOverwriteCancel}, "own own own ", 1},
    };
    for (const Case& c : cases)
    {
        // The cases share one table and one file, so the titles an earlier case overwrote are put
        // back first.
        for (const char* pId : kIds)
            SetTitle(m_game.m_quests.FindById(pId), "own");
        const int nCount = m_game.m_quests.GetCount();
        // Compared with a new lookup after the import: overwriting must fill the existing object,
        // so pointers held elsewhere stay good.
        CZared* pFirst = m_game.m_quests.FindById(kIds[0]);
        std::vector<std::string> prompts;
        EXPECT_EQ(ImportAnswering(c.answers, prompts), c.pTitles) << c.pTitles;
        EXPECT_EQ(prompts.size(), c.nPrompts) << c.pTitles;
        EXPECT_EQ(m_game.m_quests.GetCount(), nCount) << "overwriting keeps the record in its place";
        EXPECT_EQ(m_game.m_quests.FindById(kIds[0]), pFirst);
    }
    std::vector<std::string> prompts;
    ImportAnswering({kOverwriteNo}, prompts);
    // The prompt is given the kind of record and its id, here joined with a space by
    // ImportAnswering.
    EXPECT_EQ(prompts.front(), "Zared mine_q1");
}

TEST_F(WorldExportRecords, MissingRecordsAreAddedUnderTheOpenWorldsPrefixWithoutAPrompt)
{
    // With the new prefix the file's "mine_q1" is looked for as "wxyz_q1", which the game lacks.
    // There is nothing to overwrite, so no question is asked and the game's own "mine_q1" keeps
    // its title.
    m_pWorld->SetId("wxyz");
    std::vector<std::string> prompts;
    CPdbFile db;
    db.Init(&m_game);
    ASSERT_EQ(db.Open("Export"), 1);
    CGameString report;
    EXPECT_EQ(m_pWorld->Import(&db, report,
                               [&](const char*, const char* pId)
                               {
                                   prompts.push_back(pId);
                                   return kOverwriteYes;
                               }),
              1);
    EXPECT_TRUE(prompts.empty());
    for (const char* pId : {"wxyz_q1", "wxyz_q2", "wxyz_q3"})
    {
        CZared* pQuest = m_game.m_quests.FindById(pId);
        ASSERT_NE(pQuest, nullptr) << pId;
        EXPECT_STREQ(pQuest->GetTitle(), "exported");
    }
    EXPECT_STREQ(m_game.m_quests.FindById("mine_q1")->GetTitle(), "own");
}

// Saves and loads a world's state as a delta record followed by one record for each map. The
// expected bytes hold no version number, so a test must pass LoadDelta the version it gave
// SaveDelta.
class WorldDelta : public WorldExport
{
protected:
    // Writes the world's delta at the record into "Delta.pdb"; the map count SaveState gives.
    int SaveDelta(CWorld* pWorld, int nVersion, uint16_t nRecord)
    {
        // The serializer works in this memory, so the buffer is declared first and thereby
        // outlives both the serializer and the writer.
        std::vector<uint8_t> buffer(64000);
        CSerializer serializer(&m_game);
        serializer.AttachForWrite(buffer.data(), static_cast<uint32_t>(buffer.size()));
        CPdbWriter writer;
        writer.Init(&m_game);
        writer.SetHeader("Delta", "VrLS", "VrLS", false, false);
        const int nMaps = pWorld->SaveState(&writer, &serializer, nVersion, nRecord, &m_references);
        EXPECT_EQ(writer.Write("Delta"), 1);
        return nMaps;
    }

    // Takes the game and world as arguments, so a delta can be loaded into a different game than
    // the fixture's. The result is handed back unchecked, because some tests expect false.
    bool LoadDelta(CGame& game, CWorld* pWorld, int nVersion, uint16_t nRecord)
    {
        CPdbFile db;
        db.Init(&game);
        EXPECT_EQ(db.Open("Delta", "VrLS"), 1);
        CSerializer serializer(&game);
        return pWorld->LoadState(&db, &serializer, nVersion, nRecord, &m_references);
    }

    // One object serves saving and loading, so both sides go through the same references.
    testing_support::SaveReferencesDouble m_references;
};

TEST_F(WorldDelta, ThreeMapsUseTheRecordsAfterTheDelta)
{
    // Values with distinct bytes show the byte order, and a negative one shows that the sign
    // survives.
    m_pWorld->m_nPartyX = 0x11223344;
    m_pWorld->m_nPartyY = -2;
    m_pWorld->m_nPartyTime = 777;
    EXPECT_EQ(SaveDelta(m_pWorld, 124, 3010), 3);

    const std::vector<uint8_t> file = ReadFileBytes(DataPath("Delta.pdb"));
    EXPECT_EQ(RecordIds(file), (std::vector<uint16_t>{3010, 3011, 3012, 3013}));
    const std::vector<uint8_t> delta = RecordBytes(file, 3010);
    // The tag is padded to 4, then come x, y and time as four bytes each, low byte first: -2 is FE
    // FF FF FF and 777 is 09 03 00 00. The map count 3 in two bytes makes the head 18 bytes long.
    std::vector<uint8_t> want = {'V',  0,    0,    0, 0x44, 0x33, 0x22, 0x11, 0xFE,
                                 0xFF, 0xFF, 0xFF, 9, 3,    0,    0,    3,    0};
    for (auto [pId, nRecord] : {std::pair{"mine_hall", 3011}, {"mine_cave", 3012}, {"mine_surf0101", 3013}})
    {
        want.insert(want.end(), pId, pId + std::strlen(pId) + 1);
        // The record number lies on an even offset. These three ids need no filler: from 18 the
        // ten bytes of "mine_hall" with its terminator end at 28, and 3011 follows as C3 0B.
        if (want.size() % 2)
            want.push_back(0);
        want.push_back(static_cast<uint8_t>(nRecord));
        want.push_back(static_cast<uint8_t>(nRecord >> 8));
    }
    ASSERT_GE(delta.size(), want.size());
    // Only the expected length is compared, because the record's span may include bytes beyond the
    // delta itself.
    EXPECT_EQ(std::vector<uint8_t>(delta.begin(), delta.begin() + static_cast<long>(want.size())), want);
    EXPECT_EQ(RecordBytes(file, 3011).at(0), kMapStateTag);
}

TEST_F(WorldDelta, StateComesBackIntoAnotherGamesWorld)
{
    CMapArea* pHall = m_pWorld->FindMap("mine_hall");
    ASSERT_GT(pHall->m_MapObjects.GetCount(), 0);
    // Flips the bit rather than setting it, so the saved value is sure to differ from what the
    // object had, whatever that was.
    pHall->m_MapObjects.GetAt(0)->m_nFlags ^= 0x40;
    pHall->m_nLastVisit = 55;
    m_pWorld->m_nPartyX = 12;
    m_pWorld->m_nPartyY = 34;
    m_pWorld->m_nPartyTime = 5678;
    SaveDelta(m_pWorld, 124, 3015);

    CGame game;
    game.Init(0);
    testing_support::AddTestRecordTypes(game);
    // A second world from the same builder has the same map ids for the delta to find; the state
    // differs until it is loaded.
    CWorld* pOther = testing_support::BuildTestWorld(game);
    ASSERT_TRUE(LoadDelta(game, pOther, 124, 3015));
    EXPECT_EQ(pOther->m_nPartyX, 12);
    EXPECT_EQ(pOther->m_nPartyY, 34);
    EXPECT_EQ(pOther->m_nPartyTime, 5678u);
    CMapArea* pOtherHall = pOther->FindMap("mine_hall");
    EXPECT_EQ(pOtherHall->m_nLastVisit, 55u);
    EXPECT_EQ(pOtherHall->m_MapObjects.GetAt(0)->m_nFlags, pHall->m_MapObjects.GetAt(0)->m_nFlags);
}

TEST_F(WorldDelta, OldVersionsStoreLessAndGoneMapsAreSkipped)
{
    struct Case
    {
        int version;
        size_t countOffset; // of the u16 map count
        bool position;
        bool time;
    };
    // The offsets follow from alignment. Version 100 has the padded tag, x, y and time, so the
    // count is at 16; 99 lacks the time, giving 12; 90 has neither, and a two-byte count after the
    // one-byte tag falls on 2.
    for (const Case& c : {Case{90, 2, false, false}, Case{99, 12, true, false}, Case{100, 16, true, true}})
    {
        m_pWorld->m_nPartyX = 7;
        m_pWorld->m_nPartyY = 8;
        m_pWorld->m_nPartyTime = 9;
        SaveDelta(m_pWorld, c.version, 3010);
        const std::vector<uint8_t> delta = RecordBytes(ReadFileBytes(DataPath("Delta.pdb")), 3010);
        ASSERT_GT(delta.size(), c.countOffset + 1) << c.version;
        EXPECT_EQ(delta[c.countOffset], 3) << c.version;

        // Different values are set before loading, so a field the version does not store can be
        // told by keeping 70 or 90 instead of going back to 7 or 9.
        m_pWorld->m_nPartyX = 70;
        m_pWorld->m_nPartyY = 80;
        m_pWorld->m_nPartyTime = 90;
        EXPECT_TRUE(LoadDelta(m_game, m_pWorld, c.version, 3010));
        EXPECT_EQ(m_pWorld->m_nPartyX, c.position ? 7 : 70) << c.version;
        EXPECT_EQ(m_pWorld->m_nPartyTime, c.time ? 9u : 90u) << c.version;
    }

    // A world that lost a map and a delta whose map record is missing: both are passed over.
    SaveDelta(m_pWorld, 124, 3010);
    // The delta still names the cave after it is deleted from the world, and the load succeeds
    // without it. Record 3020 was never written, so there is no delta to read and the load gives
    // false.
    m_pWorld->DeleteMap(m_pWorld->FindMap("mine_cave"));
    EXPECT_TRUE(LoadDelta(m_game, m_pWorld, 124, 3010));
    EXPECT_FALSE(LoadDelta(m_game, m_pWorld, 124, 3020));
}

TEST_F(WorldDelta, MapOrRecordNamedTwiceFailsTheDeltaWithoutReadingAStateAgain)
{
    // Version 124 states of a map last visited at the time, holding nothing.
    const auto mapState = [](uint8_t nVisit) {
        // The visit time is the four-byte number at offset 4, right after the padded tag. It is
        // the one value that varies, so m_nLastVisit tells which record a map was read from.
        return std::vector<uint8_t>{
            kMapStateTag, 0, 0, 0, nVisit, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    };
    struct Case
    {
        const char* secondMap;
        uint8_t secondRecord; // low byte of 0x0Bxx
    };
    // Every delta starts with the hall at record 3011 (0x0BC3). The second entry then repeats
    // either the map, with record 3012, or the record, with another map, so each kind of duplicate
    // is tried alone.
    for (const Case& c : {Case{"mine_hall", 0xC4}, Case{"mine_cave", 0xC3}})
    {
        m_pWorld->FindMap("mine_cave")->m_nLastVisit = 0;
        // The same 18-byte head as a version 124 save: tag, padding, zero position and time, then
        // a count of two maps.
        std::vector<uint8_t> delta = {'V', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
        for (auto [pMap, nRecord] : {std::pair{"mine_hall", uint8_t(0xC3)}, {c.secondMap, c.secondRecord}})
        {
            for (const char* p = pMap; *p; ++p)
                delta.push_back(static_cast<uint8_t>(*p));
            // Ends the id and adds the record number low byte first. Both ids take ten bytes with
            // the terminator, so the offsets stay even and no filler is needed.
            delta.insert(delta.end(), {0, nRecord, 0x0B});
        }
        ASSERT_TRUE(testing_support::WriteFileBytes(
            DataPath("Delta.pdb"),
            testing_support::MakePdbBytes("VrLS", "VrLS",
                                          {{3010, delta}, {3011, mapState(5)}, {3012, mapState(9)}})));

        EXPECT_FALSE(LoadDelta(m_game, m_pWorld, 124, 3010)) << c.secondMap;
        // The entry before the duplicate has been applied, so the hall shows 5 from record 3011. A
        // 9 here would mean record 3012 had been read over it, and a cave other than 0 that 3011
        // had been read twice.
        EXPECT_EQ(m_pWorld->FindMap("mine_hall")->m_nLastVisit, 5u) << c.secondMap;
        EXPECT_EQ(m_pWorld->FindMap("mine_cave")->m_nLastVisit, 0u) << c.secondMap;
    }
}

} // namespace
