#include "engine/game/DesignHolds.h"

#include "engine/base/Utilities.h"
#include "engine/game/Game.h"
#include "engine/game/References.h"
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
#include <type_traits>
#include <variant>

namespace
{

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
    for (const CHold& hold : holds)
    {
        if (hold.m_side == HoldSide::Design && hold.m_holder == holder)
            return;
    }
    holds.push_back(CHold{HoldSide::Design, std::move(holder)});
}

// How records name the thing: the kind and the id; false for things that records do not name by id, and
// for scripts, whose deleted ids the holders keep on purpose.
struct CNamedThing
{
    int m_nType = 0;
    const char* m_pId = nullptr;
    bool m_bPointerHeld = false; // maps and worlds hold it by pointer: their holds are found apart
};

template <class T> bool NameOf(const T* pRecord, int nType, CNamedThing& named, bool bPointerHeld = false)
{
    named = CNamedThing{nType, pRecord ? pRecord->GetId().GetName() : nullptr, bPointerHeld};
    return named.m_pId != nullptr;
}

bool NamedAs(const HeldThing& thing, CNamedThing& named)
{
    return std::visit(
        [&named](const auto* pThing)
        {
            using T = std::remove_cv_t<std::remove_pointer_t<decltype(pThing)>>;
            if constexpr (std::is_same_v<T, CMapObjectType>)
                return NameOf(pThing, kExportMapObjectType, named, true);
            else if constexpr (std::is_same_v<T, CMonsterType>)
                return NameOf(pThing, kExportMonsterType, named, true);
            else if constexpr (std::is_same_v<T, CPalette>)
            {
                named = CNamedThing{kRefPalette, pThing ? pThing->GetName() : nullptr, true};
                return named.m_pId != nullptr;
            }
            else if constexpr (std::is_same_v<T, CItemType>)
                return NameOf(pThing, kExportItemType, named);
            else if constexpr (std::is_same_v<T, CBaseItemType>)
                return NameOf(pThing, kExportBaseItemType, named);
            else if constexpr (std::is_same_v<T, CBaseItemPicture>)
                return NameOf(pThing, kRefBaseItemPicture, named);
            else if constexpr (std::is_same_v<T, CFpsItem>)
                return NameOf(pThing, kRefFpsItem, named);
            else if constexpr (std::is_same_v<T, CBaseMonsterType>)
                return NameOf(pThing, kExportBaseMonsterType, named);
            else if constexpr (std::is_same_v<T, CNpcType>)
                return NameOf(pThing, kExportNpcType, named);
            else if constexpr (std::is_same_v<T, CNpcFace>)
                return NameOf(pThing, kExportNpcFace, named);
            else if constexpr (std::is_same_v<T, CSpell>)
                return NameOf(pThing, kExportSpell, named);
            else if constexpr (std::is_same_v<T, CSpellAnim>)
                return NameOf(pThing, kExportSpellAnim, named);
            else if constexpr (std::is_same_v<T, CAbility>)
                return NameOf(pThing, kExportAbility, named);
            else if constexpr (std::is_same_v<T, CDisease>)
                return NameOf(pThing, kExportDisease, named);
            else if constexpr (std::is_same_v<T, CWavSound>)
                return NameOf(pThing, kRefWavSound, named);
            else if constexpr (std::is_same_v<T, CModMusic>)
                return NameOf(pThing, kRefModMusic, named);
            else if constexpr (std::is_same_v<T, CScene>)
                return NameOf(pThing, kRefScene, named);
            else if constexpr (std::is_same_v<T, CSkyType>)
                return NameOf(pThing, kRefSkyType, named);
            else if constexpr (std::is_same_v<T, CGlobal>)
                return NameOf(pThing, kExportGlobal, named);
            else if constexpr (std::is_same_v<T, CZared>)
                return NameOf(pThing, kExportZared, named);
            else if constexpr (std::is_same_v<T, CRace>)
                return NameOf(pThing, kRefRace, named);
            else if constexpr (std::is_same_v<T, CCharClass>)
                return NameOf(pThing, kRefCharClass, named);
            else if constexpr (std::is_same_v<T, CSkill>)
                return NameOf(pThing, kRefSkill, named);
            else if constexpr (std::is_same_v<T, CAttribute>)
                return NameOf(pThing, kRefAttribute, named);
            else if constexpr (std::is_same_v<T, CAlchemyRecipe>)
                return NameOf(pThing, kExportAlchemyRecipe, named);
            else if constexpr (std::is_same_v<T, CInteriorPicture>)
                return NameOf(pThing, kExportInteriorPicture, named);
            else if constexpr (std::is_same_v<T, CMapArea>)
                return NameOf(pThing, kExportMap, named);
            else
                return false; // scripts, pictures, responses and items
        },
        thing);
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
    FindReferenceHolds(thing, holds);
}

void CDesignHoldKeeper::FindReferenceHolds(const HeldThing& thing, std::vector<CHold>& holds) const
{
    CNamedThing named;
    if (!NamedAs(thing, named))
        return;
    const std::vector<CReference> references = named.m_bPointerHeld
                                                   ? FindRecordReferences(m_game, named.m_nType, named.m_pId)
                                                   : FindReferences(m_game, named.m_nType, named.m_pId);
    // A record that names itself does not hold itself.
    const std::string self = std::string("by the ") + ReferenceKindNoun(named.m_nType) + " " + named.m_pId;
    for (const CReference& reference : references)
    {
        if (reference.m_holder != self)
            AddHold(holds, reference.m_holder);
    }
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
