#pragma once
#include "engine/base/GameString.h"
#include "engine/game/Game.h"

namespace npctypes_testing
{

// A new NPC type with the id and name, appended to the game's NPC type table.
inline CNpcType* AddNpcType(CGame* pGame, const char* pId, const char* pName)
{
    CNpcType* pType = new CNpcType;
    pType->GetId().SetName(pId);
    pType->m_pName = StrDup(pName);
    pGame->m_npcTypes.Add(pType);
    return pType;
}

} // namespace npctypes_testing
