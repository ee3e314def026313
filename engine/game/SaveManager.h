#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/NamedRef.h"
#include "engine/game/Player.h"
#include "engine/world/SaveReferences.h"

#include <cstdint>
#include <vector>

class CGame;
class CItemType;
class CMapArea;
class CMemBlock;
class CMonsterType;
class CPdbFile;
class CProgressForm;
class CSerializer;
class CSpell;
class CWorld;

// Save slot databases: "VelmoranSave%u" with the slot number; slot 0 is the autosave.
constexpr const char* kSaveDatabaseFormat = "VelmoranSave%u";
constexpr const char* kSaveTypeCreator = "VrLS";
constexpr uint16_t kSaveHeaderRecord = 3000;
constexpr uint16_t kSaveWorldIndexRecord = 3001;
constexpr uint16_t kSaveGlobalsRecord = 3002;
constexpr uint16_t kSavePlayerRecord = 3003;
constexpr uint16_t kSaveScreenRecord = 3004; // the main game screen
constexpr uint16_t kSaveReferencesRecord = 3006;
constexpr uint16_t kSaveFirstWorldRecord = 3010;
constexpr int kThumbnailWidth = 80;
constexpr int kThumbnailHeight = 50;
constexpr uint16_t kThumbnailBytes = kThumbnailWidth * kThumbnailHeight * 2;

// One entry of a reference table: the record's id, the record it resolves to (null when the id names
// none) and its index in the table.
class CSaveRef : public CNamedRef
{
public:
    void* m_pRecord = nullptr; // a CItemType, CMonsterType or CSpell by the table it is in
    uint16_t m_nIndex = 0;
};

// What a slot's header tells the load and save screen. Owns its texts, database, header record and
// thumbnail.
class CSaveSlotInfo
{
public:
    CSaveSlotInfo() = default;
    ~CSaveSlotInfo();
    CSaveSlotInfo(const CSaveSlotInfo&) = delete;
    CSaveSlotInfo& operator=(const CSaveSlotInfo&) = delete;

    uint8_t m_nVersion = 0;
    unsigned m_nSlot = 0;
    CGameString m_MapName;
    CGameString m_Description; // the game time at saving
    CGameString m_PlayerName;
    CPdbFile* m_pDatabase = nullptr;      // kept open for the life of the info
    CMemBlock* m_pHeaderRecord = nullptr; // record 3000
    uint16_t* m_pThumbnail = nullptr;     // 80 x 50 RGB565 pixels
    uint16_t m_nThumbnailWidth = 0;
    uint16_t m_nThumbnailHeight = 0;
    uint8_t m_bUnusable = 0; // the load and save screen treats the slot as empty
};

// Writes the running game into a save slot and reads it back. While a slot is written or read it keeps
// the reference tables through which the records name item types, monster types and spells by index.
class CSaveManager : public CSaveReferences
{
public:
    CSaveManager();
    ~CSaveManager() override;
    CSaveManager(const CSaveManager&) = delete;
    CSaveManager& operator=(const CSaveManager&) = delete;

    void Init(CGame* pGame);

    // 1 when the slot's database was written whole; 0 leaves an old file as it was.
    int SaveGame(unsigned nSlot);
    // 1 when the slot was read into the running game; 0 for a missing or damaged slot or a saved map that
    // is not loaded, which leaves the running game as it was.
    int LoadGame(unsigned nSlot);
    // Null for a missing or foreign slot or a damaged header, reference or player record. The caller owns
    // the result.
    CSaveSlotInfo* ReadSlotInfo(unsigned nSlot);
    bool SaveExists(unsigned nSlot);
    int DeleteSave(unsigned nSlot);
    int DeleteDatabase(const char* pName);
    // The start of a new game: the progress form reads "Loading..." over 22 steps; always 1.
    int NewGame(CProgressForm* pProgress);

    void BeginRefTables();
    void ClearRefTables();
    bool WriteRefTables(CSerializer* pSerializer, int nVersion);
    bool ReadRefTables(CSerializer* pSerializer, int nVersion);
    // The index of the record's id, appended when it is not in the table yet; 0 for none.
    uint16_t ItemTypeIndex(const CItemType* pType);
    uint16_t MonsterTypeIndex(const CMonsterType* pType);
    uint16_t SpellIndex(const CSpell* pSpell);
    // As above for the game's record of that id; an id that names no record is a consistency failure and
    // gives 0.
    uint16_t ItemTypeIndexById(const char* pId) override;
    uint16_t MonsterTypeIndexById(const char* pId) override;
    uint16_t SpellIndexById(const char* pId);
    // Null for 0, past the table, or an id that resolved to nothing.
    CItemType* ItemTypeAt(uint16_t nIndex) override;
    CMonsterType* MonsterTypeAt(uint16_t nIndex) override;
    CSpell* SpellAt(uint16_t nIndex);

    uint16_t GetItemTypeRefCount() const { return m_nItemTypeRefCount; }
    uint16_t GetMonsterTypeRefCount() const { return m_nMonsterTypeRefCount; }
    uint16_t GetSpellRefCount() const { return m_nSpellRefCount; }

private:
    static void FormatSlotName(unsigned nSlot, CGameString& name);
    static uint16_t IndexOf(CGameArray<CSaveRef>& table, uint16_t& nCount, const char* pId, void* pRecord);
    static void* RecordAt(const CGameArray<CSaveRef>& table, uint16_t nCount, uint16_t nIndex);
    // The loaded worlds that a save lists: all but "bres", "bmus" and "bsnd".
    void CollectWorlds(std::vector<CWorld*>& worlds) const;
    void CaptureThumbnail(uint16_t* pPixels) const;
    // Where a loaded game goes on: the saved world and map; without the saved world, the base world's
    // start map.
    struct CSavedPlace
    {
        CWorld* pWorld = nullptr;
        CMapArea* pMap = nullptr;
        bool bFallback = false;
    };
    // False when that map is not loaded.
    bool FindSavedMap(const char* pWorldId, const char* pMapId, uint8_t nConnectedCity,
                      CSavedPlace& place) const;
    // Makes the place's world and map current.
    void EnterSavedMap(const CSavedPlace& place, uint8_t nConnectedCity);

    CGame* m_pGame = nullptr;
    CGameArray<CSaveRef> m_ItemTypeRefs{4};
    uint16_t m_nItemTypeRefCount = 0;
    CGameArray<CSaveRef> m_MonsterTypeRefs{4};
    uint16_t m_nMonsterTypeRefCount = 0;
    CGameArray<CSaveRef> m_SpellRefs{4};
    uint16_t m_nSpellRefCount = 0;
    CPlayer m_ScratchPlayer;       // ReadSlotInfo loads a slot's player into it for the name
    std::vector<uint8_t> m_buffer; // every record of a save, made by the first save
};
