#pragma once
#include <cstdint>
#include <initializer_list>

class CGame;
class CMapCellHigh;
class CMapObjectType;
class CPalette;
class CSerializer;
class CWorld;

// From this format version on a cell stores a palette index only when its palette bit is set; older
// worlds store one after every floor, road and block, and a high cell after every base cell.
constexpr int kVersionCellPaletteBits = 34;
// From this format version on (above 42) a block stores its option byte.
constexpr int kVersionBlockOptionByte = 43;

// Flag word of a stored base cell.
constexpr uint16_t kCellFloor = 0x0001;
constexpr uint16_t kCellRoad = 0x0002;
constexpr uint16_t kCellBlock = 0x0004;
constexpr uint16_t kCellOverlay = 0x0008;
constexpr uint16_t kCellWallFace = 0x0010; // << side
constexpr uint16_t kCellWallLine = 0x0100; // << side
constexpr uint16_t kCellFloorPalette = 0x1000;
constexpr uint16_t kCellRoadPalette = 0x2000;
constexpr uint16_t kCellBlockPalette = 0x4000;
constexpr uint16_t kCellHighFollows = 0x8000;    // base cell only
constexpr uint16_t kCellOverlayPalette = 0x8000; // high cell only

// Index numbers in stored map records. Writing: the index number that the world's numbering gave the
// type or palette (an unnumbered one is a consistency failure and gives 0). Reading: the slot of the
// world's index table; 0 and indexes outside the table give null.
uint16_t MapTypeIndex(const CMapObjectType* pType);
uint16_t MapPaletteIndex(const CPalette* pPalette);
CMapObjectType* MapTypeAt(const CWorld* pWorld, uint16_t nIndex);
CPalette* MapPaletteAt(const CWorld* pWorld, uint16_t nIndex);

// Block option byte: bit 7 marks a grouped block; bits 0-6 are its occupied group positions.
constexpr uint8_t kBlockOptionGroup = 0x80;

// The ground level of a map position. The cell points at types and palettes that the game owns; placed
// things are referred to by their 8-bit per-map ids (0 none).
class CMapCell
{
public:
    CMapCell() = default;

    // Clears the monster slots and the item pile, then every layer (all) or only the topmost one present.
    void RemoveTopLayer(bool bAll);
    // Takes the monster out of its slot, the second moving up to the first; false when neither holds it.
    bool RemoveMonster(uint16_t nId);
    void ClearBlock();
    // Side 0..3.
    void ClearSide(int nSide);
    // No floor, road, block or item pile.
    bool IsEmpty() const;

    void CopyFrom(const CMapCell& other);
    // New cells; the caller owns them.
    CMapCell* Clone() const;
    CMapCell* CloneSide(int nSide) const;
    // Empties this cell, then takes the high cell's block, overlay and four sides.
    void CopyFromHigh(const CMapCellHigh& high);

    CMapObjectType* GetFloor() const { return m_pFloor; }
    CPalette* GetFloorPalette() const { return m_pFloorPalette; }
    CMapObjectType* GetFloorMask() const { return m_pFloorMask; }
    CMapObjectType* GetRoad() const { return m_pRoad; }
    CPalette* GetRoadPalette() const { return m_pRoadPalette; }
    CMapObjectType* GetRoadMask() const { return m_pRoadMask; }
    CMapObjectType* GetBlock() const { return m_pBlock; }
    CPalette* GetBlockPalette() const { return m_pBlockPalette; }
    CMapObjectType* GetBlockOverlay() const { return m_pOverlay; }
    CPalette* GetBlockOverlayPalette() const { return m_pOverlayPalette; }
    // The side is not checked: callers pass 0..3.
    CMapObjectType* GetWall(int nSide) const { return m_pWalls[nSide]; }
    CPalette* GetWallPalette(int nSide) const { return m_pWallPalettes[nSide]; }
    CMapObjectType* GetWallLine(int nSide) const { return m_pWallLines[nSide]; }
    CPalette* GetWallLinePalette(int nSide) const { return m_pWallLinePalettes[nSide]; }

    // Slots holding the type (palettes not counted).
    int CountTypeUses(const CMapObjectType* pType) const;
    // Calls visit(CPalette*) for every palette slot, set or not.
    template <class TVisit> void VisitPalettes(TVisit visit) const
    {
        for (CPalette* pPalette : {m_pFloorPalette, m_pRoadPalette, m_pBlockPalette, m_pOverlayPalette})
            visit(pPalette);
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            visit(m_pWallPalettes[nSide]);
            visit(m_pWallLinePalettes[nSide]);
        }
    }
    // Adds 1 to each present type's use mark and to counts[its position in the game's collection].
    void TallyTypeUses(CGame* pGame, int* pCounts) const;
    void PreloadTypes(CGame* pGame) const;

    // The stored cell. Writing, the caller passes 0 or kCellHighFollows and the cell ORs in its bits;
    // reading gives the stored flag word. Indexes read outside the world's index tables count as none.
    // False when the serializer has failed.
    bool Serialize(uint16_t& nFlags, CWorld* pWorld, CSerializer* pSerializer, int nVersion, bool bWriting);

    CMapObjectType* m_pFloor = nullptr;     // kind 1 or 3
    CPalette* m_pFloorPalette = nullptr;    // null: the picture's own colours
    CMapObjectType* m_pFloorMask = nullptr; // kind 2, blends the floor with its neighbours
    CMapObjectType* m_pRoad = nullptr;
    CPalette* m_pRoadPalette = nullptr;
    CMapObjectType* m_pRoadMask = nullptr;
    CMapObjectType* m_pBlock = nullptr; // what stands on the position
    CPalette* m_pBlockPalette = nullptr;
    CMapObjectType* m_pOverlay = nullptr; // drawn with the block
    CPalette* m_pOverlayPalette = nullptr;
    CMapObjectType* m_pWalls[4] = {}; // per side, the object on that face of the block
    CPalette* m_pWallPalettes[4] = {};
    CMapObjectType* m_pWallLines[4] = {}; // per side, the decoration line over the face
    CPalette* m_pWallLinePalettes[4] = {};
    uint16_t m_nMonster1 = 0; // not stored: filled in the game's view
    uint16_t m_nMonster2 = 0; // used only when the first slot holds a monster
    uint16_t m_nItemPile = 0;
    uint8_t m_faceObjects[4] = {}; // per side, map object id of the face
    uint8_t m_nBlockOption = 0;    // extra data of the block, by block kind
    uint8_t m_nBlockObject = 0;    // map object id of the block
};

// The raised level of a map position: no road, masks, monsters, item pile or option byte.
class CMapCellHigh
{
public:
    CMapCellHigh() = default;

    void Clear();
    void ClearCenter();
    void ClearSide(int nSide);
    // No block (a floor alone does not count and is not stored).
    bool IsEmpty() const;

    void CopyFrom(const CMapCellHigh& other);
    CMapCellHigh* Clone() const;
    CMapCellHigh* CloneSide(int nSide) const;
    // Clears this cell, then takes the base cell's block, overlay and four sides.
    void CopyFromBase(const CMapCell& base);

    CMapObjectType* GetFloor() const { return m_pFloor; }
    CPalette* GetFloorPalette() const { return m_pFloorPalette; }
    CMapObjectType* GetBlock() const { return m_pBlock; }
    CPalette* GetBlockPalette() const { return m_pBlockPalette; }
    CMapObjectType* GetBlockOverlay() const { return m_pOverlay; }
    CPalette* GetBlockOverlayPalette() const { return m_pOverlayPalette; }
    CMapObjectType* GetWall(int nSide) const { return m_pWalls[nSide]; }
    CPalette* GetWallPalette(int nSide) const { return m_pWallPalettes[nSide]; }
    CMapObjectType* GetWallLine(int nSide) const { return m_pWallLines[nSide]; }
    CPalette* GetWallLinePalette(int nSide) const { return m_pWallLinePalettes[nSide]; }

    int CountTypeUses(const CMapObjectType* pType) const;
    // Calls visit(CPalette*) for every palette slot, set or not.
    template <class TVisit> void VisitPalettes(TVisit visit) const
    {
        for (CPalette* pPalette : {m_pFloorPalette, m_pBlockPalette, m_pOverlayPalette})
            visit(pPalette);
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            visit(m_pWallPalettes[nSide]);
            visit(m_pWallLinePalettes[nSide]);
        }
    }
    void TallyTypeUses(CGame* pGame, int* pCounts) const;
    void PreloadTypes(CGame* pGame) const;

    // The high cell keeps its flag word to itself.
    bool Serialize(CWorld* pWorld, CSerializer* pSerializer, int nVersion, bool bWriting);

    CMapObjectType* m_pFloor = nullptr; // drawn on top of the high level
    CPalette* m_pFloorPalette = nullptr;
    CMapObjectType* m_pBlock = nullptr;
    CPalette* m_pBlockPalette = nullptr;
    CMapObjectType* m_pOverlay = nullptr;
    CPalette* m_pOverlayPalette = nullptr;
    CMapObjectType* m_pWalls[4] = {};
    CPalette* m_pWallPalettes[4] = {};
    CMapObjectType* m_pWallLines[4] = {};
    CPalette* m_pWallLinePalettes[4] = {};
    uint8_t m_faceObjects[4] = {};
    uint8_t m_nBlockObject = 0;
};
