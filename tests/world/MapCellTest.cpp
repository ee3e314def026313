/*
 * Checks how base and high map cells are stored, read back and edited. Helpers run a cell through
 * a serializer over a byte buffer, and the tests compare the bytes with literal records before
 * reading them again. A record opens with a 16-bit flag word, low byte first, whose bits say which
 * parts follow; types and palettes are stored as 16-bit numbers, with 0 for none, and turned back
 * into pointers through the world. Version numbers change which fields are expected. The later
 * tests leave the stored form and cover removing layers, emptiness, copies between the levels and
 * counts of type uses.
 */
#include "engine/world/MapCell.h"

#include "MapFixture.h"
#include "tests/support/DebugHalts.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using map_testing::ExpectSameCell;
using map_testing::ExpectSameHighCell;
using map_testing::MapFixture;
using map_testing::Written;

namespace
{

using Bytes = std::vector<uint8_t>;

// Writes and reads single cells against the fixture's game and world. Types and palettes are
// compared by pointer, so cells written and read in one test must use the same fixture.
class MapCellTest : public ::testing::Test
{
protected:
    // The flag word is passed by reference. The caller's bits go in through a local copy, and the
    // high cell bit among them ends up in the stored word.
    Bytes WriteBase(CMapCell& cell, uint16_t nCallerFlags = 0, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.CreateForWrite(64);
        uint16_t nFlags = nCallerFlags;
        EXPECT_TRUE(cell.Serialize(nFlags, f.world, &serializer, nVersion, true));
        return Written(serializer);
    }

    // A high cell takes no flags from its caller: it builds the whole word itself and has a
    // different meaning for the top bit.
    Bytes WriteHigh(CMapCellHigh& cell, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.CreateForWrite(64);
        EXPECT_TRUE(cell.Serialize(f.world, &serializer, nVersion, true));
        return Written(serializer);
    }

    // Reads a base cell from the bytes; false when the reading failed or did not use every byte.
    bool ReadBase(const Bytes& bytes, CMapCell& cell, uint16_t& nFlags, int nVersion = kWorldFormatVersion)
    {
        // The serializer is attached to the caller's bytes. Comparing the offset with the size
        // catches a reader that stops early, which matters for the version tests, where a field
        // skipped by mistake would leave bytes over.
        CSerializer serializer(&f.game);
        serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return cell.Serialize(nFlags, f.world, &serializer, nVersion, false) &&
               serializer.GetOffset() == bytes.size();
    }

    bool ReadHigh(const Bytes& bytes, CMapCellHigh& cell, int nVersion = kWorldFormatVersion)
    {
        CSerializer serializer(&f.game);
        serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return cell.Serialize(f.world, &serializer, nVersion, false) &&
               serializer.GetOffset() == bytes.size();
    }

    // A base cell with every slot set.
    CMapCell FullCell()
    {
        // The monster and pile slots stay 0 here; tests that need them set them afterwards.
        CMapCell cell;
        cell.m_pFloor = f.Type(1);
        cell.m_pFloorPalette = f.Palette(1);
        cell.m_pFloorMask = f.Type(4);
        cell.m_pRoad = f.Type(1);
        cell.m_pRoadPalette = f.Palette(2);
        cell.m_pRoadMask = f.Type(4);
        cell.m_pBlock = f.Type(3);
        cell.m_pBlockPalette = f.Palette(3);
        cell.m_nBlockObject = 9;
        // Has its top bit set, so a stored option that loses a bit would show.
        cell.m_nBlockOption = 0x85;
        cell.m_pOverlay = f.Type(4);
        cell.m_pOverlayPalette = f.Palette(1);
        // Object ids 20 to 23 differ by side, so swapped sides are noticed. Face palettes sit on
        // the odd sides and line palettes on the even ones, which gives each side one palette that
        // is set and one that is none.
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            cell.m_pWalls[nSide] = f.Type(2);
            cell.m_pWallPalettes[nSide] = nSide % 2 ? f.Palette(2) : nullptr;
            cell.m_faceObjects[nSide] = static_cast<uint8_t>(20 + nSide);
            cell.m_pWallLines[nSide] = f.Type(4);
            cell.m_pWallLinePalettes[nSide] = nSide % 2 ? nullptr : f.Palette(3);
        }
        return cell;
    }

    MapFixture f;
};

// Pins the exact bytes of a base record. In the flag word, bits 0 to 3 stand for floor, road,
// block and overlay, 4 to 7 for the faces, 8 to 11 for the wall lines, 12 to 14 for the floor,
// road and block palettes, and 15 for a high cell that follows.
TEST_F(MapCellTest, BaseCellStoredForms)
{
    struct Case
    {
        const char* name;
        std::function<void(CMapCell&)> fill;
        uint16_t callerFlags;
        Bytes want;
    };
    const Case cases[] = {
        {"empty", [](CMapCell&) {}, 0, {0x00, 0x00}},
        {"empty with a high cell", [](CMapCell&) {}, kCellHighFollows, {0x00, 0x80}},
        {"floor only", [&](CMapCell& c) { c.m_pFloor = f.Type(1); }, 0, {0x01, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"floor with palette and mask",
         [&](CMapCell& c)
         {
             // Flags 0x1001 are stored as 01 10, then come type 1, palette 2 and mask 4. The mask
             // is written with any floor, even when it is none, but the palette only with its bit.
             c.m_pFloor = f.Type(1);
             c.m_pFloorPalette = f.Palette(2);
             c.m_pFloorMask = f.Type(4);
         },
         0,
         {0x01, 0x10, 0x01, 0x00, 0x02, 0x00, 0x04, 0x00}},
        {"road with palette",
         [&](CMapCell& c)
         {
             // The same order as for a floor: flags 0x2002, type 1, palette 3, and a zero mask.
             c.m_pRoad = f.Type(1);
             c.m_pRoadPalette = f.Palette(3);
         },
         0,
         {0x02, 0x20, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}},
        {"block with object and option",
         [&](CMapCell& c)
         {
             // Without a palette bit the object id comes right after the type, then the option
             // byte. Both take one byte.
             c.m_pBlock = f.Type(3);
             c.m_nBlockObject = 7;
             c.m_nBlockOption = 0x83;
         },
         0,
         {0x04, 0x00, 0x03, 0x00, 0x07, 0x83}},
        {"overlay palette written even when none",
         [&](CMapCell& c) { c.m_pOverlay = f.Type(4); },
         0,
         {0x08, 0x00, 0x04, 0x00, 0x00, 0x00}},
        {"face of five bytes, then a zero before the line",
         [&](CMapCell& c)
         {
             // Side 1 sets bit 5 for the face and bit 9 for the line, which gives 0x0220. The face
             // is type 2, palette 0 and object 5, then the zero byte, and the line has its type
             // and palette.
             c.m_pWalls[1] = f.Type(2);
             c.m_faceObjects[1] = 5;
             c.m_pWallLines[1] = f.Type(4);
             c.m_pWallLinePalettes[1] = f.Palette(1);
         },
         0,
         {0x20, 0x02, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x04, 0x00, 0x01, 0x00}},
        {"faces of all sides before the lines",
         [&](CMapCell& c)
         {
             // Two faces and one line give 0x0040 + 0x0010 + 0x0100 = 0x0150. Each face takes six
             // bytes with its zero, and the line of side 0 waits until the face of side 2 is
             // written: 2 + 6 + 6 + 4 = 18 bytes.
             c.m_pWalls[0] = f.Type(2);
             c.m_faceObjects[0] = 1;
             c.m_pWallLines[0] = f.Type(4);
             c.m_pWalls[2] = f.Type(2);
             c.m_pWallPalettes[2] = f.Palette(3);
             c.m_faceObjects[2] = 3;
         },
         0,
         {0x50, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x03, 0x00, 0x04, 0x00,
          0x00, 0x00}},
        {"block alone keeps the caller's high cell bit",
         [&](CMapCell& c) { c.m_pBlock = f.Type(2); },
         kCellHighFollows,
         {0x04, 0x80, 0x02, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
    {
        CMapCell cell;
        c.fill(cell);
        const Bytes written = WriteBase(cell, c.callerFlags);
        EXPECT_EQ(written, c.want) << c.name;

        CMapCell read;
        // Starts from 0, so the high cell bit can only come out of the record. The caller needs it
        // to know whether a high cell comes next.
        uint16_t nFlags = 0;
        EXPECT_TRUE(ReadBase(written, read, nFlags)) << c.name;
        ExpectSameCell(read, cell);
        EXPECT_EQ(nFlags, written[0] | written[1] << 8) << c.name;
    }
    // Missing palettes and masks are stored as 0 in several cases, and reading them must not count
    // as a bad index.
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MapCellTest, FullCellsRoundTripButMonstersAndPileAreNotStored)
{
    CMapCell cell = FullCell();
    // Set only to show that they are lost: the cell read back has to match once both are cleared
    // in the original.
    cell.m_nMonster1 = 3;
    cell.m_nMonster2 = 4;
    const Bytes written = WriteBase(cell);
    CMapCell read;
    uint16_t nFlags = 0;
    ASSERT_TRUE(ReadBase(written, read, nFlags));
    // All bits but the top one, since no high cell was announced by the caller.
    EXPECT_EQ(nFlags, 0x7FFF);
    cell.m_nMonster1 = 0;
    cell.m_nMonster2 = 0;
    ExpectSameCell(read, cell);

    CMapCellHigh high;
    // The copy clears the floor, so floor and palette have to be set after it and not before.
    high.CopyFromBase(FullCell());
    high.m_pFloor = f.Type(1);
    high.m_pFloorPalette = f.Palette(2);
    const Bytes highBytes = WriteHigh(high);
    // Only bits 1 and 13, for a road and its palette, are missing. A high cell has no road, and
    // its top bit stands for the overlay palette.
    EXPECT_EQ(highBytes[0] | highBytes[1] << 8, 0xDFFD);
    CMapCellHigh highRead;
    ASSERT_TRUE(ReadHigh(highBytes, highRead));
    ExpectSameHighCell(highRead, high);
    EXPECT_EQ(highRead.m_pFloor, f.Type(1));
    EXPECT_EQ(highRead.m_pFloorPalette, f.Palette(2));
    EXPECT_EQ(DebugHaltCount(), 0);
}

// High records share most bits with base records but differ in layout. An overlay palette is
// written only with its bit, so an overlay alone takes four bytes here against six in a base cell.
TEST_F(MapCellTest, HighCellStoredForms)
{
    struct Case
    {
        const char* name;
        std::function<void(CMapCellHigh&)> fill;
        Bytes want;
    };
    const Case cases[] = {
        {"empty", [](CMapCellHigh&) {}, {0x00, 0x00}},
        {"overlay without palette",
         [&](CMapCellHigh& c) { c.m_pOverlay = f.Type(4); },
         {0x08, 0x00, 0x04, 0x00}},
        {"overlay with palette",
         [&](CMapCellHigh& c)
         {
             // Bit 15 adds the palette: flags 0x8008, type 4, palette 2.
             c.m_pOverlay = f.Type(4);
             c.m_pOverlayPalette = f.Palette(2);
         },
         {0x08, 0x80, 0x04, 0x00, 0x02, 0x00}},
        {"block with palette and object",
         [&](CMapCellHigh& c)
         {
             // Flags 0x4004, then type 3, palette 1 and object 6. The last byte is 0; a high cell
             // has no option to keep there.
             c.m_pBlock = f.Type(3);
             c.m_pBlockPalette = f.Palette(1);
             c.m_nBlockObject = 6;
         },
         {0x04, 0x40, 0x03, 0x00, 0x01, 0x00, 0x06, 0x00}},
        {"face and line alternate per side",
         [&](CMapCellHigh& c)
         {
             // Here the line of side 0 comes right after its face and before the face of side 1,
             // where a base record would hold all lines back. The sizes are 2 + 6 + 4 + 6 = 18
             // bytes.
             c.m_pWalls[0] = f.Type(2);
             c.m_faceObjects[0] = 1;
             c.m_pWallLines[0] = f.Type(4);
             c.m_pWalls[1] = f.Type(2);
             c.m_faceObjects[1] = 2;
         },
         {0x30, 0x01, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
          0x02, 0x00}},
    };
    for (const Case& c : cases)
    {
        CMapCellHigh cell;
        c.fill(cell);
        const Bytes written = WriteHigh(cell);
        EXPECT_EQ(written, c.want) << c.name;
        CMapCellHigh read;
        EXPECT_TRUE(ReadHigh(written, read)) << c.name;
        ExpectSameHighCell(read, cell);
    }
}

// Two version steps are tested from both sides. Up to 33 a floor or block is followed by a palette
// without any flag bit, and from 34 the bit decides. Up to 42 the byte after the block's object is
// read but dropped, and from 43 it is the option.
TEST_F(MapCellTest, OlderVersionsReadWithTheirGates)
{
    struct Case
    {
        const char* name;
        int version;
        Bytes bytes;
        CMapObjectType* floor;
        CPalette* floorPalette;
        CMapObjectType* block;
        CPalette* blockPalette;
        uint8_t object;
        uint8_t option;
    };
    const Case cases[] = {
        {"version 33: palette after a floor without palette bit",
         33,
         {0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00},
         f.Type(1),
         f.Palette(2),
         nullptr,
         nullptr,
         0,
         0},
        {"version 34: no palette without its bit",
         34,
         {0x01, 0x00, 0x01, 0x00, 0x04, 0x00},
         f.Type(1),
         nullptr,
         nullptr,
         nullptr,
         0,
         0},
        {"version 33: palette after a block",
         33,
         {0x04, 0x00, 0x03, 0x00, 0x03, 0x00, 0x07, 0x00},
         nullptr,
         nullptr,
         f.Type(3),
         f.Palette(3),
         7,
         0},
        {"version 42: block without option byte",
         42,
         {0x04, 0x00, 0x03, 0x00, 0x07, 0x09},
         nullptr,
         nullptr,
         f.Type(3),
         nullptr,
         7,
         0},
        {"version 43: block with option byte",
         43,
         {0x04, 0x00, 0x03, 0x00, 0x07, 0x09},
         nullptr,
         nullptr,
         f.Type(3),
         nullptr,
         7,
         9},
    };
    for (const Case& c : cases)
    {
        CMapCell cell;
        uint16_t nFlags = 0;
        // Also fails when bytes are left over, so the version 42 record proves that its last byte,
        // 9, is consumed even though the option stays 0.
        EXPECT_TRUE(ReadBase(c.bytes, cell, nFlags, c.version)) << c.name;
        EXPECT_EQ(cell.m_pFloor, c.floor) << c.name;
        EXPECT_EQ(cell.m_pFloorPalette, c.floorPalette) << c.name;
        EXPECT_EQ(cell.m_pBlock, c.block) << c.name;
        EXPECT_EQ(cell.m_pBlockPalette, c.blockPalette) << c.name;
        EXPECT_EQ(cell.m_nBlockObject, c.object) << c.name;
        EXPECT_EQ(cell.m_nBlockOption, c.option) << c.name;
    }

    // A version 33 high cell reads its block palette without the bit.
    CMapCellHigh high;
    // Type 2, palette 1 and object 3 in turn. With the rule for later versions the palette's bytes
    // would be taken for the object.
    EXPECT_TRUE(ReadHigh({0x04, 0x00, 0x02, 0x00, 0x01, 0x00, 0x03, 0x00}, high, 33));
    EXPECT_EQ(high.m_pBlock, f.Type(2));
    EXPECT_EQ(high.m_pBlockPalette, f.Palette(1));
    EXPECT_EQ(high.m_nBlockObject, 3);
}

// A bad number costs only its own slot. The slot becomes null, a halt is raised, and the rest of
// the record is still read with success.
TEST_F(MapCellTest, OutOfRangeIndexesReadAsNone)
{
    // Floor 5 and palette 4 lie past the tables; the mask index 0xFFFF too.
    CMapCell cell;
    uint16_t nFlags = 0;
    EXPECT_TRUE(ReadBase({0x01, 0x10, 0x05, 0x00, 0x04, 0x00, 0xFF, 0xFF}, cell, nFlags));
    EXPECT_EQ(cell.m_pFloor, nullptr);
    EXPECT_EQ(cell.m_pFloorPalette, nullptr);
    EXPECT_EQ(cell.m_pFloorMask, nullptr);
    // One halt for each of the three bad numbers.
    testing_support::ExpectDebugHalts(3);

    // No world: every index is none.
    CSerializer serializer(&f.game);
    // Block number 1 would be valid with a world, so only the missing world makes it none. The
    // next two bytes are object 2 and option 0.
    const Bytes bytes = {0x04, 0x00, 0x01, 0x00, 0x02, 0x00};
    serializer.AttachForRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CMapCell noWorld;
    EXPECT_TRUE(noWorld.Serialize(nFlags, nullptr, &serializer, kWorldFormatVersion, false));
    EXPECT_EQ(noWorld.m_pBlock, nullptr);
    // Expects 1 and not 4, so the earlier check must have used up its three halts.
    testing_support::ExpectDebugHalts(1, testing::Message() << "an index read without a world");
}

// Cuts one full record after each possible number of bytes, from none up to one short of the end,
// so the end of data falls inside every field in turn.
TEST_F(MapCellTest, CutRecordsFailAtEveryLength)
{
    CMapCell full = FullCell();
    const Bytes base = WriteBase(full);
    for (size_t n = 0; n < base.size(); ++n)
    {
        const Bytes cut(base.begin(), base.begin() + static_cast<long>(n));
        CMapCell cell;
        uint16_t nFlags = 0;
        EXPECT_FALSE(ReadBase(cut, cell, nFlags)) << n;
    }
    CMapCellHigh fullHigh;
    // Carries block, overlay, faces and lines but no floor, as the copy leaves the floor empty.
    fullHigh.CopyFromBase(full);
    const Bytes high = WriteHigh(fullHigh);
    for (size_t n = 0; n < high.size(); ++n)
    {
        CMapCellHigh cell;
        EXPECT_FALSE(ReadHigh(Bytes(high.begin(), high.begin() + static_cast<long>(n)), cell)) << n;
    }
}

// Number 0 is the stored form of none, so a type without a number can't be told apart from no
// type. Writing still succeeds and keeps the block bit and all its bytes, but raises one halt.
TEST_F(MapCellTest, WritingAnUnnumberedTypeIsAFailureAndStoresNone)
{
    CMapObjectType* pType = f.Type(2);
    // Changes a type shared by the whole fixture, which is harmless to other tests as each has its
    // own.
    pType->m_nIndexNumber = 0;
    CMapCell cell;
    cell.m_pBlock = pType;
    EXPECT_EQ(WriteBase(cell), (Bytes{0x04, 0x00, 0x00, 0x00, 0x00, 0x00}));
    testing_support::ExpectDebugHalts(1);
}

// Three calls empty a full cell from the top: first block, overlay, faces and lines, then the
// road, then the floor. Monsters and pile go along with the first layer.
TEST_F(MapCellTest, RemoveTopLayerTakesOneLayerAtATime)
{
    CMapCell cell = FullCell();
    cell.m_nMonster1 = 1;
    cell.m_nMonster2 = 2;
    cell.m_nItemPile = 3;

    cell.RemoveTopLayer(false);
    EXPECT_EQ(cell.m_pBlock, nullptr);
    EXPECT_EQ(cell.m_pOverlay, nullptr);
    EXPECT_EQ(cell.m_nBlockOption, 0);
    EXPECT_EQ(cell.m_nBlockObject, 0);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        EXPECT_EQ(cell.m_pWalls[nSide], nullptr);
        EXPECT_EQ(cell.m_pWallLines[nSide], nullptr);
        EXPECT_EQ(cell.m_faceObjects[nSide], 0);
    }
    // None of the three ids can be negative, so a sum of 0 means that each is 0.
    EXPECT_EQ(cell.m_nMonster1 + cell.m_nMonster2 + cell.m_nItemPile, 0);
    EXPECT_EQ(cell.m_pRoad, f.Type(1));
    EXPECT_EQ(cell.m_pFloor, f.Type(1));

    // Put back by hand to show that taking the road off clears a monster as well, not just the
    // first call.
    cell.m_nMonster1 = 4;
    cell.RemoveTopLayer(false);
    EXPECT_EQ(cell.m_pRoad, nullptr);
    EXPECT_EQ(cell.m_pRoadPalette, nullptr);
    EXPECT_EQ(cell.m_pRoadMask, nullptr);
    EXPECT_EQ(cell.m_nMonster1, 0);
    EXPECT_EQ(cell.m_pFloor, f.Type(1));

    cell.RemoveTopLayer(false);
    EXPECT_TRUE(cell.IsEmpty());
    ExpectSameCell(cell, CMapCell());

    CMapCell all = FullCell();
    // With true, one call takes off all layers at once, down to the floor.
    all.RemoveTopLayer(true);
    ExpectSameCell(all, CMapCell());
}

// A base cell stays empty with faces and monsters but not with an item pile. A high cell goes by
// its block alone, even when it has a floor and a face.
TEST_F(MapCellTest, EmptinessOfBaseAndHighCells)
{
    CMapCell cell;
    EXPECT_TRUE(cell.IsEmpty());
    cell.m_pWalls[0] = f.Type(2);
    cell.m_nMonster1 = 1;
    EXPECT_TRUE(cell.IsEmpty()) << "faces and monsters do not count";
    cell.m_nItemPile = 2;
    EXPECT_FALSE(cell.IsEmpty());

    CMapCellHigh high;
    high.m_pFloor = f.Type(1);
    high.m_pWalls[1] = f.Type(2);
    EXPECT_TRUE(high.IsEmpty()) << "a high cell without a block is empty";
    high.m_pBlock = f.Type(3);
    EXPECT_FALSE(high.IsEmpty());
}

TEST_F(MapCellTest, CopiesBetweenLevelsAndOfOneSide)
{
    const CMapCell full = FullCell();

    CMapCellHigh high;
    // Set beforehand so that the copy has something to clear; an untouched floor would be null
    // anyway.
    high.m_pFloor = f.Type(1);
    high.CopyFromBase(full);
    EXPECT_EQ(high.m_pFloor, nullptr) << "the high cell is cleared first";
    EXPECT_EQ(high.m_pBlock, full.m_pBlock);
    EXPECT_EQ(high.m_pBlockPalette, full.m_pBlockPalette);
    EXPECT_EQ(high.m_nBlockObject, full.m_nBlockObject);
    EXPECT_EQ(high.m_pOverlay, full.m_pOverlay);
    // Side 2 is compared because the full cell has line palettes on even sides only.
    EXPECT_EQ(high.m_pWallLinePalettes[2], full.m_pWallLinePalettes[2]);

    // Starts full, so the floor, road and option have to be cleared by the copy, as the high cell
    // has none to give.
    CMapCell base = FullCell();
    base.CopyFromHigh(high);
    EXPECT_EQ(base.m_pFloor, nullptr);
    EXPECT_EQ(base.m_pRoad, nullptr);
    EXPECT_EQ(base.m_nBlockOption, 0) << "the option byte does not travel";
    EXPECT_EQ(base.m_pBlock, full.m_pBlock);
    EXPECT_EQ(base.m_faceObjects[3], full.m_faceObjects[3]);

    // Clones are new cells owned by the caller, hence the smart pointers. A clone of one side
    // holds that side's face, object, line and both palettes and leaves the rest empty.
    std::unique_ptr<CMapCell> side(full.CloneSide(1));
    CMapCell want;
    want.m_pWalls[1] = full.m_pWalls[1];
    want.m_pWallPalettes[1] = full.m_pWallPalettes[1];
    want.m_faceObjects[1] = full.m_faceObjects[1];
    want.m_pWallLines[1] = full.m_pWallLines[1];
    want.m_pWallLinePalettes[1] = full.m_pWallLinePalettes[1];
    ExpectSameCell(*side, want);

    std::unique_ptr<CMapCell> clone(full.Clone());
    ExpectSameCell(*clone, full);
}

TEST_F(MapCellTest, TypeUsesCountSlotsNotPalettes)
{
    const CMapCell full = FullCell();
    EXPECT_EQ(full.CountTypeUses(f.Type(1)), 2); // floor, road
    EXPECT_EQ(full.CountTypeUses(f.Type(2)), 4); // faces
    EXPECT_EQ(full.CountTypeUses(f.Type(4)), 7); // masks, overlay, lines
    EXPECT_EQ(full.CountTypeUses(nullptr), 0);

    CMapCellHigh high;
    high.CopyFromBase(full);
    // Adds a type 1 use that the base cell's copy did not bring, as the tally below depends on it.
    high.m_pFloor = f.Type(1);
    // Overlay and four lines. The two masks of the base cell have no place in a high cell.
    EXPECT_EQ(high.CountTypeUses(f.Type(4)), 5);

    // Needs one entry per type of the game, starting at 0, because the tallies add to what is
    // there. Type 1 is counted at index 0.
    std::vector<int> counts(f.game.m_MapObjectTypes.GetCount(), 0);
    full.TallyTypeUses(&f.game, counts.data());
    high.TallyTypeUses(&f.game, counts.data());
    // Base and high cell added together: 2 + 1 for type 1, 4 + 4 for type 2, 1 + 1 for type 3, and
    // 7 + 5 for type 4. The use mark of a type ends at the same total.
    EXPECT_EQ(counts, (std::vector<int>{3, 8, 2, 12}));
    EXPECT_EQ(f.Type(4)->m_nUseMark, 12);
}

} // namespace
