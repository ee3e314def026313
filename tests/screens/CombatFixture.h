#pragma once
#include "WindowFixture.h"

#include "engine/game/Player.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MonsterTypeTable.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace combat_testing
{

// A play screen that records the map events it dispatches (and still delivers them), the sounds, messages
// and turn phases of a fight, and the attacks that uses become.
class CombatScreen : public CMainGameScreen
{
public:
    struct Dispatch
    {
        int nEvent;
        int nFlags;
        int x;
        int y;
        int nSide;
        int bQuery;
    };
    struct Sound
    {
        std::string id;
        int nVolume;
    };

    int DispatchEvent(int nEvent, int nFlags, CMapArea* pMap, CMapCell* pCell, int x, int y, int nSide,
                      int bQuery, int* pOut) override
    {
        dispatches.push_back({nEvent, nFlags, x, y, nSide, bQuery});
        if (bResetOnDispatch && !bQuery)
        {
            Reset();
            return 0;
        }
        return CMainGameScreen::DispatchEvent(nEvent, nFlags, pMap, pCell, x, y, nSide, bQuery, pOut);
    }
    void Attack() override
    {
        ++nAttacks;
        if (bRealAttack)
            CMainGameScreen::Attack();
    }
    void StartCreatureTurns(int, int, int) override { ++nTurnStarts; }
    void PlayCombatSound(const char* pSoundId, int nVolume) override
    {
        sounds.push_back({pSoundId ? pSoundId : "<null>", nVolume});
    }
    void QueueMessage(const char* pText, int, const char*) override { messages.push_back(pText); }
    void RedrawScriptChanges() override
    {
        ++nRedraws;
        CMainGameScreen::RedrawScriptChanges();
    }

    std::vector<Dispatch> dispatches;
    std::vector<Sound> sounds;
    std::vector<std::string> messages;
    int nAttacks = 0;
    bool bRealAttack = false;
    bool bResetOnDispatch = false; // as a script that moves the party to another map
    int nTurnStarts = 0;
    int nRedraws = 0;
};

// A map object type that records the events it gets and answers with a result and a changed flag.
class RecordingType : public CMapObjectType
{
public:
    struct Call
    {
        int nEvent;
        CMapObject* pObject;
        int x;
        int y;
    };

    RecordingType(uint8_t nKind, uint16_t nEventMask)
    {
        m_nKind = nKind;
        m_nEventMask = nEventMask;
    }
    int OnEvent(int nEvent, CMapArea*, CMapObject* pObject, CMapCell*, int x, int y, int* pChanged) override
    {
        calls.push_back({nEvent, pObject, x, y});
        if (bChanges && pChanged)
            *pChanged = 1;
        return nResult;
    }

    std::vector<Call> calls;
    int nResult = 0;
    bool bChanges = false;
};

// A dungeon map "test_hall" in the window of a recording play screen, with the party at (10, 20) facing
// north and a player whose bare hands strike for 12..25.
class CombatFixture : public ::testing::Test
{
protected:
    CombatFixture()
    {
        map = f.AddMap("test_hall", false);
        screen.Attach(&f.game);
        f.world->SetCurrentMap(map);
        screen.LoadWindow();
        screen.m_playerX = 10;
        screen.m_playerY = 20;
        screen.m_facing = 0;
        player = f.game.GetPlayer();
        player->m_attributeBase[1] = 100;
        player->m_attributeBase[2] = 100;
    }

    // A creature of a new type with the hit points and armour, in the next free slot of the window cell.
    CMonsterInstance* AddCreature(int x, int y, int nHp = 100, uint16_t nArmour = 0)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->m_nStats[kStatHitPoints] = static_cast<uint16_t>(nHp);
        pType->m_nStats[kStatArmorClass] = nArmour;
        CMonsterInstance* pMonster = map->CreateMonster(pType, x, y);
        CMapCell* pCell = screen.GetCell(x, y);
        (pCell->m_nMonster1 ? pCell->m_nMonster2 : pCell->m_nMonster1) = pMonster->m_nId;
        return pMonster;
    }

    // A map object of the map at (x, y), active unless said otherwise.
    CMapObject* AddObject(int x, int y, bool bActive = true)
    {
        CMapObject* pObject = map->CreateMapObject(0, x, y);
        if (!bActive)
            pObject->m_nFlags = static_cast<uint8_t>(pObject->m_nFlags & ~kObjectVisible);
        return pObject;
    }

    RecordingType* AddType(uint8_t nKind, uint16_t nEventMask)
    {
        objectTypes.push_back(std::make_unique<RecordingType>(nKind, nEventMask));
        return objectTypes.back().get();
    }

    std::vector<std::unique_ptr<CMonsterType>> types;
    std::vector<std::unique_ptr<RecordingType>> objectTypes;
    window_testing::WindowFixture f;
    CombatScreen screen;
    CMapArea* map = nullptr;
    CPlayer* player = nullptr;
};

} // namespace combat_testing
