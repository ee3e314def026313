#include "engine/world/MapCell.h"

#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/World.h"

uint16_t MapTypeIndex(const CMapObjectType* pType)
{
    if (!pType)
        return 0;
    if (pType->m_nIndexNumber == 0)
        DebugHalt("map record: type without index number");
    return pType->m_nIndexNumber;
}

uint16_t MapPaletteIndex(const CPalette* pPalette)
{
    if (!pPalette)
        return 0;
    if (pPalette->m_nIndexNumber == 0)
        DebugHalt("map record: palette without index number");
    return pPalette->m_nIndexNumber;
}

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

// One u16 index in either direction.
void TypeSlot(CSerializer* pSerializer, CWorld* pWorld, CMapObjectType*& pType, bool bWriting)
{
    uint16_t nIndex = bWriting ? MapTypeIndex(pType) : 0;
    if (pSerializer->Short(nIndex) && !bWriting)
        pType = MapTypeAt(pWorld, nIndex);
}

void PaletteSlot(CSerializer* pSerializer, CWorld* pWorld, CPalette*& pPalette, bool bWriting)
{
    uint16_t nIndex = bWriting ? MapPaletteIndex(pPalette) : 0;
    if (pSerializer->Short(nIndex) && !bWriting)
        pPalette = MapPaletteAt(pWorld, nIndex);
}

int CountIn(const CMapObjectType* pType, CMapObjectType* const* ppSlots, int nCount)
{
    int nUses = 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (ppSlots[i] && ppSlots[i] == pType)
            ++nUses;
    }
    return nUses;
}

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

void Preload(CMapObjectType* pType)
{
    if (pType)
        pType->LoadSounds();
}

} // namespace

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
    if (nSide < 0 || nSide > 3)
    {
        DebugHalt("CMapCell::ClearSide: bad side");
        return;
    }
    m_pWalls[nSide] = nullptr;
    m_pWallPalettes[nSide] = nullptr;
    m_faceObjects[nSide] = 0;
    m_pWallLines[nSide] = nullptr;
    m_pWallLinePalettes[nSide] = nullptr;
}

bool CMapCell::IsEmpty() const
{
    return !m_pFloor && !m_pRoad && !m_pBlock && m_nItemPile == 0;
}

void CMapCell::CopyFrom(const CMapCell& other)
{
    *this = other;
}

CMapCell* CMapCell::Clone() const
{
    return new CMapCell(*this);
}

CMapCell* CMapCell::CloneSide(int nSide) const
{
    CMapCell* pCell = new CMapCell;
    if (nSide < 0 || nSide > 3)
    {
        DebugHalt("CMapCell::CloneSide: bad side");
        return pCell;
    }
    pCell->m_pWalls[nSide] = m_pWalls[nSide];
    pCell->m_pWallPalettes[nSide] = m_pWallPalettes[nSide];
    pCell->m_faceObjects[nSide] = m_faceObjects[nSide];
    pCell->m_pWallLines[nSide] = m_pWallLines[nSide];
    pCell->m_pWallLinePalettes[nSide] = m_pWallLinePalettes[nSide];
    return pCell;
}

void CMapCell::CopyFromHigh(const CMapCellHigh& high)
{
    RemoveTopLayer(true);
    m_pBlock = high.m_pBlock;
    m_pBlockPalette = high.m_pBlockPalette;
    m_nBlockObject = high.m_nBlockObject;
    m_pOverlay = high.m_pOverlay;
    m_pOverlayPalette = high.m_pOverlayPalette;
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        m_pWalls[nSide] = high.m_pWalls[nSide];
        m_pWallPalettes[nSide] = high.m_pWallPalettes[nSide];
        m_faceObjects[nSide] = high.m_faceObjects[nSide];
        m_pWallLines[nSide] = high.m_pWallLines[nSide];
        m_pWallLinePalettes[nSide] = high.m_pWallLinePalettes[nSide];
    }
}

int CMapCell::CountTypeUses(const CMapObjectType* pType) const
{
    CMapObjectType* const centre[] = {m_pFloor, m_pFloorMask, m_pRoad, m_pRoadMask, m_pBlock, m_pOverlay};
    return CountIn(pType, centre, 6) + CountIn(pType, m_pWalls, 4) + CountIn(pType, m_pWallLines, 4);
}

void CMapCell::TallyTypeUses(CGame* pGame, int* pCounts) const
{
    for (CMapObjectType* pType : {m_pFloor, m_pFloorMask, m_pRoad, m_pRoadMask, m_pBlock, m_pOverlay})
        Tally(pGame, pCounts, pType);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        Tally(pGame, pCounts, m_pWalls[nSide]);
        Tally(pGame, pCounts, m_pWallLines[nSide]);
    }
}

void CMapCell::PreloadTypes(CGame*) const
{
    for (CMapObjectType* pType : {m_pFloor, m_pFloorMask, m_pRoad, m_pRoadMask, m_pBlock, m_pOverlay})
        Preload(pType);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        Preload(m_pWalls[nSide]);
        Preload(m_pWallLines[nSide]);
    }
}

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
        nFlags &= kCellHighFollows;
        if (m_pFloor)
            nFlags |= kCellFloor | (m_pFloorPalette ? kCellFloorPalette : 0);
        if (m_pRoad)
            nFlags |= kCellRoad | (m_pRoadPalette ? kCellRoadPalette : 0);
        if (m_pBlock)
            nFlags |= kCellBlock | (m_pBlockPalette ? kCellBlockPalette : 0);
        if (m_pOverlay)
            nFlags |= kCellOverlay;
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            if (m_pWalls[nSide])
                nFlags |= kCellWallFace << nSide;
            if (m_pWallLines[nSide])
                nFlags |= kCellWallLine << nSide;
        }
    }
    else
    {
        nFlags = 0;
    }
    if (!pSerializer->Short(nFlags))
        return false;
    if (nFlags == 0)
        return true;
    const bool bOldPalettes = nVersion < kVersionCellPaletteBits;

    if (nFlags & kCellFloor)
    {
        TypeSlot(pSerializer, pWorld, m_pFloor, bWriting);
        if ((nFlags & kCellFloorPalette) || bOldPalettes)
            PaletteSlot(pSerializer, pWorld, m_pFloorPalette, bWriting);
        TypeSlot(pSerializer, pWorld, m_pFloorMask, bWriting);
    }
    if (nFlags & kCellRoad)
    {
        TypeSlot(pSerializer, pWorld, m_pRoad, bWriting);
        if ((nFlags & kCellRoadPalette) || bOldPalettes)
            PaletteSlot(pSerializer, pWorld, m_pRoadPalette, bWriting);
        TypeSlot(pSerializer, pWorld, m_pRoadMask, bWriting);
    }
    if (nFlags & kCellBlock)
    {
        TypeSlot(pSerializer, pWorld, m_pBlock, bWriting);
        if ((nFlags & kCellBlockPalette) || bOldPalettes)
            PaletteSlot(pSerializer, pWorld, m_pBlockPalette, bWriting);
        pSerializer->Byte(m_nBlockObject);
        if (nVersion >= kVersionBlockOptionByte)
            pSerializer->Byte(m_nBlockOption);
    }
    if (nFlags & kCellOverlay)
    {
        TypeSlot(pSerializer, pWorld, m_pOverlay, bWriting);
        PaletteSlot(pSerializer, pWorld, m_pOverlayPalette, bWriting);
    }
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (nFlags & (kCellWallFace << nSide))
        {
            TypeSlot(pSerializer, pWorld, m_pWalls[nSide], bWriting);
            PaletteSlot(pSerializer, pWorld, m_pWallPalettes[nSide], bWriting);
            pSerializer->Byte(m_faceObjects[nSide]);
        }
    }
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (nFlags & (kCellWallLine << nSide))
        {
            TypeSlot(pSerializer, pWorld, m_pWallLines[nSide], bWriting);
            PaletteSlot(pSerializer, pWorld, m_pWallLinePalettes[nSide], bWriting);
        }
    }
    pSerializer->Align(2);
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
    if (nSide < 0 || nSide > 3)
    {
        DebugHalt("CMapCellHigh::ClearSide: bad side");
        return;
    }
    m_pWalls[nSide] = nullptr;
    m_pWallPalettes[nSide] = nullptr;
    m_faceObjects[nSide] = 0;
    m_pWallLines[nSide] = nullptr;
    m_pWallLinePalettes[nSide] = nullptr;
}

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
    if (nSide < 0 || nSide > 3)
    {
        DebugHalt("CMapCellHigh::CloneSide: bad side");
        return pCell;
    }
    pCell->m_pWalls[nSide] = m_pWalls[nSide];
    pCell->m_pWallPalettes[nSide] = m_pWallPalettes[nSide];
    pCell->m_faceObjects[nSide] = m_faceObjects[nSide];
    pCell->m_pWallLines[nSide] = m_pWallLines[nSide];
    pCell->m_pWallLinePalettes[nSide] = m_pWallLinePalettes[nSide];
    return pCell;
}

void CMapCellHigh::CopyFromBase(const CMapCell& base)
{
    Clear();
    m_pBlock = base.m_pBlock;
    m_pBlockPalette = base.m_pBlockPalette;
    m_nBlockObject = base.m_nBlockObject;
    m_pOverlay = base.m_pOverlay;
    m_pOverlayPalette = base.m_pOverlayPalette;
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        m_pWalls[nSide] = base.m_pWalls[nSide];
        m_pWallPalettes[nSide] = base.m_pWallPalettes[nSide];
        m_faceObjects[nSide] = base.m_faceObjects[nSide];
        m_pWallLines[nSide] = base.m_pWallLines[nSide];
        m_pWallLinePalettes[nSide] = base.m_pWallLinePalettes[nSide];
    }
}

int CMapCellHigh::CountTypeUses(const CMapObjectType* pType) const
{
    CMapObjectType* const centre[] = {m_pFloor, m_pBlock, m_pOverlay};
    return CountIn(pType, centre, 3) + CountIn(pType, m_pWalls, 4) + CountIn(pType, m_pWallLines, 4);
}

void CMapCellHigh::TallyTypeUses(CGame* pGame, int* pCounts) const
{
    for (CMapObjectType* pType : {m_pFloor, m_pBlock, m_pOverlay})
        Tally(pGame, pCounts, pType);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        Tally(pGame, pCounts, m_pWalls[nSide]);
        Tally(pGame, pCounts, m_pWallLines[nSide]);
    }
}

void CMapCellHigh::PreloadTypes(CGame*) const
{
    for (CMapObjectType* pType : {m_pFloor, m_pBlock, m_pOverlay})
        Preload(pType);
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        Preload(m_pWalls[nSide]);
        Preload(m_pWallLines[nSide]);
    }
}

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
        for (int nSide = 0; nSide < 4; ++nSide)
        {
            if (m_pWalls[nSide])
                nFlags |= kCellWallFace << nSide;
            if (m_pWallLines[nSide])
                nFlags |= kCellWallLine << nSide;
        }
    }
    if (!pSerializer->Short(nFlags))
        return false;
    if (nFlags == 0)
        return true;
    const bool bOldPalettes = nVersion < kVersionCellPaletteBits;

    if (nFlags & kCellFloor)
    {
        TypeSlot(pSerializer, pWorld, m_pFloor, bWriting);
        if ((nFlags & kCellFloorPalette) || bOldPalettes)
            PaletteSlot(pSerializer, pWorld, m_pFloorPalette, bWriting);
    }
    if (nFlags & kCellBlock)
    {
        TypeSlot(pSerializer, pWorld, m_pBlock, bWriting);
        if ((nFlags & kCellBlockPalette) || bOldPalettes)
            PaletteSlot(pSerializer, pWorld, m_pBlockPalette, bWriting);
        pSerializer->Byte(m_nBlockObject);
    }
    if (nFlags & kCellOverlay)
    {
        TypeSlot(pSerializer, pWorld, m_pOverlay, bWriting);
        if (nFlags & kCellOverlayPalette)
            PaletteSlot(pSerializer, pWorld, m_pOverlayPalette, bWriting);
    }
    for (int nSide = 0; nSide < 4; ++nSide)
    {
        if (nFlags & (kCellWallFace << nSide))
        {
            TypeSlot(pSerializer, pWorld, m_pWalls[nSide], bWriting);
            PaletteSlot(pSerializer, pWorld, m_pWallPalettes[nSide], bWriting);
            pSerializer->Byte(m_faceObjects[nSide]);
        }
        if (nFlags & (kCellWallLine << nSide))
        {
            TypeSlot(pSerializer, pWorld, m_pWallLines[nSide], bWriting);
            PaletteSlot(pSerializer, pWorld, m_pWallLinePalettes[nSide], bWriting);
        }
    }
    pSerializer->Align(2);
    return !pSerializer->HasFailed();
}
