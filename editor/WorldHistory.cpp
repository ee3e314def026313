/*
 * Keeps the list of recent worlds in step with numbered values in the settings store. Only paths
 * are stored, so loading opens each file to read the world's name and id again. Loading has to
 * come before the first change, because a change rewrites the values from the list and would empty
 * those not loaded.
 */
#include "editor/WorldHistory.h"

#include "engine/base/PdbFile.h"
#include "engine/world/World.h"
#include "platform/Registry.h"

#include <string>

namespace
{

std::string ValueName(int nNumber)
{
    CGameString name(10);
    name.Format(kWorldHistoryValueFormat, static_cast<unsigned>(nNumber));
    return name.GetString();
}

} // namespace

void CWorldHistory::Load(CGame* pGame)
{
    for (int n = 1; n <= kWorldHistoryValueCount; ++n)
    {
        const std::string path = platform::RegReadString(kEditorRegistryKey, ValueName(n), "");
        if (path.empty())
            continue;
        CPdbFile db;
        db.Init(pGame);
        // A file that cannot be opened is left out of the list, but its value stays in the store
        // until the next save.
        if (!db.Open(path.c_str()))
            continue;
        CWorld world;
        world.SetGame(pGame);
        if (world.LoadHeader(&db))
        {
            CWorldHistoryEntry entry;
            entry.m_strName.Assign(world.m_Name.GetString());
            entry.m_strId.Assign(world.m_Id.GetString());
            entry.m_strPath.Assign(path.c_str());
            m_entries.Add(entry);
        }
        db.Close();
    }
}

void CWorldHistory::Save() const
{
    for (int n = 1; n <= kWorldHistoryValueCount; ++n)
    {
        // Values count from 1 and entries from 0: value 3 takes entry 2.
        const char* pPath = n <= GetCount() ? GetAt(n - 1)->m_strPath.GetString() : "";
        platform::RegWriteString(kEditorRegistryKey, ValueName(n), pPath);
    }
}

int CWorldHistory::Find(const char* pPath) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        if (GetAt(i)->m_strPath.Equals(pPath))
            return i;
    }
    return -1;
}

void CWorldHistory::Add(const char* pName, const char* pId, const char* pPath)
{
    CWorldHistoryEntry entry;
    entry.m_strName.Assign(pName);
    entry.m_strId.Assign(pId);
    entry.m_strPath.Assign(pPath);
    const int nFound = Find(pPath);
    // A known path gets the new entry, not just a new place, so a changed name or id is taken
    // over. Removing the old entry before inserting keeps each path from appearing twice.
    if (nFound == 0)
        m_entries.SetAt(0, entry);
    else if (nFound > 0)
    {
        m_entries.RemoveAt(nFound);
        m_entries.InsertAt(entry, 0);
    }
    else
    {
        m_entries.InsertAt(entry, 0);
        while (GetCount() >= kWorldHistoryValueCount)
            m_entries.RemoveAt(GetCount() - 1);
    }
    Save();
}

void CWorldHistory::Remove(const char* pPath)
{
    const int nFound = Find(pPath);
    if (nFound >= 0)
        m_entries.RemoveAt(nFound);
    Save();
}
