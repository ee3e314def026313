#include "engine/base/GameString.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/world/ExportPackage.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapDesign.h"
#include "engine/world/RecordTable.h"
#include "engine/world/World.h"
#include "engine/world/WorldLimits.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

constexpr uint8_t kExportHeaderTags[] = {138, 153, 11};
// Export records are composed in one buffer of this size.
constexpr uint32_t kExportBufferSize = 65535;

constexpr const char* kDamagedExportMessage = "The export file is damaged.";

constexpr const char* kTooManyMapsMessage =
    "This import would give the world more than 255 maps, the most a world can hold.";
// The export's map directory follows its count record and the four type index records, of which the second
// is the item types'.
constexpr uint16_t kExportItemTypeIndexRecord = kExportMapRecord + 2;
constexpr uint16_t kExportMapDirectoryRecord = kExportMapRecord + 5;

// Reads past one map header of an export's map directory; the fields follow CMapArea::SerializeHeader, whose
// reading needs the export's type indexes, which are loaded only when the maps are.
bool SkipMapHeader(CSerializer* pSerializer, int nVersion)
{
    uint16_t nShort = 0;
    uint8_t nByte = 0;
    char* pText = nullptr;
    pSerializer->Tag('G');
    for (int i = 0; i < 2; ++i)
    {
        pSerializer->CString(pText);
        std::free(pText);
        pText = nullptr;
    }
    pSerializer->Short(nShort);
    if (nVersion >= kVersionMapViewValues)
    {
        pSerializer->Short(nShort);
        pSerializer->Byte(nByte);
    }
    pSerializer->Short(nShort);
    pSerializer->Byte(nByte);
    if (nVersion >= kVersionMapViewValues)
    {
        pSerializer->Short(nShort);
        pSerializer->Short(nShort);
    }
    if (nVersion >= kVersionMapFixedCloud)
        pSerializer->Byte(nByte);
    for (int i = 0; i < 4; ++i)
        pSerializer->Byte(nByte);
    if (nVersion >= kVersionMapTypeIndexes)
    {
        for (int i = 0; i < 4; ++i)
            pSerializer->Short(nShort);
    }
    return !pSerializer->HasFailed();
}

// How many maps the export adds to the world: a map that replaces one of the same id adds none. A directory
// that cannot be read counts every map as new.
int CountNewMaps(const CWorld& world, CPdbFile* pDb, CSerializer* pSerializer, int nVersion)
{
    uint32_t nCount = 0;
    {
        CTableRecordReader record(pDb, kExportMapRecord, pSerializer);
        if (!record.IsPresent() || !pSerializer->Long(nCount))
            return 0;
    }
    if (nCount == 0)
        return 0;
    std::unordered_set<std::string> newIds;
    CTableRecordReader record(pDb, kExportMapDirectoryRecord, pSerializer);
    if (!record.IsPresent())
        return static_cast<int>(std::min<uint32_t>(nCount, kMaxWorldMaps + 1));
    for (uint32_t i = 0; i < nCount; ++i)
    {
        uint16_t nFirst = 0;
        char* pId = nullptr;
        const bool bRead = pSerializer->Short(nFirst) && pSerializer->CString(pId);
        const std::string id(pId ? pId : "");
        std::free(pId);
        if (!bRead || !SkipMapHeader(pSerializer, nVersion))
            return static_cast<int>(std::min<uint32_t>(nCount, kMaxWorldMaps + 1));
        if (!world.FindMap(id.c_str()))
            newIds.insert(id);
    }
    return static_cast<int>(newIds.size());
}

constexpr uint8_t kTagWorldDelta = 'V';
constexpr int kVersionDeltaPosition = 91;
constexpr int kVersionDeltaTime = 100;

} // namespace

int CWorld::Export(CPdbWriter* pWriter, CExportPackage* pPackage)
{
    if (!m_pGame || !pWriter || !pPackage)
    {
        DebugHalt("CWorld::Export: no game, writer or package");
        return 0;
    }
    // Nothing is written for a selection that needs more records than the layout has.
    if (!pPackage->FitsRecordRanges())
        return 0;
    // The maps are exported as designed, not as test play left them.
    const CDesignedMaps designed(this);
    std::vector<uint8_t> buffer(kExportBufferSize);
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    pSer->AttachForWrite(buffer.data(), kExportBufferSize);
    const int nVersion = kWorldFormatVersion;

    for (uint8_t nTag : kExportHeaderTags)
        pSer->Tag(nTag);
    uint8_t nVersionByte = kWorldFormatVersion;
    pSer->Byte(nVersionByte);
    if (pSer->HasFailed())
        return 0;
    pWriter->AddRecord(kExportHeaderRecord, pSer);

    pPackage->SortDependencies();
    pPackage->SortReferenced();
    pPackage->SortSelected();
    pPackage->NumberItemTypes();
    int nResult = pPackage->WriteDependencies(pWriter, pSer, nVersion);
    nResult = pPackage->WriteReferencedObjects(pWriter, pSer, nVersion) && nResult;
    nResult = pPackage->WriteSelectedObjects(pWriter, pSer, nVersion) && nResult;
    nResult = pPackage->WriteMaps(pWriter, pSer, nVersion) && nResult;
    return nResult ? 1 : 0;
}

int CWorld::Import(CPdbFile* pDb, CGameString& report, ExportOverwritePrompt prompt)
{
    if (!m_pGame || !pDb)
    {
        DebugHalt("CWorld::Import: no game or database");
        return 0;
    }
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    int nVersion = 0;
    {
        CTableRecordReader record(pDb, kExportHeaderRecord, pSer);
        uint8_t nVersionByte = 0;
        if (!record.IsPresent())
            return 0;
        for (uint8_t nTag : kExportHeaderTags)
            pSer->Tag(nTag);
        if (!pSer->Byte(nVersionByte))
            return 0;
        nVersion = nVersionByte;
    }
    if (nVersion > kWorldFormatVersion)
    {
        report.Append(kNewerWorldVersionMessage);
        return 0;
    }

    CExportPackage package(m_pGame, CExportPackage::kModeImport);
    package.SetOverwritePrompt(std::move(prompt));
    int nResult = package.CheckDependencies(pDb, pSer, nVersion, report);
    // Item entries name their item types by the export's own numbering, the item type index of the maps'
    // section; an export without one leaves them to the world's index.
    std::vector<std::string> itemTypeIds;
    bool bItemTypeIds = false;
    const bool bItemTypeIdsRead = ReadItemTypeIds(
        pDb, kExportItemTypeIndexRecord, pSer, [&package](CGameString& id) { package.RewriteId(id); },
        itemTypeIds, bItemTypeIds);
    // Item entries read through the current world, which the import fills.
    CWorld* pReading = m_pGame->m_pCurrentWorld;
    if (bItemTypeIds && pReading)
        pReading->SetImportItemTypeIds(&itemTypeIds);
    // Every reference of what comes in names something the world holds or the export carries; all that is
    // missing is named at once.
    nResult = bItemTypeIdsRead && package.CheckReferences(pDb, pSer, nVersion, report) && nResult ? 1 : 0;
    package.AppendMissingAdvice(report);
    // Nothing is imported that a save of the world would drop.
    if (nResult)
        nResult = package.CheckOwnIds(pDb, pSer, report);
    // Nothing is imported when the maps would not fit the world.
    if (nResult && GetMapCount() + CountNewMaps(*this, pDb, pSer, nVersion) > kMaxWorldMaps)
    {
        report.Append(kTooManyMapsMessage);
        nResult = 0;
    }
    if (nResult)
        nResult = package.ImportReferencedObjects(pDb, pSer, nVersion, report);
    if (nResult)
        nResult = package.ImportSelectedObjects(pDb, pSer, nVersion, report);
    if (nResult)
        nResult = package.ImportMaps(pDb, pSer, nVersion, report);
    if (pReading)
        pReading->SetImportItemTypeIds(nullptr);
    // A refused import leaves the game as it was.
    if (!nResult)
        package.TakeBack();
    if (!nResult && report.IsEmpty())
        report.Append(kDamagedExportMessage);
    return nResult;
}

int CWorld::SaveState(CPdbWriter* pWriter, CSerializer* pSerializer, int nVersion, uint16_t nFirstRecord,
                      CSaveReferences* pReferences)
{
    if (!pWriter || !pSerializer)
    {
        DebugHalt("CWorld::SaveState: no writer or serializer");
        return 0;
    }
    const int nMaps = m_Maps.GetCount();
    pSerializer->Rewind();
    pSerializer->Tag(kTagWorldDelta);
    if (nVersion >= kVersionDeltaPosition)
    {
        pSerializer->Long(m_nPartyX);
        pSerializer->Long(m_nPartyY);
    }
    if (nVersion >= kVersionDeltaTime)
        pSerializer->Long(m_nPartyTime);
    uint16_t nCount = static_cast<uint16_t>(nMaps);
    pSerializer->Short(nCount);
    for (int i = 0; i < nMaps; ++i)
    {
        char* pId = const_cast<char*>(m_Maps.GetAt(i)->GetId().GetName());
        pSerializer->CString(pId);
        uint16_t nMapRecord = static_cast<uint16_t>(nFirstRecord + 1 + i);
        pSerializer->Short(nMapRecord);
    }
    pWriter->AddRecord(nFirstRecord, pSerializer);

    for (int i = 0; i < nMaps; ++i)
    {
        m_Maps.GetAt(i)->SaveState(pSerializer, nVersion, pReferences);
        pWriter->AddRecord(static_cast<uint16_t>(nFirstRecord + 1 + i), pSerializer);
    }
    return nMaps;
}

bool CWorld::LoadState(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, uint16_t nRecord,
                       CSaveReferences* pReferences)
{
    return ReadState(
        pDb, pSerializer, nVersion, nRecord,
        [&](CMapArea& map, CSerializer& ser) { return map.LoadState(&ser, nVersion, pReferences); }, true);
}

bool CWorld::CheckState(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, uint16_t nRecord,
                        CSaveReferences* pReferences, std::vector<const CMapArea*>& visited)
{
    auto check = [&](CMapArea& map, CSerializer& ser)
    {
        bool bVisited = false;
        if (!map.CheckState(&ser, nVersion, pReferences, bVisited))
            return false;
        if (bVisited)
            visited.push_back(&map);
        return true;
    };
    return ReadState(pDb, pSerializer, nVersion, nRecord, check, false);
}

bool CWorld::ReadState(CPdbFile* pDb, CSerializer* pSerializer, int nVersion, uint16_t nRecord,
                       const MapStateReader& readMap, bool bApply)
{
    if (!pDb || !pSerializer)
    {
        DebugHalt("CWorld::LoadState: no database or serializer");
        return false;
    }
    CTableRecordReader record(pDb, nRecord, pSerializer);
    if (!record.IsPresent() || !pSerializer->Tag(kTagWorldDelta))
        return false;
    int32_t nPartyX = m_nPartyX;
    int32_t nPartyY = m_nPartyY;
    uint32_t nPartyTime = m_nPartyTime;
    if (nVersion >= kVersionDeltaPosition && (!pSerializer->Long(nPartyX) || !pSerializer->Long(nPartyY)))
        return false;
    if (nVersion >= kVersionDeltaTime && !pSerializer->Long(nPartyTime))
        return false;
    uint16_t nCount = 0;
    if (!pSerializer->Short(nCount))
        return false;
    // A map named twice, or two maps naming one record, would have a record read again for every
    // repetition: the delta is damaged.
    std::unordered_set<const CMapArea*> read;
    std::unordered_set<uint16_t> readRecords;
    for (int i = 0; i < nCount; ++i)
    {
        char* pId = nullptr;
        uint16_t nMapRecord = 0;
        const bool bRead = pSerializer->CString(pId) && pSerializer->Short(nMapRecord);
        CMapArea* pMap = bRead && pId ? FindMap(pId) : nullptr;
        std::free(pId);
        if (!bRead)
            return false;
        if (!pMap)
            continue;
        if (!read.insert(pMap).second || !readRecords.insert(nMapRecord).second)
            return false;
        CSerializer mapSerializer(m_pGame);
        CTableRecordReader mapRecord(pDb, nMapRecord, &mapSerializer);
        if (mapRecord.IsPresent() && !readMap(*pMap, mapSerializer))
            return false;
    }
    if (bApply)
    {
        m_nPartyX = nPartyX;
        m_nPartyY = nPartyY;
        m_nPartyTime = nPartyTime;
    }
    return true;
}

void CWorld::PutBackMaps(const std::vector<const CMapArea*>& visited)
{
    bool bDesigned = false;
    for (int i = 0; i < m_Maps.GetCount(); ++i)
        bDesigned = bDesigned || m_Maps.GetAt(i)->m_pDesign != nullptr;
    // A designed monster that play took into another map comes home before its map is put back.
    if (bDesigned)
        SendMonstersHome(*this);
    for (int i = 0; i < m_Maps.GetCount(); ++i)
    {
        CMapArea* pMap = m_Maps.GetAt(i);
        if (std::find(visited.begin(), visited.end(), pMap) == visited.end())
            pMap->PutBackAsStored();
    }
}
