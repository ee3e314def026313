#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/NamedRef.h"
#include "engine/world/MapCell.h"

#include <cstdint>
#include <memory>
#include <vector>

class CActiveEffect;
class CActiveEffectList;
class CDisease;
class CReferenceVisitor;
class CGame;
class CGameString;
class CItemPile;
class CMainGameScreen;
class CMapDesign;
class CMapObject;
class CMapObjectType;
class CMonsterInstance;
class CMonsterType;
class CPalette;
class CPdbFile;
class CPdbWriter;
class CSaveReferences;
class CSerializer;
class CWorld;

// Map sizes and flags.
constexpr int kSurfaceMapSize = 21;
constexpr int kDungeonMapSize = 35;
constexpr uint16_t kMapDenyMapping = 0x0001;
constexpr uint16_t kMapDenyMagic = 0x0002;
constexpr uint16_t kMapDenyAttack = 0x0004;
constexpr uint16_t kMapDenyMark = 0x0008;
constexpr uint16_t kMapDenySleep = 0x0010;
constexpr uint16_t kMapSurface = 0x0080;
constexpr uint16_t kMapSwamp = 0x0100;
constexpr uint16_t kMapCity = 0x0200;
constexpr uint16_t kMapDenyTeleport = 0x0400;
constexpr uint16_t kMapSnow = 0x0800;
constexpr uint16_t kMapRainHurts = 0x1000;

// Record numbers of a map, counted from its first record.
constexpr int kMapRecordCells = 0;
constexpr int kMapRecordCellOffsets = 1;
constexpr int kMapRecordMonsters = 2;
constexpr int kMapRecordMapObjects = 3;
constexpr int kMapRecordItemPiles = 4;
constexpr int kMapRecordCount = 5;

// Format versions of the map records.
constexpr int kVersionMapTypeIndexes = 13; // the header names floor and ceiling types and palettes
constexpr int kVersionMapViewValues = 117; // the header stores fog and view distance in use, rain colours
constexpr int kVersionMapFixedCloud = 118;
constexpr int kVersionStateEffects = 92; // the save-game delta stores active effect lists
constexpr int kVersionStateNextIds = 93; // the save-game delta stores the next monster and pile ids
// First byte of a map's save-game delta.
constexpr uint8_t kMapStateTag = 2;

// One map of a world: its cells (a base and a high cell per position) and the things placed on it, each
// with an 8-bit id unique in its list (1..255, 0 none).
// The element of a list of placed things (map objects, monsters, item piles) with that per-map id; null
// for id 0 and for an id the list does not hold.
template <class T> T* FindById(const CGameArray<T>& list, uint8_t nId)
{
    if (nId == 0)
        return nullptr;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetAt(i)->m_nId == nId)
            return list.GetAt(i);
    }
    return nullptr;
}

class CMapArea
{
public:
    CMapArea();
    ~CMapArea();
    CMapArea(const CMapArea&) = delete;
    CMapArea& operator=(const CMapArea&) = delete;

    void SetGame(CGame* pGame) { m_pGame = pGame; }
    // Play and the scripts' contexts let go of the map and of what it holds; its deletion does the same.
    void LeavePlay();
    // Sets id and title, makes the map 21 x 21 (surface) or 35 x 35 with empty cells.
    void Create(const char* pId, const char* pTitle, bool bSurface);
    CNamedRef& GetId() { return m_Id; }
    const CNamedRef& GetId() const { return m_Id; }
    bool IsSurface() const { return (m_nFlags & kMapSurface) != 0; }

    // The cell lies within the map's size.
    bool HasCell(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    // Null outside the map.
    CMapCell* GetCell(int x, int y) const;
    CMapCellHigh* GetHighCell(int x, int y) const;
    void SetCell(int x, int y, const CMapCell& cell);

    // Map objects.
    CMapObject* CreateMapObject(uint8_t nClassFlags, int x, int y);
    bool CanAddMapObjects(int n) const;
    CMapObject* FindMapObject(uint8_t nId) const;
    CMapObject* FindMapObjectByName(const char* pId) const;
    CMapObject* FindMapObjectAndMonster(const char* pId, CMonsterInstance*& pMonster) const;
    // The object leaves play and the map with its item pile, and is retired (CRetiredThings).
    void DeleteMapObject(uint8_t nId);
    void ClearObjectMarks();
    // The object with its cell, side (-1 the position, 0..3 a face) and level (1 base, 2 high).
    CMapObject* LocateMapObject(uint8_t nId, int& x, int& y, int& nSide, int& nLevel) const;
    CMapObject* LocateMapObjectByName(const char* pId, int& x, int& y, int& nSide, int& nLevel) const;
    int CountScriptUses(const char* pScriptId) const;
    void RenameScriptUses(const char* pOldId, const char* pNewId);
    void ResetMapObjects();
    uint8_t AllocMapObjectId();

    // Monsters. While a design is kept (test play in the editor), the map's ids and next-id counters are
    // the design's: the editor's commands number what they make as they would without play, and play
    // numbers what it makes or brings here from the top, out of the design's way (MapAreaIds.cpp).
    CMonsterInstance* CreateMonster(CMonsterType* pType, int x, int y);
    // Made during play: marked so, and numbered as play's.
    CMonsterInstance* CreateSpawnedMonster(CMonsterType* pType, int x, int y);
    // A monster placed in this map takes its place among the others placed here, in the order they were
    // placed; one that play made or brought from another map goes last.
    void AddMonster(CMonsterInstance* pMonster);
    void RemoveMonster(CMonsterInstance* pMonster);
    CMonsterInstance* FindMonster(uint8_t nId) const;
    CMonsterInstance* FindMonsterByObject(const CMapObject* pObject) const;
    // Play lets go of the monster (its turn, walk and view end) and it leaves its cell: it lies nowhere.
    void ReleaseMonster(CMonsterInstance* pMonster);
    // The monster, released first, goes with its object, item pile and active effects, and is retired.
    void DeleteMonster(uint8_t nId);
    void DeleteAllMonsters();
    void RemoveSpawnedMonsters(const CMonsterType* pType);
    CItemPile* GetMonsterItemPile(const CMonsterInstance* pMonster) const;
    void ResetMonsters();
    int CountMonsterTypeUses(const CMonsterType* pType) const;
    uint8_t AllocMonsterId();
    // An id for a monster that play makes or brings here: with a design kept, the highest id that no
    // monster of the map holds or keeps while play has taken it into another map; else AllocMonsterId.
    uint8_t AllocPlayMonsterId();
    // The id of a monster placed here that play brings back: with a design kept, the id it had here, else
    // as AllocPlayMonsterId.
    uint8_t AllocHomecomingId(const CMonsterInstance& monster);

    // Active effects, one list per monster id.
    CActiveEffectList* FindActiveEffects(uint8_t nMonsterId) const;
    CActiveEffectList* CreateActiveEffects(uint8_t nMonsterId);
    void DeleteActiveEffects(uint8_t nMonsterId);
    CActiveEffectList* DetachActiveEffects(uint8_t nMonsterId);
    void AttachActiveEffects(CActiveEffectList* pList);
    // Effects on a monster (bodies in MapAreaEffects.cpp). A timed effect of the same kind and keys is
    // raised to the larger value (at an equal value the longer duration).
    void AddTimedEffect(uint8_t nMonsterId, int nValue, int nDuration, int nKind, int nKeyByte,
                        const char* pKeyText);
    // Removes every timed entry of the kind; the number of entries left.
    int RemoveTimedEffects(uint8_t nMonsterId, int nKind);
    // The first entry of the kind and key byte whose key text equals (both null counting as equal).
    CActiveEffect* FindActiveEffect(uint8_t nMonsterId, int nKind, int nKeyByte, const char* pKeyText) const;
    // The sum of the timed values of the kind; curse, paralysis and magic immunity give 1 when present.
    int GetEffectTotal(uint8_t nMonsterId, int nKind) const;
    int GetMonsterEffect(uint8_t nMonsterId, int nKind) const { return GetEffectTotal(nMonsterId, nKind); }
    // The counted values of the matching timed entries and of the matching effects of the diseases.
    int SumEffectValues(uint8_t nMonsterId, int nKind, int nKeyByte, const char* pKeyText) const;
    int GetMonsterPoison(uint8_t nMonsterId) const;
    bool IsMonsterParalyzed(uint8_t nMonsterId) const;
    bool IsMonsterCursed(uint8_t nMonsterId) const;
    // A null disease means any.
    bool HasMonsterDisease(uint8_t nMonsterId, const CDisease* pDisease) const;
    void AddMonsterDisease(uint8_t nMonsterId, const CDisease* pDisease);
    void CureMonsterDisease(uint8_t nMonsterId, const CDisease* pDisease);
    // One update of the poison and the durations; the number of entries left.
    int UpdateMonsterEffects(uint8_t nMonsterId, int nTurns);
    // Appends the lines of the monster's active effects ("none\r" without any).
    void DescribeActiveEffects(uint8_t nMonsterId, CGameString& text) const;

    // Item piles, numbered as monsters are; null when every id is taken.
    CItemPile* CreateItemPile();
    // Made during play: numbered as play's; null when every id is taken.
    CItemPile* CreatePlayItemPile();
    bool CanAddItemPiles(int n) const;
    CItemPile* FindItemPile(uint8_t nId) const;
    // The pile leaves the map and is retired; nothing for an id no pile has.
    void DeleteItemPile(uint8_t nId);
    void DeleteAllItemPiles();
    void DeleteTemporaryItemPiles();
    bool PlaceItemPile(CItemPile* pPile, int x, int y);
    bool PlaceMonster(CMonsterInstance* pMonster, int x, int y);
    uint8_t AllocItemPileId();
    uint8_t AllocPlayItemPileId();

    // Cell queries of the editor's placement rules; false outside the map.
    bool IsSolidAt(int nLevel, int x, int y) const;
    bool IsWallAt(int nLevel, int x, int y) const;
    static bool IsBlockCell(const CMapCell* pCell);
    static bool IsHighBlockCell(const CMapCellHigh* pCell);
    bool IsWallCorner(int nLevel, int x, int y, int nSide) const;
    bool IsPassage(int nLevel, int x, int y) const;
    bool BlocksMovement(const CMapCell* pCell) const;
    int CountTypeUses(const CMapObjectType* pType) const;

    // Every cell counts as explored.
    bool IsCellExplored(int x, int y) const;
    void MarkCellExplored(int x, int y);
    void AllocExploredMask();
    void ClearExploredMask();
    void FillExploredMask();
    // 0 never visited, 1 every cell explored.
    uint8_t GetExploredState() const;

    // The smallest rectangle holding every non-empty position; 20 (or 34), 1 x 1 for an empty map.
    void ComputeUsedRect();

    // Use marks for a save: each adds 1 to the use mark of every record the map uses (floor and ceiling
    // types and palettes, cells, monsters, item pile entries). The world sets the marks to 0 before and
    // numbers after.
    void MarkMapObjectTypeUses();
    void MarkMonsterTypeUses();
    void MarkItemTypeUses();
    void MarkPaletteUses();
    // Calls visit(CPalette*) for every palette the map uses, once per use: the floor palette, the ceiling
    // palette (not on surface maps) and the palettes of every base and high cell.
    template <class TVisit> void VisitPalettes(TVisit visit) const
    {
        auto use = [&](CPalette* pPalette)
        {
            if (pPalette)
                visit(pPalette);
        };
        use(m_pFloorPalette);
        if (!IsSurface())
            use(m_pCeilingPalette);
        const int nCells = m_pCells ? m_nWidth * m_nHeight : 0;
        for (int i = 0; i < nCells; ++i)
        {
            m_pCells[i].VisitPalettes(use);
            m_pHighCells[i].VisitPalettes(use);
        }
    }

    // Export: reports the types and palettes of the map and its cells, each map object's target and
    // script, each monster's type and each pile entry's item type. Import: rewrites the texts the map
    // holds; a type or palette pointer moves to the game's record of the rewritten id when there is one.
    void VisitDependencies(CReferenceVisitor* pPackage);

    // Records. Each gives false when the serializer failed or the record is damaged.
    bool SerializeHeader(CSerializer* pSerializer, int nVersion, bool bWriting);
    bool SerializeCells(CSerializer* pSerializer, int nVersion, bool bWriting);
    bool SerializeMonsters(CSerializer* pSerializer, int nVersion, bool bWriting);
    bool SerializeMapObjects(CSerializer* pSerializer, int nVersion, bool bWriting);
    bool SerializeItemPiles(CSerializer* pSerializer, int nVersion, bool bWriting);
    // Queues the map's records at the counter (which becomes its first record) and advances it by 5;
    // false when a record did not fit the serializer's buffer.
    bool SaveContents(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion);
    // False when the cell record is missing or a record is damaged.
    bool LoadContents(CPdbFile* pDatabase, CSerializer* pSerializer, int nVersion);
    // The save-game delta; the caller provides the record.
    bool SaveState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences);
    bool LoadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences);
    // Reads a delta as LoadState does, into scratch copies, and changes nothing: false when LoadState would
    // fail. bVisited tells whether the delta says the map was visited.
    bool CheckState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences,
                    bool& bVisited) const;
    // Before a saved game's deltas: the map as its world stores it (with a design, as designed; the caller
    // sends the world's monsters home first), never visited and unexplored.
    void PutBackAsStored();

    // Called by the map editor after every change.
    void OnEdited() {}

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }

    CGame* m_pGame = nullptr;
    CWorld* m_pWorld = nullptr;
    CNamedRef m_Id;
    char* m_pTitle = nullptr; // malloc text; null when none
    uint16_t m_nFirstRecord = 0;
    uint32_t m_nLastVisit = 0;              // game time of the last copy into the view; 0 never
    CMapObjectType* m_pFloorType = nullptr; // on cells without a floor of their own
    CPalette* m_pFloorPalette = nullptr;
    CMapObjectType* m_pCeilingType = nullptr; // non-surface maps
    CPalette* m_pCeilingPalette = nullptr;
    uint8_t m_nWidth = 0;
    uint8_t m_nHeight = 0;
    uint8_t m_nUsedX = 0;
    uint8_t m_nUsedY = 0;
    uint8_t m_nUsedWidth = 0;
    uint8_t m_nUsedHeight = 0;
    uint16_t m_nMaskRowBytes = 0;
    uint8_t* m_pExploredMask = nullptr; // not kept: null
    uint16_t m_nFlags = 0;
    uint16_t m_nFogColor = 0;
    uint8_t m_nViewDistance = 100;
    uint16_t m_nConfigFogColor = 0;      // non-surface maps
    uint8_t m_nConfigViewDistance = 100; // percent
    uint16_t m_nRainColor = 0xA534;
    uint16_t m_nRainColorNight = 0x6B4D;
    uint8_t m_nFixedCloud = 255; // 0..100; 255 none
    CGameArray<CMapObject> m_MapObjects{4};
    uint8_t m_nNextMapObjectId = 1;
    CGameArray<CMonsterInstance> m_Monsters{4};
    uint8_t m_nNextMonsterId = 1;
    CGameArray<CActiveEffectList> m_ActiveEffects{4};
    CGameArray<CItemPile> m_ItemPiles{4};
    uint8_t m_nNextItemPileId = 1;
    uint32_t m_nNextPlaceOrder = 0;       // of monsters; not stored
    CMapCell* m_pCells = nullptr;         // width x height, index x + y x width
    CMapCellHigh* m_pHighCells = nullptr; // likewise
    // What the designer set for the things play changes; kept by the editor while test play runs, null
    // otherwise.
    std::unique_ptr<CMapDesign> m_pDesign;

private:
    // What LoadContents read: the cell, monster and item pile records, the objects' saved fields and the
    // next ids, for PutBackAsStored.
    struct StoredObject
    {
        uint8_t nId = 0;
        uint8_t nItemPile = 0;
        uint16_t nState = 0;
        uint8_t nFlags = 0;
        uint8_t nScriptState = 0;
    };
    struct Stored
    {
        int nVersion = 0;
        std::vector<uint8_t> records[kMapRecordCount];
        std::vector<StoredObject> objects;
        uint8_t nNextMonsterId = 1;
        uint8_t nNextItemPileId = 1;
    };
    void KeepStored(int nVersion);
    std::unique_ptr<Stored> m_pStored;

    // The play screen that may hold the map's creatures and objects; null without a game.
    CMainGameScreen* GetPlayScreen() const;
    CMonsterInstance* MakeMonster(CMonsterType* pType, int x, int y, bool bInPlay);
    CItemPile* MakeItemPile(uint8_t nId);
    // Placed in this map by the designer: not made in play, and here or taken away by play.
    bool IsPlacedHere(const CMonsterInstance& monster) const;
    // The monster ids that the map's list holds and, with a design kept, those that its monsters keep
    // while play has taken them into other maps.
    void MarkMonsterIds(bool (&used)[256]) const;
    // A monster or pile of play's that holds an id the design gives takes another id of play's, or, with
    // none left, goes.
    void MakePlayGiveWay(CMonsterInstance* pMonster);
    void MakePlayGiveWay(CItemPile* pPile);
    void RenumberMonster(CMonsterInstance* pMonster, uint8_t nId);
    void RenumberItemPile(CItemPile* pPile, uint8_t nId);
    void AllocCells();
    void FreeCells();
    bool IsPositionEmpty(int x, int y) const;
    // The mask of explored state 2: into the mask when the map keeps one, else passed over.
    void ReadExploredMask(CSerializer* pSerializer);
    // Offsets of the base cells in the last written cell record, per position of a surface map.
    std::vector<uint16_t> m_cellOffsets;
};

// The ids a map object names (its target and its script), and those of a pile's entries, handed to the
// visitor as the map's VisitDependencies hands them; for copies the map does not hold (an undo step).
void VisitMapObjectIds(CReferenceVisitor* pPackage, CMapObject& object);
void VisitItemPileIds(CReferenceVisitor* pPackage, const CItemPile& pile);
