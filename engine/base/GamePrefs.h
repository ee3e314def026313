#pragma once
#include <cstdint>

class CGame;
class CSerializer;

// The settings store key of the game's preferences.
constexpr const char* kGamePrefsKey = "SOFTWARE\\Velmoran";
constexpr int kWorldSlotCount = 20;
constexpr int kKeyCount = 12;
// The first record version whose preferences carry the world slots.
constexpr int kVersionPrefsWorldSlots = 120;

// One enabled-world slot.
class CWorldSlot
{
public:
    CWorldSlot() { Clear(); }
    void Clear();

    char m_id[5];      // a world id of up to 4 characters; empty when the slot is free
    uint8_t m_nActive; // 1 when the world is enabled
};

// The game's preferences, kept in the settings store.
class CGamePrefs
{
public:
    CGamePrefs();
    void SetDefaults();
    void ActivateWorld(const char* pId);
    void DeactivateWorld(const char* pId);
    void Serialize(CSerializer* pSer, int nVersion, bool bSkipWorlds);

    // Run-time option words, neither set by SetDefaults nor stored. Autosaving starts on.
    int32_t m_nAutoSave = 1;
    int32_t m_nOptions = 0;
    int32_t m_nLoaded = 0; // 1 once the settings store has been read
    int32_t m_nShowMenuIcon = 0;
    int32_t m_nFastAnim = 0;
    int32_t m_nShowStatusIcons = 0;
    int32_t m_nDontLoadAutoSave = 0;
    int32_t m_nControlsPos = 0;
    int32_t m_nControlScheme = 0;
    int32_t m_nBuySellConfirmation = 0;
    int32_t m_nShowCompass = 0;
    int32_t m_nOrientation = 0; // written to the store, never read back
    int32_t m_nStartMode = 0;
    // Key codes for the normal, left and right orientation. The twelfth normal entry records that the
    // key tables have been stored (1) rather than holding a key.
    int32_t m_keys[kKeyCount] = {};
    int32_t m_leftKeys[kKeyCount] = {};
    int32_t m_rightKeys[kKeyCount] = {};
    int32_t m_nSoundVolume = 0;
    int32_t m_nMusicVolume = 0;
    int32_t m_nViewSize = 0;
    int32_t m_nLeftViewSize = 0;
    int32_t m_nRightViewSize = 0;
    CWorldSlot m_worlds[kWorldSlotCount];

private:
    void SetWorldActive(const char* pId, uint8_t nActive);
};

void LoadPrefsFromRegistry(CGame* pGame);
void SavePrefsToRegistry(CGame* pGame);

// Settings store wrappers. The store is per user, so there is no root key to choose.
bool RegOpenOrCreateKey(const char* pSubKey);
bool RegKeyExists(const char* pSubKey);
bool RegDeleteSubKey(const char* pSubKey);
int32_t RegReadDword(const char* pSubKey, const char* pName, int32_t nDefault);
bool RegWriteDword(const char* pSubKey, const char* pName, int32_t nValue);
// The text stays valid until the next call; the default (or the empty text for null) when missing.
const char* RegReadString(const char* pSubKey, const char* pName, const char* pDefault);
bool RegWriteString(const char* pSubKey, const char* pName, const char* pText);
bool RegDeleteValueAt(const char* pSubKey, const char* pName);
