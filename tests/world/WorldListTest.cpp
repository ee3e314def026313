/*
 * Checks how a game's world list adds, finds, removes and deletes worlds, and how a scan of the
 * data folder gathers one entry per world. The list tests share a fixture that gives each test a
 * new game, and fill it through AddWorld and AddMap. The order of adding matters there, since
 * lookups return the first match. The scan test instead writes small database files with a header
 * record 3999 and a chosen date, and checks which of them end up in the list.
 */
#include "engine/world/WorldList.h"

#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/base/ValueArray.h"
#include "engine/game/Game.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/World.h"
#include "tests/support/DebugHalts.h"
#include "tests/support/PdbFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testing_support::DataPath;
using testing_support::WriteFileBytes;

namespace
{

class WorldList : public testing::Test
{
protected:
    void SetUp() override
    {
        m_game.Init(0);
    }

    CWorld* AddWorld(const char* pId)
    {
        CWorld* pWorld = m_game.m_WorldList.AddWorld();
        pWorld->SetId(pId);
        return pWorld;
    }

    // The map is allocated here and handed to the world by AddMap, so no test deletes it. The game
    // is set before Create.
    static CMapArea* AddMap(CWorld* pWorld, const char* pId)
    {
        CMapArea* pMap = new CMapArea;
        pMap->SetGame(pWorld->GetGame());
        pMap->Create(pId, "", false);
        pWorld->AddMap(pMap);
        return pMap;
    }

    CGame m_game;
};

TEST_F(WorldList, AddWorldGivesTheListsGame)
{
    CWorld* pWorld = m_game.CreateWorld();
    EXPECT_EQ(pWorld->GetGame(), &m_game);
    EXPECT_EQ(m_game.m_WorldList.GetCount(), 1);
    EXPECT_EQ(m_game.m_WorldList.GetAt(0), pWorld);
}

TEST_F(WorldList, FindWorldComparesTheFirstFourCharacters)
{
    CWorld* pBase = AddWorld("base");
    CWorld* pMine = AddWorld("abcd");
    AddWorld("abcde");
    struct Case
    {
        const char* text;
        CWorld* want;
    };
    // "abcde" finds pMine because only "abcd" is compared and that world was added before the one
    // named "abcde". "abc" and the empty text are shorter than four characters and match nothing.
    for (const Case& c :
         {Case{"abcd_water", pMine}, Case{"abcd", pMine}, Case{"abc", nullptr}, Case{"base", pBase},
          Case{"base_water", pBase}, Case{"abcde", pMine}, Case{"", nullptr}})
        EXPECT_EQ(m_game.m_WorldList.FindWorld(c.text), c.want) << c.text;
    EXPECT_EQ(m_game.m_WorldList.FindWorld(nullptr), nullptr);
}

TEST_F(WorldList, FindMapGivesTheMapOfTheWorldAddedFirst)
{
    CWorld* pFirst = AddWorld("frst");
    CWorld* pSecond = AddWorld("scnd");
    AddMap(pSecond, "scnd_only");
    CMapArea* pShared = AddMap(pFirst, "same_map");
    AddMap(pSecond, "same_map");
    // Both worlds hold a "same_map". The first world's map wins although the second world got its
    // first map earlier: the order of worlds counts, not the order of maps.
    EXPECT_EQ(m_game.m_WorldList.FindMap("same_map"), pShared);
    EXPECT_EQ(m_game.m_WorldList.FindMap("scnd_only"), pSecond->GetMapAt(0));
    EXPECT_EQ(m_game.m_WorldList.FindMap("none"), nullptr);
}

TEST_F(WorldList, GetAtOutOfRangeIsAConsistencyFailure)
{
    AddWorld("base");
    // With one world in the list, index 1 is just past the end. Each of the two calls returns null
    // and also raises one debug halt, hence the 2 below.
    EXPECT_EQ(m_game.m_WorldList.GetAt(1), nullptr);
    EXPECT_EQ(m_game.m_WorldList.GetAt(-1), nullptr);
    testing_support::ExpectDebugHalts(2);
}

TEST_F(WorldList, RemovedWorldLeavesTheListAndBelongsToTheCaller)
{
    CWorld* pBase = AddWorld("base");
    CWorld* pMine = AddWorld("mine");
    m_game.m_pCurrentWorld = pMine;

    // A world that was never added, and null, must leave the list as it is, so the count stays at
    // 2.
    CWorld stranger;
    m_game.m_WorldList.RemoveWorld(&stranger);
    m_game.m_WorldList.RemoveWorld(nullptr);
    EXPECT_EQ(m_game.m_WorldList.GetCount(), 2);

    m_game.m_WorldList.RemoveWorld(pMine);
    EXPECT_EQ(m_game.m_WorldList.GetCount(), 1);
    EXPECT_EQ(m_game.m_WorldList.GetAt(0), pBase);
    // Removing the current world also clears the game's pointer to it; otherwise that pointer
    // would dangle after the delete below.
    EXPECT_EQ(m_game.m_pCurrentWorld, nullptr);
    delete pMine;
}

TEST_F(WorldList, DeleteAllEmptiesTheList)
{
    // Deleting from an empty list has to work too, so this runs before any world is added.
    m_game.m_WorldList.DeleteAll();
    EXPECT_EQ(m_game.m_WorldList.GetCount(), 0);

    AddWorld("base");
    m_game.m_pCurrentWorld = AddWorld("mine");
    m_game.m_WorldList.DeleteAll();
    EXPECT_EQ(m_game.m_WorldList.GetCount(), 0);
    EXPECT_EQ(m_game.m_WorldList.FindWorld("base"), nullptr);
    EXPECT_EQ(m_game.m_pCurrentWorld, nullptr);
}

TEST_F(WorldList, ClearObjectMarksReachesEveryWorld)
{
    for (const char* pId : {"base", "mine"})
    {
        CMapArea* pMap = AddMap(AddWorld(pId), (std::string(pId) + "_map").c_str());
        pMap->CreateMapObject(4, 1, 1)->m_nFlags |= 0x80;
    }
    m_game.m_WorldList.ClearObjectMarks();
    for (const char* pId : {"base_map", "mine_map"})
        EXPECT_EQ(m_game.m_WorldList.FindMap(pId)->FindMapObject(1)->m_nFlags & 0x80, 0) << pId;
}

// A version-124 world header record laid out by hand.
std::vector<uint8_t> HeaderRecord(const char* pName, const char* pId, uint8_t nCity, uint8_t nDemo)
{
    // The first ten bytes are the header word (four zeros), the tags 158, 'I' and 17, the version
    // 124, and two single-byte fields.
    std::vector<uint8_t> bytes{0, 0, 0, 0, 158, 'I', 17, 124, 1, 5};
    for (const char* pText : {pName, pId, "file"})
        bytes.insert(bytes.end(), pText, pText + std::string(pText).size() + 1);
    bytes.push_back(nCity);
    bytes.push_back(nDemo);
    // The 16-bit values that follow start at an even offset, so an odd length gets one pad byte.
    // The five zeros are then two 16-bit values and an empty string.
    if (bytes.size() % 2)
        bytes.push_back(0);
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0});
    return bytes;
}

void WriteWorldDatabase(const char* pFile, const char* pType, const std::vector<uint8_t>& header,
                        uint32_t nDate)
{
    std::vector<uint8_t> file = testing_support::MakePdbBytes(pType, "VrLm", {{3999, header}});
    // Offset 40 of a Palm database header is the modification date, stored big-endian.
    testing_support::PutBigEndian32(file, 40, nDate);
    ASSERT_TRUE(WriteFileBytes(DataPath(pFile), file));
}

TEST_F(WorldList, ScanKeepsTheLatestDatabaseOfEachWorldAndLeavesOutTheBaseWorlds)
{
    struct Case
    {
        uint32_t firstDate;
        uint32_t secondDate;
        const char* wantFile;
        const char* wantName;
    };
    for (const Case& c : {Case{100, 200, "second", "Second"}, Case{300, 200, "first", "First"}})
    {
        // The folder is emptied for each case, so that the scan sees only the files written here.
        std::filesystem::remove_all(testing_support::DataFolder());
        std::filesystem::create_directories(testing_support::DataFolder());
        WriteWorldDatabase("first.pdb", "VrLW", HeaderRecord("First", "abcd", 2, 0), c.firstDate);
        WriteWorldDatabase("second.pdb", "VrLW", HeaderRecord("Second", "abcd", 3, 1), c.secondDate);
        WriteWorldDatabase("other.pdb", "VrLW", HeaderRecord("Other", "wxyz", 1, 0), 50);
        WriteWorldDatabase("export.pdb", "VrLE", HeaderRecord("Export", "expo", 1, 0), 50);
        WriteWorldDatabase("VelmoranBase.pdb", "VrLW", HeaderRecord("Base", "base", 0, 0), 50);
        WriteWorldDatabase("VelmoranMusic.pdb", "VrLW", HeaderRecord("Music", "bmus", 0, 0), 50);
        ASSERT_TRUE(WriteFileBytes(DataPath("broken.pdb"), {1, 2, 3}));

        CPdbFile scanner;
        scanner.Init(&m_game);
        CGameValueArray<CWorldInfo> list(4);
        // An entry already in the list must not survive the scan: the count of 2 below leaves no
        // room for it.
        list.Add(CWorldInfo());
        scanner.ScanWorlds("VrLm", "VrLW", list);

        // Seven files give two entries: "abcd" once from its later file, and "wxyz". The export
        // has another type, the two base worlds are left out, and the three-byte file is no
        // database.
        ASSERT_EQ(list.GetCount(), 2) << c.wantFile;
        // The order of the entries is not part of the check, so "abcd" is looked for in both
        // places.
        const CWorldInfo* pAbcd = list.GetAt(0)->m_WorldId.Equals("abcd") ? list.GetAt(0) : list.GetAt(1);
        const CWorldInfo* pOther = pAbcd == list.GetAt(0) ? list.GetAt(1) : list.GetAt(0);
        EXPECT_STREQ(pAbcd->m_FileName.GetString(), c.wantFile);
        EXPECT_STREQ(pAbcd->m_WorldName.GetString(), c.wantName);
        EXPECT_EQ(pAbcd->m_nDate, std::max(c.firstDate, c.secondDate));
        // City and demo flag must come from the same file as the name: 2 and 0 from the first, 3
        // and 1 from the second.
        EXPECT_EQ(pAbcd->m_nConnectedCity, c.wantName == std::string("First") ? 2 : 3);
        EXPECT_EQ(pAbcd->m_nDemo, c.wantName == std::string("First") ? 0 : 1);
        EXPECT_EQ(pAbcd->m_nActive, 1);
        EXPECT_STREQ(pOther->m_WorldId.GetString(), "wxyz");
        EXPECT_STREQ(pOther->m_FileName.GetString(), "other");
    }
}

} // namespace
