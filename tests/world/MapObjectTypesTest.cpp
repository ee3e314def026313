/*
 * Exercises the collection of map object types: creating a type from its kind's catalogue row,
 * looking types up, computing map colours, resolving picture names to indexes, and saving and
 * loading the types record. Most tests fill the game's own collection through Add. The record
 * tests take the bytes from SaveRecord, wrap them in a small database file in LoadRecord and
 * usually load them into a separate collection. A record holds the types of one world, followed by
 * the palettes that this world adds to types of other worlds.
 */
#include "engine/world/MapObjectTypes.h"

#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "tests/support/CataloguePictures.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testing_support::AddCataloguePicture;
using testing_support::DataPath;
using testing_support::GetBigEndian32;
using testing_support::MakePdbBytes;
using testing_support::TestWorld;
using testing_support::WriteFileBytes;

namespace
{

class MapObjectTypes : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
    }

    CMapObjectTypes& Types() { return m_game.m_MapObjectTypes; }

    // A new type of the kind with its empty slots, named and appended to the game's collection.
    CMapObjectType* Add(int nKind, const char* pId)
    {
        // The caller owns a type from CreateType until AddType passes it to the collection. After
        // that it must be removed with DeleteType or DeleteAll, not with delete.
        CMapObjectType* pType = Types().CreateType(nKind, true);
        pType->GetId().SetName(pId);
        Types().AddType(pType);
        return pType;
    }

    // The types record as Save makes it, of the game's types or of another collection.
    std::vector<uint8_t> SaveRecord(const TestWorld& world) { return SaveRecord(Types(), world); }
    std::vector<uint8_t> SaveRecord(CMapObjectTypes& types, const TestWorld& world, int nVersion = 124)
    {
        // The serializer's buffer still holds the record after Save, so the bytes are taken from
        // there and not from the writer. Save also moves the record counter on by one.
        CSerializer serializer(&m_game);
        serializer.CreateForWrite(256);
        CPdbWriter writer;
        writer.Init(&m_game);
        uint16_t nRecord = 4008;
        EXPECT_EQ(types.Save(&world, &writer, nRecord, &serializer, nVersion), 1);
        EXPECT_EQ(nRecord, 4009);
        return std::vector<uint8_t>(serializer.GetData(), serializer.GetData() + serializer.GetSize());
    }

    // Loads a types record from a database that holds it as record 4008. With bNoZeros the bytes that
    // follow the record in the file (zeros otherwise) are 0xFF, so that a cut record cannot borrow them.
    int LoadRecord(CMapObjectTypes& types, const std::vector<uint8_t>& record, int nVersion = 124,
                   bool bNoZeros = false)
    {
        const std::string path = DataPath("types.pdb");
        std::vector<uint8_t> bytes = MakePdbBytes("VrLW", "VrLm", {{4008, record}});
        if (bNoZeros)
        {
            // A database header is followed by the record list, whose first entry begins with the
            // record's offset, high byte first. Offset plus size is therefore the first byte after
            // the record.
            const size_t nEnd = GetBigEndian32(bytes, kPdbHeaderSize) + record.size();
            for (size_t i = nEnd; i < bytes.size(); ++i)
                bytes[i] = 0xFF;
        }
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        CPdbFile file;
        file.Init(&m_game);
        EXPECT_EQ(file.Open(path.c_str()), 1);
        CSerializer serializer(&m_game);
        uint16_t nRecord = 4008;
        const int nResult = types.Load(&file, nRecord, &serializer, nVersion);
        // The counter moves on whether or not the load succeeded, so this also holds for the tests
        // that expect a result of 0.
        EXPECT_EQ(nRecord, 4009);
        return nResult;
    }

    CGame m_game;
};

// The kind alone decides how many slots a new type gets. A slot without a name is not a picture,
// so CountPictures stays 0 even for the 47 slots of kind 2.
TEST_F(MapObjectTypes, NewTypesGetTheirKindsPictureSlots)
{
    struct Case
    {
        int nKind;
        int nSlots;
    };
    for (const Case& c : {Case{16, 4}, Case{9, 16}, Case{2, 47}, Case{3, 0}, Case{4, 0}, Case{30, 0},
                          Case{36, 0}, Case{37, 0}, Case{41, 0}, Case{27, 0}, Case{39, 0}, Case{43, 0},
                          Case{1, 1}, Case{11, 2}, Case{20, 3}, Case{10, 8}, Case{40, 16}, Case{6, 1}})
    {
        CMapObjectType* pType = Types().CreateType(c.nKind, true);
        ASSERT_NE(pType, nullptr) << c.nKind;
        EXPECT_EQ(pType->GetPictureSlotCount(), c.nSlots) << c.nKind;
        EXPECT_EQ(pType->CountPictures(), 0) << c.nKind;
        delete pType;
    }
    CMapObjectType* pBare = Types().CreateType(16, false);
    EXPECT_EQ(pBare->GetPictureSlotCount(), 0);
    // A type made without slots can be given them later, but only once: the second call finds four
    // slots, halts and leaves them as they are.
    Types().InitPictureSlots(pBare);
    EXPECT_EQ(pBare->GetPictureSlotCount(), 4);
    Types().InitPictureSlots(pBare);
    EXPECT_EQ(pBare->GetPictureSlotCount(), 4) << "a type with slots gets no more";
    testing_support::ExpectDebugHalts(1);
    delete pBare;
}

TEST_F(MapObjectTypes, FactoryTakesFlagsFromTheCatalogue)
{
    struct Case
    {
        int nKind;
        uint32_t nCatalogueFlags;
        uint16_t nTypeFlags;
    };
    for (const Case& c :
         {Case{1, 0x08008001, 0x0008}, Case{7, 0x04080881, 0x0201}, Case{8, 0x04080881, 0x0201},
          Case{41, 0x04084800, 0x0201}, Case{11, 0x00120182, 0x4002}, Case{20, 0x054A0A84, 0x0005},
          Case{36, 0x00004000, 0x0020}, Case{30, 0x00004000, 0x0000}})
    {
        CMapObjectType* pType = Types().CreateType(c.nKind, false);
        ASSERT_NE(pType, nullptr);
        EXPECT_EQ(pType->m_nKind, c.nKind);
        EXPECT_EQ(pType->m_nCatalogueFlags, c.nCatalogueFlags) << c.nKind;
        EXPECT_EQ(pType->m_nTypeFlags, c.nTypeFlags) << c.nKind;
        EXPECT_EQ(pType->m_pGame, &m_game);
        EXPECT_EQ(pType->m_pTypes, &Types());
        EXPECT_EQ(pType->m_nEventMask, Types().GetKindInfo(c.nKind).m_nEventMask)
            << "a new type takes its kind's event mask before it is ever read";
        // The type was never passed to AddType, so the collection will not free it.
        delete pType;
    }
    // Valid kinds run from 1 to 43. Both neighbours of that range, a negative value and 255 each
    // give null and one halt, four in all.
    for (int nKind : {0, 44, -1, 255})
        EXPECT_EQ(Types().CreateType(nKind, true), nullptr) << nKind;
    testing_support::ExpectDebugHalts(4);
}

TEST_F(MapObjectTypes, CatalogueRows)
{
    // Checked before the first lookup, so a halt counted here would come from setting up the
    // catalogue in Init.
    EXPECT_EQ(DebugHaltCount(), 0) << "rows in kind order";
    const CMapObjectKindInfo& row0 = Types().GetKindInfo(0);
    EXPECT_EQ(row0.m_nCatalogueFlags, 0u);
    EXPECT_STREQ(row0.m_pLabel, "");
    EXPECT_STREQ(row0.m_pDescription, "");
    const CMapObjectKindInfo& lever = Types().GetKindInfo(16);
    EXPECT_EQ(lever.m_nCatalogueFlags, 0x04120788u);
    // The same 4 is the number of picture slots a new lever receives.
    EXPECT_EQ(lever.m_nFrameCount, 4u);
    EXPECT_EQ(lever.m_nFamily, 17u);
    EXPECT_STREQ(lever.m_pGroup, "wall");
    EXPECT_STREQ(lever.m_pLabel, "--lever------------ (lever/handle/button, on/off state)");
    EXPECT_STREQ(lever.m_pDescription,
                 "Lever on wall. Must have on/off state pictures for both front and side views.");
    EXPECT_EQ(lever.m_nEventMask, 56u);
    const CMapObjectKindInfo& sound = Types().GetKindInfo(43);
    EXPECT_EQ(sound.m_nFamily, 38u);
    EXPECT_EQ(sound.m_nEventMask, 515u);
    EXPECT_STREQ(sound.m_pDescription, "Ambient sound position, no pictures.");
    EXPECT_STREQ(
        Types().GetKindInfo(28).m_pDescription,
        "Should be small! The side pictures can be empty (as they normally are for a \"secret\" button).");
    EXPECT_STREQ(Types().GetKindInfo(8).m_pDescription,
                 "Objects on the floor, shouldn't be wider than 336 pixels.");
    EXPECT_STREQ(
        Types().GetKindInfo(22).m_pDescription,
        "Drawing order: 'back', 'door inner', 'front'. The 'back' will be centered and positioned to the "
        "bottom of the 'front'.");
    EXPECT_EQ(Types().GetDefaultTypeFlags(37), 0x4001);
    // A kind outside the table gets row 0, whose texts are empty and not null, so a caller can use
    // the row without a null check. Comparing addresses shows that it is the same row and not a
    // copy.
    EXPECT_EQ(&Types().GetKindInfo(44), &Types().GetKindInfo(0));
}

TEST_F(MapObjectTypes, ListLookups)
{
    CMapObjectType* pFloor = Add(kKindTexture, "test_grass");
    CMapObjectType* pWall = Add(kKindWall, "test_brick");
    Add(kKindTexture, "test_sand");
    EXPECT_EQ(Types().GetCount(), 3);
    EXPECT_EQ(Types().GetAt(1), pWall);
    // 0xFFFF is what IndexOf returns for a type it does not find, so passing that result straight
    // to GetAt gives null and no stray type.
    for (int nIndex : {-1, 3, 0xFFFF})
        EXPECT_EQ(Types().GetAt(nIndex), nullptr) << nIndex;
    EXPECT_EQ(Types().IndexOf(pWall), 1);
    CMapObjectType outside;
    EXPECT_EQ(Types().IndexOf(&outside), 0xFFFF);
    EXPECT_EQ(Types().IndexOf(nullptr), 0xFFFF);
    EXPECT_EQ(Types().FindType("test_brick"), pWall);
    EXPECT_EQ(Types().FindType("test_none"), nullptr);
    EXPECT_EQ(Types().CountOfKind(kKindTexture), 2);
    EXPECT_EQ(Types().FindFirstTexture(), pFloor);
    EXPECT_EQ(DebugHaltCount(), 0);

    Types().DeleteType(pFloor);
    Types().DeleteType(Types().FindType("test_sand"));
    EXPECT_EQ(Types().FindFirstTexture(), nullptr);
    Types().DeleteType(nullptr);
    // The halts come from the last steps, where no texture is left to find and a null type is to
    // be deleted. The wall is the one type that remains.
    testing_support::ExpectDebugHalts(2);
    EXPECT_EQ(Types().GetCount(), 1);
}

// The empty palette name stands for the picture's own colours, and its result goes into the type's
// map colour. A named palette receives its result in its own overview colour. White gives 165,
// 145, 112 and black 80, 60, 27, so full white adds 85, a third of 255, to each channel.
TEST_F(MapObjectTypes, MapColoursOfTexturesAndWallsPerPalette)
{
    ASSERT_NE(AddCataloguePicture(m_game, "test_white", 2, 2, 0xFFFF), nullptr);
    uint16_t* pBlack = static_cast<uint16_t*>(std::calloc(1, sizeof(uint16_t)));
    CPalette* pPalette = m_game.m_PictureCatalog.CreatePaletteWithColours("test_black", pBlack, 1);
    ASSERT_NE(pPalette, nullptr);
    CMapObjectType* pFloor = Add(kKindTexture, "test_floor");
    pFloor->SetPictureName(0, "test_white");
    pFloor->AddName("");
    pFloor->AddName("test_black");
    CMapObjectType* pBlock = Add(kKindBlock, "test_block");
    pBlock->SetPictureName(0, "test_white");
    pBlock->AddName("");
    // A wall without any picture must pass through the computation without harm.
    Add(kKindWall, "test_bare")->AddName("");

    Types().ComputeMapColours();
    EXPECT_EQ(pFloor->m_MapColour.m_nRed, 165);
    EXPECT_EQ(pFloor->m_MapColour.m_nGreen, 145);
    EXPECT_EQ(pFloor->m_MapColour.m_nBlue, 112);
    EXPECT_EQ(pPalette->m_OverviewColor.m_nRed, 80);
    EXPECT_EQ(pPalette->m_OverviewColor.m_nGreen, 60);
    EXPECT_EQ(pPalette->m_OverviewColor.m_nBlue, 27);
    EXPECT_EQ(pBlock->m_MapColour.m_nRed, 0) << "only textures and walls get a map colour";
}

// Deleting a type also takes the pictures in its slots and its named palettes out of the
// catalogue, found by name. The empty base palette name has no entry to remove, and a picture the
// type does not name stays.
TEST_F(MapObjectTypes, DeletingATypeRemovesItsPicturesAndPalettesFromTheCatalogue)
{
    ASSERT_NE(AddCataloguePicture(m_game, "test_lever_on", 4, 4), nullptr);
    ASSERT_NE(AddCataloguePicture(m_game, "test_other", 4, 4), nullptr);
    m_game.m_PictureCatalog.CreatePalette("test_rusty", nullptr);
    CMapObjectType* pLever = Add(kKindLever, "test_lever");
    pLever->SetPictureName(0, "test_lever_on");
    pLever->AddName("");
    pLever->AddName("test_rusty");
    Types().DeleteType(pLever);
    EXPECT_EQ(Types().GetCount(), 0);
    EXPECT_EQ(m_game.m_PictureCatalog.FindPicture("test_lever_on"), nullptr);
    EXPECT_EQ(m_game.m_PictureCatalog.FindPalette("test_rusty"), nullptr);
    EXPECT_NE(m_game.m_PictureCatalog.FindPicture("test_other"), nullptr);
}

TEST_F(MapObjectTypes, ResolvingPicturesGivesIndexesFrameCountsAndAnimation)
{
    for (const char* pId : {"test_p1", "test_p2", "test_p3", "test_p4"})
        ASSERT_NE(AddCataloguePicture(m_game, pId, 8, 8), nullptr);
    const uint16_t n1 = m_game.m_PictureCatalog.FindPictureIndex("test_p1");
    const uint16_t n2 = m_game.m_PictureCatalog.FindPictureIndex("test_p2");
    const uint16_t n3 = m_game.m_PictureCatalog.FindPictureIndex("test_p3");

    CMapObjectType* pDecor = Add(kKindWallDecor, "test_decor");
    pDecor->SetPictureName(0, "test_p1");
    pDecor->SetPictureName(1, "test_p2");
    pDecor->SetPictureName(2, "test_p3");
    // Slot 3 is left empty on purpose: the frame count runs from slot 1 to the first gap, so slots
    // 1 and 2 count and slot 4 does not. Slot 9 alone makes up the second count.
    pDecor->SetPictureName(4, "test_p4");
    pDecor->SetPictureName(9, "test_p1");
    pDecor->m_values[2] = 6;

    CMapObjectType* pTeleport = Add(kKindTeleport, "test_teleport");
    pTeleport->SetPictureName(0, "test_p1");

    CMapObjectType* pDoor = Add(kKindDoor, "test_door");
    pDoor->SetPictureName(2, "test_p3");
    CMapObjectType* pCityDoor = Add(kKindCityDoor, "test_citydoor");
    pCityDoor->SetPictureName(1, "test_p2");
    CMapObjectType* pBlock = Add(kKindBlock, "test_block");
    CMapObjectType* pAnimBlock = Add(kKindBlock, "test_animblock");
    pAnimBlock->m_pAnimationId = StrDup("test_flame");
    CMapObjectType* pMissing = Add(kKindTable, "test_table");
    pMissing->SetPictureName(0, "test_gone");

    // One byte for each picture in the catalogue, addressed by picture index, so the array must be
    // as long as the catalogue.
    std::vector<int8_t> bytes(m_game.m_PictureCatalog.GetPictureCount(), 0);
    Types().ResolvePictures(bytes.data(), static_cast<int>(bytes.size()));

    ASSERT_EQ(pDecor->m_pictureIndexes.GetCount(), 16);
    EXPECT_EQ(pDecor->GetPictureIndex(0), n1);
    EXPECT_EQ(pDecor->GetPictureIndex(3), 0);
    EXPECT_EQ(pDecor->m_nFrameCount, 2) << "slots 1 and 2; slot 3 is empty";
    EXPECT_EQ(pDecor->m_nFrameCount2, 1);
    EXPECT_EQ(pDecor->m_bAnimated, 1);
    // One name is set, yet the count is 3, so for a teleport it follows the number of slots and
    // not the filled ones.
    EXPECT_EQ(pTeleport->m_nFrameCount, 3) << "four slots";
    EXPECT_EQ(pTeleport->m_bAnimated, 1);
    EXPECT_EQ(pBlock->m_bAnimated, 0);
    // An animation id is enough to make a block animated, even with no picture in its slot.
    EXPECT_EQ(pAnimBlock->m_bAnimated, 1);
    EXPECT_EQ(pMissing->GetPictureIndex(0), 0) << "a missing picture resolves to none";
    testing_support::ExpectDebugHalts(1);

    // The door's back picture gets 20, the city door's side picture 2, the others the type's value 2;
    // the types resolve in list order.
    EXPECT_EQ(bytes[n3], 20);
    // The decoration comes first in the list and gives its pictures 6. A later type that shares a
    // picture overwrites the byte, so the city door leaves 2 here, the door 20 above and the
    // teleport 0 below.
    EXPECT_EQ(bytes[n2], 2);
    EXPECT_EQ(bytes[n1], 0) << "the teleport (value 2 = 0) came after the decoration";
}

// The start of an id tells which world it belongs to. For the world wrld, base_tree is not written
// as a type, but its palette wrld_red is written as an addition, while the empty name and
// base_green are left out.
TEST_F(MapObjectTypes, SaveWritesTheWorldsTypesThenPaletteAdditions)
{
    Add(kKindPosition, "base_spot");
    CMapObjectType* pTree = Add(kKindTree, "base_tree");
    pTree->AddName("");
    pTree->AddName("base_green");
    pTree->AddName("wrld_red");
    CMapObjectType* pMine = Add(kKindPosition, "wrld_spot");

    // A world with no types of its own: tag 25, no types, one palette addition.
    const std::vector<uint8_t> wantOthers = {25,  0, 0, 0, 1,   0,   'b', 'a', 's', 'e', '_', 't', 'r', 'e',
                                             'e', 0, 1, 0, 'w', 'r', 'l', 'd', '_', 'r', 'e', 'd', 0};
    // With wrld_spot gone the type count is 0. The record is then the tag 25, that count, one
    // addition for base_tree, and one palette name in it, each number in two bytes.
    Types().DeleteType(pMine);
    EXPECT_EQ(SaveRecord(TestWorld("wrld")), wantOthers);
    // No id starts with this world's name, so just the tag and two zero counts remain.
    EXPECT_EQ(SaveRecord(TestWorld("none")), (std::vector<uint8_t>{25, 0, 0, 0, 0, 0}));
}

TEST_F(MapObjectTypes, SaveAndLoadRoundTrip)
{
    CMapObjectType* pLever = Add(kKindLever, "wrld_lever");
    pLever->SetPictureName(0, "wrld_lever_on");
    pLever->m_pSounds[0] = StrDup("bsnd_click");
    pLever->AddName("");
    pLever->AddName("wrld_gold");
    Add(kKindTexture, "base_grass")->AddName("wrld_dry");
    Add(kKindAmbientSound, "wrld_wind");
    const std::vector<uint8_t> record = SaveRecord(TestWorld("wrld"));

    CMapObjectTypes loaded;
    loaded.InitCatalogue(&m_game);
    // The type that receives the palette must be in the collection before the load, because the
    // record names it only by id. It takes index 0, so the loaded types follow at 1 and 2.
    CMapObjectType* pGrass = loaded.CreateType(kKindTexture, false);
    pGrass->GetId().SetName("base_grass");
    pGrass->AddName("");
    loaded.AddType(pGrass);
    ASSERT_EQ(LoadRecord(loaded, record), 1);
    ASSERT_EQ(loaded.GetCount(), 3);
    CMapObjectType* pRead = loaded.GetAt(1);
    EXPECT_STREQ(pRead->GetId().GetName(), "wrld_lever");
    EXPECT_EQ(pRead->m_nKind, kKindLever);
    EXPECT_EQ(pRead->GetPictureSlotCount(), 4);
    EXPECT_STREQ(pRead->GetPictureName(0), "wrld_lever_on");
    EXPECT_STREQ(pRead->m_pSounds[0], "bsnd_click");
    EXPECT_EQ(pRead->m_nEventMask, 56);
    // The type must point back to the collection that loaded it, not to the game's own, which
    // still holds a lever of the same name.
    EXPECT_EQ(pRead->m_pTypes, &loaded);
    EXPECT_EQ(loaded.GetAt(2)->m_nKind, kKindAmbientSound);
    ASSERT_EQ(pGrass->GetCount(), 2) << "the world's palette was added to the base world's type";
    EXPECT_STREQ(pGrass->GetName(1), "wrld_dry");

    // Saved again, the loaded types give the same record.
    CMapObjectTypes& original = Types();
    // With the game's own collection emptied, the second record can only be built from the loaded
    // types. It has to match the first byte for byte, so neither loading nor saving may lose or
    // reorder anything.
    original.DeleteAll();
    EXPECT_EQ(original.GetCount(), 0);
    EXPECT_EQ(SaveRecord(loaded, TestWorld("wrld")), record);
}

TEST_F(MapObjectTypes, OldWorldsHaveNoPaletteAdditions)
{
    const std::vector<uint8_t> record = {25, 0, 0, 0};
    CMapObjectTypes loaded;
    // The record is the tag and a type count of 0, and ends there. Version 41 stops at that point
    // and succeeds. Version 42 wants two more bytes; with zeros behind the record it could take
    // them for a count of 0, which is why the filler is 0xFF.
    EXPECT_EQ(LoadRecord(loaded, record, 41, true), 1);
    EXPECT_EQ(LoadRecord(loaded, record, 42, true), 0) << "version 42 reads the count of additions";
}

TEST_F(MapObjectTypes, PaletteAdditionForAnUnknownTypeIsDropped)
{
    Add(kKindTree, "base_tree")->AddName("wrld_red");
    const std::vector<uint8_t> record = SaveRecord(TestWorld("wrld"));
    CMapObjectTypes loaded;
    // The new collection has no base_tree, so the added palette has nowhere to go. That is not an
    // error: the load succeeds, creates no type and raises no halt.
    EXPECT_EQ(LoadRecord(loaded, record), 1);
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(MapObjectTypes, BadKindByteEndsTheRecordWithFailure)
{
    Add(kKindLever, "wrld_lever");
    Add(kKindTree, "wrld_tree");
    std::vector<uint8_t> record = SaveRecord(TestWorld("wrld"));
    // The second type's kind byte follows the first type: find it by its id.
    const std::string second = "wrld_tree";
    size_t nAt = 0;
    for (size_t i = 0; i + second.size() < record.size(); ++i)
    {
        // The kind byte stands directly before the id, so a match at i puts it at i - 1. Each id
        // is followed by its zero byte, so the strict bound in the loop cannot miss one at the
        // end.
        if (std::string(record.begin() + i, record.begin() + i + second.size()) == second)
        {
            nAt = i - 1;
            break;
        }
    }
    ASSERT_EQ(record[nAt], kKindTree);
    for (uint8_t nKind : {uint8_t(0), uint8_t(44), uint8_t(255)})
    {
        record[nAt] = nKind;
        CMapObjectTypes loaded;
        // CreateType halts on a kind out of range, but no halt is allowed here, so Load has to
        // check the byte itself before it creates a type. It then fails, and types already read
        // stay in the collection.
        EXPECT_EQ(LoadRecord(loaded, record), 0) << int(nKind);
        ASSERT_EQ(loaded.GetCount(), 1) << "the type before the damage stays";
        EXPECT_STREQ(loaded.GetAt(0)->GetId().GetName(), "wrld_lever");
    }
    EXPECT_EQ(DebugHaltCount(), 0);
}

TEST_F(MapObjectTypes, MissingOrCutRecordsFail)
{
    CMapObjectType* pDoor = Add(kKindDoor, "wrld_door");
    pDoor->SetPictureName(1, "wrld_door_inner");
    pDoor->m_pName = StrDup("Door");
    pDoor->AddName("");
    pDoor->AddName("wrld_iron");
    Add(kKindTree, "base_tree")->AddName("wrld_red");
    const std::vector<uint8_t> record = SaveRecord(TestWorld("wrld"));
    // Each possible cut, from an empty record to one byte short, has to fail. The 0xFF filler
    // matters here too: the record ends in a zero byte, and a zero borrowed from the file would
    // make the shortest cut look complete.
    for (size_t nCut = 0; nCut < record.size(); ++nCut)
    {
        CMapObjectTypes loaded;
        // The tree is present in each pass, so the palette addition has a type to go to and is not
        // simply dropped as unknown.
        CMapObjectType* pTree = loaded.CreateType(kKindTree, false);
        pTree->GetId().SetName("base_tree");
        loaded.AddType(pTree);
        EXPECT_EQ(LoadRecord(loaded, std::vector<uint8_t>(record.begin(), record.begin() + nCut), 124, true),
                  0)
            << nCut;
    }
    testing_support::ExpectDebugHalts(1, testing::Message() << "cuts that end before a tag");

    // No record at the counter.
    CPdbFile file;
    file.Init(&m_game);
    const std::string path = DataPath("empty.pdb");
    ASSERT_TRUE(WriteFileBytes(path, MakePdbBytes("VrLW", "VrLm", {{4000, {1}}})));
    ASSERT_EQ(file.Open(path.c_str()), 1);
    CSerializer serializer(&m_game);
    uint16_t nRecord = 4008;
    EXPECT_EQ(Types().Load(&file, nRecord, &serializer, 124), 0);
    // The counter moves past a record that does not exist, just as it does after a record that
    // fails to load.
    EXPECT_EQ(nRecord, 4009);
}

TEST_F(MapObjectTypes, UseMarksForAMap)
{
    CMapObjectType* pFire = Add(kKindAnimation, "bres_animfire");
    CMapObjectType* pOpener = Add(kKindDoorOpener, "bres_doormain");
    CMapObjectType* pTree = Add(kKindTree, "base_tree");
    pTree->m_bUsed = 1;
    // Clearing does more than set the marks to 0: the fire and the door opener come out marked as
    // used although nothing here marked them, while the tree loses its mark.
    Types().ClearUsedMarks();
    EXPECT_EQ(pFire->m_bUsed, 1);
    EXPECT_EQ(pOpener->m_bUsed, 1);
    EXPECT_EQ(pTree->m_bUsed, 0);
    Types().UnloadUnused();
    Types().LoadUsed();
    EXPECT_EQ(pTree->m_bPicturesLoaded, 0) << "the picture operations change nothing";
}

} // namespace
