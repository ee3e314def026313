#pragma once
#include "engine/base/GameArray.h"
#include "engine/base/GameString.h"
#include "engine/base/ValueArray.h"

#include <cstdint>

class CGame;
class CMapArea;
class CGameListBox;
class CProgressForm;
class CWorld;

// One world installed in the data folder, as the additional-worlds screen lists it.
class CWorldInfo
{
public:
    CWorldInfo() = default;
    CWorldInfo(const CWorldInfo& other) { Assign(other); }
    CWorldInfo& operator=(const CWorldInfo& other)
    {
        Assign(other);
        return *this;
    }
    void Assign(const CWorldInfo& other);

    CGameString m_FileName;  // database name without ".pdb"
    CGameString m_WorldName; // public name
    CGameString m_WorldId;
    uint32_t m_nDate = 0;  // modification date, seconds since 1904
    uint8_t m_nActive = 1; // enabled in the game
    uint8_t m_nDemo = 0;
    uint8_t m_nConnectedCity = 1;
};

// The game's loaded worlds (the base worlds and the one being edited or played), owned, in the order
// they were added; and the additional worlds known to the game.
class CWorldList
{
public:
    CWorldList() = default;
    ~CWorldList();
    CWorldList(const CWorldList&) = delete;
    CWorldList& operator=(const CWorldList&) = delete;

    void SetGame(CGame* pGame) { m_pGame = pGame; }
    CWorld* AddWorld();
    // Compares at most the first four characters of the text with each world id.
    CWorld* FindWorld(const char* pId) const;
    int GetCount() const { return m_Worlds.GetCount(); }
    CWorld* GetAt(int nIndex) const;
    // The caller owns the world afterwards.
    void RemoveWorld(CWorld* pWorld);
    void DeleteAll();
    CMapArea* FindMap(const char* pMapId) const;
    void ClearObjectMarks();

    // Stops the music and the sounds, then opens the four base databases in their order, the progress
    // form (if any) one step further after each.
    void OpenBaseDatabases(CProgressForm* pProgress);
    // Base databases are loaded by the editor; these three have nothing to do in this system.
    void OpenDatabase(const char* pName);
    void OnWorldRemoved(const CWorldInfo& info);
    void OpenExpansionPack(int nPack, CGameListBox* pList);

    CGameValueArray<CWorldInfo>& GetAdditionalWorlds() { return m_AdditionalWorlds; }

private:
    CGame* m_pGame = nullptr;
    CGameArray<CWorld> m_Worlds{4};
    CGameValueArray<CWorldInfo> m_AdditionalWorlds{4};
};
