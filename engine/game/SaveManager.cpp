/*
 * Writes the running game into a numbered slot database, reads it back, and builds the short
 * summary of a slot. SaveGame composes one record after another in a shared buffer; worlds and the
 * player are handed this manager and turn item types, monster types and spells into small indexes,
 * so the reference record is written last. LoadGame reads that record right after the header,
 * checks all the others, and only then changes the game. Saving, loading and ReadSlotInfo share
 * the reference tables, so one must finish before the next begins. Init comes before them all.
 */
#include "engine/game/SaveManager.h"

#include "engine/base/PdbFile.h"
#include "engine/base/PdbWriter.h"
#include "engine/base/Serializer.h"
#include "engine/base/Utilities.h"
#include "engine/game/EditorHost.h"
#include "engine/game/Game.h"
#include "engine/imaging/Surface.h"
#include "engine/render/Renderer.h"
#include "engine/screens/MainGameScreen.h"
#include "engine/screens/player/InventoryScreen.h"
#include "engine/ui/ProgressForm.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/RecordTable.h"
#include "engine/world/SpellTable.h"
#include "engine/world/World.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
constexpr int kNewGameLoadingSteps = 22;
} // namespace

namespace
{

// SaveGame writes these in order, LoadGame matches them by index and ReadSlotInfo in a loop;
// changing a value makes every existing slot unreadable.
constexpr uint8_t kSlotHeaderTags[] = {2, 3, 255};
constexpr uint8_t kTagReferences = 'U';
// Every record of a save is composed in one buffer of this size.
constexpr uint32_t kSaveBufferSize = 64000;
// Saves before this version have no connected-city byte; the city is then taken as 3.
constexpr int kVersionSaveConnectedCity = 121;
// LoadGame starts from this value and overwrites it only when the save is new enough to hold the
// byte.
constexpr uint8_t kDefaultConnectedCity = 3;

// Worlds that a save leaves out: their state never changes.
const char* const kUnsavedWorlds[] = {"bres", "bmus", "bsnd"};
constexpr const char* kBaseWorldId = "base";

// Where a game whose world is gone starts, by the saved connected-city byte.
struct CStartPlace
{
    const char* pMapId;
    // Map coordinates without the window offset; EnterSavedMap adds that for surface maps.
    int x;
    int y;
};
CStartPlace StartPlaceFor(uint8_t nConnectedCity)
{
    // The default also takes 0, which SaveGame writes when there is no current world, and any
    // unknown value, so every byte yields a start place.
    switch (nConnectedCity)
    {
    case 1:
        return {"base_s0403", 14, 19};
    case 2:
        return {"base_s0609", 20, 17};
    default:
        return {"base_s0804", 18, 24};
    }
}

// Surface maps lie at this offset in the 35 x 35 view window of the main game screen.
constexpr int kSurfaceWindowOffset = 7;

} // namespace

// Deleting null does nothing, so an info that ReadSlotInfo abandons half filled is released here
// as well. The thumbnail comes from new[] and needs delete[].
CSaveSlotInfo::~CSaveSlotInfo()
{
    delete m_pDatabase;
    delete m_pHeaderRecord;
    delete[] m_pThumbnail;
}

CSaveManager::CSaveManager() = default;

CSaveManager::~CSaveManager() = default;

// Without a game, SaveGame and LoadGame halt, while ReadSlotInfo and SaveExists answer as they do
// for a missing slot.
void CSaveManager::Init(CGame* pGame)
{
    m_pGame = pGame;
    m_ScratchPlayer.Init(pGame);
}

// The one place where a slot number becomes a database name, so that saving, loading and deleting
// agree: slot 7 gives "VelmoranSave7".
void CSaveManager::FormatSlotName(unsigned nSlot, CGameString& name)
{
    name.Format(kSaveDatabaseFormat, nSlot);
}

// Keeps the order of the world list; SaveGame numbers the world records by that order.
void CSaveManager::CollectWorlds(std::vector<CWorld*>& worlds) const
{
    const CWorldList& list = m_pGame->m_WorldList;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CWorld* pWorld = list.GetAt(i);
        // A null entry starts as false, and the && in the loop then never reaches strcmp with it.
        bool bSaved = pWorld != nullptr;
        for (const char* pId : kUnsavedWorlds)
            bSaved = bSaved && std::strcmp(pWorld->m_Id.GetString(), pId) != 0;
        if (bSaved)
            worlds.push_back(pWorld);
    }
}

// The caller provides room for 80 x 50 = 4000 pixels, 8000 bytes. They are zeroed first, so
// without a surface or renderer the save still gets a thumbnail of the full size, all zeros.
void CSaveManager::CaptureThumbnail(uint16_t* pPixels) const
{
    std::memset(pPixels, 0, kThumbnailBytes);
    if (m_pGame->m_pSurface && m_pGame->m_pSurface->m_pRenderer)
        m_pGame->m_pSurface->m_pRenderer->CaptureViewThumbnail(pPixels, kThumbnailWidth, kThumbnailHeight, 0);
}

// Each record is composed in the buffer, added to the writer, and only then is the serializer
// rewound for the next; a Rewind before AddRecord would lose the record. The slot's file is
// touched only by the Write at the end.
int CSaveManager::SaveGame(unsigned nSlot)
{
    if (!m_pGame)
    {
        DebugHalt("CSaveManager::SaveGame: not initialised");
        return 0;
    }
    CGameString name;
    FormatSlotName(nSlot, name);
    CPdbWriter writer;
    writer.Init(m_pGame);
    writer.SetHeader(name.GetString(), kSaveTypeCreator, kSaveTypeCreator, true, false);
    // Allocated by the first save and kept, so later saves reuse the same memory.
    if (m_buffer.empty())
        m_buffer.resize(kSaveBufferSize);
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    pSer->AttachForWrite(m_buffer.data(), kSaveBufferSize);
    const int nVersion = kWorldFormatVersion;
    CWorld* pWorld = m_pGame->m_pCurrentWorld;
    CMapArea* pMap = pWorld ? pWorld->GetCurrentMap() : nullptr;

    // The slot header.
    for (uint8_t nTag : kSlotHeaderTags)
        pSer->Tag(nTag);
    // The serializer's calls serve reading and writing alike and take variables they can fill,
    // hence the local copies of constants. The version has one byte in the header, so it must stay
    // below 256.
    uint8_t nVersionByte = kWorldFormatVersion;
    pSer->Byte(nVersionByte);
    // The byte count, 80 x 50 x 2 = 8000, precedes the pixels so that LoadGame can skip them
    // without knowing the thumbnail's size.
    uint16_t nThumbnailBytes = kThumbnailBytes;
    pSer->Short(nThumbnailBytes);
    std::vector<uint16_t> thumbnail(kThumbnailWidth * kThumbnailHeight);
    CaptureThumbnail(thumbnail.data());
    for (uint16_t nPixel : thumbnail)
        pSer->Short(nPixel);
    char* pMapName = pMap ? pMap->m_pTitle : nullptr;
    pSer->CString(pMapName);
    CGameString description;
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
        pScreen->FormatDayTime(description);
    pSer->String(description);
    writer.AddRecord(kSaveHeaderRecord, pSer);

    // The world index.
    std::vector<CWorld*> worlds;
    CollectWorlds(worlds);
    pSer->Rewind();
    uint32_t nWorldCount = static_cast<uint32_t>(worlds.size());
    pSer->Long(nWorldCount);
    CGameString worldId(pWorld ? pWorld->m_Id.GetString() : "");
    pSer->String(worldId);
    char* pMapId = pMap ? const_cast<char*>(pMap->GetId().GetName()) : nullptr;
    pSer->CString(pMapId);
    uint8_t nConnectedCity = pWorld ? pWorld->m_nConnectedCity : 0;
    pSer->Byte(nConnectedCity);
    std::vector<uint16_t> firstRecords;
    // A world takes one record more than it has maps, all in a row. With 4 maps the first world
    // fills 3010 to 3014 and the next one starts at 3015.
    uint32_t nFirst = kSaveFirstWorldRecord;
    for (CWorld* pListed : worlds)
    {
        pSer->String(pListed->m_Id);
        pSer->Long(nFirst);
        // This cast may cut off a number that is too large, but bFits then keeps the shortened
        // values from being used.
        firstRecords.push_back(static_cast<uint16_t>(nFirst));
        nFirst += static_cast<uint32_t>(pListed->GetMapCount()) + 1;
    }
    // After the loop nFirst is one past the last world record. Record numbers have 16 bits, so
    // beyond that neither the world states nor the file are written, while the rest still runs
    // through to ClearRefTables.
    bool bFits = nFirst <= 0xFFFF;
    if (!bFits)
        DebugHalt("CSaveManager::SaveGame: the world deltas pass the last record number");
    writer.AddRecord(kSaveWorldIndexRecord, pSer);

    // Must precede the first SaveState, because worlds and player append to the tables while they
    // are written.
    BeginRefTables();
    for (size_t i = 0; bFits && i < worlds.size(); ++i)
        worlds[i]->SaveState(&writer, pSer, nVersion, firstRecords[i], this);

    pSer->Rewind();
    m_pGame->m_globals.SaveValues(pSer, nVersion);
    writer.AddRecord(kSaveGlobalsRecord, pSer);
    pSer->Rewind();
    m_pGame->GetPlayer()->Save(pSer, nVersion, this);
    writer.AddRecord(kSavePlayerRecord, pSer);
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        pSer->Rewind();
        pScreen->SaveState(pSer);
        writer.AddRecord(kSaveScreenRecord, pSer);
    }
    // The cast gives null when there is no such screen or it is of another class; the save then
    // has no inventory record.
    if (auto* pInventory = dynamic_cast<CInventoryScreen*>(m_pGame->GetScreen(kScreenInventory)))
    {
        pSer->Rewind();
        pInventory->SaveState(pSer, nVersion);
        writer.AddRecord(kSaveInventoryRecord, pSer);
    }
    // Comes after every record that may still add a reference; an id appended later would have an
    // index that the saved tables do not contain.
    pSer->Rewind();
    WriteRefTables(pSer, nVersion);
    writer.AddRecord(kSaveReferencesRecord, pSer);

    // When the worlds did not fit, Write is not called and an earlier save in this slot stays.
    const int nResult = bFits ? writer.Write(name.GetString()) : 0;
    // The entries point at the game's own records and are of use only while a save is being
    // written.
    ClearRefTables();
    return nResult;
}

// Works in three stages: read and check every record, put the worlds back and apply the records,
// then enter the saved map. A return before the PutBackMaps loop leaves the game untouched; a
// failure after it halts and marks the game as not open.
int CSaveManager::LoadGame(unsigned nSlot)
{
    if (!m_pGame)
    {
        DebugHalt("CSaveManager::LoadGame: not initialised");
        return 0;
    }
    CGameString name;
    FormatSlotName(nSlot, name);
    CPdbFile db;
    db.Init(m_pGame);
    if (!db.Open(name.GetString(), kSaveTypeCreator) || !db.IsType(kSaveTypeCreator))
        return 0;
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    // Each record read by the reader; false when the record is missing or the reader fails.
    auto readRecord = [&](uint16_t nRecord, const std::function<bool()>& reader)
    {
        // All these readers share pSer, so each lives in a scope of its own and ends before the
        // next one starts.
        CTableRecordReader record(&db, nRecord, pSer);
        return record.IsPresent() && reader();
    };

    // The header comes first because every later reader needs the version to know which fields to
    // expect.
    int nVersion = 0;
    {
        CTableRecordReader record(&db, kSaveHeaderRecord, pSer);
        uint8_t nVersionByte = 0;
        uint16_t nThumbnailBytes = 0;
        CGameString mapName;
        CGameString description;
        // A damaged or foreign header is refused without a halt, as the slot list refuses it.
        if (!record.IsPresent() || !pSer->MatchByte(kSlotHeaderTags[0]) ||
            !pSer->MatchByte(kSlotHeaderTags[1]) || !pSer->MatchByte(kSlotHeaderTags[2]) ||
            !pSer->Byte(nVersionByte) || !pSer->Short(nThumbnailBytes) || !pSer->Skip(nThumbnailBytes) ||
            !pSer->String(mapName) || !pSer->String(description))
            return 0;
        nVersion = nVersionByte;
    }
    // Worlds and player name their types and spells by index, so the tables must be filled before
    // any of them is checked or loaded.
    if (!readRecord(kSaveReferencesRecord, [&] { return ReadRefTables(pSer, nVersion); }))
        return 0;

    // Every record is read and checked before anything of the running game changes: a damaged save
    // leaves the game as it was.
    CGameString worldId;
    CGameString mapId;
    uint8_t nConnectedCity = kDefaultConnectedCity;
    std::vector<std::pair<CWorld*, uint16_t>> deltas;
    // Handed to each world's CheckState and afterwards to every PutBackMaps, so it may be used
    // only once all worlds have been checked.
    std::vector<const CMapArea*> visited;
    {
        CTableRecordReader record(&db, kSaveWorldIndexRecord, pSer);
        uint32_t nWorlds = 0;
        if (!record.IsPresent() || !pSer->Long(nWorlds) || !pSer->String(worldId) || !pSer->String(mapId))
            return 0;
        if (nVersion >= kVersionSaveConnectedCity && !pSer->Byte(nConnectedCity))
            return 0;
        // A world listed twice would take in its delta again for every repetition: the index is damaged.
        std::unordered_set<const CWorld*> listed;
        // The count comes from the file, so nothing is allocated by it; the loop gives up at the
        // first read that fails.
        for (uint32_t i = 0; i < nWorlds; ++i)
        {
            CGameString id;
            uint32_t nFirst = 0;
            if (!pSer->String(id) || !pSer->Long(nFirst))
                return 0;
            // A listed world that is not loaded now is passed over with its delta. Only if it was
            // also the current world does FindSavedMap fall back to the base world.
            CWorld* pWorld = m_pGame->m_WorldList.FindWorld(id.GetString());
            if (!pWorld)
                continue;
            // insert reports false for a world already seen. The range is tested before the casts
            // below, where 65546 would otherwise become record 10.
            if (!listed.insert(pWorld).second || nFirst > 0xFFFF)
                return 0;
            // The index record is still being read through pSer, so the world's records need a
            // serializer of their own.
            CSerializer worldSerializer(m_pGame);
            if (!pWorld->CheckState(&db, &worldSerializer, nVersion, static_cast<uint16_t>(nFirst), this,
                                    visited))
                return 0;
            deltas.emplace_back(pWorld, static_cast<uint16_t>(nFirst));
        }
    }
    CMainGameScreen* pScreen = m_pGame->GetMainGameScreen();
    auto* pInventory = dynamic_cast<CInventoryScreen*>(m_pGame->GetScreen(kScreenInventory));
    // The player record is tried out on the scratch player, which leaves the real one alone. It is
    // reset before, so nothing of an earlier slot remains, and again after the checks.
    m_ScratchPlayer.Reset();
    // Stops at the first bad record. The screen and inventory records are required only if the
    // running game has those screens.
    const bool bChecked =
        readRecord(kSaveGlobalsRecord, [&] { return m_pGame->m_globals.CheckValues(pSer, nVersion) != 0; }) &&
        readRecord(kSavePlayerRecord, [&] { return m_ScratchPlayer.Load(pSer, nVersion, this); }) &&
        (!pScreen ||
         readRecord(kSaveScreenRecord, [&] { return CMainGameScreen::CheckState(pSer, nVersion); })) &&
        (!pInventory ||
         readRecord(kSaveInventoryRecord, [&] { return CInventoryScreen::CheckState(pSer, nVersion); }));
    m_ScratchPlayer.Reset();
    CSavedPlace place;
    // The last check: a saved map that cannot be found still refuses the load before any world is
    // changed.
    if (!bChecked || !FindSavedMap(worldId.GetString(), mapId.GetString(), nConnectedCity, place))
        return 0;

    // The maps that the save does not say were visited are as their worlds store them, as in a game that
    // loads the slot fresh; then the deltas and the records.
    for (int i = 0; i < m_pGame->m_WorldList.GetCount(); ++i)
        if (CWorld* pWorld = m_pGame->m_WorldList.GetAt(i))
            pWorld->PutBackMaps(visited);
    bool bApplied = true;
    for (const auto& [pWorld, nFirst] : deltas)
    {
        CSerializer worldSerializer(m_pGame);
        // LoadState stands left of the && so that it runs for every world even after one has
        // failed.
        bApplied = pWorld->LoadState(&db, &worldSerializer, nVersion, nFirst, this) && bApplied;
    }
    // The earlier result is tested last for the same reason: these records are read even when a
    // world failed, though among themselves they stop at the first failure.
    bApplied =
        readRecord(kSaveGlobalsRecord,
                   [&]
                   {
                       // A global that the save does not name holds 0, as in a fresh game.
                       m_pGame->m_globals.ResetValues();
                       return m_pGame->m_globals.LoadValues(pSer, nVersion) != 0;
                   }) &&
        readRecord(kSavePlayerRecord,
                   [&]
                   {
                       // What an older save does not hold is a new player's, as in a fresh game.
                       m_pGame->GetPlayer()->Reset();
                       return m_pGame->GetPlayer()->Load(pSer, nVersion, this);
                   }) &&
        (!pScreen || readRecord(kSaveScreenRecord, [&] { return pScreen->LoadState(pSer, nVersion); })) &&
        (!pInventory ||
         readRecord(kSaveInventoryRecord, [&] { return pInventory->LoadState(pSer, nVersion); })) &&
        bApplied;
    if (!bApplied)
    {
        // What was checked did not load: nothing half-loaded may be continued or saved.
        DebugHalt("CSaveManager::LoadGame: a checked record did not load");
        // CGame::SwitchScreen takes this flag as the sign of a game under way, so with it cleared,
        // entering a scene writes no autosave.
        if (pScreen)
            pScreen->m_bOpened = 0;
        return 0;
    }
    EnterSavedMap(place, nConnectedCity);
    return 1;
}

// Only looks up and changes nothing in the game. If the saved world is gone and the byte is 2, the
// result is map "base_s0609" of world "base". If the world is there but the map is not, there is
// no fallback and the answer is false.
bool CSaveManager::FindSavedMap(const char* pWorldId, const char* pMapId, uint8_t nConnectedCity,
                                CSavedPlace& place) const
{
    place.pWorld = m_pGame->m_WorldList.FindWorld(pWorldId);
    place.bFallback = place.pWorld == nullptr;
    if (place.bFallback)
    {
        place.pWorld = m_pGame->m_WorldList.FindWorld(kBaseWorldId);
        pMapId = StartPlaceFor(nConnectedCity).pMapId;
    }
    place.pMap = place.pWorld ? place.pWorld->FindMap(pMapId) : nullptr;
    return place.pMap != nullptr;
}

// Needs a place for which FindSavedMap returned true, since world and map are used without a test.
// It runs after the player and screen records are loaded, so that the values set here are not
// overwritten by them.
void CSaveManager::EnterSavedMap(const CSavedPlace& place, uint8_t nConnectedCity)
{
    CWorld* pWorld = place.pWorld;
    CMapArea* pMap = place.pMap;
    if (place.bFallback)
        m_pGame->GetPlayer()->m_bWorldTravel = 1;
    m_pGame->SetCurrentWorld(pWorld);
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        pScreen->m_pViewWorld = pWorld;
        pScreen->m_pViewMap = pMap;
        // Without the fallback the position stays as the screen record gave it.
        if (place.bFallback)
        {
            const CStartPlace start = StartPlaceFor(nConnectedCity);
            // Start places count from the map's corner, the screen from its window's: connected
            // city 1 starts at 14, 19, which on a surface map becomes 21, 26.
            const int nOffset = pMap->IsSurface() ? kSurfaceWindowOffset : 0;
            pScreen->m_playerX = start.x + nOffset;
            pScreen->m_playerY = start.y + nOffset;
        }
    }
    pWorld->SetCurrentMap(pMap);
    // The window is built anew from the loaded maps: the monsters and piles it showed are gone. Building
    // it is no visit: the maps keep the visit times the save gave them, so that saving again writes the
    // same maps.
    if (CMainGameScreen* pScreen = m_pGame->GetMainGameScreen())
    {
        pScreen->m_bStampVisits = false;
        SetActiveMap(pScreen, pMap);
        pScreen->m_bStampVisits = true;
    }
}

// Replaces the reference tables and the scratch player, so it must not run while a save or load is
// using them. The unique pointers free everything on each early return.
CSaveSlotInfo* CSaveManager::ReadSlotInfo(unsigned nSlot)
{
    if (!m_pGame)
        return nullptr;
    CGameString name;
    FormatSlotName(nSlot, name);
    auto pDb = std::make_unique<CPdbFile>();
    pDb->Init(m_pGame);
    if (!pDb->Open(name.GetString(), kSaveTypeCreator) || !pDb->IsCreator(kSaveTypeCreator) ||
        !pDb->IsType(kSaveTypeCreator))
        return nullptr;
    std::unique_ptr<CMemBlock> pHeader(pDb->ReadRecord(kSaveHeaderRecord));
    if (!pHeader)
        return nullptr;

    auto pInfo = std::make_unique<CSaveSlotInfo>();
    CSerializer serializer(m_pGame);
    CSerializer* pSer = &serializer;
    pSer->AttachBlock(pHeader.get());
    for (uint8_t nTag : kSlotHeaderTags)
    {
        if (!pSer->MatchByte(nTag))
            return nullptr;
    }
    uint16_t nThumbnailBytes = 0;
    // The size is limited to 8000 bytes because the array below has a fixed 4000 pixels.
    if (!pSer->Byte(pInfo->m_nVersion) || !pSer->Short(nThumbnailBytes) || nThumbnailBytes > kThumbnailBytes)
        return nullptr;
    // The trailing parentheses zero the pixels, so a shorter stored thumbnail leaves the rest at
    // 0.
    pInfo->m_pThumbnail = new uint16_t[kThumbnailWidth * kThumbnailHeight]();
    for (int i = 0; i < nThumbnailBytes / 2; ++i)
    {
        if (!pSer->Short(pInfo->m_pThumbnail[i]))
            return nullptr;
    }
    // An odd size leaves one byte that is no whole pixel: of 7 bytes, 3 pixels are read and 1 byte
    // is skipped, which keeps the texts after it aligned.
    if (!pSer->Skip(nThumbnailBytes % 2) || !pSer->String(pInfo->m_MapName) ||
        !pSer->String(pInfo->m_Description))
        return nullptr;
    // Detaches the serializer from the header block, which the info will own, before it is used
    // for the next records.
    pSer->AttachForRead(nullptr, 0);

    const int nVersion = pInfo->m_nVersion;
    {
        // Loading the player below resolves indexes through these tables, although only the name
        // is kept.
        CTableRecordReader record(pDb.get(), kSaveReferencesRecord, pSer);
        if (!record.IsPresent() || !ReadRefTables(pSer, nVersion))
            return nullptr;
    }
    {
        m_ScratchPlayer.Reset();
        CTableRecordReader record(pDb.get(), kSavePlayerRecord, pSer);
        if (!record.IsPresent() || !m_ScratchPlayer.Load(pSer, nVersion, this))
            return nullptr;
    }
    pInfo->m_PlayerName.Assign(m_ScratchPlayer.GetName());
    pInfo->m_nSlot = nSlot;
    // Ownership passes to the info only here, after the last return that can fail.
    pInfo->m_pDatabase = pDb.release();
    pInfo->m_pHeaderRecord = pHeader.release();
    pInfo->m_nThumbnailWidth = kThumbnailWidth;
    pInfo->m_nThumbnailHeight = kThumbnailHeight;
    pInfo->m_bUnusable = 0;
    return pInfo.release();
}

// Tells only whether the database opens by name. Header and type are not looked at, so
// ReadSlotInfo may still return null for a slot that exists.
bool CSaveManager::SaveExists(unsigned nSlot)
{
    if (!m_pGame)
        return false;
    CGameString name;
    FormatSlotName(nSlot, name);
    CPdbFile db;
    db.Init(m_pGame);
    return db.OpenName(name) != 0;
}

int CSaveManager::DeleteSave(unsigned nSlot)
{
    CGameString name;
    FormatSlotName(nSlot, name);
    return DeleteDatabase(name.GetString());
}

int CSaveManager::DeleteDatabase(const char* pName)
{
    CPdbWriter writer;
    writer.Init(m_pGame);
    // The && binds before the ?:, so a null name gives 0 without reaching the writer.
    return pName && writer.DeleteDatabase(pName) ? 1 : 0;
}

// Each count is also the next free index in IndexOf, so it must be zeroed together with its table.
void CSaveManager::ClearRefTables()
{
    m_ItemTypeRefs.RemoveAll();
    m_nItemTypeRefCount = 0;
    m_MonsterTypeRefs.RemoveAll();
    m_nMonsterTypeRefCount = 0;
    m_SpellRefs.RemoveAll();
    m_nSpellRefCount = 0;
}

// Prepares the tables for writing. Entry 0 gets an empty name, so the first real id receives index
// 1 and 0 stays free to mean none. Clearing comes first because loading and ReadSlotInfo leave
// their tables filled.
void CSaveManager::BeginRefTables()
{
    ClearRefTables();
    for (auto [pTable, pCount] : {std::pair{&m_ItemTypeRefs, &m_nItemTypeRefCount},
                                  {&m_MonsterTypeRefs, &m_nMonsterTypeRefCount},
                                  {&m_SpellRefs, &m_nSpellRefCount}})
    {
        CSaveRef* pNone = new CSaveRef;
        pNone->SetName("");
        if (pTable->Add(pNone))
            *pCount = 1;
        else
            delete pNone;
    }
}

// Writes item types, monster types and spells in that order, each as a count and its ids;
// ReadRefTables must follow the same order. Indexes are not stored, since an id's position is its
// index: in a table of 3 the last id is index 2.
bool CSaveManager::WriteRefTables(CSerializer* pSerializer, int)
{
    pSerializer->Tag(kTagReferences);
    for (auto [pTable, pCount] : {std::pair{&m_ItemTypeRefs, &m_nItemTypeRefCount},
                                  {&m_MonsterTypeRefs, &m_nMonsterTypeRefCount},
                                  {&m_SpellRefs, &m_nSpellRefCount}})
    {
        pSerializer->Short(*pCount);
        for (int i = 0; i < *pCount; ++i)
        {
            char* pId = const_cast<char*>(pTable->GetAt(i)->GetName());
            pSerializer->CString(pId);
        }
    }
    return !pSerializer->HasFailed();
}

// Fills the tables from the record and looks each id up in the running game. An id that names
// nothing still takes its place with a null record, so the indexes after it do not shift: if entry
// 2 is unknown, 3 still finds its own record.
bool CSaveManager::ReadRefTables(CSerializer* pSerializer, int)
{
    ClearRefTables();
    if (!pSerializer->Tag(kTagReferences))
        return false;
    CGame* pGame = m_pGame;
    using Resolve = void* (*)(CGame*, const char*);
    // Lambdas without captures convert to plain function pointers, which is why the game is passed
    // in as a parameter.
    struct CTable
    {
        CGameArray<CSaveRef>* pTable;
        uint16_t* pCount;
        Resolve resolve;
    };
    const CTable tables[] = {
        {&m_ItemTypeRefs, &m_nItemTypeRefCount,
         [](CGame* p, const char* pId) -> void* { return p->m_ItemTypeTable.FindItemType(pId); }},
        {&m_MonsterTypeRefs, &m_nMonsterTypeRefCount,
         [](CGame* p, const char* pId) -> void* { return p->m_MonsterTypeTable.FindMonsterType(pId); }},
        {&m_SpellRefs, &m_nSpellRefCount,
         [](CGame* p, const char* pId) -> void* { return p->m_spells.FindById(pId); }},
    };
    for (const CTable& table : tables)
    {
        uint16_t nStored = 0;
        if (!pSerializer->Short(nStored))
            return false;
        for (int i = 0; i < nStored; ++i)
        {
            char* pId = nullptr;
            if (!pSerializer->CString(pId))
                return false;
            CSaveRef* pRef = new CSaveRef;
            pRef->SetName(pId ? pId : "");
            pRef->m_nIndex = static_cast<uint16_t>(i);
            pRef->m_pRecord = pId ? table.resolve(pGame, pId) : nullptr;
            // The string was allocated by CString and is released here, after both the name and
            // the lookup have used it.
            std::free(pId);
            if (!table.pTable->Add(pRef))
            {
                delete pRef;
                return pSerializer->Fail();
            }
            *table.pCount = static_cast<uint16_t>(table.pTable->GetCount());
        }
    }
    return true;
}

// Finds the id or appends it. With only entry 0 present, the first new id gets 1 and the second 2;
// asking for the first again gives 1 and adds nothing.
uint16_t CSaveManager::IndexOf(CGameArray<CSaveRef>& table, uint16_t& nCount, const char* pId, void* pRecord)
{
    if (!pId || !pId[0])
        return 0;
    if (CSaveRef* pRef = table.FindByName(pId))
        return pRef->m_nIndex;
    // One more entry would wrap the 16-bit count to 0, so the highest index handed out is 65534.
    if (nCount == 0xFFFF)
    {
        DebugHalt("CSaveManager: a reference table is full");
        return 0;
    }
    CSaveRef* pRef = new CSaveRef;
    pRef->SetName(pId);
    pRef->m_pRecord = pRecord;
    // The count before the append is the position Add fills, and the count grows only once Add has
    // succeeded.
    pRef->m_nIndex = nCount;
    if (!table.Add(pRef))
    {
        delete pRef;
        return 0;
    }
    return nCount++;
}

// The index may come from a save, so it is checked against both the count and the table before
// use; 0 is none by rule.
void* CSaveManager::RecordAt(const CGameArray<CSaveRef>& table, uint16_t nCount, uint16_t nIndex)
{
    return nIndex > 0 && nIndex < nCount && nIndex < table.GetCount() ? table.GetAt(nIndex)->m_pRecord
                                                                      : nullptr;
}

uint16_t CSaveManager::ItemTypeIndex(const CItemType* pType)
{
    return pType ? IndexOf(m_ItemTypeRefs, m_nItemTypeRefCount, pType->GetId().GetName(),
                           const_cast<CItemType*>(pType))
                 : 0;
}

uint16_t CSaveManager::MonsterTypeIndex(const CMonsterType* pType)
{
    return pType ? IndexOf(m_MonsterTypeRefs, m_nMonsterTypeRefCount, pType->GetId().GetName(),
                           const_cast<CMonsterType*>(pType))
                 : 0;
}

uint16_t CSaveManager::SpellIndex(const CSpell* pSpell)
{
    return pSpell ? IndexOf(m_SpellRefs, m_nSpellRefCount, pSpell->GetId().GetName(),
                            const_cast<CSpell*>(pSpell))
                  : 0;
}

// Should DebugHalt return, the null type passes on to ItemTypeIndex, which gives 0.
uint16_t CSaveManager::ItemTypeIndexById(const char* pId)
{
    CItemType* pType = m_pGame && pId ? m_pGame->m_ItemTypeTable.FindItemType(pId) : nullptr;
    if (!pType)
        DebugHalt("CSaveManager: an item type id names no item type");
    return ItemTypeIndex(pType);
}

uint16_t CSaveManager::MonsterTypeIndexById(const char* pId)
{
    CMonsterType* pType = m_pGame && pId ? m_pGame->m_MonsterTypeTable.FindMonsterType(pId) : nullptr;
    if (!pType)
        DebugHalt("CSaveManager: a monster type id names no monster type");
    return MonsterTypeIndex(pType);
}

uint16_t CSaveManager::SpellIndexById(const char* pId)
{
    CSpell* pSpell = m_pGame && pId ? m_pGame->m_spells.FindById(pId) : nullptr;
    if (!pSpell)
        DebugHalt("CSaveManager: a spell id names no spell");
    return SpellIndex(pSpell);
}

// The cast from void* holds because only item types are put into this table, by ItemTypeIndex and
// by the matching lookup in ReadRefTables.
CItemType* CSaveManager::ItemTypeAt(uint16_t nIndex)
{
    return static_cast<CItemType*>(RecordAt(m_ItemTypeRefs, m_nItemTypeRefCount, nIndex));
}

CMonsterType* CSaveManager::MonsterTypeAt(uint16_t nIndex)
{
    return static_cast<CMonsterType*>(RecordAt(m_MonsterTypeRefs, m_nMonsterTypeRefCount, nIndex));
}

CSpell* CSaveManager::SpellAt(uint16_t nIndex)
{
    return static_cast<CSpell*>(RecordAt(m_SpellRefs, m_nSpellRefCount, nIndex));
}

// Only sets up the form and touches no game state; null is accepted when there is no form to show.
int CSaveManager::NewGame(CProgressForm* pProgress)
{
    if (pProgress)
    {
        pProgress->SetText("Loading...");
        pProgress->Start(kNewGameLoadingSteps);
    }
    return 1;
}
