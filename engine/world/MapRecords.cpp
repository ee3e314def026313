/*
 * Moves a map between memory and two stores: the records of the world database, and the state part
 * of a save game. The Serialize methods handle both directions through bWriting, so the order of
 * their calls is the record layout. SerializeHeader has to be read first, because it sets the size
 * and used rectangle that SerializeCells walks. LoadContents then reads the other records and
 * keeps copies, from which PutBackAsStored can later restore the map. LoadState works on a map
 * already loaded this way, matching map objects by id and replacing monsters and item piles only
 * if the map had been visited.
 */
#include "engine/world/MapArea.h"

#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ItemPile.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/SaveReferences.h"

namespace
{

// Raises a next-id byte past an id read from a save game; an id of 255 leaves it at 255.
void RaiseNextId(uint8_t& nNext, uint8_t nId)
{
    // With a next id of 5, reading id 7 raises it to 8, while id 3 asks for 4 and changes nothing.
    // Stopping at 255 keeps the byte from wrapping to 0.
    const uint8_t nWanted = nId == 255 ? 255 : static_cast<uint8_t>(nId + 1);
    if (nNext != 255 && nWanted > nNext)
        nNext = nWanted;
}

// The elements of a placed list in list order, as their records store them.
template <class T> bool WriteEach(CSerializer* pSerializer, const CGameArray<T>& list, int nVersion)
{
    // Failure is checked once at the end, since the serializer remembers it.
    for (int i = 0; i < list.GetCount(); ++i)
        list.GetAt(i)->Serialize(pSerializer, nVersion, true);
    return !pSerializer->HasFailed();
}

// A u16 count, then write(element) for each element.
template <class T, class TWrite>
void WriteCounted(CSerializer* pSerializer, const CGameArray<T>& list, TWrite write)
{
    // The count is stored in 16 bits but every element is written, so a list must not hold more
    // than 65535 elements or the reader would lose its place.
    uint16_t nCount = static_cast<uint16_t>(list.GetCount());
    pSerializer->Short(nCount);
    for (int i = 0; i < list.GetCount(); ++i)
        write(list.GetAt(i));
}

} // namespace

// One sequence of calls serves both directions, so a field added here must be tied to a version,
// or existing records will be read out of step. After a successful read the map has its size,
// types and palettes, but no cells yet.
bool CMapArea::SerializeHeader(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::SerializeHeader: no serializer");
        return false;
    }
    // The rectangle is written below and SerializeCells stores only cells inside it, so it has to
    // match the present cells before anything is written.
    if (bWriting)
        ComputeUsedRect();
    pSerializer->Tag('G');
    pSerializer->CString(m_pTitle);
    pSerializer->Object(m_Id);
    pSerializer->Short(m_nFlags);
    // This happens when writing too, so after the header is saved the map counts as not visited.
    m_nLastVisit = 0;
    if (nVersion >= kVersionMapViewValues)
    {
        pSerializer->Short(m_nFogColor);
        pSerializer->Byte(m_nViewDistance);
    }
    pSerializer->Short(m_nConfigFogColor);
    pSerializer->Byte(m_nConfigViewDistance);
    if (nVersion >= kVersionMapViewValues)
    {
        pSerializer->Short(m_nRainColor);
        pSerializer->Short(m_nRainColorNight);
    }
    else if (!bWriting)
    {
        // Older records carry only the configured fog colour and view distance, so the current
        // values start out equal to them.
        m_nFogColor = m_nConfigFogColor;
        m_nViewDistance = m_nConfigViewDistance;
    }
    // For an older record the member keeps the value it had before the call.
    if (nVersion >= kVersionMapFixedCloud)
        pSerializer->Byte(m_nFixedCloud);
    pSerializer->Byte(m_nUsedX);
    pSerializer->Byte(m_nUsedY);
    pSerializer->Byte(m_nUsedWidth);
    pSerializer->Byte(m_nUsedHeight);

    // Asked only after the flags have been read. It decides the map size and whether the ceiling
    // entries are used.
    const bool bSurface = IsSurface();
    // The zeros stand in when a record is too old to contain indexes; the lookups below then run
    // with index 0.
    uint16_t indexes[4] = {};
    if (bWriting)
    {
        indexes[0] = MapTypeIndex(m_pFloorType);
        indexes[1] = MapPaletteIndex(m_pFloorPalette);
        // A surface map writes 0 for both ceiling entries instead of leaving them out, so four
        // values follow in either case.
        indexes[2] = bSurface ? 0 : MapTypeIndex(m_pCeilingType);
        indexes[3] = bSurface ? 0 : MapPaletteIndex(m_pCeilingPalette);
    }
    if (nVersion >= kVersionMapTypeIndexes)
    {
        for (uint16_t& nIndex : indexes)
            pSerializer->Short(nIndex);
    }
    // Everything below derives values from what was read, so a writer is finished here, and a
    // failed read must not go on to use half-filled fields.
    if (bWriting || pSerializer->HasFailed())
        return !pSerializer->HasFailed();

    const int nSize = bSurface ? kSurfaceMapSize : kDungeonMapSize;
    // Width and height are bytes, so neither size constant may exceed 255.
    m_nWidth = static_cast<uint8_t>(nSize);
    m_nHeight = static_cast<uint8_t>(nSize);
    // One bit for each cell, rounded up to whole bytes: a width of 20 would need (20 + 7) / 8 = 3
    // bytes for each row.
    m_nMaskRowBytes = static_cast<uint16_t>((nSize + 7) / 8);
    // The sums are computed as int, so 250 + 10 is 260 and doesn't wrap. Without this check a
    // damaged rectangle would send SerializeCells outside the map.
    if (m_nUsedX + m_nUsedWidth > nSize || m_nUsedY + m_nUsedHeight > nSize)
        return pSerializer->Fail();
    CMapObjectTypes* pTypes = m_pGame ? &m_pGame->m_MapObjectTypes : nullptr;
    m_pFloorType = MapTypeAt(m_pWorld, indexes[0]);
    // An index that leads to no type falls back to the first texture of the whole collection. The
    // result can still be null when there is no game or no texture.
    if (!m_pFloorType && pTypes)
        m_pFloorType = pTypes->FindFirstTexture();
    m_pFloorPalette = MapPaletteAt(m_pWorld, indexes[1]);
    m_pCeilingType = MapTypeAt(m_pWorld, indexes[2]);
    // Only a dungeon map needs a ceiling, so a surface map may keep a null ceiling type.
    if (!m_pCeilingType && !bSurface && pTypes)
        m_pCeilingType = pTypes->FindFirstTexture();
    m_pCeilingPalette = MapPaletteAt(m_pWorld, indexes[3]);
    return true;
}

// Stores the used rectangle row by row. For a surface map, writing also fills m_cellOffsets, which
// SaveContents turns into a record of its own directly afterwards.
bool CMapArea::SerializeCells(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::SerializeCells: no serializer");
        return false;
    }
    if (!bWriting)
    {
        // A size of 0 means that no header has been read, so there is nothing to allocate cells
        // for.
        if (m_nWidth == 0 || m_nHeight == 0)
            return pSerializer->Fail();
        AllocCells();
    }
    else if (!m_pCells)
    {
        DebugHalt("CMapArea::SerializeCells: map without cells");
        return pSerializer->Fail();
    }
    const bool bSurface = IsSurface();
    // 0xFFFF marks a cell without an offset; SaveContents reports it if it meets one inside the
    // used rectangle.
    if (bWriting && bSurface)
        m_cellOffsets.assign(kSurfaceMapSize * kSurfaceMapSize, 0xFFFF);
    if (!pSerializer->Tag('H'))
        return false;
    for (int y = m_nUsedY; y < m_nUsedY + m_nUsedHeight; ++y)
    {
        for (int x = m_nUsedX; x < m_nUsedX + m_nUsedWidth; ++x)
        {
            CMapCell* pCell = GetCell(x, y);
            CMapCellHigh* pHigh = GetHighCell(x, y);
            if (!pCell)
                return pSerializer->Fail();
            // The size before the cell is written is the position at which its data will start.
            if (bWriting && bSurface)
                m_cellOffsets[x + y * kSurfaceMapSize] = static_cast<uint16_t>(pSerializer->GetSize());
            // Writing announces the high part only if it holds something. Reading starts from 0
            // and depends on the cell's Serialize to bring in the stored flags.
            uint16_t nFlags = bWriting && !pHigh->IsEmpty() ? kCellHighFollows : 0;
            if (!pCell->Serialize(nFlags, m_pWorld, pSerializer, nVersion, bWriting))
                return false;
            // Versions before kVersionCellPaletteBits store the high part for every cell, whatever
            // the flag says, so it must be read, and also written, without asking.
            if (((nFlags & kCellHighFollows) || nVersion < kVersionCellPaletteBits) &&
                !pHigh->Serialize(m_pWorld, pSerializer, nVersion, bWriting))
                return false;
        }
    }
    return !pSerializer->HasFailed();
}

// Reading replaces the present monsters. The count takes 32 bits here, while the item piles use
// 16.
bool CMapArea::SerializeMonsters(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::SerializeMonsters: no serializer");
        return false;
    }
    if (!bWriting)
        DeleteAllMonsters();
    // When reading, this value is overwritten by the stored count.
    uint32_t nCount = static_cast<uint32_t>(m_Monsters.GetCount());
    pSerializer->Long(nCount);
    pSerializer->Byte(m_nNextMonsterId);
    if (bWriting)
        return WriteEach(pSerializer, m_Monsters, nVersion);
    for (uint32_t i = 0; i < nCount && !pSerializer->HasFailed(); ++i)
    {
        CMonsterInstance* pMonster = new CMonsterInstance;
        pMonster->Serialize(pSerializer, nVersion, false);
        // A monster whose type is not in the world's index is read and dropped.
        pMonster->m_nPlaceOrder = m_nNextPlaceOrder++;
        // A failed read ends the loop through its condition, while a monster without a type or
        // refused by the list is dropped and the next one is read. Its place order number stays
        // used, which leaves a gap but keeps the order.
        if (pSerializer->HasFailed() || !pMonster->m_pType || !m_Monsters.Add(pMonster))
        {
            delete pMonster;
            continue;
        }
        pMonster->RestoreHp();
    }
    return !pSerializer->HasFailed();
}

// Handles the tag and the next id and leaves the elements to the list itself. PutBackAsStored
// doesn't call this: it keeps the existing objects and only resets their fields.
bool CMapArea::SerializeMapObjects(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::SerializeMapObjects: no serializer");
        return false;
    }
    pSerializer->Tag('I');
    pSerializer->Byte(m_nNextMapObjectId);
    // Stops before the list is touched if the tag or the id byte could not be read.
    if (pSerializer->HasFailed())
        return false;
    return m_MapObjects.Serialize(pSerializer, nVersion, bWriting);
}

// Stricter than the monsters: one pile that can't be read or added fails the whole record, and the
// piles added before it stay on the map.
bool CMapArea::SerializeItemPiles(CSerializer* pSerializer, int nVersion, bool bWriting)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::SerializeItemPiles: no serializer");
        return false;
    }
    if (!bWriting)
        DeleteAllItemPiles();
    uint16_t nCount = static_cast<uint16_t>(m_ItemPiles.GetCount());
    pSerializer->Short(nCount);
    pSerializer->Byte(m_nNextItemPileId);
    if (bWriting)
        return WriteEach(pSerializer, m_ItemPiles, nVersion);
    for (int i = 0; i < nCount && !pSerializer->HasFailed(); ++i)
    {
        CItemPile* pPile = new CItemPile;
        if (!pPile->Serialize(pSerializer, nVersion, false) || !m_ItemPiles.Add(pPile))
        {
            delete pPile;
            return pSerializer->Fail();
        }
    }
    return !pSerializer->HasFailed();
}

// Each kind of content has a fixed offset from the map's first record, and m_nFirstRecord is
// remembered here so that LoadContents finds them again. One serializer is reused, so each record
// is queued before the next Rewind.
bool CMapArea::SaveContents(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int nVersion)
{
    if (!pWriter || !pSerializer)
    {
        DebugHalt("CMapArea::SaveContents: no writer");
        return false;
    }
    m_nFirstRecord = nRecord;
    bool bWritten = true;
    // A failed part is not queued and makes the result false, but the remaining parts are still
    // tried.
    auto queue = [&](int nOffset, bool bOk)
    {
        if (bOk && !pSerializer->HasFailed())
            pWriter->AddRecord(static_cast<uint16_t>(m_nFirstRecord + nOffset), pSerializer);
        else
            bWritten = false;
    };

    pSerializer->Rewind();
    queue(kMapRecordCells, SerializeCells(pSerializer, nVersion, true));
    // The offsets were collected by SerializeCells just above, so this record has to come after
    // it. The loops run in the same order as the cells, with one 16-bit offset for each.
    if (IsSurface())
    {
        pSerializer->Rewind();
        pSerializer->Tag('J');
        for (int y = m_nUsedY; y < m_nUsedY + m_nUsedHeight; ++y)
        {
            for (int x = m_nUsedX; x < m_nUsedX + m_nUsedWidth; ++x)
            {
                const size_t nAt = static_cast<size_t>(x + y * kSurfaceMapSize);
                // The size test covers a table that was never filled, because SerializeCells
                // returned before assigning it.
                uint16_t nOffset = nAt < m_cellOffsets.size() ? m_cellOffsets[nAt] : 0xFFFF;
                if (nOffset == 0xFFFF)
                    DebugHalt("CMapArea::SaveContents: cell without offset");
                pSerializer->Short(nOffset);
            }
        }
        queue(kMapRecordCellOffsets, true);
    }
    // An empty list gets no record at all, which is why LoadContents treats these three as
    // optional.
    if (m_Monsters.GetCount())
    {
        pSerializer->Rewind();
        queue(kMapRecordMonsters, SerializeMonsters(pSerializer, nVersion, true));
    }
    if (m_MapObjects.GetCount())
    {
        pSerializer->Rewind();
        queue(kMapRecordMapObjects, SerializeMapObjects(pSerializer, nVersion, true));
    }
    if (m_ItemPiles.GetCount())
    {
        pSerializer->Rewind();
        queue(kMapRecordItemPiles, SerializeItemPiles(pSerializer, nVersion, true));
    }
    // The full block of numbers is used up even when some records were left out; otherwise the
    // next map's records would land on this map's offsets.
    nRecord = static_cast<uint16_t>(nRecord + kMapRecordCount);
    return bWritten;
}

// Needs m_nFirstRecord and the header values to be set. Only the cell record is required; a map
// without monsters, objects or piles has no records for them.
bool CMapArea::LoadContents(CPdbFile* pDatabase, CSerializer* pSerializer, int nVersion)
{
    if (!pDatabase || !pSerializer)
    {
        DebugHalt("CMapArea::LoadContents: no database");
        return false;
    }
    using Reader = bool (CMapArea::*)(CSerializer*, int, bool);
    auto read = [&](int nOffset, Reader reader, bool bRequired)
    {
        CMemBlock* pBlock = pDatabase->ReadRecord(static_cast<uint16_t>(m_nFirstRecord + nOffset));
        if (!pBlock)
            return !bRequired;
        pSerializer->AttachBlock(pBlock);
        const uint8_t* pData = pSerializer->GetData();
        // The raw bytes are copied before they are interpreted, so that PutBackAsStored can run
        // the same readers over them again.
        m_pStored->records[nOffset].assign(pData, pData + pSerializer->GetSize());
        const bool bOk = (this->*reader)(pSerializer, nVersion, false);
        // The serializer is detached before the block is freed, so that it keeps no pointer into
        // it.
        pSerializer->AttachForRead(nullptr, 0);
        delete pBlock;
        return bOk;
    };
    // Starting from a new copy discards the records of an earlier load; KeepStored relies on its
    // object list being empty.
    m_pStored = std::make_unique<Stored>();
    // The chain stops at the first failure, so the records after it are neither read nor kept.
    const bool bOk = read(kMapRecordCells, &CMapArea::SerializeCells, true) &&
                     read(kMapRecordMonsters, &CMapArea::SerializeMonsters, false) &&
                     read(kMapRecordMapObjects, &CMapArea::SerializeMapObjects, false) &&
                     read(kMapRecordItemPiles, &CMapArea::SerializeItemPiles, false);
    KeepStored(nVersion);
    return bOk;
}

// Has to run straight after loading, before play changes the map. It appends to the object list,
// so calling it twice on the same copy would store each object twice. Map objects are kept field
// by field because PutBackAsStored changes them in place.
void CMapArea::KeepStored(int nVersion)
{
    m_pStored->nVersion = nVersion;
    m_pStored->nNextMonsterId = m_nNextMonsterId;
    m_pStored->nNextItemPileId = m_nNextItemPileId;
    for (int i = 0; i < m_MapObjects.GetCount(); ++i)
    {
        const CMapObject* pObject = m_MapObjects.GetAt(i);
        m_pStored->objects.push_back({pObject->m_nId, pObject->m_nItemPile, pObject->m_nState,
                                      pObject->m_nFlags, pObject->m_nScriptState});
    }
}

// A map with a design leaves the work to the design; otherwise the copy made by LoadContents is
// used. With neither, only the visit time and the explored mask are reset.
void CMapArea::PutBackAsStored()
{
    if (m_pDesign)
    {
        m_pDesign->Reset(*this);
    }
    else if (m_pStored)
    {
        // Takes the monster id of the first remaining list each time, so the loop ends only
        // because DeleteActiveEffects removes at least that list.
        while (m_ActiveEffects.GetCount())
            DeleteActiveEffects(m_ActiveEffects.GetAt(0)->m_nMonsterId);
        DeleteAllMonsters();
        DeleteAllItemPiles();
        using Reader = bool (CMapArea::*)(CSerializer*, int, bool);
        // The map object record is left out on purpose of order: objects stay where they are and
        // get their stored fields back below.
        const std::pair<int, Reader> readers[] = {{kMapRecordCells, &CMapArea::SerializeCells},
                                                  {kMapRecordMonsters, &CMapArea::SerializeMonsters},
                                                  {kMapRecordItemPiles, &CMapArea::SerializeItemPiles}};
        CSerializer serializer(m_pGame);
        for (const auto& [nOffset, reader] : readers)
        {
            const std::vector<uint8_t>& record = m_pStored->records[nOffset];
            // No bytes means that the database had no such record, and the lists emptied above are
            // then already right.
            if (record.empty())
                continue;
            serializer.AttachForRead(record.data(), static_cast<uint32_t>(record.size()));
            (this->*reader)(&serializer, m_pStored->nVersion, false);
        }
        // Set after the readers have run, because a map without a monster or pile record has no
        // reader to restore its next id.
        m_nNextMonsterId = m_pStored->nNextMonsterId;
        m_nNextItemPileId = m_pStored->nNextItemPileId;
        for (const StoredObject& stored : m_pStored->objects)
        {
            // Objects are matched by id; a stored object that is no longer on the map is passed
            // over and not created again.
            if (CMapObject* pObject = FindMapObject(stored.nId))
            {
                pObject->m_nItemPile = stored.nItemPile;
                pObject->m_nState = stored.nState;
                pObject->m_nFlags = stored.nFlags;
                pObject->m_nScriptState = stored.nScriptState;
            }
        }
    }
    m_nLastVisit = 0;
    ClearExploredMask();
}

// Save-game delta.

bool CMapArea::SaveState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::SaveState: no serializer");
        return false;
    }
    // Starts the serializer afresh, so each map's state stands alone. The visit time goes in early
    // because it decides how much follows.
    pSerializer->Rewind();
    pSerializer->Tag(kMapStateTag);
    pSerializer->Long(m_nLastVisit);
    // LoadState tests the same version constant; the two conditions have to stay alike or the
    // bytes after them shift.
    if (nVersion >= kVersionStateNextIds)
    {
        pSerializer->Byte(m_nNextMonsterId);
        pSerializer->Byte(m_nNextItemPileId);
    }
    WriteCounted(pSerializer, m_MapObjects, [&](CMapObject* pObject) { pObject->SaveState(pSerializer); });
    uint8_t nExplored = GetExploredState();
    pSerializer->Byte(nExplored);
    // A map with visit time 0 ends here, without monsters, piles or effects; LoadState then leaves
    // those on the map as they were loaded.
    if (m_nLastVisit == 0)
        return !pSerializer->HasFailed();

    WriteCounted(pSerializer, m_Monsters,
                 [&](CMonsterInstance* pMonster) { pMonster->SaveState(pSerializer, pReferences); });
    WriteCounted(pSerializer, m_ItemPiles,
                 [&](CItemPile* pPile) { pPile->SaveState(pSerializer, nVersion, pReferences); });
    if (nVersion >= kVersionStateEffects)
        WriteCounted(pSerializer, m_ActiveEffects,
                     [&](CActiveEffectList* pList) { pList->Write(pSerializer); });
    return !pSerializer->HasFailed();
}

// Applies the state directly to the map, so a failure halfway leaves it partly changed. CheckState
// runs the same reader on a scratch map for callers that want to know beforehand.
bool CMapArea::LoadState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences)
{
    if (!pSerializer)
    {
        DebugHalt("CMapArea::LoadState: no serializer");
        return false;
    }
    if (!pSerializer->Tag(kMapStateTag) || !pSerializer->Long(m_nLastVisit))
        return false;
    // With an older version the next ids keep their present values, and RaiseNextId moves them
    // past the ids found below.
    if (nVersion >= kVersionStateNextIds)
    {
        pSerializer->Byte(m_nNextMonsterId);
        pSerializer->Byte(m_nNextItemPileId);
    }
    uint16_t nCount = 0;
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        uint8_t nId = 0;
        if (!pSerializer->Byte(nId))
            return false;
        // The state of an object that isn't on this map is read into a scratch object, because its
        // bytes must be consumed for the next one to be found.
        CMapObject* pObject = FindMapObject(nId);
        if (pObject)
        {
            pObject->LoadState(pSerializer);
        }
        else
        {
            CMapObject scratch;
            scratch.LoadState(pSerializer);
        }
        if (pSerializer->HasFailed())
            return false;
    }
    uint8_t nExplored = 0;
    if (!pSerializer->Byte(nExplored))
        return false;
    // 0 means nothing explored and 1 everything; for 2 the mask itself is read from the stream.
    // Any other value is treated as damage.
    if (nExplored == 0)
        ClearExploredMask();
    else if (nExplored == 1)
        FillExploredMask();
    else if (nExplored == 2)
        ReadExploredMask(pSerializer);
    else
        return pSerializer->Fail();
    if (pSerializer->HasFailed())
        return false;
    // For a map not yet visited the stream ends here, and its monsters and piles remain those of
    // the world database.
    if (m_nLastVisit == 0)
        return true;

    // From here on the saved lists replace the loaded ones completely, so anything removed during
    // play doesn't come back.
    DeleteAllMonsters();
    DeleteAllItemPiles();
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        uint8_t nId = 0;
        uint16_t nTypeRef = 0;
        if (!pSerializer->Byte(nId) || !pSerializer->Short(nTypeRef))
            return false;
        // Without references, or when the reference leads to no type, the type is null; the
        // monster's state is still read to keep the stream in step, and the monster is then
        // dropped.
        CMonsterType* pType = pReferences ? pReferences->MonsterTypeAt(nTypeRef) : nullptr;
        CMonsterInstance* pMonster = new CMonsterInstance;
        pMonster->m_nId = nId;
        pMonster->m_pType = pType;
        pMonster->m_nPlaceOrder = m_nNextPlaceOrder++;
        pMonster->LoadState(pSerializer, pReferences);
        if (!pType || pSerializer->HasFailed() || !m_Monsters.Add(pMonster))
            delete pMonster;
        if (pSerializer->HasFailed())
            return false;
        // Done for dropped monsters as well, so their ids are not given out again.
        RaiseNextId(m_nNextMonsterId, nId);
    }
    if (!pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        uint8_t nId = 0;
        if (!pSerializer->Byte(nId))
            return false;
        CItemPile* pPile = new CItemPile;
        pPile->m_nId = nId;
        // A pile has no type to look up here, so any failure counts as damage and ends the load,
        // unlike a monster of unknown type.
        if (!pPile->LoadState(pSerializer, nVersion, pReferences) || !m_ItemPiles.Add(pPile))
        {
            delete pPile;
            return pSerializer->Fail();
        }
        RaiseNextId(m_nNextItemPileId, nId);
    }
    if (nVersion >= kVersionStateEffects)
    {
        if (!pSerializer->Short(nCount))
            return false;
        for (int i = 0; i < nCount; ++i)
        {
            CActiveEffectList* pList = new CActiveEffectList;
            if (!pList->Read(pSerializer))
            {
                delete pList;
                return pSerializer->Fail();
            }
            // The list is handed to the map only after it has been read completely.
            AttachActiveEffects(pList);
        }
    }
    return !pSerializer->HasFailed();
}

bool CMapArea::CheckState(CSerializer* pSerializer, int nVersion, CSaveReferences* pReferences,
                          bool& bVisited) const
{
    // Of the map the delta's readers use only its size: everything else goes to scratch copies.
    CMapArea scratch;
    // LoadState needs the dimensions to work out the length of the explored mask. Having no map
    // objects, the scratch map reads each object state into a temporary one.
    scratch.m_nWidth = m_nWidth;
    scratch.m_nHeight = m_nHeight;
    const bool bOk = scratch.LoadState(pSerializer, nVersion, pReferences);
    // A visit time other than 0 means that the state also carried monsters and piles. The
    // serializer is left at the end of what was read.
    bVisited = scratch.m_nLastVisit != 0;
    return bOk;
}

// The length follows from the map size and isn't stored: a map of 20 by 20 cells would take 3
// bytes for each row, 60 in all.
void CMapArea::ReadExploredMask(CSerializer* pSerializer)
{
    const uint32_t nBytes = static_cast<uint32_t>((m_nWidth + 7) / 8) * m_nHeight;
    if (m_pExploredMask && m_nMaskRowBytes == (m_nWidth + 7) / 8)
    {
        pSerializer->Bytes(m_pExploredMask, static_cast<uint16_t>(nBytes));
        return;
    }
    // A map without a fitting mask still has to step over the bytes, or the monster count after
    // them would be read from the middle of the mask.
    pSerializer->Skip(static_cast<int>(nBytes));
}
