/*
 * Pins the default key tables and the two ways preferences are stored: as named registry values
 * and as a binary record. The registry tests load into or save from the m_Prefs of a CGame, then
 * check single values or load a second game. They share one registry key, so the first-start tests
 * depend on finding no values there from an earlier test. The record tests need no game and run
 * CGamePrefs through a CSerializer.
 */
#include "engine/base/GamePrefs.h"

#include "engine/base/Serializer.h"
#include "engine/game/Game.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Copies the raw table into a vector so that one comparison covers all kKeyCount entries and a
// failure prints them.
std::vector<int32_t> Table(const int32_t* pKeys)
{
    return std::vector<int32_t>(pKeys, pKeys + kKeyCount);
}

} // namespace

TEST(GamePrefs, FirstStartOnTheEditorKeepsDefaultsReadsRightKeysAsZerosAndSavesEverything)
{
    CGame game;
    // The device kind selects the default keys, so it has to be set before the load.
    game.m_nDeviceKind = kDeviceKindEditor;
    LoadPrefsFromRegistry(&game);
    const CGamePrefs& prefs = game.m_Prefs;
    EXPECT_EQ(Table(prefs.m_keys), (std::vector<int32_t>{1000, 1002, 1004, 1006, 3006, 3001, 3004, 3005, 3000, 0, 0, 1}));
    EXPECT_EQ(Table(prefs.m_leftKeys),
              (std::vector<int32_t>{1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000, 0, 0, 0}));
    EXPECT_EQ(Table(prefs.m_rightKeys), std::vector<int32_t>(kKeyCount, 0));
    EXPECT_EQ(prefs.m_nSoundVolume, 10);
    EXPECT_EQ(prefs.m_nMusicVolume, 5);
    EXPECT_EQ(prefs.m_nLoaded, 1);

    SavePrefsToRegistry(&game);
    // Key names count from 1, so "Key12" is m_keys[11] and "LKey4" is m_leftKeys[3]. The default
    // of -1 tells a value that was never written from a stored 0.
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "Key12", -1), 1);
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "Key1", -1), 1000);
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "LKey4", -1), 1000);
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "RKey1", -1), 0);
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "SoundVolume", -1), 10);
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "Orientation", -1), 0);
    // World slots count from 0, unlike the keys. An unused slot is written as well, as an empty
    // text rather than no value.
    EXPECT_EQ(platform::RegReadString("SOFTWARE\\Velmoran", "WorldID19", "missing"), "");
    EXPECT_EQ(platform::RegReadInt("SOFTWARE\\Velmoran", "WorldID19Active", -1), 0);
}

TEST(GamePrefs, FirstStartOnAKeyboardDeviceTakesLetterKeys)
{
    CGame game;
    game.m_nDeviceKind = 15;
    LoadPrefsFromRegistry(&game);
    EXPECT_EQ(Table(game.m_Prefs.m_keys), (std::vector<int32_t>{119, 115, 113, 101, 32, 99, 13, 97, 100, 0, 0, 1}));
}

TEST(GamePrefs, SavedValuesLoadBackAndLongSlotIdsAreCut)
{
    {
        // The saving game is gone before the second one loads, so whatever the second holds has
        // come through the registry.
        CGame game;
        game.m_Prefs.m_keys[0] = 77;
        game.m_Prefs.m_keys[kKeyCount - 1] = 1;
        game.m_Prefs.m_leftKeys[2] = 55;
        game.m_Prefs.m_rightKeys[3] = 44;
        game.m_Prefs.m_nMusicVolume = 2;
        game.m_Prefs.m_nShowCompass = 1;
        game.m_Prefs.ActivateWorld("wxyz");
        SavePrefsToRegistry(&game);
    }
    // Written after the save, which stores each slot and would overwrite it. A slot id has room
    // for four characters and a NUL, so "abcdefg" loads as "abcd".
    platform::RegWriteString("SOFTWARE\\Velmoran", "WorldID03", "abcdefg");
    platform::RegWriteInt("SOFTWARE\\Velmoran", "WorldID03Active", 1);

    CGame game;
    game.m_nDeviceKind = 15;
    LoadPrefsFromRegistry(&game);
    const CGamePrefs& prefs = game.m_Prefs;
    EXPECT_EQ(prefs.m_keys[0], 77);
    EXPECT_EQ(prefs.m_leftKeys[2], 55);
    EXPECT_EQ(prefs.m_rightKeys[3], 44);
    EXPECT_EQ(prefs.m_nMusicVolume, 2);
    EXPECT_EQ(prefs.m_nShowCompass, 1);
    EXPECT_STREQ(prefs.m_worlds[0].m_id, "wxyz");
    EXPECT_EQ(prefs.m_worlds[0].m_nActive, 1);
    EXPECT_STREQ(prefs.m_worlds[3].m_id, "abcd");
    EXPECT_EQ(prefs.m_worlds[3].m_nActive, 1);
}

TEST(GamePrefs, ActivateAndDeactivateWorldUseTheMatchingOrFirstFreeSlot)
{
    CGamePrefs prefs;
    // Slots 0 to 4 are free here, yet slot 5 must be used: a matching id wins over the first free
    // slot.
    std::strcpy(prefs.m_worlds[5].m_id, "mine");
    prefs.ActivateWorld("mine");
    EXPECT_EQ(prefs.m_worlds[5].m_nActive, 1);
    prefs.DeactivateWorld("mine");
    EXPECT_EQ(prefs.m_worlds[5].m_nActive, 0);

    CGamePrefs fresh;
    for (const char* pId : {"aaa", "bbb", "ccc"})
        fresh.ActivateWorld(pId);
    fresh.ActivateWorld("mine");
    EXPECT_STREQ(fresh.m_worlds[3].m_id, "mine");
    EXPECT_EQ(fresh.m_worlds[3].m_nActive, 1);
    // Deactivating an unknown id also claims a free slot, which records the world as inactive. The
    // four ids before it hold slots 0 to 3, so it lands in 4.
    fresh.DeactivateWorld("newx");
    EXPECT_STREQ(fresh.m_worlds[4].m_id, "newx");
    EXPECT_EQ(fresh.m_worlds[4].m_nActive, 0);
}

TEST(GamePrefs, ActivateWorldWithAllSlotsTakenChangesNothing)
{
    CGamePrefs prefs;
    // Fills the slots through that same effect, which leaves each of them taken but inactive.
    for (int i = 0; i < kWorldSlotCount; ++i)
        prefs.DeactivateWorld(("w" + std::to_string(i)).c_str());
    prefs.ActivateWorld("none");
    for (const CWorldSlot& slot : prefs.m_worlds)
    {
        EXPECT_STRNE(slot.m_id, "none");
        EXPECT_EQ(slot.m_nActive, 0);
    }
}

TEST(GamePrefs, SerializeWritesSlotsFromVersion120UnlessSkipped)
{
    struct Case
    {
        int version;
        bool skipWorlds;
        uint32_t size;
    };
    // A slot is five id bytes and one active byte, so the 120 bytes added from version 120 on are
    // 20 slots. The writer starts with 16 bytes and has to grow in each case.
    for (const Case& c : {Case{119, false, 172}, Case{120, false, 292}, Case{124, true, 172}})
    {
        CGamePrefs prefs;
        CSerializer ser(nullptr);
        ser.CreateForWrite(16);
        prefs.Serialize(&ser, c.version, c.skipWorlds);
        EXPECT_EQ(ser.GetSize(), c.size) << c.version;
    }
}

TEST(GamePrefs, SerializeLayoutAndRoundTrip)
{
    CGamePrefs prefs;
    prefs.m_nStartMode = 3;
    prefs.ActivateWorld("abcd");
    CSerializer ser(nullptr);
    ser.CreateForWrite(16);
    prefs.Serialize(&ser, 120, false);
    const uint8_t* p = ser.GetData();
    // Integers are four bytes, low byte first: the start mode 3 is the second one, and the first
    // key, 1000 = 0x03E8, follows as E8 03 00 00.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 0, 0, 0xE8, 0x03, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(p + 172, p + 178), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 0, 1}));

    // A stored id without its NUL still reads as a terminated text.
    std::vector<uint8_t> record(p, p + ser.GetSize());
    // The slots start at 172, so 176 is the fifth id byte, where the NUL was.
    record[176] = 'e';
    CGamePrefs back;
    // Cleared so that the 10 found after loading must come from the record and not from the
    // constructor's default.
    back.m_nSoundVolume = 0;
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    back.Serialize(&reader, 120, false);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(back.m_nStartMode, 3);
    EXPECT_EQ(back.m_nSoundVolume, 10);
    EXPECT_STREQ(back.m_worlds[0].m_id, "abcd");
    EXPECT_EQ(back.m_worlds[0].m_nActive, 1);
}

TEST(GamePrefs, SerializeOfAShortRecordFails)
{
    // The values in front of the slots alone take 172 bytes, so 100 zeros run out part way through
    // them.
    std::vector<uint8_t> record(100, 0);
    CGamePrefs prefs;
    CSerializer reader(nullptr);
    reader.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
    prefs.Serialize(&reader, 120, false);
    EXPECT_TRUE(reader.HasFailed());
}

TEST(RegistryWrappers, ReadWriteAndDefaults)
{
    // A null default reads as an empty text, so the caller gets a pointer it can use either way.
    EXPECT_STREQ(RegReadString("SOFTWARE\\Velmoran", "Missing", nullptr), "");
    EXPECT_STREQ(RegReadString("SOFTWARE\\Velmoran", "Missing", "dflt"), "dflt");
    EXPECT_EQ(RegReadDword("SOFTWARE\\Velmoran", "Missing", 7), 7);
    // A negative number survives the trip through the registry's 32-bit value with its sign.
    EXPECT_TRUE(RegWriteDword("SOFTWARE\\Velmoran", "Number", -5));
    EXPECT_EQ(RegReadDword("SOFTWARE\\Velmoran", "Number", 7), -5);
    EXPECT_TRUE(RegWriteString("SOFTWARE\\Velmoran", "Text", "hello"));
    EXPECT_STREQ(RegReadString("SOFTWARE\\Velmoran", "Text", nullptr), "hello");
    EXPECT_TRUE(RegDeleteValueAt("SOFTWARE\\Velmoran", "Text"));
    EXPECT_STREQ(RegReadString("SOFTWARE\\Velmoran", "Text", nullptr), "");
    EXPECT_TRUE(RegOpenOrCreateKey("SOFTWARE\\Velmoran\\Sub"));
    EXPECT_TRUE(RegKeyExists("SOFTWARE\\Velmoran\\Sub"));
    EXPECT_TRUE(RegDeleteSubKey("SOFTWARE\\Velmoran\\Sub"));
    EXPECT_FALSE(RegKeyExists("SOFTWARE\\Velmoran\\Sub"));
}
