/*
 * Checks the catalogue that owns a game's pictures and palettes: how entries are numbered,
 * published to the renderer, saved to and loaded from a database, and decoded to colours. Small
 * pictures with computable pixels are encoded in memory and added under names that begin with a
 * world's id. Adding a picture numbers and publishes it at once, while appended or loaded entries
 * have no number until RebuildIndex runs. Saving writes only the entries of one world into
 * consecutive records, which the tests read back, damage and load again. Errors that count as
 * internal failures raise debug halts, so tests also check how many occurred.
 */
#include "engine/imaging/PictureCatalog.h"

#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using imaging::Image;
using imaging::Rgb32Pixel;

namespace
{

// The record number at which saving and loading start. Both advance a counter from here, so its
// final value tells how many records were used.
constexpr uint16_t kFirstRecord = 4010;

Rgb32Pixel From565(uint16_t nColour)
{
    Rgb32Pixel pixel;
    pixel.SetRgb565(&nColour);
    return pixel;
}

// Builds a picture in which one codeword number stands for each block of 2 x 2 pixels, so width
// and height have to be even. Block i uses codeword i % nCodewords, and codeword j has the colours
// 0x0841 * (j + 1) + k for k from 0 to 3: codeword 1 starts at 0x1082.
std::vector<uint8_t> VqBytes(uint32_t nWidth, uint32_t nHeight, uint16_t nCodewords)
{
    imaging::vq::VQImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    for (uint32_t i = 0; i < nWidth * nHeight / 4; ++i)
        image.m_pixels.push_back(i % nCodewords);
    for (uint16_t j = 0; j < nCodewords; ++j)
    {
        imaging::vq::VQImage::PalElem codeword;
        // k runs through the block row by row: 0 and 1 are the upper two pixels, 2 and 3 the lower
        // two.
        for (int k = 0; k < 4; ++k)
            codeword[k / 2][k % 2] = From565(static_cast<uint16_t>(0x0841 * (j + 1) + k));
        image.m_codebook.push_back(codeword);
    }
    std::vector<uint8_t> bytes(VQPictureSize(image));
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot be used in a function that returns one.
    EXPECT_TRUE(WriteVQPicture(image, bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    return bytes;
}

// Pixel i has palette index i % colours; colour j is 0x1000 * j + 0x21.
std::vector<uint8_t> PalBytes(uint32_t nWidth, uint32_t nHeight, uint16_t nColours)
{
    imaging::IndexedImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    for (uint32_t i = 0; i < nWidth * nHeight; ++i)
        image.m_pixels.push_back(i % nColours);
    // The colours differ in their top four bits, so up to 16 stay distinct; colour 1 is 0x1021,
    // which the decoding test looks for.
    for (uint16_t j = 0; j < nColours; ++j)
        image.m_palette.push_back(From565(static_cast<uint16_t>(0x1000 * j + 0x21)));
    std::vector<uint8_t> bytes(PalPictureSize(image));
    EXPECT_TRUE(WritePalPicture(image, bytes.data(), static_cast<uint32_t>(bytes.size()), true));
    return bytes;
}

// A 3 x 2 mask whose set bits form a diagonal: (0, 0) and (1, 1).
std::vector<uint8_t> BitBytes()
{
    imaging::Image<uint32_t> mask;
    mask.m_nWidth = 3;
    mask.m_nHeight = 2;
    // One 32-bit word for each row, with the lowest bit as the leftmost column: 0x2 in the second
    // row sets column 1.
    mask.m_pixels = {0x1, 0x2};
    std::vector<uint8_t> bytes(BitPictureSize(mask));
    EXPECT_TRUE(WriteBitPicture(mask, bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

// Returns a malloc copy of the bytes. The tests pass each block on to the catalogue or store it in
// a CPicture and do not free it themselves, so a block must not be handed over twice.
uint8_t* Block(const std::vector<uint8_t>& bytes)
{
    uint8_t* pBlock = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(pBlock, bytes.data(), bytes.size());
    return pBlock;
}

// The same for palette colours, at two bytes each; the vector's size has to match the colour count
// given along with the block.
uint16_t* Colours(const std::vector<uint16_t>& colours)
{
    uint16_t* pColours = static_cast<uint16_t*>(std::malloc(2 * colours.size()));
    std::memcpy(pColours, colours.data(), 2 * colours.size());
    return pColours;
}

char* Text(const char* pText)
{
    char* pCopy = static_cast<char*>(std::malloc(std::strlen(pText) + 1));
    std::strcpy(pCopy, pText);
    return pCopy;
}

// A game of kind 0 with a catalogue and a database writer tied to it, and a world "test" for
// saving. Tests use m_catalog, or a catalogue of their own where they need one that starts out
// empty.
class PictureCatalog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
        m_catalog.Init(&m_game);
        m_writer.Init(&m_game);
        // The id selects what Save writes: entries named "test_..." go into the world's records,
        // "base_..." ones are left out.
        m_world.SetId("test");
    }

    // The renderer's view of the main game screen, into which the catalogue puts the addresses of
    // its tables.
    CViewDescriptor& View() { return m_game.m_pMainGameScreen->m_view; }

    // Three pictures and two palettes of the world "test", and one of each of the base world.
    void FillWorld(CPictureCatalog& catalog)
    {
        // Slot 0 is not used for a picture, so the pictures get slots 1 to 4 in this order and the
        // palettes 1 to 3. Tests rely on these numbers; base_pal and base_blue stand in the middle
        // so that leaving them out of a save shifts the entries after them.
        catalog.AddPicture(Block(VqBytes(4, 4, 3)), static_cast<uint32_t>(VqBytes(4, 4, 3).size()),
                           "test_vq");
        catalog.AddPicture(Block(PalBytes(3, 3, 5)), static_cast<uint32_t>(PalBytes(3, 3, 5).size()),
                           "base_pal");
        catalog.AddPicture(Block(PalBytes(3, 5, 4)), static_cast<uint32_t>(PalBytes(3, 5, 4).size()),
                           "test_pal");
        catalog.AddPicture(Block(BitBytes()), static_cast<uint32_t>(BitBytes().size()), "test_bit");
        CPalette* pPalette = catalog.CreatePalette("test_red", Text("Red"));
        pPalette->m_pColors = Colours({0xF800, 0x0001, 0x1234, 0xFFFF, 0x0000});
        pPalette->m_nColorCount = 5;
        // Values in two different frames, so that the comparison after loading would notice frames
        // or fields that were mixed up.
        pPalette->m_nHueShift[0] = -20;
        pPalette->m_nHueFrom[1] = 250;
        pPalette->m_nHueTo[1] = 10;
        catalog.CreatePaletteWithColours("base_blue", Colours({0x001F}), 1);
        catalog.CreatePaletteWithColours("test_grey",
                                         Colours({0x8410, 0x4208, 0x2104, 0x1082, 0x0841, 0x0000, 0x1111,
                                                  0x2222, 0x3333, 0x4444, 0x5555, 0x6666}),
                                         12);
    }

    // Saves the test world's catalogue at kFirstRecord into "w.pdb" and opens it.
    void SaveWorld(uint16_t& nCounter)
    {
        // Save hands the records to the writer and moves the counter past them; the file appears
        // only with Write, after the header is set. A failed ASSERT leaves just this helper, not
        // the calling test.
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(1024);
        nCounter = kFirstRecord;
        ASSERT_EQ(m_catalog.Save(&m_world, &m_writer, &nCounter, &serializer), 1);
        m_writer.SetHeader("w", "VrLW", "VrLm", false, false);
        ASSERT_EQ(m_writer.Write("w"), 1);
    }

    // The records of the saved world as the database hands them out (each with its padding).
    std::vector<testing_support::PdbRecordBytes> SavedRecords(uint16_t nFrom, uint16_t nTo)
    {
        CPdbFile db;
        db.Init(&m_game);
        EXPECT_EQ(db.Open("w"), 1);
        std::vector<testing_support::PdbRecordBytes> records;
        // nTo is exclusive. A record that cannot be read is left out of the result, which is why
        // callers check the size before they index into it.
        for (uint16_t n = nFrom; n < nTo; ++n)
        {
            std::unique_ptr<CMemBlock> pBlock(db.ReadRecord(n));
            EXPECT_TRUE(pBlock) << n;
            if (pBlock)
                records.push_back(
                    {n, std::vector<uint8_t>(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize())});
        }
        return records;
    }

    // Loads the catalogue records at kFirstRecord from a database of these records into a new catalogue.
    int LoadRecords(const std::vector<testing_support::PdbRecordBytes>& records, uint16_t& nCounter)
    {
        // Replaces "d.pdb" on each call, so a test can load many variants one after another.
        EXPECT_TRUE(testing_support::WriteFileBytes(testing_support::DataPath("d.pdb"),
                                                    testing_support::MakePdbBytes("VrLW", "VrLm", records)));
        CPdbFile db;
        db.Init(&m_game);
        EXPECT_EQ(db.Open("d"), 1);
        // Not tied to the game by Init, and gone when the function returns: callers get just the
        // result of Load and the counter.
        CPictureCatalog catalog;
        CSerializer serializer(&m_game);
        nCounter = kFirstRecord;
        return catalog.Load(&db, &nCounter, &serializer);
    }

    CGame m_game;
    CPictureCatalog m_catalog;
    CPdbWriter m_writer;
    CWorld m_world;
};

} // namespace

// Slot 0 is reserved, so a new catalogue already counts 1, and index 0 means that a name was not
// found. Unknown names, null names and the slot for "no palette" are ordinary questions here and
// raise no debug halt, unlike a slot past the count.
TEST_F(PictureCatalog, NewCatalogueFindsNothing)
{
    CPictureCatalog catalog;
    EXPECT_EQ(catalog.GetPictureCount(), 1);
    EXPECT_EQ(catalog.GetPaletteCount(), 1);
    EXPECT_EQ(catalog.FindPicture("test_vq"), nullptr);
    EXPECT_EQ(catalog.FindPicture(nullptr), nullptr);
    EXPECT_EQ(catalog.FindPictureIndex("test_vq"), 0);
    EXPECT_EQ(catalog.FindPalette("test_red"), nullptr);
    EXPECT_EQ(catalog.GetPaletteAt(kNoPaletteSlot), nullptr);
    EXPECT_EQ(catalog.GetPaletteSlot(nullptr), kNoPaletteSlot);
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(PictureCatalog, AddPictureNumbersAndPublishesAtOnce)
{
    const std::vector<uint8_t> bytes = VqBytes(4, 6, 2);
    // Goes in first, so that the picture under test gets slot 2 and a number stuck at 1 would be
    // noticed.
    const std::vector<uint8_t> first = PalBytes(3, 3, 2);
    m_catalog.AddPicture(Block(first), static_cast<uint32_t>(first.size()), "test_first");
    CPicture* pPicture =
        m_catalog.AddPicture(Block(bytes), static_cast<uint32_t>(bytes.size()), "test_second");
    ASSERT_NE(pPicture, nullptr);
    EXPECT_STREQ(pPicture->GetName(), "test_second");
    EXPECT_EQ(m_catalog.FindPicture("test_second"), pPicture);
    EXPECT_EQ(m_catalog.GetPictureAt(2), pPicture);
    EXPECT_EQ(pPicture->m_nIndex, 2);
    EXPECT_EQ(m_catalog.FindPictureIndex("test_second"), 2);
    ASSERT_EQ(pPicture->m_nDataSize, bytes.size());
    ASSERT_EQ(pPicture->m_nRawCopySize, bytes.size());
    EXPECT_EQ(std::memcmp(pPicture->m_pData, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(std::memcmp(pPicture->m_pRawCopy, bytes.data(), bytes.size()), 0);
    // The raw copy is a block of its own, equal in content to the data.
    EXPECT_NE(pPicture->m_pRawCopy, pPicture->m_pData);

    EXPECT_EQ(m_catalog.GetPictureDataTable()[2], pPicture->m_pData);
    EXPECT_EQ(m_catalog.GetWidthAt(2), 4);
    EXPECT_EQ(m_catalog.GetHeightAt(2), 6);
    EXPECT_EQ(m_catalog.GetWidthAt(3), 0);
    // The view holds the addresses of the catalogue's tables, not copies, so a change in a table
    // reaches the renderer without another step.
    EXPECT_EQ(View().m_pPictureTable, m_catalog.GetPictureDataTable());
    EXPECT_EQ(View().m_pPaletteTable, m_catalog.GetPaletteColorTable());
    EXPECT_EQ(View().m_pPaletteSizes, m_catalog.GetPaletteSizeTable());
    EXPECT_EQ(View().m_pPictureAnchors, m_catalog.GetPictureBytes());
}

// Slot numbers must stay valid for the remaining entries, so removal empties a slot and moves
// nothing. With base_pal gone from slot 2, test_pal is still 3 and test_bit still 4.
TEST_F(PictureCatalog, RemovedPictureLeavesItsSlotEmptyAndTheOthersInPlace)
{
    FillWorld(m_catalog);
    CPicture* pPal = m_catalog.FindPicture("test_pal");
    CPicture* pBit = m_catalog.FindPicture("test_bit");
    m_catalog.RemovePicture("base_pal");
    EXPECT_EQ(m_catalog.FindPicture("base_pal"), nullptr);
    EXPECT_EQ(m_catalog.GetPictureAt(2), nullptr);
    // The renderer no longer sees the removed data.
    EXPECT_EQ(m_catalog.GetPictureDataTable()[2], nullptr);
    EXPECT_EQ(m_catalog.GetPictureAt(3), pPal);
    EXPECT_EQ(pPal->m_nIndex, 3);
    EXPECT_EQ(pBit->m_nIndex, 4);
    EXPECT_EQ(m_catalog.GetPictureDataTable()[3], pPal->m_pData);

    // Removing an unknown or null name changes nothing. The count also stays 5, that is slot 0,
    // three pictures and the empty slot, since it counts slots and not pictures.
    m_catalog.RemovePicture("test_nothing");
    m_catalog.RemovePicture(nullptr);
    EXPECT_EQ(m_catalog.GetPictureCount(), 5);
    EXPECT_EQ(m_catalog.GetPictureAt(4), pBit);

    CPalette* pGrey = m_catalog.FindPalette("test_grey");
    // FillWorld set the colours of test_red directly in its fields after creating it, so its count
    // gets into the size table only by a rebuild.
    m_catalog.RebuildIndex();
    // The renderer checks a palette's colour count against the picture it replaces the colours of.
    const uint16_t* pSizes = m_catalog.GetPaletteSizeTable();
    EXPECT_EQ(pSizes[1], 5);
    EXPECT_EQ(pSizes[2], 1);
    EXPECT_EQ(pSizes[3], 12);
    // Clears the name, the slot, the colours and the count in place; pSizes, fetched before, still
    // points to the table in use.
    m_catalog.RemovePalette("test_red");
    EXPECT_EQ(m_catalog.FindPalette("test_red"), nullptr);
    EXPECT_EQ(m_catalog.GetPaletteAt(1), nullptr);
    EXPECT_EQ(m_catalog.GetPaletteColorTable()[1], nullptr);
    EXPECT_EQ(pSizes[1], 0);
    EXPECT_EQ(m_catalog.GetPaletteSlot(pGrey), 3);
    EXPECT_EQ(m_catalog.FindPaletteIndex("test_grey"), 3);
    EXPECT_EQ(DebugHaltCount(), 0);
}

// AppendPicture and AppendNamedPalette only store the entry: it keeps number 0 and its data is not
// in the renderer's table. RebuildIndex then numbers and publishes all of them in one go, so code
// that appends has to call it before drawing.
TEST_F(PictureCatalog, AppendedEntriesAreNumberedByRebuildIndex)
{
    CPicture* pPicture = new CPicture;
    pPicture->SetNameText("test_later");
    const std::vector<uint8_t> bytes = PalBytes(2, 2, 2);
    pPicture->m_pData = Block(bytes);
    pPicture->m_nDataSize = static_cast<uint32_t>(bytes.size());
    ASSERT_TRUE(m_catalog.AppendPicture(pPicture));
    CPalette* pPalette = m_catalog.AppendNamedPalette(new CPalette, "test_pale");
    ASSERT_NE(pPalette, nullptr);
    EXPECT_EQ(pPicture->m_nIndex, 0);
    EXPECT_EQ(m_catalog.FindPaletteIndex("test_pale"), 0);
    EXPECT_EQ(m_catalog.GetPictureDataTable()[1], nullptr);

    // Any value other than 0, to show that RebuildIndex also resets the byte kept for each
    // picture.
    m_catalog.GetPictureBytes()[1] = 15;
    m_catalog.RebuildIndex();
    EXPECT_EQ(pPicture->m_nIndex, 1);
    EXPECT_EQ(pPalette->m_nIndex, 1);
    EXPECT_EQ(m_catalog.GetPictureDataTable()[1], pPicture->m_pData);
    EXPECT_EQ(m_catalog.GetPictureBytes()[1], 0);
    EXPECT_EQ(m_catalog.GetPaletteAt(1), pPalette);
}

// Growing may move the tables to new memory. The view must then point to the new ones, and what
// was published before has to be carried over, or the renderer would read freed memory.
TEST_F(PictureCatalog, GrowingKeepsThePublishedEntriesValid)
{
    CPictureCatalog catalog;
    catalog.Init(&m_game);
    const std::vector<uint8_t> bytes = PalBytes(2, 2, 2);
    CPicture* pFirst = catalog.AddPicture(Block(bytes), static_cast<uint32_t>(bytes.size()), "test_p0");
    // Appended, not added, so that slot 1 is the only published entry. With slot 0 and the first
    // picture the count ends at 1701.
    for (int i = 1; i < 1700; ++i)
    {
        CPicture* pPicture = new CPicture;
        pPicture->m_pData = Block(bytes);
        pPicture->m_nDataSize = static_cast<uint32_t>(bytes.size());
        ASSERT_TRUE(catalog.AppendPicture(pPicture));
    }
    EXPECT_EQ(catalog.GetPictureCount(), 1701);
    EXPECT_EQ(catalog.GetPictureDataTable()[1], pFirst->m_pData);
    EXPECT_EQ(View().m_pPictureTable, catalog.GetPictureDataTable());
    EXPECT_EQ(View().m_pPictureAnchors, catalog.GetPictureBytes());

    // Clear also takes the table out of the view, which would otherwise keep pointing to entries
    // that no longer exist.
    catalog.Clear();
    EXPECT_EQ(catalog.GetPictureCount(), 1);
    EXPECT_EQ(View().m_pPictureTable, nullptr);
}

// The records are a picture list, one record for each picture, a palette list and one for each
// palette: 1 + 3 + 1 + 2 = 7. The two entries of the base world take none.
TEST_F(PictureCatalog, WorldWithThreePicturesAndTwoPalettesUsesSevenRecords)
{
    FillWorld(m_catalog);
    uint16_t nCounter = 0;
    SaveWorld(nCounter);
    EXPECT_EQ(nCounter, kFirstRecord + 7);
    EXPECT_EQ(m_writer.GetHeader().m_nRecordCount, 7);

    const auto records = SavedRecords(kFirstRecord, kFirstRecord + 7);
    ASSERT_EQ(records.size(), 7u);
    // A record opens with its tag, '<' for the picture list, and in a list byte 2 holds the number
    // of entries.
    EXPECT_EQ(records[0].bytes[0], '<');
    EXPECT_EQ(records[0].bytes[2], 3);
    const CPicture* pVq = m_catalog.FindPicture("test_vq");
    // A picture record is four bytes of tag and zeros followed by the picture's data, unchanged.
    EXPECT_EQ(std::vector<uint8_t>(records[1].bytes.begin(), records[1].bytes.begin() + 4),
              (std::vector<uint8_t>{'>', 0, 0, 0}));
    EXPECT_EQ(std::memcmp(records[1].bytes.data() + 4, pVq->m_pData, pVq->m_nDataSize), 0);
    EXPECT_EQ(records[4].bytes[0], '=');
    EXPECT_EQ(records[4].bytes[2], 2);
    EXPECT_EQ(records[5].bytes[0], '?');
    // In a palette record the colours follow the first four bytes, two bytes each, so with five
    // colours the tag of the frames stands at offset 14.
    EXPECT_EQ(records[5].bytes[4 + 2 * 5], '@');

    CPdbFile db;
    db.Init(&m_game);
    ASSERT_EQ(db.Open("w"), 1);
    CPictureCatalog loaded;
    CSerializer serializer(&m_game);
    nCounter = kFirstRecord;
    ASSERT_EQ(loaded.Load(&db, &nCounter, &serializer), 1);
    EXPECT_EQ(nCounter, kFirstRecord + 7);
    // Loading closes the gaps: slots 1, 3 and 4 of the saved catalogue become 1, 2 and 3, and the
    // palettes 1 and 3 become 1 and 2. The count includes slot 0.
    ASSERT_EQ(loaded.GetPictureCount(), 4);
    ASSERT_EQ(loaded.GetPaletteCount(), 3);
    const char* const pictureIds[] = {"test_vq", "test_pal", "test_bit"};
    for (int i = 0; i < 3; ++i)
    {
        const CPicture* pLoaded = loaded.GetPictureAt(static_cast<uint16_t>(i + 1));
        const CPicture* pSaved = m_catalog.FindPicture(pictureIds[i]);
        EXPECT_STREQ(pLoaded->GetName(), pictureIds[i]);
        // Loaded pictures are not numbered yet, and they carry no raw copy as those from
        // AddPicture do.
        EXPECT_EQ(pLoaded->m_nIndex, 0);
        EXPECT_EQ(pLoaded->m_pRawCopy, nullptr);
        // Has to stop the test on a mismatch, since the comparison that follows reads this many
        // bytes from both blocks.
        ASSERT_EQ(pLoaded->m_nDataSize, pSaved->m_nDataSize);
        EXPECT_EQ(std::memcmp(pLoaded->m_pData, pSaved->m_pData, pSaved->m_nDataSize), 0) << pictureIds[i];
    }
    const char* const paletteIds[] = {"test_red", "test_grey"};
    for (int i = 0; i < 2; ++i)
    {
        const CPalette* pLoaded = loaded.GetPaletteAt(static_cast<uint16_t>(i + 1));
        const CPalette* pSaved = m_catalog.FindPalette(paletteIds[i]);
        EXPECT_STREQ(pLoaded->GetName(), paletteIds[i]);
        EXPECT_STREQ(pLoaded->m_pName, pSaved->m_pName);
        ASSERT_EQ(pLoaded->m_nColorCount, pSaved->m_nColorCount);
        EXPECT_EQ(std::memcmp(pLoaded->m_pColors, pSaved->m_pColors, 2u * pSaved->m_nColorCount), 0);
        for (int f = 0; f < kPaletteFrameCount; ++f)
        {
            EXPECT_EQ(pLoaded->m_nHueShift[f], pSaved->m_nHueShift[f]);
            EXPECT_EQ(pLoaded->m_nHueFrom[f], pSaved->m_nHueFrom[f]);
            EXPECT_EQ(pLoaded->m_nHueTo[f], pSaved->m_nHueTo[f]);
            EXPECT_EQ(pLoaded->m_bEnabled[f], pSaved->m_bEnabled[f]);
        }
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

// Both lists are written even when they have no entries, as four bytes with a count of 0. Load
// expects the two records and would not find its place without them.
TEST_F(PictureCatalog, WorldWithOnlyBaseWorldPicturesWritesTwoEmptyLists)
{
    m_catalog.AddPicture(Block(BitBytes()), static_cast<uint32_t>(BitBytes().size()), "base_bit");
    m_catalog.CreatePaletteWithColours("base_blue", Colours({0x001F}), 1);
    uint16_t nCounter = 0;
    SaveWorld(nCounter);
    EXPECT_EQ(nCounter, kFirstRecord + 2);
    const auto records = SavedRecords(kFirstRecord, kFirstRecord + 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(records[0].bytes.begin(), records[0].bytes.begin() + 4),
              (std::vector<uint8_t>{'<', 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(records[1].bytes.begin(), records[1].bytes.begin() + 4),
              (std::vector<uint8_t>{'=', 0, 0, 0}));
    uint16_t nLoaded = 0;
    EXPECT_EQ(LoadRecords(records, nLoaded), 1);
    EXPECT_EQ(nLoaded, kFirstRecord + 2);
}

TEST_F(PictureCatalog, DamagedRecordsFailTheLoadWithoutReadingPastThem)
{
    FillWorld(m_catalog);
    uint16_t nCounter = 0;
    SaveWorld(nCounter);
    const auto records = SavedRecords(kFirstRecord, kFirstRecord + 7);
    ASSERT_EQ(records.size(), 7u);
    uint16_t nLoaded = 0;
    // The undamaged records have to load first; otherwise the failures expected below would prove
    // nothing.
    ASSERT_EQ(LoadRecords(records, nLoaded), 1);

    // Every record cut short. The database follows each record with two zero bytes (and the cut record is
    // put last, so nothing else follows it); a cut that leaves fewer bytes than the record's content without
    // its trailing zeros must fail, except a list cut after its tag, which those zeros make an empty list.
    for (size_t r = 0; r < records.size(); ++r)
    {
        // The length without trailing zeros. Zeros cut from the end are replaced by those that
        // follow the record, so such a cut can go unnoticed and is not judged.
        size_t nContent = records[r].bytes.size();
        while (nContent > 0 && records[r].bytes[nContent - 1] == 0)
            --nContent;
        for (size_t n = 0; n < records[r].bytes.size(); ++n)
        {
            // Moving the record to the end does not hide it from Load, because records are found
            // by their number and not by their position.
            auto damaged = records;
            damaged.erase(damaged.begin() + static_cast<long>(r));
            damaged.push_back(records[r]);
            damaged.back().bytes.resize(n);
            const int nResult = LoadRecords(damaged, nLoaded);
            const bool bEmptyList = n == 2 && (records[r].bytes[0] == '<' || records[r].bytes[0] == '=');
            // For a record with 20 bytes of content, cuts to 17 bytes or fewer must fail. A cut to
            // 18 gets two zeros added, reaches the full length again and is not checked.
            if (n + 2 < nContent && !bEmptyList)
            {
                EXPECT_EQ(nResult, 0) << "record " << records[r].id << " cut to " << n;
            }
        }
    }
    // The sum over all the cuts of all seven records. Checking it here also starts the count anew,
    // so that the cases below are measured one by one.
    testing_support::ExpectDebugHalts(12, testing::Message() << "cuts that end before a tag");

    struct Case
    {
        const char* what;
        size_t record;
        size_t at;
        uint8_t value;
        int nHalts; // a wrong tag is a consistency failure
    };
    // Each case changes one byte of one record. test_vq has three codewords, 0 to 2, so a 3 is out
    // of range; test_pal has four colours, 0 to 3, so a 4 is. Offsets of the form 4 + n skip the
    // first four bytes of the record.
    const Case cases[] = {
        {"picture list tag", 0, 0, '>', 1},
        {"picture data tag", 1, 0, '<', 1},
        {"codeword number past the codebook", 1, 4 + 8, 3, 0},
        {"palette index past the palette", 2, 4 + 8, 4, 0},
        {"picture data size past the record", 0, 12 + 1, 0x10, 0},
        {"palette list tag", 4, 0, '<', 1},
        {"palette data tag", 5, 0, '>', 1},
        {"frames tag", 5, 4 + 2 * 5, '?', 1},
        {"picture record number", 0, 16, 0x77, 0},
    };
    for (const Case& c : cases)
    {
        auto damaged = records;
        damaged[c.record].bytes[c.at] = c.value;
        EXPECT_EQ(LoadRecords(damaged, nLoaded), 0) << c.what;
        // A wrong tag halts once, while numbers and sizes out of range just make the load fail.
        testing_support::ExpectDebugHalts(c.nHalts, testing::Message() << c.what);
    }
    // Load needs all seven: a picture or palette named in a list must be there, and so must both
    // lists.
    for (size_t r = 0; r < records.size(); ++r)
    {
        auto missing = records;
        missing.erase(missing.begin() + static_cast<long>(r));
        EXPECT_EQ(LoadRecords(missing, nLoaded), 0) << "without record " << records[r].id;
    }
}

// A replacement palette is used only if its size fits the picture: as many colours as the
// picture's own palette, or four for each codeword of a VQ picture. Otherwise the picture is
// decoded with its own colours.
TEST_F(PictureCatalog, DecodeUsesAFittingReplacementPalette)
{
    FillWorld(m_catalog);
    CPalette* pFive =
        m_catalog.CreatePaletteWithColours("test_five", Colours({0xF800, 0x07E0, 0x001F, 0xFFFF, 0}), 5);
    m_catalog.CreatePaletteWithColours("test_two", Colours({0xF800, 0x07E0}), 2);
    const CPicture* pPal = m_catalog.FindPicture("base_pal"); // 3 x 3, five colours

    std::unique_ptr<Image<Rgb32Pixel>> pOwn(m_catalog.DecodePicture("base_pal"));
    ASSERT_EQ(pOwn->m_pixels.size(), 9u);
    EXPECT_EQ(pOwn->m_nWidth, 3u);
    // Pixel 1 has index 1, and colour 1 of PalBytes is 0x1000 + 0x21.
    EXPECT_EQ(pOwn->m_pixels[1].ToRgb565(), 0x1021);

    std::unique_ptr<Image<Rgb32Pixel>> pReplaced(m_catalog.Decode(pPal, pFive));
    ASSERT_EQ(pReplaced->m_pixels.size(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(pReplaced->m_pixels[i].ToRgb565(), pFive->m_pColors[i % 5]) << i;

    // A palette of another size is left out (and reported).
    std::unique_ptr<Image<Rgb32Pixel>> pUnfit(m_catalog.DecodePictureWithPalette("base_pal", "test_two"));
    testing_support::ExpectDebugHalts(1);
    ASSERT_EQ(pUnfit->m_pixels.size(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(pUnfit->m_pixels[i].ToRgb565(), pOwn->m_pixels[i].ToRgb565());

    // A VQ picture takes four colours a codeword: test_grey has 12 for the three codewords of test_vq.
    std::unique_ptr<Image<Rgb32Pixel>> pVq(m_catalog.DecodePictureWithPalette("test_vq", "test_grey"));
    const CPalette* pGrey = m_catalog.FindPalette("test_grey");
    // The picture is 4 x 4, so its blocks are numbered 0 and 1 across the top, and block 1 covers
    // pixels 2, 3, 6 and 7.
    ASSERT_EQ(pVq->m_pixels.size(), 16u);
    // Block 1 (top right) has codeword 1: colours 4..7 of the palette.
    EXPECT_EQ(pVq->m_pixels[2].ToRgb565(), pGrey->m_pColors[4]);
    EXPECT_EQ(pVq->m_pixels[3].ToRgb565(), pGrey->m_pColors[5]);
    EXPECT_EQ(pVq->m_pixels[6].ToRgb565(), pGrey->m_pColors[6]);
    EXPECT_EQ(pVq->m_pixels[7].ToRgb565(), pGrey->m_pColors[7]);

    // An unknown name still gives an image object, without pixels, so callers need not test for
    // null; the failure shows as a debug halt.
    std::unique_ptr<Image<Rgb32Pixel>> pMissing(m_catalog.DecodePicture("test_nothing"));
    EXPECT_TRUE(pMissing->m_pixels.empty());
    testing_support::ExpectDebugHalts(1);
}

// A mask has no colours to replace, so the palette is ignored without a debug halt, although
// test_red matches nothing in the picture. The set bits (0, 0) and (1, 1) become pixels 0 and 4 of
// the 3 x 2 image.
TEST_F(PictureCatalog, MaskDecodesToBlackAndWhiteWhateverThePalette)
{
    FillWorld(m_catalog);
    std::unique_ptr<Image<Rgb32Pixel>> pMask(m_catalog.DecodePictureWithPalette("test_bit", "test_red"));
    ASSERT_EQ(pMask->m_nWidth, 3u);
    ASSERT_EQ(pMask->m_nHeight, 2u);
    const bool white[6] = {true, false, false, false, true, false};
    for (int i = 0; i < 6; ++i)
    {
        const Rgb32Pixel& pixel = pMask->m_pixels[i];
        const uint8_t want = white[i] ? 255 : 0;
        EXPECT_EQ(pixel.m_nRed, want) << i;
        EXPECT_EQ(pixel.m_nGreen, want) << i;
        EXPECT_EQ(pixel.m_nBlue, want) << i;
    }
}

// The average makes up a third of the result and a fixed brown the rest: white adds 255 / 3 = 85
// to each channel of the black image's result, so 80, 60 and 27 become 165, 145 and 112.
TEST_F(PictureCatalog, AverageColourLeansTowardTheOverviewBrown)
{
    struct Case
    {
        uint8_t value;
        uint8_t red, green, blue;
    };
    for (const Case& c : {Case{255, 165, 145, 112}, Case{0, 80, 60, 27}})
    {
        Image<Rgb32Pixel> image;
        image.m_nWidth = 2;
        image.m_nHeight = 2;
        image.m_pixels.resize(4);
        for (Rgb32Pixel& pixel : image.m_pixels)
            pixel.m_nRed = pixel.m_nGreen = pixel.m_nBlue = c.value;
        // Only the last pixel gets this value; finding it in the result shows that the spare byte
        // is not averaged or scaled like the colours.
        image.m_pixels.back().m_nSpare = 7;
        Rgb32Pixel colour;
        m_catalog.GetAverageColor(&image, colour);
        EXPECT_EQ(colour.m_nRed, c.red);
        EXPECT_EQ(colour.m_nGreen, c.green);
        EXPECT_EQ(colour.m_nBlue, c.blue);
        EXPECT_EQ(colour.m_nSpare, 7);
    }

    // There is nothing to average here. The call reports one debug halt and leaves the caller's
    // colour as it was, so a caller has to give it a usable value beforehand.
    Image<Rgb32Pixel> empty;
    Rgb32Pixel colour;
    colour.m_nRed = 1;
    colour.m_nGreen = 2;
    colour.m_nBlue = 3;
    m_catalog.GetAverageColor(&empty, colour);
    testing_support::ExpectDebugHalts(1, testing::Message() << "an image without pixels");
    EXPECT_EQ(colour.m_nRed, 1);
    EXPECT_EQ(colour.m_nGreen, 2);
    EXPECT_EQ(colour.m_nBlue, 3);
}

TEST_F(PictureCatalog, SizeAndInfoQueries)
{
    FillWorld(m_catalog);
    const CPicture* pVq = m_catalog.FindPicture("test_vq");
    int nKind = -1;
    uint32_t nSize = 0;
    int nWidth = 0;
    int nHeight = 0;
    m_catalog.GetPictureInfo(pVq, &nKind, &nSize, &nWidth, &nHeight);
    EXPECT_EQ(nKind, kPictureKindVq8);
    EXPECT_EQ(nSize, pVq->m_nDataSize);
    EXPECT_EQ(nWidth, 4);
    EXPECT_EQ(nHeight, 4);
    EXPECT_EQ(m_catalog.GetPictureType(m_catalog.FindPicture("test_bit")), kPictureKindBit);

    // A picture without data has the size 0 x 0, and asking for it is no failure.
    CPicture empty;
    m_catalog.GetPictureSize(&empty, &nWidth, &nHeight);
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(nHeight, 0);
    // Slot 3 holds test_pal. Its unequal sides would show swapped results.
    m_catalog.GetSizeAt(3, &nWidth, &nHeight);
    EXPECT_EQ(nWidth, 3);
    EXPECT_EQ(nHeight, 5);
    EXPECT_EQ(DebugHaltCount(), 0);

    // Slots past the count and empty entries are internal failures with empty results.
    m_catalog.GetSizeAt(900, &nWidth, &nHeight);
    EXPECT_EQ(nWidth, 0);
    EXPECT_EQ(m_catalog.GetPictureAt(5), nullptr);
    EXPECT_EQ(m_catalog.GetPaletteAt(4), nullptr);
    // One halt for each of the three calls. Slots 5 and 4 are the first past the last picture and
    // the last palette, so they test the exact limit, while 900 lies far beyond it.
    testing_support::ExpectDebugHalts(3);
}
