#pragma once
#include "WindowFixture.h"

#include "engine/world/MapObject.h"
#include "engine/world/MonsterTypeTable.h"

#include <memory>
#include <vector>

namespace people_testing
{

// A dungeon map "test_hall" with town people and other creatures, shown by the game's play screen with the
// party at (10, 20) facing north. Creatures are made before Enter loads the window; the window cell of a
// dungeon map is its map position.
struct PeopleWorld
{
    PeopleWorld() { map = f.AddMap("test_hall", false); }

    CMonsterType* NewType(uint8_t nKind, uint8_t nFlags = 0)
    {
        types.push_back(std::make_unique<CMonsterType>());
        CMonsterType* pType = types.back().get();
        pType->m_nKind = nKind;
        pType->m_nFlags = nFlags;
        pType->m_nStats[kStatHitPoints] = 10;
        return pType;
    }
    // One of the peaceful people, facing the quarter (0 north, 1 west, 2 south, 3 east).
    CMonsterInstance* AddPerson(int x, int y, int nFacing = 0, uint8_t nTypeFlags = 0)
    {
        CMonsterInstance* pPerson = map->CreateMonster(NewType(kMonsterKindCityNpc, nTypeFlags), x, y);
        pPerson->m_nFlags = static_cast<uint8_t>(nFacing << 3);
        return pPerson;
    }
    CMonsterInstance* AddBeast(int x, int y) { return map->CreateMonster(NewType(2), x, y); }
    // The person's linked map object, shown or hidden.
    void Link(CMonsterInstance* pPerson, bool bVisible)
    {
        CMapObject* pObject = map->CreateMapObject(kObjectClassMonster, pPerson->m_nX, pPerson->m_nY);
        pObject->m_nFlags = static_cast<uint8_t>(bVisible ? pObject->m_nFlags | kObjectVisible
                                                          : pObject->m_nFlags & ~kObjectVisible);
        pPerson->m_nLinkedObject = pObject->m_nId;
    }

    // Loads the window and stands every creature at the centre of its cell.
    void Enter()
    {
        f.Enter(screen, map, 10, 20);
        screen.m_facing = 0;
        for (int i = 0; i < map->m_Monsters.GetCount(); ++i)
        {
            if (CCreatureState* pState = screen.GetCreatureState(map->m_Monsters.GetAt(i)))
                pState->m_nX = pState->m_nY = 0x8000;
        }
    }

    // A new walk record of the person at its cell, in the state.
    CPersonWalk* AddWalk(CMonsterInstance* pPerson, uint8_t nState = kPersonDecide)
    {
        auto* pWalk = new CPersonWalk;
        pWalk->m_monster = pPerson;
        pWalk->m_map = map;
        pWalk->m_startX = pWalk->m_x = pWalk->m_targetX = static_cast<int8_t>(pPerson->m_nX);
        pWalk->m_startY = pWalk->m_y = pWalk->m_targetY = static_cast<int8_t>(pPerson->m_nY);
        pWalk->m_state = nState;
        screen.m_personWalks.Add(pWalk);
        return pWalk;
    }

    int Facing(const CMonsterInstance* pPerson) const { return (pPerson->m_nFlags >> 3) & 3; }

    std::vector<std::unique_ptr<CMonsterType>> types;
    window_testing::WindowFixture f;
    CMainGameScreen& screen = *f.screen;
    CMapArea* map = nullptr;
};

} // namespace people_testing
