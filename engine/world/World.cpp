/*
 * Loads a world from its database and saves it again, and keeps the world's maps with the lookups
 * over them. Loading reads the header, then tables in one fixed order with a running record
 * number, then the map directory and the contents of each map; saving writes the same order, so a
 * change to one side needs the same change to the other. Maps refer to types and palettes by
 * number: saving numbers those in use and writes their ids in index records, and loading turns the
 * ids back into pointers. The tables themselves belong to the game, and the world holds the index
 * arrays into them. The later methods manage the map list, surface grid positions and searches
 * through every map.
 */
#include "engine/world/World.h"

#include "engine/base/Format.h"
#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/imaging/PictureCatalog.h"
#include "engine/world/ItemPile.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapDesign.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/RecordTable.h"
#include "engine/world/RetiredThings.h"
#include "engine/world/WorldLimits.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Format versions at which parts of a world appear.
constexpr int kVersionFileName = 30;
constexpr int kVersionWaterIndexes = 33;
constexpr int kVersionRecordTables50 = 50;
// This version moved the index records rather than adding them: before it they follow the last
// record table, from it on they follow the types that they name. LoadTables and LoadTypeIndexes
// both branch on it and must agree.
constexpr int kVersionIndexesAfterTypes = 72;
constexpr int kVersionConnectedCity = 119;
constexpr int kVersionDemoFlag = 122;
// Versions up to this one have no surface grid in their header.
constexpr int kVersionNoGrid = 11;

// These stand between the header word and the version byte; ReadHeader and SerializeHeaderRecord
// walk them in this order.
constexpr uint8_t kHeaderTags[] = {158, 'I', 17};
// Each tag below opens its record. The loaders give up when the tag does not match, so a record
// found at the wrong number is not read as something else.
constexpr uint8_t kTagWorldPicture = 'L';
constexpr uint8_t kTagMapDirectory = 1;
constexpr uint8_t kTagMapObjectTypeIndex = 'C';
constexpr uint8_t kTagItemTypeIndex = 'D';
constexpr uint8_t kTagMonsterTypeIndex = 'E';
constexpr uint8_t kTagPaletteIndex = 'F';

// Every record of a world is written in one buffer of this size.

// Surface maps lie at this offset in the 35 x 35 view frame; they are this many cells across.
constexpr int kSurfaceViewOffset = 7;
constexpr int kSurfaceSize = 21;

// Reads one index record into a table of count + 1 slots (slot 0 null). An id that names no record is a
// consistency failure and leaves its slot null.
template <class T, class TFind>
bool ReadIndexRecord(CPdbFile* pDb, uint16_t nRecord, CSerializer* pSerializer, uint8_t nTag, T**& ppTable,
                     uint16_t& nCount, const CWorld::IndexIdRewrite& rewrite, TFind find)
{
    // The old table goes first and the count drops to 0, so any early return below leaves a pair
    // that TableSlot can still use.
    delete[] ppTable;
    ppTable = nullptr;
    nCount = 0;
    CTableRecordReader record(pDb, nRecord, pSerializer);
    if (!record.IsPresent())
        return false;
    uint16_t nStored = 0;
    if (!pSerializer->Tag(nTag) || !pSerializer->Short(nStored))
        return false;
    // The extra slot keeps 0 free to mean "none", and the parentheses set every slot to null. If
    // an id cannot be read halfway, the remaining slots are therefore null and the count still
    // matches the array.
    ppTable = new T*[nStored + 1]();
    nCount = nStored;
    for (int i = 1; i <= nStored; ++i)
    {
        char* pId = nullptr;
        if (!pSerializer->CString(pId))
            return false;
        // The text is copied so that the serializer's buffer can be freed at once and the rewrite
        // can change the id before the lookup.
        CGameString id(pId ? pId : "");
        std::free(pId);
        if (rewrite)
            rewrite(id);
        ppTable[i] = id.IsEmpty() ? nullptr : find(id.GetString());
        if (!ppTable[i])
            DebugHalt("CWorld: an index names a missing record");
    }
    return true;
}

// Writes one index record: the tag, the count and the ids of the numbered records in walk order.
template <class TWalk>
void WriteIndexRecord(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, uint8_t nTag,
                      uint16_t nCount, TWalk walk)
{
    // All records share one buffer, so what the previous record left in it must be dropped first.
    pSerializer->Rewind();
    pSerializer->Tag(nTag);
    pSerializer->Short(nCount);
    int nWritten = 0;
    walk(
        [&](const CNamedRef& id, uint16_t nIndex)
        {
            // An id's number is not stored; it is implied by its place in the record. The walk
            // must therefore visit exactly the numbered entries, in the order in which they were
            // numbered: use marks 2, 0, 1 give numbers 1, 0, 2, and the walk must report 1 and
            // then 2.
            if (nIndex != ++nWritten)
                DebugHalt("CWorld: an index does not follow its order");
            // The same CString call serves reading and writing and takes a changeable pointer by
            // reference, hence the cast and the local variable.
            char* pName = const_cast<char*>(id.GetName());
            pSerializer->CString(pName);
        });
    // The count went into the record before the ids, so a walk that visits fewer or more would
    // make the reader stop early or run past the end.
    if (nWritten != nCount)
        DebugHalt("CWorld: the index count does not add up");
    pWriter->AddRecord(nRecord, pSerializer);
    ++nRecord;
}

// Gives null for number 0, for numbers outside the table and for a table that was not loaded. With
// a count of 3, numbers 1 to 3 reach a slot, and such a slot may itself be null.
template <class T> T* TableSlot(T* const* ppTable, uint16_t nCount, int nIndex)
{
    if (!ppTable || nIndex <= 0 || nIndex > nCount)
        return nullptr;
    return ppTable[nIndex];
}

} // namespace

CWorld::CWorld() = default;

CWorld::~CWorld()
{
    delete m_pWorldPicture;
    FreeIndexes();
}

// Frees only the arrays of pointers. The types and palettes they point to were found in the game's
// tables and stay there.
void CWorld::FreeIndexes()
{
    delete[] m_ppMapObjectTypeIndex;
    m_ppMapObjectTypeIndex = nullptr;
    m_nMapObjectTypeIndexCount = 0;
    delete[] m_ppMonsterTypeIndex;
    m_ppMonsterTypeIndex = nullptr;
    m_nMonsterTypeIndexCount = 0;
    delete[] m_ppItemTypeIndex;
    m_ppItemTypeIndex = nullptr;
    m_nItemTypeIndexCount = 0;
    delete[] m_ppPaletteIndex;
    m_ppPaletteIndex = nullptr;
    m_nPaletteIndexCount = 0;
}

// Id, prefix and prefix hash must change together, so a new id has to go through here: the id
// "abc" gives the prefix "abc_" and the hash of that prefix. A null id counts as empty.
void CWorld::SetId(const char* pId)
{
    m_Id.Assign(pId ? pId : "");
    m_Prefix.Assign(m_Id);
    m_Prefix.Append("_");
    m_nPrefixHash = HashNamePrefix(m_Prefix.GetString());
}

// The header in the order of record 3999. Reading stops after the version when it is newer than this
// engine and bRefuseNewer is set.
bool CWorld::ReadHeader(CSerializer* pSerializer, bool bRefuseNewer, int& nVersion)
{
    uint8_t nStoredVersion = 0;
    pSerializer->Long(m_nHeaderWord);
    for (uint8_t nTag : kHeaderTags)
        pSerializer->Tag(nTag);
    if (!pSerializer->Byte(nStoredVersion))
        return false;
    // The version is handed out before the refusal, so that Load can tell a newer world from an
    // unreadable one.
    nVersion = nStoredVersion;
    if (bRefuseNewer && nVersion > kWorldFormatVersion)
        return false;
    pSerializer->Byte(m_nHeaderByteA);
    pSerializer->Byte(m_nHeaderByteB);
    pSerializer->String(m_Name);
    CGameString id;
    // The id is set through SetId and not read straight into the member, which would leave the
    // prefix and its hash behind.
    if (pSerializer->String(id))
        SetId(id.GetString());
    if (nVersion >= kVersionFileName)
        pSerializer->String(m_FileName);
    // Fields that an older version lacks are not in the record at all. Reading them anyway would
    // shift everything after them, so they get a default value instead.
    if (nVersion >= kVersionConnectedCity)
        pSerializer->Byte(m_nConnectedCity);
    else
        m_nConnectedCity = 1;
    if (nVersion >= kVersionDemoFlag)
        pSerializer->Byte(m_nDemo);
    else
        m_nDemo = 0;
    if (nVersion > kVersionNoGrid)
    {
        pSerializer->Short(m_nGridWidth);
        pSerializer->Short(m_nGridHeight);
        pSerializer->String(m_SurfaceBaseId);
    }
    // Most reads above are not checked one by one; the serializer's failure state answers for all
    // of them here.
    return !pSerializer->HasFailed();
}

// Reads the header without any tables or maps. Newer versions are not refused and no message is
// shown, unlike in Load.
int CWorld::LoadHeader(CPdbFile* pDb)
{
    CSerializer serializer(m_pGame);
    CTableRecordReader record(pDb, kWorldHeaderRecord, &serializer);
    int nVersion = 0;
    return record.IsPresent() && ReadHeader(&serializer, false, nVersion) ? 1 : 0;
}

int CWorld::Load(CPdbFile* pDb)
{
    if (!m_pGame || !pDb)
    {
        DebugHalt("CWorld::Load: no game or database");
        return 0;
    }
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    int nVersion = 0;
    {
        CTableRecordReader record(pDb, kWorldHeaderRecord, pSer);
        if (!record.IsPresent())
            return 0;
        // The version stays 0 until its byte has been read, so the message appears only for a
        // world that is really newer. Any other failure returns 0 silently. The enclosing block
        // also ends the record's reader before LoadTables uses the same serializer for the next
        // record.
        if (!ReadHeader(pSer, true, nVersion))
        {
            if (nVersion > kWorldFormatVersion)
                platform::MessageBox(kNewerWorldVersionMessage, "", platform::MessageKind::Plain);
            return 0;
        }
    }

    // Item entries of piles and monster types find their types through the game's current world: this
    // world is current while it loads.
    CWorld* pWasCurrent = m_pGame->m_pCurrentWorld;
    m_pGame->m_pCurrentWorld = this;
    const int nResult = LoadTables(pDb, pSer, nVersion);
    // LoadTables returns to this point on failure too, so the former current world comes back in
    // either case.
    m_pGame->m_pCurrentWorld = pWasCurrent;
    return nResult;
}

// The catalogue of record tables, the map directory and the maps.
int CWorld::LoadTables(CPdbFile* pDb, CSerializer* pSer, int nVersion)
{
    // Each loader takes the number by reference and moves it past its own records. The order of
    // the calls below is therefore part of the file format, and a loader that is skipped or moved
    // would make all later ones read the wrong records.
    uint16_t nRecord = kWorldFirstTableRecord;
    if (!m_pGame->m_PictureCatalog.Load(pDb, &nRecord, pSer))
        return 0;
    if (!LoadWorldPicture(pDb, nRecord, pSer, nVersion))
        return 0;
    CGame* pGame = m_pGame;
    if (!pGame->m_abilities.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_recipes.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_diseases.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_globals.Load(pDb, nRecord, pSer, nVersion))
        return 0;
    // Item types and map object types come before their indexes, because an index is resolved by
    // looking its ids up in the loaded tables.
    if (!pGame->m_ItemTypeTable.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_MapObjectTypes.Load(pDb, nRecord, pSer, nVersion))
        return 0;
    // From version 72 on, the map object, item and palette indexes stand here, ahead of the
    // monster types, and the monster index follows its own table below.
    if (nVersion >= kVersionIndexesAfterTypes && !LoadTypeIndexes(pDb, nRecord, pSer, nVersion))
        return 0;
    if (!pGame->m_MonsterTypeTable.Load(pDb, nRecord, pSer, nVersion))
        return 0;
    if (nVersion >= kVersionIndexesAfterTypes && !LoadMonsterTypeIndex(pDb, nRecord, pSer, nVersion))
        return 0;
    if (!pGame->m_dialogue.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_npcFaces.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_npcTypes.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_quests.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_scenes.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_skyTypes.Load(pDb, nRecord, pSer, nVersion))
        return 0;
    if (!pGame->m_scripts.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_sounds.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_spellAnims.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_spells.Load(pDb, nRecord, pSer, nVersion) ||
        !pGame->m_interiorPictures.Load(pDb, nRecord, pSer, nVersion))
        return 0;
    // These three tables exist from version 50 on. For versions 50 to 71 they must be read before
    // the indexes, which come next in such files.
    if (nVersion >= kVersionRecordTables50 && (!pGame->m_races.Load(pDb, nRecord, pSer, nVersion) ||
                                               !pGame->m_skills.Load(pDb, nRecord, pSer, nVersion) ||
                                               !pGame->m_attributes.Load(pDb, nRecord, pSer, nVersion)))
        return 0;
    // Older worlds have all four indexes here, after every table. Exactly one of the two calls to
    // LoadTypeIndexes runs for a given version.
    if (nVersion < kVersionIndexesAfterTypes && !LoadTypeIndexes(pDb, nRecord, pSer, nVersion))
        return 0;

    // The map directory.
    {
        CTableRecordReader record(pDb, nRecord, pSer);
        if (!record.IsPresent() || !pSer->Tag(kTagMapDirectory))
            return 0;
        if (nVersion >= kVersionWaterIndexes)
        {
            uint16_t nWaterType = 0;
            uint16_t nWaterPalette = 0;
            pSer->Short(nWaterType);
            pSer->Short(nWaterPalette);
            // The directory stores index numbers, so the indexes must be loaded by now; both
            // version branches above have seen to that. Number 0 gives null.
            m_pWaterType = GetIndexedMapObjectType(nWaterType);
            m_pWaterPalette = GetIndexedPalette(nWaterPalette);
        }
        // Covers worlds older than version 33 as well as a stored number that leads to no type.
        // With an editor host the host does the search, otherwise the game's own table does.
        if (!m_pWaterType)
        {
            m_pWaterType = g_pEditorHost ? g_pEditorHost->FindMapObjectType("base_water")
                                         : m_pGame->m_MapObjectTypes.FindType("base_water");
        }
        uint8_t nMapCount = 0;
        if (!pSer->Byte(nMapCount))
            return 0;
        std::vector<uint16_t> firstRecords;
        for (int i = 0; i < nMapCount; ++i)
        {
            CMapArea* pMap = new CMapArea;
            pMap->SetGame(m_pGame);
            pMap->m_pWorld = this;
            // The map joins the world before its header is read, so after a failed read the
            // world's list still holds it.
            AddMap(pMap);
            if (!pSer->Short(pMap->m_nFirstRecord) || !pMap->SerializeHeader(pSer, nVersion, false))
                return 0;
            firstRecords.push_back(pMap->m_nFirstRecord);
        }
        // Checked before any contents are read: two maps that claim the same records, or records
        // past the last possible number, make the load fail.
        if (!HaveSeparateRecords(firstRecords))
            return 0;
    }

    // The contents wait until the directory's reader is gone, since they use the same serializer.
    // No record number is passed on; each map has its first record from the directory.
    for (int i = 0; i < m_Maps.GetCount(); ++i)
    {
        if (!m_Maps.GetAt(i)->LoadContents(pDb, pSer, nVersion))
            return 0;
    }
    return 1;
}

bool CWorld::LoadWorldPicture(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int)
{
    const uint16_t nFirst = nRecord;
    // Two records are set aside for the picture, one for its size and one for its data, whether or
    // not it exists. The number moves on before any early return, so the next table is found in
    // every case.
    nRecord += 2;
    if (m_SurfaceBaseId.IsEmpty())
        return true;
    uint16_t nSize = 0;
    {
        CTableRecordReader record(pDb, nFirst, pSerializer);
        // A missing record means a world without a picture, which is no failure; a record with a
        // wrong tag is one.
        if (!record.IsPresent())
            return true;
        if (!pSerializer->Tag(kTagWorldPicture) || !pSerializer->Short(nSize))
            return false;
    }
    CPicture* pPicture = new CPicture;
    pPicture->m_nDataSize = nSize;
    if (!m_pGame->m_PictureCatalog.LoadPictureData(pPicture, pDb, static_cast<uint16_t>(nFirst + 1)))
    {
        delete pPicture;
        return false;
    }
    // The old picture is replaced only once the new data has loaded, so a failed load keeps the
    // old one.
    delete m_pWorldPicture;
    m_pWorldPicture = pPicture;
    // A loaded picture is part of the world. SaveWorldPicture skips pictures that carry this mark,
    // so it must be cleared here for the picture to be written again.
    m_bWorldPictureShownOnly = false;
    return true;
}

bool CWorld::LoadTypeIndexes(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int nVersion,
                             const IndexIdRewrite& rewrite)
{
    CGame* pGame = m_pGame;
    if (!ReadIndexRecord(pDb, nRecord++, pSerializer, kTagMapObjectTypeIndex, m_ppMapObjectTypeIndex,
                         m_nMapObjectTypeIndexCount, rewrite,
                         [pGame](const char* pId) { return pGame->m_MapObjectTypes.FindType(pId); }))
        return false;
    if (!ReadIndexRecord(pDb, nRecord++, pSerializer, kTagItemTypeIndex, m_ppItemTypeIndex,
                         m_nItemTypeIndexCount, rewrite,
                         [pGame](const char* pId) { return pGame->m_ItemTypeTable.FindItemType(pId); }))
        return false;
    // In older worlds the monster index stands between the item and palette indexes. Starting at
    // record 100, such a world has map objects at 100, items at 101, monsters at 102 and palettes
    // at 103; a newer one has palettes at 102 and its monster index after the monster types.
    if (nVersion < kVersionIndexesAfterTypes &&
        !LoadMonsterTypeIndex(pDb, nRecord, pSerializer, nVersion, rewrite))
        return false;
    return ReadIndexRecord(pDb, nRecord++, pSerializer, kTagPaletteIndex, m_ppPaletteIndex,
                           m_nPaletteIndexCount, rewrite,
                           [pGame](const char* pId) { return pGame->m_PictureCatalog.FindPalette(pId); });
}

// Lists the ids of an item index without looking them up, so the item types need not be loaded.
// The list counts from 0 and the index from 1: item number n is ids[n - 1]. A missing record is a
// success with bPresent false and an empty list.
bool CWorld::ReadItemTypeIds(CPdbFile* pDb, uint16_t nRecord, CSerializer* pSerializer,
                             const IndexIdRewrite& rewrite, std::vector<std::string>& ids, bool& bPresent)
{
    ids.clear();
    CTableRecordReader record(pDb, nRecord, pSerializer);
    bPresent = record.IsPresent();
    if (!bPresent)
        return true;
    uint16_t nCount = 0;
    if (!pSerializer->Tag(kTagItemTypeIndex) || !pSerializer->Short(nCount))
        return false;
    for (int i = 0; i < nCount; ++i)
    {
        char* pId = nullptr;
        const bool bRead = pSerializer->CString(pId);
        CGameString id(pId ? pId : "");
        // Freed before the result is checked, so a failed read does not leak its text; freeing
        // null does nothing.
        std::free(pId);
        if (!bRead)
            return false;
        if (rewrite)
            rewrite(id);
        ids.emplace_back(id.GetString());
    }
    return true;
}

// Kept apart from LoadTypeIndexes because its ids are looked up among the monster types, which
// newer worlds store after the other indexes.
bool CWorld::LoadMonsterTypeIndex(CPdbFile* pDb, uint16_t& nRecord, CSerializer* pSerializer, int,
                                  const IndexIdRewrite& rewrite)
{
    CGame* pGame = m_pGame;
    return ReadIndexRecord(
        pDb, nRecord++, pSerializer, kTagMonsterTypeIndex, m_ppMonsterTypeIndex, m_nMonsterTypeIndexCount,
        rewrite, [pGame](const char* pId) { return pGame->m_MonsterTypeTable.FindMonsterType(pId); });
}

// The counterpart of ReadHeader for the current version, so it needs no version checks. The two
// must keep the same order of fields.
void CWorld::SerializeHeaderRecord(CSerializer* pSer)
{
    // The serializer's calls take a variable by reference because they also read, so the constant
    // needs a local copy.
    uint8_t nVersionByte = kWorldFormatVersion;
    pSer->Long(m_nHeaderWord);
    for (uint8_t nTag : kHeaderTags)
        pSer->Tag(nTag);
    pSer->Byte(nVersionByte);
    pSer->Byte(m_nHeaderByteA);
    pSer->Byte(m_nHeaderByteB);
    pSer->String(m_Name);
    pSer->String(m_Id);
    pSer->String(m_FileName);
    pSer->Byte(m_nConnectedCity);
    pSer->Byte(m_nDemo);
    pSer->Short(m_nGridWidth);
    pSer->Short(m_nGridHeight);
    pSer->String(m_SurfaceBaseId);
}

// Finds the header's size by writing it into a scratch serializer. The size varies with the
// strings in it, and sharing SerializeHeaderRecord with Save keeps the result true when fields
// change.
uint32_t CWorld::MeasureHeaderRecord()
{
    CSerializer serializer(m_pGame);
    serializer.CreateForWrite(kWorldRecordCapacity);
    SerializeHeaderRecord(&serializer);
    return serializer.GetSize();
}

int CWorld::Save(CPdbWriter* pWriter)
{
    if (!m_pGame || !pWriter)
    {
        DebugHalt("CWorld::Save: no game or writer");
        return 0;
    }
    // The maps are written as designed, not as test play left them.
    const CDesignedMaps designed(this);
    // The writer refuses a record past a world record's capacity, saying which.
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    pWriter->MakeRecordsIn(pSer, kWorldRecordCapacity);
    const int nVersion = kWorldFormatVersion;
    bool bOk = true;

    pWriter->NameRecords("the world's header");
    SerializeHeaderRecord(pSer);
    bOk = !pSer->HasFailed() && bOk;
    pWriter->AddRecord(kWorldHeaderRecord, pSer);

    uint16_t nRecord = kWorldFirstTableRecord;
    // Each table's records are named for the message of one that cannot be written; a table that fails
    // without such a record is named all the same.
    const auto save = [pWriter, &bOk](const char* pWhat, const auto& saveTable)
    {
        pWriter->NameRecords(pWhat);
        // Comparing the number of lost records before and after shows whether the table has
        // already reported one; only a failure without a report adds one here.
        const size_t nLost = pWriter->GetLostRecords().size();
        if (saveTable())
            return;
        // A failure does not stop the save. The remaining tables are still tried, so one run
        // collects everything that could not be written.
        bOk = false;
        if (pWriter->GetLostRecords().size() == nLost)
            pWriter->LoseRecord();
    };
    // From here the order must match LoadTables as it reads a world of the current version, with
    // the type indexes before the monster types and the monster index after them.
    save("the pictures", [&] { return m_pGame->m_PictureCatalog.Save(this, pWriter, &nRecord, pSer); });
    save("the world map's picture", [&] { return SaveWorldPicture(pWriter, nRecord, pSer, nVersion); });
    CGame* pGame = m_pGame;
    save("the abilities", [&] { return pGame->m_abilities.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the alchemy recipes",
         [&] { return pGame->m_recipes.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the diseases", [&] { return pGame->m_diseases.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the globals", [&] { return pGame->m_globals.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the items", [&] { return pGame->m_ItemTypeTable.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the map object types",
         [&] { return pGame->m_MapObjectTypes.Save(this, pWriter, nRecord, pSer, nVersion); });
    // Besides writing the records, this gives types and palettes their index numbers. It must run
    // before the map directory, which stores the numbers of the water type and palette. Null as
    // the selection means the whole world.
    save("the type indexes", [&] { return SaveTypeIndexes(pWriter, nRecord, pSer, nVersion, nullptr); });
    save("the monster types",
         [&] { return pGame->m_MonsterTypeTable.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the monster type index",
         [&] { return SaveMonsterTypeIndex(pWriter, nRecord, pSer, nVersion, nullptr); });
    save("the dialogues", [&] { return pGame->m_dialogue.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the NPC faces", [&] { return pGame->m_npcFaces.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the NPC types", [&] { return pGame->m_npcTypes.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the zareds", [&] { return pGame->m_quests.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the scenes", [&] { return pGame->m_scenes.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the sky types", [&] { return pGame->m_skyTypes.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the scripts", [&] { return pGame->m_scripts.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the sounds", [&] { return pGame->m_sounds.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the spell animations",
         [&] { return pGame->m_spellAnims.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the spells", [&] { return pGame->m_spells.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the interior pictures",
         [&] { return pGame->m_interiorPictures.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the races", [&] { return pGame->m_races.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the skills", [&] { return pGame->m_skills.Save(this, pWriter, nRecord, pSer, nVersion); });
    save("the attributes", [&] { return pGame->m_attributes.Save(this, pWriter, nRecord, pSer, nVersion); });

    // The map directory.
    pWriter->NameRecords("the map directory (the headers of every map)");
    pSer->Rewind();
    pSer->Tag(kTagMapDirectory);
    // Uses the numbers given while the indexes were saved; 0 stands for none. The palette is
    // stored only along with a water type.
    uint16_t nWaterType = m_pWaterType ? m_pWaterType->m_nIndexNumber : 0;
    uint16_t nWaterPalette = m_pWaterType && m_pWaterPalette ? m_pWaterPalette->m_nIndexNumber : 0;
    pSer->Short(nWaterType);
    pSer->Short(nWaterPalette);
    // The count is stored in one byte, where 256 maps would become 0.
    if (m_Maps.GetCount() > kMaxWorldMaps)
    {
        DebugHalt("CWorld::Save: more than 255 maps");
        bOk = false;
    }
    uint8_t nMapCount = static_cast<uint8_t>(m_Maps.GetCount());
    pSer->Byte(nMapCount);
    // The directory comes before the maps but must name their records, so these are worked out in
    // advance. With the directory at record 200, the first map starts at 201 and the second at 201
    // + kRecordsPerMap. The loop that saves the contents must arrive at the same numbers.
    uint16_t nFirst = static_cast<uint16_t>(nRecord + 1);
    for (int i = 0; i < nMapCount; ++i)
    {
        CMapArea* pMap = m_Maps.GetAt(i);
        pMap->m_nFirstRecord = nFirst;
        pSer->Short(nFirst);
        pMap->SerializeHeader(pSer, nVersion, true);
        nFirst = static_cast<uint16_t>(nFirst + kRecordsPerMap);
    }
    bOk = !pSer->HasFailed() && bOk;
    pWriter->AddRecord(nRecord++, pSer);

    for (int i = 0; i < nMapCount; ++i)
    {
        CMapArea* pMap = m_Maps.GetAt(i);
        const std::string what = std::string("the map ") + TextOrEmpty(pMap->GetId().GetName());
        save(what.c_str(), [&] { return pMap->SaveContents(pWriter, nRecord, pSer, nVersion); });
    }
    // The header and the directory are not saved through the helper above, so a failure there may
    // have reported no record. This makes sure that a failed save always has at least one.
    if (!bOk && pWriter->GetLostRecords().empty())
        pWriter->LoseRecord();
    return bOk ? 1 : 0;
}

bool CWorld::SaveWorldPicture(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int)
{
    const uint16_t nFirst = nRecord;
    // The two numbers are used up even when nothing is written, as LoadWorldPicture expects.
    nRecord += 2;
    if (!m_pWorldPicture || !m_pWorldPicture->m_pData || m_bWorldPictureShownOnly)
        return true;
    // The size is stored as a 16-bit value, so 65535 bytes is the largest picture that can be
    // described.
    if (m_pWorldPicture->m_nDataSize > 0xFFFF)
    {
        DebugHalt("CWorld: the world picture does not fit its record");
        return false;
    }
    pSerializer->Rewind();
    pSerializer->Tag(kTagWorldPicture);
    uint16_t nSize = static_cast<uint16_t>(m_pWorldPicture->m_nDataSize);
    pSerializer->Short(nSize);
    if (pSerializer->HasFailed())
        return false;
    pWriter->AddRecord(nFirst, pSerializer);
    uint16_t nData = static_cast<uint16_t>(nFirst + 1);
    return m_pWorldPicture->WriteDataRecord(this, pWriter, &nData, pSerializer);
}

bool CWorld::SaveTypeIndexes(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int,
                             const CStrArray* pSelection, const std::vector<const CMonsterType*>* pCarriers)
{
    CGame* pGame = m_pGame;
    // Numbering comes directly before writing, and each walk below uses the same table order and
    // the same test of the use mark as the numbering did. If one of them changes, WriteIndexRecord
    // halts on the mismatch.
    const uint16_t nTypes = NumberMapObjectTypes(pSelection);
    WriteIndexRecord(pWriter, nRecord, pSerializer, kTagMapObjectTypeIndex, nTypes,
                     [pGame](auto visit)
                     {
                         for (int i = 0; i < pGame->m_MapObjectTypes.GetCount(); ++i)
                         {
                             CMapObjectType* pType = pGame->m_MapObjectTypes.GetAt(i);
                             if (pType && pType->m_nUseMark)
                                 visit(pType->GetId(), pType->m_nIndexNumber);
                         }
                     });
    // The result is noted before the next index rewinds the shared serializer.
    bool bOk = !pSerializer->HasFailed();
    const uint16_t nItems = NumberItemTypes(pSelection, pCarriers);
    WriteIndexRecord(pWriter, nRecord, pSerializer, kTagItemTypeIndex, nItems,
                     [pGame](auto visit)
                     {
                         for (int i = 0; i < pGame->m_ItemTypeTable.GetItemTypeCount(); ++i)
                         {
                             CItemType* pType = pGame->m_ItemTypeTable.GetItemTypeAt(i);
                             if (pType && pType->m_nUseCount)
                                 visit(pType->GetId(), pType->m_nReferenceIndex);
                         }
                     });
    bOk = !pSerializer->HasFailed() && bOk;
    const uint16_t nPalettes = NumberPalettes(pSelection);
    WriteIndexRecord(pWriter, nRecord, pSerializer, kTagPaletteIndex, nPalettes,
                     [pGame](auto visit)
                     {
                         CPictureCatalog& catalog = pGame->m_PictureCatalog;
                         // Starts at 1 like NumberPalettes; the catalogue's palette 0 is neither
                         // numbered nor written.
                         for (int i = 1; i < catalog.GetPaletteCount(); ++i)
                         {
                             CPalette* pPalette = catalog.GetPaletteAt(i);
                             if (pPalette && pPalette->m_nUseMark)
                                 visit(*pPalette, pPalette->m_nIndexNumber);
                         }
                     });
    return !pSerializer->HasFailed() && bOk;
}

bool CWorld::SaveMonsterTypeIndex(CPdbWriter* pWriter, uint16_t& nRecord, CSerializer* pSerializer, int,
                                  const CStrArray* pSelection)
{
    CGame* pGame = m_pGame;
    const uint16_t nCount = NumberMonsterTypes(pSelection);
    WriteIndexRecord(pWriter, nRecord, pSerializer, kTagMonsterTypeIndex, nCount,
                     [pGame](auto visit)
                     {
                         for (int i = 0; i < pGame->m_MonsterTypeTable.GetMonsterTypeCount(); ++i)
                         {
                             CMonsterType* pType = pGame->m_MonsterTypeTable.GetMonsterTypeAt(i);
                             if (pType && pType->m_nUseMark)
                                 visit(pType->GetId(), pType->m_nMapIndex);
                         }
                     });
    return !pSerializer->HasFailed();
}

// Calls mark(map) for every map of the selection (each must exist), or of the world without one.
template <class TMark>
static void ForSelectedMaps(const CWorld* pWorld, const CStrArray* pSelection, TMark mark)
{
    // Without a selection the callback runs for every map of the world; with one, ids that match
    // no map are reported and skipped.
    if (!pSelection)
    {
        for (int i = 0; i < pWorld->GetMapCount(); ++i)
            mark(pWorld->GetMapAt(i));
        return;
    }
    for (int i = 0; i < pSelection->GetCount(); ++i)
    {
        CMapArea* pMap = pWorld->FindMap(pSelection->GetAt(i));
        if (pMap)
            mark(pMap);
        else
            DebugHalt("CWorld: a selected map does not exist");
    }
}

// Works in three passes: clear all marks, let the maps mark what they use, then number the marked
// types in table order from 1. Marks 3, 0, 1 give numbers 1, 0, 2 and the result 2. Unused types
// get 0, so no number from an earlier save remains.
uint16_t CWorld::NumberMapObjectTypes(const CStrArray* pSelection)
{
    CMapObjectTypes& types = m_pGame->m_MapObjectTypes;
    for (int i = 0; i < types.GetCount(); ++i)
        types.GetAt(i)->m_nUseMark = 0;
    ForSelectedMaps(this, pSelection, [](CMapArea* pMap) { pMap->MarkMapObjectTypeUses(); });
    // The map directory refers to the water type by number even if no map uses it. A selection of
    // maps is numbered without it.
    if (!pSelection && m_pWaterType)
        ++m_pWaterType->m_nUseMark;
    uint16_t nNumber = 0;
    for (int i = 0; i < types.GetCount(); ++i)
    {
        CMapObjectType* pType = types.GetAt(i);
        pType->m_nIndexNumber = pType->m_nUseMark ? ++nNumber : 0;
    }
    return nNumber;
}

// An item is in use when a monster type carries it or a map holds it. The monster types are those
// in pCarriers when that list is given, even an empty one, and otherwise those whose id belongs to
// this world.
uint16_t CWorld::NumberItemTypes(const CStrArray* pSelection,
                                 const std::vector<const CMonsterType*>* pCarriers)
{
    CItemTypeTable& items = m_pGame->m_ItemTypeTable;
    for (int i = 0; i < items.GetItemTypeCount(); ++i)
        items.GetItemTypeAt(i)->m_nUseCount = 0;
    const auto count = [&items](const CMonsterType* pMonster)
    {
        for (int j = 0; j < pMonster->GetItemEntryCount(); ++j)
        {
            CItemType* pItem = items.FindItemType(pMonster->GetItemEntry(j)->GetItemType());
            // An entry whose item type no longer exists is passed over and gets no number.
            if (pItem)
                ++pItem->m_nUseCount;
        }
    };
    CMonsterTypeTable& monsters = m_pGame->m_MonsterTypeTable;
    if (pCarriers)
    {
        for (const CMonsterType* pMonster : *pCarriers)
            count(pMonster);
    }
    for (int i = 0; !pCarriers && i < monsters.GetMonsterTypeCount(); ++i)
    {
        const CMonsterType* pMonster = monsters.GetMonsterTypeAt(i);
        if (pMonster->GetId().IsInWorld(this))
            count(pMonster);
    }
    ForSelectedMaps(this, pSelection, [](CMapArea* pMap) { pMap->MarkItemTypeUses(); });
    uint16_t nNumber = 0;
    for (int i = 0; i < items.GetItemTypeCount(); ++i)
    {
        CItemType* pItem = items.GetItemTypeAt(i);
        pItem->m_nReferenceIndex = pItem->m_nUseCount ? ++nNumber : 0;
    }
    return nNumber;
}

uint16_t CWorld::NumberMonsterTypes(const CStrArray* pSelection)
{
    CMonsterTypeTable& monsters = m_pGame->m_MonsterTypeTable;
    for (int i = 0; i < monsters.GetMonsterTypeCount(); ++i)
        monsters.GetMonsterTypeAt(i)->m_nUseMark = 0;
    ForSelectedMaps(this, pSelection, [](CMapArea* pMap) { pMap->MarkMonsterTypeUses(); });
    uint16_t nNumber = 0;
    for (int i = 0; i < monsters.GetMonsterTypeCount(); ++i)
    {
        CMonsterType* pType = monsters.GetMonsterTypeAt(i);
        pType->m_nMapIndex = pType->m_nUseMark ? ++nNumber : 0;
    }
    return nNumber;
}

// Follows the same three passes as the map object types, but from slot 1 and allowing for empty
// slots, which the catalogue may return as null.
uint16_t CWorld::NumberPalettes(const CStrArray* pSelection)
{
    CPictureCatalog& catalog = m_pGame->m_PictureCatalog;
    for (int i = 1; i < catalog.GetPaletteCount(); ++i)
    {
        if (CPalette* pPalette = catalog.GetPaletteAt(i))
            pPalette->m_nUseMark = 0;
    }
    ForSelectedMaps(this, pSelection, [](CMapArea* pMap) { pMap->MarkPaletteUses(); });
    // As with the water type, the directory needs this number when the whole world is saved.
    if (!pSelection && m_pWaterPalette)
        ++m_pWaterPalette->m_nUseMark;
    uint16_t nNumber = 0;
    for (int i = 1; i < catalog.GetPaletteCount(); ++i)
    {
        if (CPalette* pPalette = catalog.GetPaletteAt(i))
            pPalette->m_nIndexNumber = pPalette->m_nUseMark ? ++nNumber : 0;
    }
    return nNumber;
}

// Takes the list by value, so sorting leaves the caller's order alone. After sorting, each map
// need only be compared with the next one: a map starting at 500 ends at 500 + kRecordsPerMap - 1,
// and the next may start right after that. Equal first records fail too.
bool CWorld::HaveSeparateRecords(std::vector<uint16_t> firstRecords)
{
    std::sort(firstRecords.begin(), firstRecords.end());
    for (size_t i = 0; i < firstRecords.size(); ++i)
    {
        // Computed as int, so a range that passes 65535 is noticed instead of wrapping round to a
        // small number.
        const int nLast = firstRecords[i] + kRecordsPerMap - 1;
        if (nLast > 0xFFFF || (i + 1 < firstRecords.size() && firstRecords[i + 1] <= nLast))
            return false;
    }
    return true;
}

// Takes a number given by NumberMapObjectTypes at saving time and resolves it through the loaded
// index; 0 or an unknown number gives null. The three getters below work alike.
CMapObjectType* CWorld::GetIndexedMapObjectType(int nIndex) const
{
    return TableSlot(m_ppMapObjectTypeIndex, m_nMapObjectTypeIndexCount, nIndex);
}

CItemType* CWorld::GetIndexedItemType(int nIndex) const
{
    return TableSlot(m_ppItemTypeIndex, m_nItemTypeIndexCount, nIndex);
}

CMonsterType* CWorld::GetIndexedMonsterType(int nIndex) const
{
    return TableSlot(m_ppMonsterTypeIndex, m_nMonsterTypeIndexCount, nIndex);
}

CPalette* CWorld::GetIndexedPalette(int nIndex) const
{
    return TableSlot(m_ppPaletteIndex, m_nPaletteIndexCount, nIndex);
}

void CWorld::AddMap(CMapArea* pMap)
{
    m_Maps.Add(pMap);
}

void CWorld::DeleteMap(CMapArea* pMap)
{
    // A map that is not in this world's list is left untouched.
    if (m_Maps.IndexOf(pMap) < 0)
        return;
    // Removed from the list first, so the loop below visits only the other maps.
    m_Maps.Remove(pMap);
    if (m_pCurrentMap == pMap)
        m_pCurrentMap = nullptr;
    // The monsters that play took from the map into another belong to it and go with it.
    for (int i = 0; i < m_Maps.GetCount(); ++i)
    {
        CMapArea* pOther = m_Maps.GetAt(i);
        // Runs backwards because DeleteMonster takes entries out of the list being walked; going
        // forwards would skip the one that moves into the gap.
        for (int j = pOther->m_Monsters.GetCount() - 1; j >= 0; --j)
        {
            if (pOther->m_Monsters.GetAt(j)->m_pHomeMap == pMap)
                pOther->DeleteMonster(pOther->m_Monsters.GetAt(j)->m_nId);
        }
    }
    pMap->LeavePlay();
    // Comes last, when neither the map list nor the current map pointer leads to the map any more.
    // It is handed over to be retired and not deleted on the spot.
    RetireThing(m_pGame, pMap);
}

CMapArea* CWorld::GetMapAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_Maps.GetCount())
        return nullptr;
    return m_Maps.GetAt(nIndex);
}

CMapArea* CWorld::FindMap(const char* pId) const
{
    return m_Maps.FindByName(pId);
}

// Null is accepted and leaves the world without a current map. Choosing the same map again does
// nothing, so the map is not left.
void CWorld::SetCurrentMap(CMapArea* pMap)
{
    if (pMap == m_pCurrentMap)
        return;
    if (m_pCurrentMap)
        LeaveCurrentMap();
    m_pCurrentMap = pMap;
}

void CWorld::LeaveCurrentMap()
{
    if (!m_pCurrentMap)
        DebugHalt("CWorld::LeaveCurrentMap: no current map");
}

CMapArea* CWorld::FindSurfaceMap(int nX, int nY) const
{
    // Negative positions are refused before formatting, since %u would print them as huge numbers.
    if (nX < 0 || nY < 0)
        return nullptr;
    CGameString id;
    // Both numbers are padded to two digits, the form that GetMapGridPos takes apart: with the
    // base id "land", column 3 and row 12 give "land0312".
    id.Format("%s%02u%02u", m_SurfaceBaseId.GetString(), nX, nY);
    return FindMap(id.GetString());
}

bool CWorld::GetMapGridPos(const CMapArea* pMap, int& nX, int& nY) const
{
    // Both values are 0 whenever the result is false, so a caller that ignores the result still
    // gets defined numbers.
    nX = 0;
    nY = 0;
    const char* pId = pMap ? pMap->GetId().GetName() : nullptr;
    const size_t nBase = static_cast<size_t>(m_SurfaceBaseId.GetLength());
    if (!pId || std::strlen(pId) < nBase + 4)
        return false;
    // The four characters after the length of the base id must be digits: "0312" gives column 3
    // and row 12.
    const char* pDigits = pId + nBase;
    for (int i = 0; i < 4; ++i)
    {
        if (pDigits[i] < '0' || pDigits[i] > '9')
            return false;
    }
    nX = (pDigits[0] - '0') * 10 + (pDigits[1] - '0');
    nY = (pDigits[2] - '0') * 10 + (pDigits[3] - '0');
    return true;
}

// Steps from the current map's grid position: from column 3, row 5, a step of (1, 0) looks for the
// map at column 4, row 5. The result is null at the edge of the grid or where no map exists.
CMapArea* CWorld::GetNeighbourMap(int nDx, int nDy) const
{
    if (!m_pCurrentMap || !m_pCurrentMap->IsSurface())
    {
        DebugHalt("CWorld::GetNeighbourMap: the current map is no surface map");
        return nullptr;
    }
    int nX = 0;
    int nY = 0;
    if (!GetMapGridPos(m_pCurrentMap, nX, nY))
        return nullptr;
    nX += nDx;
    nY += nDy;
    if (nX < 0 || nY < 0)
        return nullptr;
    return FindSurfaceMap(nX, nY);
}

void CWorld::SetPlayerPosition(const CMapArea* pMap, int nX, int nY, uint32_t nTime)
{
    int nGridX = 0;
    int nGridY = 0;
    GetMapGridPos(pMap, nGridX, nGridY);
    // Turns a cell of the view frame into a cell of the whole surface. Grid positions count from 1
    // and the map begins 7 cells into the frame: on grid column 2, frame cell 10 gives (2 - 1) *
    // 21 + 10 - 7 = 24.
    m_nPartyX = (nGridX - 1) * kSurfaceSize + nX - kSurfaceViewOffset;
    m_nPartyY = (nGridY - 1) * kSurfaceSize + nY - kSurfaceViewOffset;
    m_nPartyTime = nTime;
}

// Grid positions count from 1, as SetPlayerPosition stores them.
CMapArea* CWorld::GetPlayerSurfaceMap(int& nX, int& nY) const
{
    // Reverses the sum in SetPlayerPosition, with the remainder dropped: 24 / 21 + 1 = 2, the grid
    // column that the position came from. The outputs are set even if no map exists there.
    nX = m_nPartyX / kSurfaceSize + 1;
    nY = m_nPartyY / kSurfaceSize + 1;
    return FindSurfaceMap(nX, nY);
}

// Searches the maps in list order and stops at the first match, so if an id occurred in two maps
// the earlier one would win. pMap tells where the object was found and is null when there is none.
CMapObject* CWorld::FindMapObject(const char* pId, CMapArea*& pMap) const
{
    pMap = nullptr;
    for (int i = 0; i < m_Maps.GetCount(); ++i)
    {
        CMapObject* pObject = m_Maps.GetAt(i)->FindMapObjectByName(pId);
        if (pObject)
        {
            pMap = m_Maps.GetAt(i);
            return pObject;
        }
    }
    return nullptr;
}

CMapObject* CWorld::LocateMapObject(const char* pId, CMapArea*& pMap) const
{
    return FindMapObject(pId, pMap);
}

CMapObject* CWorld::FindMapObjectAndMonster(const char* pId, CMonsterInstance*& pMonster,
                                            CMapArea*& pMap) const
{
    pMonster = nullptr;
    pMap = nullptr;
    for (int i = 0; i < m_Maps.GetCount(); ++i)
    {
        CMapObject* pObject = m_Maps.GetAt(i)->FindMapObjectAndMonster(pId, pMonster);
        if (pObject)
        {
            pMap = m_Maps.GetAt(i);
            return pObject;
        }
    }
    // A map searched without success may have changed the pointer, so it is cleared again before
    // reporting that nothing was found.
    pMonster = nullptr;
    return nullptr;
}

void CWorld::ClearObjectMarks()
{
    for (int i = 0; i < m_Maps.GetCount(); ++i)
        m_Maps.GetAt(i)->ClearObjectMarks();
}

int CWorld::CountScriptUses(const char* pScriptId) const
{
    int nCount = 0;
    for (int i = 0; i < m_Maps.GetCount(); ++i)
        nCount += m_Maps.GetAt(i)->CountScriptUses(pScriptId);
    return nCount;
}

void CWorld::RenameScriptUses(const char* pOldId, const char* pNewId)
{
    for (int i = 0; i < m_Maps.GetCount(); ++i)
        m_Maps.GetAt(i)->RenameScriptUses(pOldId, pNewId);
}

void CWorld::ResetMapObjects()
{
    for (int i = 0; i < m_Maps.GetCount(); ++i)
        m_Maps.GetAt(i)->ResetMapObjects();
}

void CWorld::ResetMonsters()
{
    for (int i = 0; i < m_Maps.GetCount(); ++i)
        m_Maps.GetAt(i)->ResetMonsters();
}

// Adds a number from 2 upwards to the given id and keeps the first result that no object in any
// map has: with "door2" taken, "door" becomes "door3". A number is added even if the plain id is
// free.
void CWorld::MakeUniqueObjectId(CGameString& id) const
{
    // Numbers go on past 99 while they are taken: the world's objects cannot use them all.
    CGameString candidate;
    for (unsigned n = 2;; ++n)
    {
        // Each candidate is built from the original id, which stays unchanged until one is free;
        // otherwise the digits would pile up.
        candidate.Format("%s%u", id.GetString(), n);
        CMapArea* pMap = nullptr;
        if (!FindMapObject(candidate.GetString(), pMap))
        {
            id.Assign(candidate);
            return;
        }
    }
}
