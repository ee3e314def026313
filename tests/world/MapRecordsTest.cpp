/*
 * Checks how a map is stored and read back in two forms: the world database's records (header,
 * cells, surface offsets, monsters, objects, piles) and the saved game's state. Most tests build a
 * map, write it, compare the bytes or sizes with literals, then read them into a second map and
 * compare that. The header has to come first in both directions: writing it works out the used
 * rectangle that the cell record covers, and reading it gives the map the size without which cells
 * are refused. Passing older version numbers shows which fields a format leaves out and what a
 * reader puts in their place.
 */
#include "engine/world/MapArea.h"

#include "MapFixture.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapObject.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/SaveReferencesDouble.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using map_testing::ExpectSameCell;
using map_testing::ExpectSameHighCell;
using map_testing::MapFixture;
using map_testing::Written;

namespace
{

using Bytes = std::vector<uint8_t>;
using Serialize = bool (CMapArea::*)(CSerializer*, int, bool);

// Holds the shared fixture and the helpers that drive one serializing method at a time. The map's
// methods serve both directions, so the same member pointer goes to Write and to Read and only the
// last argument, true for writing, tells them apart.
class MapRecordsTest : public ::testing::Test
{
protected:
    Bytes Write(CMapArea& map, Serialize what, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.CreateForWrite(1024);
        EXPECT_TRUE((map.*what)(&serializer, nVersion, true));
        return Written(serializer);
    }

    // False when the reading failed or left bytes unread.
    bool Read(CMapArea& map, Serialize what, const Bytes& bytes, int nVersion = kWorldFormatVersion)
    {
        // The serializer is attached to the caller's bytes, so the vector has to outlive the call.
        // Comparing the offset with the size catches a reader that takes fewer bytes than the
        // writer made, which a plain success result would hide.
        CSerializer serializer(&f.game);
        serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return (map.*what)(&serializer, nVersion, false) && serializer.GetOffset() == bytes.size();
    }

    // Saved state takes a separate path from the world records: SaveState and LoadState need the
    // reference table as well, to name monster types, and so cannot go through the Serialize
    // member pointer.
    Bytes WriteState(CMapArea& map, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.CreateForWrite(1024);
        EXPECT_TRUE(map.SaveState(&serializer, nVersion, &references));
        return Written(serializer);
    }

    // Like Read, this also fails when the state loads but leaves bytes over, so an expected false
    // can mean either a refusal or unread bytes.
    bool ReadState(CMapArea& map, const Bytes& bytes, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return map.LoadState(&serializer, nVersion, &references) && serializer.GetOffset() == bytes.size();
    }

    // A map of the world as the world reader makes it: no cells until its cell record is read.
    std::unique_ptr<CMapArea> ReaderMap()
    {
        auto map = std::make_unique<CMapArea>();
        map->SetGame(&f.game);
        map->m_pWorld = f.world;
        return map;
    }

    // A dungeon with a wall, a high block, objects, monsters, a pile and active effects.
    std::unique_ptr<CMapArea> FullMap()
    {
        auto map = f.NewMap("test_full", false);
        map->m_pFloorType = f.Type(1);
        map->m_pCeilingType = f.Type(1);
        // One cell carries a floor, a block, a wall and a face object, each with or without a
        // palette, so that a round trip covers several optional parts of a cell together. The high
        // block at (10, 2) adds a cell with nothing at ground level.
        CMapCell* pCell = map->GetCell(3, 5);
        pCell->m_pFloor = f.Type(1);
        pCell->m_pFloorPalette = f.Palette(2);
        pCell->m_pBlock = f.Type(2);
        pCell->m_pWalls[1] = f.Type(4);
        pCell->m_pWallPalettes[1] = f.Palette(3);
        CMapObject* pDoor = map->CreateMapObject(kObjectClassObject, 3, 5);
        pDoor->SetName("test_door");
        pDoor->SetScript("test_open");
        pDoor->m_nState = 0x0140;
        // The face keeps the object's id, not a pointer, so ids have to survive the round trip for
        // the wall to find its door again.
        pCell->m_faceObjects[1] = pDoor->m_nId;
        map->GetHighCell(10, 2)->m_pBlock = f.Type(3);
        map->GetHighCell(10, 2)->m_pBlockPalette = f.Palette(1);
        CMonsterInstance* pRat = map->CreateMonster(f.Creature(), 6, 7);
        // The city NPC gets an item pile of its own on creation, while the rat gets none. That is
        // why tests count two piles on this map: this one with id 1, and the one placed at (4, 4)
        // with id 2.
        CMonsterInstance* pSmith = map->CreateMonster(f.CityNpc(), 8, 9);
        // Position (255, 255) lies outside a 35 by 35 map, so this object stands on no cell and is
        // reached only by its name or through the link from the smith.
        CMapObject* pNpc = map->CreateMapObject(kObjectClassMonster, 255, 255);
        pNpc->SetName("test_npc");
        pSmith->m_nLinkedObject = pNpc->m_nId;
        CItemPile* pPile = map->CreateItemPile();
        map->PlaceItemPile(pPile, 4, 4);
        pPile->m_nFlags = kPilePersistent;
        CActiveEffect* pEffect = new CActiveEffect;
        pEffect->SetKey("test_plague");
        pEffect->m_nValue = -3;
        pEffect->m_nDuration = 9;
        pEffect->m_nSource = kActiveEffectDisease;
        map->CreateActiveEffects(pRat->m_nId)->Add(pEffect);
        return map;
    }

    void SetUp() override
    {
        // Both types have to be known before any state is written or read, because monsters whose
        // type the references do not know are dropped on loading.
        references.KnowMonsterType(f.Creature());
        references.KnowMonsterType(f.CityNpc());
    }

    // The game and world that the maps and serializers of a test point to. Maps are locals of the
    // test body, so they are destroyed before this member.
    MapFixture f;
    testing_support::SaveReferencesDouble references;
};

// View values unlike the defaults: fog 0x1234 and distance 80 in use, configured 0x5678 and 90, rain
// 0x1111 by day and 0x2222 by night, cloud 50.
void SetViewValues(CMapArea& map)
{
    map.m_nFogColor = 0x1234;
    map.m_nViewDistance = 80;
    map.m_nConfigFogColor = 0x5678;
    map.m_nConfigViewDistance = 90;
    map.m_nRainColor = 0x1111;
    map.m_nRainColorNight = 0x2222;
    map.m_nFixedCloud = 50;
}

// Compares a written map with one read from the world records. Only the copy of the first map's
// cell has its monster and pile ids cleared, so the second map must hold zero there: the cell
// record does not carry them. The order of arguments therefore matters, with the original first.
void ExpectSameCells(const CMapArea& a, const CMapArea& b)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    for (int y = 0; y < a.GetHeight(); ++y)
    {
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            // Adds the cell's coordinates to a failure inside the helpers, which otherwise would
            // not say which of the 35 by 35 cells differs.
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            CMapCell base = *a.GetCell(x, y);
            base.m_nMonster1 = 0;
            base.m_nMonster2 = 0;
            base.m_nItemPile = 0;
            ExpectSameCell(base, *b.GetCell(x, y));
            ExpectSameHighCell(*a.GetHighCell(x, y), *b.GetHighCell(x, y));
        }
    }
}

// Pins the header byte by byte, so a change of field order, width or padding shows up even if
// writer and reader change together. Writing also resets the last visit: 77 turns up nowhere in
// the bytes and the written map holds 0 afterwards.
TEST_F(MapRecordsTest, HeaderStoredFormAtTheCurrentVersion)
{
    auto map = f.NewMap("test_m", false);
    // Creating the map again gives it the one-letter title that the literal bytes below begin
    // with.
    map->Create("test_m", "T", false);
    SetViewValues(*map);
    map->m_nLastVisit = 77;
    map->m_pFloorType = f.Type(1);
    map->m_pFloorPalette = f.Palette(2);
    map->m_pCeilingType = f.Type(3);
    map->GetCell(3, 5)->m_pBlock = f.Type(2);

    const Bytes written = Write(*map, &CMapArea::SerializeHeader);
    // Words are stored low byte first: fog 0x1234 is 0x34, 0x12 and distance 80 is 0x50, 0. After
    // the cloud value 0x32 comes the used rectangle 3, 5, 1, 1, which is the single block at (3,
    // 5). The last eight bytes are four words: floor type 1, floor palette 2, ceiling type 3 and
    // ceiling palette 0 for none.
    const Bytes want = {0x47, 'T',  0, 't',  'e',  's',  't', '_',  'm',  0,    0,    0,    0x34,
                        0x12, 0x50, 0, 0x78, 0x56, 0x5A, 0,   0x11, 0x11, 0x22, 0x22, 0x32, 3,
                        5,    1,    1, 0,    1,    0,    2,   0,    3,    0,    0,    0};
    EXPECT_EQ(written, want);
    EXPECT_EQ(map->m_nLastVisit, 0u);

    auto read = ReaderMap();
    // A value other than zero shows that reading resets the last visit instead of leaving it
    // alone.
    read->m_nLastVisit = 5;
    ASSERT_TRUE(Read(*read, &CMapArea::SerializeHeader, written));
    EXPECT_STREQ(read->m_pTitle, "T");
    EXPECT_STREQ(read->GetId().GetName(), "test_m");
    EXPECT_EQ(read->GetWidth(), 35);
    EXPECT_EQ(read->GetHeight(), 35);
    EXPECT_EQ(read->m_nLastVisit, 0u);
    EXPECT_EQ(read->m_nFogColor, 0x1234);
    EXPECT_EQ(read->m_nViewDistance, 80);
    EXPECT_EQ(read->m_nConfigFogColor, 0x5678);
    EXPECT_EQ(read->m_nConfigViewDistance, 90);
    EXPECT_EQ(read->m_nRainColor, 0x1111);
    EXPECT_EQ(read->m_nRainColorNight, 0x2222);
    EXPECT_EQ(read->m_nFixedCloud, 50);
    EXPECT_EQ(read->m_pFloorType, f.Type(1));
    EXPECT_EQ(read->m_pFloorPalette, f.Palette(2));
    EXPECT_EQ(read->m_pCeilingType, f.Type(3));
    EXPECT_EQ(read->m_pCeilingPalette, nullptr);
    EXPECT_EQ(read->m_pCells, nullptr) << "the header allocates no cells";
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Writes the same map at several versions and reads each result at its own version. The size shows
// what the writer left out and the fields show what the reader filled in. Versions 117 and 118,
// and 116 and 117, lie on either side of a format change.
TEST_F(MapRecordsTest, HeaderVersionGates)
{
    auto map = f.NewMap("test_m", false);
    SetViewValues(*map);
    map->m_pFloorType = f.Type(3);
    map->m_pCeilingType = f.Type(3);

    struct Case
    {
        int version;
        size_t size;
        uint16_t fog;
        uint8_t distance;
        uint16_t rain;
        uint8_t cloud;
        CMapObjectType* floor;
    };
    // Version 116 takes the values in use from the configured ones and has no rain or cloud; version 117
    // no cloud; version 12 no type indexes (the first texture is taken).
    const Case cases[] = {{124, 42, 0x1234, 80, 0x1111, 50, f.Type(3)},
                          {118, 42, 0x1234, 80, 0x1111, 50, f.Type(3)},
                          {117, 40, 0x1234, 80, 0x1111, 255, f.Type(3)},
                          {116, 32, 0x5678, 90, 0xA534, 255, f.Type(3)},
                          {12, 23, 0x5678, 90, 0xA534, 255, f.Type(1)}};
    for (const Case& c : cases)
    {
        const Bytes written = Write(*map, &CMapArea::SerializeHeader, c.version);
        EXPECT_EQ(written.size(), c.size) << c.version;
        auto read = ReaderMap();
        ASSERT_TRUE(Read(*read, &CMapArea::SerializeHeader, written, c.version)) << c.version;
        EXPECT_EQ(read->m_nFogColor, c.fog) << c.version;
        EXPECT_EQ(read->m_nViewDistance, c.distance) << c.version;
        EXPECT_EQ(read->m_nRainColor, c.rain) << c.version;
        EXPECT_EQ(read->m_nFixedCloud, c.cloud) << c.version;
        EXPECT_EQ(read->m_pFloorType, c.floor) << c.version;
        EXPECT_EQ(read->m_pCeilingType, c.floor) << c.version;
    }
}

// Index 0 means different things by field: a floor falls back to the first texture, while a
// ceiling of a surface map and a palette stay null. The ceiling set here is therefore lost in the
// writing, as the eight zero bytes show.
TEST_F(MapRecordsTest, HeaderTypeIndexesOfNoneOrOutOfRange)
{
    auto surface = f.NewMap("test_land0101", true);
    surface->m_pCeilingType = f.Type(3);
    surface->m_pCeilingPalette = f.Palette(1);
    Bytes written = Write(*surface, &CMapArea::SerializeHeader);
    // The four type and palette words are the last eight bytes of the header, so counting from the
    // end finds them whatever the length of title and name.
    const size_t nIndexes = written.size() - 8;
    EXPECT_EQ(Bytes(written.begin() + static_cast<long>(nIndexes), written.end()), Bytes(8, 0))
        << "a surface map stores no ceiling and here no floor";
    auto read = ReaderMap();
    ASSERT_TRUE(Read(*read, &CMapArea::SerializeHeader, written));
    EXPECT_EQ(read->GetWidth(), 21);
    EXPECT_EQ(read->m_pFloorType, f.Type(1)) << "floor 0 is the first texture";
    EXPECT_EQ(read->m_pCeilingType, nullptr) << "a surface map takes no ceiling";

    // A floor index past the 'C' table and a palette index past the 'F' table read as none.
    written[nIndexes] = 9;
    written[nIndexes + 2] = 7;
    auto damaged = ReaderMap();
    ASSERT_TRUE(Read(*damaged, &CMapArea::SerializeHeader, written));
    EXPECT_EQ(damaged->m_pFloorType, f.Type(1));
    EXPECT_EQ(damaged->m_pFloorPalette, nullptr);
    // One halt for the floor index and one for the palette index: both are reported, yet the
    // header still loads.
    testing_support::ExpectDebugHalts(2);
}

// Patches the used rectangle of a good header. A rectangle may touch the map's edge but not cross
// it: on a dungeon of 35, x 34 with width 2 ends at 36 and fails, while 0 with width 35 passes.
// Surface maps have the smaller limit of 21.
TEST_F(MapRecordsTest, HeaderWithARectangleOutsideTheMapFails)
{
    struct Case
    {
        bool surface;
        uint8_t x, y, w, h;
        bool ok;
    };
    // In the case of (255, 255) with size 1 by 1 the sum is 256, which would wrap to 0 and seem to
    // fit if it were kept in a byte.
    const Case cases[] = {{false, 0, 0, 35, 35, true}, {false, 34, 0, 2, 1, false},
                          {false, 0, 30, 1, 6, false}, {false, 255, 255, 1, 1, false},
                          {true, 0, 0, 21, 21, true},  {true, 20, 20, 2, 1, false},
                          {true, 0, 0, 22, 1, false}};
    for (const Case& c : cases)
    {
        auto map = f.NewMap("test_m", c.surface);
        Bytes written = Write(*map, &CMapArea::SerializeHeader);
        // Eight bytes of type and palette words end the header, and the five bytes before them
        // begin with x, y, width and height.
        const size_t nRect = written.size() - 8 - 5;
        written[nRect] = c.x;
        written[nRect + 1] = c.y;
        written[nRect + 2] = c.w;
        written[nRect + 3] = c.h;
        auto read = ReaderMap();
        EXPECT_EQ(Read(*read, &CMapArea::SerializeHeader, written), c.ok)
            << int(c.x) << "," << int(c.y) << " " << int(c.w) << "x" << int(c.h);
    }
}

// The record covers only the used rectangle, here x 3 to 4 on row 5. The high block at (4, 5)
// widens it to 2, whereas the high floor at (20, 20) neither widens it nor is stored, so it reads
// back as null.
TEST_F(MapRecordsTest, CellsRecordStoresTheUsedRectangle)
{
    auto map = f.NewMap("test_m", false);
    map->GetCell(3, 5)->m_pBlock = f.Type(2);
    map->GetHighCell(4, 5)->m_pBlock = f.Type(3);
    map->GetHighCell(20, 20)->m_pFloor = f.Type(1); // a high floor alone is not stored

    struct Case
    {
        int version;
        Bytes want;
    };
    const Case cases[] = {
        {124, {'H', 0, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x04, 0x00, 0x03, 0x00, 0x00, 0x00}},
        // Older worlds store palettes without their bits, no option byte and every high cell.
        {33, {'H',  0,    0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x00, 0x00, 0x80, 0x04, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        // The header is written first because that sets the used rectangle which the cell record
        // then walks; the two checks below confirm it.
        const Bytes header = Write(*map, &CMapArea::SerializeHeader, c.version);
        EXPECT_EQ(map->m_nUsedX, 3);
        EXPECT_EQ(map->m_nUsedWidth, 2);
        const Bytes cells = Write(*map, &CMapArea::SerializeCells, c.version);
        EXPECT_EQ(cells, c.want) << c.version;

        auto read = ReaderMap();
        ASSERT_TRUE(Read(*read, &CMapArea::SerializeHeader, header, c.version));
        ASSERT_TRUE(Read(*read, &CMapArea::SerializeCells, cells, c.version)) << c.version;
        EXPECT_EQ(read->GetCell(3, 5)->m_pBlock, f.Type(2));
        EXPECT_EQ(read->GetHighCell(4, 5)->m_pBlock, f.Type(3));
        EXPECT_EQ(read->GetHighCell(20, 20)->m_pFloor, nullptr);
        EXPECT_TRUE(read->GetCell(0, 0)->IsEmpty());
    }
    auto noHeader = ReaderMap();
    EXPECT_FALSE(Read(*noHeader, &CMapArea::SerializeCells, cases[0].want)) << "cells need the map's size";
}

// Saves the map's records at record 100 into a database file and opens it.
class SavedRecords
{
public:
    SavedRecords(MapFixture& f, CMapArea& map, const char* pName, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.CreateForWrite(65000);
        // Written before SaveContents for the sake of the used rectangle, and copied out at once
        // because the same serializer is passed on to build the records.
        map.SerializeHeader(&serializer, nVersion, true);
        header = Written(serializer);
        CPdbWriter writer;
        writer.Init(&f.game);
        writer.SetHeader(pName, "VrLW", "VrLm", false, false);
        uint16_t nRecord = 100;
        // SaveContents takes the record number by reference and moves it past the numbers the map
        // occupies; the copy in next lets tests check how far it went.
        ok = map.SaveContents(&writer, nRecord, &serializer, nVersion);
        next = nRecord;
        // The call stands to the left of the && so that the file is written even after an earlier
        // failure, while ok still keeps that failure. Opening the file below works the same way.
        ok = writer.Write(pName) == 1 && ok;
        db.Init(&f.game);
        ok = db.Open(pName) == 1 && ok;
    }

    bool Has(uint16_t nRecord)
    {
        CMemBlock* pBlock = db.ReadRecord(nRecord);
        delete pBlock;
        return pBlock != nullptr;
    }

    // Gives an empty vector for a record that does not exist, so callers check the size before
    // they index into it. The block is deleted here once its bytes are copied.
    Bytes Record(uint16_t nRecord)
    {
        CMemBlock* pBlock = db.ReadRecord(nRecord);
        Bytes bytes = pBlock ? Bytes(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize()) : Bytes();
        delete pBlock;
        return bytes;
    }

    bool ok = false;
    uint16_t next = 0;
    Bytes header;
    CPdbFile db;
};

// A map takes five record numbers whether or not it fills them: saving from 100 moves the counter
// to 105 although a bare dungeon writes only record 100. A surface map adds the offsets in 101.
// The fixed numbering lets a loader find each kind of record from the first number alone.
TEST_F(MapRecordsTest, MapsWithoutPlacedThingsWriteOnlyTheirCellRecords)
{
    struct Case
    {
        bool surface;
        bool offsets;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}})
    {
        auto map = f.NewMap("test_m", c.surface);
        SavedRecords saved(f, *map, c.surface ? "surface" : "dungeon");
        ASSERT_TRUE(saved.ok);
        EXPECT_EQ(saved.next, 105);
        EXPECT_EQ(map->m_nFirstRecord, 100);
        EXPECT_TRUE(saved.Has(100));
        EXPECT_EQ(saved.Has(101), c.offsets);
        EXPECT_FALSE(saved.Has(102));
        EXPECT_FALSE(saved.Has(103));
        EXPECT_FALSE(saved.Has(104));
    }
}

// Four floor cells at x 2 to 5 take six bytes each. The first offset, 1, is noted before the
// alignment byte, so its data really begin at 2; the next cells then start at 2 + 6 = 8, 14 and
// 20, and the last ends at 26.
TEST_F(MapRecordsTest, SurfaceOffsetsNameWhereEachStoredCellBegins)
{
    auto map = f.NewMap("test_land0101", true);
    for (int x = 2; x <= 5; ++x)
        map->GetCell(x, 3)->m_pFloor = f.Type(1);
    SavedRecords saved(f, *map, "surface");
    ASSERT_TRUE(saved.ok);
    // A record read back carries the database's padding after its bytes.
    const Bytes offsets = saved.Record(101);
    ASSERT_GE(offsets.size(), 10u);
    EXPECT_EQ(Bytes(offsets.begin(), offsets.begin() + 10), (Bytes{'J', 0, 1, 0, 8, 0, 14, 0, 20, 0}));
    const Bytes cells = saved.Record(100);
    ASSERT_GE(cells.size(), 26u);
    EXPECT_EQ(cells[2], 0x01) << "the first flag word follows the alignment byte";
    EXPECT_EQ(cells[20], 0x01);
}

// The full round trip through a database: header from memory, then the contents by record number.
// It checks ids and links as well as values, because objects, monsters and piles refer to each
// other by id.
TEST_F(MapRecordsTest, AllRecordsOfAMapReadBack)
{
    auto map = FullMap();
    SavedRecords saved(f, *map, "full");
    ASSERT_TRUE(saved.ok);
    for (uint16_t nRecord : {100, 102, 103, 104})
        EXPECT_TRUE(saved.Has(nRecord)) << nRecord;
    EXPECT_FALSE(saved.Has(101));

    auto read = ReaderMap();
    CSerializer serializer(&f.game);
    serializer.AttachForRead(saved.header.data(), static_cast<uint32_t>(saved.header.size()));
    ASSERT_TRUE(read->SerializeHeader(&serializer, kWorldFormatVersion, false));
    // The first record number is set by hand, as the header was written before SaveContents gave
    // the map its number.
    read->m_nFirstRecord = 100;
    ASSERT_TRUE(read->LoadContents(&saved.db, &serializer, kWorldFormatVersion));
    ExpectSameCells(*map, *read);

    ASSERT_EQ(read->m_MapObjects.GetCount(), 2);
    const CMapObject* pDoor = read->FindMapObjectByName("test_door");
    ASSERT_NE(pDoor, nullptr);
    EXPECT_STREQ(pDoor->GetScript(), "test_open");
    EXPECT_EQ(pDoor->m_nState, 0x0140);
    EXPECT_EQ(pDoor->m_nX, 3);
    // Two objects took ids 1 and 2, so the next free id is 3. The counter has to come back too, or
    // a new object could take the id of a loaded one; the same holds for monsters and piles below.
    EXPECT_EQ(read->m_nNextMapObjectId, 3);

    ASSERT_EQ(read->m_Monsters.GetCount(), 2);
    const CMonsterInstance* pSmith = read->FindMonster(2);
    ASSERT_NE(pSmith, nullptr);
    EXPECT_EQ(pSmith->m_pType, f.CityNpc());
    EXPECT_EQ(pSmith->m_nHp, 12);
    EXPECT_EQ(pSmith->m_nX, 8);
    EXPECT_EQ(pSmith->m_nHomeY, 9);
    EXPECT_EQ(pSmith->m_nItemPile, map->FindMonster(2)->m_nItemPile);
    // Follows the link from the object back to the monster, which works only if both the object's
    // id and the monster's stored link survived.
    EXPECT_EQ(read->FindMonsterByObject(read->FindMapObjectByName("test_npc")), pSmith);
    EXPECT_EQ(read->m_nNextMonsterId, 3);

    ASSERT_EQ(read->m_ItemPiles.GetCount(), 2);
    const CItemPile* pPile = read->FindItemPile(map->GetCell(4, 4)->m_nItemPile);
    ASSERT_NE(pPile, nullptr);
    EXPECT_EQ(pPile->m_nX, 4);
    EXPECT_EQ(pPile->m_nFlags, kPilePersistent);
    EXPECT_EQ(read->GetCell(4, 4)->m_nItemPile, 0) << "cells get their piles in the game's view";
    EXPECT_EQ(read->m_nNextItemPileId, 3);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Only the cell record is required. A missing one fails the load, while missing monster, object
// and pile records just leave those lists empty.
TEST_F(MapRecordsTest, LoadingNeedsTheCellRecordOnly)
{
    auto map = FullMap();
    SavedRecords saved(f, *map, "full");
    ASSERT_TRUE(saved.ok);
    CSerializer serializer(&f.game);

    auto missing = ReaderMap();
    serializer.AttachForRead(saved.header.data(), static_cast<uint32_t>(saved.header.size()));
    ASSERT_TRUE(missing->SerializeHeader(&serializer, kWorldFormatVersion, false));
    // The full map is a dungeon and has no offsets record, so 101 is a gap among existing records,
    // while 200 lies beyond all of them.
    missing->m_nFirstRecord = 101;
    EXPECT_FALSE(missing->LoadContents(&saved.db, &serializer, kWorldFormatVersion)) << "no record 101";
    missing->m_nFirstRecord = 200;
    EXPECT_FALSE(missing->LoadContents(&saved.db, &serializer, kWorldFormatVersion));

    auto bare = f.NewMap("test_bare", false);
    SavedRecords bareSaved(f, *bare, "bare");
    auto read = ReaderMap();
    serializer.AttachForRead(bareSaved.header.data(), static_cast<uint32_t>(bareSaved.header.size()));
    ASSERT_TRUE(read->SerializeHeader(&serializer, kWorldFormatVersion, false));
    read->m_nFirstRecord = 100;
    EXPECT_TRUE(read->LoadContents(&bareSaved.db, &serializer, kWorldFormatVersion));
    EXPECT_EQ(read->m_Monsters.GetCount() + read->m_MapObjects.GetCount() + read->m_ItemPiles.GetCount(), 0);
}

// A monster with an unusable type index is left out while the rest of the record is still read to
// its end, so one bad entry does not cost the others. The monster already on the reading map goes
// too, as the list is replaced and not added to.
TEST_F(MapRecordsTest, MonstersRecordDropsMonstersWithoutAType)
{
    auto map = f.NewMap("test_m", false);
    map->CreateMonster(f.Creature(), 4, 6);
    map->CreateMonster(f.Creature(), 1, 2);
    Bytes written = Write(*map, &CMapArea::SerializeMonsters);
    // The monsters take eight bytes each, from offsets 6 and 14: the type word, the id, two more
    // bytes, x, y and a last byte. The first is type 1, id 1 at (4, 6).
    const Bytes want = {2, 0, 0, 0, 3, 0, 1, 0, 1, 2, 0, 4, 6, 0, 1, 0, 2, 2, 0, 1, 2, 0};
    EXPECT_EQ(written, want);

    written[6] = 9; // the first monster's type index lies past the 'E' table
    auto read = f.NewMap("test_m", false);
    read->CreateMonster(f.CityNpc(), 0, 0);
    ASSERT_TRUE(Read(*read, &CMapArea::SerializeMonsters, written));
    testing_support::ExpectDebugHalts(1, testing::Message() << "a monster type index past the table");
    ASSERT_EQ(read->m_Monsters.GetCount(), 1) << "the map's monsters are replaced";
    EXPECT_EQ(read->m_Monsters.GetAt(0)->m_nId, 2);
    // No byte of the record holds 30, so the hit points are not stored but set when the monster is
    // read.
    EXPECT_EQ(read->m_Monsters.GetAt(0)->m_nHp, 30);
    EXPECT_EQ(read->m_nNextMonsterId, 3);
}

// The filled flag belongs to play and is left out of the record: the pile reads back as persistent
// only, while the one being written keeps both flags.
TEST_F(MapRecordsTest, ObjectAndPileRecords)
{
    auto map = f.NewMap("test_m", false);
    CMapObject* pObject = map->CreateMapObject(kObjectClassObject, 1, 2);
    pObject->SetName("test_o");
    CItemPile* pPile = map->CreateItemPile();
    pPile->m_nFlags = kPilePersistent | kPileFilled;

    const Bytes objects = Write(*map, &CMapArea::SerializeMapObjects);
    EXPECT_EQ(Bytes(objects.begin(), objects.begin() + 4), (Bytes{'I', 2, 1, 0}));
    const Bytes piles = Write(*map, &CMapArea::SerializeItemPiles);
    EXPECT_EQ(Bytes(piles.begin(), piles.begin() + 3), (Bytes{1, 0, 2}));
    EXPECT_EQ(pPile->m_nFlags, kPilePersistent | kPileFilled) << "the pile in play stays filled";

    auto read = f.NewMap("test_m", false);
    // Two piles in the reader against one in the record tell replacing from adding: the count must
    // end at 1, not 3.
    read->CreateItemPile();
    read->CreateItemPile();
    ASSERT_TRUE(Read(*read, &CMapArea::SerializeMapObjects, objects));
    ASSERT_TRUE(Read(*read, &CMapArea::SerializeItemPiles, piles));
    ASSERT_EQ(read->m_ItemPiles.GetCount(), 1) << "the map's piles are replaced";
    EXPECT_EQ(read->m_ItemPiles.GetAt(0)->m_nFlags, kPilePersistent);
    ASSERT_NE(read->FindMapObjectByName("test_o"), nullptr);
    EXPECT_EQ(read->FindMapObjectByName("test_o")->m_nY, 2);
}

// With a last visit of 0 no monsters or piles are written, and loading such a state leaves those
// of the map in place.
TEST_F(MapRecordsTest, StateOfANeverVisitedMapEndsAfterTheExploredState)
{
    auto map = f.NewMap("test_m", false);
    map->CreateMonster(f.Creature(), 1, 1);
    struct Case
    {
        int version;
        Bytes want;
    };
    // From version 93 the bytes 2 and 1 near the end are the next monster id, after one monster,
    // and the next pile id. Versions 92 and 91 lack them, which makes 11 bytes instead of 13. The
    // final 0 is the explored state.
    const Case cases[] = {{124, {2, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0}},
                          {93, {2, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0}},
                          {92, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          {91, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(WriteState(*map, c.version), c.want) << c.version;
        auto read = f.NewMap("test_m", false);
        read->CreateMonster(f.CityNpc(), 1, 1);
        EXPECT_TRUE(ReadState(*read, c.want, c.version)) << c.version;
        EXPECT_EQ(read->m_Monsters.GetCount(), 1) << "monsters stay as the world gave them";
    }
}

// The mask is read past but not kept, so the map still reports explored state 0. Its length
// follows from the map's size: 5 bytes by 35 rows is 175, and one byte fewer must fail.
TEST_F(MapRecordsTest, StateWithAPartlyExploredMaskPassesOverTheMask)
{
    // Explored state 2 carries (35 + 7) / 8 = 5 bytes for each of the 35 rows.
    Bytes state = {2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 2};
    state.insert(state.end(), 5 * 35, 0xAA);
    auto map = f.NewMap("test_m", false);
    EXPECT_TRUE(ReadState(*map, state));
    EXPECT_EQ(map->GetExploredState(), 0);
    state.pop_back();
    EXPECT_FALSE(ReadState(*map, state)) << "a mask cut short";

    state = {2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 7};
    EXPECT_FALSE(ReadState(*map, state)) << "an unknown state is damage, which fails the delta";
}

// Loads a visited state into a map that differs on purpose, with a moved smith and a third
// monster, so a reader that merged instead of replacing would be noticed. The versions cover the
// two changes: effects from 92 and stored next ids from 93.
TEST_F(MapRecordsTest, StateOfAVisitedMapReplacesMonstersAndPiles)
{
    auto map = FullMap();
    map->m_nLastVisit = 3000;
    CMapObject* pDoor = map->FindMapObjectByName("test_door");
    pDoor->m_nFlags = kObjectClassObject | kObjectOff;
    pDoor->m_nScriptState = 4;
    map->FindMonster(1)->m_nX = 12;
    map->FindMonster(1)->m_nHp = 7;

    for (int nVersion : {124, 93, 92, 91})
    {
        SCOPED_TRACE(nVersion);
        const Bytes state = WriteState(*map, nVersion);
        auto read = FullMap();
        read->FindMonster(2)->m_nX = 0;
        read->CreateMonster(f.Creature(), 0, 0);
        ASSERT_TRUE(ReadState(*read, state, nVersion));
        EXPECT_EQ(read->m_nLastVisit, 3000u);
        EXPECT_EQ(read->GetExploredState(), 1);
        const CMapObject* pReadDoor = read->FindMapObjectByName("test_door");
        EXPECT_EQ(pReadDoor->m_nFlags, kObjectClassObject | kObjectOff);
        EXPECT_EQ(pReadDoor->m_nScriptState, 4);
        ASSERT_EQ(read->m_Monsters.GetCount(), 2);
        EXPECT_EQ(read->FindMonster(1)->m_nX, 12);
        EXPECT_EQ(read->FindMonster(1)->m_nHp, 7);
        EXPECT_EQ(read->FindMonster(2)->m_pType, f.CityNpc());
        EXPECT_EQ(read->FindMonster(2)->m_nX, 8);
        EXPECT_EQ(read->m_ItemPiles.GetCount(), 2);
        // The reading map starts with the rat's effect of its own, so a count of 0 at version 91
        // shows that loading clears the effects even when the state stores none.
        EXPECT_EQ(read->m_ActiveEffects.GetCount(), nVersion >= 92 ? 1 : 0);
        if (nVersion >= 92)
        {
            EXPECT_STREQ(read->FindActiveEffects(1)->GetAt(0)->GetKey(), "test_plague");
        }
        // Without stored next ids the reader's own counter (4 here) is only raised past the ids read.
        EXPECT_EQ(read->m_nNextMonsterId, nVersion >= 93 ? 3 : 4);
        EXPECT_EQ(read->m_nNextItemPileId, 3);
    }
}

// Loads a state into a map that lacks the saved object and knows only one of the monster types.
// Entries without a match must be passed over by their exact length, or whatever follows them
// would be misread; the offset check confirms that.
TEST_F(MapRecordsTest, StateDropsWhatNoLongerExistsAndRaisesTheNextIds)
{
    auto map = f.NewMap("test_m", false);
    map->m_nLastVisit = 1;
    CMapObject* pGone = map->CreateMapObject(kObjectClassObject, 0, 0);
    // Changing the state gives the object something to store in the saved state, which the reader
    // then has to skip.
    pGone->m_nState = 0x55;
    for (int i = 0; i < 254; ++i)
        map->CreateMonster(f.Creature(), 1, 1);
    map->CreateMonster(f.CityNpc(), 2, 2); // id 255, with pile 1
    // Version 92 stores no next ids: the reader raises its own past the ids it reads.
    const Bytes state = WriteState(*map, 92);

    auto read = f.NewMap("test_m", false);
    testing_support::SaveReferencesDouble noCreatures;
    // The reader shares the writer's type ids, so the numbers in the state mean the same to both,
    // but only the NPC's type is made known. The 254 creatures are therefore dropped and monster
    // 255 is kept.
    noCreatures.m_monsterIds = references.m_monsterIds;
    noCreatures.KnowMonsterType(f.CityNpc());
    CSerializer serializer(&f.game);
    serializer.AttachForRead(state.data(), static_cast<uint32_t>(state.size()));
    ASSERT_TRUE(read->LoadState(&serializer, 92, &noCreatures));
    EXPECT_EQ(serializer.GetOffset(), state.size());
    EXPECT_EQ(read->m_MapObjects.GetCount(), 0) << "the object's delta is skipped";
    ASSERT_EQ(read->m_Monsters.GetCount(), 1) << "monsters of unknown types are dropped";
    EXPECT_EQ(read->m_Monsters.GetAt(0)->m_nId, 255);
    // Raising the counter past 255 would need 256, which does not fit in a byte and would wrap to
    // 0.
    EXPECT_EQ(read->m_nNextMonsterId, 255) << "an id of 255 leaves the counter at 255";
    EXPECT_EQ(read->m_nNextItemPileId, 2);
}

// Cuts each record at every length from 0 to one byte short of the whole. Each cut must be
// refused, so no field may be taken as read when its bytes are not there.
TEST_F(MapRecordsTest, DamagedRecordsFailWithoutReadingPastTheirEnd)
{
    auto map = FullMap();
    const Bytes header = Write(*map, &CMapArea::SerializeHeader);
    const struct
    {
        const char* name;
        Serialize what;
    } records[] = {{"header", &CMapArea::SerializeHeader},
                   {"cells", &CMapArea::SerializeCells},
                   {"monsters", &CMapArea::SerializeMonsters},
                   {"objects", &CMapArea::SerializeMapObjects},
                   {"piles", &CMapArea::SerializeItemPiles}};
    for (const auto& record : records)
    {
        const Bytes bytes = Write(*map, record.what);
        for (size_t n = 0; n < bytes.size(); ++n)
        {
            // Each cut gets a new map, so nothing a failed read left behind can affect the next
            // one. Other records than the header need a good header first; otherwise they could
            // fail for want of a size and not because of the cut.
            auto read = ReaderMap();
            if (record.what != &CMapArea::SerializeHeader)
            {
                ASSERT_TRUE(Read(*read, &CMapArea::SerializeHeader, header));
            }
            EXPECT_FALSE(Read(*read, record.what, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n))))
                << record.name << " cut at " << n;
        }
    }
    // A last visit other than 0 makes the state include monsters, piles and effects, so the cuts
    // fall inside those parts too.
    map->m_nLastVisit = 10;
    const Bytes state = WriteState(*map);
    for (size_t n = 0; n < state.size(); ++n)
    {
        auto read = FullMap();
        EXPECT_FALSE(ReadState(*read, Bytes(state.begin(), state.begin() + static_cast<long>(n)))) << n;
    }
}

} // namespace
