/*
 * Holds what lies in one map cell, at the base and at the high level, and reads or writes it.
 * Cells point to types and palettes without deleting them; in a stored record each pointer becomes
 * a 16-bit index number, with 0 for none, which the world turns back into a pointer. A record
 * opens with a flag word naming the parts that follow, and the same Serialize code runs in both
 * directions, so the order of its calls is the storage format. Templates carry the work that both
 * kinds of cell share.
 */
#include "engine/world/MapCell.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"

#include <array>

// The index number must have been given out before a map is written.
uint16_t MapTypeIndex(const CMapObjectType* pType)
{
    if (!pType)
        return 0;
    // Zero already means "no type", so a type stored under it would silently vanish on the next
    // read.
    if (pType->m_nIndexNumber == 0)
        DebugHalt("map record: type without index number");
    return pType->m_nIndexNumber;
}

// Follows the same rule as MapTypeIndex, with 0 kept for "no palette".
uint16_t MapPaletteIndex(const CPalette* pPalette)
{
    if (!pPalette)
        return 0;
    if (pPalette->m_nIndexNumber == 0)
        DebugHalt("map record: palette without index number");
    return pPalette->m_nIndexNumber;
}

// The reverse of MapTypeIndex. Index 0 gives null quietly, while an index the world cannot
// resolve, or a missing world, is reported and gives null if DebugHalt returns.
CMapObjectType* MapTypeAt(const CWorld* pWorld, uint16_t nIndex)
{
    if (nIndex == 0)
        return nullptr;
    CMapObjectType* pType = pWorld ? pWorld->GetIndexedMapObjectType(nIndex) : nullptr;
    if (!pType)
        DebugHalt("map record: type index out of range");
    return pType;
}

CPalette* MapPaletteAt(const CWorld* pWorld, uint16_t nIndex)
{
    if (nIndex == 0)
        return nullptr;
    CPalette* pPalette = pWorld ? pWorld->GetIndexedPalette(nIndex) : nullptr;
    if (!pPalette)
        DebugHalt("map record: palette index out of range");
    return pPalette;
}

namespace
{

// The index slots of one stored cell, read or written in the order of the calls.
class CCellSlots
{
public:
    // Keeps the serializer and the world as plain pointers, so both must outlive this object.
    CCellSlots(CSerializer* pSerializer, CWorld* pWorld, bool bWriting)
        : m_pSerializer(pSerializer), m_pWorld(pWorld), m_bWriting(bWriting)
    {
    }

    void Type(CMapObjectType*& pType) const
    {
        uint16_t nIndex = m_bWriting ? MapTypeIndex(pType) : 0;
        // The slot is assigned only after a successful read; when writing, or when the read fails,
        // it keeps its pointer.
        if (m_pSerializer->Short(nIndex) && !m_bWriting)
            pType = MapTypeAt(m_pWorld, nIndex);
    }

    void Palette(CPalette*& pPalette) const
    {
        uint16_t nIndex = m_bWriting ? MapPaletteIndex(pPalette) : 0;
        if (m_pSerializer->Short(nIndex) && !m_bWriting)
            pPalette = MapPaletteAt(m_pWorld, nIndex);
    }

    // A type, then its palette when the cell stores one.
    void Layer(CMapObjectType*& pType, CPalette*& pPalette, bool bWithPalette) const
    {
        Type(pType);
        // Without a stored palette the slot is left as it is, not set to null.
        if (bWithPalette)
            Palette(pPalette);
    }

    // The face of a side: type, palette (0 when none) and object id.
    template <class TCell> void Face(TCell& cell, int nSide) const
    {
        // Sides have no palette bit in the flag word, so their palette index is stored even when
        // it is 0.
        Layer(cell.m_pWalls[nSide], cell.m_pWallPalettes[nSide], true);
        m_pSerializer->Byte(cell.m_faceObjects[nSide]);
    }

    // The line of a side: type and palette (0 when none).
    template <class TCell> void Line(TCell& cell, int nSide) const
    {
        Layer(cell.m_pWallLines[nSide], cell.m_pWallLinePalettes[nSide], true);
    }

private:
    CSerializer* m_pSerializer;
    CWorld* m_pWorld;
    bool m_bWriting;
};

// The templates below serve both levels: the base and the high cell name the members they share alike.

// Face and line bits of the four sides.
template <class TCell> uint16_t SideFlags(const TCell& cell)
{
    uint16_t nFlags = 0;
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        // Each side gets its own bit by shifting, so side 2 uses kCellWallFace << 2. Both
        // Serialize methods test the bits with the same shift.
        if (cell.m_pWalls[nSide])
            nFlags |= kCellWallFace << nSide;
        if (cell.m_pWallLines[nSide])
            nFlags |= kCellWallLine << nSide;
    }
    return nFlags;
}

// False, after reporting pWhere, for a side outside 0..3.
bool IsSide(int nSide, const char* pWhere)
{
    if (nSide >= 0 && nSide <= 3)
        return true;
    // Callers rely on the false result to leave the four-element arrays alone if DebugHalt
    // returns.
    DebugHalt(pWhere);
    return false;
}

// Does not check nSide; callers pass it through IsSide first or loop over 0 to 3.
template <class TCell> void ClearCellSide(TCell& cell, int nSide)
{
    cell.m_pWalls[nSide] = nullptr;
    cell.m_pWallPalettes[nSide] = nullptr;
    cell.m_faceObjects[nSide] = 0;
    cell.m_pWallLines[nSide] = nullptr;
    cell.m_pWallLinePalettes[nSide] = nullptr;
}

// Like ClearCellSide, expects a side already known to be in range.
template <class TTo, class TFrom> void CopyCellSide(TTo& to, const TFrom& from, int nSide)
{
    to.m_pWalls[nSide] = from.m_pWalls[nSide];
    to.m_pWallPalettes[nSide] = from.m_pWallPalettes[nSide];
    to.m_faceObjects[nSide] = from.m_faceObjects[nSide];
    to.m_pWallLines[nSide] = from.m_pWallLines[nSide];
    to.m_pWallLinePalettes[nSide] = from.m_pWallLinePalettes[nSide];
}

// What moves between the levels: the block with its palette and object id, the overlay and the sides.
template <class TTo, class TFrom> void CopyBlockAndSides(TTo& to, const TFrom& from)
{
    // Floor, road, block option, monsters and item pile are not carried over, so callers clear the
    // target first.
    to.m_pBlock = from.m_pBlock;
    to.m_pBlockPalette = from.m_pBlockPalette;
    to.m_nBlockObject = from.m_nBlockObject;
    to.m_pOverlay = from.m_pOverlay;
    to.m_pOverlayPalette = from.m_pOverlayPalette;
    for (int nSide = 0; nSide < 4; ++nSide)
        CopyCellSide(to, from, nSide);
}

// CountTypeUses, TallyTypeUses and PreloadTypes find the centre types through this list, so a
// centre slot missing from it would be overlooked by all three. The masks count as types of their
// own.
std::array<CMapObjectType*, 6> CentreTypes(const CMapCell& cell)
{
    return {cell.m_pFloor, cell.m_pFloorMask, cell.m_pRoad, cell.m_pRoadMask, cell.m_pBlock, cell.m_pOverlay};
}

std::array<CMapObjectType*, 3> CentreTypes(const CMapCellHigh& cell)
{
    return {cell.m_pFloor, cell.m_pBlock, cell.m_pOverlay};
}

// Calls visit for every type slot of the cell, null or not: the centre ones, then per side the face and
// its line.
template <class TCell, class TVisit> void VisitTypes(const TCell& cell, TVisit visit)
{
    // A base cell gives 6 centre slots and 8 side slots, 14 visits in all; a high cell gives 3 and
    // 8, so 11.
    for (CMapObjectType* pType : CentreTypes(cell))
        visit(pType);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        visit(cell.m_pWalls[nSide]);
        visit(cell.m_pWallLines[nSide]);
    }
}

// Counts slots, not cells: a type used as the face of all four sides counts 4.
template <class TCell> int CountUses(const TCell& cell, const CMapObjectType* pType)
{
    int nUses = 0;
    VisitTypes(cell,
               [&](const CMapObjectType* pSlot)
               {
                   // The test for null keeps a null pType from matching every empty slot.
                   if (pSlot && pSlot == pType)
                       ++nUses;
               });
    return nUses;
}

// Raises the type's use mark once per slot, even without pGame or pCounts. Neither number is reset
// here, so a fresh count needs both zeroed beforehand. pCounts must have room for every index that
// m_MapObjectTypes can return.
void Tally(CGame* pGame, int* pCounts, CMapObjectType* pType)
{
    if (!pType)
        return;
    ++pType->m_nUseMark;
    if (!pGame || !pCounts)
        return;
    const int nIndex = pGame->m_MapObjectTypes.IndexOf(pType);
    if (nIndex != CMapObjectTypes::kNoIndex)
        ++pCounts[nIndex];
}

// Runs once per slot, so a type used several times in a cell gets several LoadSounds calls.
void Preload(CMapObjectType* pType)
{
    if (pType)
        pType->LoadSounds();
}

} // namespace

// Closes the gap so that a lone monster sits in the first slot: with 7 and 9, removing 7 leaves 9
// and 0. Returns false if the id is in neither slot.
bool CMapCell::RemoveMonster(uint16_t nId)
{
    if (m_nMonster1 == nId)
    {
        m_nMonster1 = m_nMonster2;
        m_nMonster2 = 0;
        return true;
    }
    if (m_nMonster2 != nId)
        return false;
    m_nMonster2 = 0;
    return true;
}

// Drops the cell's monster and pile ids in any case, then takes off one layer: the block with its
// sides, else the road, else the floor. Repeated calls thus work their way down to the floor. Just
// the ids in the cell are cleared; the monsters and the pile themselves are not touched.
void CMapCell::RemoveTopLayer(bool bAll)
{
    m_nMonster1 = 0;
    m_nMonster2 = 0;
    m_nItemPile = 0;
    if (bAll)
    {
        *this = CMapCell();
        return;
    }
    if (m_pBlock)
    {
        for (int nSide = 0; nSide < 4; ++nSide)
            ClearSide(nSide);
        ClearBlock();
    }
    else if (m_pRoad)
    {
        m_pRoad = nullptr;
        m_pRoadPalette = nullptr;
        m_pRoadMask = nullptr;
    }
    else
    {
        m_pFloor = nullptr;
        m_pFloorPalette = nullptr;
        m_pFloorMask = nullptr;
    }
}

// Takes the overlay along with the block but leaves the sides, which RemoveTopLayer clears itself.
void CMapCell::ClearBlock()
{
    m_pBlock = nullptr;
    m_pBlockPalette = nullptr;
    m_nBlockOption = 0;
    m_nBlockObject = 0;
    m_pOverlay = nullptr;
    m_pOverlayPalette = nullptr;
}

void CMapCell::ClearSide(int nSide)
{
    if (IsSide(nSide, "CMapCell::ClearSide: bad side"))
        ClearCellSide(*this, nSide);
}

// Monsters, overlay and sides are not considered.
bool CMapCell::IsEmpty() const
{
    return !m_pFloor && !m_pRoad && !m_pBlock && m_nItemPile == 0;
}

void CMapCell::CopyFrom(const CMapCell& other)
{
    *this = other;
}

// The caller owns the new cell.
CMapCell* CMapCell::Clone() const
{
    return new CMapCell(*this);
}

// Returns a new cell, owned by the caller, in which only the given side is filled. A bad side
// gives a blank cell, not null.
CMapCell* CMapCell::CloneSide(int nSide) const
{
    CMapCell* pCell = new CMapCell;
    if (IsSide(nSide, "CMapCell::CloneSide: bad side"))
        CopyCellSide(*pCell, *this, nSide);
    return pCell;
}

// Resets the whole cell first, so its former floor, road, monsters and item pile are lost as well.
void CMapCell::CopyFromHigh(const CMapCellHigh& high)
{
    RemoveTopLayer(true);
    CopyBlockAndSides(*this, high);
}

int CMapCell::CountTypeUses(const CMapObjectType* pType) const
{
    return CountUses(*this, pType);
}

void CMapCell::TallyTypeUses(CGame* pGame, int* pCounts) const
{
    VisitTypes(*this, [&](CMapObjectType* pType) { Tally(pGame, pCounts, pType); });
}

void CMapCell::PreloadTypes(CGame*) const
{
    VisitTypes(*this, Preload);
}

// When writing, the caller passes kCellHighFollows in nFlags if wanted; when reading, nFlags
// returns the stored word. Reading fills only the parts that the word names and does not clear the
// others, so it expects a fresh cell.
bool CMapCell::Serialize(uint16_t& nFlags, CWorld* pWorld, CSerializer* pSerializer, int nVersion,
                         bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapCell::Serialize: no serializer");
        return false;
    }
    if (bWriting)
    {
        // Every other bit is worked out again from the cell, so stale bits from the caller cannot
        // announce parts that are not written.
        nFlags &= kCellHighFollows;
        if (m_pFloor)
            nFlags |= kCellFloor | (m_pFloorPalette ? kCellFloorPalette : 0);
        if (m_pRoad)
            nFlags |= kCellRoad | (m_pRoadPalette ? kCellRoadPalette : 0);
        if (m_pBlock)
            nFlags |= kCellBlock | (m_pBlockPalette ? kCellBlockPalette : 0);
        // The base record has no bit for the overlay's palette, so its index follows the overlay
        // even when it is 0.
        if (m_pOverlay)
            nFlags |= kCellOverlay;
        nFlags |= SideFlags(*this);
    }
    else
    {
        nFlags = 0;
    }
    if (!pSerializer->Short(nFlags))
        return false;
    // An empty cell is the flag word alone, two bytes, and needs no padding.
    if (nFlags == 0)
        return true;
    // Versions before the palette bits store a palette index after each floor, road and block,
    // whatever the flags say. This holds for writing such a version too.
    const bool bOldPalettes = nVersion < kVersionCellPaletteBits;
    const CCellSlots slots(pSerializer, pWorld, bWriting);

    if (nFlags & kCellFloor)
    {
        slots.Layer(m_pFloor, m_pFloorPalette, (nFlags & kCellFloorPalette) || bOldPalettes);
        // The mask has no flag of its own and is stored with the floor, as 0 when there is none.
        slots.Type(m_pFloorMask);
    }
    if (nFlags & kCellRoad)
    {
        slots.Layer(m_pRoad, m_pRoadPalette, (nFlags & kCellRoadPalette) || bOldPalettes);
        slots.Type(m_pRoadMask);
    }
    if (nFlags & kCellBlock)
    {
        slots.Layer(m_pBlock, m_pBlockPalette, (nFlags & kCellBlockPalette) || bOldPalettes);
        pSerializer->Byte(m_nBlockObject);
        // Earlier versions lack this byte, and the option then keeps the value it had in the cell.
        if (nVersion >= kVersionBlockOptionByte)
            pSerializer->Byte(m_nBlockOption);
    }
    if (nFlags & kCellOverlay)
        slots.Layer(m_pOverlay, m_pOverlayPalette, true);
    // All four faces come before the lines.
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (nFlags & (kCellWallFace << nSide))
            slots.Face(*this, nSide);
    }
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (nFlags & (kCellWallLine << nSide))
            slots.Line(*this, nSide);
    }
    // Single bytes can leave an odd length. A cell with just one face takes 2 bytes of flags, 4 of
    // indices and 1 of object id, so 7 are padded to 8.
    pSerializer->Align(2);
    // The results of the calls for the parts were not checked, so the serializer's failure state
    // decides here.
    return !pSerializer->HasFailed();
}

void CMapCellHigh::Clear()
{
    ClearCenter();
    for (int nSide = 0; nSide < 4; ++nSide)
        ClearSide(nSide);
}

void CMapCellHigh::ClearCenter()
{
    m_pFloor = nullptr;
    m_pFloorPalette = nullptr;
    m_pBlock = nullptr;
    m_pBlockPalette = nullptr;
    m_nBlockObject = 0;
    m_pOverlay = nullptr;
    m_pOverlayPalette = nullptr;
}

void CMapCellHigh::ClearSide(int nSide)
{
    if (IsSide(nSide, "CMapCellHigh::ClearSide: bad side"))
        ClearCellSide(*this, nSide);
}

// Only the block counts; a high cell with a floor, an overlay or sides but no block is still
// empty.
bool CMapCellHigh::IsEmpty() const
{
    return !m_pBlock;
}

void CMapCellHigh::CopyFrom(const CMapCellHigh& other)
{
    *this = other;
}

CMapCellHigh* CMapCellHigh::Clone() const
{
    return new CMapCellHigh(*this);
}

CMapCellHigh* CMapCellHigh::CloneSide(int nSide) const
{
    CMapCellHigh* pCell = new CMapCellHigh;
    if (IsSide(nSide, "CMapCellHigh::CloneSide: bad side"))
        CopyCellSide(*pCell, *this, nSide);
    return pCell;
}

// The high floor ends up empty, because the base floor is not among the parts copied.
void CMapCellHigh::CopyFromBase(const CMapCell& base)
{
    Clear();
    CopyBlockAndSides(*this, base);
}

int CMapCellHigh::CountTypeUses(const CMapObjectType* pType) const
{
    return CountUses(*this, pType);
}

void CMapCellHigh::TallyTypeUses(CGame* pGame, int* pCounts) const
{
    VisitTypes(*this, [&](CMapObjectType* pType) { Tally(pGame, pCounts, pType); });
}

void CMapCellHigh::PreloadTypes(CGame*) const
{
    VisitTypes(*this, Preload);
}

// Differs from the base record in having no road, masks or block option, and in its handling of
// the overlay palette and the order of the sides. The two layouts cannot be read with each other's
// code.
bool CMapCellHigh::Serialize(CWorld* pWorld, CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapCellHigh::Serialize: no serializer");
        return false;
    }
    uint16_t nFlags = 0;
    if (bWriting)
    {
        if (m_pFloor)
            nFlags |= kCellFloor | (m_pFloorPalette ? kCellFloorPalette : 0);
        if (m_pBlock)
            nFlags |= kCellBlock | (m_pBlockPalette ? kCellBlockPalette : 0);
        if (m_pOverlay)
            nFlags |= kCellOverlay | (m_pOverlayPalette ? kCellOverlayPalette : 0);
        nFlags |= SideFlags(*this);
    }
    if (!pSerializer->Short(nFlags))
        return false;
    if (nFlags == 0)
        return true;
    const bool bOldPalettes = nVersion < kVersionCellPaletteBits;
    const CCellSlots slots(pSerializer, pWorld, bWriting);

    if (nFlags & kCellFloor)
        slots.Layer(m_pFloor, m_pFloorPalette, (nFlags & kCellFloorPalette) || bOldPalettes);
    if (nFlags & kCellBlock)
    {
        slots.Layer(m_pBlock, m_pBlockPalette, (nFlags & kCellBlockPalette) || bOldPalettes);
        pSerializer->Byte(m_nBlockObject);
    }
    // The overlay's palette bit alone decides here, whatever the version.
    if (nFlags & kCellOverlay)
        slots.Layer(m_pOverlay, m_pOverlayPalette, (nFlags & kCellOverlayPalette) != 0);
    // Face and line alternate per side.
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (nFlags & (kCellWallFace << nSide))
            slots.Face(*this, nSide);
        if (nFlags & (kCellWallLine << nSide))
            slots.Line(*this, nSide);
    }
    // Object ids are single bytes, so the length is made even again, as in the base record.
    pSerializer->Align(2);
    return !pSerializer->HasFailed();
}
