/*
 * Builds worlds, saves and loads them as database files, and compares what comes back with what
 * went in. RecordBuilder and the table helpers lay out records by hand, so that headers and whole
 * worlds of older versions can be fed to the loader. The tests for damaged files start from a
 * saved test world, then cut it, flip records or redirect a map, and load the result into a new
 * game. Other tests work on a world in memory: map lookup, party position, numbering and unique
 * ids. Tests that set g_pEditorHost clear it again before their host goes out of scope.
 */
#include "engine/world/World.h"

#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/script/ScriptCommand.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptHost.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/MessageBoxResponder.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testing_support::DataPath;
using testing_support::PdbRecordBytes;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

namespace
{

// Record bytes laid out by hand: 16- and 32-bit values little-endian, aligned from the record start.
class RecordBuilder
{
public:
    // Returning the builder lets a record be written as one chain of calls.
    RecordBuilder& U8(uint8_t n)
    {
        m_bytes.push_back(n);
        return *this;
    }
    // Pads to an even offset, then writes the low byte first. With 5 bytes so far, U16(0x0102)
    // adds a pad byte at offset 5, then 02 at 6 and 01 at 7.
    RecordBuilder& U16(uint16_t n)
    {
        Align(2);
        return U8(static_cast<uint8_t>(n)).U8(static_cast<uint8_t>(n >> 8));
    }
    // After aligning to 4 the low half goes first. The two U16 calls add no padding of their own,
    // since both halves then start at even offsets.
    RecordBuilder& U32(uint32_t n)
    {
        Align(4);
        return U16(static_cast<uint16_t>(n)).U16(static_cast<uint16_t>(n >> 16));
    }
    // The text is stored with its terminating zero and without alignment, so the next 16-bit value
    // may need a pad byte.
    RecordBuilder& Str(const char* pText)
    {
        m_bytes.insert(m_bytes.end(), pText, pText + std::char_traits<char>::length(pText) + 1);
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return m_bytes; }

private:
    // Offsets count from the start of this record, not of the file. Nothing is added when the size
    // is already a multiple of n.
    void Align(size_t n)
    {
        while (m_bytes.size() % n)
            m_bytes.push_back(0);
    }
    std::vector<uint8_t> m_bytes;
};

// A world header of the version with every field that version stores.
std::vector<uint8_t> HeaderRecord(int nVersion)
{
    RecordBuilder record;
    // The version lands at offset 7: four bytes of header word and three tags come before it. A
    // test below changes that byte to make a version that is too new.
    record.U32(0xA1B2C3D4).U8(158).U8('I').U8(17).U8(static_cast<uint8_t>(nVersion)).U8(3).U8(4);
    record.Str("Old World").Str("oldw");
    if (nVersion >= 30)
        record.Str("OldWorldFile");
    if (nVersion >= 119)
        record.U8(3);
    if (nVersion >= 122)
        record.U8(1);
    // Note the strict comparison: version 12 has the grid fields and version 11 does not, while
    // the limits above include the version they name.
    if (nVersion > 11)
        record.U16(2).U16(5).Str("oldw_s");
    return record.Bytes();
}

// Four bytes: the tag, a pad byte and a 16-bit zero count.
std::vector<uint8_t> CountRecord(uint8_t nTag)
{
    return RecordBuilder().U8(nTag).U16(0).Bytes();
}

// An editor whose game is another one than the world's.
class FakeEditorHost : public CEditorHost
{
public:
    // These answers come from the host's own game, so a test can tell an object taken from the
    // editor's game from one taken from the game that loads the world.
    CGame* GetGame() override { return &m_game; }
    CWorld* GetCurrentWorld() override { return m_pCurrentWorld; }
    CMapObjectType* FindMapObjectType(const char* pId) override
    {
        return m_game.m_MapObjectTypes.FindType(pId);
    }

    CGame m_game;
    // Borrowed, not owned: the world set here has to outlive its use through the host.
    CWorld* m_pCurrentWorld = nullptr;
};

class World : public testing::Test
{
protected:
    // The record types are added here because BuildTestWorld works on this game; loaded worlds go
    // into a game without them where a test needs to see the file supply them.
    void SetUp() override
    {
        m_game.Init(0);
        testing_support::AddTestRecordTypes(m_game);
    }

    // A game that holds none of the test world's records: loading the world file brings them.
    static std::unique_ptr<CGame> FreshGame()
    {
        auto pGame = std::make_unique<CGame>();
        pGame->Init(0);
        return pGame;
    }

    // The ASSERT macros need a function that returns void. A failed write ends only this helper,
    // and the calling test goes on.
    void WriteDatabase(const char* pName, const std::vector<PdbRecordBytes>& records)
    {
        ASSERT_TRUE(WriteFileBytes(DataPath(std::string(pName) + ".pdb"),
                                   testing_support::MakePdbBytes("VrLW", "VrLm", records)));
    }

    CGame m_game;
};

using testing_support::WithoutDates;

TEST_F(World, SavedWorldLoadsBackToTheSameBytes)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    ASSERT_EQ(testing_support::SaveWorldFile(pWorld, "first"), 1);

    auto pGame = FreshGame();
    CWorld* pLoaded = nullptr;
    ASSERT_EQ(testing_support::LoadWorldFile(*pGame, "first", &pLoaded), 1);
    // Checked before the second save, so that a halt is known to come from the first save or the
    // load.
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    ASSERT_EQ(testing_support::SaveWorldFile(pLoaded, "second"), 1);

    const std::vector<uint8_t> first = ReadFileBytes(DataPath("first.pdb"));
    // 78 bytes is the database header alone. The check also keeps two empty files from passing as
    // equal.
    ASSERT_GT(first.size(), 78u);
    // The dates are taken out on both sides, since the two files are saved at different times.
    EXPECT_EQ(WithoutDates(ReadFileBytes(DataPath("second.pdb"))), WithoutDates(first));

    EXPECT_STREQ(pLoaded->m_Name.GetString(), "Mine of Tests");
    EXPECT_STREQ(pLoaded->GetPrefix(), "mine_");
    EXPECT_EQ(pLoaded->GetPrefixHash(), HashNamePrefix("mine_"));
    EXPECT_STREQ(pLoaded->m_FileName.GetString(), "MineWorld");
    EXPECT_EQ(pLoaded->m_nHeaderWord, 0x01020304u);
    EXPECT_EQ(pLoaded->m_nConnectedCity, 2);
    EXPECT_EQ(pLoaded->m_nDemo, 1);
    ASSERT_EQ(pLoaded->GetMapCount(), 3);
    ASSERT_NE(pLoaded->m_pWorldPicture, nullptr);
    ASSERT_NE(pLoaded->m_pWaterType, nullptr);
    EXPECT_TRUE(pLoaded->m_pWaterType->GetId().NameIs("mine_water"));
    ASSERT_NE(pLoaded->m_pWaterPalette, nullptr);
    EXPECT_TRUE(pLoaded->m_pWaterPalette->NameIs("mine_blue"));
}

TEST_F(World, MapDirectoryFollowsTheTablesAndMapsTakeFiveRecordsEach)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    ASSERT_EQ(testing_support::SaveWorldFile(pWorld, "dir"), 1);

    // Picture list, 3 pictures, palette list, 3 palettes, world picture (2), abilities, alchemy recipes,
    // diseases, globals, item types (4 records and one per item type), map object types, index records
    // 'C', 'D', 'F', monster types (2), index record 'E'; the shared conversation, NPC faces, NPC types,
    // quests, scenes, sky types, scripts, sounds, spell animations, spells, interior pictures, races,
    // skills and attributes; then the directory.
    const uint16_t nFirstIndex = 4000 + 8 + 2 + 4 + 4 + testing_support::kTestItemTypeCount + 1;
    // Three index records, two for monster types, one more index and the fourteen shared tables
    // lie between. In the sum above, 8 is two lists with three records each, 2 the world picture,
    // the first 4 abilities to globals, the second 4 the item type records, and 1 the map object
    // types.
    const uint16_t nDirectory = nFirstIndex + 3 + 2 + 1 + 14;
    CPdbFile db;
    db.Init(&m_game);
    ASSERT_EQ(db.Open("dir"), 1);
    // The caller owns the block that ReadRecord returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CMemBlock> pDirectory(db.ReadRecord(nDirectory));
    ASSERT_NE(pDirectory, nullptr);
    EXPECT_EQ(pDirectory->GetData()[0], 1);
    struct Index
    {
        int after;
        uint8_t tag;
    };
    // 'E' comes at offset 5 and not 3, because the two monster type records take offsets 3 and 4.
    for (const Index& index : {Index{0, 'C'}, Index{1, 'D'}, Index{2, 'F'}, Index{5, 'E'}})
    {
        std::unique_ptr<CMemBlock> pIndex(db.ReadRecord(static_cast<uint16_t>(nFirstIndex + index.after)));
        ASSERT_NE(pIndex, nullptr);
        EXPECT_EQ(pIndex->GetData()[0], index.tag);
    }
    db.Close();

    auto pGame = FreshGame();
    CWorld* pLoaded = nullptr;
    ASSERT_EQ(testing_support::LoadWorldFile(*pGame, "dir", &pLoaded), 1);
    ASSERT_EQ(pLoaded->GetMapCount(), 3);
    // The maps start at 1, 6 and 11 records past the directory: five records for each, with no gap
    // between them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pLoaded->GetMapAt(i)->m_nFirstRecord, nDirectory + 1 + 5 * i) << i;
    EXPECT_STREQ(pLoaded->GetMapAt(0)->GetId().GetName(), "mine_hall");
    EXPECT_STREQ(pLoaded->GetMapAt(2)->GetId().GetName(), "mine_surf0101");
}

// A damaged flag byte leaves a placed object of no kind, or one that claims to be the player: scripts
// cannot name it, at compile time or in play.
TEST_F(World, ScriptsCannotNameALoadedObjectOfNoKind)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    CMapArea* pMap = nullptr;
    CMapObject* pLever = pWorld->LocateMapObject("mine_lever1", pMap);
    ASSERT_NE(pLever, nullptr);
    for (const uint8_t nFlags : {kObjectVisible, static_cast<uint8_t>(kObjectVisible | kObjectClassPlayer)})
    {
        // The initial flags go into the saved file. The first case keeps only the visible bit and
        // so names no class; the second adds the player class.
        pLever->m_nInitialFlags = nFlags;
        ASSERT_EQ(testing_support::SaveWorldFile(pWorld, "oddflags"), 1);

        auto pGame = FreshGame();
        CWorld* pLoaded = nullptr;
        ASSERT_EQ(testing_support::LoadWorldFile(*pGame, "oddflags", &pLoaded), 1);
        // The loaded world and its first map are made current so that a failed lookup is due to
        // the object's flags and not to a world or map that was never set.
        pGame->m_pCurrentWorld = pLoaded;
        pLoaded->SetCurrentMap(pLoaded->GetMapAt(0));
        testing_support::MessageBoxResponder responder;

        EXPECT_NE(pGame->m_ScriptEngine.Compile("mine_lever1.open();\n"), kScriptErrorNone) << int{nFlags};
        EXPECT_FALSE(pGame->m_ScriptHost.IsKnownObject("mine_lever1")) << int{nFlags};
        CScriptValue* pResult = nullptr;
        EXPECT_EQ(
            pGame->m_ScriptHost.ExecuteCommand("mine_lever1", kCmdOpen, nullptr, nullptr, nullptr, &pResult),
            kScriptErrorNotAnObject)
            << int{nFlags};
        // The result pointer is still null after the refused command, so the caller has nothing to
        // free or read.
        EXPECT_EQ(pResult, nullptr);
        EXPECT_TRUE(responder.Messages().empty()) << int{nFlags};
        EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    }
}

TEST_F(World, MapsWhoseRecordsOverlapFailToLoad)
{
    // The cave's five records move onto the hall's: each map would take in the shared records again.
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    ASSERT_EQ(testing_support::SaveWorldFile(pWorld, "shared"), 1);
    // The record numbers are read after the save, so they are the ones the file uses.
    const uint16_t nHall = pWorld->GetMapAt(0)->m_nFirstRecord;
    const uint16_t nCave = pWorld->GetMapAt(1)->m_nFirstRecord;
    std::vector<uint8_t> file = ReadFileBytes(DataPath("shared.pdb"));
    // The bytes looked for are the cave's entry in the directory: its first record number, low
    // byte first, followed by the tag 'G'. The iterator found here is reused to patch the entry in
    // every case.
    const uint8_t caveEntry[] = {static_cast<uint8_t>(nCave), static_cast<uint8_t>(nCave >> 8), 'G'};
    const auto at = std::search(file.begin(), file.end(), std::begin(caveEntry), std::end(caveEntry));
    ASSERT_NE(at, file.end());
    struct Case
    {
        uint16_t caveFirst;
        int result;
    };
    // The hall takes nHall to nHall + 4. Starting the cave at nHall shares all five records, and
    // starting it at nHall + 4 shares just the last one. The third case puts the right number back
    // and must load, which shows that the failures come from the overlap and not from the
    // patching.
    for (const Case& c : {Case{nHall, 0}, Case{static_cast<uint16_t>(nHall + 4), 0}, Case{nCave, 1}})
    {
        at[0] = static_cast<uint8_t>(c.caveFirst);
        at[1] = static_cast<uint8_t>(c.caveFirst >> 8);
        ASSERT_TRUE(WriteFileBytes(DataPath("shared.pdb"), file));
        auto pGame = FreshGame();
        EXPECT_EQ(testing_support::LoadWorldFile(*pGame, "shared"), c.result) << c.caveFirst;
    }
}

TEST_F(World, WorldPictureTakesTwoRecordNumbersWhetherOrNotItIsThere)
{
    struct Case
    {
        const char* surfaceBase;
        bool picture;
    };
    for (const Case& c : {Case{"mine_surf", true}, Case{"mine_surf", false}, Case{"", false}})
    {
        // Each case builds its world in a game of its own, so that a picture deleted in one case
        // is not missed in the next.
        CGame game;
        game.Init(0);
        testing_support::AddTestRecordTypes(game);
        CWorld* pWorld = testing_support::BuildTestWorld(game);
        pWorld->m_SurfaceBaseId.Assign(c.surfaceBase);
        if (!c.picture)
        {
            // The pointer is cleared after the delete, because saving decides by it whether there
            // is a picture to write.
            delete pWorld->m_pWorldPicture;
            pWorld->m_pWorldPicture = nullptr;
        }
        ASSERT_EQ(testing_support::SaveWorldFile(pWorld, "picture"), 1);

        auto pGame = FreshGame();
        CWorld* pLoaded = nullptr;
        ASSERT_EQ(testing_support::LoadWorldFile(*pGame, "picture", &pLoaded), 1) << c.surfaceBase;
        EXPECT_EQ(pLoaded->m_pWorldPicture != nullptr, c.picture) << c.surfaceBase;
        // The sum is the directory's number from the test above plus 1. It is the same in all
        // three cases, so a world without a picture leaves the two numbers unused and does not
        // move the later records down.
        EXPECT_EQ(pLoaded->GetMapAt(0)->m_nFirstRecord,
                  4000 + 8 + 2 + 4 + 4 + testing_support::kTestItemTypeCount + 1 + 3 + 2 + 1 + 14 + 1)
            << c.surfaceBase;
        // A failed EXPECT does not end the test, so the pointer is checked again before it is
        // used.
        if (c.picture && pLoaded->m_pWorldPicture)
        {
            EXPECT_EQ(pLoaded->m_pWorldPicture->m_nDataSize, pWorld->m_pWorldPicture->m_nDataSize);
        }
    }
}

TEST_F(World, NewerVersionIsRefusedWithAMessageAndNothingElseIsRead)
{
    std::vector<uint8_t> header = HeaderRecord(124);
    // Offset 7 is the version byte. The record is otherwise a complete version 124 header, so the
    // version alone causes the refusal.
    header[7] = 125;
    WriteDatabase("newer", {{3999, header}, {4000, CountRecord('<')}, {4001, CountRecord('=')}});

    testing_support::MessageBoxResponder responder;
    CWorld* pWorld = nullptr;
    EXPECT_EQ(testing_support::LoadWorldFile(m_game, "newer", &pWorld), 0);
    EXPECT_EQ(responder.Texts(), std::vector<std::string>{"The world needs a newer editor version."});
    EXPECT_EQ(responder.Messages().at(0).kind, platform::MessageKind::Plain);
    // The header word comes before the version in the record and is already read when the load
    // stops. The name and id come after it and stay empty. The world is handed out even though the
    // load returns 0.
    EXPECT_EQ(pWorld->m_nHeaderWord, 0xA1B2C3D4u);
    EXPECT_TRUE(pWorld->m_Name.IsEmpty());
    EXPECT_TRUE(pWorld->m_Id.IsEmpty());
    EXPECT_EQ(pWorld->GetMapCount(), 0);
}

TEST_F(World, HeaderFieldsAppearWithTheirVersions)
{
    struct Case
    {
        int version;
        const char* fileName;
        int connectedCity;
        int demo;
        int gridWidth;
        const char* surfaceBase;
    };
    // The versions lie around the limits: 121 has the city but not the demo flag, 118 has neither,
    // 29 also lacks the file name, and 11 lacks the grid and surface base as well.
    for (const Case& c :
         {Case{124, "OldWorldFile", 3, 1, 2, "oldw_s"}, Case{121, "OldWorldFile", 3, 0, 2, "oldw_s"},
          Case{118, "OldWorldFile", 1, 0, 2, "oldw_s"}, Case{29, "", 1, 0, 2, "oldw_s"},
          Case{11, "", 1, 0, 0, ""}})
    {
        WriteDatabase("header", {{3999, HeaderRecord(c.version)}});
        CPdbFile db;
        db.Init(&m_game);
        ASSERT_EQ(db.Open("header"), 1);
        CWorld world;
        world.SetGame(&m_game);
        // The 7s are values that no case expects. They show that the loader itself sets city 1 and
        // demo 0 when the version does not store them, rather than leaving the fields as they
        // were.
        world.m_nConnectedCity = 7;
        world.m_nDemo = 7;
        ASSERT_EQ(world.LoadHeader(&db), 1) << c.version;
        EXPECT_STREQ(world.m_Name.GetString(), "Old World") << c.version;
        EXPECT_STREQ(world.GetPrefix(), "oldw_") << c.version;
        EXPECT_EQ(world.m_nHeaderByteA, 3) << c.version;
        EXPECT_EQ(world.m_nHeaderByteB, 4) << c.version;
        EXPECT_STREQ(world.m_FileName.GetString(), c.fileName) << c.version;
        EXPECT_EQ(world.m_nConnectedCity, c.connectedCity) << c.version;
        EXPECT_EQ(world.m_nDemo, c.demo) << c.version;
        EXPECT_EQ(world.m_nGridWidth, c.gridWidth) << c.version;
        EXPECT_STREQ(world.m_SurfaceBaseId.GetString(), c.surfaceBase) << c.version;
    }
}

TEST_F(World, LoadHeaderFailsOnAMissingOrShortHeader)
{
    const std::vector<uint8_t> full = HeaderRecord(124);
    // The header word and the tags, then nothing: the record ends before the name.
    WriteDatabase("short", {{3999, std::vector<uint8_t>(full.begin(), full.begin() + 7)}});
    // This database opens without trouble but has no record 3999, so the failure must come from
    // LoadHeader.
    WriteDatabase("none", {{4000, CountRecord('<')}});
    for (const char* pName : {"short", "none"})
    {
        CPdbFile db;
        db.Init(&m_game);
        ASSERT_EQ(db.Open(pName), 1);
        CWorld world;
        world.SetGame(&m_game);
        EXPECT_EQ(world.LoadHeader(&db), 0) << pName;
    }
}

// A table record that holds nothing: its marker and the given number of zero counts.
std::vector<uint8_t> EmptyTable(uint8_t nMarker, int nCounts = 1)
{
    RecordBuilder record;
    record.U8(nMarker);
    for (int i = 0; i < nCounts; ++i)
        record.U16(0);
    return record.Bytes();
}

// An empty world of an old version whose monster type index names "mine_orc": below version 72 the four
// index records follow the tables in the order C, D, E, F; from version 72 'E' comes after 'F' (it
// follows the monster types). Races, skills and attributes are stored from version 50. Below version 33
// the directory has no water indexes.
void WriteOldWorld(int nVersion)
{
    RecordBuilder types;
    types.U8(25).U16(0);
    // The map object type table has a second count from version 42 on, so version 32 must be
    // written without it.
    if (nVersion >= 42)
        types.U16(0);
    RecordBuilder directory;
    directory.U8(1);
    // The two zeros are the water indexes, and zero stands for none. The byte after them leaves
    // the directory without maps.
    if (nVersion >= 33)
        directory.U16(0).U16(0);
    directory.U8(0);
    const std::vector<uint8_t> monsters = RecordBuilder().U8('E').U16(1).Str("mine_orc").Bytes();
    const bool bOld = nVersion < 72;

    std::vector<PdbRecordBytes> records{{3999, HeaderRecord(nVersion)}};
    uint16_t nRecord = 4000;
    // Records are numbered in the order of these calls, so a call moved, added or left out shifts
    // every later record. The loader finds the tables by these numbers.
    auto add = [&](std::vector<uint8_t> bytes) { records.push_back({nRecord++, std::move(bytes)}); };
    add(CountRecord('<'));
    add(CountRecord('='));
    nRecord += 2;           // no world picture
    add(EmptyTable(10));    // abilities
    add(EmptyTable(14));    // alchemy recipes
    add(EmptyTable(12));    // diseases
    add(EmptyTable(16));    // globals
    add(EmptyTable(22, 2)); // base item pictures and their picture additions
    add(EmptyTable(56, 2)); // first-person items and their picture additions
    add(EmptyTable(18));    // base item types
    add(EmptyTable(20));    // item types
    add(types.Bytes());
    if (!bOld)
    {
        add(CountRecord('C'));
        add(CountRecord('D'));
        add(CountRecord('F'));
    }
    add(EmptyTable(28, 2)); // base monster types and their picture additions
    add(EmptyTable(30));    // monster types
    if (!bOld)
        add(monsters);
    add(EmptyTable(36, 2)); // shared conversation: topic lists and greeting lists
    add(EmptyTable(37));    // NPC faces
    add(EmptyTable(43));    // NPC types
    add(EmptyTable(8));     // quests
    add(EmptyTable(53, 2)); // scenes: pictures and scenes
    add(EmptyTable(66));    // sky types
    add(EmptyTable(39));    // scripts
    add(EmptyTable(44, 3)); // sounds and music
    add(EmptyTable(48, 2)); // spell animations and their picture additions
    add(EmptyTable(3));     // spells
    add(EmptyTable(59));    // interior pictures
    if (nVersion >= 50)
    {
        add(EmptyTable(78)); // races
        add(EmptyTable(80)); // skills
        add(EmptyTable(82)); // attributes
    }
    // In version 71 this puts 'E' at record 4031, while in version 72 it is at 4018. The directory
    // is at 4033 in both, since the index records only change places. Version 49 lacks the three
    // tables above and has its directory at 4030.
    if (bOld)
    {
        add(CountRecord('C'));
        add(CountRecord('D'));
        add(monsters);
        add(CountRecord('F'));
    }
    add(directory.Bytes());
    ASSERT_TRUE(WriteFileBytes(DataPath("old.pdb"), testing_support::MakePdbBytes("VrLW", "VrLm", records)));
}

TEST_F(World, OldWorldsHaveTheirIndexRecordsWhereTheirVersionPutsThem)
{
    // 32 has no water indexes, 49 no races, skills or attributes, 71 and 72 are the two sides of
    // the move of the index records, and 124 has the newest layout used here.
    for (int nVersion : {32, 49, 71, 72, 124})
    {
        WriteOldWorld(nVersion);
        CWorld* pWorld = nullptr;
        ASSERT_EQ(testing_support::LoadWorldFile(m_game, "old", &pWorld), 1) << nVersion;
        EXPECT_EQ(pWorld->GetIndexedMonsterType(1), m_game.m_MonsterTypeTable.FindMonsterType("mine_orc"))
            << nVersion;
        // Index numbers start at 1 and the record names a single type, so 2 is past its end.
        EXPECT_EQ(pWorld->GetIndexedMonsterType(2), nullptr) << nVersion;
        EXPECT_EQ(pWorld->m_pWorldPicture, nullptr) << nVersion;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(World, WorldWithoutWaterIndexesTakesBaseWater)
{
    WriteOldWorld(32);
    // The type has to be in the game before the load, because the file itself brings no water type
    // to fall back on.
    CMapObjectType* pWater = m_game.m_MapObjectTypes.CreateType(kKindTexture, true);
    pWater->GetId().SetName("base_water");
    m_game.m_MapObjectTypes.AddType(pWater);

    CWorld* pWorld = nullptr;
    ASSERT_EQ(testing_support::LoadWorldFile(m_game, "old", &pWorld), 1);
    EXPECT_EQ(pWorld->m_pWaterType, pWater);
    EXPECT_EQ(pWorld->m_pWaterPalette, nullptr);
    EXPECT_EQ(pWorld->m_nConnectedCity, 1);
    EXPECT_EQ(pWorld->GetMapCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();

    // With an editor running, the fallback comes from the editor's game.
    FakeEditorHost host;
    host.m_game.Init(0);
    CMapObjectType* pHostWater = host.m_game.m_MapObjectTypes.CreateType(kKindTexture, true);
    pHostWater->GetId().SetName("base_water");
    host.m_game.m_MapObjectTypes.AddType(pHostWater);
    g_pEditorHost = &host;
    CWorld* pSecond = nullptr;
    // The result is kept and checked only after the global pointer is cleared. A failing ASSERT
    // returns at once and would otherwise leave g_pEditorHost pointing at a host that is gone.
    const int nResult = testing_support::LoadWorldFile(m_game, "old", &pSecond);
    g_pEditorHost = nullptr;
    ASSERT_EQ(nResult, 1);
    // Both games hold a "base_water" by now, so getting this one shows that the editor's game is
    // asked in preference to the loading game.
    EXPECT_EQ(pSecond->m_pWaterType, pHostWater);
}

TEST_F(World, SurfaceMapsAreFoundByGridDigits)
{
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("mine");
    pWorld->m_SurfaceBaseId.Assign("mine_s");
    for (const char* pId : {"mine_s0312", "mine_s0201", "mine_s0101", "mine_dungeon"})
    {
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(&m_game);
        pMap->m_pWorld = pWorld;
        // The last argument is true for the three surface maps and false for the dungeon.
        pMap->Create(pId, "", std::string(pId) != "mine_dungeon");
        pWorld->AddMap(pMap);
    }

    // The id searched for is the surface base followed by two digits for x and two for y: 3 and 12
    // give "mine_s" plus "0312".
    CMapArea* pMap = pWorld->FindSurfaceMap(3, 12);
    ASSERT_NE(pMap, nullptr);
    EXPECT_STREQ(pMap->GetId().GetName(), "mine_s0312");
    int x = 0;
    int y = 0;
    EXPECT_TRUE(pWorld->GetMapGridPos(pMap, x, y));
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 12);
    // The dungeon's id does not start with the surface base, so it has no place on the grid.
    EXPECT_FALSE(pWorld->GetMapGridPos(pWorld->FindMap("mine_dungeon"), x, y));

    pWorld->SetCurrentMap(pMap);
    // From column 3, a step of -3 leads to column 0 and one of -4 to column -1. Neither has a map,
    // and both must give null.
    EXPECT_EQ(pWorld->GetNeighbourMap(-3, 0), nullptr);
    EXPECT_EQ(pWorld->GetNeighbourMap(-4, 0), nullptr);
    pWorld->SetCurrentMap(pWorld->FindSurfaceMap(1, 1));
    EXPECT_EQ(pWorld->GetNeighbourMap(1, 0), pWorld->FindMap("mine_s0201"));

    pWorld->SetCurrentMap(pWorld->FindMap("mine_dungeon"));
    // A current map that is off the grid has no neighbours, even though surface maps exist in the
    // world.
    EXPECT_EQ(pWorld->GetNeighbourMap(1, 0), nullptr);
    testing_support::ExpectDebugHalts(1);
}

TEST_F(World, PartyPositionIsStoredInSurfaceCellsAndGivesItsMapBack)
{
    CWorld* pWorld = m_game.CreateWorld();
    pWorld->SetId("mine");
    pWorld->m_SurfaceBaseId.Assign("mine_s");
    CMapArea* pMap = new CMapArea;
    pMap->SetGame(&m_game);
    pMap->Create("mine_s0201", "", true);
    pWorld->AddMap(pMap);

    pWorld->SetPlayerPosition(pMap, 7, 7, 500);
    // The values fit 21 cells per map after a margin of 7: x is (2 - 1) * 21 + 7 - 7 = 21, and y
    // is (1 - 1) * 21 + 7 - 7 = 0.
    EXPECT_EQ(pWorld->m_nPartyX, 21);
    EXPECT_EQ(pWorld->m_nPartyY, 0);
    EXPECT_EQ(pWorld->m_nPartyTime, 500u);

    // By the same sum x becomes 21 + 27 - 7 = 41, the last cell that still belongs to column 2; 42
    // would be column 3. This checks the way back at the far edge of the map.
    pWorld->SetPlayerPosition(pMap, 27, 20, 600);
    int x = 0;
    int y = 0;
    EXPECT_EQ(pWorld->GetPlayerSurfaceMap(x, y), pMap);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
}

// The test world saved, as file bytes.
std::vector<uint8_t> SavedTestWorld(CGame& game)
{
    CWorld* pWorld = testing_support::BuildTestWorld(game);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
    // failed save the bytes returned are of no use, and the callers' own checks on them fail.
    EXPECT_EQ(testing_support::SaveWorldFile(pWorld, "whole"), 1);
    return ReadFileBytes(DataPath("whole.pdb"));
}

// Every load gets a new game, so that nothing a previous, partly read file left behind can help or
// hinder the next one. Returns the loader's result, 1 or 0.
int LoadBytes(const std::vector<uint8_t>& file)
{
    EXPECT_TRUE(WriteFileBytes(DataPath("damaged.pdb"), file));
    CGame game;
    game.Init(0);
    return testing_support::LoadWorldFile(game, "damaged");
}

// Cut points of a saved world: every byte of the header and the record list, and in every record its
// first bytes, its middle and the bytes just before the two zero bytes that follow it.
std::vector<size_t> TruncationPoints(const std::vector<uint8_t>& file)
{
    const auto spans = testing_support::DatabaseRecordSpans(file);
    std::vector<size_t> points;
    // The header is 78 bytes and each record has an 8-byte entry in the list after it. Every
    // length within that range is a cut point, including an empty file.
    for (size_t i = 0; i < 78 + 8 * spans.size(); ++i)
        points.push_back(i);
    for (const auto& span : spans)
    {
        const size_t nStart = span.offset;
        // The two zero bytes at the end of the span are left out: a cut there would take away
        // nothing of the record's content.
        const size_t nEnd = nStart + span.size - 2;
        for (size_t nCut : {nStart + 1, nStart + 2, nStart + 3, nStart + 5, nStart + span.size / 2, nEnd - 6,
                            nEnd - 5, nEnd - 4, nEnd - 3, nEnd - 2, nEnd - 1})
        {
            // In a short record some candidates fall before its start or past its end and are
            // dropped. Others can coincide: with a span of 10 bytes, nStart + 5 and the middle are
            // the same point, which is then just tested twice.
            if (nCut > nStart && nCut < nEnd)
                points.push_back(nCut);
        }
    }
    return points;
}

// The cut points are shared out among a few tests, each taking every kCutParts-th point, so that no test
// shard waits on one long test.
constexpr int kCutParts = 4;

// The parameter is the index of the first cut point that a part takes.
class WorldCut : public World, public testing::WithParamInterface<int>
{
};

TEST_P(WorldCut, WorldCutAtAnyByteFailsToLoad)
{
    const std::vector<uint8_t> file = SavedTestWorld(m_game);
    // The uncut file has to load first; otherwise every cut would fail for a reason that has
    // nothing to do with cutting.
    ASSERT_EQ(LoadBytes(file), 1);
    const std::vector<size_t> points = TruncationPoints(file);
    ASSERT_GT(points.size(), 500u);
    // Part 1 takes points 1, 5, 9 and so on. The four parts together take every point once.
    for (size_t i = static_cast<size_t>(GetParam()); i < points.size(); i += kCutParts)
    {
        const size_t nCut = points[i];
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(nCut));
        EXPECT_EQ(LoadBytes(cut), 0) << "cut at " << nCut;
    }
}

// Range leaves out its end, so the parameters are 0 to 3, one for each part.
INSTANTIATE_TEST_SUITE_P(EveryCut, WorldCut, testing::Range(0, kCutParts));

TEST_F(World, WorldWithARecordFlippedFailsToLoad)
{
    const std::vector<uint8_t> file = SavedTestWorld(m_game);
    const auto spans = testing_support::DatabaseRecordSpans(file);
    ASSERT_GT(spans.size(), 20u);
    int nFlipped = 0;
    for (const auto& span : spans)
    {
        // The surface cell offsets are written for other readers; the world reader never reads them.
        if (file[span.offset] == 'J')
            continue;
        // Each pass starts again from the intact bytes, so exactly one record is wrong in each
        // file loaded.
        std::vector<uint8_t> damaged = file;
        // Every bit of the record is inverted, its tag included: a first byte of 0x01 becomes
        // 0xFE.
        for (uint32_t i = 0; i < span.size; ++i)
            damaged[span.offset + i] = static_cast<uint8_t>(~damaged[span.offset + i]);
        EXPECT_EQ(LoadBytes(damaged), 0) << "record " << span.id;
        ++nFlipped;
    }
    // The 58 halts are the total over all the loads in the loop. A change to the test world's
    // records, or to which checks halt, changes this number.
    testing_support::ExpectDebugHalts(58, testing::Message() << "flipped tags, indexes and picture records");
    EXPECT_GT(nFlipped, 20);
}

TEST_F(World, SavingNumbersOnlyWhatTheMapsUse)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    CPdbWriter writer;
    writer.Init(&m_game);
    // Saving gives the numbers as a side effect; the checks below read them from the types and
    // palettes in the game.
    ASSERT_EQ(pWorld->Save(&writer), 1);

    // "mine_idle" is used by no map; "mine_blue" only as the water palette.
    CPalette* pIdle = m_game.m_PictureCatalog.FindPalette("mine_idle");
    CPalette* pBlue = m_game.m_PictureCatalog.FindPalette("mine_blue");
    CPalette* pRed = m_game.m_PictureCatalog.FindPalette("mine_red");
    // 0 means that nothing in the saved world refers to the entry. Numbers in use start at 1.
    EXPECT_EQ(pIdle->m_nIndexNumber, 0);
    EXPECT_EQ(pRed->m_nIndexNumber, 1);
    EXPECT_EQ(pBlue->m_nIndexNumber, 2);
    EXPECT_EQ(m_game.m_ItemTypeTable.FindItemType("mine_unused")->m_nReferenceIndex, 0);
    // The orc carries potions: they are numbered though no pile holds one.
    EXPECT_NE(m_game.m_ItemTypeTable.FindItemType("mine_potion")->m_nReferenceIndex, 0);
    EXPECT_EQ(m_game.m_MonsterTypeTable.FindMonsterType("mine_ghost")->m_nMapIndex, 0);
    EXPECT_EQ(m_game.m_MapObjectTypes.FindType("mine_water")->m_nIndexNumber, 5);

    // With a selection of maps the water type and palette are not counted.
    CStrArray selection(4);
    selection.Add(StrDup("mine_cave"));
    // Numbering again starts afresh: the cave alone uses one palette, and the blue one goes from 2
    // back to 0 instead of keeping its old number.
    EXPECT_EQ(pWorld->NumberPalettes(&selection), 1);
    EXPECT_EQ(pBlue->m_nIndexNumber, 0);
    EXPECT_EQ(pWorld->NumberMapObjectTypes(&selection), 3);
    EXPECT_EQ(m_game.m_MapObjectTypes.FindType("mine_water")->m_nIndexNumber, 0);
}

TEST_F(World, SaveFailsWhenARecordDoesNotFitItsBuffer)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    CPicture* pPicture = pWorld->m_pWorldPicture;
    // The data is released with free and replaced through calloc, so the picture still holds a
    // block from the same allocator.
    std::free(pPicture->m_pData);
    // 255 x 255 indices, a pad byte and 4 colours: the size fits 16 bits, the record not 65,000 bytes.
    pPicture->m_nDataSize = 8 + 255 * 255 + 1 + 8;
    pPicture->m_pData = static_cast<uint8_t*>(std::calloc(pPicture->m_nDataSize, 1));
    // Width, height and entry count are written into the new block itself, so that the header
    // agrees with the size set above.
    CPictureHeaderRef header(pPicture->m_pData);
    header.SetWidth(255);
    header.SetHeight(255);
    header.SetEntryCount(4);

    EXPECT_EQ(testing_support::SaveWorldFile(pWorld, "huge"), 0);
    // A save that fails must not leave a partly written file behind.
    EXPECT_TRUE(ReadFileBytes(DataPath("huge.pdb")).empty());
}

TEST_F(World, MapObjectsAreFoundAcrossMapsAndUniqueIdsAvoidThem)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    CMapArea* pMap = nullptr;
    CMapObject* pObject = pWorld->FindMapObject("mine_chest", pMap);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pMap, pWorld->FindMap("mine_cave"));
    EXPECT_EQ(pWorld->LocateMapObject("mine_nothing", pMap), nullptr);
    // A search that finds nothing sets the map to null; it does not leave the cave from the search
    // before.
    EXPECT_EQ(pMap, nullptr);
    EXPECT_EQ(pWorld->CountScriptUses("mine_opendoor"), 1);
    // The use has to move to the new name and not be doubled or lost, so one use is counted again
    // below.
    pWorld->RenameScriptUses("mine_opendoor", "mine_shutdoor");
    EXPECT_EQ(pWorld->CountScriptUses("mine_shutdoor"), 1);

    // This object is in the hall while "mine_chest" is in the cave. Both ids count as taken, so
    // the search for a free number has to cover all maps and goes on to 3.
    pWorld->FindMap("mine_hall")->CreateMapObject(kObjectClassObject, 1, 1)->SetName("mine_chest2");
    CGameString id("mine_chest");
    pWorld->MakeUniqueObjectId(id);
    EXPECT_STREQ(id.GetString(), "mine_chest3");

    // With 2 to 99 all taken the numbers go on.
    for (unsigned n = 3; n <= 99; ++n)
    {
        CGameString taken;
        taken.Format("mine_chest%u", n);
        pWorld->FindMap("mine_hall")->CreateMapObject(kObjectClassObject, 1, 1)->SetName(taken.GetString());
    }
    // The id is set back to the plain name, since the call above changed it in place.
    id.Assign("mine_chest");
    pWorld->MakeUniqueObjectId(id);
    EXPECT_STREQ(id.GetString(), "mine_chest100");
}

TEST_F(World, DeletingTheCurrentMapLeavesNoCurrentMap)
{
    CWorld* pWorld = testing_support::BuildTestWorld(m_game);
    CMapArea* pCave = pWorld->FindMap("mine_cave");
    pWorld->SetCurrentMap(pCave);
    // pCave is gone after this call and must not be used. The world has to drop it as the current
    // map as well, or GetCurrentMap would return a deleted map.
    pWorld->DeleteMap(pCave);
    EXPECT_EQ(pWorld->GetCurrentMap(), nullptr);
    EXPECT_EQ(pWorld->GetMapCount(), 2);
    // Two maps are left, so 2 is the first index past the end; an index outside the range gives
    // null.
    EXPECT_EQ(pWorld->GetMapAt(2), nullptr);
    EXPECT_EQ(pWorld->GetMapAt(-1), nullptr);
}

TEST_F(World, RebaseToCurrentWorldPutsTheEditorsWorldPrefixInFront)
{
    FakeEditorHost host;
    CWorld world;
    world.SetId("mine");
    host.m_pCurrentWorld = &world;
    g_pEditorHost = &host;
    struct Case
    {
        const char* id;
        const char* want;
    };
    // A "base_" prefix is replaced, a plain name gets the prefix, and an id already in the world
    // stays as it is. In "ab_c" the underscore comes after two characters and not four, so "ab" is
    // part of the name and is kept.
    for (const Case& c : {Case{"base_water", "mine_water"}, Case{"water", "mine_water"},
                          Case{"mine_water", "mine_water"}, Case{"ab_c", "mine_ab_c"}})
    {
        CNamedRef ref;
        ref.SetName(c.id);
        ref.RebaseToCurrentWorld();
        EXPECT_STREQ(ref.GetName(), c.want) << c.id;
        // The hash has to follow the new name, or lookups by hash would miss the renamed
        // reference.
        EXPECT_EQ(ref.GetHash(), HashName(c.want)) << c.id;
    }
    g_pEditorHost = nullptr;

    CNamedRef alone;
    alone.SetName("base_water");
    // Without an editor there is no current world to take a prefix from, so the name stays
    // unchanged.
    alone.RebaseToCurrentWorld();
    EXPECT_STREQ(alone.GetName(), "base_water");
}

} // namespace
