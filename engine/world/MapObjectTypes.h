#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/world/MapObjectType.h"

#include <cstdint>

class CGame;
class CPdbFile;

// Catalogue flags of a kind. Of the slot layout bits, the first one set in the order 1, 2, 3, 4, 5, 6, 8,
// 16, 47 slots gives a new type its empty slots.
constexpr uint32_t kCatSlots1 = 0x00000001;
constexpr uint32_t kCatSlots2 = 0x00000002;
constexpr uint32_t kCatSlots3 = 0x00000004;
constexpr uint32_t kCatSlots4 = 0x00000008;
constexpr uint32_t kCatSlots5 = 0x00000010;
constexpr uint32_t kCatSlots6 = 0x00000020;
constexpr uint32_t kCatSlots8 = 0x00000040;
constexpr uint32_t kCatNeedFirst = 0x00000080;  // "You need to set the 1st frame."
constexpr uint32_t kCatNeedSecond = 0x00000100; // "You need to set the 2nd frame."
constexpr uint32_t kCatNeedThird = 0x00000200;  // "You need to set the 3rd frame."
constexpr uint32_t kCatNeedFourth = 0x00000400; // "You need to set the 4th frame."
constexpr uint32_t kCatAdditionalAnimation = 0x00000800;
constexpr uint32_t kCatSlots47 = 0x00001000;         // texture masks; all 47 must be set
constexpr uint32_t kCatStoredFlipped = 0x00002000;   // walls and wall lines
constexpr uint32_t kCatAnimationFrames = 0x00004000; // no fixed slots; at least one frame
constexpr uint32_t kCatNoPicture = 0x00010000;
constexpr uint32_t kCatAutoObject = 0x00020000;
constexpr uint32_t kCatFillsPosition = 0x00040000;
constexpr uint32_t kCatBlockSlot = 0x00080000;
constexpr uint32_t kCatWallFace = 0x00100000;
constexpr uint32_t kCatWallLine = 0x00200000;
constexpr uint32_t kCatPassageOnly = 0x00400000;
constexpr uint32_t kCatDeadEndOnly = 0x00800000;
constexpr uint32_t kCatOverlaySecondType = 0x01000000;
constexpr uint32_t kCatNotBaseLevel = 0x02000000;
constexpr uint32_t kCatNotHighLevel = 0x04000000;
constexpr uint32_t kCatAutoItems = 0x40000000;
constexpr uint32_t kCatSlots16 = 0x80000000;

// The record tag of the map object types record of a world.
constexpr uint8_t kMapObjectTypesTag = 25;

// One row of the kind catalogue.
struct CMapObjectKindInfo
{
    uint32_t m_nCatalogueFlags;
    uint32_t m_nDefaultTypeFlags;
    uint32_t m_nFrameCount; // frames the type editor presents; 0 where free or none
    uint32_t m_nFamily;     // the map editor's object family; 0 never placed by itself
    const char* m_pGroup;   // "floor", "block", "wall" or "?"
    const char* m_pLabel;
    const char* m_pDescription;
    uint32_t m_nEventMask; // script events a placed object can receive
};

// The game's collection of map object types of every loaded world, with the kind catalogue.
class CMapObjectTypes
{
public:
    static constexpr int kKindCount = 44; // rows 0..43
    static constexpr uint16_t kNoIndex = 0xFFFF;

    CMapObjectTypes();
    ~CMapObjectTypes() = default;
    CMapObjectTypes(const CMapObjectTypes&) = delete;
    CMapObjectTypes& operator=(const CMapObjectTypes&) = delete;

    // Stores the game and builds the catalogue rows.
    void InitCatalogue(CGame* pGame);
    // The row of a kind; row 0 (all empty) outside 0..43.
    const CMapObjectKindInfo& GetKindInfo(int nKind) const;
    uint16_t GetDefaultTypeFlags(int nKind) const;
    // The constant row of a kind, without a collection; row 0 outside 0..43.
    static const CMapObjectKindInfo& KindRow(int nKind);

    void DeleteAll() { m_types.RemoveAll(); }
    CMapObjectType* FindType(const char* pId) const { return m_types.FindByName(pId); }
    CMapObjectType* GetAt(int nIndex) const;
    uint16_t IndexOf(const CMapObjectType* pType) const;
    int GetCount() const { return m_types.GetCount(); }
    int CountOfKind(int nKind) const;

    // A new type of the kind's class, attached to the game, with the kind's flags; null for a kind outside
    // 1..43. With bCreateSlots the kind's empty picture slots are made.
    CMapObjectType* CreateType(int nKind, bool bCreateSlots);
    void AddType(CMapObjectType* pType) { m_types.Add(pType); }
    // Takes the type out of the list; it stays the caller's.
    void TakeType(CMapObjectType* pType) { m_types.Remove(pType); }
    // Takes the type out of the list, removes its pictures and palettes from the catalogue and retires it.
    void DeleteType(CMapObjectType* pType);
    CMapObjectType* FindFirstTexture() const;
    // Appends the kind's empty picture slots to a type that has none.
    void InitPictureSlots(CMapObjectType* pType);
    // Rebuilds every type's picture indexes, frame counts and animated flag after the catalogue has been
    // renumbered, setting each used picture's entry of the catalogue's per-picture byte table.
    void ResolvePictures(int8_t* pByteTable, int nTableSize);
    void ComputeMapColours();

    // The map object types record at the counter; 1 when read whole, 0 for a missing or damaged record
    // (the types read before the damage stay in the list).
    int Load(CPdbFile* pFile, uint16_t& nRecordId, CSerializer* pSerializer, int nVersion);
    // Queues the world's types record at the counter and advances it; 1 when written.
    template <class TWorld>
    int Save(TWorld* pWorld, CPdbWriter* pWriter, uint16_t& nRecordId, CSerializer* pSerializer, int nVersion)
    {
        if (!pWriter || !pSerializer)
        {
            DebugHalt("CMapObjectTypes::Save: no writer");
            return 0;
        }
        pSerializer->Rewind();
        pSerializer->Tag(kMapObjectTypesTag);
        WriteWorldTypes(pWorld, pSerializer, nVersion);
        WritePaletteAdditions(pWorld, pSerializer, nVersion);
        if (pSerializer->HasFailed())
            return 0;
        pWriter->AddRecord(nRecordId, pSerializer);
        ++nRecordId;
        return 1;
    }
    template <class TWorld> bool WriteWorldTypes(TWorld* pWorld, CSerializer* pSerializer, int nVersion)
    {
        return m_types.SaveWorld(pWorld, pSerializer, nVersion);
    }
    template <class TWorld> bool WritePaletteAdditions(TWorld* pWorld, CSerializer* pSerializer, int nVersion)
    {
        return m_types.SavePictureAdditions(pWorld, pSerializer, nVersion);
    }
    template <class TWorld> uint16_t CountPaletteAdditions(TWorld* pWorld) const
    {
        return m_types.CountPictureAdditions(pWorld);
    }

    // Per-map use marks, renewed each time the main game screen enters a map.
    void ClearUsedMarks();
    void UnloadUnused();
    void LoadUsed();

private:
    void BuildCatalogue();

    CGame* m_pGame = nullptr;
    CMapObjectKindInfo m_catalogue[kKindCount] = {};
    uint16_t m_defaultTypeFlags[kKindCount] = {};
    CGameArray<CMapObjectType> m_types{4};
};
