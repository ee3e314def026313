#include "engine/game/DesignHolds.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/imaging/Picture.h"
#include "engine/world/ItemTypeTable.h"
#include "engine/world/MapArea.h"
#include "engine/world/MapObject.h"
#include "engine/world/MapObjectType.h"
#include "engine/world/MapObjectTypes.h"
#include "engine/world/MonsterTypeTable.h"
#include "engine/world/NpcTypeTable.h"
#include "engine/world/TextField.h"
#include "engine/world/World.h"

#include <functional>
#include <string>

namespace
{

bool SameId(const char* pText, const char* pId)
{
    return pText && pId && StrCmp(pText, pId) == 0;
}

std::string WorldName(const CWorld& world)
{
    return TextOrEmpty(world.m_Id.GetString());
}

std::string MapName(const CMapArea& map)
{
    return TextOrEmpty(map.GetId().GetName());
}

void ForEachWorld(const CGame& game, const std::function<void(const CWorld&)>& visit)
{
    const CWorldList& worlds = game.m_WorldList;
    for (int w = 0; w < worlds.GetCount(); ++w)
    {
        if (const CWorld* pWorld = worlds.GetAt(w))
            visit(*pWorld);
    }
}

void ForEachMap(const CGame& game, const std::function<void(const CWorld&, const CMapArea&)>& visit)
{
    ForEachWorld(game,
                 [&visit](const CWorld& world)
                 {
                     for (int m = 0; m < world.GetMapCount(); ++m)
                     {
                         if (const CMapArea* pMap = world.GetMapAt(m))
                             visit(world, *pMap);
                     }
                 });
}

void AddHold(std::vector<CHold>& holds, std::string holder)
{
    holds.push_back(CHold{HoldSide::Design, std::move(holder)});
}

} // namespace

CDesignHoldKeeper::CDesignHoldKeeper(CGame& game) : CScopedHoldKeeper(game.m_Holds), m_game(game) {}

void CDesignHoldKeeper::FindHolds(const HeldThing& thing, std::vector<CHold>& holds) const
{
    if (const auto* ppType = std::get_if<const CMapObjectType*>(&thing); ppType && *ppType)
        FindTypeHolds(**ppType, holds);
    else if (const auto* ppPalette = std::get_if<const CPalette*>(&thing); ppPalette && *ppPalette)
        FindPaletteHolds(**ppPalette, holds);
    else if (const auto* ppMonster = std::get_if<const CMonsterType*>(&thing); ppMonster && *ppMonster)
        FindMonsterTypeHolds(**ppMonster, holds);
    else if (const auto* ppBase = std::get_if<const CBaseMonsterType*>(&thing); ppBase && *ppBase)
        FindBaseMonsterTypeHolds(**ppBase, holds);
    else if (const auto* ppItemBase = std::get_if<const CBaseItemType*>(&thing); ppItemBase && *ppItemBase)
        FindBaseItemTypeHolds(**ppItemBase, holds);
    else if (const auto* ppSet = std::get_if<const CBaseItemPicture*>(&thing); ppSet && *ppSet)
        FindBaseItemPictureHolds(**ppSet, holds);
}

void CDesignHoldKeeper::FindTypeHolds(const CMapObjectType& type, std::vector<CHold>& holds) const
{
    const CMapObjectType* pType = &type;
    ForEachWorld(m_game,
                 [&](const CWorld& world)
                 {
                     if (world.m_pWaterType == pType)
                         AddHold(holds, "for the water of the world " + WorldName(world));
                 });
    ForEachMap(m_game,
               [&](const CWorld&, const CMapArea& map)
               {
                   if (map.m_pFloorType == pType)
                       AddHold(holds, "as the default floor of the map " + MapName(map));
                   if (map.m_pCeilingType == pType)
                       AddHold(holds, "as the ceiling of the map " + MapName(map));
                   if (map.CountTypeUses(pType) > 0)
                       AddHold(holds, "on the map " + MapName(map));
               });
    const char* pId = type.GetId().GetName();
    const CMapObjectTypes& types = m_game.m_MapObjectTypes;
    for (int i = 0; pId && i < types.GetCount(); ++i)
    {
        const CMapObjectType* pOther = types.GetAt(i);
        if (pOther && pOther != pType &&
            (SameId(pOther->m_pAnimationId, pId) || SameId(pOther->m_pSecondTypeId, pId)))
            AddHold(holds, std::string("by ") + TextOrEmpty(pOther->GetId().GetName()));
    }
}

void CDesignHoldKeeper::FindPaletteHolds(const CPalette& palette, std::vector<CHold>& holds) const
{
    const CPalette* pPalette = &palette;
    ForEachWorld(m_game,
                 [&](const CWorld& world)
                 {
                     if (world.m_pWaterPalette == pPalette)
                         AddHold(holds, "for the water of the world " + WorldName(world));
                 });
    ForEachMap(m_game,
               [&](const CWorld&, const CMapArea& map)
               {
                   bool bUsed = map.m_pFloorPalette == pPalette || map.m_pCeilingPalette == pPalette;
                   map.VisitPalettes([&](CPalette* pUsed) { bUsed = bUsed || pUsed == pPalette; });
                   if (bUsed)
                       AddHold(holds, "on the map " + MapName(map));
               });
    const char* pId = palette.GetName();
    const CMonsterTypeTable& monsters = m_game.m_MonsterTypeTable;
    for (int i = 0; pId && i < monsters.GetMonsterTypeCount(); ++i)
    {
        const CMonsterType* pType = monsters.GetMonsterTypeAt(i);
        if (SameId(pType->GetPaletteId(), pId))
            AddHold(holds, std::string("by the monster type ") + TextOrEmpty(pType->GetId().GetName()));
    }
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    for (int i = 0; pId && i < items.GetItemTypeCount(); ++i)
    {
        const CItemType* pType = items.GetItemTypeAt(i);
        if (SameId(pType->GetInventoryPalette(), pId) || SameId(pType->GetFpsPalette(), pId))
            AddHold(holds, std::string("by the item type ") + TextOrEmpty(pType->GetId().GetName()));
    }
}

void CDesignHoldKeeper::FindMonsterTypeHolds(const CMonsterType& type, std::vector<CHold>& holds) const
{
    // Play's own monsters of the type go with it (CGame::ReleaseRecord); those placed are the design's.
    ForEachMap(m_game,
               [&](const CWorld&, const CMapArea& map)
               {
                   for (int i = 0; i < map.m_Monsters.GetCount(); ++i)
                   {
                       const CMonsterInstance* pMonster = map.m_Monsters.GetAt(i);
                       if (pMonster->m_pType == &type && !(pMonster->m_nFlags & kMonsterSpawned))
                       {
                           AddHold(holds, "on the map " + MapName(map));
                           return;
                       }
                   }
               });
}

void CDesignHoldKeeper::FindBaseMonsterTypeHolds(const CBaseMonsterType& type,
                                                 std::vector<CHold>& holds) const
{
    const char* pId = type.GetId().GetName();
    const CMonsterTypeTable& monsters = m_game.m_MonsterTypeTable;
    for (int i = 0; pId && i < monsters.GetMonsterTypeCount(); ++i)
    {
        const CMonsterType* pUser = monsters.GetMonsterTypeAt(i);
        if (pUser && SameId(pUser->GetBaseTypeId(), pId))
            AddHold(holds, std::string("by the monster type ") + TextOrEmpty(pUser->GetId().GetName()));
    }
    const CNpcTypeTable& npcTypes = m_game.m_npcTypes;
    for (int i = 0; pId && i < npcTypes.GetCount(); ++i)
    {
        const CNpcType* pUser = npcTypes.GetAt(i);
        if (pUser && SameId(pUser->m_pFaceId, pId))
            AddHold(holds, std::string("by the npc type ") + TextOrEmpty(pUser->GetId().GetName()));
    }
}

void CDesignHoldKeeper::FindBaseItemTypeHolds(const CBaseItemType& type, std::vector<CHold>& holds) const
{
    const char* pId = type.GetId().GetName();
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    for (int i = 0; pId && i < items.GetItemTypeCount(); ++i)
    {
        const CItemType* pUser = items.GetItemTypeAt(i);
        if (pUser && SameId(pUser->GetBaseType(), pId))
            AddHold(holds, std::string("by the item type ") + TextOrEmpty(pUser->GetId().GetName()));
    }
}

void CDesignHoldKeeper::FindBaseItemPictureHolds(const CBaseItemPicture& set, std::vector<CHold>& holds) const
{
    const char* pId = set.GetId().GetName();
    const CItemTypeTable& items = m_game.m_ItemTypeTable;
    for (int i = 0; pId && i < items.GetBaseItemTypeCount(); ++i)
    {
        const CBaseItemType* pUser = items.GetBaseItemTypeAt(i);
        if (SameId(pUser->GetInventoryPicture(), pId) || SameId(pUser->GetDroppedPicture(), pId))
            AddHold(holds, std::string("by the base item type ") + TextOrEmpty(pUser->GetId().GetName()));
    }
}
