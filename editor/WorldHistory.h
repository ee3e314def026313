#pragma once
#include "engine/base/GameString.h"
#include "engine/base/ValueArray.h"

class CGame;

// The editor's settings key and the value names of the recent worlds ("LastFile01".."LastFile10").
constexpr const char* kEditorRegistryKey = "SOFTWARE\\Oskavell\\VelmoranEditor";
constexpr const char* kWorldHistoryValueFormat = "LastFile%02u";
constexpr int kWorldHistoryValueCount = 10;

// One remembered world; the path is the key of the entry.
class CWorldHistoryEntry
{
public:
    CGameString m_strName{10};
    CGameString m_strId{10};
    CGameString m_strPath{10}; // as it was loaded or saved
};

// The recent worlds, newest first, written through to the settings store at every change.
class CWorldHistory
{
public:
    int GetCount() const { return m_entries.GetCount(); }
    // No range test: 0 <= index < count is the caller's duty.
    const CWorldHistoryEntry* GetAt(int nIndex) const { return m_entries.GetAt(nIndex); }

    // Appends the worlds named by the settings whose headers the game can read; others are skipped.
    void Load(CGame* pGame);
    // Writes all ten values; those past the list's end empty.
    void Save() const;
    // Puts the world first and saves.
    void Add(const char* pName, const char* pId, const char* pPath);
    // Removes the entry of the path (compared with case) and saves, also when none was removed.
    void Remove(const char* pPath);

private:
    int Find(const char* pPath) const;

    CGameValueArray<CWorldHistoryEntry> m_entries{4};
};
