/*
 * Keeps the worlds that are loaded and finds the additional ones installed as database files. A
 * world enters the list through AddWorld, which ties it to the game, and leaves it through
 * RemoveWorld, on which DeleteAll and the destructor build. Lookups walk the list in the order of
 * adding, so the first match wins. ScanWorlds works apart from that list: it reads the header of
 * each candidate file and fills the caller's list with one CWorldInfo per world id.
 */
#include "engine/world/WorldList.h"

#include "engine/base/FileSystem.h"
#include "engine/base/PdbFile.h"
#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/SoundManager.h"
#include "engine/ui/ProgressForm.h"
#include "engine/world/World.h"

#include <cstring>

void CWorldInfo::Assign(const CWorldInfo& other)
{
    if (&other == this)
        return;
    m_FileName.Assign(other.m_FileName);
    m_WorldName.Assign(other.m_WorldName);
    m_WorldId.Assign(other.m_WorldId);
    m_nDate = other.m_nDate;
    m_nActive = other.m_nActive;
    m_nDemo = other.m_nDemo;
    m_nConnectedCity = other.m_nConnectedCity;
}

CWorldList::~CWorldList()
{
    DeleteAll();
}

CWorld* CWorldList::AddWorld()
{
    CWorld* pWorld = new CWorld;
    pWorld->SetGame(m_pGame);
    // A world that the list does not take would have no owner, so it is deleted here and the
    // caller must be ready for null.
    if (!m_Worlds.Add(pWorld))
    {
        delete pWorld;
        return nullptr;
    }
    return pWorld;
}

CWorld* CWorldList::FindWorld(const char* pId) const
{
    if (!pId)
        return nullptr;
    // Four characters and the terminating zero: "base2" is looked up as "base", while a shorter
    // "ab" stays "ab".
    char id[5] = {};
    for (int i = 0; i < 4 && pId[i]; ++i)
        id[i] = pId[i];
    for (int i = 0; i < m_Worlds.GetCount(); ++i)
    {
        if (m_Worlds.GetAt(i)->m_Id.Equals(id))
            return m_Worlds.GetAt(i);
    }
    return nullptr;
}

CWorld* CWorldList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_Worlds.GetCount())
    {
        DebugHalt("CWorldList::GetAt: index out of range");
        return nullptr;
    }
    return m_Worlds.GetAt(nIndex);
}

void CWorldList::RemoveWorld(CWorld* pWorld)
{
    // A world that is not in the list changes nothing, not even the game's current world.
    if (m_Worlds.IndexOf(pWorld) < 0)
        return;
    m_Worlds.Remove(pWorld);
    // The caller may delete the world next, so the game must not go on pointing to it.
    if (m_pGame && m_pGame->m_pCurrentWorld == pWorld)
        m_pGame->m_pCurrentWorld = nullptr;
}

void CWorldList::DeleteAll()
{
    while (m_Worlds.GetCount() > 0)
    {
        // The list shrinks by one in each pass, so index 0 is the next world until none is left.
        // Removal comes before the delete, while the pointer can still be compared with the
        // current world.
        CWorld* pWorld = m_Worlds.GetAt(0);
        RemoveWorld(pWorld);
        delete pWorld;
    }
}

CMapArea* CWorldList::FindMap(const char* pMapId) const
{
    for (int i = 0; i < m_Worlds.GetCount(); ++i)
    {
        CMapArea* pMap = m_Worlds.GetAt(i)->FindMap(pMapId);
        if (pMap)
            return pMap;
    }
    return nullptr;
}

void CWorldList::ClearObjectMarks()
{
    for (int i = 0; i < m_Worlds.GetCount(); ++i)
        m_Worlds.GetAt(i)->ClearObjectMarks();
}

void CWorldList::OpenBaseDatabases(CProgressForm* pProgress)
{
    if (m_pGame && m_pGame->m_pSoundManager)
    {
        m_pGame->m_pSoundManager->StopMusic();
        m_pGame->m_pSoundManager->StopSounds();
    }
    for (const char* pName : {"VelmoranMusic", "VelmoranSound", "VelmoranRes", "VelmoranBase"})
    {
        OpenDatabase(pName);
        if (pProgress)
            pProgress->Step();
    }
}

void CWorldList::OpenDatabase(const char*) {}

void CWorldList::OnWorldRemoved(const CWorldInfo&) {}

void CWorldList::OpenExpansionPack(int, CGameListBox*) {}

// The scan needs the world header reader, so it lives with the world list rather than the database reader.
void CPdbFile::ScanWorlds(const char* pCreator, const char* pType, CGameValueArray<CWorldInfo>& list)
{
    // Emptied before the check below, so that a failed scan leaves no entries of an earlier one.
    list.Reset();
    if (!m_pFileSystem)
    {
        DebugHalt("CPdbFile::ScanWorlds: no file system");
        return;
    }
    CGameString fileName;
    for (int bFound = m_pFileSystem->FindFirst("*.pdb", fileName); bFound;
         bFound = m_pFileSystem->FindNext(fileName))
    {
        // "Forest.pdb" has the extension at 6, and deleting 4 characters from there leaves
        // "Forest", the form that Open and m_FileName use.
        const int nExtension = fileName.ReverseFindNoCase(".pdb");
        if (nExtension >= 0)
            fileName.Delete(nExtension, 4);

        CPdbFile db;
        db.Init(m_pGame);
        if (!db.Open(fileName.GetString()) || !db.IsCreator(pCreator) || !db.IsType(pType))
            continue;
        CWorld world;
        world.SetGame(m_pGame);
        if (!world.LoadHeader(&db))
            continue;
        // Read while the database is still open.
        const uint32_t nDate = db.GetHeader().m_nModificationDate;
        db.Close();
        const CGameString& id = world.m_Id;
        // The worlds with these four ids are not additional ones and stay out of the list,
        // whatever their files are called.
        if (id.Equals("base") || id.Equals("bres") || id.Equals("bmus") || id.Equals("bsnd"))
            continue;

        CWorldInfo* pEntry = nullptr;
        for (int i = 0; i < list.GetCount() && !pEntry; ++i)
        {
            if (list.GetAt(i)->m_WorldId.Equals(id))
                pEntry = list.GetAt(i);
        }
        if (pEntry)
        {
            // Of several files with one world id the newest stands: dates 100 and then 200 replace
            // the entry, while an equal or older date keeps the one found first. The id already
            // matches, and m_nActive is left as it is.
            if (nDate > pEntry->m_nDate)
            {
                pEntry->m_FileName.Assign(fileName);
                pEntry->m_WorldName.Assign(world.m_Name);
                pEntry->m_nDate = nDate;
                pEntry->m_nDemo = world.m_nDemo;
                pEntry->m_nConnectedCity = world.m_nConnectedCity;
            }
            continue;
        }
        CWorldInfo info;
        info.m_FileName.Assign(fileName);
        info.m_WorldName.Assign(world.m_Name);
        info.m_WorldId.Assign(id);
        info.m_nDate = nDate;
        info.m_nDemo = world.m_nDemo;
        info.m_nConnectedCity = world.m_nConnectedCity;
        list.Add(info);
    }
    // The loop skips files with continue and never returns, so every search that was begun is
    // closed here.
    m_pFileSystem->FindClose();
}
