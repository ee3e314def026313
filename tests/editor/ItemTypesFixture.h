#pragma once
#include "engine/game/Game.h"
#include "engine/world/ItemTypeTable.h"
#include "tests/editor/MyWorldFixture.h"

#include <cstdint>

namespace worldfiles_testing
{

// The editor with the world mywd open, and helpers that add base item types and item types to the game.
class ItemTypesFixture : public MyWorldFixture
{
protected:
    CBaseItemType* AddBase(const char* pId, uint8_t nClass, uint8_t nType)
    {
        CBaseItemType* pBase = new CBaseItemType;
        pBase->GetId().SetName(pId);
        pBase->m_nCategory = nClass;
        pBase->m_nSubtype = nType;
        game()->m_ItemTypeTable.AddBaseItemType(pBase);
        return pBase;
    }

    CItemType* AddType(const char* pId, uint8_t nClass, uint8_t nType, const char* pBaseId = nullptr)
    {
        CItemType* pType = new CItemType;
        pType->SetOwner(game());
        pType->GetId().SetName(pId);
        pType->SetName(pId + 5);
        pType->SetBaseType(pBaseId);
        pType->m_nCategory = nClass;
        pType->m_nSubtype = nType;
        game()->m_ItemTypeTable.AddItemType(pType);
        return pType;
    }
};

} // namespace worldfiles_testing
