#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/world/ExportPackage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CExportPackage;
class CGame;
class CItemType;
class CMapArea;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CMonsterType;
class CPalette;
class CPdbFile;
class CPdbWriter;
class CPicture;
class CSaveReferences;
class CSerializer;
class CStrArray;

// The newest world format this engine reads, and the one it writes.
constexpr int kWorldFormatVersion = 124;
constexpr uint16_t kWorldHeaderRecord = 3999;
constexpr uint16_t kWorldFirstTableRecord = 4000;
// Records that each map takes after the map directory.
constexpr int kRecordsPerMap = 5;
// What a reader of a world or an export shows for a format newer than this engine.
constexpr const char* kNewerWorldVersionMessage = "The world needs a newer editor version.";

// One world loaded into the engine: its header, maps, surface-map grid, world map picture and the index
// tables through which map records name types and palettes by small numbers.
class CWorld
{
public:
    CWorld();
    ~CWorld();
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    void SetGame(CGame* pGame) { m_pGame = pGame; }
    CGame* GetGame() const { return m_pGame; }

    // 1 on success; 0 when the world needs a newer version or its records are missing or damaged.
    int Load(CPdbFile* pDb);
    // Reads record 3999 only; 0 when it is missing or too short.
    int LoadHeader(CPdbFile* pDb);
    // Queues every record of the world in the writer; 0 when a record did not fit its buffer.
    int Save(CPdbWriter* pWriter);
    // The bytes of the header record that Save writes: the fixed fields, the name, id, file name and surface
    // base id.
    uint32_t MeasureHeaderRecord();

    // Export database: record 3998, then the package's lists and the selected maps. 0 when a record did
    // not fit or a selected map is missing.
    int Export(CPdbWriter* pWriter, CExportPackage* pPackage);
    // Takes an export database into this world; missing dependencies, a newer format or damage are
    // appended to the report. The prompt decides about selected records the game holds (none: kept).
    // The result of the last step run.
    int Import(CPdbFile* pDb, CGameString& report, ExportOverwritePrompt prompt = {});
    // The save-game delta at the first record, each map's delta in the records after it; the number of
    // maps.
    int SaveState(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion, uint16_t nFirstRecord,
                  CSaveReferences* pReferences);
    // Maps that the delta names and the world no longer has are passed over, as are missing map deltas;
    // false for a missing or damaged world delta.
    bool LoadState(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, uint16_t nRecord,
                   CSaveReferences* pReferences);
    // Reads the deltas as LoadState does and changes nothing: false when LoadState would fail. Adds the
    // maps that the deltas say were visited.
    bool CheckState(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, uint16_t nRecord,
                    CSaveReferences* pReferences, std::vector<const CMapArea*>& visited);
    // Before a saved game's deltas: every map but the visited ones as the world stores it.
    void PutBackMaps(const std::vector<const CMapArea*>& visited);

    bool LoadWorldPicture(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    // The rewrite turns each stored id into the id of the record in this world (an import renames them).
    using IndexIdRewrite = std::function<void(CGameString&)>;
    bool LoadTypeIndexes(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion,
                         const IndexIdRewrite& rewrite = {});
    bool LoadMonsterTypeIndex(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion,
                              const IndexIdRewrite& rewrite = {});
    bool SaveWorldPicture(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    // The selection is a list of map ids; null means the whole world. The carriers are the monster types
    // whose carried items are numbered besides the maps'; null: the world's own.
    bool SaveTypeIndexes(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion,
                         const CStrArray* pSelection,
                         const std::vector<const CMonsterType*>* pCarriers = nullptr);
    // The ids of the item type index record, each rewritten; none when the record is missing. False when
    // it is damaged.
    static bool ReadItemTypeIds(CPdbFile* pDb, uint16_t nRecord, CSerializer* pSerializer,
                                const IndexIdRewrite& rewrite, std::vector<std::string>& ids, bool& bPresent);
    bool SaveMonsterTypeIndex(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion,
                              const CStrArray* pSelection);

    uint16_t NumberMapObjectTypes(const CStrArray* pSelection);
    uint16_t NumberItemTypes(const CStrArray* pSelection,
                             const std::vector<const CMonsterType*>* pCarriers = nullptr);
    uint16_t NumberMonsterTypes(const CStrArray* pSelection);
    uint16_t NumberPalettes(const CStrArray* pSelection);

    // True when no two maps with these first records share a record (each map reads kRecordsPerMap
    // records from its first one): maps sharing records would each take in their contents again.
    static bool HaveSeparateRecords(std::vector<uint16_t> firstRecords);

    // While an import reads, item entries take their item types' ids from the export's own numbering
    // (1-based) in place of the item type index. Null otherwise; the table stays the caller's.
    void SetImportItemTypeIds(const std::vector<std::string>* pIds) { m_pImportItemTypeIds = pIds; }
    const std::vector<std::string>* GetImportItemTypeIds() const { return m_pImportItemTypeIds; }

    // The slot of an index table read from 'C', 'D', 'E' or 'F'; null for 0 or past the count.
    CMapObjectType* GetIndexedMapObjectType(int nIndex) const;
    CItemType* GetIndexedItemType(int nIndex) const;
    CMonsterType* GetIndexedMonsterType(int nIndex) const;
    CPalette* GetIndexedPalette(int nIndex) const;

    void AddMap(CMapArea* pMap);
    // The map leaves the world and play, with the monsters that play took from it into other maps, and is
    // retired (CRetiredThings); nothing for a map the world does not hold.
    void DeleteMap(CMapArea* pMap);
    int GetMapCount() const { return m_Maps.GetCount(); }
    CMapArea* GetMapAt(int nIndex) const;
    CMapArea* FindMap(const char* pId) const;
    CMapArea* GetCurrentMap() const { return m_pCurrentMap; }
    void SetCurrentMap(CMapArea* pMap);
    void LeaveCurrentMap();

    CMapArea* FindSurfaceMap(int nX, int nY) const;
    // False when the map's id does not carry four digits after the surface base id.
    bool GetMapGridPos(const CMapArea* pMap, int& nX, int& nY) const;
    CMapArea* GetNeighbourMap(int nDx, int nDy) const;
    void SetPlayerPosition(const CMapArea* pMap, int nX, int nY, uint32_t nTime);
    CMapArea* GetPlayerSurfaceMap(int& nX, int& nY) const;

    CMapObject* FindMapObject(const char* pId, CMapArea*& pMap) const;
    CMapObject* LocateMapObject(const char* pId, CMapArea*& pMap) const;
    CMapObject* FindMapObjectAndMonster(const char* pId, CMonsterInstance*& pMonster, CMapArea*& pMap) const;
    void ClearObjectMarks();
    int CountScriptUses(const char* pScriptId) const;
    void RenameScriptUses(const char* pOldId, const char* pNewId);
    void ResetMapObjects();
    void ResetMonsters();
    void MakeUniqueObjectId(CGameString& id) const;

    // Sets the id together with the prefix (id + "_") and its hash.
    void SetId(const char* pId);
    const char* GetPrefix() const { return m_Prefix.GetString(); }
    uint16_t GetPrefixHash() const { return m_nPrefixHash; }

    CGame* m_pGame = nullptr;
    uint32_t m_nHeaderWord = 0; // written back unchanged
    CGameString m_Name;
    CGameString m_Id;     // four-letter world id
    CGameString m_Prefix; // id + "_"
    uint16_t m_nPrefixHash = 0;
    uint8_t m_nDemo = 0;
    uint8_t m_nConnectedCity = 1; // 1 low-, 2 mid-, 3 high-level pack; 0 in the base world
    CGameString m_FileName;       // database name of the released world file
    uint8_t m_nHeaderByteA = 1;   // written back unchanged
    uint8_t m_nHeaderByteB = 5;   // written back unchanged
    CGameArray<CMapArea> m_Maps{4};
    CMapArea* m_pCurrentMap = nullptr;
    int32_t m_nPartyX = 0; // absolute surface position of the party
    int32_t m_nPartyY = 0;
    uint32_t m_nPartyTime = 0;
    uint16_t m_nGridWidth = 0;
    uint16_t m_nGridHeight = 0;
    CGameString m_SurfaceBaseId;         // empty when the world has no surface maps
    CPicture* m_pWorldPicture = nullptr; // owned; not in the picture catalogue
    // The world picture was rendered only to be shown: it is not the world's, and a save leaves it out.
    bool m_bWorldPictureShownOnly = false;
    CMapObjectType* m_pWaterType = nullptr;
    CPalette* m_pWaterPalette = nullptr;
    // Index tables of count + 1 slots; slot 0 is null. Owned tables, borrowed records.
    CMapObjectType** m_ppMapObjectTypeIndex = nullptr;
    uint16_t m_nMapObjectTypeIndexCount = 0;
    CMonsterType** m_ppMonsterTypeIndex = nullptr;
    uint16_t m_nMonsterTypeIndexCount = 0;
    CItemType** m_ppItemTypeIndex = nullptr;
    uint16_t m_nItemTypeIndexCount = 0;
    const std::vector<std::string>* m_pImportItemTypeIds = nullptr;
    CPalette** m_ppPaletteIndex = nullptr;
    uint16_t m_nPaletteIndexCount = 0;

private:
    // The header record's fields, as Save writes them.
    void SerializeHeaderRecord(CSerializer* pSer);
    // The deltas, each read by the reader; the party's surface position is taken only with bApply.
    using MapStateReader = std::function<bool(CMapArea&, CSerializer&)>;
    bool ReadState(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, uint16_t nRecord,
                   const MapStateReader& readMap, bool bApply);
    bool ReadHeader(CSerializer* pSerializer, bool bRefuseNewer, int& nVersion);
    int LoadTables(CPdbFile* pDb, CSerializer* pSerializer, int nVersion);
    void FreeIndexes();
};
