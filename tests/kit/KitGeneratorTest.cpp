/*
 * Checks a generated kit of game data against the engine that is to run on it. The KitGame fixture
 * generates the kit into the test's data folder and initialises a game over it, but loads no
 * world, so a test that looks up world data first calls LoadWorlds or kit::LoadWorlds. Two tests
 * open the interface database themselves and read its records as raw bytes; the others go through
 * the game's tables and follow ids from one record to the next until they reach a picture, sound,
 * map or script. The two KitGenerator tests at the end need no game and run the generator on
 * folders of their own.
 */
#include "tools/kit/Kit.h"

#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/InterfacePictureMap.h"
#include "engine/imaging/GameFont.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/render/ViewDescriptor.h"
#include "engine/render/ViewRecords.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/Dialogue.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapCell.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectKinds.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcFaceTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/ScriptTable.h"
#include "engine/world/SkyTypeTable.h"
#include "engine/world/SoundTable.h"
#include "engine/world/SpellAnimTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "engine/world/ZaredTable.h"
#include "tests/kit/KitLayoutChecks.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using testing_support::DataFolder;
using testing_support::DataPath;
using testing_support::ReadFileBytes;

namespace
{

using kit_testing::RunKit;

// Reads two bytes, low byte first, so the bytes 0x34, 0x12 give 0x1234. An offset whose second
// byte lies past the end gives 0xFFFF, so a bad offset taken from a record ends in a failed
// expectation rather than a read outside the vector.
uint16_t Le16(const std::vector<uint8_t>& bytes, size_t nOffset)
{
    return nOffset + 1 < bytes.size() ? static_cast<uint16_t>(bytes[nOffset] | bytes[nOffset + 1] << 8)
                                      : 0xFFFF;
}

// Joins two Le16 reads, low half first. The high half is widened to uint32_t before the shift,
// because a value of 0x8000 or more moved up by 16 would not fit a signed int. A half that lies
// past the end comes out as 0xFFFF.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t nOffset)
{
    return Le16(bytes, nOffset) | uint32_t{Le16(bytes, nOffset + 2)} << 16;
}

// Copies the record out, so the result outlives both the block and the database. A record that is
// not there and one that is empty both come back as an empty vector; callers test for that before
// they look at the bytes.
std::vector<uint8_t> ReadRecord(CPdbFile& db, uint16_t nId)
{
    // The block belongs to the caller, and the smart pointer frees it on both ways out.
    std::unique_ptr<CMemBlock> pBlock(db.ReadRecord(nId));
    if (!pBlock)
        return {};
    return std::vector<uint8_t>(pBlock->GetData(), pBlock->GetData() + pBlock->GetSize());
}

// One layout of the table, read by hand from the record: the form's size and items for a device kind.
struct FormLayout
{
    // Stays false when the form, or the form for that device kind, is not in the table. The sizes
    // are then 0 and there are no items.
    bool bFound = false;
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
    // An item is five words: key, x, y, width and height.
    std::vector<std::vector<uint16_t>> items;
};

// Walks three nested tables whose offsets all count from the start of the record. The record opens
// with a count of forms and their entries; an entry leads to a list of device kinds, and an entry
// of that list leads to the layout: width, height, item count and the items. The first layout that
// fits both the form id and the kind is taken.
FormLayout FindForm(const std::vector<uint8_t>& record, uint16_t nFormId, uint16_t nKind)
{
    FormLayout layout;
    const uint16_t nForms = Le16(record, 0);
    // The found flag ends this loop, since the break below leaves just the inner one. If a
    // matching form lacks the wanted kind, the search goes on to later entries.
    for (uint16_t i = 0; i < nForms && !layout.bFound; ++i)
    {
        // An entry is four bytes, the offset first and the id second, after the two bytes of the
        // count. For entry 1 the offset is at 6 and the id at 8.
        if (Le16(record, 2 + 4u * i + 2) != nFormId)
            continue;
        const size_t nKinds = Le16(record, 2 + 4u * i);
        for (uint16_t j = 0; j < Le16(record, nKinds); ++j)
        {
            if (Le16(record, nKinds + 2 + 4u * j + 2) != nKind)
                continue;
            // The kind list has the same shape as the form list: the first entry has its layout
            // offset at nKinds + 2 and its kind at nKinds + 4.
            const size_t nLayout = Le16(record, nKinds + 2 + 4u * j);
            layout.bFound = true;
            layout.nWidth = Le16(record, nLayout);
            layout.nHeight = Le16(record, nLayout + 2);
            for (uint16_t k = 0; k < Le16(record, nLayout + 4); ++k)
            {
                // Items are ten bytes long and follow the six bytes of width, height and count.
                // The third word of item 1, its y, is therefore at nLayout + 6 + 10 + 4 = nLayout
                // + 20.
                std::vector<uint16_t> item;
                for (int n = 0; n < 5; ++n)
                    item.push_back(Le16(record, nLayout + 6 + 10u * k + 2u * n));
                layout.items.push_back(item);
            }
            break;
        }
    }
    return layout;
}

// The kit generated into the test's data folder and a game initialised over it; LoadWorlds loads the base
// worlds and the demo in the editor's order.
class KitGame : public testing::Test
{
protected:
    // The kit has to be on disk before Init reads it. A fatal failure while generating leaves
    // SetUp at once, and googletest then skips the test body. The result of Init is just stored
    // here, so a failed start is reported by the tests that check the flag.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(kit_testing::InstallGeneratedKit());
        m_bInitialised = m_game.Init(kDeviceKindEditor);
    }

    // The assertion inside returns from this method but not from the test that called it. After a
    // failed load the test body goes on, which is one reason why the lookups that follow guard
    // their pointers with assertions of their own.
    void LoadWorlds()
    {
        // The demo stands last because it builds on the others: its keep, for example, holds a
        // monster of the type base_cyclops.
        for (const char* pFile : {kit::kMusicWorldFile, kit::kSoundWorldFile, kit::kResourceWorldFile,
                                  kit::kBaseWorldFile, kit::kDemoWorldFile})
            ASSERT_EQ(testing_support::LoadWorldFile(m_game, pFile), 1) << pFile;
    }

    // The picture of the catalogue with that id: its stored width and height, or -1, -1.
    std::pair<int, int> PictureSize(const char* pId) const
    {
        // An unknown id and a picture without pixel data are treated alike. No real size equals
        // -1, so a comparison with an expected size simply fails.
        const CPicture* pPicture = m_game.m_PictureCatalog.FindPicture(pId);
        if (!pPicture || !pPicture->m_pData)
            return {-1, -1};
        return {PictureBlobWidth(pPicture->m_pData), PictureBlobHeight(pPicture->m_pData)};
    }

    // Googletest builds a new fixture object for each test, so worlds loaded or state changed in
    // one test do not reach the next.
    CGame m_game;
    bool m_bInitialised = false;
};

} // namespace

// Reads the database through a CPdbFile of its own and parses the bytes by hand, so that what the
// generator wrote is judged without the game's own reading of the layout.
TEST_F(KitGame, InterfaceDatabaseHoldsLayoutPicturesAndSounds)
{
    CPdbFile db;
    db.Init(&m_game);
    ASSERT_EQ(db.Open(kInterfaceDatabaseName), 1);

    const std::vector<uint8_t> layout = ReadRecord(db, kit::kLayoutRecord);
    ASSERT_FALSE(layout.empty());
    std::vector<uint16_t> formIds;
    // Form ids run from 1 to 53 with a gap at 48, which leaves 52 forms to look for.
    for (uint16_t nId = 1; nId <= 53; ++nId)
    {
        if (nId != 48)
            formIds.push_back(nId);
    }
    for (uint16_t nId : formIds)
    {
        // Expectations rather than assertions, so one run names all the bad forms. A form that is
        // not found also fails the width test, since its width stays 0, and a layout offset
        // outside the record gives 0xFFFF, which breaks the upper limits.
        const FormLayout form = FindForm(layout, nId, kit::kLayoutDeviceKind);
        EXPECT_TRUE(form.bFound) << "form " << nId;
        EXPECT_GT(form.nWidth, 0) << "form " << nId;
        EXPECT_LE(form.nWidth, 480) << "form " << nId;
        EXPECT_LE(form.nHeight, 320) << "form " << nId;
    }
    const FormLayout main = FindForm(layout, kit::kMainGameForm, kit::kLayoutDeviceKind);
    // Has to be an assertion because the first item is read right after it.
    ASSERT_EQ(main.items.size(), 1u);
    const std::vector<uint16_t>& view = main.items[0];
    // The view must have an area and lie inside its form: x plus width may reach the form's width
    // but not pass it, and the same goes for y plus height. The sums are made as int, so they
    // cannot wrap round at 65536.
    EXPECT_EQ(view[0], kit::kViewItemKey);
    EXPECT_GT(view[3], 0);
    EXPECT_GT(view[4], 0);
    EXPECT_LE(view[1] + view[3], main.nWidth);
    EXPECT_LE(view[2] + view[4], main.nHeight);
    // The table serves the main form for the kit's own device kind and not for kind 2, so a lookup
    // with the wrong kind must come back empty.
    EXPECT_FALSE(FindForm(layout, kit::kMainGameForm, 2).bFound);

    // The form background and one picture per slot of the map, 448 slots in all, each drawable and each
    // different from every other.
    std::vector<uint16_t> records{kit::kFormBackgroundRecord};
    // A run maps consecutive slots to consecutive records. If a run had slots 10 to 12 and first
    // record 500, slot 12 would give 500 + 12 - 10 = 502.
    for (const InterfacePictureRun& range : kInterfacePictureRuns)
    {
        for (int nSlot = range.nFirstSlot; nSlot <= range.nLastSlot; ++nSlot)
            records.push_back(static_cast<uint16_t>(range.nFirstRecord + nSlot - range.nFirstSlot));
    }
    // One background and 448 slot pictures. A run that is lengthened, shortened or dropped shows
    // here before the pictures are read.
    EXPECT_EQ(records.size(), 449u);
    // Holds whole pictures by content. Equal ones collapse into one element, so the set is as
    // large as the record list just when no two pictures are the same and no record is listed
    // twice.
    std::set<std::vector<uint8_t>> pictures;
    for (uint16_t nRecord : records)
    {
        const std::vector<uint8_t> picture = ReadRecord(db, nRecord);
        // Comes before the picture check, because an empty vector may have no data pointer to hand
        // over.
        ASSERT_FALSE(picture.empty()) << nRecord;
        EXPECT_TRUE(CheckPictureBlob(picture.data(), static_cast<uint32_t>(picture.size()))) << nRecord;
        pictures.insert(picture);
    }
    EXPECT_EQ(pictures.size(), records.size());
    // The main menu's four pictures, which it loads itself into slots 424-427.
    for (uint16_t nRecord = 3080; nRecord <= 3083; ++nRecord)
    {
        // These four are checked for presence and form alone; they do not take part in the
        // comparison for duplicates.
        const std::vector<uint8_t> picture = ReadRecord(db, nRecord);
        ASSERT_FALSE(picture.empty()) << nRecord;
        EXPECT_TRUE(CheckPictureBlob(picture.data(), static_cast<uint32_t>(picture.size()))) << nRecord;
    }

    // The offsets are those of the plain 44-byte WAV header: the RIFF size at 4, the format code
    // at 20 and the size of the samples at 40. The RIFF size leaves out the eight bytes of its own
    // chunk head, so it equals the sample size plus 44 - 8 = 36.
    for (uint16_t nRecord : kit::kUiSoundRecords)
    {
        const std::vector<uint8_t> wav = ReadRecord(db, nRecord);
        // The header must be complete before the ranges below are taken from it, since iterators
        // past the end are not caught.
        ASSERT_GE(wav.size(), 44u) << nRecord;
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le16(wav, 20), 1) << "PCM";
        // The database pads each record by a few bytes.
        EXPECT_EQ(Le32(wav, 4), Le32(wav, 40) + 36);
        // The two limits allow up to seven bytes of padding. With 1000 bytes of samples the sound
        // is 1044 bytes long, and the record may have 1044 to 1051.
        EXPECT_LE(Le32(wav, 40) + 44, wav.size());
        EXPECT_GT(Le32(wav, 40) + 44 + 8, wav.size());
    }
}

// A strip holds the glyphs of one face side by side, and the glyph table says which columns belong
// to which code. The test makes sure that ink lies where the table points and nowhere that a blank
// code would show it.
TEST_F(KitGame, FontStripsAgreeWithTheGlyphTables)
{
    CPdbFile db;
    db.Init(&m_game);
    ASSERT_EQ(db.Open(kInterfaceDatabaseName), 1);
    for (uint16_t nRecord :
         {kFontStripSmall, kFontStripTitle, kFontStripMedium, kFontStripLarge, kFontStripHuge})
    {
        const CGlyphTable* pTable = FindGlyphTable(nRecord);
        ASSERT_NE(pTable, nullptr);
        const std::vector<uint8_t> strip = ReadRecord(db, nRecord);
        // The accessors below take the header at its word, so the blob is checked first.
        ASSERT_TRUE(CheckPictureBlob(strip.data(), static_cast<uint32_t>(strip.size()))) << nRecord;
        // Type 0 is read here as one byte per pixel, row after row, with any value but 0 counting
        // as ink.
        ASSERT_EQ(PictureBlobType(strip.data()), 0) << nRecord;
        const int nWidth = PictureBlobWidth(strip.data());
        const int nHeight = PictureBlobHeight(strip.data());
        EXPECT_EQ(nHeight, pTable->m_nHeight) << nRecord;
        const uint8_t* pPixels = PictureBlobPixels(strip.data());
        // Counts the inked pixels in columns nFrom up to but not including nTo, over the full
        // height. The limit at nWidth matters: a column past the right edge would be fetched from
        // the start of the next row, or from beyond the pixels on the last one.
        auto inkIn = [&](int nFrom, int nTo)
        {
            int nInk = 0;
            for (int y = 0; y < nHeight; ++y)
            {
                for (int x = nFrom; x < nTo && x < nWidth; ++x)
                    nInk += pPixels[y * nWidth + x] != 0;
            }
            return nInk;
        };
        // Codes without an entry show the first five columns: they stay empty.
        EXPECT_EQ(inkIn(kMissingGlyphStartX, kMissingGlyphEndX), 0) << nRecord;
        // The entries need not be in order from left to right, so the largest end column is
        // gathered over all of them and compared with the strip's width after the loop.
        int nRightmost = 0;
        for (int i = 0; i < pTable->m_nCount; ++i)
        {
            const CGlyphEntry& entry = pTable->m_pEntries[i];
            nRightmost = std::max<int>(nRightmost, entry.m_nEndX);
            // Code 11 is the spacer between a label and its number in the game's texts.
            const bool bBlank = entry.m_nCode == ' ' || entry.m_nCode == 11 || entry.m_nCode == 141 ||
                                entry.m_nCode == 143 || entry.m_nCode == 157;
            // The end column is exclusive, so neighbouring glyphs may share a border: one that
            // ends at 9 and one that starts at 9 do not count each other's ink.
            const int nInk = inkIn(entry.m_nStartX, entry.m_nEndX);
            if (bBlank)
                EXPECT_EQ(nInk, 0) << nRecord << " code " << int{entry.m_nCode};
            else
                EXPECT_GT(nInk, 0) << nRecord << " code " << int{entry.m_nCode};
        }
        // The strip ends exactly where its last glyph does. A wider strip would have columns that
        // no code shows, a narrower one would cut a glyph off.
        EXPECT_EQ(nWidth, nRightmost) << nRecord;
        // The bullet items' glyph 148 is a bullet, its ink around the middle row, not a quote mark at the
        // top.
        for (int i = 0; i < pTable->m_nCount; ++i)
        {
            const CGlyphEntry& entry = pTable->m_pEntries[i];
            if (entry.m_nCode != 148)
                continue;
            // The ink and the sum of its rows give the mean row, which tells where the glyph sits
            // whatever its shape.
            int nInk = 0;
            int nRowSum = 0;
            for (int y = 0; y < nHeight; ++y)
            {
                for (int x = entry.m_nStartX; x < entry.m_nEndX; ++x)
                {
                    if (pPixels[y * nWidth + x] != 0)
                    {
                        ++nInk;
                        nRowSum += y;
                    }
                }
            }
            // Also guards the divisions below.
            ASSERT_GT(nInk, 0) << nRecord;
            // The mean row must lie strictly inside the middle third. At a height of 12 the limits
            // are 4 and 8, so rows 5 to 7 pass, while a mark at the top with a mean row of 2
            // fails.
            EXPECT_GT(nRowSum / nInk, nHeight / 3) << nRecord;
            EXPECT_LT(nRowSum / nInk, nHeight * 2 / 3) << nRecord;
        }
    }
}

// Looks at what Init alone has filled in; no world is loaded here.
TEST_F(KitGame, GameInitialisesOnTheKitWithEveryInterfaceRecord)
{
    EXPECT_TRUE(m_bInitialised) << m_game.GetInitError();
    EXPECT_STREQ(m_game.GetInitError(), "");
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    EXPECT_NE(m_game.m_pLayoutRecord, nullptr);
    EXPECT_NE(m_game.m_pFormBackground, nullptr);
    // Slots that belong to no run are left out, as the table makes no promise about them.
    for (const InterfacePictureRun& range : kInterfacePictureRuns)
    {
        for (int nSlot = range.nFirstSlot; nSlot <= range.nLastSlot; ++nSlot)
            EXPECT_NE(m_game.m_apUiPictures[nSlot], nullptr) << "slot " << nSlot;
    }
    for (const CWavSound* pSound : m_game.m_apUiSounds)
        EXPECT_NE(pSound, nullptr);
    ASSERT_NE(m_game.m_pGameFont, nullptr);
    // A face can exist without its strip, so both are checked.
    for (int nFace = 0; nFace < CGameFont::kFaceCount; ++nFace)
    {
        const CFontFace* pFace = m_game.m_pGameFont->GetFace(nFace);
        ASSERT_NE(pFace, nullptr);
        EXPECT_NE(pFace->GetStrip(), nullptr) << "face " << nFace;
    }
}

// Looks up by name the records that the base worlds must supply. The tables for types, pictures,
// sounds and faces belong to the game and not to a world, so an id is found there whichever of the
// loaded worlds brought it.
TEST_F(KitGame, BaseWorldsAndDemoLoadWithEveryNamedRecord)
{
    LoadWorlds();
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    for (const char* pId : {"bmus", "bsnd", "bres", "base", "demo"})
        EXPECT_NE(m_game.m_WorldList.FindWorld(pId), nullptr) << pId;

    // Map object types: water, textures and texture animations with palettes, the door openers, fire.
    const CMapObjectTypes& types = m_game.m_MapObjectTypes;
    for (const char* pId : {"base_water", "bres_water"})
    {
        const CMapObjectType* pWater = types.FindType(pId);
        ASSERT_NE(pWater, nullptr) << pId;
        EXPECT_EQ(pWater->m_nKind, kKindTexture) << pId;
    }
    // These three ask for a property and not for an id: a single type that has it, anywhere in the
    // table, is enough.
    bool bWideTexture = false;
    bool bTexturePalettes = false;
    bool bAnimationPalettes = false;
    for (int i = 0; i < types.GetCount(); ++i)
    {
        const CMapObjectType* pType = types.GetAt(i);
        // A type whose picture is missing gives a width of -1 and so does not count as wide.
        if (pType->m_nKind == kKindTexture && PictureSize(pType->GetPictureName(0)).first == 256)
            bWideTexture = true;
        // The second name of a type may be that of a palette, and the catalogue decides whether it
        // is. The count is tested first because a type with one name has nothing at index 1.
        if (pType->GetCount() > 1 && m_game.m_PictureCatalog.FindPalette(pType->GetName(1)))
        {
            // Adding with |= keeps an earlier find when a later type does not match.
            bTexturePalettes |= pType->m_nKind == kKindTexture;
            bAnimationPalettes |= pType->m_nKind == kKindTextureAnim;
        }
    }
    EXPECT_TRUE(bWideTexture);
    EXPECT_TRUE(bTexturePalettes);
    EXPECT_TRUE(bAnimationPalettes);
    const CMapObjectType* pOpeners = types.FindType("bres_doormain");
    ASSERT_NE(pOpeners, nullptr);
    EXPECT_EQ(pOpeners->m_nKind, kKindDoorOpener);
    // The opener has three picture slots to fill, and one missing picture is enough to fail.
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pOpeners->GetPictureName(nSlot)), nullptr) << nSlot;
    EXPECT_NE(types.FindType("bres_animfire"), nullptr);

    // Creatures, faces, greetings, sky, quest and the fallback maps of saved games.
    const CBaseMonsterType* pCyclops = m_game.m_MonsterTypeTable.FindBaseMonsterType("bres_cyclops");
    ASSERT_NE(pCyclops, nullptr);
    EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pCyclops->GetFacePicture()), nullptr);
    for (const char* pId : {"bres_headunknown", "bres_head34"})
        EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pId), nullptr) << pId;
    EXPECT_NE(m_game.m_npcFaces.FindById("bres_head34"), nullptr);
    // The new player's first face is a player face with its picture.
    const CNpcFace* pStartFace = m_game.m_npcFaces.FindById("bres_head00_raceetherim");
    ASSERT_NE(pStartFace, nullptr);
    EXPECT_EQ(pStartFace->m_bPlayerFace, 1);
    EXPECT_NE(m_game.m_PictureCatalog.FindPicture("bres_head00_raceetherim"), nullptr);
    EXPECT_NE(m_game.m_dialogue.FindGreetingList("bres_monster"), nullptr);
    EXPECT_NE(m_game.m_skyTypes.FindById("bres_sky-thunder"), nullptr);
    // Also covers a missing picture, which would compare as -1, -1.
    EXPECT_EQ(PictureSize("bres_sky-thunder"), std::make_pair(760, 110));
    EXPECT_NE(m_game.m_quests.FindById("base_main"), nullptr);
    CWorld* pBase = m_game.m_WorldList.FindWorld("base");
    ASSERT_NE(pBase, nullptr);
    // The check goes both ways: the map gives its grid position, and that position must lead back
    // to the same map. It would fail if two maps claimed one position or if the map lay outside
    // the grid.
    for (const char* pId : {"base_s0403", "base_s0609", "base_s0804"})
    {
        const CMapArea* pMap = pBase->FindMap(pId);
        ASSERT_NE(pMap, nullptr) << pId;
        int x = -1;
        int y = -1;
        EXPECT_TRUE(pBase->GetMapGridPos(pMap, x, y)) << pId;
        EXPECT_EQ(pBase->FindSurfaceMap(x, y), pMap) << pId;
    }

    // Unspoiled food and water, and a home-made potion.
    bool bFood = false;
    bool bWater = false;
    bool bHomemade = false;
    for (int i = 0; i < m_game.m_ItemTypeTable.GetItemTypeCount(); ++i)
    {
        const CItemType* pItem = m_game.m_ItemTypeTable.GetItemTypeAt(i);
        // Bit 8 of the flags marks the items that do not count as unspoiled. For food and water in
        // category 14 the subtype tells the two apart, 1 for food and 2 for water. In category 8
        // it is bit 1 that marks the home-made ones.
        const bool bUnspoiled = !(pItem->m_nFlags & 8);
        bFood |= pItem->m_nCategory == 14 && pItem->m_nSubtype == 1 && bUnspoiled;
        bWater |= pItem->m_nCategory == 14 && pItem->m_nSubtype == 2 && bUnspoiled;
        bHomemade |= pItem->m_nCategory == 8 && (pItem->m_nFlags & 1);
    }
    EXPECT_TRUE(bFood);
    EXPECT_TRUE(bWater);
    EXPECT_TRUE(bHomemade);

    // Sounds the engine plays by name, and music.
    for (const char* pId : {"bsnd_click",           "bsnd_clicks",         "bsnd_trap",
                            "bsnd_trapback",        "bsnd_fire",           "bsnd_cdooropen",
                            "bsnd_cdoorclose",      "bsnd_cdoorclosed",    "bsnd_ddoorlocked",
                            "bsnd_switchlargeon",   "bsnd_switchlargeoff", "bsnd_switchsecreton",
                            "bsnd_switchsecretoff", "bsnd_switchflooron",  "bsnd_switchflooroff",
                            "bsnd_newlevel",        "bsnd_loselevel",      "bsnd_ambientman4",
                            "bsnd_bagclose",        "bsnd_rain",           "bsnd_rainheavy",
                            "bsnd_tearflower"})
    {
        const CWavSound* pSound = m_game.m_sounds.FindWavSound(pId);
        ASSERT_NE(pSound, nullptr) << pId;
        // A plain WAV header takes 44 bytes, so a larger size means that there are samples behind
        // it.
        EXPECT_GT(pSound->GetDataSize(), 44) << pId;
    }
    // A piece of music does not carry its samples: it names a bank by id, which has to be found
    // separately and must hold sample data.
    const CModMusic* pMusic = m_game.m_sounds.FindModMusic("bmus_main");
    ASSERT_NE(pMusic, nullptr);
    EXPECT_EQ(pMusic->GetChannelCount(), 4);
    EXPECT_GT(pMusic->GetPatternCount(), 0);
    const CModBase* pBank = m_game.m_sounds.FindModBase(pMusic->m_ModBaseId.GetString());
    ASSERT_NE(pBank, nullptr);
    EXPECT_GT(pBank->GetSampleBytes(), 0u);
}

// Checks that the demo's objects, cells, piles and monsters refer to each other correctly, and
// then runs the lever's script, the one step here that changes the world.
TEST_F(KitGame, DemoKeepHoldsEveryKindOfThingAndTheLeverOpensTheDoor)
{
    LoadWorlds();
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    const CMapArea* pKeep = pDemo->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    EXPECT_NE(pKeep->m_pFloorType, nullptr);
    EXPECT_NE(pKeep->m_pCeilingType, nullptr);

    // Each object stands where a type of its kind is placed: in the block or on a wall face.
    struct Case
    {
        const char* pId;
        int nKind;
    };
    for (const Case& c : {Case{"demo_door", kKindDoor}, Case{"demo_trap", kKindTrap},
                          Case{"demo_lever", kKindLever}, Case{"demo_chest", kKindContainer}})
    {
        // Filled in by the search with the map on which the object was found. The search covers
        // the whole world, so the comparison with the keep is what proves the place.
        CMapArea* pMap = nullptr;
        CMapObject* pObject = pDemo->FindMapObject(c.pId, pMap);
        ASSERT_NE(pObject, nullptr) << c.pId;
        EXPECT_EQ(pMap, pKeep) << c.pId;
        const CMapCell* pCell = pKeep->GetCell(pObject->m_nX, pObject->m_nY);
        ASSERT_NE(pCell, nullptr) << c.pId;
        // The cell must agree with the object twice: by the kind of type standing there and by the
        // object's number. A door type without its object, or an object whose cell shows something
        // else, does not pass.
        bool bPlaced = pCell->GetBlock() && pCell->GetBlock()->m_nKind == c.nKind &&
                       pCell->m_nBlockObject == pObject->m_nId;
        // A type on a wall face is linked through that face's own entry, so kind and number are
        // compared for the same side.
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            bPlaced |= pCell->GetWall(nSide) && pCell->GetWall(nSide)->m_nKind == c.nKind &&
                       pCell->m_faceObjects[nSide] == pObject->m_nId;
        }
        EXPECT_TRUE(bPlaced) << c.pId;
    }
    // Shared by all the lookups that follow and overwritten by each, so it tells about the latest
    // one alone.
    CMapArea* pMap = nullptr;
    const CMapObject* pChest = pDemo->FindMapObject("demo_chest", pMap);
    ASSERT_NE(pChest, nullptr);
    // An object holds the number of its pile and not the pile itself; the number is resolved on
    // the map that holds both.
    const CItemPile* pPile = pKeep->FindItemPile(pChest->m_nItemPile);
    ASSERT_NE(pPile, nullptr);
    EXPECT_EQ(pPile->GetEntryCount(), 4);

    // A monster to fight and a keeper to talk to. The cyclops has an object of its own that keeps its death,
    // visible so that the monster shows.
    EXPECT_GE(pKeep->m_Monsters.GetCount(), 2);
    const CMapObject* pCyclopsObject = pDemo->FindMapObject("demo_cyclops", pMap);
    ASSERT_NE(pCyclopsObject, nullptr);
    EXPECT_EQ(pMap, pKeep);
    EXPECT_NE(pCyclopsObject->m_nFlags & kObjectClassMonster, 0);
    EXPECT_NE(pCyclopsObject->m_nFlags & kObjectVisible, 0);
    // A monster refers to its object by number. The search goes through the keep's monsters and
    // wants one that has both the right number and the right type; the type pointer is tested
    // before its id is read.
    bool bLinked = false;
    for (int i = 0; i < pKeep->m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = pKeep->m_Monsters.GetAt(i);
        bLinked |= pMonster->m_nLinkedObject == pCyclopsObject->m_nId && pMonster->m_pType &&
                   std::string(pMonster->m_pType->GetId().GetName()) == "base_cyclops";
    }
    EXPECT_TRUE(bLinked);
    // The way to the conversation has three steps: the creature type names an NPC type by id, the
    // NPC type is looked up in its own table, and the dialogue hangs on that.
    const CMonsterType* pKeeper = m_game.m_MonsterTypeTable.FindMonsterType("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);
    const CNpcType* pNpc = m_game.m_npcTypes.FindById(pKeeper->GetNpcTypeId());
    ASSERT_NE(pNpc, nullptr);
    ASSERT_NE(pNpc->GetDialogue(), nullptr);
    EXPECT_GE(pNpc->GetDialogue()->GetGreetingListCount(), 1);
    EXPECT_GE(pNpc->GetDialogue()->GetTopicListCount(), 1);

    // The lever's script unlocks and opens the door.
    CMapObject* pLever = pDemo->FindMapObject("demo_lever", pMap);
    ASSERT_NE(pLever, nullptr);
    ASSERT_NE(pLever->GetScript(), nullptr);
    CMapObject* pDoor = pDemo->FindMapObject("demo_door", pMap);
    ASSERT_NE(pDoor, nullptr);
    // The bits 0x03C0 of the state hold the lock, and any of them being set counts as locked.
    // Being closed is kept apart, in the object's flags. Checking both before the script runs
    // proves that the change seen afterwards is the script's doing.
    EXPECT_NE(pDoor->m_nState & 0x03C0, 0) << "locked";
    EXPECT_NE(pDoor->m_nFlags & kObjectOff, 0) << "closed";
    // The script runs with the demo as the current world. The checks up to the reset are
    // expectations, which do not leave the test, so the pointer is put back even when one of them
    // fails.
    m_game.m_pCurrentWorld = pDemo;
    EXPECT_EQ(m_game.m_scripts.RunScript(pLever->GetScript()), 1);
    EXPECT_EQ(pDoor->m_nState & 0x03C0, 0) << "unlocked";
    // Two results are accepted: the door is open already, or it still counts as closed but has
    // begun to move.
    EXPECT_TRUE(!(pDoor->m_nFlags & kObjectOff) || (pDoor->m_nFlags & kObjectMoving)) << "opening";
    m_game.m_pCurrentWorld = nullptr;
}

namespace
{

// Whether a pixel of a stored PAL picture has the key colour.
bool IsClearPixel(const uint8_t* pData, int x, int y)
{
    // A pixel is one byte that selects a palette entry. The caller must make sure that the picture
    // is of the palette kind and that x and y lie inside it, because nothing is checked here.
    const uint8_t nIndex = PictureBlobPixels(pData)[y * PictureBlobWidth(pData) + x];
    // Palette entries take two bytes, low byte first, so index 3 is read from bytes 6 and 7.
    const uint8_t* pColour = PictureBlobPalette(pData) + 2 * nIndex;
    return (pColour[0] | pColour[1] << 8) == 0xFFFF;
}

} // namespace

// The two cases mirror each other, the arrival map of one being the starting map of the other, so
// the way is checked down and back up.
TEST_F(KitGame, StairsLeadBetweenTheKeepAndTheCellarOntoArrivalMarkers)
{
    LoadWorlds();
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    struct Case
    {
        const char* pStairs;
        const char* pMap;
        bool bDown;
        const char* pArrivalMap;
    };
    for (const Case& c : {Case{"demo_keepstairs", "demo_keep", true, "demo_cellar"},
                          Case{"demo_cellarstairs", "demo_cellar", false, "demo_keep"}})
    {
        CMapArea* pMap = nullptr;
        const CMapObject* pStairs = pDemo->FindMapObject(c.pStairs, pMap);
        ASSERT_NE(pStairs, nullptr) << c.pStairs;
        ASSERT_NE(pMap, nullptr) << c.pStairs;
        EXPECT_STREQ(pMap->GetId().GetName(), c.pMap);
        const CMapCell* pCell = pMap->GetCell(pStairs->m_nX, pStairs->m_nY);
        ASSERT_NE(pCell, nullptr) << c.pStairs;
        ASSERT_NE(pCell->GetBlock(), nullptr) << c.pStairs;
        EXPECT_EQ(pCell->GetBlock()->m_nKind, kKindStair) << c.pStairs;
        EXPECT_EQ(pCell->m_nBlockObject, pStairs->m_nId) << c.pStairs;
        // Bit 0 of the state is the direction, set for stairs that lead down. It is compared as a
        // bool because the other bits may have any value.
        EXPECT_EQ((pStairs->m_nState & 1) != 0, c.bDown) << c.pStairs;
        // Every picture slot of the stairs is in the catalogue: frame, up and down.
        for (int nSlot = 0; nSlot < 3; ++nSlot)
            EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pCell->GetBlock()->GetPictureName(nSlot)), nullptr)
                << c.pStairs << " slot " << nSlot;

        // The target is a position marker on the other map, in front of that map's own stairs (to their
        // east), turning the party east: away from the stairs it came by.
        ASSERT_NE(pStairs->GetTarget(), nullptr) << c.pStairs;
        // Kept apart from the map of the stairs. The marker is looked for in the whole world, so
        // its map has to be checked by name to prove that the stairs change maps.
        CMapArea* pArrivalMap = nullptr;
        const CMapObject* pArrival = pDemo->FindMapObject(pStairs->GetTarget(), pArrivalMap);
        ASSERT_NE(pArrival, nullptr) << c.pStairs;
        EXPECT_STREQ(pArrivalMap->GetId().GetName(), c.pArrivalMap);
        const CMapCell* pArrivalCell = pArrivalMap->GetCell(pArrival->m_nX, pArrival->m_nY);
        ASSERT_NE(pArrivalCell, nullptr) << c.pStairs;
        ASSERT_NE(pArrivalCell->GetBlock(), nullptr) << c.pStairs;
        EXPECT_EQ(pArrivalCell->GetBlock()->m_nKind, kKindPosition) << c.pStairs;
        EXPECT_EQ(pArrivalCell->m_nBlockObject, pArrival->m_nId) << c.pStairs;
        // The low three bits of the option are the direction to turn to, with 2 for east; the mask
        // drops the bits above them.
        EXPECT_EQ(pArrivalCell->m_nBlockOption & 7, 2) << c.pStairs;
        // x grows towards the east, so x - 1 is the cell behind a party that faces east and x + 1
        // the one it would step into.
        const CMapCell* pBehind = pArrivalMap->GetCell(pArrival->m_nX - 1, pArrival->m_nY);
        ASSERT_NE(pBehind, nullptr);
        ASSERT_NE(pBehind->GetBlock(), nullptr) << c.pStairs;
        EXPECT_EQ(pBehind->GetBlock()->m_nKind, kKindStair) << c.pStairs;
        const CMapCell* pAhead = pArrivalMap->GetCell(pArrival->m_nX + 1, pArrival->m_nY);
        ASSERT_NE(pAhead, nullptr);
        EXPECT_EQ(pAhead->GetBlock(), nullptr) << c.pStairs << ": the way on is open";
    }
}

// The keeper in room A talks and keeps a shop: his object links his NPC type and a stock pile, and every
// restocking fills the pile with exactly one loaf, the only comestible of his quality.
TEST_F(KitGame, KeeperTalksAndRestocksOneLoafOnEveryVisit)
{
    LoadWorlds();
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    m_game.m_pCurrentWorld = pDemo;
    // Done after the last world is in, so that the index can take in the demo's own item types as
    // well.
    m_game.m_ItemTypeTable.BuildCategoryIndex();
    CNpcType* pKeeper = m_game.m_npcTypes.FindById("demo_keeper");
    ASSERT_NE(pKeeper, nullptr);
    // Compared as a whole and not bit by bit, so a further service besides the shop would fail.
    EXPECT_EQ(pKeeper->GetServices(), kNpcServiceShop);
    const CDialogue* pDialogue = pKeeper->GetDialogue();
    ASSERT_NE(pDialogue, nullptr);
    EXPECT_EQ(pDialogue->GetGreetingListCount(), 1);
    ASSERT_EQ(pDialogue->GetTopicListCount(), 1);
    EXPECT_STREQ(pDialogue->GetTopicList(0)->GetTitle(), "Chest");

    CMapArea* pMap = nullptr;
    CMapObject* pShop = pDemo->FindMapObject("demo_keepershop", pMap);
    ASSERT_NE(pShop, nullptr);
    ASSERT_NE(pMap, nullptr);
    EXPECT_STREQ(pShop->GetTarget(), "demo_keeper");
    // The keeper standing at (11, 11) is the creature that the object speaks for.
    const CMonsterInstance* pMonster = nullptr;
    // Finds the creature from the object's side, by the number that links them. If no monster has
    // that number the pointer stays null and the assertion below stops the test.
    for (int i = 0; i < pMap->m_Monsters.GetCount(); ++i)
    {
        if (pMap->m_Monsters.GetAt(i)->m_nLinkedObject == pShop->m_nId)
            pMonster = pMap->m_Monsters.GetAt(i);
    }
    ASSERT_NE(pMonster, nullptr);
    EXPECT_EQ(pMonster->m_nX, 11);
    EXPECT_EQ(pMonster->m_nY, 11);
    // A hostile keeper would take the party's use key as an attack, not a talk.
    EXPECT_FALSE(pMonster->IsHostile());
    // Number 0 means that the object has no pile, and there would be nothing to restock.
    ASSERT_NE(pShop->m_nItemPile, 0);
    const CItemType* pLoaf = m_game.m_ItemTypeTable.FindItemType("demo_loaf");
    ASSERT_NE(pLoaf, nullptr);
    EXPECT_EQ(pLoaf->m_nCategory, 14);
    // One visit would not tell replacing from adding. If a restocking left the old loaf in place,
    // the second round would find two.
    for (int nVisit = 0; nVisit < 3; ++nVisit)
    {
        pKeeper->RestockShop(pMap, pShop);
        // Looked up again on each round instead of being kept, so the check does not depend on the
        // pile staying the same object when it is refilled.
        const CItemPile* pStock = pMap->FindItemPile(pShop->m_nItemPile);
        ASSERT_NE(pStock, nullptr);
        ASSERT_EQ(pStock->GetItemCount(), 1) << "visit " << nVisit;
        // Item types are compared by address: the stock must refer to the very entry of the table.
        EXPECT_EQ(pStock->GetItem(0)->m_pType, pLoaf);
        // A loaf costs its two gold, nothing for enchantments it cannot hold.
        EXPECT_EQ(pLoaf->GetValue(pStock->GetItem(0)), 2u);
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// The keeper is a man, not a second cyclops: his body is a person's, drawn in pictures of its own that the
// catalogue holds.
TEST_F(KitGame, KeeperHasTheBodyOfAManNotTheCyclopsBody)
{
    LoadWorlds();
    const CMonsterTypeTable& types = m_game.m_MonsterTypeTable;
    const CMonsterType* pKeeper = types.FindMonsterType("demo_keeper");
    const CMonsterType* pCyclops = types.FindMonsterType("base_cyclops");
    ASSERT_NE(pKeeper, nullptr);
    ASSERT_NE(pCyclops, nullptr);
    // The creature type names its body by id, and the pictures belong to the body. Two creature
    // types could therefore share all their looks, which is what the comparison below rules out.
    const CBaseMonsterType* pBody = types.FindBaseMonsterType(pKeeper->GetBaseTypeId());
    const CBaseMonsterType* pCyclopsBody = types.FindBaseMonsterType(pCyclops->GetBaseTypeId());
    ASSERT_NE(pBody, nullptr) << pKeeper->GetBaseTypeId();
    ASSERT_NE(pCyclopsBody, nullptr);
    EXPECT_EQ(pBody->m_nKind, kit::kMonsterKindHumanoid);
    EXPECT_EQ(pKeeper->m_nKind, kit::kMonsterKindHumanoid);
    // An assertion, because the loop reads exactly that many slots from both bodies.
    ASSERT_EQ(pBody->GetSlotCount(), kMonsterFrameSlots);
    for (int nSlot = 0; nSlot < kMonsterFrameSlots; ++nSlot)
    {
        const char* pPicture = pBody->GetPictureSlot(nSlot);
        ASSERT_NE(pPicture, nullptr) << "slot " << nSlot;
        EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pPicture), nullptr) << pPicture;
        // Compares the names slot by slot, so one frame borrowed from the cyclops is enough to
        // fail.
        EXPECT_STRNE(pPicture, pCyclopsBody->GetPictureSlot(nSlot)) << "slot " << nSlot;
    }
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

// Follows one chain from end to end: the chest's pile, the item type of an entry, its effect, the
// spell that the effect names, and the spell's animations and sound. A broken link stops the test
// at the step where it occurs.
TEST_F(KitGame, ChestHoldsAScrollWhoseSpellHasItsAnimation)
{
    LoadWorlds();
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    CMapArea* pMap = nullptr;
    const CMapObject* pChest = pDemo->FindMapObject("demo_chest", pMap);
    ASSERT_NE(pChest, nullptr);
    const CItemPile* pPile = pMap->FindItemPile(pChest->m_nItemPile);
    ASSERT_NE(pPile, nullptr);
    const CItemType* pScroll = nullptr;
    for (int i = 0; i < pPile->GetEntryCount(); ++i)
    {
        const CItemType* pType = m_game.m_ItemTypeTable.FindItemType(pPile->GetEntry(i)->GetItemType());
        ASSERT_NE(pType, nullptr) << pPile->GetEntry(i)->GetItemType();
        // A scroll is recognised by category and subtype together, since other magic items share
        // the category.
        if (pType->m_nCategory == kItemCategoryMagic && pType->m_nSubtype == 1)
            pScroll = pType;
    }
    ASSERT_NE(pScroll, nullptr) << "no scroll in the chest";
    ASSERT_NE(pScroll->m_pEffects, nullptr);
    ASSERT_GE(pScroll->m_pEffects->GetCount(), 1);
    // The cast must be the scroll's first effect. Its argument is the id of the spell.
    const CEffect* pCast = pScroll->m_pEffects->GetAt(0);
    EXPECT_EQ(pCast->m_nKind, kEffectCastSpell);
    EXPECT_GT(pCast->m_nMagnitudePerLevel, 0) << "the power of the cast";
    const CSpell* pSpell = m_game.m_spells.FindById(pCast->GetArgument());
    ASSERT_NE(pSpell, nullptr) << pCast->GetArgument();
    EXPECT_GE(pSpell->GetEffectCount(), 1);
    // One offensive effect among the spell's effects is enough.
    EXPECT_TRUE(pSpell->HasEffect([](const CEffect& effect) { return effect.IsOffensive(); }));
    for (const char* pAnimId : {pSpell->m_pMoveAnim, pSpell->m_pTargetAnim})
    {
        ASSERT_NE(pAnimId, nullptr);
        const CSpellAnim* pAnim = m_game.m_spellAnims.FindById(pAnimId);
        ASSERT_NE(pAnim, nullptr) << pAnimId;
        // A single frame would be a still picture, so at least two are wanted, and the loop then
        // looks up all of them.
        ASSERT_GT(pAnim->GetFrameCount(), 1) << pAnimId;
        for (int i = 0; i < pAnim->GetFrameCount(); ++i)
            EXPECT_NE(m_game.m_PictureCatalog.FindPicture(pAnim->GetFrame(i)), nullptr) << pAnim->GetFrame(i);
    }
    EXPECT_NE(m_game.m_sounds.FindWavSound(pSpell->m_pMoveSound), nullptr);
}

TEST_F(KitGame, DoorFitsItsWallOpeningAndBringsItsLeaves)
{
    LoadWorlds();
    const CMapObjectTypes& types = m_game.m_MapObjectTypes;
    const CMapObjectType* pDoor = types.FindType("bres_door");
    ASSERT_NE(pDoor, nullptr);
    // Placed in the editor the door brings its leaves as the cell's overlay; the demo's door cell has them.
    EXPECT_NE(pDoor->m_nCatalogueFlags & kCatOverlaySecondType, 0u);
    // The door type names its leaves as a second type, which must exist in the same table and be
    // of the kind for the inner part of a door.
    ASSERT_NE(pDoor->m_pSecondTypeId, nullptr);
    const CMapObjectType* pLeaves = types.FindType(pDoor->m_pSecondTypeId);
    ASSERT_NE(pLeaves, nullptr);
    EXPECT_EQ(pLeaves->m_nKind, kKindDoorInner);
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    CMapArea* pMap = nullptr;
    const CMapObject* pObject = pDemo->FindMapObject("demo_door", pMap);
    ASSERT_NE(pObject, nullptr);
    const CMapCell* pCell = pMap->GetCell(pObject->m_nX, pObject->m_nY);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetBlockOverlay(), pLeaves);

    // Gives the data of palette pictures alone, because IsClearPixel reads a palette. A null id,
    // an unknown id, a picture without data and a picture of another kind all come out as null.
    auto picture = [&](const char* pId) -> const uint8_t*
    {
        const CPicture* pPicture = pId ? m_game.m_PictureCatalog.FindPicture(pId) : nullptr;
        return pPicture && pPicture->m_pData && PictureBlobType(pPicture->m_pData) == kPictureKindPal
                   ? pPicture->m_pData
                   : nullptr;
    };
    // The door keeps its frame in slot 0 and its side view in slot 2, while the leaves come from
    // slot 0 of their own type.
    const uint8_t* pFrame = picture(pDoor->GetPictureName(0));
    const uint8_t* pLeaf = picture(pLeaves->GetPictureName(0));
    const uint8_t* pSide = picture(pDoor->GetPictureName(2));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pLeaf, nullptr);
    ASSERT_NE(pSide, nullptr);

    // The view stretches the frame across the cell, keeping its texels square: its top meets the walls'
    // only when its height is 240 / 336 of its width.
    const int w = PictureBlobWidth(pFrame);
    const int h = PictureBlobHeight(pFrame);
    // Multiplied crosswise to keep to whole numbers, so no rounding can hide a row too many. A
    // frame 168 wide must be 120 high: 120 * 336 = 168 * 240 = 40320.
    EXPECT_EQ(h * 336, w * 240) << w << " x " << h;
    // The leaves lie on the frame at (43, 43), in a clear opening with solid stone around it.
    constexpr int kLeafOffset = 43;
    const int nLeafWidth = PictureBlobWidth(pLeaf);
    const int nLeafHeight = PictureBlobHeight(pLeaf);
    // Keeps the loops and the probes to the left and in the middle inside the frame.
    ASSERT_LE(kLeafOffset + nLeafWidth, w);
    ASSERT_LE(kLeafOffset + nLeafHeight, h);
    // Counts first and compares once, so a bad opening gives one message with its extent and not
    // one for each pixel.
    int nSolidInOpening = 0;
    for (int y = kLeafOffset; y < kLeafOffset + nLeafHeight; ++y)
    {
        for (int x = kLeafOffset; x < kLeafOffset + nLeafWidth; ++x)
            nSolidInOpening += IsClearPixel(pFrame, x, y) ? 0 : 1;
    }
    EXPECT_EQ(nSolidInOpening, 0);
    // The probes are two opposite corners of the frame and the pixels that touch the opening on
    // the left, on the right and below. With the leaves at 43 the left one is at x = 42.
    const int nMiddle = kLeafOffset + nLeafHeight / 2;
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{kLeafOffset - 1, nMiddle},
          std::pair{kLeafOffset + nLeafWidth, nMiddle}, std::pair{w / 2, kLeafOffset + nLeafHeight}})
        EXPECT_FALSE(IsClearPixel(pFrame, x, y)) << x << ", " << y;

    // The side picture is sunk 20 rows into the floor: those rows are clear, the rest as tall as a wall.
    constexpr int kSunkRows = 20;
    const int nSideHeight = PictureBlobHeight(pSide);
    // 240 visible rows and 20 sunk ones make a picture of 260 rows.
    EXPECT_EQ(nSideHeight - kSunkRows, 240);
    // Tested along the left edge, column 0: rows 240 to 259 must be clear and row 239, the last
    // one above the floor, solid.
    for (int y = nSideHeight - kSunkRows; y < nSideHeight; ++y)
        EXPECT_TRUE(IsClearPixel(pSide, 0, y)) << y;
    EXPECT_FALSE(IsClearPixel(pSide, 0, nSideHeight - kSunkRows - 1));
}

// Loads through the kit tool's own loader and looks at the picture indexes that the records hold
// besides the picture ids. An index is right when it equals what the catalogue gives for the id.
TEST_F(KitGame, ItemsHaveFloorPicturesAndTheDemoLinksWithoutAHalt)
{
    ASSERT_TRUE(m_bInitialised) << m_game.GetInitError();
    ASSERT_TRUE(kit::LoadWorlds(m_game, DataFolder()));
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    const CPictureCatalog& catalogue = m_game.m_PictureCatalog;

    // A dropped picture is linked to its catalogue picture, which rests its bottom row on the floor.
    auto expectDropped = [&](const char* pId)
    {
        // An assertion in this lambda ends the lambda and not the test, so the loops that call it
        // go on to the next picture.
        const CBaseItemPicture* pRecord = items.FindBaseItemPicture(pId);
        ASSERT_NE(pRecord, nullptr) << pId;
        // The flag tells the two uses of an item picture apart: 0 for one lying on the floor, 1
        // for one in the inventory.
        EXPECT_EQ(pRecord->m_nInventory, 0) << pId;
        const CPicture* pPicture = catalogue.FindPicture(pId);
        ASSERT_NE(pPicture, nullptr) << pId;
        ASSERT_NE(pPicture->m_pData, nullptr) << pId;
        // Zero is ruled out separately. Otherwise an index that was not set could pass by agreeing
        // with a lookup that also gave zero.
        EXPECT_NE(pRecord->m_nPictureIndex, 0) << pId;
        EXPECT_EQ(pRecord->m_nPictureIndex, catalogue.FindPictureIndex(pId)) << pId;
        ASSERT_EQ(PictureBlobType(pPicture->m_pData), kPictureKindPal) << pId;
        const int nWidth = PictureBlobWidth(pPicture->m_pData);
        const int nBottom = PictureBlobHeight(pPicture->m_pData) - 1;
        int nSolid = 0;
        // The bottom row must have some solid pixels, or the item would hover, and some clear
        // ones, or it would be a full rectangle. In a picture 32 wide, 1 to 31 solid pixels pass.
        for (int x = 0; x < nWidth; ++x)
            nSolid += IsClearPixel(pPicture->m_pData, x, nBottom) ? 0 : 1;
        EXPECT_GT(nSolid, 0) << pId << " floats above the floor";
        EXPECT_LT(nSolid, nWidth) << pId << " is not cut out";
    };

    // Items of different kinds lie as what they are: no two base types share a dropped picture.
    std::map<std::string, std::string> kindLyingAs;
    ASSERT_GT(items.GetBaseItemTypeCount(), 0);
    for (int i = 0; i < items.GetBaseItemTypeCount(); ++i)
    {
        const CBaseItemType* pBase = items.GetBaseItemTypeAt(i);
        const char* pId = pBase->GetId().GetName();
        ASSERT_NE(pBase->GetInventoryPicture(), nullptr) << pId;
        ASSERT_NE(pBase->GetDroppedPicture(), nullptr) << pId;
        // emplace inserts nothing when the key is already there: the bool is then false and the
        // iterator points to the earlier entry, which the message uses.
        const auto [pKind, bOwn] = kindLyingAs.emplace(pBase->GetDroppedPicture(), pId);
        EXPECT_TRUE(bOwn) << pId << " lies on the floor as " << pKind->second << " does, "
                          << pBase->GetDroppedPicture();
        EXPECT_FALSE(kit::IsStandInItemPicture(pBase->GetDroppedPicture())) << pId;
        EXPECT_STRNE(pBase->GetInventoryPicture(), pBase->GetDroppedPicture()) << pId;
        const CBaseItemPicture* pInventory = items.FindBaseItemPicture(pBase->GetInventoryPicture());
        ASSERT_NE(pInventory, nullptr) << pId;
        EXPECT_EQ(pInventory->m_nInventory, 1) << pId;
        EXPECT_NE(catalogue.FindPicture(pBase->GetInventoryPicture()), nullptr) << pId;
        expectDropped(pBase->GetDroppedPicture());
    }
    for (int i = 0; i < items.GetItemTypeCount(); ++i)
    {
        const CItemType* pType = items.GetItemTypeAt(i);
        const CBaseItemType* pBase = items.FindBaseItemType(pType->GetBaseType());
        ASSERT_NE(pBase, nullptr) << pType->GetId().GetName();
        // An item type has no dropped picture of its own to look up here: its index must be that
        // of the picture its base type names.
        EXPECT_EQ(pType->m_nDropPictureIndex, catalogue.FindPictureIndex(pBase->GetDroppedPicture()))
            << pType->GetId().GetName();
    }

    // Piles of random items show a picture for each quality.
    const char* const kRandomDrops[] = {"bres_droprandomcheap", "bres_droprandomnormal",
                                        "bres_droprandombetter", "bres_droprandombest",
                                        "bres_droprandomsuper"};
    for (const char* pId : kRandomDrops)
        expectDropped(pId);
    if (const CMainGameScreen* pScreen = m_game.GetMainGameScreen())
    {
        // Qualities count from 1 and sit at places 5 to 9 of the screen's table, while the list of
        // names counts from 0. Quality 1 is place 5 and the first name.
        for (int nQuality = 1; nQuality <= 5; ++nQuality)
            EXPECT_EQ(pScreen->m_doorDropPictures[nQuality + 4],
                      catalogue.FindPictureIndex(kRandomDrops[nQuality - 1]))
                << nQuality;
    }

    // A pile lies on an open floor cell of the keep.
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    CMapArea* pKeep = pDemo->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    // Piles without a position are held by something else, such as the chest, so they are passed
    // over. If several lie on the floor, the last one is checked.
    const CItemPile* pFloorPile = nullptr;
    for (int i = 0; i < pKeep->m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = pKeep->m_ItemPiles.GetAt(i);
        if (pPile->m_nX != kPileNoPosition)
            pFloorPile = pPile;
    }
    ASSERT_NE(pFloorPile, nullptr);
    const CMapCell* pCell = pKeep->GetCell(pFloorPile->m_nX, pFloorPile->m_nY);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetBlock(), nullptr);
    EXPECT_NE(pCell->m_pFloor, nullptr);
    ASSERT_GT(pFloorPile->GetEntryCount(), 0);
    // Being on an open cell is not enough to be seen: the first entry's type must also have a
    // dropped picture.
    const CItemType* pItem = items.FindItemType(pFloorPile->GetEntry(0)->GetItemType());
    ASSERT_NE(pItem, nullptr);
    EXPECT_NE(pItem->m_nDropPictureIndex, 0);
}

TEST_F(KitGame, HandSetsAndASwordThatGetsThroughTheCyclopsArmour)
{
    ASSERT_TRUE(m_bInitialised) << m_game.GetInitError();
    ASSERT_TRUE(kit::LoadWorlds(m_game, DataFolder()));
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    struct Case
    {
        const char* pId;
        // -1 in all six cases, meaning that none of these sets has a frame for a piercing strike.
        int nPierceFrame;
        // 1 for the fist and the sword, which are swung, and 0 for the sets that throw or cast.
        int nSlash;
    };
    for (const Case& c :
         {Case{"bres_fpsfist", -1, 1}, Case{"bres_fpsthrow", -1, 0}, Case{"bres_fpscastself", -1, 0},
          Case{"bres_fpscasttouch", -1, 0}, Case{"bres_fpscastother", -1, 0}, Case{"bres_fpssword", -1, 1}})
    {
        const CFpsItem* pSet = items.FindFpsItem(c.pId);
        ASSERT_NE(pSet, nullptr) << c.pId;
        // A slash reaches its strike frame 3; every frame is a picture of the catalogue.
        EXPECT_GT(pSet->GetFrameCount(), 3) << c.pId;
        // The list of picture indexes must keep step with the list of frames, and the default
        // frame must be one of them.
        EXPECT_EQ(pSet->GetFrameIndexes().GetCount(), pSet->GetFrameCount()) << c.pId;
        EXPECT_LT(pSet->m_nDefaultFrame, pSet->GetFrameCount()) << c.pId;
        EXPECT_EQ(pSet->m_nPierceFrame, c.nPierceFrame) << c.pId;
        EXPECT_EQ(pSet->m_nSlash, c.nSlash) << c.pId;
    }

    // The sword is a weapon that swings the sword's set and hits harder than the cyclops' armour.
    const CItemType* pSword = items.FindItemType("base_longsword");
    ASSERT_NE(pSword, nullptr);
    EXPECT_EQ(pSword->m_nCategory, kItemCategoryWeapon);
    const CBaseItemType* pBase = items.FindBaseItemType(pSword->GetBaseType());
    ASSERT_NE(pBase, nullptr);
    ASSERT_NE(pBase->GetFpsItem(), nullptr);
    EXPECT_STREQ(pBase->GetFpsItem(), "bres_fpssword");
    const CMonsterType* pCyclops = m_game.m_MonsterTypeTable.FindMonsterType("base_cyclops");
    ASSERT_NE(pCyclops, nullptr);
    // Compares the lowest damage with the armour, so even the weakest blow is above it.
    EXPECT_GT(pSword->m_nMinDamage, pCyclops->GetArmorClass());

    // It lies on the floor of room A, where the party starts.
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    const CMapArea* pKeep = pDemo->FindMap("demo_keep");
    ASSERT_NE(pKeep, nullptr);
    // All piles of the keep are searched and each sword found is held to the bounds of the room,
    // cells 10 to 14 both ways.
    bool bFound = false;
    for (int i = 0; i < pKeep->m_ItemPiles.GetCount(); ++i)
    {
        const CItemPile* pPile = pKeep->m_ItemPiles.GetAt(i);
        for (int n = 0; n < pPile->GetEntryCount(); ++n)
        {
            if (std::string(pPile->GetEntry(n)->GetItemType()) != "base_longsword")
                continue;
            bFound = true;
            EXPECT_GE(pPile->m_nX, 10);
            EXPECT_LE(pPile->m_nX, 14);
            EXPECT_GE(pPile->m_nY, 10);
            EXPECT_LE(pPile->m_nY, 14);
        }
    }
    EXPECT_TRUE(bFound);
}

TEST_F(KitGame, DemoSurfaceMapsFillTheirGridFromTheNorthWestEachWithATitleOfItsOwn)
{
    LoadWorlds();
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    ASSERT_EQ(pDemo->m_nGridWidth, 2);
    ASSERT_EQ(pDemo->m_nGridHeight, 2);

    // Each grid position, counted from 1, has its map; the party's world position in the middle of a map
    // leads back to that map.
    constexpr int kWindowMiddle = 7 + 10;
    // A set, so its size tells how many different titles there are. Four are expected, and since a
    // single empty title would still count as different, the empty one is asked for separately.
    std::set<std::string> titles;
    for (int c = 1; c <= 2; ++c)
    {
        for (int r = 1; r <= 2; ++r)
        {
            const CMapArea* pMap = pDemo->FindSurfaceMap(c, r);
            ASSERT_NE(pMap, nullptr) << c << ", " << r;
            EXPECT_TRUE(pMap->IsSurface()) << pMap->GetId().GetName();
            ASSERT_NE(pMap->m_pTitle, nullptr);
            titles.insert(pMap->m_pTitle);
            // Puts the party on cell 17, 17 of the map and asks the world which surface map that
            // is. The answer has to come from the position, so it fails if the map's place in the
            // grid is worked out differently in the two directions.
            pDemo->SetPlayerPosition(pMap, kWindowMiddle, kWindowMiddle, 0);
            int nColumn = 0;
            int nRow = 0;
            EXPECT_EQ(pDemo->GetPlayerSurfaceMap(nColumn, nRow), pMap) << pMap->GetId().GetName();
        }
    }
    EXPECT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles.count(""), 0u);
    // No surface map lies outside the grid.
    int nSurfaceMaps = 0;
    // The loop above has met four maps with four different titles. A total of four surface maps
    // therefore leaves none outside the grid.
    for (int i = 0; i < pDemo->GetMapCount(); ++i)
        nSurfaceMaps += pDemo->GetMapAt(i)->IsSurface() ? 1 : 0;
    EXPECT_EQ(nSurfaceMaps, 4);

    // The pond lies on the north-western map, the town east of it.
    const CMapCell* pPond = pDemo->FindSurfaceMap(1, 1)->GetCell(10, 10);
    ASSERT_NE(pPond, nullptr);
    // Compared by address with the water type that the world itself points to, and not merely with
    // a type that looks like water.
    EXPECT_EQ(pPond->GetFloor(), pDemo->m_pWaterType);
    EXPECT_GT(pDemo->FindSurfaceMap(2, 1)->m_Monsters.GetCount(), 0);
}

TEST_F(KitGame, TownHasWalkingPeopleASoundingFountainAShelfOfGoodsARampAndAFootbridge)
{
    ASSERT_TRUE(m_bInitialised) << m_game.GetInitError();
    ASSERT_TRUE(kit::LoadWorlds(m_game, DataFolder()));
    CWorld* pDemo = m_game.m_WorldList.FindWorld("demo");
    ASSERT_NE(pDemo, nullptr);
    CMapArea* pTown = pDemo->FindMap("demo_s0201");
    ASSERT_NE(pTown, nullptr);

    // People: city folk of attitude 4 who do not stand still, on open cells. Those who serve the player
    // stand at their places.
    int nPeople = 0;
    for (int i = 0; i < pTown->m_Monsters.GetCount(); ++i)
    {
        const CMonsterInstance* pMonster = pTown->m_Monsters.GetAt(i);
        ASSERT_NE(pMonster->m_pType, nullptr);
        // An NPC type marks those who serve the player, and they are not held to the rules for
        // people who walk about.
        if (pMonster->m_pType->GetNpcTypeId())
            continue;
        EXPECT_TRUE(pMonster->m_pType->IsCityNpc());
        // Flag 0x10 is the one for standing still, and the walkers must not have it.
        EXPECT_EQ(pMonster->m_pType->m_nFlags & 0x10, 0);
        // 0 means no object: these people have nothing on the map that speaks for them.
        EXPECT_EQ(pMonster->m_nLinkedObject, 0);
        const CMapCell* pCell = pTown->GetCell(pMonster->m_nX, pMonster->m_nY);
        ASSERT_NE(pCell, nullptr);
        EXPECT_EQ(pCell->GetBlock(), nullptr);
        ++nPeople;
    }
    EXPECT_GE(nPeople, 2);

    // Every person's base type has the city folk's frames: three steps seen from the back, the side and the
    // front, each a picture of its own, and the face in the last slot.
    for (int i = 0; i < pTown->m_Monsters.GetCount(); ++i)
    {
        // Used without a test because the loop above has already asserted it for every monster of
        // the town.
        const CMonsterType* pType = pTown->m_Monsters.GetAt(i)->m_pType;
        const CBaseMonsterType* pBase = m_game.m_MonsterTypeTable.FindBaseMonsterType(pType->GetBaseTypeId());
        ASSERT_NE(pBase, nullptr) << pType->GetName();
        ASSERT_EQ(pBase->GetSlotCount(), kCityNpcFrameSlots) << pType->GetName();
        std::set<std::string> frames;
        // The last slot is the face's, so it is left out here. The set has full size just when no
        // two of the remaining slots name the same picture.
        for (int nSlot = 0; nSlot < kCityNpcFrameSlots - 1; ++nSlot)
        {
            ASSERT_NE(pBase->GetPictureSlot(nSlot), nullptr) << nSlot;
            frames.insert(pBase->GetPictureSlot(nSlot));
        }
        EXPECT_EQ(frames.size(), size_t{kCityNpcFrameSlots - 1});
        ASSERT_NE(pBase->GetFacePicture(), nullptr);
        EXPECT_EQ(frames.count(pBase->GetFacePicture()), 0u) << "a frame shows the face";
    }

    // The fountain's ambient sound is a sound of the kit.
    CMapArea* pMap = nullptr;
    CMapObject* pFountain = pDemo->FindMapObject("demo_fountain", pMap);
    ASSERT_NE(pFountain, nullptr);
    EXPECT_EQ(pMap, pTown);
    CMapCell* pFountainCell = pTown->GetCell(pFountain->m_nX, pFountain->m_nY);
    ASSERT_NE(pFountainCell->GetBlock(), nullptr);
    // The type is asked with the object and its cell, so the answer is that of this very fountain.
    const char* pSound = pFountainCell->GetBlock()->GetAmbientSound(pFountain, pFountainCell);
    ASSERT_NE(pSound, nullptr);
    EXPECT_NE(m_game.m_sounds.FindWavSound(pSound), nullptr) << pSound;

    // The shelf is a wall face whose object holds a pile of goods that lies on no cell.
    CMapObject* pShelf = pDemo->FindMapObject("demo_shelf", pMap);
    ASSERT_NE(pShelf, nullptr);
    const CMapCell* pShelfCell = pTown->GetCell(pShelf->m_nX, pShelf->m_nY);
    bool bOnWall = false;
    // As with the lever in the keep, kind and object number must agree on the same wall face.
    for (int nSide = 0; nSide < 4; ++nSide)
        bOnWall |= pShelfCell->GetWall(nSide) && pShelfCell->GetWall(nSide)->m_nKind == kKindShelf &&
                   pShelfCell->m_faceObjects[nSide] == pShelf->m_nId;
    EXPECT_TRUE(bOnWall);
    const CItemPile* pGoods = pTown->FindItemPile(pShelf->m_nItemPile);
    ASSERT_NE(pGoods, nullptr);
    EXPECT_EQ(pGoods->m_nX, kPileNoPosition);
    EXPECT_GT(pGoods->GetEntryCount(), 1);

    // The view of the town builds a ramp (a raised floor's shape 48-59), the footbridge's high plane, the
    // shelf's item list and the banner, all without a halt.
    CMainGameScreen* pScreen = m_game.GetMainGameScreen();
    ASSERT_NE(pScreen, nullptr);
    // The order matters: the map and the party's cell are set before LoadWindow, and the window is
    // loaded before RenderView. The loops below read the cells and sprites that these calls leave
    // behind.
    pScreen->Reset();
    pDemo->SetCurrentMap(pTown);
    pScreen->m_playerX = 10;
    pScreen->m_playerY = 12;
    pScreen->LoadWindow();
    pScreen->RenderView();
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
    bool bRamp = false;
    bool bBridge = false;
    for (int y = 0; y < kViewWindowSize; ++y)
    {
        for (int x = 0; x < kViewWindowSize; ++x)
        {
            const CViewCell* pView = pScreen->GetViewCell(x, y);
            // Sprite number 0 means that the cell has none, so it must not be used as an index
            // into the sprites.
            if (pView && pView->m_nSprite)
            {
                // The kind packs two values, with the sprite's sort in the low byte and the shape
                // above it. A value of 0x3005 has shape 0x30 = 48, the first of the ramp shapes,
                // and sort 5.
                const int nShape = pScreen->m_sprites[pView->m_nSprite].m_nKind >> 8;
                bRamp |= nShape >= 48 && nShape <= 59;
            }
            const CViewCellHigh* pHigh = pScreen->GetHighViewCell(x, y);
            // The high plane is a second layer over the same cells. The bridge is told by the low
            // byte alone, whatever its shape.
            if (pHigh && pHigh->m_nSprite)
                bBridge |= (pScreen->m_sprites[pHigh->m_nSprite].m_nKind & 0xFF) == kSpriteFootbridge;
        }
    }
    EXPECT_TRUE(bRamp);
    EXPECT_TRUE(bBridge);
    // The view stands the footbridge's picture on its pillars' tops: its planks reach its bottom row from
    // end to end.
    const CMapObjectType* pBridgeType = m_game.m_MapObjectTypes.FindType("bres_footbridge");
    ASSERT_NE(pBridgeType, nullptr);
    const CPicture* pPlanks = m_game.m_PictureCatalog.FindPicture(pBridgeType->GetPictureName(0));
    ASSERT_TRUE(pPlanks && pPlanks->m_pData);
    ASSERT_EQ(PictureBlobType(pPlanks->m_pData), kPictureKindPal);
    const int nPlanksBottom = PictureBlobHeight(pPlanks->m_pData) - 1;
    int nClearAtFoot = 0;
    // One clear pixel in the bottom row would be a gap between the planks and the pillars, so none
    // is allowed.
    for (int x = 0; x < PictureBlobWidth(pPlanks->m_pData); ++x)
        nClearAtFoot += IsClearPixel(pPlanks->m_pData, x, nPlanksBottom) ? 1 : 0;
    EXPECT_EQ(nClearAtFoot, 0) << "the footbridge floats above its pillars";
    bool bShelfItems = false;
    // Wall sprites are counted from 1, so the last index is the count itself. The mask takes off
    // the top bit of an item entry: 0x8000 on its own still means that there are no items.
    for (int n = 1; n <= pScreen->m_wallSpriteCount; ++n)
        for (int nSide = 0; nSide < CViewWallSprites::kSideCount; ++nSide)
            bShelfItems |= (pScreen->m_wallSprites[n].m_items[nSide] & 0x7FFF) != 0;
    EXPECT_TRUE(bShelfItems);
}

// Two runs into separate folders must agree byte for byte once the dates, which differ with the
// time of the run, are taken out.
TEST(KitGenerator, SameKitOnEveryRunButForTheDatabaseDates)
{
    const std::string first = DataPath("first");
    const std::string second = DataPath("second");
    ASSERT_EQ(RunKit(first), 0);
    ASSERT_EQ(RunKit(second), 0);
    std::vector<std::string> names;
    // The order in which a directory is listed is not fixed, so files are paired by name and not
    // by position.
    for (const auto& entry : std::filesystem::directory_iterator(first))
        names.push_back(entry.path().filename().string());
    // The five world files that LoadWorlds reads and the interface database.
    EXPECT_EQ(names.size(), 6u);
    for (const std::string& name : names)
    {
        EXPECT_EQ(testing_support::WithoutDates(ReadFileBytes(first + "/" + name)),
                  testing_support::WithoutDates(ReadFileBytes(second + "/" + name)))
            << name;
    }
}

// The exit code tells the two failures apart: 2 for a missing folder argument and 1 for a folder
// that cannot be made.
TEST(KitGenerator, RefusesAMissingFolderArgumentAndAFolderItCannotMake)
{
    EXPECT_EQ(RunKit(""), 2);
    // A plain file takes the place of the parent folder, so no directory can be made beneath it.
    // Unlike a folder without write permission, this also holds for a user with full rights.
    ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("plain"), {1, 2, 3}));
    EXPECT_EQ(RunKit(DataPath("plain") + "/kit"), 1);
}
