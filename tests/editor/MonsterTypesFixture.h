#pragma once
#include "engine/base/GameString.h"
#include "engine/game/Game.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "tests/editor/MyWorldFixture.h"

#include <cstdlib>

namespace monsters_testing
{

// The editor on the world mywd with base monster types, monster types and NPC types made in code.
class MonsterTypesFixture : public worldfiles_testing::MyWorldFixture
{
protected:
    CMonsterTypeTable& Monsters() { return game()->m_MonsterTypeTable; }

    // A base type of the kind with only the base palette and empty frames.
    CBaseMonsterType* AddBase(const char* pId, uint8_t nKind = 1)
    {
        auto* pBase = new CBaseMonsterType;
        pBase->GetId().SetName(pId);
        pBase->m_nKind = nKind;
        pBase->SetSlotCount(nKind == kMonsterKindCityNpc ? kCityNpcFrameSlots : kMonsterFrameSlots);
        pBase->AddName("");
        Monsters().AddBaseMonsterType(pBase);
        return pBase;
    }

    // A monster type with the base type's defaults.
    CMonsterType* AddType(const char* pId, const CBaseMonsterType* pBase, const char* pName = "Orc")
    {
        auto* pType = new CMonsterType;
        pType->SetOwner(game());
        pType->SetBaseType(pBase);
        pType->GetId().SetName(pId);
        pType->SetName(pName);
        Monsters().AddMonsterType(pType);
        return pType;
    }

    CNpcType* AddNpc(const char* pId, const char* pName)
    {
        auto* pNpc = new CNpcType;
        pNpc->GetId().SetName(pId);
        pNpc->m_pName = StrDup(pName);
        game()->m_npcTypes.Add(pNpc);
        return pNpc;
    }
};

} // namespace monsters_testing
