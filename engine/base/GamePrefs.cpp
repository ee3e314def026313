/*
 * Keeps the game's preferences in memory and moves them between a CGamePrefs, a serializer record
 * and the platform settings store. LoadPrefsFromRegistry reads value by value through the
 * null-checking wrappers, while SavePrefsToRegistry hands one batch straight to the platform. The
 * two share their value names, so a name changed on one side must change on the other. The twelfth
 * normal key decides on loading whether stored key tables or the ones already in memory are used.
 * World slots form a small table searched by id, in which a slot with an empty id is free.
 */
#include "engine/base/GamePrefs.h"

#include "engine/base/Serializer.h"
#include "engine/game/Game.h"
#include "platform/Registry.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kDefaultKeys[kKeyCount] = {1000, 1002, 1004, 1006, 3006, 3001, 3004, 3005, 3000, 0, 0, 0};
constexpr int32_t kDefaultLeftKeys[kKeyCount] = {1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000, 0, 0, 0};
constexpr int32_t kDefaultRightKeys[kKeyCount] = {1006, 1004, 1000, 1002, 3006, 3000, 3005, 3004, 3001, 0, 0, 0};
// 'w', 's', 'q', 'e', space, 'c', Enter, 'a', 'd' on the keyboard device kinds.
constexpr int32_t kKeyboardKeys[9] = {119, 115, 113, 101, 32, 99, 13, 97, 100};
// Index 11, which KeyName turns into "Key12". LoadPrefsFromRegistry spells that name out, so the
// two must stay in step if kKeyCount changes.
constexpr int kStoredKeysIndex = kKeyCount - 1;

bool IsKeyboardDevice(int32_t nKind)
{
    return nKind == 14 || nKind == 15 || nKind == 16;
}

// Stored key names count from 1: index 0 with "LKey" gives "LKey1".
std::string KeyName(const char* pPrefix, int i)
{
    return std::string(pPrefix) + std::to_string(i + 1);
}

// Slot names count from 0 with two digits, unlike key names: index 3 gives "WorldID03", and with
// the suffix "WorldID03Active". At 15 characters plus the NUL that fits the buffer easily.
std::string SlotName(int i, const char* pSuffix)
{
    char name[32];
    std::snprintf(name, sizeof name, "WorldID%02u%s", static_cast<unsigned>(i), pSuffix);
    return name;
}

} // namespace

void CWorldSlot::Clear()
{
    // All five bytes are cleared, not just the first. LoadPrefsFromRegistry then copies at most
    // four characters and relies on the last byte still being NUL.
    std::memset(m_id, 0, sizeof m_id);
    m_nActive = 0;
}

CGamePrefs::CGamePrefs()
{
    SetDefaults();
}

// Resets the start mode, key tables, volumes, view sizes and world slots. Display options such as
// m_nShowCompass, and m_nLoaded, keep the values they had.
void CGamePrefs::SetDefaults()
{
    m_nStartMode = 0;
    std::memcpy(m_keys, kDefaultKeys, sizeof m_keys);
    std::memcpy(m_leftKeys, kDefaultLeftKeys, sizeof m_leftKeys);
    std::memcpy(m_rightKeys, kDefaultRightKeys, sizeof m_rightKeys);
    m_nSoundVolume = 10;
    m_nMusicVolume = 5;
    m_nViewSize = 0;
    m_nLeftViewSize = 0;
    m_nRightViewSize = 0;
    for (CWorldSlot& slot : m_worlds)
        slot.Clear();
}

// Looks for the id first and takes a free slot only when it is not found, so an id already listed
// is updated in place and not entered twice. If there is neither a match nor a free slot, nothing
// changes.
void CGamePrefs::SetWorldActive(const char* pId, uint8_t nActive)
{
    if (pId == nullptr)
        return;
    for (CWorldSlot& slot : m_worlds)
    {
        if (std::strcmp(slot.m_id, pId) == 0)
        {
            slot.m_nActive = nActive;
            return;
        }
    }
    // Deactivating keeps the id, so it does not free a slot. Deactivating an id that is not listed
    // even takes a slot, with the flag at 0.
    for (CWorldSlot& slot : m_worlds)
    {
        if (slot.m_id[0] == '\0')
        {
            // strncpy writes no NUL when the id fills all four characters, so the last byte is set
            // separately.
            std::strncpy(slot.m_id, pId, sizeof slot.m_id - 1);
            slot.m_id[sizeof slot.m_id - 1] = '\0';
            slot.m_nActive = nActive;
            return;
        }
    }
}

void CGamePrefs::ActivateWorld(const char* pId)
{
    SetWorldActive(pId, 1);
}

void CGamePrefs::DeactivateWorld(const char* pId)
{
    SetWorldActive(pId, 0);
}

// The order of the calls is the record layout. Moving, adding or removing one shifts every field
// after it and makes existing records unreadable.
void CGamePrefs::Serialize(CSerializer* pSer, int nVersion, bool bSkipWorlds)
{
    // This holds a field's place in the record. Being a local, whatever the serializer puts into
    // it is dropped.
    int32_t nReserved = 0;
    pSer->Long(nReserved);
    pSer->Long(m_nStartMode);
    for (int32_t& nKey : m_keys)
        pSer->Long(nKey);
    for (int32_t& nKey : m_leftKeys)
        pSer->Long(nKey);
    for (int32_t& nKey : m_rightKeys)
        pSer->Long(nKey);
    pSer->Long(m_nSoundVolume);
    pSer->Long(m_nMusicVolume);
    pSer->Long(m_nViewSize);
    pSer->Long(m_nLeftViewSize);
    pSer->Long(m_nRightViewSize);
    // The slots come last, so leaving them out does not disturb the fields before them. For a
    // version 119 record m_worlds keeps its present contents.
    if (bSkipWorlds || nVersion < kVersionPrefsWorldSlots)
        return;
    for (CWorldSlot& slot : m_worlds)
    {
        pSer->Bytes(slot.m_id, sizeof slot.m_id);
        pSer->Byte(slot.m_nActive);
        // A stored id may lack its NUL.
        slot.m_id[sizeof slot.m_id - 1] = '\0';
    }
}

void LoadPrefsFromRegistry(CGame* pGame)
{
    CGamePrefs& prefs = pGame->m_Prefs;
    const char* pKey = kGamePrefsKey;
    prefs.m_nStartMode = RegReadDword(pKey, "StartMode", 0);
    // Read before the other keys because it decides where they come from. Non-zero means the
    // tables were stored earlier; otherwise m_leftKeys stays as it was and m_keys is only adjusted
    // below.
    prefs.m_keys[kStoredKeysIndex] = RegReadDword(pKey, "Key12", 0);
    if (prefs.m_keys[kStoredKeysIndex] != 0)
    {
        // Stops one short of kKeyCount, since the last entry has just been read.
        for (int i = 0; i < kStoredKeysIndex; ++i)
            prefs.m_keys[i] = RegReadDword(pKey, KeyName("Key", i).c_str(), 0);
        for (int i = 0; i < kKeyCount; ++i)
            prefs.m_leftKeys[i] = RegReadDword(pKey, KeyName("LKey", i).c_str(), 0);
    }
    else
    {
        // Only the nine listed entries are replaced, as the size comes from the shorter array.
        // Entries 9 to 11 of m_keys are not touched by the copy.
        if (IsKeyboardDevice(pGame->m_nDeviceKind))
            std::memcpy(prefs.m_keys, kKeyboardKeys, sizeof kKeyboardKeys);
        // The next save writes this 1 as "Key12", so the load after it takes the stored tables.
        prefs.m_keys[kStoredKeysIndex] = 1;
    }
    for (int i = 0; i < kKeyCount; ++i)
        prefs.m_rightKeys[i] = RegReadDword(pKey, KeyName("RKey", i).c_str(), 0);
    prefs.m_nSoundVolume = RegReadDword(pKey, "SoundVolume", 10);
    prefs.m_nMusicVolume = RegReadDword(pKey, "MusicVolume", 5);
    prefs.m_nViewSize = RegReadDword(pKey, "ViewSize", 0);
    prefs.m_nLeftViewSize = RegReadDword(pKey, "LViewSize", 0);
    prefs.m_nRightViewSize = RegReadDword(pKey, "RViewSize", 0);
    prefs.m_nBuySellConfirmation = RegReadDword(pKey, "BuySellConfirmation", 0);
    prefs.m_nShowCompass = RegReadDword(pKey, "ShowCompass", 0);
    prefs.m_nControlScheme = RegReadDword(pKey, "ControlScheme", 0);
    prefs.m_nControlsPos = RegReadDword(pKey, "ControlsPos", 0);
    prefs.m_nDontLoadAutoSave = RegReadDword(pKey, "DontLoadAutoSave", 0);
    prefs.m_nShowStatusIcons = RegReadDword(pKey, "ShowStatusIcons", 0);
    prefs.m_nFastAnim = RegReadDword(pKey, "FastAnim", 0);
    prefs.m_nShowMenuIcon = RegReadDword(pKey, "ShowMenuIcon", 0);
    prefs.m_nLoaded = 1;
    for (int i = 0; i < kWorldSlotCount; ++i)
    {
        CWorldSlot& slot = prefs.m_worlds[i];
        slot.Clear();
        // The text returned by RegReadString is overwritten by its next call, so it is copied into
        // the slot at once.
        std::strncpy(slot.m_id, RegReadString(pKey, SlotName(i, "").c_str(), ""), sizeof slot.m_id - 1);
        slot.m_nActive = static_cast<uint8_t>(RegReadDword(pKey, SlotName(i, "Active").c_str(), 0));
    }
}

// Collects names and values first and writes them in one call at the end. The stored-tables marker
// goes out with the normal keys as "Key12".
void SavePrefsToRegistry(CGame* pGame)
{
    const CGamePrefs& prefs = pGame->m_Prefs;
    // One write of the settings file for all of them, and none when it holds them already.
    std::vector<platform::RegValue> values;
    values.push_back({"StartMode", prefs.m_nStartMode});
    for (int i = 0; i < kKeyCount; ++i)
        values.push_back({KeyName("Key", i), prefs.m_keys[i]});
    for (int i = 0; i < kKeyCount; ++i)
        values.push_back({KeyName("LKey", i), prefs.m_leftKeys[i]});
    for (int i = 0; i < kKeyCount; ++i)
        values.push_back({KeyName("RKey", i), prefs.m_rightKeys[i]});
    values.push_back({"SoundVolume", prefs.m_nSoundVolume});
    values.push_back({"MusicVolume", prefs.m_nMusicVolume});
    values.push_back({"ViewSize", prefs.m_nViewSize});
    values.push_back({"LViewSize", prefs.m_nLeftViewSize});
    values.push_back({"RViewSize", prefs.m_nRightViewSize});
    values.push_back({"BuySellConfirmation", prefs.m_nBuySellConfirmation});
    values.push_back({"ShowCompass", prefs.m_nShowCompass});
    values.push_back({"Orientation", prefs.m_nOrientation});
    values.push_back({"ControlScheme", prefs.m_nControlScheme});
    values.push_back({"ControlsPos", prefs.m_nControlsPos});
    values.push_back({"DontLoadAutoSave", prefs.m_nDontLoadAutoSave});
    values.push_back({"ShowStatusIcons", prefs.m_nShowStatusIcons});
    values.push_back({"FastAnim", prefs.m_nFastAnim});
    values.push_back({"ShowMenuIcon", prefs.m_nShowMenuIcon});
    // All slots are written, free ones with an empty id and their flag, so positions in the store
    // match positions in m_worlds.
    for (int i = 0; i < kWorldSlotCount; ++i)
    {
        values.push_back({SlotName(i, ""), std::string(prefs.m_worlds[i].m_id)});
        // Widened from uint8_t so that the flag is passed as the same int32_t type as the other
        // numbers.
        values.push_back({SlotName(i, "Active"), int32_t{prefs.m_worlds[i].m_nActive}});
    }
    platform::RegWriteValues(kGamePrefsKey, values);
}

// A null key name is passed on as empty text, as in RegKeyExists and RegDeleteSubKey. The value
// functions below return early on null instead.
bool RegOpenOrCreateKey(const char* pSubKey)
{
    return platform::RegCreateKey(pSubKey != nullptr ? pSubKey : "");
}

bool RegKeyExists(const char* pSubKey)
{
    return platform::RegKeyExists(pSubKey != nullptr ? pSubKey : "");
}

bool RegDeleteSubKey(const char* pSubKey)
{
    return platform::RegDeleteKey(pSubKey != nullptr ? pSubKey : "");
}

// A null key or value name gives nDefault without asking the platform.
int32_t RegReadDword(const char* pSubKey, const char* pName, int32_t nDefault)
{
    if (pSubKey == nullptr || pName == nullptr)
        return nDefault;
    return platform::RegReadInt(pSubKey, pName, nDefault);
}

bool RegWriteDword(const char* pSubKey, const char* pName, int32_t nValue)
{
    if (pSubKey == nullptr || pName == nullptr)
        return false;
    return platform::RegWriteInt(pSubKey, pName, nValue);
}

// The static string keeps the returned pointer valid after the return. All callers share it, so a
// caller needing two results must copy the first.
const char* RegReadString(const char* pSubKey, const char* pName, const char* pDefault)
{
    static std::string text;
    const char* pFallback = pDefault != nullptr ? pDefault : "";
    if (pSubKey == nullptr || pName == nullptr)
        text = pFallback;
    else
        text = platform::RegReadString(pSubKey, pName, pFallback);
    return text.c_str();
}

// Null names are refused with false, but a null pText is written as empty text.
bool RegWriteString(const char* pSubKey, const char* pName, const char* pText)
{
    if (pSubKey == nullptr || pName == nullptr)
        return false;
    return platform::RegWriteString(pSubKey, pName, pText != nullptr ? pText : "");
}

bool RegDeleteValueAt(const char* pSubKey, const char* pName)
{
    if (pSubKey == nullptr || pName == nullptr)
        return false;
    return platform::RegDeleteValue(pSubKey, pName);
}
