/*
 * Saves a small hand-built game into numbered slots and checks both sides of the format: the exact
 * bytes of the records written, and the state that comes back on loading. Each test builds its own
 * SaveGameWorld, saves through its manager, then reads the slot's file as raw bytes or loads it
 * into the same or another game. Damaged slots are made by taking a good save apart into records,
 * replacing one and writing the file again. The last test drives the reference tables directly,
 * without a file.
 */
#include "engine/game/SaveManager.h"

#include "engine/base/PdbFile.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/Player.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/world/DiseaseTable.h"
#include "engine/world/EffectList.h"
#include "engine/world/MapArea.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WorldFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testing_support::DataPath;
using testing_support::ReadFileBytes;

namespace
{

// Returns at most nLength bytes from the start of the record, fewer if the record is shorter, so a
// length far above its size fetches all of it.
std::vector<uint8_t> RecordBytes(const std::vector<uint8_t>& file, uint16_t nId, size_t nLength)
{
    for (const testing_support::RecordSpan& span : testing_support::DatabaseRecordSpans(file))
    {
        if (span.id == nId)
            return std::vector<uint8_t>(file.begin() + span.offset,
                                        file.begin() + span.offset + std::min<size_t>(nLength, span.size));
    }
    // A missing record gives an empty vector, which fails any comparison with expected bytes
    // instead of reading past the file.
    return {};
}

// Sorted, so that the tests check which records exist and not the order in which they were
// written.
std::vector<uint16_t> RecordIds(const std::vector<uint8_t>& file)
{
    std::vector<uint16_t> ids;
    for (const testing_support::RecordSpan& span : testing_support::DatabaseRecordSpans(file))
        ids.push_back(span.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps the closing zero, as the save does for its strings: "mine" gives five bytes.
std::vector<uint8_t> Text(const char* pText)
{
    return std::vector<uint8_t>(pText, pText + std::strlen(pText) + 1);
}

// A game with the base world (4 maps), "bres" (1 map) and, unless left out, the designer's world "mine"
// (2 maps), which is current with its map "mine_a".
class SaveGameWorld
{
public:
    // The city number matters only together with bOwnWorld, as it goes to "mine" alone; the other
    // two worlds get 0.
    explicit SaveGameWorld(bool bOwnWorld = true, uint8_t nConnectedCity = 2)
    {
        m_game.Init(0);
        m_save.Init(&m_game);
        AddWorld("base", {"base_s0403", "base_s0609", "base_s0804", "base_hall"}, 0);
        AddWorld("bres", {"bres_store"}, 0);
        // Left out, the game has no current world from this fixture, and a save made in "mine"
        // names a world that this game can't find.
        if (bOwnWorld)
        {
            CWorld* pMine = AddWorld("mine", {"mine_a", "mine_b"}, nConnectedCity);
            m_game.SetCurrentWorld(pMine);
            pMine->SetCurrentMap(pMine->FindMap("mine_a"));
        }
        // One spell known by id, so that a saved reference to it can be resolved in any game built
        // by this class.
        CSpell* pSpell = new CSpell;
        pSpell->GetId().SetName("base_heal");
        m_game.m_spells.Add(pSpell);
    }

    // Builds the world in place: each map gets its game and world before Create and is listed only
    // when complete. The world comes from the game's CreateWorld, so the returned pointer is
    // borrowed.
    CWorld* AddWorld(const char* pId, std::vector<const char*> maps, uint8_t nConnectedCity)
    {
        CWorld* pWorld = m_game.CreateWorld();
        pWorld->SetId(pId);
        pWorld->m_nConnectedCity = nConnectedCity;
        for (const char* pMapId : maps)
        {
            CMapArea* pMap = new CMapArea;
            pMap->SetGame(&m_game);
            pMap->m_pWorld = pWorld;
            // The id decides the flag: "base_s0403" contains "_s0" and is a surface map, while
            // "base_hall", "bres_store" and "mine_a" are not.
            const bool bSurface = std::string(pMapId).find("_s0") != std::string::npos;
            pMap->Create(pMapId, (std::string("Title of ") + pMapId).c_str(), bSurface);
            pWorld->AddMap(pMap);
        }
        return pWorld;
    }

    // Declared ahead of the save manager, which is given its address, so the manager is destroyed
    // first.
    CGame m_game;
    CSaveManager m_save;
};

// Holds no state; it only groups the tests under one name.
class SaveManager : public testing::Test
{
protected:
};

TEST_F(SaveManager, SaveWithoutReferencesWritesHeaderAndEmptyTables)
{
    SaveGameWorld world;
    ASSERT_EQ(world.m_save.SaveGame(3), 1);
    const std::vector<uint8_t> file = ReadFileBytes(DataPath("VelmoranSave3.pdb"));
    // The fixed header of this database format takes 78 bytes, so the checks of single bytes
    // further down stay inside the file.
    ASSERT_GT(file.size(), 78u);

    // Each reference table counts its null entry, so an empty one has count 1 and not 0. With one
    // spell saved, the last of the three counts becomes 2, as the round-trip test below shows.
    EXPECT_EQ(RecordBytes(file, 3006, 13), (std::vector<uint8_t>{0x55, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0}));
    // Numbers are stored low byte first: 0x7C is version 124, and 0x40, 0x1F is 0x1F40, the 8000
    // bytes of the thumbnail.
    EXPECT_EQ(RecordBytes(file, 3000, 6), (std::vector<uint8_t>{0x02, 0x03, 0xFF, 0x7C, 0x40, 0x1F}));
    const std::vector<uint8_t> header = RecordBytes(file, 3000, 9000);
    // The title follows the 6 header bytes and the 8000 thumbnail bytes, hence offset 8006. The
    // length is checked first because the next line indexes there.
    ASSERT_GT(header.size(), 8006u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&header[8006]), "Title of mine_a");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[0])), "VelmoranSave3");
    EXPECT_EQ(std::string(file.begin() + 60, file.begin() + 68), "VrLSVrLS");
    // The database's own header is stored high byte first, unlike the numbers inside the records.
    EXPECT_EQ(file[32], 0); // attribute word, big-endian
    EXPECT_EQ(file[33], 9);
    EXPECT_EQ(file[35], 1); // version
    EXPECT_EQ(DebugHaltCount(), 0) << DebugHaltLastMessage();
}

TEST_F(SaveManager, WorldIndexListsSavedWorldsWithTheirDeltaRecords)
{
    SaveGameWorld world;
    ASSERT_EQ(world.m_save.SaveGame(1), 1);
    const std::vector<uint8_t> file = ReadFileBytes(DataPath("VelmoranSave1.pdb"));

    // The index starts with a 32-bit count of worlds. It is 2 although the game has three: "bres"
    // gets no entry.
    std::vector<uint8_t> want = {2, 0, 0, 0};
    for (const char* pText : {"mine", "mine_a"})
    {
        const std::vector<uint8_t> text = Text(pText);
        want.insert(want.end(), text.begin(), text.end());
    }
    want.push_back(2); // the connected city
    // Base takes one record for itself and one for each of its 4 maps, 3010 to 3014, so "mine"
    // starts at 3015 and with 2 maps ends at 3017.
    for (auto [pId, nFirst] : {std::pair{"base", 3010}, {"mine", 3015}})
    {
        const std::vector<uint8_t> text = Text(pId);
        want.insert(want.end(), text.begin(), text.end());
        // Padding counts from the start of the record: the first 17 bytes and "base" with its zero
        // make 22, two zeros bring it to 24, and the 32-bit record number follows there.
        while (want.size() % 4)
            want.push_back(0);
        want.insert(want.end(), {static_cast<uint8_t>(nFirst), static_cast<uint8_t>(nFirst >> 8), 0, 0});
    }
    EXPECT_EQ(RecordBytes(file, 3001, want.size()), want);
    EXPECT_EQ(RecordIds(file), (std::vector<uint16_t>{3000, 3001, 3002, 3003, 3004, 3005, 3006, 3010, 3011,
                                                      3012, 3013, 3014, 3015, 3016, 3017}));
}

TEST_F(SaveManager, SaveWhoseWorldIsGoneLoadsAtTheBaseStartOfItsCity)
{
    struct Case
    {
        uint8_t city;
        const char* map;
        int x;
        int y;
    };
    // The third city's start row 24 lies past the 21 rows of its map: the window built on loading keeps the
    // party on the map, on its last row.
    for (const Case& c :
         {Case{1, "base_s0403", 14, 19}, Case{2, "base_s0609", 20, 17}, Case{3, "base_s0804", 18, 20}})
    {
        {
            // The block ends this game before the next one is built, so only the file in slot 2
            // carries anything over.
            SaveGameWorld saved(true, c.city);
            ASSERT_EQ(saved.m_save.SaveGame(2), 1);
        }
        SaveGameWorld world(false);
        // The saved current world "mine" is missing here, so the load falls back to base and the
        // city stored in the save picks the map: city 2 leads to base_s0609 at 20, 17.
        ASSERT_EQ(world.m_save.LoadGame(2), 1) << int(c.city);
        CWorld* pBase = world.m_game.m_WorldList.FindWorld("base");
        EXPECT_EQ(world.m_game.m_pCurrentWorld, pBase);
        ASSERT_NE(pBase->GetCurrentMap(), nullptr);
        EXPECT_STREQ(pBase->GetCurrentMap()->GetId().GetName(), c.map);
        EXPECT_EQ(world.m_game.GetPlayer()->m_bWorldTravel, 1);
        CMainGameScreen* pScreen = world.m_game.GetMainGameScreen();
        ASSERT_NE(pScreen, nullptr);
        // The screen must show the fallback map as well; a current map set on the world alone
        // would leave the view out of step.
        EXPECT_EQ(pScreen->m_pViewMap, pBase->GetCurrentMap());
        EXPECT_EQ(pScreen->GetMapX(), c.x) << int(c.city);
        EXPECT_EQ(pScreen->GetMapY(), c.y) << int(c.city);
    }
}

TEST_F(SaveManager, SaveLoadSaveGivesTheSameDatabase)
{
    std::vector<uint8_t> first;
    {
        SaveGameWorld world;
        CWorld* pMine = world.m_game.m_WorldList.FindWorld("mine");
        // Values unlike those of a new game, so that a field skipped by the save or the load
        // shows. Time and gold are not checked one by one; the byte comparison at the end covers
        // them.
        pMine->m_nPartyX = 301;
        pMine->m_nPartyTime = 4444;
        pMine->FindMap("mine_b")->m_nLastVisit = 12;
        CPlayer* pPlayer = world.m_game.GetPlayer();
        pPlayer->m_name.Assign("Ann");
        pPlayer->m_nGold = 77;
        pPlayer->GetSpellList(1)->Add(world.m_game.m_spells.FindById("base_heal"));
        ASSERT_EQ(world.m_save.SaveGame(5), 1);
        // Read now, because the second save goes to the same slot and overwrites this file.
        first = ReadFileBytes(DataPath("VelmoranSave5.pdb"));
        // The 13 bytes of the empty tables with the last count raised to 2, then the 9 letters of
        // the spell's id; the length of 22 stops before its closing zero.
        EXPECT_EQ(RecordBytes(first, 3006, 22),
                  (std::vector<uint8_t>{0x55, 0, 1,   0,   0,   0,   1,   0,   0,   0,   2,
                                        0,    0, 'b', 'a', 's', 'e', '_', 'h', 'e', 'a', 'l'}));
    }
    // A second game built the same way has the same ids at other addresses, so the worlds and the
    // spell must be found again by id.
    SaveGameWorld fresh;
    ASSERT_EQ(fresh.m_save.LoadGame(5), 1);
    CWorld* pMine = fresh.m_game.m_WorldList.FindWorld("mine");
    EXPECT_EQ(fresh.m_game.m_pCurrentWorld, pMine);
    EXPECT_EQ(pMine->m_nPartyX, 301);
    EXPECT_EQ(pMine->FindMap("mine_b")->m_nLastVisit, 12u);
    EXPECT_STREQ(fresh.m_game.GetPlayer()->GetName(), "Ann");
    ASSERT_EQ(fresh.m_save.SaveGame(5), 1);
    // The two saves are made at different times, so their dates are left out; everything else has
    // to match byte for byte.
    EXPECT_EQ(testing_support::WithoutDates(ReadFileBytes(DataPath("VelmoranSave5.pdb"))),
              testing_support::WithoutDates(first));
}

TEST_F(SaveManager, LoadingIntoARunningGameReplacesThePlayersLists)
{
    SaveGameWorld world;
    CGameArray<CSpell>* pSpells = world.m_game.GetPlayer()->GetSpellList(1);
    pSpells->Add(world.m_game.m_spells.FindById("base_heal"));
    ASSERT_EQ(world.m_save.SaveGame(6), 1);
    ASSERT_EQ(world.m_save.LoadGame(6), 1);
    // The list already holds the spell when the first load starts. If loading appended, the count
    // would be 2 after it and 3 now; it must stay 1. The pointer taken before the loads must also
    // still lead to the player's list.
    ASSERT_EQ(world.m_save.LoadGame(6), 1);
    ASSERT_EQ(pSpells->GetCount(), 1);
    EXPECT_EQ(pSpells->GetAt(0), world.m_game.m_spells.FindById("base_heal"));
}

TEST_F(SaveManager, SlotInfoCarriesHeaderAndPlayerName)
{
    SaveGameWorld world;
    world.m_game.GetPlayer()->m_name.Assign("Bo");
    ASSERT_EQ(world.m_save.SaveGame(7), 1);
    // The caller owns the returned info, hence the unique_ptr.
    std::unique_ptr<CSaveSlotInfo> pInfo(world.m_save.ReadSlotInfo(7));
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->m_nVersion, 124);
    EXPECT_EQ(pInfo->m_nSlot, 7u);
    EXPECT_STREQ(pInfo->m_MapName.GetString(), "Title of mine_a");
    EXPECT_STREQ(pInfo->m_PlayerName.GetString(), "Bo");
    // 80 by 50 at two bytes each gives the 8000 bytes stated in the header record.
    EXPECT_EQ(pInfo->m_nThumbnailWidth, 80);
    EXPECT_EQ(pInfo->m_nThumbnailHeight, 50);
    EXPECT_NE(pInfo->m_pThumbnail, nullptr);
    EXPECT_NE(pInfo->m_pDatabase, nullptr);
    EXPECT_EQ(pInfo->m_bUnusable, 0);

    EXPECT_TRUE(world.m_save.SaveExists(7));
    EXPECT_FALSE(world.m_save.SaveExists(8));
    // An unused slot gives null, so there is nothing to free here.
    EXPECT_EQ(world.m_save.ReadSlotInfo(8), nullptr);
    // The info still holds the slot's database, so it is let go before the slot is deleted.
    pInfo.reset();
    EXPECT_EQ(world.m_save.DeleteSave(7), 1);
    EXPECT_FALSE(world.m_save.SaveExists(7));
}

// ReadSlotInfo has to fetch the player's name from a saved player who is ill, without the illness,
// a message or a change of view reaching the running game.
TEST_F(SaveManager, ReadingASlotLeavesTheRunningPlayAlone)
{
    SaveGameWorld world;
    CDisease* pDisease = new CDisease;
    pDisease->GetId().SetName("mine_ague");
    CEffect* pEffect = new CEffect;
    // The disease carries an effect, so that taking it in from the slot would have something to
    // act on and not just a name to add.
    pEffect->m_nKind = kEffectParalyze;
    pEffect->m_nMagnitudeBase = 1;
    pDisease->AddEffect(pEffect);
    world.m_game.m_diseases.Add(pDisease);
    CPlayer& player = *world.m_game.GetPlayer();
    player.AddDisease("mine_ague", 0);
    ASSERT_EQ(world.m_save.SaveGame(5), 1);

    // The running party is well again, holds a blade, and play has nothing to say.
    player.CureDisease("mine_ague", 0);
    CMainGameScreen* pScreen = world.m_game.GetMainGameScreen();
    // Falling ill and being cured may have left messages, so the list is emptied first; any
    // message found after the read then comes from the read.
    pScreen->m_events.RemoveAll();
    // An arbitrary mark: if the read rebuilt the view from the saved player, the 7 would be lost.
    pScreen->m_view.m_nRightPicture = 7;
    std::unique_ptr<CSaveSlotInfo> pInfo(world.m_save.ReadSlotInfo(5));
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pScreen->m_events.GetCount(), 0);
    EXPECT_EQ(pScreen->m_view.m_nRightPicture, 7);
    EXPECT_FALSE(player.HasDisease("mine_ague"));
}

TEST_F(SaveManager, ForeignOrDamagedSlotsAreRefused)
{
    SaveGameWorld world;
    ASSERT_EQ(world.m_save.SaveGame(9), 1);
    const std::vector<uint8_t> good = ReadFileBytes(DataPath("VelmoranSave9.pdb"));
    std::vector<testing_support::PdbRecordBytes> records;
    // Takes the good save apart into whole records; 70000 is just a length that no record reaches.
    for (uint16_t nId : RecordIds(good))
        records.push_back({nId, RecordBytes(good, nId, 70000)});

    struct Case
    {
        const char* what;
        const char* type;
        uint16_t record; // replaced by the bytes below; 0 none
        std::vector<uint8_t> bytes;
    };
    // Each row breaks one thing. The short header promises 8000 thumbnail bytes and has 2, the
    // long thumbnail claims 8002, and the short references announce 2 entries but hold only the
    // first. Record 0 matches no record, so the first row changes the file type alone.
    const std::vector<Case> cases = {
        {"foreign type", "VrLW", 0, {}},
        {"other tags", "VrLS", 3000, {2, 3, 254, 124, 0, 0}},
        {"short header", "VrLS", 3000, {2, 3, 255, 124, 0x40, 0x1F, 1, 2}},
        {"thumbnail too long", "VrLS", 3000, {2, 3, 255, 124, 0x42, 0x1F}},
        {"short references", "VrLS", 3006, {0x55, 0, 2, 0, 0}},
        {"short player", "VrLS", 3003, {50, 89}},
    };
    for (const Case& c : cases)
    {
        // Starts again from the good records, so that each case carries its own damage and none
        // from the row before.
        std::vector<testing_support::PdbRecordBytes> damaged = records;
        for (auto& record : damaged)
        {
            if (record.id == c.record)
                record.bytes = c.bytes;
        }
        ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("VelmoranSave9.pdb"),
                                                    testing_support::MakePdbBytes(c.type, "VrLS", damaged)));
        // Both ways in must refuse the slot: the one that only lists it and the one that loads it.
        EXPECT_EQ(world.m_save.ReadSlotInfo(9), nullptr) << c.what;
        EXPECT_EQ(world.m_save.LoadGame(9), 0) << c.what;
    }

    // A world index cut short or listing a world twice (whose delta would be taken in again for each
    // repetition) fails the load; a globals record of another kind too.
    const std::vector<uint8_t> mineTwice = {3,   0,   0,   0,   'm', 'i', 'n', 'e', 0, 'm',  'i',  'n',  'e',
                                            '_', 'a', 0,   2,   'b', 'a', 's', 'e', 0, 0,    0,    0xC2, 0x0B,
                                            0,   0,   'm', 'i', 'n', 'e', 0,   0,   0, 0,    0xC7, 0x0B, 0,
                                            0,   'm', 'i', 'n', 'e', 0,   0,   0,   0, 0xC7, 0x0B, 0,    0};
    // The first index has 3 of the 4 bytes of its count. The second announces 3 worlds and lists
    // "mine" twice, both times with 0x0BC7, record 3015. Only the load is checked here, not the
    // slot info.
    for (auto [nRecord, bytes] : {std::pair{uint16_t(3001), std::vector<uint8_t>{2, 0, 0}},
                                  {uint16_t(3001), mineTwice},
                                  {uint16_t(3002), std::vector<uint8_t>{17, 0, 0, 0}}})
    {
        std::vector<testing_support::PdbRecordBytes> damaged = records;
        for (auto& record : damaged)
        {
            if (record.id == nRecord)
                record.bytes = bytes;
        }
        ASSERT_TRUE(testing_support::WriteFileBytes(DataPath("VelmoranSave9.pdb"),
                                                    testing_support::MakePdbBytes("VrLS", "VrLS", damaged)));
        EXPECT_EQ(world.m_save.LoadGame(9), 0) << nRecord;
    }
}

TEST_F(SaveManager, FailedWriteIsReportedAndTheOldSlotStays)
{
    SaveGameWorld world;
    ASSERT_EQ(world.m_save.SaveGame(4), 1);
    const std::vector<uint8_t> before = ReadFileBytes(DataPath("VelmoranSave4.pdb"));
    std::filesystem::permissions(DataPath(""),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Some users, such as root, can write in spite of the permissions. The probe finds that out,
    // and the failing save is tried only where the folder really refuses.
    const bool bReadOnly = !testing_support::WriteFileBytes(DataPath("probe"), {1});
    if (bReadOnly)
    {
        EXPECT_EQ(world.m_save.SaveGame(4), 0);
    }
    // Given back before anything else is checked, so that a failure below can't leave a locked
    // folder to later tests.
    std::filesystem::permissions(DataPath(""), std::filesystem::perms::owner_all);
    // The refused save must leave the earlier file whole, neither cut short nor removed.
    EXPECT_EQ(ReadFileBytes(DataPath("VelmoranSave4.pdb")), before);

    // A slot whose name is taken by a folder cannot be written either.
    std::filesystem::create_directory(DataPath("VelmoranSave11.pdb"));
    EXPECT_EQ(world.m_save.SaveGame(11), 0);
}

TEST_F(SaveManager, ReferenceTablesGiveOneIndexPerIdAndResolveOnRead)
{
    SaveGameWorld world;
    CSpell* pHeal = world.m_game.m_spells.FindById("base_heal");
    CSpell* pOther = new CSpell;
    pOther->GetId().SetName("base_bolt");
    world.m_game.m_spells.Add(pOther);

    CSaveManager& save = world.m_save;
    // Starts the numbering. Index 0 stands for no spell; the others are given out in the order of
    // first asking, so pHeal gets 1 and pOther 2.
    save.BeginRefTables();
    EXPECT_EQ(save.SpellIndex(nullptr), 0);
    EXPECT_EQ(save.SpellIndex(pHeal), 1);
    EXPECT_EQ(save.SpellIndex(pOther), 2);
    // Asking by id finds the entry made by pointer and adds none: the count stays at 3, the null
    // entry and two spells.
    EXPECT_EQ(save.SpellIndexById("base_heal"), 1);
    EXPECT_EQ(save.GetSpellRefCount(), 3);
    // An id that no spell has gives 0, like null, but also raises a debug halt, which the next
    // line accounts for.
    EXPECT_EQ(save.SpellIndexById("base_none"), 0);
    testing_support::ExpectDebugHalts(1);
    EXPECT_EQ(save.SpellAt(2), pOther);

    std::vector<uint8_t> buffer(256);
    CSerializer writer(&world.m_game);
    writer.AttachForWrite(buffer.data(), static_cast<uint32_t>(buffer.size()));
    ASSERT_TRUE(save.WriteRefTables(&writer, 124));
    // The reader is given only the bytes written, not the whole buffer of 256, so reading too far
    // would fail.
    const uint32_t nSize = writer.GetSize();

    // Removed between writing and reading, so the stored id "base_bolt" no longer leads to a
    // spell. Its entry must stay as a null, or the indexes after it would shift.
    world.m_game.m_spells.Remove(pOther);
    CSerializer reader(&world.m_game);
    reader.AttachForRead(buffer.data(), nSize);
    ASSERT_TRUE(save.ReadRefTables(&reader, 124));
    EXPECT_EQ(save.GetSpellRefCount(), 3);
    EXPECT_EQ(save.SpellAt(1), pHeal);
    EXPECT_EQ(save.SpellAt(2), nullptr) << "the spell is gone";
    EXPECT_EQ(save.SpellAt(0), nullptr);
    // With 3 entries the last index is 2; one past it gives null instead of reading beyond the
    // table.
    EXPECT_EQ(save.SpellAt(3), nullptr);
    // No item type was ever asked for, so that table holds just its null entry and index 1 is
    // already out of range.
    EXPECT_EQ(save.GetItemTypeRefCount(), 1);
    EXPECT_EQ(save.ItemTypeAt(1), nullptr);
}

} // namespace
